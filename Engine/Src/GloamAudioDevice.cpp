#include "GloamAudioDevice.h"

#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamAudioDevice) {}

TMulticastHook<void(DWORD)>& UGloamAudioDevice::OnUISoundEventPosted() {
  static TMulticastHook<void(DWORD)> Hook;
  return Hook;
}

void UGloamAudioDevice::PostUISoundEvent(DWORD _EventId) { OnUISoundEventPosted().Broadcast(_EventId); }

namespace {
UGloamAudioDevice::FListener GListeners[UGloamAudioDevice::NumListeners];
}  // namespace

void UGloamAudioDevice::SetListener(INT _Index, const FVector& _Location, const FVector& _Up, const FVector& _Front) {
  if (_Index < 0 || _Index >= NumListeners) return;
  GListeners[_Index] = FListener{_Location, _Up, _Front, TRUE};
}

UGloamAudioDevice::FListener UGloamAudioDevice::GetListener(INT _Index) {
  return _Index >= 0 && _Index < NumListeners ? GListeners[_Index] : FListener();
}
