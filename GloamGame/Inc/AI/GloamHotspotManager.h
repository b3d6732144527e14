// The one registry of the running game's hotspots: hotspots register with it, and the AI asks it
// for hotspots near a place, at random or closest to an actor. Destroyed hotspots leave null
// entries behind, which the queries and the tick purge.
#pragma once

#include "UnArray.h"
#include "UnMath.h"
#include "UnObject.h"
#include "UnScript.h"
#include "UnTick.h"

class AActor;
class AGloamHotspot;

class UGloamHotspotManager : public UObject, public FTickableObject {
  DECLARE_CLASS(UGloamHotspotManager, UObject, CLASS_Config, GloamGame)

public:
  // The hotspots the queries may return, and every registered one; registration order.
  TArray<AGloamHotspot*> mAvailableHotspots;
  TArray<AGloamHotspot*> mHotspots;

  // No duplicate check: registering twice lists a hotspot twice. An unlisted one is in mHotspots only.
  SCRIPT_NATIVE(void, RegisterHotspot, (AGloamHotspot * Hotspot))
  // Every occurrence from mHotspots, the first from mAvailableHotspots (the others keep their order).
  SCRIPT_NATIVE(void, UnregisterHotspot, (AGloamHotspot * Hotspot))
  // Appends (without clearing) the available hotspots strictly inside the radius, in list order.
  SCRIPT_NATIVE(void, GetAllHotspotsInRadius, (FVector Location, FLOAT Radius, TArray<AGloamHotspot*>& Hotspots))
  SCRIPT_NATIVE(AGloamHotspot*, GetRandomAvailableHotspot, (UObject * Requester))
  SCRIPT_NATIVE(AGloamHotspot*, GetRandomAvailableHotspotInRadius, (UObject * Requester, FVector Location, FLOAT Radius))
  // Of equally distant hotspots the earliest listed wins.
  SCRIPT_NATIVE(AGloamHotspot*, GetClosestAvailableHotspot, (AActor * Requester))

  void BeginDestroy() override;
  // Drops the entries of destroyed hotspots from mHotspots.
  void Tick(FLOAT _DeltaSeconds) override;
  UBOOL IsTickable() const override;

private:
  // Collects the available hotspots inside the squared radius (all of them when negative),
  // purging null entries on the way.
  void CollectAvailable(const FVector* _Location, FLOAT _RadiusSquared, TArray<AGloamHotspot*>& _Out);
};
