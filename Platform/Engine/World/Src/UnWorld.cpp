// The world: creation and clean-up, levels, spawning and destroying actors, the collision hash's
// registry, and the purge that runs before every garbage collection.
#include "UnWorld.h"

#include "UnAsyncLoading.h"
#include "UnClassBuilder.h"
#include "UnGC.h"
#include "UnLightComponent.h"
#include "UnObjPackage.h"
#include "UnOutputDevice.h"
#include "UnPrimitiveComponent.h"
#include "UnSkeletalMeshComponent.h"
#include "UnVolume.h"
#include "UnWorldInfo.h"

// Set by CreateNew on request, and cleared by CleanupWorld or BeginDestroy of the world it points
// to.
UWorld* GWorld = nullptr;

IMPLEMENT_CLASS(UWorld) {
  PROPERTY(PersistentLevel);
  PROPERTY(CurrentLevel);
  PROPERTY(Levels);
  PROPERTY(TimeBetweenPurgingPendingKillObjects);
  PROPERTY(TimeSinceLastPendingKillPurge);
  PROPERTY(FrameCounter);
  PROPERTY(CheckpointRestoreState, CPF_Transient);
}

namespace {

// Worlds enter in PostInitProperties and leave in BeginDestroy, so one that has been cleaned up
// stays listed until it is destroyed. Being a local static, the list exists from its first use on.
TArray<UWorld*>& LiveWorlds() {
  static TArray<UWorld*> Worlds;
  return Worlds;
}

void PurgeWorldsBeforeCollection() {
  // Walks a copy, because a purge can clean up a world and run listeners that may change the list.
  const TArray<UWorld*> Worlds = LiveWorlds();
  for (UWorld* World : Worlds) World->PurgePendingKill();
}

void ListExtraPackages(FName PackageName, TArray<FName>& OutExtraPackages) {
  if (!GWorld) return;
  if (const TArray<FName>* Extras = GWorld->ExtraPackagesToLoad.Find(PackageName)) OutExtraPackages.Append(*Extras);
}

}  // namespace

const TArray<UWorld*>& UWorld::GetWorlds() { return LiveWorlds(); }

// ----------------------------------------------------------------------------------------------
// Life.

UWorld* UWorld::CreateNew(const TCHAR* MapPackageName, UBOOL bMakeCurrent) {
  UPackage* Package = UPackage::CreatePackage(MapPackageName);
  if (!Package) return nullptr;
  // A package holds its world under one fixed name, so this lookup finds any earlier one.
  if (UWorld* Existing = Cast<UWorld>(StaticFindObjectFast(UWorld::StaticClass(), Package, FName(TEXT("TheWorld"))))) {
    if (!Existing->bCleanedUp) {
      debugf(NAME_Warning, "Cannot create a world in %s: it holds one in play", MapPackageName);
      return nullptr;
    }
    // A world taken out of play gives up its place; the collector takes it later.
    UPackage* Transient = GetTransientPackage();
    // Moving the old world to the transient package under a fresh name frees the fixed name;
    // constructing over it would replace the old object in place.
    Existing->Rename(*MakeUniqueObjectName(Transient, UWorld::StaticClass()).ToString(), Transient);
  }
  UWorld* World = ConstructObject<UWorld>(Package, FName(TEXT("TheWorld")));
  if (!World) return nullptr;
  // The root reference keeps the world alive until CleanupWorld removes it.
  World->AddToRoot();
  Package->PackageFlags |= PKG_ContainsMap;
  ULevel* Level = ConstructObject<ULevel>(World, FName(TEXT("PersistentLevel")));
  World->PersistentLevel = Level;
  World->CurrentLevel = Level;
  // Has to come before the spawn below, since SpawnActor refuses a level that this world does not
  // own.
  World->AddLevel(Level);
  // The two TRUE arguments skip the collision test and lift the ban on spawning static and
  // no-delete actors.
  Level->WorldInfo = Cast<AWorldInfo>(World->SpawnActor(AWorldInfo::StaticClass(), NAME_None, FVector(), FRotator(),
                                                        nullptr, TRUE, FALSE, nullptr, nullptr, TRUE, Level));
  checkf(Level->WorldInfo, "The world info of %s could not be made", MapPackageName);
  Level->WorldInfo->LoadNavigationWorldClass();
  ULevel::OnLevelCreated.Broadcast(Level);
  // Set last, so listeners of OnLevelCreated still see the previous current world.
  if (bMakeCurrent) GWorld = World;
  return World;
}

constinit TMulticastHook<void(UWorld*)> UWorld::OnCleanup;
constinit TMulticastHook<void(UWorld*, ULevel*)> UWorld::OnLevelBeginPlay;
constinit TMulticastHook<void(UWorld*, ULevel*)> UWorld::OnLevelEndPlay;
constinit TMulticastHook<void(UWorld*, ULevel*, UBOOL)> UWorld::OnLevelsChanged;

// Takes the world out of play for good. The flag is raised before anything else, so a second call,
// even from an OnCleanup listener, returns at once, and AddLevel, BeginPlay and SpawnActor refuse
// from here on.
void UWorld::CleanupWorld() {
  if (bCleanedUp) return;
  bCleanedUp = TRUE;
  // Listeners are told while the levels and actors are still in place.
  OnCleanup.Broadcast(this);
  // Out of play without events: the world is going away, not its actors one by one.
  for (ULevel* Level : Levels) {
    if (!Level) continue;
    OnLevelEndPlay.Broadcast(this, Level);
    for (AActor* Actor : Level->Actors) {
      if (!Actor) continue;
      Actor->ClearComponents();
      Actor->Touching.Empty();
      Actor->Attached.Empty();
      Actor->Base = nullptr;
      Actor->bDeleteMe = 1;
      Actor->MarkPendingKill();
    }
    Level->CompactActors();
    Level->OwningWorld = nullptr;
  }
  Levels.Empty();
  LevelGeometry.Empty();
  PriorityTickActors.Empty();
  NewlySpawned.Empty();
  ControllerList.Empty();
  PendingInitializationActors.Empty();
  // The handles are reset along with the hash, or the primitives would keep handles to elements
  // that are gone.
  for (UPrimitiveComponent* Primitive : RegisteredPrimitives) Primitive->CollisionHandle = FCollisionHashHandle();
  RegisteredPrimitives.Empty();
  CollisionHash.Empty();
  DebugDraw.LineBatcher.Flush();
  DebugDraw.PersistentLineBatcher.Flush();
  DebugDraw.ForegroundLineBatcher.Flush();
  // With the root reference gone, the collector can take the world once nothing else refers to it.
  RemoveFromRoot();
  if (GWorld == this) GWorld = nullptr;
}

void UWorld::PostInitProperties() {
  Super::PostInitProperties();
  // A class default object is not a world in play and stays off the list.
  if (IsTemplate()) return;
  LiveWorlds().AddUniqueItem(this);
  // From the first world on, every collection first lets go of what pends kill in the worlds, and
  // the loader asks the world being played for the packages that come along with one.
  static const bool bListening = [] {
    // The initializer of a static runs once, so both hooks are added once however many worlds are
    // made.
    GPreGarbageCollectHook.AddPermanent(&PurgeWorldsBeforeCollection, PREGC_HOOK_TickManagerPurge);
    FAsyncPackageLoader::Get().OnGatherExtraPackages.AddPermanent(&ListExtraPackages);
    return true;
  }();
  (void)bListening;
}

void UWorld::BeginDestroy() {
  // What is still attached in this world lets go of it without being told (it may be going too).
  for (UPrimitiveComponent* Primitive : RegisteredPrimitives) Primitive->CollisionHandle = FCollisionHashHandle();
  RegisteredPrimitives.Empty();
  for (UPrimitiveComponent* Primitive : AttachedPrimitives) {
    // Both places are cleared because the lists they index are emptied below.
    Primitive->AttachedPrimitiveIndex = INDEX_NONE;
    Primitive->AttachedSkeletalMeshIndex = INDEX_NONE;
    // A component that has since moved to another world keeps its attachment there.
    if (Primitive->World == this) {
      Primitive->bAttached = FALSE;
      Primitive->World = nullptr;
    }
  }
  AttachedPrimitives.Empty();
  AttachedSkeletalMeshes.Empty();
  for (ULevel* Level : Levels) {
    if (!Level) continue;
    for (AActor* Actor : Level->Actors) {
      if (!Actor) continue;
      // AttachedPrimitives holds primitives only, so the other kinds of component are reached
      // through their actors.
      for (UActorComponent* Component : Actor->Components) {
        if (Component && Component->World == this) {
          Component->bAttached = FALSE;
          Component->World = nullptr;
        }
      }
    }
    if (Level->OwningWorld == this) Level->OwningWorld = nullptr;
  }
  CollisionHash.Empty();
  LiveWorlds().RemoveItem(this);
  if (GWorld == this) GWorld = nullptr;
  Super::BeginDestroy();
}

// ----------------------------------------------------------------------------------------------
// Levels.

void UWorld::AddLight(ULightComponent* Light) {
  if (!Light) return;
  (Light->HasStaticShadowing() ? StaticLights : DynamicLights).AddUniqueItem(Light);
}

// Tries both lists, so a light whose static shadowing has changed since AddLight is still found.
void UWorld::RemoveLight(ULightComponent* Light) {
  StaticLights.RemoveItem(Light);
  DynamicLights.RemoveItem(Light);
}

// Rebuilds the whole list of pointers into the levels, so it has to run again after every change
// to Levels.
void UWorld::RefreshLevelGeometry() {
  LevelGeometry.Empty();
  for (ULevel* Level : Levels) {
    if (!Level) continue;
    LevelGeometry.AddItem(&Level->Geometry);
    // The BSP of its solid boxes, for the shape checks.
    Level->GetModel();
  }
}

// Refuses a level that any world already owns, this one included. The level is owned, listed and
// its geometry gathered before its actors are initialized.
UBOOL UWorld::AddLevel(ULevel* Level) {
  if (!Level || Level->OwningWorld || bCleanedUp) return FALSE;
  Level->OwningWorld = this;
  Levels.AddItem(Level);
  Level->bIsBeingAdded = TRUE;
  RefreshLevelGeometry();
  // Actors joining during this loop are put in play by SpawnActor themselves.
  const INT Count = Level->Actors.Num();
  // Goes by index up to the count taken above, since an actor set up here may spawn others and
  // make the array grow.
  for (INT i = 0; i < Count; ++i) {
    AActor* Actor = Level->Actors[i];
    if (Actor && !Actor->IsPendingKillActor()) InitActorInWorld(Actor);
  }
  // A second loop, so that the first actor to begin play finds the others of its level already
  // initialized. In a world not yet playing, BeginPlay does this part later.
  if (bBegunPlay) {
    for (INT i = 0; i < Count; ++i) {
      AActor* Actor = Level->Actors[i];
      if (Actor) RouteBeginPlay(Actor);
    }
    OnLevelBeginPlay.Broadcast(this, Level);
  }
  Level->bIsBeingAdded = FALSE;
  OnLevelsChanged.Broadcast(this, Level, TRUE);
  return TRUE;
}

// Takes the level out without destroying its actors: they stay in its list, and their
// bHasBegunPlay is not reset here, so adding the level again does not repeat their begin events.
// The persistent level is refused, as CurrentLevel falls back to it.
UBOOL UWorld::RemoveLevel(ULevel* Level) {
  if (!Level || Level->OwningWorld != this || Level == PersistentLevel) return FALSE;
  OnLevelEndPlay.Broadcast(this, Level);
  for (AActor* Actor : Level->Actors) {
    if (!Actor) continue;
    // Riders from other levels step off; touches across levels end.
    const TArray<AActor*> Riders = Actor->Attached;
    // Walks a copy, because SetBase changes the list of riders. Riders of the same level stay on,
    // as they leave together with their base.
    for (AActor* Rider : Riders) {
      if (Rider && Rider->GetLevel() != Level) Rider->SetBase(nullptr);
    }
    while (Actor->Touching.Num() > 0) {
      AActor* Other = Actor->Touching.Last();
      // The loop ends because EndTouch takes the pair off the list; a null entry has no partner to
      // tell and is popped directly.
      if (Other) Actor->EndTouch(Other, FALSE);
      else Actor->Touching.Pop();
    }
    Actor->ClearComponents();
    RemovePriorityTick(Actor);
  }
  Levels.RemoveItem(Level);
  Level->OwningWorld = nullptr;
  if (CurrentLevel == Level) CurrentLevel = PersistentLevel;
  RefreshLevelGeometry();
  OnLevelsChanged.Broadcast(this, Level, FALSE);
  return TRUE;
}

void UWorld::BeginPlay() {
  if (bBegunPlay || bCleanedUp) return;
  // Raised before the loops, so a level added by an actor's begin event is put in play by AddLevel
  // itself.
  bBegunPlay = TRUE;
  if (AWorldInfo* Info = GetWorldInfo()) Info->bBegunPlay = 1;
  // Counts are read afresh at each step, so levels and actors added meanwhile are reached too;
  // RouteBeginPlay passes over actors that have already begun.
  for (INT LevelIndex = 0; LevelIndex < Levels.Num(); ++LevelIndex) {
    ULevel* Level = Levels[LevelIndex];
    for (INT i = 0; Level && i < Level->Actors.Num(); ++i) {
      if (AActor* Actor = Level->Actors[i]) RouteBeginPlay(Actor);
    }
  }
  // Level scripts once every actor plays.
  for (INT LevelIndex = 0; LevelIndex < Levels.Num(); ++LevelIndex) {
    if (ULevel* Level = Levels[LevelIndex]) OnLevelBeginPlay.Broadcast(this, Level);
  }
}

void UWorld::RouteBeginPlay(AActor* Actor) {
  if (Actor->bHasBegunPlay || Actor->IsPendingKillActor()) return;
  // Raised before the events, so a nested call for the same actor returns at once. Either event
  // may destroy the actor, hence the check after each.
  Actor->bHasBegunPlay = 1;
  Actor->PreBeginPlay();
  if (Actor->IsPendingKillActor()) return;
  Actor->PostBeginPlay();
  if (Actor->IsPendingKillActor()) return;
  // A copy, since a component's BeginPlay may alter the actor's list.
  const TArray<UActorComponent*> Components = Actor->Components;
  for (UActorComponent* Component : Components) {
    if (Component && Component->IsAttached()) Component->BeginPlay();
  }
}

// Shared by AddLevel and SpawnActor; the actor must already have its location, as the physics
// volume is looked up last.
void UWorld::InitActorInWorld(AActor* Actor) {
  Actor->UpdateComponents();
  if (Actor->bTickPriority) AddPriorityTick(Actor);
  Actor->UpdatePhysicsVolume();
}

// ----------------------------------------------------------------------------------------------
// Spawning and destroying.

AActor* UWorld::SpawnActor(UClass* Class, FName InName, const FVector& Location, const FRotator& Rotation,
                           AActor* Template, UBOOL bNoCollisionFail, UBOOL bRemoteOwned, AActor* Owner,
                           APawn* Instigator, UBOOL bNoFail, ULevel* OverrideLevel) {
  // Refusals made before the actor exists go through here with a warning. An actor that dies
  // during its own start-up gives null without one.
  auto Fail = [&](const TCHAR* Reason) -> AActor* {
    debugf(NAME_Warning, "SpawnActor of %s failed: %s", Class ? *Class->GetName() : "None", Reason);
    return nullptr;
  };
  if (bCleanedUp) return Fail("the world is out of play");
  // A template alone is enough to name the class.
  if (!Class && Template) Class = Template->GetClass();
  if (!Class) return Fail("no class");
  if (!Class->IsChildOf(AActor::StaticClass())) return Fail("not an actor class");
  if (!Class->CanConstruct()) return Fail("the class is abstract");
  AActor* Default = Cast<AActor>(Class->GetDefaultObject());
  if (!Default) return Fail("the class has no default object");
  if (Template && !Template->IsA(Class)) return Fail("the template is not of the class");
  if (!Template) Template = Default;
  // The flags are read from the template, or from the class defaults without one, because the
  // actor does not exist yet.
  if ((Template->bStatic || Template->bNoDelete) && !bNoFail)
    return Fail("static and no-delete actors are placed, not spawned");
  ULevel* Level = OverrideLevel ? OverrideLevel : CurrentLevel;
  if (!Level || Level->OwningWorld != this) return Fail("the level is not in this world");
  // An object of that name would be replaced in place: refused rather than lost.
  if (!InName.IsNone() && StaticFindObjectFast(nullptr, Level, InName)) return Fail("the name is taken in the level");

  FVector NewLocation = Location;
  // Only an actor that collides with the world and has a collision component is tested for room,
  // using the template's extent.
  if (!bNoCollisionFail && Template->bCollideWorld && Template->CollisionComponent) {
    const FVector Extent = Template->GetCylinderExtent();
    if (Template->bCollideWhenPlacing) {
      // Works on NewLocation, which is what the actor is given later, so a spot found elsewhere
      // takes effect.
      if (!FindSpot(Extent, NewLocation)) return Fail("no room at the location");
    } else {
      FCheckResult Hit(1.f);
      if (EncroachingWorldGeometry(Hit, NewLocation, Extent))
        return Fail("the location is inside the world's geometry");
    }
  }

  AActor* Actor =
      Cast<AActor>(StaticConstructObject(Class, Level, InName, RF_NoFlags, Template == Default ? nullptr : Template));
  if (!Actor) return Fail("the object could not be made");
  // A live actor used as a template hands over its values, not its place in the world.
  Actor->bDeleteMe = 0;
  Actor->bHasBegunPlay = 0;
  Actor->bJustTeleported = 0;
  Actor->Touching.Empty();
  Actor->Attached.Empty();
  Actor->Base = nullptr;
  Actor->BaseSkelComponent = nullptr;
  Actor->BaseBoneName = NAME_None;
  Actor->PhysicsVolume = nullptr;
  Actor->Location = NewLocation;
  Actor->Rotation = Rotation;
  // The roles trade places: what the template holds as RemoteRole becomes the actor's Role, and
  // the other way round.
  if (bRemoteOwned) {
    const ENetRole Swap = Actor->Role;
    Actor->Role = Actor->RemoteRole;
    Actor->RemoteRole = Swap;
  }
  // An owner copied from the template must not linger, so the field is cleared when SetOwner
  // refuses as well as when no owner is given.
  if (Owner && !Actor->SetOwner(Owner)) Actor->Owner = nullptr;
  if (!Owner) Actor->Owner = nullptr;
  Actor->Instigator = Instigator;
  AWorldInfo* Info = GetWorldInfo();
  Actor->CreationTime = Info ? Info->TimeSeconds : 0.f;
  // Listed before Spawned runs, so code called from that event finds the actor in its level.
  Level->Actors.AddItem(Actor);
  if (bInTick && CurrentTickGroup != TG_MAX) NewlySpawned.AddItem(Actor);

  Actor->Spawned();
  // Spawned, the touches and the begin events can each destroy the actor; the caller then gets
  // null, not a dead actor.
  if (Actor->IsPendingKillActor()) return nullptr;
  InitActorInWorld(Actor);
  // Needs the components that InitActorInWorld has just updated, and comes before the begin
  // events.
  Actor->FindTouchingActors();
  if (Actor->IsPendingKillActor()) return nullptr;
  RouteBeginPlay(Actor);
  return Actor->IsPendingKillActor() ? nullptr : Actor;
}

void UWorld::AddToActorRegistry(AActor* Actor) {
  if (Actor && !Actor->IsPendingKillActor()) ActorRegistry.AddUniqueItem(Actor);
}

void UWorld::RemoveFromActorRegistry(AActor* Actor) { ActorRegistry.RemoveItem(Actor); }

UBOOL UWorld::IsInActorRegistry(const AActor* Actor) const { return ActorRegistry.ContainsItem(const_cast<AActor*>(Actor)); }

// TRUE means the actor is destroyed or on its way; FALSE means refused. Static and no-delete
// actors go only with bNetForce, and an actor of another world is refused unless it is already
// deleted.
UBOOL UWorld::DestroyActor(AActor* Actor, UBOOL bNetForce, UBOOL /*bShouldModifyLevel*/) {
  if (!Actor) return FALSE;
  if (Actor->bDeleteMe) return TRUE;
  if ((Actor->bStatic || Actor->bNoDelete) && !bNetForce) return FALSE;
  if (Actor->GetWorld() != this) return FALSE;
  // Destroying it again from its own Destroyed event does nothing more.
  if (Actor->bDestroying) return TRUE;
  Actor->bDestroying = TRUE;

  // Runs first, while the actor still has its base, touches and components.
  if (Actor->IsProbing(NAME_Destroyed)) Actor->eventDestroyed();

  const TArray<AActor*> Riders = Actor->Attached;
  for (AActor* Rider : Riders) {
    // The base is checked again, since letting go of one rider may already have moved another.
    if (Rider && Rider->Base == Actor) Rider->SetBase(nullptr);
  }
  Actor->Attached.Empty();
  Actor->SetBase(nullptr);
  while (Actor->Touching.Num() > 0) {
    AActor* Other = Actor->Touching.Last();
    if (Other) Actor->EndTouch(Other, TRUE);
    else Actor->Touching.Pop();
  }
  // Nothing is owned by or rides on a destroyed actor.
  for (ULevel* Level : Levels) {
    for (AActor* Other : Level->Actors) {
      if (Other && Other->Owner == Actor) Other->Owner = nullptr;
    }
  }
  Actor->PostScriptDestroyed();
  RemoveFromActorRegistry(Actor);
  Actor->ClearComponents();
  RemovePriorityTick(Actor);
  NewlySpawned.RemoveItem(Actor);
  if (ULevel* Level = Actor->GetLevel()) Level->RemoveActor(Actor);
  if (AWorldInfo* Info = GetWorldInfo()) {
    if (Info->Pauser == Actor) Info->Pauser = nullptr;
  }
  // The object stays in memory until a collection takes it; from here on another DestroyActor
  // returns at the bDeleteMe test.
  Actor->bDeleteMe = 1;
  Actor->MarkPendingKill();
  return TRUE;
}

// ----------------------------------------------------------------------------------------------
// The collision hash's registry and the priority pass.

FCollisionHashHandle UWorld::RegisterPrimitive(UPrimitiveComponent* Primitive, const FCollisionHashElement& Element) {
  // The new handle is only returned, and storing it is up to the caller, unlike in
  // UpdatePrimitive, which writes it into the primitive.
  RegisteredPrimitives.AddUniqueItem(Primitive);
  return CollisionHash.AddElement(Element);
}

void UWorld::UpdatePrimitive(UPrimitiveComponent* Primitive, const FCollisionHashElement& Element) {
  // When the hash cannot update through the present handle, the element is added anew and the
  // primitive registered along with it.
  if (!CollisionHash.UpdateElement(Primitive->CollisionHandle, Element)) {
    Primitive->CollisionHandle = CollisionHash.AddElement(Element);
    RegisteredPrimitives.AddUniqueItem(Primitive);
  }
}

void UWorld::UnregisterPrimitive(UPrimitiveComponent* Primitive) {
  CollisionHash.RemoveElement(Primitive->CollisionHandle);
  const INT Index = RegisteredPrimitives.FindItemIndex(Primitive);
  // The order of this list carries no meaning, so the cheaper removal by swap will do.
  if (Index != INDEX_NONE) RegisteredPrimitives.RemoveSwap(Index);
}

void UWorld::AddAttachedComponent(UActorComponent* Component) {
  UPrimitiveComponent* Primitive = Cast<UPrimitiveComponent>(Component);
  // The stored index doubles as the mark of being listed, so adding a component twice has no
  // effect.
  if (!Primitive || Primitive->AttachedPrimitiveIndex != INDEX_NONE) return;
  Primitive->AttachedPrimitiveIndex = AttachedPrimitives.AddItem(Primitive);
  if (USkeletalMeshComponent* Mesh = Cast<USkeletalMeshComponent>(Primitive)) {
    Mesh->AttachedSkeletalMeshIndex = AttachedSkeletalMeshes.AddItem(Mesh);
  }
}

void UWorld::RemoveAttachedComponent(UActorComponent* Component) {
  // The last entry moves into the freed place, so removal costs the same however many are attached.
  if (const INT Index = Component->AttachedPrimitiveIndex; Index != INDEX_NONE) {
    check(AttachedPrimitives.IsValidIndex(Index) && AttachedPrimitives[Index] == Component);
    UPrimitiveComponent* Moved = AttachedPrimitives.Last();
    AttachedPrimitives[Index] = Moved;
    // The moved entry must learn its new place, or its own removal would fail the check above.
    // With five entries, removing index 1 puts the one from index 4 there and sets its index to 1.
    Moved->AttachedPrimitiveIndex = Index;
    AttachedPrimitives.Pop(FALSE);
    // Comes last because a component at the end of the list is its own replacement and has just
    // had its old index written back.
    Component->AttachedPrimitiveIndex = INDEX_NONE;
  }
  if (const INT Index = Component->AttachedSkeletalMeshIndex; Index != INDEX_NONE) {
    check(AttachedSkeletalMeshes.IsValidIndex(Index) && AttachedSkeletalMeshes[Index] == Component);
    USkeletalMeshComponent* Moved = AttachedSkeletalMeshes.Last();
    AttachedSkeletalMeshes[Index] = Moved;
    Moved->AttachedSkeletalMeshIndex = Index;
    AttachedSkeletalMeshes.Pop(FALSE);
    Component->AttachedSkeletalMeshIndex = INDEX_NONE;
  }
}

void UWorld::AddPriorityTick(AActor* Actor) {
  if (Actor && !PriorityTickActors.ContainsItem(Actor)) PriorityTickActors.AddItem(Actor);
}

void UWorld::RemovePriorityTick(AActor* Actor) {
  // A pass may be walking the list: the place is emptied, and closed at the end of the tick.
  const INT Index = PriorityTickActors.FindItemIndex(Actor);
  if (Index == INDEX_NONE) return;
  if (bInTick) PriorityTickActors[Index] = nullptr;
  else PriorityTickActors.Remove(Index);
}

// ----------------------------------------------------------------------------------------------
// Before a collection.

void UWorld::PurgePendingKill() {
  // A level going away takes its actors and geometry out of play first; without its persistent
  // level the world is out of play.
  if (PersistentLevel && PersistentLevel->IsPendingKill()) {
    // Does the whole job, as it empties the lists walked below.
    CleanupWorld();
    return;
  }
  // Runs backwards because RemoveLevel takes the entry out of Levels.
  for (INT i = Levels.Num() - 1; i >= 0; --i) {
    if (Levels[i] && Levels[i]->IsPendingKill()) RemoveLevel(Levels[i]);
  }
  for (INT i = RegisteredPrimitives.Num() - 1; i >= 0; --i) {
    UPrimitiveComponent* Primitive = RegisteredPrimitives[i];
    // Leaves the hash if the primitive, its owner or its collision data is going, as any of these
    // would leave an element pointing at something collected.
    const UBOOL bGoing = Primitive->IsPendingKill() || (Primitive->Owner && Primitive->Owner->IsPendingKill()) ||
                         Primitive->IsCollisionDataPendingKill();
    if (bGoing) Primitive->RemoveFromCollisionHash();
  }
  for (ULevel* Level : Levels) {
    if (!Level) continue;
    // A reference to the slot, so that writing null below empties the place in the level's own
    // list.
    for (AActor*& Actor : Level->Actors) {
      if (!Actor) continue;
      // Marked pending kill without being destroyed: out of play all the same.
      if (Actor->IsPendingKill() && !Actor->bDeleteMe) {
        Actor->ClearComponents();
        Actor->bDeleteMe = 1;
      }
      if (Actor->bDeleteMe) {
        RemovePriorityTick(Actor);
        Actor = nullptr;
        continue;
      }
      // Only actors that stay get here; entries for dying or missing partners are dropped,
      // backwards so that no index is skipped.
      for (INT i = Actor->Touching.Num() - 1; i >= 0; --i) {
        if (!Actor->Touching[i] || Actor->Touching[i]->IsPendingKill()) Actor->Touching.Remove(i);
      }
      for (INT i = Actor->Attached.Num() - 1; i >= 0; --i) {
        if (!Actor->Attached[i] || Actor->Attached[i]->IsPendingKill()) Actor->Attached.Remove(i);
      }
    }
    // During a tick the holes stay, since closing them would shift positions under a walk in
    // progress.
    if (!bInTick) Level->CompactActors();
  }
  for (INT i = PriorityTickActors.Num() - 1; i >= 0; --i) {
    if (!bInTick && (!PriorityTickActors[i] || PriorityTickActors[i]->IsPendingKill())) PriorityTickActors.Remove(i);
  }
  for (INT i = NewlySpawned.Num() - 1; i >= 0; --i) {
    // Only emptied, so the other entries keep their places.
    if (NewlySpawned[i] && NewlySpawned[i]->IsPendingKill()) NewlySpawned[i] = nullptr;
  }
}

// ----------------------------------------------------------------------------------------------
// Actor iteration.

FActorIterator::FActorIterator(UWorld* InWorld, UBOOL bInIncludeUntickableLevels)
    : World(InWorld), bIncludeUntickableLevels(bInIncludeUntickableLevels) {
  // Steps onto the first live actor, so the iterator is usable at once, or already at its end in
  // an empty world.
  Advance();
}

// Carries on from the stored level and actor indices and leaves Actor null once the levels run
// out. For a list of A, null, B it stops at index 0, then at 2, then moves to the next level.
// Counts are read at each step, so actors appended meanwhile are visited too.
void FActorIterator::Advance() {
  Actor = nullptr;
  if (!World) return;
  while (LevelIndex < World->Levels.Num()) {
    const ULevel* Level = World->Levels[LevelIndex];
    if (Level && (bIncludeUntickableLevels || Level->bIsTickable)) {
      while (++ActorIndex < Level->Actors.Num()) {
        AActor* Candidate = Level->Actors[ActorIndex];
        if (Candidate && !Candidate->IsPendingKillActor()) {
          Actor = Candidate;
          return;
        }
      }
    }
    ++LevelIndex;
    // Back to -1, because the inner loop increments before it reads.
    ActorIndex = -1;
  }
}
