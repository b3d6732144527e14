#include "GloamMusicMgr.h"

#include "AkSoundAssets.h"
#include "GloamAudioDevice.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamMusicMgr) {
  CONFIG(Game);
  PROPERTY(mMusicEvents, CPF_Edit);
  PROPERTY(mLastMusicEvent, CPF_Transient);
  NATIVE(PlayMusicEvent);
}

UBOOL UGloamMusicMgr::PlayMusicEvent(INT Event) {
  mLastMusicEvent = Event;
  if (!mMusicEvents.IsValidIndex(Event) || !mMusicEvents(Event)) return FALSE;
  UAkAudioDevice* Device = UGloamAudioDevice::GetEngineAudioDevice();
  if (!Device) return FALSE;
  Device->PostGlobalEvent(mMusicEvents(Event)->GetEventID());
  return TRUE;
}
