/*
 * Serves callers that work with sound-engine game objects instead of actors, and answers questions
 * about streaming and about how an actor is heard. Posted events pass through RouteEvent, which
 * may move them to the music object, except for a post to every object. The stream queries go
 * through the stream manager's profile and fall back to a neutral answer when there is none. The
 * actor queries read what the frame update last left in the actor's emitters.
 */
#include "GloamAudioDevice.h"

#include "AkSoundAssets.h"
#include "UnActor.h"
#include "UnAkComponent.h"

namespace {

// One null stands for no manager, no profile or an index out of range; each caller turns it into
// its own answer, such as -1, an empty name or 0.
AK::IAkDeviceProfile* StreamDevice(INT _Index) {
  AK::IAkStreamMgr* Manager = AK::StreamMgr::Get();
  AK::IAkStreamMgrProfile* Profile = Manager ? Manager->GetStreamMgrProfile() : nullptr;
  if (!Profile || _Index < 0 || (AkUInt32)_Index >= Profile->GetNumDevices()) return nullptr;
  return Profile->GetDeviceProfile((AkUInt32)_Index);
}

}  // namespace

AkPlayingID UGloamAudioDevice::PostEvent2D(UAkEvent* _Event) {
  UAkAudioDevice* Device = GetEngineAudioDevice();
  if (!Device || !_Event || !IsSoundEngineInitialized()) return AK_INVALID_PLAYING_ID;
  const AkUniqueID EventId = _Event->GetEventID();
  const AkPlayingID Id = AK::SoundEngine::PostEvent(EventId, Device->RouteEvent(EventId, GlobalGameObject));
  // Posted events wait in a queue until audio is rendered, so this starts the sound now and not at
  // the next device update.
  AK::SoundEngine::RenderAudio();
  return Id;
}

AkPlayingID UGloamAudioDevice::PostEventOnGameObject(UAkEvent* _Event, AkGameObjectID _GameObject, DWORD _Flags,
                                                     AkCallbackFunc _Callback, void* _Cookie) {
  UAkAudioDevice* Device = GetEngineAudioDevice();
  if (!Device || !_Event || !IsSoundEngineInitialized()) return AK_INVALID_PLAYING_ID;
  const AkUniqueID EventId = _Event->GetEventID();
  // Tested before routing, so a music event posted to every object is not narrowed down to the
  // music object.
  if (_GameObject == AK_INVALID_GAME_OBJECT) {
    // Every object: the kit's global post.
    return AK::SoundEngine::PostEvent(EventId, AK_INVALID_GAME_OBJECT, _Flags, _Callback, _Cookie);
  }
  return AK::SoundEngine::PostEvent(EventId, Device->RouteEvent(EventId, _GameObject), _Flags, _Callback, _Cookie);
}

// Without a running sound engine there is nothing to stop, and 1, the value of AK_Success, is
// returned; a null event gives 0. The object id is used as given, without RouteEvent. A fade of
// 0.25 seconds becomes 250 ms.
INT UGloamAudioDevice::StopEventOnGameObject(UAkEvent* _Event, AkGameObjectID _GameObject, FLOAT _FadeSeconds) {
  if (!IsSoundEngineInitialized()) return 1;
  if (!_Event) return 0;
  return AK::SoundEngine::ExecuteActionOnEvent(_Event->GetEventID(), AK::SoundEngine::AkActionOnEventType_Stop,
                                               _GameObject, (AkTimeMs)(_FadeSeconds * 1000.f),
                                               AkCurveInterpolation_Linear);
}

// With AK_INVALID_GAME_OBJECT the value is set globally; with another id it holds for that object
// alone.
void UGloamAudioDevice::SetRTPCValueGlobal(DWORD _ParameterId, FLOAT _Value, AkGameObjectID _GameObject,
                                           INT _TransitionMs, INT _Curve) {
  if (!IsSoundEngineInitialized()) return;
  AK::SoundEngine::SetRTPCValue(_ParameterId, _Value, _GameObject, _TransitionMs,
                                static_cast<AkCurveInterpolation>(_Curve));
}

void UGloamAudioDevice::SetAttenuationScale(UAkComponent* _Component, FLOAT _Scale) {
  if (_Component) _Component->SetAttenuationScale(_Scale);
}

void UGloamAudioDevice::SetStreamsMonitoring(UBOOL _bOn) {
  // Stored before the profile is looked for, so the wish is remembered even when monitoring cannot
  // be switched.
  mbStreamStatistics = _bOn ? TRUE : FALSE;
  AK::IAkStreamMgr* Manager = AK::StreamMgr::Get();
  AK::IAkStreamMgrProfile* Profile = Manager ? Manager->GetStreamMgrProfile() : nullptr;
  if (!Profile) return;
  if (_bOn)
    Profile->StartMonitoring();
  else
    Profile->StopMonitoring();
}

INT UGloamAudioDevice::GetStreamDeviceCount() const {
  AK::IAkStreamMgr* Manager = AK::StreamMgr::Get();
  AK::IAkStreamMgrProfile* Profile = Manager ? Manager->GetStreamMgrProfile() : nullptr;
  return Profile ? (INT)Profile->GetNumDevices() : 0;
}

INT UGloamAudioDevice::GetStreamDeviceId(INT _Index) const {
  AK::IAkDeviceProfile* Device = StreamDevice(_Index);
  if (!Device) return -1;
  AK::AkDeviceDesc Desc;
  Device->GetDesc(Desc);
  return (INT)Desc.deviceID;
}

FString UGloamAudioDevice::GetStreamDeviceName(INT _Index) const {
  AK::IAkDeviceProfile* Device = StreamDevice(_Index);
  if (!Device) return FString();
  AK::AkDeviceDesc Desc;
  Device->GetDesc(Desc);
  return FString(Desc.szDeviceName.c_str());
}

// Counts either the bank streams or all the others, told apart by ".bnk" anywhere in the name, in
// lower case.
INT UGloamAudioDevice::CountStreams(INT _Index, UBOOL _bBanks) const {
  AK::IAkDeviceProfile* Device = StreamDevice(_Index);
  if (!Device) return 0;
  INT Count = 0;
  const AkUInt32 Streams = Device->GetNumStreams();
  for (AkUInt32 Stream = 0; Stream < Streams; ++Stream) {
    AK::AkStreamRecord Record;
    // A stream whose record cannot be read falls out of both counts, so together they can be less
    // than the number of streams.
    if (!Device->GetStreamRecord(Stream, Record)) continue;
    const UBOOL bBank = Record.szStreamName.find(".bnk") != std::string::npos;
    // Both sides are reduced to true or false first, since a UBOOL may hold any non-zero number.
    if ((bBank != 0) == (_bBanks != 0)) ++Count;
  }
  return Count;
}

// The farthest emitter decides, not the nearest. A result of 0 can also mean no actor, no emitter
// or a first listener that was never set.
FLOAT GetActorSoundDistance(const AActor* _Actor) {
  const UGloamAudioDevice::FListener Listener = UGloamAudioDevice::GetListener(0);
  if (!_Actor || !Listener.bSet) return 0.f;
  FLOAT Largest = 0.f;
  for (UActorComponent* Component : _Actor->Components)
    if (const auto* Emitter = Cast<UAkComponent>(Component)) Largest = Max(Largest, (Emitter->GetSoundPosition() - Listener.Location).Size());
  return Largest;
}

// Each maximum is taken on its own, so the two may come from different emitters: obstruction and
// occlusion of 10 and 40 beside 30 and 5 give 30 and 40. The values use the scale of 0 to 100.
void GetActorSoundOcclusion(const AActor* _Actor, FLOAT& _OutObstruction, FLOAT& _OutOcclusion) {
  _OutObstruction = 0.f;
  _OutOcclusion = 0.f;
  if (!_Actor) return;
  for (UActorComponent* Component : _Actor->Components) {
    const auto* Emitter = Cast<UAkComponent>(Component);
    if (!Emitter) continue;
    _OutObstruction = Max(_OutObstruction, Emitter->mSmoothedObstruction);
    _OutOcclusion = Max(_OutOcclusion, Emitter->mSmoothedOcclusion);
  }
}
