/*
 * A pawn's mCollisionAlgorithm of 1 or 2, or a breakable's flag, selects the game collision shape;
 * null and other actors never do. ListenToExtentLineChecks passes that answer to the world's hook.
 */
#include "GloamGameCollisionShape.h"

#include "GSOBreakable.h"
#include "GloamPawn.h"
#include "UnWorld.h"

UBOOL UsesGameCollisionShape(const AActor* _Actor) {
  if (!_Actor) return FALSE;
  if (const AGloamPawn* Pawn = Cast<AGloamPawn>(_Actor)) {
    return Pawn->mCollisionAlgorithm == 1 || Pawn->mCollisionAlgorithm == 2;
  }
  if (const AGSOBreakable* Breakable = Cast<AGSOBreakable>(_Actor)) {
    return (Breakable->mBreakableFlags & GSOBREAKABLE_GameCollisionShape) ? TRUE : FALSE;
  }
  return FALSE;
}

void ListenToExtentLineChecks() {
  UWorld::OnUsesGameCollisionShape.AddPermanent(
      [](const AActor* _SourceActor) { return UsesGameCollisionShape(_SourceActor) != FALSE; });
}
