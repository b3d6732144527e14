#include "GloamSeqEvt_EquippedItem.h"

#include "GloamInventoryItemDatabase.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamSeqEvt_EquippedItem) { PROPERTY(mItem); }
IMPLEMENT_CLASS(UGloamSeqEvt_EquippedThrowableItem) {}
IMPLEMENT_CLASS(UGloamSeqEvt_EquippedArrowChanged) {}

UGloamSeqEvt_EquippedItem::UGloamSeqEvt_EquippedItem() {
  // Every change, every time.
  MaxTriggerCount = 0;
}

UBOOL UGloamSeqEvt_EquippedItem::CheckEquipped(AActor* _Hero, UGloamInventoryItemSettings* _Item) {
  mItem = _Item;
  return CheckActivate(_Hero, _Hero, FALSE, nullptr);
}
