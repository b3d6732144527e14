/*
 * Turns a set of anchor locations into a rope path and a tube mesh. StartAt and SetAnchor only
 * store locations; RebuildPath makes the point list from them and bends the first segment over
 * collision edges, and BuildMesh makes the tube from that list, so the two must run in that order
 * after an anchor moves. The length, distance and projection queries read the same list and are
 * only as fresh as the last rebuild. A zero location marks an anchor as unset.
 */
#include "3C/GloamRope.h"

#include "GloamHeroSettings.h"
#include "GloamPawn_Hero.h"
#include "UnAggregateGeom.h"
#include "UnClassBuilder.h"
#include "UnCollision.h"
#include "UnMath.h"
#include "UnPhysicsAsset.h"
#include "UnStaticMeshComponent.h"
#include "UnWorld.h"

IMPLEMENT_STRUCT(FRopePoint, GloamGame) {
  PROPERTY(Location);
  PROPERTY(Extra);
  PROPERTY_INT(Flags);
}

IMPLEMENT_CLASS(UGloamRope) {
  CONFIG(Engine);
  PROPERTY_INT(RopeFlags, CPF_Transient);
  // InitAnchors replaces the sides, radius and texture length with the hero's settings when the
  // owner is a hero that has them; otherwise the config values stay.
  PROPERTY(Sides, CPF_Config | CPF_Edit);
  PROPERTY(Radius, CPF_Config | CPF_Edit);
  PROPERTY(TextureLength, CPF_Config | CPF_Edit);
  PROPERTY(Points, CPF_Transient);
  PROPERTY(Anchors, CPF_Transient);
  PROPERTY(VisibilityComponent);
}

namespace {

constexpr FLOAT PointTolerance = 1e-4f;
constexpr FLOAT FaceTolerance = 0.001f;
// The wrap trace starts this far from the start point; an edge must stand this much above the end.
constexpr FLOAT WrapTraceOffset = 5.f;
constexpr FLOAT WrapMinRise = 5.f;
// The bend plane's probe: this far from the end, mostly backward and a little up.
constexpr FLOAT BendProbeDistance = 100.f;
// Exact hit points: the face search needs the point on the face, not backed off from it.
constexpr DWORD RopeTraceFlags = TRACE_Level | TRACE_LevelGeometry | TRACE_Movers | TRACE_Others | TRACE_Accurate;

UBOOL IsZeroPoint(const FVector& _V) {
  // Also the test for an unset anchor, so a location within 0.0001 of the world origin on all axes
  // reads as unset.
  return Abs(_V.X) < PointTolerance && Abs(_V.Y) < PointTolerance && Abs(_V.Z) < PointTolerance;
}

UBOOL SamePoint(const FVector& _A, const FVector& _B) { return IsZeroPoint(_A - _B); }

FRopePoint MakePoint(const FVector& _Location, DWORD _Flags = 0) {
  FRopePoint Point;
  Point.Location = _Location;
  Point.Flags = _Flags;
  return Point;
}

// The bend plane through a point with its normal; where an edge crosses it.
struct FBendPlane {
  FVector Origin;
  FVector Normal;

  FLOAT Distance(const FVector& _P) const { return (_P - Origin) | Normal; }
  UBOOL Cross(const FVector& _A, const FVector& _B, FVector& _Out) const {
    const FLOAT DA = Distance(_A);
    const FLOAT DB = Distance(_B);
    // Both ends on one side means no crossing, while an end exactly on the plane counts as one.
    // Equal distances mean the edge runs parallel to the plane or in it, and would divide by zero
    // below.
    if ((DA > 0.f && DB > 0.f) || (DA < 0.f && DB < 0.f) || DA == DB) return FALSE;
    // With DA 2 and DB -6 the factor is 2 / 8, so the crossing lies a quarter of the way from A to
    // B.
    _Out = _A + (_B - _A) * (DA / (DA - DB));
    return TRUE;
  }
};

// Keeps the crossing most forward along the segment.
struct FEdgeSearch {
  // Held by reference, so the plane must outlive the search.
  const FBendPlane& Plane;
  FVector From;
  FVector Direction;
  UBOOL bFound = FALSE;
  FVector Best;
  FLOAT BestAlong = 0.f;

  void Offer(const FVector& _A, const FVector& _B) {
    FVector Point;
    if (!Plane.Cross(_A, _B, Point)) return;
    const FLOAT Along = (Point - From) | Direction;
    // The comparison is strict, so of two equally forward crossings the first one offered stays.
    if (!bFound || Along > BestAlong) {
      bFound = TRUE;
      Best = Point;
      BestAlong = Along;
    }
  }
};

// The box face that holds the hit point, and its four edges.
void SearchBox(const FKBoxElem& _Box, const FMatrix& _MeshToWorld, const FVector& _Hit, FEdgeSearch& _Search) {
  const FMatrix ToWorld = _Box.TM * _MeshToWorld;
  // The hit is moved into the box's own space, where the faces lie at plus and minus the half
  // extent on each axis.
  const FVector Local = ToWorld.Inverse().TransformFVector(_Hit);
  const FVector& E = _Box.HalfExtent;
  for (INT Axis = 0; Axis < 3; ++Axis) {
    for (const FLOAT Sign : {-1.f, 1.f}) {
      const INT U = (Axis + 1) % 3;
      const INT V = (Axis + 2) % 3;
      // The point must lie on the face's plane and inside its outline, both within 0.001.
      if (Abs(Local[Axis] - Sign * E[Axis]) > FaceTolerance || Abs(Local[U]) > E[U] + FaceTolerance ||
          Abs(Local[V]) > E[V] + FaceTolerance) {
        continue;
      }
      FVector Corners[4];
      // These signs walk around the face, so each corner and the next form an edge; another order
      // would offer diagonals.
      const FLOAT Us[4] = {-1.f, 1.f, 1.f, -1.f};
      const FLOAT Vs[4] = {-1.f, -1.f, 1.f, 1.f};
      for (INT Corner = 0; Corner < 4; ++Corner) {
        FVector Point;
        Point[Axis] = Sign * E[Axis];
        Point[U] = Us[Corner] * E[U];
        Point[V] = Vs[Corner] * E[V];
        Corners[Corner] = ToWorld.TransformFVector(Point);
      }
      for (INT Edge = 0; Edge < 4; ++Edge) _Search.Offer(Corners[Edge], Corners[(Edge + 1) % 4]);
      // Only the first matching face is searched. A hit on an edge shared by two faces goes to the
      // lower axis, and the negative side is tested before the positive.
      return;
    }
  }
}

// The hull faces that hold the hit point: their edges are the corner pairs that share the face
// and one more plane.
void SearchConvex(const FKConvexElem& _Convex, const FMatrix& _MeshToWorld, const FVector& _Hit, FEdgeSearch& _Search) {
  const FVector Local = _MeshToWorld.Inverse().TransformFVector(_Hit);
  const TArray<FPlane>& Planes = _Convex.Hull.GetPlanes();
  const TArray<FVector>& Corners = _Convex.Hull.GetVertices();
  auto OnPlane = [](const FPlane& _Plane, const FVector& _P) {
    const FVector Normal(_Plane.X, _Plane.Y, _Plane.Z);
    const FLOAT Size = Normal.Size();
    // Dividing by the normal's size makes this a real distance even for planes that are not
    // normalized. Corners get ten times the tolerance used for the hit point, 0.01 instead of
    // 0.001.
    return Size > 0.f && Abs(_Plane.PlaneDot(_P)) / Size <= FaceTolerance * 10.f;
  };
  for (INT Face = 0; Face < Planes.Num(); ++Face) {
    const FVector Normal(Planes(Face).X, Planes(Face).Y, Planes(Face).Z);
    const FLOAT Size = Normal.Size();
    if (Size <= 0.f || Abs(Planes(Face).PlaneDot(Local)) / Size > FaceTolerance) continue;
    for (INT A = 0; A < Corners.Num(); ++A) {
      if (!OnPlane(Planes(Face), Corners(A))) continue;
      for (INT B = A + 1; B < Corners.Num(); ++B) {
        if (!OnPlane(Planes(Face), Corners(B))) continue;
        UBOOL bEdge = FALSE;
        for (INT Other = 0; Other < Planes.Num() && !bEdge; ++Other) {
          // Corners that share only this face form a diagonal. A cube's face has six corner pairs:
          // four lie on a second plane and are edges, the two diagonals do not and are dropped.
          bEdge = Other != Face && OnPlane(Planes(Other), Corners(A)) && OnPlane(Planes(Other), Corners(B));
        }
        if (bEdge) _Search.Offer(_MeshToWorld.TransformFVector(Corners(A)), _MeshToWorld.TransformFVector(Corners(B)));
      }
    }
  }
}

// The simple collision of what the check hit, when it is a static mesh that has one.
const FKAggregateGeom* CollisionOf(const FCheckResult& _Hit, FMatrix& _OutMeshToWorld) {
  const UStaticMeshComponent* Mesh = Cast<UStaticMeshComponent>(_Hit.Component);
  const UStaticMesh* Asset = Mesh ? Mesh->StaticMesh : nullptr;
  const URB_BodySetup* Body = Asset ? Asset->BodySetup : nullptr;
  // A null result ends the wrapping in RebuildPath; the matrix is written only on success. The
  // returned geometry still belongs to the mesh asset.
  if (!Body || Body->AggGeom.GetElementCount() == 0) return nullptr;
  _OutMeshToWorld = Mesh->LocalToWorld;
  return &Body->AggGeom;
}

}  // namespace

// == Anchors =========================================================================================

UGloamRope::UGloamRope() {
  // With collision off, line checks such as the wrap trace in RebuildPath do not hit the rope
  // itself.
  CollideActors = 0;
  BlockActors = 0;
  BlockZeroExtent = 0;
  BlockNonZeroExtent = 0;
}

INT UGloamRope::GetSideCount() const { return Clamp<INT>(Sides, MinSides, MaxSides); }

void UGloamRope::InitAnchors() {
  // Existing anchor locations are lost, so callers run this only while the array is still too
  // short.
  Anchors.Empty();
  Anchors.AddZeroed(ANCHOR_Count);
  for (INT Slot = 0; Slot < ANCHOR_Count; ++Slot) Anchors(Slot) = MakePoint(FVector(), Slot == ANCHOR_Start ? 1u : 0u);
  const AGloamPawn_Hero* Hero = Cast<AGloamPawn_Hero>(GetOwner());
  if (const UGloamHeroSettings* Settings = Hero ? Hero->mHeroSettings : nullptr) {
    Sides = Settings->mRopeSides;
    Radius = Settings->mRopeRadius;
    TextureLength = Settings->mRopeTextureLength;
  }
}

void UGloamRope::SetVisible(UBOOL _bVisible) {
  UPrimitiveComponent* Shown = VisibilityComponent ? VisibilityComponent : this;
  Shown->SetHiddenGame(!_bVisible);
}

void UGloamRope::StartAt(const FVector& _Location) {
  if (Anchors.Num() < ANCHOR_Count) InitAnchors();
  SetVisible(TRUE);
  RopeFlags |= ROPEFLAG_InUse;
  Points.AddItem(MakePoint(_Location, 1));
  Anchors(ANCHOR_Start).Location = _Location;
  // Marks the other slots as unset, so anchors from an earlier use do not return at the next
  // rebuild.
  for (INT Slot = 1; Slot < ANCHOR_Count; ++Slot) Anchors(Slot).Location = FVector();
}

void UGloamRope::Reset() {
  SetVisible(FALSE);
  for (FRopePoint& Anchor : Anchors) Anchor.Location = FVector();
  RopeFlags &= ~ROPEFLAG_InUse;
  Points.Empty();
  // Runs after the flag and points are cleared, so BuildMesh takes its early exit and clears the
  // old mesh.
  BuildMesh();
}

// An invalid slot is ignored. The path does not change until RebuildPath runs.
void UGloamRope::SetAnchor(INT _Slot, const FVector& _Location) {
  if (Anchors.IsValidIndex(_Slot)) Anchors(_Slot).Location = _Location;
}

FVector UGloamRope::GetAnchorLocation(INT _Slot) const {
  return Anchors.IsValidIndex(_Slot) ? Anchors(_Slot).Location : FVector();
}

// == Queries =========================================================================================

FVector UGloamRope::GetLastSetPoint() const {
  // With one point or none the start anchor is the answer. Otherwise the search goes from the end,
  // and the last point is returned if none is set.
  if (Points.Num() <= 1) return GetAnchorLocation(ANCHOR_Start);
  for (INT Index = Points.Num() - 1; Index >= 0; --Index) {
    if (Points(Index).IsSet()) return Points(Index).Location;
  }
  return Points.Last().Location;
}

FLOAT UGloamRope::GetLength() const {
  FLOAT Length = 0.f;
  for (INT Index = 1; Index < Points.Num(); ++Index) Length += (Points(Index).Location - Points(Index - 1).Location).Size();
  return Length;
}

FVector UGloamRope::GetPointAtDistance(FLOAT _Distance) const {
  if (Points.Num() == 0) return GetAnchorLocation(ANCHOR_Start);
  FLOAT Walked = 0.f;
  for (INT Index = 1; Index < Points.Num(); ++Index) {
    const FVector& A = Points(Index - 1).Location;
    const FVector& B = Points(Index).Location;
    const FLOAT Length = (B - A).Size();
    if (_Distance <= Walked + Length) {
      // With points at 0, 100 and 150 on a line, distance 120 falls in the second segment: 20 / 50
      // gives 0.4 of the way, at 120. A negative distance gives the start, and a zero-length
      // segment returns A without dividing.
      return Length > 0.f ? A + (B - A) * (Max(_Distance - Walked, 0.f) / Length) : A;
    }
    Walked += Length;
  }
  return Points.Last().Location;
}

FVector UGloamRope::GetPathProjection(const FVector& _Location, INT _SkippedAnchor) const {
  if (Points.Num() == 0) return GetAnchorLocation(ANCHOR_Start);
  const UBOOL bSkip = _SkippedAnchor != ANCHOR_None && Anchors.IsValidIndex(_SkippedAnchor);
  const FVector Skipped = bSkip ? Anchors(_SkippedAnchor).Location : FVector();
  TArray<FVector> Path;
  for (const FRopePoint& Point : Points) {
    // Leaving out the points at the skipped anchor joins its neighbours with a straight segment.
    if (!bSkip || !SamePoint(Point.Location, Skipped)) Path.AddItem(Point.Location);
  }
  FVector Result = Points(0).Location;
  for (INT Index = 1; Index < Path.Num(); ++Index) {
    const FVector& A = Path(Index - 1);
    const FVector AB = Path(Index) - A;
    const FLOAT LengthSquared = AB.SizeSquared();
    if (LengthSquared <= 0.f) continue;
    const FLOAT T = Clamp(((_Location - A) | AB) / LengthSquared, 0.f, 1.f);
    // Not the nearest point: the last segment the location has entered wins. On a path 0, 100, 200
    // a location at 130 first gives 100 (T 1) and then 130 (T 0.3). If no segment is entered, the
    // first point stays.
    if (T > 0.f) Result = A + AB * T;
  }
  return Result;
}

// == Path ============================================================================================

FVector UGloamRope::GetBackward() const {
  const AActor* Owner = GetOwner();
  if (!Owner) return FVector();
  FVector Forward = Owner->Rotation.Vector();
  // Flattened before normalizing, so the result is a horizontal unit vector however the owner is
  // pitched. Without an owner it is zero.
  Forward.Z = 0.f;
  return -Forward.SafeNormal();
}

void UGloamRope::RebuildPath() {
  if (Anchors.Num() < ANCHOR_Count) InitAnchors();
  Points.Empty();
  Points.AddItem(Anchors(ANCHOR_Start));
  const UBOOL bFirst = !IsZeroPoint(Anchors(1).Location);
  const UBOOL bSecond = !IsZeroPoint(Anchors(2).Location);
  if (bFirst && bSecond) {
    const FVector& Start = Anchors(ANCHOR_Start).Location;
    // Slots 1 and 2 may be set in any order, so the one nearer the start comes first and the rope
    // does not double back; slot 1 wins a tie. Later slots follow in slot order.
    const UBOOL bFirstNearer = (Anchors(1).Location - Start).SizeSquared() <= (Anchors(2).Location - Start).SizeSquared();
    Points.AddItem(Anchors(bFirstNearer ? 1 : 2));
    Points.AddItem(Anchors(bFirstNearer ? 2 : 1));
  } else if (bFirst || bSecond) {
    Points.AddItem(Anchors(bFirst ? 1 : 2));
  }
  for (INT Slot = 3; Slot < ANCHOR_Count; ++Slot) {
    if (!IsZeroPoint(Anchors(Slot).Location)) Points.AddItem(Anchors(Slot));
  }
  if (Points.Num() < 2 || !GWorld) return;

  // The first segment bends over the edges it passes, in the vertical plane through its ends that
  // leans toward the hero's back.
  TArray<FRopePoint> Working;
  Working.AddItem(Points(0));
  Working.AddItem(Points(1));
  const FVector Backward = GetBackward();
  const FVector First = Working(0).Location;
  const FVector End = Working(1).Location;
  const FVector Probe = End + (Backward * 0.75f + FVector(0.f, 0.f, 0.25f)).SafeNormal() * BendProbeDistance;
  FBendPlane Plane{End, ((First - End) ^ (Probe - End)).SafeNormal()};
  // The normal is zero when the segment runs along the probe's direction or has no length. There
  // is no bend plane then, and the segment stays straight.
  if (!IsZeroPoint(Plane.Normal)) {
    // Each wrap shortens the segment; a bounded count keeps a degenerate mesh from looping.
    for (INT Wrap = 0; Wrap < MaxWraps; ++Wrap) {
      // New wraps go in at index 1, so this is the latest one, and each pass tests only the
      // stretch between the start and that wrap.
      const FVector SegmentEnd = Working(1).Location;
      const FVector Direction = (SegmentEnd - First).SafeNormal();
      FCheckResult Hit;
      // The check returns TRUE when nothing is hit, which means the segment is clear. The end is
      // passed before the start.
      if (GWorld->SingleLineCheck(Hit, GetOwner(), SegmentEnd, First + Direction * WrapTraceOffset, RopeTraceFlags)) break;
      FMatrix MeshToWorld;
      const FKAggregateGeom* Geometry = CollisionOf(Hit, MeshToWorld);
      if (!Geometry) break;
      FEdgeSearch Search{Plane, First, Direction, FALSE, FVector(), 0.f};
      for (const FKBoxElem& Box : Geometry->BoxElems) SearchBox(Box, MeshToWorld, Hit.Location, Search);
      for (const FKConvexElem& Convex : Geometry->ConvexElems) SearchConvex(Convex, MeshToWorld, Hit.Location, Search);
      // With the end at height 100, an edge at 104 stops the wrapping and one at 105 is used.
      if (!Search.bFound || Search.Best.Z < Working.Last().Location.Z + WrapMinRise) break;
      // One unit toward the hero's back moves the rope point off the edge itself.
      Working.InsertItem(MakePoint(Search.Best + Backward), 1);
    }
  }

  // A wrap point that does not bend the rope outward (toward the bend plane's normal) goes.
  for (INT Index = Working.Num() - 2; Index >= 1; --Index) {
    const FVector& Prev = Working(Index - 1).Location;
    const FVector& Point = Working(Index).Location;
    const FVector& Next = Working(Index + 1).Location;
    // With the start at X 0, the end at X 100 and the hero facing +X, the normal points along +Y.
    // A point 20 above the line gives -2000 and stays, one 20 below gives +2000 and goes, and one
    // on the line gives 0 and goes too.
    if ((((Next - Prev) ^ (Point - Prev)) | Plane.Normal) >= 0.f) Working.Remove(Index);
  }
  // The first two anchors are in Working already; the rest are appended unbent.
  for (INT Index = 2; Index < Points.Num(); ++Index) Working.AddItem(Points(Index));
  Points = Working;
}

// == Mesh ============================================================================================

void UGloamRope::BuildMesh() {
  TArray<FGloamDynamicMeshVertex> MeshVertices;
  TArray<INT> MeshIndices;
  if (!(RopeFlags & ROPEFLAG_InUse) || Points.Num() < 2) {
    ClearMesh();
    return;
  }
  const INT SideCount = GetSideCount();
  const INT Segments = Points.Num() - 1;
  // Each segment has two rings of its own. Three points with 8 sides need 2 * 9 * 2 = 36 vertices
  // and 2 * 8 * 6 = 96 indices.
  MeshVertices.Reserve(Segments * (SideCount + 1) * 2);
  MeshIndices.Reserve(Segments * SideCount * 6);

  // A ring's frame from the rope's direction there.
  auto FrameOf = [](const FVector& _Tangent, FVector& _Axis1, FVector& _Axis2) {
    // For a nearly vertical rope the cross product with the Z axis would vanish, so the X axis is
    // used instead.
    const FVector Up = Abs(_Tangent.Z) < 0.99f ? FVector(0.f, 0.f, 1.f) : FVector(1.f, 0.f, 0.f);
    _Axis1 = (_Tangent ^ Up).SafeNormal();
    _Axis2 = (_Axis1 ^ _Tangent).SafeNormal();
  };
  auto AddRing = [&](const FVector& _Centre, const FVector& _Tangent, FLOAT _V) {
    FVector Axis1, Axis2;
    FrameOf(_Tangent, Axis1, Axis2);
    // One vertex more than there are sides: the last repeats the first position with U 1 instead
    // of 0, so the texture does not run backward across the seam.
    for (INT Side = 0; Side <= SideCount; ++Side) {
      const FLOAT Angle = 2.f * PI * Side / SideCount;
      const FVector Normal = Axis1 * appCos(Angle) + Axis2 * appSin(Angle);
      FGloamDynamicMeshVertex Vertex;
      Vertex.Position = _Centre + Normal * Radius;
      Vertex.TexCoord[0] = (FLOAT)Side / SideCount;
      Vertex.TexCoord[1] = _V;
      Vertex.Color = FColor(255, 255, 255, 255);
      Vertex.TangentX = FPackedNormal(_Tangent);
      Vertex.TangentZ = FPackedNormal(Normal);
      MeshVertices.AddItem(Vertex);
    }
  };

  // V grows by 1 for every TextureLength of rope: with 64, a point 128 along has V 2. A length of
  // zero or less gives V 0 everywhere.
  const FLOAT VScale = TextureLength > 0.f ? 1.f / TextureLength : 0.f;
  FLOAT Walked = 0.f;
  FVector StartTangent = (Points(1).Location - Points(0).Location).SafeNormal();
  for (INT Segment = 0; Segment < Segments; ++Segment) {
    const FVector& A = Points(Segment).Location;
    const FVector& B = Points(Segment + 1).Location;
    const FVector Direction = (B - A).SafeNormal();
    // At a bend the ring takes the average of both directions. The next segment starts with the
    // same tangent, so the two rings coincide and leave no gap.
    const FVector EndTangent =
        Segment + 2 < Points.Num() ? (Direction + (Points(Segment + 2).Location - B).SafeNormal()).SafeNormal() : Direction;
    const INT Base = MeshVertices.Num();
    const FLOAT Length = (B - A).Size();
    AddRing(A, StartTangent, Walked * VScale);
    AddRing(B, EndTangent, (Walked + Length) * VScale);
    for (INT Side = 0; Side < SideCount; ++Side) {
      const INT A0 = Base + Side;
      const INT A1 = A0 + 1;
      // The second ring follows the first, which has SideCount + 1 vertices.
      const INT B0 = Base + SideCount + 1 + Side;
      const INT B1 = B0 + 1;
      // Two triangles with the same winding that share the edge from B0 to A1.
      const INT Quad[6] = {A0, B0, A1, A1, B0, B1};
      for (const INT Index : Quad) MeshIndices.AddItem(Index);
    }
    Walked += Length;
    StartTangent = EndTangent;
  }
  SetMeshData(MeshVertices, MeshIndices, FALSE);
}
