/*
 * Runs the hero's rush as nested states: a wrapper that takes input and picks what follows, a
 * child that applies rush speed and tuning to the controller, and a sub-machine that waits for the
 * stick, runs, and follows speed curves. The levels talk through one FGloam3CRushMove found on the
 * controller, whose flags are set by input and update code and read later in CheckTransition.
 * Setting bExitRequested makes the root of the sub-machine turn into a terminal state; once its
 * child reports done, the wrapper goes back to the default state. The speed states write the
 * controller's DesiredVelocity, which also tells the next speed state where to start on its curve.
 */
#include "Moves/Gloam3CRush.h"

#include "3C/Gloam3CComponentManager.h"
#include "3C/Gloam3CDefaultState.h"
#include "3C/Gloam3CRootState.h"
#include "3C/GloamActionRequest.h"
#include "3C/GloamHealthComponent.h"
#include "GloamHelpers.h"
#include "GloamActionMapManager.h"
#include "GloamHeroComponents.h"
#include "GloamHeroSettings.h"
#include "GloamHitReactionSystemInterface.h"
#include "GloamPlayerController.h"
#include "Pawn/GloamHero3CEvents.h"

#include "3C/Gloam3CHelpers.h"
#include "UnClass.h"
#include "UnClassBuilder.h"
#include "UnCurve.h"
#include "UnSkeletalMeshComponent.h"

#include <cmath>

IMPLEMENT_CLASS(UGloam3CSettings_Rush) {
  CONFIG(Engine);
  PROPERTY(BumpSpeed, CPF_Edit);
  PROPERTY(MoveTuning, CPF_Edit);
  PROPERTY(RushSpeed, CPF_Edit);
  PROPERTY(AccelerationCurve, CPF_Edit);
  PROPERTY(DecelerationCurve, CPF_Edit);
  PROPERTY(TiredTime, CPF_Edit);
  PROPERTY(HurtSpeed, CPF_Edit);
  PROPERTY(GapJumpWaitTime, CPF_Edit);
}

// Prefers the settings object assigned to the hero and falls back to the class defaults, including
// when there are no hero settings at all. Callers in this code use the result without a null test.
const UGloam3CSettings_Rush* GetRushSettings(const UGloamHeroSettings* _HeroSettings) {
  if (_HeroSettings && _HeroSettings->mRush3CSettings) return _HeroSettings->mRush3CSettings;
  return GetDefault<UGloam3CSettings_Rush>();
}

FLOAT GetRushSpeed(const UGloam3CSettings_Rush* _Settings) {
  return _Settings ? _Settings->RushSpeed * UGloamHeroSettings::GetDifficultySpeedFactor() : 0.f;
}

// A missing or keyless curve gives a time so large that no running clock reaches it, so a
// comparison against the end stays false.
FLOAT GetCurveEndTime(const UCurve* _Curve) {
  return _Curve && _Curve->HasKeys() ? _Curve->GetLastKeyTime() : 3.4e38f;
}

// Inverse lookup: finds the time at which the curve has a given value, taking the keys as joined
// by straight lines. The first segment that spans the value wins. With keys (0, 0) and (2, 600),
// the value 150 gives 0 + 2 * 150 / 600 = 0.5.
FLOAT FindCurveTimeForValue(const UCurve* _Curve, FLOAT _Value) {
  if (!_Curve || !_Curve->HasKeys()) return 0.f;
  const TArray<FCurveKey>& Keys = _Curve->Keys;
  for (INT i = 0; i + 1 < Keys.Num(); ++i) {
    const FCurveKey& A = Keys(i);
    const FCurveKey& B = Keys(i + 1);
    const FLOAT Low = Min(A.OutVal, B.OutVal);
    const FLOAT High = Max(A.OutVal, B.OutVal);
    if (_Value < Low || _Value > High) continue;
    // A flat segment would divide by zero below, so its start time is the answer.
    if (B.OutVal == A.OutVal) return A.InVal;
    return A.InVal + (B.InVal - A.InVal) * (_Value - A.OutVal) / (B.OutVal - A.OutVal);
  }
  // No segment spans the value, or there is a single key: take the key whose value is closest.
  // With keys (0, 0) and (2, 600), the value 900 gives time 2. On a tie the earlier key stays.
  INT Nearest = 0;
  for (INT i = 1; i < Keys.Num(); ++i) {
    if (std::fabs(Keys(i).OutVal - _Value) < std::fabs(Keys(Nearest).OutVal - _Value)) Nearest = i;
  }
  return Keys(Nearest).InVal;
}

// The address of the static is the tag, not its value, so it stays the same for the whole run and
// differs from the address of any other static.
const void* FGloam3CRushMove::StaticTypeTag() {
  static const BYTE Tag = 0;
  return &Tag;
}

// Reports the held target to the garbage collector, which can't see a pointer kept in a plain C++
// object. Another UObject pointer added to the move needs reporting here too.
void FGloam3CRushMove::AddReferencedObjects(TArray<UObject*>& _Objects) const {
  if (RushTarget.mReference) _Objects.AddItem(RushTarget.mReference);
}

FGloam3CRushMove* GetRushMove(const FGloam3CController* _Controller) {
  return _Controller ? _Controller->FindExtraMove<FGloam3CRushMove>() : nullptr;
}

FGloam3CRushMove* GetHeroRushMove(const AGloamPawn_Hero* _Hero) {
  const UGloam3CComponentManager* Manager = _Hero ? _Hero->m3CComponentManager : nullptr;
  return Manager ? GetRushMove(Manager->Controller) : nullptr;
}

// The route leads to the wrapper rather than to FGloam3CState_Rush, because the wrapper sets up
// the accepted inputs and opens the rush itself as its child.
void RegisterRushRoute() {
  SetGloam3CMoveRoute(ROUTE_Rush,
                      FGloam3CRoute{Gloam3CFactory<FGloam3CState_RushWrapper>(), FGloam3CState_RushWrapper::StaticStateTypeId()});
}

// Turns the stick into a horizontal unit direction relative to the controller's yaw, or to the
// pawn's when it has no controller. Stick strength is dropped: (0, 0.3) and (0, 1) give the same
// forward vector, since speed comes from the curves. A stick at rest gives the pawn's facing, so a
// slowing hero keeps a direction to move in.
FVector GetRushDirection(const AGloamPawn_Hero* _Pawn, const FVector2D& _Stick) {
  if (!_Pawn) return FVector();
  if (std::fabs(_Stick.X) < 1e-4f && std::fabs(_Stick.Y) < 1e-4f) return _Pawn->Rotation.Vector();
  FRotator Frame = _Pawn->Rotation;
  if (const AController* PC = _Pawn->Controller) Frame.Yaw = PC->Rotation.Yaw;
  const FRotationMatrix Axes(Frame);
  const FVector X = Axes.GetAxis(0);
  const FVector Y = Axes.GetAxis(1);
  // Each axis is flattened and normalized again, so that a tilted frame doesn't shorten one of
  // them and skew the diagonal.
  const FVector Forward = FVector(X.X, X.Y, 0.f).SafeNormal(1e-8f);
  const FVector Right = FVector(Y.X, Y.Y, 0.f).SafeNormal(1e-8f);
  return (Forward * _Stick.Y + Right * _Stick.X).SafeNormal(1e-8f);
}

// Sends a hit to the bumped actor and returns TRUE only if one was sent. Nothing happens below
// BumpSpeed or when the actor has no hit reaction interface. The pawn's horizontal speed becomes
// the impulse, so a faster bump hits harder, and the hit is placed midway between the two actors.
UBOOL ShoveOnBump(AGloamPawn_Hero* _Pawn, AActor* _Actor, const FVector& _HitVector) {
  if (!_Pawn || !_Actor) return FALSE;
  const FLOAT Speed = _Pawn->Velocity.Size2D();
  const UGloam3CSettings_Rush* Settings = GetRushSettings(_Pawn->mHeroSettings);
  if (Speed < Settings->BumpSpeed) return FALSE;
  IGloamHitReactionSystemInterface* Target = InterfaceCast<IGloamHitReactionSystemInterface>(_Actor);
  if (!Target) return FALSE;
  FGloamHitDescription Hit;
  Hit.Source = _Pawn;
  Hit.mInstigator = _Pawn;
  Hit.mHitFlags = 0x40000;
  Hit.Impulse = Speed;
  Hit.HitLocation = (_Pawn->Location + _Actor->Location) * 0.5f;
  Hit.HitDirection = _HitVector;
  Target->OnHitReceived(Hit);
  return TRUE;
}

namespace {

// Inputs the wrapper asks for on entry. A name here also needs a branch in OnInputAction; without
// one it ends in the final return 0, as InteractNegativeFeedback does.
const TCHAR* const WrapperAcceptedInputs[] = {
    TEXT("Rush_Exit"),        TEXT("Interact"),       TEXT("InteractNegativeFeedback"), TEXT("InteractShortHold"),
    TEXT("InteractThrowEnter"), TEXT("DragNpc"),      TEXT("Ladder"),                   TEXT("LadderTopEntry"),
    TEXT("VN_GroundEntry"),   TEXT("VN_RoofEntry"),   TEXT("VN_JumpEntry"),             TEXT("CrossOver"),
    TEXT("JumpDown"),         TEXT("CornerLock_Enter"), TEXT("GapJump"),                TEXT("Dash"),
    TEXT("Bow_Enter"),        TEXT("Rope_Enter")};
const TCHAR* const WrapperBufferedActions[] = {TEXT("Ladder"),         TEXT("LadderTopEntry"), TEXT("Rope_Enter"),
                                               TEXT("CornerLock_Enter"), TEXT("GapJump"),      TEXT("CrossOver"),
                                               TEXT("VN_GroundEntry"), TEXT("VN_RoofEntry"),   TEXT("VN_JumpEntry")};
constexpr FLOAT WrapperBufferTime = 0.5f;

UBOOL IsAnyOf(FName _Action, std::initializer_list<const TCHAR*> _Names) {
  for (const TCHAR* Name : _Names) {
    if (_Action == FName(Name)) return TRUE;
  }
  return FALSE;
}

void SetRushActive(AGloamPawn_Hero* _Hero, UBOOL _bActive) {
  if (_Hero && _Hero->Mesh) _Hero->Mesh->SetAnimVariableBool(FName(TEXT("Rush_bActive")), _bActive);
}

FLOAT HitDamage(const FGloamHitDescription& _Hit) { return _Hit.HitTypeSource.Damage; }

}  // namespace

// ----------------------------------------------------------------------------------------------
// The wrapper.

void FGloam3CState_RushWrapper::OnEnter() {
  FGloam3CState::OnEnter();
  for (const TCHAR* Name : WrapperAcceptedInputs) AcceptInput(FName(Name));
  FGloam3CController* Controller = GetController();
  if (UGloamActionMapManager* Maps = GetActionMaps(Controller ? Controller->Hero : nullptr)) {
    // The reset has to come first: after the loop it would wipe the buffers just set.
    Maps->ResetAllActionBuffers();
    for (const TCHAR* Name : WrapperBufferedActions) Maps->SetActionBuffer(FName(Name), WrapperBufferTime);
  }
}

// Returns 1 when the action is used up here and 0 when it is left to others. A usable action
// stores its route as the pending transition and also asks the rush to end.
INT FGloam3CState_RushWrapper::OnInputAction(const FGloam3CInputActionEvent& _Event) {
  FGloam3CController* Controller = GetController();
  FGloam3CRushMove* Rush = GetRushMove(Controller);
  const FName Action = _Event.mAction;
  if (Action == FName(TEXT("Rush_Exit"))) {
    // The press is used up either way, but this branch doesn't request an exit during a constant
    // rush.
    if (Rush && !Rush->bConstantRush) Rush->bExitRequested = 1;
    return 1;
  }
  FGloam3CRoute Target;
  if (IsAnyOf(Action, {TEXT("Interact"), TEXT("InteractShortHold"), TEXT("InteractThrowEnter")})) {
    Target = GetGloam3CMoveRoute(ROUTE_Interaction);
  } else if (IsAnyOf(Action, {TEXT("VN_GroundEntry"), TEXT("VN_RoofEntry"), TEXT("VN_JumpEntry")})) {
    Target = GetGloam3CMoveRoute(ROUTE_VerticalNavigationEntry);
  } else if (Action == FName(TEXT("Fall"))) {
    // A refused fall still counts as handled, so it is neither queued nor passed on.
    if (!MayEnterFall(Controller)) return 1;
    Target = GetGloam3CMoveRoute(ROUTE_Fall);
  } else if (Action == FName(TEXT("Slide"))) {
    Target = GetGloam3CMoveRoute(ROUTE_Slide);
  } else if (Action == FName(TEXT("DragNpc"))) {
    Target = GetGloam3CMoveRoute(ROUTE_Drag);
  } else if (IsAnyOf(Action, {TEXT("Ladder"), TEXT("LadderTopEntry")})) {
    Target = GetGloam3CMoveRoute(ROUTE_Ladder);
  } else if (Action == FName(TEXT("CrossOver"))) {
    Target = GetGloam3CMoveRoute(ROUTE_CrossOverPrep);
  } else if (Action == FName(TEXT("JumpDown"))) {
    Target = GetGloam3CMoveRoute(ROUTE_JumpDown);
  } else if (Action == FName(TEXT("CornerLock_Enter"))) {
    Target = GetGloam3CMoveRoute(ROUTE_CornerLock);
  } else if (Action == FName(TEXT("GapJump"))) {
    const FGloam3CRoute& GapJump = GetGloam3CMoveRoute(ROUTE_GapJump);
    // Without a target or a registered route, the press is kept as a request that CheckTransition
    // tries again on later updates. A new press restarts the wait time.
    if (!HasGapJumpTarget(Controller) || !GapJump.Factory) {
      // The press waits a while for a jump target.
      if (Rush) {
        Rush->bGapJumpRequested = 1;
        Rush->GapJumpWaitTime = GetRushSettings(Controller->Hero ? Controller->Hero->mHeroSettings : nullptr)->GapJumpWaitTime;
      }
      return 1;
    }
    Target = GapJump;
  } else if (Action == FName(TEXT("Dash"))) {
    // Dash, like Crouch_Enter below, names its state directly instead of using the route table, so
    // it doesn't depend on a route being registered.
    Target = FGloam3CRoute{Gloam3CFactory<FGloam3CDashCompositeState>(), FGloam3CDashCompositeState::StaticStateTypeId()};
  } else if (Action == FName(TEXT("Crouch_Enter"))) {
    Target = FGloam3CRoute{Gloam3CFactory<FGloam3CDefaultState>(), FGloam3CDefaultState::StaticStateTypeId()};
  } else if (Action == FName(TEXT("Bow_Enter"))) {
    Target = GetGloam3CMoveRoute(ROUTE_Marksman);
  } else if (Action == FName(TEXT("Rope_Enter"))) {
    Target = GetGloam3CMoveRoute(ROUTE_Rope);
  } else if (Action == FName(TEXT("GhostMode_Toggle"))) {
    Target = GetGloam3CMoveRoute(ROUTE_Ghost);
  } else {
    return 0;
  }
  // A move not built yet leaves the action to others.
  if (!Target.Factory) return 0;
  SetPendingTransition(Target.Factory, Target.TypeId, Controller);
  // Ends the inner rush as well, so that it doesn't keep running beside the pending move.
  if (Rush) Rush->bExitRequested = 1;
  return 1;
}

void FGloam3CState_RushWrapper::CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) {
  FGloam3CState::CheckTransition(_Out, _DeltaTime);
  FGloam3CController* Controller = GetController();
  const QWORD Context = reinterpret_cast<QWORD>(Controller);
  // A transition already chosen by the base class is kept. Otherwise the first pass opens the rush
  // as a child, and a later pass returns to the default state once that child is done.
  if (!_Out.Factory) {
    if (const FGameState* Child = GetChild()) {
      if (Child->IsDone()) _Out = FGameStateTransition::Replace(Gloam3CFactory<FGloam3CDefaultState>(), Context);
    } else {
      _Out = FGameStateTransition::OpenChild(Gloam3CFactory<FGloam3CState_Rush>(), Context);
    }
  }
  FGloam3CRushMove* Rush = GetRushMove(Controller);
  if (!Rush || !Rush->bGapJumpRequested) return;
  const FGloam3CRoute& GapJump = GetGloam3CMoveRoute(ROUTE_GapJump);
  // A waiting gap jump overrides whatever was chosen above, even the return to the default state.
  if (GapJump.Factory && HasGapJumpTarget(Controller)) {
    _Out = FGameStateTransition::Replace(GapJump.Factory, Context);
    return;
  }
  // The target test above runs before the countdown, so even a wait time of zero gets one try.
  // With 0.25 left and steps of 0.125, the request is dropped on the second pass.
  Rush->GapJumpWaitTime -= _DeltaTime;
  if (!(Rush->GapJumpWaitTime > 0.f)) Rush->bGapJumpRequested = 0;
}

void FGloam3CState_RushWrapper::OnExit() {
  // The move outlives this state, so a leftover jump request or constant rush would carry over
  // into the next one.
  if (FGloam3CRushMove* Rush = GetRushMove(GetController())) {
    Rush->bGapJumpRequested = 0;
    Rush->bConstantRush = 0;
    Rush->ConstantRushTime = 0.f;
  }
  // The root state clears this flag only when the pawn loses its action request, so a rush that
  // ends with a target still held relies on this call.
  ClearGloamEngineFlag(RUSH_EngineFlagWord, RUSH_EngineFlagBit);
}

// ----------------------------------------------------------------------------------------------
// The rush state.

void FGloam3CState_Rush::OnEnter() {
  FGloam3CController* Controller = GetController();
  AGloamPawn_Hero* Hero = Controller ? Controller->Hero : nullptr;
  if (Hero) {
    // The hero stands up before the rush speed and animation flag are applied.
    if (Hero->IsHeroCrouched()) Hero->SetCrouched(FALSE, FALSE);
    SetRushActive(Hero, TRUE);
    const UGloam3CSettings_Rush* Settings = GetRushSettings(Hero->mHeroSettings);
    // These controller values are overrides for the length of the rush; OnExit resets them.
    // Anything else overridden here needs its counterpart there.
    Controller->MaxSpeed = GetRushSpeed(Settings);
    for (INT i = 0; i < 5; ++i) Controller->Tunables[i] = Settings->MoveTuning[i];
    Controller->RestoreFlag = 0;
  }
  FGameCompositeState::OnEnter();
}

void FGloam3CState_Rush::SetupSubMachine(FGameStateMachine& _SubMachine) {
  FGloam3CRushMove* Rush = GetRushMove(GetController());
  // The sub-machine's states use GetRush() mostly without a null test, so without a move a
  // terminal state is started instead, and the rush has nothing to run.
  if (!Rush) {
    _SubMachine.Start(FGameStateMachineDesc{&ConstructGameState<FGameTerminalState>}, nullptr, GLOAM_SubMachinePoolBlock);
    return;
  }
  _SubMachine.Start(FGameStateMachineDesc{Gloam3CFactory<FGloam3CState_RushRoot>(), reinterpret_cast<QWORD>(Rush),
                                          static_cast<DWORD>(FGloam3CState_RushRoot::StaticStateTypeId())},
                    nullptr, GLOAM_SubMachinePoolBlock);
}

void FGloam3CState_Rush::PostUpdate(FLOAT _DeltaTime) {
  FGameCompositeState::PostUpdate(_DeltaTime);
  FGloam3CController* Controller = GetController();
  AGloamPawn_Hero* Hero = Controller ? Controller->Hero : nullptr;
  if (!Hero) return;
  const FRotator Input = Hero->GetViewRotationInput(_DeltaTime);
  // Yaw and roll add this frame's view input to the hero's current rotation, while pitch is held
  // at 0 so the body stays level. A yaw of 1000 with an input of 200 asks for 1200.
  Controller->DesiredRotation = FRotator(0, Input.Yaw + Hero->Rotation.Yaw, Input.Roll + Hero->Rotation.Roll);
}

void FGloam3CState_Rush::OnExit() {
  FGameCompositeState::OnExit();
  FGloam3CController* Controller = GetController();
  if (!Controller) return;
  SetRushActive(Controller->Hero, FALSE);
  Controller->ResetTunables();
  Controller->SetRestoreFlag();
  Controller->ResetMaxSpeed();
}

// ----------------------------------------------------------------------------------------------
// The rush's own states.

const UGloam3CSettings_Rush* FGloam3CRushSubState::GetSettings() const {
  const AGloamPawn_Hero* Pawn = GetPawn();
  return GetRushSettings(Pawn ? Pawn->mHeroSettings : nullptr);
}

// Without a pawn or player controller this returns a zero vector, which reads as a stick at rest.
FVector2D FGloam3CRushSubState::GetStick() const {
  const AGloamPawn_Hero* Pawn = GetPawn();
  const AGloamPlayerController* PC = Pawn ? Pawn->FindGloamPlayerController() : nullptr;
  return PC ? PC->RawMoveInput : FVector2D();
}

void FGloam3CState_RushRoot::OnEnter() {
  FGloam3CState::OnEnter();
  // Leaving through another move sets this flag in the wrapper, so it is cleared on entry; a stale
  // request would end the new rush at its first check.
  if (FGloam3CRushMove* Rush = GetRush()) Rush->bExitRequested = 0;
}

void FGloam3CState_RushRoot::Update(FLOAT /*_DeltaTime*/) {
  const FVector2D Stick = GetStick();
  // Pulling the stick away from forward ends the rush. The flag is only noted here and acted on in
  // CheckTransition.
  if (IsRawMoveAwayFromForward(FVector(Stick.X, Stick.Y, 0.f))) GetRush()->bExitRequested = 1;
}

void FGloam3CState_RushRoot::PostUpdate(FLOAT /*_DeltaTime*/) {
  FGloam3CRushMove* Rush = GetRush();
  AGloamPawn_Hero* Pawn = GetPawn();
  if (!Rush || !Pawn) return;
  UGloamActionMapManager* Maps = GetActionMaps(Pawn);
  if (Maps && Maps->IsActionRequested(FName(TEXT("Rush_Exit")))) Rush->bExitRequested = 1;
  const FGloamPendingActionRequest& Near = Pawn->mPendingActionRequest;
  // Acts only when a request appears or disappears, so the engine flag changes together with
  // RushTarget. While a target is held, a different request on the pawn doesn't replace it.
  if (Near.mReference && !Rush->RushTarget.mReference) {
    Rush->RushTarget = Near;
    SetGloamEngineFlag(RUSH_EngineFlagWord, RUSH_EngineFlagBit);
  } else if (!Near.mReference && Rush->RushTarget.mReference) {
    Rush->RushTarget = FGloamPendingActionRequest();
    ClearGloamEngineFlag(RUSH_EngineFlagWord, RUSH_EngineFlagBit);
  }
}

void FGloam3CState_RushRoot::OnExit() {
  if (FGloam3CRushMove* Rush = GetRush()) Rush->Reset();
}

void FGloam3CState_RushRoot::CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) {
  FGloam3CState::CheckTransition(_Out, _DeltaTime);
  if (_Out.Factory) return;
  const FGameState* Child = GetChild();
  // The first pass only opens the wait state; the reasons to end are looked at from the next pass
  // on.
  if (!Child) {
    _Out = FGameStateTransition::OpenChild(Gloam3CFactory<FGloam3CState_RushWait>(), reinterpret_cast<QWORD>(GetRush()));
    return;
  }
  const AGloamPawn_Hero* Pawn = GetPawn();
  // A pawn without a stamina component counts as having some left, so the stamina test can't end
  // its rush.
  const FLOAT Stamina = Pawn && Pawn->mStaminaComponent ? Pawn->mStaminaComponent->GetStamina() : 1.f;
  if (!GetRush()->bExitRequested && Stamina != 0.f && !Child->IsDone()) return;
  _Out = FGameStateTransition::Replace(&ConstructGameState<FGameTerminalState>);
}

void FGloam3CState_RushWait::OnEnter() {
  FGloam3CState::OnEnter();
  if (FGloam3CRushMove* Rush = GetRush()) Rush->bTired = 0;
}

void FGloam3CState_RushWait::PostUpdate(FLOAT /*_DeltaTime*/) {
  // Holds the hero still until the stick moves. It also leaves a desired speed of 0, from which
  // the next speed state picks its starting point on the curve.
  if (FGloam3CController* Controller = GetController()) Controller->DesiredVelocity = FVector();
}

void FGloam3CState_RushWait::CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) {
  FGloam3CState::CheckTransition(_Out, _DeltaTime);
  if (_Out.Factory) return;
  // A constant rush starts running without any stick input.
  if (!GetRush()->bConstantRush && IsStickAtRest(GetStick())) return;
  _Out = FGameStateTransition::Replace(Gloam3CFactory<FGloam3CState_RushRun>(), reinterpret_cast<QWORD>(GetRush()));
}

void FGloam3CState_RushRun::OnEnter() {
  FGloam3CState::OnEnter();
  GetRush()->bTired = 0;
  RunTime = 0.f;
  // Zero stands for no child chosen yet, so the first CheckTransition opens one. This relies on no
  // state type id being zero.
  ActiveChildTypeId = 0;
}

void FGloam3CState_RushRun::OnExit() { GetRush()->bTired = 0; }

void FGloam3CState_RushRun::Update(FLOAT /*_DeltaTime*/) { bHasInput = !IsStickAtRest(GetStick()); }

// Counts the time spent running to set bTired, and charges stamina while the hero moves faster
// than the normal move speed. The root state ends the rush when stamina reaches 0.
void FGloam3CState_RushRun::PostUpdate(FLOAT _DeltaTime) {
  FGloam3CRushMove* Rush = GetRush();
  AGloamPawn_Hero* Pawn = GetPawn();
  FGloam3CController* Controller = GetController();
  if (!Pawn || !Controller) return;
  RunTime += _DeltaTime;
  if (RunTime > GetSettings()->TiredTime) Rush->bTired = 1;
  const FLOAT Speed = Pawn->Velocity.Size2D();
  const FLOAT DefaultSpeed = Pawn->mHeroSettings ? Pawn->mHeroSettings->GetScaledMoveSpeed() : 0.f;
  const FLOAT Limit = Controller->GetEffectiveMaxSpeed();
  UGloamStaminaComponent* Stamina = Pawn->mStaminaComponent;
  // The cost grows with the share of the speed limit in use: speed 450 of 600, a drain rate of 10
  // and a step of 0.1 cost 0.75 * 10 * 0.1 = 0.75. The test on Limit prevents a division by zero.
  if (Stamina && Speed > DefaultSpeed && Limit > 0.f) Stamina->AddCost(Speed / Limit * Stamina->mDrainRate * _DeltaTime);
}

INT FGloam3CState_RushRun::HandleEvent(const FGameStateEvent& _Event) {
  const FGloam3CPawnEvent* PawnEvent = GameStateEventCast<FGloam3CPawnEvent>(_Event);
  if (const FGloam3CEvent_Bump* Bump = PawnEvent && PawnEvent->mEvent ? PawnEvent->mEvent->As<FGloam3CEvent_Bump>() : nullptr) {
    // The hit normal is reversed to give the direction of the shove. The event goes on to the base
    // class whether or not a hit was sent.
    ShoveOnBump(GetPawn(), Bump->mOther, -Bump->mHitNormal);
  }
  return FGloam3CState::HandleEvent(_Event);
}

void FGloam3CState_RushRun::CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) {
  FGloam3CState::CheckTransition(_Out, _DeltaTime);
  if (_Out.Factory) return;
  const QWORD Context = reinterpret_cast<QWORD>(GetRush());
  const FGameState* Child = GetChild();
  // Checked before a new child is chosen: when slowing down has run its course, the whole run
  // gives way to the wait state.
  if (Child && Child->IsDone()) {
    _Out = FGameStateTransition::Replace(Gloam3CFactory<FGloam3CState_RushWait>(), Context);
    return;
  }
  FGameStateFactory Factory;
  INT TypeId;
  // A constant rush outranks the stick; otherwise input decides between speeding up and slowing
  // down.
  if (GetRush()->bConstantRush) {
    Factory = Gloam3CFactory<FGloam3CState_RushConstant>();
    TypeId = FGloam3CState_RushConstant::StaticStateTypeId();
  } else if (bHasInput) {
    Factory = Gloam3CFactory<FGloam3CState_RushAccelerate>();
    TypeId = FGloam3CState_RushAccelerate::StaticStateTypeId();
  } else {
    Factory = Gloam3CFactory<FGloam3CState_RushDecelerate>();
    TypeId = FGloam3CState_RushDecelerate::StaticStateTypeId();
  }
  // Opens a child only when the choice changes. Reopening the same one at each check would run its
  // OnEnter again and set its curve time anew.
  if (TypeId == ActiveChildTypeId) return;
  ActiveChildTypeId = TypeId;
  _Out = FGameStateTransition::OpenChild(Factory, Context);
}

// Starts at the point of the curve that matches the current desired speed, so switching between
// speeding up and slowing down doesn't jump. On a slowing curve from 600 at time 0 to 0 at time 2,
// a desired speed of 300 starts at time 1.
void FGloam3CState_RushSpeed::EnterWithCurve(UCurve* _Curve) {
  FGloam3CState::OnEnter();
  Curve = _Curve;
  const FGloam3CController* Controller = GetController();
  CurveTime = Curve && Controller ? FindCurveTimeForValue(Curve, Controller->DesiredVelocity.Size2D()) : 0.f;
}

FLOAT FGloam3CState_RushSpeed::GetSpeed() const { return Curve ? Curve->GetSafeValueAt(CurveTime) : 0.f; }

void FGloam3CState_RushSpeed::PostUpdate(FLOAT _DeltaTime) {
  AGloamPawn_Hero* Pawn = GetPawn();
  FGloam3CController* Controller = GetController();
  if (!Pawn || !Controller) return;
  const FVector Direction = GetRushDirection(Pawn, GetStick());
  // Time advances before the speed is read, so the first update already moves along the curve.
  CurveTime += _DeltaTime;
  FVector Velocity = Direction * GetSpeed();
  const FLOAT Length = Velocity.Size();
  // Caps the speed at the pawn's GroundSpeed while keeping the direction: a length of 700 with a
  // GroundSpeed of 600 is scaled by 600 / 700.
  if (Length > Pawn->GroundSpeed && Length > 0.f) Velocity *= Pawn->GroundSpeed / Length;
  Controller->DesiredVelocity = Velocity;
}

void FGloam3CState_RushAccelerate::OnEnter() { EnterWithCurve(GetSettings()->AccelerationCurve); }

INT FGloam3CState_RushAccelerate::HandleEvent(const FGameStateEvent& _Event) {
  const FGloam3CPawnEvent* PawnEvent = GameStateEventCast<FGloam3CPawnEvent>(_Event);
  const FGloam3CEvent_HitApplied* Hit = PawnEvent && PawnEvent->mEvent ? PawnEvent->mEvent->As<FGloam3CEvent_HitApplied>() : nullptr;
  const AGloamPawn_Hero* Pawn = GetPawn();
  if (Hit && Hit->mHit && HitDamage(*Hit->mHit) > 0.f && Pawn && Pawn->mHealthComponent && !Pawn->mHealthComponent->mGodMode) {
    // A damaging hit sets the hero back to the point on the curve where the speed is HurtSpeed.
    // Min keeps a hit from speeding up a hero who is still slower than that. In god mode, or with
    // no damage, nothing changes.
    CurveTime = Min(CurveTime, FindCurveTimeForValue(Curve, GetSettings()->HurtSpeed));
  }
  return FGloam3CState::HandleEvent(_Event);
}

void FGloam3CState_RushDecelerate::OnEnter() { EnterWithCurve(GetSettings()->DecelerationCurve); }

// Without a curve there is nothing to slow along, so the state is done at once and the run returns
// to waiting.
UBOOL FGloam3CState_RushDecelerate::IsDone() const { return !Curve || CurveTime >= GetCurveEndTime(Curve); }

// Ignores the curves and gives the full rush speed, scaled by difficulty, from the first update.
FLOAT FGloam3CState_RushConstant::GetSpeed() const { return GetRushSpeed(GetSettings()); }
