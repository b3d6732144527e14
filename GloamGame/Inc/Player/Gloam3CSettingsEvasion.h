// The 3C settings that decide whether the hero evades hits: the dodge's (its evasion flag) and the
// combat defence's (defence flag 0x400).
#pragma once

#include "Moves/Gloam3CDodge.h"
#include "UnObject.h"

class UGloam3CSettings_CombatDefence : public UObject {
  DECLARE_CLASS(UGloam3CSettings_CombatDefence, UObject, CLASS_Config, GloamGame)

public:
  DWORD mDefenceFlags = 0;
};
