// The flow-control waypoint actions: when a conditional action may start, its texts and its cached
// outcome; the repeat action's restart, one per executor step; the wait-until action, which
// finishes at once on a condition already true and otherwise hands its NPC a behaviour that ends
// when the condition holds.
#include "Behaviors/GloamAIBehaviorCustomAnimation.h"
#include "GloamAIBehaviorManager.h"
#include "GloamCustomAction.h"
#include "Navigation/WaypointActionExecution.h"
#include "Navigation/WaypointCondition.h"
#include "Navigation/WaypointFlowActions.h"
#include "UnClassBuilder.h"
#include "WaypointActionTestFixture.h"

// Counts its starts; finishes at once.
class UFlowTestProbe : public UWaypointAction {
  DECLARE_CLASS(UFlowTestProbe, UWaypointAction, 0, WaypointFlowActionsTest)

public:
  // Tells how often the executor has reached this action, and so how many passes of the list were
  // begun.
  INT mStarts = 0;
  UBOOL Start(UActionPathExecutionContext* _Context, FWaypointActionStep& _OutStep) override {
    // The base start runs before the count. Returning TRUE marks the action as finished, so the
    // executor can go on to the next one within the same step.
    Super::Start(_Context, _OutStep);
    ++mStarts;
    return TRUE;
  }
};
IMPLEMENT_CLASS(UFlowTestProbe) {}

namespace {

class WaypointFlowActionsTest : public FWaypointActionTestFixture {
protected:
  WaypointFlowActionsTest() : FWaypointActionTestFixture(TEXT("WaypointFlowActionsMap")) {}

  void SetUp() override {
    // SetUp runs before each test while the registration is global, so without this check the
    // second test would register the package again.
    if (!UObject::IsNativePackageRegistered(TEXT("WaypointFlowActionsTest"))) {
      UObject::StaticRegisterNativePackage(TEXT("WaypointFlowActionsTest"),
                                           [](FNativePackageContents& P) { P.Class<UFlowTestProbe>(); });
    }
    // Comes after the registration, so that the probe class is known by the time actions are made.
    FWaypointActionTestFixture::SetUp();
  }

  // A new text, evaluated afresh.
  static void SetText(UWaypointActionConditionExpression* _Expression, const TCHAR* _Text) {
    _Expression->ExpressionText = _Text;
    _Expression->mCacheFlags = 0;
  }

  UWaypointAction* Startable() { return Action<UFlowTestProbe>(); }
  // Passing 0 in place of the default argument gives an action that may not start.
  UWaypointAction* Disabled() { return Action<UFlowTestProbe>(0); }
};

// With lists of equal length the entries are not looked at, so one disabled action on each side
// still passes. With two against one they are, and the single disabled else action is enough to
// refuse.
TEST_F(WaypointFlowActionsTest, AConditionalActionStartsWithListsOfEqualLengthOrWhenAllItsActionsCan) {
  struct FCase {
    const char* mName;
    TArray<UWaypointAction*> mThen;
    TArray<UWaypointAction*> mElse;
    UBOOL mbExpected;
  };
  const FCase Cases[] = {
      {"one each, neither can start", {Disabled()}, {Disabled()}, TRUE},
      {"both empty", {}, {}, TRUE},
      {"one then that can start", {Startable()}, {}, TRUE},
      {"one then that cannot", {Disabled()}, {}, FALSE},
      {"an else action that cannot", {Startable(), Startable()}, {Disabled()}, FALSE},
      {"null entries are skipped", {Startable(), nullptr}, {Startable()}, TRUE},
  };
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.mName);
    auto* If = Action<UWaypointAction_If>();
    If->mThenActions = Case.mThen;
    If->mElseActions = Case.mElse;
    EXPECT_EQ(If->CanStart(), Case.mbExpected);
  }
  // The base test comes first.
  auto* Off = Action<UWaypointAction_If>(0);
  // Both its lists are empty, which passed above, so the FALSE can only come from the base test.
  EXPECT_FALSE(Off->CanStart());
}

TEST_F(WaypointFlowActionsTest, FlowActionsDescribeThemselvesByTheirExpressionAndHandItTheirOwner) {
  UWaypointActionConditionExpression* OnPing = Expression(TEXT("IsPing()"));
  auto* If = Action<UWaypointAction_If>();
  If->mCondition = OnPing;
  auto* Repeat = Action<UWaypointAction_RepeatWhile>();
  Repeat->mCondition = Expression(TEXT("Again"));
  auto* Until = Action<UWaypointAction_WaitUntil>();
  Until->mCondition = Expression(TEXT("Ready && !Late"));
  const FGloamWaypointRef Owner{Waypoint, Waypoint};
  // The conditions are already in place, because this call is what passes the owner on to them.
  If->SetOwnerWaypoint(Owner);
  Repeat->SetOwnerWaypoint(Owner);
  Until->SetOwnerWaypoint(Owner);

  EXPECT_STREQ(*If->GetDescription(), TEXT("IsPing()"));
  EXPECT_STREQ(*Repeat->GetDescription(), TEXT("Again"));
  EXPECT_STREQ(*Until->GetDescription(), TEXT("Ready && !Late")) << "no animations: the condition alone";
  // The call through a const pointer needs a const GetCondition, which has to give the same object
  // as the other one.
  const UWaypointAction_If* ConstIf = If;
  EXPECT_EQ(If->GetCondition(), OnPing);
  EXPECT_EQ(ConstIf->GetCondition(), OnPing);
  // The casts give the list one element type, without which the loop could not deduce it.
  for (UWaypointAction* Holder : {static_cast<UWaypointAction*>(If), static_cast<UWaypointAction*>(Repeat),
                                  static_cast<UWaypointAction*>(Until)}) {
    auto* Held = Cast<UWaypointActionConditionExpression>(Holder->GetCondition());
    ASSERT_NE(Held, nullptr);
    EXPECT_EQ(Held->mOwner, Owner) << *Holder->GetName();
  }

  // A condition of another kind has no text, but is still the action's condition.
  auto* Friend = ConstructObject<UWaypointActionCondition_FriendArrived>(Level.GetPackage());
  If->mCondition = Friend;
  EXPECT_STREQ(*If->GetConditionText(), TEXT(""));
  EXPECT_EQ(If->GetCondition(), Friend);

  // With animations the wait-until names them before its condition.
  FWaypointAnimationEntry Entry;
  Entry.mAnimation = ConstructObject<UGloamCustomAction>(Level.GetPackage(), FName(TEXT("Idle")));
  Until->Animations.AddItem(Entry);
  EXPECT_STREQ(*Until->GetDescription(), TEXT("Idle x1  (Ready && !Late)"));
}

TEST_F(WaypointFlowActionsTest, AnUndecidedOutcomeStaysCachedUntilTheWaypointIsLeft) {
  UWaypointActionConditionExpression* Condition = Expression(TEXT("("));
  auto* If = Action<UWaypointAction_If>();
  If->mCondition = Condition;
  If->mThenActions = {Startable()};
  // The reset visitor goes through the waypoint's own list, so the action has to be in it to be
  // reached.
  Waypoint->mActions = {If};

  EXPECT_EQ(If->Evaluate(Context), UWaypointActionData_If::OUTCOME_Undecided);
  // This clears the cache of the expression itself, so the Undecided that follows must come from
  // the outcome kept for the If action.
  SetText(Condition, TEXT("true"));
  EXPECT_EQ(If->Evaluate(Context), UWaypointActionData_If::OUTCOME_Undecided) << "cached";
  IfResetVisitor Reset(Context);
  // Beginning the waypoint anew drops the kept outcome, and the next Evaluate reads the text
  // "true".
  Reset.Begin(Waypoint);
  EXPECT_EQ(If->Evaluate(Context), UWaypointActionData_If::OUTCOME_Then);
  // Without a condition: undecided.
  auto* Bare = Action<UWaypointAction_If>();
  EXPECT_EQ(Bare->Evaluate(Context), UWaypointActionData_If::OUTCOME_Undecided);
}

TEST_F(WaypointFlowActionsTest, ARepeatAsksForARestartWhileItsConditionHolds) {
  struct FCase {
    const TCHAR* mText;
    UBOOL mbRestart;
    BYTE NothingToReport;
  };
  const FCase Cases[] = {
      {TEXT("true"), TRUE, 0},
      {TEXT("false"), FALSE, 0},
      // Cannot be told: nothing to report.
      {TEXT("true &&"), FALSE, 1},
  };
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.mText);
    // The rows share one context, so the restart flag left by the first row would otherwise show
    // up in the second.
    Context->mFlags = 0;
    auto* Repeat = Action<UWaypointAction_RepeatWhile>();
    Repeat->mCondition = Expression(Case.mText);
    FWaypointActionStep Step;
    // The return value is the same in each row; the wish for a restart travels as a flag on the
    // context.
    EXPECT_TRUE(Repeat->Start(Context, Step)) << "always finished";
    EXPECT_EQ(Context->HasFlag(UActionPathExecutionContext::CTXFLAG_Restart), Case.mbRestart);
    // A false condition is an ordinary outcome and leaves this at 0. Only the text that cannot be
    // evaluated sets it.
    EXPECT_EQ(Step.NothingToReport, Case.NothingToReport);
  }
}

// A list whose actions all finish at once restarts at most once per step, so each update ends;
// the list runs again on every step for as long as the condition holds.
TEST_F(WaypointFlowActionsTest, ARepeatOverActionsThatFinishAtOnceRestartsOncePerStep) {
  auto* Probe = Action<UFlowTestProbe>();
  auto* Repeat = Action<UWaypointAction_RepeatWhile>();
  UWaypointActionConditionExpression* Condition = Expression(TEXT("true"));
  Repeat->mCondition = Condition;
  Waypoint->mActions = {Probe, Repeat};
  TArray<FWaypointActionStep> Steps;
  WaypointActionExecutor Executor(Context, Steps);
  Executor.Begin(Waypoint);

  // In each step the probe starts and finishes at once, the repeat asks for a restart, and the
  // step ends there unfinished. After step 3 the probe has therefore started three times, not
  // more.
  for (INT Step = 1; Step <= 3; ++Step) {
    EXPECT_FALSE(Executor.Step()) << "step " << Step;
    EXPECT_EQ(Probe->mStarts, Step) << "one pass of the list per step";
  }
  SetText(Condition, TEXT("false"));
  EXPECT_TRUE(Executor.Step()) << "the condition over, the list ends";
  // The repeat stands behind the probe, so the last step runs the probe once more before the
  // condition is found false: 3 + 1 = 4.
  EXPECT_EQ(Probe->mStarts, 4);
}

// The action goes on waiting only when the condition is known to be false and there is an NPC to
// do the waiting. A text that cannot be told ends it at once, as otherwise the route could hang on
// a faulty expression.
TEST_F(WaypointFlowActionsTest, AWaitUntilFinishesAtOnceWhenTrueOrUntoldAndOtherwiseHandsOverAWatchingBehaviour) {
  struct FCase {
    const char* mName;
    const TCHAR* mText;  // null: no condition
    UBOOL mbWithNPC;
    UBOOL mbFinished;
    BYTE NothingToReport;
  };
  const FCase Cases[] = {
      {"true on arrival", TEXT("true"), TRUE, TRUE, 0},
      {"cannot be told", TEXT("true &&"), TRUE, TRUE, 1},
      {"no condition", nullptr, TRUE, TRUE, 1},
      {"no NPC", TEXT("false"), FALSE, TRUE, 1},
      {"false: waits", TEXT("false"), TRUE, FALSE, 0},
  };
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.mName);
    auto* Until = Action<UWaypointAction_WaitUntil>();
    if (Case.mText) Until->mCondition = Expression(Case.mText);
    // Each row gets a context of its own, so that the row without an NPC can leave the pawn list
    // empty.
    UActionPathExecutionContext* Run = ConstructObject<UActionPathExecutionContext>(Level.GetPackage());
    Run->mActionPath = Waypoint->mActionPath;
    if (Case.mbWithNPC) Run->mPawns.AddItem(NPC);
    FWaypointActionStep Step;
    EXPECT_EQ(Until->Start(Run, Step), Case.mbFinished);
    EXPECT_EQ(Step.NothingToReport, Case.NothingToReport);
    if (Case.mbFinished) {
      EXPECT_EQ(Step.mBehaviorRequest, nullptr) << "nothing animates";
      EXPECT_FALSE(Step.mFlags & FWaypointActionStep::HandedOver);
      // A finished action has no behaviour, so the checks below would have nothing to look at.
      continue;
    }
    auto* Behavior = Cast<UGloamAIBehaviorCustomAnimation>(Step.mBehaviorRequest);
    ASSERT_NE(Behavior, nullptr);
    EXPECT_TRUE(Step.mFlags & FWaypointActionStep::HandedOver);
    // The behaviour holds the same condition object, not a copy, and so sees changes made to it
    // later.
    EXPECT_EQ(Behavior->mStopCondition, Until->mCondition);
    // Reaching the end of the animation list must not end the wait; that is left to the condition.
    EXPECT_FALSE(Behavior->mFlags & UGloamAIBehaviorCustomAnimation::CANIM_StopAtListEnd);
    // Update answers TRUE although the condition is still false, since the waiting was handed over
    // together with the behaviour.
    EXPECT_TRUE(Until->Update(Run)) << "its behaviour ends it";
  }
}

// The two flag sets have separate names and are translated bit by bit, so the rows try none, each
// one alone and both together.
TEST_F(WaypointFlowActionsTest, AWaitUntilHandsItsAnimationFlagsToTheBehaviour) {
  struct FCase {
    DWORD mAnimationFlags;
    DWORD mExpected;
  };
  const DWORD LoopList = UGloamAIBehaviorCustomAnimation::CANIM_LoopList;
  const DWORD FinishAnim = UGloamAIBehaviorCustomAnimation::CANIM_FinishAnimOnTimeOut;
  const FCase Cases[] = {
      {0, 0},
      {UWaypointAction_AnimationBase::ANIMFLAG_LoopList, LoopList},
      {UWaypointAction_AnimationBase::ANIMFLAG_Bit2, FinishAnim},
      {UWaypointAction_AnimationBase::ANIMFLAG_LoopList | UWaypointAction_AnimationBase::ANIMFLAG_Bit2, LoopList | FinishAnim},
  };
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.mAnimationFlags);
    auto* Until = Action<UWaypointAction_WaitUntil>();
    Until->mCondition = Expression(TEXT("false"));
    Until->AnimationFlags = Case.mAnimationFlags;
    FWaypointActionStep Step;
    // The condition has to be false here, because a true one would finish at once and produce no
    // behaviour to inspect.
    ASSERT_FALSE(Until->Start(Context, Step));
    auto* Behavior = Cast<UGloamAIBehaviorCustomAnimation>(Step.mBehaviorRequest);
    ASSERT_NE(Behavior, nullptr);
    // The mask leaves out the behaviour's other flags, which this test makes no claim about.
    EXPECT_EQ(Behavior->mFlags & (LoopList | FinishAnim), Case.mExpected);
  }
}

TEST_F(WaypointFlowActionsTest, TheWaitUntilBehaviourEndsOnceItsConditionHolds) {
  auto* Controller = Cast<AGloamAIController>(NPC->Controller);
  auto* Manager = ConstructObject<UGloamAIBehaviorManager>(NPC);
  // The manager is tied to the controller in both directions before a behaviour is started on it.
  Manager->Init(Controller);
  Controller->mBehaviorManager = Manager;
  auto* Until = Action<UWaypointAction_WaitUntil>();
  UWaypointActionConditionExpression* Condition = Expression(TEXT("false"));
  Until->mCondition = Condition;
  FWaypointActionStep Step;
  ASSERT_FALSE(Until->Start(Context, Step));
  auto* Behavior = Cast<UGloamAIBehaviorCustomAnimation>(Step.mBehaviorRequest);
  ASSERT_NE(Behavior, nullptr);
  Manager->StartBehavior(Behavior);
  // Thirty updates of 0.1 make three seconds, enough to show that the behaviour does not end by
  // itself while it has no animation to play.
  for (INT Frame = 0; Frame < 30; ++Frame) Manager->Update(0.1f);
  EXPECT_FALSE(Behavior->mIsSucceeded) << "waits while the condition is false";
  EXPECT_EQ(Behavior->GetState(), UGloamAIBehaviorCustomAnimation::STATE_Pause);
  SetText(Condition, TEXT("true"));
  // Allows up to three updates and stops at the first success, so the test does not depend on the
  // exact frame in which the condition is looked at.
  for (INT Frame = 0; Frame < 3 && !Behavior->mIsSucceeded; ++Frame) Manager->Update(0.1f);
  EXPECT_TRUE(Behavior->mIsSucceeded);
  EXPECT_EQ(Behavior->GetState(), UGloamAIBehaviorCustomAnimation::STATE_End);
}

TEST_F(WaypointFlowActionsTest, AWaitUntilLetsGoOfItsFriendWhenItEnds) {
  for (const UBOOL bAbort : {FALSE, TRUE}) {
    SCOPED_TRACE(bAbort ? "abort" : "finish");
    auto* Friend = ConstructObject<UWaypointActionCondition_FriendArrived>(Level.GetPackage());
    // The flag is set by hand with no pawn or spawner behind it, so the test covers just one
    // thing: that ending the action reaches the condition and unregisters it.
    Friend->mArrivalFlags = UWaypointActionCondition_FriendArrived::ARRIVAL_Registered;
    auto* Until = Action<UWaypointAction_WaitUntil>();
    Until->mCondition = Friend;
    // An action can end in either way, and a release missing from one of them would leave the
    // condition registered.
    if (bAbort) Until->Abort(Context);
    else Until->Finish(Context);
    EXPECT_FALSE(Friend->mArrivalFlags & UWaypointActionCondition_FriendArrived::ARRIVAL_Registered);
  }
}

}  // namespace
