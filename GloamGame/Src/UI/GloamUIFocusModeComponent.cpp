/*
 * Registers the properties of a focus impact indicator and of the component that owns such
 * indicators. The component makes an indicator for each point handed to it and keeps it in its own
 * list.
 */
#include "GloamUIFocusModeComponent.h"

#include "GloamFocusImpactPoint.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamUIFocusImpactPoint) {
  PROPERTY(mPoint, CPF_Transient);
  PROPERTY(mWorldLocation, CPF_Transient);
  PROPERTY(mCostFraction, CPF_Transient);
  PROPERTY(mFocusFraction, CPF_Transient);
  PROPERTY(mScale, CPF_Transient);
  PROPERTY(mLastFeedback, CPF_Transient);
  PROPERTY(mState, CPF_Transient);
  PROPERTY_INT(mFlags, CPF_Transient);
  PROPERTY_BOOL(mbShown, CPF_Transient);
  PROPERTY_BOOL(mbAffordable, CPF_Transient);
  PROPERTY_BOOL(mbVisible, CPF_Transient);
  PROPERTY_BOOL(mbChosen, CPF_Transient);
  PROPERTY_BOOL(mbReleased, CPF_Transient);
  PROPERTY_BOOL(mbAcceptsChoice, CPF_Transient);
}

IMPLEMENT_CLASS(UGloamUIFocusModeComponent) {
  PROPERTY(mFocusState, CPF_Transient);
  PROPERTY(mTargetMarkers, CPF_Transient);
  PROPERTY(mIndicators, CPF_Transient);
}

UGloamUIFocusImpactPoint* UGloamUIFocusModeComponent::CreateImpactIndicator(UGloamFocusImpactPoint* _Point) {
  UGloamUIFocusImpactPoint* Indicator = ConstructObject<UGloamUIFocusImpactPoint>(this);
  Indicator->mPoint = _Point;
  // Being listed in a declared property keeps the new object from garbage collection, which its
  // outer alone does not do. A second call with the same point adds a second entry.
  mIndicators.AddItem(Indicator);
  return Indicator;
}
