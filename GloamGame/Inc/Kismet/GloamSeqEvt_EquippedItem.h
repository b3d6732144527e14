// Level scripting: the weapon selector made an item current on the hero: a throwable tool, or the
// bow's arrow kind. Each event waits for one item (none: any).
#pragma once

#include "UnSequence.h"

class UGloamInventoryItemSettings;
class UObjectReferencer;

class UGloamSeqEvt_EquippedThrowableItem : public USequenceEvent {
  DECLARE_CLASS(UGloamSeqEvt_EquippedThrowableItem, USequenceEvent, CLASS_Config, GloamGame)

public:
  UGloamSeqEvt_EquippedThrowableItem();
  // The two items the editor offers.
  UGloamInventoryItemSettings* mOfferedItem1 = nullptr;
  UGloamInventoryItemSettings* mOfferedItem2 = nullptr;
  UGloamInventoryItemSettings* mEquippedItem = nullptr;

  FString GetDisplayTitle() const override;
  void GetPropertyValueChoices(const UProperty* Property, TArray<FString>& OutChoices) override;
  // TRUE when it fired.
  virtual UBOOL NotifyItemEquipped(USequence* _Sequence, UGloamInventoryItemSettings* _Item);
  static void NotifyAll(UGloamInventoryItemSettings* _Item);
};

class UGloamSeqEvt_EquippedArrowChanged : public USequenceEvent {
  DECLARE_CLASS(UGloamSeqEvt_EquippedArrowChanged, USequenceEvent, CLASS_Config, GloamGame)

public:
  UGloamSeqEvt_EquippedArrowChanged();
  UObjectReferencer* mArrowList = nullptr;
  UGloamInventoryItemSettings* mEquippedArrow = nullptr;

  FString GetDisplayTitle() const override;
  void GetPropertyValueChoices(const UProperty* Property, TArray<FString>& OutChoices) override;
  virtual UBOOL NotifyArrowEquipped(USequence* _Sequence, UGloamInventoryItemSettings* _Arrow);
  static void NotifyAll(UGloamInventoryItemSettings* _Arrow);
};
