#include "GloamElements.h"

#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamElementInteractionManager) { PROPERTY(mElementReactions); }

IMPLEMENT_CLASS(UGloamElementListenerInterface) {}

IMPLEMENT_CLASS(UGloamElementProbeComponent) {
  PROPERTY(mProbePoints);
  PROPERTY_BOOL(mbFinalized, CPF_Transient);
}

INT UGloamElementProbeComponent::AddProbePoint(const FVector& _Offset) {
  mbFinalized = 0;
  return mProbePoints.AddItem(_Offset);
}

void UGloamElementProbeComponent::ClearProbePoints() {
  mProbePoints.Empty();
  mbFinalized = 0;
}
