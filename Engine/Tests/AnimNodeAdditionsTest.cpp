/*
 * Checks the animation nodes whose blend weights or play rate come from a named input, and the
 * notifies that carry animation events to the actor owning a mesh. The first tests call the
 * handlers' static weight and scale functions directly on plain arrays of children, with no tree
 * involved. The later ones use a fixture that hangs a node under one shared tree, has the
 * component build an instance from it, and then reads the weights or state that an update left in
 * that instance. Inputs are set by name on the component and take effect at the next
 * UpdateAnimation, so a test that changes an input must update before it looks again.
 */
#include "AnimNodeInputDriven.h"
#include "AnimNodeParametricBlend.h"
#include "AnimNotifyEvents.h"

#include "EngineClasses.h"
#include "UnClassBuilder.h"
#include "UnObjPackage.h"

#include <gtest/gtest.h>

#include <vector>

// An actor that hears its meshes' animation events.
class ATestAnimEventActor : public AActor {
  // The package named here is the one the fixture's SetUp registers, so the two names must stay
  // the same.
  DECLARE_CLASS(ATestAnimEventActor, AActor, 0, EngineAnimTest)

public:
  // The kind is taken from the record but the name from the notify object, so for a shared notify
  // the test can tell whether the event's name was copied into it before the actor was called.
  void OnAnimationEvent(const FAnimNotifyEventRecord& Event, UAnimNotify_AnimationEvent* Notify) override {
    Heard.push_back({Event.Kind, Notify->mAnimEventName});
  }
  struct FHeard {
    BYTE Kind;
    FName Name;
  };
  // Events in order of arrival, kept for the whole life of the actor, so a test compares the size
  // before and after a step.
  std::vector<FHeard> Heard;
};

IMPLEMENT_CLASS(ATestAnimEventActor) {}

namespace {

typedef FAnimNode2DParametricBlendHandler FParametric;
typedef FAnimNodePermanentBlendHandler FPermanent;

// Copies the weights out so that a later call on the same children can be compared with them
// exactly, without a tolerance.
std::vector<FLOAT> WeightsOf(const FAnimChildEntry* Children, INT Num) {
  std::vector<FLOAT> Out;
  for (INT i = 0; i < Num; ++i) Out.push_back(Children[i].Weight);
  return Out;
}

// The loop runs over Expected, so children beyond its size go unchecked and the array must hold at
// least that many. The "one child" case uses this: it passes a single weight for an array of
// three.
void ExpectWeights(const FAnimChildEntry* Children, const std::vector<FLOAT>& Expected, const char* What) {
  for (size_t i = 0; i < Expected.size(); ++i) EXPECT_NEAR(Children[i].Weight, Expected[i], 1e-5f) << What << " " << i;
}

// Four samples at the corners of a unit square, split along its diagonal into two triangles.
struct FSquare {
  TArray<FVector2D> Samples = {FVector2D(0.f, 0.f), FVector2D(1.f, 0.f), FVector2D(1.f, 1.f), FVector2D(0.f, 1.f)};
  // The corners are indices that name a sample and the child of the same number, so samples and
  // children must be kept in the same order.
  TArray<FAnimBlendTriangle> Triangles = {{0, 1, 2}, {0, 2, 3}};
  FAnimChildEntry Children[4];
};

TEST(ParametricBlend, BarycentricWeightsOverTriangles) {
  // For (0.75, 0.25) in triangle 0, 1, 2, y comes from sample 2 alone, giving it 0.25. Samples 1
  // and 2 together make x, which leaves 0.5 for sample 1, and the remaining 0.25 goes to sample 0.
  // The child outside the triangle must end at 0.
  const struct {
    FVector2D mPoint;
    std::vector<FLOAT> mWeights;
    const char* mWhat;
  } Cases[] = {
      {FVector2D(0.75f, 0.25f), {0.25f, 0.5f, 0.25f, 0.f}, "inside the first"},
      {FVector2D(0.25f, 0.75f), {0.25f, 0.f, 0.25f, 0.5f}, "inside the second"},
      // On the shared diagonal both hold it: the first in the list wins.
      {FVector2D(0.5f, 0.5f), {0.5f, 0.f, 0.5f, 0.f}, "on the shared edge"},
      {FVector2D(1.f, 0.f), {0.f, 1.f, 0.f, 0.f}, "at a sample"},
  };
  for (const auto& Case : Cases) {
    // A new square for each case, since a point that hit no triangle would leave the weights of
    // the case before and hide the failure.
    FSquare S;
    FParametric::ComputeBarycentricWeights(Case.mPoint, S.Samples, S.Triangles, S.Children, 4);
    ExpectWeights(S.Children, Case.mWeights, Case.mWhat);
  }
}

TEST(ParametricBlend, OutsideDegenerateAndMissingTrianglesLeaveTheWeights) {
  FSquare S;
  FParametric::ComputeBarycentricWeights(FVector2D(0.75f, 0.25f), S.Samples, S.Triangles, S.Children, 4);
  const std::vector<FLOAT> Inside = WeightsOf(S.Children, 4);
  // The children still hold the weights of the inside point, so this shows that they are neither
  // cleared nor moved to the nearest edge.
  FParametric::ComputeBarycentricWeights(FVector2D(3.f, 3.f), S.Samples, S.Triangles, S.Children, 4);
  EXPECT_EQ(WeightsOf(S.Children, 4), Inside) << "outside keeps the last weights";
  // No triangles: nothing changes.
  FParametric::ComputeBarycentricWeights(FVector2D(0.f, 0.f), S.Samples, TArray<FAnimBlendTriangle>(), S.Children, 4);
  EXPECT_EQ(WeightsOf(S.Children, 4), Inside);
  // Two coincident corners, a flat triangle and corners that name no child are skipped.
  TArray<FVector2D> Samples = S.Samples;
  Samples.AddItem(FVector2D(2.f, 0.f));
  // With the added fifth sample, 0, 1 and 4 lie on one line and the tested point (0.5, 0) lies on
  // it too, so the flat triangle can't be ruled out by position alone. Index 7 is past the five
  // samples and children, and -1 is before them; both must be rejected before they are used to
  // read an array.
  const TArray<FAnimBlendTriangle> Broken = {{0, 0, 2}, {0, 1, 4}, {0, 7, 2}, {-1, 1, 2}};
  FAnimChildEntry Five[5];
  FParametric::ComputeBarycentricWeights(FVector2D(0.5f, 0.f), Samples, Broken, Five, 5);
  // The entries were never given a weight, so 0 here is also the value a new child entry starts
  // with.
  for (const FAnimChildEntry& Child : Five) EXPECT_EQ(Child.Weight, 0.f);
}

TEST(InputDrivenNodes, EvenlySpacedAndThresholdBlendTables) {
  // Three children over 0 to 100 sit at 0, 50 and 100. The value 75 is halfway between the last
  // two, so they take 0.5 each, while 150 and -20 are clamped to the ends and 50 falls exactly on
  // child 1.
  const struct {
    FLOAT mValue;
    std::vector<FLOAT> mWeights;
  } Even[] = {{75.f, {0.f, 0.5f, 0.5f}}, {150.f, {0.f, 0.f, 1.f}}, {-20.f, {1.f, 0.f, 0.f}}, {50.f, {0.f, 1.f, 0.f}}};
  for (const auto& Case : Even) {
    FAnimChildEntry Children[3];
    FLOAT Clamped = 0.f;
    FPermanent::EvenlySpacedWeights(Case.mValue, 0.f, 100.f, Children, 3, &Clamped);
    ExpectWeights(Children, Case.mWeights, "even");
    // The optional last argument receives the value after clamping, for example 100 for an input
    // of 150 and 0 for -20.
    EXPECT_FLOAT_EQ(Clamped, Clamp(Case.mValue, 0.f, 100.f));
  }
  // A range of nothing, or one child: child 0 takes it all.
  FAnimChildEntry Children[3];
  // Minimum and maximum are equal, so the position within the range can't be found by dividing by
  // its width.
  FPermanent::EvenlySpacedWeights(5.f, 10.f, 10.f, Children, 3);
  ExpectWeights(Children, {1.f, 0.f, 0.f}, "empty range");
  // One child leaves no gap to divide the range by. The value 5 is the middle of the range, yet
  // child 0 still gets the full weight.
  FPermanent::EvenlySpacedWeights(5.f, 0.f, 10.f, Children, 1);
  ExpectWeights(Children, {1.f}, "one child");

  // Each threshold is the value at which the child of the same index has full weight. The gaps may
  // differ: 20 is halfway from 10 to 30, so children 1 and 2 share it equally, and values beyond
  // the ends go wholly to the first or last child.
  const TArray<FLOAT> Thresholds = {0.f, 10.f, 30.f};
  const struct {
    FLOAT mValue;
    std::vector<FLOAT> mWeights;
  } Ranges[] = {{20.f, {0.f, 0.5f, 0.5f}}, {-5.f, {1.f, 0.f, 0.f}}, {40.f, {0.f, 0.f, 1.f}}, {10.f, {0.f, 1.f, 0.f}}};
  for (const auto& Case : Ranges) {
    FAnimChildEntry Range[3];
    FPermanent::ThresholdWeights(Case.mValue, Thresholds, Range, 3);
    ExpectWeights(Range, Case.mWeights, "range");
  }
  FAnimChildEntry Range[2];
  // With an empty threshold list the whole weight goes to child 1 of the two, not to child 0 as in
  // the empty range above.
  FPermanent::ThresholdWeights(3.f, TArray<FLOAT>(), Range, 2);
  ExpectWeights(Range, {0.f, 1.f}, "no thresholds");
  // For thresholds in falling order the test fixes just the sum, not which child gets what. A NaN
  // from a bad division would fail the comparison too.
  FPermanent::ThresholdWeights(5.f, {10.f, 2.f}, Range, 2);
  EXPECT_NEAR(Range[0].Weight + Range[1].Weight, 1.f, 1e-6f) << "thresholds out of order give no division by 0";
}

TEST(InputDrivenNodes, PlayRateScaleFromTheInput) {
  FAnimScalePlayRateConst Const;
  Const.mScaleReference = 2.f;
  Const.mDefaultScale = 0.75f;
  const FLOAT Three = 3.f;
  // The scale is the input divided by the reference: 3 / 2 = 1.5. The input comes as a pointer so
  // that null can mean there is none, and then the default scale is used.
  EXPECT_FLOAT_EQ(FAnimNodeScalePlayRateHandler::ScaleFor(Const, &Three), 1.5f);
  EXPECT_FLOAT_EQ(FAnimNodeScalePlayRateHandler::ScaleFor(Const, nullptr), 0.75f);
  // A reference of 0 can't be divided by, so the default is used although an input is present.
  Const.mScaleReference = 0.f;
  EXPECT_FLOAT_EQ(FAnimNodeScalePlayRateHandler::ScaleFor(Const, &Three), 0.75f);
}

// Trees of the game's nodes over a skeleton of four bones in a chain, on a mesh of an actor.
class FAnimAdditionsTest : public testing::Test {
protected:
  void SetUp() override {
    // SetUp runs before each test of the fixture while the registration outlives them, so the
    // package is registered once.
    if (!UObject::IsNativePackageRegistered(TEXT("EngineAnimTest"))) {
      UObject::StaticRegisterNativePackage(TEXT("EngineAnimTest"),
                                           [](FNativePackageContents& P) { P.Class<ATestAnimEventActor>(); });
    }
    Outer = UObject::GetTransientPackage();
    Mesh = ConstructObject<USkeletalMesh>(Outer);
    Mesh->AddBone(FName(TEXT("Root")), NAME_None, FVector());
    // Builds the chain Root, Bone1, Bone2, Bone3. The loop counter equals the index each bone
    // gets, which the bone mask test relies on when it names bones by number.
    for (INT i = 1; i < 4; ++i) {
      const FName Parent = i == 1 ? FName(TEXT("Root")) : FName(*FString::Printf(TEXT("Bone%d"), i - 1));
      Mesh->AddBone(FName(*FString::Printf(TEXT("Bone%d"), i)), Parent, FVector(10.f, 0.f, 0.f));
    }
    Component = ConstructObject<USkeletalMeshComponent>(Outer);
    Component->SetSkeletalMesh(Mesh);
    Tree = ConstructObject<UAnimTree>(Outer);
  }
  // The component's tree instance is released before the collection, so it is gone by the time the
  // nodes it was built from may be destroyed.
  void TearDown() override {
    Component->AnimTree.Release();
    UObject::CollectGarbage();
  }
  // Without a sequence name the node plays nothing, which is enough for tests that look at
  // weights. A test of playback fills in the name and the playing flag itself.
  UAnimNodeSequence* Leaf(FName Name = NAME_None) {
    UAnimNodeSequence* Node = ConstructObject<UAnimNodeSequence>(Tree);
    Node->NodeName = Name;
    return Node;
  }
  // Makes Root the tree's one root and builds a new instance. The same Tree is used again by tests
  // that call this twice, so its compiled form is invalidated and the template is cleared first,
  // which makes the second assignment a real change. A DeltaSeconds of 0 works out the weights
  // without moving time on.
  void Run(UAnimNode* Root, FLOAT DeltaSeconds = 0.f) {
    Tree->Children[0].Anim = Root;
    Tree->InvalidateCompiledTree();
    Component->SetAnimTreeTemplate(nullptr);
    Component->SetAnimTreeTemplate(Tree);
    Component->UpdateAnimation(DeltaSeconds);
  }
  FAnimTreeInstance& Instance() { return Component->AnimTree; }
  // The reference points into the component's present tree instance, so it must be fetched after
  // Run and not kept across another Run.
  FAnimNodeInstance& NodeOf(UAnimNode* Node) { return Instance().GetInstance(Instance().FindNode(Node)); }

  UObject* Outer = nullptr;
  USkeletalMesh* Mesh = nullptr;
  USkeletalMeshComponent* Component = nullptr;
  UAnimTree* Tree = nullptr;
};

TEST_F(FAnimAdditionsTest, TheParametricBlendReadsItsTwoDimensionalInput) {
  UAnimNode2DParametricBlend* Blend = ConstructObject<UAnimNode2DParametricBlend>(Tree);
  // Child i belongs to sample i, so the leaves are added in the order of the square's corners.
  for (INT i = 0; i < 4; ++i) Blend->AddChild(Leaf());
  FSquare S;
  Blend->mSamplePositions = S.Samples;
  Blend->mTriangles = S.Triangles;
  Blend->mInputName = FName(TEXT("Move"));
  // The default lies on sample 2, so before the input is changed child 2 alone must have weight.
  Blend->mDefaultParameter = FVector2D(1.f, 1.f);
  Run(Blend);
  // The input did not exist: it was made with the node's default.
  FLOAT Made[2];
  ASSERT_TRUE(Instance().GetInputs().Read(GetAnimInputKey(FName(TEXT("Move"))), Made, sizeof(Made)));
  EXPECT_EQ(Made[0], 1.f);
  ExpectWeights(NodeOf(Blend).Children, {0.f, 0.f, 1.f, 0.f}, "default");
  EXPECT_TRUE(Component->SetAnimVariable2D(FName(TEXT("Move")), FVector2D(0.25f, 0.75f)));
  Component->UpdateAnimation(0.f);
  ExpectWeights(NodeOf(Blend).Children, {0.25f, 0.f, 0.25f, 0.5f}, "moved");
  // The children's relevance follows.
  EXPECT_TRUE(Instance().GetInstance(Instance().FindNode(Blend) + 4).Flags & ANIMNODEF_Relevant);
}

TEST_F(FAnimAdditionsTest, PermanentBlendsBindTheirInputAndAnExistingOneKeepsItsValue) {
  // Set before there is a tree, so the value has to survive the building of the instance in Run.
  // If the node's default of 10 replaced it, the weights would be 0.8, 0.2 and 0 and not those of
  // 75.
  EXPECT_TRUE(Component->SetAnimVariable(FName(TEXT("Speed")), 75.f));
  UAnimNodePermanentBlend* Even = ConstructObject<UAnimNodePermanentBlend>(Tree);
  Even->mInputName = FName(TEXT("Speed"));
  Even->mDefaultValue = 10.f;
  Even->mMaxValue = 100.f;
  for (INT i = 0; i < 3; ++i) Even->AddChild(Leaf());
  Run(Even);
  ExpectWeights(NodeOf(Even).Children, {0.f, 0.5f, 0.5f}, "bound");
  Component->SetAnimVariable(FName(TEXT("Speed")), 150.f);
  Component->UpdateAnimation(0.f);
  ExpectWeights(NodeOf(Even).Children, {0.f, 0.f, 1.f}, "clamped");

  // A second root in the same tree, whose input nobody has set. The default of 20 therefore
  // decides, halfway between the thresholds 10 and 30.
  UAnimNodeRangePermanentBlend* Range = ConstructObject<UAnimNodeRangePermanentBlend>(Tree);
  Range->mInputName = FName(TEXT("Lean"));
  Range->mDefaultValue = 20.f;
  Range->mThresholds = {0.f, 10.f, 30.f};
  for (INT i = 0; i < 3; ++i) Range->AddChild(Leaf());
  Run(Range);
  ExpectWeights(NodeOf(Range).Children, {0.f, 0.5f, 0.5f}, "default");
}

TEST_F(FAnimAdditionsTest, ThePlayRateScalerSpeedsUpTheSequencesBelow) {
  UAnimSet* Set = ConstructObject<UAnimSet>(Outer);
  Set->TrackBoneNames = {FName(TEXT("Root"))};
  UAnimSequence* Sequence = Set->AddSequence(FName(TEXT("Long")));
  const FQuat Still(0.f, 0.f, 0.f, 1.f);
  // One rotation key and no position keys: the pose is of no interest, just the time the sequence
  // reaches.
  const FAnimTrackKeys Track = {&Still, nullptr, 1, 0};
  ASSERT_TRUE(Sequence->SetKeys(&Track, 1, 2, 10.f, 2, ACS_Decoded));
  Component->AnimSets.AddItem(Set);
  UAnimNodeScalePlayRate* Scale = ConstructObject<UAnimNodeScalePlayRate>(Tree);
  Scale->mInputName = FName(TEXT("Pace"));
  Scale->mScaleReference = 2.f;
  UAnimNodeSequence* Play = Leaf();
  Play->AnimSeqName = FName(TEXT("Long"));
  Play->bPlaying = 1;
  Scale->AddChild(Play, 1.f);
  // Set before Run so that the very first update already uses it. The factor is 3 / 2 = 1.5, and
  // one second of update therefore moves the sequence to 1.5.
  Component->SetAnimVariable(FName(TEXT("Pace")), 3.f);
  Run(Scale, 1.f);
  // The cast is unchecked and holds because the node is a sequence node, whose instance has this
  // type.
  const FAnimSequenceInstance& Playing = static_cast<const FAnimSequenceInstance&>(NodeOf(Play));
  EXPECT_FLOAT_EQ(Playing.CurrentTime, 1.5f);
  EXPECT_FLOAT_EQ(Playing.PlayRateFactor, 1.5f);
}

TEST_F(FAnimAdditionsTest, TheDynamicBoneBlendRebuildsItsMaskOnlyWhenItsBoneChanges) {
  UAnimNodeBlendPerDynamicBone* Blend = ConstructObject<UAnimNodeBlendPerDynamicBone>(Tree);
  Blend->mInputName = FName(TEXT("Branch"));
  Blend->mDefaultBoneIndex = 2;
  // The two child slots exist from construction, so they are filled in place and not added as for
  // the other blends.
  Blend->Children[0].Anim = Leaf();
  Blend->Children[1].Anim = Leaf();
  Blend->Child2Weight = 1.f;
  Run(Blend);
  // Stays a reference to the live instance, so the checks after later updates read the new state
  // without fetching it again.
  const auto& Dynamic = static_cast<const FAnimBlendPerDynamicBoneInstance&>(NodeOf(Blend));
  EXPECT_EQ(Dynamic.MaskBuilds, 1);
  // The chosen bone and all below it in the chain get 1, the bones above it 0. For bone 2 that is
  // bones 2 and 3.
  EXPECT_EQ(Dynamic.BoneWeights, (TArray<FLOAT>{0.f, 0.f, 1.f, 1.f}));
  // Component space for bone 2 (its weight differs from its parent's) and its ancestors.
  EXPECT_EQ(Dynamic.MeshSpaceBones, (TArray<BYTE>{0, 1, 2}));
  // The bone is the same as before, so this update must reuse the mask and leave the build counter
  // alone.
  Component->UpdateAnimation(0.f);
  EXPECT_EQ(Dynamic.MaskBuilds, 1);
  // Bone 0 is the root, so the new mask covers the whole chain and the counter goes up by one.
  Component->SetAnimVariableInt(FName(TEXT("Branch")), 0);
  Component->UpdateAnimation(0.f);
  EXPECT_EQ(Dynamic.MaskBuilds, 2);
  EXPECT_EQ(Dynamic.BoneWeights, (TArray<FLOAT>{1.f, 1.f, 1.f, 1.f}));
  // The pose records the per-bone blend.
  const std::vector<BYTE> Expected = {POSEOP_PushRefPose, POSEOP_PushRefPose, POSEOP_BlendPerBone};
  std::vector<BYTE> Recorded;
  const PoseProgram& Program = Instance().GetProgram();
  // Steps over the recorded operations. The low five bits of the first byte are the operation, its
  // high three bits count two-byte units, and the second byte counts further bytes. A header of
  // 0x41 and 4 is operation 1 with a length of 2 + 2 * 2 + 4 = 10. The loop ends when fewer than
  // the two header bytes are left.
  for (INT Pos = 0; Program.GetLength() - Pos >= 2;) {
    Recorded.push_back(Program.GetData()[Pos] & 0x1F);
    Pos += 2 + (Program.GetData()[Pos] >> 5) * 2 + Program.GetData()[Pos + 1];
  }
  // The two leaves have no sequence, so each pushes the reference pose, and the blend then
  // combines both.
  EXPECT_EQ(Recorded, Expected);
}

TEST_F(FAnimAdditionsTest, SubTreesResolveTheirInputsAndBoundCollection) {
  UAnimNodePermanentBlend* Inner = ConstructObject<UAnimNodePermanentBlend>(Tree);
  // The leading "./" makes the name relative to the path of the enclosing sub-tree: with the path
  // "Legs" it is read as "Legs/Speed".
  Inner->mInputName = FName(TEXT("./Speed"));
  Inner->mMaxValue = 1.f;
  Inner->AddChild(Leaf());
  Inner->AddChild(Leaf());
  Inner->mExportEntries.Add(1);
  UAnimNodeSubTree* Sub = ConstructObject<UAnimNodeSubTree>(Tree);
  Sub->mEmbeddedRoot = Inner;
  Sub->mSubTreePath = TEXT("Legs");
  // The value 1 equals the inner blend's maximum, so full weight on the second child proves that
  // this input was bound; a default of 0 would choose the first.
  Component->SetAnimVariable(FName(TEXT("Legs/Speed")), 1.f);
  Run(Sub);
  ExpectWeights(NodeOf(Inner).Children, {0.f, 1.f}, "resolved under the path");
  EXPECT_EQ(static_cast<const FAnimSubTreeInstance&>(NodeOf(Sub)).Exports.Num(), 1);
  const INT SubNode = Instance().FindNode(Sub);
  TArray<INT> Stopped, Whole;
  Instance().BeginSearch();
  // With TRUE the walk stops at the sub-tree node and finds one node. With FALSE it goes inside
  // and finds four: the sub-tree, the inner blend and its two leaves. Each walk is opened by its
  // own BeginSearch, so the second doesn't depend on what the first visited.
  Instance().GetHandler(SubNode).CollectNodes(Instance(), Instance().GetConst(SubNode), Stopped, TRUE);
  Instance().BeginSearch();
  Instance().GetHandler(SubNode).CollectNodes(Instance(), Instance().GetConst(SubNode), Whole, FALSE);
  EXPECT_EQ(Stopped.Num(), 1);
  EXPECT_EQ(Whole.Num(), 4);
}

TEST_F(FAnimAdditionsTest, AnimationEventNotifiesReachTheMeshOwner) {
  ATestAnimEventActor* Actor = ConstructObject<ATestAnimEventActor>(Outer);
  Component->Owner = Actor;
  UAnimNotify_AnimationEvent* Placed = ConstructObject<UAnimNotify_AnimationEvent>(Outer);
  FAnimNotifyEventRecord Record;
  Record.MeshComponent = Component;
  Placed->Notify(Record);
  EXPECT_TRUE(Actor->Heard.empty()) << "a notify without a name does nothing";
  Placed->mAnimEventName = FName(TEXT("Footstep"));
  Placed->Notify(Record);
  // Stops the test here if nothing arrived, since the next line reads the first element.
  ASSERT_EQ(Actor->Heard.size(), 1u);
  EXPECT_EQ(Actor->Heard[0].Name, FName(TEXT("Footstep")));

  // The shared end notify takes the event's name and values.
  Record.Kind = ANIMEVENT_End;
  Record.EventName = FName(TEXT("Climb"));
  // For an end event the first value becomes the notify's node index and the second its loop
  // count.
  Record.Values[0] = 4;
  Record.Values[1] = 2;
  DispatchSequenceEvent(Record);
  ASSERT_EQ(Actor->Heard.size(), 2u);
  EXPECT_EQ(Actor->Heard[1].Kind, ANIMEVENT_End);
  EXPECT_EQ(Actor->Heard[1].Name, FName(TEXT("Climb")));
  // This is the same shared object that was just dispatched. It still holds the values of that
  // event, which is why they can be read after the call.
  const auto* End = Cast<UAnimNotify_OnAnimEndEvent>(GetSequenceEventNotify(ANIMEVENT_End));
  ASSERT_NE(End, nullptr);
  EXPECT_EQ(End->mNodeIndex, 4);
  EXPECT_EQ(End->mLoops, 2);
  // A component without an owner reaches nobody.
  Component->Owner = nullptr;
  DispatchSequenceEvent(Record);
  EXPECT_EQ(Actor->Heard.size(), 2u);
}

}  // namespace
