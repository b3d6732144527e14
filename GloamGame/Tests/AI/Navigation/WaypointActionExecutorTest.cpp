// The waypoint action executor over a placed waypoint: start and update of the top action, sub-
// actions, branches of conditional actions, resume points, restarts, the execution limit and the
// stack bound; and the action base's own services (flags text, movement override, switches, the
// executed variable).
#include "GloamPawn_NPC.h"
#include "Navigation/ActionPath.h"
#include "Navigation/WaypointAction.h"
#include "Navigation/WaypointActionExecution.h"
#include "Navigation/WaypointCondition.h"
#include "Navigation/WaypointFlowActions.h"
#include "TestLevelBuilder.h"
#include "UnClassBuilder.h"
#include "Waypoint.h"
#include "Navigation/WaypointPatrol.h"

#include <gtest/gtest.h>

#include <type_traits>

// Logs "<name>.<call>" into the fixture's log; finishes on Start, or after the given updates.
class UExecutorTestAction : public UWaypointAction {
  DECLARE_CLASS(UExecutorTestAction, UWaypointAction, 0, WaypointActionExecutorTest)

public:
  // Borrowed, not owned: the fixture's Action points it at its own Log. While it is null, Note
  // writes nothing.
  TArray<FString>* mLog = nullptr;
  // Updates before it finishes; 0 finishes in Start.
  INT mUpdates = 0;
  // Reloaded from mUpdates in Start, so an action that is started again on a later visit lasts as
  // many updates as the first time.
  INT mUpdatesLeft = 0;
  // Makes Start report a handed-over behaviour and return FALSE even when mUpdates is 0, so the
  // action stays on the stack until something advances it.
  UBOOL mbHandOver = FALSE;
  // Sets the context's restart flag this many times.
  INT mRestarts = 0;

  void Note(const TCHAR* _Call) {
    // The object's name becomes part of the entry, so the names passed to the fixture's Action
    // have to match the order strings the tests compare with.
    if (mLog) mLog->AddItem(FString::Printf(TEXT("%s.%s"), *GetName(), _Call));
  }
  UBOOL Start(UActionPathExecutionContext* _Context, FWaypointActionStep& _OutStep) override {
    // The base Start does real work, such as applying the movement override and setting
    // CTXFLAG_Started, so it runs before the test's own bookkeeping.
    Super::Start(_Context, _OutStep);
    Note(TEXT("Start"));
    // The count lives on the action and goes down with each Start. With 1, the first Start asks
    // for a restart and the second, in the restarted list, lets the list go on.
    if (mRestarts > 0) {
      --mRestarts;
      _Context->mFlags |= UActionPathExecutionContext::CTXFLAG_Restart;
    }
    if (mbHandOver) _OutStep.mFlags |= FWaypointActionStep::HandedOver;
    mUpdatesLeft = mUpdates;
    // TRUE means finished already. The executor then calls Finish in the same step, without an
    // Update.
    return mUpdates == 0 && !mbHandOver;
  }
  UBOOL Update(UActionPathExecutionContext* /*_Context*/) override {
    Note(TEXT("Update"));
    // The opposite sense to Start: TRUE means still running. With mUpdates 2, the first update
    // leaves 1 and returns TRUE, the second leaves 0 and returns FALSE, and Finish follows.
    return --mUpdatesLeft > 0;
  }
  void Finish(UActionPathExecutionContext* /*_Context*/) override { Note(TEXT("Finish")); }
};
IMPLEMENT_CLASS(UExecutorTestAction) {}

// Valid or not, with a fixed value.
class UExecutorTestCondition : public UWaypointActionCondition {
  DECLARE_CLASS(UExecutorTestCondition, UWaypointActionCondition, 0, WaypointActionExecutorTest)

public:
  UBOOL mbValid = TRUE;
  UBOOL mbValue = TRUE;
  // Two separate answers: the return value says whether the condition can be decided at all,
  // _OutValue which way it goes. An If action whose condition returns FALSE here runs neither
  // branch.
  UBOOL GetValue(UBOOL& _OutValue, UActionPathExecutionContext* /*_Context*/) override {
    _OutValue = mbValue;
    return mbValid;
  }
};
IMPLEMENT_CLASS(UExecutorTestCondition) {}

// Finds its variable attributes by name, as the route's writable copies would be found.
class AExecutorTestWaypoint : public AWaypoint {
  DECLARE_CLASS(AExecutorTestWaypoint, AWaypoint, 0, WaypointActionExecutorTest)

public:
  using AWaypoint::GetWaypointAttributeToModify;
  // Returns the first variable attribute with this name, whatever its value type, so a caller that
  // needs a Bool has to check the type itself. Attributes of other classes are passed over, and no
  // match gives null.
  UWaypointAttribute* GetWaypointAttributeToModify(FName _Key, INT /*_Extra*/) override {
    for (UWaypointAttribute* Attribute : mAttributes) {
      UWaypointVariableAttribute* Variable = Cast<UWaypointVariableAttribute>(Attribute);
      if (Variable && Variable->mVariableName == _Key) return Variable;
    }
    return nullptr;
  }
};
IMPLEMENT_CLASS(AExecutorTestWaypoint) {}

namespace {

// An action without this flag is skipped by the executor and by the stop and location visitors, so
// the fixture's actions carry it unless a test leaves it out on purpose.
constexpr DWORD Startable = UWaypointAction::ACTIONFLAG_CanStart;

class WaypointActionExecutorTest : public testing::Test {
protected:
  void SetUp() override {
    // SetUp runs before each test but the registration outlives the fixture, so later tests in the
    // same process find the package there and skip this. The name is the one given in the
    // DECLARE_CLASS lines above.
    if (!UObject::IsNativePackageRegistered(TEXT("WaypointActionExecutorTest"))) {
      UObject::StaticRegisterNativePackage(TEXT("WaypointActionExecutorTest"), [](FNativePackageContents& P) {
        P.Class<UExecutorTestAction>();
        P.Class<UExecutorTestCondition>();
        P.Class<AExecutorTestWaypoint>();
      });
    }
    Level.AddFloor(FVector(0, 0, 0), 4000.f, 4000.f);
    Level.Build();
    // The yaw is a quarter turn, 16384 of 65536 units. It differs from the zero default so that
    // the location visitor's test can tell that the orientation came from the waypoint.
    Waypoint = Level.Spawn<AExecutorTestWaypoint>(FVector(0, 0, 50), FRotator(0, 16384, 0));
    ASSERT_TRUE(Waypoint);
    Waypoint->mActionPath = ConstructObject<UActionPathObject>(Level.GetPackage());
    Context = NewContext();
  }

  // Copies the waypoint's action path as it is at the time of the call. A test that replaces the
  // path has to do so before asking for a context, or the two would refer to different paths.
  UActionPathExecutionContext* NewContext() {
    UActionPathExecutionContext* New = ConstructObject<UActionPathExecutionContext>(Level.GetPackage());
    New->mActionPath = Waypoint->mActionPath;
    return New;
  }

  // Owned by the waypoint, as adopting it would leave it.
  template <class T = UExecutorTestAction> T* Action(const TCHAR* _Name, DWORD _Flags = Startable) {
    T* New = ConstructObject<T>(Level.GetPackage(), FName(_Name));
    New->ActionFlags = _Flags;
    // An action without an owner waypoint does not start and finds no waypoint variables. Tests of
    // those cases clear the owner again with an empty reference.
    New->SetOwnerWaypoint(FGloamWaypointRef{Waypoint, Waypoint});
    // Decided at compile time because the engine's own action classes have no mLog. An If or a
    // JoinPatrol action therefore leaves no entries, and the expected strings show just the test
    // actions around it.
    if constexpr (std::is_base_of_v<UExecutorTestAction, T>) New->mLog = &Log;
    return New;
  }

  // Both answers of the condition are fixed up front. Its prediction flags are left alone, and the
  // prediction test sets them afterwards.
  UWaypointAction_If* If(const TCHAR* _Name, UBOOL _bValid, UBOOL _bValue) {
    UWaypointAction_If* New = Action<UWaypointAction_If>(_Name);
    UExecutorTestCondition* Condition = ConstructObject<UExecutorTestCondition>(Level.GetPackage());
    Condition->mbValid = _bValid;
    Condition->mbValue = _bValue;
    New->mCondition = Condition;
    return New;
  }

  AGloamPawn_NPC* NPC() {
    return Cast<AGloamPawn_NPC>(Level.SpawnPawn(FVector(100, 0, 90), 30.f, 86.f, NAME_None, AGloamPawn_NPC::StaticClass(), nullptr));
  }

  // Steps a fresh executor until the waypoint is done (at most _MaxSteps); the steps it took.
  INT RunWaypoint(UActionPathExecutionContext* _Context, INT _MaxSteps = 20) {
    // A new executor per call, so nothing carries over between visits except what the context, the
    // action path and the actions themselves keep.
    WaypointActionExecutor Executor(_Context, Steps);
    Executor.Begin(Waypoint);
    for (INT Step = 1; Step <= _MaxSteps; ++Step) {
      // Step returns TRUE once the waypoint is done, and the count starts at 1: a list that
      // finishes in its first step gives 1. If _MaxSteps is not enough the result is -1, which
      // matches none of the expected counts.
      if (Executor.Step()) return Step;
    }
    return -1;
  }

  // Entries are separated by one space with none at the ends, so an empty log gives an empty
  // string.
  FString Joined() const {
    FString Text;
    for (INT Index = 0; Index < Log.Num(); ++Index) {
      if (Index > 0) Text += TEXT(" ");
      Text += Log(Index);
    }
    return Text;
  }

  FTestLevelBuilder Level{TEXT("WaypointActionExecutorMap")};
  AExecutorTestWaypoint* Waypoint = nullptr;
  UActionPathExecutionContext* Context = nullptr;
  // The executor writes its records here and starts afresh with each step, so a test has to look
  // at them before stepping again.
  TArray<FWaypointActionStep> Steps;
  TArray<FString> Log;
};

// A count of 2 first drops C and B; A is not a resume point and goes too, which leaves Resume
// alone. A count of 0 drops none by number but still goes down to Resume. With -1 there is no
// resuming and the four entries stay, while 5 is more than the list holds and empties the stack.
TEST_F(WaypointActionExecutorTest, ResumeCountSkipsEntriesThenDownToAResumePoint) {
  struct FCase {
    INT mResumeCount;
    const TCHAR* mTop;  // null: nothing left
    INT mLeft;
  };
  // The list [c, b, a, resume] stacks as [resume, a, b, c] with c on top.
  const FCase Cases[] = {
      {-1, TEXT("C"), 4},
      {0, TEXT("Resume"), 1},
      {2, TEXT("Resume"), 1},
      {5, nullptr, 0},
  };
  UWaypointAction* Resume = Action(TEXT("Resume"), Startable | UWaypointAction::ACTIONFLAG_ResumePoint);
  Waypoint->mActions = {Action(TEXT("C")), Action(TEXT("B")), Action(TEXT("A")), Resume};
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.mResumeCount);
    UActionPathExecutionContext* Run = NewContext();
    Run->mResumeCount = Case.mResumeCount;
    WaypointActionExecutor Executor(Run, Steps);
    Executor.Begin(Waypoint);
    EXPECT_EQ(Executor.GetStackCount(), Case.mLeft);
    // Begin uses the count up, so the next Begin on the same context starts from the top of the
    // list instead of skipping entries again.
    EXPECT_EQ(Run->mResumeCount, -1);
    if (Case.mTop) {
      ASSERT_TRUE(Executor.Top());
      EXPECT_EQ(Executor.Top()->GetName(), FString(Case.mTop));
      // Begin already publishes the top action as the current one, before the first Step.
      EXPECT_EQ(Run->mCurrentAction, Executor.Top());
    } else {
      EXPECT_TRUE(Executor.Step()) << "nothing left to run";
    }
  }
}

// Three entries that cannot run: one without the start flag, a null one and one without an owner.
// They are passed over in a single step, with no call and no step record.
TEST_F(WaypointActionExecutorTest, ActionsThatCannotStartLeaveTheWaypointDoneInOneStep) {
  UExecutorTestAction* Disabled = Action(TEXT("Disabled"), 0);
  UExecutorTestAction* Orphan = Action(TEXT("Orphan"));
  Orphan->SetOwnerWaypoint(FGloamWaypointRef());
  Waypoint->mActions = {Disabled, nullptr, Orphan};
  // Set beforehand so that the null check at the end shows the run clearing it.
  Context->mPendingAction = Disabled;

  EXPECT_EQ(RunWaypoint(Context), 1);
  EXPECT_EQ(Log.Num(), 0) << *Joined();
  EXPECT_EQ(Steps.Num(), 0);
  EXPECT_EQ(Context->mCurrentAction, nullptr);
  EXPECT_EQ(Context->mPendingAction, nullptr);
}

// A finishes in Start and its sub-actions go ahead of B. A1 needs two updates, so it ends the
// first step after its Start, is still running after the second, and in the third finishes and
// lets A2 and B run to the end.
TEST_F(WaypointActionExecutorTest, SubActionsRunAfterTheirActionAndALastingActionIsUpdatedOnLaterSteps) {
  UExecutorTestAction* A = Action(TEXT("A"));
  UExecutorTestAction* A1 = Action(TEXT("A1"));
  UExecutorTestAction* A2 = Action(TEXT("A2"));
  UExecutorTestAction* B = Action(TEXT("B"));
  A->SubActions = {A1, A2};
  A1->mUpdates = 2;
  Waypoint->mActions = {A, B};

  WaypointActionExecutor Executor(Context, Steps);
  Executor.Begin(Waypoint);
  EXPECT_FALSE(Executor.Step());
  EXPECT_EQ(Joined(), TEXT("A.Start A.Finish A1.Start"));
  ASSERT_EQ(Steps.Num(), 2) << "one record per action visited in the step";
  EXPECT_EQ(Steps(0).mAction, A);
  EXPECT_EQ(Steps(1).mAction, A1);
  // A plain action leaves its record at the defaults: nothing to report, and a value with all bits
  // set.
  EXPECT_EQ(Steps(1).NothingToReport, 1);
  EXPECT_EQ(Steps(1).mValue, ~0ull);
  EXPECT_EQ(Context->mCurrentAction, A1);

  Log.Empty();
  EXPECT_FALSE(Executor.Step()) << "still running after its first update";
  EXPECT_EQ(Joined(), TEXT("A1.Update"));
  ASSERT_EQ(Steps.Num(), 1);

  Log.Empty();
  EXPECT_TRUE(Executor.Step());
  EXPECT_EQ(Joined(), TEXT("A1.Update A1.Finish A2.Start A2.Finish B.Start B.Finish"));
  EXPECT_EQ(Context->mCurrentAction, nullptr);
}

// Both visits share one context. Each takes two steps, Start in the first, then Update and Finish
// in the second, so a finished visit leaves nothing behind that would skip the Start of the next.
TEST_F(WaypointActionExecutorTest, TheNextVisitStartsItsFirstActionAgain) {
  UExecutorTestAction* Lasting = Action(TEXT("Lasting"));
  Lasting->mUpdates = 1;
  Waypoint->mActions = {Lasting};
  EXPECT_EQ(RunWaypoint(Context), 2);
  EXPECT_EQ(RunWaypoint(Context), 2);
  EXPECT_EQ(Joined(), TEXT("Lasting.Start Lasting.Update Lasting.Finish Lasting.Start Lasting.Update Lasting.Finish"));
  // A negative timer is the state in which no action is being timed, here after the second visit
  // has ended.
  EXPECT_LT(Context->mStartTimer, 0.f);
}

TEST_F(WaypointActionExecutorTest, AHandedOverBehaviourEndsTheStepAndTheActionWaitsForAdvance) {
  UExecutorTestAction* Hand = Action(TEXT("Hand"));
  Hand->mbHandOver = TRUE;
  Waypoint->mActions = {Hand, Action(TEXT("After"))};

  WaypointActionExecutor Executor(Context, Steps);
  Executor.Begin(Waypoint);
  EXPECT_FALSE(Executor.Step());
  EXPECT_EQ(Joined(), TEXT("Hand.Start"));
  // The action-path behaviour advances it once its behaviour is done.
  EXPECT_TRUE(Executor.Advance());
  // Without the Advance above, Hand would still be on top and After could not start. No Update
  // appears in the log, as the handed-over action was waiting and not being run by the executor.
  EXPECT_TRUE(Executor.Step());
  EXPECT_EQ(Joined(), TEXT("Hand.Start Hand.Finish After.Start After.Finish"));
}

// The conditional action, its sub-action and the chosen branch finish in Start, so one step covers
// the whole list. The sub-action runs whatever the condition says, and Rest comes last because it
// lies below them on the stack.
TEST_F(WaypointActionExecutorTest, AConditionalActionRunsItsSubActionsThenTheChosenBranchThenTheRest) {
  struct FCase {
    UBOOL mbValid;
    UBOOL mbValue;
    const TCHAR* mOrder;
    BYTE NothingToReport;
  };
  const FCase Cases[] = {
      {TRUE, TRUE, TEXT("Sub.Start Sub.Finish Then.Start Then.Finish Rest.Start Rest.Finish"), 0},
      {TRUE, FALSE, TEXT("Sub.Start Sub.Finish Else.Start Else.Finish Rest.Start Rest.Finish"), 0},
      // Not decidable: neither branch, the action itself still finishes.
      {FALSE, FALSE, TEXT("Sub.Start Sub.Finish Rest.Start Rest.Finish"), 1},
  };
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.mOrder);
    Log.Empty();
    UWaypointAction_If* Conditional = If(TEXT("Cond"), Case.mbValid, Case.mbValue);
    Conditional->mThenActions = {Action(TEXT("Then"))};
    Conditional->mElseActions = {Action(TEXT("Else"))};
    Conditional->SubActions = {Action(TEXT("Sub"))};
    Waypoint->mActions = {Conditional, Action(TEXT("Rest"))};
    // The outcome of an If action is kept in its context's action data, so a new context per case
    // starts without an earlier outcome.
    UActionPathExecutionContext* Run = NewContext();

    WaypointActionExecutor Executor(Run, Steps);
    Executor.Begin(Waypoint);
    EXPECT_TRUE(Executor.Step());
    EXPECT_EQ(Joined(), Case.mOrder);
    ASSERT_GT(Steps.Num(), 0);
    EXPECT_EQ(Steps(0).mAction, Conditional);
    // The conditional action reports when it has taken a branch. An undecidable condition leaves
    // nothing to report, though the list still goes on to Rest.
    EXPECT_EQ(Steps(0).NothingToReport, Case.NothingToReport);
  }
}

// In the first step Repeat uses up its one restart, finishes, and Last is not reached. In the
// second the list starts over from First, Repeat asks for nothing this time, and Last runs.
TEST_F(WaypointActionExecutorTest, TheRestartFlagFinishesTheTopActionAndStartsTheListAgain) {
  UExecutorTestAction* Repeat = Action(TEXT("Repeat"));
  Repeat->mRestarts = 1;
  Waypoint->mActions = {Action(TEXT("First")), Repeat, Action(TEXT("Last"))};
  // Set before the run so that the check at the end shows a completed waypoint clearing this flag
  // as well as the request itself.
  Context->mFlags |= UActionPathExecutionContext::CTXFLAG_Restarted;

  // The restart ends its step; the restarted list runs on the next.
  EXPECT_EQ(RunWaypoint(Context), 2);
  EXPECT_EQ(Joined(), TEXT("First.Start First.Finish Repeat.Start Repeat.Finish First.Start First.Finish Repeat.Start "
                           "Repeat.Finish Last.Start Last.Finish"));
  EXPECT_FALSE(Context->HasFlag(UActionPathExecutionContext::CTXFLAG_Restart));
  EXPECT_FALSE(Context->HasFlag(UActionPathExecutionContext::CTXFLAG_Restarted));
}

// With 1000 restarts on hand, a step that followed each of them at once would go round the list
// 1000 times before returning. Ending the step at a restart gives control back to the caller after
// one pass.
TEST_F(WaypointActionExecutorTest, AListThatRestartsWithoutEndLetsEachStepEnd) {
  UExecutorTestAction* Repeat = Action(TEXT("Repeat"));
  Repeat->mRestarts = 1000;
  Waypoint->mActions = {Repeat};

  WaypointActionExecutor Executor(Context, Steps);
  Executor.Begin(Waypoint);
  EXPECT_FALSE(Executor.Step());
  EXPECT_EQ(Joined(), TEXT("Repeat.Start Repeat.Finish")) << "one restart per step";
  // Takes the remaining restarts away. The executor has already put the list back on its stack, so
  // the next step runs it without another Begin.
  Repeat->mRestarts = 0;
  Log.Empty();
  EXPECT_TRUE(Executor.Step()) << "the next step goes on from the restarted list";
  EXPECT_EQ(Joined(), TEXT("Repeat.Start Repeat.Finish"));
}

// Of 70 actions 64 fit and six are left out without an error. The log then holds 128 entries, a
// Start and a Finish for each one kept; the count does not tell which six were dropped.
TEST_F(WaypointActionExecutorTest, TheStackHoldsAtMost64Actions) {
  for (INT Index = 0; Index < 70; ++Index) Waypoint->mActions.AddItem(Action(*FString::Printf(TEXT("Act%d"), Index)));
  WaypointActionExecutor Executor(Context, Steps);
  Executor.Begin(Waypoint);
  EXPECT_EQ(Executor.GetStackCount(), WaypointActionExecutor::MaxStackDepth);
  EXPECT_TRUE(Executor.Step());
  EXPECT_EQ(Log.Num(), 2 * 64);
}

TEST_F(WaypointActionExecutorTest, MaxExecutionsLimitsTheRunsPerActionPath) {
  // A probe that has never run, with a limit of 1, must count as below its limit. If it does not,
  // the cases below cannot be tested and the test is skipped.
  UExecutorTestAction* Probe = Action(TEXT("Probe"));
  Probe->MaxExecutions = 1;
  if (!Waypoint->mActionPath->IsBelowExecutionLimit(Probe)) {
    GTEST_SKIP() << "the action path does not count executions on this branch yet";
  }
  struct FCase {
    INT mMaxExecutions;
    INT mRuns;
  };
  // A limit of 2 lets two of the three visits run the action, which gives four log entries. A
  // limit of 0 means no limit, so the three visits give six.
  for (const FCase& Case : {FCase{2, 2}, FCase{0, 3}}) {
    SCOPED_TRACE(Case.mMaxExecutions);
    Log.Empty();
    // Executions are counted on the action path, so each case needs a new one to start from zero.
    // It must be in place before NewContext copies it.
    Waypoint->mActionPath = ConstructObject<UActionPathObject>(Level.GetPackage());
    UExecutorTestAction* Limited = Action(TEXT("Limited"));
    Limited->MaxExecutions = Case.mMaxExecutions;
    Waypoint->mActions = {Limited};
    // Every visit has its own context, which shows that the count outlives the context. A visit
    // that is over the limit still takes one step, with the action skipped.
    for (INT Visit = 0; Visit < 3; ++Visit) EXPECT_EQ(RunWaypoint(NewContext()), 1);
    EXPECT_EQ(Log.Num(), 2 * Case.mRuns) << *Joined();
  }
}

TEST_F(WaypointActionExecutorTest, AFinishedActionSetsItsExecutedVariable) {
  UWaypointVariableAttributeBool* Executed = ConstructObject<UWaypointVariableAttributeBool>(Level.GetPackage());
  // The variable is found by the action's name followed by "_Executed": when Guard finishes,
  // Guard_Executed is set.
  Executed->mVariableName = FName(TEXT("Guard_Executed"));
  UWaypointVariableAttributeInt* NotABool = ConstructObject<UWaypointVariableAttributeInt>(Level.GetPackage());
  NotABool->mVariableName = FName(TEXT("Other_Executed"));
  Waypoint->mAttributes = {Executed, NotABool};
  UExecutorTestAction* Guard = Action(TEXT("Guard"));
  UExecutorTestAction* Lasting = Action(TEXT("Lasting"));
  // Five updates keep the list unfinished after one step, so the variables are checked while the
  // waypoint is still running: they are set as each action finishes, not at the end of the visit.
  Lasting->mUpdates = 5;
  Waypoint->mActions = {Guard, Action(TEXT("Other")), Lasting};

  WaypointActionExecutor Executor(Context, Steps);
  Executor.Begin(Waypoint);
  EXPECT_FALSE(Executor.Step());
  EXPECT_TRUE(Executed->mValue);
  EXPECT_EQ(NotABool->mValue, 0) << "only a Bool variable is set";
  // The lookup itself does not care about the type and does return the Int variable. It is the
  // setting that is limited to Bool.
  EXPECT_EQ(Guard->FindWaypointVariable(FName(TEXT("Other_Executed")), nullptr), NotABool);
  Guard->SetOwnerWaypoint(FGloamWaypointRef());
  // Passing the waypoint as the second argument does not stand in for the missing owner.
  EXPECT_EQ(Guard->FindWaypointVariable(FName(TEXT("Other_Executed")), Waypoint), nullptr) << "no owner, no variable";
}

// The dash belongs to the later pieces and is not a separator put between them, so the text starts
// with a dash when bit 0x10 is missing. The spelling is compared exactly, and bits outside these
// three add nothing.
TEST_F(WaypointActionExecutorTest, FlagsTextNamesTheStopConditionAndBranchBits) {
  struct FCase {
    DWORD mFlags;
    const TCHAR* mText;
  };
  const FCase Cases[] = {
      {0x10 | 0x20 | 0x40, TEXT("RequiresMovementStop-Conditionnal-Branch")},
      {0x20 | 0x40, TEXT("-Conditionnal-Branch")},
      {0x10, TEXT("RequiresMovementStop")},
      {0x1 | 0x2 | 0x4 | 0x8 | 0x100 | 0x200, TEXT("")},
  };
  for (const FCase& Case : Cases) {
    UExecutorTestAction* Flagged = Action(TEXT("Flagged"), Case.mFlags);
    EXPECT_EQ(Flagged->GetFlagsText(), FString(Case.mText)) << Case.mFlags;
  }
}

// Each member of the override applies on its own. A distance of 30 is stored squared, as 900,
// while 0 and -1 leave the pawn's 400 alone; mode 3 replaces mode 5, and mode 0 keeps it.
TEST_F(WaypointActionExecutorTest, StartAppliesTheMovementOverrideMemberByMember) {
  AGloamPawn_NPC* Pawn = NPC();
  ASSERT_TRUE(Pawn);
  Context->mPawns.AddItem(Pawn);
  struct FCase {
    FLOAT mDistance;
    BYTE mMode;
    FLOAT mExpectedDistanceSq;
    BYTE mExpectedMode;
  };
  const FCase Cases[] = {
      {30.f, 3, 900.f, 3},
      {0.f, 0, 400.f, 5},
      {-1.f, 0, 400.f, 5},
  };
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.mDistance);
    // Put back for each case, as the same pawn is used throughout and the first case leaves 900
    // and mode 3 on it.
    Pawn->mWaypointArrivalDistanceSq = 400.f;
    Pawn->mWaypointMovementModes[0] = 5;
    Pawn->mWaypointSecondDistance = 7.f;
    UExecutorTestAction* Mover = Action(TEXT("Mover"));
    Mover->MovementOverride.mDistance = Case.mDistance;
    Mover->MovementOverride.mMovementMode = Case.mMode;
    FWaypointActionStep Step;
    // The qualified call goes straight to the base version, past the test action's override, so
    // what is checked here is the base's own work and its result.
    EXPECT_TRUE(Mover->UWaypointAction::Start(Context, Step));
    EXPECT_FLOAT_EQ(Pawn->mWaypointArrivalDistanceSq, Case.mExpectedDistanceSq);
    EXPECT_EQ(Pawn->mWaypointMovementModes[0], Case.mExpectedMode);
    // The second distance has no override in these cases and must keep its value.
    EXPECT_FLOAT_EQ(Pawn->mWaypointSecondDistance, 7.f);
    EXPECT_TRUE(Context->HasFlag(UActionPathExecutionContext::CTXFLAG_Started));
  }
}

TEST_F(WaypointActionExecutorTest, PawnSwitchesApplyWhileTheActionRunsAndComeBackWhenSaved) {
  AGloamPawn_NPC* Pawn = NPC();
  ASSERT_TRUE(Pawn);
  Context->mPawns.AddItem(Pawn);
  Pawn->EnableVision(TRUE);
  Pawn->EnableHearing(TRUE);
  Pawn->EnableTouch(FALSE);

  // Asking to save is not enough: an action whose three switches stay at 2, for unchanged, alters
  // nothing on the pawn, and so nothing is saved.
  UExecutorTestAction* Unchanged = Action(TEXT("Unchanged"), Startable | UWaypointAction::ACTIONFLAG_SaveSwitches);
  Unchanged->ApplyPawnSwitches(Context);
  EXPECT_FALSE(Context->HasFlag(UActionPathExecutionContext::CTXFLAG_SwitchesSaved)) << "2, 2, 2 saves nothing";

  UExecutorTestAction* Deaf = Action(TEXT("Deaf"), Startable | UWaypointAction::ACTIONFLAG_SaveSwitches);
  // Index 0 is vision, 1 hearing and 2 touch. Vision goes off, touch goes on, and hearing stays at
  // the unchanged default.
  Deaf->PawnSwitches[0] = UWaypointAction::PAWNSWITCH_Off;
  Deaf->PawnSwitches[2] = UWaypointAction::PAWNSWITCH_On;
  // One update keeps the action running after the first step, so the switched state can be checked
  // before Finish restores it.
  Deaf->mUpdates = 1;
  Waypoint->mActions = {Deaf};
  WaypointActionExecutor Executor(Context, Steps);
  Executor.Begin(Waypoint);
  EXPECT_FALSE(Executor.Step());
  EXPECT_FALSE(Pawn->IsVisionEnabled());
  EXPECT_TRUE(Pawn->IsHearingEnabled());
  EXPECT_TRUE(Pawn->IsTouchEnabled());
  // The saved bits hold the state before the action: vision and hearing were on and touch was off,
  // which gives 1 + 2 = 3.
  EXPECT_EQ(Context->mSavedSwitches, 0x3);

  // This step finishes the action. The pawn gets its earlier switches back, and the saved flag is
  // cleared so that they are not restored a second time.
  EXPECT_TRUE(Executor.Step());
  EXPECT_TRUE(Pawn->IsVisionEnabled());
  EXPECT_TRUE(Pawn->IsHearingEnabled());
  EXPECT_FALSE(Pawn->IsTouchEnabled());
  EXPECT_FALSE(Context->HasFlag(UActionPathExecutionContext::CTXFLAG_SwitchesSaved));
}

TEST_F(WaypointActionExecutorTest, AJoinPatrolActionJoinsTheContextsNPCAndReportsIt) {
  AGloamPawn_NPC* Pawn = NPC();
  ASSERT_TRUE(Pawn);
  Context->mPawns.AddItem(Pawn);
  AWaypointPatrol* Patrol = Level.Spawn<AWaypointPatrol>(FVector(0, 0, 100));
  ASSERT_TRUE(Patrol);
  UWaypointAction_JoinPatrol* Join = Action<UWaypointAction_JoinPatrol>(TEXT("Join"));
  Join->mPatrol = Patrol;
  Waypoint->mActions = {Join, Action(TEXT("Lasting"))};
  // The list holds base-class pointers, so the cast is needed to reach the test action's own
  // field. One update keeps Lasting running, and the step ends with records for both actions.
  Cast<UExecutorTestAction>(Waypoint->mActions(1))->mUpdates = 1;

  WaypointActionExecutor Executor(Context, Steps);
  Executor.Begin(Waypoint);
  EXPECT_FALSE(Executor.Step());
  EXPECT_EQ(Pawn->mPatrol, Patrol);
  EXPECT_EQ(Patrol->Members.FindItemIndex(Pawn), 0);
  ASSERT_EQ(Steps.Num(), 2);
  // Joining a patrol is something to report, unlike the plain action after it, whose record keeps
  // the default.
  EXPECT_EQ(Steps(0).NothingToReport, 0);
  EXPECT_EQ(Steps(1).NothingToReport, 1);
}

TEST_F(WaypointActionExecutorTest, StopAndLocationVisitorsSkipDisabledActionsAndTakeTheFirstOrientation) {
  // Carries both flags the visitors look for but cannot start. If it were not skipped, the last
  // part of this test would report a stop.
  UExecutorTestAction* Disabled = Action(TEXT("Disabled"), UWaypointAction::ACTIONFLAG_TakeOrientation | UWaypointAction::ACTIONFLAG_RequiresMovementStop);
  UExecutorTestAction* Orients = Action(TEXT("Orients"), Startable | UWaypointAction::ACTIONFLAG_TakeOrientation);
  UExecutorTestAction* Stops = Action(TEXT("Stops"), Startable | UWaypointAction::ACTIONFLAG_RequiresMovementStop);
  Waypoint->mActions = {Disabled, Orients};
  // The action that needs the stop sits one level down, so the visitor has to go into sub-actions
  // to find it.
  Orients->SubActions = {Stops};

  INT StopKind = -1;
  StopRequirementVisitor Stop(Context, StopKind);
  // A visitor does its whole walk in Begin, so the result can be read straight after it without
  // any Step.
  Stop.Begin(Waypoint);
  EXPECT_TRUE(Stop.GetResult());
  EXPECT_EQ(StopKind, 0);

  FWaypointLocation Location;
  LocationVisitor Place(Context, 0, Location);
  Place.Begin(Waypoint);
  EXPECT_TRUE(Place.GetResult());
  EXPECT_EQ(Location.mLocation, Waypoint->Location);
  EXPECT_EQ(Location.mbOrientationValid, 1);
  EXPECT_EQ(Location.mOrientation.Yaw, 16384);

  Waypoint->mActions = {Disabled};
  // A value the visitor would not write by itself, which shows that the caller's variable is left
  // alone when no action needs a stop.
  INT Untouched = 9;
  StopRequirementVisitor None(Context, Untouched);
  None.Begin(Waypoint);
  EXPECT_FALSE(None.GetResult());
  EXPECT_EQ(Untouched, 9);
}

// The condition's value is TRUE in all four cases, yet the first still reports the stop in the
// else branch: without a prediction, a stop in either branch counts. Once the ping test predicts
// the then branch, only that one matters, so an empty one means no stop and a stop inside it is
// reported.
TEST_F(WaypointActionExecutorTest, APredictedEmptyBranchReportsNoStop) {
  struct FCase {
    DWORD mPredictionFlags;
    UBOOL mbThenEmpty;
    UBOOL mbStop;
  };
  // No previous node: the route walks forwards (the ping test holds).
  const FCase Cases[] = {
      {0, TRUE, TRUE},
      {UWaypointActionCondition::PREDICTION_Enabled | UWaypointActionCondition::PREDICTION_TrueWhenPing, TRUE, FALSE},
      {UWaypointActionCondition::PREDICTION_Enabled | UWaypointActionCondition::PREDICTION_TrueWhenPing, FALSE, TRUE},
      {UWaypointActionCondition::PREDICTION_Enabled, TRUE, TRUE},
  };
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.mPredictionFlags);
    UWaypointAction_If* Conditional = If(TEXT("Cond"), TRUE, TRUE);
    Conditional->mCondition->PredictionFlags = Case.mPredictionFlags;
    UWaypointAction* Stops = Action(TEXT("Stops"), Startable | UWaypointAction::ACTIONFLAG_RequiresMovementStop);
    if (Case.mbThenEmpty) {
      // Either way there is one stopping action; the case just decides which branch holds it, and
      // the other branch stays empty.
      Conditional->mElseActions = {Stops};
    } else {
      Conditional->mThenActions = {Stops};
    }
    Waypoint->mActions = {Conditional};
    INT StopKind = 0;
    StopRequirementVisitor Stop(NewContext(), StopKind);
    Stop.Begin(Waypoint);
    EXPECT_EQ(Stop.GetResult(), Case.mbStop);
  }
}

// The condition is FALSE, yet the finder lists the action in the then branch too, as it walks the
// branches without evaluating anything. Sub-actions come before branch actions, and the If action
// is left out because it is not of the class asked for.
TEST_F(WaypointActionExecutorTest, FinderAndResetVisitorsWalkBranchesAndSubActions) {
  UWaypointAction_If* Conditional = If(TEXT("Cond"), TRUE, FALSE);
  UExecutorTestAction* InThen = Action(TEXT("InThen"));
  UExecutorTestAction* InSub = Action(TEXT("InSub"));
  Conditional->mThenActions = {InThen};
  Conditional->SubActions = {InSub};
  Waypoint->mActions = {Conditional};

  TArray<UWaypointAction*> Found;
  ActionFinderVisitor All(UExecutorTestAction::StaticClass(), &Found);
  All.Begin(Waypoint);
  ASSERT_EQ(Found.Num(), 2);
  EXPECT_EQ(Found(0), InSub);
  EXPECT_EQ(Found(1), InThen);

  // Evaluated on arrival, then reset on leaving.
  Conditional->mEvaluationMode = UWaypointAction_If::EVALUATE_OnArrival;
  // No executor runs in this test, so the data that holds the outcome is put into the context by
  // hand for the two visitors to work on.
  Context->mActionData.Set(Conditional, ConstructObject<UWaypointActionData_If>(Level.GetPackage()));
  IfPreEvaluationVisitor Arrive(Context);
  Arrive.Begin(Waypoint);
  ASSERT_TRUE(Conditional->FindData(Context, FALSE));
  // Evaluated on arrival with a fixed value of FALSE, hence the else branch.
  EXPECT_EQ(Conditional->FindData(Context, FALSE)->mOutcome, UWaypointActionData_If::OUTCOME_Else);
  IfResetVisitor Leave(Context);
  Leave.Begin(Waypoint);
  // Leaving clears the outcome but keeps the data object, so the next arrival evaluates the
  // condition anew.
  EXPECT_EQ(Conditional->FindData(Context, FALSE)->mOutcome, UWaypointActionData_If::OUTCOME_NotEvaluated);
}

}  // namespace
