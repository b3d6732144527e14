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
  // A save asked for keeps the action waiting until the checkpoint code says it was dealt with.
  const UBOOL bSave = InputLinks.Num() > 0 && InputLinks(0).bHasImpulse;
  if (bSave) mCheckpointFlags |= CHECKPOINTACT_WaitingForSave;
  AGloamPlayerController* Player = GetLocalGloamPlayerController();
  if (Player) Player->OnCheckpoint(this);
  // Without a player nothing asks for the save: the action would wait for ever.
  else if (bSave) mCheckpointFlags &= ~CHECKPOINTACT_WaitingForSave;
}

UBOOL USeqAct_Checkpoint::UpdateOp(FLOAT DeltaTime) {
  const UBOOL bLatentDone = Super::UpdateOp(DeltaTime);
  return bLatentDone && !(mCheckpointFlags & CHECKPOINTACT_WaitingForSave);
}
