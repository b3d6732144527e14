// The rope states: the rope composite of the "3C" machine (on the move container) and the rope
// machine it runs (on the rope move): root -> entry -> (ground | jump | from another rope | resume
// at a checkpoint's rope) -> on the rope -> holding <-> moving (climb up, climb down, slide) ->
// exit -> (release | slide off -> fall) -> the engine's empty state.
#pragma once

#include "3C/GloamMoveState.h"
#include "Moves/Gloam3CRopeMove.h"

class AGloamPawn_Hero;

// The arena of the rope machine.
inline constexpr INT GLOAM_RopeSubMachineArena = 1024;

// The state of the hero's "3C" machine that runs the rope machine (context: the move container).
class FGloam3CState_RopeComposite : public FGameCompositeState {
  DECLARE_3C_STATE(FGloam3CState_RopeComposite)

public:
  using FGameCompositeState::FGameCompositeState;
  void OnEnter() override;
  void OnExit() override;
  INT HandleEvent(const FGameStateEvent& _Event) override;
  INT OnInputAction(const FGloam3CInputActionEvent& _Event) override;
  void CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) override;
  void SetupSubMachine(FGameStateMachine& _SubMachine) override;

  FGloam3CController* GetController() const { return GetContext<FGloam3CController>(); }
};

// What every rope state reaches: the move, the hero, and the rope's animation variables.
class FGloam3CRopeState : public FGloam3CState {
public:
  using FGloam3CState::FGloam3CState;

  FGloam3CRopeMove* GetMove() const { return GetContext<FGloam3CRopeMove>(); }
  AGloamPawn_Hero* GetPawn() const;
  const UGloamRopeSettings* GetSettings() const;
  void SetVariable(const TCHAR* _Name, INT _Value) const;
  void SetVariable(const TCHAR* _Name, FLOAT _Value) const;
  // On the rope actor's mesh.
  void SetRopeVariable(const FGloamRopeAttachment& _Rope, const TCHAR* _Name, INT _Value) const;
  // The state's notify handler: non-zero when handled.
  virtual INT OnAnimNotify(FName /*_Notify*/) { return 0; }
  // Notifies go to OnAnimNotify first.
  INT HandleEvent(const FGameStateEvent& _Event) override;
  template <class T> UBOOL IsActiveChild() const;
  template <class T> void Push(FGameStateTransition& _Out) const;
  template <class T> void Replace(FGameStateTransition& _Out) const;
};

class FGloam3CState_Rope : public FGloam3CRopeState {
  DECLARE_3C_STATE(FGloam3CState_Rope)
public:
  using FGloam3CRopeState::FGloam3CRopeState;
  void OnEnter() override;
  void OnExit() override;
  void CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) override;
  void PostUpdate(FLOAT _DeltaTime) override;
};

class FGloam3CState_RopeEntry : public FGloam3CRopeState {
  DECLARE_3C_STATE(FGloam3CState_RopeEntry)
public:
  using FGloam3CRopeState::FGloam3CRopeState;
  void OnEnter() override;
  void OnExit() override;
  void CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) override;
  INT OnAnimNotify(FName _Notify) override;
};

// The four ways onto the rope share their transition: once their start node plays, the scripted
// move takes the hero to the grab point.
class FGloam3CState_RopeEntryKind : public FGloam3CRopeState {
public:
  using FGloam3CRopeState::FGloam3CRopeState;
  // The animation's end notify ends the entry; a hero placed without the animation is finished
  // once he is there.
  UBOOL IsDone() const override;
  void CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) override;
  // The kind's start node (None: none).
  virtual FName GetStartNode() const = 0;
  UBOOL bPlacedWithoutAnimation = FALSE;
};

class FGloam3CState_RopeEntryGround : public FGloam3CState_RopeEntryKind {
  DECLARE_3C_STATE(FGloam3CState_RopeEntryGround)
public:
  using FGloam3CState_RopeEntryKind::FGloam3CState_RopeEntryKind;
  void OnEnter() override;
  FName GetStartNode() const override;
};

class FGloam3CState_RopeEntryJump : public FGloam3CState_RopeEntryKind {
  DECLARE_3C_STATE(FGloam3CState_RopeEntryJump)
public:
  using FGloam3CState_RopeEntryKind::FGloam3CState_RopeEntryKind;
  void OnEnter() override;
  FName GetStartNode() const override;
};

class FGloam3CState_RopeEntryFromRope : public FGloam3CState_RopeEntryKind {
  DECLARE_3C_STATE(FGloam3CState_RopeEntryFromRope)
public:
  using FGloam3CState_RopeEntryKind::FGloam3CState_RopeEntryKind;
  void OnEnter() override;
  FName GetStartNode() const override;
};

// The resume on a checkpoint's rope: placed at once, finished with its placement.
class FGloam3CState_RopeEntryStart : public FGloam3CState_RopeEntryKind {
  DECLARE_3C_STATE(FGloam3CState_RopeEntryStart)
public:
  using FGloam3CState_RopeEntryKind::FGloam3CState_RopeEntryKind;
  UBOOL IsDone() const override { return IsChildFinished(); }
  void OnEnter() override;
  FName GetStartNode() const override { return NAME_None; }
};

class FGloam3CState_RopeOn : public FGloam3CRopeState {
  DECLARE_3C_STATE(FGloam3CState_RopeOn)
public:
  using FGloam3CRopeState::FGloam3CRopeState;
  void OnEnter() override;
  void OnExit() override;
  INT HandleEvent(const FGameStateEvent& _Event) override;
  INT OnAnimNotify(FName _Notify) override;
  void Update(FLOAT _DeltaTime) override;
  void CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) override;
  void PostUpdate(FLOAT _DeltaTime) override;
};

class FGloam3CState_RopeHold : public FGloam3CRopeState {
  DECLARE_3C_STATE(FGloam3CState_RopeHold)
public:
  using FGloam3CRopeState::FGloam3CRopeState;
  void OnEnter() override;
  void OnExit() override;
  INT HandleEvent(const FGameStateEvent& _Event) override;
  void CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) override;
  void PostUpdate(FLOAT _DeltaTime) override;
};

class FGloam3CState_RopeMove : public FGloam3CRopeState {
  DECLARE_3C_STATE(FGloam3CState_RopeMove)
public:
  using FGloam3CRopeState::FGloam3CRopeState;
  void OnEnter() override;
  void OnExit() override;
  INT OnAnimNotify(FName _Notify) override;
  void CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) override;
  void PostUpdate(FLOAT _DeltaTime) override;
};

class FGloam3CState_RopeClimbUp : public FGloam3CRopeState {
  DECLARE_3C_STATE(FGloam3CState_RopeClimbUp)
public:
  using FGloam3CRopeState::FGloam3CRopeState;
  UBOOL IsDone() const override;
  void OnEnter() override;
};

class FGloam3CState_RopeClimbDown : public FGloam3CRopeState {
  DECLARE_3C_STATE(FGloam3CState_RopeClimbDown)
public:
  using FGloam3CRopeState::FGloam3CRopeState;
  UBOOL IsDone() const override;
  void OnEnter() override;
};

class FGloam3CState_RopeSlide : public FGloam3CRopeState {
  DECLARE_3C_STATE(FGloam3CState_RopeSlide)
public:
  using FGloam3CRopeState::FGloam3CRopeState;
  UBOOL IsDone() const override { return TRUE; }
  void OnEnter() override;
  void OnExit() override;
};

class FGloam3CState_RopeExit : public FGloam3CRopeState {
  DECLARE_3C_STATE(FGloam3CState_RopeExit)
public:
  using FGloam3CRopeState::FGloam3CRopeState;
  void OnEnter() override;
  INT OnAnimNotify(FName _Notify) override;
  void CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) override;
};

class FGloam3CState_RopeExitRelease : public FGloam3CRopeState {
  DECLARE_3C_STATE(FGloam3CState_RopeExitRelease)
public:
  using FGloam3CRopeState::FGloam3CRopeState;
  UBOOL IsDone() const override;
  void OnEnter() override;
  void CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) override;
};

class FGloam3CState_RopeExitSlide : public FGloam3CRopeState {
  DECLARE_3C_STATE(FGloam3CState_RopeExitSlide)
public:
  using FGloam3CRopeState::FGloam3CRopeState;
  void OnEnter() override;
  void CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) override;
};

class FGloam3CState_RopeExitFall : public FGloam3CRopeState {
  DECLARE_3C_STATE(FGloam3CState_RopeExitFall)
public:
  using FGloam3CRopeState::FGloam3CRopeState;
  UBOOL IsDone() const override;
  void OnEnter() override;
};
