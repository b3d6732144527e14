/*
 * Evaluates a curve of keys by linear interpolation. The search in EvalKeys relies on keys in
 * ascending InVal order, which AddKey keeps. Input outside the keys gets the value of the nearest
 * end key, and an empty curve gives 0.
 */
#include "UnCurve.h"

#include "UnClassBuilder.h"

IMPLEMENT_STRUCT(FCurveKey, Engine) {
  PROPERTY(InVal);
  PROPERTY(OutVal);
}

IMPLEMENT_CLASS(UCurve) { PROPERTY(Keys); }

FLOAT UCurve::GetSafeValueAt(FLOAT InVal) const { return EvalKeys(Keys, InVal); }

FLOAT UCurve::EvalKeys(const TArray<FCurveKey>& Keys, FLOAT InVal) {
  const INT Count = Keys.Num();
  if (Count == 0) return 0.f;
  if (InVal <= Keys[0].InVal) return Keys[0].OutVal;
  for (INT Index = 1; Index < Count; ++Index) {
    const FCurveKey& Next = Keys[Index];
    if (InVal < Next.InVal) {
      const FCurveKey& Prev = Keys[Index - 1];
      const FLOAT Span = Next.InVal - Prev.InVal;
      // With keys (0, 10) and (4, 30), an input of 1 gives Alpha 0.25 and the result 15.
      const FLOAT Alpha = Span > 0.f ? (InVal - Prev.InVal) / Span : 1.f;
      return Prev.OutVal + (Next.OutVal - Prev.OutVal) * Alpha;
    }
  }
  return Keys.Last().OutVal;
}

void UCurve::AddKey(FLOAT InVal, FLOAT OutVal) {
  // A key goes behind those of equal InVal. Two keys at one InVal thus make a step, and past the
  // curve's start the later one gives the value at that exact input.
  INT Index = 0;
  while (Index < Keys.Num() && Keys[Index].InVal <= InVal) ++Index;
  Keys.InsertItem(FCurveKey{InVal, OutVal}, Index);
}
