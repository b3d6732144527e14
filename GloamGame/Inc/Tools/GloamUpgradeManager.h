// Upgrade managers: ordered lists of upgrades, and what the player owns of them (the inventory).
#pragma once

#include "UnArray.h"
#include "UnName.h"
#include "UnObject.h"

class UGloamInventorySystem;

// One upgrade list: its upgrades in order (worst first) and the value each gives.
struct FGloamUpgradeList {
  INT mEntry = 0;
  TArray<FName> mUpgrades;
  TArray<FLOAT> mValues;
};
DECLARE_STRUCT(FGloamUpgradeList)

class UGloamUpgradeManagerBase : public UObject {
  DECLARE_CLASS(UGloamUpgradeManagerBase, UObject, 0, GloamGame)

public:
  UGloamInventorySystem* mInventory = nullptr;
  TArray<FGloamUpgradeList> mLists;

  // The index of the last upgrade of the entry's list the inventory holds, scanning from the end;
  // -1 when none is owned or there is no such list.
  INT FindLastOwnedUpgrade(INT _Entry) const;
  // The value of that upgrade; 1.0 when none is owned.
  FLOAT GetOwnedUpgradeValue(INT _Entry) const;
  // The value of the manager's single upgrade (its first list's first) when owned, else 1.0.
  FLOAT GetSingleUpgradeValue() const;
  // Whether the inventory holds the upgrade item of that name (None: no).
  UBOOL IsUpgradeOwned(FName _Upgrade) const;

private:
  const FGloamUpgradeList* FindList(INT _Entry) const;
  FLOAT ValueAt(const FGloamUpgradeList& _List, INT _Index) const;
};

// The hero's three upgrade managers, made at its begin play: gear, focus and items. What they do
// when the inventory changes (capacity steps, the game's focus flag) is not theirs yet.
class UGloamGearUpgradeManager : public UGloamUpgradeManagerBase {
  DECLARE_CLASS(UGloamGearUpgradeManager, UGloamUpgradeManagerBase, 0, GloamGame)

public:
  // The upgrade that spares the hero the damage of hard landings.
  FName mFallDamageUpgrade;
  // The entry of the list whose upgrades widen the lock-pick target zones.
  INT mLockPickTargetZoneEntry = 0;
};

class UGloamFocusUpgradeManager : public UGloamUpgradeManagerBase {
  DECLARE_CLASS(UGloamFocusUpgradeManager, UGloamUpgradeManagerBase, 0, GloamGame)

public:
  // The upgrade with which focus opens the locks that allow it.
  FName mFocusLockPickUpgrade;
};

class UGloamItemUpgradeManager : public UGloamUpgradeManagerBase {
  DECLARE_CLASS(UGloamItemUpgradeManager, UGloamUpgradeManagerBase, 0, GloamGame)
};

// The falls ask the hero's gear upgrade manager whether the fall-damage upgrade is owned.
void RegisterFallUpgradeQuery();

// The single upgrade value of a manager that may be missing (1.0 then).
FLOAT GetSingleUpgradeValue(const UGloamUpgradeManagerBase* _Manager);
