// The built-in map's spawned NPCs get their navigation bot from their definition: the civilian's
// names the shared bot handle, so he is spawned with a bot of his name on the guards' database,
// steering with the game's biped steering and avoiding others through the controller's filter;
// the guards' definitions name none, and their NPCs walk without one.
#include "GloamAIController.h"
#include "KyBot.h"
#include "KyWorld.h"
#include "KynapseBot.h"
#include "KynapseEngine.h"
#include "ShippedBuilderPairsTest.h"
#include "TestMapSupport.h"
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

TEST_F(TestMapSpawnedBotsTest, TheCivilianHasABotOfHisNameSteeringWithTheBipedSteeringAndTheGuardsNone) {
  Map->Level.BeginPlay();
  UKynapseWorld* Navigation = GetCurrentKynapseWorld(Map->Level.GetWorld());
  ASSERT_TRUE(Navigation && Navigation->GetKitWorld());
  AGloamPawn_NPC* Civilian = WaitForSetUp(TEXT("CivilianSpawner"));
  ASSERT_NE(Civilian, nullptr);
  KynapseBot* Bot = Civilian->GetKynapseBot();
  ASSERT_NE(Bot, nullptr);
  EXPECT_EQ(Bot->Pawn, Civilian);
  EXPECT_EQ(Navigation->GetKitWorld()->FindBot(TCHAR_TO_ANSI(*Civilian->GetName())), Bot);
  ASSERT_NE(Bot->GetBrain(), nullptr);
  EXPECT_EQ(Bot->GetBrain()->GetDatabase(), Navigation->GetKitWorld()->GetDatabaseManager().FindDatabase("Guards"));
  const Ky::Modifier* Steering = Bot->GetBrain()->GetModifier(Ky::ModifierRole::Steering);
  ASSERT_TRUE(Steering && Steering->GetClass());
  EXPECT_EQ(Steering->GetClass()->Name, "GloamSteering_SimpleBiped");
  EXPECT_EQ(Bot->AvoidanceConfig.Filter, &AGloamAIController::AvoidanceFilter) << "the set-up found the bot";

  for (const TCHAR* Spawner : {TEXT("RouteGuardSpawner"), TEXT("PostGuardSpawner"), TEXT("GuardSpawner")}) {
    AGloamPawn_NPC* Guard = WaitForSetUp(Spawner);
    ASSERT_NE(Guard, nullptr) << Spawner;
    EXPECT_EQ(Guard->GetKynapseBot(), nullptr) << Spawner;
  }
}

}  // namespace
