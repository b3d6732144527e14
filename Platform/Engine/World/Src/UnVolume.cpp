// Volumes and physics volumes.
#include "UnSceneProxy.h"
#include "UnCoreGlobals.h"
#include "UnVolume.h"

#include "UnClass.h"
#include "UnClassBuilder.h"
#include "UnStreaming.h"
#include "UnWorldInfo.h"

IMPLEMENT_CLASS(UBrushComponent) { PROPERTY(BrushBox, CPF_Edit); }

UBrushComponent::UBrushComponent() {
  // Volumes answer extent checks and overlaps (what pawns do), not lines.
  BlockZeroExtent = 0;
  BlockNonZeroExtent = 1;
  BlockActors = 0;
  // A cube 128 units wide, centred on the component's origin, until a box or planes are given.
  BrushBox = FBox(FVector(-64.f, -64.f, -64.f), FVector(64.f, 64.f, 64.f));
  Hull.SetBox(BrushBox);
}

// Property values applied after the constructor may have changed BrushBox, so the hull is built
// from it again.
void UBrushComponent::PostInitProperties() {
  Super::PostInitProperties();
  if (BrushBox.IsValid) Hull.SetBox(BrushBox);
}

void UBrushComponent::PostLoad() {
  Super::PostLoad();
  if (BrushBox.IsValid) SetBox(BrushBox);
}

// Box and hull change together here, and an attached component has its transform updated to match.
// An invalid box leaves everything as it was.
void UBrushComponent::SetBox(const FBox& LocalBox) {
  if (!LocalBox.IsValid) return;
  BrushBox = LocalBox;
  Hull.SetBox(LocalBox);
  if (IsAttached()) UpdateTransform();
}

// After SetPlanes the box is invalid, so this does nothing and the hull made of planes stays.
void UBrushComponent::RefreshCachedShape() {
  if (BrushBox.IsValid) SetBox(BrushBox);
}

// The elements are not kept apart: one box is laid around all their transformed corners. A single
// element of 100 x 200 x 50 with an identity transform gives (-50, -100, -25) to (50, 100, 25).
// Without elements the bounds stay invalid and the earlier shape is kept.
void UBrushComponent::InitBrushElements() {
  FBox Bounds(0);
  for (const FBrushElement& Element : BrushElements) {
    const FVector Half(Element.X * 0.5f, Element.Y * 0.5f, Element.Z * 0.5f);
    for (INT Corner = 0; Corner < 8; ++Corner) {
      // The three low bits of Corner choose the signs: corner 5, binary 101, is +X, -Y, +Z.
      const FVector Local((Corner & 1) ? Half.X : -Half.X, (Corner & 2) ? Half.Y : -Half.Y, (Corner & 4) ? Half.Z : -Half.Z);
      Bounds += Element.TM.TransformFVector(Local);
    }
  }
  if (Bounds.IsValid) SetBox(Bounds);
}

// The planes are tried on a separate hull, so a refused set leaves the present shape alone. On
// success BrushBox is made invalid, or PostLoad and RefreshCachedShape would put the box back over
// the planes.
UBOOL UBrushComponent::SetPlanes(const TArray<FPlane>& LocalPlanes) {
  FCollisionConvexHull NewHull;
  if (!NewHull.SetPlanes(LocalPlanes)) return FALSE;
  BrushBox = FBox(0);
  Hull = NewHull;
  if (IsAttached()) UpdateTransform();
  return TRUE;
}

UBOOL UBrushComponent::GetCollisionShape(FCollisionShape& OutShape) const {
  if (Hull.IsEmpty()) return FALSE;
  OutShape = FCollisionShape::MakeConvexHull(Hull, LocalToWorld);
  return OutShape.GetType() != FCollisionShape::Type_None;
}

// ----------------------------------------------------------------------------------------------

IMPLEMENT_CLASS(AVolume) {
  PROPERTY(BrushComponent, CPF_Edit | CPF_EditConst);
  PROPERTY(BrushColor, CPF_Edit);
}

FPrimitiveSceneProxy* UBrushComponent::CreateSceneProxy() { return GIsEditor ? new FBrushSceneProxy(this) : nullptr; }

AVolume::AVolume() : AVolume(UBrushComponent::StaticClass()) {}

// Lets a subclass choose its brush component; the class must derive from UBrushComponent, or the
// cast gives null and the check stops.
AVolume::AVolume(UClass* BrushComponentClass) {
  BrushComponent = Cast<UBrushComponent>(CreateComponentObject(BrushComponentClass, FName(TEXT("BrushComponent0"))));
  check(BrushComponent);
  Components.AddItem(BrushComponent);
  CollisionComponent = BrushComponent;
  bCollideActors = 1;
  bBlockActors = 0;
  bHidden = 1;
}

UBOOL AVolume::Encompasses(const FVector& Point) const {
  FCollisionShape Shape;
  if (!BrushComponent || !BrushComponent->GetCollisionShape(Shape)) return FALSE;
  const FCollisionConvexHull* Hull = Shape.GetConvexHull();
  if (!Hull) return FALSE;
  // Inside every plane, in the hull's own space (on a face counts as inside).
  const FVector Local = BrushComponent->LocalToWorld.InverseSafe().TransformFVector(Point);
  for (const FPlane& Plane : Hull->GetPlanes()) {
    // PlaneDot grows with the length of the plane's normal, so the tolerance is scaled by that
    // length too. A normal of (0, 0, 2) doubles both, and the margin in units stays the same.
    if (Plane.PlaneDot(Local) > KINDA_SMALL_NUMBER * FVector(Plane.X, Plane.Y, Plane.Z).Size()) return FALSE;
  }
  return TRUE;
}

DWORD AVolume::GetTraceKind(const UPrimitiveComponent* /*Primitive*/) const { return TRACE_Volumes; }

IMPLEMENT_CLASS(APhysicsVolume) {
  PROPERTY(ZoneVelocity, CPF_Edit);
  PROPERTY(GroundFriction, CPF_Edit);
  PROPERTY(TerminalVelocity, CPF_Edit);
  PROPERTY(FluidFriction, CPF_Edit);
  PROPERTY(DamagePerSec, CPF_Edit);
  PROPERTY(Priority, CPF_Edit);
  PROPERTY_BOOL(bWaterVolume, CPF_Edit);
  PROPERTY_BOOL(bPainCausing, CPF_Edit);
  PROPERTY(ZoneActor, CPF_Edit);
}

// Without a world info, the value comes from the world info class's defaults.
FLOAT APhysicsVolume::GetGravityZ() {
  AWorldInfo* Info = GetWorldInfo();
  return Info ? Info->GetGravityZ() : GetDefault<AWorldInfo>()->DefaultGravityZ;
}

DWORD APhysicsVolume::GetTraceKind(const UPrimitiveComponent* /*Primitive*/) const {
  return TRACE_Volumes | TRACE_PhysicsVolumes;
}

IMPLEMENT_CLASS(ADefaultPhysicsVolume) {}

IMPLEMENT_CLASS(ABlockingVolume) {}
IMPLEMENT_CLASS(ATriggerVolume) { PROPERTY_INT(TriggerFlags, CPF_Edit); }

// Carries the level geometry bit as well, so a trace for either kind can match it.
DWORD ABlockingVolume::GetTraceKind(const UPrimitiveComponent* /*Primitive*/) const {
  return TRACE_Volumes | TRACE_LevelGeometry;
}

IMPLEMENT_CLASS(ALevelStreamingVolume) {
  PROPERTY_BOOL(bDisabled, CPF_Edit);
  PROPERTY(StreamingLevels, CPF_Edit);
  // Game additions.
  PROPERTY(StreamingLevelInfo, CPF_Edit);
}

IMPLEMENT_STRUCT(FStreamingLevelInfoEntry, Engine) {
  PROPERTY(mLabel, CPF_Edit);
  PROPERTY(mPackageName, CPF_Edit | CPF_EditConst);
  PROPERTY(mSetting, CPF_Edit);
}

ADefaultPhysicsVolume::ADefaultPhysicsVolume() {
  // Everywhere and nowhere: it takes part in no collision.
  bCollideActors = 0;
  bNoDelete = 1;
}
