// The built-in map's guard investigates what he noticed: made suspicious of a noise near his post
// before the hero comes back to the start, his suspicious plan runs the investigation of that
// disturbance, which starts, runs its machine through to its conclusion and ends.
#include "Behaviors/GloamInvestigationHsm.h"
#include "GloamAIActionSelector.h"
#include "GloamAIBehaviorManager.h"
#include "GloamAIContainerManager.h"
#include "GloamAIController.h"
#include "GloamAIDisturbance.h"
#include "GloamAIKnowledgeHolder.h"
#include "GloamAITypedKnowledge.h"
#include "GloamEngine.h"
#include "GloamPawn_NPC.h"
#include "TestMapSupport.h"
#include "UnConfig.h"
#include "UnCoreGlobals.h"
#include "UnGameInfo.h"
#include "UnLocalPlayer.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"
#include "WaypointNPCSpawner.h"
#include "ShippedBuilderPairsTest.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

constexpr FLOAT InvestigationFrameTime = 1.f / 30.f;

using TestMapGuardInvestigationTest = ShippedBuilderPairsTest;

TEST_F(TestMapGuardInvestigationTest, TheSuspiciousGuardInvestigatesTheDisturbanceHeNoticed) {
  // Saved outside the inner block, as is the console. The map is thus destroyed at the block's
  // end, before the console hook, the root reference and the frame counter are put back.
  const QWORD SavedFrame = GFrameCounter;
  UGloamEngine* Console = ConstructObject<UGloamEngine>(UObject::GetTransientPackage());
  Console->AddToRoot();
  FHookRegistration ConsoleRoute = APlayerController::OnPlayerExec.Add(
      [Console](APlayerController*, const TCHAR* _Cmd, FOutputDevice& _Ar) { return Console->ExecGloamCommand(_Cmd, _Ar) != FALSE; });
  {
    FTestMapWithHero Map;
    ASSERT_TRUE(Map.IsReady());
    auto* Player = Cast<APlayerController>(Map.Hero->Controller);
    ASSERT_NE(Player, nullptr);
    Player->Player = ConstructObject<ULocalPlayer>(Map.Level.GetPackage());
    Map.Level.GetWorld()->GetWorldInfo()->Game = Map.Game;
    Map.Game->RegisterPawn(Map.Hero);
    // The level script brings the hero back into the guard's sight at 3.5 s; seeing him would cut
    // the investigation this test follows short.
    Map.Hero->mHeroFlags |= HEROFLAG_HiddenFromAI;
    AActor* Spawner = Map.Level.FindActor<AWaypointNPCSpawner>(TEXT("GuardSpawner"));
    ASSERT_TRUE(Spawner);
    Map.Level.BeginPlay();

    AGloamPawn_NPC* Guard = nullptr;
    UGloamAIBehaviorInvestigateDisturbance* Seen = nullptr;
    UGloamAIDisturbance* Noise = nullptr;
    FLOAT StartedAt = -1.f, EndedAt = -1.f;
    INT MaxPhase = 0, FirstPhase = -1;
    // Twenty seconds is the upper limit; the loop breaks as soon as the investigation has ended.
    // Frames count from 0 here, so Now is one frame behind the time already ticked.
    for (INT Frame = 0; Frame < appTrunc(20.f / InvestigationFrameTime); ++Frame) {
      Map.Level.Tick(InvestigationFrameTime);
      ++GFrameCounter;
      const FLOAT Now = Frame * InvestigationFrameTime;
      if (!Guard) {
        for (AActor* Actor : Map.Level.GetLevel()->Actors) {
          auto* NPC = Cast<AGloamPawn_NPC>(Actor);
          if (NPC && !NPC->IsPendingKillActor() && NPC->Owner == Spawner && NPC->mEventManager && NPC->mSensorConfigs.Num()) Guard = NPC;
        }
        // Nothing else is looked at until the guard is set up. He must be found before the frame
        // of the noise, because that step is tied to one exact frame and is not made up later.
        continue;
      }
      // Equality makes this happen once, about a second and a half into the run and well before
      // the script's 3.5 s.
      if (Frame == appTrunc(1.5f / InvestigationFrameTime)) {
        // A noise 300 units ahead of him at his post, filed as his suspicious disturbance.
        auto* Known = Guard->mKnowledgeHolder
                          ? Guard->mKnowledgeHolder->FindKnowledge<UGAIK_Disturbance>(FName(TEXT("SuspiciousDisturbance")))
                          : nullptr;
        ASSERT_NE(Known, nullptr);
        Noise = ConstructObject<UGloamAIDisturbance>(Map.Level.GetPackage());
        Noise->Type = 3;
        Noise->Subtype = 11;
        // All three locations get the same point, measured along the way he faces: at the origin
        // facing along X it would be (300, 0, 0).
        Noise->Location = Noise->InvestigateLocation = Noise->SourceLocation =
            Guard->Location + Guard->Rotation.Vector() * 300.f;
        // The noise is filed before the container change is requested, so his knowledge already
        // holds it whenever the change to container 2 takes effect.
        Known->SetDisturbance(Noise);
        Guard->mContainerManager->PushChangeContainerRequest(2);
      }
      auto* Controller = Cast<AGloamAIController>(Guard->Controller);
      UGloamAIBehaviorManager* Manager = Controller ? Controller->mBehaviorManager : nullptr;
      if (!Manager) continue;
      UGloamAIBehaviorInvestigateDisturbance* Running = nullptr;
      for (UGloamAIBehavior* Behavior : Manager->mStartedBehaviors) {
        if (auto* Investigation = Cast<UGloamAIBehaviorInvestigateDisturbance>(Behavior)) Running = Investigation;
      }
      if (Running && !Seen) {
        Seen = Running;
        StartedAt = Now;
      }
      if (Seen && StartedAt >= 0.f) {
        // Phase 0 is skipped, so this keeps the first phase that is set once the behaviour has
        // been seen running. It is sampled after whole ticks, so a phase replaced within one tick
        // is not seen.
        if (FirstPhase < 0 && Guard->mInvestigationPhase) FirstPhase = Guard->mInvestigationPhase;
        // Taken before the end is checked, so the frame in which the behaviour is gone still
        // contributes its phase. A conclusion reached in the last step is caught if the phase
        // still stands after that tick.
        MaxPhase = Max<INT>(MaxPhase, Guard->mInvestigationPhase);
      }
      // The end is the first frame with no investigation running at all; another one following
      // directly would prolong the run instead of ending it.
      if (Seen && !Running && EndedAt < 0.f) EndedAt = Now;
      if (EndedAt >= 0.f) break;
    }
    ASSERT_NE(Guard, nullptr);
    ASSERT_GE(StartedAt, 1.5f) << "no investigation started once he was suspicious";
    EXPECT_EQ(FirstPhase, 4) << "noticing (the root's 2 gives way to it in the same step)";
    EXPECT_GT(EndedAt, StartedAt) << "and it ended";
    // An exact match: a run that stopped short at 4 fails, and so does one that went beyond 5.
    EXPECT_EQ(MaxPhase, 5) << "concluded";
    EXPECT_EQ(Noise->bInvestigated, 1);
  }
  // The hook is dropped before the console object leaves the root set, because its lambda holds a
  // plain pointer to that object.
  ConsoleRoute = FHookRegistration();
  Console->RemoveFromRoot();
  GFrameCounter = SavedFrame;
}

}  // namespace
