#include "GloamUIStaminaComponent.h"

#include "UnClassBuilder.h"
#include "UnGFxObjects.h"

IMPLEMENT_CLASS(UGloamUIStaminaComponent) {
  PROPERTY(mClip, CPF_Transient);
  PROPERTY_BOOL(mbWarningRequested, CPF_Transient);
  PROPERTY_BOOL(mbWarningShown, CPF_Transient);
}

void UGloamUIStaminaComponent::SetStaminaWarning(UBOOL _bOn) {
  mbWarningRequested = _bOn ? 1 : 0;
  ApplyWarning();
}

void UGloamUIStaminaComponent::OnShow() {
  Super::OnShow();
  ApplyWarning();
}

void UGloamUIStaminaComponent::OnHide() {
  Super::OnHide();
  ApplyWarning();
}

UBOOL UGloamUIStaminaComponent::OnContentLoaded(FName _MovieName, UGFxObject* _Content) {
  if (_MovieName != FName(TEXT("Stamina_mc"))) return FALSE;
  mClip = _Content;
  ApplyWarning();
  return TRUE;
}

void UGloamUIStaminaComponent::ApplyWarning() {
  const UBOOL bShow = mbWarningRequested && !IsHidden();
  if (bShow == (mbWarningShown != 0)) return;
  mbWarningShown = bShow ? 1 : 0;
  if (mClip) mClip->GotoAndPlay(bShow ? TEXT("_Intro") : TEXT("_Outro"));
}
