// A float that moves from a start value to a target over a duration: what the animation and
// camera code use to smooth a value that jumps (a mesh offset, a view height).
#pragma once

#include "UnObject.h"

class UFloatAverager : public UObject {
  DECLARE_CLASS(UFloatAverager, UObject, 0, GloamGame)

public:
  FLOAT Duration = 0.f;
  FLOAT ElapsedTime = 0.f;
  // How far the blend has come (0 to 1).
  FLOAT BlendRatio = 1.f;
  FLOAT CurrentValue = 0.f;
  FLOAT StartValue = 0.f;
  FLOAT TargetValue = 0.f;

  // Advances the elapsed time (up to the duration) and moves the current value between the start
  // and the target by the blend ratio.
  void Update(FLOAT _DeltaTime);
  // A blend over the duration from the current value to the target; a duration of 0 or less ends
  // on the target at once.
  void StartBlend(FLOAT _Duration);
  void SetTarget(FLOAT _Target) { TargetValue = _Target; }
  // Whether a blend still runs.
  UBOOL IsBlending() const { return ElapsedTime < Duration; }
  // Value and target at once, no blend.
  void Reset(FLOAT _Value);
};
