// The hero's probe for clear space below his feet before he may fall, and the fall it lets
// through or swallows.
#include "CollisionQuery.h"
#include "GloamHeroSettings.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "HitsTestSupport.h"
#include "TestLevelBuilder.h"

#include <gtest/gtest.h>

namespace {

constexpr FLOAT HalfHeight = 80.f;

class HeroGroundClearanceTest : public FHitsTest {
protected:
  void SetUp() override {
    // The base class goes first, since the next line already uses Level. The floor's top is at
    // height 0, so a hero centred at HalfHeight has his feet exactly on it.
    FHitsTest::SetUp();
    Level->SpawnStaticMeshBox(FBox(FVector(-500, -500, -20), FVector(500, 500, 0)));
    Hero = Cast<AGloamPawn_Hero>(Level->SpawnPawn(FVector(0, 0, HalfHeight), 30.f, HalfHeight, NAME_None,
                                                  AGloamPawn_Hero::StaticClass(), AGloamPlayerController::StaticClass()));
    ASSERT_NE(Hero, nullptr);
    Hero->mHeroSettings = ConstructObject<UGloamHeroSettings>(Hero);
  }
  // Feet at that height above the floor.
  void PlaceFeet(FLOAT _Height) { Hero->Location = FVector(0, 0, HalfHeight + _Height); }
  // Takes the hero's own fall settings if he has them and the class defaults otherwise, so the
  // tests place him relative to the distance in force and not to a fixed number.
  FLOAT ProbeDistance() const {
    const UGloamHeroSettings* Settings = Hero->mHeroSettings;
    return (Settings && Settings->mFallSettings ? Settings->mFallSettings : GetDefault<UGloamHeroFallSettings>())
        ->mGroundProbeDistance;
  }
  AGloamPawn_Hero* Hero = nullptr;
};

TEST_F(HeroGroundClearanceTest, TheFloorWithinTheProbeBlocksAndDeeperGroundDoesNot) {
  // Keeps the step of 1 below the probe's length above the floor and not inside it.
  ASSERT_GT(ProbeDistance(), 1.f);
  PlaceFeet(0.5f);
  EXPECT_FALSE(Hero->HasGroundClearance()) << "standing on the floor";
  PlaceFeet(ProbeDistance() - 1.f);
  EXPECT_FALSE(Hero->HasGroundClearance());
  PlaceFeet(ProbeDistance() + 1.f);
  EXPECT_TRUE(Hero->HasGroundClearance());

  auto* Fall = ConstructObject<UGloamHeroFallSettings>(Hero);
  // His feet are still one unit beyond the old distance, where the probe found nothing; a reach of
  // 200 brings the floor back within it.
  Fall->mGroundProbeDistance = 200.f;
  Hero->mHeroSettings->mFallSettings = Fall;
  EXPECT_FALSE(Hero->HasGroundClearance()) << "the hero's own settings give the distance";
}

TEST_F(HeroGroundClearanceTest, PawnsBelowTheHeroAreNotGround) {
  // A pawn whose top lies 10 below the feet, well within the probe.
  PlaceFeet(190.f);
  ASSERT_TRUE(Level->SpawnPawn(FVector(0, 0, 120.f), 30.f, 60.f));
  // The pawn's top is at 120 + 60 = 180 and the feet are at 190. A probe shorter than 10 would
  // miss the pawn and pass without testing anything.
  ASSERT_GT(ProbeDistance(), 10.f);
  EXPECT_TRUE(Hero->HasGroundClearance());
}

TEST_F(HeroGroundClearanceTest, TheProbeTracesTheWorldChannels) {
  // Compares the whole mask, so a flag added to the mapping fails as surely as one dropped.
  EXPECT_EQ(MapCollisionChannelsToTraceFlags(GCC_StaticWorld), 0x2086u);
}

}  // namespace
