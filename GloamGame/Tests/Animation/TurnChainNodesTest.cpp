// The turn nodes (turn on the spot by the pawn's yaw speed, plant-and-turn by measured turns), the
// animation chain, and the plant-and-turn-zero sequence's synchronised position.
#include "GloamAnimNodeChain.h"
#include "GloamAnimNodeSequence.h"
#include "GloamAnimNodeTurn.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "UnClassBuilder.h"
#include "WorldLifeTestSupport.h"

#include "UnAnimBlackboard.h"
#include "UnAnimSequence.h"
#include "UnObjPackage.h"
#include "UnSkeletalMeshComponent.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Four groups of tests share AnimTreeFixture, which makes a set, a one-bone skeleton and a tree,
// and starts an instance on whichever node is under test. The turn-on-spot tests also need a
// world, since that node reads the yaw of a real pawn through its mesh; the others start without a
// mesh and work from inputs and clips. Tests change an input or a rotation, tick, then check
// weights and instance state. Some handler functions are also called directly with plain numbers.
// Yaw is counted in 65536 units a turn, other angles in radians, converted with this constant.
constexpr FLOAT Degree = 0.017453292f;

// Keeps the first value of each event, which the chain test compares with a node index to tell
// which child was played.
class UChainEventRecorder : public UAnimNotify {
  DECLARE_CLASS(UChainEventRecorder, UAnimNotify, 0, TurnChainNodesTest)

public:
  void Notify(const FAnimNotifyEventRecord& Record) override { Nodes.push_back(Record.Values[0]); }
  NOT_REFLECTED std::vector<INT> Nodes;
};

}  // namespace

IMPLEMENT_CLASS(UChainEventRecorder) {}

namespace {

// A tree over a set whose sequences turn the root about Z by their own angle over one second.
class AnimTreeFixture {
protected:
  // Has to run before the other helpers, since they all build on Set, Tree or Skeleton.
  void MakeSet() {
    RegisterGloamAnimNodeHandlers();
    UObject* Outer = UObject::GetTransientPackage();
    Set = ConstructObject<UAnimSet>(Outer);
    // The set's only track drives the root, so the single track passed to SetKeys in AddTurn is
    // the root's turn.
    Set->TrackBoneNames = {FName(TEXT("Root"))};
    Set->AddSequence(FName(TEXT("TCN_Clip")))->SequenceLength = 2.f;
    Skeleton.BoneNames.AddItem(FName(TEXT("Root")));
    Skeleton.RefPose.AddItem(FBoneTransform());
    Skeleton.Parents.AddItem(0);
    Skeleton.MirrorTable.AddItem(FMirrorTableEntry());
    Tree = ConstructObject<UAnimTree>(Outer);
  }
  FName AddTurn(FLOAT Degrees) {
    // The name carries the angle in tenths of a degree, so 90 gives "TCN_Turn900" and -45 gives
    // "TCN_Turn-450". Angles that round to the same tenth share a name.
    const FName Name(*FString::Printf("TCN_Turn%d", (INT)std::lround(Degrees * 10.f)));
    UAnimSequence* Turn = Set->AddSequence(Name);
    FQuat Turns[5];
    FVector Steps[5];
    for (INT Key = 0; Key < 5; ++Key) {
      // A quaternion holds half the angle, and five keys span four equal steps. For 90 degrees the
      // last key has a half angle of 45, giving (0, 0, 0.707, 0.707); key 2 stands at a turn of 45
      // degrees.
      const FLOAT Half = 0.5f * Degrees * Degree * (FLOAT)Key / 4.f;
      Turns[Key] = FQuat(0.f, 0.f, std::sin(Half), std::cos(Half));
    }
    const FAnimTrackKeys Track = {Turns, Steps, 5, 5};
    EXPECT_TRUE(Turn->SetKeys(&Track, 1, 5, 1.f, 5, ACS_Decoded));
    return Name;
  }
  UAnimNodeSequence* Sequence(FName Name = FName(TEXT("TCN_Clip")), UBOOL bLoop = FALSE) {
    UAnimNodeSequence* Node = ConstructObject<UAnimNodeSequence>(Tree);
    Node->AnimSeqName = Name;
    Node->bPlaying = 1;
    Node->bLooping = bLoop ? 1 : 0;
    return Node;
  }
  void Start(UAnimNode* Root, UObject* Mesh = nullptr) {
    // Several tests start the fixture repeatedly in a loop, so a running instance is released
    // before Init is called again.
    if (Instance.IsInitialized()) Instance.Release();
    Tree->Children[0].Anim = Root;
    Tree->InvalidateCompiledTree();
    TArray<UAnimSet*> Sets;
    Sets.AddItem(Set);
    // Mesh is the instance's way to an owner. Only the turn-on-spot tests pass one.
    Instance.Init(Tree->GetCompiledTree(), &Skeleton, Mesh, Sets);
  }
  INT NodeOf(UAnimNode* Editor) { return Instance.FindNode(Editor); }
  template <class T> T& State(UAnimNode* Editor) { return static_cast<T&>(Instance.GetInstance(NodeOf(Editor))); }
  FLOAT Weight(UAnimNode* Editor, INT Child) { return Instance.GetInstance(NodeOf(Editor)).Children[Child].Weight; }
  void WriteFloat(const TCHAR* Name, FLOAT Value) {
    Instance.GetInputs().Write(GetAnimInputKey(FName(Name)), &Value, (INT)sizeof(Value));
  }

  UAnimSet* Set = nullptr;
  FAnimSkeleton Skeleton;
  UAnimTree* Tree = nullptr;
  FAnimTreeInstance Instance;
};

// ---- turn on the spot ----

class TurnOnSpotTest : public FWorldLifeTest, protected AnimTreeFixture {
protected:
  void SetUp() override {
    // The world comes first, because spawning the pawn below needs its level.
    FWorldLifeTest::SetUp();
    MakeSet();
    Pawn = Cast<AGloamPawn_Hero>(Level->SpawnPawn(FVector(0, 0, 100), 30.f, 80.f, NAME_None,
                                                  AGloamPawn_Hero::StaticClass(), AGloamPlayerController::StaticClass()));
    ASSERT_NE(Pawn, nullptr);
    Pawn->Mesh = ConstructObject<USkeletalMeshComponent>(Pawn);
    Pawn->AttachComponent(Pawn->Mesh);
    Turn = ConstructObject<UGloamAnimNode_TurnOnSpot>(Tree);
    // Child order sets the direction: 0 plays for falling yaw, 1 at rest, 2 for rising yaw.
    for (INT Child = 0; Child < 3; ++Child) Turn->AddChild(Sequence(FName(TEXT("TCN_Clip")), TRUE));
    // With no blend time the weights reach their targets within one tick, so tests can check them
    // straight away.
    Turn->BlendDuration = 0.f;
    // The threshold is in degrees a second: 90 degrees is a quarter of 65536, or 16384 units.
    Turn->SpeedThreshold = 90.f;
  }
  void TearDown() override {
    // The instance refers to the pawn's mesh, so it is released before the world is taken down.
    Instance.Release();
    FWorldLifeTest::TearDown();
  }
  void StartAt(INT Yaw) {
    // The rotation is set before Start so that the node begins from this yaw, and the first TurnTo
    // measures only its own change.
    Pawn->SetRotation(FRotator(0, Yaw, 0));
    Start(Turn, Pawn->Mesh);
  }
  // The speed the node sees is the yaw change over Seconds: 1000 units in the default 0.1 is 10000
  // units a second.
  void TurnTo(INT Yaw, FLOAT Seconds = 0.1f) {
    Pawn->SetRotation(FRotator(0, Yaw, 0));
    Instance.Tick(Seconds);
  }
  const FGloamTurnOnSpotInstance& TurnState() { return State<FGloamTurnOnSpotInstance>(Turn); }

  AGloamPawn_Hero* Pawn = nullptr;
  UGloamAnimNode_TurnOnSpot* Turn = nullptr;
};

TEST(TurnOnSpotYawTest, TheYawChangeTakesTheShortWayRound) {
  const struct {
    INT From, To, Delta;
  } Cases[] = {{32000, -32000, 1536}, {-32000, 32000, -1536}, {0, 100, 100}, {65536 + 10, 20, 10}, {0, 32768, -32768}};
  for (const auto& Case : Cases) {
    EXPECT_EQ(FGloamAnimNode_TurnOnSpotHandler::YawDelta(Case.From, Case.To), Case.Delta) << Case.From << " -> " << Case.To;
  }
}

TEST_F(TurnOnSpotTest, AWrappingYawChangeTurnsTheIncreasingWay) {
  StartAt(32000);
  EXPECT_FLOAT_EQ(Weight(Turn, 1), 1.f);
  TurnTo(-32000);
  EXPECT_EQ(TurnState().PrevYawDelta, 1536);
  // The change of 1536 over 0.1 seconds is 15360 units a second.
  EXPECT_FLOAT_EQ(TurnState().SmoothedYawSpeed, 15360.f);
  // 15360 units a second against a threshold of 90 degrees a second (16384 units).
  EXPECT_FLOAT_EQ(Weight(Turn, 2), 15360.f / 16384.f);
  // The speed's share of the threshold, 0.9375, goes to the turning child, and the rest child
  // keeps the remaining 0.0625.
  EXPECT_FLOAT_EQ(Weight(Turn, 1), 1.f - 15360.f / 16384.f);
  EXPECT_FLOAT_EQ(Weight(Turn, 0), 0.f);
}

TEST_F(TurnOnSpotTest, SmoothingAndComingToRest) {
  // Each frame moves the smoothed speed by one part in SmoothingFrames. With four frames, -10000
  // gives -10000 / 4 = -2500, and a frame at rest leaves three quarters of that, -1875. A count of
  // 0 acts as 1, which avoids a division by zero.
  const struct {
    const char* What;
    INT Frames;
    FLOAT FirstSpeed, SecondSpeed;
  } Cases[] = {{"no smoothing", 1, -10000.f, 0.f}, {"0 frames is 1", 0, -10000.f, 0.f},
               {"four frames", 4, -2500.f, -1875.f}};
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.What);
    Turn->SmoothingFrames = Case.Frames;
    // Starting again clears the smoothed speed, so one case does not leak into the next.
    StartAt(0);
    TurnTo(-1000);
    EXPECT_FLOAT_EQ(TurnState().SmoothedYawSpeed, Case.FirstSpeed);
    EXPECT_GT(Weight(Turn, 0), 0.f);
    TurnTo(-1000);
    EXPECT_FLOAT_EQ(TurnState().SmoothedYawSpeed, Case.SecondSpeed);
    TurnTo(-1000);
    // Smoothing alone would leave about -1406 here in the four-frame case; the second resting
    // frame in a row sets it to exactly 0, so the rest child gets its full weight back.
    EXPECT_FLOAT_EQ(TurnState().SmoothedYawSpeed, 0.f) << "two frames at rest";
    EXPECT_FLOAT_EQ(Weight(Turn, 1), 1.f);
  }
}

TEST_F(TurnOnSpotTest, TheTurnAnimationSpeedsUpToTheYawSpeed) {
  Turn->bScalePlayRate = TRUE;
  // 45 degrees a second is 8192 units. The turn below runs at 10000, under the threshold of 16384,
  // so the rate comes from the threshold.
  Turn->ReferenceSpeed = 45.f;
  Turn->BlendDuration = 1.f;
  StartAt(0);
  TurnTo(1000, 0.1f);
  // Below the threshold the rate follows the threshold: 16384 / 8192.
  EXPECT_FLOAT_EQ(Instance.GetInstance(NodeOf(Turn->Children[2].Anim)).PlayRateFactor, 2.f);
  // A tick of 0.1 against a BlendDuration of 1 moves 0.1 of weight from the rest child to the
  // turning one.
  EXPECT_NEAR(Weight(Turn, 2), 0.1f, 1e-5f) << "a tenth of the blend";
  EXPECT_NEAR(Weight(Turn, 1), 0.9f, 1e-5f);
}

TEST_F(TurnOnSpotTest, WithoutItsThreeChildrenTheNodeLeavesItsWeights) {
  auto* Short = ConstructObject<UGloamAnimNode_TurnOnSpot>(Tree);
  Short->AddChild(Sequence(FName(TEXT("TCN_Clip")), TRUE));
  Short->AddChild(Sequence(FName(TEXT("TCN_Clip")), TRUE));
  Pawn->SetRotation(FRotator(0, 0, 0));
  Start(Short, Pawn->Mesh);
  // 3000 units in 0.1 seconds is 30000 a second, well over the threshold, so the unchanged weights
  // are due to the missing third child and not to a slow turn.
  TurnTo(3000);
  EXPECT_FLOAT_EQ(Weight(Short, 1), 1.f);
  EXPECT_FLOAT_EQ(Weight(Short, 0), 0.f);
}

// ---- plant and turn ----

class PlantTurnTest : public testing::Test, protected AnimTreeFixture {
protected:
  void SetUp() override {
    MakeSet();
    Plant = ConstructObject<UGloamAnimNode_PlantTurn>(Tree);
    // The angle is an input read by the node, in radians; the ratio is an output it writes.
    // MaxAngle, by contrast, is given in degrees.
    Plant->AngleVariable = FName(TEXT("TCN_Angle"));
    Plant->RatioVariable = FName(TEXT("TCN_Ratio"));
    Plant->MaxAngle = 180.f;
  }
  void AddChildren(std::initializer_list<FLOAT> Degrees) {
    // Children are added in the order listed, so expected weights and angles are indexed by
    // position in that list.
    for (FLOAT Angle : Degrees) Plant->AddChild(Sequence(AddTurn(Angle)));
  }
  FLOAT Ratio() {
    // No expected ratio is negative, so a value of -1 would show that nothing was read.
    FLOAT Value = -1.f;
    Instance.GetOutputs().Read(GetAnimInputKey(FName(TEXT("TCN_Ratio"))), &Value, (INT)sizeof(Value));
    return Value;
  }

  UGloamAnimNode_PlantTurn* Plant = nullptr;
};

TEST_F(PlantTurnTest, ChildTurnsAreMeasuredFromTheirRoots) {
  AddChildren({0.f, 90.f, 180.f, 3.f, -45.f});
  Start(Plant);
  // One tick of no length is enough for the node to measure its children.
  Instance.Tick(0.f);
  const TArray<FLOAT>& Angles = State<FGloamPlantTurnInstance>(Plant).Angles;
  // The 3-degree clip counts as no turn at all, while -45 keeps its sign.
  const FLOAT Expected[] = {0.f, 90.f, 180.f, 0.f, -45.f};
  for (INT Child = 0; Child < 5; ++Child) EXPECT_NEAR(Angles[Child] / Degree, Expected[Child], 0.01f) << Child;
}

TEST_F(PlantTurnTest, TheRequestBlendsTheTwoChildrenThatBracketIt) {
  AddChildren({0.f, 90.f, 180.f, -90.f});
  Start(Plant);
  const struct {
    FLOAT Request;
    FLOAT Weights[4];
    FLOAT Ratio;
    FLOAT Normalised;
  } Cases[] = {
      {45.f, {0.5f, 0.5f, 0.f, 0.f}, 1.f, 45.f},
      {135.f, {0.f, 0.5f, 0.5f, 0.f}, 1.f, 135.f},
      {-45.f, {0.5f, 0.f, 0.f, 0.5f}, 1.f, -45.f},
      {200.f, {0.f, 0.f, 0.f, 1.f}, 160.f / 90.f, -160.f},
      {0.f, {1.f, 0.f, 0.f, 0.f}, 1.f, 0.f},
  };
  for (const auto& Case : Cases) {
    WriteFloat(TEXT("TCN_Angle"), Case.Request * Degree);
    // Even a tick of zero seconds applies the new weights in full, so the cases can follow one
    // another on the same instance.
    Instance.Tick(0.f);
    for (INT Child = 0; Child < 4; ++Child) EXPECT_NEAR(Weight(Plant, Child), Case.Weights[Child], 1e-3f) << Case.Request;
    EXPECT_NEAR(Ratio(), Case.Ratio, 1e-3f) << Case.Request;
    EXPECT_NEAR(State<FGloamPlantTurnInstance>(Plant).RequestedAngle / Degree, Case.Normalised, 1e-2f) << Case.Request;
  }
}

TEST_F(PlantTurnTest, BeyondEveryTurnTheLargestPlaysInShare) {
  AddChildren({0.f, 90.f});
  Start(Plant);
  WriteFloat(TEXT("TCN_Angle"), 170.f * Degree);
  Instance.Tick(0.f);
  EXPECT_FLOAT_EQ(Weight(Plant, 0), 0.f);
  EXPECT_FLOAT_EQ(Weight(Plant, 1), 1.f);
  // No child reaches 170, so the 90-degree one plays alone and the ratio, about 1.89, tells how
  // much further the turn has to go.
  EXPECT_NEAR(Ratio(), 170.f / 90.f, 1e-3f);
}

TEST_F(PlantTurnTest, ChildrenTurningTheOtherWayAreFlippedSoAnglesGrowFromChildZero) {
  AddChildren({0.f, -90.f});
  Start(Plant);
  WriteFloat(TEXT("TCN_Angle"), 45.f * Degree);
  Instance.Tick(0.f);
  // The only turning child measures -90 and is stored as 90, so the request of 45 finds it and
  // gives it half. In the bracketing test above, where children turn both ways, -90 keeps its
  // sign.
  EXPECT_NEAR(State<FGloamPlantTurnInstance>(Plant).Angles[1] / Degree, 90.f, 0.01f);
  EXPECT_NEAR(Weight(Plant, 1), 0.5f, 1e-3f);
}

TEST_F(PlantTurnTest, WithoutAnAngleVariableNothingMoves) {
  AddChildren({0.f, 90.f});
  Plant->AngleVariable = NAME_None;
  Start(Plant);
  Plant->Children[0].Weight = 0.f;
  Instance.Tick(0.f);
  // Without the variable's name the update stops before the children are even measured.
  EXPECT_FALSE(State<FGloamPlantTurnInstance>(Plant).bMeasured);
}

TEST(PlantTurnWindowTest, RequestsFoldIntoTheWindow) {
  const struct {
    FLOAT Angle, Max, Expected;
  } Cases[] = {{200.f, 180.f, -160.f}, {180.f, 180.f, 180.f}, {-180.f, 180.f, 180.f}, {-190.f, 180.f, 170.f},
               {725.f, 180.f, 5.f},    {30.f, 90.f, 30.f},     {100.f, 90.f, -260.f}};
  for (const auto& Case : Cases) {
    EXPECT_NEAR(FGloamAnimNode_PlantTurnHandler::WrapIntoWindow(Case.Angle * Degree, Case.Max * Degree) / Degree,
                Case.Expected, 1e-3f)
        << Case.Angle << " under " << Case.Max;
  }
}

// ---- the chain ----

class AnimChainTest : public testing::Test, protected AnimTreeFixture {
protected:
  void SetUp() override {
    MakeSet();
    UObject::StaticRegisterNativePackage(TEXT("TurnChainNodesTest"),
                                         [](FNativePackageContents& P) { P.Class<UChainEventRecorder>(); });
    Chain = ConstructObject<UGloamAnimNode_AnimChain>(Tree);
  }
  // Each child and its entry are added together because the chain pairs them by index. Every child
  // is the two-second clip, which the expected times below build on.
  void AddElement(INT Loops, FLOAT BlendTime, FLOAT MinRate = 1.f, FLOAT MaxRate = 1.f) {
    UAnimNodeSequence* Child = Sequence();
    Child->bCauseActorAnimPlay = 1;
    Chain->AddChild(Child);
    Chain->ChainEntries.AddItem(FGloamAnimChainEntry{Loops, BlendTime, MinRate, MaxRate});
  }
  const FGloamAnimChainInstance& ChainState() { return State<FGloamAnimChainInstance>(Chain); }
  INT Active() { return ChainState().ActiveChildIndex; }
  FLOAT TimeLeft() {
    const INT Node = NodeOf(Chain);
    return Instance.GetHandler(Node).GetTimeLeft(Instance.GetConst(Node), Instance.GetInstance(Node));
  }
  void Run(FLOAT Seconds) {
    // The small margin stops rounding in the summed time from adding an extra tick, so Run(2.1)
    // makes 21 ticks.
    for (FLOAT Played = 0.f; Played < Seconds - 1e-4f; Played += 0.1f) Instance.Tick(0.1f);
  }

  UGloamAnimNode_AnimChain* Chain = nullptr;
};

TEST_F(AnimChainTest, ALoopCountOfZeroSkipsTheChild) {
  AddElement(0, 0.f);
  AddElement(1, 0.f);
  Start(Chain);
  // The skip already happens at Start, before any tick.
  EXPECT_EQ(ChainState().CurrentElement, 1);
  EXPECT_EQ(Active(), 1);
}

TEST_F(AnimChainTest, EachChildPlaysItsLoopsThenTheLastOneHolds) {
  AddElement(2, 0.f);
  AddElement(1, 0.5f);
  Start(Chain);
  // The last entry's BlendTime of 0.5 takes nothing off, since no child follows it to blend into.
  EXPECT_NEAR(TimeLeft(), 2.f + 2.f + 2.f, 1e-4f) << "two plays of child 0, then child 1";
  const INT Node = NodeOf(Chain);
  EXPECT_NEAR(Instance.GetHandler(Node).GetAnimPlaybackLength(Instance.GetConst(Node), Instance.GetInstance(Node)), 6.f,
              1e-4f);
  Run(2.1f);
  EXPECT_EQ(ChainState().CurrentElement, 0) << "the second loop of child 0";
  // 4.6 seconds have now passed, beyond the two plays of child 0 that end at 4.
  Run(2.5f);
  EXPECT_EQ(ChainState().CurrentElement, 1);
  // At 9.6 seconds the last child ended long ago, and the chain neither wraps round to child 0 nor
  // runs off its entries.
  Run(5.f);
  EXPECT_EQ(ChainState().CurrentElement, 1);
  EXPECT_EQ(Active(), 1);
}

TEST_F(AnimChainTest, TheChainMovesOnBeforeTheEndUnlessItMustNotBlend) {
  for (UBOOL bNoBlend : {FALSE, TRUE}) {
    SCOPED_TRACE(bNoBlend ? "no blend" : "blending");
    // A fresh chain for each pass, so that the entries of the first are not added to again.
    Chain = ConstructObject<UGloamAnimNode_AnimChain>(Tree);
    AddElement(1, 0.5f);
    AddElement(1, 0.f);
    Start(Chain);
    // Parents hand the flag down each update: it is set at the root.
    if (bNoBlend) Instance.GetInstance(0).Flags |= ANIMNODEF_NoBlend;
    // Child 0 counts for 2 - 0.5 seconds because the chain moves on 0.5 early. The value is the
    // same in both passes, as no update has yet handed the flag down from the root.
    EXPECT_NEAR(TimeLeft(), 2.f - 0.5f + 2.f, 1e-4f);
    Run(1.7f);
    // At 1.7 seconds a blending chain has moved on, at 1.5, while one that must not blend waits
    // for the clip's end at 2. By 2.5 both are on child 1.
    EXPECT_EQ(ChainState().CurrentElement, bNoBlend ? 0 : 1);
    Run(0.8f);
    EXPECT_EQ(ChainState().CurrentElement, 1);
  }
}

TEST_F(AnimChainTest, OnlyARateRangeOtherThanOnePlaysTheChild) {
  AddElement(1, 0.f, 1.f, 1.f);
  AddElement(1, 0.f, 2.f, 2.f);
  UChainEventRecorder* Recorder = ConstructObject<UChainEventRecorder>(UObject::GetTransientPackage());
  UAnimNotify* Old = GetSequenceEventNotify(ANIMEVENT_Play);
  SetSequenceEventNotify(ANIMEVENT_Play, Recorder);
  Start(Chain);
  EXPECT_TRUE(Recorder->Nodes.empty()) << "a rate of 1 restarts the child as relevant";
  // Child 0 ends at 2 seconds. Child 1 then plays its two-second clip at rate 2, lasting until 3,
  // so at 2.5 it is still under way.
  Run(2.5f);
  ASSERT_EQ(Recorder->Nodes.size(), 1u);
  EXPECT_EQ(Recorder->Nodes[0], NodeOf(Chain->Children[1].Anim));
  EXPECT_FLOAT_EQ(State<FAnimSequenceInstance>(Chain->Children[1].Anim).Rate, 2.f);
  SetSequenceEventNotify(ANIMEVENT_Play, Old);
}

TEST(AnimChainRateTest, RatesComeFromTheRangeAndTooSmallIsOne) {
  const struct {
    FLOAT Min, Max, Expected;
  } Cases[] = {{1.f, 1.f, 1.f}, {2.f, 2.f, 2.f}, {0.f, 0.f, 1.f}, {-3.f, -3.f, 1.f}, {0.00005f, 0.00005f, 1.f}};
  for (const auto& Case : Cases) {
    EXPECT_FLOAT_EQ(FGloamAnimNode_AnimChainHandler::DrawRate(FGloamAnimChainEntry{1, 0.f, Case.Min, Case.Max}),
                    Case.Expected)
        << Case.Min;
  }
  // With a real range the result is random, so only its bounds are checked, over 20 draws.
  for (INT Draw = 0; Draw < 20; ++Draw) {
    const FLOAT Rate = FGloamAnimNode_AnimChainHandler::DrawRate(FGloamAnimChainEntry{1, 0.f, 0.5f, 1.5f});
    EXPECT_GE(Rate, 0.5f);
    EXPECT_LE(Rate, 1.5f);
  }
}

// ---- plant and turn zero ----

class PlantAndTurnZeroTest : public testing::Test, protected AnimTreeFixture {
protected:
  void SetUp() override { MakeSet(); }
};

TEST_F(PlantAndTurnZeroTest, TheGroupPositionIsRemappedAroundThePhase) {
  const struct {
    FLOAT Phase, Position, Expected;
  } Cases[] = {{0.f, 3.f, 1.f}, {0.f, 1.5f, 1.5f}, {0.5f, 0.75f, 1.f}, {0.5f, 1.8f, 0.3f}};
  for (const auto& Case : Cases) {
    auto* Zero = ConstructObject<UGloamAnimSeq_PlantAndTurnZero>(Tree);
    Zero->AnimSeqName = FName(TEXT("TCN_Clip"));
    Zero->PhaseLength = Case.Phase;
    Start(Zero);
    const INT Node = NodeOf(Zero);
    const auto& Handler = static_cast<const FGloamAnimSeq_PlantAndTurnZeroHandler&>(Instance.GetHandler(Node));
    // The position is passed in directly, so the mapping is tested without setting up a
    // synchronised group or ticking.
    EXPECT_NEAR(Handler.GetSyncPosition(Instance.GetConst(Node), Instance.GetInstance(Node), Case.Position, 2.f),
                Case.Expected, 1e-5f)
        << Case.Phase << " at " << Case.Position;
  }
}

}  // namespace
