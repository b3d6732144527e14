// The built-in map's guard stunned by a blow: his hit handler's kind-60 override becomes his
// override reaction, which holds him for the blow's hold time and gives him back afterwards.
#include "Behaviors/GloamAIBehaviorOverrideV2.h"
#include "Behaviors/GloamOverrideHsm.h"
#include "GloamAIBehaviorManager.h"
#include "GloamAIActionSelector.h"
#include "GloamAIController.h"
#include "GloamAIDamageSystem.h"
#include "GloamHitReactionSettings.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "TestMapSupport.h"
#include "UnConfig.h"
#include "UnCoreGlobals.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"
#include "WaypointNPCSpawner.h"
#include "ShippedBuilderPairsTest.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using TestMapGuardOverrideTest = ShippedBuilderPairsTest;

// Follows a stun from the blow to the guard's recovery by watching the root behavior of his
// behavior manager over 90 frames. While the override reaction is the root and its state machine
// is in the stun state, the guard must report override state 1, and his damage system must at some
// point hold its hit records. Afterwards another root must have taken over and both marks must be
// gone. The frame counter is saved and put back around the map's life.
TEST_F(TestMapGuardOverrideTest, TheStunnedGuardRunsTheOverrideReactionThenRecovers) {
  const QWORD SavedFrame = GFrameCounter;
  {
    FTestMapWithHero Map;
    ASSERT_TRUE(Map.IsReady());
    Map.Level.GetWorld()->GetWorldInfo()->Game = Map.Game;
    Map.Game->RegisterPawn(Map.Hero);
    Map.Level.BeginPlay();
    AWaypointNPCSpawner* Spawner = Map.Level.FindActor<AWaypointNPCSpawner>(TEXT("GuardSpawner"));
    ASSERT_NE(Spawner, nullptr);
    AGloamPawn_NPC* Guard = nullptr;
    // The map and the global frame counter move on together, both while waiting for the guard and
    // during the stun.
    auto Tick = [&] {
      Map.Level.Tick(1.f / 30.f);
      ++GFrameCounter;
    };
    for (INT Frame = 0; !Guard && Frame < 30; ++Frame) {
      Tick();
      for (AActor* Actor : Map.Level.GetLevel()->Actors) {
        auto* NPC = Cast<AGloamPawn_NPC>(Actor);
        if (NPC && !NPC->IsPendingKillActor() && NPC->Owner == Spawner && NPC->mEventManager) Guard = NPC;
      }
    }
    ASSERT_NE(Guard, nullptr) << "the spawner's guard was not set up";
    auto* Controller = Cast<AGloamAIController>(Guard->Controller);
    ASSERT_TRUE(Controller && Controller->mBehaviorManager);
    ASSERT_NE(Guard->mDamageSystem, nullptr);
    // A health of 100 against a blow of 10 keeps him alive, so he can recover.
    Guard->mDamageSystem->mHealth = 100.f;

    // The blow of the hero's melee: his rules make it a kind-60 stun held 0.5 s.
    FGloamHitDescription Blow;
    Blow.mInstigator = Map.Hero;
    Blow.Source = Map.Hero;
    Blow.HitLocation = Guard->Location + FVector(-30.f, 0.f, 0.f);
    Blow.HitTypeSource = UGloamHitReactionSettings::MakeDamage(10.f, 1.f, 0x1);
    IGloamHitReactionSystemInterface* Target = InterfaceCast<IGloamHitReactionSystemInterface>(Guard);
    ASSERT_NE(Target, nullptr);
    EXPECT_TRUE(Target->OnHitReceived(Blow));

    UGloamAIBehaviorOverrideV2* Reaction = nullptr;
    INT FramesStunned = 0;
    UBOOL bHeldRecords = FALSE;
    // 90 frames are three seconds, six times the hold time, which leaves ample time for the stun
    // to end inside the loop.
    for (INT Frame = 0; Frame < 90; ++Frame) {
      Tick();
      // The root is fetched again each frame because the manager replaces it. The cast gives null
      // for any other behavior, so those frames are not counted as stunned.
      auto* Root = Cast<UGloamAIBehaviorOverrideV2>(Controller->mBehaviorManager->mRootBehavior);
      // The first reaction is remembered so that the end of the test can tell whether it is still
      // the root. It is compared by address there and not dereferenced.
      if (Root && !Reaction) Reaction = Root;
      if (Root && Root->mMachine && Root->mMachine->IsInState(OverrideStunState::StaticStateTypeId())) {
        ++FramesStunned;
        EXPECT_EQ(Guard->GetOverrideState(), 1) << "a stun cripples him while it lasts";
        // The flag is gathered with OR: one stunned frame with it set is enough, and it need not
        // be there from the first.
        bHeldRecords |= (Guard->mDamageSystem->mFlags & UGloamAIDamageSystem::DAMAGEFLAG_HoldHitRecords) != 0;
      }
    }
    ASSERT_NE(Reaction, nullptr) << "the stun did not start the override reaction";
    // The exact figure would be 0.5 * 30 = 15 frames. The bounds of 12 and 30 allow for frames
    // spent entering and leaving the state.
    EXPECT_GE(FramesStunned, 12) << "0.5 s at 30 frames a second";
    EXPECT_LE(FramesStunned, 30);
    EXPECT_TRUE(bHeldRecords);
    EXPECT_NE(Controller->mBehaviorManager->mRootBehavior, Reaction) << "the reaction is over after 3 s";
    EXPECT_EQ(Guard->GetOverrideState(), 0);
    EXPECT_FALSE(Guard->mDamageSystem->mFlags & UGloamAIDamageSystem::DAMAGEFLAG_HoldHitRecords);
  }
  GFrameCounter = SavedFrame;
}

}  // namespace
