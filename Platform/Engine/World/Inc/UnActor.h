// Actors: the objects that live in a level of a world: a place, components, collision flags, a
// physics mode, a base it rides on, an owner, and the script events the engine raises on them.
//
// Events (Touch, Bump, HitWall, Landed, ...) are script functions of the class: game code and
// tests implement them with script handlers (UnScriptHandlers.h) or native bodies, and calling
// one that nobody implements does nothing. The engine asks IsProbing first for the events in the
// probe range, so an unimplemented event costs no call.
#pragma once

#include "UnCollision.h"
#include "UnComponent.h"
#include "UnArray.h"
#include "UnBox.h"
#include "UnGuid.h"
#include "UnRotator.h"
#include "UnScript.h"
#include "UnTick.h"

class ULevel;
class UWorld;
class AWorldInfo;
class APawn;
class APhysicsVolume;
class UPrimitiveComponent;
class USkeletalMeshComponent;
class UAnimNotify_AnimationEvent;
struct FAnimNotifyEventRecord;
class UPhysicalMaterial;
class UInterpGroup;
class USeqAct_Latent;

// Physics modes. Values are the engine's (the game's code and data use them by number).
enum EPhysics : BYTE {
  PHYS_None = 0,
  PHYS_Walking = 1,
  PHYS_Falling = 2,
  PHYS_Swimming = 3,
  PHYS_Flying = 4,
  PHYS_Rotating = 5,
  PHYS_Projectile = 6,
  PHYS_Interpolating = 7,
  PHYS_Spider = 8,
  PHYS_Ladder = 9,
  PHYS_RigidBody = 10,
  PHYS_SoftBody = 11,
  PHYS_NavMeshWalking = 12,
  PHYS_Unused = 13,
  PHYS_Custom = 14,
  // Game additions.
  PHYS_PushThrough = 15,  // moves without being blocked, pushing other pawns aside
  PHYS_MAX = 16,
};
DECLARE_ENUM(EPhysics)

// Network roles. A single-player game runs everything with authority.
enum ENetRole : BYTE {
  ROLE_None = 0,
  ROLE_SimulatedProxy = 1,
  ROLE_AutonomousProxy = 2,
  ROLE_Authority = 3,
  ROLE_MAX = 4,
};
DECLARE_ENUM(ENetRole)

// What an actor collides with, as one setting (SetCollisionType sets the collision flags from it).
enum ECollisionType : BYTE {
  COLLIDE_CustomDefault = 0,  // the flags as they are
  COLLIDE_NoCollision = 1,
  COLLIDE_BlockAll = 2,
  COLLIDE_BlockWeapons = 3,
  COLLIDE_TouchAll = 4,
  COLLIDE_TouchWeapons = 5,
  COLLIDE_BlockAllButWeapons = 6,
  COLLIDE_TouchAllButWeapons = 7,
  COLLIDE_BlockWeaponsKickable = 8,
  COLLIDE_MAX = 9,
};
DECLARE_ENUM(ECollisionType)

// The range of hard-coded names whose events are probed: IsProbing answers TRUE for any other name.
inline constexpr INT NAME_PROBEMIN = 100;
inline constexpr INT NAME_PROBEMAX = 164;

// One contact of a rigid-body collision.
struct FRigidBodyContactInfo {
  FVector ContactPosition;
  FVector ContactNormal;
  FLOAT ContactPenetration = 0.f;
  FVector ContactVelocity[2];
  UPhysicalMaterial* PhysMaterial[2] = {nullptr, nullptr};
};
DECLARE_STRUCT(FRigidBodyContactInfo)

// What a rigid-body collision hands RigidBodyCollision.
struct FCollisionImpactData {
  TArray<FRigidBodyContactInfo> ContactInfos;
  FVector TotalNormalForceVector;
  FVector TotalFrictionForceVector;

  // The same contacts seen from the other body: normals reversed, velocities and materials
  // exchanged.
  void SwapContactOrders();
};
DECLARE_STRUCT(FCollisionImpactData)

// One side of a rigid-body collision.
struct FRigidBodyCollisionInfo {
  AActor* Actor = nullptr;
  UPrimitiveComponent* Component = nullptr;
  INT BodyIndex = INDEX_NONE;
};

class AActor : public UObject {
  DECLARE_CLASS(AActor, UObject, CLASS_Abstract, Engine)

public:
  // -- Placement and movement -------------------------------------------------------------------
  FVector Location;
  FRotator Rotation;
  FLOAT DrawScale = 1.f;
  FVector DrawScale3D = FVector(1.f, 1.f, 1.f);
  // Offset of what it draws from its location.
  FVector PrePivot;
  EPhysics Physics = PHYS_None;
  FVector Velocity;
  FVector Acceleration;
  FVector AngularVelocity;
  // PHYS_Rotating turns by this much per second; bRotateToDesired turns toward DesiredRotation at it.
  FRotator RotationRate;
  FRotator DesiredRotation;
  // The normal of the floor it stands on (walking), as SetBase and SetPhysics were told.
  FVector Floor = FVector(0.f, 0.f, 1.f);

  // -- Relations --------------------------------------------------------------------------------
  AActor* Owner = nullptr;
  APawn* Instigator = nullptr;
  // What it rides on, and the actors riding on it.
  AActor* Base = nullptr;
  TArray<AActor*> Attached;
  // The bone of the base's skeletal mesh it hangs on, if any.
  USkeletalMeshComponent* BaseSkelComponent = nullptr;
  FName BaseBoneName;
  // Its place in the base's frame (the bone's when it hangs on one).
  FVector RelativeLocation;
  FRotator RelativeRotation;
  APhysicsVolume* PhysicsVolume = nullptr;
  // The actors it overlaps and was told of (Touch); each lists the other.
  TArray<AActor*> Touching;
  // The level-script actions running on it over several frames (each lists it among its actors).
  // Kept and cleared by the actions themselves, and only compared, never followed.
  NOT_REFLECTED TArray<USeqAct_Latent*> LatentActions;
  // The actor to hear PostTouch from it once its physics step is over (a touch during the move
  // that may not act at once); a chain, each holding the next.
  AActor* PendingTouch = nullptr;

  // -- Components -------------------------------------------------------------------------------
  TArray<UActorComponent*> Components;
  UPrimitiveComponent* CollisionComponent = nullptr;

  // -- Ticking and life -------------------------------------------------------------------------
  ETickingGroup TickGroup = TG_PreAsyncWork;
  // Scales the frame time this actor sees.
  FLOAT CustomTimeDilation = 1.f;
  // Seconds until it destroys itself; 0 for ever.
  FLOAT LifeSpan = 0.f;
  // Named timers: each calls the named function of its object (the actor itself when none) once
  // its seconds have passed in this actor's ticks; a looping one then starts over.
  struct FTimerData {
    UObject* Object = nullptr;
    FName FuncName;
    FLOAT Rate = 0.f;
    FLOAT Count = 0.f;
    UBOOL bLoop = FALSE;
  };
  NOT_REFLECTED TArray<FTimerData> Timers;
  // Sets (or restarts) the timer of that function and object; a rate of 0 or less clears it.
  void SetTimer(FLOAT InRate, FName InFuncName, UObject* InObject = nullptr, UBOOL bInLoop = FALSE);
  void ClearTimer(FName InFuncName, UObject* InObject = nullptr);
  UBOOL IsTimerActive(FName InFuncName, UObject* InObject = nullptr) const;
  // Advances every timer and calls those that are due, each once, in the order they were set.
  void UpdateTimers(FLOAT DeltaSeconds);
  // Game time of its spawn, and of when one of its primitives was last drawn.
  FLOAT CreationTime = 0.f;
  FLOAT LastRenderTime = 0.f;

  // -- Identity ---------------------------------------------------------------------------------
  FName Tag;
  FGuid ActorGuid;
  ENetRole Role = ROLE_Authority;
  ENetRole RemoteRole = ROLE_None;
  // The level-script events this actor raises; level scripting fills it.
  TArray<UObject*> GeneratedEvents;

  // -- Flags ------------------------------------------------------------------------------------
  // Placed with the level and never moved or destroyed.
  BITFIELD bStatic : 1 = 0;
  // Never destroyed while its level is loaded.
  BITFIELD bNoDelete : 1 = 0;
  // Set once destroyed; the actor is pending kill and waits for collection.
  BITFIELD bDeleteMe : 1 = 0;
  BITFIELD bTickIsDisabled : 1 = 0;
  // Ticked by another ticker (the game's tick manager), never in the world's passes; that ticker
  // also ticks its components, so its Tick leaves them alone.
  NOT_REFLECTED BITFIELD bTickedApart : 1 = 0;
  // Ticks in its group's priority pass, before the other actors of the group.
  BITFIELD bTickPriority : 1 = 0;
  // Ticks (LEVELTICK_PauseTick) while the game is paused.
  BITFIELD bTickWhenPaused : 1 = 0;
  BITFIELD bHidden : 1 = 0;
  // Selected in the editor (what its editor drawings show in full).
  BITFIELD bSelected : 1 = 0;
  BITFIELD bOnlyOwnerSee : 1 = 0;
  // Collision: with other actors, and with the world's geometry; blocking other actors.
  BITFIELD bCollideActors : 1 = 0;
  BITFIELD bCollideWorld : 1 = 0;
  BITFIELD bBlockActors : 1 = 0;
  // Encroachers (movers) pass through it.
  BITFIELD bIgnoreEncroachers : 1 = 0;
  // Collides as an encroacher whatever its physics.
  BITFIELD bCollideAsEncroacher : 1 = 0;
  BITFIELD bProjTarget : 1 = 0;
  // Counts as the level's geometry (static meshes, movers): what HitWall reports.
  BITFIELD bWorldGeometry : 1 = 0;
  BITFIELD bMovable : 1 = 1;
  BITFIELD bCollideComplex : 1 = 0;
  // Spawning moves it out of the world's geometry instead of failing.
  BITFIELD bCollideWhenPlacing : 1 = 0;
  BITFIELD bPushedByEncroachers : 1 = 1;
  // Walking pawns may climb onto it as a step, and stand on it.
  BITFIELD bCanStepUpOn : 1 = 1;
  BITFIELD bCanBeBaseForPawns : 1 = 1;
  // Riding: placed exactly at its relative place on the base; or not turned with the base.
  BITFIELD bHardAttach : 1 = 0;
  BITFIELD bIgnoreBaseRotation : 1 = 0;
  BITFIELD bRotateToDesired : 1 = 0;
  BITFIELD bCanTeleport : 1 = 1;
  // Set by a teleport, cleared by its next physics step.
  BITFIELD bJustTeleported : 1 = 0;
  // Set once PostBeginPlay ran.
  BITFIELD bHasBegunPlay : 1 = 0;
  // Set while its rigid-body follow moves it, cleared on the first frame it stays put.
  BITFIELD bIsMoving : 1 = 0;
  // Checkpoint and level records are made of it whenever they are written, even when an actor of
  // the same path was recorded already.
  BITFIELD bAlwaysRecord : 1 = 0;
  // Placed with its level (filled from the level's content or builder), not spawned at run time:
  // the records of a returning level are matched to such actors by path.
  BITFIELD bLoadedWithLevel : 1 = 0;

  // -- Where it is ------------------------------------------------------------------------------
  ULevel* GetLevel() const;
  // The world of its level; null while the level is in no world.
  UWorld* GetWorld() const;
  AWorldInfo* GetWorldInfo() const;
  // Destroyed or pending kill.
  UBOOL IsPendingKillActor() const { return bDeleteMe || IsPendingKill(); }
  // Location, rotation and draw scale.
  FMatrix LocalToWorld() const;
  FMatrix WorldToLocal() const;
  // The collision cylinder's (radius, radius, half height); zero without one.
  FVector GetCylinderExtent() const;

  // -- Life -------------------------------------------------------------------------------------
  // Right after SpawnActor placed it, before its components attach.
  virtual void Spawned() {}
  // When it enters play (spawned, or its level added to a world that plays): the script events
  // of the same names. Overrides call the base.
  virtual void PreBeginPlay();
  virtual void PostBeginPlay();
  // After the Destroyed event, while it is being taken out of the world.
  virtual void PostScriptDestroyed() {}
  // Through its world (UWorld::DestroyActor). FALSE when it may not be destroyed.
  UBOOL Destroy();

  // -- Ticking ----------------------------------------------------------------------------------
  // One frame: the Tick event, TickSpecial, the physics step, the components' ticks and the life
  // span. DeltaSeconds is the world's, before CustomTimeDilation. FALSE when it did not tick.
  virtual UBOOL Tick(FLOAT DeltaSeconds, ELevelTick TickType);
  // Ticks its attached components that tick (unless a manager ticks them apart); FALSE once a
  // component's tick has destroyed the actor.
  UBOOL TickComponents(FLOAT DeltaSeconds);
  virtual void TickSpecial(FLOAT /*DeltaSeconds*/) {}
  void SetTickGroup(ETickingGroup NewGroup);
  // Enters or leaves its world's priority pass.
  void SetTickPriority(UBOOL bNewPriority);
  virtual void SetTickIsDisabled(UBOOL bNewDisabled) { bTickIsDisabled = bNewDisabled ? 1 : 0; }

  // -- Placement --------------------------------------------------------------------------------
  // A move straight to the place (UWorld::FarMoveActor): FALSE, not moving, when it would not fit.
  UBOOL SetLocation(const FVector& NewLocation);
  // A turn in place (UWorld::MoveActor without a move).
  UBOOL SetRotation(const FRotator& NewRotation);
  // Puts it at the place with the rotation; bNoCheck skips the test for room. FALSE, changing
  // nothing, when it cannot be put there.
  virtual UBOOL TeleportTo(const FVector& DestLocation, const FRotator& DestRotation, UBOOL bNoCheck = FALSE);
  // The map check's findings about this actor (UnMapCheck.h); none by default.
  virtual void CheckForErrors() {}
  // Moves by Delta and, when blocked by a wall, slides along it once. TRUE when it hit something.
  virtual UBOOL MoveSmooth(const FVector& Delta);
  // The same, turning to NewRotation on the way.
  virtual UBOOL MoveSmooth(const FVector& Delta, const FRotator& NewRotation);

  // -- Bases ------------------------------------------------------------------------------------
  // Rides on NewBase from now on (none when null), standing on NewFloor; with a skeletal mesh of
  // the base and a bone or socket name, hangs on that bone. A base that rides on this actor is
  // refused. The old base hears Detach, the new one Attach, this actor BaseChange (bNotifyActor).
  void SetBase(AActor* NewBase, const FVector& NewFloor = FVector(0.f, 0.f, 1.f), UBOOL bNotifyActor = TRUE,
               USkeletalMeshComponent* SkelComp = nullptr, FName AttachName = NAME_None);
  // Whether Other is this actor's base, or its base's, and so on (never for null).
  UBOOL IsBasedOn(const AActor* Other) const;
  // The frame its relative place is measured in: its bone's or its base's; identity without base.
  FMatrix GetBaseFrame() const;
  // Stores its place in its base's frame (after it was moved by hand).
  void UpdateRelativePlacement();

  // -- Physics ----------------------------------------------------------------------------------
  // Changes the physics mode. Walking (and the modes that stand on something) takes NewFloor as
  // base, or looks for the floor below when none is given; falling, flying, projectiles and rigid
  // bodies leave their base unless hard-attached. Virtual: a pawn may hold the mode back (the hero
  // before it is placed).
  virtual void SetPhysics(EPhysics NewPhysics, AActor* NewFloor = nullptr, const FVector& NewFloorV = FVector(0.f, 0.f, 1.f));
  // The frame's physics step for the current mode.
  virtual void PerformPhysics(FLOAT DeltaSeconds);
  // A Matinee move track has just put it at a new place (its mover's driven step); the base does
  // nothing.
  virtual void InterpolationMoved() {}
  virtual FLOAT GetGravityZ();
  // A blocking hit during movement: HitWall on world geometry, Bump both ways on another actor.
  virtual void ProcessHitWall(const FCheckResult& Hit, FLOAT TimeSlice = 0.f);
  // Landing on a walkable floor while falling: the Landed event, then (still falling) no physics,
  // standing on that floor. Pawns walk on instead.
  virtual void ProcessLanded(const FVector& HitNormal, AActor* HitActor, FLOAT RemainingTime, INT Iterations);
  // The fastest the actor falls: its physics volume's terminal velocity (0 or less: no limit).
  virtual FLOAT GetTerminalVelocity() const;
  // The kill height, after each physics step: an actor that moves and is below the world's kill
  // height fell out of the world. FALSE when it did.
  virtual UBOOL CheckStillInWorld();
  // Below the kill height: the actor goes (a pawn dies).
  virtual void FellOutOfWorld() { Destroy(); }
  // Other ran into this actor, or this into Other: the Bump event.
  virtual void NotifyBump(AActor* Other, UPrimitiveComponent* OtherComp, const FVector& HitNormal);
  // Finds the physics volume it is in (the highest priority one containing its location, else the
  // world's default) and, when it changed, tells both volumes and this actor.
  void UpdatePhysicsVolume();

  // -- Collision --------------------------------------------------------------------------------
  ECollisionType CollisionType = COLLIDE_CustomDefault;
  // Changes the collision flags; turning collision off ends every touch, turning it on finds them.
  virtual void SetCollision(UBOOL bNewColActors, UBOOL bNewBlockActors, UBOOL bNewIgnoreEncroachers);
  // The flags of a collision type (COLLIDE_CustomDefault keeps them), and the type noted.
  void SetCollisionType(ECollisionType NewType);
  // Whether Other (hit through Primitive, when given) stops this actor's movement.
  virtual UBOOL IsBlockedBy(const AActor* Other, const UPrimitiveComponent* Primitive = nullptr) const;
  // Whether this actor lets Other through although both block.
  virtual UBOOL IgnoreBlockingBy(const AActor* Other) const;
  // Whether a check by SourceActor with these flags sees this actor's primitive (the primitive's
  // kind already matched the flags).
  virtual UBOOL ShouldTrace(UPrimitiveComponent* Primitive, AActor* SourceActor, DWORD TraceFlags);
  // The primitive-kind trace flags its primitives carry in the collision hash (TRACE_Others, ...).
  virtual DWORD GetTraceKind(const UPrimitiveComponent* Primitive) const;
  // Colliding with actors and moved as a mover: by interpolation or as a rigid body.
  UBOOL IsEncroacher() const;
  // Whether this actor's collision (MyPrimitive, else its collision component) overlaps Other's
  // (OtherPrimitive, else each of Other's colliding primitives); fills Hit when given.
  virtual UBOOL IsOverlapping(AActor* Other, FCheckResult* Hit = nullptr, UPrimitiveComponent* OtherPrimitive = nullptr,
                              UPrimitiveComponent* MyPrimitive = nullptr);
  // Starts touching Other (both are told, Touch); nothing when they already touch.
  void BeginTouch(AActor* Other, UPrimitiveComponent* OtherComp, const FVector& HitLocation, const FVector& HitNormal,
                  UPrimitiveComponent* MyComp = nullptr);
  // Stops touching Other (UnTouch to both, to this one unless bNoNotifySelf).
  void EndTouch(AActor* Other, UBOOL bNoNotifySelf = FALSE);
  // Touches every actor it overlaps where it stands, and ends the touches it no longer overlaps.
  void FindTouchingActors();
  void UnTouchActors();
  // Its collision component and every other attached primitive that collides.
  void GetCollidingPrimitives(TArray<UPrimitiveComponent*>& Out) const;
  // The box around the bounds of its primitives (only those that collide unless bNonColliding);
  // empty when none counts.
  FBox GetComponentsBoundingBox(UBOOL bNonColliding = FALSE) const;

  // -- State ------------------------------------------------------------------------------------
  virtual void SetHidden(UBOOL bNewHidden);
  // FALSE when NewOwner is this actor or owned by it.
  UBOOL SetOwner(AActor* NewOwner);
  // The actor's identity for records that outlive the run; null for actors without one.
  virtual FGuid* GetPersistenceGuid() { return &ActorGuid; }

  // -- Records ----------------------------------------------------------------------------------
  // Checkpoints and level persistency record actors through their script record structures; these
  // are the native parts. Whether an actor that is not always recorded may be recorded.
  virtual UBOOL MayRecord() const { return FALSE; }
  // State beside the record structure, written with the record and read back in the same order.
  virtual void SaveRecordExtra(FArchive& /*Ar*/) {}
  virtual void LoadRecordExtra(FArchive& /*Ar*/) {}

  // -- Initialisation ---------------------------------------------------------------------------
  // The initialisation pass, tried once a frame from its begin play while it waits (controllers
  // and pawns do; AController::AddPendingInitialization lists others) until it answers TRUE: an
  // actor not yet initialised and not being deleted asks MayInitialize; once that holds and every
  // actor it depends on is initialised, its dependencies are dropped and IsReadyForInitialization
  // is asked; when that holds too it is marked initialised and NotifyActorInitialized runs.
  UBOOL InitializeActor();
  // The pass's first step: whether it may start initialising now.
  virtual UBOOL MayInitialize() { return TRUE; }
  // The pass's last step. The default: every component is attached (or there is no world to
  // attach to).
  virtual UBOOL IsReadyForInitialization();
  // Only the actors that wait in the pass go through it: any other is initialised once it has
  // begun play.
  virtual UBOOL IsActorInitialized() const;
  // It has just been initialised: whoever waits for it hears it here.
  virtual void NotifyActorInitialized() {}
  // Actors that must be initialised before it is, each once.
  void AddInitDependency(AActor* Other);
  void RemoveInitDependency(AActor* Other);
  TArray<AActor*> InitDependencies;
  BITFIELD bActorInitialized : 1 = 0;
  // Sets up its rigid bodies in the physics scene (none here: physics is not in this engine yet).
  virtual void InitRBPhys() {}
  // After the physics step: a simulated actor takes the place and velocities of its collision
  // component's body.
  virtual void SyncActorToRBPhysics();

  // -- Editor and cooker ------------------------------------------------------------------------
  // The editor pasted or imported its properties; it is about to make an archetype from it (the
  // cooker's step is the object's Cook).
  virtual void PostEditImport() {}
  virtual void PreCreateArchetype() {}

  // -- Components -------------------------------------------------------------------------------
  // Adds to Components and, in a world, attaches it.
  void AttachComponent(UActorComponent* Component);
  void DetachComponent(UActorComponent* Component);
  // Attaches the components that are not attached yet (in a world) and runs the pending updates.
  // Kinds that attach components of their own (outside Components) extend both passes.
  virtual void UpdateComponents();
  // Every attached component follows the actor's transform now (re-attached with bTransformOnly FALSE).
  void ForceUpdateComponents(UBOOL bTransformOnly = TRUE);
  virtual void ClearComponents();

  // -- Events -----------------------------------------------------------------------------------
  // Final: asked of every actor every frame, so the tick calls it directly.
  UBOOL IsProbing(FName ProbeName) final;

  SCRIPT_EVENT(void, Tick, (FLOAT DeltaTime))
  SCRIPT_EVENT(void, Touch, (AActor * Other, UPrimitiveComponent* OtherComp, FVector HitLocation, FVector HitNormal))
  SCRIPT_EVENT(void, UnTouch, (AActor * Other))
  SCRIPT_EVENT(void, PostTouch, (AActor * Other))
  SCRIPT_EVENT(void, Bump, (AActor * Other, UPrimitiveComponent* OtherComp, FVector HitNormal))
  SCRIPT_EVENT(void, HitWall, (FVector HitNormal, AActor* Wall, UPrimitiveComponent* WallComp))
  SCRIPT_EVENT(void, Landed, (FVector HitNormal, AActor* FloorActor))
  SCRIPT_EVENT(void, Falling, ())
  SCRIPT_EVENT(void, RigidBodyCollision,
               (UPrimitiveComponent * HitComponent, UPrimitiveComponent* OtherComponent,
                const FCollisionImpactData& RigidCollisionData, INT ContactIndex))
  SCRIPT_EVENT(void, PreBeginPlay, ())
  SCRIPT_EVENT(void, PostBeginPlay, ())
  SCRIPT_EVENT(void, Destroyed, ())
  SCRIPT_EVENT(void, BaseChange, ())
  SCRIPT_EVENT(void, Attach, (AActor * Other))
  SCRIPT_EVENT(void, Detach, (AActor * Other))
  SCRIPT_EVENT(UBOOL, EncroachingOn, (AActor * Other))
  SCRIPT_EVENT(void, EncroachedBy, (AActor * Other))
  SCRIPT_EVENT(void, PhysicsVolumeChange, (APhysicsVolume * NewVolume))
  // A matinee group took control of it (also when a checkpoint restores a matinee in play): the
  // matinee action and the group's instance (the level-script types lie above the world's).
  SCRIPT_EVENT(void, InterpolationStarted, (UObject * InterpAction, UObject* GroupInst))

  void PostInitProperties() override;
  void BeginDestroy() override;

protected:
  // A component made by a constructor: a sub-object of this actor named Name, with the values of
  // the archetype's sub-object of that name when it has one. Not attached or listed.
  template <class T> T* CreateComponent(const TCHAR* Name) {
    return static_cast<T*>(CreateComponentObject(T::StaticClass(), FName(Name)));
  }
  UActorComponent* CreateComponentObject(UClass* ComponentClass, FName Name);

  // The physics steps of the engine's modes.
  virtual void PhysFalling(FLOAT DeltaSeconds, INT Iterations);
  virtual void PhysFlying(FLOAT DeltaSeconds);
  virtual void PhysProjectile(FLOAT DeltaSeconds);
  virtual void PhysRotating(FLOAT DeltaSeconds);
  // Turns toward DesiredRotation at RotationRate (bRotateToDesired).
  virtual void PhysicsRotation(FLOAT DeltaSeconds);

public:
  // A rigid-body collision between one of its bodies (MyInfo) and another: raises
  // RigidBodyCollision with its component, the other's and the contacts.
  virtual void OnRigidBodyCollision(const FRigidBodyCollisionInfo& MyInfo, const FRigidBodyCollisionInfo& OtherInfo,
                                    const FCollisionImpactData& RigidCollisionData);

  // The editor moved it (bFinished: the move is over).
  virtual void PostEditMove(UBOOL /*bFinished*/) {}

  // A matinee group's animation track takes control of its animation, and gives it back (the
  // group's instance is made, and let go). In the editor, before play, the preview variant begins
  // instead. The base does nothing.
  virtual void MAT_BeginAnimControl(UInterpGroup* /*InInterpGroup*/) {}
  virtual void MAT_FinishAnimControl(UInterpGroup* /*InInterpGroup*/) {}
  virtual void PreviewBeginAnimControl(UInterpGroup* InInterpGroup) { MAT_BeginAnimControl(InInterpGroup); }

  // Game additions.
  // A convex shape swept from Start to End against this actor's primitives only (Engine/Src/
  // GJKGeomPrimitives.cpp): TRUE at once for the source actor or without components, else FALSE
  // with Result filled at the first primitive hit.
  virtual UBOOL GJKGeomSweepComponents(FCheckResult& Result, const FVector& End, const FVector& Start,
                                       const class FGJKGeom& Shape, DWORD TraceFlags, BYTE Channel,
                                       AActor* SourceActor);
  // The actor stays out of the navigation rooms' registration of actors.
  virtual UBOOL IsRoomRegistrationSkipped() const { return FALSE; }
  // The running game has made its managers after this actor began play (a level's placed actors
  // begin play as they are placed, before the game starts): it joins them as its begin play would
  // have. The base joins nothing.
  virtual void JoinGameManagers() {}
  // A named animation event of one of its skeletal meshes, from an animation-event notify; the
  // base does nothing, the game's pawns act on it.
  virtual void OnAnimationEvent(const FAnimNotifyEventRecord& Event, UAnimNotify_AnimationEvent* Notify);
  // One of its skeletal meshes has taken the root motion of a pose made over DeltaSeconds; the
  // owner may rewrite Mesh->RootMotionDelta before the mesh sums it up for the movement. The base
  // does nothing.
  virtual void OnRootMotionExtracted(USkeletalMeshComponent* /*Mesh*/, FLOAT /*DeltaSeconds*/) {}
  // Whether its skeletal meshes make this frame's pose (their animation still ticks); the base
  // always lets them.
  virtual UBOOL ShouldUpdateSkeleton() const { return TRUE; }
  // The rain volumes it is inside; in the rain while above 0.
  BYTE mRainVolumeCount = 0;
  // The platforms its content is for; related objects (a smart object and the volumes and objects
  // it names) must agree.
  BYTE ContentPlatform = 0;
  // The game's flags of the actor (ACTORFLAG_PhysicsPush: the hero's runs push what rests on it).
  // ACTORFLAG_PhysicsDriven: physics moves it (a smart object's collision preset 2 or 3), so it
  // never takes static lighting.
  enum : DWORD { ACTORFLAG_PhysicsPush = 0x200, ACTORFLAG_PhysicsDriven = 0x200000 };
  DWORD mGameActorFlags = 0;
  UBOOL IsInRain() const { return mRainVolumeCount > 0; }
  // Brings what the rain changes on it up to date with mRainVolumeCount.
  virtual void UpdateRainState() {}
  // CustomTimeDilation, never below 0.1 (the game's time-dilation manager writes it every frame).
  SCRIPT_NATIVE(void, SetCustomTimeDilation, (FLOAT _NewTimeDilation))
  SCRIPT_NATIVE(FLOAT, GetCustomTimeDilation, ())
  // The actor's second 16-byte optional block (beside GetPersistenceGuid) that its records keep; none here.
  virtual FGuid* GetSecondaryBlock() { return nullptr; }

private:
  friend class UWorld;
  // Set while its world destroys it; the frame it last ticked in.
  NOT_REFLECTED UBOOL bDestroying = FALSE;
  NOT_REFLECTED INT TickFrame = -1;
  // IsProbing's answers for the probe range (a bit per name), as of a version of the bindings.
  NOT_REFLECTED DWORD ProbeVersion = 0;
  NOT_REFLECTED QWORD ProbeKnown = 0;
  NOT_REFLECTED QWORD ProbeAnswers = 0;
  // Looks the event up once and keeps the answer.
  [[gnu::noinline]] UBOOL LearnProbe(FName ProbeName, QWORD Bit);
};

// Whether a floor with this normal can be walked on.
inline constexpr FLOAT WALKABLE_FLOOR_Z = 0.7f;
