#include "GloamFocusModeComponent.h"

#include "UnArchive.h"
#include "UnClassBuilder.h"
#include "UnTemplate.h"

IMPLEMENT_CLASS(UGloamFocusModeComponent) {
  PROPERTY(mFocusResource);
  PROPERTY(mMaxFocusResource, CPF_Edit);
}

void UGloamFocusModeComponent::ChangeFocusResource(FLOAT _Amount) {
  mFocusResource = Clamp(mFocusResource + _Amount, 0.f, mMaxFocusResource);
}

void UGloamFocusModeComponent::CheckpointWrite(FArchive& Ar) { Ar << mFocusResource; }

void UGloamFocusModeComponent::CheckpointRead(FArchive& Ar) {
  FLOAT Value = mFocusResource;
  Ar << Value;
  if (!Ar.IsError()) mFocusResource = Clamp(Value, 0.f, mMaxFocusResource);
}
