// The cross-over on a small map: the move the "CrossOver" action starts and where it hands over,
// the phases its in and out states pick, what its request keeps across a checkpoint, the landing
// trace, the turns and the level triggers it fires.
#include "GloamSeqEvt_VNTrigger.h"
#include "3C/Gloam3CComponentManager.h"
#include "3C/Gloam3CController.h"
#include "3C/Gloam3CDefaultState.h"
#include "GloamAnimNotifies.h"
#include "GloamHeroComponents.h"
#include "GloamHeroSettings.h"
#include "GloamHeroStates.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "Moves/Gloam3CCrossOver.h"
#include "Moves/Gloam3CCrossOverPhases.h"
#include "Moves/Gloam3CFall.h"
#include "Moves/Gloam3CVNGameWorld.h"
#include "Pawn/GloamHero3CEvents.h"
#include "TestFrames.h"
#include "TestLevelBuilder.h"
#include "UnAnimSequence.h"
#include "UnArchiveMemory.h"
#include "UnPlayerInput.h"
#include "UnSkeletalMeshComponent.h"
#include "UnStaticMeshComponent.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Drives a hero's 3C machine by hand on a flat floor and checks the cross-over from its request to
// its end. A provider hook hands out the fixture's record when the move asks for it, the
// "CrossOver" action starts the move, and "CrossOverAnimEnd" notifies close its in and out phases.
// Frames are stepped one at a time, and results are read from state ids, animation variables, the
// controller and the shared request object. The record, the hero's speed and his place must be set
// before the move starts. The later tests skip the move and call the request's own functions
// directly.
const BYTE GElement = 0;

// A state any route may lead to in a test: it only stays.
class FTestRouteState : public FGloam3CState {
  // Gives the class the StaticStateTypeId that the rush test puts in its route and then looks for
  // with In().
  DECLARE_3C_STATE(FTestRouteState)

public:
  using FGloam3CState::FGloam3CState;
};

// Builds the level, hero, settings and controller links anew for each test, leaving the machine
// restarted and ticked once. Tests edit Record, Settings or the hero first, then call Start(), and
// move the phases on with Notify() followed by Tick().
class CrossOverTest : public testing::Test {
protected:
  void SetUp() override {
    // Floor with its surface at height 0, so heights in the tests are heights above the ground.
    Level.AddFloor(FVector(0, 0, 0), 2000.f, 2000.f);
    Level.Build();
    // A half height of 86 at Z 86.5 leaves the feet half a unit clear of the floor.
    Hero = Cast<AGloamPawn_Hero>(Level.SpawnPawn(FVector(0, 0, 86.5f), 34.f, 86.f, NAME_None,
                                                 AGloamPawn_Hero::StaticClass(), AGloamPlayerController::StaticClass()));
    ASSERT_TRUE(Hero);
    HeroSettings = ConstructObject<UGloamHeroSettings>(Level.GetPackage());
    Settings = ConstructObject<UGloam3CSettings_CrossOver>(Level.GetPackage());
    // The tests use 150 as a speed under the rush speed of 400 and 500 as one over it. MinSpeed is
    // also the speed a hero who started at rest is expected to leave with.
    Settings->MinSpeed = 100.f;
    Settings->RushSpeed = 400.f;
    HeroSettings->mCrossOver3CSettings = Settings;
    // The two costs differ so that the stamina check can tell which entry was charged: a record of
    // height 0 costs 0.1, not 0.3.
    HeroSettings->mCrossOverStaminaCost[0] = 0.1f;
    HeroSettings->mCrossOverStaminaCost[1] = 0.3f;
    Hero->mHeroSettings = HeroSettings;
    USkeletalMeshComponent* Mesh = ConstructObject<USkeletalMeshComponent>(Hero);
    Hero->AttachComponent(Mesh);
    // AnimInt and the root motion checks read through Hero->Mesh, so it has to be set before the
    // first tick.
    Hero->Mesh = Mesh;
    Manager = Hero->m3CComponentManager;
    ASSERT_TRUE(Manager && Manager->StateMachine && Manager->Controller);
    PC = Cast<AGloamPlayerController>(Hero->Controller);
    ASSERT_TRUE(PC);
    if (!PC->PlayerInput) PC->PlayerInput = ConstructObject<UPlayerInput>(PC);
    // The tests keep this one pointer across restarts of the machine, so the request has to be the
    // same object before and after Restart3CMachine.
    Request = GetHeroCrossOverRequest(Hero);
    ASSERT_TRUE(Request) << "the controller's entry 12 is the cross-over";
    // Restarting and ticking once here gives the move a running machine to start from.
    Manager->Restart3CMachine(TRUE);
    Tick();
    // A low wall 100 ahead, crossed along +x.
    Record.EdgeA = FGloamTraversalEdge::Make(FVector(100, -100, 60), FVector(100, 100, 60), FVector(0, 0, 1));
    // A record whose EdgeA has no element is refused by CanCrossOverNow, so the edge needs a
    // pointer that is not null. The address of a file constant lasts as long as the tests do.
    Record.EdgeA.Element = &GElement;
    // Points back at the hero, against the crossing direction. The hands are expected to face the
    // opposite way, along +x.
    Record.EdgeA.Normal = FVector(-1, 0, 0);
    Record.EdgeB = Record.EdgeA;
    // The middle of the wall's top: the near edge at 100 plus half the depth of 20. The step-up
    // target is measured back from this point.
    Record.ReferencePoint = FVector(110, 0, 60);
    Record.ContactPoint = FVector(100, 0, 60);
    Record.Direction = FVector(1, 0, 0);
    Record.Type = CROSSOVER_StepUp;
    Record.Depth = 20.f;
  }

  // Steps the 3C manager alone, at a fixed 30 frames a second. No world frame runs, so a test that
  // needs the stamina tick or a physics result has to supply it itself.
  void Tick(INT _Count = 1) {
    for (INT i = 0; i < _Count; ++i) Manager->Tick3C(Frame30Hz);
  }
  UBOOL In(INT _Id) const { return Manager->StateMachine->IsInState(_Id); }
  // Value starts at -1, which none of the expectations use. If the mesh leaves it unwritten, the
  // comparison fails instead of passing as a 0.
  INT AnimInt(const TCHAR* _Name) const {
    INT Value = -1;
    Hero->Mesh->GetAnimVariableInt(FName(_Name), Value);
    return Value;
  }
  // As the hero's death reaches the moves: innermost first.
  void Death() {
    FGloam3CInputActionEvent Event(FName(TEXT("Death")));
    // Added to whatever flags the event already carries, and before HandleEvent, which delivers
    // the event at once.
    Event.mFlags |= FGameStateEvent::FLAG_InnermostFirst;
    Manager->HandleEvent(Event);
  }
  // The event is delivered at once, but the tests tick before they look at the state, since the
  // change of phase shows on a following frame.
  void Notify(const TCHAR* _Name) { Manager->HandleEvent(FGloam3CAnimNotifyEvent(nullptr, FName(_Name))); }
  // Offers the record and starts the move.
  void Start() {
    // The callback reads Record and bOffer when it is called, not when it is added. A test can
    // therefore change the record and request the action again without another Start(). In looped
    // tests the assignment replaces the registration of the round before.
    Provider = FGloamCrossOverProvider::Hook().Add([this](const AGloamPawn_Hero*, FGloamCrossOverInfo& _Out) {
      if (!bOffer) return false;
      _Out = Record;
      return true;
    });
    // A failed assertion here leaves only this helper; the calling test goes on, which is why the
    // tests check the state again after Start().
    ASSERT_TRUE(Manager->RequestAction(FName(TEXT("CrossOver"))));
    Tick();
  }
  // Puts a new sequence in the level and a cross-over trigger inside it, with the hero as
  // originator. The sequence is the event's outer, so a test can get back to it through GetOuter()
  // and add a second event beside the first.
  UGloamSeqEvt_CrossOverTrigger* AddTrigger() {
    USequence* Sequence = ConstructObject<USequence>(Level.GetLevel());
    Level.GetLevel()->GameSequences.AddItem(Sequence);
    UGloamSeqEvt_CrossOverTrigger* Event = ConstructObject<UGloamSeqEvt_CrossOverTrigger>(Sequence);
    Sequence->AddSequenceObject(Event);
    Event->Originator = Hero;
    // Comes last, once the event sits in its sequence and has its originator.
    Event->RegisterEvent();
    return Event;
  }

  // Declared first, so it is constructed before the other members and destroyed after them.
  FTestLevelBuilder Level{TEXT("CrossOverMap")};
  AGloamPawn_Hero* Hero = nullptr;
  AGloamPlayerController* PC = nullptr;
  UGloam3CComponentManager* Manager = nullptr;
  UGloamHeroSettings* HeroSettings = nullptr;
  UGloam3CSettings_CrossOver* Settings = nullptr;
  FGloamCrossOverRequest* Request = nullptr;
  // What the provider copies out. Changes reach the move only when it next asks for a record, so
  // they are made before the action is requested.
  FGloamCrossOverInfo Record;
  // FALSE makes the provider answer that there is nothing to cross, although it stays registered.
  UBOOL bOffer = TRUE;
  // Declared last, so it is destroyed first, while the Record and bOffer that its callback reads
  // still exist.
  FHookRegistration Provider;
};

// Follows one low step-up from start to finish. The same notify name ends both phases: the first
// moves from in to out, the second from out to walking.
TEST_F(CrossOverTest, AStepUpRunsPrepMainInAndOutThenWalksOnWithItsTriggersFired) {
  UGloamSeqEvt_CrossOverTrigger* Trigger = AddTrigger();
  // A climbing trigger in the same sequence, with the same originator and registered the same way.
  // When it stays at 0 at the end, the reason is the kind of event and not a difference in the
  // wiring.
  UGloamSeqEvt_VNTrigger* Climbing = ConstructObject<UGloamSeqEvt_VNTrigger>(Trigger->GetOuter());
  Cast<USequence>(Trigger->GetOuter())->AddSequenceObject(Climbing);
  Climbing->Originator = Hero;
  Climbing->RegisterEvent();
  ASSERT_TRUE(Hero->mStaminaComponent);
  // Enabled and filled to 1 so that the cost has something to come off: 1 - 0.1 leaves the 0.9
  // checked below.
  Hero->mStaminaComponent->SetEnabled(TRUE);
  Hero->mStaminaComponent->SetStamina(1.f);
  Start();
  // The prep state, the cross-over state and the step-up in state are expected together after a
  // single frame, so they run nested or side by side, not one after another.
  ASSERT_TRUE(In(FGloamCrossOverPrepState::StaticStateTypeId()));
  EXPECT_TRUE(In(FGloamCrossOverState::StaticStateTypeId()));
  EXPECT_TRUE(IsHeroInCrossOverState(Hero));
  EXPECT_TRUE(In(FGloamCrossOverStepUpInState::StaticStateTypeId()));
  EXPECT_EQ(Manager->Controller->CurrentMoveKind, 3);
  EXPECT_EQ(AnimInt(TEXT("CrossOver_bActive")), 1);
  // 1 stands for the in phase here; the same variable reads 2 once the out phase runs.
  EXPECT_EQ(AnimInt(TEXT("CrossOver_eState")), 1);
  EXPECT_EQ(AnimInt(TEXT("CrossOver_eCurrent")), CROSSOVER_StepUp);
  EXPECT_EQ(Hero->Physics, PHYS_Flying);
  // A low crossing's cost, spent at the stamina's next tick.
  EXPECT_FLOAT_EQ(Hero->mStaminaComponent->mPendingCost, 0.1f);
  // Ticked by hand, because the cost waits as pending until the component's own tick and the
  // fixture's Tick() does not run it.
  Hero->mStaminaComponent->Tick(1.f / 30.f);
  EXPECT_FLOAT_EQ(Hero->mStaminaComponent->GetStamina(), 0.9f);
  EXPECT_EQ(Trigger->TriggerCount, 1);
  EXPECT_TRUE(Trigger->OutputLinks(0).bHasImpulse) << "started";
  EXPECT_TRUE(IsHeroInCrossOverBodyPhase(Hero));

  Notify(TEXT("CrossOverAnimEnd"));
  Tick();
  // Measured with the crouched box, whose half width sets how far short of the reference point the
  // hero stands: X is 110 less that extent.
  const FVector Crouched = Hero->GetCrouchedCollisionExtent();
  EXPECT_FLOAT_EQ(Hero->Location.X, 110.f - Crouched.X) << "on the step-up target";
  EXPECT_NEAR(Hero->GetFeetLocation().Z, 60.f, 0.01f) << "standing on the top, not sunk into it";
  ASSERT_TRUE(In(FGloamCrossOverStepUpOutState::StaticStateTypeId()));
  EXPECT_EQ(AnimInt(TEXT("CrossOver_eState")), 2);
  EXPECT_EQ(Hero->Mesh->RootMotionMode, RMM_Accel) << "the animation carries the hero off";
  EXPECT_FALSE(IsHeroInCrossOverBodyPhase(Hero));

  Notify(TEXT("CrossOverAnimEnd"));
  // Two frames, so that the move can end and the default state can be running when it is checked.
  Tick(2);
  EXPECT_TRUE(In(FGloam3CDefaultState::StaticStateTypeId()));
  EXPECT_FALSE(IsHeroInCrossOverState(Hero));
  EXPECT_EQ(Manager->Controller->CurrentMoveKind, 0);
  EXPECT_EQ(AnimInt(TEXT("CrossOver_bActive")), 0);
  EXPECT_EQ(Hero->Physics, PHYS_Walking);
  EXPECT_EQ(Hero->Mesh->RootMotionMode, RMM_Ignore);
  // The hero was given no velocity in this test, so the 100 comes from the settings' minimum and
  // not from his own speed.
  EXPECT_FLOAT_EQ(Hero->Velocity.X, Settings->MinSpeed) << "walking on at the entry speed";
  EXPECT_EQ(Trigger->TriggerCount, 2);
  EXPECT_TRUE(Trigger->OutputLinks(1).bHasImpulse) << "ended";
  EXPECT_EQ(Climbing->TriggerCount, 0) << "the climbing triggers never hear a cross-over";
  EXPECT_FALSE(Request->Info.EdgeA.Element) << "the request is emptied";
}

// The action itself is accepted even with nothing to cross, as Start() asserts. The move then
// finds no record and ends without firing its triggers, in walking or falling depending on the
// hero's physics.
TEST_F(CrossOverTest, WithoutARecordTheMoveEndsAtOnceAndTheHeroWalksOn) {
  UGloamSeqEvt_CrossOverTrigger* Trigger = AddTrigger();
  bOffer = FALSE;
  Hero->SetPhysics(PHYS_Walking);
  Start();
  Tick();
  EXPECT_TRUE(In(FGloam3CDefaultState::StaticStateTypeId()));
  EXPECT_FALSE(IsHeroInCrossOverState(Hero));
  EXPECT_EQ(Trigger->TriggerCount, 0) << "nothing started, nothing ended";
  EXPECT_EQ(Hero->Physics, PHYS_Walking);

  // A hero in the air when the move ends falls on from where he is.
  Hero->SetPhysics(PHYS_Falling);
  // Requested directly, since the provider from Start() is still registered and still offers
  // nothing.
  ASSERT_TRUE(Manager->RequestAction(FName(TEXT("CrossOver"))));
  Tick();
  EXPECT_TRUE(In(FGloam3CFallState::StaticStateTypeId()));
  // The fall takes the feet's height at the moment it begins as its starting height.
  EXPECT_FLOAT_EQ(Hero->mHangFeetHeight, Hero->GetFeetLocation().Z);
}

// Checks the type that is really played against the in state chosen for it. A slide at 150 is
// under the rush speed of 400 and is played as a step-up; at 500 it stays a slide. Both enter
// through the same in state, so only CrossOver_eCurrent tells them apart.
TEST_F(CrossOverTest, TheTypeSpeedAndHeightPickThePhases) {
  const struct {
    const char* Name;
    BYTE Type;
    BYTE Height;
    FLOAT Speed;
    INT Current;
    INT InId;
  } Cases[] = {
      {"a slide without the speed is a low step-up", CROSSOVER_Slide, 0, 150.f, CROSSOVER_StepUp,
       FGloamCrossOverStepUpInState::StaticStateTypeId()},
      {"a slide at rush speed", CROSSOVER_Slide, 0, 500.f, CROSSOVER_Slide, FGloamCrossOverStepUpInState::StaticStateTypeId()},
      {"a high vault pulls up first", CROSSOVER_Vault, 1, 150.f, CROSSOVER_Vault,
       FGloamCrossOverHighStepUpInState::StaticStateTypeId()},
      {"a claw", CROSSOVER_ClawA, 0, 150.f, CROSSOVER_ClawA, FGloamCrossOverClawInState::StaticStateTypeId()},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    // Ends the move left running by the case before; otherwise the next request would arrive in
    // the middle of a cross-over.
    Manager->Restart3CMachine(TRUE);
    Tick();
    Record.Type = Case.Type;
    Record.Height = Case.Height;
    // Back to 100 short of the wall, so that only the type, height and speed differ between cases.
    Hero->SetLocation(FVector(0, 0, 86.5f));
    // Set before Start(), because the choice between slide and step-up is made as the move begins.
    Hero->Velocity = FVector(Case.Speed, 0, 0);
    Start();
    EXPECT_EQ(AnimInt(TEXT("CrossOver_eCurrent")), Case.Current);
    EXPECT_TRUE(In(Case.InId));
  }
}

TEST_F(CrossOverTest, RushHoldChoosesTheNextStateOnlyForTheFrameItIsHeld) {
  // Sends the rush route to a state that just stays, so its id can be checked after the move. The
  // call hands back the route it replaced, which is kept for the end of the test.
  const FGloam3CRoute Saved =
      SetGloam3CMoveRoute(ROUTE_Rush, FGloam3CRoute{Gloam3CFactory<FTestRouteState>(), FTestRouteState::StaticStateTypeId()});
  const struct {
    const char* Name;
    UBOOL bHeldAtEnd;
    UBOOL bCrouchRequired;
    INT Expected;
  } Cases[] = {
      {"held through the end: the rush", TRUE, FALSE, FTestRouteState::StaticStateTypeId()},
      {"let go a frame before the end: walking", FALSE, FALSE, FGloam3CDefaultState::StaticStateTypeId()},
      {"held, but the far side wants a crouch: walking", TRUE, TRUE, FGloam3CDefaultState::StaticStateTypeId()},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    Manager->Restart3CMachine(TRUE);
    Tick();
    // Goes into the record before Start(), as the provider copies the record when the move asks
    // for it.
    Record.bCrouchRequired = Case.bCrouchRequired;
    Start();
    Notify(TEXT("CrossOverAnimEnd"));
    // Sent in every case during the earlier frame. The second case then shows that a hold from
    // that frame is not remembered: without a new request on the last frame the hero walks.
    Manager->RequestAction(FName(TEXT("Rush_Hold")));
    Tick();
    ASSERT_TRUE(In(FGloamCrossOverStepUpOutState::StaticStateTypeId()));
    Notify(TEXT("CrossOverAnimEnd"));
    // Must come before the Tick() that ends the move, as the hold counts only for the frame it is
    // requested in.
    if (Case.bHeldAtEnd) Manager->RequestAction(FName(TEXT("Rush_Hold")));
    Tick();
    EXPECT_TRUE(In(Case.Expected));
    EXPECT_FALSE(IsHeroInCrossOverState(Hero));
  }
  // Routes are set through a free function and not on the fixture, so the change would otherwise
  // carry over into later tests.
  SetGloam3CMoveRoute(ROUTE_Rush, Saved);
}

// The same death event goes two ways. During a slide at 500, which counts as a rush, it is only
// noted and DeathKind stays 0 until the move ends, when it becomes 2. During a step-up at rest it
// is applied at once, as 3.
TEST_F(CrossOverTest, ADeathDuringARushingSlideWaitsForTheEndOtherwiseItIsAtOnce) {
  Hero->Velocity = FVector(500, 0, 0);
  Record.Type = CROSSOVER_Slide;
  Start();
  ASSERT_TRUE(Request->bRush);
  // Cleared first, so that a 0 after the event proves it was held back.
  Manager->Controller->DeathKind = 0;
  Death();
  EXPECT_EQ(Manager->Controller->DeathKind, 0) << "deferred";
  EXPECT_TRUE(Request->bDeathDeferred);
  // Restarting the machine ends the running move, and that is the point at which the deferred
  // death is applied.
  Manager->Restart3CMachine(TRUE);
  EXPECT_EQ(Manager->Controller->DeathKind, 2) << "applied when the move ends";

  Tick();
  Hero->Velocity = FVector();
  Record.Type = CROSSOVER_StepUp;
  // The provider registered by Start() reads the changed Record, so the action alone is enough.
  // DeathKind still holds 2 here, which makes the 3 below a new write.
  ASSERT_TRUE(Manager->RequestAction(FName(TEXT("CrossOver"))));
  Tick();
  Death();
  EXPECT_EQ(Manager->Controller->DeathKind, 3);
}

// The edge runs from Y -100 to 100, so its middle is 0. Contacts at 95 and -95 lie 5 from either
// end: the positive side gives a mirror of 1, the negative side 0.
TEST_F(CrossOverTest, TheMirrorIsSetByTheEdgesMiddleWhenCrouchedAtAnEnd) {
  const struct {
    FLOAT HeroY;
    FLOAT ContactY;
    INT Expected;
  } Cases[] = {{90.f, 95.f, 1}, {-90.f, -95.f, 0}};
  for (const auto& Case : Cases) {
    // Every run, so no random bit can pass for it.
    for (INT Run = 0; Run < 4; ++Run) {
      Manager->Restart3CMachine(TRUE);
      Tick();
      // Set again on each run, after the restart and before the move starts, since the rule under
      // test is the one for a crouched hero.
      Hero->mHeroFlags |= HEROFLAG_Crouched;
      Hero->SetLocation(FVector(0, Case.HeroY, 86.5f));
      Hero->SetRotation(FRotator(0, 0, 0));
      Record.ContactPoint = FVector(100, Case.ContactY, 60);
      Start();
      EXPECT_EQ(AnimInt(TEXT("CrossOver_bMirror")), Case.Expected) << Case.HeroY << " run " << Run;
    }
  }
}

// The hero stands at X 200, already beyond the wall's edge at 100, so the pull-up in front of the
// wall has no distance left to cover.
TEST_F(CrossOverTest, AHighStepUpPastItsPullUpPointGoesStraightToTheStepUp) {
  Record.Type = CROSSOVER_StepUp;
  Record.Height = 1;
  Hero->SetLocation(FVector(200, 0, 86.5f));
  Start();
  // One frame more than Start() gives, so the high step-up can hand over to the plain one.
  Tick();
  EXPECT_TRUE(In(FGloamCrossOverStepUpInState::StaticStateTypeId()));
  EXPECT_FALSE(In(FGloamCrossOverHighStepUpInState::StaticStateTypeId()));
  EXPECT_TRUE(Request->bHandsPlaced) << "the hands went to the edge first";
  EXPECT_EQ(Manager->Controller->ViewLimits[3], 0) << "a high crossing holds the view";
}

TEST_F(CrossOverTest, AMotionNotifyMovesOnlyTowardsATargetWithinItsReach) {
  Start();
  ASSERT_TRUE(In(FGloamCrossOverStepUpInState::StaticStateTypeId()));
  // The centre of the crouched box when the hero stands on the top: back from the reference point
  // by the half width and up by the half height.
  const FVector Target = Request->Info.ReferencePoint - FVector(Hero->GetCrouchedCollisionExtent().X, 0, 0) +
                         FVector(0, 0, Hero->GetCrouchedCollisionExtent().Z);
  // Builds a sequence holding one notify and fires a record that points to both. The duration is
  // set only on the sequence's entry, so it has to be found there by matching the notify. The
  // event holds a pointer to the local record, which is valid because HandleEvent is called before
  // the lambda returns.
  auto SendNotify = [this](FLOAT _Duration) {
    UAnimSequence* Sequence = ConstructObject<UAnimSequence>(Level.GetPackage());
    UAnimNotify* Motion = ConstructObject<UGloamAnimNotify_EarlyInterrupt>(Level.GetPackage());
    FAnimNotifyEvent Placed;
    Placed.Notify = Motion;
    Placed.Duration = _Duration;
    Sequence->Notifies.AddItem(Placed);
    FAnimNotifyEventRecord Fired;
    Fired.MeshComponent = Hero->Mesh;
    Fired.Notify = Motion;
    Fired.Sequence = Sequence;
    Fired.EventName = FName(TEXT("CrossOverMotion"));
    FGloam3CEvent_Notify Event(Hero);
    Event.mEvent = &Fired;
    Manager->HandleEvent(Event);
  };
  FGloam3CController* Controller = Manager->Controller;
  // Zeroed so that an ignored notify can be recognised by the velocity it leaves unchanged.
  Controller->DesiredVelocity = FVector();
  const FLOAT Distance = FDist(Target, Hero->Location);
  Hero->Velocity = FVector(Distance * 0.5f, 0, 0);
  SendNotify(1.f);
  EXPECT_EQ(Controller->DesiredVelocity, FVector()) << "too far for the notify's time";
  SendNotify(0.f);
  EXPECT_EQ(Controller->DesiredVelocity, FVector()) << "no time: nothing divided by it";
  SendNotify(2.5f);
  // The whole way divided by the notify's time, height included, and not the hero's current speed.
  EXPECT_NEAR(FDist(Controller->DesiredVelocity, (Target - Hero->Location) / 2.5f), 0.f, 1e-3f);
}

// Yaw has 65536 units to a turn, so 90 degrees is 16384. If the rate covers the rest within the
// frame, the goal is reached and the time left drops to 0; otherwise the rest is spread over the
// time left. Case two: 16384 * 0.1 / 0.4 = 4096. Case four crosses the wrap: 6536 units to go,
// 6536 * 0.1 / 0.5 = 1307, giving 61307.
TEST_F(CrossOverTest, TheTimedTurnReachesItsGoalAndTheTurnStateWaitsForItsFlag) {
  const struct {
    INT From, Goal;
    FLOAT Rate, Dt, TimeLeft;
    INT Expected;
    FLOAT ExpectedLeft;
  } Cases[] = {
      {0, 1000, 360.f, 0.1f, 0.5f, 1000, 0.f},        // within this frame's reach
      {0, 16384, 90.f, 0.1f, 0.4f, 4096, 0.3f},       // a quarter of the way over the time left
      {0, 16384, 90.f, 0.5f, 0.4f, 16384, -0.1f},     // the last frame takes the rest
      {60000, 1000, 90.f, 0.1f, 0.5f, 61307, 0.4f},   // the short way round
  };
  for (const auto& Case : Cases) {
    // A fresh copy for each case, because the call takes the time by reference and reduces it.
    FLOAT Left = Case.TimeLeft;
    EXPECT_EQ(StepCrossOverTurn(Case.From, Case.Goal, Case.Rate, Case.Dt, Left), Case.Expected) << Case.From;
    EXPECT_NEAR(Left, Case.ExpectedLeft, 1e-5f);
  }

  // Above the rush speed of 400, so the slide leads into the slide run and then the turn state,
  // not the step-up's out state.
  Hero->Velocity = FVector(500, 0, 0);
  Record.Type = CROSSOVER_Slide;
  Start();
  Notify(TEXT("CrossOverAnimEnd"));
  Tick();
  ASSERT_TRUE(In(FGloamCrossOverSlideRunState::StaticStateTypeId()));
  Tick();
  ASSERT_TRUE(In(FGloamCrossOverTurnState::StaticStateTypeId())) << "the rush slide turns beside its run";
  // Only the angle is written here, without marking a turn as pending. The state must neither turn
  // the hero nor use the angle up.
  Request->PendingYaw = 45.f;
  const INT Yaw = Hero->Rotation.Yaw;
  // Starts the wanted rotation at the present one, so that any turn applied by the next tick would
  // show.
  Manager->Controller->DesiredRotation = Hero->Rotation;
  Tick();
  EXPECT_EQ(Manager->Controller->DesiredRotation.Yaw, Yaw) << "no pending turn";
  EXPECT_FLOAT_EQ(Request->PendingYaw, 45.f);
}

TEST_F(CrossOverTest, TheLandingTraceFindsTheGroundAheadOrBelowAndNothingOverAVoid) {
  // Filled in by hand because the move is not started here; the trace reads its edges and
  // direction from the request.
  Request->Info = Record;
  Settings->LandingDistanceMin = 50.f;
  Settings->LandingDistanceMax = 150.f;
  Settings->LandingTraceRatioBase = 0.f;
  FVector Point;
  ASSERT_TRUE(Request->FindCrossOverLanding(Point)) << "a ratio base of 0 takes the shortest distance";
  EXPECT_NEAR(Point.Z, 0.f, 1.f);
  // The floor is 2000 across, so at X 5000 neither the ground ahead nor the ground below can be
  // hit.
  Hero->SetLocation(FVector(5000, 0, 86.5f));
  EXPECT_FALSE(Request->FindCrossOverLanding(Point)) << "off the floor";
}

// Bad places are written out without complaint, as each record has its full 12 bytes; the refusal
// comes on loading. A refused record must leave the hero exactly where he was.
TEST_F(CrossOverTest, ACheckpointPutsTheHeroBackOnlyWhereTheWorldReaches) {
  const FLOAT NaN = std::numeric_limits<FLOAT>::quiet_NaN();
  const FLOAT Inf = std::numeric_limits<FLOAT>::infinity();
  const struct {
    const char* Name;
    FVector Saved;
    UBOOL bTruncate;
    UBOOL bLoaded;
  } Cases[] = {
      {"a place in the world", FVector(300, -200, 90), FALSE, TRUE},
      {"not a number", FVector(NaN, 0, 90), FALSE, FALSE},
      {"infinitely far", FVector(0, Inf, 90), FALSE, FALSE},
      {"beyond the world's edge", FVector(3e5f, 0, 90), FALSE, FALSE},
      {"far below the world", FVector(0, 0, -300000.f), FALSE, FALSE},
      {"a record cut short", FVector(300, -200, 90), TRUE, FALSE},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    const FVector Before(0, 0, 86.5f);
    Hero->SetLocation(Before);
    Request->SavedLocation = Case.Saved;
    TArray<BYTE> Bytes;
    FMemoryWriter Writer(Bytes);
    Request->SaveCheckpoint(Writer);
    ASSERT_EQ(Bytes.Num(), 12) << "three floats";
    // Removes the last of the three floats, leaving 8 of the 12 bytes, so the height cannot be
    // read.
    if (Case.bTruncate) Bytes.Remove(8, 4);
    // Cleared so that the place has to come from the bytes and not from what the request still
    // holds.
    Request->SavedLocation = FVector();
    FMemoryReader Reader(Bytes);
    EXPECT_EQ(Request->LoadCheckpoint(Reader), Case.bLoaded);
    EXPECT_EQ(Hero->Location, Case.bLoaded ? Case.Saved : Before);
  }
}

// With the wall ahead, a stick at rest is accepted, and a pushed stick has to point roughly at it.
// Strafe 0.9 with forward 1 is 42 degrees off and passes; strafe 1 with forward 0.9 is 48 degrees
// off and fails, so the limit lies between them.
TEST_F(CrossOverTest, CrossingNeedsARecordAndTheStickTowardsTheObstacle) {
  PC->PlayerInput->aForward = 0.f;
  PC->PlayerInput->aStrafe = 0.f;
  EXPECT_FALSE(CanCrossOverNow(Hero)) << "no record";
  // Registered only now, because the check above needs a hero with no record on offer.
  Provider = FGloamCrossOverProvider::Hook().Add([this](const AGloamPawn_Hero*, FGloamCrossOverInfo& _Out) {
    _Out = Record;
    return true;
  });
  const struct {
    FLOAT Strafe, Forward;
    UBOOL bExpected;
  } Cases[] = {{0.f, 0.f, TRUE}, {0.f, 1.f, TRUE}, {0.9f, 1.f, TRUE}, {1.f, 0.9f, FALSE}, {0.f, -1.f, FALSE}};
  for (const auto& Case : Cases) {
    PC->PlayerInput->aStrafe = Case.Strafe;
    PC->PlayerInput->aForward = Case.Forward;
    EXPECT_EQ(CanCrossOverNow(Hero), Case.bExpected) << Case.Strafe << " " << Case.Forward;
  }
  // Back at rest, which was accepted above, so only the missing element can cause the refusal.
  PC->PlayerInput->aStrafe = PC->PlayerInput->aForward = 0.f;
  Record.EdgeA.Element = nullptr;
  EXPECT_FALSE(CanCrossOverNow(Hero)) << "an edge the guidance does not hold";
}

// The hands go 20 either side of the contact for a spacing of 40, on an edge that ends at Y 100. A
// contact at 90 would put the right hand at 110, so the pair is shifted by 15 to 55 and 95,
// keeping the spacing and 5 units from the end. A crouched hero keeps 70 and 110.
TEST_F(CrossOverTest, TheHandsGoEitherSideOfTheContactAndStayOnTheEdgeUnlessCrouched) {
  Settings->HandSpacing = 40.f;
  const struct {
    const char* Name;
    FLOAT ContactY;
    UBOOL bCrouched;
    FLOAT Left, Right;
  } Cases[] = {
      {"in the middle", 0.f, FALSE, -20.f, 20.f},
      {"near an end: moved inside the edge", 90.f, FALSE, 55.f, 95.f},
      {"near an end, crouched: as it is", 90.f, TRUE, 70.f, 110.f},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    // Changes the crouch bit alone and keeps the hero's other flags.
    Hero->mHeroFlags = Case.bCrouched ? (Hero->mHeroFlags | HEROFLAG_Crouched) : (Hero->mHeroFlags & ~HEROFLAG_Crouched);
    Request->Info = Record;
    Request->Info.ContactPoint = FVector(100, Case.ContactY, 60);
    Request->PlaceCrossOverHands(TRUE);
    ASSERT_TRUE(Request->bHandsPlaced);
    EXPECT_NEAR(Request->HandTargets[0].Y, Case.Left, 1e-3f);
    EXPECT_NEAR(Request->HandTargets[1].Y, Case.Right, 1e-3f);
    EXPECT_EQ(Request->HandRotations[0], FRotator(0, 0, 0)) << "facing into the obstacle";
  }
  // The same call with FALSE takes the placement back, so the flag does not outlast the contact.
  Request->PlaceCrossOverHands(FALSE);
  EXPECT_FALSE(Request->bHandsPlaced);
}

// Settings is the object the hero reaches through his hero settings, so the climbing side sees
// these values with no copy made here. They differ, so mixing up the two getters would fail.
TEST_F(CrossOverTest, TheClimbingRoofEntryTakesItsHeightWindowFromTheCrossOverSettings) {
  Settings->RoofHeightAdd = 75.f;
  Settings->EntryBaseHeight = 12.f;
  const FGloamVNGameWorld World(Hero);
  EXPECT_EQ(World.GetRoofHeightAdd(), 75.f);
  EXPECT_EQ(World.GetEntryBaseHeight(), 12.f);
}

// Flags gets 0 for a dropped candidate and 1 for a kept one, and the return value is the count
// kept. With the hero dropped, a count of 2 means the null entry is counted as kept.
TEST_F(CrossOverTest, TheQueryFilterKeepsWhatTheHeroDoesNotIgnore) {
  AActor* Other = Level.Spawn(AInterpActor::StaticClass(), FVector(500, 0, 0));
  ASSERT_TRUE(Other);
  AActor* Candidates[] = {Hero, Other, nullptr};
  // Filled with 9, which is neither answer, so an entry that was not written cannot pass as one.
  BYTE Flags[3] = {9, 9, 9};
  EXPECT_EQ(Request->FilterCandidates(Candidates, 3, Flags), 2);
  EXPECT_EQ(Flags[0], 0) << "the hero himself";
  EXPECT_EQ(Flags[1], 1);
  // A request with no owner keeps nothing from the filter. The OrAll form then falls back to the
  // full list of 3 instead of returning none.
  FGloamCrossOverRequest Unowned(nullptr, nullptr);
  EXPECT_EQ(Unowned.FilterCandidates(Candidates, 3, Flags), 0);
  EXPECT_EQ(Unowned.FilterCandidatesOrAll(Candidates, 3, Flags), 3);
}

}  // namespace
