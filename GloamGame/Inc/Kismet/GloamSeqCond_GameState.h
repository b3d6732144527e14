// Level scripting: branches on the game's state. The focus-combat cinematic's type (output 0 type
// 0, output 1 type 1), a pending body drag (output 0 when the current verozada is "DragNpc", which
// hands the body to the hero's drag; else output 1), and a running dialogue (output 0 yes, 1 no).
#pragma once

#include "UnSequence.h"

class UGloamSeqCond_FocusCombatCinematicType : public USequenceCondition {
  DECLARE_CLASS(UGloamSeqCond_FocusCombatCinematicType, USequenceCondition, CLASS_Config, GloamGame)

public:
  UGloamSeqCond_FocusCombatCinematicType();
  void Activated() override;
};

class UGloamSeqCond_GoToDragBody : public USequenceCondition {
  DECLARE_CLASS(UGloamSeqCond_GoToDragBody, USequenceCondition, CLASS_Config, GloamGame)

public:
  UGloamSeqCond_GoToDragBody();
  void Activated() override;
};

class UGloamSeqCond_IsDialogActive : public USequenceCondition {
  DECLARE_CLASS(UGloamSeqCond_IsDialogActive, USequenceCondition, CLASS_Config, GloamGame)

public:
  UGloamSeqCond_IsDialogActive();
  void Activated() override;
};
