// The chase manager: starting and restarting a chase, its clock, and a checkpoint load ending it.
#include "Broadcast/BroadcastPublisher.h"
#include "GloamChaseManager.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "UnClassBuilder.h"
#include "WorldLifeTestSupport.h"

// Subscribed or not as the test says; records the integers it sends.
class UChaseTestPublisher : public UBroadcastPublisher {
  DECLARE_CLASS(UChaseTestPublisher, UBroadcastPublisher, 0, ChaseManagerTest)

public:
  UBOOL bTestSubscribed = TRUE;
  TArray<INT> Sent;
  UBOOL IsSubscribed() override { return bTestSubscribed; }
  void PublishInteger(INT InChannel, INT Value) override {
    EXPECT_EQ(InChannel, BROADCAST_ChaseStarted);
    Sent.AddItem(Value);
  }
};
IMPLEMENT_CLASS(UChaseTestPublisher) {}

namespace {

class ChaseManagerTest : public FWorldLifeTest {
protected:
  void SetUp() override {
    FWorldLifeTest::SetUp();
    UObject::StaticRegisterNativePackage(TEXT("ChaseManagerTest"),
                                         [](FNativePackageContents& P) { P.Class<UChaseTestPublisher>(); });
    Game = StartGame();
    ASSERT_NE(Game, nullptr);
    Hero = Cast<AGloamPawn_Hero>(Level->SpawnPawn(FVector(0, 0, 100), 30.f, 80.f, NAME_None,
                                                  AGloamPawn_Hero::StaticClass(), AGloamPlayerController::StaticClass()));
    ASSERT_NE(Hero, nullptr);
    Chase = Game->ChaseManager;
    ASSERT_NE(Chase, nullptr);
    Publisher = ConstructObject<UChaseTestPublisher>(Chase);
    Chase->mPublisher = Publisher;
  }

  AWorldLifeTestGameInfo* Game = nullptr;
  AGloamPawn_Hero* Hero = nullptr;
  UGloamChaseManager* Chase = nullptr;
  UChaseTestPublisher* Publisher = nullptr;
};

TEST_F(ChaseManagerTest, StartKeepsTheHeroAndRestartsTheClockEachTime) {
  Chase->StartChase(FVector(1, 2, 3));
  EXPECT_TRUE(Chase->IsChaseModeActive());
  EXPECT_EQ(Chase->mHeroPawn, Hero);
  EXPECT_EQ(Chase->mHeroController, Hero->Controller);
  EXPECT_EQ(Chase->mChaseLocation, FVector(1, 2, 3));
  FTickableObject::TickObjects(0.5f, FALSE);
  FTickableObject::TickObjects(0.25f, FALSE);
  EXPECT_FLOAT_EQ(Chase->mChaseTime, 0.75f);

  Chase->StartChase(FVector(0, 0, 0));
  EXPECT_FLOAT_EQ(Chase->mChaseTime, 0.f);
  EXPECT_EQ(Publisher->Sent, (TArray<INT>{1, 1}));
}

TEST_F(ChaseManagerTest, NothingIsSentWithoutSubscribers) {
  Publisher->bTestSubscribed = FALSE;
  Chase->StartChase(FVector(0, 0, 0));
  EXPECT_TRUE(Chase->IsChaseModeActive());
  EXPECT_EQ(Publisher->Sent.Num(), 0);
}

TEST_F(ChaseManagerTest, ACheckpointLoadEndsTheChaseUntilTheNextStart) {
  Chase->StartChase(FVector(0, 0, 0));
  Chase->PreLoadCheckpoint();
  EXPECT_FALSE(Chase->IsChaseModeActive());
  EXPECT_EQ(Chase->mHeroPawn, nullptr);
  const FLOAT Before = Chase->mChaseTime;
  FTickableObject::TickObjects(1.f, FALSE);
  EXPECT_FLOAT_EQ(Chase->mChaseTime, Before);

  Chase->StartChase(FVector(0, 0, 0));
  EXPECT_TRUE(Chase->IsChaseModeActive());
  EXPECT_EQ(Chase->mHeroPawn, Hero);
}

}  // namespace
