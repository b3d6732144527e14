// The built-in map's partition door carries its navigation obstacle: off while the door is shut,
// on while it stands opened, off again as it starts closing. Its leaf has no physics body (and
// never swings here), so the obstacle puts no outline in the gap its crossing goes through.
#include "Data/GSOPropertyHandle.h"
#include "Data/GSOPropertyValue.h"
#include "GSODoor.h"
#include "GloamNames.h"
#include "GloamSODoorObstacleComponent.h"
#include "GloamSmartObjectSystemComponent.h"
#include "KynapseEngine.h"
#include "ShippedBuilderPairsTest.h"
#include "TestMapSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class TestMapDoorObstacleTest : public ShippedBuilderPairsTest {
protected:
  void TearDown() override {
    Map.reset();
    ShippedBuilderPairsTest::TearDown();
  }
  // The door's "AI" state of that name set as its behaviour sets it, told to its listeners.
  void SetState(AGSODoor* _Door, FName _Name, UBOOL _bValue) {
    FGSOPropertyHandle Handle;
    ASSERT_TRUE(_Door->FindProperty(Handle, _Name, FName(NAME_AI)));
    auto* Value = static_cast<FGSOPropertyBool*>(Handle.GetValue());
    ASSERT_EQ(Value->GetType(), GSOPROP_Bool);
    Value->Value = _bValue ? 1 : 0;
    _Door->mSystemComponent->ReportPropertyChange(Value, nullptr);
  }
  std::unique_ptr<FTestMapWithHero> Map;
};

TEST_F(TestMapDoorObstacleTest, ThePartitionDoorsObstacleStandsWhileTheDoorIsOpened) {
  Map = std::make_unique<FTestMapWithHero>();
  ASSERT_TRUE(Map->IsReady());
  Map->Level.BeginPlay();
  AGSODoor* Door = Map->Level.FindActor<AGSODoor>(TEXT("PartitionDoor"));
  ASSERT_TRUE(Door);
  Map->Level.Tick(1.f / 30.f, 3);
  UGloamSODoorObstacleComponent* Obstacle = nullptr;
  for (UActorComponent* Each : Door->Components) {
    if (auto* Found = Cast<UGloamSODoorObstacleComponent>(Each)) Obstacle = Found;
  }
  ASSERT_TRUE(Obstacle) << "the door's make gives it its obstacle";
  EXPECT_TRUE(Obstacle->mbDoor);
  EXPECT_TRUE(Obstacle->IsAttached());
  EXPECT_FALSE(Obstacle->bObstacleEnabled) << "shut";
  ASSERT_TRUE(Obstacle->mOpenedListener && Obstacle->mClosingListener) << "listening from its first frames";

  SetState(Door, FName(NAME_mIsClosing), FALSE);
  SetState(Door, FName(NAME_mIsOpened), TRUE);
  Map->Level.Tick(1.f / 30.f);
  EXPECT_TRUE(Obstacle->bObstacleEnabled) << "opened";
  EXPECT_EQ(Obstacle->mObstacles.Num(), 0) << "the gap stays free";
  SetState(Door, FName(NAME_mIsClosing), TRUE);
  Map->Level.Tick(1.f / 30.f);
  EXPECT_FALSE(Obstacle->bObstacleEnabled) << "closing";
}

}  // namespace
