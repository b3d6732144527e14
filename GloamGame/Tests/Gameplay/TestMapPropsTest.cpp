// The built-in map's props: the banner probes its wind at its bone as play begins, and the pit
// vase breaks into shards that fly, are hidden and leave.
#include "GSOBreakable.h"
#include "GloamBreakableMeshComponent.h"
#include "GloamClothActor.h"
#include "GloamHitAreaVolume.h"
#include "UnOutputDevice.h"
#include "UnStaticMeshComponent.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"
#include "GloamElements.h"
#include "PhysXIntegration.h"
#include "TestMapSupport.h"
#include "UnPhysicsAsset.h"
#include "UnSkeletalMeshComponent.h"

#include <gtest/gtest.h>

namespace {

INT CountLines(const FOutputDeviceMemory& _Log, const TCHAR* _Text) {
  INT Count = 0;
  for (const auto& Line : _Log.GetLines()) Count += Line.Text.InStr(_Text) != INDEX_NONE;
  return Count;
}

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

TEST_F(TestMapPropsTest, ThePitsFirstRoundBreaksThePitVaseWhoseShardsFlyAreHiddenAndLeave) {
  ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
  FTestMapWithHero Map;
  ASSERT_TRUE(Map.IsReady());
  FScopedLogCapture Log;
  Map.Level.BeginPlay();
  auto* Vase = Map.Level.FindActor<AGSOBreakable>(TEXT("PitVase"));
  ASSERT_TRUE(Vase);
  const AWorldInfo* Info = Map.Level.GetWorld()->GetWorldInfo();
  // A plain run: the level script switches the pit on again at 0.2 s and its first round follows.
  FVector Place;
  while (!Vase->IsBroken() && Info->TimeSeconds < 2.f) {
    if (Vase->GetMainMesh()) Place = Vase->GetMainMesh()->LocalToWorld.GetOrigin();
    Map.Level.Tick(1.f / 30.f);
  }
  ASSERT_TRUE(Vase->IsBroken()) << "the pit's first round breaks it";
  EXPECT_LT(Info->TimeSeconds, 0.4f);
  UGloamBreakableMeshComponent* Pieces = Vase->mBreakableMesh;
  ASSERT_TRUE(Pieces);
  EXPECT_EQ(Pieces->mImpulseMode, BREAKABLEMESH_ImpulseFromCentre) << "as its configuration says";
  EXPECT_EQ(Pieces->mImpulseLevel, 1);
  if (Pieces->mBreakState == BREAKABLEMESH_Requested) Map.Level.Tick(1.f / 30.f);
  USkeletalMeshComponent* Broken = Pieces->mBrokenMesh;
  ASSERT_TRUE(Broken && Broken->IsAttached());
  EXPECT_EQ(Pieces->mBreakState, BREAKABLEMESH_Simulating);
  EXPECT_TRUE(Broken->LocalToWorld.GetOrigin().Equals(Place, 1.f)) << "in the intact mesh's place";
  EXPECT_FALSE(Vase->GetMainMesh() && Vase->GetMainMesh()->IsAttached() && !Vase->GetMainMesh()->HiddenGame)
      << "the whole vase is gone";
  ASSERT_TRUE(Broken->PhysicsAssetInstance);
  ASSERT_EQ(Broken->PhysicsAssetInstance->Bodies.Num(), 3);
  for (URB_BodyInstance* Body : Broken->PhysicsAssetInstance->Bodies) {
    ASSERT_TRUE(Body->BodyActor);
    EXPECT_FALSE(Body->bFixed);
    EXPECT_GT(Body->GetLinearVelocity().Size(), 200.f) << "thrown";
  }
  // Hidden at its simulation time, then let go two seconds later; the pit's later rounds break
  // nothing more.
  const FLOAT Thrown = Info->TimeSeconds;
  while (Pieces->mBreakState == BREAKABLEMESH_Simulating && Info->TimeSeconds < Thrown + 10.f) {
    Map.Level.Tick(1.f / 30.f);
  }
  EXPECT_NEAR(Info->TimeSeconds - Thrown, Pieces->mSimulationTime, 0.1f);
  EXPECT_TRUE(Broken->HiddenGame);
  Map.Level.Tick(1.f / 30.f, 62);
  EXPECT_FALSE(Broken->IsAttached());
  EXPECT_EQ(Vase->mBreakableMesh, nullptr) << "the finished break is let go";
  EXPECT_EQ(CountLines(Log, TEXT("Pit vase hit")), 1) << "its hit event, once";
}

}  // namespace
