#include "GloamSeqAct_PCSingleButtonRunningJump.h"

#include "PCKeyboardMouseInput.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamSeqAct_PCSingleButtonRunningJump) { CONFIG(Engine); }

UGloamSeqAct_PCSingleButtonRunningJump::UGloamSeqAct_PCSingleButtonRunningJump() {
  InputLinks(0).LinkDesc = TEXT("On");
  AddInputLink(TEXT("Off"));
}

void UGloamSeqAct_PCSingleButtonRunningJump::Activated() {
  // Set before the handlers run, so they see the new value; "Off" wins over "On".
  if (InputLinks.IsValidIndex(1) && InputLinks(1).bHasImpulse) SetPCSingleButtonRunningJump(FALSE);
  else if (InputLinks(0).bHasImpulse) SetPCSingleButtonRunningJump(TRUE);
  Super::Activated();
}
