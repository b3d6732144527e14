// The scoring context of one running challenge: the total and one score line per rule, the loot
// counts, the multiplier meter and the HUD. The challenge's state machine (its context) calls
// into it every frame and for every message its states hear; at the end it copies the result into
// the recap's screen data.
#pragma once

#include "GloamChallengeModeSettings.h"
#include "GloamUIChallengeMode.h"
#include "UnMap.h"
#include "UnVector.h"

class AGSOPickUpObject;
class AGloamPointOfInterest;
class UGloamChallengeModeBroadcaster;
class UGloamObjective;
class UGloamObjectiveGoal;
class UGloamUIComponentManager;
class UGloamUIChallengeScreenData;
struct FBroadcastMessage;
struct FGloamGameFlowEntry;

// The score lines, by index; 17 is none.
enum EGloamChallengeLine : INT {
  CHALLENGELINE_Loot = 0,
  CHALLENGELINE_SpecialLoot = 1,
  CHALLENGELINE_Chain = 2,
  CHALLENGELINE_QuickChain = 3,
  CHALLENGELINE_UnusedFocus = 4,
  CHALLENGELINE_RiskFactor = 5,
  CHALLENGELINE_Pickpockets = 6,
  CHALLENGELINE_Lockpicks = 7,
  CHALLENGELINE_FrameSearches = 8,
  CHALLENGELINE_AllLootCollected = 9,
  CHALLENGELINE_AllSpecialLootCollected = 10,
  CHALLENGELINE_NoNPCDetections = 11,
  CHALLENGELINE_NoHealthLost = 12,
  CHALLENGELINE_ExitReached = 13,
  CHALLENGELINE_NPCKilled = 14,
  CHALLENGELINE_NPCStunned = 15,
  CHALLENGELINE_NPCAlerted = 16,
  CHALLENGELINE_None = 17,
};

// A copy of a settings range list with its largest Max (0 when empty).
struct FGloamChallengeRangeList {
  INT MaxValue = 0;
  TArray<FGloamChallengeRange> Ranges;

  void CopyFrom(const TArray<FGloamChallengeRange>& _Ranges);
  // The index of the first range holding the value; -1 when none.
  INT Find(INT _Value) const;
  FLOAT ValueOf(INT _Value) const;
};

// Process-wide switches of the debug menu.
struct FGloamChallengeSwitches {
  static UBOOL bSound;
  static UBOOL bSpottedEndsChallenge;
};

class FGloamChallengeModeContext;

// The pending best-score request: cleared when the context stops waiting.
struct FGloamChallengeHighScoreHandle {
  FGloamChallengeModeContext* Context = nullptr;
};

class FGloamChallengeModeContext {
public:
  FGloamChallengeModeContext(UGloamChallengeModeSettings* _Settings, const FGloamGameFlowEntry* _Entry,
                             UGloamChallengeModeBroadcaster* _Broadcaster);
  virtual ~FGloamChallengeModeContext();
  FGloamChallengeModeContext(const FGloamChallengeModeContext&) = delete;
  FGloamChallengeModeContext& operator=(const FGloamChallengeModeContext&) = delete;

  virtual const void* GetTypeTag() const { return StaticTypeTag(); }
  virtual UBOOL IsKindOf(const void* _Tag) const { return _Tag == StaticTypeTag(); }
  virtual void GetReferencedObjects(TArray<UObject*>& _Objects) const;
  virtual void OnChallengeEnd();
  virtual UBOOL IsChallengeLoot(FName _ItemName, const UObject* _Item) const;
  virtual void Tick(FLOAT _DeltaTime);
  virtual void OnMessage(const FBroadcastMessage& _Message);
  virtual BYTE GetChallengeType() const = 0;

  static const void* StaticTypeTag() {
    static const char Tag = 0;
    return &Tag;
  }

  // -- Rules -----------------------------------------------------------------------------------
  // Every score change: nothing for 0 points or once scoring stopped.
  void AddScore(INT _Points, INT _Line, INT _PopupMode);
  // int(base * multiplier of the meter's range).
  INT Scaled(FLOAT _Base) const;
  void SetMeter(INT _Value);
  // One loot item of an open chain: counts, quick chain, points, meter; resets the chain's time.
  void CountLoot(INT& _ChainCount, FLOAT& _ChainTime, UObject* _Item);
  void EndChain(INT _ChainCount);
  // The meter's decay and the elapsed time, then the type's Tick.
  void PlayUpdate(FLOAT _DeltaTime);
  // The scored actions of an open chain (frame search, lock, pickpocket).
  void OnChainMessage(const FBroadcastMessage& _Message);
  // End bonuses, the result into the screen data (when given), the final-score message.
  void Finish(UGloamUIChallengeScreenData* _ScreenData);
  void Publish(INT _Channel);
  void PublishInteger(INT _Channel, INT _Value);
  void PlaySound(class UAkEvent* _Event) const;
  // Asks the player's best score of the challenge for the leaderboard HUD.
  void RequestBestScore();
  static UBOOL IsSpecialLoot(const UObject* _Item);
  // The item database's entry of a name; null when none.
  static UObject* FindItem(FName _ItemName);
  static UBOOL IsVerozadaPlaying();
  // A pickpocket message (0x02020005) whose victim is an NPC and that moved at least one item.
  static UBOOL IsPickpocketWithItems(const FBroadcastMessage& _Message);
  // The points and meter of a pickpocket during an open chain.
  void OnChainPickpocket();

  UGloamChallengeModeBroadcaster* mBroadcaster = nullptr;
  UGloamChallengeModeSettings* mSettings = nullptr;
  UGloamObjectiveGoal* mGoal = nullptr;
  UGloamObjective* mMainObjective = nullptr;
  INT mTotalScore = 0;
  FLOAT mElapsedTime = 0.f;
  INT mPendingBonus = 0;
  INT mPendingLine = CHALLENGELINE_None;
  TArray<UObject*> mPendingLoot;
  INT mCommonLootCollected = 0;
  INT mCommonLootTotal = 0;
  INT mSpecialLootCollected = 0;
  INT mSpecialLootTotal = 0;
  INT mLongestChain = 0;
  INT mKillCount = 0;
  INT mKnockOutCount = 0;
  FLOAT mRiskAccumulator = 0.f;
  INT mMeter = 0;
  FLOAT mMeterSecond = 0.f;
  FGloamChallengeRangeList mMultiplierRanges;
  FGloamChallengeRangeList mChainLengthBonuses;
  INT mLeaderboardId = 0;
  FGloamChallengeHighScoreHandle* mHighScoreRequest = nullptr;
  INT mEnded = 0;
  INT mScoringStopped = 0;
  INT mExitReached = 0;
  INT mEndReason = 0;
  TMap<INT, FGloamChallengeScoreLine> mScoreLines;
  // The lines in the order the result lists them.
  TArray<INT> mLineOrder;
  UGloamUIComponentManager* mUIComponentManager = nullptr;
  UGloamUIChallengeModeScore* mScoreHUD = nullptr;
  UGloamUIChallengeModeTimer* mTimerHUD = nullptr;
  UGloamUIChallengeModeLeaderboard* mLeaderboardHUD = nullptr;

protected:
  // The map totals of the goal's challenge entry (counters 0 common loot, 1 pickpockets, 2 special
  // loot, 5 frame searches, 6 locks).
  void BuildScoreLines(const INT* _Lines, INT _Count);
  // The time display with its warning; for the timer and ghost countdowns.
  void ShowTime(FLOAT _Seconds);
  // The spotted-ends-challenge rule.
  void OnSpotted();
  void RunTypeAdditions(UBOOL _bProximityMeter, UBOOL _bTimedMode);
};

// The timer and chain types' end bonuses (unused focus, exit).
class FGloamChallengeModeTimedContext : public FGloamChallengeModeContext {
public:
  using FGloamChallengeModeContext::FGloamChallengeModeContext;
  void OnChallengeEnd() override;
  UBOOL IsKindOf(const void* _Tag) const override { return _Tag == StaticTypeTag(); }
  UGloamChallengeModeTimedSettings* GetTimedSettings() const;
};

class FGloamChallengeModeChainContext : public FGloamChallengeModeTimedContext {
public:
  FGloamChallengeModeChainContext(UGloamChallengeModeSettings* _Settings, const FGloamGameFlowEntry* _Entry);
  const void* GetTypeTag() const override { return StaticChainTag(); }
  UBOOL IsKindOf(const void* _Tag) const override { return _Tag == StaticChainTag() || _Tag == StaticTypeTag(); }
  void OnMessage(const FBroadcastMessage& _Message) override;
  BYTE GetChallengeType() const override;
  static const void* StaticChainTag() {
    static const char Tag = 0;
    return &Tag;
  }
  UGloamChallengeModeChainSettings* mTypedSettings = nullptr;
};

class FGloamChallengeModeTimerContext : public FGloamChallengeModeTimedContext {
public:
  FGloamChallengeModeTimerContext(UGloamChallengeModeSettings* _Settings, const FGloamGameFlowEntry* _Entry);
  const void* GetTypeTag() const override { return StaticTimerTag(); }
  UBOOL IsKindOf(const void* _Tag) const override { return _Tag == StaticTimerTag() || _Tag == StaticTypeTag(); }
  void Tick(FLOAT _DeltaTime) override;
  void OnMessage(const FBroadcastMessage& _Message) override;
  void GetReferencedObjects(TArray<UObject*>& _Objects) const override;
  BYTE GetChallengeType() const override;
  static const void* StaticTimerTag() {
    static const char Tag = 0;
    return &Tag;
  }
  UGloamChallengeModeTimerSettings* mTypedSettings = nullptr;
  FLOAT mTimeRemaining = 0.f;
};

class FGloamChallengeModeGhostContext : public FGloamChallengeModeContext {
public:
  FGloamChallengeModeGhostContext(UGloamChallengeModeSettings* _Settings, const FGloamGameFlowEntry* _Entry);
  ~FGloamChallengeModeGhostContext() override;
  const void* GetTypeTag() const override { return StaticGhostTag(); }
  UBOOL IsKindOf(const void* _Tag) const override { return _Tag == StaticGhostTag() || _Tag == StaticTypeTag(); }
  void Tick(FLOAT _DeltaTime) override;
  void OnMessage(const FBroadcastMessage& _Message) override;
  void GetReferencedObjects(TArray<UObject*>& _Objects) const override;
  BYTE GetChallengeType() const override;
  static const void* StaticGhostTag() {
    static const char Tag = 0;
    return &Tag;
  }
  // The ghost chain state's per-item handling; TRUE when the next marker is to be placed.
  UBOOL CountGhostLoot(INT& _ChainCount, FLOAT& _ChainTime, UObject* _Item);
  // The next target: examined from the index after a random one, the first within the distance
  // band, else the nearest beyond it, else the random one; -1 when none.
  static INT PickNextTarget(const TArray<AGSOPickUpObject*>& _Targets, const FVector& _HeroLocation, FLOAT _MinDistance,
                            FLOAT _MaxDistance);
  // Places the marker near the next target, which it takes from the list; FALSE when there is none
  // or no hero.
  UBOOL PlaceNextMarker();

  UGloamChallengeModeGhostSettings* mTypedSettings = nullptr;
  INT mFocusPaused = 0;
  INT mChased = 0;
  FLOAT mAlertAccumulator = 0.f;
  FLOAT mTimeRemaining = 0.f;
  INT mAllSpecialLootDone = 0;
  AGSOPickUpObject* mCurrentTarget = nullptr;
  TArray<AGSOPickUpObject*> mTargets;
  AGloamPointOfInterest* mMarker = nullptr;
};
