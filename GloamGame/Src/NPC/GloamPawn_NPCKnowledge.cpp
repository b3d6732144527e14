// The NPC pawn's short ways into its knowledge: boolean entries by name, the disturbance entries
// (and the one that matters for its container), its target entry, the name others file it under,
// and what it learns of smart objects linked to one it perceives.
#include "GloamPawn_NPC.h"

#include "GloamAIActor.h"
#include "GloamAIController.h"
#include "GloamAIDisturbance.h"
#include "GloamAIKnowledgeHolder.h"
#include "GloamAIManager.h"
#include "GloamAIObjectKnowledge.h"
#include "GloamAITypedKnowledge.h"
#include "GloamGameInfo.h"
#include "GloamHelpers.h"
#include "GloamNames.h"
#include "GloamPawn_Hero.h"
#include "GloamSmartObject.h"
#include "GloamSmartObjectSystemComponent.h"
#include "UnObjPackage.h"
#include "UnWorld.h"

namespace {
// A missing holder and a missing entry both give null, so callers need only one test.
UGAIK_Disturbance* DisturbanceEntryOf(const UGloamAIKnowledgeHolder* _Holder, FName _Key) {
  return _Holder ? _Holder->FindKnowledge<UGAIK_Disturbance>(_Key) : nullptr;
}

// Null also when the entry exists but holds no disturbance at the moment.
UGloamAIDisturbance* DisturbanceObjectOf(const UGloamAIKnowledgeHolder* _Holder, FName _Key) {
  const UGAIK_Disturbance* Entry = DisturbanceEntryOf(_Holder, _Key);
  return Entry ? Entry->mDisturbance : nullptr;
}

// The disturbance entry a container files its disturbance under; None for the others.
FName DisturbanceKeyForContainer(BYTE _ContainerID) {
  switch (_ContainerID) {
    case 2:
      return FName(NAME_SuspiciousDisturbance);
    // Containers 3 and 4 share one entry, so a pawn that goes from one to the other still reads
    // the same disturbance.
    case 3:
    case 4:
      return FName(NAME_AlertDisturbance);
    case 5:
      return FName(NAME_ChaseDisturbance);
    default:
      return FName();
  }
}

// Smart objects linked as a slave to masters, and as a master to slaves.
constexpr BYTE SOTYPE_SecuredSlave = 36;
constexpr BYTE SOTYPE_SecuredMaster = 38;

// Adds to what _Out already holds and skips null or other actors, so several link lists can be
// gathered into one array. Duplicates are not filtered.
void AppendSmartObjects(TArray<AGloamSmartObject*>& _Out, const TArray<AActor*>& _Actors) {
  for (AActor* Actor : _Actors) {
    if (auto* Object = Cast<AGloamSmartObject>(Actor)) _Out.AddItem(Object);
  }
}
}  // namespace

// A missing entry reads as FALSE; the caller cannot tell it from one that holds FALSE.
UBOOL AGloamPawn_NPC::GetBoolKnowledge(FName _Key) const {
  const UGAIK_Bool* Entry = mKnowledgeHolder ? mKnowledgeHolder->FindKnowledge<UGAIK_Bool>(_Key) : nullptr;
  return Entry && Entry->GetValue();
}

void AGloamPawn_NPC::SetBoolKnowledge(FName _Key, UBOOL _bValue) {
  // Entries are filed by the controller's set-up; a missing one is not made here.
  if (UGAIK_Bool* Entry = mKnowledgeHolder ? mKnowledgeHolder->FindKnowledge<UGAIK_Bool>(_Key) : nullptr) {
    Entry->SetValue(_bValue);
  }
}

UGloamAIDisturbance* AGloamPawn_NPC::GetReactionDisturbanceObject() const {
  return DisturbanceObjectOf(mKnowledgeHolder, FName(NAME_ReactionDisturbance));
}

UGloamAIDisturbance* AGloamPawn_NPC::GetSuspiciousDisturbanceObject() const {
  return DisturbanceObjectOf(mKnowledgeHolder, FName(NAME_SuspiciousDisturbance));
}

UGloamAIDisturbance* AGloamPawn_NPC::GetAlertDisturbanceObject() const {
  return DisturbanceObjectOf(mKnowledgeHolder, FName(NAME_AlertDisturbance));
}

UGloamAIDisturbance* AGloamPawn_NPC::GetChaseDisturbanceObject() const {
  return DisturbanceObjectOf(mKnowledgeHolder, FName(NAME_ChaseDisturbance));
}

// Returns the entry, not its disturbance, so the result may be null or an entry with nothing in
// it. In container 2 with an empty reaction entry, for example, the suspicious entry is returned
// whether or not it holds a disturbance.
UGAIK_Disturbance* AGloamPawn_NPC::GetDisturbanceKnowledge() const {
  // What the NPC reacts to now comes first; else its container's disturbance.
  UGAIK_Disturbance* Reaction = DisturbanceEntryOf(mKnowledgeHolder, FName(NAME_ReactionDisturbance));
  if (Reaction && Reaction->mDisturbance) return Reaction;
  const FName Key = DisturbanceKeyForContainer(GetContainerId());
  // A container without a key of its own gets the reaction entry even though it is empty here,
  // where GetDisturbanceObject would give null.
  if (Key == NAME_None) return Reaction;
  return DisturbanceEntryOf(mKnowledgeHolder, Key);
}

UGloamAIDisturbance* AGloamPawn_NPC::GetDisturbanceObject() const {
  if (UGloamAIDisturbance* Reaction = GetReactionDisturbanceObject()) return Reaction;
  const FName Key = DisturbanceKeyForContainer(GetContainerId());
  return Key == NAME_None ? nullptr : DisturbanceObjectOf(mKnowledgeHolder, Key);
}

// Does nothing for a pawn that is being destroyed, that garbage collection has marked unreachable,
// or that is not alive and well. The entry set here is what makes IsNotableForNearbyNPCs answer
// FALSE in its last case.
void AGloamPawn_NPC::MarkAreaCleared() {
  if (IsPendingKillActor() || HasAnyFlags(RF_Unreachable) || !IsAliveAndWell()) return;
  SetBoolKnowledge(FName(NAME_AreaCleared), TRUE);
}

// Any override state rules the pawn out first. Without a game or an AI manager the options read as
// 0, which also ends in FALSE because the first option is required for every TRUE answer.
UBOOL AGloamPawn_NPC::IsNotableForNearbyNPCs() const {
  if (GetOverrideState() != 0) return FALSE;
  AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  const DWORD Options = Game && Game->AIManager ? Game->AIManager->mOptionFlags : 0;
  const UBOOL bFirst = (Options & UGloamAIManager::OPTION_NPCEnvironmentA) != 0;
  const UBOOL bSecond = (Options & UGloamAIManager::OPTION_NPCEnvironmentB) != 0;
  if (bFirst && mCurrentGoalContainerID == 5) return TRUE;
  if (!bFirst) return FALSE;
  // Goal 1 in container 4 counts only while the second option is off. With it on, the same pawn
  // falls to the next test and is refused.
  if (!bSecond && mCurrentGoalID == 1 && mCurrentGoalContainerID == 4) return TRUE;
  // What passes is container 4 with a goal other than 1 or 5. Goal 2 in container 4, for example,
  // is notable until the area is marked cleared; goal 2 in container 3 never gets that far.
  if (mCurrentGoalID == 1 || mCurrentGoalID == 5 || mCurrentGoalContainerID != 4) return FALSE;
  return !GetBoolKnowledge(FName(NAME_AreaCleared));
}

// Points the "Target" entry at the hero, making and filing the entry on first use. A nonzero _Flag
// or a missing knowledge holder gives FALSE and a null result.
UBOOL AGloamPawn_NPC::GetOrCreateTargetKnowledge(INT _Flag, UGAIK_Actor*& _OutKnowledge) {
  _OutKnowledge = nullptr;
  if (_Flag != 0 || !mKnowledgeHolder) return FALSE;
  static const FName NAME_Target(TEXT("Target"));
  AGloamPawn_Hero* Hero = GetHeroPawn();
  UGloamAITypedKnowledge* Found = mKnowledgeHolder->FindKnowledge(NAME_Target);
  if (Found) {
    // An entry of another kind under the key is left as it is.
    if (UGAIK_Actor* Entry = Cast<UGAIK_Actor>(Found)) {
      Entry->SetActor(Hero, FALSE);
      _OutKnowledge = Entry;
    }
    // TRUE means only that the key is taken: with an entry of another kind _OutKnowledge is still
    // null, so callers must test it as well.
    return TRUE;
  }
  // Made in the transient package and flagged transient, so it is never saved with a level or
  // package.
  UGAIK_Actor* Entry = ConstructObject<UGAIK_Actor>(GetTransientPackage(), NAME_None, RF_Transient);
  if (UWorld* World = GetWorld()) {
    AActor* Hotspot = World->SpawnActor(AGloamHotspot::StaticClass(), NAME_None, GetKnowledgeNoPosition(), FRotator(),
                                        nullptr, TRUE, FALSE, this, this);
    // If the hotspot cannot be spawned, the entry is filed all the same, without a marker.
    if (Hotspot) Entry->SetMarker(Hotspot);
  }
  Entry->SetActor(Hero, FALSE);
  // Filed last, so whoever finds the entry under its key gets one that already has its actor set.
  mKnowledgeHolder->AddKnowledge(NAME_Target, Entry);
  _OutKnowledge = Entry;
  return TRUE;
}

// Flag 0 uses the first cached name and any other value the second. An empty slot is filled from
// the pawn's object name; a filled one is returned as it stands, so it does not follow a later
// rename.
FName AGloamPawn_NPC::GetKnowledgeName(INT _Flag) {
  FName& Cached = mKnowledgeNames[_Flag != 0 ? 1 : 0];
  if (Cached == NAME_None) Cached = FName(*GetName());
  return Cached;
}

// Reads the setting from the pawn's own smart object. The handle is kept once found; until then
// each call searches again, so a smart object component that arrives late is still picked up.
UBOOL AGloamPawn_NPC::AllowsNPCDialogAnimation(void (*_OnMissing)(void*), void* _UserData) {
  if (!mAllowNPCDialogAnimationHandle.IsValid()) {
    FGSOPropertyHandle Found;
    if (mSmartObjectComponent && !mSmartObjectComponent->IsPendingKill() &&
        mSmartObjectComponent->FindProperty(Found, FName(TEXT("mAllowNPCDialogAnimation")), FName(NAME_AI))) {
      mAllowNPCDialogAnimationHandle = Found;
    }
  }
  const FGSOPropertyValue* Value =
      mAllowNPCDialogAnimationHandle.IsValid() ? mAllowNPCDialogAnimationHandle.GetValue() : nullptr;
  // A missing property and one that is not a boolean are treated alike: FALSE, with the callback
  // told. A property that is present and false returns FALSE without the callback, which is how a
  // caller tells them apart.
  if (!Value || Value->GetType() != GSOPROP_Bool) {
    if (_OnMissing) _OnMissing(_UserData);
    return FALSE;
  }
  return static_cast<const FGSOPropertyBool*>(Value)->Value ? TRUE : FALSE;
}

// Spreads a changed secured state to linked objects. For a slave S1 with masters M1 and M2, the
// list takes M1 and M2, then the slaves of M1, such as S1 and S2. Starting from a master, the two
// directions swap.
void AGloamPawn_NPC::OnSmartObjectPropertyChanged(UGAIK_Object* _Entry) {
  if (!_Entry || !_Entry->IsChanged() || !mKnowledgeHolder) return;
  auto* Object = Cast<AGloamSmartObject>(_Entry->mActor);
  if (!Object || Object->IsPendingKillActor() || !Object->mSystemComponent) return;
  // An object that supports both types is handled as a slave.
  const UBOOL bSlave = Object->IsObjectTypeSupported(SOTYPE_SecuredSlave);
  if (!bSlave && !Object->IsObjectTypeSupported(SOTYPE_SecuredMaster)) return;
  const FName Secured(NAME_mIsSecured);
  const FGloamAIObjectAttribute* Known = _Entry->FindAttribute(Secured);
  // Only a state the NPC is sure of is passed on.
  if (!Known || Known->mState > AIATTRIBUTE_True) return;
  // Stored as known, not as learnt: the NPC does not have to see the others to believe it.
  FGloamAIObjectAttribute Record;
  Record.mState = Known->mState;
  // Pending and current state are the same, so the record carries no change still waiting.
  Record.mPendingState = Known->mState;
  Record.mNeedsPerception = Known->mNeedsPerception;

  TArray<AGloamSmartObject*> Linked;
  TArray<AActor*> First;
  if (bSlave) Object->GetMasterList(First);
  else Object->GetSlaveList(First);
  AppendSmartObjects(Linked, First);
  // Only the first linked object is followed to the second level; links reached solely through the
  // others are not visited. The starting object can come back in this list and then gets the state
  // it already has.
  if (First.Num() > 0 && First(0)) {
    if (auto* Head = Cast<AGloamSmartObject>(First(0))) {
      TArray<AActor*> Second;
      if (bSlave) Head->GetSlaveList(Second);
      else Head->GetMasterList(Second);
      AppendSmartObjects(Linked, Second);
    }
  }
  for (AGloamSmartObject* Other : Linked) {
    // Entries are filed under the object's own name. An object the NPC has no entry for is
    // skipped, so this never makes it aware of something new.
    if (UGAIK_Object* Entry = mKnowledgeHolder->FindKnowledge<UGAIK_Object>(Other->GetFName())) {
      Entry->SetAttributeState(Secured, Record, FALSE);
    }
  }
}
