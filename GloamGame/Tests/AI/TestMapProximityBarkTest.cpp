// The built-in map's proximity watch: once the other scenarios are over the level script puts the
// hero west of RouteA, and the route guard's proximity watch fires as soon as his lap brings him
// within 600 units: "Hero near the guard", and the guard is asked for a debug bark at priority 4,
// which waits while the spawner's guard's alert after the chase runs.
#include "GloamBarkManager.h"
#include "GloamBarkParams.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "ShippedBuilderPairsTest.h"
#include "TestMapScriptRun.h"
#include "TestMapSupport.h"
#include "GloamAISTAGESituationAlert.h"
#include "UnObject.h"
#include "UnOutputDevice.h"
#include "UnRandom.h"

#include <gtest/gtest.h>

namespace {

constexpr FLOAT ProximityFrameTime = 1.f / 15.f;
// When the level script moves the hero, and the longest the guard's lap may take after it.
constexpr FLOAT MoveTime = 62.f;
constexpr FLOAT LapTime = 30.f;
const FVector ProximitySpot(-850.f, -250.f, 86.f);

// The route guard walks his lap by the plans the game ships. How long the alert after the chase
// lasts is the guards' chance: their draws start from one seed, whatever tests ran before.
class TestMapProximityBarkTest : public ShippedBuilderPairsTest {
protected:
  void SetUp() override {
    ShippedBuilderPairsTest::SetUp();
    appSrand(4);
  }
};

TEST_F(TestMapProximityBarkTest, TheRouteGuardComingNearTheMovedHeroFiresTheWatchAndIsAskedForAPriorityFourBark) {
  FTestMapWithHero Map;
  ASSERT_TRUE(Map.IsReady());
  FTestMapScriptRun Run(Map, ProximityFrameTime);
  FScopedLogCapture Log;
  ASSERT_NE(Map.Game->AIManager, nullptr);
  LoadShippedAIManagerSettings(Map.Game->AIManager);
  ASSERT_TRUE(Run.Begin());

  INT Frame = 0;
  for (; Frame < appTrunc(MoveTime / ProximityFrameTime) - 1; ++Frame) Run.Tick();
  EXPECT_FALSE(Log.Contains(TEXT("Hero near the guard"))) << "before the hero was moved";
  EXPECT_GT((Map.Hero->Location - ProximitySpot).Size2D(), 600.f);
  AActor* Spawner = Map.Level.FindActor<AActor>(TEXT("RouteGuardSpawner"));
  ASSERT_NE(Spawner, nullptr);
  AGloamPawn_NPC* Guard = nullptr;
  for (AActor* Actor : Map.Level.GetLevel()->Actors) {
    auto* NPC = Cast<AGloamPawn_NPC>(Actor);
    if (NPC && NPC->Owner == Spawner) Guard = NPC;
  }
  ASSERT_NE(Guard, nullptr);

  for (; Frame < appTrunc((MoveTime + LapTime) / ProximityFrameTime) && !Log.Contains(TEXT("Hero near the guard")); ++Frame) {
    Run.Tick();
  }
  ASSERT_TRUE(Log.Contains(TEXT("Hero near the guard"))) << "the route guard never came near the hero";
  EXPECT_LT((Map.Hero->Location - ProximitySpot).Size2D(), 50.f) << "the hero stands where he was put";
  // Checked within the frame: the guard may have walked on a step since.
  EXPECT_LT((Guard->Location - Map.Hero->Location).Size(), 620.f);

  for (INT Wait = 0; Wait < 15; ++Wait) Run.Tick();
  INT Barks = 0;
  for (TObjectIterator<UGloamAIBarkRequest> It; It; ++It) {
    if (It->mRequester != Guard) continue;
    ++Barks;
    EXPECT_EQ(It->GetPriorityType(), 4);
    EXPECT_EQ(It->GetTimingType(), 1);
  }
  EXPECT_EQ(Barks, 1) << "one bark asked of the route guard";
  // The spawner's guard, back in alert since the chase ended, holds the group's alert: its barks
  // have the floor, and the route guard's line is not started. Nothing cancels or refuses it.
  ASSERT_NE(FindRunningSituation<UGloamAISTAGESituationAlert>(Map.Game->AIManager->Stage), nullptr);
  EXPECT_FALSE(Log.Contains(TEXT("Guard bark started")));
  EXPECT_FALSE(Log.Contains(TEXT("Guard bark cancelled")));
  EXPECT_FALSE(Log.Contains(TEXT("Guard cannot bark")));
}

}  // namespace
