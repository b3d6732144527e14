/*
 * Drives a state machine through scripted states and compares, word for word, the log those states
 * leave behind. A test fills an FScript, passes its address as the state's context word, and the
 * state built from it reads its answers from the script and writes lines such as "A.enter" into
 * the fixture's Log. Changing a script between calls therefore changes what a live state does
 * next. Parallel states take the same road one level down, with two region machines fed from one
 * descriptor. The closing tests leave states aside and push raw blocks on the stack that backs a
 * machine.
 */
#include "GameStateMachineBase.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// What a test state does and where it writes what happened to it; a state's context word points
// at one.
struct FScript {
  const char* Name = "";
  // Null turns logging off for this script; Write checks it before each line.
  std::vector<std::string>* Log = nullptr;
  // Asked for this many times (-1: always) in CheckTransition.
  INT AskTimes = 0;
  // Copied out while AskTimes is not zero. Tests refill it together with AskTimes to make a state
  // that is already running ask for something new.
  FGameStateTransition Next;
  // Zero means not consumed, so the event travels on. Another value ends the dispatch and becomes
  // its result.
  INT EventResult = 0;
  UBOOL bDone = TRUE;
  // Run from Update, once.
  void (*OnUpdate)(FGameState& State) = nullptr;
  // What the state reports it holds (compared, never used).
  UObject* Held = nullptr;
};

// The word carries a bare address and drops the const, and the state both reads the script and
// counts AskTimes down in it. The script has to outlive the state, because even the state's
// destructor logs through it.
QWORD ContextOf(const FScript& Script) { return (QWORD)(UPTRINT)&Script; }

// Kind has no use inside the class. It makes TRecState<0> and TRecState<1> separate classes, so
// they get separate type ids and IsInState can tell them apart.
template <INT Kind> class TRecState : public FGameState {
  DECLARE_GAME_STATE_TYPE_ID()

public:
  TRecState(FGameStateMachine& _Machine, QWORD _Context)
      : FGameState(_Machine), mScript(reinterpret_cast<FScript*>((UPTRINT)_Context)) {}
  // Logged apart from "exit", so a test can tell a state that was exited and destroyed from one
  // that was destroyed without an exit call.
  ~TRecState() override { Write("destroy"); }
  UBOOL IsDone() const override { return mScript->bDone; }
  void OnEnter() override { Write("enter"); }
  void OnExit() override { Write("exit"); }
  INT HandleEvent(const FGameStateEvent&) override {
    Write("event");
    return mScript->EventResult;
  }
  void Update(FLOAT) override {
    Write("update");
    if (auto Run = mScript->OnUpdate) {
      // Cleared before the call, so an Update reached again from inside the hook would not run the
      // hook a second time.
      mScript->OnUpdate = nullptr;
      Run(*this);
    }
  }
  void CheckTransition(FGameStateTransition& _Out, FLOAT) override {
    // Reset first, so a state with nothing to ask hands back an empty request whatever the
    // caller's variable held before.
    _Out = FGameStateTransition();
    if (mScript->AskTimes == 0) return;
    // Counts down positive values alone: 1 asks once and then stays at 0, while -1 is left as it
    // is and asks on every call.
    if (mScript->AskTimes > 0) --mScript->AskTimes;
    _Out = mScript->Next;
  }
  void PostUpdate(FLOAT) override { Write("post"); }
  void AppendDebugLines(TArray<FString>& _Lines) const override { _Lines.AddItem(FString(mScript->Name)); }
  void AddReferencedObjects(TArray<UObject*>& _Objects) const override {
    if (mScript->Held) _Objects.AddItem(mScript->Held);
  }

private:
  void Write(const char* What) const {
    if (mScript->Log) mScript->Log->push_back(std::string(mScript->Name) + "." + What);
  }
  FScript* mScript;
};

using FStateA = TRecState<0>;
using FStateB = TRecState<1>;
using FStateC = TRecState<2>;
using FStateD = TRecState<3>;

// T picks the class to build and the script its behaviour. The 7 is an arbitrary tag that the
// first test reads back through GetDesc.
template <class T> FGameStateMachineDesc DescOf(const FScript& Script) {
  return FGameStateMachineDesc{&ConstructGameState<T>, ContextOf(Script), 7};
}

// GoogleTest builds a new fixture object for each test, so Log starts empty and its address stays
// valid for the scripts that point at it.
class GameStateMachineTest : public testing::Test {
protected:
  // Returns a copy, which is fine because its Log pointer refers to the fixture and not to the
  // local. Defaults stay in place: no requests, events not consumed, done.
  FScript Script(const char* Name) {
    FScript Result;
    Result.Name = Name;
    Result.Log = &Log;
    return Result;
  }
  // The machine holding root A, with B and C opened above it in turn.
  void StartThreeDeep(FGameStateMachine& Machine, FScript& A, FScript& B, FScript& C) {
    // Asking once matters. The walk starts over after a transition, and a root that asked again
    // would pop the child it had just opened.
    A.AskTimes = 1;
    A.Next = FGameStateTransition::OpenChild(&ConstructGameState<FStateB>, ContextOf(B));
    B.AskTimes = 1;
    B.Next = FGameStateTransition::OpenChild(&ConstructGameState<FStateC>, ContextOf(C));
    Machine.Start(DescOf<FStateA>(A), nullptr, 1024);
    // One call makes both transitions: A opens B, the walk starts over, then B opens C. FALSE
    // leaves the updates out.
    Machine.RunTransitions(0.f, FALSE);
    // A failing ASSERT leaves this helper but not the test that called it, and the log is then not
    // cleared.
    ASSERT_EQ(Machine.GetNumStates(), 3);
    // Drops the start-up lines, so the callers' expected logs begin with what they do themselves.
    Log.clear();
  }
  std::vector<std::string> Log;
};

TEST_F(GameStateMachineTest, StartBuildsAndEntersTheRootAndStopForgetsTheDescriptor) {
  FGameStateMachine Machine;
  EXPECT_FALSE(Machine.IsStarted());
  EXPECT_EQ(Machine.GetNumStates(), 0);
  Machine.Stop(TRUE);  // not started: nothing

  FScript A = Script("A");
  int Owner = 0;
  // The machine hands the owner pointer back unchanged, so the address of any local will do for
  // the comparison.
  Machine.Start(DescOf<FStateA>(A), &Owner, 1024);
  EXPECT_TRUE(Machine.IsStarted());
  EXPECT_EQ(Machine.GetUserPointer(), &Owner);
  EXPECT_EQ(Machine.GetDesc().Tag, 7u);
  EXPECT_EQ(Machine.GetStack().GetMinimumPageSize(), 1024);
  EXPECT_EQ(Log, (std::vector<std::string>{"A.enter"}));

  // Starting again stops first, with exits.
  FScript B = Script("B");
  Machine.Start(DescOf<FStateB>(B), nullptr, 1024);
  // The old root is exited and destroyed before the new one is entered, so the two never overlap.
  EXPECT_EQ(Log, (std::vector<std::string>{"A.enter", "A.exit", "A.destroy", "B.enter"}));

  Log.clear();
  // No descriptor is passed, so the machine builds the root again from the one it holds. With
  // these arguments the old root is destroyed without an exit call.
  Machine.Restart(TRUE, FALSE);
  EXPECT_EQ(Log, (std::vector<std::string>{"B.destroy", "B.enter"}));
  EXPECT_TRUE(Machine.IsStarted());

  Log.clear();
  // Machine is declared before the scripts and would be destroyed after them. Stopping here
  // destroys the last state while script B still exists for its "destroy" line.
  Machine.Stop(FALSE);
  EXPECT_EQ(Log, (std::vector<std::string>{"B.destroy"}));
  EXPECT_FALSE(Machine.IsStarted());
}

TEST_F(GameStateMachineTest, AReplacingRootIsReplacedAndTheNewRootIsUpdatedInTheSameCall) {
  FScript A = Script("A"), B = Script("B");
  FGameStateMachine Machine;
  A.AskTimes = 1;
  A.Next = FGameStateTransition::Replace(&ConstructGameState<FStateB>, ContextOf(B));
  Machine.Start(DescOf<FStateA>(A), nullptr, 1024);
  // TRUE in the second argument asks for updates, and the TRUE result reports that a transition
  // took place. A is updated before it is asked, so its update precedes its exit.
  EXPECT_TRUE(Machine.RunTransitions(0.1f, TRUE));
  EXPECT_EQ(Log, (std::vector<std::string>{"A.enter", "A.update", "A.exit", "A.destroy", "B.enter", "B.update"}));
  EXPECT_EQ(Machine.GetNumStates(), 1);
  EXPECT_TRUE(Machine.IsInState(FStateB::StaticStateTypeId()));
  EXPECT_FALSE(Machine.IsInState(FStateA::StaticStateTypeId()));
  // Settled: no transition, no second update of anything.
  Log.clear();
  EXPECT_FALSE(Machine.RunTransitions(0.1f, FALSE));
  EXPECT_TRUE(Log.empty());
}

TEST_F(GameStateMachineTest, AChildOpenedByTheRootPopsTheInnerStatesInnermostFirst) {
  FScript A = Script("A"), B = Script("B"), C = Script("C"), D = Script("D");
  FGameStateMachine Machine;
  StartThreeDeep(Machine, A, B, C);
  // A already asked once in StartThreeDeep, so its counter is at 0 and has to be set again before
  // it can make another request.
  A.AskTimes = 1;
  A.Next = FGameStateTransition::OpenChild(&ConstructGameState<FStateD>, ContextOf(D));
  // A is asked straight after its own update, before the walk reaches B and C. That is why neither
  // of them logs an update before it is popped.
  EXPECT_TRUE(Machine.RunTransitions(0.f, TRUE));
  // Root updated once; after the transition only the new child (its index and up) is updated.
  EXPECT_EQ(Log, (std::vector<std::string>{"A.update", "C.exit", "C.destroy", "B.exit", "B.destroy", "D.enter",
                                           "D.update"}));
  // Three states became one when C and B were popped, and D makes two. Parent and child links have
  // to agree with that new order.
  EXPECT_EQ(Machine.GetNumStates(), 2);
  EXPECT_EQ(Machine.GetRootState()->GetChild(), Machine.GetTopState());
  EXPECT_EQ(Machine.GetTopState()->GetParent(), Machine.GetRootState());
  EXPECT_TRUE(Machine.IsInState(FStateD::StaticStateTypeId()));
}

// Has a factory's signature, yet leaves the stack untouched and returns null, which stands for a
// state that could not be made.
FGameState* MakeNoState(FGameStateMachine&, QWORD, FGameStateStack&) { return nullptr; }

TEST_F(GameStateMachineTest, AFactoryThatMakesNoStateDropsTheTransitionAndTheMachineGoesOn) {
  FScript A = Script("A"), B = Script("B"), C = Script("C");
  FGameStateMachine Machine;
  StartThreeDeep(Machine, A, B, C);
  // B asks to replace C with a state the arena cannot make: C goes, B stays and is still asked.
  B.AskTimes = 1;
  B.Next = FGameStateTransition::OpenChild(&MakeNoState, 0);
  // Still TRUE although no new state appeared: the request was taken up and C was popped for it,
  // which brings the count from 3 to 2.
  EXPECT_TRUE(Machine.RunTransitions(0.f, FALSE));
  EXPECT_EQ(Machine.GetNumStates(), 2);
  EXPECT_TRUE(Machine.IsInState(FStateB::StaticStateTypeId()));
  EXPECT_FALSE(Machine.IsInState(FStateC::StaticStateTypeId()));
  // The machine still ticks and takes later transitions.
  B.AskTimes = 1;
  // The same slot above B is filled by a working factory this time, which shows that the failed
  // attempt left the stack usable.
  B.Next = FGameStateTransition::OpenChild(&ConstructGameState<FStateC>, ContextOf(C));
  EXPECT_TRUE(Machine.RunTransitions(0.f, FALSE));
  EXPECT_EQ(Machine.GetNumStates(), 3);
}

TEST_F(GameStateMachineTest, OnlyTheOuterOfTwoRequestsIsHonouredBeforeTheWalkStartsOver) {
  FScript A = Script("A"), B = Script("B"), C = Script("C"), D = Script("D");
  FGameStateMachine Machine;
  StartThreeDeep(Machine, A, B, C);
  // B and C both ask; B is outer, so C's request is never seen (C goes with it).
  B.AskTimes = 1;
  B.Next = FGameStateTransition::Replace(&ConstructGameState<FStateD>, ContextOf(D));
  // With -1 C would ask on every walk that reached it, so a single look at C would show up in the
  // log as another replacement.
  C.AskTimes = -1;
  C.Next = FGameStateTransition::Replace(&ConstructGameState<FStateA>, ContextOf(A));
  // The walk goes from the root outwards to the top: A has no request, B has one and is replaced
  // at its own index. C sits above B and is popped first, then the walk starts over and D alone is
  // updated.
  EXPECT_TRUE(Machine.RunTransitions(0.f, TRUE));
  EXPECT_EQ(Log, (std::vector<std::string>{"A.update", "B.update", "C.exit", "C.destroy", "B.exit", "B.destroy",
                                           "D.enter", "D.update"}));
  // A and D remain. Replacing B does not touch the states below it.
  EXPECT_EQ(Machine.GetNumStates(), 2);
  EXPECT_TRUE(Machine.IsInState(FStateD::StaticStateTypeId()));
  EXPECT_FALSE(Machine.IsInState(FStateC::StaticStateTypeId()));
}

TEST_F(GameStateMachineTest, AStateThatAlwaysAsksIsCutAfterFiveHundredTransitions) {
  FGameStateMachine Machine;
  // Static because a local class cannot use the function's automatic variables. The reset on the
  // next line keeps a repeated run in the same process from starting with the old count.
  static INT Entered;
  Entered = 0;
  struct FCounting : FGameState {
    using FGameState::FGameState;
    void OnEnter() override { ++Entered; }
    // Puts a request in _Out on every call, so this state never settles and the machine's own
    // limit has to end the run.
    void CheckTransition(FGameStateTransition& _Out, FLOAT) override {
      _Out = FGameStateTransition::Replace(&ConstructGameState<FCounting>);
    }
  };
  Machine.Start(FGameStateMachineDesc{&ConstructGameState<FCounting>}, nullptr, 1024);
  ASSERT_EQ(Entered, 1);
  EXPECT_TRUE(Machine.RunTransitions(0.f, TRUE));
  // The 1 is the root entered by Start; each permitted transition adds one more entry. With a
  // limit of N the count is 1 + N here and 1 + 2N after the Tick below.
  EXPECT_EQ(Entered, 1 + FGameStateMachine::MaxTransitionsPerRun);
  EXPECT_EQ(Machine.GetNumStates(), 1);
  // The next call goes on from the state reached, with a budget of its own.
  EXPECT_TRUE(Machine.Tick(0.f));
  EXPECT_EQ(Entered, 1 + 2 * FGameStateMachine::MaxTransitionsPerRun);
}

TEST_F(GameStateMachineTest, EventsGoRootFirstOrInnermostFirstAndStopWhereConsumed) {
  struct FProbeEvent : TGameStateEvent<FProbeEvent> {
    using TGameStateEvent::TGameStateEvent;
  };
  struct FOtherEvent : TGameStateEvent<FOtherEvent> {};
  // In a row the results belong to A, B and C by name, not by visiting order. In the third row B
  // answers 5, so C's 9 is never asked for. In the fourth C is visited first and its 9 wins over
  // A's 4. The last row adds another flag bit, which leaves the order as it was.
  const struct {
    DWORD Flags;
    INT ResultA, ResultB, ResultC;
    INT Expected;
    std::vector<std::string> Order;
  } Cases[] = {
      {0, 0, 0, 0, 0, {"A.event", "B.event", "C.event"}},
      {FGameStateEvent::FLAG_InnermostFirst, 0, 0, 0, 0, {"C.event", "B.event", "A.event"}},
      {0, 0, 5, 9, 5, {"A.event", "B.event"}},
      {FGameStateEvent::FLAG_InnermostFirst, 4, 0, 9, 9, {"C.event"}},
      {FGameStateEvent::FLAG_InnermostFirst | 2, 4, 0, 0, 4, {"C.event", "B.event", "A.event"}},
  };
  for (const auto& Case : Cases) {
    FScript A = Script("A"), B = Script("B"), C = Script("C");
    FGameStateMachine Machine;
    // Also clears the log, which by now holds the "destroy" lines of the previous case's machine.
    StartThreeDeep(Machine, A, B, C);
    A.EventResult = Case.ResultA;
    B.EventResult = Case.ResultB;
    C.EventResult = Case.ResultC;
    const FProbeEvent Event(Case.Flags);
    EXPECT_EQ(Machine.DispatchEvent(Event), Case.Expected);
    EXPECT_EQ(Log, Case.Order) << Case.Flags;
    // The cast goes by the event's class: its own class gives the event back, another event class
    // gives null even though both share a base.
    EXPECT_NE(GameStateEventCast<FProbeEvent>(Event), nullptr);
    EXPECT_EQ(GameStateEventCast<FOtherEvent>(Event), nullptr);
  }
  FGameStateMachine Empty;
  // With no states to ask, the result is the same 0 as for an event that nobody consumed.
  EXPECT_EQ(Empty.DispatchEvent(FOtherEvent()), 0);
}

TEST_F(GameStateMachineTest, ATickFromInsideTheSameMachineReturnsFalseAndDoesNothing) {
  FScript A = Script("A");
  FGameStateMachine Machine;
  static UBOOL NestedResult;
  // Starts as TRUE, so a FALSE at the end can only have been written by the nested call. It is
  // static because a lambda that captures nothing is needed to convert to the plain function
  // pointer in OnUpdate.
  NestedResult = TRUE;
  A.OnUpdate = [](FGameState& State) { NestedResult = State.GetMachine().Tick(0.f); };
  Machine.Start(DescOf<FStateA>(A), nullptr, 1024);
  // FALSE here means that no transition took place, and the frame itself ran. The nested FALSE is
  // a refusal, and the log below tells the two apart.
  EXPECT_FALSE(Machine.Tick(0.f));
  EXPECT_FALSE(NestedResult);
  // One update and one post-update: the nested tick ran nothing.
  EXPECT_EQ(Log, (std::vector<std::string>{"A.enter", "A.update", "A.post"}));
  // Busy is cleared afterwards.
  Log.clear();
  Machine.Tick(0.f);
  EXPECT_EQ(Log, (std::vector<std::string>{"A.update", "A.post"}));
}

TEST_F(GameStateMachineTest, DestructionCallsNoExitAndStopWithExitsGoesInnermostFirst) {
  {
    FScript A = Script("A"), B = Script("B"), C = Script("C");
    FGameStateMachine Machine;
    StartThreeDeep(Machine, A, B, C);
    Machine.Stop(TRUE);
    EXPECT_EQ(Log, (std::vector<std::string>{"C.exit", "C.destroy", "B.exit", "B.destroy", "A.exit", "A.destroy"}));
  }
  Log.clear();
  {
    FScript A = Script("A"), B = Script("B"), C = Script("C");
    {
      // The inner scope ends the machine's life before the log is compared and while the three
      // scripts still exist.
      FGameStateMachine Machine;
      StartThreeDeep(Machine, A, B, C);
    }
    // The order is the same as with Stop, innermost first, but the exit lines are gone. A state
    // must not count on OnExit for what it has to release.
    EXPECT_EQ(Log, (std::vector<std::string>{"C.destroy", "B.destroy", "A.destroy"}));
  }
}

TEST_F(GameStateMachineTest, TickUpdatesEveryStateOnceThenPostUpdatesRootFirstAndGathersDebugLines) {
  FScript A = Script("A"), B = Script("B"), C = Script("C");
  FGameStateMachine Machine;
  StartThreeDeep(Machine, A, B, C);
  // The scripts used up their single requests in StartThreeDeep, so nothing changes and Tick
  // returns FALSE. Post-updates begin once all three updates are done.
  EXPECT_FALSE(Machine.Tick(0.f));
  EXPECT_EQ(Log, (std::vector<std::string>{"A.update", "B.update", "C.update", "A.post", "B.post", "C.post"}));
  TArray<FString> Lines;
  // The array's type picks what is gathered: strings collect the debug lines, object pointers
  // collect the held objects. Both go root first.
  Machine.BroadcastToStates(Lines);
  ASSERT_EQ(Lines.Num(), 3);
  EXPECT_EQ(Lines(0), "A");
  EXPECT_EQ(Lines(2), "C");
  EXPECT_EQ(Machine.GetState(1), Machine.GetRootState()->GetChild());
  // Indices run from 0 to 2 here. One past the top gives null, so a caller can walk upwards until
  // it gets null.
  EXPECT_EQ(Machine.GetState(3), nullptr);
  // IsDone is the root's answer alone.
  A.bDone = FALSE;
  EXPECT_FALSE(Machine.IsDone());
  A.bDone = TRUE;
  C.bDone = FALSE;
  EXPECT_TRUE(Machine.IsDone());
}

TEST_F(GameStateMachineTest, TypeIdsAreNonZeroOncePerClassAndDistinct) {
  const INT Ids[] = {FStateA::StaticStateTypeId(), FStateB::StaticStateTypeId(), FGameTerminalState::StaticStateTypeId(),
                     FGameParallelState::StaticStateTypeId(), FGameRegionMarkerState::StaticStateTypeId()};
  // Compares each id with those before it, which covers all pairs once.
  for (INT i = 0; i < (INT)ARRAY_COUNT(Ids); ++i) {
    EXPECT_GT(Ids[i], 0);
    for (INT j = 0; j < i; ++j) EXPECT_NE(Ids[i], Ids[j]);
  }
  // Asking again gives the same number, so an id belongs to the class and is not handed out per
  // call.
  EXPECT_EQ(FStateA::StaticStateTypeId(), Ids[0]);
  FGameStateMachine Machine;
  FGameTerminalState Terminal(Machine);
  EXPECT_EQ(Terminal.GetStateTypeId(), Ids[2]);
  EXPECT_TRUE(Terminal.IsDone());
}

// A nested machine's state shows through IsInState while its owner links it, and no longer once
// the owner has exited.
class FNestingState : public FGameState {
  DECLARE_GAME_STATE_TYPE_ID()

public:
  // The context word is the script of the inner state, not of this one. This state writes no log
  // lines itself.
  FNestingState(FGameStateMachine& _Machine, QWORD _Context) : FGameState(_Machine), mInner(*(FScript*)(UPTRINT)_Context) {}
  void OnEnter() override {
    // The nested machine is started first and linked second, so it already has its root when the
    // outer machine can first reach it.
    mNested.Start(DescOf<FStateC>(mInner), nullptr, 256);
    mMachine->LinkChildMachine(mNested);
  }
  void OnExit() override {
    // Unlinked before it is stopped, the reverse of OnEnter. The nested machine is a member and
    // dies with this state, so the outer machine must not keep a link to it.
    mMachine->UnlinkChildMachine(mNested);
    mNested.Stop(TRUE);
  }
  FScript& mInner;
  FGameStateMachine mNested;
};

TEST_F(GameStateMachineTest, IsInStateSeesNestedMachinesOnlyWhileTheirOwnerIsActive) {
  FScript A = Script("A"), Inner = Script("Inner");
  FGameStateMachine Machine;
  A.AskTimes = 1;
  A.Next = FGameStateTransition::OpenChild(&ConstructGameState<FNestingState>, ContextOf(Inner));
  Machine.Start(DescOf<FStateA>(A), nullptr, 1024);
  // A's single request opens the nesting state, whose OnEnter starts and links the inner machine,
  // so one Tick is enough for both checks that follow.
  Machine.Tick(0.f);
  EXPECT_TRUE(Machine.IsInState(FNestingState::StaticStateTypeId()));
  EXPECT_TRUE(Machine.IsInState(FStateC::StaticStateTypeId()));
  EXPECT_FALSE(Machine.IsInState(FStateD::StaticStateTypeId()));
  EXPECT_NE(Machine.GetFirstChildMachine(), nullptr);
  // Pops the nesting state with its exit call, and it is that exit which takes the link away.
  Machine.PopStates(1, TRUE);
  EXPECT_FALSE(Machine.IsInState(FStateC::StaticStateTypeId()));
  EXPECT_EQ(Machine.GetFirstChildMachine(), nullptr);
}

// The parallel state: two regions, each a little script.
class GameParallelStateTest : public GameStateMachineTest {
protected:
  void SetUp() override {
    R1 = Script("R1");
    R2 = Script("R2");
    // The descriptor stores the address of R1, a fixture member, so tests can change R1 after the
    // machine has started and the region's state sees it.
    Desc.Regions[0].Machine = DescOf<FStateA>(R1);
    Desc.Regions[1].Machine = DescOf<FStateB>(R2);
    Desc.Regions[0].PageSize = Desc.Regions[1].PageSize = 256;
  }
  template <class T> void StartParallel(FGameStateMachine& Machine) {
    // For a parallel state the context word points at the region descriptor and not at a script.
    // Desc lives as long as the fixture, and later tests set its handlers after the start.
    Machine.Start(FGameStateMachineDesc{&ConstructGameState<T>, (QWORD)(UPTRINT)&Desc}, nullptr, 1024);
  }
  FScript R1, R2;
  FGameParallelStateDesc Desc;
};

TEST_F(GameParallelStateTest, RegionsStartOnEntryAndShowThroughIsInStateUntilExit) {
  FGameStateMachine Machine;
  StartParallel<FDualMachineState>(Machine);
  EXPECT_EQ(Log, (std::vector<std::string>{"R1.enter", "R2.enter"}));
  EXPECT_TRUE(Machine.IsInState(FStateA::StaticStateTypeId()));
  EXPECT_TRUE(Machine.IsInState(FStateB::StaticStateTypeId()));
  // Region 1 leads the child list.
  auto* Parallel = static_cast<FGameParallelState*>(Machine.GetRootState());
  EXPECT_EQ(Machine.GetFirstChildMachine(), &Parallel->GetRegion(0));
  EXPECT_EQ(Machine.GetFirstChildMachine()->GetNextSiblingMachine(), &Parallel->GetRegion(1));

  Log.clear();
  Machine.Stop(TRUE);
  // The regions are peers and stop in region order: R1 is exited and destroyed before R2 is
  // touched.
  EXPECT_EQ(Log, (std::vector<std::string>{"R1.exit", "R1.destroy", "R2.exit", "R2.destroy"}));
  EXPECT_FALSE(Machine.IsInState(FStateA::StaticStateTypeId()));
  EXPECT_EQ(Machine.GetFirstChildMachine(), nullptr);
}

TEST_F(GameParallelStateTest, HeldObjectsAreGatheredFromEveryActiveStateAndBothRegions) {
  // Stand-ins for objects: only their identity is compared.
  UObject* const First = reinterpret_cast<UObject*>(&R1);
  UObject* const Second = reinterpret_cast<UObject*>(&R2);
  R1.Held = First;
  R2.Held = Second;
  FGameStateMachine Machine;
  StartParallel<FDualMachineState>(Machine);
  TArray<UObject*> Objects;
  Machine.BroadcastToStates(Objects);
  // Region order decides the order of the result, and array equality checks it along with the
  // contents.
  EXPECT_EQ(Objects, (TArray<UObject*>{First, Second}));

  FScript A = Script("A"), B = Script("B");
  A.Held = Second;
  A.AskTimes = 1;
  A.Next = FGameStateTransition::OpenChild(&ConstructGameState<FStateB>, ContextOf(B));
  B.Held = First;
  FGameStateMachine Plain;
  Plain.Start(DescOf<FStateA>(A), nullptr, 1024);
  Plain.RunTransitions(0.f, FALSE);
  // States append to the array, so it has to be emptied or the two pointers from the regions would
  // still be in front.
  Objects.Empty();
  Plain.BroadcastToStates(Objects);
  EXPECT_EQ(Objects, (TArray<UObject*>{Second, First})) << "root first";
}

TEST_F(GameParallelStateTest, ARegionChangeCountsAsOneOuterTransitionAndRegionsUpdateOncePerFrame) {
  FGameStateMachine Machine;
  StartParallel<FDualMachineState>(Machine);
  Log.clear();
  // First frame: the marker goes above; regions update once.
  EXPECT_TRUE(Machine.Tick(0.f));
  EXPECT_EQ(Machine.GetNumStates(), 2);
  EXPECT_TRUE(Machine.IsInState(FGameRegionMarkerState::StaticStateTypeId()));
  EXPECT_EQ(Log, (std::vector<std::string>{"R1.update", "R2.update", "R1.post", "R2.post"}));

  // Region 2 moves on: its new state is updated in the same pass, nothing else twice.
  FScript R2Next = Script("R2b");
  // R2 is the script the region's live state reads, so the next Tick finds the request without the
  // outer machine being told.
  R2.AskTimes = 1;
  R2.Next = FGameStateTransition::Replace(&ConstructGameState<FStateC>, ContextOf(R2Next));
  Log.clear();
  EXPECT_TRUE(Machine.Tick(0.f));
  // After the replacement a further pass updates R2b, which has not run yet, and skips R1, which
  // has. Post-updates then go to the states that are left, so R2 gets none.
  EXPECT_EQ(Log, (std::vector<std::string>{"R1.update", "R2.update", "R2.exit", "R2.destroy", "R2b.enter",
                                           "R2b.update", "R1.post", "R2b.post"}));
  EXPECT_TRUE(Machine.IsInState(FStateC::StaticStateTypeId()));
  EXPECT_FALSE(Machine.IsInState(FStateB::StaticStateTypeId()));

  // Settled: no outer transition.
  Log.clear();
  // The new region state asks for nothing and the marker is already in place, so neither level
  // reports a change.
  EXPECT_FALSE(Machine.Tick(0.f));
  EXPECT_EQ(Log, (std::vector<std::string>{"R1.update", "R2b.update", "R1.post", "R2b.post"}));
}

TEST_F(GameParallelStateTest, EventsReachRegionOneThenTwoUnlessTheDescriptorHandlesThem) {
  struct FProbeEvent : TGameStateEvent<FProbeEvent> {};
  FGameStateMachine Machine;
  StartParallel<FDualMachineState>(Machine);
  Log.clear();
  R2.EventResult = 3;
  // R1 answers 0, so the event goes on to R2 and its 3 becomes the outer machine's result.
  EXPECT_EQ(Machine.DispatchEvent(FProbeEvent()), 3);
  EXPECT_EQ(Log, (std::vector<std::string>{"R1.event", "R2.event"}));
  R1.EventResult = 2;
  Log.clear();
  EXPECT_EQ(Machine.DispatchEvent(FProbeEvent()), 2);
  EXPECT_EQ(Log, (std::vector<std::string>{"R1.event"}));

  static INT Seen;
  Seen = 0;
  // Set while the machine is running, and the next dispatch already uses it. The state reads the
  // handler through the descriptor's address.
  Desc.EventHandler.Function = [](void*, const FGameStateEvent&, FGameStateMachine* Regions, INT Num,
                                  const FGameParallelEventHandler&) -> INT {
    Seen = Num;
    return Regions[1].IsStarted() ? 11 : 0;
  };
  Log.clear();
  // R1 would have answered 2. The handler's 11 ends the dispatch first, so the log stays empty and
  // no region saw the event.
  EXPECT_EQ(Machine.DispatchEvent(FProbeEvent()), 11);
  EXPECT_EQ(Seen, 2);
  EXPECT_TRUE(Log.empty());
}

TEST_F(GameParallelStateTest, TheTwoFinalClassesAnswerIsDoneTheirOwnWay) {
  {
    FGameStateMachine Machine;
    StartParallel<FDualMachineState>(Machine);
    const struct {
      UBOOL bR1, bR2, bExpected;
    } Cases[] = {{TRUE, TRUE, TRUE}, {TRUE, FALSE, FALSE}, {FALSE, TRUE, FALSE}, {FALSE, FALSE, FALSE}};
    // FDualMachineState is done when both regions are, so one FALSE is enough to make the answer
    // FALSE.
    for (const auto& Case : Cases) {
      R1.bDone = Case.bR1;
      R2.bDone = Case.bR2;
      EXPECT_EQ(Machine.IsDone(), Case.bExpected) << Case.bR1 << Case.bR2;
    }
  }
  {
    FGameStateMachine Machine;
    StartParallel<FParallelRegionState>(Machine);
    // Both regions say no, so the TRUE on the next line cannot come from them.
    R1.bDone = R2.bDone = FALSE;
    EXPECT_TRUE(Machine.IsDone());  // no query: done
    static INT Asked;
    Asked = 0;
    Desc.DoneQuery.Function = [](void*, FGameStateMachine* Regions, INT, const FGameParallelDoneQuery&) -> UBOOL {
      ++Asked;
      return Regions[1].IsDone();
    };
    EXPECT_FALSE(Machine.IsDone());
    R2.bDone = TRUE;
    EXPECT_TRUE(Machine.IsDone());
    // One query for each IsDone made since the function was set; the call before that had none to
    // ask.
    EXPECT_EQ(Asked, 2);
  }
}

TEST_F(GameParallelStateTest, DestroyingTheOuterMachineReleasesTheRegionsWithoutExits) {
  {
    FGameStateMachine Machine;
    StartParallel<FDualMachineState>(Machine);
    // Puts the marker state above the parallel state first, so the destructor has more than a bare
    // root to take down.
    Machine.Tick(0.f);
    Log.clear();
  }
  EXPECT_EQ(Log, (std::vector<std::string>{"R1.destroy", "R2.destroy"}));
}

TEST(GameStateStackTest, BlocksWalkBothWaysAcrossPagesAndEmptyPagesAreReused) {
  FGameStateStack Stack;
  Stack.SetMinimumPageSize(128);
  std::vector<void*> Blocks;
  // Sizes and alignments that spread over several small pages.
  for (INT i = 0; i < 40; ++i) {
    // Sizes run through 8, 20, 32, 44 and 56 bytes, 1280 in all for 40 blocks, against a minimum
    // page of 128. Every third block asks for 16-byte alignment, which forces uneven gaps between
    // neighbours.
    const SIZE_T Size = 8 + (SIZE_T)(i % 5) * 12;
    const SIZE_T Alignment = (i % 3) == 0 ? 16 : 8;
    void* Block = Stack.Push(Size, Alignment);
    ASSERT_EQ((UPTRINT)Block % Alignment, 0u);
    // Overwrites all of the block. If the stack kept links inside it, the walks below would go
    // wrong.
    memset(Block, 0xAB, Size);  // the whole block is the caller's
    Blocks.push_back(Block);
  }
  ASSERT_EQ(Stack.Num(), 40);
  EXPECT_EQ(Stack.First(), Blocks.front());
  EXPECT_EQ(Stack.Top(), Blocks.back());
  INT Index = 0;
  for (void* Block = Stack.First(); Block; Block = Stack.Next(Block), ++Index) EXPECT_EQ(Block, Blocks[(size_t)Index]);
  // Catches a walk that ends too early, which the comparison inside the loop would miss. The
  // downward walk ends at -1 for the same reason.
  EXPECT_EQ(Index, 40);
  Index = 39;
  for (void* Block = Stack.Top(); Block; Block = Stack.Below(Block), --Index) EXPECT_EQ(Block, Blocks[(size_t)Index]);
  EXPECT_EQ(Index, -1);

  while (!Blocks.empty()) {
    // Blocks come off in the reverse order of their pushes, and after each one Top has to be the
    // block before it, across page borders too.
    Stack.Pop(Blocks.back());
    Blocks.pop_back();
    EXPECT_EQ(Stack.Top(), Blocks.empty() ? nullptr : Blocks.back());
  }
  EXPECT_EQ(Stack.First(), nullptr);
  EXPECT_TRUE(Stack.HasSparePage());
  // The emptied page serves the next push: the same address comes back.
  void* Again = Stack.Push(8, 8);
  void* AgainAfterPop = nullptr;
  Stack.Pop(Again);
  AgainAfterPop = Stack.Push(8, 8);
  EXPECT_EQ(Again, AgainAfterPop);
  Stack.Pop(AgainAfterPop);
}

}  // namespace

namespace {

// A composite state entered again builds its machine's stack again: the page of the stack that
// went away serves it, so that a state entered every frame costs no allocation.
TEST(GameStateStackTest, AStackBuiltAfterAnotherWentAwayTakesItsPage) {
  void* First = nullptr;
  {
    FGameStateStack Stack;
    First = Stack.Push(64, 8);
    Stack.Pop(First);
  }
  FGameStateStack Next;
  void* Again = Next.Push(64, 8);
  // Equal addresses show that the page outlived the first stack and was handed to the second.
  EXPECT_EQ(Again, First);
  Next.Pop(Again);
  // A page too small for the block is not taken.
  void* Small = nullptr;
  {
    FGameStateStack Stack;
    Small = Stack.Push(8, 8);
    Stack.Pop(Small);
  }
  FGameStateStack Large;
  void* Big = Large.Push(4096, 8);
  EXPECT_NE(Big, Small);
  Large.Pop(Big);
}

}  // namespace
