/*
 * Owns the properties of a smart object and spreads the news when they change. Values live in
 * Lists by name; the other maps use the value pointers as keys for listeners, bound objects,
 * metadata and reference targets, so those entries are only good while the values live. Changes
 * are gathered by QueueChangedValue and delivered by NotifyChanges to event receivers, listeners
 * and the owning component. Properties have to be added before LoadProperties, which fills
 * existing values and creates none, and BeginDestroy deletes them all.
 */
#include "Data/GloamSmartObjectDataSystem.h"

#include "Data/GSOPropertyMetadata.h"
#include "Data/GloamSmartObjectManager.h"
#include "GSOPropertyListener.h"
#include "GloamHUD.h"
#include "GloamNames.h"
#include "GloamRecordArchives.h"
#include "GloamSeqEvt_SOPropertyEventReceiver.h"
#include "GloamSmartObjectSystemComponent.h"
#include "UnActor.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamSmartObjectDataSystem) {}

namespace {

// Rebuilt from its pairs, so its storage and hash fit what it holds.
template <class K, class V> void CompactMap(TMap<K, V>& _Map) {
  TMap<K, V> Compact;
  Compact.Reserve(_Map.Num());
  for (auto& Pair : _Map) Compact.Set(Pair.Key, Pair.Value);
  _Map = std::move(Compact);
}

// A name that the engine's table knows (an index inside it, on a slot that holds one), not None.
UBOOL IsValidListenerName(FName _Name) { return !_Name.IsNone() && _Name.IsValid(); }

// The changes of events "Init" (0), from the master (1) and "ChangeState" (6) fire no receivers.
UBOOL IsReceiverChange(INT _EventKind, UBOOL _bEventFlag) {
  // The flag overrides the kind: event 6 fires receivers only with the flag set, event 2 does so
  // either way.
  return !((_EventKind == 0 || _EventKind == 1 || _EventKind == 6) && !_bEventFlag);
}

}  // namespace

// The nearest actor up the outer chain, or null if there is none.
AActor* UGloamSmartObjectDataSystem::GetOwningActor() const {
  for (UObject* Outer = GetOuter(); Outer; Outer = Outer->GetOuter()) {
    if (AActor* Actor = Cast<AActor>(Outer)) return Actor;
  }
  return nullptr;
}

// ----------------------------------------------------------------------------------------------
// Values.

void UGloamSmartObjectDataSystem::AddProperty(FGSOPropertyValue* _Value) {
  // Takes ownership of the value. A new name is stored as it is; a name that is taken is merged if
  // a list stands there, and otherwise the newcomer is deleted. The caller's pointer may therefore
  // be dead afterwards.
  if (!_Value) return;
  FGSOPropertyValue** Existing = Lists.Find(_Value->Name);
  if (!Existing) {
    Lists.Set(_Value->Name, _Value);
    return;
  }
  if ((*Existing)->GetType() != GSOPROP_List) {
    // Nobody else would release it.
    delete _Value;
    return;
  }
  FGSOPropertyList* List = static_cast<FGSOPropertyList*>(*Existing);
  if (_Value->GetType() != GSOPROP_List) {
    List->AddValue(_Value);
    return;
  }
  TArray<FGSOPropertyValue*> Moved;
  // Two lists of one name become one. Where both have a value of the same name the one already
  // there stays, because AddValue deletes the newcomer.
  static_cast<FGSOPropertyList*>(_Value)->ReleaseValues(Moved);
  for (FGSOPropertyValue* Value : Moved) List->AddValue(Value);
  // Only the emptied shell goes; its values now belong to the other list.
  delete _Value;
}

// Follows a single step and gives null for a reference without a target. The cast is there only
// because the keys are non-const pointers.
FGSOPropertyValue* UGloamSmartObjectDataSystem::ResolveReference(const FGSOPropertyValue* _Value) const {
  FGSOPropertyValue* const* Target = References.Find(const_cast<FGSOPropertyValue*>(_Value));
  return Target ? *Target : nullptr;
}

void UGloamSmartObjectDataSystem::SetReferenceTarget(FGSOPropertyValue* _Reference, FGSOPropertyValue* _Target) {
  References.Set(_Reference, _Target);
}

void UGloamSmartObjectDataSystem::BindObject(FGSOPropertyValue* _Value, UObject* _Object) { BoundObjects.Set(_Value, _Object); }

void UGloamSmartObjectDataSystem::SetMetadata(FGSOPropertyValue* _Value, UGSOPropertyMetadata* _Metadata) {
  if (!_Value) return;
  // Null metadata removes the entry instead of storing a null.
  if (_Metadata) Metadata.Set(_Value, _Metadata);
  else Metadata.Remove(_Value);
}

UGSOPropertyMetadata* UGloamSmartObjectDataSystem::GetMetadata(const FGSOPropertyValue* _Value) const {
  return Metadata.FindRef(const_cast<FGSOPropertyValue*>(_Value));
}

UObject* UGloamSmartObjectDataSystem::GetBoundObject(const FGSOPropertyValue* _Value) const {
  return BoundObjects.FindRef(const_cast<FGSOPropertyValue*>(_Value));
}

// Asks the data system in the handle, which need not be this one.
UObject* UGloamSmartObjectDataSystem::GetBoundObject(const FGSOPropertyHandle& _Handle) const {
  return _Handle.DataSystem ? _Handle.DataSystem->GetBoundObject(_Handle.Value) : nullptr;
}

// ----------------------------------------------------------------------------------------------
// Listeners.

void UGloamSmartObjectDataSystem::RegisterListener(FGSOPropertyValue* _Value, UObject* _Listener) {
  if (_Value && _Value->GetType() == GSOPROP_Reference) {
    // Listens on the target, since look-ups hand out the target and changes are queued under it. A
    // reference without a target keeps the listener under its own pointer.
    if (FGSOPropertyValue* Target = ResolveReference(_Value)) _Value = Target;
  }
  if (TArray<UObject*>* Array = Listeners.Find(_Value)) {
    // Not checked for duplicates: a listener registered twice is told twice.
    Array->AddItem(_Listener);
    return;
  }
  TArray<UObject*> Array;
  Array.AddItem(_Listener);
  Listeners.Set(_Value, std::move(Array));
}

void UGloamSmartObjectDataSystem::UnregisterListener(FGSOPropertyValue* _Value, UObject* _Listener) {
  if (_Value && _Value->GetType() == GSOPROP_Reference) {
    // Must resolve just as RegisterListener does, or the listener would be looked for under the
    // wrong key. If the reference was given another target in between, the entry under the old one
    // is not found.
    if (FGSOPropertyValue* Target = ResolveReference(_Value)) _Value = Target;
  }
  TArray<UObject*>* Array = Listeners.Find(_Value);
  if (!Array) return;
  Array->RemoveItem(_Listener);
  // The last listener takes the entry with it, so no empty arrays are left in the map.
  if (Array->Num() == 0) Listeners.Remove(_Value);
}

void UGloamSmartObjectDataSystem::RegisterListener(const FGSOPropertyHandle& _Handle, UObject* _Listener) {
  if (_Handle.DataSystem) _Handle.DataSystem->RegisterListener(_Handle.Value, _Listener);
}

void UGloamSmartObjectDataSystem::UnregisterListener(const FGSOPropertyHandle& _Handle, UObject* _Listener) {
  if (_Handle.DataSystem) _Handle.DataSystem->UnregisterListener(_Handle.Value, _Listener);
}

void UGloamSmartObjectDataSystem::RegisterListenerByName(FName _ListKey, FName _Name, UObject* _Listener) {
  if (!_Listener || _Name.IsNone()) return;
  if (FGSOPropertyValue* Value = FindPropertyInList(_ListKey, _Name)) RegisterListener(Value, _Listener);
}

void UGloamSmartObjectDataSystem::UnregisterListenerByName(FName _ListKey, FName _Name, UObject* _Listener) {
  if (!_Listener || !IsValidListenerName(_Name)) return;
  if (FGSOPropertyValue* Value = FindPropertyInList(_ListKey, _Name)) UnregisterListener(Value, _Listener);
}

// ----------------------------------------------------------------------------------------------
// Look-ups.

FGSOPropertyList* UGloamSmartObjectDataSystem::FindPropertyList(FName _ListKey) const {
  // One redirect is followed and no more: a key that leads to another redirected key stops there.
  if (const FName* Redirect = ListRedirects.Find(_ListKey)) _ListKey = *Redirect;
  FGSOPropertyValue* const* Value = Lists.Find(_ListKey);
  return Value && (*Value)->GetType() == GSOPROP_List ? static_cast<FGSOPropertyList*>(*Value) : nullptr;
}

FGSOPropertyValue* UGloamSmartObjectDataSystem::FindPropertyInList(FName _ListKey, FName _Name) const {
  const FGSOPropertyList* List = FindPropertyList(_ListKey);
  FGSOPropertyValue* Value = List ? List->FindByName(_Name) : nullptr;
  // A reference without a target ends as null, so callers do not get the bare reference.
  if (Value && Value->GetType() == GSOPROP_Reference) Value = ResolveReference(Value);
  return Value;
}

// Searches every list for this very pointer, so the cost grows with the number of properties. A
// value stored outside a list gives None, and the target of a reference gives the list the target
// is in, not the one with the reference.
FName UGloamSmartObjectDataSystem::GetArrayName(const FGSOPropertyValue* _Value) const {
  for (const auto& Pair : Lists) {
    if (Pair.Value->GetType() != GSOPROP_List) continue;
    const FGSOPropertyList* List = static_cast<const FGSOPropertyList*>(Pair.Value);
    for (INT Index = 0; Index < List->GetCount(); ++Index) {
      if (List->GetAt(Index) == _Value) return Pair.Key;
    }
  }
  return NAME_None;
}

void UGloamSmartObjectDataSystem::CollectListElements(TArray<FGSOPropertyHandle>& _OutHandles, FName _ListName) {
  // Looks the name up as given, without the redirects that FindPropertyList applies.
  FGSOPropertyValue** Value = Lists.Find(_ListName);
  if (!Value || (*Value)->GetType() != GSOPROP_List) return;
  const FGSOPropertyList* List = static_cast<FGSOPropertyList*>(*Value);
  AActor* Owner = GetOwningActor();
  for (INT Index = 0; Index < List->GetCount(); ++Index) {
    FGSOPropertyValue* Element = List->GetAt(Index);
    if (Element->GetType() == GSOPROP_Reference) Element = ResolveReference(Element);
    // Added to what the array already holds. A reference without a target still gets a handle, one
    // that is not valid, so the handles keep the order and number of the list.
    FGSOPropertyHandle& Handle = _OutHandles(_OutHandles.Add());
    Handle.Init(Owner, this, Element);
  }
}

// ----------------------------------------------------------------------------------------------
// Changes.

void UGloamSmartObjectDataSystem::QueueChangedValue(FGSOPropertyValue* _Value) {
  // A value that changes several times before the next NotifyChanges is announced once. Going from
  // 1 to 2 to 3 gives one notice, with LastValue 2 and Value 3.
  if (_Value) ChangedValues.AddUniqueItem(_Value);
}

// For each changed value the order is fixed: the owner's event receivers, the registered
// listeners, and last the component found up the outer chain. Without an owner the receivers are
// left out.
void UGloamSmartObjectDataSystem::NotifyChanges(AActor* _Owner, UObject* _Instigator, INT _EventKind, UBOOL _bEventFlag) {
  UGloamSmartObjectSystemComponent* Component = nullptr;
  for (UObject* Outer = GetOuter(); Outer && !Component; Outer = Outer->GetOuter()) {
    Component = Cast<UGloamSmartObjectSystemComponent>(Outer);
  }
  // A listener may change values again: those wait for the next call.
  TArray<FGSOPropertyValue*> Changed = std::move(ChangedValues);
  // Makes sure the queue starts empty after the move, with room for as many changes as last time.
  ChangedValues.Empty(Changed.Num());
  for (FGSOPropertyValue* Value : Changed) {
    FGSOPropertyChange Change;
    Change.Owner = _Owner;
    Change.Instigator = _Instigator;
    Change.Handle.Init(_Owner, this, Value);
    Change.ArrayName = GetArrayName(Value);
    if (_Owner && IsReceiverChange(_EventKind, _bEventFlag)) {
      // Goes over a copy, so a receiver that alters the actor's event list does not disturb the
      // loop.
      for (UObject* Event : TArray<UObject*>(_Owner->GeneratedEvents)) {
        if (auto* Receiver = Cast<UGloamSeqEvt_SOPropertyEventReceiver>(Event)) Receiver->OfferPropertyChange(Change);
      }
    }
    if (const TArray<UObject*>* Found = Listeners.Find(Value)) {
      // A copy, because a listener may unregister while it is told, which can remove the whole map
      // entry. One that is unregistered midway by another is therefore still told this time.
      const TArray<UObject*> Registered = *Found;
      // Last registered, first told.
      for (INT Index = Registered.Num() - 1; Index >= 0; --Index) {
        if (auto* Listener = Cast<UGSOPropertyListener>(Registered(Index))) Listener->OnPropertyValueChanged(Change);
      }
    }
    if (Component) Component->OnDataSystemChange(Change.Handle, Change.ArrayName);
  }
}

// ----------------------------------------------------------------------------------------------
// Saving.

void UGloamSmartObjectDataSystem::SaveProperties(TArray<BYTE>& _Bytes) const {
  // The writer writes from the start over what is there: what a save leaves must be this save.
  _Bytes.Empty();
  if (Lists.Num() == 0) return;
  _Bytes.Reserve(128);
  TArray<FGSOPropertyValue*> Values;
  Lists.GenerateValueArray(Values);
  {
    // The writer's scope ends before Shrink, which may move the very bytes it writes to.
    FRecordArchiveWriter Writer(_Bytes);
    // Each list is one frame here, and its payload holds the frames of its own values.
    SaveGSOPropertyValues(Writer, Values);
  }
  _Bytes.Shrink();
}

UBOOL UGloamSmartObjectDataSystem::LoadProperties(TArray<BYTE>& _Bytes) {
  // Nothing saved counts as success and leaves the values as they are.
  if (_Bytes.Num() == 0) return TRUE;
  UBOOL bRead;
  {
    FRecordArchiveReader Reader(_Bytes);
    // Finds only what is in Lists already; a saved name without a property here is skipped.
    bRead = LoadGSOPropertyValues(
        Reader,
        [](void* _System, FName _Name) { return static_cast<UGloamSmartObjectDataSystem*>(_System)->Lists.FindRef(_Name); },
        this);
    bRead = bRead && !Reader.IsError();
  }
  // Consumed; the room stays.
  _Bytes.Empty(_Bytes.Num());
  return bRead;
}

// Meant for the end of setup: it trims storage to what is in use. The values keep their addresses,
// so handles and map keys stay good. Adding more later still works, but the storage grows again.
void UGloamSmartObjectDataSystem::FinishSetup() {
  for (auto& Pair : Lists) Pair.Value->Shrink();
  CompactMap(Lists);
  CompactMap(ListRedirects);
  CompactMap(Listeners);
  CompactMap(BoundObjects);
  CompactMap(Metadata);
  CompactMap(References);
}

FGSOPropertyList* UGloamSmartObjectDataSystem::SetUpSlotProperties() {
  auto* List = new FGSOPropertyList(FName(TEXT("DefaultSlotProperty")));
  FGSOPropertyValue* Values[] = {
      new FGSOPropertyName(FName(NAME_mCurrentActionId), NAME_None),
      new FGSOPropertyName(FName(NAME_mInteractantAnimStateId), NAME_None),
      new FGSOPropertyBool(FName(NAME_mInteractantForceLastAnimFrame), 0),
  };
  for (FGSOPropertyValue* Value : Values) {
    // The interaction's state of the moment: never saved.
    Value->DontSave = 1;
    List->AddValue(Value);
  }
  // Taken before AddProperty, which deletes this list if one of the same name is already there.
  const FName Name = List->Name;
  AddProperty(List);
  // Looked up again for the same reason: after a second call the surviving list is the first one,
  // and that is what the caller gets.
  return FindPropertyList(Name);
}

// ----------------------------------------------------------------------------------------------
// Debug texts.

void UGloamSmartObjectDataSystem::DrawDebug(UGloamDebugDrawComponent* _DebugDraw) const {
  if (!_DebugDraw || !IsSmartObjectDebugFlagSet(GSODEBUG_Properties)) return;
  const FVector Here(0.f, 0.f, 0.f);
  _DebugDraw->AddDebugString(DebugStringKey(this), TEXT(" DataSystem:"), FColor::Yellow, FVector2D(), 0.f, Here);
  for (const auto& Pair : Lists) Pair.Value->DrawDebug(_DebugDraw);
  if (References.Num() == 0) return;
  _DebugDraw->AddDebugString(DebugStringKey(&References), TEXT(" Reference Properties:"), FColor::Yellow, FVector2D(), 0.f, Here);
  TArray<FName> ArrayNames;
  // Collects the names of the lists that hold references, so that the loop below can print the
  // references grouped by list.
  for (const auto& Pair : References) ArrayNames.AddUniqueItem(GetArrayName(Pair.Key));
  for (FName ArrayName : ArrayNames) {
    const FGSOPropertyValue* First = nullptr;
    for (const auto& Pair : References) {
      if (GetArrayName(Pair.Key) != ArrayName) continue;
      // The first reference of a group prints the group's title as well.
      if (!First) {
        First = Pair.Key;
        _DebugDraw->AddDebugString(DebugStringKey(&Pair.Value), FString::Printf(TEXT(" Array Name: \"%s\""), *ArrayName.ToString()),
                                   FColor::Yellow, FVector2D(), 0.f, Here);
      }
      _DebugDraw->AddDebugString(DebugStringKey(Pair.Key), FString::Printf(TEXT("  Name: \"%s\""), *Pair.Key->Name.ToString()),
                                 FColor::Yellow, FVector2D(), 0.f, Here);
    }
    // The extra 1 keeps this closing blank line apart from the name line, which uses the same
    // pointer as its key.
    _DebugDraw->AddDebugString(DebugStringKey(First, 1), FString(), FColor::White, FVector2D(), 0.f, Here);
  }
}

// ----------------------------------------------------------------------------------------------
// Engine hooks.

void UGloamSmartObjectDataSystem::BeginDestroy() {
  // Deletes the values, after which the pointers in the other maps and in the change queue are
  // dead. That is why these are emptied too, before the base class goes on.
  for (auto& Pair : Lists) delete Pair.Value;
  Lists.Empty();
  Listeners.Empty();
  BoundObjects.Empty();
  Metadata.Empty();
  References.Empty();
  ChangedValues.Empty();
  Super::BeginDestroy();
}

void UGloamSmartObjectDataSystem::Serialize(FArchive& Ar) {
  Super::Serialize(Ar);
  INT Index = 0;
  for (auto& Pair : Lists) Pair.Value->SerializeReferences(Ar, Index++);
  // Every archive gets to see the objects inside the values; listeners and bound objects are shown
  // to persistent ones only.
  if (!Ar.IsPersistent()) return;
  for (auto& Pair : Listeners) {
    // A copy: an archive that rewrites references must not change the listeners.
    TArray<UObject*> Copy = Pair.Value;
    for (UObject*& Listener : Copy) Ar << Listener;
  }
  // Passed without a copy, unlike the listeners, so a rewritten reference is kept here.
  for (auto& Pair : BoundObjects) Ar << Pair.Value;
}

// Reports the objects in values, listeners, bound objects and metadata, so that garbage collection
// does not take them while this object uses them. A new map that holds objects would have to be
// added here; References and ChangedValues hold only property values.
void UGloamSmartObjectDataSystem::AddReferencedObjects(TArray<UObject*>& ObjectArray) {
  Super::AddReferencedObjects(ObjectArray);
  INT Index = 0;
  for (auto& Pair : Lists) Pair.Value->AddReferencedObjects(ObjectArray, Index++);
  for (const auto& Pair : Listeners) {
    for (UObject* Listener : Pair.Value) {
      if (Listener) ObjectArray.AddItem(Listener);
    }
  }
  for (const auto& Pair : BoundObjects) {
    if (Pair.Value) ObjectArray.AddItem(Pair.Value);
  }
  for (const auto& Pair : Metadata) {
    if (Pair.Value) ObjectArray.AddItem(Pair.Value);
  }
}
