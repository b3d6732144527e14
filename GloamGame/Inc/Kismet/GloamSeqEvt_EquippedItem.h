// Level scripting: the weapon selector made an item current on the hero the event is attached
// to: a throwable tool, or the bow's arrow kind. The event keeps the item it was offered.
#pragma once

#include "UnSequence.h"

class UGloamInventoryItemSettings;

// What the two events share.
class UGloamSeqEvt_EquippedItem : public USequenceEvent {
  DECLARE_CLASS(UGloamSeqEvt_EquippedItem, USequenceEvent, CLASS_Abstract, GloamGame)

public:
  UGloamSeqEvt_EquippedItem();
  UGloamInventoryItemSettings* mItem = nullptr;

  // Records the item and fires with the hero as instigator; TRUE when it fired.
  virtual UBOOL CheckEquipped(AActor* _Hero, UGloamInventoryItemSettings* _Item);
};

class UGloamSeqEvt_EquippedThrowableItem : public UGloamSeqEvt_EquippedItem {
  DECLARE_CLASS(UGloamSeqEvt_EquippedThrowableItem, UGloamSeqEvt_EquippedItem, 0, GloamGame)
};

class UGloamSeqEvt_EquippedArrowChanged : public UGloamSeqEvt_EquippedItem {
  DECLARE_CLASS(UGloamSeqEvt_EquippedArrowChanged, UGloamSeqEvt_EquippedItem, 0, GloamGame)
};
