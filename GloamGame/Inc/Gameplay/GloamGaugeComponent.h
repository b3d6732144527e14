// A bounded value on an actor (a breath, a reserve that drains and recharges) and the small objects
// that change it every frame: a steady rate, a delayed recharge up to a limit, or a block on all
// change for the frame.
#pragma once

#include "UnComponent.h"

class UGloamGaugeModifier;

// What the modifiers of one frame build together; the gauge applies it once they all had a say.
struct FGloamGaugeChange {
  // Set at the end: the gauge stays as it is this frame.
  BITFIELD bRestrict : 1 = 0;
  // The gauge's value as the frame began (modifiers only read it).
  FLOAT Value = 0.f;
  FLOAT Delta = 0.f;
};

class UGloamGaugeComponent : public UActorComponent {
  DECLARE_CLASS(UGloamGaugeComponent, UActorComponent, 0, GloamGame)

public:
  FLOAT MinValue = 0.f;
  FLOAT Value = 0.f;
  FLOAT MaxValue = 0.f;
  // Applied in this order each frame.
  TArray<UGloamGaugeModifier*> Modifiers;

  // Leaves the value as it is, even outside the new range, until the next change.
  virtual void SetRange(FLOAT _Min, FLOAT _Max);
  virtual void Increase(FLOAT _Amount);
  virtual void Decrease(FLOAT _Amount);
  virtual void SetValue(FLOAT _Value);
  virtual void SetToMax();
  virtual FLOAT GetMaxValue() const { return MaxValue; }
  virtual FLOAT GetMinValue() const { return MinValue; }
  virtual FLOAT GetValue() const { return Value; }
  // Its index, the one it already had when the gauge holds it.
  virtual INT AddModifier(UGloamGaugeModifier* _Modifier);
  virtual void RemoveModifier(UGloamGaugeModifier* _Modifier);
  virtual void RemoveAllModifiers();
  virtual UBOOL HasModifier(UGloamGaugeModifier* _Modifier) const;

  void Tick(FLOAT _DeltaTime) override;

  // The maximum wins over the minimum when the two are crossed.
  FLOAT Clamp(FLOAT _Candidate) const;
};

class UGloamGaugeModifier : public UObject {
  DECLARE_CLASS(UGloamGaugeModifier, UObject, 0, GloamGame)

public:
  // World time in seconds after which the gauge drops it; 0 or less: never.
  FLOAT ExpireTime = 0.f;
  BITFIELD bEnabled : 1 = 1;

  virtual void Apply(FLOAT /*_DeltaTime*/, FGloamGaugeChange& /*_Change*/) {}
};

// Rate units per second; negative drains.
class UGloamLinearGaugeModifier : public UGloamGaugeModifier {
  DECLARE_CLASS(UGloamLinearGaugeModifier, UGloamGaugeModifier, 0, GloamGame)

public:
  FLOAT Rate = 0.f;

  void Apply(FLOAT _DeltaTime, FGloamGaugeChange& _Change) override;
};

// Freezes the gauge for the frame, unless a recharge that has started comes after it.
class UGloamRestrictGaugeModifier : public UGloamGaugeModifier {
  DECLARE_CLASS(UGloamRestrictGaugeModifier, UGloamGaugeModifier, 0, GloamGame)

public:
  void Apply(FLOAT _DeltaTime, FGloamGaugeChange& _Change) override;
};

// Waits Delay seconds, then recharges at Rate until the gauge reaches Limit, and switches itself
// off there (Delay is not reset: enabled again, it recharges at once).
class UGloamRechargeGaugeModifier : public UGloamLinearGaugeModifier {
  DECLARE_CLASS(UGloamRechargeGaugeModifier, UGloamLinearGaugeModifier, 0, GloamGame)

public:
  FLOAT Limit = 0.f;
  FLOAT Delay = 0.f;

  void Apply(FLOAT _DeltaTime, FGloamGaugeChange& _Change) override;
};
