// The climbing move's geometry of targets: how a move between two targets goes, and the order of
// scored candidates.
#include "Moves/Gloam3CVerticalNavigation.h"

#include <cmath>

INT FGloam3CVerticalNavigation::ClassifyTransition(const FGloamTraversalTarget& _From,
                                                   const FGloamTraversalTarget& _To) const {
  const FVector V = _To.Point - _From.Point;
  const FVector& A = _From.Edge.Normal;
  const FVector& B = _To.Edge.Normal;
  if ((A | B) >= 0.5f) {
    const UGloam3CSettings_VN* Settings = GetSettings();
    const FLOAT G = (Settings ? Settings->EntryStepBack : 0.f) * 0.5f;
    const FLOAT U = V | A;
    return U > G ? 5 : (U < -G ? 6 : 0);
  }
  const UBOOL bLeft = A.X * B.Y - B.X * A.Y > 0.f;
  if ((V | B) > 0.f) return bLeft ? 3 : 4;
  return bLeft ? 2 : 1;
}

FGloamTraversalTarget FGloam3CVerticalNavigation::MakeTarget(const FGloamTraversalEdge& _Edge, const FVector& _Point) {
  FGloamTraversalTarget Target;
  Target.Edge = _Edge;
  Target.Point = _Point;
  return Target;
}

namespace {

// Descending, with scores that are not numbers after every number, so the order is total.
UBOOL Before(const FGloamTraversalCandidate& _A, const FGloamTraversalCandidate& _B) {
  if (std::isnan(_A.Score)) return FALSE;
  if (std::isnan(_B.Score)) return TRUE;
  return _A.Score > _B.Score;
}

void Swap(FGloamTraversalCandidate& _A, FGloamTraversalCandidate& _B) {
  FGloamTraversalCandidate Temp = _A;
  _A = _B;
  _B = Temp;
}

// Small ranges: the lowest is moved to the range's end, repeatedly.
void SelectionSort(FGloamTraversalCandidate* _Items, INT _Low, INT _High) {
  for (INT End = _High; End > _Low; --End) {
    INT Lowest = _Low;
    for (INT Index = _Low + 1; Index <= End; ++Index) {
      if (Before(_Items[Lowest], _Items[Index])) Lowest = Index;
    }
    if (Lowest != End) Swap(_Items[Lowest], _Items[End]);
  }
}

}  // namespace

void FGloam3CVerticalNavigation::SortCandidates(FGloamTraversalCandidate* _Candidates, INT _Count) {
  if (!_Candidates || _Count < 2) return;
  // The smaller side is sorted first and the larger stacked, so the stack stays below log2(n).
  struct FRange {
    INT Low, High;
  } Stack[64];
  INT Depth = 0;
  Stack[Depth++] = {0, _Count - 1};
  while (Depth > 0) {
    FRange Range = Stack[--Depth];
    while (Range.High - Range.Low + 1 >= 8) {
      const FGloamTraversalCandidate Pivot = _Candidates[Range.Low + (Range.High - Range.Low) / 2];
      INT I = Range.Low;
      INT J = Range.High;
      while (I <= J) {
        while (Before(_Candidates[I], Pivot)) ++I;
        while (Before(Pivot, _Candidates[J])) --J;
        if (I <= J) {
          Swap(_Candidates[I], _Candidates[J]);
          ++I;
          --J;
        }
      }
      const FRange Left{Range.Low, J};
      const FRange Right{I, Range.High};
      if (Left.High - Left.Low > Right.High - Right.Low) {
        Stack[Depth++] = Left;
        Range = Right;
      } else {
        Stack[Depth++] = Right;
        Range = Left;
      }
    }
    if (Range.High > Range.Low) SelectionSort(_Candidates, Range.Low, Range.High);
  }
}
