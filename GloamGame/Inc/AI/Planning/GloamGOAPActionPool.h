// The allocation side of the GOAP action pools: planning takes and drops action objects at a high
// rate, so each action class has a pool of blocks of 32 pre-built objects. A block hands out its
// objects in order first, then the lowest free one; a pool whose blocks are all full grows by one
// block. Giving objects back belongs to the pool holder (UGGA_PoolManager).
#pragma once

#include "UnArray.h"
#include "UnObject.h"

class UClass;
class UGGA_ReactToOverride;
class UGGA_ReactToStimulus;
class UGloamPoolableObject;

// 32 objects of one action class, made in one go; each knows its slot in the block.
class UGloamGOAPActionBlock : public UObject {
  DECLARE_CLASS(UGloamGOAPActionBlock, UObject, 0, GloamGame)

public:
  static constexpr INT BlockSize = 32;

  TArray<UGloamPoolableObject*> mObjects;

  // Makes the 32 objects of that class (outer: this block); FALSE, and no object, for a class that
  // is not a concrete poolable one.
  UBOOL Setup(UClass* _Class);
};

// What the pool knows of one block.
struct FGloamGOAPActionBlockRecord {
  UGloamGOAPActionBlock* mBlock = nullptr;
  // Bit i: object i is handed out.
  DWORD mOccupancy = 0;
  // The next object never handed out (0 to 32).
  INT mNextUnused = 0;
  INT mFreeCount = UGloamGOAPActionBlock::BlockSize;
  // Once every object has been handed out, free objects are found by the mask.
  UBOOL mbSequentialOver = FALSE;
};

// One class's pool: its blocks, in the order they were made.
using FGloamGOAPActionPool = TArray<FGloamGOAPActionBlockRecord>;

// A free object of the block (marked in its mask), or none when it is full or not of that class.
UGloamPoolableObject* AllocateFromBlock(FGloamGOAPActionBlockRecord& _Record, UClass* _Class);

// The global holder's allocation by class (the object marked in use); none without a holder or
// without a pool of that class.
UGGA_ReactToOverride* AllocateReactToOverride();
UGGA_ReactToStimulus* AllocateReactToStimulus();
