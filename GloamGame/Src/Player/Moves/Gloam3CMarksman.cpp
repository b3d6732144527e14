/*
 * Runs the hero's bow mode as a composite state with its own nested machine. The nested root opens
 * raise or aim; raise, nock and release lead back to aim, and lowered plays the lowering and ends
 * the machine. The composite turns inputs into an exit stored in the shared move request, the
 * nested states react to the request's flags, and the composite follows the stored exit once they
 * are done. While aiming, the analog string input yields a draw value and a flick, and a strong
 * enough flick fires the arrow.
 */
#include "Moves/Gloam3CMarksman.h"
#include "Pawn/GloamEnvironmentProbeComponent.h"

#include "3C/Gloam3CComponentManager.h"
#include "3C/Gloam3CDefaultState.h"
#include "3C/Gloam3CRootState.h"
#include "Pawn/GloamHero3CEvents.h"
#include "Camera/GloamShakeSystem.h"
#include "GloamActionMapManager.h"
#include "GloamCamera.h"
#include "GloamHeroComponents.h"
#include "GloamHeroHeldItems.h"
#include "GloamHeroSettings.h"
#include "GloamInventoryItemDatabase.h"
#include "GloamMarksmanComponent.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "GloamProjectile.h"
#include "GloamSmartObject.h"
#include "GloamWeaponSelectorComponent.h"
#include "Moves/Gloam3CDash.h"
#include "Moves/Gloam3CMelee.h"
#include "Stealth/GloamFocusModeComponent.h"
#include "GloamFocusModeContext.h"
#include "Targeting/GloamTargetingComponent.h"

#include "3C/Gloam3CHelpers.h"
#include "UnArchive.h"
#include "UnClass.h"
#include "UnCurve.h"
#include "UnSkeletalMeshComponent.h"

#include <cmath>

namespace {

AGloamCamera* GetCamera(const AGloamPawn_Hero* _Hero) { return _Hero ? GetGloamCamera(_Hero->Controller) : nullptr; }

// A component that is pending kill counts as missing, so callers need just one null test.
UGloamMarksmanComponent* GetMarksmanOf(const AGloamPawn_Hero* _Hero) {
  UGloamMarksmanComponent* Marksman = _Hero ? _Hero->mMarksmanComponent : nullptr;
  return Marksman && !Marksman->IsPendingKill() ? Marksman : nullptr;
}

USkeletalMeshComponent* GetBowTree(const AGloamPawn_Hero* _Hero) {
  return _Hero ? Cast<USkeletalMeshComponent>(_Hero->mHeldItems[HELDITEM_SecondaryMesh]) : nullptr;
}

// The variables both the hero's tree and the bow's read.
void SetBothFloat(const AGloamPawn_Hero* _Hero, const TCHAR* _Name, FLOAT _Value) {
  // The two meshes are written independently: without a bow in the hand the hero's tree still gets
  // the value.
  if (_Hero && _Hero->Mesh) _Hero->Mesh->SetAnimVariable(FName(_Name), _Value);
  if (USkeletalMeshComponent* Bow = GetBowTree(_Hero)) Bow->SetAnimVariable(FName(_Name), _Value);
}
void SetBothInt(const AGloamPawn_Hero* _Hero, const TCHAR* _Name, INT _Value) {
  if (_Hero && _Hero->Mesh) _Hero->Mesh->SetAnimVariableInt(FName(_Name), _Value);
  if (USkeletalMeshComponent* Bow = GetBowTree(_Hero)) Bow->SetAnimVariableInt(FName(_Name), _Value);
}
void SetHeroFloat(const AGloamPawn_Hero* _Hero, const TCHAR* _Name, FLOAT _Value) {
  if (_Hero && _Hero->Mesh) _Hero->Mesh->SetAnimVariable(FName(_Name), _Value);
}

// The flag asks for the fast animations. It is cleared when the raise or the lowered state exits,
// and the composite's Update copies it to both animation trees.
void SetQuickAnimation(UGloamMarksmanComponent* _Marksman, UBOOL _bOn) {
  if (!_Marksman) return;
  if (_bOn) {
    _Marksman->mMarksmanFlags |= UGloamMarksmanComponent::MARKSMANFLAG_QuickAnimation;
  } else {
    _Marksman->mMarksmanFlags &= ~UGloamMarksmanComponent::MARKSMANFLAG_QuickAnimation;
  }
}
UBOOL IsQuickAnimation(const UGloamMarksmanComponent* _Marksman) {
  return _Marksman && (_Marksman->mMarksmanFlags & UGloamMarksmanComponent::MARKSMANFLAG_QuickAnimation);
}

void AddShake(const AGloamPawn_Hero* _Hero, UGloamShakeEvent* _Shake) {
  if (_Hero && _Hero->mShakeSystem && _Shake) _Hero->mShakeSystem->AddShake(_Shake, 1.f, TRUE, TRUE);
}
void RemoveShake(const AGloamPawn_Hero* _Hero, UGloamShakeEvent* _Shake) {
  if (_Hero && _Hero->mShakeSystem && _Shake) _Hero->mShakeSystem->RemoveShake(_Shake);
}
void SetShakeScale(const AGloamPawn_Hero* _Hero, UGloamShakeEvent* _Shake, FLOAT _Scale) {
  if (_Hero && _Hero->mShakeSystem && _Shake) _Hero->mShakeSystem->SetShakeScale(_Shake, _Scale);
}

// The zoom goes off when the component allows zoom, the mode asked for it and it is on.
void TurnZoomOffIfRequested(const AGloamPawn_Hero* _Hero, FGloamMarksmanMoveRequest* _Request, UBOOL _bClearRequest) {
  const UGloamMarksmanComponent* Marksman = GetMarksmanOf(_Hero);
  AGloamCamera* Camera = GetCamera(_Hero);
  if (!Marksman || !Camera || !_Request) return;
  if ((Marksman->mMarksmanFlags & UGloamMarksmanComponent::MARKSMANFLAG_AllowZoom) && _Request->ZoomRequested &&
      Camera->IsZoomOn()) {
    Camera->SetZoom(FALSE, FALSE);
    // The lowered state clears the request, so a later exit won't switch the zoom off a second
    // time. The composite's exit leaves it set, because the next OnEnter zeroes it anyway.
    if (_bClearRequest) _Request->ZoomRequested = 0;
  }
}

// One busy selector among the hero's components is enough. The aim state asks this to hold back a
// shot.
UBOOL IsWeaponSelectorBusy(const AGloamPawn_Hero* _Hero) {
  if (!_Hero) return FALSE;
  for (const UActorComponent* Component : _Hero->Components) {
    const UGloamWeaponSelectorComponent* Selector = Cast<UGloamWeaponSelectorComponent>(const_cast<UActorComponent*>(Component));
    if (Selector && Selector->IsBusy()) return TRUE;
  }
  return FALSE;
}

template <class T> FGloam3CRoute RouteTo() { return FGloam3CRoute{Gloam3CFactory<T>(), T::StaticStateTypeId()}; }

// These inputs set LeaveAtOnce in OnInputAction, which makes the lowered state end without playing
// the lowering animation.
const TCHAR* const InterruptingInputNames[] = {
    TEXT("GhostMode_Toggle"), TEXT("Passive"), TEXT("CrossOver"), TEXT("VN_GroundEntry"), TEXT("VN_RoofEntry"),
    TEXT("Fall"),             TEXT("Slide"),   TEXT("Rush_Enter"), TEXT("Dash"),          TEXT("GapJump"),
    TEXT("MeleeAttackCombo"), TEXT("MeleeBlock_Enter")};

const TCHAR* const BowAcceptedInputs[] = {
    TEXT("Ladder"), TEXT("CrossOver"), TEXT("JumpDown"), TEXT("CornerLock_Enter"), TEXT("GapJump"), TEXT("Dash"),
    TEXT("Rush_Enter"), TEXT("Cancel"), TEXT("Crouch_Enter"), TEXT("Crouch_Exit"), TEXT("Interact"),
    TEXT("InteractNegativeFeedback"), TEXT("InteractShortHold"), TEXT("TakeOutThrowableItem"),
    TEXT("TakedownRequested"), TEXT("TakedownToDrag"), TEXT("FocusOnPOI"), TEXT("GhostMode_Toggle"), TEXT("Bow_Hold"),
    TEXT("ToggleZoom"), TEXT("MeleeAttackCombo"), TEXT("MeleeBlock_Enter"), TEXT("Rope_Enter")};

constexpr FLOAT BowEpsilon = 1e-4f;
// The raw input's smoothing time constant (seconds).
constexpr FLOAT InputSmoothing = 1.f / 6.f;
// Seconds for which the draw target stays at 1 after the input has left full draw, so that a
// release is still shot at full strength.
constexpr FLOAT FullDrawHoldTime = 0.1f;
// The two sound parameters the aim writes on the hero.
constexpr DWORD SOUNDPARAM_Flick = 2843158674u;
constexpr DWORD SOUNDPARAM_Draw = 331601578u;

}  // namespace

// ----------------------------------------------------------------------------------------------
// The request.

FGloamMarksmanMoveRequest::FGloamMarksmanMoveRequest(AGloamPawn_Hero* _Pawn, FGloam3CController* _Controller)
    : FGloam3CBasicMoveRequest(_Pawn, _Controller) {
  for (const TCHAR* Name : InterruptingInputNames) InterruptingInputs.AddItem(FName(Name));
}

// Three integers are written even without a rotation control (zeros then), because LoadCheckpoint
// reads three in the same order: pitch, yaw, roll.
void FGloamMarksmanMoveRequest::SaveCheckpoint(FArchive& Ar) {
  const UGloamRotationControl* Rotation = Pawn ? Pawn->mRotationControl : nullptr;
  const FRotator Offset = Rotation ? Rotation->mAccumulatedOffset : FRotator();
  INT Values[3] = {Offset.Pitch, Offset.Yaw, Offset.Roll};
  for (INT& Value : Values) Ar << Value;
}

UBOOL FGloamMarksmanMoveRequest::LoadCheckpoint(FArchive& Ar) {
  INT Values[3] = {0, 0, 0};
  for (INT& Value : Values) Ar << Value;
  // The values reach the request only after the archive proved readable, so a failed load leaves
  // SavedView and ViewRestored as they were.
  if (Ar.IsError()) return FALSE;
  for (INT Index = 0; Index < 3; ++Index) SavedView[Index] = Values[Index];
  ViewRestored = 1;
  return TRUE;
}

void FGloamMarksmanMoveRequest::GetTransition(FGameStateTransition& _Out, INT& _OutTypeId) const {
  _Out = FGameStateTransition::Replace(Gloam3CFactory<FGloam3CMarksmanState>(), ContextWord(Controller));
  _OutTypeId = FGloam3CMarksmanState::StaticStateTypeId();
}

void RegisterMarksmanRoute() { SetGloam3CMoveRoute(ROUTE_Marksman, RouteTo<FGloam3CMarksmanState>()); }

UBOOL IsHeroInBowLoweredState(const AGloamPawn_Hero* _Hero) {
  const FGameStateMachine* Machine = _Hero && _Hero->m3CComponentManager ? _Hero->m3CComponentManager->StateMachine : nullptr;
  return Machine && Machine->IsInState(FGloam3CBowLoweredState::StaticStateTypeId());
}

// ----------------------------------------------------------------------------------------------
// The composite.

FGloamMarksmanMoveRequest* FGloam3CMarksmanState::GetRequest() const {
  // The cast relies on the MOVEREQ_Marksman slot holding this request type. Without a controller
  // the result is null, and the callers test for that.
  const FGloam3CController* Controller = GetController();
  return Controller ? static_cast<FGloamMarksmanMoveRequest*>(Controller->GetMoveRequest(MOVEREQ_Marksman)) : nullptr;
}

void FGloam3CMarksmanState::OnEnter() {
  FGameCompositeState::OnEnter();
  FGloam3CController* Controller = GetController();
  FGloamMarksmanMoveRequest* Request = GetRequest();
  if (!Controller || !Request) return;
  AGloamPawn_Hero* Hero = Controller->Hero;
  Controller->CurrentMoveKind = 5;
  Controller->BowMode = 3;
  Controller->bBowHold = FALSE;
  Request->ZoomRequested = 0;
  UGloamMarksmanComponent* Marksman = GetMarksmanOf(Hero);
  if (Marksman) {
    Marksman->mbBowSectionsShown = 1;
    Marksman->mbAiming = 1;
  }
  // A view loaded from a checkpoint is applied once. The saved values are an offset from the
  // hero's rotation: with the hero at yaw 16384 and a saved yaw of 2000, the desired yaw is 18384.
  // The flag is cleared even when there is no rotation control, so an old view can't turn up at a
  // later entry.
  if (Request->ViewRestored) {
    if (UGloamRotationControl* Rotation = Hero ? Hero->mRotationControl : nullptr) {
      const FRotator View(Request->SavedView[0], Request->SavedView[1], Request->SavedView[2]);
      Rotation->mAccumulatedOffset = View;
      Rotation->mAccumulatedOffsetCopy = View;
      Rotation->mDesiredRotation = Hero->Rotation + View;
    }
    Request->ViewRestored = 0;
  }
  SetHeroFloat(Hero, TEXT("Marksman_fAimShakeRatio"), 0.f);
  const UGloamMarksmanSettings* Settings = Marksman ? Marksman->GetSettings() : nullptr;
  if (Settings) {
    // The custom hardest mode's hero speed scales the bow walk as it scales the default one.
    Controller->MaxSpeed = Settings->MoveSpeed * UGloamHeroSettings::GetDifficultySpeedFactor();
    for (INT Index = 0; Index < 5; ++Index) Controller->Tunables[Index] = Settings->MoveTunables[Index];
  }
  if (UGloamEnvironmentProbeComponent* Probe = FindEnvironmentProbe(Hero)) Probe->ApplyModeSettings(1);
  for (const TCHAR* Name : BowAcceptedInputs) AcceptInput(FName(Name));
  if (UGloamActionMapManager* Maps = GetActionMaps(Hero)) Maps->ResetAllActionBuffers();
  Controller->DefaultStateActive = 1;
  Request->NockRequested = 0;
}

void FGloam3CMarksmanState::OnExit() {
  FGameCompositeState::OnExit();
  FGloam3CController* Controller = GetController();
  FGloamMarksmanMoveRequest* Request = GetRequest();
  if (!Controller || !Request) return;
  AGloamPawn_Hero* Hero = Controller->Hero;
  UGloamMarksmanComponent* Marksman = GetMarksmanOf(Hero);
  if (Marksman) {
    Marksman->ClearAimTarget();
    Marksman->mbAiming = 0;
    Marksman->mbBowSectionsShown = 0;
  }
  Controller->ClearCurrentMoveKind();
  Controller->ResetMaxSpeed();
  Controller->ResetTunables();
  Controller->ClearPendingBlendRequest();
  if (UGloamEnvironmentProbeComponent* Probe = FindEnvironmentProbe(Hero)) Probe->ApplyModeSettings(0);
  // CancelHeld is still set when a drawn shot was cancelled or spoiled by a hit and the string was
  // not let go since. It leaves the mode as bBowHold, the same mark that the Cancel action sets.
  if (Request->CancelHeld) Controller->bBowHold = TRUE;
  Controller->DefaultStateActive = 0;
  TurnZoomOffIfRequested(Hero, Request, FALSE);
}

INT FGloam3CMarksmanState::HandleEvent(const FGameStateEvent& _Event) {
  // A nonzero answer from the base ends the matter. That is how Cancel during a draw can be used
  // up by the aim state, spoiling the shot, without reaching OnInputAction and lowering the bow.
  if (const INT Result = FGameCompositeState::HandleEvent(_Event)) return Result;
  return RouteInputAction(_Event);
}

// Picks a route for the input and then leaves in one of two ways: a pending transition that skips
// the lowering, or an exit stored in the request for CheckTransition to follow when the nested
// machine has ended. Returning 0 leaves the input to others.
INT FGloam3CMarksmanState::OnInputAction(const FGloam3CInputActionEvent& _Event) {
  FGloam3CController* Controller = GetController();
  FGloamMarksmanMoveRequest* Request = GetRequest();
  if (!Controller || !Request) return 0;
  const FName Action = _Event.mAction;
  const UBOOL bLowered = IsHeroInBowLoweredState(Controller->Hero);
  FGloamMeleeMoveRequest* Melee = Controller->GetMeleeMoveRequest();
  FGloam3CRoute Target;
  if (IsAction(Action, {TEXT("Interact"), TEXT("InteractShortHold"), TEXT("TakeOutThrowableItem")})) {
    Target = GetGloam3CMoveRoute(ROUTE_Interaction);
  } else if (Action == FName(TEXT("VN_GroundEntry"))) {
    // The ground entry leaves the bow without lowering it.
    const FGloam3CRoute& Entry = GetGloam3CMoveRoute(ROUTE_VerticalNavigationEntry);
    if (!Entry.Factory) return 0;
    SetPendingTransition(Entry.Factory, Entry.TypeId, Controller);
    return 1;
  } else if (Action == FName(TEXT("VN_RoofEntry"))) {
    Target = GetGloam3CMoveRoute(ROUTE_VerticalNavigationEntry);
  } else if (Action == FName(TEXT("Fall"))) {
    Target = GetGloam3CMoveRoute(ROUTE_Fall);
  } else if (Action == FName(TEXT("Slide"))) {
    Target = GetGloam3CMoveRoute(ROUTE_Slide);
  } else if (Action == FName(TEXT("Passive"))) {
    Target = RouteTo<FGloam3CPassiveState>();
  } else if (Action == FName(TEXT("DragNpc"))) {
    Target = GetGloam3CMoveRoute(ROUTE_Drag);
  } else if (Action == FName(TEXT("Ladder"))) {
    Target = GetGloam3CMoveRoute(ROUTE_Ladder);
  } else if (Action == FName(TEXT("CrossOver"))) {
    Target = GetGloam3CMoveRoute(ROUTE_CrossOverPrep);
  } else if (Action == FName(TEXT("JumpDown"))) {
    Target = GetGloam3CMoveRoute(ROUTE_JumpDown);
  } else if (Action == FName(TEXT("CornerLock_Enter"))) {
    Target = GetGloam3CMoveRoute(ROUTE_CornerLock);
  } else if (Action == FName(TEXT("GapJump"))) {
    Target = GetGloam3CMoveRoute(ROUTE_GapJump);
  } else if (Action == FName(TEXT("Dash"))) {
    Target = RouteTo<FGloam3CDashCompositeState>();
  } else if (Action == FName(TEXT("Rush_Enter"))) {
    Target = GetGloam3CMoveRoute(ROUTE_Rush);
  } else if (Action == FName(TEXT("Rope_Enter"))) {
    Target = GetGloam3CMoveRoute(ROUTE_Rope);
  } else if (Action == FName(TEXT("GhostMode_Toggle"))) {
    Target = GetGloam3CMoveRoute(ROUTE_Ghost);
  } else if (Action == FName(TEXT("Cancel"))) {
    Target = RouteTo<FGloam3CDefaultState>();
    Controller->bBowHold = TRUE;
  } else if (IsAction(Action, {TEXT("Crouch_Enter"), TEXT("Crouch_Exit")})) {
    // Crouch inputs are used up without effect while the bow mode runs.
    return 1;
  } else if (Action == FName(TEXT("MeleeAttackCombo"))) {
    Target = RouteTo<FGloam3CDefaultState>();
    // The route leads just to the default state; the attack itself travels as a flag on the melee
    // request.
    if (Melee) Melee->MeleeFlags |= FGloamMeleeMoveRequest::MF_AttackRequested;
  } else if (Action == FName(TEXT("MeleeBlock_Enter"))) {
    Target = RouteTo<FGloam3CDefaultState>();
    if (Melee) Melee->MeleeFlags |= FGloamMeleeMoveRequest::MF_BlockRequested;
  } else if (Action == FName(TEXT("ToggleZoom"))) {
    // Only notes that the mode has zoomed, so that lowering or leaving can turn the zoom off
    // again. The 0 lets the input pass on to others.
    if (!bLowered) Request->ZoomRequested = 1;
    return 0;
  } else {
    return 0;
  }
  // A move that is not built yet leaves the bow mode as it is.
  if (!Target.Factory) return 0;
  // Rewritten by each input that gets this far, so the latest one decides. Dash gives 1: the
  // lowered state opens, sees the flag and ends at once, the nested root ends with it, and the
  // composite moves on to the dash. Ladder gives 0, so the lowering plays first unless
  // DirectInputs lists it.
  Request->LeaveAtOnce = Request->InterruptingInputs.ContainsItem(Action) ? 1 : 0;
  const UBOOL bCancel = Action == FName(TEXT("Cancel"));
  if (!Request->LeaveAtOnce && !bCancel && Request->DirectInputs.ContainsItem(Action)) {
    SetPendingTransition(Target.Factory, Target.TypeId, Controller);
    return 1;
  }
  // Stored, not carried out: the nested states still have to finish. A second input during the
  // lowering simply replaces the exit.
  Request->ExitTransition = FGameStateTransition::Replace(Target.Factory, ContextWord(Controller));
  Request->ExitTypeId = Target.TypeId;
  // A bow already lowered needs no request. If one were left set, the nested root would lower the
  // bow again as soon as the player re-raised it.
  Request->LowerRequested = bLowered ? 0 : 1;
  // Another move's input lowers the bow quickly.
  if (!Request->LeaveAtOnce && !bCancel && !bLowered) SetQuickAnimation(GetMarksmanOf(Controller->Hero), TRUE);
  return 1;
}

void FGloam3CMarksmanState::CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) {
  FGameCompositeState::CheckTransition(_Out, _DeltaTime);
  // A transition already chosen by the base class takes precedence over the focus hold and the
  // stored exit.
  if (_Out.Factory) return;
  FGloam3CController* Controller = GetController();
  if (!IsDone()) {
    // The focus hold runs above the bow mode while nothing else does.
    const FGloam3CRoute& Hold = GetGloam3CMoveRoute(ROUTE_FocusHold);
    if (!GetChild() && Hold.Factory) _Out = FGameStateTransition::OpenChild(Hold.Factory, ContextWord(Controller));
    return;
  }
  const FGloamMarksmanMoveRequest* Request = GetRequest();
  if (Request && Request->ExitTransition.Factory) {
    // The kind bits are masked off, as Replace is meant to receive the bare context. If nothing
    // remains, this state's own context is used instead.
    QWORD ExitContext = Request->ExitTransition.Context & ~(QWORD)GAMESTATE_KindMask;
    if (!ExitContext) ExitContext = ContextWord(Context);
    _Out = FGameStateTransition::Replace(Request->ExitTransition.Factory, ExitContext);
  } else {
    _Out = FGameStateTransition::Replace(Gloam3CFactory<FGloam3CDefaultState>(), ContextWord(Controller));
  }
}

void FGloam3CMarksmanState::Update(FLOAT _DeltaTime) {
  FGameCompositeState::Update(_DeltaTime);
  FGloamMarksmanMoveRequest* Request = GetRequest();
  const FGloam3CController* Controller = GetController();
  AGloamPawn_Hero* Hero = Controller ? Controller->Hero : nullptr;
  UGloamMarksmanComponent* Marksman = GetMarksmanOf(Hero);
  SetBothFloat(Hero, TEXT("Marksman_bQuickAnimation"), IsQuickAnimation(Marksman) ? 1.f : 0.f);
  // A one-shot request: it is cleared even when there is no component to nock the arrow, so it
  // can't fire later.
  if (Request && Request->NockRequested) {
    if (Marksman) Marksman->NockArrow();
    Request->NockRequested = 0;
  }
}

void FGloam3CMarksmanState::SetupSubMachine(FGameStateMachine& _SubMachine) {
  // The nested machine gets the move request as its context, not the controller. The nested states
  // pass it along with ContextWord(Context) in their own transitions, which is how they all share
  // one request.
  _SubMachine.Start(FGameStateMachineDesc{Gloam3CFactory<FGloam3CBowIdleState>(), ContextWord(GetRequest()),
                                          static_cast<DWORD>(FGloam3CBowIdleState::StaticStateTypeId())},
                    GetController(), GLOAM_SubMachinePoolBlock);
}

// ----------------------------------------------------------------------------------------------
// The nested states.

AGloamPawn_Hero* FGloam3CBowState::GetHero() const { return GetRequest() ? GetRequest()->Pawn : nullptr; }
UGloamMarksmanComponent* FGloam3CBowState::GetMarksman() const { return GetMarksmanOf(GetHero()); }
// Without a usable component the class defaults stand in, so the nested states can still read
// their timings and limits.
const UGloamMarksmanSettings* FGloam3CBowState::GetSettings() const {
  const UGloamMarksmanComponent* Marksman = GetMarksman();
  return Marksman ? Marksman->GetSettings() : UGloamMarksmanSettings::StaticClass()->GetDefaultObject<UGloamMarksmanSettings>();
}

namespace {
// No component counts as no ammo, which keeps the string from being drawn.
UBOOL IsOutOfAmmo(const UGloamMarksmanComponent* _Marksman, FName _Kind) {
  return !_Marksman || _Marksman->GetAmmoCount(_Kind) < 1;
}
void SetOutOfAmmo(FGloamMarksmanMoveRequest* _Request, const AGloamPawn_Hero* _Hero, UBOOL _bOut) {
  // The request's flag steers the draw input and the variable steers the animation, so both change
  // together here. _Request is used untested; callers check it first.
  _Request->OutOfAmmo = _bOut ? 1 : 0;
  SetBothFloat(_Hero, TEXT("Marksman_bOutOfAmmo"), _bOut ? 1.f : 0.f);
}
// The nocked arrow's kind; None without one.
FName NockedKind(const UGloamMarksmanComponent* _Marksman) {
  const AGloamProjectile* Arrow = _Marksman ? _Marksman->mNockedProjectile : nullptr;
  return Arrow && Arrow->mItemSettings ? Arrow->mItemSettings->GetFName() : FName();
}
// The kind in use: the nocked arrow's, else the selected one.
FName KindInUse(const UGloamMarksmanComponent* _Marksman) {
  if (!_Marksman) return FName();
  // The arrow on the string outranks the selection: after the player picks another kind, the ammo
  // count still concerns the nocked one until it is replaced.
  const FName Nocked = NockedKind(_Marksman);
  return Nocked.IsNone() ? _Marksman->mSelectedArrow : Nocked;
}
}  // namespace

INT FGloam3CBowAnimState::HandleEvent(const FGameStateEvent& _Event) {
  if (const FGloam3CAnimNotifyEvent* Notify = GameStateEventCast<FGloam3CAnimNotifyEvent>(_Event)) {
    // Raise, release, nock and lower share this flag, and each clears it in its own OnEnter. The
    // notify is used up here, so the states further out don't take it for theirs.
    if (Notify->mEventName == FName(TEXT("OnAnimEnd"))) {
      AnimEnded = 1;
      return 1;
    }
  }
  return FGloam3CBowState::HandleEvent(_Event);
}

void FGloam3CBowAnimState::CheckTransition(FGameStateTransition& _Out, FLOAT /*_DeltaTime*/) {
  // An outside transition wins over the end of the animation. Otherwise the animation states go
  // back to aim, except lower, which overrides this.
  GetPendingTransition(_Out);
  if (_Out.Factory || !AnimEnded) return;
  _Out = FGameStateTransition::Replace(Gloam3CFactory<FGloam3CBowAimState>(), ContextWord(Context));
}

// -- Idle: the nested root.

void FGloam3CBowIdleState::OnEnter() {
  FGloam3CBowState::OnEnter();
  FGloamMarksmanMoveRequest* Request = GetRequest();
  if (!Request) return;
  AGloamPawn_Hero* Hero = GetHero();
  UGloamMarksmanComponent* Marksman = GetMarksman();
  // Resets what an earlier run may have left in the request. With the default state as exit, a bow
  // that is lowered without any input, as after walking for too long, still has somewhere to go.
  Request->LeaveAtOnce = 0;
  Request->ExitTransition = FGameStateTransition::Replace(Gloam3CFactory<FGloam3CDefaultState>(), ContextWord(Request->Controller));
  Request->ExitTypeId = FGloam3CDefaultState::StaticStateTypeId();
  if (Marksman) {
    Marksman->mbBowOut = 1;
    Marksman->SyncSelectedArrow(FALSE);
    Marksman->SetCrosshairScale(0.f);
  }
  SetOutOfAmmo(Request, Hero, IsOutOfAmmo(Marksman, KindInUse(Marksman)));
  Request->LowerRequested = 0;
  SetBothFloat(Hero, TEXT("Marksman_fDrawRatio"), 0.f);
  if (Hero) Hero->SetFootIKActivation(1.f);
}

// Idle stays below the other nested states as their root, so this clean-up runs when the nested
// machine as a whole ends, whichever state was on top.
void FGloam3CBowIdleState::OnExit() {
  if (UGloamMarksmanComponent* Marksman = GetMarksman()) {
    Marksman->SetDrawRatio(0.f);
    Marksman->SetCrosshairScale(0.f);
    Marksman->mbBowOut = 0;
  }
  if (AGloamPawn_Hero* Hero = GetHero()) Hero->SetFootIKActivation(0.f);
}

void FGloam3CBowIdleState::CheckTransition(FGameStateTransition& _Out, FLOAT /*_DeltaTime*/) {
  GetPendingTransition(_Out);
  if (_Out.Factory) {
    SetQuickAnimation(GetMarksman(), TRUE);
    return;
  }
  const FGloamMarksmanMoveRequest* Request = GetRequest();
  if (const FGameState* Child = GetChild()) {
    // The type test keeps the lowered state from being opened again over itself. Its OnEnter
    // clears LowerRequested.
    if (Request && Request->LowerRequested && Child->GetStateTypeId() != FGloam3CBowLoweredState::StaticStateTypeId()) {
      _Out = FGameStateTransition::OpenChild(Gloam3CFactory<FGloam3CBowLoweredState>(), ContextWord(Context));
    } else if (Child->IsDone()) {
      // The child has ended, so the root ends too, which makes the composite done and lets it
      // follow the stored exit.
      _Out = FGameStateTransition::Replace(Gloam3CFactory<FGameTerminalState>());
    }
    return;
  }
  FLOAT Active = 0.f;
  const AGloamPawn_Hero* Hero = GetHero();
  // Raise sets Marksman_bActive and the lowered state's exit clears it. If it is already nonzero,
  // the bow is up and the raise animation is skipped.
  const UBOOL bActive = Hero && Hero->Mesh && Hero->Mesh->GetAnimVariable(FName(TEXT("Marksman_bActive")), Active) && Active != 0.f;
  if (bActive) {
    _Out = FGameStateTransition::OpenChild(Gloam3CFactory<FGloam3CBowAimState>(), ContextWord(Context));
  } else {
    _Out = FGameStateTransition::OpenChild(Gloam3CFactory<FGloam3CBowRaiseState>(), ContextWord(Context));
  }
}

// -- Raise.

void FGloam3CBowRaiseState::OnEnter() {
  FGloam3CBowAnimState::OnEnter();
  AnimEnded = 0;
  AGloamPawn_Hero* Hero = GetHero();
  SetBothInt(Hero, TEXT("Marksman_eState"), 0);
  if (UGloamMarksmanComponent* Marksman = GetMarksman()) {
    Marksman->SetCrosshairScale(0.f);
    Marksman->UpdateCrosshairTarget();
    Marksman->ShowCrosshair();
    Marksman->mbAiming = 1;
    // Written here as well, so the raise starts at the right speed without waiting for the
    // composite's next Update.
    SetBothFloat(Hero, TEXT("Marksman_bQuickAnimation"), IsQuickAnimation(Marksman) ? 1.f : 0.f);
  }
  SetBothFloat(Hero, TEXT("Marksman_bActive"), 1.f);
  if (FGloamMarksmanMoveRequest* Request = GetRequest()) Request->ResumeFlag = 0;
}

// The fast animation covers the raise alone; aiming and nocking afterwards run at normal speed.
void FGloam3CBowRaiseState::OnExit() { SetQuickAnimation(GetMarksman(), FALSE); }

// -- Aim.

void FGloam3CBowAimState::OnEnter() {
  FGloam3CBowState::OnEnter();
  FGloamMarksmanMoveRequest* Request = GetRequest();
  if (!Request) return;
  AGloamPawn_Hero* Hero = GetHero();
  UGloamMarksmanComponent* Marksman = GetMarksman();
  const UGloamMarksmanSettings* Settings = GetSettings();
  // Smoothing starts from zero, so a string already held on entry makes the flick negative at
  // first and can't fire by itself.
  HoldTimer = ShakeTimer = IdleTimer = SmoothedInput = Flick = 0.f;
  Request->CancelHeld = 0;
  DrawScale = 1.f;
  ShakeRatio = 0.f;
  BlendedFloatSet(Draw, 0.f, 0.f);
  // Both shakes are added for the whole aim and only scaled each update. OnExit has to remove the
  // same two.
  AddShake(Hero, Settings->IdleShake);
  if (Marksman) {
    Marksman->SetDrawRatio(0.f);
    Marksman->PlayDrawSound();
    Marksman->PlayNockSound();
  }
  SetHeroFloat(Hero, TEXT("Marksman_fAimShakeRatio"), 0.f);
  AddShake(Hero, Settings->AimShake);
  SetBothInt(Hero, TEXT("Marksman_eState"), 1);
}

void FGloam3CBowAimState::OnExit() {
  AGloamPawn_Hero* Hero = GetHero();
  const UGloamMarksmanSettings* Settings = GetSettings();
  if (UGloamMarksmanComponent* Marksman = GetMarksman()) {
    Marksman->ClearAimTarget();
    Marksman->UpdateCrosshairTarget();
    Marksman->PlayReleaseSound();
    Marksman->PlayReleaseSoundB();
  }
  RemoveShake(Hero, Settings->AimShake);
  SetHeroFloat(Hero, TEXT("Marksman_fAimShakeRatio"), 0.f);
  RemoveShake(Hero, Settings->IdleShake);
}

INT FGloam3CBowAimState::HandleEvent(const FGameStateEvent& _Event) {
  FGloamMarksmanMoveRequest* Request = GetRequest();
  // Tests the target of the blend, not its current value: a cancel counts from the first pull, and
  // no longer counts once the input is let go, even while the string is still easing back.
  const UBOOL bDrawing = GetBlendedFloatTarget(Draw) >= BowEpsilon;
  if (const FGloam3CInputActionEvent* Action = GameStateEventCast<FGloam3CInputActionEvent>(_Event)) {
    if (Action->mAction == FName(TEXT("Cancel")) && bDrawing && Request) {
      // Spoils the shot but keeps the bow up. The press is used up, so a second Cancel with the
      // string at rest is needed to lower the bow.
      Request->CancelHeld = 1;
      return 1;
    }
  }
  // A hit while drawn spoils the shot until the string is let go; others still see the hit.
  if (const FGloam3CPawnEvent* Pawn = GameStateEventCast<FGloam3CPawnEvent>(_Event)) {
    if (Pawn->mEvent && Pawn->mEvent->As<FGloam3CEvent_HitApplied>() && bDrawing && Request) Request->CancelHeld = 1;
  }
  return FGloam3CBowState::HandleEvent(_Event);
}

void FGloam3CBowAimState::PreUpdate(FLOAT _DeltaTime) {
  FGloamMarksmanMoveRequest* Request = GetRequest();
  if (!Request) return;
  AGloamPawn_Hero* Hero = GetHero();
  UGloamMarksmanComponent* Marksman = GetMarksman();
  const UGloamMarksmanSettings* Settings = GetSettings();
  if (Marksman) Marksman->ResetAimProbe();

  // The draw input.
  FLOAT Raw = 0.f;
  if (!Request->OutOfAmmo) {
    if (UGloamActionMapManager* Maps = GetActionMaps(Hero)) Raw = Maps->GetAnalogAction(FName(TEXT("Bow_AnalogString")));
    // After a cancel or a hit the input reads as zero until it has really dropped below
    // BowEpsilon; only then can a new draw begin.
    if (Request->CancelHeld) {
      if (Raw >= BowEpsilon) {
        Raw = 0.f;
      } else {
        Request->CancelHeld = 0;
      }
    }
  }
  FLOAT Target;
  // Letting go from full draw leaves the target at 1 for about 0.1 seconds. Raw falls to 0 at
  // once, so the flick comes out near 1 while the draw value, which sets the arrow's speed, is
  // still full. A half draw has no such grace: its target follows Raw directly.
  if (std::fabs(Raw - 1.f) < BowEpsilon) {
    HoldTimer = FullDrawHoldTime;
    Target = 1.f;
  } else if (HoldTimer > 0.f) {
    HoldTimer -= _DeltaTime;
    Target = 1.f;
  } else {
    Target = Raw;
  }
  // Comes after the hold timer on purpose, so that running out of ammo also ends a held full draw.
  if (Request->OutOfAmmo) Target = 0.f;
  if (Request->CancelHeld) {
    // With the flick at zero, letting go of a spoiled draw does not fire.
    SmoothedInput = Flick = 0.f;
  } else {
    // Moves a fixed share of the gap per step. With a frame of 1/30 second the share is (1/30) /
    // (1/30 + 1/6) = 1/6, so a pull from 0 to 1 gives 0.167 and then 0.306. The share stays below
    // 1 for long frames too, so the value can't overshoot. The flick is how far the raw input has
    // dropped below this slower value.
    SmoothedInput += (Target - SmoothedInput) * _DeltaTime / (_DeltaTime + InputSmoothing);
    Flick = SmoothedInput - Raw;
  }
  // Drawing and easing back have separate durations, and DrawScale stretches just the first.
  const FLOAT Duration = Target >= Draw.Value ? Settings->DrawTime * DrawScale : Settings->UndrawTime;
  BlendedFloatStart(Draw, Target, Duration, 0.f, TRUE);
  BlendedFloatUpdate(Draw, _DeltaTime);
  const FLOAT DrawValue = Draw.Value;

  // The aim's shake builds while fully drawn and recovers while steadied.
  const UGloamFocusModeComponent* Focus = Hero ? Hero->mFocusComponent : nullptr;
  if (Focus && Focus->IsInFocusMode()) {
    ShakeRatio = Max(ShakeRatio - _DeltaTime / Max(Settings->ShakeRecoverTime, BowEpsilon), 0.f);
    // The timer is cut to ShakeBuildTime before it runs down, so a very long hold doesn't take
    // longer to steady. With a build time of 3, a timer of 10 becomes 3 and then falls with each
    // frame.
    ShakeTimer = Max(Min(ShakeTimer - _DeltaTime, Settings->ShakeBuildTime), 0.f);
  } else if (DrawValue < BowEpsilon) {
    // Letting the string go completely forgets the shake at once.
    ShakeTimer = ShakeRatio = 0.f;
  } else if (std::fabs(DrawValue - 1.f) < BowEpsilon || ShakeTimer > 0.f) {
    // The count begins at full draw and then goes on at partial draw as well, since ShakeTimer is
    // above zero. With a delay of 1 and a build time of 2 seconds, the shake is at full strength
    // after about 3 seconds.
    ShakeTimer += _DeltaTime;
    if (ShakeTimer >= Settings->ShakeDelay) {
      ShakeRatio = Min(ShakeRatio + _DeltaTime / Max(Settings->ShakeBuildTime, BowEpsilon), 1.f);
    }
  }
  // Scaled by the draw, so easing the string halfway also halves the visible shake.
  SetHeroFloat(Hero, TEXT("Marksman_fAimShakeRatio"), ShakeRatio * DrawValue);
  SetShakeScale(Hero, Settings->AimShake, ShakeRatio * DrawValue);
  if (Marksman) Marksman->SetDrawRatio(DrawScale * DrawValue);

  if (Flick > Settings->ReleaseFlick) {
    // Once set, the block lasts until the flick has fallen back to the limit or below. Closing the
    // selector in the middle of a release therefore doesn't let that same flick fire.
    if (IsWeaponSelectorBusy(Hero)) Request->ReleaseBlocked = 1;
  } else {
    Request->ReleaseBlocked = 0;
  }
}

void FGloam3CBowAimState::Update(FLOAT _DeltaTime) {
  // Has to come first: the draw value, flick and shake read below, and later in CheckTransition,
  // are worked out there.
  PreUpdate(_DeltaTime);
  AGloamPawn_Hero* Hero = GetHero();
  UGloamMarksmanComponent* Marksman = GetMarksman();
  const UGloamMarksmanSettings* Settings = GetSettings();
  const FLOAT DrawValue = Draw.Value;
  // Counts only while the hero moves fast enough with the string at rest. Slowing down or pulling
  // the string starts the wait from zero again.
  if (Hero && Hero->GetSpeedRatio() >= Settings->AutoLowerSpeedRatio && DrawValue < BowEpsilon) {
    IdleTimer += _DeltaTime;
  } else {
    IdleTimer = 0.f;
  }
  // Marksman focus holds the bow steady.
  SetShakeScale(Hero, Settings->IdleShake, IsFocusMarksmanActive(Hero) ? 0.f : DrawValue);
  // The crosshair scale is the draw reduced by the shake: at full draw with a shake ratio of 0.25
  // it is 0.75.
  if (Marksman) {
    // A full draw without shake is fully steady: no spread.
    Marksman->SetCrosshairScale((1.f - ShakeRatio) * DrawValue);
    Marksman->UpdateAim();
    Marksman->UpdateCrosshairTarget();
    Marksman->mSoundParameters.Set(SOUNDPARAM_Flick, Flick);
    Marksman->mSoundParameters.Set(SOUNDPARAM_Draw, DrawScale * DrawValue);
  }
}

// Not a pure question: for the two special arrows a pass also sets the crosshair's spread, so call
// it just when a shot is really being considered.
UBOOL FGloam3CBowAimState::PassesReleaseTest() {
  const AGloamPawn_Hero* Hero = GetHero();
  UGloamMarksmanComponent* Marksman = GetMarksman();
  if (UGloamActionMapManager* Maps = GetActionMaps(Hero)) {
    if (Maps->IsActionLocked(FName(TEXT("Bow_Hold")))) return FALSE;
  }
  const FName Kind = Marksman ? Marksman->mSelectedArrow : FName();
  if (Kind != FName(GLOAMARROW_RopeName) && Kind != FName(GLOAMARROW_DryIceName)) return TRUE;
  // These two arrows are spent only on something they can work on.
  UGloamTargetingComponent* Targeting = Hero ? Hero->GetTargetingComponent() : nullptr;
  FGloam3CActionData Aimed;
  if (!Targeting || !Targeting->GetAimedTarget(Aimed)) return FALSE;
  Marksman->mCrosshairSpread = 1.f;
  return TRUE;
}

void FGloam3CBowAimState::CheckTransition(FGameStateTransition& _Out, FLOAT /*_DeltaTime*/) {
  GetPendingTransition(_Out);
  if (_Out.Factory) return;
  const FGloamMarksmanMoveRequest* Request = GetRequest();
  UGloamMarksmanComponent* Marksman = GetMarksman();
  const UGloamMarksmanSettings* Settings = GetSettings();
  const QWORD Self = ContextWord(Context);
  if (Marksman) {
    // The order of the tests is the priority: a wrong or missing arrow is dealt with before a
    // shot, and a shot before the automatic lowering.
    const FName Nocked = NockedKind(Marksman);
    const UBOOL bOtherKind = Marksman->IsArrowSwitchPending() || (!Nocked.IsNone() && Marksman->mSelectedArrow != Nocked);
    // With no arrow and no ammo the hero stays in aim with an empty string instead of going into
    // nock again and again.
    const UBOOL bNeedsArrow = !Marksman->mNockedProjectile && Marksman->GetAmmoCount(KindInUse(Marksman)) >= 1;
    if (bOtherKind || bNeedsArrow) {
      _Out = FGameStateTransition::Replace(Gloam3CFactory<FGloam3CBowNockState>(), Self);
      return;
    }
    // The flick is tested before PassesReleaseTest, which has a side effect and should not run in
    // every frame.
    if (Marksman->mNockedProjectile && Request && Flick > Settings->ReleaseFlick && PassesReleaseTest() &&
        !Request->ReleaseBlocked) {
      Marksman->SetCrosshairShooting(TRUE);
      // The speed has to be scaled before the transition, because the release state fires in its
      // OnEnter. The draw value at this moment decides the factor.
      if (Settings->ArrowSpeedCurve) Marksman->mNockedProjectile->ScaleSpeed(Settings->ArrowSpeedCurve->GetSafeValueAt(Draw.Value));
      _Out = FGameStateTransition::Replace(Gloam3CFactory<FGloam3CBowReleaseState>(), Self);
      return;
    }
  }
  // No input chose an exit here, so the stored one applies, which idle set to the default state.
  if (IdleTimer > Settings->AutoLowerTime) {
    _Out = FGameStateTransition::Replace(Gloam3CFactory<FGloam3CBowLoweredState>(), Self);
  }
}

// -- Release.

void FGloam3CBowReleaseState::OnEnter() {
  FGloam3CBowAnimState::OnEnter();
  AnimEnded = 0;
  AGloamPawn_Hero* Hero = GetHero();
  SetBothInt(Hero, TEXT("Marksman_eState"), 2);
  UGloamMarksmanComponent* Marksman = GetMarksman();
  FGloamMarksmanMoveRequest* Request = GetRequest();
  if (!Marksman || !Request) return;
  Marksman->ResetAimProbe();
  // Read before Fire, while the arrow is still on the string. Afterwards the selected kind might
  // be counted instead of the one just shot.
  const FName Kind = KindInUse(Marksman);
  Marksman->UpdateAim();
  Marksman->Fire();
  SetOutOfAmmo(Request, Hero, IsOutOfAmmo(Marksman, Kind));
  Marksman->SetCrosshairScale(0.f);
  Marksman->UpdateCrosshairTarget();
  Marksman->HideCrosshair();
  Marksman->SetDrawRatio(0.f);
  if (Marksman->mMarksmanFlags & UGloamMarksmanComponent::MARKSMANFLAG_ZoomOffOnShot) {
    if (AGloamCamera* Camera = GetCamera(Hero)) {
      if (Camera->IsZoomOn()) Camera->SetZoom(FALSE, FALSE);
    }
  }
}

void FGloam3CBowReleaseState::OnExit() {
  // Undoes the shooting mark that the aim state set before its transition, and brings back the
  // crosshair hidden on entry.
  if (UGloamMarksmanComponent* Marksman = GetMarksman()) {
    Marksman->ClearAimTarget();
    Marksman->SetCrosshairShooting(FALSE);
    Marksman->ShowCrosshair();
  }
}

// -- Nock.

void FGloam3CBowNockState::OnEnter() {
  FGloam3CBowAnimState::OnEnter();
  AnimEnded = 0;
  AGloamPawn_Hero* Hero = GetHero();
  SetBothInt(Hero, TEXT("Marksman_eState"), 3);
  UGloamMarksmanComponent* Marksman = GetMarksman();
  FGloamMarksmanMoveRequest* Request = GetRequest();
  if (!Request) return;
  if (Marksman) Marksman->EnableUpperBodyBlend();
  // Must run before SetOutOfAmmo overwrites the flag: the animation needs both the old and the new
  // ammo state to tell a first arrow from a further one.
  SetBothFloat(Hero, TEXT("Marksman_bHadAmmo"), Request->OutOfAmmo ? 0.f : 1.f);
  // Looks at the selected kind, not the nocked one, because the selected arrow is the one about to
  // go on the string.
  SetOutOfAmmo(Request, Hero, IsOutOfAmmo(Marksman, Marksman ? Marksman->mSelectedArrow : FName()));
}

void FGloam3CBowNockState::OnExit() {
  UGloamMarksmanComponent* Marksman = GetMarksman();
  if (!Marksman) return;
  Marksman->ShowCrosshair();
  // The arrow is nocked on exit, so aim finds it at its first check and doesn't return here for
  // lack of one.
  Marksman->NockArrow();
}

// -- Lowered and lower.

void FGloam3CBowLoweredState::OnEnter() {
  FGloam3CBowState::OnEnter();
  AcceptInput(FName(TEXT("Bow_Enter")));
  FGloamMarksmanMoveRequest* Request = GetRequest();
  AGloamPawn_Hero* Hero = GetHero();
  if (Request) Request->LowerRequested = 0;
  // Cancel stays locked for as long as this state lasts; OnExit must unlock it with the same
  // second argument.
  if (UGloamActionMapManager* Maps = GetActionMaps(Hero)) Maps->LockAction(FName(TEXT("Cancel")), 1);
  ReRaise = 0;
  if (UGloamMarksmanComponent* Marksman = GetMarksman()) {
    Marksman->SetCrosshairScale(0.f);
    Marksman->UpdateCrosshairTarget();
    Marksman->HideCrosshair();
    Marksman->mbAiming = 0;
  }
  TurnZoomOffIfRequested(Hero, Request, TRUE);
}

void FGloam3CBowLoweredState::OnExit() {
  AGloamPawn_Hero* Hero = GetHero();
  UGloamMarksmanComponent* Marksman = GetMarksman();
  SetQuickAnimation(Marksman, FALSE);
  if (Marksman) {
    Marksman->bTickComponent = 0;
    // The arrow goes even if the bow is raised again. Aim then finds the string empty and, given
    // ammo, passes through nock.
    Marksman->DestroyNockedArrow();
  }
  if (Hero) Hero->AttachHeldItem(HELDITEM_SecondaryMesh, 6, FALSE, FALSE);
  SetBothFloat(Hero, TEXT("Marksman_bActive"), 0.f);
  if (FGloamMarksmanMoveRequest* Request = GetRequest()) Request->ResumeFlag = 1;
  if (UGloamActionMapManager* Maps = GetActionMaps(Hero)) Maps->UnlockAction(FName(TEXT("Cancel")), 1);
}

INT FGloam3CBowLoweredState::HandleEvent(const FGameStateEvent& _Event) {
  if (const FGloam3CInputActionEvent* Action = GameStateEventCast<FGloam3CInputActionEvent>(_Event)) {
    // Asking for the bow again is only noted here; CheckTransition acts on it, and the event still
    // goes on to the base class.
    if (IsAction(Action->mAction, {TEXT("Bow_Enter"), TEXT("Bow_Hold")})) ReRaise = 1;
  }
  return FGloam3CBowState::HandleEvent(_Event);
}

void FGloam3CBowLoweredState::CheckTransition(FGameStateTransition& _Out, FLOAT /*_DeltaTime*/) {
  FGameStateTransition Pending;
  GetPendingTransition(Pending);
  const FGloamMarksmanMoveRequest* Request = GetRequest();
  _Out = FGameStateTransition();
  // The order decides who wins. An interrupting input ends the state at once; a finished lowering
  // ends it even if a re-raise was asked for; a re-raise during the lowering beats a pending
  // transition.
  if (Request && Request->LeaveAtOnce) {
    _Out = FGameStateTransition::Replace(Gloam3CFactory<FGameTerminalState>());
    return;
  }
  if (const FGameState* Child = GetChild()) {
    if (Child->IsDone()) {
      _Out = FGameStateTransition::Replace(Gloam3CFactory<FGameTerminalState>());
    } else if (!ReRaise) {
      _Out = Pending;
    } else {
      SetQuickAnimation(GetMarksman(), TRUE);
      _Out = FGameStateTransition::Replace(Gloam3CFactory<FGloam3CBowRaiseState>(), ContextWord(Context));
    }
    return;
  }
  // The lowering animation runs as a child, so this state stays active and can still be turned
  // back into a raise.
  _Out = FGameStateTransition::OpenChild(Gloam3CFactory<FGloam3CBowLowerState>(), ContextWord(Context));
}

void FGloam3CBowLowerState::OnEnter() {
  FGloam3CBowAnimState::OnEnter();
  AnimEnded = 0;
  SetBothInt(GetHero(), TEXT("Marksman_eState"), 4);
}

// Unlike the other animation states, the end leads to the terminal state and not back to aim. The
// lowered state sees its child done and ends as well.
void FGloam3CBowLowerState::CheckTransition(FGameStateTransition& _Out, FLOAT /*_DeltaTime*/) {
  GetPendingTransition(_Out);
  if (_Out.Factory || !AnimEnded) return;
  _Out = FGameStateTransition::Replace(Gloam3CFactory<FGameTerminalState>());
}
