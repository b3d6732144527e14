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
#include "UnPhysicsAsset.h"
#include "UnPrimitiveComponent.h"
#include "UnSkeletalMeshComponent.h"
#include "UnStaticMeshComponent.h"
#include "UnVolume.h"

namespace {

INT KindOfComponent(const UPrimitiveComponent* Component) {
  if (Component->IsA(USkeletalMeshComponent::StaticClass())) return PHYSOBJKIND_SkeletalMesh;
  if (Component->IsA(UBrushComponent::StaticClass())) return PHYSOBJKIND_Brush;
  if (Component->IsA(UCylinderComponent::StaticClass())) return PHYSOBJKIND_Cylinder;
  return PHYSOBJKIND_Primitive;
}

UTraceCollisionMeshUsage* GetDefaultUsage(INT Index) {
  if (!GEngine || !GEngine->DefaultTraceCollisionUsages.IsValidIndex(Index)) return nullptr;
  return GEngine->DefaultTraceCollisionUsages[Index];
}

}  // namespace

// ----------------------------------------------------------------------------------------------
// The record.

void FPhysicsObject::Init(INT InKind, UPrimitiveComponent* InComponent) {
  Init(InKind, InComponent, InComponent ? &InComponent->LocalToWorld : nullptr);
}

void FPhysicsObject::Init(INT InKind, UPrimitiveComponent* InComponent, const FMatrix* InTransform) {
  Kind = InKind;
  Component = InComponent;
  Transform = InTransform;
  Mesh = {nullptr, nullptr, nullptr};
  Refresh();
}

void FPhysicsObject::Init(INT InKind, UPrimitiveComponent* InComponent, const FMatrix* InTransform, void* Value,
                          void* Pointer) {
  Init(InKind, InComponent, InTransform);
  Creator = {Value, Pointer, nullptr};
}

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
  Flags &= ~HeldClearFlags;
}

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
  Handle.InstanceIndex = Kind == PHYSOBJKIND_IAVInstance ? InstanceIndex : 0;
  Handle.Kind = Kind;
  return Handle;
}

void FPhysicsObject::InitBody(UBOOL bFixed) const {
  // IAV instances are made by their component's handler, which this platform has none of.
  if (Component && Kind != PHYSOBJKIND_IAVInstance) Component->InitComponentRBPhys(bFixed);
}

void FPhysicsObject::TermBody(UObject* Scene) const {
  if (Component && Kind != PHYSOBJKIND_IAVInstance) Component->TermComponentRBPhys(Scene);
}

FArchive& operator<<(FArchive& Ar, FPhysicsObjectHandle& Handle) {
  UObject* Object = Handle.Component;
  Ar << Object;
  if (Ar.IsLoading()) Handle.Component = Cast<UPrimitiveComponent>(Object);
  Ar << Handle.InstanceIndex << Handle.Kind;
  return Ar;
}

FPhysicsObject* FPhysicsObjectHandle::GetPhysicsObject() const {
  if (!Component) return nullptr;
  // Instances keep their records in their own component's arrays, which answer for them.
  if (Kind == PHYSOBJKIND_IAVInstance || Kind == PHYSOBJKIND_MeshInstance) return nullptr;
  return Component->PeekPhysicsObject();
}

UPhysicalMaterial* FPhysicsObject::GetPhysicalMaterial() const {
  return Component ? Component->PhysMaterialOverride : nullptr;
}

FMatrix FPhysicsObject::GetCheckTransform() const {
  const FMatrix Base = Transform ? *Transform : (Component ? Component->LocalToWorld : FMatrix::Identity);
  if (Kind == PHYSOBJKIND_MeshInstance && InstanceTransform) return *InstanceTransform * Base;
  return Base;
}

// ----------------------------------------------------------------------------------------------
// The components' side.

FPhysicsObject* UPrimitiveComponent::GetPhysicsObject() {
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
  mPhysicsObject = nullptr;
}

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
  if (TracePurpose >= COLLISIONCHANNEL_Num) return TRUE;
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
