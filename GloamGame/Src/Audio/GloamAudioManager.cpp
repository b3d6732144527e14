#include "GloamAudioManager.h"

#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamAudioManager) {
  CONFIG(Game);
  PROPERTY(mMapTransitionEvent, CPF_Config);
  PROPERTY_BOOL(mbInitialized, CPF_Transient);
  PROPERTY_BOOL(mbStartedInWorld, CPF_Transient);
  PROPERTY(mMapTransitionSoundsPlayed, CPF_Transient);
  NATIVE(Initialize);
  NATIVE(Terminate);
}

void UGloamAudioManager::Initialize(UBOOL bInWorld) {
  mbInitialized = 1;
  mbStartedInWorld = bInWorld ? 1 : 0;
}

void UGloamAudioManager::Terminate() { mbInitialized = 0; }

void UGloamAudioManager::PlayMapTransitionSound() {
  // No sound engine runs here: the event is counted as the device would have posted it.
  if (!mbInitialized || mMapTransitionEvent.IsNone()) return;
  ++mMapTransitionSoundsPlayed;
}
