/*
 * Runs a behavior tree for one owner as a set of flows, each held in a main stack and a second
 * stack borrowed from the pools manager and looked up by FlowId. Events come in through the handle
 * and start methods, which make sure a flow exists and pass its main stack to the tree. Tick has
 * the tree merge the work waiting on the second stack, then advance the flow. Flow budgets must be
 * on the tree before a stack pair is acquired. Event copies owned by flows are also kept in a set
 * shared by all instances, and are deleted when their flow is released or the instance is
 * destroyed. What action nodes do is reported to listeners first and then to the owner's sequence
 * events.
 */
#include "Data/GSOBehaviorTreeInstance.h"

#include "BehaviorTree/GSOBehaviorTree.h"
#include "Data/GSOConfigDataContainers.h"
#include "Data/GloamSmartObjectPools.h"
#include "GloamGameInfo.h"
#include "GloamInventoryItemDatabase.h"
#include "GloamSeqEvt_SOPropertyEventReceiver.h"
#include "Data/GSOPropertyHandle.h"
#include "GloamNames.h"
#include "GloamSmartObject.h"
#include "GloamSmartObjectInteractantInterface.h"
#include "GloamSmartObjectSystemComponent.h"
#include "UnClassBuilder.h"
#include "UnComponent.h"
#include "UnLentArray.h"
#include "UnSet.h"

IMPLEMENT_CLASS(UGSOBActionNodeListenerInterface) {}

// Listeners and LatchedEvent are not declared as properties, so the objects they hold are reported
// by GatherReferencedObjects instead.
IMPLEMENT_CLASS(UGSOBehaviorTreeInstance) {
  PROPERTY(Tree);
  PROPERTY(Owner);
  PROPERTY(RunTimeObject, CPF_Transient);
  PROPERTY(MainStacks, CPF_Transient);
  PROPERTY(SecondStacks, CPF_Transient);
  PROPERTY(GroupName);
}

namespace {

UGloamSmartObjectPoolsManager* GetRunningPoolsManager() {
  AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  return Game ? Game->SmartObjectPoolsManager : nullptr;
}

// Busy means that the root frame has an active node or a completed one still pending. A released
// stack has FlowId GSOFLOW_None and counts as idle whatever its memory holds.
UBOOL IsStackBusy(const UGSOBehaviorExecutionStack* _Stack) {
  if (!_Stack || _Stack->FlowId == GSOFLOW_None) return FALSE;
  const FGSOBehaviorRootFrame* Root = _Stack->GetRootFrame();
  return Root && (Root->ActiveNode || Root->PendingCompletedNode);
}

UGSOBehaviorExecutionStack* FindStackOfFlow(const TArray<UGSOBehaviorExecutionStack*>& _Stacks, BYTE _FlowId) {
  // Released stacks carry GSOFLOW_None, so a search for that value must not match one of them.
  if (_FlowId == GSOFLOW_None) return nullptr;
  for (UGSOBehaviorExecutionStack* Stack : _Stacks) {
    if (Stack && Stack->FlowId == _FlowId) return Stack;
  }
  return nullptr;
}

void DeleteReleasedEvents(TArray<FGloamSmartObjectEvent*>& _Events) {
  for (FGloamSmartObjectEvent* Event : _Events) UGSOBehaviorTreeInstance::DeleteFlowCopy(Event);
  _Events.Empty();
}

// The flow copies alive: an instance that goes deletes its flows' own copies and never follows a
// base frame's pointer to an event it does not own (that one may be gone already).
TSet<FGloamSmartObjectEvent*>& LiveFlowCopies() {
  // One set serves all instances, so membership alone tells whether an event pointer is still a
  // live flow copy, without following the pointer.
  static TSet<FGloamSmartObjectEvent*> Copies;
  return Copies;
}

}  // namespace

AActor* UGSOBehaviorTreeInstance::GetOwnerActor() const {
  if (auto* Component = Cast<UActorComponent>(Owner)) {
    // A component that has no owning actor falls back on its outer, which may not be an actor
    // either; the result is then null.
    if (Component->GetOwner()) return Component->GetOwner();
    return Cast<AActor>(Component->GetOuter());
  }
  return Cast<AActor>(Owner);
}

void UGSOBehaviorTreeInstance::Initialize(UObject* _Owner) {
  Owner = _Owner;
  // Budgets come first because EnsureFlow reads the tree's flow descriptor and attaches nothing
  // when there is none.
  ComputeFlowBudgets();
  if (!Tree) return;
  // The long-running flow is there from the start when the tree has anything to run on it.
  if (Tree->mLogicNode) EnsureFlow(GSOFLOW_Main);
  // Linked after EnsureFlow so that the main stack can be handed over; it is null when the tree
  // has no logic node or no stack pair could be had.
  Tree->LinkTree(this, FindMainStack(GSOFLOW_Main));
}

// Measures what arena size and depth the flows need and stores both on the tree, where EnsureFlow
// and AllocateFlow read them when they ask for a stack pair.
void UGSOBehaviorTreeInstance::ComputeFlowBudgets() {
  if (!Tree) return;
  INT Bytes = 0;
  for (BYTE Flow = GSOFLOW_Event; Flow <= GSOFLOW_Main; ++Flow) {
    if (const FGSOFlowDescriptor* Descriptor = Tree->GetFlowRequirement(Flow)) Bytes = Descriptor->mArenaBytes;
    if (Bytes != 0) continue;
    TArray<FGSOFlowMeasure> Entries;
    Tree->ComputeFlowRequirement(this, Flow, Entries);
    if (Entries.Num() == 0) continue;
    Tree->SetFlowRequirement(Flow, Entries[0].mLargestBytes, Entries[0].mLargestDepth & 0xFF);
    if (Flow != GSOFLOW_Main) continue;
    // Branch flows share one budget, made from the entries after the first. Bytes and depth are
    // maximized separately: entries of 320 bytes at depth 4 and 256 bytes at depth 6 give 320
    // bytes and depth 6, so either branch fits under whichever branch id it gets.
    INT BranchBytes = 0;
    INT BranchDepth = 0;
    for (INT i = 1; i < Entries.Num(); ++i) {
      if (Entries[i].mLargestBytes > BranchBytes) BranchBytes = Entries[i].mLargestBytes;
      if (Entries[i].mLargestDepth > BranchDepth) BranchDepth = Entries[i].mLargestDepth;
    }
    for (BYTE Branch = GSOFLOW_FirstBranch; Branch <= GSOFLOW_LastBranch; ++Branch) {
      Tree->SetFlowRequirement(Branch, BranchBytes, BranchDepth & 0xFF);
    }
  }
}

// Both stacks of a pair are added together, but later code finds each by its FlowId and never
// relies on matching indices. A null record is ignored, which leaves the flow absent.
void UGSOBehaviorTreeInstance::AttachPair(BYTE /*_FlowId*/, const FGSOStackPoolRecord* _Record) {
  if (!_Record) return;
  MainStacks.AddItem(_Record->StackA);
  SecondStacks.AddItem(_Record->StackB);
}

// Does nothing if the flow already has its main stack, so callers may call it before every use. It
// fails silently without a running game, a tree or a budget; FindMainStack then still returns null
// for the flow.
void UGSOBehaviorTreeInstance::EnsureFlow(BYTE _FlowId) {
  if (FindMainStack(_FlowId)) return;
  UGloamSmartObjectPoolsManager* Pools = GetRunningPoolsManager();
  if (!Pools || !Tree) return;
  const FGSOFlowDescriptor* Descriptor = Tree->GetFlowRequirement(_FlowId);
  if (!Descriptor) return;
  AttachPair(_FlowId, Pools->AcquireStackPair(this, _FlowId, Descriptor->mArenaBytes, Descriptor->mMaxDepth));
}

UBOOL UGSOBehaviorTreeInstance::IsFlowBusy(const UGSOBehaviorExecutionStack* _Stack) const {
  // A null stack asks about all main flows together; IsBusyAnywhere relies on this.
  if (_Stack) return IsStackBusy(_Stack);
  for (const UGSOBehaviorExecutionStack* Stack : MainStacks) {
    if (IsStackBusy(Stack)) return TRUE;
  }
  return FALSE;
}

UBOOL UGSOBehaviorTreeInstance::IsMainFlowIdle(const FGloamSmartObjectEvent* /*_Event*/) const {
  const UGSOBehaviorExecutionStack* Main = FindMainStack(GSOFLOW_Main);
  const UGSOBehaviorExecutionStack* Second = FindSecondStack(GSOFLOW_Main);
  // A flow that lacks either of its stacks has nothing to run and counts as idle.
  if (!Main || !Second) return TRUE;
  const FGSOBehaviorRootFrame* SecondRoot = Second->GetRootFrame();
  // Work placed on the second stack but not merged yet also makes the flow busy, even when the
  // main stack has no active node.
  if (SecondRoot && (SecondRoot->ActiveNode || SecondRoot->PendingCompletedNode)) return FALSE;
  return !IsFlowBusy(Main);
}

// ----------------------------------------------------------------------------------------------
// Event entry.

namespace {
// What a flow answered, folded into the answer of all flows.
// The flows an offer walks, kept per thread.
thread_local TArray<UGSOBehaviorExecutionStack*> GOfferedStacks;

// Status 2 marks a flow that did not take the event. Answers 2, 0, 2 fold to 0, since one flow
// took it; 0 and 7 fold to 7; 2 and 2 fold to 2. With no answer added at all the result is 2 as
// well.
struct FFlowAnswers {
  UBOOL bAllUntaken = TRUE;
  UBOOL bAnyFailed = FALSE;
  void Add(const FGloamSORequestResult& _Answer) {
    if (_Answer.mStatus != 2) bAllUntaken = FALSE;
    if (_Answer.mStatus != 0 && _Answer.mStatus != 2) bAnyFailed = TRUE;
  }
  BYTE Status() const { return bAllUntaken ? 2 : (bAnyFailed ? 7 : 0); }
};
}  // namespace

void UGSOBehaviorTreeInstance::HandleActionEvent(FGloamSmartObjectEvent* _Event, FGloamSORequestResult& _Result) {
  // A missing event is treated like a one-shot one: it runs on the event flow, which is released
  // straight after. Other events run on the main flow, which stays attached.
  const UBOOL bProbe = !_Event || _Event->mExecutionMode == SOEVENTMODE_OneShot;
  const BYTE Flow = bProbe ? BYTE(GSOFLOW_Event) : BYTE(GSOFLOW_Main);
  EnsureFlow(Flow);
  if (Tree) Tree->StartEvent(this, FindMainStack(Flow), _Event, _Result);
  // A probe leaves nothing behind.
  if (bProbe) ReleaseFlow(Flow);
}

void UGSOBehaviorTreeInstance::StartEventOnMainFlow(FGloamSmartObjectEvent* _Event, FGloamSORequestResult& _Result) {
  EnsureFlow(GSOFLOW_Main);
  if (Tree) Tree->StartEvent(this, FindMainStack(GSOFLOW_Main), _Event, _Result);
}

void UGSOBehaviorTreeInstance::HandleEvent(FGloamSmartObjectEvent* _Event, FGloamSORequestResult& _Result) {
  if (_Event && _Event->bIsEventType && _Event->mType == SOET_GroupEvent) {
    // A group event gets the request flow for itself and is not offered to the running flows. The
    // flow is released as soon as the tree has answered.
    EnsureFlow(GSOFLOW_Request);
    if (Tree) Tree->HandleEventOnFlow(this, FindMainStack(GSOFLOW_Request), _Event, _Result);
    ReleaseFlow(GSOFLOW_Request);
  } else if (MainStacks.Num() > 0) {
    OfferToFlows(_Event, FALSE, _Result);
  } else {
    // No flow is attached yet, so one is made for this event: a passing one for a probe, the
    // lasting main flow otherwise.
    const UBOOL bProbe = !_Event || _Event->mExecutionMode == SOEVENTMODE_OneShot;
    const BYTE Flow = bProbe ? BYTE(GSOFLOW_Event) : BYTE(GSOFLOW_Main);
    EnsureFlow(Flow);
    FGloamSORequestResult Answer;
    if (Tree) Tree->HandleEventOnFlow(this, FindMainStack(Flow), _Event, Answer);
    _Result = Answer;
    if (bProbe) ReleaseFlow(Flow);
  }
  // An unusable answer is replaced by one without an object and with 7, the same value
  // OfferToFlows reports when a flow failed.
  if (!_Result.IsResultUsable()) _Result.InitRequestResult(0, 7, nullptr, 0, 0);
}

void UGSOBehaviorTreeInstance::HandleEventOnRunningFlows(FGloamSmartObjectEvent* _Event, FGloamSORequestResult& _Result) {
  OfferToFlows(_Event, TRUE, _Result);
}

void UGSOBehaviorTreeInstance::OfferToFlows(FGloamSmartObjectEvent* _Event, UBOOL _bSkipReplaced, FGloamSORequestResult& _Result) {
  FFlowAnswers Answers;
  // Against a copy: a flow may finish and go back to the pool while it is asked. The copy is lent
  // from a kept store (hits ask every flow of every routed instance).
  TLentArray<UGSOBehaviorExecutionStack*> Lent(GOfferedStacks);
  TArray<UGSOBehaviorExecutionStack*>& Stacks = *Lent;
  Stacks = MainStacks;
  for (UGSOBehaviorExecutionStack* Stack : Stacks) {
    // An earlier flow's answer may have ended this one. Its stack has then left MainStacks and
    // been released, so it must not be asked any more.
    if (!MainStacks.ContainsItem(Stack)) continue;
    const FGSOBehaviorRootFrame* Root = Stack->GetRootFrame();
    // A skipped flow adds no answer. If every flow is skipped, the folded status stays 2, as if
    // none had taken the event.
    if (_bSkipReplaced && Root && (Root->FlowFlags & GSOFLOWFLAG_Replaced)) continue;
    FGloamSORequestResult Answer;
    if (Tree) Tree->HandleEventOnFlow(this, Stack, _Event, Answer);
    Answers.Add(Answer);
  }
  _Result.InitRequestResult(0, Answers.Status(), GetOwnerActor(), 0, 0);
}

// The instance owns a single latched copy; a new one replaces the old. It stays until it is
// cleared, all flows are stopped or the instance finishes its destruction.
void UGSOBehaviorTreeInstance::LatchEvent(const FGloamSmartObjectEvent& _Event) {
  ClearLatchedEvent();
  LatchedEvent = CopySmartObjectEvent(_Event);
}

void UGSOBehaviorTreeInstance::ClearLatchedEvent() {
  delete LatchedEvent;
  LatchedEvent = nullptr;
}

FGloamSmartObjectEvent* UGSOBehaviorTreeInstance::MakeFlowCopy(const FGloamSmartObjectEvent& _Event) {
  FGloamSmartObjectEvent* Copy = CopySmartObjectEvent(_Event);
  if (Copy) {
    // This mode is what tells DetachFlow that the event belongs to the flow, while the entry in
    // the live set does the same for BeginDestroy. Both marks are needed.
    Copy->mExecutionMode = SOEVENTMODE_OwnedByFlow;
    LiveFlowCopies().Add(Copy);
  }
  return Copy;
}

// Flow copies have to be deleted through here: a plain delete would leave a dangling address in
// the live set, and BeginDestroy could take it for a live copy.
void UGSOBehaviorTreeInstance::DeleteFlowCopy(FGloamSmartObjectEvent* _Event) {
  if (!_Event) return;
  LiveFlowCopies().Remove(_Event);
  delete _Event;
}

UBOOL UGSOBehaviorTreeInstance::IsBusyAnywhere() const { return IsFlowBusy(nullptr) || IsAnySecondFlowBusy(); }

// Looks at the main stack only, so an event still waiting on the second stack is not seen. The
// pointer is lent and must not be kept beyond the flow.
FGloamSmartObjectEvent* UGSOBehaviorTreeInstance::GetFlowEvent(BYTE _FlowId) const {
  const UGSOBehaviorExecutionStack* Main = FindMainStack(_FlowId);
  const FGSOBehaviorRootFrame* Root = Main ? Main->GetRootFrame() : nullptr;
  return Root ? Root->Event : nullptr;
}

// Returns null both when the flow has no second stack and when that stack's arena has no room left
// for the frame, so callers need to check the result.
FGSOBehaviorFrame* UGSOBehaviorTreeInstance::PushSecondFrame(INT _Kind, BYTE _FlowId, UObject* _Node) {
  UGSOBehaviorExecutionStack* Second = FindSecondStack(_FlowId);
  return Second ? Second->PushFrame(_Kind, _Node) : nullptr;
}

FGSOBehaviorFrame* UGSOBehaviorTreeInstance::PopSecondFrame(BYTE _FlowId) {
  UGSOBehaviorExecutionStack* Second = FindSecondStack(_FlowId);
  return Second ? Second->PopFrame() : nullptr;
}

// Gives the flow's stacks back and hands its owned events to the caller instead of deleting them,
// so that StopFlows can collect those of several flows and delete them at the end. A flow that
// lacks one of its stacks is left untouched.
void UGSOBehaviorTreeInstance::DetachFlow(BYTE _FlowId, TArray<FGloamSmartObjectEvent*>& _OutReleasedEvents) {
  UGSOBehaviorExecutionStack* Main = FindMainStack(_FlowId);
  UGSOBehaviorExecutionStack* Second = FindSecondStack(_FlowId);
  if (!Main || !Second) return;
  // The flow's own copies, on either stack (new work not merged yet holds its event).
  for (const UGSOBehaviorExecutionStack* Stack : {Main, Second}) {
    const FGSOBehaviorRootFrame* Root = Stack->GetRootFrame();
    // Collected before the stacks are released, because Release clears the root frame's event
    // pointer. Main and second stack may hold the same copy, and adding it once keeps it from
    // being deleted twice. Events in any other mode belong to someone else and are left out.
    if (Root && Root->Event && Root->Event->mExecutionMode == SOEVENTMODE_OwnedByFlow) _OutReleasedEvents.AddUniqueItem(Root->Event);
  }
  if (UGloamSmartObjectPoolsManager* Pools = GetRunningPoolsManager()) {
    Pools->ReleaseStackPair(Main, Second);
  } else {
    Main->Release();
    Second->Release();
  }
  // Every element equal to them, without the scratch list RemoveItem makes: flows come and go
  // while a tree runs.
  for (INT i = MainStacks.Num() - 1; i >= 0; --i) {
    if (MainStacks[i] == Main) MainStacks.Remove(i);
  }
  for (INT i = SecondStacks.Num() - 1; i >= 0; --i) {
    if (SecondStacks[i] == Second) SecondStacks.Remove(i);
  }
}

// The copies are deleted only after the stacks have let go of them, so no frame points at a
// deleted event.
void UGSOBehaviorTreeInstance::ReleaseFlow(BYTE _FlowId) {
  TArray<FGloamSmartObjectEvent*> Released;
  DetachFlow(_FlowId, Released);
  DeleteReleasedEvents(Released);
}

void UGSOBehaviorTreeInstance::ReleaseFlowIfValid(BYTE _FlowId) {
  if (_FlowId != GSOFLOW_None) ReleaseFlow(_FlowId);
}

void UGSOBehaviorTreeInstance::StopFlows(BYTE _FlowId) {
  // With a flow id, both stacks are emptied down to a cleared root frame but stay attached. With
  // GSOFLOW_None, all flows are detached and the instance's run-time state is dropped too.
  if (_FlowId != GSOFLOW_None) {
    if (UGSOBehaviorExecutionStack* Main = FindMainStack(_FlowId)) Main->ResetToRoot();
    if (UGSOBehaviorExecutionStack* Second = FindSecondStack(_FlowId)) Second->ResetToRoot();
    return;
  }
  TArray<FGloamSmartObjectEvent*> Released;
  while (MainStacks.Num() > 0) {
    const INT Count = MainStacks.Num();
    UGSOBehaviorExecutionStack* Last = MainStacks.Last();
    // A null entry is detached as GSOFLOW_None, which finds nothing; the count check below then
    // removes it, so each round shortens the list and the loop ends.
    DetachFlow(Last ? Last->FlowId : BYTE(GSOFLOW_None), Released);
    // A main stack without its second one cannot go back to the pool: it is dropped here.
    if (MainStacks.Num() == Count) MainStacks.Pop(FALSE);
  }
  // Second stacks left without a main one are dropped as well.
  SecondStacks.Empty();
  RunTimeObject = nullptr;
  RunTimeFlags &= ~GSOBINSTANCE_DestroyOwnerWhenIdle;
  ClearLatchedEvent();
  DeleteReleasedEvents(Released);
}

void UGSOBehaviorTreeInstance::AddListener(const TScriptInterface<IGSOBActionNodeListener>& _Listener) {
  // Null listeners are ignored, but duplicates are not: a listener added twice is called twice for
  // each notification.
  if (_Listener.GetObject()) Listeners.AddItem(_Listener);
}

// ----------------------------------------------------------------------------------------------
// Flow services.

UGSOBehaviorExecutionStack* UGSOBehaviorTreeInstance::FindMainStack(BYTE _FlowId) const { return FindStackOfFlow(MainStacks, _FlowId); }

UGSOBehaviorExecutionStack* UGSOBehaviorTreeInstance::FindSecondStack(BYTE _FlowId) const {
  return FindStackOfFlow(SecondStacks, _FlowId);
}

void UGSOBehaviorTreeInstance::Tick(FLOAT _TimeStep) {
  if (!Tree) return;
  // By index, without a copy: a node's update may end its flow.
  for (INT i = 0; i < MainStacks.Num(); ++i) {
    UGSOBehaviorExecutionStack* Main = MainStacks[i];
    // Merging comes before the update, so work placed on the second stack since the last tick is
    // taken up in this one.
    Tree->MergeWorkingStack(this, Main);
    Tree->TickFlow(this, Main, _TimeStep);
    // If the flow removed itself, the next stack has moved into its slot and the index must be
    // used again. With A, B, C and B ending at index 1, C moves to 1; i drops to 0 and the loop
    // raises it back to 1. If the whole list was emptied, the loop simply ends.
    if (!MainStacks.IsValidIndex(i) || MainStacks[i] != Main) --i;
  }
}

void UGSOBehaviorTreeInstance::DumpAllStacks(UGloamDebugDrawComponent* _Sink) {
  for (UGSOBehaviorExecutionStack* Main : MainStacks) {
    if (Main) Main->DumpDebugText(_Sink);
  }
}

UBOOL UGSOBehaviorTreeInstance::IsNodeRunning(const UObject* _Node) const {
  for (const UGSOBehaviorExecutionStack* Main : MainStacks) {
    const FGSOBehaviorRootFrame* Root = Main ? Main->GetRootFrame() : nullptr;
    // The test on _Node matters: an idle root has null in both fields, and a null argument would
    // otherwise match it. Second stacks are not searched.
    if (Root && _Node && (Root->ActiveNode == _Node || Root->PendingCompletedNode == _Node)) return TRUE;
  }
  return FALSE;
}

UBOOL UGSOBehaviorTreeInstance::IsAnySecondFlowBusy() const {
  for (const UGSOBehaviorExecutionStack* Second : SecondStacks) {
    if (IsStackBusy(Second)) return TRUE;
  }
  return FALSE;
}

UBOOL UGSOBehaviorTreeInstance::IsSecondFlowResultSet(BYTE _FlowId) const {
  const UGSOBehaviorExecutionStack* Second = FindSecondStack(_FlowId);
  const FGSOBehaviorRootFrame* Root = Second ? Second->GetRootFrame() : nullptr;
  return Root && Root->Result.IsResultUsable();
}

FGSOBehaviorFrame* UGSOBehaviorTreeInstance::GetSecondTopFrame(BYTE _FlowId) const {
  const UGSOBehaviorExecutionStack* Second = FindSecondStack(_FlowId);
  return Second ? Second->GetTopFrame() : nullptr;
}

// Picks the lowest id from GSOFLOW_Main to GSOFLOW_LastBranch that has no main stack here, so the
// main flow is given out first if it is free. GSOFLOW_None means that all ids are taken or that no
// pools manager is running.
BYTE UGSOBehaviorTreeInstance::AllocateFlow() {
  UGloamSmartObjectPoolsManager* Pools = GetRunningPoolsManager();
  if (!Pools) return GSOFLOW_None;
  BYTE Flow = GSOFLOW_None;
  for (BYTE Candidate = GSOFLOW_Main; Candidate <= GSOFLOW_LastBranch; ++Candidate) {
    if (!FindMainStack(Candidate)) {
      Flow = Candidate;
      break;
    }
  }
  if (Flow == GSOFLOW_None) return GSOFLOW_None;
  const FGSOFlowDescriptor* Descriptor = Tree ? Tree->GetFlowRequirement(Flow) : nullptr;
  if (!Descriptor) return Flow;
  AttachPair(Flow, Pools->AcquireStackPair(this, Flow, Descriptor->mArenaBytes, Descriptor->mMaxDepth));
  return Flow;
}

// Has the tree complete the active action of each busy main flow. Idle flows and the second stacks
// are left alone.
void UGSOBehaviorTreeInstance::SuspendActiveNodes() {
  if (!Tree) return;
  for (UGSOBehaviorExecutionStack* Main : MainStacks) {
    if (IsStackBusy(Main)) Tree->CompleteActiveAction(this, Main);
  }
}

void UGSOBehaviorTreeInstance::AbortAllFlows() {
  if (!Tree) return;
  // Walks a copy, because aborting a flow may detach it or others and change MainStacks meanwhile.
  // The membership test skips those already gone.
  const TArray<UGSOBehaviorExecutionStack*> Mains = MainStacks;
  for (UGSOBehaviorExecutionStack* Main : Mains) {
    if (MainStacks.ContainsItem(Main) && IsStackBusy(Main)) Tree->AbortFlow(this, Main);
  }
  // Copied only after the main flows were aborted, so second stacks released along with them are
  // not in the list.
  const TArray<UGSOBehaviorExecutionStack*> Seconds = SecondStacks;
  for (UGSOBehaviorExecutionStack* Second : Seconds) {
    if (SecondStacks.ContainsItem(Second) && IsStackBusy(Second)) Tree->AbortFlow(this, Second);
  }
}

// Returns the first main flow, in list order, whose event has this source. A null source matches
// an event that has none.
UGSOBehaviorExecutionStack* UGSOBehaviorTreeInstance::FindFlowByEventSource(const UObject* _Source) const {
  for (UGSOBehaviorExecutionStack* Main : MainStacks) {
    const FGSOBehaviorRootFrame* Root = Main ? Main->GetRootFrame() : nullptr;
    if (Root && Root->Event && Root->Event->mSource == _Source) return Main;
  }
  return nullptr;
}

// ----------------------------------------------------------------------------------------------
// What the action nodes did.

namespace {

// Kinds without a class here, such as GSONOTIFY_PutBack, reach the listeners only: NotifyEvent
// stops once it gets null.
UClass* GetNotifyEventClass(BYTE _Kind) {
  switch (_Kind) {
  case GSONOTIFY_PickUp: return UGloamSeqEvt_SOEventReceiverObjectPickUp::StaticClass();
  case GSONOTIFY_SendEvent: return UGloamSeqEvt_SOEventReceiver::StaticClass();
  case GSONOTIFY_ToggleLight: return UGloamSeqEvt_SOEventReceiverLightState::StaticClass();
  case GSONOTIFY_ToggleSwitch: return UGloamSeqEvt_SOEventReceiverSwitchState::StaticClass();
  case GSONOTIFY_Voyeur: return UGloamSeqEvt_SOEventReceiverVoyeur::StaticClass();
  default: return nullptr;
  }
}

// What the object's loot for the group is worth: each entry's count times its item's value.
INT GetPickUpValue(AGloamSmartObject* _SmartObject, FName _Group) {
  auto* PickUp = Cast<UGSOConfigDataPickUpInstance>(_SmartObject->FindConfigDataType(UGSOConfigDataPickUp::StaticClass(), _Group));
  if (!PickUp) return 0;
  INT Sum = 0;
  for (INT i = 0; i < PickUp->mInventoryItems.Num(); ++i) {
    const FGSOLootEntry Entry = PickUp->GetEntry(static_cast<BYTE>(i));
    Sum += GetLootEntryValue(Entry.mItem, Entry.mCount);
  }
  return Sum;
}

}  // namespace

void UGSOBehaviorTreeInstance::NotifyEvent(UGSOBehaviorExecutionStack* _Stack, BYTE _Kind, const FName& _Group, AActor* _Owner,
                                           const INT* _Value) {
  // Callers may leave the value out even where the kind reads it: none is 0.
  const INT Value = _Value ? *_Value : 0;
  // The instigator and the player flag come from the event in the flow's root frame. Without a
  // stack, root frame or event, the record still goes out, with a null instigator and bPlayer
  // false.
  const FGSOBehaviorRootFrame* Root = _Stack ? _Stack->GetRootFrame() : nullptr;
  const FGloamSmartObjectEvent* RootEvent = Root ? Root->Event : nullptr;
  FGSOBActionNodeEvent Record;
  Record.Owner = _Owner;
  Record.Instigator = RootEvent ? RootEvent->mSource : nullptr;
  // mType is read against the SOEVENT values only while bIsEventType is 0; when it is set, the
  // same field holds an SOET value, as in HandleEvent, and must not be compared here.
  Record.bPlayer = RootEvent && RootEvent->bIsEventType == 0 &&
                   (RootEvent->mType == SOEVENT_Interaction || RootEvent->mType == SOEVENT_Targeting || RootEvent->mType == SOEVENT_Update);
  Record.Group = _Group;

  // By index and with the interface copied out, so that a listener may add another during its call
  // without upsetting the walk.
  for (INT i = 0; i < Listeners.Num(); ++i) {
    const TScriptInterface<IGSOBActionNodeListener> Listener = Listeners[i];
    IGSOBActionNodeListener* Interface = Listener.GetObject() ? &*Listener : nullptr;
    if (!Interface) continue;
    switch (_Kind) {
    case GSONOTIFY_PickUp: Interface->OnPickUp(Record); break;
    case GSONOTIFY_PutBack: Interface->OnPutBack(Record); break;
    case GSONOTIFY_SendEvent: Interface->OnSendEvent(Record); break;
    case GSONOTIFY_Event3: Interface->OnEvent3(Record); break;
    case GSONOTIFY_ToggleAccess: Interface->OnToggleAccess(Record, Value); break;
    case GSONOTIFY_ToggleFueling: Interface->OnToggleFueling(Record, Value); break;
    case GSONOTIFY_ToggleLight: Interface->OnToggleLight(Record, Value); break;
    case GSONOTIFY_ToggleSwitch: Interface->OnToggleSwitch(Record, Value); break;
    // GSONOTIFY_Voyeur has no listener call and ends up here, yet it still activates sequence
    // events below.
    default: break;
    }
  }

  UClass* EventClass = GetNotifyEventClass(_Kind);
  if (!EventClass || !_Owner) return;
  auto* SmartObject = Cast<AGloamSmartObject>(_Owner);
  if (_Kind == GSONOTIFY_PickUp) {
    // The worth is written to the pick-up events before they are activated below, so they already
    // carry it when they fire. An owner that is not a smart object gives 0.
    const INT Worth = SmartObject ? GetPickUpValue(SmartObject, _Group) : 0;
    for (UObject* Generated : _Owner->GeneratedEvents) {
      if (auto* PickUp = Cast<UGloamSeqEvt_SOEventReceiverObjectPickUp>(Generated)) PickUp->mMonetaryValue = Worth;
    }
  }
  TArray<INT> Outputs;
  // The output index is the inverse of the value's lowest bit: 1 selects output 0, and 0 selects
  // output 1. Other kinds pass no output list at all.
  if (_Kind == GSONOTIFY_ToggleLight || _Kind == GSONOTIFY_ToggleSwitch || _Kind == GSONOTIFY_Voyeur) Outputs.AddItem(1 - (Value & 1));
  ActivateSmartObjectCallbacks(_Owner, EventClass, _Group, Cast<AActor>(Record.Instigator), Outputs.Num() ? &Outputs : nullptr);
}

// ----------------------------------------------------------------------------------------------
// Engine hooks.

void UGSOBehaviorTreeInstance::GatherReferencedObjects(TArray<UObject*>& _Out) const {
  // Frames lie in the stacks' own arenas, which no property describes, so the objects they point
  // at have to be reported by hand. Second stacks count too, as unmerged work holds nodes and
  // events of its own.
  for (const UGSOBehaviorExecutionStack* Stack : MainStacks) {
    if (Stack) Stack->ReportFrameObjects(_Out);
  }
  for (const UGSOBehaviorExecutionStack* Stack : SecondStacks) {
    if (Stack) Stack->ReportFrameObjects(_Out);
  }
  // The latched request is reported later, to its source.
  if (LatchedEvent) LatchedEvent->AddReferencedObjects(_Out);
  // Listeners are called as present: they are kept as long as the instance.
  for (const TScriptInterface<IGSOBActionNodeListener>& Listener : Listeners) {
    if (Listener.GetObject()) _Out.AddItem(Listener.GetObject());
  }
}

void UGSOBehaviorTreeInstance::AddReferencedObjects(TArray<UObject*>& ObjectArray) {
  Super::AddReferencedObjects(ObjectArray);
  GatherReferencedObjects(ObjectArray);
}

void UGSOBehaviorTreeInstance::BeginDestroy() {
  // The stacks' frames are still there: every doomed object begins its destruction before any
  // finishes it.
  TArray<FGloamSmartObjectEvent*> Owned;
  for (const TArray<UGSOBehaviorExecutionStack*>* Stacks : {&MainStacks, &SecondStacks}) {
    for (UGSOBehaviorExecutionStack* Stack : *Stacks) {
      // The stack must still name this instance, since a pooled stack may have moved on to another
      // one. The event pointer is only looked up in the live set and not followed, because an
      // event owned elsewhere may already be deleted.
      FGSOBehaviorRootFrame* Root = Stack && Stack->Instance == this ? Stack->GetRootFrame() : nullptr;
      if (!Root || !LiveFlowCopies().Contains(Root->Event)) continue;
      Owned.AddUniqueItem(Root->Event);
      // Cleared so that the frame, which outlives this call, does not keep a pointer to the
      // deleted copy.
      Root->Event = nullptr;
    }
  }
  DeleteReleasedEvents(Owned);
  Super::BeginDestroy();
}

void UGSOBehaviorTreeInstance::FinishDestroy() {
  // The latched copy is not in the live set, so BeginDestroy does not delete it and it is freed
  // here.
  ClearLatchedEvent();
  Super::FinishDestroy();
}

void UGSOBehaviorTreeInstance::Serialize(FArchive& Ar) {
  Super::Serialize(Ar);
  // Only archives that collect references get the gathered objects; saving or loading must not
  // find these extra entries in its data.
  if (!Ar.IsObjectReferenceCollector()) return;
  TArray<UObject*> Objects;
  Objects.Reserve(25);
  GatherReferencedObjects(Objects);
  for (UObject*& Object : Objects) Ar << Object;
}

// ----------------------------------------------------------------------------------------------
// The pick-up actions' notification.

void UGSOBehaviorTreeInstance::NotifyObjectPickedUp(UGSOBehaviorExecutionStack* _Stack, FName _Group, AActor* _Picked) {
  auto* Component = Cast<UGloamSmartObjectSystemComponent>(Owner);
  FGSOPropertyHandle Handle;
  // Done before NotifyEvent, so the property is set by the time listeners hear of the pick-up. An
  // owner that is not a smart object component skips this and the record below, but the
  // notification still goes out.
  if (Component && Component->FindProperty(Handle, FName(NAME_mIsPickedUp), _Group)) Handle.SetIntValue(1, TRUE);
  const auto* PickUp = Component ? Cast<UGSOConfigDataPickUp>(Component->FindConfigData(UGSOConfigDataPickUp::StaticClass(), _Group, FALSE))
                                 : nullptr;
  AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  // Recorded by path name, and only if the group's pick-up data asks for it.
  if (PickUp && (PickUp->mPickUpFlags & UGSOConfigDataPickUp::GSOPICKUP_RecordPickedUp) && Game && _Picked) {
    Game->RecordPickedUpObject(_Picked->GetPathName(), 2, 1);
  }
  NotifyEvent(_Stack, GSONOTIFY_PickUp, _Group, _Picked, nullptr);
  // The root frame is looked up only after the notification, so it reflects whatever the listeners
  // did to the flow. The interactant, if one is found for its event, is told last.
  const FGSOBehaviorRootFrame* Root = _Stack ? _Stack->GetRootFrame() : nullptr;
  if (IGloamSmartObjectInteractant* Interactant = GetEventInteractant(this, Root ? Root->Event : nullptr)) {
    Interactant->OnPickUpObject(_Picked);
  }
}
