// Averagers: small objects that carry a value from a start to a target over a blend time, in a
// straight line in time or along a designer's curve, ticked once per frame by their owner (IK
// nodes, the hands, interactions, the pawn's mesh offset). Owners make one, Reset it once, then
// per use set a target, start a blend, Update every frame and read the current value.
#pragma once

#include "UnBoneAtom.h"
#include "UnObject.h"
#include "UnRotator.h"

class UCurve;

// Blend times and remaining times at or below this count as none.
inline constexpr FLOAT AVERAGER_MIN_DURATION = 1e-8f;

class UBaseAverager : public UObject {
  DECLARE_CLASS(UBaseAverager, UObject, 0, GloamGame)

public:
  FLOAT mDuration = 0.f;
  // Shapes the blend when set; its last key fixes the blend time.
  UCurve* mCurve = nullptr;
  FLOAT mElapsedTime = 0.f;
  // The blend fraction of the last update (a curve may take it past 1).
  FLOAT mAlpha = 0.f;

  // The time step: the elapsed time advances within [0, mDuration] and the fraction follows.
  virtual void Update(FLOAT _DeltaTime);
  virtual void Reset();
  // Debug drawing hook of the reach nodes; nothing to show for a plain value.
  virtual void DrawDebug() const {}
  virtual void UpdateAlpha();

  // Above 0 while a blend runs.
  FLOAT GetRemainingTime() const {
    const FLOAT Remaining = mDuration - mElapsedTime;
    return Remaining >= AVERAGER_MIN_DURATION ? Remaining : 0.f;
  }
};

class UFloatAverager : public UBaseAverager {
  DECLARE_CLASS(UFloatAverager, UBaseAverager, 0, GloamGame)

public:
  FLOAT mCurrent = 0.f;
  FLOAT mStart = 0.f;
  FLOAT mTarget = 0.f;
  // Damped: the rate of change per second; linear: the change of the last update.
  FLOAT mVelocity = 0.f;
  // Critically damped smoothing that arrives as the blend time ends, instead of a straight line.
  BITFIELD mUseCriticalDamping : 1 = 0;

  void Update(FLOAT _DeltaTime) override;
  void Reset() override;
  virtual void StartBlendWithCurve(UCurve* _Curve);
  virtual void StartBlend(FLOAT _Duration);
};

// An angle in degrees within [0, 360), travelling one way round (mDirection) to its target.
class UAngleAverager : public UFloatAverager {
  DECLARE_CLASS(UAngleAverager, UFloatAverager, 0, GloamGame)

public:
  FLOAT mDirection = 1.f;

  void Update(FLOAT _DeltaTime) override;
};

class UVectorAverager : public UBaseAverager {
  DECLARE_CLASS(UVectorAverager, UBaseAverager, 0, GloamGame)

public:
  FVector mCurrent;
  FVector mStart;
  FVector mTarget;

  void Update(FLOAT _DeltaTime) override;
  void Reset() override;
  virtual void StartBlendWithCurve(UCurve* _Curve);
  virtual void StartBlend(FLOAT _Duration);
  virtual void Init(const FVector& _Current, const FVector& _Target);
  virtual void SetTargetWithCurve(const FVector& _Target, UCurve* _Curve);
  virtual void SetTargetWithDuration(const FVector& _Target, FLOAT _Duration);
  virtual void SetTarget(const FVector& _Target) { mTarget = _Target; }
};

class URotatorAverager : public UBaseAverager {
  DECLARE_CLASS(URotatorAverager, UBaseAverager, 0, GloamGame)

public:
  FRotator mCurrent;
  FRotator mStart;
  FRotator mTarget;

  void Update(FLOAT _DeltaTime) override;
  void Reset() override;
  virtual void StartBlendWithCurve(UCurve* _Curve);
  virtual void StartBlend(FLOAT _Duration);
  virtual void Init(const FRotator& _Current, const FRotator& _Target);
  virtual void SetTargetWithCurve(const FRotator& _Target, UCurve* _Curve);
  virtual void SetTargetWithDuration(const FRotator& _Target, FLOAT _Duration);
  virtual void SetTarget(const FRotator& _Target) { mTarget = _Target; }
};

class UBoneAtomAverager : public UBaseAverager {
  DECLARE_CLASS(UBoneAtomAverager, UBaseAverager, 0, GloamGame)

public:
  NOT_REFLECTED FBoneAtom mCurrent;
  NOT_REFLECTED FBoneAtom mStart;
  NOT_REFLECTED FBoneAtom mTarget;

  void Update(FLOAT _DeltaTime) override;
  void Reset() override;
  virtual void StartBlendWithCurve(UCurve* _Curve);
  virtual void StartBlend(FLOAT _Duration);
  virtual void Init(const FBoneAtom& _Current, const FBoneAtom& _Target);
  virtual void SetTargetWithCurve(const FBoneAtom& _Target, UCurve* _Curve);
  virtual void SetTargetWithDuration(const FBoneAtom& _Target, FLOAT _Duration);
  virtual void SetTarget(const FBoneAtom& _Target) { mTarget = _Target; }
  // Current, start and target each become themselves x _Atom (or _Atom x themselves).
  virtual void PostMultiply(const FBoneAtom& _Atom);
  virtual void PreMultiply(const FBoneAtom& _Atom);
};

// A bone atom that also keeps the change of its last update.
class UBoneAtomDeltaAverager : public UBoneAtomAverager {
  DECLARE_CLASS(UBoneAtomDeltaAverager, UBoneAtomAverager, 0, GloamGame)

public:
  // mDelta x the value before the update = the value after it.
  NOT_REFLECTED FBoneAtom mDelta;

  void Update(FLOAT _DeltaTime) override;
  void Reset() override;
};

// A x B: A applied first, then B (rotation B.R.A.R, translation B.R(B.S A.T) + B.T, scale A.S B.S).
FBoneAtom AveragerMultiplyBoneAtoms(const FBoneAtom& _A, const FBoneAtom& _B);

// Owners' shortcuts: each leaves whatever it does not name (the timing above all) as it is.
inline void AveragerSetDuration(UBaseAverager* _Averager, FLOAT _Duration) {
  _Averager->mDuration = _Duration;
  _Averager->mCurve = nullptr;
}
inline void AveragerResetFloat(UFloatAverager* _Averager, FLOAT _Value, FLOAT _Target) {
  _Averager->mCurrent = _Averager->mStart = _Value;
  _Averager->mTarget = _Target;
  _Averager->mVelocity = 0.f;
}
inline void AveragerSetTargetFloat(UFloatAverager* _Averager, FLOAT _Target) { _Averager->mTarget = _Target; }
inline void AveragerBlendToFloat(UFloatAverager* _Averager, FLOAT _Target, FLOAT _Duration) {
  _Averager->mTarget = _Target;
  _Averager->StartBlend(_Duration);
}
inline void AveragerResetAngle(UAngleAverager* _Averager, FLOAT _Angle, FLOAT _Target, FLOAT _DirectionSign) {
  _Averager->mCurrent = _Averager->mStart = _Angle;
  _Averager->mVelocity = 0.f;
  _Averager->mTarget = _Target;
  _Averager->mDirection = _DirectionSign >= 0.f ? 1.f : -1.f;
}

// Critically damped smoothing of _Value toward _Target, arriving in about _SmoothTime.
void SmoothCriticallyDamped(FLOAT& _Value, FLOAT& _Velocity, FLOAT _Target, FLOAT _SmoothTime, FLOAT _DeltaTime);
