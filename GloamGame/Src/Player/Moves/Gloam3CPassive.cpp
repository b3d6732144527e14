/*
 * Keeps the hero under outside control, in two separate ways. The passive state changes targeting,
 * root motion, camera tuning and an engine flag on entry, puts them back on exit, and opens a hold
 * child that stops the hero and lets blended or scripted moves run above it. The focus hold
 * instead takes velocity and rotation from the marksman component and can open the POI focus on a
 * press. Input handlers store what was asked, and the transition checks act on it later.
 */
#include "Moves/Gloam3CPassive.h"

#include "3C/Gloam3CComponentManager.h"
#include "3C/Gloam3CController.h"
#include "3C/Gloam3CDefaultState.h"
#include "GloamCameraBehavior.h"
#include "GloamCameraCinematic.h"
#include "GloamCameraSelector.h"
#include "GloamActionMapManager.h"
#include "GloamCamera.h"
#include "GloamHelpers.h"
#include "GloamMarksmanComponent.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "GloamVerozada.h"
#include "Moves/Gloam3CBlendedMove.h"
#include "Moves/Gloam3CScriptedMove.h"
#include "3C/Gloam3CHelpers.h"
#include "PortServices.h"
#include "Targeting/GloamTargetingComponent.h"
#include "UnCamera.h"
#include "UnSkeletalMeshComponent.h"

namespace {

// The targeting bit the passive state turns off while the hero is held.
constexpr DWORD PassiveTargetingBit = 1u << 1;
// The engine game-state bit the passive state holds.
constexpr INT PASSIVE_EngineFlagWord = 2;
constexpr DWORD PASSIVE_EngineFlagBit = 1;

// A cinematic insert (a verozada) is current.
UBOOL IsCinematicInsertRunning() {
  const UGloamVerozadaManager* Manager = GetGameVerozadaManager();
  return Manager && Manager->mCurrent;
}

// Walks from the next state up to the top of the stack. The state passed in is not counted, even
// when it has the type asked for.
UBOOL IsStateAbove(const FGameState& _State, INT _TypeId) {
  const FGameStateMachine& Machine = _State.GetMachine();
  for (const FGameState* Above = Machine.GetStateAbove(&_State); Above; Above = Machine.GetStateAbove(Above)) {
    if (Above->GetStateTypeId() == _TypeId) return TRUE;
  }
  return FALSE;
}

}  // namespace

// True whenever the passive state is in the machine, whether or not a cut scene is playing.
UBOOL IsHeroInCinematicState(const AGloamPawn_Hero* _Hero) {
  const UGloam3CComponentManager* Manager = _Hero ? _Hero->m3CComponentManager : nullptr;
  return Manager && Manager->StateMachine && Manager->StateMachine->IsInState(FGloam3CPassiveState::StaticStateTypeId());
}

UBOOL IsDoneStateAbove(const FGameState& _State) { return IsStateAbove(_State, FGameTerminalState::StaticStateTypeId()); }

UBOOL IsBlendedMoveStateAbove(const FGameState& _State) {
  return IsStateAbove(_State, FGloam3CBlendedMoveState::StaticStateTypeId());
}

// ----------------------------------------------------------------------------------------------
// The passive state.

void FGloam3CPassiveState::OnEnter() {
  // What is changed here is undone in OnExit, so a new change needs its counterpart there.
  FGloam3CState::OnEnter();
  AcceptInput(FName(TEXT("GhostMode_Toggle")));
  FGloam3CController* Controller = GetController();
  AGloamPawn_Hero* Hero = HeroOf(Controller);
  if (!Hero) return;
  if (Hero->mTargetingComponent) Hero->mTargetingComponent->mTargetingFlags &= ~PassiveTargetingBit;
  // The cut-scene camera's settings tune the moves while it runs: its yaw speeds (swapped), cone
  // angle and roll blend time.
  if (Controller) {
    const AGloamPlayerController* PC = PlayerOf(Hero);
    const AGloamCamera* Camera = PC ? PC->GameCamera : nullptr;
    const UGloamCameraCinematicCamActor* Cinematic =
        Camera ? Cast<UGloamCameraCinematicCamActor>(Camera->GetBehaviorForState(CAMSTATE_CutScene)) : nullptr;
    // Without a cut-scene camera or its settings the first four tunables keep their values; the
    // fifth is set either way.
    if (const UGloamCameraFirstPersonConfig* Settings = Cinematic ? Cinematic->mSecondConfig : nullptr) {
      Controller->Tunables[0] = Settings->StandingHighYawSpeed;
      Controller->Tunables[1] = Settings->StandingLowYawSpeed;
      Controller->Tunables[2] = Settings->ConeAngle;
      Controller->Tunables[3] = Settings->RollBlendTime;
    }
    Controller->Tunables[4] = 0.5f;
  }
  if (USkeletalMeshComponent* Mesh = Hero->Mesh) {
    // The modes are saved even when no insert runs and nothing is changed, so OnExit can write
    // them back without asking which case it was.
    SavedRootMotionMode = Mesh->RootMotionMode;
    SavedRootMotionRotationMode = Mesh->RootMotionRotationMode;
    if (IsCinematicInsertRunning()) {
      Mesh->RootMotionMode = RMM_Accel;
      Mesh->RootMotionRotationMode = RMRM_RotateActor;
    }
  }
  if (AGloamPlayerController* PC = PlayerOf(Hero)) {
    if (PC->mActionMapManager) PC->mActionMapManager->ResetAllActionBuffers();
  }
  Hero->ApplyMaterialSlotParams(FALSE);
  SetGloamEngineFlag(PASSIVE_EngineFlagWord, PASSIVE_EngineFlagBit);
  // A cut-scene's game time keeps pace with the wall clock.
  GetPortServices().BeginFrameTimeCatchUp();
}

void FGloam3CPassiveState::OnExit() {
  FGloam3CController* Controller = GetController();
  AGloamPawn_Hero* Hero = HeroOf(Controller);
  // The bit is set outright, not put back from a saved value.
  if (Hero && Hero->mTargetingComponent) Hero->mTargetingComponent->mTargetingFlags |= PassiveTargetingBit;
  if (Controller) {
    // The limits come from Update and the tunables from OnEnter; both go back here so that the
    // next state does not inherit the cut scene's view.
    Controller->ResetViewLimits();
    Controller->ResetTunables();
  }
  if (Hero && Hero->Mesh) {
    Hero->Mesh->RootMotionMode = (ERootMotionMode)SavedRootMotionMode;
    Hero->Mesh->RootMotionRotationMode = (ERootMotionRotationMode)SavedRootMotionRotationMode;
  }
  if (Hero) Hero->ApplyMaterialSlotParams(TRUE);
  ClearGloamEngineFlag(PASSIVE_EngineFlagWord, PASSIVE_EngineFlagBit);
  GetPortServices().EndFrameTimeCatchUp();
}

void FGloam3CPassiveState::Update(FLOAT /*_DeltaTime*/) {
  FGloam3CController* Controller = GetController();
  const AGloamPlayerController* PC = PlayerOf(HeroOf(Controller));
  const ACamera* Camera = PC ? PC->PlayerCamera : nullptr;
  const ACameraActor* Target = Camera ? Cast<ACameraActor>(Camera->GetViewTarget()) : nullptr;
  // The limits are read again on each update, so they follow a change of view target. When the
  // target is not a camera actor, the last limits stay in force until OnExit resets them.
  if (!Controller || !Target) return;
  // The degrees to rotator units conversion clamps to -32768..32767 on both sides.
  for (INT Index = 0; Index < 4; ++Index) Controller->ViewLimits[Index] = Gloam3CDegreesToRotatorUnits(Target->mViewLimitAngles[Index]);
  Controller->ViewFlags = 1;
}

// Returns 1 when the action is handled and 0 when not. A transition is just stored here, and
// CheckTransition takes it up, so a later action replaces an earlier one that is still waiting.
INT FGloam3CPassiveState::OnInputAction(const FGloam3CInputActionEvent& _Event) {
  const FName Action = _Event.mAction;
  FGloam3CController* Controller = GetController();
  if (Action == FName(TEXT("Default"))) {
    SetPendingTransition(Gloam3CFactory<FGloam3CDefaultState>(), FGloam3CDefaultState::StaticStateTypeId(), Controller);
    return 1;
  }
  if (Action == FName(TEXT("DragNpc")) || Action == FName(TEXT("GhostMode_Toggle"))) {
    const FGloam3CRoute& Route = GetGloam3CMoveRoute(Action == FName(TEXT("DragNpc")) ? ROUTE_Drag : ROUTE_Ghost);
    // With no state registered for the route, the action counts as unhandled and a transition
    // already pending stays.
    if (!Route.Factory) return 0;
    SetPendingTransition(Route.Factory, Route.TypeId, Controller);
    return 1;
  }
  if (Action == FName(TEXT("Passive"))) {
    // Still passive: whatever was pending is dropped.
    SetPendingTransition(nullptr, 0, nullptr);
    return 1;
  }
  return 0;
}

void FGloam3CPassiveState::CheckTransition(FGameStateTransition& _Out, FLOAT /*_DeltaTime*/) {
  // The pending transition is read before the child test, so an open hold does not keep the hero
  // passive. The child test keeps a second hold from being opened.
  GetPendingTransition(_Out);
  if (_Out.Factory || GetChild()) return;
  _Out = FGameStateTransition::OpenChild(Gloam3CFactory<FGloam3CPassiveHoldState>(), reinterpret_cast<QWORD>(GetController()));
}

// ----------------------------------------------------------------------------------------------
// The hold.

void FGloam3CPassiveHoldState::OnEnter() {
  FGloam3CState::OnEnter();
  // Held at 0 as long as this state lives; OnExit sets it again.
  if (FGloam3CController* Controller = GetController()) Controller->RestoreFlag = 0;
}

void FGloam3CPassiveHoldState::OnExit() {
  if (FGloam3CController* Controller = GetController()) Controller->SetRestoreFlag();
}

void FGloam3CPassiveHoldState::Update(FLOAT /*_DeltaTime*/) {
  FGloam3CController* Controller = GetController();
  const AGloamPawn_Hero* Hero = HeroOf(Controller);
  if (!Controller || !Hero) return;
  // Zero velocity and the hero's own rotation ask for no movement and no turn. Because the present
  // rotation is copied on each update, a turn made by something else is accepted, not fought.
  Controller->DesiredVelocity = FVector(0.f, 0.f, 0.f);
  Controller->DesiredRotation = Hero->Rotation;
}

void FGloam3CPassiveHoldState::CheckTransition(FGameStateTransition& _Out, FLOAT /*_DeltaTime*/) {
  // The order sets the priority: a pending transition, then a blended move, then a scripted one,
  // and the done marker last.
  GetPendingTransition(_Out);
  if (_Out.Factory) return;
  FGloam3CController* Controller = GetController();
  const FGloamBlendedMoveRequest* Blend = GetBlendedMoveRequest(Controller);
  // The test for a blended move above stops a request whose bit is still set from opening the same
  // move again.
  if (Blend && (Blend->StateBits & FGloamBlendedMoveRequest::BLEND_Requested) && !IsBlendedMoveStateAbove(*this)) {
    // Over the done marker, if there is one.
    _Out = FGameStateTransition::OpenChild(Gloam3CFactory<FGloam3CBlendedMoveState>(), reinterpret_cast<QWORD>(Controller));
    return;
  }
  // A scripted move asked of the held hero (a cut scene's move onto its mark): its mark stays
  // until the move's state leaves.
  const FGloam3CScriptedMove* Scripted = GetScriptedMove(Controller);
  if (Scripted && (Scripted->MoveFlags & FGloam3CScriptedMove::bUserMark) &&
      !IsStateAbove(*this, FGloam3CScriptedMoveState::StaticStateTypeId())) {
    _Out = FGameStateTransition::OpenChild(Gloam3CFactory<FGloam3CScriptedMoveState>(), reinterpret_cast<QWORD>(Controller));
    return;
  }
  // Without this test a finished marker would pass the child check below, and a new one would be
  // opened on each call.
  if (IsDoneStateAbove(*this)) return;
  const FGameState* Child = GetChild();
  if (Child && !Child->IsDone()) return;
  // One finished child marks the hold as waiting.
  _Out = FGameStateTransition::OpenChild(&ConstructGameState<FGameTerminalState>);
}

// ----------------------------------------------------------------------------------------------
// The focus hold.

void RegisterFocusHoldRoute() {
  SetGloam3CMoveRoute(ROUTE_FocusHold, FGloam3CRoute{Gloam3CFactory<FGloam3CFocusHoldState>(),
                                                     FGloam3CFocusHoldState::StaticStateTypeId()});
}

void FGloam3CFocusHoldState::OnEnter() {
  FGloam3CState::OnEnter();
  bFocusOnPOIPressed = FALSE;
}

INT FGloam3CFocusHoldState::OnInputAction(const FGloam3CInputActionEvent& _Event) {
  if (_Event.mAction != FName(TEXT("FocusOnPOI"))) return 0;
  // The press is remembered, not acted on. If a child is still running, it waits until that child
  // is done.
  bFocusOnPOIPressed = TRUE;
  return 1;
}

void FGloam3CFocusHoldState::Update(FLOAT _DeltaTime) {
  FGloam3CController* Controller = GetController();
  AGloamPawn_Hero* Hero = HeroOf(Controller);
  UGloamMarksmanComponent* Marksman = Hero ? Hero->mMarksmanComponent : nullptr;
  if (!Controller || !Marksman) return;
  // The marksman component decides both values, so without one the controller's last wishes stay
  // as they are.
  Controller->DesiredVelocity = Marksman->GetDesiredVelocity(_DeltaTime);
  Controller->DesiredRotation = Marksman->GetDesiredPawnRotation();
}

void FGloam3CFocusHoldState::CheckTransition(FGameStateTransition& _Out, FLOAT /*_DeltaTime*/) {
  FGloam3CController* Controller = GetController();
  const QWORD Context = reinterpret_cast<QWORD>(Controller);
  // A pending blend goes before other transitions. It replaces this state instead of opening above
  // it, so OnExit runs and passes the blend's data on.
  if (Controller && Controller->PendingBlend.bActive) {
    _Out = FGameStateTransition::Replace(Gloam3CFactory<FGloam3CBlendedMoveState>(), Context);
    return;
  }
  GetPendingTransition(_Out);
  if (_Out.Factory) return;
  const FGameState* Child = GetChild();
  const FGloam3CRoute& Focus = GetGloam3CMoveRoute(ROUTE_FocusOnPOI);
  if (bFocusOnPOIPressed && (!Child || Child->IsDone()) && Focus.Factory) {
    // Cleared as it is used, so one press opens the focus once.
    bFocusOnPOIPressed = FALSE;
    _Out = FGameStateTransition::OpenChild(Focus.Factory, Context);
  }
}

void FGloam3CFocusHoldState::OnExit() {
  FGloam3CController* Controller = GetController();
  FGloamBlendedMoveRequest* Blend = GetBlendedMoveRequest(Controller);
  // Any exit with an active pending blend fills the request, whichever transition caused it; other
  // exits leave the request alone.
  if (!Controller || !Blend || !Controller->PendingBlend.bActive) return;
  // Reset has to come first, or it could wipe the values copied below.
  Blend->Reset();
  Blend->TargetLocation = Controller->PendingBlend.Location;
  Blend->TargetRotation = Controller->PendingBlend.Rotation;
  Blend->Duration = Controller->PendingBlend.Duration;
  // Marks the request active and clears bit 1 (value 2), leaving the other bits as Reset left
  // them.
  Blend->StateBits = (Blend->StateBits | FGloamBlendedMoveRequest::BLEND_Active) & ~(1u << 1);
}
