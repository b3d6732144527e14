/*
 * Decides which child of a behavior-tree node runs next and keeps that choice in a stack frame, so
 * that a later pass can go on from it. A real run takes the node's frame from the top of the
 * running stack or pushes one on the flow's working stack; a newly pushed frame stays when the
 * work below leaves a usable result and is popped otherwise. One-shot probe events follow the same
 * choices but write no frames. A parallel branch gets a flow of its own, while a shared sub-tree
 * finds its current parent through the hooks recorded in its root's frame. Sizing walks the
 * children with a table row per flow, adding and removing frame sizes, and a global hook path
 * stops sub-trees that lead back to themselves.
 */
#include "BehaviorTree/GSOBLogicNodes.h"
#include "BehaviorTree/Conditions/GSOBCondition.h"

#include "Data/GSOBehaviorFrameKinds.h"
#include "Data/GSOBehaviorTreeInstance.h"
#include "GloamSmartObjectInterface.h"
#include "UnActor.h"
#include "UnClassBuilder.h"
#include "UnCoreGlobals.h"
#include "UnOutputDevice.h"

IMPLEMENT_CLASS(UGSOBSequenceNode) { PROPERTY(mChildList, CPF_Edit); }
IMPLEMENT_CLASS(UGSOBSelectorNode) {
  // Conditions and actions are paired by index: entry i of this list decides whether entry i of
  // mActionList may run.
  PROPERTY(mConditionList, CPF_Edit);
  PROPERTY(mActionList, CPF_Edit);
  PROPERTY(mDefaultAction, CPF_Edit);
}
IMPLEMENT_CLASS(UGSOBConditionalNode) {
  PROPERTY(mCondition, CPF_Edit);
  PROPERTY(mTrueConditionAction, CPF_Edit);
  PROPERTY(mFalseConditionAction, CPF_Edit);
}
IMPLEMENT_CLASS(UGSOBParallelFlowNode) { PROPERTY(mFlowNode, CPF_Edit); }
IMPLEMENT_CLASS(UGSOBSubTreeRootNode) { PROPERTY(mSubTreeNode, CPF_Edit); }
IMPLEMENT_CLASS(UGSOBSubTreeHookNode) { PROPERTY(mSubTree, CPF_Edit); }

namespace {

// The marks of a sizing row: the selector's flow-1 sizing is under way, then done (nothing more is
// visited on the row).
constexpr UBOOL GKindSizingStarted = 1;
constexpr UBOOL GKindSizingDone = 2;

// A null event is not a probe, so it takes the full path that pushes and writes frames.
UBOOL IsProbeEvent(const FGloamSmartObjectEvent* _Event) { return _Event && _Event->mExecutionMode == SOEVENTMODE_OneShot; }

// Asks by flow id, for callers that have no FKindRun at hand. Without an instance nothing can be
// held, so the answer is FALSE.
UBOOL BranchHoldsResult(const UGSOBehaviorTreeInstance* _Instance, BYTE _FlowId) {
  return _Instance && _Instance->IsSecondFlowResultSet(_FlowId);
}

// The node's own frame: the top of the stack, when it is of the node's frame type and the node's.
template <class T = FGSOBehaviorNodeFrame>
T* FindOwnTopFrame(const UGSOBehaviorLogicNode* _Node, const UGSOBehaviorExecutionStack* _Stack) {
  FGSOBehaviorFrame* Top = _Stack ? _Stack->GetTopFrame() : nullptr;
  // The kind check is what makes the static_cast valid. T must therefore be the frame type that
  // belongs to the node's GetFrameType().
  return Top && Top->Node == _Node && Top->GetKind() == _Node->GetFrameType() ? static_cast<T*>(Top) : nullptr;
}

// The top frame when it is of the kind, whichever node it belongs to.
template <class T> T* TopFrameOfKind(const UGSOBehaviorExecutionStack* _Stack, BYTE _Kind) {
  FGSOBehaviorFrame* Top = _Stack ? _Stack->GetTopFrame() : nullptr;
  // The kind alone is compared here, so a caller that needs the frame of one particular node has
  // to use FindOwnTopFrame instead.
  return Top && Top->GetKind() == _Kind ? static_cast<T*>(Top) : nullptr;
}

IGloamSmartObjectInterface* GetTreeSmartObject(const UGSOBehaviorTreeInstance* _Instance) {
  return _Instance ? InterfaceCast<IGloamSmartObjectInterface>(_Instance->GetOwnerActor()) : nullptr;
}

// Steps 1, 2 and 4 of a run of the sequence, selector, conditional and hook: the node's frame on
// top of the stack, else (not for probes) one pushed on the flow's working stack; a frame pushed
// here goes again when nothing below the node started.
class FKindRun {
public:
  // _Stack is read at once for the flow id, so callers must rule out null stacks and instances
  // first. The members are set in the order of their declaration, which is why Frame stands after
  // the values that come before it here.
  FKindRun(UGSOBehaviorLogicNode* _Node, UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack,
           const FGloamSmartObjectEvent* _Event)
      : Instance(_Instance), FlowId(_Stack->FlowId), bProbe(IsProbeEvent(_Event)), Frame(FindOwnTopFrame(_Node, _Stack)) {
    // A probe may still pick up a frame already on top and read its byte, but it gets no new one.
    if (Frame || bProbe) return;
    Frame = static_cast<FGSOBehaviorNodeFrame*>(_Instance->PushSecondFrame(_Node->GetFrameType(), FlowId, _Node));
    // Remembers that this pass owns the push. A frame found on the stack belongs to an earlier
    // pass, and the destructor leaves it alone.
    bPushed = Frame != nullptr;
  }
  FKindRun(const FKindRun&) = delete;
  FKindRun& operator=(const FKindRun&) = delete;
  ~FKindRun() {
    // PopSecondFrame takes the flow's id and no frame, so whatever was pushed above this node's
    // frame during the pass must be off again before the pass ends. When a result is held the
    // frame stays, and with it the child index a later run resumes from.
    if (bPushed && !HoldsResult()) Instance->PopSecondFrame(FlowId);
  }

  // A real event without a frame (no stack or no room) runs nothing.
  UBOOL CanRun() const { return bProbe || Frame; }
  UBOOL HoldsResult() const {
    // The flow's working stack stays the same through the pass: its base frame is looked up once.
    if (!bWorkingBaseKnown) {
      // The pointer to the base frame is cached, even when it is null, while its Result is read
      // afresh on each call, so a result set by a child shows up at once. The first query comes
      // after the constructor's push, so the lookup sees the stack that push used.
      const UGSOBehaviorExecutionStack* Working = Instance->FindSecondStack(FlowId);
      WorkingBase = Working ? Working->GetRootFrame() : nullptr;
      bWorkingBaseKnown = TRUE;
    }
    return WorkingBase && WorkingBase->Result.IsResultUsable();
  }
  // The frame byte; 255 (none) without a frame.
  BYTE GetByte() const { return Frame ? Frame->State : BYTE(GSOFRAME_NoChild); }
  // Does nothing for a probe, even when the probe found a frame: asking a question must not move
  // the node forward.
  void SetByte(BYTE _Value) const {
    if (!bProbe && Frame) Frame->State = _Value;
  }

  UGSOBehaviorTreeInstance* const Instance;
  const BYTE FlowId;
  const UBOOL bProbe;
  FGSOBehaviorNodeFrame* Frame;
  UBOOL bPushed = FALSE;

private:
  mutable const FGSOBehaviorRootFrame* WorkingBase = nullptr;
  mutable UBOOL bWorkingBaseKnown = FALSE;
};

// The hooks whose sub-tree is being run, sized or validated, outermost first: a hook met again
// below itself would recurse without end. Game thread only, like the trees.
class FHookPath {
public:
  explicit FHookPath(const UGSOBSubTreeHookNode* _Hook) {
    // A linear search is enough for a path of at most MaxDepth hooks. Returning early leaves
    // bEntered FALSE, so the destructor does not take off an entry that an outer object put there.
    for (INT i = 0; i < GNum; ++i) {
      if (GHooks[i] == _Hook) return;
    }
    if (GNum == MaxDepth) return;
    GHooks[GNum++] = _Hook;
    bEntered = TRUE;
  }
  FHookPath(const FHookPath&) = delete;
  FHookPath& operator=(const FHookPath&) = delete;
  ~FHookPath() {
    // Removes the last entry without looking at it. That is right only while these objects are
    // locals whose lifetimes nest, the inner one ending before the outer.
    if (bEntered) --GNum;
  }
  // FALSE when the hook is already on the path (or the path is full).
  UBOOL Entered() const { return bEntered; }

private:
  enum { MaxDepth = 64 };
  // Shared by every tree and by running, interruption, sizing and validation alike, because a loop
  // can pass through several assets and no single tree sees all of it.
  static inline const UGSOBSubTreeHookNode* GHooks[MaxDepth] = {};
  static inline INT GNum = 0;
  UBOOL bEntered = FALSE;
};

void ReportHookLoop(UGSOBSubTreeHookNode* _Hook) {
  // One warning per hook while the flag stays set; a looping hook would otherwise write to the log
  // on each run.
  if (_Hook->bLoopReported) return;
  _Hook->bLoopReported = TRUE;
  debugf(NAME_Warning, TEXT("%s: its sub-tree %s leads back to it; the hook is not run again below itself"), *_Hook->GetPathName(),
         *GetPathNameSafe(_Hook->mSubTree));
}

// Sizing of the counting kinds: the node's frame and one level on the row (unless the flow id is 0
// and the node counts only on real flows), its event handler, its children while the row is not
// done, then both taken off again.
template <class VisitChildren> void SizeKindNode(UGSOBehaviorLogicNode* _Node, UGSOBehaviorTreeInstance* _Instance,
                                                 TArray<FGSOFlowMeasure>& _Table, BYTE _FlowId, INT _Row, UBOOL _bCount,
                                                 VisitChildren&& _Visit) {
  if (!_Table.IsValidIndex(_Row)) return;
  // Taken once, so that the Push and the Pop below use the same number and the row ends at the
  // level it started from.
  const INT Bytes = GetBehaviorFrameSize(_Node->GetFrameType());
  if (_bCount) _Table[_Row].Push(Bytes);
  // The handler is sized while the node's own bytes are on the row, because its frames come on top
  // of the node's frame. This also happens on rows already marked done, where just the children
  // are skipped.
  if (_Node->mEventHandler) _Node->mEventHandler->ComputeFlowRequirements(_Instance, _Table, _FlowId, _Row);
  // Children may add rows: the row is looked up again after them.
  if (_Table[_Row].mDone != GKindSizingDone) _Visit();
  if (_bCount) _Table[_Row].Pop(Bytes);
}

// A child is sized on the parent's row, unless it is a parallel flow on a real flow: that one gets
// the next flow id and row in turn (_Next counts them).
void SizeKindChild(UGSOBehaviorLogicNode* _Child, UGSOBehaviorTreeInstance* _Instance, TArray<FGSOFlowMeasure>& _Table, BYTE _FlowId,
                   INT _Row, INT& _Next) {
  if (!_Child) return;
  // On the event flow a parallel child stays on its parent's row, like any other child.
  if (_FlowId != GSOFLOW_Event && _Child->IsA(UGSOBParallelFlowNode::StaticClass())) {
    // Counted up before use, so the first parallel child does not share the parent's row. From
    // flow 1 on row 0, the first parallel child gets flow 2 on row 1 and the second flow 3 on row
    // 2, while ordinary children between them stay on flow 1 and row 0.
    ++_Next;
    _Child->ComputeFlowRequirements(_Instance, _Table, static_cast<BYTE>(_FlowId + _Next), _Row + _Next);
    return;
  }
  _Child->ComputeFlowRequirements(_Instance, _Table, _FlowId, _Row);
}

void LinkKindChild(UGSOBehaviorLogicNode* _Child, UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorTreeNode* _Parent,
                   UGSOBehaviorSystemNode* _SystemNode) {
  if (_Child) _Child->LinkParents(_Instance, _Parent, _SystemNode);
}

void ResetKindChild(UGSOBehaviorTreeNode* _Child) {
  if (_Child) _Child->ResetRuntimeLinks();
}

// Removes the empty entries of a list; the package is marked dirty when any went.
template <class T> void RemoveEmptyKindEntries(UObject* _Owner, TArray<T*>& _List) {
  UBOOL bRemoved = FALSE;
  // Goes from the end to the front, so a removal shifts just the entries already looked at.
  for (INT i = _List.Num() - 1; i >= 0; --i) {
    if (!_List[i]) {
      _List.Remove(i);
      bRemoved = TRUE;
    }
  }
  if (bRemoved) _Owner->MarkPackageDirty();
}

}  // namespace

// ----------------------------------------------------------------------------------------------
// Sequence.

void UGSOBSequenceNode::ResetRuntimeLinks() {
  Super::ResetRuntimeLinks();
  for (UGSOBehaviorLogicNode* Child : mChildList) ResetKindChild(Child);
}

void UGSOBSequenceNode::Validate(TArray<FGSOValidationMessage>& _Errors) {
  Super::Validate(_Errors);
  if (mChildList.Num() == 0) AddValidationMessage(_Errors, 1, TEXT("GSOBSequenceNode: mChildList must have at least 1 child"));
  RemoveEmptyKindEntries(this, mChildList);
  // The frame byte holds the child index as a signed byte.
  if (mChildList.Num() > MaxChildren) {
    // Read as a signed byte, 255 is -1 and 127 is the highest index that stays positive. Run and
    // IsFinished cut the list at MaxChildren as well, so children beyond it are reported here and
    // ignored there.
    AddValidationMessage(_Errors, 1,
                         FString::Printf(TEXT("GSOBSequenceNode: mChildList has %d children, at most %d can run"), mChildList.Num(),
                                         static_cast<INT>(MaxChildren)));
  }
  for (UGSOBehaviorLogicNode* Child : mChildList) {
    if (Child) Child->Validate(_Errors);
  }
}

void UGSOBSequenceNode::ComputeFlowRequirements(UGSOBehaviorTreeInstance* _Instance, TArray<FGSOFlowMeasure>& _Table, BYTE _FlowId,
                                                INT _Row) {
  SizeKindNode(this, _Instance, _Table, _FlowId, _Row, _FlowId != GSOFLOW_Event, [&] {
    // One counter for the whole list, so each parallel child gets a row of its own.
    INT Next = 0;
    for (UGSOBehaviorLogicNode* Child : mChildList) SizeKindChild(Child, _Instance, _Table, _FlowId, _Row, Next);
  });
}

void UGSOBSequenceNode::LinkParents(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorTreeNode* _Parent,
                                    UGSOBehaviorSystemNode* _SystemNode) {
  // A node that is linked and has a parent keeps that parent; neither it nor its children are
  // walked a second time.
  if (bLinked && mParentNode) return;
  Super::LinkParents(_Instance, _Parent, _SystemNode);
  for (UGSOBehaviorLogicNode* Child : mChildList) LinkKindChild(Child, _Instance, this, _SystemNode);
}

UBOOL UGSOBSequenceNode::IsFinished(UGSOBehaviorTreeInstance* /*_Instance*/, UGSOBehaviorExecutionStack* _Stack,
                                    UGSOBehaviorLogicNode* /*_Node*/) {
  const FGSOBehaviorNodeFrame* Frame = FindOwnTopFrame(this, _Stack);
  // Without its frame there is nothing of this node left to run.
  if (!Frame) return TRUE;
  // The same cut at MaxChildren as in Run, or a list that is too long would never count as
  // finished.
  const INT Last = Min<INT>(mChildList.Num(), MaxChildren) - 1;
  // With three children Last is 2: a byte of 1 means one more child is to come, a byte of 2 means
  // done. An empty list gives Last = -1, and a frame still at 255 reads as -1, so it is finished
  // at once.
  return static_cast<SBYTE>(Frame->State) >= Last;
}

UBOOL UGSOBSequenceNode::Run(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack, FGloamSmartObjectEvent* _Event) {
  if (!_Instance || !_Stack) return FALSE;
  FKindRun Pass(this, _Instance, _Stack, _Event);
  if (!Pass.CanRun()) return FALSE;
  UBOOL bResult = FALSE;
  const INT Count = Min<INT>(mChildList.Num(), MaxChildren);
  // A fresh frame holds 255, which reads as -1, so the loop starts at child 0. If child 0 leaves a
  // result, the loop stops with the byte at 0 and the frame stays; the next run finds that frame
  // and starts at child 1. Children that leave no result are passed one after another in the same
  // run.
  for (INT Index = static_cast<SBYTE>(Pass.GetByte()) + 1; Index < Count && !Pass.HoldsResult(); ++Index) {
    UGSOBehaviorLogicNode* Child = mChildList[Index];
    if (!Child) continue;
    // Stored before the child runs, so the frame already names the current child while the code
    // below it is working, and a resumed pass does not start that child again.
    Pass.SetByte(static_cast<BYTE>(Index));
    // One child that returns TRUE is enough for the whole sequence; later children that return
    // FALSE do not take it back.
    if (Child->Run(_Instance, _Stack, _Event)) bResult = TRUE;
  }
  return bResult;
}

// ----------------------------------------------------------------------------------------------
// Selector.

void UGSOBSelectorNode::ResetRuntimeLinks() {
  Super::ResetRuntimeLinks();
  // Covers every action, also those LinkParents left out for want of a condition.
  for (UGSOBehaviorLogicNode* Action : mActionList) ResetKindChild(Action);
  ResetKindChild(mDefaultAction);
}

void UGSOBSelectorNode::Validate(TArray<FGSOValidationMessage>& _Errors) {
  Super::Validate(_Errors);
  if (mConditionList.Num() != mActionList.Num()) {
    AddValidationMessage(
        _Errors, 1,
        TEXT("GSOBSelectorNode: For each condition specified in mConditionList, you must have a corresponding action in mActionList"));
  }
  if (mConditionList.Num() == 0 && mActionList.Num() == 0 && !mDefaultAction) {
    AddValidationMessage(
        _Errors, 1,
        TEXT(
            "GSOBSelectorNode: In a Selector node you must specified at least 1 condition->action mapping and optionaly a default action"));
  }
  RemoveEmptyKindEntries(this, mActionList);
  // No null check is needed here, since the empty entries were removed just above.
  for (UGSOBehaviorLogicNode* Action : mActionList) Action->Validate(_Errors);
  RemoveEmptyKindEntries(this, mConditionList);
  for (INT Index = 0; Index < mConditionList.Num(); ++Index) {
    const auto* Group = Cast<UGSOBConditionGroup>(mConditionList[Index]);
    if (!Group) continue;
    if (Group->mConditions.Num() == 0) {
      AddValidationMessage(
          _Errors, 1,
          FString::Printf(TEXT("GSOBSelectorNode: mConditionList index %d containing a ConditionGroup must contain at least a condition"),
                          Index));
    }
    for (INT Member = 0; Member < Group->mConditions.Num(); ++Member) {
      if (Group->mConditions[Member]) continue;
      AddValidationMessage(
          _Errors, 1,
          FString::Printf(
              TEXT("GSOBSelectorNode: mConditionList index %d containing a ConditionGroup contain an invalid condition at index %d"), Index,
              Member));
    }
  }
}

void UGSOBSelectorNode::ComputeFlowRequirements(UGSOBehaviorTreeInstance* _Instance, TArray<FGSOFlowMeasure>& _Table, BYTE _FlowId,
                                                INT _Row) {
  if (!_Table.IsValidIndex(_Row)) return;
  // The flow of internal group events runs the first action that takes the group event; it is
  // sized with that event alone.
  if (_FlowId == GSOFLOW_Request && _Table[_Row].mDone == 0) {
    // Keeps selectors further down on the same row from sizing with the group event again: they
    // find a mark other than 0 and take the general path below, which visits all their actions.
    _Table[_Row].mDone = GKindSizingStarted;
    FGloamSmartObjectEvent GroupEvent;
    // Lives on this stack frame and serves the condition checks of this one sizing pass; it is not
    // handed to the children.
    GroupEvent.InitSmartObjectEvent(SOEVENT_Request, 1, _Instance ? _Instance->GetOwnerActor() : nullptr, FName(), 4, 3,
                                    SOEVENTMODE_KeptOnMainFlow, FName(), 0);
    IGloamSmartObjectInterface* SmartObject = GetTreeSmartObject(_Instance);
    SizeKindNode(this, _Instance, _Table, _FlowId, _Row, TRUE, [&] {
      // Without usable pairs no action can be picked, and the shared index i below relies on both
      // lists matching.
      if (!HasConditionPairs()) return;
      INT Next = 0;
      for (INT i = 0; i < mActionList.Num(); ++i) {
        UGSOBCondition* Condition = mConditionList[i];
        if (!mActionList[i] || !Condition || !Condition->CheckCondition(_Instance, &GroupEvent, SmartObject)) continue;
        SizeKindChild(mActionList[i], _Instance, _Table, _FlowId, _Row, Next);
        // Run stops at the first matching pair too, so the later actions are not counted for this
        // event.
        break;
      }
    });
    // Set even when no pair matched. From then on nodes sized on this row still count their own
    // frame and handler, but their children are skipped: of two selectors in one sequence, the
    // second adds nothing from its actions. The row is indexed afresh because the children may
    // have grown the table.
    _Table[_Row].mDone = GKindSizingDone;
    return;
  }
  // The choice is not known while sizing, so every action and the default are visited. Each
  // ordinary one takes its bytes off the row again before the next, so alternatives do not add up.
  SizeKindNode(this, _Instance, _Table, _FlowId, _Row, _FlowId != GSOFLOW_Event, [&] {
    INT Next = 0;
    for (UGSOBehaviorLogicNode* Action : mActionList) SizeKindChild(Action, _Instance, _Table, _FlowId, _Row, Next);
    SizeKindChild(mDefaultAction, _Instance, _Table, _FlowId, _Row, Next);
  });
}

void UGSOBSelectorNode::LinkParents(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorTreeNode* _Parent,
                                    UGSOBehaviorSystemNode* _SystemNode) {
  if (bLinked && mParentNode) return;
  Super::LinkParents(_Instance, _Parent, _SystemNode);
  // Only the actions that can be chosen.
  if (HasConditionPairs()) {
    for (INT i = 0; i < mActionList.Num(); ++i) {
      // An action whose condition is missing is passed over by Run as well, so it gets no parent
      // here.
      if (mConditionList[i]) LinkKindChild(mActionList[i], _Instance, this, _SystemNode);
    }
  }
  LinkKindChild(mDefaultAction, _Instance, this, _SystemNode);
}

UBOOL UGSOBSelectorNode::IsFinished(UGSOBehaviorTreeInstance* /*_Instance*/, UGSOBehaviorExecutionStack* _Stack,
                                    UGSOBehaviorLogicNode* /*_Node*/) {
  const FGSOBehaviorNodeFrame* Frame = FindOwnTopFrame(this, _Stack);
  // Finished as soon as a choice is recorded, since one activation runs one branch. The byte tells
  // which branch was taken, not how it went.
  return !Frame || Frame->State != GSOFRAME_NoChild;
}

UBOOL UGSOBSelectorNode::Run(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack, FGloamSmartObjectEvent* _Event) {
  if (!_Instance || !_Stack) return FALSE;
  FKindRun Pass(this, _Instance, _Stack, _Event);
  if (!Pass.CanRun()) return FALSE;
  // One branch per activation.
  if (!Pass.bProbe && Pass.GetByte() != GSOFRAME_NoChild) return FALSE;
  if (HasConditionPairs()) {
    IGloamSmartObjectInterface* SmartObject = GetTreeSmartObject(_Instance);
    // The first pair whose condition holds wins, so the order of the list is the priority.
    for (INT i = 0; i < mActionList.Num(); ++i) {
      UGSOBehaviorLogicNode* Action = mActionList[i];
      UGSOBCondition* Condition = mConditionList[i];
      if (!Action || !Condition || !Condition->CheckCondition(_Instance, _Event, SmartObject)) continue;
      Pass.SetByte(static_cast<BYTE>(i));
      // The action's answer is final: FALSE does not lead on to the next pair or to the default.
      // If the action leaves no result, a frame pushed in this pass is popped with the choice in
      // it, and the next run checks the conditions anew.
      return Action->Run(_Instance, _Stack, _Event);
    }
  }
  if (!mDefaultAction) return FALSE;
  // The default is stored as the index just past the actions: with three actions at 0 to 2 it is
  // 3. That differs from the no-child value, so IsFinished sees a choice.
  Pass.SetByte(static_cast<BYTE>(mActionList.Num()));
  return mDefaultAction->Run(_Instance, _Stack, _Event);
}

// ----------------------------------------------------------------------------------------------
// Conditional.

void UGSOBConditionalNode::ResetRuntimeLinks() {
  Super::ResetRuntimeLinks();
  ResetKindChild(mTrueConditionAction);
  ResetKindChild(mFalseConditionAction);
}

void UGSOBConditionalNode::Validate(TArray<FGSOValidationMessage>& _Errors) {
  Super::Validate(_Errors);
  if (!mCondition) {
    AddValidationMessage(_Errors, 1, TEXT("GSOBConditionalNode: mCondition must contain valid data"));
  } else if (const auto* Group = Cast<UGSOBConditionGroup>(mCondition)) {
    if (Group->mConditions.Num() == 0) {
      AddValidationMessage(_Errors, 1,
                           TEXT("GSOBConditionalNode: mCondition that contain a ConditionGroup must contain at least a condition"));
    }
    for (INT Member = 0; Member < Group->mConditions.Num(); ++Member) {
      if (Group->mConditions[Member]) continue;
      AddValidationMessage(
          _Errors, 1,
          FString::Printf(TEXT("GSOBConditionalNode: mCondition that contain a ConditionGroup contain an invalid condition at index %d"),
                          Member));
    }
  }
  // One missing branch is allowed, because Run then does nothing on that side. The message is for
  // a node with neither.
  if (mFalseConditionAction) {
    mFalseConditionAction->Validate(_Errors);
  } else if (!mTrueConditionAction) {
    AddValidationMessage(_Errors, 1,
                         TEXT("GSOBConditionalNode: Either mFalseConditionAction or mTrueConditionAction must contain valid data"));
  }
  if (mTrueConditionAction) mTrueConditionAction->Validate(_Errors);
}

void UGSOBConditionalNode::ComputeFlowRequirements(UGSOBehaviorTreeInstance* _Instance, TArray<FGSOFlowMeasure>& _Table, BYTE _FlowId,
                                                   INT _Row) {
  SizeKindNode(this, _Instance, _Table, _FlowId, _Row, _FlowId != GSOFLOW_Event, [&] {
    // Both sides are visited without checking the condition, since either may be taken at run
    // time. The shared counter gives two parallel branches separate rows.
    INT Next = 0;
    SizeKindChild(mTrueConditionAction, _Instance, _Table, _FlowId, _Row, Next);
    SizeKindChild(mFalseConditionAction, _Instance, _Table, _FlowId, _Row, Next);
  });
}

void UGSOBConditionalNode::LinkParents(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorTreeNode* _Parent,
                                       UGSOBehaviorSystemNode* _SystemNode) {
  if (bLinked && mParentNode) return;
  Super::LinkParents(_Instance, _Parent, _SystemNode);
  LinkKindChild(mTrueConditionAction, _Instance, this, _SystemNode);
  LinkKindChild(mFalseConditionAction, _Instance, this, _SystemNode);
}

UBOOL UGSOBConditionalNode::IsFinished(UGSOBehaviorTreeInstance* /*_Instance*/, UGSOBehaviorExecutionStack* _Stack,
                                       UGSOBehaviorLogicNode* /*_Node*/) {
  const FGSOBehaviorNodeFrame* Frame = FindOwnTopFrame(this, _Stack);
  return !Frame || Frame->State != GSOFRAME_NoChild;
}

UBOOL UGSOBConditionalNode::Run(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack, FGloamSmartObjectEvent* _Event) {
  // Checked before the pass is built, so a node without a condition pushes no frame.
  if (!mCondition || !_Instance || !_Stack) return FALSE;
  FKindRun Pass(this, _Instance, _Stack, _Event);
  if (!Pass.CanRun()) return FALSE;
  // A branch already chosen has run.
  if (!Pass.bProbe && Pass.GetByte() != GSOFRAME_NoChild) return FALSE;
  // The chosen side's index is kept only when it has an action: a missing branch runs nothing.
  const UBOOL bHolds = mCondition->CheckCondition(_Instance, _Event, GetTreeSmartObject(_Instance));
  UGSOBehaviorLogicNode* Branch = bHolds ? mTrueConditionAction : mFalseConditionAction;
  // The byte stays at the no-child value here, and a frame pushed in this pass is popped on return
  // unless the flow holds a result.
  if (!Branch) return FALSE;
  // Both 0 and 1 differ from the no-child value of 255, so the false side counts as a choice as
  // well.
  Pass.SetByte(bHolds ? 1 : 0);
  return Branch->Run(_Instance, _Stack, _Event);
}

// ----------------------------------------------------------------------------------------------
// Parallel flow.

void UGSOBParallelFlowNode::ResetRuntimeLinks() {
  Super::ResetRuntimeLinks();
  ResetKindChild(mFlowNode);
}

void UGSOBParallelFlowNode::Validate(TArray<FGSOValidationMessage>& _Errors) {
  Super::Validate(_Errors);
  if (mFlowNode) mFlowNode->Validate(_Errors);
}

void UGSOBParallelFlowNode::ComputeFlowRequirements(UGSOBehaviorTreeInstance* _Instance, TArray<FGSOFlowMeasure>& _Table, BYTE _FlowId,
                                                    INT _Row) {
  // The table has to grow before SizeKindNode is called, which ignores rows that do not exist.
  // With one row in the table and _Row at 2, two zeroed rows are added; their mDone is 0, so they
  // count as not yet sized.
  if (_Row < 0) return;
  // Its branch is sized on a row of its own.
  if (_Row >= _Table.Num()) _Table.AddZeroed(_Row + 1 - _Table.Num());
  SizeKindNode(this, _Instance, _Table, _FlowId, _Row, _FlowId != GSOFLOW_Event, [&] {
    if (mFlowNode) mFlowNode->ComputeFlowRequirements(_Instance, _Table, _FlowId, _Row);
  });
}

void UGSOBParallelFlowNode::LinkParents(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorTreeNode* _Parent,
                                        UGSOBehaviorSystemNode* _SystemNode) {
  if (bLinked && mParentNode) return;
  Super::LinkParents(_Instance, _Parent, _SystemNode);
  LinkKindChild(mFlowNode, _Instance, this, _SystemNode);
}

UBOOL UGSOBParallelFlowNode::IsFinished(UGSOBehaviorTreeInstance* /*_Instance*/, UGSOBehaviorExecutionStack* _Stack,
                                        UGSOBehaviorLogicNode* /*_Node*/) {
  if (!mFlowNode) return FALSE;
  const auto* Frame = TopFrameOfKind<FGSOFrameKind5>(_Stack, GSOFRAME_ParallelFlow);
  // Bit 0 is set by Run once the branch has left a result on its own flow.
  return Frame && (Frame->State & 1) != 0;
}

void UGSOBParallelFlowNode::PopFrame(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) {
  Super::PopFrame(_Instance, _Stack);
}

UBOOL UGSOBParallelFlowNode::Run(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack, FGloamSmartObjectEvent* _Event) {
  if (!mFlowNode || !_Instance || !_Stack) return FALSE;
  // A probe asks its branch on the probing flow: nothing is forked.
  if (IsProbeEvent(_Event)) return mFlowNode->Run(_Instance, _Stack, _Event);

  // From here on each way out must either leave the flow to the branch or give it back.
  const BYTE Flow = _Instance->AllocateFlow();
  if (Flow == GSOFLOW_None) return FALSE;
  UGSOBehaviorExecutionStack* FlowStack = _Instance->FindMainStack(Flow);
  if (!FlowStack) {
    // No stack could be made for the id: the branch cannot run.
    _Instance->ReleaseFlowIfValid(Flow);
    return FALSE;
  }
  FGSOFrameKind5* Frame = FindOwnTopFrame<FGSOFrameKind5>(this, _Stack);
  UBOOL bPushed = FALSE;
  if (!Frame) {
    // The frame goes on the working stack of the new flow, not on that of the flow this node was
    // called from.
    Frame = static_cast<FGSOFrameKind5*>(_Instance->PushSecondFrame(GSOFRAME_ParallelFlow, Flow, this));
    if (!Frame) {
      _Instance->ReleaseFlow(Flow);
      return FALSE;
    }
    // Ties the frame to the flow that was allocated for the branch.
    Frame->FlowId = Flow;
    bPushed = TRUE;
  }
  // A queued event is freed by its queue once dispatched: the branch runs on a copy it owns.
  FGloamSmartObjectEvent* Copy =
      _Event && _Event->mExecutionMode == SOEVENTMODE_OwnedByFlow ? UGSOBehaviorTreeInstance::MakeFlowCopy(*_Event) : nullptr;
  // FlowStack carries the new flow id, so the nodes below push their frames and look for results
  // on the new flow and leave the caller's flow alone. Copy is null for events of other execution
  // modes, and those are passed on as they are.
  const UBOOL bResult = mFlowNode->Run(_Instance, FlowStack, Copy ? Copy : _Event);
  if (BranchHoldsResult(_Instance, Flow)) {
    // The branch still has work on its flow, so the flow, its frame and the event copy are all
    // left in place.
    Frame->State |= 1;
    return bResult;
  }
  // Nothing holds the new flow: it goes back, with the copy nobody took.
  UGSOBehaviorTreeInstance::DeleteFlowCopy(Copy);
  // The pop comes before the release because the working stack is reached through the flow id,
  // which must still belong to this node. A frame that was already there before this run is not
  // touched.
  if (bPushed) _Instance->PopSecondFrame(Flow);
  _Instance->ReleaseFlow(Flow);
  return bResult;
}

// ----------------------------------------------------------------------------------------------
// Sub-tree root.

UGSOBehaviorTreeNode* UGSOBSubTreeRootNode::GetParentNode(UGSOBehaviorTreeInstance* /*_Instance*/,
                                                          UGSOBehaviorExecutionStack* _Stack) const {
  const FGSOBehaviorFrame* Found = _Stack ? _Stack->FindFrameForNode(this) : nullptr;
  if (!Found || Found->GetKind() != GSOFRAME_SubTreeRoot) return nullptr;
  const auto* Frame = static_cast<const FGSOFrameKind2*>(Found);
  // The hook entered last is the parent: with hooks A and B recorded, HookCount is 2 and Hooks[1],
  // which is B, is returned. With no hook recorded there is no parent.
  return Frame->HookCount ? static_cast<UGSOBehaviorTreeNode*>(Frame->Hooks[Frame->HookCount - 1]) : nullptr;
}

void UGSOBSubTreeRootNode::ResetRuntimeLinks() {
  // Reached through many hooks: only a linked root resets, so that a loop of hooks ends.
  if (!bLinked) return;
  Super::ResetRuntimeLinks();
  ResetKindChild(mSubTreeNode);
}

void UGSOBSubTreeRootNode::Validate(TArray<FGSOValidationMessage>& _Errors) {
  Super::Validate(_Errors);
  if (mSubTreeNode) mSubTreeNode->Validate(_Errors);
}

void UGSOBSubTreeRootNode::ComputeFlowRequirements(UGSOBehaviorTreeInstance* _Instance, TArray<FGSOFlowMeasure>& _Table, BYTE _FlowId,
                                                   INT _Row) {
  // Unlike the other kinds, the root counts its frame on the event flow too.
  SizeKindNode(this, _Instance, _Table, _FlowId, _Row, TRUE, [&] {
    INT Next = 0;
    SizeKindChild(mSubTreeNode, _Instance, _Table, _FlowId, _Row, Next);
  });
}

void UGSOBSubTreeRootNode::LinkParents(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorTreeNode* /*_Parent*/,
                                       UGSOBehaviorSystemNode* _SystemNode) {
  // Tests bLinked alone, since mParentNode stays null on a root. The flag is set before the
  // descent, so a chain of hooks that comes back here ends instead of recursing.
  if (bLinked) return;
  // Reached through hooks, it has no parent of its own.
  bLinked = 1;
  // Several hooks may share this root, so one stored parent would be wrong for the others;
  // GetParentNode finds the current one in the frame.
  mParentNode = nullptr;
  // The base LinkParents is not called here, so the event handler has to be linked by hand.
  LinkKindChild(mEventHandler, _Instance, this, _SystemNode);
  LinkKindChild(mSubTreeNode, _Instance, this, _SystemNode);
}

UBOOL UGSOBSubTreeRootNode::IsFinished(UGSOBehaviorTreeInstance* /*_Instance*/, UGSOBehaviorExecutionStack* _Stack,
                                       UGSOBehaviorLogicNode* /*_Node*/) {
  if (!mSubTreeNode) return FALSE;
  const auto* Frame = TopFrameOfKind<FGSOFrameKind2>(_Stack, GSOFRAME_SubTreeRoot);
  return Frame && (Frame->State & 1) != 0;
}

namespace {

// The root's frame: on top of the running stack, else the one its hook pushed on the working stack.
FGSOFrameKind2* FindSubTreeRootFrame(const UGSOBSubTreeRootNode* _Root, const UGSOBehaviorTreeInstance* _Instance,
                                     const UGSOBehaviorExecutionStack* _Stack) {
  if (auto* Frame = FindOwnTopFrame<FGSOFrameKind2>(_Root, _Stack)) return Frame;
  // During the first run the root's frame is still on the working stack, where EnterFromHook put
  // it, and not on the stack being run.
  FGSOBehaviorFrame* Top = _Instance && _Stack ? _Instance->GetSecondTopFrame(_Stack->FlowId) : nullptr;
  return Top && Top->Node == _Root && Top->GetKind() == GSOFRAME_SubTreeRoot ? static_cast<FGSOFrameKind2*>(Top) : nullptr;
}

}  // namespace

UBOOL UGSOBSubTreeRootNode::Run(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack, FGloamSmartObjectEvent* _Event) {
  if (!mSubTreeNode || !_Instance || !_Stack) return FALSE;
  // A probe writes nothing into the frame.
  const UBOOL bProbe = IsProbeEvent(_Event);
  // Looked up before the child runs: the child may push frames of its own on top, and the root's
  // frame would then no longer be found.
  FGSOFrameKind2* Frame = bProbe ? nullptr : FindSubTreeRootFrame(this, _Instance, _Stack);
  const UBOOL bResult = mSubTreeNode->Run(_Instance, _Stack, _Event);
  if (Frame && BranchHoldsResult(_Instance, _Stack->FlowId)) Frame->State |= 1;
  return bResult;
}

UBOOL UGSOBSubTreeRootNode::EnterFromHook(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack,
                                          FGloamSmartObjectEvent* _Event, UGSOBSubTreeHookNode* _Hook, UBOOL* _bOutPushed) {
  // Cleared first, so that every early return tells the caller there is no frame to pop.
  if (_bOutPushed) *_bOutPushed = FALSE;
  // A probe succeeds without recording its hook. LeaveToHook skips probes too, so the pair stays
  // balanced.
  if (IsProbeEvent(_Event)) return TRUE;
  if (!_Instance || !_Stack) return FALSE;
  FGSOFrameKind2* Frame = FindSubTreeRootFrame(this, _Instance, _Stack);
  if (!Frame) {
    Frame = static_cast<FGSOFrameKind2*>(_Instance->PushSecondFrame(GSOFRAME_SubTreeRoot, _Stack->FlowId, this));
    if (!Frame) return FALSE;
    if (_bOutPushed) *_bOutPushed = TRUE;
  }
  // A full list refuses the hook, and a frame pushed a moment ago is taken off again. After FALSE
  // the caller has nothing to undo and must not call LeaveToHook.
  if (Frame->HookCount == FGSOFrameKind2::MaxHooks) {
    if (_bOutPushed && *_bOutPushed) {
      _Instance->PopSecondFrame(_Stack->FlowId);
      *_bOutPushed = FALSE;
    }
    return FALSE;
  }
  // Put at the end, so the hooks form a stack whose last entry is the current parent.
  Frame->Hooks[Frame->HookCount++] = _Hook;
  return TRUE;
}

void UGSOBSubTreeRootNode::LeaveToHook(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack,
                                       FGloamSmartObjectEvent* _Event) {
  if (IsProbeEvent(_Event)) return;
  FGSOFrameKind2* Frame = FindSubTreeRootFrame(this, _Instance, _Stack);
  // Takes off the hook entered last without checking which one it is, so calls must match
  // successful EnterFromHook calls in reverse order. The root's frame must be on top again by now,
  // or it is not found and nothing is removed.
  if (Frame && Frame->HookCount > 0) Frame->Hooks[--Frame->HookCount] = nullptr;
}

// ----------------------------------------------------------------------------------------------
// Sub-tree hook.

void UGSOBSubTreeHookNode::ResetRuntimeLinks() {
  Super::ResetRuntimeLinks();
  // At run time the sub-tree is another asset that other hooks share.
  if (GIsEditor) ResetKindChild(mSubTree);
}

void UGSOBSubTreeHookNode::Validate(TArray<FGSOValidationMessage>& _Errors) {
  Super::Validate(_Errors);
  if (!mSubTree) return;
  // Stays on the path until the method returns, and so covers the whole walk through the sub-tree.
  FHookPath Path(this);
  if (!Path.Entered()) {
    AddValidationMessage(_Errors, 1,
                         FString::Printf(TEXT("GSOBSubTreeHookNode: mSubTree %s leads back to this hook"), *mSubTree->GetPathName()));
    return;
  }
  mSubTree->Validate(_Errors);
}

void UGSOBSubTreeHookNode::ComputeFlowRequirements(UGSOBehaviorTreeInstance* _Instance, TArray<FGSOFlowMeasure>& _Table, BYTE _FlowId,
                                                   INT _Row) {
  SizeKindNode(this, _Instance, _Table, _FlowId, _Row, _FlowId != GSOFLOW_Event, [&] {
    if (!mSubTree) return;
    // Inside the visit, so the path covers the sub-tree alone. When a loop is met, just the
    // descent is dropped: SizeKindNode still takes this hook's bytes off the row.
    FHookPath Path(this);
    if (!Path.Entered()) {
      ReportHookLoop(this);
      return;
    }
    mSubTree->ComputeFlowRequirements(_Instance, _Table, _FlowId, _Row);
  });
}

void UGSOBSubTreeHookNode::LinkParents(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorTreeNode* _Parent,
                                       UGSOBehaviorSystemNode* _SystemNode) {
  if (bLinked && mParentNode) return;
  Super::LinkParents(_Instance, _Parent, _SystemNode);
  // No hook path is needed for linking, because a sub-tree root that is already linked returns at
  // once.
  LinkKindChild(mSubTree, _Instance, this, _SystemNode);
}

UBOOL UGSOBSubTreeHookNode::IsFinished(UGSOBehaviorTreeInstance* /*_Instance*/, UGSOBehaviorExecutionStack* _Stack,
                                       UGSOBehaviorLogicNode* /*_Node*/) {
  if (!mSubTree) return FALSE;
  const auto* Frame = TopFrameOfKind<FGSOBehaviorNodeFrame>(_Stack, GSOFRAME_SubTreeHook);
  return Frame && (Frame->State & 1) != 0;
}

void UGSOBSubTreeHookNode::PopFrame(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) {
  if (mSubTree && _Stack) {
    // The event in the stack's base frame tells LeaveToHook whether this is a probe, which has no
    // hook recorded. The hook is taken off before the base class pops this node's frame.
    const FGSOBehaviorRootFrame* Base = _Stack->GetRootFrame();
    mSubTree->LeaveToHook(_Instance, _Stack, Base ? Base->Event : nullptr);
  }
  Super::PopFrame(_Instance, _Stack);
}

UBOOL UGSOBSubTreeHookNode::Run(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack, FGloamSmartObjectEvent* _Event) {
  if (!mSubTree || !_Instance || !_Stack) return FALSE;
  FHookPath Path(this);
  if (!Path.Entered()) {
    ReportHookLoop(this);
    return FALSE;
  }
  // Declared after Path and so destroyed before it: the hook's frame is popped while the hook is
  // still on the path.
  FKindRun Pass(this, _Instance, _Stack, _Event);
  if (!Pass.CanRun()) return FALSE;
  UBOOL bRootPushed = FALSE;
  // The root's frame goes on top of the hook's. If entering fails, the root has cleaned up after
  // itself and the pass pops the hook's frame.
  if (!mSubTree->EnterFromHook(_Instance, _Stack, _Event, this, &bRootPushed)) return FALSE;
  const UBOOL bResult = mSubTree->Run(_Instance, _Stack, _Event);
  // While a result is held, both frames and the recorded hook stay, so that the root can still
  // find its parent later. PopFrame takes the hook off when this node's frame goes.
  if (Pass.HoldsResult()) {
    if (!Pass.bProbe && Pass.Frame) Pass.Frame->State |= 1;
    return bResult;
  }
  // The order matters: the hook is taken off while the root's frame is still on top, then that
  // frame is popped, and last the hook's own frame below it.
  mSubTree->LeaveToHook(_Instance, _Stack, _Event);
  // The root's frame goes here; the hook's own one with the pass.
  if (bRootPushed) _Instance->PopSecondFrame(_Stack->FlowId);
  return bResult;
}

UBOOL UGSOBSubTreeHookNode::HandleInterruption(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack,
                                               FGloamSmartObjectEvent* _Event) {
  // The hook's own handling comes first; the sub-tree is asked only when that returns FALSE.
  if (Super::HandleInterruption(_Instance, _Stack, _Event)) return TRUE;
  if (!mSubTree || !_Instance || !_Stack) return FALSE;
  FHookPath Path(this);
  if (!Path.Entered()) {
    ReportHookLoop(this);
    return FALSE;
  }
  UBOOL bRootPushed = FALSE;
  // No frame is pushed for the hook itself on this path, so the root's frame is the only one that
  // may have to be undone below.
  if (!mSubTree->EnterFromHook(_Instance, _Stack, _Event, this, &bRootPushed)) return FALSE;
  const UBOOL bResult = mSubTree->HandleInterruption(_Instance, _Stack, _Event);
  // With a result held, the root's frame and its recorded hook stay for the work that was started,
  // as in Run.
  if (BranchHoldsResult(_Instance, _Stack->FlowId)) return bResult;
  mSubTree->LeaveToHook(_Instance, _Stack, _Event);
  if (bRootPushed) _Instance->PopSecondFrame(_Stack->FlowId);
  return bResult;
}

void UGSOBSubTreeHookNode::GetDescription(FString& _OutText) const {
  _OutText = mSubTree ? FString::Printf(TEXT("\"%s\""), *mSubTree->GetPathName()) : FString();
}
