#include "GloamSeqAct_FocusMoment.h"

#include "GloamQTEManager.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamSeqAct_FocusMoment) {
  CONFIG(Engine);
  PROPERTY_BOOL(bUseScreenPosition, CPF_Edit);
  PROPERTY(mScreenPosition, CPF_Edit);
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
    if (bUseScreenPosition) Manager->ShowCrosshairAt(TRUE, mScreenPosition);
    else Manager->SetCrosshairDisplayed(TRUE);
  } else if (InputLinks.IsValidIndex(1) && InputLinks(1).bHasImpulse) {
    Manager->SetCrosshairDisplayed(FALSE);
  }
}
