#include "GloamLevelLoadHook.h"

#include "UnLevel.h"
#include "UnLevelContent.h"

void FGloamLevelLoadHook::OnLevelLoaded(UWorld* _World, ULevel* _Level) {
  if (!_Level) return;
  mSettings.Load();
  PatchStreamingVolumeShapes(mSettings, _World, _Level);
  PatchTowerStreamingFlag(mSettings, _World, _Level);
  PatchWaypointActionReset(mSettings, _World, _Level);
  PatchWaypointLocationCopy(mSettings, _World, _Level);
  PatchEmitterHiding(mSettings, _World, _Level);
  PatchIAVPaintingEntry(mSettings, _World, _Level);
  PatchCinematicStreamingLink(mSettings, _World, _Level);
  PatchTriggerVolumeFlags(mSettings, _World, _Level);
}

FString FGloamLevelLoadHook::LookupText(const FString& _Key) const {
  const FString* Found = mTextTable.Find(_Key);
  return Found ? *Found : FString();
}

FGloamLevelLoadHook* InstallGloamLevelLoadHook() {
  static FGloamLevelLoadHook* Hook = nullptr;
  if (!Hook) {
    Hook = new FGloamLevelLoadHook();
    GLevelLoadedHook.AddPermanent([](UWorld* _World, ULevel* _Level) { Hook->OnLevelLoaded(_World, _Level); });
    Hook->Init();
  }
  return Hook;
}
