/*
 * Plays the hero's dodge as a dash with its own facing, followed by a recovery that leads back to
 * the default state. The dodge request carries the chosen target, the blended facing and the
 * invulnerability flag from the states to the hero queries at the end. Update advances the facing
 * and PostUpdate copies it to the controller, so both have to run, in that order. An attack
 * pressed in either state only raises a flag in the melee request, and the recovery's transition
 * check acts on it.
 */
#include "Moves/Gloam3CDodge.h"

#include "3C/Gloam3CComponentManager.h"
#include "GloamHeroSettings.h"
#include "GloamPawn_Hero.h"
#include "Moves/Gloam3CMelee.h"
#include "Moves/Gloam3CVNStates.h"
#include "Targeting/GloamTargetingComponent.h"

#include "3C/Gloam3CHelpers.h"
#include "UnClassBuilder.h"
#include "UnSkeletalMeshComponent.h"

#include <cmath>

IMPLEMENT_CLASS(UGloam3CSettings_Dodge) {
  CONFIG(Engine);
  PROPERTY(mDodgeTargetSelection, CPF_Edit);
  PROPERTY_BOOL(mbGrantsEvasion, CPF_Config);
}

namespace {

const FName& NameMeleeAttackCombo() {
  static const FName Name(TEXT("MeleeAttackCombo"));
  return Name;
}

// Null when there is no controller or no melee request, so callers test only the result. The
// pointer is not const: flags can be written through a const controller.
FGloamMeleeMoveRequest* GetMelee(const FGloam3CController* _Controller) {
  return _Controller ? _Controller->GetMeleeMoveRequest() : nullptr;
}

UBOOL IsInCombatStance(const FGloam3CController* _Controller) {
  const FGloamMeleeMoveRequest* Melee = GetMelee(_Controller);
  return Melee && (Melee->MeleeFlags & FGloamMeleeMoveRequest::MF_CombatStance);
}

// Nothing starts here. The flag waits until the recovery state's CheckTransition reads it, and
// without a melee request the press is dropped.
void RequestAttack(const FGloam3CController* _Controller) {
  if (FGloamMeleeMoveRequest* Melee = GetMelee(_Controller)) Melee->MeleeFlags |= FGloamMeleeMoveRequest::MF_AttackRequested;
}

// The combat idle as a child, while the stance holds and the state has none (or a finished one).
UBOOL PushCombatIdle(const FGameState& _State, FGloam3CController* _Controller, FGameStateTransition& _Out) {
  // _Out is written only when TRUE is returned, so a caller can keep its own transition on FALSE.
  // A route without a factory counts as no idle.
  const FGloam3CRoute& Idle = GetGloam3CMoveRoute(ROUTE_MeleeCombatIdle);
  const FGameState* Child = _State.GetChild();
  if ((Child && !Child->IsDone()) || !Idle.Factory || !IsInCombatStance(_Controller)) return FALSE;
  _Out = FGameStateTransition::OpenChild(Idle.Factory, ContextWord(_Controller));
  return TRUE;
}

// The yaw (rotator units) from the hero to the target, flat.
INT YawTowards(const AGloamPawn_Hero& _Hero, const AActor& _Target) {
  const FVector Flat(_Target.Location.X - _Hero.Location.X, _Target.Location.Y - _Hero.Location.Y, 0.f);
  // With the target practically on the hero there is no direction to take, so the present yaw is
  // kept.
  if (Flat.X * Flat.X + Flat.Y * Flat.Y < 1e-8f) return _Hero.Rotation.Yaw;
  // Half a turn is 32768 units: a target straight along +Y gives an angle of PI / 2 and so 16384.
  return (INT)(std::atan2(Flat.Y, Flat.X) * (32768.f / PI));
}

// Wraps a yaw to -32768..32767, so a difference takes the short way round: 60000 becomes -5536.
INT NormalizedYaw(INT _Yaw) {
  const INT Low = _Yaw & 0xFFFF;
  return Low > 32767 ? Low - 65536 : Low;
}

// A null hero, manager or state machine gives FALSE, so the queries below need no checks of their
// own.
UBOOL IsMachineInState(const AGloamPawn_Hero* _Hero, INT _TypeId) {
  const UGloam3CComponentManager* Manager = _Hero ? _Hero->m3CComponentManager : nullptr;
  return Manager && Manager->StateMachine && Manager->StateMachine->IsInState(_TypeId);
}

// The cast is not checked: the dodge slot must hold an FGloamDodgeRequest.
const FGloamDodgeRequest* GetHeroDodgeRequest(const AGloamPawn_Hero* _Hero) {
  const UGloam3CComponentManager* Manager = _Hero ? _Hero->m3CComponentManager : nullptr;
  const FGloam3CController* Controller = Manager ? Manager->Controller : nullptr;
  return Controller ? static_cast<const FGloamDodgeRequest*>(Controller->GetMoveRequest(MOVEREQ_Dodge)) : nullptr;
}

}  // namespace

// ----------------------------------------------------------------------------------------------
// The request.

void FGloamDodgeRequest::AddReferencedObjects(TArray<UObject*>& _Objects) const {
  // Reports the raw pointer to the garbage collector, which could otherwise free the target in the
  // middle of a dodge.
  if (DodgeTarget) _Objects.AddItem(DodgeTarget);
}

// Typed as dash settings, so code that needs the dodge's own fields has to cast and be ready for
// null.
const UGloam3CSettings_Dash* FGloamDodgeRequest::GetDashSettings() const {
  return Pawn && Pawn->mHeroSettings ? Pawn->mHeroSettings->mDodgeSettings : nullptr;
}

FLOAT FGloamDodgeRequest::GetStaminaCost() const {
  const UGloam3CSettings_Stamina* Stamina = Pawn && Pawn->mHeroSettings ? Pawn->mHeroSettings->mStaminaSettings : nullptr;
  return Stamina ? Stamina->mDodgeCost : 0.f;
}

// ----------------------------------------------------------------------------------------------
// The composites.

void* FGloam3CDodgeCompositeState::GetDashRequest() const {
  const FGloam3CController* Controller = GetController();
  return Controller ? Controller->GetMoveRequest(MOVEREQ_Dodge) : nullptr;
}

void FGloam3CDodgeCompositeState::OnEnter() {
  FGloam3CDashCompositeState::OnEnter();
  // Drops what the dash accepted, so this must follow the base call. Passing Max keeps the array's
  // memory for the name added next.
  AcceptedInputs.Empty(AcceptedInputs.Max());
  AcceptInput(NameMeleeAttackCombo());
  FGloam3CController* Controller = GetController();
  FGloamDodgeRequest* Request = GetDodgeRequest();
  if (!Controller || !Request) return;
  // Marks the running move until OnExit sets it back to 0.
  Controller->CurrentMoveKind = 16;
  AGloamPawn_Hero* Hero = Controller->Hero;
  SetAnimBool(Hero, TEXT("Dash_bSwooping"), FALSE);
  SetAnimBool(Hero, TEXT("Dodge_bActive"), TRUE);
  SetAnimBool(Hero, TEXT("Dodge_bCrouch"), Hero && Hero->IsHeroCrouched());
  SetAnimBool(Hero, TEXT("MeleeBlock_bActive"), FALSE);

  // The result is null when the hero has plain dash settings; the target selection then runs
  // without a selection asset.
  const UGloam3CSettings_Dodge* Settings = Cast<UGloam3CSettings_Dodge>(const_cast<UGloam3CSettings_Dash*>(Request->GetDashSettings()));
  UGloamTargetingComponent* Targeting = Hero ? Hero->GetTargetingComponent() : nullptr;
  // Chosen once per dodge and overwritten even with null, so no target of an earlier dodge
  // survives. With null, Update and PostUpdate leave the rotation to the dash.
  Request->DodgeTarget = Targeting ? Targeting->SelectDodgeTarget(Settings ? Settings->mDodgeTargetSelection : nullptr) : nullptr;
  if (Hero && Request->DodgeTarget) {
    const INT Yaw = YawTowards(*Hero, *Request->DodgeTarget);
    const INT Difference = NormalizedYaw(Yaw - Hero->Rotation.Yaw);
    // Used as degrees per second; 0.005493164 is 360 / 65536. A difference of 16384 units is 90
    // degrees, which at a rate of 360 takes 0.25 seconds.
    const FLOAT TurnRate = Controller->Tunables[2];
    // A turn rate of 0 or less turns at once.
    const FLOAT Duration = TurnRate > 0.f ? (FLOAT)std::abs(Difference) * 0.005493164f / TurnRate : 0.f;
    // The blend is first set to the hero's present rotation and then started towards the target's
    // yaw, with pitch and roll at 0.
    BlendedRotatorSet(Request->DodgeFacing, Hero->Rotation, FRotator());
    BlendedRotatorStart(Request->DodgeFacing, FRotator(0, Yaw, 0), Duration, FRotator(), FALSE);
  }
  // An attack requested before the dodge is forgotten here; otherwise it would cut the coming
  // recovery short.
  if (FGloamMeleeMoveRequest* Melee = GetMelee(Controller)) Melee->MeleeFlags &= ~FGloamMeleeMoveRequest::MF_AttackRequested;
  // The window stays shut until the animation's start notify, whatever the previous dodge left
  // behind.
  Request->bInvulnerable = 0;
}

void FGloam3CDodgeStanceCompositeState::OnEnter() {
  FGloam3CDodgeCompositeState::OnEnter();
  // With this flag up, the inherited CheckTransition opens the combat idle as a child of the
  // dodge.
  if (FGloamMeleeMoveRequest* Melee = GetMelee(GetController())) Melee->MeleeFlags |= FGloamMeleeMoveRequest::MF_CombatStance;
}

// Both window notifies are consumed here, even without a request to write to, and so do not reach
// the dash.
INT FGloam3CDodgeCompositeState::HandleEvent(const FGameStateEvent& _Event) {
  FName Notify;
  if (GetVNNotifyName(_Event, Notify)) {
    static const FName NAME_WindowStart(TEXT("InvulnerableWindowStart"));
    static const FName NAME_WindowEnd(TEXT("InvulnerableWindowEnd"));
    if (Notify == NAME_WindowStart || Notify == NAME_WindowEnd) {
      if (FGloamDodgeRequest* Request = GetDodgeRequest()) Request->bInvulnerable = Notify == NAME_WindowStart ? 1 : 0;
      return 1;
    }
  }
  return FGloam3CDashCompositeState::HandleEvent(_Event);
}

INT FGloam3CDodgeCompositeState::OnInputAction(const FGloam3CInputActionEvent& _Event) {
  // The dash sees each action first, but for the melee combo its answer is replaced by 1.
  const INT Result = FGloam3CDashCompositeState::OnInputAction(_Event);
  if (_Event.mAction == NameMeleeAttackCombo()) {
    RequestAttack(GetController());
    return 1;
  }
  return Result;
}

void FGloam3CDodgeCompositeState::Update(FLOAT _DeltaTime) {
  FGloam3CDashCompositeState::Update(_DeltaTime);
  FGloamDodgeRequest* Request = GetDodgeRequest();
  FGloam3CController* Controller = GetController();
  AGloamPawn_Hero* Hero = Controller ? Controller->Hero : nullptr;
  if (!Request || !Hero || !Request->DodgeTarget) return;
  // The hero keeps turning towards a target that moves.
  BlendedRotatorRetarget(Request->DodgeFacing, FRotator(0, YawTowards(*Hero, *Request->DodgeTarget), 0));
  // Runs after the retarget, so this frame's step already aims at the target's new position.
  BlendedRotatorUpdate(Request->DodgeFacing, _DeltaTime);
}

// The nested dash writes its rotation during the transition pass; the facing comes after it.
void FGloam3CDodgeCompositeState::PostUpdate(FLOAT _DeltaTime) {
  FGloam3CDashCompositeState::PostUpdate(_DeltaTime);
  const FGloamDodgeRequest* Request = GetDodgeRequest();
  FGloam3CController* Controller = GetController();
  if (Request && Controller && Request->DodgeTarget) Controller->DesiredRotation = Request->DodgeFacing.Value;
}

// The dash's own transition is the fallback. A finished dodge overrides it with the recovery, and
// a combat idle that can be opened overrides it as well.
void FGloam3CDodgeCompositeState::CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) {
  FGloam3CDashCompositeState::CheckTransition(_Out, _DeltaTime);
  FGloam3CController* Controller = GetController();
  if (IsDone()) {
    _Out = FGameStateTransition::Replace(Gloam3CFactory<FGloam3CDodgeRecoveryState>(), ContextWord(Controller));
    return;
  }
  // A separate variable, so the dash's answer in _Out survives when no idle is opened.
  FGameStateTransition Idle;
  if (PushCombatIdle(*this, Controller, Idle)) _Out = Idle;
}

void FGloam3CDodgeCompositeState::OnExit() {
  FGloam3CDashCompositeState::OnExit();
  FGloam3CController* Controller = GetController();
  if (!Controller) return;
  Controller->Reset();
  Controller->CurrentMoveKind = 0;
  SetAnimBool(Controller->Hero, TEXT("Dodge_bActive"), FALSE);
}

// ----------------------------------------------------------------------------------------------
// The recovery.

void FGloam3CDodgeRecoveryState::OnEnter() {
  FGloam3CState::OnEnter();
  AcceptInput(NameMeleeAttackCombo());
  FGloam3CController* Controller = GetController();
  AGloamPawn_Hero* Hero = Controller ? Controller->Hero : nullptr;
  // The dodge's OnExit lowers this bool, so the recovery raises it again for its own length.
  SetAnimBool(Hero, TEXT("Dodge_bActive"), TRUE);
  SetAnimBool(Hero, TEXT("Dodge_bRecovery"), TRUE);
  if (Hero && Hero->Mesh) {
    FLOAT MoveAngle = 0.f;
    // The movement angle is copied once, so the recovery keeps the direction it began with even if
    // locomotion changes the source later.
    Hero->Mesh->GetAnimVariable(FName(TEXT("Locomotion_fMoveAngle")), MoveAngle);
    Hero->Mesh->SetAnimVariable(FName(TEXT("Dodge_fRecoveryMoveAngle")), MoveAngle);
    Hero->Mesh->RootMotionMode = RMM_Accel;
  }
  // Root motion drives the hero now; a velocity still wished by the dodge would act beside it.
  if (Controller) Controller->DesiredVelocity = FVector();
}

void FGloam3CDodgeRecoveryState::OnExit() {
  FGloam3CController* Controller = GetController();
  AGloamPawn_Hero* Hero = Controller ? Controller->Hero : nullptr;
  SetAnimBool(Hero, TEXT("Dodge_bActive"), FALSE);
  SetAnimBool(Hero, TEXT("Dodge_bRecovery"), FALSE);
  // The earlier mode is not saved on entry, so leaving sets RMM_Ignore whatever was there before.
  if (Hero && Hero->Mesh) Hero->Mesh->RootMotionMode = RMM_Ignore;
}

INT FGloam3CDodgeRecoveryState::HandleEvent(const FGameStateEvent& _Event) {
  if (const FGloam3CInputActionEvent* Action = GameStateEventCast<FGloam3CInputActionEvent>(_Event)) {
    if (Action->mAction == NameMeleeAttackCombo()) {
      RequestAttack(GetController());
      return 1;
    }
  }
  FName Notify;
  static const FName NAME_DodgeAnimEnd(TEXT("DodgeAnimEnd"));
  // Notify holds a name only if the event is a notify, so the call has to come first.
  if (GetVNNotifyName(_Event, Notify) && Notify == NAME_DodgeAnimEnd) {
    SetPendingTransition(Gloam3CFactory<FGloam3CDefaultState>(), FGloam3CDefaultState::StaticStateTypeId(), GetController());
    return 1;
  }
  return FGloam3CState::HandleEvent(_Event);
}

void FGloam3CDodgeRecoveryState::CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) {
  FGloam3CState::CheckTransition(_Out, _DeltaTime);
  FGloam3CController* Controller = GetController();
  const FGloamMeleeMoveRequest* Melee = GetMelee(Controller);
  // The default state starts the attack from the request's flag.
  if (Melee && (Melee->MeleeFlags & FGloamMeleeMoveRequest::MF_AttackRequested)) {
    // Leaves the recovery before its animation has ended. The flag stays up, since the default
    // state still has to read it.
    _Out = FGameStateTransition::Replace(Gloam3CFactory<FGloam3CDefaultState>(), ContextWord(Controller));
    return;
  }
  FGameStateTransition Idle;
  // Takes precedence over the base's answer for this pass only: once the idle child runs,
  // PushCombatIdle returns FALSE and the base's answer stands.
  if (PushCombatIdle(*this, Controller, Idle)) _Out = Idle;
}

// ----------------------------------------------------------------------------------------------
// Routes and queries.

void RegisterDodgeRoutes() {
  SetGloam3CMoveRoute(ROUTE_Dodge, FGloam3CRoute{Gloam3CFactory<FGloam3CDodgeCompositeState>(),
                                                 FGloam3CDodgeCompositeState::StaticStateTypeId()});
  SetGloam3CMoveRoute(ROUTE_DodgeStance, FGloam3CRoute{Gloam3CFactory<FGloam3CDodgeStanceCompositeState>(),
                                                       FGloam3CDodgeStanceCompositeState::StaticStateTypeId()});
}

// The stance variant has a type id of its own, so both ids are asked for. The recovery does not
// count.
UBOOL IsHeroInDodgeCompositeState(const AGloamPawn_Hero* _Hero) {
  return IsMachineInState(_Hero, FGloam3CDodgeCompositeState::StaticStateTypeId()) ||
         IsMachineInState(_Hero, FGloam3CDodgeStanceCompositeState::StaticStateTypeId());
}

UBOOL IsHeroInDodgeRecoveryState(const AGloamPawn_Hero* _Hero) {
  return IsMachineInState(_Hero, FGloam3CDodgeRecoveryState::StaticStateTypeId());
}

// A dodge that ends inside its window may leave the flag raised, so the state is tested as well.
UBOOL IsHeroDodgeInvulnerable(const AGloamPawn_Hero* _Hero) {
  const FGloamDodgeRequest* Request = GetHeroDodgeRequest(_Hero);
  return Request && Request->bInvulnerable && IsHeroInDodgeCompositeState(_Hero);
}

// Null outside the dodge itself, and also when the hero's settings are plain dash settings.
const UGloam3CSettings_Dodge* GetHeroActiveDodgeSettings(const AGloamPawn_Hero* _Hero) {
  const FGloamDodgeRequest* Request = GetHeroDodgeRequest(_Hero);
  if (!Request || !IsHeroInDodgeCompositeState(_Hero)) return nullptr;
  return Cast<UGloam3CSettings_Dodge>(const_cast<UGloam3CSettings_Dash*>(Request->GetDashSettings()));
}
