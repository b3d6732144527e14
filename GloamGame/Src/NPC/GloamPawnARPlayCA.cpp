#include "GloamPawnARPlayCA.h"

#include "GloamAIAlarmGauge.h"
#include "GloamPawn_NPC.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamAIAlarmGauge) {
  PROPERTY(mCurrent, CPF_Transient);
  PROPERTY(mMaximum, CPF_Edit);
}

IMPLEMENT_CLASS(UGloamPawnARPlayCA) {
  PROPERTY(mRequestFlag);
  PROPERTY(mContextualAction);
  PROPERTY(mPawn, CPF_Transient);
}

UBOOL UGloamPawnARPlayCA::Execute(AGloamPawn_NPC* _Pawn) {
  if (!_Pawn || !_Pawn->IsLivePawn() || _Pawn->IsDead() || mContextualAction.IsNone()) return FALSE;
  mPawn = _Pawn;
  return TRUE;
}

void UGloamPawnARPlayCA::Finish() {
  AGloamPawn_NPC* Pawn = mPawn;
  mPawn = nullptr;
  if (Pawn) Pawn->NotifyRequestedActionEnded(this);
}

void UGloamPawnARPlayCA::Abort() {
  AGloamPawn_NPC* Pawn = mPawn;
  mPawn = nullptr;
  if (Pawn) Pawn->NotifyRequestedActionCancelled(this);
}
