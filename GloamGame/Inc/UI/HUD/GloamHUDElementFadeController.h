// A HUD element's fade by the player's display mode: 0 keeps it at full alpha, 1 fades it to its
// faded alpha once it has gone the hold time without a change, 2 keeps it at alpha 0. It writes
// the clip's "alpha" only when the alpha moves.
#pragma once

#include "CoreTypes.h"

class UGFxObject;

enum EHUDElementFadeMode : INT {
  HUDFADE_AlwaysOn = 0,
  HUDFADE_FadeAfterChange = 1,
  HUDFADE_Off = 2,
};

struct FHUDElementFadeController {
  UGFxObject* mClip = nullptr;
  INT mMode = HUDFADE_AlwaysOn;
  FLOAT mFadedAlpha = 0.f;
  FLOAT mFullAlpha = 1.f;
  FLOAT mHoldTime = 0.f;
  // Seconds since the last change, and the alpha last written (-1 before the first).
  FLOAT mSinceChange = 0.f;
  FLOAT mAlpha = -1.f;

  // Seconds the alpha takes to go from full to faded.
  static constexpr FLOAT FadeSeconds = 0.5f;

  // The alphas clamped to 0..1, full not below faded; the clip shows the mode at once.
  void Init(UGFxObject* _Clip, FLOAT _FadedAlpha, FLOAT _FullAlpha, FLOAT _HoldTime, INT _Mode);
  void SetMode(INT _Mode);
  // Back to full alpha, the hold starting over (not while off).
  void NotifyChange();
  void Tick(FLOAT _DeltaTime);

private:
  FLOAT TargetAlpha() const;
  void WriteAlpha(FLOAT _Alpha);
};
