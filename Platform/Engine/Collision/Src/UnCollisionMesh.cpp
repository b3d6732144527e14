// Triangle meshes: the per-triangle tests, the bounding-volume tree and the mesh checks.
#include "UnCollisionPrivate.h"

#include "FMemStack.h"

#include <algorithm>
#include <climits>
#include <vector>

namespace CollisionPrivate {

// Tests lines and moving or resting boxes against triangle meshes. Build sorts the triangles into
// a tree of boxes, and FCollisionMeshQuery walks that tree, or the whole mesh or a given subset,
// handing each triangle to a visitor that keeps the best hit. The visitor discards triangles by
// plane distance before calling RayTriangle or SweepTriangle. For a placed mesh the tree is walked
// in mesh space, while the triangles are tested in world space. Adding a triangle clears bBuilt,
// and queries then scan all triangles until Build runs again.
UBOOL RayTriangle(const FVector& A, const FVector& B, const FVector& C, UBOOL bTwoSided, const FVector& Start,
                  const FVector& Delta, FLOAT MaxTime, FRawHit& Hit) {
  const FVector E1 = B - A;
  const FVector E2 = C - A;
  const FVector P = Delta ^ E2;
  // Det is -(Delta | Normal): positive when the path comes at the front.
  // Every test is written so that a NaN fails it.
  const FLOAT Det = E1 | P;
  // A zero Det means the path runs parallel to the plane or the triangle has no area; both are
  // misses. Negative means the path comes from behind, which only a two-sided triangle stops.
  if (!(Det > 0.f || (Det < 0.f && bTwoSided))) return FALSE;
  const FLOAT InvDet = 1.f / Det;
  const FVector ToStart = Start - A;
  // A little slack on the edges, so rounding cannot open a crack between neighbours.
  constexpr FLOAT EdgeSlack = 1e-5f;
  // U and V are the weights of B and C at the crossing point. For A (0,0,0), B (1,0,0), C (0,1,0),
  // Start (0.25,0.25,1) and Delta (0,0,-2), Det is 2, U and V are both 0.25 and T is 0.5.
  const FLOAT U = (ToStart | P) * InvDet;
  if (!(U >= -EdgeSlack && U <= 1.f + EdgeSlack)) return FALSE;
  const FVector Q = ToStart ^ E1;
  const FLOAT V = (Delta | Q) * InvDet;
  if (!(V >= -EdgeSlack && U + V <= 1.f + EdgeSlack)) return FALSE;
  const FLOAT T = (E2 | Q) * InvDet;
  // A time equal to MaxTime still counts, so that the caller can settle ties by triangle index.
  if (!(T >= 0.f && T <= 1.f && T <= MaxTime)) return FALSE;
  const FVector Normal = E1 ^ E2;
  Hit.Time = T;
  // The normal is turned against the path and is not unit length.
  Hit.Normal = Det > 0.f ? Normal : -Normal;
  Hit.Depth = 0.f;
  Hit.bStartPenetrating = FALSE;
  return TRUE;
}

UBOOL SweepTriangle(const FVector& A, const FVector& B, const FVector& C, const FVector& N, UBOOL bTwoSided,
                    const FVector& Start, const FVector& Delta, const FVector& Extent, FRawHit& Hit) {
  // A triangle without area has no normal to separate along, so it never blocks a box.
  if (N.SizeSquared() <= 0.f) return FALSE;
  // One-sided: a box that moves along or away from the front cannot be blocked by it.
  if (!bTwoSided && !Delta.IsZero() && (Delta | N) >= 0.f) return FALSE;
  // The box shrinks to its centre point and the triangle grows by the box's reach along each
  // tested axis. The box touches the triangle only where the centre is inside all these slabs at
  // once: the triangle's normal, three world axes and up to nine edge crossings.
  FSweep Sweep(Start, Delta);
  const FLOAT Plane = A | N;
  const FLOAT Reach = BoxSupport(Extent, N);
  Sweep.AddSlab(N, Plane - Reach, Plane + Reach);
  for (INT k = 0; k < 3; ++k) {
    FVector Axis;
    Axis[k] = 1.f;
    const FLOAT Lo = Min3(A[k], B[k], C[k]);
    const FLOAT Hi = Max3(A[k], B[k], C[k]);
    Sweep.AddSlab(Axis, Lo - Extent[k], Hi + Extent[k]);
  }
  // Most misses are settled by the first four slabs, before the costlier edge axes are built.
  if (Sweep.IsMiss()) return FALSE;
  const FVector Edges[3] = {B - A, C - B, A - C};
  for (const FVector& Edge : Edges) {
    const FLOAT EdgeSq = Edge.SizeSquared();
    // Each world axis crossed with the edge.
    const FVector Axes[3] = {FVector(0.f, -Edge.Z, Edge.Y), FVector(Edge.Z, 0.f, -Edge.X),
                             FVector(-Edge.Y, Edge.X, 0.f)};
    for (const FVector& L : Axes) {
      // The cross product is then close to zero and its direction mostly rounding. The limit is
      // relative to the edge length, so it works alike for small and large triangles.
      if (L.SizeSquared() <= 1e-10f * EdgeSq) continue;  // the edge runs along this world axis
      const FLOAT PA = A | L;
      const FLOAT PB = B | L;
      const FLOAT PC = C | L;
      const FLOAT R = BoxSupport(Extent, L);
      Sweep.AddSlab(L, Min3(PA, PB, PC) - R, Max3(PA, PB, PC) + R);
    }
    if (Sweep.IsMiss()) return FALSE;
  }
  if (!Sweep.Finish(Hit)) return FALSE;
  if (Hit.bStartPenetrating) {
    const FLOAT Length = N.Size();
    const FLOAT Here = Start | N;
    // N is not unit length, so the projections are divided by its length to get distances. With N
    // (0,0,2), Plane 0, Reach 20 and the box centre at Z 4, Here is 8, ToFront is (20 - 8) / 2 = 6
    // and ToBack is (8 + 20) / 2 = 14.
    const FLOAT ToFront = (Plane + Reach - Here) / Length;
    const FLOAT ToBack = (Here - (Plane - Reach)) / Length;
    // A one-sided triangle pushes the box out at its front even when the back is nearer.
    if (bTwoSided && ToBack < ToFront) {
      Hit.Normal = -N;
      Hit.Depth = ToBack;
    } else {
      Hit.Normal = N;
      Hit.Depth = ToFront;
    }
  }
  return TRUE;
}

}  // namespace CollisionPrivate

using namespace CollisionPrivate;

namespace {

constexpr INT MaxLeafTriangles = 4;
constexpr INT MaxTreeDepth = 64;

}  // namespace

INT FCollisionTriangleMesh::AddVertex(const FVector& Vertex) {
  // A vertex that is not a number can be indexed but not used: no triangle takes it.
  if (appIsFinite(Vertex)) Bounds += Vertex;
  // Vertices are never merged, and a refused one still takes an index, so the caller's numbering
  // stays in step.
  return Vertices.AddItem(Vertex);
}

INT FCollisionTriangleMesh::AddTriangle(INT V0, INT V1, INT V2, WORD SurfaceIndex, WORD Flags) {
  // A refused triangle returns INDEX_NONE and leaves the mesh, including bBuilt, as it was.
  if (!Vertices.IsValidIndex(V0) || !Vertices.IsValidIndex(V1) || !Vertices.IsValidIndex(V2)) return INDEX_NONE;
  if (!appIsFinite(Vertices[V0]) || !appIsFinite(Vertices[V1]) || !appIsFinite(Vertices[V2])) {
    return INDEX_NONE;
  }
  FCollisionTriangle Triangle;
  Triangle.Vertex[0] = V0;
  Triangle.Vertex[1] = V1;
  Triangle.Vertex[2] = V2;
  Triangle.SurfaceIndex = SurfaceIndex;
  Triangle.Flags = Flags;
  // The tree does not know the new triangle, so queries must stop using it until the next Build.
  bBuilt = FALSE;
  return Triangles.AddItem(Triangle);
}

void FCollisionTriangleMesh::AddBox(const FBox& Box, WORD SurfaceIndex, WORD Flags) {
  if (!Box.IsValid) return;
  // Sorts the corners on each axis, so a box given with Min and Max exchanged still works.
  const FVector Min = Box.Min.ComponentMin(Box.Max);
  const FVector Max = Box.Min.ComponentMax(Box.Max);
  const FVector Center = (Min + Max) * 0.5f;
  INT Corners[8];
  // Bit 0 of the corner number picks X, bit 1 Y and bit 2 Z. Corner 5 is binary 101, which gives
  // Max.X, Min.Y, Max.Z.
  for (INT Corner = 0; Corner < 8; ++Corner) {
    Corners[Corner] =
        AddVertex(FVector((Corner & 1) ? Max.X : Min.X, (Corner & 2) ? Max.Y : Min.Y, (Corner & 4) ? Max.Z : Min.Z));
  }
  // Each face as a loop of corners, turned so its front faces out.
  static const INT Faces[6][4] = {{0, 2, 6, 4}, {1, 3, 7, 5}, {0, 1, 5, 4}, {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 5, 7, 6}};
  for (const auto& Face : Faces) {
    INT Loop[4] = {Corners[Face[0]], Corners[Face[1]], Corners[Face[2]], Corners[Face[3]]};
    const FVector& P0 = Vertices[Loop[0]];
    const FVector Normal = (Vertices[Loop[1]] - P0) ^ (Vertices[Loop[2]] - P0);
    const FVector FaceCenter = (P0 + Vertices[Loop[2]]) * 0.5f;
    // Swapping the second and fourth corner reverses the loop. Face {0, 2, 6, 4} lies at Min.X but
    // its normal first points to +X, so it becomes 0, 4, 6, 2 and faces -X.
    if ((Normal | (FaceCenter - Center)) < 0.f) std::swap(Loop[1], Loop[3]);
    AddTriangle(Loop[0], Loop[1], Loop[2], SurfaceIndex, Flags);
    AddTriangle(Loop[0], Loop[2], Loop[3], SurfaceIndex, Flags);
  }
}

void FCollisionTriangleMesh::Empty() {
  Vertices.Empty();
  Triangles.Empty();
  Nodes.Empty();
  TriangleOrder.Empty();
  Planes.Empty();
  Bounds = FBox();
  bBuilt = FALSE;
}

void FCollisionTriangleMesh::Build() {
  Nodes.Empty();
  TriangleOrder.Empty();
  Planes.Empty();
  // Set even for a mesh without triangles, which is why the queries also test for an empty Nodes
  // array.
  bBuilt = TRUE;
  const INT NumTriangles = Triangles.Num();
  if (NumTriangles == 0) return;

  Planes.Reserve(NumTriangles);
  for (const FCollisionTriangle& Tri : Triangles) {
    const FVector& A = Vertices[Tri.Vertex[0]];
    const FVector Normal = (Vertices[Tri.Vertex[1]] - A) ^ (Vertices[Tri.Vertex[2]] - A);
    // The normal keeps its raw length, so PlaneDot gives distances scaled by that length. Anything
    // compared with them must be scaled the same way, as BoxSupport with the same normal is.
    Planes.AddItem(FPlane(Normal, Normal | A));
  }

  std::vector<FVector> TriMin((size_t)NumTriangles), TriMax((size_t)NumTriangles), Centroid((size_t)NumTriangles);
  for (INT i = 0; i < NumTriangles; ++i) {
    const FCollisionTriangle& Tri = Triangles[i];
    const FVector& A = Vertices[Tri.Vertex[0]];
    const FVector& B = Vertices[Tri.Vertex[1]];
    const FVector& C = Vertices[Tri.Vertex[2]];
    TriMin[(size_t)i] = A.ComponentMin(B).ComponentMin(C);
    TriMax[(size_t)i] = A.ComponentMax(B).ComponentMax(C);
    Centroid[(size_t)i] = (A + B + C) / 3.f;
  }
  // Triangles are never moved, because their indices are what callers hold. Only this list of
  // indices is rearranged, and each leaf covers a consecutive range of it.
  TriangleOrder.Add(NumTriangles);
  for (INT i = 0; i < NumTriangles; ++i) TriangleOrder[i] = i;
  Nodes.Reserve(2 * (NumTriangles / MaxLeafTriangles + 1));
  Nodes.Add();

  // Splitting at the median keeps the tree balanced whatever the triangles look like, so its
  // depth stays within what the queries' fixed stacks hold.
  struct FTask {
    INT Node, First, Count;
  };
  std::vector<FTask> Tasks;
  Tasks.push_back({0, 0, NumTriangles});
  while (!Tasks.empty()) {
    const FTask Task = Tasks.back();
    Tasks.pop_back();
    // Min and Max bound the triangles themselves and become the node's box. CMin and CMax bound
    // only the centroids and serve to choose the split axis.
    FVector Min(BIG_NUMBER, BIG_NUMBER, BIG_NUMBER), Max(-BIG_NUMBER, -BIG_NUMBER, -BIG_NUMBER);
    FVector CMin = Min, CMax = Max;
    for (INT i = Task.First; i < Task.First + Task.Count; ++i) {
      const size_t Tri = (size_t)TriangleOrder[i];
      Min = Min.ComponentMin(TriMin[Tri]);
      Max = Max.ComponentMax(TriMax[Tri]);
      CMin = CMin.ComponentMin(Centroid[Tri]);
      CMax = CMax.ComponentMax(Centroid[Tri]);
    }
    Nodes[Task.Node].Min = Min;
    Nodes[Task.Node].Max = Max;
    // Splitting starts at 5 triangles, which become 2 and 3, so a leaf holds 2 to 4 unless the
    // whole mesh is a single triangle.
    if (Task.Count <= MaxLeafTriangles) {
      Nodes[Task.Node].First = Task.First;
      Nodes[Task.Node].Count = Task.Count;
      continue;
    }
    const FVector Spread = CMax - CMin;
    // The axis along which the centroids spread widest; equal spreads prefer X, then Y.
    const INT Axis = (Spread.X >= Spread.Y && Spread.X >= Spread.Z) ? 0 : (Spread.Y >= Spread.Z ? 1 : 2);
    INT* Order = TriangleOrder.GetData();
    const INT Half = Task.Count / 2;
    // Only the halves matter, not the order within them, so a full sort is not needed. Halving
    // brings even the largest INT count down to 4 within 29 splits, well below MaxTreeDepth.
    std::nth_element(Order + Task.First, Order + Task.First + Half, Order + Task.First + Task.Count,
                     [&](INT L, INT R) {
                       const FLOAT CL = Centroid[(size_t)L][Axis];
                       const FLOAT CR = Centroid[(size_t)R][Axis];
                       // Equal centroids are ordered by index. That leaves no ties, so which
                       // triangles go to which half is fully determined.
                       return CL < CR || (CL == CR && L < R);
                     });
    // Adding can move the array, so the parent is looked up again by index afterwards. The two
    // children are adjacent, and First alone therefore identifies both.
    const INT Children = Nodes.Add(2);
    Nodes[Task.Node].First = Children;
    // Count 0 marks an inner node, whose First is a node index. In a leaf First is a position in
    // TriangleOrder.
    Nodes[Task.Node].Count = 0;
    Tasks.push_back({Children, Task.First, Half});
    Tasks.push_back({Children + 1, Task.First + Half, Task.Count - Half});
  }
}

FCollisionTriangleMesh::FTriangleGather FCollisionTriangleMesh::GatherTriangles(FMemStack& Mem, const FBox& Box) const {
  FTriangleGather Result;
  // Room for every triangle, since each sits in exactly one leaf and is found at most once. The
  // minimum of 1 keeps the pointer usable for an empty mesh.
  INT* Found = Mem.New<INT>(Max(Triangles.Num(), 1));
  Result.Triangles = Found;
  if (!Box.IsValid) return Result;
  auto Meets = [&](INT TriIndex) {
    const FCollisionTriangle& Tri = Triangles[TriIndex];
    const FVector& A = Vertices[Tri.Vertex[0]];
    const FVector& B = Vertices[Tri.Vertex[1]];
    const FVector& C = Vertices[Tri.Vertex[2]];
    // Compares the triangle's bounds, not its surface, so the result may include triangles that do
    // not touch the box.
    return BoxesOverlap(A.ComponentMin(B).ComponentMin(C), A.ComponentMax(B).ComponentMax(C), Box.Min, Box.Max);
  };
  if (!bBuilt || Nodes.Num() == 0) {
    for (INT i = 0; i < Triangles.Num(); ++i) {
      if (Meets(i)) Found[Result.Num++] = i;
    }
    return Result;
  }
  INT Stack[MaxTreeDepth + 2];
  INT Top = 0;
  Stack[Top++] = 0;
  while (Top > 0) {
    const FNode& Node = Nodes[Stack[--Top]];
    if (!BoxesOverlap(Node.Min, Node.Max, Box.Min, Box.Max)) continue;
    if (Node.Count > 0) {
      for (INT i = Node.First; i < Node.First + Node.Count; ++i) {
        if (Meets(TriangleOrder[i])) Found[Result.Num++] = TriangleOrder[i];
      }
      continue;
    }
    // Each inner node replaces itself with two entries, so the stack grows by at most one per
    // level.
    check(Top + 2 <= (INT)ARRAY_COUNT(Stack));
    Stack[Top++] = Node.First + 1;
    Stack[Top++] = Node.First;
  }
  // Gives ascending indices, the same order as the plain scan above, whether or not the tree was
  // used.
  std::sort(Found, Found + Result.Num);
  return Result;
}

// Runs the checks of one mesh, in its own space or placed by a transform.
class FCollisionMeshQuery {
public:
  // The query keeps references to the mesh and matrices and copies nothing, so it must not outlive
  // them. Both matrices are given or both are null.
  FCollisionMeshQuery(const FCollisionTriangleMesh& InMesh, const FMatrix* InLocalToWorld,
                      const FMatrix* InWorldToLocal)
      : Mesh(InMesh), LocalToWorld(InLocalToWorld), WorldToLocal(InWorldToLocal) {
    // A negative determinant means the placement mirrors the mesh, for example a scale of -1 on X
    // alone.
    bMirrored = LocalToWorld && LocalToWorld->Determinant() < 0.f;
  }
  // Only these triangles take part (a gather's list), visited in the order given.
  FCollisionMeshQuery(const FCollisionTriangleMesh& InMesh, const INT* InSubset, INT InNumSubset)
      : Mesh(InMesh), Subset(InSubset), NumSubset(Max(InNumSubset, 0)) {}

  UBOOL LineCheck(FCheckResult& Result, const FVector& End, const FVector& Start, const FVector& InExtent,
                  DWORD TraceFlags) const {
    // A path or box with a NaN or infinity counts as a miss.
    if (!AreFinite(End, Start, InExtent)) return TRUE;
    const FVector Extent = InExtent.GetAbs();
    const FVector Delta = End - Start;
    const UBOOL bZeroExtent = IsZeroExtent(Extent);
    const UBOOL bStopAtAny = (TraceFlags & TRACE_StopAtAnyHit) != 0;

    FRawHit Best;
    // No real index reaches this value, so the first hit wins any tie against the empty start.
    Best.Item = INT_MAX;
    FLOAT BestTime = BIG_NUMBER;
    UBOOL bFound = FALSE;
    auto Visit = [&](INT TriIndex) -> UBOOL {
      const FCollisionTriangle& Tri = Mesh.Triangles[TriIndex];
      if (Skips(Tri, TraceFlags)) return FALSE;
      FVector A, B, C;
      GetTriangle(Tri, A, B, C);
      const FPlane Plane = GetPlane(TriIndex, A, B, C);
      // Most triangles near the path lie wholly beyond one end of it: two distances settle them.
      const FLOAT Reach = bZeroExtent ? 0.f : BoxSupport(Extent, Plane);
      const FLOAT StartDist = Plane.PlaneDot(Start);
      const FLOAT EndDist = Plane.PlaneDot(End);
      // Distances and Reach share the scale of the normal. With normal (0,0,2), the plane at Z 0
      // and Reach 20, a path from Z 15 to 12 has distances 30 and 24, so the box never reaches the
      // plane.
      if ((StartDist > Reach && EndDist > Reach) || (StartDist < -Reach && EndDist < -Reach)) return FALSE;
      const UBOOL bTwoSided = (Tri.Flags & CTF_TwoSided) != 0;
      if (bZeroExtent) {
        // A line meets the plane once; past the best hit so far, or from behind a one-sided face,
        // the corners need no test.
        if (!bTwoSided && StartDist <= EndDist) return FALSE;
        // Distances 30 and -10 cross the plane at 30 / 40 = 0.75; with a best hit at 0.5 the
        // triangle is dropped. The small slack leaves near ties to the exact test.
        if (StartDist != EndDist && StartDist / (StartDist - EndDist) > BestTime + 1e-5f) return FALSE;
      }
      FRawHit Hit;
      const UBOOL bHit = bZeroExtent ? RayTriangle(A, B, C, bTwoSided, Start, Delta, BestTime, Hit)
                                     : SweepTriangle(A, B, C, Plane, bTwoSided, Start, Delta, Extent, Hit);
      if (!bHit) return FALSE;
      // The lower index wins a tie, so the answer does not depend on the order of the visits.
      if (Hit.Time < BestTime || (Hit.Time == BestTime && TriIndex < Best.Item)) {
        Best = Hit;
        Best.Item = TriIndex;
        Best.SurfaceIndex = Tri.SurfaceIndex;
        BestTime = Hit.Time;
        bFound = TRUE;
      }
      // With the stop flag the first hit ends the search, even if another triangle would be hit
      // earlier on the path.
      return bStopAtAny;
    };

    if (Subset) {
      VisitSubset(Visit);
    } else if (!Mesh.bBuilt || Mesh.Nodes.Num() == 0) {
      for (INT i = 0; i < Mesh.Triangles.Num(); ++i) {
        if (Visit(i)) break;
      }
    } else {
      FVector LocalStart, LocalDelta, LocalExtent;
      ToLocal(Start, Delta, Extent, LocalStart, LocalDelta, LocalExtent);
      // The transform keeps fractions of the path: halfway in world space is halfway in mesh
      // space. Node entry times can therefore be compared with BestTime, which comes from the
      // world-space tests.
      const FSegmentProbe Probe(LocalStart, LocalDelta);
      // Nodes and their entry times in two arrays: loading a record just written by two stores
      // stalls.
      INT StackNodes[MaxTreeDepth + 2];
      FLOAT StackTimes[MaxTreeDepth + 2];
      INT Top = 0;
      auto Push = [&](INT Node, FLOAT Time) {
        check(Top < (INT)ARRAY_COUNT(StackNodes));
        StackNodes[Top] = Node;
        StackTimes[Top] = Time;
        ++Top;
      };
      FLOAT Time;
      if (NodeEntry(0, Probe, LocalExtent, Time)) Push(0, Time);
      UBOOL bStop = FALSE;
      while (Top > 0 && !bStop) {
        --Top;
        // Equal times still matter: the lower triangle index wins a tie.
        if (StackTimes[Top] > BestTime + 1e-5f) continue;
        const FCollisionTriangleMesh::FNode& Node = Mesh.Nodes[StackNodes[Top]];
        if (Node.Count > 0) {
          for (INT i = Node.First; i < Node.First + Node.Count && !bStop; ++i) bStop = Visit(Mesh.TriangleOrder[i]);
          continue;
        }
        FLOAT T0 = 0.f, T1 = 0.f;
        const UBOOL bHit0 = NodeEntry(Node.First, Probe, LocalExtent, T0);
        const UBOOL bHit1 = NodeEntry(Node.First + 1, Probe, LocalExtent, T1);
        // The nearer child goes on top.
        if (bHit0 && bHit1) {
          // The stack is last in, first out, so the nearer child is searched first. An early hit
          // there lets the farther one be dropped when it is popped.
          if (T0 <= T1) {
            Push(Node.First + 1, T1);
            Push(Node.First, T0);
          } else {
            Push(Node.First, T0);
            Push(Node.First + 1, T1);
          }
        } else if (bHit0) {
          Push(Node.First, T0);
        } else if (bHit1) {
          Push(Node.First + 1, T1);
        }
      }
    }
    if (!bFound) return TRUE;
    // Result is written only here, so a miss leaves it alone.
    FinishSweepHit(Result, Best, Start, Delta, TraceFlags);
    return FALSE;
  }

  UBOOL PointCheck(FCheckResult& Result, const FVector& Location, const FVector& InExtent, DWORD TraceFlags) const {
    if (!AreFinite(Location, Location, InExtent)) return TRUE;
    const FVector Extent = InExtent.GetAbs();
    // A point has no volume to overlap a surface with.
    if (IsZeroExtent(Extent)) return TRUE;
    const UBOOL bStopAtAny = (TraceFlags & TRACE_StopAtAnyHit) != 0;

    FRawHit Best;
    Best.Item = INT_MAX;
    UBOOL bFound = FALSE;
    // The shallowest overlap is the shortest way out; equal depths go to the lower index.
    auto Visit = [&](INT TriIndex) -> UBOOL {
      const FCollisionTriangle& Tri = Mesh.Triangles[TriIndex];
      if (Skips(Tri, TraceFlags)) return FALSE;
      FVector A, B, C;
      GetTriangle(Tri, A, B, C);
      const FPlane Plane = GetPlane(TriIndex, A, B, C);
      // Touching exactly is not an overlap. A triangle without area is dropped here as well,
      // because both sides are then 0.
      if (Abs(Plane.PlaneDot(Location)) >= BoxSupport(Extent, Plane)) return FALSE;
      FRawHit Hit;
      // With a zero path the sweep becomes a plain overlap test, and Hit.Depth says how far the
      // box must be pushed out.
      if (!SweepTriangle(A, B, C, Plane, (Tri.Flags & CTF_TwoSided) != 0, Location, FVector(), Extent, Hit)) {
        return FALSE;
      }
      if (!bFound || Hit.Depth < Best.Depth || (Hit.Depth == Best.Depth && TriIndex < Best.Item)) {
        Best = Hit;
        Best.Item = TriIndex;
        Best.SurfaceIndex = Tri.SurfaceIndex;
        bFound = TRUE;
      }
      // With the stop flag any overlap will do, so the one reported need not be the shallowest.
      return bStopAtAny;
    };

    if (Subset) {
      VisitSubset(Visit);
    } else if (!Mesh.bBuilt || Mesh.Nodes.Num() == 0) {
      for (INT i = 0; i < Mesh.Triangles.Num(); ++i) {
        if (Visit(i)) break;
      }
    } else {
      FVector LocalCenter, LocalDelta, LocalExtent;
      // The image of the world box is enclosed in a box aligned to the mesh's axes. That may visit
      // too many nodes, but Visit tests the real box in world space.
      ToLocal(Location, FVector(), Extent, LocalCenter, LocalDelta, LocalExtent);
      const FVector BoxMin = LocalCenter - LocalExtent;
      const FVector BoxMax = LocalCenter + LocalExtent;
      INT Stack[MaxTreeDepth + 2];
      INT Top = 0;
      Stack[Top++] = 0;
      UBOOL bStop = FALSE;
      while (Top > 0 && !bStop) {
        const FCollisionTriangleMesh::FNode& Node = Mesh.Nodes[Stack[--Top]];
        if (!BoxesOverlap(Node.Min, Node.Max, BoxMin, BoxMax)) continue;
        if (Node.Count > 0) {
          for (INT i = Node.First; i < Node.First + Node.Count && !bStop; ++i) bStop = Visit(Mesh.TriangleOrder[i]);
          continue;
        }
        check(Top + 2 <= (INT)ARRAY_COUNT(Stack));
        Stack[Top++] = Node.First + 1;
        Stack[Top++] = Node.First;
      }
    }
    if (!bFound) return TRUE;
    FinishPointHit(Result, Best, Location, TraceFlags);
    return FALSE;
  }

private:
  // Visit answers TRUE to stop; indices outside the mesh are passed over.
  template <class FVisit> void VisitSubset(FVisit& Visit) const {
    // A repeated index is only tested again and cannot change the best hit. The order of the list
    // matters only when a stop flag ends the search early.
    for (INT i = 0; i < NumSubset; ++i) {
      const INT TriIndex = Subset[i];
      if (TriIndex >= 0 && TriIndex < Mesh.Triangles.Num() && Visit(TriIndex)) break;
    }
  }

  static UBOOL Skips(const FCollisionTriangle& Tri, DWORD TraceFlags) {
    // Only queries that ask for visibility pass through such triangles; they block everything
    // else.
    return (TraceFlags & TRACE_Visible) && (Tri.Flags & CTF_NoVisibilityBlock);
  }

  // The triangle in world space, wound so that its front stays its front through a mirror.
  void GetTriangle(const FCollisionTriangle& Tri, FVector& A, FVector& B, FVector& C) const {
    A = Mesh.Vertices[Tri.Vertex[0]];
    B = Mesh.Vertices[Tri.Vertex[1]];
    C = Mesh.Vertices[Tri.Vertex[2]];
    if (LocalToWorld) {
      A = LocalToWorld->TransformFVector(A);
      B = LocalToWorld->TransformFVector(B);
      C = LocalToWorld->TransformFVector(C);
      // Mirroring X turns B (1,0,0) into (-1,0,0), and with C (0,1,0) the computed normal flips
      // from +Z to -Z. Exchanging B and C turns it back to +Z.
      if (bMirrored) std::swap(B, C);
    }
  }

  // The triangle's plane, its normal (B - A) ^ (C - A) as it is, not unit length.
  FPlane GetPlane(INT TriIndex, const FVector& A, const FVector& B, const FVector& C) const {
    // The stored planes are in mesh space, so a placed mesh cannot use them. Triangles added since
    // the last Build make the counts differ, and then every plane is computed afresh.
    if (!LocalToWorld && Mesh.Planes.Num() == Mesh.Triangles.Num()) return Mesh.Planes[TriIndex];
    const FVector Normal = (B - A) ^ (C - A);
    return FPlane(Normal, Normal | A);
  }

  // The path and the box in the mesh's space: the box becomes the local bounds of its image, a
  // little larger so that rounding never culls a triangle the world-space test would hit.
  void ToLocal(const FVector& Start, const FVector& Delta, const FVector& Extent, FVector& OutStart, FVector& OutDelta,
               FVector& OutExtent) const {
    if (!WorldToLocal) {
      OutStart = Start;
      OutDelta = Delta;
      OutExtent = Extent;
      return;
    }
    const FMatrix& M = *WorldToLocal;
    OutStart = M.TransformFVector(Start);
    OutDelta = M.TransformNormal(Delta);
    for (INT j = 0; j < 3; ++j) {
      // Sums how far each world half-size reaches along mesh axis j. A box of half-size 10 seen at
      // 45 degrees about Z gets about 7.07 + 7.07 = 14.14 on X and Y and stays 10 on Z.
      OutExtent[j] = Extent.X * Abs(M.M[0][j]) + Extent.Y * Abs(M.M[1][j]) + Extent.Z * Abs(M.M[2][j]);
    }
    // A plain line also gets this thickness of 0.001, but only for walking the nodes; the triangle
    // tests use the exact extent.
    OutExtent += FVector(1e-3f, 1e-3f, 1e-3f) + OutExtent * 1e-4f;
  }

  UBOOL NodeEntry(INT NodeIndex, const FSegmentProbe& Probe, const FVector& E, FLOAT& Time) const {
    const FCollisionTriangleMesh::FNode& Node = Mesh.Nodes[NodeIndex];
    return Probe.Entry(Node.Min, Node.Max, E, Time);
  }

  const FCollisionTriangleMesh& Mesh;
  const FMatrix* LocalToWorld = nullptr;
  const FMatrix* WorldToLocal = nullptr;
  // Null means the whole mesh takes part.
  const INT* Subset = nullptr;
  INT NumSubset = 0;
  UBOOL bMirrored = FALSE;
};

UBOOL FCollisionTriangleMesh::LineCheck(FCheckResult& Result, const FVector& End, const FVector& Start,
                                        const FVector& Extent, DWORD TraceFlags) const {
  return FCollisionMeshQuery(*this, nullptr, nullptr).LineCheck(Result, End, Start, Extent, TraceFlags);
}

UBOOL FCollisionTriangleMesh::PointCheck(FCheckResult& Result, const FVector& Location, const FVector& Extent,
                                         DWORD TraceFlags) const {
  return FCollisionMeshQuery(*this, nullptr, nullptr).PointCheck(Result, Location, Extent, TraceFlags);
}

UBOOL FCollisionTriangleMesh::LineCheck(FCheckResult& Result, const FVector& End, const FVector& Start,
                                        const FVector& Extent, DWORD TraceFlags, const FMatrix& LocalToWorld,
                                        const FMatrix& WorldToLocal) const {
  // An unplaced mesh skips the transforms and can use the stored planes. WorldToLocal is not
  // looked at in this case.
  if (LocalToWorld == FMatrix::Identity) return LineCheck(Result, End, Start, Extent, TraceFlags);
  return FCollisionMeshQuery(*this, &LocalToWorld, &WorldToLocal).LineCheck(Result, End, Start, Extent, TraceFlags);
}

UBOOL FCollisionTriangleMesh::PointCheck(FCheckResult& Result, const FVector& Location, const FVector& Extent,
                                         DWORD TraceFlags, const FMatrix& LocalToWorld,
                                         const FMatrix& WorldToLocal) const {
  // Takes the same shortcut as the line check.
  if (LocalToWorld == FMatrix::Identity) return PointCheck(Result, Location, Extent, TraceFlags);
  return FCollisionMeshQuery(*this, &LocalToWorld, &WorldToLocal).PointCheck(Result, Location, Extent, TraceFlags);
}

UBOOL FCollisionTriangleMesh::LineCheckTriangles(FCheckResult& Result, const FVector& End, const FVector& Start,
                                                 const FVector& Extent, DWORD TraceFlags, const INT* InTriangles,
                                                 INT NumTriangles) const {
  // A null list must be caught here, because the query would read it as no subset and search the
  // whole mesh. An empty list is simply a miss.
  if (!InTriangles || NumTriangles <= 0) return TRUE;
  return FCollisionMeshQuery(*this, InTriangles, NumTriangles).LineCheck(Result, End, Start, Extent, TraceFlags);
}

UBOOL FCollisionTriangleMesh::PointCheckTriangles(FCheckResult& Result, const FVector& Location, const FVector& Extent,
                                                  DWORD TraceFlags, const INT* InTriangles, INT NumTriangles) const {
  // Null is stopped for the same reason as in LineCheckTriangles.
  if (!InTriangles || NumTriangles <= 0) return TRUE;
  return FCollisionMeshQuery(*this, InTriangles, NumTriangles).PointCheck(Result, Location, Extent, TraceFlags);
}
