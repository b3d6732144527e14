// The station (a shop in the world) and the stash (the player's storage): tabbed menus whose tabs
// are the station screens, switched by the movie's tab bar or by two input actions; and the two
// menu components that gameplay hands the inventories to before it opens them (kinds 31 and 32).
#pragma once

#include "GloamUIComponentManager.h"
#include "GloamUIMenuLevelComponent.h"
#include "Menus/GloamUIMenu.h"

class UGloamInventorySystem;
class UGloamInventorySystem_Shop;
class UGloamUIMenuPanelScreenManager;

// The sound kinds only these menus have.
enum EGloamStationMenuSound : INT {
  MENUSOUND_StationAlternatePurchase = 20,
  MENUSOUND_StationPurchase = 21,
  MENUSOUND_StationSale = 22,
  MENUSOUND_StationTabChange = 23,
};

class UGloamUIStationMenu : public UGloamUIMenu {
  DECLARE_CLASS(UGloamUIStationMenu, UGloamUIMenu, CLASS_Config, GloamGame)

public:
  UGFxObject* PanelBar = nullptr;
  UGloamInventorySystem* StockInventory = nullptr;
  UGloamInventorySystem* HeroInventory = nullptr;
  UGloamInventorySystem_Shop* UpgradesShop = nullptr;
  // Told when the menu closes (configuration; none by default).
  UObject* CloseNotifyTarget = nullptr;
  UGloamUIMenuPanelScreenManager* PanelManager = nullptr;

  UGloamUIStationMenu();

  // -- Added operations, in their slot order ---------------------------------------------------
  SCRIPT_NATIVE(INT, OnSelectedIndexChanged, (UGFxObject * _Event))
  virtual INT GetStationMenuKind() const { return 3; }
  virtual void GetPanelClasses(TArray<UClass*>& _Classes) const;

  // -- Overrides -------------------------------------------------------------------------------
  void Tick(FLOAT _DeltaTime) override;
  void OnMovieLoaded(UBOOL _bShowBackground) override;
  void RequestClose() override;
  void OpenInitialScreens() override;
  void Back() override;
  UAkEvent* GetMenuSound(INT _Kind) const override;

  // Writes the tab bar's selection and plays the tab-change sound.
  void SetSelectedPanel(INT _Index);
  // The currency sounds the screens play on a money change.
  UAkEvent* GetGoldSound() const;
  UAkEvent* GetFocusPointSound() const;
  void AddReferencedObjects(TArray<UObject*>& ObjectArray) override;
};

class UGloamUIStashMenu : public UGloamUIStationMenu {
  DECLARE_CLASS(UGloamUIStashMenu, UGloamUIStationMenu, CLASS_Config, GloamGame)

public:
  UGloamUIStashMenu();
  void GetPanelClasses(TArray<UClass*>& _Classes) const override;
};

class UGloamUIStationMenuComponent : public UGloamUIMenuLevelComponent {
  DECLARE_CLASS(UGloamUIStationMenuComponent, UGloamUIMenuLevelComponent, CLASS_Config, GloamGame)

public:
  UGloamInventorySystem* HeroInventory = nullptr;
  UGloamInventorySystem* StockInventory = nullptr;
  UGloamInventorySystem_Shop* UpgradesShop = nullptr;
  // Set by a screen after every transfer; cleared when new inventories are set.
  BITFIELD bTransactionDone : 1 = 0;

  UGloamUIStationMenuComponent() { Kind = GLOAMUI_StationMenu; }
  void SetInventories(UGloamInventorySystem* _Hero, UGloamInventorySystem* _Stock, UGloamInventorySystem_Shop* _UpgradesShop);
  void Clean() override;
  void OnMenuClosed() override;
  UBOOL HasChanged() const { return bTransactionDone ? TRUE : FALSE; }

private:
  void ClearInventories();
};
