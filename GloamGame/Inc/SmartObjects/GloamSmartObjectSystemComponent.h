// The runtime component of a smart object: the instance data it is set up from, the
// configuration data of its definition and the placement's instances, the data system that holds
// its typed properties (each configuration data's group, each targetable entry's
// mIsInteractible, the interaction slot's values), the start of play that tells the smart
// object's listeners, and the persistency event of its entries.
#pragma once

#include "Data/GSOPropertyHandle.h"
#include "UnComponent.h"
#include "UnHook.h"
#include "UnInterface.h"

struct FGloamSOComponentEntry;
class UGloamDrawTextSmartObjectComponent;
class UGloamSmartObjectDataSystem;
class UGSOConfigData;
class UGSOConfigDataInstance;
class UGSOLogicImplementor;
class UGSOPropertyListener;

class UGloamSmartObjectSystemComponent : public UActorComponent {
  DECLARE_CLASS(UGloamSmartObjectSystemComponent, UActorComponent, 0, GloamGame)

public:
  TArray<UObject*> mInstanceData;
  // The objects the smart object keeps for the component.
  TArray<UObject*> mObjects;
  // One per element of the instance data: set when the data holds that element.
  TArray<BYTE> mElementFlags;
  // The definition's configuration data, and this placement's instances of it.
  TArray<UGSOConfigData*> mConfigDataList;
  TArray<UGSOConfigDataInstance*> mConfigDataInstances;
  UGloamSmartObjectDataSystem* mDataSystem = nullptr;
  // Decides the object's behaviour; a copy of the definition's.
  UGSOLogicImplementor* mLogicImplementor = nullptr;
  BITFIELD mbInitialized : 1 = 0;
  // Where its debug texts go; made when the smart-object manager's switches first ask for them.
  UGloamDrawTextSmartObjectComponent* mDrawTextComponent = nullptr;

  // A property of a list changed (its listeners have heard), and an entry got the persistency
  // event.
  NOT_REFLECTED TMulticastHook<void(FName _List, FGSOPropertyValue& _Value)> OnPropertyChanged;
  NOT_REFLECTED TMulticastHook<void(FName _Entry, INT _First, INT _Second)> OnPersistencyEvent;

  void InitFromInstanceData(const TArray<UObject*>& _InstanceData, INT _ElementCount, const TArray<UObject*>& _Objects);
  // The configuration data it runs with, the placement's instances and the definition's logic
  // implementor (copied).
  void Instantiate(const TArray<UGSOConfigData*>& _ConfigDataList, const TArray<UGSOConfigDataInstance*>& _Instances,
                   const UGSOLogicImplementor* _LogicTemplate);
  // The start of play: the listeners hear of it; the configuration data register their groups,
  // the entries' and the slot's properties are made and the saved values read back; the listeners
  // hear again; the global configuration data finish and the instances set up; a last word to the
  // listeners.
  void InitSystemComponent(const TArray<FGloamSOComponentEntry>& _Entries, const TArray<BYTE>* _SavedStates,
                           const TArray<FScriptInterface>& _Listeners);
  // The saved values of its properties (the data system's framed bytes).
  void SaveSystemStates(TArray<BYTE>& _OutStates) const;
  // Reads saved values back into a smart object already in play; FALSE when they were damaged.
  UBOOL LoadSystemStates(const TArray<BYTE>& _States);
  // The persistency event, to each entry with flag bit 1.
  void SendPersistencyEvent(INT _First, INT _Second, const TArray<FGloamSOComponentEntry>& _Entries);

  // The configuration data of the group (None: the targeted group, else "Default") and class
  // (null: any), or its placement's instance when _bInstance and the kind keeps one; null when
  // nothing matches.
  UGSOConfigData* FindConfigData(UClass* _Class, FName _Group, UBOOL _bInstance) const;
  // Per entry of that class (references followed): the placement's instances of its instance
  // class, or the entry itself without one (not with _bInstancesOnly).
  void CollectConfigData(UClass* _Class, TArray<UGSOConfigData*>& _Out, UBOOL _bInstancesOnly) const;
  // The same for the configuration data of class _Class, keeping what is a T.
  template <class T> void CollectConfigData(UClass* _Class, TArray<T*>& _Out, UBOOL _bInstancesOnly) const {
    TArray<UGSOConfigData*> Found;
    CollectConfigData(_Class, Found, _bInstancesOnly);
    for (UGSOConfigData* Data : Found) {
      if (T* Typed = Cast<T>(Data)) _Out.AddItem(Typed);
    }
  }
  // The first configuration data or instance that is a T, whatever its group; null when none.
  UObject* FindConfigDataOfClass(UClass* _Class) const;
  template <class T> T* FindConfigDataOfClass() const { return Cast<T>(FindConfigDataOfClass(T::StaticClass())); }

  // The value of that name in the list of that key, a reference followed: TRUE with the handle
  // filled, FALSE leaving it as it was.
  UBOOL FindProperty(FGSOPropertyHandle& _OutHandle, FName _PropertyName, FName _ListKey) const;
  void RegisterPropertyListener(FName _PropertyName, UGSOPropertyListener* _Listener, FName _ListKey);
  void UnregisterPropertyListener(FName _PropertyName, UGSOPropertyListener* _Listener, FName _ListKey);
  // A value changed: it is queued and every change told now.
  void ReportPropertyChange(FGSOPropertyValue* _Value, UObject* _Instigator);
  // The data system's word of a change it has told.
  void OnDataSystemChange(const FGSOPropertyHandle& _Handle, FName _ArrayName);
  // Tells the changes of the frame, runs the logic's frame and draws the debug texts asked for.
  void Tick(FLOAT DeltaSeconds) override;
  // The behaviour texts (switch 2) and the property dumps (switch 4).
  void DrawDebugTexts();
  // The logic stops: its flows go back to the pools.
  void StopLogic();
};
