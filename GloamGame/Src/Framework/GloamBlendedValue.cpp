/*
 * Moves floats and rotators to a target value and rate over a set time, along a cubic curve that
 * picks up the present value and rate. Running blends live in one registry shared by all holders;
 * a holder keeps its current value, its rate and an id, which is -1 when no blend runs. A start
 * creates or redirects the entry, and each update advances it and writes the holder. The entry
 * goes when the blend ends, when a value is set directly, or when a new start is too short to
 * blend.
 */
#include "GloamBlendedValue.h"

#include <map>
#include <memory>

namespace {

// Per axis: value and rate of a float blend, three of them for a rotator.
struct FActiveBlend {
  FLOAT Elapsed = 0.f;
  FLOAT Duration = GLOAMBLEND_MinDuration;
  INT Axes = 1;
  FLOAT StartValue[3] = {};
  FLOAT TargetValue[3] = {};
  FLOAT StartRate[3] = {};
  FLOAT TargetRate[3] = {};

  // Cubic Hermite at t (0..1) and its derivative per second.
  void Eval(FLOAT _Time, FLOAT* _OutValue, FLOAT* _OutRate) const {
    // Clamped, so a time past the end gives the target.
    const FLOAT T = Duration > 0.f ? Clamp(_Time / Duration, 0.f, 1.f) : 1.f;
    const FLOAT T2 = T * T, T3 = T2 * T;
    // The four weights belong to start value, start rate, target value and target rate. At T 0.5
    // they are 0.5, 0.125, 0.5 and -0.125, so a blend from 0 to 10 with zero rates stands at 5.
    const FLOAT H00 = 2 * T3 - 3 * T2 + 1, H10 = T3 - 2 * T2 + T, H01 = -2 * T3 + 3 * T2, H11 = T3 - T2;
    const FLOAT D00 = 6 * T2 - 6 * T, D10 = 3 * T2 - 4 * T + 1, D01 = -6 * T2 + 6 * T, D11 = 3 * T2 - 2 * T;
    for (INT Axis = 0; Axis < Axes; ++Axis) {
      const FLOAT P0 = StartValue[Axis], P1 = TargetValue[Axis];
      // Rates are per second but T runs from 0 to 1, hence the factor Duration here and the
      // division by it in the result.
      const FLOAT M0 = StartRate[Axis] * Duration, M1 = TargetRate[Axis] * Duration;
      _OutValue[Axis] = H00 * P0 + H10 * M0 + H01 * P1 + H11 * M1;
      _OutRate[Axis] = (D00 * P0 + D10 * M0 + D01 * P1 + D11 * M1) / Duration;
    }
  }
};

struct FActiveBlendRegistry {
  std::map<INT, std::unique_ptr<FActiveBlend>> Entries;
  // Counts up and is not reset when blends end, so a stale id finds nothing instead of a newer
  // blend.
  INT NextId = 0;
};

FActiveBlendRegistry& GetActiveBlendRegistry() {
  static FActiveBlendRegistry Registry;
  return Registry;
}

FActiveBlend* FindActiveBlend(INT _Id) {
  if (_Id < 0) return nullptr;
  auto& Entries = GetActiveBlendRegistry().Entries;
  const auto It = Entries.find(_Id);
  // An entry that has used up its time counts as not running, even while it is still stored.
  return It != Entries.end() && It->second->Duration > It->second->Elapsed ? It->second.get() : nullptr;
}

void RemoveActiveBlend(INT& _Id) {
  if (_Id >= 0) GetActiveBlendRegistry().Entries.erase(_Id);
  _Id = -1;
}

// The shared start of every holder kind: values and rates as float axes.
void StartBlend(INT& _Id, FLOAT* _Value, FLOAT* _Rate, const FLOAT* _Target, const FLOAT* _TargetRate, INT _Axes,
                FLOAT _Duration, UBOOL _bForce, UBOOL _bExact) {
  FActiveBlend* Entry = FindActiveBlend(_Id);
  // From here Entry is either a running blend or null with the id at -1.
  if (!Entry) RemoveActiveBlend(_Id);
  if (!_bForce) {
    // Compares with the goal of the running blend, or with the resting value. Repeating a start
    // with the same target therefore does not restart the clock, unless forced.
    const FLOAT* GoalValue = Entry ? Entry->TargetValue : _Value;
    const FLOAT* GoalRate = Entry ? Entry->TargetRate : _Rate;
    UBOOL bSame = TRUE;
    for (INT Axis = 0; Axis < _Axes && bSame; ++Axis) {
      const FLOAT Tolerance = _bExact ? 0.f : 0.0001f;
      bSame = Abs(GoalValue[Axis] - _Target[Axis]) <= Tolerance && Abs(GoalRate[Axis] - _TargetRate[Axis]) <= Tolerance;
    }
    if (bSame) return;
  }
  // Too short to blend: the holder takes the target at once and any running blend is dropped.
  if (_Duration < GLOAMBLEND_MinDuration) {
    RemoveActiveBlend(_Id);
    for (INT Axis = 0; Axis < _Axes; ++Axis) {
      _Value[Axis] = _Target[Axis];
      _Rate[Axis] = _TargetRate[Axis];
    }
    return;
  }
  // A redirected blend starts from its present point and speed, so neither jumps. Halfway through
  // 0 to 10 in 2 seconds with zero rates, it restarts at 5 with a rate of 7.5.
  if (Entry) {
    FLOAT Now[3], NowRate[3];
    Entry->Eval(Min(Entry->Elapsed, Entry->Duration), Now, NowRate);
    for (INT Axis = 0; Axis < _Axes; ++Axis) {
      Entry->StartValue[Axis] = Now[Axis];
      Entry->StartRate[Axis] = NowRate[Axis];
    }
  } else {
    auto& Registry = GetActiveBlendRegistry();
    auto Fresh = std::make_unique<FActiveBlend>();
    Entry = Fresh.get();
    Entry->Axes = _Axes;
    for (INT Axis = 0; Axis < _Axes; ++Axis) {
      Entry->StartValue[Axis] = _Value[Axis];
      Entry->StartRate[Axis] = _Rate[Axis];
    }
    _Id = Registry.NextId++;
    Registry.Entries[_Id] = std::move(Fresh);
  }
  // The new duration counts from this call, for a redirected blend too.
  Entry->Elapsed = 0.f;
  Entry->Duration = _Duration;
  for (INT Axis = 0; Axis < _Axes; ++Axis) {
    Entry->TargetValue[Axis] = _Target[Axis];
    Entry->TargetRate[Axis] = _TargetRate[Axis];
  }
}

// FALSE when no blend runs (any stale id is cleared).
UBOOL UpdateBlend(INT& _Id, FLOAT* _Value, FLOAT* _Rate, FLOAT _DeltaTime) {
  if (_Id < 0) return FALSE;
  auto& Entries = GetActiveBlendRegistry().Entries;
  const auto It = Entries.find(_Id);
  if (It == Entries.end()) {
    _Id = -1;
    return FALSE;
  }
  FActiveBlend& Entry = *It->second;
  Entry.Elapsed += _DeltaTime;
  // The target is copied and not computed, so the end value is exact; time beyond the duration is
  // dropped.
  if (Entry.Elapsed >= Entry.Duration) {
    for (INT Axis = 0; Axis < Entry.Axes; ++Axis) {
      _Value[Axis] = Entry.TargetValue[Axis];
      _Rate[Axis] = Entry.TargetRate[Axis];
    }
    // This frees the entry, so Entry must not be used afterwards.
    RemoveActiveBlend(_Id);
    // The finishing step also reports TRUE, so that the rotator caller writes the end value back.
    return TRUE;
  }
  Entry.Eval(Entry.Elapsed, _Value, _Rate);
  return TRUE;
}

FLOAT RemainingTime(INT _Id) {
  const FActiveBlend* Entry = FindActiveBlend(_Id);
  return Entry ? Max(Entry->Duration - Entry->Elapsed, 0.f) : 0.f;
}

}  // namespace

void BlendedFloatStart(FBlendedFloat& _Blend, FLOAT _Target, FLOAT _Duration, FLOAT _TargetRate, UBOOL _bForce) {
  StartBlend(_Blend.BlendId, &_Blend.Value, &_Blend.Rate, &_Target, &_TargetRate, 1, _Duration, _bForce, FALSE);
}

void BlendedFloatSet(FBlendedFloat& _Blend, FLOAT _Value, FLOAT _Rate) {
  // The running blend has to go first, or the next update would overwrite the value set here.
  RemoveActiveBlend(_Blend.BlendId);
  _Blend.Value = _Value;
  _Blend.Rate = _Rate;
}

void BlendedFloatUpdate(FBlendedFloat& _Blend, FLOAT _DeltaTime) {
  UpdateBlend(_Blend.BlendId, &_Blend.Value, &_Blend.Rate, _DeltaTime);
}

FLOAT BlendedFloatGetRemainingTime(const FBlendedFloat& _Blend) {
  return RemainingTime(_Blend.BlendId);
}

namespace {

void ToAxes(const FRotator& _R, FLOAT* _Out) {
  _Out[0] = (FLOAT)_R.Pitch;
  _Out[1] = (FLOAT)_R.Yaw;
  _Out[2] = (FLOAT)_R.Roll;
}

FRotator FromAxes(const FLOAT* _In) {
  return FRotator(appRound(_In[0]), appRound(_In[1]), appRound(_In[2]));
}

}  // namespace

void BlendedRotatorStart(FBlendedRotator& _Blend, const FRotator& _Target, FLOAT _Duration, const FRotator& _TargetRate,
                         UBOOL _bForce) {
  FLOAT Value[3], Rate[3], Target[3], TargetRate[3];
  ToAxes(_Blend.Value, Value);
  ToAxes(_Blend.Rate, Rate);
  // The target along the shortest turn from where the value stands.
  const FRotator Goal(_Blend.Value.Pitch + FRotator::NormalizedAxisDelta(_Target.Pitch, _Blend.Value.Pitch),
                      _Blend.Value.Yaw + FRotator::NormalizedAxisDelta(_Target.Yaw, _Blend.Value.Yaw),
                      _Blend.Value.Roll + FRotator::NormalizedAxisDelta(_Target.Roll, _Blend.Value.Roll));
  // The goal may lie beyond one full turn of 65536 units: from 60000 to a target of 1000 it is
  // 66536, a move of 6536 and not one of -59000.
  ToAxes(Goal, Target);
  ToAxes(_TargetRate, TargetRate);
  StartBlend(_Blend.BlendId, Value, Rate, Target, TargetRate, 3, _Duration, _bForce, TRUE);
  // StartBlend worked on local copies, so a target taken at once reaches the holder only through
  // these two lines.
  _Blend.Value = FromAxes(Value);
  _Blend.Rate = FromAxes(Rate);
}

void BlendedRotatorSet(FBlendedRotator& _Blend, const FRotator& _Value, const FRotator& _Rate) {
  RemoveActiveBlend(_Blend.BlendId);
  _Blend.Value = _Value;
  _Blend.Rate = _Rate;
}

void BlendedRotatorUpdate(FBlendedRotator& _Blend, FLOAT _DeltaTime) {
  FLOAT Value[3], Rate[3];
  ToAxes(_Blend.Value, Value);
  ToAxes(_Blend.Rate, Rate);
  // The curve is computed from the entry's float axes, so rounding to whole units here does not
  // build up from one update to the next.
  if (UpdateBlend(_Blend.BlendId, Value, Rate, _DeltaTime)) {
    _Blend.Value = FromAxes(Value);
    _Blend.Rate = FromAxes(Rate);
  }
  // Between blends (an ended one too) the value stays within a half turn each way.
  if (_Blend.BlendId < 0) {
    // A blend that ended at 66536 comes to rest at 1000.
    _Blend.Value.Normalize();
    _Blend.Rate.Normalize();
  }
}

FLOAT BlendedRotatorGetRemainingTime(const FBlendedRotator& _Blend) {
  return RemainingTime(_Blend.BlendId);
}

INT GetActiveBlendCount() {
  return (INT)GetActiveBlendRegistry().Entries.size();
}
