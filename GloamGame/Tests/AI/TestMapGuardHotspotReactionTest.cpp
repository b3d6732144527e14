// The built-in map's guard reacts to the hero as a plain run plays it (the builder pairs, the AI
// manager and the AI settings as the game ships them, so the reaction waits its staggered delay):
// back in his sight at the player start, the hero makes him plan "React"; the hotspot reaction
// waits, performs toward the disturbance and ends, and his alert's plan follows it.
#include "Behaviors/GloamAIBehaviorReactToHotspot.h"
#include "GameStateMachineBase.h"
#include "GloamAIActionSelector.h"
#include "GloamAIBehaviorManager.h"
#include "GloamAIController.h"
#include "GloamAIManager.h"
#include "GloamPawn_NPC.h"
#include "Planning/GloamAIPlanner.h"
#include "Planning/GloamGOAPAction.h"
#include "ShippedBuilderPairsTest.h"
#include "TestMapScriptRun.h"
#include "TestMapSupport.h"
#include "WaypointNPCSpawner.h"

#include <gtest/gtest.h>

namespace {

constexpr FLOAT HotspotRunFrameTime = 1.f / 30.f;

using TestMapGuardHotspotReactionTest = ShippedBuilderPairsTest;

UGloamAIBehaviorReactToHotspot* RunningReaction(AGloamPawn_NPC* _Guard) {
  auto* Controller = Cast<AGloamAIController>(_Guard->Controller);
  UGloamAIBehaviorManager* Manager = Controller ? Controller->mBehaviorManager : nullptr;
  if (!Manager) return nullptr;
  for (UGloamAIBehavior* Behavior : Manager->mStartedBehaviors) {
    if (auto* Reaction = Cast<UGloamAIBehaviorReactToHotspot>(Behavior)) return Reaction;
  }
  return nullptr;
}

FString CurrentGoalName(AGloamPawn_NPC* _Guard) {
  auto* Controller = Cast<AGloamAIController>(_Guard->Controller);
  const UGloamAIActionSelector* Selector = Controller ? Controller->mActionSelector : nullptr;
  const UGloamAIPlan* Plan = Selector ? Selector->mCurrentPlan : nullptr;
  return Plan && Plan->mGoal ? Plan->mGoal->mName : FString();
}

TEST_F(TestMapGuardHotspotReactionTest, TheGuardSeeingTheHeroPlansReactWaitsPerformsAndEnds) {
  FTestMapWithHero Map;
  ASSERT_TRUE(Map.IsReady());
  FTestMapScriptRun Run(Map, HotspotRunFrameTime);
  ASSERT_NE(Map.Game->AIManager, nullptr);
  LoadShippedAIManagerSettings(Map.Game->AIManager);
  ASSERT_NE(Map.Game->AIManager->Settings, nullptr);
  // The range table that staggers the reactions.
  ASSERT_TRUE(LoadShippedConfig(Map.Game->AIManager->Settings, TEXT("DefaultAI.ini")));
  AActor* Spawner = Map.Level.FindActor<AWaypointNPCSpawner>(TEXT("GuardSpawner"));
  ASSERT_TRUE(Spawner);
  ASSERT_TRUE(Run.Begin());

  AGloamPawn_NPC* Guard = nullptr;
  UGloamAIBehaviorReactToHotspot* Seen = nullptr;
  FLOAT StartedAt = -1.f, EndedAt = -1.f;
  FString GoalWhileReacting, GoalAfter;
  INT WaitFrames = 0, PerformFrames = 0;
  UBOOL bPerformHadChild = FALSE, bWaitAfterPerform = FALSE;
  for (INT Frame = 1; Frame <= appTrunc(9.f / HotspotRunFrameTime); ++Frame) {
    Run.Tick();
    const FLOAT Now = Frame * HotspotRunFrameTime;
    if (!Guard) {
      for (AActor* Actor : Map.Level.GetLevel()->Actors) {
        auto* NPC = Cast<AGloamPawn_NPC>(Actor);
        if (NPC && !NPC->IsPendingKillActor() && NPC->Owner == Spawner && NPC->mEventManager && NPC->mSensorConfigs.Num()) Guard = NPC;
      }
      continue;
    }
    UGloamAIBehaviorReactToHotspot* Running = RunningReaction(Guard);
    if (EndedAt >= 0.f) {
      GoalAfter = CurrentGoalName(Guard);
      break;
    }
    if (!Running) {
      if (Seen) EndedAt = Now;
      continue;
    }
    if (!Seen) {
      Seen = Running;
      StartedAt = Now;
      GoalWhileReacting = CurrentGoalName(Guard);
    }
    // A reaction that follows at once on the first one continues the same scene.
    const FGameState* Outer = Running->mMachine ? Running->mMachine->GetRootState() : nullptr;
    ASSERT_NE(Outer, nullptr) << "a running reaction has its machine";
    if (Outer->GetStateTypeId() == ReactWaitState::StaticStateTypeId()) {
      ++WaitFrames;
      if (PerformFrames) bWaitAfterPerform = TRUE;
    } else if (Outer->GetStateTypeId() == ReactPerformState::StaticStateTypeId()) {
      ++PerformFrames;
      if (Running->mMachine->GetStateAbove(Outer)) bPerformHadChild = TRUE;
    }
  }
  ASSERT_NE(Guard, nullptr) << "the spawner's guard was not set up";
  ASSERT_NE(Seen, nullptr) << "the guard never reacted";
  EXPECT_GE(StartedAt, 3.5f) << "not before the hero is back in his sight";
  EXPECT_LT(StartedAt, 5.f);
  EXPECT_EQ(GoalWhileReacting, FString(TEXT("React")));
  EXPECT_GE(WaitFrames, 3) << "the shipped range table staggers the reaction";
  EXPECT_GT(PerformFrames, 0) << "the wait gives way to the performance";
  EXPECT_TRUE(bPerformHadChild) << "the performance plays through a child (animation or look)";
  EXPECT_FALSE(bWaitAfterPerform) << "once performing it does not wait again";
  ASSERT_GT(EndedAt, StartedAt) << "the reaction ended within the run's nine seconds";
  EXPECT_NE(GoalAfter, FString(TEXT("React"))) << "his next plan takes over";
}

}  // namespace
