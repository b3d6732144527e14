// A room boundary's navigation objects: the box across the delimiter, the name it carries, and
// their release.
#include "Navigation/GloamRoomBoundary.h"

#include <gtest/gtest.h>

namespace {

TEST(GloamRoomBoundaryTest, TheBoxLiesAcrossTheSegmentByTheThicknessAndTheObjectsCarryTheDelimiter) {
  FGloamRoomBoundary Boundary;
  // The segment's middle is (2, 0, 1). The 0.1 serves both as the sideways offset of the corners
  // and as the shape's margin, while 2.5 and 7 end up as the named object's value and id.
  CreateBoundary(Boundary, TEXT("PartitionDelimiter"), 2.5f, Ky::Vec3(0.f, 0.f, 1.f), Ky::Vec3(4.f, 0.f, 1.f), 2.f, 0.1f, 99.f, 1, 7);
  ASSERT_TRUE(Boundary.Obstacle && Boundary.Shape && Boundary.Behavior && Boundary.Named);
  // The obstacle refers to the very objects the boundary holds, not to copies.
  EXPECT_EQ(Boundary.Obstacle->Shape, Boundary.Shape);
  EXPECT_EQ(Boundary.Obstacle->Named, Boundary.Named);
  EXPECT_EQ(Boundary.Obstacle->Behavior, Boundary.Behavior);
  // Along x: the corners lie 0.1 to either side in y, at the middle.
  EXPECT_EQ(Boundary.Shape->BoxMin, Ky::Vec3(2.f, -0.1f, 1.f));
  EXPECT_EQ(Boundary.Shape->BoxMax, Ky::Vec3(2.f, 0.1f, 1.f));
  EXPECT_FLOAT_EQ(Boundary.Shape->Margin, 0.1f);
  EXPECT_FLOAT_EQ(Boundary.Shape->Extent, 2.f);
  EXPECT_EQ(Boundary.Shape->Option, 1);
  EXPECT_EQ(Boundary.Shape->Closed, 1);
  EXPECT_EQ(Boundary.Named->Kind, FString(TEXT("Boundary")));
  EXPECT_EQ(Boundary.Named->Name, FString(TEXT("PartitionDelimiter")));
  EXPECT_EQ(Boundary.Named->Id, 7);
  EXPECT_FLOAT_EQ(Boundary.Named->Value, 2.5f);
  // Entering stores the position, its third value in Entry[2], and raises both entry flags.
  Boundary.Behavior->OnEntered(1.f, 2.f, 3.f);
  EXPECT_EQ(Boundary.Behavior->Entry[2], 3.f);
  EXPECT_TRUE(Boundary.Behavior->bEntered && Boundary.Behavior->bEntryPending);

  DestroyBoundary(Boundary);
  EXPECT_TRUE(!Boundary.Obstacle && !Boundary.Shape && !Boundary.Behavior && !Boundary.Named);
  // Destroying an already emptied boundary must be harmless, which relies on the first call having
  // cleared all four pointers.
  DestroyBoundary(Boundary);
}

TEST(GloamRoomBoundaryTest, ABoundaryBetweenTwoPointsOfTheSameXAndYGetsABoxOfNoWidth) {
  FGloamRoomBoundary Boundary;
  // The ends differ only in height, so there is no horizontal direction to lie across. The 0.5
  // thickness then adds nothing and both corners fall on the middle, (3, 5, 1).
  CreateBoundary(Boundary, TEXT("Post"), 0.f, Ky::Vec3(3.f, 5.f, 0.f), Ky::Vec3(3.f, 5.f, 2.f), 2.f, 0.5f, 0.f, 1, 1);
  ASSERT_NE(Boundary.Shape, nullptr);
  EXPECT_EQ(Boundary.Shape->BoxMin, Ky::Vec3(3.f, 5.f, 1.f));
  EXPECT_EQ(Boundary.Shape->BoxMax, Ky::Vec3(3.f, 5.f, 1.f));
  DestroyBoundary(Boundary);
}

}  // namespace
