// The edges the hero can move along (ledges, beams, pipes), and the guidance points' test of two
// edges being the same.
#pragma once

#include "CoreTypes.h"
#include "UnMath.h"

struct FGloamTraversalEdge {
  FVector Start;
  FVector End;
  // The normalised cross product of (End - Start) and Up.
  FVector SideAxis;
  FVector Up;
  DWORD Flags = 0;

  // A straight edge from Start to End under Up, its side axis computed.
  static FGloamTraversalEdge Make(const FVector& _Start, const FVector& _End, const FVector& _Up, DWORD _Flags = 0);
  // Start to End, normalised.
  FVector GetDirection() const { return (End - Start).SafeNormal(); }
};

struct FGloamGuidancePoint {
  // Start, end and up vector all within the tolerance, coordinate by coordinate.
  static UBOOL IsNear(const FGloamTraversalEdge& _A, const FGloamTraversalEdge& _B, FLOAT _Tolerance);
};
