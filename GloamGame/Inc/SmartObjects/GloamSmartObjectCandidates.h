// The candidate lists the hero's targeting looks through: the smart objects and NPCs in play, and
// the smart-object system's filters over them (reach, view cone, class list) and their order.
#pragma once

#include "UnArray.h"
#include "UnInterface.h"
#include "UnVector.h"

class AActor;
class IGloamSmartObjectInterface;
class UClass;
struct FTargetingCone;

struct FGloamSmartObjectCandidate {
  // Squared distance from the point of the last reach filter to the nearest of its bounds.
  FLOAT mDistance = 0.f;
  // Null for an NPC, which is no smart object.
  TScriptInterface<IGloamSmartObjectInterface> mInterface;
  AActor* mActor = nullptr;

  // The actor is in play.
  UBOOL IsValid() const;
};

// Every smart object and NPC of the world in play, in the world's order.
void GatherSmartObjectCandidates(TArray<FGloamSmartObjectCandidate>& _Out);
// Keeps the valid candidates one of whose components' bounding spheres lies within the distance
// (plus its radius) of the point; sets their distance.
void FilterCandidatesByReach(TArray<FGloamSmartObjectCandidate>& _Candidates, const FVector& _Point, FLOAT _Distance);
// Keeps the valid candidates one of whose components' bounding spheres touches the cone.
void FilterCandidatesByCone(TArray<FGloamSmartObjectCandidate>& _Candidates, const FTargetingCone& _Cone);
// Keeps the valid candidates of a listed class; an empty entry keeps every one, an empty list none.
void RemoveEntriesUnlessClassListed(TArray<FGloamSmartObjectCandidate>& _Candidates, const TArray<UClass*>& _Classes);
// Nearest first.
void SortCandidates(TArray<FGloamSmartObjectCandidate>& _Candidates);
