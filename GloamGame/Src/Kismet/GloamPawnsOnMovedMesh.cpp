#include "GloamPawnsOnMovedMesh.h"

#include "FMemStack.h"
#include "GloamPawn.h"
#include "UnCollision.h"
#include "UnPrimitiveComponent.h"
#include "UnWorld.h"

void NotifyPawnsOnMovedMesh(UPrimitiveComponent* _Mesh) {
  UWorld* World = _Mesh ? _Mesh->GetWorld() : nullptr;
  if (!World) return;
  AActor* Owner = _Mesh->GetOwner();
  TArray<AGloamPawn*> Pawns;
  {
    FMemMark Mark(GMainThreadMemStack);
    const FVector Extent = _Mesh->Bounds.BoxExtent + FVector(1.f, 1.f, 1.f);
    for (FCheckResult* Hit = World->MultiPointCheck(GMainThreadMemStack, _Mesh->Bounds.Origin, Extent, TRACE_Pawns, Owner);
         Hit; Hit = Hit->GetNext()) {
      auto* Pawn = Cast<AGloamPawn>(Hit->Actor);
      if (!Pawn || Pawn->IsPendingKillActor() || Hit->Component != Pawn->CollisionComponent) continue;
      if (Owner && Pawn->IsBasedOn(Owner)) continue;
      Pawns.AddUniqueItem(Pawn);
    }
  }
  // Told once the query's memory is given back: a pawn's answer may query again.
  for (AGloamPawn* Pawn : Pawns) Pawn->eventBaseChange();
}
