/*
 * Evaluates a curve through keyed vector points and lets a spline component measure and search it.
 * Points must stay in ascending InVal order, which AddPoint keeps and Eval relies on. The
 * nearest-point search and the length table both sample through Eval, so they follow the tangents
 * as they stand. After points change, set the tangents first and then rebuild the table.
 */
#include "UnSplineComponent.h"

#include "UnClassBuilder.h"

IMPLEMENT_STRUCT(FInterpCurvePointVector, Engine) {
  PROPERTY(InVal);
  PROPERTY(OutVal);
  PROPERTY(ArriveTangent);
  PROPERTY(LeaveTangent);
}

IMPLEMENT_STRUCT(FInterpCurveVector, Engine) { PROPERTY(Points); }

IMPLEMENT_CLASS(USplineComponent) {
  PROPERTY(SplineInfo, CPF_Edit);
  PROPERTY(SplineCurviness, CPF_Edit);
  PROPERTY(SplineReparamTable, CPF_Transient);
  PROPERTY(SplineLength, CPF_Transient);
}

namespace {

// Samples per segment of the nearest-point search and of the length table.
constexpr INT SegmentSamples = 16;

FVector Hermite(const FVector& P0, const FVector& T0, const FVector& P1, const FVector& T1, FLOAT A) {
  const FLOAT A2 = A * A;
  const FLOAT A3 = A2 * A;
  return P0 * (2.f * A3 - 3.f * A2 + 1.f) + T0 * (A3 - 2.f * A2 + A) + T1 * (A3 - A2) + P1 * (-2.f * A3 + 3.f * A2);
}

}  // namespace

// A point whose key equals an existing one goes in front of it: adding 1 to keys 0, 1, 2 returns
// index 1. Tangents are not worked out here.
INT FInterpCurveVector::AddPoint(FLOAT InVal, const FVector& OutVal) {
  INT Index = 0;
  while (Index < Points.Num() && Points(Index).InVal < InVal) ++Index;
  FInterpCurvePointVector Point;
  Point.InVal = InVal;
  Point.OutVal = OutVal;
  Points.InsertItem(Point, Index);
  return Index;
}

// Inputs beyond either end hold the end point's value; Default is used only when there are no
// points.
FVector FInterpCurveVector::Eval(FLOAT InVal, const FVector& Default) const {
  const INT Count = Points.Num();
  if (Count == 0) return Default;
  if (Count == 1 || InVal <= Points(0).InVal) return Points(0).OutVal;
  if (InVal >= Points(Count - 1).InVal) return Points(Count - 1).OutVal;
  // Finds the segment's end point. For keys 0, 1, 2 and input 1.5 it stops at index 2, giving an
  // Alpha of 0.5.
  INT Index = 1;
  while (Index < Count - 1 && Points(Index).InVal < InVal) ++Index;
  const FInterpCurvePointVector& P0 = Points(Index - 1);
  const FInterpCurvePointVector& P1 = Points(Index);
  const FLOAT Span = P1.InVal - P0.InVal;
  // Keeps the division below valid if the keys are out of order.
  if (Span <= 0.f) return P1.OutVal;
  const FLOAT Alpha = (InVal - P0.InVal) / Span;
  // Stored tangents are per unit of InVal, so Span converts them to per unit of Alpha.
  return Hermite(P0.OutVal, P0.LeaveTangent * Span, P1.OutVal, P1.ArriveTangent * Span, Alpha);
}

// Inner points take the slope between their two neighbours, reduced by Tension. Neighbours at keys
// 0 and 2 with X 0 and 10 give a slope of 5 at Tension 0 and none at 1.
void FInterpCurveVector::AutoSetTangents(FLOAT Tension) {
  const INT Count = Points.Num();
  for (INT Index = 0; Index < Count; ++Index) {
    FVector Tangent;
    if (Index > 0 && Index < Count - 1) {
      const FInterpCurvePointVector& Prev = Points(Index - 1);
      const FInterpCurvePointVector& Next = Points(Index + 1);
      const FLOAT Span = Next.InVal - Prev.InVal;
      if (Span > 0.f) Tangent = (Next.OutVal - Prev.OutVal) * ((1.f - Tension) / Span);
    }
    Points(Index).ArriveTangent = Tangent;
    Points(Index).LeaveTangent = Tangent;
  }
}

// Returns the curve input, not the position. With no points both the result and the distance are
// 0.
FLOAT FInterpCurveVector::FindNearest(const FVector& Point, FLOAT& OutDistanceSquared) const {
  const INT Count = Points.Num();
  OutDistanceSquared = 0.f;
  if (Count == 0) return 0.f;
  FLOAT BestInput = Points(0).InVal;
  FLOAT Best = (Points(0).OutVal - Point).SizeSquared();
  for (INT Segment = 0; Segment + 1 < Count; ++Segment) {
    const FLOAT Start = Points(Segment).InVal;
    const FLOAT Span = Points(Segment + 1).InVal - Start;
    // A coarse pass, then a finer one round the best sample.
    INT BestSample = 0;
    FLOAT SegmentBest = Best + 1.f;
    for (INT Sample = 0; Sample <= SegmentSamples; ++Sample) {
      const FLOAT Distance = (Eval(Start + Span * Sample / SegmentSamples) - Point).SizeSquared();
      if (Distance < SegmentBest) {
        SegmentBest = Distance;
        BestSample = Sample;
      }
    }
    const FLOAT Step = Span / SegmentSamples;
    FLOAT Input = Start + Span * BestSample / SegmentSamples;
    // Covers one coarse step either side of the best sample. For a span of 1 and best sample 4,
    // that is 0.1875 to 0.3125 in steps of 1/256; the clamp stops it leaving the segment.
    for (INT Fine = -SegmentSamples; Fine <= SegmentSamples; ++Fine) {
      const FLOAT Candidate = Clamp(Start + Step * BestSample + Step * Fine / SegmentSamples, Start, Start + Span);
      const FLOAT Distance = (Eval(Candidate) - Point).SizeSquared();
      if (Distance < SegmentBest) {
        SegmentBest = Distance;
        Input = Candidate;
      }
    }
    if (SegmentBest < Best) {
      Best = SegmentBest;
      BestInput = Input;
    }
  }
  OutDistanceSquared = Best;
  return BestInput;
}

// Curviness 1 means tension 0 and full tangents; curviness 0 flattens them.
void USplineComponent::UpdateSplineCurviness() { SplineInfo.AutoSetTangents(1.f - SplineCurviness); }

// Entry i is the summed chord length up to input Start + Span * i / Steps. Three points give 32
// steps and 33 entries. Fewer than two points leave the table empty and the length 0.
void USplineComponent::UpdateSplineReparamTable() {
  SplineReparamTable.Empty();
  SplineLength = 0.f;
  const INT Count = SplineInfo.Points.Num();
  if (Count < 2) return;
  const FLOAT Start = SplineInfo.Points(0).InVal;
  const FLOAT Span = SplineInfo.Points(Count - 1).InVal - Start;
  const INT Steps = (Count - 1) * SegmentSamples;
  FVector Previous = SplineInfo.Eval(Start);
  SplineReparamTable.AddItem(0.f);
  for (INT Step = 1; Step <= Steps; ++Step) {
    const FVector Here = SplineInfo.Eval(Start + Span * Step / Steps);
    SplineLength += (Here - Previous).Size();
    SplineReparamTable.AddItem(SplineLength);
    Previous = Here;
  }
}

// Passing Location as the default makes a spline without points return the query point itself.
FVector USplineComponent::FindNearestPoint(const FVector& Location) const {
  FLOAT DistanceSquared = 0.f;
  return SplineInfo.Eval(SplineInfo.FindNearest(Location, DistanceSquared), Location);
}
