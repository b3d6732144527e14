// The chase manager: starting and restarting a chase, its clock, its end, and a checkpoint load
// ending it.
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
  // Starts subscribed, so a test has to switch it off before the call whose silence it checks.
  UBOOL bTestSubscribed = TRUE;
  // Channel and value of each message.
  TArray<INT> Sent;
  UBOOL IsSubscribed() override { return bTestSubscribed; }
  void PublishInteger(INT InChannel, INT Value) override {
    // One message fills two slots, channel first. Two starts therefore leave four entries, and
    // Sent.Num() counts integers, not messages.
    Sent.AddItem(InChannel);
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
    // A fatal failure here leaves SetUp at once and gtest then skips the test body, which is why
    // the tests use Game, Hero, Chase and Publisher without null checks.
    ASSERT_NE(Game, nullptr);
    // StartChase is given a location but no pawn, so the hero it is expected to find has to be in
    // the level, with a controller, before a test begins.
    Hero = Cast<AGloamPawn_Hero>(Level->SpawnPawn(FVector(0, 0, 100), 30.f, 80.f, NAME_None,
                                                  AGloamPawn_Hero::StaticClass(), AGloamPlayerController::StaticClass()));
    ASSERT_NE(Hero, nullptr);
    Chase = Game->ChaseManager;
    ASSERT_NE(Chase, nullptr);
    Publisher = ConstructObject<UChaseTestPublisher>(Chase);
    // The manager sends through mPublisher, so placing the recorder here makes its messages
    // readable in Sent.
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
  EXPECT_EQ(Chase->mChaseHero, Hero);
  EXPECT_EQ(Chase->mChaseController, Hero->Controller);
  // The comparison above would also hold if both controllers were null, so this rules that out.
  EXPECT_NE(Chase->mChaseController, nullptr);
  EXPECT_EQ(Chase->mChaseLocation, FVector(1, 2, 3));
  // The clock is driven through the shared tick of the tickable objects, not by a call on the
  // manager: 0.5 + 0.25 = 0.75.
  FTickableObject::TickObjects(0.5f, FALSE);
  FTickableObject::TickObjects(0.25f, FALSE);
  EXPECT_FLOAT_EQ(Chase->mChaseDuration, 0.75f);

  // Started again with no EndChase between. The clock drops from 0.75 to 0, and the list below
  // holds two starts and no end.
  Chase->StartChase(FVector(0, 0, 0));
  EXPECT_FLOAT_EQ(Chase->mChaseDuration, 0.f);
  EXPECT_EQ(Publisher->Sent, (TArray<INT>{BROADCAST_ChaseStarted, 1, BROADCAST_ChaseStarted, 1}));
}

TEST_F(ChaseManagerTest, EveryEndIsAnnouncedAndResetsPlaceAndTimeButKeepsWhoWasChased) {
  Chase->StartChase(FVector(1, 2, 3));
  // Set by hand after the start, so that finding the same 4 after EndChase shows the end leaves
  // this field alone.
  Chase->mChaseKind = 4;
  FTickableObject::TickObjects(2.f, FALSE);
  // Drops the start message, leaving the final list to hold nothing but the two ends.
  Publisher->Sent.Empty();
  Chase->EndChase();
  EXPECT_FALSE(Chase->IsChaseActive());
  EXPECT_EQ(Chase->mChaseLocation, FVector(0, 0, 0));
  EXPECT_FLOAT_EQ(Chase->mChaseDuration, 0.f);
  EXPECT_EQ(Chase->mChaseHero, Hero);
  EXPECT_EQ(Chase->mChaseController, Hero->Controller);
  EXPECT_EQ(Chase->mChaseKind, 4);
  FTickableObject::TickObjects(1.f, FALSE);
  EXPECT_FLOAT_EQ(Chase->mChaseDuration, 0.f) << "no chase runs: the clock stands";

  // No chase runs: the end is announced all the same.
  Chase->EndChase();
  EXPECT_FALSE(Chase->IsChaseActive());
  EXPECT_EQ(Publisher->Sent, (TArray<INT>{BROADCAST_ChaseEnded, 1, BROADCAST_ChaseEnded, 1}));
}

TEST_F(ChaseManagerTest, NothingIsSentWithoutSubscribersAndTheEndStillResets) {
  Publisher->bTestSubscribed = FALSE;
  Chase->StartChase(FVector(1, 1, 1));
  EXPECT_TRUE(Chase->IsChaseModeActive());
  // Puts a second on the clock, so that the 0 expected after EndChase is a real reset.
  FTickableObject::TickObjects(1.f, FALSE);
  Chase->EndChase();
  EXPECT_FALSE(Chase->IsChaseActive());
  EXPECT_EQ(Chase->mChaseLocation, FVector(0, 0, 0));
  EXPECT_FLOAT_EQ(Chase->mChaseDuration, 0.f);
  EXPECT_EQ(Publisher->Sent.Num(), 0);
}

TEST_F(ChaseManagerTest, ACheckpointLoadEndsTheChaseSilentlyKeepingItsTimeUntilTheNextStart) {
  Chase->StartChase(FVector(5, 6, 7));
  FTickableObject::TickObjects(12.5f, FALSE);
  Publisher->Sent.Empty();
  // The reverse of EndChase: the hero is dropped while place and time stay, and nothing is sent.
  Chase->PreLoadCheckpoint();
  EXPECT_FALSE(Chase->IsChaseModeActive());
  EXPECT_EQ(Chase->mChaseHero, nullptr);
  EXPECT_EQ(Chase->mChaseController, Hero->Controller);
  EXPECT_EQ(Chase->mChaseLocation, FVector(5, 6, 7));
  // A clock still running would show 13.5 below.
  FTickableObject::TickObjects(1.f, FALSE);
  EXPECT_FLOAT_EQ(Chase->mChaseDuration, 12.5f);
  EXPECT_EQ(Publisher->Sent.Num(), 0);

  Chase->StartChase(FVector(0, 0, 0));
  EXPECT_TRUE(Chase->IsChaseModeActive());
  EXPECT_FLOAT_EQ(Chase->mChaseDuration, 0.f);
  // The load had set this to null, so the new start must have looked the hero up again.
  EXPECT_EQ(Chase->mChaseHero, Hero);
}

}  // namespace
