/*
 * Keeps a value between MinValue and MaxValue and lets a list of modifiers change it over time.
 * Each tick passes one change record through the enabled modifiers in list order; they add to its
 * delta or set its restrict flag, and the sum reaches Value only at the end, through Increase.
 * List order matters, because a recharge clears a restriction set before it but not one set after
 * it.
 */
#include "GloamGaugeComponent.h"

#include "UnClassBuilder.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"

#include <cmath>

IMPLEMENT_CLASS(UGloamGaugeComponent) {
  PROPERTY(MinValue);
  PROPERTY(Value);
  PROPERTY(MaxValue);
  PROPERTY(Modifiers);
}

IMPLEMENT_CLASS(UGloamGaugeModifier) {
  PROPERTY(ExpireTime);
  PROPERTY_BOOL(bEnabled);
}

IMPLEMENT_CLASS(UGloamLinearGaugeModifier) { PROPERTY(Rate); }

IMPLEMENT_CLASS(UGloamRestrictGaugeModifier) {}

IMPLEMENT_CLASS(UGloamRechargeGaugeModifier) {
  PROPERTY(Limit);
  PROPERTY(Delay);
}

namespace {

// With no world info the time is 0, and then no modifier expires, since a positive ExpireTime is
// never below 0.
FLOAT GaugeWorldTime(const UGloamGaugeComponent* _Gauge) {
  UWorld* World = _Gauge->GetWorld() ? _Gauge->GetWorld() : GWorld;
  const AWorldInfo* Info = World ? World->GetWorldInfo() : nullptr;
  return Info ? Info->TimeSeconds : 0.f;
}

} // namespace

FLOAT UGloamGaugeComponent::Clamp(FLOAT _Candidate) const {
  if (_Candidate > MaxValue) return MaxValue;
  if (_Candidate < MinValue) return MinValue;
  return _Candidate;
}

// Value is left as it is; the next Increase, Decrease or SetValue brings it into the new range.
void UGloamGaugeComponent::SetRange(FLOAT _Min, FLOAT _Max) {
  MinValue = _Min;
  MaxValue = _Max;
}

void UGloamGaugeComponent::Increase(FLOAT _Amount) { Value = Clamp(Value + _Amount); }

void UGloamGaugeComponent::Decrease(FLOAT _Amount) { Value = Clamp(Value - _Amount); }

void UGloamGaugeComponent::SetValue(FLOAT _Value) { Value = Clamp(_Value); }

void UGloamGaugeComponent::SetToMax() { Value = MaxValue; }

INT UGloamGaugeComponent::AddModifier(UGloamGaugeModifier* _Modifier) {
  // A null entry would only be skipped by every tick.
  if (!_Modifier) return INDEX_NONE;
  return Modifiers.AddUniqueItem(_Modifier);
}

void UGloamGaugeComponent::RemoveModifier(UGloamGaugeModifier* _Modifier) { Modifiers.RemoveItem(_Modifier); }

void UGloamGaugeComponent::RemoveAllModifiers() { Modifiers.Empty(); }

UBOOL UGloamGaugeComponent::HasModifier(UGloamGaugeModifier* _Modifier) const { return Modifiers.ContainsItem(_Modifier); }

void UGloamGaugeComponent::Tick(FLOAT _DeltaTime) {
  Super::Tick(_DeltaTime);
  const FLOAT Now = GaugeWorldTime(this);
  FGloamGaugeChange Change;
  // The value before any modifier ran, which a recharge needs to compare the coming total with its
  // limit.
  Change.Value = Value;
  for (INT i = 0; i < Modifiers.Num();) {
    UGloamGaugeModifier* Modifier = Modifiers(i);
    // Content may leave an empty slot; disabled ones neither apply nor expire.
    if (!Modifier || !Modifier->bEnabled) {
      ++i;
      continue;
    }
    // An ExpireTime of 0 or less means no expiry. The comparison is strict, so a modifier still
    // applies on a tick whose time equals its ExpireTime.
    if (Modifier->ExpireTime > 0.f && Modifier->ExpireTime < Now) {
      // Every occurrence goes; the one that followed it now sits at i and is applied this tick.
      RemoveModifier(Modifier);
      continue;
    }
    Modifier->Apply(_DeltaTime, Change);
    ++i;
  }
  // NaN fails both comparisons in Clamp and would stay in Value for good, so it is dropped here.
  if (!Change.bRestrict && Change.Delta != 0.f && !std::isnan(Change.Delta)) Increase(Change.Delta);
}

void UGloamLinearGaugeModifier::Apply(FLOAT _DeltaTime, FGloamGaugeChange& _Change) {
  if (bEnabled) _Change.Delta += _DeltaTime * Rate;
}

void UGloamRestrictGaugeModifier::Apply(FLOAT /*_DeltaTime*/, FGloamGaugeChange& _Change) {
  if (bEnabled) _Change.bRestrict = 1;
}

void UGloamRechargeGaugeModifier::Apply(FLOAT _DeltaTime, FGloamGaugeChange& _Change) {
  // The tick that uses up the delay adds nothing yet. With a Delay of 0.5 and steps of 0.2 it goes
  // 0.3, 0.1, -0.1, and the fourth tick is the first to recharge.
  if (Delay > 0.f) {
    Delay -= _DeltaTime;
    return;
  }
  if (bEnabled) _Change.Delta += _DeltaTime * Rate;
  // A recharge under way overrides the restrictions before it, not those after it.
  _Change.bRestrict = 0;
  // The delta is replaced so that the total lands on Limit: Value 95, Delta 8 and Limit 100 give
  // 103, so Delta becomes 5. The modifier then disables itself, and later ticks skip it until it
  // is enabled again.
  if (_Change.Value + _Change.Delta >= Limit) {
    _Change.Delta = Limit - _Change.Value;
    bEnabled = 0;
  }
}
