/*
 * Hands a dialogue to a group of NPCs as their pending dormant dialogue, once the base class has
 * finished waiting for the speakers to be initialized.
 */
#include "GloamSeqAct_StartDormantDialogue.h"

#include "GloamPawn_NPC.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamSeqAct_StartDormantDialogue) {
  CONFIG(Engine);
  PROPERTY(mSpeakers, CPF_Edit);
  PROPERTY(mDialogue, CPF_Edit);
}

void UGloamSeqAct_StartDormantDialogue::Initialize() {
  Super::Initialize();
  if (!mDialogue) return;
  for (AGloamPawn_NPC* Speaker : mSpeakers) WaitForActorInitialization(Speaker);
}

UBOOL UGloamSeqAct_StartDormantDialogue::UpdateOp(FLOAT _DeltaTime) {
  const UBOOL bFinished = Super::UpdateOp(_DeltaTime);
  if (!bFinished || !mDialogue) return bFinished;
  // All or nothing: the whole list is checked before anything is written. If one of three speakers
  // is gone or already has a dormant dialogue, none of the three gets the new one.
  for (const AGloamPawn_NPC* Speaker : mSpeakers) {
    if (!Speaker || Speaker->IsPendingKillActor() || Speaker->mDormantDialogue) return bFinished;
  }
  for (AGloamPawn_NPC* Speaker : mSpeakers) Speaker->mPendingDormantDialogue = mDialogue;
  return bFinished;
}
