#include "GloamAISoundManager.h"

#include "GloamGameInfo.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamAISoundManager) {
  IMPLEMENTS(IGloamSoundListener);
  PROPERTY(mSoundEvents, CPF_Transient);
}

void UGloamAISoundManager::OnSoundEvent(SoundEventRecord _Record) {
  if (!(_Record.mFlags & SoundEventRecord::FLAG_DebugDraw)) return;
  mSoundEvents.AddItem(_Record);
}

void UGloamAISoundManager::BeginDestroy() {
  // The game it belongs to is up its outer chain; failing that, the running one.
  AGloamGameInfo* Game = nullptr;
  for (UObject* Outer = GetOuter(); Outer && !Game; Outer = Outer->GetOuter()) Game = Cast<AGloamGameInfo>(Outer);
  UGloamSoundManager* Sounds = Game ? Game->SoundManager : GetGloamSoundManager();
  if (Sounds) Sounds->UnregisterSoundListener(this);
  mSoundEvents.Empty();
  Super::BeginDestroy();
}
