/*
 * Produces the player's view for each frame. A selector picks a state, StateToSlot maps it to a
 * behaviour slot, and that slot's behaviour, or a running transition, writes the view into mPOV.
 * Update then copies mPOV to the camera cache and rebuilds the matrices, so changes to the view
 * have to come before that point. The extra entry at the end of Behaviors holds the behaviour in
 * charge. InitializeFor builds the helpers, and normal updates begin once a hero and a behaviour
 * for the state exist. The shake modifier limits how far shakes may push the view.
 */
#include "GloamCamera.h"
#include "Camera/GloamDebugCamera.h"

#include "3C/Gloam3CComponentManager.h"
#include "3C/Gloam3CController.h"
#include "Camera/GloamCameraBehavior.h"
#include "Camera/GloamCameraEffectSettings.h"
#include "Camera/GloamCameraModifiers.h"
#include "Camera/GloamCameraSelector.h"
#include "Camera/GloamCameraTransitions.h"
#include "Camera/GloamPostProcessEffectManager.h"
#include "GloamActionMapManager.h"
#include "GloamGameInfo.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "GloamUIComponentManager.h"
#include "HUD/GloamUIContextualActionsComponent.h"
#include "GloamDebugDraw.h"
#include "GloamEmitCameraLens.h"
#include "PortServices.h"
#include "ViewportRatioConstraints.h"

#include "UnClassBuilder.h"
#include "UnControllerPlayer.h"
#include "UnDistributions.h"
#include "UnEngine.h"
#include "UnPackage.h"
#include "UnEmitter.h"
#include "UnSkeletalMeshComponent.h"

IMPLEMENT_CLASS(UGloamCameraModifier_CameraShake) {
  CONFIG(Game);
  PROPERTY(mMaxLocationChange, CPF_Config);
  PROPERTY(mMaxRotationChange, CPF_Config);
  PROPERTY(mMaxFOVChange, CPF_Config);
  PROPERTY(mShakesOfKind, CPF_Edit);
}

void UGloamCameraModifier_CameraShake::AddShake(UCameraShake* _Shake, FLOAT _Scale, FLOAT _ScaleA, FLOAT _ScaleB) {
  // The three scales are multiplied into one: 0.5, 0.5 and 2 play the shake at 0.5, and a zero in
  // any of them silences it.
  AddCameraShake(_Shake, _Scale * _ScaleA * _ScaleB);
}

void UGloamCameraModifier_CameraShake::RemoveShake(UCameraShake* _Shake) { RemoveCameraShake(_Shake); }

UBOOL UGloamCameraModifier_CameraShake::ModifyCamera(ACamera* Camera, FLOAT DeltaTime, FTPOV& OutPOV) {
  // The view from before the shakes is kept so that their summed effect can be measured and
  // limited afterwards. The limits hold for all shakes together, not for each one.
  const FTPOV Before = OutPOV;
  const UBOOL bStop = Super::ModifyCamera(Camera, DeltaTime, OutPOV);
  // A stopped shake that has blended out adds nothing any more (an endless one would stay).
  for (INT Index = ActiveShakes.Num() - 1; Index >= 0; --Index) {
    const FCameraShakeInstance& Shake = ActiveShakes(Index);
    // A shake without an animation counts as done on that side, so only its oscillation decides
    // when it goes.
    const UBOOL bAnimDone = !Shake.AnimInst || Shake.AnimInst->bFinished;
    // Both parts have to be over before the entry is dropped: the oscillation's fade and the
    // animation.
    if (Shake.SourceShake && Shake.bBlendingOut && Shake.CurrentBlendOutTime >= Shake.SourceShake->OscillationBlendOutTime &&
        bAnimDone) {
      ActiveShakes.Remove(Index);
    }
  }
  // Abs lets a limit be written with either sign. A limit of zero blocks that axis completely.
  const auto Bound = [](FLOAT _Value, FLOAT _Max) { return Clamp(_Value, -Abs(_Max), Abs(_Max)); };
  const auto BoundAngle = [](INT _Value, INT _Max) { return Clamp(_Value, -Abs(_Max), Abs(_Max)); };
  const FVector Moved = OutPOV.Location - Before.Location;
  OutPOV.Location = Before.Location + FVector(Bound(Moved.X, mMaxLocationChange.X), Bound(Moved.Y, mMaxLocationChange.Y),
                                              Bound(Moved.Z, mMaxLocationChange.Z));
  // The difference is normalised before it is limited. A shake that turns yaw from 65530 to 10 has
  // moved 16 units, but the raw difference is -65520 and would be cut to the full limit in the
  // wrong direction.
  const FRotator Turned = (OutPOV.Rotation - Before.Rotation).GetNormalized();
  OutPOV.Rotation = Before.Rotation + FRotator(BoundAngle(Turned.Pitch, mMaxRotationChange.Pitch),
                                               BoundAngle(Turned.Yaw, mMaxRotationChange.Yaw),
                                               BoundAngle(Turned.Roll, mMaxRotationChange.Roll));
  // With a limit of 5, shakes that widen the view by 8 degrees leave it 5 wider.
  OutPOV.FOV = Before.FOV + Bound(OutPOV.FOV - Before.FOV, mMaxFOVChange);
  return bStop;
}

void UGloamCameraModifier_CameraShake::UpdateCameraShake(FLOAT DeltaTime, FCameraShakeInstance& Shake, FTPOV& OutPOV) {
  // A looping shake gets another oscillation period just before the base class would begin to fade
  // it. With a duration of 2, a blend-out of 0.5 and 0.51 left, a frame of 0.02 would leave 0.49,
  // so the time is raised to 2.51 first. One that is already blending out is left to end.
  const UGloamCameraShake* Looping = Cast<UGloamCameraShake>(Shake.SourceShake);
  if (Looping && (Looping->mShakeFlags & UGloamCameraShake::SHAKE_Loop) && !Shake.bBlendingOut &&
      Shake.OscillatorTimeRemaining - DeltaTime <= Looping->OscillationBlendOutTime) {
    Shake.OscillatorTimeRemaining += Looping->OscillationDuration;
  }
  Super::UpdateCameraShake(DeltaTime, Shake, OutPOV);
}

void UGloamCameraModifier_CameraShake::StopAllShakes(UBOOL _bImmediately) {
  // The loop runs from the back because Remove shifts the later entries down.
  for (INT Index = ActiveShakes.Num() - 1; Index >= 0; --Index) {
    FCameraShakeInstance& Shake = ActiveShakes(Index);
    if (Shake.AnimInst && !Shake.AnimInst->bFinished) Shake.AnimInst->Stop(_bImmediately);
    // An immediate stop needs no fade, as the whole list is emptied below. A shake already
    // blending out is skipped so that a second stop does not start its fade again.
    if (_bImmediately || !Shake.SourceShake || Shake.bBlendingOut) continue;
    const FLOAT BlendOut = Shake.SourceShake->OscillationBlendOutTime;
    if (BlendOut <= 0.f) {
      // Nothing to blend out over: it goes now.
      ActiveShakes.Remove(Index);
      continue;
    }
    // Stopping: blending out from here (a looping shake is not extended while it does).
    Shake.bBlendingOut = TRUE;
    Shake.CurrentBlendOutTime = 0.f;
    // The time left is set to the blend-out time so that the oscillation lasts exactly as long as
    // the fade.
    Shake.OscillatorTimeRemaining = BlendOut;
  }
  if (_bImmediately) ActiveShakes.Empty();
}

IMPLEMENT_CLASS(AGloamCamera) {
  CONFIG(Game);
  PROPERTY(mNearClipPlane, CPF_Config);
  PROPERTY(mEyeOffset, CPF_Config);
  PROPERTY(StateToSlot, CPF_Config);
  PROPERTY(SelectedState, CPF_Transient);
  PROPERTY(ForcedState, CPF_Transient);
  PROPERTY(mSelectorStateAtForcing, CPF_Transient);
  PROPERTY(mPlayerController, CPF_Transient);
  PROPERTY(mTransitionBone, CPF_Config);
  PROPERTY(mHeadBoneIndex, CPF_Transient);
  PROPERTY(CameraBoneName, CPF_Config);
  PROPERTY(CameraBoneIndex, CPF_Transient);
  PROPERTY(mBase, CPF_Transient);
  PROPERTY(mBaseLocation, CPF_Transient);
  PROPERTY(mBaseRotation, CPF_Transient);
  PROPERTY_INT(mCameraFlags, CPF_Transient);
  PROPERTY(Behaviors, CPF_Transient);
  PROPERTY(mPOV, CPF_Transient);
  PROPERTY(mSelector, CPF_Transient);
  PROPERTY(mTransitionManager, CPF_Transient);
  PROPERTY(NormalFOV, CPF_Config);
  PROPERTY(ZoomedFOV, CPF_Config);
  PROPERTY_BOOL(mbOverrideFOV, CPF_Transient);
  PROPERTY(mOverrideFOV, CPF_Transient);
  PROPERTY(mTrailSeconds, CPF_Transient);
  PROPERTY(mTrailLocations, CPF_Transient);
  PROPERTY(mTrailDirections, CPF_Transient);
  PROPERTY(mLocationSpeed, CPF_Transient);
  PROPERTY(mRotationSpeed, CPF_Transient);
  PROPERTY(mFOVSpeed, CPF_Transient);
  PROPERTY(mZoomSettings, CPF_Edit);
  PROPERTY(mZoomEffectHandle, CPF_Transient);
  PROPERTY(mHeadDistance, CPF_Config);
  PROPERTY(mBehaviorClassNames, CPF_Config);
  PROPERTY(LensEmitter, CPF_Transient);
  PROPERTY(LensSpawnCurve, CPF_Transient);
  PROPERTY(ColorCorrection1, CPF_Config);
  PROPERTY(ColorCorrection2, CPF_Config);
  PROPERTY(LensPostEffect, CPF_Config);
  PROPERTY(ColorCorrection1Handle, CPF_Transient);
  PROPERTY(ColorCorrection2Handle, CPF_Transient);
  PROPERTY(LensPostEffectHandle, CPF_Transient);
  PROPERTY_FORWARD(mCameraLensEffects, AEmitter, CPF_Transient);
}

namespace {

// The static is built on the first call, not at program start, and reused afterwards.
const FName& HeadBoneName() {
  static const FName Name(TEXT("Bone-Head"));
  return Name;
}

UGloamUIContextualActionsComponent* GetContextualActions() {
  UGloamUIComponentManager* UI = GCurrentGameInfo ? GCurrentGameInfo->UIComponentManager : nullptr;
  // The result is null while the game info or its UI manager does not exist, so callers test it
  // before use.
  return UI ? UI->GetComponent<UGloamUIContextualActionsComponent>(GLOAMUI_ContextualActions) : nullptr;
}

const FName& ZoomPrompt() {
  static const FName Name(TEXT("CA_ToggleZoom"));
  return Name;
}

}  // namespace

AGloamCamera::AGloamCamera() {
  // Makes the base camera use the limited shake modifier, which is what lets the cast in
  // GetGloamShakeModifier succeed.
  CameraShakeCamModClass = UGloamCameraModifier_CameraShake::StaticClass();
  // Every state uses slot 0 until the configuration says otherwise.
  for (BYTE& Slot : StateToSlot) Slot = 0;
}

UGloamCameraModifier_CameraShake* AGloamCamera::GetGloamShakeModifier() const {
  return Cast<UGloamCameraModifier_CameraShake>(CameraShakeCamMod);
}

void AGloamCamera::ResetCamera() {
  // Only the shakes are dropped here. The state and the view are reset by ResetCameraState.
  if (UGloamCameraModifier_CameraShake* Shakes = GetGloamShakeModifier()) Shakes->RemoveAllCameraShakes();
}

// -- Set-up ---------------------------------------------------------------------------------------

void AGloamCamera::InitializeFor(APlayerController* PC) {
  // A repeated call is allowed for: the selector, the transition manager and the modifiers are
  // created only when missing, while the links to the controller and this camera are set again.
  Super::InitializeFor(PC);
  mPlayerController = Cast<AGloamPlayerController>(PC);
  if (!mSelector) mSelector = ConstructObject<UGloamCameraSelector>(this);
  mSelector->mCamera = this;
  mSelector->SetPlayerController(mPlayerController);
  if (!mTransitionManager) mTransitionManager = ConstructObject<UGloamCameraTransitionManager>(this);
  mTransitionManager->Init(this);
  // The game's modifiers: the camera bones', the events' (idle until one starts) and the field of
  // view's (off until a target is set).
  if (!FindModifierOfClass(UGloamCameraModifier_CameraBone::StaticClass())) {
    CreateCameraModifier(UGloamCameraModifier_CameraBone::StaticClass());
  }
  if (!FindModifierOfClass(UGloamCameraModifier_Event::StaticClass())) {
    if (UCameraModifier* Event = CreateCameraModifier(UGloamCameraModifier_Event::StaticClass())) Event->DisableModifier(TRUE);
  }
  if (!FindModifierOfClass(UGloamCameraModifier_FOV::StaticClass())) {
    if (UCameraModifier* FOV = CreateCameraModifier(UGloamCameraModifier_FOV::StaticClass())) FOV->DisableModifier(TRUE);
  }
  // The behaviours come after mPlayerController is set, because their Init receives it.
  CreateBehaviors();
}

UCameraModifier* AGloamCamera::FindModifierOfClass(UClass* _Class) const {
  for (UCameraModifier* Modifier : ModifierList) {
    // The class has to match exactly; a modifier of a derived class is not found.
    if (Modifier && Modifier->GetClass() == _Class) return Modifier;
  }
  return nullptr;
}

void AGloamCamera::QueueCameraEvent(const FGloamCameraEvent& _Event) {
  // A full queue gives up its oldest event. With room for three and A, B and C waiting, adding D
  // leaves B, C and D.
  if (mQueuedEvents.Num() >= GLOAMCAMERA_MaxQueuedEvents) mQueuedEvents.Remove(0);
  mQueuedEvents.AddItem(_Event);
}

void AGloamCamera::CreateBehaviors() {
  for (INT Slot = 0; Slot < GLOAMCAMERA_NumSlots; ++Slot) {
    // Slots that are already filled are kept, so a later call only fills the gaps. A slot without
    // a class name stays empty.
    if (Behaviors[Slot] || mBehaviorClassNames[Slot].IsEmpty()) continue;
    // The loader's own warning is switched off because the failure is logged below with the slot
    // number. The slot then stays null.
    UClass* Class = UObject::StaticLoadClass(UGloamCameraBehavior::StaticClass(), nullptr, *mBehaviorClassNames[Slot],
                                             nullptr, LOAD_NoWarn);
    if (!Class) {
      warnf(TEXT("Camera slot %d: %s is no camera behaviour class"), Slot, *mBehaviorClassNames[Slot]);
      continue;
    }
    // One object may serve several slots when they name the same class.
    for (INT Other = 0; Other < Slot; ++Other) {
      // Sharing matters beyond saving memory: when two states lead to the same object,
      // OnCameraStateChanged sees no change of behaviour and lets the view run on.
      if (Behaviors[Other] && Behaviors[Other]->GetClass() == Class) Behaviors[Slot] = Behaviors[Other];
    }
    if (!Behaviors[Slot]) Behaviors[Slot] = ConstructObject<UGloamCameraBehavior>(Class, this);
  }
  for (UGloamCameraBehavior* Behavior : Behaviors) {
    // The behaviour in charge is not initialised again while it is running. One that serves
    // several slots gets Init once for each of them.
    if (Behavior && Behavior != GetCurrentBehavior()) Behavior->Init(mPlayerController);
  }
}

INT AGloamCamera::GetSlotForState(INT _State) const {
  if (_State < 0 || _State >= GLOAMCAMERA_NumStates) return INDEX_NONE;
  const INT Slot = StateToSlot[_State];
  // The slot number comes from configuration, so it is checked before it is used as an index.
  return Slot < GLOAMCAMERA_NumSlots ? Slot : INDEX_NONE;
}

UGloamCameraBehavior* AGloamCamera::GetBehaviorForState(INT _State) const {
  const INT Slot = GetSlotForState(_State);
  // Null means either a state without a valid slot or a slot without a behaviour, and callers have
  // to handle both.
  return Slot == INDEX_NONE ? nullptr : Behaviors[Slot];
}

// -- Script-callable ------------------------------------------------------------------------------

FLOAT AGloamCamera::GetFOVAngle() const {
  FVector DebugLocation;
  FRotator DebugRotation;
  FLOAT DebugFOV;
  // The debug camera's view wins over a locked field of view, and that wins over the cached one.
  if (GetDebugCameraView(DebugLocation, DebugRotation, DebugFOV)) return DebugFOV;
  if (bLockedFOV) return LockedFOV;
  return CameraCache.POV.FOV;
}

void AGloamCamera::SetFOVOverride(UBOOL _bOn) {
  // The present angle is captured only when the override goes from off to on. A second call with
  // TRUE keeps the angle held since the first.
  if (_bOn && !mbOverrideFOV) mOverrideFOV = GetFOVAngle();
  mbOverrideFOV = _bOn ? 1 : 0;
}

void AGloamCamera::MatineeCancelled() {
  // A speed-based transition of no time: a cut, once a cinematic behaviour is involved.
  UGloamCameraTransitionParameters* Cut = ConstructObject<UGloamCameraTransitionParameters>(UObject::GetTransientPackage());
  Cut->TransitionType = GLOAMTRANSITION_SpeedBased;
  Cut->Duration = 0.f;
  // The flag stays set until OnCameraStateChanged completes a change into or out of a cinematic
  // behaviour.
  mCameraFlags |= CAMFLAG_MatineeCancelled;
  if (mTransitionManager) mTransitionManager->SetOverrideParameters(Cut, FALSE);
}

void AGloamCamera::RequestCameraTransition(const UGloamCameraTransitionParameters* _Parameters) {
  if (mTransitionManager) mTransitionManager->SetOverrideParameters(_Parameters, FALSE);
}

void AGloamCamera::ForceCameraTransition(const UGloamCameraTransitionParameters* _Parameters) {
  if (mTransitionManager) mTransitionManager->SetOverrideParameters(_Parameters, TRUE);
}

void AGloamCamera::SetCameraTrace(FLOAT _Seconds) {
  // Old points are thrown away even when the trail is only given a new length. Zero or a negative
  // time turns it off.
  mTrailLocations.Empty();
  mTrailDirections.Empty();
  mTrailSeconds = _Seconds;
  if (_Seconds > 0.f) {
    mCameraFlags |= CAMFLAG_Trail;
  } else {
    mCameraFlags &= ~(DWORD)CAMFLAG_Trail;
  }
}

void AGloamCamera::GetCameraViewPoint(FVector& OutCamLoc, FRotator& OutCamRot) const {
  FLOAT DebugFOV;
  if (GetDebugCameraView(OutCamLoc, OutCamRot, DebugFOV)) return;
  OutCamLoc = CameraCache.POV.Location;
  OutCamRot = CameraCache.POV.Rotation;
}

void AGloamCamera::InitCameraOrientation(const FRotator& _Rotation) {
  // Roll is dropped so that the view starts level.
  mPOV.Rotation = FRotator(_Rotation.Pitch, _Rotation.Yaw, 0);
  if (UGloamCameraBehavior* Current = GetCurrentBehavior()) {
    // The behaviour takes over the view before it is activated, in the same order as for a cut in
    // OnCameraStateChanged.
    Current->SnapToView(mPOV);
    Current->OnActivate();
  }
  ChooseOutdoorLens();
  const AGloamPawn_Hero* Hero = mPlayerController ? mPlayerController->GetHero() : nullptr;
  // The bone is looked up once, here. Without a hero or a mesh the index stays INDEX_NONE.
  CameraBoneIndex = Hero && Hero->Mesh ? Hero->Mesh->MatchRefBone(CameraBoneName) : INDEX_NONE;
  // Update returns at once while this flag is missing, so it is set after the rest of the
  // preparation.
  mCameraFlags |= CAMFLAG_Initialised;
}

// -- Zoom and state changes -----------------------------------------------------------------------

void AGloamCamera::SetZoom(UBOOL _bOn, UBOOL _bPlayOut) {
  FGloamPostProcessEffectManager* Effects = GetPostProcessEffectManager();
  UGloamUIContextualActionsComponent* Actions = GetContextualActions();
  if (_bOn) {
    if (Actions) Actions->AddAction(ZoomPrompt(), 0);
    // A negative handle means that no zoom effect is running. The test keeps a repeated switch-on
    // from adding a second effect whose predecessor could no longer be removed.
    if (Effects && mZoomSettings && mZoomEffectHandle < 0) {
      FGloamPostProcessBlendParams Params;
      Params.BlendInTime = mZoomSettings->BlendInTime;
      Params.Priority = GLOAMCAMERA_ZoomPriority;
      AGloamPawn_Hero* Hero = mPlayerController ? mPlayerController->GetHero() : nullptr;
      // The effect is added first because the stack is built on its handle.
      Effects->AddEffect(mZoomEffectHandle, Hero, Params);
      BuildCameraEffectStack(*Effects, mZoomEffectHandle, mZoomSettings->Settings, FALSE);
    }
    mCameraFlags |= CAMFLAG_Zoom;
    return;
  }
  // Played out: the prompt's outro runs (the action was not used).
  if (Actions) Actions->RemoveAction(ZoomPrompt(), _bPlayOut ? 0 : 1);
  // Without zoom settings the effect is removed with a blend time of zero.
  if (Effects && mZoomEffectHandle >= 0) Effects->RemoveEffect(mZoomEffectHandle, mZoomSettings ? mZoomSettings->BlendOutTime : 0.f);
  mZoomEffectHandle = -1;
  mCameraFlags &= ~(DWORD)CAMFLAG_Zoom;
}

namespace {

// The slots whose behaviours run with the view unconstrained.
UBOOL IsFreeAspectSlot(INT _Slot) { return _Slot == 5 || _Slot == 10 || _Slot == 11 || _Slot == 13 || _Slot == 15; }

UBOOL HasGameViewport() { return GEngine && GEngine->GameViewportFrame; }

}  // namespace

void AGloamCamera::LeaveSlotPresentation(INT _Slot) {
  // This mirrors EnterSlotPresentation and has to be given the slot that was entered, so that each
  // constraint pushed there is popped here.
  if (!HasGameViewport()) return;
  if (_Slot == GLOAMCAMERA_CinematicWideSlot) {
    GetPortServices().SetStereoEyeOverride(0);
    PopAspectConstraint(GLOAMCAMERA_AspectWide);
  } else if (IsFreeAspectSlot(_Slot)) {
    PopAspectConstraint(GLOAMCAMERA_AspectFree);
  }
}

void AGloamCamera::EnterSlotPresentation(INT _Slot) {
  if (!HasGameViewport()) return;
  if (_Slot == GLOAMCAMERA_CinematicWideSlot) {
    // 1.7777778 is 16 divided by 9. Update reads the current constraint at its end and copies it
    // to the camera's own aspect fields.
    PushAspectConstraint(GLOAMCAMERA_AspectWide, TRUE, 1.7777778f);
    // A quad-buffer stereo display shows one picture to both eyes while the 16:9 view runs.
    GetPortServices().SetStereoEyeOverride(1);
  } else if (IsFreeAspectSlot(_Slot)) {
    PushAspectConstraint(GLOAMCAMERA_AspectFree, FALSE, 1.3333334f);
  }
}

void AGloamCamera::OnCameraStateChanged(FLOAT _DeltaTime, INT _OldState, INT _NewState) {
  const BYTE _Current = (BYTE)_OldState;
  const BYTE _New = (BYTE)_NewState;
  UGloamCameraBehavior* Old = GetCurrentBehavior();
  UGloamCameraBehavior* New = GetBehaviorForState(_New);
  // Two states of one behaviour go on with its view, unless a change was asked for.
  if (Old && mTransitionManager && (New != Old || mTransitionManager->IsChangePending())) {
    // The new behaviour is already in charge while StartTransition runs; the old one is put back
    // if the start is refused.
    Behaviors[GLOAMCAMERA_NumSlots] = New;
    if (!mTransitionManager->StartTransition(_DeltaTime, mPOV, _Current, Old, _New, New)) {
      // Kept for the next update, which repeats the change with the kept parameters.
      Behaviors[GLOAMCAMERA_NumSlots] = Old;
      // SelectedState still holds the old state here, so the next Update finds the difference
      // again if the selection stands.
      return;
    }
  } else if (New != Old) {
    // Nothing to blend from: a cut.
    if (Old) Old->OnDeactivate();
    Behaviors[GLOAMCAMERA_NumSlots] = New;
    if (New) {
      // The new behaviour begins from the view last shown, so its own motion starts there.
      New->SnapToView(mPOV);
      New->OnActivate();
    }
  }
  // The matinee cut is used up by a change into or out of a cinematic behaviour.
  if ((Old && Old->IsCinematic()) || (New && New->IsCinematic())) mCameraFlags &= ~(DWORD)CAMFLAG_MatineeCancelled;
  // The old slot is left before the new one is entered. From slot 5 to slot 10, both of which use
  // the free aspect, the other order would push the constraint and then pop it again.
  LeaveSlotPresentation(GetSlotForState(_Current));
  EnterSlotPresentation(GetSlotForState(_New));
  SelectedState = _New;
}

void AGloamCamera::ResetCameraState() {
  // A reset shows the state's own view: no blend from before it carries on.
  if (mTransitionManager && mTransitionManager->mCurrentTransition) mTransitionManager->mCurrentTransition->Stop();
  // This has to happen before SelectedState is overwritten, as the old state tells which
  // constraint to pop.
  LeaveSlotPresentation(GetSlotForState(SelectedState));
  const BYTE State = mSelector ? mSelector->SelectCameraState(SelectedState) : SelectedState;
  // A selector result out of range falls back to state 0, whereas Update keeps the present state
  // in that case.
  SelectedState = State < GLOAMCAMERA_NumStates ? State : 0;
  EnterSlotPresentation(GetSlotForState(SelectedState));
  UGloamCameraBehavior* Old = GetCurrentBehavior();
  UGloamCameraBehavior* New = GetBehaviorForState(SelectedState);
  if (New != Old) {
    if (Old) Old->OnDeactivate();
    Behaviors[GLOAMCAMERA_NumSlots] = New;
    if (New) New->OnActivate();
  }
  // The snap to the hero is made even when the behaviour stays the same, since a reset has to
  // discard its present view.
  if (New) New->SnapToHeroView(mPOV);
  if (UGloamUIContextualActionsComponent* Actions = GetContextualActions()) Actions->RemoveAction(ZoomPrompt(), 1);
  FGloamPostProcessEffectManager* Effects = GetPostProcessEffectManager();
  // The zoom is taken down here as in SetZoom, so that handle, prompt and flag agree again.
  if (Effects && mZoomEffectHandle >= 0) Effects->RemoveEffect(mZoomEffectHandle, mZoomSettings ? mZoomSettings->BlendOutTime : 0.f);
  mZoomEffectHandle = -1;
  mCameraFlags &= ~(DWORD)CAMFLAG_Zoom;
}

// -- Matrices and queries -------------------------------------------------------------------------

// -- The update -----------------------------------------------------------------------------------

void AGloamCamera::UpdateCamera(FLOAT DeltaTime) {
  AGloamPawn_Hero* Hero = mPlayerController ? mPlayerController->GetHero() : nullptr;
  if (!(mCameraFlags & CAMFLAG_Initialised) && Hero && GetBehaviorForState(SelectedState)) {
    // The first frame with the hero: its view starts from the hero's.
    Behaviors[GLOAMCAMERA_NumSlots] = GetBehaviorForState(SelectedState);
    // The location is set first because InitCameraOrientation snaps the behaviour to mPOV.
    mPOV.Location = Hero->Location;
    InitCameraOrientation(Hero->Rotation);
  }
  if (!(mCameraFlags & CAMFLAG_Initialised)) {
    // Until there is a hero and a behaviour for the state, the base class supplies the view.
    Super::UpdateCamera(DeltaTime);
    // Gameplay projects through the matrices whichever update filled the view.
    UpdateProjection();
    UpdateCameraToWorld();
    UpdateViewProjection();
    return;
  }
  Update(DeltaTime);
}

void AGloamCamera::Update(FLOAT _DeltaTime) {
  if (!(mCameraFlags & CAMFLAG_Initialised)) return;
  // A camera actor's overrides hold only for the frames that look through it.
  CamOverridePostProcess.OverrideFlags &= ~0xFFu;
  // The view from the end of the last update is kept for the trail and the speeds, which compare
  // it with the new one.
  const FTPOV Last = mPOV;
  AGloamPawn_Hero* Hero = mPlayerController ? mPlayerController->GetHero() : nullptr;
  const FGloam3CController* Controller3C =
      Hero && Hero->m3CComponentManager ? Hero->m3CComponentManager->Controller : nullptr;
  const UBOOL bDefaultStateActive = Controller3C && Controller3C->DefaultStateActive;

  // The zoom toggle.
  if (UGloamActionMapManager* Actions = mPlayerController ? mPlayerController->mActionMapManager : nullptr) {
    static const FName ToggleZoom(TEXT("ToggleZoom"));
    const UBOOL bAvailable = Actions->IsActionAvailable(ToggleZoom);
    // Zoom ends by itself when its action becomes unavailable or the hero's controller leaves its
    // default state. Because the toggle is in the else branch, a request in the same frame cannot
    // switch it on again.
    if (IsZoomOn() && (!bAvailable || !bDefaultStateActive)) {
      SetZoom(FALSE, FALSE);
    } else if (Actions->IsActionRequested(ToggleZoom) && bAvailable && bDefaultStateActive) {
      SetZoom(!IsZoomOn(), TRUE);
    }
  }

  // What the hero stands on carries the camera with it.
  if (AActor* Base = Hero ? Hero->Base : nullptr) {
    // A new base is recorded at its present place, so the difference below is zero in that frame.
    // Otherwise the view would jump by the distance between the two bases.
    if (Base != mBase) {
      mBase = Base;
      mBaseLocation = Base->Location;
      mBaseRotation = Base->Rotation;
    }
    mPOV.Location -= Base->Location - mBaseLocation;
  }

  // Selection, with a forced state kept until the selector changes its mind once.
  BYTE New = mSelector ? mSelector->SelectCameraState(SelectedState) : SelectedState;
  // Zero means that no state is forced, and a number out of range is treated the same way.
  if (ForcedState != 0 && ForcedState >= GLOAMCAMERA_NumStates) ForcedState = 0;
  if (ForcedState != 0) {
    // The selector's choice at the time of forcing is remembered. With state 7 forced while the
    // selector says 3, the camera stays in 7 as long as the answer is 3; when it becomes 4, the
    // force is dropped and 4 is used.
    if (mSelectorStateAtForcing == 0) mSelectorStateAtForcing = New;
    if (New == mSelectorStateAtForcing) {
      New = ForcedState;
    } else {
      ForcedState = 0;
      mSelectorStateAtForcing = 0;
    }
  }
  if (New >= GLOAMCAMERA_NumStates) New = SelectedState;
  // A pending transition request is passed on even when the state stays the same.
  if (New != SelectedState || (mTransitionManager && mTransitionManager->IsChangePending())) {
    OnCameraStateChanged(_DeltaTime, SelectedState, New);
  }

  const UBOOL bDebug = (mCameraFlags & CAMFLAG_Debug) != 0;
  // The behaviour is fetched after the state change, so the new one already drives this frame.
  UGloamCameraBehavior* Current = GetCurrentBehavior();
  if (mTransitionManager && mTransitionManager->IsTransitionActive()) {
    // The anchor is the configured bone if the mesh has it, otherwise the hero's location, and
    // without a hero the view's own.
    FVector Anchor = Hero ? Hero->Location : mPOV.Location;
    if (Hero && Hero->Mesh && mTransitionBone != NAME_None && Hero->Mesh->MatchRefBone(mTransitionBone) != INDEX_NONE) {
      Anchor = Hero->Mesh->GetBoneLocation(mTransitionBone);
    }
    mTransitionManager->UpdateTransition(_DeltaTime, mPOV, bDebug, Anchor);
  } else if (Current) {
    Current->UpdateView(_DeltaTime, mPOV, bDebug);
  }
  // The override comes after the transition or behaviour has written the view, or it would be
  // overwritten.
  if (mbOverrideFOV) mPOV.FOV = mOverrideFOV;

  // The field of view gameplay reads.
  const AGloamCamera* Defaults = Cast<AGloamCamera>(GetClass()->GetDefaultObject());
  // Gameplay gets the default angle during cinematics, not the shot's own. It is read from the
  // class default object because this camera's DefaultFOV is overwritten just below.
  const FLOAT FOV = (Current && !Current->IsCinematic()) ? mPOV.FOV : (Defaults ? Defaults->DefaultFOV : DefaultFOV);
  if (PCOwner) PCOwner->FOVAngle = FOV;
  DefaultFOV = FOV;

  mPOV.Rotation.Normalize();
  // The cache is filled only now that the angles are normalised and the override is in, so readers
  // such as GetFOVAngle see the finished view.
  FillCameraCache(mPOV);
  UpdateHeadHiding();
  UpdateProjection();
  UpdateCameraToWorld();
  UpdateViewProjection();
  if (mBase) {
    // The base's place at the end of this update is what the next one measures its movement from.
    mBaseLocation = mBase->Location;
    mBaseRotation = mBase->Rotation;
  }

  if (bDebug) {
    debugf(TEXT("Current FOV: %f"), mPOV.FOV);
    debugf(TEXT("Current Rot: Yaw:%d, Pitch:%d, Roll:%d"), mPOV.Rotation.Yaw, mPOV.Rotation.Pitch, mPOV.Rotation.Roll);
    debugf(TEXT("Current Loc: %f, %f, %f"), mPOV.Location.X, mPOV.Location.Y, mPOV.Location.Z);
    debugf(TEXT("Camera state %d"), SelectedState);
    DrawViewFrustum();
  }
  if (mCameraFlags & CAMFLAG_Trail) UpdateTrail(Last, _DeltaTime);
  UpdateSpeeds(Last, _DeltaTime);
  UpdateOutdoorLensSpawn();
  for (AEmitter* Effect : mCameraLensEffects) {
    // Lens effects are placed with the finished view, so they do not lag a frame behind it.
    if (auto* Lens = Cast<AEmitterCameraLensEffectBase>(Effect)) Lens->UpdateLocation(mPOV.Location, mPOV.Rotation, mPOV.FOV);
  }
  if (bDebug) debugf(TEXT("Current Loc Speed: X:%f, Y:%f, Z:%f"), mLocationSpeed.X, mLocationSpeed.Y, mLocationSpeed.Z);
  mCameraFlags = (Current && Current->IsCinematic()) ? (mCameraFlags | CAMFLAG_WasCinematic)
                                                     : (mCameraFlags & ~(DWORD)CAMFLAG_WasCinematic);
  SetLocation(mPOV.Location);

  UBOOL bConstrained = FALSE;
  // The search starts from an unconstrained 4:3 view, 4 divided by 3 being 1.3333334.
  FLOAT Ratio = 1.3333334f;
  GetCurrentAspectConstraint(bConstrained, Ratio);
  bConstrainAspectRatio = bConstrained ? 1 : 0;
  ConstrainedAspectRatio = Ratio;
}

void AGloamCamera::UpdateHeadHiding() {
  AGloamPawn_Hero* Hero = mPlayerController ? mPlayerController->GetHero() : nullptr;
  if (!Hero || !Hero->Mesh) return;
  // The index is cached once found. While the bone is missing, the look-up is repeated with each
  // update.
  if (mHeadBoneIndex == INDEX_NONE) mHeadBoneIndex = Hero->Mesh->MatchRefBone(HeadBoneName());
  if (mHeadBoneIndex == INDEX_NONE) return;
  const FLOAT Distance = (mPOV.Location - Hero->Mesh->GetBoneMatrix(mHeadBoneIndex).GetOrigin()).Size();
  // The mode is written only when it changes. A distance equal to the limit counts as near: with a
  // limit of 20, a distance of 20 turns first person on and 21 turns it off.
  if (Distance > mHeadDistance && Hero->mbFirstPersonMode) {
    Hero->mbFirstPersonMode = 0;
  } else if (Distance <= mHeadDistance && !Hero->mbFirstPersonMode) {
    Hero->mbFirstPersonMode = 1;
  }
  if (mCameraFlags & CAMFLAG_Debug) debugf(TEXT("Distance from head bone: %4.2fcm"), Distance);
}

void AGloamCamera::UpdateTrail(const FTPOV& _Start, FLOAT _DeltaTime) {
  // A frame without time would make the ring endless: the count is only checked with time.
  if (_DeltaTime > 0.f && mTrailLocations.Num() >= appTrunc(mTrailSeconds / _DeltaTime)) {
    // The whole trail starts afresh when it is full, instead of losing its oldest point. With 2
    // seconds and frames of 0.25, that happens when eight points are stored.
    mTrailLocations.Empty();
    mTrailDirections.Empty();
  }
  mTrailLocations.AddItem(_Start.Location);
  mTrailDirections.AddItem(_Start.Rotation.Vector());
  const FColor Point(255, 255, 0), Direction(0, 255, 255), Path(255, 128, 0);
  for (INT Index = 0; Index < mTrailLocations.Num(); ++Index) {
    const FVector& Location = mTrailLocations(Index);
    DrawDebugPoint(Location, Point, 3.f, FALSE, 0.f);
    if (Index < mTrailDirections.Num()) DrawDebugLine(Location, Location + mTrailDirections(Index) * 15.f, Direction, FALSE, 0.f);
    // The first point has no predecessor, so the path begins with the second.
    if (Index > 0) DrawDebugLine(mTrailLocations(Index - 1), Location, Path, FALSE, 0.f);
  }
}

void AGloamCamera::UpdateSpeeds(const FTPOV& _Last, FLOAT _DeltaTime) {
  // Speeds need time: a frame without it keeps the last ones.
  if (!(_DeltaTime > 0.f)) return;
  mLocationSpeed = (mPOV.Location - _Last.Location) / _DeltaTime;
  // Normalising gives the short turn, so crossing the wrap point does not show up as a huge speed.
  const FRotator Change = (mPOV.Rotation - _Last.Rotation).GetNormalized();
  // These are rotator units per second, 65536 to a full turn: a change of 100 units in 0.25
  // seconds gives 400.
  mRotationSpeed = FRotator(appTrunc(Change.Pitch / _DeltaTime), appTrunc(Change.Yaw / _DeltaTime),
                            appTrunc(Change.Roll / _DeltaTime));
  // The raw speeds go through blended floats, started anew and then advanced in each timed frame.
  // The mesh gets their blended values, not the raw speeds.
  BlendedFloatStart(mYawRate, (FLOAT)mRotationSpeed.Yaw * UNR_ROT_TO_DEG, 0.2f, 0.f, FALSE);
  BlendedFloatStart(mPitchRate, (FLOAT)mRotationSpeed.Pitch * UNR_ROT_TO_DEG, 0.2f, 0.f, FALSE);
  BlendedFloatUpdate(mYawRate, _DeltaTime);
  BlendedFloatUpdate(mPitchRate, _DeltaTime);
  AGloamPawn_Hero* Hero = mPlayerController ? mPlayerController->GetHero() : nullptr;
  if (Hero && Hero->Mesh) {
    static const FName SpeedX(TEXT("Camera_fRotationSpeedX")), SpeedY(TEXT("Camera_fRotationSpeedY"));
    // The X variable carries the yaw rate and the Y variable the pitch rate.
    Hero->Mesh->SetAnimVariable(SpeedX, mYawRate.Value);
    Hero->Mesh->SetAnimVariable(SpeedY, mPitchRate.Value);
  }
  if (mCameraFlags & CAMFLAG_Debug) debugf(TEXT("Blackboard Rot Speed X: %4.03f, Y: %4.03f"), mYawRate.Value, mPitchRate.Value);
  mFOVSpeed = (mPOV.FOV - _Last.FOV) / _DeltaTime;
}

// -- Look-ups -------------------------------------------------------------------------------------

AGloamCamera* GetGloamCamera(const AController* _Controller) {
  // The const_cast is there for Cast; the controller is only read.
  const APlayerController* Player = Cast<APlayerController>(const_cast<AController*>(_Controller));
  // Null is returned for a controller that is no player's, and for a player whose camera is of
  // another class.
  return Player ? Cast<AGloamCamera>(Player->PlayerCamera) : nullptr;
}

UGloamCameraModifier_CameraShake* GetGloamCameraShakeModifier(const AController* _Controller) {
  if (AGloamCamera* Camera = GetGloamCamera(_Controller)) return Camera->GetGloamShakeModifier();
  // A player camera of another class may still carry this shake modifier, so it is looked for
  // there as well.
  const APlayerController* Player = Cast<APlayerController>(const_cast<AController*>(_Controller));
  return Player && Player->PlayerCamera ? Cast<UGloamCameraModifier_CameraShake>(Player->PlayerCamera->CameraShakeCamMod)
                                        : nullptr;
}
