// The NPC pawn's spatial and state queries: ranges by flags, where another actor stands, aim
// offsets, yaw tests, the hero's alignment, and the per-frame on-screen and combat counters.
#include "WorldLifeTestSupport.h"

#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "GloamPlayerController.h"
#include "UnController.h"
#include "UnStaticMeshComponent.h"
#include "UnTargetPoint.h"
#include "UnWorldInfo.h"

class NPCQueriesTest : public FWorldLifeTest {
protected:
  void SetUp() override {
    FWorldLifeTest::SetUp();
    Game = StartGame();
    ASSERT_NE(Game, nullptr);
    NPC = Cast<AGloamPawn_NPC>(Level->SpawnPawn(FVector(0.f, 0.f, 100.f), 30.f, 80.f, NAME_None,
                                                AGloamPawn_NPC::StaticClass(), AController::StaticClass()));
    ASSERT_NE(NPC, nullptr);
    NPC->Rotation = FRotator(0, 0, 0);
  }
  APawn* SpawnOther(const FVector& _At) { return Level->SpawnPawn(_At, 30.f, 80.f); }

  AWorldLifeTestGameInfo* Game = nullptr;
  AGloamPawn_NPC* NPC = nullptr;
};

TEST_F(NPCQueriesTest, RangesByFlagsTakeTheFirstRadiusAndTheOpenBand) {
  struct FCase {
    DWORD Flags;
    FLOAT Distance;
    UBOOL bExpected;
  } Cases[] = {
      {0x30000, 199.f, TRUE},   {0x30000, 200.f, FALSE},  // the short flag wins over the long one
      {0x20000, 1399.f, TRUE},  {0x20000, 1400.f, FALSE},
      {0x80000, 499.f, TRUE},   {0x80000, 500.f, FALSE},
      {0x100000, 840.f, TRUE},  {0x100000, 841.f, FALSE},
      {0, 99.f, TRUE},          {0, 100.f, FALSE},
      // The band alone: strictly between 200 and 1,400, and the default radius below.
      {0x40000, 200.f, FALSE},  {0x40000, 1400.f, FALSE}, {0x40000, 201.f, TRUE},
      {0x40000, 1399.f, TRUE},  {0x40000, 150.f, FALSE},  {0x40000, 99.f, TRUE},
  };
  const FVector From(10.f, -20.f, 30.f);
  for (const FCase& Case : Cases) {
    EXPECT_EQ(AGloamPawn_NPC::IsWithinRangeByFlags(From, From + FVector(0.f, Case.Distance, 0.f), Case.Flags),
              Case.bExpected)
        << std::hex << Case.Flags << " at " << Case.Distance;
  }
  AActor* Near = Level->Spawn<ATargetPoint>(NPC->Location + FVector(150.f, 0.f, 0.f));
  EXPECT_TRUE(NPC->IsWithinRangeOfActor(Near, 0x10000));
  EXPECT_FALSE(NPC->IsWithinRangeOfActor(Near, 0));
}

TEST_F(NPCQueriesTest, PositionsAreLevelWithinTheOthersHalfHeightElseVerticalAndSide) {
  struct FCase {
    const char* Name;
    FVector Offset;
    UBOOL bSideOnly;
    UBOOL bVerticalOnly;
    BYTE Expected;
  } Cases[] = {
      {"level, combined", FVector(100.f, 200.f, 80.f), FALSE, FALSE, 0},
      {"level, vertical only", FVector(100.f, 200.f, -80.f), FALSE, TRUE, 0},
      {"level, side only", FVector(100.f, 200.f, 0.f), TRUE, FALSE, 0},
      {"below, combined, negative side", FVector(100.f, 200.f, -300.f), FALSE, FALSE, 6},
      {"below, combined, positive side", FVector(100.f, 500.f, -300.f), FALSE, FALSE, 4},
      {"above, combined, positive side", FVector(100.f, -200.f, 300.f), FALSE, FALSE, 2},
      {"above, combined, negative side", FVector(100.f, -500.f, 300.f), FALSE, FALSE, 8},
      {"below, vertical only", FVector(100.f, 200.f, -300.f), FALSE, TRUE, 5},
      {"above, side only", FVector(100.f, -500.f, 300.f), TRUE, FALSE, 7},
      {"both flags: combined", FVector(100.f, 500.f, -300.f), TRUE, TRUE, 4},
  };
  for (const FCase& Case : Cases) {
    APawn* Other = SpawnOther(NPC->Location + Case.Offset);
    ASSERT_NE(Other, nullptr) << Case.Name;
    EXPECT_EQ(NPC->ClassifyPositionOf(Other, Case.bSideOnly, Case.bVerticalOnly), Case.Expected) << Case.Name;
    Other->Destroy();
  }
}

TEST_F(NPCQueriesTest, AimOffsetsTurnThePawnTowardsTheActorInRadians) {
  NPC->Rotation = FRotator(0, 16384, 0);
  AActor* Target = Level->Spawn<ATargetPoint>(NPC->Location + FVector(100.f, 100.f, 0.f));
  NPC->SetAimOffsetTowards(Target);
  // The target is an eighth of a turn to the right of a pawn facing +Y.
  EXPECT_NEAR(NPC->mAimYawOffset, 8192 * 9.58738e-5f, 1e-3f);
  EXPECT_NEAR(NPC->mAimPitchOffset, 0.f, 1e-4f);
}

TEST_F(NPCQueriesTest, TheYawTestWrapsAroundTheHalfTurn) {
  NPC->mYawReference = 32700;
  // Just past the half turn on the other side: 172 units away once wrapped.
  EXPECT_TRUE(NPC->IsYawWithin(NPC->Location + FVector(-100.f, -1.f, 0.f), 300));
  EXPECT_FALSE(NPC->IsYawWithin(NPC->Location + FVector(-100.f, -1.f, 0.f), 100));
  EXPECT_FALSE(NPC->IsYawWithin(NPC->Location + FVector(100.f, 0.f, 0.f), 300));
}

TEST_F(NPCQueriesTest, TheHeroIsFartherAndAlignedWithinThirtyDegreesBehindTheOther) {
  EXPECT_FALSE(NPC->IsHeroFartherAndAligned(SpawnOther(FVector(500.f, 100.f, 100.f)))) << "no hero";
  auto* Hero = Cast<AGloamPawn_Hero>(Level->SpawnPawn(FVector(1000.f, 0.f, 100.f), 34.f, 86.f, NAME_None,
                                                      AGloamPawn_Hero::StaticClass(),
                                                      AGloamPlayerController::StaticClass()));
  ASSERT_NE(Hero, nullptr);
  struct FCase {
    FVector At;
    UBOOL bExpected;
  } Cases[] = {
      {FVector(500.f, 100.f, 100.f), TRUE},   // about 11 degrees off
      {FVector(500.f, 400.f, 100.f), FALSE},  // about 39 degrees off
      {FVector(1200.f, 0.f, 100.f), FALSE},   // the hero is nearer
  };
  for (const FCase& Case : Cases) {
    APawn* Other = SpawnOther(Case.At);
    ASSERT_NE(Other, nullptr);
    EXPECT_EQ(NPC->IsHeroFartherAndAligned(Other), Case.bExpected) << Case.At.X << "," << Case.At.Y;
    Other->Destroy();
  }
}

TEST_F(NPCQueriesTest, OnScreenTimesGrowWhileRenderedAndTheCombatTimeHalvesEveryMinute) {
  AWorldInfo* Info = NPC->GetWorldInfo();
  ASSERT_NE(Info, nullptr);
  Info->TimeSeconds = 100.f;
  NPC->LastRenderTime = 99.95f;
  NPC->Physics = PHYS_Walking;
  NPC->Velocity = FVector(60.f, 0.f, 0.f);
  NPC->UpdateOnScreenTimers(4.f);
  NPC->UpdateOnScreenTimers(4.f);
  NPC->UpdateOnScreenTimers(4.f);
  EXPECT_FLOAT_EQ(NPC->mOnScreenTime, 10.f) << "capped";
  EXPECT_FLOAT_EQ(NPC->GetOnScreenRatio(), 1.f);
  EXPECT_FLOAT_EQ(NPC->GetOnScreenMovingRatio(), 1.f);

  NPC->ResetTimers();
  NPC->Velocity = FVector(40.f, 0.f, 0.f);
  NPC->UpdateOnScreenTimers(2.f);
  EXPECT_FLOAT_EQ(NPC->GetOnScreenRatio(), 0.2f);
  EXPECT_FLOAT_EQ(NPC->GetOnScreenMovingRatio(), 0.f) << "too slow to count as moving";

  // Not rendered for a twelfth of a second: off screen.
  NPC->LastRenderTime = 100.f - 0.083333336f;
  NPC->UpdateOnScreenTimers(0.1f);
  EXPECT_FLOAT_EQ(NPC->mOnScreenTime, 0.f);

  NPC->ResetTimers();
  NPC->mNPCFlags |= AGloamPawn_NPC::NPCFLAG_Attacking;
  for (INT Step = 0; Step < 6; ++Step) NPC->UpdateOnScreenTimers(10.f);
  EXPECT_FLOAT_EQ(NPC->GetCombatMinutes(), 60.f * 0.016666668f);
  NPC->UpdateOnScreenTimers(1.f);
  EXPECT_FLOAT_EQ(NPC->mCombatTime, 30.5f) << "past the minute the combat time halves";
  EXPECT_FLOAT_EQ(NPC->mTimerTotal, 0.f);

  NPC->Health = 0;
  NPC->UpdateOnScreenTimers(1.f);
  EXPECT_FLOAT_EQ(NPC->mCombatTime, 30.5f) << "nothing while dead";
}

TEST_F(NPCQueriesTest, AnAttackReachesTheTargetWhenItIsTheFirstThingItsLineMeets) {
  // A target ahead at neck height, and a post just beside the line to it.
  AActor* Target = Level->SpawnStaticMeshBox(FBox(FVector(380.f, -20.f, 80.f), FVector(420.f, 20.f, 120.f)));
  AActor* Post = Level->SpawnStaticMeshBox(FBox(FVector(190.f, 8.f, 0.f), FVector(210.f, 40.f, 300.f)));
  ASSERT_NE(Target, nullptr);
  ASSERT_NE(Post, nullptr);
  struct FCase {
    const char* Name;
    BYTE Family;
    FLOAT Radius;
    UBOOL bExpected;
    AActor* ExpectedHit;
  } Cases[] = {
      {"a line from the pawn passes the post", AGloamPawn_NPC::ATTACKFAMILY_Second, 0.f, TRUE, Target},
      {"a radius of 2 is still a line", AGloamPawn_NPC::ATTACKFAMILY_Third, 2.f, TRUE, Target},
      {"a sweep of 20 catches the post", AGloamPawn_NPC::ATTACKFAMILY_Second, 20.f, FALSE, Post},
      {"from the neck of a pawn without a mesh: its location", AGloamPawn_NPC::ATTACKFAMILY_First, 0.f, TRUE, Target},
      // No family: no line is swept at all.
      {"no family", AGloamPawn_NPC::ATTACKFAMILY_None, 0.f, FALSE, nullptr},
      {"an unknown family", 7, 20.f, FALSE, nullptr},
  };
  for (const FCase& Case : Cases) {
    AActor* Hit = nullptr;
    EXPECT_EQ(NPC->CanAttackReach(Case.Family, Case.Radius, Target, Hit), Case.bExpected) << Case.Name;
    EXPECT_EQ(Hit, Case.ExpectedHit) << Case.Name;
  }
  // A pawn in the way stops the line only by its mesh: its collision cylinder lets the attack by.
  APawn* Bystander = SpawnOther(FVector(300.f, 0.f, 100.f));
  ASSERT_NE(Bystander, nullptr);
  AActor* Hit = nullptr;
  EXPECT_TRUE(NPC->CanAttackReach(AGloamPawn_NPC::ATTACKFAMILY_Second, 0.f, Target, Hit));
  EXPECT_EQ(Hit, Target);
}
