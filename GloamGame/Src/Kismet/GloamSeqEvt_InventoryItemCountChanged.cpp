#include "GloamSeqEvt_InventoryItemCountChanged.h"

#include "GloamInventoryItemDatabase.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamSeqEvt_InventoryItemCountChanged) {
  PROPERTY(mItem, CPF_Edit);
  PROPERTY(mOldCount);
  PROPERTY(mNewCount);
  PROPERTY_BOOL(bFlag);
}

UGloamSeqEvt_InventoryItemCountChanged::UGloamSeqEvt_InventoryItemCountChanged() {
  // Every change of its item, every time.
  MaxTriggerCount = 0;
}

UBOOL UGloamSeqEvt_InventoryItemCountChanged::CheckItemCountChanged(AActor* _Owner, FName _Item, INT _OldCount, INT _NewCount,
                                                                    UBOOL _bFlag) {
  if (!mItem || mItem->GetFName() != _Item) return FALSE;
  mOldCount = _OldCount;
  mNewCount = _NewCount;
  bFlag = _bFlag ? 1 : 0;
  return CheckActivate(_Owner, _Owner, FALSE, nullptr);
}
