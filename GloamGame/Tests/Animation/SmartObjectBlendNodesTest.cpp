// The smart-object blend nodes: the no-state child compiled in, no pose before the first state,
// the first choice without blending, a state no child has answered by an animation-end event, the
// interactant's forced last frame, and the is-interacting blend on an owner that is no NPC.
#include "GloamAnimNodeSmartObject.h"

#include "AnimSequenceTestSupport.h"

#include "UnAnimSequence.h"
#include "UnClassBuilder.h"
#include "UnObjPackage.h"
#include "WorkerPool.h"

#include <gtest/gtest.h>

#include <vector>

// Each test runs one smart-object blend node over two named state children and a transition list.
// Build lays out the children, compiles the tree and stores the node's index, which the State,
// Weight and switching helpers need. A test then sets a state name as an input, ticks, and reads
// the weights or scans the recorded pose program. This recorder replaces the shared animation-end
// notify from SetUp to TearDown and keeps the event names, which here are the state names being
// answered.
class USOBlendTestNotify : public UAnimNotify {
  DECLARE_CLASS(USOBlendTestNotify, UAnimNotify, 0, SmartObjectBlendNodesTest)

 public:
  void Notify(const FAnimNotifyEventRecord& Record) override { Seen.push_back(Record.EventName); }
  std::vector<FName> Seen;
};
IMPLEMENT_CLASS(USOBlendTestNotify) {}

namespace {

class SmartObjectBlendNodesTest : public testing::Test {
 protected:
  void SetUp() override {
    // SetUp runs once for each test, while the package registration outlives them, so later tests
    // skip it.
    if (!UObject::IsNativePackageRegistered(TEXT("SmartObjectBlendNodesTest"))) {
      UObject::StaticRegisterNativePackage(TEXT("SmartObjectBlendNodesTest"),
                                           [](FNativePackageContents& P) { P.Class<USOBlendTestNotify>(); });
    }
    RegisterGloamAnimNodeHandlers();
    UObject* Outer = UObject::GetTransientPackage();
    Set = ConstructObject<UAnimSet>(Outer);
    // The "Walk" sequence comes from this helper and gives the pose tests something to sample; the
    // forced-last-frame test counts on its end being at 1 second. The second clip is given only a
    // length, and a different one.
    ASSERT_TRUE(MakeRootWalk(Set));
    Set->AddSequence(FName(TEXT("SO_Close")))->SequenceLength = 1.5f;
    Skeleton.BoneNames.AddItem(FName(TEXT("Root")));
    Skeleton.RefPose.AddItem(FBoneTransform());
    Skeleton.Parents.AddItem(0);
    Skeleton.MirrorTable.AddItem(FMirrorTableEntry());
    Tree = ConstructObject<UAnimTree>(Outer);
    Ended = ConstructObject<USOBlendTestNotify>(Outer);
    Previous = GetSequenceEventNotify(ANIMEVENT_End);
    SetSequenceEventNotify(ANIMEVENT_End, Ended);
    JobListCreate(&List, 1);
  }
  void TearDown() override {
    // The notify is shared, so the earlier one has to return before other tests run.
    SetSequenceEventNotify(ANIMEVENT_End, Previous);
    Instance.Release();
    List.Release();
  }

  UAnimNodeSequence* Sequence(const TCHAR* _Name) {
    UAnimNodeSequence* Node = ConstructObject<UAnimNodeSequence>(Tree);
    Node->AnimSeqName = FName(_Name);
    return Node;
  }
  // Two state children ("Open", "Close") and the transition-list slot, as a designer lays them.
  template <class T> T* Build(FLOAT _SwitchBlendTime) {
    T* Node = ConstructObject<T>(Tree);
    Node->SwitchBlendTime = _SwitchBlendTime;
    Open = Sequence(TEXT("Walk"));
    // The child's name is what the state input is matched against, so these names and the test
    // inputs have to agree.
    Node->AddChild(Open, 0.f, FALSE, FName(TEXT("Open")));
    Node->AddChild(Sequence(TEXT("SO_Close")), 0.f, FALSE, FName(TEXT("Close")));
    // The list is last in the editor node, at index 2. In the compiled node the nameless no-state
    // child takes index 2 and this slot moves to 3.
    Node->AddChild(ConstructObject<UGloamAnimNode_TransitionList>(Tree));
    Tree->Children[0].Anim = Node;
    Tree->InvalidateCompiledTree();
    TArray<UAnimSet*> Sets;
    Sets.AddItem(Set);
    Instance.Init(Tree->GetCompiledTree(), &Skeleton, nullptr, Sets);
    NodeIndex = Instance.FindNode(Node);
    // An ASSERT macro returns without a value and cannot be used in a function that returns one,
    // so this only records the failure.
    EXPECT_NE(NodeIndex, INDEX_NONE);
    return Node;
  }
  void SetInput(const TCHAR* _Name, FName _Value) {
    const DWORD Key = GetAnimInputKey(FName(_Name));
    // Write fails when the input is not there yet; FindOrAdd then creates it with this value.
    // Either way the size passed is that of the value's own type, which is why names and integers
    // have separate overloads.
    if (!Instance.GetInputs().Write(Key, &_Value, (INT)sizeof(_Value))) Instance.GetInputs().FindOrAdd(Key, (INT)sizeof(_Value), &_Value);
  }
  void SetInput(const TCHAR* _Name, INT _Value) {
    const DWORD Key = GetAnimInputKey(FName(_Name));
    if (!Instance.GetInputs().Write(Key, &_Value, (INT)sizeof(_Value))) Instance.GetInputs().FindOrAdd(Key, (INT)sizeof(_Value), &_Value);
  }
  const FGloamSmartObjectBlendInstance& State() {
    return static_cast<const FGloamSmartObjectBlendInstance&>(Instance.GetInstance(NodeIndex));
  }
  // Index 2 is the compiled-in no-state child, and the time of 0 makes the switch immediate. Call
  // it only after Build.
  void SetActiveChildOfNoState() { FAnimNodeBlendListHandler::SetActiveChildOf(Instance, NodeIndex, 2, 0.f); }
  FLOAT Weight(INT _Child) { return Instance.GetInstance(NodeIndex).Children[_Child].Weight; }
  // Whether the recorded pose program pushes a sampled pose anywhere.
  UBOOL RecordsAnimatedPose() {
    const UBOOL bRecorded = Instance.RecordPose(List);
    UBOOL bPose = FALSE;
    const PoseProgram& Program = Instance.GetProgram();
    // Each operation has two leading bytes, so the loop needs both in range. The header's low five
    // bits are the operation and its top three a count of two-byte units; the second byte counts
    // further bytes. A header of 0x42 followed by 8 advances 2 + 2 * 2 + 8 = 14. A failed
    // recording skips the loop and reports no pose.
    for (INT At = 0; bRecorded && At + 1 < Program.GetLength();) {
      const BYTE Header = Program.GetData()[At];
      if ((Header & 31) == POSEOP_PushPose) bPose = TRUE;
      At += 2 + (Header >> 5) * 2 + Program.GetData()[At + 1];
    }
    // The work is submitted and finished before returning, so no job is still running when the
    // test ticks again.
    Instance.SubmitJobs();
    Instance.FinishJobs();
    return bPose;
  }

  UAnimSet* Set = nullptr;
  FAnimSkeleton Skeleton;
  UAnimTree* Tree = nullptr;
  UAnimNodeSequence* Open = nullptr;
  USOBlendTestNotify* Ended = nullptr;
  UAnimNotify* Previous = nullptr;
  FAnimTreeInstance Instance;
  FJobListHandle List;
  INT NodeIndex = INDEX_NONE;
};

TEST_F(SmartObjectBlendNodesTest, TheNoStateChildIsCompiledInAndPlaysWithoutAPoseUntilAStateArrives) {
  UGloamAnimNode_SmartObjectBlend* Node = Build<UGloamAnimNode_SmartObjectBlend>(0.4f);
  EXPECT_EQ(Node->Children.Num(), 3) << "the editor node is left as it was";
  const FAnimNodeConst& Const = Instance.GetConst(NodeIndex);
  // This one is an ASSERT because the next lines index child 2.
  ASSERT_EQ(Const.NumChildren, 4);
  EXPECT_TRUE(Const.Children[2].Name.IsNone());
  EXPECT_EQ(Const.Children[2].Node, INDEX_NONE);
  EXPECT_EQ(static_cast<const FAnimBlendListInstance&>(Instance.GetInstance(NodeIndex)).ActiveChildIndex, 2);
  // Even with a state child weighted in (by a direct switch), nothing of it shows yet.
  FAnimNodeBlendListHandler::SetActiveChildOf(Instance, NodeIndex, 0, 0.f);
  Instance.Tick(0.1f);
  EXPECT_FALSE(State().bActive);
  EXPECT_FALSE(RecordsAnimatedPose()) << "no animated pose before the first state";

  // Going back to the no-state child first makes "Open" a true first choice, not a switch from a
  // child already weighted.
  SetActiveChildOfNoState();
  SetInput(GLOAMSO_ObjectAnimStateId, FName(TEXT("Open")));
  Instance.Tick(0.1f);
  EXPECT_TRUE(State().bActive);
  EXPECT_FLOAT_EQ(Weight(0), 1.f) << "the first choice does not blend, whatever the switch time";
  EXPECT_TRUE(RecordsAnimatedPose());

  SetInput(GLOAMSO_ObjectAnimStateId, FName(TEXT("Close")));
  // One tick of 0.1 over the switch time of 0.4 gives 0.1 / 0.4 = 0.25.
  Instance.Tick(0.1f);
  EXPECT_NEAR(Weight(1), 0.25f, 1e-4f) << "between named states the switch blends over its time";
}

TEST_F(SmartObjectBlendNodesTest, AStateNoChildHasReleasesItsWaitersEachFrameAndKeepsTheChild) {
  Build<UGloamAnimNode_SmartObjectBlend>(0.f);
  SetInput(GLOAMSO_ObjectAnimStateId, FName(TEXT("Open")));
  Instance.Tick(0.1f);
  SetInput(GLOAMSO_ObjectAnimStateId, FName(TEXT("Locked")));
  Instance.Tick(0.1f);
  Instance.Tick(0.1f);
  // "Locked" names no child, so each of its two ticks sends one end event under that name. The
  // earlier tick on "Open" sends none. LastStateId stays at the last state that had a child.
  EXPECT_EQ(Ended->Seen, (std::vector<FName>{FName(TEXT("Locked")), FName(TEXT("Locked"))}));
  EXPECT_FLOAT_EQ(Weight(0), 1.f);
  EXPECT_EQ(State().LastStateId, FName(TEXT("Open")));
}

TEST_F(SmartObjectBlendNodesTest, TheInteractantsForcedLastFrameShowsTheEndAndIsConsumed) {
  Build<UGloamAnimNode_SmartObjectInteractantBlend>(0.2f);
  SetInput(GLOAMSO_InteractantAnimStateId, FName(TEXT("Open")));
  SetInput(GLOAMSO_InteractantForceLastAnimFrame, 1);
  // A tick of zero seconds cannot advance the clip, so a time of 1, the end of "Walk", can only
  // come from the forced frame.
  Instance.Tick(0.f);
  const INT OpenNode = Instance.FindNode(Open);
  ASSERT_NE(OpenNode, INDEX_NONE);
  EXPECT_FLOAT_EQ(static_cast<const FAnimSequenceInstance&>(Instance.GetInstance(OpenNode)).CurrentTime, 1.f);
  // The input returns to 0, so the request holds for one update and does not pin later ones.
  EXPECT_EQ(GetSmartObjectAnimValue<INT>(Instance, GLOAMSO_InteractantForceLastAnimFrame), 0);
}

TEST_F(SmartObjectBlendNodesTest, TheIsInteractingBlendStaysOnChildZeroForAnOwnerThatIsNoNPC) {
  Build<UGloamAnimNode_SmartObjectIsInteractingBlend>(0.3f);
  // Build starts the instance without a mesh, so no NPC can be found as owner. Unlike the state
  // blends, this node becomes active with no state input set.
  Instance.Tick(0.1f);
  Instance.Tick(0.1f);
  EXPECT_EQ(static_cast<const FAnimBlendListInstance&>(Instance.GetInstance(NodeIndex)).ActiveChildIndex, 0);
  EXPECT_FLOAT_EQ(Weight(0), 1.f);
  EXPECT_TRUE(State().bActive);
}

}  // namespace
