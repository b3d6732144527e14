// The built-in map's spawned NPCs navigate by bots: each is spawned with a bot of its name on the
// guards' database, steering with the game's biped steering and avoiding others through the
// controller's filter; the route guard's laps take him through the partition door under its
// turn-taking.
#include "GSODoor.h"
#include "GloamAIController.h"
#include "KyBot.h"
#include "KyPathObjects.h"
#include "KyWorld.h"
#include "KynapseBot.h"
#include "KynapseEngine.h"
#include "Navigation/GloamSOPathObject.h"
#include "Navigation/GloamSOPathObjectComponent.h"
#include "ShippedBuilderPairsTest.h"
#include "TestMapSupport.h"
#include "UnOutputDevice.h"
#include "UnStringConv.h"
#include "WaypointNPCSpawner.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr FLOAT Frame = 1.f / 15.f;

class TestMapSpawnedBotsTest : public ShippedBuilderPairsTest {
protected:
  void SetUp() override {
    ShippedBuilderPairsTest::SetUp();
    if (HasFatalFailure()) return;
    Map = std::make_unique<FTestMapWithHero>();
    ASSERT_TRUE(Map->IsReady());
  }
  void TearDown() override {
    Map.reset();
    ShippedBuilderPairsTest::TearDown();
  }
  // The spawner's NPC once his AI is set up (at most two seconds).
  AGloamPawn_NPC* WaitForSetUp(const TCHAR* _Spawner) {
    AActor* Spawner = Map->Level.FindActor<AWaypointNPCSpawner>(_Spawner);
    if (!Spawner) return nullptr;
    return Map->WaitForSpawnedNPC(
        Spawner, Frame,
        [](AGloamPawn_NPC* _NPC) {
          auto* AI = Cast<AGloamAIController>(_NPC->Controller);
          return AI && AI->mIsPawnConfigured;
        },
        30);
  }
  std::unique_ptr<FTestMapWithHero> Map;
};

TEST_F(TestMapSpawnedBotsTest, EverySpawnedNPCHasABotOfItsNameSteeringWithTheBipedSteering) {
  Map->Level.BeginPlay();
  UKynapseWorld* Navigation = GetCurrentKynapseWorld(Map->Level.GetWorld());
  ASSERT_TRUE(Navigation && Navigation->GetKitWorld());
  const Ky::Database* Guards = Navigation->GetKitWorld()->GetDatabaseManager().FindDatabase("Guards");
  ASSERT_NE(Guards, nullptr);
  for (const TCHAR* Spawner : {TEXT("RouteGuardSpawner"), TEXT("PostGuardSpawner"), TEXT("GuardSpawner"), TEXT("CivilianSpawner")}) {
    SCOPED_TRACE(Spawner);
    AGloamPawn_NPC* NPC = WaitForSetUp(Spawner);
    ASSERT_NE(NPC, nullptr);
    KynapseBot* Bot = NPC->GetKynapseBot();
    ASSERT_NE(Bot, nullptr);
    EXPECT_EQ(Bot->Pawn, NPC);
    EXPECT_EQ(Navigation->GetKitWorld()->FindBot(TCHAR_TO_ANSI(*NPC->GetName())), Bot);
    ASSERT_NE(Bot->GetBrain(), nullptr);
    EXPECT_EQ(Bot->GetBrain()->GetDatabase(), Guards);
    const Ky::Modifier* Steering = Bot->GetBrain()->GetModifier(Ky::ModifierRole::Steering);
    ASSERT_TRUE(Steering && Steering->GetClass());
    EXPECT_EQ(Steering->GetClass()->Name, "GloamSteering_SimpleBiped");
    EXPECT_EQ(Bot->AvoidanceConfig.Filter, &AGloamAIController::AvoidanceFilter) << "the set-up found the bot";
  }
}

TEST_F(TestMapSpawnedBotsTest, TheRouteGuardTakesHisTurnAtThePartitionDoorAndCrossesToRouteC) {
  FScopedLogCapture Log;
  Map->Level.BeginPlay();
  AGSODoor* Door = Map->Level.FindActor<AGSODoor>(TEXT("PartitionDoor"));
  ASSERT_NE(Door, nullptr);
  AGloamPawn_NPC* Guard = WaitForSetUp(TEXT("RouteGuardSpawner"));
  ASSERT_NE(Guard, nullptr);
  KynapseBot* Bot = Guard->GetKynapseBot();
  ASSERT_TRUE(Bot && Bot->GetBrain());

  UGloamSOPathObjectComponent* Component = nullptr;
  for (UActorComponent* Each : Door->Components) {
    if (auto* Found = Cast<UGloamSOPathObjectComponent>(Each)) Component = Found;
  }
  ASSERT_NE(Component, nullptr);
  UBOOL bUser = FALSE, bCrossedItsPathObject = FALSE;
  FLOAT Time = 0.f;
  for (; Time < 45.f && !Log.Contains(TEXT("Route guard at RouteC")); Time += Frame) {
    Map->Level.Tick(Frame);
    if (Component->IsUser(Guard)) bUser = TRUE;
    const Ky::PathObjectUse* Use = Bot->GetBrain()->GetPathObjectUse();
    if (Use && Component->mPathObjects.Num() == 1 && Use->Object == Component->mPathObjects[0]->GetPathObject())
      bCrossedItsPathObject = TRUE;
  }
  ASSERT_TRUE(Log.Contains(TEXT("Route guard at RouteC"))) << "after " << Time << " s";
  EXPECT_TRUE(Log.Contains(TEXT("Route guard at RouteB"))) << "by RouteB, south of the partition";
  EXPECT_TRUE(bCrossedItsPathObject) << "his path from RouteB crosses the door's path object";
  EXPECT_TRUE(bUser) << "he crossed as the door's user";
  EXPECT_GT(Guard->Location.Y, -100.f) << "north of the partition";
  EXPECT_FALSE(Component->IsUser(Guard));
  EXPECT_FALSE(Component->IsWaiting(Guard));
}

}  // namespace
