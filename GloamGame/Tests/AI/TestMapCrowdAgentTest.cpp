// The built-in map's townsperson: it takes the hero's walk and idle, walks its loop and, once
// dead, sinks into the floor after its delay.
#include "GloamGameCrowdAgent.h"
#include "TestMapSupport.h"
#include "UnAnimSequence.h"
#include "UnSkeletalMeshComponent.h"

#include <gtest/gtest.h>

namespace {

TEST(TestMapCrowdAgentTest, TheTownspersonWalksItsLoopAndSinksOnceDead) {
  ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
  FTestMapWithHero Map;
  ASSERT_TRUE(Map.IsReady());
  FTestLevelBuilder& Level = Map.Level;
  Level.BeginPlay();
  auto* Agent = Level.FindActor<AGloamGameCrowdAgent>(TEXT("TestCrowdAgent"));
  ASSERT_TRUE(Agent);
  UAnimSequence* Walk = Agent->GetNodeAnimation(FName(TEXT("//CrowdTreeRoot/WalkNode")));
  UAnimSequence* Idle = Agent->GetNodeAnimation(FName(TEXT("//CrowdTreeRoot/IdleNode")));
  ASSERT_TRUE(Walk && Idle);
  EXPECT_EQ(Walk->SequenceName, FName(TEXT("Walk")));
  EXPECT_EQ(Idle->SequenceName, FName(TEXT("Idle")));
  EXPECT_FALSE(Agent->bIsRunning) << "no run in its lists";

  const FVector Start = Agent->Location;
  Level.Tick(1.f / 30.f, 30);
  EXPECT_NEAR(Agent->Location.X - Start.X, 120.f, 5.f) << "a second east at its speed";
  EXPECT_NEAR(Agent->Location.Y, Start.Y, 1e-2f);
  EXPECT_NEAR(Agent->Location.Z, 0.f, 1.f) << "on the floor";
  INT Running = -1;
  EXPECT_TRUE(Agent->SkeletalMeshComponent->GetAnimVariableInt(FName(TEXT("Crowd_bIsRunning")), Running));
  EXPECT_EQ(Running, 0);

  Agent->Health = -1;
  const FVector DiedAt = Agent->Location;
  Level.Tick(1.f / 30.f, 75);
  EXPECT_NEAR(Agent->Location.X, DiedAt.X, 1e-3f) << "the dead do not walk";
  EXPECT_NEAR(Agent->Location.Z, DiedAt.Z - 10.f, 0.7f) << "half a second of sinking after its two";
  Level.Tick(1.f / 30.f, 90);
  EXPECT_NEAR(Agent->Location.Z, DiedAt.Z - 40.f, 1e-2f);
}

}  // namespace
