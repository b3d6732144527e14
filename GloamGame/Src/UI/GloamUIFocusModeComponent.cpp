#include "GloamUIFocusModeComponent.h"

#include "GloamFocusImpactPoint.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamUIFocusImpactPoint) {
  PROPERTY(mPoint, CPF_Transient);
  PROPERTY(mState, CPF_Transient);
  PROPERTY_INT(mFlags, CPF_Transient);
}

IMPLEMENT_CLASS(UGloamUIFocusModeComponent) {
  PROPERTY(mTargetMarkers, CPF_Transient);
  PROPERTY(mIndicators, CPF_Transient);
}

IMPLEMENT_CLASS(UGloamUIMarksmanCrosshairs) {}

UGloamUIFocusImpactPoint* UGloamUIFocusModeComponent::CreateImpactIndicator(UGloamFocusImpactPoint* _Point) {
  UGloamUIFocusImpactPoint* Indicator = ConstructObject<UGloamUIFocusImpactPoint>(this);
  Indicator->mPoint = _Point;
  mIndicators.AddItem(Indicator);
  return Indicator;
}
