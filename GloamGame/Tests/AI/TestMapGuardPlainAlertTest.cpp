// The built-in map's alert as a plain run plays it: the guard's steps are built by the builder pairs
// the game ships, the AI manager has its shipped settings and the level script's commands reach the
// console. Alerted by his sight of the hero at the player start, he plans the goal "ClearArea" and
// runs the clear-area behaviour from the alert until the chase takes him; the civilian his alarm
// took into the alert flees.
#include "Behaviors/GloamAIBehaviorClearArea.h"
#include "Behaviors/GloamAIBehaviorFlee.h"
#include "Behaviors/GloamAIBehaviorInvolvedAlert.h"
#include "Behaviors/GloamInvestigationHsm.h"
#include "GloamAIActivityRecognitionMap.h"
#include "GloamAIActionSelector.h"
#include "GloamAIBehaviorManager.h"
#include "GloamAIContainerManager.h"
#include "GloamAIController.h"
#include "GloamAIManager.h"
#include "GloamAISTAGE.h"
#include "GloamAISTAGESituationAlert.h"
#include "GloamEngine.h"
#include "GloamGameInfo.h"
#include "GloamPawn_NPC.h"
#include "Planning/GloamAIPlanner.h"
#include "Planning/GloamGOAPAction.h"
#include "ShippedBuilderPairsTest.h"
#include "SoundTestSupport.h"
#include "TestMapScriptRun.h"
#include "TestMapSupport.h"
#include "UnConfig.h"
#include "UnCoreGlobals.h"
#include "UnLocalPlayer.h"
#include "UnOutputDevice.h"
#include "UnRandom.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"
#include "Waypoint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>

namespace {

constexpr FLOAT PlainAlertFrameTime = 1.f / 30.f;

// The guard's chances (where his part in the alert walks him before the chase) start from one seed,
// whatever tests ran before: one under which he stands where the level script shows him the hero at
// 21 s (under others his walks may leave the hero out of his view).
class TestMapGuardPlainAlertTest : public ShippedBuilderPairsTest {
protected:
  void SetUp() override {
    ShippedBuilderPairsTest::SetUp();
    appSrand(5);
  }
};

TEST_F(TestMapGuardPlainAlertTest, TheAlertedGuardPlansClearAreaAndRunsItUntilTheChase) {
  // The guards' lines sound on the audio device for their length.
  FTestAudioDevice Audio;
  ASSERT_TRUE(Audio.Start());
  FTestMapWithHero Map;
  ASSERT_TRUE(Map.IsReady());
  FTestMapScriptRun Run(Map, PlainAlertFrameTime);
  FScopedLogCapture Log;
  ASSERT_NE(Map.Game->AIManager, nullptr);
  LoadShippedAIManagerSettings(Map.Game->AIManager);
  ASSERT_TRUE(Run.Begin());
  UGloamAISTAGE* Stage = Map.Game->AIManager->Stage;
  ASSERT_TRUE(Stage);

  INT Frame = 0;
  UGloamAISTAGESituationAlert* Alert = nullptr;
  AGloamPawn_NPC* Guard = nullptr;
  for (; Frame < appTrunc(8.f / PlainAlertFrameTime) && !Guard; ++Frame) {
    Run.Tick();
    Alert = FindRunningSituation<UGloamAISTAGESituationAlert>(Stage);
    if (Alert && Alert->mParticipants.Num() > 0) Guard = Alert->mParticipants(0);
  }
  ASSERT_NE(Guard, nullptr) << "no alert with the guard";
  const FLOAT AlertAt = Frame * PlainAlertFrameTime;
  EXPECT_GT(AlertAt, 4.f) << "not before the hero is back in his sight";

  // Within a frame or two his alert container's planner has built the clear-area step.
  auto* Controller = Cast<AGloamAIController>(Guard->Controller);
  ASSERT_TRUE(Controller && Controller->mActionSelector);
  UGloamAIBehaviorClearAreaNew* Clearing = nullptr;
  for (INT Wait = 0; Wait < 5 && !Clearing; ++Wait, ++Frame) {
    Run.Tick();
    Clearing = FindStartedBehavior<UGloamAIBehaviorClearAreaNew>(Guard);
  }
  ASSERT_NE(Clearing, nullptr) << "the alerted guard runs no clear-area behaviour";
  EXPECT_EQ(Guard->GetContainerId(), 4);
  const UGloamAIPlan* Plan = Controller->mActionSelector->mCurrentPlan;
  ASSERT_TRUE(Plan && Plan->mGoal);
  EXPECT_STREQ(*Plan->mGoal->mName, "ClearArea");
  EXPECT_TRUE(Cast<UGGA_ClearArea>(Controller->mActionSelector->mCurrentStep));
  EXPECT_TRUE(Clearing->mFlags & UGloamAIBehaviorClearAreaNew::CLEARAREAFLAG_MarkAreaCleared) << "built by the plan's step";

  // He keeps clearing (his chain never empty) until the chase takes him, from 21 s. The hero, seen
  // standing at the start, gives the alert's search no heading, and every later sighting at the
  // full alert level resets the waypoints: none is worth clearing, so each choice takes him into
  // the alert's involvement instead, and no waypoint is ever held for him.
  INT FramesWithoutClearing = 0;
  UBOOL bInvolved = FALSE;
  // The civilian his alarm takes into the alert flees.
  AGloamPawn_NPC* Civilian = nullptr;
  UBOOL bCivilianFled = FALSE;
  // Involved, he looks about and walks to spots around him.
  UBOOL bLookedAbout = FALSE;
  UBOOL bWalked = FALSE;
  AWaypointInvestigation* Held = nullptr;
  FLOAT ChasedAt = -1.f;
  // Shown the hero at 21 s, he may be turned away by his walks: he has until 36 s, when the hero
  // hides again, to look round and see him.
  for (; Frame < appTrunc(36.f / PlainAlertFrameTime) && ChasedAt < 0.f; ++Frame) {
    Run.Tick();
    // The chase's request stops the plan in the frame before his container changes.
    if (Guard->GetContainerId() != 4 || Guard->mContainerManager->mRequestedContainer != 4) {
      // The world's time after this tick: the teleport's own tick may start the chase.
      ChasedAt = Map.Level.GetWorldInfo()->TimeSeconds;
      break;
    }
    if (!Civilian && Alert->mCivilians.Num() > 0) Civilian = Alert->mCivilians(0);
    bCivilianFled = bCivilianFled || (Civilian && FindStartedBehavior<UGloamAIBehaviorFlee>(Civilian));
    UGloamAIBehaviorClearAreaNew* Now = FindStartedBehavior<UGloamAIBehaviorClearAreaNew>(Guard);
    if (!Now) {
      ++FramesWithoutClearing;
      continue;
    }
    bInvolved = bInvolved || (Now->mInvolvedAlertBehavior && FindStartedBehavior<UGloamAIBehaviorInvolvedAlert>(Guard) == Now->mInvolvedAlertBehavior);
    if (const UGloamAIBehaviorInvolvedAlert* Involved = Now->mInvolvedAlertBehavior) {
      bLookedAbout = bLookedAbout || Involved->mLookAroundRequest;
      bWalked = bWalked || Involved->mGotoBehavior;
    }
    if (!Held && Now->mCurrentWaypoint) Held = Now->mCurrentWaypoint;
  }
  EXPECT_EQ(FramesWithoutClearing, 0) << "frames of the alert without the clear-area behaviour";
  EXPECT_GE(ChasedAt, 21.f) << "the alert ended before the chase";
  Run.Tick();
  EXPECT_EQ(Guard->GetContainerId(), 5) << "the chase took him";
  EXPECT_TRUE(bInvolved) << "with no waypoint worth clearing he takes part in the alert";
  ASSERT_NE(Civilian, nullptr) << "his alarm took nobody into the alert";
  EXPECT_TRUE(bCivilianFled) << "the civilian the alarm reached never fled";
  EXPECT_TRUE(bLookedAbout);
  EXPECT_TRUE(bWalked);
  EXPECT_EQ(Held, nullptr);
  EXPECT_TRUE(Log.Contains(TEXT("Alert Bark HSM [BarksInfo]: 4 states")));
  EXPECT_TRUE(Log.Contains(TEXT("Suspicious Investigation HSM [SuspiciousInv]: 2 states")));
}

// Once the hero has gone (6.0), a search laid over the map's waypoints, as a disturbance near them
// lays it with notice to the NPCs' behaviours, is taken up by his clearing when his involvement in
// the alert ends (at its next decision, a waypoint being worth clearing now): he picks one of the
// three, holds the other two of the chain beside it and searches it, before the chase's 21 s.
TEST_F(TestMapGuardPlainAlertTest, ASearchLaidDuringTheAlertIsClearedOnceHisInvolvementEnds) {
  // The guards' lines sound on the audio device for their length.
  FTestAudioDevice Audio;
  ASSERT_TRUE(Audio.Start());
  FTestMapWithHero Map;
  ASSERT_TRUE(Map.IsReady());
  FTestMapScriptRun Run(Map, PlainAlertFrameTime);
  ASSERT_NE(Map.Game->AIManager, nullptr);
  LoadShippedAIManagerSettings(Map.Game->AIManager);
  ASSERT_TRUE(Run.Begin());
  UGloamAISTAGE* Stage = Map.Game->AIManager->Stage;
  ASSERT_TRUE(Stage && Stage->mActivityMap);
  AWaypointInvestigation* Waypoints[] = {
      Map.Level.FindActor<AWaypointInvestigation>(TEXT("TestInvestigationWaypoint")),
      Map.Level.FindActor<AWaypointInvestigation>(TEXT("TestInvestigationWaypointMid")),
      Map.Level.FindActor<AWaypointInvestigation>(TEXT("TestInvestigationWaypointEast"))};
  for (AWaypointInvestigation* Waypoint : Waypoints) ASSERT_TRUE(Waypoint);

  INT Frame = 0;
  for (; Frame < appTrunc(7.f / PlainAlertFrameTime); ++Frame) Run.Tick();
  UGloamAISTAGESituationAlert* Alert = FindRunningSituation<UGloamAISTAGESituationAlert>(Stage);
  // He and the civilian his alarm took into the alert as it began.
  ASSERT_TRUE(Alert && Alert->mParticipants.Num() == 2 && Alert->mCivilians.Num() == 1);
  AGloamPawn_NPC* Guard = Alert->mParticipants(0);
  ASSERT_FALSE(Alert->mCivilians.ContainsItem(Guard));
  UGloamAIBehaviorClearAreaNew* Clearing = FindStartedBehavior<UGloamAIBehaviorClearAreaNew>(Guard);
  ASSERT_NE(Clearing, nullptr);
  ASSERT_NE(Clearing->mInvolvedAlertBehavior, nullptr) << "no waypoint was worth clearing when the alert began";

  FGloamAISearchPattern Disc;
  Disc.Start = Waypoints[0];
  Disc.Outer = 800.f;
  Stage->mActivityMap->RequestSearch(Disc, 1);
  for (AWaypointInvestigation* Waypoint : Waypoints) EXPECT_GT(Waypoint->mInterest, 0.f) << *Waypoint->GetName();
  auto* GuardController = Cast<AGloamAIController>(Guard->Controller);
  ASSERT_TRUE(GuardController && GuardController->mBehaviorManager);
  GuardController->mBehaviorManager->InterruptAllBehaviors();

  UGloamAIBehaviorInvestigateWaypoint* Search = nullptr;
  FLOAT SearchedAt = -1.f;
  for (; Frame < appTrunc(21.f / PlainAlertFrameTime) && !Search; ++Frame) {
    Run.Tick();
    ASSERT_EQ(FindStartedBehavior<UGloamAIBehaviorClearAreaNew>(Guard), Clearing) << "his clearing ended at " << Frame * PlainAlertFrameTime;
    Search = FindStartedBehavior<UGloamAIBehaviorInvestigateWaypoint>(Guard);
    SearchedAt = Frame * PlainAlertFrameTime;
  }
  ASSERT_NE(Search, nullptr) << "no waypoint searched before the chase";
  EXPECT_GT(SearchedAt, 7.f);
  AWaypointInvestigation* Searched = Clearing->mCurrentWaypoint;
  ASSERT_NE(Searched, nullptr);
  EXPECT_EQ(Clearing->mSearchBehavior, Search);
  EXPECT_EQ(Search->mWaypoint, Searched);
  EXPECT_EQ(Clearing->mInvolvedAlertBehavior, nullptr);
  EXPECT_NE(std::find(std::begin(Waypoints), std::end(Waypoints), Searched), std::end(Waypoints));
  EXPECT_EQ(Clearing->mReservedWaypoints.Num(), 2) << "the other two of the chain, held beside the one searched";
  for (AWaypointInvestigation* Waypoint : Waypoints) EXPECT_EQ(Waypoint->mReservingNPC, Guard) << *Waypoint->GetName();
  EXPECT_EQ(Guard->mAlertActivity, 6) << "searching a waypoint of the hero's activity";
}

}  // namespace
