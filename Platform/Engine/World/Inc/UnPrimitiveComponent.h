// Primitive components: components with a place, bounds and (for some) a collision shape, and the
// cylinder that pawns collide with.
//
// A primitive that collides (CollideActors, its owner's bCollideActors, a shape) is an element of
// its world's collision hash while attached: its hits report it as Component and its owner as
// Actor, and the element follows it whenever its transform or its collision settings change.
#pragma once

#include "UnCollision.h"
#include "UnCollisionHash.h"
#include "UnColor.h"
#include "UnComponent.h"
#include "UnMeshBuiltData.h"
#include "UnRotator.h"
#include "UnScript.h"
#include "UnString.h"

class FPrimitiveSceneProxy;
class FGJKGeom;
class FMemStack;
struct FPhysicsObject;
class UMaterialInterface;
class ULightEnvironmentComponent;
class UPhysicalMaterial;
class UTexture;

// Bounds as a box and a sphere around one origin.
struct FBoxSphereBounds {
  FVector Origin;
  FVector BoxExtent;
  FLOAT SphereRadius = 0.f;

  FBoxSphereBounds() = default;
  FBoxSphereBounds(const FVector& InOrigin, const FVector& InBoxExtent, FLOAT InSphereRadius)
      : Origin(InOrigin), BoxExtent(InBoxExtent), SphereRadius(InSphereRadius) {}
  // Around a box; an empty box gives zero bounds at the origin.
  explicit FBoxSphereBounds(const FBox& Box);
  FBox GetBox() const { return FBox(Origin - BoxExtent, Origin + BoxExtent); }
};

// Game additions: the W2 bits that stand for collision switches, and the bits of a mesh's
// smart-object word.
enum : DWORD {
  PRIMFLAGS2_CollideActors = 0x100,
  PRIMFLAGS2_BlockActors = 0x1000,
  PRIMFLAGS2_BlockRigidBody = 0x80000,
};
enum : DWORD {
  PRIMSO_MoverReaction = 0x1,
  PRIMSO_BreakReaction = 0x2,
  PRIMSO_MonostaticReaction = 0x4,
  PRIMSO_RenderParametersChanged = 0x8,
};

class UPrimitiveComponent : public UActorComponent {
  DECLARE_CLASS(UPrimitiveComponent, UActorComponent, CLASS_Abstract, Engine)

public:
  // Placement relative to the parent; an absolute part ignores the parent's.
  FVector Translation;
  FRotator Rotation;
  FLOAT Scale = 1.f;
  FVector Scale3D = FVector(1.f, 1.f, 1.f);
  BITFIELD AbsoluteTranslation : 1 = 0;
  BITFIELD AbsoluteRotation : 1 = 0;
  BITFIELD AbsoluteScale : 1 = 0;

  // Collision: whether it takes part at all, whether it blocks actors, and which checks see it.
  BITFIELD CollideActors : 1 = 1;
  BITFIELD BlockActors : 1 = 1;
  BITFIELD BlockZeroExtent : 1 = 1;
  BITFIELD BlockNonZeroExtent : 1 = 1;
  BITFIELD BlockRigidBody : 1 = 0;
  // Its owner hears of the rigid-body collisions of its body (RigidBodyCollision).
  BITFIELD bNotifyRigidBodyCollision : 1 = 0;
  // Rendering state the game reads.
  BITFIELD HiddenGame : 1 = 0;
  BITFIELD HiddenEditor : 1 = 0;
  BITFIELD CastShadow : 1 = 1;
  // Its second shadow switch, independent of CastShadow (dynamic shadows).
  BITFIELD bCastDynamicShadow : 1 = 1;
  BITFIELD bOnlyOwnerSee : 1 = 0;
  BITFIELD bOwnerNoSee : 1 = 0;
  // Shown as the skeletal mesh it hangs on is (an arrow held at the bow).
  BITFIELD bHeldDisplay : 1 = 0;
  UPhysicalMaterial* PhysMaterialOverride = nullptr;
  // The light environment it is lit by; none: the scene's lights directly.
  ULightEnvironmentComponent* LightEnvironment = nullptr;
  // The component whose shadow it is cast with; none: its own.
  UPrimitiveComponent* ShadowParent = nullptr;
  // Game time it was last drawn and last handed to the renderer.
  FLOAT LastRenderTime = 0.f;
  FLOAT LastSubmitTime = 0.f;
  // The depth-priority group it draws in (ESceneDepthPriorityGroup).
  BYTE DepthPriorityGroup = 1;  // SDPG_World
  // The colour its wire drawing uses.
  FColor WireframeColor = FColor(255, 255, 255, 255);

  // Native state, kept current while attached.
  FCollisionChannelResponse ChannelResponse;
  FMatrix LocalToWorld = FMatrix::Identity;
  FBoxSphereBounds Bounds;

  FVector GetOrigin() const { return LocalToWorld.GetOrigin(); }

  // The shape the collision hash and the checks use, in world space. FALSE for none.
  virtual UBOOL GetCollisionShape(FCollisionShape& OutShape) const;
  // Bounds from the shape (zero bounds at the origin without one).
  virtual void UpdateBounds();
  // The checks of this primitive alone (end point first, TRUE when clear), against its shape.
  // A hit reports the primitive, its owner and its physical material.
  virtual UBOOL LineCheck(FCheckResult& Result, const FVector& End, const FVector& Start, const FVector& Extent,
                          DWORD TraceFlags);
  virtual UBOOL PointCheck(FCheckResult& Result, const FVector& Location, const FVector& Extent, DWORD TraceFlags);
  // The physical material a hit on this primitive reports.
  virtual UPhysicalMaterial* GetHitPhysMaterial(const FCheckResult& Hit) const;
  // Whether its collision depends on something that is about to be collected (a mesh pending
  // kill): the collision hash lets go of it before the collection.
  virtual UBOOL IsCollisionDataPendingKill() const { return FALSE; }

  // Whether it takes part in collision now: attached in a world, CollideActors, and an owner that
  // collides with actors.
  UBOOL ShouldCollide() const;
  UBOOL IsInCollisionHash() const { return CollisionHandle.IsValid(); }
  // Brings the collision hash's element in line with the component's settings and shape (puts it
  // in, updates it, or takes it out). Settings changed by hand take effect through this.
  void UpdateCollision();

  // Setters that keep the component's world in step.
  void SetTranslation(const FVector& NewTranslation);
  void SetRotation(const FRotator& NewRotation);
  void SetScale(FLOAT NewScale);
  void SetHiddenGame(UBOOL bNewHidden);
  void SetActorCollision(UBOOL bNewCollideActors, UBOOL bNewBlockActors);
  void SetTraceBlocking(UBOOL bNewBlockZeroExtent, UBOOL bNewBlockNonZeroExtent);
  void SetPhysMaterialOverride(UPhysicalMaterial* NewPhysMaterial);
  void SetLightEnvironment(ULightEnvironmentComponent* NewLightEnvironment) { LightEnvironment = NewLightEnvironment; }
  void SetShadowParent(UPrimitiveComponent* NewShadowParent) { ShadowParent = NewShadowParent; }
  // Also the owner's LastRenderTime, when later.
  void SetLastRenderTime(FLOAT Time);

  // The matrix of the component's own placement within its parent.
  FMatrix GetRelativeTransform() const;

  // -- Rendering --------------------------------------------------------------------------------
  // Its rendering-thread copy, made when it attaches (null for primitives that draw nothing).
  virtual FPrimitiveSceneProxy* CreateSceneProxy() { return nullptr; }
  // The materials of its elements; null where it has none.
  virtual INT GetNumElements() const { return 0; }
  virtual UMaterialInterface* GetMaterial(INT /*ElementIndex*/) const { return nullptr; }
  // Appends the materials it draws with (by default its elements', without the empty ones).
  virtual void GetUsedMaterials(TArray<UMaterialInterface*>& OutMaterials) const;
  FPrimitiveSceneProxy* GetSceneProxy() const { return SceneProxy; }

  // Physics: an impulse on its body (a bone's body for a mesh) at Position. No scene simulates
  // bodies on this platform, so the impulses are summed until the physics takes them
  // (TakePendingImpulse), with the place and bone of the last one.
  virtual void AddImpulse(const FVector& Impulse, const FVector& Position = FVector(), FName BoneName = NAME_None,
                          UBOOL bVelChange = FALSE);
  FVector TakePendingImpulse();
  // Its rigid body made in its world's physics scene (simulated when its owner's physics is
  // PHYS_RigidBody and not bFixed, else fixed) and released; a component without a shape the
  // physics can take has none.
  virtual void InitComponentRBPhys(UBOOL bFixed);
  virtual void TermComponentRBPhys(UObject* InScene);
  // The rigid-body switches: whether it blocks rigid bodies (read when its body is made), and
  // whether its owner hears of its body's collisions (a live body's shapes report contacts or stop).
  void SetBlockRigidBody(UBOOL bNewBlockRigidBody);
  void SetNotifyRigidBodyCollision(UBOOL bNewNotify);
  // Wakes its body (a mesh: the bone's body, or every body without a bone).
  virtual void WakeRigidBody(FName BoneName = NAME_None);
  NOT_REFLECTED class PxRigidActor* BodyActor = nullptr;
  // The body record its actor points back to, made with the first body and kept for the next.
  class URB_BodyInstance* BodyInstance = nullptr;
  NOT_REFLECTED FVector PendingImpulse;
  NOT_REFLECTED FVector LastImpulsePosition;
  NOT_REFLECTED FName LastImpulseBone;

  // Game additions.
  // Reflections from its own textures instead of the scene's.
  BITFIELD mOverrideReflectionTexture : 1 = 0;
  UTexture* mReflectionTexture = nullptr;
  UTexture* mReflectionTextureNextGen = nullptr;
  // The engine's three primitive flag words as the game writes them: W1 lighting and rendering,
  // W2 collision, W3 options. W2's collision bits stand for the switches above once applied
  // (ApplyCollisionFlags); the others are the renderer's and are only kept.
  DWORD PrimitiveFlags1 = 0;
  DWORD PrimitiveFlags2 = 0;
  DWORD PrimitiveFlags3 = 0;
  // The physics channel its body goes into, and an engine value the game clears on its meshes.
  NOT_REFLECTED BYTE RBChannel = 0;
  // The rigid-body channels its body collides with (a bit per channel).
  NOT_REFLECTED DWORD RBCollideWithChannels = 0;
  NOT_REFLECTED INT RBEngineValue = 0;
  // Scales what its light environment gives it.
  NOT_REFLECTED FLOAT LightEnvironmentValue = 1.f;
  // The game's rendering settings copied word for word (six and eight words), opaque here.
  DWORD GameRenderValues[6] = {};
  DWORD GameRenderValues2[8] = {};
  // The smart-object word of mesh components (PRIMSO_...), and the mesh option value its smart
  // object gives every mesh it builds.
  DWORD SmartObjectFlags = 0;
  DWORD MeshOptionValue = 0;
  // The float parameters its materials read by index (highlights, focus). A value other than 0
  // set with a blend time above 0 comes in over that time, from the value it had
  // (Engine/Src/PrimitiveGameParameters.cpp); an index outside the table sets nothing.
  static constexpr INT NumGameParameters = 27;
  void SetGameParameter(INT Index, FLOAT Value, FLOAT BlendTime);
  // The value now (at appSeconds); 0 for an index outside the table.
  FLOAT GetGameParameter(INT Index) const;
  FLOAT GetGameParameterTarget(INT Index) const;
  struct FGameParameter {
    FLOAT From = 0.f;
    FLOAT To = 0.f;
    DOUBLE StartTime = 0.0;
    FLOAT BlendTime = 0.f;
  };
  NOT_REFLECTED FGameParameter GameParameters[NumGameParameters];
  // CollideActors, BlockActors and BlockRigidBody from W2, and the collision hash follows; and
  // the other way, W2's collision bits from the switches as they are.
  void ApplyCollisionFlags();
  void CaptureCollisionFlags();
  // The record of its body for the collision queries (Engine/): made on first use, its flags and
  // data taken again from the component at every call; released with the component.
  FPhysicsObject* GetPhysicsObject();
  FPhysicsObject* PeekPhysicsObject() const { return mPhysicsObject; }
  void ReleasePhysicsObject();
  // How a collision query of a trace purpose (0..15) tests it: its own channel response, then
  // what its kind asks further (its mesh's usage, the engine's defaults). TRUE when one answered;
  // without an answer both outputs keep the caller's values.
  virtual UBOOL GetTraceCollisionUsage(BYTE TracePurpose, UBOOL& bInOutSimple, UBOOL& bOutIgnore) const;
  // Components that keep one body per instance (the game's crowd and ambient instances) answer
  // for each instance's record: the record (null for an index out of range or an instance without
  // collision), how a query channel tests it, its material override, and the making and releasing
  // of its body. The base keeps no instances.
  virtual FPhysicsObject* GetInstancePhysicsObject(INT /*Index*/) const { return nullptr; }
  virtual UBOOL GetInstanceChannelResponse(INT /*Index*/, BYTE Channel, UBOOL& bInOutBlock, UBOOL& bOutIgnore) const {
    return GetTraceCollisionUsage(Channel, bInOutBlock, bOutIgnore);
  }
  virtual UObject* GetInstanceMaterialOverride(INT /*Index*/) const { return nullptr; }
  virtual void CreateInstanceBody(INT /*Value*/, INT /*Index*/) {}
  virtual void DestroyInstanceBody(INT /*Value*/, INT /*Index*/) {}
  // What its body's record reports to pawns: whether it may be stepped onto and stood on.
  virtual UBOOL CanBeSteppedOn() const;
  virtual UBOOL CanBeFloorForPawns() const;
  // Its simple collision as convex shapes on Mem (the caller's mark releases them; their
  // destructors are not run), appended to Shapes. The base appends nothing.
  virtual void GetGJKGeoms(FMemStack& Mem, TArray<FGJKGeom*>& Shapes, DWORD TraceFlags, BYTE Channel);
  void BeginDestroy() override;

protected:
  void Attach() override;
  void Detach() override;
  void UpdateTransform() override;

private:
  void RemoveFromCollisionHash();
  void CreateRenderState();
  void DestroyRenderState();
  FCollisionHashHandle CollisionHandle;
  NOT_REFLECTED FPrimitiveSceneProxy* SceneProxy = nullptr;
  NOT_REFLECTED FPhysicsObject* mPhysicsObject = nullptr;

  friend class UWorld;
};

// An upright cylinder around the component's origin: the collision of pawns. It does not turn or
// scale with its parent.
class UCylinderComponent : public UPrimitiveComponent {
  DECLARE_CLASS(UCylinderComponent, UPrimitiveComponent, 0, Engine)

public:
  FLOAT CollisionRadius = 22.f;
  // Half the height.
  FLOAT CollisionHeight = 22.f;
  BITFIELD bDrawBoundingBox : 1 = 1;

  // Sizes below zero count by their size.
  void SetCylinderSize(FLOAT NewRadius, FLOAT NewHeight);
  FVector GetExtent() const { return FVector(CollisionRadius, CollisionRadius, CollisionHeight); }

  UBOOL GetCollisionShape(FCollisionShape& OutShape) const override;

  // Game additions (Engine/Src/GJKGeomPrimitives.cpp): the cylinder as a convex shape, and the
  // query shape tested against it in place or swept (the sweep's time pulled back unless
  // TRACE_Accurate). TRUE when nothing was hit; a hit names the owner and the component.
  void GetGJKGeoms(FMemStack& Mem, TArray<FGJKGeom*>& Shapes, DWORD TraceFlags, BYTE Channel) override;
  UBOOL GJKGeomOverlap(FCheckResult& Result, const FGJKGeom& Shape, DWORD TraceFlags, BYTE Channel);
  UBOOL GJKGeomSweep(FCheckResult& Result, const FVector& End, const FVector& Start, const FGJKGeom& Shape,
                     DWORD TraceFlags, BYTE Channel);
};

// Game additions (Engine/Src/MeshComponentRecords.cpp): a mesh parameter fading from its value to
// a target over a time (from a start time of the world's clock), and what a mesh component keeps
// in level records and checkpoints: the full names of its guidance overrides (three lists) and
// its parameters' values (ExtraValues stays empty).
struct FGuidanceDataRecord;
class UGuidanceMaterial;
struct FMeshParameterFade {
  INT ParameterIndex = 0;
  FLOAT CurrentValue = 0.f;
  FLOAT TargetValue = 0.f;
  FLOAT FadeTime = 0.f;
  FLOAT FadeStartTime = 0.f;
};
DECLARE_STRUCT(FMeshParameterFade)
struct FMeshParameterValue {
  BYTE ParameterIndex = 0;
  FLOAT Value = 0.f;
};
DECLARE_STRUCT(FMeshParameterValue)
struct FMeshComponentPersistentRecord {
  TArray<FString> GuidanceOverrides0;
  TArray<FString> GuidanceOverrides1;
  TArray<FString> GuidanceOverrides2;
  TArray<FMeshParameterValue> ParameterValues;
  TArray<INT> ExtraValues;
};
DECLARE_STRUCT(FMeshComponentPersistentRecord)

// A primitive that draws a mesh: the materials of its elements, as content or the game set them.
class UMeshComponent : public UPrimitiveComponent {
  DECLARE_CLASS(UMeshComponent, UPrimitiveComponent, CLASS_Abstract, Engine)

public:
  TArray<UMaterialInterface*> Materials;

  INT GetNumElements() const override { return Materials.Num(); }
  UMaterialInterface* GetMaterial(INT ElementIndex) const override {
    return Materials.IsValidIndex(ElementIndex) ? Materials(ElementIndex) : nullptr;
  }
  // The element's material (none: the mesh's own); the list grows to reach the element.
  void SetMaterial(INT ElementIndex, UMaterialInterface* Material);

  // Moved without passing the places between this frame (a cut in a cinematic): motion that
  // follows the mesh's movement starts over.
  BITFIELD bTeleported : 1 = 0;

  // Game additions: a flag word the game's code keeps on its meshes (bits 29 and 30: a held item
  // placed by offsets of its own).
  DWORD mMeshFlags = 0;
  // What the lighting build left it (a smart object's components get them from its built data):
  // the data block, a reference and two values, opaque here.
  FMeshBuiltDataBlock BuiltDataBlock;
  UObject* BuiltReference = nullptr;
  QWORD BuiltValues[2] = {0, 0};

  // Game additions (Engine/Src/MeshComponentRecords.cpp): the faded parameters (indices 0 to 26),
  // the key of its guidance overrides in the guidance material registry (none: no overrides), and
  // the parameter values the renderer is given.
  static constexpr INT NumFadedParameters = 27;
  TArray<FMeshParameterFade> FadedParameters;
  NOT_REFLECTED FGuidanceDataRecord* GuidanceKey = nullptr;
  NOT_REFLECTED FLOAT RenderParameters[NumFadedParameters] = {};
  NOT_REFLECTED UBOOL bRenderParametersDirty = FALSE;
  // The last gathering left no fade running: until a parameter is stored again, gathering anew
  // would give the same values.
  NOT_REFLECTED UBOOL bParameterFadesSettled = FALSE;
  // Sets the parameter at once (a fade time of 0 or less) or fades it there from its value now;
  // an index past 26 is ignored.
  void SetFadedParameter(INT ParameterIndex, FLOAT Value, FLOAT FadeTime);
  // The same without handing the values to the renderer: marks them dirty.
  void StoreFadedParameter(INT ParameterIndex, FLOAT Value, FLOAT FadeTime);
  SCRIPT_NATIVE(void, CreateMeshComponentPersistentRecord, (FMeshComponentPersistentRecord & Record))
  // The loaded guidance materials of those full names, in order; names that find none are dropped.
  virtual void ResolveGuidanceMaterials(const TArray<FString>& Names, TArray<UGuidanceMaterial*>& OutMaterials) const;
  SCRIPT_NATIVE(void, ApplyMeshComponentPersistentRecord, (FMeshComponentPersistentRecord & Record))
  // Whether it has faded parameters to keep.
  SCRIPT_NATIVE(UBOOL, ShouldSaveForPersistency, ())
  SCRIPT_NATIVE(UBOOL, ShouldSaveForCheckpoint, ())
  // Runs the fades to the world's time (a fade that has run its time ends on its target) and
  // gathers the values the renderer is given.
  virtual void UpdateParameterFades();
  void Tick(FLOAT DeltaSeconds) override;

  // Game additions: how the mesh reacts to physical hits (the game's physic-reaction behaviour;
  // none by default), which behaviour trees set.
  UObject* PhysicReactionSettings = nullptr;
  // Game additions: what a sound obstruction ray that hits it reports (0..100), or the audio
  // settings' global mesh values when bUseGlobalSoundValues is set.
  FLOAT SoundObstruction = 0.f;
  FLOAT SoundOcclusion = 0.f;
  BITFIELD bUseGlobalSoundValues : 1 = 0;
  // Game additions: how the mesh rocks when its smart object's monostatic reaction tips it: its
  // mass (0 or less: its physical material's density), spring, damping range at each swing
  // through upright, largest tilt in degrees, inertia (all zero: computed from its bounds) and
  // the pivot mode (0 to 4).
  FLOAT MonostaticMass = 0.f;
  FLOAT MonostaticStiffness = 0.f;
  FLOAT MonostaticDampingMin = 0.f;
  FLOAT MonostaticDampingMax = 0.f;
  FLOAT MonostaticMaxAngle = 0.f;
  FVector MonostaticInertia;
  BYTE MonostaticPivotMode = 0;
};

// Game additions (Engine/Src/MeshComponentRecords.cpp): one of the 27 per-primitive rendering
// parameters of a mesh component, set (fade 0) or faded, kept for the renderer until
// CommitPrimitiveParameters hands them over. Indexes outside 0..26 and components that draw no
// mesh are ignored.
void SetPrimitiveParameter(UPrimitiveComponent* Mesh, INT ParameterIndex, FLOAT Value, FLOAT Fade);
void CommitPrimitiveParameters(UPrimitiveComponent* Mesh);

// The draw of one view of World: the primitives it shows (attached in World, not hidden in game,
// an owner not hidden, bounds within the view's sides) are marked drawn at the world's time.
class UWorld;
void MarkPrimitivesDrawn(UWorld* World, const FVector& ViewLocation, const FRotator& ViewRotation, FLOAT FOV,
                         FLOAT AspectRatio);

// An editor icon at its owner's place (shown to designers only; it neither collides nor draws in
// game). Designers tell icons apart by the name their owner made them under.
class USpriteComponent : public UPrimitiveComponent {
  DECLARE_CLASS(USpriteComponent, UPrimitiveComponent, 0, Engine)

public:
  UTexture* Sprite = nullptr;

  USpriteComponent();
};

// An arrow the editor shows along the component's rotation (a direction an actor is edited by).
class UArrowComponent : public UPrimitiveComponent {
  DECLARE_CLASS(UArrowComponent, UPrimitiveComponent, 0, Engine)

public:
  FColor ArrowColor = FColor(150, 200, 255, 255);
  FLOAT ArrowSize = 1.f;

  UArrowComponent();
};

// A wire sphere the editor shows round its owner (a radius an actor is edited by).
class UDrawSphereComponent : public UPrimitiveComponent {
  DECLARE_CLASS(UDrawSphereComponent, UPrimitiveComponent, 0, Engine)

public:
  FColor SphereColor = FColor(255, 0, 0, 255);
  FLOAT SphereRadius = 100.f;
  INT SphereSides = 16;
};

class UMaterialInterface;

// The editor's drawing of a light's radius: wire circles and, with a material, a lit sphere.
class UDrawLightRadiusComponent : public UDrawSphereComponent {
  DECLARE_CLASS(UDrawLightRadiusComponent, UDrawSphereComponent, 0, Engine)

public:
  UMaterialInterface* SphereMaterial = nullptr;
  BITFIELD bDrawWireSphere : 1 = 1;
  BITFIELD bDrawLitSphere : 1 = 0;
  // Left to subclasses; the engine's drawing does not read it.
  DWORD LightRadiusFlags = 0;

  UDrawLightRadiusComponent();
};
