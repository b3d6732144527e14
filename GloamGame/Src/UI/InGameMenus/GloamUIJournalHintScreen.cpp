/*
 * Lists the hints and documents the hero holds for one objective and shows the selected one in a
 * detail panel. SetScreenData stores the objective and the hint to start on, and FillDataProvider
 * turns them into movie entries with mHintNames as the matching index. The panel, the seen marks
 * and the release of images in ClearMovieObjects all go back to the items through those names.
 */
#include "InGameMenus/GloamUIJournalHintScreen.h"

#include "GloamActionMapManager.h"
#include "GloamGameInfo.h"
#include "GloamHelpers.h"
#include "GloamInventoryItemDatabase.h"
#include "GloamInventorySystem.h"
#include "GloamMissionData.h"
#include "GloamObjective.h"
#include "GloamObjectReference.h"
#include "GloamPawn_Hero.h"
#include "GloamUIHelpers.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamUIHintScreenData) {
  PROPERTY(mObjective);
  PROPERTY(mHintItem);
}
IMPLEMENT_CLASS(UGloamUICollectibleScreenData) {
  PROPERTY(mItem);
  PROPERTY(mCollection);
}
IMPLEMENT_CLASS(UGloamUIJournalHintScreen) {
  PROPERTY(mObjective, CPF_Transient);
  PROPERTY(mInitialHintName, CPF_Transient);
  PROPERTY(mHintNames, CPF_Transient);
}

namespace {

UGloamInventorySystem* GetHintInventory() {
  AGloamPawn_Hero* Hero = GetHeroPawn();
  return Hero ? Hero->mInventory : nullptr;
}

UGloamInventoryItemSettings* FindHintItem(FName _Name) {
  const UGloamInventoryItemDatabase* Database = GetItemDatabaseOrDefault();
  return Database ? Database->FindItem(_Name) : nullptr;
}

// Only objects named with one of the two prefixes qualify, and the hero must hold them. The
// inventory is used without a test, so the caller has to rule out null first.
UBOOL IsListedHint(const UObject* _Item, const UGloamInventorySystem* _Inventory) {
  if (!_Item || !(ObjectNameBeginsWith(_Item, TEXT("Hint")) || ObjectNameBeginsWith(_Item, TEXT("Docs")))) return FALSE;
  return _Inventory->HasItem(_Item->GetFName());
}

UBOOL OwnedByClass(const UObject* _Object, UClass* _Class) {
  // The walk starts at the outer, so an object that is itself of the class does not count as owned
  // by it.
  for (const UObject* Outer = _Object ? _Object->GetOuter() : nullptr; Outer; Outer = Outer->GetOuter())
    if (Outer->IsA(_Class)) return TRUE;
  return FALSE;
}

}  // namespace

// Rounds to the nearest whole step: 0.4 gives 0, 0.5 gives 1 and -0.6 gives -1.
INT GetHintScrollStep(FLOAT _Value) { return (INT)appFloor(_Value + 0.5f); }

void UGloamUIJournalHintScreen::SetScreenData(UObject* _ScreenData) {
  Super::SetScreenData(_ScreenData);
  // The data is required: the cast is checked and its result is used without a null test.
  UGloamUIHintScreenData* Data = CastChecked<UGloamUIHintScreenData>(_ScreenData);
  mObjective = Data->mObjective;
  mInitialHintName = Data->mHintItem ? Data->mHintItem->GetFName() : NAME_None;
}

void UGloamUIJournalHintScreen::FillDataProvider(UGFxObject* _DataProvider) {
  mHintNames.Empty();
  EntryCount = 0;
  UGloamInventorySystem* Inventory = GetHintInventory();
  const UGloamObjective* Objective = Cast<UGloamObjective>(mObjective);
  if (!Inventory || !Objective || !_DataProvider || !Menu) return;
  for (UObject* Item : Objective->mHintItems) {
    if (!IsListedHint(Item, Inventory)) continue;
    // The name's index is also the index of the movie element, so a selected row can be resolved
    // through mHintNames.
    const INT Index = mHintNames.AddItem(Item->GetFName());
    if (Item->GetFName() == mInitialHintName) SelectedIndex = Index;
    auto* Settings = Cast<UGloamInventoryItemSettings>(Item);
    const FString Path = Settings ? GetItemImagePath(Settings) : FString();
    // A path is only non-empty when Settings was found, which is why Settings can be used here
    // without its own test.
    if (!Path.IsEmpty()) Menu->RegisterImage(Settings->mIconReference, Path);
    UGFxObject* Entry = Menu->CreateMovieObject(TEXT("Object"));
    if (!Entry) continue;
    Entry->SetString(TEXT("label"), LocalizeItemName(Item));
    Entry->SetBool(TEXT("bIsNew"), Inventory->IsItemNew(Item->GetFName()));
    _DataProvider->SetElement(Index, FASValue::Object(Entry));
  }
  EntryCount = mHintNames.Num();
  _DataProvider->SetInt(TEXT("length"), EntryCount);
}

UBOOL UGloamUIJournalHintScreen::FillDisplayerData() {
  if (!mHintNames.IsValidIndex(SelectedIndex) || !Menu) return FALSE;
  UGloamInventoryItemSettings* Item = FindHintItem(mHintNames(SelectedIndex));
  UGFxObject* Element = Menu->CreateMovieObject(TEXT("Object"));
  if (!Element) return FALSE;
  const FString Content = LocalizeItemContent(Item);
  const FString Picture = Item ? GetItemImagePath(Item) : FString();
  // Content beginning with "?" is treated as no text.
  const UBOOL bText = !Content.IsEmpty() && !Content.StartsWith(TEXT("?"));
  const UBOOL bPicture = !Picture.IsEmpty();
  Element->SetString(TEXT("label"), LocalizeItemName(Item));
  Element->SetString(TEXT("desc"), LocalizeItemDescription(Item));
  Element->SetString(TEXT("content"), Content);
  Element->SetString(TEXT("textureName"), Picture);
  // The panel layout follows from what exists: 2 for text and picture, 0 for text alone, 1 for a
  // picture alone, 3 for neither.
  Element->SetInt(TEXT("type"), bText ? (bPicture ? 2 : 0) : (bPicture ? 1 : 3));
  DisplayerData = Element;
  return TRUE;
}

void UGloamUIJournalHintScreen::MarkEntrySeen(INT _Index) {
  if (!mHintNames.IsValidIndex(_Index)) return;
  // The inventory forgets the new mark even when there is no movie list to update; the entry's
  // flag and the redraw follow only if the list has elements.
  if (UGloamInventorySystem* Inventory = GetHintInventory()) Inventory->ClearNewItem(mHintNames(_Index));
  if (!DataProvider || DataProvider->GetElementCount() == 0) return;
  if (UGFxObject* Entry = DataProvider->GetElement(_Index).o) Entry->SetBool(TEXT("bIsNew"), FALSE);
  DataProvider->Invoke(TEXT("invalidate"));
}

UBOOL UGloamUIJournalHintScreen::OnCurrentIndexChanged(INT _OldIndex, INT _NewIndex) {
  const UBOOL bResult = Super::OnCurrentIndexChanged(_OldIndex, _NewIndex);
  // The entry being left is marked, not the one entered, so its new badge stays visible while it
  // is being read. OnFocusLost covers the last entry, which no index change leaves.
  MarkEntrySeen(_OldIndex);
  return bResult;
}

void UGloamUIJournalHintScreen::OnFocusLost() {
  // Copied before the base call, so the entry marked is the one that was selected when focus went,
  // whatever the base class does to SelectedIndex.
  const INT Selected = SelectedIndex;
  Super::OnFocusLost();
  MarkEntrySeen(Selected);
}

void UGloamUIJournalHintScreen::UpdateScreen(FLOAT /*_DeltaTime*/) {
  if (!Menu || !Menu->mActionMapManager || !DisplayerClip) return;
  const FLOAT Value = Menu->mActionMapManager->GetActionValue(FName(TEXT("ScrollY")));
  if (Abs(Value) >= 1e-8f) DisplayerClip->SetInt(TEXT("scrollContent"), GetHintScrollStep(Value));
}

void UGloamUIJournalHintScreen::BindClips() {
  Super::BindClips();
  UGFxObject* Title = GetScreenClip(TEXT("objectiveTxt_mc"));
  if (!Title || !mObjective) return;
  INT Frame = -1;
  // The title frame shows what kind of content owns the objective; the first match in this order
  // wins.
  if (OwnedByClass(mObjective, UGloamMissionData::StaticClass())) Frame = 1;
  else if (OwnedByClass(mObjective, UGloamSideContentData::StaticClass())) Frame = 2;
  else if (OwnedByClass(mObjective, UGloamJobData::StaticClass())) Frame = 3;
  Title->GotoAndStopI(Frame);
  SetGFxTextFieldText(Title, mObjective->GetText());
}

void UGloamUIJournalHintScreen::ShowAnimated() {
  Super::ShowAnimated();
  if (UGloamUIJournalMenu* Journal = Cast<UGloamUIJournalMenu>(Menu); Journal && Journal->IsMapShown()) Journal->SetMapVisible(FALSE, FALSE);
}

void UGloamUIJournalHintScreen::ClearMovieObjects() {
  for (FName Name : mHintNames) {
    UGloamInventoryItemSettings* Item = FindHintItem(Name);
    // The same path test as at registration, so an item without an image is not released. The
    // names may only be emptied after this loop.
    if (Item && Menu && !GetItemImagePath(Item).IsEmpty()) Menu->UnregisterImage(Item->mIconReference);
  }
  mHintNames.Empty();
  Super::ClearMovieObjects();
}
