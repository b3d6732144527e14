// The look-at waypoint action under the action executor: a glance that finishes at once and keeps
// the head turned, a blocking look that lasts until its head control is gone, a pause, the action
// without settings, the animations it hands over, and what it answers the movement-stop queries.
#include "ActionLookAtSettings.h"
#include "BystanderBehaviorTestSupport.h"
#include "GloamFocusControlHead.h"
#include "GloamNPCDefinition.h"
#include "Navigation/ActionPath.h"
#include "Navigation/WaypointActionExecution.h"
#include "Navigation/WaypointLookAtAction.h"
#include "Waypoint.h"

#include <initializer_list>
#include <memory>

namespace {

// Sets up one waypoint with an action path, and a context that shares this path and holds the NPC,
// then checks look-at actions against them. Some tests queue actions with Begin and call Step on
// the executor, reading the outcome from Steps and from the control on the NPC's head. Others call
// Start, Update or the movement queries on the action directly, which shows the answer before the
// executor handles it. Context outlives a Begin, so Begin has to reset its timers and current
// action each time.
class WaypointLookAtActionTest : public FBystanderFixture {
protected:
  void SetUp() override {
    FBystanderFixture::SetUp();
    Waypoint = Level.Spawn<AWaypoint>(FVector(0, 0, 50));
    ASSERT_TRUE(Waypoint);
    Waypoint->mActionPath = ConstructObject<UActionPathObject>(Level.GetPackage());
    Context = ConstructObject<UActionPathExecutionContext>(Level.GetPackage());
    Context->mActionPath = Waypoint->mActionPath;
    Context->mPawns.AddItem(Pawn);
  }

  UWaypointAction_LookAt* LookAt(UActionLookAtSettingsBase* _Settings) {
    auto* Action = ConstructObject<UWaypointAction_LookAt>(Level.GetPackage());
    // Without this flag StopsMovement answers FALSE even for a blocking look, as the "cannot
    // start" case shows, so every action made here gets it.
    Action->ActionFlags = UWaypointAction::ACTIONFLAG_CanStart;
    Action->SetOwnerWaypoint(FGloamWaypointRef{Waypoint, Waypoint});
    Action->mSettings = _Settings;
    return Action;
  }
  UActionLookAtSettings* Look(FLOAT _Duration, UBOOL _bBlocking) {
    auto* Settings = ConstructObject<UActionLookAtSettings>(Level.GetPackage());
    Settings->mDuration = _Duration;
    Settings->mLookAtFlags = _bBlocking ? DWORD(UActionLookAtSettingsBase::LOOKATFLAG_Blocking) : 0u;
    Settings->mTargetKind = UActionLookAtSettings::TARGETKIND_Hero;
    return Settings;
  }
  // Adds one entry with a single parameter. The stop kind is what StopsMovement later hands back
  // for an animated action.
  void AddAnimation(UWaypointAction_LookAt* _Action, BYTE _StopKind = 0) {
    auto* Animation = ConstructObject<UHeldTestAnimation>(Pawn);
    Animation->mStopKind = _StopKind;
    FWaypointAnimationEntry Entry;
    Entry.mAnimation = Animation;
    Entry.mParameters.AddItem(FName(TEXT("Idle")));
    _Action->Animations.AddItem(Entry);
  }
  // Null when the head slot is empty or holds a control of another class, so a null result stands
  // for a head that was let go.
  UGloamFocusControlHead* Head() const { return Cast<UGloamFocusControlHead>(Pawn->GetFocusComponent(NPCFOCUS_Head)); }

  // The waypoint runs these actions under a fresh executor.
  void Begin(std::initializer_list<UWaypointAction*> _Actions) {
    Waypoint->mActions.Empty();
    for (UWaypointAction* Action : _Actions) Waypoint->mActions.AddItem(Action);
    // Both timers go back to -1 because a test may run Begin twice on the same context, and the
    // pause is measured on them.
    Context->mStartTimer = Context->mUpdateTimer = -1.f;
    Context->mCurrentAction = nullptr;
    Executor = std::make_unique<WaypointActionExecutor>(Context, Steps);
    Executor->Begin(Waypoint);
  }

  AWaypoint* Waypoint = nullptr;
  UActionPathExecutionContext* Context = nullptr;
  TArray<FWaypointActionStep> Steps;
  // Declared after Steps, so it is destroyed before the array it was constructed with.
  std::unique_ptr<WaypointActionExecutor> Executor;
};

TEST_F(WaypointLookAtActionTest, AGlanceFinishesInItsStepAndTheNPCKeepsLookingUntilALaterLookAtTakesTheHead) {
  // The five seconds belong to the head control, not to the action: without the blocking flag they
  // do not hold up the step.
  Begin({LookAt(Look(5.f, FALSE))});
  EXPECT_TRUE(Executor->Step()) << "the waypoint is done in one step";
  UGloamFocusControlHead* First = Head();
  ASSERT_NE(First, nullptr) << "finishing the action left the head turned";
  EXPECT_EQ(First->mFocusName, FName(TEXT("WaypointAction_HeadLookAt")));
  EXPECT_EQ(First->mFocusActor, Hero);
  ASSERT_EQ(Steps.Num(), 1);
  EXPECT_EQ(Steps(0).NothingToReport, 0);

  UActionLookAtSettings* Later = Look(5.f, FALSE);
  // An explicit target wins over the target kind, which Look still sets to the hero. Aiming at the
  // NPC itself makes the second control distinguishable from the first by its actor.
  Later->mTarget = Pawn;
  Begin({LookAt(Later)});
  EXPECT_TRUE(Executor->Step());
  ASSERT_NE(Head(), nullptr);
  EXPECT_NE(Head(), First);
  EXPECT_EQ(Head()->mFocusActor, Pawn);
  EXPECT_FALSE(Pawn->IsActiveFocus(First)) << "the earlier control no longer holds the head";
}

TEST_F(WaypointLookAtActionTest, ABlockingLookAtLastsUntilItsTimeIsUpAndThenTakesItsControlOff) {
  Begin({LookAt(Look(1.f, TRUE))});
  EXPECT_FALSE(Executor->Step());
  UGloamFocusControlHead* Control = Head();
  ASSERT_NE(Control, nullptr);
  // Only the focus manager is ticked, by half of the one second, so the control ages without the
  // rest of the level running.
  Pawn->GetFocusManager()->Tick(0.5f);
  EXPECT_FALSE(Executor->Step()) << "half its time";
  // Its time runs out while the head still holds it; the action ends and takes it off.
  Control->mDuration = 0.f;
  EXPECT_TRUE(Executor->Step());
  EXPECT_EQ(Head(), nullptr);
}

TEST_F(WaypointLookAtActionTest, ABlockingLookAtWhoseHeadControlWasReplacedFinishesAtTheNextUpdate) {
  // Thirty seconds rule out that the look ends because its time ran out; only the replaced control
  // can finish it.
  Begin({LookAt(Look(30.f, TRUE))});
  EXPECT_FALSE(Executor->Step());
  auto* Other = ConstructObject<UGloamFocusControlHead>(Pawn);
  Other->Start(FName(TEXT("LookAtFocus")), Hero, UGloamFocusControlHead::NoLimit);
  Pawn->ActivateFocus(Other, NAME_None);
  EXPECT_TRUE(Executor->Step());
  EXPECT_EQ(Head(), Other) << "the other focus stays";
}

TEST_F(WaypointLookAtActionTest, APauseOfNoDurationFinishesAtOnceALongerOneWaitsOnTheUpdateTimer) {
  auto* Pause = ConstructObject<UActionLookAtSettingsPause>(Level.GetPackage());
  // Pause keeps the duration it was constructed with; the second half of the test raises it to one
  // second on the same object.
  Begin({LookAt(Pause)});
  EXPECT_TRUE(Executor->Step());

  Pause->mDuration = 1.f;
  Begin({LookAt(Pause)});
  EXPECT_FALSE(Executor->Step());
  // No level tick runs here, so the timers are moved by hand. At 0.5 of 1 second the pause waits,
  // and at exactly 1 it is over, so the limit itself counts as reached.
  Context->mStartTimer = Context->mUpdateTimer = 0.5f;
  EXPECT_FALSE(Executor->Step());
  Context->mStartTimer = Context->mUpdateTimer = 1.f;
  EXPECT_TRUE(Executor->Step());
  EXPECT_EQ(Head(), nullptr);
}

TEST_F(WaypointLookAtActionTest, WithoutSettingsOrNPCTheActionFinishesWithNothingToReport) {
  UWaypointAction_LookAt* Bare = LookAt(nullptr);
  FWaypointActionStep Step;
  // Preset to 0 so that the 1 expected below must have been written by Start.
  Step.NothingToReport = 0;
  // The two answers have opposite senses: TRUE from Start means finished, TRUE from Update means
  // still running.
  EXPECT_TRUE(Bare->Start(Context, Step));
  EXPECT_EQ(Step.NothingToReport, 1);
  EXPECT_TRUE(Bare->Update(Context)) << "without settings it answers running";

  UActionPathExecutionContext* NoNPC = ConstructObject<UActionPathExecutionContext>(Level.GetPackage());
  FWaypointActionStep Other;
  Other.NothingToReport = 0;
  // A blocking three-second look would normally keep running, so finishing at once can only come
  // from the empty pawn list.
  EXPECT_TRUE(LookAt(Look(3.f, TRUE))->Start(NoNPC, Other));
  EXPECT_EQ(Other.NothingToReport, 1);
  EXPECT_EQ(Head(), nullptr);
}

TEST_F(WaypointLookAtActionTest, WithAnimationsItHandsOverTheirBehaviourAndRunsWhileItPlays) {
  // The custom animation behaviour is only made for an NPC with a definition; the next test leaves
  // it out.
  Pawn->mNPCDefinition = ConstructObject<UGloamNPCDefinition>(Pawn);
  UWaypointAction_LookAt* Action = LookAt(Look(3.f, FALSE));
  AddAnimation(Action);
  Action->AnimationFlags = UWaypointAction_AnimationBase::ANIMFLAG_LoopList | UWaypointAction_AnimationBase::ANIMFLAG_Bit2;
  FWaypointActionStep Step;
  EXPECT_FALSE(Action->Start(Context, Step)) << "a glance lasts while its animations play";
  auto* Behavior = Cast<UGloamAIBehaviorCustomAnimation>(Step.mBehaviorRequest);
  ASSERT_NE(Behavior, nullptr);
  EXPECT_TRUE(Step.mFlags & FWaypointActionStep::HandedOver);
  EXPECT_EQ(Step.NothingToReport, 0);
  const DWORD Expected = UGloamAIBehaviorCustomAnimation::CANIM_StopAtListEnd | UGloamAIBehaviorCustomAnimation::CANIM_FinishAnimOnTimeOut |
                         UGloamAIBehaviorCustomAnimation::CANIM_LoopList;
  // Masked with Expected, so other flags the behaviour may carry do not matter.
  EXPECT_EQ(Behavior->mFlags & Expected, Expected);
  EXPECT_NE(Head(), nullptr) << "the head turns as well";

  // Update goes by the behaviour the context reports as running, so setting and clearing that
  // field plays the start and end of the animations.
  Context->mRunningBehavior = Behavior;
  EXPECT_TRUE(Action->Update(Context));
  Context->mRunningBehavior = nullptr;
  EXPECT_FALSE(Action->Update(Context)) << "the animations are over";

  // Bits 0 and 2 clear are copied as clear.
  Action->AnimationFlags = 0;
  FWaypointActionStep Plain;
  Action->Start(Context, Plain);
  auto* PlainBehavior = Cast<UGloamAIBehaviorCustomAnimation>(Plain.mBehaviorRequest);
  ASSERT_NE(PlainBehavior, nullptr);
  EXPECT_EQ(PlainBehavior->mFlags & Expected, DWORD(UGloamAIBehaviorCustomAnimation::CANIM_StopAtListEnd));
}

TEST_F(WaypointLookAtActionTest, WhenItsAnimationBehaviourCannotBeMadeTheLookAtAloneAnswers) {
  // No NPC definition: no behaviour.
  UWaypointAction_LookAt* Action = LookAt(Look(3.f, FALSE));
  AddAnimation(Action);
  FWaypointActionStep Step;
  EXPECT_TRUE(Action->Start(Context, Step)) << "the glance's own answer";
  EXPECT_EQ(Step.mBehaviorRequest, nullptr);
  EXPECT_FALSE(Step.mFlags & FWaypointActionStep::HandedOver);
  // The flag stays at 1 although the head has turned: without a behaviour there is no handover to
  // report.
  EXPECT_EQ(Step.NothingToReport, 1);
  EXPECT_NE(Head(), nullptr);
}

TEST_F(WaypointLookAtActionTest, ItStopsMovementWhenBlockingTurningOrAnimating) {
  struct FCase {
    const char* mName;
    UBOOL mbSettings, mbBlocking, mbTurn, mbAnimated, mbStartable;
    UBOOL mbStops;
    INT mKind;
  };
  // Settings and the start flag come first: without either, blocking, turning and animations count
  // for nothing. Otherwise one of the three is enough, and an animated glance answers with its
  // animation's kind, 3, instead of 0.
  const FCase Cases[] = {
      {"plain glance", TRUE, FALSE, FALSE, FALSE, TRUE, FALSE, -1},
      {"blocking", TRUE, TRUE, FALSE, FALSE, TRUE, TRUE, 0},
      {"glance taking the orientation", TRUE, FALSE, TRUE, FALSE, TRUE, TRUE, 0},
      {"animated glance", TRUE, FALSE, FALSE, TRUE, TRUE, TRUE, 3},
      {"no settings", FALSE, TRUE, TRUE, TRUE, TRUE, FALSE, -1},
      {"cannot start", TRUE, TRUE, FALSE, FALSE, FALSE, FALSE, -1},
  };
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.mName);
    UWaypointAction_LookAt* Action = LookAt(Case.mbSettings ? Look(3.f, Case.mbBlocking) : nullptr);
    if (Case.mbTurn) Action->ActionFlags |= UWaypointAction::ACTIONFLAG_TakeOrientation;
    if (!Case.mbStartable) Action->ActionFlags &= ~UWaypointAction::ACTIONFLAG_CanStart;
    if (Case.mbAnimated) AddAnimation(Action, 3);
    // Starts at -1, a value no stopping case expects, so the rows with -1 show that no kind was
    // given.
    INT Kind = -1;
    EXPECT_EQ(Action->StopsMovement(Context, Kind), Case.mbStops);
    EXPECT_EQ(Kind, Case.mKind);
  }
}

TEST_F(WaypointLookAtActionTest, ANegativeDurationRequiresAStopWithoutSettingsTheActionsFlagDoes) {
  EXPECT_TRUE(LookAt(Look(-1.f, FALSE))->RequiresMovementStop());
  // Zero is not negative, and blocking alone does not require a stop here, though it does make
  // StopsMovement answer TRUE.
  EXPECT_FALSE(LookAt(Look(0.f, TRUE))->RequiresMovementStop());
  UWaypointAction_LookAt* Flagged = LookAt(Look(2.f, FALSE));
  Flagged->ActionFlags |= UWaypointAction::ACTIONFLAG_RequiresMovementStop;
  EXPECT_FALSE(Flagged->RequiresMovementStop()) << "the settings decide";
  // The flag is still set from above; taking the settings away is the only change that turns the
  // answer round.
  Flagged->mSettings = nullptr;
  EXPECT_TRUE(Flagged->RequiresMovementStop());
  EXPECT_EQ(Flagged->GetDetailsText(), FString(TEXT("{LookAt}")));
}

}  // namespace
