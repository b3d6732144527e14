// Level scripting: the hero executed a requested action; its instigator is the hero and
// HandledAction the action's name.
#pragma once

#include "UnSequence.h"

class UGloamSeqEvt_ActionHandled : public USequenceEvent {
  DECLARE_CLASS(UGloamSeqEvt_ActionHandled, USequenceEvent, 0, GloamGame)

public:
  FName HandledAction;
  UGloamSeqEvt_ActionHandled();

  // Every such event of the level scripts of the world in play, with the hero and the action.
  static void ActivateAll(AActor* _Hero, FName _Action);
};
