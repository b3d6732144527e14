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

void UGloamUIStaminaComponent::UpdateVisibility(INT _Kind) {
  if (_Kind == mKind) ApplyWarning();
}

void UGloamUIStaminaComponent::ApplyWarning() {
  const UBOOL bShow = mbWarningRequested && !IsHiddenByRequest();
  if (bShow == (mbWarningShown != 0)) return;
  mbWarningShown = bShow ? 1 : 0;
  if (mClip) mClip->GotoAndPlay(bShow ? TEXT("_Intro") : TEXT("_Outro"));
}
