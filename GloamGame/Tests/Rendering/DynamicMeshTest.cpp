// The dynamic mesh: its bounds, the rendering thread's copies and what its proxy draws.
#include "GloamDynamicMeshComponent.h"
#include "GloamSkeletalMeshActor.h"
#include "NullRHI.h"
#include "RecordingPDI.h"
#include "RenderingThread.h"
#include "TestLevelBuilder.h"
#include "UnThreading.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class DynamicMeshTest : public testing::Test {
protected:
  FTestLevelBuilder Level;
  AActor* Owner = nullptr;

  void SetUp() override {
    RHIInit(TRUE);
    Owner = Level.Spawn<AGloamSkeletalMeshActor>(FVector(100.f, 0.f, 0.f));
    ASSERT_TRUE(Owner);
  }
  void TearDown() override {
    // The proxies go with their components, before the device does.
    Level.GetWorld()->CleanupWorld();
    FlushRenderingCommands();
    RHIExit();
  }

  // A mesh of NumVertices vertices along x and the given indices, attached to the owner.
  UGloamDynamicMeshComponent* MakeMesh(INT NumVertices, const std::vector<INT>& Indices, UBOOL bLocal = FALSE) {
    UGloamDynamicMeshComponent* Mesh = ConstructObject<UGloamDynamicMeshComponent>(Owner);
    for (INT i = 0; i < NumVertices; ++i) {
      FGloamDynamicMeshVertex Vertex;
      Vertex.Position = FVector((FLOAT)i, (FLOAT)(i % 2), 0.f);
      Mesh->Vertices.AddItem(Vertex);
    }
    for (INT Index : Indices) Mesh->Indices.AddItem(Index);
    Mesh->bLocalBounds = bLocal;
    Mesh->LocalBoundsMin = FVector(0.f, 0.f, 0.f);
    Mesh->LocalBoundsMax = FVector(10.f, 20.f, 30.f);
    Owner->AttachComponent(Mesh);
    return Mesh;
  }

  static std::vector<FMeshElement> Draw(UGloamDynamicMeshComponent* Mesh) {
    FRecordingPDI PDI;
    FSceneView View;
    FPrimitiveSceneProxy* Proxy = Mesh->GetSceneProxy();
    if (Proxy && Proxy->GetViewRelevance(&View).bDynamicRelevance) Proxy->DrawDynamicElements(&PDI, &View, SDPG_World);
    return PDI.Meshes;
  }
};

TEST_F(DynamicMeshTest, WholeTrianglesOfValidIndicesAreDrawnAndAnythingLessDrawsNothing) {
  struct FCase {
    const char* Name;
    INT Vertices;
    std::vector<INT> Indices;
    UINT Triangles;
  } const Cases[] = {
      {"one triangle", 3, {0, 1, 2}, 1},
      {"a quad", 4, {0, 1, 2, 2, 1, 3}, 2},
      {"seven indices: the last is left over", 4, {0, 1, 2, 2, 1, 3, 0}, 2},
      {"two vertices", 2, {0, 1, 1}, 0},
      {"two indices", 3, {0, 1}, 0},
      {"an index past the vertices", 4, {0, 1, 4}, 0},
      {"a negative index", 4, {0, -1, 2}, 0},
  };
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    UGloamDynamicMeshComponent* Mesh = MakeMesh(Case.Vertices, Case.Indices);
    const std::vector<FMeshElement> Meshes = Draw(Mesh);
    ASSERT_EQ(Meshes.size(), Case.Triangles ? 1u : 0u);
    if (Case.Triangles) {
      EXPECT_EQ(Meshes[0].NumPrimitives, Case.Triangles);
      EXPECT_EQ(Meshes[0].MaxVertexIndex, (UINT)Case.Vertices - 1);
      EXPECT_EQ(Meshes[0].FirstIndex, 0u);
      EXPECT_EQ(Meshes[0].Type, PT_TriangleList);
    }
    Owner->DetachComponent(Mesh);
  }
}

TEST_F(DynamicMeshTest, TheBuffersHoldTheCopiesAtTheVertexStrideAndThirtyTwoBitIndices) {
  FNullDynamicRHI* RHI = GetNullRHI();
  ASSERT_TRUE(RHI);
  // Global buffers other components made before (the flame's quad) live on: only the mesh's count.
  QWORD Before = 0;
  for (const FNullRHIResourceRecord& Record : RHI->GetLiveResources(RRT_None)) Before = Max(Before, Record.Serial);
  auto MadeByTheMesh = [&](ERHIResourceType _Type) {
    TArray<FNullRHIResourceRecord> Made;
    for (const FNullRHIResourceRecord& Record : RHI->GetLiveResources(_Type)) {
      if (Record.Serial > Before) Made.AddItem(Record);
    }
    return Made;
  };
  UGloamDynamicMeshComponent* Mesh = MakeMesh(4, {0, 1, 2, 2, 1, 3});
  const TArray<FNullRHIResourceRecord> VertexBuffers = MadeByTheMesh(RRT_VertexBuffer);
  const TArray<FNullRHIResourceRecord> IndexBuffers = MadeByTheMesh(RRT_IndexBuffer);
  ASSERT_EQ(VertexBuffers.Num(), 1);
  ASSERT_EQ(IndexBuffers.Num(), 1);
  EXPECT_EQ(VertexBuffers[0].Size, 4u * 32u);
  EXPECT_EQ(VertexBuffers[0].Usage, (DWORD)RUF_Static);
  EXPECT_EQ(IndexBuffers[0].Size, 6u * 4u);
  EXPECT_EQ(IndexBuffers[0].Stride, 4u);
  // Position, texture coordinate, colour and the two tangents from one stream of stride 32.
  const FGloamDynamicMeshSceneProxy* Proxy = static_cast<FGloamDynamicMeshSceneProxy*>(Mesh->GetSceneProxy());
  ASSERT_TRUE(Proxy);
  ASSERT_EQ(Proxy->GetVertexFactory().GetStreams().Num(), 1);
  EXPECT_EQ(Proxy->GetVertexFactory().GetStreams()[0].Stride, 32u);
  const FLocalVertexFactory::FDataType& Data = Proxy->GetVertexFactory().GetData();
  EXPECT_EQ(Data.TextureCoordinates.Offset, 12u);
  EXPECT_EQ(Data.ColorComponent.Offset, 20u);
  EXPECT_EQ(Data.TangentBasisComponents[0].Offset, 24u);
  EXPECT_EQ(Data.TangentBasisComponents[1].Offset, 28u);
  // A new mesh: re-attaching replaces the copies; the old buffers are let go.
  Mesh->Vertices.Remove(3);
  Mesh->Indices.Empty();
  for (INT Index : {0, 1, 2}) Mesh->Indices.AddItem(Index);
  Mesh->BeginDeferredReattach();
  Owner->UpdateComponents();
  FlushRenderingCommands();
  ASSERT_EQ(MadeByTheMesh(RRT_VertexBuffer).Num(), 1);
  EXPECT_EQ(MadeByTheMesh(RRT_VertexBuffer)[0].Size, 3u * 32u);
}

TEST_F(DynamicMeshTest, WithARenderingThreadTheCopiesGoThroughTheTransferCommand) {
  const UBOOL bWasSingleThreaded = GThreadingSingleThreaded;
  GThreadingSingleThreaded = TRUE;
  StartRenderingThread();
  {
    FScopedRenderCommandRecorder Commands;
    UGloamDynamicMeshComponent* Mesh = MakeMesh(4, {0, 1, 2, 2, 1, 3});
    FlushRenderingCommands();
    EXPECT_EQ(Commands.Count(TEXT("TransferVerticesCommand")), 1);
    EXPECT_EQ(Draw(Mesh).size(), 1u);
  }
  Level.GetWorld()->CleanupWorld();
  StopRenderingThread();
  GThreadingSingleThreaded = bWasSingleThreaded;
}

// A re-attach makes a new proxy every time (a rope does every frame): it may take the memory of
// one the rendering thread has deleted, never that of one it still holds.
TEST_F(DynamicMeshTest, ANewProxyTakesTheMemoryOfADeletedOneNeverOfOneStillHeld) {
  const UBOOL bWasSingleThreaded = GThreadingSingleThreaded;
  GThreadingSingleThreaded = TRUE;
  StartRenderingThread();
  {
    UGloamDynamicMeshComponent* Mesh = MakeMesh(4, {0, 1, 2, 2, 1, 3});
    FlushRenderingCommands();
    FPrimitiveSceneProxy* const First = Mesh->GetSceneProxy();
    ASSERT_TRUE(First);
    // The first one's deletion is queued behind the draws that may still use it.
    Mesh->BeginDeferredReattach();
    Owner->UpdateComponents();
    FPrimitiveSceneProxy* const Second = Mesh->GetSceneProxy();
    ASSERT_TRUE(Second);
    EXPECT_NE(Second, First);
    FlushRenderingCommands();
    EXPECT_EQ(Draw(Mesh).size(), 1u);
    Mesh->BeginDeferredReattach();
    Owner->UpdateComponents();
    EXPECT_EQ(Mesh->GetSceneProxy(), First);
    FlushRenderingCommands();
    // Made afresh in the kept memory: it draws the mesh it was sent.
    const std::vector<FMeshElement> Drawn = Draw(Mesh);
    ASSERT_EQ(Drawn.size(), 1u);
    EXPECT_EQ(Drawn[0].NumPrimitives, 2u);
  }
  Level.GetWorld()->CleanupWorld();
  StopRenderingThread();
  GThreadingSingleThreaded = bWasSingleThreaded;
}

TEST_F(DynamicMeshTest, WorldSpaceMeshesStayWhereTheyAreAndLocalOnesFollowTheirComponent) {
  UGloamDynamicMeshComponent* World = MakeMesh(3, {0, 1, 2}, FALSE);
  UGloamDynamicMeshComponent* Local = MakeMesh(3, {0, 1, 2}, TRUE);
  EXPECT_EQ(World->Bounds.Origin, FVector(5.f, 10.f, 15.f));
  EXPECT_EQ(World->Bounds.BoxExtent, FVector(5.f, 10.f, 15.f));
  EXPECT_NEAR(World->Bounds.SphereRadius, FVector(5.f, 10.f, 15.f).Size(), 1e-4f);
  EXPECT_EQ(Local->Bounds.Origin, FVector(105.f, 10.f, 15.f));

  Owner->SetLocation(FVector(300.f, 0.f, 0.f));
  FlushRenderingCommands();
  EXPECT_EQ(World->Bounds.Origin, FVector(5.f, 10.f, 15.f));
  EXPECT_EQ(Draw(World)[0].LocalToWorld, FMatrix::Identity);
  EXPECT_EQ(Local->Bounds.Origin, FVector(305.f, 10.f, 15.f));
  const FMeshElement LocalMesh = Draw(Local)[0];
  EXPECT_EQ(LocalMesh.LocalToWorld.GetOrigin(), FVector(300.f, 0.f, 0.f));
  EXPECT_FALSE(LocalMesh.ReverseCulling);

  // Mirrored: the culling turns round.
  Local->SetScale(-1.f);
  FlushRenderingCommands();
  EXPECT_TRUE(Draw(Local)[0].ReverseCulling);
}

}  // namespace
