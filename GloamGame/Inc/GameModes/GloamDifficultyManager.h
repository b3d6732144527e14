// The game's difficulty: the custom options a player may switch on, and the factors some of them
// carry. The game info holds the running game's manager.
#pragma once

#include "UnArray.h"
#include "UnObject.h"

// Custom options by number; 0 is none.
// Only the upgrades of a manager's allowed list can be had.
inline constexpr INT DIFFICULTYOPTION_RestrictedUpgrades = 2;
// The second quick-select slot always holds item 8.
inline constexpr INT DIFFICULTYOPTION_FixedQuickSelect2 = 3;
// The focus ability is not available.
inline constexpr INT DIFFICULTYOPTION_NoFocus = 4;
// Takedowns are restricted (none from above or of kind 1, regular ones only on kind-8 NPCs).
inline constexpr INT DIFFICULTYOPTION_RestrictedTakedowns = 6;
// The marksman crosshairs stay hidden: the bow never shows them and the weapon menus leave them
// hidden when they close.
inline constexpr INT DIFFICULTYOPTION_KeepCrosshairsHidden = 11;
inline constexpr INT DIFFICULTYOPTION_HeroSpeed = 12;
inline constexpr INT DIFFICULTYOPTION_Count = 32;

// One custom option: whether it is on, and the speed factor it applies while on.
struct FGloamDifficultyOption {
  UBOOL bOn = FALSE;
  FLOAT SpeedFactor = 1.f;
};
DECLARE_STRUCT(FGloamDifficultyOption)

// A difficulty level's AI values.
class UGloamDifficultySettingsAI : public UObject {
  DECLARE_CLASS(UGloamDifficultySettingsAI, UObject, 0, GloamGame)

public:
  // Bit 0: the NPC awareness indicators are hidden; bit 1: an attack damps every other chaser.
  enum : DWORD { AIFLAG_NoNpcIndicators = 0x1, AIFLAG_DampAllChasers = 0x2 };
  DWORD AIFlags = 0;
  // Seconds: an NPC acts on a deferred notice after the first, and drops it at the second.
  FLOAT PerceptionShortTime = 8.f;
  FLOAT PerceptionLongTime = 30.f;
};

// A difficulty level's gameplay values.
class UGloamDifficultySettingsGP : public UObject {
  DECLARE_CLASS(UGloamDifficultySettingsGP, UObject, 0, GloamGame)

public:
  // Bit 1: the hero's optional voice lines are off.
  enum : DWORD { GPFLAG_NoHeroVoice = 0x2 };
  DWORD GPFlags = 0;
};

// One difficulty level.
class UGloamDifficultySettings : public UObject {
  DECLARE_CLASS(UGloamDifficultySettings, UObject, 0, GloamGame)

public:
  UGloamDifficultySettingsAI* AISettings = nullptr;
  UGloamDifficultySettingsGP* GPSettings = nullptr;
  // What each of the custom hardest mode's switches (options 1 to 13) is worth at this level.
  TArray<INT> mCustomHardestScores;
};

class UGloamDifficultyManager : public UObject {
  DECLARE_CLASS(UGloamDifficultyManager, UObject, 0, GloamGame)

public:
  FGloamDifficultyOption mCustomOptions[DIFFICULTYOPTION_Count];
  // The running game's difficulty level, 0 the first.
  INT mDifficultyIndex = 0;
  // The applied level's settings; null until a level is applied.
  UGloamDifficultySettings* mCurrentSettings = nullptr;
  // The current difficulty's lock tolerance factor: it widens the lock-picking target zones.
  FLOAT mLockToleranceFactor = 1.f;
  // The current difficulty's time dilation while a weapon menu is open.
  FLOAT mWeaponsMenuTimeDilation = 0.2f;

  // The applied level's AI and gameplay values; null without an applied level.
  UGloamDifficultySettingsAI* GetCurrentAISettings() const { return mCurrentSettings ? mCurrentSettings->AISettings : nullptr; }
  UGloamDifficultySettingsGP* GetCurrentGPSettings() const { return mCurrentSettings ? mCurrentSettings->GPSettings : nullptr; }

  INT GetDifficulty() const { return mDifficultyIndex; }
  // FALSE for an option number outside the table.
  UBOOL IsCustomOptionOn(INT _Option) const;
  // 1 for an option number outside the table.
  FLOAT GetCustomOptionSpeedFactor(INT _Option) const;
  void SetCustomOption(INT _Option, UBOOL _bOn, FLOAT _SpeedFactor = 1.f);
};

// The running game's difficulty level (0 the first); -1 without a running game or its manager.
INT GetCurrentDifficultyIndex();
// The running game's applied AI and gameplay values; null without a running game, its manager or
// an applied level.
const UGloamDifficultySettingsAI* GetRunningDifficultyAISettings();
const UGloamDifficultySettingsGP* GetRunningDifficultyGPSettings();

// The custom hardest mode's switches are the custom options 1 to 13.
inline constexpr INT CUSTOMHARDEST_NumSwitches = 13;
// The sum, over the running game's switches that are on, of what each is worth at the level of
// _Settings; 0 without a running game or settings.
INT GetCustomHardestModeScore(const UGloamDifficultySettings* _Settings);
