/*
 * Runs the hero's ordinary movement and the dash, and sends named input actions on to other
 * movement states. The default state holds a nested machine whose locomotion state reads the stick
 * and opens a standing or a moving child; together they write the desired rotation and velocity to
 * the controller. An input action does not switch states on the spot: its target is noted and
 * taken up when transitions are checked, as a replacement or as a child opened above the default
 * state. Targets come mostly from a route table set through SetGloam3CMoveRoute, and an empty
 * route leaves its action unhandled.
 */
#include "3C/Gloam3CDefaultState.h"

#include "3C/Gloam3CComponentManager.h"
#include "3C/Gloam3CController.h"
#include "3C/GloamDefault3CComponent.h"
#include "3C/Gloam3CRootState.h"
#include "Moves/Gloam3CDash.h"
#include "Moves/Gloam3CGapJump.h"
#include "Pawn/GloamHero3CEvents.h"
#include "GloamActionMapManager.h"
#include "GloamHeroSettings.h"
#include "GloamNameConstants.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "Moves/Gloam3CMelee.h"

#include "3C/Gloam3CHelpers.h"
#include "UnPlayerInput.h"
#include "UnSkeletalMeshComponent.h"

#include <cmath>

namespace {

USkeletalMeshComponent* GetHeroMesh(const AGloamPawn_Hero* _Hero) { return _Hero ? _Hero->Mesh : nullptr; }

void SetHeroAnimVariable(const AGloamPawn_Hero* _Hero, FName _Name, UBOOL _bValue) {
  if (USkeletalMeshComponent* Mesh = GetHeroMesh(_Hero)) Mesh->SetAnimVariableBool(_Name, _bValue);
}

// The old buffers are cleared first, so what an earlier state had buffered does not stay on beside
// the new names.
void SetActionBuffers(UGloamActionMapManager* _Maps, const TArray<FName>& _Names, FLOAT _Seconds) {
  if (!_Maps) return;
  _Maps->ResetAllActionBuffers();
  for (const FName& Name : _Names) _Maps->SetActionBuffer(Name, _Seconds);
}

template <class T> FGloam3CRoute RouteTo() { return FGloam3CRoute{Gloam3CFactory<T>(), T::StaticStateTypeId()}; }

// Indexed by EGloam3CMoveRoute. A slot may not have been set yet, which is why the code here tests
// Factory before it uses a route.
FGloam3CRoute GMoveRoutes[ROUTE_Count];
// The index is not checked here, unlike in GetGloam3CMoveRoute, so callers should pass enumerators
// below ROUTE_Count.
const FGloam3CRoute& Route(EGloam3CMoveRoute _Route) { return GMoveRoutes[_Route]; }

// Compares the action with names fixed at compile time and stops at the first match, so one branch
// can serve several spellings of a request.
template <TGloamNameText... Texts> UBOOL IsAction(FName _Action) {
  return ((_Action == GloamName<Texts>()) || ...);
}

// Listing a name here does not route it; that takes a branch in OnInputAction. A name without one,
// such as InteractNegativeFeedback, gets 0 there.
const TCHAR* const DefaultAcceptedInputs[] = {
    TEXT("Interact"), TEXT("InteractNegativeFeedback"), TEXT("InteractShortHold"), TEXT("InteractThrowEnter"),
    TEXT("Bow_Enter"), TEXT("Bow_Hold"), TEXT("DragNpc"), TEXT("Ladder"), TEXT("LadderTopEntry"),
    TEXT("VN_GroundEntry"), TEXT("VN_RoofEntry"), TEXT("GapJump"), TEXT("CrossOver"), TEXT("JumpDown"),
    TEXT("Rush_Enter"), TEXT("Rush_Hold"), TEXT("MeleeBlock_Enter"), TEXT("MeleeAttackCombo"),
    TEXT("MeleeAttackCharge"), TEXT("Dash"), TEXT("Dodge"), TEXT("Crouch_Enter"), TEXT("Crouch_Hold"),
    TEXT("Crouch_Exit"), TEXT("CornerLock_Enter"), TEXT("FocusOnPOI"), TEXT("Rope_Enter"),
    TEXT("TakeOutThrowableItem"), TEXT("TakeOutBow"), TEXT("GhostMode_Toggle"), TEXT("TakedownRequested"),
    TEXT("TakedownToDrag"), TEXT("TakedownOnTimer")};

// A traversal press made slightly early still reaches the state.
const TCHAR* const DefaultBufferedActions[] = {TEXT("Ladder"),        TEXT("LadderTopEntry"), TEXT("Rope_Enter"),
                                               TEXT("CornerLock_Enter"), TEXT("GapJump"),     TEXT("CrossOver"),
                                               TEXT("VN_GroundEntry"), TEXT("VN_RoofEntry"),  TEXT("VN_JumpEntry")};

// Dash, Dodge and the melee names are absent, and the dash's OnInputAction has no branch for them
// either, so one dash does not lead straight into another by that way.
const TCHAR* const DashAcceptedInputs[] = {
    TEXT("InteractShortHold"), TEXT("Interact"), TEXT("InteractNegativeFeedback"), TEXT("InteractThrowEnter"),
    TEXT("Bow_Enter"), TEXT("DragNpc"), TEXT("Ladder"), TEXT("LadderTopEntry"), TEXT("VN_GroundEntry"),
    TEXT("VN_RoofEntry"), TEXT("VN_JumpEntry"), TEXT("GapJump"), TEXT("CrossOver"), TEXT("JumpDown"),
    TEXT("CornerLock_Enter"), TEXT("Crouch_Enter"), TEXT("Crouch_Exit"), TEXT("Rope_Enter"), TEXT("Rush_Enter"),
    TEXT("TakedownRequested"), TEXT("TakedownToDrag"), TEXT("GhostMode_Toggle")};

const TCHAR* const DashBufferedActions[] = {
    TEXT("InteractShortHold"), TEXT("Interact"), TEXT("Bow_Enter"), TEXT("DragNpc"), TEXT("Ladder"),
    TEXT("LadderTopEntry"), TEXT("VN_GroundEntry"), TEXT("VN_RoofEntry"), TEXT("VN_JumpEntry"), TEXT("GapJump"),
    TEXT("CrossOver"), TEXT("JumpDown"), TEXT("CornerLock_Enter"), TEXT("Crouch_Enter"), TEXT("Crouch_Exit"),
    TEXT("Rope_Enter"), TEXT("Rush_Enter"), TEXT("TakedownRequested"), TEXT("TakedownToDrag")};

// Taking the array by reference lets the compiler read its length from the type; a plain pointer
// would not compile here instead of giving a wrong count.
template <size_t N> constexpr INT CountOf(const TCHAR* const (&)[N]) { return (INT)N; }

// A list's names, made once per list.
template <auto& Texts> const TArray<FName>& NamesOf() {
  static const TArray<FName> Names = MakeGloamNames(Texts, CountOf(Texts));
  return Names;
}

}  // namespace

// ----------------------------------------------------------------------------------------------
// The default state.

void FGloam3CDefaultState::OnEnter() {
  FGameCompositeState::OnEnter();
  FGloam3CController* Controller = GetController();
  if (Controller) {
    // Whatever move ran before may have changed these shared values. Setting them again on entry
    // keeps its speed, view limits or bow mode from carrying over into walking.
    Controller->ResetViewLimits();
    Controller->SetRestoreFlag();
    Controller->ResetMaxSpeed();
    Controller->ResetHeroSettingsValue();
    Controller->ResetTunables();
    Controller->ClearCurrentMoveKind();
    Controller->BowMode = 0;
  }
  AcceptInputs(NamesOf<DefaultAcceptedInputs>());
  // Early presses are kept for 0.25 seconds here, half of the 0.5 seconds the dash allows.
  SetActionBuffers(GetActionMaps(Controller), NamesOf<DefaultBufferedActions>(), 0.25f);
  if (Controller) {
    Controller->DefaultStateActive = 1;
    SetHeroAnimVariable(Controller->Hero, GloamName<"FootIKActivation">(), TRUE);
  }
}

void FGloam3CDefaultState::OnExit() {
  FGameCompositeState::OnExit();
  FGloam3CController* Controller = GetController();
  if (!Controller) return;
  Controller->ClearPendingBlendRequest();
  Controller->DefaultStateActive = 0;
  // If the combat stance stayed set, CheckTransition would open the combat idle child as soon as
  // the hero came back to this state. A dodge still sees the stance, since OnInputAction picks its
  // route before this exit runs.
  if (FGloamMeleeMoveRequest* Melee = Controller->GetMeleeMoveRequest()) Melee->MeleeFlags &= ~FGloamMeleeMoveRequest::MF_CombatStance;
  SetHeroAnimVariable(Controller->Hero, GloamName<"FootIKActivation">(), FALSE);
}

INT FGloam3CDefaultState::HandleEvent(const FGameStateEvent& _Event) {
  // A nonzero result means the press has been used and goes no further. A result of 0 lets the
  // base class have the event.
  if (const INT Result = RouteInputAction(_Event)) return Result;
  return FGameCompositeState::HandleEvent(_Event);
}

// Picks a target for the action and notes it. The answer is 1 when the press is used up, even if
// nothing follows from it, and 0 when it is left to others. Nested targets are opened as a child
// while this state stays; the rest go through SetPendingTransition.
INT FGloam3CDefaultState::OnInputAction(const FGloam3CInputActionEvent& _Event) {
  const FName Action = _Event.mAction;
  FGloam3CController* Controller = GetController();
  FGloamMeleeMoveRequest* Melee = Controller ? Controller->GetMeleeMoveRequest() : nullptr;
  FGloam3CRoute Target;
  UBOOL bNested = FALSE;
  if (IsAction<"Interact", "InteractShortHold", "TakeOutThrowableItem", "InteractThrowEnter">(Action)) {
    Target = Route(ROUTE_Interaction);
  } else if (IsAction<"Bow_Enter", "TakeOutBow">(Action)) {
    Target = Route(ROUTE_Marksman);
  } else if (Action == GloamName<"Bow_Hold">()) {
    // With the hold already marked, the repeated press is left unhandled and does not start the
    // marksman move again. Tick3C lowers the flag once the action is no longer requested.
    if (Controller && Controller->bBowHold) return 0;
    Target = Route(ROUTE_Marksman);
  } else if (Action == GloamName<"DragNpc">()) {
    Target = Route(ROUTE_Drag);
  } else if (Action == GloamName<"Fall">()) {
    // A fall that may not start now is answered with 1, so the request is spent instead of being
    // offered to the base class.
    if (!MayEnterFall(Controller)) return 1;
    Target = Route(ROUTE_Fall);
  } else if (Action == GloamName<"Slide">()) {
    Target = Route(ROUTE_Slide);
  } else if (IsAction<"Ladder", "LadderTopEntry">(Action)) {
    Target = Route(ROUTE_Ladder);
  } else if (IsAction<"VN_GroundEntry", "VN_Teleport", "VN_RoofEntry">(Action)) {
    Target = Route(ROUTE_VerticalNavigationEntry);
  } else if (Action == GloamName<"GapJump">()) {
    Target = Route(ROUTE_GapJump);
  } else if (Action == GloamName<"CrossOver">()) {
    Target = Route(ROUTE_CrossOverPrep);
  } else if (Action == GloamName<"JumpDown">()) {
    Target = Route(ROUTE_JumpDown);
  } else if (Action == GloamName<"CornerLock_Enter">()) {
    Target = Route(ROUTE_CornerLock);
  } else if (Action == GloamName<"Dash">()) {
    Target = RouteTo<FGloam3CDashCompositeState>();
  } else if (Action == GloamName<"Dodge">()) {
    const UBOOL bStance = Melee && (Melee->MeleeFlags & FGloamMeleeMoveRequest::MF_CombatStance);
    Target = Route(bStance ? ROUTE_DodgeStance : ROUTE_Dodge);
  } else if (IsAction<"Rush_Enter", "Rush_Hold">(Action)) {
    Target = Route(ROUTE_Rush);
  } else if (Action == GloamName<"Rope_Enter">()) {
    Target = Route(ROUTE_Rope);
  } else if (Action == GloamName<"PeekOver_Enter">()) {
    Target = Route(ROUTE_PeekOver);
  } else if (Action == GloamName<"FocusOnPOI">()) {
    Target = Route(ROUTE_FocusOnPOI);
    bNested = TRUE;
  } else if (Action == GloamName<"MeleeBlock_Enter">()) {
    Target = Route(ROUTE_MeleeBlock);
    bNested = TRUE;
  } else if (IsAction<"MeleeAttackCombo", "MeleeAttackCharge">(Action)) {
    // While the attack runs above this state its presses are its own (combos, charges).
    const FGameState* Child = GetChild();
    // The type id is compared only when the route has a factory and the child is still running. A
    // finished attack does not hold back the next press, which then opens a new one.
    if (Child && !Child->IsDone() && Route(ROUTE_MeleeAttack).Factory &&
        Child->GetStateTypeId() == Route(ROUTE_MeleeAttack).TypeId) {
      return 0;
    }
    if (Melee) {
      // Combo and charge exclude each other. Both bits are cleared and the one for this press is
      // set, so a charge press after a combo press leaves only the charge queued.
      const DWORD Queued = FGloamMeleeMoveRequest::MF_ComboQueued | FGloamMeleeMoveRequest::MF_ChargeQueued;
      const DWORD Combo = Action == GloamName<"MeleeAttackCombo">() ? (DWORD)FGloamMeleeMoveRequest::MF_ComboQueued : 0u;
      const DWORD Charge = Action == GloamName<"MeleeAttackCharge">() ? (DWORD)FGloamMeleeMoveRequest::MF_ChargeQueued : 0u;
      Melee->MeleeFlags = (Melee->MeleeFlags & ~Queued) | Combo | Charge;
    }
    Target = Route(ROUTE_MeleeAttack);
    bNested = TRUE;
  } else if (IsAction<"Crouch_Enter", "Crouch_Hold", "Crouch_Exit">(Action)) {
    // Crouching is the locomotion side's.
    return 1;
  } else if (Action == GloamName<"GhostMode_Toggle">()) {
    Target = Route(ROUTE_Ghost);
  } else {
    return 0;
  }
  // An action whose route has not been set is reported as unhandled, and the current movement goes
  // on.
  if (!Target.Factory) return 0;
  // The fields hold one nested target, so a second nested press before the next transition check
  // replaces the first.
  if (bNested) {
    PendingNestedFactory = Target.Factory;
    PendingNestedContext = Controller;
    PendingNestedTypeId = Target.TypeId;
  } else {
    SetPendingTransition(Target.Factory, Target.TypeId, Controller);
  }
  return 1;
}

// The first match wins: a transition from the base class, a noted child, a requested attack, a
// requested block, the marksman variable, then the combat idle. A request that is not reached
// keeps its flag, so with attack and block both requested the attack opens first and the block
// waits for a later check.
void FGloam3CDefaultState::CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) {
  FGameCompositeState::CheckTransition(_Out, _DeltaTime);
  if (_Out.Factory) return;
  FGloam3CController* Controller = GetController();
  if (PendingNestedFactory) {
    void* NestedContext = PendingNestedContext ? PendingNestedContext : Controller;
    _Out = FGameStateTransition::OpenChild(PendingNestedFactory, ContextWord(NestedContext));
    // The noted target is cleared as it is handed out; otherwise the same child would be opened
    // again at the next check.
    PendingNestedFactory = nullptr;
    PendingNestedContext = nullptr;
    PendingNestedTypeId = 0;
    return;
  }
  const QWORD Context = ContextWord(Controller);
  FGloamMeleeMoveRequest* Melee = Controller ? Controller->GetMeleeMoveRequest() : nullptr;
  if (Melee && (Melee->MeleeFlags & FGloamMeleeMoveRequest::MF_AttackRequested) && Route(ROUTE_MeleeAttack).Factory) {
    Melee->MeleeFlags &= ~FGloamMeleeMoveRequest::MF_AttackRequested;
    // An attack requested by flag is queued as a combo, the same bit a MeleeAttackCombo press
    // sets.
    Melee->MeleeFlags |= FGloamMeleeMoveRequest::MF_ComboQueued;
    _Out = FGameStateTransition::OpenChild(Route(ROUTE_MeleeAttack).Factory, Context);
    return;
  }
  if (Melee && (Melee->MeleeFlags & FGloamMeleeMoveRequest::MF_BlockRequested) && Route(ROUTE_MeleeBlock).Factory) {
    Melee->MeleeFlags &= ~FGloamMeleeMoveRequest::MF_BlockRequested;
    _Out = FGameStateTransition::OpenChild(Route(ROUTE_MeleeBlock).Factory, Context);
    return;
  }
  FLOAT MarksmanActive = 0.f;
  const USkeletalMeshComponent* Mesh = GetHeroMesh(Controller ? Controller->Hero : nullptr);
  // The animation side can also start the marksman move: a nonzero Marksman_bActive on the mesh
  // replaces this state without any input action.
  if (Mesh && Route(ROUTE_Marksman).Factory && Mesh->GetAnimVariable(GloamName<"Marksman_bActive">(), MarksmanActive) &&
      MarksmanActive != 0.f) {
    _Out = FGameStateTransition::Replace(Route(ROUTE_Marksman).Factory, Context);
    return;
  }
  const FGameState* Child = GetChild();
  // The combat idle fills in only when no child is running, so a stance does not push out an
  // attack or block that is still under way.
  if ((!Child || Child->IsDone()) && Melee && (Melee->MeleeFlags & FGloamMeleeMoveRequest::MF_CombatStance) &&
      Route(ROUTE_MeleeCombatIdle).Factory) {
    _Out = FGameStateTransition::OpenChild(Route(ROUTE_MeleeCombatIdle).Factory, Context);
    return;
  }
  _Out = FGameStateTransition();
}

// The nested machine starts in the locomotion state with the default move request as its context,
// not the controller. Without a controller that request is null, and the locomotion states test
// for this.
void FGloam3CDefaultState::SetupSubMachine(FGameStateMachine& _SubMachine) {
  FGloam3CController* Controller = GetController();
  _SubMachine.Start(FGameStateMachineDesc{Gloam3CFactory<FGloam3CLocomotionState>(),
                                          ContextWord(Controller ? Controller->GetDefaultMoveRequest() : nullptr),
                                          static_cast<DWORD>(FGloam3CLocomotionState::StaticStateTypeId())},
                    Controller, GLOAM_SubMachinePoolBlock);
}

// ----------------------------------------------------------------------------------------------
// The dash composite.

void FGloam3CDashCompositeState::OnEnter() {
  FGameCompositeState::OnEnter();
  AcceptInputs(NamesOf<DashAcceptedInputs>());
  FGloam3CController* Controller = GetController();
  SetActionBuffers(GetActionMaps(Controller), NamesOf<DashBufferedActions>(), 0.5f);
  if (Controller) {
    // Kind 2 is the number GetMoveStateForKind maps to the dash request, so a checkpoint saved
    // during the dash is written and read by that request.
    Controller->RestoreFlag = 0;
    Controller->CurrentMoveKind = 2;
  }
}

void FGloam3CDashCompositeState::OnExit() {
  FGameCompositeState::OnExit();
  FGloam3CController* Controller = GetController();
  if (!Controller) return;
  // The exit undoes what OnEnter set, so that the next state and a later checkpoint no longer take
  // the hero to be dashing.
  Controller->SetRestoreFlag();
  if (UGloamActionMapManager* Maps = GetActionMaps(Controller)) Maps->ResetAllCurrentlyBufferedActions();
  Controller->ClearCurrentMoveKind();
}

// Input actions are tried first, then a landing, then the base class. A step that answers 0 passes
// the event on to the next.
INT FGloam3CDashCompositeState::HandleEvent(const FGameStateEvent& _Event) {
  if (const INT Result = RouteInputAction(_Event)) return Result;
  if (const FGloam3CPawnEvent* Pawn = GameStateEventCast<FGloam3CPawnEvent>(_Event)) {
    if (Pawn->mEvent && Pawn->mEvent->As<FGloam3CEvent_Landed>()) {
      if (const INT Result = OnLandedEvent(_Event)) return Result;
    }
  }
  return FGameCompositeState::HandleEvent(_Event);
}

// Works like the default state's version, but there are no nested targets here: a target found
// replaces the dash through SetPendingTransition. Actions without a branch come back as 0.
INT FGloam3CDashCompositeState::OnInputAction(const FGloam3CInputActionEvent& _Event) {
  const FName Action = _Event.mAction;
  FGloam3CRoute Target;
  if (IsAction<"Interact", "InteractShortHold", "InteractThrowEnter">(Action)) {
    Target = Route(ROUTE_Interaction);
  } else if (Action == GloamName<"Fall">()) {
    // As in the default state, a fall that may not start is spent, and the dash continues.
    if (!MayEnterFall(GetController())) return 1;
    Target = Route(ROUTE_Fall);
  } else if (Action == GloamName<"Slide">()) {
    Target = Route(ROUTE_Slide);
  } else if (Action == GloamName<"DragNpc">()) {
    Target = Route(ROUTE_Drag);
  } else if (IsAction<"Ladder", "LadderTopEntry">(Action)) {
    Target = Route(ROUTE_Ladder);
  } else if (Action == GloamName<"CrossOver">()) {
    Target = Route(ROUTE_CrossOverPrep);
  } else if (Action == GloamName<"JumpDown">()) {
    Target = Route(ROUTE_JumpDown);
  } else if (Action == GloamName<"CornerLock_Enter">()) {
    Target = Route(ROUTE_CornerLock);
  } else if (Action == GloamName<"GapJump">()) {
    // Without a gap-jump target the press is spent and the dash goes on.
    if (!HasGapJumpTarget(GetController())) return 1;
    Target = Route(ROUTE_GapJump);
  } else if (Action == GloamName<"Rope_Enter">()) {
    Target = Route(ROUTE_Rope);
  } else if (IsAction<"VN_GroundEntry", "VN_RoofEntry", "VN_JumpEntry">(Action)) {
    Target = Route(ROUTE_VerticalNavigationEntry);
  } else if (Action == GloamName<"GhostMode_Toggle">()) {
    Target = Route(ROUTE_Ghost);
  } else if (IsAction<"Crouch_Enter", "Crouch_Exit">(Action)) {
    return 1;
  } else if (Action == GloamName<"Rush_Enter">()) {
    Target = Route(ROUTE_Rush);
  } else if (Action == GloamName<"Bow_Enter">()) {
    Target = Route(ROUTE_Marksman);
  } else {
    return 0;
  }
  if (!Target.Factory) return 0;
  SetPendingTransition(Target.Factory, Target.TypeId, GetController());
  return 1;
}

void FGloam3CDashCompositeState::CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) {
  FGameCompositeState::CheckTransition(_Out, _DeltaTime);
  if (_Out.Factory) return;
  // A finished dash is tested before the nested pass, so it returns to the default state even when
  // the nested machine has just changed state as well.
  if (IsDone()) {
    _Out = FGameStateTransition::Replace(Gloam3CFactory<FGloam3CDefaultState>(), ContextWord(GetController()));
  } else if (NestedPassTransitioned()) {
    // A new child makes the outer walk start over, so what the nested pass changed is seen.
    _Out = FGameStateTransition::OpenChild(Gloam3CFactory<FGameTerminalState>());
  }
}

// The request is returned untyped because it serves as the nested machine's context. It is null
// when there is no controller.
void* FGloam3CDashCompositeState::GetDashRequest() const {
  const FGloam3CController* Controller = GetController();
  return Controller ? Controller->GetMoveRequest(MOVEREQ_Dash) : nullptr;
}

void FGloam3CDashCompositeState::SetupSubMachine(FGameStateMachine& _SubMachine) {
  _SubMachine.Start(FGameStateMachineDesc{Gloam3CFactory<FGloam3CDashState>(), ContextWord(GetDashRequest()),
                                          static_cast<DWORD>(FGloam3CDashState::StaticStateTypeId())},
                    GetController(), GLOAM_SubMachinePoolBlock);
}

// ----------------------------------------------------------------------------------------------
// The locomotion.

namespace {
AGloamPawn_Hero* RequestHero(const FGloamDefaultMoveRequest* _Request) { return _Request ? _Request->Pawn : nullptr; }
}  // namespace

void FGloam3CLocomotionState::OnEnter() {
  FGloam3CState::OnEnter();
  FGloamDefaultMoveRequest* Request = GetRequest();
  if (!Request) return;
  // The flag is cleared before the input is read below, because GetMoveInput chooses by it: with
  // the flag down it returns the controller's mMoveInput, with the flag up the raw input.
  Request->FlagsA &= ~FGloamDefaultMoveRequest::FLAGA_AnimationDriven;
  Request->RotationRateScale = 1.f;
  Request->FlagsB &= ~FGloamDefaultMoveRequest::FLAGB_RestartLocomotion;
  AGloamPawn_Hero* Hero = RequestHero(Request);
  SetHeroAnimVariable(Hero, GloamName<"Locomotion_bAnimationDriven">(), (Request->FlagsA & FGloamDefaultMoveRequest::FLAGA_AnimationDriven) != 0);
  if (USkeletalMeshComponent* Mesh = GetHeroMesh(Hero)) Mesh->RootMotionMode = RMM_Ignore;
  Request->FlagsB &= ~FGloamDefaultMoveRequest::FLAGB_SharpTurn;
  // NoTurnAngle says that no earlier angle is known, so the first movement event after entry
  // cannot be taken for a sharp turn.
  Request->TurnAngle = FGloamDefaultMoveRequest::NoTurnAngle;
  const FVector2D Input = Request->GetMoveInput();
  Request->RawMoveMagnitude = std::hypot(Input.X, Input.Y);
}

void FGloam3CLocomotionState::OnExit() {
  if (USkeletalMeshComponent* Mesh = GetHeroMesh(RequestHero(GetRequest()))) Mesh->RootMotionMode = RMM_Ignore;
}

// The stick's length: hypot keeps a one-axis input exact, so 1e-4 on one axis is 1e-4.
void FGloam3CLocomotionState::Update(FLOAT /*_DeltaTime*/) {
  FGloamDefaultMoveRequest* Request = GetRequest();
  if (!Request) return;
  // The stick is read once and kept in the request, where the standing and moving children and the
  // turn test use it, so they work from the same reading.
  const FVector2D Input = Request->GetMoveInput();
  Request->RawMoveMagnitude = std::hypot(Input.X, Input.Y);
  Request->MoveInput = Input;
  Request->MoveMagnitude = Request->RawMoveMagnitude;
  // The sharp-turn flag is passed to the animation on each update, and stays up until one of the
  // two animation-end events reaches HandleEvent.
  SetHeroAnimVariable(RequestHero(Request), GloamName<"Move_bTransition">(), (Request->FlagsB & FGloamDefaultMoveRequest::FLAGB_SharpTurn) != 0);
}

// Opens the first child from the stick's length and then leaves the switching between standing and
// moving to the children. While a child is open, only a restart request is looked at.
void FGloam3CLocomotionState::CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) {
  FGloam3CState::CheckTransition(_Out, _DeltaTime);
  if (_Out.Factory) return;
  FGloamDefaultMoveRequest* Request = GetRequest();
  if (!Request) return;
  if (GetChild()) {
    if (Request->FlagsB & FGloamDefaultMoveRequest::FLAGB_RestartLocomotion) {
      // The flag is lowered before the state replaces itself, so one request causes one restart.
      // The new entry sets up the turn data afresh.
      Request->FlagsB &= ~FGloamDefaultMoveRequest::FLAGB_RestartLocomotion;
      Request->FlagsA &= ~FGloamDefaultMoveRequest::FLAGA_AnimationDriven;
      _Out = FGameStateTransition::Replace(Gloam3CFactory<FGloam3CLocomotionState>(), ContextWord(Request));
    }
    return;
  }
  if (std::fabs(Request->MoveMagnitude) >= GLOAM_MoveThreshold) {
    _Out = FGameStateTransition::OpenChild(Gloam3CFactory<FGloam3CMovingState>(), ContextWord(Request));
  } else {
    _Out = FGameStateTransition::OpenChild(Gloam3CFactory<FGloam3CStandingState>(), ContextWord(Request));
  }
}

// Writes the rotation the controller should reach: pitch and roll come from the pawn, and yaw adds
// the scaled turn input. The input is cut to a whole number before scaling, so 100.7 at a scale of
// 0.5 adds 50 units, and 0.9 adds nothing.
void FGloam3CLocomotionState::PostUpdate(FLOAT /*_DeltaTime*/) {
  FGloamDefaultMoveRequest* Request = GetRequest();
  AGloamPawn_Hero* Hero = RequestHero(Request);
  FGloam3CController* Controller = Request ? Request->Controller : nullptr;
  if (!Hero || !Controller) return;
  const AGloamPlayerController* PC = Cast<AGloamPlayerController>(Hero->Controller);
  const INT YawInput = PC && PC->PlayerInput ? (INT)PC->PlayerInput->aTurn : 0;
  Controller->DesiredRotation.Pitch = Hero->Rotation.Pitch;
  Controller->DesiredRotation.Roll = Hero->Rotation.Roll;
  Controller->DesiredRotation.Yaw = (INT)((FLOAT)Hero->Rotation.Yaw + (FLOAT)YawInput * Request->RotationRateScale);
}

// Among the pawn events only the two animation ends are answered. Other pawn events get 0 here and
// do not reach the base class; movement events go to ComputeTurnAngle.
INT FGloam3CLocomotionState::HandleEvent(const FGameStateEvent& _Event) {
  if (const FGloam3CPawnEvent* Pawn = GameStateEventCast<FGloam3CPawnEvent>(_Event)) {
    // The hero's two animation-end events.
    if (Pawn->mEvent && (Pawn->mEvent->As<FGloam3CEvent_LoopEnd>() || Pawn->mEvent->As<FGloam3CEvent_Posture>())) {
      if (FGloamDefaultMoveRequest* Request = GetRequest()) Request->FlagsB &= ~FGloamDefaultMoveRequest::FLAGB_SharpTurn;
      return 1;
    }
    return 0;
  }
  if (const FGloamMovementEvent* Movement = GameStateEventCast<FGloamMovementEvent>(_Event)) {
    return ComputeTurnAngle(*Movement);
  }
  return FGloam3CState::HandleEvent(_Event);
}

// Compares the coming movement, velocity plus delta, with the hero's facing, and writes a changed
// delta back through the event's pointer. The movement is scaled by the cosine's size plus the
// sine: 1 at 0, 90 and 180 degrees, about 1.41 at 45. It then tests for a sharp turn and keeps the
// angle for the next event.
INT FGloam3CLocomotionState::ComputeTurnAngle(const FGloamMovementEvent& _Event) {
  FGloamDefaultMoveRequest* Request = GetRequest();
  if (!Request || !_Event.mDelta) return 0;
  const FVector Sum = _Event.mVelocity + *_Event.mDelta;
  // Movement this small has no usable direction. The stored angle is forgotten, so the next event
  // has nothing to compare with, and the delta stays unchanged.
  if (std::fabs(Sum.X) < 1e-4f && std::fabs(Sum.Y) < 1e-4f && std::fabs(Sum.Z) < 1e-4f) {
    Request->TurnAngle = FGloamDefaultMoveRequest::NoTurnAngle;
    return 1;
  }
  const AGloamPawn_Hero* Hero = RequestHero(Request);
  const FVector Facing = Hero ? FRotationMatrix(Hero->Rotation).GetAxis(0) : FVector(1.f, 0.f, 0.f);
  // Both directions are flattened to the ground plane, so slopes and vertical speed do not affect
  // the angle.
  const FVector M = FVector(Sum.X, Sum.Y, 0.f).SafeNormal();
  const FVector F = FVector(Facing.X, Facing.Y, 0.f).SafeNormal();
  FLOAT C = M | F;
  // Rounding can push the product of two unit vectors slightly past 1, where acos and the square
  // root below would give NaN.
  C = C < -1.f ? -1.f : (C > 1.f ? 1.f : C);
  FLOAT Theta = std::acos(C);
  // The arc cosine alone gives no side, so the sign comes from the cross product. Facing along +X
  // and moving along +Y gives a Z of 1 and an angle of minus a quarter turn.
  if ((F ^ M).Z > 0.f) Theta = -Theta;
  // The step keeps its direction; its length follows how far it turns from the facing.
  const FVector Target = Sum * (std::fabs(C) + std::sqrt(1.f - C * C));
  *_Event.mDelta = Target - _Event.mVelocity;
  // A sharp turn is looked for only while none is flagged, an earlier angle is known and the stick
  // is past the movement threshold.
  if (!(Request->FlagsB & FGloamDefaultMoveRequest::FLAGB_SharpTurn) &&
      Request->TurnAngle != FGloamDefaultMoveRequest::NoTurnAngle && Request->MoveMagnitude >= GLOAM_MoveThreshold) {
    const FLOAT Length = std::sqrt(Request->MoveInput.X * Request->MoveInput.X + Request->MoveInput.Y * Request->MoveInput.Y);
    // Guards the two divisions by the stick's length below.
    if (Length > 0.f) {
      const FLOAT X = Request->MoveInput.X / Length;
      FLOAT Y = Request->MoveInput.Y / Length;
      Y = Y < -1.f ? -1.f : (Y > 1.f ? 1.f : Y);
      const FLOAT A = (X < 0.f ? -1.f : (X > 0.f ? 1.f : 0.f)) * std::acos(Y);
      FLOAT D = std::fabs(A - Request->TurnAngle);
      // Two angles between -PI and PI can lie almost a full turn apart by plain subtraction. Going
      // the short way round turns a difference of 350 degrees into 10.
      if (D > PI) D = 2.f * PI - D;
      // The setting is the margin short of a full reversal. With the fallback of 45 the flag goes
      // up from 135 degrees on; a setting of 60 would raise it from 120.
      const FLOAT SharpAngle = Hero && Hero->mHeroSettings ? Hero->mHeroSettings->mSharpTurnAngle : 45.f;
      if (D >= PI - SharpAngle * (PI / 180.f)) Request->FlagsB |= FGloamDefaultMoveRequest::FLAGB_SharpTurn;
    }
  }
  // The new angle is stored after the test above, which needs the one from the previous event.
  Request->TurnAngle = Theta;
  return 1;
}

// ----------------------------------------------------------------------------------------------
// Standing and moving.

void FGloam3CStandingState::OnEnter() {
  FGloam3CState::OnEnter();
  bSwitchRequested = FALSE;
}

// This step notes the wish to switch, and CheckTransition acts on it. A magnitude equal to the
// threshold counts as moving; the moving state asks to leave only below it, so the two do not hand
// the hero back and forth on one reading.
void FGloam3CStandingState::Update(FLOAT /*_DeltaTime*/) {
  if (const FGloamDefaultMoveRequest* Request = GetRequest()) {
    if (std::fabs(Request->MoveMagnitude) >= GLOAM_MoveThreshold) bSwitchRequested = TRUE;
  }
}

void FGloam3CStandingState::CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) {
  FGloam3CState::CheckTransition(_Out, _DeltaTime);
  // A transition chosen by the base class goes first. The request then stays set, and is tried
  // again if this state is still there at the next check.
  if (!_Out.Factory && bSwitchRequested) {
    _Out = FGameStateTransition::Replace(Gloam3CFactory<FGloam3CMovingState>(), ContextWord(GetRequest()));
  }
}

void FGloam3CStandingState::PostUpdate(FLOAT /*_DeltaTime*/) {
  if (const FGloamDefaultMoveRequest* Request = GetRequest()) {
    // The velocity is set to zero at each update; otherwise the last one written while walking
    // would remain in the controller.
    if (Request->Controller) Request->Controller->DesiredVelocity = FVector();
  }
}

void FGloam3CMovingState::OnEnter() {
  FGloam3CState::OnEnter();
  bSwitchRequested = FALSE;
}

void FGloam3CMovingState::Update(FLOAT /*_DeltaTime*/) {
  if (const FGloamDefaultMoveRequest* Request = GetRequest()) {
    // The mirror of the test in the standing state: strictly below the threshold, so a stick
    // resting exactly on it keeps the hero moving.
    if (std::fabs(Request->MoveMagnitude) < GLOAM_MoveThreshold) bSwitchRequested = TRUE;
  }
}

void FGloam3CMovingState::CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) {
  FGloam3CState::CheckTransition(_Out, _DeltaTime);
  if (!_Out.Factory && bSwitchRequested) {
    _Out = FGameStateTransition::Replace(Gloam3CFactory<FGloam3CStandingState>(), ContextWord(GetRequest()));
  }
}

// Writes the velocity the controller should reach. When the stick has just been released, the last
// direction goes back into MoveInput, so the remaining frame before standing carries on the way
// the hero was heading.
void FGloam3CMovingState::PostUpdate(FLOAT /*_DeltaTime*/) {
  FGloamDefaultMoveRequest* Request = GetRequest();
  if (!Request) return;
  const UBOOL bStick = std::fabs(Request->MoveMagnitude) >= GLOAM_MoveThreshold;
  if (bStick) {
    // The whole reading is kept, length included, because DirectionToVelocity scales the speed by
    // it.
    LastMoveDirection = Request->MoveInput;
  } else {
    Request->MoveInput = LastMoveDirection;
  }
  if (!Request->Controller) return;
  // Free movement walks in the aim's frame; the last frame before standing keeps its direction.
  UGloamDefault3CComponent* Free = Request->Pawn ? Request->Pawn->mDefault3CComponent : nullptr;
  // With the component present and the stick held, GetMoveVector supplies the velocity and the
  // calculation below is skipped.
  if (Free && bStick) {
    Free->GetMoveVector(Request->Controller->DesiredVelocity);
    return;
  }
  // Reached without the component or with the stick released. In the first case LastMoveDirection
  // was set to this frame's input above, so it is up to date.
  Request->Controller->DesiredVelocity = Request->DirectionToVelocity(LastMoveDirection);
}

// Asks for the dash composite, because that is the state in the manager's own machine; the inner
// dash state runs in the composite's nested machine. A missing hero, manager or machine gives
// false.
UBOOL IsHeroInDashState(const AGloamPawn_Hero* _Hero) {
  const UGloam3CComponentManager* Manager = _Hero ? _Hero->m3CComponentManager : nullptr;
  return Manager && Manager->StateMachine && Manager->StateMachine->IsInState(FGloam3CDashCompositeState::StaticStateTypeId());
}

// Returns the route that was there before, so a caller can put it back later. A change does not
// touch a transition already noted, since OnInputAction copies the factory and type id out of the
// table.
FGloam3CRoute SetGloam3CMoveRoute(EGloam3CMoveRoute _Route, const FGloam3CRoute& _Target) {
  check(_Route >= 0 && _Route < ROUTE_Count);
  const FGloam3CRoute Previous = GMoveRoutes[_Route];
  GMoveRoutes[_Route] = _Target;
  return Previous;
}

// The reference points into the table itself, so a later SetGloam3CMoveRoute shows through it.
// Copy the route to keep the present one.
const FGloam3CRoute& GetGloam3CMoveRoute(EGloam3CMoveRoute _Route) {
  check(_Route >= 0 && _Route < ROUTE_Count);
  return GMoveRoutes[_Route];
}

// The record is filled in and dropped; what counts is whether a target was found. The dash asks
// this before it takes up a GapJump press.
UBOOL HasGapJumpTarget(const FGloam3CController* _Controller) {
  FGloamGapJumpRecord Record;
  return _Controller && GetGapJumpTarget(_Controller->Hero, Record);
}
