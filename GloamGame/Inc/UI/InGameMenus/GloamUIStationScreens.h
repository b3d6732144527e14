// The list screens of the station and stash menus: one list of items from a source inventory, a
// displayer of the selected one, prices in one currency, the player's money and the transfer of an
// item (with its price) to the target inventory when the player activates it. The base carries the
// transfer rules; the six screens differ in the inventories they connect, the items they list, the
// prices and what they show after a purchase.
#pragma once

#include "Menus/GloamUIListScreen.h"
#include "UnScript.h"

class UGloamInventoryItemSettings;
class UGloamInventorySystem;
class UGloamInventorySystem_Shop;
class UGloamItemUpgradeManager;

// One list row.
struct FStationItemEntry {
  enum : BYTE { STATE_Locked = 0, STATE_Available = 1, STATE_Gone = 2 };

  FName ItemName;
  UBOOL bIsNew = FALSE;
  INT UnitPrice = 0;
  BYTE ItemState = STATE_Locked;
  // One-shot: the displayer and the row play their purchase animation once.
  UBOOL bNewlyPurchasedDisplayerToNotify = FALSE;
  UBOOL bNewlyPurchasedListItemToNotify = FALSE;
  // The whole upgrade chain holding ItemName, lowest level first; built when first needed.
  TArray<FName> UpgradeLevels;
};

// The kinds of stash item, by name prefix.
enum EGloamStashItemType : BYTE {
  STASHITEM_Consumable = 0,
  STASHITEM_GearUpgrade = 1,
  STASHITEM_Trinket = 2,
  STASHITEM_FocusUpgrade = 3,
  STASHITEM_Gold = 4,
  STASHITEM_Other = 5,
};
BYTE GetStashItemType(const UGloamInventoryItemSettings* _Item);
// Looked up in the running game's item database first (5 without a running game).
BYTE GetStashItemTypeByName(FName _Item);
// The kind's name prefix; empty for the kinds without one.
FString GetCategoryOfStashItemType(BYTE _Type);

// A price rounded half up, as the shops show it (12.5 -> 13, 12.49 -> 12).
INT RoundStationPrice(FLOAT _Price);
// Moves _Quantity of the item and its cost (_Price each, in _Currency) from the source to the
// target; a shop side neither pays nor receives money, and a free transfer grants the item with
// its prerequisites. FALSE, nothing changed, when the source lacks the quantity, the cost does not
// fit 32 bits, the paying target lacks the money, or a target that is no shop cannot take them all.
UBOOL TransferItem(UGloamInventorySystem* _Source, UGloamInventorySystem* _Target, UGloamInventoryItemSettings* _Item, INT _Price,
                   INT _Quantity, FName _Currency);
// Adds the item, granting first each required item the inventory lacks (one each, notified);
// "DLC" items and the hub-revisit shop unlock are never granted this way.
UBOOL GrantWithPrerequisites(UGloamInventorySystem* _Inventory, UGloamInventoryItemSettings* _Item, UBOOL _bNotify, INT _Quantity);

class UGloamUIStationScreenBase : public UGloamUIListDisplayerScreen {
  DECLARE_CLASS(UGloamUIStationScreenBase, UGloamUIListDisplayerScreen, CLASS_Abstract | CLASS_Config, GloamGame)

public:
  UGFxObject* CounterTextClip = nullptr;
  UGFxObject* CostTextClip = nullptr;
  UGFxObject* InStockTextClip = nullptr;
  UGFxObject* EmptyStationClip = nullptr;
  UGloamUIGFxCounter* MoneyCounter = nullptr;
  NOT_REFLECTED TArray<FStationItemEntry> Items;
  UGloamInventorySystem* SourceInventory = nullptr;
  UGloamInventorySystem* TargetInventory = nullptr;
  BITFIELD bSell : 1 = 0;
  BITFIELD bHidePrice : 1 = 0;
  BITFIELD bAlternateSound : 1 = 0;
  BITFIELD bStashMode : 1 = 0;
  BITFIELD bConfirmTransaction : 1 = 0;
  FName Currency;

  UGloamUIStationScreenBase();

  // -- The screen's own operations, in their slot order ----------------------------------------
  SCRIPT_NATIVE(void, OnButtonClick, (UGFxObject * _Button))
  virtual FString GetTabSuffix() const { return FString(); }
  virtual void BindInventories() {}
  // Empty: no prefix of its own.
  virtual FString GetItemCategory() const { return FString(); }
  virtual FLOAT GetItemPrice(const UGloamInventoryItemSettings* _Item) const;
  virtual UBOOL IsItemHidden(const UGloamInventoryItemSettings* _Item) const;
  virtual void InitEntryState(const UGloamInventoryItemSettings* _Item, FStationItemEntry& _Entry) const;
  virtual void FillItemDetails(const UGloamInventoryItemSettings* /*_Item*/, FStationItemEntry& /*_Entry*/, UGFxObject* /*_Object*/) {}
  virtual void RequestTransaction(INT _Index);
  virtual void OnTransactionDone(INT _Index);
  virtual void UpdateMoneyDisplay(INT _Index);
  virtual void RefreshItemStocks(FStationItemEntry& /*_Entry*/, UGFxObject* /*_Object*/) {}
  virtual void MarkItemSeen(const FStationItemEntry& _Entry);
  virtual INT GetMoney() const;
  virtual UBOOL HasEnoughMoney(INT _Price) const { return GetMoney() >= _Price; }
  SCRIPT_NATIVE(void, OnTransactionConfirmationDialogEvent, (BYTE _Result))

  // -- Overrides -------------------------------------------------------------------------------
  void FillDataProvider(UGFxObject* _DataProvider) override;
  void UpdateScreen(FLOAT _DeltaTime) override;
  UBOOL ShowsBackButton() const override { return FALSE; }
  UBOOL HasBackAction() const override { return TRUE; }
  void BindClips() override;
  void OnFocusLost() override;
  void ClearMovieObjects() override;
  UBOOL OnCurrentIndexChanged(INT _OldIndex, INT _NewIndex) override;
  void OnDialogAccepted() override;
  void OnListItemClick(UGFxObject* _Item) override;
  UBOOL FillDisplayerData() override;
  void RefreshDisplayer() override;
  void RefreshListRows() override;
  void OnResourceLoaded(UGloamObjectReferenceBase* _Reference) override;
  // Forwarded to the list after the base.
  void OnRendererSettingsInvalidated();

  // -- Helpers of the screens ------------------------------------------------------------------
  void PerformTransaction(INT _Index);
  void RefreshEntryObject(INT _Index);
  void RefreshAffordability();
  void UpdateAvailableCount();
  void AdvanceToNextLevel(INT _Index);
  FName FindNextUpgradeLevel(FStationItemEntry& _Entry);
  void SetUpgradeLevelMembers(FStationItemEntry& _Entry, UGFxObject* _Object);
  UBOOL BuildUpgradeChain(FStationItemEntry& _Entry);
  // The list's object of a row (null when the provider does not hold one).
  UGFxObject* GetEntryObject(INT _Index) const;
  // The selected row is one of Items.
  UBOOL IsSelectionValid() const { return Items.IsValidIndex(SelectedIndex); }
  // The owning station menu's inventories (null outside one).
  UGloamInventorySystem* GetMenuHeroInventory() const;
  UGloamInventorySystem* GetMenuStockInventory() const;
  UGloamInventorySystem_Shop* GetMenuUpgradesShop() const;
  // The source as a shop, through the asserting cast (a fatal content error otherwise).
  UGloamInventorySystem_Shop* GetSourceShop() const;
  // The category prefix the upgrade chain of the item walks.
  FString GetUpgradePrefix(const UGloamInventoryItemSettings* _Item) const;
  void AddReferencedObjects(TArray<UObject*>& ObjectArray) override;

protected:
  void FillEntryObject(INT _Index, UGFxObject* _Object);
  void SetStashTitles(const TCHAR* _TitleKey, const TCHAR* _DescKey);
  // The upgrade pop-up of the row: an OK dialog with the item's purchase text.
  void ShowUpgradePopUp(INT _Index, INT& _PendingIndex);
  // After the pop-up's confirmation: the upgrade advances (or the trinket's row is done).
  void FinishUpgradePopUp(INT& _PendingIndex, UBOOL _bAdvance);
  // The consumable rows' stock members, and their change animated by "stocksAnim".
  void SetStockMembers(const FStationItemEntry& _Entry, UGFxObject* _Object, UBOOL _bSourceIsStation) const;
  void RunStockAnimation(INT _Index);
};

// Buys consumables from the station's stock; prices follow the difficulty, the owned discounts and
// the custom hardest mode.
class UGloamUIStationBuyConsumablesScreen : public UGloamUIStationScreenBase {
  DECLARE_CLASS(UGloamUIStationBuyConsumablesScreen, UGloamUIStationScreenBase, CLASS_Config, GloamGame)

public:
  UGloamItemUpgradeManager* ItemUpgradeManager = nullptr;

  FString GetTabSuffix() const override { return TEXT("_Buy"); }
  void BindInventories() override;
  FString GetItemCategory() const override { return TEXT("Consumables"); }
  FLOAT GetItemPrice(const UGloamInventoryItemSettings* _Item) const override;
  UBOOL IsItemHidden(const UGloamInventoryItemSettings* _Item) const override;
  void FillItemDetails(const UGloamInventoryItemSettings* _Item, FStationItemEntry& _Entry, UGFxObject* _Object) override;
  void OnTransactionDone(INT _Index) override;
  void RefreshItemStocks(FStationItemEntry& _Entry, UGFxObject* _Object) override;
  void ClearMovieObjects() override;
};

// Sells the hero's consumables to the station at half their value.
class UGloamUIStationSellConsumablesScreen : public UGloamUIStationScreenBase {
  DECLARE_CLASS(UGloamUIStationSellConsumablesScreen, UGloamUIStationScreenBase, CLASS_Config, GloamGame)

public:
  UGloamUIStationSellConsumablesScreen() { bSell = 1; }
  FString GetTabSuffix() const override { return TEXT("_Sell"); }
  void BindInventories() override;
  FString GetItemCategory() const override { return TEXT("Consumables"); }
  FLOAT GetItemPrice(const UGloamInventoryItemSettings* _Item) const override;
  void InitEntryState(const UGloamInventoryItemSettings* _Item, FStationItemEntry& _Entry) const override;
  void FillItemDetails(const UGloamInventoryItemSettings* _Item, FStationItemEntry& _Entry, UGFxObject* _Object) override;
  void OnTransactionDone(INT _Index) override;
  void RefreshItemStocks(FStationItemEntry& _Entry, UGFxObject* _Object) override;
  void MarkItemSeen(const FStationItemEntry&) override {}
  INT GetMoney() const override;
  UBOOL HasEnoughMoney(INT) const override { return TRUE; }
};

// Buys gear upgrades from the game's upgrades shop, one level of a chain at a time.
class UGloamUIStationBuyUpgradesScreen : public UGloamUIStationScreenBase {
  DECLARE_CLASS(UGloamUIStationBuyUpgradesScreen, UGloamUIStationScreenBase, CLASS_Config, GloamGame)

public:
  INT PendingPopUpIndex = -1;

  FString GetTabSuffix() const override { return TEXT("_Upgrades"); }
  void BindInventories() override;
  FString GetItemCategory() const override { return TEXT("Upgrades_Gear"); }
  FLOAT GetItemPrice(const UGloamInventoryItemSettings* _Item) const override;
  UBOOL IsItemHidden(const UGloamInventoryItemSettings* _Item) const override;
  void FillItemDetails(const UGloamInventoryItemSettings* _Item, FStationItemEntry& _Entry, UGFxObject* _Object) override;
  void OnTransactionDone(INT _Index) override;
  void RefreshItemStocks(FStationItemEntry& _Entry, UGFxObject* _Object) override;
  void OnDialogAccepted() override;
};

// Buys trinkets from the upgrades shop; a trinket the hero holds is not offered again.
class UGloamUIStationBuyBuffsScreen : public UGloamUIStationScreenBase {
  DECLARE_CLASS(UGloamUIStationBuyBuffsScreen, UGloamUIStationScreenBase, CLASS_Config, GloamGame)

public:
  INT PendingPopUpIndex = -1;

  FString GetTabSuffix() const override { return TEXT("_Trinkets"); }
  void BindInventories() override;
  FString GetItemCategory() const override { return TEXT("Item"); }
  UBOOL IsItemHidden(const UGloamInventoryItemSettings* _Item) const override;
  void FillItemDetails(const UGloamInventoryItemSettings* _Item, FStationItemEntry& _Entry, UGFxObject* _Object) override;
  void OnTransactionDone(INT _Index) override;
  void OnDialogAccepted() override;
};

// Takes items out of the stash, free.
class UGloamUIStashTakeScreen : public UGloamUIStationScreenBase {
  DECLARE_CLASS(UGloamUIStashTakeScreen, UGloamUIStationScreenBase, CLASS_Config, GloamGame)

public:
  INT PendingPopUpIndex = -1;

  UGloamUIStashTakeScreen() { bStashMode = 1; }
  FString GetTabSuffix() const override { return TEXT("_Withdraw"); }
  void BindInventories() override;
  FLOAT GetItemPrice(const UGloamInventoryItemSettings*) const override { return 0.f; }
  UBOOL IsItemHidden(const UGloamInventoryItemSettings* _Item) const override;
  void FillItemDetails(const UGloamInventoryItemSettings* _Item, FStationItemEntry& _Entry, UGFxObject* _Object) override;
  void OnTransactionDone(INT _Index) override;
  void RefreshItemStocks(FStationItemEntry& _Entry, UGFxObject* _Object) override;
  UBOOL HasEnoughMoney(INT) const override { return TRUE; }
  void OnDialogAccepted() override;
  void BindClips() override;
};

// Puts the hero's consumables and trinkets into the stash.
class UGloamUIStashDepositScreen : public UGloamUIStationScreenBase {
  DECLARE_CLASS(UGloamUIStashDepositScreen, UGloamUIStationScreenBase, CLASS_Config, GloamGame)

public:
  UGloamUIStashDepositScreen() { bStashMode = 1; }
  FString GetTabSuffix() const override { return TEXT("_Deposit"); }
  void BindInventories() override;
  FLOAT GetItemPrice(const UGloamInventoryItemSettings*) const override { return 0.f; }
  UBOOL IsItemHidden(const UGloamInventoryItemSettings* _Item) const override;
  void InitEntryState(const UGloamInventoryItemSettings* _Item, FStationItemEntry& _Entry) const override;
  void FillItemDetails(const UGloamInventoryItemSettings* _Item, FStationItemEntry& _Entry, UGFxObject* _Object) override;
  void OnTransactionDone(INT _Index) override;
  void RefreshItemStocks(FStationItemEntry& _Entry, UGFxObject* _Object) override;
  void MarkItemSeen(const FStationItemEntry& _Entry) override;
  INT GetMoney() const override;
  UBOOL HasEnoughMoney(INT) const override { return TRUE; }
  void BindClips() override;
};
