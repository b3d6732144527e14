/*
 * Holds two purchase screens that work on the hero's inventory: one sells focus upgrades from a
 * shop inventory, the other sells a single focus point for gold. The upgrade screen first locks
 * what the hero can't use yet, then hides locked, unpriced and superseded levels, and empties the
 * shop's lock lists at teardown. The point screen receives its price with the screen data,
 * compares it with the hero's gold when it binds, and buys through the context bar's prompt or the
 * pad's confirm. Either way of buying ends by closing the menu.
 */
#include "InGameMenus/GloamUIFocusShopScreens.h"

#include "Broadcast/BroadcastMessage.h"
#include "Broadcast/BroadcastPublisher.h"
#include "GloamGameInfo.h"
#include "GloamHelpers.h"
#include "GloamInventoryItemDatabase.h"
#include "GloamInventorySystem.h"
#include "GloamPawn_Hero.h"
#include "GloamUIComponentManager.h"
#include "GloamUIObjectiveMenu.h"
#include "Menus/GloamUIMenu.h"
#include "Menus/GloamUIMenuInfo.h"
#include "PlatformManager.h"
#include "UnCString.h"
#include "UnClassBuilder.h"
#include "UnGFxObjects.h"
#include "WindowDriverFlags.h"

IMPLEMENT_CLASS(UGloamUIFocusUpgradesScreen) {}
IMPLEMENT_CLASS(UGloamUIFocusPointShopScreen) {
  IMPLEMENTS(BroadcastReceiver);
  PROPERTY(mPrice, CPF_Transient);
  PROPERTY(mFlags, CPF_Transient);
  PROPERTY(mSubscriber, CPF_Transient);
}

namespace {

// Reached through the running game: the front end has neither.
UGloamInventorySystem* FocusHeroInventory() {
  const AGloamPawn_Hero* Hero = AGloamGameInfo::GetCurrent() ? GetHeroPawn() : nullptr;
  return Hero ? Hero->mInventory : nullptr;
}

// Null when there is no game, no database or no such item, so callers can also use it to test
// whether an item is known.
UGloamInventoryItemSettings* FindFocusItem(FName _Name) {
  const AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  return Game && Game->ItemDatabase ? Game->ItemDatabase->FindItem(_Name) : nullptr;
}

}  // namespace

// -- Focus upgrades --------------------------------------------------------------------------------

UGloamInventorySystem_Shop* UGloamUIFocusUpgradesScreen::GetFocusShop() {
  const AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  return Game ? Cast<UGloamInventorySystem_Shop>(Game->FocusUpgradeInventory) : nullptr;
}

void UGloamUIFocusUpgradesScreen::ClearMovieObjects() {
  // The shop belongs to the game and outlives this screen. Emptying both lists keeps this visit's
  // locks from affecting the next, when the hero may own more.
  if (UGloamInventorySystem_Shop* Shop = GetFocusShop()) {
    Shop->EmptyLockedItemNames();
    Shop->EmptyUnlockedItemNames();
  }
  Super::ClearMovieObjects();
}

// Locks must be in place before the list is filtered, because IsItemHidden treats an upgrade that
// isn't locked as one on offer. With no hero or game, both inventories are left as they were.
void UGloamUIFocusUpgradesScreen::BindInventories() {
  UGloamInventorySystem_Shop* Shop = GetFocusShop();
  UGloamInventorySystem* Hero = FocusHeroInventory();
  if (!GetHeroPawn() || !AGloamGameInfo::GetCurrent()) return;
  if (Shop) {
    const FString Category = GetItemCategory();
    TArray<UGloamInventoryItemSettings*> Held;
    Shop->GetInventoryItemSettings(Held, FString());
    for (UGloamInventoryItemSettings* Item : Held) {
      // The category is matched as a case-insensitive prefix of the item's name, so items outside
      // it are never locked here.
      if (!Item || appStrnicmp(*Item->GetName(), *Category, Category.Len()) != 0) continue;
      // LockItem keeps an item on the list once and only while the shop stocks it.
      if (!CanUseInventoryObject(Hero, Item)) Shop->LockItem(Item);
    }
  }
  SourceInventory = Shop;
  TargetInventory = Hero;
}

FLOAT UGloamUIFocusUpgradesScreen::GetItemPrice(const UGloamInventoryItemSettings* _Item) const {
  return _Item ? (FLOAT)_Item->mValue : 0.f;
}

UBOOL UGloamUIFocusUpgradesScreen::IsItemHidden(const UGloamInventoryItemSettings* _Item) const {
  if (!_Item || !SourceInventory || !SourceInventory->HasItem(_Item->GetFName())) return TRUE;
  // An upgrade with no positive value has no price and is treated as not for sale.
  if (GetItemPrice(_Item) <= 0.f) return TRUE;
  const UGloamInventorySystem_Shop* Shop = Cast<UGloamInventorySystem_Shop>(SourceInventory);
  if (Shop && Shop->IsItemLocked(_Item)) return TRUE;
  // A level whose next level is owned or already offered is not shown.
  const AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  if (Game && Game->ItemDatabase) {
    // Looks for items that require this one. If level 2 requires level 1 and is not locked, level
    // 1 is hidden. If level 3 requires level 2 but is locked and not owned, level 2 stays visible,
    // so the list shows the step the hero can take next.
    for (FGloamFilteredItemIterator It(Game->ItemDatabase, GetItemCategory()); It; ++It) {
      const UGloamInventoryItemSettings* Other = *It;
      if (!Other || Other == _Item) continue;
      TArray<FName> Required;
      Other->GetRequiredItemNames(Required);
      if (!Required.ContainsItem(_Item->GetFName())) continue;
      if ((TargetInventory && TargetInventory->HasItem(Other->GetFName())) || !(Shop && Shop->IsItemLocked(Other))) return TRUE;
    }
  }
  // As every station screen: an item that needs a downloadable one is not sold.
  TArray<FName> Required;
  _Item->GetRequiredItemNames(Required);
  // A requirement hides the item when the database knows it and its name starts with "DLC". Other
  // requirements do not matter at this point.
  for (const FName& Name : Required)
    if (FindFocusItem(Name) && Name.ToString().StartsWith(TEXT("DLC"))) return TRUE;
  return FALSE;
}

void UGloamUIFocusUpgradesScreen::InitEntryState(const UGloamInventoryItemSettings* _Item, FStationItemEntry& _Entry) const {
  UGloamUIStationScreenBase::InitEntryState(_Item, _Entry);
  const UBOOL bOwned = _Item && TargetInventory && TargetInventory->HasItem(_Item->GetFName());
  // Runs after the base class has filled the entry, and replaces its state: an owned upgrade
  // counts as gone, anything else as available.
  _Entry.ItemState = bOwned ? FStationItemEntry::STATE_Gone : FStationItemEntry::STATE_Available;
}

void UGloamUIFocusUpgradesScreen::OnTransactionDone(INT _Index) {
  Super::OnTransactionDone(_Index);
  const AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  // Published after the base class has handled the transaction, and skipped when nobody is
  // subscribed. The message carries no values.
  if (Game && Game->mBroadcast && Game->mBroadcast->IsSubscribed()) Game->mBroadcast->PublishEmpty(BROADCAST_FocusUpgradeBought);
}

// -- Focus-point shop ------------------------------------------------------------------------------

void UGloamUIFocusPointShopScreen::SetScreenData(UObject* _ScreenData) {
  Super::SetScreenData(_ScreenData);
  // SelectedIndex carries the price here, not a list position. Without such data the earlier price
  // stays.
  if (const UGloamUIMenuScreenData* Data = Cast<UGloamUIMenuScreenData>(_ScreenData)) mPrice = Data->SelectedIndex;
}

void UGloamUIFocusPointShopScreen::CollectContextActions(TArray<FGloamUIContextAction>& _Actions) {
  // The order matters: UpdateScreen selects prompts by position, 0 for accept and 1 for refuse.
  for (const TCHAR* Name : {TEXT("Menu_Accept"), TEXT("Menu_Refuse")}) {
    FGloamUIContextAction Action;
    Action.ActionName = Name;
    _Actions.AddItem(Action);
  }
}

void UGloamUIFocusPointShopScreen::BindClips() {
  Super::BindClips();
  const UGloamInventorySystem* Inventory = FocusHeroInventory();
  const INT Points = Inventory ? Inventory->GetItemCount(FName(TEXT("Core_FocusPoint"))) : 0;
  const INT Gold = Inventory ? Inventory->GetItemCount(FName(TEXT("Core_Gold"))) : 0;
  // Gold equal to the price is enough: 300 against 300 passes, 299 does not. With no hero
  // inventory both counts are 0.
  const UBOOL bNotEnough = Gold < mPrice;
  mFlags = bNotEnough ? (mFlags | FOCUSSHOP_NotEnoughMoney) : (mFlags & ~FOCUSSHOP_NotEnoughMoney);
  UPlatformManager* Platform = UPlatformManager::Get();
  // Reported as off only when a platform manager exists and the profile's focus bit is clear;
  // without a manager it counts as on.
  const UBOOL bFocusOff = Platform && !(Platform->GetProfileSettingsData().GameplayFlagsA & PROFILE_FocusOption);
  if (UGFxObject* Data = CreateMovieObject(TEXT("Object"))) {
    Data->SetInt(TEXT("ownedFocusPoint"), Points);
    Data->SetInt(TEXT("ownedMoney"), Gold);
    Data->SetInt(TEXT("nextFocusPointCost"), mPrice);
    Data->SetBool(TEXT("notEnoughMoney"), bNotEnough);
    Data->SetBool(TEXT("focusModeDisabled"), bFocusOff);
    if (ContentClip) ContentClip->SetObject(TEXT("data"), Data);
  }
  // The bar is not touched here. The flag asks the next UpdateScreen to set its prompts, and a
  // change of input device raises it again.
  mFlags |= FOCUSSHOP_RefreshContextBar;
  if (!mSubscriber) mSubscriber = ConstructObject<UBroadcastSubscriber>(this);
  mSubscriber->AddReceiver(TScriptInterface<BroadcastReceiver>(this), FALSE);
  mSubscriber->Subscribe(BROADCAST_UIMenuInput);
}

void UGloamUIFocusPointShopScreen::ClearMovieObjects() {
  if (mSubscriber) {
    // The receiver is removed so that menu input no longer reaches a screen whose clips are gone.
    // BindClips reuses the subscriber object.
    mSubscriber->RemoveReceiver(TScriptInterface<BroadcastReceiver>(this));
    mSubscriber->UnsubscribeAll();
  }
  Super::ClearMovieObjects();
}

void UGloamUIFocusPointShopScreen::UpdateScreen(FLOAT _DeltaTime) {
  Super::UpdateScreen(_DeltaTime);
  if (bInputDeviceChanged) mFlags |= FOCUSSHOP_RefreshContextBar;
  // With the mouse the prompt's click buys; only the pad's confirm is polled.
  if (HasEnoughMoney() && !GUsingKeyboardMouse && Menu && Menu->IsActionRequested(FName(TEXT("Menu_Confirm")))) {
    BuyFocusPoint();
    // The purchase has already asked the menu to close, so the context bar is left alone.
    return;
  }
  if (!(mFlags & FOCUSSHOP_RefreshContextBar)) return;
  if (UGloamUIContextBar* Bar = Menu ? Menu->GetContextBar() : nullptr) {
    Bar->SetActionEnabled(TEXT("Menu_Accept"), HasEnoughMoney(), TRUE);
    // When the gold falls short, the selection rests on refuse, since accept has just been
    // disabled.
    Bar->SetInt(TEXT("selectedIndex"), HasEnoughMoney() ? 0 : 1);
  }
  mFlags &= ~FOCUSSHOP_RefreshContextBar;
}

void UGloamUIFocusPointShopScreen::OnMessage(const FBroadcastMessage& _Message) {
  if (!IsLoadedFlag() || _Message.Channel != BROADCAST_UIMenuInput) return;
  const FBroadcastValue* Value = _Message.GetValue(0);
  // A message without a value becomes an empty action name, which matches neither prompt and is
  // ignored.
  const TCHAR* Action = Value ? Value->GetString() : TEXT("");
  if (appStricmp(Action, TEXT("Menu_Accept")) == 0) {
    BuyFocusPoint();
  } else if (appStricmp(Action, TEXT("Menu_Refuse")) == 0) {
    if (Menu) Menu->RequestClose();
  }
}

// Takes the gold and tells the objective menu's component that a point was bought; the point
// itself is not added to the inventory here. The component is told before the close is requested.
// A price of zero or less removes nothing.
void UGloamUIFocusPointShopScreen::BuyFocusPoint() {
  UGloamUIComponentManager* Manager = GetUIComponentManager();
  if (auto* Opener = Manager ? Manager->GetComponent<UGloamUIObjectiveMenuComponent>(GLOAMUI_ObjectiveMenu) : nullptr)
    Opener->MarkFocusPointBought();
  UGloamInventorySystem* Inventory = FocusHeroInventory();
  if (Inventory && mPrice > 0) {
    // Removes by item settings when the database knows the gold item, and by name otherwise.
    if (UGloamInventoryItemSettings* Gold = FindFocusItem(FName(TEXT("Core_Gold")))) Inventory->RemoveItem(Gold, mPrice, TRUE);
    else Inventory->RemoveItemByName(FName(TEXT("Core_Gold")), mPrice, TRUE);
  }
  if (Menu) Menu->RequestClose();
}
