/*
 * Plays a blink over the screen through a post-process material and switches the eye mode at the
 * moment the blink curve is highest. StartBlink and its callers record what should happen at the
 * peak as bits in mFlags; Tick then samples the curve, writes the material parameters and calls
 * UGloamEyeModeManager once the peak time is reached. The material comes from the local player's
 * post-process chain, so it is looked up again on demand while it is missing.
 */
#include "GloamEyeComponent.h"

#include "GloamEyeModeManager.h"
#include "GloamGameInfo.h"
#include "GloamHelpers.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "UnClassBuilder.h"
#include "UnCurve.h"
#include "UnLocalPlayer.h"
#include "UnMaterial.h"
#include "UnPostProcessChain.h"

IMPLEMENT_CLASS(UGloamEyeSettings) {
  PROPERTY(mColor, CPF_Edit);
  PROPERTY(mScaleMin, CPF_Edit);
  PROPERTY(mScaleMax, CPF_Edit);
  PROPERTY(mIntensityMin, CPF_Edit);
  PROPERTY(mIntensityMax, CPF_Edit);
  PROPERTY(mFillMin, CPF_Edit);
  PROPERTY(mFillMax, CPF_Edit);
  PROPERTY(mCurve, CPF_Edit);
}

IMPLEMENT_CLASS(UGloamEyeComponent) {
  PROPERTY_FORWARD(mHero, AGloamPawn_Hero);
  PROPERTY_FORWARD(mController, AGloamPlayerController);
  PROPERTY_INT(mFlags, CPF_Transient);
  PROPERTY(mElapsed, CPF_Transient);
  PROPERTY(mBlinkEffect, CPF_Transient);
  PROPERTY(mBlinkMaterial, CPF_Transient);
  PROPERTY(mScaleParameter, CPF_Transient);
  PROPERTY(mIntensityParameter, CPF_Transient);
  PROPERTY(mFillParameter, CPF_Transient);
  PROPERTY(mColorParameter, CPF_Transient);
  PROPERTY(mSettings, CPF_Edit);
  NATIVE(ChangeController);
  NATIVE(StartBlink);
  NATIVE(SetEyeMode);
  NATIVE(StartResetBlink);
  NATIVE(StopBlink);
  NATIVE(GetBlinkPeakTime);
}

namespace {

UGloamEyeModeManager* EyeModeManager() {
  AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  return Game ? Game->EyeModeManager : nullptr;
}

}  // namespace

void UGloamEyeComponent::ChangeController(AController* _Controller) {
  AGloamPlayerController* Controller = Cast<AGloamPlayerController>(_Controller);
  // A rejected controller leaves the previous mController in place instead of clearing it.
  if (!Controller || Controller->IsPendingKillActor() || Controller->HasAnyFlags(RF_Unreachable)) return;
  mController = Controller;
}

void UGloamEyeComponent::Attach() {
  Super::Attach();
  // The owner has to be a hero pawn; this cast treats another type as a programming error, not as
  // a case to handle.
  mHero = CastChecked<AGloamPawn_Hero>(Owner);
  FindBlinkEffect();
}

void UGloamEyeComponent::FindBlinkEffect() {
  static const FName EyeBlink(TEXT("EyeBlink"));
  AGloamPlayerController* Local = GetLocalGloamPlayerController();
  ULocalPlayer* Player = Local ? Local->GetLocalPlayer() : nullptr;
  mBlinkEffect = Player ? Cast<UMaterialEffect>(Player->FindPostProcessEffect(EyeBlink)) : nullptr;
  if (!mBlinkEffect) return;
  mBlinkMaterial = Cast<UMaterialInstanceConstant>(mBlinkEffect->Material);
  // The colour is written here and not in Tick, so a change to mSettings->mColor shows after the
  // next lookup.
  if (mBlinkMaterial && mSettings) mBlinkMaterial->SetVectorParameterValue(mColorParameter, FLinearColor(mSettings->mColor));
  SetBlinkEffectShown(FALSE);
}

void UGloamEyeComponent::SetBlinkEffectShown(UBOOL _bShown) {
  if (mBlinkEffect) mBlinkEffect->bShowInGame = _bShown ? 1 : 0;
}

void UGloamEyeComponent::StartBlink(UBOOL _bOpen, UBOOL _bKeepTarget, UBOOL _bForce) {
  // The local player may come after the hero's components attached.
  if (!mBlinkEffect) FindBlinkEffect();
  if (!mBlinkEffect) return;
  // The target is updated even while a blink is running, so a blink still short of its peak can be
  // turned from opening to closing without restarting.
  if (!_bKeepTarget) mFlags = _bOpen ? (mFlags | EYE_OpenAtPeak) : (mFlags & ~EYE_OpenAtPeak);
  if (!IsBeforePeak() || _bForce) {
    SetBlinkEffectShown(TRUE);
    mElapsed = 0.f;
    // Clearing EYE_PeakPassed lets Tick act on the peak again, which a forced restart after the
    // peak depends on.
    mFlags = (mFlags | EYE_Blinking) & ~EYE_PeakPassed;
  }
}

void UGloamEyeComponent::SetEyeMode(UBOOL _bOpen) {
  // Before the peak just the target changes and Tick does the switch; at other times the manager
  // is called at once.
  if (IsBeforePeak()) {
    mFlags = _bOpen ? (mFlags | EYE_OpenAtPeak) : (mFlags & ~EYE_OpenAtPeak);
    return;
  }
  UGloamEyeModeManager* Manager = EyeModeManager();
  if (_bOpen) {
    if (Manager) Manager->Activate();
    mFlags |= EYE_OpenAtPeak;
  } else {
    if (Manager) Manager->SetClosingKind(EYECLOSE_Blink);
    mFlags &= ~EYE_OpenAtPeak;
  }
}

void UGloamEyeComponent::StartResetBlink() {
  mFlags |= EYE_ResetAtPeak;
  // The target is kept, because Tick honours the reset request just when the target is closed and
  // the mode is not open.
  if (!IsBeforePeak()) StartBlink(FALSE, TRUE, FALSE);
}

void UGloamEyeComponent::StopBlink() {
  SetBlinkEffectShown(FALSE);
  mFlags &= ~EYE_Blinking;
}

FLOAT UGloamEyeComponent::GetBlinkPeakTime() {
  // Here, as in GetBlinkDuration, -1 tells the caller that there is no usable curve.
  if (!mSettings || !mSettings->mCurve) return -1.f;
  return mSettings->mCurve->GetMaxOutputInput();
}

void UGloamEyeComponent::SetEyeEnabled(UBOOL _bEnabled, UBOOL _bKeepCurrent, UBOOL _bForce) {
  if (!_bKeepCurrent) mFlags = _bEnabled ? (mFlags | EYE_Enabled) : (mFlags & ~EYE_Enabled);
  if (!(mFlags & EYE_StateApplied) || (mFlags & EYE_ReapplyPending) || _bForce) mFlags |= EYE_ReapplyPending;
}

void UGloamEyeComponent::SetVisionActive(UBOOL _bOn) {
  SetEyeEnabled(_bOn, FALSE, FALSE);
  SetEyeMode(_bOn);
}

// With a blink effect the mode changes at the peak, hidden by the blink; without one it changes
// immediately.
void UGloamEyeComponent::RequestVisionActive(UBOOL _bOn) {
  SetEyeEnabled(_bOn, FALSE, FALSE);
  if (!mBlinkEffect) FindBlinkEffect();
  if (mBlinkEffect) StartBlink(_bOn, FALSE, FALSE);
  else SetEyeMode(_bOn);
}

void UGloamEyeComponent::PlayVisionDenied() {
  mFlags |= EYE_ResetAtPeak;
  // _bKeepCurrent is TRUE, so the FALSE passed first is ignored and EYE_Enabled stays as it was.
  SetEyeEnabled(FALSE, TRUE, TRUE);
}

FLOAT UGloamEyeComponent::GetBlinkDuration() const {
  if (!mSettings || !mSettings->mCurve || !mSettings->mCurve->HasKeys()) return -1.f;
  return mSettings->mCurve->GetLastKeyInput();
}

void UGloamEyeComponent::Tick(FLOAT _DeltaSeconds) {
  if (!(mFlags & EYE_Blinking) || !mBlinkMaterial || !mSettings || !mSettings->mCurve) return;
  const UCurve* Curve = mSettings->mCurve;
  // Clamping keeps the three parameters between their minimum and maximum. With mScaleMin 0.5,
  // mScaleMax 2 and C 0.5 the scale is 1.25.
  const FLOAT C = Clamp(Curve->GetSafeValueAt(mElapsed), 0.f, 1.f);
  const UGloamEyeSettings& S = *mSettings;
  mBlinkMaterial->SetVectorParameterValue(mScaleParameter,
                                          FLinearColor(1.f, S.mScaleMin + (S.mScaleMax - S.mScaleMin) * C, 0.f, 0.f));
  mBlinkMaterial->SetScalarParameterValue(mIntensityParameter, S.mIntensityMin + (S.mIntensityMax - S.mIntensityMin) * C);
  mBlinkMaterial->SetScalarParameterValue(mFillParameter, S.mFillMin + (S.mFillMax - S.mFillMin) * C);
  mElapsed += _DeltaSeconds;
  const FLOAT Peak = Curve->GetMaxOutputInput();
  // The end of the curve is tested on a later tick than the peak, so a long frame cannot skip the
  // switch. With the peak at 0.2 and the last key at 0.5, a first frame of 1 second switches the
  // mode, and the next tick stops the blink.
  if ((mFlags & EYE_PeakPassed) || Peak > mElapsed) {
    if (Curve->GetLastKeyInput() <= mElapsed) StopBlink();
    return;
  }
  if (UGloamEyeModeManager* Manager = EyeModeManager()) {
    if (mFlags & EYE_OpenAtPeak) {
      if (!Manager->IsEyeModeOpen()) Manager->Activate();
    } else if (Manager->IsEyeModeOpen()) {
      Manager->SetClosingKind(EYECLOSE_Blink);
    } else if (mFlags & EYE_ResetAtPeak) {
      Manager->ResetToFullIntensity();
    }
  }
  // The reset request is dropped at the peak even if another branch was taken, so it does not
  // carry over to the next blink.
  mFlags = (mFlags & ~EYE_ResetAtPeak) | EYE_PeakPassed;
}
