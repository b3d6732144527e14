/*
 * Turns the collision of an owning actor, or a cylinder, door or volume set on the component, into
 * upright polygon obstacles registered with the Kynapse obstacle world. Tick creates the obstacle
 * and shape pairs in mObstacles; UpdateObstacles then picks one geometry source, runs its Build
 * method and passes the results on to UpdateKyObstacle. The Build methods gather points in engine
 * space and, spheres aside, send them through AddHullShape, which flattens them to a convex
 * outline, converts it to kit space and may inflate it. UpdateTransform compares the owner with a
 * cached transform to choose between rebuilding shapes and shifting them. An empty mObstacles is
 * the signal for Tick to build again, so clearing the list is enough to force fresh geometry.
 */
#include "KynapseObstacleComponent.h"

#include <cmath>

#include "KynapseEngine.h"
#include "UnActor.h"
#include "UnClassBuilder.h"
#include "UnLevel.h"
#include "UnPhysicsAsset.h"
#include "UnSkeletalMeshComponent.h"
#include "UnStaticMeshComponent.h"
#include "UnVolume.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"

IMPLEMENT_STRUCT(FKyComponentNameEntry, KynapseEngine) {
  PROPERTY(ComponentName);
  PROPERTY(ReplacementNameIndex);
}

IMPLEMENT_CLASS(UKynapseObstacleComponent) {
  PROPERTY_BOOL(bStartEnabled, CPF_Edit);
  // Transient, so it is not saved; BeginPlay derives the starting state from bStartEnabled.
  PROPERTY_BOOL(bObstacleEnabled, CPF_Transient);
  PROPERTY_BOOL(bBoxesFromOwnerTransform, CPF_Edit);
  PROPERTY_BOOL(bTranslateOnMove, CPF_Edit);
  PROPERTY(mObstacleLayer, CPF_Edit);
  PROPERTY(mComponentNameTable, CPF_Edit);
  PROPERTY(mOffset, CPF_Edit);
  // In engine units. A value above zero takes priority over the other geometry sources in
  // UpdateObstacles.
  PROPERTY(mCylinderRadius, CPF_Edit);
  // Wanted length of one side of the cylinder's outline; zero is read as 1.
  PROPERTY(mCylinderSegmentLength, CPF_Edit);
  PROPERTY(mLinkedDoor, CPF_Edit);
  PROPERTY(mObstacleVolume);
  NATIVE(SetObstacleEnabled);
}

// Asked on each Tick of an enabled component on layer 2. A false result removes the obstacles, and
// a later true result lets Tick build them again.
TMulticastHook<bool(const UKynapseObstacleComponent*)> UKynapseObstacleComponent::OnAreLayerTwoObstaclesAllowed;
// The name handed back works only as a gate in BuildSkeletalBodies: without a valid one, no
// skeletal shape is built.
TMulticastHook<bool(AActor*, UActorComponent*, FName&)> UKynapseObstacleComponent::OnLookUpSmartObjectComponentName;
// The points are offsets from the location of this component's owner, not of the door, and are
// added without rotation.
TMulticastHook<bool(AActor*, TArray<FVector>&)> UKynapseObstacleComponent::OnGetDoorOutline;
TMulticastHook<bool(const AActor*)> UKynapseObstacleComponent::OnIsInflatedOwner;

namespace {

constexpr FLOAT KyEpsilon = 1.1920929e-7f;
constexpr FLOAT TransformTolerance = 0.0001f;
// In kit units, because InflateObstaclePolygon runs on vertices that are already converted.
constexpr FLOAT InflateDistance = 0.45f;

// A difference equal to the tolerance counts as a change.
UBOOL DiffersBy(FLOAT _A, FLOAT _B, FLOAT _Tolerance) { return Abs(_A - _B) >= _Tolerance; }

// The 8 corners of a box element through a transform, after scaling its half size.
void BoxCorners(const FKBoxElem& _Box, const FVector& _Scale, const FMatrix& _Placement, TArray<FVector>& _Out) {
  for (INT Corner = 0; Corner < 8; ++Corner) {
    // The bits of Corner pick the signs of X, Y and Z: corner 5 is binary 101, giving +X, -Y, +Z.
    // Corners 0 to 3 are thus the bottom face and 4 to 7 the top.
    const FVector Local((Corner & 1 ? 1.f : -1.f) * _Box.HalfExtent.X, (Corner & 2 ? 1.f : -1.f) * _Box.HalfExtent.Y,
                        (Corner & 4 ? 1.f : -1.f) * _Box.HalfExtent.Z);
    // The scale multiplies the point after the box's own matrix, so the box's offset inside the
    // body is scaled along with its size.
    _Out.AddItem(_Placement.TransformFVector(_Box.TM.TransformFVector(Local) * _Scale));
  }
}

// Seeds both ends from the first point, so a range far from zero is not stretched to include it.
// An empty list gives 0 and 0.
void ZRange(const TArray<FVector>& _Points, FLOAT& _OutMin, FLOAT& _OutMax) {
  _OutMin = _Points.Num() ? _Points[0].Z : 0.f;
  _OutMax = _OutMin;
  for (const FVector& Point : _Points) {
    _OutMin = Min(_OutMin, Point.Z);
    _OutMax = Max(_OutMax, Point.Z);
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Geometry.

INT UKynapseObstacleComponent::GetCylinderSides(FLOAT _Radius, FLOAT _SegmentLength) {
  // A zero length would divide by zero below.
  const FLOAT Segment = _SegmentLength != 0.f ? _SegmentLength : 1.f;
  // Truncates: radius 50 with length 20 gives 314.16 / 20 = 15.7, so 15 sides. Radius 100 with
  // length 0 gives 628, which is clamped to 32.
  const INT Sides = (INT)(_Radius * 2.f * PI / Segment);
  return Clamp(Sides, 8, 32);
}

// Monotone chain hull over X and Y; Z plays no part in the tests. The result runs
// counter-clockwise from the point with the lowest X and does not repeat that point at the end.
// Fewer than three input points come back as they are, and points on one line reduce to their two
// ends.
void UKynapseObstacleComponent::ConvexHull2D(const TArray<FVector>& _Points, TArray<FVector>& _OutHull) {
  _OutHull.Empty();
  TArray<FVector> Points;
  for (const FVector& Point : _Points) {
    // Catches only neighbours in the input order. Equal points further apart become neighbours
    // after the sort, and their zero cross product drops them from the chains.
    if (Points.Num() && Abs(Points.Last().X - Point.X) < KyEpsilon && Abs(Points.Last().Y - Point.Y) < KyEpsilon)
      continue;
    Points.AddItem(Point);
  }
  if (Points.Num() < 3) {
    _OutHull = Points;
    return;
  }
  // The tie on Y gives points with equal X a fixed order, which both chains rely on.
  Points.Sort([](const FVector& _A, const FVector& _B) { return _A.X < _B.X || (_A.X == _B.X && _A.Y < _B.Y); });
  auto Cross = [](const FVector& _O, const FVector& _A, const FVector& _B) {
    return (_A.X - _O.X) * (_B.Y - _O.Y) - (_A.Y - _O.Y) * (_B.X - _O.X);
  };
  TArray<FVector> Hull;
  // Lower chain, then upper chain, keeping strict left turns only.
  for (const FVector& Point : Points) {
    while (Hull.Num() >= 2 && Cross(Hull[Hull.Num() - 2], Hull.Last(), Point) <= 0.f) Hull.Pop(FALSE);
    Hull.AddItem(Point);
  }
  // The upper chain may not pop the last point of the lower chain. With a lower chain of 2 points
  // the limit is 3, so at least one upper point must exist before popping starts.
  const INT LowerCount = Hull.Num() + 1;
  // Starts one before the last point, which already ends the lower chain.
  for (INT Index = Points.Num() - 2; Index >= 0; --Index) {
    while (Hull.Num() >= LowerCount && Cross(Hull[Hull.Num() - 2], Hull.Last(), Points[Index]) <= 0.f) Hull.Pop(FALSE);
    Hull.AddItem(Points[Index]);
  }
  Hull.Pop(FALSE);  // the first point again
  _OutHull = Hull;
}

// Pushes the edges outward by InflateDistance and leaves Z alone. Works on a copy, so the early
// returns for fewer than three corners or a tiny edge leave the caller's vertices untouched.
void UKynapseObstacleComponent::InflateObstaclePolygon(TArray<FVector>& _InOutVertices) {
  TArray<FVector> Outline = _InOutVertices;
  UBOOL bClosed = FALSE;
  // A repeated closing vertex would make a zero-length edge, so it is taken off here and put back
  // from the moved first vertex at the end.
  if (Outline.Num() > 1 && Outline[0] == Outline.Last()) {
    bClosed = TRUE;
    Outline.Pop(FALSE);
  }
  // Drop the vertices where the outline runs straight on.
  for (INT Index = 0; Outline.Num() > 2 && Index < Outline.Num();) {
    const FVector& Prev = Outline[(Index + Outline.Num() - 1) % Outline.Num()];
    const FVector& Next = Outline[(Index + 1) % Outline.Num()];
    const FVector In = FVector(Outline[Index].X - Prev.X, Outline[Index].Y - Prev.Y, 0.f).SafeNormal();
    const FVector Out = FVector(Next.X - Outline[Index].X, Next.Y - Outline[Index].Y, 0.f).SafeNormal();
    // A dot product of 1 between the unit directions means no turn. The index stays put after a
    // removal because the next vertex has slid into its place.
    if (Abs((In | Out) - 1.f) <= KyEpsilon) {
      Outline.Remove(Index);
      continue;
    }
    ++Index;
  }
  const INT Count = Outline.Num();
  if (Count < 3) return;
  // Outward is to the right of a counter-clockwise outline's edges and to the left of a clockwise one's.
  DOUBLE Area = 0.0;
  for (INT Index = 0; Index < Count; ++Index) {
    const FVector& A = Outline[Index];
    const FVector& B = Outline[(Index + 1) % Count];
    Area += (DOUBLE)A.X * B.Y - (DOUBLE)B.X * A.Y;
  }
  // The sign of the doubled area gives the winding, so outlines of either direction grow instead
  // of shrinking.
  const DOUBLE Side = Area > 0.0 ? 1.0 : -1.0;
  struct FLine {
    DOUBLE X, Y, Slope;
  };
  TArray<FLine> Lines;
  for (INT Index = 0; Index < Count; ++Index) {
    const FVector& A = Outline[Index];
    const FVector& B = Outline[(Index + 1) % Count];
    const DOUBLE DX = (DOUBLE)B.X - A.X, DY = (DOUBLE)B.Y - A.Y;
    const DOUBLE Length = std::sqrt(DX * DX + DY * DY);
    // The normal divides by this length, so an edge shorter than about 0.000345 cancels the whole
    // inflation.
    if (Length < std::sqrt((DOUBLE)KyEpsilon)) return;
    const DOUBLE NX = Side * DY / Length, NY = -Side * DX / Length;
    // Stores a point on the moved edge and its slope. A vertical edge gets a huge finite slope so
    // that the crossing formula still works.
    Lines.AddItem(FLine{A.X + NX * InflateDistance, A.Y + NY * InflateDistance, DX == 0.0 ? 1e10 : DY / DX});
  }
  // Each vertex moves to where the two moved edges that meet there cross.
  for (INT Index = 0; Index < Count; ++Index) {
    const FLine& L1 = Lines[(Index + Count - 1) % Count];
    const FLine& L2 = Lines[Index];
    if (L1.Slope == L2.Slope) break;
    // Solves both line equations for X. For the corner (0,0) of a counter-clockwise unit square,
    // the left edge moves to X = -0.45 with slope 1e10 and the bottom edge to Y = -0.45 with slope
    // 0, so the corner lands at about (-0.45, -0.45).
    const DOUBLE X = (L1.Slope * L1.X - L2.Slope * L2.X + L2.Y - L1.Y) / (L1.Slope - L2.Slope);
    // The line with the smaller slope gives the steadier Y.
    const FLine& Base = Abs(L1.Slope) < Abs(L2.Slope) ? L1 : L2;
    Outline[Index].X = (FLOAT)X;
    Outline[Index].Y = (FLOAT)(Base.Slope * (X - Base.X) + Base.Y);
  }
  if (bClosed) Outline.AddItem(Outline[0]);
  _InOutVertices = Outline;
}

// ---------------------------------------------------------------------------------------------
// Life.

FKyObstacleWorld* UKynapseObstacleComponent::GetObstacleWorld() const {
  // Falls back to the global world when the component has none of its own. RemoveObstacles makes
  // the same choice, so both reach the same place.
  const UWorld* World = GetWorld() ? GetWorld() : GWorld;
  AWorldInfo* Info = World ? World->GetWorldInfo() : nullptr;
  return Info ? GetKyObstacleWorld(Cast<UKynapseWorld>(Info->KynapseWorld)) : nullptr;
}

void UKynapseObstacleComponent::Attach() {
  Super::Attach();
  // Cleared first, so that attaching again does not keep meshes from an earlier attachment.
  mStaticMeshComponent = nullptr;
  mSkeletalMeshComponent = nullptr;
  if (!Owner) return;
  for (UActorComponent* Component : Owner->Components) {
    // The last static mesh in the list wins, whereas the first skeletal mesh is kept.
    if (UStaticMeshComponent* StaticMesh = Cast<UStaticMeshComponent>(Component)) mStaticMeshComponent = StaticMesh;
    if (USkeletalMeshComponent* Skeletal = Cast<USkeletalMeshComponent>(Component); Skeletal && !mSkeletalMeshComponent)
      mSkeletalMeshComponent = Skeletal;
  }
}

void UKynapseObstacleComponent::BeginPlay() {
  Super::BeginPlay();
  if (Owner && bStartEnabled) SetObstacleEnabled(TRUE);
}

// Enabling creates no obstacles by itself; the next Tick does. Disabling removes them at once.
// Both record the owner's transform as the new base for UpdateTransform.
void UKynapseObstacleComponent::SetObstacleEnabled(UBOOL _bEnabled) {
  // Reduces the argument to 0 or 1 before comparing it with the flag, so any nonzero value counts
  // as enabled.
  if ((_bEnabled ? 1u : 0u) == bObstacleEnabled) return;
  bObstacleEnabled = _bEnabled ? 1 : 0;
  if (!_bEnabled) RemoveObstacles();
  if (Owner) CacheOwnerTransform();
}

void UKynapseObstacleComponent::InvalidateObstacles() {
  if (bObstacleEnabled) RemoveObstacles();
}

void UKynapseObstacleComponent::Detach() {
  // Called directly as well, because SetObstacleEnabled returns early when the component is
  // already disabled.
  RemoveObstacles();
  SetObstacleEnabled(FALSE);
  Super::Detach();
}

void UKynapseObstacleComponent::BeginDestroy() {
  RemoveObstacles();
  // Pairs whose navigation world went first: their obstacles went with it.
  for (FObstaclePair& Pair : mObstacles) delete Pair.Shape;
  mObstacles.Empty();
  Super::BeginDestroy();
}

void UKynapseObstacleComponent::CacheOwnerTransform() {
  mCachedRotation = Owner->Rotation.Quaternion();
  mCachedLocation = Owner->Location;
  mCachedDrawScale = Owner->DrawScale;
  mCachedDrawScale3D = Owner->DrawScale3D;
}

// The pair owns its shape, which RemoveObstacles or BeginDestroy deletes; the obstacle must go
// back to the world that created it. The returned reference lasts only until mObstacles next
// grows.
UKynapseObstacleComponent::FObstaclePair& UKynapseObstacleComponent::AddPair(FKyObstacleWorld& _World) {
  FObstaclePair Pair;
  Pair.Shape = new FKyObstacleShape;
  Pair.Obstacle = _World.CreateObstacle(GetLayerMask(), Owner);
  _World.AddObstacle(Pair.Obstacle);
  return mObstacles[mObstacles.AddItem(Pair)];
}

void UKynapseObstacleComponent::Tick(FLOAT _DeltaSeconds) {
  Super::Tick(_DeltaSeconds);
  FKyObstacleWorld* World = GetObstacleWorld();
  if (!World || !bObstacleEnabled) return;
  if (mObstacleLayer == 2 && !OnAreLayerTwoObstaclesAllowed.BroadcastUntilHandled(this)) {
    RemoveObstacles();
    return;
  }
  // Existing pairs are left alone here; later changes reach them through UpdateTransform.
  if (mObstacles.Num()) return;

  // An estimate of how many pairs to create. UpdateObstacles adds more if the build yields more
  // shapes, so the main role of the count is to tell whether there is any geometry at all.
  INT Count = 0;
  const URB_BodySetup* StaticBody =
      mStaticMeshComponent && mStaticMeshComponent->StaticMesh ? mStaticMeshComponent->StaticMesh->BodySetup : nullptr;
  auto ElementCount = [](const URB_BodySetup* _Body) {
    return _Body ? _Body->AggGeom.ConvexElems.Num() + _Body->AggGeom.SphereElems.Num() + _Body->AggGeom.BoxElems.Num() : 0;
  };
  Count = ElementCount(StaticBody);
  const UPhysicsAsset* Physics = mSkeletalMeshComponent ? mSkeletalMeshComponent->PhysicsAsset : nullptr;
  if (mComponentNameTable.Num() && Physics && Physics->BodySetup.Num()) {
    for (const URB_BodySetup* Body : Physics->BodySetup) Count += ElementCount(Body);
  } else if (mCylinderRadius != 0.f || mLinkedDoor || GetShapeVolume()) {
    // Replaces the static mesh's count instead of adding to it: a mesh of 3 elements with a
    // cylinder radius set starts with 1 pair.
    Count = 1;
  }
  // Nothing is stored, so the test is repeated on the next Tick.
  if (Count == 0) return;
  for (INT Index = 0; Index < Count; ++Index) AddPair(*World);
  UpdateObstacles(TRUE);
}

void UKynapseObstacleComponent::UpdateTransform() {
  Super::UpdateTransform();
  if (!Owner) return;
  const FQuat Rotation = Owner->Rotation.Quaternion();
  // Scale and rotation change the outline itself, so they need new shapes. A pure move can reuse
  // the old vertices.
  const UBOOL bRebuild = Owner->DrawScale != mCachedDrawScale ||
                         DiffersBy(Owner->DrawScale3D.X, mCachedDrawScale3D.X, TransformTolerance) ||
                         DiffersBy(Owner->DrawScale3D.Y, mCachedDrawScale3D.Y, TransformTolerance) ||
                         DiffersBy(Owner->DrawScale3D.Z, mCachedDrawScale3D.Z, TransformTolerance) ||
                         DiffersBy(Rotation.X, mCachedRotation.X, TransformTolerance) ||
                         DiffersBy(Rotation.Y, mCachedRotation.Y, TransformTolerance) ||
                         DiffersBy(Rotation.Z, mCachedRotation.Z, TransformTolerance) ||
                         DiffersBy(Rotation.W, mCachedRotation.W, TransformTolerance);
  const UBOOL bMoved = DiffersBy(Owner->Location.X, mCachedLocation.X, TransformTolerance) ||
                       DiffersBy(Owner->Location.Y, mCachedLocation.Y, TransformTolerance) ||
                       DiffersBy(Owner->Location.Z, mCachedLocation.Z, TransformTolerance);
  if (!bRebuild && bMoved && bTranslateOnMove) {
    // Converts the difference, not the two positions, which relies on the conversion having no
    // offset of its own.
    const FVector Shift = KyEngineToKit(Owner->Location - mCachedLocation);
    for (FObstaclePair& Pair : mObstacles) {
      for (FVector& Vertex : Pair.Shape->Vertices) Vertex += Shift;
    }
  }
  // Also runs when nothing was rebuilt, so that shifted vertices and the current velocity reach
  // the obstacle world.
  if (mObstacles.Num()) UpdateObstacles(bRebuild);
  // Must come last: the comparisons and the shift above are measured from the previous values.
  CacheOwnerTransform();
}

void UKynapseObstacleComponent::RemoveObstacles() {
  const UWorld* Level = GetWorld() ? GetWorld() : GWorld;
  AWorldInfo* Info = Level ? Level->GetWorldInfo() : nullptr;
  FKyObstacleWorld* World = Info ? FindKyObstacleWorld(Cast<UKynapseWorld>(Info->KynapseWorld)) : nullptr;
  // Without an obstacle world the pairs stay in the list, and BeginDestroy frees their shapes.
  if (!World) return;
  for (FObstaclePair& Pair : mObstacles) {
    World->RemoveObstacle(Pair.Obstacle);
    World->DestroyObstacle(Pair.Obstacle);
    delete Pair.Shape;
  }
  mObstacles.Empty();
}

// ---------------------------------------------------------------------------------------------
// Shapes.

UBOOL UKynapseObstacleComponent::ShouldInflate() const {
  // A linked door settles the answer without asking the hook.
  return mLinkedDoor || (Owner && OnIsInflatedOwner.BroadcastUntilHandled(Owner));
}

// Appends one shape from engine-space points. Their own Z is ignored: the outline is laid at _MinZ
// and the span up to _MaxZ becomes the height.
void UKynapseObstacleComponent::AddHullShape(const TArray<FVector>& _EnginePoints, FLOAT _MinZ, FLOAT _MaxZ,
                                             UBOOL _bInflate, TArray<FKyObstacleShape>& _OutShapes) const {
  TArray<FVector> Hull;
  ConvexHull2D(_EnginePoints, Hull);
  FKyObstacleShape& Shape = _OutShapes[_OutShapes.AddItem(FKyObstacleShape())];
  // Engine units to kit units: a span from 50 to 250 gives a height of 2.
  Shape.Height = (_MaxZ - _MinZ) * 0.01f;
  for (const FVector& Point : Hull) Shape.Vertices.AddItem(KyEngineToKit(FVector(Point.X, Point.Y, _MinZ)));
  // Has to follow the conversion, since the inflation distance is in kit units.
  if (_bInflate) InflateObstaclePolygon(Shape.Vertices);
}

// Needs a valid Owner, which UpdateObstacles has checked.
void UKynapseObstacleComponent::BuildCylinder(TArray<FKyObstacleShape>& _OutShapes) const {
  const INT Sides = GetCylinderSides(mCylinderRadius, mCylinderSegmentLength);
  const FVector Center = Owner->Location + mOffset;
  TArray<FVector> Points;
  // By index, so that rounding never adds a point at a full turn.
  for (INT Side = 0; Side < Sides; ++Side) {
    const FLOAT Angle = 2.f * PI * (FLOAT)Side / (FLOAT)Sides;
    Points.AddItem(FVector(Center.X + mCylinderRadius * appCos(Angle), Center.Y + mCylinderRadius * appSin(Angle), 0.f));
  }
  // The obstacle is as tall as it is wide, centred on the offset position: radius 50 at Z 100
  // spans 50 to 150.
  const FLOAT Base = Center.Z - mCylinderRadius;
  AddHullShape(Points, Base, Base + 2.f * mCylinderRadius, ShouldInflate(), _OutShapes);
}

// Appends one shape per convex, sphere and box element of a body. Convexes and spheres are placed
// by the owner. Boxes follow the named bone when there is a skeletal mesh and
// bBoxesFromOwnerTransform is off; a static body passes NAME_None and so stays with the owner.
void UKynapseObstacleComponent::BuildCollisionGeometry(const URB_BodySetup& _BodySetup, FName _BoneName,
                                                       TArray<FKyObstacleShape>& _OutShapes) const {
  const FVector Scale = Owner->DrawScale3D * Owner->DrawScale;
  const FRotationTranslationMatrix Placement(Owner->Rotation, Owner->Location);
  const UBOOL bInflate = ShouldInflate();
  for (const FKConvexElem& Convex : _BodySetup.AggGeom.ConvexElems) {
    TArray<FVector> Points;
    for (const FVector& Vertex : Convex.Hull.GetVertices()) Points.AddItem(Placement.TransformFVector(Vertex * Scale));
    FLOAT MinZ, MaxZ;
    ZRange(Points, MinZ, MaxZ);
    AddHullShape(Points, MinZ, MaxZ, bInflate, _OutShapes);
  }
  for (const FKSphereElem& Sphere : _BodySetup.AggGeom.SphereElems) {
    // Round the owner, not the sphere's own centre; flat.
    const FVector Center = Owner->Location + mOffset;
    // Written straight into the shape as an octagon, so neither the draw scale nor the inflation
    // applies to spheres.
    FKyObstacleShape& Shape = _OutShapes[_OutShapes.AddItem(FKyObstacleShape())];
    for (INT Point = 0; Point < 8; ++Point) {
      const FLOAT Angle = PI / 4.f * (FLOAT)Point;
      Shape.Vertices.AddItem(KyEngineToKit(
          FVector(Center.X + Sphere.Radius * appCos(Angle), Center.Y + Sphere.Radius * appSin(Angle), Center.Z)));
    }
  }
  const UBOOL bFromBone = mSkeletalMeshComponent && !_BoneName.IsNone() && !bBoxesFromOwnerTransform;
  const INT BoneIndex = bFromBone ? mSkeletalMeshComponent->MatchRefBone(_BoneName) : INDEX_NONE;
  // A bone missing from the mesh skips only the boxes; the convex and sphere shapes above are
  // already added.
  if (bFromBone && BoneIndex == INDEX_NONE) return;
  for (const FKBoxElem& Box : _BodySetup.AggGeom.BoxElems) {
    TArray<FVector> Corners;
    if (bFromBone) {
      // The bone matrix places the box here, with a unit scale in place of the owner's draw scale.
      BoxCorners(Box, FVector(1.f, 1.f, 1.f), mSkeletalMeshComponent->GetBoneMatrix(BoneIndex), Corners);
    } else {
      TArray<FVector> All;
      BoxCorners(Box, Scale, Placement, All);
      for (const FVector& Corner : All) {
        UBOOL bSeen = FALSE;
        for (const FVector& Kept : Corners) {
          // Compares X and Y only. An upright box goes from 8 corners to 4, while a tilted one may
          // keep them all for the hull to sort out.
          if (Abs(Kept.X - Corner.X) < TransformTolerance && Abs(Kept.Y - Corner.Y) < TransformTolerance) bSeen = TRUE;
        }
        if (!bSeen) Corners.AddItem(Corner);
      }
      // The Z span is the box's, whose top corners were dropped over the bottom ones.
      FLOAT MinZ, MaxZ;
      ZRange(All, MinZ, MaxZ);
      AddHullShape(Corners, MinZ, MaxZ, bInflate, _OutShapes);
      continue;
    }
    FLOAT MinZ, MaxZ;
    ZRange(Corners, MinZ, MaxZ);
    AddHullShape(Corners, MinZ, MaxZ, bInflate, _OutShapes);
  }
}

void UKynapseObstacleComponent::BuildSkeletalBodies(TArray<FKyObstacleShape>& _OutShapes) const {
  if (!mSkeletalMeshComponent || !mSkeletalMeshComponent->PhysicsAsset) return;
  FName Name;
  if (!OnLookUpSmartObjectComponentName.BroadcastUntilHandled(Owner, mSkeletalMeshComponent, Name)) return;
  // What a replacement name of the table selects is not settled: only a valid name goes on.
  if (Name.IsNone() || !Name.IsValid()) return;
  // Once the gate is passed, all bodies of the asset are used, whatever the name was. The bone
  // name goes along to place the boxes.
  for (const URB_BodySetup* Body : mSkeletalMeshComponent->PhysicsAsset->BodySetup) {
    if (Body) BuildCollisionGeometry(*Body, Body->BoneName, _OutShapes);
  }
}

// A non-null result is sure to have a BrushComponent, which BuildVolume dereferences unchecked. An
// assigned mObstacleVolume without a brush gives null and does not fall back to the owner.
AVolume* UKynapseObstacleComponent::GetShapeVolume() const {
  AVolume* Volume = mObstacleVolume ? mObstacleVolume : Cast<AVolume>(Owner);
  return Volume && Volume->BrushComponent ? Volume : nullptr;
}

void UKynapseObstacleComponent::BuildVolume(const AVolume& _Volume, TArray<FKyObstacleShape>& _OutShapes) const {
  const UBrushComponent& Brush = *_Volume.BrushComponent;
  TArray<FVector> Points;
  for (const FVector& Vertex : Brush.GetHull().GetVertices()) Points.AddItem(Brush.LocalToWorld.TransformFVector(Vertex));
  // Fewer than three points enclose no area, so no shape is added.
  if (Points.Num() < 3) return;
  FLOAT MinZ, MaxZ;
  ZRange(Points, MinZ, MaxZ);
  AddHullShape(Points, MinZ, MaxZ, ShouldInflate(), _OutShapes);
}

// Prefers the outline from the hook; otherwise uses the convex elements of the door's last static
// mesh, placed by the door's own transform. Both ways inflate, in line with ShouldInflate for a
// linked door. The caller guarantees mLinkedDoor and Owner.
void UKynapseObstacleComponent::BuildDoor(TArray<FKyObstacleShape>& _OutShapes) const {
  TArray<FVector> Outline;
  if (OnGetDoorOutline.BroadcastUntilHandled(mLinkedDoor, Outline)) {
    FLOAT MinZ = 0.f, MaxZ = 0.f;
    UBOOL bHasBounds = FALSE;
    for (UActorComponent* Component : mLinkedDoor->Components) {
      const UPrimitiveComponent* Primitive = Cast<UPrimitiveComponent>(Component);
      if (!Primitive || !Primitive->IsAttached()) continue;
      const FBox Box = Primitive->Bounds.GetBox();
      // The first attached primitive sets the range. Starting from 0 would stretch a door that
      // stands at Z 500 down to the origin. With no attached primitive the range stays 0 to 0.
      MinZ = bHasBounds ? Min(MinZ, Box.Min.Z) : Box.Min.Z;
      MaxZ = bHasBounds ? Max(MaxZ, Box.Max.Z) : Box.Max.Z;
      bHasBounds = TRUE;
    }
    TArray<FVector> Points;
    for (const FVector& Point : Outline) Points.AddItem(Owner->Location + Point);
    AddHullShape(Points, MinZ, MaxZ, TRUE, _OutShapes);
    return;
  }
  const UStaticMeshComponent* DoorMesh = nullptr;
  for (UActorComponent* Component : mLinkedDoor->Components) {
    if (const UStaticMeshComponent* Mesh = Cast<UStaticMeshComponent>(Component)) DoorMesh = Mesh;
  }
  const URB_BodySetup* Body = DoorMesh && DoorMesh->StaticMesh ? DoorMesh->StaticMesh->BodySetup : nullptr;
  if (!Body) return;
  const FVector Scale = mLinkedDoor->DrawScale3D * mLinkedDoor->DrawScale;
  const FRotationTranslationMatrix Placement(mLinkedDoor->Rotation, mLinkedDoor->Location);
  for (const FKConvexElem& Convex : Body->AggGeom.ConvexElems) {
    TArray<FVector> Points;
    for (const FVector& Vertex : Convex.Hull.GetVertices()) Points.AddItem(Placement.TransformFVector(Vertex * Scale));
    FLOAT MinZ, MaxZ;
    ZRange(Points, MinZ, MaxZ);
    AddHullShape(Points, MinZ, MaxZ, TRUE, _OutShapes);
  }
}

// Sends the current shapes and velocity to the obstacle world, regenerating the shapes first when
// _bRebuild is set.
void UKynapseObstacleComponent::UpdateObstacles(UBOOL _bRebuild) {
  FKyObstacleWorld* World = GetObstacleWorld();
  if (!Owner || !World) return;
  const FVector Velocity = KyEngineToKit(Owner->Velocity);
  if (_bRebuild) {
    TArray<FKyObstacleShape> Shapes;
    const URB_BodySetup* StaticBody =
        mStaticMeshComponent && mStaticMeshComponent->StaticMesh ? mStaticMeshComponent->StaticMesh->BodySetup : nullptr;
    // The first source that is set wins, even if it then yields no shape: with a filled name
    // table, a linked door is not tried.
    if (mCylinderRadius > 0.f) BuildCylinder(Shapes);
    else if (mComponentNameTable.Num()) BuildSkeletalBodies(Shapes);
    else if (mLinkedDoor) BuildDoor(Shapes);
    else if (StaticBody) BuildCollisionGeometry(*StaticBody, NAME_None, Shapes);
    else if (const AVolume* Volume = GetShapeVolume()) BuildVolume(*Volume, Shapes);
    while (mObstacles.Num() < Shapes.Num()) AddPair(*World);
    // Pairs beyond the built shapes are emptied, not removed: with 5 pairs and 3 shapes, the last
    // two get blank shapes. The list therefore stays non-empty and Tick does not start over.
    for (INT Index = 0; Index < mObstacles.Num(); ++Index) {
      *mObstacles[Index].Shape = Shapes.IsValidIndex(Index) ? Shapes[Index] : FKyObstacleShape();
    }
  }
  for (FObstaclePair& Pair : mObstacles) UpdateKyObstacle(*World, Pair.Obstacle, *Pair.Shape, Velocity);
}
