/*
 * Ties sound emitter components to game objects of the AK sound engine and works out where they
 * sound from. Attach puts a component on a shared live list, while its game object is registered
 * later, by the first GetGameObjectID call. Detach and BeginDestroy both take it off the list and
 * unregister it, so it does not matter which comes first. Whether the engine runs is a flag set
 * from outside, checked together with the engine's own answer.
 */
#include "UnAkComponent.h"

#include "UnActor.h"
#include "UnRandom.h"
#include "UnVolume.h"
#include "UnClassBuilder.h"
#include "UnSkeletalMeshComponent.h"
#include "UnSync.h"

IMPLEMENT_CLASS(UAkComponent) {
  PROPERTY(BoneName);
  PROPERTY_INT(mComponentFlags);
  PROPERTY(mLookupPosition);
  PROPERTY(mVolume);
  PROPERTY(mOutsideRef);
  PROPERTY(mEyeAudioValue, CPF_Transient);
  PROPERTY(mSmoothedOcclusion);
  PROPERTY(mSmoothedObstruction);
  PROPERTY(mCachedObstruction);
  PROPERTY(mCachedOcclusion);
  PROPERTY(mGroupOcclusion);
  PROPERTY(mGroupObstruction);
  PROPERTY_INT(mFrameCounter);
  PROPERTY(mEnvironmentPortal);
  PROPERTY(mEnvironmentPortalDistance);
  PROPERTY(mFixedLocation);
  PROPERTY(mFixedRotation);
  PROPERTY(mAttenuationScale);
}

namespace {
UBOOL GAkSoundEngineInitialized = FALSE;

TArray<UAkComponent*>& LiveComponents() {
  // Built on first use, so it does not depend on the order in which static objects are set up.
  static TArray<UAkComponent*> List;
  return List;
}
}  // namespace

// A sound engine stopped behind the device's back (a test's Term) counts as stopped.
UBOOL IsAkSoundEngineInitialized() { return GAkSoundEngineInitialized && AK::SoundEngine::IsInitialized(); }
void SetAkSoundEngineInitialized(UBOOL bInitialized) { GAkSoundEngineInitialized = bInitialized; }

FCriticalSection& GetAkAudioLock() {
  static FCriticalSection Lock;
  return Lock;
}

const TArray<UAkComponent*>& UAkComponent::GetLiveComponents() { return LiveComponents(); }

namespace {
// The phases only spread the obstruction traces over frames: a stream of their own, so that making
// sound objects never moves the game's sequence (the guards' chances draw from it).
FRandomStream& PhaseStream() {
  static FRandomStream Stream(0x5EED);
  return Stream;
}
}  // namespace

void UAkComponent::PostInitProperties() {
  Super::PostInitProperties();
  // Starts the counter at 0 to 9. Templates are skipped and draw nothing from the stream.
  if (!IsTemplate()) mFrameCounter = PhaseStream().GetUnsignedInt() % 10;
}

QWORD UAkComponent::GetKey() const {
  if (BoneName == NAME_None) return 0;
  // The index fills the high half and the number the low half; the added 1 keeps 0 for no bone.
  // Index 5 with number 2 gives 0x500000003.
  return ((QWORD)(DWORD)BoneName.GetIndex() << 32 | (DWORD)BoneName.GetNumber()) + 1;
}

FVector UAkComponent::GetSoundPosition() const {
  // A fixed placement wins over the owner. BoneName plays no part here, unlike in GetPlacement.
  if (mComponentFlags & AKCOMP_FixedPlacement) return mFixedLocation;
  const AActor* Owner = GetOwner();
  return Owner ? Owner->Location : mFixedLocation;
}

void UAkComponent::Attach() {
  Super::Attach();
  LiveComponents().AddUniqueItem(this);
}

// Without an owner it returns FALSE and leaves both outputs untouched. Only the owner's first
// skeletal mesh is asked for the bone.
UBOOL UAkComponent::GetPlacement(FVector& OutLocation, FRotator& OutRotation) const {
  const AActor* Owner = GetOwner();
  if (!Owner) return FALSE;
  OutLocation = Owner->Location;
  OutRotation = Owner->Rotation;
  if (BoneName == NAME_None) return TRUE;
  for (UActorComponent* Component : Owner->Components) {
    const USkeletalMeshComponent* Mesh = Cast<USkeletalMeshComponent>(Component);
    if (!Mesh) continue;
    FRotator SocketRotation = OutRotation;
    if (Mesh->GetSocketWorldLocationAndRotation(BoneName, OutLocation, &SocketRotation)) {
      OutRotation = SocketRotation;
    } else {
      // Not a socket, so the name is taken as a bone: its location is used and the rotation stays
      // the owner's.
      OutLocation = Mesh->GetBoneLocation(BoneName);
    }
    break;
  }
  return TRUE;
}

void UAkComponent::SetAttenuationScale(FLOAT Scale) {
  // Stored first, so the value is kept even while the engine is not running.
  mAttenuationScale = Scale;
  if (!IsAkSoundEngineInitialized()) return;
  const AkGameObjectID Id = GetGameObjectID();
  if (Id != AK_INVALID_GAME_OBJECT) AK::SoundEngine::SetAttenuationScalingFactor(Id, Scale);
}

AkGameObjectID UAkComponent::GetGameObjectID() {
  // Each emitter object is its own game object, so two emitters never share switches or sounds.
  const AkGameObjectID Id = static_cast<AkGameObjectID>(reinterpret_cast<UPTRINT>(this));
  // A sound engine started again since has forgotten the object.
  if (!bRegistered || !AK::SoundEngine::IsGameObjectRegistered(Id)) {
    const FString Name = GetOwner() ? GetOwner()->GetName() : GetName();
    // On failure bRegistered is not set, so a later call tries again.
    if (AK::SoundEngine::RegisterGameObj(Id, *Name) != AK_Success) return AK_INVALID_GAME_OBJECT;
    bRegistered = TRUE;
  }
  return Id;
}

void UAkComponent::Unregister() {
  // Makes a repeated call, as from Detach and then BeginDestroy, do nothing.
  if (!bRegistered) return;
  AK::SoundEngine::UnregisterGameObj(static_cast<AkGameObjectID>(reinterpret_cast<UPTRINT>(this)));
  bRegistered = FALSE;
}

void UAkComponent::Detach() {
  LiveComponents().RemoveItem(this);
  Unregister();
  Super::Detach();
}

void UAkComponent::BeginDestroy() {
  LiveComponents().RemoveItem(this);
  Unregister();
  Super::BeginDestroy();
}
