// Upgrade managers: which step of an upgrade list the hero owns (upgrades are items of the
// inventory, named as their item settings), what it grants, and the caps the capacity steps raise.
#pragma once

#include "Broadcast/BroadcastSubscriber.h"
#include "UnArray.h"
#include "UnName.h"
#include "UnObject.h"

class UBroadcastPublisher;
class UGloamInventorySystem;
class UGloamInventoryItemSettings;
class UGloamInventoryItemSettingsList;

// The upgrade data of an upgrade item (its item settings' mUpgradeData): the value of its step.
class UGloamUpgradeItemSettings : public UObject {
  DECLARE_CLASS(UGloamUpgradeItemSettings, UObject, 0, GloamGame)

public:
  FLOAT Value = 0.f;
};

// The upgrade settings: ordered lists of upgrade items (weakest step first) and single upgrades.
class UGloamUpgrades : public UObject {
  DECLARE_CLASS(UGloamUpgrades, UObject, 0, GloamGame)

public:
  // The only usable upgrades while the custom hardest mode restricts them.
  TArray<UGloamInventoryItemSettings*> mCustomModeAllowedUpgrades;
  // Raise the caps of the database's gear items.
  TArray<UGloamInventoryItemSettings*> mGearCapacityUpgrades;
  // Unlocks the focus ability.
  UGloamInventoryItemSettings* mFocusUpgrade = nullptr;
  // Its ownership is mirrored in the game info's flag word.
  UGloamInventoryItemSettings* mGameFlagUpgrade = nullptr;
  // Raise the caps of the database's consumable items.
  TArray<UGloamInventoryItemSettings*> mItemCapacityUpgrades;
  // Scale both the first hero value (health) and the second (focus); then each alone.
  TArray<UGloamInventoryItemSettings*> mSharedEffectUpgrades;
  TArray<UGloamInventoryItemSettings*> mFirstEffectUpgrades;
  TArray<UGloamInventoryItemSettings*> mSecondEffectUpgrades;
  // One upgrade granting the three multipliers.
  UGloamInventoryItemSettings* mBonusUpgrade = nullptr;
  FLOAT mBonusMultipliers[3] = {1.f, 1.f, 1.f};

  // What the hero's other systems read through the same queries.
  // The bow: arrow steps, piercing-arrow steps and the piercing arrows' effect.
  TArray<UGloamInventoryItemSettings*> mArrowUpgrades;
  TArray<UGloamInventoryItemSettings*> mPiercingArrowUpgrades;
  UGloamInventoryItemSettings* mPiercingArrowEffectUpgrade = nullptr;
  // Gear: footstep noise, the focus shield, melee damage, the lock-pick target zones, hard landings.
  TArray<UGloamInventoryItemSettings*> mFootstepNoiseUpgrades;
  TArray<UGloamInventoryItemSettings*> mFocusShieldUpgrades;
  TArray<UGloamInventoryItemSettings*> mMeleeDamageUpgrades;
  TArray<UGloamInventoryItemSettings*> mLockPickTargetZoneUpgrades;
  UGloamInventoryItemSettings* mFallDamageUpgrade = nullptr;
  // Focus: noise while in focus mode, the focus-mode strength, melee in focus.
  TArray<UGloamInventoryItemSettings*> mFocusNoiseUpgrades;
  TArray<UGloamInventoryItemSettings*> mFocusModeUpgrades;
  TArray<UGloamInventoryItemSettings*> mFocusMeleeUpgrades;
  // The focus abilities beyond plain focus sight, and the combat's second focus point.
  UGloamInventoryItemSettings* mLockpickFocusUpgrade = nullptr;
  UGloamInventoryItemSettings* mPickpocketFocusUpgrade = nullptr;
  UGloamInventoryItemSettings* mMarksmanFocusUpgrade = nullptr;
  UGloamInventoryItemSettings* mCombatFocusUpgrade = nullptr;
  UGloamInventoryItemSettings* mSecondFocusPointUpgrade = nullptr;
  // Focus sight: NPCs heard (any level owned), the slow motion's level (an index into the focus
  // states' dilation tables), the drains' factor, and the sight's range (its base times the value).
  TArray<UGloamInventoryItemSettings*> mVisionSoundUpgrades;
  TArray<UGloamInventoryItemSettings*> mTimeDilationUpgrades;
  TArray<UGloamInventoryItemSettings*> mFocusCostUpgrades;
  TArray<UGloamInventoryItemSettings*> mFocusVisionRangeUpgrades;
  FLOAT mFocusVisionRange = 1500.f;
  // Items: trap-arrow damage and the damage the hero takes.
  TArray<UGloamInventoryItemSettings*> mTrapArrowDamageUpgrades;
  TArray<UGloamInventoryItemSettings*> mDamageTakenUpgrades;
  // Scale the health a potion gives.
  TArray<UGloamInventoryItemSettings*> mHealthPotionUpgrades;
  // The stations' price discounts: on every consumable, and again on the focus potion.
  TArray<UGloamInventoryItemSettings*> mConsumablePriceDiscountUpgrades;
  TArray<UGloamInventoryItemSettings*> mFocusPotionPriceDiscountUpgrades;
};

// A list of upgrade items of the upgrade settings.
using FGloamUpgradeListField = TArray<UGloamInventoryItemSettings*> UGloamUpgrades::*;

class UGloamUpgradeManagerBase : public UObject {
  DECLARE_CLASS(UGloamUpgradeManagerBase, UObject, 0, GloamGame)

public:
  // Holds the owned upgrade items; not owned.
  UGloamInventorySystem* mInventory = nullptr;
  // Not owned.
  UGloamUpgrades* mUpgrades = nullptr;

  // Always, unless the running game's custom hardest mode restricts upgrades to its allowed list;
  // never for none.
  UBOOL IsUpgradeAvailable(const UGloamInventoryItemSettings* _Upgrade) const;
  // Available, and the inventory holds the item of the upgrade's name.
  UBOOL IsUpgradeOwned(const UGloamInventoryItemSettings* _Upgrade) const;
  // The index of the list's last owned upgrade, scanning from the end; -1 when none.
  INT FindLastOwnedUpgrade(const TArray<UGloamInventoryItemSettings*>& _List) const;
  // Whether the list's last owned upgrade has that name.
  UBOOL IsLastOwnedUpgrade(FName _UpgradeName, const TArray<UGloamInventoryItemSettings*>& _List) const;
  // The value of the list's last owned upgrade; 1.0, respectively 0.0, when none is owned or it
  // has no upgrade data.
  FLOAT GetOwnedUpgradeValue(const TArray<UGloamInventoryItemSettings*>& _List) const;
  FLOAT GetOwnedUpgradeValueOrZero(const TArray<UGloamInventoryItemSettings*>& _List) const;
  // What the last owned step adds over the nearest earlier owned step with upgrade data.
  FLOAT GetOwnedUpgradeIncrement(const TArray<UGloamInventoryItemSettings*>& _List) const;
  // The multipliers of the bonus upgrade when it is owned, else 1.0.
  FLOAT GetBonusMultiplier1() const { return GetBonusMultiplier(0); }
  FLOAT GetBonusMultiplier2() const { return GetBonusMultiplier(1); }
  FLOAT GetBonusMultiplier3() const { return GetBonusMultiplier(2); }

  // The hero's focus-vision range in engine units (0 without settings).
  FLOAT GetFocusVisionRange() const;
  // A single upgrade of the settings, owned; false without settings.
  UBOOL IsUpgradeOwned(UGloamInventoryItemSettings* UGloamUpgrades::*_Upgrade) const;

  // A list of the upgrade settings (an empty one without settings).
  const TArray<UGloamInventoryItemSettings*>& GetList(FGloamUpgradeListField _List) const;

  // Hears the inventory's messages (the receiving subclasses make it).
  UBroadcastSubscriber* mSubscriber = nullptr;
  // Sends the upgrade-effects message; used only when present and listened to.
  UBroadcastPublisher* mPublisher = nullptr;

protected:
  // Subscribes the inventory's channels, and with _bPublisher makes the upgrade-effects publisher;
  // nothing for templates.
  void SetUpMessages(UBOOL _bPublisher);
  void PublishUpgradeEffects(UBOOL _bFirst, UBOOL _bSecond, UBOOL _bGearCapacity);
  // Adds the change to the cap of every item of the list that has one, held within 0 and the
  // unlimited cap.
  void ChangeItemCaps(const UGloamInventoryItemSettingsList* _Items, INT _Change);

  // The upgrade value of the list's element; _None without one or without upgrade data.
  FLOAT ValueAt(const TArray<UGloamInventoryItemSettings*>& _List, INT _Index, FLOAT _None) const;

private:
  FLOAT GetBonusMultiplier(INT _Index) const;
};

// Raises the caps of the gear items when a gear-capacity step is gained.
class UGloamGearUpgradeManager : public UGloamUpgradeManagerBase, public BroadcastReceiver {
  DECLARE_CLASS(UGloamGearUpgradeManager, UGloamUpgradeManagerBase, 0, GloamGame)

public:
  void PostInitProperties() override;
  UObject* GetReceiverObject() override { return this; }
  void OnMessage(const FBroadcastMessage& _Message) override;
};

// Keeps the game info's upgrade flag in step with the ownership of the game-flag upgrade.
class UGloamFocusUpgradeManager : public UGloamUpgradeManagerBase, public BroadcastReceiver {
  DECLARE_CLASS(UGloamFocusUpgradeManager, UGloamUpgradeManagerBase, 0, GloamGame)

public:
  void PostInitProperties() override;
  UObject* GetReceiverObject() override { return this; }
  void OnMessage(const FBroadcastMessage& _Message) override;
};

// Raises and lowers the caps of the consumables with the item-capacity steps, and announces the
// steps that scale the hero's values.
class UGloamItemUpgradeManager : public UGloamUpgradeManagerBase, public BroadcastReceiver {
  DECLARE_CLASS(UGloamItemUpgradeManager, UGloamUpgradeManagerBase, 0, GloamGame)

public:
  void PostInitProperties() override;
  UObject* GetReceiverObject() override { return this; }
  void OnMessage(const FBroadcastMessage& _Message) override;

private:
  void OnUpgradeGained(FName _Item);
  void OnUpgradeLost(FName _Item);
};

// A count change of an upgrade step, rounded half up (2.5 -> 3, -2.5 -> -2) and held within the
// 32-bit range.
INT RoundUpgradeCountChange(FLOAT _Change);

// The falls ask the hero's gear upgrade manager whether the fall-damage upgrade is owned.
void RegisterFallUpgradeQuery();
