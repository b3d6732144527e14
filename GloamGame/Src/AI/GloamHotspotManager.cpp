/*
 * Keeps two lists of hotspots, all registered ones and those open to picking, and answers its
 * queries from the second. Destroyed hotspots turn into null entries: the radius and random
 * queries sweep them out of the available list as they walk it, and Tick sweeps the full list. A
 * sweep moves the last entry into the gap, so neither list has an order to rely on.
 */
#include "GloamHotspotManager.h"

#include "GloamAIActor.h"
#include "UnClassBuilder.h"
#include "UnCoreGlobals.h"
#include "UnRandom.h"

IMPLEMENT_CLASS(UGloamHotspotManager) {
  CONFIG(Game);
  PROPERTY(mAvailableHotspots, CPF_Transient);
  PROPERTY(mHotspots, CPF_Transient);
  NATIVE(RegisterHotspot);
  NATIVE(UnregisterHotspot);
  NATIVE(GetAllHotspotsInRadius);
  NATIVE(GetRandomAvailableHotspot);
  NATIVE(GetRandomAvailableHotspotInRadius);
  NATIVE(GetClosestAvailableHotspot);
}

namespace {

// Takes out the null entry at _Index by moving the last entry into it.
void RemoveSwap(TArray<AGloamHotspot*>& _List, INT _Index) {
  // For the last index the entry is assigned to itself and then popped, so a list of one ends up
  // empty.
  _List(_Index) = _List.Last();
  _List.Pop();
}

}  // namespace

void UGloamHotspotManager::RegisterHotspot(AGloamHotspot* Hotspot) {
  mHotspots.AddItem(Hotspot);
  // Unlisted hotspots stay in the full list alone, so the queries here do not return them.
  if (Hotspot && !Hotspot->mIsUnlisted) mAvailableHotspots.AddItem(Hotspot);
}

void UGloamHotspotManager::UnregisterHotspot(AGloamHotspot* Hotspot) {
  mHotspots.RemoveItem(Hotspot);
  const INT Index = mAvailableHotspots.FindItemIndex(Hotspot);
  if (Index != INDEX_NONE) mAvailableHotspots.Remove(Index);
  mHotspots.Shrink();
  mAvailableHotspots.Shrink();
}

// Appends to _Out without emptying it. A null location takes every live entry and ignores the
// radius. The distance test is strict: with radius 100, a hotspot exactly 100 away is left out.
void UGloamHotspotManager::CollectAvailable(const FVector* _Location, FLOAT _RadiusSquared, TArray<AGloamHotspot*>& _Out) {
  for (INT i = 0; i < mAvailableHotspots.Num();) {
    AGloamHotspot* Hotspot = mAvailableHotspots(i);
    if (!Hotspot) {
      // The engine cleared a destroyed hotspot: the last entry takes its place and is looked at next.
      RemoveSwap(mAvailableHotspots, i);
      continue;
    }
    if (!_Location || (Hotspot->Location - *_Location).SizeSquared() < _RadiusSquared) _Out.AddItem(Hotspot);
    ++i;
  }
}

void UGloamHotspotManager::GetAllHotspotsInRadius(FVector Location, FLOAT Radius, TArray<AGloamHotspot*>& Hotspots) {
  CollectAvailable(&Location, Radius * Radius, Hotspots);
}

AGloamHotspot* UGloamHotspotManager::GetRandomAvailableHotspot(UObject* /*Requester*/) {
  TArray<AGloamHotspot*> Candidates;
  CollectAvailable(nullptr, 0.f, Candidates);
  // The count is tested first because a modulo by zero is undefined.
  return Candidates.Num() > 0 ? Candidates(appRand() % Candidates.Num()) : nullptr;
}

AGloamHotspot* UGloamHotspotManager::GetRandomAvailableHotspotInRadius(UObject* /*Requester*/, FVector Location, FLOAT Radius) {
  TArray<AGloamHotspot*> Candidates;
  CollectAvailable(&Location, Radius * Radius, Candidates);
  return Candidates.Num() > 0 ? Candidates(appRand() % Candidates.Num()) : nullptr;
}

AGloamHotspot* UGloamHotspotManager::GetClosestAvailableHotspot(AActor* Requester) {
  if (!Requester) return nullptr;
  // A copy: the walk leaves the list as it is, nulls included.
  const TArray<AGloamHotspot*> Candidates = mAvailableHotspots;
  AGloamHotspot* Best = nullptr;
  FLOAT BestDistanceSquared = 3.4e38f;
  for (AGloamHotspot* Hotspot : Candidates) {
    if (!Hotspot) continue;
    const FLOAT DistanceSquared = (Hotspot->Location - Requester->Location).SizeSquared();
    // Only a strictly smaller distance replaces the best, so the earlier of two equally near
    // hotspots wins.
    if (DistanceSquared < BestDistanceSquared) {
      BestDistanceSquared = DistanceSquared;
      Best = Hotspot;
    }
  }
  return Best;
}

void UGloamHotspotManager::BeginDestroy() {
  mAvailableHotspots.Empty();
  mHotspots.Empty();
  Super::BeginDestroy();
}

UBOOL UGloamHotspotManager::IsTickable() const {
  // The class default object and objects being destroyed must not tick, and an empty list has
  // nothing to sweep.
  return !HasAnyFlags(RF_ClassDefaultObject | RF_BeginDestroyed | RF_FinishDestroyed) && !GIsEditor && mHotspots.Num() > 0;
}

void UGloamHotspotManager::Tick(FLOAT /*_DeltaSeconds*/) {
  for (INT i = 0; i < mHotspots.Num();) {
    // The index stays put after a swap, so the entry moved in is tested as well.
    if (!mHotspots(i)) RemoveSwap(mHotspots, i);
    else ++i;
  }
}
