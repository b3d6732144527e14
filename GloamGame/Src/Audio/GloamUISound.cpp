/*
 * Marks a UI sound holder as open and posts its event globally, returning 0 if holder, device or
 * sound is missing.
 */
#include "GloamUISound.h"

#include "AkSoundAssets.h"
#include "GloamAudioDevice.h"
#include "UnAkAudioDevice.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamUISoundHolder) {
  PROPERTY(mSound);
  PROPERTY_BOOL(mbOpen, CPF_Transient);
}

DWORD PlayUISound2D(UGloamUISoundHolder* _Holder) {
  if (!_Holder) return 0;
  // Set before the checks below, so it holds even when nothing plays.
  _Holder->mbOpen = 1;
  UAkAudioDevice* Device = UGloamAudioDevice::GetEngineAudioDevice();
  if (!Device || !_Holder->mSound) return 0;
  return Device->PostGlobalEvent(_Holder->mSound->GetEventID());
}
