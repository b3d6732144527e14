/*
 * Two events that fire when a throwable item or an arrow is equipped. In both, a static NotifyAll
 * goes through the shared NotifyEvents template to reach the events of its class, and each event
 * then applies its own item filter before calling CheckActivate. The remaining methods serve the
 * editor, building titles and lists of choices.
 */
#include "GloamSeqEvt_EquippedItem.h"

#include "GloamInventoryItemDatabase.h"
#include "GloamLevelScriptObjects.h"
#include "GloamSeqEvt_InventoryItemCountChanged.h"
#include "UnClassBuilder.h"
#include "UnObjectReferencer.h"
#include "UnProp.h"

IMPLEMENT_CLASS(UGloamSeqEvt_EquippedThrowableItem) {
  CONFIG(Engine);
  PROPERTY(mOfferedItem1, CPF_Edit);
  PROPERTY(mOfferedItem2, CPF_Edit);
  PROPERTY(mEquippedItem, CPF_Edit);
}
IMPLEMENT_CLASS(UGloamSeqEvt_EquippedArrowChanged) {
  CONFIG(Engine);
  PROPERTY(mArrowList, CPF_Edit);
  PROPERTY(mEquippedArrow, CPF_Edit);
}

namespace {

// The cast to TEvent is unchecked, so it relies on the search returning nothing but objects of
// that class. _Notify receives the event together with the sequence it was found in.
template <class TEvent, class TNotify> void NotifyEvents(TNotify _Notify) {
  TArray<FGloamLevelScriptObject> Events;
  FindLevelScriptObjects(TEvent::StaticClass(), FALSE, Events);
  for (const FGloamLevelScriptObject& Found : Events) _Notify(static_cast<TEvent*>(Found.Object), Found.Sequence);
}

}  // namespace

UGloamSeqEvt_EquippedThrowableItem::UGloamSeqEvt_EquippedThrowableItem() { MaxTriggerCount = 0; }

FString UGloamSeqEvt_EquippedThrowableItem::GetDisplayTitle() const {
  // The title names the filter item, so an event without a filter keeps the base title.
  return mEquippedItem ? FString::Printf(TEXT("%s Equipped"), *mEquippedItem->GetName()) : Super::GetDisplayTitle();
}

void UGloamSeqEvt_EquippedThrowableItem::GetPropertyValueChoices(const UProperty* Property, TArray<FString>& OutChoices) {
  Super::GetPropertyValueChoices(Property, OutChoices);
  if (!GIsEditor) return;
  // The offered items only supply names for the choice list and play no part in matching; empty
  // ones are skipped.
  for (const UGloamInventoryItemSettings* Item : {mOfferedItem1, mOfferedItem2}) {
    if (Item) OutChoices.AddItem(Item->GetName());
  }
}

UBOOL UGloamSeqEvt_EquippedThrowableItem::NotifyItemEquipped(USequence* /*_Sequence*/, UGloamInventoryItemSettings* _Item) {
  // An unset mEquippedItem accepts whatever is equipped. A set one needs the very same settings
  // object, since pointers are compared and not names.
  if (mEquippedItem && mEquippedItem != _Item) return FALSE;
  return CheckActivate(Originator, nullptr);
}

void UGloamSeqEvt_EquippedThrowableItem::NotifyAll(UGloamInventoryItemSettings* _Item) {
  NotifyEvents<UGloamSeqEvt_EquippedThrowableItem>(
      [_Item](UGloamSeqEvt_EquippedThrowableItem* _Event, USequence* _Sequence) { _Event->NotifyItemEquipped(_Sequence, _Item); });
}

UGloamSeqEvt_EquippedArrowChanged::UGloamSeqEvt_EquippedArrowChanged() { MaxTriggerCount = 0; }

FString UGloamSeqEvt_EquippedArrowChanged::GetDisplayTitle() const {
  return mEquippedArrow ? FString::Printf(TEXT("%s Equipped"), *mEquippedArrow->GetName()) : Super::GetDisplayTitle();
}

void UGloamSeqEvt_EquippedArrowChanged::GetPropertyValueChoices(const UProperty* Property, TArray<FString>& OutChoices) {
  Super::GetPropertyValueChoices(Property, OutChoices);
  // The list's names are offered for mEquippedArrow alone; other properties keep the choices the
  // base class gave them.
  if (GIsEditor && Property && Property->GetFName() == FName(TEXT("mEquippedArrow"))) {
    AppendItemSettingsNames(mArrowList, OutChoices);
  }
}

UBOOL UGloamSeqEvt_EquippedArrowChanged::NotifyArrowEquipped(USequence* /*_Sequence*/, UGloamInventoryItemSettings* _Arrow) {
  // As with throwables, an unset filter lets every arrow through.
  if (mEquippedArrow && mEquippedArrow != _Arrow) return FALSE;
  return CheckActivate(Originator, nullptr);
}

void UGloamSeqEvt_EquippedArrowChanged::NotifyAll(UGloamInventoryItemSettings* _Arrow) {
  NotifyEvents<UGloamSeqEvt_EquippedArrowChanged>(
      [_Arrow](UGloamSeqEvt_EquippedArrowChanged* _Event, USequence* _Sequence) { _Event->NotifyArrowEquipped(_Sequence, _Arrow); });
}
