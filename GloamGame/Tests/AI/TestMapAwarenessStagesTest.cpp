// The built-in map's guards and their awareness stages in a plain run: the level script's first
// listing shows each guard calm, and a faint (level-1) sighting makes the guard suspicious.
#include "GloamAIAwarenessManagers.h"
#include "GloamAIAwarenessStages.h"
#include "GloamAIContainerManager.h"
#include "GloamAIController.h"
#include "GloamAIDisturbance.h"
#include "GloamPawn_NPC.h"
#include "GloamAIKnowledgeHolder.h"
#include "GloamAITypedKnowledge.h"
#include "TestMapScriptRun.h"
#include "TestMapSupport.h"
#include "UnOutputDevice.h"
#include "WaypointNPCSpawner.h"

#include <gtest/gtest.h>

// Named: the unity build puts this file beside others.
namespace TestMapAwarenessStages {

constexpr FLOAT FrameTime = 1.f / 30.f;

AGloamPawn_NPC* SpawnedBy(FTestMapWithHero& _Map, const TCHAR* _Spawner) {
  AWaypointNPCSpawner* Spawner = _Map.Level.FindActor<AWaypointNPCSpawner>(_Spawner);
  if (!Spawner) return nullptr;
  for (AActor* Actor : _Map.Level.GetLevel()->Actors) {
    auto* NPC = Cast<AGloamPawn_NPC>(Actor);
    if (NPC && NPC->Owner == Spawner) return NPC;
  }
  return nullptr;
}

UGloamAIAwarenessMindsetManager* MindsetOf(AGloamPawn_NPC* _NPC) {
  auto* AI = _NPC ? Cast<AGloamAIController>(_NPC->Controller) : nullptr;
  return AI && AI->mIsSetUp ? AI->mAwarenessMindsetManager : nullptr;
}

UBOOL InStage(AGloamPawn_NPC* _NPC, INT _Stage) {
  UGloamAIAwarenessMindsetManager* Mindset = MindsetOf(_NPC);
  return Mindset && Mindset->mMachine && Mindset->mMachine->IsInState(GetAwarenessStateTypeId(_Stage));
}

TEST(TestMapAwarenessStagesTest, TheFirstListingShowsEachGuardCalm) {
  ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
  FTestMapWithHero Map;
  ASSERT_TRUE(Map.IsReady());
  FTestMapScriptRun Run(Map, FrameTime);
  FScopedLogCapture Log;
  ASSERT_TRUE(Run.Begin());
  // Up to the first listing and a little past it (the second comes at 4.5 s).
  for (INT Frame = 0; Frame < appTrunc(2.5f / FrameTime); ++Frame) Run.Tick();
  INT Machines = 0, Calm = 0;
  for (const FOutputDeviceMemory::FLine& Line : Log.GetLines()) {
    Machines += Line.Text.InStr(TEXT("Awareness HSM [StageInfo]: 1 states")) != INDEX_NONE;
    Calm += Line.Text.InStr(TEXT("Awareness level 1 (calm): current 1")) != INDEX_NONE;
  }
  INT Guards = 0;
  for (const TCHAR* Spawner : {TEXT("GuardSpawner"), TEXT("RouteGuardSpawner"), TEXT("NPCSpawner12")}) {
    SCOPED_TRACE(Spawner);
    AGloamPawn_NPC* Guard = SpawnedBy(Map, Spawner);
    ASSERT_NE(Guard, nullptr);
    EXPECT_TRUE(InStage(Guard, 1));
    ++Guards;
  }
  // The three guards' and the civilian's, each calm.
  EXPECT_EQ(Machines, Guards + 1);
  EXPECT_EQ(Calm, Machines);
}

// The hero back at the start (3.5 s) is a faint sighting at the guard's 1,600 units: a level-1
// disturbance makes him suspicious, and only the next, stronger one alerts him (4.6 s).
TEST(TestMapAwarenessStagesTest, AFaintSightingMakesTheGuardSuspicious) {
  ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
  FTestMapWithHero Map;
  ASSERT_TRUE(Map.IsReady());
  FTestMapScriptRun Run(Map, FrameTime);
  ASSERT_TRUE(Run.Begin());
  INT Frame = 0;
  for (; Frame < appTrunc(3.5f / FrameTime); ++Frame) Run.Tick();
  AGloamPawn_NPC* Guard = SpawnedBy(Map, TEXT("GuardSpawner"));
  ASSERT_NE(Guard, nullptr);
  ASSERT_TRUE(InStage(Guard, 1)) << "suspicious before he saw the hero";
  for (; Frame < appTrunc(4.6f / FrameTime) && !InStage(Guard, 2); ++Frame) Run.Tick();
  ASSERT_TRUE(InStage(Guard, 2)) << "not suspicious by " << Frame * FrameTime << " s";
  UGloamAIAwarenessMindsetManager* Mindset = MindsetOf(Guard);
  ASSERT_NE(Mindset, nullptr);
  EXPECT_EQ(Mindset->GetCurrentLevel(), 2);
  EXPECT_EQ(Mindset->mRecord->mPreviousLevel, 1);
  // What made him suspicious is a level-1 disturbance, and his suspicion holds one step of it.
  const UGAIK_Disturbance* Reaction = Guard->mKnowledgeHolder->FindKnowledge<UGAIK_Disturbance>(FName(TEXT("ReactionDisturbance")));
  ASSERT_TRUE(Reaction && Reaction->mDisturbance);
  EXPECT_EQ(Reaction->mDisturbance->Severity, 1);
  EXPECT_GE(Mindset->mAwarenessTrigger->mValue, Mindset->mAwarenessTrigger->mParam);
  Run.Tick();
  EXPECT_EQ(Guard->mContainerManager->mCurrentContainer, 2) << "his containers follow the stage";
}

}  // namespace TestMapAwarenessStages
