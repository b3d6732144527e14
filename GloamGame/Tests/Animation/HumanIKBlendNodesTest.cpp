// The HumanIK blend nodes: how a blend value spreads over the children, how the results of several
// branches are mixed, and how the list and integer nodes switch and rebuild their children.
#include "GloamAnimNodeHumanIK.h"
#include "HumanIKTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Builds small HumanIK node trees by hand and checks the weights, active child and mixed effector
// results they produce. The multi blend shares its weight between neighbouring children, while the
// list, integer and condition nodes pick one active child and move the weight to it over a blend
// time. Relevance flags decide whether such a switch takes time or snaps, so the helpers set them
// before InitHumanIK. The last tests edit a node's range or entries and check that its children
// and the arrays beside them stay in step.
template <class T> T* MakeNode() { return ConstructObject<T>(UObject::GetTransientPackage()); }

// The children start with no weight and are named C0, C1 and so on, which the title test relies
// on. The node is not initialised here; callers that need InitHumanIK call it themselves.
template <class T> T* MakeBlend(INT _NumChildren) {
  T* Node = MakeNode<T>();
  for (INT i = 0; i < _NumChildren; ++i) {
    Node->AddHumanIKChild(MakeNode<UAnimNodeHumanIKBase>(), 0.f, FName(*FString::Printf(TEXT("C%d"), i)));
  }
  return Node;
}

// The value is scaled by the number of children less one, and the fraction is shared by the two
// neighbours. With three children 0.9 becomes 1.8, so child 1 gets 0.2 and child 2 gets 0.8. NaN
// counts as 0.
TEST(HumanIKBlendNodes, BlendValueSpreadsOverNeighbouringChildrenAndStaysInsideThem) {
  const struct {
    FLOAT Value;
    FLOAT Weights[3];
  } Cases[] = {
      {0.f, {1.f, 0.f, 0.f}},   {0.25f, {0.5f, 0.5f, 0.f}}, {0.5f, {0.f, 1.f, 0.f}},
      {1.f, {0.f, 0.f, 1.f}},   {0.9f, {0.f, 0.2f, 0.8f}},
      // Script values outside [0, 1] act as the nearest end.
      {1.5f, {0.f, 0.f, 1.f}},  {-2.f, {1.f, 0.f, 0.f}},    {std::nanf(""), {1.f, 0.f, 0.f}},
  };
  for (const auto& Case : Cases) {
    UGloamAnimNodeHIKMultiBlend* Node = MakeBlend<UGloamAnimNodeHIKMultiBlend>(3);
    EXPECT_TRUE(Node->SetBlendValue(Case.Value));
    ASSERT_EQ(Node->Children.Num(), 3);
    for (INT i = 0; i < 3; ++i) EXPECT_NEAR(Node->Children[i].Weight, Case.Weights[i], 1e-5f) << Case.Value << " " << i;
  }
  // With no children there is nothing to weight, but the value is still accepted and kept.
  UGloamAnimNodeHIKMultiBlend* Empty = MakeNode<UGloamAnimNodeHIKMultiBlend>();
  EXPECT_TRUE(Empty->SetBlendValue(0.5f));
  EXPECT_EQ(Empty->GetBlendValue(), 0.5f);
}

// The same 0.25 points at different children: scaled to 0.5 over three children, the multi blend
// names the lower neighbour with its weight, while the list rounds up to child 1.
TEST(HumanIKBlendNodes, TitlesNameTheChildTheValuePointsAt) {
  UGloamAnimNodeHIKMultiBlend* Multi = MakeBlend<UGloamAnimNodeHIKMultiBlend>(3);
  Multi->SetBlendValue(0.25f);
  EXPECT_STREQ(*Multi->GetNodeTitle(), TEXT("0.25 C0(W:0.50)"));
  EXPECT_STREQ(*MakeNode<UGloamAnimNodeHIKMultiBlend>()->GetNodeTitle(), TEXT("0.00"));
  UGloamAnimNodeHIKBlendList* List = MakeBlend<UGloamAnimNodeHIKBlendList>(3);
  List->InitHumanIK(nullptr);
  List->SetBlendValue(0.25f);
  EXPECT_STREQ(*List->GetNodeTitle(), TEXT("0.25 C1"));
  UGloamAnimNodeHIKBlendByInteger* Integer = MakeBlend<UGloamAnimNodeHIKBlendByInteger>(2);
  Integer->InitHumanIK(nullptr);
  Integer->SetActiveChild(1, 0.f);
  EXPECT_STREQ(*Integer->GetNodeTitle(), TEXT("1 C1"));
}

class HumanIKBlendEvaluationTest : public ::testing::Test {
protected:
  FVector HeadAt(FHumanIKRecord& _Record) { return _Record.GetEffector(HIKEffector_Head).Translation; }
  FHumanIKTestBody Body;
};

TEST_F(HumanIKBlendEvaluationTest, OneRelevantChildGivesItsOwnResult) {
  UGloamAnimNodeHIKMultiBlend* Node = MakeNode<UGloamAnimNodeHIKMultiBlend>();
  UAnimNodeHumanIKEffectorSet* Leaf = MakeEffectorLeaf(HIKEffector_Head, FVector(10.f, 20.f, 30.f), 0.7f);
  Node->AddHumanIKChild(Leaf, 0.6f);
  // A child of no weight and a child that is no HumanIK node take no part.
  Node->AddHumanIKChild(MakeEffectorLeaf(HIKEffector_Head, FVector(-50.f, 0.f, 0.f), 1.f), 1e-5f);
  Node->AddChild(MakeNode<UAnimNodeSequence>(), 1.f);
  FHumanIKRecord Record = Body.Record();
  Node->EvaluateHumanIK(Record);
  EXPECT_EQ(HeadAt(Record), FVector(10.f, 20.f, 30.f));
  EXPECT_EQ(Record.GetEffectorParameter(HIKEffector_Head, HIKParameter_TranslationReach), 0.7f);
  EXPECT_FALSE(Leaf->IsFirstEvaluation());
  EXPECT_TRUE(Cast<UAnimNodeHumanIKBase>(Node->Children[1].Anim)->IsFirstEvaluation());
}

// Weights are divided by their sum, so 1 and 1 act like 0.5 and 0.5. Position, reach and rotation
// all follow the second child's share: 0.75 gives X 75, reach 0.75 and three quarters of the 90
// degree turn.
TEST_F(HumanIKBlendEvaluationTest, EqualChildrenGiveTheMidpointAndWeightsNormalise) {
  const FQuat Quarter(FVector(0.f, 0.f, 1.f), PI / 2.f);
  const struct {
    FLOAT WeightA, WeightB;
    FLOAT ExpectedX, ExpectedReach, ExpectedAngle;
  } Cases[] = {
      {0.5f, 0.5f, 50.f, 0.5f, PI / 4.f},
      {1.f, 1.f, 50.f, 0.5f, PI / 4.f},
      {0.25f, 0.75f, 75.f, 0.75f, 3.f * PI / 8.f},
  };
  for (const auto& Case : Cases) {
    UGloamAnimNodeHIKMultiBlend* Node = MakeNode<UGloamAnimNodeHIKMultiBlend>();
    Node->AddHumanIKChild(MakeEffectorLeaf(HIKEffector_Head, FVector(0.f, 0.f, 160.f), 0.f), Case.WeightA);
    Node->AddHumanIKChild(MakeEffectorLeaf(HIKEffector_Head, FVector(100.f, 0.f, 160.f), 1.f, Quarter), Case.WeightB);
    FHumanIKRecord Record = Body.Record();
    // Evaluated twice: the reused copies must not carry anything over.
    Node->EvaluateHumanIK(Record);
    FHumanIKRecord Again = Body.Record();
    Node->EvaluateHumanIK(Again);
    const FBoneAtom Head = Again.GetEffector(HIKEffector_Head);
    EXPECT_NEAR(Head.Translation.X, Case.ExpectedX, 1e-3f) << Case.WeightA;
    EXPECT_NEAR(Head.Translation.Z, 160.f, 1e-3f);
    EXPECT_NEAR(Again.GetEffectorParameter(HIKEffector_Head, HIKParameter_RotationReach), Case.ExpectedReach, 1e-5f);
    // The angle of a unit quaternion is twice the arc cosine of W. Rounding can push W just past
    // 1, where acos would return NaN, hence the clamp.
    EXPECT_NEAR(2.f * std::acos(Clamp(Head.Rotation.W, -1.f, 1.f)), Case.ExpectedAngle, 1e-3f);
  }
}

TEST_F(HumanIKBlendEvaluationTest, WithoutRelevantChildrenTheRecordPassesThrough) {
  UGloamAnimNodeHIKMultiBlend* Node = MakeNode<UGloamAnimNodeHIKMultiBlend>();
  Node->AddHumanIKChild(MakeEffectorLeaf(HIKEffector_Head, FVector(1.f, 2.f, 3.f), 1.f), 0.f);
  // A full weight on an empty slot must not count as a relevant child.
  Node->AddChild(nullptr, 1.f);
  FHumanIKRecord Record = Body.Record();
  const FVector Before = HeadAt(Record);
  Node->EvaluateHumanIK(Record);
  EXPECT_EQ(HeadAt(Record), Before);
}

// The weight is passed in and out: it starts at 1 and is multiplied by each link on the way up.
// Leaf has 0.4 in Middle and Middle 0.5 in Top, which makes 0.2. A node that is not among the
// children gives 0.
TEST(HumanIKBlendNodes, RelativeWeightIsTheHeaviestPathUpTheChain) {
  UGloamAnimNodeHIKMultiBlend* Top = MakeNode<UGloamAnimNodeHIKMultiBlend>();
  UGloamAnimNodeHIKMultiBlend* Middle = MakeNode<UGloamAnimNodeHIKMultiBlend>();
  UAnimNodeHumanIKBase* Leaf = MakeNode<UAnimNodeHumanIKBase>();
  Top->AddHumanIKChild(Middle, 0.5f);
  Top->AddHumanIKChild(MakeNode<UAnimNodeHumanIKBase>(), 0.5f);
  Middle->AddHumanIKChild(Leaf, 0.4f);
  Middle->AddHumanIKChild(MakeNode<UAnimNodeHumanIKBase>(), 0.6f);
  FLOAT Weight = 1.f;
  Middle->GetRelativeWeight(Leaf, Weight);
  EXPECT_NEAR(Weight, 0.2f, 1e-6f);
  Weight = 1.f;
  Top->GetRelativeWeight(MakeNode<UAnimNodeHumanIKBase>(), Weight);
  EXPECT_EQ(Weight, 0.f);
}

// A list that is relevant and past its first tick, with three children.
UGloamAnimNodeHIKBlendList* MakeRunningList() {
  UGloamAnimNodeHIKBlendList* List = MakeBlend<UGloamAnimNodeHIKBlendList>(3);
  // Relevant without the just-became-relevant flag, so that a later switch takes its blend time
  // instead of snapping.
  List->RelevanceFlags = HIKRELEVANCE_Relevant;
  List->InitHumanIK(nullptr);
  return List;
}

TEST(HumanIKBlendNodes, ListBlendsToItsActiveChildOverTheTimeLeft) {
  UGloamAnimNodeHIKBlendList* List = MakeRunningList();
  // Set up with no weight anywhere, it snapped to its active child.
  EXPECT_EQ(List->Children[0].Weight, 1.f);
  List->SetActiveChild(2, 0.4f);
  EXPECT_FLOAT_EQ(List->mBlendTimeToGo, 0.4f);
  List->TickHumanIK(0.1f);
  EXPECT_NEAR(List->Children[2].Weight, 0.25f, 1e-5f);
  EXPECT_NEAR(List->Children[0].Weight, 0.75f, 1e-5f);
  // Asked again for the child it is blending to: only the distance left takes time.
  List->SetActiveChild(2, 0.4f);
  // Child 2 already has 0.25, so 0.75 of the full 0.4 seconds is left.
  EXPECT_NEAR(List->mBlendTimeToGo, 0.3f, 1e-5f);
  // A tick longer than the time left ends exactly on the target weights and does not overshoot.
  List->TickHumanIK(1.f);
  EXPECT_EQ(List->Children[2].Weight, 1.f);
  EXPECT_EQ(List->Children[0].Weight, 0.f);
  EXPECT_EQ(List->GetDominantChild(), List->Children[2].Anim);
  // An index outside the children is the first child.
  List->SetActiveChild(7, 0.f);
  EXPECT_EQ(List->mActiveChildIndex, 0);
  EXPECT_EQ(List->Children[0].Weight, 1.f);
}

TEST(HumanIKBlendNodes, ListThatJustBecameRelevantSnapsToItsActiveChild) {
  UGloamAnimNodeHIKBlendList* List = MakeRunningList();
  // With the second flag set, the 0.5 seconds asked for below are ignored and the weights jump at
  // once.
  List->RelevanceFlags = HIKRELEVANCE_Relevant | HIKRELEVANCE_JustBecameRelevant;
  List->SetActiveChild(1, 0.5f);
  EXPECT_EQ(List->mBlendTimeToGo, 0.f);
  EXPECT_EQ(List->Children[1].Weight, 1.f);
  // Weights moved by hand are put back on the first tick after becoming relevant.
  List->Children[1].Weight = 0.3f;
  List->TickHumanIK(0.01f);
  EXPECT_EQ(List->Children[1].Weight, 1.f);
}

// The value is scaled to the last index and rounded: with three children 0.24 gives 0.48 and child
// 0, 0.25 gives 0.5 and child 1, and 0.75 gives 1.5 and child 2. A value of 3 ends on the last
// child. Child 0 already has full weight, so choosing it takes no time.
TEST(HumanIKBlendNodes, ListBlendValuePicksTheNearestChildHalvesUp) {
  const struct {
    FLOAT Value;
    INT Active;
  } Cases[] = {{0.f, 0}, {0.24f, 0}, {0.25f, 1}, {0.74f, 1}, {0.75f, 2}, {1.f, 2}, {3.f, 2}};
  for (const auto& Case : Cases) {
    UGloamAnimNodeHIKBlendList* List = MakeRunningList();
    List->SetBlendValue(Case.Value);
    EXPECT_EQ(List->mActiveChildIndex, Case.Active) << Case.Value;
    EXPECT_NEAR(List->mBlendTimeToGo, Case.Active == 0 ? 0.f : 0.1f, 1e-6f) << Case.Value;
  }
}

// Each child stands for one integer from MinValue to MaxValue, so its index shifts when the
// minimum moves: value 2 sits at index 2 in the range 0 to 3 and at index 1 in the range 1 to 2.
// The edit is bracketed by PreEditChange, called while the old bounds still stand, and
// PostEditChange, which rebuilds the children.
TEST(HumanIKBlendNodes, IntegerRangeEditsRebuildTheChildrenKeepingThoseStillInRange) {
  UGloamAnimNodeHIKBlendByInteger* Node = MakeNode<UGloamAnimNodeHIKBlendByInteger>();
  Node->MinValue = 0;
  Node->MaxValue = 3;
  UAnimNodeHumanIKBase* Kept[4];
  for (INT i = 0; i < 4; ++i) {
    Kept[i] = MakeNode<UAnimNodeHumanIKBase>();
    Node->AddHumanIKChild(Kept[i], 0.f, FName(*FString::Printf(TEXT("Pose%d"), i)));
    // A child held twice by the node: both links go when it is dropped.
    if (i == 3) Kept[i]->ParentNodes.AddItem(Node);
  }
  Node->InitHumanIK(nullptr);
  // A marker on the child for value 2, which has to travel with that child to index 1.
  Node->mChildValues[2] = 7;

  // Set below the minimum: the bounds swap, leaving 1 to 2.
  Node->PreEditChange(FName(TEXT("MaxValue")));
  Node->MinValue = 2;
  Node->MaxValue = 1;
  Node->PostEditChange(FName(TEXT("MaxValue")));
  EXPECT_EQ(Node->MinValue, 1);
  EXPECT_EQ(Node->MaxValue, 2);
  ASSERT_EQ(Node->Children.Num(), 2);
  EXPECT_EQ(Node->Children[0].Anim, Kept[1]);
  EXPECT_EQ(Node->Children[1].Anim, Kept[2]);
  EXPECT_EQ(Node->Children[1].Name, FName(TEXT("Pose2")));
  EXPECT_EQ(Node->Children[0].Weight, 1.f);
  EXPECT_EQ(Node->mChildValues[1], 7);
  EXPECT_EQ(Node->mActiveChildIndex, 0);
  // Dropped children lose their link back to the node, while a kept child still has exactly one.
  EXPECT_EQ(Kept[0]->ParentNodes.Num(), 0);
  EXPECT_EQ(Kept[3]->ParentNodes.Num(), 0);
  EXPECT_EQ(Kept[1]->ParentNodes.Num(), 1);

  // Growing the range names the new children by their values.
  Node->PreEditChange(FName(TEXT("MaxValue")));
  Node->MaxValue = 4;
  Node->PostEditChange(FName(TEXT("MaxValue")));
  ASSERT_EQ(Node->Children.Num(), 4);
  // In the range 1 to 4 the last index, 3, stands for value 4. The new slot has a name but no node
  // yet.
  EXPECT_EQ(Node->Children[3].Name, FName(TEXT("4")));
  EXPECT_EQ(Node->Children[3].Anim, nullptr);
  EXPECT_EQ(Node->mTargetWeights.Num(), 4);
}

}  // namespace

// -- Blending by condition -------------------------------------------------------------------------

namespace {
// An operand that counts how often it is read.
class FCountingCondition : public FConditionNode {
public:
  // Keeps a reference to the caller's counter, which must outlive the condition.
  explicit FCountingCondition(INT& _Reads) : mReads(_Reads) {}
  FLOAT Evaluate(FConditionArgs*) override {
    ++mReads;
    return 1.f;
  }

private:
  INT& mReads;
};

// The number of entries may differ from the number of children, which one test uses on purpose.
// The expressions are filled in before InitHumanIK runs.
UGloamAnimNodeHIKBlendByCondition* MakeConditionBlend(std::initializer_list<const TCHAR*> _Expressions, INT _Children) {
  auto* Node = MakeBlend<UGloamAnimNodeHIKBlendByCondition>(_Children);
  for (const TCHAR* Expression : _Expressions) {
    // The reference is good only until the next AddZeroed, which may move the array, so it is
    // taken afresh for each entry.
    FGloamHIKConditionData& Entry = Node->mConditions(Node->mConditions.AddZeroed());
    Entry.Expression = Expression;
    Entry.BlendTime = 0.5f;
  }
  Node->RelevanceFlags = HIKRELEVANCE_Relevant;
  Node->InitHumanIK(nullptr);
  return Node;
}
}  // namespace

// Conditions are tried in entry order, and the first to reach 1 wins. The counting operand also
// returns 1, so only the order keeps child 2 from being chosen.
TEST(HumanIKBlendNodes, ConditionBlendSwitchesToTheFirstChildWhoseConditionReachesOne) {
  auto* Node = MakeConditionBlend({TEXT("0"), TEXT("1"), TEXT("1")}, 3);
  INT Reads = 0;
  // The entry's own condition is destroyed before its pointer is overwritten, or it would be lost.
  Node->mConditions(2).DestroyCondition();
  Node->mConditions(2).Condition = new FCountingCondition(Reads);
  Node->EvaluateConditions(FALSE);
  EXPECT_EQ(Node->mActiveChildIndex, 1);
  EXPECT_FLOAT_EQ(Node->mBlendTimeToGo, 0.5f) << "over its entry's time";
  EXPECT_EQ(Reads, 0) << "the conditions after the winner are never read";

  auto* Short = MakeConditionBlend({TEXT("0"), TEXT("0.99")}, 2);
  Short->EvaluateConditions(FALSE);
  EXPECT_EQ(Short->mActiveChildIndex, 0) << "0.99 is false";

  // Just relevant: it snaps.
  auto* Snap = MakeConditionBlend({TEXT("0"), TEXT("1")}, 2);
  Snap->RelevanceFlags = HIKRELEVANCE_Relevant | HIKRELEVANCE_JustBecameRelevant;
  Snap->TickHumanIK(0.01f);
  EXPECT_EQ(Snap->mActiveChildIndex, 1);
  EXPECT_EQ(Snap->Children[1].Weight, 1.f);

  // Saved entries past the children name no child.
  auto* Extra = MakeConditionBlend({TEXT("0"), TEXT("0"), TEXT("1")}, 2);
  // The only true condition is entry 2, but with two children there is no index 2, so child 0
  // stays active.
  Extra->EvaluateConditions(TRUE);
  EXPECT_EQ(Extra->mActiveChildIndex, 0);
}

// Entry names are made unique: of two entries called N the earlier becomes N1 and the later keeps
// its name. Each child is then named by its index and its entry's name, as in "0 : N1".
TEST(HumanIKBlendNodes, ConditionBlendNamesItsChildrenAfterItsEntriesAndFollowsTheirEdits) {
  auto* Node = MakeConditionBlend({TEXT("0"), TEXT("0")}, 2);
  Node->mConditions(0).Name = TEXT("N");
  Node->mConditions(1).Name = TEXT("N");
  Node->PostEditChange(FName(TEXT("Name")));
  EXPECT_EQ(Node->mConditions(0).Name, FString(TEXT("N1")));
  EXPECT_EQ(Node->mConditions(1).Name, FString(TEXT("N")));
  EXPECT_EQ(Node->Children[0].Name, FName(TEXT("0 : N1")));
  EXPECT_EQ(Node->Children[1].Name, FName(TEXT("1 : N")));

  auto* Five = MakeConditionBlend({TEXT("0"), TEXT("0"), TEXT("0"), TEXT("0"), TEXT("1")}, 5);
  // Valid indices here are 0 to 4, so 5 is the first one out of range. Removing or adding a child
  // changes the entries with it, since the two arrays are matched by index.
  Five->RemoveBlendChild(5);
  EXPECT_EQ(Five->Children.Num(), 5);
  EXPECT_EQ(Five->mConditions.Num(), 5) << "an index past the children removes nothing";
  Five->RemoveBlendChild(4);
  EXPECT_EQ(Five->Children.Num(), 4);
  EXPECT_EQ(Five->mConditions.Num(), 4);
  Five->AddBlendChild(MakeNode<UAnimNodeHumanIKBase>());
  EXPECT_EQ(Five->mConditions.Num(), 5) << "a new child gets an entry";
}
