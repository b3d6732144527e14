/*
 * Drives a clip's alpha from the time since the last change: full for the hold time, then a linear
 * slide to the faded alpha. Init must run first; afterwards Tick advances the clock and WriteAlpha
 * drops repeats.
 */
#include "HUD/GloamHUDElementFadeController.h"

#include "UnGFxObjects.h"
#include "UnTemplate.h"

#include <cmath>

void FHUDElementFadeController::Init(UGFxObject* _Clip, FLOAT _FadedAlpha, FLOAT _FullAlpha, FLOAT _HoldTime, INT _Mode) {
  mClip = _Clip;
  mFadedAlpha = Clamp(_FadedAlpha, 0.f, 1.f);
  // Full is never below faded: 0.2 with a faded 0.5 becomes 0.5.
  mFullAlpha = Max(Clamp(_FullAlpha, 0.f, 1.f), mFadedAlpha);
  mHoldTime = Max(_HoldTime, 0.f);
  mMode = _Mode;
  mSinceChange = 0.f;
  // -1 lies outside the alpha range, so the write below cannot pass for a repeat.
  mAlpha = -1.f;
  WriteAlpha(mMode == HUDFADE_Off ? 0.f : mFullAlpha);
}

void FHUDElementFadeController::SetMode(INT _Mode) {
  if (_Mode == mMode) return;
  mMode = _Mode;
  mSinceChange = 0.f;
  WriteAlpha(mMode == HUDFADE_Off ? 0.f : mFullAlpha);
}

void FHUDElementFadeController::NotifyChange() {
  if (mMode == HUDFADE_Off) return;
  mSinceChange = 0.f;
  WriteAlpha(mFullAlpha);
}

FLOAT FHUDElementFadeController::TargetAlpha() const {
  switch (mMode) {
    case HUDFADE_Off: return 0.f;
    case HUDFADE_FadeAfterChange: {
      if (mSinceChange <= mHoldTime) return mFullAlpha;
      const FLOAT Progress = Min((mSinceChange - mHoldTime) / FadeSeconds, 1.f);
      return mFullAlpha + (mFadedAlpha - mFullAlpha) * Progress;
    }
    default: return mFullAlpha;
  }
}

void FHUDElementFadeController::Tick(FLOAT _DeltaTime) {
  mSinceChange += Max(_DeltaTime, 0.f);
  WriteAlpha(TargetAlpha());
}

void FHUDElementFadeController::WriteAlpha(FLOAT _Alpha) {
  if (std::fabs(_Alpha - mAlpha) < 1e-8f) return;
  mAlpha = _Alpha;
  if (mClip) mClip->SetFloat(TEXT("alpha"), _Alpha);
}
