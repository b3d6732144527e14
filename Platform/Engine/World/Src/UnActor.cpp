// Actors: registration, life, ticking, components, events and the probe test.
#include "UnActor.h"

#include "UnClassBuilder.h"
#include "UnLevel.h"
#include "UnPhysMaterial.h"
#include "UnPrimitiveComponent.h"
#include "UnProp.h"
#include "UnScriptHandlers.h"
#include "UnSkeletalMeshComponent.h"
#include "UnVolume.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"

// Registers the base actor's reflected members and carries an actor through its life: built from
// an archetype, placed in a level, ticked, destroyed. PostInitProperties first gives the actor
// components of its own in place of the archetype's, and UpdateComponents or AttachComponent then
// binds them to the world through the LocalToWorld matrix. Tick runs the script event, timers,
// physics and components in a fixed order and tests for destruction between the steps, because a
// step may end the actor. Event calls go through IsProbing, whose cached answers spare a function
// lookup while no script binding changes.
IMPLEMENT_ENUM(ECollisionType, Engine, "COLLIDE_CustomDefault", "COLLIDE_NoCollision", "COLLIDE_BlockAll",
               "COLLIDE_BlockWeapons", "COLLIDE_TouchAll", "COLLIDE_TouchWeapons", "COLLIDE_BlockAllButWeapons",
               "COLLIDE_TouchAllButWeapons", "COLLIDE_BlockWeaponsKickable", "COLLIDE_MAX")
IMPLEMENT_ENUM(EPhysics, Engine, "PHYS_None", "PHYS_Walking", "PHYS_Falling", "PHYS_Swimming", "PHYS_Flying",
               "PHYS_Rotating", "PHYS_Projectile", "PHYS_Interpolating", "PHYS_Spider", "PHYS_Ladder", "PHYS_RigidBody",
               "PHYS_SoftBody", "PHYS_NavMeshWalking", "PHYS_Unused", "PHYS_Custom", "PHYS_PushThrough", "PHYS_MAX")

IMPLEMENT_ENUM(ENetRole, Engine, "ROLE_None", "ROLE_SimulatedProxy", "ROLE_AutonomousProxy", "ROLE_Authority",
               "ROLE_MAX")

IMPLEMENT_STRUCT(FRigidBodyContactInfo, Engine) {
  PROPERTY(ContactPosition);
  PROPERTY(ContactNormal);
  PROPERTY(ContactPenetration);
  // Holds two entries, as PhysMaterial does, one for each body in the contact; SwapContactOrders
  // exchanges them.
  PROPERTY(ContactVelocity);
  PROPERTY(PhysMaterial);
}

IMPLEMENT_STRUCT(FCollisionImpactData, Engine) {
  PROPERTY(ContactInfos);
  PROPERTY(TotalNormalForceVector);
  PROPERTY(TotalFrictionForceVector);
}

IMPLEMENT_CLASS(AActor) {
  PROPERTY(Location, CPF_Edit);
  PROPERTY(Rotation, CPF_Edit);
  PROPERTY(DrawScale, CPF_Edit);
  PROPERTY(DrawScale3D, CPF_Edit);
  PROPERTY(PrePivot, CPF_Edit);
  PROPERTY(Physics, CPF_Edit);
  PROPERTY(Velocity);
  PROPERTY(Acceleration);
  PROPERTY(AngularVelocity);
  PROPERTY(RotationRate, CPF_Edit);
  PROPERTY(DesiredRotation);
  PROPERTY(Floor);
  PROPERTY(Owner);
  PROPERTY_FORWARD(Instigator, APawn);
  PROPERTY(Base);
  // Transient members are runtime state that is not saved, so they have to be built up again after
  // loading.
  PROPERTY(Attached, CPF_Transient);
  PROPERTY(BaseSkelComponent);
  PROPERTY(BaseBoneName);
  PROPERTY(RelativeLocation);
  PROPERTY(RelativeRotation);
  PROPERTY(PhysicsVolume, CPF_Transient);
  PROPERTY(Touching, CPF_Transient);
  PROPERTY(PendingTouch, CPF_Transient);
  PROPERTY(Components, CPF_Component);
  PROPERTY(CollisionComponent, CPF_Edit | CPF_EditConst);
  PROPERTY(TickGroup);
  PROPERTY(CustomTimeDilation);
  PROPERTY(LifeSpan);
  PROPERTY(CreationTime, CPF_Transient);
  PROPERTY(LastRenderTime, CPF_Transient);
  PROPERTY(Tag, CPF_Edit);
  // Marked so that a duplicated actor does not take over the guid of the one it was copied from.
  PROPERTY(ActorGuid, CPF_DuplicateTransient);
  PROPERTY(Role);
  PROPERTY(RemoteRole);
  PROPERTY(GeneratedEvents);
  PROPERTY_BOOL(bStatic);
  PROPERTY_BOOL(bNoDelete);
  PROPERTY_BOOL(bDeleteMe, CPF_Transient);
  PROPERTY_BOOL(bTickIsDisabled);
  PROPERTY_BOOL(bTickPriority);
  PROPERTY_BOOL(bTickWhenPaused);
  PROPERTY_BOOL(bHidden, CPF_Edit);
  PROPERTY_BOOL(bSelected, CPF_Transient);
  PROPERTY_BOOL(bOnlyOwnerSee, CPF_Edit);
  PROPERTY_BOOL(bCollideActors, CPF_Edit);
  PROPERTY_BOOL(bCollideWorld, CPF_Edit);
  PROPERTY_BOOL(bBlockActors, CPF_Edit);
  PROPERTY_BOOL(bIgnoreEncroachers);
  PROPERTY_BOOL(bCollideAsEncroacher);
  PROPERTY_BOOL(bProjTarget);
  PROPERTY_BOOL(bWorldGeometry);
  PROPERTY_BOOL(bMovable);
  PROPERTY_BOOL(bCollideComplex, CPF_Edit);
  PROPERTY_BOOL(bCollideWhenPlacing);
  PROPERTY_BOOL(bPushedByEncroachers);
  PROPERTY_BOOL(bCanStepUpOn, CPF_Edit);
  PROPERTY_BOOL(bCanBeBaseForPawns, CPF_Edit);
  PROPERTY_BOOL(bHardAttach, CPF_Edit);
  PROPERTY_BOOL(bIgnoreBaseRotation, CPF_Edit);
  PROPERTY_BOOL(bRotateToDesired);
  PROPERTY_BOOL(bCanTeleport);
  PROPERTY_BOOL(bJustTeleported, CPF_Transient);
  PROPERTY_BOOL(bHasBegunPlay, CPF_Transient);
  PROPERTY_BOOL(bIsMoving, CPF_Transient);
  PROPERTY_BOOL(bAlwaysRecord);
  PROPERTY_BOOL(bLoadedWithLevel);
  PROPERTY(CollisionType, CPF_Edit);
  PROPERTY(InitDependencies, CPF_Transient);
  // Not saved, so InitializeActor does its work again for an actor that was loaded.
  PROPERTY_BOOL(bActorInitialized, CPF_Transient);
  // Game additions (defined in Engine/).
  PROPERTY(mRainVolumeCount, CPF_Transient);
  PROPERTY(ContentPlatform, CPF_Edit);
  NATIVE(SetCustomTimeDilation);
  NATIVE(GetCustomTimeDilation);
}

// ----------------------------------------------------------------------------------------------
// Construction.

UActorComponent* AActor::CreateComponentObject(UClass* ComponentClass, FName Name) {
  check(ComponentClass && ComponentClass->IsChildOf(UActorComponent::StaticClass()));
  UObject* Template = nullptr;
  // The archetype's component of the same name supplies the starting values. Without an archetype
  // or a match Template stays null and the class's defaults apply.
  if (UObject* Archetype = GetArchetype()) Template = StaticFindObjectFast(ComponentClass, Archetype, Name);
  // The actor becomes the component's outer, which is how PostInitProperties later tells its own
  // components from those it merely refers to.
  return Cast<UActorComponent>(StaticConstructObject(ComponentClass, this, Name, RF_NoFlags, Template));
}

namespace {

// The archetype component's values over a component the constructor made and set up: what the
// constructor sets is the default of its class's own components, an archetype's settings win.
// References to the archetype or its sub-objects are not taken over.
void TakeArchetypeValues(UActorComponent* Component, UActorComponent* Source, UObject* ArchetypeActor) {
  // Walks reflected properties only, so a member that is not registered keeps what the constructor
  // gave it. Both objects are read through Component's class, so Source must be of that class too.
  for (UProperty* Property : Component->GetClass()->GetProperties()) {
    BYTE* Dest = static_cast<BYTE*>(Property->ContainerPtrToValuePtr(Component));
    const BYTE* Src = static_cast<const BYTE*>(Property->ContainerPtrToValuePtr(Source));
    if (!Property->IsA(UObjectProperty::StaticClass())) {
      Property->CopyCompleteValue(Dest, Src);
      continue;
    }
    // Tested element by element, since one fixed array may mix references into the archetype with
    // references to shared objects.
    for (INT i = 0; i < Property->ArrayDim; ++i) {
      UObject* Value = *reinterpret_cast<UObject* const*>(Src + (SIZE_T)i * Property->ElementSize);
      // Taking this pointer over would tie the new actor to its archetype's parts. A reference to
      // an object outside the archetype, such as a shared asset, is copied below.
      if (Value && (Value == ArchetypeActor || Value->IsIn(ArchetypeActor))) continue;
      Property->CopySingleValue(Dest + (SIZE_T)i * Property->ElementSize, Src + (SIZE_T)i * Property->ElementSize);
    }
  }
}

}  // namespace

// Works in four steps that build on each other: copy archetype values into the constructor's
// components, replace the entries of Components, fill empty component members, then settle
// CollisionComponent. The later steps find components by name under this actor, so those must
// exist by then.
void AActor::PostInitProperties() {
  Super::PostInitProperties();
  // A class's default object keeps what its constructor made: its super's defaults are not its own.
  UObject* Archetype = GetArchetype();
  if (!Archetype || Archetype == this || HasAnyFlags(RF_ClassDefaultObject)) return;
  // The constructor's components (those its reflected members hold) take the values of the
  // archetype's of the same name.
  TArray<UActorComponent*> Made;
  for (UProperty* Property : GetClass()->GetProperties()) {
    if (!Property->IsA(UObjectProperty::StaticClass())) continue;
    for (INT i = 0; i < Property->ArrayDim; ++i) {
      // Only components whose outer is this actor are collected. Two members may hold the same
      // component, hence the unique add.
      UActorComponent* Own = Cast<UActorComponent>(*static_cast<UObject**>(Property->ContainerPtrToValuePtr(this, i)));
      if (Own && Own->GetOuter() == this) Made.AddUniqueItem(Own);
    }
  }
  for (UActorComponent* Own : Made) {
    UActorComponent* Source =
        Cast<UActorComponent>(StaticFindObjectFast(Own->GetClass(), Archetype, Own->GetFName(), TRUE));
    // A component the archetype lacks keeps the values its constructor set.
    if (Source) TakeArchetypeValues(Own, Source, Archetype);
  }
  // The component list came from the archetype: each of its components becomes this actor's own
  // of the same name (the constructor's, else a copy of the archetype's).
  for (INT i = 0; i < Components.Num(); ++i) {
    UActorComponent* Component = Components[i];
    // Entries that do not live inside the archetype are left as they are.
    if (!Component || !Component->IsIn(Archetype)) continue;
    UActorComponent* Own =
        Cast<UActorComponent>(StaticFindObjectFast(Component->GetClass(), this, Component->GetFName()));
    if (!Own) {
      // Passing the archetype's component as template makes the copy start with its values, and
      // keeping its name lets the member pass below find it.
      Own = Cast<UActorComponent>(
          StaticConstructObject(Component->GetClass(), this, Component->GetFName(), RF_NoFlags, Component));
    }
    Components[i] = Own;
  }
  // Runs after the loop so that indices stay put while entries are replaced; later code then meets
  // no null left over from the archetype's list.
  Components.RemoveItem(nullptr);
  // A member left empty that named one of the archetype's components names this actor's copy.
  for (UProperty* Property : GetClass()->GetProperties()) {
    if (!Property->IsA(UObjectProperty::StaticClass())) continue;
    for (INT i = 0; i < Property->ArrayDim; ++i) {
      UObject*& Value = *static_cast<UObject**>(Property->ContainerPtrToValuePtr(this, i));
      UObject* const Source = *static_cast<UObject**>(Property->ContainerPtrToValuePtr(Archetype, i));
      // A member that already has a value wins over the archetype's. References to anything but a
      // component inside the archetype are not translated here.
      if (Value || !Source || !Source->IsIn(Archetype) || !Source->IsA(UActorComponent::StaticClass())) continue;
      // Stays null if no component of that name exists under this actor.
      Value = StaticFindObjectFast(Source->GetClass(), this, Source->GetFName());
    }
  }
  if (AActor* Template = Cast<AActor>(Archetype)) {
    UPrimitiveComponent* TemplateCollision = Template->CollisionComponent;
    if (!CollisionComponent && TemplateCollision && TemplateCollision->IsIn(Archetype)) {
      // Looked up by the name of the archetype's collision component, so the actor collides with
      // its own copy and not with the archetype's.
      CollisionComponent = Cast<UPrimitiveComponent>(
          StaticFindObjectFast(TemplateCollision->GetClass(), this, TemplateCollision->GetFName()));
    }
  }
}

void AActor::BeginDestroy() {
  // Collected without being destroyed (its level went away): let go of the world.
  ClearComponents();
  // Comes after the detaching, so components let go while the actor is still whole.
  Super::BeginDestroy();
}

// ----------------------------------------------------------------------------------------------
// Where it is.

ULevel* AActor::GetLevel() const { return Cast<ULevel>(GetOuter()); }

UWorld* AActor::GetWorld() const {
  // The level is the actor's outer. An actor whose outer is no level, such as a template, has no
  // world.
  const ULevel* Level = GetLevel();
  return Level ? Level->GetOwningWorld() : nullptr;
}

AWorldInfo* AActor::GetWorldInfo() const {
  // The world's information takes precedence; the level's own serves only while the level belongs
  // to no world.
  if (UWorld* World = GetWorld()) return World->GetWorldInfo();
  const ULevel* Level = GetLevel();
  return Level ? Level->WorldInfo : nullptr;
}

FMatrix AActor::LocalToWorld() const {
  // Row-vector order: scale first, then rotate, then move. DrawScale 2 with DrawScale3D (1, 1, 3)
  // scales by (2, 2, 6). PrePivot plays no part in this matrix.
  return FScaleMatrix(DrawScale3D * DrawScale) * FRotationTranslationMatrix(Rotation, Location);
}

FMatrix AActor::WorldToLocal() const { return LocalToWorld().InverseSafe(); }

FVector AActor::GetCylinderExtent() const {
  const UCylinderComponent* Cylinder = Cast<UCylinderComponent>(CollisionComponent);
  // Anything but a cylinder, or no collision component at all, gives a default-constructed vector.
  return Cylinder ? Cylinder->GetExtent() : FVector();
}

// ----------------------------------------------------------------------------------------------
// Life.

void AActor::PreBeginPlay() {
  // The event is called only when a native body or script handler implements it; see IsProbing.
  if (IsProbing(NAME_PreBeginPlay)) eventPreBeginPlay();
}

void AActor::PostBeginPlay() {
  if (IsProbing(NAME_PostBeginPlay)) eventPostBeginPlay();
}

UBOOL AActor::Destroy() {
  // Within a world the world decides and does the work; the rest of this method serves actors
  // outside one.
  if (UWorld* World = GetWorld()) return World->DestroyActor(this);
  // Outside any world: nothing to tell, only to let go.
  if (bDeleteMe) return TRUE;
  // Refused before anything is touched, so the actor stays intact when FALSE is returned.
  if (bStatic || bNoDelete) return FALSE;
  ClearComponents();
  // The level lets go of the actor before it is marked for collection, so its list does not keep a
  // dead entry.
  if (ULevel* Level = GetLevel()) Level->RemoveActor(this);
  bDeleteMe = 1;
  MarkPendingKill();
  return TRUE;
}

// ----------------------------------------------------------------------------------------------
// Ticking.

UBOOL AActor::TickComponents(FLOAT DeltaSeconds) {
  // With bTickedApart set no component is ticked here and the result is still TRUE. The count is
  // read again on each pass because a tick may change the list.
  for (INT i = 0; !bTickedApart && i < Components.Num(); ++i) {
    UActorComponent* Component = Components[i];
    if (!Component || !Component->IsAttached() || !Component->bTickComponent) continue;
    Component->Tick(DeltaSeconds);
    // FALSE tells Tick that the actor was destroyed by one of its components, so the remaining
    // ones must not run.
    if (IsPendingKillActor()) return FALSE;
    // A component's tick may take components away (a sound that ends itself): go on after it.
    if (i >= Components.Num() || Components[i] != Component) {
      const INT Now = Components.FindItemIndex(Component);
      // If the component at index 2 removed itself, i becomes 1 and the loop's increment returns
      // to 2, where the next component has moved. If it only shifted, from 2 to 1 say, the loop
      // goes on after its new place.
      i = Now == INDEX_NONE ? i - 1 : Now;
    }
  }
  return TRUE;
}

// FALSE means the actor was not ticked at all. An actor destroyed partway through still returns
// TRUE.
UBOOL AActor::Tick(FLOAT DeltaSeconds, ELevelTick TickType) {
  if (IsPendingKillActor() || bTickIsDisabled) return FALSE;
  // Every later step uses this scaled time, the life span included: a frame of 0.04 s at a
  // dilation of 0.5 counts as 0.02 s.
  const FLOAT Delta = DeltaSeconds * CustomTimeDilation;
  if (IsProbing(NAME_Tick)) eventTick(Delta);
  if (IsPendingKillActor()) return TRUE;
  TickSpecial(Delta);
  if (IsPendingKillActor()) return TRUE;
  // A pause tick leaves out timers, physics and the life span, while the tick event, TickSpecial
  // and the components still run.
  if (TickType != LEVELTICK_PauseTick && Timers.Num() > 0) {
    UpdateTimers(Delta);
    if (IsPendingKillActor()) return TRUE;
  }
  if (TickType != LEVELTICK_PauseTick) {
    PerformPhysics(Delta);
    if (IsPendingKillActor()) return TRUE;
    // Follows physics so that it judges the position the actor has just moved to.
    CheckStillInWorld();
    if (IsPendingKillActor()) return TRUE;
  }
  if (!TickComponents(Delta)) return TRUE;
  // A life span of 0 means no limit, so only a positive one counts down.
  if (LifeSpan > 0.f && TickType != LEVELTICK_PauseTick) {
    LifeSpan -= Delta;
    if (LifeSpan <= 0.f) {
      // A span of 0.03 less a delta of 0.05 would leave -0.02. Set to 0 it reads as no limit, so
      // if Destroy refuses, it is not asked again every frame.
      LifeSpan = 0.f;
      Destroy();
    }
  }
  return TRUE;
}

// ----------------------------------------------------------------------------------------------
// Timers.

static INT FindTimer(const TArray<AActor::FTimerData>& Timers, FName FuncName, const UObject* Object) {
  for (INT i = 0; i < Timers.Num(); ++i) {
    // Function name and object together identify a timer, so the same function on two objects
    // makes two timers.
    if (Timers(i).FuncName == FuncName && Timers(i).Object == Object) return i;
  }
  return INDEX_NONE;
}

void AActor::SetTimer(FLOAT InRate, FName InFuncName, UObject* InObject, UBOOL bInLoop) {
  // The stored object is never null: without one the timer belongs to this actor. ClearTimer and
  // IsTimerActive apply the same rule, so their lookups match.
  UObject* Object = InObject ? InObject : this;
  const INT Index = FindTimer(Timers, InFuncName, Object);
  // A rate of 0 or less, or no function name, clears the timer instead of setting it.
  if (InRate <= 0.f || InFuncName.IsNone()) {
    if (Index != INDEX_NONE) Timers.Remove(Index);
    return;
  }
  // Setting a timer that exists reuses its entry and starts its count from 0, so a function and
  // object pair has at most one timer.
  FTimerData& Timer = Index != INDEX_NONE ? Timers(Index) : Timers(Timers.AddZeroed());
  Timer.Object = Object;
  Timer.FuncName = InFuncName;
  Timer.Rate = InRate;
  Timer.Count = 0.f;
  Timer.bLoop = bInLoop ? TRUE : FALSE;
}

void AActor::ClearTimer(FName InFuncName, UObject* InObject) {
  const INT Index = FindTimer(Timers, InFuncName, InObject ? InObject : this);
  if (Index != INDEX_NONE) Timers.Remove(Index);
}

UBOOL AActor::IsTimerActive(FName InFuncName, UObject* InObject) const {
  return FindTimer(Timers, InFuncName, InObject ? InObject : this) != INDEX_NONE;
}

void AActor::UpdateTimers(FLOAT DeltaSeconds) {
  // Take the due ones out first: a called function may set or clear timers.
  TArray<FTimerData> Due;
  for (INT i = 0; i < Timers.Num();) {
    Timers(i).Count += DeltaSeconds;
    // With a rate of 0.5 and a count of 0.45, a delta of 1.2 gives 1.65: one call is queued and a
    // looping timer keeps 0.15. SetTimer stores only rates above 0, so the remainder is defined.
    if (Timers(i).Count >= Timers(i).Rate) {
      Due.AddItem(Timers(i));
      if (Timers(i).bLoop) {
        // At most one call a tick, however far behind it is.
        Timers(i).Count = appFmod(Timers(i).Count, Timers(i).Rate);
        ++i;
      } else {
        // The next timer moves into this place, so i must not advance.
        Timers.Remove(i);
      }
    } else {
      ++i;
    }
  }
  for (INT i = 0; i < Due.Num(); ++i) {
    UObject* Object = Due(i).Object;
    // A function called earlier in this loop may have destroyed the object.
    if (!Object || Object->IsPendingKill()) continue;
    UFunction* Function = Object->FindFunction(Due(i).FuncName);
    // Only functions without parameters can be called with nothing.
    if (!Function || Function->ParmsSize > 0) continue;
    Object->ProcessEvent(Function, nullptr);
  }
}

void AActor::SetTickGroup(ETickingGroup NewGroup) {
  // An out-of-range group is ignored and the old one stays.
  if (NewGroup >= TG_MAX) return;
  TickGroup = NewGroup;
}

void AActor::SetTickPriority(UBOOL bNewPriority) {
  const UBOOL bWas = bTickPriority;
  bTickPriority = bNewPriority ? 1 : 0;
  // Only a real change reaches the world, so the actor is not added to or removed from the
  // priority ticks twice.
  if (bWas == bTickPriority) return;
  UWorld* World = GetWorld();
  // Without a world the flag alone records the wish.
  if (!World || IsPendingKillActor()) return;
  if (bTickPriority) World->AddPriorityTick(this);
  else World->RemovePriorityTick(this);
}

// ----------------------------------------------------------------------------------------------
// State.

void AActor::SetHidden(UBOOL bNewHidden) { bHidden = bNewHidden ? 1 : 0; }

// May be called repeatedly: FALSE means not yet or not possible, TRUE that the actor is
// initialized. The actor's own work happens once, in NotifyActorInitialized.
UBOOL AActor::InitializeActor() {
  if (IsActorInitialized()) return TRUE;
  if (IsPendingKillActor() || !MayInitialize()) return FALSE;
  for (AActor* Other : InitDependencies) {
    // One uninitialized dependency holds the actor back. Null entries do not count.
    if (Other && !Other->IsActorInitialized()) return FALSE;
  }
  // Once all dependencies are met they are dropped, so a later attempt waits only for
  // IsReadyForInitialization.
  InitDependencies.Empty();
  if (!IsReadyForInitialization()) return FALSE;
  // Set before the notification, so a call to InitializeActor from within it returns at once.
  bActorInitialized = 1;
  NotifyActorInitialized();
  return TRUE;
}

UBOOL AActor::IsActorInitialized() const {
  if (bActorInitialized) return TRUE;
  const UWorld* World = GetWorld();
  // An actor that has begun play also counts as initialized if it is not waiting in the world's
  // pending list, even though its flag was never set.
  return bHasBegunPlay && !IsPendingKillActor() && World &&
         !World->PendingInitializationActors.ContainsItem(const_cast<AActor*>(this));
}

void AActor::AddInitDependency(AActor* Other) {
  // An actor depending on itself would wait forever.
  if (Other && Other != this) InitDependencies.AddUniqueItem(Other);
}

void AActor::RemoveInitDependency(AActor* Other) { InitDependencies.RemoveItem(Other); }

UBOOL AActor::IsReadyForInitialization() {
  // Without a world components cannot attach to one, so there is nothing to wait for.
  if (!GetWorld()) return TRUE;
  for (UActorComponent* Component : Components) {
    if (Component && !Component->IsAttached()) return FALSE;
  }
  return TRUE;
}

UBOOL AActor::SetOwner(AActor* NewOwner) {
  // Walks up from the new owner to keep the chain free of loops. If A owns B, making B the owner
  // of A meets A on the way and is refused, as is owning oneself. Null clears the owner.
  for (AActor* Check = NewOwner; Check; Check = Check->Owner) {
    if (Check == this) return FALSE;
  }
  Owner = NewOwner;
  return TRUE;
}

// ----------------------------------------------------------------------------------------------
// Components.

void AActor::AttachComponent(UActorComponent* Component) {
  if (!Component || Component->IsPendingKill()) return;
  // Listed even when it cannot attach yet; UpdateComponents attaches it once the actor is in a
  // world.
  Components.AddUniqueItem(Component);
  UWorld* World = GetWorld();
  // A component with an attach parent is left to that parent, as its place does not come from the
  // actor's matrix alone.
  if (World && !IsPendingKillActor() && !IsTemplate() && !Component->GetAttachParent()) {
    Component->ConditionalAttach(World, this, LocalToWorld());
  }
}

void AActor::DetachComponent(UActorComponent* Component) {
  if (!Component) return;
  // The owner test also catches a component attached to this actor without being in its list.
  if (Component->GetOwner() == this || Components.ContainsItem(Component)) Component->ConditionalDetach();
  Components.RemoveItem(Component);
  // Otherwise collision would go on using a component the actor no longer has.
  if (CollisionComponent == Component) CollisionComponent = nullptr;
}

void AActor::UpdateComponents() {
  UWorld* World = GetWorld();
  if (!World || IsPendingKillActor() || IsTemplate()) return;
  // Attaching may run a component's own code; the list is walked by place, without a copy (this
  // runs for every actor every frame), and a change to it is caught up with next frame.
  UBOOL bHasMatrix = FALSE;
  FMatrix ActorToWorld;
  for (INT i = 0; i < Components.Num(); ++i) {
    UActorComponent* Component = Components[i];
    // What hangs on a bone follows its mesh.
    if (!Component || Component->GetAttachParent()) continue;
    // A component still attached to another world counts as not attached here and goes through
    // ConditionalAttach.
    const UBOOL bAttachedHere = Component->IsAttached() && Component->GetWorld() == World;
    // The usual case for a resting actor: no matrix is built unless some component needs it, and
    // then only once for the whole list.
    if (bAttachedHere && !Component->NeedsUpdate()) continue;
    if (!bHasMatrix) {
      ActorToWorld = LocalToWorld();
      bHasMatrix = TRUE;
    }
    if (!bAttachedHere) {
      Component->ConditionalAttach(World, this, ActorToWorld);
    } else if (Component->NeedsReattach()) {
      Component->ConditionalDetach(TRUE);
      Component->ConditionalAttach(World, this, ActorToWorld);
    } else if (Component->NeedsUpdateTransform()) {
      Component->ConditionalUpdateTransform(ActorToWorld);
    }
  }
}

void AActor::ForceUpdateComponents(UBOOL bTransformOnly) {
  UWorld* World = GetWorld();
  if (!World || IsPendingKillActor() || IsTemplate()) return;
  const FMatrix ActorToWorld = LocalToWorld();
  for (INT i = 0; i < Components.Num(); ++i) {
    UActorComponent* Component = Components[i];
    if (!Component || Component->GetAttachParent()) continue;
    // Unlike UpdateComponents, this does not ask whether an update is needed. A transform-only
    // request still reattaches a component that is detached, in another world or due for
    // reattachment.
    if (!Component->IsAttached() || !bTransformOnly || Component->NeedsReattach() || Component->GetWorld() != World) {
      Component->ConditionalDetach(TRUE);
      Component->ConditionalAttach(World, this, ActorToWorld);
    } else {
      Component->ConditionalUpdateTransform(ActorToWorld);
    }
  }
}

void AActor::ClearComponents() {
  // Walks a copy, because detaching may change the list. The components stay in Components and are
  // only detached.
  const TArray<UActorComponent*> List = Components;
  for (UActorComponent* Component : List) {
    if (Component) Component->ConditionalDetach();
  }
}

// ----------------------------------------------------------------------------------------------
// Events.

static_assert(NAME_PROBEMAX - NAME_PROBEMIN <= 64, "one bit per probed name");

UBOOL AActor::IsProbing(FName ProbeName) {
  const INT Index = ProbeName.GetIndex();
  // Names outside the probe range, or with a number suffix, have no bit to answer from. They
  // report TRUE, so the caller goes ahead with the event.
  if (ProbeName.GetNumber() != 0 || Index < NAME_PROBEMIN || Index >= NAME_PROBEMAX) return TRUE;
  // Asked for every actor every frame (Tick): the answers are kept until a handler or native body
  // is bound or unbound anywhere.
  const DWORD Version = GetScriptBindingsVersion();
  if (ProbeVersion != Version) {
    ProbeVersion = Version;
    // Clearing the known bits is enough to void the cache; ProbeAnswers may keep old bits, which
    // are not read until learned again.
    ProbeKnown = 0;
  }
  // The name at NAME_PROBEMIN + 3 gets bit 3, value 8. The constant is 64 bits wide because the
  // range may span 64 names.
  const QWORD Bit = 1ull << (Index - NAME_PROBEMIN);
  if (ProbeKnown & Bit) return (ProbeAnswers & Bit) != 0;
  return LearnProbe(ProbeName, Bit);
}

UBOOL AActor::LearnProbe(FName ProbeName, QWORD Bit) {
  // In the probe range an event is worth calling only when something implements it.
  UFunction* Function = FindFunction(ProbeName);
  // Finding the function is not enough: an event can be declared without a native body or a script
  // handler, and calling it would do nothing.
  const UBOOL bImplemented = Function && (Function->Func != nullptr || FindScriptHandler(this, Function) != nullptr);
  ProbeKnown |= Bit;
  // The bit is cleared as well as set, since an answer from before the last binding change may
  // still be there.
  ProbeAnswers = bImplemented ? (ProbeAnswers | Bit) : (ProbeAnswers & ~Bit);
  return bImplemented;
}

// Turns the impact round to the other body's view: directions flip and the paired entries change
// places, while contact positions and penetration are the same from both sides. A normal of (0, 0,
// 1) becomes (0, 0, -1). Swapping twice restores the data.
void FCollisionImpactData::SwapContactOrders() {
  for (FRigidBodyContactInfo& Info : ContactInfos) {
    Info.ContactNormal = -Info.ContactNormal;
    std::swap(Info.ContactVelocity[0], Info.ContactVelocity[1]);
    std::swap(Info.PhysMaterial[0], Info.PhysMaterial[1]);
  }
  TotalNormalForceVector = -TotalNormalForceVector;
  TotalFrictionForceVector = -TotalFrictionForceVector;
}

void AActor::OnRigidBodyCollision(const FRigidBodyCollisionInfo& MyInfo, const FRigidBodyCollisionInfo& OtherInfo,
                                  const FCollisionImpactData& RigidCollisionData) {
  // This actor's component goes first and the other body's second, so the collision data must
  // already be in this actor's order.
  eventRigidBodyCollision(MyInfo.Component, OtherInfo.Component, RigidCollisionData, 0);
}
