/*
 * Makes a pick-up glint now and then while the hero is near and looking at it, reports its loot as
 * item handles and reacts to being picked up. Entering the interesting range arms a random
 * countdown and turns ticking on; TickSpecial then runs UpdateGlint, which checks distance, view
 * and countdown before it shows the particle effect. The effect's component is borrowed from the
 * game's smart object pools, registered under the name BlingEffect and given back by StopGlint.
 * The GSOGLINT_Active bit ties these steps together, as nothing glints without it.
 */
#include "GSOPickUpObject.h"

#include "Data/GSOComponentDescriptor.h"
#include "Data/GSOConfigDataContainers.h"
#include "Data/GSOConfigDataKinds.h"
#include "Data/GloamSmartObjectPools.h"
#include "GloamGameInfo.h"
#include "GloamHelpers.h"
#include "GloamInventoryItemDatabase.h"
#include "GloamNames.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "GloamSmartObjectListeners.h"
#include "PlatformManager.h"
#include "Targeting/GloamTargetingComponent.h"
#include "Targeting/GloamTargetingSettings.h"
#include "UnClassBuilder.h"
#include "UnControllerPlayer.h"
#include "UnParticleSystemComponent.h"
#include "UnRandom.h"
#include "UnWorld.h"

IMPLEMENT_STRUCT(FGloamSOItemHandle, GloamGame) {
  PROPERTY(mItem, CPF_Edit);
  PROPERTY(mCount, CPF_Edit);
}

IMPLEMENT_CLASS(AGSOPickUpObject) {
  CONFIG(Engine);
  PROPERTY_INT(mInteractionFlags);
  PROPERTY(mResultListener, CPF_Transient);
  PROPERTY(mGlintComponent, CPF_Transient);
  PROPERTY(mGlintCountdown, CPF_Transient);
  PROPERTY(mContainer, CPF_Transient);
  PROPERTY(mGlintDescriptor, CPF_Transient);
  PROPERTY(mGlintStrength, CPF_Transient);
}

namespace {

UBOOL IsGlintEnabled() {
  UPlatformManager* Platform = UPlatformManager::Get();
  return Platform && (Platform->GetProfileSettingsData().HudFlagsB & PROFILE_PickUpGlint);
}

UGloamSmartObjectPoolsManager* GetPools() { return GCurrentGameInfo ? GCurrentGameInfo->SmartObjectPoolsManager : nullptr; }

const FName& BlingEffectName() {
  // Built at the first call rather than during static initialization, when the engine's name table
  // may not be ready.
  static const FName Name(TEXT("BlingEffect"));
  return Name;
}

const FName& StrengthParameterName() {
  static const FName Name(TEXT("Strength"));
  return Name;
}

}  // namespace

void AGSOPickUpObject::GetItemHandles(TArray<FGloamSOItemHandle>& _Out) const {
  TArray<FGSOLootEntry> Loot;
  // GetLootList is not const, hence the cast. Valid entries are appended to _Out, which is not
  // emptied first.
  const_cast<AGSOPickUpObject*>(this)->GetLootList(Loot);
  for (const FGSOLootEntry& Entry : Loot) {
    if (Entry.IsValid()) _Out.AddItem(FGloamSOItemHandle{Entry.mItem, Entry.mCount});
  }
}

void AGSOPickUpObject::OnSmartObjectInitializationDone(AGloamSmartObject* _SmartObject) {
  Super::OnSmartObjectInitializationDone(_SmartObject);
  // The guard keeps a repeated initialization from binding and registering a second listener.
  if (!mResultListener) {
    mResultListener = ConstructObject<UGloamSmartObjectResultListener>(this);
    mResultListener->__OnInteractionStarted__Delegate.Bind(this, FName(NAME_OnInteractionStarted));
    mResultListener->__OnInteractionCompleted__Delegate.Bind(this, FName(NAME_OnInteractionCompleted));
    RegisterResultListener(mResultListener);
  }
  if (!mDefinition) return;
  TArray<UGSOComponentDescriptor*> Descriptors;
  GetEffectiveDescriptors(Descriptors);
  for (UGSOComponentDescriptor* Descriptor : Descriptors) {
    auto* Particle = Cast<UGSOComponentParticleSystemDescriptor>(Descriptor);
    // The loop does not stop at a match, so with several descriptors of this name the last one
    // counts.
    if (Particle && Particle->mNameId == BlingEffectName()) mGlintDescriptor = Particle;
  }
  // May be null; UpdateGlint then takes a component from the pool when the first glint is due.
  mGlintComponent = FindPooledParticle(BlingEffectName());
}

void AGSOPickUpObject::OnInsideInterestingTargetRange(AGloamPawn_Hero*) {
  auto* Settings = Cast<UGSOConfigDataInterestingTarget>(
      FindConfigDataType(UGSOConfigDataInterestingTarget::StaticClass(), FName(TEXT("Default"))));
  // Without the Default settings or with the player's glint option off, the object is never armed
  // and ticking is not asked for.
  if (!Settings || !IsGlintEnabled()) return;
  mGlintCountdown = appFRandRange(Settings->mFirstDelayMin, Settings->mFirstDelayMax);
  mGlintFlags |= GSOGLINT_Active;
  SetSOTickingPolicy(TRUE);
}

void AGSOPickUpObject::OnOutsideInterestingTargetRange(AGloamPawn_Hero*) { StopGlint(); }

void AGSOPickUpObject::StopGlint() {
  // The bit is cleared even when no component is held, so a glint still waiting on its countdown
  // is called off too.
  mGlintFlags &= ~GSOGLINT_Active;
  if (!mGlintComponent) return;
  mGlintComponent->DeactivateSystem();
  UnregisterPooledParticle(BlingEffectName());
  // Released last, after the effect is stopped and its name unregistered. The pointer is then
  // dropped, since the pool may hand the component to another object.
  if (UGloamSmartObjectPoolsManager* Pools = GetPools()) Pools->ReleaseParticleComponent(mGlintComponent);
  mGlintComponent = nullptr;
}

UBOOL AGSOPickUpObject::IsSeenByHero(AGloamPawn_Hero* _Hero, FLOAT& _OutDistance) const {
  auto* Controller = _Hero ? Cast<APlayerController>(_Hero->Controller) : nullptr;
  if (!Controller) return FALSE;
  FVector Eye;
  FRotator View;
  Controller->GetPlayerViewPoint(Eye, View);
  const UPrimitiveComponent* Mesh = const_cast<AGSOPickUpObject*>(this)->GetMainMesh();
  const FVector Target = Mesh ? Mesh->Bounds.Origin : Location;
  const FLOAT Radius = Mesh ? Mesh->Bounds.SphereRadius : 0.f;
  const FVector ToTarget = Target - Eye;
  _OutDistance = ToTarget.Size();
  // An eye inside the bounding sphere sees the object whatever its direction. This also takes out
  // a distance of 0, which the divisions below could not handle.
  if (_OutDistance <= Radius) return TRUE;
  // Inside the view, the object's radius widening it; then nothing between but itself.
  const FLOAT HalfFOV = Controller->GetFOVAngle() * 0.5f * (PI / 180.f);
  // Rounding can push the dot product of two unit vectors slightly past 1, where the arc cosine is
  // undefined.
  const FLOAT Angle = appAcos(Clamp((ToTarget / _OutDistance) | View.Vector(), -1.f, 1.f));
  // The sphere's angular radius is taken off first. With radius 50 at distance 100 that is 30
  // degrees, so a 90 degree field of view accepts a centre up to 75 degrees off the axis.
  if (Angle - appAsin(Clamp(Radius / _OutDistance, 0.f, 1.f)) > HalfFOV) return FALSE;
  FCheckResult Hit;
  // SingleLineCheck returns true when the line hits nothing. The hero is passed as the source
  // actor so that his own body does not block the view.
  if (!GWorld || GWorld->SingleLineCheck(Hit, _Hero, Target, Eye, TRACE_World | TRACE_Others)) return TRUE;
  return Hit.Actor == this;
}

void AGSOPickUpObject::UpdateGlint(FLOAT _DeltaTime) {
  if (!(mGlintFlags & GSOGLINT_Active)) return;
  if (!IsGlintEnabled()) {
    StopGlint();
    return;
  }
  // Runs down even while the object is out of view, so an overdue glint shows on the first tick
  // that passes the tests below.
  mGlintCountdown -= _DeltaTime;
  AGloamPlayerController* Player = GetLocalGloamPlayerController();
  AGloamPawn_Hero* Hero = Player ? Cast<AGloamPawn_Hero>(Player->Pawn) : nullptr;
  FLOAT Distance = 0.f;
  const UBOOL bSeen = Hero && IsSeenByHero(Hero, Distance);
  const UGloamInterestTargetingSettings* Targeting =
      Hero && Hero->mTargetingComponent ? Hero->mTargetingComponent->mInterestTargetingSettings : nullptr;
  const FLOAT MaxDistance = Targeting ? Targeting->mGlintDistances[0] : 0.f;
  const FLOAT MinDistance = Targeting ? Targeting->mGlintDistances[1] : 0.f;
  // Entry 0 is the far limit and entry 1 the near one. With 1000 and 200, a hero at 600 goes on,
  // while at 150 or 1200 the strength drops to 0 and the component is kept for later.
  if (!Hero || Distance < MinDistance || Distance > MaxDistance) {
    if (mGlintComponent) {
      mGlintStrength = 0.f;
      mGlintComponent->SetFloatParameter(StrengthParameterName(), mGlintStrength);
    }
    return;
  }
  if (mGlintCountdown > 0.f || !bSeen) return;
  // Shown: the object's own effect, else one from the pool, at the descriptor's place.
  if (!mGlintComponent) {
    UGloamSmartObjectPoolsManager* Pools = GetPools();
    mGlintComponent = Pools ? Pools->AcquireParticleComponent(this) : nullptr;
    // Registered under the name so that FindPooledParticle can find it again. Later glints reuse
    // the component instead of acquiring another.
    if (mGlintComponent) RegisterPooledParticle(BlingEffectName(), mGlintComponent);
  }
  if (mGlintComponent) {
    const UPrimitiveComponent* Mesh = GetMainMesh();
    const UBOOL bRaised = mGlintDescriptor && mGlintDescriptor->mPlayOnInteractant;
    FVector Place = Mesh ? Mesh->Bounds.Origin : Location;
    if (bRaised && Mesh) Place.Z += Mesh->Bounds.SphereRadius;
    // Turns the world position into an offset from the actor. With the bounds' centre at Z 120,
    // radius 30 and the actor at Z 100, a raised glint gets a Z offset of 50.
    mGlintComponent->SetTranslation(Place - Location);
    if (mGlintDescriptor && mGlintDescriptor->mParticle) mGlintComponent->SetTemplate(mGlintDescriptor->mParticle);
    mGlintStrength = bRaised ? GSOGLINT_StrengthRaised : GSOGLINT_StrengthShown;
    mGlintComponent->SetFloatParameter(StrengthParameterName(), mGlintStrength);
    mGlintComponent->ActivateSystem();
  }
  if (auto* Settings = Cast<UGSOConfigDataInterestingTarget>(
          FindConfigDataType(UGSOConfigDataInterestingTarget::StaticClass(), FName(TEXT("Default"))))) {
    // Rearmed even when the pool had no component to give, so the next try waits a full repeat
    // delay.
    mGlintCountdown = appFRandRange(Settings->mRepeatDelayMin, Settings->mRepeatDelayMax);
  }
}

void AGSOPickUpObject::TickSpecial(FLOAT _DeltaSeconds) {
  Super::TickSpecial(_DeltaSeconds);
  UpdateGlint(_DeltaSeconds);
}

// The glint advances only in the tick, so an armed object has to stay relevant for updates.
UBOOL AGSOPickUpObject::IsRelevantForUpdate() { return Super::IsRelevantForUpdate() || (mGlintFlags & GSOGLINT_Active); }

void AGSOPickUpObject::OnPickUpCompleted(const FGloamSORequestResult& _Result) {
  TArray<UGSOConfigData*> ConfigData;
  CollectDefinitionConfigData(ConfigData);
  UBOOL bPersistent = FALSE;
  // One persistent entry among the definition's data is enough; null entries are skipped.
  for (UGSOConfigData* Data : ConfigData) bPersistent |= Data && Data->IsA(UGSOConfigDataPersistentPickup::StaticClass());
  auto* Pawn = Cast<AGloamPawn>(_Result.mObject);
  UPrimitiveComponent* Mesh = GetMainMesh();
  // A kept pick-up is lit as the pawn that took it.
  if (bPersistent && Pawn && Mesh && Pawn->Mesh) Mesh->SetLightEnvironment(Pawn->Mesh->LightEnvironment);
}

void AGSOPickUpObject::UnregisterPickUpListener() {
  if (mResultListener) UnregisterResultListener(mResultListener);
}

void AGSOPickUpObject::AddReferencedObjects(TArray<UObject*>& ObjectArray) { Super::AddReferencedObjects(ObjectArray); }
