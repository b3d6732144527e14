#include "GloamSaveCheckpointAction.h"

#include "GloamHelpers.h"
#include "GloamPlayerController.h"
#include "UnClassBuilder.h"
#include "UnLevel.h"
#include "UnWorld.h"

IMPLEMENT_CLASS(USeqAct_Checkpoint) {
  PROPERTY_INT(mCheckpointFlags);
  PROPERTY(mCheckpointKind);
  PROPERTY(mCheckpointName);
  PROPERTY(mCheckpointText);
  PROPERTY(mSpawnActor, CPF_Edit);
}

USeqAct_Checkpoint::USeqAct_Checkpoint() {
  InputLinks.Empty();
  AddInputLink(TEXT("Save"));
  AddInputLink(TEXT("Load"));
}

void USeqAct_Checkpoint::Activated() {
  Super::Activated();
  if (AGloamPlayerController* Player = GetLocalGloamPlayerController()) Player->OnCheckpoint(this);
}

UBOOL USeqAct_Checkpoint::UpdateOp(FLOAT DeltaTime) {
  const UBOOL bLatentDone = Super::UpdateOp(DeltaTime);
  return bLatentDone && !(mCheckpointFlags & CHECKPOINTACT_WaitingForSave);
}

void USeqAct_Checkpoint::ReleaseWaitingActions() {
  if (!GWorld) return;
  for (ULevel* Level : GWorld->Levels) {
    if (!Level) continue;
    for (USequence* Sequence : Level->GameSequences) {
      if (!Sequence) continue;
      TArray<USequenceObject*> Actions;
      Sequence->FindSeqObjectsByClass(USeqAct_Checkpoint::StaticClass(), Actions, TRUE);
      for (USequenceObject* Object : Actions) {
        USeqAct_Checkpoint* Action = static_cast<USeqAct_Checkpoint*>(Object);
        if (Action->bActive) Action->mCheckpointFlags &= ~CHECKPOINTACT_WaitingForSave;
      }
    }
  }
}
