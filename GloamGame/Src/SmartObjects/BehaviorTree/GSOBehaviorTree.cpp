#include "BehaviorTree/GSOBehaviorTree.h"
#include "BehaviorTree/Conditions/GSOBCondition.h"
#include "BehaviorTree/GSOBActionPickPocketNodes.h"
#include "BehaviorTree/GSOBLogicNodes.h"

#include "Data/GSOBehaviorFrameKinds.h"
#include "Data/GSOBehaviorTreeInstance.h"
#include "Data/GloamSmartObjectManager.h"
#include "GloamHUD.h"
#include "GloamSmartObjectInteractantInterface.h"
#include "GloamSmartObjectSystemComponent.h"
#include "UnClassBuilder.h"
#include "UnColor.h"

IMPLEMENT_CLASS(UBTreeNodeInterface) {}

IMPLEMENT_CLASS(UGSOBehaviorTreeNode) {
  IMPLEMENTS(IBTreeNodeInterface);
  PROPERTY(mParentNode, CPF_Transient);
  PROPERTY_BOOL(bLinked, CPF_Transient);
}

IMPLEMENT_CLASS(UGSOBehaviorSystemNode) { PROPERTY(mLogicNode, CPF_Edit); }

IMPLEMENT_CLASS(UGSOBehaviorLogicNode) { PROPERTY(mEventHandler, CPF_Edit); }

IMPLEMENT_CLASS(UGSOBActionNode) { PROPERTY(mActionTag, CPF_Edit); }

IMPLEMENT_CLASS(UBTreeEmptyNode) {}

IMPLEMENT_CLASS(UGSOBActionSendKismetEventNode) {}
IMPLEMENT_CLASS(UGSOBActionPickPocketPlayerNode) {}
IMPLEMENT_CLASS(UGSOBActionSingleLootPickpocketNode) {}

namespace {

// A probe asks whether the tree would take an event and leaves nothing running.
UBOOL IsProbe(const FGloamSmartObjectEvent* _Event) { return _Event && _Event->mExecutionMode == SOEVENTMODE_OneShot; }

FGSOBehaviorNodeFrame* AsNodeFrame(FGSOBehaviorFrame* _Frame) { return static_cast<FGSOBehaviorNodeFrame*>(_Frame); }

// A pass wrote the flow's result on its working stack: an action was started on the flow.
UBOOL FlowHoldsResult(const UGSOBehaviorTreeInstance* _Instance, const UGSOBehaviorExecutionStack* _Stack) {
  return _Instance && _Stack && _Instance->IsSecondFlowResultSet(_Stack->FlowId);
}

// The end of an action step in an update: 0.033 s, as the executor ends actions.
constexpr FLOAT GActionEndDeltaTime = 0.033f;

}  // namespace

// ----------------------------------------------------------------------------------------------
// Tree node.

void UGSOBehaviorTreeNode::ResetRuntimeLinks() {
  mParentNode = nullptr;
  bLinked = 0;
}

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
  if (mLogicNode) mLogicNode->ResetRuntimeLinks();
  mFlowRequirements.Empty();
}

void UGSOBehaviorSystemNode::Validate(TArray<FGSOValidationMessage>& _Errors) {
  if (!mLogicNode) {
    AddValidationMessage(_Errors, 1, TEXT("GSOBehaviorSystemNode: mLogicNode is invalid"));
    return;
  }
  mLogicNode->Validate(_Errors);
}

const FGSOFlowDescriptor* UGSOBehaviorSystemNode::GetFlowRequirement(BYTE _FlowId) const {
  for (const FGSOFlowDescriptor& Entry : mFlowRequirements) {
    if (Entry.mFlowId == _FlowId) return &Entry;
  }
  return nullptr;
}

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

void UGSOBehaviorSystemNode::ComputeFlowRequirement(UGSOBehaviorTreeInstance* _Instance, BYTE _FlowId,
                                                    TArray<FGSOFlowMeasure>& _OutRows) {
  _OutRows.Empty();
  _OutRows.AddZeroed();
  const INT SystemBytes = GetBehaviorFrameSize(GetFrameType());
  _OutRows[0].Push(SystemBytes);
  if (mLogicNode) mLogicNode->ComputeFlowRequirements(_Instance, _OutRows, _FlowId, 0);
  _OutRows[0].Pop(SystemBytes);
  // Every branch runs on a flow of its own, over a system frame of its own.
  for (INT i = 1; i < _OutRows.Num(); ++i) {
    _OutRows[i].mLargestBytes += SystemBytes;
    _OutRows[i].mLargestDepth += 1;
  }
}

void UGSOBehaviorSystemNode::LinkTree(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* /*_Stack*/) {
  if (mLogicNode && !mLogicNode->mParentNode) mLogicNode->LinkParents(_Instance, this, this);
}

UBOOL UGSOBehaviorSystemNode::StartAction(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack,
                                          UGSOBActionNode* _Action, FGloamSmartObjectEvent* _Event, BYTE _Status) {
  if (!_Instance || !_Stack || !_Action || _Instance->IsNodeRunning(_Action)) return FALSE;
  // No working stack for the flow, or no room on it: the action cannot start.
  if (!_Instance->PushSecondFrame(_Action->GetFrameType(), _Stack->FlowId, _Action)) return FALSE;
  FGSOBehaviorRootFrame* Root = _Instance->FindSecondStack(_Stack->FlowId)->GetRootFrame();
  Root->Event = _Event;
  Root->Result.ResetRequestResult();
  Root->Result.mResultCode = 0;
  Root->Result.mStatus = _Status;
  Root->Result.mObject = _Instance->GetOwnerActor();
  if (!IsProbe(_Event)) Root->ActiveNode = _Action;
  _Instance->RunTimeFlags &= ~GSOBINSTANCE_FollowUpPosted;
  return TRUE;
}

void UGSOBehaviorSystemNode::CompleteAction(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack,
                                            UGSOBActionNode* _Action, UBOOL _bContinueFlow) {
  FGSOBehaviorRootFrame* Root = _Stack ? _Stack->GetRootFrame() : nullptr;
  if (!Root || !_Instance || !_Instance->IsNodeRunning(_Action)) return;
  Root->ActiveNode = nullptr;
  Root->PendingCompletedNode = _bContinueFlow ? _Action : nullptr;
}

void UGSOBehaviorSystemNode::CompleteActiveAction(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) {
  FGSOBehaviorRootFrame* Root = _Stack ? _Stack->GetRootFrame() : nullptr;
  auto* Action = Root ? Cast<UGSOBActionNode>(Root->ActiveNode) : nullptr;
  if (Action) CompleteAction(_Instance, _Stack, Action, TRUE);
}

void UGSOBehaviorSystemNode::SetDestroyOwnerOnFinish(UGSOBehaviorTreeInstance* _Instance, UBOOL _bDestroy) {
  if (!_Instance) return;
  if (_bDestroy) {
    _Instance->RunTimeFlags |= GSOBINSTANCE_DestroyOwnerWhenIdle;
  } else {
    _Instance->RunTimeFlags &= ~GSOBINSTANCE_DestroyOwnerWhenIdle;
  }
}

void UGSOBehaviorSystemNode::StartOnInstance(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _MainStack) {
  if (!mLogicNode || !_MainStack) return;
  mLogicNode->Run(_Instance, _MainStack, nullptr);
  // The start of play runs to rest now.
  UpdateStack(_Instance, _MainStack, 0.f);
}

void UGSOBehaviorSystemNode::HandleEvent(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack,
                                         FGloamSmartObjectEvent* _Event, FGloamSORequestResult& _Result) {
  FGSOBehaviorRootFrame* Root = _Stack ? _Stack->GetRootFrame() : nullptr;
  if (!Root) return;
  _Result.ResetRequestResult();
  _Result.mResultCode = 0;
  _Result.mObject = _Instance ? _Instance->GetOwnerActor() : nullptr;
  if (!mLogicNode) {
    _Result.mStatus = 4;
    return;
  }
  // A flow that is still running keeps its own event.
  if (Root->ActiveNode) {
    _Result.mStatus = 2;
    return;
  }
  // An action event runs the tree; an event of the event family is offered to the root's handler.
  const UBOOL bEventFamily = _Event && _Event->bIsEventType == 1;
  if (bEventFamily) {
    mLogicNode->HandleInterruption(_Instance, _Stack, _Event);
  } else {
    mLogicNode->Run(_Instance, _Stack, _Event);
  }
  UGSOBehaviorExecutionStack* Working = _Instance ? _Instance->FindSecondStack(_Stack->FlowId) : nullptr;
  const FGSOBehaviorRootFrame* WorkingRoot = Working ? Working->GetRootFrame() : nullptr;
  const UBOOL bTaken = WorkingRoot && WorkingRoot->Event == _Event && WorkingRoot->Result.IsResultUsable() && WorkingRoot->Result.mStatus == 0;
  _Result.mStatus = bTaken ? 0 : (bEventFamily ? 2 : 4);
  if (IsProbe(_Event)) {
    if (Working && WorkingRoot->Event == _Event) Working->ResetToRoot();
    return;
  }
  if (!bTaken) return;
  // A queued record is freed by its queue once dispatched: the flow keeps a copy of its own, freed
  // when it is replaced or the flow goes back to the pool.
  if (_Event && _Event->mExecutionMode == SOEVENTMODE_OwnedByFlow) {
    if (Root->Event && Root->Event != _Event && Root->Event->mExecutionMode == SOEVENTMODE_OwnedByFlow) delete Root->Event;
    Root->Event = nullptr;
    Working->GetRootFrame()->Event = CopySmartObjectEvent(*_Event);
  }
  ResumeFlow(_Instance, _Stack, Working);
  if (_Event && _Event->mExecutionMode != SOEVENTMODE_KeptOnMainFlow) return;
  // Run now: to rest, or until an update leaves the same action running (a wait).
  for (INT Pass = 0; Pass < 64 && _Instance->IsFlowBusy(_Stack); ++Pass) {
    const UObject* Before = Root->ActiveNode;
    UpdateStack(_Instance, _Stack, 0.f);
    if (Root->ActiveNode && Root->ActiveNode == Before) break;
  }
}

void UGSOBehaviorSystemNode::AnswerRequest(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack,
                                           FGloamSmartObjectEvent* _Event, FGloamSORequestResult& _Result) {
  const FGSOBehaviorRootFrame* Root = _Stack ? _Stack->GetRootFrame() : nullptr;
  if (!Root || !mLogicNode) return;
  _Result.mResultCode = 0;
  // A flow busy with a node says it is still running.
  if (Root->ActiveNode) {
    _Result.mStatus = 2;
    return;
  }
  // An idle one is asked whether the tree would take the request; the pass leaves nothing behind.
  mLogicNode->Run(_Instance, _Stack, _Event);
  UGSOBehaviorExecutionStack* Working = _Instance ? _Instance->FindSecondStack(_Stack->FlowId) : nullptr;
  const FGSOBehaviorRootFrame* WorkingRoot = Working ? Working->GetRootFrame() : nullptr;
  const UBOOL bTaken = WorkingRoot && WorkingRoot->Result.IsResultUsable() && WorkingRoot->Result.mStatus == 0;
  if (Working) Working->ResetToRoot();
  _Result.mStatus = bTaken ? 0 : 4;
}

void UGSOBehaviorSystemNode::EndPendingAction(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) {
  FGSOBehaviorRootFrame* Root = _Stack->GetRootFrame();
  auto* Action = Cast<UGSOBActionNode>(Root->PendingCompletedNode);
  if (Action && Action->FindActionFrame(_Stack)) {
    Action->SetActionState(_Stack, GSOBSTATE_Ending);
    Action->Update(_Instance, _Stack, GActionEndDeltaTime);
    // Its frame goes with it, and what was stacked above it.
    const FGSOBehaviorFrame* Frame = Action->FindActionFrame(_Stack);
    while (Frame && _Stack->Frames.Num() > 1 && _Stack->GetTopFrame() != Frame) _Stack->PopFrame();
    if (Frame && _Stack->Frames.Num() > 1) Action->PopFrame(_Instance, _Stack);
  }
  Root->PendingCompletedNode = nullptr;
}

void UGSOBehaviorSystemNode::UpdateStack(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack, FLOAT _DeltaTime) {
  FGSOBehaviorRootFrame* Root = _Stack ? _Stack->GetRootFrame() : nullptr;
  if (!Root) return;
  // Again while an update completes the action it ran; each pass ends one action, so it stops.
  for (INT Pass = 0; Pass < 64; ++Pass) {
    if (Root->PendingCompletedNode) EndPendingAction(_Instance, _Stack);
    if (_Instance) ResumeFlow(_Instance, _Stack, _Instance->FindSecondStack(_Stack->FlowId));
    if (auto* Active = Cast<UGSOBehaviorLogicNode>(Root->ActiveNode)) Active->Update(_Instance, _Stack, _DeltaTime);
    if (!Root->PendingCompletedNode) break;
  }
}

void UGSOBehaviorSystemNode::ResumeFlow(UGSOBehaviorTreeInstance* /*_Instance*/, UGSOBehaviorExecutionStack* _Main,
                                        UGSOBehaviorExecutionStack* _Second) {
  FGSOBehaviorRootFrame* MainRoot = _Main ? _Main->GetRootFrame() : nullptr;
  FGSOBehaviorRootFrame* SecondRoot = _Second ? _Second->GetRootFrame() : nullptr;
  if (!MainRoot || !SecondRoot || !SecondRoot->ActiveNode || MainRoot->ActiveNode) return;
  MainRoot->ActiveNode = SecondRoot->ActiveNode;
  MainRoot->Event = SecondRoot->Event;
  _Main->AdoptFrames(_Second);
  _Second->ResetToRoot();
}

void UGSOBehaviorSystemNode::SuspendStack(UGSOBehaviorTreeInstance* /*_Instance*/, UGSOBehaviorExecutionStack* _Stack) {
  FGSOBehaviorRootFrame* Root = _Stack ? _Stack->GetRootFrame() : nullptr;
  if (!Root || !Root->ActiveNode || !_Stack->FindFrameForNode(Root->ActiveNode)) return;
  Root->PendingCompletedNode = Root->ActiveNode;
  Root->ActiveNode = nullptr;
}

void UGSOBehaviorSystemNode::AbortStack(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) {
  FGSOBehaviorRootFrame* Root = _Stack ? _Stack->GetRootFrame() : nullptr;
  if (!Root) return;
  for (UObject* Node : {Root->ActiveNode, Root->PendingCompletedNode}) {
    auto* Action = Cast<UGSOBActionNode>(Node);
    if (!Action || !Action->FindActionFrame(_Stack) || Action->GetActionState(_Stack) == GSOBSTATE_Idle) continue;
    Action->SetActionState(_Stack, GSOBSTATE_Ending);
    Action->Update(_Instance, _Stack, GActionEndDeltaTime);
  }
  Root->ActiveNode = nullptr;
  Root->PendingCompletedNode = nullptr;
  _Stack->ResetToRoot();
}

void UGSOBehaviorSystemNode::StartEvent(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack,
                                        FGloamSmartObjectEvent* _Event, FGloamSORequestResult& _Result) {
  if (_Stack) HandleEvent(_Instance, _Stack, _Event, _Result);
}
void UGSOBehaviorSystemNode::HandleEventOnFlow(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack,
                                               FGloamSmartObjectEvent* _Event, FGloamSORequestResult& _Result) {
  if (_Stack) HandleEvent(_Instance, _Stack, _Event, _Result);
}
void UGSOBehaviorSystemNode::TickFlow(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack, FLOAT _DeltaTime) {
  UpdateStack(_Instance, _Stack, _DeltaTime);
}
void UGSOBehaviorSystemNode::ContinueNode(UGSOBehaviorTreeInstance*, UGSOBehaviorExecutionStack*, UGSOBehaviorLogicNode*) {}
void UGSOBehaviorSystemNode::UnwindNode(UGSOBehaviorTreeInstance*, UGSOBehaviorExecutionStack*, UGSOBehaviorLogicNode*) {}
void UGSOBehaviorSystemNode::FinishFlow(UGSOBehaviorTreeInstance*, UGSOBehaviorExecutionStack*) {}
void UGSOBehaviorSystemNode::AbortFlow(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) {
  AbortStack(_Instance, _Stack);
}
void UGSOBehaviorSystemNode::MergeWorkingStack(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) {
  if (_Instance && _Stack) ResumeFlow(_Instance, _Stack, _Instance->FindSecondStack(_Stack->FlowId));
}
void UGSOBehaviorSystemNode::ReportLatchedResult(UGSOBehaviorTreeInstance*, UGSOBehaviorExecutionStack*) {}

// ----------------------------------------------------------------------------------------------
// Logic nodes.

void UGSOBehaviorLogicNode::ResetRuntimeLinks() {
  Super::ResetRuntimeLinks();
  if (mEventHandler) mEventHandler->ResetRuntimeLinks();
}

void UGSOBehaviorLogicNode::DrawDebug(INT _LineNumber, UGSOBehaviorExecutionStack* _Stack, UGloamDebugDrawComponent* _DrawComponent) {
  if (!_DrawComponent || !_Stack || !IsSmartObjectDebugFlagSet(GSODEBUG_Behavior)) return;
  const FGSOBehaviorFrame* Top = _Stack->GetTopFrame();
  const INT Handled = Top && (static_cast<const FGSOBehaviorNodeFrame*>(Top)->Flags & GSOFRAMEFLAG_Handled) ? 1 : 0;
  const SQWORD Key = static_cast<SQWORD>(reinterpret_cast<UPTRINT>(_Stack) ^ reinterpret_cast<UPTRINT>(this)) + _LineNumber;
  _DrawComponent->AddDebugString(Key, FString::Printf(TEXT("   HandledInterruptionRequest: %d"), Handled), FColor(0xFFFFFF00),
                                 FVector2D(0, 0), 0.f, FVector(0, 0, 0));
}

void UGSOBehaviorLogicNode::Validate(TArray<FGSOValidationMessage>& _Errors) {
  if (mEventHandler) mEventHandler->Validate(_Errors);
}

void UGSOBehaviorLogicNode::ComputeFlowRequirements(UGSOBehaviorTreeInstance* _Instance, TArray<FGSOFlowMeasure>& _Table, BYTE _FlowId,
                                                    INT _Row) {
  if (mEventHandler) mEventHandler->ComputeFlowRequirements(_Instance, _Table, _FlowId, _Row);
}

void UGSOBehaviorLogicNode::LinkParents(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorTreeNode* _Parent,
                                        UGSOBehaviorSystemNode* _SystemNode) {
  // Linked already: it keeps its first parent, and what hangs below it was linked with it.
  if (bLinked && mParentNode) return;
  mParentNode = _Parent;
  bLinked = 1;
  if (mEventHandler) mEventHandler->LinkParents(_Instance, this, _SystemNode);
}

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
  UBOOL bHandled = FALSE;
  if (mEventHandler->Run(_Instance, _Stack, _Event) && !bProbe) {
    Frame->Flags |= GSOFRAMEFLAG_Handled;
    bHandled = TRUE;
  }
  if (bPushed && !FlowHoldsResult(_Instance, _Stack)) _Instance->PopSecondFrame(_Stack->FlowId);
  return bHandled;
}

// ----------------------------------------------------------------------------------------------
// Action nodes.

void UGSOBActionNode::ComputeFlowRequirements(UGSOBehaviorTreeInstance* _Instance, TArray<FGSOFlowMeasure>& _Table, BYTE _FlowId,
                                              INT _Row) {
  if (!_Table.IsValidIndex(_Row)) return;
  const INT Bytes = GetBehaviorFrameSize(GetFrameType());
  _Table[_Row].Push(Bytes);
  Super::ComputeFlowRequirements(_Instance, _Table, _FlowId, _Row);
  _Table[_Row].Pop(Bytes);
}

FGSOBehaviorNodeFrame* UGSOBActionNode::FindActionFrame(const UGSOBehaviorExecutionStack* _Stack) const {
  FGSOBehaviorFrame* Frame = _Stack ? _Stack->FindFrameForNode(this) : nullptr;
  return Frame && Frame->GetKind() != GSOFRAME_Root ? AsNodeFrame(Frame) : nullptr;
}

BYTE UGSOBActionNode::GetActionState(const UGSOBehaviorExecutionStack* _Stack) const {
  const FGSOBehaviorNodeFrame* Frame = FindActionFrame(_Stack);
  return Frame ? Frame->State : BYTE(GSOBSTATE_Idle);
}

void UGSOBActionNode::SetActionState(UGSOBehaviorExecutionStack* _Stack, BYTE _State) const {
  if (FGSOBehaviorNodeFrame* Frame = FindActionFrame(_Stack)) Frame->State = _State;
}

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
      Frame = FindActionFrame(_Stack);
      if (!Frame || !Root || Root->ActiveNode != this) return;
      Frame->State = GSOBSTATE_Running;
      [[fallthrough]];
    }
    case GSOBSTATE_Running:
      OnActionTick(_Instance, _Stack, _DeltaTime);
      return;
    case GSOBSTATE_Ending:
      OnActionEnd(_Instance, _Stack);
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

UBOOL UGSOBActionNode::Run(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack, FGloamSmartObjectEvent* _Event) {
  // One action per flow and pass.
  if (!_Instance || !_Stack || FlowHoldsResult(_Instance, _Stack) || !CanStart(_Instance, _Event)) return FALSE;
  UGSOBehaviorSystemNode* System = _Instance->Tree;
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
  return !_Instance || !_Instance->IsNodeRunning(this);
}

UBOOL UGSOBActionNode::CanStartWithPlayer(const UGSOBehaviorTreeInstance* _Instance, const FGloamSmartObjectEvent* _Event) const {
  if (!UGSOBActionNode::CanStart(_Instance, _Event)) return FALSE;
  IGloamSmartObjectInteractant* Interactant = GetEventInteractant(_Instance, _Event);
  return Interactant && Interactant->GetInteractantType() == IT_Player;
}

UBOOL UGSOBActionNode::CanStartWithInteractant(const UGSOBehaviorTreeInstance* _Instance, const FGloamSmartObjectEvent* _Event) const {
  return UGSOBActionNode::CanStart(_Instance, _Event) && GetEventInteractant(_Instance, _Event) != nullptr;
}

FName UGSOBActionNode::GetActionGroup(const UGSOBehaviorTreeInstance* /*_Instance*/, const UGSOBehaviorExecutionStack* _Stack,
                                      const FGloamSmartObjectEvent* _Event) const {
  if (!mActionTag.IsNone()) return mActionTag;
  if (_Event && !_Event->mGroupName.IsNone()) return _Event->mGroupName;
  const FGSOBehaviorRootFrame* Root = _Stack ? _Stack->GetRootFrame() : nullptr;
  return Root && Root->Event ? Root->Event->mGroupName : FName();
}

void UGSOBActionNode::CompleteAction(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack, UBOOL _bContinueFlow) {
  if (UGSOBehaviorSystemNode* System = _Instance ? _Instance->Tree : nullptr) System->CompleteAction(_Instance, _Stack, this, _bContinueFlow);
}

void UGSOBActionNode::PlayerNodeStart(UGSOBehaviorExecutionStack* _Stack, FGSOBehaviorActionFrame& _Frame) const {
  const FGSOBehaviorRootFrame* Root = _Stack ? _Stack->GetRootFrame() : nullptr;
  _Frame.Interactant = Root && Root->Event ? Root->Event->mSource : nullptr;
}

void UGSOBActionNode::PlayerNodeExit(FGSOBehaviorActionFrame& _Frame) const { _Frame.Interactant = nullptr; }

UBOOL UGSOBActionNode::PlayerNodeUpdate(const FGSOBehaviorActionFrame& _Frame) const {
  return _Frame.Interactant && !_Frame.Interactant->IsPendingKill();
}

void UGSOBActionSendKismetEventNode::OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) {
  if (!_Instance) return;
  _Instance->NotifyEvent(_Stack, GSONOTIFY_SendEvent, GetActionGroup(_Instance, _Stack, nullptr), _Instance->GetOwnerActor(), nullptr);
  CompleteAction(_Instance, _Stack, TRUE);
}

// ----------------------------------------------------------------------------------------------

IGloamSmartObjectInteractant* GetEventInteractant(const UGSOBehaviorTreeInstance* _Instance, const FGloamSmartObjectEvent* _Event) {
  const auto* Component = _Instance ? Cast<UGloamSmartObjectSystemComponent>(_Instance->Owner) : nullptr;
  if (IGloamSmartObjectInteractant* Current = Component ? Component->GetCurrentInteractant() : nullptr) return Current;
  return _Event ? InterfaceCast<IGloamSmartObjectInteractant>(_Event->mSource) : nullptr;
}

// ----------------------------------------------------------------------------------------------
// What the tree editor asks of logic nodes.

UBOOL UGSOBehaviorLogicNode::BTI_AddNode(UObject* _Node, INT /*_Index*/, const FString& _SlotName) {
  auto* Selector = Cast<UGSOBSelectorNode>(_Node);
  if (!Selector || _SlotName != TEXT("Event") || mEventHandler) return FALSE;
  mEventHandler = Selector;
  return TRUE;
}

void UGSOBehaviorLogicNode::BTI_GetChildClassMetaData(UClass* _Class, TArray<FString>& _OutSlotNames) {
  if (_Class && _Class->IsChildOf(UGSOBSelectorNode::StaticClass())) _OutSlotNames.AddItem(FString(TEXT("Event")));
}

UBOOL UGSOBConditionalNode::BTI_AddNode(UObject* _Node, INT _Index, const FString& _SlotName) {
  if (Super::BTI_AddNode(_Node, _Index, _SlotName)) return TRUE;
  auto* Logic = Cast<UGSOBehaviorLogicNode>(_Node);
  if (!Logic) return FALSE;
  UGSOBehaviorLogicNode** Slot = _SlotName == TEXT("True") ? &mTrueConditionAction : (_SlotName == TEXT("False") ? &mFalseConditionAction : nullptr);
  // An occupied branch is never replaced.
  if (!Slot || *Slot) return FALSE;
  *Slot = Logic;
  return TRUE;
}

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

void UGSOBConditionalNode::BTI_GetChildClassMetaData(UClass* _Class, TArray<FString>& _OutSlotNames) {
  Super::BTI_GetChildClassMetaData(_Class, _OutSlotNames);
  _OutSlotNames.AddItem(FString(TEXT("True")));
  _OutSlotNames.AddItem(FString(TEXT("False")));
}

void UGSOBConditionalNode::BTI_GetExternChildClassMetaData(UClass* _Class, TArray<FString>& _OutSlotNames) {
  BTI_GetChildClassMetaData(_Class, _OutSlotNames);
}

UBOOL UGSOBConditionalNode::BTI_MoveChildNodeUp(UObject* _Child) {
  if (!_Child) return FALSE;
  if (_Child == mTrueConditionAction) {
    Exchange(mTrueConditionAction, mFalseConditionAction);
    return TRUE;
  }
  // The handler moves up into the True branch when that branch could be a handler.
  if (_Child == mEventHandler && (!mTrueConditionAction || mTrueConditionAction->IsA(UGSOBSelectorNode::StaticClass()))) {
    UGSOBSelectorNode* Handler = mEventHandler;
    mEventHandler = Cast<UGSOBSelectorNode>(mTrueConditionAction);
    mTrueConditionAction = Handler;
    return TRUE;
  }
  return FALSE;
}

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
