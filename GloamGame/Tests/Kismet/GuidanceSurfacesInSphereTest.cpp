// The guidance's surface query of the frame search: triangles whose nearest point, inside them or
// on their border, lies within the sphere, copied with the last stored first; other kinds never.
#include "GloamGuidance.h"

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
  FGloamGuidance Guidance;
  TArray<FGloamTraversalEdge>& Stored = Guidance.Edges.Edges;
  // 0: a wide triangle under the centre, its corners and sides far off; 1: out of reach; 2: a
  // segment through the centre; 3: a triangle whose corner just touches the sphere.
  Stored.AddItem(Shape(TEK_Triangle, FVector(-500, -500, 0), FVector(500, -500, 0), FVector(0, 500, 0), 0));
  Stored.AddItem(Shape(TEK_Triangle, FVector(900, 900, 0), FVector(950, 900, 0), FVector(900, 950, 0), 1));
  Stored.AddItem(Shape(TEK_Segment, FVector(-10, 0, 10), FVector(10, 0, 10), FVector(0, 0, 0), 2));
  Stored.AddItem(Shape(TEK_Triangle, FVector(20, 0, 10), FVector(60, 0, 10), FVector(60, 40, 10), 3));

  TArray<FGloamTraversalEdge> Found;
  ASSERT_TRUE(Guidance.FindSurfacesInSphere(nullptr, FVector(0, 0, 10), 20.f, Found));
  ASSERT_EQ(Found.Num(), 2);
  EXPECT_EQ(Found(0).ElementIndex, 3);
  EXPECT_EQ(Found(1).ElementIndex, 0);
  EXPECT_EQ(Stored.Num(), 4) << "edges that came from no mesh stay through the refresh";

  Found.Empty();
  EXPECT_FALSE(Guidance.FindSurfacesInSphere(nullptr, FVector(0, 0, 10), 9.9f, Found)) << "the wide one lies 10 below";
  EXPECT_EQ(Found.Num(), 0);
}

}  // namespace
