// Data-only classes of the AI module: their values are script's and the configuration's, read by
// the systems that use them; the native side only makes and frees them.
#pragma once

#include "UnObject.h"

// What an NPC's weapon is.
class UGloamNPCWeapon : public UObject {
  DECLARE_CLASS(UGloamNPCWeapon, UObject, CLASS_Config, GloamGame)
};

// A presence hotspot's description, from the AI configuration file.
class UGloamAIPresenceHotspot : public UObject {
  DECLARE_CLASS(UGloamAIPresenceHotspot, UObject, CLASS_Config, GloamGame)
};
