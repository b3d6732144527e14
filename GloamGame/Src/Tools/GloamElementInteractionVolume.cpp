#include "GloamElementInteractionVolume.h"

#include "UnClassBuilder.h"

IMPLEMENT_CLASS(AGloamElementInteractionVolume) {
  PROPERTY_INT(mVolumeFlags, CPF_Edit);
  PROPERTY(mElementType, CPF_Edit);
}

AGloamElementInteractionVolume::AGloamElementInteractionVolume() {
  if (BrushComponent) BrushComponent->BlockZeroExtent = 1;
}

void AGloamElementInteractionVolume::SetElementAreaEnabled(UBOOL _bEnabled) {
  if (!IsLocked()) {
    if (_bEnabled) mVolumeFlags |= ELEMENTVOLUME_Enabled;
    else mVolumeFlags &= ~ELEMENTVOLUME_Enabled;
  }
  RefreshElementArea();
}

void AGloamElementInteractionVolume::SetElementAreaType(BYTE _Type) {
  mElementType = _Type;
  if (IsLocked()) RegisterElementArea();
  else RefreshElementArea();
}

void AGloamElementInteractionVolume::RefreshElementArea() {
  SetCollision(IsElementAreaEnabled(), bBlockActors, bIgnoreEncroachers);
}

// No elemental registry keeps the volumes yet: registering again is a refresh.
void AGloamElementInteractionVolume::RegisterElementArea() { RefreshElementArea(); }
