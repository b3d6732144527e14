#include "Planning/GloamGOAPActionPool.h"

#include "GloamPoolableObject.h"
#include "Planning/GloamGOAPAction.h"
#include "UnClass.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamGOAPActionBlock) { PROPERTY(mObjects, CPF_Transient); }

UBOOL UGloamGOAPActionBlock::Setup(UClass* _Class) {
  mObjects.Empty();
  if (!_Class || _Class->HasAnyClassFlags(CLASS_Abstract) || !_Class->IsChildOf(UGloamPoolableObject::StaticClass())) {
    return FALSE;
  }
  mObjects.Reserve(BlockSize);
  for (INT Slot = 0; Slot < BlockSize; ++Slot) {
    UGloamPoolableObject* Object = Cast<UGloamPoolableObject>(StaticConstructObject(_Class, this));
    if (!Object) {
      mObjects.Empty();
      return FALSE;
    }
    Object->mSlotNumber = (BYTE)Slot;
    mObjects.AddItem(Object);
  }
  return TRUE;
}

UGloamPoolableObject* AllocateFromBlock(FGloamGOAPActionBlockRecord& _Record, UClass* _Class) {
  UGloamGOAPActionBlock* Block = _Record.mBlock;
  if (_Record.mFreeCount <= 0 || !Block || Block->mObjects.Num() != UGloamGOAPActionBlock::BlockSize) return nullptr;
  INT Slot = INDEX_NONE;
  if (!_Record.mbSequentialOver) {
    if (_Record.mNextUnused > UGloamGOAPActionBlock::BlockSize - 1) {
      _Record.mbSequentialOver = TRUE;
    } else {
      Slot = _Record.mNextUnused;
    }
  }
  if (Slot == INDEX_NONE) {
    // The lowest clear bit of the mask.
    const DWORD Lowest = (_Record.mOccupancy + 1) & ~_Record.mOccupancy;
    if (Lowest == 0) return nullptr;
    Slot = 0;
    while (!(Lowest & (1u << Slot))) ++Slot;
  }
  UGloamPoolableObject* Object = Block->mObjects(Slot);
  if (!Object || Object->GetClass() != _Class) return nullptr;
  _Record.mOccupancy |= 1u << Slot;
  if (!_Record.mbSequentialOver) ++_Record.mNextUnused;
  --_Record.mFreeCount;
  return Object;
}

UGGA_ReactToOverride* AllocateReactToOverride() {
  UGGA_PoolManager* Holder = GetGOAPPoolManager();
  return Holder ? Cast<UGGA_ReactToOverride>(Holder->GetAction(UGGA_ReactToOverride::StaticClass())) : nullptr;
}

UGGA_ReactToStimulus* AllocateReactToStimulus() {
  UGGA_PoolManager* Holder = GetGOAPPoolManager();
  return Holder ? Cast<UGGA_ReactToStimulus>(Holder->GetAction(UGGA_ReactToStimulus::StaticClass())) : nullptr;
}
