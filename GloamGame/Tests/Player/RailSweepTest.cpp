// The rail sweep: the first rung that meets a surface, the margin, too short a search, what the
// filter drops (blocking volumes, the hero's own family, everything but a kept actor), and the
// start inside a surface.
#include "GloamRailSweep.h"

#include "TestLevelBuilder.h"
#include "UnCollision.h"
#include "UnPawn.h"
#include "UnPhysicsAsset.h"
#include "UnStaticMeshComponent.h"
#include "UnVolume.h"

#include <gtest/gtest.h>

namespace {

// Rails from the origin towards (100, -50, 0) and (100, 50, 0): a rung at distance d along them
// crosses y = 0 at x = d * 0.894.
const FVector Start(0, 0, 40);
const FVector RailA(100, -50, 40);
const FVector RailB(100, 50, 40);
constexpr FLOAT CosFan = 0.89442719f;

class RailSweepTest : public testing::Test {
protected:
  void SetUp() override {
    Level.AddFloor(FVector(0, 0, -200), 2000, 2000);
    Level.Build();
    Hero = Level.SpawnPawn(FVector(-300, 0, 40), 30.f, 80.f);
    ASSERT_NE(Hero, nullptr);
  }
  // A divider along the X axis from _FromX on, centred on y = 0 (faces at y = -4 and 4).
  AStaticMeshActor* Divider(FLOAT _FromX) { return Block(FBox(FVector(_FromX, -4, 0), FVector(_FromX + 200, 4, 100))); }
  // A mesh box with its simple collision, which line checks test.
  AStaticMeshActor* Block(const FBox& _Box) {
    AStaticMeshActor* Actor = Level.SpawnStaticMeshBox(_Box);
    UStaticMesh* Mesh = Actor->StaticMeshComponent->StaticMesh;
    Mesh->BodySetup = ConstructObject<URB_BodySetup>(Mesh);
    FKBoxElem Elem;
    Elem.HalfExtent = _Box.GetExtent();
    Mesh->BodySetup->AggGeom.BoxElems.AddItem(Elem);
    return Actor;
  }
  UBOOL Sweep(FCheckResult& _Hit, FLOAT _Length, const AActor* _Kept = nullptr) {
    return FindSurfaceBetweenRails(Hero, _Hit, Start, RailB, RailA, _Length, _Kept);
  }

  FTestLevelBuilder Level{TEXT("RailSweepMap")};
  APawn* Hero = nullptr;
};

TEST_F(RailSweepTest, TheNearestRungThatMeetsASurfaceGivesTheHitMovedOffByTheMargin) {
  AStaticMeshActor* Wall = Divider(20.f);
  FCheckResult Hit;
  ASSERT_TRUE(Sweep(Hit, 80.f));
  EXPECT_EQ(Hit.Actor, Wall);
  // Rungs at 5, 15, 25: the one at 25 is the first whose span reaches x = 20.
  EXPECT_NEAR(Hit.Location.X, 25.f * CosFan, 0.1f);
  EXPECT_NEAR(Hit.Location.Y, -4.f + 5.f, 0.1f) << "moved by the margin against the normal";
  EXPECT_NEAR(Hit.Normal.Y, -1.f, 1e-3f);
}

TEST_F(RailSweepTest, ASearchShorterThanOneRungFindsNothing) {
  Divider(0.f);
  FCheckResult Hit;
  EXPECT_FALSE(Sweep(Hit, 9.99f));
  EXPECT_TRUE(Sweep(Hit, 10.f));
}

TEST_F(RailSweepTest, BlockingVolumesAndTheHerosOwnActorsNeverStopTheSearch) {
  Level.SpawnVolume(FBox(FVector(0, -4, 0), FVector(15, 4, 100)), NAME_None, ABlockingVolume::StaticClass());
  AStaticMeshActor* Owned = Block(FBox(FVector(15, -4, 0), FVector(25, 4, 100)));
  Owned->SetOwner(Hero);
  AStaticMeshActor* Far = Divider(40.f);
  FCheckResult Hit;
  ASSERT_TRUE(Sweep(Hit, 80.f));
  EXPECT_EQ(Hit.Actor, Far);
  EXPECT_NEAR(Hit.Location.X, 45.f * CosFan, 0.1f);
}

TEST_F(RailSweepTest, WithAKeptActorOnlyItsSurfacesCount) {
  Divider(10.f);
  AStaticMeshActor* Kept = Block(FBox(FVector(50, -4, 0), FVector(80, 4, 100)));
  FCheckResult Hit;
  ASSERT_TRUE(Sweep(Hit, 80.f, Kept));
  EXPECT_EQ(Hit.Actor, Kept);
  EXPECT_FALSE(Sweep(Hit, 40.f, Kept)) << "the kept actor lies beyond the shorter search";
}

TEST_F(RailSweepTest, ARungThatStartsInsideASurfaceIsReplacedByTheCheckAlongTheFirstRail) {
  // A block across both rails: the rung at 35 lies wholly inside it.
  AStaticMeshActor* Across = Block(FBox(FVector(30, -100, 0), FVector(60, 100, 100)));
  FCheckResult Hit;
  ASSERT_TRUE(FindSurfaceBetweenRails(Hero, Hit, Start, RailA, RailA, 80.f));
  EXPECT_EQ(Hit.Actor, Across);
  EXPECT_NEAR(Hit.Location.X, 30.f + 5.f, 0.1f) << "where the first rail enters the block, moved the margin against the normal";
}

}  // namespace
