// How behaviour-tree nodes answer the tree editor: their children in the editor's order, the
// slots that take which classes, their looks, and the adds, removals, moves, drops and pastes they
// accept. A request that breaks a rule returns false and leaves the tree as it was.
#include "BehaviorTree/Conditions/GSOBCondition.h"
#include "BehaviorTree/GSOBLogicNodes.h"
#include "BehaviorTree/GSOBehaviorTree.h"

namespace {

// OfferAsChild sends this slot name, and the sequence and the selector compare against it before
// touching their lists. The other slot names, such as "Default", "Node" and "SubTree", are spelled
// out where they are used.
const TCHAR* const GSlotChild = TEXT("Child");

// The node's index among the editor children of _Parent; INDEX_NONE when it is not one of them.
INT FindEditorChild(IBTreeNodeInterface* _Parent, const UObject* _Child) {
  // A null parent is answered before the first interface call, so callers can pass the result of a
  // failed InterfaceCast.
  if (!_Parent) return INDEX_NONE;
  const INT Count = _Parent->BTI_GetChildCount();
  for (INT Index = 0; Index < Count; ++Index) {
    // The first match wins, and a null _Child matches the first empty slot. The drop helpers reach
    // an empty slot this way, while the move methods turn null away before they search.
    if (_Parent->BTI_GetChild(Index) == _Child) return Index;
  }
  return INDEX_NONE;
}

// Hands a node to another node as a new child, as the editor does when one is dropped on it.
UBOOL OfferAsChild(UObject* _Target, UObject* _Node) {
  // The target must implement the node interface. The index -1 asks a list node to append, and the
  // target's own BTI_AddNode decides whether it takes the node, so its refusal becomes the result
  // here.
  IBTreeNodeInterface* Target = InterfaceCast<IBTreeNodeInterface>(_Target);
  return Target && Target->BTI_AddNode(_Node, -1, GSlotChild);
}

// A single child slot: an empty one takes the node, an occupied one passes it on to its holder.
UBOOL DropOnSlot(UGSOBehaviorLogicNode*& _Slot, UGSOBehaviorLogicNode* _Node) {
  // _Slot is a reference to the owner's member, so the assignment below fills the real slot. An
  // occupied slot is never overwritten: its holder may still refuse the node, and then nothing
  // changes.
  if (_Slot) return OfferAsChild(_Slot, _Node);
  _Slot = _Node;
  return TRUE;
}

// The handler slot only ever holds a selector: anything else goes to the handler as its child.
UBOOL DropOnHandler(UGSOBSelectorNode*& _Handler, UGSOBehaviorLogicNode* _Node) {
  // The selector test applies to an empty slot alone. With a handler in place, a node of another
  // class can still be taken, because the handler gets it as a child.
  if (_Handler) return OfferAsChild(_Handler, _Node);
  auto* Selector = Cast<UGSOBSelectorNode>(_Node);
  if (!Selector) return FALSE;
  _Handler = Selector;
  return TRUE;
}

// A drag is a drop followed by the removal from where the node came from. The source's index is
// the one the editor gave, whatever the target was.
UBOOL FinishDrag(UBOOL _bDropped, UObject* _SourceParent, INT _SourceIndex) {
  // The drop comes first so that a refused one leaves the node with its old parent. Removing first
  // would lose the node from the tree whenever the target said no.
  if (!_bDropped) return FALSE;
  // A source that does not implement the node interface has nothing to remove, and the drag still
  // counts as done.
  if (IBTreeNodeInterface* Source = InterfaceCast<IBTreeNodeInterface>(_SourceParent)) Source->BTI_RemoveNode(_SourceIndex);
  return TRUE;
}

// "Child" on a list: -1 appends, an index inside the list replaces that entry; a node the list
// already holds is refused.
UBOOL AddToList(TArray<UGSOBehaviorLogicNode*>& _List, UGSOBehaviorLogicNode* _Node, INT _Index) {
  // Null is refused here, so a caller may pass the result of a Cast without testing it. Refusing
  // duplicates keeps FindEditorChild clear, since it stops at the first entry that matches.
  if (!_Node || _List.ContainsItem(_Node)) return FALSE;
  if (_Index == -1) {
    _List.AddItem(_Node);
    return TRUE;
  }
  // The index one past the end is not an append. With three entries, -1 adds a fourth, 1 replaces
  // the second, and 3 is refused.
  if (!_List.IsValidIndex(_Index)) return FALSE;
  _List(_Index) = _Node;
  return TRUE;
}

// Null answers FALSE, so callers can test an empty slot directly. IsA also accepts classes derived
// from the selector.
UBOOL IsSelector(const UObject* _Node) { return _Node && _Node->IsA(UGSOBSelectorNode::StaticClass()); }

// The handler and a single slot trade places, the slot's node becoming the handler (so it must be
// a selector or nothing).
void ExchangeWithHandler(UGSOBSelectorNode*& _Handler, UGSOBehaviorLogicNode*& _Slot) {
  // The old handler is saved before it is overwritten. The Cast turns a node of another class into
  // null, and the next assignment would then drop that node from the tree, which is why callers
  // check the class beforehand. Either side may be empty, and the exchange then becomes a plain
  // move.
  UGSOBSelectorNode* Handler = _Handler;
  _Handler = Cast<UGSOBSelectorNode>(_Slot);
  _Slot = Handler;
}

// Up on the handler of a node with one own child: they swap when the child could be a handler.
UBOOL MoveOwnChildUp(UGSOBSelectorNode*& _Handler, UGSOBehaviorLogicNode*& _Own, UObject* _Child) {
  // The child must be the current handler. A node already in the own slot is at the top and cannot
  // go higher.
  if (!_Child || _Child == _Own || _Child != _Handler) return FALSE;
  // An empty own slot passes this test: the handler moves into it and the handler slot becomes
  // empty. An own child that is not a selector blocks the move, since it could not take the
  // handler's place.
  if (_Own && !IsSelector(_Own)) return FALSE;
  ExchangeWithHandler(_Handler, _Own);
  return TRUE;
}

// The reverse of MoveOwnChildUp: the own child becomes the handler, so it must be a selector. A
// previous handler moves up into the own slot; without one, that slot is left empty.
UBOOL MoveOwnChildDown(UGSOBSelectorNode*& _Handler, UGSOBehaviorLogicNode*& _Own, UObject* _Child) {
  if (!_Child || _Child != _Own || !IsSelector(_Own)) return FALSE;
  ExchangeWithHandler(_Handler, _Own);
  return TRUE;
}

// A node with one own child: the target is that child or the handler, never the node itself.
UBOOL DropOnOwnChild(UGSOBehaviorLogicNode* _Node, UGSOBehaviorLogicNode*& _Own, UObject* _Dragged, UObject* _Target) {
  auto* Logic = Cast<UGSOBehaviorLogicNode>(_Dragged);
  if (!Logic) return FALSE;
  // _Own must be the member that _Node returns as child 0, because the index found here decides
  // which reference is written. With a null target and the own slot filled, an empty handler slot
  // is found at 1, and a dropped selector becomes the handler.
  switch (FindEditorChild(_Node, _Target)) {
    case 0: return DropOnSlot(_Own, Logic);
    case 1: return DropOnHandler(_Node->mEventHandler, Logic);
    default: return FALSE;
  }
}

// The classes are appended to what the caller's array already holds. The flag lets the parallel
// flow node share this list without offering its own class.
void AddFlowChildClasses(TArray<UClass*>& _OutClasses, UBOOL _bWithParallelFlow) {
  _OutClasses.AddItem(UGSOBActionNode::StaticClass());
  _OutClasses.AddItem(UGSOBSequenceNode::StaticClass());
  _OutClasses.AddItem(UGSOBSelectorNode::StaticClass());
  _OutClasses.AddItem(UGSOBConditionalNode::StaticClass());
  if (_bWithParallelFlow) _OutClasses.AddItem(UGSOBParallelFlowNode::StaticClass());
}

}  // namespace

// ----------------------------------------------------------------------------------------------
// Every node.

UBOOL UGSOBehaviorTreeNode::BTI_IsExternNode() { return FALSE; }
UBOOL UGSOBehaviorTreeNode::BTI_CanSupportExternTree() { return FALSE; }
FString UGSOBehaviorTreeNode::BTI_GetIconExtern() { return FString(); }
FString UGSOBehaviorTreeNode::BTI_GetBTreeNodeName(UObject* /*_Parent*/) { return GetEditorBaseName(); }
FString UGSOBehaviorTreeNode::BTI_GetBTreeNodeToolTip(UObject* /*_Parent*/) { return FString(); }
// With a count of 0, FindEditorChild returns INDEX_NONE without asking for a child. Node classes
// with slots override this together with BTI_GetChild, and the two must agree on the indexes.
INT UGSOBehaviorTreeNode::BTI_GetChildCount() { return 0; }
void UGSOBehaviorTreeNode::BTI_GetChildClass(TArray<UClass*>& /*_OutClasses*/) {}
void UGSOBehaviorTreeNode::BTI_GetExternChildClass(TArray<UClass*>& /*_OutClasses*/) {}
UObject* UGSOBehaviorTreeNode::BTI_GetExternObject() { return nullptr; }
void UGSOBehaviorTreeNode::BTI_GetChildClassMetaData(UClass* /*_Class*/, TArray<FString>& /*_OutSlotNames*/) {}
void UGSOBehaviorTreeNode::BTI_GetExternChildClassMetaData(UClass* /*_Class*/, TArray<FString>& /*_OutSlotNames*/) {}
void UGSOBehaviorTreeNode::BTI_GetMetaData(TArray<FString>& /*_OutMetaData*/) {}

// The editor's placeholder stands for an empty slot and has nowhere to go.
UBOOL UGSOBehaviorTreeNode::BTI_CanMoveChildNode(UObject* _Child) {
  // The class is compared exactly, so a class derived from the placeholder would count as movable.
  // A null child is also answered with TRUE.
  return !_Child || _Child->GetClass() != UBTreeEmptyNode::StaticClass();
}

// Both moves are refused by default. A node class with an order among its children overrides them.
UBOOL UGSOBehaviorTreeNode::BTI_MoveChildNodeUp(UObject* /*_Child*/) { return FALSE; }
UBOOL UGSOBehaviorTreeNode::BTI_MoveChildNodeDown(UObject* /*_Child*/) { return FALSE; }
UBOOL UGSOBehaviorTreeNode::BTI_DragAndDropNode(UObject* /*_Dragged*/, UObject* /*_SourceParent*/, INT /*_SourceIndex*/,
                                                UObject* /*_DropTarget*/) {
  return FALSE;
}
UBOOL UGSOBehaviorTreeNode::BTI_CanRemove() { return TRUE; }
UBOOL UGSOBehaviorTreeNode::BTI_CanRemoveKeepChild() { return FALSE; }
UBOOL UGSOBehaviorTreeNode::BTI_CanBeDragged() { return TRUE; }
UBOOL UGSOBehaviorTreeNode::BTI_CanAcceptDrop() { return TRUE; }
UBOOL UGSOBehaviorTreeNode::BTI_CanBeCopied() { return TRUE; }
UBOOL UGSOBehaviorTreeNode::BTI_PasteNode(UObject* /*_Pasted*/, UObject* /*_Target*/) { return FALSE; }
FString UGSOBehaviorTreeNode::BTI_GetCategory() { return FString(); }

FString UGSOBehaviorTreeNode::GetEditorBaseName() const {
  FString Name = GetName();
  // A name that begins with GSOB loses those four characters: GSOBSequenceNode_0 is shown as
  // SequenceNode_0.
  if (Name.InStr(TEXT("GSOB")) != INDEX_NONE) Name = Name.Mid(4);
  return Name;
}

// ----------------------------------------------------------------------------------------------
// The system node.

UBOOL UGSOBehaviorSystemNode::BTI_AddNode(UObject* _Node, INT /*_Index*/, const FString& /*_SlotName*/) {
  auto* Logic = Cast<UGSOBehaviorLogicNode>(_Node);
  // A filled slot refuses the node here and does not pass it on to its holder. The index and the
  // slot name are ignored, because there is just one place to put a node.
  if (!Logic || mLogicNode) return FALSE;
  mLogicNode = Logic;
  return TRUE;
}

UBOOL UGSOBehaviorSystemNode::BTI_RemoveNode(INT /*_Index*/) {
  // An empty slot answers FALSE, so TRUE means that a node was really taken out. The node object
  // itself is not destroyed here.
  if (!mLogicNode) return FALSE;
  mLogicNode = nullptr;
  return TRUE;
}

UBOOL UGSOBehaviorSystemNode::BTI_CanSupportExternTree() { return TRUE; }
FString UGSOBehaviorSystemNode::BTI_GetIconExpand() { return TEXT("BTree_SystemNode"); }
FString UGSOBehaviorSystemNode::BTI_GetIconCollapsed() { return TEXT("BTree_SystemNode"); }
// The slot counts even while it is empty, and BTI_GetChild then returns null for it.
INT UGSOBehaviorSystemNode::BTI_GetChildCount() { return 1; }
UObject* UGSOBehaviorSystemNode::BTI_GetChild(INT /*_Index*/) { return mLogicNode; }
void UGSOBehaviorSystemNode::BTI_GetChildClass(TArray<UClass*>& _OutClasses) { _OutClasses.AddItem(UGSOBehaviorLogicNode::StaticClass()); }
void UGSOBehaviorSystemNode::BTI_GetExternChildClass(TArray<UClass*>& _OutClasses) {
  _OutClasses.AddItem(UGSOBSubTreeHookNode::StaticClass());
}
UBOOL UGSOBehaviorSystemNode::BTI_CanAcceptDrop() { return FALSE; }
FString UGSOBehaviorSystemNode::BTI_GetCategory() { return TEXT("Other"); }

UBOOL UGSOBehaviorSystemNode::BTI_PasteNode(UObject* _Pasted, UObject* _Target) {
  auto* Logic = Cast<UGSOBehaviorLogicNode>(_Pasted);
  if (!Logic) return FALSE;
  // Only the current child can take the pasted node further down. With the slot filled, any other
  // target is refused by the next line; with it empty, the target is not looked at.
  if (mLogicNode && _Target == mLogicNode) return OfferAsChild(mLogicNode, Logic);
  if (mLogicNode) return FALSE;
  mLogicNode = Logic;
  return TRUE;
}

UBOOL UGSOBehaviorSystemNode::BTI_DragAndDropNode(UObject* _Dragged, UObject* _SourceParent, INT _SourceIndex, UObject* _DropTarget) {
  // A drag follows the same rules as a paste, and the node leaves its old parent if the paste was
  // accepted.
  return FinishDrag(BTI_PasteNode(_Dragged, _DropTarget), _SourceParent, _SourceIndex);
}

// ----------------------------------------------------------------------------------------------
// The logic-node base: the event handler is its only child.

UBOOL UGSOBehaviorLogicNode::BTI_RemoveNode(INT /*_Index*/) {
  // The index is ignored because the base knows one child. Derived nodes with children of their
  // own must sort out those indexes first and pass on just the handler's, otherwise the handler
  // would be cleared in place of the child that was meant.
  if (!mEventHandler) return FALSE;
  mEventHandler = nullptr;
  return TRUE;
}

UBOOL UGSOBehaviorLogicNode::BTI_CanSupportExternTree() { return TRUE; }
// The handler slot is counted when empty too. The derived nodes in this document keep that habit
// and place the handler after their own children.
INT UGSOBehaviorLogicNode::BTI_GetChildCount() { return 1; }
UObject* UGSOBehaviorLogicNode::BTI_GetChild(INT /*_Index*/) { return mEventHandler; }
void UGSOBehaviorLogicNode::BTI_GetChildClass(TArray<UClass*>& _OutClasses) { _OutClasses.AddItem(UGSOBSelectorNode::StaticClass()); }
FString UGSOBehaviorLogicNode::BTI_GetCategory() { return TEXT("Flow"); }

FString UGSOBehaviorLogicNode::BTI_GetBTreeNodeName(UObject* _Parent) {
  // The parent's slot the node sits in; a node that is not found counts as its parent's first.
  FString Prefix;
  // The position is worked out from the parent's child list at each call, so the label follows
  // moves and removals with nothing stored in the node. Without a parent, both indexes are 0 and
  // none of the branches below applies, which leaves the prefix empty.
  IBTreeNodeInterface* Parent = InterfaceCast<IBTreeNodeInterface>(_Parent);
  const INT Found = FindEditorChild(Parent, this);
  const INT Index = Found == INDEX_NONE ? 0 : Found;
  const INT Last = Parent ? Parent->BTI_GetChildCount() - 1 : 0;
  if (Cast<UGSOBSequenceNode>(_Parent)) {
    // The handler is the last editor child. A sequence with two entries counts three children, so
    // Last is 2 and the labels run "0:", "1:", "Event:".
    Prefix = Index == Last ? FString(TEXT("Event:")) : FString::Printf(TEXT("%i:"), Index);
  } else if (Cast<UGSOBSelectorNode>(_Parent)) {
    // The selector has two slots after its actions. With three actions the count is 5 and Last is
    // 4: indexes 0 to 2 get numbers, 3 gets "Default:" and 4 gets "Event:".
    Prefix = Index == Last ? FString(TEXT("Event:")) : (Index == Last - 1 ? FString(TEXT("Default:")) : FString::Printf(TEXT("%i:"), Index));
  } else if (Cast<UGSOBConditionalNode>(_Parent)) {
    // These labels depend on the same order that DropOnConditional uses: false at 0, true at 1,
    // handler at 2. Changing the order in one place means changing it in the other.
    Prefix = Index == 0 ? TEXT("False:") : (Index == 1 ? TEXT("True:") : TEXT("Event:"));
  } else if (Cast<UGSOBActionNode>(_Parent)) {
    // An action node has the handler as its child, so no index is needed.
    Prefix = TEXT("Event:");
  }

  FString Description;
  GetDescription(Description);
  // The brackets appear only when GetDescription left some text. Under a parent that sets no
  // prefix, such as the parallel flow node, the label starts with the four spaces.
  if (Description.Len() > 0) return FString::Printf(TEXT("%s    %s [ %s ]"), *Prefix, *GetEditorBaseName(), *Description);
  return FString::Printf(TEXT("%s    %s"), *Prefix, *GetEditorBaseName());
}

FString UGSOBehaviorLogicNode::BTI_GetBTreeNodeToolTip(UObject* _Parent) {
  if (auto* Selector = Cast<UGSOBSelectorNode>(_Parent)) {
    const INT Found = FindEditorChild(Selector, this);
    const INT Index = Found == INDEX_NONE ? 0 : Found;
    // The range test comes before the cast because a BYTE would wrap: index 256 would become 0 and
    // show the first action's condition. Past 255 the tooltip stays empty.
    UGSOBCondition* Condition = Index <= 0xFF ? Selector->GetConditionAt(static_cast<BYTE>(Index)) : nullptr;
    return Condition ? Condition->ToString() : FString();
  }
  // A conditional parent has one condition, so its children share the same tooltip whichever slot
  // they sit in.
  if (auto* Conditional = Cast<UGSOBConditionalNode>(_Parent); Conditional && Conditional->mCondition) {
    return Conditional->mCondition->ToString();
  }
  return FString();
}

// ----------------------------------------------------------------------------------------------
// The action-node base.

FString UGSOBActionNode::BTI_GetIconExpand() { return TEXT("BTree_ActionNode"); }
FString UGSOBActionNode::BTI_GetIconCollapsed() { return TEXT("BTree_ActionNode2"); }

UBOOL UGSOBActionNode::BTI_DragAndDropNode(UObject* _Dragged, UObject* _SourceParent, INT _SourceIndex, UObject* _DropTarget) {
  auto* Logic = Cast<UGSOBehaviorLogicNode>(_Dragged);
  if (!Logic) return FALSE;
  UBOOL bDropped = FALSE;
  // An empty handler slot takes a dragged selector whatever the target is. In the other cases the
  // target is offered the node as a child. BTI_PasteNode differs: it ignores the target and goes
  // by the handler alone.
  if (!mEventHandler && IsSelector(Logic)) {
    // The static_cast relies on the IsSelector test just made; without that test, the handler
    // could point at an object of another class.
    mEventHandler = static_cast<UGSOBSelectorNode*>(Logic);
    bDropped = TRUE;
  } else {
    bDropped = OfferAsChild(_DropTarget, Logic);
  }
  return FinishDrag(bDropped, _SourceParent, _SourceIndex);
}

UBOOL UGSOBActionNode::BTI_PasteNode(UObject* _Pasted, UObject* /*_Target*/) {
  auto* Logic = Cast<UGSOBehaviorLogicNode>(_Pasted);
  if (!Logic) return FALSE;
  // An existing handler receives the paste as its own child, so a node that is not a selector can
  // be pasted here as long as there is a handler to hold it.
  if (mEventHandler) return OfferAsChild(mEventHandler, Logic);
  if (!IsSelector(Logic)) return FALSE;
  mEventHandler = static_cast<UGSOBSelectorNode*>(Logic);
  return TRUE;
}

// ----------------------------------------------------------------------------------------------
// The sequence.

namespace {

UBOOL DropOnSequence(UGSOBSequenceNode* _Node, UObject* _Dragged, UObject* _Target) {
  auto* Logic = Cast<UGSOBehaviorLogicNode>(_Dragged);
  if (!Logic) return FALSE;
  const INT Index = FindEditorChild(_Node, _Target);
  // Dropping on an entry puts the node under that entry, not beside it. Dropping on the sequence
  // itself appends through BTI_AddNode. Since a node is not its own child, the search gives
  // INDEX_NONE in that case, and the second test tells it apart from a target that does not belong
  // here.
  if (_Node->mChildList.IsValidIndex(Index) || (Index == INDEX_NONE && _Target == _Node)) return OfferAsChild(_Target, Logic);
  // With two entries the handler is index 2. A null target also ends up here while the handler
  // slot is empty, as the list helpers put no null entries in the list.
  if (Index == _Node->mChildList.Num()) return DropOnHandler(_Node->mEventHandler, Logic);
  return FALSE;
}

}  // namespace

UBOOL UGSOBSequenceNode::BTI_AddNode(UObject* _Node, INT _Index, const FString& _SlotName) {
  // The base gets the first try, and TRUE from it ends the add. The list is considered only after
  // the base has refused.
  if (Super::BTI_AddNode(_Node, _Index, _SlotName)) return TRUE;
  if (_SlotName != GSlotChild) return FALSE;
  return AddToList(mChildList, Cast<UGSOBehaviorLogicNode>(_Node), _Index);
}

UBOOL UGSOBSequenceNode::BTI_RemoveNode(INT _Index) {
  // The handler's index depends on the list's length, so it is compared before anything is
  // removed. Taking entry 0 out of three moves the handler from index 3 to index 2, which makes
  // indexes read earlier out of date.
  if (_Index == mChildList.Num()) return Super::BTI_RemoveNode(_Index);
  if (!mChildList.IsValidIndex(_Index)) return FALSE;
  mChildList.Remove(_Index);
  return TRUE;
}

// The extra one is the handler slot. FindEditorChild, the moves and the removal all rely on the
// handler being at mChildList.Num().
INT UGSOBSequenceNode::BTI_GetChildCount() { return mChildList.Num() + 1; }

UObject* UGSOBSequenceNode::BTI_GetChild(INT _Index) {
  if (mChildList.IsValidIndex(_Index)) return mChildList(_Index);
  return _Index == mChildList.Num() ? mEventHandler : nullptr;
}

void UGSOBSequenceNode::BTI_GetChildClass(TArray<UClass*>& _OutClasses) { AddFlowChildClasses(_OutClasses, TRUE); }
void UGSOBSequenceNode::BTI_GetExternChildClass(TArray<UClass*>& _OutClasses) { _OutClasses.AddItem(UGSOBSubTreeHookNode::StaticClass()); }

void UGSOBSequenceNode::BTI_GetChildClassMetaData(UClass* _Class, TArray<FString>& _OutSlotNames) {
  Super::BTI_GetChildClassMetaData(_Class, _OutSlotNames);
  _OutSlotNames.AddItem(FString(GSlotChild));
}

void UGSOBSequenceNode::BTI_GetExternChildClassMetaData(UClass* _Class, TArray<FString>& _OutSlotNames) {
  // Sub-tree hooks go into the same slots as ordinary children, so both questions share one
  // answer.
  BTI_GetChildClassMetaData(_Class, _OutSlotNames);
}

FString UGSOBSequenceNode::BTI_GetIconExpand() { return TEXT("BTree_SequenceNode"); }
FString UGSOBSequenceNode::BTI_GetIconCollapsed() { return TEXT("BTree_SequenceNode2"); }

UBOOL UGSOBSequenceNode::BTI_MoveChildNodeUp(UObject* _Child) {
  if (!_Child) return FALSE;
  const INT Index = FindEditorChild(this, _Child);
  // Index 0 is left out because the first entry has nowhere to go; it fails the handler test below
  // as well. In an empty list, 0 is the handler's own index, and that case is handled further
  // down.
  if (Index > 0 && Index < mChildList.Num()) {
    mChildList.Swap(Index, Index - 1);
    return TRUE;
  }
  if (Index != mChildList.Num()) return FALSE;
  // The handler leaves its slot: into an empty list, or in exchange for a last child that is a selector.
  if (mChildList.Num() == 0) {
    // The handler is stored in the list before its slot is cleared, since the slot may be the
    // tree's last pointer to it.
    mChildList.AddItem(mEventHandler);
    mEventHandler = nullptr;
    return TRUE;
  }
  if (!IsSelector(mChildList.Last())) return FALSE;
  // Last() gives a reference, so the exchange writes straight into the list. With entries A and B
  // and handler H, B being a selector, the list becomes A, H and B becomes the handler.
  ExchangeWithHandler(mEventHandler, mChildList.Last());
  return TRUE;
}

UBOOL UGSOBSequenceNode::BTI_MoveChildNodeDown(UObject* _Child) {
  if (!_Child) return FALSE;
  const INT Index = FindEditorChild(this, _Child);
  // The handler is already at the bottom, so it is refused along with nodes that are not children.
  if (Index == INDEX_NONE || Index >= mChildList.Num()) return FALSE;
  if (Index < mChildList.Num() - 1) {
    mChildList.Swap(Index, Index + 1);
    return TRUE;
  }
  if (!IsSelector(_Child)) return FALSE;
  // The old handler is kept because its slot is about to be overwritten. Index is the last entry
  // at this point, so removing it and appending the old handler puts that handler in the freed
  // place. A, B with handler H becomes A, H with handler B; without H, just A stays in the list.
  UGSOBSelectorNode* OldHandler = mEventHandler;
  mEventHandler = static_cast<UGSOBSelectorNode*>(_Child);
  mChildList.Remove(Index);
  if (OldHandler) mChildList.AddItem(OldHandler);
  return TRUE;
}

UBOOL UGSOBSequenceNode::BTI_DragAndDropNode(UObject* _Dragged, UObject* _SourceParent, INT _SourceIndex, UObject* _DropTarget) {
  return FinishDrag(DropOnSequence(this, _Dragged, _DropTarget), _SourceParent, _SourceIndex);
}

// Pasting uses the same routing as dragging but has no source parent, so nothing is removed
// afterwards.
UBOOL UGSOBSequenceNode::BTI_PasteNode(UObject* _Pasted, UObject* _Target) { return DropOnSequence(this, _Pasted, _Target); }

// ----------------------------------------------------------------------------------------------
// The selector.

namespace {

UBOOL DropOnSelector(UGSOBSelectorNode* _Node, UObject* _Dragged, UObject* _Target) {
  auto* Logic = Cast<UGSOBehaviorLogicNode>(_Dragged);
  if (!Logic) return FALSE;
  const INT Index = FindEditorChild(_Node, _Target);
  const INT Actions = _Node->mActionList.Num();
  // An action or the selector itself receives the node through its own BTI_AddNode. The two fixed
  // slots follow the actions: with three actions, the default is index 3 and the handler is index
  // 4.
  if (_Node->mActionList.IsValidIndex(Index) || (Index == INDEX_NONE && _Target == _Node)) return OfferAsChild(_Target, Logic);
  // The default takes a logic node of whatever class, while the handler slot wants a selector. A
  // null target finds an empty default before an empty handler, because the default comes first in
  // the child order.
  if (Index == Actions) return DropOnSlot(_Node->mDefaultAction, Logic);
  if (Index == Actions + 1) return DropOnHandler(_Node->mEventHandler, Logic);
  return FALSE;
}

}  // namespace

UBOOL UGSOBSelectorNode::BTI_AddNode(UObject* _Node, INT _Index, const FString& _SlotName) {
  if (Super::BTI_AddNode(_Node, _Index, _SlotName)) return TRUE;
  auto* Logic = Cast<UGSOBehaviorLogicNode>(_Node);
  if (!Logic) return FALSE;
  if (_SlotName == TEXT("Default")) {
    // A filled default is not replaced, unlike a list entry addressed by its index. The index
    // plays no part for this slot.
    if (mDefaultAction) return FALSE;
    mDefaultAction = Logic;
    return TRUE;
  }
  if (_SlotName != GSlotChild) return FALSE;
  return AddToList(mActionList, Logic, _Index);
}

UBOOL UGSOBSelectorNode::BTI_RemoveNode(INT _Index) {
  const INT Actions = mActionList.Num();
  // Both fixed slots are measured against the action count taken before the removal. Removing an
  // action lowers the default's and the handler's index by one.
  if (_Index == Actions + 1) return Super::BTI_RemoveNode(_Index);
  if (_Index == Actions) {
    if (!mDefaultAction) return FALSE;
    mDefaultAction = nullptr;
    return TRUE;
  }
  if (!mActionList.IsValidIndex(_Index)) return FALSE;
  mActionList.Remove(_Index);
  return TRUE;
}

// The two extra children are the default and the handler, counted even when empty so that their
// indexes depend on nothing but the number of actions.
INT UGSOBSelectorNode::BTI_GetChildCount() { return mActionList.Num() + 2; }

UObject* UGSOBSelectorNode::BTI_GetChild(INT _Index) {
  if (mActionList.IsValidIndex(_Index)) return mActionList(_Index);
  if (_Index == mActionList.Num()) return mDefaultAction;
  return _Index == mActionList.Num() + 1 ? mEventHandler : nullptr;
}

void UGSOBSelectorNode::BTI_GetChildClass(TArray<UClass*>& _OutClasses) { AddFlowChildClasses(_OutClasses, TRUE); }
void UGSOBSelectorNode::BTI_GetExternChildClass(TArray<UClass*>& _OutClasses) { _OutClasses.AddItem(UGSOBSubTreeHookNode::StaticClass()); }

void UGSOBSelectorNode::BTI_GetChildClassMetaData(UClass* _Class, TArray<FString>& _OutSlotNames) {
  Super::BTI_GetChildClassMetaData(_Class, _OutSlotNames);
  _OutSlotNames.AddItem(FString(TEXT("Default")));
  _OutSlotNames.AddItem(FString(GSlotChild));
}

void UGSOBSelectorNode::BTI_GetExternChildClassMetaData(UClass* _Class, TArray<FString>& _OutSlotNames) {
  BTI_GetChildClassMetaData(_Class, _OutSlotNames);
}

FString UGSOBSelectorNode::BTI_GetIconExpand() { return TEXT("BTree_SelectorNode"); }
FString UGSOBSelectorNode::BTI_GetIconCollapsed() { return TEXT("BTree_SelectorNode2"); }

// Actions move, conditions stay: a moved action is guarded by the condition of its new index.
UBOOL UGSOBSelectorNode::BTI_MoveChildNodeUp(UObject* _Child) {
  if (!_Child) return FALSE;
  const INT Index = FindEditorChild(this, _Child);
  const INT Actions = mActionList.Num();
  // The first action is excluded because nothing lies above it. With no actions, index 0 means the
  // default and falls through to the next test.
  if (Index > 0 && Index < Actions) {
    mActionList.Swap(Index, Index - 1);
    return TRUE;
  }
  if (Index == Actions) {
    // Without actions there is nothing to trade with, so the default becomes the first action and
    // its slot is emptied. Otherwise it changes places with the last action and the action count
    // stays the same.
    if (Actions == 0) {
      mActionList.AddItem(mDefaultAction);
      mDefaultAction = nullptr;
    } else {
      Exchange(mActionList.Last(), mDefaultAction);
    }
    return TRUE;
  }
  // The handler moves up only in exchange for a selector. An empty default fails IsSelector too,
  // so the handler then stays where it is.
  if (Index == Actions + 1 && IsSelector(mDefaultAction)) {
    ExchangeWithHandler(mEventHandler, mDefaultAction);
    return TRUE;
  }
  return FALSE;
}

UBOOL UGSOBSelectorNode::BTI_MoveChildNodeDown(UObject* _Child) {
  if (!_Child) return FALSE;
  const INT Index = FindEditorChild(this, _Child);
  const INT Actions = mActionList.Num();
  if (Index >= 0 && Index < Actions - 1) {
    mActionList.Swap(Index, Index + 1);
    return TRUE;
  }
  // The lower bound is needed here: a child that is not found gives -1, and with no actions
  // Actions - 1 is also -1, so the comparison alone would match and index an empty list.
  if (Index >= 0 && Index == Actions - 1) {
    // The last action becomes the default; the old default, if any, takes its place.
    UGSOBehaviorLogicNode* OldDefault = mDefaultAction;
    mDefaultAction = mActionList(Index);
    if (OldDefault) {
      mActionList(Index) = OldDefault;
    } else {
      // Without an old default the entry is removed, so no null is left in the action list. A, B
      // with no default becomes A with default B; with default D it becomes A, D with default B.
      mActionList.Remove(Index);
    }
    return TRUE;
  }
  // The default becomes the handler, and a previous handler takes the default slot. If there was
  // no handler, the default slot ends up empty.
  if (Index == Actions && IsSelector(mDefaultAction)) {
    ExchangeWithHandler(mEventHandler, mDefaultAction);
    return TRUE;
  }
  return FALSE;
}

UBOOL UGSOBSelectorNode::BTI_DragAndDropNode(UObject* _Dragged, UObject* _SourceParent, INT _SourceIndex, UObject* _DropTarget) {
  return FinishDrag(DropOnSelector(this, _Dragged, _DropTarget), _SourceParent, _SourceIndex);
}

UBOOL UGSOBSelectorNode::BTI_PasteNode(UObject* _Pasted, UObject* _Target) { return DropOnSelector(this, _Pasted, _Target); }

// ----------------------------------------------------------------------------------------------
// The conditional node (its slots and moves are with its run).

namespace {

UBOOL DropOnConditional(UGSOBConditionalNode* _Node, UObject* _Dragged, UObject* _Target) {
  auto* Logic = Cast<UGSOBehaviorLogicNode>(_Dragged);
  if (!Logic) return FALSE;
  // With both branches empty, a null target finds index 0, so the false branch is filled first;
  // the next such drop finds 1 and fills the true branch. A filled branch passes the node on to
  // its holder.
  switch (FindEditorChild(_Node, _Target)) {
    case 0: return DropOnSlot(_Node->mFalseConditionAction, Logic);
    case 1: return DropOnSlot(_Node->mTrueConditionAction, Logic);
    case 2: return DropOnHandler(_Node->mEventHandler, Logic);
    default: return FALSE;
  }
}

}  // namespace

void UGSOBConditionalNode::BTI_GetExternChildClass(TArray<UClass*>& _OutClasses) {
  _OutClasses.AddItem(UGSOBSubTreeHookNode::StaticClass());
}

UBOOL UGSOBConditionalNode::BTI_DragAndDropNode(UObject* _Dragged, UObject* _SourceParent, INT _SourceIndex, UObject* _DropTarget) {
  return FinishDrag(DropOnConditional(this, _Dragged, _DropTarget), _SourceParent, _SourceIndex);
}

UBOOL UGSOBConditionalNode::BTI_PasteNode(UObject* _Pasted, UObject* _Target) { return DropOnConditional(this, _Pasted, _Target); }

// ----------------------------------------------------------------------------------------------
// The parallel flow node and the sub-tree root: one own child, then the handler.

UBOOL UGSOBParallelFlowNode::BTI_AddNode(UObject* _Node, INT _Index, const FString& _SlotName) {
  if (Super::BTI_AddNode(_Node, _Index, _SlotName)) return TRUE;
  auto* Logic = Cast<UGSOBehaviorLogicNode>(_Node);
  // The slot answers to "Node", not to the "Child" that OfferAsChild sends, so such an offer does
  // not fill mFlowNode. A drop or paste can fill it through DropOnOwnChild, which writes the
  // member directly.
  if (!Logic || _SlotName != TEXT("Node") || mFlowNode) return FALSE;
  mFlowNode = Logic;
  return TRUE;
}

UBOOL UGSOBParallelFlowNode::BTI_RemoveNode(INT _Index) {
  // The own child is index 0 and the handler follows it. The base ignores the number it is given
  // and clears the handler.
  if (_Index >= 1) return Super::BTI_RemoveNode(_Index);
  if (!mFlowNode) return FALSE;
  mFlowNode = nullptr;
  return TRUE;
}

// The count is fixed, so an empty flow node still holds index 0 and the handler stays at 1, as
// DropOnOwnChild expects.
INT UGSOBParallelFlowNode::BTI_GetChildCount() { return 2; }

UObject* UGSOBParallelFlowNode::BTI_GetChild(INT _Index) {
  if (_Index == 0) return mFlowNode;
  return _Index == 1 ? mEventHandler : nullptr;
}

// A parallel flow does not fork straight into another fork.
void UGSOBParallelFlowNode::BTI_GetChildClass(TArray<UClass*>& _OutClasses) { AddFlowChildClasses(_OutClasses, FALSE); }
void UGSOBParallelFlowNode::BTI_GetExternChildClass(TArray<UClass*>& _OutClasses) {
  _OutClasses.AddItem(UGSOBSubTreeHookNode::StaticClass());
}

void UGSOBParallelFlowNode::BTI_GetChildClassMetaData(UClass* _Class, TArray<FString>& _OutSlotNames) {
  Super::BTI_GetChildClassMetaData(_Class, _OutSlotNames);
  _OutSlotNames.AddItem(FString(TEXT("Node")));
}

void UGSOBParallelFlowNode::BTI_GetExternChildClassMetaData(UClass* _Class, TArray<FString>& _OutSlotNames) {
  BTI_GetChildClassMetaData(_Class, _OutSlotNames);
}

FString UGSOBParallelFlowNode::BTI_GetIconExpand() { return TEXT("BTree_ParrallelFlowNode"); }
FString UGSOBParallelFlowNode::BTI_GetIconCollapsed() { return TEXT("BTree_ParrallelFlowNode2"); }
UBOOL UGSOBParallelFlowNode::BTI_MoveChildNodeUp(UObject* _Child) { return MoveOwnChildUp(mEventHandler, mFlowNode, _Child); }
UBOOL UGSOBParallelFlowNode::BTI_MoveChildNodeDown(UObject* _Child) { return MoveOwnChildDown(mEventHandler, mFlowNode, _Child); }

UBOOL UGSOBParallelFlowNode::BTI_DragAndDropNode(UObject* _Dragged, UObject* _SourceParent, INT _SourceIndex, UObject* _DropTarget) {
  return FinishDrag(DropOnOwnChild(this, mFlowNode, _Dragged, _DropTarget), _SourceParent, _SourceIndex);
}

UBOOL UGSOBParallelFlowNode::BTI_PasteNode(UObject* _Pasted, UObject* _Target) { return DropOnOwnChild(this, mFlowNode, _Pasted, _Target); }

UBOOL UGSOBSubTreeRootNode::BTI_AddNode(UObject* _Node, INT _Index, const FString& _SlotName) {
  if (Super::BTI_AddNode(_Node, _Index, _SlotName)) return TRUE;
  auto* Logic = Cast<UGSOBehaviorLogicNode>(_Node);
  // A filled slot refuses a second node, so replacing the sub-tree's content takes a removal
  // first. The name must be "SubTree"; other names are left to the base, which was asked above.
  if (!Logic || _SlotName != TEXT("SubTree") || mSubTreeNode) return FALSE;
  mSubTreeNode = Logic;
  return TRUE;
}

UBOOL UGSOBSubTreeRootNode::BTI_RemoveNode(INT _Index) {
  if (_Index >= 1) return Super::BTI_RemoveNode(_Index);
  if (!mSubTreeNode) return FALSE;
  mSubTreeNode = nullptr;
  return TRUE;
}

INT UGSOBSubTreeRootNode::BTI_GetChildCount() { return 2; }

// The order must match BTI_RemoveNode and the cases in DropOnOwnChild: the own node at 0, the
// handler at 1.
UObject* UGSOBSubTreeRootNode::BTI_GetChild(INT _Index) {
  if (_Index == 0) return mSubTreeNode;
  return _Index == 1 ? mEventHandler : nullptr;
}

void UGSOBSubTreeRootNode::BTI_GetChildClass(TArray<UClass*>& _OutClasses) { AddFlowChildClasses(_OutClasses, TRUE); }
void UGSOBSubTreeRootNode::BTI_GetExternChildClass(TArray<UClass*>& _OutClasses) {
  _OutClasses.AddItem(UGSOBSubTreeHookNode::StaticClass());
}

void UGSOBSubTreeRootNode::BTI_GetChildClassMetaData(UClass* _Class, TArray<FString>& _OutSlotNames) {
  Super::BTI_GetChildClassMetaData(_Class, _OutSlotNames);
  _OutSlotNames.AddItem(FString(TEXT("SubTree")));
}

void UGSOBSubTreeRootNode::BTI_GetExternChildClassMetaData(UClass* _Class, TArray<FString>& _OutSlotNames) {
  BTI_GetChildClassMetaData(_Class, _OutSlotNames);
}

FString UGSOBSubTreeRootNode::BTI_GetIconExpand() { return TEXT("BTree_SubTree"); }
FString UGSOBSubTreeRootNode::BTI_GetIconCollapsed() { return TEXT("BTree_SubTree"); }
// The shared helpers get references to both members, so a successful move changes this node
// directly.
UBOOL UGSOBSubTreeRootNode::BTI_MoveChildNodeUp(UObject* _Child) { return MoveOwnChildUp(mEventHandler, mSubTreeNode, _Child); }
UBOOL UGSOBSubTreeRootNode::BTI_MoveChildNodeDown(UObject* _Child) { return MoveOwnChildDown(mEventHandler, mSubTreeNode, _Child); }

UBOOL UGSOBSubTreeRootNode::BTI_DragAndDropNode(UObject* _Dragged, UObject* _SourceParent, INT _SourceIndex, UObject* _DropTarget) {
  return FinishDrag(DropOnOwnChild(this, mSubTreeNode, _Dragged, _DropTarget), _SourceParent, _SourceIndex);
}

UBOOL UGSOBSubTreeRootNode::BTI_PasteNode(UObject* _Pasted, UObject* _Target) {
  return DropOnOwnChild(this, mSubTreeNode, _Pasted, _Target);
}

// ----------------------------------------------------------------------------------------------
// The sub-tree hook.

UBOOL UGSOBSubTreeHookNode::BTI_IsExternNode() { return TRUE; }
FString UGSOBSubTreeHookNode::BTI_GetIconExtern() { return TEXT("BTree_SubTree"); }
// The hook hands out the sub-tree as an external object and does not list it among its children.
UObject* UGSOBSubTreeHookNode::BTI_GetExternObject() { return mSubTree; }
void UGSOBSubTreeHookNode::BTI_GetChildClass(TArray<UClass*>& /*_OutClasses*/) {}
// The array is emptied, not just left alone, so slot names gathered by the caller beforehand are
// dropped as well.
void UGSOBSubTreeHookNode::BTI_GetChildClassMetaData(UClass* /*_Class*/, TArray<FString>& _OutSlotNames) { _OutSlotNames.Empty(); }
