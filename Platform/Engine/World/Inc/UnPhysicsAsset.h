// Body set-ups and physics assets: the simple collision of a static mesh (one body) and of a
// skeletal mesh (one body per bone that has one), and the per-component instance of an asset.
// No scene simulates them on this platform; the collision checks read them.
#pragma once

#include "UnAggregateGeom.h"
#include "UnObject.h"

class UPhysicalMaterial;

class URB_BodySetup : public UObject {
  DECLARE_CLASS(URB_BodySetup, UObject, 0, Engine)

public:
  // The bone the body follows (physics assets); None for a static mesh's body.
  FName BoneName;
  UPhysicalMaterial* PhysMaterial = nullptr;
  NOT_REFLECTED FKAggregateGeom AggGeom;
};

class UPhysicsAsset : public UObject {
  DECLARE_CLASS(UPhysicsAsset, UObject, 0, Engine)

public:
  TArray<URB_BodySetup*> BodySetup;

  // The body of a bone; INDEX_NONE when the bone has none.
  INT FindBodyIndex(FName BoneName) const;
};

// A physics asset as one component uses it: per-body physical material overrides.
class UPhysicsAssetInstance : public UObject {
  DECLARE_CLASS(UPhysicsAssetInstance, UObject, 0, Engine)

public:
  // By body index; null or missing: no override.
  TArray<UPhysicalMaterial*> BodyPhysMaterialOverrides;

  UPhysicalMaterial* GetBodyPhysMaterialOverride(INT BodyIndex) const {
    return BodyPhysMaterialOverrides.IsValidIndex(BodyIndex) ? BodyPhysMaterialOverrides[BodyIndex] : nullptr;
  }
};
