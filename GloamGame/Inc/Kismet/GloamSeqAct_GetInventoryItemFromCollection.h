// The first item of a collection (nested collections searched in place) that the "Target" hero
// holds: output 0 when one is found, output 1 when not.
#pragma once

#include "UnSequence.h"

class UGSOCollection;
class UGloamInventoryItemSettings;
class UGloamInventorySystem;

class UGloamSeqAct_GetInventoryItemFromCollection : public USequenceAction {
  DECLARE_CLASS(UGloamSeqAct_GetInventoryItemFromCollection, USequenceAction, 0, GloamGame)

public:
  UGSOCollection* mCollection = nullptr;
  UGloamInventoryItemSettings* mFoundItem = nullptr;

  UGloamSeqAct_GetInventoryItemFromCollection();
  void Activated() override;

  // Null when nothing matches or either is missing.
  static UGloamInventoryItemSettings* FindOwnedItem(const UGSOCollection* _Collection, const UGloamInventorySystem* _Inventory);
};
