// The edges the hero can move along (ledges, beams, pipes, wall corners), the guidance points'
// test of two edges being the same, the point projections the moves share, and the edge tests the
// corner moves make against the level (side, floor, free height, clearance).
#pragma once

#include "CoreTypes.h"
#include "UnArray.h"
#include "UnHook.h"
#include "UnMath.h"

// Edge kinds, and the flag bits of an edge.
enum EGloamTraversalEdgeKind : BYTE { TEK_Point = 0, TEK_Segment = 1, TEK_Triangle = 2 };
inline constexpr DWORD TEF_LedgeOrPipe = 1u << 0;
inline constexpr DWORD TEF_Claw = 1u << 1;
inline constexpr DWORD TEF_Railing = 1u << 2;
// A rail the NPCs shoot over (a balustrade, a parapet): its open side faces away from its normal.
inline constexpr DWORD TEF_Rail = 1u << 3;
inline constexpr DWORD TEF_Corner = 1u << 4;
inline constexpr DWORD TEF_Ledge = 1u << 5;
inline constexpr DWORD TEF_Hand = 1u << 7;
// The first edge of an opening (a window's sill); the edge above it closes the opening.
inline constexpr DWORD TEF_OpeningStart = 1u << 8;
inline constexpr DWORD TEF_Rope = 1u << 9;
// The edges a rope can be left onto.
inline constexpr DWORD TEF_RopeExit = TEF_LedgeOrPipe | TEF_Railing | TEF_Ledge;

class AActor;
class APawn;
class UObject;
struct FGloamTargetingLimits;
struct FTargetingCone;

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
  // What the corner moves read besides: the direction out of the obstacle at the edge (a
  // corner's exit and side-switch search direction), the source's surface value and group, and
  // whether the level's override table gave the edge's values. Element and ElementIndex are the
  // source primitive and the edge's index in it; Flags are the source table's edge flags.
  FVector Outward;
  INT SurfaceType = 0;
  INT Group = 0;
  DWORD Flags0 : 1 = 0;
  DWORD bOverride : 1 = 0;
  // How far from a corner the hero may stand on its open side; below 1e-4 the reach settings'.
  FLOAT MaxDistance = 0.f;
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
  // Start, end and up vector all within the tolerance, coordinate by coordinate.
  static UBOOL IsNear(const FGloamTraversalEdge& _A, const FGloamTraversalEdge& _B, FLOAT _Tolerance);
  // The guidance points' test: start, end and normal within the tolerance on every coordinate.
  UBOOL IsNear(const FGloamTraversalEdge& _Other, FLOAT _Tolerance) const;
  // -- As the environment probe's guidance point (Pawn/GloamEnvironmentProbeComponent.cpp).
  // The world geometry again from the source and index (kinds 0 to 2); FALSE without either or
  // for an index outside the source's arrays.
  UBOOL RefreshFromSource();
  // An edge: kind 1, its side direction from the ends and the normal.
  void InitEdge(UObject* _Owner, BYTE _Type, UBOOL _bOption, const FVector& _Normal, const FVector& _Start,
                const FVector& _End, DWORD _Flags, INT _EdgeData, const void* _Source, INT _Index, INT _MaterialIndex,
                UBOOL _bOverridden);

  // -- The targeting's tests of an edge (Targeting/GloamTargetingGeometry.cpp); they read the
  // normal and the third vector (a side direction, or a surface element's third corner).
  // The normal faces the cone's apex in the ground plane.
  UBOOL IsFacingViewer(const FVector& _Point, const FTargetingCone& _Cone) const;
  // The normal and the third vector agree with the rotation.
  UBOOL IsSideConsistent(const FRotator& _Rotation) const;
  // The edge clipped to the band [base + low offset, base + high offset], its start's clipped end
  // to _OutA and its end's to _OutB; the higher end (the start when level) is clipped to the top
  // first. FALSE when the edge lies wholly outside.
  UBOOL ClipToHeightBand(const FGloamTargetingLimits& _Limits, FLOAT _BaseHeight, FVector& _OutA, FVector& _OutB) const;
  // The edge's height range above _Origin (its low end raised by the height-range offset) and
  // whether _Height lies in it.
  UBOOL IsHeightInRange(FLOAT _Height, const FGloamTargetingLimits& _Limits, const FVector& _Origin, FLOAT& _OutLow,
                        FLOAT& _OutHigh) const;
  // Where the pawn would hold the edge near _Point, at its eye height kept within the edge's
  // heights, as the hero settings cache's attach probe finds it; the zero point and FALSE when it
  // finds none.
  UBOOL FindAttachPoint(const FVector& _Point, const APawn* _Pawn, FLOAT _SearchLength, FVector& _OutPoint) const;
};

// The parameter t of P's projection on the line through A and B, with the point A + (B - A) t in
// _Out. A and B that coincide give t = 0 and A.
FLOAT ProjectPointOnLine(const FVector& _A, const FVector& _B, const FVector& _P, FVector& _Out);
// The same kept on the segment: 0 and A before it (or for a t that is not a number), 1 and B past
// it.
FLOAT ProjectPointOnSegment(const FVector& _A, const FVector& _B, const FVector& _P, FVector& _Out);

// A chosen point on an edge, and a scored one.
struct FGloamTraversalTarget {
  FGloamTraversalEdge Edge;
  FVector Point;
};
struct FGloamTraversalCandidate {
  FGloamTraversalTarget Target;
  FLOAT Score = 0.f;
};

// The environment probe's guidance point is this record: kind, owner, type (SubKind), option
// (Flags0), the three points (Start, End, and SideAxis for an edge's side direction or Third for a
// triangle's third corner), Normal, Flags, the source (Element) and index (ElementIndex), the
// material index (Extra0), bOverride, the list link (NextInList), and the user, edge and surface
// data (Extra1 to Extra3).
using FGloamGuidancePoint = FGloamTraversalEdge;

// The edges of one object, as the hero's moves query them.
struct FGloamTraversalEdgeList {
  TArray<FGloamTraversalEdge> Edges;

  // The edges whose start or end lies within the tolerance of the point on each axis, in order.
  void Query(const FVector& _Point, FLOAT _Tolerance, TArray<const FGloamTraversalEdge*>& _Out) const;
};

// Moves Point a distance along Edge (negative: towards its start), crossing over at an end to the
// connected edge of the list (the probe's edges) whose direction and up vector agree best with the
// current edge's (within AngleDegrees; FlagFilter 0 takes any flags). The edge the walk ended on
// and the point go to the outputs.
void WalkTraversalEdges(const FGloamTraversalEdge& _Edge, const FVector& _Point, FLOAT _Distance, FLOAT _Tolerance,
                        FLOAT _AngleDegrees, DWORD _FlagFilter, const TArray<FGloamTraversalEdge>& _Edges,
                        FGloamTraversalEdge& _OutEdge, FVector& _OutPoint, UBOOL _bSkipDirectionTest = FALSE);


// -- The corner moves' edge tests -------------------------------------------------------------

// Whether the edge lies on the left of the rotation's facing (its outward vector points left).
UBOOL IsEdgeOnLeftSide(const FGloamTraversalEdge& _Edge, const FRotator& _Rotation);
// The floor the pawn would stand on at _Point, searched _Range above and below it: TRUE with the
// floor point in _OutPoint.
UBOOL ProbeEdgeGround(const FGloamTraversalEdge& _Edge, const FVector& _Point, AActor* _Pawn, FLOAT _Range,
                      FVector& _OutPoint);
// The heights the edge spans, measured from _Target (its lower and upper end): FALSE when the
// edge has no height.
UBOOL GetEdgeFreeHeight(FLOAT _Height, const FGloamTraversalEdge& _Edge, const FVector& _Target, FLOAT& _OutLow,
                        FLOAT& _OutHigh);
// Whether something other than the pawn stands in a box of the pawn's radius rising _Height from
// _Point.
UBOOL IsEdgeClearanceBlocked(const FVector& _Point, const FGloamTraversalEdge& _Edge, APawn* _Pawn, FLOAT _Height);

// A query of the guidance's traversal edges: those around Centre within Radius on the ground plane
// and HalfHeight up and down, for a mover looking along Direction.
struct FGloamTraversalEdgeQuery {
  FVector Centre;
  FVector Direction;
  FLOAT Radius = 0.f;
  FLOAT HalfHeight = 0.f;
  UBOOL bFlag = FALSE;

  // The guidance answers through the hook: each listener appends the edges it holds there.
  static TMulticastHook<void(const FGloamTraversalEdgeQuery& _Query, TArray<FGloamTraversalEdge>& _OutEdges)>& Hook();
  // An owner's edge by list (0, 1 or 2, as the edge kinds) and index: the first listener that
  // holds it fills the edge and returns true.
  static TMulticastHook<bool(const UObject* _Owner, INT _List, INT _Index, FGloamTraversalEdge& _OutEdge)>& FindHook();
};
// The owner's edge of that list and index (the checkpoints find edges again by it).
UBOOL GetTraversalEdge(const UObject* _Owner, INT _List, INT _Index, FGloamTraversalEdge& _OutEdge);
