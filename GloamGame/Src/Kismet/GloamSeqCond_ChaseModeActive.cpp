/*
 * Branches a sequence on chase mode, firing output 0 while IsChaseModeActive() holds and output 1
 * otherwise.
 */
#include "GloamSeqCond_ChaseModeActive.h"

#include "GloamPawn.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamSeqCond_ChaseModeActive) { CONFIG(Engine); }

UGloamSeqCond_ChaseModeActive::UGloamSeqCond_ChaseModeActive() {
  AddOutputLink(TEXT("Active"));
  AddOutputLink(TEXT("Inactive"));
}

void UGloamSeqCond_ChaseModeActive::Activated() {
  Super::Activated();
  ActivateOutputLink(IsChaseModeActive() ? 0 : 1);
}
