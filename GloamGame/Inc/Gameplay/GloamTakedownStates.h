// The states of "Takedown HSM": the root keeps Ready open; Ready searches (Search, and the timed
// hold in Timed), steps aside while the takedown action is locked (Locked) and, once a takedown
// is asked for, hands over to Chosen, which runs a simple takedown (Simple, with its blackjack
// Strike) or a cinematic one played by the takedown verozada (Cinematic). Every takedown returns
// to Ready. They share the component's FTakedownContext through their context word.
#pragma once

#include "GameStateMachineBase.h"

struct FTakedownContext;
class UGloamTakedownVerozadaComponent;
class UGloamUITakedown;

FGameState* CreateTakedownRootState(FGameStateMachine& _Machine, QWORD _Context, FGameStateStack& _Stack);
INT TakedownRootStateTypeId();
INT TakedownTimedStateTypeId();

// The AI event a simple takedown's hit sends its victim.
inline constexpr BYTE AIOVERRIDE_TakedownHit = 63;
// The victim's takedown state once it has been struck.
inline constexpr BYTE TAKEDOWNSTATE_Struck = 4;

class FGloamTakedownState : public FGameState {
public:
  FGloamTakedownState(FGameStateMachine& _Machine, QWORD _Context)
      : FGameState(_Machine), mContext(reinterpret_cast<FTakedownContext*>(_Context)) {}
  UBOOL IsDone() const override { return TRUE; }

protected:
  QWORD ContextWord() const { return reinterpret_cast<QWORD>(mContext); }
  template <class T> FGameStateTransition ReplaceBy() const {
    return FGameStateTransition::Replace(&ConstructGameState<T>, ContextWord());
  }
  template <class T> FGameStateTransition OpenChild() const {
    return FGameStateTransition::OpenChild(&ConstructGameState<T>, ContextWord());
  }

  FTakedownContext* mContext;
};

class FGloamTakedownRootState : public FGloamTakedownState {
  DECLARE_GAME_STATE_TYPE_ID()
public:
  using FGloamTakedownState::FGloamTakedownState;
  // The machine runs as long as its component.
  UBOOL IsDone() const override { return FALSE; }
  void CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) override;
};

class FGloamTakedownReadyState : public FGloamTakedownState {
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

  FLOAT mCountdown = 0.f;
  // Set on entry and by each "TakedownOnTimer" while the input is held; cleared every frame.
  UBOOL mbHeld = FALSE;
  UGloamUITakedown* mWidget = nullptr;
};

class FGloamTakedownChosenState : public FGloamTakedownState {
  DECLARE_GAME_STATE_TYPE_ID()
public:
  using FGloamTakedownState::FGloamTakedownState;
  void CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) override;
};

class FGloamTakedownCinematicState : public FGloamTakedownState {
  DECLARE_GAME_STATE_TYPE_ID()
public:
  using FGloamTakedownState::FGloamTakedownState;
  void OnEnter() override;
  void CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) override;

  UGloamTakedownVerozadaComponent* mVerozada = nullptr;
};

// Waits for the hero's cinematic state (asking for the passive mode until then), then strikes.
class FGloamTakedownSimpleState : public FGloamTakedownState {
  DECLARE_GAME_STATE_TYPE_ID()
public:
  using FGloamTakedownState::FGloamTakedownState;
  void OnEnter() override { mbCinematicReached = FALSE; }
  void OnExit() override;
  void Update(FLOAT _DeltaTime) override;
  void PostUpdate(FLOAT _DeltaTime) override;
  void CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) override;

  UBOOL mbCinematicReached = FALSE;
  UBOOL mbPassiveObtained = FALSE;
  // Once the strike has run, the takedown is over whatever became of it.
  UBOOL mbStruck = FALSE;
};

// The blackjack strike: the hero's melee animation variables on; done on the animation's
// "HitFrameEnd" or "MeleeAttackAnimEnd"; its "SimpleTakedownHit" knocks the victim out.
class FGloamTakedownStrikeState : public FGloamTakedownState {
  DECLARE_GAME_STATE_TYPE_ID()
public:
  using FGloamTakedownState::FGloamTakedownState;
  void OnEnter() override;
  void OnExit() override;
  INT HandleEvent(const FGameStateEvent& _Event) override;
  UBOOL IsDone() const override { return mbFinished; }

  UBOOL mbFinished = FALSE;
};
