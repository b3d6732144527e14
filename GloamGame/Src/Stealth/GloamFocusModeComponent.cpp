#include "GloamFocusModeComponent.h"

#include "UnArchive.h"
#include "UnClassBuilder.h"
#include "UnTemplate.h"

IMPLEMENT_CLASS(UGloamFocusModeComponent) {
  PROPERTY(mFocusResource);
  PROPERTY(mMaxFocusResource, CPF_Edit);
  PROPERTY_BOOL(mbFocusMode);
  PROPERTY(mGaugeRatio, CPF_Transient);
  PROPERTY_BOOL(mbGaugeAnimated, CPF_Transient);
  PROPERTY_BOOL(mbSecondFocusState, CPF_Transient);
}

void UGloamFocusModeComponent::ChangeFocusResource(FLOAT _Amount) {
  mFocusResource = Clamp(mFocusResource + _Amount, 0.f, mMaxFocusResource);
}

void UGloamFocusModeComponent::OnRefillFocusResource() { mFocusResource = mMaxFocusResource; }

void UGloamFocusModeComponent::RefreshGauge(UBOOL _bAnimate) {
  mGaugeRatio = mMaxFocusResource > 0.f ? mFocusResource / mMaxFocusResource : 0.f;
  mbGaugeAnimated = _bAnimate ? 1 : 0;
}

void UGloamFocusModeComponent::CheckpointWrite(FArchive& Ar) { Ar << mFocusResource; }

void UGloamFocusModeComponent::CheckpointRead(FArchive& Ar) {
  FLOAT Value = mFocusResource;
  Ar << Value;
  if (!Ar.IsError()) mFocusResource = Clamp(Value, 0.f, mMaxFocusResource);
}
