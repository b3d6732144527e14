// A volume where an element acts (water that douses, gas that spreads): a tree switches it on and
// off and changes its element; a volume whose flags lock it keeps its enable bit.
#pragma once

#include "UnVolume.h"

// Bits of AGloamElementInteractionVolume::mVolumeFlags.
enum : DWORD {
  // Either locks the volume's enable bit.
  ELEMENTVOLUME_LockA = 0x1,
  ELEMENTVOLUME_LockB = 0x2,
  ELEMENTVOLUME_Enabled = 0x4,
};

class AGloamElementInteractionVolume : public AVolume {
  DECLARE_CLASS(AGloamElementInteractionVolume, AVolume, 0, GloamGame)

public:
  // Lines meet it (guards' sight lines look for the kinds that hide what lies behind).
  AGloamElementInteractionVolume();

  DWORD mVolumeFlags = ELEMENTVOLUME_Enabled;
  // "ElementalVolumeType".
  BYTE mElementType = 0;

  UBOOL IsLocked() const { return (mVolumeFlags & (ELEMENTVOLUME_LockA | ELEMENTVOLUME_LockB)) != 0; }
  UBOOL IsElementAreaEnabled() const { return (mVolumeFlags & ELEMENTVOLUME_Enabled) != 0; }
  // The enable bit, unless locked; then the volume is refreshed.
  void SetElementAreaEnabled(UBOOL _bEnabled);
  // The type, then a refresh; a locked volume registers again instead.
  void SetElementAreaType(BYTE _Type);
  // Its collision follows its enable bit.
  void RefreshElementArea();
  void RegisterElementArea();
};
