// The climbing sub-machine: the root that runs while the hero climbs, the attach parent with the
// five ways onto an edge (teleport, from the ground, from a roof, by a jump, from a roof to a
// target) and their entry animation and grab, and the exit parent with the ways off an edge (over
// the top, a drop, over a railing). The hang, climbing, transfer and detach states are in
// Gloam3CVNClimbStates.h. Every state's context is the climbing move or one of its node handlers.
#pragma once

#include "3C/GloamMoveState.h"
#include "Moves/Gloam3CVNEntryChecks.h"
#include "Moves/Gloam3CVerticalNavigation.h"

// A child a climbing state may open: its factory and state type id.
struct FGloam3CVNChildChoice {
  FGameStateFactory Factory = nullptr;
  INT TypeId = 0;
};
template <class T> FGloam3CVNChildChoice Gloam3CVNChild() { return {Gloam3CFactory<T>(), T::StaticStateTypeId()}; }
// Opens the chosen child on _Context unless it is already the active one (kept in _ActiveTypeId).
void OpenVNChildOnce(const FGloam3CVNChildChoice& _Choice, INT& _ActiveTypeId, void* _Context,
                     FGameStateTransition& _Out);

class AGloamPawn_Hero;
class FGloam3CPlacementTarget;

// The entry kinds ("VN_eEntryCurrent" too) are EGloamVNEntryKind, which the entry checks choose.

// "VN_eStateCurrent" (scoped: the move's own state kinds share the prefix).
struct EGloamVNState {
  enum Type : INT {
    VNS_Attach = 1,
    VNS_Pipe = 2,
    VNS_Ledge = 3,
    VNS_FreeHang = 4,
    VNS_LedgeHop = 5,
    VNS_Claw = 6,
    VNS_ClawJump = 7,
    VNS_Transfer = 8,
    VNS_Rappel = 9,
    VNS_Detach = 10,
    VNS_Exit = 11,
  };
};

// "VN_eExitCurrent" takes the exit kinds (EGloamVNExitKind); a fall writes this one.
inline constexpr INT VNX_Fall = 3;

// The arena the climbing sub-machine runs in.
inline constexpr INT GLOAM_VNSubMachineArena = 1024;

// Tells the climbing move the type ids of the climbing states it asks about.
void RegisterVNStateTypeIds();
// Starts the sub-machine on its root, with the climbing move as the root's context.
void StartVNSubMachine(FGameStateMachine& _Machine, FGloam3CVerticalNavigation* _VN);

// The name of an animation notify the event carries (the machine's own notify event, or the
// hero's); FALSE for other events.
UBOOL GetVNNotifyName(const FGameStateEvent& _Event, FName& _OutName);

// The rate of the context's most relevant animation from what is left of its root motion; nothing
// while that animation does not play.
void UpdateVNAnimRate(FGloam3CVerticalNavigation* _VN);

// The state of the hero's "3C" machine that runs the climbing sub-machine (context: the move
// container); it is finished once the sub-machine's root is.
class FGloam3CVNRunState : public FGameCompositeState {
  DECLARE_3C_STATE(FGloam3CVNRunState)

public:
  using FGameCompositeState::FGameCompositeState;
  void OnEnter() override;
  void OnExit() override;
  void SetupSubMachine(FGameStateMachine& _SubMachine) override;
  // A sub-machine that finished in this pass makes the outer walk start over, so that the launch
  // state hands back in the same frame.
  void CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) override;
};

// What every climbing state reaches: the move (from its context, the move itself or a handler),
// the hero and the placement target.
class FGloam3CVNState : public FGloam3CState {
public:
  // The context is the move itself unless the state says it holds a handler.
  FGloam3CVNState(FGameStateMachine& _Machine, QWORD _Context, UBOOL _bHandlerContext = FALSE);

  FGloam3CVerticalNavigation* GetVN() const { return mVN; }
  FGloam3CVNNodeHandler* GetHandler() const { return mbHandlerContext ? GetContext<FGloam3CVNNodeHandler>() : nullptr; }
  FGloam3CVNNodeHandler* GetVNHandler(FGloam3CVNNodeHandler::EKind _Kind) const {
    return mVN ? mVN->Handlers[_Kind] : nullptr;
  }
  AGloamPawn_Hero* GetPawn() const { return mVN ? mVN->Pawn : nullptr; }
  FGloam3CPlacementTarget* GetPlacementTarget() const;

  // Animation variables of the hero's mesh (and of the VN arms' mesh when asked).
  void SetVariable(const TCHAR* _Name, INT _Value, UBOOL _bBothMeshes = FALSE) const;
  void SetVariable(const TCHAR* _Name, FLOAT _Value, UBOOL _bBothMeshes = FALSE) const;
  void SetVariable(const TCHAR* _Name, const FVector2D& _Value, UBOOL _bBothMeshes = FALSE) const;
  void SetRootMotionRotationMode(INT _Mode) const;
  // Sets bit 0 of the flags of the hero mesh's animation node of that name.
  void FlagAnimNode(FName _NodeName) const;
  void SetBaseToEdge(const FGloamTraversalEdge& _Edge) const;
  // The held item of kind 2 goes to the socket.
  void AttachHeldItem(BYTE _Socket) const;
  void EmitStimulus(BYTE _Kind) const;
  // The pending transition to T on the handler (null: the move).
  template <class T> void SetPending(void* _Context) { SetPendingTransition(Gloam3CFactory<T>(), T::StaticStateTypeId(), _Context); }

protected:
  FGloam3CVerticalNavigation* mVN = nullptr;
  UBOOL mbHandlerContext = FALSE;
};

// A climbing state whose context is one of the move's node handlers.
class FGloam3CVNHandlerState : public FGloam3CVNState {
public:
  FGloam3CVNHandlerState(FGameStateMachine& _Machine, QWORD _Context) : FGloam3CVNState(_Machine, _Context, TRUE) {}
};

// -- The root ------------------------------------------------------------------------------------

class FGloam3CState_VNActive : public FGloam3CVNState {
  DECLARE_3C_STATE(FGloam3CState_VNActive)

public:
  using FGloam3CVNState::FGloam3CVNState;
  UBOOL IsDone() const override { return IsChildFinished(); }
  void OnEnter() override;
  void OnExit() override;
  void Update(FLOAT _DeltaTime) override;
  void CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) override;
  void PostUpdate(FLOAT _DeltaTime) override;
  INT ActiveChildTypeId = 0;
};

// -- Getting onto an edge ------------------------------------------------------------------------

class FGloam3CState_VNAttach : public FGloam3CVNState {
  DECLARE_3C_STATE(FGloam3CState_VNAttach)

public:
  using FGloam3CVNState::FGloam3CVNState;
  void OnEnter() override;
  void OnExit() override;
  void CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) override;
  INT ActiveChildTypeId = 0;
};

// The entry states share this: the kind written on entry, the entry animation pushed once, and
// finished when it is.
class FGloam3CVNEntryState : public FGloam3CVNState {
public:
  using FGloam3CVNState::FGloam3CVNState;
  UBOOL IsDone() const override { return IsChildFinished(); }
  void CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) override;
  INT ActiveChildTypeId = 0;

protected:
  void EnterKind(INT _Kind);
};

class FGloam3CState_VNEntryTeleport : public FGloam3CVNState {
  DECLARE_3C_STATE(FGloam3CState_VNEntryTeleport)

public:
  using FGloam3CVNState::FGloam3CVNState;
  UBOOL IsDone() const override { return TRUE; }
  void OnEnter() override;
  INT ActiveChildTypeId = 0;
};

class FGloam3CState_VNEntryGround : public FGloam3CVNEntryState {
  DECLARE_3C_STATE(FGloam3CState_VNEntryGround)

public:
  using FGloam3CVNEntryState::FGloam3CVNEntryState;
  void OnEnter() override;
  void OnExit() override;
};

class FGloam3CState_VNEntryRoof : public FGloam3CVNEntryState {
  DECLARE_3C_STATE(FGloam3CState_VNEntryRoof)

public:
  using FGloam3CVNEntryState::FGloam3CVNEntryState;
  void OnEnter() override;
  void OnExit() override;
};

class FGloam3CState_VNEntryJump : public FGloam3CVNEntryState {
  DECLARE_3C_STATE(FGloam3CState_VNEntryJump)

public:
  using FGloam3CVNEntryState::FGloam3CVNEntryState;
  void OnEnter() override;
  void OnExit() override;
};

class FGloam3CState_VNEntryRoofToTarget : public FGloam3CVNEntryState {
  DECLARE_3C_STATE(FGloam3CState_VNEntryRoofToTarget)

public:
  using FGloam3CVNEntryState::FGloam3CVNEntryState;
  void OnEnter() override;
  void OnExit() override;
};

class FGloam3CState_VNEntryAnim : public FGloam3CVNState {
  DECLARE_3C_STATE(FGloam3CState_VNEntryAnim)

public:
  using FGloam3CVNState::FGloam3CVNState;
  void OnEnter() override;
  void OnExit() override;
  INT HandleEvent(const FGameStateEvent& _Event) override;
  void CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) override;
  void PostUpdate(FLOAT _DeltaTime) override;
  INT bAnimEnded = 0;
};

class FGloam3CState_VNEntryGrab : public FGloam3CVNState {
  DECLARE_3C_STATE(FGloam3CState_VNEntryGrab)

public:
  using FGloam3CVNState::FGloam3CVNState;
  UBOOL IsDone() const override { return bAnimEnded != 0; }
  void OnEnter() override;
  INT HandleEvent(const FGameStateEvent& _Event) override;
  void CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) override;
  INT bAnimEnded = 0;
};

// -- Getting off an edge -------------------------------------------------------------------------

class FGloam3CState_VNExit : public FGloam3CVNHandlerState {
  DECLARE_3C_STATE(FGloam3CState_VNExit)

public:
  using FGloam3CVNHandlerState::FGloam3CVNHandlerState;
  UBOOL IsDone() const override { return IsChildFinished(); }
  void OnEnter() override;
  void OnExit() override;
  void CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) override;
  INT ActiveChildTypeId = 0;
};

// The exit states share the notify handling: "VNExitAnimEnd" and the exit animation's crouch
// notify ("VNExitCrouch") end the animation.
class FGloam3CVNExitState : public FGloam3CVNHandlerState {
public:
  using FGloam3CVNHandlerState::FGloam3CVNHandlerState;
  UBOOL IsDone() const override { return bAnimEnded != 0; }
  INT HandleEvent(const FGameStateEvent& _Event) override;
  INT bAnimEnded = 0;

protected:
  // Pushes the placement state once.
  void PushPlacement(FGameStateTransition& _Out);
  // The location target left at the end goes to the hero at once.
  void PlaceOnLeftTarget() const;
  INT ActiveChildTypeId = 0;
};

class FGloam3CState_VNExitTop : public FGloam3CVNExitState {
  DECLARE_3C_STATE(FGloam3CState_VNExitTop)

public:
  using FGloam3CVNExitState::FGloam3CVNExitState;
  void OnEnter() override;
  void OnExit() override { PlaceOnLeftTarget(); }
  void CheckTransition(FGameStateTransition& _Out, FLOAT /*_DeltaTime*/) override { PushPlacement(_Out); }
};

class FGloam3CState_VNExitDrop : public FGloam3CVNExitState {
  DECLARE_3C_STATE(FGloam3CState_VNExitDrop)

public:
  using FGloam3CVNExitState::FGloam3CVNExitState;
  void OnEnter() override;
};

class FGloam3CState_VNExitRailing : public FGloam3CVNExitState {
  DECLARE_3C_STATE(FGloam3CState_VNExitRailing)

public:
  using FGloam3CVNExitState::FGloam3CVNExitState;
  UBOOL IsDone() const override { return FALSE; }
  void OnEnter() override;
  void CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) override;
};

class FGloam3CState_VNExitRailingOver : public FGloam3CVNExitState {
  DECLARE_3C_STATE(FGloam3CState_VNExitRailingOver)

public:
  using FGloam3CVNExitState::FGloam3CVNExitState;
  void OnEnter() override;
  void OnExit() override { PlaceOnLeftTarget(); }
  void CheckTransition(FGameStateTransition& _Out, FLOAT /*_DeltaTime*/) override { PushPlacement(_Out); }
};
