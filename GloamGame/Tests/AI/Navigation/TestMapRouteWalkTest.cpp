// The built-in map's route guards: the first walks the route from RouteA, his spawn point's duty,
// the second keeps the dialogue post beside RouteC. Each is calm, on his duty's waypoint, and plans
// his duty; the route's waypoints tell the level script when he reaches them.
#include "GloamAIActionSelector.h"
#include "GloamAIController.h"
#include "GloamAIPuppetController.h"
#include "GloamSeqVar_WaypointAttribute.h"
#include "Planning/GloamAIPlanner.h"
#include "Planning/GloamGOAPAction.h"
#include "TestMapRouteTest.h"
#include "Waypoint.h"
#include "WaypointNPCSpawner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr FLOAT FrameTime = 1.f / 30.f;

class TestMapRouteWalkTest : public TestMapRouteTest {
protected:
  void SetUp() override {
    TestMapRouteTest::SetUp();
    if (HasFatalFailure()) return;
    A = Map->Level.FindActor<AWaypoint>(TEXT("RouteA"));
    Post = Map->Level.FindActor<AWaypoint>(TEXT("DialogPost"));
    ASSERT_TRUE(A && Post);
    RouteGuard = WaitForGuard(TEXT("RouteGuardSpawner"));
    PostGuard = WaitForGuard(TEXT("NPCSpawner12"));
    ASSERT_TRUE(RouteGuard && PostGuard) << "a route spawner spawned no guard";
  }
  // The spawner's guard once his controller has made his AI (at most two seconds).
  AGloamPawn_NPC* WaitForGuard(const TCHAR* _Spawner) {
    AActor* Spawner = Map->Level.FindActor<AWaypointNPCSpawner>(_Spawner);
    if (!Spawner) return nullptr;
    return Map->WaitForSpawnedNPC(
        Spawner, FrameTime,
        [](AGloamPawn_NPC* _NPC) {
          auto* AI = Cast<AGloamAIController>(_NPC->Controller);
          return AI && AI->mActionSelector && AI->mBehaviorManager && _NPC->GetCurrentDuty();
        },
        60);
  }

  AWaypoint* A = nullptr;
  AWaypoint* Post = nullptr;
  AGloamPawn_NPC* RouteGuard = nullptr;
  AGloamPawn_NPC* PostGuard = nullptr;
};

TEST_F(TestMapRouteWalkTest, EachGuardIsOnHisDutysWaypointAndPlansHisDuty) {
  struct FCase {
    const TCHAR* Name;
    AGloamPawn_NPC* Guard;
    AWaypoint* Waypoint;
  };
  for (const FCase& Case : {FCase{TEXT("route guard"), RouteGuard, A}, FCase{TEXT("post guard"), PostGuard, Post}}) {
    SCOPED_TRACE(Case.Name);
    EXPECT_EQ(Case.Guard->GetCurrentDuty(), InterfaceCast<IWaypointInterface>(Case.Waypoint)->GetDutyTarget());
    EXPECT_EQ(Case.Guard->mCurrentDutyAnchor, Case.Waypoint);
    auto* AI = Cast<AGloamAIPuppetController>(Case.Guard->Controller);
    ASSERT_NE(AI, nullptr);
    EXPECT_EQ(AI->GetCurrentContainerID(), 1) << "calm";
    UGloamAIPlan* Plan = AI->PlanForCurrentContainer();
    ASSERT_NE(Plan, nullptr);
    ASSERT_EQ(Plan->mSteps.Num(), 1);
    EXPECT_TRUE(Plan->mSteps(0)->IsA(UGGA_Duty::StaticClass()));
    ASSERT_NE(Plan->mGoal, nullptr);
    EXPECT_STREQ(*Plan->mGoal->mName, TEXT("Duty"));
  }
}

// The route guard walks the route and each waypoint's level-script event fires as he runs its
// actions, with him as instigator: A, B, C, then A again; RouteA's Counter has added one to
// "Rounds" by the time its event fires, each lap.
TEST_F(TestMapRouteWalkTest, TheRouteGuardWalksTheRouteAndCountsAtRouteA) {
  const TCHAR* const Names[] = {TEXT("Route_AtA"), TEXT("Route_AtB"), TEXT("Route_AtC")};
  USequenceEvent* Events[3] = {};
  INT Counts[3] = {};
  for (INT i = 0; i < 3; ++i) {
    Events[i] = Event(Names[i]);
    ASSERT_NE(Events[i], nullptr) << Names[i];
    Counts[i] = Events[i]->TriggerCount;
  }
  // "Rounds" as the level script reads it.
  auto* Rounds = FindObject<UGloamSeqVar_WaypointIntAttribute>(MainSequence(), TEXT("Route_Rounds"));
  ASSERT_NE(Rounds, nullptr);
  ASSERT_NE(Rounds->GetRef(), &UGloamSeqVar_WaypointIntAttribute::GFallbackValue) << "RouteA has no Int \"Rounds\"";
  const INT RoundsBefore = *Rounds->GetRef();

  // What the events saw, in order, with the count at each arrival at RouteA.
  std::vector<std::string> Arrivals;
  std::vector<INT> RoundsAtA;
  constexpr FLOAT WalkFrame = 1.f / 15.f;
  // The post guard comes 1.5 s in: by then the route guard may have reached RouteA already, so the
  // walk is watched until his next two arrivals there.
  for (INT Frame = 0; Frame < 60 * 15 && RoundsAtA.size() < 2; ++Frame) {
    Map->Level.Tick(WalkFrame);
    for (INT i = 0; i < 3; ++i) {
      if (Events[i]->TriggerCount == Counts[i]) continue;
      Counts[i] = Events[i]->TriggerCount;
      EXPECT_EQ(Events[i]->Instigator, RouteGuard) << Names[i];
      Arrivals.push_back(*FString(Names[i]));
      if (i == 0) RoundsAtA.push_back(*Rounds->GetRef());
    }
  }
  // The talk at RouteC lets him go, and the routine's end takes him back to A for his next lap.
  const std::vector<std::string> Walked = {"Route_AtA", "Route_AtB", "Route_AtC", "Route_AtA"};
  ASSERT_GE(Arrivals.size(), Walked.size());
  EXPECT_EQ(std::vector<std::string>(Arrivals.end() - Walked.size(), Arrivals.end()), Walked);
  // Before them, the end of the lap he was on (B, C).
  const size_t Before = Arrivals.size() - Walked.size();
  ASSERT_LE(Before, 2u);
  for (size_t i = 0; i < Before; ++i) EXPECT_EQ(Arrivals[i], Walked[3 - Before + i]);
  ASSERT_EQ(RoundsAtA.size(), 2u);
  EXPECT_EQ(RoundsAtA[0], RoundsBefore + 1) << "the Counter runs before the level-script action";
  EXPECT_EQ(RoundsAtA[1], RoundsBefore + 2);
}

}  // namespace
