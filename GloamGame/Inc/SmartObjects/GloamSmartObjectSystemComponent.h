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

struct FGloamHitRecord;
struct FGloamSmartObjectActionRequestEvent;
struct FGloamSmartObjectEvent;
struct FGloamSOComponentEntry;
struct FGloamSORequestResult;
struct FGSOGroupEntry;
class APawn;
class UGloamSmartObjectResultListener;
class UGSOInteractionSlotTicket;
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
  // The behaviour texts (switch 2) and the property dumps (switch 4).
  void DrawDebugTexts();
  // The logic stops: its flows go back to the pools.
  void StopLogic();

  // -- Requests and the event queue -------------------------------------------------------------
  // A type (hit type, physic reaction, AI override or stimulus type) ignored while its time lasts.
  struct FIgnoreTimer {
    FLOAT mRemaining = 0.f;
    BYTE mType = 0;
  };

  // Queued copies, owned here until the next tick runs or discards them.
  NOT_REFLECTED TArray<FGloamSmartObjectActionRequestEvent*> mPendingRequests;
  NOT_REFLECTED TArray<FGloamSmartObjectEvent*> mPendingEvents;
  NOT_REFLECTED TArray<FIgnoreTimer> mIgnoredHitTypes;
  NOT_REFLECTED TArray<FIgnoreTimer> mIgnoredPhysicReactions;
  NOT_REFLECTED TArray<FIgnoreTimer> mIgnoredAIOverrideTypes;
  NOT_REFLECTED TArray<FIgnoreTimer> mIgnoredAIStimulusTypes;
  // Set by code that wants the queue run once more in this frame.
  BITFIELD bRetickRequested : 1 = 0;

  // The action id and group of a contextual action of the definition; FALSE (both None) for None.
  UBOOL ResolveContextualAction(FName _Name, FName& _OutActionId, FName& _OutGroupName) const;
  // Queues a copy of the record (requests apart from the rest) and asks the owner to tick.
  void QueueEvent(const FGloamSmartObjectEvent& _Event, BYTE _ExecutionMode = 2);
  UBOOL CanInteract(UObject* _Interactant, BYTE _InteractionMethod, FName _ActionId, FName _GroupName) const;

  void RequestInteraction(UGSOInteractionSlotTicket* _Request, BYTE _ExecutionMode, UBOOL _bStartInAction,
                          FGloamSORequestResult& _Result);
  void RequestInteractionCancellation(UGSOInteractionSlotTicket* _Request, BYTE _CancelType, BYTE _ExecutionMode,
                                      FGloamSORequestResult& _Result);
  void RequestPhysicReaction(UObject* _Source, const FGloamHitRecord& _HitDescription, BYTE _Reaction,
                             FName _GroupName, FGloamSORequestResult& _Result);
  void RequestAIEvent(UObject* _AIObject, UBOOL _bFlag, FName _GroupName, FGloamSORequestResult& _Result);
  void RequestAIKismetEvent(BYTE _EventType, UObject* _Source, FName _GroupName, FGloamSORequestResult& _Result);
  void RequestCustomBTEvent(UObject* _Source, FName _EventId, FName _GroupName, FGloamSORequestResult& _Result);
  void RequestSubActionEvent(FGloamSmartObjectEvent& _Event, FGloamSORequestResult& _Result);
  void OnInteractantHitReceived(const FGloamHitRecord& _HitDescription, FName _GroupName, FName _AlternateGroupName,
                                FGloamSORequestResult& _Result, UBOOL _bForwarded);
  // The queue index of the accepted copy; INDEX_NONE when nothing was queued.
  INT RequestState(UObject* _Source, INT _State, FName _GroupName, BYTE _ExecutionMode,
                   FGloamSORequestResult& _Result);
  UBOOL CanExecuteSubActionEvent(FGloamSmartObjectEvent& _Event, FName _GroupName);
  UBOOL RequestGlobalInteractionCancellation(BYTE _CancelType, BYTE _ExecutionMode, const TArray<FGSOGroupEntry>& _GroupEntries,
                                             FGloamSORequestResult& _Result);
  void StartGroups(const TArray<BYTE>* _Data, const TArray<FGSOGroupEntry>& _GroupEntries);
  UBOOL CanReserveInteractionSlot(UObject* _Interactant, BYTE _SlotKind, BYTE _InteractionMethod, FName _ActionId,
                                  FName _GroupName);
  UGSOInteractionSlotTicket* ReserveInteractionSlot(UObject* _Interactant, BYTE _SlotKind, BYTE _InteractionMethod,
                                                    FName _ActionId, FName _GroupName);
  // The interactant takes the object: it leaves the world once.
  void PickUp(UObject* _Interactant, AActor* _Object);
  // An event ended: the listeners hear of it, newest first.
  void ReportResult(const FGloamSmartObjectEvent& _Event, FGloamSORequestResult& _Result);
  // Runs the queues, the ignore timers and the logic's frame; again while a retick is asked, a few
  // times at most.
  void Tick(FLOAT DeltaSeconds) override;
  void ProcessPendingEvents(TArray<FGloamSmartObjectEvent*>& _WorkList);
  // Deletes every queued record.
  void ClearPendingEvents();
  // What the queued records reference, kept alive while they wait.
  void AddPendingReferencedObjects(TArray<UObject*>& _Out) const;
  ~UGloamSmartObjectSystemComponent() override;

  // Pawns that stay close to a pawn, and for how long.
  struct OverlapTracker {
    FLOAT mExtraRadius = 0.f;
    FLOAT mRunningTime = 0.f;
    TArray<AActor*> mHits;
    APawn* mPawn = nullptr;
    INT mValue = 0;

    OverlapTracker() = default;
    OverlapTracker(APawn* _Pawn, FLOAT _ExtraRadius, FLOAT _RunningTime);
    void Update(FLOAT _DeltaTime);
  };

private:
  // The queues taken whole for one pass, and the records that pass runs, kept for their storage.
  NOT_REFLECTED TArray<FGloamSmartObjectEvent*> mWorkEvents;
  NOT_REFLECTED TArray<FGloamSmartObjectActionRequestEvent*> mWorkRequests;
  NOT_REFLECTED TArray<FGloamSmartObjectEvent*> mWorkList;

  void ConsolidatePendingEvents(TArray<FGloamSmartObjectEvent*>& _WorkList);
  void ProcessActionRequestEvent(FGloamSmartObjectActionRequestEvent& _Event, FGloamSORequestResult& _Result);
  void HandleHitEvent(FGloamSmartObjectEvent& _Event, FGloamSORequestResult& _Result);
  BYTE ClassifyHitReaction(const FGloamHitRecord& _Hit, const UObject* _Settings, UBOOL _bResolve) const;
  void UpdateIgnoreTimers(FLOAT _DeltaTime);
  // The result listeners, newest first, with the callback the result's code and status pick.
  void NotifyResultListeners(const FGloamSmartObjectEvent& _Event, const FGloamSORequestResult& _Result);
};
