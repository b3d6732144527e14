/*
 * Registers a configurable list of light source packages, three names per entry, and empties that
 * list when the object is destroyed.
 */
#include "GloamNPCLightSourcePackages.h"

#include "UnClassBuilder.h"

IMPLEMENT_STRUCT(FGloamNPCLightSourcePackage, GloamGame) {
  PROPERTY(mPackageName);
  PROPERTY(mObjectName);
  PROPERTY(mThirdName);
}

IMPLEMENT_CLASS(UGloamNPCLightSourcePackages) {
  CONFIG(Engine);
  PROPERTY(mLightSourcePackages, CPF_Config);
}

void UGloamNPCLightSourcePackages::BeginDestroy() {
  mLightSourcePackages.Empty();
  Super::BeginDestroy();
}
