// The built-in map's townsperson: it takes the townspeople's walk and idle, walks its loop at its
// walk's root motion and, once dead, sinks into the floor after its delay.
#include "GloamAnimMath.h"
#include "GloamGameCrowdAgent.h"
#include "GloamSequenceAnimInfo.h"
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
  // Thirty frames of 1/30 s make one second, so 110 units is a speed of 110 per second. The
  // tolerance of 5 keeps out the map's configured 120, which would carry it 120 units.
  Level.Tick(1.f / 30.f, 30);
  EXPECT_NEAR(Agent->Location.X - Start.X, 110.f, 5.f) << "a second east at its walk's root motion";
  EXPECT_NEAR(Agent->Location.Y, Start.Y, 1e-2f);
  EXPECT_NEAR(Agent->Location.Z, 0.f, 1.f) << "on the floor";
  // Starts at -1 so that the 0 expected below can only come from the lookup having written it.
  INT Running = -1;
  EXPECT_TRUE(Agent->SkeletalMeshComponent->GetAnimVariableInt(FName(TEXT("Crowd_bIsRunning")), Running));
  EXPECT_EQ(Running, 0);

  Agent->Health = -1;
  const FVector DiedAt = Agent->Location;
  // 75 frames are 2.5 s: two of delay, then half a second that takes it down 10 units, so 20 units
  // per second. One frame of that is about 0.67 units, which the tolerance of 0.7 covers.
  Level.Tick(1.f / 30.f, 75);
  EXPECT_NEAR(Agent->Location.X, DiedAt.X, 1e-3f) << "the dead do not walk";
  EXPECT_NEAR(Agent->Location.Z, DiedAt.Z - 10.f, 0.7f) << "half a second of sinking after its two";
  // Three more seconds at 20 units per second would bring it 70 below where it died; it is
  // expected at 40, so the sinking has ended by then and the tolerance can be tight.
  Level.Tick(1.f / 30.f, 90);
  EXPECT_NEAR(Agent->Location.Z, DiedAt.Z - 40.f, 1e-2f);
}

TEST(TestMapCrowdAgentTest, OnceWalkingItsSpeedIsItsWalksRootMotionNotItsConfiguredOne) {
  ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
  FTestMapWithHero Map;
  ASSERT_TRUE(Map.IsReady());
  FTestLevelBuilder& Level = Map.Level;
  Level.BeginPlay();
  auto* Agent = Level.FindActor<AGloamGameCrowdAgent>(TEXT("TestCrowdAgent"));
  ASSERT_TRUE(Agent);
  // Has to be read before the first tick, since walking replaces the value.
  EXPECT_FLOAT_EQ(Agent->MaxSpeed, 120.f) << "as the map gives it, before it walks";

  UAnimSequence* Walk = Agent->GetNodeAnimation(FName(TEXT("//CrowdTreeRoot/WalkNode")));
  ASSERT_TRUE(Walk);
  const FGloamSequenceAnimRecord* Record = GetSequenceAnimInfoForActor(Walk);
  ASSERT_NE(Record, nullptr) << "the walk's set carries its record, found by the walk's path";
  const FLOAT RootMotion = GetDisplacement2D(*Record);
  EXPECT_NEAR(RootMotion, 110.f, 1e-3f);

  Level.Tick(1.f / 30.f, 3);
  EXPECT_FLOAT_EQ(Agent->MaxSpeed, RootMotion);

  // The hero's own set stays without records: his animation nodes read them too.
  auto* HeroWalk = LoadObject<UAnimSequence>(nullptr, TEXT("Dresk_Pawn.HeroAnims.Walk"), nullptr, LOAD_None);
  ASSERT_TRUE(HeroWalk);
  // Both go by the name Walk, so this makes sure the lookup below asks about another object than
  // the one found to have a record.
  EXPECT_NE(HeroWalk, Walk);
  EXPECT_EQ(GetSequenceAnimInfoForActor(HeroWalk), nullptr);
}

}  // namespace
