// The NPC pawn's spatial queries: ranges by flags, where another actor stands, aim offsets, yaw
// tests, the hero's alignment, notice tests, target resolution, rooms, attack lines,
// the ranking comparators, and the per-frame on-screen and combat counters.
#include "WorldLifeTestSupport.h"

#include "Behaviors/GloamAIBehaviorIdle.h"
#include "Behaviors/GloamAIBehaviorPlayAnim.h"
#include "Data/GSOConfigDataKinds.h"
#include "GloamAIBehaviorManager.h"
#include "GloamAIControllerKismet.h"
#include "GloamKynapseRoom.h"
#include "GloamNPCDefinition.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "GloamPlayerController.h"
#include "UnController.h"
#include "UnPhysicsAsset.h"
#include "UnStaticMeshComponent.h"
#include "UnTargetPoint.h"
#include "UnWorldInfo.h"

#include <cstring>

// Gives each test a started game and one NPC at (0, 0, 100), with a collision radius of 30 and a
// half height of 80. The NPC is spawned after the game starts, and a failed assertion in SetUp
// keeps the test body from running, so the tests use Game and NPC without checking them again.
class NPCQueriesTest : public FWorldLifeTest {
protected:
  void SetUp() override {
    FWorldLifeTest::SetUp();
    Game = StartGame();
    ASSERT_NE(Game, nullptr);
    NPC = Cast<AGloamPawn_NPC>(Level->SpawnPawn(FVector(0.f, 0.f, 100.f), 30.f, 80.f, NAME_None,
                                                AGloamPawn_NPC::StaticClass(), AController::StaticClass()));
    ASSERT_NE(NPC, nullptr);
    // Zero rotation faces +X, so an offset along X is straight ahead and the expected angles below
    // follow directly from the coordinates.
    NPC->Rotation = FRotator(0, 0, 0);
  }
  APawn* SpawnOther(const FVector& _At) { return Level->SpawnPawn(_At, 30.f, 80.f); }
  // Lines and sweeps over the sight channels meet a mesh's simple collision: give the box one.
  AStaticMeshActor* SpawnSolidBox(const FBox& _Box) {
    AStaticMeshActor* Actor = Level->SpawnStaticMeshBox(_Box);
    if (!Actor) return nullptr;
    UStaticMesh* Mesh = Actor->StaticMeshComponent->StaticMesh;
    Mesh->BodySetup = ConstructObject<URB_BodySetup>(Mesh);
    FKBoxElem Element;
    // GetExtent is half the box's size on each axis, which is what the element wants: a box from
    // 380 to 420 in X gives 20.
    Element.HalfExtent = _Box.GetExtent();
    Mesh->BodySetup->AggGeom.BoxElems.AddItem(Element);
    return Actor;
  }

  AWorldLifeTestGameInfo* Game = nullptr;
  AGloamPawn_NPC* NPC = nullptr;
};

TEST_F(NPCQueriesTest, RangesByFlagsTakeTheFirstRadiusAndTheOpenBand) {
  // The cases sit on both sides of each limit. The radii of 100, 200, 500 and 1,400 exclude the
  // exact distance, while the limit for 0x100000 lies from 840 up to just below 841. 0x30000 is
  // 0x10000 and 0x20000 together, and its limit is the 200 of the first. With 0x40000 a distance
  // of 150 fails both ways: it is past the default 100 and short of the band's 200.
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
    // The offset runs along Y only, so the distance is exactly the case's number. The start lies
    // away from the origin, so a test that measured from the origin would fail here.
    EXPECT_EQ(AGloamPawn_NPC::IsWithinRangeByFlags(From, From + FVector(0.f, Case.Distance, 0.f), Case.Flags),
              Case.bExpected)
        << std::hex << Case.Flags << " at " << Case.Distance;
  }
  // 150 units lies between the default radius of 100 and the 200 of flag 0x10000, so the same
  // actor is in range with the flag and out of range without it.
  AActor* Near = Level->Spawn<ATargetPoint>(NPC->Location + FVector(150.f, 0.f, 0.f));
  EXPECT_TRUE(NPC->IsWithinRangeOfActor(Near, 0x10000));
  EXPECT_FALSE(NPC->IsWithinRangeOfActor(Near, 0));
}

TEST_F(NPCQueriesTest, PositionsAreLevelWithinTheOthersHalfHeightElseVerticalAndSide) {
  // Level gives 0 whatever the flags, and a height difference of exactly 80, the half height, is
  // still level. Otherwise the combined codes are 2, 4, 6 and 8, while one flag alone gives an odd
  // code, such as 5 for below and 7 for the negative side. The side is not simply the sign of Y:
  // below the NPC, Y 200 counts as negative and Y 500 as positive. Setting both flags equals
  // setting neither.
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
    // Several offsets share their X and Y, so each pawn is removed before the next one is spawned
    // at nearly the same spot.
    Other->Destroy();
  }
}

TEST_F(NPCQueriesTest, AimOffsetsTurnThePawnTowardsTheActorInRadians) {
  // The pawn faces yaw 16384 and the target lies at yaw 8192. The expected offset is positive, so
  // it is the pawn's yaw minus the target's: 8192 units, at 9.58738e-5 radians each, or about
  // 0.785.
  NPC->Rotation = FRotator(0, 16384, 0);
  AActor* Target = Level->Spawn<ATargetPoint>(NPC->Location + FVector(100.f, 100.f, 0.f));
  NPC->SetAimOffsetTowards(Target);
  // The target is an eighth of a turn to the right of a pawn facing +Y.
  EXPECT_NEAR(NPC->mAimYawOffset, 8192 * 9.58738e-5f, 1e-3f);
  // The target is spawned at the pawn's own height, which leaves no pitch.
  EXPECT_NEAR(NPC->mAimPitchOffset, 0.f, 1e-4f);
}

TEST_F(NPCQueriesTest, TheYawTestWrapsAroundTheHalfTurn) {
  // The point at (-100, -1) has a yaw of about -32664. Its plain difference from 32700 is 65364,
  // and taking that from a full turn of 65536 leaves 172. A limit of 300 therefore accepts it and
  // a limit of 100 does not.
  NPC->mYawReference = 32700;
  // Just past the half turn on the other side: 172 units away once wrapped.
  EXPECT_TRUE(NPC->IsYawWithin(NPC->Location + FVector(-100.f, -1.f, 0.f), 300));
  EXPECT_FALSE(NPC->IsYawWithin(NPC->Location + FVector(-100.f, -1.f, 0.f), 100));
  // This point is at yaw 0, which is also the pawn's rotation, yet it is refused: the angle is
  // measured from mYawReference, 32700 units away, and not from where the pawn faces.
  EXPECT_FALSE(NPC->IsYawWithin(NPC->Location + FVector(100.f, 0.f, 0.f), 300));
}

TEST_F(NPCQueriesTest, TheHeroIsFartherAndAlignedWithinThirtyDegreesBehindTheOther) {
  // This must run before the hero is spawned, since it checks the answer for a level without one.
  EXPECT_FALSE(NPC->IsHeroFartherAndAligned(SpawnOther(FVector(500.f, 100.f, 100.f)))) << "no hero";
  auto* Hero = Cast<AGloamPawn_Hero>(Level->SpawnPawn(FVector(1000.f, 0.f, 100.f), 34.f, 86.f, NAME_None,
                                                      AGloamPawn_Hero::StaticClass(),
                                                      AGloamPlayerController::StaticClass()));
  ASSERT_NE(Hero, nullptr);
  // The hero stands 1,000 units ahead. The first two pawns are about 510 and 640 units away, both
  // nearer than the hero, so only the angle tells them apart. The third is exactly in line, so
  // only its distance of 1,200 can make it fail.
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
  // The clock is set by hand so that the age of the last render is known: 100 minus 99.95 is 0.05
  // seconds, recent enough to count as on screen.
  Info->TimeSeconds = 100.f;
  NPC->LastRenderTime = 99.95f;
  NPC->Physics = PHYS_Walking;
  NPC->Velocity = FVector(60.f, 0.f, 0.f);
  // Three updates of 4 seconds add up to 12, which the cap brings down to 10. The speed of 60
  // counts as moving, so the moving ratio reaches 1 as well.
  NPC->UpdateOnScreenTimers(4.f);
  NPC->UpdateOnScreenTimers(4.f);
  NPC->UpdateOnScreenTimers(4.f);
  EXPECT_FLOAT_EQ(NPC->mOnScreenTime, 10.f) << "capped";
  EXPECT_FLOAT_EQ(NPC->GetOnScreenRatio(), 1.f);
  EXPECT_FLOAT_EQ(NPC->GetOnScreenMovingRatio(), 1.f);

  NPC->ResetTimers();
  NPC->Velocity = FVector(40.f, 0.f, 0.f);
  NPC->UpdateOnScreenTimers(2.f);
  // The ratio is the on-screen time over the cap of 10 seconds, so 2 seconds give 0.2. At a speed
  // of 40 the moving time stays at 0; the threshold lies somewhere between 40 and 60.
  EXPECT_FLOAT_EQ(NPC->GetOnScreenRatio(), 0.2f);
  EXPECT_FLOAT_EQ(NPC->GetOnScreenMovingRatio(), 0.f) << "too slow to count as moving";

  // Not rendered for a twelfth of a second: off screen.
  NPC->LastRenderTime = 100.f - 0.083333336f;
  // One update off screen takes the time from 2 straight to 0, rather than shortening it by the
  // step of 0.1.
  NPC->UpdateOnScreenTimers(0.1f);
  EXPECT_FLOAT_EQ(NPC->mOnScreenTime, 0.f);

  NPC->ResetTimers();
  NPC->mNPCFlags |= AGloamPawn_NPC::NPCFLAG_Attacking;
  // Six steps of 10 seconds end at exactly 60, which is not yet past the minute, so nothing is
  // halved. The next second makes 61, and half of that is the 30.5 expected below.
  for (INT Step = 0; Step < 6; ++Step) NPC->UpdateOnScreenTimers(10.f);
  EXPECT_FLOAT_EQ(NPC->GetCombatMinutes(), 60.f * 0.016666668f);
  NPC->UpdateOnScreenTimers(1.f);
  EXPECT_FLOAT_EQ(NPC->mCombatTime, 30.5f) << "past the minute the combat time halves";
  EXPECT_FLOAT_EQ(NPC->mTimerTotal, 0.f);

  // With no health left the update returns without counting, although the attacking flag is still
  // set. Otherwise the combat time would have grown to 31.5.
  NPC->Health = 0;
  NPC->UpdateOnScreenTimers(1.f);
  EXPECT_FLOAT_EQ(NPC->mCombatTime, 30.5f) << "nothing while dead";
}

TEST_F(NPCQueriesTest, AnAttackReachesTheTargetWhenItIsTheFirstThingItsLineMeets) {
  // A target ahead at neck height, and a post just beside the line to it.
  AActor* Target = SpawnSolidBox(FBox(FVector(380.f, -20.f, 80.f), FVector(420.f, 20.f, 120.f)));
  // The target's centre is (400, 0, 100), so the line from the pawn runs along Y 0. The post
  // begins at Y 8, which leaves a gap of 8 units: radii of 0 and 2 get by and a sweep of 20
  // touches it.
  AActor* Post = SpawnSolidBox(FBox(FVector(190.f, 8.f, 0.f), FVector(210.f, 40.f, 300.f)));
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
    // Cleared for each case, so that a null afterwards means the call reported no hit and not that
    // an earlier result was left over. When something blocks the attack, the blocker is what comes
    // back here.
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

TEST_F(NPCQueriesTest, PointsAreNoticedWithinTheRangeAndStrictlyWhileTheHeroIsNotFar) {
  NPC->mNoticeRange = 300.f;
  auto* Hero = Cast<AGloamPawn_Hero>(Level->SpawnPawn(FVector(500.f, 0.f, 100.f), 34.f, 86.f, NAME_None,
                                                      AGloamPawn_Hero::StaticClass(),
                                                      AGloamPlayerController::StaticClass()));
  ASSERT_NE(Hero, nullptr);
  // A point closer than the range of 300 is noticed wherever the hero is. Setting bStrict adds a
  // second way: a point out of range is noticed too while the hero is closer than twice the range,
  // 600. Both limits exclude the exact distance.
  struct FCase {
    const char* Name;
    FLOAT PointDistance;
    FLOAT HeroDistance;
    UBOOL bStrict;
    UBOOL bExpected;
  } Cases[] = {
      {"near", 299.f, 500.f, FALSE, TRUE},
      {"exactly at the range", 300.f, 500.f, FALSE, FALSE},
      {"far point, not strict", 1000.f, 500.f, FALSE, FALSE},
      {"far point, strict, hero within twice the range", 1000.f, 599.f, TRUE, TRUE},
      {"far point, strict, hero exactly at twice the range", 1000.f, 600.f, TRUE, FALSE},
      {"near point, strict, hero far", 100.f, 2000.f, TRUE, TRUE},
  };
  for (const FCase& Case : Cases) {
    // The hero is moved along X and the point along Y, so the two distances can be set
    // independently of each other.
    Hero->Location = NPC->Location + FVector(Case.HeroDistance, 0.f, 0.f);
    EXPECT_EQ(NPC->ShouldNoticePoint(NPC->Location + FVector(0.f, Case.PointDistance, 0.f), Case.bStrict),
              Case.bExpected)
        << Case.Name;
  }

  // An inner-ring attacker in the hero's room leaves points alone while the hero is beyond 350
  // units, unless it targets the hero.
  NPC->mCombatRing[0] = NPC->mCombatRing[1] = 1;
  NPC->mNPCFlags |= AGloamPawn_NPC::NPCFLAG_InHeroRoom;
  // At 10 units the point is well inside the range of 300, so a refusal below can only come from
  // the inner-ring rule.
  const FVector Near = NPC->Location + FVector(0.f, 10.f, 0.f);
  Hero->Location = NPC->Location + FVector(351.f, 0.f, 0.f);
  EXPECT_FALSE(NPC->ShouldNoticePoint(Near, FALSE));
  Hero->Location = NPC->Location + FVector(350.f, 0.f, 0.f);
  EXPECT_TRUE(NPC->ShouldNoticePoint(Near, FALSE)) << "exactly 350 units away";
  Hero->Location = NPC->Location + FVector(351.f, 0.f, 0.f);
  NPC->mTargetDescriptor.mKind = FGloamNPCTargetDescriptor::KIND_Hero;
  EXPECT_TRUE(NPC->ShouldNoticePoint(Near, FALSE));
  // The target kind goes back to none and the hero stays at 351 units, the setup that was refused
  // above. The cleared ring byte is the only difference, so it alone lets the point be noticed.
  NPC->mCombatRing[1] = 0;
  NPC->mTargetDescriptor.mKind = FGloamNPCTargetDescriptor::KIND_None;
  EXPECT_TRUE(NPC->ShouldNoticePoint(Near, FALSE)) << "one ring byte is not the inner ring";
}

namespace {
// Answers as the test tells it to and counts how often it is asked. It writes the location only on
// success, so a failed call leaves the caller's vector alone.
class FTestResolver : public IGloamNPCTargetResolver {
public:
  UBOOL bResolves = FALSE;
  INT Calls = 0;
  UBOOL ResolveTargetLocation(AGloamPawn_NPC*, const FGloamNPCTargetDescriptor& _Target, FVector& _Out) override {
    ++Calls;
    if (bResolves) _Out = _Target.mLocation;
    return bResolves;
  }
};
}  // namespace

TEST_F(NPCQueriesTest, TheTargetResolvesThroughTheResolverAndAFailureIsMarked) {
  FTestResolver Resolver;
  FVector Out(1.f, 2.f, 3.f);
  // Without a target kind the pawn returns before it asks the resolver, which is why the call
  // count stays 0 and the status bits stay clear.
  EXPECT_FALSE(NPC->ResolveTargetLocation(&Resolver, Out)) << "no target";
  EXPECT_EQ(Resolver.Calls, 0);
  EXPECT_EQ(NPC->mTargetStatus, 0u) << "no target is no failure";

  NPC->mTargetDescriptor.mKind = 3;
  NPC->mTargetDescriptor.mLocation = FVector(40.f, 50.f, 60.f);
  EXPECT_FALSE(NPC->ResolveTargetLocation(&Resolver, Out));
  EXPECT_EQ(NPC->mTargetStatus & AGloamPawn_NPC::TARGETSTATUS_ResolveFailed, AGloamPawn_NPC::TARGETSTATUS_ResolveFailed);
  // The starting value is still there: a failed resolve does not overwrite the output.
  EXPECT_EQ(Out, FVector(1.f, 2.f, 3.f));

  Resolver.bResolves = TRUE;
  EXPECT_TRUE(NPC->ResolveTargetLocation(&Resolver, Out));
  EXPECT_EQ(Out, FVector(40.f, 50.f, 60.f));
  // The target is still set and would resolve, so the missing resolver is the only reason for this
  // failure.
  EXPECT_FALSE(NPC->ResolveTargetLocation(nullptr, Out)) << "nobody to ask";
}

TEST_F(NPCQueriesTest, RankingComparatorsPutTheSmallerKeyFirstAndTheDeadLast) {
  auto* Other = Cast<AGloamPawn_NPC>(Level->SpawnPawn(FVector(0.f, 500.f, 100.f), 30.f, 80.f, NAME_None,
                                                      AGloamPawn_NPC::StaticClass(), AController::StaticClass()));
  ASSERT_NE(Other, nullptr);
  // The margin is the first value minus the second, so 5 - 1 = 4 against 3 - 0 = 3. The sum takes
  // all three values: 5 + 1 + 0 = 6 against 3 + 0 + 4 = 7. The two keys therefore order the same
  // pair in opposite ways.
  NPC->mRankingValues[0] = 5.f;
  NPC->mRankingValues[1] = 1.f;
  NPC->mRankingValues[2] = 0.f;
  Other->mRankingValues[0] = 3.f;
  Other->mRankingValues[1] = 0.f;
  Other->mRankingValues[2] = 4.f;
  EXPECT_EQ(AGloamPawn_NPC::CompareByRankingMargin(NPC, Other), 1) << "4 after 3";
  EXPECT_EQ(AGloamPawn_NPC::CompareByRankingMargin(Other, NPC), -1);
  EXPECT_EQ(AGloamPawn_NPC::CompareByRankingSum(NPC, Other), -1) << "6 before 7";
  // Both sums are now 6. A tie returns 1, which puts the first argument after the second.
  Other->mRankingValues[2] = 3.f;
  EXPECT_EQ(AGloamPawn_NPC::CompareByRankingSum(NPC, Other), 1) << "equal keys: after";
  // A null pawn ranks last from either side: 1 when it is the first argument and -1 when it is the
  // second.
  EXPECT_EQ(AGloamPawn_NPC::CompareByRankingSum(nullptr, Other), 1);
  EXPECT_EQ(AGloamPawn_NPC::CompareByRankingSum(NPC, nullptr), -1);

  EXPECT_EQ(AGloamPawn_NPC::CompareByHeroDistance(NPC, Other), -1) << "no hero: not after";
  auto* Hero = Cast<AGloamPawn_Hero>(Level->SpawnPawn(FVector(0.f, 400.f, 100.f), 34.f, 86.f, NAME_None,
                                                      AGloamPawn_Hero::StaticClass(),
                                                      AGloamPlayerController::StaticClass()));
  ASSERT_NE(Hero, nullptr);
  // The comparator uses the hero each pawn refers to, so both are set by hand. The hero stands at
  // Y 400, 400 units from NPC and 100 from Other, so Other comes first.
  NPC->mHero = Other->mHero = Hero;
  EXPECT_EQ(AGloamPawn_NPC::CompareByHeroDistance(NPC, Other), 1);
  EXPECT_EQ(AGloamPawn_NPC::CompareByHeroDistance(Other, NPC), -1);
  // Other is still the nearer one, so its health alone turns the order round.
  Other->Health = 0;
  EXPECT_EQ(AGloamPawn_NPC::CompareByHeroDistance(Other, NPC), 1) << "the dead rank last";
  EXPECT_EQ(AGloamPawn_NPC::CompareByHeroDistance(NPC, Other), -1);
}

TEST_F(NPCQueriesTest, RoomsHoldThePawnOrItsControllerAndTheAreaGathersItsRooms) {
  auto* Room = Level->Spawn<AGloamKynapseRoom>(FVector(0.f, 0.f, 0.f));
  auto* SameArea = Level->Spawn<AGloamKynapseRoom>(FVector(2000.f, 0.f, 0.f));
  auto* OtherArea = Level->Spawn<AGloamKynapseRoom>(FVector(4000.f, 0.f, 0.f));
  ASSERT_TRUE(Room && SameArea && OtherArea);
  // The first two ids share their top byte, 3, and differ below it, while the third has 4 there.
  // Only the first two are gathered as one area further down.
  Room->mRoomId = 0x03010001;
  SameArea->mRoomId = 0x03020005;
  OtherArea->mRoomId = 0x04010001;
  EXPECT_FALSE(NPC->IsPawnInRoomObject(Room));
  // The controller goes into the list and the pawn itself does not, so the match has to be made
  // through the controller.
  Room->mActors.AddItem(NPC->Controller);
  EXPECT_TRUE(NPC->IsPawnInRoomObject(Room)) << "by its controller";
  EXPECT_FALSE(NPC->IsPawnInRoomObject(SameArea));

  TArray<AGloamKynapseRoom*> Rooms;
  NPC->CollectAreaRooms(Rooms);
  EXPECT_EQ(Rooms.Num(), 0) << "no room yet";
  // The area is taken from the pawn's current room id and not from the rooms' actor lists. The
  // current room itself is part of the result.
  NPC->mCurrentRoomId = (INT)Room->mRoomId;
  NPC->CollectAreaRooms(Rooms);
  ASSERT_EQ(Rooms.Num(), 2);
  EXPECT_TRUE(Rooms.ContainsItem(Room));
  EXPECT_TRUE(Rooms.ContainsItem(SameArea));
}

TEST_F(NPCQueriesTest, BehaviorHandlesAreIdleWhenEmptyOrDoneAndReleaseStopsTheirBehavior) {
  auto* Behavior = ConstructObject<UGloamAIBehaviorIdle>(UGloamAIBehaviorIdle::StaticClass(), NPC);
  // Init puts the behaviour into a state that is neither started nor ended. The test calls it
  // again before each release, so that there is something left to stop.
  Behavior->Init(nullptr);
  FGloamBehaviorHandle Handle;
  EXPECT_TRUE(IsHandleIdleOrDone(Handle)) << "no behaviour";
  Handle.mBehavior = Behavior;
  Handle.mFlags = FGloamBehaviorHandle::HANDLE_Held;
  EXPECT_FALSE(IsHandleIdleOrDone(Handle)) << "neither started nor ended";
  Behavior->MarkEnded();
  EXPECT_FALSE(IsHandleIdleOrDone(Handle)) << "ended, but never started nor flagged";
  // The end of the behaviour was not enough by itself; together with the flag on the handle it
  // makes the handle count as done.
  Handle.mFlags |= FGloamBehaviorHandle::HANDLE_Flagged;
  EXPECT_TRUE(IsHandleIdleOrDone(Handle));

  Behavior->Init(nullptr);
  Handle.mFlags = FGloamBehaviorHandle::HANDLE_Held;
  // Ends the behaviour and clears the held bit but leaves the pointer in place.
  // ReleaseBehaviorHandleNow, further down, drops the pointer as well.
  ReleaseBehaviorHandle(Handle, 0);
  EXPECT_TRUE(Behavior->IsEnded());
  EXPECT_EQ(Handle.mFlags & FGloamBehaviorHandle::HANDLE_Held, 0u);
  EXPECT_EQ(Handle.mBehavior, Behavior) << "reason 0 keeps the reference";
  EXPECT_TRUE(IsHandleIdleOrDone(Handle));

  Behavior->Init(nullptr);
  Handle.mFlags = FGloamBehaviorHandle::HANDLE_Held;
  ReleaseBehaviorHandleNow(Handle);
  EXPECT_TRUE(Behavior->IsEnded());
  EXPECT_EQ(Handle.mBehavior, nullptr);
  ReleaseBehaviorHandleNow(Handle);
  EXPECT_EQ(Handle.mFlags, 0u) << "an empty handle releases quietly";
}

TEST_F(NPCQueriesTest, FillInsAndConfigValuesComeFromThePawnOutsideInteractions) {
  auto MakeFillIn = [&](BYTE _Kind) {
    auto* Entry = ConstructObject<UGloamAIFillInEntry>(UGloamAIFillInEntry::StaticClass(), NPC);
    Entry->mKind = _Kind;
    return Entry;
  };
  TArray<UObject*> Out;
  // The list starts with an unrelated object in it, so that a count of 0 shows that the call
  // empties it before filling it.
  Out.AddItem(NPC);
  EXPECT_FALSE(NPC->HasAIFillIns());
  EXPECT_EQ(NPC->GetAIConfigDataList(Out), 0);
  EXPECT_EQ(Out.Num(), 0) << "emptied first";

  UGloamAIFillInEntry* Always = MakeFillIn(1);
  UGloamAIFillInEntry* DuringAnimation = MakeFillIn(2);
  UGloamAIFillInEntry* DuringOthers = MakeFillIn(3);
  UGloamAIFillInEntry* Unknown = MakeFillIn(4);
  // Kind 1 always counts, kind 2 while an animation behaviour runs, kind 3 while another behaviour
  // runs, and kind 4 in none of the cases here.
  NPC->mFillIns = {Always, DuringAnimation, DuringOthers, Unknown};
  EXPECT_TRUE(NPC->HasAIFillIns());
  EXPECT_EQ(NPC->GetAIConfigDataList(Out), 1) << "no behaviour runs: only kind 1";
  EXPECT_EQ(Out(0), Always);

  // Kinds 2 and 3 follow the behaviour its AI runs.
  auto* Guard = Cast<AGloamPawn_NPC>(Level->SpawnPawn(FVector(0.f, 600.f, 100.f), 30.f, 80.f, NAME_None,
                                                      AGloamPawn_NPC::StaticClass(), AGloamAIControllerKismet::StaticClass()));
  ASSERT_NE(Guard, nullptr);
  auto* AI = Cast<AGloamAIController>(Guard->Controller);
  ASSERT_NE(AI, nullptr);
  if (!AI->mBehaviorManager) AI->mBehaviorManager = ConstructObject<UGloamAIBehaviorManager>(UGloamAIBehaviorManager::StaticClass(), AI);
  Guard->mFillIns = NPC->mFillIns;
  // From here on NPC is the guard, whose controller can hold a behaviour manager. The first pawn
  // stays in the level but is not used again.
  NPC = Guard;
  // The leaf behaviour is set directly and not started: the kind of object in that place is enough
  // to choose between kinds 2 and 3.
  AI->mBehaviorManager->mLeafBehavior = ConstructObject<UGloamAIBehaviorPlayAnim>(UGloamAIBehaviorPlayAnim::StaticClass(), NPC);
  ASSERT_EQ(NPC->GetAIConfigDataList(Out), 2);
  EXPECT_EQ(Out(1), DuringAnimation);
  AI->mBehaviorManager->mLeafBehavior = ConstructObject<UGloamAIBehaviorIdle>(UGloamAIBehaviorIdle::StaticClass(), NPC);
  ASSERT_EQ(NPC->GetAIConfigDataList(Out), 2);
  EXPECT_EQ(Out(1), DuringOthers);

  FGloamAIConfigValue Value = NPC->GetActiveAIConfigValue();
  EXPECT_EQ(Value.mValue, 0);
  EXPECT_FLOAT_EQ(Value.mFactor, 1.f) << "none pushed";
  auto MakeValue = [&](INT _Value, FLOAT _Factor) {
    auto* Config = ConstructObject<UGSOConfigDataAIValue>(UGSOConfigDataAIValue::StaticClass(), NPC);
    Config->mValue = _Value;
    Config->mFactor = _Factor;
    return Config;
  };
  // The values behave as a stack: the last one pushed, 7 with factor 2, is active, and popping it
  // brings back the 3 below it. With nothing pushed the answer is 0 with a neutral factor of 1.
  NPC->PushAIConfigValue(MakeValue(3, 0.5f));
  NPC->PushAIConfigValue(MakeValue(7, 2.f));
  Value = NPC->GetActiveAIConfigValue();
  EXPECT_EQ(Value.mValue, 7);
  EXPECT_FLOAT_EQ(Value.mFactor, 2.f);
  NPC->PopAIConfigValue();
  EXPECT_EQ(NPC->GetActiveAIConfigValue().mValue, 3);
}

TEST_F(NPCQueriesTest, SmallStateRecordsAndTheDeathState) {
  FGloamNPCTargetRecord Source;
  Source.mPosition = FVector(1.f, 2.f, 3.f);
  Source.mFields[0] = 0x11;
  Source.mFields[1] = 0x22;
  Source.mFields[2] = 0x33;
  Source.mIndex = 9;
  Source.mVectors[1] = FVector(4.f, 5.f, 6.f);
  Source.mState = 2;
  // The first field goes into the lowest byte: 0x11, 0x22 and 0x33 become 0x00332211, with the top
  // byte left at 0.
  EXPECT_EQ(PackThreeBytes(Source), 0x00332211u);
  FGloamNPCTargetRecord Copy;
  Copy.mVectors[0] = FVector(7.f, 7.f, 7.f);
  // Only part of the record is carried over. The position and the three bytes are copied, while
  // the index becomes -1 and the vectors are zeroed. The 9 in the source and the sevens in the
  // copy are there to show that.
  CopyTargetRecord(Copy, Source);
  EXPECT_EQ(Copy.mPosition, Source.mPosition);
  EXPECT_EQ(PackThreeBytes(Copy), 0x00332211u);
  EXPECT_EQ(Copy.mIndex, -1);
  EXPECT_EQ(Copy.mVectors[0], FVector(0.f, 0.f, 0.f));
  EXPECT_EQ(Copy.mVectors[1], FVector(0.f, 0.f, 0.f));

  // States 0 to 3 map to themselves, 4 shares the result of 3, and the larger values tried, 5 and
  // 255, give -1.
  const INT StateMap[][2] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 3}, {5, -1}, {255, -1}};
  for (const auto& Entry : StateMap) {
    Source.mState = (BYTE)Entry[0];
    EXPECT_EQ(MapStateByte(Source), Entry[1]) << Entry[0];
  }
  TArray<FGloamNPCTargetRecord> Records;
  // The return value is the index of the appended record, so the first call gives 0 and the second
  // 1.
  EXPECT_EQ(AppendRecord24(Records, Source), 0);
  EXPECT_EQ(AppendRecord24(Records, Copy), 1);

  FGloamNPCIndexTable Table;
  // The table starts as all zeros, so each -1 found below must have been written by
  // InitIndexTable.
  std::memset(&Table, 0, sizeof(Table));
  InitIndexTable(Table);
  for (INT Index : Table.mIndices) EXPECT_EQ(Index, -1);
  EXPECT_EQ(Table.mShortIndex, -1);

  // Only state 1 moves on, to 2; the others return unchanged, so calling this again does no harm.
  // State 3 is not final yet, and 4 is.
  const BYTE DeathSteps[][2] = {{0, 0}, {1, 2}, {2, 2}, {3, 3}, {4, 4}};
  for (const auto& Step : DeathSteps) {
    NPC->mDeathState = Step[0];
    EXPECT_EQ(NPC->AdvanceDeathState(), Step[1]) << (INT)Step[0];
  }
  NPC->mDeathState = 3;
  EXPECT_FALSE(NPC->IsDeathStateFinal());
  NPC->mDeathState = 4;
  EXPECT_TRUE(NPC->IsDeathStateFinal());
  // This test gives the pawn no definition of its own, and 2 and 4 are the answers expected in
  // that case.
  EXPECT_EQ(NPC->GetDefinitionByte1(), 2);
  EXPECT_EQ(NPC->GetDefinitionByte2(), 4);
}

TEST_F(NPCQueriesTest, TheProximityWatchRunsOnlyWhileOnAndStartsEmpty) {
  auto* Watch = ConstructObject<UGloamNPCProximityWatch>(UGloamNPCProximityWatch::StaticClass(), NPC);
  NPC->mProximityWatch = Watch;
  // An entry put in beforehand lets the test see that switching the watch on empties the list.
  Watch->mWatched.AddItem(NPC);
  // The watch object exists but its flag is off, so the update must do nothing. The same holds for
  // the tick after it is switched off again.
  NPC->UpdateProximityWatch();
  EXPECT_EQ(Watch->mUpdates, 0);
  NPC->SetProximityWatch(TRUE);
  EXPECT_NE(NPC->mNPCFlags2 & AGloamPawn_NPC::NPCFLAGS2_ProximityWatch, 0u);
  EXPECT_EQ(Watch->mWatched.Num(), 0);
  NPC->TickSpecial(0.1f);
  EXPECT_EQ(Watch->mUpdates, 1) << "the pawn's tick runs it";
  NPC->SetProximityWatch(FALSE);
  NPC->TickSpecial(0.1f);
  EXPECT_EQ(Watch->mUpdates, 1);
}
