// The running game's smart-object manager: for now the switches of the smart objects' debug texts.
#pragma once

#include "UnObject.h"

// Bits of UGloamSmartObjectManager::DebugFlags.
enum : BYTE {
  // The configuration data's texts.
  GSODEBUG_ConfigData = 0x1,
  // The behaviour texts (execution stacks and action nodes).
  GSODEBUG_Behavior = 0x2,
  // The property values and the data system.
  GSODEBUG_Properties = 0x4,
};

class UGloamSmartObjectManager : public UObject {
  DECLARE_CLASS(UGloamSmartObjectManager, UObject, 0, GloamGame)

public:
  BYTE DebugFlags = 0;
};

// Whether the running game's smart-object manager has any of the bits set; FALSE without a game
// or a manager.
UBOOL IsSmartObjectDebugFlagSet(BYTE _Flags);
