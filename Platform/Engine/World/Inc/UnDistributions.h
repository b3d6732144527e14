// Float distributions: a value authored either as one constant or as a curve over a parameter
// (a response to an input's strength, a value over time). Tuning assets hold one and read it with
// GetFloatValue, whichever form the designer chose.
#pragma once

#include "UnCurve.h"

class UDistributionFloat : public UObject {
  DECLARE_CLASS(UDistributionFloat, UObject, CLASS_Abstract, Engine)

public:
  // The value at the parameter; the base has none and answers 0.
  virtual FLOAT GetFloatValue(FLOAT F = 0.f) const;
};

class UDistributionFloatConstant : public UDistributionFloat {
  DECLARE_CLASS(UDistributionFloatConstant, UDistributionFloat, 0, Engine)

public:
  FLOAT Constant = 0.f;

  // The constant, whatever the parameter.
  FLOAT GetFloatValue(FLOAT F = 0.f) const override;
};

class UDistributionFloatConstantCurve : public UDistributionFloat {
  DECLARE_CLASS(UDistributionFloatConstantCurve, UDistributionFloat, 0, Engine)

public:
  // In rising InVal order; evaluated as UCurve evaluates its keys.
  TArray<FCurveKey> Points;

  FLOAT GetFloatValue(FLOAT F = 0.f) const override;
};
