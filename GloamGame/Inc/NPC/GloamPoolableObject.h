// Pooled script objects: the NPCs' behaviours, the plans and the GOAP actions are handed out again
// and again instead of being constructed each time. Behaviours come from each NPC pawn's own pool
// (one pre-built object per concrete behaviour class, reset to its class defaults on hand-out,
// ConstructPooledObject in AI/GloamAIBehavior.h); plans and GOAP actions from the block pool the
// AI manager holds (UGGA_PoolManager, Planning/GloamGOAPActionPool.h), which resets nothing.
#pragma once

#include "Planning/GloamGOAPActionPool.h"
#include "UnArray.h"
#include "UnObject.h"
#include "UnSet.h"

class UClass;
class UProperty;

class UGloamPoolableObject : public UObject {
  DECLARE_CLASS(UGloamPoolableObject, UObject, 0, GloamGame)

public:
  enum : DWORD { POOLABLE_InUse = 1u << 0 };
  // Where the block pool keeps it: the place of its block in its class's block list (set on each
  // hand-out) and its slot in the block, 0 to 31 (set when the block is filled).
  BYTE PoolBlockIndex = 0;
  BYTE PoolSlotIndex = 0;
  // Bit 0 (bInUse): handed out by a pool and not given back yet.
  DWORD PoolFlags = 0;

  UBOOL IsInUse() const { return (PoolFlags & POOLABLE_InUse) != 0; }
  void SetInUse(UBOOL _bInUse) {
    if (_bInUse) {
      PoolFlags |= POOLABLE_InUse;
    } else {
      PoolFlags &= ~POOLABLE_InUse;
    }
  }
};

// -- The behaviour pool's process-wide tables ------------------------------------------------------
// The pooled behaviour classes (concrete UGloamAIBehavior classes), by ordinal name; a class's
// position is its PoolIndex. Built once, by the first NPC that fills its pool.
extern TArray<UClass*> GPooledBehaviorClasses;
// Every property of a pooled class that a hand-out resets: all but the poolable object's own
// bookkeeping and the native interface placeholders ("VfTable_").
extern TSet<UProperty*> GPooledResetProperties;
// 1: behaviours come from the pawns' pools; 0: every request constructs a new object.
extern INT GUseBehaviorPool;

// Builds the class list, the pool indices and the reset set, unless the list is already built.
void InitPooledBehaviorClasses();
// The properties of the pooled class at that pool index that a hand-out resets, in the class's
// property order (the reset set cut to the class, computed with the class list).
const TArray<UProperty*>& GetPooledResetPropertiesOf(INT _PoolIndex);
