/*
 * Fires sequence events when the count of an inventory item changes, and supplies the editor's
 * item choices. NotifyAll offers a change to the events it finds, and each one keeps the counts
 * only if the item is its own. The arrow variant reuses that matching by copying its chosen arrow
 * into mItem.
 */
#include "GloamSeqEvt_InventoryItemCountChanged.h"

#include "GloamInventoryItemDatabase.h"
#include "GloamLevelScriptObjects.h"
#include "UnClassBuilder.h"
#include "UnObjectReferencer.h"
#include "UnOutputDevice.h"
#include "UnProp.h"

IMPLEMENT_CLASS(UGloamSeqEvt_InventoryItemCountChanged) {
  CONFIG(Engine);
  PROPERTY(mItem, CPF_Edit);
  PROPERTY(mNewCount);
  PROPERTY(mOldCount);
  PROPERTY_BOOL(bCountFlag);
}

IMPLEMENT_CLASS(UGloamSeqEvt_ArrowCountChanged) {
  CONFIG(Engine);
  PROPERTY(mArrowList, CPF_Edit);
  PROPERTY(mArrow, CPF_Edit);
}

UGloamSeqEvt_InventoryItemCountChanged::UGloamSeqEvt_InventoryItemCountChanged() {
  // Every change of its item, every time.
  MaxTriggerCount = 0;
}

FString UGloamSeqEvt_InventoryItemCountChanged::GetDisplayTitle() const {
  if (!mItem) return Super::GetDisplayTitle();
  return FString::Printf(TEXT("%s Count Changed"), *mItem->GetName());
}

UBOOL UGloamSeqEvt_InventoryItemCountChanged::NotifyItemCountChanged(USequence* /*_Sequence*/, FName _Item, INT _NewCount,
                                                                     INT _OldCount, UBOOL _bFlag) {
  // An event without an item matches nothing. Items are compared by object name, so the caller
  // needs only the name and not the settings object.
  if (!mItem || mItem->GetFName() != _Item) return FALSE;
  // The counts are stored before CheckActivate so that whatever it starts can read them: a drop
  // from 5 to 3 leaves mNewCount 3 and mOldCount 5. They stay until the next matching change.
  mNewCount = _NewCount;
  mOldCount = _OldCount;
  bCountFlag = _bFlag ? 1 : 0;
  return CheckActivate(Originator, nullptr);
}

void UGloamSeqEvt_InventoryItemCountChanged::NotifyAll(FName _Item, INT _NewCount, INT _OldCount, UBOOL _bFlag) {
  TArray<FGloamLevelScriptObject> Events;
  FindLevelScriptObjects(UGloamSeqEvt_InventoryItemCountChanged::StaticClass(), FALSE, Events);
  for (const FGloamLevelScriptObject& Found : Events) {
    static_cast<UGloamSeqEvt_InventoryItemCountChanged*>(Found.Object)
        ->NotifyItemCountChanged(Found.Sequence, _Item, _NewCount, _OldCount, _bFlag);
  }
}

void AppendItemSettingsNames(const UObjectReferencer* _List, TArray<FString>& _OutChoices) {
  if (!_List) return;
  for (UObject* Entry : _List->ReferencedObjects) {
    const UGloamInventoryItemSettings* Item = Cast<UGloamInventoryItemSettings>(Entry);
    // A null entry ends up here as well as one of another class, since Cast returns null for both;
    // it is logged and the rest of the list is still read.
    if (!Item) {
      debugf(NAME_Warning, "Cast of %s to %s failed", Entry ? *Entry->GetFullName() : "NULL",
             *UGloamInventoryItemSettings::StaticClass()->GetName());
      continue;
    }
    _OutChoices.AddItem(Item->GetName());
  }
}

void UGloamSeqEvt_ArrowCountChanged::PostEditChangeProperty(FPropertyChangedEvent& PropertyChangedEvent) {
  Super::PostEditChangeProperty(PropertyChangedEvent);
  // Matching reads mItem and not mArrow, so an edit that skipped this copy would leave the event
  // listening for the old arrow. Clearing mArrow clears mItem too, and the event then matches
  // nothing.
  if (PropertyChangedEvent.Property && PropertyChangedEvent.Property->GetFName() == FName(TEXT("mArrow"))) mItem = mArrow;
}

void UGloamSeqEvt_ArrowCountChanged::GetPropertyValueChoices(const UProperty* Property, TArray<FString>& OutChoices) {
  Super::GetPropertyValueChoices(Property, OutChoices);
  if (Property && Property->GetFName() == FName(TEXT("mArrow"))) AppendItemSettingsNames(mArrowList, OutChoices);
}
