// The game's crowd agent: the animations it picks and writes into its tree's variables, the speed
// and ground-trace interval it takes from the root motion of its locomotion, and its sinking once
// dead.
#include "GloamGameCrowdAgent.h"
#include "GloamSequenceAnimInfo.h"
#include "TestLevelBuilder.h"
#include "UnAnimBlackboard.h"
#include "UnAnimSequence.h"
#include "UnCoreGlobals.h"
#include "UnRandom.h"
#include "UnSkeletalMeshComponent.h"

#include <set>

#include <gtest/gtest.h>

namespace {

// Checks the crowd agent on a test floor with four made-up sequences whose root motion gives known
// speeds. Most tests spawn an agent with its own walk, run and idle lists, read what PostBeginPlay
// picked, then tick the level and read the animation tree's variables and the agent's speed, trace
// and sink fields. One calls ComputeConformInterval directly. The frame time and FrameRateFactor
// are shared by all agents, so the fixture sets both before a test and restores them after it.
constexpr FLOAT Frame = 1.f / 30.f;

FName N(const TCHAR* _Name) { return FName(_Name); }

class GloamGameCrowdAgentTest : public testing::Test {
protected:
  void SetUp() override {
    SavedDeltaTime = GDeltaTime;
    SavedFactor = AGloamGameCrowdAgent::FrameRateFactor;
    GDeltaTime = 1.0 / 30.0;
    // Zero means no factor has been worked out yet, so the first update in a test derives it from
    // the 1/30 second set above. A factor left by an earlier test would simply be kept.
    AGloamGameCrowdAgent::FrameRateFactor = 0.f;
    Level.AddFloor(FVector(0, 0, 0), 2000.f, 2000.f);
    Level.Build();
    Set = ConstructObject<UAnimSet>(Level.GetPackage(), N(TEXT("CrowdAnims")));
    // Info must exist before the AddSequence calls below, which write their records into it.
    Info = ConstructObject<UGloamSequenceAnimInfo>(Set);
    Set->SequenceAnimInfo = Info;
    // The speed is the horizontal length, sqrt(60 x 60 + 80 x 80) = 100. Counting the height of 7
    // would give about 100.24 and fail the checks for 100.
    Walk = AddSequence(TEXT("Walk"), FVector(60, 80, 7));    // 100 a second
    Run = AddSequence(TEXT("Run"), FVector(0, -300, 0));     // 300
    Stroll = AddSequence(TEXT("Stroll"), FVector());         // in place
    Idle = AddSequence(TEXT("Idle"), FVector());
    Level.BeginPlay();
  }
  void TearDown() override {
    GDeltaTime = SavedDeltaTime;
    AGloamGameCrowdAgent::FrameRateFactor = SavedFactor;
  }
  UAnimSequence* AddSequence(const TCHAR* _Name, const FVector& _RootMotion) {
    UAnimSequence* Sequence = Set->AddSequence(N(_Name));
    FGloamSequenceAnimRecord Record;
    Record.Transforms[2].Translation = _RootMotion;
    // Each sequence gets a record, so Stroll and Idle have root motion of zero rather than no
    // record at all.
    Info->Records.Set(UGloamSequenceAnimInfo::MakeRecordKey(Sequence), Record);
    return Sequence;
  }
  // An agent 20 units above the floor; its lists are set before it begins play again.
  AGloamGameCrowdAgent* SpawnAgent(const TArray<UAnimSequence*>& _Walk, const TArray<UAnimSequence*>& _Run,
                                   const TArray<UAnimSequence*>& _Idle) {
    auto* Agent = Level.Spawn<AGloamGameCrowdAgent>(FVector(0, 0, 20));
    if (!Agent) return nullptr;
    // Back to 20 units up, so that a snap to the ground seen later is the work of the
    // PostBeginPlay call below.
    Agent->SetLocation(FVector(0, 0, 20));
    Agent->SkeletalMeshComponent->AnimSets = {Set};
    Agent->WalkAnimations = _Walk;
    Agent->RunAnimations = _Run;
    Agent->IdleAnimations = _Idle;
    // The picks are made from the lists here, so lists, sets and position have to be in place
    // first.
    Agent->PostBeginPlay();
    return Agent;
  }
  static FAnimBlackboard& Variables(AGloamGameCrowdAgent* _Agent) {
    return _Agent->SkeletalMeshComponent->AnimTree.GetInputs();
  }
  // Tells a variable that was never written from one written as zero, which reading the value
  // alone would not.
  static UBOOL Has(AGloamGameCrowdAgent* _Agent, const TCHAR* _Name) {
    return Variables(_Agent).FindEntry(GetAnimInputKey(N(_Name))) != INDEX_NONE;
  }
  static INT IntOf(AGloamGameCrowdAgent* _Agent, const TCHAR* _Name) {
    // Starts at -1, which is neither flag value, so a read that finds nothing cannot pass for 0 or
    // 1.
    INT Value = -1;
    Variables(_Agent).Read(GetAnimInputKey(N(_Name)), &Value, sizeof(Value));
    return Value;
  }

  DOUBLE SavedDeltaTime = 0.0;
  FLOAT SavedFactor = 0.f;
  FTestLevelBuilder Level;
  UAnimSet* Set = nullptr;
  UGloamSequenceAnimInfo* Info = nullptr;
  UAnimSequence *Walk = nullptr, *Run = nullptr, *Stroll = nullptr, *Idle = nullptr;
};

TEST_F(GloamGameCrowdAgentTest, ARunnerTakesItsRunsSpeedAndWritesItsChoicesIntoTheTree) {
  AGloamGameCrowdAgent* Agent = SpawnAgent({Walk}, {Run}, {Idle});
  ASSERT_TRUE(Agent);
  EXPECT_TRUE(Agent->bIsRunning);
  // No tick has run yet: all three nodes are filled by PostBeginPlay, the walk too although the
  // agent runs.
  EXPECT_EQ(Agent->GetNodeAnimation(N(TEXT("//CrowdTreeRoot/RunNode"))), Run);
  EXPECT_EQ(Agent->GetNodeAnimation(N(TEXT("//CrowdTreeRoot/WalkNode"))), Walk);
  EXPECT_EQ(Agent->GetNodeAnimation(N(TEXT("//CrowdTreeRoot/IdleNode"))), Idle);
  FLOAT Rate = 0.f;
  ASSERT_TRUE(Variables(Agent).Read(GetAnimInputKey(N(TEXT("Crowd_fIdlePlayRate"))), &Rate, sizeof(Rate)));
  EXPECT_GE(Rate, 0.7f);
  EXPECT_LE(Rate, 1.3f);
  EXPECT_NEAR(Agent->Location.Z, 0.f, 0.5f) << "snapped to the ground";

  Level.Tick(Frame);
  EXPECT_EQ(IntOf(Agent, TEXT("Crowd_bIsRunning")), 1);
  EXPECT_EQ(IntOf(Agent, TEXT("Crowd_bIsIdle")), 1) << "it has nowhere to go";
  EXPECT_FLOAT_EQ(Agent->MaxSpeed, 300.f);
  // A quarter of the run's speed of 300.
  EXPECT_FLOAT_EQ(Agent->ConformTraceDist, 75.f);
  // 60 times the 30 frames a second set in SetUp.
  EXPECT_FLOAT_EQ(AGloamGameCrowdAgent::FrameRateFactor, 1800.f);
  // 2 x 1800 / 300 - 0.5 = 11.5, to the even 12.
  EXPECT_EQ(Agent->ConformTraceInterval, 6);
}

TEST_F(GloamGameCrowdAgentTest, AnAgentWithoutRunsNeverRunsAndWalksAtItsWalksSpeed) {
  AGloamGameCrowdAgent* Agent = SpawnAgent({Walk}, {}, {});
  ASSERT_TRUE(Agent);
  // A point to walk to makes the agent move, which clears the idle flag and gives it a velocity to
  // measure.
  Agent->RoutePoints = {FVector(1000, 0, 0)};
  Level.Tick(Frame, 3);
  EXPECT_FALSE(Agent->bIsRunning);
  EXPECT_EQ(IntOf(Agent, TEXT("Crowd_bIsRunning")), 0);
  EXPECT_EQ(IntOf(Agent, TEXT("Crowd_bIsIdle")), 0);
  EXPECT_FLOAT_EQ(Agent->MaxSpeed, 100.f);
  EXPECT_NEAR(Agent->Velocity.Size(), 100.f, 1e-3f);
  EXPECT_FALSE(Has(Agent, TEXT("Crowd_fIdlePlayRate")));

  // The frame-rate factor is the first update's: a later frame time leaves it.
  GDeltaTime = 1.0 / 60.0;
  Level.Tick(Frame);
  // Worked out again for 1/60 second it would be 60 x 60 = 3600.
  EXPECT_FLOAT_EQ(AGloamGameCrowdAgent::FrameRateFactor, 1800.f);
}

TEST_F(GloamGameCrowdAgentTest, WithEveryListEmptyNoNodeIsTouchedYetTheAgentSnapsToTheGround) {
  AGloamGameCrowdAgent* Agent = SpawnAgent({}, {}, {});
  ASSERT_TRUE(Agent);
  for (const TCHAR* Name : {TEXT("//CrowdTreeRoot/WalkNode"), TEXT("//CrowdTreeRoot/RunNode"),
                            TEXT("//CrowdTreeRoot/IdleNode"), TEXT("Crowd_fIdlePlayRate")}) {
    EXPECT_FALSE(Has(Agent, Name)) << Name;
  }
  EXPECT_NEAR(Agent->Location.Z, 0.f, 0.5f);
  // Taken before the first update, because the point is that the update leaves the speed alone,
  // whatever it was.
  const FLOAT Speed = Agent->MaxSpeed;
  Level.Tick(Frame);
  EXPECT_FLOAT_EQ(Agent->MaxSpeed, Speed) << "no locomotion to take a speed from";
}

TEST_F(GloamGameCrowdAgentTest, ALocomotionWithoutRootMotionLeavesTheGroundTracedEveryFrame) {
  AGloamGameCrowdAgent* Agent = SpawnAgent({Stroll}, {}, {});
  ASSERT_TRUE(Agent);
  Level.Tick(Frame);
  // An in-place walk still counts as locomotion, so its speed of 0 is taken over, unlike with
  // empty lists. The interval then falls back to 1 instead of dividing by that speed.
  EXPECT_FLOAT_EQ(Agent->MaxSpeed, 0.f);
  EXPECT_EQ(Agent->ConformTraceInterval, 1);
}

TEST_F(GloamGameCrowdAgentTest, TheConformIntervalRoundsHalvesToEvenAndNeverFallsBelowOneFrame) {
  // The interval is 2 x factor / speed - 0.5, rounded with halves to even, then halved and kept at
  // 1 or more. For 60 and 24 that is 5 - 0.5 = 4.5, to 4, so 2 frames. The tiny speed ends at
  // 1073741823, which is 2147483647 halved and rounded down.
  struct FCase {
    FLOAT Factor, Speed;
    INT Interval;
  } const Cases[] = {
      {60.f, 0.f, 1},      // no root motion
      {60.f, -10.f, 1},    //
      {60.f, 40.f, 1},     // 2.5 -> 2
      {60.f, 24.f, 2},     // 4.5 -> 4
      {60.f, 20.f, 3},     // 5.5 -> 6
      {1800.f, 200.f, 9},  // 17.5 -> 18
      {1800.f, 1e-30f, 1073741823},
      {0.f, 100.f, 1},     // before the first frame's factor
  };
  for (const FCase& Case : Cases) {
    EXPECT_EQ(AGloamGameCrowdAgent::ComputeConformInterval(Case.Factor, Case.Speed), Case.Interval)
        << Case.Factor << " " << Case.Speed;
  }
}

TEST_F(GloamGameCrowdAgentTest, PicksComeFromTheGamesSeededGenerator) {
  const TArray<UAnimSequence*> Walks = {Walk, Run, Stroll, Idle};
  auto PickWith = [&](INT _Seed) {
    // Seeded right before the spawn, since the pick is drawn while the agent begins play.
    appSrand(_Seed);
    AGloamGameCrowdAgent* Agent = SpawnAgent(Walks, {}, {});
    return Agent ? Agent->GetNodeAnimation(N(TEXT("//CrowdTreeRoot/WalkNode"))) : nullptr;
  };
  std::set<UAnimSequence*> Seen;
  for (INT Seed = 1; Seed <= 12; ++Seed) {
    UAnimSequence* First = PickWith(Seed);
    ASSERT_TRUE(First);
    EXPECT_EQ(PickWith(Seed), First) << "a seed picks the same walk";
    Seen.insert(First);
  }
  // Guards against a pick that ignores the generator, such as the first entry each time, which
  // would pass the check above.
  EXPECT_GT(Seen.size(), 1u);
}

TEST_F(GloamGameCrowdAgentTest, ADeadAgentWaitsThenSinksItsDepthAndOneWithoutDepthStays) {
  AGloamGameCrowdAgent* Sinker = SpawnAgent({}, {}, {});
  AGloamGameCrowdAgent* Stayer = SpawnAgent({}, {}, {});
  ASSERT_TRUE(Sinker && Stayer);
  // Both were spawned on one spot; moving this one keeps them apart.
  Stayer->SetLocation(FVector(300, 0, 0));
  for (AGloamGameCrowdAgent* Agent : {Sinker, Stayer}) {
    Agent->SinkDelay = 0.25f;
    Agent->SinkSpeed = 30.f;
  }
  // Only the sinker gets a depth. The field holds what is left to sink and counts down to 0.
  Sinker->SinkDepth = 10.f;

  // Alive, nothing counts down.
  Level.Tick(Frame, 3);
  EXPECT_FLOAT_EQ(Sinker->SinkDelay, 0.25f);
  const FLOAT SinkerZ = Sinker->Location.Z;
  const FVector StayerAt = Stayer->Location;
  // Health below zero makes them dead, which starts the delay. 0.25 seconds are 7.5 frames, so six
  // frames are still all waiting.
  Sinker->Health = Stayer->Health = -1;
  Level.Tick(Frame, 6);
  EXPECT_NEAR(Sinker->Location.Z, SinkerZ, 1e-3f) << "still waiting";
  // The delay runs out in the eighth frame, which sinks already: nine frames of one unit.
  Level.Tick(Frame, 10);
  EXPECT_NEAR(Sinker->Location.Z, SinkerZ - 9.f, 1e-2f);
  // One unit is left after the nine, so 30 more frames would overshoot if the depth did not stop
  // them.
  Level.Tick(Frame, 30);
  EXPECT_NEAR(Sinker->Location.Z, SinkerZ - 10.f, 1e-2f) << "no deeper than its depth";
  EXPECT_FLOAT_EQ(Sinker->SinkDepth, 0.f);
  EXPECT_EQ(Stayer->Location, StayerAt);
}

}  // namespace
