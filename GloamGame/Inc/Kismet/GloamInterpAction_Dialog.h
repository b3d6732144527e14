// Matinee actions of narrated dialogue: a line said by the actor its group drives (the hero's
// inner thoughts are the same action), and the clearing of the subtitles.
#pragma once

#include "GloamAudioDialogue.h"
#include "UnInterp.h"

class UGloamAudioDialogue;
class UGloamAudioDialogueListener;

class UGloamInterpAction_Dialog : public UInterpAction {
  DECLARE_CLASS(UGloamInterpAction_Dialog, UInterpAction, 0, GloamGame)

public:
  FGloamNotification mLine;
  // Handed to the dialogue as its registration option.
  BITFIELD bDialogueOption : 1 = 0;
  UGloamAudioDialogue* mDialogue = nullptr;
  UGloamAudioDialogueListener* mListener = nullptr;

  void PostLoad() override;
  void PostEditChangeProperty(FPropertyChangedEvent& _Event) override;
  // The group's actor says the line.
  void Execute(UInterpTrack* _Track, UInterpTrackInst* _TrackInst) override;
  // Lets the dialogue go: out of the registry, without its listener.
  virtual void Release();
  SCRIPT_NATIVE(void, OnDialogueEnded, (UObject * _Dialogue, UBOOL _bInterrupted))
  // The sound event name, subtitle and speaker texts from the line's key and section.
  void RebuildLineTexts();
};

class UGloamInterpAction_DreskThoughts : public UGloamInterpAction_Dialog {
  DECLARE_CLASS(UGloamInterpAction_DreskThoughts, UGloamInterpAction_Dialog, 0, GloamGame)
};

class UGloamInterpAction_ClearDialogs : public UInterpAction {
  DECLARE_CLASS(UGloamInterpAction_ClearDialogs, UInterpAction, 0, GloamGame)

public:
  void Execute(UInterpTrack* _Track, UInterpTrackInst* _TrackInst) override;
};
