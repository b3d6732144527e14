#include "GloamTraversalEdge.h"

FGloamTraversalEdge FGloamTraversalEdge::Make(const FVector& _Start, const FVector& _End, const FVector& _Up,
                                              DWORD _Flags) {
  FGloamTraversalEdge Edge;
  Edge.Start = _Start;
  Edge.End = _End;
  Edge.Up = _Up;
  Edge.SideAxis = ((_End - _Start) ^ _Up).SafeNormal();
  Edge.Flags = _Flags;
  return Edge;
}

namespace {
UBOOL IsNearVector(const FVector& _A, const FVector& _B, FLOAT _Tolerance) {
  return Abs(_A.X - _B.X) < _Tolerance && Abs(_A.Y - _B.Y) < _Tolerance && Abs(_A.Z - _B.Z) < _Tolerance;
}
}  // namespace

UBOOL FGloamGuidancePoint::IsNear(const FGloamTraversalEdge& _A, const FGloamTraversalEdge& _B, FLOAT _Tolerance) {
  return IsNearVector(_A.Start, _B.Start, _Tolerance) && IsNearVector(_A.End, _B.End, _Tolerance) &&
         IsNearVector(_A.Up, _B.Up, _Tolerance);
}
