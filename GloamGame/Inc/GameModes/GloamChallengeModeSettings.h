// Challenge mode's numbers: one settings object per challenge type (chain, ghost, timer), the
// sound events of challenge mode, and the lists of type and map names. The game package sets the
// values; native code only reads them.
#pragma once

#include "UnArray.h"
#include "UnObject.h"
#include "UnString.h"

class UAkEvent;
class UGloamChallengeModeAudioSettings;

// A value range: v falls in it when Min <= v <= Max. Lists are searched in order; the first match
// wins and a value in no range gets 0.
struct FGloamChallengeRange {
  INT Min = 0;
  INT Max = 0;
  FLOAT Value = 0.f;
};
DECLARE_STRUCT(FGloamChallengeRange)

class UGloamChallengeModeSettings : public UObject {
  DECLARE_CLASS(UGloamChallengeModeSettings, UObject, CLASS_Config, GloamGame)

public:
  // Seconds a chain stays open after each loot item.
  FLOAT mChainDuration = 0.f;
  // A loot item this soon after the previous one of its chain earns the quick-chain bonus.
  FLOAT mQuickChainWindow = 0.f;
  // Start of the multiplier meter, as a fraction of its maximum.
  FLOAT mMeterStartRatio = 0.f;
  // Meter points lost after each full second of play.
  INT mMeterDecayPerSecond = 0;
  INT mMeterLootGain = 0;
  // By chain length: extra meter points per loot item.
  TArray<FGloamChallengeRange> mChainLengthBonuses;
  INT mMeterPickpocketGain = 0;
  // Not read natively.
  INT mPickpocketMeterCap = 0;
  INT mPickpocketScore = 0;
  INT mLockpickScore = 0;
  INT mFrameSearchScore = 0;
  // Points a second while the hero gains focus near NPCs.
  FLOAT mRiskFactorScorePerSecond = 0.f;
  // By meter value: the score multiplier; the largest Max is the meter's maximum.
  TArray<FGloamChallengeRange> mMultiplierRanges;
  FLOAT mQuickChainScore = 0.f;
  // A finished chain of n items earns n * n * n * this.
  FLOAT mChainEndFactor = 0.f;
  // The map's last this-many loot items count with the end-game factor.
  INT mEndGameLootCount = 0;
  FLOAT mEndGameLootFactor = 0.f;
  INT mSpecialLootScore = 0;
  // Ghost: a factor of the remaining time and the longest chain.
  INT mAllLootBonus = 0;
  INT mNoDetectionBonus = 0;
  INT mNoHealthLostBonus = 0;
  // Per kill (knock-out), times the kills (knock-outs) so far.
  INT mNPCKilledPenalty = 0;
  INT mNPCStunnedPenalty = 0;
  UGloamChallengeModeAudioSettings* mAudioSettings = nullptr;
};

// The fields chain and timer challenges both add.
class UGloamChallengeModeTimedSettings : public UGloamChallengeModeSettings {
  DECLARE_CLASS(UGloamChallengeModeTimedSettings, UGloamChallengeModeSettings, CLASS_Abstract | CLASS_Config, GloamGame)

public:
  // Chain: time to the next loot item while no chain is open; Timer: the challenge's length.
  FLOAT mTimeLimit = 0.f;
  FLOAT mUnusedFocusFactor = 0.f;
  INT mFocusBudget = 0;
  // Loot items a minute the exit bonus is measured against.
  FLOAT mExitLootRate = 0.f;
  INT mExitBonus = 0;
};

class UGloamChallengeModeChainSettings : public UGloamChallengeModeTimedSettings {
  DECLARE_CLASS(UGloamChallengeModeChainSettings, UGloamChallengeModeTimedSettings, CLASS_Config, GloamGame)
};

class UGloamChallengeModeTimerSettings : public UGloamChallengeModeTimedSettings {
  DECLARE_CLASS(UGloamChallengeModeTimerSettings, UGloamChallengeModeTimedSettings, CLASS_Config, GloamGame)
};

class UGloamChallengeModeGhostSettings : public UGloamChallengeModeSettings {
  DECLARE_CLASS(UGloamChallengeModeGhostSettings, UGloamChallengeModeSettings, CLASS_Config, GloamGame)

public:
  // Start of the countdown.
  FLOAT mTimeLimit = 0.f;
  // The next target is preferably this far from the hero, and at most this far.
  FLOAT mMinTargetDistance = 0.f;
  FLOAT mMaxTargetDistance = 0.f;
  // The proximity meter reads 0 at this distance.
  FLOAT mProximityRange = 0.f;
  // The marker's scatter radius at the start and once all special loot is collected.
  FLOAT mMarkerStartRadius = 0.f;
  FLOAT mMarkerEndRadius = 0.f;
  INT mTimeBonusFactor = 0;
  INT mAllLootBonusCap = 0;
  INT mTimeBonusCap = 0;
  // Points lost a second while the hero is chased.
  FLOAT mAlertPenaltyPerSecond = 0.f;
  // Seconds added per item (taken away while chased).
  INT mSpecialLootTimeBonus = 0;
  INT mCommonLootTimeBonus = 0;
  INT mPickpocketTimeBonus = 0;
};

// The names of the challenge types (a name's index is its type) and of the challenge maps.
class UGloamChallengeModeConfigSettings : public UObject {
  DECLARE_CLASS(UGloamChallengeModeConfigSettings, UObject, CLASS_Config, GloamGame)

public:
  TArray<FString> mChallengeTypeNames;
  TArray<FString> mChallengeMapNames;

  // The type of a name (without regard to case); 3 (none) when empty or unknown.
  INT GetTypeIndex(const FString& _Name) const;
  // The listed name equal to _Name; null when none or empty.
  const FString* FindTypeName(const FString& _Name) const;
  const FString* FindMapName(const FString& _Name) const;

  // The localisation keys of the listed types and maps, by their index (the name itself where
  // none is given); the leaderboard screens show their texts.
  TArray<FString> mChallengeTypeKeys;
  TArray<FString> mChallengeMapKeys;
  FString GetTypeKey(const FString& _Name) const;
  FString GetMapKey(const FString& _Name) const;
};
