#include "GloamPawnARInteract.h"

#include "UnActor.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamPawnARInteract) {
  PROPERTY(mSmartObject, CPF_Transient);
  PROPERTY_BOOL(mbLeaveRequested, CPF_Transient);
  PROPERTY(mLeaveMode, CPF_Transient);
}

void UGloamPawnARInteract::Leave(BYTE _Mode) {
  if (mbLeaveRequested) return;
  mbLeaveRequested = TRUE;
  mLeaveMode = _Mode;
}
