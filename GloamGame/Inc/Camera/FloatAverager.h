// A float that moves from a start value to a target over a duration: what the animation and
// camera code use to smooth a value that jumps (a mesh offset, a view height).
#pragma once

#include "UnObject.h"
#include "UnRotator.h"
#include "UnVector.h"

class UCurve;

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

  // Shaped blends (the hands' reach): with a curve, the blend ratio is the curve's value at the
  // elapsed time instead of the elapsed share of the duration.
  UCurve* Curve = nullptr;
  // Duration minus elapsed; 0 when the blend is done.
  FLOAT GetRemainingTime() const { return Max(0.f, Duration - ElapsedTime); }
  // Stretches or shortens the blend so that _Time remains.
  void SetRemainingTime(FLOAT _Time) { Duration = ElapsedTime + Max(0.f, _Time); }
  // A blend from the current value along the curve, over its length (or _Duration without one).
  void SetBlendCurve(UCurve* _Curve, FLOAT _Duration = -1.f);
  // The value stays where it is.
  void Stop() { Reset(CurrentValue); }
  void AddSample(FLOAT _Value) { TargetValue = _Value; }
  void AddReferencedObjects(TArray<UObject*>& ObjectArray) override;
};

// The blend ratio of a curve-shaped or straight blend at its elapsed time.
FLOAT GetAveragerBlendRatio(const UCurve* _Curve, FLOAT _Elapsed, FLOAT _Duration);

// The same blend for a location, and for a rotation (which goes the short way round on each axis).
class UVectorAverager : public UObject {
  DECLARE_CLASS(UVectorAverager, UObject, 0, GloamGame)

public:
  FLOAT Duration = 0.f;
  FLOAT ElapsedTime = 0.f;
  FVector CurrentValue;
  FVector StartValue;
  FVector TargetValue;
  UCurve* Curve = nullptr;

  void Update(FLOAT _DeltaTime);
  void Reset(const FVector& _Value);
  void SetTarget(const FVector& _Target) { TargetValue = _Target; }
  void AddSample(const FVector& _Value) { TargetValue = _Value; }
  void SetBlendCurve(UCurve* _Curve, FLOAT _Duration = -1.f);
  void Stop() { Reset(CurrentValue); }
  FLOAT GetRemainingTime() const { return Max(0.f, Duration - ElapsedTime); }
  void SetRemainingTime(FLOAT _Time) { Duration = ElapsedTime + Max(0.f, _Time); }
  void AddReferencedObjects(TArray<UObject*>& ObjectArray) override;
};

class URotatorAverager : public UObject {
  DECLARE_CLASS(URotatorAverager, UObject, 0, GloamGame)

public:
  FLOAT Duration = 0.f;
  FLOAT ElapsedTime = 0.f;
  FRotator CurrentValue;
  FRotator StartValue;
  FRotator TargetValue;
  UCurve* Curve = nullptr;

  void Update(FLOAT _DeltaTime);
  void Reset(const FRotator& _Value);
  void SetTarget(const FRotator& _Target) { TargetValue = _Target; }
  void AddSample(const FRotator& _Value) { TargetValue = _Value; }
  void SetBlendCurve(UCurve* _Curve, FLOAT _Duration = -1.f);
  void Stop() { Reset(CurrentValue); }
  FLOAT GetRemainingTime() const { return Max(0.f, Duration - ElapsedTime); }
  void SetRemainingTime(FLOAT _Time) { Duration = ElapsedTime + Max(0.f, _Time); }
  void AddReferencedObjects(TArray<UObject*>& ObjectArray) override;
};
