// A 2-D value that glides to a goal over a time (the focus moment's crosshair, screen-space
// widgets): its value, the velocity it ends on and the running animation, which lives in the
// active-blend registry as every blended value's does. At rest it costs nothing. Game thread only.
#pragma once

#include "Camera/BlendedValues.h"
#include "UnVector.h"

struct FGloamTween2D {
  // The value, its present rate and the running animation's id (-1: none).
  FBlendedVector2D mBlend;
  FVector2D mEndVelocity = FVector2D(0.f, 0.f);

  const FVector2D& GetValue() const { return mBlend.Value; }
  INT GetHandle() const { return mBlend.BlendId; }
  UBOOL IsAnimating() const { return BlendedVector2DGetRemainingTime(mBlend) > 0.f; }

  // At once: a running animation is dropped.
  void Set(const FVector2D& _Value) { BlendedVector2DSet(mBlend, _Value, mEndVelocity); }
  // The running animation heads for the new goal in the time it has left; at rest the value
  // jumps there.
  void Retarget(const FVector2D& _Goal) { BlendedVector2DRetarget(mBlend, _Goal, mEndVelocity); }
  // A glide from where it is; with _bSkipIfSame a goal and end velocity already those of the
  // running one (within 0.0001) change nothing.
  void Start(const FVector2D& _Goal, FLOAT _Duration, UBOOL _bSkipIfSame) {
    BlendedVector2DStart(mBlend, _Goal, _Duration, mEndVelocity, _bSkipIfSame);
  }
  void Advance(FLOAT _DeltaTime) { BlendedVector2DUpdate(mBlend, _DeltaTime); }
};
