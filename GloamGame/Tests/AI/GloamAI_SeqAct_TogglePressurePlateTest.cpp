// The pressure-plate action: the first input switches each target's first obstacle off, any other
// input on; targets without an obstacle, null and non-actor targets are passed over.
#include "GloamAI_SeqAct_TogglePressurePlate.h"
#include "KynapseObstacleComponent.h"
#include "TestLevelBuilder.h"
#include "UnTargetPoint.h"

#include <gtest/gtest.h>

namespace {

TEST(GloamAISeqActTogglePressurePlateTest, TheFirstInputSwitchesOnlyTheFirstObstacleOffAndAnyOtherOn) {
  FTestLevelBuilder Level(TEXT("PressurePlateMap"));
  AActor* Plate = Level.Spawn<ATargetPoint>(FVector(0, 0, 0));
  AActor* Bare = Level.Spawn<ATargetPoint>(FVector(100, 0, 0));
  ASSERT_TRUE(Plate && Bare);
  UKynapseObstacleComponent* Obstacles[2];
  for (UKynapseObstacleComponent*& Obstacle : Obstacles) {
    Obstacle = ConstructObject<UKynapseObstacleComponent>(Plate);
    Plate->AttachComponent(Obstacle);
    Obstacle->SetObstacleEnabled(TRUE);
  }
  auto* Action = ConstructObject<UGloamAI_SeqAct_TogglePressurePlate>(Plate);
  ASSERT_EQ(Action->InputLinks.Num(), 2);
  Action->Targets = {Plate, nullptr, Bare, Action};
  Action->mPlateFlags = 1;

  Action->InputLinks(0).bHasImpulse = 1;
  Action->Activated();
  Action->InputLinks(0).bHasImpulse = 0;
  EXPECT_FALSE(Obstacles[0]->bObstacleEnabled);
  EXPECT_TRUE(Obstacles[1]->bObstacleEnabled) << "only the first";
  EXPECT_EQ(Action->mPlateFlags & 1u, 0u);

  Action->InputLinks(1).bHasImpulse = 1;
  Action->Activated();
  EXPECT_TRUE(Obstacles[0]->bObstacleEnabled);
}

}  // namespace
