// Collision shapes and their precise checks: axis-aligned and oriented boxes, the Z-aligned
// cylinder of pawns, spheres, Z-aligned capsules, convex hulls (as planes) and triangle meshes.
//
// Every shape answers two checks, in world space:
//   LineCheck(Result, End, Start, Extent, TraceFlags): the axis-aligned box of half-size Extent
//     (a point when Extent is zero) moved from Start to End. On a hit, Time is the fraction of
//     the path at first contact, pulled back so that the box rests COLLISION_SKIN outside along
//     the hit normal (never more than COLLISION_MAX_BACKOFF along the path, never before 0); with
//     TRACE_Accurate the time is exact. Location is Start + (End - Start) * Time. A box that
//     starts inside the shape reports Time 0, Location Start, bStartPenetrating and the normal of
//     the shortest way out. Touching without entering (grazing a face, sliding along it, a box
//     that only reaches contact) is not a hit, except at the end of the path, where reaching
//     contact is one so that the mover backs off.
//   PointCheck(Result, Location, Extent, TraceFlags): whether the box overlaps the shape. On a hit,
//     Time is 0, bStartPenetrating is set, Normal leads out the shortest way, and Location is where
//     the box rests after moving out that way (plus COLLISION_SKIN unless TRACE_Accurate).
// Both return TRUE when clear and leave Result as it was; a negative extent counts by its size,
// and a point or extent that is not finite finds nothing.
#pragma once

#include "UnCollision.h"
#include "UnArray.h"
#include "UnBox.h"
#include "UnMatrix.h"

// How far a moved box stays from what it hit, along the hit normal.
inline constexpr FLOAT COLLISION_SKIN = 0.1f;
// The most a hit time is pulled back, as a distance along the path (grazing hits).
inline constexpr FLOAT COLLISION_MAX_BACKOFF = 1.f;

struct FCollisionBox {
  FVector Center;
  FVector Extent;

  FCollisionBox() = default;
  FCollisionBox(const FVector& InCenter, const FVector& InExtent) : Center(InCenter), Extent(InExtent.GetAbs()) {}
  explicit FCollisionBox(const FBox& Box) : Center(Box.GetCenter()), Extent(Box.GetExtent().GetAbs()) {}

  FBox GetBounds() const { return FBox(Center - Extent, Center + Extent); }
  UBOOL LineCheck(FCheckResult& Result, const FVector& End, const FVector& Start, const FVector& Extent,
                  DWORD TraceFlags = 0) const;
  UBOOL PointCheck(FCheckResult& Result, const FVector& Location, const FVector& Extent, DWORD TraceFlags = 0) const;
};

// A box along the axes of a matrix: the matrix's rotation and per-axis scale (shear is dropped).
struct FCollisionOrientedBox {
  FVector Center;
  FVector Axes[3];  // unit length, at right angles
  FVector Extent;   // along each axis, scale included

  FCollisionOrientedBox() : Axes{FVector(1.f, 0.f, 0.f), FVector(0.f, 1.f, 0.f), FVector(0.f, 0.f, 1.f)} {}
  FCollisionOrientedBox(const FMatrix& LocalToWorld, const FVector& HalfExtent);

  FBox GetBounds() const;
  UBOOL LineCheck(FCheckResult& Result, const FVector& End, const FVector& Start, const FVector& Extent,
                  DWORD TraceFlags = 0) const;
  UBOOL PointCheck(FCheckResult& Result, const FVector& Location, const FVector& Extent, DWORD TraceFlags = 0) const;
};

// An upright cylinder, the engine's pawn collision: Radius across, HalfHeight up and down.
struct FCollisionCylinder {
  FVector Center;
  FLOAT Radius = 0.f;
  FLOAT HalfHeight = 0.f;

  FCollisionCylinder() = default;
  FCollisionCylinder(const FVector& InCenter, FLOAT InRadius, FLOAT InHalfHeight)
      : Center(InCenter), Radius(Abs(InRadius)), HalfHeight(Abs(InHalfHeight)) {}

  FBox GetBounds() const;
  UBOOL LineCheck(FCheckResult& Result, const FVector& End, const FVector& Start, const FVector& Extent,
                  DWORD TraceFlags = 0) const;
  UBOOL PointCheck(FCheckResult& Result, const FVector& Location, const FVector& Extent, DWORD TraceFlags = 0) const;
};

struct FCollisionSphere {
  FVector Center;
  FLOAT Radius = 0.f;

  FCollisionSphere() = default;
  FCollisionSphere(const FVector& InCenter, FLOAT InRadius) : Center(InCenter), Radius(Abs(InRadius)) {}

  FBox GetBounds() const;
  UBOOL LineCheck(FCheckResult& Result, const FVector& End, const FVector& Start, const FVector& Extent,
                  DWORD TraceFlags = 0) const;
  UBOOL PointCheck(FCheckResult& Result, const FVector& Location, const FVector& Extent, DWORD TraceFlags = 0) const;
};

// An upright capsule: HalfHeight is half its whole height, caps included; one no taller than it
// is wide is a sphere.
struct FCollisionCapsule {
  FVector Center;
  FLOAT Radius = 0.f;
  FLOAT HalfHeight = 0.f;

  FCollisionCapsule() = default;
  FCollisionCapsule(const FVector& InCenter, FLOAT InRadius, FLOAT InHalfHeight)
      : Center(InCenter), Radius(Abs(InRadius)), HalfHeight(Abs(InHalfHeight)) {}

  // Half the length of the segment between the caps' centres.
  FLOAT GetSegmentHalfLength() const { return Max(HalfHeight - Radius, 0.f); }
  FBox GetBounds() const;
  UBOOL LineCheck(FCheckResult& Result, const FVector& End, const FVector& Start, const FVector& Extent,
                  DWORD TraceFlags = 0) const;
  UBOOL PointCheck(FCheckResult& Result, const FVector& Location, const FVector& Extent, DWORD TraceFlags = 0) const;
};

// A convex hull in its own space: the points P with P | Plane < Plane.W for every plane (normals
// face out). Line checks are exact. Extent checks move the planes out by the box and add the
// planes of the hull's bounding box; near an edge between two sloped faces that may report a hit
// a little early, never a miss.
class FCollisionConvexHull {
public:
  // FALSE, leaving the hull empty, when the planes bound no volume (too few, open, contradictory)
  // or a normal is zero. Normals need not be unit length.
  UBOOL SetPlanes(const TArray<FPlane>& InPlanes);
  // The six faces of a box.
  void SetBox(const FBox& Box);
  void Empty();

  UBOOL IsEmpty() const { return Planes.Num() == 0; }
  const TArray<FPlane>& GetPlanes() const { return Planes; }
  // The hull's corners, worked out from the planes.
  const TArray<FVector>& GetVertices() const { return Vertices; }
  FBox GetBounds() const { return Bounds; }

private:
  TArray<FPlane> Planes;
  TArray<FVector> Vertices;
  FBox Bounds;
};

// Triangle flags.
inline constexpr WORD CTF_TwoSided = 0x1;          // both faces block, not just the front
inline constexpr WORD CTF_NoVisibilityBlock = 0x2;  // TRACE_Visible checks pass through

struct FCollisionTriangle {
  INT Vertex[3] = {0, 0, 0};
  WORD SurfaceIndex = 0;  // the owner's surface (material, physical material) of this triangle
  WORD Flags = 0;
};

// A triangle soup with a bounding-volume tree. The front of a triangle is the side its normal
// (V1 - V0) ^ (V2 - V0) points to; one-sided triangles block only what comes from the front, so
// that something that got behind a wall can leave. Hits report the triangle's index (in the order
// added) as Item and its surface index as SurfaceIndex.
//
// Checks on a mesh changed since Build test every triangle: right, only slower.
class FCollisionTriangleMesh {
public:
  INT AddVertex(const FVector& Vertex);
  // INDEX_NONE, adding nothing, for a vertex index out of range or a corner that is not finite.
  INT AddTriangle(INT V0, INT V1, INT V2, WORD SurfaceIndex = 0, WORD Flags = 0);
  // The twelve triangles of a box's faces, fronts out.
  void AddBox(const FBox& Box, WORD SurfaceIndex = 0, WORD Flags = 0);
  // Builds the tree over the triangles added so far.
  void Build();
  void Empty();

  INT GetNumTriangles() const { return Triangles.Num(); }
  const TArray<FVector>& GetVertices() const { return Vertices; }
  const TArray<FCollisionTriangle>& GetTriangles() const { return Triangles; }
  UBOOL IsBuilt() const { return bBuilt; }
  // The bounds of every vertex.
  FBox GetBounds() const { return Bounds; }

  // Checks in the mesh's own space.
  UBOOL LineCheck(FCheckResult& Result, const FVector& End, const FVector& Start, const FVector& Extent,
                  DWORD TraceFlags = 0) const;
  UBOOL PointCheck(FCheckResult& Result, const FVector& Location, const FVector& Extent, DWORD TraceFlags = 0) const;

  // The triangles whose bounds meet a box of the mesh's space, in index order, on Mem: what a test
  // of some other shape against the mesh starts from.
  struct FTriangleGather {
    const INT* Triangles = nullptr;
    INT Num = 0;
  };
  FTriangleGather GatherTriangles(FMemStack& Mem, const FBox& Box) const;
  // The checks in the mesh's own space over those triangles only (a gather's list, which a check
  // repeated near one place reuses); indices outside the mesh are passed over. The lowest index
  // wins equal times as in the whole-mesh checks when the list is in index order, as gathers are.
  UBOOL LineCheckTriangles(FCheckResult& Result, const FVector& End, const FVector& Start, const FVector& Extent,
                           DWORD TraceFlags, const INT* InTriangles, INT NumTriangles) const;
  UBOOL PointCheckTriangles(FCheckResult& Result, const FVector& Location, const FVector& Extent, DWORD TraceFlags,
                            const INT* InTriangles, INT NumTriangles) const;

  // The same checks for a mesh placed by a transform (which may rotate, scale and mirror);
  // Location and Normal come back in world space.
  UBOOL LineCheck(FCheckResult& Result, const FVector& End, const FVector& Start, const FVector& Extent,
                  DWORD TraceFlags, const FMatrix& LocalToWorld, const FMatrix& WorldToLocal) const;
  UBOOL PointCheck(FCheckResult& Result, const FVector& Location, const FVector& Extent, DWORD TraceFlags,
                   const FMatrix& LocalToWorld, const FMatrix& WorldToLocal) const;

private:
  friend class FCollisionMeshQuery;

  // Leaves hold Count > 0 triangles from TriangleOrder[First]; inner nodes have their two
  // children at First and First + 1.
  struct FNode {
    FVector Min;
    INT First = 0;
    FVector Max;
    INT Count = 0;
  };

  TArray<FVector> Vertices;
  TArray<FCollisionTriangle> Triangles;
  TArray<FNode> Nodes;
  TArray<INT> TriangleOrder;
  TArray<FPlane> Planes;  // per triangle: the unnormalised front normal and its distance
  FBox Bounds;
  UBOOL bBuilt = FALSE;
};

// Any one of the shapes, placed in the world: what a hash element or a level holds. Hulls and
// meshes are referenced, not copied, and must outlive the shapes made from them.
class FCollisionShape {
public:
  enum EType : BYTE {
    Type_None,  // never hit; also what a degenerate transform gives
    Type_Box,
    Type_OrientedBox,
    Type_Cylinder,
    Type_Sphere,
    Type_Capsule,
    Type_ConvexHull,
    Type_TriangleMesh,
  };

  FCollisionShape() : Box() {}

  static FCollisionShape MakeBox(const FVector& Center, const FVector& Extent);
  static FCollisionShape MakeBox(const FBox& Box);
  static FCollisionShape MakeOrientedBox(const FMatrix& LocalToWorld, const FVector& HalfExtent);
  static FCollisionShape MakeCylinder(const FVector& Center, FLOAT Radius, FLOAT HalfHeight);
  static FCollisionShape MakeSphere(const FVector& Center, FLOAT Radius);
  static FCollisionShape MakeCapsule(const FVector& Center, FLOAT Radius, FLOAT HalfHeight);
  static FCollisionShape MakeConvexHull(const FCollisionConvexHull& Hull,
                                        const FMatrix& LocalToWorld = FMatrix::Identity);
  static FCollisionShape MakeTriangleMesh(const FCollisionTriangleMesh& Mesh,
                                          const FMatrix& LocalToWorld = FMatrix::Identity);

  EType GetType() const { return Type; }
  FBox GetBounds() const;
  // Moves the shape as a whole.
  void Translate(const FVector& Delta);

  UBOOL LineCheck(FCheckResult& Result, const FVector& End, const FVector& Start, const FVector& Extent,
                  DWORD TraceFlags = 0) const;
  UBOOL PointCheck(FCheckResult& Result, const FVector& Location, const FVector& Extent, DWORD TraceFlags = 0) const;

  // The shape's data; each valid only for its type.
  const FCollisionBox& GetBox() const { return Box; }
  const FCollisionOrientedBox& GetOrientedBox() const { return OrientedBox; }
  const FCollisionCylinder& GetCylinder() const { return Cylinder; }
  const FCollisionSphere& GetSphere() const { return Sphere; }
  const FCollisionCapsule& GetCapsule() const { return Capsule; }
  const FCollisionConvexHull* GetConvexHull() const { return Type == Type_ConvexHull ? Placed.Hull : nullptr; }
  const FCollisionTriangleMesh* GetTriangleMesh() const { return Type == Type_TriangleMesh ? Placed.Mesh : nullptr; }
  const FMatrix& GetLocalToWorld() const { return Placed.LocalToWorld; }

private:
  // A hull or mesh and where it stands.
  struct FPlaced {
    union {
      const FCollisionConvexHull* Hull;
      const FCollisionTriangleMesh* Mesh;
    };
    FMatrix LocalToWorld;
    FMatrix WorldToLocal;
    FBox Bounds;
  };
  static UBOOL PlaceTransform(FPlaced& Placed, const FMatrix& LocalToWorld, const FBox& LocalBounds);

  EType Type = Type_None;
  union {
    FCollisionBox Box;
    FCollisionOrientedBox OrientedBox;
    FCollisionCylinder Cylinder;
    FCollisionSphere Sphere;
    FCollisionCapsule Capsule;
    FPlaced Placed;
  };
};

// The convex hull check in world space, for hulls placed by a transform.
UBOOL ConvexHullLineCheck(const FCollisionConvexHull& Hull, const FMatrix& WorldToLocal, const FBox& WorldBounds,
                          FCheckResult& Result, const FVector& End, const FVector& Start, const FVector& Extent,
                          DWORD TraceFlags = 0);
UBOOL ConvexHullPointCheck(const FCollisionConvexHull& Hull, const FMatrix& WorldToLocal, const FBox& WorldBounds,
                           FCheckResult& Result, const FVector& Location, const FVector& Extent, DWORD TraceFlags = 0);
