#include "GloamFocusControlHead.h"

#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamFocusControlHead) {
  PROPERTY(mDuration, CPF_Transient);
  PROPERTY(mHeadSettings, CPF_Transient);
  PROPERTY(mTuningSettings, CPF_Transient);
}

void UGloamFocusControlHead::Start(FName _Name, AActor* _Target, FLOAT _Duration) {
  mChannel = NPCFOCUS_Head;
  mDuration = _Duration;
  AimAt(_Target, FVector(0.f, 0.f, 0.f), _Name, nullptr);
}
