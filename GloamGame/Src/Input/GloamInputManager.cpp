#include "GloamInputManager.h"

#include "UnClassBuilder.h"

IMPLEMENT_STRUCT(FGloamInputLock, GloamGame) {
  PROPERTY(mName);
  PROPERTY(mLevel);
}

IMPLEMENT_CLASS(UGloamInputManager) {
  PROPERTY(mBlockedActions);
  PROPERTY(mEnabledActionMaps);
}

namespace {

INT FindLock(const TArray<FGloamInputLock>& _Locks, FName _Name, INT _Level) {
  for (INT Index = 0; Index < _Locks.Num(); ++Index) {
    if (_Locks(Index).mName == _Name && _Locks(Index).mLevel == _Level) return Index;
  }
  return INDEX_NONE;
}

void AddLock(TArray<FGloamInputLock>& _Locks, FName _Name, INT _Level) {
  if (FindLock(_Locks, _Name, _Level) == INDEX_NONE) _Locks.AddItem(FGloamInputLock{_Name, _Level});
}

void RemoveLock(TArray<FGloamInputLock>& _Locks, FName _Name, INT _Level) {
  const INT Index = FindLock(_Locks, _Name, _Level);
  if (Index != INDEX_NONE) _Locks.Remove(Index);
}

UBOOL HasAnyLock(const TArray<FGloamInputLock>& _Locks, FName _Name) {
  for (const FGloamInputLock& Lock : _Locks) {
    if (Lock.mName == _Name) return TRUE;
  }
  return FALSE;
}

}  // namespace

void UGloamInputManager::BlockAction(FName _Action, INT _Level) { AddLock(mBlockedActions, _Action, _Level); }
void UGloamInputManager::UnblockAction(FName _Action, INT _Level) { RemoveLock(mBlockedActions, _Action, _Level); }
void UGloamInputManager::EnableActionMap(FName _Map, INT _Level) { AddLock(mEnabledActionMaps, _Map, _Level); }
void UGloamInputManager::DisableActionMap(FName _Map, INT _Level) { RemoveLock(mEnabledActionMaps, _Map, _Level); }
UBOOL UGloamInputManager::IsActionBlocked(FName _Action) const { return HasAnyLock(mBlockedActions, _Action); }
UBOOL UGloamInputManager::IsActionMapEnabled(FName _Map) const { return HasAnyLock(mEnabledActionMaps, _Map); }
