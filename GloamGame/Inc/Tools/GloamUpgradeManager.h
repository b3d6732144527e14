// Upgrade managers: ordered lists of upgrades, and what the player owns of them (the inventory).
#pragma once

#include "GloamInventoryItemDatabase.h"
#include "UnArray.h"
#include "UnName.h"
#include "UnObject.h"

class UGloamInventorySystem;

// The item settings of an upgrade item: the effect it has.
class UGloamUpgradeItemSettings : public UGloamItemSettings {
  DECLARE_CLASS(UGloamUpgradeItemSettings, UGloamItemSettings, 0, GloamGame)

public:
  FLOAT Value = 0.f;
};

// One upgrade: the inventory item of its own object name, and that item's settings.
class UGloamUpgrade : public UObject {
  DECLARE_CLASS(UGloamUpgrade, UObject, 0, GloamGame)

public:
  UGloamUpgradeItemSettings* mItemSettings = nullptr;
};

inline constexpr INT GLOAM_NumUpgradeLists = 24;

// The game's upgrade lists, cheapest first in each (what each list is for is the script's).
class UGloamUpgrades : public UObject {
  DECLARE_CLASS(UGloamUpgrades, UObject, 0, GloamGame)

public:
  TArray<UGloamUpgrade*> mLists[GLOAM_NumUpgradeLists];
};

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

  // What stays available when the custom difficulty restricts upgrades.
  TArray<UGloamUpgrade*> mAllowedUpgrades;
  // Always, unless the running game's custom difficulty restricts upgrades to the allowed list.
  UBOOL IsUpgradeAvailable(const UGloamUpgrade* _Upgrade) const;
  // Available, and the inventory holds the item of the upgrade's name.
  UBOOL IsUpgradeOwned(const UGloamUpgrade* _Upgrade) const;
  // The index of the list's last owned upgrade, scanning from the end; -1 when none.
  INT FindLastOwnedUpgrade(const TArray<UGloamUpgrade*>& _List) const;
  // Whether the list's last owned upgrade has that name.
  UBOOL IsLastOwnedUpgrade(FName _UpgradeName, const TArray<UGloamUpgrade*>& _List) const;
  // The value of the list's last owned upgrade; 0 when none is owned or it has no settings.
  FLOAT GetLastOwnedUpgradeValue(const TArray<UGloamUpgrade*>& _List) const;
  // What the last owned upgrade adds over the owned one before it (with settings); all of its
  // value when there is none.
  FLOAT GetLastOwnedUpgradeIncrement(const TArray<UGloamUpgrade*>& _List) const;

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
