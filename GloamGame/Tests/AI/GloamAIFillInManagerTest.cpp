// The fill-in manager: its wait before a choice, who may be chosen and in what order, what holds it
// back, its switch, and the offers it makes.
#include "WorldLifeTestSupport.h"

#include "Behaviors/GloamAIBehaviorIdle.h"
#include "Behaviors/GloamAIBehaviorMonitorFillinPlayback.h"
#include "GameStateMachineBase.h"
#include "GloamAIBehaviorManager.h"
#include "GloamAIContainerManager.h"
#include "GloamAIController.h"
#include "GloamAIPuppetController.h"
#include "GloamAIFillInManager.h"
#include "GloamAIManager.h"
#include "GloamAISTAGE.h"
#include "GloamBarkManager.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "GloamPlayerController.h"
#include "GloamWaypointDialog.h"
#include "UnClassBuilder.h"
#include "UnObjPackage.h"
#include "UnRandom.h"

#include <cmath>

// A behaviour that never takes a fill-in, as a guard's route does not.
class UFillInTestBusyBehavior : public UGloamAIBehavior {
  // Nothing is overridden, so refusing a fill-in is what the base behaviour does by itself; the
  // idle behaviour is the one that accepts.
  DECLARE_CLASS(UFillInTestBusyBehavior, UGloamAIBehavior, 0, GloamAIFillInManagerTest)
};
IMPLEMENT_CLASS(UFillInTestBusyBehavior) {}

namespace {

// Seconds per simulated frame. Times are reached by adding this up, so most time checks allow a
// few frames of slack.
constexpr FLOAT FillInFrame = 0.1f;

// Sets up a running game with a hero facing +X and a one-entry fill-in list, then drives the
// fill-in manager by hand. Tests either call RunSelectionPass for an immediate choice or enable
// the manager and step frames through its states Start, Wait and Monitor. The NPCs come from
// SpawnNPC, which also enters them in the AI manager's list that Tick walks.
class GloamAIFillInManagerTest : public FWorldLifeTest {
protected:
  void SetUp() override {
    FWorldLifeTest::SetUp();
    // The busy behaviour's class is registered before any test constructs one through SpawnNPC.
    UObject::StaticRegisterNativePackage(TEXT("GloamAIFillInManagerTest"),
                                         [](FNativePackageContents& P) { P.Class<UFillInTestBusyBehavior>(); });
    Game = StartGame();
    ASSERT_NE(Game, nullptr);
    // A global that outlives the fixture, which is why TearDown clears it.
    GCurrentGameInfo = Game;
    AI = Game->AIManager;
    ASSERT_TRUE(AI && AI->Stage && AI->Settings);
    FillIns = AI->Stage->mFillInManager;
    ASSERT_NE(FillIns, nullptr);
    // Index 0 is the set in use while HERO_AlternateRanges is clear. Fixed values here make the
    // bounds in the tests independent of the default settings.
    AI->Settings->FillInWaitIntervalBase[0] = 10.f;
    AI->Settings->FillInRange[0] = 2000.f;
    AI->Settings->FillInRecencySpan[0] = 1.f;
    // Facing +X.
    Hero = Cast<AGloamPawn_Hero>(Level->SpawnPawn(FVector(0, 0, 100), 34.f, 86.f, NAME_None, AGloamPawn_Hero::StaticClass(),
                                                  AGloamPlayerController::StaticClass()));
    ASSERT_NE(Hero, nullptr);
    List = ConstructObject<UGloamAIAnimTreeFillInList>(UObject::GetTransientPackage());
    // The list and its entry both carry bit 0, which is also SpawnNPC's default capability, so a
    // default NPC has exactly this one option.
    List->Caps = 1;
    FGloamAIAnimTreeFillInEntry Entry;
    Entry.Name = FName(TEXT("Fidget"));
    Entry.Caps = 1;
    List->mEntries.AddItem(Entry);
  }
  void TearDown() override {
    GCurrentGameInfo = nullptr;
    FWorldLifeTest::TearDown();
  }

  // A calm NPC idling at _At with the capabilities and (when _bList) the test's list; the behaviour
  // it runs is idle unless _Busy.
  AGloamPawn_NPC* SpawnNPC(const FVector& _At, INT _Caps = 1, FLOAT _Weight = 1.f, UBOOL _bList = TRUE, UBOOL _bBusy = FALSE) {
    auto* NPC = Cast<AGloamPawn_NPC>(
        Level->SpawnPawn(_At, 34.f, 86.f, NAME_None, AGloamPawn_NPC::StaticClass(), AGloamAIPuppetController::StaticClass()));
    // Callers get null when the pawn or its AI controller is missing, so each test checks the
    // result before using it.
    if (!NPC) return nullptr;
    auto* Controller = Cast<AGloamAIController>(NPC->Controller);
    if (!Controller) return nullptr;
    auto* Behaviors = ConstructObject<UGloamAIBehaviorManager>(NPC);
    // The manager is tied to the controller before the behaviour starts, and the behaviour gets
    // its own Init before StartBehavior.
    Behaviors->Init(Controller);
    Controller->mBehaviorManager = Behaviors;
    NPC->Health = 100;
    // Ready as the engine's initialisation pass leaves a set-up NPC.
    NPC->bInitialized = TRUE;
    NPC->mContainerManager = ConstructObject<UGloamAIContainerManager>(NPC);
    NPC->mContainerManager->mCurrentContainer = 1;
    UGloamAIBehavior* Behavior = _bBusy ? static_cast<UGloamAIBehavior*>(ConstructObject<UFillInTestBusyBehavior>(NPC))
                                        : ConstructObject<UGloamAIBehaviorIdle>(NPC);
    Behavior->Init(Controller);
    Behaviors->StartBehavior(Behavior);
    // An update of zero length lets the started behaviour settle without moving any clock.
    Behaviors->Update(0.f);
    // After the behaviour's start, which sets the route's fill-ins afresh.
    FWaypointFillInCaps Caps;
    Caps.mCaps = _Caps;
    Caps.mWeight = _Weight;
    // Emptied before adding, so the NPC ends up with exactly one capability record, whatever the
    // behaviour's start put there.
    NPC->mWaypointFillInCaps.Reset();
    NPC->mWaypointFillInCaps.AddItem(Caps);
    NPC->mFillIns.Reset();
    if (_bList) NPC->mFillIns.AddItem(List);
    // Tick walks this list to update behaviours, so an NPC left out of it would not run its
    // monitor.
    AI->mNPCs.AddUniqueItem(NPC);
    return NPC;
  }
  // The machine's state as it lists itself ("Wait 1.00 / 11.20 s").
  FString StateLine() const {
    TArray<FString> Lines;
    FillIns->mMachine->BroadcastToStates(Lines);
    // With no lines the result is an empty string, so a StartsWith check fails instead of reading
    // past an empty array.
    return Lines.Num() > 0 ? Lines.Last() : FString();
  }
  // One frame: the NPCs' behaviours, then the manager.
  void Tick() {
    // Destroyed pawns can still be in the list, as some tests destroy an NPC and go on ticking, so
    // they are skipped before their controller is read.
    for (APawn* Pawn : AI->mNPCs) {
      auto* Controller = Pawn && !Pawn->IsPendingKillActor() ? Cast<AGloamAIController>(Pawn->Controller) : nullptr;
      if (Controller && Controller->mBehaviorManager) Controller->mBehaviorManager->Update(FillInFrame);
    }
    // The manager goes last and so sees what a behaviour did in this same frame, such as ending a
    // fill-in.
    FillIns->Tick(FillInFrame);
  }
  // The manager's time at which the NPC was next started on a fill-in; -1 when not within _Seconds.
  FLOAT NextFillInTime(AGloamPawn_NPC* _NPC, FLOAT _Seconds) {
    // Time just limits the search and restarts at zero on each call. The result is mEnabledTime,
    // which runs on between calls. The check follows the tick, so an NPC who is already current is
    // reported after one frame.
    for (FLOAT Time = 0.f; Time < _Seconds; Time += FillInFrame) {
      Tick();
      if (FillIns->GetCurrentNPC() == _NPC) return FillIns->mEnabledTime;
    }
    return -1.f;
  }
  UGloamAIBehavior* LeafOf(AGloamPawn_NPC* _NPC) const {
    auto* Controller = Cast<AGloamAIController>(_NPC->Controller);
    // Null when there is no AI controller or no behaviour manager, so callers test the pointer
    // before asking for its class.
    return Controller && Controller->mBehaviorManager ? Controller->mBehaviorManager->mLeafBehavior : nullptr;
  }

  AGloamGameInfo* Game = nullptr;
  UGloamAIManager* AI = nullptr;
  UGloamAIFillInManager* FillIns = nullptr;
  AGloamPawn_Hero* Hero = nullptr;
  UGloamAIAnimTreeFillInList* List = nullptr;
};

// The wait is the base plus up to about a third: 10 gives 10 to 13.3 seconds, and a base of 20
// gives 20 to 26.6. Several seeds are tried so the bounds don't rest on one lucky draw.
TEST_F(GloamAIFillInManagerTest, TheFirstChoiceComesTenToThirteenPointThreeSecondsAfterEnabling) {
  AGloamPawn_NPC* NPC = SpawnNPC(FVector(300, 0, 100));
  ASSERT_NE(NPC, nullptr);
  // Not enabled yet, so this tick must move neither the machine nor the clock.
  FillIns->Tick(FillInFrame);
  EXPECT_TRUE(StateLine().StartsWith(TEXT("Start"))) << "disabled, nothing runs: " << *StateLine();
  EXPECT_EQ(FillIns->mEnabledTime, 0.f);

  for (INT Seed : {1, 7, 42, 1234, 31337}) {
    appSrand(Seed);
    FillIns->SetEnabled(TRUE);
    FillIns->Reset();
    // Set to zero by hand so that the time of the choice can be compared directly with the drawn
    // interval.
    FillIns->mEnabledTime = 0.f;
    FLOAT Interval = 0.f;
    // The interval is drawn when the machine reaches its wait, not at the reset, so a few frames
    // are allowed. The loop stops at the first non-zero value, which works because the field is
    // zero beforehand.
    for (INT Frame = 0; Frame < 3 && Interval == 0.f; ++Frame) {
      Tick();
      Interval = FillIns->mWaitInterval;
    }
    const FLOAT Time = NextFillInTime(NPC, 20.f);
    EXPECT_GE(Interval, 10.f) << Seed;
    EXPECT_LE(Interval, 13.3f) << Seed;
    EXPECT_GE(Time, 10.f) << Seed;
    // The choice falls on the first whole frame after the interval has run out, with another frame
    // allowed for the state change.
    EXPECT_NEAR(Time, Interval, 2 * FillInFrame) << Seed;
    // His fill-in runs its course: the monitor starts, the mark goes, the monitor ends.
    for (INT Frame = 0; Frame < 5; ++Frame) Tick();
    EXPECT_FALSE(NPC->IsPlayingFillIn()) << Seed;
    EXPECT_TRUE(LeafOf(NPC) && LeafOf(NPC)->IsA(UGloamAIBehaviorIdle::StaticClass())) << Seed;
    EXPECT_TRUE(StateLine().StartsWith(TEXT("Wait "))) << Seed << " " << *StateLine();
    // Cleared for the next seed; otherwise the loop above would take this round's interval for the
    // new one.
    FillIns->mWaitInterval = 0.f;
  }

  // The AI's alternate set draws from its own base.
  AI->Settings->FillInWaitIntervalBase[1] = 20.f;
  // The flag switches the draw from index 0 to index 1 of the settings.
  AI->mHeroMoveFlags |= UGloamAIManager::HERO_AlternateRanges;
  for (INT Draw = 0; Draw < 20; ++Draw) {
    const FLOAT Interval = FillIns->DrawWaitInterval();
    EXPECT_GE(Interval, 20.f);
    EXPECT_LE(Interval, 26.6f);
  }
}

// The one behind is nearer and has weight 50 against 1, so he wins on score. Facing is a separate
// test made before scoring, and that alone keeps him out.
TEST_F(GloamAIFillInManagerTest, NobodyBehindTheHeroIsChosenHoweverHighHisScore) {
  AGloamPawn_NPC* Behind = SpawnNPC(FVector(-200, 0, 100), 1, 50.f);
  AGloamPawn_NPC* Ahead = SpawnNPC(FVector(600, 300, 100), 1, 1.f);
  ASSERT_TRUE(Behind && Ahead);
  const FVector Facing = Hero->Rotation.Vector();
  EXPECT_GT(FillIns->ScoreCandidate(Behind, Hero->Location, 0.f, 0.f), FillIns->ScoreCandidate(Ahead, Hero->Location, 0.f, 0.f));
  EXPECT_FALSE(UGloamAIFillInManager::IsCandidate(Behind, Hero->Location, Facing));
  EXPECT_TRUE(UGloamAIFillInManager::IsCandidate(Ahead, Hero->Location, Facing));

  // Runs one choice at once, without the wait or the enabled switch.
  FillIns->RunSelectionPass();
  EXPECT_EQ(FillIns->GetCurrentNPC(), Ahead);
  // A single candidate shows that the one behind was left out before the sorting, not merely
  // ranked lower.
  ASSERT_EQ(FillIns->mCandidates.Num(), 1);

  // Alone, he is never offered one.
  Ahead->Destroy();
  FillIns->SetEnabled(TRUE);
  FillIns->Reset();
  // Forty seconds is three times the longest wait of 13.3, so he is missed by more than one
  // choice. The helper returns -1 when its time runs out.
  EXPECT_EQ(NextFillInTime(Behind, 40.f), -1.f);
  EXPECT_FALSE(Behind->IsPlayingFillIn());
}

// The two stand at Y 100 and -100, mirror images about the line the hero faces, so distance and
// angle are equal and cancel out of the comparison.
TEST_F(GloamAIFillInManagerTest, TheBetterWeightOrRecentPlayScoresHigherAndGoesFirst) {
  // Same place, same visibility: the weight and the play time decide.
  AGloamPawn_NPC* Plain = SpawnNPC(FVector(500, 100, 100), 1, 1.f);
  AGloamPawn_NPC* Weighty = SpawnNPC(FVector(500, -100, 100), 1, 2.f);
  ASSERT_TRUE(Plain && Weighty);
  EXPECT_GT(FillIns->ScoreCandidate(Weighty, Hero->Location, 0.f, 0.f), FillIns->ScoreCandidate(Plain, Hero->Location, 0.f, 0.f));
  Plain->mFillInPlayTime = 30.f;
  // The same NPC is scored twice from the same place, with 30 seconds of play time and with none,
  // so the play time is all that differs. More of it raises the score.
  const FLOAT Played = FillIns->ScoreCandidate(Plain, Hero->Location, 0.f, 0.f);
  Plain->mFillInPlayTime = 0.f;
  EXPECT_GT(Played, FillIns->ScoreCandidate(Plain, Hero->Location, 0.f, 0.f));

  // The draw adds at most 0.0625: a full unit of weight outweighs it.
  FillIns->RunSelectionPass();
  EXPECT_EQ(FillIns->GetCurrentNPC(), Weighty);
  ASSERT_EQ(FillIns->mCandidates.Num(), 2);
  EXPECT_EQ(FillIns->mCandidates(0).NPC, Weighty) << "best first";
  // Weak order on purpose: the random part of the score may vary, but the list must still descend.
  EXPECT_GE(FillIns->mCandidates(0).Score, FillIns->mCandidates(1).Score);
}

// Weight 5 puts the guard first, but his behaviour declines and the pass goes on to the next in
// order. The behaviour is asked after the sorting, so a refuser still counts among the candidates.
TEST_F(GloamAIFillInManagerTest, AnNPCWhoseBehaviourRefusesIsPassedOver) {
  AGloamPawn_NPC* Guard = SpawnNPC(FVector(400, 0, 100), 1, 5.f, TRUE, TRUE);
  AGloamPawn_NPC* Civilian = SpawnNPC(FVector(800, 200, 100), 1, 1.f);
  ASSERT_TRUE(Guard && Civilian);
  FillIns->RunSelectionPass();
  ASSERT_EQ(FillIns->mCandidates.Num(), 2);
  EXPECT_EQ(FillIns->mCandidates(0).NPC, Guard) << "he scores best";
  EXPECT_EQ(FillIns->GetCurrentNPC(), Civilian);
  EXPECT_FALSE(Guard->IsPlayingFillIn());
  EXPECT_TRUE(Civilian->IsPlayingFillIn());

  // The one who took it runs the monitor under his idle behaviour.
  EXPECT_TRUE(LeafOf(Civilian) && LeafOf(Civilian)->IsA(UGloamAIBehaviorMonitorFillinPlayback::StaticClass()));
  EXPECT_TRUE(LeafOf(Guard) && LeafOf(Guard)->IsA(UFillInTestBusyBehavior::StaticClass()));
}

// The distance is measured to the dialogue's place, not to the speaker, who stands near the hero
// throughout. It blocks at 19500 and no longer at 20000. The NPC must be in the dialogue and the
// dialogue must be running; either alone is not enough.
TEST_F(GloamAIFillInManagerTest, AWaypointDialogueNearTheHeroBlocks) {
  EXPECT_FALSE(FillIns->IsBlocked());
  AGloamPawn_NPC* Talker = SpawnNPC(FVector(-300, 300, 100));
  ASSERT_NE(Talker, nullptr);
  struct FCase {
    FLOAT Distance;
    UBOOL bBlocked;
  };
  for (const FCase& Case : {FCase{15000.f, TRUE}, FCase{19500.f, TRUE}, FCase{20000.f, FALSE}}) {
    // Each round spawns its own dialogue and points the speaker to it; the earlier ones stay in
    // the level with nobody in them and so don't count.
    auto* Dialog = Level->Spawn<AWaypointDialog>(Hero->Location + FVector(Case.Distance, 0, 0));
    ASSERT_NE(Dialog, nullptr);
    Talker->mWaypointDialog = Dialog;
    Talker->mDialogStatusFlags |= AGloamPawn_NPC::NPCDIALOGSTATUS_InDialog;
    EXPECT_FALSE(FillIns->IsBlocked()) << "joined, waiting for the others: " << Case.Distance;
    Dialog->DialogFlags |= AWaypointDialog::DIALOGFLAG_Running;
    EXPECT_EQ(FillIns->IsBlocked(), Case.bBlocked) << Case.Distance;
    // Out of the dialogue, it blocks nothing.
    Talker->mDialogStatusFlags &= ~AGloamPawn_NPC::NPCDIALOGSTATUS_InDialog;
    EXPECT_FALSE(FillIns->IsBlocked()) << Case.Distance;
  }
  Hero->Destroy();
  // Without a hero there is nothing to measure from, and the answer is blocked, not free.
  EXPECT_TRUE(FillIns->IsBlocked()) << "no hero";
}

// Input 0 switches the manager on and input 1 switches it off. Switching off stops both the state
// and the clock, and switching on again goes on from there without a new draw.
TEST_F(GloamAIFillInManagerTest, TheSecondInputFreezesTheMachineWhereItIsAndTheFirstResumesIt) {
  auto* Action = ConstructObject<UGloamSeqAct_EnableFillins>(Level->GetPackage());
  ASSERT_EQ(Action->InputLinks.Num(), 2);
  auto Fire = [&](INT _Input) {
    // All impulses are cleared first, so the action sees exactly one input per call.
    for (FSeqOpInputLink& Link : Action->InputLinks) Link.bHasImpulse = 0;
    Action->InputLinks(_Input).bHasImpulse = 1;
    Action->Activated();
  };
  Fire(0);
  EXPECT_TRUE(FillIns->IsEnabled());
  // Fifty frames make 5 seconds, less than the shortest wait of 10, so the machine is sure to be
  // still waiting.
  for (INT Frame = 0; Frame < 50; ++Frame) FillIns->Tick(FillInFrame);
  const FString Waiting = StateLine();
  EXPECT_TRUE(Waiting.StartsWith(TEXT("Wait "))) << *Waiting;

  Fire(1);
  EXPECT_FALSE(FillIns->IsEnabled());
  const FLOAT EnabledTime = FillIns->mEnabledTime;
  // Fifty seconds, well past the longest wait: a machine that still ran would have changed its
  // line by now.
  for (INT Frame = 0; Frame < 500; ++Frame) FillIns->Tick(FillInFrame);
  EXPECT_EQ(StateLine(), Waiting) << "frozen";
  EXPECT_EQ(FillIns->mEnabledTime, EnabledTime);

  Fire(0);
  FillIns->Tick(FillInFrame);
  EXPECT_TRUE(StateLine().StartsWith(TEXT("Wait "))) << *StateLine();
  EXPECT_NE(StateLine(), Waiting) << "resumed where it stood";
  // One frame has been added and the long pause has not, so the disabled time does not count.
  EXPECT_FLOAT_EQ(FillIns->mEnabledTime, EnabledTime + FillInFrame);

  // Reset keeps the switch and starts over.
  FillIns->Reset();
  EXPECT_TRUE(FillIns->IsEnabled());
  EXPECT_TRUE(StateLine().StartsWith(TEXT("Start"))) << *StateLine();
}

// Bit 2 gives a null option, with index -1, ahead of any list; a list is offered when it shares a
// bit with the NPC. Capabilities 5 hold bits 0 and 2, so a list with 1 gives two options, null
// first. With 16 the list does share a bit, but bits past 3 don't make a candidate.
TEST_F(GloamAIFillInManagerTest, TheOptionsFollowTheCapabilities) {
  struct FCase {
    const TCHAR* Name;
    INT Caps;
    INT ListCaps;
    UBOOL bList;
    UBOOL bCandidate;
    INT Options;
    UBOOL bNullFirst;
  };
  const FCase Cases[] = {
      {TEXT("bit 2 alone, no lists: the null option alone"), 4, 1, FALSE, TRUE, 1, TRUE},
      {TEXT("bit 2 and a list it does not share"), 4, 1, TRUE, TRUE, 1, TRUE},
      {TEXT("bit 2 and a shared list: null first"), 5, 1, TRUE, TRUE, 2, TRUE},
      {TEXT("bit 0 and its list"), 1, 1, TRUE, TRUE, 1, FALSE},
      {TEXT("bit 0 without a list"), 1, 1, FALSE, FALSE, 0, FALSE},
      {TEXT("no capability"), 0, 1, TRUE, FALSE, 0, FALSE},
      {TEXT("a capability past bit 3 only"), 16, 16, TRUE, FALSE, 0, FALSE},
  };
  FLOAT Y = -400.f;
  for (const FCase& Case : Cases) {
    // One list serves all the NPCs, so this also changes those spawned earlier; each is checked
    // within its own round, before the next change.
    List->Caps = Case.ListCaps;
    // Y moves from -300 to 300 over the seven cases, which keeps the NPCs apart and all in front
    // of the hero.
    AGloamPawn_NPC* NPC = SpawnNPC(FVector(500, Y += 100.f, 100), Case.Caps, 1.f, Case.bList);
    ASSERT_NE(NPC, nullptr) << Case.Name;
    EXPECT_EQ(UGloamAIFillInManager::IsCandidate(NPC, Hero->Location, Hero->Rotation.Vector()), Case.bCandidate) << Case.Name;
    TArray<FGloamAIFillInOption> Options;
    TArray<UObject*> Scratch;
    UGloamAIFillInManager::BuildOptions(NPC, Options, Scratch);
    // BuildOptions has run for this NPC too, but its result is not checked: the option count in
    // such a row is not read.
    if (!Case.bCandidate) continue;
    ASSERT_EQ(Options.Num(), Case.Options) << Case.Name;
    EXPECT_EQ(Options(0).List == nullptr, Case.bNullFirst) << Case.Name;
    if (Case.bNullFirst) { EXPECT_EQ(Options(0).Index, -1) << Case.Name; }
    // Index 0 is the list's one entry.
    if (Options.Last().List) { EXPECT_EQ(Options.Last().Index, 0) << Case.Name; }
  }
}

// Both settings are divisors of a kind that can be zero: nearness over a range of 0, or recency
// over a span of 0, could give infinity or NaN. NaN compares false with everything, which would
// upset the sorting, so such a share must count as zero.
TEST_F(GloamAIFillInManagerTest, AnEmptyRangeOrSpanCountsForNothingInsteadOfSpoilingTheScore) {
  AGloamPawn_NPC* NPC = SpawnNPC(FVector(500, 0, 100), 1, 1.f);
  ASSERT_NE(NPC, nullptr);
  AI->Settings->FillInRange[0] = 0.f;
  AI->Settings->FillInRecencySpan[0] = 0.f;
  const FLOAT Score = FillIns->ScoreCandidate(NPC, Hero->Location, 5.f, 0.f);
  ASSERT_FALSE(std::isnan(Score));
  // Only the weight's share is left: nothing on screen, no nearness nor recency.
  EXPECT_FLOAT_EQ(Score, 0.1875f);
  // It is still chosen and sorted.
  FillIns->RunSelectionPass();
  EXPECT_EQ(FillIns->GetCurrentNPC(), NPC);
}

// While the NPC's voice has a playing or waiting request, the monitor keeps the fill-in going. A
// completed request ends it, and so does the NPC's destruction.
TEST_F(GloamAIFillInManagerTest, TheMonitorStateHoldsWhileTheVoiceSpeaksAndForgetsAGoneNPC) {
  AGloamPawn_NPC* NPC = SpawnNPC(FVector(500, 0, 100));
  ASSERT_NE(NPC, nullptr);
  auto* Voice = ConstructObject<UGloamBarkVoice>(NPC);
  auto* Bark = ConstructObject<UGloamHeroBarkRequest>(NPC);
  // The playing state is set before the manager chooses him; a silent voice would let the monitor
  // end within a few frames.
  Bark->mState = UGloamBarkRequestBase::BARKSTATE_Playing;
  Voice->CurrentRequest = Bark;
  Voice->PlayingId = 1;
  NPC->mBarkVoice = Voice;
  FillIns->SetEnabled(TRUE);
  // A result of at least 10 also rules out the -1 of a missed choice.
  ASSERT_GE(NextFillInTime(NPC, 20.f), 10.f);
  for (INT Frame = 0; Frame < 30; ++Frame) Tick();
  EXPECT_TRUE(StateLine().StartsWith(TEXT("Monitor"))) << *StateLine();
  EXPECT_TRUE(NPC->IsPlayingFillIn());
  // The frame that chose him and the 30 after it make 31, or 3.1 seconds, with three frames of
  // slack for the hand-over.
  EXPECT_NEAR(NPC->mFillInPlayTime, 31 * FillInFrame, 3 * FillInFrame) << "the play time runs while he plays";

  // A request still queued holds it too; silent, the mark goes and the wait starts again.
  Bark->mState = UGloamBarkRequestBase::BARKSTATE_Waiting;
  Tick();
  EXPECT_TRUE(StateLine().StartsWith(TEXT("Monitor"))) << *StateLine();
  Bark->mState = UGloamBarkRequestBase::BARKSTATE_Completed;
  // A single frame both takes off the mark and moves the machine back to waiting.
  Tick();
  EXPECT_FALSE(NPC->IsPlayingFillIn());
  EXPECT_TRUE(StateLine().StartsWith(TEXT("Wait "))) << *StateLine();
  EXPECT_EQ(FillIns->GetCurrentNPC(), nullptr);

  // Gone while he plays: back to waiting, his mark left alone.
  for (INT Frame = 0; Frame < 3; ++Frame) Tick();
  // Speaking again before the next choice, so that the monitor is still holding when he is
  // destroyed below.
  Bark->mState = UGloamBarkRequestBase::BARKSTATE_Playing;
  ASSERT_GE(NextFillInTime(NPC, 20.f), 0.f);
  Tick();
  ASSERT_TRUE(StateLine().StartsWith(TEXT("Monitor"))) << *StateLine();
  NPC->Destroy();
  // The manager must notice by itself that its current NPC has gone: no behaviour update reports
  // it, as Tick skips destroyed pawns.
  Tick();
  EXPECT_TRUE(StateLine().StartsWith(TEXT("Wait "))) << *StateLine();
}

// UpdateFillInCounters is called directly with a frame length and a world time, so the test has
// full control over whether the NPC counts as recently rendered.
TEST_F(GloamAIFillInManagerTest, TheCountersFollowTheRendersAndThePlayTimeHalvesEachMinute) {
  AGloamPawn_NPC* NPC = SpawnNPC(FVector(500, 0, 100));
  ASSERT_NE(NPC, nullptr);
  NPC->LastRenderTime = 100.f;
  // The time is 0.05 seconds past the last render, within the grace of a twelfth. 150 steps would
  // add up to 15 seconds, and the cap stops them at 10.
  for (INT Step = 0; Step < 150; ++Step) NPC->UpdateFillInCounters(FillInFrame, 100.05f);
  EXPECT_FLOAT_EQ(NPC->mFillInOnScreenTime, 10.f) << "capped";
  EXPECT_FLOAT_EQ(NPC->mFillInOnScreenMovingTime, 0.f) << "standing";
  NPC->Physics = PHYS_Walking;
  NPC->Velocity = FVector(60, 0, 0);
  NPC->UpdateFillInCounters(FillInFrame, 100.05f);
  // The 15 seconds of standing left this at zero, so one moving frame gives exactly one frame
  // length.
  EXPECT_NEAR(NPC->mFillInOnScreenMovingTime, FillInFrame, 1e-5f);
  // Unseen for a twelfth of a second: both drop.
  NPC->UpdateFillInCounters(FillInFrame, 100.f + UGloamAIFillInManager::OnScreenGrace);
  // The time lies at the grace itself, so the limit already counts as unseen.
  EXPECT_EQ(NPC->mFillInOnScreenTime, 0.f);
  EXPECT_EQ(NPC->mFillInOnScreenMovingTime, 0.f);

  NPC->mFillInPlayTime = 0.f;
  // The clock starts from zero here, so the minute is counted from the next step.
  NPC->mFillInHalvingClock = 0.f;
  NPC->SetPlayingFillIn(TRUE);
  // 200 steps of 0.1 give 20 seconds of play time and put the halving clock at 20.
  for (INT Step = 0; Step < 200; ++Step) NPC->UpdateFillInCounters(FillInFrame, 0.f);
  NPC->SetPlayingFillIn(FALSE);
  EXPECT_NEAR(NPC->mFillInPlayTime, 20.f, 1e-3f);
  // The clock runs on while he is not playing: 41 more seconds bring it to 61, past the minute
  // once, so 20 becomes 10.
  for (INT Step = 0; Step < 410; ++Step) NPC->UpdateFillInCounters(FillInFrame, 0.f);
  EXPECT_NEAR(NPC->mFillInPlayTime, 10.f, 1e-3f) << "halved at 60 s";
}

}  // namespace
