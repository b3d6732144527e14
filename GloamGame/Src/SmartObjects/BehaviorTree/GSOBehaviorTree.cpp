#include "BehaviorTree/GSOBehaviorTree.h"

#include "GloamSmartObjectEvent.h"
#include "BehaviorTree/GSOBActionPickPocketNodes.h"

#include "Data/GSOBehaviorFrameKinds.h"
#include "Data/GSOBehaviorTreeInstance.h"
#include "GloamHUD.h"
#include "UnClassBuilder.h"
#include "UnColor.h"

IMPLEMENT_CLASS(UGSOBNode) {}

IMPLEMENT_CLASS(UGSOBehaviorTree) {
  PROPERTY(mRootNode, CPF_Edit);
  PROPERTY(mEventNode, CPF_Edit);
}

IMPLEMENT_CLASS(UGSOBActionNode) { PROPERTY(mTargetName, CPF_Edit); }

IMPLEMENT_CLASS(UGSOBActionSendKismetEventNode) {}
IMPLEMENT_CLASS(UGSOBActionPickPocketPlayerNode) {}
IMPLEMENT_CLASS(UGSOBActionSingleLootPickpocketNode) {}

// ----------------------------------------------------------------------------------------------
// Nodes.

void UGSOBNode::Measure(TArray<FGSOFlowMeasure>& _Entries, INT _Entry) const {
  const INT Size = GetBehaviorFrameSize(GetFrameKind());
  if (Size == 0 || !_Entries.IsValidIndex(_Entry)) return;
  _Entries[_Entry].Push(Size);
  _Entries[_Entry].Pop(Size);
}

void UGSOBNode::Abort(UGSOBehaviorTree* /*_Tree*/, UGSOBehaviorTreeInstance* /*_Instance*/, UGSOBehaviorExecutionStack* _Stack) {
  if (!_Stack) return;
  // Its frames go with it: everything from its topmost frame up.
  const FGSOBehaviorFrame* Frame = _Stack->FindFrameForNode(this);
  if (!Frame) return;
  while (_Stack->GetTopFrame() && _Stack->GetTopFrame() != Frame) _Stack->PopFrame();
  _Stack->PopFrame();
}

UBOOL UGSOBNode::IsRunningOn(const UGSOBehaviorTreeInstance* _Instance) const {
  if (!_Instance) return FALSE;
  for (const UGSOBehaviorExecutionStack* Stack : _Instance->MainStacks) {
    if (Stack && Stack->FindFrameForNode(this)) return TRUE;
  }
  return FALSE;
}

FName UGSOBActionNode::ResolveTargetName(const UGSOBehaviorTreeInstance* _Instance, const UGSOBehaviorExecutionStack* _Stack) const {
  if (!mTargetName.IsNone()) return mTargetName;
  const FGSOBehaviorRootFrame* Root = _Stack ? _Stack->GetRootFrame() : nullptr;
  if (Root && Root->Event && !Root->Event->mGroupName.IsNone()) return Root->Event->mGroupName;
  return _Instance ? _Instance->GroupName : FName();
}

UBOOL UGSOBActionNode::IsIdleOnInstance(const UGSOBehaviorTreeInstance* _Instance) const {
  if (!_Instance) return TRUE;
  for (const TArray<UGSOBehaviorExecutionStack*>* Stacks : {&_Instance->MainStacks, &_Instance->SecondStacks}) {
    for (const UGSOBehaviorExecutionStack* Stack : *Stacks) {
      const FGSOBehaviorRootFrame* Root = Stack ? Stack->GetRootFrame() : nullptr;
      if (Root && (Root->ActiveNode == this || Root->PendingCompletedNode == this)) return FALSE;
    }
  }
  return TRUE;
}

void UGSOBActionNode::Start(UGSOBehaviorTree* _Tree, UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) {
  // Action frames, the common case, are built in place; a subclass with a kind of its own goes by
  // the kind's number.
  const BYTE Kind = GetFrameKind();
  FGSOBehaviorNodeFrame* Frame = nullptr;
  if (_Stack) {
    Frame = Kind == GSOFRAME_Action ? _Stack->PushFrame<GSOFRAME_Action>(this)
                                    : static_cast<FGSOBehaviorNodeFrame*>(_Stack->PushFrame(Kind, this));
  }
  if (!Frame) {
    // No room for its frame: it cannot run.
    if (_Tree) _Tree->CompleteNode(_Instance, _Stack, this, FALSE);
    return;
  }
  Frame->Flags |= GSOFRAMEFLAG_Running;
  UBOOL bSuccess = FALSE;
  if (OnActionStart(_Tree, _Instance, _Stack, bSuccess)) FinishAction(_Tree, _Instance, _Stack, bSuccess);
}

void UGSOBActionNode::FinishAction(UGSOBehaviorTree* _Tree, UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack,
                                   UBOOL _bSuccess) {
  if (_Stack && _Stack->GetTopFrame() && _Stack->GetTopFrame()->Node == this) {
    static_cast<FGSOBehaviorNodeFrame*>(_Stack->GetTopFrame())->Flags &= ~GSOFRAMEFLAG_Running;
    _Stack->PopFrame();
  }
  if (_Tree) _Tree->CompleteNode(_Instance, _Stack, this, _bSuccess);
}

void UGSOBActionNode::AddDebugText(UGSOBehaviorTreeInstance* /*_Instance*/, UGSOBehaviorExecutionStack* _Stack,
                                   UGloamDebugDrawComponent* _DrawComponent) {
  if (!_DrawComponent) return;
  const SQWORD Key = static_cast<SQWORD>(reinterpret_cast<UPTRINT>(this) ^ reinterpret_cast<UPTRINT>(_Stack));
  _DrawComponent->AddDebugString(Key, GetDebugText(), FColor(0xFFFFFF00), FVector2D(0, 0), 0.f, FVector(0, 0, 0));
}

FString UGSOBActionNode::GetDebugText() const {
  return FString::Printf(TEXT("    %s: \"%s\""), *GetClass()->GetName(), *mTargetName.ToString());
}

void UGSOBActionNode::PlayerNodeStart(UGSOBehaviorExecutionStack* _Stack, FGSOBehaviorActionFrame& _Frame) const {
  const FGSOBehaviorRootFrame* Root = _Stack ? _Stack->GetRootFrame() : nullptr;
  _Frame.Interactant = Root && Root->Event ? Root->Event->mSource : nullptr;
}

void UGSOBActionNode::PlayerNodeExit(FGSOBehaviorActionFrame& _Frame) const { _Frame.Interactant = nullptr; }

UBOOL UGSOBActionNode::PlayerNodeUpdate(const FGSOBehaviorActionFrame& _Frame) const {
  return _Frame.Interactant && !_Frame.Interactant->IsPendingKill();
}

UBOOL UGSOBActionSendKismetEventNode::OnActionStart(UGSOBehaviorTree* /*_Tree*/, UGSOBehaviorTreeInstance* _Instance,
                                                    UGSOBehaviorExecutionStack* _Stack, UBOOL& _bOutSuccess) {
  if (_Instance) _Instance->NotifyEvent(_Stack, GSONOTIFY_SendEvent, ResolveTargetName(_Instance, _Stack), _Instance->GetOwnerActor(), nullptr);
  _bOutSuccess = TRUE;
  return TRUE;
}

// ----------------------------------------------------------------------------------------------
// The tree.

const FGSOFlowDescriptor* UGSOBehaviorTree::FindFlowDescriptor(BYTE _FlowId) const {
  for (const FGSOFlowDescriptor& Descriptor : mFlowDescriptors) {
    if (Descriptor.mFlowId == _FlowId) return &Descriptor;
  }
  return nullptr;
}

void UGSOBehaviorTree::SetFlowDescriptor(BYTE _FlowId, INT _ArenaBytes, INT _MaxDepth) {
  FGSOFlowDescriptor* Found = nullptr;
  for (FGSOFlowDescriptor& Descriptor : mFlowDescriptors) {
    if (Descriptor.mFlowId == _FlowId) Found = &Descriptor;
  }
  if (!Found) {
    Found = &mFlowDescriptors(mFlowDescriptors.AddZeroed());
    Found->mFlowId = _FlowId;
  }
  Found->mArenaBytes = static_cast<WORD>(_ArenaBytes < 0 ? 0 : (_ArenaBytes > 0xFFFF ? 0xFFFF : _ArenaBytes));
  Found->mMaxDepth = static_cast<BYTE>(_MaxDepth);
}

void UGSOBehaviorTree::MeasureFlow(BYTE _FlowId, TArray<FGSOFlowMeasure>& _OutEntries) const {
  _OutEntries.Empty();
  _OutEntries.AddZeroed();
  _OutEntries[0].Push(GetBehaviorFrameSize(GSOFRAME_Root));
  const UGSOBNode* Node = _FlowId == GSOFLOW_Main ? mRootNode : (_FlowId <= GSOFLOW_Request ? mEventNode : nullptr);
  if (Node) Node->Measure(_OutEntries, 0);
  // The root counts in every branch too.
  for (INT i = 1; i < _OutEntries.Num(); ++i) {
    _OutEntries[i].mLargestBytes += GetBehaviorFrameSize(GSOFRAME_Root);
    _OutEntries[i].mLargestDepth += 1;
  }
}

void UGSOBehaviorTree::RunNode(UGSOBNode* _Node, UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) {
  FGSOBehaviorRootFrame* Root = _Stack ? _Stack->GetRootFrame() : nullptr;
  if (!_Node || !Root) return;
  Root->ActiveNode = _Node;
  _Node->Start(this, _Instance, _Stack);
}

void UGSOBehaviorTree::StartOnInstance(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _MainStack) {
  if (_MainStack) RunNode(mRootNode, _Instance, _MainStack);
}

void UGSOBehaviorTree::HandleEvent(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack, FGloamSmartObjectEvent* _Event,
                                   FGloamSORequestResult& _Result) {
  FGSOBehaviorRootFrame* Root = _Stack ? _Stack->GetRootFrame() : nullptr;
  if (!Root || !mEventNode) return;
  // A flow that is still running keeps its own event.
  if (Root->ActiveNode) {
    _Result.mResultCode = 0;
    _Result.mStatus = 2;
    return;
  }
  // A queued record is freed by its queue once dispatched: the flow keeps a copy of its own,
  // freed when it is replaced or the flow goes back to the pool.
  if (_Event && _Event->mExecutionMode == SOEVENTMODE_OwnedByFlow) {
    if (Root->Event && Root->Event != _Event && Root->Event->mExecutionMode == SOEVENTMODE_OwnedByFlow) delete Root->Event;
    Root->Event = CopySmartObjectEvent(*_Event);
  } else {
    Root->Event = _Event;
  }
  RunNode(mEventNode, _Instance, _Stack);
  _Result.mResultCode = 0;
  _Result.mStatus = Root->ActiveNode ? 2 : (Root->PendingCompletedNode == mEventNode ? 0 : 7);
  _Result.mObject = _Instance ? _Instance->GetOwnerActor() : nullptr;
}

void UGSOBehaviorTree::AnswerRequest(UGSOBehaviorTreeInstance* /*_Instance*/, UGSOBehaviorExecutionStack* _Stack,
                                     FGloamSmartObjectEvent* /*_Event*/, FGloamSORequestResult& _Result) {
  const FGSOBehaviorRootFrame* Root = _Stack ? _Stack->GetRootFrame() : nullptr;
  if (!Root || !mEventNode) return;
  // A flow busy with a node says it is still running; an idle one would take the request.
  _Result.mResultCode = 0;
  _Result.mStatus = Root->ActiveNode ? 2 : 0;
}

void UGSOBehaviorTree::UpdateStack(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack, FLOAT _DeltaTime) {
  FGSOBehaviorRootFrame* Root = _Stack ? _Stack->GetRootFrame() : nullptr;
  if (auto* Node = Root ? Cast<UGSOBNode>(Root->ActiveNode) : nullptr) Node->Update(this, _Instance, _Stack, _DeltaTime);
}

void UGSOBehaviorTree::ResumeFlow(UGSOBehaviorTreeInstance* /*_Instance*/, UGSOBehaviorExecutionStack* _Main,
                                  UGSOBehaviorExecutionStack* _Second) {
  FGSOBehaviorRootFrame* MainRoot = _Main ? _Main->GetRootFrame() : nullptr;
  FGSOBehaviorRootFrame* SecondRoot = _Second ? _Second->GetRootFrame() : nullptr;
  if (!MainRoot || !SecondRoot || !SecondRoot->ActiveNode || MainRoot->ActiveNode) return;
  MainRoot->ActiveNode = SecondRoot->ActiveNode;
  MainRoot->Event = SecondRoot->Event;
  _Main->AdoptFrames(_Second);
  _Second->ResetToRoot();
}

void UGSOBehaviorTree::SuspendStack(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) {
  FGSOBehaviorRootFrame* Root = _Stack ? _Stack->GetRootFrame() : nullptr;
  auto* Node = Root ? Cast<UGSOBNode>(Root->ActiveNode) : nullptr;
  if (!Node || !Node->IsRunningOn(_Instance)) return;
  Root->PendingCompletedNode = Root->ActiveNode;
  Root->ActiveNode = nullptr;
}

void UGSOBehaviorTree::AbortStack(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) {
  FGSOBehaviorRootFrame* Root = _Stack ? _Stack->GetRootFrame() : nullptr;
  if (!Root) return;
  if (auto* Active = Cast<UGSOBNode>(Root->ActiveNode)) Active->Abort(this, _Instance, _Stack);
  if (auto* Pending = Cast<UGSOBNode>(Root->PendingCompletedNode)) Pending->Abort(this, _Instance, _Stack);
  Root->ActiveNode = nullptr;
  Root->PendingCompletedNode = nullptr;
  _Stack->ResetToRoot();
}

void UGSOBehaviorTree::CompleteNode(UGSOBehaviorTreeInstance* /*_Instance*/, UGSOBehaviorExecutionStack* _Stack, UGSOBNode* _Node,
                                    UBOOL _bSuccess) {
  FGSOBehaviorRootFrame* Root = _Stack ? _Stack->GetRootFrame() : nullptr;
  if (!Root || Root->ActiveNode != _Node) return;
  Root->ActiveNode = nullptr;
  Root->PendingCompletedNode = _bSuccess ? _Node : nullptr;
}
