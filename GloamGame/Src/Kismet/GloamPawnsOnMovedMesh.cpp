/*
 * Finds the pawns around a mesh's bounding box and tells each that its base has changed.
 */
#include "GloamPawnsOnMovedMesh.h"

#include "FMemStack.h"
#include "GloamPawnOverlapFilter.h"
#include "PhysicsObject.h"
#include "UnPawn.h"
#include "UnPrimitiveComponent.h"
#include "UnWorld.h"

void NotifyPawnsOnMovedMesh(UPrimitiveComponent* _Mesh) {
  UWorld* World = _Mesh ? _Mesh->GetWorld() : nullptr;
  if (!World) return;
  TArray<APawn*> Pawns;
  {
    // One unit of margin on each side lets pawns that merely touch the bounds, such as one
    // standing on top, overlap the box.
    const FVector Extent = _Mesh->Bounds.BoxExtent + FVector(1.f, 1.f, 1.f);
    const FGJKGeomBox Box(Extent.X, Extent.Y, Extent.Z, FTranslationMatrix(_Mesh->Bounds.Origin));
    const FGloamPawnOverlapFilter Filter(_Mesh->GetOwner());
    TArray<FPhysicsObject*> Shapes;
    OverlapQueryWithFilter(Box, GCC_Pawns, Filter, Shapes);
    for (FPhysicsObject* Shape : Shapes) {
      auto* Pawn = Cast<APawn>(Shape->Component->GetOwner());
      // A pawn may have several shapes in the result; adding it uniquely means it is told once.
      if (Pawn && !Pawn->IsPendingKillActor()) Pawns.AddUniqueItem(Pawn);
    }
  }
  // Told once the query is done: a pawn's answer may query again.
  for (APawn* Pawn : Pawns) Pawn->eventBaseChange();
}
