/*
 * Finds where a pawn stands, pushes pawns out of the space a component occupies and decides
 * whether a trace hit counts. The functions share no state and work from the actors and components
 * they are given. The floor snap and the push can move pawns, while the filter only answers. Both
 * sweeps run under a mark on the thread's memory stack, so what is needed afterwards has to be
 * copied out or cut loose from it.
 */
#include "GloamPawnWorldQueries.h"

#include "GloamPawnCollisionCache.h"
#include "CollisionQuery.h"
#include "GloamPawn_NPCInterface.h"
#include "GloamPawn.h"
#include "FMemStack.h"
#include "UnPawn.h"
#include "UnPrimitiveComponent.h"
#include "UnSkeletalMeshComponent.h"
#include "UnTrigger.h"
#include "UnVolume.h"
#include "UnWorld.h"

namespace {
// Whether either actor rides on the other, directly or through other actors.
UBOOL AreAttached(const AActor* _A, const AActor* _B) { return _A->IsBasedOn(_B) || _B->IsBasedOn(_A); }
}  // namespace

// The sweep runs from the top of the cylinder to 10 units below its feet. A miss leaves both
// outputs untouched, but a hit refused for overlap or for a near-vertical surface has already
// filled _OutHit.
UBOOL SnapPawnToFloor(APawn* _Pawn, UBOOL _bMove, FVector* _OutLocation, FCheckResult* _OutHit) {
  UWorld* World = _Pawn ? _Pawn->GetWorld() : nullptr;
  if (!World) return FALSE;
  const FVector Extent = _Pawn->GetCylinderExtent();
  const FVector Start = _Pawn->Location + FVector(0.f, 0.f, Extent.Z);
  const FVector End = _Pawn->Location - FVector(0.f, 0.f, Extent.Z + 10.f);
  FCheckResult Hit(1.f);
  const DWORD TraceFlags = GetPawnMoveTraceFlags(_Pawn) | TRACE_Blocking | TRACE_Accurate;
  {
    FMemMark Mark(GetThreadMemStack());
    // A disk one unit thick: its centre at contact is 1 above the floor.
    if (World->SingleLineCheck(Hit, _Pawn, End, Start, TraceFlags, FVector(Extent.X, Extent.X, 1.f))) return FALSE;
  }
  // Next may point into stack memory that the mark has just released, so it is cleared before the
  // hit is copied out.
  Hit.Next = nullptr;
  if (_OutHit) *_OutHit = Hit;
  if (Hit.Time <= 0.f || Hit.bStartPenetrating || Abs(Hit.Normal.Z) < 0.0001f) return FALSE;
  // Takes off the disk's 1 and leaves a gap of 0.1: with a half height of 44 over a floor at 0,
  // the disk stops at 1 and the pawn's centre goes to 44.1.
  FVector NewLocation = Hit.Location + FVector(0.f, 0.f, Extent.Z - 1.f + 0.1f);
  // A surface that may not serve as a floor: the pawn stays clear of it and does not stand on it.
  const UBOOL bRaised = Hit.Actor && Hit.Component && !(GetHitMoveFlags(Hit) & PHYSOBJ_CanBeFloor);
  if (bRaised) NewLocation.Z += 1.f;
  if (_bMove) {
    // A pawn already based on this actor keeps its base and takes only the new floor normal.
    const UBOOL bOnBase = Hit.Actor && Hit.Actor == _Pawn->Base;
    World->FarMoveActor(_Pawn, NewLocation, FALSE, FALSE, bOnBase);
    if (bOnBase) _Pawn->Floor = Hit.Normal;
    else if (!bRaised) _Pawn->SetBase(Hit.Actor, Hit.Normal);
  }
  if (_OutLocation) *_OutLocation = NewLocation;
  return TRUE;
}

void PushPawnsOutOfBounds(UPrimitiveComponent* _Component) {
  if (!_Component) return;
  AActor* Mover = _Component->GetOwner();
  const FVector Extent = _Component->Bounds.BoxExtent + FVector(1.f, 1.f, 1.f);
  TArray<AGloamPawn*> Pawns;
  {
    FMemMark Mark(GetThreadMemStack());
    TArray<FCollisionQueryHit> Hits;
    FCollisionQuery::GatherHits(FCollisionQuery::Box(_Component->Bounds.Origin, Extent, GCC_Pawns), nullptr, Hits);
    for (const FCollisionQueryHit& Hit : Hits) {
      AGloamPawn* Pawn = Hit.Component ? Cast<AGloamPawn>(Hit.Component->GetOwner()) : nullptr;
      // A pawn met through several of its components is listed once.
      if (Pawn && Pawn != Mover && !Pawns.ContainsItem(Pawn)) Pawns.AddItem(Pawn);
    }
  }
  // Each recovery may move other pawns and change the hash: the pawns were taken first.
  for (AGloamPawn* Pawn : Pawns) {
    // An earlier recovery in this loop may have destroyed a listed pawn, and a pawn riding on the
    // mover is not to be pushed off it.
    if (Pawn->IsPendingKillActor() || (Mover && Pawn->IsBasedOn(Mover))) continue;
    if (Pawn->CollisionComponent && Pawn->CollisionComponent == Pawn->CylinderComponent) {
      Pawn->ResolveMoverOverlap();
    }
  }
}

// TRUE means the hit counts. With no owner, the attachment test is skipped.
UBOOL FilterTraceHit(const AActor* _Owner, const FCheckResult& _Hit, DWORD _TraceFlags) {
  AActor* Actor = _Hit.Component ? _Hit.Component->GetOwner() : nullptr;
  if (!Actor || Actor == _Owner) return FALSE;
  if (Actor->IsA(ATrigger::StaticClass()) || Actor->IsA(AVolume::StaticClass())) return FALSE;
  if (_Owner && AreAttached(Actor, _Owner)) return FALSE;
  if (!Actor->ShouldTrace(_Hit.Component, const_cast<AActor*>(_Owner), _TraceFlags) || Actor->bHidden) return FALSE;
  const auto* NPC = Cast<AGloamPawn_NPCInterface>(Actor);
  // An NPC counts only through its mesh; a hit on its cylinder is dropped.
  return !NPC || _Hit.Component == NPC->Mesh;
}
