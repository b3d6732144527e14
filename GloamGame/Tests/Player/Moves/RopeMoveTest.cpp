// The rope move in the hero's "3C" machine: entering a rope, the prompts, the hurt hero, the ways
// off, the swing's limits and the rope saved in a checkpoint and taken again after the load.
#include "3C/Gloam3CComponentManager.h"
#include "3C/Gloam3CController.h"
#include "3C/Gloam3CDefaultState.h"
#include "3C/Gloam3CRootState.h"
#include "Checkpoint/GloamRecordArchives.h"
#include "GloamGameInfo.h"
#include "GloamHeroSettings.h"
#include "GloamHeroStates.h"
#include "GloamKynapseRoom.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "HitReactions/GloamHitReactionSettings.h"
#include "Moves/Gloam3CFall.h"
#include "Moves/Gloam3CRopeStates.h"
#include "Pawn/GloamHero3CEvents.h"
#include "SmartObjects/GloamSmartObject.h"
#include "TestLevelBuilder.h"
#include "UI/GloamUIComponentManager.h"
#include "HUD/GloamUIContextualActionsComponent.h"

#include "UnCString.h"
#include "UnPlayerInput.h"
#include "UnWorld.h"

#include <gtest/gtest.h>

namespace {

// The targeting's answers, set by the test.
class FTestRopeMove : public FGloam3CRopeMove {
public:
  using FGloam3CRopeMove::FGloam3CRopeMove;
  // An empty list is how a test says that nothing was found, since the answer is TRUE either way.
  // The origin lies 60 above the hero's location, and the expected drop height of an exit builds
  // on that.
  UBOOL FindTargets(UBOOL _bExit, TArray<FGloamTraversalCandidate>& _OutTargets, FVector& _OutOrigin) override {
    _OutTargets = _bExit ? Exits : Ropes;
    _OutOrigin = Pawn ? Pawn->Location + FVector(0.f, 0.f, 60.f) : FVector();
    return TRUE;
  }
  TArray<FGloamTraversalCandidate> Ropes;
  TArray<FGloamTraversalCandidate> Exits;
};

FGloamTraversalCandidate MakeCandidate(UObject* _Owner, const FVector& _Bottom, const FVector& _Top, const FVector& _Point) {
  FGloamTraversalCandidate Candidate;
  // Listed bottom first: the move orders the ends itself.
  Candidate.Target.Edge = FGloamTraversalEdge::Make(_Bottom, _Top, FVector(1.f, 0.f, 0.f), 0x200);
  Candidate.Target.Edge.Kind = TEK_Segment;
  Candidate.Target.Edge.Owner = _Owner;
  Candidate.Target.Edge.Element = _Owner;
  // Replaces whatever normal Make left, so that the edge faces back along -X, toward a hero who
  // stands at smaller X.
  Candidate.Target.Edge.Normal = FVector(-1.f, 0.f, 0.f);
  // The point is given apart from the two ends: it is where the hero takes hold, and it may lie
  // anywhere along the edge.
  Candidate.Target.Point = _Point;
  Candidate.Score = 1.f;
  return Candidate;
}

}  // namespace

// Runs the real hero, controller and state machine, with the rope move replaced by one whose
// targets the test lists. A test presses an input, ticks the component and reads the machine's
// state. Prompts are read back from a UI component registered with a game that is made current for
// the length of the test.
class RopeMoveTest : public testing::Test {
protected:
  void SetUp() override {
    Level.AddFloor(FVector(0, 0, 0), 2000.f, 2000.f);
    Level.Build();
    // With a half height of 80, a centre at 80.5 puts the feet at 0.5, close enough to the floor
    // for the entry from the ground.
    Hero = Cast<AGloamPawn_Hero>(Level.SpawnPawn(FVector(0, 0, 80.5f), 30.f, 80.f, NAME_None,
                                                 AGloamPawn_Hero::StaticClass(), AGloamPlayerController::StaticClass()));
    ASSERT_TRUE(Hero);
    Hero->mHeroSettings = ConstructObject<UGloamHeroSettings>(Level.GetPackage());
    Settings = ConstructObject<UGloamRopeSettings>(Level.GetPackage());
    Hero->mHeroSettings->mRopeSettings = Settings;
    Manager = Hero->m3CComponentManager;
    ASSERT_TRUE(Manager && Manager->StateMachine && Manager->Controller);
    PC = Cast<AGloamPlayerController>(Hero->Controller);
    ASSERT_TRUE(PC);
    if (!PC->PlayerInput) PC->PlayerInput = ConstructObject<UPlayerInput>(PC);
    // The targeting's answer is the test's.
    delete Controller().MoveRequests(MOVEREQ_Rope);
    Rope = new FTestRopeMove(Hero, &Controller());
    Controller().MoveRequests(MOVEREQ_Rope) = Rope;
    RopeActor = Level.Spawn<AGloamSmartObject>(FVector(100.f, 0.f, 400.f), FRotator(), FName(TEXT("TestRope")));
    ASSERT_TRUE(RopeActor);
    // The rope hangs 100 ahead of the hero from 400 down to 60, with the grab point at 150.
    Rope->Ropes.AddItem(MakeCandidate(RopeActor, FVector(100.f, 0.f, 60.f), FVector(100.f, 0.f, 400.f), FVector(100.f, 0.f, 150.f)));
    // The prompts go through the running game's UI.
    Game = Level.Spawn<AGloamGameInfo>(FVector());
    ASSERT_TRUE(Game);
    Game->UIComponentManager = ConstructObject<UGloamUIComponentManager>(Game);
    Prompts = Cast<UGloamUIContextualActionsComponent>(
        Game->UIComponentManager->RegisterComponent(UGloamUIContextualActionsComponent::StaticClass(), GLOAMUI_ContextualActions));
    // The current game is a global. The old value is kept for TearDown, or later tests would find
    // a game that belongs to this test's level.
    PreviousGame = GCurrentGameInfo;
    GCurrentGameInfo = Game;
    Hero->SetPhysics(PHYS_Walking);
    // One tick brings the machine into the default state, from which the tests begin.
    Tick();
  }
  void TearDown() override { GCurrentGameInfo = PreviousGame; }

  FGloam3CController& Controller() const { return *Manager->Controller; }
  void Tick(INT _Frames = 1) {
    // Only the 3C component is ticked, at 30 frames a second. The rest of the world stands still
    // unless a test moves it.
    for (INT Frame = 0; Frame < _Frames; ++Frame) Manager->Tick3C(1.f / 30.f);
  }
  UBOOL InState(INT _Id) const { return Manager->StateMachine->IsInState(_Id); }
  // What the action table and the router do with a rope input the player pressed.
  UBOOL Press(const TCHAR* _Input) {
    // The check is more than a question: it runs the targeting, and what it finds counts for the
    // next tick. Skipping it would send the action without a fresh target.
    if (!Rope->CanUseRopeInput(FName(_Input))) return FALSE;
    return Manager->RequestAction(FName(_Input));
  }
  void EnterRope() {
    ASSERT_TRUE(Press(TEXT("Rope_Enter")));
    // The first tick brings the entry state, the next two settle the hero on the rope.
    Tick(3);
    // A failed ASSERT leaves just this helper, and the calling test carries on.
    ASSERT_TRUE(InState(FGloam3CState_RopeOn::StaticStateTypeId()));
  }
  UBOOL Shown(const TCHAR* _Prompt) const { return Prompts && Prompts->IsActionRequested(FName(_Prompt)); }
  void Hurt(FLOAT _Damage) {
    FGloamHitDescription Hit;
    Hit.HitTypeSource = UGloamHitReactionSettings::MakeDamage(_Damage, 1.f, 0);
    FGloam3CEvent_HitApplied Applied(Hero);
    // The hit lives on this stack frame, so a receiver may use the pointer during the send and
    // must not keep it.
    Applied.mHit = &Hit;
    Hero->Send3CEvent(Applied);
  }
  // No real animation plays in these tests, so the notify that ends a hurt has to be sent by hand.
  void Notify(const TCHAR* _Name) { Manager->HandleEvent(FGloam3CAnimNotifyEvent(nullptr, FName(_Name))); }
  TArray<BYTE> Save() {
    TArray<BYTE> Bytes;
    // Saves the controller's part alone. The hero's whole record is covered by its own test below.
    CreateCheckpointRecord(Bytes, [this](FArchive& Ar) { Manager->SaveControllerCheckpoint(Ar); });
    return Bytes;
  }
  UBOOL Load(const TArray<BYTE>& _Bytes) {
    // The load comes to a hero whose machine starts again from its root.
    Manager->StateMachine->PopStates(1, TRUE);
    UBOOL bLoaded = FALSE;
    // The inner result comes out through the captured flag, which stays FALSE if the callback
    // never runs.
    ApplyCheckpointRecord(_Bytes, [&](FArchive& Ar) { bLoaded = Manager->LoadControllerCheckpoint(Ar); });
    return bLoaded;
  }

  FTestLevelBuilder Level{TEXT("RopeMoveMap")};
  AGloamPawn_Hero* Hero = nullptr;
  AGloamPlayerController* PC = nullptr;
  UGloam3CComponentManager* Manager = nullptr;
  UGloamRopeSettings* Settings = nullptr;
  FTestRopeMove* Rope = nullptr;
  AGloamSmartObject* RopeActor = nullptr;
  AGloamGameInfo* Game = nullptr;
  AGloamGameInfo* PreviousGame = nullptr;
  UGloamUIContextualActionsComponent* Prompts = nullptr;
};

TEST_F(RopeMoveTest, EnteringFromTheGroundSettlesOnTheRopeAndLeavingHandsBackTheMoveKind) {
  ASSERT_TRUE(InState(FGloam3CDefaultState::StaticStateTypeId()));
  EXPECT_FALSE(IsHeroInRopeState(Hero));
  ASSERT_TRUE(Press(TEXT("Rope_Enter")));
  Tick();
  EXPECT_TRUE(IsHeroInRopeState(Hero));
  EXPECT_TRUE(InState(FGloam3CState_RopeEntryGround::StaticStateTypeId())) << "the ground lies within 10 of the hero's feet";
  EXPECT_EQ(Controller().CurrentMoveKind, ROPEKIND_Entering);
  EXPECT_EQ(Hero->Physics, PHYS_Flying);
  EXPECT_EQ(Rope->CurrentRope.Target.Edge.Start.Z, 400.f) << "the higher end first";
  EXPECT_EQ(Rope->CurrentRope.GrabPoint, FVector(100.f, 0.f, 150.f));
  EXPECT_FALSE(Rope->TargetRope.IsValid()) << "cleared after the machine's update";
  Tick(2);
  EXPECT_TRUE(InState(FGloam3CState_RopeHold::StaticStateTypeId()));
  EXPECT_EQ(Controller().CurrentMoveKind, ROPEKIND_On);
  EXPECT_TRUE(Shown(TEXT("CA_RopeSlide")));

  // No tick follows before the checks: leaving the rope states by itself clears the move kind, the
  // prompt and the held rope, and raises the restore flag.
  Manager->StateMachine->PopStates(1, TRUE);
  EXPECT_FALSE(IsHeroInRopeState(Hero));
  EXPECT_EQ(Controller().CurrentMoveKind, 0);
  EXPECT_EQ(Controller().RestoreFlag, 1);
  EXPECT_FALSE(Shown(TEXT("CA_RopeSlide")));
  EXPECT_FALSE(Rope->CurrentRope.IsValid());
}

TEST_F(RopeMoveTest, WithoutATargetTheRopeMachineEndsAtOnce) {
  Rope->Ropes.Empty();
  EXPECT_FALSE(Rope->CanUseRopeInput(FName(TEXT("Rope_Enter"))));
  // Sent past the check in Press, to see what the machine does with an action that arrives without
  // a target.
  Manager->RequestAction(FName(TEXT("Rope_Enter")));
  Tick();
  EXPECT_FALSE(IsHeroInRopeState(Hero));
  EXPECT_TRUE(InState(FGloam3CDefaultState::StaticStateTypeId()));
}

TEST_F(RopeMoveTest, TheExitPromptShowsOnlyInTicksWhoseQueryFoundAnExit) {
  EnterRope();
  Rope->Exits.AddItem(MakeCandidate(RopeActor, FVector(300.f, -50.f, 20.f), FVector(300.f, 50.f, 20.f), FVector(300.f, 0.f, 20.f)));
  // This query is what makes the prompt appear in the next tick. The second tick below has no
  // query before it, so the prompt goes. Whoever wants it to stay has to ask again before each
  // tick.
  EXPECT_TRUE(Rope->CanUseRopeInput(FName(TEXT("Rope_Exit"))));
  Tick();
  EXPECT_TRUE(Shown(TEXT("CA_RopeExit")));
  Tick();
  EXPECT_FALSE(Shown(TEXT("CA_RopeExit")));
}

TEST_F(RopeMoveTest, ReleasingFallsTowardTheExitAndSlidingAtTheBottomLeavesTheRope) {
  EnterRope();
  Rope->Exits.AddItem(MakeCandidate(RopeActor, FVector(300.f, -50.f, 20.f), FVector(300.f, 50.f, 20.f), FVector(300.f, 0.f, 20.f)));
  ASSERT_TRUE(Press(TEXT("Rope_Exit")));
  // The fall request is there right after the press, before any tick, so the falling state finds
  // it when it starts.
  const FGloamFallRequest* Fall = GetFallRequest(&Controller());
  ASSERT_NE(Fall, nullptr);
  EXPECT_EQ(Fall->ExitPoint, FVector(300.f, 0.f, 20.f));
  // The drop is measured from the query's origin, 60 above the hero, down to the exit at 20. A
  // hero at 80.5 would get 80.5 + 60 - 20 = 120.5.
  EXPECT_FLOAT_EQ(Fall->ExitDropHeight, Hero->Location.Z + 60.f - 20.f);
  Tick();
  EXPECT_TRUE(InState(FGloam3CState_RopeExitRelease::StaticStateTypeId()));
  // Both checks hold in the same tick: the fall runs together with the release state and does not
  // replace it.
  EXPECT_TRUE(InState(FGloam3CFallAirState::StaticStateTypeId()));
  EXPECT_EQ(Controller().CurrentMoveKind, ROPEKIND_Leaving);
  EXPECT_FALSE(Shown(TEXT("CA_RopeSlide")));

  // Back to the root and one tick on, so that the rope can be entered afresh for the second way
  // off.
  Manager->StateMachine->PopStates(1, TRUE);
  Tick();
  EnterRope();
  ASSERT_TRUE(Rope->bAtBottom) << "the hero hangs at the rope's bottom";
  ASSERT_TRUE(Press(TEXT("Rope_Slide")));
  Tick();
  EXPECT_TRUE(InState(FGloam3CState_RopeExitFall::StaticStateTypeId())) << "a slide at the bottom is a way off";
  EXPECT_EQ(Hero->Physics, PHYS_Falling);
}

TEST_F(RopeMoveTest, AHurtHeroIsBusyUntilTheHurtEndsAndNoClimbStartsMeanwhile) {
  Settings->mRopeFlags = UGloamRopeSettings::ROPESET_HurtBlocks;
  // Start is still the lower end here, because the candidate lists the bottom first. At the old
  // bottom of 60 the hero would hang at the rope's end, where a slide means leaving, and the slide
  // at the end of this test could not happen. It must be set before the rope is entered.
  Rope->Ropes(0).Target.Edge.Start.Z = -100.f;  // a rope whose bottom lies below the hero
  EnterRope();
  // Forward stays held through the whole hurt. The hero still holds on for two ticks, and starts
  // to climb in the first tick after the notify without any new input.
  PC->PlayerInput->aForward = 1.f;
  Hurt(0.f);
  EXPECT_EQ(Rope->bHurt, 0) << "no damage, no hurt";
  Hurt(10.f);
  EXPECT_EQ(Rope->bHurt, 1);
  EXPECT_EQ(Rope->bBusy, 1);
  Tick(2);
  EXPECT_TRUE(InState(FGloam3CState_RopeHold::StaticStateTypeId()));
  Notify(TEXT("RopeHurtEnd"));
  EXPECT_EQ(Rope->bBusy, 0);
  Tick();
  EXPECT_TRUE(InState(FGloam3CState_RopeClimbUp::StaticStateTypeId()));

  // The flags are replaced, not added to, so the hurt no longer blocks. The stick is let go as
  // well, so no climb is asked for.
  Settings->mRopeFlags = UGloamRopeSettings::ROPESET_SlideWhenHurt;
  PC->PlayerInput->aForward = 0.f;
  Hurt(10.f);
  Tick();
  EXPECT_TRUE(IsHeroInRopeSlideState(Hero)) << "a hurt hero slides when the rope says so";
}

TEST_F(RopeMoveTest, ASwingKeepsInsideAWrappingYawRangeAndIsBoundByTheTurnRate) {
  // A degree is 65536 / 360 = 182.04445 units. The cast cuts off the fraction, which the tolerance
  // of 2 below allows for.
  auto Units = [](FLOAT _Degrees) { return (INT)(_Degrees * 182.04445f); };
  const struct {
    FLOAT HeroDegrees;
    INT SwingYaw;
    INT ExpectedYaw;
  } Cases[] = {
      {5.f, 100, 100},                                  // still room toward 10 until 8
      {8.5f, 100, 0},                                   // inside the margin: no further out
      {8.5f, -100, -100},                               // back in is free
      {-9.f, -100, 0},                                  // 351 degrees, inside the low margin
      {20.f, 0, Units(8.f) - Units(20.f) - 1},          // outside: back by the nearer way
      {-20.f, 0, (INT)(SWORD)(Units(-8.f) - Units(-20.f))},
  };
  for (const auto& Case : Cases) {
    // The range runs from 350 through 0 to 10, and a margin of 2 narrows it to 352 through 8. A
    // hero at 8.5 may not swing further up, and one at -9, which is 351, may not swing further
    // down. At 20 he is brought back to 8: 1456 - 3640 - 1 = -2185.
    const FRotator Result = LimitRopeSwing(FRotator(0, Case.SwingYaw, 0), Units(Case.HeroDegrees), 350.f, 10.f, 2.f);
    EXPECT_NEAR(Result.Yaw, Case.ExpectedYaw, 2) << Case.HeroDegrees << " " << Case.SwingYaw;
  }
  // 90 degrees a second over 1/60 of a second is 1.5 degrees, or 273 units. Pitch and yaw are cut
  // to that with their signs kept, and the roll of 10 comes through unchanged.
  EXPECT_EQ(ClampRopeSwing(FRotator(0, 1000, 0), 1.f / 60.f, 90.f), FRotator(0, 273, 0));
  EXPECT_EQ(ClampRopeSwing(FRotator(-500, -1000, 10), 1.f / 60.f, 90.f), FRotator(-273, -273, 10));
}

TEST_F(RopeMoveTest, ACheckpointOnTheRopeResumesOnTheSameRopeAtTheSavedPlace) {
  EnterRope();
  // Away from the listed grab point (100, 0, 150), so a resume at the saved place cannot be
  // mistaken for an ordinary entry.
  Hero->SetLocation(FVector(80.f, 0.f, 180.f));
  const TArray<BYTE> Bytes = Save();
  ASSERT_GE(Bytes.Num(), 1);
  // The record opens with the move kind, which decides how the load goes on.
  EXPECT_EQ(Bytes(0), ROPEKIND_On);

  Hero->SetLocation(FVector(0.f, 0.f, 80.5f));
  ASSERT_TRUE(Load(Bytes));
  // The load puts the hero in place and notes the wanted rope. The rope itself is taken in the
  // next tick.
  EXPECT_EQ(Rope->RequestedRope, RopeActor);
  EXPECT_EQ(Rope->StoredLocation, FVector(80.f, 0.f, 180.f));
  EXPECT_EQ(Hero->Location, FVector(80.f, 0.f, 180.f));
  Tick();
  EXPECT_TRUE(InState(FGloam3CState_RopeEntryStart::StaticStateTypeId())) << "resumed without an entry animation";
  EXPECT_EQ(Rope->CurrentRope.GetActor(), RopeActor);
  EXPECT_EQ(Rope->CurrentRope.GrabPoint, FVector(80.f, 0.f, 180.f));
  Tick(2);
  EXPECT_TRUE(InState(FGloam3CState_RopeOn::StaticStateTypeId()));
  // The request and the resume flag are gone once the hero has settled, so a later entry is not
  // tied to the saved rope.
  EXPECT_EQ(Rope->RequestedRope, nullptr);
  EXPECT_FALSE(Controller().bResumingFromCheckpoint);
}

TEST_F(RopeMoveTest, TheHerosGameCheckpointRecordCarriesTheRopeAndResumesOnIt) {
  EnterRope();
  Hero->SetLocation(FVector(80.f, 0.f, 180.f));
  FGloamHeroCheckpointRecord Record;
  Hero->CreateCheckpointRecord(Record);

  // The load meets the hero in its ordinary movement somewhere else.
  Manager->StateMachine->PopStates(1, TRUE);
  // After the pop, a tick takes the machine from its root into ordinary movement, so the load
  // meets an active default state here.
  Tick();
  ASSERT_TRUE(InState(FGloam3CDefaultState::StaticStateTypeId()));
  Hero->SetLocation(FVector(0.f, 0.f, 80.5f));
  Hero->ApplyCheckpointRecord(Record);
  EXPECT_TRUE(Controller().bResumingFromCheckpoint);
  EXPECT_EQ(Hero->Location, FVector(80.f, 0.f, 180.f));
  Tick();
  EXPECT_TRUE(InState(FGloam3CState_RopeEntryStart::StaticStateTypeId()));
  Tick(2);
  EXPECT_TRUE(InState(FGloam3CState_RopeOn::StaticStateTypeId()));
  EXPECT_EQ(Rope->CurrentRope.GetActor(), RopeActor);
  EXPECT_EQ(Controller().CurrentMoveKind, ROPEKIND_On);
  EXPECT_FALSE(Controller().bResumingFromCheckpoint);

  // A record whose move cannot be taken again still loads the hero, who goes on walking.
  RopeActor->SetHidden(TRUE);
  Manager->StateMachine->PopStates(1, TRUE);
  Hero->ApplyCheckpointRecord(Record);
  Tick();
  EXPECT_TRUE(InState(FGloam3CDefaultState::StaticStateTypeId()));
  EXPECT_FALSE(IsHeroInRopeState(Hero));
}

TEST_F(RopeMoveTest, ACheckpointWhileEnteringResumesOnTheGroundAtTheExitLocation) {
  EnterRope();
  // The entry is already over after EnterRope, so the kind is set back by hand. The saved record
  // follows this kind and not the state the machine is in.
  Controller().CurrentMoveKind = ROPEKIND_Entering;
  // Differs in X and Y from where the hero is, so the checks show that this place was saved in the
  // rope's stead.
  Rope->ExitLocation = FVector(-40.f, 30.f, 80.5f);
  const TArray<BYTE> Bytes = Save();
  ASSERT_TRUE(Load(Bytes));
  EXPECT_EQ(Hero->Location.X, -40.f);
  EXPECT_EQ(Hero->Location.Y, 30.f);
  EXPECT_EQ(Rope->RequestedRope, nullptr);
  Tick();
  EXPECT_TRUE(InState(FGloam3CDefaultState::StaticStateTypeId()));
  EXPECT_FALSE(IsHeroInRopeState(Hero));
}

TEST_F(RopeMoveTest, ASavedRopeThatIsGoneOrNoRopeIsNotTakenAndAMissingTargetDoesNotHoldTheHero) {
  EnterRope();
  const TArray<BYTE> Bytes = Save();

  RopeActor->SetHidden(TRUE);
  EXPECT_FALSE(Load(Bytes)) << "hidden";
  // A refused load has to leave no trace: with a move kind or a resume still pending, the hero
  // would wait for a rope that cannot come.
  EXPECT_EQ(Controller().CurrentMoveKind, 0);
  EXPECT_FALSE(Controller().bResumingFromCheckpoint);
  // Shown again, so the refusal below can come only from the swapped actor.
  RopeActor->SetHidden(FALSE);

  // The record names an actor that is no rope's.
  TArray<BYTE> Other = Bytes;
  // The name differs from the rope's in its last letter alone, which keeps both paths the same
  // length.
  AActor* Plain = Level.Spawn<AGloamKynapseRoom>(FVector(500.f, 0.f, 100.f), FRotator(), FName(TEXT("TestRopf")));
  ASSERT_TRUE(Plain);
  {
    // Same length of path name: the reference is swapped in place.
    const FString From = RopeActor->GetPathName();
    const FString To = Plain->GetPathName();
    ASSERT_EQ(From.Len(), To.Len());
    // The bound keeps the comparison inside the record. The replacement writes one byte per
    // character and so counts on the path being stored that way. If the path were not found, the
    // record would still name the rope and the EXPECT_FALSE below would fail, so a missed search
    // does not go unnoticed.
    for (INT At = 0; At + From.Len() <= Other.Num(); ++At) {
      if (appStrncmp((const TCHAR*)&Other(At), *From, From.Len()) == 0) {
        for (INT Char = 0; Char < To.Len(); ++Char) Other(At + Char) = (BYTE)(*To)[Char];
        break;
      }
    }
  }
  EXPECT_FALSE(Load(Other)) << "not a rope";

  // The rope is there, but the targeting no longer finds it: walking, not a frozen resume.
  ASSERT_TRUE(Load(Bytes));
  Rope->Ropes.Empty();
  Tick();
  EXPECT_TRUE(InState(FGloam3CDefaultState::StaticStateTypeId()));
  EXPECT_FALSE(InState(FGloam3CResumeState::StaticStateTypeId()));
  EXPECT_FALSE(Controller().bResumingFromCheckpoint);
}
