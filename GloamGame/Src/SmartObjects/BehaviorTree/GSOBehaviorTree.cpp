/*
 * Runs a behavior tree for a smart object: an event is offered to the logic nodes, an action that
 * accepts it is placed on the flow's working stack, and its frames then move to the main stack,
 * where ticks drive it to its end. The system node is the executor: StartEvent and
 * HandleEventOnFlow bring events in, TickFlow advances the work, and ContinueNode and UnwindNode
 * climb from a finished node towards the root until something starts or the flow finishes.
 * Progress lives in stack frames and not in the nodes, so calls carry the instance and the stack.
 * Node code and listeners may reset the instance, so a stack has to be checked again after calling
 * them. The last part answers the tree editor.
 */
#include "BehaviorTree/GSOBehaviorTree.h"
#include "BehaviorTree/Actions/GSOBActionCompleteCurrentAction.h"
#include "BehaviorTree/Conditions/GSOBCondition.h"
#include "BehaviorTree/GSOBLogicNodes.h"

#include "Data/GSOBehaviorFrameKinds.h"
#include "Data/GSOBehaviorTreeInstance.h"
#include "Data/GSOInteractionSlot.h"
#include "Data/GloamSmartObjectDataSystem.h"
#include "Data/GloamSmartObjectManager.h"
#include "GSOLogicImplementor.h"
#include "GloamHUD.h"
#include "GloamSmartObjectInteractantInterface.h"
#include "GloamSmartObjectInterface.h"
#include "GloamSmartObjectSystemComponent.h"
#include "UnClassBuilder.h"
#include "UnColor.h"

IMPLEMENT_CLASS(UBTreeNodeInterface) {}

IMPLEMENT_CLASS(UGSOBehaviorTreeNode) {
  IMPLEMENTS(IBTreeNodeInterface);
  // Both links are transient: LinkParents builds them at run time, so they are not saved with the
  // node.
  PROPERTY(mParentNode, CPF_Transient);
  PROPERTY_BOOL(bLinked, CPF_Transient);
}

IMPLEMENT_CLASS(UGSOBehaviorSystemNode) { PROPERTY(mLogicNode, CPF_Edit); }

IMPLEMENT_CLASS(UGSOBehaviorLogicNode) { PROPERTY(mEventHandler, CPF_Edit); }

IMPLEMENT_CLASS(UGSOBActionNode) { PROPERTY(mActionTag, CPF_Edit); }

IMPLEMENT_CLASS(UBTreeEmptyNode) {
  IMPLEMENTS(IBTreeNodeInterface);
  PROPERTY(mNodeName);
}

IMPLEMENT_CLASS(UGSOBActionSendKismetEventNode) {}

namespace {

// A probe asks whether the tree would take an event and leaves nothing running.
UBOOL IsProbe(const FGloamSmartObjectEvent* _Event) { return _Event && _Event->mExecutionMode == SOEVENTMODE_OneShot; }

// The cast is unchecked; the caller must know that the frame is of a type derived from the node
// frame.
FGSOBehaviorNodeFrame* AsNodeFrame(FGSOBehaviorFrame* _Frame) { return static_cast<FGSOBehaviorNodeFrame*>(_Frame); }

// A pass wrote the flow's result on its working stack: an action was started on the flow.
UBOOL FlowHoldsResult(const UGSOBehaviorTreeInstance* _Instance, const UGSOBehaviorExecutionStack* _Stack) {
  // Only the flow id of the given stack is used, so the main and the working stack of one flow
  // give the same answer.
  return _Instance && _Stack && _Instance->IsSecondFlowResultSet(_Stack->FlowId);
}

// The end of an action step in an update: 0.033 s, as the executor ends actions.
constexpr FLOAT GActionEndDeltaTime = 0.033f;

}  // namespace

// ----------------------------------------------------------------------------------------------
// Tree node.

void UGSOBehaviorTreeNode::ResetRuntimeLinks() {
  // Both are cleared together because LinkParents skips a node only while it is marked as linked
  // and has a parent; after this reset the next LinkTree can link it again.
  mParentNode = nullptr;
  bLinked = 0;
}

// This version ignores the instance and the stack and answers the link that LinkParents set. It is
// null until then, which ParentLogicNode passes on as the end of the climb.
UGSOBehaviorTreeNode* UGSOBehaviorTreeNode::GetParentNode(UGSOBehaviorTreeInstance* /*_Instance*/,
                                                          UGSOBehaviorExecutionStack* /*_Stack*/) const {
  return mParentNode;
}

void UGSOBehaviorTreeNode::BeginDestroy() {
  ResetRuntimeLinks();
  Super::BeginDestroy();
}

// ----------------------------------------------------------------------------------------------
// System node.

void UGSOBehaviorSystemNode::ResetRuntimeLinks() {
  Super::ResetRuntimeLinks();
  // The reset goes down the tree with the links, so a later LinkTree finds the root logic node
  // without a parent and links everything below it anew.
  if (mLogicNode) mLogicNode->ResetRuntimeLinks();
  // The stored measures go with the links: GetFlowRequirement answers null for each flow until
  // SetFlowRequirement is called again.
  mFlowRequirements.Empty();
}

// A system node without a logic node gives one message and ends the check, since there is nothing
// below it to validate.
void UGSOBehaviorSystemNode::Validate(TArray<FGSOValidationMessage>& _Errors) {
  if (!mLogicNode) {
    AddValidationMessage(_Errors, 1, TEXT("GSOBehaviorSystemNode: mLogicNode is invalid"));
    return;
  }
  mLogicNode->Validate(_Errors);
}

// Null means that no requirement was stored for this flow, which differs from a stored requirement
// of zero.
const FGSOFlowDescriptor* UGSOBehaviorSystemNode::GetFlowRequirement(BYTE _FlowId) const {
  for (const FGSOFlowDescriptor& Entry : mFlowRequirements) {
    if (Entry.mFlowId == _FlowId) return &Entry;
  }
  return nullptr;
}

// Keeps one entry per flow id: an existing one is overwritten, otherwise a zeroed one is added.
// The values are clamped to the width of their fields instead of wrapping, so 70000 bytes are
// stored as 65535, a depth of 300 as 255, and negative input as 0.
void UGSOBehaviorSystemNode::SetFlowRequirement(BYTE _FlowId, INT _Bytes, INT _Depth) {
  FGSOFlowDescriptor* Found = nullptr;
  for (FGSOFlowDescriptor& Entry : mFlowRequirements) {
    if (Entry.mFlowId == _FlowId) Found = &Entry;
  }
  if (!Found) {
    Found = &mFlowRequirements(mFlowRequirements.AddZeroed());
    Found->mFlowId = _FlowId;
  }
  Found->mArenaBytes = static_cast<WORD>(_Bytes < 0 ? 0 : (_Bytes > 0xFFFF ? 0xFFFF : _Bytes));
  Found->mMaxDepth = static_cast<BYTE>(_Depth < 0 ? 0 : (_Depth > 0xFF ? 0xFF : _Depth));
}

// Measures how much stack a flow needs, in bytes and frames. Row 0 is the flow itself; nodes below
// may append rows for branches that run on other flows. The children of row 0 are measured on top
// of the pushed system frame, while the other rows get it added afterwards: with a system frame of
// 40 bytes, a branch measured at 100 bytes and depth 3 ends at 140 bytes and depth 4.
void UGSOBehaviorSystemNode::ComputeFlowRequirement(UGSOBehaviorTreeInstance* _Instance, BYTE _FlowId,
                                                    TArray<FGSOFlowMeasure>& _OutRows) {
  _OutRows.Empty();
  _OutRows.AddZeroed();
  const INT SystemBytes = GetBehaviorFrameSize(GetFrameType());
  _OutRows[0].Push(SystemBytes);
  if (mLogicNode) mLogicNode->ComputeFlowRequirements(_Instance, _OutRows, _FlowId, 0);
  // The table may have grown while the children were measured, so row 0 is reached by index again
  // and not through a kept reference.
  _OutRows[0].Pop(SystemBytes);
  // Every branch runs on a flow of its own, over a system frame of its own.
  for (INT i = 1; i < _OutRows.Num(); ++i) {
    _OutRows[i].mLargestBytes += SystemBytes;
    _OutRows[i].mLargestDepth += 1;
  }
}

// Links only while the root logic node has no parent, so repeated calls cost nothing until
// ResetRuntimeLinks clears the tree.
void UGSOBehaviorSystemNode::LinkTree(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* /*_Stack*/) {
  if (mLogicNode && !mLogicNode->mParentNode) mLogicNode->LinkParents(_Instance, this, this);
}

// Places an action on the flow's working stack without running any of its code; OnActionStart
// comes with the first Update after MergeWorkingStack has moved the frames. A node that already
// runs in this instance is refused. The push comes before the writes, so a refused start leaves
// the base frame as it was.
UBOOL UGSOBehaviorSystemNode::StartAction(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack,
                                          UGSOBActionNode* _Action, FGloamSmartObjectEvent* _Event, BYTE _Status) {
  if (!_Instance || !_Stack || !_Action || _Instance->IsNodeRunning(_Action)) return FALSE;
  // No working stack for the flow, or no room on it: the action cannot start.
  if (!_Instance->PushSecondFrame(_Action->GetFrameType(), _Stack->FlowId, _Action)) return FALSE;
  FGSOBehaviorRootFrame* Root = _Instance->FindSecondStack(_Stack->FlowId)->GetRootFrame();
  // The base frame now points at the caller's record and does not own it. KeepTakenEvent has to
  // swap in a copy before that record goes.
  Root->Event = _Event;
  // This result is what marks the start as done: IsSecondFlowResultSet makes later actions of the
  // same pass decline, and WasTaken reads it to answer the caller.
  Root->Result.InitRequestResult(0, _Status, _Instance->GetOwnerActor(), 0, 0);
  // Without an active node MergeWorkingStack finds nothing to move, so a probe's frame stays on
  // the working stack until the event handler resets it.
  if (!IsProbe(_Event)) Root->ActiveNode = _Action;
  // FinishFlow stops the flows while a follow-up is marked as posted; a newly started action must
  // not be stopped because of an earlier mark.
  _Instance->RunTimeFlags &= ~GSOBINSTANCE_FollowUpPosted;
  return TRUE;
}

// Only marks the action as done. Its frame stays and OnActionEnd has not run yet: both are dealt
// with when TickFlow picks up the pending node. Without _bContinueFlow nothing is left pending, so
// the caller itself has to end the action and decide how the flow goes on.
void UGSOBehaviorSystemNode::CompleteAction(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack,
                                            UGSOBActionNode* _Action, UBOOL _bContinueFlow) {
  FGSOBehaviorRootFrame* Root = _Stack ? _Stack->GetRootFrame() : nullptr;
  if (!Root || !_Instance || !_Instance->IsNodeRunning(_Action)) return;
  Root->ActiveNode = nullptr;
  Root->PendingCompletedNode = _bContinueFlow ? _Action : nullptr;
}

// Completes the active node only if it is an action, and lets the flow continue after it; with no
// active action the call does nothing.
void UGSOBehaviorSystemNode::CompleteActiveAction(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) {
  FGSOBehaviorRootFrame* Root = _Stack ? _Stack->GetRootFrame() : nullptr;
  auto* Action = Root ? Cast<UGSOBActionNode>(Root->ActiveNode) : nullptr;
  if (Action) CompleteAction(_Instance, _Stack, Action, TRUE);
}

// Only sets or clears a request. FinishFlow destroys the owner once no flow is busy and no
// follow-up is posted, and ContinueNode reads the flag too, so it already changes how running work
// proceeds.
void UGSOBehaviorSystemNode::SetDestroyOwnerOnFinish(UGSOBehaviorTreeInstance* _Instance, UBOOL _bDestroy) {
  if (!_Instance) return;
  if (_bDestroy) {
    _Instance->RunTimeFlags |= GSOBINSTANCE_DestroyOwnerWhenIdle;
  } else {
    _Instance->RunTimeFlags &= ~GSOBINSTANCE_DestroyOwnerWhenIdle;
  }
}

// ----------------------------------------------------------------------------------------------
// The executor.

namespace {

// Passes of a run to rest, and of a tick that keeps ending actions, before the rest waits for the
// next frame: a tree that never rests must not hang the game.
constexpr INT GMaxFlowPasses = 256;

// The stack still belongs to the instance's flow: finishing a flow may hand every stack of the
// instance back to the pool.
UBOOL IsStackLive(const UGSOBehaviorTreeInstance* _Instance, const UGSOBehaviorExecutionStack* _Stack) {
  // The frame count guarantees a base frame, which is why callers read GetRootFrame without a null
  // check after this test. The instance comparison catches a stack that has been handed to someone
  // else in the meantime.
  return _Instance && _Stack && _Stack->Instance == _Instance && _Stack->FlowId != GSOFLOW_None && _Stack->Frames.Num() > 0;
}

// A completed node counts as work until the tick has continued from it; otherwise a flow between
// two actions would look as if it were at rest.
UBOOL HasWork(const FGSOBehaviorRootFrame* _Root) { return _Root && (_Root->ActiveNode || _Root->PendingCompletedNode); }

// Whether a working stack of the instance took the event: its base frame holds it with a usable
// result of status 0.
template <class MatchType> UBOOL WasTaken(const UGSOBehaviorTreeInstance* _Instance, MatchType&& _Matches) {
  for (const UGSOBehaviorExecutionStack* Working : _Instance->SecondStacks) {
    const FGSOBehaviorRootFrame* Root = Working ? Working->GetRootFrame() : nullptr;
    if (Root && Root->Event && _Matches(Root->Event) && Root->Result.IsResultUsable() && Root->Result.mStatus == 0) return TRUE;
  }
  return FALSE;
}

// The caller chooses the match: by pointer it finds only stacks still on the caller's own record,
// by equality it also finds branches that hold a copy.
template <class MatchType> void ResetWorkingStacksHolding(UGSOBehaviorTreeInstance* _Instance, MatchType&& _Matches) {
  for (UGSOBehaviorExecutionStack* Working : _Instance->SecondStacks) {
    const FGSOBehaviorRootFrame* Root = Working ? Working->GetRootFrame() : nullptr;
    if (Root && Root->Event && _Matches(Root->Event)) Working->ResetToRoot();
  }
}

// A base frame takes another event: a copy the flow owned goes with the one it replaces.
void SetFlowEvent(FGSOBehaviorRootFrame* _Root, FGloamSmartObjectEvent* _Event) {
  FGloamSmartObjectEvent* Old = _Root->Event;
  _Root->Event = _Event;
  // The new event is stored first, so the base frame never points at a deleted record. Only copies
  // owned by the flow are deleted; setting the same event again deletes nothing.
  if (Old && Old != _Event && Old->mExecutionMode == SOEVENTMODE_OwnedByFlow) UGSOBehaviorTreeInstance::DeleteFlowCopy(Old);
}

// The caller's record goes when the call returns: a flow that keeps it holds a copy of its own.
void KeepTakenEvent(UGSOBehaviorTreeInstance* _Instance, const FGloamSmartObjectEvent* _Event) {
  // Each base frame gets a copy of its own, so one flow can delete its event without leaving
  // another with a dead pointer. Afterwards no stack holds the caller's pointer, and a later reset
  // that matches by pointer spares the work that was taken.
  auto Replace = [&](UGSOBehaviorExecutionStack* _Stack) {
    FGSOBehaviorRootFrame* Root = _Stack ? _Stack->GetRootFrame() : nullptr;
    if (Root && Root->Event == _Event) Root->Event = UGSOBehaviorTreeInstance::MakeFlowCopy(*_Event);
  };
  for (UGSOBehaviorExecutionStack* Stack : _Instance->MainStacks) Replace(Stack);
  for (UGSOBehaviorExecutionStack* Stack : _Instance->SecondStacks) Replace(Stack);
}

// Whether the flow of the running stack has work on either of its stacks.
UBOOL FlowHasWork(const UGSOBehaviorTreeInstance* _Instance, const UGSOBehaviorExecutionStack* _Stack) {
  const UGSOBehaviorExecutionStack* Working = _Instance->FindSecondStack(_Stack->FlowId);
  return HasWork(_Stack->GetRootFrame()) || (Working && HasWork(Working->GetRootFrame()));
}

// The first event of a run stays latched and later ones do not replace it, since it is the one
// that ReportLatchedResult answers when the run ends.
void LatchIfNew(UGSOBehaviorTreeInstance* _Instance, const FGloamSmartObjectEvent* _Event) {
  if (!_Event || IsProbe(_Event) || _Instance->LatchedEvent || _Event->mInteractantType == 4) return;
  _Instance->LatchEvent(*_Event);
}

// No parallel-flow node between the node and the root logic node.
UBOOL IsInMainBranch(const UGSOBehaviorTreeNode* _Node) {
  // The walk starts at the parent, so a parallel-flow node is itself in the main branch unless it
  // sits below another one. A null node counts as being in the main branch.
  for (const UGSOBehaviorTreeNode* Parent = _Node ? _Node->mParentNode : nullptr; Parent; Parent = Parent->mParentNode) {
    if (Parent->IsA(UGSOBParallelFlowNode::StaticClass())) return FALSE;
  }
  return TRUE;
}

// Ends an action now: Ending, then the update that runs its OnActionEnd.
void EndActionNow(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack, UGSOBActionNode* _Action) {
  // Setting Ending makes Update call OnActionEnd and then put the state back to Idle, which
  // IsFinished reads as finished. An action without a frame on this stack is left alone, so its
  // end code does not run.
  if (!_Action || !_Action->FindActionFrame(_Stack)) return;
  _Action->SetActionState(_Stack, GSOBSTATE_Ending);
  _Action->Update(_Instance, _Stack, GActionEndDeltaTime);
}

UGSOBehaviorLogicNode* ParentLogicNode(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack,
                                       const UGSOBehaviorLogicNode* _Node) {
  // A parent that is not a logic node gives null as well, so climbing loops stop at the top of the
  // tree.
  return _Node ? Cast<UGSOBehaviorLogicNode>(_Node->GetParentNode(_Instance, _Stack)) : nullptr;
}

}  // namespace

// Offers a new event to the whole tree. The answer has status 0 if an action took it and 4 if none
// did or the tree has no logic node. Taken work is copied, merged and, for an event kept on the
// main flow, ticked at once; a probe only gets the answer.
void UGSOBehaviorSystemNode::StartEvent(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack,
                                        FGloamSmartObjectEvent* _Event, FGloamSORequestResult& _Result) {
  AActor* SmartObject = _Instance ? _Instance->GetOwnerActor() : nullptr;
  if (!mLogicNode) {
    _Result.InitRequestResult(0, 4, SmartObject, 0, 0);
    return;
  }
  // Without a stack nothing can run: the answer stays empty for the caller's default.
  if (!IsStackLive(_Instance, _Stack)) return;
  // The return value is not used: the outcome is read from the base frames of all working stacks,
  // which also covers actions started on other flows.
  mLogicNode->Run(_Instance, _Stack, _Event);
  // A parallel branch runs a queued event on a copy of its own: an equal record counts too.
  const UBOOL bTaken =
      _Event && WasTaken(_Instance, [&](const FGloamSmartObjectEvent* _Held) { return _Held == _Event || _Held->IsEqual(*_Event); });
  if (bTaken) LatchIfNew(_Instance, _Event);
  if (bTaken && !IsProbe(_Event)) {
    // The copies come before the merge, because the merge hands the working stack's event pointer
    // to the main stack and that pointer must already be the flow's own.
    KeepTakenEvent(_Instance, _Event);
    if (!_Stack->GetRootFrame()->ActiveNode) MergeWorkingStack(_Instance, _Stack);
    if (_Event && _Event->mExecutionMode == SOEVENTMODE_KeptOnMainFlow) {
      // To rest now; an action that waits (its flow's active node stays the same) waits for the
      // frames to come, or a waiting "Init" would hang the frame.
      for (INT Pass = 0; Pass < GMaxFlowPasses && IsStackLive(_Instance, _Stack) && _Instance->IsBusyAnywhere(); ++Pass) {
        // Suppose A completes in its start and B waits. The first TickFlow runs A, ends it and
        // starts B, so the active node changed from A to B and the loop goes on; the second leaves
        // B active and the loop stops.
        const UObject* Before = _Stack->GetRootFrame()->ActiveNode;
        TickFlow(_Instance, _Stack, 0.f);
        if (!IsStackLive(_Instance, _Stack) || _Stack->GetRootFrame()->ActiveNode == Before) break;
      }
    }
  }
  // A probe leaves nothing; work left on the caller's record (not taken) would outlive it.
  ResetWorkingStacksHolding(_Instance, [&](const FGloamSmartObjectEvent* _Held) { return _Held == _Event; });
  _Result.InitRequestResult(0, bTaken ? 0 : 4, SmartObject, 0, 0);
}

// Offers an event to a flow that may already have work. With work, the running node and then its
// ancestors get the chance to handle it, and the work above the node that does is replaced or
// completed; without work only the root logic node is asked. Status 0 means taken, 2 refused.
void UGSOBehaviorSystemNode::HandleEventOnFlow(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack,
                                               FGloamSmartObjectEvent* _Event, FGloamSORequestResult& _Result) {
  AActor* SmartObject = _Instance ? _Instance->GetOwnerActor() : nullptr;
  // Set before the checks so that an early return already answers refused.
  _Result.InitRequestResult(0, 2, SmartObject, 0, 0);
  UGSOBehaviorExecutionStack* Working = IsStackLive(_Instance, _Stack) ? _Instance->FindSecondStack(_Stack->FlowId) : nullptr;
  // More than the base frame on the working stack means that a start is still waiting there to be
  // merged. A second one would be mixed with it, so the event is refused.
  if (!mLogicNode || !_Event || !Working || Working->Frames.Num() > 1) return;
  const BYTE FlowId = _Stack->FlowId;
  const UBOOL bProbe = IsProbe(_Event);
  FGSOBehaviorRootFrame* Root = _Stack->GetRootFrame();
  // A completed action still has its frame until the next tick, so it is treated like a running
  // one.
  auto* Running = Cast<UGSOBActionNode>(Root->ActiveNode ? Root->ActiveNode : Root->PendingCompletedNode);
  UBOOL bNewEvent = FALSE;
  UBOOL bLetRunningActionEnd = FALSE;
  if (auto* Candidate = Cast<UGSOBehaviorLogicNode>(Root->ActiveNode ? Root->ActiveNode : Root->PendingCompletedNode)) {
    while (Candidate) {
      // The node's handler answers by starting an action on the working stack. The main stack is
      // untouched so far, so a refusal leaves the running work as it was and the next ancestor can
      // be asked.
      Candidate->HandleInterruption(_Instance, _Stack, _Event);
      Root->Result.ResetRequestResult();
      if (!_Instance->IsSecondFlowResultSet(FlowId)) {
        // Up to the top of the tree, or to a parallel flow: the branches of one handle their own.
        Candidate = ParentLogicNode(_Instance, _Stack, Candidate);
        if (Candidate && Candidate->IsA(UGSOBParallelFlowNode::StaticClass())) Candidate = nullptr;
        continue;
      }
      // The probe has its answer; everything below this point changes the running work.
      if (bProbe) break;
      // Remembered for ContinueNode, which treats the flow differently once it is back at this
      // node.
      Root->InterruptedNode = Candidate;
      const FGSOBehaviorRootFrame* WorkingRoot = Working->GetRootFrame();
      // A handler that chose this action wants the running one to complete. The chosen action is
      // not run: its frame is dropped and its effect is carried out by the lines below.
      bLetRunningActionEnd = WorkingRoot->ActiveNode && WorkingRoot->ActiveNode->IsA(UGSOBActionCompleteCurrentAction::StaticClass());
      if (bLetRunningActionEnd) {
        Working->ResetToRoot();
        SetFlowEvent(Root, UGSOBehaviorTreeInstance::MakeFlowCopy(*_Event));
      }
      // The running action's frame is about to go, so it ends first (aborted, or ending as if it
      // had completed): OnActionEnd runs exactly once.
      if (!bLetRunningActionEnd || Candidate != Running) EndActionNow(_Instance, _Stack, Running);
      // An action's end may have reset the whole tree.
      if (!IsStackLive(_Instance, _Stack)) break;
      // Removes the frames above the node that handled the event. With base, sequence and action
      // on the stack and the sequence as handler, only the action's frame goes. The base frame
      // stays in any case, also when the handler has no frame on this stack.
      while (_Stack->Frames.Num() > 1 && _Stack->GetTopFrame()->Node != Candidate) {
        if (auto* TopNode = Cast<UGSOBehaviorLogicNode>(_Stack->GetTopFrame()->Node)) {
          TopNode->PopFrame(_Instance, _Stack);
        } else {
          _Stack->PopFrame();
        }
      }
      // Clears the active node, which MergeWorkingStack needs before it can bring in the
      // replacement. When the running action is to complete, it becomes the pending node and the
      // next tick continues from it.
      CompleteAction(_Instance, _Stack, Running, bLetRunningActionEnd);
      if (bLetRunningActionEnd && Candidate != Running) {
        // The action's frame is gone: the flow goes on from the node that handled the event.
        Root->PendingCompletedNode = Candidate;
      } else if (!bLetRunningActionEnd) {
        // Tells ContinueNode that the flow now runs a replacement, so that nodes reached after it
        // are not handled like ones that completed normally.
        Root->FlowFlags |= GSOFLOWFLAG_Replaced | GSOFLOWFLAG_Interrupted;
      }
      break;
    }
  } else {
    // A flow without work has nothing to interrupt, so the event counts as new. An event that
    // changes running work belongs to the run already latched.
    mLogicNode->HandleInterruption(_Instance, _Stack, _Event);
    bNewEvent = TRUE;
  }
  // The request to complete the current action was reset from the working stack above, so WasTaken
  // can no longer find it and the flag has to answer for it.
  const UBOOL bTaken = bLetRunningActionEnd ||
                       WasTaken(_Instance, [&](const FGloamSmartObjectEvent* _Held) { return _Held == _Event || _Held->IsEqual(*_Event); });
  if (bTaken && bNewEvent) LatchIfNew(_Instance, _Event);
  if (bTaken && !bProbe) {
    KeepTakenEvent(_Instance, _Event);
    if (_Event->mExecutionMode == SOEVENTMODE_KeptOnMainFlow) {
      // Unlike in StartEvent, only work on this flow counts, so other flows that are still busy do
      // not keep the loop going.
      for (INT Pass = 0; Pass < GMaxFlowPasses && IsStackLive(_Instance, _Stack) && FlowHasWork(_Instance, _Stack); ++Pass) {
        const UObject* Before = _Stack->GetRootFrame()->ActiveNode;
        TickFlow(_Instance, _Stack, GActionEndDeltaTime);
        // The new action may still be on the working stack, which leaves Before null on the first
        // pass; the loop must not stop then, as TickFlow has only just merged it.
        if (!IsStackLive(_Instance, _Stack) || (Before && _Stack->GetRootFrame()->ActiveNode == Before)) break;
      }
    }
  }
  if (bProbe) {
    // Branches may hold an equal copy instead of the caller's pointer, so a probe has to match by
    // equality to leave nothing behind.
    ResetWorkingStacksHolding(_Instance, [&](const FGloamSmartObjectEvent* _Held) { return _Held == _Event || _Held->IsEqual(*_Event); });
  } else if (IsStackLive(_Instance, _Stack)) {
    // Taken work holds its own copy by now; what still matches the pointer was not taken and would
    // be left with a record that goes when the caller returns.
    ResetWorkingStacksHolding(_Instance, [&](const FGloamSmartObjectEvent* _Held) { return _Held == _Event; });
  }
  _Result.InitRequestResult(0, bTaken ? 0 : 2, SmartObject, 0, 0);
}

// Each pass ends and continues from a completed node, merges what that started, updates the active
// node and reports changed data. Another pass follows only if a node completed, so a chain of
// instant actions runs in one tick. Each action gets the full delta: after two instant actions at
// 0.1 s, a third that waits is still updated with 0.1 s.
void UGSOBehaviorSystemNode::TickFlow(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack, FLOAT _DeltaTime) {
  if (!IsStackLive(_Instance, _Stack)) return;
  auto* Component = Cast<UGloamSmartObjectSystemComponent>(_Instance->Owner);
  for (INT Pass = 0; Pass < GMaxFlowPasses && IsStackLive(_Instance, _Stack); ++Pass) {
    FGSOBehaviorRootFrame* Root = _Stack->GetRootFrame();
    if (auto* Completed = Cast<UGSOBehaviorLogicNode>(Root->PendingCompletedNode)) {
      // The end must come before ContinueNode: it puts the action back to Idle, and IsFinished
      // would otherwise report it as still going. For a pending node that is not an action the
      // cast gives null and nothing happens.
      EndActionNow(_Instance, _Stack, Cast<UGSOBActionNode>(Completed));
      ContinueNode(_Instance, _Stack, Completed);
      if (!IsStackLive(_Instance, _Stack)) break;
      Root = _Stack->GetRootFrame();
      // Cleared only if it is still the same node, so that a completion recorded while continuing
      // is not lost.
      if (Root->PendingCompletedNode == Completed) Root->PendingCompletedNode = nullptr;
    }
    // Merging before the update lets an action started by the line above get its first Update in
    // this same pass.
    MergeWorkingStack(_Instance, _Stack);
    if (auto* Active = Cast<UGSOBehaviorLogicNode>(Root->ActiveNode)) Active->Update(_Instance, _Stack, _DeltaTime);
    if (!IsStackLive(_Instance, _Stack)) break;
    Root = _Stack->GetRootFrame();
    // The work just done may have destroyed the owner, so the component is checked before its data
    // system is used.
    if (Component && !Component->IsPendingKill() && !Component->HasAnyFlags(RF_Unreachable) && Component->mDataSystem &&
        Component->mDataSystem->ChangedValues.Num() > 0) {
      // Changes are reported with the source and type of the flow's event; with no event the
      // source is null and the type -1.
      const FGloamSmartObjectEvent* Event = Root->Event;
      Component->mDataSystem->NotifyChanges(_Instance->GetOwnerActor(), Event ? Event->mSource : nullptr, Event ? INT(Event->mType) : -1,
                                            Event ? UBOOL(Event->bIsEventType) : FALSE);
    }
    if (!IsStackLive(_Instance, _Stack) || !_Stack->GetRootFrame()->PendingCompletedNode) break;
  }
  if (Component && (_Instance->RunTimeFlags & GSOBINSTANCE_FollowUpPosted)) Component->bRetickRequested = 1;
}

// Decides what a flow does after the given node: run it again, offer it the event as an
// interruption, or climb to its parent. UnwindNode calls back into this method for the parent, so
// the two climb one level at a time until something starts or the flow finishes.
void UGSOBehaviorSystemNode::ContinueNode(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack,
                                          UGSOBehaviorLogicNode* _Node) {
  if (!IsStackLive(_Instance, _Stack)) return;
  if (!_Node) {
    FinishFlow(_Instance, _Stack);
    return;
  }
  FGSOBehaviorRootFrame* Root = _Stack->GetRootFrame();
  if (((Root->FlowFlags & GSOFLOWFLAG_Interrupted) && _Node == Root->InterruptedNode) ||
      (_Instance->RunTimeFlags & GSOBINSTANCE_DestroyOwnerWhenIdle)) {
    // Set once the climb is back at the interrupted node, or when the owner is to be destroyed.
    // From then on the special handling below applies to the nodes that follow as well.
    Root->FlowFlags |= GSOFLOWFLAG_ResumePassed;
  }
  const UBOOL bFinished = _Node->IsFinished(_Instance, _Stack, _Node);
  // After a replacement an unfinished node in the main branch simply runs again. A finished node,
  // or one inside a parallel branch of an interrupted flow, is instead offered the event, unless
  // its frame shows that it has handled an interruption already.
  if (Root->FlowFlags & (GSOFLOWFLAG_Replaced | GSOFLOWFLAG_ResumePassed)) {
    if (!bFinished && IsInMainBranch(_Node)) {
      _Node->Run(_Instance, _Stack, Root->Event);
    } else if (!bFinished && !(Root->FlowFlags & GSOFLOWFLAG_Interrupted)) {
      // An unfinished node in a parallel branch that was not interrupted keeps its frames, and the
      // flow stays where it is.
      return;
    } else if (_Node->IsInterruptionHandled(_Instance, _Stack)) {
      // The handler has had its turn. Offering the event again could start the same work over, so
      // the climb goes on.
      UnwindNode(_Instance, _Stack, _Node);
      return;
    } else {
      _Node->HandleInterruption(_Instance, _Stack, Root->Event);
    }
  } else if (bFinished) {
    UnwindNode(_Instance, _Stack, _Node);
    return;
  } else {
    _Node->Run(_Instance, _Stack, Root->Event);
  }
  if (!IsStackLive(_Instance, _Stack)) return;
  _Stack->GetRootFrame()->Result.ResetRequestResult();
  // No result on the working stack means that the node started nothing. A sequence whose next
  // child starts keeps the flow at this point; one whose child declines is unwound and its parent
  // is asked.
  if (!_Instance->IsSecondFlowResultSet(_Stack->FlowId)) UnwindNode(_Instance, _Stack, _Node);
}

// Leaves a node: its frame is popped and the flow continues with the parent. A parallel-flow node
// ends and releases its flow instead.
void UGSOBehaviorSystemNode::UnwindNode(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack,
                                        UGSOBehaviorLogicNode* _Node) {
  if (!IsStackLive(_Instance, _Stack) || !_Node) return;
  UGSOBehaviorLogicNode* Parent = ParentLogicNode(_Instance, _Stack, _Node);
  // Only the node's own frame goes: a node that ran without one leaves the frames below alone.
  if (_Stack->Frames.Num() > 1 && _Stack->GetTopFrame()->Node == _Node) _Node->PopFrame(_Instance, _Stack);
  // A parent without a frame on this stack did not start this flow's work, so the flow finishes
  // instead of climbing out of it.
  const auto* ParentFrame = Parent ? static_cast<const FGSOBehaviorNodeFrame*>(_Stack->FindFrameForNode(Parent)) : nullptr;
  if (_Node->IsA(UGSOBParallelFlowNode::StaticClass())) {
    // Read beforehand, because FinishFlow may hand the stack back and its flow id could then no
    // longer be relied on.
    const BYTE FlowId = _Stack->FlowId;
    FinishFlow(_Instance, _Stack);
    _Instance->ReleaseFlow(FlowId);
    return;
  }
  // On the request flow a parent marked as handled was only there to run its handler. Once that
  // work is done the request is over, and the parent is not continued.
  if (!ParentFrame || (_Stack->FlowId == GSOFLOW_Request && (ParentFrame->Flags & GSOFRAMEFLAG_Handled))) {
    FinishFlow(_Instance, _Stack);
    return;
  }
  ContinueNode(_Instance, _Stack, Parent);
}

// Ends a flow's work. While other flows are busy nothing more happens. The last one to finish
// reports the latched event and may destroy the owner; a posted follow-up skips both but still
// stops the flows. The stack may no longer be live afterwards, so callers must check it.
void UGSOBehaviorSystemNode::FinishFlow(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) {
  if (!IsStackLive(_Instance, _Stack)) return;
  FGSOBehaviorRootFrame* Root = _Stack->GetRootFrame();
  // Cleared before the instance is asked whether it is busy, so the node that has just finished is
  // not left standing as work.
  Root->PendingCompletedNode = nullptr;
  const UBOOL bIdle = !_Instance->IsBusyAnywhere();
  const UBOOL bFollowUp = (_Instance->RunTimeFlags & GSOBINSTANCE_FollowUpPosted) != 0;
  if (bIdle && !bFollowUp) {
    ReportLatchedResult(_Instance, _Stack);
    if (!IsStackLive(_Instance, _Stack)) return;
    // The group name is copied out first, so the calls on the owner do not depend on the event
    // record.
    const FName Group = Root->Event ? Root->Event->mGroupName : FName();
    AActor* Owner = _Instance->GetOwnerActor();
    if (auto* SmartObject = InterfaceCast<IGloamSmartObjectInterface>(Owner)) {
      SmartObject->SetSOSkeletalMeshTickingPolicy(0, Group);
      if (_Instance->RunTimeFlags & GSOBINSTANCE_DestroyOwnerWhenIdle) {
        SmartObject->SetInteractivityLayer(0, TRUE, FALSE, Group);
        Owner->Destroy();
      }
    }
  }
  if (bIdle || bFollowUp) _Instance->StopFlows(GSOFLOW_None);
}

// Tells the component how the event that began the run ended. It reports only if that event's
// source is still the current interactant in the slot: if the slot is empty or holds someone else,
// nothing is sent.
void UGSOBehaviorSystemNode::ReportLatchedResult(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) {
  const FGloamSmartObjectEvent* Latched = _Instance->LatchedEvent;
  auto* Component = Cast<UGloamSmartObjectSystemComponent>(_Instance->Owner);
  if (!Latched || !Component || !Cast<UGSOLogicBTImplementor>(Component->mLogicImplementor)) return;
  const UObject* Current = Component->mInteractionSlot ? Component->mInteractionSlot->GetCurrentInteractant() : nullptr;
  if (!Current || Current != Latched->mSource) return;
  const FGloamSmartObjectEvent* FlowEvent = _Stack->GetRootFrame()->Event;
  FGloamSORequestResult Result;
  // The latched event decides the first argument, 1 for an event type and 2 otherwise. The type in
  // the last one comes from the flow's present event, which may be a later one, and is 0 if that
  // is not an event type.
  Result.InitRequestResult(Latched->bIsEventType ? 1 : 2, 0, _Instance->GetOwnerActor(), 0,
                           FlowEvent && FlowEvent->bIsEventType ? INT(FlowEvent->mType) : 0);
  // The component's listeners may reset the instance: they get a record of their own.
  FGloamSmartObjectEvent* Reported = CopySmartObjectEvent(*Latched);
  if (!Reported) return;
  Component->ReportResult(*Reported, Result);
  delete Reported;
}

// Stops a flow's work without letting it continue. OnActionEnd is called directly for the active
// and the pending action, then the flow finishes like any other.
void UGSOBehaviorSystemNode::AbortFlow(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) {
  if (!IsStackLive(_Instance, _Stack)) return;
  FGSOBehaviorRootFrame* Root = _Stack->GetRootFrame();
  // Each slot is emptied before OnActionEnd runs, so code called from there no longer sees the
  // action as active. The slot pointers lead into the base frame, so the stack is checked again
  // before the next one is used.
  for (UObject** Slot : {&Root->ActiveNode, &Root->PendingCompletedNode}) {
    auto* Action = Cast<UGSOBActionNode>(*Slot);
    *Slot = nullptr;
    if (Action) Action->OnActionEnd(_Instance, _Stack);
    if (!IsStackLive(_Instance, _Stack)) return;
  }
  FinishFlow(_Instance, _Stack);
  // A flow that stays (another one still runs) starts its next event from its base frame, not on
  // the frames of the work it aborted.
  if (IsStackLive(_Instance, _Stack) && !HasWork(_Stack->GetRootFrame())) _Stack->ResetToRoot();
}

// Moves a newly started action from the working stack to the main stack of the same flow. It does
// nothing while the main stack has an active node, so callers first have to complete or end that
// one.
void UGSOBehaviorSystemNode::MergeWorkingStack(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) {
  if (!IsStackLive(_Instance, _Stack)) return;
  FGSOBehaviorRootFrame* Root = _Stack->GetRootFrame();
  for (UGSOBehaviorExecutionStack* Working : _Instance->SecondStacks) {
    FGSOBehaviorRootFrame* WorkingRoot = Working && Working->FlowId == _Stack->FlowId ? Working->GetRootFrame() : nullptr;
    if (!WorkingRoot || !WorkingRoot->ActiveNode || Root->ActiveNode) continue;
    Root->ActiveNode = WorkingRoot->ActiveNode;
    // The main flow's old event is deleted if the flow owned it, and the working stack's event
    // takes its place.
    SetFlowEvent(Root, WorkingRoot->Event);
    _Stack->AdoptFrames(Working);
    // The reset comes after the frames have been taken over and frees the working stack for the
    // next start; HandleEventOnFlow refuses events while frames remain on it.
    Working->ResetToRoot();
  }
}

// ----------------------------------------------------------------------------------------------
// Logic nodes.

void UGSOBehaviorLogicNode::ResetRuntimeLinks() {
  Super::ResetRuntimeLinks();
  if (mEventHandler) mEventHandler->ResetRuntimeLinks();
}

void UGSOBehaviorLogicNode::DrawDebug(INT _LineNumber, UGSOBehaviorExecutionStack* _Stack, UGloamDebugDrawComponent* _DrawComponent) {
  if (!_DrawComponent || !_Stack || !IsSmartObjectDebugFlagSet(GSODEBUG_Behavior)) return;
  const FGSOBehaviorFrame* Top = _Stack->GetTopFrame();
  // The flag is read from the top frame of the stack, which need not belong to this node.
  const INT Handled = Top && (static_cast<const FGSOBehaviorNodeFrame*>(Top)->Flags & GSOFRAMEFLAG_Handled) ? 1 : 0;
  // The key mixes the addresses of stack and node and adds the line number, so the same node drawn
  // for two flows gets different keys.
  const SQWORD Key = static_cast<SQWORD>(reinterpret_cast<UPTRINT>(_Stack) ^ reinterpret_cast<UPTRINT>(this)) + _LineNumber;
  // Cyan, below the stack's yellow lines.
  _DrawComponent->AddDebugString(Key, FString::Printf(TEXT("   HandledInterruptionRequest: %d"), Handled), FColor(0, 255, 255, 255),
                                 FVector2D(0, 0), 0.f, FVector(0, 0, 0));
}

void UGSOBehaviorLogicNode::Validate(TArray<FGSOValidationMessage>& _Errors) {
  if (mEventHandler) mEventHandler->Validate(_Errors);
}

void UGSOBehaviorLogicNode::ComputeFlowRequirements(UGSOBehaviorTreeInstance* _Instance, TArray<FGSOFlowMeasure>& _Table, BYTE _FlowId,
                                                    INT _Row) {
  // A plain logic node adds no frame of its own to the measure. Its handler is counted on the same
  // row because it runs on the same flow.
  if (mEventHandler) mEventHandler->ComputeFlowRequirements(_Instance, _Table, _FlowId, _Row);
}

void UGSOBehaviorLogicNode::LinkParents(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorTreeNode* _Parent,
                                        UGSOBehaviorSystemNode* _SystemNode) {
  // Linked already: it keeps its first parent, and what hangs below it was linked with it.
  if (bLinked && mParentNode) return;
  mParentNode = _Parent;
  bLinked = 1;
  // The handler is linked below this node like a child, so the climb from an action that the
  // handler started comes back to this node.
  if (mEventHandler) mEventHandler->LinkParents(_Instance, this, _SystemNode);
}

// Reads the top frame and not the node's own, so the answer fits the node only while its frame is
// on top.
UBOOL UGSOBehaviorLogicNode::IsInterruptionHandled(UGSOBehaviorTreeInstance* /*_Instance*/, UGSOBehaviorExecutionStack* _Stack) {
  FGSOBehaviorFrame* Top = _Stack ? _Stack->GetTopFrame() : nullptr;
  return Top && (AsNodeFrame(Top)->Flags & GSOFRAMEFLAG_Handled) != 0;
}

void UGSOBehaviorLogicNode::PopFrame(UGSOBehaviorTreeInstance* /*_Instance*/, UGSOBehaviorExecutionStack* _Stack) {
  // The base frame stays: it is the flow's.
  if (!_Stack || _Stack->Frames.Num() <= 1) return;
  AsNodeFrame(_Stack->GetTopFrame())->Flags &= ~GSOFRAMEFLAG_Handled;
  _Stack->PopFrame();
}

// Gives the node a frame on the working stack, reusing the top one if it is already this node's.
// _bOutPushed tells the caller whether the frame is new and therefore its own to remove; null
// means that it could not be pushed.
FGSOBehaviorNodeFrame* UGSOBehaviorLogicNode::EnsureOwnFrame(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack,
                                                             UBOOL& _bOutPushed) {
  _bOutPushed = FALSE;
  if (!_Instance || !_Stack) return nullptr;
  FGSOBehaviorFrame* Top = _Instance->GetSecondTopFrame(_Stack->FlowId);
  if (Top && Top->Node == this) return AsNodeFrame(Top);
  FGSOBehaviorFrame* Pushed = _Instance->PushSecondFrame(GetFrameType(), _Stack->FlowId, this);
  _bOutPushed = Pushed != nullptr;
  return Pushed ? AsNodeFrame(Pushed) : nullptr;
}

// Offers an event to the node's handler and answers whether it took it. Events that are not event
// types are declined, as are nodes without a handler. The node's frame is pushed first so that it
// lies below the frame of an action the handler starts.
UBOOL UGSOBehaviorLogicNode::HandleInterruption(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack,
                                                FGloamSmartObjectEvent* _Event) {
  if (!_Event || _Event->bIsEventType != 1 || !mEventHandler) return FALSE;
  const UBOOL bProbe = IsProbe(_Event);
  FGSOBehaviorNodeFrame* Frame = nullptr;
  UBOOL bPushed = FALSE;
  if (!bProbe) {
    Frame = EnsureOwnFrame(_Instance, _Stack, bPushed);
    // No frame to mark: the handler is not offered the event.
    if (!Frame) return FALSE;
  }
  // A probe answers whether the handler would take the event and marks nothing.
  const UBOOL bHandled = mEventHandler->Run(_Instance, _Stack, _Event);
  if (bHandled && !bProbe) Frame->Flags |= GSOFRAMEFLAG_Handled;
  // Only a frame pushed by this call is removed, and only if nothing started. Once an action is on
  // the flow its frame lies on top, and the pop would take that one instead.
  if (bPushed && !FlowHoldsResult(_Instance, _Stack)) _Instance->PopSecondFrame(_Stack->FlowId);
  return bHandled;
}

// ----------------------------------------------------------------------------------------------
// Action nodes.

void UGSOBActionNode::ComputeFlowRequirements(UGSOBehaviorTreeInstance* _Instance, TArray<FGSOFlowMeasure>& _Table, BYTE _FlowId,
                                              INT _Row) {
  // A row outside the table is ignored. The action's frame stays counted while its handler is
  // measured, because the handler runs above it.
  if (!_Table.IsValidIndex(_Row)) return;
  const INT Bytes = GetBehaviorFrameSize(GetFrameType());
  _Table[_Row].Push(Bytes);
  Super::ComputeFlowRequirements(_Instance, _Table, _FlowId, _Row);
  // Indexed again and not kept as a reference, since measuring the handler may add rows and move
  // the table.
  _Table[_Row].Pop(Bytes);
}

FGSOBehaviorNodeFrame* UGSOBActionNode::FindActionFrame(const UGSOBehaviorExecutionStack* _Stack) const {
  FGSOBehaviorFrame* Frame = _Stack ? _Stack->FindFrameForNode(this) : nullptr;
  // The base frame is ruled out even if it is found for this node, since it holds the flow's data
  // and not an action's state.
  return Frame && Frame->GetKind() != GSOFRAME_Root ? AsNodeFrame(Frame) : nullptr;
}

BYTE UGSOBActionNode::GetActionState(const UGSOBehaviorExecutionStack* _Stack) const {
  const FGSOBehaviorNodeFrame* Frame = FindActionFrame(_Stack);
  // No frame reads as Idle, so IsFinished reports an action that has left the stack as finished.
  return Frame ? Frame->State : BYTE(GSOBSTATE_Idle);
}

void UGSOBActionNode::SetActionState(UGSOBehaviorExecutionStack* _Stack, BYTE _State) const {
  if (FGSOBehaviorNodeFrame* Frame = FindActionFrame(_Stack)) Frame->State = _State;
}

// Steps the action's state. A new action goes from Idle through Starting to Running in one call,
// so OnActionStart and the first OnActionTick happen in the same update. Ending runs OnActionEnd
// once and returns to Idle.
void UGSOBActionNode::Update(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack, FLOAT _DeltaTime) {
  FGSOBehaviorNodeFrame* Frame = FindActionFrame(_Stack);
  if (!Frame) return;
  switch (Frame->State) {
    case GSOBSTATE_Idle:
      Frame->State = GSOBSTATE_Starting;
      [[fallthrough]];
    case GSOBSTATE_Starting: {
      OnActionStart(_Instance, _Stack);
      // Done inside its start: it stays Starting until the executor ends it.
      const FGSOBehaviorRootFrame* Root = _Stack->GetRootFrame();
      // OnActionStart may have changed the stack, so the frame is looked up again before it is
      // written to.
      Frame = FindActionFrame(_Stack);
      // An action that completed itself in its start is no longer the active node and gets no
      // tick.
      if (!Frame || !Root || Root->ActiveNode != this) return;
      Frame->State = GSOBSTATE_Running;
      [[fallthrough]];
    }
    case GSOBSTATE_Running:
      OnActionTick(_Instance, _Stack, _DeltaTime);
      return;
    case GSOBSTATE_Ending:
      OnActionEnd(_Instance, _Stack);
      // OnActionEnd may have removed the frame; if it is still there, Idle marks the action as
      // finished for IsFinished.
      if ((Frame = FindActionFrame(_Stack)) != nullptr) Frame->State = GSOBSTATE_Idle;
      return;
    default:
      return;
  }
}

UBOOL UGSOBActionNode::IsFinished(UGSOBehaviorTreeInstance* /*_Instance*/, UGSOBehaviorExecutionStack* _Stack,
                                  UGSOBehaviorLogicNode* /*_Node*/) {
  return GetActionState(_Stack) == GSOBSTATE_Idle;
}

// Does not execute the action: it only asks the executor to place it on the working stack. TRUE
// means that it was placed, and its code runs with a later Update.
UBOOL UGSOBActionNode::Run(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack, FGloamSmartObjectEvent* _Event) {
  // One action per flow and pass.
  if (!_Instance || !_Stack || FlowHoldsResult(_Instance, _Stack) || !CanStart(_Instance, _Event)) return FALSE;
  UGSOBehaviorSystemNode* System = _Instance->Tree;
  // Status 0 is the value that WasTaken looks for when it decides whether the event was accepted.
  return System && System->StartAction(_Instance, _Stack, this, _Event, 0);
}

void UGSOBActionNode::GetDescription(FString& _OutText) const { _OutText = FString::Printf(TEXT("\"%s\""), *mActionTag.ToString()); }

void UGSOBActionNode::DrawDebug(INT _LineNumber, UGSOBehaviorExecutionStack* _Stack, UGloamDebugDrawComponent* _DrawComponent) {
  Super::DrawDebug(_LineNumber, _Stack, _DrawComponent);
  if (!_DrawComponent) return;
  const SQWORD Key = static_cast<SQWORD>(reinterpret_cast<UPTRINT>(this) ^ reinterpret_cast<UPTRINT>(_Stack));
  _DrawComponent->AddDebugString(Key, GetDebugText(), FColor(0xFFFFFF00), FVector2D(0, 0), 0.f, FVector(0, 0, 0));
}

FString UGSOBActionNode::GetDebugText() const {
  return FString::Printf(TEXT("    %s: \"%s\""), *GetClass()->GetName(), *mActionTag.ToString());
}

UBOOL UGSOBActionNode::CanStart(const UGSOBehaviorTreeInstance* _Instance, const FGloamSmartObjectEvent* /*_Event*/) const {
  // One node can run only once per instance, as its frame is found by the node itself. Without an
  // instance there is nothing to refuse.
  return !_Instance || !_Instance->IsNodeRunning(this);
}

// The action's own tag comes first, then the given event's group, and only without an event the
// group of the flow's event. If none of these apply the name is empty.
FName UGSOBActionNode::GetActionGroup(const UGSOBehaviorTreeInstance* /*_Instance*/, const UGSOBehaviorExecutionStack* _Stack,
                                      const FGloamSmartObjectEvent* _Event) const {
  if (!mActionTag.IsNone()) return mActionTag;
  // A given event decides, even with no group of its own.
  if (_Event) return _Event->mGroupName;
  const FGSOBehaviorRootFrame* Root = _Stack ? _Stack->GetRootFrame() : nullptr;
  return Root && Root->Event ? Root->Event->mGroupName : FName();
}

// May be called from inside OnActionStart or OnActionTick: the executor only records the
// completion, and the frame and OnActionEnd are dealt with in the next pass.
void UGSOBActionNode::CompleteAction(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack, UBOOL _bContinueFlow) {
  if (UGSOBehaviorSystemNode* System = _Instance ? _Instance->Tree : nullptr) System->CompleteAction(_Instance, _Stack, this, _bContinueFlow);
}

// The interactant is kept in the frame and not in the node, so it belongs to this one run. It is
// null if the flow has no event.
void UGSOBActionNode::PlayerNodeStart(UGSOBehaviorExecutionStack* _Stack, FGSOBehaviorActionFrame& _Frame) const {
  const FGSOBehaviorRootFrame* Root = _Stack ? _Stack->GetRootFrame() : nullptr;
  _Frame.Interactant = Root && Root->Event ? Root->Event->mSource : nullptr;
}

void UGSOBActionNode::PlayerNodeExit(FGSOBehaviorActionFrame& _Frame) const { _Frame.Interactant = nullptr; }

// FALSE means that there was no interactant, that PlayerNodeExit cleared it, or that it is about
// to be destroyed; a caller should check this before using it.
UBOOL UGSOBActionNode::PlayerNodeUpdate(const FGSOBehaviorActionFrame& _Frame) const {
  return _Frame.Interactant && !_Frame.Interactant->IsPendingKill();
}

void UGSOBActionSendKismetEventNode::OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) {
  if (!_Instance) return;
  _Instance->NotifyEvent(_Stack, GSONOTIFY_SendEvent, GetActionGroup(_Instance, _Stack, nullptr), _Instance->GetOwnerActor(), nullptr);
  // Completing within the start means that the action is never ticked, and the flow goes on in the
  // same TickFlow call. Without it the flow would stay on this node.
  CompleteAction(_Instance, _Stack, TRUE);
}

// ----------------------------------------------------------------------------------------------

IGloamSmartObjectInteractant* GetEventInteractant(const UGSOBehaviorTreeInstance* _Instance, const FGloamSmartObjectEvent* _Event) {
  const auto* Component = _Instance ? Cast<UGloamSmartObjectSystemComponent>(_Instance->Owner) : nullptr;
  // The component's current interactant wins over the source of the event. The source is used only
  // if there is none, and gives null if it does not implement the interface.
  if (IGloamSmartObjectInteractant* Current = Component ? Component->GetCurrentInteractant() : nullptr) return Current;
  return _Event ? InterfaceCast<IGloamSmartObjectInteractant>(_Event->mSource) : nullptr;
}

// ----------------------------------------------------------------------------------------------
// What the tree editor asks of logic nodes.

UBOOL UGSOBehaviorLogicNode::BTI_AddNode(UObject* _Node, INT /*_Index*/, const FString& _SlotName) {
  // The handler slot takes only a selector, under the name "Event", and only while it is empty.
  // FALSE leaves the node unchanged, so a derived class can try its own slots.
  auto* Selector = Cast<UGSOBSelectorNode>(_Node);
  if (!Selector || _SlotName != TEXT("Event") || mEventHandler) return FALSE;
  mEventHandler = Selector;
  return TRUE;
}

void UGSOBehaviorLogicNode::BTI_GetChildClassMetaData(UClass* _Class, TArray<FString>& _OutSlotNames) {
  if (_Class && _Class->IsChildOf(UGSOBSelectorNode::StaticClass())) _OutSlotNames.AddItem(FString(TEXT("Event")));
}

UBOOL UGSOBConditionalNode::BTI_AddNode(UObject* _Node, INT _Index, const FString& _SlotName) {
  // The base class gets the first try at the node. If it declines an "Event" because that slot is
  // occupied, neither branch name matches below and the node is refused.
  if (Super::BTI_AddNode(_Node, _Index, _SlotName)) return TRUE;
  auto* Logic = Cast<UGSOBehaviorLogicNode>(_Node);
  if (!Logic) return FALSE;
  UGSOBehaviorLogicNode** Slot = _SlotName == TEXT("True") ? &mTrueConditionAction : (_SlotName == TEXT("False") ? &mFalseConditionAction : nullptr);
  // An occupied branch is never replaced.
  if (!Slot || *Slot) return FALSE;
  *Slot = Logic;
  return TRUE;
}

// Uses the same order as BTI_GetChild: 0 is the False branch, 1 the True branch and 2 or more the
// handler. The child is read before its slot is cleared, so the answer tells whether there was
// one. A negative index clears nothing and gives FALSE.
UBOOL UGSOBConditionalNode::BTI_RemoveNode(INT _Index) {
  UObject* Held = BTI_GetChild(_Index);
  if (_Index == 0) {
    mFalseConditionAction = nullptr;
  } else if (_Index == 1) {
    mTrueConditionAction = nullptr;
  } else if (_Index >= 2) {
    mEventHandler = nullptr;
  }
  return Held != nullptr;
}

UObject* UGSOBConditionalNode::BTI_GetChild(INT _Index) {
  if (_Index < 0) return nullptr;
  if (_Index == 0) return mFalseConditionAction;
  if (_Index == 1) return mTrueConditionAction;
  return mEventHandler;
}

void UGSOBConditionalNode::BTI_GetChildClass(TArray<UClass*>& _OutClasses) {
  for (UClass* Class : {UGSOBActionNode::StaticClass(), UGSOBSequenceNode::StaticClass(), UGSOBSelectorNode::StaticClass(),
                        UGSOBConditionalNode::StaticClass(), UGSOBParallelFlowNode::StaticClass()}) {
    _OutClasses.AddItem(Class);
  }
}

// A selector is offered "Event", "True" and "False"; another class gets only the two branches.
void UGSOBConditionalNode::BTI_GetChildClassMetaData(UClass* _Class, TArray<FString>& _OutSlotNames) {
  Super::BTI_GetChildClassMetaData(_Class, _OutSlotNames);
  _OutSlotNames.AddItem(FString(TEXT("True")));
  _OutSlotNames.AddItem(FString(TEXT("False")));
}

void UGSOBConditionalNode::BTI_GetExternChildClassMetaData(UClass* _Class, TArray<FString>& _OutSlotNames) {
  BTI_GetChildClassMetaData(_Class, _OutSlotNames);
}

// Up means towards the lower index, in the order False, True, handler. The True branch swaps with
// the False branch even if that is empty; the False branch is already first and cannot move.
UBOOL UGSOBConditionalNode::BTI_MoveChildNodeUp(UObject* _Child) {
  if (!_Child) return FALSE;
  if (_Child == mTrueConditionAction) {
    Exchange(mTrueConditionAction, mFalseConditionAction);
    return TRUE;
  }
  // The handler moves up into the True branch when that branch could be a handler.
  if (_Child == mEventHandler && (!mTrueConditionAction || mTrueConditionAction->IsA(UGSOBSelectorNode::StaticClass()))) {
    UGSOBSelectorNode* Handler = mEventHandler;
    // An empty True branch casts to null, so the handler slot simply becomes empty.
    mEventHandler = Cast<UGSOBSelectorNode>(mTrueConditionAction);
    mTrueConditionAction = Handler;
    return TRUE;
  }
  return FALSE;
}

// The reverse of moving up: False goes to True, and True goes to the handler slot only if it is a
// selector. The former handler always fits into the True branch, which takes any logic node, and
// an empty handler slot leaves that branch empty.
UBOOL UGSOBConditionalNode::BTI_MoveChildNodeDown(UObject* _Child) {
  if (!_Child) return FALSE;
  if (_Child == mFalseConditionAction) {
    Exchange(mTrueConditionAction, mFalseConditionAction);
    return TRUE;
  }
  if (_Child == mTrueConditionAction && mTrueConditionAction->IsA(UGSOBSelectorNode::StaticClass())) {
    UGSOBSelectorNode* Handler = mEventHandler;
    mEventHandler = static_cast<UGSOBSelectorNode*>(mTrueConditionAction);
    mTrueConditionAction = Handler;
    return TRUE;
  }
  return FALSE;
}
