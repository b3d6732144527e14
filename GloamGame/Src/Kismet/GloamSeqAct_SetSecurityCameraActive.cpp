/*
 * Turns the linked security cameras on or off by requesting a state, after checking the state each
 * one is in.
 */
#include "GloamSeqAct_SetSecurityCameraActive.h"

#include "GloamSecurityCamera.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamSeqAct_SetSecurityCameraActive) {
  CONFIG(Engine);
  PROPERTY_BOOL(bActive, CPF_Edit);
}

UGloamSeqAct_SetSecurityCameraActive::UGloamSeqAct_SetSecurityCameraActive() {
  // The link must be called "Camera", since Activated looks up its objects by that name.
  if (VariableLinks.Num() > 0) VariableLinks(0).LinkDesc = TEXT("Camera");
  else AddVariableLink(TEXT("Camera"), nullptr);
}

void UGloamSeqAct_SetSecurityCameraActive::Activated() {
  Super::Activated();
  TArray<UObject*> Objects;
  GetObjectVars(Objects, TEXT("Camera"));
  for (UObject* Object : Objects) {
    auto* Camera = Cast<AGloamSecurityCamera>(Object);
    if (!Camera) continue;
    const INT State = Camera->GetCritterState();
    // Both states count as inactive, so switching off leaves a ForcedDead camera as it is, while
    // switching on requests Idle from it too. A camera already on the wanted side gets no request.
    const UBOOL bInactive = State == AGloamSecurityCamera::CAMERASTATE_Off || State == AGloamSecurityCamera::CAMERASTATE_ForcedDead;
    if (bActive && bInactive) Camera->RequestState(AGloamSecurityCamera::CAMERASTATE_Idle);
    else if (!bActive && !bInactive) Camera->RequestState(AGloamSecurityCamera::CAMERASTATE_Off);
  }
}
