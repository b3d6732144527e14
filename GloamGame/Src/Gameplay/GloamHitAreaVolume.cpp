#include "GloamHitAreaVolume.h"

#include "UnClassBuilder.h"

IMPLEMENT_CLASS(AGloamHitAreaVolume) { PROPERTY_BOOL(mbHitAreaEnabled, CPF_Edit); }

void AGloamHitAreaVolume::SetHitAreaEnabled(UBOOL _bEnabled) {
  if (!mbHitAreaEnabled == !_bEnabled) return;
  mbHitAreaEnabled = _bEnabled ? 1 : 0;
  SetCollision(_bEnabled, bBlockActors, bIgnoreEncroachers);
}
