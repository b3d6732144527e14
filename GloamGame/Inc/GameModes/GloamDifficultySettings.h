// A difficulty level as content describes it: its AI and gameplay values, the display fields the
// front end shows, and the list that orders the levels. Native code only reads them (the region
// rule of the difficulty manager excepted).
#pragma once

#include "GloamRestrictedClassObjectList.h"
#include "UnArray.h"
#include "UnObject.h"
#include "UnString.h"

class UTexture;

class UGloamDifficultySettingsAI : public UObject {
  DECLARE_CLASS(UGloamDifficultySettingsAI, UObject, CLASS_Config, GloamGame)

public:
  // Bit 0: the NPC awareness indicators are hidden; bit 1: an NPC's alert spreads to its group.
  enum : DWORD { AIFLAG_NoNpcIndicators = 0x1, AIFLAG_DampAllChasers = 0x2 };
  DWORD AIFlags = 0;
  // Seconds of the generic attack behaviour before it moves on.
  FLOAT GenericAttackTimeLimit = 0.f;
  // Seconds: an NPC acts on a deferred notice after the first, and drops it at the second.
  FLOAT PerceptionShortTime = 8.f;
  FLOAT PerceptionLongTime = 30.f;
};

class UGloamDifficultySettingsGP : public UObject {
  DECLARE_CLASS(UGloamDifficultySettingsGP, UObject, CLASS_Config, GloamGame)

public:
  // Bit 0: a casualty breaks the level's rule (forced on in region "JP"); bit 1: the hero's hint
  // barks are off.
  enum : DWORD { GPFLAG_NoCasualties = 0x1, GPFLAG_NoHeroVoice = 0x2 };
  DWORD GPFlags = 0;
  // The focus drains of the eye, marksman and combat focus, and the marksman's shot cost.
  FLOAT FocusCostScale1 = 1.f;
  FLOAT FocusCostScale2 = 1.f;
  FLOAT FocusCostScale3 = 1.f;
  FLOAT FocusCostScale4 = 1.f;
  FLOAT UpgradePriceScale = 1.f;
  FLOAT ConsumablePriceScale = 1.f;
  // What a player interaction (and the weapon menus) slows time to.
  FLOAT InteractionTimeDilation = 0.2f;
  FLOAT LockpickToleranceScale = 1.f;
};

// Only script reads these two.
class UGloamDifficultySettingsUI : public UObject {
  DECLARE_CLASS(UGloamDifficultySettingsUI, UObject, CLASS_Config, GloamGame)

public:
  DWORD UIFlags = 0;
};

class UGloamDifficultySettingsCombat : public UObject {
  DECLARE_CLASS(UGloamDifficultySettingsCombat, UObject, CLASS_Config, GloamGame)

public:
  UObject* CombatProfile = nullptr;
  TArray<FLOAT> CombatValues;
  FLOAT CombatBlock[8] = {};
};

class UGloamDifficultySettings : public UObject {
  DECLARE_CLASS(UGloamDifficultySettings, UObject, CLASS_Config, GloamGame)

public:
  UGloamDifficultySettingsAI* AISettings = nullptr;
  UGloamDifficultySettingsGP* GPSettings = nullptr;
  UObject* ExtraSettings = nullptr;
  // Multiplies the custom hardest mode's switch points.
  FLOAT PointsMultiplier = 1.f;
  // Localisation keys of the name ("localizedName"), the description ("desc") and the bullet
  // points ("bulletPts"), and the picture ("textureName").
  FString NameKey;
  FString DescriptionKey;
  TArray<FString> BulletPointKeys;
  UTexture* Texture = nullptr;
  // The level the front end's list selects first.
  BITFIELD bDefault : 1 = 0;
};

// The levels in level order.
class UGloamDifficultySettingsList : public UGloamRestrictedClassObjectList {
  DECLARE_CLASS(UGloamDifficultySettingsList, UGloamRestrictedClassObjectList, CLASS_Config, GloamGame)
};

// The index the front end's list selects first: the last level in list order whose bDefault is set;
// 0 when none is.
INT FindDefaultDifficultyIndex(const UGloamDifficultySettingsList* _List);
