#include "Camera/BlendedValues.h"

#include "Interactions/ActiveBlendRegistry.h"

#include <cmath>

namespace {

// -- Interpolators: P0 and P1 the ends, T0 and T1 the end rates times the duration.

template <class T> T HermiteValue(const T& _P0, const T& _T0, const T& _P1, const T& _T1, FLOAT _A, FLOAT /*_Duration*/) {
  const FLOAT A2 = _A * _A, A3 = A2 * _A;
  return _P0 * (2.f * A3 - 3.f * A2 + 1.f) + _T0 * (A3 - 2.f * A2 + _A) + _P1 * (-2.f * A3 + 3.f * A2) + _T1 * (A3 - A2);
}

template <class T> T HermiteRate(const T& _P0, const T& _T0, const T& _P1, const T& _T1, FLOAT _A, FLOAT _Duration) {
  if (!(_Duration > 0.f)) return _T1 * 0.f;
  const FLOAT A2 = _A * _A;
  return (_P0 * (6.f * A2 - 6.f * _A) + _T0 * (3.f * A2 - 4.f * _A + 1.f) + _P1 * (-6.f * A2 + 6.f * _A) + _T1 * (3.f * A2 - 2.f * _A)) /
         _Duration;
}

// Rotators: each product in floating point, truncated before the sum.
INT Product(INT _Component, FLOAT _Weight) { return (INT)((FLOAT)_Component * _Weight); }

FRotator Weighted(const FRotator& _P0, FLOAT _W0, const FRotator& _T0, FLOAT _W1, const FRotator& _P1, FLOAT _W2,
                  const FRotator& _T1, FLOAT _W3, FLOAT _Divisor) {
  auto Component = [&](INT FRotator::*_Member) {
    const INT Sum = Product(_P0.*_Member, _W0) + Product(_T0.*_Member, _W1) + Product(_P1.*_Member, _W2) + Product(_T1.*_Member, _W3);
    return _Divisor == 1.f ? Sum : (INT)((FLOAT)Sum / _Divisor);
  };
  return FRotator(Component(&FRotator::Pitch), Component(&FRotator::Yaw), Component(&FRotator::Roll));
}

template <> FRotator HermiteValue<FRotator>(const FRotator& _P0, const FRotator& _T0, const FRotator& _P1, const FRotator& _T1, FLOAT _A,
                                            FLOAT /*_Duration*/) {
  const FLOAT A2 = _A * _A, A3 = A2 * _A;
  return Weighted(_P0, 2.f * A3 - 3.f * A2 + 1.f, _T0, A3 - 2.f * A2 + _A, _P1, -2.f * A3 + 3.f * A2, _T1, A3 - A2, 1.f);
}

template <> FRotator HermiteRate<FRotator>(const FRotator& _P0, const FRotator& _T0, const FRotator& _P1, const FRotator& _T1, FLOAT _A,
                                           FLOAT _Duration) {
  if (!(_Duration > 0.f)) return FRotator();
  const FLOAT A2 = _A * _A;
  return Weighted(_P0, 6.f * A2 - 6.f * _A, _T0, 3.f * A2 - 4.f * _A + 1.f, _P1, -6.f * A2 + 6.f * _A, _T1, 3.f * A2 - 2.f * _A, _Duration);
}

template <class T> T LinearValue(const T& _P0, const T& /*_T0*/, const T& _P1, const T& /*_T1*/, FLOAT _A, FLOAT /*_Duration*/) {
  return _P0 + (_P1 - _P0) * _A;
}

template <class T> T LinearRate(const T& /*_P0*/, const T& _T0, const T& /*_P1*/, const T& _T1, FLOAT _A, FLOAT _Duration) {
  if (!(_Duration > 0.f)) return _T1 * 0.f;
  return (_T0 + (_T1 - _T0) * _A) / _Duration;
}

// -- Comparing.

template <class T> UBOOL SameAs(const T& _A, const T& _B);
template <> UBOOL SameAs<FLOAT>(const FLOAT& _A, const FLOAT& _B) { return std::fabs(_A - _B) <= 0.0001f; }
template <> UBOOL SameAs<FVector>(const FVector& _A, const FVector& _B) {
  return std::fabs(_A.X - _B.X) <= 0.0001f && std::fabs(_A.Y - _B.Y) <= 0.0001f && std::fabs(_A.Z - _B.Z) <= 0.0001f;
}
template <> UBOOL SameAs<FRotator>(const FRotator& _A, const FRotator& _B) {
  return _A.Pitch == _B.Pitch && _A.Yaw == _B.Yaw && _A.Roll == _B.Roll;
}

template <class T> TActiveBlend<T>* FindTyped(INT& _BlendId) {
  FActiveBlend* Entry = FindActiveBlend(_BlendId);
  if (!Entry && _BlendId >= 0) {
    // Gone, or run to its end without an update: nothing runs any more.
    RemoveActiveBlend(_BlendId);
    _BlendId = -1;
  }
  return static_cast<TActiveBlend<T>*>(Entry);
}

template <class T>
void StartBlendedValue(TBlendedValue<T>& _Holder, const T& _Target, const T& _TargetRate, FLOAT _Duration, UBOOL _bSkipIfUnchanged) {
  TActiveBlend<T>* Entry = FindTyped<T>(_Holder.BlendId);
  const T& CompareValue = Entry ? Entry->TargetValue : _Holder.Value;
  const T& CompareRate = Entry ? Entry->TargetRate : _Holder.Rate;
  if (_bSkipIfUnchanged && SameAs(_Target, CompareValue) && SameAs(_TargetRate, CompareRate)) return;
  if (_Duration >= GLOAM_MinBlendDuration) {
    if (Entry) {
      const T Value = Entry->GetValue();
      const T Rate = Entry->GetRate();
      Entry->StartValue = Value;
      Entry->StartRate = Rate;
      Entry->Elapsed = 0.f;
    } else {
      Entry = new TActiveBlend<T>();
      Entry->StartValue = _Holder.Value;
      Entry->StartRate = _Holder.Rate;
      Entry->ValueInterpolator = &HermiteValue<T>;
      Entry->RateInterpolator = &HermiteRate<T>;
      _Holder.BlendId = AddActiveBlend(Entry);
    }
    Entry->TargetValue = _Target;
    Entry->TargetRate = _TargetRate;
    Entry->Duration = _Duration;
    return;
  }
  if (_Holder.BlendId >= 0) RemoveActiveBlend(_Holder.BlendId);
  _Holder.BlendId = -1;
  _Holder.Value = _Target;
  _Holder.Rate = _TargetRate;
}

template <class T> void UpdateBlendedValue(TBlendedValue<T>& _Holder, FLOAT _DeltaTime) {
  if (_Holder.BlendId < 0) return;
  TActiveBlend<T>* Entry = FindTyped<T>(_Holder.BlendId);
  if (!Entry) return;
  // A step that is not a number would leave the blend stuck.
  if (_DeltaTime > 0.f) Entry->Elapsed += _DeltaTime;
  if (Entry->Elapsed >= Entry->Duration) {
    _Holder.Value = Entry->TargetValue;
    _Holder.Rate = Entry->TargetRate;
    RemoveActiveBlend(_Holder.BlendId);
    _Holder.BlendId = -1;
    return;
  }
  _Holder.Value = Entry->GetValue();
  _Holder.Rate = Entry->GetRate();
}

INT NormalizeComponent(INT _Component) {
  INT Low = _Component & 0xFFFF;
  return Low > 32767 ? Low - 65536 : Low;
}

FRotator ShortWayTarget(const FRotator& _Value, const FRotator& _Target) {
  const FRotator Delta = NormalizeBlendRotator(FRotator(_Target.Pitch - _Value.Pitch, _Target.Yaw - _Value.Yaw, _Target.Roll - _Value.Roll));
  return FRotator(_Value.Pitch + Delta.Pitch, _Value.Yaw + Delta.Yaw, _Value.Roll + Delta.Roll);
}

}  // namespace

// -- The holder's own copy and end.

template <class T> TBlendedValue<T>::TBlendedValue(const TBlendedValue& _Other) : Value(_Other.Value), Rate(_Other.Rate) {
  if (const FActiveBlend* Entry = FindActiveBlend(_Other.BlendId)) BlendId = AddActiveBlend(Entry->Clone());
}

template <class T> TBlendedValue<T>& TBlendedValue<T>::operator=(const TBlendedValue& _Other) {
  if (this == &_Other) return *this;
  RemoveActiveBlend(BlendId);
  BlendId = -1;
  Value = _Other.Value;
  Rate = _Other.Rate;
  if (const FActiveBlend* Entry = FindActiveBlend(_Other.BlendId)) BlendId = AddActiveBlend(Entry->Clone());
  return *this;
}

template <class T> TBlendedValue<T>::~TBlendedValue() { RemoveActiveBlend(BlendId); }

template struct TBlendedValue<FLOAT>;
template struct TBlendedValue<FVector>;
template struct TBlendedValue<FRotator>;

FRotator NormalizeBlendRotator(const FRotator& _Rotator) {
  return FRotator(NormalizeComponent(_Rotator.Pitch), NormalizeComponent(_Rotator.Yaw), NormalizeComponent(_Rotator.Roll));
}

void BlendedFloatStart(FBlendedFloat& _Holder, FLOAT _Target, FLOAT _Duration, FLOAT _TargetRate, UBOOL _bSkipIfUnchanged) {
  StartBlendedValue(_Holder, _Target, _TargetRate, _Duration, _bSkipIfUnchanged);
}
void BlendedFloatSet(FBlendedFloat& _Holder, FLOAT _Value, FLOAT _Rate) { StartBlendedValue(_Holder, _Value, _Rate, 0.f, FALSE); }
void BlendedFloatUpdate(FBlendedFloat& _Holder, FLOAT _DeltaTime) { UpdateBlendedValue(_Holder, _DeltaTime); }
FLOAT GetBlendedFloatTarget(const FBlendedFloat& _Holder) {
  const auto* Entry = static_cast<const TActiveBlend<FLOAT>*>(FindActiveBlend(_Holder.BlendId));
  return Entry ? Entry->TargetValue : _Holder.Value;
}

namespace {
FLOAT RemainingTime(INT _BlendId) {
  const FActiveBlend* Entry = FindActiveBlend(_BlendId);
  return Entry ? Max(Entry->Duration - Entry->Elapsed, 0.f) : 0.f;
}
}  // namespace

FLOAT BlendedFloatGetRemainingTime(const FBlendedFloat& _Holder) { return RemainingTime(_Holder.BlendId); }
FLOAT BlendedRotatorGetRemainingTime(const FBlendedRotator& _Holder) { return RemainingTime(_Holder.BlendId); }

void BlendedVectorStart(FBlendedVector& _Holder, const FVector& _Target, FLOAT _Duration, const FVector& _TargetRate,
                        UBOOL _bSkipIfUnchanged) {
  StartBlendedValue(_Holder, _Target, _TargetRate, _Duration, _bSkipIfUnchanged);
}
void BlendedVectorSet(FBlendedVector& _Holder, const FVector& _Value, const FVector& _Rate) {
  StartBlendedValue(_Holder, _Value, _Rate, 0.f, FALSE);
}
void BlendedVectorUpdate(FBlendedVector& _Holder, FLOAT _DeltaTime) { UpdateBlendedValue(_Holder, _DeltaTime); }
FVector GetBlendedVectorTarget(const FBlendedVector& _Holder) {
  const auto* Entry = static_cast<const TActiveBlend<FVector>*>(FindActiveBlend(_Holder.BlendId));
  return Entry ? Entry->TargetValue : _Holder.Value;
}
FLOAT BlendedVectorGetRemainingTime(const FBlendedVector& _Holder) { return RemainingTime(_Holder.BlendId); }

void BlendedVectorStartLinear(FBlendedVector& _Holder, const FVector& _Target, FLOAT _Duration, const FVector& _TargetRate) {
  StartBlendedValue(_Holder, _Target, _TargetRate, _Duration, FALSE);
  if (TActiveBlend<FVector>* Entry = FindTyped<FVector>(_Holder.BlendId)) {
    Entry->ValueInterpolator = &LinearValue<FVector>;
    Entry->RateInterpolator = &LinearRate<FVector>;
  }
}

void BlendedRotatorStart(FBlendedRotator& _Holder, const FRotator& _Target, FLOAT _Duration, const FRotator& _TargetRate,
                         UBOOL _bSkipIfUnchanged) {
  StartBlendedValue(_Holder, ShortWayTarget(_Holder.Value, _Target), _TargetRate, _Duration, _bSkipIfUnchanged);
}

void BlendedRotatorSet(FBlendedRotator& _Holder, const FRotator& _Target, const FRotator& _Rate) {
  const FRotator Target = ShortWayTarget(_Holder.Value, NormalizeBlendRotator(_Target));
  StartBlendedValue(_Holder, Target, NormalizeBlendRotator(_Rate), 0.f, FALSE);
}

void BlendedRotatorUpdate(FBlendedRotator& _Holder, FLOAT _DeltaTime) {
  UpdateBlendedValue(_Holder, _DeltaTime);
  if (_Holder.BlendId < 0) {
    _Holder.Value = NormalizeBlendRotator(_Holder.Value);
    _Holder.Rate = NormalizeBlendRotator(_Holder.Rate);
  }
}

FLOAT WrapAzimuthDegrees(FLOAT _Degrees) {
  if (!std::isfinite(_Degrees)) return 0.f;
  FLOAT Wrapped = std::fmod(_Degrees, 360.f);
  if (Wrapped > 180.f) Wrapped -= 360.f;
  if (Wrapped <= -180.f) Wrapped += 360.f;
  return Wrapped;
}

void BlendedSphericalStart(FBlendedSpherical& _Holder, FLOAT _Distance, FLOAT _Azimuth, FLOAT _Elevation, FLOAT _Duration,
                           FLOAT _DistanceRate, FLOAT _AzimuthRate, FLOAT _ElevationRate, UBOOL _bForce) {
  // The azimuth's target lies within half a turn of where it is now.
  const FLOAT Azimuth = _Holder.Azimuth.Value + WrapAzimuthDegrees(_Azimuth - _Holder.Azimuth.Value);
  BlendedFloatStart(_Holder.Distance, _Distance, _Duration, _DistanceRate, !_bForce);
  BlendedFloatStart(_Holder.Azimuth, Azimuth, _Duration, _AzimuthRate, !_bForce);
  BlendedFloatStart(_Holder.Elevation, _Elevation, _Duration, _ElevationRate, !_bForce);
}

void BlendedSphericalSet(FBlendedSpherical& _Holder, FLOAT _Distance, FLOAT _Azimuth, FLOAT _Elevation, FLOAT _DistanceRate,
                         FLOAT _AzimuthRate, FLOAT _ElevationRate) {
  BlendedFloatSet(_Holder.Distance, _Distance, _DistanceRate);
  BlendedFloatSet(_Holder.Azimuth, WrapAzimuthDegrees(_Azimuth), _AzimuthRate);
  BlendedFloatSet(_Holder.Elevation, _Elevation, _ElevationRate);
}

void BlendedSphericalUpdate(FBlendedSpherical& _Holder, FLOAT _DeltaTime) {
  BlendedFloatUpdate(_Holder.Distance, _DeltaTime);
  BlendedFloatUpdate(_Holder.Azimuth, _DeltaTime);
  BlendedFloatUpdate(_Holder.Elevation, _DeltaTime);
  if (_Holder.Azimuth.BlendId < 0) _Holder.Azimuth.Value = WrapAzimuthDegrees(_Holder.Azimuth.Value);
}

void BlendedRotatorRetarget(FBlendedRotator& _Holder, const FRotator& _Target) {
  const FLOAT Remaining = RemainingTime(_Holder.BlendId);
  if (_Holder.BlendId < 0 || Remaining < GLOAM_MinBlendDuration) return;
  BlendedRotatorStart(_Holder, _Target, Remaining, FRotator(), FALSE);
}
