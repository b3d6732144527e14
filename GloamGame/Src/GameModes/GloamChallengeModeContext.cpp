/*
 * Runs the scoring of a challenge, from the first loot to the results screen. A base context owns
 * the total, the score lines, the multiplier meter and the links to the HUD; chain, timer and
 * ghost contexts add their own clocks, messages and end conditions. PlayUpdate advances time and
 * the meter and then calls Tick, while OnMessage turns broadcasts into points. Points go through
 * AddScore, which keeps total, line and popup in step. Ending is only flagged in mEnded and
 * mEndReason; Finish then adds the closing bonuses and copies the results out.
 */
#include "GloamChallengeModeContext.h"

#include "Broadcast/BroadcastPublisher.h"
#include "GSOPickUpObject.h"
#include "GloamAIManager.h"
#include "GloamAudioDevice.h"
#include "GloamChallengeModeManager.h"
#include "GloamChaseManager.h"
#include "GloamChallengeObjectives.h"
#include "GloamEngine.h"
#include "GloamFocusModeContext.h"
#include "GloamGameFlow.h"
#include "GloamGameInfo.h"
#include "GloamHelpers.h"
#include "GloamInventoryItemDatabase.h"
#include "GloamObjective.h"
#include "GloamObjectiveManager.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "GloamPlayerHighScores.h"
#include "GloamPointOfInterest.h"
#include "GloamStatsRecord.h"
#include "GloamStatsTracker.h"
#include "GloamUIComponentManager.h"
#include "GloamVerozada.h"
#include "AkSoundAssets.h"
#include "GloamRestrictedClassObjectList.h"
#include "UnCString.h"
#include "UnPackage.h"
#include "UnRandom.h"
#include "UnWorld.h"

UBOOL FGloamChallengeSwitches::bSound = TRUE;
UBOOL FGloamChallengeSwitches::bSpottedEndsChallenge = FALSE;

namespace {

struct FLineDef {
  const TCHAR* Key;
  BYTE Kind;
};
// Indexed by the CHALLENGELINE_ values, so entries must stay in that enum's order. BuildScoreLines
// copies Kind into the score line, where AddScore uses it to decide whether a popup is shown.
const FLineDef LineDefs[CHALLENGELINE_None] = {
    {TEXT("Challenge_Score_Loot"), 0},
    {TEXT("Challenge_Score_SpecialLoot"), 0},
    {TEXT("Challenge_Score_Chain"), 0},
    {TEXT("Challenge_Score_QuickChain"), 0},
    {TEXT("Challenge_Score_UnusedFocus"), 0},
    {TEXT("Challenge_Score_RiskFactor"), 0},
    {TEXT("Challenge_Score_Pickpockets"), 0},
    {TEXT("Challenge_Score_Lockpicks"), 0},
    {TEXT("Challenge_Score_FrameSearches"), 0},
    {TEXT("Challenge_Objective_AllLootCollected"), 1},
    {TEXT("Challenge_Objective_AllSpecialLootCollected"), 1},
    {TEXT("Challenge_Objective_NoNPCDetections"), 1},
    {TEXT("Challenge_Objective_NoHealthLost"), 1},
    {TEXT("Challenge_Objective_ExitReached"), 1},
    {TEXT("Challenge_Penalty_NPCKilled"), 2},
    {TEXT("Challenge_Penalty_NPCStunned"), 2},
    {TEXT("Challenge_Penalty_NPCAlerted"), 2},
};

const INT ChainLines[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 14, 15, 9, 11, 12, 13};
const INT TimerLines[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 14, 15, 11, 12, 13};
const INT GhostLines[] = {0, 1, 2, 3, 5, 6, 7, 8, 14, 15, 16, 9, 10, 11, 12};

// Map-total counters.
enum { COUNTER_CommonLoot = 0, COUNTER_Pickpockets = 1, COUNTER_SpecialLoot = 2, COUNTER_FrameSearches = 5, COUNTER_Locks = 6 };

UGloamGameFlow* GetRunningGameFlow() { return GCurrentGameInfo ? GCurrentGameInfo->mGameFlow : nullptr; }

UBOOL StartsWithNoCase(const FString& _Text, const TCHAR* _Prefix) {
  const INT Length = appStrlen(_Prefix);
  return _Text.Len() >= Length && appStrnicmp(*_Text, _Prefix, Length) == 0;
}

const FBroadcastValue* ValueAt(const FBroadcastMessage& _Message, INT _Slot) { return _Message.GetValue(_Slot); }

}  // namespace

// -- Ranges -------------------------------------------------------------------------------------

void FGloamChallengeRangeList::CopyFrom(const TArray<FGloamChallengeRange>& _Ranges) {
  Ranges = _Ranges;
  // The search starts from the first range's Max and not from 0, so a list whose maxima are all
  // negative still gets its true maximum. An empty list gives 0.
  MaxValue = Ranges.Num() > 0 ? Ranges(0).Max : 0;
  for (const FGloamChallengeRange& Range : Ranges) MaxValue = Max(MaxValue, Range.Max);
}

// Both bounds are inclusive and the first match wins. With ranges 0 to 10 and 10 to 20, the value
// 10 gives index 0.
INT FGloamChallengeRangeList::Find(INT _Value) const {
  for (INT Index = 0; Index < Ranges.Num(); ++Index) {
    if (Ranges(Index).Min <= _Value && _Value <= Ranges(Index).Max) return Index;
  }
  return INDEX_NONE;
}

// A value outside the ranges is worth 0. Used as a multiplier, that makes Scaled return 0, and
// AddScore then ignores the points.
FLOAT FGloamChallengeRangeList::ValueOf(INT _Value) const {
  const INT Index = Find(_Value);
  return Index == INDEX_NONE ? 0.f : Ranges(Index).Value;
}

// -- Construction ---------------------------------------------------------------------------------

FGloamChallengeModeContext::FGloamChallengeModeContext(UGloamChallengeModeSettings* _Settings, const FGloamGameFlowEntry* _Entry,
                                                       UGloamChallengeModeBroadcaster* _Broadcaster)
    : mBroadcaster(_Broadcaster), mSettings(_Settings) {
  if (mBroadcaster) mBroadcaster->Initialize(TRUE);
  // The entry's name hash serves as the leaderboard id; without an entry it is 0.
  mLeaderboardId = _Entry ? _Entry->NameHash : 0;
  if (GCurrentGameInfo && GCurrentGameInfo->mObjectiveManager && _Entry) {
    mGoal = Cast<UGloamObjectiveGoal>(_Entry->GetContent());
    mMainObjective = mGoal && mGoal->mObjectives.Num() > 0 ? Cast<UGloamObjective>(mGoal->mObjectives(0)) : nullptr;
  }
  // This total is a first value from the objective. The timer context replaces it when it finds
  // map statistics.
  if (const auto* AllLoot = FindChallengeObjective<UGloamGloamingObjective_ChallengeAllCommonLootCollected>(mGoal))
    mCommonLootTotal = AllLoot->GetTotalValue();
  if (mSettings) {
    mMultiplierRanges.CopyFrom(mSettings->mMultiplierRanges);
    mChainLengthBonuses.CopyFrom(mSettings->mChainLengthBonuses);
    // The meter starts at a share of the highest range bound: with a maximum of 100 and a ratio of
    // 0.25 it starts at 25.
    mMeter = appTrunc((FLOAT)mMultiplierRanges.MaxValue * mSettings->mMeterStartRatio);
  }
  mUIComponentManager = GetUIComponentManager();
  if (mUIComponentManager) {
    mScoreHUD = mUIComponentManager->GetComponent<UGloamUIChallengeModeScore>(GLOAMUI_ChallengeScore);
    mTimerHUD = mUIComponentManager->GetComponent<UGloamUIChallengeModeTimer>(GLOAMUI_ChallengeTimer);
    mLeaderboardHUD = mUIComponentManager->GetComponent<UGloamUIChallengeModeLeaderboard>(GLOAMUI_ChallengeLeaderboard);
  }
  if (mTimerHUD) {
    mTimerHUD->SetEndingVisible(FALSE);
    mTimerHUD->ShowLootReminder(FALSE);
    mTimerHUD->SetSpecialLootCountVisible(FALSE);
  }
  if (mScoreHUD) {
    // Every range's Max of 0 would divide by zero: the meter then has no markers.
    if (mMultiplierRanges.MaxValue != 0) {
      for (const FGloamChallengeRange& Range : mMultiplierRanges.Ranges)
        mScoreHUD->AddMultiplierMarker((FLOAT)Range.Max / (FLOAT)mMultiplierRanges.MaxValue);
    }
    mScoreHUD->SetMultiplierBarMaximum((FLOAT)mMultiplierRanges.MaxValue);
  }
  // Called again with the value just stored, because only now is the score HUD known and its bar
  // given a maximum.
  SetMeter(mMeter);
  if (mUIComponentManager) {
    mUIComponentManager->ShowComponent(GLOAMUI_ChallengeScore, UIHIDE_Overlay);
    mUIComponentManager->ShowComponent(GLOAMUI_ChallengeLeaderboard, UIHIDE_Overlay);
    mUIComponentManager->HideComponent(GLOAMUI_HUDHiddenInChallenges, UIHIDE_Overlay);
  }
  // Sent from the base constructor, so a listener sees the context before the derived constructor
  // has built its score lines or read its time limit.
  Publish(BROADCAST_ChallengeContextCreated);
}

FGloamChallengeModeContext::~FGloamChallengeModeContext() {
  // Must go out before UnInitialize and before the broadcaster pointer is cleared, since Publish
  // sends through it.
  Publish(BROADCAST_ChallengeContextDeleted);
  if (mBroadcaster) mBroadcaster->UnInitialize();
  mBroadcaster = nullptr;
  mSettings = nullptr;
  mGoal = nullptr;
  mMainObjective = nullptr;
  // A late best-score answer finds no context.
  if (mHighScoreRequest) mHighScoreRequest->Context = nullptr;
  // The handle is not deleted here. A request still under way holds it, and OnBestScore deletes it
  // when the answer comes.
  mHighScoreRequest = nullptr;
}

// Drops lines that the map gives no chance to score, such as lockpicks where there are no locks.
// Points for a dropped line still count in the total. Each line kept goes into mScoreLines and
// mLineOrder together; Finish relies on this when it dereferences its lookup.
void FGloamChallengeModeContext::BuildScoreLines(const INT* _Lines, INT _Count) {
  FGloamGameFlowStats Totals;
  const UGloamGameFlow* Flow = GetRunningGameFlow();
  const FGloamGameFlowEntry* Entry =
      Flow && mGoal ? UGloamGameFlow::FindStatsEntryForObject(Flow->mEntryLists[UGloamGameFlow::CATEGORY_Challenges], mGoal) : nullptr;
  if (Entry) UGloamGameFlow::SumEntryStats(*Entry, Totals, GCurrentGameInfo ? GCurrentGameInfo->GetWorld() : GWorld);
  UBOOL bPlainNPCs = FALSE;
  if (const UGloamAIManager* AI = GCurrentGameInfo ? GCurrentGameInfo->AIManager : nullptr) {
    // The class must match exactly, so NPCs of derived classes do not bring in the stun line.
    for (const APawn* Pawn : AI->mNPCs) bPlainNPCs |= Pawn && Pawn->GetClass() == AGloamPawn_NPC::StaticClass();
  }
  for (INT Index = 0; Index < _Count; ++Index) {
    const INT Line = _Lines[Index];
    UBOOL bAdd = TRUE;
    switch (Line) {
      case CHALLENGELINE_Loot:
      case CHALLENGELINE_AllLootCollected: bAdd = Totals.Counters[COUNTER_CommonLoot] != 0; break;
      case CHALLENGELINE_SpecialLoot:
      case CHALLENGELINE_AllSpecialLootCollected: bAdd = Totals.Counters[COUNTER_SpecialLoot] != 0; break;
      case CHALLENGELINE_Pickpockets: bAdd = Totals.Counters[COUNTER_Pickpockets] != 0; break;
      case CHALLENGELINE_Lockpicks: bAdd = Totals.Counters[COUNTER_Locks] != 0; break;
      case CHALLENGELINE_FrameSearches: bAdd = Totals.Counters[COUNTER_FrameSearches] != 0; break;
      case CHALLENGELINE_NPCStunned: bAdd = bPlainNPCs; break;
      default: break;
    }
    if (!bAdd) continue;
    FGloamChallengeScoreLine ScoreLine;
    ScoreLine.Key = LineDefs[Line].Key;
    ScoreLine.Kind = LineDefs[Line].Kind;
    mScoreLines.Set(Line, ScoreLine);
    mLineOrder.AddItem(Line);
  }
}

void FGloamChallengeModeContext::RunTypeAdditions(UBOOL _bProximityMeter, UBOOL _bTimedMode) {
  if (mScoreHUD) mScoreHUD->SetHeatMeterVisible(_bProximityMeter);
  if (mTimerHUD) mTimerHUD->SetLongTimeFormat(_bTimedMode);
}

// Lists the object pointers held by the context, nulls included. A new object member has to be
// added here or in the derived version. The chain context's typed settings need no entry of their
// own because they are the same object as mSettings.
void FGloamChallengeModeContext::GetReferencedObjects(TArray<UObject*>& _Objects) const {
  UObject* const Fixed[] = {mBroadcaster, mSettings, mGoal, mMainObjective, mUIComponentManager, mScoreHUD, mTimerHUD, mLeaderboardHUD};
  for (UObject* Object : Fixed) _Objects.AddItem(Object);
  for (UObject* Item : mPendingLoot) _Objects.AddItem(Item);
}

// -- Messages and sounds ----------------------------------------------------------------------------

void FGloamChallengeModeContext::Publish(INT _Channel) {
  UBroadcastPublisher* Publisher = mBroadcaster ? mBroadcaster->mPublisher : nullptr;
  if (Publisher && Publisher->IsSubscribed()) Publisher->PublishEmpty(_Channel);
}

void FGloamChallengeModeContext::PublishInteger(INT _Channel, INT _Value) {
  UBroadcastPublisher* Publisher = mBroadcaster ? mBroadcaster->mPublisher : nullptr;
  if (Publisher && Publisher->IsSubscribed()) Publisher->PublishInteger(_Channel, _Value);
}

void FGloamChallengeModeContext::PlaySound(UAkEvent* _Event) const {
  if (!FGloamChallengeSwitches::bSound || !_Event) return;
  if (UGloamAudioDevice* Device = UGloamAudioDevice::GetGameAudioDevice()) Device->PostGlobalEvent(_Event->GetEventID());
}

UBOOL FGloamChallengeModeContext::IsVerozadaPlaying() {
  const UGloamVerozadaManager* Verozadas = GCurrentGameInfo ? GCurrentGameInfo->VerozadaManager : nullptr;
  return Verozadas && Verozadas->IsVerozadaActive();
}

namespace {
// Owns the handle and deletes it whether or not the context still exists. A cleared Context means
// the context is gone or has made a newer request, so an outdated answer neither changes the HUD
// nor clears the newer handle.
void OnBestScore(void* _UserData, UBOOL _bSuccess, INT /*_LeaderboardId*/, INT _Score, const ANSICHAR* /*_Text*/) {
  auto* Handle = static_cast<FGloamChallengeHighScoreHandle*>(_UserData);
  if (FGloamChallengeModeContext* Context = Handle->Context) {
    if (_bSuccess && Context->mLeaderboardHUD) Context->mLeaderboardHUD->SetPlayerScore(_Score);
    Context->mHighScoreRequest = nullptr;
  }
  delete Handle;
}
}  // namespace

void FGloamChallengeModeContext::RequestBestScore() {
  UGloamPlayerHighScores* Scores = GetPlayerHighScores();
  if (!Scores) return;
  // The older request is cut loose, not cancelled; its callback still comes and frees its own
  // handle.
  if (mHighScoreRequest) mHighScoreRequest->Context = nullptr;
  // Stored before the request is sent, so that an answer arriving within the call can already
  // clear it.
  mHighScoreRequest = new FGloamChallengeHighScoreHandle{this};
  Scores->RequestScore(mLeaderboardId, &OnBestScore, mHighScoreRequest);
}

// -- Rules ----------------------------------------------------------------------------------------

void FGloamChallengeModeContext::AddScore(INT _Points, INT _Line, INT _PopupMode) {
  if (_Points == 0 || mScoringStopped) return;
  mTotalScore += _Points;
  FGloamChallengeScoreLine* Line = mScoreLines.Find(_Line);
  if (Line) Line->Value += _Points;
  INT Extra = 0;
  // A time bonus noted by the ghost context is shown with the next score on the same line and then
  // forgotten. Scores on other lines in between, such as a quick chain, leave it waiting.
  if (mPendingLine == _Line) {
    Extra = mPendingBonus;
    mPendingLine = CHALLENGELINE_None;
    mPendingBonus = 0;
  }
  // Objective lines count without a popup.
  if (Line && Line->Kind != FGloamChallengeScoreLine::KIND_Objective && mScoreHUD) mScoreHUD->AddScoreEvent(_Points, Line->Key, Extra, _PopupMode != 0);
}

// Truncates towards zero after multiplying: a base of 25 at a multiplier of 1.5 gives 37.
INT FGloamChallengeModeContext::Scaled(FLOAT _Base) const { return appTrunc(_Base * mMultiplierRanges.ValueOf(mMeter)); }

// Stores the value without limiting it; callers that raise the meter cap it at MaxValue first. The
// HUD gets the same multiplier that Scaled will use, or 0 when no range matches.
void FGloamChallengeModeContext::SetMeter(INT _Value) {
  mMeter = _Value;
  if (!mScoreHUD) return;
  mScoreHUD->SetMultiplierBarValue((FLOAT)mMeter);
  const INT Index = mMultiplierRanges.Find(mMeter);
  mScoreHUD->SetMultiplier(Index == INDEX_NONE ? 0.f : mMultiplierRanges.Ranges(Index).Value, Index);
}

// Loot is classed by the start of its object name, ignoring case, so renaming these objects
// changes the scoring.
UBOOL FGloamChallengeModeContext::IsSpecialLoot(const UObject* _Item) {
  return _Item && StartsWithNoCase(_Item->GetName(), TEXT("SpecialLoots"));
}

// Gold and items with Throw in their name are excluded first. What remains counts only if the item
// object exists and its name starts with one of the two loot prefixes.
UBOOL FGloamChallengeModeContext::IsChallengeLoot(FName _ItemName, const UObject* _Item) const {
  const FString Name = _ItemName.ToString();
  if (Name == TEXT("Core_Gold")) return FALSE;
  if (Name.InStr(TEXT("Throw")) != INDEX_NONE) return FALSE;
  if (!_Item) return FALSE;
  const FString ObjectName = _Item->GetName();
  return StartsWithNoCase(ObjectName, TEXT("CommonLoots")) || StartsWithNoCase(ObjectName, TEXT("SpecialLoots"));
}

UObject* FGloamChallengeModeContext::FindItem(FName _ItemName) {
  const UGloamInventoryItemDatabase* Items = GetItemDatabaseOrDefault();
  return Items ? Items->FindItem(_ItemName) : nullptr;
}

// Counts and scores one loot item. The caller owns the chain count and the time left, and both are
// updated here. The counters rise first, so the chain length and the end-game test below include
// this item. Without settings only the counting, the HUD and the sound request happen.
void FGloamChallengeModeContext::CountLoot(INT& _ChainCount, FLOAT& _ChainTime, UObject* _Item) {
  const UBOOL bSpecial = IsSpecialLoot(_Item);
  if (bSpecial) ++mSpecialLootCollected;
  else ++mCommonLootCollected;
  ++_ChainCount;
  mLongestChain = Max(mLongestChain, _ChainCount);
  if (mScoreHUD) mScoreHUD->SetChainCount(_ChainCount);
  PlaySound(mSettings && mSettings->mAudioSettings ? mSettings->mAudioSettings->mLootEvent : nullptr);
  if (!mSettings) return;
  // The duration less the time left is the time since the previous loot. With a duration of 10, 8
  // left and a window of 3, that is 2, so the bonus applies. A quick chain score of 50 at chain
  // length 4 then gives 200 before the multiplier.
  if (mSettings->mChainDuration - _ChainTime <= mSettings->mQuickChainWindow) {
    AddScore(Scaled((FLOAT)(appTrunc(mSettings->mQuickChainScore) * _ChainCount)), CHALLENGELINE_QuickChain, 0);
    if (mScoreHUD) mScoreHUD->PlayQuickChain();
  }
  // The last few items are worth more. With 20 in total and an end-game count of 5, the factor
  // starts at the 16th item, as 16 is greater than 15 and 15 is not.
  const FLOAT Factor = (FLOAT)(mSpecialLootCollected + mCommonLootCollected) >
                               (FLOAT)(mSpecialLootTotal + mCommonLootTotal) - (FLOAT)mSettings->mEndGameLootCount
                           ? mSettings->mEndGameLootFactor
                           : 1.f;
  const UGloamInventoryItemSettings* Definition = Cast<UGloamInventoryItemSettings>(_Item);
  // Special loot has one fixed score; common loot uses the value in its own settings, or 0 if it
  // has none.
  const INT Base = bSpecial ? mSettings->mSpecialLootScore : Definition ? Definition->mValue : 0;
  // Time left and chain length are added as plain points before the multiplier. A base of 100 at
  // factor 1 with 7.5 seconds left and chain length 3 makes 110, or 220 at a multiplier of 2.
  const INT Points = Scaled((FLOAT)appTrunc((FLOAT)Base * Factor + _ChainTime + (FLOAT)_ChainCount));
  AddScore(Points, bSpecial ? CHALLENGELINE_SpecialLoot : CHALLENGELINE_Loot, 0);
  const INT Gain = appTrunc((FLOAT)mSettings->mMeterLootGain + mChainLengthBonuses.ValueOf(_ChainCount));
  // The meter rises after the points are worked out, so this item is paid at the multiplier that
  // stood before it.
  SetMeter(Min(mMeter + Gain, mMultiplierRanges.MaxValue));
  // Restarted last, because the quick chain test and the points both read the old time.
  _ChainTime = mSettings->mChainDuration;
}

// The bonus grows with the cube of the length and ignores the meter: a chain of 4 at a factor of 2
// gives 2 * 64 = 128.
void FGloamChallengeModeContext::EndChain(INT _ChainCount) {
  if (!mSettings) return;
  const FLOAT N = (FLOAT)_ChainCount;
  AddScore(appTrunc(N * mSettings->mChainEndFactor * N * N), CHALLENGELINE_Chain, 0);
  PlaySound(mSettings->mAudioSettings ? mSettings->mAudioSettings->mChainEndEvent : nullptr);
}

// Advances the round time, lets the meter decay, and then runs Tick for the rest.
void FGloamChallengeModeContext::PlayUpdate(FLOAT _DeltaTime) {
  mElapsedTime += _DeltaTime;
  mMeterSecond += _DeltaTime;
  // The meter drops once a second has gathered. The fraction beyond the second is discarded, and
  // while the meter is not above 0 the time keeps gathering, so the first drop after a new gain
  // can come at once.
  if (mMeterSecond >= 1.f && mMeter > 0 && mSettings) {
    mMeterSecond = 0.f;
    SetMeter(mMeter - mSettings->mMeterDecayPerSecond);
  }
  Tick(_DeltaTime);
}

// Awards risk points while the hero gains focus near NPCs. The fractions are gathered because one
// frame is usually worth less than a point: at 12 points per second and 60 frames per second a
// frame adds 0.2, so a point is paid about every fifth frame.
void FGloamChallengeModeContext::Tick(FLOAT _DeltaTime) {
  const AGloamPawn_Hero* Hero = GetHeroPawn();
  if (!Hero || !mSettings || !IsFocusGainNearNPCsActive(Hero)) return;
  mRiskAccumulator += mSettings->mRiskFactorScorePerSecond * _DeltaTime;
  if (mRiskAccumulator >= 1.f) {
    const INT Points = appTrunc(mRiskAccumulator);
    AddScore(Points, CHALLENGELINE_RiskFactor, 1);
    // Only the paid whole points are taken off, so the remainder carries over.
    mRiskAccumulator -= (FLOAT)Points;
  }
}

void FGloamChallengeModeContext::ShowTime(FLOAT _Seconds) {
  // Rounds to the nearest second: 10.4 shows 10 and 10.5 shows 11. The warning sound needs a shown
  // value of 10 or less and a true result from SetTimeLeft.
  const INT Shown = appTrunc(_Seconds + 0.5f);
  if (mTimerHUD && mTimerHUD->SetTimeLeft(Shown) && Shown <= 10)
    PlaySound(mSettings && mSettings->mAudioSettings ? mSettings->mAudioSettings->mTimeWarningEvent : nullptr);
}

// Acts only while its switch is on. Scoring is stopped as well, so the bonuses that Finish would
// add are ignored too.
void FGloamChallengeModeContext::OnSpotted() {
  if (!FGloamChallengeSwitches::bSpottedEndsChallenge) return;
  mEnded = 1;
  mScoringStopped = 1;
  mEndReason = CHALLENGEEND_Spotted;
}

// Charges for NPCs that enter the dead override state. Value 0 of the message must be the NPC and
// value 1 its new state. NPCs being removed or marked as no casualty are left out.
void FGloamChallengeModeContext::OnMessage(const FBroadcastMessage& _Message) {
  if (_Message.Channel != BROADCAST_NPCOverrideStateChanged || !mSettings) return;
  const FBroadcastValue* NewState = ValueAt(_Message, 1);
  if (!NewState || NewState->GetInteger() != AGloamPawn_NPC::NPCOVERRIDE_Dead) return;
  const FBroadcastValue* First = ValueAt(_Message, 0);
  AGloamPawn_NPC* NPC = CastChecked<AGloamPawn_NPC>(First ? First->GetObject() : nullptr);
  if (NPC->IsPendingKill() || NPC->bDeleteMe || (NPC->mNPCFlags & AGloamPawn_NPC::NPCFLAG_NotACasualty)) return;
  // A dead NPC was killed; one whose health is left was knocked out.
  if (NPC->Health <= 0) {
    ++mKillCount;
    // The penalty grows with each kill: at 100 the first costs 100, the second 200 and the third
    // 300, 600 together. Knock-outs below have their own counter and grow in the same way.
    AddScore(-mSettings->mNPCKilledPenalty * mKillCount, CHALLENGELINE_NPCKilled, 0);
  } else {
    ++mKnockOutCount;
    AddScore(-mSettings->mNPCStunnedPenalty * mKnockOutCount, CHALLENGELINE_NPCStunned, 0);
  }
}

// True only for a victim that is an NPC and an item list that is not empty. The list travels as an
// untyped pointer, so the sender must pass exactly this array type; the cast cannot check it.
UBOOL FGloamChallengeModeContext::IsPickpocketWithItems(const FBroadcastMessage& _Message) {
  if (_Message.Channel != BROADCAST_LootTaken) return FALSE;
  const FBroadcastValue* Victim = _Message.GetValue(0);
  const FBroadcastValue* Items = _Message.GetValue(1);
  const auto* List = Items ? static_cast<const TArray<FGloamSOItemHandle>*>(Items->GetPointer()) : nullptr;
  return Victim && Cast<AGloamPawn_NPC>(Victim->GetObject()) && List && List->Num() > 0;
}

void FGloamChallengeModeContext::OnChainPickpocket() {
  if (!mSettings) return;
  // Scored before the meter gain, so the pickpocket is paid at the old multiplier.
  AddScore(Scaled((FLOAT)mSettings->mPickpocketScore), CHALLENGELINE_Pickpockets, 0);
  SetMeter(Min(mMeter + mSettings->mMeterPickpocketGain, mMultiplierRanges.MaxValue));
}

void FGloamChallengeModeContext::OnChainMessage(const FBroadcastMessage& _Message) {
  if (!mSettings) return;
  switch (_Message.Channel) {
    case BROADCAST_SearchCompleted: AddScore(Scaled((FLOAT)mSettings->mFrameSearchScore), CHALLENGELINE_FrameSearches, 0); break;
    case BROADCAST_LockPicked: AddScore(Scaled((FLOAT)mSettings->mLockpickScore), CHALLENGELINE_Lockpicks, 0); break;
    default: break;
  }
}

// -- The end --------------------------------------------------------------------------------------

void FGloamChallengeModeContext::OnChallengeEnd() {
  if (!mGoal || !mSettings) return;
  mGoal->SetState(GLOAMOBJ_Completed, TRUE);
  for (const UGloamGloamingObjective* Objective : mGoal->mGloamingObjectives) {
    if (!Objective || GetObjectiveState(Objective) != GLOAMOBJ_Completed) continue;
    if (Objective->IsA<UGloamGloamingObjective_NoNPCDetections>()) AddScore(mSettings->mNoDetectionBonus, CHALLENGELINE_NoNPCDetections, 0);
    else if (Objective->IsA<UGloamGloamingObjective_NoHealthLost>()) AddScore(mSettings->mNoHealthLostBonus, CHALLENGELINE_NoHealthLost, 0);
  }
}

void FGloamChallengeModeContext::Finish(UGloamUIChallengeScreenData* _ScreenData) {
  // Must come before the copying below, since it still adds to the total and the lines.
  OnChallengeEnd();
  if (_ScreenData) {
    _ScreenData->mGoal = mGoal;
    _ScreenData->mLeaderboardId = mLeaderboardId;
    _ScreenData->mScore = mTotalScore;
    _ScreenData->mCommonLootCollected = mCommonLootCollected;
    _ScreenData->mCommonLootTotal = mCommonLootTotal;
    _ScreenData->mSpecialLootCollected = mSpecialLootCollected;
    _ScreenData->mSpecialLootTotal = mSpecialLootTotal;
    _ScreenData->mLongestChain = mLongestChain;
    _ScreenData->mRoundTime = appTrunc(mElapsedTime);
    // Follows mLineOrder, so the screen gets the lines in the order of the challenge type's list.
    for (const INT Line : mLineOrder) _ScreenData->mScoreLines.AddItem(*mScoreLines.Find(Line));
  }
  PublishInteger(BROADCAST_ChallengeFinalScore, mTotalScore);
}

UGloamChallengeModeTimedSettings* FGloamChallengeModeTimedContext::GetTimedSettings() const {
  return Cast<UGloamChallengeModeTimedSettings>(mSettings);
}

// Adds the unused focus and exit bonuses to those of the base version.
void FGloamChallengeModeTimedContext::OnChallengeEnd() {
  FGloamChallengeModeContext::OnChallengeEnd();
  const UGloamChallengeModeTimedSettings* Settings = GetTimedSettings();
  if (!Settings) return;
  // The focus the hero spent on the goal's play (its record's lost focus value) against the budget.
  FGloamStatsRecord Record;
  UGloamStatsTracker* Tracker = GetStatsTracker();
  if (Tracker && mGoal && Tracker->FindStatEntry(mGoal, Record)) {
    // Only focus left over earns points. With a budget of 100 and 40.7 lost, 60 is unused; a
    // longest chain of 5 and a factor of 0.5 then give 150.
    const INT Unused = Settings->mFocusBudget - appTrunc(Record.ValueLost);
    if (Unused > 0) AddScore(appTrunc((FLOAT)(mLongestChain * Unused) * Settings->mUnusedFocusFactor), CHALLENGELINE_UnusedFocus, 0);
  }
  if (!mExitReached) return;
  const FLOAT Minutes = mElapsedTime * (1.f / 60.f);
  INT Points = appTrunc((FLOAT)Settings->mExitBonus * ((FLOAT)mCommonLootCollected / Minutes) / Settings->mExitLootRate * Minutes);
  // At elapsed 0 the rate is not a number: the share is not positive either.
  if (!(Minutes > 0.f) || Points <= 0) Points = Settings->mExitBonus / 3;
  AddScore(Points, CHALLENGELINE_ExitReached, 0);
}

// -- Chain ----------------------------------------------------------------------------------------

FGloamChallengeModeChainContext::FGloamChallengeModeChainContext(UGloamChallengeModeSettings* _Settings, const FGloamGameFlowEntry* _Entry)
    : FGloamChallengeModeTimedContext(_Settings, _Entry,
                                      ConstructObject<UGloamChallengeModeChainBroadcaster>(UObject::GetTransientPackage())) {
  // The settings must be of the chain type. The lines are built here and not in the base
  // constructor because each type brings its own list, and the base has found the goal by now.
  mTypedSettings = CastChecked<UGloamChallengeModeChainSettings>(_Settings);
  BuildScoreLines(ChainLines, ARRAY_COUNT(ChainLines));
  RunTypeAdditions(FALSE, FALSE);
}

BYTE FGloamChallengeModeChainContext::GetChallengeType() const { return CHALLENGE_Chain; }

namespace {
// The objective of an objective-completed message when it is of the class.
template <class T> const T* CompletedObjective(const FBroadcastMessage& _Message) {
  if (_Message.Channel != BROADCAST_ObjectiveCompleted) return nullptr;
  const FBroadcastValue* Value = _Message.GetValue(0);
  return Value ? Cast<T>(Value->GetObject()) : nullptr;
}
}  // namespace

// Finding all common loot brings up the timer component and pays a fixed bonus. The base version
// runs at the end and handles the NPC casualties.
void FGloamChallengeModeChainContext::OnMessage(const FBroadcastMessage& _Message) {
  if (_Message.Channel == BROADCAST_ChaseStarted) OnSpotted();
  if (CompletedObjective<UGloamGloamingObjective_ChallengeAllCommonLootCollected>(_Message)) {
    if (mUIComponentManager) mUIComponentManager->ShowComponent(GLOAMUI_ChallengeTimer, UIHIDE_Overlay);
    if (mTimerHUD) {
      mTimerHUD->ShowAllLootFound(TRUE);
      mTimerHUD->SetEndingVisible(FALSE);
    }
    AddScore(mSettings->mAllLootBonus, CHALLENGELINE_AllLootCollected, 0);
  }
  FGloamChallengeModeContext::OnMessage(_Message);
}

// -- Timer ----------------------------------------------------------------------------------------

FGloamChallengeModeTimerContext::FGloamChallengeModeTimerContext(UGloamChallengeModeSettings* _Settings, const FGloamGameFlowEntry* _Entry)
    : FGloamChallengeModeTimedContext(_Settings, _Entry,
                                      ConstructObject<UGloamChallengeModeTimerBroadcaster>(UObject::GetTransientPackage())) {
  mTypedSettings = CastChecked<UGloamChallengeModeTimerSettings>(_Settings);
  FGloamGameFlowStats Totals;
  // Replaces the total from the objective with the map's counters, pickpockets included. CountLoot
  // uses it to decide when the end-game factor starts, and the results screen shows it.
  if (const UGloamGameFlow* Flow = GetRunningGameFlow(); Flow && Flow->SumStatsForObject(mGoal, Totals))
    mCommonLootTotal = Totals.Counters[COUNTER_CommonLoot] + Totals.Counters[COUNTER_Pickpockets];
  mTimeRemaining = mTypedSettings->mTimeLimit;
  BuildScoreLines(TimerLines, ARRAY_COUNT(TimerLines));
  RunTypeAdditions(FALSE, TRUE);
}

BYTE FGloamChallengeModeTimerContext::GetChallengeType() const { return CHALLENGE_Timer; }

void FGloamChallengeModeTimerContext::GetReferencedObjects(TArray<UObject*>& _Objects) const {
  FGloamChallengeModeContext::GetReferencedObjects(_Objects);
  _Objects.AddItem(mTypedSettings);
}

// Shows the time before reducing it, so the first tick displays the full limit.
void FGloamChallengeModeTimerContext::Tick(FLOAT _DeltaTime) {
  ShowTime(mTimeRemaining);
  mTimeRemaining = Max(0.f, mTimeRemaining - _DeltaTime);
  // The comparison with 0 is exact because the line above stops at 0. While a Verozada is active
  // the end waits, and a later tick raises it.
  if (mTimeRemaining == 0.f && !IsVerozadaPlaying()) {
    mEnded = 1;
    mEndReason = CHALLENGEEND_TimeOut;
  }
  FGloamChallengeModeContext::Tick(_DeltaTime);
}

void FGloamChallengeModeTimerContext::OnMessage(const FBroadcastMessage& _Message) {
  if (_Message.Channel == BROADCAST_ChaseStarted) OnSpotted();
  if (CompletedObjective<UGloamGloamingObjective_ChallengeAllCommonLootCollected>(_Message)) {
    if (mTimerHUD) mTimerHUD->ShowAllLootFound(TRUE);
    // The timer builds no line 9: the bonus counts in the total only.
    AddScore(mSettings->mAllLootBonus, CHALLENGELINE_AllLootCollected, 0);
  }
  FGloamChallengeModeContext::OnMessage(_Message);
}

// -- Ghost ----------------------------------------------------------------------------------------

FGloamChallengeModeGhostContext::FGloamChallengeModeGhostContext(UGloamChallengeModeSettings* _Settings, const FGloamGameFlowEntry* _Entry)
    : FGloamChallengeModeContext(_Settings, _Entry,
                                 ConstructObject<UGloamChallengeModeGhostBroadcaster>(UObject::GetTransientPackage())) {
  // The methods below use the typed settings without checking them, so this context must be
  // created with ghost settings.
  mTypedSettings = CastChecked<UGloamChallengeModeGhostSettings>(_Settings);
  mTimeRemaining = mTypedSettings->mTimeLimit;
  if (const auto* AllSpecial = FindChallengeObjective<UGloamGloamingObjective_ChallengeAllSpecialLootCollected>(mGoal))
    mSpecialLootTotal = AllSpecial->GetTotalValue();
  // At least 1, because CountGhostLoot ends the challenge when the collected and total counts are
  // equal. With a total of 0, the first piece of common loot would already end it.
  mSpecialLootTotal = Max(mSpecialLootTotal, 1);
  UWorld* World = GCurrentGameInfo ? GCurrentGameInfo->GetWorld() : GWorld;
  if (World) mMarker = Cast<AGloamPointOfInterest>(World->SpawnActor(AGloamPointOfInterest::StaticClass(), NAME_None, FVector(0.f, 0.f, 0.f)));
  BuildScoreLines(GhostLines, ARRAY_COUNT(GhostLines));
  RunTypeAdditions(TRUE, TRUE);
}

FGloamChallengeModeGhostContext::~FGloamChallengeModeGhostContext() {
  mTargets.Empty();
  mCurrentTarget = nullptr;
  mMarker = nullptr;
}

BYTE FGloamChallengeModeGhostContext::GetChallengeType() const { return CHALLENGE_Ghost; }

// Adds the typed settings, the marker and the targets to the base list; a new object member of
// this context belongs here too.
void FGloamChallengeModeGhostContext::GetReferencedObjects(TArray<UObject*>& _Objects) const {
  FGloamChallengeModeContext::GetReferencedObjects(_Objects);
  _Objects.AddItem(mTypedSettings);
  _Objects.AddItem(mCurrentTarget);
  _Objects.AddItem(mMarker);
  for (AGSOPickUpObject* Target : mTargets) _Objects.AddItem(Target);
}

void FGloamChallengeModeGhostContext::Tick(FLOAT _DeltaTime) {
  ShowTime(mTimeRemaining);
  if (mChased) {
    // Being chased costs points over time. Fractions are gathered and the remainder carried over,
    // as with the risk points in the base Tick.
    mAlertAccumulator += mTypedSettings->mAlertPenaltyPerSecond * _DeltaTime;
    if (mAlertAccumulator >= 1.f) {
      const INT Points = appTrunc(mAlertAccumulator);
      AddScore(-Points, CHALLENGELINE_NPCAlerted, 1);
      mAlertAccumulator -= (FLOAT)Points;
    }
  }
  const AGloamPawn_Hero* Hero = GetHeroPawn();
  if (mCurrentTarget && Hero && mScoreHUD) {
    const FLOAT Range = mTypedSettings->mProximityRange;
    const FLOAT DistSquared = (mCurrentTarget->Location - Hero->Location).SizeSquared();
    // Works on squared distances, so the heat does not fall in a straight line: with a range of
    // 1000, a target 500 away gives 1 - 0.25 = 0.75, and from 1000 on it is 0. A range of 0 gives
    // no heat and avoids the division.
    mScoreHUD->SetHeatMeterValue(Range > 0.f ? Max(0.f, 1.f - DistSquared / (Range * Range)) : 0.f);
  }
  // A focus pause holds only the countdown and its end. The chase penalty, the heat meter and the
  // risk points carry on.
  if (!mFocusPaused) {
    mTimeRemaining = Max(0.f, mTimeRemaining - _DeltaTime);
    if (mTimeRemaining == 0.f && !IsVerozadaPlaying()) {
      mEnded = 1;
      mEndReason = CHALLENGEEND_TimeOut;
    }
  }
  FGloamChallengeModeContext::Tick(_DeltaTime);
}

void FGloamChallengeModeGhostContext::OnMessage(const FBroadcastMessage& _Message) {
  switch (_Message.Channel) {
    case BROADCAST_ChaseStarted:
      OnSpotted();
      // A further start message during a chase must not reset the accumulator, or the fraction
      // gathered so far would be lost.
      if (!mChased) {
        mChased = 1;
        mAlertAccumulator = 0.f;
      }
      break;
    case BROADCAST_ChaseEnded: mChased = 0; break;
    case BROADCAST_LootTaken:
      if (IsPickpocketWithItems(_Message)) {
        // During a chase the bonus turns into a loss of the same size. It is applied to the clock
        // now and noted for the popup of the next pickpocket score.
        const INT Bonus = mChased ? -mTypedSettings->mPickpocketTimeBonus : mTypedSettings->mPickpocketTimeBonus;
        mPendingBonus = Bonus;
        mPendingLine = CHALLENGELINE_Pickpockets;
        mTimeRemaining += (FLOAT)Bonus;
        if (mTimerHUD) mTimerHUD->PlayTimeAdded();
      }
      break;
    case BROADCAST_ObjectiveCompleted:
      if (CompletedObjective<UGloamGloamingObjective_ChallengeAllCommonLootCollected>(_Message)) {
        // Whole seconds left times the bonus times the longest chain, up to the cap: 42.9 seconds,
        // a bonus of 10 and a chain of 5 give 2100, which a cap of 2000 cuts to 2000.
        AddScore(Min(appTrunc(mTimeRemaining) * mTypedSettings->mAllLootBonus * mLongestChain, mTypedSettings->mAllLootBonusCap),
                 CHALLENGELINE_AllLootCollected, 0);
      } else if (CompletedObjective<UGloamGloamingObjective_ChallengeAllSpecialLootCollected>(_Message)) {
        // Only noted here; CountGhostLoot pays the bonus and ends the challenge the next time it
        // counts an item.
        mAllSpecialLootDone = 1;
      }
      break;
    case BROADCAST_FocusAbilityChanged: {
      const FBroadcastValue* Value = ValueAt(_Message, 0);
      mFocusPaused = Value && Value->GetBoolean() ? 1 : 0;
      if (mTimerHUD) mTimerHUD->SetPaused(mFocusPaused);
      break;
    }
    default: break;
  }
  FGloamChallengeModeContext::OnMessage(_Message);
}

// Adjusts the clock for a loot item, scores it through CountLoot, and ends the challenge once the
// special loot is complete. The return value is TRUE for special loot and FALSE for common loot.
UBOOL FGloamChallengeModeGhostContext::CountGhostLoot(INT& _ChainCount, FLOAT& _ChainTime, UObject* _Item) {
  const UBOOL bSpecial = IsSpecialLoot(_Item);
  INT Bonus = bSpecial ? mTypedSettings->mSpecialLootTimeBonus : mTypedSettings->mCommonLootTimeBonus;
  // The line and bonus must be set before CountLoot, whose score on this line picks them up for
  // the popup.
  mPendingLine = bSpecial ? CHALLENGELINE_SpecialLoot : CHALLENGELINE_Loot;
  if (mChased) Bonus = -Bonus;
  mPendingBonus = Bonus;
  // The clock changes before the closing bonus below is worked out, so this item's own time counts
  // towards it.
  mTimeRemaining += (FLOAT)Bonus;
  if (mTimerHUD) mTimerHUD->PlayTimeAdded();
  CountLoot(_ChainCount, _ChainTime, _Item);
  UBOOL bNextMarker = FALSE;
  if (bSpecial) {
    if (mTimerHUD) mTimerHUD->SetSpecialLootCount(mSpecialLootCollected, mSpecialLootTotal);
    PublishInteger(BROADCAST_ChallengeLootCounted, mSpecialLootCollected);
    bNextMarker = TRUE;
  }
  if (mAllSpecialLootDone || mSpecialLootCollected == mSpecialLootTotal) {
    // Cleared so that the noted completion is used only once.
    mAllSpecialLootDone = 0;
    // With 30.8 seconds left, a factor of 20 and a longest chain of 3, this gives 30 * 20 * 3 =
    // 1800, unless the cap is lower. CountLoot has already updated the longest chain with this
    // item.
    AddScore(Min(appTrunc(mTimeRemaining) * mTypedSettings->mTimeBonusFactor * mLongestChain, mTypedSettings->mTimeBonusCap),
             CHALLENGELINE_AllSpecialLootCollected, 0);
    mEnded = 1;
    mEndReason = CHALLENGEEND_AllSpecialLoot;
  }
  return bNextMarker;
}
