/*
 * Blends floats, vectors, rotators, angle triples and spherical coordinates from their present
 * value and rate to a target value and rate. A holder has the present state and a BlendId; while a
 * blend runs, that id names a record in a shared registry with the ends, the time and the
 * functions to evaluate, and -1 means at rest. StartBlend creates or restarts the record, and
 * AdvanceBlend has to be called with each time step to move the holder and to end the blend
 * exactly on its target. The functions per kind wrap these two, adding the short way round for
 * turning values.
 */
#include "Camera/BlendedValues.h"

#include "Interactions/ActiveBlendRegistry.h"

#include <cmath>

// -- Interpolators: P0 and P1 the ends, M0 and M1 the end rates times the duration.

template <class T> T BlendHermiteValue(const T& _P0, const T& _M0, const T& _P1, const T& _M1, FLOAT _T) {
  // The weights are 1, 0, 0, 0 at time 0 and 0, 0, 1, 0 at time 1, so both ends are met exactly.
  // From 0 to 10 with no end rates, a quarter of the time gives 10 * 0.15625 = 1.5625.
  const FLOAT T2 = _T * _T, T3 = T2 * _T;
  return _P0 * (2.f * T3 - 3.f * T2 + 1.f) + _M0 * (T3 - 2.f * T2 + _T) + _P1 * (-2.f * T3 + 3.f * T2) + _M1 * (T3 - T2);
}

// The derivative by the blend's fraction, not by seconds; callers divide by the duration. From 0
// to 10 with no end rates it is 15 halfway, which over two seconds is 7.5 per second.
template <class T> T BlendHermiteRate(const T& _P0, const T& _M0, const T& _P1, const T& _M1, FLOAT _T) {
  const FLOAT T2 = _T * _T;
  return _P0 * (6.f * T2 - 6.f * _T) + _M0 * (3.f * T2 - 4.f * _T + 1.f) + _P1 * (-6.f * T2 + 6.f * _T) + _M1 * (3.f * T2 - 2.f * _T);
}

namespace {
// Rotators work on whole rotation units: each product is cut toward zero before it is summed.
INT Cut(FLOAT _Value) { return (INT)_Value; }
// 100 times 0.15625 gives 15, and -100 gives -15.
INT Product(INT _Component, FLOAT _Weight) { return Cut((FLOAT)_Component * _Weight); }

template <class F> FRotator PerComponent(F&& _Fn) {
  return FRotator(_Fn(&FRotator::Pitch), _Fn(&FRotator::Yaw), _Fn(&FRotator::Roll));
}
}  // namespace

// Each of the four products loses less than one unit to the cut, so a value in mid-blend can be up
// to almost four units off the exact curve. At both ends the weights are whole and nothing is
// lost.
template <>
FRotator BlendHermiteValue<FRotator>(const FRotator& _P0, const FRotator& _M0, const FRotator& _P1, const FRotator& _M1, FLOAT _T) {
  const FLOAT T2 = _T * _T, T3 = T2 * _T;
  return PerComponent([&](INT FRotator::*_C) {
    return Product(_M1.*_C, T3 - T2) + Product(_M0.*_C, T3 - 2.f * T2 + _T) + Product(_P0.*_C, 2.f * T3 - 3.f * T2 + 1.f) +
           Product(_P1.*_C, -2.f * T3 + 3.f * T2);
  });
}

// The same derivative, gathered by powers of the fraction so that the cuts fall on whole
// coefficients. From 0 to 1000 with no end rates, Linear is 6000 and Square -6000, which halfway
// gives 3000 - 1500 = 1500.
template <>
FRotator BlendHermiteRate<FRotator>(const FRotator& _P0, const FRotator& _M0, const FRotator& _P1, const FRotator& _M1, FLOAT _T) {
  return PerComponent([&](INT FRotator::*_C) {
    const INT P0 = _P0.*_C, M0 = _M0.*_C, P1 = _P1.*_C, M1 = _M1.*_C;
    const INT Linear = Product(P0, -6.f) + Product(P1, 6.f) - Product(M0, 4.f) - Product(M1, 2.f);
    const INT Square = Product(M0, 3.f) + Product(P0, 6.f) + Product(M1, 3.f) - Product(P1, 6.f);
    return M0 + Cut((FLOAT)Linear * _T) + Cut((FLOAT)Square * _T * _T);
  });
}

// The template bodies are in this source file, so other files can link only to the kinds
// instantiated here; FRotator has its full specialisations above.
template FLOAT BlendHermiteValue<FLOAT>(const FLOAT&, const FLOAT&, const FLOAT&, const FLOAT&, FLOAT);
template FLOAT BlendHermiteRate<FLOAT>(const FLOAT&, const FLOAT&, const FLOAT&, const FLOAT&, FLOAT);
template FVector2D BlendHermiteValue<FVector2D>(const FVector2D&, const FVector2D&, const FVector2D&, const FVector2D&, FLOAT);
template FVector2D BlendHermiteRate<FVector2D>(const FVector2D&, const FVector2D&, const FVector2D&, const FVector2D&, FLOAT);
template FVector BlendHermiteValue<FVector>(const FVector&, const FVector&, const FVector&, const FVector&, FLOAT);
template FVector BlendHermiteRate<FVector>(const FVector&, const FVector&, const FVector&, const FVector&, FLOAT);

namespace {

// Takes the end rates just to fit the function type that the records store; they do not bend the
// line.
template <class T> T LinearValue(const T& _P0, const T& /*_M0*/, const T& _P1, const T& /*_M1*/, FLOAT _T) {
  return _P0 + (_P1 - _P0) * _T;
}

// Runs between the two given end rates and does not follow from the slope of LinearValue. With a
// start rate of 0 and a target rate of 4, the holder's rate is 2 halfway.
template <class T> T LinearRate(const T& /*_P0*/, const T& _M0, const T& /*_P1*/, const T& _M1, FLOAT _T) {
  return _M0 + (_M1 - _M0) * _T;
}

// The rate function's result over the duration.
template <class T> T OverDuration(const T& _Rate, FLOAT _Duration) { return _Rate * (1.f / _Duration); }
template <> FRotator OverDuration<FRotator>(const FRotator& _Rate, FLOAT _Duration) {
  return PerComponent([&](INT FRotator::*_C) { return Cut((FLOAT)(_Rate.*_C) / _Duration); });
}

// The same with the reciprocal at hand; rotators divide, to cut as the rate function's own units do.
template <class T> T OverInverseDuration(const T& _Rate, FLOAT /*_Duration*/, FLOAT _InverseDuration) { return _Rate * _InverseDuration; }
template <> FRotator OverInverseDuration<FRotator>(const FRotator& _Rate, FLOAT _Duration, FLOAT /*_InverseDuration*/) {
  return OverDuration(_Rate, _Duration);
}

// Turns a rate per second into the change over the whole blend, which is what the interpolators
// expect.
template <class T> T Scaled(const T& _Value, FLOAT _Scale) { return _Value * _Scale; }
template <> FRotator Scaled<FRotator>(const FRotator& _Value, FLOAT _Scale) {
  return PerComponent([&](INT FRotator::*_C) { return Product(_Value.*_C, _Scale); });
}

// -- Comparing: every component within 0.0001 (rotators: equal).

UBOOL Near(FLOAT _A, FLOAT _B) { return std::fabs(_A - _B) < 0.0001f; }
UBOOL SameAs(FLOAT _A, FLOAT _B) { return Near(_A, _B); }
UBOOL SameAs(const FVector2D& _A, const FVector2D& _B) { return Near(_A.X, _B.X) && Near(_A.Y, _B.Y); }
UBOOL SameAs(const FVector& _A, const FVector& _B) { return Near(_A.X, _B.X) && Near(_A.Y, _B.Y) && Near(_A.Z, _B.Z); }
// Compares raw units: 0 and 65536 differ here although they point the same way.
UBOOL SameAs(const FRotator& _A, const FRotator& _B) { return _A.Pitch == _B.Pitch && _A.Yaw == _B.Yaw && _A.Roll == _B.Roll; }

// The running record of the holder; a holder whose record is gone or over its time is at rest.
template <class T> TActiveBlend<T>* FindRunning(INT& _BlendId) {
  if (_BlendId < 0) return nullptr;
  FActiveBlend* Entry = FindActiveBlend(_BlendId);
  // The id is cleared along with the record, so that the holder counts as at rest from here on and
  // a new blend gets a new record.
  if (!Entry) {
    RemoveActiveBlend(_BlendId);
    _BlendId = -1;
  }
  // Valid because a holder's id comes from a record made for its own type, either in StartBlend or
  // by cloning a holder of that type. Null stays null.
  return static_cast<TActiveBlend<T>*>(Entry);
}

}  // namespace

// -- Records.

template <class T> FLOAT TActiveBlend<T>::GetAlpha(FLOAT _Extra) const {
  // Written as a negation so that a duration that is not a number also counts as finished, along
  // with zero and negative ones.
  if (!(Duration > 0.f)) return 1.f;
  // Looks ahead without moving the blend: at 0.5 of 2 seconds, an extra 0.5 gives a fraction of
  // 0.5.
  const FLOAT Time = Elapsed + _Extra;
  return (Time < Duration ? Time : Duration) / Duration;
}

template <class T> T TActiveBlend<T>::GetValue(FLOAT _Extra) const {
  if (!(Duration > 0.f)) return TargetValue;
  // The stored rates are per second, while the function works on a fraction from 0 to 1, hence the
  // scaling by the duration.
  return PositionFn(StartValue, Scaled(StartRate, Duration), TargetValue, Scaled(TargetRate, Duration), GetAlpha(_Extra));
}

template <class T> T TActiveBlend<T>::GetRate(FLOAT _Extra) const {
  if (!(Duration > 0.f)) return TargetRate;
  const T Rate = RateFn(StartValue, Scaled(StartRate, Duration), TargetValue, Scaled(TargetRate, Duration), GetAlpha(_Extra));
  return OverDuration(Rate, Duration);
}

template <class T> void TActiveBlend<T>::Evaluate(FLOAT _Extra, T& _OutValue, T& _OutRate) const {
  if (!(Duration > 0.f)) {
    _OutValue = TargetValue;
    _OutRate = TargetRate;
    return;
  }
  const T M0 = Scaled(StartRate, Duration), M1 = Scaled(TargetRate, Duration);
  // One division for the time and the rate: this runs for every blend every frame.
  const FLOAT InverseDuration = 1.f / Duration;
  const FLOAT Time = Elapsed + _Extra;
  const FLOAT Alpha = Time < Duration ? Time * InverseDuration : 1.f;
  // The Hermite pair, which nearly every blend uses, is called directly so that it inlines; both
  // results are written last, as the outputs may be anyone's.
  const UBOOL bHermite = PositionFn == &BlendHermiteValue<T> && RateFn == &BlendHermiteRate<T>;
  const T Value = bHermite ? BlendHermiteValue<T>(StartValue, M0, TargetValue, M1, Alpha) : PositionFn(StartValue, M0, TargetValue, M1, Alpha);
  const T Rate = bHermite ? BlendHermiteRate<T>(StartValue, M0, TargetValue, M1, Alpha) : RateFn(StartValue, M0, TargetValue, M1, Alpha);
  _OutValue = Value;
  // The function's result is a change per whole blend; this makes it a rate per second again.
  _OutRate = OverInverseDuration(Rate, Duration, InverseDuration);
}

template class TActiveBlend<FLOAT>;
template class TActiveBlend<FVector2D>;
template class TActiveBlend<FVector>;
template class TActiveBlend<FRotator>;

// -- The typed core.

template <class T>
void StartBlend(const T& _Target, const T& _TargetRate, FLOAT _Duration, TBlendedValue<T>& _Blended, TBlendFunction<T> _PositionFn,
                TBlendFunction<T> _RateFn, UBOOL _bOnlyIfChanged) {
  TActiveBlend<T>* Entry = FindRunning<T>(_Blended.BlendId);
  // At rest only the value is compared: the rate it is asked to end on is what it gets.
  const T& BaseValue = Entry ? Entry->TargetValue : _Blended.Value;
  const T& BaseRate = Entry ? Entry->TargetRate : _TargetRate;
  // Compares with where the blend is heading, not with where it is now, so that repeating a
  // request every frame does not restart a running blend.
  if (_bOnlyIfChanged && SameAs(_Target, BaseValue) && SameAs(_TargetRate, BaseRate)) return;
  // A shorter duration, or one that is not a number, falls through to the direct set at the end.
  if (_Duration >= GLOAM_MinBlendDuration) {
    if (Entry) {
      T Value, Rate;
      // Reads the old curve before its ends are overwritten. Starting anew from the present value
      // and rate keeps the motion free of jumps in both.
      Entry->Evaluate(0.f, Value, Rate);
      Entry->StartValue = Value;
      Entry->StartRate = Rate;
      Entry->Elapsed = 0.f;
    } else {
      // The record passes to the registry below and is ended through RemoveActiveBlend, not
      // deleted by the holder.
      Entry = new TActiveBlend<T>();
      Entry->StartValue = _Blended.Value;
      Entry->StartRate = _Blended.Rate;
      // The functions passed in count for a new record; a restarted one keeps those it has.
      Entry->PositionFn = _PositionFn;
      Entry->RateFn = _RateFn;
      _Blended.BlendId = AddActiveBlend(Entry);
    }
    Entry->TargetValue = _Target;
    Entry->TargetRate = _TargetRate;
    // Set after the evaluation above, which still needs the old duration.
    Entry->Duration = _Duration;
    return;
  }
  // The running blend has to go first, or the next AdvanceBlend would overwrite the value set
  // here.
  RemoveActiveBlend(_Blended.BlendId);
  _Blended.BlendId = -1;
  _Blended.Value = _Target;
  _Blended.Rate = _TargetRate;
}

template <class T> FLOAT AdvanceBlend(FLOAT _DeltaTime, TBlendedValue<T>& _Blended) {
  TActiveBlend<T>* Entry = FindRunning<T>(_Blended.BlendId);
  if (!Entry) return 0.f;
  // A step that is not a number would leave the blend stuck.
  if (_DeltaTime > 0.f) Entry->Elapsed += _DeltaTime;
  // Time beyond the end is dropped: at 0.9 of 1 second a step of 0.2 ends the blend, and the
  // surplus 0.1 goes nowhere.
  if (Entry->Elapsed >= Entry->Duration) {
    // Copied before the record is removed, since Entry must not be used afterwards.
    _Blended.Value = Entry->TargetValue;
    _Blended.Rate = Entry->TargetRate;
    RemoveActiveBlend(_Blended.BlendId);
    _Blended.BlendId = -1;
    return 0.f;
  }
  Entry->Evaluate(0.f, _Blended.Value, _Blended.Rate);
  // The time left is positive here; 0 is returned when the holder is at rest or has just arrived.
  return Entry->Duration - Entry->Elapsed;
}

template <class T> TActiveBlend<T>* FindActiveBlend(const TBlendedValue<T>& _Blended) {
  // A plain lookup that leaves the holder's id alone, unlike FindRunning. The cast relies on the
  // same match of id and type.
  return static_cast<TActiveBlend<T>*>(FindActiveBlend(_Blended.BlendId));
}

template <class T> FLOAT RemainingBlendTime(const TBlendedValue<T>& _Blended) {
  const FActiveBlend* Entry = FindActiveBlend(_Blended.BlendId);
  return Entry ? Max(Entry->Duration - Entry->Elapsed, 0.f) : 0.f;
}

// Another kind needs a line below and also its own instantiations of TActiveBlend and
// TBlendedValue, as well as Hermite functions that work for it.
#define GLOAM_BLEND_KIND(T)                                                                                               \
  template void StartBlend<T>(const T&, const T&, FLOAT, TBlendedValue<T>&, TBlendFunction<T>, TBlendFunction<T>, UBOOL); \
  template FLOAT AdvanceBlend<T>(FLOAT, TBlendedValue<T>&);                                                              \
  template TActiveBlend<T>* FindActiveBlend<T>(const TBlendedValue<T>&);                                                  \
  template FLOAT RemainingBlendTime<T>(const TBlendedValue<T>&);
GLOAM_BLEND_KIND(FLOAT)
GLOAM_BLEND_KIND(FVector2D)
GLOAM_BLEND_KIND(FVector)
GLOAM_BLEND_KIND(FRotator)
#undef GLOAM_BLEND_KIND

// -- The holder's own copy and end.

template <class T> TBlendedValue<T>::TBlendedValue(const TBlendedValue& _Other) : Value(_Other.Value), Rate(_Other.Rate) {
  // The copy gets a record of its own. With a shared id, the end of one holder would also end the
  // other's blend.
  if (const FActiveBlend* Entry = FindActiveBlend(_Other.BlendId)) BlendId = AddActiveBlend(Entry->Clone());
}

template <class T> TBlendedValue<T>& TBlendedValue<T>::operator=(const TBlendedValue& _Other) {
  // Without this test, assigning a holder to itself would remove the very blend that is to be
  // cloned.
  if (this == &_Other) return *this;
  RemoveActiveBlend(BlendId);
  BlendId = -1;
  Value = _Other.Value;
  Rate = _Other.Rate;
  if (const FActiveBlend* Entry = FindActiveBlend(_Other.BlendId)) BlendId = AddActiveBlend(Entry->Clone());
  return *this;
}

// The record must not outlive its holder. At rest the id passed is -1, as it is in the direct set
// of StartBlend.
template <class T> TBlendedValue<T>::~TBlendedValue() { RemoveActiveBlend(BlendId); }

template struct TBlendedValue<FLOAT>;
template struct TBlendedValue<FVector2D>;
template struct TBlendedValue<FVector>;
template struct TBlendedValue<FRotator>;

namespace {

template <class T> void StartHermite(TBlendedValue<T>& _Holder, const T& _Target, FLOAT _Duration, const T& _TargetRate, UBOOL _bOnlyIfChanged) {
  StartBlend<T>(_Target, _TargetRate, _Duration, _Holder, &BlendHermiteValue<T>, &BlendHermiteRate<T>, _bOnlyIfChanged);
}

template <class T> void RetargetHermite(TBlendedValue<T>& _Holder, const T& _Target, const T& _TargetRate) {
  StartHermite(_Holder, _Target, RemainingBlendTime(_Holder), _TargetRate, FALSE);
}

// Where the holder will come to rest: the record's target while blending, otherwise the present
// value.
template <class T> T FinalOf(const TBlendedValue<T>& _Holder) {
  const TActiveBlend<T>* Entry = FindActiveBlend(_Holder);
  return Entry ? Entry->TargetValue : _Holder.Value;
}

// Brings an angle of 65536 units a turn into the range -32768 to 32767. 40000 becomes -25536, and
// the mask turns -40000 into 25536.
INT NormalizeComponent(INT _Component) {
  INT Low = _Component & 0xFFFF;
  return Low > 32767 ? Low - 65536 : Low;
}

// Gives the target as the value plus less than a full turn, so the result may leave the normalised
// range. From 30000 to -30000 the difference of -60000 becomes 5536 and the target 35536, the same
// direction reached by a short move.
FRotator ShortWayTarget(const FRotator& _Value, const FRotator& _Target) {
  const FRotator Delta = NormalizeBlendRotator(FRotator(_Target.Pitch - _Value.Pitch, _Target.Yaw - _Value.Yaw, _Target.Roll - _Value.Roll));
  return FRotator(_Value.Pitch + Delta.Pitch, _Value.Yaw + Delta.Yaw, _Value.Roll + Delta.Roll);
}

}  // namespace

FRotator NormalizeBlendRotator(const FRotator& _Rotator) {
  return FRotator(NormalizeComponent(_Rotator.Pitch), NormalizeComponent(_Rotator.Yaw), NormalizeComponent(_Rotator.Roll));
}

// -- Floats.

void BlendedFloatStart(FBlendedFloat& _Holder, FLOAT _Target, FLOAT _Duration, FLOAT _TargetRate, UBOOL _bSkipIfUnchanged) {
  StartHermite(_Holder, _Target, _Duration, _TargetRate, _bSkipIfUnchanged);
}
void BlendedFloatRetarget(FBlendedFloat& _Holder, FLOAT _Target, FLOAT _TargetRate) { RetargetHermite(_Holder, _Target, _TargetRate); }
// A duration of 0 takes the direct path in StartBlend, which also ends a running blend.
void BlendedFloatSet(FBlendedFloat& _Holder, FLOAT _Value, FLOAT _Rate) { StartHermite(_Holder, _Value, 0.f, _Rate, FALSE); }
void BlendedFloatUpdate(FBlendedFloat& _Holder, FLOAT _DeltaTime) { AdvanceBlend(_DeltaTime, _Holder); }
FLOAT GetBlendedFloatTarget(const FBlendedFloat& _Holder) { return FinalOf(_Holder); }
FLOAT BlendedFloatGetRemainingTime(const FBlendedFloat& _Holder) { return RemainingBlendTime(_Holder); }

// -- 2-D vectors.

void BlendedVector2DStart(FBlendedVector2D& _Holder, const FVector2D& _Target, FLOAT _Duration, const FVector2D& _TargetRate,
                          UBOOL _bOnlyIfChanged) {
  StartHermite(_Holder, _Target, _Duration, _TargetRate, _bOnlyIfChanged);
}
void BlendedVector2DRetarget(FBlendedVector2D& _Holder, const FVector2D& _Target, const FVector2D& _TargetRate) {
  RetargetHermite(_Holder, _Target, _TargetRate);
}
void BlendedVector2DSet(FBlendedVector2D& _Holder, const FVector2D& _Value, const FVector2D& _Rate) {
  StartHermite(_Holder, _Value, 0.f, _Rate, FALSE);
}
void BlendedVector2DUpdate(FBlendedVector2D& _Holder, FLOAT _DeltaTime) { AdvanceBlend(_DeltaTime, _Holder); }
FLOAT BlendedVector2DGetRemainingTime(const FBlendedVector2D& _Holder) { return RemainingBlendTime(_Holder); }

// -- Vectors.

void BlendedVectorStart(FBlendedVector& _Holder, const FVector& _Target, FLOAT _Duration, const FVector& _TargetRate,
                        UBOOL _bSkipIfUnchanged) {
  StartHermite(_Holder, _Target, _Duration, _TargetRate, _bSkipIfUnchanged);
}
void BlendedVectorRetarget(FBlendedVector& _Holder, const FVector& _Target, const FVector& _TargetRate) {
  RetargetHermite(_Holder, _Target, _TargetRate);
}
void BlendedVectorSet(FBlendedVector& _Holder, const FVector& _Value, const FVector& _Rate) { StartHermite(_Holder, _Value, 0.f, _Rate, FALSE); }
void BlendedVectorUpdate(FBlendedVector& _Holder, FLOAT _DeltaTime) { AdvanceBlend(_DeltaTime, _Holder); }
FVector FinalValue(const FBlendedVector& _Holder) { return FinalOf(_Holder); }
FLOAT BlendedVectorGetRemainingTime(const FBlendedVector& _Holder) { return RemainingBlendTime(_Holder); }

void BlendedVectorStartLinear(FBlendedVector& _Holder, const FVector& _Target, FLOAT _Duration, const FVector& _TargetRate) {
  // If a blend was running, its present state has been read from the old curve by the time this
  // returns, so swapping the functions below causes no jump. A duration too short to blend leaves
  // no record to change.
  StartBlend<FVector>(_Target, _TargetRate, _Duration, _Holder, &LinearValue<FVector>, &LinearRate<FVector>, FALSE);
  // A running blend keeps its functions on a restart: this one goes straight from here on.
  if (TActiveBlend<FVector>* Entry = FindActiveBlend(_Holder)) {
    Entry->PositionFn = &LinearValue<FVector>;
    Entry->RateFn = &LinearRate<FVector>;
  }
}

// -- Rotators.

void BlendedRotatorStart(FBlendedRotator& _Holder, const FRotator& _Target, FLOAT _Duration, const FRotator& _TargetRate,
                         UBOOL _bSkipIfUnchanged) {
  // The target is measured from the present value, also in mid-blend, so a new target is
  // approached from where the rotator is now.
  StartHermite(_Holder, ShortWayTarget(_Holder.Value, NormalizeBlendRotator(_Target)), _Duration, NormalizeBlendRotator(_TargetRate),
               _bSkipIfUnchanged);
}

void BlendedRotatorSet(FBlendedRotator& _Holder, const FRotator& _Target, const FRotator& _Rate) {
  // The stored value can lie outside the normalised range until the next update: going from 30000
  // to -30000 stores 35536, which BlendedRotatorUpdate turns into -30000.
  const FRotator Target = ShortWayTarget(_Holder.Value, NormalizeBlendRotator(_Target));
  StartHermite(_Holder, Target, 0.f, NormalizeBlendRotator(_Rate), FALSE);
}

void BlendedRotatorUpdate(FBlendedRotator& _Holder, FLOAT _DeltaTime) {
  AdvanceBlend(_DeltaTime, _Holder);
  // Wrapped only at rest. The ends of a running record are not wrapped, so wrapping the value in
  // between would make it jump by a full turn. A blend that ended in the call above is at rest
  // already.
  if (_Holder.BlendId < 0) {
    _Holder.Value = NormalizeBlendRotator(_Holder.Value);
    _Holder.Rate = NormalizeBlendRotator(_Holder.Rate);
  }
}

FLOAT BlendedRotatorGetRemainingTime(const FBlendedRotator& _Holder) { return RemainingBlendTime(_Holder); }

void BlendedRotatorRetarget(FBlendedRotator& _Holder, const FRotator& _Target) {
  const FLOAT Remaining = RemainingBlendTime(_Holder);
  // At rest or almost at the end the new target is ignored, whereas the retargeting of floats and
  // vectors sets the value at once.
  if (_Holder.BlendId < 0 || Remaining < GLOAM_MinBlendDuration) return;
  BlendedRotatorStart(_Holder, _Target, Remaining, FRotator(), FALSE);
}

// -- Angles.

namespace {
// Angles and AngleRates are copies of the three component holders, in the order X, Y, Z, and go
// stale until this runs.
void RefreshAngles(FBlendedAngles& _Holder) {
  _Holder.Angles = FVector(_Holder.FirstComponent.Value, _Holder.SecondComponent.Value, _Holder.ThirdComponent.Value);
  _Holder.AngleRates = FVector(_Holder.FirstComponent.Rate, _Holder.SecondComponent.Rate, _Holder.ThirdComponent.Rate);
}
}  // namespace

void BlendedAnglesStart(FBlendedAngles& _Holder, const FVector& _Target, FLOAT _Duration, const FVector& _TargetRates,
                        UBOOL _bOnlyIfChanged) {
  StartHermite(_Holder.ThirdComponent, _Target.Z, _Duration, _TargetRates.Z, _bOnlyIfChanged);
  // The second component goes the short way round: its present value moves a turn towards the
  // target (its blend cut, its rate kept) so that the blend crosses +-180 rather than going back.
  FBlendedFloat& Second = _Holder.SecondComponent;
  const FLOAT Difference = _Target.Y - Second.Value;
  // At 170 with a target of -170 the difference is -340, so the value moves to -190 and the blend
  // covers 20 degrees instead of 340. A single turn is added, which is enough while both angles
  // lie within 180 of zero.
  if (Difference < -180.f || Difference > 180.f) {
    // A running record would be evaluated from its own unshifted ends in StartBlend, undoing the
    // shift. Without it the new blend starts from the holder's value and rate.
    RemoveActiveBlend(Second.BlendId);
    Second.BlendId = -1;
    Second.Value += Difference < -180.f ? -360.f : 360.f;
  }
  StartHermite(Second, _Target.Y, _Duration, _TargetRates.Y, _bOnlyIfChanged);
  StartHermite(_Holder.FirstComponent, _Target.X, _Duration, _TargetRates.X, _bOnlyIfChanged);
  // A direct set shows in the copies at once; a real blend leaves them to the next
  // BlendedAnglesUpdate.
  if (_Duration < GLOAM_MinBlendDuration) RefreshAngles(_Holder);
}

void BlendedAnglesUpdate(FBlendedAngles& _Holder, FLOAT _DeltaTime) {
  AdvanceBlend(_DeltaTime, _Holder.ThirdComponent);
  AdvanceBlend(_DeltaTime, _Holder.SecondComponent);
  AdvanceBlend(_DeltaTime, _Holder.FirstComponent);
  RefreshAngles(_Holder);
}

FVector FinalValue(const FBlendedAngles& _Holder) {
  return FVector(FinalOf(_Holder.FirstComponent), FinalOf(_Holder.SecondComponent), FinalOf(_Holder.ThirdComponent));
}

// -- Spherical coordinates.

FLOAT WrapAzimuthDegrees(FLOAT _Degrees) {
  // Infinity and values that are not numbers become 0, as fmod has no usable result for infinity.
  if (!std::isfinite(_Degrees)) return 0.f;
  // The result lies within one turn of zero, so one correction is enough to reach the range above
  // -180 up to and including 180. 270 becomes -90, and -180 becomes 180.
  FLOAT Wrapped = std::fmod(_Degrees, 360.f);
  if (Wrapped > 180.f) Wrapped -= 360.f;
  if (Wrapped <= -180.f) Wrapped += 360.f;
  return Wrapped;
}

// At azimuth 170 with -170 asked for, the difference of -340 wraps to 20, so the blend runs to
// 190. Distance and elevation go straight to their targets. With _bForce the blends restart even
// if their targets are unchanged.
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
  // Wrapping waits until the blend has ended, for its record still runs between unwrapped ends.
  // The 190 of a finished blend then becomes -170.
  if (_Holder.Azimuth.BlendId < 0) _Holder.Azimuth.Value = WrapAzimuthDegrees(_Holder.Azimuth.Value);
}
