// The states of "Takedown HSM": the root keeps Idle open; Idle searches (Search, and the timed
// hold in Timed), steps aside while the takedown action is locked (Locked) and, once a takedown
// is asked for, hands over to Execute, which runs a melee knock-out (Melee, with its attack) or a
// takedown verozada (Verozada). Every takedown returns to Idle. They share the component's
// FGloamTakedownContext through their context word.
#pragma once

#include "GameStateMachineBase.h"

struct FGloamTakedownContext;
class UGloamTakedownVerozadaComponent;
class UGloamUIHUDTakedown;

FGameState* CreateTakedownRootState(FGameStateMachine& _Machine, QWORD _Context, FGameStateStack& _Stack);
INT TakedownRootStateTypeId();
INT TakedownTimedStateTypeId();

class FGloamTakedownState : public FGameState {
public:
  FGloamTakedownState(FGameStateMachine& _Machine, QWORD _Context)
      : FGameState(_Machine), mContext(reinterpret_cast<FGloamTakedownContext*>(_Context)) {}
  UBOOL IsDone() const override { return FALSE; }

protected:
  QWORD ContextWord() const { return reinterpret_cast<QWORD>(mContext); }
  template <class T> FGameStateTransition ReplaceBy() const {
    return FGameStateTransition::Replace(&ConstructGameState<T>, ContextWord());
  }
  template <class T> FGameStateTransition OpenChild() const {
    return FGameStateTransition::OpenChild(&ConstructGameState<T>, ContextWord());
  }

  FGloamTakedownContext* mContext;
};

class FGloamTakedownRootState : public FGloamTakedownState {
  DECLARE_GAME_STATE_TYPE_ID()
public:
  using FGloamTakedownState::FGloamTakedownState;
  void CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) override;
};

class FGloamTakedownIdleState : public FGloamTakedownState {
  DECLARE_GAME_STATE_TYPE_ID()
public:
  using FGloamTakedownState::FGloamTakedownState;
  void CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) override;
};

class FGloamTakedownLockedState : public FGloamTakedownState {
  DECLARE_GAME_STATE_TYPE_ID()
public:
  using FGloamTakedownState::FGloamTakedownState;
  void CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) override;
};

class FGloamTakedownSearchState : public FGloamTakedownState {
  DECLARE_GAME_STATE_TYPE_ID()
public:
  using FGloamTakedownState::FGloamTakedownState;
  void OnEnter() override;
  INT HandleEvent(const FGameStateEvent& _Event) override;
  void Update(FLOAT _DeltaTime) override;
  void CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) override;
  void PostUpdate(FLOAT _DeltaTime) override { mTimer += _DeltaTime; }

  FLOAT mTimer = 0.f;

private:
  void SearchNow();
};

class FGloamTakedownTimedState : public FGloamTakedownState {
  DECLARE_GAME_STATE_TYPE_ID()
public:
  using FGloamTakedownState::FGloamTakedownState;
  void OnEnter() override;
  void OnExit() override;
  INT HandleEvent(const FGameStateEvent& _Event) override;
  void Update(FLOAT _DeltaTime) override;
  void CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) override;
  void PostUpdate(FLOAT _DeltaTime) override;

  UGloamUIHUDTakedown* mWidget = nullptr;
  // Set on entry and by each "TakedownOnTimer" while the input is held; cleared every frame.
  UBOOL mbHeld = FALSE;
  FLOAT mElapsed = 0.f;
};

class FGloamTakedownExecuteState : public FGloamTakedownState {
  DECLARE_GAME_STATE_TYPE_ID()
public:
  using FGloamTakedownState::FGloamTakedownState;
  void CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) override;
};

class FGloamTakedownMeleeState : public FGloamTakedownState {
  DECLARE_GAME_STATE_TYPE_ID()
public:
  using FGloamTakedownState::FGloamTakedownState;
  void OnExit() override;
  void Update(FLOAT _DeltaTime) override;
  void CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) override;

  UBOOL mbSwitchedMode = FALSE;
  UBOOL mbAttackOpened = FALSE;
};

// The melee attack: the hero's melee animation variables on; done once the animation side has
// cleared "MeleeAttack_bActive".
class FGloamTakedownMeleeAttackState : public FGloamTakedownState {
  DECLARE_GAME_STATE_TYPE_ID()
public:
  using FGloamTakedownState::FGloamTakedownState;
  void OnEnter() override;
  UBOOL IsDone() const override;
};

class FGloamTakedownVerozadaState : public FGloamTakedownState {
  DECLARE_GAME_STATE_TYPE_ID()
public:
  using FGloamTakedownState::FGloamTakedownState;
  void OnEnter() override;
  void CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) override;

  UGloamTakedownVerozadaComponent* mVerozada = nullptr;
};
