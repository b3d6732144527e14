// The store of one smart object's typed values: its named property lists, the references among
// them, the objects bound to values, the listeners of each value and the changes waiting to be
// told. It saves the values that are marked to be saved as bytes, and reads them back.
#pragma once

#include "Data/GSOPropertyHandle.h"
#include "UnMap.h"
#include "UnObject.h"

class AActor;
class UGloamDebugDrawComponent;

class UGloamSmartObjectDataSystem : public UObject {
  DECLARE_CLASS(UGloamSmartObjectDataSystem, UObject, 0, GloamGame)

public:
  // The top-level values by name, in practice lists; the data system owns every one.
  NOT_REFLECTED TMap<FName, FGSOPropertyValue*> Lists;
  // List-name redirections the runtime follows when it looks a list up.
  NOT_REFLECTED TMap<FName, FName> ListRedirects;
  // The listeners of a value (references resolved); one may be listed several times.
  NOT_REFLECTED TMap<FGSOPropertyValue*, TArray<UObject*>> Listeners;
  NOT_REFLECTED TMap<FGSOPropertyValue*, UObject*> BoundObjects;
  // The definition's metadata of the values that have some.
  NOT_REFLECTED TMap<FGSOPropertyValue*, class UGSOPropertyMetadata*> Metadata;
  // For each reference value, the value it stands for.
  NOT_REFLECTED TMap<FGSOPropertyValue*, FGSOPropertyValue*> References;
  // Values waiting for NotifyChanges, each once.
  NOT_REFLECTED TArray<FGSOPropertyValue*> ChangedValues;

  // A value of a new name is taken; a list joins the list of its name (moving its values in,
  // those of names already there are dropped) and is deleted; a value put to a list is that
  // list's. A value of a name held by something that is not a list is deleted. Null is ignored.
  void AddProperty(FGSOPropertyValue* _Value);
  FGSOPropertyValue* ResolveReference(const FGSOPropertyValue* _Value) const;
  void SetReferenceTarget(FGSOPropertyValue* _Reference, FGSOPropertyValue* _Target);
  void BindObject(FGSOPropertyValue* _Value, UObject* _Object);
  UObject* GetBoundObject(const FGSOPropertyValue* _Value) const;
  UObject* GetBoundObject(const FGSOPropertyHandle& _Handle) const;
  void SetMetadata(FGSOPropertyValue* _Value, UGSOPropertyMetadata* _Metadata);
  // Null when the value has none.
  UGSOPropertyMetadata* GetMetadata(const FGSOPropertyValue* _Value) const;

  // A listener of a reference value listens to the value it stands for.
  void RegisterListener(FGSOPropertyValue* _Value, UObject* _Listener);
  void UnregisterListener(FGSOPropertyValue* _Value, UObject* _Listener);
  void RegisterListener(const FGSOPropertyHandle& _Handle, UObject* _Listener);
  void UnregisterListener(const FGSOPropertyHandle& _Handle, UObject* _Listener);
  // The value is found as FindPropertyInList finds it; nothing when there is none, for a null
  // listener or a name that is None (or not a name at all, to unregister).
  void RegisterListenerByName(FName _ListKey, FName _Name, UObject* _Listener);
  void UnregisterListenerByName(FName _ListKey, FName _Name, UObject* _Listener);

  // The list of that key after its redirect, when it is a list; null otherwise.
  FGSOPropertyList* FindPropertyList(FName _ListKey) const;
  // The value of that name in that list, a reference replaced by its target; null when none.
  FGSOPropertyValue* FindPropertyInList(FName _ListKey, FName _Name) const;
  // The name of the first list holding the value; None when none holds it.
  FName GetArrayName(const FGSOPropertyValue* _Value) const;
  // A handle per element of the list of that name, references replaced by their targets.
  void CollectListElements(TArray<FGSOPropertyHandle>& _OutHandles, FName _ListName);

  // Queues a changed value for NotifyChanges (once).
  void QueueChangedValue(FGSOPropertyValue* _Value);
  // Tells every queued change, in order: the owner's property-event receivers (unless the change
  // comes from an event of kind 0, 1 or 6 whose flag is clear; -1: no event), the value's
  // listeners from the last registered to the first, then the system component that owns the
  // data system. The queue is empty afterwards.
  void NotifyChanges(AActor* _Owner, UObject* _Instigator, INT _EventKind = -1, UBOOL _bEventFlag = FALSE);

  // The saved values in the framed form (SaveGSOPropertyValues); nothing without values. Bytes
  // hold only this save afterwards.
  void SaveProperties(TArray<BYTE>& _Bytes) const;
  // Reads saved values back into the values of the same names and kinds; the bytes are consumed.
  // FALSE when they were damaged or cut short (the values read before stay).
  UBOOL LoadProperties(TArray<BYTE>& _Bytes);
  // After the lists were built and loaded: every value and map to its size.
  void FinishSetup();
  // The interaction slot's list "DefaultSlotProperty" of never-saved values (the current action,
  // the interactant's animation state and whether it holds its last frame), added to this data
  // system; the list is answered.
  FGSOPropertyList* SetUpSlotProperties();

  // The values and the reference groups, among the smart-object property texts.
  void DrawDebug(UGloamDebugDrawComponent* _DebugDraw) const;

  void BeginDestroy() override;
  void Serialize(FArchive& Ar) override;
  void AddReferencedObjects(TArray<UObject*>& ObjectArray) override;

  // The actor among its outers; null when none.
  AActor* GetOwningActor() const;
};

// What a value's listeners and receivers are told of its change.
struct FGSOPropertyChange {
  AActor* Owner = nullptr;
  UObject* Instigator = nullptr;
  FGSOPropertyHandle Handle;
  FName ArrayName;
};
