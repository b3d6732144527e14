// The shared close-packed lattice: neighbour tables, matrices, node test and snapping.
#include "GloamLocalizedCloudLattice.h"
#include "UnMatrix.h"

#include <gtest/gtest.h>

namespace {

TEST(CloudLatticeHelpersTest, TheTwelveNeighboursLieAtUnitDistanceInTheirLayers) {
  for (INT Index = 0; Index < 12; ++Index) {
    FVector Offset, Direction;
    GetLatticeNeighbourOffset(Offset, Index);
    GetLatticeNeighbourDirection(Direction, Index);
    EXPECT_NEAR(Offset.Size(), 1.f, 1e-5f) << Index;
    EXPECT_NEAR((Offset - Direction).Size(), 0.f, 1e-5f) << Index;
    // The first six in the node's layer, three above, three below.
    const FLOAT Layer = Index < 6 ? 0.f : Index < 9 ? 0.8164966f : -0.8164966f;
    EXPECT_NEAR(Offset.Z, Layer, 1e-5f) << Index;
  }
}

TEST(CloudLatticeHelpersTest, NodesAreFoundWithinTheirToleranceAndTheOriginCounts) {
  FMatrix Inverse, Forward;
  BuildLatticeMatrices(1.f, Inverse, Forward);
  struct FCase {
    FVector Point;
    INT Coords[3];
    UBOOL bNode;
  } Cases[] = {
      {FVector(0.5f, 0.8660254f, 0.f), {0, 1, 0}, TRUE},
      {FVector(0.5f, 0.f, 0.f), {1, 0, 0}, FALSE},  // halves round up
      {FVector(-0.5f, 0.f, 0.f), {0, 0, 0}, FALSE},
      {FVector(0.f, 0.f, 0.f), {0, 0, 0}, TRUE},    // an exact match at the origin, where the tolerance is 0
      {FVector(0.f, 0.5773503f, 0.8164966f), {0, 0, 1}, TRUE},
      {FVector(0.5f, -0.28867513f, 0.8164966f), {1, -1, 1}, TRUE},
      {FVector(1.f, 0.f, 0.001f), {1, 0, 0}, FALSE},
  };
  for (const FCase& Case : Cases) {
    INT Coords[3] = {9, 9, 9};
    EXPECT_EQ(IsLatticeNode(Inverse, Case.Point, Coords), Case.bNode) << Case.Point.X << " " << Case.Point.Y;
    EXPECT_EQ(Coords[0], Case.Coords[0]);
    EXPECT_EQ(Coords[1], Case.Coords[1]);
    EXPECT_EQ(Coords[2], Case.Coords[2]);
  }
}

TEST(CloudLatticeHelpersTest, SnappingReanchorsTheMatricesOnTheNode) {
  FMatrix Inverse, Forward;
  FVector Snapped;
  INT Coords[3];
  SnapToLattice(FVector(0.4f, 0.1f, 0.f), 1.f, Inverse, Forward, Snapped, Coords);
  EXPECT_EQ(Snapped, FVector(0.f, 0.f, 0.f));
  EXPECT_EQ(Forward.GetOrigin(), FVector(0.f, 0.f, 0.f));
  SnapToLattice(FVector(61.f, 80.f, 1.f), 45.f, Inverse, Forward, Snapped, Coords);
  EXPECT_EQ(Coords[0], 0);
  EXPECT_EQ(Coords[1], 2);
  EXPECT_EQ(Coords[2], 0);
  EXPECT_NEAR((Snapped - FVector(45.f, 77.94229f, 0.f)).Size(), 0.f, 1e-3f);
  EXPECT_NEAR((Forward.GetOrigin() - Snapped).Size(), 0.f, 1e-4f);
  // The inverse now maps the node to the lattice's zero.
  EXPECT_NEAR(Inverse.TransformFVector(Snapped).Size(), 0.f, 1e-4f);
}

}  // namespace
