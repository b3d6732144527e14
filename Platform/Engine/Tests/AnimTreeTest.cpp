/*
 * Builds small animation trees from test blends and poses, evaluates them through the fixture's
 * Instance and checks the pose program that gets recorded. A tree is wired bottom up and hung on
 * Tree->Children[0]. Evaluate then gives Instance the nodes, weights and program, which the tests
 * decode into ops or look up by FindNode. The same Instance also carries per-node weights,
 * relevance flags, the tick order and the input and output blackboards, so some tests go on to
 * tick it by hand and read those. Two tests at the end need no tree and work on a blackboard and
 * on input names alone.
 */
#include "AnimTestClasses.h"

#include "UnScriptHandlers.h"

#include <gtest/gtest.h>

namespace {

using FBlendBase = FAnimNodeBlendBaseHandler;

// The one child with weight adds its push and nothing else. Its 0.3 leaves no Scale or Normalize
// behind, and the two children of weight 0 leave no op at all.
TEST_F(FAnimTest, OneRelevantChildRecordsExactlyItsOwnProgram) {
  UAnimTree* Tree = NewTree();
  UTestAnimBlend* Blend = NewBlend(Tree);
  Blend->AddChild(NewPose(Tree, 0), 0.3f);
  Blend->AddChild(NewPose(Tree, 1), 0.f);
  Blend->AddChild(NewPose(Tree, 2), 0.f);
  Tree->Children[0].Anim = Blend;
  Evaluate(Tree);
  EXPECT_EQ(OpcodesOf(Instance.GetProgram()), (std::vector<BYTE>{POSEOP_PushPose}));
}

// Two relevant children give five ops: push the first, scale it by its blend weight, push the
// second, accumulate it with its own weight, normalize. The blend weights come from remapping by
// blend type and then, for types other than linear, dividing by the sum.
TEST_F(FAnimTest, RelevantChildrenBlendByTheirRemappedWeights) {
  const struct {
    BYTE mBlendType;
    FLOAT mWeights[2];
    FLOAT mBlendWeights[2];
  } Cases[] = {
      {ABT_Linear, {0.5f, 0.5f}, {0.5f, 0.5f}},
      // 3w^2 - 2w^3 of 0.25 and 0.75 already sum to 1: no normalisation.
      {ABT_Cubic, {0.25f, 0.75f}, {0.15625f, 0.84375f}},
      // Linear weights are used as they are, also when they do not sum to 1.
      {ABT_Linear, {0.5f, 0.25f}, {0.5f, 0.25f}},
      // Other types are normalised: sin-remapped 0.5 and 0.25 are 0.5 and 0.14645.
      {ABT_Sinusoidal, {0.5f, 0.25f}, {0.5f / 0.64645f, 0.14645f / 0.64645f}},
  };
  for (const auto& Case : Cases) {
    // The fixture's Instance serves all the cases, so the tree of the previous case is let go
    // before the next one is evaluated.
    Instance.Release();
    UAnimTree* Tree = NewTree();
    UTestAnimBlend* Blend = NewBlend(Tree, Case.mBlendType);
    Blend->AddChild(NewPose(Tree, 0), Case.mWeights[0]);
    Blend->AddChild(NewPose(Tree, 1), Case.mWeights[1]);
    Tree->Children[0].Anim = Blend;
    Evaluate(Tree);
    const std::vector<FRecordedOp> Ops = DecodeProgram(Instance.GetProgram());
    // An assertion rather than an expectation, because the lines below index Ops up to 4 and would
    // read past a shorter program.
    ASSERT_EQ(Ops.size(), 5u);
    EXPECT_EQ(Ops[0].Op, POSEOP_PushPose);
    EXPECT_EQ(Ops[1].Op, POSEOP_Scale);
    EXPECT_NEAR(Ops[1].Weight, Case.mBlendWeights[0], 1e-4f) << (INT)Case.mBlendType;
    EXPECT_EQ(Ops[2].Op, POSEOP_PushPose);
    EXPECT_EQ(Ops[3].Op, POSEOP_Accumulate);
    EXPECT_NEAR(Ops[3].Weight, Case.mBlendWeights[1], 1e-4f) << (INT)Case.mBlendType;
    EXPECT_EQ(Ops[4].Op, POSEOP_Normalize);
  }
}

TEST_F(FAnimTest, RemapWeightByBlendType) {
  const struct {
    BYTE mType;
    FLOAT mIn, mOut;
  } Cases[] = {
      {ABT_Linear, 0.25f, 0.25f},           {ABT_Cubic, 0.25f, 0.15625f},
      {ABT_Sinusoidal, 0.25f, 0.1464466f},  {ABT_EaseInOutExponent2, 0.25f, 0.125f},
      {ABT_EaseInOutExponent3, 0.25f, 0.0625f}, {ABT_EaseInOutExponent3, 0.75f, 0.9375f},
      {ABT_EaseInOutExponent5, 0.25f, 0.015625f}, {ABT_Cubic, 1.5f, 0.f},
      {ABT_Linear, -0.5f, 0.f},
  };
  for (const auto& Case : Cases) {
    EXPECT_NEAR(FBlendBase::RemapWeight(Case.mType, Case.mIn), Case.mOut, 1e-5f) << (INT)Case.mType << " " << Case.mIn;
  }
}

// Two relevant parents share one blend node: the first one's recording keeps it for the second.
TEST_F(FAnimTest, ANodeSharedByTwoParentsIsRecordedOnceAndCached) {
  // The tree is a diamond: Top holds First and Second, and both hold Shared. First and Second have
  // a single relevant child, so they add no ops of their own to the program.
  UAnimTree* Tree = NewTree();
  UTestAnimBlend* Shared = NewBlend(Tree);
  Shared->AddChild(NewPose(Tree, 0), 0.5f);
  Shared->AddChild(NewPose(Tree, 1), 0.5f);
  UTestAnimBlend* First = NewBlend(Tree);
  First->AddChild(Shared, 1.f);
  UTestAnimBlend* Second = NewBlend(Tree);
  Second->AddChild(Shared, 1.f);
  UTestAnimBlend* Top = NewBlend(Tree);
  Top->AddChild(First, 0.5f);
  Top->AddChild(Second, 0.5f);
  Tree->Children[0].Anim = Top;
  Evaluate(Tree);
  const std::vector<FRecordedOp> Ops = DecodeProgram(Instance.GetProgram());
  // The first five ops are Shared's own blend, recorded while First is walked, and CacheStore
  // keeps the result. Scale then applies First's share in Top, CacheFetch stands in for walking
  // Shared again under Second, and Accumulate and Normalize finish Top.
  const std::vector<BYTE> Expected = {POSEOP_PushPose,   POSEOP_Scale,     POSEOP_PushPose,   POSEOP_Accumulate,
                                      POSEOP_Normalize,  POSEOP_CacheStore, POSEOP_Scale,     POSEOP_CacheFetch,
                                      POSEOP_Accumulate, POSEOP_Normalize};
  ASSERT_EQ(OpcodesOf(Instance.GetProgram()), Expected);
  // Shared has two relevant parent links. The first is served by the recording itself, which
  // leaves one fetch for the store to count.
  EXPECT_EQ(Ops[5].Count, 1);
  EXPECT_EQ(Ops[7].Key, Ops[5].Key);
  const INT SharedNode = Instance.FindNode(Shared);
  // Links are counted from relevant parents: Shared has First and Second, Top has the tree, and
  // node 0 is the tree itself, with nothing above it.
  EXPECT_EQ(Instance.CountRelevantParentLinks(SharedNode), 2);
  EXPECT_EQ(Instance.CountRelevantParentLinks(Instance.FindNode(Top)), 1);
  EXPECT_EQ(Instance.CountRelevantParentLinks(0), 0);
  // The program runs: one pose left at the end.
  EXPECT_TRUE(Instance.GetProgram().IsComplete(FALSE));
  // The shared node ticks after both its parents.
  const TArray<INT>& Order = Instance.GetTickList();
  // A node's total weight is derived from its parents, so both have to be ticked before the node
  // that hangs below them.
  EXPECT_GT(Order.FindItemIndex(SharedNode), Order.FindItemIndex(Instance.FindNode(Second)));
  EXPECT_GT(Order.FindItemIndex(SharedNode), Order.FindItemIndex(Instance.FindNode(First)));
}

TEST_F(FAnimTest, RootMotionComesFromTheSourceChildOnly) {
  UAnimTree* Tree = NewTree();
  UTestAnimBlend* Blend = NewBlend(Tree);
  // All three poses carry root motion and equal weights, so a root weight of 0 can come only from
  // the choice of source child and not from the blend weights.
  for (INT i = 0; i < 3; ++i) Blend->AddChild(NewPose(Tree, i, TRUE), 1.f / 3.f);
  Blend->mRootMotionSourceChild = 1;
  Tree->Children[0].Anim = Blend;
  Evaluate(Tree);
  std::vector<FRecordedOp> Roots;
  // Keeps the root ops that carry the blend and drops the pose ops and ROOTOP_Push, so the indices
  // below count the blending of root atoms alone.
  for (const FRecordedOp& Op : DecodeProgram(Instance.GetProgram())) {
    if (Op.Op == ROOTOP_Scale || Op.Op == ROOTOP_Accumulate || Op.Op == ROOTOP_Normalize) Roots.push_back(Op);
  }
  // Walked from the last child back: child 2, child 1, child 0.
  ASSERT_EQ(Roots.size(), 4u);
  EXPECT_EQ(Roots[0].Op, ROOTOP_Scale);
  // Child 2 is not the source, yet its root atom is still recorded, with weight 0. Only child 1
  // adds its third.
  EXPECT_FLOAT_EQ(Roots[0].Weight, 0.f);
  EXPECT_EQ(Roots[1].Op, ROOTOP_Accumulate);
  EXPECT_NEAR(Roots[1].Weight, 1.f / 3.f, 1e-6f);
  EXPECT_EQ(Roots[2].Op, ROOTOP_Accumulate);
  EXPECT_FLOAT_EQ(Roots[2].Weight, 0.f);
  EXPECT_EQ(Roots[3].Op, ROOTOP_Normalize);
  EXPECT_TRUE(Instance.GetProgram().IsComplete(TRUE));
}

// The base pose pushes no root atom, so the additive child's atom has nothing to be added to. The
// second ROOTOP_Push supplies that base before ROOTOP_Accumulate runs.
TEST_F(FAnimTest, AnAdditiveChildWithRootMotionUnderABaseWithoutGetsAnIdentityAtomFirst) {
  UAnimTree* Tree = NewTree();
  UTestAnimBlend* Blend = NewBlend(Tree);
  Blend->AddChild(NewPose(Tree, 0), 1.f);
  Blend->AddChild(NewPose(Tree, 1, TRUE), 0.5f, TRUE);
  Tree->Children[0].Anim = Blend;
  Evaluate(Tree);
  const std::vector<BYTE> Expected = {POSEOP_PushPose, POSEOP_PushPose, ROOTOP_Push,  POSEOP_AddScaled,
                                      ROOTOP_Push,     ROOTOP_Accumulate, ROOTOP_Normalize};
  EXPECT_EQ(OpcodesOf(Instance.GetProgram()), Expected);
  const std::vector<FRecordedOp> Ops = DecodeProgram(Instance.GetProgram());
  // The child's weight of 0.5 is used twice, once to add its pose and once to accumulate its root
  // motion.
  EXPECT_FLOAT_EQ(Ops[3].Weight, 0.5f);
  EXPECT_FLOAT_EQ(Ops[5].Weight, 0.5f);
}

// Two ways to have no base: Empty has no children, and the one non-additive child of OnlyAdditive
// has weight 0. Both start from the reference pose, so Top still gets a pose from each of them to
// blend.
TEST_F(FAnimTest, ABlendWithoutABaseChildRecordsTheReferencePose) {
  UAnimTree* Tree = NewTree();
  UTestAnimBlend* Empty = NewBlend(Tree);
  UTestAnimBlend* OnlyAdditive = NewBlend(Tree);
  OnlyAdditive->AddChild(NewPose(Tree, 0), 0.f);
  OnlyAdditive->AddChild(NewPose(Tree, 1), 1.f, TRUE);
  UTestAnimBlend* Top = NewBlend(Tree);
  Top->AddChild(Empty, 0.5f);
  Top->AddChild(OnlyAdditive, 0.5f);
  Tree->Children[0].Anim = Top;
  Evaluate(Tree);
  // Empty gives the first PushRefPose, which Top scales. OnlyAdditive gives its own PushRefPose
  // with the additive pose added to it, and Top then accumulates that result and normalizes.
  const std::vector<BYTE> Expected = {POSEOP_PushRefPose, POSEOP_Scale,     POSEOP_PushRefPose, POSEOP_PushPose,
                                      POSEOP_AddScaled,   POSEOP_Accumulate, POSEOP_Normalize};
  EXPECT_EQ(OpcodesOf(Instance.GetProgram()), Expected);
  EXPECT_TRUE(Instance.GetProgram().IsComplete(FALSE));
}

TEST_F(FAnimTest, TheMirrorNodeMirrorsItsChildAndItsRootMotion) {
  UAnimTree* Tree = NewTree();
  UAnimNodeMirror* Mirror = ConstructObject<UAnimNodeMirror>(Tree);
  // The mirror node is constructed with its child slot in place, so the pose is linked directly
  // instead of through AddChild.
  Mirror->Children[0].Anim = NewPose(Tree, 0, TRUE);
  Tree->Children[0].Anim = Mirror;
  Evaluate(Tree);
  EXPECT_EQ(OpcodesOf(Instance.GetProgram()),
            (std::vector<BYTE>{POSEOP_PushPose, ROOTOP_Push, POSEOP_Mirror, ROOTOP_Mirror}));
  EXPECT_TRUE(Instance.GetProgram().IsComplete(TRUE));
  Instance.Release();
  Mirror->bEnableMirroring = 0;
  // The flag is changed on the node object after the tree was compiled, so the compiled form is
  // dropped to let the next Evaluate see it. With mirroring off the node adds no ops and the
  // child's two remain.
  Tree->InvalidateCompiledTree();
  Evaluate(Tree);
  EXPECT_EQ(OpcodesOf(Instance.GetProgram()), (std::vector<BYTE>{POSEOP_PushPose, ROOTOP_Push}));
}

// A node's total weight is the product of the weights on the way down to it: Leaf gets 0.4 * 0.5 =
// 0.2. Relevance follows from that total, and the script events fire when it changes.
TEST_F(FAnimTest, WeightsFlowDownAndRelevanceIsTracked) {
  UAnimTree* Tree = NewTree();
  UTestAnimBlend* Top = NewBlend(Tree);
  UTestAnimBlend* Inner = NewBlend(Tree);
  UTestAnimPose* Leaf = NewPose(Tree, 0);
  UTestAnimPose* Idle = NewPose(Tree, 1);
  Inner->AddChild(Leaf, 0.5f);
  Top->AddChild(Inner, 0.4f);
  Top->AddChild(Idle, 0.f);
  Tree->Children[0].Anim = Top;
  INT Became = 0, Ceased = 0;
  // The handlers are bound to the pose class, so they count events of Leaf and Idle alike. They
  // are set before Evaluate because Leaf becomes relevant during it.
  FScopedScriptHandler OnBecome(UTestAnimPose::StaticClass(), FName(TEXT("OnBecomeRelevant")),
                                [&](FScriptCallContext&) { ++Became; });
  FScopedScriptHandler OnCease(UTestAnimPose::StaticClass(), FName(TEXT("OnCeaseRelevant")),
                               [&](FScriptCallContext&) { ++Ceased; });
  Evaluate(Tree);
  const INT LeafNode = Instance.FindNode(Leaf);
  EXPECT_FLOAT_EQ(Instance.GetInstance(LeafNode).NodeTotalWeight, 0.2f);
  EXPECT_TRUE(Instance.GetInstance(LeafNode).Flags & ANIMNODEF_Relevant);
  EXPECT_TRUE(Instance.GetInstance(LeafNode).Flags & ANIMNODEF_MarkedByParent);
  EXPECT_FALSE(Instance.GetInstance(Instance.FindNode(Idle)).Flags & ANIMNODEF_Relevant);
  // Leaf alone is counted: Idle has weight 0 and raises no event.
  EXPECT_EQ(Became, 1);

  // A frozen mesh keeps every weight, whatever the nodes' own weights do meanwhile.
  Instance.GetInstance(Instance.FindNode(Top)).Children[0].Weight = 0.f;
  Instance.Tick(0.f, ANIMUPDATE_Frozen);
  EXPECT_FLOAT_EQ(Instance.GetInstance(LeafNode).NodeTotalWeight, 0.2f);
  EXPECT_EQ(Ceased, 0);
  // Thawed, the weight that went to nothing takes the leaf out.
  Instance.Tick(0.f);
  EXPECT_FLOAT_EQ(Instance.GetInstance(LeafNode).NodeTotalWeight, 0.f);
  EXPECT_EQ(Ceased, 1);
  // Giving the weight back makes Leaf relevant again, and the event fires a second time.
  Instance.GetInstance(Instance.FindNode(Top)).Children[0].Weight = 0.4f;
  Instance.Tick(0.f);
  EXPECT_EQ(Became, 2);
}

TEST_F(FAnimTest, PublishingListeningAndTheHeaviestChild) {
  UAnimTree* Tree = NewTree();
  UTestAnimBlend* Top = NewBlend(Tree);
  UTestAnimBlend* Inner = NewBlend(Tree);
  Inner->mInputKeyName = FName(TEXT("Locomotion"));
  Inner->bPublishState = 1;
  Inner->bListenToInput = 1;
  Inner->bMarkHeaviestChild = 1;
  UTestAnimPose* Light = NewPose(Tree, 0);
  UTestAnimPose* Heavy = NewPose(Tree, 1);
  Inner->AddChild(Light, 0.25f);
  Inner->AddChild(Heavy, 0.75f);
  Top->AddChild(Inner, 0.5f);
  Top->AddChild(NewPose(Tree, 2), 0.5f);
  Tree->Children[0].Anim = Top;
  Evaluate(Tree);
  // The same key, made from the node's input name, serves both directions: the node's state is
  // read from the outputs under it, and a value is written to the inputs under it further down.
  const DWORD Key = GetAnimInputKey(FName(TEXT("Locomotion")));
  FAnimPublishedNodeState State;
  ASSERT_TRUE(Instance.GetOutputs().Read(Key, &State, sizeof(State)));
  EXPECT_EQ(State.Flags & ANIMPUBLISH_Relevant, ANIMPUBLISH_Relevant);
  // The published weight is the node's share in the whole tree, here the 0.5 it has under Top, and
  // not the weights of its children.
  EXPECT_FLOAT_EQ(State.Weight, 0.5f);
  EXPECT_TRUE(Instance.GetInstance(Instance.FindNode(Heavy)).Flags & ANIMNODEF_HeaviestChild);
  EXPECT_FALSE(Instance.GetInstance(Instance.FindNode(Light)).Flags & ANIMNODEF_HeaviestChild);

  // A changed input restarts the listening node's relevant children, once.
  const FLOAT Value = 1.f;
  Instance.GetInputs().Write(Key, &Value, sizeof(Value));
  Instance.Tick(0.f);
  // Heavy has been relevant since Evaluate and no weight has changed, so the flag here marks the
  // restart that the input caused.
  EXPECT_TRUE(Instance.GetInstance(Instance.FindNode(Heavy)).Flags & ANIMNODEF_JustBecameRelevant);
  // The tick clears the changed flag after acting on it, which is what keeps the next tick from
  // restarting the children again.
  EXPECT_FALSE(Instance.GetInputs().GetEntry(Instance.GetInputs().FindEntry(Key)).Flags & ANIMVAR_Changed);
}

TEST_F(FAnimTest, CollectionAncestorsAndCycles) {
  UAnimTree* Tree = NewTree();
  UTestAnimBlend* Top = NewBlend(Tree);
  UTestAnimBlend* Inner = NewBlend(Tree);
  UTestAnimPose* Leaf = NewPose(Tree, 0);
  Inner->AddChild(Leaf, 1.f);
  // A link back up is dropped.
  Inner->AddChild(Top, 0.f);
  Top->AddChild(Inner, 1.f);
  Tree->Children[0].Anim = Top;
  Evaluate(Tree);
  // The four are the tree, Top, Inner and Leaf. The link from Inner back to Top adds no node.
  EXPECT_EQ(Instance.NumNodes(), 4);
  TArray<INT> Poses;
  Instance.CollectNodesOfClass(Instance.FindNode(Top), UTestAnimPose::StaticClass(), Poses);
  ASSERT_EQ(Poses.Num(), 1);
  EXPECT_EQ(Poses[0], Instance.FindNode(Leaf));
  // The first argument is the node that is asked about, the second its possible ancestor.
  EXPECT_TRUE(Instance.IsAncestor(Instance.FindNode(Leaf), Instance.FindNode(Top)));
  EXPECT_FALSE(Instance.IsAncestor(Instance.FindNode(Top), Instance.FindNode(Leaf)));
  // Type checks follow the handler hierarchy upwards: a per-bone blend counts as a blend and as a
  // blend base, while a sequence is neither.
  EXPECT_TRUE(GetAnimNodeHandler(ANIMNODE_BlendPerBone)->IsNodeOfType(ANIMNODE_Blend));
  EXPECT_TRUE(GetAnimNodeHandler(ANIMNODE_BlendPerBone)->IsNodeOfType(ANIMNODE_BlendBase));
  EXPECT_FALSE(GetAnimNodeHandler(ANIMNODE_Sequence)->IsNodeOfType(ANIMNODE_BlendBase));
}

TEST_F(FAnimTest, TreesPastThePoseMachineAreRefusedAndKeepThePose) {
  // Nine nested blends of two children each hold a buffer per level.
  UAnimTree* Tree = NewTree();
  UAnimNode* Below = NewPose(Tree, 0);
  for (INT i = 0; i < 9; ++i) {
    UTestAnimBlend* Blend = NewBlend(Tree);
    Blend->AddChild(NewPose(Tree, 1), 0.5f);
    // The deeper blend goes in as the second child, so the first child's pose is held while
    // everything below is recorded. At the innermost level that makes ten poses at once, one per
    // blend and the last pose.
    Blend->AddChild(Below, 0.5f);
    Below = Blend;
  }
  Tree->Children[0].Anim = Below;
  // Goes through the steps by hand because the result of RecordPose is what is being tested.
  Instance.Init(Tree->GetCompiledTree(), &Skeleton, nullptr, TArray<UAnimSet*>());
  Instance.Tick(0.f);
  EXPECT_FALSE(Instance.RecordPose(List));
  EXPECT_FALSE(Instance.GetProgram().IsValid());
  // Submitting after a refused recording is allowed. FinishJobs then reports that no new pose came
  // out.
  Instance.SubmitJobs();
  EXPECT_FALSE(Instance.FinishJobs());
}

TEST(AnimBlackboard, VariablesKeepTheirSizeOrderAndChangedFlag) {
  FAnimBlackboard Board;
  const DWORD B = GetAnimInputKey(FName(TEXT("BoardB"))), A = GetAnimInputKey(FName(TEXT("BoardA")));
  const FLOAT Two[2] = {1.f, 2.f};
  // Sizes are in bytes: 8 holds the two floats. Adding the same key with the same size returns the
  // offset it already has, and a different size returns INDEX_NONE.
  const INT OffsetB = Board.FindOrAdd(B, 8, Two);
  EXPECT_EQ(Board.FindOrAdd(B, 8, nullptr), OffsetB) << "an existing variable keeps its value";
  EXPECT_EQ(Board.FindOrAdd(B, 4, nullptr), INDEX_NONE) << "and its size";
  EXPECT_EQ(Board.Get<FLOAT>(OffsetB)[1], 2.f);
  const FLOAT One = 3.f;
  EXPECT_TRUE(Board.Write(A, &One, 4));
  // Entries are sorted by key and not by the order of adding, so an index can shift when a
  // variable is added. That is why the entry is looked up with FindEntry each time.
  EXPECT_EQ(Board.GetEntry(0).Key, Min(A, B));
  EXPECT_TRUE(Board.GetEntry(Board.FindEntry(A)).Flags & ANIMVAR_Changed);
  // The flag is cleared by hand, so that the next write of an equal value can show that it stays
  // clear.
  Board.GetEntry(Board.FindEntry(A)).Flags = 0;
  EXPECT_TRUE(Board.Write(A, &One, 4));
  EXPECT_FALSE(Board.GetEntry(Board.FindEntry(A)).Flags & ANIMVAR_Changed) << "the same value changes nothing";
  EXPECT_FALSE(Board.Write(A, Two, 8));
  // Key 0 is no variable. It is also the key that ResolveAnimInputKey gives for NAME_None.
  EXPECT_EQ(Board.FindOrAdd(0, 4, nullptr), INDEX_NONE);
  EXPECT_EQ(GetAnimInputName(A), FName(TEXT("BoardA")));
}

// A name starting with "./" is placed under the path of its sub-tree and others are left as they
// are. Slashes at the end of the path are dropped first, so "//" counts as no path and "./Speed"
// becomes plain "Speed".
TEST(AnimBlackboard, InputNamesResolveAgainstTheirSubTree) {
  const struct {
    const TCHAR* mName;
    const TCHAR* mPath;
    const TCHAR* mResolved;
  } Cases[] = {
      {TEXT("./Speed"), TEXT("Legs"), TEXT("Legs/Speed")},
      {TEXT("./Speed"), TEXT("Legs/"), TEXT("Legs/Speed")},
      {TEXT("./Speed"), TEXT("//"), TEXT("Speed")},
      {TEXT("./Speed"), TEXT(""), TEXT("Speed")},
      {TEXT("Speed"), TEXT("Legs"), TEXT("Speed")},
  };
  for (const auto& Case : Cases) {
    EXPECT_STREQ(*ResolveAnimInputName(Case.mName, Case.mPath), Case.mResolved) << Case.mName << " " << Case.mPath;
  }
  EXPECT_EQ(ResolveAnimInputKey(FName(TEXT("./Speed")), TEXT("Legs")), GetAnimInputKey(FName(TEXT("Legs/Speed"))));
  EXPECT_EQ(ResolveAnimInputKey(NAME_None, TEXT("Legs")), 0u);
}

TEST_F(FAnimTest, TheBlendListMovesItsWeightsToTheActiveChild) {
  UAnimTree* Tree = NewTree();
  UAnimNodeBlendList* List = ConstructObject<UAnimNodeBlendList>(Tree);
  UTestAnimPose* First = NewPose(Tree, 0);
  UTestAnimPose* Second = NewPose(Tree, 1);
  List->AddChild(First);
  List->AddChild(Second);
  List->bPlayActiveChild = 1;
  Tree->Children[0].Anim = List;
  INT Restarts = 0;
  FScopedScriptHandler OnBecome(UTestAnimPose::StaticClass(), FName(TEXT("OnBecomeRelevant")),
                                [&](FScriptCallContext&) { ++Restarts; });
  Evaluate(Tree);
  const INT Node = Instance.FindNode(List);
  // The pointer is held across the ticks below, so each check reads the live weights of the node.
  const FAnimChildEntry* Children = Instance.GetInstance(Node).Children;
  EXPECT_EQ(Children[0].Weight, 1.f);
  EXPECT_EQ(Children[1].Weight, 0.f);
  EXPECT_EQ(Restarts, 1);

  // A switch restarts the child and moves the weights linearly over the blend time.
  FAnimNodeBlendListHandler::SetActiveChildOf(Instance, Node, 1, 0.4f);
  // The restart comes from the call itself, before the next tick, and depends on bPlayActiveChild
  // set above.
  EXPECT_EQ(Restarts, 2);
  Instance.Tick(0.1f);
  // 0.1 s of a 0.4 s blend moves a quarter of the weight.
  EXPECT_NEAR(Children[1].Weight, 0.25f, 1e-5f);
  EXPECT_NEAR(Children[0].Weight, 0.75f, 1e-5f);
  // Switching back to a child that still holds 0.75 of the weight takes a quarter of the time.
  FAnimNodeBlendListHandler::SetActiveChildOf(Instance, Node, 0, 0.4f);
  // The child lacks 0.25, so the blend takes 0.25 * 0.4 = 0.1 s. After half of that it has 0.75 +
  // 0.125 = 0.875, and after the other half exactly 1.
  Instance.Tick(0.05f);
  EXPECT_NEAR(Children[0].Weight, 0.875f, 1e-5f);
  Instance.Tick(0.05f);
  EXPECT_EQ(Children[0].Weight, 1.f);
  EXPECT_EQ(Children[1].Weight, 0.f);

  // A node that must not blend switches at once; an index out of range changes nothing.
  Instance.GetInstance(Node).Flags |= ANIMNODEF_NoBlend;
  FAnimNodeBlendListHandler::SetActiveChildOf(Instance, Node, 1, 0.4f);
  EXPECT_EQ(Children[1].Weight, 1.f);
  EXPECT_EQ(Children[0].Weight, 0.f);
  // The list has two children, so 2 is the first index out of range.
  FAnimNodeBlendListHandler::SetActiveChildOf(Instance, Node, 2, 0.4f);
  EXPECT_EQ(Children[1].Weight, 1.f);
}

}  // namespace
