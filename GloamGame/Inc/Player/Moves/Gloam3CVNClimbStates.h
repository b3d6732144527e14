// The climbing sub-machine's states while the hero holds an edge: the hang that follows every
// entry, the climbing state with one child per kind of edge (ledge, pipe, claw surface), the free
// hang, the transfer to another edge, the ledge hop, the claw jump, and the detach with its
// reattach or fall.
#pragma once

#include "Moves/Gloam3CVNStates.h"

class FGloam3CPlacementTarget;

class FGloam3CState_VNHang : public FGloam3CVNState {
  DECLARE_3C_STATE(FGloam3CState_VNHang)

public:
  using FGloam3CVNState::FGloam3CVNState;
  void OnEnter() override;
  INT OnInputAction(const FGloam3CInputActionEvent& _Event) override;
  void Update(FLOAT _DeltaTime) override;
  void CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) override;
  INT ActiveChildTypeId = 0;
  FVector LastBaseLocation;

protected:
  // Ground close behind and under the hanging hero, or an edge the settings no longer climb.
  UBOOL HasLostSupport() const;
};

// Holding the edge with the feet on the wall.
class FGloam3CState_VNClimb : public FGloam3CVNState {
  DECLARE_3C_STATE(FGloam3CState_VNClimb)

public:
  using FGloam3CVNState::FGloam3CVNState;
  void OnEnter() override;
  void OnExit() override;
  INT HandleEvent(const FGameStateEvent& _Event) override;
  INT OnInputAction(const FGloam3CInputActionEvent& _Event) override;
  // Looks along the held edge in the stick's direction for a transfer to take.
  void Update(FLOAT _DeltaTime) override;
  void PostUpdate(FLOAT _DeltaTime) override;
  void CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) override;

  INT ActiveChildTypeId = 0;
  INT bAnimEnded = 0;
  // An edge was found in the stick direction, and the transfer target found from it.
  INT bEdgeAhead = 0;
  FGloamTraversalTarget FoundEdge;
  INT bHopHint = 0;

  // Whether a transfer toward a found edge in direction _Direction (unit, from the hero) may be
  // taken: steep moves on or onto a claw surface are left to the claw jump.
  static UBOOL IsTransferDirectionAllowed(INT _Context, UBOOL _bFoundClaw, const FVector& _Direction);

protected:
  // The climbing and free-hang entry.
  void EnterHold();
  // The half-animation switch once the animation ended.
  void UpdateHalfAnimation();
  // The ledge-hop prompt, shown while the hop is available; taken down as used when the hop is
  // the pending transition.
  void ShowHopHint(UBOOL _bShow);
  // The edge ahead along the stick: with one, the transfer there when one matches (requested at
  // once); without one (_bOutSearched), the transfer search from the hero, its target left to
  // the caller.
  UBOOL FindTransferAhead(FLOAT _Reach, UBOOL& _bOutSearched, FGloamTraversalTarget& _OutFound);
};

class FGloam3CState_VNOnLedge : public FGloam3CVNState {
  DECLARE_3C_STATE(FGloam3CState_VNOnLedge)

public:
  using FGloam3CVNState::FGloam3CVNState;
  void OnEnter() override;
  void OnExit() override;
  void Update(FLOAT _DeltaTime) override;
  void PostUpdate(FLOAT _DeltaTime) override;
  void CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) override;
  INT ActiveChildTypeId = 0;
};

class FGloam3CState_VNOnPipe : public FGloam3CVNState {
  DECLARE_3C_STATE(FGloam3CState_VNOnPipe)

public:
  using FGloam3CVNState::FGloam3CVNState;
  void OnEnter() override;
  void OnExit() override;
  void Update(FLOAT _DeltaTime) override;
  void PostUpdate(FLOAT _DeltaTime) override;
  void CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) override;
  INT ActiveChildTypeId = 0;
  INT bFastSpeed = 0;
  FVector2D HeldDirection;
  FLOAT HeldTime = 0.f;

protected:
  // The fast climb once the stick held one way long enough.
  void UpdateFastSpeed(FGloam3CVerticalNavigation& _VN, FLOAT _DeltaTime);
  // The hands' and feet's nearness to a crossing of the pipe.
  void UpdateNearIntersections(const FGloam3CVerticalNavigation& _VN);
};

class FGloam3CState_VNOnClaw : public FGloam3CVNState {
  DECLARE_3C_STATE(FGloam3CState_VNOnClaw)

public:
  using FGloam3CVNState::FGloam3CVNState;
  void OnEnter() override;
  void OnExit() override;
};

// Moving along the held edge by the animation's root motion (context: the placement target).
class FGloam3CState_VNMoveGuided : public FGloam3CState {
  DECLARE_3C_STATE(FGloam3CState_VNMoveGuided)

public:
  using FGloam3CState::FGloam3CState;
  INT HandleEvent(const FGameStateEvent& _Event) override;
};

// Hanging with the feet off the wall.
class FGloam3CState_VNFreeHang : public FGloam3CState_VNClimb {
  DECLARE_3C_STATE(FGloam3CState_VNFreeHang)

public:
  using FGloam3CState_VNClimb::FGloam3CState_VNClimb;
  void OnEnter() override;
  void OnExit() override;
  INT HandleEvent(const FGameStateEvent& _Event) override;
  INT OnInputAction(const FGloam3CInputActionEvent& /*_Event*/) override { return 0; }
  void Update(FLOAT _DeltaTime) override;
  void PostUpdate(FLOAT _DeltaTime) override;
  void CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) override;
};

// The moves from one edge to another under a placement: the transfer (context: the move), the
// ledge hop and the claw jump (contexts: their handlers).
class FGloam3CVNEdgeMoveState : public FGloam3CVNState {
public:
  using FGloam3CVNState::FGloam3CVNState;
  INT HandleEvent(const FGameStateEvent& _Event) override;
  void PostUpdate(FLOAT _DeltaTime) override;
  INT ActiveChildTypeId = 0;
  INT bAnimEnded = 0;

protected:
  // Onto the target under a placement, writing the state and the move's direction.
  void BeginMove(const FGloamTraversalTarget& _Target, INT _State, UBOOL _bBothMeshes);
  void EndMove(UBOOL _bClawSocket);
  void PushPlacement(FGameStateTransition& _Out);
};

class FGloam3CState_VNTransfer : public FGloam3CVNEdgeMoveState {
  DECLARE_3C_STATE(FGloam3CState_VNTransfer)

public:
  using FGloam3CVNEdgeMoveState::FGloam3CVNEdgeMoveState;
  void OnEnter() override;
  void OnExit() override;
  void CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) override;
};

class FGloam3CState_VNLedgeHop : public FGloam3CVNEdgeMoveState {
  DECLARE_3C_STATE(FGloam3CState_VNLedgeHop)

public:
  FGloam3CState_VNLedgeHop(FGameStateMachine& _Machine, QWORD _Context) : FGloam3CVNEdgeMoveState(_Machine, _Context, TRUE) {}
  void OnEnter() override;
  void OnExit() override;
  void CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) override;
};

class FGloam3CState_VNClawJump : public FGloam3CVNEdgeMoveState {
  DECLARE_3C_STATE(FGloam3CState_VNClawJump)

public:
  FGloam3CState_VNClawJump(FGameStateMachine& _Machine, QWORD _Context) : FGloam3CVNEdgeMoveState(_Machine, _Context, TRUE) {}
  void OnEnter() override;
  void OnExit() override;
  INT HandleEvent(const FGameStateEvent& _Event) override;
  void CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) override;
  FVector ClawTargetOffset;
  // 0 before the rope, 1 while it flies, 2 once it bit.
  INT RopePhase = 0;
};

class FGloam3CState_VNDetach : public FGloam3CVNHandlerState {
  DECLARE_3C_STATE(FGloam3CState_VNDetach)

public:
  using FGloam3CVNHandlerState::FGloam3CVNHandlerState;
  void OnEnter() override;
  void CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) override;
  INT bReattachFound = 0;

protected:
  // An edge below to catch, stored in the handler.
  UBOOL FindReattachEdge(FGloam3CVNNodeHandler& _Handler, const AGloamPawn_Hero& _Pawn) const;
};

class FGloam3CState_VNReattach : public FGloam3CVNHandlerState {
  DECLARE_3C_STATE(FGloam3CState_VNReattach)

public:
  using FGloam3CVNHandlerState::FGloam3CVNHandlerState;
  void OnEnter() override;
  void OnExit() override;
  INT HandleEvent(const FGameStateEvent& _Event) override;
  void CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) override;
  INT bHit = 0;
  INT ActiveChildTypeId = 0;
};

// The reattach's three steps: each writes "VN_eReattachState" and ends on "VNReattachAnimEnd".
class FGloam3CVNReattachStep : public FGloam3CVNHandlerState {
public:
  using FGloam3CVNHandlerState::FGloam3CVNHandlerState;
  INT HandleEvent(const FGameStateEvent& _Event) override;
  INT bAnimEnded = 0;

protected:
  void EnterStep(INT _Step);
};

class FGloam3CState_VNReattachStart : public FGloam3CVNReattachStep {
  DECLARE_3C_STATE(FGloam3CState_VNReattachStart)

public:
  using FGloam3CVNReattachStep::FGloam3CVNReattachStep;
  void OnEnter() override { EnterStep(1); }
  void CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) override;
};

class FGloam3CState_VNReattachReach : public FGloam3CVNReattachStep {
  DECLARE_3C_STATE(FGloam3CState_VNReattachReach)

public:
  using FGloam3CVNReattachStep::FGloam3CVNReattachStep;
  void OnEnter() override;
  void CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) override;
};

class FGloam3CState_VNReattachEnd : public FGloam3CVNReattachStep {
  DECLARE_3C_STATE(FGloam3CState_VNReattachEnd)

public:
  using FGloam3CVNReattachStep::FGloam3CVNReattachStep;
  void OnEnter() override;
  void CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) override;
  void PostUpdate(FLOAT _DeltaTime) override;
};

class FGloam3CState_VNFall : public FGloam3CVNHandlerState {
  DECLARE_3C_STATE(FGloam3CState_VNFall)

public:
  using FGloam3CVNHandlerState::FGloam3CVNHandlerState;
  void OnEnter() override;
  void OnExit() override;
  INT HandleEvent(const FGameStateEvent& _Event) override;
  void PostUpdate(FLOAT _DeltaTime) override;
  void CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) override;
  INT bAnimEnded = 0;
  INT FrameCount = 0;
  FLOAT FallSpeed = 0.f;
};
