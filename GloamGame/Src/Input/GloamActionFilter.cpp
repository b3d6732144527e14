/*
 * Shapes a two-axis stick input before it is used. The base filter passes input through, the curve
 * filter moves the previous output towards a target speed at a rate read from curves, and the
 * camera filter scales the response by a ramp for each axis. The curve filter takes its history
 * from the _Previous argument, whereas the camera filter keeps its ramp in the object between
 * calls.
 */
#include "GloamActionFilter.h"

#include "UnClassBuilder.h"
#include "UnCurve.h"

#include <cmath>

IMPLEMENT_CLASS(UGloamActionFilter) { CONFIG(Engine); }

IMPLEMENT_CLASS(UGloamActionFilterCurve) {
  CONFIG(Engine);
  PROPERTY_BOOL(mbRadial);
  PROPERTY(mSpeedCurve);
  PROPERTY(mSpeedCurveY);
  PROPERTY(mAccelerationCurve);
  PROPERTY(mAccelerationCurveY);
  PROPERTY(mDecelerationCurve);
  PROPERTY(mScale);
}

IMPLEMENT_CLASS(UGloamActionFilterCamera) {
  CONFIG(Engine);
  PROPERTY(mResponseCurve);
  PROPERTY(mRampThreshold);
  PROPERTY(mMinScale);
  PROPERTY(mMaxScale);
  PROPERTY(mRampTime);
  PROPERTY(mRamp);
}

namespace {

FVector2D Normalised(const FVector2D& _Value) {
  const FLOAT SizeSquared = _Value.X * _Value.X + _Value.Y * _Value.Y;
  // Lengths up to 1e-4 give a zero vector, which avoids dividing by zero.
  if (SizeSquared <= 1e-8f) return FVector2D(0.f, 0.f);
  const FLOAT Scale = 1.f / std::sqrt(SizeSquared);
  return FVector2D(_Value.X * Scale, _Value.Y * Scale);
}

FLOAT SignOf(FLOAT _Value) { return _Value > 0.f ? 1.f : _Value < 0.f ? -1.f : 0.f; }

}  // namespace

void UGloamActionFilter::ApplyFilter(FLOAT /*_DeltaTime*/, const FVector2D& _Input, const FVector2D& /*_Previous*/,
                                     FVector2D& _Output, FVector2D* /*_OutTarget*/, FLOAT* /*_OutRate*/) {
  _Output = _Input;
}

void UGloamActionFilterCurve::ApplyFilter(FLOAT _DeltaTime, const FVector2D& _Input, const FVector2D& _Previous,
                                          FVector2D& _Output, FVector2D* _OutTarget, FLOAT* _OutRate) {
  const FLOAT AbsX = Clamp(std::fabs(_Input.X), 0.f, 1.f);
  const FLOAT AbsY = Clamp(std::fabs(_Input.Y), 0.f, 1.f);
  const FLOAT Magnitude = _Input.Size();
  // Without a Y speed curve the filter falls back to one speed for both axes.
  const UBOOL bRadial = mbRadial || !mSpeedCurveY;
  FLOAT Target = mSpeedCurve ? mSpeedCurve->GetSafeValueAt(Magnitude) * mScale.X : Magnitude;
  if (!bRadial) {
    const FLOAT TargetY = mSpeedCurveY->GetSafeValueAt(Magnitude) * mScale.Y;
    // Each axis weights its own speed. Input (0.6, 0.8) with speeds 1 and 0.5 gives sqrt(0.36 +
    // 0.16), about 0.72.
    Target = std::sqrt((Target * AbsX) * (Target * AbsX) + (TargetY * AbsY) * (TargetY * AbsY));
  }
  // The previous speed counts as negative when the stick turned back or was let go.
  FLOAT Previous = _Previous.Size();
  const FLOAT Dot = _Input.X * _Previous.X + _Input.Y * _Previous.Y;
  if (Dot < 0.f || (std::fabs(_Input.X) < 1e-4f && std::fabs(_Input.Y) < 1e-4f)) Previous = -Previous;
  // Speeding up needs a larger speed on the same side of zero, or a start from rest; a reversal
  // therefore uses the deceleration curve first.
  const UBOOL bSpeedingUp =
      (SignOf(Target) == SignOf(Previous) || Previous == 0.f) && std::fabs(Target) > std::fabs(Previous);
  const UBOOL bRadialRate = bRadial || !mAccelerationCurveY;
  FLOAT Rate = 0.f;
  if (bSpeedingUp) {
    if (mAccelerationCurve) {
      FLOAT Response = mAccelerationCurve->GetSafeValueAt(Magnitude);
      if (!bRadialRate) {
        const FLOAT ResponseY = mAccelerationCurveY->GetSafeValueAt(Magnitude);
        Response = std::sqrt((Response * AbsX) * (Response * AbsX) + (ResponseY * AbsY) * (ResponseY * AbsY));
      }
      Rate = Response;
    }
  } else if (mDecelerationCurve) {
    // Divides the scale out again to get a curve position: a previous speed of 0.5 with scale 2
    // reads the curve at 0.25.
    const FLOAT Speed = mScale.X != 0.f ? std::fabs(Previous) / mScale.X : 1.f;
    Rate = mDecelerationCurve->GetSafeValueAt(Clamp(Speed, 0.f, 1.f));
  }
  FLOAT Result = Target;
  // A rate of 0 jumps straight to the target. With rate 0.6 and a step of 0.1 the blend is 0.1 /
  // (0.1 + 0.1), half the way: a released stick with target 0 goes from -0.8 to -0.4, giving 0.4
  // along the old direction.
  if (Rate > 0.f) Result = Previous + (Target - Previous) * _DeltaTime / (Rate / 6.f + _DeltaTime);
  // Slowing through zero keeps the old direction.
  const FVector2D Direction = Result >= 0.f ? Normalised(_Input) : Normalised(_Previous);
  _Output = FVector2D(Direction.X * std::fabs(Result), Direction.Y * std::fabs(Result));
  if (_OutTarget) *_OutTarget = FVector2D(Direction.X * std::fabs(Target), Direction.Y * std::fabs(Target));
  if (_OutRate) *_OutRate = Rate;
}

void UGloamActionFilterCamera::ApplyFilter(FLOAT _DeltaTime, const FVector2D& _Input, const FVector2D& _Previous,
                                           FVector2D& _Output, FVector2D* /*_OutTarget*/, FLOAT* /*_OutRate*/) {
  const FLOAT Magnitude = _Input.Size();
  const FLOAT Response = mResponseCurve ? mResponseCurve->GetSafeValueAt(Magnitude) : Magnitude;
  const FVector2D Direction = Normalised(_Input);
  const FLOAT DX = Direction.X * Response, DY = Direction.Y * Response;
  // An axis at rest loses its ramp, so its next movement starts near the minimum scale.
  if (DX == 0.f) mRamp.X = 0.f;
  if (DY == 0.f) mRamp.Y = 0.f;
  if (Response > mRampThreshold) {
    // A reversed axis starts its ramp again.
    if (SignOf(DX) * SignOf(_Previous.X) < 0.f) mRamp.X = 0.f;
    if (SignOf(DY) * SignOf(_Previous.Y) < 0.f) mRamp.Y = 0.f;
    // A ramp time of zero or less fills the ramp in a single step.
    const FLOAT Growth = mRampTime > 0.f ? _DeltaTime / mRampTime : 1.f;
    mRamp.X += Growth;
    mRamp.Y += Growth;
  } else {
    // Below the threshold a full ramp drains in a quarter of a second.
    mRamp.X -= 4.f * _DeltaTime;
    mRamp.Y -= 4.f * _DeltaTime;
  }
  mRamp.X = Clamp(mRamp.X, 0.f, 1.f);
  mRamp.Y = Clamp(mRamp.Y, 0.f, 1.f);
  // With scales 0.5 to 1.5 and a half-full ramp, the response is multiplied by 1.
  _Output.X = (mMinScale.X + (mMaxScale.X - mMinScale.X) * mRamp.X) * DX;
  _Output.Y = (mMinScale.Y + (mMaxScale.Y - mMinScale.Y) * mRamp.Y) * DY;
}
