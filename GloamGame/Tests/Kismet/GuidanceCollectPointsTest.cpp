// The guidance's point query round a position over the owner's probe: guidance points by where
// they stand, rails by where they pass nearest, within the horizontal radius and the half height;
// other segments never.
#include "GloamGuidance.h"

#include "GuidanceTestSupport.h"

#include <gtest/gtest.h>

namespace {

FGloamTraversalEdge Edge(BYTE _Kind, const FVector& _Start, const FVector& _End, DWORD _Flags, INT _Tag) {
  FGloamTraversalEdge Made = FGloamTraversalEdge::Make(_Start, _End, FVector(0, 0, 1), _Flags);
  Made.Kind = _Kind;
  Made.ElementIndex = _Tag;
  return Made;
}

TEST(GuidanceCollectPointsTest, PointsAndRailsWithinTheCylinderComeInListOrder) {
  FHeldProbe Held{TEXT("GuidanceCollectPoints")};
  // As runtime points land: every kind in the edge list.
  TArray<FGloamTraversalEdge>& Stored = Held.Probe->mEdges;
  // Round (0, 0, 100), radius 300, half height 50.
  Stored.AddItem(Edge(TEK_Segment, FVector(-1000, 200, 120), FVector(1000, 200, 120), TEF_Rail, 0));   // passes by: in
  Stored.AddItem(Edge(TEK_Point, FVector(100, 100, 140), FVector(100, 100, 140), 0, 1));              // in
  Stored.AddItem(Edge(TEK_Point, FVector(100, 100, 151), FVector(100, 100, 151), TEF_Rail, 2));       // too high
  Stored.AddItem(Edge(TEK_Segment, FVector(-1000, 0, 100), FVector(1000, 0, 100), TEF_Railing, 3));   // not a rail
  Stored.AddItem(Edge(TEK_Segment, FVector(-1000, 301, 100), FVector(1000, 301, 100), TEF_Rail, 4));  // too far
  Stored.AddItem(Edge(TEK_Segment, FVector(200, -200, 40), FVector(200, -200, 300), TEF_Rail, 5));    // upright, reaches the band: in
  Stored.AddItem(Edge(TEK_Triangle, FVector(0, 0, 100), FVector(10, 0, 100), TEF_Rail, 6));           // a surface: never

  TArray<FGloamTraversalEdge> Found;
  ASSERT_TRUE(UGloamEnvironmentProbeComponent::CollectPointsAround(Held.Owner, Found, FVector(0, 0, 100), 300.f, 50.f, 0));
  TArray<INT> Tags;
  for (const FGloamTraversalEdge& Each : Found) Tags.AddItem(Each.ElementIndex);
  EXPECT_EQ(Tags, (TArray<INT>{0, 1, 5}));

  Found.Empty();
  EXPECT_FALSE(UGloamEnvironmentProbeComponent::CollectPointsAround(Held.Owner, Found, FVector(0, 0, 1000), 300.f, 50.f, 0));
  EXPECT_EQ(Found.Num(), 0);
}

}  // namespace
