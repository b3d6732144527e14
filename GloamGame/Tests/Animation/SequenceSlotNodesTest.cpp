// The game's sequence, slot and tick nodes: where a random start and a scrubbed sequence stand,
// the cycle events from a random start, the weights of the additive slot and of tick-children,
// and the tree root's name extended from its owner.
#include "GloamAnimNodeSequence.h"
#include "GloamAnimNodeSlot.h"
#include "UnClassBuilder.h"

#include "AnimNodeInputDriven.h"
#include "UnAnimBlackboard.h"
#include "UnAnimSequence.h"
#include "UnObjPackage.h"
#include "UnRandom.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The tests build a one-bone tree around a set with a single two-second clip, start it as an
// animation instance, and read back node state. The fixture makes set, skeleton and tree in SetUp;
// a test then adds nodes under the tree and calls Start, which compiles it and fills Instance.
// From there control runs through named inputs, Tick and direct handler calls, and results are
// read from the instance's nodes, not the editor nodes. This recorder stands in for the shared
// sequence-event notifies and keeps the kinds in the order they arrive.
class USequenceEventRecorder : public UAnimNotify {
  DECLARE_CLASS(USequenceEventRecorder, UAnimNotify, 0, SequenceSlotNodesTest)

public:
  void Notify(const FAnimNotifyEventRecord& Record) override { Kinds.push_back(Record.Kind); }
  NOT_REFLECTED std::vector<INT> Kinds;
};

}  // namespace

IMPLEMENT_CLASS(USequenceEventRecorder) {}

namespace {

class SequenceSlotNodesTest : public testing::Test {
protected:
  void SetUp() override {
    RegisterGloamAnimNodeHandlers();
    UObject::StaticRegisterNativePackage(TEXT("SequenceSlotNodesTest"),
                                         [](FNativePackageContents& P) { P.Class<USequenceEventRecorder>(); });
    UObject* Outer = UObject::GetTransientPackage();
    Set = ConstructObject<UAnimSet>(Outer);
    // The length of 2 is behind the expected times below: half of a scrub range stands at 1
    // second, and a random draw is multiplied by 2.
    Set->AddSequence(FName(TEXT("SSN_Clip")))->SequenceLength = 2.f;
    // The skeleton's four arrays run in parallel, one entry for each bone, so a further bone needs
    // an entry in all of them. The root names itself, index 0, as its parent.
    Skeleton.BoneNames.AddItem(FName(TEXT("Root")));
    Skeleton.RefPose.AddItem(FBoneTransform());
    Skeleton.Parents.AddItem(0);
    Skeleton.MirrorTable.AddItem(FMirrorTableEntry());
    Tree = ConstructObject<UAnimTree>(Outer);
  }

  // A null name leaves the node without an animation, which the test of a random start without
  // animation relies on.
  template <class T = UAnimNodeSequence> T* Sequence(const TCHAR* Name = TEXT("SSN_Clip")) {
    T* Node = ConstructObject<T>(Tree);
    Node->AnimSeqName = Name ? FName(Name) : NAME_None;
    Node->bPlaying = 1;
    return Node;
  }
  // Invalidating first makes GetCompiledTree take in the new root, so a test can call Start again
  // with another node. The null argument leaves the instance without a mesh. Node indices and
  // references taken before a second Start belong to the earlier run and must be fetched again.
  void Start(UAnimNode* Root) {
    Tree->Children[0].Anim = Root;
    Tree->InvalidateCompiledTree();
    TArray<UAnimSet*> Sets;
    Sets.AddItem(Set);
    Instance.Init(Tree->GetCompiledTree(), &Skeleton, nullptr, Sets);
  }
  INT NodeOf(UAnimNode* Editor) { return Instance.FindNode(Editor); }
  // The cast is unchecked: T has to be the instance type that the node's handler uses. The result
  // is a reference into Instance, so it shows later ticks without being fetched again.
  template <class T> T& State(UAnimNode* Editor) { return static_cast<T&>(Instance.GetInstance(NodeOf(Editor))); }
  // Write's result is dropped, so this suits inputs the started tree already has; call it after
  // Start.
  void WriteFloat(const TCHAR* Name, FLOAT Value) {
    Instance.GetInputs().Write(GetAnimInputKey(FName(Name)), &Value, (INT)sizeof(Value));
  }
  void WriteInt(const TCHAR* Name, INT Value) {
    Instance.GetInputs().Write(GetAnimInputKey(FName(Name)), &Value, (INT)sizeof(Value));
  }

  UAnimSet* Set = nullptr;
  FAnimSkeleton Skeleton;
  UAnimTree* Tree = nullptr;
  FAnimTreeInstance Instance;
};

TEST_F(SequenceSlotNodesTest, AScrubbedSequenceShowsThePointItsValueNames) {
  auto* Scrub = Sequence<UGloamAnimSeq_ByFloat>();
  Scrub->VariableName = FName(TEXT("SSN_Scrub"));
  Scrub->RangeMin = 0.f;
  Scrub->RangeMax = 10.f;
  Start(Scrub);
  const struct {
    FLOAT Value;
    // Time is the value's share of the range times the clip length: 2.5 in 0..10 is a quarter, so
    // 0.5 seconds. Values outside are held to the ends, 20 giving 2 and -3 giving 0. The order
    // jumps back and forth and repeats 5 to show that the position comes from the value alone and
    // does not build up over ticks.
    FLOAT Time;
  } Cases[] = {{5.f, 1.f}, {20.f, 2.f}, {2.5f, 0.5f}, {-3.f, 0.f}, {10.f, 2.f}, {5.f, 1.f}};
  for (const auto& Case : Cases) {
    WriteFloat(TEXT("SSN_Scrub"), Case.Value);
    Instance.Tick(0.1f);
    EXPECT_FLOAT_EQ(State<FAnimSequenceInstance>(Scrub).CurrentTime, Case.Time) << Case.Value;
  }
}

TEST_F(SequenceSlotNodesTest, AScrubRangeOfNothingIsAFixedShare) {
  const struct {
    // With both ends at 0.25 there is nothing to divide by, and 0.25 itself becomes the share:
    // 0.25 * 2 = 0.5 for whatever value. A reversed range still works: 0 in 10..0 is (0 - 10) / (0
    // - 10) = 1, the clip's end at 2.
    FLOAT Value, Min, Max, Expected;
  } Cases[] = {{0.f, 0.25f, 0.25f, 0.5f}, {100.f, 0.25f, 0.25f, 0.5f}, {5.f, 10.f, 0.f, 1.f}, {0.f, 10.f, 0.f, 2.f}};
  for (const auto& Case : Cases) {
    EXPECT_FLOAT_EQ(FGloamAnimSeq_ByFloatHandler::PositionFor(Case.Value, Case.Min, Case.Max, 2.f), Case.Expected)
        << Case.Value << " in " << Case.Min << ".." << Case.Max;
  }
}

TEST_F(SequenceSlotNodesTest, ARandomStartPlaysFromADrawnPointAndEndsACycleThere) {
  auto* Random = Sequence<UGloamAnimNodeSequence_RandomStart>();
  Random->bCauseActorAnimEnd = 1;
  Start(Random);
  const INT Node = NodeOf(Random);
  USequenceEventRecorder* Recorder = ConstructObject<USequenceEventRecorder>(UObject::GetTransientPackage());
  // The event notifies are shared beyond this instance, so the old ones are kept here and put back
  // at the end of the test.
  UAnimNotify* OldEnd = GetSequenceEventNotify(ANIMEVENT_End);
  UAnimNotify* OldLoopEnd = GetSequenceEventNotify(ANIMEVENT_LoopEnd);
  SetSequenceEventNotify(ANIMEVENT_End, Recorder);
  SetSequenceEventNotify(ANIMEVENT_LoopEnd, Recorder);

  // Relevant first: becoming relevant draws an offset of its own.
  Instance.Tick(0.f);
  // A seed whose first draw lies well inside the clip.
  INT Seed = 1;
  // A draw between 0.1 and 0.9 puts the offset between 0.2 and 1.8 seconds. The upper bound
  // matters for the event list: from 1.8, the 2.1 seconds played below reach 3.9, short of a
  // second clip end at 4.
  for (; Seed < 100000000; Seed += 1000003) {
    appSrand(Seed);
    const FLOAT Draw = appFrand();
    if (Draw > 0.1f && Draw < 0.9f) break;
  }
  // The search has used up the seed's first number, so the seed is set again for PlayAnim to draw
  // that same one.
  appSrand(Seed);
  Instance.GetHandler(Node).PlayAnim(Instance, Instance.GetConst(Node), Instance.GetInstance(Node), TRUE, 1.f, 0.f);
  const auto& Play = State<FGloamRandomStartInstance>(Random);
  const FLOAT Offset = Play.RandomStartOffset;
  // Seeding once more repeats the draw, giving the expected offset: a draw of 0.5 would be 1
  // second into the clip.
  appSrand(Seed);
  EXPECT_FLOAT_EQ(Offset, appFrand() * 2.f) << "drawn from appRand";
  ASSERT_GT(Offset, 0.2f);
  // Play begins at the offset, not at the start position of 0 that was passed in.
  EXPECT_FLOAT_EQ(Play.CurrentTime, Offset);

  // Through the loop's end and back up to the offset: the engine's loop end, then one cycle.
  FLOAT Played = 0.f;
  // This makes 21 ticks, 2.1 seconds: one full clip length to come back to the offset, and one
  // more tick so that rounding cannot leave it just short.
  while (Played < 2.05f) {
    Instance.Tick(0.1f);
    Played += 0.1f;
  }
  // The first LoopEnd belongs to the clip's own end. The second comes with End when play passes
  // the offset again, where a cycle that began there is complete.
  const std::vector<INT> Expected = {ANIMEVENT_LoopEnd, ANIMEVENT_LoopEnd, ANIMEVENT_End};
  EXPECT_EQ(Recorder->Kinds, Expected);
  SetSequenceEventNotify(ANIMEVENT_End, OldEnd);
  SetSequenceEventNotify(ANIMEVENT_LoopEnd, OldLoopEnd);
}

TEST_F(SequenceSlotNodesTest, ARandomStartWithoutAnimationPlaysFromTheGivenStart) {
  auto* Random = Sequence<UGloamAnimNodeSequence_RandomStart>(nullptr);
  Start(Random);
  const INT Node = NodeOf(Random);
  // With no animation there is no length to draw within, so the given 0.3 stands and the offset
  // stays 0.
  Instance.GetHandler(Node).PlayAnim(Instance, Instance.GetConst(Node), Instance.GetInstance(Node), FALSE, 1.f, 0.3f);
  EXPECT_FLOAT_EQ(State<FGloamRandomStartInstance>(Random).CurrentTime, 0.3f);
  EXPECT_FLOAT_EQ(State<FGloamRandomStartInstance>(Random).RandomStartOffset, 0.f);
}

TEST_F(SequenceSlotNodesTest, TickChildrenKeepsTheHiddenChildrenJustRelevant) {
  auto* Blend = ConstructObject<UGloamAnimNode_TickChildren>(Tree);
  Blend->VariableName = TEXT("SSN_TickAll");
  UAnimNodeSequence* Children[4];
  for (UAnimNodeSequence*& Child : Children) {
    Child = Sequence();
    // All four children get an editor weight of 1, yet the started instance shows only child 0, as
    // the first check confirms.
    Blend->AddChild(Child, 1.f);
  }
  Start(Blend);
  const INT Node = NodeOf(Blend);
  const auto Weights = [&] {
    std::vector<FLOAT> Result;
    for (INT Child = 0; Child < 4; ++Child) Result.push_back(Instance.GetInstance(Node).Children[Child].Weight);
    return Result;
  };
  EXPECT_EQ(Weights(), (std::vector<FLOAT>{1.f, 0.f, 0.f, 0.f}));
  WriteInt(TEXT("SSN_TickAll"), 1);
  Instance.Tick(0.1f);
  const FLOAT Tiny = GLOAMANIM_TickChildWeight;
  // Each hidden child receives the tiny weight and child 0 gives up the sum of the three, so the
  // total stays 1. The comparison is exact, so the handler's arithmetic has to round as this
  // expression does.
  EXPECT_EQ(Weights(), (std::vector<FLOAT>{1.f - 3.f * Tiny, Tiny, Tiny, Tiny}));
  // The flag is read after a second tick, which begins with the tiny weights already in place.
  Instance.Tick(0.1f);
  EXPECT_TRUE(Instance.GetInstance(NodeOf(Children[3])).Flags & ANIMNODEF_Relevant) << "the hidden child ticks";
  WriteInt(TEXT("SSN_TickAll"), 0);
  Instance.Tick(0.1f);
  EXPECT_EQ(Weights(), (std::vector<FLOAT>{1.f, 0.f, 0.f, 0.f}));
}

TEST_F(SequenceSlotNodesTest, TheAdditiveChannelPlaysOnlyWithACustomAnimation) {
  auto* Slot = ConstructObject<UGloamAnimNodeSlotWithAdditive>(Tree);
  // Child order carries the meaning: 0 is the source, 1 the additive animation, and 2 onwards the
  // channels for custom animations.
  Slot->AddChild(Sequence());
  UAnimNodeSequence* Additive = Sequence();
  Slot->AddChild(Additive);
  UAnimNodeSlotSequence* Channels[2] = {Sequence<UAnimNodeSlotSequence>(), Sequence<UAnimNodeSlotSequence>()};
  for (UAnimNodeSlotSequence* Channel : Channels) Slot->AddChild(Channel);
  Start(Slot);
  const INT Node = NodeOf(Slot);
  FAnimNodeInstance& Blend = Instance.GetInstance(Node);

  Instance.Tick(0.1f);
  EXPECT_FLOAT_EQ(Blend.Children[0].Weight, 1.f);
  EXPECT_FLOAT_EQ(Blend.Children[1].Weight, 0.f);
  // Sequence() created this node playing, so the slot itself has stopped it while no channel has
  // weight.
  EXPECT_FALSE(State<FAnimSequenceInstance>(Additive).bPlaying);

  // Weighting a channel by hand stands for a custom animation. The source keeps 1 - 0.4 = 0.6,
  // while the additive child takes the channels' 0.4 on top, so the children's weights together
  // exceed 1.
  Blend.Children[3].Weight = 0.4f;
  Instance.Tick(0.1f);
  EXPECT_FLOAT_EQ(Blend.Children[0].Weight, 0.6f);
  EXPECT_FLOAT_EQ(Blend.Children[1].Weight, 0.4f);
  EXPECT_TRUE(State<FAnimSequenceInstance>(Additive).bPlaying);

  const FAnimNodeConst& Const = Instance.GetConst(Node);
  UAnimSequence* Clip = State<FAnimSequenceInstance>(Channels[1]).Sequence;
  // Results are child indices, not positions in Channels. Both channels hold the same clip, so
  // getting 3 shows that channel 2, at weight 0, does not count as playing it. Passing TRUE gives
  // up that match and looks for a free channel.
  EXPECT_EQ(FGloamAnimNodeSlotWithAdditiveHandler::FindChannelForAnim(Instance, Const, Blend, Clip, FALSE), 3)
      << "the channel that plays it already";
  EXPECT_EQ(FGloamAnimNodeSlotWithAdditiveHandler::FindChannelForAnim(Instance, Const, Blend, Clip, TRUE), 2)
      << "the first free channel";
  // Now neither channel is free, at 0.7 and 0.4, so the lighter one, 3, is chosen.
  Blend.Children[2].Weight = 0.7f;
  EXPECT_EQ(FGloamAnimNodeSlotWithAdditiveHandler::FindChannelForAnim(Instance, Const, Blend, Clip, TRUE), 3)
      << "the lightest channel";
}

TEST_F(SequenceSlotNodesTest, ASlotKeepsOnlyChildrenOfTheRightKinds) {
  auto* Slot = ConstructObject<UGloamAnimNodeSlotWithAdditive>(Tree);
  Slot->AddChild(Sequence());
  Slot->AddChild(ConstructObject<UAnimNodeBlendList>(Tree));  // not a sequence
  Slot->AddChild(Sequence());                                 // a sequence, but no slot sequence
  Start(Slot);
  const INT Node = NodeOf(Slot);
  const FAnimNodeConst& Const = Instance.GetConst(Node);
  // A child of the wrong kind loses its node but keeps its place, so the indices of the others do
  // not shift.
  EXPECT_NE(Const.Children[0].Node, INDEX_NONE);
  EXPECT_EQ(Const.Children[1].Node, INDEX_NONE);
  EXPECT_EQ(Const.Children[2].Node, INDEX_NONE);
  // Two children fill only the source and additive places. With no channel at all the search has
  // to answer INDEX_NONE.
  auto* Small = ConstructObject<UGloamAnimNodeSlotWithAdditive>(Tree);
  Small->AddChild(Sequence());
  Small->AddChild(Sequence());
  Start(Small);
  EXPECT_EQ(FGloamAnimNodeSlotWithAdditiveHandler::FindChannelForAnim(Instance, Instance.GetConst(NodeOf(Small)),
                                                                      Instance.GetInstance(NodeOf(Small)), nullptr, FALSE),
            INDEX_NONE);
}

TEST(TreeRootNameTest, TheOwnerNameIsAddedAsAPath) {
  const struct {
    const TCHAR* Root;
    const TCHAR* Supplied;
    const TCHAR* Expected;
  } Cases[] = {
      {TEXT("Root"), TEXT("Door"), TEXT("Root/Door/")},
      {TEXT("Root"), TEXT("Doors\\Big"), TEXT("Root/Doors/Big/")},
      {TEXT("Root"), TEXT("./Doors//Big/"), TEXT("Root/Doors/Big/")},
      {TEXT("Root"), TEXT("/"), TEXT("Root/")},
      {nullptr, TEXT("Door"), TEXT("/Door/")},
      {TEXT("Root"), nullptr, TEXT("Root")},
  };
  for (const auto& Case : Cases) {
    const FName Root = Case.Root ? FName(Case.Root) : FName(NAME_None);
    const FName Supplied = Case.Supplied ? FName(Case.Supplied) : FName(NAME_None);
    EXPECT_STREQ(*FGloamAnimTreeExtendNameFromOwnerHandler::ExtendRootName(Root, Supplied).ToString(), Case.Expected)
        << (Case.Supplied ? Case.Supplied : "None");
  }
}

}  // namespace
