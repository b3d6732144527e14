// Level scripting: the count of one item changed in an inventory. The event records the new and
// the old count and the change's flag before it fires; the arrow form picks its item from a list.
#pragma once

#include "UnName.h"
#include "UnSequence.h"

class UGloamInventoryItemSettings;
class UObjectReferencer;

class UGloamSeqEvt_InventoryItemCountChanged : public USequenceEvent {
  DECLARE_CLASS(UGloamSeqEvt_InventoryItemCountChanged, USequenceEvent, CLASS_Config, GloamGame)

public:
  UGloamSeqEvt_InventoryItemCountChanged();
  // The item it watches; none: it never fires.
  UGloamInventoryItemSettings* mItem = nullptr;
  INT mNewCount = 0;
  INT mOldCount = 0;
  BITFIELD bCountFlag : 1 = 0;

  FString GetDisplayTitle() const override;
  // Fires only for its own item; TRUE when it fired.
  virtual UBOOL NotifyItemCountChanged(USequence* _Sequence, FName _Item, INT _NewCount, INT _OldCount, UBOOL _bFlag);

  // Every event of this class (or a subclass) of the level scripts in play hears the change.
  static void NotifyAll(FName _Item, INT _NewCount, INT _OldCount, UBOOL _bFlag);
};

class UGloamSeqEvt_ArrowCountChanged : public UGloamSeqEvt_InventoryItemCountChanged {
  DECLARE_CLASS(UGloamSeqEvt_ArrowCountChanged, UGloamSeqEvt_InventoryItemCountChanged, CLASS_Config, GloamGame)

public:
  // The arrows the editor offers; the chosen one becomes the watched item.
  UObjectReferencer* mArrowList = nullptr;
  UGloamInventoryItemSettings* mArrow = nullptr;

  void PostEditChangeProperty(FPropertyChangedEvent& PropertyChangedEvent) override;
  void GetPropertyValueChoices(const UProperty* Property, TArray<FString>& OutChoices) override;
};

// The object names of the list's item settings; entries of another class are reported and skipped.
void AppendItemSettingsNames(const UObjectReferencer* _List, TArray<FString>& _OutChoices);
