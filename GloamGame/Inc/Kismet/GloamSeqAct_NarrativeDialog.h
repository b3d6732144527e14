// Level scripting: a dialogue of the action's lines said by its one target. "Start" plays it from
// its first line ("Started"), "Stop" stops it; "Finished" fires when the dialogue ends or is stopped.
#pragma once

#include "GloamAudioDialogue.h"
#include "UnSequence.h"

class UGloamSeqAct_NarrativeDialog : public USequenceAction {
  DECLARE_CLASS(UGloamSeqAct_NarrativeDialog, USequenceAction, 0, GloamGame)

public:
  enum : DWORD { NARRATIVEFLAG_Finished = 1u << 2 };

  UGloamAudioDialogueListener* mListener = nullptr;
  TArray<FGloamNotification> mLines;
  DWORD mNarrativeFlags = NARRATIVEFLAG_Finished;
  UGloamAudioDialogue* mDialogue = nullptr;

  UGloamSeqAct_NarrativeDialog();
  void Activated() override;
  UBOOL UpdateOp(FLOAT _DeltaTime) override;
  SCRIPT_NATIVE(void, OnDialogueEnded, (UObject * _Dialogue, UBOOL _bInterrupted))
};
