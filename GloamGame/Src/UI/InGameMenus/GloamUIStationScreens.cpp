/*
 * Lets the hero buy, sell, take and deposit items between a source and a target inventory, with
 * one screen class for each kind of panel. The base does the shared work: it lists the source's
 * items as entries, mirrors each entry in a movie object, and passes a click through
 * RequestTransaction and PerformTransaction to TransferItem. Derived screens choose the
 * inventories, the price, the hidden items and what follows a trade: a stock animation at once, or
 * a pop-up whose answer completes the update. Items and the movie's list share their indices, and
 * the methods that refresh rows depend on this. BindInventories must run before the list is
 * filled.
 */
#include "InGameMenus/GloamUIStationScreens.h"

#include "GloamCustomHardestModeManager.h"
#include "GloamDifficultyManager.h"
#include "GloamGameInfo.h"
#include "GloamHelpers.h"
#include "GloamInventoryItemDatabase.h"
#include "GloamInventorySystem.h"
#include "GloamObjectReference.h"
#include "GloamPawn_Hero.h"
#include "GloamUIComponentManager.h"
#include "GloamUIDialogManager.h"
#include "GloamUIHelpers.h"
#include "GloamUpgradeManager.h"
#include "InGameMenus/GloamUIStationMenu.h"
#include "Menus/GloamUIMenu.h"
#include "UnClassBuilder.h"
#include "UnGFxObjects.h"
#include "UnOutputDevice.h"
#include "Widgets/GFxInventoryWidgets.h"
#include "WindowDriverFlags.h"

#include <climits>
#include <cmath>

IMPLEMENT_CLASS(UGloamUIStationScreenBase) {
  PROPERTY(CounterTextClip, CPF_Transient);
  PROPERTY(CostTextClip, CPF_Transient);
  PROPERTY(InStockTextClip, CPF_Transient);
  PROPERTY(EmptyStationClip, CPF_Transient);
  PROPERTY(MoneyCounter, CPF_Transient);
  PROPERTY(SourceInventory, CPF_Transient);
  PROPERTY(TargetInventory, CPF_Transient);
  PROPERTY_BOOL(bSell, CPF_Config);
  PROPERTY_BOOL(bHidePrice, CPF_Config);
  PROPERTY_BOOL(bAlternateSound, CPF_Config);
  PROPERTY_BOOL(bStashMode, CPF_Config);
  PROPERTY_BOOL(bConfirmTransaction, CPF_Config);
  PROPERTY(Currency, CPF_Config);
  NATIVE(OnButtonClick);
  NATIVE(OnTransactionConfirmationDialogEvent);
}
IMPLEMENT_CLASS(UGloamUIStationBuyConsumablesScreen) { PROPERTY(ItemUpgradeManager, CPF_Transient); }
IMPLEMENT_CLASS(UGloamUIStationSellConsumablesScreen) {}
IMPLEMENT_CLASS(UGloamUIStationBuyUpgradesScreen) { PROPERTY(PendingPopUpIndex, CPF_Transient); }
IMPLEMENT_CLASS(UGloamUIStationBuyBuffsScreen) { PROPERTY(PendingPopUpIndex, CPF_Transient); }
IMPLEMENT_CLASS(UGloamUIStashTakeScreen) { PROPERTY(PendingPopUpIndex, CPF_Transient); }
IMPLEMENT_CLASS(UGloamUIStashDepositScreen) {}

namespace {

const FName GoldName() { return FName(TEXT("Core_Gold")); }
const FName FocusPointName() { return FName(TEXT("Core_FocusPoint")); }

UBOOL NameBegins(FName _Name, const TCHAR* _Prefix) { return _Name.ToString().StartsWith(_Prefix); }
UBOOL IsDLCName(FName _Name) { return NameBegins(_Name, TEXT("DLC")); }

UGloamInventoryItemSettings* FindItem(FName _Name) {
  const AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  return Game && Game->ItemDatabase ? Game->ItemDatabase->FindItem(_Name) : nullptr;
}

UGloamInventorySystem* HeroInventory() {
  const AGloamPawn_Hero* Hero = GetHeroPawn();
  return Hero ? Hero->mInventory : nullptr;
}

// The engine's asserting cast: content that hands a screen the wrong inventory stops the game.
UGloamInventorySystem_Shop* CastCheckedShop(UGloamInventorySystem* _Inventory) {
  UGloamInventorySystem_Shop* Shop = Cast<UGloamInventorySystem_Shop>(_Inventory);
  if (!Shop) {
    appErrorf(TEXT("Cast of %s to %s failed"), _Inventory ? *_Inventory->GetName() : TEXT("NULL"),
              *UGloamInventorySystem_Shop::StaticClass()->GetName());
  }
  return Shop;
}

// The shop's unlocked list doubles as its list of new items, so taking a name out removes the
// badge at the next fill.
void MarkShopItemSeen(UGloamInventorySystem_Shop* _Shop, FName _Item) {
  if (_Shop) _Shop->mUnlockedItemNames.RemoveItem(_Item);
}

void UnlockShopItem(UGloamInventorySystem_Shop* _Shop, FName _Item) {
  // An item the shop does not stock stays as it is. Otherwise the name moves from the locked to
  // the unlocked list, which makes InitEntryState show it as new.
  if (!_Shop || _Shop->GetItemCount(_Item) <= 0) return;
  _Shop->mLockedItemNames.RemoveItem(_Item);
  _Shop->mUnlockedItemNames.AddUniqueItem(_Item);
}

}  // namespace

// -- Free functions --------------------------------------------------------------------------------

BYTE GetStashItemType(const UGloamInventoryItemSettings* _Item) {
  // The kind is read from the start of the item's name, except for gold, which must match exactly.
  // Other names beginning with Core, focus points among them, end as STASHITEM_Other and are
  // hidden by the stash screens.
  if (!_Item) return STASHITEM_Other;
  const FName Name = _Item->GetFName();
  if (NameBegins(Name, TEXT("Consumables"))) return STASHITEM_Consumable;
  if (NameBegins(Name, TEXT("Item"))) return STASHITEM_Trinket;
  if (Name == GoldName()) return STASHITEM_Gold;
  if (NameBegins(Name, TEXT("Upgrades_Gear"))) return STASHITEM_GearUpgrade;
  if (NameBegins(Name, TEXT("Upgrades_Focus"))) return STASHITEM_FocusUpgrade;
  return STASHITEM_Other;
}

BYTE GetStashItemTypeByName(FName _Item) { return GetStashItemType(FindItem(_Item)); }

// The reverse of GetStashItemType for the kinds that have a category. Gold and other items give an
// empty string, which BuildUpgradeChain takes as having no chain.
FString GetCategoryOfStashItemType(BYTE _Type) {
  switch (_Type) {
  case STASHITEM_Consumable: return TEXT("Consumables");
  case STASHITEM_GearUpgrade: return TEXT("Upgrades_Gear");
  case STASHITEM_Trinket: return TEXT("Item");
  case STASHITEM_FocusUpgrade: return TEXT("Upgrades_Focus");
  default: return FString();
  }
}

INT RoundStationPrice(FLOAT _Price) { return (INT)std::rint(2.0 * (DOUBLE)_Price + 0.5) >> 1; }

// Adds the item after whatever it requires and the inventory lacks, working down through the
// requirements by recursion. Missing ones are added once each and with a notification; quantity
// and notification as passed in apply to the item itself. The requirements must not form a circle,
// since each is granted before the item that needs it.
UBOOL GrantWithPrerequisites(UGloamInventorySystem* _Inventory, UGloamInventoryItemSettings* _Item, UBOOL _bNotify, INT _Quantity) {
  if (!AGloamGameInfo::GetCurrent() || !_Inventory) return FALSE;
  // An unknown item is skipped and still counts as success, so an unresolved requirement does not
  // keep the item above it from being granted.
  if (!_Item || !FindItem(_Item->GetFName())) return TRUE;
  if (IsDLCName(_Item->GetFName()) || NameBegins(_Item->GetFName(), TEXT("Upgrades_Unlock_Shop_HubRevisit"))) return TRUE;
  TArray<FName> Required;
  _Item->GetRequiredItemNames(Required);
  for (const FName& Name : Required) {
    if (_Inventory->HasItem(Name)) continue;
    if (!GrantWithPrerequisites(_Inventory, FindItem(Name), TRUE, 1)) return FALSE;
  }
  _Inventory->AddItem(_Item, _Quantity, _bNotify);
  return TRUE;
}

// Moves items and money in one step. The checks on stock, cost, cap and funds come before the
// first change, so FALSE means that both inventories are as they were. A shop neither pays nor
// receives money: in a purchase the hero as target pays, in a sale the hero as source is paid.
UBOOL TransferItem(UGloamInventorySystem* _Source, UGloamInventorySystem* _Target, UGloamInventoryItemSettings* _Item, INT _Price,
                   INT _Quantity, FName _Currency) {
  if (!_Source || !_Target || !_Item || _Quantity <= 0) return FALSE;
  const FName Name = _Item->GetFName();
  if (_Source->GetItemCount(Name) < _Quantity) return FALSE;
  // In 64 bits: a price times a count may not fit the inventory's counts.
  const long long Cost = (long long)_Quantity * (long long)_Price;
  // Two items at 1,500,000,000 each would cost 3,000,000,000, more than an INT holds, and are
  // refused. A negative cost is refused too, so no trade can pay the buyer.
  if (Cost < 0 || Cost > INT_MAX) return FALSE;
  const UBOOL bTargetIsShop = _Target->IsA(UGloamInventorySystem_Shop::StaticClass());
  const UBOOL bSourceIsShop = _Source->IsA(UGloamInventorySystem_Shop::StaticClass());
  // A target at its cap would pay for what it cannot take.
  if (!bTargetIsShop) {
    const INT Max = _Target->GetItemMaxCount(_Item);
    // With a cap of 10 and 10 held, one more makes 11 and is refused. The sum is done in 64 bits
    // so that large counts cannot overflow.
    if (Max != UGloamInventorySystem::UnlimitedCount && (long long)_Target->GetItemCount(Name) + _Quantity > Max) return FALSE;
  }
  if (Cost > 0) {
    if (!bTargetIsShop && _Target->GetItemCount(_Currency) < Cost) return FALSE;
    // The currency is an item like any other. If the database does not know it, the payment goes
    // by name instead.
    UGloamInventoryItemSettings* Money = FindItem(_Currency);
    if (!bTargetIsShop) {
      if (Money) _Target->RemoveItem(Money, (INT)Cost, TRUE);
      else _Target->RemoveItemByName(_Currency, (INT)Cost, TRUE);
    }
    if (!bSourceIsShop) {
      if (Money) _Source->AddItem(Money, (INT)Cost, TRUE);
      else _Source->AddItemByName(_Currency, (INT)Cost, TRUE);
    }
  }
  _Source->RemoveItem(_Item, _Quantity, FALSE);
  // A free transfer also supplies the requirements the target lacks, so an upgrade taken without
  // payment brings its lower levels along. A paid one adds just the item.
  if (Cost <= 0) GrantWithPrerequisites(_Target, _Item, FALSE, _Quantity);
  else _Target->AddItem(_Item, _Quantity, FALSE);
  return TRUE;
}

// -- The base: set-up and life -----------------------------------------------------------------

UGloamUIStationScreenBase::UGloamUIStationScreenBase() { Currency = GoldName(); }

// Gives null when the screen has no menu or sits in another kind of menu, so the getters below
// then return null as well.
static UGloamUIStationMenu* StationMenuOf(const UGloamUIMenuScreen* _Screen) { return _Screen ? Cast<UGloamUIStationMenu>(_Screen->Menu) : nullptr; }

UGloamInventorySystem* UGloamUIStationScreenBase::GetMenuHeroInventory() const {
  const UGloamUIStationMenu* Menu = StationMenuOf(this);
  return Menu ? Menu->HeroInventory : nullptr;
}
UGloamInventorySystem* UGloamUIStationScreenBase::GetMenuStockInventory() const {
  const UGloamUIStationMenu* Menu = StationMenuOf(this);
  return Menu ? Menu->StockInventory : nullptr;
}
UGloamInventorySystem_Shop* UGloamUIStationScreenBase::GetMenuUpgradesShop() const {
  const UGloamUIStationMenu* Menu = StationMenuOf(this);
  return Menu ? Menu->UpgradesShop : nullptr;
}

// Meant for screens whose source is a shop. A screen that sells from the hero's inventory must
// override the methods that come here, as the sell screen does with InitEntryState.
UGloamInventorySystem_Shop* UGloamUIStationScreenBase::GetSourceShop() const { return CastCheckedShop(SourceInventory); }

// The order matters: the shop's lock lists are emptied first, BindInventories may then lock items
// again, and after that come the clips, the money and the list, which all depend on the
// inventories.
void UGloamUIStationScreenBase::BindClips() {
  Super::BindClips();
  if (UGloamInventorySystem_Shop* Upgrades = GetMenuUpgradesShop()) {
    Upgrades->EmptyLockedItemNames();
    Upgrades->EmptyUnlockedItemNames();
  }
  BindInventories();
  CounterTextClip = GetScreenClip(TEXT("counterTxt_mc"));
  if (UGFxObject* Holder = GetScreenClip(TEXT("listHolder_mc"))) {
    CostTextClip = Holder->GetObject(TEXT("costTxt_mc"));
    InStockTextClip = Holder->GetObject(TEXT("inStockTxt_mc"));
  }
  if (DisplayerClip) DisplayerClip->SetFunction(TEXT("onButtonActivated_CPP"), this, FName(TEXT("OnButtonClick")));
  EmptyStationClip = GetScreenClip(TEXT("emptyStation_mc"));
  MoneyCounter = ContentClip ? Cast<UGloamUIGFxCounter>(ContentClip->GetObject(TEXT("moneyCounter_mc"), UGloamUIGFxCounter::StaticClass()))
                                   : nullptr;
  if (MoneyCounter) {
    MoneyCounter->Init(FALSE);
    // GetMoney reads the inventories bound above. Stash screens trade without showing money and
    // leave the counter unset.
    if (!bStashMode) MoneyCounter->SetValue(GetMoney(), FString(), TRUE);
  }
  // The list may have been filled before the inventories were known.
  if (ListClip) RefreshList();
}

void UGloamUIStationScreenBase::UpdateScreen(FLOAT _DeltaTime) {
  Super::UpdateScreen(_DeltaTime);
  if (MoneyCounter) MoneyCounter->UpdateCounter(_DeltaTime);
}

void UGloamUIStationScreenBase::ClearMovieObjects() {
  // The inventories are dropped here, but the entries stay until their icons have been
  // unregistered, because the entry names are the way back to the icon references.
  SourceInventory = TargetInventory = nullptr;
  CounterTextClip = CostTextClip = InStockTextClip = EmptyStationClip = nullptr;
  // The counter must release its animator while the pointer is still held.
  if (MoneyCounter) MoneyCounter->ReleaseAnimator();
  MoneyCounter = nullptr;
  for (const FStationItemEntry& Entry : Items) {
    const UGloamInventoryItemSettings* Item = FindItem(Entry.ItemName);
    if (Item && Item->mIconReference && Menu) Menu->UnregisterImage(Item->mIconReference);
  }
  Items.Empty();
  Super::ClearMovieObjects();
}

// Leaving the screen counts as having seen the selected item. The flag is cleared together with
// the shop's own mark, so the badge does not return at the next fill.
void UGloamUIStationScreenBase::OnFocusLost() {
  if (IsSelectionValid() && Items(SelectedIndex).bIsNew) {
    Items(SelectedIndex).bIsNew = FALSE;
    MarkItemSeen(Items(SelectedIndex));
  }
  Super::OnFocusLost();
}

void UGloamUIStationScreenBase::AddReferencedObjects(TArray<UObject*>& ObjectArray) {
  Super::AddReferencedObjects(ObjectArray);
  for (UObject* Object : {(UObject*)SourceInventory, (UObject*)TargetInventory, (UObject*)MoneyCounter})
    if (Object) ObjectArray.AddItem(Object);
}

// -- Filling ---------------------------------------------------------------------------------------

FLOAT UGloamUIStationScreenBase::GetItemPrice(const UGloamInventoryItemSettings* _Item) const { return _Item ? (FLOAT)_Item->mValue : 0.f; }

// The default rule for station screens: an item needs a value above zero, must be in the source,
// and must not be locked if the source is a shop. Overrides that call this first can rely on a
// non-null item once it returns FALSE.
UBOOL UGloamUIStationScreenBase::IsItemHidden(const UGloamInventoryItemSettings* _Item) const {
  if (!_Item || _Item->mValue <= 0 || !SourceInventory || !SourceInventory->HasItem(_Item->GetFName())) return TRUE;
  const UGloamInventorySystem_Shop* Shop = Cast<UGloamInventorySystem_Shop>(SourceInventory);
  return Shop && Shop->IsItemLocked(_Item);
}

void UGloamUIStationScreenBase::InitEntryState(const UGloamInventoryItemSettings* _Item, FStationItemEntry& _Entry) const {
  const UGloamInventorySystem_Shop* Shop = GetSourceShop();
  // New means unlocked during this visit. A locked item can be listed by an override of
  // IsItemHidden, but RequestTransaction will not trade it.
  _Entry.bIsNew = Shop && Shop->IsItemUnlocked(_Item);
  _Entry.ItemState = Shop && Shop->IsItemLocked(_Item) ? FStationItemEntry::STATE_Locked : FStationItemEntry::STATE_Available;
}

// Rebuilds Items from the source inventory, then the movie's list from Items. The entries, the
// counter text and the empty notice are brought up to date even when there is no provider to fill.
void UGloamUIStationScreenBase::FillDataProvider(UGFxObject* _DataProvider) {
  TArray<UGloamInventoryItemSettings*> Candidates;
  if (SourceInventory) {
    if (bStashMode) {
      // The order of the prefixes is the order of the groups in the stash list: core items, gear,
      // focus, consumables, trinkets.
      for (const TCHAR* Prefix : {TEXT("Core"), TEXT("Upgrades_Gear"), TEXT("Upgrades_Focus"), TEXT("Consumables"), TEXT("Item")}) {
        TArray<UGloamInventoryItemSettings*> Found;
        SourceInventory->GetInventoryItemSettings(Found, FString(Prefix));
        Candidates += Found;
      }
    } else if (!GetItemCategory().IsEmpty()) {
      SourceInventory->GetInventoryItemSettings(Candidates, GetItemCategory());
    }
  }
  // Runs backwards, so that a removal does not shift the candidates still to be tested.
  for (INT Index = Candidates.Num() - 1; Index >= 0; --Index) {
    if (!Candidates(Index) || IsItemHidden(Candidates(Index))) Candidates.Remove(Index);
  }
  Items.Empty(Candidates.Num());
  for (UGloamInventoryItemSettings* Item : Candidates) {
    FStationItemEntry Entry;
    Entry.ItemName = Item->GetFName();
    Entry.UnitPrice = RoundStationPrice(GetItemPrice(Item));
    InitEntryState(Item, Entry);
    Items.AddItem(Entry);
  }
  EntryCount = Items.Num();
  if (EntryCount > 0) {
    // Keeps the selection within the new list: index 4 with three entries becomes 2, and -1
    // becomes 0. With an empty list the index is left alone, and IsSelectionValid guards its use.
    SelectedIndex = Min(SelectedIndex, EntryCount - 1);
    if (SelectedIndex == -1) SelectedIndex = 0;
  }
  UpdateAvailableCount();
  if (CostTextClip) CostTextClip->SetVisible(EntryCount > 0);
  if (InStockTextClip) InStockTextClip->SetVisible(EntryCount > 0);
  if (EmptyStationClip) EmptyStationClip->SetVisible(EntryCount == 0);
  if (EntryCount == 0 && DisplayerClip) {
    for (const TCHAR* Child : {TEXT("actionItem_mc"), TEXT("inventoryFullTxt_mc")})
      if (UGFxObject* Clip = DisplayerClip->GetObject(Child)) Clip->SetBool(TEXT("visible"), FALSE);
  }
  if (!_DataProvider || !Menu) return;
  for (INT Index = 0; Index < Items.Num(); ++Index) {
    if (!FindItem(Items(Index).ItemName)) continue;
    UGFxObject* Object = Menu->CreateMovieObject(TEXT("Object"));
    if (!Object) continue;
    FillEntryObject(Index, Object);
    // Written at the entry's own index, even if an earlier item was skipped, because
    // GetEntryObject looks rows up by that index.
    _DataProvider->SetElement(Index, FASValue::Object(Object));
  }
  _DataProvider->SetInt(TEXT("length"), Items.Num());
}

void UGloamUIStationScreenBase::FillEntryObject(INT _Index, UGFxObject* _Object) {
  FStationItemEntry& Entry = Items(_Index);
  UGloamInventoryItemSettings* Item = FindItem(Entry.ItemName);
  if (!Item || !_Object) return;
  _Object->SetString(TEXT("label"), LocalizeItemName(Item, FALSE));
  _Object->SetBool(TEXT("bIsNew"), Entry.bIsNew);
  _Object->SetBool(TEXT("bStashMode"), bStashMode);
  if (!bStashMode) {
    // Price and affordability are left out in stash mode.
    _Object->SetInt(TEXT("unitPrice"), Entry.UnitPrice);
    _Object->SetBool(TEXT("bEnoughMoney"), HasEnoughMoney(Entry.UnitPrice));
  }
  _Object->SetBool(TEXT("bHidePrice"), bHidePrice);
  _Object->SetInt(TEXT("itemState"), Entry.ItemState);
  _Object->SetBool(TEXT("bNewlyPurchasedDisplayerToNotify"), Entry.bNewlyPurchasedDisplayerToNotify);
  _Object->SetBool(TEXT("bNewlyPurchasedListItemToNotify"), Entry.bNewlyPurchasedListItemToNotify);
  _Object->SetBool(TEXT("bSell"), bSell);
  _Object->SetBool(TEXT("bCostInGold"), Currency == GoldName());
  const FString Path = GetItemImagePath(Item);
  _Object->SetString(TEXT("textureName"), Path);
  if (!Path.IsEmpty() && Item->mIconReference && Menu) Menu->RegisterImage(Item->mIconReference, Path);
  // Has to come last: a screen may overwrite common fields, as the stash does with bCostInGold for
  // focus upgrades.
  FillItemDetails(Item, Entry, _Object);
}

// The row object of an entry, or null when the provider is missing or the index is out of range;
// callers test the result.
UGFxObject* UGloamUIStationScreenBase::GetEntryObject(INT _Index) const {
  return DataProvider && Items.IsValidIndex(_Index) ? DataProvider->GetElement(_Index).o : nullptr;
}

// -- Transfers -------------------------------------------------------------------------------------

void UGloamUIStationScreenBase::OnButtonClick(UGFxObject* /*_Button*/) {
  if (!IsInteractive() || IsBlocked() || !ListClip) return;
  // The button belongs to the displayer, so the index comes from the list's own selection.
  RequestTransaction((INT)ListClip->GetFloat(TEXT("selectedIndex")));
}

void UGloamUIStationScreenBase::OnListItemClick(UGFxObject* _Item) {
  if (!IsInteractive() || IsBlocked() || !_Item) return;
  // With the mouse a purchase goes through the displayer's button.
  if (GUsingKeyboardMouse && !_Item->GetBool(TEXT("isKeyboard"))) return;
  RequestTransaction((INT)_Item->GetFloat(TEXT("index")));
}

// The gate for both ways of clicking: entries that are locked or gone stop here. Screens with
// bConfirmTransaction ask first, and the trade then waits for the answer in
// OnTransactionConfirmationDialogEvent.
void UGloamUIStationScreenBase::RequestTransaction(INT _Index) {
  if (!Items.IsValidIndex(_Index) || Items(_Index).ItemState != FStationItemEntry::STATE_Available) return;
  if (!bConfirmTransaction) {
    PerformTransaction(_Index);
    return;
  }
  const UGloamInventoryItemSettings* Item = FindItem(Items(_Index).ItemName);
  const FString Format = LocalizeText(TEXT("Global_TransactionConfirmationMessage"));
  const FString Name = Item ? LocalizeItemName(Item, FALSE) : Items(_Index).ItemName.ToString();
  const FString Text = Format.Replace(TEXT("%s"), *Name);
  UGloamUIComponentManager* Manager = GetUIComponentManager();
  UGloamUIDialogManager* Dialogs = Manager ? Manager->GetComponent<UGloamUIDialogManager>(GLOAMUI_DialogManager) : nullptr;
  // If the question cannot be asked, nothing is traded.
  if (!Dialogs) return;
  UGloamUIDialog* Dialog = UGloamUIDialogManager::CreateDialog(Dialogs, GLOAMDIALOG_Confirmation, Text, 3, 2, UGFxPopUp::StaticClass(), 0.f);
  if (!Dialog) return;
  Dialog->SetCallback(this, FName(TEXT("OnTransactionConfirmationDialogEvent")));
  Dialogs->PushDialog(Dialog);
}

void UGloamUIStationScreenBase::OnTransactionConfirmationDialogEvent(BYTE _Result) {
  if (_Result == DIALOGRESULT_Confirmed) {
    // The dialog carries no index, so the answer applies to the selected entry; the selection must
    // still be the entry that was asked about.
    PerformTransaction(SelectedIndex);
  } else if (FillDisplayerData() && IsSelectionValid()) {
    RefreshDisplayer();
  }
  // Runs for both answers and gives the screen back its activity after the dialog.
  Activate();
}

// Trades one unit, or the whole amount when the item is gold: a source with 240 gold hands over
// 240 in one go. If TransferItem refuses, there is no sound and the entry keeps its state.
void UGloamUIStationScreenBase::PerformTransaction(INT _Index) {
  if (!Items.IsValidIndex(_Index)) return;
  FStationItemEntry& Entry = Items(_Index);
  UGloamInventoryItemSettings* Item = FindItem(Entry.ItemName);
  const INT Quantity = Entry.ItemName == GoldName() && SourceInventory ? SourceInventory->GetItemCount(GoldName()) : 1;
  if (!Item || !TransferItem(SourceInventory, TargetInventory, Item, Entry.UnitPrice, Quantity, Currency)) return;
  if (Menu) {
    Menu->PlayMenuSound(bSell ? MENUSOUND_StationSale : bAlternateSound ? MENUSOUND_StationAlternatePurchase : MENUSOUND_StationPurchase,
                         FALSE);
  }
  // When the last unit has left the source, the entry stays in the list as gone, so the indices of
  // the others do not move. The two flags let displayer and list each react once.
  if (!SourceInventory->HasItem(Entry.ItemName)) {
    Entry.bNewlyPurchasedDisplayerToNotify = Entry.bNewlyPurchasedListItemToNotify = TRUE;
    Entry.ItemState = FStationItemEntry::STATE_Gone;
  }
  OnTransactionDone(_Index);
}

// The plain ending of a trade, working on the selected entry. Screens that animate stocks or show
// a pop-up override it and call this version by its class name when they are ready.
void UGloamUIStationScreenBase::OnTransactionDone(INT /*_Index*/) {
  if (IsSelectionValid() && Items(SelectedIndex).bIsNew) {
    Items(SelectedIndex).bIsNew = FALSE;
    MarkItemSeen(Items(SelectedIndex));
  }
  RefreshEntryObject(SelectedIndex);
  UpdateAvailableCount();
  UpdateMoneyDisplay(SelectedIndex);
}

// Follows each finished trade, in stash mode too: there the counter and its sound are skipped, but
// the component still learns that a transaction took place.
void UGloamUIStationScreenBase::UpdateMoneyDisplay(INT /*_Index*/) {
  if (!bStashMode && MoneyCounter) {
    MoneyCounter->SetValue(GetMoney(), FString(), FALSE);
    if (const UGloamUIStationMenu* Menu = StationMenuOf(this)) {
      PlaySoundEvent(Currency == GoldName() ? Menu->GetGoldSound() : Currency == FocusPointName() ? Menu->GetFocusPointSound() : nullptr, FALSE);
    }
  }
  // A purchase can put other rows out of reach and a sale can bring them back, so the rows are
  // judged again with the new amount.
  RefreshAffordability();
  if (UGloamUIStationMenu* Menu = StationMenuOf(this)) {
    if (auto* Component = Cast<UGloamUIStationMenuComponent>(Menu->GetOuter())) Component->bTransactionDone = 1;
  }
}

// The money of the paying side, which is the target when buying. Screens on which the hero is the
// source override this.
INT UGloamUIStationScreenBase::GetMoney() const { return TargetInventory ? TargetInventory->GetItemCount(Currency) : 0; }

void UGloamUIStationScreenBase::MarkItemSeen(const FStationItemEntry& _Entry) { MarkShopItemSeen(GetSourceShop(), _Entry.ItemName); }

// -- Refreshing --------------------------------------------------------------------------------------

void UGloamUIStationScreenBase::RefreshEntryObject(INT _Index) {
  // A list whose length differs from Items does not match the entries, so an index could hit the
  // wrong row; such a list is left alone.
  if (!Items.IsValidIndex(_Index) || !DataProvider || (INT)DataProvider->GetFloat(TEXT("length")) != Items.Num()) return;
  FStationItemEntry& Entry = Items(_Index);
  if (UGFxObject* Object = GetEntryObject(_Index)) {
    Object->SetBool(TEXT("bIsNew"), Entry.bIsNew);
    Object->SetInt(TEXT("itemState"), Entry.ItemState);
    Object->SetBool(TEXT("bNewlyPurchasedDisplayerToNotify"), Entry.bNewlyPurchasedDisplayerToNotify);
    Object->SetBool(TEXT("bNewlyPurchasedListItemToNotify"), Entry.bNewlyPurchasedListItemToNotify);
    if (!bStashMode) Object->SetBool(TEXT("bEnoughMoney"), HasEnoughMoney(Entry.UnitPrice));
    RefreshItemStocks(Entry, Object);
  }
  // The list is invalidated before RefreshListRows clears the purchase flag on the entry, so the
  // rows can still take the flag from their object.
  if (ListClip) ListClip->Invoke(TEXT("invalidateData"));
  RefreshListRows();
  if (_Index == SelectedIndex && FillDisplayerData() && IsSelectionValid()) RefreshDisplayer();
}

void UGloamUIStationScreenBase::RefreshAffordability() {
  if (bStashMode || !DataProvider || (INT)DataProvider->GetFloat(TEXT("length")) != Items.Num()) return;
  for (INT Index = 0; Index < Items.Num(); ++Index) {
    // Locked and gone entries cannot be bought, so their affordability does not matter.
    if (Items(Index).ItemState != FStationItemEntry::STATE_Available) continue;
    if (UGFxObject* Object = GetEntryObject(Index)) Object->SetBool(TEXT("bEnoughMoney"), HasEnoughMoney(Items(Index).UnitPrice));
  }
  if (ListClip) ListClip->Invoke(TEXT("invalidateData"));
  RefreshListRows();
}

void UGloamUIStationScreenBase::UpdateAvailableCount() {
  INT Count = 0;
  // Counts the entries that can still be traded and not the rows: five rows of which one is gone
  // give 4.
  for (const FStationItemEntry& Entry : Items) Count += Entry.ItemState == FStationItemEntry::STATE_Available ? 1 : 0;
  if (!CounterTextClip || !Menu) return;
  const FString Format = Menu->Translate(TEXT("Global_AvailableItems"));
  SetGFxTextFieldText(CounterTextClip, Format.Replace(TEXT("%d"), *FString::Printf(TEXT("%d"), Count)));
}

UBOOL UGloamUIStationScreenBase::OnCurrentIndexChanged(INT _OldIndex, INT _NewIndex) {
  const UBOOL bResult = Super::OnCurrentIndexChanged(_OldIndex, _NewIndex);
  // An item counts as seen when the selection moves off it. A refresh that keeps the index leaves
  // the badge, and an old index of -1 is caught by the range check.
  if (_OldIndex != _NewIndex && Items.IsValidIndex(_OldIndex) && Items(_OldIndex).bIsNew) {
    Items(_OldIndex).bIsNew = FALSE;
    MarkItemSeen(Items(_OldIndex));
    RefreshEntryObject(_OldIndex);
  }
  return bResult;
}

// The result tells whether a valid entry is selected, not whether it has a row object;
// RefreshDisplayer therefore tests DisplayerData again.
UBOOL UGloamUIStationScreenBase::FillDisplayerData() {
  DisplayerData = IsSelectionValid() ? GetEntryObject(SelectedIndex) : nullptr;
  return IsSelectionValid();
}

void UGloamUIStationScreenBase::RefreshDisplayer() {
  if (IsSelectionValid() && DisplayerData) {
    FStationItemEntry& Entry = Items(SelectedIndex);
    // The flag is handed to the displayer's object and then cleared on the entry, so the next
    // refresh writes FALSE and the purchase is announced once.
    DisplayerData->SetBool(TEXT("bNewlyPurchasedDisplayerToNotify"), Entry.bNewlyPurchasedDisplayerToNotify);
    Entry.bNewlyPurchasedDisplayerToNotify = FALSE;
  }
  Super::RefreshDisplayer();
}

void UGloamUIStationScreenBase::RefreshListRows() {
  // The list's counterpart of the flag in RefreshDisplayer, cleared once the rows have been
  // invalidated.
  if (IsSelectionValid()) Items(SelectedIndex).bNewlyPurchasedListItemToNotify = FALSE;
}

void UGloamUIStationScreenBase::OnResourceLoaded(UGloamObjectReferenceBase* _Reference) {
  if (_Reference && DisplayerData && IsSelectionValid()) {
    const FString Shown = DisplayerData->GetString(TEXT("textureName"));
    const FString Loaded = MakeImagePath(_Reference->mPackageName, _Reference->mObjectName);
    if (!Shown.IsEmpty() && !Shown.Equals(Loaded, FALSE)) {
      DisplayerData->SetString(TEXT("textureName"), Shown);
      RefreshDisplayer();
    }
  }
  Super::OnResourceLoaded(_Reference);
}

void UGloamUIStationScreenBase::OnRendererSettingsInvalidated() { InvalidateRendererSettings(); }

void UGloamUIStationScreenBase::OnDialogAccepted() {
  if (Menu) Menu->PlayMenuSound(MENUSOUND_Confirm, FALSE);
  Activate();
}

// -- Upgrade chains ----------------------------------------------------------------------------------

FString UGloamUIStationScreenBase::GetUpgradePrefix(const UGloamInventoryItemSettings* _Item) const {
  // A stash mixes kinds, so the prefix comes from the item itself; the other screens show one
  // category and use that.
  return bStashMode ? GetCategoryOfStashItemType(GetStashItemType(_Item)) : GetItemCategory();
}

// Fills UpgradeLevels from the lowest to the highest level, starting at the entry and extending it
// both ways. For level 2 of three, the way down gives 1, 2 and the way up adds 3. The result is
// TRUE for two levels or more; an item without relatives leaves a list of one and FALSE. When it
// gives up before the list is emptied, the old levels remain.
UBOOL UGloamUIStationScreenBase::BuildUpgradeChain(FStationItemEntry& _Entry) {
  const AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  const UGloamInventorySystem* Hero = HeroInventory();
  if (!Game || !Game->ItemDatabase || !GetHeroPawn()) return FALSE;
  const FString Prefix = GetUpgradePrefix(FindItem(_Entry.ItemName));
  if (Prefix.IsEmpty()) return FALSE;
  auto Usable = [&](FName _Name) {
    return FindItem(_Name) && !IsDLCName(_Name) && _Name.ToString().StartsWith(Prefix);
  };
  _Entry.UpgradeLevels.Empty();
  // Down the chain: the first usable requirement of each level is the level below.
  for (FName Current = _Entry.ItemName; !Current.IsNone() && !_Entry.UpgradeLevels.ContainsItem(Current);) {
    _Entry.UpgradeLevels.InsertItem(Current, 0);
    const UGloamInventoryItemSettings* Item = FindItem(Current);
    FName Next;
    // In stash mode the search goes below a level when the hero holds that level; otherwise the
    // chain starts there.
    if (Item && !IsDLCName(Current) && (!bStashMode || (Hero && Hero->HasItem(Current)))) {
      TArray<FName> Required;
      Item->GetRequiredItemNames(Required);
      for (const FName& Name : Required) {
        if (Usable(Name)) {
          Next = Name;
          break;
        }
      }
    }
    Current = Next;
  }
  // Up the chain: the first item of the category that requires the highest level so far.
  for (UBOOL bFound = TRUE; bFound;) {
    bFound = FALSE;
    const FName Highest = _Entry.UpgradeLevels.Last();
    for (FGloamFilteredItemIterator It(Game->ItemDatabase, Prefix); It; ++It) {
      const FName Candidate = It->GetFName();
      if (_Entry.UpgradeLevels.ContainsItem(Candidate)) continue;
      // Names beginning with DLC are left out unless this is a stash and the hero already holds
      // the item.
      if (IsDLCName(Candidate) && !(bStashMode && Hero && Hero->HasItem(Candidate))) continue;
      TArray<FName> Required;
      It->GetRequiredItemNames(Required);
      if (!Required.ContainsItem(Highest)) continue;
      UBOOL bBlocked = FALSE;
      for (const FName& Name : Required) bBlocked = bBlocked || (IsDLCName(Name) && !(bStashMode && Hero && Hero->HasItem(Name)));
      if (!bBlocked) {
        _Entry.UpgradeLevels.AddItem(Candidate);
        bFound = TRUE;
      }
      // The first item that requires the top level settles the pass. If it is blocked by one of
      // its other requirements, the chain ends there and no second candidate is tried.
      break;
    }
  }
  return _Entry.UpgradeLevels.Num() > 1;
}

// Finds the level after the entry's own and unlocks it in the shop. NAME_None means that the
// source is no shop, that the chain is unknown or finished, or that the target cannot use the
// level. To be called after the purchase, so that the target is judged with the bought level in
// hand.
FName UGloamUIStationScreenBase::FindNextUpgradeLevel(FStationItemEntry& _Entry) {
  UGloamInventorySystem_Shop* Shop = Cast<UGloamInventorySystem_Shop>(SourceInventory);
  if (!Shop) return NAME_None;
  if (_Entry.UpgradeLevels.Num() == 0) BuildUpgradeChain(_Entry);
  if (_Entry.UpgradeLevels.Num() == 0) return NAME_None;
  const INT Position = _Entry.UpgradeLevels.FindItemIndex(_Entry.ItemName);
  // With levels 1, 2, 3 and the entry at level 2, the position is 1 and the next index 2. An entry
  // missing from its own chain starts at index 0.
  const INT NextIndex = Position == INDEX_NONE ? 0 : Position + 1;
  if (!_Entry.UpgradeLevels.IsValidIndex(NextIndex)) return NAME_None;
  const FName Next = _Entry.UpgradeLevels(NextIndex);
  const UGloamInventoryItemSettings* Item = FindItem(Next);
  if (!Item || !CanUseInventoryObject(TargetInventory, Item)) return NAME_None;
  UnlockShopItem(Shop, Next);
  return Next;
}

// Turns a bought row into the offer of the next level, in place, so that the list keeps its length
// and its indices. The cached chain stays, as it covers the next level too. When no next level is
// available, the entry remains as the trade left it.
void UGloamUIStationScreenBase::AdvanceToNextLevel(INT _Index) {
  if (!Items.IsValidIndex(_Index)) return;
  FStationItemEntry& Entry = Items(_Index);
  const FName Next = FindNextUpgradeLevel(Entry);
  if (!Next.IsNone()) {
    const UGloamInventoryItemSettings* Item = FindItem(Next);
    Entry.ItemName = Next;
    Entry.UnitPrice = RoundStationPrice(GetItemPrice(Item));
    // Depends on FindNextUpgradeLevel having unlocked the item: the new state is read from the
    // shop's lists and then written to the row.
    InitEntryState(Item, Entry);
    if (UGFxObject* Object = GetEntryObject(_Index)) FillEntryObject(_Index, Object);
    if (ListClip) ListClip->Invoke(TEXT("invalidateData"));
    RefreshListRows();
    if (_Index == SelectedIndex && FillDisplayerData()) RefreshDisplayer();
  } else {
    RefreshEntryObject(SelectedIndex);
  }
  UpdateAvailableCount();
}

// Writes the effect texts and the level numbers. The chain is built at first use and kept in the
// entry, which saves searching the database at each refresh.
void UGloamUIStationScreenBase::SetUpgradeLevelMembers(FStationItemEntry& _Entry, UGFxObject* _Object) {
  if (!_Object) return;
  if (_Entry.UpgradeLevels.Num() == 0) BuildUpgradeChain(_Entry);
  if (_Entry.UpgradeLevels.Num() < 2) {
    _Object->SetString(TEXT("effect"), GetItemEffectText(FindItem(_Entry.ItemName)));
  } else if (UGFxObject* Effects = Menu ? Menu->CreateMovieArray() : nullptr) {
    for (INT Level = 0; Level < _Entry.UpgradeLevels.Num(); ++Level)
      Effects->SetElement(Level, FASValue::String(GetItemEffectText(FindItem(_Entry.UpgradeLevels(Level)))));
    _Object->SetObject(TEXT("effects"), Effects);
  }
  const INT Position = _Entry.UpgradeLevels.FindItemIndex(_Entry.ItemName);
  INT Current = (Position == INDEX_NONE ? -1 : Position) + 1;
  // With three levels and level 2 on offer, the position is 1 and currentLevel is 2; once it has
  // been bought and is gone, 3. That is the number the journal's gear page gives for an owned
  // level 2.
  if (_Entry.ItemState == FStationItemEntry::STATE_Gone) ++Current;
  _Object->SetInt(TEXT("currentLevel"), Current);
  _Object->SetInt(TEXT("maxLevel"), _Entry.UpgradeLevels.Num());
}

// -- Pop-ups, stocks and titles ------------------------------------------------------------------------

void UGloamUIStationScreenBase::ShowUpgradePopUp(INT _Index, INT& _PendingIndex) {
  if (!Items.IsValidIndex(_Index)) return;
  const UGloamInventoryItemSettings* Item = FindItem(Items(_Index).ItemName);
  UGloamUIComponentManager* Manager = GetUIComponentManager();
  UGloamUIDialogManager* Dialogs = Manager ? Manager->GetComponent<UGloamUIDialogManager>(GLOAMUI_DialogManager) : nullptr;
  if (!Dialogs) return;
  UGloamUIDialog* Dialog =
      UGloamUIDialogManager::CreateDialog(Dialogs, GLOAMDIALOG_Ok, Menu ? Menu->Translate(TEXT("UpgradeUnLocked")) : FString(), 3, 2,
                                          UGFxPopUp::StaticClass(), 0.f);
  if (!Dialog) return;
  SetUIDataString(Dialog->Data, TEXT("linkageId"), TEXT("gloam.menu.UpgradePopUp"));
  SetUIDataString(Dialog->Data, TEXT("localizedName"), LocalizeItemName(Item, FALSE));
  SetUIDataString(Dialog->Data, TEXT("desc"), LocalizeItemBoughtText(Item));
  SetUIDataString(Dialog->Data, TEXT("textureName"), GetItemImagePath(Item));
  Dialog->SetCallback(this, FName(TEXT("OnDialogConfirmationEvent")));
  Dialogs->PushDialog(Dialog);
  _PendingIndex = _Index;
}

void UGloamUIStationScreenBase::FinishUpgradePopUp(INT& _PendingIndex, UBOOL _bAdvance) {
  // Called by class name on purpose: the overrides of OnDialogAccepted call this method, so a
  // virtual call would come back here without end.
  UGloamUIStationScreenBase::OnDialogAccepted();
  if (!Items.IsValidIndex(_PendingIndex)) {
    _PendingIndex = -1;
    return;
  }
  // Screens with upgrade chains move the row on to its next level; the others end the trade in the
  // plain way and leave the row as gone.
  if (_bAdvance) {
    AdvanceToNextLevel(_PendingIndex);
    if (FillDisplayerData()) RefreshDisplayer();
    UpdateMoneyDisplay(_PendingIndex);
  } else {
    UGloamUIStationScreenBase::OnTransactionDone(_PendingIndex);
  }
  // Forgets the index, so a later accepted dialog does not finish the same trade twice.
  _PendingIndex = -1;
}

// pawnStock is the hero's count and stationStock the other side's, whichever of the two is the
// source. _bSourceIsStation says how to read them: TRUE when buying, FALSE when selling.
void UGloamUIStationScreenBase::SetStockMembers(const FStationItemEntry& _Entry, UGFxObject* _Object, UBOOL _bSourceIsStation) const {
  const UGloamInventoryItemSettings* Item = FindItem(_Entry.ItemName);
  if (!_Object || !SourceInventory || !TargetInventory) return;
  if (_bSourceIsStation) {
    _Object->SetInt(TEXT("stationStock"), SourceInventory->GetItemCount(_Entry.ItemName));
    _Object->SetInt(TEXT("pawnStock"), TargetInventory->GetItemCount(_Entry.ItemName));
    const INT Max = TargetInventory->GetItemMaxCount(Item);
    // An unlimited item gets no maximum at all, so the special value does not reach the movie as a
    // number.
    if (Max != UGloamInventorySystem::UnlimitedCount) _Object->SetInt(TEXT("pawnStockMax"), Max);
  } else {
    _Object->SetInt(TEXT("pawnStock"), SourceInventory->GetItemCount(_Entry.ItemName));
    _Object->SetInt(TEXT("stationStock"), TargetInventory->GetItemCount(_Entry.ItemName));
  }
}

// The animation flag is up just while the row is refreshed and comes down again afterwards, so the
// next refresh does not replay it. The base method is named explicitly because the overrides of
// OnTransactionDone call this one.
void UGloamUIStationScreenBase::RunStockAnimation(INT _Index) {
  UGFxObject* Object = GetEntryObject(_Index);
  if (Object) Object->SetBool(TEXT("stocksAnim"), TRUE);
  UGloamUIStationScreenBase::OnTransactionDone(_Index);
  if (Object) Object->SetBool(TEXT("stocksAnim"), FALSE);
}

void UGloamUIStationScreenBase::SetStashTitles(const TCHAR* _TitleKey, const TCHAR* _DescKey) {
  SetGFxTextFieldText(GetScreenClip(TEXT("titleTxt_mc")), LocalizeText(_TitleKey));
  SetGFxTextFieldText(GetScreenClip(TEXT("descTxt_mc")), LocalizeText(_DescKey));
}

// -- Buy consumables ---------------------------------------------------------------------------------

void UGloamUIStationBuyConsumablesScreen::BindInventories() {
  SourceInventory = GetMenuStockInventory();
  TargetInventory = GetMenuHeroInventory();
  const AGloamPawn_Hero* Hero = GetHeroPawn();
  // Kept for the discounts in GetItemPrice. It is null without a hero or when the slot holds
  // another kind of manager, and prices then carry no discount.
  ItemUpgradeManager = Hero ? Cast<UGloamItemUpgradeManager>(Hero->mUpgradeManagers[HEROUPGRADES_Third]) : nullptr;
}

// Multiplies the item's value by the difficulty's scale, the owned discounts and the custom mode's
// factor; a part that is missing counts as 1. A value of 100 with scale 1.5, discount 0.8 and
// factor 2 gives 240. The result is rounded later, in FillDataProvider.
FLOAT UGloamUIStationBuyConsumablesScreen::GetItemPrice(const UGloamInventoryItemSettings* _Item) const {
  if (!_Item) return 0.f;
  const UGloamDifficultySettingsGP* Difficulty = AGloamGameInfo::GetCurrent() ? GetRunningDifficultyGPSettings() : nullptr;
  const FLOAT Factor = Difficulty ? Difficulty->ConsumablePriceScale : 1.f;
  FLOAT Discount = 1.f;
  if (ItemUpgradeManager && ItemUpgradeManager->mUpgrades) {
    Discount = ItemUpgradeManager->GetOwnedUpgradeValue(ItemUpgradeManager->mUpgrades->mConsumablePriceDiscountUpgrades);
    // For this one item the second discount is applied on top of the first: 0.8 and 0.5 together
    // leave 0.4 of the price.
    if (_Item->GetFName() == FName(TEXT("Consumables_Focus")))
      Discount *= ItemUpgradeManager->GetOwnedUpgradeValue(ItemUpgradeManager->mUpgrades->mFocusPotionPriceDiscountUpgrades);
  }
  FLOAT Multiplier = 1.f;
  const AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  if (const UGloamCustomHardestModeManager* Mode = Game ? Game->CustomHardestModeManager : nullptr) {
    if (Mode->IsSwitchOn(CHM_ExpensiveTools) && Mode->mSwitchesSettings) Multiplier = Mode->mSwitchesSettings->ExpensiveToolsPriceFactor;
  }
  return Factor * (FLOAT)_Item->mValue * Discount * Multiplier;
}

UBOOL UGloamUIStationBuyConsumablesScreen::IsItemHidden(const UGloamInventoryItemSettings* _Item) const {
  if (Super::IsItemHidden(_Item)) return TRUE;
  const AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  const UGloamCustomHardestModeManager* Mode = Game ? Game->CustomHardestModeManager : nullptr;
  // Without a custom mode manager the base rule alone decides.
  return Mode && !Mode->IsItemAllowed(_Item);
}

void UGloamUIStationBuyConsumablesScreen::FillItemDetails(const UGloamInventoryItemSettings* _Item, FStationItemEntry& _Entry, UGFxObject* _Object) {
  _Object->SetString(TEXT("icon"), _Entry.ItemName.ToString());
  _Object->SetBool(TEXT("stocksFromLeft"), TRUE);
  _Object->SetBool(TEXT("stocksAnim"), FALSE);
  _Object->SetString(TEXT("desc"), LocalizeItemDescription(_Item));
  SetStockMembers(_Entry, _Object, TRUE);
}

void UGloamUIStationBuyConsumablesScreen::OnTransactionDone(INT _Index) { RunStockAnimation(_Index); }

// Reads the counts again from both inventories, so a refresh after a trade shows the new stocks.
void UGloamUIStationBuyConsumablesScreen::RefreshItemStocks(FStationItemEntry& _Entry, UGFxObject* _Object) { SetStockMembers(_Entry, _Object, TRUE); }

void UGloamUIStationBuyConsumablesScreen::ClearMovieObjects() {
  Super::ClearMovieObjects();
  ItemUpgradeManager = nullptr;
}

// -- Sell consumables --------------------------------------------------------------------------------

void UGloamUIStationSellConsumablesScreen::BindInventories() {
  SourceInventory = GetMenuHeroInventory();
  TargetInventory = GetMenuStockInventory();
}

FLOAT UGloamUIStationSellConsumablesScreen::GetItemPrice(const UGloamInventoryItemSettings* _Item) const {
  // Selling brings half the value. A value of 25 gives 12.5, which RoundStationPrice turns into
  // 13.
  return _Item ? (FLOAT)_Item->mValue * 0.5f : 0.f;
}

// The source here is the hero's inventory, so the base version with its asserting shop cast must
// not run. Nothing is new or locked when selling.
void UGloamUIStationSellConsumablesScreen::InitEntryState(const UGloamInventoryItemSettings*, FStationItemEntry& _Entry) const {
  _Entry.bIsNew = FALSE;
  _Entry.ItemState = FStationItemEntry::STATE_Available;
}

void UGloamUIStationSellConsumablesScreen::FillItemDetails(const UGloamInventoryItemSettings*, FStationItemEntry& _Entry, UGFxObject* _Object) {
  _Object->SetString(TEXT("icon"), _Entry.ItemName.ToString());
  _Object->SetBool(TEXT("stocksFromLeft"), FALSE);
  _Object->SetBool(TEXT("stocksAnim"), FALSE);
  SetStockMembers(_Entry, _Object, FALSE);
}

void UGloamUIStationSellConsumablesScreen::OnTransactionDone(INT _Index) { RunStockAnimation(_Index); }

void UGloamUIStationSellConsumablesScreen::RefreshItemStocks(FStationItemEntry& _Entry, UGFxObject* _Object) { SetStockMembers(_Entry, _Object, FALSE); }

// When selling, the hero is the source, so the money is counted there and not at the target.
INT UGloamUIStationSellConsumablesScreen::GetMoney() const { return SourceInventory ? SourceInventory->GetItemCount(Currency) : 0; }

// -- Buy upgrades and trinkets ---------------------------------------------------------------------------

namespace {

// The shop's items of the category that the hero cannot use yet are locked (not listed).
void LockUnusableShopItems(UGloamInventorySystem_Shop* _Shop, const UGloamInventorySystem* _Hero, const FString& _Category) {
  // Runs while a screen binds, after the base has emptied the lock lists and before the list is
  // filled. The locks put here keep higher levels off the list until FindNextUpgradeLevel releases
  // them.
  if (!_Shop) return;
  TArray<UGloamInventoryItemSettings*> Held;
  _Shop->GetInventoryItemSettings(Held, _Category);
  for (UGloamInventoryItemSettings* Item : Held)
    if (Item && _Shop->HasItem(Item->GetFName()) && !CanUseInventoryObject(_Hero, Item)) _Shop->LockItem(Item);
}

}  // namespace

void UGloamUIStationBuyUpgradesScreen::BindInventories() {
  LockUnusableShopItems(GetMenuUpgradesShop(), GetMenuHeroInventory(), GetItemCategory());
  SourceInventory = GetMenuUpgradesShop();
  TargetInventory = GetMenuHeroInventory();
}

FLOAT UGloamUIStationBuyUpgradesScreen::GetItemPrice(const UGloamInventoryItemSettings* _Item) const {
  if (!_Item) return 0.f;
  const UGloamDifficultySettingsGP* Difficulty = AGloamGameInfo::GetCurrent() ? GetRunningDifficultyGPSettings() : nullptr;
  return (FLOAT)_Item->mValue * (Difficulty ? Difficulty->UpgradePriceScale : 1.f);
}

UBOOL UGloamUIStationBuyUpgradesScreen::IsItemHidden(const UGloamInventoryItemSettings* _Item) const {
  // The base has rejected a null item by the time the right side is evaluated. An item the hero
  // already holds is not offered a second time.
  if (Super::IsItemHidden(_Item) || (TargetInventory && TargetInventory->HasItem(_Item->GetFName()))) return TRUE;
  const AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  if (Game && Game->CustomHardestModeManager && !Game->CustomHardestModeManager->IsItemAllowed(_Item)) return TRUE;
  TArray<FName> Required;
  _Item->GetRequiredItemNames(Required);
  // A requirement that the database knows and whose name begins with DLC hides the item; names
  // that cannot be found are ignored.
  for (const FName& Name : Required)
    if (FindItem(Name) && IsDLCName(Name)) return TRUE;
  return FALSE;
}

void UGloamUIStationBuyUpgradesScreen::FillItemDetails(const UGloamInventoryItemSettings*, FStationItemEntry& _Entry, UGFxObject* _Object) {
  SetUpgradeLevelMembers(_Entry, _Object);
}

// The row is not refreshed yet: the pop-up comes first, and OnDialogAccepted then moves the row on
// to the next level.
void UGloamUIStationBuyUpgradesScreen::OnTransactionDone(INT _Index) { ShowUpgradePopUp(_Index, PendingPopUpIndex); }

void UGloamUIStationBuyUpgradesScreen::RefreshItemStocks(FStationItemEntry& _Entry, UGFxObject* _Object) { SetUpgradeLevelMembers(_Entry, _Object); }

void UGloamUIStationBuyUpgradesScreen::OnDialogAccepted() { FinishUpgradePopUp(PendingPopUpIndex, TRUE); }

void UGloamUIStationBuyBuffsScreen::BindInventories() {
  // The same locking as for upgrades, but for this screen's own category.
  LockUnusableShopItems(GetMenuUpgradesShop(), GetMenuHeroInventory(), GetItemCategory());
  SourceInventory = GetMenuUpgradesShop();
  TargetInventory = GetMenuHeroInventory();
}

UBOOL UGloamUIStationBuyBuffsScreen::IsItemHidden(const UGloamInventoryItemSettings* _Item) const {
  return Super::IsItemHidden(_Item) || (TargetInventory && TargetInventory->HasItem(_Item->GetFName()));
}

void UGloamUIStationBuyBuffsScreen::FillItemDetails(const UGloamInventoryItemSettings* _Item, FStationItemEntry&, UGFxObject* _Object) {
  _Object->SetString(TEXT("desc"), LocalizeItemDescription(_Item));
  _Object->SetString(TEXT("effect"), GetItemEffectText(_Item));
}

void UGloamUIStationBuyBuffsScreen::OnTransactionDone(INT _Index) { ShowUpgradePopUp(_Index, PendingPopUpIndex); }

// Trinkets are not followed by a next level here, so the bought row is refreshed and stays as
// gone.
void UGloamUIStationBuyBuffsScreen::OnDialogAccepted() { FinishUpgradePopUp(PendingPopUpIndex, FALSE); }

// -- Stash ---------------------------------------------------------------------------------------------

namespace {

// Writes the fields that depend on the kind of item, for both stash screens. _bTake tells which
// side is the hero: the target when taking, the source when depositing. It is also used to refresh
// stocks, so it must be able to run again on the same object.
void FillStashDetails(UGloamUIStationScreenBase& _Screen, const UGloamInventoryItemSettings* _Item, FStationItemEntry& _Entry,
                      UGFxObject* _Object, UBOOL _bTake) {
  const BYTE Type = GetStashItemType(_Item);
  _Object->SetInt(TEXT("stashItemType"), Type);
  switch (Type) {
  case STASHITEM_Consumable:
  case STASHITEM_Gold:
    _Object->SetString(TEXT("icon"), _Entry.ItemName.ToString());
    _Object->SetBool(TEXT("stocksFromLeft"), _bTake);
    _Object->SetBool(TEXT("stocksAnim"), FALSE);
    if (Type == STASHITEM_Consumable) _Object->SetString(TEXT("desc"), LocalizeItemDescription(_Item));
    if (_Screen.SourceInventory && _Screen.TargetInventory) {
      if (_bTake) {
        _Object->SetInt(TEXT("stationStock"), _Screen.SourceInventory->GetItemCount(_Entry.ItemName));
        _Object->SetInt(TEXT("pawnStock"), _Screen.TargetInventory->GetItemCount(_Entry.ItemName));
        const INT Max = _Screen.TargetInventory->GetItemMaxCount(_Item);
        // The cap matters just when the hero receives the item, so the deposit branch leaves it
        // out.
        if (Max != UGloamInventorySystem::UnlimitedCount) _Object->SetInt(TEXT("pawnStockMax"), Max);
      } else {
        _Object->SetInt(TEXT("pawnStock"), _Screen.SourceInventory->GetItemCount(_Entry.ItemName));
        _Object->SetInt(TEXT("stationStock"), _Screen.TargetInventory->GetItemCount(_Entry.ItemName));
      }
    }
    break;
  case STASHITEM_Trinket:
    _Object->SetString(TEXT("desc"), LocalizeItemDescription(_Item));
    _Object->SetString(TEXT("effect"), GetItemEffectText(_Item));
    break;
  case STASHITEM_GearUpgrade:
  case STASHITEM_FocusUpgrade:
    // Upgrades can be taken but are not offered for deposit, so that side needs no level details.
    if (!_bTake) break;
    // Replaces the value that FillEntryObject derived from the screen's currency.
    if (Type == STASHITEM_FocusUpgrade) _Object->SetBool(TEXT("bCostInGold"), FALSE);
    _Screen.SetUpgradeLevelMembers(_Entry, _Object);
    break;
  default: break;
  }
}

// A stash that is a shop and has the item locked does not offer it.
UBOOL IsLockedIn(const UGloamInventorySystem* _Inventory, const UGloamInventoryItemSettings* _Item) {
  // The cast may fail here without harm: an inventory that is not a shop has no locks, and the
  // answer is FALSE.
  const UGloamInventorySystem_Shop* Shop = Cast<UGloamInventorySystem_Shop>(_Inventory);
  return Shop && Shop->IsItemLocked(_Item);
}

}  // namespace

void UGloamUIStashTakeScreen::BindInventories() {
  SourceInventory = GetMenuStockInventory();
  TargetInventory = GetMenuHeroInventory();
}

void UGloamUIStashTakeScreen::BindClips() {
  Super::BindClips();
  SetStashTitles(TEXT("Stash_Take_Title"), TEXT("Stash_Take_Desc"));
}

// Does not call the base, so an item with a value of zero can be taken as well. Gold and
// consumables may be taken repeatedly; upgrades and trinkets are hidden once the hero has them.
UBOOL UGloamUIStashTakeScreen::IsItemHidden(const UGloamInventoryItemSettings* _Item) const {
  if (!_Item || !SourceInventory || !SourceInventory->HasItem(_Item->GetFName()) || IsLockedIn(SourceInventory, _Item)) return TRUE;
  switch (GetStashItemType(_Item)) {
  case STASHITEM_Consumable:
  case STASHITEM_Gold: return FALSE;
  case STASHITEM_GearUpgrade:
  case STASHITEM_Trinket:
  case STASHITEM_FocusUpgrade: return TargetInventory && TargetInventory->HasItem(_Item->GetFName());
  default: return TRUE;
  }
}

void UGloamUIStashTakeScreen::FillItemDetails(const UGloamInventoryItemSettings* _Item, FStationItemEntry& _Entry, UGFxObject* _Object) {
  FillStashDetails(*this, _Item, _Entry, _Object, TRUE);
}

// Chooses the ending by kind: counted items animate their stocks at once, while single items show
// a pop-up and finish in OnDialogAccepted.
void UGloamUIStashTakeScreen::OnTransactionDone(INT _Index) {
  const BYTE Type = Items.IsValidIndex(_Index) ? GetStashItemTypeByName(Items(_Index).ItemName) : (BYTE)STASHITEM_Other;
  if (Type == STASHITEM_Consumable || Type == STASHITEM_Gold) {
    RunStockAnimation(_Index);
  } else if (Type == STASHITEM_Trinket || Type == STASHITEM_GearUpgrade || Type == STASHITEM_FocusUpgrade) {
    ShowUpgradePopUp(_Index, PendingPopUpIndex);
  } else {
    Super::OnTransactionDone(_Index);
  }
}

// Trinkets have neither stocks nor levels, so nothing of theirs needs a refresh.
void UGloamUIStashTakeScreen::RefreshItemStocks(FStationItemEntry& _Entry, UGFxObject* _Object) {
  const BYTE Type = GetStashItemTypeByName(_Entry.ItemName);
  if (Type == STASHITEM_GearUpgrade || Type == STASHITEM_FocusUpgrade) SetUpgradeLevelMembers(_Entry, _Object);
  else if (Type != STASHITEM_Trinket) FillStashDetails(*this, FindItem(_Entry.ItemName), _Entry, _Object, TRUE);
}

void UGloamUIStashTakeScreen::OnDialogAccepted() {
  // The kind is read before FinishUpgradePopUp runs, because that call may put another item into
  // the entry and resets the pending index.
  const BYTE Type = Items.IsValidIndex(PendingPopUpIndex) ? GetStashItemTypeByName(Items(PendingPopUpIndex).ItemName) : (BYTE)STASHITEM_Other;
  FinishUpgradePopUp(PendingPopUpIndex, Type == STASHITEM_GearUpgrade || Type == STASHITEM_FocusUpgrade);
}

void UGloamUIStashDepositScreen::BindInventories() {
  SourceInventory = GetMenuHeroInventory();
  TargetInventory = GetMenuStockInventory();
}

void UGloamUIStashDepositScreen::BindClips() {
  Super::BindClips();
  SetStashTitles(TEXT("Stash_Deposit_Title"), TEXT("Stash_Deposit_Desc"));
}

// Consumables can be deposited again and again, a trinket just while the stash has none. Gold,
// upgrades and other items stay with the hero.
UBOOL UGloamUIStashDepositScreen::IsItemHidden(const UGloamInventoryItemSettings* _Item) const {
  if (!_Item || !SourceInventory || !SourceInventory->HasItem(_Item->GetFName()) || IsLockedIn(SourceInventory, _Item)) return TRUE;
  switch (GetStashItemType(_Item)) {
  case STASHITEM_Consumable: return FALSE;
  case STASHITEM_Trinket: return TargetInventory && TargetInventory->HasItem(_Item->GetFName());
  default: return TRUE;
  }
}

// Sets the state from the kind alone. The base version would cast the source to a shop, and here
// the source is the hero's inventory.
void UGloamUIStashDepositScreen::InitEntryState(const UGloamInventoryItemSettings* _Item, FStationItemEntry& _Entry) const {
  const BYTE Type = GetStashItemType(_Item);
  _Entry.bIsNew = FALSE;
  _Entry.ItemState = Type == STASHITEM_Consumable || Type == STASHITEM_Trinket ? FStationItemEntry::STATE_Available : FStationItemEntry::STATE_Locked;
}

void UGloamUIStashDepositScreen::FillItemDetails(const UGloamInventoryItemSettings* _Item, FStationItemEntry& _Entry, UGFxObject* _Object) {
  FillStashDetails(*this, _Item, _Entry, _Object, FALSE);
}

void UGloamUIStashDepositScreen::OnTransactionDone(INT _Index) {
  // A deposited consumable animates its stocks; a trinket takes the plain ending, with no pop-up.
  if (Items.IsValidIndex(_Index) && GetStashItemTypeByName(Items(_Index).ItemName) == STASHITEM_Consumable) RunStockAnimation(_Index);
  else Super::OnTransactionDone(_Index);
}

void UGloamUIStashDepositScreen::RefreshItemStocks(FStationItemEntry& _Entry, UGFxObject* _Object) {
  if (GetStashItemTypeByName(_Entry.ItemName) == STASHITEM_Consumable) FillStashDetails(*this, FindItem(_Entry.ItemName), _Entry, _Object, FALSE);
}

void UGloamUIStashDepositScreen::MarkItemSeen(const FStationItemEntry& _Entry) {
  // Other kinds return before reaching the base, whose cast expects the source to be a shop.
  if (GetStashItemTypeByName(_Entry.ItemName) == STASHITEM_Trinket) Super::MarkItemSeen(_Entry);
}

// The hero is the source on this screen, so the money is read there, as on the sell screen.
INT UGloamUIStashDepositScreen::GetMoney() const { return SourceInventory ? SourceInventory->GetItemCount(Currency) : 0; }
