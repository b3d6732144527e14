// The behaviour-machine states on a bare game state machine: the choose-child rule, a root that
// replaces itself, the routing of the six behaviour events, the context kinds and the context's
// action request.
#include "Behaviors/GloamBehaviorHsm.h"
#include "GloamBarkParams.h"
#include "GloamBehaviorHsmContext.h"
#include "GloamAIEventStimulus.h"
#include "UnObject.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// What the test states read and write: which child the parent wants, and what they heard.
struct FTestHsmContext : public TBehaviorHsmContext<FTestHsmContext> {
  FTestHsmContext() : TBehaviorHsmContext(nullptr) {}
  // 1 asks for FChildA and any other value for FChildB.
  INT WantedChild = 1;
  // When nonzero this wins over WantedChild, because the root tests it first.
  INT bReplaceRoot = 0;
  // Counts constructions, so a child that is kept from tick to tick adds nothing.
  INT ChildrenMade = 0;
  // Kept in the context because states are destroyed when they are swapped out, while the record
  // has to outlast them. The order of the entries is the order of delivery.
  std::vector<std::string> Heard;
};

// The cast is unchecked, so only states on a machine started with an FTestHsmContext may use it.
// FOtherRoot does not call it, which lets the context-kind test run that state on a foreign
// context.
FTestHsmContext& Ctx(const FBehaviorHsmState& _State) { return *static_cast<FTestHsmContext*>(_State.GetContext()); }

// A child that counts its updates, so a kept child keeps its count and a new one starts at 0.
template <int N> class TCountingChild : public FBehaviorHsmState {
  DECLARE_GAME_STATE_TYPE_ID()

public:
  TCountingChild(FGameStateMachine& _Machine, QWORD _Context) : FBehaviorHsmState(_Machine, _Context) {
    ++Ctx(*this).ChildrenMade;
  }
  void PostUpdate(FLOAT) override { ++Updates; }
  // The nonzero answer marks the event as handled and ends the routing, so the root is not asked.
  INT OnBehaviorNotify(UObject*, INT _Code) override {
    Ctx(*this).Heard.push_back("child notify " + std::to_string(_Code));
    return 1;
  }
  INT Updates = 0;
};
using FChildA = TCountingChild<1>;
using FChildB = TCountingChild<2>;

// Has no transition of its own and so stays without a child, which lets the replacement test
// expect exactly one state.
class FOtherRoot : public FBehaviorHsmState {
  DECLARE_GAME_STATE_TYPE_ID()

public:
  using FBehaviorHsmState::FBehaviorHsmState;
};

// The root: chooses A or B as the context says, or replaces itself; records what reaches it.
class FTestRoot : public FBehaviorHsmState {
  DECLARE_GAME_STATE_TYPE_ID()

public:
  using FBehaviorHsmState::FBehaviorHsmState;
  // Asked on each tick. Naming the class that is already the child keeps that object, and naming
  // another one swaps it for a new object.
  void CheckTransition(FHsmTransition& _Out, FLOAT) override {
    if (Ctx(*this).bReplaceRoot) {
      // The context word is handed on, so the new root works on the same context as the one it
      // replaces.
      _Out = FHsmTransition::Replace(&ConstructGameState<FOtherRoot>, GetContextWord());
    } else if (Ctx(*this).WantedChild == 1) {
      ChooseChild<FChildA>(_Out);
    } else {
      ChooseChild<FChildB>(_Out);
    }
  }
  INT OnBarkStarted(UGloamAIBarkRequest*) override { return Record("started"); }
  INT OnBarkFinished(UGloamAIBarkRequest*) override { return Record("finished"); }
  // Gives 1 + 6 = 7, a value that no other handler here returns, so a test can tell the handler's
  // own answer from a plain "handled".
  INT EvaluateStimulus(UGloamAIEventStimulus*) override { return Record("stimulus") + 6; }
  INT OnOverrideRequest(UGloamAIEventOverride*) override { return Record("override"); }
  INT OnActionRequestFinished(UObject*) override { return Record("action"); }
  INT OnBehaviorNotify(UObject*, INT _Code) override { return Record("root notify " + std::to_string(_Code)); }
  // Records the offer even when it returns null, and null leaves the event unhandled.
  UGloamAIBarkRequest* CreateBarkRequest(const FGloamBarkParams&) override {
    Record("bark request");
    return MadeRequest;
  }
  INT Record(const std::string& _What) {
    Ctx(*this).Heard.push_back(_What);
    return 1;
  }
  // Static because the machine constructs the root itself, so a test can set the answer without
  // getting hold of the state. A test that sets it must put it back to null, or later tests would
  // see the offer accepted.
  static UGloamAIBarkRequest* MadeRequest;
};
UGloamAIBarkRequest* FTestRoot::MadeRequest = nullptr;

// A root that keeps the default OnBarkStopped, to see it fall through to OnBarkFinished.
class FPlainRoot : public FBehaviorHsmState {
  DECLARE_GAME_STATE_TYPE_ID()

public:
  using FBehaviorHsmState::FBehaviorHsmState;
  INT OnBarkFinished(UGloamAIBarkRequest*) override {
    Ctx(*this).Heard.push_back("finished");
    return 1;
  }
};

class GloamBehaviorHsmTest : public testing::Test {
protected:
  // The context travels as an integer word holding its address, so it must stay where it is while
  // the machine runs.
  void Start(FGameStateFactory _Root) {
    Machine.Start(FGameStateMachineDesc{_Root, (QWORD)(UPTRINT)&Context}, nullptr, 1024);
  }
  // Declared before the machine so that it is destroyed after it. The states keep its address and
  // could otherwise outlive it.
  FTestHsmContext Context;
  FGameStateMachine Machine;
};

TEST_F(GloamBehaviorHsmTest, AParentKeepsTheChildItKeepsWantingAndSwappingBackMakesAFreshOne) {
  Start(&ConstructGameState<FTestRoot>);
  // The first tick creates A and already updates it once, so two ticks leave one construction and
  // a count of 2.
  Machine.Tick(0.1f);
  Machine.Tick(0.1f);
  ASSERT_EQ(Machine.GetNumStates(), 2);
  EXPECT_EQ(Context.ChildrenMade, 1);
  EXPECT_EQ(static_cast<FChildA*>(Machine.GetTopState())->Updates, 2) << "the child of the first tick was kept";

  Context.WantedChild = 2;
  Machine.Tick(0.1f);
  EXPECT_EQ(Machine.GetTopState()->GetStateTypeId(), FChildB::StaticStateTypeId());
  Context.WantedChild = 1;
  Machine.Tick(0.1f);
  // A, B and A again make three constructions: leaving A destroyed it, and its count is not
  // carried over.
  EXPECT_EQ(Context.ChildrenMade, 3);
  ASSERT_EQ(Machine.GetTopState()->GetStateTypeId(), FChildA::StaticStateTypeId());
  EXPECT_EQ(static_cast<FChildA*>(Machine.GetTopState())->Updates, 1) << "a re-entered class starts afresh";

  // The search starts inside the given state and leaves that state out. The root finds A, A does
  // not find itself, and the root does not find its own class.
  EXPECT_TRUE(Machine.IsStateActiveBelow(Machine.GetRootState(), FChildA::StaticStateTypeId()));
  EXPECT_FALSE(Machine.IsStateActiveBelow(Machine.GetTopState(), FChildA::StaticStateTypeId()));
  EXPECT_FALSE(Machine.IsStateActiveBelow(Machine.GetRootState(), FTestRoot::StaticStateTypeId()));
}

TEST_F(GloamBehaviorHsmTest, AReplaceFromTheRootPutsTheNewStateAtTheOutermostLevel) {
  Start(&ConstructGameState<FTestRoot>);
  Machine.Tick(0.1f);
  ASSERT_EQ(Machine.GetNumStates(), 2);
  // Set only after a tick has made a child, so the test also shows that the child goes away
  // together with the root that owned it.
  Context.bReplaceRoot = 1;
  Machine.Tick(0.1f);
  ASSERT_EQ(Machine.GetNumStates(), 1);
  EXPECT_EQ(Machine.GetRootState()->GetStateTypeId(), FOtherRoot::StaticStateTypeId());
  EXPECT_TRUE(Machine.IsInState(FOtherRoot::StaticStateTypeId()));
}

TEST_F(GloamBehaviorHsmTest, BarkStateEventsGoByTheRequestsState) {
  Start(&ConstructGameState<FTestRoot>);
  UGloamAIBarkRequest* Request = ConstructObject<UGloamAIBarkRequest>();
  struct FCase {
    BYTE State;
    const char* Heard;
  };
  // FTestRoot does not override OnBarkStopped, so the last case reaches it through the default,
  // which passes a stopped bark on to OnBarkFinished.
  const FCase Cases[] = {
      {UGloamBarkRequestBase::BARKSTATE_Playing, "started"},
      {UGloamBarkRequestBase::BARKSTATE_Completed, "finished"},
      {UGloamBarkRequestBase::BARKSTATE_Failed, "finished"},
      {UGloamBarkRequestBase::BARKSTATE_PlayingFacial, "finished"},  // stopped, by default finished
  };
  for (const FCase& Case : Cases) {
    // The context is shared by all cases, so the list is emptied to hold just the one entry of
    // this case.
    Context.Heard.clear();
    Request->mState = Case.State;
    BarkStateEvent Event;
    Event.mPayload = Request;
    EXPECT_EQ(Machine.DispatchEvent(Event), 1) << int(Case.State);
    EXPECT_EQ(Context.Heard, std::vector<std::string>{Case.Heard}) << int(Case.State);
  }
}

TEST_F(GloamBehaviorHsmTest, AStoppedBarkReachesOnBarkStoppedAndAFailedOneOnBarkFinished) {
  // The FTestRoot above cannot tell stopped from finished; this one overrides only OnBarkStopped.
  class FStoppedRoot : public FPlainRoot {
  public:
    using FPlainRoot::FPlainRoot;
    INT OnBarkStopped(UGloamAIBarkRequest*) override {
      Ctx(*this).Heard.push_back("stopped");
      return 1;
    }
  };
  // No tick is needed, since the root exists as soon as the machine has started and can take
  // events on its own.
  Start(&ConstructGameState<FStoppedRoot>);
  UGloamAIBarkRequest* Request = ConstructObject<UGloamAIBarkRequest>();
  BarkStateEvent Event;
  Event.mPayload = Request;
  Request->mState = UGloamBarkRequestBase::BARKSTATE_Failed;
  Machine.DispatchEvent(Event);
  Request->mState = UGloamBarkRequestBase::BARKSTATE_PlayingFacial;
  Machine.DispatchEvent(Event);
  Request->mState = UGloamBarkRequestBase::BARKSTATE_Cancelled;
  Machine.DispatchEvent(Event);
  // Failed counts as finished, while PlayingFacial and Cancelled both count as stopped. The
  // entries follow the order of the three dispatches.
  EXPECT_EQ(Context.Heard, (std::vector<std::string>{"finished", "stopped", "stopped"}));
}

TEST_F(GloamBehaviorHsmTest, EventsWithoutPayloadAreNotHandledAndAnswersAreStored) {
  Start(&ConstructGameState<FTestRoot>);
  UGloamAIEventStimulus* Stimulus = ConstructObject<UGloamAIEventStimulus>();
  StimulusEvent Stimuli;
  EXPECT_EQ(Machine.DispatchEvent(Stimuli), 0);
  OverrideEvent Overrides;
  EXPECT_EQ(Machine.DispatchEvent(Overrides), 0);
  ActionRequestEvent Actions;
  EXPECT_EQ(Machine.DispatchEvent(Actions), 0);
  NotifyEvent Notify;
  EXPECT_EQ(Machine.DispatchEvent(Notify), 0);
  EXPECT_TRUE(Context.Heard.empty()) << "no state operation is called without a payload";

  Stimuli.mPayload = Stimulus;
  // The handler's value comes back twice, as the result of the dispatch and stored in the event,
  // so a sender can read either.
  EXPECT_EQ(Machine.DispatchEvent(Stimuli), 7);
  EXPECT_EQ(Stimuli.mResultValue, 7);

  // The bark offer is made even without a state answer; null means not handled.
  FGloamBarkParams Params;
  BarkRequestEvent Offer;
  Offer.mPayload = &Params;
  // The root is called here and returns a null request. The 0 thus comes from the null pointer,
  // unlike the cases above, where no payload meant no call.
  EXPECT_EQ(Machine.DispatchEvent(Offer), 0);
  FTestRoot::MadeRequest = ConstructObject<UGloamAIBarkRequest>();
  // For an offer the dispatch returns only 1, and the request itself is read from mResultPointer.
  EXPECT_EQ(Machine.DispatchEvent(Offer), 1);
  EXPECT_EQ(Offer.mResultPointer, FTestRoot::MadeRequest);
  FTestRoot::MadeRequest = nullptr;

  // A foreign event kind is nobody's.
  struct FOtherEvent : TGameStateEvent<FOtherEvent> {};
  EXPECT_EQ(Machine.DispatchEvent(FOtherEvent()), 0);
}

TEST_F(GloamBehaviorHsmTest, TheInnermostStateIsOfferedAnEventFirstWithTheNotificationsCode) {
  Start(&ConstructGameState<FTestRoot>);
  // The child exists only after a tick. Without it the root would be innermost and the record
  // would read "root notify 9".
  Machine.Tick(0.1f);
  NotifyEvent Notify;
  Notify.mPayload = ConstructObject<UGloamAIEventStimulus>();
  EXPECT_EQ(Notify.mCode, 4);
  Notify.mCode = 9;
  EXPECT_EQ(Machine.DispatchEvent(Notify), 1);
  // A single entry also proves that the root was not offered the event after the child had handled
  // it.
  EXPECT_EQ(Context.Heard, std::vector<std::string>{"child notify 9"});
}

TEST(GloamBehaviorHsmContextTest, ContextKindsAndTheBehaviorContextOfAState) {
  struct FOtherContext : TBehaviorHsmContext<FOtherContext> {
    FOtherContext() : TBehaviorHsmContext(nullptr) {}
  };
  struct FForeignContext : FHsmContext {
    // Using its own address as the kind means it cannot match the kind of any behaviour context.
    const void* GetContextKind() const override { return this; }
  };
  FTestHsmContext Mine;
  FOtherContext Other;
  FForeignContext Foreign;
  // A context answers to two kinds, its own class and the common behaviour kind, but not to the
  // kind of a sibling class.
  EXPECT_TRUE(Mine.IsContextKind(FTestHsmContext::StaticOwnKind()));
  EXPECT_TRUE(Mine.IsContextKind(FBehaviorHsmContext::StaticContextKind()));
  EXPECT_FALSE(Mine.IsContextKind(FOtherContext::StaticOwnKind()));
  EXPECT_NE(Mine.GetContextKind(), Other.GetContextKind());

  FGameStateMachine Machine;
  Machine.Start(FGameStateMachineDesc{&ConstructGameState<FOtherRoot>, (QWORD)(UPTRINT)&Mine}, nullptr, 1024);
  EXPECT_EQ(static_cast<FBehaviorHsmState*>(Machine.GetRootState())->GetBehaviorContext(), &Mine);
  FGameStateMachine ForeignMachine;
  ForeignMachine.Start(FGameStateMachineDesc{&ConstructGameState<FOtherRoot>, (QWORD)(UPTRINT)&Foreign}, nullptr, 1024);
  // The context word is the same sort of bare pointer in both machines. The kind check is what
  // turns a foreign context into null here and keeps it from being used as a behaviour context.
  EXPECT_EQ(static_cast<FBehaviorHsmState*>(ForeignMachine.GetRootState())->GetBehaviorContext(), nullptr);
}

TEST(GloamBehaviorHsmContextTest, InitialValuesAndTheLookGoal) {
  FTestHsmContext Context;
  EXPECT_TRUE(IsNoDirectionVector(Context.MoveFacing));
  // The bit pattern is a NaN, which compares unequal even to itself, so it is copied into an
  // integer to be compared.
  DWORD Bits;
  std::memcpy(&Bits, &Context.MoveFacing.Y, sizeof(Bits));
  EXPECT_EQ(Bits, 0x7FFFFFFFu);
  // A zero vector is an ordinary value here and does not mean "no direction".
  EXPECT_FALSE(IsNoDirectionVector(FVector(0.f, 0.f, 0.f)));
  EXPECT_EQ(Context.ActionKind, 13);
  EXPECT_EQ(Context.ActionMode, 1);
  EXPECT_EQ(Context.WantedStance, 1);

  // Set beforehand so that the check below shows SetLookGoal clearing it for the new request.
  Context.bActionDone = 1;
  // In mode 3 the second argument, 4, is dropped in favour of 1, and the duration of 2.5 is kept.
  Context.SetLookGoal(3, 4, 2.5f, FVector(1.f, 2.f, 3.f), 7);
  EXPECT_EQ(Context.ActionMode, 1) << "mode 3 forces look parameter 1";
  EXPECT_FLOAT_EQ(Context.ActionDuration, 2.5f);
  EXPECT_EQ(Context.bActionDone, 0);
  EXPECT_EQ(Context.ActionFlag, 7);
  // In mode 5 it is the other way round: the 4 is kept as the action mode, and the same 2.5 is
  // replaced by -1.
  Context.SetLookGoal(5, 4, 2.5f, FVector(1.f, 2.f, 3.f), 0);
  EXPECT_EQ(Context.ActionMode, 4);
  EXPECT_FLOAT_EQ(Context.ActionDuration, -1.f) << "only mode 3 keeps its duration";
}

}  // namespace
