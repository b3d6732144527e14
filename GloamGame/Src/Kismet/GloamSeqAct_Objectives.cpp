/*
 * Level script actions that register, activate, complete, swap, reset and remove objectives and
 * set their locations. Most of them get their objectives from the variables on link 0, which
 * UseObjectiveLink sets up in the constructor and ResolveObjectives reads in Activated. Changes
 * then go through SetState on the objective or through the objective manager, which may be null
 * and is checked before use. Completing a goal can also pay rewards to a hero, decided by the
 * stats record of that goal.
 */
#include "GloamSeqAct_Objectives.h"

#include "GSOPickUpObject.h"
#include "GloamEngine.h"
#include "GloamGameInfo.h"
#include "GloamInventoryItemDatabase.h"
#include "GloamInventorySystem.h"
#include "GloamMissionData.h"
#include "GloamObjectiveManager.h"
#include "GloamPOIManager.h"
#include "GloamPawn_Hero.h"
#include "GloamSeqVar_ObjectiveObject.h"
#include "GloamStatsTracker.h"
#include "UnCString.h"
#include "UnClassBuilder.h"
#include "UnLevel.h"
#include "UnStreaming.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"

IMPLEMENT_CLASS(UGloamSeqAct_AddQuestData) {
  CONFIG(Engine);
  PROPERTY(mQuestData, CPF_Edit);
  PROPERTY_BOOL(mbNotify, CPF_Edit);
}
IMPLEMENT_CLASS(UGloamSeqAct_ActivateObjective) {
  CONFIG(Engine);
  PROPERTY_BOOL(mbNotify, CPF_Edit);
  PROPERTY(mSideQuestLootLevel, CPF_Config);
}
IMPLEMENT_CLASS(UGloamSeqAct_CompleteObjective) {
  CONFIG(Engine);
  PROPERTY(mKind, CPF_Edit);
  PROPERTY_BOOL(mbDelayed, CPF_Transient);
  PROPERTY_BOOL(mbNotify, CPF_Edit);
  PROPERTY_BOOL(mbGiveRewards, CPF_Edit);
  PROPERTY_BOOL(mbRewardFlag, CPF_Edit);
}
IMPLEMENT_CLASS(UGloamSeqAct_ModifyObjective) {
  CONFIG(Engine);
  PROPERTY_BOOL(mbNotify, CPF_Edit);
}
IMPLEMENT_CLASS(UGloamSeqAct_ResetObjective) {
  CONFIG(Engine);
  PROPERTY_BOOL(mbFlag, CPF_Edit);
}
IMPLEMENT_CLASS(UGloamSeqAct_RemoveObjective) {
  CONFIG(Engine);
  PROPERTY_BOOL(mbNotify, CPF_Edit);
}
IMPLEMENT_CLASS(UGloamSeqAct_SetObjectiveLocation) {
  CONFIG(Engine);
  PROPERTY_BOOL(mbNotify, CPF_Edit);
}

namespace {
// The objective actions act on the objective variables of their first link, not on targets.
void UseObjectiveLink(USequenceAction* _Action) {
  _Action->bCallHandler = 0;
  _Action->VariableLinks.Empty();
  _Action->AddVariableLink(TEXT("Objective"), UGloamSeqVar_ObjectiveObject::StaticClass());
}

// The list is complete before a caller's loop starts, so changing states or removing objectives
// inside the loop does not alter what it runs over. Callers use Entry.Objective without a null
// check, so an entry must have one.
TArray<UGloamSeqVar_ObjectiveObject::FResolved> ResolveObjectives(const USequenceOp* _Op) {
  TArray<UGloamSeqVar_ObjectiveObject::FResolved> Resolved;
  UGloamSeqVar_ObjectiveObject::ResolveLinkedObjectives(_Op, Resolved);
  return Resolved;
}

UBOOL HasImpulse(const USequenceOp* _Op, INT _Input) {
  return _Op->InputLinks.IsValidIndex(_Input) && _Op->InputLinks(_Input).bHasImpulse;
}

// The activation that brings the objective of this section and key back while its goal runs also
// takes the side quest's loot out of its level (the loot is picked up in the story).
const TCHAR* const ContentFixSection = TEXT("7d8aa1b5-4c00-4062-acff-d8b214f8daca");
const TCHAR* const ContentFixKey = TEXT("57");
const TCHAR* const ContentFixPickUp = TEXT("GSOPickUpObject_64");
}  // namespace

// ------------------------------------------------------------------------------------------------

UGloamSeqAct_AddQuestData::UGloamSeqAct_AddQuestData() {
  bCallHandler = 0;
  VariableLinks.Empty();
}

// Registers the goals of the quest, each followed by its optional objectives. Null entries in
// either list are skipped.
void UGloamSeqAct_AddQuestData::Activated() {
  Super::Activated();
  if (!mQuestData) return;
  for (UGloamObjectiveGoal* Goal : mQuestData->mGoals) {
    // Looked up for each goal: a listener of the registration may end the game.
    UGloamObjectiveManager* Manager = GetObjectiveManager();
    if (!Manager) return;
    if (!Goal) continue;
    Manager->AddObjective(Goal, mbNotify);
    for (UGloamGloamingObjective* Optional : Goal->mGloamingObjectives) {
      if (Optional) Manager->AddObjective(Optional, mbNotify);
    }
  }
}

// ------------------------------------------------------------------------------------------------

UGloamSeqAct_ActivateObjective::UGloamSeqAct_ActivateObjective() { UseObjectiveLink(this); }

void UGloamSeqAct_ActivateObjective::Activated() {
  Super::Activated();
  for (const UGloamSeqVar_ObjectiveObject::FResolved& Entry : ResolveObjectives(this)) {
    // Activation does not revive a canceled objective. One in another state, completed or failed
    // included, is passed on to SetState.
    if (GetObjectiveState(Entry.Objective) == GLOAMOBJ_Canceled) continue;
    const FGloamTessitId& Id = Entry.Variable->mTessitId;
    // The fix has to run before SetState, since it decides by the state the objective had until
    // now. Afterwards a completed objective could already read as active and would take the wrong
    // branch. The comparison ignores case.
    if (appStricmp(*Id.mSection, ContentFixSection) == 0 && appStricmp(*Id.mKey, ContentFixKey) == 0)
      ApplyContentFix(Entry.Objective);
    Entry.Objective->SetState(GLOAMOBJ_Active, mbNotify);
  }
}

// Acts only while the goal that owns the objective is active. A completed objective is reset, so
// that the caller can activate it again. One that is already active has its loot removed from the
// side quest level instead. In other states nothing happens.
void UGloamSeqAct_ActivateObjective::ApplyContentFix(UGloamObjectiveBase* _Objective) const {
  const UGloamObjectiveGoal* Goal = UGloamObjectiveBase::GetObjectiveGoalOf(_Objective->GetOuter());
  if (!Goal || !IsObjectiveActive(Goal)) return;
  const BYTE State = GetObjectiveState(_Objective);
  if (State == GLOAMOBJ_Completed) {
    if (UGloamObjectiveManager* Manager = GetObjectiveManager()) Manager->ResetObjective(_Objective);
    return;
  }
  if (State != GLOAMOBJ_Active || mSideQuestLootLevel.IsNone()) return;
  UWorld* World = GetWorld();
  AWorldInfo* Info = World ? World->GetWorldInfo() : nullptr;
  if (!Info) return;
  for (ULevelStreaming* Streaming : Info->StreamingLevels) {
    // A streaming level can be listed without being loaded, and then there are no actors to
    // search.
    if (!Streaming || Streaming->PackageName != mSideQuestLootLevel || !Streaming->LoadedLevel) continue;
    for (AActor* Actor : Streaming->LoadedLevel->Actors) {
      if (Actor && Actor->IsA(AGSOPickUpObject::StaticClass()) && Actor->GetName() == ContentFixPickUp) {
        World->DestroyActor(Actor);
        // Leaves both loops at once, so that the search does not go on over an actor list the
        // destruction may have changed.
        return;
      }
    }
  }
}

// ------------------------------------------------------------------------------------------------

UGloamSeqAct_CompleteObjective::UGloamSeqAct_CompleteObjective() {
  UseObjectiveLink(this);
  // The hero the rewards go to.
  VARIABLE_LINK_AS("Target", Targets);
}

FString UGloamSeqAct_CompleteObjective::GetDisplayTitle() const {
  switch (mKind) {
    case KIND_Complete: return TEXT("Complete Objective");
    case KIND_Fail: return TEXT("Fail Objective");
    case KIND_Cancel: return TEXT("Cancel Objective");
    default: return TEXT("Error");
  }
}

void UGloamSeqAct_CompleteObjective::Activated() {
  Super::Activated();
  // Restarts the one-update delay, in case an earlier activation left the flag set.
  mbDelayed = 0;
  if (!GCurrentGameInfo || VariableLinks.Num() == 0) return;
  for (const UGloamSeqVar_ObjectiveObject::FResolved& Entry : ResolveObjectives(this)) {
    switch (mKind) {
      case KIND_Complete: {
        // Rewards depend on this result: they are paid only when SetState returned TRUE, the
        // objective is a goal and mbGiveRewards is set.
        const UBOOL bCompleted = Entry.Objective->SetState(GLOAMOBJ_Completed, mbNotify);
        auto* Goal = Cast<UGloamObjectiveGoal>(Entry.Objective);
        if (mbGiveRewards && Goal && bCompleted) GiveRewards(Goal);
        break;
      }
      case KIND_Fail: Entry.Objective->SetState(GLOAMOBJ_Failed, mbNotify); break;
      case KIND_Cancel: Entry.Objective->SetState(GLOAMOBJ_Canceled, mbNotify); break;
      default: break;
    }
  }
}

// After Activated the first call returns FALSE and the second TRUE, which leaves the flag clear
// for the next activation.
UBOOL UGloamSeqAct_CompleteObjective::UpdateOp(FLOAT /*_DeltaTime*/) {
  // One update late, so that what listens to the outputs sees every state the change made.
  if (!mbDelayed) {
    mbDelayed = 1;
    return FALSE;
  }
  mbDelayed = 0;
  return TRUE;
}

// Pays the goal's own rewards for its first completion, and those of an optional objective when it
// is completed and not yet marked as achieved. On a second run Completions is 2, so mRewards is
// skipped, but an optional objective achieved for the first time still pays. Nothing is paid
// unless there is exactly one target and it is a hero.
void UGloamSeqAct_CompleteObjective::GiveRewards(UGloamObjectiveGoal* _Goal) const {
  if (Targets.Num() != 1) return;
  auto* Hero = Cast<AGloamPawn_Hero>(Targets(0));
  if (!Hero) return;
  UGloamStatsTracker* Tracker = GetStatsTracker();
  // A goal without a record reads as never completed.
  FGloamStatsRecord Record;
  Record.Completions = 0;
  if (Tracker) Tracker->FindStatEntry(_Goal, Record);
  auto GiveAll = [&](const TArray<FGloamItemStack>& _Rewards) {
    for (const FGloamItemStack& Entry : _Rewards) {
      if (Hero->mInventory) Hero->mInventory->AddInventoryItem(Entry, mbRewardFlag);
    }
  };
  // The tracker counted this completion as it was announced.
  if (Record.Completions == 1) GiveAll(_Goal->mRewards);
  for (UGloamGloamingObjective* Optional : _Goal->mGloamingObjectives) {
    if (!Optional || !IsObjectiveCompleted(Optional)) continue;
    // The goal's record keeps the optional objectives achieved in every run in its first mask.
    if (Optional->OwnerListIndex < 32 && (Record.CollectibleMaskA & (1u << Optional->OwnerListIndex))) continue;
    GiveAll(Optional->mRewards);
    // Marked after paying, so that a later run finds the bit and does not pay the same rewards
    // again.
    if (Tracker) Tracker->MarkOptionalObjectiveAchieved(Optional);
  }
}

// ------------------------------------------------------------------------------------------------

UGloamSeqAct_ModifyObjective::UGloamSeqAct_ModifyObjective() {
  UseObjectiveLink(this);
  AddVariableLink(TEXT("Variant"), UGloamSeqVar_ObjectiveObject::StaticClass());
}

// Unlike its neighbours this action does not resolve the objectives. It passes the ids of two
// variables to the manager, which gets the objective first and its variant second. Only the first
// variable of each link counts, and nothing happens if either is missing or of another type.
void UGloamSeqAct_ModifyObjective::Activated() {
  Super::Activated();
  if (VariableLinks.Num() < 2) return;
  const TArray<USequenceVariable*>& First = VariableLinks(0).LinkedVariables;
  const TArray<USequenceVariable*>& Second = VariableLinks(1).LinkedVariables;
  auto* Objective = First.Num() > 0 ? Cast<UGloamSeqVar_ObjectiveObject>(First(0)) : nullptr;
  auto* Variant = Second.Num() > 0 ? Cast<UGloamSeqVar_ObjectiveObject>(Second(0)) : nullptr;
  UGloamObjectiveManager* Manager = GetObjectiveManager();
  if (Objective && Variant && Manager) Manager->ModifyObjective(Objective->mTessitId, Variant->mTessitId, mbNotify);
}

// ------------------------------------------------------------------------------------------------

UGloamSeqAct_ResetObjective::UGloamSeqAct_ResetObjective() { UseObjectiveLink(this); }

void UGloamSeqAct_ResetObjective::Activated() {
  Super::Activated();
  for (const UGloamSeqVar_ObjectiveObject::FResolved& Entry : ResolveObjectives(this)) {
    // Fetched again for each entry, because a reset may have effects beyond the objective itself
    // and the manager need not outlive them.
    if (UGloamObjectiveManager* Manager = GetObjectiveManager()) Manager->ResetObjective(Entry.Objective);
  }
}

UGloamSeqAct_RemoveObjective::UGloamSeqAct_RemoveObjective() { UseObjectiveLink(this); }

void UGloamSeqAct_RemoveObjective::Activated() {
  Super::Activated();
  for (const UGloamSeqVar_ObjectiveObject::FResolved& Entry : ResolveObjectives(this)) {
    if (UGloamObjectiveManager* Manager = GetObjectiveManager()) Manager->RemoveObjective(Entry.Objective, mbNotify);
  }
}

// ------------------------------------------------------------------------------------------------

UGloamSeqAct_SetObjectiveLocation::UGloamSeqAct_SetObjectiveLocation() {
  UseObjectiveLink(this);
  VARIABLE_LINK_AS("Locations", Targets);
  // Activated tests the inputs by the INPUT_ constants, so the order in which they are added here
  // has to match those values.
  InputLinks(INPUT_Set).LinkDesc = TEXT("Set");
  AddInputLink(TEXT("Add"));
  AddInputLink(TEXT("Remove"));
  AddInputLink(TEXT("Clear"));
}

// Repairs saved actions whose second link names no property. The link is bound to Targets as in
// the constructor, and the cached property is dropped so that it is looked up again under the new
// name. Templates are left alone, as are links that already have a name.
void UGloamSeqAct_SetObjectiveLocation::PostLoad() {
  Super::PostLoad();
  if (IsTemplate() || VariableLinks.Num() < 2 || !VariableLinks(1).PropertyName.IsNone()) return;
  VariableLinks(1).PropertyName = FName(TEXT("Targets"));
  VariableLinks(1).CachedProperty = nullptr;
  MarkPackageDirty();
}

// Works on the first resolved objective only. Suppose it has locations A and B: Set with C leaves
// C, Add with C leaves A, B and C, and Remove with B leaves A.
void UGloamSeqAct_SetObjectiveLocation::Activated() {
  Super::Activated();
  if (!GCurrentGameInfo) return;
  TArray<UGloamSeqVar_ObjectiveObject::FResolved> Resolved = ResolveObjectives(this);
  if (Resolved.Num() == 0) return;
  UGloamObjectiveBase* Objective = Resolved(0).Objective;
  UGloamObjectiveManager* Manager = GetObjectiveManager();
  if (!Manager) return;
  // Clear comes first and returns, so it wins over the other inputs and needs no linked locations.
  if (InputLinks.Num() >= 4 && HasImpulse(this, INPUT_Clear)) {
    Manager->ClearObjectiveLocations(Objective, mbNotify);
    return;
  }
  const UBOOL bSet = HasImpulse(this, INPUT_Set);
  const UBOOL bAdd = HasImpulse(this, INPUT_Add);
  // Set is a clear followed by adding, so Set without any locations leaves the objective with
  // none.
  if (bSet) Manager->ClearObjectiveLocations(Objective, mbNotify);
  // A copy: the markers the manager refreshes may change what the level script holds.
  const TArray<UObject*> Locations = Targets;
  for (UObject* Target : Locations) {
    auto* Point = Cast<AGloamPointOfInterest>(Target);
    if (!Point) continue;
    if (bSet || bAdd) Manager->AddObjectiveLocation(Objective, Point, mbNotify);
    else Manager->RemoveObjectiveLocation(Objective, Point, mbNotify);
  }
}
