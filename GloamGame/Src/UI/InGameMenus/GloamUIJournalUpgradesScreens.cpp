/*
 * Fills the journal pages that show what the hero carries, and the player page that leads to them.
 * For an inventory page, the shared FillDataProvider collects the items of the page's category,
 * fills the common fields of each and lets the page's FillUpgradeDetails add the rest or refuse
 * the item. ItemNames runs parallel to the movie's list, and the seen marks and the displayer both
 * rely on that match. Registered icons are remembered in HeldResources until the next fill or
 * until the movie is cleared. The player page holds no items itself: it maps a section number to a
 * label, a category and a screen class.
 */
#include "InGameMenus/GloamUIJournalUpgradesScreens.h"

#include "GloamGameInfo.h"
#include "GloamHelpers.h"
#include "GloamInventoryItemDatabase.h"
#include "GloamInventorySystem.h"
#include "GloamObjectReference.h"
#include "GloamPawn_Hero.h"
#include "GloamUIHelpers.h"
#include "InGameMenus/GloamUIJournalStatsScreen.h"
#include "Menus/GloamUIMenu.h"
#include "UnClassBuilder.h"
#include "UnGFxObjects.h"

IMPLEMENT_CLASS(UGloamUIJournalUpgradesScreen) {
  PROPERTY(ItemNames, CPF_Transient);
  PROPERTY(HeldResources, CPF_Transient);
}
IMPLEMENT_CLASS(UGloamUIJournalBuffsScreen) {}
IMPLEMENT_CLASS(UGloamUIJournalConsumablesScreen) {}
IMPLEMENT_CLASS(UGloamUIJournalGearUpgradesScreen) {}
IMPLEMENT_CLASS(UGloamUIJournalMSPlayerScreen) {}

namespace {

UGloamInventorySystem* PlayerPageInventory() {
  const AGloamPawn_Hero* Hero = GetHeroPawn();
  return Hero ? Hero->mInventory : nullptr;
}

// Gives null when no game is running, when the game has no database, or when the lookup finds
// nothing.
UGloamInventoryItemSettings* FindPlayerPageItem(FName _Name) {
  const AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  return Game && Game->ItemDatabase ? Game->ItemDatabase->FindItem(_Name) : nullptr;
}

// Categories whose items form chains, each level requiring the one below.
UBOOL IsUpgradeChainCategory(FName _Category) {
  return _Category == FName(TEXT("Upgrades_Gear")) || _Category == FName(TEXT("Upgrades_Focus"));
}

// An item that another item of the list requires is superseded: it leaves the list (order kept)
// and is no longer new. The list is tested as shortened so far.
void DropSupersededUpgrades(TArray<UGloamInventoryItemSettings*>& _Items, UGloamInventorySystem* _Inventory) {
  // The index moves on when an item stays; after a removal the next item has slid into the same
  // slot. With levels 1, 2 and 3, each requiring the one before, level 1 goes because of 2, then
  // level 2 because of 3, and level 3 remains. Null items are kept here and refused later by
  // FillItemOption.
  for (INT Index = 0; Index < _Items.Num();) {
    const UGloamInventoryItemSettings* Item = _Items(Index);
    UBOOL bSuperseded = FALSE;
    for (INT Other = 0; Item && Other < _Items.Num() && !bSuperseded; ++Other) {
      if (Other == Index || !_Items(Other)) continue;
      TArray<FName> Required;
      _Items(Other)->GetRequiredItemNames(Required);
      bSuperseded = Required.ContainsItem(Item->GetFName());
    }
    if (!bSuperseded) {
      ++Index;
      continue;
    }
    _Inventory->ClearNewItem(Item->GetFName());
    _Items.Remove(Index);
  }
}

}  // namespace

// -- The inventory pages ---------------------------------------------------------------------------

void UGloamUIJournalUpgradesScreen::MarkItemSeen(INT _Index) {
  // The index check also covers the case where nothing was selected.
  if (ItemNames.IsValidIndex(_Index)) MarkListItemSeen(ItemNames(_Index), DataProvider, _Index);
}

// The selected item counts as seen when the page loses focus, since no index change will report
// it.
void UGloamUIJournalUpgradesScreen::OnFocusLost() {
  Super::OnFocusLost();
  MarkItemSeen(SelectedIndex);
}

void UGloamUIJournalUpgradesScreen::ReleaseItemResources() {
  // HeldResources has one entry for each RegisterImage call, repeats included, so each
  // registration is matched by one release. It must be emptied afterwards, or the next call would
  // release the same images again.
  if (Menu)
    for (UGloamObjectReferenceBase* Reference : HeldResources) Menu->UnregisterImage(Reference);
  HeldResources.Empty();
}

void UGloamUIJournalUpgradesScreen::ClearMovieObjects() {
  // Runs before the base clears its own objects, because the release needs Menu.
  ReleaseItemResources();
  ItemNames.Empty();
  Super::ClearMovieObjects();
}

UBOOL UGloamUIJournalUpgradesScreen::OnCurrentIndexChanged(INT _OldIndex, INT _NewIndex) {
  const UBOOL bResult = Super::OnCurrentIndexChanged(_OldIndex, _NewIndex);
  // Only a move away counts: a refresh that keeps the selection leaves the item's badge shown.
  if (_OldIndex != _NewIndex) MarkItemSeen(_OldIndex);
  return bResult;
}

// Writes the fields that the inventory pages share, then leaves the page's own ones to
// FillUpgradeDetails. That result decides whether the item is listed, so FALSE from either part
// keeps it off the page.
UBOOL UGloamUIJournalUpgradesScreen::FillItemOption(UGloamInventoryItemSettings* _Item, UGFxObject* _Element) {
  const UGloamInventorySystem* Inventory = PlayerPageInventory();
  if (!_Item || !_Element || !Inventory) return FALSE;
  _Element->SetString(TEXT("label"), LocalizeItemName(_Item));
  _Element->SetBool(TEXT("bIsNew"), Inventory->IsItemNew(_Item->GetFName()));
  _Element->SetBool(TEXT("bHidePrice"), TRUE);
  _Element->SetInt(TEXT("itemState"), 1);
  const FString Image = GetItemImagePath(_Item);
  if (!Image.IsEmpty() && Menu && _Item->mIconReference) {
    // Registered and remembered together. An item that is refused further down still has its image
    // in HeldResources and is released with the others.
    Menu->RegisterImage(_Item->mIconReference, Image);
    HeldResources.AddItem(_Item->mIconReference);
  }
  _Element->SetString(TEXT("textureName"), Image);
  return FillUpgradeDetails(_Item, _Element);
}

void UGloamUIJournalUpgradesScreen::FillDataProvider(UGFxObject* _DataProvider) {
  UGloamInventorySystem* Inventory = PlayerPageInventory();
  // Without a hero the item names stay as they were.
  if (!Inventory || !_DataProvider) return;
  const FName Category = GetItemCategory();
  TArray<UGloamInventoryItemSettings*> Items;
  Inventory->CollectItemsWithPrefix(Items, Category);
  // Must come before the rows are made: of a chain, the page lists the highest level held and not
  // the levels it builds on.
  if (IsUpgradeChainCategory(Category)) DropSupersededUpgrades(Items, Inventory);
  ReleaseItemResources();
  ItemNames.Empty(Items.Num());
  for (UGloamInventoryItemSettings* Item : Items) {
    UGFxObject* Element = CreateMovieObject(TEXT("Object"));
    if (!FillItemOption(Item, Element)) continue;
    // Stored at the next listed position, so that element i and item name i stay together when
    // an item is refused.
    _DataProvider->SetElementObject(ItemNames.Num(), Element);
    // Grows only with accepted items. If the second of three is refused, the first gets position
    // 0, the third position 1, and the length becomes 2.
    ItemNames.AddItem(Item->GetFName());
  }
  EntryCount = ItemNames.Num();
  _DataProvider->SetInt(TEXT("length"), EntryCount);
}

// The displayer is given the row's own object, not a copy, so a field changed on the row is
// changed for the displayer too. Without a valid selection DisplayerData stays as it was.
UBOOL UGloamUIJournalUpgradesScreen::FillDisplayerData() {
  if (!DataProvider || !ItemNames.IsValidIndex(SelectedIndex)) return FALSE;
  UGFxObject* Element = DataProvider->GetElementObject(SelectedIndex);
  if (!Element) return FALSE;
  DisplayerData = Element;
  return TRUE;
}

void UGloamUIJournalUpgradesScreen::SetHeaderTitle(const TCHAR* _TitleKey) {
  if (ContentClip) ContentClip->SetString(TEXT("headerText"), LocalizeText(_TitleKey));
}

void UGloamUIJournalBuffsScreen::BindClips() {
  Super::BindClips();
  SetHeaderTitle(TEXT("Journal_BuffsScreen_Title"));
}

UBOOL UGloamUIJournalBuffsScreen::FillUpgradeDetails(UGloamInventoryItemSettings* _Item, UGFxObject* _Element) {
  if (!_Item || !_Element) return FALSE;
  _Element->SetInt(TEXT("stashItemType"), 2);
  _Element->SetString(TEXT("desc"), LocalizeItemDescription(_Item));
  _Element->SetString(TEXT("effect"), GetItemEffectText(_Item));
  return TRUE;
}

void UGloamUIJournalConsumablesScreen::BindClips() {
  Super::BindClips();
  SetHeaderTitle(TEXT("Journal_InventoryScreen_Title"));
}

UBOOL UGloamUIJournalConsumablesScreen::FillUpgradeDetails(UGloamInventoryItemSettings* _Item, UGFxObject* _Element) {
  if (!_Item || !_Element) return FALSE;
  _Element->SetInt(TEXT("stashItemType"), 0);
  _Element->SetString(TEXT("icon"), _Item->GetName());
  _Element->SetBool(TEXT("stocksFromLeft"), TRUE);
  _Element->SetBool(TEXT("stocksAnim"), FALSE);
  _Element->SetString(TEXT("desc"), LocalizeItemDescription(_Item));
  // The stock fields are left out when there is no hero; the item is listed all the same.
  if (const UGloamInventorySystem* Inventory = PlayerPageInventory()) {
    _Element->SetInt(TEXT("pawnStock"), Inventory->GetItemCount(_Item->GetFName()));
    _Element->SetInt(TEXT("pawnStockMax"), Inventory->GetItemMaxCount(_Item));
  }
  return TRUE;
}

void UGloamUIJournalGearUpgradesScreen::BindClips() {
  Super::BindClips();
  SetHeaderTitle(TEXT("Journal_GearUpgradesScreen_Title"));
}

UBOOL UGloamUIJournalGearUpgradesScreen::FillUpgradeDetails(UGloamInventoryItemSettings* _Item, UGFxObject* _Element) {
  if (!_Item || !_Element) return FALSE;
  _Element->SetInt(TEXT("stashItemType"), 1);
  TArray<FName> Chain;
  // Fills Chain with the names of the item's levels; their order gives the order of the effect
  // texts and the level number below.
  CollectUpgradeChain(_Item->GetFName(), TRUE, GetItemCategory(), Chain);
  // An item without further levels gets one effect text; a chain gets an array with one text per
  // level.
  if (Chain.Num() < 2) {
    _Element->SetString(TEXT("effect"), GetItemEffectText(_Item));
  } else if (UGFxObject* Effects = CreateMovieArray()) {
    for (INT Level = 0; Level < Chain.Num(); ++Level) Effects->SetElementString(Level, GetItemEffectText(FindPlayerPageItem(Chain(Level))));
    _Element->SetObject(TEXT("effects"), Effects);
  }
  // The movie counts levels from 2 here, not from 1: keep the offset (an item outside its chain
  // reads 1).
  _Element->SetInt(TEXT("currentLevel"), Chain.FindItemIndex(_Item->GetFName()) + 2);
  _Element->SetInt(TEXT("maxLevel"), Chain.Num());
  return TRUE;
}

// -- The player page -------------------------------------------------------------------------------

namespace {

// Indexed directly by section number, so the order must follow the PLAYERSECTION_ values, with one
// key for each section.
const TCHAR* const PlayerSectionLabelKeys[] = {TEXT("JournalPlayerSection_Stats"), TEXT("JournalPlayerSection_GearUpgrades"),
                                               TEXT("JournalPlayerSection_Buffs"), TEXT("JournalPlayerSection_Inventory")};

}  // namespace

// The statistics section has no item category. NAME_None tells FillDataProvider not to look for
// new items there.
FName UGloamUIJournalMSPlayerScreen::GetSectionCategory(INT _Section) {
  switch (_Section) {
  case PLAYERSECTION_GearUpgrades: return FName(TEXT("Upgrades_Gear"));
  case PLAYERSECTION_Buffs: return FName(TEXT("Item"));
  case PLAYERSECTION_Inventory: return FName(TEXT("Consumables"));
  default: return NAME_None;
  }
}

UClass* UGloamUIJournalMSPlayerScreen::GetSectionScreenClass(INT _Section) {
  switch (_Section) {
  case PLAYERSECTION_Stats: return UGloamUIJournalStatsScreen::StaticClass();
  case PLAYERSECTION_GearUpgrades: return UGloamUIJournalGearUpgradesScreen::StaticClass();
  case PLAYERSECTION_Buffs: return UGloamUIJournalBuffsScreen::StaticClass();
  case PLAYERSECTION_Inventory: return UGloamUIJournalConsumablesScreen::StaticClass();
  default: return nullptr;
  }
}

FString UGloamUIJournalMSPlayerScreen::GetOptionLabelKey(INT _OptionId) const {
  return _OptionId >= 0 && _OptionId < PLAYERSECTION_Count ? FString(PlayerSectionLabelKeys[_OptionId]) : FString();
}

UBOOL UGloamUIJournalMSPlayerScreen::IsSectionAvailable(INT _Section) const {
  // The test takes the three item sections as one unbroken range. Statistics lie outside it and
  // are open at all times; an item section needs at least one held item.
  if (_Section < PLAYERSECTION_GearUpgrades || _Section > PLAYERSECTION_Inventory) return TRUE;
  const UGloamInventorySystem* Inventory = PlayerPageInventory();
  // Without a hero the sections stay enabled, as there is nothing to judge them by.
  if (!Inventory) return TRUE;
  TArray<FName> Held;
  Inventory->HasItemsInCategory(Held, GetSectionCategory(_Section));
  return Held.Num() > 0;
}

void UGloamUIJournalMSPlayerScreen::FillDataProvider(UGFxObject* _DataProvider) {
  if (!_DataProvider) return;
  // The page's entry count is its four sections.
  EntryCount = PLAYERSECTION_Count;
  const UGloamInventorySystem* Inventory = PlayerPageInventory();
  // The row number is the section number, which OnListItemClick later turns into a screen class.
  for (INT Section = 0; Section < EntryCount; ++Section) {
    const FName Category = GetSectionCategory(Section);
    FGloamUIOption Option;
    Option.Label = LocalizeText(GetOptionLabelKey(Section));
    Option.bEnabled = IsSectionAvailable(Section);
    Option.bIsNew = Inventory && !Category.IsNone() && Inventory->HasNewItemInCategory(Category);
    Option.CurrentAction = TEXT("Menu_Confirm");
    _DataProvider->SetElementObject(Section, CreateOptionObject(Option));
  }
  _DataProvider->SetInt(TEXT("length"), EntryCount);
}

void UGloamUIJournalMSPlayerScreen::OnListItemClick(UGFxObject* _Event) {
  if (!_Event || !Menu) return;
  Menu->PlayMenuSound(MENUSOUND_Confirm, FALSE);
  UClass* Screen = GetSectionScreenClass(GetOptionId(_Event->GetObject(TEXT("itemData")), SelectedIndex));
  // A section number without a screen class plays the sound but opens nothing.
  if (Screen) Menu->OpenScreen(Screen, TRUE, nullptr);
}
