#include "GloamSeqAct_NarrativeDialog.h"

#include "GloamAudioDialogueManager.h"
#include "UnActor.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamSeqAct_NarrativeDialog) {
  PROPERTY(mListener, CPF_Transient);
  PROPERTY(mLines);
  PROPERTY_INT(mNarrativeFlags);
  PROPERTY(mDialogue, CPF_Transient);
  NATIVE(OnDialogueEnded);
}

UGloamSeqAct_NarrativeDialog::UGloamSeqAct_NarrativeDialog() {
  bLatentExecution = 1;
  bAutoActivateOutputLinks = 0;
  InputLinks(0).LinkDesc = TEXT("Start");
  AddInputLink(TEXT("Stop"));
  OutputLinks(0).LinkDesc = TEXT("Started");
  AddOutputLink(TEXT("Finished"));
}

void UGloamSeqAct_NarrativeDialog::Activated() {
  if (!InputLinks(0).bHasImpulse) return;
  mDialogue = nullptr;
  if (Targets.Num() != 1) return;
  AActor* Speaker = Cast<AActor>(Targets(0));
  if (!Speaker) return;
  for (FGloamNotification& Line : mLines) Line.mSpeaker = Speaker;
  mDialogue = ConstructObject<UGloamAudioDialogue>(this);
  mDialogue->AppendLines(mLines);
  if (!mListener) {
    mListener = ConstructObject<UGloamAudioDialogueListener>(this);
    mListener->__OnDialogueEnded__Delegate = FScriptDelegate(this, FName(TEXT("OnDialogueEnded")));
  }
  mDialogue->AddListener(mListener);
}

UBOOL UGloamSeqAct_NarrativeDialog::UpdateOp(FLOAT /*_DeltaTime*/) {
  const UBOOL bStart = InputLinks(0).bHasImpulse;
  const UBOOL bStop = InputLinks.IsValidIndex(1) && InputLinks(1).bHasImpulse;
  UGloamAudioDialogueManager* Dialogues = GetDialogueManager();
  if (!(mNarrativeFlags & NARRATIVEFLAG_Finished) && (bStart || bStop)) {
    if (mDialogue && Dialogues) Dialogues->RemoveDialogue(mDialogue);
    mNarrativeFlags |= NARRATIVEFLAG_Finished;
  }
  if (bStart) {
    ActivateOutputLink(0);
    if (mDialogue && Dialogues) {
      mNarrativeFlags &= ~NARRATIVEFLAG_Finished;
      Dialogues->StartDialogue(mDialogue);
    }
  }
  if (!(mNarrativeFlags & NARRATIVEFLAG_Finished) && !mDialogue) {
    ActivateOutputLink(1);
    mNarrativeFlags |= NARRATIVEFLAG_Finished;
  }
  return (mNarrativeFlags & NARRATIVEFLAG_Finished) != 0;
}

void UGloamSeqAct_NarrativeDialog::OnDialogueEnded(UObject* _Dialogue, UBOOL /*_bInterrupted*/) {
  if (_Dialogue != mDialogue) return;
  // The ended dialogue stays active until its owner lets it go.
  if (UGloamAudioDialogueManager* Dialogues = GetDialogueManager()) Dialogues->RemoveDialogue(mDialogue);
  ActivateOutputLink(1);
  mNarrativeFlags |= NARRATIVEFLAG_Finished;
}
