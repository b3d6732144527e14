/*
 * Marks which shapes of an overlap query are pawns standing in the querying actor's way, writing
 * one byte per shape and returning how many were kept.
 */
#include "GloamPawnOverlapFilter.h"

#include "PhysicsObject.h"
#include "UnPawn.h"
#include "UnPrimitiveComponent.h"

namespace {

UBOOL Counts(const FPhysicsObject* _Shape, AActor* _QueryingActor) {
  if (!_Shape || !(_Shape->Flags & PHYSOBJF_BlockNonZeroExtent)) return FALSE;
  UPrimitiveComponent* Component = _Shape->Component;
  AActor* Owner = Component ? Component->GetOwner() : nullptr;
  if (!Owner || Owner == _QueryingActor) return FALSE;
  auto* Pawn = Cast<APawn>(Owner);
  if (!Pawn) return FALSE;
  // Only the pawn's cylinder counts, and only while it is the collision component, so a pawn is
  // not counted again through its other shapes.
  if (Component != Pawn->CollisionComponent || Pawn->CollisionComponent != Pawn->CylinderComponent) return FALSE;
  if (Pawn->Physics == PHYS_PushThrough) return FALSE;
  if (_QueryingActor && Pawn->IsBasedOn(_QueryingActor)) return FALSE;
  // Without a querying actor, any pawn that got this far is kept.
  return !_QueryingActor || _QueryingActor->IsBlockedBy(Pawn, Pawn->CollisionComponent);
}

}  // namespace

INT FGloamPawnOverlapFilter::Filter(const FPhysicsObject* const* _Shapes, INT _Count, BYTE* _OutKeep) const {
  INT Kept = 0;
  for (INT i = 0; i < _Count; ++i) {
    const UBOOL bKeep = Counts(_Shapes[i], mQueryingActor);
    _OutKeep[i] = bKeep ? 1 : 0;
    Kept += bKeep ? 1 : 0;
  }
  return Kept;
}
