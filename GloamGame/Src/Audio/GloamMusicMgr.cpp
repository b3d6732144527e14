#include "GloamMusicMgr.h"

#include "AkSoundAssets.h"
#include "GloamAudioDevice.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamMusicMgr) {
  CONFIG(Game);
  PROPERTY(mMusicEvents, CPF_Edit);
  PROPERTY(mLastMusicEvent, CPF_Transient);
  NATIVE(PlayMusicEvent);
  PROPERTY(StartEvent, CPF_Edit);
  PROPERTY(StopEvent, CPF_Edit);
  PROPERTY_BOOL(bStarted, CPF_Transient);
}

namespace {

void PostMusicEvent(const UAkEvent* _Event) {
  UAkAudioDevice* Device = UGloamAudioDevice::GetEngineAudioDevice();
  if (_Event && Device) Device->PostGlobalEvent(_Event->GetEventID());
}

}  // namespace

void UGloamMusicMgr::StartMusic() {
  if (bStarted) return;
  PostMusicEvent(StartEvent);
  bStarted = 1;
}

void UGloamMusicMgr::StopMusic() {
  if (!bStarted) return;
  PostMusicEvent(StopEvent);
  bStarted = 0;
}

UBOOL UGloamMusicMgr::PlayMusicEvent(INT Event) {
  mLastMusicEvent = Event;
  if (!mMusicEvents.IsValidIndex(Event) || !mMusicEvents(Event)) return FALSE;
  UAkAudioDevice* Device = UGloamAudioDevice::GetEngineAudioDevice();
  if (!Device) return FALSE;
  Device->PostGlobalEvent(mMusicEvents(Event)->GetEventID());
  return TRUE;
}
