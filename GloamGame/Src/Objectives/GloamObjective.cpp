#include "GloamObjective.h"

#include "Broadcast/BroadcastPublisher.h"
#include "GloamFramework.h"
#include "GloamGameInfo.h"
#include "UnActor.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamObjectiveBase) { PROPERTY(mGoals); }

IMPLEMENT_CLASS(UGloamObjective) {
  PROPERTY(mJournalEntry);
  PROPERTY(mFlags);
  PROPERTY(mSectionGuid, CPF_Edit);
  PROPERTY(mUniqueID, CPF_Edit);
  PROPERTY(mDisplayText, CPF_Edit);
}

IMPLEMENT_CLASS(UGloamObjectiveGoal) {}

IMPLEMENT_STRUCT(FGloamTrackedObjective, GloamGame) {
  PROPERTY(mObjective);
  PROPERTY(mState);
}

IMPLEMENT_CLASS(UGloamObjectiveManager) {
  PROPERTY(mObjectives);
  PROPERTY(mPublisher, CPF_Transient);
  PROPERTY_BOOL(mbFocusAvailable, CPF_Transient);
}

IMPLEMENT_CLASS(UGloamObjectiveList) { PROPERTY(mEntries, CPF_Edit); }

void UGloamObjectiveManager::RegisterObjective(UGloamObjective* _Objective) {
  if (_Objective && GetObjectiveState(_Objective) == GLOAMOBJ_NotRegistered) {
    SetObjectiveState(_Objective, GLOAMOBJ_InProgress);
  }
}

TMulticastHook<void(UGloamObjective*, INT, UBOOL, UBOOL)>& UGloamObjectiveManager::OnObjectiveUpdate() {
  static TMulticastHook<void(UGloamObjective*, INT, UBOOL, UBOOL)> Hook;
  return Hook;
}

void UGloamObjective::NotifyObjectiveUpdate(INT _State, UBOOL _bFlag) {
  UGloamObjectiveManager::OnObjectiveUpdate().Broadcast(this, _State, _bFlag, (mFlags & FLAG_Highlight) != 0);
}

namespace {
// The message of an objective entering a state; 0 for none.
INT StateMessage(INT _State, UBOOL _bNew) {
  switch (_State) {
    case GLOAMOBJ_InProgress: return _bNew ? BROADCAST_ObjectiveActivated : 0;
    case 1: return BROADCAST_ObjectiveState1;
    case 2: return BROADCAST_ObjectiveState2;
    case GLOAMOBJ_Completed: return BROADCAST_ObjectiveCompleted;
    default: return 0;
  }
}
}  // namespace

void UGloamObjectiveManager::PostInitProperties() {
  Super::PostInitProperties();
  if (IsTemplate()) return;
  mPublisher = ConstructObject<UBroadcastPublisher>(this);
  mPublisher->SetChannel(BROADCAST_ObjectiveEvents);
}

void UGloamObjectiveManager::PublishObjectiveMessage(INT _Channel, UGloamObjective* _Objective) {
  if (_Channel && mPublisher && mPublisher->IsSubscribed()) mPublisher->PublishObject(_Channel, _Objective);
}

void UGloamObjectiveManager::SetObjectiveState(UGloamObjective* _Objective, INT _State) {
  if (!_Objective) return;
  for (FGloamTrackedObjective& Entry : mObjectives) {
    if (Entry.mObjective == _Objective) {
      const UBOOL bChanged = Entry.mState != _State;
      Entry.mState = _State;
      if (bChanged) PublishObjectiveMessage(StateMessage(_State, FALSE), _Objective);
      return;
    }
  }
  FGloamTrackedObjective Entry;
  Entry.mObjective = _Objective;
  Entry.mState = _State;
  mObjectives.AddItem(Entry);
  PublishObjectiveMessage(StateMessage(_State, TRUE), _Objective);
}

void UGloamObjective::SetState(INT _State, UBOOL _bNotify) {
  AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  if (Game && Game->mObjectiveManager) Game->mObjectiveManager->SetObjectiveState(this, _State);
  if (_bNotify) NotifyObjectiveUpdate(_State, FALSE);
}

INT UGloamObjectiveManager::GetObjectiveState(const UGloamObjective* _Objective) const {
  for (const FGloamTrackedObjective& Entry : mObjectives) {
    if (_Objective && Entry.mObjective == _Objective) return Entry.mState;
  }
  return GLOAMOBJ_NotRegistered;
}

void UGloamObjectiveManager::OnSideQuestTurnedIn(UGloamObjective* _SideQuest) {
  SetObjectiveState(_SideQuest, GLOAMOBJ_Completed);
}

void UGloamObjectiveManager::CollectObjectives(TArray<UGloamObjective*>& _Out, INT _State, UBOOL _bExactClass) const {
  for (const FGloamTrackedObjective& Entry : mObjectives) {
    if (!Entry.mObjective) continue;
    if (_State != GLOAMOBJ_NotRegistered && Entry.mState != _State) continue;
    const UBOOL bClassMatches = _bExactClass ? Entry.mObjective->GetClass() == UGloamObjective::StaticClass()
                                             : Entry.mObjective->IsA(UGloamObjective::StaticClass());
    if (bClassMatches) _Out.AddItem(Entry.mObjective);
  }
}

void UGloamObjectiveManager::CollectMissionObjectives(TArray<UGloamObjective*>& _Out, INT _State,
                                                      UBOOL _bExactClass) const {
  CollectObjectives(_Out, _State, _bExactClass);
  for (INT Index = _Out.Num() - 1; Index >= 0; --Index) {
    if (!_Out(Index) || !GetOwningMissionData(_Out(Index))) _Out.Remove(Index);
  }
}

INT GetObjectiveState(const UGloamObjective* _Objective) {
  const AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  if (!Game || !Game->mObjectiveManager) return GLOAMOBJ_NotRegistered;
  return Game->mObjectiveManager->GetObjectiveState(_Objective);
}

UBOOL IsObjectiveCompleted(const UGloamObjective* _Objective) { return GetObjectiveState(_Objective) == GLOAMOBJ_Completed; }

UBOOL IsObjectiveActive(const UGloamObjective* _Objective) { return GetObjectiveState(_Objective) == GLOAMOBJ_InProgress; }

const FGloamTrackedObjective* UGloamObjectiveManager::FindRecord(const UGloamObjective* _Objective) const {
  for (const FGloamTrackedObjective& Entry : mObjectives) {
    if (_Objective && Entry.mObjective == _Objective) return &Entry;
  }
  return nullptr;
}

const FGloamTrackedObjective* UGloamObjectiveManager::FindRecordByReference(const FString& _SectionGuid,
                                                                            const FString& _UniqueID) const {
  if (_SectionGuid.IsEmpty() || _UniqueID.IsEmpty()) return nullptr;
  for (const FGloamTrackedObjective& Entry : mObjectives) {
    const UGloamObjective* Objective = Entry.mObjective;
    if (Objective && Objective->mSectionGuid == _SectionGuid && Objective->mUniqueID == _UniqueID) return &Entry;
  }
  return nullptr;
}

void UGloamObjectiveBase::CollectTargets(TArray<AActor*>& _Out, UBOOL _bRecursive) const {
  const AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  const UGloamObjective* Objective = Cast<UGloamObjective>(this);
  if (!Game || !IsObjectiveActive(Objective)) return;
  if (const FGloamTrackedObjective* Record = Game->mObjectiveManager ? Game->mObjectiveManager->FindRecord(Objective) : nullptr) {
    for (const FGloamObjectPathReference& Target : Record->mTargets) {
      if (AActor* Actor = Cast<AActor>(Target.Resolve())) _Out.AddItem(Actor);
    }
  }
  if (!_bRecursive) return;
  for (const UGloamObjective* Child : mGoals) {
    if (Child) Child->CollectTargets(_Out, TRUE);
  }
}
