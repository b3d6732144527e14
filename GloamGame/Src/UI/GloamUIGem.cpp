#include "GloamUIGem.h"

#include "UnClassBuilder.h"
#include "UnGFxObjects.h"

IMPLEMENT_CLASS(UGloamUIGem) {
  PROPERTY(mFill, CPF_Transient);
  PROPERTY(mClipUpdates, CPF_Transient);
  PROPERTY(mVisibilityStatus, CPF_Transient);
  PROPERTY(mFocusFill, CPF_Transient);
  PROPERTY(mFocusKind, CPF_Transient);
  PROPERTY(mMovie, CPF_Transient);
  PROPERTY(mDisplaySettings, CPF_Transient);
  PROPERTY(mHUDDisplaySettings, CPF_Edit);
}

void UGloamUIGem::SetFill(FLOAT _Fill) {
  if (_Fill == mFill) return;
  mFill = _Fill;
  ++mClipUpdates;
}

void UGloamUIGem::SetVisibilityStatus(INT _Status) { mVisibilityStatus = _Status; }

void UGloamUIGem::SetFocusFill(FLOAT _Fraction, INT _Kind) {
  if (_Fraction == mFocusFill) return;
  mFocusFill = _Fraction;
  mFocusKind = _Kind;
  if (!mMovie || !mMovie->IsValid()) return;
  mMovie->SetFloat(TEXT("type"), (FLOAT)_Kind);
  mMovie->SetFloat(TEXT("value"), _Fraction);
}
