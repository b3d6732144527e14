#include "UnAkAudioDevice.h"

#include "UnActor.h"
#include "UnAkComponent.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UAkAudioDevice) {}

UBOOL UAkAudioDevice::Init() {
  if (!bStarted) {
    bStarted = AK::SoundEngine::Init() == AK_Success &&
               AK::SoundEngine::RegisterGameObj(GlobalGameObject, "Global") == AK_Success;
  }
  return bStarted;
}

AkPlayingID UAkAudioDevice::PostGlobalEvent(AkUniqueID EventId, AkUInt32 Flags, AkCallbackFunc Callback,
                                            void* Cookie) {
  if (!bStarted) return AK_INVALID_PLAYING_ID;
  return AK::SoundEngine::PostEvent(EventId, GlobalGameObject, Flags, Callback, Cookie);
}

void UAkAudioDevice::Teardown() {
  if (!bStarted) return;
  AK::SoundEngine::Term();
  bStarted = FALSE;
}

void UAkAudioDevice::BeginDestroy() {
  Teardown();
  Super::BeginDestroy();
}

UAkComponent* UAkAudioDevice::FindOrCreateEmitter(AActor* Actor, FName AttachName) {
  if (!Actor || Actor->IsPendingKill()) return nullptr;
  for (UActorComponent* Component : Actor->Components) {
    UAkComponent* Emitter = Cast<UAkComponent>(Component);
    if (Emitter && Emitter->BoneName == AttachName && !Emitter->IsPendingKill()) return Emitter;
  }
  UAkComponent* Emitter = Cast<UAkComponent>(StaticConstructObject(UAkComponent::StaticClass(), Actor));
  if (!Emitter) return nullptr;
  Emitter->BoneName = AttachName;
  Actor->AttachComponent(Emitter);
  return Emitter;
}

AkPlayingID UAkAudioDevice::PostEvent(AActor* Actor, AkUniqueID EventId, FName AttachName, AkUInt32 Flags,
                                      AkCallbackFunc Callback, void* Cookie) {
  UAkComponent* Emitter = FindOrCreateEmitter(Actor, AttachName);
  if (!Emitter) return AK_INVALID_PLAYING_ID;
  return AK::SoundEngine::PostEvent(EventId, Emitter->GetGameObjectID(), Flags, Callback, Cookie);
}

void UAkAudioDevice::SetRTPCValue(AActor* Actor, AkRtpcID Id, FLOAT Value, FName AttachName, INT TransitionMs,
                                  AkCurveInterpolation Curve) {
  UAkComponent* Emitter = FindOrCreateEmitter(Actor, AttachName);
  if (!Emitter) return;
  AK::SoundEngine::SetRTPCValue(Id, Value, Emitter->GetGameObjectID(), TransitionMs, Curve);
}

void UAkAudioDevice::SetSwitch(AActor* Actor, AkSwitchGroupID Group, AkSwitchStateID State, FName AttachName) {
  UAkComponent* Emitter = FindOrCreateEmitter(Actor, AttachName);
  if (!Emitter) return;
  AK::SoundEngine::SetSwitch(Group, State, Emitter->GetGameObjectID());
}

void UAkAudioDevice::SetGlobalRTPCValue(AkRtpcID Id, FLOAT Value, INT TransitionMs) {
  AK::SoundEngine::SetRTPCValue(Id, Value, AK_INVALID_GAME_OBJECT, TransitionMs);
}

AkUInt32 UAkAudioDevice::GetIDFromString(const FString& Text) { return AK::SoundEngine::GetIDFromString(*Text); }
