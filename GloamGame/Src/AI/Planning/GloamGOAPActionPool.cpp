/*
 * Hands out planner plans and GOAP actions from preallocated blocks and takes them back for reuse.
 * A request goes from the manager to the slot of its exact class, then to that slot's block list,
 * which tries its records in order and builds one more block when none can serve. The object
 * carries its block and slot index with it, and a release uses them to find the record again. Init
 * has to run first, since it creates the block lists and makes the manager the current one.
 * Records hold raw pointers into blocks that the manager reports to the garbage collector.
 */
#include "Planning/GloamGOAPActionPool.h"

#include "GloamPoolableObject.h"
#include "Planning/GloamAIPlanner.h"
#include "Planning/GloamGOAPAction.h"
#include "UnClass.h"
#include "UnClassBuilder.h"
#include "UnObjPackage.h"

namespace {
// Set by Init and dropped in BeginDestroy. It is a plain pointer that does not keep the manager
// alive, and it is null until a manager has been initialised, so callers have to test it.
UGGA_PoolManager* GCurrentPoolManager = nullptr;
}

IMPLEMENT_CLASS(UGloamAIPlanBlock) { PROPERTY(Objects, CPF_Transient); }
IMPLEMENT_CLASS(UGloamGOAPActionBlock) { PROPERTY(Objects, CPF_Transient); }
IMPLEMENT_CLASS(UGloamPool) {}
IMPLEMENT_CLASS(UGGA_PoolManager) {}

// Reserve sets capacity and leaves Num at 0; FGloamPoolBlockList::Get adds the objects in slot
// order, so that an object's array index equals its PoolSlotIndex.
UGloamAIPlanBlock::UGloamAIPlanBlock() { Objects.Reserve(FGloamPoolRecord::BlockSize); }
UGloamGOAPActionBlock::UGloamGOAPActionBlock() { Objects.Reserve(FGloamPoolRecord::BlockSize); }

// == Pool record ===================================================================================

UGloamPoolableObject* FGloamPoolRecord::Get(UClass* _Class) {
  // Two ways to find a slot: sequential mode takes the one at Cursor, and scan mode takes the
  // lowest clear bit of UsedMask. Sequential mode skips holes left by earlier releases; they are
  // found again once Cursor has reached BlockSize and the record turns to scanning.
  if (FreeCount == 0 || !Objects) return nullptr;
  INT Slot = INDEX_NONE;
  if (ScanMode == MODE_Sequential) {
    if (Cursor < BlockSize) {
      Slot = Cursor++;
      UsedMask |= 1u << Slot;
      --FreeCount;
    } else {
      ScanMode = MODE_Scan;
    }
  }
  if (Slot == INDEX_NONE) {
    // Keeps the loop below finite: with all 32 bits set there is no clear bit to stop at. For a
    // mask of binary 1011 the loop stops at slot 2 and the mask becomes 1111.
    if (UsedMask == 0xFFFFFFFFu) return nullptr;
    Slot = 0;
    while (UsedMask & (1u << Slot)) ++Slot;
    UsedMask |= 1u << Slot;
    --FreeCount;
  }
  if (FreeCount == 0) ScanMode = MODE_Scan;
  UGloamPoolableObject* Object = Objects->IsValidIndex(Slot) ? (*Objects)(Slot) : nullptr;
  if (Object && _Class && !Object->IsA(_Class)) Object = nullptr;
  if (Object) {
    Object->SetInUse(TRUE);
    Object->PoolBlockIndex = BlockIndex;
  }
  // Peak is the largest number of slots out at once. Reset leaves it alone, so it outlives a reset
  // of the record.
  const DWORD Out = (DWORD)(BlockSize - FreeCount);
  if (Out > Peak) Peak = Out;
  return Object;
}

UBOOL FGloamPoolRecord::Release(UGloamPoolableObject* _Object) {
  const INT Slot = _Object->PoolSlotIndex;
  // Has to come before the shift below, which is undefined for a count of 32 or more.
  if (Slot >= BlockSize) return FALSE;
  // A second release of the same object would count it free twice and, in sequential mode, step
  // the cursor back onto an object still out.
  if (!(UsedMask & (1u << Slot))) return FALSE;
  ++FreeCount;
  UsedMask &= ~(1u << Slot);
  if (ScanMode == MODE_Scan) {
    // With the whole block back there are no holes left, so the record can return to the cheap
    // cursor from slot 0.
    if (FreeCount == BlockSize) {
      ScanMode = MODE_Sequential;
      Cursor = 0;
    }
  } else if (Slot + 1 == Cursor) {
    --Cursor;
  }
  _Object->SetInUse(FALSE);
  return TRUE;
}

void FGloamPoolRecord::Reset() {
  UsedMask = 0;
  Cursor = 0;
  FreeCount = BlockSize;
  ScanMode = MODE_Sequential;
}

// == Block list ====================================================================================

FGloamPoolBlockList::~FGloamPoolBlockList() {
  for (FGloamPoolRecord& Record : Records) Record.Reset();
  Records.Empty();
}

// Makes at most one new block per call: _OutNewBlock doubles as the marker that the second pass
// over the records has been reached, which ends the loop if the new block cannot serve either. The
// caller has to store the returned block where the collector sees it.
UGloamPoolableObject* FGloamPoolBlockList::Get(UClass* _Class, UObject*& _OutNewBlock) {
  _OutNewBlock = nullptr;
  for (;;) {
    for (FGloamPoolRecord& Record : Records) {
      if (UGloamPoolableObject* Object = Record.Get(_Class)) return Object;
    }
    if (_OutNewBlock || !_Class) return nullptr;
    UObject* Block = nullptr;
    TArray<UGloamPoolableObject*>* Objects = nullptr;
    if (mbPlanBlocks) {
      auto* Plans = ConstructObject<UGloamAIPlanBlock>(UObject::GetTransientPackage());
      Block = Plans;
      Objects = &Plans->Objects;
    } else {
      auto* Actions = ConstructObject<UGloamGOAPActionBlock>(UObject::GetTransientPackage());
      Block = Actions;
      Objects = &Actions->Objects;
    }
    for (INT Slot = 0; Slot < FGloamPoolRecord::BlockSize; ++Slot) {
      auto* Object = Cast<UGloamPoolableObject>(UObject::StaticConstructObject(_Class, UObject::GetTransientPackage()));
      if (!Object) return nullptr;
      Object->PoolSlotIndex = (BYTE)Slot;
      Objects->AddItem(Object);
    }
    FGloamPoolRecord& Record = Records(Records.AddItem(FGloamPoolRecord()));
    Record.Block = Block;
    // Points at the array inside the block object, so the record is usable just as long as that
    // block lives.
    Record.Objects = Objects;
    // A byte, as the objects carry it: from the 256th block on it wraps (see ReleaseToSlot).
    Record.BlockIndex = (BYTE)(Records.Num() - 1);
    _OutNewBlock = Block;
  }
}

// == Pool manager ==================================================================================

UClass* UGGA_PoolManager::GetSlotClass(INT _Slot) {
  switch (_Slot) {
    case 0: return UGloamAIPlan::StaticClass();
    case 1: return UGGA_ChangeStance::StaticClass();
    case 2: return UGGA_ClearArea::StaticClass();
    case 3: return UGGA_Combat::StaticClass();
    case 4: return UGGA_DrawSword::StaticClass();
    case 5: return UGGA_Duty::StaticClass();
    case 6: return UGGA_Hide::StaticClass();
    case 7: return UGGA_Idle::StaticClass();
    case 8: return UGGA_Interact::StaticClass();
    case 9: return UGGA_Investigate::StaticClass();
    case 10: return UGGA_Involved::StaticClass();
    case 11: return UGGA_MoveTo::StaticClass();
    case 12: return UGGA_NoticeHeroPresence::StaticClass();
    case 13: return UGGA_Patrol::StaticClass();
    case 14: return UGGA_PlayAnim::StaticClass();
    case 15: return UGGA_ReactToOverride::StaticClass();
    case 16: return UGGA_ReactToStimulus::StaticClass();
    case 17: return UGGA_SheatheSword::StaticClass();
    default: return nullptr;
  }
}

// Matches the exact class: a subclass of a pooled action yields INDEX_NONE and is neither handed
// out nor taken back. Null is turned away first so that it cannot match an empty table entry.
INT UGGA_PoolManager::FindSlot(const UClass* _Class) {
  if (!_Class) return INDEX_NONE;
  // Every plan and action goes through here: the classes are looked up once.
  static const struct FTable {
    UClass* Classes[NumSlots];
    FTable() {
      for (INT Slot = 0; Slot < NumSlots; ++Slot) Classes[Slot] = GetSlotClass(Slot);
    }
  } Table;
  for (INT Slot = 0; Slot < NumSlots; ++Slot) {
    if (Table.Classes[Slot] == _Class) return Slot;
  }
  return INDEX_NONE;
}

void UGGA_PoolManager::Init() {
  GCurrentPoolManager = this;
  for (INT Slot = 0; Slot < NumSlots; ++Slot) {
    FSlot& Entry = mSlots[Slot];
    Entry.BlockObjects.Empty();
    delete Entry.BlockList;
    Entry.BlockList = new FGloamPoolBlockList(Slot == PlanSlot);
  }
}

// The block lists are plain heap objects that the collector does not know, so they are deleted
// here. The blocks themselves are just let go of and left to the collector.
void UGGA_PoolManager::Clear() {
  for (FSlot& Entry : mSlots) {
    Entry.BlockObjects.Empty();
    delete Entry.BlockList;
    Entry.BlockList = nullptr;
  }
}

void UGGA_PoolManager::BeginDestroy() {
  // Only its own: a newer manager may have taken over.
  if (GCurrentPoolManager == this) GCurrentPoolManager = nullptr;
  Super::BeginDestroy();
  Clear();
}

void UGGA_PoolManager::AddReferencedObjects(TArray<UObject*>& _Objects) {
  Super::AddReferencedObjects(_Objects);
  for (const FSlot& Entry : mSlots) {
    for (UObject* Block : Entry.BlockObjects) _Objects.AddItem(Block);
  }
}

UGloamPoolableObject* UGGA_PoolManager::GetFromSlot(INT _Slot, UClass* _Class) {
  FSlot& Entry = mSlots[_Slot];
  if (!Entry.BlockList) return nullptr;
  UObject* NewBlock = nullptr;
  UGloamPoolableObject* Object = Entry.BlockList->Get(_Class, NewBlock);
  // From here on AddReferencedObjects reports the block, and through its Objects property the
  // pooled objects stay reachable too.
  if (NewBlock) Entry.BlockObjects.AddItem(NewBlock);
  return Object;
}

void UGGA_PoolManager::ReleaseToSlot(INT _Slot, UGloamPoolableObject* _Object) {
  FGloamPoolBlockList* List = mSlots[_Slot].BlockList;
  if (!List) return;
  const INT BlockIndex = _Object->PoolBlockIndex;
  // Blocks from the 32nd on are not taken back.
  if (BlockIndex >= 32 || BlockIndex >= List->Records.Num()) return;
  FGloamPoolRecord& Record = List->Records(BlockIndex);
  // From the 256th block on the byte has wrapped: such an object names a record of another block.
  const INT Slot = _Object->PoolSlotIndex;
  // Identity check against the wrapped index. An object from slot 5 of block 256 carries block
  // index 0; record 0 holds a different object in slot 5, so nothing is released and that record's
  // mask stays right.
  if (!Record.Objects || !Record.Objects->IsValidIndex(Slot) || (*Record.Objects)(Slot) != _Object) return;
  Record.Release(_Object);
}

UGloamAIPlan* UGGA_PoolManager::GetPlan() {
  return static_cast<UGloamAIPlan*>(GetFromSlot(PlanSlot, UGloamAIPlan::StaticClass()));
}

UGloamGOAPAction* UGGA_PoolManager::GetAction(UClass* _Class) {
  const INT Slot = FindSlot(_Class);
  // Plans have their own entry points, so the plan class is refused here although FindSlot knows
  // it. The cast below relies on that, as the remaining slots hold actions.
  if (Slot == INDEX_NONE || Slot == PlanSlot) return nullptr;
  return static_cast<UGloamGOAPAction*>(GetFromSlot(Slot, _Class));
}

void UGGA_PoolManager::ReleasePlan(UGloamAIPlan* _Plan) {
  if (_Plan && _Plan->GetClass() == UGloamAIPlan::StaticClass()) ReleaseToSlot(PlanSlot, _Plan);
}

void UGGA_PoolManager::ReleaseAction(UGloamGOAPAction* _Action) {
  const INT Slot = _Action ? FindSlot(_Action->GetClass()) : INDEX_NONE;
  if (Slot != INDEX_NONE && Slot != PlanSlot) ReleaseToSlot(Slot, _Action);
}

UGGA_PoolManager* GetPoolManager() { return GCurrentPoolManager; }

UGGA_ReactToOverride* AllocateReactToOverride() {
  UGGA_PoolManager* Pool = GetPoolManager();
  return Pool ? static_cast<UGGA_ReactToOverride*>(Pool->GetAction(UGGA_ReactToOverride::StaticClass())) : nullptr;
}

UGGA_ReactToStimulus* AllocateReactToStimulus() {
  UGGA_PoolManager* Pool = GetPoolManager();
  return Pool ? static_cast<UGGA_ReactToStimulus*>(Pool->GetAction(UGGA_ReactToStimulus::StaticClass())) : nullptr;
}
