// A smart object's logic implementor: the object its system component hands every event, which
// decides what happens. The behaviour-tree implementor runs one tree per interaction group.
#pragma once

#include "Data/GSOValidationMessage.h"
#include "UnMap.h"
#include "UnName.h"
#include "UnObject.h"

class UGloamDebugDrawComponent;
class UGloamSmartObjectDefinition;
class UGSOBehaviorExecutionStack;
class UGSOBehaviorSystemNode;
class UGSOBehaviorTreeInstance;
class IGSOBActionNodeListener;
class UGloamSmartObjectSystemComponent;
struct FGloamSmartObjectCancelEvent;
struct FGloamSmartObjectEvent;
struct FGloamSmartObjectTargetingEvent;
struct FGloamSORequestResult;
struct FGSOGroupEntry;
template <class I> class TScriptInterface;

class UGSOLogicImplementor : public UObject {
  DECLARE_ABSTRACT_CLASS(UGSOLogicImplementor, UObject, CLASS_Config, GloamGame)

public:
  // The system component that owns it; cleared when it begins destruction.
  UObject* mOwner = nullptr;

  // The neutral answers: targeting is accepted, every result record is left as it came (empty).
  virtual void CopyFrom(const UGSOLogicImplementor* /*_Other*/) {}
  // A null owner keeps the one it has.
  virtual void Initialize(UObject* _Owner) {
    if (_Owner) mOwner = _Owner;
  }
  virtual void StartGroup(UGloamSmartObjectSystemComponent* /*_Component*/, FName /*_GroupName*/) {}
  virtual void ReservedHook() {}
  // After a global cancellation; what it writes is the cancellation's answer.
  virtual void UpdateCancelledFlows(FGloamSORequestResult& /*_Result*/) {}
  // The smart object's frame.
  virtual void Tick(FLOAT /*_DeltaTime*/) {}
  virtual void Reset(FName /*_GroupName*/) {}
  // Whether it still has work of its own (the component's pending-work test).
  virtual UBOOL IsBusy() const { return FALSE; }
  virtual UBOOL ShouldHighlight(FGloamSmartObjectTargetingEvent* /*_Event*/, FName /*_GroupName*/) { return TRUE; }
  virtual UBOOL CanBeTargeted(FGloamSmartObjectTargetingEvent* /*_Event*/, FName /*_GroupName*/) { return TRUE; }
  // Interaction requests, state requests and queued action events.
  virtual void ProcessActionEvent(FGloamSmartObjectEvent* /*_Event*/, FName /*_GroupName*/, FGloamSORequestResult& /*_Result*/) {}
  // Single cancellations (no group entry) and global ones (the entry cancelled).
  virtual void ProcessCancelEvent(FGloamSmartObjectCancelEvent* /*_Event*/, const FGSOGroupEntry* /*_GroupEntry*/,
                                  FGloamSORequestResult& /*_Result*/) {}
  // Whether a queued record may stay while the component consolidates its queue.
  virtual UBOOL AcceptsPendingEvent(const FGloamSmartObjectEvent* /*_Event*/) { return TRUE; }
  virtual void WriteDefaultResult(const FGloamSmartObjectEvent* /*_Event*/, FGloamSORequestResult& /*_Result*/) {}
  // Hits, physical reactions, AI events, AI level-script events and queued events; _Mode is the
  // pass (0 probe, 1 run now).
  using UObject::ProcessEvent;
  virtual void ProcessEvent(FGloamSmartObjectEvent* /*_Event*/, FName /*_GroupName*/, BYTE /*_Mode*/,
                            FGloamSORequestResult& /*_Result*/) {}
  // Whether its configuration differs from another implementor's.
  virtual UBOOL DiffersFrom(const UGSOLogicImplementor* /*_Other*/) const { return FALSE; }
  // While the smart-object debug display shows identifiers: "UnrealID: ..." in green. Derived
  // implementors draw this line first, then their own.
  virtual void DrawDebug(UGloamDebugDrawComponent* _DrawComponent);
  // _Definition is the definition it belongs to, or null.
  virtual void Validate(TArray<FGSOValidationMessage>& /*_Messages*/, UGloamSmartObjectDefinition* /*_Definition*/) {}
  // Per-frame flow upkeep of derived implementors.
  virtual void UpdatePendingFlows() {}
  // A group entry started by hand (its first flag bit clear).
  virtual void StartGroupEvent(const FGSOGroupEntry& /*_GroupEntry*/) {}
  // Stops what it runs.
  virtual void Stop() {}
  void BeginDestroy() override;
};

// A tree and the interaction group it serves.
struct FGSOBehaviorSystemAssociation {
  FName mSlotName;
  UGSOBehaviorSystemNode* mBehaviorSystem = nullptr;
};
DECLARE_STRUCT(FGSOBehaviorSystemAssociation)

class UGSOLogicBTImplementor : public UGSOLogicImplementor {
  DECLARE_CLASS(UGSOLogicBTImplementor, UGSOLogicImplementor, 0, GloamGame)

public:
  // Authored; emptied once the instances exist.
  TArray<FGSOBehaviorSystemAssociation> mBehaviorSystemAssociationList;
  // Group name -> the instance running its tree; groups naming one system node share one.
  NOT_REFLECTED TMap<FName, UGSOBehaviorTreeInstance*> mTreeInstances;

  void CopyFrom(const UGSOLogicImplementor* _Other) override;
  void Initialize(UObject* _Owner) override;
  // The group's first event: "ChangeState" to the saved "mPersistentState", else "Init".
  void StartGroup(UGloamSmartObjectSystemComponent* _Component, FName _GroupName) override;
  void UpdateCancelledFlows(FGloamSORequestResult& _Result) override;
  // Every instance once, however many groups share it.
  void Tick(FLOAT _DeltaTime) override;
  // None: every instance.
  void Reset(FName _GroupName) override;
  UBOOL IsBusy() const override;
  UBOOL ShouldHighlight(FGloamSmartObjectTargetingEvent* _Event, FName _GroupName) override;
  UBOOL CanBeTargeted(FGloamSmartObjectTargetingEvent* _Event, FName _GroupName) override;
  void ProcessActionEvent(FGloamSmartObjectEvent* _Event, FName _GroupName, FGloamSORequestResult& _Result) override;
  void ProcessCancelEvent(FGloamSmartObjectCancelEvent* _Event, const FGSOGroupEntry* _GroupEntry,
                          FGloamSORequestResult& _Result) override;
  UBOOL AcceptsPendingEvent(const FGloamSmartObjectEvent* _Event) override;
  // Code 0, status 7.
  void WriteDefaultResult(const FGloamSmartObjectEvent* _Event, FGloamSORequestResult& _Result) override;
  using UGSOLogicImplementor::ProcessEvent;
  // An unusable answer becomes status 7 with _Mode set, else 2.
  void ProcessEvent(FGloamSmartObjectEvent* _Event, FName _GroupName, BYTE _Mode, FGloamSORequestResult& _Result) override;
  // Another behaviour-tree implementor whose associations differ in number or in any entry.
  UBOOL DiffersFrom(const UGSOLogicImplementor* _Other) const override;
  void DrawDebug(UGloamDebugDrawComponent* _DrawComponent) override;
  void Validate(TArray<FGSOValidationMessage>& _Messages, UGloamSmartObjectDefinition* _Definition) override;
  void UpdatePendingFlows() override;
  void StartGroupEvent(const FGSOGroupEntry& _GroupEntry) override;
  void Stop() override;
  virtual void CreateTreeInstances();

  // The first instance (map order) with a running stack whose event came from _Source.
  UBOOL FindFlowBySource(const UObject* _Source, UGSOBehaviorTreeInstance*& _OutInstance, UGSOBehaviorExecutionStack*& _OutStack) const;
  // Whether an instance runs the system node named _Name (case ignored).
  UBOOL UsesTreeAsset(FName _Name) const;
  // None: every instance.
  void RegisterListener(const TScriptInterface<IGSOBActionNodeListener>& _Listener, FName _GroupName);
  UGSOBehaviorTreeInstance* FindInstance(FName _GroupName) const;

  void AddReferencedObjects(TArray<UObject*>& ObjectArray) override;
  void Serialize(FArchive& Ar) override;

private:
  // Each distinct instance once, in map order.
  void GetDistinctInstances(TArray<UGSOBehaviorTreeInstance*>& _Out) const;
  // The instance of the group, or every instance when no group is named.
  template <class FunctionType> void ForEachRoutedInstance(FName _GroupName, FGloamSORequestResult& _Result, FunctionType&& _Function);
};
