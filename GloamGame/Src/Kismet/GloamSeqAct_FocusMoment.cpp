#include "GloamSeqAct_FocusMoment.h"

#include "GloamQTEManager.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamSeqAct_FocusMoment) {
  PROPERTY(mStartPosition, CPF_Edit);
  PROPERTY_BOOL(mbUseStartPosition, CPF_Edit);
}

UGloamSeqAct_FocusMoment::UGloamSeqAct_FocusMoment() {
  InputLinks(0).LinkDesc = TEXT("Start");
  AddInputLink(TEXT("Stop"));
}

void UGloamSeqAct_FocusMoment::Activated() {
  Super::Activated();
  UGloamQTEManager* Manager = GetQTEManager();
  if (!Manager) return;
  if (InputLinks(0).bHasImpulse) {
    if (mbUseStartPosition) Manager->ShowCrosshairAt(TRUE, mStartPosition);
    else Manager->SetCrosshairDisplayed(TRUE);
  }
  if (InputLinks.IsValidIndex(1) && InputLinks(1).bHasImpulse) Manager->SetCrosshairDisplayed(FALSE);
}
