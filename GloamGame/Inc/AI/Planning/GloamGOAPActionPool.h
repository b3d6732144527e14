// The planner's object pool: plans and GOAP actions are taken and given back many times a second,
// so each pooled class has a list of blocks of 32 pre-built objects. A block hands out its objects
// in order first, then the lowest free one; a class whose blocks are all out grows by one block.
// Nothing is ever freed one by one: the blocks live until the pool manager is cleared, and then
// the collector takes them.
#pragma once

#include "UnArray.h"
#include "UnObject.h"

class UClass;
class UGloamAIPlan;
class UGloamGOAPAction;
class UGGA_ReactToOverride;
class UGGA_ReactToStimulus;
class UGloamPoolableObject;

// 32 plans, made in one go; each knows its slot in the block.
class UGloamAIPlanBlock : public UObject {
  DECLARE_CLASS(UGloamAIPlanBlock, UObject, 0, GloamGame)

public:
  TArray<UGloamPoolableObject*> Objects;

  UGloamAIPlanBlock();
};

// 32 actions of one class.
class UGloamGOAPActionBlock : public UObject {
  DECLARE_CLASS(UGloamGOAPActionBlock, UObject, 0, GloamGame)

public:
  TArray<UGloamPoolableObject*> Objects;

  UGloamGOAPActionBlock();
};

// A class of the game package with nothing native.
class UGloamPool : public UObject {
  DECLARE_CLASS(UGloamPool, UObject, 0, GloamGame)
};

// What the pool knows of one block.
struct FGloamPoolRecord {
  enum : INT { BlockSize = 32 };
  enum : DWORD { MODE_Sequential = 0, MODE_Scan = 1 };

  UObject* Block = nullptr;
  // The block's objects (its Objects array).
  TArray<UGloamPoolableObject*>* Objects = nullptr;
  // The record's place in its list; the objects it hands out carry it.
  BYTE BlockIndex = 0;
  // Bit i: object i is handed out.
  DWORD UsedMask = 0;
  // The next object in sequential mode, 0 to 32.
  INT Cursor = 0;
  INT FreeCount = BlockSize;
  DWORD ScanMode = MODE_Sequential;
  // The most objects out at once.
  DWORD Peak = 0;

  // A free object (marked in use), none when the block is out.
  UGloamPoolableObject* Get(UClass* _Class);
  // FALSE for a slot index of 32 or more and, so that the counts stay true, for an object that is
  // not out.
  UBOOL Release(UGloamPoolableObject* _Object);
  // Every object free again, in sequential mode.
  void Reset();
};

// One pooled class's blocks, in the order they were made.
class FGloamPoolBlockList {
public:
  TArray<FGloamPoolRecord> Records;

  explicit FGloamPoolBlockList(UBOOL _bPlanBlocks) : mbPlanBlocks(_bPlanBlocks) {}
  virtual ~FGloamPoolBlockList();
  FGloamPoolBlockList(const FGloamPoolBlockList&) = delete;
  FGloamPoolBlockList& operator=(const FGloamPoolBlockList&) = delete;

  // A free object of the class from the first block that has one; when none has, a new block of
  // 32 is made and handed back through _OutNewBlock (else none there).
  UGloamPoolableObject* Get(UClass* _Class, UObject*& _OutNewBlock);

private:
  UBOOL mbPlanBlocks;
};

// The plans (slot 0) and the seventeen GOAP action classes (slots 1 to 17), each with its blocks.
// The AI manager owns the one pool manager; GetPoolManager answers it from Init on.
class UGGA_PoolManager : public UObject {
  DECLARE_CLASS(UGGA_PoolManager, UObject, 0, GloamGame)

public:
  enum : INT { NumSlots = 18, PlanSlot = 0 };

  struct FSlot {
    // Every block made for the slot, which keeps them reachable.
    TArray<UObject*> BlockObjects;
    FGloamPoolBlockList* BlockList = nullptr;
  };
  NOT_REFLECTED FSlot mSlots[NumSlots];

  // The pooled class of a slot: UGloamAIPlan, then the actions from UGGA_ChangeStance to
  // UGGA_SheatheSword.
  static UClass* GetSlotClass(INT _Slot);
  // The slot of exactly that class; INDEX_NONE for any other, derived ones included.
  static INT FindSlot(const UClass* _Class);

  // Becomes the current pool manager, every slot with a new, empty block list.
  void Init();
  // Drops every slot's blocks and block list: nothing is handed out until the next Init.
  void Clear();
  void BeginDestroy() override;
  void AddReferencedObjects(TArray<UObject*>& _Objects) override;

  // None after Clear, or for a class that is not exactly one of the seventeen.
  UGloamAIPlan* GetPlan();
  UGloamGOAPAction* GetAction(UClass* _Class);
  // Null, other classes and objects of a block it does not take back (index 32 or more) are ignored.
  void ReleasePlan(UGloamAIPlan* _Plan);
  void ReleaseAction(UGloamGOAPAction* _Action);

private:
  UGloamPoolableObject* GetFromSlot(INT _Slot, UClass* _Class);
  void ReleaseToSlot(INT _Slot, UGloamPoolableObject* _Object);
};

// The current pool manager: none before Init and once it is destroyed.
UGGA_PoolManager* GetPoolManager();

// The current pool's reactions for the planner; none without a pool.
UGGA_ReactToOverride* AllocateReactToOverride();
UGGA_ReactToStimulus* AllocateReactToStimulus();
