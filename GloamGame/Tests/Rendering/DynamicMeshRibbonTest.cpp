// Setting and clearing a dynamic mesh, the ribbons it builds along polylines, and the cube actor.
#include "GloamDynamicMeshComponent.h"
#include "GloamSkeletalMeshActor.h"
#include "NullRHI.h"
#include "RenderingThread.h"
#include "TestLevelBuilder.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Builds meshes in a component attached to a spawned actor and reads back its vertices, indices
// and bounds. A ribbon has two vertices for each point of its line, at 2 * i and 2 * i + 1, one on
// either side, and two triangles for each segment. The side is taken across both the segment and
// the view, so the view point passed in shapes the result. The cube builds its own mesh, with four
// vertices to a face.
const FLinearColor Red(1, 0, 0, 1), Blue(0, 0, 1, 0.5f), White(1, 1, 1, 1);

class DynamicMeshRibbonTest : public testing::Test {
protected:
  FTestLevelBuilder Level;
  AActor* Owner = nullptr;
  UGloamDynamicMeshComponent* Mesh = nullptr;

  void SetUp() override {
    // Rendering has to be up before the component is attached, as a mesh that is set gets a scene
    // proxy.
    RHIInit(TRUE);
    Owner = Level.Spawn<AGloamSkeletalMeshActor>(FVector(0.f, 0.f, 0.f));
    ASSERT_TRUE(Owner);
    Mesh = ConstructObject<UGloamDynamicMeshComponent>(Owner);
    Owner->AttachComponent(Mesh);
  }
  void TearDown() override {
    // Level is a member and outlives TearDown, so its world is cleaned up by hand. The commands
    // this queues are flushed next, and only then does the RHI go away.
    Level.GetWorld()->CleanupWorld();
    FlushRenderingCommands();
    RHIExit();
  }
  void Ribbon(const TArray<FVector>& _Points, const FVector& _View, FLOAT _TileLength = 0.f, FLOAT _VStart = 0.f,
              FLOAT _VEnd = 1.f) {
    // The ribbon is 10 wide at its first point and 30 at its last, with U from 0 to 1 across it,
    // red at the start and blue at the end.
    Mesh->BuildRibbon(_Points, _View, 10.f, 30.f, 0.f, 1.f, _VStart, _VEnd, _TileLength, Red, White, Blue, White);
  }
};

TEST_F(DynamicMeshRibbonTest, TwoPointsMakeOneQuadAndOneClearsIt) {
  Ribbon({FVector(0, 0, 0), FVector(100, 0, 0)}, FVector(50, 0, 500));
  ASSERT_EQ(Mesh->Vertices.Num(), 4);
  // Vertices 0 and 1 belong to the first point, 2 and 3 to the second. The triangles share the
  // edge between 1 and 2 and run along it in opposite directions, so both face the same way.
  EXPECT_EQ(Mesh->Indices, TArray<INT>({0, 2, 1, 1, 2, 3}));
  // Seen from above, the side is across the ribbon, half the width at each end.
  EXPECT_NEAR(std::fabs(Mesh->Vertices(0).Position.Y), 5.f, 1e-3f);
  EXPECT_NEAR(std::fabs(Mesh->Vertices(3).Position.Y), 15.f, 1e-3f);
  EXPECT_NEAR(Mesh->Vertices(0).Position.Y, -Mesh->Vertices(1).Position.Y, 1e-3f);
  EXPECT_EQ(Mesh->Vertices(0).TexCoord[0], 0.f);
  EXPECT_EQ(Mesh->Vertices(1).TexCoord[0], 1.f);
  EXPECT_EQ(Mesh->Vertices(0).Color, FColor(255, 0, 0, 255));
  // Alpha 0.5 * 255 = 127.5 is cut to 127.
  EXPECT_EQ(Mesh->Vertices(2).Color, FColor(0, 0, 255, 127)) << "the end colour, gamma on the colours only";
  EXPECT_EQ(Mesh->LocalBoundsMax.X, 100.f);
  EXPECT_NE(Mesh->GetSceneProxy(), nullptr);

  // The component still holds the quad, so this shows that a line too short for a segment empties
  // the lists and resets the bounds.
  Ribbon({FVector(0, 0, 0)}, FVector(50, 0, 500));
  EXPECT_EQ(Mesh->Vertices.Num(), 0);
  EXPECT_EQ(Mesh->Indices.Num(), 0);
  EXPECT_EQ(Mesh->LocalBoundsMax, FVector());
}

TEST_F(DynamicMeshRibbonTest, SettingNoMeshOverNoMeshDoesNothing) {
  TArray<FGloamDynamicMeshVertex> Two;
  // Two vertices cannot form a triangle, so this counts as no mesh, although the indices are in
  // range.
  Two.AddZeroed(2);
  TArray<INT> Three{0, 1, 0};
  Mesh->SetMeshData(Two, Three, TRUE);
  EXPECT_FALSE(Mesh->NeedsReattach());
  EXPECT_EQ(Mesh->Vertices.Num(), 0);

  TArray<FGloamDynamicMeshVertex> Triangle;
  Triangle.AddZeroed(3);
  // The other two vertices stay at the origin, so each bound mixes this vertex with zeros: the
  // minimum takes its Y of -2, the maximum its X of 4 and Z of 9.
  Triangle(1).Position = FVector(4, -2, 9);
  TArray<INT> Indices{0, 1, 2};
  Mesh->SetMeshData(Triangle, Indices, FALSE);
  EXPECT_TRUE(Mesh->NeedsReattach());
  EXPECT_EQ(Mesh->Vertices.Num(), 3);
  EXPECT_EQ(Triangle.Num(), 0) << "exchanged: the caller holds the old, empty lists";
  EXPECT_EQ(Mesh->LocalBoundsMin, FVector(0, -2, 0));
  EXPECT_EQ(Mesh->LocalBoundsMax, FVector(4, 0, 9));
}

TEST_F(DynamicMeshRibbonTest, ALineSeenAlongItselfTakesAnEarlierSegmentsSide) {
  // The later segments run along X straight at the view point, so segment and view direction are
  // parallel and their cross product is zero. The first segment runs along Y with the view in the
  // same plane, which gives a side along Z for the others to take over.
  Ribbon({FVector(0, 100, 0), FVector(0, 0, 0), FVector(100, 0, 0), FVector(200, 0, 0)}, FVector(300, 0, 0));
  ASSERT_EQ(Mesh->Vertices.Num(), 8);
  // Vertices 4 to 7 belong to the last two points, which touch only segments seen end on.
  for (INT Vertex = 4; Vertex < 8; ++Vertex) {
    const FVector& P = Mesh->Vertices(Vertex).Position;
    EXPECT_TRUE(std::isfinite(P.Z));
    EXPECT_NEAR(P.Y, 0.f, 1e-3f);
    EXPECT_GT(std::fabs(P.Z), 1.f) << "the side stands upright, across the earlier turn";
  }
}

TEST_F(DynamicMeshRibbonTest, VRunsOnceWithoutATileLengthAndRepeatsWithOne) {
  const TArray<FVector> Line{FVector(0, 0, 0), FVector(50, 0, 0), FVector(100, 0, 0)};
  const struct {
    const char* Name;
    FLOAT Tile, VStart, VEnd;
    // The points lie 0, 50 and 100 along the line. Without a tile length V is the share of the
    // whole, so 50 gives 0.5; with 40 it is 50 / 40 = 1.25 and 100 / 40 = 2.5. Reversed, it falls
    // from 1 at the same rate: 1 - 1.25 = -0.25.
    FLOAT V[3];
  } Cases[] = {
      {"once over the ribbon", 0.f, 0.f, 1.f, {0.f, 0.5f, 1.f}},
      {"every 40 units", 40.f, 0.f, 1.f, {0.f, 1.25f, 2.5f}},
      {"reversed: the tile index counts down from trunc(L / length)", 40.f, 1.f, 0.f, {1.f, -0.25f, -1.5f}},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    Ribbon(Line, FVector(50, 0, 500), Case.Tile, Case.VStart, Case.VEnd);
    for (INT Point = 0; Point < 3; ++Point) {
      EXPECT_NEAR(Mesh->Vertices(2 * Point).TexCoord[1], Case.V[Point], 1e-4f) << Point;
      EXPECT_EQ(Mesh->Vertices(2 * Point + 1).TexCoord[1], Mesh->Vertices(2 * Point).TexCoord[1]);
    }
  }
}

TEST_F(DynamicMeshRibbonTest, ARibbonOfNoLengthStaysFinite) {
  // Segment directions and total length are all zero here, so normalising or dividing by them
  // unguarded would put NaN in positions or V. Repeated points are kept: three still give six
  // vertices.
  Ribbon({FVector(5, 5, 5), FVector(5, 5, 5), FVector(5, 5, 5)}, FVector(5, 5, 500));
  ASSERT_EQ(Mesh->Vertices.Num(), 6);
  for (const FGloamDynamicMeshVertex& Vertex : Mesh->Vertices) {
    EXPECT_TRUE(std::isfinite(Vertex.Position.X) && std::isfinite(Vertex.Position.Y) && std::isfinite(Vertex.Position.Z));
    EXPECT_TRUE(std::isfinite(Vertex.TexCoord[1]));
  }
}

TEST_F(DynamicMeshRibbonTest, TheCubeHasSixOutwardFaces) {
  AGloamDynamicMeshCube* Cube = Level.Spawn<AGloamDynamicMeshCube>(FVector(0, 0, 0));
  ASSERT_NE(Cube, nullptr);
  UMaterial* Paint = ConstructObject<UMaterial>(Level.GetPackage());
  Cube->CubeMaterial = Paint;
  // Called by hand after the material is set, because this step must hand the material on to the
  // component.
  Cube->PostLoad();
  UGloamDynamicMeshComponent* CubeMesh = Cube->GetMeshComponent();
  ASSERT_NE(CubeMesh, nullptr);
  EXPECT_EQ(CubeMesh->Material, Paint);
  ASSERT_EQ(CubeMesh->Vertices.Num(), 24);
  ASSERT_EQ(CubeMesh->Indices.Num(), 36);
  TArray<FVector> Normals;
  for (INT Face = 0; Face < 6; ++Face) {
    const FVector Normal = CubeMesh->Vertices(4 * Face).TangentZ.ToVector();
    for (INT Corner = 0; Corner < 4; ++Corner) {
      const FGloamDynamicMeshVertex& Vertex = CubeMesh->Vertices(4 * Face + Corner);
      // The cube spans -1 to 1 about the origin, so a corner's dot product with its face's outward
      // normal is 1; an inward normal would give -1. The tolerance leaves room for the rounding of
      // the packed normal.
      EXPECT_NEAR(Vertex.Position | Normal, 1.f, 0.02f) << "face " << Face;
      EXPECT_EQ(Vertex.Color, FColor(0xFFFFFFFFu));
    }
    // Normals of two different faces give about 0 or -1, while a repeated face would give about 1.
    for (const FVector& Seen : Normals) EXPECT_LT(Seen | Normal, 0.5f) << "each face faces its own way";
    Normals.AddItem(Normal);
    // A face's last index is its fourth vertex, so indices move on by four a face: for face 2,
    // index 17 is vertex 11.
    EXPECT_EQ(CubeMesh->Indices(6 * Face + 5), 4 * Face + 3);
  }
  EXPECT_EQ(CubeMesh->LocalBoundsMin, FVector(-1, -1, -1));
}

}  // namespace
