// The blend lists driven by an input value: which child each value picks, the blend time the
// switch takes, values that name no child, and the conditions with their trigger.
#include "GloamAnimNodeBlendByValue.h"

#include "UnAnimBlackboard.h"
#include "UnAnimSequence.h"
#include "UnObjPackage.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Builds a small animation tree around one blend list, feeds it input values and checks which
// child becomes active and with what weight. The path is the same throughout: MakeList hangs the
// list in the tree, the test sets its properties, Start compiles the tree and sets up the
// instance, Write stores a value under a name, and Tick lets the list react. Active and Weight
// then read the list's state through the node index that Start found, so neither means anything
// before Start. The last test stands apart and checks how stored bits are read as numbers.
class ValueBlendListTest : public testing::Test {
protected:
  void SetUp() override {
    RegisterGloamAnimNodeHandlers();
    UObject* Outer = UObject::GetTransientPackage();
    Set = ConstructObject<UAnimSet>(Outer);
    Set->AddSequence(FName(TEXT("VBL_Idle")))->SequenceLength = 2.f;
    // The four arrays run parallel by bone index, so the single bone needs an entry in each. The
    // root names itself, index 0, as its parent.
    Skeleton.BoneNames.AddItem(FName(TEXT("Root")));
    Skeleton.RefPose.AddItem(FBoneTransform());
    Skeleton.Parents.AddItem(0);
    Skeleton.MirrorTable.AddItem(FMirrorTableEntry());
    Tree = ConstructObject<UAnimTree>(Outer);
  }

  // Regular children, then the transition slot (a list without transitions).
  template <class T> T* MakeList(INT NumRegular) {
    // The transition slot goes in after the regular children, so its index equals NumRegular: with
    // three regular children they are 0 to 2 and the slot is 3. The new list also takes the tree's
    // first child slot, so a second call in the same test replaces the list made before.
    T* Blend = ConstructObject<T>(Tree);
    // All lists listen to the same variable name, which is why the tests can write VBL_Value
    // whatever the list type.
    Blend->VariableName = FName(TEXT("VBL_Value"));
    for (INT Child = 0; Child < NumRegular; ++Child) {
      UAnimNodeSequence* Node = ConstructObject<UAnimNodeSequence>(Tree);
      Node->AnimSeqName = FName(TEXT("VBL_Idle"));
      Node->bLooping = 1;
      Node->bPlaying = 1;
      Blend->AddChild(Node);
    }
    Blend->AddChild(ConstructObject<UGloamAnimNode_TransitionList>(Tree));
    Tree->Children[0].Anim = Blend;
    return Blend;
  }
  void Start(UAnimNode* Blend) {
    // Drops any earlier compiled form first, so the properties and children set since then are
    // part of the tree the instance gets. This matters where a test calls Start more than once on
    // the same tree.
    Tree->InvalidateCompiledTree();
    TArray<UAnimSet*> Sets;
    Sets.AddItem(Set);
    Instance.Init(Tree->GetCompiledTree(), &Skeleton, nullptr, Sets);
    Node = Instance.FindNode(Blend);
    // ASSERT_NE returns from the function it stands in, so this helper has to return void.
    ASSERT_NE(Node, INDEX_NONE);
  }
  // Stores the raw bytes of Value with no conversion, so the argument's type decides what the list
  // finds. Callers therefore cast to INT, or pass a DWORD to choose the exact bits.
  template <class T> void Write(const TCHAR* Name, T Value) {
    Instance.GetInputs().Write(GetAnimInputKey(FName(Name)), &Value, (INT)sizeof(Value));
  }
  INT ReadInt(const TCHAR* Name) {
    // Starts from a number no test expects, so a read that leaves Value untouched cannot pass for
    // a stored 0 or 1.
    INT Value = -99;
    Instance.GetInputs().Read(GetAnimInputKey(FName(Name)), &Value, (INT)sizeof(Value));
    return Value;
  }
  // The cast is unchecked and relies on Node being a blend list, which holds because Start looks
  // up the list made by MakeList.
  INT Active() { return static_cast<const FAnimBlendListInstance&>(Instance.GetInstance(Node)).ActiveChildIndex; }
  FLOAT Weight(INT Child) { return Instance.GetInstance(Node).Children[Child].Weight; }

  UAnimSet* Set = nullptr;
  FAnimSkeleton Skeleton;
  UAnimTree* Tree = nullptr;
  FAnimTreeInstance Instance;
  INT Node = INDEX_NONE;
};

TEST_F(ValueBlendListTest, AFloatMovesUpToAChildOnlyPastItsSwitchPoint) {
  auto* Blend = MakeList<UGloamAnimNode_BlendByFloat>(3);
  Blend->Thresholds = {10.f, 20.f, 30.f};
  // Halfway between two thresholds is where the upper child takes over. For 12 the way from 10 to
  // 20 is 0.2 done and child 0 stays; for 16 it is 0.6 and child 1 is chosen.
  Blend->SwitchPoint = 0.5f;
  Start(Blend);
  const struct {
    FLOAT Value;
    INT Child;
  } Cases[] = {{5.f, 0}, {12.f, 0}, {16.f, 1}, {35.f, 2}, {20.f, 1}, {-100.f, 0}};
  // One instance runs through all the cases, so each starts from the child the previous one left:
  // 35 climbs to child 2, then 20 has to come back down to child 1.
  for (const auto& Case : Cases) {
    Write(TEXT("VBL_Value"), Case.Value);
    Instance.Tick(0.1f);
    EXPECT_EQ(Active(), Case.Child) << Case.Value;
  }
}

TEST_F(ValueBlendListTest, AFloatSwitchBlendsUpAndDownWithItsOwnTimes) {
  auto* Blend = MakeList<UGloamAnimNode_BlendByFloat>(3);
  Blend->Thresholds = {10.f, 20.f, 30.f};
  Blend->BlendTimeUp = 1.f;
  Blend->BlendTimeDown = 0.f;
  Start(Blend);
  Write(TEXT("VBL_Value"), 15.f);
  Instance.Tick(0.25f);
  EXPECT_EQ(Active(), 1);
  // The blend is linear: a tick of 0.25 s covers a quarter of the 1 s upward time.
  EXPECT_NEAR(Weight(1), 0.25f, 1e-4f) << "a second to blend up";
  Write(TEXT("VBL_Value"), 0.f);
  // Even this short tick finishes the switch, because the downward time is 0 and child 0 gets its
  // full weight at once.
  Instance.Tick(0.01f);
  EXPECT_EQ(Active(), 0);
  EXPECT_FLOAT_EQ(Weight(0), 1.f) << "no time to blend down";
}

TEST_F(ValueBlendListTest, AFloatListWithoutEnoughChildrenOrThresholdsNeverSwitches) {
  const struct {
    const char* What;
    INT NumRegular;
    INT NumThresholds;
  } Cases[] = {{"one regular child", 1, 3}, {"one threshold for three children", 3, 1}};
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.What);
    auto* Blend = MakeList<UGloamAnimNode_BlendByFloat>(Case.NumRegular);
    // Gives 10, 20, 30 for three thresholds and just 10 for one. The value 100 written below lies
    // beyond them all, so only the shortage of children or thresholds can keep child 0 active.
    for (INT k = 0; k < Case.NumThresholds; ++k) Blend->Thresholds.AddItem(10.f * (FLOAT)(k + 1));
    Start(Blend);
    Write(TEXT("VBL_Value"), 100.f);
    Instance.Tick(0.1f);
    EXPECT_EQ(Active(), 0);
  }
}

TEST_F(ValueBlendListTest, ABooleanPlaysChildOneWhenSet) {
  auto* Blend = MakeList<UGloamAnimNode_BlendByBoolean>(2);
  Blend->bDefaultValue = TRUE;
  Start(Blend);
  // Nothing has been written yet, so this tick shows the default at work; the variable then reads
  // back as the integer 1.
  Instance.Tick(0.1f);
  EXPECT_EQ(Active(), 1) << "the default made the variable";
  EXPECT_EQ(ReadInt(TEXT("VBL_Value")), 1);
  const struct {
    const char* What;
    // Written as raw bits because the variable may hold an integer or a float. The float 1 is
    // 0x3F800000, whose lowest bit is clear, so a test of that bit alone would take it for false.
    DWORD Bits;
    INT Child;
  } Cases[] = {{"an integer's low bit clear", 2u, 0}, {"an integer's low bit set", 3u, 1},
               {"the float 0", 0u, 0}, {"the float 1, as meshes write booleans", 0x3F800000u, 1},
               {"zero again", 0u, 0}};
  // Starting from child 1, the expected child changes with every case (0, 1, 0, 1, 0), so a list
  // that ignored a value would fail.
  for (const auto& Case : Cases) {
    Write(TEXT("VBL_Value"), Case.Bits);
    Instance.Tick(0.1f);
    EXPECT_EQ(Active(), Case.Child) << Case.What;
  }
}

TEST_F(ValueBlendListTest, AnIntegerOutsideTheChildrenSwitchesNothing) {
  auto* Blend = MakeList<UGloamAnimNode_BlendByInteger>(3);
  // Covers child 0 only. Child 2 has no entry and therefore switches without a blend, which the
  // full weight after 0.05 s shows.
  Blend->ChildBlendTimes = {0.2f};
  Start(Blend);
  Write(TEXT("VBL_Value"), (INT)2);
  Instance.Tick(0.05f);
  EXPECT_EQ(Active(), 2);
  EXPECT_FLOAT_EQ(Weight(2), 1.f) << "child 2 has no blend time of its own";
  // The regular children are 0 to 2 and the transition slot is 3, so 4 is the first index past the
  // whole list. Child 2 is active beforehand, so falling back to child 0 would be noticed.
  for (INT Bad : {-1, -200, 4, 1000}) {
    Write(TEXT("VBL_Value"), Bad);
    Instance.Tick(0.05f);
    EXPECT_EQ(Active(), 2) << Bad;
  }
  Write(TEXT("VBL_Value"), (INT)0);
  Instance.Tick(0.1f);
  EXPECT_EQ(Active(), 0);
  // Half the weight after one tick: 0.1 s of the 0.2 s.
  EXPECT_NEAR(Weight(0), 0.5f, 1e-4f) << "child 0 blends over 0.2 s";
}

TEST_F(ValueBlendListTest, WhileATransitionPlaysOnlyADifferentRequestSwitches) {
  auto* Blend = MakeList<UGloamAnimNode_BlendByInteger>(3);
  // Index 3 is the slot MakeList adds behind the three regular children.
  auto* List = Cast<UGloamAnimNode_TransitionList>(Blend->Children[3].Anim);
  UAnimNodeSequence* Turn = ConstructObject<UAnimNodeSequence>(Tree);
  Turn->AnimSeqName = FName(TEXT("VBL_Idle"));
  Turn->bPlaying = 1;
  List->AddChild(Turn);
  FGloamTransitionListElement Element;
  // This entry serves only the switch from child 0, active at the start, to child 1. Its sequence
  // lasts 2 s and the test ticks 0.3 s in all, so the transition cannot end by running out.
  Element.FromChild = 0;
  Element.ToChild = 1;
  List->Transitions.AddItem(Element);
  Start(Blend);
  // A reference into the instance, so it shows the state after each later tick. It can be bound
  // only after Start has set Node.
  const auto& State = static_cast<const FGloamBlendListWithTransitionInstance&>(Instance.GetInstance(Node));
  Write(TEXT("VBL_Value"), (INT)1);
  Instance.Tick(0.1f);
  ASSERT_EQ(State.TransitionState, 1);
  ASSERT_EQ(State.PendingChild, 1);
  Instance.Tick(0.1f);
  EXPECT_EQ(State.TransitionState, 1) << "the pending child asked again leaves the transition playing";
  // While the transition plays, the active child is the slot itself, and the requested child waits
  // in PendingChild.
  EXPECT_EQ(Active(), 3);
  Write(TEXT("VBL_Value"), (INT)2);
  Instance.Tick(0.1f);
  EXPECT_EQ(State.TransitionState, 0) << "another child cuts it short";
  EXPECT_EQ(Active(), 2);
}

TEST_F(ValueBlendListTest, AnEnumUsesTheIntegerRules) {
  // The handler reports itself as the integer kind too, and a plain INT picks the child.
  auto* Blend = MakeList<UGloamAnimNode_BlendByEnum>(2);
  Start(Blend);
  EXPECT_TRUE(Instance.GetHandler(Node).IsNodeOfType(GLOAMANIMNODE_BlendByInteger));
  Write(TEXT("VBL_Value"), (INT)1);
  Instance.Tick(0.1f);
  EXPECT_EQ(Active(), 1);
}

TEST_F(ValueBlendListTest, TheFirstConditionThatHoldsChoosesAndTheTriggerIsAlwaysConsumed) {
  auto* Blend = MakeList<UGloamAnimNode_BlendByCondition>(3);
  // Conditions pair with children by index. A bare name holds when its variable is set, and the
  // third text, which cannot be compiled, counts as not holding, so child 2 is never chosen.
  Blend->ChildConditions.AddItem(FGloamChildCondition{FString(TEXT("VBL_Crouch")), 0.f});
  Blend->ChildConditions.AddItem(FGloamChildCondition{FString(TEXT("VBL_Speed > 0.5")), 0.f});
  Blend->ChildConditions.AddItem(FGloamChildCondition{FString(TEXT("VBL_Speed >")), 0.f});  // does not compile
  Blend->TriggerVariable = TEXT("VBL_Trigger");
  Start(Blend);
  // The trigger is 0 for the next two ticks, yet the conditions still choose a child in both.
  Write(TEXT("VBL_Trigger"), (INT)0);

  Write(TEXT("VBL_Speed"), 1.f);
  Instance.Tick(0.1f);
  EXPECT_EQ(Active(), 1);
  Write(TEXT("VBL_Crouch"), (INT)1);
  Instance.Tick(0.1f);
  EXPECT_EQ(Active(), 0) << "the earlier child wins";

  // With both variables at 0 no condition holds. Child 0 stays from the tick before, and the
  // trigger is still set back to 0 although no child was chosen.
  Write(TEXT("VBL_Crouch"), (INT)0);
  Write(TEXT("VBL_Speed"), 0.f);
  Write(TEXT("VBL_Trigger"), (INT)1);
  Instance.Tick(0.1f);
  EXPECT_EQ(Active(), 0) << "nothing holds: the child stays";
  EXPECT_EQ(ReadInt(TEXT("VBL_Trigger")), 0);
}

TEST(BlackboardResolverTest, IntegersAndFloatsReadAsTheirNumbers) {
  const auto Bits = [](FLOAT Value) {
    DWORD Result;
    // Copies the bit pattern rather than the number, so Bits(0.75f) is 0x3F400000 and not 0.
    std::memcpy(&Result, &Value, sizeof(Result));
    return Result;
  };
  // The four bytes carry no type, so the reader must tell from the pattern. As a float, 7u would
  // be a tiny fraction near zero and (DWORD)-1 would be no number at all; both must come back as
  // the integers 7 and -1.
  const struct {
    DWORD Bits;
    FLOAT Expected;
  } Cases[] = {{0u, 0.f}, {1u, 1.f}, {7u, 7.f}, {(DWORD)-1, -1.f}, {(DWORD)-3, -3.f},
               {Bits(0.75f), 0.75f}, {Bits(-2.5f), -2.5f}, {Bits(1000.f), 1000.f}};
  for (const auto& Case : Cases) EXPECT_FLOAT_EQ(FBlackboardResolver::ReadValue(Case.Bits), Case.Expected) << Case.Bits;
}

}  // namespace
