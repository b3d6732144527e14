// The runtime component of a smart object: it binds the definition's shared data and
// configuration data, the placement's configuration-data instances, the data system that holds
// the typed properties, the interaction slot, the logic implementor and the listeners. It runs the
// start of play, answers the look-ups and property services of the object's interface, and keeps
// the queues of pending events (the request block at the end of the class).
#pragma once

#include "Data/GSOPropertyHandle.h"
#include "GloamLockCheck.h"
#include "UnComponent.h"
#include "UnHook.h"
#include "UnInterface.h"
#include "UnRotator.h"
#include "UnVector.h"

struct FAnimNotifyEventRecord;
struct FGSOGroupEntry;
struct FGloamHitDescription;
struct FGloamSOComponentEntry;
struct FGloamSORequestResult;
struct FGloamSmartObjectActionRequestEvent;
struct FGloamSmartObjectEvent;
class AGloamSmartObject;
class APawn;
class FGSOPropertyList;
class IGloamSmartObjectInteractant;
class IGloamSmartObjectInterface;
class UAnimNotify_AnimationEvent;
class UAnimSet;
class UAnimTree;
class UGloamDebugDrawComponent;
class UGloamSmartObjectAnimListener;
class UGloamSmartObjectResultListener;
class UGloamDrawTextSmartObjectComponent;
class UGloamSmartObjectDataSystem;
class UGloamSmartObjectDefinition;
class UGSOComponentSystemDescriptor;
class UGSOConfigData;
class UGSOConfigDataGlobal;
class UGSOConfigDataGlobalInstance;
class UGSOConfigDataInstance;
class UGSOConfigDataObjectMasterInstance;
class UGSOConfigDataObjectSlaveInstance;
class UGSOInteractionSlot;
class UGSOInteractionSlotTicket;
class UGSOInteractionSlotTicketListener;
class UGSOInteractionZone;
class UGSOLogicImplementor;
class UGSOPropertyListener;
class UPrimitiveComponent;

class UGloamSmartObjectSystemComponent : public UActorComponent {
  DECLARE_CLASS(UGloamSmartObjectSystemComponent, UActorComponent, CLASS_Config, GloamGame)

public:
  UGloamSmartObjectSystemComponent();

  // Told of results newest first.
  TArray<UGloamSmartObjectResultListener*> mResultListeners;
  // Told of animation notifies from the object's own mesh, respectively from the interactant.
  TArray<UGloamSmartObjectAnimListener*> mObjectAnimListeners;
  TArray<UGloamSmartObjectAnimListener*> mInteractantAnimListeners;
  // Parallel to the owner's targeting hotspots.
  TArray<BYTE> mHotspotEnabledFlags;
  // Holds the tickets and the definition-level list "DefaultSlotProperty".
  UGSOInteractionSlot* mInteractionSlot = nullptr;
  // This placement's instances (a copy of the actor's list).
  TArray<UGSOConfigDataInstance*> mConfigDataInstances;
  UGSOLogicImplementor* mLogicImplementor = nullptr;
  UGloamSmartObjectDataSystem* mDataSystem = nullptr;
  // The definition's shared data: groups, contextual actions, property declarations, zones.
  UGSOComponentSystemDescriptor* mSharedData = nullptr;
  TArray<UGSOConfigData*> mConfigDataList;
  // One per group of the shared data: its enabled bit, copied by Instantiate.
  TArray<INT> mGroupEnabledFlags;
  BITFIELD mbInitialized : 1 = 0;

  // The baked instance data the object was bound to, the objects the smart object keeps for the
  // component, and one flag per element (set when the data holds that element).
  TArray<UObject*> mInstanceData;
  TArray<UObject*> mObjects;
  TArray<BYTE> mElementFlags;
  // Where its debug texts go; made when the smart-object manager's switches first ask for them.
  UGloamDrawTextSmartObjectComponent* mDrawTextComponent = nullptr;

  // A property of a list changed (its listeners have heard), and an entry got the persistency
  // event.
  NOT_REFLECTED TMulticastHook<void(FName _List, FGSOPropertyValue& _Value)> OnPropertyChanged;
  NOT_REFLECTED TMulticastHook<void(FName _Entry, INT _First, INT _Second)> OnPersistencyEvent;

  // The smart object that owns it, and its interface; null when the owner is none or lacks it.
  AActor* GetOwnerActor() const;
  IGloamSmartObjectInterface* GetOwnerInterface() const;

  // -- Set-up ----------------------------------------------------------------------------------
  void Instantiate(UGSOComponentSystemDescriptor* _SharedData, const TArray<UGSOConfigData*>& _ConfigDataList,
                   const TArray<UGSOConfigDataInstance*>& _ConfigDataInstances);
  // A copy of the definition's implementor (null: none).
  void CreateLogicImplementor(const UGSOLogicImplementor* _Template);
  // Binds the baked instance data of the object's definition.
  void InitFromInstanceData(const TArray<UObject*>& _InstanceData, INT _ElementCount, const TArray<UObject*>& _Objects);
  // The start of play, in order: the listeners' first word, the configuration data against the
  // data system, the property lists and "DefaultSlotProperty", the logic, the saved values, the
  // listeners' second word, the configuration data told, the meshes' blackboards, the groups
  // that start with the object, the listeners' last word; the queues reserved.
  void Initialize(const TArray<FGloamSOComponentEntry>& _GroupEntries, const TArray<BYTE>* _SavedData,
                  const TArray<FScriptInterface>& _InitListeners);
  // The runtime lists of the shared data's property declarations.
  void CreateProperties();

  // -- Saving ----------------------------------------------------------------------------------
  void SaveSystemStates(TArray<BYTE>& _OutStates) const;
  // Reads saved values back into a smart object already in play; FALSE when they were damaged.
  UBOOL LoadSystemStates(const TArray<BYTE>& _States);
  // The persistency event, to each entry with flag bit 1.
  void SendPersistencyEvent(INT _First, INT _Second, const TArray<FGloamSOComponentEntry>& _Entries);

  // -- Look-ups --------------------------------------------------------------------------------
  // The value of that name in the list of that key, a reference followed: TRUE with the handle
  // filled, FALSE leaving it as it was.
  UBOOL FindProperty(FGSOPropertyHandle& _OutHandle, FName _PropertyName, FName _ListKey) const;
  // In "DefaultSlotProperty", references not followed; an empty handle when missing.
  FGSOPropertyHandle FindDefinitionProperty(FName _PropertyName) const;
  // The configuration data of the group (None: the targeted group, else "Default") and class
  // (null: any), or its placement's instance when _bInstance and the kind keeps one; null when
  // nothing matches.
  UGSOConfigData* FindConfigData(UClass* _Class, FName _GroupName, UBOOL _bInstance) const;
  UGSOConfigDataGlobal* FindConfigDataGlobal(FName _GroupName) const;
  UGSOConfigDataGlobalInstance* FindConfigDataGlobalInstance(FName _GroupName) const;
  // Every instance of the instance classes the templates of _Class name.
  TArray<UGSOConfigDataInstance*> GetConfigDataInstancesOf(UClass* _Class) const;
  // Per entry of that class (references followed): the placement's instances of its instance
  // class, or the entry itself without one (not with _bInstancesOnly).
  void CollectConfigData(UClass* _Class, TArray<UGSOConfigData*>& _Out, UBOOL _bInstancesOnly) const;
  template <class T> void CollectConfigData(UClass* _Class, TArray<T*>& _Out, UBOOL _bInstancesOnly) const {
    TArray<UGSOConfigData*> Found;
    CollectConfigData(_Class, Found, _bInstancesOnly);
    for (UGSOConfigData* Data : Found) {
      if (T* Typed = Cast<T>(Data)) _Out.AddItem(Typed);
    }
  }
  // The same walk for the slave, master and global links (_Class null: each family's own class),
  // keeping only what is of the output's type: a mis-authored entry of another kind is left out.
  void CollectSlaveConfigDataInstances(UClass* _Class, TArray<UGSOConfigDataObjectSlaveInstance*>& _Out,
                                       UBOOL _bInstancesOnly = TRUE) const;
  void CollectMasterConfigDataInstances(UClass* _Class, TArray<UGSOConfigDataObjectMasterInstance*>& _Out,
                                        UBOOL _bInstancesOnly = TRUE) const;
  void CollectGlobalConfigDataInstances(UClass* _Class, TArray<UGSOConfigDataGlobalInstance*>& _Out,
                                        UBOOL _bInstancesOnly = TRUE) const;
  // The first configuration data or instance that is a T, whatever its group; null when none.
  UObject* FindConfigDataOfClass(UClass* _Class) const;
  template <class T> T* FindConfigDataOfClass() const { return Cast<T>(FindConfigDataOfClass(T::StaticClass())); }
  UGloamSmartObjectDefinition* GetDefinition() const;
  // The socket on the named mesh, else on the main mesh; FALSE when both fail.
  UBOOL GetSocketTransform(FName _MeshName, FName _SocketName, FVector& _OutLocation, FRotator& _OutRotation) const;
  UBOOL IsInteractionSupported(BYTE _InteractantType, BYTE _InteractionMethod) const;
  UBOOL IsObjectTypeSupported(BYTE _Type) const;
  void AddSupportedObjectType(BYTE _Type, FName _GroupName);
  void RemoveSupportedObjectType(BYTE _Type, FName _GroupName);
  // A slave lists its masters, a master its slaves.
  void GetMasterList(TArray<AActor*>& _OutMasters) const;
  void GetSlaveList(TArray<AActor*>& _OutSlaves) const;
  void GetInterdependencyList(TArray<AGloamSmartObject*>& _OutObjects) const;

  // -- Forwarding and listeners ----------------------------------------------------------------
  void Reset(FName _GroupName);
  void ReleaseInteractionSlot(UObject* _Interactant, UGSOInteractionSlotTicket* _Ticket);
  void RegisterInteractionSlotTicketListener(UGSOInteractionSlotTicket* _Ticket, UGSOInteractionSlotTicketListener* _Listener);
  void UnregisterInteractionSlotTicketListener(UGSOInteractionSlotTicket* _Ticket, UGSOInteractionSlotTicketListener* _Listener);
  FGSOPropertyList* FindPropertyList(FName _ListKey) const;
  void RegisterPropertyListener(FName _PropertyName, UGSOPropertyListener* _Listener, FName _ListKey);
  void UnregisterPropertyListener(FName _PropertyName, UGSOPropertyListener* _Listener, FName _ListKey);
  // A value changed: it is queued and every change told now.
  void ReportPropertyChange(FGSOPropertyValue* _Value, UObject* _Instigator);
  // The data system's word of a change it has told.
  void OnDataSystemChange(const FGSOPropertyHandle& _Handle, FName _ArrayName);
  FName GetGroupFromInteractant(UObject* _Interactant) const;
  IGloamSmartObjectInteractant* GetCurrentInteractant() const;
  void RegisterResultListener(UGloamSmartObjectResultListener* _Listener);
  void UnregisterResultListener(UGloamSmartObjectResultListener* _Listener);
  void SetIsTargetingHotspotEnabled(FName _Name, UBOOL _bEnabled);
  UBOOL IsTargetingHotspotEnabled(FName _Name) const;
  void RegisterObjectAnimListener(UGloamSmartObjectAnimListener* _Listener);
  void UnregisterObjectAnimListener(UGloamSmartObjectAnimListener* _Listener);
  void RegisterInteractantAnimListener(UGloamSmartObjectAnimListener* _Listener);
  void UnregisterInteractantAnimListener(UGloamSmartObjectAnimListener* _Listener);
  // The object's listeners when the notify comes from its own mesh, else the interactant's; each
  // entry once, even when a listener edits the list during the call.
  void DispatchAnimNotify(const FAnimNotifyEventRecord& _Notify, UAnimNotify_AnimationEvent* _Param);
  UBOOL HasPendingWork() const;
  static UBOOL IsMeshSimulating(UPrimitiveComponent* _Mesh);
  UBOOL ShouldHighlight(UObject* _Interactant, BYTE _InteractionMethod, FName _GroupName);
  // The event's contextual action, request-on-owner bit and targeting lists come back to the caller.
  UBOOL CanBeTargeted(UObject* _Interactant, BYTE _InteractionMethod, FName& _OutContextualAction, UBOOL& _bOutRequestOnOwner,
                      FString _OutTargetingData[5], FName _GroupName);

  // -- Animation properties ----------------------------------------------------------------------
  void SetObjectAnimState(FName _GroupName, FName _StateId, UBOOL _bForceLastFrame);
  void SetInteractantAnimState(FName _StateId, UBOOL _bForceLastFrame);
  void ApplyPropertyToMeshes(const FGSOPropertyHandle& _Handle, FName _GroupName);
  void ApplyAllPropertiesToMeshes();
  // The request's group into the requesting interactant's animation input blackboard.
  void ApplyPropertiesToInteractant(UObject* _Interactant, FName _GroupName);
  // "SmartObject_%s", or "//%s/SmartObject_%s" with per-group keys; built once.
  static FName GetBlackboardKey(FName _PropertyName, FName _GroupName, UBOOL _bPerGroupKeys);
  static FName GetBlackboardKey(UObject* _InteractantOrSmartObject, UPrimitiveComponent* _Mesh, FName _PropertyName);

  // -- Interaction placement ---------------------------------------------------------------------
  UBOOL GetInteractionZoneTransform(FName _MeshName, UGSOInteractionZone* _Zone, FVector& _OutLocation, FRotator& _OutRotation) const;
  UBOOL ComputeApproachPlacement(FName _MeshName, AActor* _Interactant, UGSOInteractionZone* _Zone, UBOOL _bClampDistance,
                                 FLOAT _HeightOffset, FVector& _OutLocation, FVector& _OutDirection, FRotator& _OutRotation,
                                 FLOAT& _OutAngleDegrees) const;
  static UBOOL AdjustToFloor(FLOAT _HeightOffset, AActor* _Interactant, FVector& _InOutLocation);

  // The group's action's object and interactant sockets (the second the first when both name one
  // socket); TRUE when the object's was found.
  UBOOL GetInteractionSocketTransforms(FName _GroupName, FName _ActionId, FVector& _OutObjectLocation, FRotator& _OutObjectRotation,
                                       FVector& _OutInteractantLocation, FRotator& _OutInteractantRotation,
                                       UBOOL& _bOutInteractantFound) const;
  // The same for the action "mCurrentActionId" names.
  UBOOL GetCurrentActionSocketTransforms(FName _GroupName, FVector& _OutObjectLocation, FRotator& _OutObjectRotation,
                                         FVector& _OutInteractantLocation, FRotator& _OutInteractantRotation,
                                         UBOOL& _bOutInteractantFound) const;
  // Each set once, of every global configuration data.
  void GetInteractantAnimSetList(BYTE _InteractantKind, TArray<UAnimSet*>& _OutSets) const;

  // -- Player range and debugging ----------------------------------------------------------------
  void NotifyPlayerInteractionRange(FName _GroupName, UObject* _Interactant, UBOOL _bOutside);
  void OnInsidePlayerInteractionRange(FName _GroupName, UObject* _Interactant) { NotifyPlayerInteractionRange(_GroupName, _Interactant, FALSE); }
  void OnOutsidePlayerInteractionRange(FName _GroupName, UObject* _Interactant) { NotifyPlayerInteractionRange(_GroupName, _Interactant, TRUE); }
  void DrawDebug(UGloamDebugDrawComponent* _DebugDraw);
  // The debug lines the game's switches ask for, into the object's text component.
  void DrawDebugTexts();

  // -- The interaction zone's sub animation trees ------------------------------------------------
  // The sub-trees an interactant runs for this object, by slot kind (0 to 3), as the animation
  // set-up recorded them; kept per placed object, since zones are the definition's, shared.
  enum : INT { SUBTREE_SlotKinds = 4 };
  UAnimTree* mAttachedSubTrees[SUBTREE_SlotKinds] = {nullptr, nullptr, nullptr, nullptr};
  // Kinds out of 0..3 are ignored (none found).
  void RecordAttachedSubTree(INT _SlotKind, UAnimTree* _Tree);
  void ForgetAttachedSubTree(INT _SlotKind) { RecordAttachedSubTree(_SlotKind, nullptr); }
  UAnimTree* FindAttachedSubTree(INT _SlotKind) const;

  // The logic stops: its flows go back to the pools.
  void StopLogic();
  void AddReferencedObjects(TArray<UObject*>& ObjectArray) override;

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
  // The filter actions' lists: adding keeps the larger remaining time of a type already listed,
  // removing drops the type's last entry (nothing without one).
  void IgnoreAIOverrideTypes(BYTE _Type, FLOAT _Seconds, UBOOL _bAdd);
  void IgnoreAIStimulusTypes(BYTE _Type, FLOAT _Seconds, UBOOL _bAdd);
  // Every type 0..24 whose bit is set, in order.
  void IgnoreHitTypes(DWORD _TypeSet, FLOAT _Seconds, UBOOL _bAdd);
  void IgnorePhysicReactions(BYTE _Reaction, FLOAT _Seconds, UBOOL _bAdd);
  // Set by code that wants the queue run once more in this frame.
  NOT_REFLECTED BITFIELD bRetickRequested : 1 = 0;

  // The action id and group of a contextual action of the definition; FALSE (both None) for None.
  UBOOL ResolveContextualAction(FName _Name, FName& _OutActionId, FName& _OutGroupName) const;
  // The action a name asks of the group: a contextual action of the definition in that group (the
  // prompt the targeting offered) is its action id; any other name is an action id already.
  FName ResolveGroupAction(FName _Name, FName _GroupName) const;
  // Queues a copy of the record (requests apart from the rest) and asks the owner to tick.
  void QueueEvent(const FGloamSmartObjectEvent& _Event, BYTE _ExecutionMode = 2);
  UBOOL CanInteract(UObject* _Interactant, BYTE _InteractionMethod, FName _ActionId, FName _GroupName) const;

  void RequestInteraction(UGSOInteractionSlotTicket* _Request, BYTE _ExecutionMode, UBOOL _bStartInAction,
                          FGloamSORequestResult& _Result);
  void RequestInteractionCancellation(UGSOInteractionSlotTicket* _Request, BYTE _CancelType, BYTE _ExecutionMode,
                                      FGloamSORequestResult& _Result);
  void RequestPhysicReaction(UObject* _Source, const FGloamHitDescription& _HitDescription, BYTE _Reaction,
                             FName _GroupName, FGloamSORequestResult& _Result);
  void RequestAIEvent(UObject* _AIObject, UBOOL _bFlag, FName _GroupName, FGloamSORequestResult& _Result);
  void RequestAIKismetEvent(BYTE _EventType, UObject* _Source, FName _GroupName, FGloamSORequestResult& _Result);
  void RequestCustomBTEvent(UObject* _Source, FName _EventId, FName _GroupName, FGloamSORequestResult& _Result);
  void RequestSubActionEvent(FGloamSmartObjectEvent& _Event, FGloamSORequestResult& _Result);
  void OnInteractantHitReceived(const FGloamHitDescription& _HitDescription, FName _GroupName, FName _AlternateGroupName,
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
  using OverlapTracker = FGloamOverlapTracker;

private:
  // The queues taken whole for one pass, and the records that pass runs, kept for their storage.
  NOT_REFLECTED TArray<FGloamSmartObjectEvent*> mWorkEvents;
  NOT_REFLECTED TArray<FGloamSmartObjectActionRequestEvent*> mWorkRequests;
  NOT_REFLECTED TArray<FGloamSmartObjectEvent*> mWorkList;
  // The owner's casts, made once: the queue asks them for every record.
  struct FQueueOwner {
    UObject* mKey = nullptr;
    AActor* mActor = nullptr;
    IGloamSmartObjectInterface* mInterface = nullptr;
    AGloamSmartObject* mSmartObject = nullptr;
  };
  NOT_REFLECTED FQueueOwner mQueueOwner;
  const FQueueOwner& GetQueueOwner();

  void ConsolidatePendingEvents(TArray<FGloamSmartObjectEvent*>& _WorkList);
  void ProcessActionRequestEvent(FGloamSmartObjectActionRequestEvent& _Event, FGloamSORequestResult& _Result);
  void HandleHitEvent(FGloamSmartObjectEvent& _Event, FGloamSORequestResult& _Result);
  BYTE ClassifyHitReaction(const FGloamHitDescription& _Hit, const UObject* _Settings, UBOOL _bResolve) const;
  void UpdateIgnoreTimers(FLOAT _DeltaTime);
  // The result listeners, newest first, with the callback the result's code and status pick.
  void NotifyResultListeners(const FGloamSmartObjectEvent& _Event, const FGloamSORequestResult& _Result);
};
