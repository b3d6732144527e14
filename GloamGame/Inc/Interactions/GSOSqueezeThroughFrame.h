// The squeeze-through's frame (kind 18): the hero's progress through the gap, the mashing step and
// its decay, the hero mesh's root-motion modes from before the interaction, and whether the
// loading movie started.
#pragma once

#include "Camera/BlendedValues.h"
#include "Data/GSOBehaviorExecutionStack.h"

inline constexpr INT GSOFRAME_SqueezeThrough = 18;

struct FSqueezeThroughFrame : FComplexInteractionFrame {
  // 0 to 1, never ahead of the loading.
  FBlendedFloat mProgress;
  FLOAT mStep = 0.f;
  FLOAT mDecay = 0.f;
  BYTE mSavedRootMotionMode = 0;
  BYTE mSavedRootMotionRotationMode = 0;
  // Set once the start found its streaming volume and took over the hero's mesh and the loader;
  // only then does the end give them back.
  BYTE mbStarted = 0;
  BYTE Spare[1] = {};
  INT mMovieStarted = 0;
  BYTE Spare2[16] = {};
  BYTE GetKind() const override { return GSOFRAME_SqueezeThrough; }
};
