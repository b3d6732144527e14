// Level scripting of placed sound emitters: start them (finishing once the targets are silent)
// and stop them.
#pragma once

#include "UnSequence.h"

class AGloamSoundEmitter;

class UGloamSeqAct_SoundEmitterStart : public USequenceAction {
  DECLARE_CLASS(UGloamSeqAct_SoundEmitterStart, USequenceAction, 0, GloamGame)

public:
  // Started too, but not waited for.
  AGloamSoundEmitter* mSoundEmitter = nullptr;
  BITFIELD bStarted : 1 = 0;

  UGloamSeqAct_SoundEmitterStart();
  void Activated() override;
  // Done, firing "Out", once no live target plays.
  UBOOL UpdateOp(FLOAT _DeltaTime) override;
};

class UGloamSeqAct_SoundEmitterStop : public USequenceAction {
  DECLARE_CLASS(UGloamSeqAct_SoundEmitterStop, USequenceAction, 0, GloamGame)

public:
  AGloamSoundEmitter* mSoundEmitter = nullptr;
  // Cuts every sound on the emitters' sound objects at once, instead of their stop.
  BITFIELD bStopAll : 1 = 0;

  void Activated() override;
};
