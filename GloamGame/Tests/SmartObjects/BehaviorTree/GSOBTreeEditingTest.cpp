// What the tree editor sees and does with behaviour-tree nodes: names and tooltips, the children
// and slots of each kind, and the adds, removals, moves, drops and pastes the rules allow.
#include "BehaviorTree/Actions/GSOBActionFlowNodes.h"
#include "BehaviorTree/Conditions/GSOBConditionEvents.h"
#include "BehaviorTree/GSOBLogicNodes.h"
#include "BehaviorTree/GSOBehaviorTree.h"
#include "UnClass.h"
#include "UnOutputDevice.h"
#include "UnPackage.h"

#include <gtest/gtest.h>

namespace {

// Fixture for tests that wire nodes together through their member slots and then call the BTI_
// functions on them. The helpers only construct objects, so a node has no parent until a test puts
// it in a slot. That lets one node sit under several parents at once, which several tests rely on.
class GSOBTreeEditingTest : public testing::Test {
protected:
  // Every object goes into the transient package. Without a name, NAME_None lets the engine
  // generate a unique one, so unnamed nodes do not collide. Explicit names are needed only where a
  // check reads them, and all tests share one package, so pick a name that no other object here
  // uses.
  template <class T> T* New(const TCHAR* _Name = nullptr) {
    return ConstructObject<T>(UObject::GetTransientPackage(), _Name ? FName(_Name) : FName(NAME_None));
  }
  UGSOBActionNull* Action() { return New<UGSOBActionNull>(); }
  UGSOBSelectorNode* Selector() { return New<UGSOBSelectorNode>(); }
  UGSOBSequenceNode* Sequence() { return New<UGSOBSequenceNode>(); }

  // The parent is an argument because the label depends on it: the same node reads differently
  // under different parents, and nullptr asks for the label without a slot prefix.
  static FString Name(UGSOBehaviorTreeNode* _Node, UObject* _Parent) { return _Node->BTI_GetBTreeNodeName(_Parent); }
};

// A label is built from an optional slot prefix, four spaces and the shortened object name, with
// the action tag after it if one is set. First, Second and Handler are put under several parents
// to show that the prefix comes from the parent passed in and not from anything stored in the
// node.
TEST_F(GSOBTreeEditingTest, ANodeIsNamedWithoutItsPrefixAndWithItsParentsSlot) {
  auto* Seq = Sequence();
  auto* First = New<UGSOBSequenceNode>(TEXT("GSOBSequenceNode_First"));
  auto* Second = New<UGSOBSequenceNode>(TEXT("Plain"));
  auto* Handler = New<UGSOBSelectorNode>(TEXT("MyGSOBHandler"));
  Seq->mChildList = {First, Second};
  Seq->mEventHandler = Handler;

  auto* Sel = Selector();
  auto* Choice = New<UGSOBSequenceNode>(TEXT("Choice"));
  auto* Default = New<UGSOBSequenceNode>(TEXT("Default"));
  Sel->mActionList = {Choice};
  Sel->mDefaultAction = Default;
  Sel->mEventHandler = Handler;

  auto* Cond = New<UGSOBConditionalNode>();
  Cond->mFalseConditionAction = First;
  Cond->mTrueConditionAction = Second;
  Cond->mEventHandler = Handler;

  // The parallel flow adds no prefix for its own child, so First reads the same under Flow as it
  // does with no parent.
  auto* Flow = New<UGSOBParallelFlowNode>();
  Flow->mFlowNode = First;
  auto* Owner = Action();
  Owner->mEventHandler = Handler;

  // Shortening takes four characters off the front when the name contains "GSOB" anywhere.
  // "MyGSOBHandler" therefore loses "MyGS" and becomes "OBHandler", while "Plain" has no match and
  // stays whole. "GSOBehaviorSystemNode_3" loses its first four letters too, which cuts into the
  // word and leaves "ehaviorSystemNode_3".
  const struct {
    UGSOBehaviorTreeNode* Node;
    UObject* Parent;
    const TCHAR* Expected;
  } Cases[] = {
      {First, nullptr, TEXT("    SequenceNode_First")},
      {Second, nullptr, TEXT("    Plain")},
      {Handler, nullptr, TEXT("    OBHandler")},  // "GSOB" in mid-name still drops four characters
      {First, Seq, TEXT("0:    SequenceNode_First")},
      {Second, Seq, TEXT("1:    Plain")},
      {Handler, Seq, TEXT("Event:    OBHandler")},
      {Choice, Sel, TEXT("0:    Choice")},
      {Default, Sel, TEXT("Default:    Default")},
      {Handler, Sel, TEXT("Event:    OBHandler")},
      {First, Cond, TEXT("False:    SequenceNode_First")},
      {Second, Cond, TEXT("True:    Plain")},
      {Handler, Cond, TEXT("Event:    OBHandler")},
      {Handler, Owner, TEXT("Event:    OBHandler")},
      {First, Flow, TEXT("    SequenceNode_First")},
      {Choice, Seq, TEXT("0:    Choice")},  // not a child: taken as the first
      {New<UGSOBehaviorSystemNode>(TEXT("GSOBehaviorSystemNode_3")), nullptr, TEXT("ehaviorSystemNode_3")},
  };
  for (const auto& Case : Cases) EXPECT_EQ(Name(Case.Node, Case.Parent), FString(Case.Expected)) << Case.Expected;

  // A set mActionTag is added in quotes and brackets after the shortened name, with or without a
  // slot prefix in front.
  auto* Tagged = New<UGSOBActionNull>(TEXT("GSOBActionNull_0"));
  Tagged->mActionTag = FName(TEXT("Open"));
  EXPECT_EQ(Name(Tagged, Sel), FString(TEXT("0:    ActionNull_0 [ \"Open\" ]"))) << "not a child of the selector: index 0";
  EXPECT_EQ(Name(Tagged, nullptr), FString(TEXT("    ActionNull_0 [ \"Open\" ]")));
}

// The tooltip is looked up through the parent. A selector pairs its action at index i with the
// condition at index i, whereas a conditional node has a single mCondition for its branch.
TEST_F(GSOBTreeEditingTest, TheTooltipIsTheGuardingCondition) {
  auto* Sel = Selector();
  auto* First = New<UGSOBConditionEventType>(TEXT("GSOBConditionEventType_First"));
  auto* Second = New<UGSOBConditionEventType>(TEXT("GSOBConditionEventType_Second"));
  auto* A = Action();
  auto* B = Action();
  auto* Unguarded = Action();
  Sel->mConditionList = {First, Second};
  // Three actions face two conditions, so Unguarded at index 2 has no partner and must get an
  // empty tooltip rather than a read past the end of the condition list.
  Sel->mActionList = {A, B, Unguarded};
  // The checks below compare texts, so they can tell the conditions apart only if the two texts
  // differ. If they were equal, a lookup at the wrong index would still pass.
  ASSERT_NE(First->ToString(), Second->ToString());
  EXPECT_EQ(B->BTI_GetBTreeNodeToolTip(Sel), Second->ToString());
  EXPECT_EQ(A->BTI_GetBTreeNodeToolTip(Sel), First->ToString());
  EXPECT_EQ(Unguarded->BTI_GetBTreeNodeToolTip(Sel).Len(), 0);

  auto* Cond = New<UGSOBConditionalNode>();
  Cond->mTrueConditionAction = A;
  EXPECT_EQ(A->BTI_GetBTreeNodeToolTip(Cond).Len(), 0) << "no condition yet";
  Cond->mCondition = Second;
  EXPECT_EQ(A->BTI_GetBTreeNodeToolTip(Cond), Second->ToString());
  EXPECT_EQ(A->BTI_GetBTreeNodeToolTip(Sequence()).Len(), 0);
}

// The shared order is own children first, then the default if the kind has one, and the event
// handler last. The index arguments of the remove calls in later tests count in this same order.
TEST_F(GSOBTreeEditingTest, EachKindListsItsChildrenInTheEditorsOrder) {
  auto* A = Action();
  auto* B = Action();
  auto* Handler = Selector();

  auto* Seq = Sequence();
  Seq->mChildList = {A, B};
  Seq->mEventHandler = Handler;
  auto* Sel = Selector();
  Sel->mActionList = {A};
  Sel->mDefaultAction = B;
  Sel->mEventHandler = Handler;
  auto* Flow = New<UGSOBParallelFlowNode>();
  Flow->mFlowNode = A;
  Flow->mEventHandler = Handler;
  auto* Root = New<UGSOBSubTreeRootNode>();
  Root->mSubTreeNode = B;
  Root->mEventHandler = Handler;
  auto* Hook = New<UGSOBSubTreeHookNode>();
  Hook->mEventHandler = Handler;
  auto* System = New<UGSOBehaviorSystemNode>();
  System->mLogicNode = Seq;

  // The plain action has no handler, yet it is expected to report one child that is null: an empty
  // slot still counts, which gives the editor a place to show and drop onto. The system node lists
  // its logic node and nothing else.
  const struct {
    UGSOBehaviorTreeNode* Node;
    TArray<UObject*> Children;
  } Cases[] = {
      {Seq, {A, B, Handler}}, {Sel, {A, B, Handler}}, {Flow, {A, Handler}}, {Root, {B, Handler}},
      {Hook, {Handler}},      {A, {nullptr}},         {System, {Seq}},
  };
  for (const auto& Case : Cases) {
    const FString Label = Case.Node->GetClass()->GetName();
    // A wrong count ends the whole test here, since comparing children index by index means little
    // once the lengths differ.
    ASSERT_EQ(Case.Node->BTI_GetChildCount(), Case.Children.Num()) << *Label;
    for (INT Index = 0; Index < Case.Children.Num(); ++Index) EXPECT_EQ(Case.Node->BTI_GetChild(Index), Case.Children(Index)) << *Label;
  }
  // Seq holds A at 0, B at 1 and the handler at 2, so 3 is the first index out of range. Kinds
  // with a child list of their own answer null outside their range, but the hook and the system
  // node ignore the index, so callers must stay within BTI_GetChildCount.
  EXPECT_EQ(Seq->BTI_GetChild(3), nullptr) << "past the handler";
  EXPECT_EQ(Sel->BTI_GetChild(-1), nullptr);
  EXPECT_EQ(Flow->BTI_GetChild(2), nullptr);
  EXPECT_EQ(Hook->BTI_GetChild(5), Handler) << "the base's one child, whatever the index";
  EXPECT_EQ(System->BTI_GetChild(9), Seq);
}

TEST_F(GSOBTreeEditingTest, EachKindOffersItsClassesAndSlots) {
  using ClassList = TArray<UClass*>;
  // The four kinds accepted below a parallel flow. Flow5 adds the parallel flow class itself, so
  // the other flow kinds offer it but a parallel flow does not offer another one directly beneath
  // it.
  const ClassList Flow4 = {UGSOBActionNode::StaticClass(), UGSOBSequenceNode::StaticClass(), UGSOBSelectorNode::StaticClass(),
                           UGSOBConditionalNode::StaticClass()};
  ClassList Flow5 = Flow4;
  Flow5.AddItem(UGSOBParallelFlowNode::StaticClass());
  const ClassList Hook = {UGSOBSubTreeHookNode::StaticClass()};
  // The arrays are compared with ==, so the order of classes and slots counts as well as their
  // content. In every row the action's slots are the selector's without "Event", because only a
  // selector may be an event handler.
  const struct {
    UGSOBehaviorTreeNode* Node;
    ClassList Classes;
    ClassList Extern;
    TArray<FString> SelectorSlots;  // the slots a selector may go to
    TArray<FString> ActionSlots;
  } Cases[] = {
      {Sequence(), Flow5, Hook, {TEXT("Event"), TEXT("Child")}, {TEXT("Child")}},
      {Selector(), Flow5, Hook, {TEXT("Event"), TEXT("Default"), TEXT("Child")}, {TEXT("Default"), TEXT("Child")}},
      {New<UGSOBConditionalNode>(), Flow5, Hook, {TEXT("Event"), TEXT("True"), TEXT("False")}, {TEXT("True"), TEXT("False")}},
      {New<UGSOBParallelFlowNode>(), Flow4, Hook, {TEXT("Event"), TEXT("Node")}, {TEXT("Node")}},
      {New<UGSOBSubTreeRootNode>(), Flow5, Hook, {TEXT("Event"), TEXT("SubTree")}, {TEXT("SubTree")}},
      {New<UGSOBSubTreeHookNode>(), {}, {}, {}, {}},
      {Action(), {UGSOBSelectorNode::StaticClass()}, {}, {TEXT("Event")}, {}},
      {New<UGSOBehaviorSystemNode>(), {UGSOBehaviorLogicNode::StaticClass()}, Hook, {}, {}},
  };
  for (const auto& Case : Cases) {
    const FString Label = Case.Node->GetClass()->GetName();
    ClassList Classes, Extern;
    Case.Node->BTI_GetChildClass(Classes);
    Case.Node->BTI_GetExternChildClass(Extern);
    EXPECT_TRUE(Classes == Case.Classes) << *Label;
    EXPECT_TRUE(Extern == Case.Extern) << *Label;
    TArray<FString> Slots, ExternSlots;
    Case.Node->BTI_GetChildClassMetaData(UGSOBSelectorNode::StaticClass(), Slots);
    EXPECT_TRUE(Slots == Case.SelectorSlots) << *Label;
    // Clearing the list keeps the second query from passing or failing on what the first one left
    // behind.
    Slots.Empty();
    Case.Node->BTI_GetChildClassMetaData(UGSOBActionNull::StaticClass(), Slots);
    EXPECT_TRUE(Slots == Case.ActionSlots) << *Label;
    // A sub-tree hook is not a selector, so the slots open to it match those open to an action,
    // and ActionSlots serves for both checks. Action nodes are left out of this query.
    if (!Case.Node->IsA(UGSOBActionNode::StaticClass())) {
      Case.Node->BTI_GetExternChildClassMetaData(UGSOBSubTreeHookNode::StaticClass(), ExternSlots);
      EXPECT_TRUE(ExternSlots == Case.ActionSlots) << *Label;
    }
  }
  // The list starts with an entry so that a call which merely adds nothing would fail. The hook
  // has to clear what it was handed.
  TArray<FString> Stale = {TEXT("Child")};
  New<UGSOBSubTreeHookNode>()->BTI_GetChildClassMetaData(UGSOBSelectorNode::StaticClass(), Stale);
  EXPECT_EQ(Stale.Num(), 0) << "the hook empties the list";
}

TEST_F(GSOBTreeEditingTest, EachKindLooksAsItShould) {
  auto* Target = New<UGSOBSubTreeRootNode>();
  auto* Hook = New<UGSOBSubTreeHookNode>();
  Hook->mSubTree = Target;
  // One row for each kind. A null Expand means that the expand and collapsed icons are not checked
  // for that row, which is the case for the hook: it is drawn with its extern icon instead.
  const struct {
    UGSOBehaviorTreeNode* Node;
    const TCHAR* Expand;
    const TCHAR* Collapsed;
    const TCHAR* Extern;
    const TCHAR* Category;
    UBOOL bExternNode, bSupportsExtern, bAcceptsDrop;
  } Cases[] = {
      {New<UGSOBehaviorSystemNode>(), TEXT("BTree_SystemNode"), TEXT("BTree_SystemNode"), TEXT(""), TEXT("Other"), FALSE, TRUE, FALSE},
      {Action(), TEXT("BTree_ActionNode"), TEXT("BTree_ActionNode2"), TEXT(""), TEXT("Other"), FALSE, TRUE, TRUE},
      {Sequence(), TEXT("BTree_SequenceNode"), TEXT("BTree_SequenceNode2"), TEXT(""), TEXT("Flow"), FALSE, TRUE, TRUE},
      {Selector(), TEXT("BTree_SelectorNode"), TEXT("BTree_SelectorNode2"), TEXT(""), TEXT("Flow"), FALSE, TRUE, TRUE},
      {New<UGSOBConditionalNode>(), TEXT("BTree_ConditionNode"), TEXT("BTree_ConditionNode2"), TEXT(""), TEXT("Flow"), FALSE, TRUE,
       TRUE},
      {New<UGSOBParallelFlowNode>(), TEXT("BTree_ParrallelFlowNode"), TEXT("BTree_ParrallelFlowNode2"), TEXT(""), TEXT("Flow"), FALSE,
       TRUE, TRUE},
      {Target, TEXT("BTree_SubTree"), TEXT("BTree_SubTree"), TEXT(""), TEXT("Flow"), FALSE, TRUE, TRUE},
      {Hook, nullptr, nullptr, TEXT("BTree_SubTree"), TEXT("Flow"), TRUE, TRUE, TRUE},
  };
  for (const auto& Case : Cases) {
    const FString Label = Case.Node->GetClass()->GetName();
    if (Case.Expand) {
      EXPECT_EQ(Case.Node->BTI_GetIconExpand(), FString(Case.Expand)) << *Label;
      EXPECT_EQ(Case.Node->BTI_GetIconCollapsed(), FString(Case.Collapsed)) << *Label;
    }
    EXPECT_EQ(Case.Node->BTI_GetIconExtern(), FString(Case.Extern)) << *Label;
    EXPECT_EQ(Case.Node->BTI_GetCategory(), FString(Case.Category)) << *Label;
    // UBOOL is an integer type in which any non-zero value counts as true, so both sides are
    // reduced to bool before they are compared.
    EXPECT_EQ(!!Case.Node->BTI_IsExternNode(), !!Case.bExternNode) << *Label;
    EXPECT_EQ(!!Case.Node->BTI_CanSupportExternTree(), !!Case.bSupportsExtern) << *Label;
    EXPECT_EQ(!!Case.Node->BTI_CanAcceptDrop(), !!Case.bAcceptsDrop) << *Label;
    // These answers do not vary by kind, so they are checked outside the table's columns.
    EXPECT_TRUE(Case.Node->BTI_CanRemove() && Case.Node->BTI_CanBeDragged() && Case.Node->BTI_CanBeCopied()) << *Label;
    EXPECT_FALSE(Case.Node->BTI_CanRemoveKeepChild()) << *Label;
    // Only the hook refers to a tree outside itself, through mSubTree. Every other kind must
    // answer null.
    EXPECT_EQ(Case.Node->BTI_GetExternObject(), Case.Node == Hook ? static_cast<UObject*>(Target) : nullptr) << *Label;
  }

  auto* Seq = Sequence();
  // Only the placeholder class is refused. A null node is accepted by this query, so a true answer
  // does not prove that there is a node to move; the move calls do their own check and return
  // false for null.
  EXPECT_FALSE(Seq->BTI_CanMoveChildNode(New<UBTreeEmptyNode>())) << "the placeholder stays where it is";
  EXPECT_TRUE(Seq->BTI_CanMoveChildNode(Action()));
  EXPECT_TRUE(Seq->BTI_CanMoveChildNode(nullptr));

  // The hook has no expand icon of its own.
  FScopedLogCapture Log;
  // Emptying the global error buffer first means the text compared below must have been written by
  // this call. The unimplemented interface function reports the error and returns an empty string
  // instead of stopping the program.
  GErrorHist[0] = 0;
  EXPECT_EQ(Hook->BTI_GetIconExpand().Len(), 0);
  EXPECT_STREQ(GErrorHist, "Pure virtual not implemented (UBTreeNodeInterface::BTI_GetIconExpand)");
}

// BTI_AddNode takes the node, an index and a slot name. Slot names match without regard to case,
// and an index of -1 appends in a list. A filled single slot refuses a second node, so it has to
// be emptied before it can be filled again.
TEST_F(GSOBTreeEditingTest, AddingFillsOnlyEmptySlotsAndRemovingAnEmptySlotFails) {
  auto* System = New<UGSOBehaviorSystemNode>();
  auto* Seq = Sequence();
  auto* A = Action();
  auto* B = Action();
  auto* Handler = Selector();

  EXPECT_FALSE(System->BTI_AddNode(New<UGSOBConditionEventType>(), 0, TEXT("Child"))) << "only logic nodes";
  // The system node has a single slot and looks at neither the index nor the slot name, so 3 and
  // "Anything" are accepted.
  EXPECT_TRUE(System->BTI_AddNode(Seq, 3, TEXT("Anything")));
  EXPECT_FALSE(System->BTI_AddNode(Selector(), -1, TEXT("Child"))) << "a second root is refused";
  EXPECT_TRUE(System->BTI_RemoveNode(42)) << "any index";
  EXPECT_FALSE(System->BTI_RemoveNode(0));

  // The handler slot, on the base of every kind.
  EXPECT_FALSE(A->BTI_AddNode(Seq, -1, TEXT("Event")));
  EXPECT_TRUE(A->BTI_AddNode(Handler, -1, TEXT("EVENT")));
  EXPECT_FALSE(A->BTI_AddNode(Selector(), -1, TEXT("Event"))) << "a second handler is refused";
  EXPECT_FALSE(A->BTI_AddNode(B, -1, TEXT("Child")));
  EXPECT_TRUE(A->BTI_RemoveNode(-7)) << "any index";
  EXPECT_FALSE(A->BTI_RemoveNode(0));

  // The sequence's list: append, replace inside, never twice, never outside.
  EXPECT_TRUE(Seq->BTI_AddNode(A, -1, TEXT("child")));
  EXPECT_TRUE(Seq->BTI_AddNode(B, -1, TEXT("Child")));
  EXPECT_FALSE(Seq->BTI_AddNode(A, -1, TEXT("Child")));
  auto* C = Action();
  EXPECT_FALSE(Seq->BTI_AddNode(C, 2, TEXT("Child")));
  // With A and B in the list the valid indices are 0 and 1. Index 2 was refused above, even though
  // it is one past the end, and index 1 overwrites B, leaving A and C.
  EXPECT_TRUE(Seq->BTI_AddNode(C, 1, TEXT("Child")));
  EXPECT_TRUE(Seq->mChildList == TArray<UGSOBehaviorLogicNode*>({A, C}));
  EXPECT_TRUE(Seq->BTI_AddNode(Handler, -1, TEXT("Event")));
  EXPECT_FALSE(Seq->BTI_AddNode(B, -1, TEXT("Default")));
  // The children A and C take 0 and 1, which puts the handler at 2. Once it is cleared, the same
  // index finds nothing to remove and the call fails.
  EXPECT_TRUE(Seq->BTI_RemoveNode(2)) << "the last index is the handler";
  EXPECT_EQ(Seq->mEventHandler, nullptr);
  EXPECT_FALSE(Seq->BTI_RemoveNode(2));
  EXPECT_FALSE(Seq->BTI_RemoveNode(3));
  EXPECT_TRUE(Seq->BTI_RemoveNode(0));
  EXPECT_TRUE(Seq->mChildList == TArray<UGSOBehaviorLogicNode*>({C}));

  // The selector: the default slot, and removal of an action leaves the conditions.
  auto* Sel = Selector();
  auto* Guard = New<UGSOBConditionEventType>();
  // Two conditions match the two actions added next. After action 0 is removed, B slides to index
  // 0 while both conditions stay, so B then falls under the first condition instead of the second.
  Sel->mConditionList = {Guard, Guard};
  EXPECT_TRUE(Sel->BTI_AddNode(A, -1, TEXT("Child")));
  EXPECT_TRUE(Sel->BTI_AddNode(B, -1, TEXT("Child")));
  EXPECT_TRUE(Sel->BTI_AddNode(C, -1, TEXT("default")));
  EXPECT_FALSE(Sel->BTI_AddNode(Action(), -1, TEXT("Default")));
  // Two actions take 0 and 1 and the default takes 2, so 3 is the handler's index, and that slot
  // is empty.
  EXPECT_FALSE(Sel->BTI_RemoveNode(3)) << "no handler";
  EXPECT_TRUE(Sel->BTI_RemoveNode(2));
  EXPECT_EQ(Sel->mDefaultAction, nullptr);
  EXPECT_TRUE(Sel->BTI_RemoveNode(0));
  EXPECT_TRUE(Sel->mActionList == TArray<UGSOBehaviorLogicNode*>({B}));
  EXPECT_EQ(Sel->mConditionList.Num(), 2);

  // The single slots of the parallel flow and the sub-tree root.
  auto* Flow = New<UGSOBParallelFlowNode>();
  auto* Root = New<UGSOBSubTreeRootNode>();
  EXPECT_FALSE(Flow->BTI_AddNode(A, -1, TEXT("SubTree")));
  EXPECT_TRUE(Flow->BTI_AddNode(A, -1, TEXT("Node")));
  EXPECT_FALSE(Flow->BTI_AddNode(B, -1, TEXT("Node")));
  EXPECT_TRUE(Root->BTI_AddNode(B, -1, TEXT("SubTree")));
  EXPECT_FALSE(Root->BTI_AddNode(A, -1, TEXT("Child")));
  EXPECT_TRUE(Flow->BTI_AddNode(Handler, -1, TEXT("Event")));
  // The index is not range checked here. With both slots filled, 5 clears the handler and keeps
  // the child; further down, the root has no handler and -1 clears its child.
  EXPECT_TRUE(Flow->BTI_RemoveNode(5));
  EXPECT_EQ(Flow->mEventHandler, nullptr);
  EXPECT_EQ(Flow->mFlowNode, A);
  EXPECT_TRUE(Root->BTI_RemoveNode(-1));
  EXPECT_EQ(Root->mSubTreeNode, nullptr);
  EXPECT_FALSE(Root->BTI_RemoveNode(0));
}

// The sequence is treated as one column, with the children in order and the handler below them. A
// move changes places with the neighbour, and whatever would land in the handler slot must be a
// selector; otherwise the move is refused and nothing changes.
TEST_F(GSOBTreeEditingTest, ASequenceMovesChildrenAndOnlySelectorsIntoTheHandler) {
  auto* A = Action();
  auto* B = Action();
  auto* S1 = Selector();
  auto* S2 = Selector();
  auto* Seq = Sequence();
  Seq->mChildList = {A, B};

  EXPECT_FALSE(Seq->BTI_MoveChildNodeUp(A)) << "already first";
  EXPECT_TRUE(Seq->BTI_MoveChildNodeUp(B));
  EXPECT_TRUE(Seq->mChildList == TArray<UGSOBehaviorLogicNode*>({B, A}));
  EXPECT_FALSE(Seq->BTI_MoveChildNodeDown(A)) << "an action never becomes the handler";
  EXPECT_FALSE(Seq->BTI_MoveChildNodeUp(Action())) << "not a child";
  EXPECT_FALSE(Seq->BTI_MoveChildNodeUp(nullptr));

  Seq->mChildList = {A, S1};
  EXPECT_TRUE(Seq->BTI_MoveChildNodeDown(S1)) << "a last selector becomes the handler";
  EXPECT_EQ(Seq->mEventHandler, S1);
  EXPECT_TRUE(Seq->mChildList == TArray<UGSOBehaviorLogicNode*>({A}));
  // Moving S1 up would push A, the last child, into the handler slot. A is an action, so the swap
  // is refused.
  EXPECT_FALSE(Seq->BTI_MoveChildNodeUp(S1)) << "the last child is no selector";
  EXPECT_FALSE(Seq->BTI_MoveChildNodeDown(S1)) << "nothing below the handler";

  // S1 is still the handler at this point. Moving S2 down therefore exchanges the two, and S1
  // takes the place at the end of the list that S2 has left.
  Seq->mChildList = {A, S2};
  EXPECT_TRUE(Seq->BTI_MoveChildNodeDown(S2)) << "the old handler goes to the end of the list";
  EXPECT_EQ(Seq->mEventHandler, S2);
  EXPECT_TRUE(Seq->mChildList == TArray<UGSOBehaviorLogicNode*>({A, S1}));
  EXPECT_TRUE(Seq->BTI_MoveChildNodeUp(S2)) << "the handler swaps with a last selector";
  EXPECT_EQ(Seq->mEventHandler, S1);
  EXPECT_TRUE(Seq->mChildList == TArray<UGSOBehaviorLogicNode*>({A, S2}));

  // With an empty list there is nothing to swap with, so the handler simply moves into the list
  // and its slot is left null.
  Seq->mChildList.Empty();
  EXPECT_TRUE(Seq->BTI_MoveChildNodeUp(S1)) << "with no children the handler becomes the only one";
  EXPECT_EQ(Seq->mEventHandler, nullptr);
  EXPECT_TRUE(Seq->mChildList == TArray<UGSOBehaviorLogicNode*>({S1}));
}

// For a selector the column is actions, then default, then handler. Conditions belong to positions
// and not to actions, so reordering actions changes which condition guards each of them.
TEST_F(GSOBTreeEditingTest, ASelectorsMovedActionTakesTheConditionOfItsNewPlace) {
  auto* A = Action();
  auto* B = Action();
  auto* D = Selector();
  auto* H = Selector();
  auto* First = New<UGSOBConditionEventType>();
  auto* Second = New<UGSOBConditionEventType>();
  auto* Sel = Selector();
  Sel->mConditionList = {First, Second};
  Sel->mActionList = {A, B};

  EXPECT_TRUE(Sel->BTI_MoveChildNodeUp(B));
  EXPECT_TRUE(Sel->mActionList == TArray<UGSOBehaviorLogicNode*>({B, A}));
  EXPECT_TRUE(Sel->mConditionList == TArray<UGSOBCondition*>({First, Second})) << "conditions stay at their index";
  EXPECT_EQ(B->BTI_GetBTreeNodeToolTip(Sel), First->ToString());

  // A is last in the list and the default is empty, so A leaves the list and fills the slot. From
  // here on the default is occupied, and each move across that border is an exchange with the last
  // action.
  EXPECT_TRUE(Sel->BTI_MoveChildNodeDown(A)) << "the last action becomes the default";
  EXPECT_EQ(Sel->mDefaultAction, A);
  EXPECT_TRUE(Sel->mActionList == TArray<UGSOBehaviorLogicNode*>({B}));
  EXPECT_TRUE(Sel->BTI_MoveChildNodeUp(A)) << "the default swaps with the last action";
  EXPECT_EQ(Sel->mDefaultAction, B);
  EXPECT_TRUE(Sel->mActionList == TArray<UGSOBehaviorLogicNode*>({A}));
  EXPECT_TRUE(Sel->BTI_MoveChildNodeDown(A)) << "with a default, the two trade places";
  EXPECT_EQ(Sel->mDefaultAction, A);
  EXPECT_TRUE(Sel->mActionList == TArray<UGSOBehaviorLogicNode*>({B}));
  EXPECT_FALSE(Sel->BTI_MoveChildNodeDown(A)) << "an action default never becomes the handler";

  // With the action list empty, D and H are the only nodes left in the column. Both are selectors,
  // so either may be the handler and they can trade places in both directions.
  Sel->mActionList.Empty();
  Sel->mDefaultAction = D;
  Sel->mEventHandler = H;
  EXPECT_TRUE(Sel->BTI_MoveChildNodeDown(D));
  EXPECT_EQ(Sel->mEventHandler, D);
  EXPECT_EQ(Sel->mDefaultAction, H);
  EXPECT_TRUE(Sel->BTI_MoveChildNodeUp(D)) << "the handler swaps with a selector default";
  EXPECT_EQ(Sel->mEventHandler, H);
  EXPECT_TRUE(Sel->BTI_MoveChildNodeUp(D)) << "with no actions the default becomes the only one";
  EXPECT_TRUE(Sel->mActionList == TArray<UGSOBehaviorLogicNode*>({D}));
  EXPECT_EQ(Sel->mDefaultAction, nullptr);
  // D has moved into the action list and left the default empty. Moving the handler up looks only
  // at the default slot, so it fails even though a selector is among the actions.
  EXPECT_FALSE(Sel->BTI_MoveChildNodeUp(H)) << "no selector default to swap with";
  EXPECT_FALSE(Sel->BTI_MoveChildNodeDown(H));
}

TEST_F(GSOBTreeEditingTest, AParallelFlowAndASubTreeRootSwapTheirChildWithTheHandler) {
  auto* Flow = New<UGSOBParallelFlowNode>();
  auto* Root = New<UGSOBSubTreeRootNode>();
  const struct {
    UGSOBehaviorLogicNode* Node;
    // A reference to the node's own child pointer, so that the loop can write mFlowNode and
    // mSubTreeNode through one name. The const on the table does not stop this, as it does not
    // reach through the reference.
    UGSOBehaviorLogicNode*& Own;
  } Cases[] = {{Flow, Flow->mFlowNode}, {Root, Root->mSubTreeNode}};
  for (const auto& Case : Cases) {
    auto* A = Action();
    auto* S = Selector();
    auto* H = Selector();
    Case.Own = A;
    Case.Node->mEventHandler = H;
    EXPECT_FALSE(Case.Node->BTI_MoveChildNodeUp(H)) << "an action is never the handler";
    EXPECT_FALSE(Case.Node->BTI_MoveChildNodeDown(A));
    EXPECT_FALSE(Case.Node->BTI_MoveChildNodeUp(A));
    // With selectors in both slots the swap is allowed: S goes down to the handler and H comes up
    // as the child.
    Case.Own = S;
    EXPECT_TRUE(Case.Node->BTI_MoveChildNodeDown(S));
    EXPECT_EQ(Case.Node->mEventHandler, S);
    EXPECT_EQ(Case.Own, H);
    // Clearing the child drops H from the node altogether, which is why the last check of the loop
    // treats H as a stranger.
    Case.Own = nullptr;
    EXPECT_TRUE(Case.Node->BTI_MoveChildNodeUp(S)) << "over an empty child";
    EXPECT_EQ(Case.Node->mEventHandler, nullptr);
    EXPECT_EQ(Case.Own, S);
    EXPECT_FALSE(Case.Node->BTI_MoveChildNodeDown(H)) << "not a child";
  }
}

// The arguments are the node, its old parent, its index there and the target. The node is added
// first and removed from the source only if that succeeded. Removal goes by index and not by node,
// so the caller must pass the index that really holds the dragged node.
TEST_F(GSOBTreeEditingTest, ADropAddsAtTheTargetAndThenRemovesFromTheSourceIndex) {
  auto* Source = Sequence();
  auto* A = Action();
  auto* B = Action();
  auto* C = Action();
  Source->mChildList = {A, B, C};

  // Onto the selector itself: appended to its actions, and the source loses the entry at the given index.
  auto* Sel = Selector();
  EXPECT_TRUE(Sel->BTI_DragAndDropNode(B, Source, 1, Sel));
  EXPECT_TRUE(Sel->mActionList == TArray<UGSOBehaviorLogicNode*>({B}));
  EXPECT_TRUE(Source->mChildList == TArray<UGSOBehaviorLogicNode*>({A, C}));

  // A refused drop leaves the source as it was.
  EXPECT_FALSE(Sel->BTI_DragAndDropNode(B, Source, 0, Sel)) << "already one of its actions";
  EXPECT_FALSE(Sel->BTI_DragAndDropNode(New<UGSOBConditionEventType>(), Source, 0, Sel));
  // Index 0 of the source holds A, so a removal carried out despite the refusals would show up
  // here as a missing A.
  EXPECT_TRUE(Source->mChildList == TArray<UGSOBehaviorLogicNode*>({A, C}));

  // A paste keeps the source.
  EXPECT_TRUE(Sel->BTI_PasteNode(A, nullptr)) << "into the empty default";
  // A null target stands for an empty child slot. Of the selector's two empty single slots, the
  // default takes the node before the handler does.
  EXPECT_EQ(Sel->mDefaultAction, A);
  EXPECT_TRUE(Source->mChildList == TArray<UGSOBehaviorLogicNode*>({A, C}));

  // Onto the occupied default: it becomes a child of the default.
  auto* Inner = Sequence();
  Sel->mDefaultAction = Inner;
  // The source is now A and C, so index 1 is C. Inner already fills the default slot, so it
  // receives C as its own child and stays the default.
  EXPECT_TRUE(Sel->BTI_DragAndDropNode(C, Source, 1, Inner));
  EXPECT_TRUE(Inner->mChildList == TArray<UGSOBehaviorLogicNode*>({C}));
  EXPECT_TRUE(Source->mChildList == TArray<UGSOBehaviorLogicNode*>({A}));
  EXPECT_FALSE(Sel->BTI_PasteNode(A, B)) << "onto an action: offered to it as a child, which it refuses";
}

// For a sequence the null target can only mean the empty handler slot, and that slot takes only a
// selector. Once it is filled, dropping on the handler passes the node on to it.
TEST_F(GSOBTreeEditingTest, TheHandlerSlotTakesADroppedSelectorAndPassesOtherNodesToIt) {
  auto* Seq = Sequence();
  auto* Handler = Selector();
  auto* A = Action();
  auto* Child = Action();
  Seq->mChildList = {Child};

  EXPECT_FALSE(Seq->BTI_PasteNode(A, nullptr)) << "an empty handler slot takes no action";
  EXPECT_TRUE(Seq->BTI_PasteNode(Handler, nullptr));
  EXPECT_EQ(Seq->mEventHandler, Handler);
  EXPECT_TRUE(Seq->BTI_PasteNode(A, Handler)) << "a non-selector on the handler becomes the handler's child";
  EXPECT_EQ(Seq->mEventHandler, Handler);
  EXPECT_TRUE(Handler->mActionList == TArray<UGSOBehaviorLogicNode*>({A}));
  EXPECT_TRUE(Seq->BTI_PasteNode(Action(), Seq)) << "on the sequence itself: appended";
  EXPECT_EQ(Seq->mChildList.Num(), 2);
  EXPECT_FALSE(Seq->BTI_PasteNode(Action(), Child)) << "an action takes no children";
  EXPECT_FALSE(Seq->BTI_PasteNode(Action(), Sequence())) << "not a target of this sequence";

  // The empty handler child of a parallel flow, with its own child set.
  auto* Flow = New<UGSOBParallelFlowNode>();
  auto* Inner = Sequence();
  Flow->mFlowNode = Inner;
  auto* Dropped = Selector();
  auto* From = Sequence();
  From->mChildList = {Dropped};
  EXPECT_FALSE(Flow->BTI_DragAndDropNode(Dropped, From, 0, Flow)) << "the node itself is no target";
  // The refused drop just above left From untouched, so index 0 still holds Dropped. The null
  // target picks the flow's empty handler, since its child slot is already filled by Inner.
  EXPECT_TRUE(Flow->BTI_DragAndDropNode(Dropped, From, 0, nullptr));
  EXPECT_EQ(Flow->mEventHandler, Dropped);
  EXPECT_EQ(Flow->mFlowNode, Inner);
  EXPECT_EQ(From->mChildList.Num(), 0);
  EXPECT_TRUE(Flow->BTI_PasteNode(A, Inner));
  EXPECT_TRUE(Inner->mChildList == TArray<UGSOBehaviorLogicNode*>({A}));

  // The conditional: an empty branch takes the node, an occupied one passes it on.
  auto* Cond = New<UGSOBConditionalNode>();
  // Only the True branch is filled, so a null target resolves to the False branch.
  Cond->mTrueConditionAction = Inner;
  auto* B = Action();
  EXPECT_TRUE(Cond->BTI_PasteNode(B, nullptr)) << "the empty False branch";
  EXPECT_EQ(Cond->mFalseConditionAction, B);
  EXPECT_TRUE(Cond->BTI_PasteNode(Action(), Inner));
  // Inner still holds A from the parallel flow part above, so the node passed on to it here is its
  // second child.
  EXPECT_EQ(Inner->mChildList.Num(), 2);
  EXPECT_FALSE(Cond->BTI_PasteNode(Action(), Cond)) << "the node itself is no target";
}

// An action's only slot is its handler. While that is empty the action accepts just a selector;
// afterwards other nodes are passed on to the handler.
TEST_F(GSOBTreeEditingTest, AnActionTakesADroppedSelectorAsHandlerAndTheSystemNodeTakesOneRoot) {
  auto* Owner = Action();
  auto* Seq = Sequence();
  auto* From = Sequence();
  auto* Handler = Selector();
  From->mChildList = {Seq, Handler};

  EXPECT_FALSE(Owner->BTI_PasteNode(Seq, Owner)) << "no handler yet: only a selector";
  EXPECT_FALSE(Owner->BTI_DragAndDropNode(Seq, From, 0, Owner));
  EXPECT_EQ(From->mChildList.Num(), 2);
  // From holds Seq at 0 and Handler at 1, so index 1 removes Handler and leaves Seq.
  EXPECT_TRUE(Owner->BTI_DragAndDropNode(Handler, From, 1, Owner));
  EXPECT_EQ(Owner->mEventHandler, Handler);
  EXPECT_TRUE(From->mChildList == TArray<UGSOBehaviorLogicNode*>({Seq}));
  // Seq ends up in Handler while it is still listed in From, because a paste never detaches the
  // node from where it was.
  EXPECT_TRUE(Owner->BTI_PasteNode(Seq, nullptr)) << "with a handler, a paste goes to the handler";
  EXPECT_TRUE(Handler->mActionList == TArray<UGSOBehaviorLogicNode*>({Seq}));
  auto* Other = Action();
  // A null source is allowed for a drag: the node is added and there is nothing to remove it from.
  EXPECT_TRUE(Owner->BTI_DragAndDropNode(Other, nullptr, 0, Handler)) << "a drag goes to its target";
  EXPECT_TRUE(Handler->mActionList == TArray<UGSOBehaviorLogicNode*>({Seq, Other}));

  auto* System = New<UGSOBehaviorSystemNode>();
  EXPECT_FALSE(System->BTI_PasteNode(New<UGSOBConditionEventType>(), nullptr));
  // Handler lists Seq at 0 and Other at 1, so after Seq becomes the root, removing index 0 leaves
  // Other.
  EXPECT_TRUE(System->BTI_DragAndDropNode(Seq, Handler, 0, nullptr));
  EXPECT_EQ(System->mLogicNode, Seq);
  EXPECT_TRUE(Handler->mActionList == TArray<UGSOBehaviorLogicNode*>({Other}));
  EXPECT_FALSE(System->BTI_PasteNode(Action(), nullptr)) << "a second root is refused";
  EXPECT_TRUE(System->BTI_PasteNode(Action(), Seq)) << "on the root: offered to it as a child";
  EXPECT_EQ(Seq->mChildList.Num(), 1);
  // The hook has no slots for logic nodes, so even a paste onto an empty place fails.
  EXPECT_FALSE(New<UGSOBSubTreeHookNode>()->BTI_PasteNode(Action(), nullptr));
}

}  // namespace
