// Configuration data of a smart object's toggle switch (a lever, a trap's trigger).
#pragma once

#include "Data/GSOConfigData.h"

class UGSOConfigDataToggleSwitch : public UGSOConfigData {
  DECLARE_CLASS(UGSOConfigDataToggleSwitch, UGSOConfigData, 0, GloamGame)

public:
  // Turning the switch off deactivates a trap (the hero is rewarded for it).
  enum : DWORD { TOGGLESWITCH_Trap = 1u << 0 };
  DWORD mSwitchFlags = 0;

  UBOOL IsTrapSwitch() const { return (mSwitchFlags & TOGGLESWITCH_Trap) != 0; }
  void AddRuntimeProperties(FGSOPropertyList& _Group, IGloamSmartObjectInterface* _SmartObject) override;
};

// The placement's switch: how it may be toggled (0 only while "mToggled" is false, 1 always) and
// its special behaviour ("ToggleSwitchSpecialBehavior").
class UGSOConfigDataToggleSwitchInstance : public UGSOConfigDataInstance {
  DECLARE_CLASS(UGSOConfigDataToggleSwitchInstance, UGSOConfigDataInstance, 0, GloamGame)

public:
  enum : BYTE { TOGGLEMODE_WhileUntoggled = 0, TOGGLEMODE_Always = 1 };
  BYTE mToggleMode = TOGGLEMODE_WhileUntoggled;
  BYTE mSpecialBehavior = 0;
};
