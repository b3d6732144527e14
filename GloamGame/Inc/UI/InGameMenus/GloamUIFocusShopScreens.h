// The screens that sell the hero's focus: the journal's focus upgrades, sold with the station's
// upgrade-shop machinery from the running game's focus shop, and the fence's focus-point shop, a
// confirmation that spends the gold of one point.
#pragma once

#include "Broadcast/BroadcastSubscriber.h"
#include "InGameMenus/GloamUIStationScreens.h"

class UBroadcastSubscriber;

// The message the focus upgrades publish after a purchase.
inline constexpr INT BROADCAST_FocusUpgradeBought = 0x20B0008;

class UGloamUIFocusUpgradesScreen : public UGloamUIStationBuyUpgradesScreen {
  DECLARE_CLASS(UGloamUIFocusUpgradesScreen, UGloamUIStationBuyUpgradesScreen, CLASS_Config, GloamGame)

public:
  // Focus upgrades cost focus points, which the fence sells for gold.
  UGloamUIFocusUpgradesScreen() { Currency = FName(TEXT("Core_FocusPoint")); }
  void ClearMovieObjects() override;
  void BindInventories() override;
  FString GetItemCategory() const override { return TEXT("Upgrades_Focus"); }
  // Undiscounted: the difficulty's price factor is the station's.
  FLOAT GetItemPrice(const UGloamInventoryItemSettings* _Item) const override;
  UBOOL IsItemHidden(const UGloamInventoryItemSettings* _Item) const override;
  // The station's states, then 2 for an upgrade the hero owns, else 1.
  void InitEntryState(const UGloamInventoryItemSettings* _Item, FStationItemEntry& _Entry) const override;
  void OnTransactionDone(INT _Index) override;

  // The running game's focus shop (none in the front end).
  static UGloamInventorySystem_Shop* GetFocusShop();
  // The hero may take the item: the item rules allow it and he holds every item it requires.
  static UBOOL CanHeroTake(const UGloamInventorySystem* _Hero, const UGloamInventoryItemSettings* _Item);
};

class UGloamUIFocusPointShopScreen : public UGloamUIMenuScreen, public BroadcastReceiver {
  DECLARE_CLASS(UGloamUIFocusPointShopScreen, UGloamUIMenuScreen, CLASS_Config, GloamGame)

public:
  enum : INT { FOCUSSHOP_NotEnoughMoney = 0x1, FOCUSSHOP_RefreshContextBar = 0x2 };
  // The gold price of one point, from the screen data's option value.
  INT mPrice = 0;
  INT mFlags = 0;
  UBroadcastSubscriber* mSubscriber = nullptr;

  void UpdateScreen(FLOAT _DeltaTime) override;
  void CollectContextActions(TArray<FGloamUIContextAction>& _Actions) override;
  void SetScreenData(UObject* _ScreenData) override;
  void BindClips() override;
  void ClearMovieObjects() override;

  UObject* GetReceiverObject() override { return this; }
  void OnMessage(const FBroadcastMessage& _Message) override;

  UBOOL HasEnoughMoney() const { return (mFlags & FOCUSSHOP_NotEnoughMoney) == 0; }
  // Tells the requester, takes the gold and closes the menu; accepting is offered only while the
  // gold covers the price.
  void BuyFocusPoint();
};
