// Upgrades for tests: upgrade items (item settings named as the upgrade, with the value of their
// step) and managers over fresh upgrade settings.
#pragma once

#include "GloamInventoryItemDatabase.h"
#include "GloamInventorySystem.h"
#include "GloamUpgradeManager.h"

#include <initializer_list>

inline UGloamInventoryItemSettings* MakeUpgradeItem(UObject* _Outer, const TCHAR* _Name, FLOAT _Value) {
  auto* Item = ConstructObject<UGloamInventoryItemSettings>(_Outer, FName(_Name));
  auto* Data = ConstructObject<UGloamUpgradeItemSettings>(Item);
  Data->Value = _Value;
  Item->mUpgradeData = Data;
  return Item;
}

// A list of upgrade items, named and valued in order.
inline TArray<UGloamInventoryItemSettings*> MakeUpgradeList(UObject* _Outer, std::initializer_list<const TCHAR*> _Names,
                                                            std::initializer_list<FLOAT> _Values) {
  TArray<UGloamInventoryItemSettings*> List;
  const FLOAT* Value = _Values.begin();
  for (const TCHAR* Name : _Names) List.AddItem(MakeUpgradeItem(_Outer, Name, Value != _Values.end() ? *Value++ : 0.f));
  return List;
}

// A manager of the class over the inventory and empty upgrade settings of its own.
template <class T = UGloamUpgradeManagerBase>
T* MakeUpgradeManager(UObject* _Outer, UGloamInventorySystem* _Inventory) {
  T* Manager = ConstructObject<T>(_Outer);
  Manager->mInventory = _Inventory;
  Manager->mUpgrades = ConstructObject<UGloamUpgrades>(_Outer);
  return Manager;
}

// The hero owns the upgrade: its inventory holds one of the item.
inline void OwnUpgrade(UGloamInventorySystem* _Inventory, const UGloamInventoryItemSettings* _Upgrade) {
  _Inventory->AddItem(const_cast<UGloamInventoryItemSettings*>(_Upgrade), 1, FALSE);
}
