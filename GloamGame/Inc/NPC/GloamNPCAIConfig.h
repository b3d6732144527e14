// An AI configuration an NPC can be put under (by script, for a scripted moment): the sensor
// configurations it brings and what it holds still while it is in force.
#pragma once

#include "UnObject.h"

class UGloamAISensorConfig;

class UGloamNPCAIConfig : public UObject {
  DECLARE_CLASS(UGloamNPCAIConfig, UObject, 0, GloamGame)

public:
  enum : DWORD {
    // Bit of mFlags: the NPC's head focus (channel 0) stays blocked.
    AICONFIG_BlockHeadFocus = 1u << 4,
  };
  // Each non-empty list gives the NPC a set of its kind: extra (kind 0), unique (kind 1).
  TArray<UGloamAISensorConfig*> mExtraSensorConfigs;
  TArray<UGloamAISensorConfig*> mUniqueSensorConfigs;
  DWORD mFlags = 0;
};
