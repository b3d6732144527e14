// What the focus mode shows of an NPC's loot: a settings object whose values script gives it.
#pragma once

#include "UnObject.h"

class UGloamNPCFocusLootSettings : public UObject {
  DECLARE_CLASS(UGloamNPCFocusLootSettings, UObject, 0, GloamGame)
};
