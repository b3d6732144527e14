// The primitives' simple collision as convex shapes, the cylinder component's own shape tests,
// and the sweep of a shape against one actor's primitives.
#include "CollisionQuery.h"
#include "FMemStack.h"
#include "GJKGeom.h"
#include "GJKGeomMPR.h"
#include "PhysicsObject.h"
#include "UnActor.h"
#include "UnAggregateGeom.h"
#include "UnPhysicsAsset.h"
#include "UnPrimitiveComponent.h"
#include "UnSkeletalMeshComponent.h"
#include "UnStaticMeshComponent.h"
#include "UnVolume.h"

namespace {

// Expands along the first row of the upper 3x3 part, so translation plays no role. The result is
// the volume factor of the axes: a uniform scale of 0.1 gives 0.001, and a mirrored matrix gives a
// negative value, which is why the caller compares the absolute value.
FLOAT BoneRotationDeterminant(const FMatrix& M) {
  return M.M[0][0] * (M.M[1][1] * M.M[2][2] - M.M[1][2] * M.M[2][1]) -
         M.M[0][1] * (M.M[1][0] * M.M[2][2] - M.M[1][2] * M.M[2][0]) +
         M.M[0][2] * (M.M[1][0] * M.M[2][1] - M.M[1][1] * M.M[2][0]);
}

// Simple collision unless the flags ask for triangles; the channel response may change both.
UBOOL GJKUsesSimpleCollision(const UPrimitiveComponent& Component, DWORD TraceFlags, BYTE Channel) {
  UBOOL bSimple = (TraceFlags & TRACE_ComplexCollision) ? FALSE : TRUE;
  UBOOL bIgnore = FALSE;
  Component.GetTraceCollisionUsage(Channel, bSimple, bIgnore);
  // A component that ignores the channel also yields FALSE, so callers need only this one test
  // before adding shapes.
  return bSimple && !bIgnore;
}

// For components whose shapes do not depend on the simple or complex choice; bSimple is only there
// to satisfy the call and its value is dropped.
UBOOL GJKIgnoresChannel(const UPrimitiveComponent& Component, BYTE Channel) {
  UBOOL bSimple = TRUE, bIgnore = FALSE;
  Component.GetTraceCollisionUsage(Channel, bSimple, bIgnore);
  return bIgnore;
}

}  // namespace

// The base adds nothing and leaves Shapes as it was, so a component type without an override
// contributes no convex shapes.
void UPrimitiveComponent::GetGJKGeoms(FMemStack& /*Mem*/, TArray<FGJKGeom*>& /*Shapes*/, DWORD /*TraceFlags*/,
                                      BYTE /*Channel*/) {}

void UCylinderComponent::GetGJKGeoms(FMemStack& Mem, TArray<FGJKGeom*>& Shapes, DWORD /*TraceFlags*/, BYTE Channel) {
  if (GJKIgnoresChannel(*this, Channel)) return;
  // The shape is built in Mem and nothing here deletes it, so the pointers in Shapes must not be
  // used after that memory is released.
  Shapes.AddItem(new (Mem) FGJKGeomCylinder(CollisionRadius, CollisionHeight, LocalToWorld));
}

// Follows the engine's inverted convention: TRUE means no overlap, FALSE means a hit with Result
// filled in. An ignored channel counts as no overlap.
UBOOL UCylinderComponent::GJKGeomOverlap(FCheckResult& Result, const FGJKGeom& Shape, DWORD /*TraceFlags*/,
                                         BYTE Channel) {
  if (GJKIgnoresChannel(*this, Channel)) return TRUE;
  const FGJKGeomCylinder Cylinder(CollisionRadius, CollisionHeight, LocalToWorld);
  if (!GJKGeomOverlapContact(Result, Cylinder, Shape)) return TRUE;
  Result.Actor = GetOwner();
  Result.Component = this;
  Result.Material = nullptr;
  return FALSE;
}

UBOOL UCylinderComponent::GJKGeomSweep(FCheckResult& Result, const FVector& End, const FVector& Start,
                                       const FGJKGeom& Shape, DWORD TraceFlags, BYTE Channel) {
  if (GJKIgnoresChannel(*this, Channel)) return TRUE;
  Result.Time = 1.f;
  const FGJKGeomCylinder Cylinder(CollisionRadius, CollisionHeight, LocalToWorld);
  FLOAT Time = 1.f;
  FVector Normal, Location;
  if (!::GJKGeomSweep(Cylinder, Shape, Start, End, &Normal, &Location, &Time)) return TRUE;
  // Unless TRACE_Accurate is set, the hit time is adjusted by a pull-back that depends on the
  // sweep's length. The clamp afterwards keeps the time within the sweep.
  if (!(TraceFlags & TRACE_Accurate)) Time = GJKGeomPullBackTime(Time, (End - Start).Size());
  Result.Time = Clamp(Time, 0.f, 1.f);
  Result.Normal = Normal;
  // Computed from the clamped time, so that Location and Time agree: a sweep from X 0 to X 100
  // with time 0.25 stops at X 25.
  Result.Location = Start + (End - Start) * Result.Time;
  Result.Actor = GetOwner();
  Result.Component = this;
  Result.Material = nullptr;
  return FALSE;
}

void UStaticMeshComponent::GetGJKGeoms(FMemStack& Mem, TArray<FGJKGeom*>& Shapes, DWORD TraceFlags, BYTE Channel) {
  if (!GJKUsesSimpleCollision(*this, TraceFlags, Channel)) return;
  if (!StaticMesh || !StaticMesh->BodySetup) return;
  FVector Scale;
  // The scale is split off because the aggregate's shapes take it as a separate argument beside an
  // unscaled matrix.
  const FMatrix Unscaled = MatrixExtractScale(LocalToWorld, Scale);
  AppendAggGeomGJKGeoms(StaticMesh->BodySetup->AggGeom, Mem, Shapes, Unscaled, Scale);
}

void UBrushComponent::GetGJKGeoms(FMemStack& Mem, TArray<FGJKGeom*>& Shapes, DWORD TraceFlags, BYTE Channel) {
  if (!GJKUsesSimpleCollision(*this, TraceFlags, Channel) || Hull.IsEmpty()) return;
  // The brush's aggregate is its one convex region.
  FVector Scale;
  const FMatrix Unscaled = MatrixExtractScale(LocalToWorld, Scale);
  // With row vectors the left matrix applies first, so hull points are scaled along the brush's
  // own axes before they are rotated and moved. Swapping the factors would skew a rotated brush
  // with uneven scale.
  Shapes.AddItem(new (Mem) FGJKGeomConvexMesh(Hull, FScaleMatrix(Scale) * Unscaled));
}

void USkeletalMeshComponent::GetGJKGeoms(FMemStack& Mem, TArray<FGJKGeom*>& Shapes, DWORD /*TraceFlags*/,
                                         BYTE Channel) {
  if (GJKIgnoresChannel(*this, Channel)) return;
  if (PhysicsAsset) PhysicsAsset->GetGJKGeoms(Mem, this, Shapes);
}

void UPhysicsAsset::GetGJKGeoms(FMemStack& Mem, USkeletalMeshComponent* Component, TArray<FGJKGeom*>& Shapes,
                               TArray<INT>* OutBodyIndices) {
  if (!Component || !Component->SkeletalMesh) return;
  // The component's scale and its owner's draw scale multiply: Scale 2 under DrawScale 1.5 sizes
  // the shapes by 3 when both 3D scales are one.
  FVector Scale = Component->Scale3D * Component->Scale;
  if (const AActor* Owner = Component->GetOwner()) Scale = Scale * Owner->DrawScale3D * Owner->DrawScale;
  for (INT BodyIndex = 0; BodyIndex < BodySetup.Num(); ++BodyIndex) {
    const URB_BodySetup* Body = BodySetup[BodyIndex];
    if (!Body || !(Body->mBodyFlags & BODYSETUP_ShapeCollision)) continue;
    const INT Bone = Component->MatchRefBone(Body->BoneName);
    // SpaceBases can be shorter than the skeleton's bone list, for instance while no pose has been
    // built, so the index is tested before use.
    if (Bone == INDEX_NONE || !Component->SpaceBases.IsValidIndex(Bone)) continue;
    const FMatrix BoneMatrix = Component->SpaceBases[Bone] * Component->LocalToWorld;
    // A bone collapsed to nothing has no collision.
    if (Abs(BoneRotationDeterminant(BoneMatrix)) <= 1e-4f) continue;
    // The scale held in the bone matrix is discarded. Shape sizes come from the Scale computed
    // above, so the component's scale, which also reaches the matrix through LocalToWorld, is not
    // applied twice.
    FVector Unused;
    const INT First = Shapes.Num();
    AppendAggGeomGJKGeoms(Body->AggGeom, Mem, Shapes, MatrixExtractScale(BoneMatrix, Unused), Scale);
    if (OutBodyIndices) {
      // One body may append several shapes, and its index is repeated for each: body 3 with two
      // shapes adds 3, 3. The entries line up with Shapes only if both arrays had equal length on
      // entry.
      for (INT i = First; i < Shapes.Num(); ++i) OutBodyIndices->AddItem(BodyIndex);
    }
  }
}

// ----------------------------------------------------------------------------------------------
// One actor's primitives.

UBOOL AActor::GJKGeomSweepComponents(FCheckResult& Result, const FVector& End, const FVector& Start,
                                     const FGJKGeom& Shape, DWORD TraceFlags, BYTE Channel, AActor* SourceActor) {
  // The source actor is left out so that a moving actor does not collide with its own primitives.
  // TRUE means nothing was hit.
  if (this == SourceActor || Components.Num() == 0) return TRUE;
  for (UActorComponent* Component : Components) {
    UPrimitiveComponent* Primitive = Cast<UPrimitiveComponent>(Component);
    if (!Primitive) continue;
    FPhysicsObject* Object = Primitive->GetPhysicsObject();
    if (!Object) continue;
    const FCollisionQuery Query =
        FCollisionQuery::ShapeSweep(Start, End, Shape, MapTraceFlagsToCollisionChannels(TraceFlags), 0, Channel);
    if (FPhysicsObject::CheckQuery(Result, *Object, Query)) return FALSE;
  }
  return TRUE;
}
