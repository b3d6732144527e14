/*
 * Reports the name of the current map, from the world or, before one exists, from the command
 * line, and resolves the navigation world class from its configured name.
 */
#include "MapAndWorldHooks.h"

#include "PortServices.h"
#include "UnClass.h"
#include "UnCommandLine.h"
#include "UnPackage.h"
#include "UnStreaming.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"

FString GetCurrentMapName() {
  if (GWorld) {
    const AWorldInfo* Info = GWorld->GetWorldInfo();
    const ULevelStreaming* First = Info && Info->StreamingLevels.Num() > 0 ? Info->StreamingLevels(0) : nullptr;
    // When the first streaming level is a persistent one, its package names the map, not the
    // world's own package.
    if (First && First->IsA(ULevelStreamingPersistent::StaticClass())) return First->PackageName.ToString();
    return GWorld->GetOutermost()->GetName();
  }
  return GetPortServices().GetStartMapName(appCmdLine());
}

void AWorldInfo::LoadNavigationWorldClass() {
  // Cleared first, so each early return leaves no class from before.
  NavigationWorldClass = nullptr;
  if (NavigationWorldClassName.IsEmpty()) return;
  // The navigation integration is built above the engine: its world class is known by name.
  UClass* Base = Cast<UClass>(UObject::StaticFindObject(UClass::StaticClass(), ANY_PACKAGE, TEXT("KynapseWorld")));
  if (!Base) return;
  NavigationWorldClass = UObject::StaticLoadClass(Base, nullptr, *NavigationWorldClassName, nullptr, LOAD_None);
}
