// Names the level whose loading screen the transitions show: the level-script global that the
// loading screens read.
#pragma once

#include "UnSequence.h"

class UGloamSeqAct_SetLoadingMapDuringTransition : public USequenceAction {
  DECLARE_CLASS(UGloamSeqAct_SetLoadingMapDuringTransition, USequenceAction, 0, GloamGame)

public:
  FName mQuest;
  FName mQuestLevel;

  void Activated() override;
};
