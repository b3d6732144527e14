// Level scripting: the count of one item changed in an inventory of the actor the event is
// attached to. It records the old and the new count and the change's flag before it fires.
#pragma once

#include "UnName.h"
#include "UnSequence.h"

class UGloamInventoryItemSettings;

class UGloamSeqEvt_InventoryItemCountChanged : public USequenceEvent {
  DECLARE_CLASS(UGloamSeqEvt_InventoryItemCountChanged, USequenceEvent, 0, GloamGame)

public:
  UGloamSeqEvt_InventoryItemCountChanged();
  // The item it watches.
  UGloamInventoryItemSettings* mItem = nullptr;
  INT mOldCount = 0;
  INT mNewCount = 0;
  BITFIELD bFlag : 1 = 0;

  // Fires only for its own item; TRUE when it fired.
  virtual UBOOL CheckItemCountChanged(AActor* _Owner, FName _Item, INT _OldCount, INT _NewCount, UBOOL _bFlag);
};
