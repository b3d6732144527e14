/*
 * Flies the hero freely along the camera's axes, in two nested states that both work on the
 * controller. The outer state switches ghost mode on and off and waits for the toggle input; the
 * inner one turns input into a desired velocity and rotation each frame. The outer state opens the
 * flight whenever it has no child, and leaving it by the toggle leads back to the default state.
 * What is switched on at entry is undone at exit, so the two sides must stay paired.
 */
#include "Moves/Gloam3CGhost.h"

#include "3C/Gloam3CController.h"
#include "3C/Gloam3CDefaultState.h"
#include "3C/GloamDreskHandsComponent.h"
#include "Camera/GloamCamera.h"
#include "GloamActionMapManager.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "TimeDilationManager.h"

#include "3C/Gloam3CHelpers.h"
#include "UnGameInfo.h"
#include "UnSkeletalMeshComponent.h"
#include "UnWorldInfo.h"

void RegisterGhostRoute() {
  SetGloam3CMoveRoute(ROUTE_Ghost, FGloam3CRoute{Gloam3CFactory<FGloam3CGhostState>(), FGloam3CGhostState::StaticStateTypeId()});
}

// Keyboard and analog input are added without a clamp, so using both together is faster than
// either alone. With a level camera, keyboard forward 1, ground speed 400 and slow factor 0.5 the
// result is 200 units ahead, or 400 with _bFast.
FVector GetGhostFlightVelocity(const FRotator& _CameraRotation, const FVector2D& _Keyboard, FLOAT _Forward,
                               FLOAT _Strafe, UBOOL _bVertical, UBOOL _bFast, FLOAT _GroundSpeed, FLOAT _SlowFactor) {
  const FRotationMatrix Axes(_CameraRotation);
  // The camera's pitch counts, so flying forward while looking up also climbs. In vertical mode
  // the forward input moves straight up or down instead.
  const FVector Forward = _bVertical ? FVector(0.f, 0.f, 1.f) : Axes.GetAxis(0);
  const FVector Right = Axes.GetAxis(1);
  FVector Velocity = (Forward * (_Keyboard.Y + _Forward) + Right * (_Keyboard.X + _Strafe)) * _GroundSpeed;
  if (!_bFast) Velocity *= _SlowFactor;
  return Velocity;
}

namespace {

void SetGhostActive(const FGloam3CController* _Controller, UBOOL _bActive) {
  AGloamPawn_Hero* Hero = _Controller ? _Controller->Hero : nullptr;
  if (Hero && Hero->Mesh) Hero->Mesh->SetAnimVariableBool(FName(TEXT("Ghost_bActive")), _bActive);
}

}  // namespace

// ----------------------------------------------------------------------------------------------
// The ghost state.

FGloam3CGhostState::FGloam3CGhostState(FGameStateMachine& _Machine, QWORD _Context) : FGloam3CState(_Machine, _Context) {
  // Counts state objects that exist, not states that were entered: the constructor and the
  // destructor are the pair, so the count holds even if OnEnter never runs.
  if (FGloam3CController* Controller = GetController()) ++Controller->GhostStateCount;
}

FGloam3CGhostState::~FGloam3CGhostState() {
  if (FGloam3CController* Controller = GetController()) --Controller->GhostStateCount;
}

void FGloam3CGhostState::OnEnter() {
  FGloam3CState::OnEnter();
  FGloam3CController* Controller = GetController();
  SetGhostActive(Controller, TRUE);
  AGloamPlayerController* PC = PlayerOf(Controller);
  // The event is a toggle, so it has to fire once here and once in OnExit; an extra call would
  // leave ghost mode the wrong way round.
  if (PC) PC->eventToggleGhostMode();
  if (Controller && Controller->Hero && Controller->Hero->mHandsComponent) Controller->Hero->mHandsComponent->StopInteractions(TRUE);
  AcceptInput(FName(TEXT("GhostMode_Toggle")));
  // Presses buffered before the flight are not carried into it.
  if (PC && PC->mActionMapManager) PC->mActionMapManager->ResetAllActionBuffers();
}

void FGloam3CGhostState::OnExit() {
  FGloam3CController* Controller = GetController();
  SetGhostActive(Controller, FALSE);
  AGloamPlayerController* PC = PlayerOf(Controller);
  // Without a player controller there is no time dilation to reset and no mode to toggle; the
  // animation flag has been cleared already.
  if (!PC) return;
  const AWorldInfo* Info = PC->GetWorldInfo();
  if (UTimeDilationManager* Dilation = Info && Info->Game ? Info->Game->TimeDilationManager : nullptr) {
    Dilation->ResetCustomTimeDilation(PC, NAME_None);
  }
  PC->eventToggleGhostMode();
}

INT FGloam3CGhostState::OnInputAction(const FGloam3CInputActionEvent& _Event) {
  // The same action that starts the ghost mode elsewhere ends it here.
  if (_Event.mAction == FName(TEXT("GhostMode_Toggle"))) {
    SetPendingTransition(Gloam3CFactory<FGloam3CDefaultState>(), FGloam3CDefaultState::StaticStateTypeId(), GetController());
    return 1;
  }
  // Swallowed: the flight has no default action.
  if (_Event.mAction == FName(TEXT("Default"))) return 1;
  return 0;
}

void FGloam3CGhostState::CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) {
  FGloam3CState::CheckTransition(_Out, _DeltaTime);
  // A transition from the base class, such as the toggle's, comes first; the flight is opened only
  // when none is set and no child runs.
  if (_Out.Factory || GetChild()) return;
  _Out = FGameStateTransition::OpenChild(Gloam3CFactory<FGloam3CGhostFlightState>(), reinterpret_cast<QWORD>(GetController()));
}

// ----------------------------------------------------------------------------------------------
// The flight.

void FGloam3CGhostFlightState::OnEnter() {
  FGloam3CState::OnEnter();
  if (FGloam3CController* Controller = GetController()) {
    Controller->RestoreFlag = 0;
    // The flight's own value stands in for the hero's settings value until OnExit resets it.
    Controller->HeroSettingsValue = GLOAM_GhostFlightSpeedValue;
  }
}

void FGloam3CGhostFlightState::OnExit() {
  if (FGloam3CController* Controller = GetController()) {
    Controller->ResetHeroSettingsValue();
    Controller->SetRestoreFlag();
  }
}

void FGloam3CGhostFlightState::Update(FLOAT _DeltaTime) {
  FGloam3CController* Controller = GetController();
  AGloamPawn_Hero* Hero = Controller ? Controller->Hero : nullptr;
  AGloamPlayerController* PC = PlayerOf(Controller);
  if (!Hero || !PC) return;
  UGloamActionMapManager* Maps = PC->mActionMapManager;
  // Without action maps the analog input is zero and both switches are off, which leaves slow
  // flight by keyboard.
  const FLOAT Strafe = Maps ? Maps->GetAnalogAction(FName(TEXT("Ghost_MoveStrafe"))) : 0.f;
  const FLOAT Forward = Maps ? Maps->GetAnalogAction(FName(TEXT("Ghost_MoveForward"))) : 0.f;
  const UBOOL bVertical = Maps && Maps->IsActionRequested(FName(TEXT("Ghost_Vertical")));
  const UBOOL bFast = Maps && Maps->IsActionRequested(FName(TEXT("Ghost_FastSpeed")));
  const FVector2D Keyboard = PC->GetKeyboardMoveVector();
  const FRotator CameraRotation = PC->GameCamera ? PC->GameCamera->CameraCache.POV.Rotation : PC->Rotation;
  // WalkingPct serves as the slow factor, so without the fast switch the hero flies at his walking
  // share of GroundSpeed.
  Controller->DesiredVelocity =
      GetGhostFlightVelocity(CameraRotation, Keyboard, Forward, Strafe, bVertical, bFast, Hero->GroundSpeed, Hero->WalkingPct);
  FRotator Desired = Hero->Rotation;
  // Only yaw follows the view input; the hero keeps his own pitch and roll while the camera tilts.
  Desired.Yaw += Hero->GetViewRotationInput(_DeltaTime).Yaw;
  Controller->DesiredRotation = Desired;
}
