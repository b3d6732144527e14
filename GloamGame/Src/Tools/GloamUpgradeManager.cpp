#include "GloamUpgradeManager.h"

#include "GloamDifficultyManager.h"
#include "GloamGameInfo.h"
#include "GloamInventorySystem.h"
#include "GloamPawn_Hero.h"
#include "Moves/Gloam3CFall.h"
#include "UnClassBuilder.h"

IMPLEMENT_STRUCT(FGloamUpgradeList, GloamGame) {
  PROPERTY(mEntry);
  PROPERTY(mUpgrades);
  PROPERTY(mValues);
}

IMPLEMENT_CLASS(UGloamUpgradeItemSettings) { PROPERTY(Value, CPF_Edit); }
IMPLEMENT_CLASS(UGloamUpgrade) { PROPERTY(mItemSettings, CPF_Edit); }
IMPLEMENT_CLASS(UGloamUpgrades) {
  CONFIG(Engine);
  PROPERTY(mLists, CPF_Edit);
}

IMPLEMENT_CLASS(UGloamUpgradeManagerBase) {
  PROPERTY(mInventory);
  PROPERTY(mLists, CPF_Edit);
  PROPERTY(mAllowedUpgrades, CPF_Edit);
}

UBOOL UGloamUpgradeManagerBase::IsUpgradeAvailable(const UGloamUpgrade* _Upgrade) const {
  if (!_Upgrade) return FALSE;
  const AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  const UGloamDifficultyManager* Difficulty = Game ? Game->DifficultyManager : nullptr;
  if (!Difficulty || !Difficulty->IsCustomOptionOn(DIFFICULTYOPTION_RestrictedUpgrades)) return TRUE;
  return mAllowedUpgrades.ContainsItem(const_cast<UGloamUpgrade*>(_Upgrade));
}

UBOOL UGloamUpgradeManagerBase::IsUpgradeOwned(const UGloamUpgrade* _Upgrade) const {
  return IsUpgradeAvailable(_Upgrade) && IsUpgradeOwned(_Upgrade->GetFName());
}

INT UGloamUpgradeManagerBase::FindLastOwnedUpgrade(const TArray<UGloamUpgrade*>& _List) const {
  for (INT Index = _List.Num() - 1; Index >= 0; --Index) {
    if (IsUpgradeOwned(_List(Index))) return Index;
  }
  return -1;
}

UBOOL UGloamUpgradeManagerBase::IsLastOwnedUpgrade(FName _UpgradeName, const TArray<UGloamUpgrade*>& _List) const {
  const INT Index = FindLastOwnedUpgrade(_List);
  return Index >= 0 && _List(Index)->GetFName() == _UpgradeName;
}

FLOAT UGloamUpgradeManagerBase::GetLastOwnedUpgradeValue(const TArray<UGloamUpgrade*>& _List) const {
  const INT Index = FindLastOwnedUpgrade(_List);
  const UGloamUpgradeItemSettings* Settings = Index >= 0 ? _List(Index)->mItemSettings : nullptr;
  return Settings ? Settings->Value : 0.f;
}

FLOAT UGloamUpgradeManagerBase::GetLastOwnedUpgradeIncrement(const TArray<UGloamUpgrade*>& _List) const {
  const FLOAT Last = GetLastOwnedUpgradeValue(_List);
  for (INT Index = FindLastOwnedUpgrade(_List) - 1; Index >= 0; --Index) {
    const UGloamUpgrade* Upgrade = _List(Index);
    if (IsUpgradeOwned(Upgrade) && Upgrade->mItemSettings) return Last - Upgrade->mItemSettings->Value;
  }
  return Last;
}

const FGloamUpgradeList* UGloamUpgradeManagerBase::FindList(INT _Entry) const {
  for (const FGloamUpgradeList& List : mLists) {
    if (List.mEntry == _Entry) return &List;
  }
  return nullptr;
}

FLOAT UGloamUpgradeManagerBase::ValueAt(const FGloamUpgradeList& _List, INT _Index) const {
  // A list without a value for the owned upgrade gives no change rather than a read past its end.
  return _List.mValues.IsValidIndex(_Index) ? _List.mValues(_Index) : 1.f;
}

INT UGloamUpgradeManagerBase::FindLastOwnedUpgrade(INT _Entry) const {
  const FGloamUpgradeList* List = FindList(_Entry);
  if (!List || !mInventory) return -1;
  for (INT Index = List->mUpgrades.Num() - 1; Index >= 0; --Index) {
    if (mInventory->GetItemCount(List->mUpgrades(Index)) > 0) return Index;
  }
  return -1;
}

FLOAT UGloamUpgradeManagerBase::GetOwnedUpgradeValue(INT _Entry) const {
  const INT Index = FindLastOwnedUpgrade(_Entry);
  return Index < 0 ? 1.f : ValueAt(*FindList(_Entry), Index);
}

FLOAT UGloamUpgradeManagerBase::GetSingleUpgradeValue() const {
  if (!mInventory || mLists.Num() == 0 || mLists(0).mUpgrades.Num() == 0) return 1.f;
  return mInventory->GetItemCount(mLists(0).mUpgrades(0)) > 0 ? ValueAt(mLists(0), 0) : 1.f;
}

UBOOL UGloamUpgradeManagerBase::IsUpgradeOwned(FName _Upgrade) const {
  return !_Upgrade.IsNone() && mInventory && mInventory->GetItemCount(_Upgrade) > 0;
}

IMPLEMENT_CLASS(UGloamGearUpgradeManager) {
  PROPERTY(mFallDamageUpgrade, CPF_Edit);
  PROPERTY(mLockPickTargetZoneEntry, CPF_Edit);
}
IMPLEMENT_CLASS(UGloamFocusUpgradeManager) { PROPERTY(mFocusLockPickUpgrade, CPF_Edit); }
IMPLEMENT_CLASS(UGloamItemUpgradeManager) {}

void RegisterFallUpgradeQuery() {
  static const bool bRegistered = [] {
    FGloamFallUpgradeQuery::Hook().AddPermanent([](const AGloamPawn_Hero* _Hero) {
      const UGloamGearUpgradeManager* Gear =
          _Hero ? Cast<UGloamGearUpgradeManager>(_Hero->mUpgradeManagers[HEROUPGRADES_First]) : nullptr;
      return Gear && Gear->IsUpgradeOwned(Gear->mFallDamageUpgrade);
    });
    return true;
  }();
  (void)bRegistered;
}

FLOAT GetSingleUpgradeValue(const UGloamUpgradeManagerBase* _Manager) {
  return _Manager ? _Manager->GetSingleUpgradeValue() : 1.f;
}
