// Level scripting of the interactive music, through the running game's music manager: start it,
// stop it, play one of its table's events, and set its timer back.
#pragma once

#include "UnSequence.h"

class UGloamSeqAct_MMStart : public USequenceAction {
  DECLARE_CLASS(UGloamSeqAct_MMStart, USequenceAction, 0, GloamGame)

public:
  void Activated() override;
};

class UGloamSeqAct_MMStop : public USequenceAction {
  DECLARE_CLASS(UGloamSeqAct_MMStop, USequenceAction, 0, GloamGame)

public:
  void Activated() override;
};

class UGloamSeqAct_MMSetState : public USequenceAction {
  DECLARE_CLASS(UGloamSeqAct_MMSetState, USequenceAction, 0, GloamGame)

public:
  // Index into the music manager's event table.
  BYTE mMusicState = 0;
  void Activated() override;
};

class UGloamSeqAct_MMResetTimer : public USequenceAction {
  DECLARE_CLASS(UGloamSeqAct_MMResetTimer, USequenceAction, 0, GloamGame)

public:
  void Activated() override;
};
