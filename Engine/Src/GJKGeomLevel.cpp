// Convex shapes against the levels' BSP: the traversal down to the solid leaves, the portal tests
// on their hulls (plane clipping for leaves too large for them) and the leaf-hull cache.
#include "GJKGeomLevel.h"

#include "FMemStack.h"
#include "GJKGeomMPR.h"
#include "UnActor.h"
#include "UnArray.h"
#include "UnCollision.h"
#include "UnLevel.h"
#include "UnLevelContent.h"
#include "UnWorld.h"

#include <cstring>

namespace {

// Walks a model's BSP with a convex shape, resting or swept, and tests it against the solid leaves
// it can reach. The UModel entry points fill one FTraversal with placement, shape bounds and
// outputs, then start at node 0 with RootOutside; the bOutside flag handed down the tree tells
// open leaves from solid ones. Solid leaves take their hull from a shared cache and go to the
// portal tests, except that sweeps clip against the planes of very large leaves instead. The
// UWorld functions repeat this for the levels and merge the answers. Sweeps return TRUE when
// nothing blocks, overlaps return a list.
constexpr FLOAT NodeMargin = 1.1f;
constexpr FLOAT HullFromPlanesTolerance = 0.1f;
constexpr FLOAT LargestPortalLeaf = 30000.f;
// Pushes the box faces outward so that a leaf plane lying on the same face is entered later and
// supplies the hit normal. With a top at 100, a reach of 10 and a middle falling from 210 to 10,
// the box face gives 99.9 / 200 = 0.4995 and the leaf plane 0.5.
constexpr FLOAT LeafBoxGrowth = 0.1f;
constexpr FLOAT ParallelClip = 1e-5f;
constexpr FLOAT BevelMeasure = 0.001f;
constexpr FLOAT OverlapInitialTime = 3.4e38f;
// Above 1, so that a hit at the very end of the sweep still beats the starting value.
constexpr FLOAT SweepInitialTime = 2.f;

// The middle of the shape's world-axis box.
FVector BoundsMiddle(const FGJKGeom& Shape) {
  return FVector((Shape.SupportWorld(FVector(1.f, 0.f, 0.f)).X + Shape.SupportWorld(FVector(-1.f, 0.f, 0.f)).X) * 0.5f,
                 (Shape.SupportWorld(FVector(0.f, 1.f, 0.f)).Y + Shape.SupportWorld(FVector(0.f, -1.f, 0.f)).Y) * 0.5f,
                 (Shape.SupportWorld(FVector(0.f, 0.f, 1.f)).Z + Shape.SupportWorld(FVector(0.f, 0.f, -1.f)).Z) * 0.5f);
}

// Half the width of the shape's box measured along Normal; a middle nearer to the plane than this
// means the box crosses it. Normal (0.6, 0, 0.8) with Extent (10, 10, 20) gives 6 + 16 = 22.
FLOAT ReachAlong(const FVector& Normal, const FVector& Extent) {
  return Abs(Normal.X) * Extent.X + Abs(Normal.Y) * Extent.Y + Abs(Normal.Z) * Extent.Z;
}

// Normal X negative 1, positive 2; Y 4 and 8; Z 16 and 32.
INT SignBits(const FVector& Normal) {
  // A zero component sets neither bit, so that axis cannot pair up in the bevel search. Normal
  // (0.6, 0, -0.8) gives 2 + 16 = 18.
  INT Bits = 0;
  for (INT Axis = 0; Axis < 3; ++Axis) {
    if (Normal[Axis] < 0.f) Bits |= 1 << (Axis * 2);
    if (Normal[Axis] > 0.f) Bits |= 2 << (Axis * 2);
  }
  return Bits;
}

// One call's traversal.
struct FTraversal {
  const UModel* Model = nullptr;
  AActor* Owner = nullptr;
  FMatrix Matrix = FMatrix::Identity;
  FMatrix Inverse = FMatrix::Identity;
  // Stays FALSE when neither an owner nor a matrix is given; node planes are then used exactly as
  // the model stores them.
  UBOOL bPlaced = FALSE;
  const FGJKGeom* Shape = nullptr;
  FVector Extent;
  FVector Middle;  // of the shape's box, relative to the moving point for a sweep
  // Handed to IsCsg by sweeps; overlaps call IsCsg without it.
  BYTE ExtraMask = 0;
  FMemStack* Mem = nullptr;
  FVector Start;
  FVector End;
  // Overlap results or collected hulls.
  FCheckResult* List = nullptr;
  // When set, OverlapLeaf collects hull copies here instead of building contact results in List.
  TArray<FGJKGeomConvexHull*>* Hulls = nullptr;
  // The sweep's best hit.
  FCheckResult* Result = nullptr;
  UBOOL bHit = FALSE;

  // The owner's transform takes precedence: InMatrix is ignored when both are given. The inverse
  // is computed once here because NodePlane needs it at each node visited.
  void Place(AActor* InOwner, const FMatrix* InMatrix) {
    Owner = InOwner;
    if (Owner) {
      Matrix = Owner->LocalToWorld();
      bPlaced = TRUE;
    } else if (InMatrix) {
      Matrix = *InMatrix;
      bPlaced = TRUE;
    }
    if (bPlaced) Inverse = Matrix.InverseSafe();
  }

  FPlane NodePlane(INT iNode) const {
    const FPlane& Plane = Model->Nodes[iNode].Plane;
    return bPlaced ? TransformPlaneByMatrix(Plane, Matrix, Inverse) : Plane;
  }

  // The reference points into the cache and may die at the next lookup, which can evict the hull.
  // Use it before asking for another leaf.
  const FGJKGeomConvexHull& LeafHull(INT iNode) const {
    return FGJKGeomLeafHullCache::Get().FindOrBuild(*Model, Owner, bPlaced ? &Matrix : nullptr, iNode);
  }

  // Overlaps and hull collection.
  void Overlap(INT iNode, UBOOL bOutside) {
    while (iNode != INDEX_NONE) {
      const FBspNode& Node = Model->Nodes[iNode];
      const FPlane Plane = NodePlane(iNode);
      // The margin widens the band in which both sides are visited. A reach of 10 gives E = 11: D
      // = 5 visits front and back, D = 12 the front alone, D = -12 the back alone.
      const FLOAT E = NodeMargin * ReachAlong(Plane.GetNormal(), Extent);
      const FLOAT D = Plane.PlaneDot(Middle);
      const UBOOL bCsg = Model->IsCsg(iNode);
      if (D > -E) {
        if (Node.iFront == INDEX_NONE) {
          // A missing child is a leaf, and it is named by its parent node. In front of a CSG node
          // space becomes outside; behind one it becomes solid, whatever it was before.
          OverlapLeaf(iNode, bOutside || bCsg);
        } else {
          Overlap(Node.iFront, bOutside || bCsg);
        }
      }
      if (D > E) return;
      bOutside = bOutside && !bCsg;
      if (Node.iBack == INDEX_NONE) {
        OverlapLeaf(iNode, bOutside);
        return;
      }
      // The back side continues in the loop, so recursion deepens only along front children.
      iNode = Node.iBack;
    }
  }

  void OverlapLeaf(INT iNode, UBOOL bOutside) {
    // Open leaves are skipped, and so are solid ones with no hull planes recorded.
    if (bOutside || Model->Nodes[iNode].iCollisionBound == INDEX_NONE) return;
    const FGJKGeomConvexHull& Hull = LeafHull(iNode);
    if (Hulls) {
      if (MPRIntersect(Hull, *Shape, MPR_Tolerance, MPR_OverlapIterations))
        Hulls->AddItem(new (*Mem) FGJKGeomConvexHull(Hull, *Mem));
      return;
    }
    FCheckResult Contact(OverlapInitialTime);
    if (!GJKGeomOverlapContact(Contact, Hull, *Shape)) return;
    FCheckResult* Entry = NewCheckResult(*Mem);
    Entry->Time = Contact.Time;
    Entry->Location = Contact.Location;
    Entry->Normal = Contact.Normal;
    Entry->Actor = Owner;
    Entry->Item = iNode;
    // Prepending means that the list runs from the last contact found to the first.
    Entry->Next = List;
    List = Entry;
  }

  // Sweeps.
  void Sweep(INT iNode, UBOOL bOutside) {
    while (iNode != INDEX_NONE) {
      const FBspNode& Node = Model->Nodes[iNode];
      const FPlane Plane = NodePlane(iNode);
      const FLOAT E = NodeMargin * ReachAlong(Plane.GetNormal(), Extent);
      // Middle is relative to the moving point, so adding it gives the box middle at both ends of
      // the sweep.
      const FLOAT Ds = Plane.PlaneDot(Start + Middle), De = Plane.PlaneDot(End + Middle);
      const UBOOL bFront = Ds >= -E || De >= -E;
      const UBOOL bBack = !(Ds > E && De > E);
      const UBOOL bCsg = Model->IsCsg(iNode, ExtraMask);
      const UBOOL bFrontOutside = bOutside || bCsg, bBackOutside = bOutside && !bCsg;
      // The side holding the start is visited first. With Ds = 50, De = -50 and E = 11 both sides
      // are reached, front before back. A hit on the near side does not end the walk; the leaves
      // compare times through Result.
      const UBOOL bNearFront = Ds >= De;
      auto Visit = [&](UBOOL bFrontSide) {
        const INT Child = bFrontSide ? Node.iFront : Node.iBack;
        const UBOOL bChildOutside = bFrontSide ? bFrontOutside : bBackOutside;
        if (Child == INDEX_NONE) {
          SweepLeaf(iNode, bChildOutside);
        } else {
          Sweep(Child, bChildOutside);
        }
      };
      const UBOOL bReachesNear = bNearFront ? bFront : bBack;
      const UBOOL bReachesFar = bNearFront ? bBack : bFront;
      if (bReachesNear) Visit(bNearFront);
      if (!bReachesFar) return;
      // The far side, without recursion where it is the back.
      const INT Far = bNearFront ? Node.iBack : Node.iFront;
      // The loop can carry on only into an existing back child; a far leaf or a far front child
      // goes through Visit.
      if (Far == INDEX_NONE || !bNearFront) {
        Visit(!bNearFront);
        return;
      }
      bOutside = bBackOutside;
      iNode = Far;
    }
  }

  void SweepLeaf(INT iNode, UBOOL bOutside) {
    const INT iBound = Model->Nodes[iNode].iCollisionBound;
    if (bOutside || iBound == INDEX_NONE) return;
    const FGJKGeomConvexHull& Hull = LeafHull(iNode);
    const FVector HullExtent = Hull.GetExtent();
    // The extent must be below the limit on all three axes; one long axis is enough to send the
    // leaf to ClipLeaf.
    if (HullExtent.X < LargestPortalLeaf && HullExtent.Y < LargestPortalLeaf && HullExtent.Z < LargestPortalLeaf) {
      // A probe that already overlaps the leaf where it starts is let out of it, as the engine's
      // checks let a box out of what it starts in: the hero's body probes start a few units into
      // the floor he stands on.
      const FGJKGeomSwept AtStart(*Shape, Start, Start);
      if (MPRIntersect(Hull, AtStart, MPR_Tolerance, MPR_OverlapIterations)) return;
      // The limit is the whole sweep, not the best time so far, so the comparison with
      // Result->Time below decides which leaf wins. On equal times the later leaf replaces the
      // earlier one.
      FLOAT Time = 1.f;
      FVector Normal, Location;
      if (!GJKGeomSweep(Hull, *Shape, Start, End, &Normal, &Location, &Time, MPR_Tolerance, MPR_SweepIterations))
        return;
      bHit = TRUE;
      if (Time > Result->Time) return;
      Result->Time = Time;
      Result->Normal = Normal;
      Result->Location = Location;
      Result->Actor = Owner;
      Result->Item = iNode;
      return;
    }
    ClipLeaf(iNode, iBound);
  }

  // A leaf too large for the portal tests: the sweep clipped against its planes, its box and the
  // bevels between its opposite-facing planes.
  void ClipLeaf(INT iNode, INT iBound) {
    TArray<FPlane> Planes;
    GatherLeafPlanes(*Model, iBound, bPlaced ? &Matrix : nullptr, Planes);
    FBox Box = Model->GetLeafHullBox(iBound);
    if (bPlaced && Box.IsValid) Box = Box.TransformBy(Matrix);
    // Starting Exit at the best time so far rejects a leaf that is entered no earlier than the hit
    // already kept.
    FLOAT Entry = -1.f, Exit = Result->Time;
    FPlane EntryPlane(0.f, 0.f, 1.f, 0.f);
    const FVector S = Start + Middle, En = End + Middle;
    // Shrinks the interval [Entry, Exit] in which the box is behind all planes seen so far, each
    // plane moved out by the box's reach C. FALSE means the interval is empty and the leaf is
    // missed. With C = 10, Ds = 30 and De = -10, the plane is entered at 20 / 40 = 0.5.
    auto Clip = [&](const FPlane& Plane) -> UBOOL {
      const FLOAT Ds = Plane.PlaneDot(S), De = Plane.PlaneDot(En);
      const FLOAT C = ReachAlong(Plane.GetNormal(), Extent);
      const FLOAT Toward = Ds - De;
      FLOAT F = Abs(Toward) > 0.f ? (Ds - C) / Toward : 0.f;
      // The box already straddles the plane while its middle is still in front: this counts as
      // contact at time 0, not earlier. Ds = 4, C = 10 and De = -36 would otherwise give -6 / 40 =
      // -0.15.
      if (Ds > De && Ds - C >= -C && Ds - C < 0.f) F = 0.f;
      if (Toward > ParallelClip) {
        // The strict comparison keeps the first plane on a tie, so leaf planes, which are clipped
        // first, win over box faces and bevels.
        if (F > Entry) {
          Entry = F;
          EntryPlane = Plane;
        }
      } else if (Toward < -ParallelClip) {
        // Moving away from the plane, F is when the box leaves. Ds = 5, De = 25 and C = 10 give -5
        // / -20 = 0.25.
        if (F < Exit) Exit = F;
      } else if (Ds > C && De > C) {
        return FALSE;
      }
      return Exit > Entry ? TRUE : FALSE;
    };
    for (const FPlane& Plane : Planes) {
      if (!Clip(Plane)) return;
    }
    if (Box.IsValid) {
      const FPlane Faces[6] = {
          FPlane(1.f, 0.f, 0.f, Box.Max.X + LeafBoxGrowth),   FPlane(-1.f, 0.f, 0.f, -(Box.Min.X - LeafBoxGrowth)),
          FPlane(0.f, 1.f, 0.f, Box.Max.Y + LeafBoxGrowth),   FPlane(0.f, -1.f, 0.f, -(Box.Min.Y - LeafBoxGrowth)),
          FPlane(0.f, 0.f, 1.f, Box.Max.Z + LeafBoxGrowth),   FPlane(0.f, 0.f, -1.f, -(Box.Min.Z - LeafBoxGrowth)),
      };
      for (const FPlane& Face : Faces) {
        if (!Clip(Face)) return;
      }
    }
    // Bevels: through the edge of two planes that face opposite ways along a world axis.
    for (INT i = 0; i < Planes.Num(); ++i) {
      const INT BitsI = SignBits(Planes[i].GetNormal());
      for (INT j = i + 1; j < Planes.Num(); ++j) {
        const INT BitsJ = SignBits(Planes[j].GetNormal());
        // Moving two slanted planes out by the box's reach leaves too tall a wedge at their edge.
        // Normals (0.6, 0, 0.8) and (-0.6, 0, 0.8) with Extent (10, 10, 10) each move by 14, which
        // lifts the ridge by 14 / 0.8 = 17.5. The X bevel has normal (0, 0, 1) and cuts that to
        // 10.
        for (INT Axis = 0; Axis < 3; ++Axis) {
          const INT Negative = 1 << (Axis * 2), Positive = 2 << (Axis * 2);
          if (!(((BitsI & Negative) && (BitsJ & Positive)) || ((BitsI & Positive) && (BitsJ & Negative)))) continue;
          const FVector Edge = Planes[i].GetNormal() ^ Planes[j].GetNormal();
          FVector AxisDirection(0.f, 0.f, 0.f);
          AxisDirection[Axis] = 1.f;
          FVector Normal = Edge ^ AxisDirection;
          // Rejects parallel planes and edges running along the axis. It also keeps EdgeSquared
          // well above zero for the division below.
          if (Normal.Size() <= BevelMeasure) continue;
          Normal = Normal.SafeNormal();
          // The cross product may point either way; the bevel must face out of the leaf like the
          // planes it joins.
          if ((Normal | Planes[i].GetNormal()) < 0.f) Normal = -Normal;
          // A point on the edge.
          const FLOAT EdgeSquared = Edge.SizeSquared();
          const FVector OnEdge =
              ((Planes[j].GetNormal() ^ Edge) * Planes[i].W + (Edge ^ Planes[i].GetNormal()) * Planes[j].W) /
              EdgeSquared;
          if (!Clip(FPlane(Normal, Normal | OnEdge))) return;
        }
      }
    }
    // Entry is still -1 if no plane was entered later than that. A time between -1 and 0 is kept
    // here, and UModel::GJKGeomSweep clamps it to 0.
    if (Entry > -1.f && Entry < Exit && Exit > 0.f) {
      Result->Time = Entry;
      Result->Normal = EntryPlane.GetNormal();
      Result->Actor = Owner;
      Result->Item = iNode;
      bHit = TRUE;
    }
  }
};

}  // namespace

FPlane TransformPlaneByMatrix(const FPlane& Plane, const FMatrix& Matrix, const FMatrix& Inverse) {
  const FVector Normal = Plane.GetNormal();
  const FLOAT LengthSquared = Normal.SizeSquared();
  // A plane without a normal cannot be moved and would divide by zero, so it comes back unchanged.
  if (LengthSquared <= 0.f) return Plane;
  const FVector OnPlane = Matrix.TransformFVector(Normal * (Plane.W / LengthSquared));
  // Dotting the inverse's axes with the normal applies the inverse transpose, which keeps the
  // normal perpendicular under uneven scale. Doubling X turns (0.6, 0, 0.8) into (0.3, 0, 0.8)
  // before it is normalized.
  const FVector Moved =
      FVector(Inverse.GetAxis(0) | Normal, Inverse.GetAxis(1) | Normal, Inverse.GetAxis(2) | Normal).SafeNormal();
  return FPlane(Moved, Moved | OnPlane);
}

void GatherLeafPlanes(const UModel& Model, INT iCollisionBound, const FMatrix* Matrix, TArray<FPlane>& OutPlanes) {
  OutPlanes.Empty();
  const FMatrix Inverse = Matrix ? Matrix->InverseSafe() : FMatrix::Identity;
  // A leaf's planes are a run of LeafHulls entries starting at its collision bound and ended by
  // INDEX_NONE or the end of the array.
  for (INT i = iCollisionBound; Model.LeafHulls.IsValidIndex(i) && Model.LeafHulls[i] != INDEX_NONE; ++i) {
    const INT Entry = Model.LeafHulls[i];
    // An entry is a node index with a flag bit mixed in; the flag must be masked off before
    // indexing Nodes.
    const INT iNode = Entry & ~LEAFHULL_Flipped;
    if (!Model.Nodes.IsValidIndex(iNode)) continue;
    FPlane Plane = Model.Nodes[iNode].Plane;
    if (Entry & LEAFHULL_Flipped) Plane = Plane.Flip();
    OutPlanes.AddItem(Matrix ? TransformPlaneByMatrix(Plane, *Matrix, Inverse) : Plane);
  }
}

// ----------------------------------------------------------------------------------------------
// The cache.

FGJKGeomLeafHullCache& FGJKGeomLeafHullCache::Get() {
  // Never destroyed: it outlives the tickable registry's users at exit.
  static FGJKGeomLeafHullCache* Instance = new FGJKGeomLeafHullCache;
  return *Instance;
}

FGJKGeomLeafHullCache::~FGJKGeomLeafHullCache() { Empty(); }

// Frees the hulls, so references handed out earlier by FindOrBuild become invalid.
void FGJKGeomLeafHullCache::Empty() {
  for (INT i = 0; i < NumEntries; ++i) delete Entries[i].Hull;
  NumEntries = 0;
}

const FGJKGeomConvexHull& FGJKGeomLeafHullCache::FindOrBuild(const UModel& Model, const AActor* Owner,
                                                             const FMatrix* Matrix, INT Node) {
  for (INT i = 0; i < NumEntries; ++i) {
    FEntry& Entry = Entries[i];
    // BuildSerial is part of the key, so entries from before a model's serial changed no longer
    // match. They remain until they are evicted or the cache is emptied.
    if (Entry.Owner == Owner && Entry.Model == &Model && Entry.BuildSerial == Model.BuildSerial && Entry.Node == Node) {
      // Hits lower the age and Tick raises it, so a hull used once a tick holds its age while
      // unused ones grow older.
      Entry.Age = Max(Entry.Age - 1, 0);
      return *Entry.Hull;
    }
  }
  TArray<FPlane> Planes;
  GatherLeafPlanes(Model, Model.Nodes[Node].iCollisionBound, Matrix, Planes);
  TArray<FVector> Vertices;
  BuildConvexHullFromPlanes(Planes.GetData(), Planes.Num(), Vertices, HullFromPlanesTolerance);
  // A full cache gives up its oldest hull; on equal ages the one with the lowest index goes.
  // Closing the gap copies hull pointers down, and the freed last slot is refilled right below, so
  // no hull ends up with two owners.
  if (NumEntries == MaxEntries) {
    INT Oldest = 0;
    for (INT i = 1; i < NumEntries; ++i) {
      if (Entries[i].Age > Entries[Oldest].Age) Oldest = i;
    }
    delete Entries[Oldest].Hull;
    for (INT i = Oldest + 1; i < NumEntries; ++i) Entries[i - 1] = Entries[i];
    --NumEntries;
  }
  FEntry& Entry = Entries[NumEntries++];
  // The planes were already transformed while being gathered, so the vertices need no further
  // matrix.
  Entry.Hull = new FGJKGeomConvexHull(Vertices.GetData(), Vertices.Num(), FMatrix::Identity);
  Entry.Owner = Owner;
  Entry.Model = &Model;
  Entry.BuildSerial = Model.BuildSerial;
  Entry.Node = Node;
  Entry.Age = 0;
  return *Entry.Hull;
}

void FGJKGeomLeafHullCache::Tick(FLOAT /*DeltaSeconds*/) {
  for (INT i = 0; i < NumEntries; ++i) ++Entries[i].Age;
}

// ----------------------------------------------------------------------------------------------
// One model.

FCheckResult* UModel::GJKGeomOverlap(FMemStack& Mem, AActor* Owner, const FMatrix* Matrix,
                                     const FGJKGeom& Shape) const {
  if (Nodes.Num() == 0) return nullptr;
  FTraversal Traversal;
  Traversal.Model = this;
  Traversal.Place(Owner, Matrix);
  Traversal.Shape = &Shape;
  Traversal.Extent = Shape.GetExtent();
  Traversal.Middle = BoundsMiddle(Shape);
  Traversal.Mem = &Mem;
  Traversal.Overlap(0, RootOutside);
  return Traversal.List;
}

void UModel::CollectLeafHulls(FMemStack& Mem, AActor* Owner, const FMatrix* Matrix, const FGJKGeom& Shape,
                              TArray<FGJKGeomConvexHull*>& Hulls) const {
  if (Nodes.Num() == 0) return;
  FTraversal Traversal;
  Traversal.Model = this;
  Traversal.Place(Owner, Matrix);
  Traversal.Shape = &Shape;
  Traversal.Extent = Shape.GetExtent();
  Traversal.Middle = BoundsMiddle(Shape);
  Traversal.Mem = &Mem;
  // Setting Hulls makes the shared overlap walk append to the caller's array, which is not emptied
  // first.
  Traversal.Hulls = &Hulls;
  Traversal.Overlap(0, RootOutside);
}

UBOOL UModel::GJKGeomSweep(FCheckResult& Result, AActor* Owner, const FMatrix* Matrix, const FVector& End,
                           const FVector& Start, const FGJKGeom& Shape, DWORD TraceFlags) const {
  // Without nodes the whole space is one leaf: RootOutside is itself the answer, and Result is
  // left untouched.
  if (Nodes.Num() == 0) return RootOutside;
  Result.Time = SweepInitialTime;
  FTraversal Traversal;
  Traversal.Model = this;
  Traversal.Place(Owner, Matrix);
  Traversal.Shape = &Shape;
  Traversal.Extent = Shape.GetExtent();
  Traversal.Middle = BoundsMiddle(Shape);
  Traversal.ExtraMask = (TraceFlags & TRACE_Visible) ? NF_NotVisBlocking : 0;
  Traversal.Start = Start;
  Traversal.End = End;
  Traversal.Result = &Result;
  Traversal.Sweep(0, RootOutside);
  if (!Traversal.bHit) {
    Result.Time = 1.f;
    return TRUE;
  }
  // Stops the shape slightly short of the surface unless the caller asked for the exact time.
  if (!(TraceFlags & TRACE_Accurate)) Result.Time = GJKGeomPullBackTime(Result.Time, (End - Start).Size());
  Result.Time = Clamp(Result.Time, 0.f, 1.f);
  // Replaces whatever location a leaf stored: callers get the moving point's position at the hit
  // time, not the contact point.
  Result.Location = Start + (End - Start) * Result.Time;
  // A clipped leaf can be entered just past the end of the sweep. A time of 1.05 over 100 units is
  // pulled back to 1.04, clamped to 1 and reported as no hit.
  return Result.Time == 1.f;
}

// ----------------------------------------------------------------------------------------------
// The world's levels.

FCheckResult* UWorld::GJKGeomLevelOverlap(FMemStack& Mem, AActor* Owner, const FGJKGeom& Shape, UBOOL bStopAtFirst) {
  FCheckResult* Head = nullptr;
  FCheckResult** Tail = &Head;
  for (INT LevelIndex = 0; LevelIndex < Levels.Num(); ++LevelIndex) {
    ULevel* Level = Levels[LevelIndex];
    UModel* Model = Level ? Level->GetModel() : nullptr;
    if (!Model) continue;
    FCheckResult* List = Model->GJKGeomOverlap(Mem, Owner, nullptr, Shape);
    if (!List) continue;
    for (FCheckResult* Entry = List; Entry; Entry = Entry->Next) {
      Entry->Level = Level;
      Entry->LevelIndex = LevelIndex;
    }
    // Returns all contacts of the first level that has any, not just one contact. Nothing has been
    // appended to Head at this point.
    if (bStopAtFirst) return List;
    *Tail = List;
    while (*Tail) Tail = &(*Tail)->Next;
  }
  return Head;
}

UBOOL UWorld::GJKGeomLevelSweep(FCheckResult& Result, AActor* Owner, const FVector& End, const FVector& Start,
                                const FGJKGeom& Shape, DWORD TraceFlags) {
  UBOOL bKept = FALSE;
  FCheckResult Best(1.f);
  for (INT LevelIndex = 0; LevelIndex < Levels.Num(); ++LevelIndex) {
    ULevel* Level = Levels[LevelIndex];
    UModel* Model = Level ? Level->GetModel() : nullptr;
    if (!Model) continue;
    FCheckResult Hit(1.f);
    if (Model->GJKGeomSweep(Hit, Owner, nullptr, End, Start, Shape, TraceFlags)) continue;
    // The first blocking level is kept whatever its time, since a model without nodes can block
    // and leave Hit.Time at 1. After that only a strictly earlier hit replaces it.
    if (bKept && !(Hit.Time < Best.Time)) continue;
    Best = Hit;
    Best.Level = Level;
    Best.LevelIndex = LevelIndex;
    bKept = TRUE;
  }
  if (!bKept) return TRUE;
  // The copy would overwrite the caller's list link, so the link is carried over first.
  Best.Next = Result.Next;
  Result = Best;
  return FALSE;
}
