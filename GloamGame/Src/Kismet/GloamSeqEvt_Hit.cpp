#include "GloamSeqEvt_Hit.h"

#include "GloamHitReactionSystemInterface.h"
#include "UnActor.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamSeqEvt_Hit) { PROPERTY(mHitCount, CPF_Transient); }

UGloamSeqEvt_Hit::UGloamSeqEvt_Hit() {
  // Every hit, every time.
  MaxTriggerCount = 0;
}

void UGloamSeqEvt_Hit::NotifyHit(AActor* _Target, const FGloamHitRecord& _Hit) {
  ++mHitCount;
  AActor* Instigator = _Hit.mInstigator ? _Hit.mInstigator : Cast<AActor>(_Hit.mSource);
  CheckActivate(_Target, Instigator ? Instigator : _Target, FALSE, nullptr);
}
