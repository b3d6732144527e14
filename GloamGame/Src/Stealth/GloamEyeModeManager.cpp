/*
 * Runs the eye mode as a small state machine and drives its picture, sound and tints from it.
 * Activate and SetClosingKind choose a state and add or remove effects; Tick then lets StepState
 * move the intensity and glow, and passes the results to the post-process layer and the audio
 * device. Opening passes from Starting to Open, while closing goes through a curve state or
 * FadingOut to Ending and then Idle. Separately, broadcast messages tint the meshes of single
 * actors.
 */
#include "GloamEyeModeManager.h"

#include "AkSoundAssets.h"
#include "GloamAIManager.h"
#include "GloamAudioDevice.h"
#include "GloamCritterBase.h"
#include "GloamCamera.h"
#include "GloamDifficultyManager.h"
#include "GloamEmitCameraLens.h"
#include "GloamGameInfo.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "GloamPlayerController.h"
#include "GloamRestrictedClassObjectList.h"
#include "UnAkComponent.h"
#include "UnClassBuilder.h"
#include "UnCurve.h"
#include "UnParticleSystemComponent.h"
#include "UnPrimitiveComponent.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"

IMPLEMENT_CLASS(UGloamEyeModeManager) {
  CONFIG(Game);
  IMPLEMENTS(BroadcastReceiver);
  PROPERTY(mState, CPF_Transient);
  PROPERTY(mEyeEffectHandle, CPF_Transient);
  PROPERTY(mFadeEffectHandle, CPF_Transient);
  PROPERTY(mFadeDistanceAsset, CPF_Edit);
  PROPERTY(mAsset, CPF_Edit);
  PROPERTY(mFadeEffectBlendIn, CPF_Edit);
  PROPERTY(mFadeEffectFadeOut, CPF_Edit);
  PROPERTY(mLensEffect, CPF_Edit);
  PROPERTY(mLensEmitter, CPF_Transient);
  PROPERTY(mLastTime, CPF_Transient);
  PROPERTY_FORWARD(mController, AGloamPlayerController);
  PROPERTY(mSeenActors, CPF_Transient);
  PROPERTY(mMarkedActors, CPF_Transient);
  PROPERTY(mExtraActors, CPF_Transient);
  PROPERTY(mValueCurve, CPF_Transient);
  PROPERTY(mValueCurve0, CPF_Edit);
  PROPERTY(mValueCurve1, CPF_Edit);
  PROPERTY(mValueCurve2, CPF_Edit);
  PROPERTY(mStateTime, CPF_Transient);
  PROPERTY(mCloseDuration1, CPF_Transient);
  PROPERTY(mCloseDuration0, CPF_Transient);
  PROPERTY(mCloseDuration2, CPF_Transient);
  PROPERTY(mCheckTimer, CPF_Transient);
  PROPERTY(mCheckPeriod, CPF_Edit);
  PROPERTY(mIntensity, CPF_Transient);
  PROPERTY(mSecondary, CPF_Transient);
  PROPERTY(mGlow, CPF_Transient);
  PROPERTY_INT(mModeFlags, CPF_Edit);
  PROPERTY(mAudio, CPF_Edit);
  PROPERTY(mSubscriber, CPF_Transient);
  PROPERTY_BOOL(mbCloakHidden, CPF_Transient);
}

namespace {

// Layer values at or below this are written as 0.
constexpr FLOAT LayerFloor = 0.01f;
// The tint's numbered mesh parameters: the colour's four components.
constexpr INT TintFirstParameter = 8;

// w = dt / (dt + T/6). When both are 0 (the world stood still, no blend time) the blend is taken as
// done instead of dividing 0 by 0.
FLOAT BlendWeight(FLOAT _DeltaSeconds, FLOAT _BlendTime) {
  // The weight depends on frame time, so the blend slows as it nears its goal. With a step of 0.1
  // and a blend time of 0.6 it is 0.1 / (0.1 + 0.1) = 0.5; with a blend time of 0 it is 1 and the
  // goal is reached in one step.
  const FLOAT Denominator = _DeltaSeconds + _BlendTime / 6.f;
  return Denominator > 0.f ? _DeltaSeconds / Denominator : 1.f;
}

// A missing curve reads as 0, which makes a curve-driven close drop the intensity to 0 in its
// first step.
FLOAT CurveAt(const UCurve* _Curve, FLOAT _Input) { return _Curve ? _Curve->GetSafeValueAt(_Input) : 0.f; }

}  // namespace

UGloamEyeModeManager* GetEyeModeManager() {
  AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  return Game ? Game->EyeModeManager : nullptr;
}

APawn* UGloamEyeModeManager::GetPawn() const { return mController ? mController->Pawn : nullptr; }

void UGloamEyeModeManager::Start() {
  for (INT Kind = 0; Kind < 3; ++Kind) {
    const UCurve* Curve = mAsset ? mAsset->GetCloseCurve(Kind) : nullptr;
    const FLOAT Length = Curve && Curve->HasKeys() ? Curve->GetLastKeyInput() : 0.f;
    // The limit is the longer of the two times, so StepState does not time out a close while its
    // curve or blend is still running. A curve ending at 1.5 with a blend time of 2 gives 2.
    const FLOAT Limit = Max(mAsset ? mAsset->GetCloseBlendTime(Kind) : 0.f, Length);
    (Kind == 0 ? mCloseDuration0 : Kind == 1 ? mCloseDuration1 : mCloseDuration2) = Limit;
  }
  mEyeEffectHandle = -1;
  mFadeEffectHandle = -1;
  UpdateEyeAudio();
  // A second Start must not subscribe again, and a template object only supplies defaults, so it
  // does not listen.
  if (!mSubscriber && !IsTemplate()) {
    // The subscriber hands what it hears to its outer, the manager.
    mSubscriber = ConstructObject<UBroadcastSubscriber>(this);
    mSubscriber->Subscribe(BROADCAST_CritterMessage);
  }
}

void UGloamEyeModeManager::PreLoadCheckpoint() {
  Super::PreLoadCheckpoint();
  // The mode is closed through the normal path so that the fade effect, lens emitter and cloak
  // hiding are undone as well.
  if (IsEyeModeOpen()) SetClosingKind(EYECLOSE_Blink);
}

void UGloamEyeModeManager::UpdateEyeAudio() {
  UAkAudioDevice* Device = UGloamAudioDevice::GetEngineAudioDevice();
  if (!Device) return;
  // The intensity is sent as a whole number from 0 to 100, with the fraction cut off: 0.456 is
  // sent as 45.
  Device->SetGlobalRTPCValue(EyeIntensityRTPC, (FLOAT)(INT)(mIntensity * 100.f), 0);
}

void UGloamEyeModeManager::PlaySound(INT _Kind) {
  AActor* Pawn = GetPawn();
  if (!Pawn || !mAudio) return;
  // A kind can post up to two events. Both closing kinds share the second one, and empty slots are
  // skipped below.
  UAkEvent* Events[2] = {nullptr, nullptr};
  switch (_Kind) {
    case 0: Events[0] = mAudio->mOpenEvent, Events[1] = mAudio->mSecondOpenEvent; break;
    case 1: Events[0] = mAudio->mFirstCloseEvent, Events[1] = mAudio->mCommonCloseEvent; break;
    case 2: Events[0] = mAudio->mSecondCloseEvent, Events[1] = mAudio->mCommonCloseEvent; break;
    case 3: Events[0] = mAudio->mFinalEvent; break;
    default: return;
  }
  if (!UGloamAudioDevice::GetEngineAudioDevice()) return;
  for (UAkEvent* Event : Events) {
    if (Event) UGloamAudioDevice::PostSoundEvent(Pawn, Event, NAME_None);
  }
}

void UGloamEyeModeManager::SetNPCEyeAudioValue(FLOAT _Value) {
  AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  UGloamAIManager* AI = Game ? Game->AIManager : nullptr;
  if (!AI) return;
  for (APawn* NPC : AI->mNPCs) {
    if (!NPC) continue;
    for (UActorComponent* Component : NPC->Components) {
      if (UAkComponent* Emitter = Cast<UAkComponent>(Component)) Emitter->mEyeAudioValue = _Value;
    }
  }
}

void UGloamEyeModeManager::SetCloakHidden(UBOOL _bHidden) {
  // The component is told about changes only, so repeated calls with the same state do not upset
  // its count.
  if (_bHidden == (UBOOL)mbCloakHidden) return;
  AGloamPawn_Hero* Hero = Cast<AGloamPawn_Hero>(GetPawn());
  if (!Hero || !Hero->mCloakComponent) return;
  Hero->mCloakComponent->UpdateHideCloakEffectCount(!_bHidden);
  // The flag is set after the call has been made; when there is no hero or cloak component it
  // stays unchanged and a later call can try again.
  mbCloakHidden = _bHidden ? 1 : 0;
}

// Does nothing while the effect is active, so opening and resetting can both call it. Closing
// fades this effect through its layer values, whereas the fade effect is removed by
// SetClosingKind.
void UGloamEyeModeManager::AddEyeEffect() {
  FGloamPostProcessEffectManager* Effects = GetPostProcessEffectManager();
  if (!Effects || !mAsset || !Effects->IsEffectInactive(mEyeEffectHandle)) return;
  FGloamPostProcessBlendParams Params;
  Params.Priority = EyeEffectPriority;
  Effects->AddEffect(mEyeEffectHandle, GetPawn(), Params);
  CameraEffectStackAddDOFLayer(*Effects, mEyeEffectHandle, mAsset->mEyeParams, mAsset, TEXT("Eye"));
}

void UGloamEyeModeManager::ApplyEffects() {
  FGloamPostProcessEffectManager* Effects = GetPostProcessEffectManager();
  if (!GetPawn() || !Effects) return;
  AddEyeEffect();
  // Layers are added just when the effect itself is new, so activating again does not stack them.
  // A missing settings object leaves out its layer.
  if (Effects->IsEffectInactive(mFadeEffectHandle)) {
    FGloamPostProcessBlendParams Params;
    Params.BlendInTime = mFadeEffectBlendIn;
    Params.Priority = EyeEffectPriority;
    Effects->AddEffect(mFadeEffectHandle, GetPawn(), Params);
    if (const auto* ProxyLight = mAsset ? Cast<UGloamCloakLightLayerSettings>(mAsset->mProxyLightSettings) : nullptr) {
      CameraEffectStackAddCloakChaseLayer(*Effects, mFadeEffectHandle,
                                          ProxyLight->Layer.ToRecord<FGloamPostProcessProxyLightParams>(), nullptr,
                                          TEXT("ProxyLight"));
    }
    if (mFadeDistanceAsset) {
      CameraEffectStackAddDOFLayer(*Effects, mFadeEffectHandle,
                                   mFadeDistanceAsset->Layer.ToRecord<FGloamPostProcessEyeFadeDistanceParams>(), nullptr,
                                   TEXT("EyeFadeDistance"));
    }
  }
  if (AGloamCamera* Camera = mController ? Cast<AGloamCamera>(mController->PlayerCamera) : nullptr) {
    mLensEmitter = Camera->SpawnLensEffect(mLensEffect, 0.f, nullptr);
  }
}

void UGloamEyeModeManager::Activate() {
  AGloamPawn_Hero* Hero = Cast<AGloamPawn_Hero>(GetPawn());
  if ((mModeFlags & EYEMODE_CheckPermission) && Hero && !Hero->IsInMoveStateA()) {
    // Refusing permission also cuts short a mode that is starting, open or closing along a curve:
    // the next step clears it. A fade-out already under way is left to finish.
    if (mState != EYESTATE_Idle && mState != EYESTATE_FadingOut && mState != EYESTATE_Ending) mState = EYESTATE_Ending;
    return;
  }
  if (GetPawn()) {
    PlaySound(0);
    mState = EYESTATE_Starting;
  }
  eventActivateSeenThroughEyeEvents(1);
  SetNPCEyeAudioValue(mAudio ? mAudio->mNPCEyeAudioValue : 1.25f);
  ApplyEffects();
  SetCloakHidden(TRUE);
}

// Picks the closing state, its secondary value curve and the sound, then undoes what Activate
// added. It can be called while a close is already running, and then moves to the new curve
// without a jump in intensity.
void UGloamEyeModeManager::SetClosingKind(BYTE _Kind) {
  const UBOOL bClosingAlongCurve =
      mState == EYESTATE_Closing1 || mState == EYESTATE_Closing2 || mState == EYESTATE_Closing0;
  // A close that is already following a curve keeps its time, because a time other than 0 is what
  // triggers the placement on the new curve below.
  if (!bClosingAlongCurve) mStateTime = 0.f;
  UCurve* PlaceCurve = nullptr;
  INT Sound = 2;
  BYTE Next = mState;
  switch (_Kind) {
    case EYECLOSE_Curve0:
      PlaceCurve = mAsset ? mAsset->mCloseCurve0 : nullptr, mValueCurve = mValueCurve0, Next = EYESTATE_Closing0;
      break;
    case EYECLOSE_Curve1:
      PlaceCurve = mAsset ? mAsset->mCloseCurve1 : nullptr, mValueCurve = mValueCurve1, Next = EYESTATE_Closing1;
      break;
    case EYECLOSE_Curve2:
      PlaceCurve = mAsset ? mAsset->mCloseCurve2 : nullptr, mValueCurve = mValueCurve2, Next = EYESTATE_Closing2;
      break;
    case EYECLOSE_Blink:
      // Without this mode flag the fade is a plain blend that does not read the state time, so no
      // curve is needed to place it.
      if (mModeFlags & EYEMODE_FadeAlongCurve) PlaceCurve = mAsset ? mAsset->mCloseCurve0 : nullptr;
      Sound = 1;
      if (mIntensity >= 0.f && mGlow >= 0.f) Next = EYESTATE_FadingOut;
      break;
    case EYECLOSE_Curve4:
      PlaceCurve = mAsset ? mAsset->mCloseCurve0 : nullptr, mValueCurve = mValueCurve2, Next = EYESTATE_Closing2;
      break;
    default: return;
  }
  // Finds the time at which the new curve has the present intensity. If the intensity is 0.4 and
  // the new curve passes 0.4 at 0.6 seconds, the close goes on from 0.6. A close from the open
  // state has time 0 and starts at the curve's beginning.
  if (mStateTime != 0.f && PlaceCurve) mStateTime = PlaceCurve->GetInputForOutput(mIntensity);
  PlaySound(Sound);
  mState = Next;
  SetNPCEyeAudioValue(0.f);
  if (FGloamPostProcessEffectManager* Effects = GetPostProcessEffectManager()) {
    // The check lets a second closing call pass without removing the effect twice.
    if (!Effects->IsEffectInactive(mFadeEffectHandle)) Effects->RemoveEffect(mFadeEffectHandle, mFadeEffectFadeOut);
  }
  AGloamCamera* Camera = mController ? Cast<AGloamCamera>(mController->PlayerCamera) : nullptr;
  if (mLensEmitter && Camera) {
    if (mLensEmitter->ParticleSystemComponent) mLensEmitter->ParticleSystemComponent->DeactivateSystem();
    Camera->RemoveCameraLensEffect(mLensEmitter);
    // Cleared so that a further closing call does not deactivate the same emitter again.
    mLensEmitter = nullptr;
  }
  SetCloakHidden(FALSE);
}

// Shows the eye layer at full intensity without glow and lets it fade from there, without passing
// through Activate.
void UGloamEyeModeManager::ResetToFullIntensity() {
  // The effect must exist before WriteEyeLayer runs below, as that writes nothing when it finds no
  // layer.
  if (GetPawn()) AddEyeEffect();
  mIntensity = 1.f;
  mGlow = 0.f;
  CopyAIManagerLists();
  WriteEyeLayer();
  UpdateEyeAudio();
  AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  UGloamAIManager* AI = Game ? Game->AIManager : nullptr;
  if (AI && AI->mEyeSound && GetPawn() && UGloamAudioDevice::GetEngineAudioDevice()) {
    UGloamAudioDevice::PostSoundEvent(GetPawn(), AI->mEyeSound, NAME_None);
  }
  mState = EYESTATE_FadingOut;
  // Starts the fade at the point where the curve yields full intensity. The time matters when
  // EYEMODE_FadeAlongCurve is set.
  mStateTime = mAsset && mAsset->mCloseCurve0 ? mAsset->mCloseCurve0->GetInputForOutput(mIntensity) : 0.f;
}

void UGloamEyeModeManager::CopyAIManagerLists() {
  AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  UGloamAIManager* AI = Game ? Game->AIManager : nullptr;
  // Without an AI manager the lists keep their last contents.
  if (!AI) return;
  mSeenActors = AI->mEyeSeenActors;
  mMarkedActors = AI->mEyeMarkedActors;
}

void UGloamEyeModeManager::WriteEyeLayer() {
  FGloamPostProcessEffectManager* Effects = GetPostProcessEffectManager();
  FGloamPostProcessEyeParams* Layer = Effects ? Effects->FindLayerParams<FGloamPostProcessEyeParams>(mEyeEffectHandle) : nullptr;
  if (!Layer) return;
  // The intensity is the layer's weight, the glow its first value.
  Layer->Weight = mIntensity > LayerFloor ? mIntensity : 0.f;
  Layer->Value1 = mGlow > LayerFloor ? mGlow : 0.f;
}

// Advances the state by one step and returns TRUE when there are new values for Tick to pass on. A
// case that leaves L, S or G alone sets the matching field to 0.
UBOOL UGloamEyeModeManager::StepState(FLOAT _DeltaSeconds) {
  FLOAT L = 0.f, S = 0.f, G = 0.f;
  switch (mState) {
    case EYESTATE_Starting:
      // L and G are still 0 here, so this step resets intensity and glow. Opening therefore starts
      // from 0 even when it interrupts a close.
      mState = EYESTATE_Open;
      break;
    case EYESTATE_Open:
      // Once the intensity is exactly 1 the glow is set to 1 too and blending stops. Until then a
      // weight of 0.5 takes the intensity from 0 to 0.5 and then to 0.75.
      if (mIntensity == 1.f) {
        L = G = 1.f;
      } else {
        const FLOAT W = BlendWeight(_DeltaSeconds, mAsset ? mAsset->mOpenBlendTime : 0.f);
        L = mIntensity + (1.f - mIntensity) * W;
        G = mGlow + (1.f - mGlow) * W;
      }
      break;
    case EYESTATE_Closing1:
    case EYESTATE_Closing2:
    case EYESTATE_Closing0: {
      const INT Kind = mState == EYESTATE_Closing1 ? 1 : mState == EYESTATE_Closing2 ? 2 : 0;
      mStateTime += _DeltaSeconds;
      // Taking the smaller value means a close never brightens the picture: at intensity 0.3, a
      // curve value of 0.8 still gives 0.3.
      L = Min(CurveAt(mAsset ? mAsset->GetCloseCurve(Kind) : nullptr, mStateTime), mIntensity);
      G = mGlow - mGlow * BlendWeight(_DeltaSeconds, mAsset ? mAsset->GetCloseBlendTime(Kind) : 0.f);
      if (mValueCurve) S = mValueCurve->GetSafeValueAt(mStateTime);
      const FLOAT Threshold = mState == EYESTATE_Closing1 ? 1e-8f : 0.001f;
      const FLOAT Limit = Kind == 1 ? mCloseDuration1 : Kind == 2 ? mCloseDuration2 : mCloseDuration0;
      // The time limit is needed because the glow blend shrinks by a share of itself and may take
      // long to fall under the threshold. Ending is carried out in the next step.
      if ((Abs(L) < Threshold && Abs(G) < Threshold) || mStateTime > Limit) mState = EYESTATE_Ending;
      break;
    }
    case EYESTATE_FadingOut: {
      mStateTime += _DeltaSeconds;
      const FLOAT W = BlendWeight(_DeltaSeconds, mAsset ? mAsset->mFadeOutBlendTime : 0.f);
      if (mModeFlags & EYEMODE_FadeAlongCurve) {
        L = Min(CurveAt(mAsset ? mAsset->mCloseCurve0 : nullptr, mStateTime), mIntensity);
      } else {
        L = mIntensity - mIntensity * W;
      }
      G = mGlow - mGlow * W;
      // WriteEyeLayer already writes 0 for values this small, so the change to Ending causes no
      // visible step. This state has no time limit.
      if (Abs(L) < 0.01f && Abs(G) < 0.001f) mState = EYESTATE_Ending;
      break;
    }
    case EYESTATE_Ending:
      mIntensity = 0.f;
      mSecondary = 0.f;
      mState = EYESTATE_Idle;
      if (GetPawn()) {
        mSeenActors.Empty();
        mMarkedActors.Empty();
        mExtraActors.Empty();
      }
      eventActivateSeenThroughEyeEvents(0);
      // Returning FALSE also stops Tick from copying the AI manager's lists back into those just
      // emptied.
      return FALSE;
    default: return FALSE;
  }
  // The clamp holds the intensity at 0 if a close curve dips below it.
  mIntensity = Clamp(L, 0.f, 1.f);
  mGlow = G;
  mSecondary = S;
  return TRUE;
}

void UGloamEyeModeManager::Tick(FLOAT /*_DeltaSeconds*/) {
  const UWorld* World = mController ? mController->GetWorld() : nullptr;
  const AWorldInfo* Info = World ? World->GetWorldInfo() : nullptr;
  const FLOAT Now = Info ? Info->TimeSeconds : 0.f;
  // The step is taken from world time, not from the tick's argument, so the mode stands still when
  // the world does.
  const FLOAT DeltaSeconds = Now - mLastTime;
  // Stored before the early return, so time spent idle does not pile up: after 30 idle seconds the
  // first step is still one frame long.
  mLastTime = Now;
  if (!GetPawn() || mState == EYESTATE_Idle) return;
  if (!StepState(DeltaSeconds)) return;
  CopyAIManagerLists();
  WriteEyeLayer();
  UpdateEyeAudio();
  if (mModeFlags & EYEMODE_PeriodicCheck) mCheckTimer += DeltaSeconds;
  if (mCheckTimer >= mCheckPeriod) {
    eventCheckSeenThroughEyeEvents();
    // The timer restarts at 0 and drops any excess, so at least a full period passes between
    // checks.
    mCheckTimer = 0.f;
  }
}

FLinearColor UGloamEyeModeManager::GetKindColor(INT _Kind) const {
  if (!mAsset) return FLinearColor(0.f, 0.f, 0.f, 0.f);
  switch (_Kind) {
    case 1: return mAsset->mFirstColor;
    case 2: return mAsset->mSecondColor;
    case 5: return mAsset->mThirdColor;
    case 4: {
      const AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
      const INT Difficulty = Game && Game->DifficultyManager ? Game->DifficultyManager->mCurrentIndex : 0;
      // Indexes 0 to 3 have their own colour. An index of 2 reads entry 2, 5 falls back to
      // mThirdColor, and -1 is raised to entry 0.
      if (Difficulty > 3) return mAsset->mThirdColor;
      return mAsset->mDifficultyColors[Max(Difficulty, 0)];
    }
    default: return FLinearColor(0.f, 0.f, 0.f, 0.f);
  }
}

// Message kinds are numbered differently from the kinds in GetKindColor: 5 is the NPC colour here
// but the third colour there, so the two must not be swapped.
FLinearColor UGloamEyeModeManager::GetMessageKindColor(INT _Kind) const {
  if (!mAsset) return FLinearColor(0.f, 0.f, 0.f, 0.f);
  switch (_Kind) {
    case 0:
    case 1: return mAsset->mFirstColor;
    case 2: return mAsset->mSecondColor;
    case 3: return mAsset->mThirdColor;
    case 4:
    case 5:
    case 6: return mAsset->mNPCColor;
    default: return FLinearColor(0.f, 0.f, 0.f, 0.f);
  }
}

void UGloamEyeModeManager::TintActor(AActor* _Actor, const FLinearColor& _Color) const {
  if (!_Actor) return;
  const FLOAT Fade = mAsset ? mAsset->mTintFadeTime : 0.f;
  const FLOAT Components[4] = {_Color.R, _Color.G, _Color.B, _Color.A};
  for (UActorComponent* Component : _Actor->Components) {
    UMeshComponent* Mesh = Cast<UMeshComponent>(Component);
    if (!Mesh) continue;
    // Red goes to parameter 8 and alpha to 11. The fades are updated once, after the four
    // components have been stored.
    for (INT Index = 0; Index < 4; ++Index) Mesh->StoreFadedParameter(TintFirstParameter + Index, Components[Index], Fade);
    Mesh->UpdateParameterFades();
  }
}

void UGloamEyeModeManager::TintPawn(APawn* _Pawn, const FLinearColor& _Color, const FLinearColor& _AttachmentColor) const {
  if (!_Pawn) return;
  TintActor(_Pawn, _Color);
  if (AGloamPawn_NPC* NPC = Cast<AGloamPawn_NPC>(_Pawn)) {
    // Carried items are separate actors with their own meshes, so tinting the pawn does not reach
    // them.
    for (AActor* Attached : NPC->mCarriedItems) {
      if (Attached) TintActor(Attached, _AttachmentColor);
    }
  }
}

void UGloamEyeModeManager::TintPawnByKind(APawn* _Pawn, INT _Kind) {
  const FLinearColor Color = GetKindColor(_Kind);
  TintPawn(_Pawn, Color, Color);
}

void UGloamEyeModeManager::TintPawnForKind6(APawn* _Pawn) {
  // Without an asset the pawn keeps its present tint, whereas TintPawnByKind would write a colour
  // of zeros.
  if (!mAsset) return;
  TintPawn(_Pawn, mAsset->mNPCColor, mAsset->mFirstColor);
}

void UGloamEyeModeManager::OnMessage(const FBroadcastMessage& _Message) {
  if (_Message.Channel != BROADCAST_CritterMessage) return;
  // Value 0 is the actor and value 1 the colour kind. A message lacking either is ignored, but an
  // unknown kind still tints the actor with zeros.
  const FBroadcastValue* Subject = _Message.GetValue(0);
  const FBroadcastValue* Kind = _Message.GetValue(1);
  AActor* Actor = Subject ? Cast<AActor>(Subject->GetObject()) : nullptr;
  if (Actor && Kind) TintActor(Actor, GetMessageKindColor(Kind->GetInteger()));
}
