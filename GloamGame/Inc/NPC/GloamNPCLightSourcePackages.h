// The packages of the light sources NPCs carry, read from the engine configuration for the game's
// script; the native side only holds the list and lets it go.
#pragma once

#include "UnObject.h"
#include "UnString.h"

struct FGloamNPCLightSourcePackage {
  FString mPackageName;
  FString mObjectName;
  FString mThirdName;
};
DECLARE_STRUCT(FGloamNPCLightSourcePackage)

class UGloamNPCLightSourcePackages : public UObject {
  DECLARE_CLASS(UGloamNPCLightSourcePackages, UObject, CLASS_Config, GloamGame)

public:
  TArray<FGloamNPCLightSourcePackage> mLightSourcePackages;

  void BeginDestroy() override;
};
