// World to map space, map rectangles and region scales, and the actors an objective points at.
#include "GloamGameInfo.h"
#include "GloamMapGeometry.h"
#include "ObjectiveTestSupport.h"
#include "UnGameInfo.h"
#include "WorldLifeTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(MapGeometryTest, WorldYIsMapXWorldMinusXIsMapYAndHeightIsDropped) {
  // World (1, 2, 3) becomes (2, -1, 0): map X takes world Y, map Y takes world X negated, and Z is
  // zeroed.
  EXPECT_EQ(ToMapPoint(FVector(1, 2, 3)), FVector(2, -1, 0));
  // A plain comparison treats -0.0 and 0.0 as equal, so only the sign bit shows that the zero was
  // negated.
  EXPECT_TRUE(std::signbit(ToMapPoint(FVector(0, 5, 7)).Y)) << "the sign flips, so -0.0 appears";
  const FVector2D Offset = ToMapOffset(FVector(1, 2, 3), FVector(4, 8, 0));
  // The offset is the first point minus the second, in map axes: (2, -1) - (8, -4) = (-6, 3).
  EXPECT_EQ(Offset.X, -6.f);
  EXPECT_EQ(Offset.Y, 3.f);

  // The corners swap roles: the map box bounds both mapped corners.
  const FBox Map = ToMapBox(FBox(FVector(-100, 10, 0), FVector(300, 50, 90)));
  EXPECT_TRUE(Map.IsValid);
  // Mapping the corners alone gives (10, 100) and (50, -300), whose Y values are in the wrong
  // order. Minimum and maximum must be taken again per axis, or the box would be inside out.
  EXPECT_EQ(Map.Min, FVector(10, -300, 0));
  EXPECT_EQ(Map.Max, FVector(50, 100, 0));
}

TEST(MapGeometryTest, APointOnAnEdgeIsOutsideAndOnlyLargeRegionsShrink) {
  // The box has no height, yet the first point below, at Z 999, counts as inside: only X and Y are
  // compared, and both strictly.
  const FBox Box(FVector(0, 0, 0), FVector(100, 50, 0));
  const struct {
    FVector Point;
    bool bInside;
  } Points[] = {
      {FVector(50, 25, 999), true}, {FVector(0, 25, 0), false},  {FVector(100, 25, 0), false},
      {FVector(50, 0, 0), false},   {FVector(50, 50, 0), false}, {FVector(-1, 25, 0), false},
  };
  for (const auto& Case : Points) {
    EXPECT_EQ(IsInsideMapRect(Case.Point, Box) != 0, Case.bInside) << Case.Point.X << " " << Case.Point.Y;
  }
  const struct {
    FBox Region;
    FLOAT Scale;
  } Regions[] = {
      {FBox(FVector(0, 0, 0), FVector(5760, 100, 0)), 0.5f},
      {FBox(FVector(0, 0, 0), FVector(100, 5760, 0)), 0.5f},
      {FBox(FVector(0, 0, 0), FVector(2880, 2880, 0)), 1.f},
      {FBox(FVector(0, 0, 0), FVector(0, 0, 0)), 1.f},
  };
  // The larger side decides, whichever axis it lies on: 5760 gives 0.5, while 2880 still gives 1.
  // An empty region must also give 1 rather than fail on its zero size.
  for (const auto& Case : Regions) EXPECT_FLOAT_EQ(MapRegionScale(Case.Region), Case.Scale) << Case.Region.Max.X;
}

class ObjectiveTargetsTest : public FWorldLifeTest {};

TEST_F(ObjectiveTargetsTest, AnActiveObjectiveCollectsItsLiveTargetsThenItsChildrensAndAnInactiveOneNothing) {
  AWorldLifeTestGameInfo* Game = StartGame();
  ASSERT_TRUE(Game);
  if (!Game->mObjectiveManager) Game->mObjectiveManager = ConstructObject<UGloamObjectiveManager>(Game);
  UGloamObjectiveManager* Objectives = Game->mObjectiveManager;
  AActor* A = Level->Spawn<APlayerStart>(FVector(100, 0, 50));
  AActor* B = Level->Spawn<APlayerStart>(FVector(200, 0, 50));
  AActor* Gone = Level->Spawn<APlayerStart>(FVector(300, 0, 50));
  UGloamObjective* Parent = ConstructObject<UGloamObjective>(Level->GetPackage(), FName(TEXT("Parent")));
  UGloamObjective* Child = ConstructObject<UGloamObjective>(Level->GetPackage(), FName(TEXT("Child")));
  Parent->mChildren.AddItem(Child);
  ForceObjectiveState(Objectives, Parent, GLOAMOBJ_Active);
  ForceObjectiveState(Objectives, Child, GLOAMOBJ_Active);
  // A location names its actor by path and class, not by pointer, so a target has to be looked up
  // when it is collected. Null leaves the path empty.
  auto LocationOf = [](const AActor* _Actor) {
    FGloamObjectiveLocation Location;
    if (_Actor) Location.mPathName = _Actor->GetPathName();
    if (_Actor) Location.mClass = _Actor->GetClass();
    return Location;
  };
  TArray<FGloamObjectiveLocation>& Locations = Objectives->GetObjectiveRecordOf(Parent)->mLocations;
  Locations.AddItem(LocationOf(A));
  Locations.AddItem(LocationOf(Gone));
  Locations.AddItem(LocationOf(nullptr));
  Locations.AddItem(LocationOf(A));
  Objectives->GetObjectiveRecordOf(Child)->mLocations.AddItem(LocationOf(B));
  // Destroyed only after its path was recorded, so the parent's list now names an actor that is no
  // longer live.
  ASSERT_TRUE(Gone->Destroy());

  TArray<AActor*> Targets;
  Parent->CollectTargets(Targets, FALSE);
  ASSERT_EQ(Targets.Num(), 2) << "duplicates are kept; a gone actor and an empty path are not";
  EXPECT_EQ(Targets(0), A);
  EXPECT_EQ(Targets(1), A);
  // The array is not emptied first: the two earlier entries stay, then A, A and the child's B
  // follow, which puts B at index 4.
  Parent->CollectTargets(Targets, TRUE);
  ASSERT_EQ(Targets.Num(), 5) << "appended";
  EXPECT_EQ(Targets(4), B);

  Targets.Empty();
  // Only the parent's state changes. The child is still active with a live target, so an empty
  // result shows that the parent's state stops the descent.
  Objectives->GetObjectiveRecordOf(Parent)->mState = GLOAMOBJ_Completed;
  Parent->CollectTargets(Targets, TRUE);
  EXPECT_EQ(Targets.Num(), 0) << "an inactive objective does not recurse either";
}

}  // namespace
