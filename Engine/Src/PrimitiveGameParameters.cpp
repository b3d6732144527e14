// The game's indexed material parameters of primitives.
#include "UnClock.h"
#include "UnPrimitiveComponent.h"

void UPrimitiveComponent::SetGameParameter(INT Index, FLOAT Value, FLOAT BlendTime) {
  if (Index < 0 || Index >= NumGameParameters) return;
  FGameParameter& Parameter = GameParameters[Index];
  // A target of zero takes effect at once, whatever the blend time.
  const UBOOL bBlend = BlendTime > 0.f && Value != 0.f;
  // Must run before the fields below are overwritten, as it reads the running blend. Retargeting a
  // 0 to 1 blend of 2 s after 1 s starts from 0.5, without a jump.
  Parameter.From = bBlend ? GetGameParameter(Index) : Value;
  Parameter.To = Value;
  Parameter.StartTime = appSeconds();
  Parameter.BlendTime = bBlend ? BlendTime : 0.f;
}

FLOAT UPrimitiveComponent::GetGameParameter(INT Index) const {
  if (Index < 0 || Index >= NumGameParameters) return 0.f;
  const FGameParameter& Parameter = GameParameters[Index];
  // Also keeps the division below away from zero.
  if (Parameter.BlendTime <= 0.f) return Parameter.To;
  const FLOAT Alpha = (FLOAT)((appSeconds() - Parameter.StartTime) / Parameter.BlendTime);
  if (Alpha >= 1.f) return Parameter.To;
  return Parameter.From + (Parameter.To - Parameter.From) * (Alpha < 0.f ? 0.f : Alpha);
}

// Gives the end value even while a blend is still under way.
FLOAT UPrimitiveComponent::GetGameParameterTarget(INT Index) const {
  return Index >= 0 && Index < NumGameParameters ? GameParameters[Index].To : 0.f;
}
