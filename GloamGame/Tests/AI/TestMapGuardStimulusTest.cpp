// The built-in map's guard as his content makes him: seeing the hero is a hero disturbance for him,
// and his controller grades it by distance from his stimulus database.
#include "GloamAIControllerSTAGEActor.h"
#include "GloamAIEventStimulus.h"
#include "GloamNPCData.h"
#include "GloamPawn_NPC.h"
#include "TestMapSupport.h"
#include "WaypointNPCSpawner.h"

#include <gtest/gtest.h>

namespace {

constexpr FLOAT StimulusMapFrameTime = 1.f / 30.f;

// Gives the spawner 30 frames, one second of level time, and returns the guard as soon as he has a
// controller, which the test needs for grading. Null means that the spawner is missing or the time
// ran out.
AGloamPawn_NPC* TickUntilStimulusGuard(FTestMapWithHero& _Map) {
  AWaypointNPCSpawner* Spawner = _Map.Level.FindActor<AWaypointNPCSpawner>(TEXT("GuardSpawner"));
  for (INT Frame = 0; Frame < 30 && Spawner; ++Frame) {
    _Map.Level.Tick(StimulusMapFrameTime);
    for (AActor* Actor : _Map.Level.GetLevel()->Actors) {
      auto* NPC = Cast<AGloamPawn_NPC>(Actor);
      if (NPC && !NPC->IsPendingKillActor() && NPC->Owner == Spawner && NPC->Controller) return NPC;
    }
  }
  return nullptr;
}

TEST(TestMapGuardStimulusTest, SeeingTheHeroIsAHeroDisturbanceGradedByDistance) {
  ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
  FTestMapWithHero Map;
  ASSERT_TRUE(Map.IsReady());
  Map.Level.BeginPlay();
  AGloamPawn_NPC* Guard = TickUntilStimulusGuard(Map);
  ASSERT_NE(Guard, nullptr) << "the spawner spawned no guard";
  auto* AI = Cast<AGloamAIControllerSTAGEActor>(Guard->Controller);
  ASSERT_NE(AI, nullptr);

  EXPECT_EQ(GetDisturbanceType(Guard, AISTIMULUS_HeroSeenSenseMode), 1);
  EXPECT_EQ(GetDisturbanceType(Guard, AISTIMULUS_HeroSeen), 0);

  // The distances sit on both sides of each limit, and the limit itself belongs to the weaker
  // grade: 599 gives 3 and 600 gives 2, 999 gives 2 and 1000 gives 1, and from 5000 on the
  // severity is 0.
  struct FCase {
    FLOAT Distance;
    INT Severity;
  } Cases[] = {{0.f, 3}, {599.f, 3}, {600.f, 2}, {999.f, 2}, {1000.f, 1}, {4999.f, 1}, {5000.f, 0}};
  for (const FCase& Case : Cases) {
    auto* Event = ConstructObject<UGloamAIEventStimulus>(Map.Game);
    Event->mType = AISTIMULUS_HeroSeenSenseMode;
    // Offset along one axis only, so the distance from the guard is the case's own number. The
    // hero himself need not move.
    Event->mLocation = Guard->Location + FVector(0.f, Case.Distance, 0.f);
    // The grade is written into the event, so each case gets a fresh one and cannot pass on the
    // severity left by the case before.
    AI->ClassifyStimulus(1, Event);
    EXPECT_EQ(Event->mSeverity, Case.Severity) << Case.Distance;
  }
}

}  // namespace
