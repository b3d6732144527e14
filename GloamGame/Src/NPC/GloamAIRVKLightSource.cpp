/*
 * Runs a light and its particle effect that are switched together, with brightness following a
 * curve after each switch. SetLightEnabled flips the flag, starts or stops the particles and hands
 * the matching curve to StartFade; TickSpecial then plays that curve until its time runs out. When
 * switching off with a curve, the light component stays enabled during the fade and is disabled by
 * TickSpecial at the end.
 */
#include "GloamAIRVKLightSource.h"

#include "UnClassBuilder.h"
#include "UnCurve.h"
#include "UnLightComponent.h"
#include "UnParticleSystemComponent.h"

#include <cfloat>

IMPLEMENT_CLASS(AGloamAIRVKLightSource) {
  CONFIG(Engine);
  PROPERTY(mParticleComponent);
  PROPERTY(mLightComponent);
  PROPERTY(mOnCurve, CPF_Edit);
  PROPERTY(mOffCurve, CPF_Edit);
  PROPERTY(mRestBrightness, CPF_Transient);
  PROPERTY(mRemainingTime, CPF_Transient);
  PROPERTY(mCurrentCurve, CPF_Transient);
  PROPERTY_INT(mLightFlags, CPF_Transient);
}

AGloamAIRVKLightSource::AGloamAIRVKLightSource() {
  // Dark until the boss lights it.
  mLightComponent = CreateComponent<UPointLightComponent>(TEXT("RVKLight0"));
  mLightComponent->SetEnabled(FALSE);
  Components.AddItem(mLightComponent);
  mParticleComponent = CreateComponent<UParticleSystemComponent>(TEXT("RVKLightEffect0"));
  mParticleComponent->bAutoActivate = 0;
  Components.AddItem(mParticleComponent);
}

FLOAT AGloamAIRVKLightSource::GetCurveDuration(const UCurve* _Curve) {
  // FLT_MAX is too large for a tick's delta to shrink, so a curve without keys never runs out and
  // is sampled at time 0 throughout.
  return _Curve && _Curve->HasKeys() ? _Curve->GetLastKeyTime() : FLT_MAX;
}

void AGloamAIRVKLightSource::PostBeginPlay() {
  Super::PostBeginPlay();
  if (mLightComponent) mRestBrightness = mLightComponent->Brightness;
}

void AGloamAIRVKLightSource::StartFade(UCurve* _Curve) {
  mRemainingTime = GetCurveDuration(_Curve);
  mCurrentCurve = _Curve;
}

void AGloamAIRVKLightSource::SetLightEnabled(UBOOL _bEnabled) {
  const UBOOL bOn = _bEnabled ? TRUE : FALSE;
  // A repeated request must not restart the fade or the particles.
  if (bOn == IsLightEnabled()) return;
  if (bOn) mLightFlags |= LIGHTFLAG_On;
  else mLightFlags &= ~LIGHTFLAG_On;
  if (mParticleComponent) {
    if (bOn) mParticleComponent->ActivateSystem();
    else mParticleComponent->DeactivateSystem();
  }
  if (bOn) {
    if (mLightComponent) mLightComponent->SetEnabled(TRUE);
    if (mOnCurve) StartFade(mOnCurve);
  } else if (mOffCurve) {
    StartFade(mOffCurve);
  } else if (mLightComponent) {
    mLightComponent->SetEnabled(FALSE);
  }
}

void AGloamAIRVKLightSource::TickSpecial(FLOAT _DeltaSeconds) {
  Super::TickSpecial(_DeltaSeconds);
  if (!mCurrentCurve || !mLightComponent || mLightComponent->IsPendingKill()) return;
  mRemainingTime -= _DeltaSeconds;
  if (mRemainingTime > 0.f) {
    // Time played is duration minus time left: with 1.5 of 2 seconds left, the curve is read at
    // 0.5.
    mLightComponent->Brightness = mCurrentCurve->GetSafeValueAt(GetCurveDuration(mCurrentCurve) - mRemainingTime);
    mLightComponent->BeginDeferredReattach();
    return;
  }
  mRemainingTime = 0.f;
  mCurrentCurve = nullptr;
  // The curve's last value is replaced by the brightness saved in PostBeginPlay, so the next
  // switch does not start from a faded level.
  mLightComponent->Brightness = mRestBrightness;
  mLightComponent->BeginDeferredReattach();
  if (!IsLightEnabled()) mLightComponent->SetEnabled(FALSE);
}
