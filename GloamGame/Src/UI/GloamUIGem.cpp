#include "GloamUIGem.h"

#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamUIGem) {
  PROPERTY(mFill, CPF_Transient);
  PROPERTY(mClipUpdates, CPF_Transient);
}

void UGloamUIGem::SetFill(FLOAT _Fill) {
  if (_Fill == mFill) return;
  mFill = _Fill;
  ++mClipUpdates;
}
