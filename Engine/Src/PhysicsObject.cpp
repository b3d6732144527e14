// Physics object records: their set-up from components, handles, and the components' answers the
// records and the collision queries read (trace-collision usage, floor and step-up rules).
#include "PhysicsObject.h"

#include "CollisionQuery.h"
#include "FMemStack.h"
#include "UnArchive.h"
#include "LODPolicy.h"
#include "TraceCollisionMeshUsage.h"
#include "UnActor.h"
#include "UnEngine.h"
#include "UnPhysMaterial.h"
#include "UnPhysicsAsset.h"
#include "UnPrimitiveComponent.h"
#include "UnSkeletalMeshComponent.h"
#include "UnStaticMeshComponent.h"
#include "UnVolume.h"

namespace {

// The first matching class wins and anything else counts as a plain primitive. The instance and
// own-bounds kinds never come from here, so whoever sets up such a record passes the kind to Init.
INT KindOfComponent(const UPrimitiveComponent* Component) {
  if (Component->IsA(USkeletalMeshComponent::StaticClass())) return PHYSOBJKIND_SkeletalMesh;
  if (Component->IsA(UBrushComponent::StaticClass())) return PHYSOBJKIND_Brush;
  if (Component->IsA(UCylinderComponent::StaticClass())) return PHYSOBJKIND_Cylinder;
  return PHYSOBJKIND_Primitive;
}

// An index with no entry, or a missing engine object, gives null, which GetTraceCollisionUsage
// hands straight on to Lookup.
UTraceCollisionMeshUsage* GetDefaultUsage(INT Index) {
  if (!GEngine || !GEngine->DefaultTraceCollisionUsages.IsValidIndex(Index)) return nullptr;
  return GEngine->DefaultTraceCollisionUsages[Index];
}

}  // namespace

// ----------------------------------------------------------------------------------------------
// The record.

void FPhysicsObject::Init(INT InKind, UPrimitiveComponent* InComponent) {
  // The record keeps the address of the component's matrix, not a copy, so it follows the
  // component as it moves.
  Init(InKind, InComponent, InComponent ? &InComponent->LocalToWorld : nullptr);
}

void FPhysicsObject::Init(INT InKind, UPrimitiveComponent* InComponent, const FMatrix* InTransform) {
  Kind = InKind;
  Component = InComponent;
  Transform = InTransform;
  // Cleared before Refresh, which fills these pointers only for some kinds; a record that is set
  // up again would otherwise keep the pointers of its former mesh.
  Mesh = {nullptr, nullptr, nullptr};
  Refresh();
}

void FPhysicsObject::Init(INT InKind, UPrimitiveComponent* InComponent, const FMatrix* InTransform, void* Value,
                          void* Pointer) {
  Init(InKind, InComponent, InTransform);
  // Set last, though Refresh does not touch it, so later refreshes keep the creator's values too.
  Creator = {Value, Pointer, nullptr};
}

// Rebuilds the flags and mesh pointers from the component's present settings. Without a component
// only the kept mark is left, so no blocking bit is set.
void FPhysicsObject::Refresh() {
  // Bits the record keeps of its own (the ragdoll mark) survive a refresh.
  Flags &= PHYSOBJF_PoseDriven;
  if (!Component) return;
  // A proxy stands where it was placed.
  if (bProxy) Transform = &ProxyTransform;
  if (Component->BlockActors) Flags |= PHYSOBJF_BlockActors;
  if (Component->BlockZeroExtent) Flags |= PHYSOBJF_BlockZeroExtent;
  if (Component->BlockNonZeroExtent) Flags |= PHYSOBJF_BlockNonZeroExtent;
  if (Component->CanBeSteppedOn()) Flags |= PHYSOBJF_CanStepUpOn;
  if (Component->CanBeFloorForPawns()) Flags |= PHYSOBJF_CanBeFloor;
  // Both representations start out allowed; only bits held clear at the end of this method take
  // one away.
  Flags |= PHYSOBJF_AllowSimple | PHYSOBJF_AllowComplex;
  const AActor* Owner = Component->GetOwner();
  switch (Kind) {
    case PHYSOBJKIND_Primitive:
    case PHYSOBJKIND_MeshInstance:
    case PHYSOBJKIND_OwnBounds: {
      if (Owner && Owner->bWorldGeometry) Flags |= PHYSOBJF_WorldGeometry;
      const UStaticMeshComponent* MeshComponent = Cast<UStaticMeshComponent>(Component);
      Mesh.StaticMesh = MeshComponent ? MeshComponent->StaticMesh : nullptr;
      Mesh.BodySetup = Mesh.StaticMesh ? Mesh.StaticMesh->BodySetup : nullptr;
      // No physics scene runs here: a primitive's body never exists.
      break;
    }
    // An instance counts as world geometry whatever its owner says. Mesh is not filled here while
    // Init clears it, so an instance's mesh pointers have to be set after Init.
    case PHYSOBJKIND_IAVInstance: Flags |= PHYSOBJF_WorldGeometry; break;
    case PHYSOBJKIND_SkeletalMesh: {
      if (Owner && Owner->bWorldGeometry) Flags |= PHYSOBJF_WorldGeometry;
      const USkeletalMeshComponent* SkelComponent = Cast<USkeletalMeshComponent>(Component);
      Skeletal.PhysicsAsset = SkelComponent ? SkelComponent->PhysicsAsset : nullptr;
      Skeletal.SkeletalMesh = SkelComponent ? SkelComponent->SkeletalMesh : nullptr;
      Skeletal.AssetInstance = SkelComponent ? SkelComponent->PhysicsAssetInstance : nullptr;
      if (Skeletal.AssetInstance) Flags |= PHYSOBJF_HasBody;
      break;
    }
    default: break;
  }
  // Must come last: the code above raises bits afresh, and a bit under hold has to stay down
  // through every refresh.
  Flags &= ~HeldClearFlags;
}

// Holds are a mask and not a count, so one release ends any number of holds on the same bit. A
// release refreshes instead of setting the bit, because the component may not grant it.
void FPhysicsObject::HoldFlagsClear(DWORD Bits, UBOOL bHold) {
  if (bHold) {
    HeldClearFlags |= Bits;
    Flags &= ~Bits;
  } else {
    HeldClearFlags &= ~Bits;
    Refresh();
  }
}

FPhysicsObjectHandle FPhysicsObject::GetHandle() const {
  FPhysicsObjectHandle Handle;
  Handle.Component = Component;
  // Other kinds store 0, so a leftover index cannot make two handles to the same component differ.
  Handle.InstanceIndex = Kind == PHYSOBJKIND_IAVInstance ? InstanceIndex : 0;
  Handle.Kind = Kind;
  return Handle;
}

void FPhysicsObject::InitBody(UBOOL bFixed) const {
  if (!Component) return;
  // An IAV instance's body is its component's to make.
  if (Kind == PHYSOBJKIND_IAVInstance) {
    Component->CreateInstanceBody(bFixed, InstanceIndex);
  } else {
    Component->InitComponentRBPhys(bFixed);
  }
}

void FPhysicsObject::TermBody(UObject* Scene) const {
  if (!Component) return;
  if (Kind == PHYSOBJKIND_IAVInstance) {
    Component->DestroyInstanceBody(0, InstanceIndex);
  } else {
    Component->TermComponentRBPhys(Scene);
  }
}

UObject* FPhysicsObject::GetMaterialOverride() const {
  if (!Component) return nullptr;
  if (Kind == PHYSOBJKIND_IAVInstance) return Component->GetInstanceMaterialOverride(InstanceIndex);
  return Component->PhysMaterialOverride;
}

// Without a component this returns FALSE and leaves both outputs as they were, so callers must
// fill in their defaults first.
UBOOL FPhysicsObject::GetChannelResponse(BYTE Channel, UBOOL& bInOutBlock, UBOOL& bOutIgnore) const {
  if (!Component) return FALSE;
  if (Kind == PHYSOBJKIND_IAVInstance) return Component->GetInstanceChannelResponse(InstanceIndex, Channel, bInOutBlock, bOutIgnore);
  return Component->GetTraceCollisionUsage(Channel, bInOutBlock, bOutIgnore);
}

FBoxSphereBounds FPhysicsObject::GetMoverProxyBounds() const {
  const FMatrix Placement = Transform ? *Transform : FMatrix::Identity;
  FBoxSphereBounds Bounds(FVector(0.f, 0.f, 0.f), FVector(0.f, 0.f, 0.f), 0.f);
  if (Mesh.StaticMesh) {
    const FBox Box = Mesh.StaticMesh->GetBounds().TransformBy(Placement);
    // The radius is the length of the box's extent: extents 50, 50, 10 give about 71.4, and the
    // margin below makes them 51, 51, 11 and 72.4. Without a mesh only the margin remains, around
    // the origin.
    Bounds = FBoxSphereBounds(Box.GetCenter(), Box.GetExtent(), Box.GetExtent().Size());
  }
  // Body set-ups keep no box of their own here: the mesh's bounds are the body's.
  Bounds.BoxExtent += FVector(1.f, 1.f, 1.f);
  Bounds.SphereRadius += 1.f;
  return Bounds;
}

FArchive& operator<<(FArchive& Ar, FPhysicsObjectHandle& Handle) {
  // The component travels as a plain object reference. On loading, the cast leaves null when the
  // object is not a primitive component, and such a handle resolves to no record.
  UObject* Object = Handle.Component;
  Ar << Object;
  if (Ar.IsLoading()) Handle.Component = Cast<UPrimitiveComponent>(Object);
  Ar << Handle.InstanceIndex << Handle.Kind;
  return Ar;
}

FPhysicsObject* FPhysicsObjectHandle::GetPhysicsObject() const {
  if (!Component) return nullptr;
  // Instances keep their records in their own component's lists, which answer for them.
  if (Kind == PHYSOBJKIND_IAVInstance) return Component->GetInstancePhysicsObject(InstanceIndex);
  // A mesh instance's handle cannot be turned back into its record, so callers have to expect null
  // even when the component is set.
  if (Kind == PHYSOBJKIND_MeshInstance) return nullptr;
  return Component->PeekPhysicsObject();
}

// Gives the override alone; the checks add their own fallbacks when this is null.
UPhysicalMaterial* FPhysicsObject::GetPhysicalMaterial() const {
  return Component ? Component->PhysMaterialOverride : nullptr;
}

FMatrix FPhysicsObject::GetCheckTransform() const {
  const FMatrix Base = Transform ? *Transform : (Component ? Component->LocalToWorld : FMatrix::Identity);
  // The instance's placement is relative to the base, so it stands on the left and is applied
  // first.
  if (Kind == PHYSOBJKIND_MeshInstance && InstanceTransform) return *InstanceTransform * Base;
  return Base;
}

// ----------------------------------------------------------------------------------------------
// The components' side.

FPhysicsObject* UPrimitiveComponent::GetPhysicsObject() {
  // The record is made on first use and refreshed on each later call, so a caller sees the
  // component's current settings. The component owns it.
  if (!mPhysicsObject) {
    mPhysicsObject = new FPhysicsObject;
    mPhysicsObject->Init(KindOfComponent(this), this);
  } else {
    mPhysicsObject->Refresh();
  }
  return mPhysicsObject;
}

void UPrimitiveComponent::ReleasePhysicsObject() {
  delete mPhysicsObject;
  // Nulling lets the next GetPhysicsObject build a new record and makes a second release do
  // nothing. Pointers handed out earlier are dead after this.
  mPhysicsObject = nullptr;
}

// Owner and static mesh can each refuse; a component with neither may be stepped on.
UBOOL UPrimitiveComponent::CanBeSteppedOn() const {
  if (Owner && !Owner->bCanStepUpOn) return FALSE;
  const UStaticMeshComponent* MeshComponent = Cast<UStaticMeshComponent>(this);
  return !(MeshComponent && MeshComponent->StaticMesh && !MeshComponent->StaticMesh->bCanStepUpOn);
}

UBOOL UPrimitiveComponent::CanBeFloorForPawns() const {
  if (Owner && !Owner->bCanBeBaseForPawns) return FALSE;
  const UStaticMeshComponent* MeshComponent = Cast<UStaticMeshComponent>(this);
  return !(MeshComponent && MeshComponent->StaticMesh && !MeshComponent->StaticMesh->bCanBeBaseForPawns);
}


UBOOL UPrimitiveComponent::GetTraceCollisionUsage(BYTE TracePurpose, UBOOL& bInOutSimple, UBOOL& bOutIgnore) const {
  // A purpose outside the channel range counts as answered, with the caller's defaults left in
  // place.
  if (TracePurpose >= COLLISIONCHANNEL_Num) return TRUE;
  // The most specific answer wins: the component's own response, then its mesh's usage, then an
  // engine default. The outputs come in holding the caller's defaults.
  if (ChannelResponse.Lookup(TracePurpose, bInOutSimple, bOutIgnore)) return TRUE;
  INT DefaultIndex = 0;
  if (const UStaticMeshComponent* MeshComponent = Cast<UStaticMeshComponent>(this)) {
    if (MeshComponent->StaticMesh &&
        UTraceCollisionMeshUsage::Lookup(MeshComponent->StaticMesh->TraceCollisionMeshUsage, TracePurpose,
                                         bInOutSimple, bOutIgnore)) {
      return TRUE;
    }
    const ULODPolicy* Policy = MeshComponent->GetLODPolicy();
    const BYTE Category = Policy ? Policy->TraceUsageCategory : 0;
    // Category 0, or no policy, takes default 0; category 2 takes default 1; any other, such as 1
    // or 3, takes default 2. Components that are not static meshes stay at default 0.
    DefaultIndex = Category == 0 ? 0 : (Category == 2 ? 1 : 2);
  } else if (const USkeletalMeshComponent* SkelComponent = Cast<USkeletalMeshComponent>(this)) {
    if (SkelComponent->SkeletalMesh &&
        UTraceCollisionMeshUsage::Lookup(SkelComponent->SkeletalMesh->TraceCollisionMeshUsage, TracePurpose,
                                         bInOutSimple, bOutIgnore)) {
      return TRUE;
    }
  }
  return UTraceCollisionMeshUsage::Lookup(GetDefaultUsage(DefaultIndex), TracePurpose, bInOutSimple, bOutIgnore);
}
