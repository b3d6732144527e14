// A hit on the built-in map's guard shows on his hurt layer: the layer his definition gives him
// writes its weight, state, location and orientation into his mesh's animation variables.
#include "GloamHitReactionSettings.h"
#include "GloamNPCAnimLayers.h"
#include "GloamNPCDefinition.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "TestMapSupport.h"
#include "UnAnimBlackboard.h"
#include "UnCoreGlobals.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"
#include "WaypointNPCSpawner.h"

#include <gtest/gtest.h>

namespace {

// Strikes the guard once and reads back, from his mesh's animation input blackboard, the four
// variables of his hurt layer. The blow goes in through the hit interface, one frame runs, and the
// values are then looked up by name. The layer controller itself is used just to show that he has
// one and to name the expected state. The global frame counter is saved and put back around the
// map's life.
TEST(TestMapGuardHurtLayerTest, AHitOnTheGuardWritesHisHurtLayerVariables) {
  ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
  const QWORD SavedFrame = GFrameCounter;
  {
    FTestMapWithHero Map;
    ASSERT_TRUE(Map.IsReady());
    Map.Level.GetWorld()->GetWorldInfo()->Game = Map.Game;
    Map.Game->RegisterPawn(Map.Hero);
    Map.Level.BeginPlay();
    AWaypointNPCSpawner* Spawner = Map.Level.FindActor<AWaypointNPCSpawner>(TEXT("GuardSpawner"));
    ASSERT_NE(Spawner, nullptr);
    AGloamPawn_NPC* Guard = Map.WaitForSpawnedNPC(Spawner, 1.f / 30.f, [](AGloamPawn_NPC* _NPC) {
      // The layer controller is part of the condition, so the guard is not accepted before his
      // hurt layer exists. His damage system is not, which is why it is checked separately below.
      return !_NPC->IsPendingKillActor() && _NPC->mEventManager && FindNPCLayerController<UGloamNPCAnim_HurtLayerController>(_NPC);
    }, 30);
    ASSERT_NE(Guard, nullptr) << "the spawner's guard was not set up";
    UGloamNPCAnim_HurtLayerController* Hurt = FindNPCLayerController<UGloamNPCAnim_HurtLayerController>(Guard);
    ASSERT_NE(Hurt, nullptr) << "his definition gives him a hurt layer";
    ASSERT_NE(Guard->mDamageSystem, nullptr);
    // With 100 points the blow of 10 leaves him alive, so a hit state can be expected.
    Guard->mDamageSystem->mHealth = 100.f;

    FGloamHitDescription Blow;
    Blow.mInstigator = Map.Hero;
    Blow.Source = Map.Hero;
    Blow.HitLocation = Guard->Location + FVector(-30.f, 0.f, 0.f);
    Blow.HitTypeSource = UGloamHitReactionSettings::MakeDamage(10.f, 1.f, 0x1);
    IGloamHitReactionSystemInterface* Target = InterfaceCast<IGloamHitReactionSystemInterface>(Guard);
    ASSERT_NE(Target, nullptr);
    EXPECT_TRUE(Target->OnHitReceived(Blow));
    // The variables are read after a whole frame, so the layer has had a tick in which to write
    // them.
    Map.Level.Tick(1.f / 30.f);
    ++GFrameCounter;

    FAnimBlackboard* Variables = Guard->GetAnimationInputBlackboard();
    ASSERT_NE(Variables, nullptr);
    // None of the expected values is -1, so a variable that was never written cannot pass by
    // chance.
    FLOAT Weight = -1.f;
    INT State = -1, LocId = -1, Orientation = -1;
    // Read is given the size of its target, so the local types matter: the weight is a FLOAT and
    // the other three are INTs.
    EXPECT_TRUE(Variables->Read(GetAnimInputKey(FName(TEXT("HurtLayer_fWeight"))), &Weight, sizeof(Weight)));
    EXPECT_TRUE(Variables->Read(GetAnimInputKey(FName(TEXT("HurtLayer_eState"))), &State, sizeof(State)));
    EXPECT_TRUE(Variables->Read(GetAnimInputKey(FName(TEXT("HurtLayer_eLocId"))), &LocId, sizeof(LocId)));
    EXPECT_TRUE(Variables->Read(GetAnimInputKey(FName(TEXT("HurtLayer_eOrientation"))), &Orientation, sizeof(Orientation)));
    EXPECT_EQ(Weight, 1.f);
    EXPECT_EQ(State, UGloamNPCAnim_HurtLayerController::STATE_Hit);
    // The blow was given no BoneName, unlike a shot that strikes a known bone.
    EXPECT_EQ(LocId, 0) << "a blow names no body zone";
    EXPECT_EQ(Orientation, 2) << "the direction class of a blow on no material";
  }
  GFrameCounter = SavedFrame;
}

}  // namespace
