// The test map's guard is a smart object of his own from the moment his controller configures him:
// his "AI" group says whether he is dying and dead, and his pawn reads and writes it there.
#include "Data/GSOPropertyHandle.h"
#include "Data/GSOPropertyValue.h"
#include "GameContent.h"
#include "GloamAIController.h"
#include "GloamGameInfo.h"
#include "GloamNames.h"
#include "GloamPawn_NPC.h"
#include "GloamSmartObjectSystemComponent.h"
#include "TestLevelBuilder.h"
#include "TestMapSupport.h"
#include "WaypointNPCSpawner.h"

#include <gtest/gtest.h>

namespace {

constexpr FLOAT MapFrame = 1.f / 30.f;

// The guard's own boolean of group "AI"; -1 when he has none.
INT OwnFlag(AGloamPawn_NPC* _Guard, const TCHAR* _Name) {
  FGSOPropertyHandle Handle;
  if (!_Guard->FindProperty(Handle, FName(_Name), FName(NAME_AI)) || !Handle.IsValid()) return -1;
  const FGSOPropertyValue* Value = Handle.GetValue();
  return Value && Value->GetType() == GSOPROP_Bool ? static_cast<const FGSOPropertyBool*>(Value)->Value : -1;
}

TEST(TestMapGuardSmartObjectTest, TheSpawnedGuardKeepsHisDyingAndDeadStateInHisOwnSmartObject) {
  ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
  FTestMapWithHero Map;
  ASSERT_TRUE(Map.IsReady());
  Map.Level.BeginPlay();
  AWaypointNPCSpawner* Spawner = Map.Level.FindActor<AWaypointNPCSpawner>(TEXT("GuardSpawner"));
  ASSERT_NE(Spawner, nullptr);
  AGloamPawn_NPC* Guard = Map.WaitForSpawnedNPC(Spawner, MapFrame, [](AGloamPawn_NPC* _NPC) {
    auto* AI = Cast<AGloamAIController>(_NPC->Controller);
    return AI && AI->mIsPawnConfigured;
  });
  ASSERT_NE(Guard, nullptr) << "the spawner spawned no configured guard";
  UGloamSmartObjectSystemComponent* Component = Guard->GetSmartObjectComponent();
  ASSERT_NE(Component, nullptr) << "his definition makes him a smart object";
  EXPECT_EQ(Component->GetOwnerActor(), Guard);
  EXPECT_TRUE(Component->mbInitialized);
  EXPECT_EQ(OwnFlag(Guard, TEXT("mIsDying")), 0);
  EXPECT_EQ(OwnFlag(Guard, TEXT("mIsDead")), 0);

  Guard->SetIsDying(TRUE);
  EXPECT_EQ(OwnFlag(Guard, TEXT("mIsDying")), 1);
  EXPECT_TRUE(Guard->IsDying());
  // What the smart object holds is what the pawn answers.
  FGSOPropertyHandle Dying;
  ASSERT_TRUE(Guard->FindProperty(Dying, FName(TEXT("mIsDying")), FName(NAME_AI)));
  Dying.SetIntValue(0, TRUE);
  EXPECT_FALSE(Guard->IsDying());

  Guard->EnterDeadState();
  EXPECT_EQ(OwnFlag(Guard, TEXT("mIsDead")), 1);
}

}  // namespace
