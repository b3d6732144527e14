// What an NPC's controller keeps of its NPC across level unloads and checkpoints, and hands back
// before the NPC is spawned and set up again.
#pragma once

#include "UnObject.h"

struct FGloamAIControllerRecord {
  // The record was filled; the pawn was alive and initialised when it was.
  BITFIELD bIsValid : 1 = 0;
  BITFIELD bHasPawnState : 1 = 0;
  // The NPC's saved smart-object property values.
  TArray<BYTE> mSmartObjectProperties;
  // The container to restore.
  BYTE mContainerID = 0;
};
DECLARE_STRUCT(FGloamAIControllerRecord)
