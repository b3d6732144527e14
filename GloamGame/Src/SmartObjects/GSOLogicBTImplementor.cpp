/*
 * Runs the behaviour trees behind a smart object's groups. Initialize turns the edited association
 * list into a map from group name to tree instance, where groups that name the same tree share one
 * instance. Events come in through the Process methods, are routed by group to one instance or to
 * all of them, and leave with a usable result even when no tree answered. Upkeep such as Tick,
 * Reset and the flow updates walks the distinct instances, so a shared tree is handled once per
 * pass.
 */
#include "BehaviorTree/GSOBehaviorTree.h"
#include "Data/GSOBehaviorTreeInstance.h"
#include "Data/GSOComponentSystemDescriptor.h"
#include "Data/GSOConfigDataGlobal.h"
#include "Data/GSOPropertyHandle.h"
#include "Data/GloamSmartObjectDataSystem.h"
#include "Data/GloamSmartObjectManager.h"
#include "GSOLogicImplementor.h"
#include "GloamGameInfo.h"
#include "GloamHUD.h"
#include "GloamNames.h"
#include "GloamSmartObjectEvent.h"
#include "GloamSmartObjectSystemComponent.h"
#include "UnClassBuilder.h"
#include "UnColor.h"
#include "UnLentArray.h"

IMPLEMENT_CLASS(UGSOLogicBTImplementor) { PROPERTY(mBehaviorSystemAssociationList, CPF_Edit); }

namespace {

// Bits of the smart-object debug flags the implementor reads: 0 the group -> tree lines, and bit
// 4, which a probe clears.
constexpr DWORD GSODEBUG_TreeAssets = 0x1;
constexpr DWORD GSODEBUG_ProbeTrace = 0x10;

void ClearSmartObjectDebugFlag(DWORD _Flag) {
  AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  if (Game && Game->SmartObjectManager) Game->SmartObjectManager->DebugFlags &= ~_Flag;
}

// Supplies the default answer when no tree gave one; a result that is already usable is left as it
// is.
void MakeUsable(FGloamSORequestResult& _Result, BYTE _Status) {
  if (!_Result.IsResultUsable()) _Result.InitRequestResult(0, _Status, nullptr, 0, 0);
}

}  // namespace

void UGSOLogicBTImplementor::CopyFrom(const UGSOLogicImplementor* _Other) {
  // Copies the list but not the nodes, so both implementors then point at the same trees. Another
  // kind of implementor is ignored.
  if (const auto* Other = Cast<UGSOLogicBTImplementor>(_Other)) mBehaviorSystemAssociationList = Other->mBehaviorSystemAssociationList;
}

UBOOL UGSOLogicBTImplementor::DiffersFrom(const UGSOLogicImplementor* _Other) const {
  const auto* Other = Cast<UGSOLogicBTImplementor>(_Other);
  // An implementor of another kind, or null, is reported as not different.
  if (!Other) return FALSE;
  const TArray<FGSOBehaviorSystemAssociation>& Theirs = Other->mBehaviorSystemAssociationList;
  if (Theirs.Num() != mBehaviorSystemAssociationList.Num()) return TRUE;
  for (INT Index = 0; Index < Theirs.Num(); ++Index) {
    const FGSOBehaviorSystemAssociation& Mine = mBehaviorSystemAssociationList(Index);
    // Entries are compared by position, so the same associations in another order count as a
    // difference.
    if (Mine.mSlotName != Theirs(Index).mSlotName || Mine.mBehaviorSystem != Theirs(Index).mBehaviorSystem) return TRUE;
  }
  return FALSE;
}

void UGSOLogicBTImplementor::Validate(TArray<FGSOValidationMessage>& _Messages, UGloamSmartObjectDefinition* /*_Definition*/) {
  if (mBehaviorSystemAssociationList.Num() == 0) {
    AddValidationMessage(_Messages, 1,
                         TEXT("GSOLogicBTImplementor: You need to have at least 1 GSOBehaviorSystemNode associated with this "
                              "LogicImplementor"));
  }
  for (INT Index = 0; Index < mBehaviorSystemAssociationList.Num(); ++Index) {
    // A valid node reports its own problems; an empty entry is reported by its index, and the walk
    // goes on so that one run lists them all.
    if (UGSOBehaviorSystemNode* System = mBehaviorSystemAssociationList(Index).mBehaviorSystem) {
      System->Validate(_Messages);
      continue;
    }
    AddValidationMessage(_Messages, 1,
                         FString::Printf(TEXT("GSOLogicBTImplementor: Invalid child found in mBehaviorSystemAssociationList at index: %d"),
                                         Index));
  }
}

// ----------------------------------------------------------------------------------------------
// Set-up.

void UGSOLogicBTImplementor::Initialize(UObject* _Owner) {
  Super::Initialize(_Owner);
  CreateTreeInstances();
}

// Builds the group map. With A and B on tree T1 and C on T2, the map gets three entries but only
// two instances, and T1's instance carries the group name A because that entry came first.
void UGSOLogicBTImplementor::CreateTreeInstances() {
  for (const FGSOBehaviorSystemAssociation& Association : mBehaviorSystemAssociationList) {
    UGSOBehaviorSystemNode* System = Association.mBehaviorSystem;
    if (!System) continue;
    UGSOBehaviorTreeInstance* Shared = nullptr;
    // The map built so far serves as the search list, so a tree seen earlier is found whatever
    // group it was stored under.
    for (const auto& Pair : mTreeInstances) {
      if (Pair.Value && Pair.Value->Tree == System) Shared = Pair.Value;
    }
    if (!Shared) {
      Shared = ConstructObject<UGSOBehaviorTreeInstance>(this);
      Shared->Tree = System;
      Shared->GroupName = Association.mSlotName;
    }
    mTreeInstances.Set(Association.mSlotName, Shared);
  }
  TArray<UGSOBehaviorTreeInstance*> Instances;
  // Initialised only after the whole map is filled, and through the distinct list, so a shared
  // instance is not initialised twice.
  GetDistinctInstances(Instances);
  for (UGSOBehaviorTreeInstance* Instance : Instances) Instance->Initialize(mOwner);
  // From here on the map is the only record of the associations. CopyFrom, DiffersFrom and
  // Validate read the list, so they see nothing of the trees once this has run.
  mBehaviorSystemAssociationList.Empty();
}

namespace {
// The per-frame passes' list of instances, lent from one store so that a pass allocates only while
// the store grows (a pass nested in another gets its own).
thread_local TArray<UGSOBehaviorTreeInstance*> GDistinctInstances;
}  // namespace

// Appends to _Out without clearing it, and adds an instance once even if several groups map to it.
// Without that, a shared tree would be ticked once per group.
void UGSOLogicBTImplementor::GetDistinctInstances(TArray<UGSOBehaviorTreeInstance*>& _Out) const {
  for (const auto& Pair : mTreeInstances) {
    if (Pair.Value) _Out.AddUniqueItem(Pair.Value);
  }
}

UGSOBehaviorTreeInstance* UGSOLogicBTImplementor::FindInstance(FName _GroupName) const {
  UGSOBehaviorTreeInstance* const* Found = mTreeInstances.Find(_GroupName);
  return Found ? *Found : nullptr;
}

// Starts the group's main flow, either in the state that was saved or in the configured initial
// one. Nothing starts if the group has no instance, no global config data or no mPersistentState
// property, even when the initial state would have been used.
void UGSOLogicBTImplementor::StartGroup(UGloamSmartObjectSystemComponent* _Component, FName _GroupName) {
  UGSOBehaviorTreeInstance* Instance = FindInstance(_GroupName);
  if (!Instance || !_Component) return;
  UGSOConfigDataGlobalInstance* Global = _Component->FindConfigDataGlobalInstance(_GroupName);
  FGSOPropertyHandle State;
  if (!Global || !_Component->FindProperty(State, FName(NAME_mPersistentState), _GroupName)) return;
  UObject* SmartObject = Instance->GetOwnerActor();
  FGloamSmartObjectEvent Event;
  FGSOPropertyValue* Value = State.GetValue();
  // Saved is a copy, so the event still carries the state after the property is cleared below. A
  // property of another type counts as no saved state.
  const FName Saved = Value->GetType() == GSOPROP_Name ? static_cast<FGSOPropertyName*>(Value)->Value : FName();
  if (!Saved.IsNone()) {
    Event.InitSmartObjectEvent(SOAET_ChangeState, 0, SmartObject, FName(NAME_ChangeState), 4, SOIM_System, SOEVENTMODE_KeptOnMainFlow,
                               _GroupName, Saved.GetIndex());
    // The saved state is consumed: the next save holds none.
    auto* Named = static_cast<FGSOPropertyName*>(Value);
    // LastValue must be taken before Value is cleared, or it would hold None instead of the
    // restored state.
    Named->LastValue = Named->Value;
    Named->Value = NAME_None;
    Named->DontSave = 0;
    if (State.DataSystem) State.DataSystem->QueueChangedValue(Value);
  } else {
    Event.InitSmartObjectEvent(SOAET_Init, 0, SmartObject, FName(TEXT("Init")), 4, SOIM_System, SOEVENTMODE_KeptOnMainFlow, _GroupName,
                               Global->mInitialStateName.GetIndex());
  }
  FGloamSORequestResult Result;
  Instance->StartEventOnMainFlow(&Event, Result);
}

// Unlike StartGroup this goes through HandleEvent, not straight to the main flow, and the result
// is dropped.
void UGSOLogicBTImplementor::StartGroupEvent(const FGSOGroupEntry& _GroupEntry) {
  UGSOBehaviorTreeInstance* Instance = FindInstance(_GroupEntry.mGroupName);
  if (!Instance) return;
  FGloamSmartObjectEvent Event;
  Event.InitSmartObjectEvent(SOET_GroupEvent, 1, Instance->GetOwnerActor(), NAME_None, 4, SOIM_System, SOEVENTMODE_KeptOnMainFlow,
                             _GroupEntry.mGroupName, 0);
  FGloamSORequestResult Result;
  Instance->HandleEvent(&Event, Result);
}

// ----------------------------------------------------------------------------------------------
// Events.

namespace {
// The caller's group wins over the event's own. If both are None, or the event is null, the result
// is None, which ForEachRoutedInstance takes as a broadcast.
FName RoutedGroup(FName _GroupName, const FGloamSmartObjectEvent* _Event) {
  return !_GroupName.IsNone() || !_Event ? _GroupName : _Event->mGroupName;
}
}  // namespace

// Calls _Function on the instance of the group, or on every distinct instance for None. A named
// group without an instance leaves _Result untouched, which is why the callers finish with
// MakeUsable.
template <class FunctionType>
void UGSOLogicBTImplementor::ForEachRoutedInstance(FName _GroupName, FGloamSORequestResult& _Result, FunctionType&& _Function) {
  if (!_GroupName.IsNone()) {
    if (UGSOBehaviorTreeInstance* Instance = FindInstance(_GroupName)) _Function(Instance, _Result);
    return;
  }
  // An event that names no group anywhere is every group's; the first instance that takes it
  // gives the answer.
  TLentArray<UGSOBehaviorTreeInstance*> Lent(GDistinctInstances);
  TArray<UGSOBehaviorTreeInstance*>& Instances = *Lent;
  GetDistinctInstances(Instances);
  for (UGSOBehaviorTreeInstance* Instance : Instances) {
    // A fresh answer per instance keeps one tree's result from leaking into the next.
    FGloamSORequestResult Answer;
    _Function(Instance, Answer);
    // Status 0 is final, while any other usable status is replaced by the next usable one. Answers
    // 7, 3, 0, 5 give 0, and 7, 3 give 3. The remaining instances still receive the event after a
    // 0.
    if (Answer.IsResultUsable() && (!_Result.IsResultUsable() || _Result.mStatus != 0)) _Result = Answer;
  }
}

// Handles only events whose bIsEventType is clear; ProcessEvent and ProcessCancelEvent take the
// others. A null event or one of the wrong kind reaches no tree and gets status 7.
void UGSOLogicBTImplementor::ProcessActionEvent(FGloamSmartObjectEvent* _Event, FName _GroupName, FGloamSORequestResult& _Result) {
  if (_Event && !_Event->bIsEventType) {
    ForEachRoutedInstance(RoutedGroup(_GroupName, _Event), _Result, [&](UGSOBehaviorTreeInstance* _Instance, FGloamSORequestResult& _Answer) {
      _Instance->HandleActionEvent(_Event, _Answer);
    });
    // Cleared only after the trees have handled the event, so the flag still holds while they do.
    if (_Event->mExecutionMode == SOEVENTMODE_OneShot) ClearSmartObjectDebugFlag(GSODEBUG_ProbeTrace);
  }
  MakeUsable(_Result, 7);
}

void UGSOLogicBTImplementor::ProcessCancelEvent(FGloamSmartObjectCancelEvent* _Event, const FGSOGroupEntry* _GroupEntry,
                                                FGloamSORequestResult& _Result) {
  if (_Event && _Event->bIsEventType) {
    // Without a group entry the event's own group decides. The event goes only to flows that are
    // already running.
    ForEachRoutedInstance(RoutedGroup(_GroupEntry ? _GroupEntry->mGroupName : FName(), _Event), _Result,
                          [&](UGSOBehaviorTreeInstance* _Instance, FGloamSORequestResult& _Answer) {
                            _Instance->HandleEventOnRunningFlows(_Event, _Answer);
                          });
  }
  MakeUsable(_Result, 7);
}

void UGSOLogicBTImplementor::ProcessEvent(FGloamSmartObjectEvent* _Event, FName _GroupName, BYTE _Mode, FGloamSORequestResult& _Result) {
  if (_Event && _Event->bIsEventType) {
    ForEachRoutedInstance(RoutedGroup(_GroupName, _Event), _Result,
                          [&](UGSOBehaviorTreeInstance* _Instance, FGloamSORequestResult& _Answer) { _Instance->HandleEvent(_Event, _Answer); });
  }
  // The default depends on the mode: 2 for mode zero, 7 otherwise.
  MakeUsable(_Result, _Mode ? 7 : 2);
}

// Asks by sending the event through the trees. Status 0 means yes, so a group without an instance,
// which ends with status 7, means no.
UBOOL UGSOLogicBTImplementor::ShouldHighlight(FGloamSmartObjectTargetingEvent* _Event, FName _GroupName) {
  FGloamSORequestResult Result;
  ProcessActionEvent(_Event, _GroupName, Result);
  return Result.mStatus == 0;
}

UBOOL UGSOLogicBTImplementor::CanBeTargeted(FGloamSmartObjectTargetingEvent* _Event, FName _GroupName) {
  FGloamSORequestResult Result;
  ProcessActionEvent(_Event, _GroupName, Result);
  return Result.mStatus == 0;
}

// Only an action event for a group with an instance can be held back, and then until the main flow
// is idle for it.
UBOOL UGSOLogicBTImplementor::AcceptsPendingEvent(const FGloamSmartObjectEvent* _Event) {
  if (!_Event || _Event->bIsEventType) return TRUE;
  UGSOBehaviorTreeInstance* Instance = FindInstance(_Event->mGroupName);
  return !Instance || Instance->IsMainFlowIdle(_Event);
}

void UGSOLogicBTImplementor::WriteDefaultResult(const FGloamSmartObjectEvent* /*_Event*/, FGloamSORequestResult& _Result) {
  // The same default that MakeUsable writes for an unanswered action event.
  _Result.InitRequestResult(0, 7, nullptr, 0, 0);
}

// ----------------------------------------------------------------------------------------------
// Upkeep.

void UGSOLogicBTImplementor::Tick(FLOAT _DeltaTime) {
  TLentArray<UGSOBehaviorTreeInstance*> Lent(GDistinctInstances);
  TArray<UGSOBehaviorTreeInstance*>& Instances = *Lent;
  GetDistinctInstances(Instances);
  for (UGSOBehaviorTreeInstance* Instance : Instances) Instance->Tick(_DeltaTime);
}

// Aborts the flows of every instance, with no filter by group, and leaves the result unwritten.
void UGSOLogicBTImplementor::UpdateCancelledFlows(FGloamSORequestResult& /*_Result*/) {
  TLentArray<UGSOBehaviorTreeInstance*> Lent(GDistinctInstances);
  TArray<UGSOBehaviorTreeInstance*>& Instances = *Lent;
  GetDistinctInstances(Instances);
  for (UGSOBehaviorTreeInstance* Instance : Instances) Instance->AbortAllFlows();
}

// Suspends the active nodes of every instance.
void UGSOLogicBTImplementor::UpdatePendingFlows() {
  TLentArray<UGSOBehaviorTreeInstance*> Lent(GDistinctInstances);
  TArray<UGSOBehaviorTreeInstance*>& Instances = *Lent;
  GetDistinctInstances(Instances);
  for (UGSOBehaviorTreeInstance* Instance : Instances) Instance->SuspendActiveNodes();
}

// Stops the flows of one group's instance, or of all for None. As groups can share an instance,
// resetting one also stops the others on the same tree.
void UGSOLogicBTImplementor::Reset(FName _GroupName) {
  if (!_GroupName.IsNone()) {
    if (UGSOBehaviorTreeInstance* Instance = FindInstance(_GroupName)) Instance->StopFlows(GSOFLOW_None);
    return;
  }
  TLentArray<UGSOBehaviorTreeInstance*> Lent(GDistinctInstances);
  TArray<UGSOBehaviorTreeInstance*>& Instances = *Lent;
  GetDistinctInstances(Instances);
  for (UGSOBehaviorTreeInstance* Instance : Instances) Instance->StopFlows(GSOFLOW_None);
}

void UGSOLogicBTImplementor::Stop() { Reset(NAME_None); }

UBOOL UGSOLogicBTImplementor::IsBusy() const {
  // Walks the map directly: asking a shared instance twice changes nothing, and the first busy one
  // ends the search.
  for (const auto& Pair : mTreeInstances) {
    if (Pair.Value && Pair.Value->IsBusyAnywhere()) return TRUE;
  }
  return FALSE;
}

// ----------------------------------------------------------------------------------------------
// Queries.

UBOOL UGSOLogicBTImplementor::FindFlowBySource(const UObject* _Source, UGSOBehaviorTreeInstance*& _OutInstance,
                                               UGSOBehaviorExecutionStack*& _OutStack) const {
  // The outputs are written only when TRUE is returned, so callers must not read them after FALSE.
  for (const auto& Pair : mTreeInstances) {
    UGSOBehaviorExecutionStack* Stack = Pair.Value ? Pair.Value->FindFlowByEventSource(_Source) : nullptr;
    if (!Stack) continue;
    _OutInstance = Pair.Value;
    _OutStack = Stack;
    return TRUE;
  }
  return FALSE;
}

// Compares the tree's object name, not its path, and ignores case.
UBOOL UGSOLogicBTImplementor::UsesTreeAsset(FName _Name) const {
  const FString Wanted = _Name.ToString();
  for (const auto& Pair : mTreeInstances) {
    if (Pair.Value && Pair.Value->Tree && Pair.Value->Tree->GetName().ToLower() == Wanted.ToLower()) return TRUE;
  }
  return FALSE;
}

// For None the listener is added to the instances that exist at this moment, so it has to be
// registered after Initialize.
void UGSOLogicBTImplementor::RegisterListener(const TScriptInterface<IGSOBActionNodeListener>& _Listener, FName _GroupName) {
  if (!_GroupName.IsNone()) {
    if (UGSOBehaviorTreeInstance* Instance = FindInstance(_GroupName)) Instance->AddListener(_Listener);
    return;
  }
  TLentArray<UGSOBehaviorTreeInstance*> Lent(GDistinctInstances);
  TArray<UGSOBehaviorTreeInstance*>& Instances = *Lent;
  GetDistinctInstances(Instances);
  for (UGSOBehaviorTreeInstance* Instance : Instances) Instance->AddListener(_Listener);
}

// ----------------------------------------------------------------------------------------------
// Debug drawing and the engine.

void UGSOLogicBTImplementor::DrawDebug(UGloamDebugDrawComponent* _DrawComponent) {
  Super::DrawDebug(_DrawComponent);
  if (!_DrawComponent) return;
  if (IsSmartObjectDebugFlagSet(GSODEBUG_TreeAssets)) {
    INT Line = 0;
    // Walks the map, not the distinct list, so that a tree shared by two groups gets a line for
    // each. The stacks further down are dumped once per instance.
    for (const auto& Pair : mTreeInstances) {
      const UGSOBehaviorSystemNode* System = Pair.Value ? Pair.Value->Tree : nullptr;
      const FString Text = FString::Printf(TEXT(" Slot: \"%s\" -> Asset: \"%s\""), *Pair.Key.ToString(),
                                           System ? *System->GetPathName() : TEXT("None"));
      _DrawComponent->AddDebugString(DebugStringKey(&Pair, Line++), Text, FColor(0xFFFF0000), FVector2D(0, 0), 0.f, FVector(0, 0, 0));
    }
  }
  TLentArray<UGSOBehaviorTreeInstance*> Lent(GDistinctInstances);
  TArray<UGSOBehaviorTreeInstance*>& Instances = *Lent;
  GetDistinctInstances(Instances);
  for (UGSOBehaviorTreeInstance* Instance : Instances) Instance->DumpAllStacks(_DrawComponent);
}

// The class registration above does not list mTreeInstances, so the instances are reported by
// hand; otherwise the garbage collector could free them while the map still points at them.
void UGSOLogicBTImplementor::AddReferencedObjects(TArray<UObject*>& ObjectArray) {
  Super::AddReferencedObjects(ObjectArray);
  for (const auto& Pair : mTreeInstances) {
    if (Pair.Value) ObjectArray.AddItem(Pair.Value);
  }
}

void UGSOLogicBTImplementor::Serialize(FArchive& Ar) {
  Super::Serialize(Ar);
  // Only reference-collecting archives see the instances, so they are not written when the object
  // is saved or loaded.
  if (!Ar.IsObjectReferenceCollector()) return;
  for (auto& Pair : mTreeInstances) {
    UObject* Instance = Pair.Value;
    Ar << Instance;
  }
}
