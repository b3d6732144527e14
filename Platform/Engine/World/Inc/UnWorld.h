// The world: the levels in play (the persistent level and the levels streamed into it), their
// actors, the collision hash of their colliding primitives, the world tick, and the checks and
// moves over all of it.
//
// Every check takes the end point before the start point and returns TRUE when nothing was hit
// ("clear"), FALSE after filling its result. Checks see the levels' static geometry (TRACE_Level;
// hits report the world info as Actor) and the primitives of the hash (by their owners' kinds);
// SourceActor, when given, is never hit, and with TRACE_Blocking only what blocks it is.
#pragma once

#include "DebugDraw.h"
#include "UnActor.h"
#include "UnCollisionHash.h"
#include "UnHook.h"
#include "UnLevel.h"
#include "UnMap.h"
#include "UnTick.h"

class AController;
class AGameInfo;
class ULightComponent;
class UGloamDebugGameComponent;
class AWorldInfo;
class APawn;
class FMemStack;
class FGJKGeom;

// How MoveActor moves.
inline constexpr DWORD MOVE_IgnoreBases = 0x1;       // pass through the actor's bases
inline constexpr DWORD MOVE_NoFail = 0x2;            // not stopped by encroachment
inline constexpr DWORD MOVE_TraceHitMaterial = 0x4;  // the hit reports its material

// The frame time the world tick clamps to (2000 to 2.5 frames a second).
inline constexpr FLOAT WORLD_MIN_DELTA_SECONDS = 0.0005f;
inline constexpr FLOAT WORLD_MAX_DELTA_SECONDS = 0.4f;

class UWorld : public UObject {
  DECLARE_CLASS(UWorld, UObject, CLASS_Transient, Engine)

public:
  ULevel* PersistentLevel = nullptr;
  // Where SpawnActor puts actors by default.
  ULevel* CurrentLevel = nullptr;
  // The levels in play, the persistent one first.
  TArray<ULevel*> Levels;
  // Seconds between the collections the world asks for by itself (0: never).
  FLOAT TimeBetweenPurgingPendingKillObjects = 60.f;
  FLOAT TimeSinceLastPendingKillPurge = 0.f;
  // Frames ticked so far.
  INT FrameCounter = 0;
  // The packages that load along with a package, by its name: the asynchronous loader queues them
  // with it while this is the world being played (GWorld).
  TMap<FName, TArray<FName>> ExtraPackagesToLoad;

  // The debug-draw recorders (aged by the world tick).
  FDebugDrawRecorders DebugDraw;

  // The lights attached in the world, in the order they came: those whose lighting can be baked
  // (ULightComponent::HasStaticShadowing) and the others.
  NOT_REFLECTED TArray<ULightComponent*> StaticLights;
  NOT_REFLECTED TArray<ULightComponent*> DynamicLights;
  // Lights enter their list as they attach and leave it as they detach.
  void AddLight(ULightComponent* Light);
  void RemoveLight(ULightComponent* Light);
  // The controllers that began play here, in that order, and the actors whose readiness test the
  // world asks once a frame (AController keeps both). They go with the world: a world made later,
  // even at the same address, starts without them. The purge drops what is pending kill.
  NOT_REFLECTED TArray<AController*> ControllerList;
  NOT_REFLECTED TArray<AActor*> PendingInitializationActors;
  // The engine's actor registry: actors that joined it (each once) until they leave it; the
  // destruction of an actor takes it out.
  NOT_REFLECTED TArray<AActor*> ActorRegistry;
  void AddToActorRegistry(AActor* Actor);
  void RemoveFromActorRegistry(AActor* Actor);
  UBOOL IsInActorRegistry(const AActor* Actor) const;

  // Game additions.
  // The checkpoint code's state of a checkpoint load: 0 while one begins, -1 after a map load that
  // carried a requested one.
  INT CheckpointRestoreState = 0;
  // The debug line batcher with render groups, in the place of a third batcher (made by the
  // world's component update, Engine/Src/GloamDebugGameComponent.cpp).
  NOT_REFLECTED UGloamDebugGameComponent* DebugGameComponent = nullptr;
  // The game's shape checks over its collision query layer (Engine/Src/GloamWorldChecks.cpp): any
  // convex shape tested in place or swept (its points then relative to the moving point) against
  // the levels' BSP and the primitives the trace flags name. Channel goes to every primitive's
  // channel response; Reserved is not used; IgnoreActor is never reported, nor, for sweeps, the
  // source actor, its owners and what it owns. The single-result checks return TRUE when nothing
  // was hit (time 1, no actor) and leave the frame memory stack as they found it.
  UBOOL GloamMultiLineCheck(FCheckResult& Hit, AActor* SourceActor, const FVector& End, const FVector& Start,
                            const FGJKGeom& Shape, DWORD TraceFlags, BYTE Channel, void* Reserved = nullptr,
                            AActor* IgnoreActor = nullptr);
  UBOOL GloamSingleLineCheck(FCheckResult& Hit, const FGJKGeom& Shape, DWORD TraceFlags, BYTE Channel,
                             void* Reserved = nullptr, AActor* IgnoreActor = nullptr);
  // Every hit on Mem (the caller's mark releases them): the sweep's earliest first, the overlap's in
  // the order met; with TRACE_StopAtAnyHit the first met only. Null when nothing was hit.
  FCheckResult* MultiLineCheck(FMemStack& Mem, const FVector& End, const FVector& Start, const FGJKGeom& _GJKGeom,
                               DWORD TraceFlags, AActor* SourceActor, BYTE Channel, void* Reserved = nullptr,
                               AActor* IgnoreActor = nullptr);
  FCheckResult* MultiShapeOverlapCheck(FMemStack& Mem, const FGJKGeom& Shape, DWORD TraceFlags, BYTE Channel,
                                       void* Reserved = nullptr, AActor* IgnoreActor = nullptr);
  // The shape against every level's BSP (Engine/Src/GJKGeomLevel.cpp): the overlaps of all levels
  // (or of the first that has any) tagged with their level, and the earliest sweep hit (ties keep
  // the earlier level; TRUE when nothing was hit).
  FCheckResult* GJKGeomLevelOverlap(FMemStack& Mem, AActor* Owner, const FGJKGeom& Shape, UBOOL bStopAtFirst);
  UBOOL GJKGeomLevelSweep(FCheckResult& Result, AActor* Owner, const FVector& End, const FVector& Start,
                          const FGJKGeom& Shape, DWORD TraceFlags);
  // "SHOWLINECHECK" and "SHOWEXTENTLINECHECK": shape sweeps draw their path.
  NOT_REFLECTED UBOOL bShowLineChecks = FALSE;
  NOT_REFLECTED UBOOL bShowExtentLineChecks = FALSE;
  // The extent line check (SingleLineCheck and MultiLineCheck with an extent that is not zero and
  // TRACE_GameShape) asks about its source actor; when a listener answers true it sweeps the
  // upright cylinder of the extent (radius X, half-height Z) through GloamMultiLineCheck instead of
  // the box. The game answers for its own classes.
  static TMulticastHook<bool(const AActor* SourceActor)> OnUsesGameCollisionShape;
  // Whether that check takes the cylinder for this source actor, flags and extent.
  static UBOOL UsesGameShapeForExtentCheck(const AActor* SourceActor, DWORD TraceFlags, const FVector& Extent);
  // The extent line checks with that cylinder (the answers of SingleLineCheck and MultiLineCheck).
  UBOOL GameShapeSingleLineCheck(FCheckResult& Hit, AActor* SourceActor, const FVector& End, const FVector& Start,
                                 DWORD TraceFlags, const FVector& Extent);
  FCheckResult* GameShapeMultiLineCheck(FMemStack& Mem, const FVector& End, const FVector& Start, const FVector& Extent,
                                        DWORD TraceFlags, AActor* SourceActor);
  // The game's extent checks through the shape checks: the extent is the cylinder above when the
  // source asks for it (UsesGameShapeForExtentCheck), else the box of that half size. The source
  // is never reported (nor, for sweeps, its owners and what it owns); what it does not trace is
  // left out as by the engine's checks. A zero extent is the engine's line or point check. The
  // single-result checks return TRUE when nothing was hit; the lists live on Mem.
  UBOOL ShapeExtentLineCheck(FCheckResult& Hit, AActor* SourceActor, const FVector& End, const FVector& Start,
                             DWORD TraceFlags, const FVector& Extent);
  FCheckResult* ShapeExtentMultiLineCheck(FMemStack& Mem, const FVector& End, const FVector& Start,
                                          const FVector& Extent, DWORD TraceFlags, AActor* SourceActor);
  UBOOL ShapeExtentPointCheck(FCheckResult& Hit, const FVector& Location, const FVector& Extent, DWORD TraceFlags,
                              AActor* SourceActor);
  FCheckResult* ShapeExtentMultiPointCheck(FMemStack& Mem, const FVector& Location, const FVector& Extent,
                                           DWORD TraceFlags, AActor* SourceActor);

  // -- Life -------------------------------------------------------------------------------------
  // A new world in a new map package of that name ("Map.TheWorld"), with its persistent level and
  // world info, kept from collection (rooted) and, with bMakeCurrent, made GWorld. Null, with the
  // error reported, for an invalid name or one taken by a package that holds a world.
  static UWorld* CreateNew(const TCHAR* MapPackageName, UBOOL bMakeCurrent = TRUE);
  // Takes everything out of play (components detached, actors destroyed, levels removed) and lets
  // the world be collected: unrooted, and no longer GWorld.
  void CleanupWorld();
  // The world info of the persistent level (asked by every ticking component that reads the time).
  AWorldInfo* GetWorldInfo() const { return PersistentLevel ? PersistentLevel->WorldInfo : nullptr; }
  // Every world that exists (made and not being collected).
  static const TArray<UWorld*>& GetWorlds();

  // The world's life, for the systems above it (level scripting, the game's rules); every world
  // broadcasts them.
  // First thing CleanupWorld does, before anything leaves play.
  static TMulticastHook<void(UWorld*)> OnCleanup;
  // A level's actors began play: it came into a world in play, or its world began play.
  static TMulticastHook<void(UWorld*, ULevel*)> OnLevelBeginPlay;
  // A level is about to leave play: it is being removed, or its world cleaned up.
  static TMulticastHook<void(UWorld*, ULevel*)> OnLevelEndPlay;
  // After AddLevel or RemoveLevel changed the levels in play (bAdded says which).
  static TMulticastHook<void(UWorld*, ULevel*, UBOOL)> OnLevelsChanged;

  // The game's steps inside the world tick (UnTick.h has the order); every world broadcasts them.
  // Before the frame time is dilated: the place to set the world info's TimeDilation.
  static TMulticastHook<void(UWorld*, FLOAT UndilatedDeltaSeconds)> OnPreDilateTime;
  // Every frame once the world knows whether actors tick (bTickActors).
  static TMulticastHook<void(UWorld*, ELevelTick, FLOAT DeltaSeconds, UBOOL bTickActors)> OnBeginTick;
  // After each pass of a group, only while actors tick.
  static TMulticastHook<void(UWorld*, ETickingGroup, UBOOL bPriorityPass, ELevelTick, FLOAT DeltaSeconds)>
      OnTickGroupPass;
  // Every frame after the deferred component updates.
  static TMulticastHook<void(UWorld*, FLOAT DeltaSeconds)> OnComponentsUpdated;
  // Every frame after the end-of-tick clean-up, before the debug-draw recorders age.
  static TMulticastHook<void(UWorld*, ELevelTick, FLOAT DeltaSeconds, UBOOL bPaused)> OnEndTick;
  // The world's pause test: each listener's rules take what the rules so far answered and may
  // change it.
  static TMulticastHook<void(const UWorld*, UBOOL& bInOutPaused)> OnIsPaused;

  // -- Levels -----------------------------------------------------------------------------------
  // Puts a level into play: its geometry into the checks, its actors' components attached, and,
  // when the world has begun play, its actors begin play. FALSE when it is in a world already.
  UBOOL AddLevel(ULevel* Level);
  // Takes a level out of play (not the persistent one): its actors' components detached, its
  // geometry out of the checks. FALSE when it is not in this world.
  UBOOL RemoveLevel(ULevel* Level);
  UBOOL ContainsLevel(const ULevel* Level) const { return Level && Levels.ContainsItem(const_cast<ULevel*>(Level)); }
  // The geometry of the levels in play, in level order.
  const TArray<const FLevelGeometry*>& GetLevelGeometry() const { return LevelGeometry; }
  // Call after changing a level's geometry in play (it is read again).
  void RefreshLevelGeometry();

  // Begins play: every actor of every level begins play (PreBeginPlay, PostBeginPlay). Once.
  void BeginPlay();
  UBOOL HasBegunPlay() const { return bBegunPlay; }
  // TRUE from the start of CleanupWorld on: levels leaving now go with the world.
  UBOOL IsCleanedUp() const { return bCleanedUp; }

  // -- Actors -----------------------------------------------------------------------------------
  // Spawns an actor of Class (or of Template's class, which must be a Class) named InName (unique
  // when NAME_None) into OverrideLevel or CurrentLevel, at Location with Rotation, from Template's
  // values when given. Unless bNoCollisionFail, an actor that collides with the world and would
  // stand in the world's geometry fails (one that collides when placing is first moved out of it).
  // Static and no-delete classes spawn only with bNoFail. Null, with the reason logged, on failure;
  // also when the actor destroyed itself while entering play.
  AActor* SpawnActor(UClass* Class, FName InName = NAME_None, const FVector& Location = FVector(),
                     const FRotator& Rotation = FRotator(), AActor* Template = nullptr, UBOOL bNoCollisionFail = FALSE,
                     UBOOL bRemoteOwned = FALSE, AActor* Owner = nullptr, APawn* Instigator = nullptr,
                     UBOOL bNoFail = FALSE, ULevel* OverrideLevel = nullptr);
  template <class T> T* SpawnActor(const FVector& Location = FVector(), const FRotator& Rotation = FRotator(),
                                   FName InName = NAME_None, AActor* Owner = nullptr, UBOOL bNoCollisionFail = FALSE) {
    return Cast<T>(SpawnActor(T::StaticClass(), InName, Location, Rotation, nullptr, bNoCollisionFail, FALSE, Owner));
  }
  // Takes an actor out of play: the Destroyed event, its riders and touches released, its
  // components detached, out of every list of the world, marked pending kill for the next
  // collection. FALSE for static and no-delete actors (unless bNetForce); TRUE for one already
  // destroyed.
  UBOOL DestroyActor(AActor* Actor, UBOOL bNetForce = FALSE, UBOOL bShouldModifyLevel = TRUE);

  // -- Ticking ----------------------------------------------------------------------------------
  // One frame (UnTick.h has the order). A negative frame time is a fatal error.
  void Tick(ELevelTick TickType, FLOAT DeltaSeconds);
  // The world's pause test: a pauser whose delay is reached, or a client blocking on loading;
  // then the rules of OnIsPaused.
  UBOOL IsPaused() const;
  // The group being ticked; TG_MAX outside the tick groups.
  ETickingGroup GetTickGroup() const { return CurrentTickGroup; }
  UBOOL IsInTick() const { return bInTick; }
  // The actors of the priority pass, in the order they entered it (SetTickPriority).
  const TArray<AActor*>& GetPriorityTickActors() const { return PriorityTickActors; }

  // -- Checks -----------------------------------------------------------------------------------
  // The earliest hit of a line (a box when Extent is not zero); an equal time goes to the levels.
  UBOOL SingleLineCheck(FCheckResult& Hit, AActor* SourceActor, const FVector& End, const FVector& Start,
                        DWORD TraceFlags, const FVector& Extent = FVector(), INT Channel = COLLISIONCHANNEL_None);
  // Every hit, earliest first, on Mem (the levels' earliest hit counts as one); null when clear.
  FCheckResult* MultiLineCheck(FMemStack& Mem, const FVector& End, const FVector& Start, const FVector& Extent,
                               DWORD TraceFlags, AActor* SourceActor, INT Channel = COLLISIONCHANNEL_None);
  // MultiLineCheck's two halves, for a caller that needs only some of its answer (without the
  // cylinder UsesGameShapeForExtentCheck asks for): the actors' hits, earliest first (equal times
  // in the order the actors came), on Mem; and the levels' earliest hit, FALSE when there is one
  // (its actor is the world info), TRUE when clear or TraceFlags leave the levels out.
  // MultiLineCheck's list is the levels' hit and then the actors', sorted by time, the levels'
  // first at an equal time.
  FCheckResult* MultiLineCheckActors(FMemStack& Mem, const FVector& End, const FVector& Start, const FVector& Extent,
                                     DWORD TraceFlags, AActor* SourceActor, INT Channel = COLLISIONCHANNEL_None);
  UBOOL LineCheckLevelGeometry(FCheckResult& Hit, const FVector& End, const FVector& Start, const FVector& Extent,
                               DWORD TraceFlags);
  // Whether the box overlaps anything; the first overlap (levels first) fills Result.
  UBOOL PointCheck(FCheckResult& Result, const FVector& Location, const FVector& Extent, DWORD TraceFlags,
                   AActor* SourceActor = nullptr, INT Channel = COLLISIONCHANNEL_None);
  // Every overlap, on Mem; null when clear.
  FCheckResult* MultiPointCheck(FMemStack& Mem, const FVector& Location, const FVector& Extent, DWORD TraceFlags,
                                AActor* SourceActor = nullptr, INT Channel = COLLISIONCHANNEL_None);
  // TRUE when a box at Location would stand in the world's geometry (levels, static meshes,
  // movers); Hit then holds the overlap. Not a check: TRUE means "something is there".
  UBOOL EncroachingWorldGeometry(FCheckResult& Hit, const FVector& Location, const FVector& Extent,
                                 UBOOL bUseComplexCollision = FALSE);
  // Moves Location out of the world's geometry for a box of Extent. FALSE, leaving it, when it
  // finds no free place nearby.
  UBOOL FindSpot(const FVector& Extent, FVector& Location, UBOOL bUseComplexCollision = FALSE);

  // -- Moves ------------------------------------------------------------------------------------
  // Moves Actor by Delta and turns it to NewRotation, stopping at the first thing that blocks it
  // (backed off from it as the checks do); Hit holds that (Time 1 when nothing blocked). Touch
  // and UnTouch go to what it entered and left, Bump or HitWall to what stopped it, and its
  // riders move with it. An encroacher (mover) moves whole and fails when what it runs into
  // refuses (EncroachingOn). FALSE when it could not move at all.
  UBOOL MoveActor(AActor* Actor, const FVector& Delta, const FRotator& NewRotation, DWORD MoveFlags, FCheckResult& Hit);
  // Puts Actor at DestLocation without sweeping. Unless bNoCheck, an actor that collides with the
  // world must fit there (it is moved out of the geometry when it can); bTest only asks. Touches
  // are brought up to date and riders move along. FALSE, moving nothing, when it does not fit.
  UBOOL FarMoveActor(AActor* Actor, const FVector& DestLocation, UBOOL bTest = FALSE, UBOOL bNoCheck = FALSE,
                     UBOOL bAttachedMove = FALSE);

  // Encroacher, which blocks or is blocked by Other and overlaps it, moved onto it: TRUE when the
  // move is refused (Encroacher's EncroachingOn said so); else Other hears EncroachedBy.
  UBOOL ResolveEncroachment(AActor* Encroacher, AActor* Other);

  // The collision hash of the primitives in play (read it; components keep it current).
  const FCollisionHash& GetCollisionHash() const { return CollisionHash; }
  INT GetNumCollidingPrimitives() const { return RegisteredPrimitives.Num(); }

  // The components attached in this world, in no particular order: every primitive (skeletal
  // meshes among them), and the skeletal meshes alone. Attaching adds, detaching and destruction
  // remove, so the per-frame passes cost what the world holds, not what is loaded.
  const TArray<UPrimitiveComponent*>& GetAttachedPrimitives() const { return AttachedPrimitives; }
  const TArray<USkeletalMeshComponent*>& GetAttachedSkeletalMeshes() const { return AttachedSkeletalMeshes; }

  // Lets go of whatever is pending kill (actors in the lists, primitives and their collision);
  // the collector runs it for every world before it marks.
  void PurgePendingKill();

  void PostInitProperties() override;
  void BeginDestroy() override;

private:
  friend class UActorComponent;
  friend class UPrimitiveComponent;
  friend class AActor;

  // Attachment's bookkeeping of the lists above.
  void AddAttachedComponent(UActorComponent* Component);
  void RemoveAttachedComponent(UActorComponent* Component);

  // Components' entry into and exit from the collision hash.
  FCollisionHashHandle RegisterPrimitive(UPrimitiveComponent* Primitive, const FCollisionHashElement& Element);
  void UpdatePrimitive(UPrimitiveComponent* Primitive, const FCollisionHashElement& Element);
  void UnregisterPrimitive(UPrimitiveComponent* Primitive);

  void AddPriorityTick(AActor* Actor);
  void RemovePriorityTick(AActor* Actor);
  void RouteBeginPlay(AActor* Actor);
  void InitActorInWorld(AActor* Actor);
  void TickGroup(ETickingGroup Group, ELevelTick TickType, FLOAT DeltaSeconds, UBOOL bTickActors, UBOOL bPaused);
  void TickActorsOfGroup(ETickingGroup Group, UBOOL bPriorityPass, ELevelTick TickType, FLOAT DeltaSeconds,
                         UBOOL bPaused);
  void UpdateDeferredComponents();
  void CleanupDestroyedActors();
  UBOOL CheckEncroachment(AActor* Actor, const FVector& TestLocation, const FRotator& TestRotation, UBOOL bTouchNotify);
  void MoveAttachedActors(AActor* Actor, const FVector& OldLocation, const FRotator& OldRotation);
  void UpdateTouchingAfterMove(AActor* Actor, FCheckResult* Hits, const FCheckResult& BlockingHit);

  FCollisionHash CollisionHash;
  NOT_REFLECTED TArray<UPrimitiveComponent*> RegisteredPrimitives;
  NOT_REFLECTED TArray<UPrimitiveComponent*> AttachedPrimitives;
  NOT_REFLECTED TArray<USkeletalMeshComponent*> AttachedSkeletalMeshes;
  TArray<const FLevelGeometry*> LevelGeometry;
  NOT_REFLECTED TArray<AActor*> PriorityTickActors;
  // Actors spawned during the tick group being ticked: they tick in that group before it ends.
  NOT_REFLECTED TArray<AActor*> NewlySpawned;
  NOT_REFLECTED ETickingGroup CurrentTickGroup = TG_MAX;
  NOT_REFLECTED UBOOL bBegunPlay = FALSE;
  NOT_REFLECTED UBOOL bInTick = FALSE;
  NOT_REFLECTED UBOOL bCleanedUp = FALSE;
};

// The world being played.
extern UWorld* GWorld;

// The actors of a world's levels, level by level in list order, skipping destroyed actors and, by
// default, the levels that are not tickable. Actors spawned while iterating are visited when they
// land after the current place.
class FActorIterator {
public:
  explicit FActorIterator(UWorld* InWorld = GWorld, UBOOL bInIncludeUntickableLevels = FALSE);
  explicit operator bool() const { return Actor != nullptr; }
  AActor* operator*() const { return Actor; }
  AActor* operator->() const { return Actor; }
  FActorIterator& operator++() {
    Advance();
    return *this;
  }

protected:
  void Advance();
  UWorld* World;
  UBOOL bIncludeUntickableLevels;
  INT LevelIndex = 0;
  INT ActorIndex = -1;
  AActor* Actor = nullptr;
};

template <class T> class TActorIterator : public FActorIterator {
public:
  explicit TActorIterator(UWorld* InWorld = GWorld, UBOOL bInIncludeUntickableLevels = FALSE)
      : FActorIterator(InWorld, bInIncludeUntickableLevels) {
    SkipOthers();
  }
  T* operator*() const { return static_cast<T*>(Actor); }
  T* operator->() const { return static_cast<T*>(Actor); }
  TActorIterator& operator++() {
    Advance();
    SkipOthers();
    return *this;
  }

private:
  void SkipOthers() {
    while (Actor && !Actor->IsA(T::StaticClass())) Advance();
  }
};
