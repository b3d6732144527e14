// The level scripts' message dialog: input 0 shows a message (a text of the map's), any other input
// hides it; output 0 fires at once, 1 once the message is up, 2 once it has gone.
#pragma once

#include "HUD/GloamUIContextualActionsComponent.h"
#include "UnSequence.h"

class UGloamUIDialog;

class UGloamSeqAct_Dialog : public USequenceAction {
  DECLARE_CLASS(UGloamSeqAct_Dialog, USequenceAction, CLASS_Config, GloamGame)

public:
  enum : BYTE { WAIT_None = 0, WAIT_Shown = 1, WAIT_Hidden = 2 };

  UGloamSeqAct_Dialog();

  FUITextRef mText;
  UGloamUIDialog* mDialog = nullptr;
  BYTE mWaitState = WAIT_None;

  void Activated() override;
  UBOOL UpdateOp(FLOAT _DeltaTime) override;
  void CleanUp() override;
  void AddReferencedObjects(TArray<UObject*>& ObjectArray) override;
};
