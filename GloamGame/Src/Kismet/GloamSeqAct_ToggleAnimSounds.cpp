/*
 * Enables or disables animation sounds through a flag on the audio manager.
 */
#include "GloamSeqAct_ToggleAnimSounds.h"

#include "GloamAudioDevice.h"
#include "GloamAudioManager.h"
#include "GloamGameInfo.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamSeqAct_ToggleAnimSounds) {}

UGloamSeqAct_ToggleAnimSounds::UGloamSeqAct_ToggleAnimSounds() {
  InputLinks(0).LinkDesc = TEXT("Enable");
  AddInputLink(TEXT("Disable"));
}

void UGloamSeqAct_ToggleAnimSounds::Activated() {
  if (!UGloamAudioDevice::GetGameAudioDevice()) return;
  UGloamAudioManager* Audio = GCurrentGameInfo ? GCurrentGameInfo->AudioManager : nullptr;
  if (!Audio) return;
  // The flag means "off", so Enable clears it and Disable sets it. If both inputs have an impulse,
  // Disable wins because it is handled last.
  if (InputLinks(0).bHasImpulse) Audio->mAudioManagerFlags &= ~UGloamAudioManager::AUDIOFLAG_AnimSoundsOff;
  if (InputLinks.IsValidIndex(1) && InputLinks(1).bHasImpulse) {
    Audio->mAudioManagerFlags |= UGloamAudioManager::AUDIOFLAG_AnimSoundsOff;
  }
}
