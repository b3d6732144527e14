// The AI map played as a plain run (the builder pairs, the AI manager and the AI settings as the
// game ships them): a glimpse of the hero makes the first guard react and then investigate, and a
// later sighting alerts him; the alarm draws the second guard in and both clear the area.
#include "Behaviors/GloamAIBehaviorClearArea.h"
#include "Behaviors/GloamAIBehaviorReactToHotspot.h"
#include "Behaviors/GloamInvestigationHsm.h"
#include "GameStateMachineBase.h"
#include "GloamAIActionSelector.h"
#include "GloamAIAlertManager.h"
#include "GloamAIController.h"
#include "GloamAIDisturbance.h"
#include "GloamAIManager.h"
#include "GloamAISTAGE.h"
#include "GloamAISTAGESituationAlert.h"
#include "GloamAIActivityRecognitionMap.h"
#include "GloamKynapseRoom.h"
#include "GloamPawn_NPC.h"
#include "Planning/GloamAIPlanner.h"
#include "Planning/GloamGOAPAction.h"
#include "ShippedBuilderPairsTest.h"
#include "TestMapScriptRun.h"
#include "TestMapSupport.h"
#include "WaypointNPCSpawner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

namespace {

constexpr FLOAT AIMapFrameTime = 1.f / 30.f;

class AIMapTest : public ShippedBuilderPairsTest {
protected:
  // Loads the map as a run has it and begins play; FALSE when something is missing.
  UBOOL Begin() {
    MapHolder.emplace(TEXT("GloamAIMap"));
    if (!Map().IsReady() || !Map().Game->AIManager) return FALSE;
    RunHolder.emplace(Map(), AIMapFrameTime);
    AI = Map().Game->AIManager;
    LoadShippedAIManagerSettings(AI);
    // The range table that staggers the reactions.
    if (!AI->Settings || !LoadShippedConfig(AI->Settings, TEXT("DefaultAI.ini"))) return FALSE;
    FirstSpawner = Map().Level.FindActor<AWaypointNPCSpawner>(TEXT("GuardSpawner"));
    SecondSpawner = Map().Level.FindActor<AWaypointNPCSpawner>(TEXT("SecondGuardSpawner"));
    return FirstSpawner && SecondSpawner && AI->Stage && AI->AlertManager && RunHolder->Begin();
  }
  // Ticks up to _Until seconds of play.
  void TickUntil(FLOAT _Until) {
    while (Frame * AIMapFrameTime < _Until) {
      RunHolder->Tick();
      ++Frame;
      if (!First && FirstSpawner->mSpawnedNPCs.Num()) First = FirstSpawner->mSpawnedNPCs(0);
      if (!Second && SecondSpawner->mSpawnedNPCs.Num()) Second = SecondSpawner->mSpawnedNPCs(0);
    }
  }
  FLOAT Now() const { return Frame * AIMapFrameTime; }

  void TearDown() override {
    RunHolder.reset();
    MapHolder.reset();
    ShippedBuilderPairsTest::TearDown();
  }
  FTestMapWithHero& Map() { return *MapHolder; }

  // Made once the shipped pairs are in (SetUp), gone before they go back.
  std::optional<FTestMapWithHero> MapHolder;
  std::optional<FTestMapScriptRun> RunHolder;
  UGloamAIManager* AI = nullptr;
  AWaypointNPCSpawner* FirstSpawner = nullptr;
  AWaypointNPCSpawner* SecondSpawner = nullptr;
  AGloamPawn_NPC* First = nullptr;
  AGloamPawn_NPC* Second = nullptr;
  INT Frame = 0;
};

FString CurrentGoalName(AGloamPawn_NPC* _Guard) {
  auto* Controller = Cast<AGloamAIController>(_Guard->Controller);
  const UGloamAIActionSelector* Selector = Controller ? Controller->mActionSelector : nullptr;
  const UGloamAIPlan* Plan = Selector ? Selector->mCurrentPlan : nullptr;
  return Plan && Plan->mGoal ? Plan->mGoal->mName : FString();
}

TEST_F(AIMapTest, AGlimpseMakesTheGuardReactThenInvestigateWithoutAlertingAnyone) {
  ASSERT_TRUE(Begin());
  UGloamAIBehaviorReactToHotspot* Reaction = nullptr;
  UGloamAIBehaviorInvestigateDisturbance* Investigation = nullptr;
  FLOAT ReactedAt = -1.f, ReactionEndedAt = -1.f, InvestigatedAt = -1.f, InvestigationEndedAt = -1.f;
  FString ReactionGoal;
  INT FirstPhase = -1, MaxPhase = 0;
  UBOOL bNoticeOrRecheck = FALSE;
  UGloamAIDisturbance* Disturbance = nullptr;
  BYTE HighestContainer = 0, SecondHighestContainer = 0;
  while (Now() < 19.f) {
    TickUntil(Now() + AIMapFrameTime);
    if (!First || !Second) continue;
    HighestContainer = Max(HighestContainer, First->GetContainerId());
    SecondHighestContainer = Max(SecondHighestContainer, Second->GetContainerId());
    auto* Reacting = FindStartedBehavior<UGloamAIBehaviorReactToHotspot>(First);
    if (Reacting && !Reaction) {
      Reaction = Reacting;
      ReactedAt = Now();
      ReactionGoal = CurrentGoalName(First);
    }
    if (Reaction && !Reacting && ReactionEndedAt < 0.f) ReactionEndedAt = Now();
    auto* Investigating = FindStartedBehavior<UGloamAIBehaviorInvestigateDisturbance>(First);
    if (Investigating && !Investigation) {
      Investigation = Investigating;
      InvestigatedAt = Now();
      Disturbance = First->GetDisturbanceObject();
    }
    if (Investigating) {
      if (FirstPhase < 0 && First->mInvestigationPhase) FirstPhase = First->mInvestigationPhase;
      MaxPhase = Max<INT>(MaxPhase, First->mInvestigationPhase);
      if (const FGameStateMachine* Machine = Investigating->mMachine) {
        bNoticeOrRecheck = bNoticeOrRecheck || Machine->IsInState(InvestigationNoticeState::StaticStateTypeId()) ||
                           Machine->IsInState(InvestigationRecheckState::StaticStateTypeId());
      }
    }
    if (Investigation && !Investigating && InvestigationEndedAt < 0.f) InvestigationEndedAt = Now();
  }
  ASSERT_TRUE(First && Second) << "both guards spawned";
  // The glimpse at the player start lasts from 2.0 to 2.7 s.
  ASSERT_NE(Reaction, nullptr) << "the glimpse made him react";
  EXPECT_GE(ReactedAt, 2.f);
  EXPECT_STREQ(*ReactionGoal, "React");
  ASSERT_GT(ReactionEndedAt, ReactedAt);
  ASSERT_NE(Investigation, nullptr) << "his suspicious planner never investigated";
  EXPECT_GE(InvestigatedAt, ReactionEndedAt) << "the investigation follows the reaction";
  EXPECT_GE(FirstPhase, 2);
  EXPECT_TRUE(bNoticeOrRecheck) << "the machine runs its notice or recheck child";
  ASSERT_GT(InvestigationEndedAt, InvestigatedAt) << "and ends";
  EXPECT_EQ(MaxPhase, 5) << "concluded";
  if (Disturbance) EXPECT_TRUE(Disturbance->bInvestigated);
  // One glimpse only: suspicious, never alerted; the second guard never saw him.
  EXPECT_EQ(HighestContainer, 2);
  EXPECT_EQ(SecondHighestContainer, 1);
  EXPECT_EQ(FindRunningSituation<UGloamAISTAGESituationAlert>(AI->Stage), nullptr);
}

TEST_F(AIMapTest, TheSightingAlertsTheGuardAndTheAlarmDrawsTheSecondIntoClearingTheArea) {
  ASSERT_TRUE(Begin());
  auto* Room = Map().Level.FindActor<AGloamKynapseRoom>(TEXT("MainRoom"));
  ASSERT_TRUE(Room);
  UGloamAISTAGESituationAlert* Alert = nullptr;
  // The level script shows him the hero, 800 units off, at 20 s.
  while (Now() < 24.f && !Alert) {
    TickUntil(Now() + AIMapFrameTime);
    Alert = FindRunningSituation<UGloamAISTAGESituationAlert>(AI->Stage);
  }
  ASSERT_NE(Alert, nullptr) << "no alert";
  ASSERT_TRUE(First && Second);
  EXPECT_GE(Now(), 20.f);
  ASSERT_EQ(Alert->mParticipants.Num(), 1);
  EXPECT_EQ(Alert->mParticipants(0), First);
  EXPECT_GT(Alert->mAlertId, 0);
  EXPECT_EQ(First->mAlertId, Alert->mAlertId);
  EXPECT_TRUE(Room->mIsAlerted) << "his room group is marked alerted";
  EXPECT_EQ(AI->Stage->GetGlobalAwarenessLevel(), 4);
  // Nothing in the game raises the alarm for a guard alerted by his own sight: the test raises it
  // for him, by the room's strategy and by propagation.
  EXPECT_EQ(Second->GetContainerId(), 1) << "out of the hero's sight, the second guard is calm";
  AI->AlertManager->mAlertMode = 2;
  AI->AlertManager->Alert(UGloamAIAlertStrategySector::MODE_Room, nullptr, First);
  // Seen standing, the hero gives the alert's search no heading (a walking hero would): the search
  // a heading towards the waypoints lays, so that they are worth clearing.
  UGloamAIActivityRecognitionMap* Activity = AI->Stage->mActivityMap;
  ASSERT_TRUE(Activity);
  FGloamAISearchPattern Search;
  Search.Start = Map().Level.FindActor<AWaypointInvestigation>(TEXT("InvestigationWest"));
  ASSERT_TRUE(Search.Start);
  Search.Outer = 800.f;
  Activity->RequestSearch(Search, 1);

  std::vector<AWaypointInvestigation*> Held[2];
  UBOOL bClearing[2] = {FALSE, FALSE};
  UBOOL bShared = FALSE;
  UBOOL bSearched[2] = {FALSE, FALSE};
  const FLOAT AlarmAt = Now();
  while (Now() < AlarmAt + 15.f && FindRunningSituation<UGloamAISTAGESituationAlert>(AI->Stage) == Alert) {
    TickUntil(Now() + AIMapFrameTime);
    AGloamPawn_NPC* Guards[2] = {First, Second};
    for (INT Index = 0; Index < 2; ++Index) bSearched[Index] = bSearched[Index] || FindStartedBehavior<UGloamAIBehaviorInvestigateWaypoint>(Guards[Index]);
    std::vector<AWaypointInvestigation*> Now[2];
    for (INT Index = 0; Index < 2; ++Index) {
      const UGloamAIBehaviorClearAreaNew* Clearing = FindStartedBehavior<UGloamAIBehaviorClearAreaNew>(Guards[Index]);
      if (!Clearing) continue;
      bClearing[Index] = TRUE;
      EXPECT_LE(Clearing->mReservedWaypoints.Num(), 3) << *Guards[Index]->GetName();
      for (AWaypointInvestigation* Waypoint : Clearing->mReservedWaypoints) Now[Index].push_back(Waypoint);
      if (Clearing->mCurrentWaypoint) Now[Index].push_back(Clearing->mCurrentWaypoint);
      for (AWaypointInvestigation* Waypoint : Now[Index]) {
        if (std::find(Held[Index].begin(), Held[Index].end(), Waypoint) == Held[Index].end()) Held[Index].push_back(Waypoint);
      }
    }
    for (AWaypointInvestigation* Waypoint : Now[0]) {
      bShared = bShared || std::find(Now[1].begin(), Now[1].end(), Waypoint) != Now[1].end();
    }
  }
  EXPECT_TRUE(Alert->mParticipants.ContainsItem(Second)) << "the alarm recruited the second guard";
  EXPECT_EQ(Second->mAlertId, Alert->mAlertId);
  EXPECT_EQ(Alert->mParticipants.Num(), 2) << "recruited once";
  EXPECT_TRUE(bClearing[0] && bClearing[1]) << "both clear the area";
  EXPECT_LE(Held[0].size(), 3u);
  EXPECT_LE(Held[1].size(), 3u);
  EXPECT_GT(Held[0].size() + Held[1].size(), 0u) << "no waypoint was cleared";
  EXPECT_TRUE(bSearched[0] || bSearched[1]) << "nobody searched a waypoint";
  EXPECT_FALSE(bShared) << "a waypoint held for both guards at once";
}

}  // namespace
