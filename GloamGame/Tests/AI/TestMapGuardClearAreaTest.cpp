// The built-in map's guard clears the area once alerted: his alert plan builds the clear-area
// behaviour, which picks one of the map's three investigation waypoints, holds the others of the
// chain for himself and searches; when the alert tells him to end, he finishes, counts the area
// cleared and gives back what he held.
#include "Behaviors/GloamAIBehaviorClearArea.h"
#include "Behaviors/GloamInvestigationHsm.h"
#include "GloamAIBehaviorManager.h"
#include "GloamAIContainerManager.h"
#include "GloamAIController.h"
#include "GloamAIDisturbance.h"
#include "GloamAIActivityRecognitionMap.h"
#include "GloamAIKnowledgeHolder.h"
#include "GloamAIManager.h"
#include "GloamAISTAGE.h"
#include "GloamGameInfo.h"
#include "GloamAITypedKnowledge.h"
#include "GloamNames.h"
#include "GloamPawn_NPC.h"
#include "ShippedBuilderPairsTest.h"
#include "TestMapSupport.h"
#include "UnCoreGlobals.h"
#include "UnWorld.h"
#include "Waypoint.h"
#include "WaypointNPCSpawner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

namespace {

constexpr FLOAT ClearAreaFrameTime = 1.f / 30.f;

using TestMapGuardClearAreaTest = ShippedBuilderPairsTest;

UGloamAIBehaviorClearAreaNew* RunningClearArea(AGloamPawn_NPC* _Guard) {
  auto* Controller = Cast<AGloamAIController>(_Guard->Controller);
  UGloamAIBehaviorManager* Manager = Controller ? Controller->mBehaviorManager : nullptr;
  if (!Manager) return nullptr;
  for (UGloamAIBehavior* Behavior : Manager->mStartedBehaviors) {
    if (auto* Clear = Cast<UGloamAIBehaviorClearAreaNew>(Behavior)) return Clear;
  }
  return nullptr;
}

TEST_F(TestMapGuardClearAreaTest, TheAlertedGuardSearchesTheMapsWaypointsAndGivesThemBackWhenToldToEnd) {
  const QWORD SavedFrame = GFrameCounter;
  {
    FTestMapWithHero Map;
    ASSERT_TRUE(Map.IsReady());
    // Seeing the hero would start other plans than the one this test follows.
    Map.Hero->mHeroFlags |= HEROFLAG_HiddenFromAI;
    AActor* Spawner = Map.Level.FindActor<AWaypointNPCSpawner>(TEXT("GuardSpawner"));
    ASSERT_TRUE(Spawner);
    AWaypointInvestigation* Waypoints[] = {
        Map.Level.FindActor<AWaypointInvestigation>(TEXT("TestInvestigationWaypoint")),
        Map.Level.FindActor<AWaypointInvestigation>(TEXT("TestInvestigationWaypointMid")),
        Map.Level.FindActor<AWaypointInvestigation>(TEXT("TestInvestigationWaypointEast"))};
    for (AWaypointInvestigation* Waypoint : Waypoints) {
      ASSERT_TRUE(Waypoint);
      EXPECT_TRUE(Waypoint->HasEnabledInvestigationAttribute());
    }
    Map.Level.BeginPlay();

    AGloamPawn_NPC* Guard = nullptr;
    UGloamAIBehaviorClearAreaNew* Seen = nullptr;
    AWaypointInvestigation* Searched = nullptr;
    INT MostHeld = 0;
    FLOAT ToldToEndAt = -1.f;
    UBOOL bEnded = FALSE;
    for (INT Frame = 0; Frame < appTrunc(20.f / ClearAreaFrameTime) && !bEnded; ++Frame) {
      Map.Level.Tick(ClearAreaFrameTime);
      ++GFrameCounter;
      const FLOAT Now = Frame * ClearAreaFrameTime;
      if (!Guard) {
        for (AActor* Actor : Map.Level.GetLevel()->Actors) {
          auto* NPC = Cast<AGloamPawn_NPC>(Actor);
          if (NPC && !NPC->IsPendingKillActor() && NPC->Owner == Spawner && NPC->mEventManager && NPC->mSensorConfigs.Num()) Guard = NPC;
        }
        continue;
      }
      if (Frame == appTrunc(1.5f / ClearAreaFrameTime)) {
        // An alarm at the waypoints, filed as his alert disturbance; the searches the activity map
        // lays over them have made them worth clearing.
        auto* Known = Guard->mKnowledgeHolder
                          ? Guard->mKnowledgeHolder->FindKnowledge<UGAIK_Disturbance>(FName(NAME_AlertDisturbance))
                          : nullptr;
        ASSERT_NE(Known, nullptr);
        auto* Alarm = ConstructObject<UGloamAIDisturbance>(Map.Level.GetPackage());
        Alarm->Type = 3;
        Alarm->Location = Alarm->InvestigateLocation = Alarm->SourceLocation = Waypoints[1]->Location;
        Known->SetDisturbance(Alarm);
        for (AWaypointInvestigation* Waypoint : Waypoints) {
          Waypoint->mInterest = 0.8f;
          Waypoint->mInvestigationKind = 1;
        }
        // As a new disturbance does, it makes him forget he had cleared the area.
        Guard->SetBoolKnowledge(FName(NAME_AreaCleared), FALSE);
        Guard->mContainerManager->PushChangeContainerRequest(4);
      }
      UGloamAIBehaviorClearAreaNew* Running = RunningClearArea(Guard);
      if (Running && !Seen) {
        Seen = Running;
        EXPECT_TRUE(Running->mFlags & UGloamAIBehaviorClearAreaNew::CLEARAREAFLAG_MarkAreaCleared) << "built by the plan's step";
      }
      if (Running && Running->mCurrentWaypoint && !Searched) Searched = Running->mCurrentWaypoint;
      if (Running) MostHeld = Max(MostHeld, Running->mReservedWaypoints.Num());
      if (Searched && ToldToEndAt < 0.f) {
        ToldToEndAt = Now;
        Guard->SetBoolKnowledge(FName(NAME_MustEndInvestigation), TRUE);
      }
      if (Seen && ToldToEndAt >= 0.f && !Running) bEnded = TRUE;
    }
    ASSERT_NE(Guard, nullptr);
    ASSERT_NE(Seen, nullptr) << "his alert plan never built the clear-area behaviour";
    ASSERT_NE(Searched, nullptr) << "no waypoint searched";
    EXPECT_NE(std::find(std::begin(Waypoints), std::end(Waypoints), Searched), std::end(Waypoints));
    EXPECT_EQ(MostHeld, 2) << "the other two of the chain, held beside the one searched";
    EXPECT_TRUE(bEnded) << "told to end, it ended";
    EXPECT_EQ(Guard->mAlertActivity, 8) << "it finished itself";
    EXPECT_TRUE(Guard->GetBoolKnowledge(FName(NAME_AreaCleared)));
    // The ones he held are given back; the one he searched stays marked as cleared by him until the
    // end of the alert resets every waypoint.
    for (AWaypointInvestigation* Waypoint : Waypoints) {
      EXPECT_EQ(Waypoint->mReservingNPC, Waypoint == Searched ? Guard : nullptr) << *Waypoint->GetName();
    }
    ASSERT_TRUE(Map.Game->AIManager && Map.Game->AIManager->Stage && Map.Game->AIManager->Stage->mActivityMap);
    Map.Game->AIManager->Stage->mActivityMap->ResetInvestigationWaypoints();
    EXPECT_EQ(Searched->mReservingNPC, nullptr);
  }
  GFrameCounter = SavedFrame;
}

}  // namespace
