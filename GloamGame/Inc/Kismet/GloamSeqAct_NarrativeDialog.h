// Level scripting: a dialogue of the action's lines said by its one target. "Start" plays it from
// its first line ("Started"), "Stop" stops it; "Finished" fires when the dialogue ends or is stopped.
// A hero narration says nothing while the player has narration off.
#pragma once

#include "GloamAudioDialogue.h"
#include "UnSequence.h"

class UGloamSeqAct_NarrativeDialog : public USequenceAction {
  DECLARE_CLASS(UGloamSeqAct_NarrativeDialog, USequenceAction, 0, GloamGame)

public:
  enum : DWORD {
    NARRATIVEFLAG_DialogueOption = 1u << 0,
    NARRATIVEFLAG_HeroNarration = 1u << 1,
    NARRATIVEFLAG_Finished = 1u << 2,
  };

  // Kept with the level; nothing reads them.
  TArray<FGloamDialogueLineTexts> mLegacyLines;
  UGloamAudioDialogueListener* mListener = nullptr;
  TArray<FGloamNotification> mLines;
  DWORD mNarrativeFlags = NARRATIVEFLAG_Finished;
  UGloamAudioDialogue* mDialogue = nullptr;

  UGloamSeqAct_NarrativeDialog();
  void PostLoad() override;
  void PostEditChangeProperty(FPropertyChangedEvent& _Event) override;
  void CleanUp() override;
  void Activated() override;
  UBOOL UpdateOp(FLOAT _DeltaTime) override;
  void DeActivated() override;
  SCRIPT_NATIVE(void, OnDialogueEnded, (UObject * _Dialogue, UBOOL _bInterrupted))

  // At least one line, each with its key and section.
  UBOOL IsValidDialogue() const;
  // Each line's sound event name, speaker and subtitle from its key and section, in the map's
  // localisation package.
  void RebuildLineTexts();

private:
  void Release();
};

// The player's narration option, and the game info's say (a game info may hold narration back).
extern UBOOL GHeroNarrationOption;
UBOOL IsHeroNarrationEnabled();
