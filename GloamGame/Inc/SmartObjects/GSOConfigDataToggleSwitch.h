// Configuration data of a smart object's toggle switch (a lever, a trap's trigger), by name.
#pragma once

#include "UnObject.h"

class UGSOConfigDataToggleSwitch : public UObject {
  DECLARE_CLASS(UGSOConfigDataToggleSwitch, UObject, 0, GloamGame)

public:
  // Turning the switch off deactivates a trap (the hero is rewarded for it).
  enum : DWORD { TOGGLESWITCH_Trap = 1u << 0 };
  DWORD mSwitchFlags = 0;

  UBOOL IsTrapSwitch() const { return (mSwitchFlags & TOGGLESWITCH_Trap) != 0; }
};
