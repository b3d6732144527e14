// Level scripting of dynamic dialogue on an actor's sound object: enqueue a resolved dialogue
// line, play, pause, resume or break the actor's sequence of them.
#pragma once

#include "UnSequence.h"

class AActor;

// The argument ids a dialogue event is resolved with.
class UGloamDialogueArguments : public UObject {
  DECLARE_CLASS(UGloamDialogueArguments, UObject, 0, GloamGame)

public:
  TArray<INT> mArgumentIds;
};

class UGloamSeqAct_PlayDialogue : public USequenceAction {
  DECLARE_CLASS(UGloamSeqAct_PlayDialogue, USequenceAction, 0, GloamGame)

public:
  AActor* mSpeaker = nullptr;
  // Used by its name.
  UObject* mDialogueEvent = nullptr;
  // None or empty: a single argument 0.
  UGloamDialogueArguments* mDialogueArguments = nullptr;
  // Seconds of the pause and resume transitions.
  FLOAT mTransitionTime = 0.f;

  // "Enqueue", "Play", "Pause", "Stop" (a pause too), "Resume", "Break".
  UGloamSeqAct_PlayDialogue();
  void Activated() override;
};
