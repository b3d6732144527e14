// The level designers' hook on a successful defence: attached to the hero's generated events, it
// fires its "Parry" output (index 1) every time the hero parries a melee hit.
#pragma once

#include "UnSequence.h"

class UGloamSeqEvt_CombatDefence : public USequenceEvent {
  DECLARE_CLASS(UGloamSeqEvt_CombatDefence, USequenceEvent, CLASS_Config, GloamGame)

public:
  enum : INT { OUTPUT_Parry = 1 };
  UGloamSeqEvt_CombatDefence();
};
