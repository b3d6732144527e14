#include "GloamSeqAct_PlayCustomAction.h"

#include "GloamCustomAction.h"
#include "GloamPawn.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamSeqAct_PlayCustomAction) {
  PROPERTY(mCustomActionTemplate, CPF_Edit);
  NATIVE(OnCustomActionEnded);
}

UGloamSeqAct_PlayCustomAction::UGloamSeqAct_PlayCustomAction() { HandlerName = FName(TEXT("OnPlayCustomAction")); }

void UGloamSeqAct_PlayCustomAction::OnCustomActionEnded(UGloamCustomAction* _Action) {
  AGloamPawn* Pawn = _Action ? _Action->Owner : nullptr;
  if (!Pawn || !LatentActors.ContainsItem(Pawn)) return;
  Pawn->mCustomActionListeners.RemoveItem(this);
  LatentActorFinished(Pawn);
}
