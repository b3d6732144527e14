/*
 * Gives the game static calls for posting sound events and for setting parameters, switches and
 * listeners without holding a device. Each call looks up the engine's current device, and the
 * calls on actors do nothing when the device or the actor is missing. Listener poses are kept
 * apart from the device, so they can be set before one exists; the running sound engine gets them
 * in the same call.
 */
#include "GloamAudioDevice.h"

#include "AkSoundAssets.h"
#include "UnClassBuilder.h"
#include "UnEngine.h"

IMPLEMENT_CLASS(UGloamAudioOccluder) {}
IMPLEMENT_CLASS(UGloamGroupedSoundEmitterBase) {}

IMPLEMENT_CLASS(UGloamAudioDevice) {
  CONFIG(Engine);
  // InitSoundEngine overwrites the whole array from its own table, so configured values last only
  // until the sound engine has started.
  PROPERTY_INT(mSurfaceSwitches, CPF_Config);
  PROPERTY_BOOL(mbReverbEnabled);
  PROPERTY(mObstructionSmoothingTime);
  PROPERTY(mOcclusionSmoothingTime);
  PROPERTY(mLongSmoothingTime);
  PROPERTY_BOOL(mbGameTicking);
  PROPERTY(mDeviceScale);
  PROPERTY(mDeviceEvent);
  PROPERTY(mPauseEvent);
  PROPERTY(mResumeEvent);
  PROPERTY(mClosingSoundEvent, CPF_Config);
  PROPERTY(mListenerLocation);
  PROPERTY(mListenerOrientation);
  PROPERTY(mListenerCount);
}

// The index is an unsigned byte, so one upper test is enough; a surface without a switch gives 0.
DWORD UGloamAudioDevice::GetSurfaceSwitch(BYTE _SurfaceType) const {
  return _SurfaceType < NUM_SURFACE_SWITCHES ? mSurfaceSwitches[_SurfaceType] : 0;
}

// The static local is built on first use, so a handler can be added during static initialisation
// whatever the order of the files.
TMulticastHook<void(DWORD)>& UGloamAudioDevice::OnUISoundEventPosted() {
  static TMulticastHook<void(DWORD)> Hook;
  return Hook;
}

void UGloamAudioDevice::PostUISoundEvent(DWORD _EventId) {
  if (UAkAudioDevice* Device = GetEngineAudioDevice()) Device->PostGlobalEvent(_EventId);
  // Broadcast even without a device, so handlers hear of the event when no sound can play.
  OnUISoundEventPosted().Broadcast(_EventId);
}

UAkAudioDevice* UGloamAudioDevice::GetEngineAudioDevice() { return GEngine ? GEngine->GetAudioDevice() : nullptr; }

// Null as well when the engine runs a device of another class.
UGloamAudioDevice* UGloamAudioDevice::GetGameAudioDevice() { return Cast<UGloamAudioDevice>(GetEngineAudioDevice()); }

// Duration and radius must reach the sound engine before the post, as they describe the event
// about to start. Seconds are rounded to milliseconds: 1.2346 gives 1234.6 + 0.5, cut to 1235.
AkPlayingID UGloamAudioDevice::PostSoundEvent(AActor* _Actor, UAkEvent* _Event, FName _AttachName, DWORD _Flags,
                                              AkCallbackFunc _Callback, void* _Cookie) {
  UAkAudioDevice* Device = GetEngineAudioDevice();
  if (!Device || !_Actor || !_Event) return AK_INVALID_PLAYING_ID;
  const AkUniqueID EventId = _Event->GetEventID();
  // The sound engine learns how long the event lasts from its content, so that its end (and the end
  // callback asked for) comes when it has played.
  if (_Event->mDuration > 0.f) AK::SoundEngine::SetEventDuration(EventId, AkTimeMs(_Event->mDuration * 1000.f + 0.5f));
  if (_Event->mMaxAttenuationRadius > 0.f) AK::SoundEngine::SetEventMaxRadius(EventId, _Event->mMaxAttenuationRadius);
  return Device->PostEvent(_Actor, EventId, _AttachName, _Flags, _Callback, _Cookie);
}

void UGloamAudioDevice::SetActorGameParameter(AActor* _Actor, DWORD _ParameterId, FLOAT _Value, FName _AttachName,
                                              INT _TransitionMs, INT _Curve) {
  UAkAudioDevice* Device = GetEngineAudioDevice();
  if (!Device || !_Actor) return;
  Device->SetRTPCValue(_Actor, _ParameterId, _Value, _AttachName, _TransitionMs,
                       static_cast<AkCurveInterpolation>(_Curve));
}

void UGloamAudioDevice::SetActorSwitch(AActor* _Actor, DWORD _SwitchGroup, DWORD _Switch, FName _AttachName) {
  UAkAudioDevice* Device = GetEngineAudioDevice();
  if (!Device || !_Actor) return;
  Device->SetSwitch(_Actor, _SwitchGroup, _Switch, _AttachName);
}

namespace {
// An entry's bSet stays false until SetListener fills it, which lets readers tell an unset
// listener from one at the origin.
UGloamAudioDevice::FListener GListeners[UGloamAudioDevice::NumListeners];
}  // namespace

void UGloamAudioDevice::SetListener(INT _Index, const FVector& _Location, const FVector& _Up, const FVector& _Front) {
  if (_Index < 0 || _Index >= NumListeners) return;
  GListeners[_Index] = FListener{_Location, _Up, _Front, TRUE};
  UGloamAudioDevice* Device = GetGameAudioDevice();
  // Only the first listener feeds the device's own location, from which occlusion and path
  // distances are measured.
  if (Device && _Index == 0) {
    Device->mListenerLocation = _Location;
    Device->mListenerOrientation = _Front;
  }
  // The pose is already stored by now, so GetListener answers even while the sound engine is down.
  if (!IsSoundEngineInitialized()) return;
  AkListenerPosition Position;
  Position.Position = ToAkVector(_Location);
  Position.OrientationFront = ToAkVector(_Front);
  Position.OrientationTop = ToAkVector(_Up);
  AK::SoundEngine::SetListenerPosition(Position, (AkUInt32)_Index);
}

UGloamAudioDevice::FListener UGloamAudioDevice::GetListener(INT _Index) {
  return _Index >= 0 && _Index < NumListeners ? GListeners[_Index] : FListener();
}
