/*
 * An event actor holds a list of effect components and passes Start and Stop on to them; the
 * components play sounds, particles, lights, decals, damage, impulses, hits, shakes or element
 * changes. Timed effects count down in Tick, and the event destroys itself once its components
 * report finished and it is allowed to go. The area effects share one path: gather the touched
 * actors once each, test distance, then deliver a hit description or an impulse. Inputs such as
 * the source class, the sounds or the particle key have to be set before Start, which is where
 * they are read.
 */
#include "GloamFXEvent.h"

#include "GSODoor.h"
#include "GloamAIManager.h"
#include "GloamAudioComponent.h"
#include "GloamCamera.h"
#include "GloamCritterBase.h"
#include "GloamElementalCloud.h"
#include "GloamGameInfo.h"
#include "GloamHelpers.h"
#include "GloamKynapseRoom.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "GloamPlayerController.h"
#include "UnCamera.h"
#include "AkSoundAssets.h"
#include "FMemStack.h"
#include "UnClassBuilder.h"
#include "UnCollision.h"
#include "UnCrowdAgent.h"
#include "UnDistributions.h"
#include "UnLightComponent.h"
#include "UnMaterial.h"
#include "UnParticleSystemComponent.h"
#include "UnPrimitiveComponent.h"
#include "UnSet.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"

#include <cmath>
#include <utility>

IMPLEMENT_CLASS(UGloamFXComponentBase) {}

IMPLEMENT_CLASS(AGloamFXEvent) {
  // In these classes CPF_Edit marks what a designer sets, while CPF_Transient marks run-time state
  // that is not saved and has to be rebuilt by Start.
  PROPERTY(mFXComponents, CPF_Edit);
  PROPERTY(mSourceClass, CPF_Transient);
  PROPERTY(mTemplate, CPF_Transient);
  PROPERTY_BOOL(mbStarted, CPF_Transient);
  NATIVE(Start);
  NATIVE(Stop);
}

IMPLEMENT_CLASS(AGloamFXEmitter) {
  PROPERTY_BOOL(mbAutoStart, CPF_Edit);
  PROPERTY_BOOL(mbActive, CPF_Transient);
}

IMPLEMENT_CLASS(UGloamFXAudioEvent) {
  CONFIG(Engine);
  PROPERTY(mAudioComponent, CPF_Edit);
  PROPERTY(mDuration, CPF_Edit);
  PROPERTY(mRemaining, CPF_Transient);
  PROPERTY(mValue, CPF_Transient);
  PROPERTY(mSounds, CPF_Transient);
}

IMPLEMENT_CLASS(UGloamFXCameraLensEffect) {
  CONFIG(Engine);
  PROPERTY(mLensEffect, CPF_Edit);
  PROPERTY(mParameter, CPF_Edit);
  PROPERTY(mMaxDistance, CPF_Edit);
}

IMPLEMENT_CLASS(UGloamFXDamagePawns) {
  CONFIG(Engine);
  PROPERTY_INT(mEffectFlags, CPF_Edit);
  PROPERTY(mRadiusA, CPF_Edit);
  PROPERTY(mRadiusB, CPF_Edit);
  PROPERTY(mRadiusC, CPF_Edit);
  PROPERTY(mRadiusD, CPF_Edit);
  PROPERTY(mRadiusE, CPF_Edit);
  PROPERTY(mDamage, CPF_Edit);
  PROPERTY(mRadiusF, CPF_Edit);
  PROPERTY(mHitDescription, CPF_Edit);
}

IMPLEMENT_CLASS(UGloamFXDecal) {
  CONFIG(Engine);
  PROPERTY(mDecalValues, CPF_Edit);
  PROPERTY(mIntensity, CPF_Edit);
  PROPERTY_INT(mDecalFlags, CPF_Edit);
  PROPERTY(mDecalMaterial, CPF_Edit);
  PROPERTY(mName, CPF_Edit);
  PROPERTY(mDirection, CPF_Edit);
  PROPERTY(mMaterialInstance, CPF_Edit);
}

IMPLEMENT_CLASS(UGloamFXLocalizedCloud) {
  CONFIG(Engine);
  PROPERTY(mCloudSettings, CPF_Edit);
  PROPERTY(mRemaining, CPF_Transient);
}

// Ties a set of keys to one particle template; UGloamFXParticleSystem::Start looks its mKey up in
// a list of these.
IMPLEMENT_STRUCT(FGloamFXParticleTemplateEntry, GloamGame) {
  PROPERTY(mKeys);
  PROPERTY(mTemplate);
}

IMPLEMENT_CLASS(UGloamFXParticleSystem) {
  CONFIG(Engine);
  PROPERTY(mDefaultTemplate, CPF_Edit);
  PROPERTY(mDuration, CPF_Edit);
  PROPERTY(mTemplates, CPF_Edit);
  PROPERTY(mParticleSystem, CPF_Edit);
  PROPERTY(mChosenTemplate, CPF_Transient);
  PROPERTY(mKey, CPF_Transient);
  PROPERTY(mDirection, CPF_Transient);
  PROPERTY(mRemaining, CPF_Transient);
  PROPERTY_BOOL(mbOccluded, CPF_Transient);
}

IMPLEMENT_CLASS(UGloamFXPointLight) {
  CONFIG(Engine);
  PROPERTY(mLight, CPF_Edit);
  PROPERTY(mDuration, CPF_Edit);
  PROPERTY(mBrightnessCurve, CPF_Edit);
  PROPERTY(mRemaining, CPF_Transient);
  PROPERTY(mInitialBrightness, CPF_Transient);
}

IMPLEMENT_CLASS(UGloamFXHitSourceBase) {
  CONFIG(Engine);
  PROPERTY(HitValueA, CPF_Edit);
  PROPERTY(HitValueB, CPF_Edit);
  PROPERTY_INT(HitFlags, CPF_Edit);
}

IMPLEMENT_CLASS(UGloamFXHitSourceRadius) {
  CONFIG(Engine);
  PROPERTY(Radius, CPF_Edit);
  PROPERTY_INT(Options, CPF_Edit);
}

IMPLEMENT_CLASS(UGloamFXRadialImpulse) {
  CONFIG(Engine);
  PROPERTY(mRadius, CPF_Edit);
  PROPERTY(mStrength, CPF_Edit);
  PROPERTY(mFalloff, CPF_Edit);
}

IMPLEMENT_CLASS(UGloamFXWorldShake) {
  CONFIG(Engine);
  PROPERTY_INT(mShakeFlags, CPF_Edit);
  PROPERTY(mShakeKind, CPF_Edit);
}

namespace {

// Present, not being destroyed nor collected; brought up to date before use.
UBOOL IsValidObject(UObject* _Object) {
  if (!_Object || _Object->IsPendingKill() || _Object->HasAnyFlags(RF_Unreachable)) return FALSE;
  if (AActor* Actor = Cast<AActor>(_Object); Actor && Actor->IsPendingKillActor()) return FALSE;
  // Comes after the rejections, so a dying object is not post-loaded. The engine does nothing here
  // when post-load has already run.
  _Object->ConditionalPostLoad();
  return TRUE;
}

// Attached to the owner (once) and its transform brought up to date.
void AttachToOwner(AActor* _Owner, UActorComponent* _Component) {
  if (!_Owner || !_Component) return;
  // The test lets effects call this on each start: a component that is already attached only gets
  // its transform refreshed.
  if (!_Component->IsAttached()) _Owner->AttachComponent(_Component);
  _Component->ConditionalUpdateTransform();
}

// Differences below this count as none, both for a flash strength and for a change of light
// brightness.
constexpr FLOAT Tolerance = 0.00000001f;

}  // namespace

// -- The event -------------------------------------------------------------------------------------

void AGloamFXEvent::Start() {
  // Stop does not clear this, so it tells that the event has been started at least once, not that
  // it is playing now.
  mbStarted = 1;
  // A component may end the event from its start: walk a copy.
  const TArray<UGloamFXComponentBase*> Current = mFXComponents;
  for (UGloamFXComponentBase* Component : Current) {
    if (Component) Component->Start();
  }
}

void AGloamFXEvent::Stop() {
  const TArray<UGloamFXComponentBase*> Current = mFXComponents;
  for (UGloamFXComponentBase* Component : Current) {
    if (Component) Component->Stop();
  }
}

UBOOL AGloamFXEvent::Tick(FLOAT DeltaSeconds, ELevelTick TickType) {
  if (!Super::Tick(DeltaSeconds, TickType)) return FALSE;
  // Super::Tick can end the actor, and a second DestroyActor on it must not follow.
  if (IsPendingKillActor()) return TRUE;
  // Starts as TRUE and null entries are skipped, so an event with an empty list counts as
  // finished. One unfinished component is enough to keep the actor alive.
  UBOOL bAllFinished = TRUE;
  for (UGloamFXComponentBase* Component : mFXComponents) {
    if (Component && !Component->IsFinished()) bAllFinished = FALSE;
  }
  if (bAllFinished && ShouldDestroyWhenFinished()) {
    if (UWorld* World = GetWorld()) World->DestroyActor(this);
  }
  return TRUE;
}

void AGloamFXEvent::PostBeginPlay() {
  Super::PostBeginPlay();
  for (UGloamFXComponentBase* Component : mFXComponents) AttachToOwner(this, Component);
}

// Gives a new event its own copies of the effect components that its archetype's list points at.
// Without this, two events made from one archetype would start, time and stop the same component
// objects. Class default objects are left alone, as they are templates themselves.
void AGloamFXEvent::PostInitProperties() {
  Super::PostInitProperties();
  UObject* Archetype = GetArchetype();
  if (!Archetype || Archetype == this || HasAnyFlags(RF_ClassDefaultObject)) return;
  for (INT Index = 0; Index < mFXComponents.Num(); ++Index) {
    UGloamFXComponentBase* Component = mFXComponents[Index];
    if (!Component || !Component->IsIn(Archetype)) continue;
    // A component of the same class and name may already exist inside this actor, and it is reused
    // so that there are not two. A new one is built with the archetype's component as its template
    // and so takes over its settings.
    auto* Own = Cast<UGloamFXComponentBase>(StaticFindObjectFast(Component->GetClass(), this, Component->GetFName()));
    if (!Own) {
      Own = Cast<UGloamFXComponentBase>(
          StaticConstructObject(Component->GetClass(), this, Component->GetFName(), RF_NoFlags, Component));
      if (Own) Components.AddUniqueItem(Own);
    }
    // A failed construction leaves a null here, removed after the loop; removing it at once would
    // shift the entries still to be visited.
    mFXComponents[Index] = Own;
  }
  mFXComponents.RemoveItem(nullptr);
  // What the effect components drive (their light, their particles) is this actor's own too.
  for (UGloamFXComponentBase* Component : mFXComponents) {
    // Finds the references by reflection, so a new effect class needs no code here as long as its
    // reference is a declared object property. ArrayDim covers fixed-size arrays. A dynamic array
    // is another property type and is not entered.
    for (UProperty* Property : Component->GetClass()->GetProperties()) {
      if (!Property->IsA(UObjectProperty::StaticClass())) continue;
      for (INT Slot = 0; Slot < Property->ArrayDim; ++Slot) {
        UObject*& Value = *static_cast<UObject**>(Property->ContainerPtrToValuePtr(Component, Slot));
        // Only objects living inside the archetype are replaced. Assets such as templates or
        // materials kept elsewhere stay shared, and something this actor already owns is left as
        // it is.
        if (!Value || !Value->IsIn(Archetype) || Value->IsIn(this)) continue;
        // The lookup also keeps sharing intact: when two effects refer to the same light of the
        // archetype, the first makes the copy and the second finds it here by class and name.
        UObject* Own = StaticFindObjectFast(Value->GetClass(), this, Value->GetFName());
        if (!Own) {
          Own = StaticConstructObject(Value->GetClass(), this, Value->GetFName(), RF_NoFlags, Value);
          if (auto* Part = Cast<UActorComponent>(Own)) Components.AddUniqueItem(Part);
        }
        Value = Own;
      }
    }
  }
}

// Brings Components in line with the edited effect list: listed effects are added once, and
// effects no longer listed are taken out. Components of other kinds stay untouched.
void AGloamFXEvent::PostEditChangeProperty(FPropertyChangedEvent& _Event) {
  Super::PostEditChangeProperty(_Event);
  for (UGloamFXComponentBase* Component : mFXComponents) {
    if (IsValidObject(Component)) Components.AddUniqueItem(Component);
  }
  // Runs backwards because Remove shifts the later entries down; going forwards would skip the one
  // after each removal.
  for (INT Index = Components.Num() - 1; Index >= 0; --Index) {
    auto* Component = Cast<UGloamFXComponentBase>(Components[Index]);
    if (Component && IsValidObject(Component) && !mFXComponents.ContainsItem(Component)) Components.Remove(Index);
  }
}

UGloamFXComponentBase* AGloamFXEvent::FindOrAddFXComponent(UClass* _Class) {
  // The first match wins, and IsA also accepts a subclass, so asking for a base class can return a
  // more special effect that is already present.
  for (UGloamFXComponentBase* Component : mFXComponents) {
    if (Component && Component->IsA(_Class)) return Component;
  }
  auto* Made = Cast<UGloamFXComponentBase>(StaticConstructObject(_Class, this));
  if (!Made) return nullptr;
  mFXComponents.AddItem(Made);
  // Once play has begun the attaching pass of PostBeginPlay is over, so the component must be
  // attached here. Before that, listing it is enough, because PostBeginPlay attaches everything in
  // mFXComponents.
  if (bHasBegunPlay) AttachToOwner(this, Made);
  else Components.AddUniqueItem(Made);
  return Made;
}

UGloamFXDecal* AGloamFXEvent::GetDecal() { return FindOrAddFXComponent<UGloamFXDecal>(); }
UGloamFXAudioEvent* AGloamFXEvent::GetAudio() { return FindOrAddFXComponent<UGloamFXAudioEvent>(); }
UGloamFXParticleSystem* AGloamFXEvent::GetParticles() { return FindOrAddFXComponent<UGloamFXParticleSystem>(); }

// Returns null without a world or a template, or when the spawn fails. Start is not called here,
// which gives the caller room to set keys or sounds first; an emitter with mbAutoStart starts
// itself from PostBeginPlay instead.
AGloamFXEvent* AGloamFXEvent::SpawnFXEvent(UWorld* _World, UObject* _Template, const FVector& _Location,
                                           const FRotator& _Rotation, AActor* _Owner) {
  if (!_World || !_Template) return nullptr;
  // An event archetype is spawned as itself; any other template only names the effect.
  AGloamFXEvent* Archetype = Cast<AGloamFXEvent>(_Template);
  AGloamFXEvent* Event =
      Cast<AGloamFXEvent>(_World->SpawnActor(Archetype ? Archetype->GetClass() : AGloamFXEvent::StaticClass(), NAME_None,
                                             _Location, _Rotation, Archetype, TRUE, FALSE, _Owner));
  // Set only after SpawnActor has returned, so code that runs during the spawn can't rely on
  // mTemplate yet.
  if (Event) Event->mTemplate = _Template;
  return Event;
}

void AGloamFXEmitter::Start() {
  mbActive = 1;
  Super::Start();
  // Particle systems placed on it without an effect component of their own play with it.
  for (UActorComponent* Component : Components) {
    if (UParticleSystemComponent* Particles = Cast<UParticleSystemComponent>(Component)) {
      // A system that belongs to an effect is left to that effect, which Super::Start has just run
      // with its own template, direction and duration. Activating it here as well would also play
      // it when the effect found no valid template and chose to stay silent.
      UBOOL bDriven = FALSE;
      for (UGloamFXComponentBase* Effect : mFXComponents) {
        if (auto* System = Cast<UGloamFXParticleSystem>(Effect); System && System->mParticleSystem == Particles) bDriven = TRUE;
      }
      if (!bDriven) Particles->ActivateSystem();
    }
  }
}

void AGloamFXEmitter::Stop() {
  mbActive = 0;
  Super::Stop();
  for (UActorComponent* Component : Components) {
    // Driven systems are not told apart here: their effects have already deactivated them in
    // Super::Stop, and the remaining ones need the same call.
    if (UParticleSystemComponent* Particles = Cast<UParticleSystemComponent>(Component)) Particles->DeactivateSystem();
  }
}

void AGloamFXEmitter::PostBeginPlay() {
  // Has to come first, since it attaches the effect components to the actor before Start makes
  // them play.
  Super::PostBeginPlay();
  if (mbAutoStart) Start();
}

// -- Sound -----------------------------------------------------------------------------------------

void UGloamFXAudioEvent::Start() {
  // Entered only when no component was placed in the editor or made by an earlier start. The one
  // made here is kept, so later starts play the sound that was picked the first time.
  if (!mAudioComponent) {
    // A surface effect's sound plays on an audio component of its own.
    if (UAkEvent* Sound = Cast<UAkEvent>(mSounds[0])) {
      mAudioComponent = ConstructObject<UGloamAudioComponent>(GetOwner() ? (UObject*)GetOwner() : (UObject*)this);
      mAudioComponent->PlayEvent = Sound;
    }
  }
  if (IsValidObject(mAudioComponent)) {
    AttachToOwner(GetOwner(), mAudioComponent);
    mAudioComponent->Play();
  }
  // Armed whether or not there was a sound to play, so the effect's timing does not depend on the
  // asset.
  mRemaining = mDuration;
}

void UGloamFXAudioEvent::Stop() {
  if (IsValidObject(mAudioComponent)) mAudioComponent->Stop();
}

void UGloamFXAudioEvent::Tick(FLOAT _DeltaSeconds) {
  Super::Tick(_DeltaSeconds);
  // Testing before the subtraction lets Stop run once, on the tick that crosses the end, rather
  // than on each tick after it. With a duration of 1.0 and ticks of 0.4 the remainder goes 0.6,
  // 0.2, -0.2, and the third tick stops the sound.
  if (IsFinished()) return;
  mRemaining -= _DeltaSeconds;
  if (IsFinished()) Stop();
}

// -- Lens effect -----------------------------------------------------------------------------------

void UGloamFXCameraLensEffect::Start() {
  AGloamPlayerController* Player = GetLocalGloamPlayerController();
  AActor* Owner = GetOwner();
  if (!Player || !Owner || !IsValidObject(mLensEffect)) return;
  AActor* ViewPawn = Player->GetViewTarget();
  // Compares squares to save a root: a limit of 500 is tested as 250000. A view exactly at the
  // limit still gets the effect.
  if (!ViewPawn || (ViewPawn->Location - Owner->Location).SizeSquared() > mMaxDistance * mMaxDistance) return;
  // The camera's script plays lens effects.
  ACamera* Camera = Player->PlayerCamera;
  if (UFunction* Play = Camera ? Camera->FindFunction(FName(TEXT("PlayCameraLensEffect"))) : nullptr) {
    // ProcessEvent reads this block as raw memory laid out like the script function's parameters.
    // Order, types and sizes must match the script's declaration, so change both together.
    struct {
      UObject* LensEffect;
      FLOAT Parameter;
    } Parms{mLensEffect, mParameter};
    Camera->ProcessEvent(Play, &Parms);
  }
}

// -- Damage to pawns -------------------------------------------------------------------------------

FLOAT UGloamFXDamagePawns::RingDistanceSquared(FLOAT _HorizontalDistance, FLOAT _CylinderRadius, UBOOL _bThrowerBase) {
  if (_bThrowerBase) return 0.f;
  // A pawn whose cylinder holds the centre is at the centre, not as far away again.
  const FLOAT Edge = Max(_HorizontalDistance - _CylinderRadius, 0.f);
  return Edge * Edge;
}

// Takes the largest radius among the enabled effects, so that one box query serves them all, and
// zero tells Start to do nothing. With HitKill at 100 and Blinding at 600 the result is 600; the
// tests in Start then decide which effect an actor gets.
FLOAT UGloamFXDamagePawns::GetSearchRadius() const {
  const DWORD Acting = FXDAMAGE_HitKill | FXDAMAGE_ReactionB | FXDAMAGE_Blinding | FXDAMAGE_Crowd | FXDAMAGE_Impact;
  if (!(mEffectFlags & Acting)) return 0.f;
  FLOAT Radius = 0.f;
  if (mEffectFlags & FXDAMAGE_HitKill) Radius = Max(Radius, Max(mRadiusA, 0.f));
  if (mEffectFlags & FXDAMAGE_ReactionC) Radius = Max(Radius, mRadiusC);
  if (mEffectFlags & FXDAMAGE_ReactionB) Radius = Max(Radius, mRadiusB);
  if (mEffectFlags & FXDAMAGE_Blinding) Radius = Max(Radius, mRadiusD);
  if (mEffectFlags & FXDAMAGE_Crowd) Radius = Max(Radius, mRadiusE);
  if (mEffectFlags & FXDAMAGE_Impact) Radius = Max(Radius, mRadiusF);
  return Radius;
}

namespace {

constexpr DWORD FXDamageHitTypes = 0x20408;
// A blast's push: hit types 3 and 17 (what cloth billows on and props react to), no hit flags.
constexpr DWORD FXRadialImpulseHitTypes = 0x20008;
constexpr FLOAT FXDamageHitAmount = 128.f;
constexpr FLOAT FXDamageHitStrength = 300.f;
constexpr DWORD TraceBitsOfHitFlags = 0x3E0000;

// A delta of almost no length has no usable direction, so something right at the centre is pushed
// along +X instead of getting a zero vector.
FVector DirectionOrDefault(const FVector& _Delta) {
  if (std::fabs(_Delta.X) < 0.0001f && std::fabs(_Delta.Y) < 0.0001f && std::fabs(_Delta.Z) < 0.0001f) {
    return FVector(1.f, 0.f, 0.f);
  }
  return _Delta.SafeNormal();
}

struct FTouched {
  AActor* Actor = nullptr;
  UPrimitiveComponent* Component = nullptr;
  FName Bone;
};

// The hit id of what the boss's effects deliver.
FName BossHitId() { return FName(TEXT("RVK")); }

// Goes by the class stored on the event, not by its owner. An owner that is no event, or an event
// without a source class, counts as not caused by the boss.
UBOOL IsCausedByBoss(const AActor* _Owner) {
  const AGloamFXEvent* Event = Cast<AGloamFXEvent>(_Owner);
  return Event && Event->mSourceClass && Event->mSourceClass->IsChildOf(AGloamPawn_RVK::StaticClass());
}

// Everything the box around the point touches, once per actor, without the excluded one.
void GatherTouched(UWorld* _World, const FVector& _Centre, const FVector& _Extent, DWORD _TraceFlags, AActor* _Source,
                   AActor* _Excluded, TArray<FTouched>& _Out) {
  // Frees the hit list when the function returns, which is why the actor, component and bone are
  // copied into _Out and no pointer to a hit is kept.
  FMemMark Mark(GMainThreadMemStack);
  for (FCheckResult* Hit = _World->MultiPointCheck(GMainThreadMemStack, _Centre, _Extent, _TraceFlags, _Source); Hit;
       Hit = Hit->GetNext()) {
    AActor* Actor = Hit->Actor;
    if (!Actor || Actor == _Source || Actor == _Excluded) continue;
    UBOOL bSeen = FALSE;
    // The query can report several components of one actor. Only the first is kept, so its bounds
    // and bone stand for the whole actor in the callers' distance tests.
    for (const FTouched& Seen : _Out) bSeen |= Seen.Actor == Actor;
    if (!bSeen) _Out.AddItem(FTouched{Actor, Hit->Component, Hit->BoneName});
  }
}

// The entry point of a push into the component's bounds along the direction, when nothing stands
// between the centre and the source.
UBOOL FindEntry(UWorld* _World, AActor* _Source, UPrimitiveComponent* _Component, const FVector& _From,
                const FVector& _Direction, FVector& _OutLocation, FVector& _OutNormal) {
  const FVector Centre = _Component->Bounds.Origin;
  FCheckResult Clear(1.f);
  // The engine's line checks return zero when they hit something. A zero here means that world
  // geometry lies between the point and the component's centre, and the push is dropped.
  if (!_World->SingleLineCheck(Clear, _Source, _From, Centre, TRACE_World | TRACE_StopAtAnyHit)) return FALSE;
  FCheckResult Entry(1.f);
  // Backs off twice the length of the box extent, so the trace starts outside the bounds and meets
  // the surface facing the blast. An extent of (30, 40, 0) has length 50, so the start lies 100
  // behind the centre. If the trace misses the shape, the centre and the reversed direction are
  // used instead.
  const FVector Outside = Centre - _Direction * (2.f * _Component->Bounds.BoxExtent.Size());
  if (!_Component->LineCheck(Entry, Centre, Outside, FVector(), TRACE_AllBlocking)) {
    _OutLocation = Entry.Location;
    _OutNormal = Entry.Normal;
  } else {
    _OutLocation = Centre;
    _OutNormal = -_Direction;
  }
  return TRUE;
}

}  // namespace

void UGloamFXDamagePawns::Start() {
  AActor* Owner = GetOwner();
  UWorld* World = Owner ? Owner->GetWorld() : nullptr;
  const FLOAT Reach = GetSearchRadius();
  if (!World || Reach <= 0.f) return;
  AActor* Thrower = Owner->Owner;
  const FVector Centre = Owner->Location;
  TArray<FTouched> Touched;
  // A cube of this half size holds the whole sphere but also its corners: with a reach of 100 a
  // corner is about 173 away. That is why the rings, the crowd damage and the impact test their
  // own radius again.
  GatherTouched(World, Centre, FVector(Reach, Reach, Reach), TRACE_Actors | TRACE_GameShape, Owner, Thrower, Touched);
  UBOOL bFound = FALSE;
  FVector RoomPoint;
  const INT Room = GetRoomIDAtLocation(Centre, bFound, RoomPoint);
  // The pawn the thrower is based on, if there is one. The ring test below treats it as being at
  // the centre.
  AGloamPawn* ThrowerBase = Thrower ? Cast<AGloamPawn>(Thrower->Base) : nullptr;

  for (const FTouched& Entry : Touched) {
    AActor* Actor = Entry.Actor;
    if (!IsLiveActor(Actor)) continue;
    if (AGloamPawn* Pawn = Cast<AGloamPawn>(Actor)) {
      const FLOAT DX = Pawn->Location.X - Centre.X;
      const FLOAT DY = Pawn->Location.Y - Centre.Y;
      const FLOAT D2 = RingDistanceSquared(std::sqrt(DX * DX + DY * DY), Pawn->GetCylinderExtent().X, Pawn == ThrowerBase);
      FVector Unused;
      // One else-if chain, so a pawn gets at most one reaction, and the order of the tests decides
      // which. With HitKill at 100 and ReactionC at 300, an edge distance of 150 gives 22500,
      // which fails 10000 and passes 90000, so OnAreaImpactClosest is called. A pawn inside the
      // HitKill ring that lacks the hit interface gets nothing from the outer rings either.
      if ((mEffectFlags & FXDAMAGE_HitKill) && D2 < mRadiusA * mRadiusA) {
        if (IGloamHitReactionSystemInterface* Target = InterfaceCast<IGloamHitReactionSystemInterface>(Pawn)) {
          FGloamHitDescription Hit;
          Hit.Source = Owner;
          Hit.mInstigator = Thrower;
          Hit.SetDamage(FXDamageHitAmount);
          Hit.SetHitTypes(FXDamageHitTypes);
          Hit.BoneName = FName(TEXT("Bone-Pelvis"));
          Hit.HitLocation = Thrower ? Thrower->Location : Centre;
          // Pushes the pawn away from the thrower where there is one, and away from the blast
          // otherwise.
          Hit.HitDirection = DirectionOrDefault(Pawn->Location - (Thrower ? Thrower->Location : Centre));
          Hit.Impulse = FXDamageHitStrength;
          Target->OnHitReceived(Hit);
        }
      } else if ((mEffectFlags & FXDAMAGE_ReactionC) && D2 < mRadiusC * mRadiusC) {
        Pawn->OnAreaImpactClosest(Centre, Unused, Room);
      } else if ((mEffectFlags & FXDAMAGE_ReactionB) && D2 < mRadiusB * mRadiusB) {
        Pawn->OnAreaImpactMiddle(Centre, Unused, Room);
      } else if ((mEffectFlags & FXDAMAGE_Blinding) && D2 < mRadiusD * mRadiusD) {
        Pawn->OnAreaImpactFar(Centre, Unused, Room);
        if (AGloamPawn_Hero* Hero = Cast<AGloamPawn_Hero>(Pawn)) {
          const FLOAT Strength = GetHeroFlashStrength(Hero, Centre, mRadiusD);
          // A strength of practically zero starts no blind effect, so a hero inside the ring can
          // still come away without one.
          if (std::fabs(Strength) >= Tolerance) StartHeroBlindEffect(Hero, Strength);
        }
      }
    }
    // Depends on neither a flag nor a radius: a critter touched anywhere in the search box is
    // killed, once some enabled effect has given the box a size.
    if (AGloamCritterBase* Critter = Cast<AGloamCritterBase>(Actor)) Critter->Kill();
    if ((mEffectFlags & FXDAMAGE_Crowd)) {
      AGameCrowdAgent* Agent = Cast<AGameCrowdAgent>(Actor);
      const FVector Delta = Actor->Location - Centre;
      if (Agent && Delta.SizeSquared() < mRadiusE * mRadiusE) {
        if (UFunction* TakeDamage = Agent->FindFunction(FName(TEXT("TakeDamage")))) {
          struct {
            INT Damage;
            AController* InstigatedBy;
            FVector HitLocation;
            FVector Momentum;
            UClass* DamageType;
            // Takes the room of the script's struct parameter, zero-filled. Its size fixes the
            // offset of DamageCauser behind it, so it must agree with the script's layout.
            BYTE HitInfo[32];
            AActor* DamageCauser;
          } Parms{(INT)mDamage, nullptr, Centre, FVector(), nullptr, {}, Owner};
          Agent->ProcessEvent(TakeDamage, &Parms);
        }
      }
    }
    // Stands outside the ring chain, so an actor can take this hit on top of a reaction from
    // above. It measures to the centre of the component's bounds in three dimensions, while the
    // rings use only the horizontal distance.
    if ((mEffectFlags & FXDAMAGE_Impact) && Entry.Component) {
      IGloamHitReactionSystemInterface* Target = InterfaceCast<IGloamHitReactionSystemInterface>(Actor);
      const FVector BoundsCentre = Entry.Component->Bounds.Origin;
      if (Target && (BoundsCentre - Centre).SizeSquared() < mRadiusF * mRadiusF) {
        const FVector Direction = (BoundsCentre - Centre).SafeNormal();
        FVector HitLocation, HitNormal;
        if (FindEntry(World, Owner, Entry.Component, Centre, Direction, HitLocation, HitNormal)) {
          FGloamHitDescription Hit;
          Hit.Source = Owner;
          Hit.HitTypeSource.Damage = mHitDescription.Damage;
          Hit.HitTypeSource.DamageFactor = mHitDescription.DamageFactor;
          // Strips the bits of TraceBitsOfHitFlags from the configured hit types, so the target
          // does not receive them as hits.
          Hit.HitTypeSource.Hits.Bits = mHitDescription.Hits.Bits & ~TraceBitsOfHitFlags;
          Hit.HitComponent = Entry.Component;
          Hit.BoneName = Entry.Bone;
          Hit.HitLocation = HitLocation;
          Hit.HitNormal = HitNormal;
          Hit.HitDirection = Direction;
          Hit.Impulse = 0.f;
          Hit.Radius = mRadiusF;
          Target->OnHitReceived(Hit);
        }
      }
    }
  }

  // Runs once per blast, after the loop, and needs both flags. It walks the AI manager's whole
  // list, so distance plays no part: an NPC that is live and aware remembers the centre even when
  // the box did not touch it.
  if ((mEffectFlags & FXDAMAGE_Blinding) && (mEffectFlags & FXDAMAGE_BlindMemory)) {
    AGloamGameInfo* Game = Cast<AGloamGameInfo>(GCurrentGameInfo);
    if (Game && Game->AIManager) {
      for (APawn* Pawn : Game->AIManager->mNPCs) {
        AGloamPawn_NPC* NPC = Cast<AGloamPawn_NPC>(Pawn);
        if (NPC && NPC->IsLiveNPC() && NPC->IsAware()) NPC->mFlashPositions.AddItem(Centre);
      }
    }
  }
}

// -- Decal -----------------------------------------------------------------------------------------

void UGloamFXDecal::Start() {
  AActor* Owner = GetOwner();
  // The script function is looked up by name on this component. If it is not found no decal is
  // spawned, but the mirror step below still runs.
  if (UFunction* SpawnDecal = FindFunction(FName(TEXT("SpawnDecal")))) {
    struct {
      UObject* Material;
      FVector Location;
      FVector Direction;
      FLOAT Intensity;
      FName Name;
      INT Values[8];
    } Parms{mDecalMaterial, Owner ? Owner->Location : FVector(), mDirection, mIntensity, mName, {}};
    // Copies the size of the destination, eight INTs, so mDecalValues must hold at least that
    // many.
    appMemcpy(Parms.Values, mDecalValues, sizeof(Parms.Values));
    ProcessEvent(SpawnDecal, &Parms);
  }
  if ((mDecalFlags & 1u) && IsValidObject(mMaterialInstance)) {
    mMaterialInstance->SetScalarParameterValue(FName(TEXT("Mirror")), -1.f);
  }
}

// -- Particles -------------------------------------------------------------------------------------

void UGloamFXParticleSystem::Start() {
  // Cleared first, so that leaving early for want of a valid template does not keep time from an
  // earlier start.
  mRemaining = 0.f;
  if (mKey != 0) {
    // There is no break, so the last matching entry wins: if two entries both hold key 7, the
    // second one's template is used. When no entry matches, a template already chosen stays in
    // place, and the default fills in only if there is none.
    for (const FGloamFXParticleTemplateEntry& Entry : mTemplates) {
      if (Entry.mKeys.ContainsItem(mKey)) mChosenTemplate = Entry.mTemplate;
    }
  }
  if (!mChosenTemplate) mChosenTemplate = mDefaultTemplate;
  if (!IsValidObject(mChosenTemplate)) return;
  AActor* Owner = GetOwner();
  if (!mParticleSystem) {
    mParticleSystem = ConstructObject<UParticleSystemComponent>(Owner ? (UObject*)Owner : (UObject*)this);
    // Switched off so that attaching the new component doesn't start it before its template and
    // rotation are set.
    mParticleSystem->bAutoActivate = 0;
  }
  // A direction of almost zero has no heading, so the component's own rotation is kept. Otherwise
  // the world rotation is taken into the owner's space, because a component's rotation is relative
  // to its owner.
  if (Owner && (std::fabs(mDirection.X) >= 0.0001f || std::fabs(mDirection.Y) >= 0.0001f ||
                std::fabs(mDirection.Z) >= 0.0001f)) {
    // Faces the direction in the world, whichever way the owner turns.
    mParticleSystem->Rotation = (FRotationMatrix(mDirection.Rotation()) * Owner->WorldToLocal()).Rotator();
  }
  // Follows the rotation change, since this call refreshes the transform and has to see the new
  // value.
  AttachToOwner(Owner, mParticleSystem);
  mParticleSystem->SetTemplate(mChosenTemplate);
  mParticleSystem->WarmupTime = mChosenTemplate->WarmupTime;
  mParticleSystem->ActivateSystem();
  // A duration of zero means play until stopped: Tick recognises Endless and takes no time off it.
  // Set last, so only a start that really activated the system has time to run.
  mRemaining = mDuration != 0.f ? mDuration : Endless;
}

void UGloamFXParticleSystem::Stop() {
  if (IsValidObject(mParticleSystem)) mParticleSystem->DeactivateSystem();
}

void UGloamFXParticleSystem::Tick(FLOAT _DeltaSeconds) {
  Super::Tick(_DeltaSeconds);
  if (IsFinished()) return;
  if (mRemaining != Endless) mRemaining -= _DeltaSeconds;
  if (IsFinished()) Stop();
}

void UGloamFXParticleSystem::PostEditChangeProperty(FPropertyChangedEvent& _Event) {
  Super::PostEditChangeProperty(_Event);
  // Editing shows the default template, whatever a key has chosen before; the next Start keeps a
  // template that is already chosen.
  if (mParticleSystem) mParticleSystem->SetTemplate(mDefaultTemplate);
}

// -- Point light -----------------------------------------------------------------------------------

void UGloamFXPointLight::Start() {
  mRemaining = 0.f;
  if (!IsValidObject(mLight)) return;
  AttachToOwner(GetOwner(), mLight);
  // Taken before Tick begins to change the light. The curve scales this fixed value; scaling the
  // current brightness would multiply the curve's factors together from tick to tick.
  mInitialBrightness = mLight->Brightness;
  mRemaining = mDuration;
}

void UGloamFXPointLight::Tick(FLOAT _DeltaSeconds) {
  Super::Tick(_DeltaSeconds);
  if (IsFinished()) return;
  mRemaining -= _DeltaSeconds;
  if (!IsValidObject(mBrightnessCurve) || !mLight) return;
  // T falls from 1 to 0, so the curve is read from 0 to 1. With a duration of 2 and 0.5 left, T is
  // 0.25 and the curve is read at 0.75; a value of 0.4 there turns a starting brightness of 10
  // into 4. The clamp makes the last tick, whose remainder may be negative, read the end of the
  // curve, and a zero duration avoids the division.
  const FLOAT T = mDuration != 0.f ? Clamp(mRemaining / mDuration, 0.f, 1.f) : 0.f;
  const FLOAT Brightness = mBrightnessCurve->GetFloatValue(1.f - T) * mInitialBrightness;
  // Reattaching is what brings the new brightness to the renderer, and it costs time, so it is
  // skipped while the curve is flat.
  if (std::fabs(Brightness - mLight->Brightness) >= Tolerance) {
    mLight->Brightness = Brightness;
    mLight->BeginDeferredReattach();
  }
}

// -- Radial impulse --------------------------------------------------------------------------------

void UGloamFXRadialImpulse::Start() {
  AActor* Owner = GetOwner();
  UWorld* World = Owner ? Owner->GetWorld() : nullptr;
  if (!World || mRadius <= 0.f) return;
  const FVector Centre = Owner->Location;
  TArray<FTouched> Touched;
  GatherTouched(World, Centre, FVector(mRadius, mRadius, mRadius), TRACE_Actors | TRACE_Movers | TRACE_GameShape, Owner,
                Owner->Owner, Touched);
  const UBOOL bBoss = IsCausedByBoss(Owner);
  for (const FTouched& Entry : Touched) {
    // The distance, the line check and the impulse all work on the component's bounds, so a hit
    // without a component can't be used.
    if (!Entry.Component) continue;
    // Actors that can react receive a hit description and decide for themselves what to do. Others
    // are pushed directly through physics unless they are static, and that branch makes no line
    // check.
    if (IGloamHitReactionSystemInterface* Target = InterfaceCast<IGloamHitReactionSystemInterface>(Entry.Actor)) {
      const FVector BoundsCentre = Entry.Component->Bounds.Origin;
      const FVector Delta = BoundsCentre - Centre;
      if (Delta.SizeSquared() >= mRadius * mRadius) continue;
      const FVector Direction = Delta.SafeNormal();
      FVector HitLocation, HitNormal;
      if (!FindEntry(World, Owner, Entry.Component, Centre, Direction, HitLocation, HitNormal)) continue;
      FGloamHitDescription Hit;
      Hit.Source = Owner;
      Hit.SetHitTypes(FXRadialImpulseHitTypes);
      Hit.HitComponent = Entry.Component;
      Hit.BoneName = Entry.Bone;
      Hit.HitLocation = HitLocation;
      Hit.HitNormal = HitNormal;
      Hit.HitDirection = Direction;
      // Falloff 1 fades linearly to the edge: with radius 200, strength 1000 and distance 50 the
      // impulse is 750. Other values give full strength throughout. The distance was tested
      // against the radius above, so the factor can't turn negative.
      Hit.Impulse = mFalloff == 1 ? mStrength * (1.f - Delta.Size() / mRadius) : mStrength;
      Hit.Radius = mRadius;
      if (bBoss) Hit.WeaponId = BossHitId();
      Target->OnHitReceived(Hit);
    } else if (!Entry.Actor->bStatic) {
      const FVector Delta = Entry.Component->Bounds.Origin - Centre;
      const FLOAT Distance = Delta.Size();
      if (Distance >= mRadius) continue;
      const FLOAT Scale = mFalloff == 1 ? 1.f - Distance / mRadius : 1.f;
      Entry.Component->AddImpulse(Delta.SafeNormal() * (mStrength * Scale), Entry.Component->Bounds.Origin, Entry.Bone);
    }
  }
}

// -- Hit sources ------------------------------------------------------------------------------------

namespace {

// The engine trace flags of the radius hit's overlap query.
constexpr DWORD HitSourceQueryFlags = 0x80209F;
constexpr DWORD HitSourceOcclusionFlags = TRACE_World | TRACE_Actors;

// Whether _Actor hangs from _Other, following its attachment chain.
UBOOL IsAttachedTo(const AActor* _Actor, const AActor* _Other) {
  // Starts at the actor's base, so an actor does not count as attached to itself. The walk ends at
  // the first actor without a base.
  for (const AActor* Base = _Actor ? _Actor->Base : nullptr; Base; Base = Base->Base) {
    if (Base == _Other) return TRUE;
  }
  return FALSE;
}

// Only world geometry and smart-object doors hide a point from the centre.
UBOOL IsOccluded(UWorld* _World, AActor* _Owner, const FVector& _From, const FVector& _To) {
  FMemMark Mark(GMainThreadMemStack);
  // Asks for all hits along the line, because the first may be something that hides nothing, such
  // as a pawn, with a wall behind it. A hit without an actor counts as hiding the point.
  for (FCheckResult* Hit = _World->MultiLineCheck(GMainThreadMemStack, _To, _From, FVector(), HitSourceOcclusionFlags,
                                                   _Owner);
       Hit; Hit = Hit->GetNext()) {
    const AActor* Actor = Hit->Actor;
    if (!Actor || Actor->bWorldGeometry || Actor->IsA(AWorldInfo::StaticClass()) || Actor->IsA(AGSODoor::StaticClass()))
      return TRUE;
  }
  return FALSE;
}

// Where the segment enters the box, and the face's normal; FALSE when it misses the box.
UBOOL EnterBox(const FVector& _Min, const FVector& _Max, const FVector& _Start, const FVector& _Delta,
               FVector& _OutLocation, FVector& _OutNormal) {
  const FLOAT Starts[3] = {_Start.X, _Start.Y, _Start.Z};
  const FLOAT Deltas[3] = {_Delta.X, _Delta.Y, _Delta.Z};
  const FLOAT Mins[3] = {_Min.X, _Min.Y, _Min.Z};
  const FLOAT Maxs[3] = {_Max.X, _Max.Y, _Max.Z};
  // Enter and Leave are fractions of _Delta that bound the part of the segment inside the slabs
  // tested so far. On one axis, a start of -10 with delta 40 against a box from 0 to 10 gives Near
  // 0.25 and Far 0.5, so the box is entered at 0 with a normal of -1. If Enter passes Leave, the
  // slabs share no part of the segment and it misses.
  FLOAT Enter = 0.f, Leave = 1.f;
  INT Face = -1;
  FLOAT FaceSign = 0.f;
  for (INT Axis = 0; Axis < 3; ++Axis) {
    const FLOAT Reciprocal = Deltas[Axis] != 0.f ? 1.f / Deltas[Axis] : 0.f;
    // The segment runs parallel to this pair of faces, so it can't cross them: it either lies
    // between them, and the other axes decide, or it misses the box.
    if (Reciprocal == 0.f) {
      if (Starts[Axis] < Mins[Axis] || Starts[Axis] > Maxs[Axis]) return FALSE;
      continue;
    }
    FLOAT Near = (Mins[Axis] - Starts[Axis]) * Reciprocal;
    FLOAT Far = (Maxs[Axis] - Starts[Axis]) * Reciprocal;
    FLOAT Sign = -1.f;
    // A negative delta meets the maximum face first, so the two are swapped and the normal points
    // to the positive side.
    if (Near > Far) {
      std::swap(Near, Far);
      Sign = 1.f;
    }
    // A start inside the box never raises Enter above 0. Face then stays -1, and the result is the
    // start point with a zero normal.
    if (Near > Enter) {
      Enter = Near;
      Face = Axis;
      FaceSign = Sign;
    }
    Leave = Min(Leave, Far);
    if (Enter > Leave) return FALSE;
  }
  _OutLocation = _Start + _Delta * Enter;
  _OutNormal = FVector(0, 0, 0);
  if (Face == 0) _OutNormal.X = FaceSign;
  else if (Face == 1) _OutNormal.Y = FaceSign;
  else if (Face == 2) _OutNormal.Z = FaceSign;
  return TRUE;
}

}  // namespace

void UGloamFXHitSourceRadius::Start() {
  AActor* Owner = GetOwner();
  UWorld* World = Owner ? Owner->GetWorld() : nullptr;
  if (!World) return;
  const FVector Centre = Owner->Location;
  const FLOAT RadiusSquared = Radius * Radius;
  const UBOOL bBoss = IsCausedByBoss(Owner);
  TArray<FTouched> Touched;
  GatherTouched(World, Centre, FVector(Radius, Radius, Radius), HitSourceQueryFlags, Owner, nullptr, Touched);
  for (const FTouched& Entry : Touched) {
    AActor* Actor = Entry.Actor;
    UPrimitiveComponent* Shape = Entry.Component;
    if (!Shape || !IsLiveActor(Actor)) continue;
    // Looks both ways along the attachment chain, so it drops what hangs on the owner as well as
    // what the owner hangs on.
    if ((Options & HITSOURCE_IgnoreOwner) && (IsAttachedTo(Actor, Owner) || IsAttachedTo(Owner, Actor))) continue;
    IGloamHitReactionSystemInterface* Target = InterfaceCast<IGloamHitReactionSystemInterface>(Actor);
    const FBoxSphereBounds& Bounds = Shape->Bounds;
    // Written as not less than, so the edge itself is outside and a distance that is not a number
    // is rejected too.
    if (!Target || !((Bounds.Origin - Centre).SizeSquared() < RadiusSquared)) continue;
    const FVector Up(0.f, 0.f, Bounds.SphereRadius);
    // Probes the centre, then the top and the bottom of the bounding sphere, so a target whose
    // centre is behind cover can still be hit through a point that shows.
    for (const FVector& Point : {Bounds.Origin, Bounds.Origin + Up, Bounds.Origin - Up}) {
      if ((Options & HITSOURCE_BlockedHits) && IsOccluded(World, Owner, Centre, Point)) continue;
      FVector Direction = Point - Centre;
      if (Direction.SizeSquared() > 1e-8f) Direction = Direction.SafeNormal();
      const FVector& E = Bounds.BoxExtent;
      // Scales each axis by twice the box extent, so that the trace starts before the box and runs
      // up to the point. An extent of (10, 20, 30) and a direction along +X give (20, 0, 0), which
      // from the centre begins 10 units outside the face.
      const FVector Back(E.X * Direction.X * 2.f, E.Y * Direction.Y * 2.f, E.Z * Direction.Z * 2.f);
      FGloamHitDescription Hit;
      FCheckResult Precise(1.f);
      // The line check only decides whether the shape itself is met. The location and normal are
      // then taken from its bounding box by EnterBox, and keep their initial values when the shape
      // is missed.
      const UBOOL bPreciseHit = !Shape->LineCheck(Precise, Point, Point - Back, FVector(), TRACE_AllBlocking);
      if (bPreciseHit) EnterBox(Bounds.Origin - E, Bounds.Origin + E, Point - Back, Back, Hit.HitLocation, Hit.HitNormal);
      Hit.Source = Owner;
      Hit.mInstigator = Owner;
      if (bBoss) Hit.WeaponId = BossHitId();
      Hit.HitTypeSource = FGloamHitTypeSource{HitValueA, HitValueB, FGloamHitTypeSet(HitFlags)};
      Hit.HitComponent = Shape;
      Hit.BoneName = Entry.Bone;
      Hit.HitDirection = Direction;
      Hit.Radius = Radius;
      Target->OnHitReceived(Hit);
      // A precise hit settles the target. Without one the next point is tried as well, so a target
      // can receive a hit for each of its unhidden points.
      if (bPreciseHit) break;
    }
  }
}

// -- Camera shake ----------------------------------------------------------------------------------

void UGloamFXWorldShake::Start() {
  AGloamPlayerController* Player = GetLocalGloamPlayerController();
  UGloamCameraModifier_CameraShake* Shakes = Player ? GetGloamCameraShakeModifier(Player) : nullptr;
  UCameraShake* Shake = Shakes ? Shakes->GetShakeOfKind(mShakeKind) : nullptr;
  // Covers the whole chain above: no local player, no shake modifier or no shake of this kind all
  // end here.
  if (!Shake) return;
  AActor* Owner = GetOwner();
  if ((mShakeFlags & 1u) && Owner) {
    // Fainter the farther the view is from the owner.
    FLOAT Scale = 1.f;
    if (AActor* View = Player->GetViewTarget()) {
      const FLOAT Distance = (View->Location - Owner->Location).Size();
      // Fades linearly over 2000 units: 1 at the owner, 0.75 at 500, and 0 from 2000 on. Without a
      // view target the scale stays at 1.
      Scale = Clamp(1.f - Distance / 2000.f, 0.f, 1.f);
    }
    Shakes->AddShake(Shake, Scale);
  } else {
    Shakes->AddShake(Shake, 1.f, 1.f, 1.f);
  }
}

IMPLEMENT_CLASS(UGloamFXElementInteraction) {
  CONFIG(Engine);
  PROPERTY_INT(mElementMask, CPF_Edit);
  PROPERTY(mDuration, CPF_Edit);
  PROPERTY(mRadius, CPF_Edit);
  PROPERTY(mRemainingTime, CPF_Transient);
}

namespace {

// +1 (or -1) for each element bit of the mask.
FGloamElementChange MakeElementChange(DWORD _Mask, SWORD _Delta) {
  FGloamElementChange Change;
  for (INT Bit = 0; Bit < ELEMENT_AMOUNT_COUNT; ++Bit) {
    // Start passes 1 and Stop passes -1 with the same mask, so the two cancel out. A mask of 5
    // sets counters 0 and 2 and leaves the others as they were constructed.
    if (_Mask & (1u << Bit)) Change.Counters[Bit] = _Delta;
  }
  return Change;
}

// The grid's twelve neighbours, in the order the flood visits them.
const INT FloodOffsets[12][3] = {{1, 0, 0},  {-1, 0, 0}, {0, 1, 0},  {0, -1, 0}, {-1, 1, 0}, {1, -1, 0},
                                 {0, 0, 1},  {0, -1, 1}, {1, -1, 1}, {0, 0, -1}, {0, 1, -1}, {-1, 1, -1}};

// A cell as one key: 21 bits a coordinate, more than any level spans.
QWORD CellKey(const FGloamElementCellCoords& _Cell) {
  // Masking lets negative coordinates fit: -1 becomes 0x1FFFFF, which no small positive value
  // shares. The shifts by 42 and 21 keep the three fields from overlapping, so two cells share a
  // key only if their coordinates differ by multiples of 2097152.
  return ((QWORD)(_Cell.I & 0x1FFFFF) << 42) | ((QWORD)(_Cell.J & 0x1FFFFF) << 21) | (QWORD)(_Cell.K & 0x1FFFFF);
}

}  // namespace

void UGloamFXElementInteraction::Start() {
  // A second start would count the held cells twice and a single stop could never undo it.
  Stop();
  using Manager = UGloamElementInteractionManager;
  const AActor* Actor = GetOwner();
  const FVector Origin = Actor ? Actor->Location : FVector();
  const FVector Facing = Actor ? Actor->Rotation.Vector() : FVector(1.f, 0.f, 0.f);

  // The seed: the first free cell at the owner or just behind it; without one, the owner's own
  // cell, and geometry is not looked at (the effect sits inside it).
  FGloamElementCellCoords Seed;
  FVector Centre;
  UBOOL bTestBlocking = FALSE;
  for (INT Step = 0; Step < 3 && !bTestBlocking; ++Step) {
    bTestBlocking = Manager::SnapToElementGrid(Origin - Facing * (Manager::CellExtent * 0.5f * (FLOAT)Step), Centre, Seed);
  }
  if (!bTestBlocking) {
    Manager::WorldToCell(Origin, Seed.I, Seed.J, Seed.K);
    Centre = Manager::CellToWorld(Seed.I, Seed.J, Seed.K);
  }

  // Turns the radius into whole rings of cells; the halving below makes mRadius act like a
  // diameter. If the spacing were 64, a radius of 256 would give 4.5, which nearbyint rounds to
  // the even 4 by default, so there are 2 rings and a reach of 128.
  const INT Steps = (INT)std::nearbyint(mRadius * 0.5f * (1.f / Manager::CellSpacing) * 2.f + 0.5f);
  const INT Rings = Steps > 0 ? Steps / 2 : 0;
  const FLOAT Reach = (FLOAT)Rings * Manager::CellSpacing;
  // The added 1 keeps cells lying exactly at the reach from being lost to rounding. With no rings
  // it leaves just the seed.
  const FLOAT MaxDistanceSquared = Reach * Reach + 1.f;

  TSet<QWORD> Visited;
  Visited.Add(CellKey(Seed));
  mCells.AddItem(Seed);
  INT PassBegin = 0;
  for (INT Pass = 0; Pass <= Rings; ++Pass) {
    // Fixed before the pass, because mCells grows while it is being read; cells added now are
    // expanded in the next pass.
    const INT PassEnd = mCells.Num();
    for (INT Index = PassBegin; Index < PassEnd; ++Index) {
      // Copied, not referenced, since AddItem below may move the array's memory.
      const FGloamElementCellCoords From = mCells[Index];
      for (const INT* Offset : FloodOffsets) {
        const FGloamElementCellCoords To{From.I + Offset[0], From.J + Offset[1], From.K + Offset[2]};
        UBOOL bSeen = FALSE;
        // Marks the cell before the distance and blocking tests, so a rejected cell isn't tested
        // again from its other neighbours.
        Visited.Add(CellKey(To), &bSeen);
        if (bSeen) continue;
        const FVector Point = Manager::CellToWorld(To.I, To.J, To.K);
        if ((Point - Centre).SizeSquared() > MaxDistanceSquared) continue;
        // A blocked cell is not added, so the flood does not spread through it: space behind a
        // wall is reached only by a way around.
        if (bTestBlocking && Manager::IsPointBlocked(Point, Manager::CellRadius)) continue;
        mCells.AddItem(To);
      }
    }
    PassBegin = PassEnd;
  }

  // The cells stay in mCells after queueing, because Stop must take the change back from exactly
  // these.
  if (Manager* Grid = Manager::GetCurrent()) Grid->QueueChange(mCells, MakeElementChange(mElementMask, 1));
  mRemainingTime = mDuration;
}

void UGloamFXElementInteraction::Stop() {
  // Start, Tick, Detach and BeginDestroy all call this. The test, with the emptying at the end,
  // makes sure that one start is taken back only once.
  if (mCells.Num() == 0) return;
  if (UGloamElementInteractionManager* Grid = UGloamElementInteractionManager::GetCurrent()) {
    // Reads the mask as it is now, so mElementMask must not change while cells are held, or the
    // counters would not return to their former values.
    Grid->QueueChange(mCells, MakeElementChange(mElementMask, -1));
  }
  mCells.Empty();
}

void UGloamFXElementInteraction::Tick(FLOAT _DeltaSeconds) {
  mRemainingTime -= _DeltaSeconds;
  if (IsFinished()) Stop();
}

void UGloamFXElementInteraction::Detach() {
  // A reattach only refreshes the component, so the held cells are kept; a real detach gives them
  // back.
  if (!IsDetachingToReattach()) Stop();
  Super::Detach();
}

void UGloamFXElementInteraction::BeginDestroy() {
  // Must run before the base class tears the object down, and covers an object destroyed while it
  // still holds cells.
  Stop();
  Super::BeginDestroy();
}
