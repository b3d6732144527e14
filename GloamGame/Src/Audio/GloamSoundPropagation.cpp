/*
 * Finds the actors of a class around a point by walking the world's actors; PathLength is the
 * straight-line distance, with no regard to walls.
 */
#include "GloamSoundPropagation.h"

#include "UnActor.h"
#include "UnClassBuilder.h"
#include "UnWorld.h"

IMPLEMENT_CLASS(UGloamSoundPropagation) {}

void UGloamSoundPropagation::QuerySoundPropagation(UClass* _Class, const FVector& _Origin, FLOAT _Radius,
                                                   TArray<FGloamSoundPropagationResult>& _OutResults) const {
  if (!GWorld || !_Class) return;
  for (FActorIterator It(GWorld); It; ++It) {
    AActor* Actor = *It;
    if (!Actor || Actor->IsPendingKill() || !Actor->IsA(_Class)) continue;
    const FLOAT Distance = (Actor->Location - _Origin).Size();
    // An actor exactly at the radius counts. Hits are appended unsorted, after whatever the array
    // already holds.
    if (Distance > _Radius) continue;
    FGloamSoundPropagationResult Result;
    Result.Actor = Actor;
    Result.PathLength = Distance;
    _OutResults.AddItem(Result);
  }
}
