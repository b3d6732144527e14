// The hero's cloak: hide requests, its states, the body points NPCs test and the light a light gives.
#include "GloamCloakComponent.h"
#include "GloamPawn_Hero.h"
#include "HeroAimTestSupport.h"
#include "UnLightComponent.h"
#include "UnSkeletalMeshComponent.h"

#include <gtest/gtest.h>

// Drives the hero's own cloak component on a fixture hero and reads back what it shows, its state
// and its body points. State changes are asked for first and take effect in the next Tick, while
// hide requests and body points are checked straight after the call. The fixture starts the cloak
// before each test; bones are given only by the test that needs them. The light sensor tests stand
// apart and work on bare components without a hero.
class CloakComponentTest : public FHeroAimFixture {
protected:
  void SetUp() override {
    FHeroAimFixture::SetUp();
    Cloak = Hero->mCloakComponent;
    ASSERT_NE(Cloak, nullptr);
    Cloak->StartCloak(Hero);
  }
  // A mesh whose bones 1, 2 and 3 stand 40, 100 and 160 above the hero's origin.
  void GiveBones() {
    USkeletalMesh* Skeleton = ConstructObject<USkeletalMesh>(Level.GetPackage());
    // The root takes index 0, so the three bones that follow are 1, 2 and 3, the indices listed in
    // mTestPointBones. Each hangs directly from the root, so its offset is its full height.
    Skeleton->AddBone(FName(TEXT("Root")), NAME_None, FVector());
    Skeleton->AddBone(FName(TEXT("Knee")), FName(TEXT("Root")), FVector(0, 0, 40));
    Skeleton->AddBone(FName(TEXT("Chest")), FName(TEXT("Root")), FVector(0, 0, 100));
    Skeleton->AddBone(FName(TEXT("Bone-Head")), FName(TEXT("Root")), FVector(0, 0, 160));
    USkeletalMeshComponent* Mesh = ConstructObject<USkeletalMeshComponent>(Hero);
    Mesh->SkeletalMesh = Skeleton;
    Hero->AttachComponent(Mesh);
    Hero->Mesh = Mesh;
    // The transforms are computed once the mesh has its skeleton and is attached; the test points
    // are read from them.
    Mesh->RefreshBoneTransforms();
    Cloak->mTestPointBones = {1, 2, 3};
  }
  // Measured from the hero's origin, so the expected heights hold wherever the fixture puts him.
  FLOAT HeightOf(INT Index) const { return Cloak->GetVisibilityTestPoint(Index).Z - Hero->Location.Z; }

  UGloamCloakComponent* Cloak = nullptr;
};

// FALSE adds a hide request and TRUE releases one. Two requests and one release leave one held, so
// the effects stay hidden; the second release brings the count to 0 and shows them. The forced
// hide is a separate switch, and clearing it does not touch the count.
TEST_F(CloakComponentTest, EffectsShowOnlyWhileNoRequestAndNoForcedHideHoldThem) {
  EXPECT_TRUE(Cloak->AreEffectsShown());
  Cloak->UpdateHideCloakEffectCount(FALSE);
  Cloak->UpdateHideCloakEffectCount(FALSE);
  Cloak->UpdateHideCloakEffectCount(TRUE);
  EXPECT_FALSE(Cloak->AreEffectsShown());
  Cloak->ForceHideCloakEffect(FALSE);  // the request still holds them
  EXPECT_FALSE(Cloak->AreEffectsShown());
  Cloak->UpdateHideCloakEffectCount(TRUE);
  EXPECT_TRUE(Cloak->AreEffectsShown());
  // A release too many is not kept: the next request and its release hide and show again.
  Cloak->UpdateHideCloakEffectCount(TRUE);
  // Had the surplus release been stored as -1, this request would only bring the count back to 0
  // and the effects would stay on.
  Cloak->UpdateHideCloakEffectCount(FALSE);
  EXPECT_FALSE(Cloak->AreEffectsShown());
  Cloak->UpdateHideCloakEffectCount(TRUE);
  EXPECT_TRUE(Cloak->AreEffectsShown());
  Cloak->ForceHideCloakEffect(TRUE);
  EXPECT_FALSE(Cloak->AreEffectsShown());
}

TEST_F(CloakComponentTest, AResumeReleasesTheRequestThatWaitedForIt) {
  Cloak->UpdateHideCloakEffectCount(FALSE);
  Cloak->SuspendCloakEffect();
  // Set by hand to stand for a release that came while the cloak was suspended. The resume must
  // carry it out and clear both flags.
  Cloak->mCloakFlags |= UGloamCloakComponent::CLOAKFLAG_ReleasePending;
  EXPECT_FALSE(Cloak->AreEffectsShown());
  Cloak->ResumeCloakEffect();
  EXPECT_TRUE(Cloak->AreEffectsShown());
  EXPECT_EQ(Cloak->mCloakFlags & (UGloamCloakComponent::CLOAKFLAG_Suspended | UGloamCloakComponent::CLOAKFLAG_ReleasePending), 0u);
}

TEST_F(CloakComponentTest, TheMachineGoesWhereTheStealthCodeAsksAndAnEffectStateLeavesItsByte) {
  EXPECT_TRUE(Cloak->IsInCloakState(CLOAKSTATE_A));
  Cloak->RequestCloakState(CLOAKSTATE_G);
  Cloak->Tick(0.1f);
  EXPECT_TRUE(Cloak->IsInCloakState(CLOAKSTATE_G));
  // A value that neither state D nor state A leaves behind, so the 1 read after the Tick must have
  // been written by the machine.
  Cloak->mCloakData->mState = 9;
  Cloak->RequestCloakState(CLOAKSTATE_D);
  Cloak->Tick(0.1f);
  EXPECT_EQ(Cloak->mCloakData->mState, 1);
  EXPECT_FALSE(Cloak->IsNotInCloakStateD());
  Cloak->RequestCloakState(CLOAKSTATE_B);
  Cloak->Tick(0.1f);
  // The byte is read only after both B and A have been entered, so the check covers the two steps
  // together.
  Cloak->RequestCloakState(CLOAKSTATE_A);
  Cloak->Tick(0.1f);
  EXPECT_EQ(Cloak->mCloakData->mState, 0);
  EXPECT_TRUE(Cloak->IsNotInCloakStateD());
}

TEST_F(CloakComponentTest, TestPointsWalkTheBonesWithIndicesClampedAndNoBonesGiveTheOwner) {
  EXPECT_EQ(Cloak->GetVisibilityTestPoint(2), Hero->Location);
  EXPECT_EQ(Cloak->GetNextVisibilityTestIndex(5), 0);  // no bones: no division
  GiveBones();
  EXPECT_NEAR(HeightOf(0), 40.f, 0.01f);
  // Three bones give indices 0 to 2: 7 is clamped to 2 and -3 to 0. The next index wraps instead,
  // so 1 gives 2 and 2 gives 0.
  EXPECT_NEAR(HeightOf(2), 160.f, 0.01f);
  EXPECT_NEAR(HeightOf(7), 160.f, 0.01f);
  EXPECT_NEAR(HeightOf(-3), 40.f, 0.01f);
  EXPECT_EQ(Cloak->GetNextVisibilityTestIndex(1), 2);
  EXPECT_EQ(Cloak->GetNextVisibilityTestIndex(2), 0);
  // The list is not empty here, but its entry names no bone, and that too falls back to the
  // owner's location.
  Cloak->mTestPointBones = {-1};
  EXPECT_EQ(Cloak->GetVisibilityTestPoint(0), Hero->Location);
}

TEST(LightSensor, LuminanceTimesScaleWeightedByFacingWhenAsked) {
  UGloamLightSensorComponent* Sensor = ConstructObject<UGloamLightSensorComponent>(UGloamLightSensorComponent::StaticClass());
  UDirectionalLightComponent* Sun = ConstructObject<UDirectionalLightComponent>(UDirectionalLightComponent::StaticClass());
  Sun->Brightness = 1.f;
  Sun->LightColor = FColor(255, 255, 255, 255);
  const FVector Point(0, 0, 0);
  // Full white at brightness 1 gives a luminance of 1, times the scale of 2. Weighting by facing
  // is not yet switched on.
  EXPECT_NEAR(Sensor->ComputeLightContribution(Sun, Point, FVector(0, 0, 1), 0.f, 2.f), 2.f, 1e-3f);
  Sensor->mbDirectionalWeighting = 1;
  Sensor->mFacing = FVector(0, 0, 1);
  EXPECT_EQ(Sensor->ComputeLightContribution(Sun, Point, FVector(0, 0, -1), 0.f, 2.f), 0.f);  // straight behind
  // A direction of length 4 still gives 2, not 8. The opposite direction gives 0 rather than a
  // negative amount, and a zero vector, which has no direction, gives 0 as well.
  EXPECT_NEAR(Sensor->ComputeLightContribution(Sun, Point, FVector(0, 0, 4), 0.f, 2.f), 2.f, 1e-3f);  // normalised
  EXPECT_EQ(Sensor->ComputeLightContribution(Sun, Point, FVector(), 0.f, 2.f), 0.f);
  Sun->SetEnabled(FALSE);
  EXPECT_EQ(Sensor->ComputeLightContribution(Sun, Point, FVector(0, 0, 1), 0.f, 2.f), 0.f);
  EXPECT_EQ(Sensor->ComputeLightContribution(nullptr, Point, FVector(0, 0, 1), 0.f, 2.f), 0.f);
}

TEST(LightSensor, PointLightsAreSampledAtTheGivenHeight) {
  UGloamLightSensorComponent* Sensor = ConstructObject<UGloamLightSensorComponent>(UGloamLightSensorComponent::StaticClass());
  UPointLightComponent* Lamp = ConstructObject<UPointLightComponent>(UPointLightComponent::StaticClass());
  Lamp->Radius = 100.f;
  // The lamp sits at the origin: a point 150 below is out of reach, but sampled at height 0 it is lit.
  EXPECT_GT(Sensor->ComputeLightContribution(Lamp, FVector(0, 0, -150), FVector(0, 0, 1), 0.f, 1.f), 0.9f);
  Sensor->mbPointLightHeight = 0;
  EXPECT_EQ(Sensor->ComputeLightContribution(Lamp, FVector(0, 0, -150), FVector(0, 0, 1), 0.f, 1.f), 0.f);
}
