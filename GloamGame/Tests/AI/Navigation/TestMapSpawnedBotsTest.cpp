// The built-in map's spawned NPCs get their navigation bot from their definition: the civilian's
// and the guards' name the shared bot handle, so each is spawned with a bot of his name on the
// guards' database, steering with the game's biped steering and avoiding others through the
// controller's filter. On his bot the route guard still walks his laps, taking his turn at the
// partition door, at the frame rates a run plays at as well as the tests' coarser ones.
#include "GSODoor.h"
#include "GloamAIController.h"
#include "KyBot.h"
#include "KyWorld.h"
#include "KynapseBot.h"
#include "KynapseEngine.h"
#include "KyPath.h"
#include "Navigation/GloamAvoidHeroRules.h"
#include "Navigation/GloamSOPathObjectComponent.h"
#include "TestMapRouteTest.h"
#include "UnCoreGlobals.h"
#include "UnStringConv.h"
#include "WaypointNPCSpawner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

namespace {

constexpr FLOAT Frame = 1.f / 15.f;

class TestMapSpawnedBotsTest : public TestMapRouteTest {
protected:
  // Each spawner's NPC once his AI is set up (at most four seconds: a spawner may wait a while).
  std::map<AActor*, AGloamPawn_NPC*> WaitForSetUp(FLOAT _Step = Frame) {
    std::map<AActor*, AGloamPawn_NPC*> Spawned;
    INT Spawners = 0;
    // A spawner waiting to be let spawn (the boss's) brings nobody in a plain run.
    for (AActor* Actor : Map->Level.GetLevel()->Actors) {
      auto* Spawner = Cast<AWaypointNPCSpawner>(Actor);
      if (Spawner && !(Spawner->mSpawnMode == AWaypointNPCSpawnerBase::SPAWNMODE_Permitted && !Spawner->mSpawnEnabled)) ++Spawners;
    }
    for (INT Tick = 0; Tick < 4.f / _Step && (INT)Spawned.size() < Spawners; ++Tick) {
      Map->Level.Tick(_Step);
      for (AActor* Actor : Map->Level.GetLevel()->Actors) {
        auto* NPC = Cast<AGloamPawn_NPC>(Actor);
        auto* AI = NPC ? Cast<AGloamAIController>(NPC->Controller) : nullptr;
        if (AI && AI->mIsPawnConfigured && Cast<AWaypointNPCSpawner>(NPC->Owner)) Spawned[NPC->Owner] = NPC;
      }
    }
    EXPECT_EQ((INT)Spawned.size(), Spawners) << "a spawner's NPC was never set up";
    return Spawned;
  }
};

TEST_F(TestMapSpawnedBotsTest, EverySpawnedNPCHasABotOfHisNameSteeringWithTheBipedSteering) {
  UKynapseWorld* Navigation = GetCurrentKynapseWorld(Map->Level.GetWorld());
  ASSERT_TRUE(Navigation && Navigation->GetKitWorld());
  const Ky::Database* Guards = Navigation->GetKitWorld()->GetDatabaseManager().FindDatabase("Guards");
  ASSERT_NE(Guards, nullptr);
  const auto Spawned = WaitForSetUp();
  // Both route guards, GuardSpawner's guard and the civilian.
  for (const TCHAR* Name : {TEXT("RouteGuardSpawner"), TEXT("NPCSpawner12"), TEXT("GuardSpawner"), TEXT("CivilianSpawner")}) {
    EXPECT_TRUE(Spawned.count(Map->Level.FindActor<AWaypointNPCSpawner>(Name))) << Name;
  }
  for (const auto& [Spawner, NPC] : Spawned) {
    SCOPED_TRACE(*Spawner->GetName());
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

// The civilian's bot takes the hero-avoiding cost rule as its player factor, and his searches go
// round the hero where the guards' go straight past him.
TEST_F(TestMapSpawnedBotsTest, TheCiviliansPathsKeepOffTheHerosSpotAndTheGuardsDoNot) {
  const auto Spawned = WaitForSetUp();
  AGloamPawn_NPC* Civilian = nullptr;
  AGloamPawn_NPC* Guard = nullptr;
  for (const auto& [Spawner, NPC] : Spawned) {
    if (Spawner == Map->Level.FindActor<AWaypointNPCSpawner>(TEXT("CivilianSpawner"))) Civilian = NPC;
    if (Spawner == Map->Level.FindActor<AWaypointNPCSpawner>(TEXT("GuardSpawner"))) Guard = NPC;
  }
  ASSERT_TRUE(Civilian && Guard);
  KynapseBot* CivilianBot = Civilian->GetKynapseBot();
  KynapseBot* GuardBot = Guard->GetKynapseBot();
  ASSERT_TRUE(CivilianBot && CivilianBot->GetBrain() && GuardBot && GuardBot->GetBrain());
  const Ky::Constraint* AvoidHero = CivilianBot->GetBrain()->GetPlayerConstraint();
  ASSERT_NE(dynamic_cast<const AvoidHeroCostRule*>(AvoidHero), nullptr);
  EXPECT_EQ(GuardBot->GetBrain()->GetPlayerConstraint(), nullptr) << "guards keep the plain cost";

  // The hero in the room's south half, a search crossing the room right through his spot.
  const FVector HeroSpot(0.f, -300.f, Map->Hero->Location.Z);
  Map->Hero->SetLocation(HeroSpot);
  const float Floor = CivilianBot->GetBody().Position.Z;
  const Ky::Vec3 Hero(0.f, 3.f, Floor);
  // How near a path comes to the hero, in world units.
  auto Nearest = [&](const Ky::Constraint* _Factor) {
    Ky::PathQuery Query;
    Query.Start = Ky::Vec3(-6.f, 3.f, Floor);
    Query.End = Ky::Vec3(6.f, 3.f, Floor);
    Query.CostFactor = _Factor;
    Ky::Path Way;
    EXPECT_GE(CivilianBot->GetBrain()->GetDatabase()->ComputePath(Query, Way), 0);
    float Closest = 1e9f;
    for (size_t i = 1; i < Way.Nodes.size(); ++i) {
      Closest = std::min(Closest, Ky::DistancePointSegment(Hero, Way.Nodes[i - 1], Way.Nodes[i]) * 100.f);
    }
    return Closest;
  };
  EXPECT_LT(Nearest(GuardBot->GetBrain()->GetPlayerConstraint()), KynapseBot::PlayerAvoidRadius) << "the guard's way passes by him";
  EXPECT_GE(Nearest(AvoidHero), KynapseBot::PlayerAvoidRadius) << "the civilian's goes round him";
}

// The route guard's laps at a frame time; the engine's frame time follows it, as in a run.
class TestMapRouteGuardBotLapsTest : public TestMapSpawnedBotsTest, public ::testing::WithParamInterface<FLOAT> {
protected:
  void TearDown() override {
    GDeltaTime = SavedDeltaTime;
    TestMapSpawnedBotsTest::TearDown();
  }
  const DOUBLE SavedDeltaTime = GDeltaTime;
};

TEST_P(TestMapRouteGuardBotLapsTest, OnHisBotTheRouteGuardWalksHisLapsTakingHisTurnAtThePartitionDoor) {
  const FLOAT Step = GetParam();
  GDeltaTime = Step;
  AGloamPawn_NPC* RouteGuard = nullptr;
  for (const auto& [Spawner, NPC] : WaitForSetUp(Step)) {
    if (Spawner->GetFName() == FName(TEXT("RouteGuardSpawner"))) RouteGuard = NPC;
  }
  ASSERT_NE(RouteGuard, nullptr);
  ASSERT_NE(RouteGuard->GetKynapseBot(), nullptr);
  AGSODoor* Door = Map->Level.FindActor<AGSODoor>(TEXT("PartitionDoor"));
  ASSERT_NE(Door, nullptr);
  UGloamSOPathObjectComponent* Turns = nullptr;
  for (UActorComponent* Each : Door->Components) {
    if (auto* Found = Cast<UGloamSOPathObjectComponent>(Each)) Turns = Found;
  }
  ASSERT_NE(Turns, nullptr);
  USequenceEvent* AtA = Event(TEXT("Route_AtA"));
  USequenceEvent* AtC = Event(TEXT("Route_AtC"));
  ASSERT_TRUE(AtA && AtC);

  // Two laps from his first arrival at RouteA, through the door to RouteC on each.
  for (INT Tick = 0; Tick < 20.f / Step && AtA->TriggerCount == 0; ++Tick) Map->Level.Tick(Step);
  ASSERT_GT(AtA->TriggerCount, 0) << "he never reached RouteA";
  const INT ArrivalsAtA = AtA->TriggerCount;
  const INT ArrivalsAtC = AtC->TriggerCount;
  INT DoorTurns = 0;
  UBOOL bWasUser = FALSE;
  for (INT Tick = 0; Tick < 90.f / Step && AtA->TriggerCount < ArrivalsAtA + 2; ++Tick) {
    Map->Level.Tick(Step);
    const UBOOL bUser = Turns->IsUser(RouteGuard);
    if (bUser && !bWasUser) ++DoorTurns;
    bWasUser = bUser;
  }
  EXPECT_EQ(AtA->TriggerCount, ArrivalsAtA + 2) << "he no longer completes his laps";
  EXPECT_EQ(AtC->TriggerCount, ArrivalsAtC + 2);
  EXPECT_EQ(DoorTurns, 2) << "his bot crosses the door as its user once a lap";
}

INSTANTIATE_TEST_SUITE_P(FrameTimes, TestMapRouteGuardBotLapsTest, ::testing::Values(1.f / 15.f, 1.f / 60.f),
                         [](const ::testing::TestParamInfo<FLOAT>& _Info) {
                           return "Hz" + std::to_string(appRound(1.f / _Info.param));
                         });

}  // namespace
