// Pooled script objects: the NPCs' behaviours, the plans and the GOAP actions are handed out again
// and again instead of being constructed each time. Behaviours come from each NPC pawn's own pool
// (one pre-built object per concrete behaviour class, reset to its class defaults on hand-out,
// ConstructPooledObject in AI/GloamAIBehavior.h); plans and GOAP actions from the block pool the
// AI manager holds (UGGA_PoolManager), which resets nothing.
#pragma once

#include "Planning/GloamGOAPActionPool.h"
#include "UnArray.h"
#include "UnObject.h"
#include "UnSet.h"

class UClass;
class UProperty;
class UGloamAIManager;

class UGloamPoolableObject : public UObject {
  DECLARE_CLASS(UGloamPoolableObject, UObject, 0, GloamGame)

public:
  enum : DWORD { POOLABLE_InUse = 1u << 0 };
  // Where a block pool keeps it: its block's number and its slot in the block.
  BYTE mBlockNumber = 0;
  BYTE mSlotNumber = 0;
  // Bit 0 (bInUse): handed out by a pool and not given back yet.
  DWORD mPoolFlags = 0;

  UBOOL IsInUse() const { return (mPoolFlags & POOLABLE_InUse) != 0; }
  void SetInUse(UBOOL _bInUse) {
    if (_bInUse) {
      mPoolFlags |= POOLABLE_InUse;
    } else {
      mPoolFlags &= ~POOLABLE_InUse;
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

// -- The block pool of plans and GOAP actions ------------------------------------------------------
// Blocks of 32 objects per class; each object knows its block and slot. Nothing is reset on
// hand-out or return. Actions come from per-class pools of UGloamGOAPActionBlock objects
// (Planning/GloamGOAPActionPool.h); plans from blocks of its own.
class UGGA_PoolManager : public UObject {
  DECLARE_CLASS(UGGA_PoolManager, UObject, 0, GloamGame)

public:
  static constexpr INT BlockSize = 32;
  // Block numbers are 8 bits and a return ignores 32 or more: a class never has more blocks.
  static constexpr INT MaxBlocks = 32;

  // One plan block: its objects and which of them are handed out (bit n: slot n).
  struct FBlock {
    TArray<UGloamPoolableObject*> Objects;
    DWORD UsedMask = 0;
  };
  // The plan blocks.
  struct FClassBlocks {
    UClass* Class = nullptr;
    TArray<FBlock> Blocks;
  };
  // One action class: its pool and the block objects made for it, kept here for the collector.
  struct FActionClassPool {
    UClass* Class = nullptr;
    FGloamGOAPActionPool Pool;
    TArray<UGloamGOAPActionBlock*> BlockObjects;
  };

  // The GOAP action classes it pools (exactly these classes; others answer none).
  TArray<UClass*> mActionClasses;
  // The class of its plans (UGloamAIPlan once the planner is there); none: no plans.
  UClass* mPlanClass = nullptr;
  NOT_REFLECTED TArray<FActionClassPool> mActionPools;
  NOT_REFLECTED FClassBlocks mPlanBlocks;
  // Every object it made, so that the collector keeps them.
  TArray<UGloamPoolableObject*> mAllObjects;
  // Raised while a new action block makes its objects.
  UBOOL mbBuildingBlock = FALSE;

  // The classes it pools; the blocks start empty.
  virtual void Initialize(UClass* _PlanClass, const TArray<UClass*>& _ActionClasses);
  // Forgets every block (the objects go to the collector).
  virtual void Reset();
  void AddReferencedObjects(TArray<UObject*>& _Objects) override;

  // An object of that class from the pool: the first block that has one gives it; when none does,
  // a new block is set up, appended and handed back through _OutNewBlock (the caller keeps it).
  // None when no block can be made (a class that is not a concrete poolable one, or MaxBlocks
  // blocks full).
  UGloamPoolableObject* Allocate(FGloamGOAPActionPool& _Pool, UClass* _Class, UGloamGOAPActionBlock*& _OutNewBlock);
  // The pool of that action class; none for a class it does not pool.
  FActionClassPool* FindActionPool(UClass* _Class);

  // A free object of exactly that class, marked in use, a new block made when needed; none for a
  // class it does not pool or when all 32 blocks are full.
  UGloamPoolableObject* GetAction(UClass* _Class);
  UGloamPoolableObject* GetPlan();
  // Marks it free in its block; ignored for a class it does not pool, for block numbers of 32 or
  // more and for an object that is free already.
  void ReturnAction(UGloamPoolableObject* _Action);
  void ReturnPlan(UGloamPoolableObject* _Plan);

private:
  UGloamPoolableObject* Take(FClassBlocks& _Blocks);
  void Give(FClassBlocks& _Blocks, UGloamPoolableObject* _Object);
};

// The running game's block pool (the game info's AI manager's); none without one. The four
// operations below do nothing and answer none without it.
UGGA_PoolManager* GetGOAPPoolManager();
UGloamPoolableObject* GetAction(UClass* _Class);
UGloamPoolableObject* GetPlan();
void ReturnAction(UGloamPoolableObject* _Action);
void ReturnPlan(UGloamPoolableObject* _Plan);
