#include "UnAkComponent.h"

#include "UnActor.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UAkComponent) { PROPERTY(BoneName); }

AkGameObjectID UAkComponent::GetGameObjectID() {
  // Each emitter object is its own game object, so two emitters never share switches or sounds.
  const AkGameObjectID Id = static_cast<AkGameObjectID>(reinterpret_cast<UPTRINT>(this));
  // A sound engine started again since has forgotten the object.
  if (!bRegistered || !AK::SoundEngine::IsGameObjectRegistered(Id)) {
    const FString Name = GetOwner() ? GetOwner()->GetName() : GetName();
    if (AK::SoundEngine::RegisterGameObj(Id, *Name) != AK_Success) return AK_INVALID_GAME_OBJECT;
    bRegistered = TRUE;
  }
  return Id;
}

void UAkComponent::Unregister() {
  if (!bRegistered) return;
  AK::SoundEngine::UnregisterGameObj(static_cast<AkGameObjectID>(reinterpret_cast<UPTRINT>(this)));
  bRegistered = FALSE;
}

void UAkComponent::Detach() {
  Unregister();
  Super::Detach();
}

void UAkComponent::BeginDestroy() {
  Unregister();
  Super::BeginDestroy();
}
