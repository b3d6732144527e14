// Challenge mode over a small running game: the manager finds the current map's challenge of its
// type, runs the type's state machine over the scoring context, ends it for a reason once set, and
// hands the result to the recap; the scoring rules of the context and the Ghost hunt's choices.
#include "WorldLifeTestSupport.h"

#include "BusLogTestSupport.h"
#include "UI/ChallengeHUDTestSupport.h"
#include "GSOPickUpObject.h"
#include "GameStateMachineBase.h"
#include "GloamChallengeModeContext.h"
#include "GloamChallengeModeManager.h"
#include "GloamChallengeModeSettings.h"
#include "GloamChallengeModeStates.h"
#include "GloamChallengeObjectives.h"
#include "GloamGameFlow.h"
#include "ObjectiveTestSupport.h"
#include "GloamInventoryItemDatabase.h"
#include "GloamMissionData.h"
#include "GloamObjective.h"
#include "GloamUIChallengeMode.h"
#include "GloamUIHideOutComponent.h"
#include "HUD/GloamUIHUD.h"
#include "MapAndWorldHooks.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "GloamPlayerController.h"
#include "GloamPointOfInterest.h"
#include "UnRandom.h"

#include <vector>

namespace {

// Runs challenges from start to end in a small level, with settings objects and HUD widgets made
// by the fixture in place of shipped content. A test adds an entry to the game flow's challenge
// list, picks a type on the manager and calls StartChallenge, which creates the scoring context
// that the manager then holds in mContext. Ticking the level drives the countdown, play and
// time-out, while the scoring tests call the context's methods directly. Ending a challenge
// deletes the context, so pointers and references to it must not be used afterwards. Settings,
// entries and widgets have to be in place before the start, because the context is built from
// them.
class ChallengeModeTest : public FWorldLifeTest {
protected:
  void SetUp() override {
    FWorldLifeTest::SetUp();
    Game = StartGame();
    ASSERT_NE(Game, nullptr);
    Game->mGameFlow = ConstructObject<UGloamGameFlow>(Game);
    Config = ConstructObject<UGloamChallengeModeConfigSettings>(Game);
    // A name's position is the index GetTypeIndex answers with, so the order has to match the
    // CHALLENGE_ constants. A name outside these three gives 3, which is CHALLENGE_None.
    for (const TCHAR* Name : {TEXT("Chain"), TEXT("Ghost"), TEXT("Timer")}) Config->mChallengeTypeNames.AddItem(Name);
    Chain = MakeSettings<UGloamChallengeModeChainSettings>();
    // Kept short because the time-out test plays it to the end: 3 s of countdown and 10 s of play.
    Chain->mTimeLimit = 10.f;
    Timer = MakeSettings<UGloamChallengeModeTimerSettings>();
    Timer->mTimeLimit = 30.f;
    Ghost = MakeSettings<UGloamChallengeModeGhostSettings>();
    Ghost->mTimeLimit = 30.f;
    Manager = ConstructObject<UGloamChallengeModeManager>(Game);
    Manager->mConfigSettings = Config;
    Manager->mChainSettings = Chain;
    Manager->mTimerSettings = Timer;
    Manager->mGhostSettings = Ghost;
    Game->ChallengeModeManager = Manager;
    // The challenge HUD's widgets, bound before any challenge starts, as the HUD binds them.
    if (!Game->UIComponentManager->HUD) Game->UIComponentManager->HUD = Level->Spawn<AGloamUIHUD>(FVector(0, 0, 0));
    HUDMovie = ConstructObject<UGFxMoviePlayer>(UObject::GetTransientPackage());
    ASSERT_TRUE(HUDMovie->Start(TEXT("Test.HUD")));
    ASSERT_TRUE(BindChallengeHUD(Game->UIComponentManager, HUDMovie));
  }
  void TearDown() override {
    // GoogleTest calls TearDown even when an assertion in SetUp failed, so the manager may still
    // be null. The challenge has to end before the base class takes down the world, since its
    // context refers to widgets and actors living there.
    if (Manager) Manager->EndChallenge(CHALLENGEEND_Aborted, FALSE);
    FWorldLifeTest::TearDown();
  }
  template <class T> T* MakeSettings() {
    T* Settings = ConstructObject<T>(Game);
    Settings->mChainDuration = 5.f;
    Settings->mQuickChainWindow = 2.f;
    // The meter starts at this share of the highest range end: 0.5 x 100 = 50. That is the first
    // value of the second range below, so points count double from the start unless a test changes
    // the ranges.
    Settings->mMeterStartRatio = 0.5f;
    Settings->mMeterLootGain = 10;
    Settings->mChainEndFactor = 2.f;
    Settings->mSpecialLootScore = 100;
    // Both ends of a range belong to it: 49 still scales by 1 and 50 already by 2.
    Settings->mMultiplierRanges.AddItem(FGloamChallengeRange{0, 49, 1.f});
    Settings->mMultiplierRanges.AddItem(FGloamChallengeRange{50, 100, 2.f});
    return Settings;
  }
  // A category-2 entry of the current map for the type, with its goal.
  FGloamGameFlowEntry& AddEntry(const TCHAR* _Type, const TCHAR* _Map = nullptr) {
    auto* Data = ConstructObject<UGloamChallengeData>(Game);
    Data->mChallengeType = _Type;
    // Without a map argument the entry belongs to the map being played, which is what lets the
    // manager find it.
    Data->mChallengeMap = _Map ? FString(_Map) : GetCurrentMapName();
    Data->mGoals.AddItem(ConstructObject<UGloamObjectiveGoal>(Data));
    TArray<FGloamGameFlowEntry>& List = Game->mGameFlow->mEntryLists[UGloamGameFlow::CATEGORY_Challenges];
    // The returned reference points into the array, and a later AddEntry may move the elements as
    // the array grows. Use it before adding another entry, or copy what is needed out of it.
    FGloamGameFlowEntry& Entry = List(List.AddZeroed());
    Entry.Name = FName(*Data->mChallengeMap);
    Entry.ContentList = Data;
    Entry.Records.AddZeroed();
    Entry.Records(0).RecordName = FName(*Data->mChallengeMap);
    // The name is the map's, so entries of different types on the same map carry the same hash.
    // The context takes this hash as its leaderboard id.
    Entry.NameHash = UGloamGameFlow::HashEntryName(Entry.Name);
    return Entry;
  }
  // Null when no challenge runs. The two readers below then give empty text, so a wrong
  // expectation fails as a comparison instead of crashing the run.
  UGloamUIChallengeModeTimer* TimerHUD() const { return Manager->mContext ? Manager->mContext->mTimerHUD : nullptr; }
  // The countdown's number as the timer shows it.
  FString CountdownShown() const {
    // The number sits in a text field nested inside the CountdownText clip, so the clip itself is
    // not asked for its text.
    UGFxObject* Field = TimerHUD() && TimerHUD()->CountdownText ? TimerHUD()->CountdownText->GetObject(TEXT("textField")) : nullptr;
    return Field ? Field->GetText() : FString();
  }
  FString CountdownLabel() const { return TimerHUD() && TimerHUD()->CountdownClip ? TimerHUD()->CountdownClip->GetCurrentLabel() : FString(); }
  void Tick(FLOAT _Seconds, FLOAT _Step = 0.1f) {
    // The small slack absorbs the rounding of repeated 0.1 additions; without it, a sum that falls
    // just short of the goal would cost one more step. Time passes in whole steps, so 0.25 s at
    // the default step becomes 0.3 s.
    for (FLOAT Done = 0.f; Done < _Seconds - 1e-4f; Done += _Step) Level->Tick(_Step);
  }
  // An item of the database by name, as the hero's inventory announces it.
  static FBroadcastValue ItemValue(const TCHAR* _Name) { return FBroadcastValue::MakeName(FName(_Name)); }

  AWorldLifeTestGameInfo* Game = nullptr;
  UGloamChallengeModeConfigSettings* Config = nullptr;
  UGloamChallengeModeChainSettings* Chain = nullptr;
  UGloamChallengeModeTimerSettings* Timer = nullptr;
  UGloamChallengeModeGhostSettings* Ghost = nullptr;
  UGloamChallengeModeManager* Manager = nullptr;
  UGFxMoviePlayer* HUDMovie = nullptr;
};

TEST_F(ChallengeModeTest, TheCurrentMapsEntryOfTheCurrentTypeIsTheOneThatStarts) {
  AddEntry(TEXT("Ghost"));
  // The data pointer is copied out at once, because the entry itself may move when the next two
  // are added.
  UObject* const TimerData = AddEntry(TEXT("timer")).ContentList;
  const INT TimerHash = Game->mGameFlow->mEntryLists[UGloamGameFlow::CATEGORY_Challenges](1).NameHash;
  // Right type but wrong map: finding it for CHALLENGE_Chain would mean that the map was not
  // compared.
  AddEntry(TEXT("Chain"), TEXT("AnotherMap"));
  AddEntry(TEXT("Endless"));
  Manager->mCurrentChallengeType = CHALLENGE_Timer;
  const FGloamGameFlowEntry* Found = Manager->FindCurrentChallengeEntry();
  ASSERT_TRUE(Found);
  EXPECT_EQ(Found->ContentList, TimerData) << "type names compare without case";
  Manager->mCurrentChallengeType = CHALLENGE_Chain;
  EXPECT_EQ(Manager->FindCurrentChallengeEntry(), nullptr) << "the chain entry is another map's";
  Manager->mCurrentChallengeType = CHALLENGE_Ghost;
  ASSERT_TRUE(Manager->FindCurrentChallengeEntry());
  EXPECT_EQ(Manager->FindCurrentChallengeEntry()->ContentList, Game->mGameFlow->mEntryLists[2](0).ContentList)
      << "an unknown type name maps to 3, never a real type";
  // The "Endless" entry also maps to this value, so having an entry for the type is not enough:
  // StartChallenge must still build no context.
  Manager->mCurrentChallengeType = CHALLENGE_None;
  Manager->StartChallenge();
  EXPECT_FALSE(Manager->mContext) << "type 3 builds nothing";
  EXPECT_EQ(Config->GetTypeIndex(TEXT("")), CHALLENGE_None);
  EXPECT_EQ(Config->GetTypeIndex(TEXT("GHOST")), CHALLENGE_Ghost);

  Manager->mCurrentChallengeType = CHALLENGE_Timer;
  Manager->StartChallenge();
  ASSERT_TRUE(Manager->mContext);
  EXPECT_EQ(Manager->mContext->GetChallengeType(), CHALLENGE_Timer);
  EXPECT_EQ(Manager->mContext->mLeaderboardId, TimerHash);
  EXPECT_TRUE(Manager->IsTickable());
}

// A challenge that starts tells the inventory's listeners through the hero's map-data publisher
// with an empty item message; a type without an entry tells nobody.
TEST_F(ChallengeModeTest, AStartingChallengeSendsAnEmptyItemMessageThroughTheHerosMapDataPublisher) {
  Level->AddFloor(FVector(0, 0, 0), 2000.f, 2000.f);
  Level->Build();
  // The hero has to be in the level before the start, because the message goes out through a
  // publisher of his.
  ASSERT_TRUE(Level->SpawnPawn(FVector(0, 0, 100), 30.f, 80.f, NAME_None, AGloamPawn_Hero::StaticClass(),
                               AGloamPlayerController::StaticClass()));
  // The log hears what is sent while it exists, so it is made before the first StartChallenge and
  // covers both attempts.
  FBusLog Bus({BROADCAST_ItemAcquired});
  Manager->mCurrentChallengeType = CHALLENGE_Chain;
  Manager->StartChallenge();
  EXPECT_EQ(Bus.CountOf(BROADCAST_ItemAcquired), 0) << "no entry for the map";
  AddEntry(TEXT("Chain"));
  Manager->StartChallenge();
  ASSERT_TRUE(Manager->mContext);
  ASSERT_EQ(Bus.CountOf(BROADCAST_ItemAcquired), 1);
  EXPECT_EQ(Bus.Heard[0].ValueCount, 0);
}

TEST_F(ChallengeModeTest, AChainChallengeCountsDownWithInputLockedThenTimesOutWithItsResultInTheRecap) {
  AddEntry(TEXT("Chain"));
  FBusLog Bus({BROADCAST_ChallengeContextCreated, BROADCAST_ChallengeContextDeleted, BROADCAST_ChallengeFinalScore});
  Manager->mCurrentChallengeType = CHALLENGE_Chain;
  Manager->StartChallenge();
  ASSERT_TRUE(Manager->mContext && TimerHUD());
  EXPECT_EQ(Bus.CountOf(BROADCAST_ChallengeContextCreated), 1);
  // StartChallenge creates and announces the context, but the countdown's first number appears
  // with the first update after it.
  Level->Tick(0.1f);
  EXPECT_EQ(CountdownShown(), FString(TEXT("3"))) << "the countdown shows 3 on its first update";
  EXPECT_EQ(CountdownLabel(), FString(TEXT("_Intro")));
  // Brings the time since the start to 2.9 s; the next call takes it to 3.1 s, so the two checks
  // stand on either side of the 3 s mark.
  Tick(2.8f);
  EXPECT_EQ(CountdownShown(), FString(TEXT("1")));
  EXPECT_EQ(CountdownLabel(), FString(TEXT("_Intro"))) << "still counting down at 2.9 s";
  Tick(0.2f);
  EXPECT_EQ(CountdownLabel(), FString(TEXT("_Outro"))) << "play starts 3 s after the countdown began";
  EXPECT_TRUE(TimerHUD()->LootReminderClip->GetVisible());
  // Play has run for about a tenth of a second here, so the full 10 is still shown. The
  // countdown's 3 s are not taken off the limit.
  EXPECT_EQ(TimerHUD()->LastTimeLeft, 10) << "the chain's own clock: the settings' time limit";
  UGloamUIMissionRecapMenuComponent* Recap = Game->UIComponentManager->GetComponent<UGloamUIMissionRecapMenuComponent>(GLOAMUI_MissionRecapMenu);
  ASSERT_TRUE(Recap);
  // Reaches 13.3 s in all, just past the 3 s of countdown plus 10 s of play. The time-out deletes
  // the context inside one of these ticks.
  Tick(10.2f);
  EXPECT_FALSE(Manager->mContext) << "the time ran out";
  ASSERT_TRUE(Recap->mChallengeData);
  EXPECT_EQ(Recap->mChallengeData->mScoreLines.Num(), 8) << "no loot or NPC lines without map totals or plain NPCs";
  EXPECT_EQ(Recap->mChallengeData->mScoreLines(0).Key, FString(TEXT("Challenge_Score_Chain")));
  EXPECT_EQ(Bus.CountOf(BROADCAST_ChallengeFinalScore), 1);
  EXPECT_EQ(Bus.CountOf(BROADCAST_ChallengeContextDeleted), 1);
}

TEST_F(ChallengeModeTest, AReasonOnceSetStaysAndACheckpointLoadEndsTheChallengeWithoutAResult) {
  AddEntry(TEXT("Ghost"));
  FBusLog Bus({BROADCAST_ChallengeContextDeleted, BROADCAST_ChallengeFinalScore});
  Manager->mCurrentChallengeType = CHALLENGE_Ghost;
  Manager->StartChallenge();
  ASSERT_TRUE(Manager->mContext);
  // Set as the scoring code would set it during play. The EndChallenge call below comes with
  // another reason, and the challenge must still end once, with one final score and a result in
  // the recap.
  Manager->mContext->mEndReason = CHALLENGEEND_AllSpecialLoot;
  UGloamUIMissionRecapMenuComponent* Recap = Game->UIComponentManager->GetComponent<UGloamUIMissionRecapMenuComponent>(GLOAMUI_MissionRecapMenu);
  Manager->EndChallenge(CHALLENGEEND_TimeOut, TRUE);
  ASSERT_TRUE(Recap && Recap->mChallengeData);
  EXPECT_EQ(Bus.CountOf(BROADCAST_ChallengeFinalScore), 1);

  // Cleared so that the null check below speaks of the second challenge alone. The bus log is not
  // cleared, so its counts run on: one final score from the first challenge, two deletions from
  // both.
  Recap->mChallengeData = nullptr;
  Manager->StartChallenge();
  ASSERT_TRUE(Manager->mContext);
  Manager->PreLoadCheckpoint();
  EXPECT_FALSE(Manager->mContext);
  EXPECT_FALSE(Recap->mChallengeData) << "no recap";
  EXPECT_EQ(Bus.CountOf(BROADCAST_ChallengeFinalScore), 1) << "no final score";
  EXPECT_EQ(Bus.CountOf(BROADCAST_ChallengeContextDeleted), 2) << "the context's end is still announced";
  // With no context left, both ways of ending a challenge must do nothing, since either can be
  // called when no challenge is running.
  Manager->EndChallenge(CHALLENGEEND_TimeOut, TRUE);
  Manager->PreLoadCheckpoint();
}

TEST_F(ChallengeModeTest, AGhostChallengeWaitsForItsTargetsBeforeTheCountdown) {
  AddEntry(TEXT("Ghost"));
  Manager->mCurrentChallengeType = CHALLENGE_Ghost;
  Manager->StartChallenge();
  ASSERT_TRUE(TimerHUD());
  Tick(1.f);
  EXPECT_EQ(CountdownShown(), FString()) << "no phase, no targets: the root waits";
  // The cast is unchecked and holds because the current type is CHALLENGE_Ghost, for which the
  // manager builds the ghost context.
  auto* Context = static_cast<FGloamChallengeModeGhostContext*>(Manager->mContext);
  // One target is enough to release the waiting root state; the 0.2 s that follow cover the change
  // of state and the countdown's first update.
  Context->mTargets.AddItem(Level->Spawn<AGSOPickUpObject>(FVector(300, 0, 0)));
  Tick(0.2f);
  EXPECT_EQ(CountdownShown(), FString(TEXT("3")));
}

TEST_F(ChallengeModeTest, LootOfOneFrameCountsInOrderAndTheChainEndsWithItsBonusUnlessTheChallengeWasAborted) {
  AddEntry(TEXT("Timer"));
  Timer->mQuickChainScore = 7.f;
  FBusLog Bus({BROADCAST_ChallengeLootCounted});
  // The object's name does two jobs: the broadcast carries it as the item's name, under which the
  // database finds the object, and its prefix marks the item as common loot.
  auto* Goblet = ConstructObject<UGloamInventoryItemSettings>(Game, FName(TEXT("CommonLoots_SilverGoblet")));
  Goblet->mValue = 25;
  ASSERT_TRUE(Game->ItemDatabase);
  Game->ItemDatabase->mItemsByName.Set(Goblet->GetFName(), Goblet);
  Manager->mCurrentChallengeType = CHALLENGE_Timer;
  Manager->StartChallenge();
  // Gets past the 3 s countdown, so that the loot arrives during play.
  Tick(3.1f);
  FGloamChallengeModeContext* Context = Manager->mContext;
  ASSERT_TRUE(Context && Context->mScoreHUD);
  // Two challenge loot items in one frame while waiting; gold and thrown items are no loot.
  Bus.Send(BROADCAST_ItemCountChanged, {ItemValue(TEXT("CommonLoots_SilverGoblet"))});
  Bus.Send(BROADCAST_ItemCountChanged, {ItemValue(TEXT("Core_Gold"))});
  Bus.Send(BROADCAST_ItemCountChanged, {ItemValue(TEXT("CommonLoots_SilverGoblet"))});
  // A message only queues the item; scoring waits for the next update. Gold is refused on arrival,
  // so two of the three messages are pending.
  EXPECT_EQ(Context->mPendingLoot.Num(), 2);
  Level->Tick(0.1f);
  EXPECT_EQ(Context->mPendingLoot.Num(), 0);
  EXPECT_EQ(Context->mCommonLootCollected, 2);
  EXPECT_EQ(Context->mLongestChain, 2);
  ASSERT_EQ(Bus.Heard.size(), 2u);
  // The first value of the message is the running count, 1 and then 2, which shows that the queue
  // is worked off in order of arrival within the frame.
  EXPECT_EQ(Bus.Heard[0].First, 1);
  EXPECT_EQ(Bus.Heard[1].First, 2);
  // The first item met a chain time of 0 (no quick chain); the second the full chain time.
  const FGloamChallengeScoreLine* Quick = Context->mScoreLines.Find(CHALLENGELINE_QuickChain);
  ASSERT_TRUE(Quick);
  // The quick-chain score is multiplied by the chain's length, 7 x 2 = 14, and then by the meter's
  // factor; with the meter between 50 and 100 that makes 28.
  EXPECT_EQ(Quick->Value, Context->Scaled(7.f * 2));
  // The chain closes 5 s later: 2 items earn int(2 x 2 x 2 x 2).
  Tick(5.2f);
  // The chain bonus is not scaled by the meter: with the factor of 2 it would have been 32.
  EXPECT_EQ(Context->mScoreLines.Find(CHALLENGELINE_Chain)->Value, 16);

  // An open chain left because the challenge was aborted earns nothing.
  Bus.Send(BROADCAST_ItemCountChanged, {ItemValue(TEXT("CommonLoots_SilverGoblet"))});
  // One frame moves the item from the queue into an open chain, and the challenge ends well before
  // that chain's 5 s are over.
  Level->Tick(0.1f);
  Manager->EndChallenge(CHALLENGEEND_Aborted, FALSE);
  EXPECT_FALSE(Manager->mContext);
}

TEST_F(ChallengeModeTest, TheScoringRulesOfTheContext) {
  AddEntry(TEXT("Chain"));
  Manager->mCurrentChallengeType = CHALLENGE_Chain;
  Chain->mMultiplierRanges.Empty();
  // The two ranges share 40 to 60, so a meter of 50 lies in both.
  Chain->mMultiplierRanges.AddItem(FGloamChallengeRange{0, 60, 3.f});
  Chain->mMultiplierRanges.AddItem(FGloamChallengeRange{40, 100, 5.f});
  Chain->mExitBonus = 90;
  Chain->mExitLootRate = 2.f;
  Chain->mMeterDecayPerSecond = 5;
  Manager->StartChallenge();
  // The level is not ticked in this test: the state machine stays still, the context lives on, and
  // the scoring methods are called by hand.
  FGloamChallengeModeContext& Context = *Manager->mContext;
  // Overlapping ranges: the first that holds the meter wins.
  Context.SetMeter(50);
  // 10 x 3 from the first range; the second would have given 50.
  EXPECT_EQ(Context.Scaled(10.f), 30);
  EXPECT_EQ(Context.mScoreHUD->MultiplierStep, 0);
  EXPECT_EQ(Context.mScoreHUD->MultiplierText->GetText(), FString(TEXT("x3.0")));
  EXPECT_EQ(Context.mScoreHUD->Markers.Num(), 2);
  // A chain of 1 earns int(factor); of 3, int(27 x factor).
  Chain->mChainEndFactor = 2.5f;
  const INT Before = Context.mTotalScore;
  Context.EndChain(1);
  // 1 x 2.5 is cut to 2, not rounded to 3.
  EXPECT_EQ(Context.mTotalScore - Before, 2);
  Context.EndChain(3);
  // 3 x 3 x 3 x 2.5 = 67.5 is cut to 67. The difference is measured from before both chains, hence
  // the 2.
  EXPECT_EQ(Context.mTotalScore - Before, 2 + 67);
  // The meter's decay does not stop at 0.
  Context.SetMeter(3);
  // The meter decays once per full second collected here, so starting from 0 makes the following
  // update of 1 s exactly one decay step: 3 - 5 = -2.
  Context.mMeterSecond = 0.f;
  Context.PlayUpdate(1.f);
  EXPECT_EQ(Context.mMeter, -2);
  Context.PlayUpdate(1.f);
  EXPECT_EQ(Context.mMeter, -2) << "a meter at or below 0 does not decay";
  EXPECT_EQ(Context.Scaled(10.f), 0) << "a meter in no range scales to 0";
  // The exit at elapsed time 0 earns a third of the exit bonus.
  Context.mExitReached = 1;
  // The updates above may have moved the clock, and the exit bonus depends on the elapsed time, so
  // it is put back to 0.
  Context.mElapsedTime = 0.f;
  const INT BeforeExit = Context.mTotalScore;
  Context.OnChallengeEnd();
  // 90 / 3 = 30, although the meter is still at -2, where Scaled gives 0: the exit bonus does not
  // pass through the multiplier.
  EXPECT_EQ(Context.mScoreLines.Find(CHALLENGELINE_ExitReached)->Value, 30);
  EXPECT_EQ(Context.mTotalScore - BeforeExit, 30);
  // Once scoring stopped nothing counts.
  Context.mScoringStopped = 1;
  Context.AddScore(100, CHALLENGELINE_Loot, 0);
  EXPECT_EQ(Context.mTotalScore - BeforeExit, 30);
}

TEST_F(ChallengeModeTest, TheChallengesOptionalObjectivesGiveTheTotalsAndTheBonuses) {
  FGloamGameFlowEntry& Entry = AddEntry(TEXT("Timer"));
  UGloamObjectiveGoal* Goal = Cast<UGloamChallengeData>(Entry.ContentList)->mGoals(0);
  auto* AllLoot = ConstructObject<UGloamGloamingObjective_ChallengeAllCommonLootCollected>(Goal);
  auto* Unseen = ConstructObject<UGloamGloamingObjective_NoNPCDetections>(Goal);
  // The objectives go into the goal before StartChallenge, since the context takes over the
  // entry's goal when it is made.
  Goal->mGloamingObjectives[0] = Unseen;
  Goal->mGloamingObjectives[1] = AllLoot;
  Timer->mAllLootBonus = 500;
  Timer->mNoDetectionBonus = 70;
  Manager->mCurrentChallengeType = CHALLENGE_Timer;
  Manager->StartChallenge();
  FGloamChallengeModeContext& Context = *Manager->mContext;
  ASSERT_EQ(Context.mGoal, Goal);
  EXPECT_EQ(Context.mCommonLootTotal, 0) << "the timer takes its total from the map's counters, none here";
  Tick(3.2f);
  // Subscribes to nothing; it is here for its Send.
  FBusLog Bus({});
  Bus.Send(BROADCAST_ObjectiveCompleted, {FBroadcastValue::MakeObject(AllLoot)});
  // Arrives with the message, during play, and as the plain 500: the meter's factor is not
  // applied.
  EXPECT_EQ(Context.mTotalScore, 500) << "the timer's all-loot bonus counts in the total...";
  EXPECT_FALSE(Context.mScoreLines.Find(CHALLENGELINE_AllLootCollected)) << "...on no line";
  EXPECT_TRUE(Context.mTimerHUD->LootReminderClip->GetVisible());
  // Forced in the objective manager with no message sent by the test, because this bonus is
  // decided from the objective's state when the challenge ends.
  ForceObjectiveState(Game->mObjectiveManager, Unseen, GLOAMOBJ_Completed);
  Context.OnChallengeEnd();
  EXPECT_EQ(Context.mScoreLines.Find(CHALLENGELINE_NoNPCDetections)->Value, 70);
}

TEST_F(ChallengeModeTest, APickpocketThatTookItemsScoresInAChainAndAKillAfterScoringStoppedOnlyCounts) {
  AddEntry(TEXT("Chain"));
  Chain->mPickpocketScore = 40;
  Chain->mMeterPickpocketGain = 60;
  Chain->mNPCKilledPenalty = 100;
  Manager->mCurrentChallengeType = CHALLENGE_Chain;
  Manager->StartChallenge();
  FGloamChallengeModeContext& Context = *Manager->mContext;
  auto* NPC = Cast<AGloamPawn_NPC>(Level->SpawnPawn(FVector(300, 0, 100), 30.f, 80.f, NAME_None, AGloamPawn_NPC::StaticClass(),
                                                    AController::StaticClass()));
  ASSERT_TRUE(NPC);
  TArray<FGloamSOItemHandle> None, One;
  // The handle is zeroed and names no item; the check asks how many items were taken, not which.
  One.AddZeroed();
  // A pickpocket needs an NPC as the victim and a list with at least one item. The other rows
  // break one condition each: an empty list, a victim that is no NPC, and a null list pointer,
  // which must be tolerated.
  struct FCase {
    UObject* Victim;
    TArray<FGloamSOItemHandle>* Items;
    bool bPickpocket;
  } Cases[] = {{NPC, &One, true}, {NPC, &None, false}, {Game, &One, false}, {NPC, nullptr, false}};
  for (const FCase& Case : Cases) {
    const FBroadcastValue Values[] = {FBroadcastValue::MakeObject(Case.Victim), FBroadcastValue::MakePointer(Case.Items)};
    EXPECT_EQ((bool)FGloamChallengeModeContext::IsPickpocketWithItems(FBroadcastMessage{BROADCAST_LootTaken, 2, Values}), Case.bPickpocket);
  }
  // Meter 50 (x2): 80 points, then the meter gains 60 up to its maximum.
  Context.OnChainPickpocket();
  EXPECT_EQ(Context.mScoreLines.Find(CHALLENGELINE_Pickpockets), nullptr) << "the map has no pickpocket total: no line";
  // 40 x 2: the points are scaled by the meter as it stood before this pickpocket raised it.
  EXPECT_EQ(Context.mTotalScore, 80);
  // 50 + 60 would be 110, so the gain is capped at the end of the highest range. The decay has no
  // such limit at the bottom.
  EXPECT_EQ(Context.mMeter, 100);
  // A dead NPC after scoring stopped: the kill counts, the points do not.
  NPC->Health = 0;
  Context.mScoringStopped = 1;
  // The message refers to this array, so the array has to live until OnMessage has returned.
  const FBroadcastValue Killed[] = {FBroadcastValue::MakeObject(NPC), FBroadcastValue::MakeInteger(AGloamPawn_NPC::NPCOVERRIDE_Dead),
                                    FBroadcastValue::MakeInteger(0)};
  Context.OnMessage(FBroadcastMessage{BROADCAST_NPCOverrideStateChanged, 3, Killed});
  EXPECT_EQ(Context.mKillCount, 1);
  // The penalty of 100 goes the way of other points and is dropped once scoring has stopped, while
  // the kill counter does not look at that flag.
  EXPECT_EQ(Context.mTotalScore, 80);
}

TEST_F(ChallengeModeTest, EmptyMultiplierRangesScaleEverythingToZeroAndAddNoMarkers) {
  AddEntry(TEXT("Chain"));
  // Emptied before the start, so the highest range end is 0, and the starting meter, a share of
  // it, is 0 as well.
  Chain->mMultiplierRanges.Empty();
  Manager->mCurrentChallengeType = CHALLENGE_Chain;
  Manager->StartChallenge();
  FGloamChallengeModeContext& Context = *Manager->mContext;
  EXPECT_EQ(Context.mMultiplierRanges.MaxValue, 0);
  EXPECT_EQ(Context.mMeter, 0);
  EXPECT_EQ(Context.Scaled(1000.f), 0);
  EXPECT_EQ(Context.mScoreHUD->Markers.Num(), 0);
  EXPECT_EQ(Context.mScoreHUD->MultiplierText->GetText(), FString(TEXT("x0.0"))) << "no range holds the meter";
  // Unscaled bonuses still count.
  Context.EndChain(2);
  // 2 x 2 x 2 x 2 = 16: the chain bonus bypasses Scaled, which gives 0 here whatever it is handed.
  EXPECT_EQ(Context.mTotalScore, 16);
}

TEST_F(ChallengeModeTest, ChallengeLootIsNamedAsLootAndNeitherGoldNorAThrownItem) {
  AddEntry(TEXT("Chain"));
  Manager->mCurrentChallengeType = CHALLENGE_Chain;
  Manager->StartChallenge();
  const FGloamChallengeModeContext& Context = *Manager->mContext;
  // The lower-case prefix is deliberate: an item's category is read from its object name without
  // regard to case.
  auto* Common = ConstructObject<UGloamInventoryItemSettings>(Game, FName(TEXT("commonloots_Cup")));
  auto* Special = ConstructObject<UGloamInventoryItemSettings>(Game, FName(TEXT("SpecialLoots_Crown")));
  auto* Other = ConstructObject<UGloamInventoryItemSettings>(Game, FName(TEXT("Consumables_Arrow")));
  // Two things are tested together. The announced name can rule an item out, as with gold and
  // "CommonLoots_Throw", even when the object is common loot; "ChallengeTest_throwable" is not
  // ruled out. Otherwise the object's own name decides, and a missing object is no loot.
  struct FCase {
    const TCHAR* Name;
    UObject* Item;
    bool bLoot;
  } Cases[] = {
      {TEXT("Core_Gold"), Common, false},     {TEXT("CommonLoots_Throw"), Common, false},
      {TEXT("ChallengeTest_throwable"), Common, true}, {TEXT("A"), Common, true},
      {TEXT("B"), Special, true},              {TEXT("C"), Other, false},
      {TEXT("D"), nullptr, false},
  };
  for (const FCase& Case : Cases) EXPECT_EQ((bool)Context.IsChallengeLoot(FName(Case.Name), Case.Item), Case.bLoot) << Case.Name;
  EXPECT_TRUE(FGloamChallengeModeContext::IsSpecialLoot(Special));
  EXPECT_FALSE(FGloamChallengeModeContext::IsSpecialLoot(Common));
}

TEST_F(ChallengeModeTest, TheNextGhostTargetIsTheFirstWithinTheBandAfterARandomStart) {
  std::vector<AGSOPickUpObject*> Spawned;
  TArray<AGSOPickUpObject*> Targets;
  // Measured from a hero at the origin with a band of 300 to 1000, the three are too near, inside
  // and too far, in that order.
  for (const FLOAT X : {100.f, 500.f, 3000.f}) {
    Targets.AddItem(Level->Spawn<AGSOPickUpObject>(FVector(X, 0, 0)));
    ASSERT_TRUE(Targets.Last());
  }
  const FVector Hero(0, 0, 0);
  EXPECT_EQ(FGloamChallengeModeGhostContext::PickNextTarget(TArray<AGSOPickUpObject*>(), Hero, 300.f, 1000.f), INDEX_NONE);
  // Two targets: r is 0, so index 1 is examined first, and the start itself never.
  TArray<AGSOPickUpObject*> Two;
  Two.AddItem(Targets(1));
  Two.AddItem(Targets(0));
  // Index 1 lies at 100, nearer than 300, and is passed over. With nothing else to examine the
  // search falls back on its start, index 0.
  EXPECT_EQ(FGloamChallengeModeGhostContext::PickNextTarget(Two, Hero, 300.f, 1000.f), 0) << "the other one is nearer than the band: r itself";
  Two(1) = Targets(2);
  // Index 1 is now at 3000 and wins as the nearest beyond the band, although index 0 at 500 lies
  // inside it: the start is not examined.
  EXPECT_EQ(FGloamChallengeModeGhostContext::PickNextTarget(Two, Hero, 300.f, 1000.f), 1) << "beyond the band it is the nearest beyond";
  // Three: whatever the draw, the one in the band unless it is the start.
  for (const INT Seed : {1, 2, 3, 4}) {
    appSrand(Seed);
    // Repeats the draw that the function makes first: three targets give a start of 0 or 1, never
    // 2. Seeding again with the same number makes the function draw the same start, so a change to
    // its formula or to the order of its draws has to be followed here.
    const INT Start = appTrunc((FLOAT)appRand() / 32768.f * 2.f);
    appSrand(Seed);
    const INT Picked = FGloamChallengeModeGhostContext::PickNextTarget(Targets, Hero, 300.f, 1000.f);
    // From start 0 the search reaches index 1, the one in the band. From start 1 that target is
    // the start itself and is skipped, which leaves index 2, the nearest beyond the band.
    EXPECT_EQ(Picked, Start == 1 ? 2 : 1) << "seed " << Seed;
  }
}

TEST_F(ChallengeModeTest, TheGhostMarkerTakesItsTargetWithAHundredthOfTheRadiusAbovetheFloorBelowIt) {
  Level->AddFloor(FVector(0, 0, 0), 4000.f, 4000.f);
  Level->Build();
  // The hero stands at the origin, the point from which the targets' distances are measured; both
  // targets, about 1000 units away, fall within the band of 100 to 2000 set below.
  ASSERT_TRUE(Level->SpawnPawn(FVector(0, 0, 100), 30.f, 80.f, NAME_None, AGloamPawn_Hero::StaticClass(),
                               AGloamPlayerController::StaticClass()));
  AddEntry(TEXT("Ghost"));
  Ghost->mMinTargetDistance = 100.f;
  Ghost->mMaxTargetDistance = 2000.f;
  Ghost->mMarkerStartRadius = 400.f;
  Ghost->mMarkerEndRadius = 800.f;
  Manager->mCurrentChallengeType = CHALLENGE_Ghost;
  Manager->StartChallenge();
  auto* Context = static_cast<FGloamChallengeModeGhostContext*>(Manager->mContext);
  ASSERT_TRUE(Context && Context->mMarker);
  // The floor is at height 0 and the search for it reaches 500 units down, so it is found from 300
  // but not from 900.
  AGSOPickUpObject* High = Level->Spawn<AGSOPickUpObject>(FVector(1000, 0, 300));
  AGSOPickUpObject* Floating = Level->Spawn<AGSOPickUpObject>(FVector(1000, 0, 900));
  ASSERT_TRUE(High && Floating);
  Context->mTargets.AddItem(High);
  Context->mTargets.AddItem(Floating);
  ASSERT_TRUE(Context->PlaceNextMarker());
  EXPECT_EQ(Context->mCurrentTarget, Floating) << "two targets: the other index first";
  // A target leaves the list when the marker takes it, which is why the third call below finds
  // none.
  EXPECT_EQ(Context->mTargets.Num(), 1);
  // 400 / 100 = 4: the marker appears at a hundredth of its start radius.
  EXPECT_FLOAT_EQ(Context->mMarker->mMarkerRadius, 4.f);
  EXPECT_FLOAT_EQ(Context->mMarker->Location.Z, 900.f) << "no floor within 500 units below: the target's height";
  ASSERT_TRUE(Context->PlaceNextMarker());
  EXPECT_EQ(Context->mCurrentTarget, High);
  EXPECT_NEAR(Context->mMarker->Location.Z, 150.f, 0.5f) << "150 above the floor found below";
  // The marker may stand off to the side of its target, so its distance is checked against a limit
  // instead of an exact place. Height is left out because it follows the floor.
  const FLOAT Away = FVector(Context->mMarker->Location.X - 1000.f, Context->mMarker->Location.Y, 0.f).Size();
  EXPECT_LE(Away, 400.f + 0.01f) << "within the radius of the target";
  EXPECT_FALSE(Context->PlaceNextMarker()) << "no target left";
}

}  // namespace
