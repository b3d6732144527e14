// The candidate lists the hero's targeting and moves look through (the smart objects and NPCs in
// play, or the guidance's lists), and the smart-object system's filters over them (reach, view
// cone, class list) and their order.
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

  // The actor is in play and reachable.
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
// Keeps the valid candidates one of whose targeting hotspots passes the view's test.
void FilterInView(TArray<FGloamSmartObjectCandidate>& _Candidates, const FTargetingCone& _View);
// How FilterByHotspotDistance compares D, a hotspot's squared distance to the point, with R, the
// square of the radius plus the hotspot's.
enum : BYTE {
  HOTSPOTDISTANCE_On = 0,
  HOTSPOTDISTANCE_Within = 1,
  HOTSPOTDISTANCE_Inside = 2,
  HOTSPOTDISTANCE_NotInside = 3,
  HOTSPOTDISTANCE_Outside = 4,
};
// Keeps the valid candidates one of whose hotspots satisfies the mode.
void FilterByHotspotDistance(TArray<FGloamSmartObjectCandidate>& _Candidates, BYTE _Mode, const FVector& _Point, FLOAT _Radius);
// Nearest first (equal distances keep their order).
void SortCandidates(TArray<FGloamSmartObjectCandidate>& _Candidates);
// Keeps the valid candidates whose actor lies within the radius of the point (none for a
// negative radius).
void RemoveEntriesFartherThan(TArray<FGloamSmartObjectCandidate>& _Candidates, const FVector& _Point, FLOAT _Radius);
// The list as the searches score it: invalid entries gone, nearest first.
void FinishCandidateList(TArray<FGloamSmartObjectCandidate>& _Candidates);
