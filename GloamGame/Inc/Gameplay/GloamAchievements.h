// The game's achievements: their definitions as data (one UGloamAchievement each, gathered in the
// list asset "Prog_GP_Achievements.AchievementsList", with one settings object of thresholds), and
// the tracker that decides when one is earned against the player's statistics, records and pays
// it, and announces it on the bus, where the platform manager turns it into a platform
// achievement.
#pragma once

#include "Broadcast/BroadcastSubscriber.h"
#include "GloamManager.h"
#include "UnArray.h"
#include "UnName.h"
#include "UnTick.h"

class FArchive;
class UBroadcastPublisher;
class UGloamAchievementsList;
class UGloamObjectiveBase;
struct FGloamStatsRecord;

// The tracker's channels: a reward paid (Name), an unlock announced (Name, Object, Integer: the
// position in the list + 1), every achievement unlocked (no values), an unlock asked for by name
// (Name), and the street-code counter (Integer).
inline constexpr INT BROADCAST_AchievementRewarded = 0x020B0007;
inline constexpr INT BROADCAST_AchievementUnlocked = 0x020B0003;
inline constexpr INT BROADCAST_AllAchievementsUnlocked = 0x020B0006;
inline constexpr INT BROADCAST_AchievementUnlockRequest = 0x020B0005;
inline constexpr INT BROADCAST_StreetCodeCounter = 0x05010003;

// The objective completions that evaluate an achievement.
enum EGloamAchievementTrigger : INT {
  ACHIEVEMENTTRIGGER_MissionObjective = 0,
  ACHIEVEMENTTRIGGER_SideContentObjective = 3,
  ACHIEVEMENTTRIGGER_JobObjective = 4,
  ACHIEVEMENTTRIGGER_MissionOrSideContentObjective = 5,
};

// What an unlock pays: kind 0 is that many (truncated) of the item "Core_Gold".
struct FGloamAchievementReward {
  BYTE mRewardKind = 0;
  FLOAT mAmount = 0.f;
};
DECLARE_STRUCT(FGloamAchievementReward)

class UGloamAchievement : public UObject {
  DECLARE_CLASS(UGloamAchievement, UObject, 0, GloamGame)

public:
  // One of the game's 37 achievement names (NAME_ObsessiveCompulsive to NAME_PredatoryDrive).
  FName mAchievementName;
  INT mTriggerType = -1;
  TArray<FGloamAchievementReward> mRewards;

  // mAchievementName offers the 37 names, in their order, after the base's values.
  void GetPropertyValueChoices(const UProperty* Property, TArray<FString>& OutChoices) override;
};

// The thresholds the unlock conditions compare with, from the class defaults.
class UGloamAchievementSettings : public UObject {
  DECLARE_CLASS(UGloamAchievementSettings, UObject, 0, GloamGame)

public:
  DWORD mHandPulseLoot = 0;
  FLOAT mFastFingersSeconds = 0.f;
  DWORD mCustomHardestScore = 0;
  DWORD mOvertimeItems = 0;
  DWORD mUbermenschItems = 0;
  DWORD mUnused5 = 0;
  DWORD mDevicesSwitches = 0;
  INT mStarlessDifficulty = 0;
  INT mStreetCodeCount = 0;
  DWORD mUnused9 = 0;
  DWORD mWickedLights = 0;
  DWORD mConcealmentFinds = 0;
  DWORD mNecessitiesGold = 0;
  DWORD mEnvyLoot = 0;
  DWORD mPredatoryHours = 0;
  DWORD mEnvironmentalCount = 0;
  DWORD mUnscathedStreak = 0;
};

class UGloamAchievementTracker : public UGloamManager, public BroadcastReceiver, public FTickableObject {
  DECLARE_CLASS(UGloamAchievementTracker, UGloamManager, 0, GloamGame)

public:
  // In unlock order, each once; kept through checkpoints.
  TArray<FName> mUnlockedNames;
  UGloamAchievementsList* mAchievementList = nullptr;
  UGloamAchievementSettings* mSettings = nullptr;
  UObject* mReserved = nullptr;
  UBroadcastPublisher* mPublisher = nullptr;
  // Hears the unlock requests and the street-code counter for the tracker, its outer.
  UBroadcastSubscriber* mSubscriber = nullptr;

  // The script side's; nothing native.
  SCRIPT_NATIVE(void, Initialize, ())
  SCRIPT_NATIVE(void, ForceUnlockAchievement, (FName _Achievement))

  // Makes the publisher and subscribes the tracker's two channels (once).
  void SubscribeChannels();

  // The statistics tracker's checks after an event: the named achievements, evaluated without an
  // object. Nothing in challenge mode.
  void CheckAchievementsByName(const TArray<FName>& _Names);
  void CheckAchievementsByTrigger(INT _Kind, UObject* _Object);
  // An objective of a mission checks kind 0 then 5, of side content 3 then 5, of a job 4.
  void OnObjectiveCompleted(UGloamObjectiveBase* _Objective);

  // Whether the achievement's condition holds against the statistics (with _Object, the object's
  // own record is the current one).
  UBOOL Evaluate(const UGloamAchievement* _Achievement, UObject* _Object) const;
  // Records (once, with a hero that has an inventory) and pays it, then announces it; the
  // announcement goes out on every call.
  void Unlock(const UGloamAchievement* _Achievement);
  // The list's achievement of that name; null when it has none.
  UGloamAchievement* FindAchievement(FName _Name) const;
  UBOOL IsUnlocked(FName _Name) const { return mUnlockedNames.ContainsItem(_Name); }

  // The snapshot the conditions call the total: the statistics tracker's whole-game record less
  // the unfinished missions' records' h1, c29, c14, c9, c7 and c2.
  static void BuildTotalSnapshot(FGloamStatsRecord& _Out);
  // The condition of an achievement name on the total and current records (found: the current
  // record is the object's own; id: its statistic id).
  UBOOL TestCondition(FName _Name, const FGloamStatsRecord& _Total, const FGloamStatsRecord& _Current, UBOOL _bFound,
                      FName _StatId, UObject* _Object) const;

  // BroadcastReceiver
  UObject* GetReceiverObject() override { return this; }
  void OnMessage(const FBroadcastMessage& _Message) override;

  // FTickableObject: nothing to do every frame.
  void Tick(FLOAT) override {}
  UBOOL IsTickable() const override { return FALSE; }

  void WriteCheckpointData(FArchive& Ar) override;
  void ReadCheckpointData(FArchive& Ar) override;

private:
  INT PositionOf(const UGloamAchievement* _Achievement) const;
  void PublishUnlock(const UGloamAchievement* _Achievement);
};
