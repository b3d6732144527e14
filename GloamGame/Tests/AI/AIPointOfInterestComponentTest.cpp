// A point of interest for the AI: listed by the AI manager from its begin play to its detach,
// placed by its owner's transform.
#include "WorldLifeTestSupport.h"

#include "GloamAIManager.h"
#include "GloamAIPointOfInterestComponent.h"
#include "UnTargetPoint.h"

namespace {

class AIPointOfInterestComponentTest : public FWorldLifeTest {
protected:
  void SetUp() override {
    FWorldLifeTest::SetUp();
    Game = StartGame();
    ASSERT_TRUE(Game);
    if (!Game->AIManager) Game->AIManager = ConstructObject<UGloamAIManager>(Game);
    // The running game, as a started match makes it.
    SavedGame = GCurrentGameInfo;
    GCurrentGameInfo = Game;
    Owner = Level->Spawn<ATargetPoint>(FVector(100.f, 200.f, 0.f), FRotator(0, 16384, 0));
    ASSERT_TRUE(Owner);
    Owner->DrawScale = 2.f;
    Point = ConstructObject<UGloamAIPointOfInterestComponent>(Owner);
    Point->LocalOffset = FVector(10.f, 0.f, 5.f);
    Owner->AttachComponent(Point);
  }
  void TearDown() override {
    GCurrentGameInfo = SavedGame;
    FWorldLifeTest::TearDown();
  }
  const TArray<UGloamAIPointOfInterestComponent*>& Listed() const { return Game->AIManager->mPointsOfInterest; }

  AWorldLifeTestGameInfo* Game = nullptr;
  AGloamGameInfo* SavedGame = nullptr;
  AActor* Owner = nullptr;
  UGloamAIPointOfInterestComponent* Point = nullptr;
};

TEST_F(AIPointOfInterestComponentTest, ItIsListedFromBeginPlayUntilItsDetachButNotForAReattachment) {
  EXPECT_EQ(Listed().Num(), 0) << "attached is not yet in play";
  Point->BeginPlay();
  ASSERT_EQ(Listed().Num(), 1);
  EXPECT_EQ(Listed()(0), Point);

  Point->BeginDeferredReattach();
  Point->ForceUpdate(FALSE);
  EXPECT_EQ(Listed().Num(), 1) << "re-attached, still in play";

  Owner->DetachComponent(Point);
  EXPECT_EQ(Listed().Num(), 0);
}

TEST_F(AIPointOfInterestComponentTest, ItsWorldLocationIsItsOffsetThroughTheOwnersRotationScaleAndPlace) {
  // A quarter turn takes +X to +Y; the scale doubles the offset.
  const FVector Where = Point->GetWorldLocation();
  EXPECT_NEAR(Where.X, 100.f, 1e-3f);
  EXPECT_NEAR(Where.Y, 220.f, 1e-3f);
  EXPECT_NEAR(Where.Z, 10.f, 1e-3f);
  Point->BeginPlay();
  EXPECT_EQ(Game->AIManager->FindPointOfInterest(FVector(150.f, 220.f, 500.f)), Owner) << "within 100 units, flat";
  EXPECT_EQ(Game->AIManager->FindPointOfInterest(FVector(201.f, 220.f, 0.f)), nullptr);
}

}  // namespace
