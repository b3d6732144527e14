#include "GloamAudioDevice.h"

#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamAudioDevice) {}

TMulticastHook<void(DWORD)>& UGloamAudioDevice::OnUISoundEventPosted() {
  static TMulticastHook<void(DWORD)> Hook;
  return Hook;
}

void UGloamAudioDevice::PostUISoundEvent(DWORD _EventId) { OnUISoundEventPosted().Broadcast(_EventId); }
