// The built-in map's proximity watch: once the other scenarios are over the level script puts the
// hero west of RouteA, and the route guard's proximity watch fires when his lap brings him within
// 600 units: "Hero near the guard", and the guard is asked for a debug bark at priority 4.
#include "GloamBarkManager.h"
#include "GloamBarkParams.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "ShippedBuilderPairsTest.h"
#include "TestMapScriptRun.h"
#include "TestMapSupport.h"
#include "UnOutputDevice.h"

#include <gtest/gtest.h>

namespace {

constexpr FLOAT ProximityFrameTime = 1.f / 15.f;
// When the level script moves the hero, and how long a lap may take after it.
constexpr FLOAT MoveTime = 62.f;
constexpr FLOAT LapTime = 30.f;

// The route guard walks his lap by the plans the game ships.
class TestMapProximityBarkTest : public ShippedBuilderPairsTest {};

TEST_F(TestMapProximityBarkTest, TheRouteGuardNearTheHeroFiresTheWatchAndIsAskedForAPriorityFourBark) {
  FTestMapWithHero Map;
  ASSERT_TRUE(Map.IsReady());
  FTestMapScriptRun Run(Map, ProximityFrameTime);
  FScopedLogCapture Log;
  ASSERT_NE(Map.Game->AIManager, nullptr);
  LoadShippedAIManagerSettings(Map.Game->AIManager);
  ASSERT_TRUE(Run.Begin());
  AActor* Spawner = Map.Level.FindActor<AActor>(TEXT("RouteGuardSpawner"));
  ASSERT_NE(Spawner, nullptr);

  INT Frame = 0;
  for (; Frame < appTrunc(MoveTime / ProximityFrameTime) - 1; ++Frame) Run.Tick();
  EXPECT_FALSE(Log.Contains(TEXT("Hero near the guard"))) << "before the hero was moved";

  // Each bark the route guard is asked for, seen as the bark manager queues it.
  AGloamPawn_NPC* Guard = nullptr;
  UGloamAIBarkRequest* Bark = nullptr;
  FLOAT Distance = -1.f;
  for (; Frame < appTrunc((MoveTime + LapTime) / ProximityFrameTime) && !Log.Contains(TEXT("Hero near the guard")); ++Frame) {
    Run.Tick();
    for (AActor* Actor : Map.Level.GetLevel()->Actors) {
      auto* NPC = Cast<AGloamPawn_NPC>(Actor);
      if (NPC && NPC->Owner == Spawner) Guard = NPC;
    }
    if (Guard) Distance = (Guard->Location - Map.Hero->Location).Size();
    for (UGloamBarkRequestBase* Request : Map.Game->BarkManager->mRequests) {
      if (auto* AIBark = Cast<UGloamAIBarkRequest>(Request)) {
        if (AIBark->mRequester == Guard && AIBark->GetPriorityType() == 4) Bark = AIBark;
      }
    }
  }
  ASSERT_TRUE(Log.Contains(TEXT("Hero near the guard"))) << "the route guard never came near the hero";
  ASSERT_NE(Guard, nullptr);
  EXPECT_LT((Map.Hero->Location - FVector(-850.f, -250.f, 0.f)).Size2D(), 50.f) << "the hero stands where he was put";
  EXPECT_LT(Distance, 600.f);
  // The bark is asked for in the frame the watch fires; what becomes of it is logged.
  for (INT Wait = 0; Wait < 30; ++Wait) {
    for (UGloamBarkRequestBase* Request : Map.Game->BarkManager->mRequests) {
      if (auto* AIBark = Cast<UGloamAIBarkRequest>(Request)) {
        if (AIBark->mRequester == Guard && AIBark->GetPriorityType() == 4) Bark = AIBark;
      }
    }
    Run.Tick();
  }
  ASSERT_NE(Bark, nullptr) << "the guard was asked for no bark at priority 4";
  EXPECT_EQ(Bark->GetTimingType(), 1);
  EXPECT_TRUE(Log.Contains(TEXT("Guard bark started")) || Log.Contains(TEXT("Guard bark cancelled")));
}

}  // namespace
