// Primitive components: transforms, bounds, and their entry in the world's collision hash.
#include "UnPrimitiveComponent.h"

#include <cmath>

#include "UnActor.h"
#include "UnClassBuilder.h"
#include "RenderingThread.h"
#include "UnLightComponent.h"
#include "UnMaterial.h"
#include "UnPhysMaterial.h"
#include "UnPhysicsAsset.h"
#include "UnSceneProxy.h"
#include "UnTexture.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"

// An invalid box assigns nothing, so the members keep whatever their declarations give them.
FBoxSphereBounds::FBoxSphereBounds(const FBox& Box) {
  if (!Box.IsValid) return;
  Origin = Box.GetCenter();
  BoxExtent = Box.GetExtent();
  // The sphere reaches the corners of the box: a half-size of (3, 4, 12) gives a radius of 13.
  SphereRadius = BoxExtent.Size();
}

IMPLEMENT_CLASS(UMeshComponent) {
  PROPERTY(Materials, CPF_Edit);
  PROPERTY_BOOL(bTeleported, CPF_Transient);
  PROPERTY_INT(mMeshFlags, CPF_Transient);
  PROPERTY(BuiltReference, CPF_Transient);
  // Game additions.
  PROPERTY(FadedParameters, CPF_Transient);
  NATIVE(CreateMeshComponentPersistentRecord);
  NATIVE(ApplyMeshComponentPersistentRecord);
  NATIVE(ShouldSaveForPersistency);
  NATIVE(ShouldSaveForCheckpoint);
  PROPERTY(PhysicReactionSettings);
  PROPERTY(SoundObstruction, CPF_Edit);
  PROPERTY(SoundOcclusion, CPF_Edit);
  PROPERTY_BOOL(bUseGlobalSoundValues, CPF_Edit);
  PROPERTY(MonostaticMass, CPF_Edit);
  PROPERTY(MonostaticStiffness, CPF_Edit);
  PROPERTY(MonostaticDampingMin, CPF_Edit);
  PROPERTY(MonostaticDampingMax, CPF_Edit);
  PROPERTY(MonostaticMaxAngle, CPF_Edit);
  PROPERTY(MonostaticInertia, CPF_Edit);
  PROPERTY(MonostaticPivotMode, CPF_Edit);
}

// Fills the array with nulls up to the index asked for: setting element 3 of an empty array leaves
// four entries, the first three null. A negative index is ignored, and a null Material is stored
// like any other value.
void UMeshComponent::SetMaterial(INT ElementIndex, UMaterialInterface* Material) {
  if (ElementIndex < 0) return;
  while (Materials.Num() <= ElementIndex) Materials.AddItem(nullptr);
  Materials(ElementIndex) = Material;
}

IMPLEMENT_CLASS(UPrimitiveComponent) {
  PROPERTY(Translation, CPF_Edit);
  PROPERTY(Rotation, CPF_Edit);
  PROPERTY(Scale, CPF_Edit);
  PROPERTY(Scale3D, CPF_Edit);
  PROPERTY_BOOL(AbsoluteTranslation, CPF_Edit);
  PROPERTY_BOOL(AbsoluteRotation, CPF_Edit);
  PROPERTY_BOOL(AbsoluteScale, CPF_Edit);
  PROPERTY_BOOL(CollideActors, CPF_Edit);
  PROPERTY_BOOL(BlockActors, CPF_Edit);
  PROPERTY_BOOL(BlockZeroExtent, CPF_Edit);
  PROPERTY_BOOL(BlockNonZeroExtent, CPF_Edit);
  PROPERTY_BOOL(BlockRigidBody, CPF_Edit);
  PROPERTY_BOOL(bNotifyRigidBodyCollision, CPF_Edit);
  PROPERTY_BOOL(HiddenGame, CPF_Edit);
  PROPERTY_BOOL(HiddenEditor, CPF_Edit);
  PROPERTY_BOOL(CastShadow, CPF_Edit);
  PROPERTY_BOOL(bCastDynamicShadow, CPF_Edit);
  PROPERTY_BOOL(bOnlyOwnerSee, CPF_Edit);
  PROPERTY_BOOL(bOwnerNoSee, CPF_Edit);
  PROPERTY_BOOL(bHeldDisplay, CPF_Transient);
  PROPERTY(PhysMaterialOverride, CPF_Edit);
  PROPERTY(LightEnvironment);
  PROPERTY(ShadowParent);
  PROPERTY(LastRenderTime, CPF_Transient);
  PROPERTY(LastSubmitTime, CPF_Transient);
  PROPERTY(DepthPriorityGroup);
  PROPERTY(WireframeColor, CPF_Edit);
  PROPERTY(BodyInstance, CPF_Transient);
  PROPERTY_BOOL(mOverrideReflectionTexture, CPF_Edit);
  PROPERTY(mReflectionTexture, CPF_Edit);
  PROPERTY(mReflectionTextureNextGen, CPF_Edit);
}

// Vectors multiply from the left, so the scale applies first, then the rotation, then the
// translation. The uniform Scale multiplies each axis: Scale 2 with Scale3D (1, 1, 3) gives (2, 2,
// 6).
FMatrix UPrimitiveComponent::GetRelativeTransform() const {
  return FScaleMatrix(Scale3D * Scale) * FRotationTranslationMatrix(Rotation, Translation);
}

// The base component has no shape, so the checks below report no hit and UpdateCollision keeps it
// out of the hash.
UBOOL UPrimitiveComponent::GetCollisionShape(FCollisionShape& /*OutShape*/) const { return FALSE; }

void UPrimitiveComponent::UpdateBounds() {
  FCollisionShape Shape;
  if (GetCollisionShape(Shape) && Shape.GetType() != FCollisionShape::Type_None) {
    Bounds = FBoxSphereBounds(Shape.GetBounds());
  } else {
    // Without a shape the bounds shrink to a point at the component's origin.
    Bounds = FBoxSphereBounds(GetOrigin(), FVector(), 0.f);
  }
}

// Adds to the pending sum even when a body takes the impulse at once. Several calls before
// TakePendingImpulse add up, but only the last position and bone are remembered.
void UPrimitiveComponent::AddImpulse(const FVector& Impulse, const FVector& Position, FName BoneName,
                                     UBOOL bVelChange) {
  PendingImpulse += Impulse;
  LastImpulsePosition = Position;
  LastImpulseBone = BoneName;
  // A simulated body takes it at once (at its centre without a position).
  if (!BodyInstance || !BodyInstance->IsRigidDynamic()) return;
  if (Position.IsZero()) {
    BodyInstance->AddImpulse(Impulse, bVelChange);
  } else {
    BodyInstance->AddImpulseAtPosition(Impulse, Position, bVelChange);
  }
}

// Reading clears the sum, so a second call returns zero until another impulse arrives. The
// remembered position and bone stay.
FVector UPrimitiveComponent::TakePendingImpulse() {
  const FVector Impulse = PendingImpulse;
  PendingImpulse = FVector();
  return Impulse;
}

UPhysicalMaterial* UPrimitiveComponent::GetHitPhysMaterial(const FCheckResult& /*Hit*/) const {
  return PhysMaterialOverride;
}

// Returns TRUE when nothing is hit and FALSE on a hit. Result is written only on a hit, so a
// caller can pass the same one on after a miss.
UBOOL UPrimitiveComponent::LineCheck(FCheckResult& Result, const FVector& End, const FVector& Start,
                                     const FVector& Extent, DWORD TraceFlags) {
  FCollisionShape Shape;
  if (!GetCollisionShape(Shape)) return TRUE;
  FCheckResult Hit;
  if (Shape.LineCheck(Hit, End, Start, Extent, TraceFlags)) return TRUE;
  Hit.Component = this;
  Hit.Actor = Owner;
  Hit.PhysMaterial = GetHitPhysMaterial(Hit);
  // Carries over the caller's list link, which the copy into Result would otherwise overwrite.
  Hit.Next = Result.Next;
  Result = Hit;
  return FALSE;
}

// Keeps the same contract as LineCheck, for a box standing at one place.
UBOOL UPrimitiveComponent::PointCheck(FCheckResult& Result, const FVector& Location, const FVector& Extent,
                                      DWORD TraceFlags) {
  FCollisionShape Shape;
  if (!GetCollisionShape(Shape)) return TRUE;
  FCheckResult Hit;
  if (Shape.PointCheck(Hit, Location, Extent, TraceFlags)) return TRUE;
  Hit.Component = this;
  Hit.Actor = Owner;
  Hit.PhysMaterial = GetHitPhysMaterial(Hit);
  Hit.Next = Result.Next;
  Result = Hit;
  return FALSE;
}

// Both the component and its owner must allow collision; a component without an owner never
// collides.
UBOOL UPrimitiveComponent::ShouldCollide() const {
  return IsAttached() && GetWorld() && CollideActors && Owner && Owner->bCollideActors &&
         !Owner->IsPendingKillActor() && !IsPendingKill();
}

// Brings the hash entry into line with the component: it is removed, updated in place or added as
// needed. The entry holds copies of the flags, shape and material, so whatever changes one of
// those has to call this afterwards.
void UPrimitiveComponent::UpdateCollision() {
  UWorld* const World = GetWorld();
  FCollisionShape Shape;
  if (!World || !ShouldCollide() || !GetCollisionShape(Shape) || Shape.GetType() == FCollisionShape::Type_None) {
    RemoveFromCollisionHash();
    return;
  }
  FCollisionHashElement Element;
  Element.Owner = this;
  Element.Component = this;
  Element.Actor = Owner;
  Element.PhysMaterial = PhysMaterialOverride;
  Element.Shape = Shape;
  Element.TraceFlags = Owner->GetTraceKind(this);
  // Blocking actors needs the consent of both component and owner; the two extent flags depend on
  // the component alone.
  Element.Flags = (BlockZeroExtent ? CEF_BlockZeroExtent : 0u) | (BlockNonZeroExtent ? CEF_BlockNonZeroExtent : 0u) |
                  (BlockActors && Owner->bBlockActors ? CEF_BlockActors : 0u);
  Element.ChannelResponse = ChannelResponse;
  // A valid handle means the component is already in the hash; registering again would lose track
  // of the first entry.
  if (CollisionHandle.IsValid()) {
    World->UpdatePrimitive(this, Element);
  } else {
    CollisionHandle = World->RegisterPrimitive(this, Element);
  }
}

void UPrimitiveComponent::RemoveFromCollisionHash() {
  if (!CollisionHandle.IsValid()) return;
  if (UWorld* World = GetWorld()) World->UnregisterPrimitive(this);
  // Cleared even when there is no world left, so the next UpdateCollision registers afresh instead
  // of updating an entry that is gone.
  CollisionHandle = FCollisionHashHandle();
}

// The order matters: ShouldCollide requires an attached component, and the new scene proxy is
// inserted with the Bounds that UpdateTransform computes.
void UPrimitiveComponent::Attach() {
  Super::Attach();
  UpdateTransform();
  CreateRenderState();
  InitComponentRBPhys(FALSE);
}

// Physics, rendering and collision are taken down while the component is still attached; the base
// class comes last.
void UPrimitiveComponent::Detach() {
  TermComponentRBPhys(nullptr);
  DestroyRenderState();
  RemoveFromCollisionHash();
  Super::Detach();
}

// Does nothing if a proxy exists, so repeated calls do not make a second. A component whose
// CreateSceneProxy returns null simply has none.
void UPrimitiveComponent::CreateRenderState() {
  if (SceneProxy) return;
  SceneProxy = CreateSceneProxy();
  // Made on this thread and not yet handed to the rendering thread: its first insertion.
  if (SceneProxy) SceneProxy->ReinsertIntoScene(Bounds);
}

void UPrimitiveComponent::DestroyRenderState() {
  if (!SceneProxy) return;
  // The rendering thread may still draw with it: it goes after what was sent before.
  ENQUEUE_UNIQUE_RENDER_COMMAND_ONEPARAMETER(DestroySceneProxyCommand, FPrimitiveSceneProxy*, Proxy, SceneProxy,
                                             { delete Proxy; });
  // Cleared at once so this thread stops using the proxy; the queued command holds its own copy of
  // the pointer.
  SceneProxy = nullptr;
}

// Computes LocalToWorld first, then what depends on it: bounds, collision entry and finally the
// rendering thread's copy.
void UPrimitiveComponent::UpdateTransform() {
  Super::UpdateTransform();
  const FMatrix& Parent = GetParentToWorld();
  if (AbsoluteTranslation || AbsoluteRotation || AbsoluteScale) {
    // An absolute part is in world space: the parent's part of that kind is left out.
    const FVector ParentScale = AbsoluteScale ? FVector(1.f, 1.f, 1.f) : Parent.GetScaleVector();
    const FRotator ParentRotation = AbsoluteRotation ? FRotator() : Parent.Rotator();
    LocalToWorld = FScaleMatrix(Scale3D * Scale) * FRotationMatrix(Rotation) * FScaleMatrix(ParentScale) *
                   FRotationMatrix(ParentRotation);
    // Set separately because the product above holds only scales and rotations. A relative
    // translation still goes through the parent's whole matrix, even when rotation or scale is
    // absolute.
    LocalToWorld.SetOrigin(AbsoluteTranslation ? Translation : Parent.TransformFVector(Translation));
  } else {
    LocalToWorld = GetRelativeTransform() * Parent;
  }
  UpdateBounds();
  UpdateCollision();
  if (SceneProxy) {
    // The component, or the top of its attachment chain, asks for padded bounds with bit 21 of
    // its first flag word.
    const UPrimitiveComponent* Top = this;
    // Parents that are not primitives are passed through, so Top ends as the highest primitive in
    // the chain, or this component if there is none above.
    for (const UActorComponent* Parent = GetAttachParent(); Parent; Parent = Parent->GetAttachParent()) {
      if (const UPrimitiveComponent* Primitive = Cast<UPrimitiveComponent>(Parent)) Top = Primitive;
    }
    const UBOOL bPadded = ((PrimitiveFlags1 | Top->PrimitiveFlags1) & (1u << 21)) != 0;
    // The matrix and bounds are captured by value because the command runs later, when the
    // component may have moved on. The proxy is still there then, since DestroyRenderState queues
    // its deletion behind this command.
    EnqueueRenderCommand(TEXT("UpdatePrimitiveTransformCommand"),
                         [Proxy = SceneProxy, NewLocalToWorld = LocalToWorld, NewBounds = Bounds, bPadded]() {
                           Proxy->UpdateSceneTransform(NewLocalToWorld, NewBounds, bPadded);
                         });
  }
}

// Relative to the parent, or in world space when AbsoluteTranslation is set.
void UPrimitiveComponent::SetTranslation(const FVector& NewTranslation) {
  Translation = NewTranslation;
  ConditionalUpdateTransform();
}

void UPrimitiveComponent::SetRotation(const FRotator& NewRotation) {
  Rotation = NewRotation;
  ConditionalUpdateTransform();
}

void UPrimitiveComponent::SetScale(FLOAT NewScale) {
  Scale = NewScale;
  ConditionalUpdateTransform();
}

void UPrimitiveComponent::SetHiddenGame(UBOOL bNewHidden) { HiddenGame = bNewHidden ? 1 : 0; }

// Any nonzero argument is stored as 1. Turning CollideActors off takes the component out of the
// hash through UpdateCollision.
void UPrimitiveComponent::SetActorCollision(UBOOL bNewCollideActors, UBOOL bNewBlockActors) {
  CollideActors = bNewCollideActors ? 1 : 0;
  BlockActors = bNewBlockActors ? 1 : 0;
  UpdateCollision();
}

void UPrimitiveComponent::SetTraceBlocking(UBOOL bNewBlockZeroExtent, UBOOL bNewBlockNonZeroExtent) {
  BlockZeroExtent = bNewBlockZeroExtent ? 1 : 0;
  BlockNonZeroExtent = bNewBlockNonZeroExtent ? 1 : 0;
  UpdateCollision();
}

// The hash entry carries its own material pointer, which would stay the old one without the
// update.
void UPrimitiveComponent::SetPhysMaterialOverride(UPhysicalMaterial* NewPhysMaterial) {
  PhysMaterialOverride = NewPhysMaterial;
  UpdateCollision();
}

// Stamps the current world time on each visible primitive whose bounding sphere reaches into the
// view. There is no far limit, so distance alone does not exclude a primitive.
void MarkPrimitivesDrawn(UWorld* World, const FVector& ViewLocation, const FRotator& ViewRotation, FLOAT FOV,
                         FLOAT AspectRatio) {
  const AWorldInfo* Info = World ? World->GetWorldInfo() : nullptr;
  if (!Info) return;
  // The four side planes of the view, facing out.
  const FMatrix View = FRotationMatrix(ViewRotation);
  const FVector Forward = View.GetAxis(0), Right = View.GetAxis(1), Up = View.GetAxis(2);
  // The clamp keeps the half angle below 90 degrees, where the tangent would blow up.
  const FLOAT Half = Clamp(FOV, 1.f, 179.f) * 0.5f * PI / 180.f;
  // FOV is horizontal: 90 degrees at an aspect ratio of 16:9 gives a vertical half angle of about
  // 29.4 degrees. A ratio of zero or less counts as 1.
  const FLOAT HalfVertical = std::atan(std::tan(Half) / (AspectRatio > 0.f ? AspectRatio : 1.f));
  const FVector Sides[4] = {
      Right * std::cos(Half) - Forward * std::sin(Half),
      -Right * std::cos(Half) - Forward * std::sin(Half),
      Up * std::cos(HalfVertical) - Forward * std::sin(HalfVertical),
      -Up * std::cos(HalfVertical) - Forward * std::sin(HalfVertical),
  };
  for (UPrimitiveComponent* Primitive : World->GetAttachedPrimitives()) {
    if (Primitive->IsPendingKill() || Primitive->HiddenGame) continue;
    const AActor* Owner = Primitive->GetOwner();
    if (Owner && Owner->bHidden) continue;
    UBOOL bInside = TRUE;
    for (const FVector& Side : Sides) {
      // The normals have unit length, so the dot product is the distance outside the plane. With a
      // 90 degree FOV, a centre 100 ahead and 150 to the right lies about 35.4 outside, so a
      // radius of 40 still counts as inside.
      if (((Primitive->Bounds.Origin - ViewLocation) | Side) > Primitive->Bounds.SphereRadius) bInside = FALSE;
    }
    if (bInside) Primitive->SetLastRenderTime(Info->TimeSeconds);
  }
}

void UPrimitiveComponent::SetLastRenderTime(FLOAT Time) {
  LastRenderTime = Time;
  // The owner keeps the latest time of its components, so an older time given to one of them does
  // not set it back.
  if (Owner && Time > Owner->LastRenderTime) Owner->LastRenderTime = Time;
}

// ----------------------------------------------------------------------------------------------

IMPLEMENT_CLASS(USpriteComponent) { PROPERTY(Sprite, CPF_Edit); }

// Starts without collision and hidden in game, as the arrow and light radius components below do;
// these are only defaults, and the properties stay editable.
USpriteComponent::USpriteComponent() {
  CollideActors = 0;
  BlockActors = 0;
  HiddenGame = 1;
}

IMPLEMENT_CLASS(UArrowComponent) {
  PROPERTY(ArrowColor, CPF_Edit);
  PROPERTY(ArrowSize, CPF_Edit);
}

IMPLEMENT_CLASS(UDrawSphereComponent) {
  PROPERTY(SphereColor, CPF_Edit);
  PROPERTY(SphereRadius, CPF_Edit);
  PROPERTY(SphereSides, CPF_Edit);
}

IMPLEMENT_CLASS(UDrawLightRadiusComponent) {
  PROPERTY(SphereMaterial, CPF_Edit);
  PROPERTY_BOOL(bDrawWireSphere, CPF_Edit);
  PROPERTY_BOOL(bDrawLitSphere, CPF_Edit);
  PROPERTY_INT(LightRadiusFlags, CPF_Transient);
}

UDrawLightRadiusComponent::UDrawLightRadiusComponent() {
  CollideActors = 0;
  BlockActors = 0;
  HiddenGame = 1;
}

UArrowComponent::UArrowComponent() {
  CollideActors = 0;
  BlockActors = 0;
  HiddenGame = 1;
}

// ----------------------------------------------------------------------------------------------

IMPLEMENT_CLASS(UCylinderComponent) {
  PROPERTY(CollisionRadius, CPF_Edit);
  PROPERTY(CollisionHeight, CPF_Edit);
  PROPERTY_BOOL(bDrawBoundingBox, CPF_Edit);
}

// Negative sizes are made positive. Before attachment the size is only stored, because Attach
// works out bounds and collision through UpdateTransform.
void UCylinderComponent::SetCylinderSize(FLOAT NewRadius, FLOAT NewHeight) {
  CollisionRadius = Abs(NewRadius);
  CollisionHeight = Abs(NewHeight);
  if (IsAttached()) {
    UpdateBounds();
    UpdateCollision();
  }
}

UBOOL UCylinderComponent::GetCollisionShape(FCollisionShape& OutShape) const {
  // Only the origin is taken from the transform: the component's scale and rotation do not affect
  // the cylinder.
  OutShape = FCollisionShape::MakeCylinder(GetOrigin(), CollisionRadius, CollisionHeight);
  return TRUE;
}

// Also ends the physics state of a component destroyed without a Detach; after a Detach the first
// call runs a second time.
void UPrimitiveComponent::BeginDestroy() {
  TermComponentRBPhys(nullptr);
  ReleasePhysicsObject();
  Super::BeginDestroy();
}

// Appends without emptying the array or removing duplicates. Elements with no material are
// skipped, so positions in the result need not match element numbers.
void UPrimitiveComponent::GetUsedMaterials(TArray<UMaterialInterface*>& OutMaterials) const {
  for (INT Element = 0; Element < GetNumElements(); ++Element) {
    if (UMaterialInterface* Material = GetMaterial(Element)) OutMaterials.AddItem(Material);
  }
}
