/*
 * Checks the geometry that navigation volumes and obstacle components hand on: terrain masks,
 * merged polygons, caps and footprints, the grounding test and the record of an obstacle's
 * transform. The volume tests share a fixture that spawns a volume, gives its brush a box and
 * refreshes its components, so that world positions are current before anything is asked. Expected
 * values are worked out from simple boxes and squares. Only the grounding test needs a built
 * floor; the polygon and mask tests need no level at all.
 */
#include <gtest/gtest.h>

#include "KynapseObstacleComponent.h"
#include "KynapseVolumes.h"
#include "TestLevelBuilder.h"
#include "UnPrimitiveComponent.h"
#include "UnStaticMeshComponent.h"

namespace {

TEST(KynapseTerrainTypeTest, NumbersBecomeMasks) {
  // 0 stands for all bits and 1 for none. From 2 on, the number n sets bit n - 2, counted modulo
  // 32: 33 gives bit 31, and 34 comes round to bit 0 again.
  const struct {
    INT TerrainType;
    DWORD Mask;
  } Cases[] = {{0, 0xFFFFFFFFu}, {1, 0u}, {2, 1u}, {3, 2u}, {33, 0x80000000u}, {34, 1u}};
  for (const auto& Case : Cases) EXPECT_EQ(TerrainTypeToMask(Case.TerrainType), Case.Mask) << Case.TerrainType;
}

TEST(KynapsePolygonMergeTest, NeighboursMergeAlongTheirSharedEdgeAndStrangersStayApart) {
  // Both squares wind the same way, so their shared edge runs from (1, 0) to (1, 1) here and back
  // from (1, 1) to (1, 0) in Right.
  const FKynapseVolumePolygon Left{{FVector(0, 0, 0), FVector(1, 0, 0), FVector(1, 1, 0), FVector(0, 1, 0)}};
  const FKynapseVolumePolygon Right{{FVector(1, 0, 0), FVector(2, 0, 0), FVector(2, 1, 0), FVector(1, 1, 0)}};
  const FKynapseVolumePolygon Far{{FVector(5, 5, 0), FVector(6, 5, 0), FVector(6, 6, 0)}};

  TArray<FKynapseVolumePolygon> Merged;
  MergeCoplanarPolygons({Left, Right}, Merged);
  ASSERT_EQ(Merged.Num(), 1);
  // The corners of the 2 x 1 rectangle, without the points halfway along its long sides.
  ASSERT_EQ(Merged[0].Vertices.Num(), 4);
  for (const FVector& Corner : {FVector(0, 0, 0), FVector(2, 0, 0), FVector(2, 1, 0), FVector(0, 1, 0)}) {
    EXPECT_TRUE(Merged[0].Vertices.ContainsItem(Corner)) << Corner.X << " " << Corner.Y;
  }

  Merged.Empty();
  MergeCoplanarPolygons({Left, Far}, Merged);
  EXPECT_EQ(Merged.Num(), 2);
}

class KynapseVolumeTest : public testing::Test {
protected:
  AKynapseVolume* SpawnVolume(UClass* _Class, const FVector& _Location, const FBox& _LocalBox,
                              const FRotator& _Rotation = FRotator()) {
    AKynapseVolume* Volume = Cast<AKynapseVolume>(Level.Spawn(_Class, _Location, _Rotation));
    // The box is in the volume's own space. The components must be updated after it is set, or the
    // brush would still answer with its old shape and place.
    Volume->BrushComponent->SetBox(_LocalBox);
    Volume->ForceUpdateComponents(FALSE);
    return Volume;
  }

  FTestLevelBuilder Level;
};

TEST_F(KynapseVolumeTest, CapsAreTheTopAndBottomFacesFlattenedAndTheFootprintIsTheBottom) {
  // A yaw of 8192 is an eighth of a turn. Turning about the vertical keeps the caps level, so the
  // heights stay 300 - 30 and 300 + 30.
  AKynapseVolume* Volume = SpawnVolume(AKynapseExclusionVolume::StaticClass(), FVector(100, 200, 300),
                                       FBox(FVector(-50, -40, -30), FVector(50, 40, 30)), FRotator(0, 8192, 0));
  TArray<FKynapseVolumePolygon> Top, Bottom;
  FLOAT MinZ = 0.f, MaxZ = 0.f;
  Volume->GetCapPolygons(Top, Bottom, MinZ, MaxZ);
  EXPECT_NEAR(MinZ, 270.f, 0.01f);
  EXPECT_NEAR(MaxZ, 330.f, 0.01f);
  // Four side faces of the box lie between the caps: none of them is a cap.
  ASSERT_EQ(Top.Num(), 1);
  ASSERT_EQ(Bottom.Num(), 1);
  // Exact equality is meant: the caps are flattened onto one height, so no rounding from the
  // rotation may remain.
  for (const FVector& Vertex : Top[0].Vertices) EXPECT_EQ(Vertex.Z, MaxZ);
  for (const FVector& Vertex : Bottom[0].Vertices) EXPECT_EQ(Vertex.Z, MinZ);

  TArray<FVector> Footprint;
  FLOAT FootMinZ = 0.f, FootMaxZ = 0.f;
  Volume->GetFootprint(Footprint, FootMinZ, FootMaxZ);
  ASSERT_EQ(Footprint.Num(), 4);
  // Turned by 45 degrees: the corner (50, 40) lands at 100 + 10 / sqrt 2, 200 + 90 / sqrt 2.
  UBOOL bFound = FALSE;
  // The footprint may start at any corner, so the expected one is looked for among all four.
  for (const FVector& Point : Footprint) {
    bFound |= Abs(Point.X - (100.f + 7.0711f)) < 0.05f && Abs(Point.Y - (200.f + 63.6396f)) < 0.05f;
  }
  EXPECT_TRUE(bFound);

  TArray<FVector> Floor;
  EXPECT_TRUE(Volume->GetFloorPoints(Floor));
  // Six faces of four vertices each: every one of the 8 corners appears three times, and the
  // duplicates are kept.
  EXPECT_EQ(Floor.Num(), 24) << "every vertex of the six faces";
  for (const FVector& Point : Floor) EXPECT_EQ(Point.Z, MinZ);
}

TEST_F(KynapseVolumeTest, AVolumeWithoutABrushAnswersNothing) {
  AKynapseVolume* Volume = SpawnVolume(AKynapseVolume::StaticClass(), FVector(0, 0, 0), FBox(FVector(-1, -1, -1), FVector(1, 1, 1)));
  // Taken away only after spawning, because SpawnVolume itself needs the brush.
  Volume->BrushComponent = nullptr;
  TArray<FKynapseVolumePolygon> Top, Bottom;
  // A height no call would produce here, so that an untouched output can be told from one set to
  // 0.
  FLOAT MinZ = -7.f, MaxZ = -7.f;
  Volume->GetCapPolygons(Top, Bottom, MinZ, MaxZ);
  // One point is put in beforehand to tell the two calls apart: GetFootprint appends and leaves it
  // there, while GetFloorPoints empties the array even when it fails.
  TArray<FVector> Points{FVector(1, 2, 3)};
  Volume->GetFootprint(Points, MinZ, MaxZ);
  EXPECT_EQ(Top.Num() + Bottom.Num(), 0);
  EXPECT_EQ(Points.Num(), 1) << "the footprint appends nothing";
  EXPECT_FALSE(Volume->GetFloorPoints(Points));
  EXPECT_EQ(Points.Num(), 0);
  EXPECT_EQ(MinZ, -7.f);
}

TEST_F(KynapseVolumeTest, GroundedUnderThePivotAndTheTooHighMarker) {
  Level.AddFloor(FVector(0, 0, 0), 1000.f, 1000.f);
  Level.Build();
  // In the first case the pivot is at 500 and the lowest vertex at 510, which counts as grounded
  // without any floor near. In the second the way from 20 down to -10 crosses the floor at 0. The
  // third ends at 470, far above it, and the fourth goes down where there is no floor.
  struct FCase {
    const TCHAR* What;
    FVector Location;
    FBox LocalBox;
    UBOOL bGrounded;
  } Cases[] = {
      {TEXT("pivot below its lowest vertex, in the air"), FVector(0, 0, 500), FBox(FVector(-50, -50, 10), FVector(50, 50, 60)), TRUE},
      {TEXT("over the floor, which the way down reaches"), FVector(0, 0, 20), FBox(FVector(-50, -50, -30), FVector(50, 50, 30)), TRUE},
      {TEXT("floating high above the floor"), FVector(0, 0, 500), FBox(FVector(-50, -50, -30), FVector(50, 50, 30)), FALSE},
      {TEXT("off the floor's edge"), FVector(3000, 0, 20), FBox(FVector(-50, -50, -30), FVector(50, 50, 30)), FALSE},
  };
  for (const FCase& Case : Cases) {
    auto* Volume = static_cast<AKynapseTerrainTypeVolume*>(
        SpawnVolume(AKynapseTerrainTypeVolume::StaticClass(), Case.Location, Case.LocalBox));
    EXPECT_EQ(Volume->IsGroundedUnderPivot(), Case.bGrounded) << Case.What;

    USpriteComponent* Marker = ConstructObject<USpriteComponent>(Volume, FName(TEXT("TooHighFromGround")));
    Volume->AttachComponent(Marker);
    // FALSE means that the move is still going on, when the marker shows for a volume that is not
    // grounded. The finished move below hides it in every case.
    Volume->PostEditMove(FALSE);
    EXPECT_EQ(Marker->HiddenEditor, Case.bGrounded ? 1u : 0u) << Case.What;
    Volume->PostEditMove(TRUE);
    EXPECT_EQ(Marker->HiddenEditor, 1u) << Case.What;
  }
}

}  // namespace

namespace {

TEST(KynapseObstacleSwitchTest, OnlyAChangeActsAndBothWaysRefreshTheTransformRecord) {
  FTestLevelBuilder Level;
  // The box spans 0 to 20, 10 to 30 and 20 to 40, so its middle is (10, 20, 30), which is the
  // location the component should record.
  AActor* Owner = Level.SpawnStaticMeshBox(FBox(FVector(0, 10, 20), FVector(20, 30, 40)));
  ASSERT_NE(Owner, nullptr);
  UKynapseObstacleComponent* Component = ConstructObject<UKynapseObstacleComponent>(Owner);
  Owner->AttachComponent(Component);

  Component->SetObstacleEnabled(TRUE);
  EXPECT_EQ(Component->bObstacleEnabled, 1u);
  EXPECT_EQ(Component->mCachedLocation, FVector(10, 20, 30));
  // Moved behind the component's back: enabling again changes nothing.
  Owner->Location = FVector(40, 50, 60);
  Owner->DrawScale = 2.f;
  // The component is already enabled, so the call returns without touching the record, although
  // location and scale have both changed.
  Component->SetObstacleEnabled(TRUE);
  EXPECT_EQ(Component->mCachedLocation, FVector(10, 20, 30));
  EXPECT_EQ(Component->mCachedDrawScale, 1.f);
  // Disabling takes the obstacles away and still refreshes the record.
  Component->SetObstacleEnabled(FALSE);
  EXPECT_EQ(Component->bObstacleEnabled, 0u);
  EXPECT_EQ(Component->mObstacles.Num(), 0);
  EXPECT_EQ(Component->mCachedLocation, FVector(40, 50, 60));
  EXPECT_EQ(Component->mCachedDrawScale, 2.f);
}

}  // namespace
