// The verozada placement solver: candidate geometry gathered once around the actor, then the
// box grown, pushed and turned against it.
#include "GloamVerozadaPlacement.h"

#include "CollisionQuery.h"
#include "FMemStack.h"
#include "GJKGeomMPR.h"
#include "GloamDebugDraw.h"
#include "PhysicsObject.h"
#include "UnActor.h"
#include "UnLevel.h"
#include "UnPrimitiveComponent.h"
#include "UnRandom.h"
#include "UnWorld.h"

namespace {

// The engine's angle units: 65536 to the turn.
constexpr FLOAT RadiansToAngleUnits = 10430.378f;
// An overlap counts only when deeper than this.
constexpr FLOAT MinPenetration = 0.0001f;
// A push sum with every component smaller than this has no direction.
constexpr FLOAT ZeroPushComponent = 0.0001f;
// A step that would leave the location and the direction as they are is not taken again.
constexpr FLOAT SameLocation = 0.0001f;
// Also decides when two overlaps push the same way: unit directions whose components each differ
// by less than this are counted once.
constexpr FLOAT SameDirection = 0.001f;
// The push is at most this share of the grown box's horizontal radius.
constexpr FLOAT PushRadiusShare = 0.75f;
// Room made ahead for boxes, so that a usual gather does not have to grow the array time and
// again.
constexpr INT InitialCandidateCapacity = 256;

const FColor BoundsColor(255, 255, 0);
const FColor HeadingColor(0, 255, 255);
const FColor OverlapColor(255, 0, 0);
const FColor PushColor(255, 128, 0);
const FColor FreeColor(0, 255, 0);

// An overlap found in the latest test. The candidate pointer leads into the caller's geometry,
// which has to outlive the solve; the penetration is positive.
struct FOverlapRecord {
  const FGJKGeom* mCandidate = nullptr;
  FVector mCenter;
  FLOAT mPenetration = 0.f;
};

// The world's frame lines, where the placement's debug shapes go.
FDebugDrawRecorder* DebugLines() { return GWorld ? &GWorld->DebugDraw.LineBatcher : nullptr; }

// Compares component by component, so the tolerance spans a cube around the point and not a
// sphere.
UBOOL NearlyEqual(const FVector& _A, const FVector& _B, FLOAT _Tolerance) {
  return Abs(_A.X - _B.X) < _Tolerance && Abs(_A.Y - _B.Y) < _Tolerance && Abs(_A.Z - _B.Z) < _Tolerance;
}

// The extents are half sizes before scaling; the box is turned and scaled about its own centre,
// which lies at the location.
FGJKGeomBox MakePlacementBox(const FVector& _Extents, const FVector& _Location, const FRotator& _Rotation,
                                const FVector& _Scale) {
  FGJKGeomBox Box(_Extents.X, _Extents.Y, _Extents.Z, FRotationTranslationMatrix(_Rotation, _Location));
  Box.SetScale(_Scale);
  return Box;
}

// The candidate list: its shapes stay where they are once gathered.
class FCandidateStore {
public:
  FCandidateStore() { mBoxes.Reserve(InitialCandidateCapacity); }

  // Turns a collision shape into boxes or hulls in world space. The bounds are in world space too
  // and are used to cut down triangle meshes; other shapes go in whole.
  void AddShape(const FCollisionShape& _Shape, const FBox& _Bounds) {
    switch (_Shape.GetType()) {
      case FCollisionShape::Type_None: return;
      case FCollisionShape::Type_Box: {
        const FCollisionBox& Box = _Shape.GetBox();
        mBoxes.AddItem(FGJKGeomBox(Box.Extent.X, Box.Extent.Y, Box.Extent.Z, FTranslationMatrix(Box.Center)));
        return;
      }
      case FCollisionShape::Type_OrientedBox: {
        const FCollisionOrientedBox& Box = _Shape.GetOrientedBox();
        mBoxes.AddItem(FGJKGeomBox(Box.Extent.X, Box.Extent.Y, Box.Extent.Z,
                                      FMatrix(Box.Axes[0], Box.Axes[1], Box.Axes[2], Box.Center)));
        return;
      }
      case FCollisionShape::Type_ConvexHull: {
        TArray<FVector> Points;
        // The vertices are moved to world space here, which is why the hull gets an identity
        // matrix. A hull without vertices is dropped.
        for (const FVector& Vertex : _Shape.GetConvexHull()->GetVertices()) {
          Points.AddItem(_Shape.GetLocalToWorld().TransformFVector(Vertex));
        }
        if (Points.Num() > 0) mHulls.AddItem(FGJKGeomConvexHull(Points.GetData(), Points.Num(), FMatrix::Identity));
        return;
      }
      case FCollisionShape::Type_TriangleMesh: {
        const FMatrix& ToWorld = _Shape.GetLocalToWorld();
        // The bounds are taken into the mesh's own space for the search, and the triangles found
        // are brought back with the original matrix. A turned box is enclosed by a larger one on
        // the way, so a few extra triangles may come along but none are lost.
        AddTriangles(*_Shape.GetTriangleMesh(), _Bounds.TransformBy(ToWorld.InverseSafe()), &ToWorld);
        return;
      }
      default: {
        // Round shapes test as the box that holds them.
        const FBox Bounds = _Shape.GetBounds();
        const FVector Half = Bounds.GetExtent();
        mBoxes.AddItem(FGJKGeomBox(Half.X, Half.Y, Half.Z, FTranslationMatrix(Bounds.GetCenter())));
        return;
      }
    }
  }

  // The level's triangles and shapes within the bounds.
  void AddLevelGeometry(const FLevelGeometry& _Geometry, const FBox& _Bounds) {
    // Level triangles are used as they are, without a matrix, since the bounds already share their
    // space.
    AddTriangles(_Geometry.GetMesh(), _Bounds, nullptr);
    for (INT Index = 0; Index < _Geometry.GetNumShapes(); ++Index) {
      const FCollisionShape& Shape = _Geometry.GetShape(Index);
      if (Shape.GetBounds().Intersect(_Bounds)) AddShape(Shape, _Bounds);
    }
  }

  INT Num() const { return mBoxes.Num() + mHulls.Num(); }

  // Hands out pointers into the two arrays. Adding shapes afterwards could move the elements, so
  // everything must be gathered first, and the store must live as long as the list is used.
  void GetCandidates(TArray<const FGJKGeom*>& _Out) const {
    _Out.Empty(Num());
    for (const FGJKGeomBox& Box : mBoxes) _Out.AddItem(&Box);
    for (const FGJKGeomConvexHull& Hull : mHulls) _Out.AddItem(&Hull);
  }

private:
  void AddTriangles(const FCollisionTriangleMesh& _Mesh, const FBox& _LocalBounds, const FMatrix* _ToWorld) {
    // The gathered index list lies on the memory stack and is valid until this mark goes out of
    // scope, which covers the loop below.
    FMemMark Mark(GetThreadMemStack());
    const FCollisionTriangleMesh::FTriangleGather Gather = _Mesh.GatherTriangles(GetThreadMemStack(), _LocalBounds);
    const TArray<FVector>& Vertices = _Mesh.GetVertices();
    for (INT Index = 0; Index < Gather.Num; ++Index) {
      if (!_Mesh.GetTriangles().IsValidIndex(Gather.Triangles[Index])) continue;
      const FCollisionTriangle& Triangle = _Mesh.GetTriangles()(Gather.Triangles[Index]);
      TArray<FVector> Points;
      for (INT Corner = 0; Corner < 3; ++Corner) {
        const FVector& Vertex = Vertices(Triangle.Vertex[Corner]);
        Points.AddItem(_ToWorld ? _ToWorld->TransformFVector(Vertex) : Vertex);
      }
      // Each triangle becomes a hull of three points, so the solver can test it like any other
      // convex shape.
      mHulls.AddItem(FGJKGeomConvexHull(Points.GetData(), Points.Num(), FMatrix::Identity));
    }
  }

  TArray<FGJKGeomBox> mBoxes;
  TArray<FGJKGeomConvexHull> mHulls;
};

// Looks at direct attachments only; something attached to an attachment does not count.
UBOOL IsAttachmentOf(const AActor* _Owner, const TArray<AActor*>& _Actors) {
  for (const AActor* Actor : _Actors) {
    if (Actor && Actor->Attached.ContainsItem(const_cast<AActor*>(_Owner))) return TRUE;
  }
  return FALSE;
}

// The primitives that touch the search bounds: bodies once each, the levels' geometry, and
// body-less primitives as level geometry (in the attached mode only the listed actors'
// attachments).
void GatherCandidates(const AActor* _Actor, const FBox& _Bounds, const FGloamVerozadaPlacementParams& _Params,
                      FCandidateStore& _Store) {
  // Every hit is needed, so the flag that stops at the first one is taken out.
  const DWORD Flags = _Params.mTraceFlags & ~TRACE_StopAtAnyHit;
  // The blocking flag serves here as the switch for the attached mode and is therefore kept out of
  // the query's own flags.
  const UBOOL bAttachedMode = (Flags & TRACE_Blocking) ? TRUE : FALSE;
  const DWORD GatherFlags = Flags & ~TRACE_Blocking;
  const FVector Half = _Bounds.GetExtent();
  const FGJKGeomBox Query(Half.X, Half.Y, Half.Z, FTranslationMatrix(_Bounds.GetCenter()));
  // The query's channel test: what collides and lets the placement's traces see it.
  const FCollisionActorFilter Test(FCollisionActorFilter::Variant_Plain, const_cast<AActor*>(_Actor));
  const FChannelFilter Filter(Test);
  TArray<FCollisionQueryHit> Hits;
  FCollisionQuery::GatherHits(FCollisionQuery::ShapeOverlap(Query, MapTraceFlagsToCollisionChannels(GatherFlags),
                                                            (DWORD)_Params.mGatherMode),
                              &Filter, Hits);
  TArray<const FPhysicsObject*> Bodies;
  TArray<const ULevel*> Levels;
  for (const FCollisionQueryHit& Hit : Hits) {
    // A hit without a component stands for level geometry. Several such hits can come from one
    // level, whose geometry is added once.
    if (!Hit.Component) {
      if (Hit.Level && !Levels.ContainsItem(Hit.Level)) {
        Levels.AddItem(Hit.Level);
        _Store.AddLevelGeometry(Hit.Level->Geometry, _Bounds);
      }
      continue;
    }
    AActor* Owner = Hit.Component->GetOwner();
    // The same list does two jobs: its actors' own primitives are skipped, and in the attached
    // mode it names the actors whose attachments count.
    if (Owner && _Params.mIgnoredActors.ContainsItem(Owner)) continue;
    if (const FPhysicsObject* Body = Hit.Component->GetPhysicsObject()) {
      // Components can share a body, and adding it twice would only repeat the same overlap tests.
      if (Bodies.ContainsItem(Body)) continue;
      Bodies.AddItem(Body);
      FMemMark Mark(GetThreadMemStack());
      TArray<FCollisionShape> Geometry;
      Body->GatherCollisionGeometry(GetThreadMemStack(), Geometry, GatherFlags, COLLISIONCHANNEL_None);
      for (const FCollisionShape& Shape : Geometry) _Store.AddShape(Shape, _Bounds);
      continue;
    }
    // Reached by components without a body only; those with one have been added above in either
    // mode.
    if (bAttachedMode && !IsAttachmentOf(Owner, _Params.mIgnoredActors)) continue;
    FCollisionShape Shape;
    if (Hit.Component->GetCollisionShape(Shape)) _Store.AddShape(Shape, _Bounds);
  }
}

}  // namespace

// The default overlap test. MPRContact's depth is negated to fit the solver, which expects a
// positive penetration: -0.5 becomes 0.5. Without a contact the output is left untouched.
UBOOL GloamPlacementConvexOverlap(const FGJKGeom& _Box, const FGJKGeom& _Candidate, FLOAT& _OutPenetration) {
  FLOAT Depth = 0.f;
  if (!MPRContact(nullptr, nullptr, nullptr, &Depth, _Candidate, _Box, nullptr, TRUE, MPR_Tolerance,
                  MPR_OverlapIterations)) {
    return FALSE;
  }
  _OutPenetration = -Depth;
  return TRUE;
}

// Starts the box small, grows it step by step, and when something is in the way pushes and turns
// it until it is free. TRUE means full size with no overlap; otherwise the pose is the last one
// reached, possibly still scaled down. The scale that comes in is replaced by the first step.
UBOOL SolveVerozadaPlacementPose(FGloamVerozadaPlacementPose& _Pose, const FVector& _BaseScale,
                                 const TArray<const FGJKGeom*>& _Candidates,
                                 const FGloamVerozadaPlacementParams& _Params,
                                 FGloamPlacementOverlapTest _OverlapTest, INT* _OutOverlapTests) {
  if (!_OverlapTest) _OverlapTest = &GloamPlacementConvexOverlap;
  // No steps would never reach full size; one step is the least growth there is.
  const INT Steps = Max(_Params.mScaleSteps, 1);
  const INT StartYaw = _Pose.mRotation.Yaw;
  // Radians to whole angle units: a quarter turn of 1.5708 becomes 16384. The sign of the range
  // does not matter, as it is applied both ways.
  const INT YawRange = Abs(appRound(_Params.mYawRange * RadiansToAngleUnits));
  const INT YawStep = appRound(_Params.mYawStep * RadiansToAngleUnits);
  const FVector Scaled = _Params.mExtents * _BaseScale;
  // The horizontal half diagonal at full size: extents of 40 and 30 give 50. Height plays no part
  // in the push limit.
  const FLOAT Radius = appSqrt(Scaled.X * Scaled.X + Scaled.Y * Scaled.Y);
  const UBOOL bDebug = _Params.mDebug;

  INT StepsTaken = 0;
  TArray<FOverlapRecord> Overlaps;
  // Derived from whole steps instead of added up, so the last step is exactly 1.
  auto Scale = [&]() { return (FLOAT)StepsTaken / (FLOAT)Steps; };
  auto ApplyScale = [&]() {
    const FLOAT J = Scale();
    _Pose.mScale = FVector(J, J, J);
  };
  // Rebuilds the box from the current pose and refills the overlap list. It has to run after each
  // change of location, rotation or scale, since the loop decides by that list.
  auto TestOverlaps = [&]() {
    Overlaps.Reset();
    const FGJKGeomBox Box = MakePlacementBox(_Params.mExtents, _Pose.mLocation, _Pose.mRotation,
                                                _BaseScale * _Pose.mScale);
    for (const FGJKGeom* Candidate : _Candidates) {
      if (!Candidate) continue;
      if (_OutOverlapTests) ++*_OutOverlapTests;
      FLOAT Penetration = 0.f;
      // Written as a negated comparison so that a penetration that is not a number is thrown out
      // as well.
      if (!_OverlapTest(Box, *Candidate, Penetration) || !(Penetration > MinPenetration)) continue;
      FOverlapRecord Record;
      Record.mCandidate = Candidate;
      Record.mCenter = Candidate->GetCenter();
      Record.mPenetration = Penetration;
      Overlaps.AddItem(Record);
      if (bDebug) Candidate->Draw(OverlapColor, 8, FALSE, 0.f, 0.f, 0, DebugLines());
    }
  };
  // Up a step at a time until something is in the way or the box is full size.
  auto Grow = [&]() {
    // The step that hits something is kept, not taken back. With 4 steps and an overlap at the
    // second the box stays at 0.5, and the loop goes on from there.
    while (StepsTaken < Steps) {
      ++StepsTaken;
      ApplyScale();
      TestOverlaps();
      if (Overlaps.Num() > 0) break;
    }
  };

  Grow();
  FVector LastDirection;
  // Ends when the box is free at full size or the iterations are used up. With 0 iterations only
  // the first growth above is tried.
  for (INT Iteration = 0; Iteration < _Params.mIterations && (Overlaps.Num() > 0 || StepsTaken < Steps);
       ++Iteration) {
    if (Overlaps.Num() == 0) {
      Grow();
      continue;
    }
    // The deepest overlap sets the length of the push and the side to turn from; the direction
    // takes in all of them.
    const FOverlapRecord* Deepest = &Overlaps(0);
    for (const FOverlapRecord& Record : Overlaps) {
      if (Record.mPenetration > Deepest->mPenetration) Deepest = &Record;
    }
    // The distance to the deepest centre, capped and then raised to the minimum, which has the
    // last word. With a distance of 120, a maximum of 50, a scale of 0.5 and a radius of 50 the
    // cap is 18.75; a minimum of 20 makes the push 20.
    FLOAT Push = (_Pose.mLocation - Deepest->mCenter).Size();
    Push = Min(Push, Min(_Params.mMaxPush, Scale() * Radius * PushRadiusShare));
    Push = Max(Push, _Params.mMinPush);

    // Away from every overlap at once, each direction counted once.
    TArray<FVector> Aways;
    FVector Sum;
    for (const FOverlapRecord& Record : Overlaps) {
      const FVector Away = (_Pose.mLocation - Record.mCenter).SafeNormal();
      UBOOL bSeen = FALSE;
      // Several pieces of one obstacle often lie in nearly the same direction and would otherwise
      // outweigh a single one opposite.
      for (const FVector& Seen : Aways) bSeen = bSeen || NearlyEqual(Seen, Away, SameDirection);
      if (bSeen) continue;
      Aways.AddItem(Away);
      Sum += Away;
    }
    FVector Direction;
    if (Abs(Sum.X) < ZeroPushComponent && Abs(Sum.Y) < ZeroPushComponent && Abs(Sum.Z) < ZeroPushComponent) {
      // Pulled every way at once: any way along the ground, from the game's seeded generator.
      const FLOAT Angle = appFrand() * 2.f * (FLOAT)PI;
      Direction = FVector(appCos(Angle), appSin(Angle), 0.f);
    } else {
      Direction = Sum.SafeNormal();
    }
    const FVector NewLocation = _Pose.mLocation + Direction * Push;

    // Turn away from the side the deepest overlap is on, within the allowed interval.
    const FVector Forward = _Pose.mRotation.Vector();
    const FVector ToDeepest = Deepest->mCenter - _Pose.mLocation;
    // The vertical part of the cross product tells the side. Facing (1, 0) with the overlap at (0,
    // 1) gives 1, the side of growing yaw, so the yaw goes down by a step. Zero turns the other
    // way.
    const FLOAT Side = Forward.X * ToDeepest.Y - Forward.Y * ToDeepest.X;
    FRotator NewRotation = _Pose.mRotation;
    NewRotation.Yaw = Clamp(_Pose.mRotation.Yaw + (Side > 0.f ? -YawStep : YawStep), StartYaw - YawRange,
                            StartYaw + YawRange);
    UBOOL bRescaled = FALSE;
    // The yaw cannot move any further, or the step is zero, so the box gives up one growth step to
    // find room: 3 of 4 steps becomes 2, a scale of 0.5. The first step is kept, so the scale does
    // not reach zero.
    if (NewRotation.Yaw == _Pose.mRotation.Yaw && StepsTaken > 1) {
      --StepsTaken;
      ApplyScale();
      bRescaled = TRUE;
    }

    const UBOOL bSame = NearlyEqual(NewLocation, _Pose.mLocation, SameLocation) &&
                        NearlyEqual(Direction, LastDirection, SameDirection);
    LastDirection = Direction;
    // A repeated step changes neither location nor yaw; the direction is remembered all the same
    // for the next comparison.
    if (!bSame) {
      if (bDebug) DrawDebugLine(_Pose.mLocation, NewLocation, PushColor, FALSE, 0.f);
      _Pose.mLocation = NewLocation;
      _Pose.mRotation = NewRotation;
    }
    // The overlap list is still right if nothing changed. Once the box is free it grows again at
    // once, including a step it has just given up.
    if (!bSame || bRescaled) {
      TestOverlaps();
      if (Overlaps.Num() == 0) Grow();
    }
  }
  return Overlaps.Num() == 0 && StepsTaken >= Steps;
}

namespace {

// The whole solve of a pose: the candidate geometry around where it may stand, then the
// placement. The filter actor's own primitives never count (none for a bare box).
UBOOL SolvePlacementAround(const AActor* _FilterActor, FGloamVerozadaPlacementPose& _Pose, const FVector& _BaseScale,
                           const FGloamVerozadaPlacementParams& _Params) {
  // The box turned by the range both ways bounds where it may stand.
  const INT YawRange = Abs(appRound(_Params.mYawRange * RadiansToAngleUnits));
  FRotator Left = _Pose.mRotation;
  FRotator Right = _Pose.mRotation;
  Left.Yaw -= YawRange;
  Right.Yaw += YawRange;
  // This is the scale the pose came in with; the solver sets its own from the first step on.
  const FVector Scale = _BaseScale * _Pose.mScale;
  const FVector LeftHalf = MakePlacementBox(_Params.mExtents, _Pose.mLocation, Left, Scale).GetExtent();
  const FVector RightHalf = MakePlacementBox(_Params.mExtents, _Pose.mLocation, Right, Scale).GetExtent();
  const FVector Half(Max(LeftHalf.X, RightHalf.X), Max(LeftHalf.Y, RightHalf.Y), Max(LeftHalf.Z, RightHalf.Z));
  // The geometry is gathered for this volume a single time, and each later position of the box is
  // tested against the same candidates.
  const FBox Bounds(_Pose.mLocation - Half, _Pose.mLocation + Half);
  if (_Params.mDebug) {
    FGJKGeomBox(Half.X, Half.Y, Half.Z, FTranslationMatrix(_Pose.mLocation)).Draw(BoundsColor, 8, FALSE, 0.f, 0.f, 0, DebugLines());
    const FLOAT Reach = (_Params.mExtents * Scale).Size();
    DrawDebugLine(_Pose.mLocation, _Pose.mLocation + Left.Vector() * Reach, HeadingColor, FALSE, 0.f);
    DrawDebugLine(_Pose.mLocation, _Pose.mLocation + Right.Vector() * Reach, HeadingColor, FALSE, 0.f);
  }

  FCandidateStore Store;
  GatherCandidates(_FilterActor, Bounds, _Params, Store);
  // Nothing nearby: the pose is good as it stands and keeps its scale too.
  if (Store.Num() == 0) return TRUE;
  TArray<const FGJKGeom*> Candidates;
  // These pointers lead into Store, which therefore has to stay in scope until the solve is done.
  Store.GetCandidates(Candidates);
  const UBOOL bFree = SolveVerozadaPlacementPose(_Pose, _BaseScale, Candidates, _Params);
  if (_Params.mDebug) {
    MakePlacementBox(_Params.mExtents, _Pose.mLocation, _Pose.mRotation, _BaseScale * _Pose.mScale)
        .Draw(bFree ? FreeColor : OverlapColor, 8, FALSE, 0.f, 0.f, 0, DebugLines());
  }
  return bFree;
}

}  // namespace

// Solves for the actor's own pose and moves it there. The result is applied even when it is FALSE,
// so the actor is then left at the last pose tried, with the scale reached.
UBOOL SolveVerozadaPlacement(AActor* _Actor, const FGloamVerozadaPlacementParams& _Params) {
  if (!_Actor) return FALSE;
  FGloamVerozadaPlacementPose Pose;
  Pose.mLocation = _Actor->Location;
  Pose.mRotation = _Actor->Rotation;
  Pose.mScale = _Actor->DrawScale3D;
  // The uniform scale is the fixed base, while DrawScale3D is the part the solver grows.
  const FVector BaseScale(_Actor->DrawScale, _Actor->DrawScale, _Actor->DrawScale);
  const UBOOL bFree = SolvePlacementAround(_Actor, Pose, BaseScale, _Params);
  _Actor->DrawScale3D = Pose.mScale;
  _Actor->TeleportTo(Pose.mLocation, Pose.mRotation, TRUE);
  // Brings the components in line with the scale that was written directly to the actor.
  _Actor->ForceUpdateComponents();
  return bFree;
}

// The same search for a bare box, with no actor to move. The step and the range bound the length
// of a push, and the angles are in radians. Both outputs are written on failure as well, so the
// caller has to check the result before using them.
UBOOL FindPlacement(const FGloamPlacementBox& _Box, const TArray<AActor*>& _Ignored, DWORD _TraceFlags, INT _Mode,
                    const FVector& _Margin, FLOAT _MaxYaw, FLOAT _Step, FLOAT _Range, FLOAT _AngularStep,
                    INT _ScaleSteps, INT _Iterations, UBOOL _bDebug, FVector& _OutLocation, FRotator& _OutRotation) {
  FGloamVerozadaPlacementParams Params;
  Params.mIgnoredActors = _Ignored;
  Params.mTraceFlags = _TraceFlags;
  Params.mGatherMode = _Mode;
  // The margin keeps room round the box for the search to push it.
  Params.mExtents = _Box.mHalfExtent + _Margin;
  Params.mMinPush = _Step;
  Params.mMaxPush = _Range;
  Params.mYawStep = _AngularStep;
  Params.mYawRange = _MaxYaw;
  Params.mScaleSteps = _ScaleSteps;
  Params.mIterations = _Iterations;
  Params.mDebug = _bDebug;
  FGloamVerozadaPlacementPose Pose;
  Pose.mLocation = _Box.mCenter;
  Pose.mRotation = _Box.mRotation;
  // No actor to filter out and a base scale of 1, so full size is the box with its margin.
  const UBOOL bFound = SolvePlacementAround(nullptr, Pose, FVector(1.f, 1.f, 1.f), Params);
  _OutLocation = Pose.mLocation;
  _OutRotation = Pose.mRotation;
  return bFound;
}
