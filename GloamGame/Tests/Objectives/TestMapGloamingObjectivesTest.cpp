// The built-in map's test mission carries three gloaming objectives that start with it as the level
// script registers it; the first hit the hero takes fails "no health lost" and leaves the others.
#include "GameFlowTestSupport.h"
#include "GloamGloamingObjectives.h"
#include "GloamMissionData.h"
#include "GloamObjectiveManager.h"
#include "GloamPawn_Hero.h"
#include "3C/GloamHealthComponent.h"
#include "SaveTestSupport.h"
#include "TestMapSupport.h"
#include "UnWorldInfo.h"

#include <gtest/gtest.h>

namespace {

// Plays the built-in map's level with a hero for a few frames, then finds the mission by its
// object path and reads its single goal's gloaming objectives by slot. One hit goes in through the
// hero's health component, and the states are read before and after it, so a change between the
// two readings comes from that hit or the frame that follows it.
class TestMapGloamingObjectivesTest : public FSaveTest {};

TEST_F(TestMapGloamingObjectivesTest, TheMissionsGloamingObjectivesStartWithItAndAHitFailsNoHealthLost) {
  ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
  FScopedGameLocalization Texts;
  FTestMapWithHero Map;
  ASSERT_TRUE(Map.IsReady());
  // The world info has its game before BeginPlay, so whatever starts there can already reach it.
  Map.Level.GetWorldInfo()->Game = Map.Game;
  Map.Level.BeginPlay();
  Map.Level.Tick(1.f / 30.f, 3);

  auto* Mission = FindObject<UGloamMissionData>(nullptr, TEXT("GloamTestMap.TestMission"));
  ASSERT_TRUE(Mission && Mission->mGoals.Num() == 1);
  UGloamObjectiveGoal* Goal = Mission->mGoals(0);
  // Cast gives null for an object of another class, so the assert on the three pointers also fixes
  // which objective sits in which slot.
  auto* Unhurt = Cast<UGloamGloamingObjective_NoHealthLost>(Goal->mGloamingObjectives[0]);
  auto* Peaceful = Cast<UGloamGloamingObjective_NoNPCKills>(Goal->mGloamingObjectives[1]);
  auto* AllLoot = Cast<UGloamGloamingObjective_AllLootCollected>(Goal->mGloamingObjectives[2]);
  ASSERT_TRUE(Unhurt && Peaceful && AllLoot);
  EXPECT_EQ(AllLoot->OwnerListIndex, 2) << "the goal writes each slot's index";
  EXPECT_EQ(GetObjectiveState(Unhurt), GLOAMOBJ_Active);
  EXPECT_EQ(GetObjectiveState(Peaceful), GLOAMOBJ_Active);
  EXPECT_EQ(GetObjectiveState(AllLoot), GLOAMOBJ_Active);
  EXPECT_EQ(Unhurt->GetText().GetStdString(), "Lose no health");
  ASSERT_TRUE(GetObjectiveManager()->FindProgress(AllLoot)) << "a counted one has its progress record";

  UGloamHealthComponent* Health = Map.Hero->mHealthComponent;
  ASSERT_TRUE(Health);
  FGloamHitDescription Hit;
  Hit.HitTypeSource.Damage = 10.f;
  Health->TakeDamage(Hit);
  // One more frame runs between the hit and the second reading of the states.
  Map.Level.Tick(1.f / 30.f);
  EXPECT_EQ(GetObjectiveState(Unhurt), GLOAMOBJ_Failed);
  EXPECT_EQ(GetObjectiveState(Peaceful), GLOAMOBJ_Active);
}

}  // namespace
