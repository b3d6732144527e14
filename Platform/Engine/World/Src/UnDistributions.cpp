/*
 * Answers GetFloatValue with 0 in the base class, a fixed number in one subclass and a curve in
 * the other, whose points must be sorted by InVal for UCurve::EvalKeys.
 */
#include "UnDistributions.h"

#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UDistributionFloat) {}
IMPLEMENT_CLASS(UDistributionFloatConstant) { PROPERTY(Constant); }
IMPLEMENT_CLASS(UDistributionFloatConstantCurve) { PROPERTY(Points); }

FLOAT UDistributionFloat::GetFloatValue(FLOAT) const { return 0.f; }

FLOAT UDistributionFloatConstant::GetFloatValue(FLOAT) const { return Constant; }

FLOAT UDistributionFloatConstantCurve::GetFloatValue(FLOAT F) const { return UCurve::EvalKeys(Points, F); }
