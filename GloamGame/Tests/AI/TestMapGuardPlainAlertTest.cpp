// The built-in map's alert as a plain run plays it: the guard's steps are built by the builder pairs
// the game ships, the AI manager has its shipped settings and the level script's commands reach the
// console. Alerted by his sight of the hero at the player start, he plans the goal "ClearArea" and
// runs the clear-area behaviour from the alert until the chase takes him.
#include "Behaviors/GloamAIBehaviorClearArea.h"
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
#include "TestMapSupport.h"
#include "UnConfig.h"
#include "UnCoreGlobals.h"
#include "UnLocalPlayer.h"
#include "UnOutputDevice.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"
#include "Waypoint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>

namespace {

constexpr FLOAT PlainAlertFrameTime = 1.f / 30.f;

class TestMapGuardPlainAlertTest : public ShippedBuilderPairsTest {
protected:
  void SetUp() override {
    ShippedBuilderPairsTest::SetUp();
    if (HasFatalFailure()) return;
    SavedFrame = GFrameCounter;
    Console = ConstructObject<UGloamEngine>(UObject::GetTransientPackage());
    Console->AddToRoot();
    ConsoleRoute = APlayerController::OnPlayerExec.Add(
        [this](APlayerController*, const TCHAR* _Cmd, FOutputDevice& _Ar) { return Console->ExecGloamCommand(_Cmd, _Ar) != FALSE; });
  }
  void TearDown() override {
    ConsoleRoute = FHookRegistration();
    if (Console) Console->RemoveFromRoot();
    GFrameCounter = SavedFrame;
    ShippedBuilderPairsTest::TearDown();
  }
  static void Tick(FTestMapWithHero& _Map) {
    _Map.Level.Tick(PlainAlertFrameTime);
    ++GFrameCounter;
  }
  static void BeginPlainRun(FTestMapWithHero& _Map) {
    ASSERT_NE(_Map.Game->AIManager, nullptr);
    const FString Ini = FString(std::getenv("GLOAM_SOURCE_DIR")) + TEXT("/GloamGame/Config/DefaultAI.ini");
    FConfigCacheIni* const SavedConfig = GConfig;
    FConfigCacheIni Config;
    GConfig = &Config;
    const UBOOL bRead = Config.LoadFile(*Ini);
    _Map.Game->AIManager->LoadConfig(nullptr, *Ini);
    GConfig = SavedConfig;
    ASSERT_TRUE(bRead) << *Ini;
    auto* Player = Cast<APlayerController>(_Map.Hero->Controller);
    ASSERT_NE(Player, nullptr);
    Player->Player = ConstructObject<ULocalPlayer>(_Map.Level.GetPackage());
    _Map.Level.GetWorld()->GetWorldInfo()->Game = _Map.Game;
    _Map.Game->RegisterPawn(_Map.Hero);
    _Map.Level.BeginPlay();
  }
  static UGloamAISTAGESituationAlert* RunningAlert(UGloamAISTAGE* _Stage) {
    for (UGloamAISTAGESituation* Situation : _Stage->mRunning) {
      if (auto* Alert = Cast<UGloamAISTAGESituationAlert>(Situation)) return Alert;
    }
    return nullptr;
  }
  template <class TBehavior>
  static TBehavior* Running(AGloamPawn_NPC* _Guard) {
    auto* Controller = Cast<AGloamAIController>(_Guard->Controller);
    UGloamAIBehaviorManager* Manager = Controller ? Controller->mBehaviorManager : nullptr;
    if (!Manager) return nullptr;
    for (UGloamAIBehavior* Behavior : Manager->mStartedBehaviors) {
      if (auto* Found = Cast<TBehavior>(Behavior)) return Found;
    }
    return nullptr;
  }

  QWORD SavedFrame = 0;
  UGloamEngine* Console = nullptr;
  FHookRegistration ConsoleRoute;
};

TEST_F(TestMapGuardPlainAlertTest, TheAlertedGuardPlansClearAreaAndRunsItUntilTheChase) {
  FTestMapWithHero Map;
  ASSERT_TRUE(Map.IsReady());
  FScopedLogCapture Log;
  BeginPlainRun(Map);
  UGloamAISTAGE* Stage = Map.Game->AIManager->Stage;
  ASSERT_TRUE(Stage);

  INT Frame = 0;
  UGloamAISTAGESituationAlert* Alert = nullptr;
  AGloamPawn_NPC* Guard = nullptr;
  for (; Frame < appTrunc(8.f / PlainAlertFrameTime) && !Guard; ++Frame) {
    Tick(Map);
    Alert = RunningAlert(Stage);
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
    Tick(Map);
    Clearing = Running<UGloamAIBehaviorClearAreaNew>(Guard);
  }
  ASSERT_NE(Clearing, nullptr) << "the alerted guard runs no clear-area behaviour";
  EXPECT_EQ(Guard->GetContainerId(), 4);
  const UGloamAIPlan* Plan = Controller->mActionSelector->mCurrentPlan;
  ASSERT_TRUE(Plan && Plan->mGoal);
  EXPECT_STREQ(*Plan->mGoal->mName, "ClearArea");
  EXPECT_TRUE(Cast<UGGA_ClearArea>(Controller->mActionSelector->mCurrentStep));
  EXPECT_TRUE(Clearing->mFlags & UGloamAIBehaviorClearAreaNew::CLEARAREAFLAG_MarkAreaCleared) << "built by the plan's step";

  // He keeps clearing (his chain never empty) until the chase takes him at 21 s. The hero, seen
  // standing at the start, gives the alert's search no heading, and every later sighting at the
  // full alert level resets the waypoints: none is worth clearing, so each choice takes him into
  // the alert's involvement instead, and no waypoint is ever held for him.
  INT FramesWithoutClearing = 0;
  UBOOL bInvolved = FALSE;
  AWaypointInvestigation* Held = nullptr;
  FLOAT ChasedAt = -1.f;
  for (; Frame < appTrunc(23.f / PlainAlertFrameTime) && ChasedAt < 0.f; ++Frame) {
    Tick(Map);
    // The chase's request stops the plan in the frame before his container changes.
    if (Guard->GetContainerId() != 4 || Guard->mContainerManager->mRequestedContainer != 4) {
      ChasedAt = Frame * PlainAlertFrameTime;
      break;
    }
    UGloamAIBehaviorClearAreaNew* Now = Running<UGloamAIBehaviorClearAreaNew>(Guard);
    if (!Now) {
      ++FramesWithoutClearing;
      continue;
    }
    bInvolved = bInvolved || (Now->mInvolvedAlertBehavior && Running<UGloamAIBehaviorInvolvedAlert>(Guard) == Now->mInvolvedAlertBehavior);
    if (!Held && Now->mCurrentWaypoint) Held = Now->mCurrentWaypoint;
  }
  EXPECT_EQ(FramesWithoutClearing, 0) << "frames of the alert without the clear-area behaviour";
  EXPECT_GE(ChasedAt, 21.f) << "the alert ended before the chase";
  Tick(Map);
  EXPECT_EQ(Guard->GetContainerId(), 5) << "the chase took him";
  EXPECT_TRUE(bInvolved) << "with no waypoint worth clearing he takes part in the alert";
  EXPECT_EQ(Held, nullptr);
  EXPECT_TRUE(Log.Contains(TEXT("Alert Bark HSM [BarksInfo]: 4 states")));
  EXPECT_TRUE(Log.Contains(TEXT("Suspicious Investigation HSM [SuspiciousInv]: 2 states")));
}

// Once the hero has gone (6.0), a search laid over the map's waypoints, as a disturbance near them
// lays it, is taken up by his clearing when his involvement in the alert ends: he picks one of the
// three, holds the other two of the chain beside it and searches it, before the chase's 21 s.
TEST_F(TestMapGuardPlainAlertTest, ASearchLaidDuringTheAlertIsClearedOnceHisInvolvementEnds) {
  FTestMapWithHero Map;
  ASSERT_TRUE(Map.IsReady());
  BeginPlainRun(Map);
  UGloamAISTAGE* Stage = Map.Game->AIManager->Stage;
  ASSERT_TRUE(Stage && Stage->mActivityMap);
  AWaypointInvestigation* Waypoints[] = {
      Map.Level.FindActor<AWaypointInvestigation>(TEXT("TestInvestigationWaypoint")),
      Map.Level.FindActor<AWaypointInvestigation>(TEXT("TestInvestigationWaypointMid")),
      Map.Level.FindActor<AWaypointInvestigation>(TEXT("TestInvestigationWaypointEast"))};
  for (AWaypointInvestigation* Waypoint : Waypoints) ASSERT_TRUE(Waypoint);

  INT Frame = 0;
  for (; Frame < appTrunc(7.f / PlainAlertFrameTime); ++Frame) Tick(Map);
  UGloamAISTAGESituationAlert* Alert = RunningAlert(Stage);
  ASSERT_TRUE(Alert && Alert->mParticipants.Num() == 1);
  AGloamPawn_NPC* Guard = Alert->mParticipants(0);
  UGloamAIBehaviorClearAreaNew* Clearing = Running<UGloamAIBehaviorClearAreaNew>(Guard);
  ASSERT_NE(Clearing, nullptr);
  ASSERT_NE(Clearing->mInvolvedAlertBehavior, nullptr) << "no waypoint was worth clearing when the alert began";

  FGloamAISearchPattern Disc;
  Disc.Start = Waypoints[0];
  Disc.Outer = 800.f;
  Stage->mActivityMap->RequestSearch(Disc, 1);
  for (AWaypointInvestigation* Waypoint : Waypoints) EXPECT_GT(Waypoint->mInterest, 0.f) << *Waypoint->GetName();

  UGloamAIBehaviorInvestigateWaypoint* Search = nullptr;
  FLOAT SearchedAt = -1.f;
  for (; Frame < appTrunc(21.f / PlainAlertFrameTime) && !Search; ++Frame) {
    Tick(Map);
    ASSERT_EQ(Running<UGloamAIBehaviorClearAreaNew>(Guard), Clearing) << "his clearing ended at " << Frame * PlainAlertFrameTime;
    Search = Running<UGloamAIBehaviorInvestigateWaypoint>(Guard);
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
  for (AWaypointInvestigation* Waypoint : Waypoints) EXPECT_EQ(Waypoint->mClearer, Guard) << *Waypoint->GetName();
  EXPECT_EQ(Guard->mAlertActivity, 6) << "searching a waypoint of the hero's activity";
}

}  // namespace
