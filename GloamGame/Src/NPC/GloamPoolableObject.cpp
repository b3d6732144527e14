#include "GloamPoolableObject.h"

#include "GloamAIManager.h"
#include "GloamGameInfo.h"
#include "UnClass.h"
#include "UnClassBuilder.h"
#include "UnObjPackage.h"

IMPLEMENT_CLASS(UGloamPoolableObject) {
  PROPERTY(mBlockNumber, CPF_Transient);
  PROPERTY(mSlotNumber, CPF_Transient);
  PROPERTY_INT(mPoolFlags, CPF_Transient);
}

IMPLEMENT_CLASS(UGGA_PoolManager) {
  PROPERTY(mActionClasses, CPF_Transient);
  PROPERTY(mPlanClass, CPF_Transient);
  PROPERTY(mAllObjects, CPF_Transient);
  PROPERTY_BOOL(mbBuildingBlock, CPF_Transient);
}

void UGGA_PoolManager::Initialize(UClass* _PlanClass, const TArray<UClass*>& _ActionClasses) {
  mPlanClass = _PlanClass;
  mActionClasses = _ActionClasses;
  Reset();
}

void UGGA_PoolManager::Reset() {
  mActionPools.Empty();
  mPlanBlocks.Blocks.Empty();
  mAllObjects.Empty();
  for (UClass* Class : mActionClasses) {
    FActionClassPool& Pool = mActionPools(mActionPools.AddItem(FActionClassPool()));
    Pool.Class = Class;
  }
  mPlanBlocks.Class = mPlanClass;
}

void UGGA_PoolManager::AddReferencedObjects(TArray<UObject*>& _Objects) {
  Super::AddReferencedObjects(_Objects);
  for (const FActionClassPool& Pool : mActionPools) {
    for (UGloamGOAPActionBlock* Block : Pool.BlockObjects) _Objects.AddItem(Block);
  }
}

UGloamPoolableObject* UGGA_PoolManager::Allocate(FGloamGOAPActionPool& _Pool, UClass* _Class,
                                                 UGloamGOAPActionBlock*& _OutNewBlock) {
  _OutNewBlock = nullptr;
  for (FGloamGOAPActionBlockRecord& Record : _Pool) {
    if (UGloamPoolableObject* Object = AllocateFromBlock(Record, _Class)) return Object;
  }
  // Every block is full: grow by one. A block that cannot be made gives none rather than trying
  // again for ever.
  if (_Pool.Num() >= MaxBlocks) return nullptr;
  UGloamGOAPActionBlock* Block = ConstructObject<UGloamGOAPActionBlock>(GetTransientPackage());
  mbBuildingBlock = TRUE;
  const UBOOL bMade = Block && Block->Setup(_Class);
  mbBuildingBlock = FALSE;
  if (!bMade) return nullptr;
  const INT BlockNumber = _Pool.Num();
  for (UGloamPoolableObject* Object : Block->mObjects) Object->mBlockNumber = (BYTE)BlockNumber;
  FGloamGOAPActionBlockRecord& Record = _Pool(_Pool.AddItem(FGloamGOAPActionBlockRecord()));
  Record.mBlock = Block;
  _OutNewBlock = Block;
  return AllocateFromBlock(Record, _Class);
}

UGGA_PoolManager::FActionClassPool* UGGA_PoolManager::FindActionPool(UClass* _Class) {
  for (FActionClassPool& Pool : mActionPools) {
    if (Pool.Class == _Class) return &Pool;
  }
  return nullptr;
}

UGloamPoolableObject* UGGA_PoolManager::Take(FClassBlocks& _Blocks) {
  if (!_Blocks.Class) return nullptr;
  for (INT BlockIndex = 0; BlockIndex < _Blocks.Blocks.Num(); ++BlockIndex) {
    FBlock& Block = _Blocks.Blocks(BlockIndex);
    if (Block.UsedMask == 0xFFFFFFFFu) continue;
    for (INT Slot = 0; Slot < BlockSize; ++Slot) {
      if (Block.UsedMask & (1u << Slot)) continue;
      Block.UsedMask |= 1u << Slot;
      UGloamPoolableObject* Object = Block.Objects(Slot);
      Object->SetInUse(TRUE);
      return Object;
    }
  }
  if (_Blocks.Blocks.Num() >= MaxBlocks) return nullptr;
  // A new block, made whole at once.
  const INT BlockIndex = _Blocks.Blocks.AddItem(FBlock());
  FBlock& Block = _Blocks.Blocks(BlockIndex);
  Block.Objects.Reserve(BlockSize);
  for (INT Slot = 0; Slot < BlockSize; ++Slot) {
    UGloamPoolableObject* Object = CastChecked<UGloamPoolableObject>(StaticConstructObject(_Blocks.Class, this));
    Object->mBlockNumber = (BYTE)BlockIndex;
    Object->mSlotNumber = (BYTE)Slot;
    Block.Objects.AddItem(Object);
    mAllObjects.AddItem(Object);
  }
  Block.UsedMask = 1u;
  Block.Objects(0)->SetInUse(TRUE);
  return Block.Objects(0);
}

void UGGA_PoolManager::Give(FClassBlocks& _Blocks, UGloamPoolableObject* _Object) {
  if (_Object->mBlockNumber >= MaxBlocks || _Object->mBlockNumber >= _Blocks.Blocks.Num()) return;
  FBlock& Block = _Blocks.Blocks(_Object->mBlockNumber);
  if (_Object->mSlotNumber >= Block.Objects.Num() || Block.Objects(_Object->mSlotNumber) != _Object) return;
  Block.UsedMask &= ~(1u << _Object->mSlotNumber);
  _Object->SetInUse(FALSE);
}

UGloamPoolableObject* UGGA_PoolManager::GetAction(UClass* _Class) {
  FActionClassPool* Pool = _Class ? FindActionPool(_Class) : nullptr;
  if (!Pool) return nullptr;
  UGloamGOAPActionBlock* NewBlock = nullptr;
  UGloamPoolableObject* Object = Allocate(Pool->Pool, _Class, NewBlock);
  if (NewBlock) {
    Pool->BlockObjects.AddItem(NewBlock);
    for (UGloamPoolableObject* Made : NewBlock->mObjects) mAllObjects.AddItem(Made);
  }
  if (Object) Object->SetInUse(TRUE);
  return Object;
}

UGloamPoolableObject* UGGA_PoolManager::GetPlan() { return Take(mPlanBlocks); }

void UGGA_PoolManager::ReturnAction(UGloamPoolableObject* _Action) {
  FActionClassPool* Pool = _Action ? FindActionPool(_Action->GetClass()) : nullptr;
  if (!Pool || _Action->mBlockNumber >= MaxBlocks || _Action->mBlockNumber >= Pool->Pool.Num()) return;
  FGloamGOAPActionBlockRecord& Record = Pool->Pool(_Action->mBlockNumber);
  const INT Slot = _Action->mSlotNumber;
  if (!Record.mBlock || Slot >= Record.mBlock->mObjects.Num() || Record.mBlock->mObjects(Slot) != _Action) return;
  // A second return would raise the free count past the objects that are free.
  if (!(Record.mOccupancy & (1u << Slot))) return;
  Record.mOccupancy &= ~(1u << Slot);
  ++Record.mFreeCount;
  _Action->SetInUse(FALSE);
}

void UGGA_PoolManager::ReturnPlan(UGloamPoolableObject* _Plan) {
  if (_Plan && mPlanBlocks.Class && _Plan->GetClass() == mPlanBlocks.Class) Give(mPlanBlocks, _Plan);
}

UGGA_PoolManager* GetGOAPPoolManager() {
  AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  UGloamAIManager* Manager = Game ? Game->AIManager : nullptr;
  return Manager ? Manager->mPoolManager : nullptr;
}

UGloamPoolableObject* GetAction(UClass* _Class) {
  UGGA_PoolManager* Pool = GetGOAPPoolManager();
  return Pool ? Pool->GetAction(_Class) : nullptr;
}

UGloamPoolableObject* GetPlan() {
  UGGA_PoolManager* Pool = GetGOAPPoolManager();
  return Pool ? Pool->GetPlan() : nullptr;
}

void ReturnAction(UGloamPoolableObject* _Action) {
  if (UGGA_PoolManager* Pool = GetGOAPPoolManager()) Pool->ReturnAction(_Action);
}

void ReturnPlan(UGloamPoolableObject* _Plan) {
  if (UGGA_PoolManager* Pool = GetGOAPPoolManager()) Pool->ReturnPlan(_Plan);
}
