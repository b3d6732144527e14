/*
 * Shares and recycles what smart objects would otherwise each build for themselves: instance
 * definitions, particle components and pairs of behaviour execution stacks. The definition pool
 * groups its records under a name key and counts references, so matching requests can get the same
 * instance definition and a Release gives one reference back. The manager holds that pool,
 * remembers the action of each contextual slot, and marks particle and stack records with flags
 * rather than freeing them at once. Its Tick completes the release later, when particles have
 * finished or an on-demand stack pair has sat idle. Initialize has to run before the manager has
 * its slots and ready-made stacks.
 */
#include "Data/GloamSmartObjectPools.h"

#include "Data/GSOBehaviorExecutionStack.h"
#include "Data/GSOBehaviorTreeInstance.h"
#include "Data/GSOComponentInstance.h"
#include "Data/GloamSmartObjectDefinition.h"
#include "GloamGameInfo.h"
#include "GloamHelpers.h"
#include "GloamPlayerController.h"
#include "GloamSmartObjectInterface.h"
#include "HUD/GloamUIContextualActionsComponent.h"
#include "UnActor.h"
#include "UnClassBuilder.h"
#include "UnGC.h"
#include "UnParticleSystemComponent.h"

IMPLEMENT_CLASS(UGloamSODefinitionInstancePool) {}

IMPLEMENT_CLASS(UGloamSmartObjectPoolsManager) { PROPERTY(InstancePool); }

// ----------------------------------------------------------------------------------------------
// Definition instance pool.

namespace {

UBOOL IsSystemDescriptor(const UGSOComponentInstanceDescriptor* _Descriptor) {
  return Cast<UGSOComponentInstanceSystemDescriptor>(const_cast<UGSOComponentInstanceDescriptor*>(_Descriptor)) != nullptr;
}
UBOOL IsSystemConfigDescriptor(const UGSOComponentInstanceDescriptor* _Descriptor) {
  return Cast<UGSOComponentInstanceSystemConfigDescriptor>(const_cast<UGSOComponentInstanceDescriptor*>(_Descriptor)) != nullptr;
}

// The pointer test comes first and also makes two nulls equal; one null against a real descriptor
// is never equal.
UBOOL AreSameInstanceDescriptors(const UGSOComponentInstanceDescriptor* _A, const UGSOComponentInstanceDescriptor* _B) {
  if (_A == _B) return TRUE;
  return _A && _B && _A->IsSameAs(_B);
}

UBOOL AreSameObjectDescriptors(const UGloamSmartObjectDescriptor* _A, const UGloamSmartObjectDescriptor* _B) {
  if (_A == _B) return TRUE;
  if (!_A || !_B) return FALSE;
  return _A->IsSame(*_B);
}

// The requester is gone or going: destroyed, unreachable, or an actor no longer in play.
UBOOL IsDeadPoolRequester(const UObject* _Requester) {
  if (!_Requester || _Requester->IsPendingKill() || _Requester->HasAnyFlags(RF_Unreachable)) return TRUE;
  const auto* Actor = Cast<AActor>(const_cast<UObject*>(_Requester));
  return Actor && Actor->IsPendingKillActor();
}

// Searches from the end for the record whose given member points to this very object, so identity
// counts here and not equal content. Passing the member as a pointer lets one search serve both
// the descriptor and the definition records. Gives INDEX_NONE when nothing matches.
template <class RecordType, class ObjectType> INT FindLastPoolRecord(const TArray<RecordType>& _Records, const ObjectType* _Object,
                                                                     ObjectType* RecordType::*_Member) {
  for (INT i = _Records.Num() - 1; i >= 0; --i) {
    if (_Records[i].*_Member == _Object) return i;
  }
  return INDEX_NONE;
}

}  // namespace

// Builds the name under which a definition's entry is filed: Door gives Door{Instance}, and null
// gives <uninitialized>{Instance}. The tail also keeps a number at the end of the definition's
// name inside the text, as in Door_3{Instance}, so FName does not split it off as a suffix.
// Release depends on this when it gets the key back from an instance's name.
FName UGloamSODefinitionInstancePool::GetKeyName(const UGloamSmartObjectDefinition* _Definition) {
  const UObject* Named = _Definition;
  // A variation is filed under its template's name, so the variations of one template share an
  // entry and the descriptors in it.
  if (const auto* Variation = Cast<UGloamSmartObjectVariationDefinition>(const_cast<UGloamSmartObjectDefinition*>(_Definition))) {
    if (Variation->mDefinitionTemplate) Named = Variation->mDefinitionTemplate;
  }
  const FString Name = Named ? Named->GetName() : FString(TEXT("<uninitialized>"));
  return FName(*FString::Printf(TEXT("%s{Instance}"), *Name));
}

// Answers a request in three steps: swap the requested descriptors for equal ones the entry
// already holds, look for an existing instance definition that fits, and build a new one if there
// is none. Either way the definition gains one reference and the requester one place in the entry,
// which a Release with the same definition and requester gives back.
UGloamSmartObjectInstanceDefinition* UGloamSODefinitionInstancePool::GetInstanceDefinition(
    UObject* _Requester, UGloamSmartObjectDefinition* _Definition, const TArray<UGSOComponentInstanceDescriptor*>& _InstanceDescriptors,
    const TArray<UObject*>* _InstanceData) {
  const FName Key = GetKeyName(_Definition);
  FGSODefinitionPoolEntry* Entry = Entries.Find(Key);
  if (!Entry) Entry = &Entries.Set(Key, FGSODefinitionPoolEntry());
  auto* Edition = Cast<UGloamSmartObjectEditionDefinition>(_Definition);
  const UGloamSmartObjectDescriptor* ObjectDescriptor = Edition ? Edition->GetObjectDescriptor() : nullptr;

  TArray<UGSOComponentInstanceDescriptor*> List;
  UGSOComponentInstanceSystemDescriptor* System = nullptr;
  UGSOComponentInstanceSystemConfigDescriptor* Config = nullptr;
  // With nothing in the entry to compare against, the caller's descriptors go in as they are, each
  // with one reference.
  if (Entry->SharedDescriptors.Num() == 0) {
    for (UGSOComponentInstanceDescriptor* Descriptor : _InstanceDescriptors) {
      Entry->SharedDescriptors.AddItem(FGSOSharedInstanceDescriptor{1, Descriptor});
      if (IsSystemDescriptor(Descriptor)) System = static_cast<UGSOComponentInstanceSystemDescriptor*>(Descriptor);
      if (IsSystemConfigDescriptor(Descriptor)) Config = static_cast<UGSOComponentInstanceSystemConfigDescriptor*>(Descriptor);
    }
    List = _InstanceDescriptors;
  } else {
    UBOOL bNewDescriptor = FALSE;
    for (UGSOComponentInstanceDescriptor* Descriptor : _InstanceDescriptors) {
      FGSOSharedInstanceDescriptor* Shared = nullptr;
      for (FGSOSharedInstanceDescriptor& Element : Entry->SharedDescriptors) {
        // An equal descriptor already held takes the place of the requested one, so List carries
        // the entry's own objects and not the caller's duplicates. Release later looks them up by
        // pointer, which would miss a duplicate.
        if (AreSameInstanceDescriptors(Element.Descriptor, Descriptor)) {
          Shared = &Element;
          break;
        }
      }
      if (Shared) {
        List.AddItem(Shared->Descriptor);
        ++Shared->RefCount;
      } else {
        List.AddItem(Descriptor);
        Entry->SharedDescriptors.AddItem(FGSOSharedInstanceDescriptor{1, Descriptor});
        bNewDescriptor = TRUE;
      }
    }
    UGloamSmartObjectInstanceDefinition* Complete = nullptr;
    FGSOSharedInstanceDefinition* CompleteRecord = nullptr;
    // A request that brought a descriptor new to the entry skips the search and gets an instance
    // definition of its own.
    if (!bNewDescriptor) {
      for (FGSOSharedInstanceDefinition& Record : Entry->InstanceDefinitions) {
        UGloamSmartObjectInstanceDefinition* Candidate = Record.Definition;
        if (!Candidate) continue;
        // Our instance definitions also carry what the components are built from: equal only for
        // the same edition and the same component data.
        if (Candidate->mEditionDefinition != Edition) continue;
        // Component data is compared only when the caller passed some; a null _InstanceData
        // accepts a candidate with any data.
        if (_InstanceData && Candidate->mInstanceData != *_InstanceData) continue;
        UBOOL bComplete = TRUE;
        for (const UGSOComponentInstanceDescriptor* Mine : Candidate->mInstanceDescriptorList) {
          UBOOL bFound = FALSE;
          for (const UGSOComponentInstanceDescriptor* Requested : List) {
            if (AreSameInstanceDescriptors(Mine, Requested)) {
              bFound = TRUE;
              break;
            }
          }
          if (!bFound) {
            bComplete = FALSE;
            break;
          }
        }
        if (bComplete) {
          Complete = Candidate;
          CompleteRecord = &Record;
          break;
        }
      }
    }
    // Fitting components are not enough to share: the object descriptor must match as well. If it
    // differs, the found definition is not handed out, but its descriptor list and its two system
    // descriptors are reused for the new one built below.
    if (Complete && AreSameObjectDescriptors(Complete->mInstanceObjectDescriptor, ObjectDescriptor)) {
      ++CompleteRecord->RefCount;
      Entry->Requesters.AddItem(_Requester);
      Entry->RequesterDefinitions.AddItem(Complete);
      return Complete;
    }
    if (Complete) {
      List = Complete->mInstanceDescriptorList;
      System = Complete->mSystemInstanceDescriptor;
      Config = Complete->mSystemConfigInstanceDescriptor;
    } else {
      for (UGSOComponentInstanceDescriptor* Descriptor : List) {
        if (!System && IsSystemDescriptor(Descriptor)) System = static_cast<UGSOComponentInstanceSystemDescriptor*>(Descriptor);
        if (!Config && IsSystemConfigDescriptor(Descriptor)) Config = static_cast<UGSOComponentInstanceSystemConfigDescriptor*>(Descriptor);
        if (System && Config) break;
      }
    }
  }

  // A new instance definition, named from the key with the engine's numeric suffix.
  FName Name;
  for (INT Suffix = 0;; ++Suffix) {
    // FName stores its number one higher than it prints and keeps 0 for no number, hence the + 1:
    // Suffix 0 gives Door{Instance}_0, and if that is taken, Suffix 1 gives Door{Instance}_1.
    // Dropping the number again leads back to the entry's key.
    Name = FName(*Key.GetNameString(), Suffix + 1);
    if (!StaticFindObject(UGloamSmartObjectInstanceDefinition::StaticClass(), this, *Name.ToString())) break;
  }
  auto* Created = ConstructObject<UGloamSmartObjectInstanceDefinition>(this, Name);
  // A definition whose name makes no object name still gets its instance, under the engine's.
  if (!Created) Created = ConstructObject<UGloamSmartObjectInstanceDefinition>(this);
  Created->mInstanceDescriptorList = List;
  Created->mSystemInstanceDescriptor = System;
  Created->mSystemConfigInstanceDescriptor = Config;
  Created->mEditionDefinition = Edition;
  if (_InstanceData) Created->mInstanceData = *_InstanceData;
  Created->mInstanceObjectDescriptor = ConstructObject<UGloamSmartObjectDescriptor>(Created);
  // The edition's values are copied into an object owned by the instance, and it is this object
  // that later requests are compared with.
  if (ObjectDescriptor) Created->mInstanceObjectDescriptor->CopyFrom(ObjectDescriptor);
  Entry->InstanceDefinitions.AddItem(FGSOSharedInstanceDefinition{1, Created});
  Entry->Requesters.AddItem(_Requester);
  Entry->RequesterDefinitions.AddItem(Created);
  return Created;
}

// Gives back one reference for each descriptor in the definition's list, one for the definition
// itself and one place of the requester. A record leaves the entry when its count reaches zero.
// Returns 1 only when the whole entry was removed, which needs _bRemoveEmptyEntry; a null
// definition or an unknown key returns 0 and changes nothing.
INT UGloamSODefinitionInstancePool::Release(UGloamSmartObjectInstanceDefinition* _InstanceDefinition, UObject* _Requester,
                                           UBOOL _bRemoveEmptyEntry) {
  if (!_InstanceDefinition) return 0;
  // The key is the name without the unique suffix.
  const FName Key(*_InstanceDefinition->GetFName().GetNameString(), 0);
  FGSODefinitionPoolEntry* Entry = Entries.Find(Key);
  if (!Entry) return 0;
  for (UGSOComponentInstanceDescriptor* Descriptor : _InstanceDefinition->mInstanceDescriptorList) {
    const INT Index = FindLastPoolRecord(Entry->SharedDescriptors, Descriptor, &FGSOSharedInstanceDescriptor::Descriptor);
    if (Index != INDEX_NONE && --Entry->SharedDescriptors[Index].RefCount <= 0) Entry->SharedDescriptors.Remove(Index);
  }
  const INT DefinitionIndex = FindLastPoolRecord(Entry->InstanceDefinitions, _InstanceDefinition, &FGSOSharedInstanceDefinition::Definition);
  if (DefinitionIndex != INDEX_NONE && --Entry->InstanceDefinitions[DefinitionIndex].RefCount <= 0) {
    Entry->InstanceDefinitions.Remove(DefinitionIndex);
  }
  for (INT i = Entry->Requesters.Num() - 1; i >= 0; --i) {
    if (Entry->Requesters[i] != _Requester) continue;
    // Both arrays are swap-removed at the same index to stay parallel: with requesters P, Q, R,
    // taking out P moves R to index 0 in each. The loop then stops, because a requester listed
    // several times gives up one place per call.
    Entry->Requesters.RemoveSwap(i);
    if (Entry->RequesterDefinitions.IsValidIndex(i)) Entry->RequesterDefinitions.RemoveSwap(i);
    break;
  }
  if (_bRemoveEmptyEntry && Entry->InstanceDefinitions.Num() == 0 && Entry->SharedDescriptors.Num() == 0) {
    Entries.Remove(Key);
    return 1;
  }
  return 0;
}

void UGloamSODefinitionInstancePool::MergeFrom(UGloamSODefinitionInstancePool* _Other) {
  // Merging a pool into itself would append to the very arrays being read, so that case is refused
  // along with null.
  if (!_Other || _Other == this) return;
  for (const auto& Pair : _Other->Entries) {
    FGSODefinitionPoolEntry* Mine = Entries.Find(Pair.Key);
    if (!Mine) {
      // A key this pool lacks takes over the whole entry with its counts; the other pool is left
      // as it was.
      Entries.Set(Pair.Key, Pair.Value);
      continue;
    }
    for (const FGSOSharedInstanceDescriptor& Theirs : Pair.Value.SharedDescriptors) {
      const INT Index = FindLastPoolRecord(Mine->SharedDescriptors, Theirs.Descriptor, &FGSOSharedInstanceDescriptor::Descriptor);
      if (Index != INDEX_NONE) ++Mine->SharedDescriptors[Index].RefCount;
      else Mine->SharedDescriptors.AddItem(Theirs);
    }
    for (const FGSOSharedInstanceDefinition& Theirs : Pair.Value.InstanceDefinitions) {
      const INT Index = FindLastPoolRecord(Mine->InstanceDefinitions, Theirs.Definition, &FGSOSharedInstanceDefinition::Definition);
      if (Index != INDEX_NONE) ++Mine->InstanceDefinitions[Index].RefCount;
      else Mine->InstanceDefinitions.AddItem(Theirs);
    }
    for (INT i = 0; i < Pair.Value.Requesters.Num(); ++i) {
      Mine->Requesters.AddItem(Pair.Value.Requesters[i]);
      // A missing definition is stored as null, so both arrays grow together and an index means
      // the same request in each.
      Mine->RequesterDefinitions.AddItem(Pair.Value.RequesterDefinitions.IsValidIndex(i) ? Pair.Value.RequesterDefinitions[i] : nullptr);
    }
  }
}

void UGloamSODefinitionInstancePool::PurgeDeadRequesters() {
  // The keys are copied first, because the last loop removes entries and must not do so while
  // walking the map itself.
  TArray<FName> Keys;
  Entries.GenerateKeyArray(Keys);
  for (const FName& Key : Keys) {
    for (INT i = Entries.Find(Key)->Requesters.Num() - 1; i >= 0; --i) {
      FGSODefinitionPoolEntry* Entry = Entries.Find(Key);
      if (!Entry || !Entry->Requesters.IsValidIndex(i)) continue;
      UObject* Requester = Entry->Requesters[i];
      if (!IsDeadPoolRequester(Requester)) continue;
      UGloamSmartObjectInstanceDefinition* Definition = nullptr;
      if (auto* SmartObject = InterfaceCast<IGloamSmartObjectInterface>(Requester)) {
        Definition = Cast<UGloamSmartObjectInstanceDefinition>(SmartObject->GetDefinition());
      } else if (Entry->RequesterDefinitions.IsValidIndex(i)) {
        // An AI controller has no smart-object interface: the definition it was given.
        Definition = Entry->RequesterDefinitions[i];
      }
      if (Definition) {
        // FALSE keeps the entry in the map even if this was its last reference, as the loop is
        // still going through its requesters. Empty entries are removed in a separate pass at the
        // end.
        Release(Definition, Requester, FALSE);
      } else if (!Requester) {
        // A requester the collection already took: nothing to give back but its place.
        Entry->Requesters.RemoveSwap(i);
        if (Entry->RequesterDefinitions.IsValidIndex(i)) Entry->RequesterDefinitions.RemoveSwap(i);
      }
    }
  }
  for (const FName& Key : Keys) {
    const FGSODefinitionPoolEntry* Entry = Entries.Find(Key);
    if (Entry && Entry->InstanceDefinitions.Num() == 0 && Entry->SharedDescriptors.Num() == 0) Entries.Remove(Key);
  }
}

// Does nothing when there is no running game, manager or pool, so a caller need not test for them.
void UGloamSODefinitionInstancePool::PurgeRunningGamePool() {
  AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  if (Game && Game->SmartObjectPoolsManager && Game->SmartObjectPoolsManager->InstancePool) {
    Game->SmartObjectPoolsManager->InstancePool->PurgeDeadRequesters();
  }
}

// Reading mirrors writing step by step: the entry count, then for each entry its key, the
// descriptors with their counts, the instance definitions with their counts, and the requesters. A
// change to one side needs the same change on the other, or the data after it is misread. An
// archive that is not persistent gets just the base class's part.
void UGloamSODefinitionInstancePool::Serialize(FArchive& Ar) {
  Super::Serialize(Ar);
  if (!Ar.IsPersistent()) return;
  INT Count = Entries.Num();
  Ar << Count;
  if (Ar.IsLoading()) {
    Entries.Empty();
    // Testing for an archive error on each round stops the loop early when the data ends or fails,
    // instead of running on to a count that may itself be bad.
    for (INT i = 0; i < Count && !Ar.IsError(); ++i) {
      FName Key;
      Ar << Key;
      FGSODefinitionPoolEntry Entry;
      INT Num = 0;
      Ar << Num;
      for (INT j = 0; j < Num && !Ar.IsError(); ++j) {
        FGSOSharedInstanceDescriptor Element;
        UObject* Object = nullptr;
        Ar << Object << Element.RefCount;
        Element.Descriptor = Cast<UGSOComponentInstanceDescriptor>(Object);
        Entry.SharedDescriptors.AddItem(Element);
      }
      Ar << Num;
      for (INT j = 0; j < Num && !Ar.IsError(); ++j) {
        FGSOSharedInstanceDefinition Element;
        UObject* Object = nullptr;
        Ar << Object << Element.RefCount;
        Element.Definition = Cast<UGloamSmartObjectInstanceDefinition>(Object);
        Entry.InstanceDefinitions.AddItem(Element);
      }
      Ar << Num;
      for (INT j = 0; j < Num && !Ar.IsError(); ++j) {
        UObject* Object = nullptr;
        Ar << Object;
        Entry.Requesters.AddItem(Object);
        // The definitions given to requesters are not saved, so a null holds each place and keeps
        // the arrays parallel. After a load, PurgeDeadRequesters can therefore learn a definition
        // only from the requester's own interface.
        Entry.RequesterDefinitions.AddItem(nullptr);
      }
      Entries.Set(Key, Entry);
    }
    return;
  }
  for (auto& Pair : Entries) {
    FName Key = Pair.Key;
    Ar << Key;
    INT Num = Pair.Value.SharedDescriptors.Num();
    Ar << Num;
    for (FGSOSharedInstanceDescriptor& Element : Pair.Value.SharedDescriptors) {
      UObject* Object = Element.Descriptor;
      Ar << Object << Element.RefCount;
    }
    Num = Pair.Value.InstanceDefinitions.Num();
    Ar << Num;
    for (FGSOSharedInstanceDefinition& Element : Pair.Value.InstanceDefinitions) {
      UObject* Object = Element.Definition;
      Ar << Object << Element.RefCount;
    }
    Num = Pair.Value.Requesters.Num();
    Ar << Num;
    for (UObject*& Requester : Pair.Value.Requesters) Ar << Requester;
  }
}

// Entries is not declared as a property of the class, so the collector hears of the objects in it
// through this method. One left out here could be collected while a record still points to it.
void UGloamSODefinitionInstancePool::AddReferencedObjects(TArray<UObject*>& ObjectArray) {
  Super::AddReferencedObjects(ObjectArray);
  for (const auto& Pair : Entries) {
    for (const FGSOSharedInstanceDescriptor& Element : Pair.Value.SharedDescriptors) {
      if (Element.Descriptor) ObjectArray.AddItem(Element.Descriptor);
    }
    for (const FGSOSharedInstanceDefinition& Element : Pair.Value.InstanceDefinitions) {
      if (Element.Definition) ObjectArray.AddItem(Element.Definition);
    }
    for (UObject* Requester : Pair.Value.Requesters) {
      if (Requester) ObjectArray.AddItem(Requester);
    }
  }
}

// ----------------------------------------------------------------------------------------------
// Pools manager.

const TCHAR* const GContextualActionSlotNames[3] = {TEXT("Interact"), TEXT("InteractShortHold"), TEXT("InteractThrow")};
// Takes the first slot's action when its prompt has both texts.
static const TCHAR* const GContextualActionCompanionSlotName = TEXT("InteractRightTrigger");

// Classes 0 to 3 hold 400, 800, 1200 and 1600; a higher class is treated as 3, so 7 also gives
// 1600.
INT GetStackClassCapacity(BYTE _SizeClass) { return 400 * (static_cast<INT>(_SizeClass > 3 ? 3 : _SizeClass) + 1); }

// Gives the smallest class that holds the size: 400 is class 0 and 401 is class 1. Anything above
// 1200 is class 3, even a size beyond its 1600, so the caller has to check for that.
BYTE GetStackSizeClass(INT _Size) {
  if (_Size <= 400) return 0;
  if (_Size <= 800) return 1;
  if (_Size <= 1200) return 2;
  return 3;
}

UGloamSmartObjectPoolsManager::UGloamSmartObjectPoolsManager() = default;

// Each call puts in a new instance pool and appends another full set of stack pairs, so it belongs
// once at the start of a manager's life.
void UGloamSmartObjectPoolsManager::Initialize() {
  ContextualActions.Empty();
  for (const TCHAR* Slot : GContextualActionSlotNames) ContextualActions.Set(FName(Slot), FName());
  InstancePool = ConstructObject<UGloamSODefinitionInstancePool>(this);
  FillStackPool();
}

// Creates the pool on first use, so a caller does not depend on Initialize having run.
UGloamSODefinitionInstancePool* UGloamSmartObjectPoolsManager::GetPool() {
  if (!InstancePool) InstancePool = ConstructObject<UGloamSODefinitionInstancePool>(this);
  return InstancePool;
}

void UGloamSmartObjectPoolsManager::MergeInstancePool(UGloamSODefinitionInstancePool* _Other) { GetPool()->MergeFrom(_Other); }

// Replays the remembered actions to the prompts component. SetContextualAction records an action
// even when no such component exists, and this is how a later one can catch up.
void UGloamSmartObjectPoolsManager::RefreshContextualActions(INT _Value) {
  UGloamUIContextualActionsComponent* Prompts = UGloamUIContextualActionsComponent::GetCurrent();
  if (!Prompts) return;
  for (const auto& Pair : ContextualActions) {
    if (!Pair.Value.IsNone()) Prompts->AddAction(Pair.Value, (BYTE)_Value);
  }
}

void UGloamSmartObjectPoolsManager::SetContextualAction(FName _Slot, FName _Action, const FUITextRef& _Data, INT _Value,
                                                        INT /*_Extra*/) {
  // The old action must be read before the map is overwritten, since it names the prompt to take
  // away when the new action is none. The map itself is updated with or without a local player or
  // a prompts component.
  const FName Previous = GetContextualAction(_Slot);
  ContextualActions.Set(_Slot, _Action);
  if (AGloamPlayerController* Player = GetLocalGloamPlayerController()) {
    if (_Slot == FName(GContextualActionSlotNames[0])) {
      const FName Companion(GContextualActionCompanionSlotName);
      // The first slot's action sits on one of two requests, and the other is cleared so that it
      // cannot answer to both. With data present, an action Open goes to InteractRightTrigger and
      // Interact gets none; without data it is the other way round.
      if (_Data.IsPresent()) {
        Player->SetActionRequestContextualAction(Companion, _Action);
        Player->SetActionRequestContextualAction(_Slot, FName());
      } else {
        Player->SetActionRequestContextualAction(Companion, FName());
        Player->SetActionRequestContextualAction(_Slot, _Action);
      }
    } else {
      Player->SetActionRequestContextualAction(_Slot, _Action);
    }
  }
  UGloamUIContextualActionsComponent* Prompts = UGloamUIContextualActionsComponent::GetCurrent();
  if (!Prompts) return;
  if (!_Action.IsNone()) {
    // The label is set before the action is added. With _Value 0 the label is all that changes and
    // no prompt is added here.
    Prompts->SetActionLabel(_Action, _Data);
    if (_Value != 0) Prompts->AddAction(_Action, CAKIND_Fade);
  } else if (!Previous.IsNone()) {
    Prompts->RemoveAction(Previous, 0);
  }
}

void UGloamSmartObjectPoolsManager::SetContextualActionSimple(FName _Slot, FName _Action, INT _Value, INT _Extra) {
  const FUITextRef Empty;
  SetContextualAction(_Slot, _Action, Empty, _Value, _Extra);
}

// An unknown slot and a slot without an action look the same to the caller: both give the none
// name.
FName UGloamSmartObjectPoolsManager::GetContextualAction(FName _Slot) const {
  const FName* Action = ContextualActions.Find(_Slot);
  return Action ? *Action : FName();
}

void UGloamSmartObjectPoolsManager::ClearContextualAction(FName _Slot) {
  UGloamUIContextualActionsComponent* Prompts = UGloamUIContextualActionsComponent::GetCurrent();
  FName* Action = ContextualActions.Find(_Slot);
  if (!Prompts || !Action || Action->IsNone()) return;
  // The slot still supplies the name for this removal, so it is emptied only afterwards.
  Prompts->RemoveAction(*Action, 0);
  *Action = FName();
}

// -- Particle components --------------------------------------------------------------------------

UParticleSystemComponent* UGloamSmartObjectPoolsManager::AcquireParticleComponent(AActor* _Owner) {
  FGSOParticlePoolRecord* Record = nullptr;
  for (FGSOParticlePoolRecord& Candidate : ParticlePool) {
    // InUse alone decides whether a record is free. A component that was released but is still
    // playing out keeps the flag, so it cannot go to a new owner until Tick has detached it.
    if (!(Candidate.Flags & GSOPOOL_InUse)) {
      Record = &Candidate;
      break;
    }
  }
  if (Record) {
    Record->Flags |= GSOPOOL_InUse;
    Record->Owner = _Owner;
    // A free record without a component takes the new one: appending another would leave this
    // one in use for ever.
    if (!Record->Component) Record->Component = ConstructObject<UParticleSystemComponent>(this);
  } else {
    FGSOParticlePoolRecord Added;
    Added.Owner = _Owner;
    Added.Component = ConstructObject<UParticleSystemComponent>(this);
    Added.Flags = GSOPOOL_InUse;
    // The pointer is taken after the append, because growing the array can move its records.
    Record = &ParticlePool(ParticlePool.AddItem(Added));
  }
  if (_Owner) _Owner->AttachComponent(Record->Component);
  return Record->Component;
}

// Only begins the release: the system is told to stop and the record is marked, while InUse stays
// set so that particles already in the air can finish. A component that is null or not in use here
// is ignored.
void UGloamSmartObjectPoolsManager::ReleaseParticleComponent(UParticleSystemComponent* _Component) {
  if (!_Component) return;
  for (FGSOParticlePoolRecord& Record : ParticlePool) {
    if (Record.Component != _Component || !(Record.Flags & GSOPOOL_InUse)) continue;
    _Component->DeactivateSystem();
    Record.Flags |= GSOPOOL_Released;
    return;
  }
}

// -- Execution stacks -----------------------------------------------------------------------------

UGSOBehaviorExecutionStack* UGloamSmartObjectPoolsManager::MakeStack(INT _Capacity) {
  auto* Stack = ConstructObject<UGSOBehaviorExecutionStack>(this);
  Stack->SetArenaSize(_Capacity);
  return Stack;
}

void UGloamSmartObjectPoolsManager::FillStackPool() {
  // Seven pairs are made ahead: three of 400, two of 800, one of 1200 and one of 1600 for each
  // stack. As a pair has two stacks, that is 11200 arena bytes in all.
  static const BYTE Classes[] = {0, 0, 0, 1, 1, 2, 3};
  for (BYTE SizeClass : Classes) {
    FGSOStackPoolRecord Record;
    Record.Capacity = GetStackClassCapacity(SizeClass);
    Record.StackA = MakeStack(Record.Capacity);
    Record.StackB = MakeStack(Record.Capacity);
    Record.SizeClass = SizeClass;
    StackPool.AddItem(Record);
  }
}

// Looks for a free pair of the smallest class that fits, then for larger ones, and builds a pair
// on demand if none is free. The result points into StackPool, so a later call that appends, or a
// Tick that removes a record, can make it invalid. The caller should take the stacks from it at
// once and not keep the pointer.
const FGSOStackPoolRecord* UGloamSmartObjectPoolsManager::AcquireStackPair(UGSOBehaviorTreeInstance* _Owner, BYTE _FlowId, INT _Size,
                                                                           BYTE _MaxDepth) {
  const INT Largest = GetStackClassCapacity(3);
  if (_Size < Largest) {
    // Each round asks for one class more: size 500 tries class 1 with 800, then 900 tries class 2
    // with 1200, then 1300 tries class 3 with 1600, and 1700 ends the search.
    for (INT Wanted = _Size; Wanted < Largest; Wanted += 400) {
      const BYTE SizeClass = GetStackSizeClass(Wanted);
      for (FGSOStackPoolRecord& Record : StackPool) {
        // A released on-demand pair is still in the array and can be taken here too, as long as
        // Tick has not yet discarded it.
        if ((Record.Flags & GSOPOOL_InUse) || Record.SizeClass != SizeClass || GetStackClassCapacity(SizeClass) < Wanted) continue;
        Record.Flags |= GSOPOOL_InUse;
        Record.StackB->Initialize(_Owner, _FlowId, _MaxDepth);
        Record.StackA->Initialize(_Owner, _FlowId, _MaxDepth);
        return &Record;
      }
    }
  }
  // On-demand pairs are never pooled, so one may take the whole measured size: a flow measured
  // above the largest class would otherwise lose its frames without a word.
  INT Capacity = GetStackClassCapacity(GetStackSizeClass(_Size));
  // Up to the largest class the capacity is rounded up, so 1000 gets 1200; above it the exact size
  // is used, so 2000 gets 2000. The flag limits the warning to the first such flow.
  if (_Size > Largest) {
    Capacity = _Size;
    if (!bWarnedOversizeFlow) {
      bWarnedOversizeFlow = TRUE;
      debugf(NAME_Warning, TEXT("Smart-object flow of %s needs %i arena bytes, more than the pooled %i"),
             _Owner ? *_Owner->GetPathName() : TEXT("None"), _Size, Largest);
    }
  }
  FGSOStackPoolRecord Record;
  Record.StackA = MakeStack(Capacity);
  Record.StackB = MakeStack(Capacity);
  Record.Flags = GSOPOOL_InUse | GSOPOOL_OnDemand;
  Record.SizeClass = GetStackSizeClass(_Size);
  Record.Capacity = Capacity;
  Record.StackB->Initialize(_Owner, _FlowId, _MaxDepth);
  Record.StackA->Initialize(_Owner, _FlowId, _MaxDepth);
  return &StackPool(StackPool.AddItem(Record));
}

// Both stacks must come from the same record and in the same order, otherwise nothing is released.
// A ready-made pair is simply free again, while an on-demand pair also starts its idle countdown.
void UGloamSmartObjectPoolsManager::ReleaseStackPair(UGSOBehaviorExecutionStack* _StackA, UGSOBehaviorExecutionStack* _StackB) {
  for (FGSOStackPoolRecord& Record : StackPool) {
    if (Record.StackA != _StackA || Record.StackB != _StackB) continue;
    Record.StackA->Release();
    Record.StackB->Release();
    Record.Flags &= ~GSOPOOL_InUse;
    if (Record.Flags & GSOPOOL_OnDemand) Record.IdleTime = GSOPOOL_OnDemandIdleTime;
    return;
  }
}

void UGloamSmartObjectPoolsManager::DestroyPools() {
  for (FGSOStackPoolRecord& Record : StackPool) {
    // A stack still in use is brought back to its root before it is discarded; a free one has
    // already been through Release.
    if (Record.Flags & GSOPOOL_InUse) {
      if (Record.StackA) Record.StackA->ResetToRoot();
      if (Record.StackB) Record.StackB->ResetToRoot();
    }
    if (Record.StackA) Record.StackA->Discard();
    if (Record.StackB) Record.StackB->Discard();
  }
}

void UGloamSmartObjectPoolsManager::Tick(FLOAT DeltaSeconds) {
  for (FGSOParticlePoolRecord& Record : ParticlePool) {
    // Both flags together mean that the owner has given the component up but its particles may
    // still be playing. Such a record waits here, tick after tick, until the component reports
    // completion.
    if ((Record.Flags & (GSOPOOL_InUse | GSOPOOL_Released)) != (GSOPOOL_InUse | GSOPOOL_Released)) continue;
    if (!Record.Component || !Record.Component->bWasCompleted) continue;
    Record.Flags &= ~GSOPOOL_InUse;
    if (auto* Owner = Cast<AActor>(Record.Owner)) Owner->DetachComponent(Record.Component);
    Record.Flags &= ~GSOPOOL_Released;
    // Clearing the template leaves the component empty for its next owner and ends its hold on the
    // particle asset.
    Record.Component->SetTemplate(nullptr);
  }
  // Runs from the end because Remove shifts the later records down.
  for (INT i = StackPool.Num() - 1; i >= 0; --i) {
    FGSOStackPoolRecord& Record = StackPool[i];
    if ((Record.Flags & GSOPOOL_InUse) || !(Record.Flags & GSOPOOL_OnDemand)) continue;
    // Time runs only while an on-demand pair is free. With 0.03 left and ticks of 0.02, the first
    // leaves 0.01 and keeps the pair, and the second goes below zero and discards it. Being
    // acquired in between stops the countdown, and the next release starts it afresh.
    Record.IdleTime -= DeltaSeconds;
    if (Record.IdleTime > 0.f) continue;
    if (Record.StackA) Record.StackA->Discard();
    if (Record.StackB) Record.StackB->Discard();
    StackPool.Remove(i);
  }
}

// The stacks are discarded before the base class begins its own teardown.
void UGloamSmartObjectPoolsManager::BeginDestroy() {
  DestroyPools();
  Super::BeginDestroy();
}

// InstancePool is a declared property and so is not repeated here. Free records are reported as
// well as used ones, because pooled components and stacks have to survive between two uses.
void UGloamSmartObjectPoolsManager::AddReferencedObjects(TArray<UObject*>& ObjectArray) {
  Super::AddReferencedObjects(ObjectArray);
  for (const FGSOParticlePoolRecord& Record : ParticlePool) {
    if (Record.Owner) ObjectArray.AddItem(Record.Owner);
    if (Record.Component) ObjectArray.AddItem(Record.Component);
  }
  for (const FGSOStackPoolRecord& Record : StackPool) {
    if (Record.StackA) ObjectArray.AddItem(Record.StackA);
    if (Record.StackB) ObjectArray.AddItem(Record.StackB);
  }
}
