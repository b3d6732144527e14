// Data assets that are lists of references to assets of one class (the achievements, the item
// settings, the action map schemes, the item settings' cooking referencer), and the game's sound
// tuning assets, one class per area. Their values are authored in the editor; the native side
// keeps a list clean when it is edited.
#pragma once

#include "UnObject.h"

class UGloamRestrictedClassObjectList : public UObject {
  DECLARE_CLASS(UGloamRestrictedClassObjectList, UObject, CLASS_Config, GloamGame)

public:
  TArray<UObject*> ReferencedObjects;
  // Entries must be of this class or a subclass; none: any class.
  UClass* mAllowedClass = nullptr;

  // Empties, in place, every entry that is the list itself or of a class not allowed, telling the
  // editor why; the list keeps its length.
  void CheckReferencedObjects();
  void PostEditChangeProperty(FPropertyChangedEvent& PropertyChangedEvent) override;
};

class UGloamAchievementsList : public UGloamRestrictedClassObjectList {
  DECLARE_CLASS(UGloamAchievementsList, UGloamRestrictedClassObjectList, CLASS_Config, GloamGame)
};
class UGloamInventoryItemSettingsList : public UGloamRestrictedClassObjectList {
  DECLARE_CLASS(UGloamInventoryItemSettingsList, UGloamRestrictedClassObjectList, CLASS_Config, GloamGame)
};
class UGloamActionMapSchemeList : public UGloamRestrictedClassObjectList {
  DECLARE_CLASS(UGloamActionMapSchemeList, UGloamRestrictedClassObjectList, CLASS_Config, GloamGame)
};
class UGloamIISCookingReferencer : public UGloamRestrictedClassObjectList {
  DECLARE_CLASS(UGloamIISCookingReferencer, UGloamRestrictedClassObjectList, CLASS_Config, GloamGame)
};

// The sound tuning assets: their fields are script properties the sound and UI code reads.
#define GLOAM_SETTINGS_ASSET(TName)                        \
  class TName : public UObject {                           \
    DECLARE_CLASS(TName, UObject, CLASS_Config, GloamGame) \
  };
GLOAM_SETTINGS_ASSET(UGloamGlobalAudioSettings)
GLOAM_SETTINGS_ASSET(UGloamSystemEventsSettings)
GLOAM_SETTINGS_ASSET(UGloamEnvironmentAudioSettings)
GLOAM_SETTINGS_ASSET(UGloamUIAudioSettings)
GLOAM_SETTINGS_ASSET(UGloamBowAudioSettings)
GLOAM_SETTINGS_ASSET(UGloamCloakAudioSettings)
GLOAM_SETTINGS_ASSET(UGloamEyeAudioSettings)
GLOAM_SETTINGS_ASSET(UGloamMainUIAudioSettings)
GLOAM_SETTINGS_ASSET(UGloamNPCAudioSettings)
GLOAM_SETTINGS_ASSET(UGloamBirdAudioSettings)
GLOAM_SETTINGS_ASSET(UGloamSecurityCameraAudioSettings)
GLOAM_SETTINGS_ASSET(UGloamLockPickAudioSettings)
GLOAM_SETTINGS_ASSET(UGloamPickPocketAudioSettings)
GLOAM_SETTINGS_ASSET(UGloamChallengeModeAudioSettings)
#undef GLOAM_SETTINGS_ASSET
