// The edges the hero can move along (ledges, beams, pipes), and the guidance points' test of two
// edges being the same.
#pragma once

#include "CoreTypes.h"
#include "UnArray.h"
#include "UnMath.h"

// Edge kinds, and the flag bits of an edge.
enum EGloamTraversalEdgeKind : BYTE { TEK_Point = 0, TEK_Segment = 1, TEK_Triangle = 2 };
inline constexpr DWORD TEF_LedgeOrPipe = 1u << 0;
inline constexpr DWORD TEF_Claw = 1u << 1;
inline constexpr DWORD TEF_Railing = 1u << 2;

class UObject;

struct FGloamTraversalEdge {
  FVector Start;
  FVector End;
  // The normalised cross product of (End - Start) and Up.
  FVector SideAxis;
  FVector Up;
  DWORD Flags = 0;
  // What the climbing moves read: the kind, the object that owns the edge, a sub-kind (3: never
  // climbed), a triangle's third corner, the facing normal, and the guidance element it comes
  // from (null: no edge) with its index.
  BYTE Kind = TEK_Point;
  BYTE SubKind = 0;
  UObject* Owner = nullptr;
  FVector Third;
  FVector Normal;
  const void* Element = nullptr;
  INT ElementIndex = 0;
  // Carried with the edge for the guidance; the climbing code only copies them. NextInList links
  // the guidance's temporary result lists.
  DWORD bMarked : 1 = 0;
  DWORD bExtra : 1 = 0;
  INT Extra0 = 0;
  INT Extra1 = 0;
  INT Extra2 = 0;
  INT Extra3 = 0;
  FGloamTraversalEdge* NextInList = nullptr;

  // A straight edge from Start to End under Up, its side axis computed.
  static FGloamTraversalEdge Make(const FVector& _Start, const FVector& _End, const FVector& _Up, DWORD _Flags = 0);
  // Start to End, normalised.
  FVector GetDirection() const { return (End - Start).SafeNormal(); }
  // The same edge of the same element: kind, owner, element and index agree.
  UBOOL IsSameEdge(const FGloamTraversalEdge& _Other) const {
    return Kind == _Other.Kind && Owner == _Other.Owner && Element == _Other.Element && ElementIndex == _Other.ElementIndex;
  }
};

// A chosen point on an edge, and a scored one.
struct FGloamTraversalTarget {
  FGloamTraversalEdge Edge;
  FVector Point;
};
struct FGloamTraversalCandidate {
  FGloamTraversalTarget Target;
  FLOAT Score = 0.f;
};

struct FGloamGuidancePoint {
  // Start, end and up vector all within the tolerance, coordinate by coordinate.
  static UBOOL IsNear(const FGloamTraversalEdge& _A, const FGloamTraversalEdge& _B, FLOAT _Tolerance);
};

// The edges of one object, as the hero's moves query them.
struct FGloamTraversalEdgeList {
  TArray<FGloamTraversalEdge> Edges;

  // The edges whose start or end lies within the tolerance of the point on each axis, in order.
  void Query(const FVector& _Point, FLOAT _Tolerance, TArray<const FGloamTraversalEdge*>& _Out) const;
};

// Moves Point a distance along Edge (negative: towards its start), crossing over at an end to the
// connected edge of the list whose direction and up vector agree best with the current edge's
// (within AngleDegrees; FlagFilter 0 takes any flags). The edge the walk ended on and the point go
// to the outputs.
void WalkTraversalEdges(const FGloamTraversalEdge& _Edge, const FVector& _Point, FLOAT _Distance, FLOAT _Tolerance,
                        FLOAT _AngleDegrees, DWORD _FlagFilter, const FGloamTraversalEdgeList& _EdgeList,
                        FGloamTraversalEdge& _OutEdge, FVector& _OutPoint, UBOOL _bSkipDirectionTest = FALSE);

