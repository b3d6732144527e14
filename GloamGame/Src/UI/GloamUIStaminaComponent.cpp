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
  ApplyWarning(IsHidden());
}

void UGloamUIStaminaComponent::OnShow() {
  Super::OnShow();
  ApplyWarning(FALSE);
}

void UGloamUIStaminaComponent::OnHide() {
  // The lock is counted only after OnHide.
  Super::OnHide();
  ApplyWarning(TRUE);
}

UBOOL UGloamUIStaminaComponent::OnContentLoaded(FName _MovieName, UGFxObject* _Content) {
  if (_MovieName != FName(TEXT("Stamina_mc"))) return FALSE;
  mClip = _Content;
  ApplyWarning(IsHidden());
  return TRUE;
}

void UGloamUIStaminaComponent::ApplyWarning(UBOOL _bHidden) {
  const UBOOL bShow = mbWarningRequested && !_bHidden;
  if (bShow == (mbWarningShown != 0)) return;
  mbWarningShown = bShow ? 1 : 0;
  if (mClip) mClip->GotoAndPlay(bShow ? TEXT("_Intro") : TEXT("_Outro"));
}
