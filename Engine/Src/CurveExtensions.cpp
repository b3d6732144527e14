// The makers' queries of curve assets: where a curve peaks and where it passes a value, which the
// eye mode's blink and closing curves are placed by.
#include "UnCurve.h"

FLOAT UCurve::GetMaxOutputInput() const {
  if (Keys.Num() == 0) return 0.f;
  INT Best = 0;
  for (INT Index = 1; Index < Keys.Num(); ++Index) {
    if (Keys[Index].OutVal > Keys[Best].OutVal) Best = Index;
  }
  return Keys[Best].InVal;
}

FLOAT UCurve::GetMaxOutput() const {
  if (Keys.Num() == 0) return 3.4e38f;
  FLOAT Best = Keys[0].OutVal;
  for (const FCurveKey& Key : Keys) Best = Max(Best, Key.OutVal);
  return Best;
}

FLOAT UCurve::GetInputForOutput(FLOAT OutVal) const {
  const INT Count = Keys.Num();
  // A single key makes no segment to walk.
  if (Count < 2) return 0.f;
  if (Keys[0].OutVal == OutVal) return Keys[0].InVal;
  INT Nearest = 0;
  for (INT Index = 1; Index < Count; ++Index) {
    const FCurveKey& Prev = Keys[Index - 1];
    const FCurveKey& Next = Keys[Index];
    const FLOAT Low = Min(Prev.OutVal, Next.OutVal);
    const FLOAT High = Max(Prev.OutVal, Next.OutVal);
    if (OutVal >= Low && OutVal <= High) {
      const FLOAT Rise = Next.OutVal - Prev.OutVal;
      const FLOAT Alpha = Rise != 0.f ? (OutVal - Prev.OutVal) / Rise : 0.f;
      return Prev.InVal + (Next.InVal - Prev.InVal) * Alpha;
    }
    if (Abs(Next.OutVal - OutVal) < Abs(Keys[Nearest].OutVal - OutVal)) Nearest = Index;
  }
  return Keys[Nearest].InVal;
}
