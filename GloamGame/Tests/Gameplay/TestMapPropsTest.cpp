// The built-in map's props: the banner probes its wind at its bone as play begins, and the pit
// vase breaks into shards that fly, are hidden and leave.
#include "GSOBreakable.h"
#include "GloamBreakableMeshComponent.h"
#include "GloamClothActor.h"
#include "GloamElements.h"
#include "PhysXIntegration.h"
#include "TestMapSupport.h"
#include "UnPhysicsAsset.h"
#include "UnSkeletalMeshComponent.h"

#include <gtest/gtest.h>

namespace {

class TestMapPropsTest : public ::testing::Test {
protected:
  void SetUp() override { FPhysXManager::Init(0); }
  void TearDown() override { FPhysXManager::Shutdown(); }
};

TEST_F(TestMapPropsTest, TheBannerProbesItsWindAtItsBone) {
  ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
  FTestMapWithHero Map;
  ASSERT_TRUE(Map.IsReady());
  Map.Level.BeginPlay();
  Map.Level.Tick(1.f / 30.f, 3);
  auto* Banner = Map.Level.FindActor<AGloamClothActor>(TEXT("TestBanner"));
  ASSERT_TRUE(Banner);
  ASSERT_TRUE(Banner->SkeletalMeshComponent->ClothTakesWind());
  UGloamElementProbeComponent* Probe = Banner->ElementProbeComponent;
  ASSERT_TRUE(Probe && Probe->IsProbeValid(0));
  EXPECT_TRUE(Probe->mListeners.ContainsItem(Banner));
  const FVector Bone = Banner->SkeletalMeshComponent->GetBoneLocation(FName(TEXT("Bone-Banner")));
  EXPECT_TRUE(Probe->GetProbeLocation(0).Equals(Bone, 1.f));
}

TEST_F(TestMapPropsTest, ThePitVaseBreaksIntoShardsThatFlyAreHiddenAndLeave) {
  ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
  FTestMapWithHero Map;
  ASSERT_TRUE(Map.IsReady());
  Map.Level.BeginPlay();
  Map.Level.Tick(1.f / 30.f, 3);
  auto* Vase = Map.Level.FindActor<AGSOBreakable>(TEXT("PitVase"));
  ASSERT_TRUE(Vase && Vase->GetMainMesh());
  const FVector Place = Vase->GetMainMesh()->LocalToWorld.GetOrigin();
  // As a landing breaks it: from its centre, at the second level.
  Vase->mSmartObjectFlags |= SOF_BreakReaction;
  FCheckResult Hit;
  Hit.Location = Place;
  Hit.Normal = FVector(0, 0, 1);
  Vase->Break(Hit, BREAKABLEMESH_ImpulseFromCentre, 2);
  UGloamBreakableMeshComponent* Pieces = Vase->mBreakableMesh;
  ASSERT_TRUE(Pieces);
  ASSERT_EQ(Pieces->mBreakState, BREAKABLEMESH_Requested);
  Map.Level.Tick(1.f / 30.f);
  USkeletalMeshComponent* Broken = Pieces->mBrokenMesh;
  ASSERT_TRUE(Broken && Broken->IsAttached());
  EXPECT_EQ(Pieces->mBreakState, BREAKABLEMESH_Simulating);
  EXPECT_TRUE(Broken->LocalToWorld.GetOrigin().Equals(Place, 1e-2f)) << "in the intact mesh's place";
  EXPECT_FALSE(Vase->GetMainMesh() && Vase->GetMainMesh()->IsAttached() && !Vase->GetMainMesh()->HiddenGame)
      << "the whole vase is gone";
  ASSERT_TRUE(Broken->PhysicsAssetInstance);
  ASSERT_EQ(Broken->PhysicsAssetInstance->Bodies.Num(), 3);
  for (URB_BodyInstance* Body : Broken->PhysicsAssetInstance->Bodies) {
    ASSERT_TRUE(Body->BodyActor);
    EXPECT_FALSE(Body->bFixed);
    EXPECT_GT(Body->GetLinearVelocity().Size(), 200.f) << "thrown";
  }
  // Hidden at its three seconds, then let go two seconds later.
  INT Frames = 0;
  while (Pieces->mBreakState == BREAKABLEMESH_Simulating && Frames < 200) {
    Map.Level.Tick(1.f / 30.f);
    ++Frames;
  }
  EXPECT_NEAR(Frames / 30.f, 3.f, 0.1f);
  EXPECT_TRUE(Broken->HiddenGame);
  Map.Level.Tick(1.f / 30.f, 62);
  EXPECT_FALSE(Broken->IsAttached());
  EXPECT_EQ(Vase->mBreakableMesh, nullptr) << "the finished break is let go";
}

}  // namespace
