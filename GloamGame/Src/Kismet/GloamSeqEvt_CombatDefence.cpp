#include "GloamSeqEvt_CombatDefence.h"

#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamSeqEvt_CombatDefence) { CONFIG(Engine); }

UGloamSeqEvt_CombatDefence::UGloamSeqEvt_CombatDefence() {
  // Every parry, not only the first.
  MaxTriggerCount = 0;
  AddOutputLink(TEXT("Parry"));
}
