#include "GloamPoolableObject.h"

#include "GloamAIManager.h"
#include "GloamGameInfo.h"
#include "UnClass.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamPoolableObject) {
  PROPERTY(mBlockNumber, CPF_Transient);
  PROPERTY(mSlotNumber, CPF_Transient);
  PROPERTY_INT(mPoolFlags, CPF_Transient);
}

IMPLEMENT_CLASS(UGGA_PoolManager) {
  PROPERTY(mActionClasses, CPF_Transient);
  PROPERTY(mPlanClass, CPF_Transient);
  PROPERTY(mAllObjects, CPF_Transient);
}

void UGGA_PoolManager::Initialize(UClass* _PlanClass, const TArray<UClass*>& _ActionClasses) {
  mPlanClass = _PlanClass;
  mActionClasses = _ActionClasses;
  Reset();
}

void UGGA_PoolManager::Reset() {
  mActionBlocks.Empty();
  mPlanBlocks.Blocks.Empty();
  mAllObjects.Empty();
  for (UClass* Class : mActionClasses) {
    FClassBlocks& Blocks = mActionBlocks(mActionBlocks.AddItem(FClassBlocks()));
    Blocks.Class = Class;
  }
  mPlanBlocks.Class = mPlanClass;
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
  for (FClassBlocks& Blocks : mActionBlocks) {
    if (Blocks.Class == _Class) return Take(Blocks);
  }
  return nullptr;
}

UGloamPoolableObject* UGGA_PoolManager::GetPlan() { return Take(mPlanBlocks); }

void UGGA_PoolManager::ReturnAction(UGloamPoolableObject* _Action) {
  if (!_Action) return;
  for (FClassBlocks& Blocks : mActionBlocks) {
    if (Blocks.Class == _Action->GetClass()) {
      Give(Blocks, _Action);
      return;
    }
  }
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
