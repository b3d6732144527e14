// Analog action filters: how a stick's value becomes a turn of the camera. The player controller
// passes the look actions through its pawn's filter each frame; the curve filter shapes speed over
// deflection (per axis unless radial) and smooths speeding up and slowing down by response times,
// the camera filter ramps its scale up the longer the stick is held past a threshold.
#pragma once

#include "UnMath.h"
#include "UnObject.h"

class UCurve;

class UGloamActionFilter : public UObject {
  DECLARE_CLASS(UGloamActionFilter, UObject, CLASS_Config, GloamGame)

public:
  // The base passes the input through. _OutTarget and _OutRate may be null.
  virtual void ApplyFilter(FLOAT _DeltaTime, const FVector2D& _Input, const FVector2D& _Previous, FVector2D& _Output,
                           FVector2D* _OutTarget = nullptr, FLOAT* _OutRate = nullptr);
  virtual void SetRampTime(FLOAT /*_Seconds*/) {}
  virtual void SetMinScale(const FVector2D& /*_Scale*/) {}
  // The camera filter's largest scale, the curve filter's scale.
  virtual void SetMaxScale(const FVector2D& /*_Scale*/) {}
  void SetScale(const FVector2D& _Scale) { SetMaxScale(_Scale); }
};

class UGloamActionFilterCurve : public UGloamActionFilter {
  DECLARE_CLASS(UGloamActionFilterCurve, UGloamActionFilter, CLASS_Config, GloamGame)

public:
  // One radial value even when there is a vertical curve.
  BITFIELD mbRadial : 1 = 0;
  // Speed over the input's magnitude (horizontal, or radial) and for the vertical axis.
  UCurve* mSpeedCurve = nullptr;
  UCurve* mSpeedCurveY = nullptr;
  // Response times while speeding up, over the input's magnitude.
  UCurve* mAccelerationCurve = nullptr;
  UCurve* mAccelerationCurveY = nullptr;
  // Response time while slowing down, over the previous speed divided by the horizontal scale.
  UCurve* mDecelerationCurve = nullptr;
  FVector2D mScale = FVector2D(1.f, 1.f);

  void ApplyFilter(FLOAT _DeltaTime, const FVector2D& _Input, const FVector2D& _Previous, FVector2D& _Output,
                   FVector2D* _OutTarget = nullptr, FLOAT* _OutRate = nullptr) override;
  void SetMaxScale(const FVector2D& _Scale) override { mScale = _Scale; }
};

class UGloamActionFilterCamera : public UGloamActionFilter {
  DECLARE_CLASS(UGloamActionFilterCamera, UGloamActionFilter, CLASS_Config, GloamGame)

public:
  // Speed over the input's magnitude; without one the magnitude itself.
  UCurve* mResponseCurve = nullptr;
  // The speed above which the ramps grow.
  FLOAT mRampThreshold = 0.f;
  FVector2D mMinScale = FVector2D(1.f, 1.f);
  FVector2D mMaxScale = FVector2D(1.f, 1.f);
  // Seconds for a ramp to go from 0 to 1.
  FLOAT mRampTime = 1.f;
  // The current ramps, 0..1 each.
  FVector2D mRamp = FVector2D(0.f, 0.f);

  void ApplyFilter(FLOAT _DeltaTime, const FVector2D& _Input, const FVector2D& _Previous, FVector2D& _Output,
                   FVector2D* _OutTarget = nullptr, FLOAT* _OutRate = nullptr) override;
  void SetRampTime(FLOAT _Seconds) override { mRampTime = _Seconds; }
  void SetMinScale(const FVector2D& _Scale) override { mMinScale = _Scale; }
  void SetMaxScale(const FVector2D& _Scale) override { mMaxScale = _Scale; }
};
