/*
 * Sets up an event with exactly two outputs, start at index 0 and end at index 1.
 */
#include "GloamSeqEvt_ChaseModeChanged.h"

#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamSeqEvt_ChaseModeChanged) {}

UGloamSeqEvt_ChaseModeChanged::UGloamSeqEvt_ChaseModeChanged() {
  OutputLinks.Empty();
  AddOutputLink(TEXT("Chase started"));
  AddOutputLink(TEXT("Chase ended"));
  // Every change, every time.
  MaxTriggerCount = 0;
}
