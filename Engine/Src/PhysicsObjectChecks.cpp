// The precise test of a collision query against one physics object record: which representation
// of a mesh answers (its body set-up or its triangles), skeletal meshes by their physics-asset
// bodies, brushes and cylinders by their shapes, and how element and body hits combine.
#include "CollisionQuery.h"
#include "FMemStack.h"
#include "GJKGeom.h"
#include "GJKGeomMPR.h"
#include "PhysicsObject.h"
#include "UnActor.h"
#include "UnEngine.h"
#include "UnPhysicsAsset.h"
#include "UnPrimitiveComponent.h"
#include "UnSkeletalMeshComponent.h"
#include "UnStaticMeshComponent.h"
#include "UnVolume.h"

#include <cfloat>
#include <cmath>

namespace {

constexpr FLOAT SCALE_THRESHOLD = 1e-8f;
// An absolute difference, not a ratio: scales of 100 and 100.001 already count as different.
constexpr FLOAT UNIFORM_SCALE_TOLERANCE = 1e-4f;

// May still be null when there is no engine object, so a hit can end up without a material.
UPhysicalMaterial* GetDefaultPhysMaterial() { return GEngine ? GEngine->DefaultPhysMaterial : nullptr; }

FLOAT ClampTime(FLOAT Time) {
  // NaN fails every comparison, so Clamp cannot be relied on to catch it. Such a time is treated
  // as a hit at the start of the path.
  if (std::isnan(Time)) return 0.f;
  return Clamp(Time, 0.f, 1.f);
}

// The signs count: (1, 1, -1) is not uniform, while (-1, -1, -1) is. Code that scales a radius
// after this test must therefore take the absolute value.
UBOOL IsUniform(const FVector& Scale) {
  return Abs(Scale.X - Scale.Y) < UNIFORM_SCALE_TOLERANCE && Abs(Scale.X - Scale.Z) < UNIFORM_SCALE_TOLERANCE &&
         Abs(Scale.Y - Scale.Z) < UNIFORM_SCALE_TOLERANCE;
}

// Splits a transform into its axis scale and the transform without it.
FMatrix TakeScaleOut(const FMatrix& Transform, FVector& OutScale) {
  OutScale = Transform.GetScaleVector();
  return Transform.GetMatrixWithoutScale(SCALE_THRESHOLD);
}

// Clamps first, so the location cannot lie off the path. With a start at X 0, an end at X 100 and
// time 0.25 the location is at X 25. Only meaningful for a query with a path.
void SetPathLocation(FCheckResult& Result, const FCollisionQuery& Query) {
  Result.Time = ClampTime(Result.Time);
  Result.Location = Query.GetCheckStart() + (Query.GetCheckEnd() - Query.GetCheckStart()) * Result.Time;
}

// Runs a world shape's check for the query kind.
UBOOL ShapeCheck(const FCollisionShape& Shape, FCheckResult& Hit, const FCollisionQuery& Query, DWORD TraceFlags) {
  // TRUE means clear and FALSE means hit, the reverse of the Check functions further down, which
  // return TRUE on a hit.
  if (Query.HasPath()) {
    return Shape.LineCheck(Hit, Query.GetCheckEnd(), Query.GetCheckStart(), Query.GetCheckExtent(), TraceFlags);
  }
  return Shape.PointCheck(Hit, Query.GetCheckStart(), Query.GetCheckExtent(), TraceFlags);
}

// A capsule along an element's own Z axis, tested in the element's frame (rotation and
// translation only) and brought back to the world.
UBOOL SphylCheck(const FMatrix& ElementToWorld, FLOAT Radius, FLOAT HalfHeight, FCheckResult& Hit,
                 const FCollisionQuery& Query, DWORD TraceFlags) {
  // Returns TRUE when clear, like ShapeCheck. The matrix must carry no scale, or the radius and
  // extent would be measured in the wrong units in the element's frame.
  const FMatrix WorldToElement = ElementToWorld.InverseSafe();
  const FCollisionShape Capsule = FCollisionShape::MakeCapsule(FVector(), Radius, HalfHeight);
  // The query's box, turned into the element's frame, as the box around it.
  const FVector E = Query.GetCheckExtent();
  FVector LocalExtent;
  for (INT i = 0; i < 3; ++i) {
    const FVector Axis = WorldToElement.GetAxis(i).GetAbs();
    // Adds up how far each world half-extent reaches along the element's axes. For extent (10, 10,
    // 5) and an element turned 45 degrees about Z this gives about (14.1, 14.1, 5), a box that
    // still holds the turned one.
    LocalExtent += Axis * (i == 0 ? E.X : (i == 1 ? E.Y : E.Z));
  }
  // Time is a fraction of the path and is the same in both frames, so it needs no conversion; only
  // the location and normal are turned back.
  FCheckResult Local(Hit.Time);
  UBOOL bClear;
  if (Query.HasPath()) {
    bClear = Capsule.LineCheck(Local, WorldToElement.TransformFVector(Query.GetCheckEnd()),
                               WorldToElement.TransformFVector(Query.GetCheckStart()), LocalExtent, TraceFlags);
  } else {
    bClear = Capsule.PointCheck(Local, WorldToElement.TransformFVector(Query.GetCheckStart()), LocalExtent, TraceFlags);
  }
  if (bClear) return TRUE;
  Local.Location = ElementToWorld.TransformFVector(Local.Location);
  Local.Normal = ElementToWorld.TransformNormal(Local.Normal).SafeNormal();
  // Written only on a hit, so a miss leaves the caller's result untouched.
  Hit = Local;
  return FALSE;
}

}  // namespace

// ----------------------------------------------------------------------------------------------
// Simple collision.

UBOOL CheckAggregateGeometry(FCheckResult& Result, const FKAggregateGeom& Geometry, const FMatrix& Transform,
                             const FVector& Scale, const FCollisionQuery& Query) {
  // Expects a transform without scale and the scale apart from it, so that round elements can
  // scale their radius while boxes and hulls take the scale through a matrix. Returns TRUE on a
  // hit.
  const DWORD TraceFlags = Query.GetTraceFlags();
  // A query without a path has no order in time, so the first overlap found is enough. A query
  // with a path has to look at all elements to find the earliest.
  const UBOOL bFirstHitAnswers = !Query.HasPath();
  const UBOOL bUniform = IsUniform(Scale);
  const FScaleMatrix ScaleMatrix(Scale);
  UBOOL bHit = FALSE;
  FCheckResult Best(1.0001f);
  // TRUE to stop the search.
  auto Take = [&](const FCheckResult& Hit) {
    if (bFirstHitAnswers) {
      Best = Hit;
      bHit = TRUE;
      return TRUE;
    }
    // Strictly less, so of two hits at the same time the earlier element stays.
    if (!bHit || Hit.Time < Best.Time) {
      Best = Hit;
      bHit = TRUE;
    }
    return FALSE;
  };
  for (INT i = 0; i < Geometry.BoxElems.Num(); ++i) {
    const FKBoxElem& Box = Geometry.BoxElems[i];
    FCheckResult Hit(1.f);
    // Read left to right: the element is placed in its body, the body is scaled, and the result is
    // moved into the world. Another order would scale along the wrong axes.
    const FCollisionShape Shape = FCollisionShape::MakeOrientedBox(Box.TM * ScaleMatrix * Transform, Box.HalfExtent);
    if (!ShapeCheck(Shape, Hit, Query, TraceFlags) && Take(Hit)) goto Done;
  }
  for (INT i = 0; i < Geometry.ConvexElems.Num(); ++i) {
    FCheckResult Hit(1.f);
    const FCollisionShape Shape = FCollisionShape::MakeConvexHull(Geometry.ConvexElems[i].Hull, ScaleMatrix * Transform);
    if (!ShapeCheck(Shape, Hit, Query, TraceFlags) && Take(Hit)) goto Done;
  }
  // A sphere or capsule under a non-uniform scale is no longer round, so these elements are left
  // out; boxes and hulls above still answer.
  if (bUniform) {
    const FLOAT S = Abs(Scale.X);
    for (INT i = 0; i < Geometry.SphereElems.Num(); ++i) {
      const FKSphereElem& Sphere = Geometry.SphereElems[i];
      FCheckResult Hit(1.f);
      const FVector Center = Transform.TransformFVector(Sphere.TM.GetOrigin() * Scale);
      const FCollisionShape Shape = FCollisionShape::MakeSphere(Center, Sphere.Radius * S);
      if (!ShapeCheck(Shape, Hit, Query, TraceFlags) && Take(Hit)) goto Done;
    }
    for (INT i = 0; i < Geometry.SphylElems.Num(); ++i) {
      const FKSphylElem& Sphyl = Geometry.SphylElems[i];
      FMatrix ElementTM = Sphyl.TM.GetMatrixWithoutScale(SCALE_THRESHOLD);
      // The element's rotation stays free of scale, but its offset must be scaled by hand, since
      // the transform passed in holds no scale.
      ElementTM.SetOrigin(Sphyl.TM.GetOrigin() * Scale);
      FCheckResult Hit(1.f);
      // The half height includes the cap: length 40, radius 10 and scale 2 give radius 20 and half
      // height (20 + 10) * 2 = 60.
      if (!SphylCheck(ElementTM * Transform, Sphyl.Radius * S, (Sphyl.Length * 0.5f + Sphyl.Radius) * S, Hit, Query,
                      TraceFlags) &&
          Take(Hit)) {
        goto Done;
      }
    }
  }
Done:
  if (!bHit) return FALSE;
  if (Query.HasPath()) Best.Time = ClampTime(Best.Time);
  // Only the link is taken from the caller's result, so a chain of results stays joined when the
  // rest is overwritten.
  Best.Next = Result.Next;
  Result = Best;
  return TRUE;
}

void FPhysicsObject::GatherCollisionGeometry(FMemStack& /*Mem*/, TArray<FCollisionShape>& OutGeometry,
                                             DWORD TraceFlags, INT Channel) const {
  // Appends to the list and never empties it, so shapes of several records can be gathered
  // together.
  if (!Component) return;
  if (Kind == PHYSOBJKIND_IAVInstance || Kind == PHYSOBJKIND_OwnBounds) {
    // The query's flags decide unless a response says otherwise: "neither" (2) appends nothing
    // although nothing is ignored.
    UBOOL bBlock = !(TraceFlags & TRACE_ComplexCollision);
    UBOOL bIgnore = FALSE;
    // The channel is clamped before it is narrowed: -1 becomes 0 instead of wrapping to 255, and
    // 300 becomes 255 instead of 44.
    if (GetChannelResponse((BYTE)Clamp(Channel, 0, 255), bBlock, bIgnore) && bIgnore) return;
    if (!bBlock) return;
    // Boxes and hulls come from the mesh's body set-up; without one there is nothing to add.
    if (!Mesh.StaticMesh || !Mesh.StaticMesh->BodySetup) return;
    FVector Scale;
    const FMatrix Unscaled = TakeScaleOut(GetCheckTransform(), Scale);
    const FKAggregateGeom& Geometry = Mesh.StaticMesh->BodySetup->AggGeom;
    const FScaleMatrix ScaleMatrix(Scale);
    for (const FKBoxElem& Box : Geometry.BoxElems) {
      OutGeometry.AddItem(FCollisionShape::MakeOrientedBox(Box.TM * ScaleMatrix * Unscaled, Box.HalfExtent));
    }
    for (const FKConvexElem& Convex : Geometry.ConvexElems) {
      OutGeometry.AddItem(FCollisionShape::MakeConvexHull(Convex.Hull, ScaleMatrix * Unscaled));
    }
    // Round shapes stay round only under a uniform scale.
    if (Abs(Scale.X - Scale.Y) > 1e-4f || Abs(Scale.Y - Scale.Z) > 1e-4f || Abs(Scale.X - Scale.Z) > 1e-4f) return;
    for (const FKSphereElem& Sphere : Geometry.SphereElems) {
      OutGeometry.AddItem(FCollisionShape::MakeSphere(Unscaled.TransformFVector(Sphere.TM.GetOrigin() * Scale),
                                                      Sphere.Radius * Scale.GetMax()));
    }
    for (const FKSphylElem& Sphyl : Geometry.SphylElems) {
      OutGeometry.AddItem(FCollisionShape::MakeCapsule(Unscaled.TransformFVector(Sphyl.TM.GetOrigin() * Scale),
                                                       Sphyl.Radius * Scale.GetMax(),
                                                       (Sphyl.Length * 0.5f + Sphyl.Radius) * Scale.GetMax()));
    }
    // These kinds must not fall through to the component's shape below, which would speak for the
    // whole component instead of this record.
    return;
  }
  // Every other body: the component's own collision shape.
  FCollisionShape Shape;
  if (Component->GetCollisionShape(Shape)) OutGeometry.AddItem(Shape);
}

// ----------------------------------------------------------------------------------------------
// Which representation answers.

INT FPhysicsObject::ChooseMeshCollision(const FCollisionQuery& Query) const {
  // Returns 0 for no test, 1 for the body set-up and 2 for the triangles. A result other than 0
  // also promises that mesh and component are set, which CheckMesh depends on.
  const UStaticMesh* StaticMesh = Mesh.StaticMesh;
  if (!StaticMesh || !Component) return 0;
  const DWORD TraceFlags = Query.GetTraceFlags();
  const UBOOL bComplexForced = (TraceFlags & TRACE_ComplexCollision) != 0;
  // A line or swept query uses simple collision by default only when the component has an owner
  // and the query is not a shadow cast.
  const UBOOL bOwnedNotShadow = Component->GetOwner() && !(TraceFlags & TRACE_ShadowCast);
  UBOOL bSimple;
  switch (Query.Kind) {
    case CQK_Line: bSimple = !bComplexForced && bOwnedNotShadow && StaticMesh->UseSimpleLineCollision; break;
    case CQK_Box: {
      // A box with no real size is judged by the mesh's line setting and a larger one by its box
      // setting. An extent of (0.00005, 0, 0) still counts as a point.
      const UBOOL bZeroExtent = Query.Extent.GetAbs().GetMax() < 1e-4f;
      bSimple = !bComplexForced && ((StaticMesh->UseSimpleBoxCollision && !bZeroExtent) ||
                                    (StaticMesh->UseSimpleLineCollision && bZeroExtent));
      break;
    }
    case CQK_SweptBox:
    case CQK_ShapeSweep: bSimple = !bComplexForced && bOwnedNotShadow && StaticMesh->UseSimpleBoxCollision; break;
    case CQK_ShapeOverlap: bSimple = !bComplexForced; break;
    default: bSimple = TRUE; break;
  }
  UBOOL bIgnore = FALSE;
  // The choice so far is only a default; the component, its mesh or the engine's usage may turn it
  // round or ignore the query.
  Component->GetTraceCollisionUsage(Query.TracePurpose, bSimple, bIgnore);
  if (bIgnore) return 0;
  // When the chosen representation is not allowed the answer is nothing. It does not fall back to
  // the other one, which would undo a hold set through HoldFlagsClear.
  if (bSimple) return (Flags & PHYSOBJF_AllowSimple) ? 1 : 0;
  return (Flags & PHYSOBJF_AllowComplex) ? 2 : 0;
}

// Overlap queries start out as simple, while lines and sweeps follow the mesh's settings.
// CheckSkeletal looks only at whether the result is 0, so 1 and 2 both lead to the physics-asset
// bodies.
INT FPhysicsObject::ChooseSkeletalCollision(const FCollisionQuery& Query) const {
  if (!Skeletal.SkeletalMesh || !Component) return 0;
  UBOOL bSimple;
  switch (Query.Kind) {
    case CQK_Box:
    case CQK_ShapeOverlap: bSimple = TRUE; break;
    case CQK_Line: bSimple = Skeletal.SkeletalMesh->bUseSimpleLineCollision; break;
    default: bSimple = Skeletal.SkeletalMesh->bUseSimpleBoxCollision; break;
  }
  UBOOL bIgnore = FALSE;
  Component->GetTraceCollisionUsage(Query.TracePurpose, bSimple, bIgnore);
  if (bIgnore) return 0;
  return bSimple ? 1 : 2;
}

// ----------------------------------------------------------------------------------------------
// The tests by kind.

namespace {

// Result is written only at the end, so a miss leaves it as it was.
UBOOL CheckMesh(FCheckResult& Result, const FPhysicsObject& Object, const FCollisionQuery& Query) {
  const INT Choice = Object.ChooseMeshCollision(Query);
  const UStaticMesh* StaticMesh = Object.Mesh.StaticMesh;
  if (Choice == 1 && !Object.Mesh.BodySetup) return FALSE;
  // The mesh can be used without a null test here, since a choice of 2 is not returned without
  // one.
  if (Choice == 2 && !StaticMesh->HasCollisionTriangles()) return FALSE;
  if (Choice == 0) return FALSE;
  const FMatrix Transform = Object.GetCheckTransform();
  FCheckResult Hit(1.f);
  UPhysicalMaterial* FoundMaterial = nullptr;
  if (Choice == 1) {
    FVector Scale;
    // The scale is split off because the aggregate test wants it apart; the triangle test takes
    // the full transform and its inverse.
    const FMatrix Unscaled = TakeScaleOut(Transform, Scale);
    if (!CheckAggregateGeometry(Hit, Object.Mesh.BodySetup->AggGeom, Unscaled, Scale, Query)) return FALSE;
    if (Query.HasPath()) SetPathLocation(Hit, Query);
  } else {
    // Shape overlaps never test triangles.
    if (Query.Kind == CQK_ShapeOverlap) return FALSE;
    const FCollisionTriangleMesh& Triangles = StaticMesh->CollisionMesh;
    const FMatrix WorldToLocal = Transform.InverseSafe();
    const DWORD TraceFlags = Query.GetTraceFlags();
    UBOOL bClear;
    if (Query.HasPath()) {
      bClear = Triangles.LineCheck(Hit, Query.GetCheckEnd(), Query.GetCheckStart(), Query.GetCheckExtent(), TraceFlags,
                                   Transform, WorldToLocal);
    } else {
      bClear = Triangles.PointCheck(Hit, Query.GetCheckStart(), Query.GetCheckExtent(), TraceFlags, Transform,
                                    WorldToLocal);
    }
    if (bClear) return FALSE;
    // A normal of almost no length has no usable direction, so it is replaced by a default vector
    // instead of being divided by its length.
    Hit.Normal = Hit.Normal.SizeSquared() > 1e-8f ? Hit.Normal.SafeNormal() : FVector();
    FoundMaterial = StaticMesh->GetSurfacePhysMaterial(Hit.SurfaceIndex);
    if (Query.HasPath()) SetPathLocation(Hit, Query);
  }
  Hit.Actor = Object.Component->GetOwner();
  Hit.Component = Object.Component;
  Hit.PhysicsObject = const_cast<FPhysicsObject*>(&Object);
  // The material is taken from the first source that has one: the component's override, the struck
  // triangle's surface, the body set-up, then the engine's default. On a simple hit the surface
  // step has nothing to offer.
  Hit.PhysMaterial = Object.GetPhysicalMaterial();
  if (!Hit.PhysMaterial) Hit.PhysMaterial = FoundMaterial;
  if (!Hit.PhysMaterial && Object.Mesh.BodySetup) Hit.PhysMaterial = Object.Mesh.BodySetup->PhysMaterial;
  if (!Hit.PhysMaterial) Hit.PhysMaterial = GetDefaultPhysMaterial();
  Hit.Next = Result.Next;
  Result = Hit;
  return TRUE;
}

UBOOL CheckSkeletal(FCheckResult& Result, const FPhysicsObject& Object, const FCollisionQuery& Query) {
  if (Object.ChooseSkeletalCollision(Query) == 0) return FALSE;
  // The record's kind alone does not prove the class, so the cast is tested before the component
  // is used.
  USkeletalMeshComponent* Component = Cast<USkeletalMeshComponent>(Object.Component);
  if (!Component) return FALSE;
  UPhysicsAsset* PhysicsAsset = Object.Skeletal.PhysicsAsset;
  if (!PhysicsAsset && !(Query.Channels & GCC_SkeletalMeshes)) return FALSE;
  // Skeletal meshes keep no per-triangle collision on this platform: without a physics asset
  // nothing answers.
  if (!PhysicsAsset) return FALSE;
  FCheckResult Hit(1.f);
  if (!CheckPhysicsAssetBodies(Hit, PhysicsAsset, Component, Query, Object.GetCheckTransform())) return FALSE;
  // CheckPhysicsAssetBodies has filled in actor, component, bone and material; only the path
  // location and the record are still to be set.
  if (Query.HasPath()) SetPathLocation(Hit, Query);
  Hit.PhysicsObject = const_cast<FPhysicsObject*>(&Object);
  Hit.Next = Result.Next;
  Result = Hit;
  return TRUE;
}

UBOOL CheckBrush(FCheckResult& Result, const FPhysicsObject& Object, const FCollisionQuery& Query) {
  // Only the ignore answer matters here: a brush has one shape, so the simple choice is not read.
  UBOOL bSimple = TRUE, bIgnore = FALSE;
  Object.Component->GetTraceCollisionUsage(Query.TracePurpose, bSimple, bIgnore);
  if (bIgnore) return FALSE;
  FCollisionShape Shape;
  if (!Object.Component->GetCollisionShape(Shape)) return FALSE;
  FCheckResult Hit(1.f);
  if (ShapeCheck(Shape, Hit, Query, Query.GetTraceFlags())) return FALSE;
  if (Query.HasPath()) SetPathLocation(Hit, Query);
  Hit.Component = Object.Component;
  Hit.Actor = Object.Component->GetOwner();
  Hit.PhysicsObject = const_cast<FPhysicsObject*>(&Object);
  Hit.PhysMaterial = Object.Component->PhysMaterialOverride ? Object.Component->PhysMaterialOverride
                                                             : GetDefaultPhysMaterial();
  Hit.Next = Result.Next;
  Result = Hit;
  return TRUE;
}

UBOOL CheckCylinder(FCheckResult& Result, const FPhysicsObject& Object, const FCollisionQuery& Query) {
  const UCylinderComponent* Cylinder = Cast<UCylinderComponent>(Object.Component);
  if (!Cylinder) return FALSE;
  const FCollisionShape Shape =
      FCollisionShape::MakeCylinder(Cylinder->GetOrigin(), Cylinder->CollisionRadius, Cylinder->CollisionHeight);
  // A box query has no path, so its starting time is not a fraction of one; the other kinds start
  // at the end of the path.
  FCheckResult Hit(Query.Kind == CQK_Box ? FLT_MAX : 1.f);
  if (ShapeCheck(Shape, Hit, Query, Query.GetTraceFlags())) return FALSE;
  Hit.Component = Object.Component;
  Hit.Actor = Object.Component->GetOwner();
  Hit.PhysicsObject = const_cast<FPhysicsObject*>(&Object);
  Hit.PhysMaterial = Object.Component->PhysMaterialOverride ? Object.Component->PhysMaterialOverride
                                                             : GetDefaultPhysMaterial();
  Hit.Next = Result.Next;
  Result = Hit;
  return TRUE;
}

}  // namespace

UBOOL CheckPhysicsAssetBodies(FCheckResult& Result, UPhysicsAsset* PhysicsAsset, USkeletalMeshComponent* Component,
                              const FCollisionQuery& Query, const FMatrix& RecordTransform) {
  // Tests each body at its bone's present pose and reports the body that was struck. Needs a
  // skeletal mesh, and SpaceBases has to hold the pose.
  if (!PhysicsAsset || !Component || !Component->SkeletalMesh) return FALSE;
  // The elements' scale is built from the component's and owner's settings, because the scale
  // found in each body's matrix is thrown away below.
  FVector TotalScale = Component->Scale3D * Component->Scale;
  if (const AActor* Owner = Component->GetOwner()) TotalScale = TotalScale * Owner->DrawScale3D * Owner->DrawScale;
  // Refuses the whole query for lines and sweeps, boxes and hulls included. Queries without a path
  // go on and merely lose their round elements.
  if (Query.HasPath() && !IsUniform(TotalScale)) return FALSE;
  UBOOL bHit = FALSE;
  FCheckResult Best(1.f);
  INT BestBody = INDEX_NONE;
  for (INT BodyIndex = 0; BodyIndex < PhysicsAsset->BodySetup.Num(); ++BodyIndex) {
    const URB_BodySetup* Body = PhysicsAsset->BodySetup[BodyIndex];
    if (!Body) continue;
    // Bodies are tied to bones by name, so a body whose bone this mesh lacks, or whose pose has no
    // entry, is passed over.
    const INT BoneIndex = Component->MatchRefBone(Body->BoneName);
    if (BoneIndex == INDEX_NONE || !Component->SpaceBases.IsValidIndex(BoneIndex)) continue;
    const FMatrix BodyTM = Component->SpaceBases[BoneIndex] * RecordTransform;
    // A body shrunk to almost nothing has no usable inverse or axes. The determinant goes with the
    // cube of the scale: 0.04 gives 0.000064 and is skipped, 0.05 gives 0.000125 and is tested.
    if (Abs(BodyTM.Determinant()) <= 1e-4f) continue;
    FVector Unused;
    const FMatrix Unscaled = TakeScaleOut(BodyTM, Unused);
    FCheckResult Hit(1.f);
    if (!CheckAggregateGeometry(Hit, Body->AggGeom, Unscaled, TotalScale, Query)) continue;
    if (!Query.HasPath()) {
      // Without a path the first body in the asset's order that overlaps is the answer, so that
      // order decides between several.
      Best = Hit;
      BestBody = BodyIndex;
      bHit = TRUE;
      break;
    }
    if (!bHit || Hit.Time < Best.Time) {
      Best = Hit;
      BestBody = BodyIndex;
      bHit = TRUE;
    }
  }
  if (!bHit) return FALSE;
  // A hit always sets BestBody together with bHit, so the index is valid here.
  const URB_BodySetup* Body = PhysicsAsset->BodySetup[BestBody];
  Best.Item = BestBody;
  Best.BoneName = Body->BoneName;
  Best.Component = Component;
  Best.Actor = Component->GetOwner();
  // The instance's override for this very body comes first, then the component's override, the
  // body's own material and the engine's default.
  Best.PhysMaterial = Component->PhysicsAssetInstance
                          ? Component->PhysicsAssetInstance->GetBodyPhysMaterialOverride(BestBody)
                          : nullptr;
  if (!Best.PhysMaterial) Best.PhysMaterial = Component->PhysMaterialOverride;
  if (!Best.PhysMaterial) Best.PhysMaterial = Body->PhysMaterial;
  if (!Best.PhysMaterial) Best.PhysMaterial = GetDefaultPhysMaterial();
  Best.Next = Result.Next;
  Result = Best;
  return TRUE;
}

// ----------------------------------------------------------------------------------------------
// Shape queries: the primitive's simple collision as convex shapes, tested by portal refinement.

namespace {

UBOOL CheckShapeQuery(FCheckResult& Result, const FPhysicsObject& Object, const FCollisionQuery& Query) {
  UPrimitiveComponent* Component = Object.Component;
  // The caller has already made sure that the query has a shape; calling this without one would
  // dereference null.
  const FGJKGeom& Probe = *Query.Shape;
  // The engine's flags the query stands for; TRACE_Accurate only where the caller asked for it.
  const DWORD TraceFlags = MapCollisionChannelsToTraceFlags(Query.Channels);
  const BYTE Channel = Query.TracePurpose;
  const UBOOL bSweep = Query.Kind == CQK_ShapeSweep;
  FCheckResult Hit(1.f);
  // A cylinder runs its own sweep and overlap, which return TRUE when clear. The other kinds
  // gather convex shapes first and test them one by one.
  if (Object.Kind == PHYSOBJKIND_Cylinder) {
    UCylinderComponent* Cylinder = Cast<UCylinderComponent>(Component);
    if (!Cylinder) return FALSE;
    const UBOOL bClear = bSweep ? Cylinder->GJKGeomSweep(Hit, Query.End, Query.Start, Probe, TraceFlags, Channel)
                                : Cylinder->GJKGeomOverlap(Hit, Probe, TraceFlags, Channel);
    if (bClear) return FALSE;
    Hit.PhysMaterial = Component->PhysMaterialOverride ? Component->PhysMaterialOverride : GetDefaultPhysMaterial();
  } else {
    FMemStack& Mem = GetThreadMemStack();
    // The shapes are built on the thread's memory stack and given back when the mark leaves scope.
    // What is needed of them must be copied into Hit before this block ends.
    FMemMark Mark(Mem);
    TArray<FGJKGeom*> Shapes;
    // Runs alongside Shapes and names the body each shape came from; only the skeletal case fills
    // it.
    TArray<INT> Bodies;
    switch (Object.Kind) {
      case PHYSOBJKIND_Primitive:
      case PHYSOBJKIND_MeshInstance:
      case PHYSOBJKIND_IAVInstance:
      case PHYSOBJKIND_OwnBounds: {
        // The record's own place, so that instances answer where they stand.
        UBOOL bSimple = (TraceFlags & TRACE_ComplexCollision) ? FALSE : TRUE;
        UBOOL bIgnore = FALSE;
        // Asked through the record rather than the component, so that an instance can give its own
        // response.
        Object.GetChannelResponse(Channel, bSimple, bIgnore);
        if (bIgnore || !bSimple || !Object.Mesh.BodySetup) return FALSE;
        // Shapes test simple collision only: a record whose simple collision is held back (a proxy
        // stands in for it) is not met.
        if (!(Object.Flags & PHYSOBJF_AllowSimple)) return FALSE;
        FVector Scale;
        const FMatrix Unscaled = TakeScaleOut(Object.GetCheckTransform(), Scale);
        AppendAggGeomGJKGeoms(Object.Mesh.BodySetup->AggGeom, Mem, Shapes, Unscaled, Scale);
        break;
      }
      case PHYSOBJKIND_SkeletalMesh: {
        USkeletalMeshComponent* Skeletal = Cast<USkeletalMeshComponent>(Component);
        UBOOL bSimple = TRUE, bIgnore = FALSE;
        Component->GetTraceCollisionUsage(Channel, bSimple, bIgnore);
        // The cast and the asset are both tested here, and the code that fills in the hit below
        // relies on it.
        if (!Skeletal || bIgnore || !Object.Skeletal.PhysicsAsset) return FALSE;
        Object.Skeletal.PhysicsAsset->GetGJKGeoms(Mem, Skeletal, Shapes, &Bodies);
        break;
      }
      case PHYSOBJKIND_Brush: Component->GetGJKGeoms(Mem, Shapes, TraceFlags, Channel); break;
      default: return FALSE;
    }
    INT Found = INDEX_NONE;
    FLOAT BestTime = 1.f;
    for (INT i = 0; i < Shapes.Num(); ++i) {
      if (bSweep) {
        // Each sweep starts with the best time so far as its limit, so later shapes can only
        // matter if they are struck sooner.
        FLOAT Time = BestTime;
        FVector Normal, Location;
        if (!GJKGeomSweep(*Shapes[i], Probe, Query.Start, Query.End, &Normal, &Location, &Time)) continue;
        // The first hit is taken even at time 1, the starting limit; after that a shape must be
        // strictly earlier, so ties keep the first one.
        if (Found != INDEX_NONE && !(Time < BestTime)) continue;
        BestTime = Time;
        Hit.Time = Time;
        Hit.Normal = Normal;
        Found = i;
      } else if (GJKGeomOverlapContact(Hit, *Shapes[i], Probe)) {
        Found = i;
        break;
      }
    }
    if (Found == INDEX_NONE) return FALSE;
    if (bSweep) {
      Hit.Time = ClampTime(Hit.Time);
      // The location is where the probe's path stands at the time of the hit, worked out after
      // clamping; the contact point that the sweep returned is not used.
      Hit.Location = Query.Start + (Query.End - Query.Start) * Hit.Time;
    }
    Hit.Actor = Component->GetOwner();
    Hit.Component = Component;
    if (Object.Kind == PHYSOBJKIND_SkeletalMesh) {
      USkeletalMeshComponent* Skeletal = static_cast<USkeletalMeshComponent*>(Component);
      // Found counts shapes and not bodies, since one body may give several shapes; Bodies turns
      // it into the asset's index. Without an entry the hit carries no bone and uses the remaining
      // materials.
      const INT Body = Bodies.IsValidIndex(Found) ? Bodies[Found] : INDEX_NONE;
      const URB_BodySetup* Setup = Body != INDEX_NONE ? Object.Skeletal.PhysicsAsset->BodySetup[Body] : nullptr;
      Hit.Item = Body;
      if (Setup) Hit.BoneName = Setup->BoneName;
      Hit.PhysMaterial = Skeletal->PhysicsAssetInstance && Body != INDEX_NONE
                             ? Skeletal->PhysicsAssetInstance->GetBodyPhysMaterialOverride(Body)
                             : nullptr;
      if (!Hit.PhysMaterial) Hit.PhysMaterial = Component->PhysMaterialOverride;
      if (!Hit.PhysMaterial && Setup) Hit.PhysMaterial = Setup->PhysMaterial;
    } else if (Object.Kind == PHYSOBJKIND_Brush) {
      Hit.PhysMaterial = Component->PhysMaterialOverride;
    } else {
      Hit.PhysMaterial = Object.GetPhysicalMaterial();
      // The body set-up cannot be null here, because the gathering step above returns without one.
      if (!Hit.PhysMaterial) Hit.PhysMaterial = Object.Mesh.BodySetup->PhysMaterial;
    }
    if (!Hit.PhysMaterial) Hit.PhysMaterial = GetDefaultPhysMaterial();
  }
  // An overlap query that hits is penetrating by definition; a sweep is so only when it touches at
  // its very start.
  Hit.bStartPenetrating = bSweep ? Hit.Time <= 0.f : TRUE;
  Hit.PhysicsObject = const_cast<FPhysicsObject*>(&Object);
  Hit.Next = Result.Next;
  Result = Hit;
  return TRUE;
}

}  // namespace

// The single entry point for testing a record. Returns TRUE on a hit, and on FALSE leaves Result
// untouched, because each test works on its own hit and copies it over at the end.
UBOOL FPhysicsObject::CheckQuery(FCheckResult& Result, const FPhysicsObject& Object, const FCollisionQuery& Query) {
  if (!Object.Component || !Query.IsValid()) return FALSE;
  if (Query.Kind == CQK_ShapeOverlap || Query.Kind == CQK_ShapeSweep) {
    // Shape queries leave here for every kind, so the tests below see only lines, boxes and swept
    // boxes.
    return Query.Shape ? CheckShapeQuery(Result, Object, Query) : FALSE;
  }
  switch (Object.Kind) {
    case PHYSOBJKIND_Primitive:
    case PHYSOBJKIND_MeshInstance:
    case PHYSOBJKIND_IAVInstance:
    // Instances share the mesh test with ordinary primitives; GetCheckTransform and the record's
    // own mesh pointers make each answer at its own place.
    case PHYSOBJKIND_OwnBounds: return CheckMesh(Result, Object, Query);
    case PHYSOBJKIND_SkeletalMesh: return CheckSkeletal(Result, Object, Query);
    case PHYSOBJKIND_Brush: return CheckBrush(Result, Object, Query);
    case PHYSOBJKIND_Cylinder: return CheckCylinder(Result, Object, Query);
    default: return FALSE;
  }
}
