// The built-in map's guards (the NPCs its AI controllers spawn) come with their alert data: eight triggers of their own from the
// moment their controllers spawn them, ticked by their perception.
#include "GloamAIController.h"
#include "GloamAISchmittTrigger.h"
#include "GloamPawn_NPC.h"
#include "TestMapSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(TestMapGuardAlertDataTest, EverySpawnedGuardHoldsItsEightTriggersAndItsAlertSetDecays) {
  ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
  FTestMapWithHero Map;
  ASSERT_TRUE(Map.IsReady());
  Map.Level.BeginPlay();
  TArray<AGloamPawn_NPC*> Guards;
  for (INT Frame = 0; Frame < 30 && Guards.Num() == 0; ++Frame) {
    Map.Level.Tick(1.f / 30.f);
    for (AActor* Actor : Map.Level.GetLevel()->Actors) {
      auto* NPC = Cast<AGloamPawn_NPC>(Actor);
      if (NPC && !NPC->IsPendingKillActor() && Cast<AGloamAIController>(NPC->Controller)) Guards.AddItem(NPC);
    }
  }
  ASSERT_GT(Guards.Num(), 0) << "no guard was spawned";
  for (AGloamPawn_NPC* Guard : Guards) {
    FGloamNPCAlertData& Alert = Guard->mAlertData;
    for (UGloamAISchmittTrigger* Trigger : Alert.mAlertTriggers) {
      ASSERT_TRUE(Trigger) << *Guard->GetName();
      EXPECT_EQ(Trigger->GetOuter(), Guard);
    }
    for (UGloamAISchmittTrigger* Trigger : Alert.mPerceptionTriggers) ASSERT_TRUE(Trigger) << *Guard->GetName();
  }
  // A raised alert trigger 1 (on for a second) is off again once the map has run two seconds.
  UGloamAISchmittTrigger* Short = Guards[0]->mAlertData.mAlertTriggers[1];
  Short->SetValue(1.f);
  ASSERT_TRUE(Short->mbOn);
  Map.Level.Tick(1.f / 30.f, 60);
  EXPECT_FALSE(Short->mbOn);
}

}  // namespace
