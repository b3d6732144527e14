// Level scripting: the player input handled an input action; the event waits for one action by
// name and fires with the pawn as instigator.
#pragma once

#include "UnName.h"
#include "UnSequence.h"

class APawn;

class UGloamSeqEvt_ActionHandled : public USequenceEvent {
  DECLARE_CLASS(UGloamSeqEvt_ActionHandled, USequenceEvent, CLASS_Config, GloamGame)

public:
  FName mActionName;
  UGloamSeqEvt_ActionHandled();

  FString GetDisplayTitle() const override;
  // TRUE when it fired.
  virtual UBOOL NotifyActionHandled(APawn* _Instigator, FName _Action);
  // Every such event of the level scripts in play hears the action.
  static void NotifyAll(APawn* _Instigator, FName _Action);
};
