// The hero's on-foot states: the default state (a composite whose nested machine runs the
// locomotion, which keeps a standing or a moving child) with its input router, and the dash
// composite around the dash state (Moves/Gloam3CDash.h). Every move returns to the default
// state when it ends.
#pragma once

#include "3C/GloamMoveState.h"

class FGloam3CController;
class FGloamDefaultMoveRequest;
class FGloamMeleeMoveRequest;

// What an input router row starts: the state's factory and type id (no factory: that move is
// not built yet, and the row does not match).
struct FGloam3CRoute {
  FGameStateFactory Factory = nullptr;
  INT TypeId = 0;
};

// The moves the routers start that live in their own files: each move's code puts its state
// here as it lands (an empty route does not match, and the action is not consumed).
enum EGloam3CMoveRoute : INT {
  ROUTE_Interaction,
  ROUTE_Marksman,
  ROUTE_Drag,
  ROUTE_Fall,
  ROUTE_Slide,
  ROUTE_Ladder,
  ROUTE_VerticalNavigationEntry,
  ROUTE_GapJump,
  ROUTE_CrossOverPrep,
  ROUTE_JumpDown,
  ROUTE_CornerLock,
  ROUTE_Dodge,
  ROUTE_DodgeStance,
  ROUTE_Rush,
  ROUTE_Rope,
  ROUTE_PeekOver,
  ROUTE_FocusOnPOI,
  ROUTE_MeleeBlock,
  ROUTE_MeleeAttack,
  ROUTE_MeleeCombatIdle,
  // The children the melee recoil plays: the freeze frame, else the hit colour.
  ROUTE_MeleeFreezeFrame,
  ROUTE_MeleeHitColor,
  ROUTE_Ghost,
  // The focus hold the bow mode keeps above itself.
  ROUTE_FocusHold,
  ROUTE_Count,
};
// Sets a route and returns the one it replaces.
FGloam3CRoute SetGloam3CMoveRoute(EGloam3CMoveRoute _Route, const FGloam3CRoute& _Target);
const FGloam3CRoute& GetGloam3CMoveRoute(EGloam3CMoveRoute _Route);
// Whether the guidance reports a gap-jump target now.
UBOOL HasGapJumpTarget(const FGloam3CController* _Controller);

class FGloam3CDefaultState : public FGameCompositeState {
  DECLARE_3C_STATE(FGloam3CDefaultState)

public:
  using FGameCompositeState::FGameCompositeState;

  void OnEnter() override;
  void OnExit() override;
  INT HandleEvent(const FGameStateEvent& _Event) override;
  void CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) override;
  void SetupSubMachine(FGameStateMachine& _SubMachine) override;
  INT OnInputAction(const FGloam3CInputActionEvent& _Event) override;

  FGloam3CController* GetController() const { return GetContext<FGloam3CController>(); }

  // Started as a child on the next evaluation (push).
  FGameStateFactory PendingNestedFactory = nullptr;
  void* PendingNestedContext = nullptr;
  INT PendingNestedTypeId = 0;
};

class FGloam3CDashCompositeState : public FGameCompositeState {
  DECLARE_3C_STATE(FGloam3CDashCompositeState)

public:
  using FGameCompositeState::FGameCompositeState;

  void OnEnter() override;
  void OnExit() override;
  INT HandleEvent(const FGameStateEvent& _Event) override;
  void CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) override;
  void SetupSubMachine(FGameStateMachine& _SubMachine) override;
  // The router the dash and the dodge composites share.
  INT OnInputAction(const FGloam3CInputActionEvent& _Event) override;

  // The landed event's hook; nothing here.
  virtual INT OnLandedEvent(const FGameStateEvent& /*_Event*/) { return 0; }
  // The nested dash state's context: the dash request.
  virtual void* GetDashRequest() const;

  FGloam3CController* GetController() const { return GetContext<FGloam3CController>(); }
};

// The locomotion and its two children work on the default move request.
class FGloam3CLocomotionState : public FGloam3CState {
  DECLARE_3C_STATE(FGloam3CLocomotionState)

public:
  using FGloam3CState::FGloam3CState;

  void OnEnter() override;
  void OnExit() override;
  INT HandleEvent(const FGameStateEvent& _Event) override;
  void Update(FLOAT _DeltaTime) override;
  void CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) override;
  void PostUpdate(FLOAT _DeltaTime) override;

  // The movement step: the turn angle, the sharp-turn bit, and the step's velocity change
  // rewritten. Non-zero: consumed.
  INT ComputeTurnAngle(const FGloamMovementEvent& _Event);

  FGloamDefaultMoveRequest* GetRequest() const { return GetContext<FGloamDefaultMoveRequest>(); }
};

class FGloam3CStandingState : public FGloam3CState {
  DECLARE_3C_STATE(FGloam3CStandingState)

public:
  using FGloam3CState::FGloam3CState;

  void OnEnter() override;
  void Update(FLOAT _DeltaTime) override;
  void CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) override;
  void PostUpdate(FLOAT _DeltaTime) override;

  FGloamDefaultMoveRequest* GetRequest() const { return GetContext<FGloamDefaultMoveRequest>(); }
  UBOOL bSwitchRequested = FALSE;
};

class FGloam3CMovingState : public FGloam3CState {
  DECLARE_3C_STATE(FGloam3CMovingState)

public:
  using FGloam3CState::FGloam3CState;

  void OnEnter() override;
  void Update(FLOAT _DeltaTime) override;
  void CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) override;
  void PostUpdate(FLOAT _DeltaTime) override;

  FGloamDefaultMoveRequest* GetRequest() const { return GetContext<FGloamDefaultMoveRequest>(); }
  UBOOL bSwitchRequested = FALSE;
  FVector2D LastMoveDirection;
};

// At or above this the stick counts as moving.
inline constexpr FLOAT GLOAM_MoveThreshold = 1e-4f;

// Whether the hero's machine has the dash composite active.
UBOOL IsHeroInDashState(const class AGloamPawn_Hero* _Hero);
