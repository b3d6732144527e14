// The AI's queue of heard sounds: a listener of the game's sound events that keeps those meant for
// the AI, oldest first, for script to read and empty. Game thread only.
#pragma once

#include "GloamSoundManager.h"
#include "UnArray.h"
#include "UnObject.h"

class UGloamAISoundManager : public UObject, public IGloamSoundListener {
  DECLARE_CLASS(UGloamAISoundManager, UObject, 0, GloamGame)

public:
  TArray<SoundEventRecord> mSoundEvents;

  // An event meant for the AI is appended as it came; any other is dropped.
  void OnSoundEvent(SoundEventRecord _Record) override;
  // Leaves the sound manager it was registered with (the one of the game it belongs to) and lets
  // its queue go.
  void BeginDestroy() override;
};
