// The guidance's surface query of the frame search over the owner's probe: triangles whose nearest
// point, inside them or on their border, lies within the sphere, copied with the last stored first
// (the runtime ones, then the surfaces); other kinds never.
#include "GloamGuidance.h"

#include "GuidanceTestSupport.h"

#include <gtest/gtest.h>

namespace {

FGloamTraversalEdge Shape(BYTE _Kind, const FVector& _A, const FVector& _B, const FVector& _C, INT _Tag) {
  FGloamTraversalEdge Edge;
  Edge.Kind = _Kind;
  Edge.Start = _A;
  Edge.End = _B;
  Edge.Third = _C;
  Edge.ElementIndex = _Tag;
  return Edge;
}

TEST(GuidanceSurfacesInSphereTest, TrianglesReachedInsideOrOnTheBorderComeLastStoredFirst) {
  FHeldProbe Held{TEXT("GuidanceSurfacesInSphere")};
  // Surfaces 0: a wide triangle under the centre, its corners and sides far off; 1: out of reach.
  // Runtime points (in the edge list) 2: a segment through the centre; 3: a triangle whose corner
  // just touches the sphere.
  Held.Probe->mSurfaces.AddItem(Shape(TEK_Triangle, FVector(-500, -500, 0), FVector(500, -500, 0), FVector(0, 500, 0), 0));
  Held.Probe->mSurfaces.AddItem(Shape(TEK_Triangle, FVector(900, 900, 0), FVector(950, 900, 0), FVector(900, 950, 0), 1));
  Held.Probe->mEdges.AddItem(Shape(TEK_Segment, FVector(-10, 0, 10), FVector(10, 0, 10), FVector(0, 0, 0), 2));
  Held.Probe->mEdges.AddItem(Shape(TEK_Triangle, FVector(20, 0, 10), FVector(60, 0, 10), FVector(60, 40, 10), 3));

  TArray<FGloamTraversalEdge> Found;
  ASSERT_TRUE(Held.Probe->FindSurfacesInSphere(FVector(0, 0, 10), 20.f, Found));
  ASSERT_EQ(Found.Num(), 2);
  EXPECT_EQ(Found(0).ElementIndex, 3);
  EXPECT_EQ(Found(1).ElementIndex, 0);

  Found.Empty();
  EXPECT_FALSE(Held.Probe->FindSurfacesInSphere(FVector(0, 0, 10), 9.9f, Found)) << "the wide one lies 10 below";
  Held.Probe->Owner = nullptr;
  EXPECT_FALSE(Held.Probe->FindSurfacesInSphere(FVector(0, 0, 10), 20.f, Found)) << "a probe without an owner";
  EXPECT_EQ(Found.Num(), 0);
}

}  // namespace
