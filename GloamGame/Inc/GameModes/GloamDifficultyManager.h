// The game's difficulty: the custom options a player may switch on, and the factors some of them
// carry. The game info holds the running game's manager.
#pragma once

#include "UnObject.h"

// Custom options by number; 0 is none.
// Only the upgrades of a manager's allowed list can be had.
inline constexpr INT DIFFICULTYOPTION_RestrictedUpgrades = 2;
// The second quick-select slot always holds item 8.
inline constexpr INT DIFFICULTYOPTION_FixedQuickSelect2 = 3;
// Takedowns are restricted (none from above or of kind 1, regular ones only on kind-8 NPCs).
inline constexpr INT DIFFICULTYOPTION_RestrictedTakedowns = 6;
// The weapon menus leave the marksman crosshairs hidden when they close.
inline constexpr INT DIFFICULTYOPTION_KeepCrosshairsHidden = 11;
inline constexpr INT DIFFICULTYOPTION_HeroSpeed = 12;
inline constexpr INT DIFFICULTYOPTION_Count = 32;

// One custom option: whether it is on, and the speed factor it applies while on.
struct FGloamDifficultyOption {
  UBOOL bOn = FALSE;
  FLOAT SpeedFactor = 1.f;
};
DECLARE_STRUCT(FGloamDifficultyOption)

class UGloamDifficultyManager : public UObject {
  DECLARE_CLASS(UGloamDifficultyManager, UObject, 0, GloamGame)

public:
  FGloamDifficultyOption mCustomOptions[DIFFICULTYOPTION_Count];
  // The running game's difficulty level, 0 the first.
  INT mDifficultyIndex = 0;
  // Flags of the current difficulty's settings (DIFFICULTYFLAG_..., bit 1: the hero does not bark).
  DWORD mSettingsFlags = 0;
  // The current difficulty's lock tolerance factor: it widens the lock-picking target zones.
  FLOAT mLockToleranceFactor = 1.f;
  // The current difficulty's time dilation while a weapon menu is open.
  FLOAT mWeaponsMenuTimeDilation = 0.2f;
  // The current difficulty's wait before an NPC acts on a deferred notice, and its age at which the
  // notice is dropped (seconds).
  FLOAT mNoticeDelay = 8.f;
  FLOAT mNoticeExpiry = 30.f;

  // FALSE for an option number outside the table.
  UBOOL IsCustomOptionOn(INT _Option) const;
  // 1 for an option number outside the table.
  FLOAT GetCustomOptionSpeedFactor(INT _Option) const;
  void SetCustomOption(INT _Option, UBOOL _bOn, FLOAT _SpeedFactor = 1.f);
};

// The running game's difficulty level (0 the first); -1 without a running game or its manager.
INT GetCurrentDifficultyIndex();
