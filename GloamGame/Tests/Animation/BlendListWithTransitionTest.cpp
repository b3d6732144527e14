// The blend list with transition: which transition a switch plays, how long it plays before the
// node blends on, the requests that cut it short, and the last slot that only a transition list
// may fill.
#include "GloamAnimNodeHandlers.h"

#include "UnAnimSequence.h"
#include "UnObjPackage.h"

#include <gtest/gtest.h>

namespace {

// Builds a small tree without mesh component or world: a blend node with three looping idles at 0
// to 2 and a transition list at 3. Tests ask for a child, tick the instance and read the node's
// state back.
class BlendListWithTransitionTest : public testing::Test {
protected:
  void SetUp() override {
    RegisterGloamAnimNodeHandlers();
    UObject* Outer = UObject::GetTransientPackage();
    Set = ConstructObject<UAnimSet>(Outer);
    Set->AddSequence(FName(TEXT("BLWT_Idle")))->SequenceLength = 2.f;
    Set->AddSequence(FName(TEXT("BLWT_Turn")))->SequenceLength = 1.f;
    Skeleton.BoneNames.AddItem(FName(TEXT("Root")));
    Skeleton.RefPose.AddItem(FBoneTransform());
    Skeleton.Parents.AddItem(0);
    Skeleton.MirrorTable.AddItem(FMirrorTableEntry());

    Tree = ConstructObject<UAnimTree>(Outer);
    Blend = ConstructObject<UGloamAnimNode_BlendListWithTransition>(Tree);
    Tree->Children[0].Anim = Blend;
    // Taken by reference to the pointer, so the new node lands in the Children array as well as
    // under the blend node. Three entries here are what puts the list at index 3.
    for (UAnimNodeSequence*& Child : Children) {
      Child = Sequence(TEXT("BLWT_Idle"), TRUE);
      Blend->AddChild(Child);
    }
    List = ConstructObject<UGloamAnimNode_TransitionList>(Tree);
    Blend->AddChild(List);
    // Child 0 of the list plays a one-second turn, child 1 has no animation.
    Turn = Sequence(TEXT("BLWT_Turn"), FALSE);
    List->AddChild(Turn);
    List->AddChild(Sequence(nullptr, FALSE));
    // Entry i goes with child i of the list. Entry 0 leads from 0 to 1 and plays the turn. Entry 1
    // has -1 as its source, which matches any child, and leads to 2 with the child that has no
    // animation.
    List->Transitions.AddItem(Element(0, 1, 0.2f, 0.3f));
    List->Transitions.AddItem(Element(-1, 2, 0.1f, 0.f));
  }

  UAnimNodeSequence* Sequence(const TCHAR* Name, UBOOL bLoop) {
    UAnimNodeSequence* Node = ConstructObject<UAnimNodeSequence>(Tree);
    Node->AnimSeqName = Name ? FName(Name) : NAME_None;
    Node->bPlaying = 1;
    Node->bLooping = bLoop ? 1 : 0;
    return Node;
  }
  static FGloamTransitionListElement Element(INT From, INT To, FLOAT In, FLOAT Out) {
    FGloamTransitionListElement Result;
    Result.FromChild = From;
    Result.ToChild = To;
    Result.BlendInTime = In;
    Result.BlendOutTime = Out;
    return Result;
  }
  // Compiles the tree anew and starts a fresh instance, so changes to the nodes must be made
  // before this call and changes to the instance after it. State, Request and Active need the node
  // index found here.
  void Start() {
    Tree->InvalidateCompiledTree();
    TArray<UAnimSet*> Sets;
    Sets.AddItem(Set);
    Instance.Init(Tree->GetCompiledTree(), &Skeleton, nullptr, Sets);
    Node = Instance.FindNode(Blend);
    ASSERT_NE(Node, INDEX_NONE);
  }
  const FGloamBlendListWithTransitionInstance& State() {
    return static_cast<const FGloamBlendListWithTransitionInstance&>(Instance.GetInstance(Node));
  }
  void Request(INT Child, FLOAT BlendTime = 0.25f) { FAnimNodeBlendListHandler::SetActiveChildOf(Instance, Node, Child, BlendTime); }
  INT Active() { return static_cast<const FAnimBlendListInstance&>(Instance.GetInstance(Node)).ActiveChildIndex; }

  UAnimSet* Set = nullptr;
  FAnimSkeleton Skeleton;
  UAnimTree* Tree = nullptr;
  UGloamAnimNode_BlendListWithTransition* Blend = nullptr;
  UAnimNodeSequence* Children[3] = {};
  UGloamAnimNode_TransitionList* List = nullptr;
  UAnimNodeSequence* Turn = nullptr;
  FAnimTreeInstance Instance;
  INT Node = INDEX_NONE;
};

// From 1 to 2 and from 0 to 2 both meet the entry with source -1. From 1 to 0 finds nothing, as no
// entry leads to 0.
TEST_F(BlendListWithTransitionTest, TheFirstMatchingEntryInTableOrderIsTheTransition) {
  Start();
  const FAnimNodeConst& ListConst = Instance.GetConst(Instance.FindNode(List));
  const struct {
    INT From, To, Expected;
  } Cases[] = {{0, 1, 0}, {1, 2, 1}, {0, 2, 1}, {1, 0, INDEX_NONE}, {255, 1, INDEX_NONE}, {0, 255, INDEX_NONE}};
  for (const auto& Case : Cases) {
    EXPECT_EQ(FGloamAnimNode_TransitionListHandler::FindTransition(ListConst, Case.From, Case.To), Case.Expected)
        << Case.From << " -> " << Case.To;
  }
}

TEST_F(BlendListWithTransitionTest, ASwitchPlaysItsTransitionUntilTheBlendOutPointThenBlendsOn) {
  Start();
  EXPECT_EQ(State().CurrentChild, 0) << "right after start-up the first request is a direct switch";
  EXPECT_EQ(State().TransitionState, 0);
  Instance.Tick(0.1f);

  Request(1);
  EXPECT_EQ(State().TransitionState, 1);
  EXPECT_EQ(State().PendingChild, 1);
  EXPECT_EQ(Active(), 3) << "the node stands on its transition list";
  // One second of turn with 0.3 s of blend-out: about 0.7 s on the transition.
  FLOAT Played = 0.f;
  // The second condition ends the loop after two seconds if the transition never finishes, so a
  // fault shows as a failed check and not as a hang.
  while (State().TransitionState == 1 && Played < 2.f) {
    Instance.Tick(0.05f);
    Played += 0.05f;
  }
  // The turn lasts 1 s and blends out over 0.3 s, which leaves 0.7 s, or 14 ticks of 0.05. The
  // tolerance allows for one tick more or less.
  EXPECT_NEAR(Played, 0.7f, 0.051f);
  EXPECT_EQ(State().CurrentChild, 1);
  EXPECT_EQ(State().PendingChild, GLOAMANIM_NoChild);
  EXPECT_EQ(Active(), 1);
}

// Each row first goes from 0 to 1 by entry 0, so 1 is pending. The next request is matched from
// that pending child: 1 to 2 finds entry 1 and the node stays on the list at 3 with 2 pending,
// while 1 to 0 finds none and switches directly.
TEST_F(BlendListWithTransitionTest, RequestsThatCutATransitionShort) {
  const struct {
    const char* What;
    INT Second;
    UBOOL bAllowSwitch;
    INT ExpectedActive, ExpectedState, ExpectedPending;
  } Cases[] = {
      {"the pending child again ends it at once", 1, TRUE, 1, 0, GLOAMANIM_NoChild},
      {"another child with a transition from the pending one switches transitions", 2, TRUE, 3, 1, 2},
      {"unless switching is not allowed", 2, FALSE, 2, 0, GLOAMANIM_NoChild},
      {"a child without a transition ends it", 0, TRUE, 0, 0, GLOAMANIM_NoChild},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.What);
    Blend->bAllowTransitionSwitch = Case.bAllowSwitch;
    Start();
    Instance.Tick(0.1f);
    Request(1);
    ASSERT_EQ(State().TransitionState, 1);
    Instance.Tick(0.1f);
    Request(Case.Second);
    EXPECT_EQ(Active(), Case.ExpectedActive);
    EXPECT_EQ(State().TransitionState, Case.ExpectedState);
    EXPECT_EQ(State().PendingChild, Case.ExpectedPending);
  }
}

TEST_F(BlendListWithTransitionTest, ATransitionWithoutAnimationEndsOnTheNextTick) {
  Start();
  Request(1);
  Instance.Tick(0.1f);
  // Asking for the pending child again ends the running transition at once, which brings the node
  // to child 1 without ticking through the turn.
  Request(1);  // standing on child 1
  ASSERT_EQ(State().CurrentChild, 1);
  Request(2);
  EXPECT_EQ(State().TransitionState, 1) << "the list's child 1 is a sequence node, though it plays nothing";
  Instance.Tick(0.05f);
  EXPECT_EQ(State().TransitionState, 0);
  EXPECT_EQ(State().CurrentChild, 2);
  EXPECT_EQ(Active(), 2);
}

TEST_F(BlendListWithTransitionTest, WithTheNoBlendFlagNoTransitionPlays) {
  Start();
  // Set on the running instance, so it has to follow Start, which builds a new one. Without the
  // flag this same request would play entry 0.
  Instance.GetInstance(Node).Flags |= ANIMNODEF_NoBlend;
  Request(1);
  EXPECT_EQ(State().TransitionState, 0);
  EXPECT_EQ(State().CurrentChild, 1);
  EXPECT_EQ(Active(), 1);
}

TEST_F(BlendListWithTransitionTest, ALastChildThatIsNoTransitionListNeverPlays) {
  UGloamAnimNode_BlendByInteger* Plain = ConstructObject<UGloamAnimNode_BlendByInteger>(Tree);
  UAnimNodeSequence* Last = Sequence(TEXT("BLWT_Idle"), TRUE);
  Plain->AddChild(Sequence(TEXT("BLWT_Idle"), TRUE));
  Plain->AddChild(Last);
  // The plain blend node takes the place of the fixture's own under the root. Start looks for the
  // old node and cannot be used, so its steps are repeated here.
  Tree->Children[0].Anim = Plain;
  Tree->InvalidateCompiledTree();
  TArray<UAnimSet*> Sets;
  Sets.AddItem(Set);
  Instance.Init(Tree->GetCompiledTree(), &Skeleton, nullptr, Sets);
  const INT PlainNode = Instance.FindNode(Plain);
  ASSERT_NE(PlainNode, INDEX_NONE);
  EXPECT_EQ(Instance.GetConst(PlainNode).Children[1].Node, INDEX_NONE);
  FAnimNodeBlendListHandler::SetActiveChildOf(Instance, PlainNode, 1, 0.f);
  Instance.Tick(0.1f);
  const INT LastNode = Instance.FindNode(Last);
  // The child may be missing from the compiled tree altogether. The first test must come first,
  // because an instance can only be fetched with a valid index.
  EXPECT_TRUE(LastNode == INDEX_NONE || !(Instance.GetInstance(LastNode).Flags & ANIMNODEF_Relevant));
}

}  // namespace
