#include "GloamSeqAct_PCSingleButtonRunningJump.h"

#include "PCKeyboardMouseInput.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamSeqAct_PCSingleButtonRunningJump) {}

UGloamSeqAct_PCSingleButtonRunningJump::UGloamSeqAct_PCSingleButtonRunningJump() {
  InputLinks(0).LinkDesc = TEXT("On");
  AddInputLink(TEXT("Off"));
}

void UGloamSeqAct_PCSingleButtonRunningJump::Activated() {
  Super::Activated();
  if (InputLinks(0).bHasImpulse) SetPCSingleButtonRunningJump(TRUE);
  if (InputLinks.IsValidIndex(1) && InputLinks(1).bHasImpulse) SetPCSingleButtonRunningJump(FALSE);
}
