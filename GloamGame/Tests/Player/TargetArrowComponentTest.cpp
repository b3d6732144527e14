// The target arrow: bounds spanning owner and target, and the one line drawn only when there is a
// target (and, when asked, only while the owner is selected).
#include "GloamTargetArrowComponent.h"

#include "TestLevelBuilder.h"
#include "UnSkeletalMeshActor.h"

#include <gtest/gtest.h>

namespace {

// Owner stands at the origin and Target 100 along X and 50 below it. The offset differs on each
// axis, so a swapped axis or a lost sign shows in the bounds.
class TargetArrowComponentTest : public testing::Test {
protected:
  void SetUp() override {
    Owner = Level.Spawn<ASkeletalMeshActor>(FVector(0, 0, 0));
    Target = Level.Spawn<ASkeletalMeshActor>(FVector(100, 0, -50));
    ASSERT_TRUE(Owner && Target);
    Arrow = ConstructObject<UGloamTargetArrowComponent>(Owner);
    // The outer object passed to ConstructObject is not the Owner field, which has to be set
    // separately.
    Arrow->Owner = Owner;
    Arrow->LineColor = FColor(10, 20, 30, 255);
  }
  FTestLevelBuilder Level{TEXT("TargetArrowMap")};
  ASkeletalMeshActor* Owner = nullptr;
  ASkeletalMeshActor* Target = nullptr;
  UGloamTargetArrowComponent* Arrow = nullptr;
};

TEST_F(TargetArrowComponentTest, BoundsSpanOwnerAndTargetOrCollapseToTheOwner) {
  Arrow->TargetActor = Target;
  Arrow->UpdateBounds();
  EXPECT_EQ(Arrow->Bounds.Origin, FVector(50, 0, -25));
  EXPECT_EQ(Arrow->Bounds.BoxExtent, FVector(50, 0, 25));
  // The radius is half the diagonal of the box: the square root of 50 * 50 + 25 * 25 = 3125 is
  // about 55.9017.
  EXPECT_NEAR(Arrow->Bounds.SphereRadius, 55.9017f, 1e-3f);

  // The owner moves as the target goes, so neither the earlier bounds nor zeroed ones can pass for
  // a collapse onto the owner.
  Arrow->TargetActor = nullptr;
  Owner->Location = FVector(7, 8, 9);
  Arrow->UpdateBounds();
  EXPECT_EQ(Arrow->Bounds.Origin, FVector(7, 8, 9));
  EXPECT_EQ(Arrow->Bounds.BoxExtent, FVector());
  EXPECT_EQ(Arrow->Bounds.SphereRadius, 0.f);
}

TEST_F(TargetArrowComponentTest, DrawsOneLineToTheTargetOnlyWhenThereIsOne) {
  {
    FGloamTargetArrowSceneProxy Proxy(Arrow);
    EXPECT_EQ(Proxy.Lines.Num(), 0);
  }
  Arrow->TargetActor = Target;
  FPrimitiveSceneProxy* Made = Arrow->CreateSceneProxy();
  ASSERT_NE(Made, nullptr);
  const auto* Proxy = static_cast<FGloamTargetArrowSceneProxy*>(Made);
  ASSERT_EQ(Proxy->Lines.Num(), 1);
  EXPECT_EQ(Proxy->Lines[0].Start, Owner->Location);
  EXPECT_EQ(Proxy->Lines[0].End, Target->Location);
  EXPECT_EQ(Proxy->Lines[0].Color, FColor(10, 20, 30, 255));
  EXPECT_EQ(Proxy->Lines[0].Thickness, 8.f);
  EXPECT_EQ(Made->GetDepthPriorityGroup(nullptr), 0);
  // The proxy was never handed to a scene, so the test owns it and frees it through the base
  // pointer.
  delete Made;
}

TEST_F(TargetArrowComponentTest, SelectedOnlyArrowsWaitForTheOwnersSelection) {
  Arrow->TargetActor = Target;
  Arrow->bDrawOnlyWhenSelected = 1;
  // Each count uses a proxy built after the flags were set, so it does not rely on an existing
  // proxy noticing a change.
  EXPECT_EQ(FGloamTargetArrowSceneProxy(Arrow).Lines.Num(), 0);
  Owner->SetFlags(RF_EdSelected);
  EXPECT_EQ(FGloamTargetArrowSceneProxy(Arrow).Lines.Num(), 1);
}

}  // namespace
