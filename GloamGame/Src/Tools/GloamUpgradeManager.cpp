/*
 * Turns the upgrade items in the inventory into values and into lasting changes such as item caps
 * and a game flag. UGloamUpgrades holds the upgrade lists; the base manager finds the last owned
 * step of a list and reads its value, asking the inventory afresh at each query. The derived
 * managers hear inventory messages: gear and consumables have their caps shifted by the difference
 * a step makes, while the focus manager sets or clears the flag. Because the handlers look at the
 * inventory again, it must already show the new count when its message arrives.
 */
#include "GloamUpgradeManager.h"

#include "GloamCustomHardestModeManager.h"
#include "Broadcast/BroadcastPublisher.h"
#include "GloamDifficultyManager.h"
#include "GloamGameInfo.h"
#include "GloamInventoryItemDatabase.h"
#include "GloamInventorySystem.h"
#include "GloamPawn_Hero.h"
#include "GloamRestrictedClassObjectList.h"
#include "Moves/Gloam3CFall.h"
#include "UnClassBuilder.h"

#include <climits>
#include <cmath>

// What Value means depends on the list the upgrade stands in: a multiplier for the focus vision
// range, a running total for the capacity lists.
IMPLEMENT_CLASS(UGloamUpgradeItemSettings) { PROPERTY(Value, CPF_Edit); }

// The order inside a list is a rule: FindLastOwnedUpgrade searches from the end, so a later entry
// outranks the earlier ones.
IMPLEMENT_CLASS(UGloamUpgrades) {
  CONFIG(Engine);
  PROPERTY(mCustomModeAllowedUpgrades, CPF_Edit);
  PROPERTY(mGearCapacityUpgrades, CPF_Edit);
  PROPERTY(mFocusUpgrade, CPF_Edit);
  PROPERTY(mGameFlagUpgrade, CPF_Edit);
  PROPERTY(mItemCapacityUpgrades, CPF_Edit);
  PROPERTY(mSharedEffectUpgrades, CPF_Edit);
  PROPERTY(mFirstEffectUpgrades, CPF_Edit);
  PROPERTY(mSecondEffectUpgrades, CPF_Edit);
  PROPERTY(mBonusUpgrade, CPF_Edit);
  PROPERTY(mBonusMultipliers, CPF_Edit);
  PROPERTY(mArrowUpgrades, CPF_Edit);
  PROPERTY(mPiercingArrowUpgrades, CPF_Edit);
  PROPERTY(mPiercingArrowEffectUpgrade, CPF_Edit);
  PROPERTY(mFootstepNoiseUpgrades, CPF_Edit);
  PROPERTY(mFocusShieldUpgrades, CPF_Edit);
  PROPERTY(mMeleeDamageUpgrades, CPF_Edit);
  PROPERTY(mLockPickTargetZoneUpgrades, CPF_Edit);
  PROPERTY(mFallDamageUpgrade, CPF_Edit);
  PROPERTY(mFocusNoiseUpgrades, CPF_Edit);
  PROPERTY(mFocusModeUpgrades, CPF_Edit);
  PROPERTY(mFocusMeleeUpgrades, CPF_Edit);
  PROPERTY(mLockpickFocusUpgrade, CPF_Edit);
  PROPERTY(mPickpocketFocusUpgrade, CPF_Edit);
  PROPERTY(mMarksmanFocusUpgrade, CPF_Edit);
  PROPERTY(mCombatFocusUpgrade, CPF_Edit);
  PROPERTY(mSecondFocusPointUpgrade, CPF_Edit);
  PROPERTY(mVisionSoundUpgrades, CPF_Edit);
  PROPERTY(mTimeDilationUpgrades, CPF_Edit);
  PROPERTY(mFocusCostUpgrades, CPF_Edit);
  PROPERTY(mFocusVisionRangeUpgrades, CPF_Edit);
  PROPERTY(mFocusVisionRange, CPF_Edit);
  PROPERTY(mTrapArrowDamageUpgrades, CPF_Edit);
  PROPERTY(mDamageTakenUpgrades, CPF_Edit);
  PROPERTY(mHealthPotionUpgrades, CPF_Edit);
  PROPERTY(mConsumablePriceDiscountUpgrades, CPF_Edit);
  PROPERTY(mFocusPotionPriceDiscountUpgrades, CPF_Edit);
}

IMPLEMENT_CLASS(UGloamUpgradeManagerBase) {
  CONFIG(Engine);
  PROPERTY(mInventory);
  PROPERTY(mUpgrades, CPF_Edit);
  PROPERTY(mSubscriber, CPF_Transient);
  PROPERTY(mPublisher, CPF_Transient);
}

// Worked through: 2.5 gives 5.5, which rounds to 6 and halves to 3; 2.4 gives 5.3, then 5, and the
// floor of 2.5 is 2; -1.5 gives -2.5, which rounds to the even -2 and halves to -1.
INT RoundUpgradeCountChange(FLOAT _Change) {
  // The nearest integer to 2x + 0.5, halved by an arithmetic shift: halves go up.
  const DOUBLE Doubled = std::nearbyint(2.0 * (DOUBLE)_Change + 0.5);
  // NaN is the one value unequal to itself; it counts as no change.
  if (!(Doubled == Doubled)) return 0;
  const DOUBLE Halved = std::floor(Doubled / 2.0);
  // The limits are tested while the value is still a DOUBLE, since converting one outside the INT
  // range is undefined.
  if (Halved >= (DOUBLE)INT_MAX) return INT_MAX;
  if (Halved <= (DOUBLE)INT_MIN) return INT_MIN;
  return (INT)Halved;
}

namespace {

// A cap after a change, held within 0 and the unlimited cap instead of wrapping past them.
INT ChangedCap(INT _Cap, INT _Change) {
  // Summed in 64 bits so that it cannot overflow: a cap of 5 with a change of -8 gives 0, and
  // INT_MAX with a change of 3 stays INT_MAX.
  const SQWORD Result = (SQWORD)_Cap + (SQWORD)_Change;
  return (INT)Clamp<SQWORD>(Result, 0, INT_MAX);
}

const UGloamInventoryItemSettingsList* ItemList(const UGloamInventoryItemDatabase* _Database, UBOOL _bGear) {
  if (!_Database) return nullptr;
  return _bGear ? _Database->mGearItems : _Database->mConsumableItems;
}

const UGloamUpgradeItemSettings* UpgradeDataOf(const UGloamInventoryItemSettings* _Upgrade) {
  return _Upgrade ? Cast<UGloamUpgradeItemSettings>(_Upgrade->mUpgradeData) : nullptr;
}

const UGloamInventoryItemDatabase* RunningItemDatabase() {
  const AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  return Game ? Game->ItemDatabase : nullptr;
}

FName NameValue(const FBroadcastMessage& _Message, INT _Index) {
  const FBroadcastValue* Value = _Message.GetValue(_Index);
  return Value ? Value->GetName() : FName();
}

INT IntValue(const FBroadcastMessage& _Message, INT _Index) {
  const FBroadcastValue* Value = _Message.GetValue(_Index);
  return Value ? Value->GetInteger() : 0;
}

}  // namespace

// -- Queries -------------------------------------------------------------------------------------

UBOOL UGloamUpgradeManagerBase::IsUpgradeAvailable(const UGloamInventoryItemSettings* _Upgrade) const {
  // This null test also covers IsUpgradeOwned, which calls here before it uses the pointer.
  if (!_Upgrade) return FALSE;
  if (!IsCustomHardestSwitchOn(CHM_NoUpgrades)) return TRUE;
  // With the switch on, just the listed upgrades count, and without settings none do. The list
  // holds non-const pointers, hence the const_cast for a mere lookup.
  return mUpgrades && mUpgrades->mCustomModeAllowedUpgrades.ContainsItem(const_cast<UGloamInventoryItemSettings*>(_Upgrade));
}

UBOOL UGloamUpgradeManagerBase::IsUpgradeOwned(const UGloamInventoryItemSettings* _Upgrade) const {
  return IsUpgradeAvailable(_Upgrade) && mInventory && mInventory->HasItem(_Upgrade->GetFName());
}

INT UGloamUpgradeManagerBase::FindLastOwnedUpgrade(const TArray<UGloamInventoryItemSettings*>& _List) const {
  // The lower steps need not be owned: with steps 0 and 2 of three owned, the answer is 2. Null
  // entries are passed over, since IsUpgradeOwned refuses them.
  for (INT Index = _List.Num() - 1; Index >= 0; --Index) {
    if (IsUpgradeOwned(_List(Index))) return Index;
  }
  return -1;
}

UBOOL UGloamUpgradeManagerBase::IsLastOwnedUpgrade(FName _UpgradeName, const TArray<UGloamInventoryItemSettings*>& _List) const {
  const INT Index = FindLastOwnedUpgrade(_List);
  return Index >= 0 && _List(Index)->GetFName() == _UpgradeName;
}

FLOAT UGloamUpgradeManagerBase::ValueAt(const TArray<UGloamInventoryItemSettings*>& _List, INT _Index, FLOAT _None) const {
  // _None covers an index outside the list, a null entry and data of another class, so the caller
  // decides what neutral means.
  const UGloamUpgradeItemSettings* Data = _List.IsValidIndex(_Index) ? UpgradeDataOf(_List(_Index)) : nullptr;
  return Data ? Data->Value : _None;
}

FLOAT UGloamUpgradeManagerBase::GetOwnedUpgradeValue(const TArray<UGloamInventoryItemSettings*>& _List) const {
  // 1 leaves a product unchanged, so callers can multiply by the result without asking whether a
  // step is owned.
  return ValueAt(_List, FindLastOwnedUpgrade(_List), 1.f);
}

FLOAT UGloamUpgradeManagerBase::GetOwnedUpgradeValueOrZero(const TArray<UGloamInventoryItemSettings*>& _List) const {
  return ValueAt(_List, FindLastOwnedUpgrade(_List), 0.f);
}

FLOAT UGloamUpgradeManagerBase::GetOwnedUpgradeIncrement(const TArray<UGloamInventoryItemSettings*>& _List) const {
  const INT Last = FindLastOwnedUpgrade(_List);
  // Looks for the nearest lower step that is owned, as the caps already contain its value. With
  // values 2, 5 and 9 and the first and last owned, the result is 9 - 2 = 7; with the last alone
  // it is 9. If Last is -1 the loop does not run and the result is 0.
  for (INT Index = Last - 1; Index >= 0; --Index) {
    const UGloamUpgradeItemSettings* Earlier = UpgradeDataOf(_List(Index));
    if (Earlier && IsUpgradeOwned(_List(Index))) return ValueAt(_List, Last, 0.f) - Earlier->Value;
  }
  return ValueAt(_List, Last, 0.f);
}

FLOAT UGloamUpgradeManagerBase::GetBonusMultiplier(INT _Index) const {
  // _Index is used as it comes, so the caller has to keep it within mBonusMultipliers.
  return mUpgrades && IsUpgradeOwned(mUpgrades->mBonusUpgrade) ? mUpgrades->mBonusMultipliers[_Index] : 1.f;
}

const TArray<UGloamInventoryItemSettings*>& UGloamUpgradeManagerBase::GetList(FGloamUpgradeListField _List) const {
  // Static because the method returns a reference, which has to outlive the call. Value queries on
  // the empty list give their neutral value.
  static const TArray<UGloamInventoryItemSettings*> None;
  return mUpgrades && _List ? mUpgrades->*_List : None;
}

FLOAT UGloamUpgradeManagerBase::GetFocusVisionRange() const {
  if (!mUpgrades) return 0.f;
  // A base of 10 with an owned value of 1.5 gives 15; with no range upgrade owned the factor is 1
  // and the base stands.
  return mUpgrades->mFocusVisionRange * GetOwnedUpgradeValue(mUpgrades->mFocusVisionRangeUpgrades);
}

UBOOL UGloamUpgradeManagerBase::IsUpgradeOwned(UGloamInventoryItemSettings* UGloamUpgrades::*_Upgrade) const {
  return mUpgrades && _Upgrade && IsUpgradeOwned(mUpgrades->*_Upgrade);
}

// -- Messages ------------------------------------------------------------------------------------

void UGloamUpgradeManagerBase::SetUpMessages(UBOOL _bPublisher) {
  if (IsTemplate()) return;
  // The tests for existing objects let this be called again without subscribing twice.
  if (!mSubscriber) {
    // The subscriber hands what it hears to its outer, the manager.
    mSubscriber = ConstructObject<UBroadcastSubscriber>(this);
    mSubscriber->Subscribe(BROADCAST_ItemAcquired);
    mSubscriber->Subscribe(BROADCAST_ItemCountChanged);
  }
  if (_bPublisher && !mPublisher) {
    mPublisher = ConstructObject<UBroadcastPublisher>(this);
    mPublisher->SetChannel(BROADCAST_HUDRefresh);
  }
}

void UGloamUpgradeManagerBase::PublishUpgradeEffects(UBOOL _bFirst, UBOOL _bSecond, UBOOL _bGearCapacity) {
  if (!mPublisher || !mPublisher->IsSubscribed()) return;
  // Receivers get the flags by position: first effect, second effect, gear capacity. ValueCount
  // has to follow if an entry is added.
  const FBroadcastValue Values[] = {FBroadcastValue::MakeBoolean(_bFirst), FBroadcastValue::MakeBoolean(_bSecond),
                                    FBroadcastValue::MakeBoolean(_bGearCapacity)};
  FBroadcastMessage Message;
  Message.Channel = BROADCAST_HUDRefresh;
  Message.ValueCount = 3;
  Message.Values = Values;
  mPublisher->Publish(Message);
}

void UGloamUpgradeManagerBase::ChangeItemCaps(const UGloamInventoryItemSettingsList* _Items, INT _Change) {
  // The change is added to the caps as they stand, so it must be applied once for each step gained
  // or lost; a second call would count it twice.
  if (!_Items || !mInventory) return;
  for (UObject* Entry : _Items->ReferencedObjects) {
    // An item without a cap keeps none: setting it adds no entry.
    if (const auto* Item = Cast<UGloamInventoryItemSettings>(Entry)) {
      mInventory->SetItemMaxCount(Item, ChangedCap(mInventory->GetItemMaxCount(Item), _Change));
    }
  }
}

// -- Gear ----------------------------------------------------------------------------------------

IMPLEMENT_CLASS(UGloamGearUpgradeManager) {
  CONFIG(Engine);
  IMPLEMENTS(BroadcastReceiver);
}

void UGloamGearUpgradeManager::PostInitProperties() {
  Super::PostInitProperties();
  SetUpMessages(TRUE);
}

void UGloamGearUpgradeManager::OnMessage(const FBroadcastMessage& _Message) {
  if (_Message.Channel != BROADCAST_ItemAcquired || !mUpgrades) return;
  // A lower step picked up after a higher one is not the last owned, so it moves no cap.
  if (!IsLastOwnedUpgrade(NameValue(_Message, 0), mUpgrades->mGearCapacityUpgrades)) return;
  ChangeItemCaps(ItemList(RunningItemDatabase(), TRUE),
                 RoundUpgradeCountChange(GetOwnedUpgradeIncrement(mUpgrades->mGearCapacityUpgrades)));
  // Sent after the caps have moved, so a receiver that reads them finds the new ones.
  PublishUpgradeEffects(FALSE, FALSE, TRUE);
}

// -- Focus ---------------------------------------------------------------------------------------

IMPLEMENT_CLASS(UGloamFocusUpgradeManager) {
  CONFIG(Engine);
  IMPLEMENTS(BroadcastReceiver);
}

void UGloamFocusUpgradeManager::PostInitProperties() {
  Super::PostInitProperties();
  SetUpMessages(FALSE);
}

void UGloamFocusUpgradeManager::OnMessage(const FBroadcastMessage& _Message) {
  if (_Message.Channel != BROADCAST_ItemAcquired || !mUpgrades || !mUpgrades->mGameFlagUpgrade) return;
  if (NameValue(_Message, 0) != mUpgrades->mGameFlagUpgrade->GetFName()) return;
  AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  if (!Game) return;
  // The flag follows ownership, not the message: if the custom mode withholds the upgrade just
  // acquired, the flag is cleared.
  if (IsUpgradeOwned(mUpgrades->mGameFlagUpgrade)) Game->mGameFlags |= AGloamGameInfo::GAMEFLAG_FocusUpgradeOwned;
  else Game->mGameFlags &= ~AGloamGameInfo::GAMEFLAG_FocusUpgradeOwned;
}

// -- Items ---------------------------------------------------------------------------------------

IMPLEMENT_CLASS(UGloamItemUpgradeManager) {
  CONFIG(Engine);
  IMPLEMENTS(BroadcastReceiver);
}

void UGloamItemUpgradeManager::PostInitProperties() {
  Super::PostInitProperties();
  SetUpMessages(TRUE);
}

void UGloamItemUpgradeManager::OnMessage(const FBroadcastMessage& _Message) {
  if (_Message.Channel != BROADCAST_ItemCountChanged || !mUpgrades) return;
  const FName Item = NameValue(_Message, 0);
  const INT NewCount = IntValue(_Message, 1);
  const INT OldCount = IntValue(_Message, 2);
  // Only crossing zero matters: 0 to 1 is a gain and 2 to 0 a loss, while 1 to 2 does nothing.
  if (OldCount <= 0 && NewCount > 0) OnUpgradeGained(Item);
  else if (OldCount > 0 && NewCount <= 0) OnUpgradeLost(Item);
}

void UGloamItemUpgradeManager::OnUpgradeGained(FName _Item) {
  const UGloamUpgrades& Upgrades = *mUpgrades;
  // A capacity step is finished once its caps have moved; it sends no HUD message.
  if (IsLastOwnedUpgrade(_Item, Upgrades.mItemCapacityUpgrades)) {
    ChangeItemCaps(ItemList(RunningItemDatabase(), FALSE),
                   RoundUpgradeCountChange(GetOwnedUpgradeIncrement(Upgrades.mItemCapacityUpgrades)));
    return;
  }
  UBOOL bFirst = FALSE;
  UBOOL bSecond = FALSE;
  if ((Upgrades.mBonusUpgrade && Upgrades.mBonusUpgrade->GetFName() == _Item && IsUpgradeOwned(Upgrades.mBonusUpgrade)) ||
      IsLastOwnedUpgrade(_Item, Upgrades.mSharedEffectUpgrades)) {
    bFirst = bSecond = TRUE;
  } else {
    bFirst = IsLastOwnedUpgrade(_Item, Upgrades.mFirstEffectUpgrades);
    bSecond = IsLastOwnedUpgrade(_Item, Upgrades.mSecondEffectUpgrades);
  }
  if (bFirst || bSecond) PublishUpgradeEffects(bFirst, bSecond, FALSE);
}

void UGloamItemUpgradeManager::OnUpgradeLost(FName _Item) {
  const UGloamUpgrades& Upgrades = *mUpgrades;
  const TArray<UGloamInventoryItemSettings*>& Capacity = Upgrades.mItemCapacityUpgrades;
  const INT LastOwned = FindLastOwnedUpgrade(Capacity);
  UBOOL bMatched = FALSE;
  // Starts above the highest step still owned, so losing a step below it leaves the caps alone. If
  // the inventory still held the lost item, that item could be the last owned one and would be
  // missed.
  for (INT Index = LastOwned + 1; Index < Capacity.Num(); ++Index) {
    UGloamInventoryItemSettings* Step = Capacity(Index);
    if (!Step || Step->GetFName() != _Item || !IsUpgradeAvailable(Step)) continue;
    bMatched = TRUE;
    // Back to the cap of the step still owned; a cap never falls below nothing.
    const INT Drop = RoundUpgradeCountChange(ValueAt(Capacity, Index, 0.f) - GetOwnedUpgradeValueOrZero(Capacity));
    // With values 2, 5 and 9, losing the last while the second is owned gives a Drop of 4, and the
    // caps go down by 4. INT_MIN cannot be negated within an INT, hence INT_MAX in its place.
    ChangeItemCaps(ItemList(RunningItemDatabase(), FALSE), Drop == INT_MIN ? INT_MAX : -Drop);
  }
  if (bMatched) return;

  const UGloamInventoryItemDatabase* Database = RunningItemDatabase();
  UGloamInventoryItemSettings* Item = Database ? Database->FindItem(_Item) : nullptr;
  if (!Item) return;
  UBOOL bFirst = FALSE;
  UBOOL bSecond = FALSE;
  // Membership is tested here, not last ownership as on a gain, because a lost item can no longer
  // be the last owned.
  if (Item == Upgrades.mBonusUpgrade || Upgrades.mSharedEffectUpgrades.ContainsItem(Item)) {
    bFirst = bSecond = TRUE;
  } else {
    bFirst = Upgrades.mFirstEffectUpgrades.ContainsItem(Item);
    bSecond = Upgrades.mSecondEffectUpgrades.ContainsItem(Item);
  }
  if (bFirst || bSecond) PublishUpgradeEffects(bFirst, bSecond, FALSE);
}

// -- The hero's queries --------------------------------------------------------------------------

void RegisterFallUpgradeQuery() {
  // The static initialiser runs once however often the function is called, so the permanent hook
  // is added a single time.
  static const bool bRegistered = [] {
    FGloamFallUpgradeQuery::Hook().AddPermanent([](const AGloamPawn_Hero* _Hero) {
      // Ownership is looked up when the hook is asked, so upgrades gained after registration count
      // too.
      const UGloamUpgradeManagerBase* Gear = _Hero ? _Hero->mUpgradeManagers[HEROUPGRADES_First] : nullptr;
      return Gear && Gear->mUpgrades && Gear->IsUpgradeOwned(Gear->mUpgrades->mFallDamageUpgrade);
    });
    return true;
  }();
  (void)bRegistered;
}
