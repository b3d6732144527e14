// Physics object records: one record per body (the single body of a primitive, one instance of
// an instanced mesh, a skeletal mesh with its physics asset, a brush, a cylinder), through which
// the collision queries and the game reach the body behind a hit or a component. The record's
// kind says who answers for it; a handle names a record by its body, small enough to store.
//
// Components make their record on first use (UPrimitiveComponent::GetPhysicsObject) and release
// it with themselves; every request refreshes what the record takes from the component.
#pragma once

#include "UnCollision.h"
#include "UnMatrix.h"

class UPhysicalMaterial;
class UPrimitiveComponent;
class UStaticMesh;
class URB_BodySetup;
class UPhysicsAsset;
class UPhysicsAssetInstance;
class USkeletalMesh;
class FMemStack;
class FArchive;
struct FCollisionQuery;
class FCollisionShape;
class UObject;
struct FBoxSphereBounds;
template <class T> class TArray;

enum EPhysicsObjectKind : INT {
  PHYSOBJKIND_Primitive = 0,      // the single body of a primitive component
  PHYSOBJKIND_MeshInstance = 1,   // one instance of an instanced static mesh component
  PHYSOBJKIND_IAVInstance = 2,    // one instance of the game's crowd and ambient (IAV) component
  PHYSOBJKIND_OwnBounds = 3,      // a body with its own box and transform, made from a kind-0 record
  PHYSOBJKIND_SkeletalMesh = 4,   // a skeletal mesh component with its physics asset
  PHYSOBJKIND_Brush = 5,          // a brush component
  PHYSOBJKIND_Cylinder = 6,       // a cylinder component
};

// The record's flag word.
inline constexpr DWORD PHYSOBJF_BlockActors = 0x2;         // the component blocks actors
inline constexpr DWORD PHYSOBJF_BlockZeroExtent = 0x4;     // line queries may hit it
inline constexpr DWORD PHYSOBJF_BlockNonZeroExtent = 0x8;  // box and shape queries may hit it
inline constexpr DWORD PHYSOBJF_CanStepUpOn = 0x10;        // pawns may step up onto it
inline constexpr DWORD PHYSOBJF_CanBeFloor = 0x20;         // pawns may stand on it
inline constexpr DWORD PHYSOBJF_WorldGeometry = 0x80;      // its owner is part of the world's geometry
inline constexpr DWORD PHYSOBJF_HasBody = 0x100;           // its physics body exists
inline constexpr DWORD PHYSOBJF_AllowSimple = 0x800;       // simple collision may answer for it
inline constexpr DWORD PHYSOBJF_AllowComplex = 0x1000;     // its triangles may answer for it
inline constexpr DWORD PHYSOBJF_PoseDriven = 0x2000;       // a ragdoll driven toward the animated pose

// The 16-byte key by which the physics integration names a record: {component, index, kind}.
struct FPhysicsObjectHandle {
  UPrimitiveComponent* Component = nullptr;
  INT InstanceIndex = 0;  // 0 except for IAV instances
  INT Kind = PHYSOBJKIND_Primitive;

  // The record, or null: a component without a record yet, an IAV instance index outside the
  // component's handle list (negative included) or an instance without collision.
  FPhysicsObject* GetPhysicsObject() const;
  // Stored as the component, then the index and the kind as 32-bit values.
  friend FArchive& operator<<(FArchive& Ar, FPhysicsObjectHandle& Handle);
  bool operator==(const FPhysicsObjectHandle& Other) const {
    return Component == Other.Component && InstanceIndex == Other.InstanceIndex && Kind == Other.Kind;
  }
};

#pragma pack(push, 4)
struct FPhysicsObject {
  INT Kind = PHYSOBJKIND_Primitive;
  UPrimitiveComponent* Component = nullptr;
  // The body's transform: the component's local-to-world, or the creator's matrix (kinds 2, 3).
  const FMatrix* Transform = nullptr;
  DWORD Flags = 0;
  // Kinds 0, 1, 3: body set-up, static mesh and a further component value; kind 4: physics asset,
  // skeletal mesh and physics-asset instance; kind 2: the creator's value and pointer.
  union {
    struct {
      URB_BodySetup* BodySetup;
      UStaticMesh* StaticMesh;
      void* ComponentValue;
    } Mesh;
    struct {
      UPhysicsAsset* PhysicsAsset;
      USkeletalMesh* SkeletalMesh;
      UPhysicsAssetInstance* AssetInstance;
    } Skeletal;
    struct {
      void* Value;
      void* Pointer;
      void* Cleared;
    } Creator;
  };
  // Kind 1: the instance's transform in the component's space; kinds 1 and 2: the instance index.
  const FMatrix* InstanceTransform = nullptr;
  INT InstanceIndex = 0;
  // Bits a user of the record holds clear whatever the component says (HoldFlagsClear); kept by
  // refreshes like the ragdoll mark.
  DWORD HeldClearFlags = 0;
  // A stand-alone proxy (InitMoverProxyHandle): its own transform and bounds (origin, box half sizes,
  // sphere radius).
  UBOOL bProxy = FALSE;
  FMatrix ProxyTransform = FMatrix::Identity;
  FVector ProxyOrigin;
  FVector ProxyExtent;
  FLOAT ProxyRadius = 0.f;
  // On the engine's per-tick refresh list.
  UBOOL bOnRefreshList = FALSE;

  FPhysicsObject() : Mesh{nullptr, nullptr, nullptr} {}
  FPhysicsObject(const FPhysicsObject&) = default;
  FPhysicsObject& operator=(const FPhysicsObject&) = default;
  // Leaves the refresh list.
  ~FPhysicsObject();

  // Clears Bits and keeps them clear across refreshes (bHold), or lets the component's state set
  // them again.
  void HoldFlagsClear(DWORD Bits, UBOOL bHold);

  // The shared set-up from a component: kind, component, its local-to-world and the flag word.
  void Init(INT InKind, UPrimitiveComponent* InComponent);
  // The same with the creator's transform (IAV instances), and with its value and pointer.
  void Init(INT InKind, UPrimitiveComponent* InComponent, const FMatrix* InTransform);
  void Init(INT InKind, UPrimitiveComponent* InComponent, const FMatrix* InTransform, void* Value, void* Pointer);
  // Takes the component-derived bits and data again from the component's current state.
  void Refresh();

  // The body made and released: IAV instances by their component's handler, every other kind by
  // its component's rigid-body set-up.
  void InitBody(UBOOL bFixed) const;
  void TermBody(UObject* Scene) const;
  // 0 for every kind but IAV instances (kind 1 included, although it keeps its index).
  INT GetBodyIndex() const { return Kind == PHYSOBJKIND_IAVInstance ? InstanceIndex : 0; }
  FPhysicsObjectHandle GetHandle() const;
  // Kind 2: the instance's body set-up material (its handler's); others: the component's override.
  UPhysicalMaterial* GetPhysicalMaterial() const;
  // Kind 2: the second reference of the instance's material entry; others: the component's
  // material override.
  UObject* GetMaterialOverride() const;
  // How a query channel tests the body: TRUE when a response answered (a channel of 16 or more
  // answers and leaves both outputs). Kind 2 asks the instance's sources, the others the component.
  UBOOL GetChannelResponse(BYTE Channel, UBOOL& bInOutBlock, UBOOL& bOutIgnore) const;
  // Kind 3: the moved mesh's bounds where the mover holds it, united with its body set-up's box,
  // grown by a unit.
  FBoxSphereBounds GetMoverProxyBounds() const;

  // The body's simple collision as world shapes, appended on Mem (kinds 2 and 3: unless bit 17 of
  // the trace flags, complex collision, asks otherwise and the usage does not answer simple).
  void GatherCollisionGeometry(FMemStack& Mem, TArray<FCollisionShape>& OutGeometry, DWORD TraceFlags,
                               INT Channel) const;

  // The precise test of a query against the record (TRUE on a hit, Result filled).
  static UBOOL CheckQuery(FCheckResult& Result, const FPhysicsObject& Object, const FCollisionQuery& Query);
  // 0 none, 1 simple, 2 complex.
  INT ChooseMeshCollision(const FCollisionQuery& Query) const;
  INT ChooseSkeletalCollision(const FCollisionQuery& Query) const;
  // The transform the checks use: the record's, with a kind-1 instance's composed with it.
  FMatrix GetCheckTransform() const;
};
#pragma pack(pop)

// Tests a body set-up's simple collision (boxes, convex hulls, spheres, capsules) placed by
// Transform with Scale (spheres and capsules only under a uniform scale).
struct FKAggregateGeom;
UBOOL CheckAggregateGeometry(FCheckResult& Result, const FKAggregateGeom& Geometry, const FMatrix& Transform,
                             const FVector& Scale, const FCollisionQuery& Query);
// Tests the bodies of a physics asset on a skeletal mesh component.
class USkeletalMeshComponent;
UBOOL CheckPhysicsAssetBodies(FCheckResult& Result, UPhysicsAsset* PhysicsAsset, USkeletalMeshComponent* Component,
                              const FCollisionQuery& Query, const FMatrix& RecordTransform);
