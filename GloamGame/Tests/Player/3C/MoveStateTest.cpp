// The movement states' protocol on the game's state machine: children built once per choice,
// pending replacements and their contexts, accepted inputs, input actions and held objects.
#include "3C/GloamMoveState.h"
#include "UnObjPackage.h"
#include "UnObject.h"

#include <gtest/gtest.h>

namespace {

// What the test states work on; 4-aligned as every context.
struct alignas(8) FTestMoveContext {
  INT ChildKind = 0;  // 0 none, 1 walk, 2 climb
  // Raised by the constructors of both the walk and the climb state, so it adds up across kinds.
  // Exited is raised by the walk state alone.
  INT Built = 0;
  INT Exited = 0;
  // The actions the walk state answers with a non-zero result.
  TArray<FName> Consumes;
  UObject* Held = nullptr;
};

// Reports what happens to it through the context instead of its own members, because the machine
// drops the state when it is replaced while the context lives on in the fixture.
class FTestWalkState : public FGloam3CState {
  DECLARE_GAME_STATE_TYPE_ID()

public:
  FTestWalkState(FGameStateMachine& _Machine, QWORD _Context) : FGloam3CState(_Machine, _Context) {
    ++GetContext<FTestMoveContext>()->Built;
  }
  void OnEnter() override {
    FGloam3CState::OnEnter();
    AcceptInput(FName(TEXT("Crouch_Enter")));
    // The parent accepts this name too, which gives the input filter test its duplicate.
    AcceptInput(FName(TEXT("Rush_Enter")));
  }
  void OnExit() override { ++GetContext<FTestMoveContext>()->Exited; }
  INT OnInputAction(const FGloam3CInputActionEvent& _Event) override {
    // 7 is just a recognisable non-zero value: the test expects DispatchEvent to hand back the
    // same number. 0 means the action was not consumed.
    return GetContext<FTestMoveContext>()->Consumes.ContainsItem(_Event.mAction) ? 7 : 0;
  }
  void AddReferencedObjects(TArray<UObject*>& _Objects) const override {
    if (UObject* Held = GetContext<FTestMoveContext>()->Held) _Objects.AddItem(Held);
  }
  // Exposes the finished rules for the test.
  UBOOL ChildFinished() const { return IsChildFinished(); }
  UBOOL ActiveChild() const { return HsmCheckActiveChild(); }
};

class FTestClimbState : public FGloam3CState {
  DECLARE_GAME_STATE_TYPE_ID()

public:
  FTestClimbState(FGameStateMachine& _Machine, QWORD _Context) : FGloam3CState(_Machine, _Context) {
    ++GetContext<FTestMoveContext>()->Built;
  }
  void OnEnter() override {
    FGloam3CState::OnEnter();
    AcceptInput(FName(TEXT("Rush_Enter")));
  }
};

// Chooses the walk or the climb child from its context.
class FTestParentState : public FGloam3CParentState {
  DECLARE_GAME_STATE_TYPE_ID()

public:
  using FGloam3CParentState::FGloam3CParentState;
  void OnEnter() override {
    FGloam3CParentState::OnEnter();
    AcceptInput(FName(TEXT("Rush_Enter")));
  }

protected:
  // Returns TRUE with a factory and type id for kinds 1 and 2; for another kind it returns FALSE
  // and leaves the outputs alone. The context output is never written, and the child then works on
  // the parent's context, which is why its counts appear in the fixture's Context.
  UBOOL ChooseChild(FGameStateFactory& _OutFactory, INT& _OutTypeId, void*& /*_OutContext*/) override {
    switch (GetContext<FTestMoveContext>()->ChildKind) {
    case 1:
      _OutFactory = &ConstructGameState<FTestWalkState>;
      _OutTypeId = FTestWalkState::StaticStateTypeId();
      return TRUE;
    case 2:
      _OutFactory = &ConstructGameState<FTestClimbState>;
      _OutTypeId = FTestClimbState::StaticStateTypeId();
      return TRUE;
    default:
      return FALSE;
    }
  }
};

class MoveStateTest : public testing::Test {
protected:
  // The context travels as a plain address, so it must stay in place while the machine runs. Tests
  // set ChildKind before starting and tick once before they look for the child.
  void Start() { Machine.Start(FGameStateMachineDesc{&ConstructGameState<FTestParentState>, (QWORD)&Context}, nullptr, 1024); }
  // The cast is unchecked and relies on Start having made FTestParentState the root.
  FTestParentState* Parent() const { return static_cast<FTestParentState*>(Machine.GetRootState()); }
  FGameState* Child() const { return Machine.GetState(1); }

  // Declared before Machine, so it is destroyed after it and outlives the states that point to it.
  FTestMoveContext Context;
  FGameStateMachine Machine;
};

TEST_F(MoveStateTest, AChildIsBuiltOncePerChoice) {
  Context.ChildKind = 1;
  Start();
  Machine.Tick(0.1f);
  ASSERT_EQ(Machine.GetNumStates(), 2);
  EXPECT_EQ(Child()->GetStateTypeId(), FTestWalkState::StaticStateTypeId());
  EXPECT_EQ(Parent()->ActiveChildTypeId, FTestWalkState::StaticStateTypeId());
  Machine.Tick(0.1f);
  EXPECT_EQ(Context.Built, 1) << "a child still at work is waited for";

  // The child gone while its kind is still the choice: not built again.
  Machine.PopStates(1, TRUE);
  Machine.Tick(0.1f);
  EXPECT_EQ(Machine.GetNumStates(), 1);
  EXPECT_EQ(Context.Built, 1);

  // A new choice builds the new kind.
  Context.ChildKind = 2;
  Machine.Tick(0.1f);
  ASSERT_EQ(Machine.GetNumStates(), 2);
  EXPECT_EQ(Child()->GetStateTypeId(), FTestClimbState::StaticStateTypeId());
  EXPECT_EQ(Context.Built, 2);
  EXPECT_TRUE(Machine.IsInState(FTestClimbState::StaticStateTypeId()));
  EXPECT_FALSE(Machine.IsInState(FTestWalkState::StaticStateTypeId()));
}

TEST_F(MoveStateTest, APendingTransitionReplacesTheStateOnItsOwnOrTheGivenContext) {
  Context.ChildKind = 1;
  Start();
  Machine.Tick(0.1f);
  FTestMoveContext Other;
  const struct {
    const char* Name;
    FTestMoveContext* Pending;
    FTestMoveContext* Expected;
  } Cases[] = {{"no pending context", nullptr, &Context}, {"a pending context", &Other, &Other}};
  for (const auto& Case : Cases) {
    // The call only records the replacement; the next tick carries it out. A null context means
    // that the new state takes over the old one's.
    static_cast<FGloam3CState*>(Child())->SetPendingTransition(&ConstructGameState<FTestClimbState>,
                                                               FTestClimbState::StaticStateTypeId(), Case.Pending);
    Machine.Tick(0.1f);
    ASSERT_EQ(Machine.GetNumStates(), 2) << Case.Name;
    FGloam3CState* New = static_cast<FGloam3CState*>(Child());
    EXPECT_EQ(New->GetStateTypeId(), FTestClimbState::StaticStateTypeId()) << Case.Name;
    EXPECT_EQ(New->Context, Case.Expected) << Case.Name;
    // Back to a walking child for the next case.
    New->SetPendingTransition(&ConstructGameState<FTestWalkState>, FTestWalkState::StaticStateTypeId());
    Machine.Tick(0.1f);
  }
  // Both walking states replaced by a climb worked on Context, giving 2. The walk built at the end
  // of the second case inherits Other from the climb, so it would not count here.
  EXPECT_EQ(Context.Exited, 2) << "each replaced walking state was exited";
}

TEST_F(MoveStateTest, EveryActiveStateAddsTheInputsItAcceptsOnce) {
  Context.ChildKind = 1;
  Start();
  Machine.Tick(0.1f);
  TArray<FName> Names;
  // The result 0 shows that no state consumes the request, so it can pass through the parent and
  // on to the child.
  EXPECT_EQ(Machine.DispatchEvent(FGloam3CInputFilterRequest(Names)), 0);
  const TArray<FName> Expected{FName(TEXT("Rush_Enter")), FName(TEXT("Crouch_Enter"))};
  EXPECT_EQ(Names, Expected) << "the parent's, then the child's, each name once";
}

TEST_F(MoveStateTest, InputActionsAreConsumedOnlyByTheStateThatKnowsThem) {
  Context.ChildKind = 1;
  Context.Consumes.AddItem(FName(TEXT("VN_Detach")));
  Start();
  Machine.Tick(0.1f);
  EXPECT_EQ(Machine.DispatchEvent(FGloam3CInputActionEvent(FName(TEXT("VN_Detach")))), 7);
  // This action is missing from Consumes, so the walk state returns 0 for it. The notify below is
  // another type of event and never reaches OnInputAction.
  EXPECT_EQ(Machine.DispatchEvent(FGloam3CInputActionEvent(FName(TEXT("VN_Claw")))), 0);
  EXPECT_EQ(Machine.DispatchEvent(FGloam3CAnimNotifyEvent(nullptr, FName(TEXT("VNDetachAnimEnd")))), 0);
}

TEST_F(MoveStateTest, FinishedRulesAndHeldObjects) {
  Context.ChildKind = 1;
  Start();
  Machine.Tick(0.1f);
  const FTestWalkState* Walk = static_cast<const FTestWalkState*>(Child());
  EXPECT_FALSE(Walk->IsDone()) << "a movement state is never finished unless it says so";
  EXPECT_FALSE(Walk->ChildFinished()) << "without a child: not finished";
  EXPECT_TRUE(Walk->ActiveChild()) << "without a child: finished";

  // Any live object will do here. It can be set after the state was built because
  // AddReferencedObjects reads the context when it is called.
  Context.Held = UObject::GetTransientPackage();
  TArray<UObject*> Objects;
  // Passing an object array makes the states add what they hold. The exact comparison also shows
  // that the parent adds nothing.
  Machine.BroadcastToStates(Objects);
  const TArray<UObject*> Expected{Context.Held};
  EXPECT_EQ(Objects, Expected);
}

}  // namespace
