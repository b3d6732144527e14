// A curve through key points (an interpolation curve of vectors) and the component that carries
// one in an actor: the placed spline of rivers, pipes and walls of wind.
#pragma once

#include "UnArray.h"
#include "UnPrimitiveComponent.h"
#include "UnVector.h"

struct FInterpCurvePointVector {
  FLOAT InVal = 0.f;
  FVector OutVal;
  FVector ArriveTangent;
  FVector LeaveTangent;
};
DECLARE_STRUCT(FInterpCurvePointVector)

// Cubic between keys (Hermite with the keys' tangents), constant outside them.
struct FInterpCurveVector {
  TArray<FInterpCurvePointVector> Points;

  // Keeps the keys in input order; the new key's index.
  INT AddPoint(FLOAT InVal, const FVector& OutVal);
  // Default without keys.
  FVector Eval(FLOAT InVal, const FVector& Default = FVector()) const;
  // Catmull-Rom tangents scaled by (1 - Tension); the end keys' tangents are zero.
  void AutoSetTangents(FLOAT Tension = 0.f);
  // The input of the curve's point nearest to Point (0 without keys), and its squared distance.
  FLOAT FindNearest(const FVector& Point, FLOAT& OutDistanceSquared) const;
};
DECLARE_STRUCT(FInterpCurveVector)

class USplineComponent : public UPrimitiveComponent {
  DECLARE_CLASS(USplineComponent, UPrimitiveComponent, 0, Engine)

public:
  FInterpCurveVector SplineInfo;
  FLOAT SplineCurviness = 1.f;
  // Arc length at evenly spaced inputs: built by UpdateSplineReparamTable.
  TArray<FLOAT> SplineReparamTable;
  FLOAT SplineLength = 0.f;

  // The two steps that rebuild what follows the keys: tangents of the curviness, then the lengths.
  void UpdateSplineCurviness();
  void UpdateSplineReparamTable();
  // The curve's point nearest to the location.
  FVector FindNearestPoint(const FVector& Location) const;
};
