/*
 * Runs the hero's slide as nested states. The launch state handles input and opens the run state,
 * whose sub machine goes from getting down, through sliding, to getting up. The run state keeps
 * the camera effect, shake, speed limit and steering going around those three, and they share
 * target pitch and current speed through the slide move. The speed measured while going down or
 * sliding is what the get-up slows from and rises back to. When the sub machine is done the run
 * state gives way to a terminal state, and the launch state then returns to the default state.
 */
#include "Moves/Gloam3CSlide.h"

#include "3C/Gloam3CComponentManager.h"
#include "3C/Gloam3CDefaultState.h"
#include "3C/Gloam3CRootState.h"
#include "3C/GloamCameraAimComponent.h"
#include "GloamPostProcessEffectManager.h"
#include "Camera/GloamShakeSystem.h"
#include "GloamActionMapManager.h"
#include "GloamHeroSettings.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "Moves/Gloam3CRush.h"
#include "Moves/Gloam3CVNStates.h"
#include "Pawn/GloamHero3CEvents.h"

#include "3C/Gloam3CHelpers.h"
#include "UnAnimNodeHandlers.h"
#include "UnAnimSequence.h"
#include "UnAnimTree.h"
#include "UnClass.h"
#include "UnClassBuilder.h"
#include "UnCurve.h"
#include "UnSkeletalMeshComponent.h"
#include "UnWorld.h"

#include <cmath>

IMPLEMENT_CLASS(UGloam3CSettings_Slide) {
  CONFIG(Engine);
  PROPERTY(StopRatio, CPF_Edit);
  PROPERTY(RestartRatio, CPF_Edit);
  PROPERTY(SlopeAngleMin, CPF_Edit);
  PROPERTY(SlopeAngleMax, CPF_Edit);
  PROPERTY(TurnRate, CPF_Edit);
  PROPERTY(BaseSpeed, CPF_Edit);
  PROPERTY(SlopeSpeedCurve, CPF_Edit);
  PROPERTY(LookYawLimit, CPF_Edit);
  PROPERTY(LookPitchMin, CPF_Edit);
  PROPERTY(LookPitchMax, CPF_Edit);
  PROPERTY(CameraEffect, CPF_Edit);
}

// Falls back to the class defaults, so callers use the result without a null check.
const UGloam3CSettings_Slide* GetSlideSettings(const UGloamHeroSettings* _HeroSettings) {
  if (_HeroSettings && _HeroSettings->mSlide3CSettings) return _HeroSettings->mSlide3CSettings;
  return GetDefault<UGloam3CSettings_Slide>();
}

// The address of the static byte is the type's identity; its value means nothing.
const void* FGloam3CSlide::StaticTypeTag() {
  static const BYTE Tag = 0;
  return &Tag;
}

FGloam3CSlide* GetSlideMove(const FGloam3CController* _Controller) {
  return _Controller ? _Controller->FindExtraMove<FGloam3CSlide>() : nullptr;
}

FGloam3CSlide* GetHeroSlideMove(const AGloamPawn_Hero* _Hero) {
  const UGloam3CComponentManager* Manager = _Hero ? _Hero->m3CComponentManager : nullptr;
  return Manager ? GetSlideMove(Manager->Controller) : nullptr;
}

// Makes the launch state the entry point for ROUTE_Slide. A route that has no factory counts as
// unavailable, as the ghost route's check in OnInputAction shows.
void RegisterSlideRoute() {
  SetGloam3CMoveRoute(ROUTE_Slide,
                      FGloam3CRoute{Gloam3CFactory<FGloam3CSlideLaunchState>(), FGloam3CSlideLaunchState::StaticStateTypeId()});
}

namespace {

constexpr INT ShakeKindSlide = 12;
constexpr INT SlideEffectPriority = 0x280;
constexpr FLOAT AimBlendTime = 0.3f;

// Unit length, used as is when exactly 1, zero below 1e-8.
FVector UnitOrZero(const FVector& _V) {
  const FLOAT SizeSquared = _V | _V;
  if (SizeSquared == 1.f) return _V;
  if (SizeSquared < 1e-8f) return FVector();
  return _V * (1.f / appSqrt(SizeSquared));
}

void SetFlag(AGloamPawn_Hero* _Hero, const TCHAR* _Name, UBOOL _bValue) {
  if (_Hero && _Hero->Mesh) _Hero->Mesh->SetAnimVariableBool(FName(_Name), _bValue);
}

// Tells the animation tree which phase to play: 0 while getting down, 1 while sliding, 2 while
// getting up.
void SetSlideState(AGloamPawn_Hero* _Hero, INT _Value) {
  if (_Hero && _Hero->Mesh) _Hero->Mesh->SetAnimVariableInt(FName(TEXT("Slide_eState")), _Value);
}

// How far into the "//SlideMostRelevant" animation the mesh is (0 to 1); FALSE when the node is
// missing, not relevant or has no animation.
UBOOL GetSlideAnimFraction(const USkeletalMeshComponent* _Mesh, FLOAT& _OutFraction) {
  if (!_Mesh || !_Mesh->AnimTree.IsInitialized()) return FALSE;
  static const FName NodeName(TEXT("//SlideMostRelevant"));
  const INT Node = _Mesh->AnimTree.FindNodeByName(NodeName);
  // The type check has to come before the cast below, which is unchecked.
  if (Node == INDEX_NONE || !_Mesh->AnimTree.GetHandler(Node).IsNodeOfType(ANIMNODE_Sequence)) return FALSE;
  const FAnimSequenceInstance& Instance = static_cast<const FAnimSequenceInstance&>(_Mesh->AnimTree.GetInstance(Node));
  if (!(Instance.Flags & ANIMNODEF_Relevant) || !Instance.Sequence || Instance.Sequence->SequenceLength <= 0.f) return FALSE;
  _OutFraction = Instance.CurrentTime / Instance.Sequence->SequenceLength;
  return TRUE;
}

}  // namespace

// Pitch of the steepest way down the floor, in rotator units (65536 to a full turn), negative for
// downhill. The first cross product gives the horizontal axis across the slope, the second turns
// it to point down the slope. A floor tilted by 30 degrees has Descent.Z = -0.5 and gives -5461.
// On level floor the cross product vanishes, UnitOrZero returns zero and the pitch is 0.
INT GetFloorDescentPitch(const FVector& _FloorNormal) {
  const FVector Descent = UnitOrZero((FVector::UpVector ^ _FloorNormal) ^ _FloorNormal);
  return (INT)(std::asin(Clamp(Descent.Z, -1.f, 1.f)) * 10430.378f);
}

// Turns the hero's yaw towards its horizontal velocity by at most one step of the turn rate.
// Returns FALSE and leaves both outputs untouched when there is no horizontal movement or the hero
// already faces it to within about one degree (cosine 0.9998477).
UBOOL GetSlideSteeringYaw(const FVector& _Velocity, const FRotator& _HeroRotation, FLOAT _TurnRate, FLOAT _DeltaTime,
                          INT& _OutYaw, UBOOL& _OutBackward) {
  const FVector Flat(_Velocity.X, _Velocity.Y, 0.f);
  const FVector V = UnitOrZero(Flat);
  if (std::fabs(V.X) < 1e-4f && std::fabs(V.Y) < 1e-4f && std::fabs(V.Z) < 1e-4f) return FALSE;
  const FVector Dir = _HeroRotation.Vector();
  const FVector F = UnitOrZero(FVector(Dir.X, Dir.Y, 0.f));
  const FLOAT Dot = F | V;
  if (Dot >= 0.9998477f) return FALSE;
  // 182.04445 converts degrees to rotator units. A rate of 90 degrees per second over 0.02 seconds
  // gives 16384 * 0.02, cut to 327.
  const INT MaxStep = (INT)((FLOAT)(INT)(_TurnRate * 182.04445f) * _DeltaTime);
  // Normalising gives the short way round, so a turn across the wrap of the yaw range doesn't look
  // like nearly a full circle.
  const INT Delta = FRotator::NormalizeAxis(V.Rotation().Yaw - _HeroRotation.Yaw);
  // A gap smaller than the step is closed exactly, so the yaw can't overshoot and swing back and
  // forth.
  if (std::abs(Delta) < MaxStep) {
    _OutYaw = _HeroRotation.Yaw + Delta;
  } else if (F.Y * V.X - F.X * V.Y >= 0.f) {
    _OutYaw = _HeroRotation.Yaw - MaxStep;
  } else {
    _OutYaw = _HeroRotation.Yaw + MaxStep;
  }
  // True when the movement is more than 90 degrees away from the facing, judged on the rotation
  // before this step.
  _OutBackward = Dot < 0.f;
  return TRUE;
}

// Speed during the get-up for animation fraction _F: it falls to zero at the stop ratio, rests
// until the restart ratio, then climbs back to _CurrentSpeed at 1. With ratios 0.4 and 0.8 and a
// speed of 500, 0.2 gives 250, 0.6 gives 0 and 0.9 gives 250. A stop ratio of 0 never reaches its
// division, since the fraction isn't below 0.
FLOAT GetSlideGetUpSpeed(FLOAT _F, FLOAT _CurrentSpeed, FLOAT _StopRatio, FLOAT _RestartRatio) {
  if (_F < _StopRatio) return _CurrentSpeed * (1.f - _F / _StopRatio);
  if (_F <= _RestartRatio) return 0.f;
  // A restart ratio of 1 leaves nothing to rise over.
  if (_RestartRatio >= 1.f) return 0.f;
  return (_F - _RestartRatio) / (1.f - _RestartRatio) * _CurrentSpeed;
}

// ----------------------------------------------------------------------------------------------
// The launch state.

void FGloam3CSlideLaunchState::OnEnter() {
  FGloam3CState::OnEnter();
  AcceptInput(FName(TEXT("GhostMode_Toggle")));
  bDeathPending = 0;
  FGloam3CController* Controller = GetController();
  AGloamPlayerController* PC = Controller && Controller->Hero ? Controller->Hero->FindGloamPlayerController() : nullptr;
  // Drops presses buffered before the slide so that they don't fire during it.
  if (PC && PC->mActionMapManager) PC->mActionMapManager->ResetAllActionBuffers();
}

// Returns 1 to claim an action and 0 to leave it to others. A fall is claimed without doing
// anything, because the slide itself runs with falling physics.
INT FGloam3CSlideLaunchState::OnInputAction(const FGloam3CInputActionEvent& _Event) {
  FGloam3CController* Controller = GetController();
  if (_Event.mAction == FName(TEXT("Fall"))) return 1;
  if (_Event.mAction == FName(TEXT("GhostMode_Toggle"))) {
    const FGloam3CRoute& Ghost = GetGloam3CMoveRoute(ROUTE_Ghost);
    // Without the ghost mode the press is left to others.
    if (!Ghost.Factory) return 0;
    SetPendingTransition(Ghost.Factory, Ghost.TypeId, Controller);
    return 1;
  }
  if (_Event.mAction == FName(TEXT("Death"))) {
    const FGloam3CSlide* Slide = GetSlideMove(Controller);
    // A slide that was found also proves Controller valid, since GetSlideMove returns null without
    // one. Without bImmediateDeath the death is only noted here and carried out in OnExit.
    if (Slide && Slide->bImmediateDeath) {
      Controller->DeathKind = 0;
      if (Controller->Hero) Controller->Hero->StartDeathSequence();
    } else {
      bDeathPending = 1;
    }
    return 1;
  }
  return 0;
}

void FGloam3CSlideLaunchState::CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) {
  FGloam3CState::CheckTransition(_Out, _DeltaTime);
  // A transition already chosen by the base class wins over the slide's own flow.
  if (_Out.Factory) return;
  const QWORD Controller = reinterpret_cast<QWORD>(GetController());
  // With no child yet, the run state is opened below. From then on this state just waits for the
  // child to be done.
  if (const FGameState* Run = GetChild()) {
    if (Run->IsDone()) _Out = FGameStateTransition::Replace(Gloam3CFactory<FGloam3CDefaultState>(), Controller);
    return;
  }
  _Out = FGameStateTransition::OpenChild(Gloam3CFactory<FGloam3CSlideRunState>(), Controller);
}

// Carries out a death held back during the slide, whichever way the state is left. bImmediateDeath
// is cleared as well, so it holds for one slide only.
void FGloam3CSlideLaunchState::OnExit() {
  FGloam3CController* Controller = GetController();
  if (!Controller) return;
  if (bDeathPending) {
    Controller->DeathKind = 0;
    if (Controller->Hero) Controller->Hero->StartDeathSequence();
  }
  if (FGloam3CSlide* Slide = GetSlideMove(Controller)) Slide->bImmediateDeath = 0;
}

// ----------------------------------------------------------------------------------------------
// The run state.

void FGloam3CSlideRunState::OnEnter() {
  FGloam3CController* Controller = GetController();
  AGloamPawn_Hero* Hero = Controller ? Controller->Hero : nullptr;
  if (Hero) {
    Hero->SetCrouched(FALSE, FALSE);
    SetFlag(Hero, TEXT("Slide_bActive"), TRUE);
    // The slide is capped at the rush speed; OnExit lifts this again with ResetMaxSpeed.
    Controller->MaxSpeed = GetRushSpeed(GetRushSettings(Hero->mHeroSettings));
    Controller->RestoreFlag = 0;
    const UGloam3CSettings_Slide* Settings = GetSlideSettings(Hero->mHeroSettings);
    FGloamPostProcessEffectManager* Effects = GetPostProcessEffectManager();
    // Settings without a camera effect add none (EffectHandle stays -1).
    if (Effects && Settings->CameraEffect) {
      FGloamPostProcessBlendParams Params;
      Params.BlendInTime = Settings->CameraEffect->BlendInTime;
      Params.Priority = SlideEffectPriority;
      Effects->AddEffect(EffectHandle, Hero, Params);
      BuildCameraEffectStack(*Effects, EffectHandle, Settings->CameraEffect->Settings, TRUE);
    }
    if (Hero->mShakeSystem) {
      if (UGloamShakeEvent* Shake = Hero->mShakeSystem->GetShakeOfKind(ShakeKindSlide)) {
        Hero->mShakeSystem->AddShake(Shake, 1.f, TRUE, TRUE);
      }
    }
  }
  FGameCompositeState::OnEnter();
}

void FGloam3CSlideRunState::SetupSubMachine(FGameStateMachine& _SubMachine) {
  FGloam3CSlide* Slide = GetSlideMove(GetController());
  if (!Slide) {
    // Without the slide move there is nothing to run: finished at once.
    _SubMachine.Start(FGameStateMachineDesc{&ConstructGameState<FGameTerminalState>}, nullptr, GLOAM_SubMachinePoolBlock);
    return;
  }
  // The slide move is handed over as the context of the sub states, which reach pawn, controller
  // and shared speeds through it. It has to stay alive as long as they do.
  _SubMachine.Start(FGameStateMachineDesc{Gloam3CFactory<FGloam3CSlideStartState>(), reinterpret_cast<QWORD>(Slide),
                                          static_cast<DWORD>(FGloam3CSlideStartState::StaticStateTypeId())},
                    nullptr, GLOAM_SubMachinePoolBlock);
}

// Turns the end of the sub machine into the end of this state, which is what the launch state
// waits for.
void FGloam3CSlideRunState::CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) {
  FGameCompositeState::CheckTransition(_Out, _DeltaTime);
  if (!_Out.Factory && IsDone()) _Out = FGameStateTransition::Replace(&ConstructGameState<FGameTerminalState>);
}

void FGloam3CSlideRunState::PostUpdate(FLOAT _DeltaTime) {
  FGameCompositeState::PostUpdate(_DeltaTime);
  FGloam3CController* Controller = GetController();
  AGloamPawn_Hero* Hero = Controller ? Controller->Hero : nullptr;
  FGloam3CSlide* Slide = GetSlideMove(Controller);
  if (!Hero || !Slide) return;
  const UGloam3CSettings_Slide* Settings = GetSlideSettings(Hero->mHeroSettings);

  FLOAT Speed = Settings->BaseSpeed;
  if (Settings->SlopeSpeedCurve) {
    const FVector& V = Hero->Velocity;
    const FLOAT SizeSquared = V | V;
    // The same rules as UnitOrZero, worked out for Z alone.
    const FLOAT Z = SizeSquared == 1.f ? V.Z : (SizeSquared < 1e-8f ? 0.f : V.Z / appSqrt(SizeSquared));
    // The slope is taken from the direction of movement, not from the floor, and without its sign,
    // so going up and going down at the same angle count alike. Min keeps a rounding error from
    // pushing asin out of its range.
    const FLOAT Slope = std::asin(Min(std::fabs(Z), 1.f)) * 57.295776f;
    const FLOAT Span = Settings->SlopeAngleMax - Settings->SlopeAngleMin;
    // An empty slope range maps everything onto its start.
    const FLOAT T = Span != 0.f ? (Slope - Settings->SlopeAngleMin) / Span : 0.f;
    Speed *= Settings->SlopeSpeedCurve->GetSafeValueAt(T);
  }
  Slide->SlopeSpeed = Speed;

  INT Yaw = 0;
  UBOOL bBackward = FALSE;
  // When no turn is needed, both the desired rotation and the backward flag keep their last
  // values.
  if (GetSlideSteeringYaw(Hero->Velocity, Hero->Rotation, Settings->TurnRate, _DeltaTime, Yaw, bBackward)) {
    Controller->DesiredRotation = FRotator(Hero->Rotation.Pitch, Yaw, Hero->Rotation.Roll);
    SetFlag(Hero, TEXT("Slide_bBackward"), bBackward);
  }
}

// Undoes what OnEnter set up, also when the slide is broken off before the get-up has played.
// Without a hero there is nothing to restore.
void FGloam3CSlideRunState::OnExit() {
  FGameCompositeState::OnExit();
  FGloam3CController* Controller = GetController();
  AGloamPawn_Hero* Hero = Controller ? Controller->Hero : nullptr;
  if (!Hero) return;
  const UGloam3CSettings_Slide* Settings = GetSlideSettings(Hero->mHeroSettings);
  FGloamPostProcessEffectManager* Effects = GetPostProcessEffectManager();
  // The handle is still -1 when no effect was added, and an effect that is already inactive isn't
  // removed a second time.
  if (Effects && EffectHandle >= 0 && !Effects->IsEffectInactive(EffectHandle)) {
    Effects->RemoveEffect(EffectHandle, Settings->CameraEffect ? Settings->CameraEffect->BlendOutTime : 0.f);
  }
  EffectHandle = -1;
  if (Hero->mShakeSystem) Hero->mShakeSystem->RemoveShake(Hero->mShakeSystem->GetShakeOfKind(ShakeKindSlide));
  Controller->SetRestoreFlag();
  Controller->ResetMaxSpeed();
  SetFlag(Hero, TEXT("Slide_bActive"), FALSE);
  Hero->mHangFeetHeight = Hero->GetFeetLocation().Z;
  // The sub states tilt the mesh to the slope. A slide cut short would otherwise leave it leaning.
  if (Hero->Mesh) Hero->Mesh->Rotation.Pitch = 0;
}

// ----------------------------------------------------------------------------------------------
// The slide's own states.

AGloamPawn_Hero* FGloam3CSlideSubState::GetPawn() const { return GetSlide() ? GetSlide()->Pawn : nullptr; }

FGloam3CController* FGloam3CSlideSubState::GetController() const { return GetSlide() ? GetSlide()->Controller : nullptr; }

const UGloam3CSettings_Slide* FGloam3CSlideSubState::GetSettings() const {
  const AGloamPawn_Hero* Pawn = GetPawn();
  return GetSlideSettings(Pawn ? Pawn->mHeroSettings : nullptr);
}

// Sets the aim flag again that the start and sliding states clear on entry.
void FGloam3CSlideSubState::SlideStateExit() {
  if (UGloamCameraAimComponent* Aim = GetAim(GetPawn())) Aim->AimFlags |= AIMFLAG_KeepWorldAim;
}

// Returns the hero's mesh only if the event is an update of that very mesh, and then passes on the
// event's time step. In all other cases the result is null and _OutDeltaTime stays unchanged. A
// mesh returned here also proves that the pawn and the slide exist, which the callers rely on.
USkeletalMeshComponent* FGloam3CSlideSubState::GetUpdatedHeroMesh(const FGameStateEvent& _Event, FLOAT& _OutDeltaTime) const {
  const FGloam3CPawnEvent* PawnEvent = GameStateEventCast<FGloam3CPawnEvent>(_Event);
  const FGloam3CEvent_MeshNotification* Update =
      PawnEvent && PawnEvent->mEvent ? PawnEvent->mEvent->As<FGloam3CEvent_MeshNotification>() : nullptr;
  AGloamPawn_Hero* Pawn = GetPawn();
  if (!Update || !Pawn || !Pawn->Mesh || Update->mMesh != Pawn->Mesh) return nullptr;
  _OutDeltaTime = Update->mValue;
  return Pawn->Mesh;
}

namespace {
UBOOL IsSlideAnimEnd(const FGameStateEvent& _Event) {
  FName Notify;
  return GetVNNotifyName(_Event, Notify) && Notify == FName(TEXT("SlideAnimEnd"));
}
}  // namespace

// Stops the hero's requested movement, frees the aim from the body and narrows how far the player
// may look around.
void FGloam3CSlideStartState::OnEnter() {
  FGloam3CState::OnEnter();
  AGloamPawn_Hero* Pawn = GetPawn();
  FGloam3CController* Controller = GetController();
  SetSlideState(Pawn, 0);
  if (!Controller) return;
  Controller->DesiredVelocity = FVector();
  if (UGloamCameraAimComponent* Aim = GetAim(Pawn)) {
    Aim->SetRotationMode(AIMROTATION_Free, AimBlendTime);
    Aim->AimFlags &= ~AIMFLAG_KeepWorldAim;
    Aim->ResetToOwnerRotation();
  }
  const UGloam3CSettings_Slide* Settings = GetSettings();
  // Limits go from degrees to rotator units: a yaw limit of 60 becomes -10922 to 10922. The end
  // state lifts them with ResetAimLimits.
  Controller->AimPitchMin = (INT)(Settings->LookPitchMin * 182.04445f);
  Controller->AimPitchMax = (INT)(Settings->LookPitchMax * 182.04445f);
  Controller->AimYawMin = -(INT)(Settings->LookYawLimit * 182.04445f);
  Controller->AimYawMax = (INT)(Settings->LookYawLimit * 182.04445f);
  Controller->bAimYawLimited = TRUE;
}

INT FGloam3CSlideStartState::HandleEvent(const FGameStateEvent& _Event) {
  // The animation's own notify ends the phase, not a timer, so the change stays in step with what
  // is playing.
  if (IsSlideAnimEnd(_Event)) {
    SetPendingTransition(Gloam3CFactory<FGloam3CSlidingState>(), FGloam3CSlidingState::StaticStateTypeId(), GetSlide());
    return 1;
  }
  FLOAT DeltaTime = 0.f;
  if (USkeletalMeshComponent* Mesh = GetUpdatedHeroMesh(_Event, DeltaTime)) {
    FLOAT F = 0.f;
    if (GetSlideAnimFraction(Mesh, F)) {
      INT& P = Mesh->Rotation.Pitch;
      // Each update closes the fraction F of the gap that is left, so the mesh meets TargetPitch
      // as the animation reaches its end. From 0 towards -4000, F = 0.25 gives -1000 and a
      // following F = 0.5 gives -2500.
      P = (INT)(F * (FLOAT)(GetSlide()->TargetPitch - P) + (FLOAT)P);
      return 1;
    }
  }
  return FGloam3CState::HandleEvent(_Event);
}

// Keeps the latest speed at hand for the get-up, in case there is little or no sliding in between.
void FGloam3CSlideStartState::PostUpdate(FLOAT /*_DeltaTime*/) {
  if (const AGloamPawn_Hero* Pawn = GetPawn()) GetSlide()->CurrentSpeed = Pawn->Velocity.Size();
}

void FGloam3CSlidingState::OnEnter() {
  FGloam3CState::OnEnter();
  SetSlideState(GetPawn(), 1);
  if (UGloamCameraAimComponent* Aim = GetAim(GetPawn())) Aim->AimFlags &= ~AIMFLAG_KeepWorldAim;
}

// Tilts the mesh to the floor below on each mesh update; other events go to the base class.
INT FGloam3CSlidingState::HandleEvent(const FGameStateEvent& _Event) {
  FLOAT DeltaTime = 0.f;
  USkeletalMeshComponent* Mesh = GetUpdatedHeroMesh(_Event, DeltaTime);
  AGloamPawn_Hero* Pawn = GetPawn();
  if (!Mesh) return FGloam3CState::HandleEvent(_Event);
  INT& P = Mesh->Rotation.Pitch;
  // Starting from the present pitch means that a trace without a hit leaves the mesh as it is.
  INT A = P;
  if (UWorld* World = Pawn->GetWorld()) {
    FCheckResult Hit;
    const FVector Start = Pawn->Location;
    // Reaches from the pawn's centre to its feet and one step height further, so that small drops
    // still find the floor.
    const FVector End = Start - FVector(0.f, 0.f, Pawn->MaxStepHeight + Pawn->GetCylinderExtent().Z);
    // SingleLineCheck returns zero when it hits something, hence the negation.
    if (!World->SingleLineCheck(Hit, Pawn, End, Start, TRACE_World | TRACE_Blocking)) A = GetFloorDescentPitch(Hit.Normal);
  }
  // Eases by a share that grows with the time step: at 1/60 second half the gap is closed, at 1/30
  // two thirds. A long frame approaches the floor's pitch without passing it.
  if (A != P) P = (INT)((FLOAT)(A - P) * (DeltaTime / (DeltaTime + 0.016666668f)) + (FLOAT)P);
  return 1;
}

// Sliding goes on only while the pawn is in falling physics and still moves along some axis.
// Landing in another physics mode, coming to a stop or losing the pawn leads to the get-up.
void FGloam3CSlidingState::CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) {
  FGloam3CState::CheckTransition(_Out, _DeltaTime);
  if (_Out.Factory) return;
  const AGloamPawn_Hero* Pawn = GetPawn();
  if (Pawn && Pawn->Physics == PHYS_Falling) {
    const FVector& V = Pawn->Velocity;
    if (std::fabs(V.X) >= 1e-4f || std::fabs(V.Y) >= 1e-4f || std::fabs(V.Z) >= 1e-4f) return;
  }
  _Out = FGameStateTransition::Replace(Gloam3CFactory<FGloam3CSlideEndState>(), reinterpret_cast<QWORD>(GetSlide()));
}

void FGloam3CSlidingState::PostUpdate(FLOAT /*_DeltaTime*/) {
  const AGloamPawn_Hero* Pawn = GetPawn();
  FGloam3CController* Controller = GetController();
  if (!Pawn || !Controller) return;
  GetSlide()->CurrentSpeed = Pawn->Velocity.Size();
  // Asks for the velocity the hero already has, so the controller doesn't steer against the slide.
  Controller->DesiredVelocity = Pawn->Velocity;
}

void FGloam3CSlideEndState::OnEnter() {
  FGloam3CState::OnEnter();
  AGloamPawn_Hero* Pawn = GetPawn();
  FGloam3CController* Controller = GetController();
  SetSlideState(Pawn, 2);
  if (!Pawn || !Controller) return;
  // Starts the get-up at the last measured speed, but along the hero's facing, which may differ
  // from the direction of the slide.
  Controller->DesiredVelocity = Pawn->Rotation.Vector() * GetSlide()->CurrentSpeed;
  if (UGloamCameraAimComponent* Aim = GetAim(Pawn)) {
    Aim->SetRotationMode(AIMROTATION_PawnYaw, AimBlendTime);
    Aim->ResetToOwnerRotation();
  }
  Controller->ResetAimLimits();
}

INT FGloam3CSlideEndState::HandleEvent(const FGameStateEvent& _Event) {
  if (IsSlideAnimEnd(_Event)) {
    SetPendingTransition(&ConstructGameState<FGameTerminalState>, FGameTerminalState::StaticStateTypeId(), GetSlide());
    return 1;
  }
  FLOAT DeltaTime = 0.f;
  if (USkeletalMeshComponent* Mesh = GetUpdatedHeroMesh(_Event, DeltaTime)) {
    FLOAT F = 0.f;
    if (GetSlideAnimFraction(Mesh, F)) {
      INT& P = Mesh->Rotation.Pitch;
      // Takes the fraction F off the remaining tilt, so the mesh is upright at the end: -4000 with
      // F = 0.25 becomes -3000, and F = 1 gives 0.
      P = (INT)((FLOAT)P - (FLOAT)P * F);
      const UGloam3CSettings_Slide* Settings = GetSettings();
      // CurrentSpeed isn't updated in this state, so the whole curve is scaled by the speed the
      // slide ended with.
      const FLOAT Speed = GetSlideGetUpSpeed(F, GetSlide()->CurrentSpeed, Settings->StopRatio, Settings->RestartRatio);
      if (FGloam3CController* Controller = GetController()) Controller->DesiredVelocity = GetPawn()->Rotation.Vector() * Speed;
      return 1;
    }
  }
  return FGloam3CState::HandleEvent(_Event);
}
