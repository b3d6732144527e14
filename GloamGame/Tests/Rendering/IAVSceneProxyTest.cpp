// The IAV proxy's batches: grouping by light map up to 2,000 instances, merged world-space
// geometry that keeps its winding, shared-mesh batches, and the half floats of the attributes.
#include "GloamIAVSceneProxy.h"
#include "NullRHI.h"
#include "RecordingPDI.h"
#include "RenderingThread.h"
#include "TestLevelBuilder.h"
#include "UnMaterial.h"
#include "UnStaticMeshComponent.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Builds an instanced component from one-triangle meshes and checks how its scene proxy sorts the
// instances into batches. A test adds mesh entries, then instances that refer to them by index,
// and Draw makes a proxy from the component as it stands and records its static meshes. GetBatches
// then shows which instances went where. Each Draw replaces the proxy, so batches read from an
// earlier one are gone after it.
class IAVSceneProxyTest : public testing::Test {
protected:
  void SetUp() override {
    RHIInit(TRUE);
    Component = ConstructObject<UGloamIAVComponent>(Level.GetPackage());
    Triangle = MakeMesh(FVector(0, 0, 0), FVector(10, 0, 0), FVector(0, 10, 0));
  }
  void TearDown() override {
    // The proxy is owned by the fixture and not by a scene, so it has to be released here, before
    // the flush and the end of the device.
    Proxy.reset();
    FlushRenderingCommands();
    RHIExit();
    // The setting outlives the fixture, so it is put back for the tests that follow.
    FIAVSceneProxy::RenderingSetting() = 0;
  }
  // One LOD with one triangle and one material. The normals point along +Z, and with the corners
  // used for Triangle the winding agrees: (B - A) ^ (C - A) points along +Z too.
  UStaticMesh* MakeMesh(const FVector& _A, const FVector& _B, const FVector& _C) {
    UStaticMesh* Mesh = ConstructObject<UStaticMesh>(Level.GetPackage());
    FStaticMeshLODModel LOD;
    LOD.Positions = {_A, _B, _C};
    LOD.TangentX = {FVector(1, 0, 0), FVector(1, 0, 0), FVector(1, 0, 0)};
    LOD.TangentZ = {FVector(0, 0, 1), FVector(0, 0, 1), FVector(0, 0, 1)};
    LOD.UVs[0] = {FVector2D(0, 0), FVector2D(1, 0), FVector2D(0, 1)};
    LOD.Indices = {0, 1, 2};
    Mesh->LODModels.AddItem(LOD);
    Mesh->Materials.AddItem(ConstructObject<UMaterial>(Level.GetPackage()));
    return Mesh;
  }
  INT AddEntry(UStaticMesh* _Mesh, WORD _BatchingIndex = 0) {
    FGloamIAVMeshEntry Entry;
    Entry.Mesh = _Mesh;
    Entry.BatchingIndex = _BatchingIndex;
    return Component->MeshEntries.AddItem(Entry);
  }
  // Instances are appended, so their indices run on across calls; the expected index lists in the
  // tests depend on the order of these calls. The default kind 7 means no light map.
  void AddInstances(INT _Count, INT _Entry, const FMatrix& _Transform = FMatrix::Identity, BYTE _LightMapKind = 7) {
    for (INT Index = 0; Index < _Count; ++Index) {
      FGloamIAVInstance Instance;
      Instance.Transform = _Transform;
      Instance.MeshIndex = _Entry;
      Instance.LightMaps[0].Kind = _LightMapKind;
      Component->Instances.AddItem(Instance);
    }
  }
  std::vector<FMeshElement> Draw(UStaticMesh* _Shared = nullptr, UBOOL _bBatching = TRUE) {
    Proxy = std::make_unique<FIAVSceneProxy>(Component, _bBatching, _Shared);
    FRecordingPDI PDI;
    Proxy->DrawStaticElements(&PDI);
    return PDI.Meshes;
  }

  FTestLevelBuilder Level{TEXT("IAVMap")};
  UGloamIAVComponent* Component = nullptr;
  UStaticMesh* Triangle = nullptr;
  std::unique_ptr<FIAVSceneProxy> Proxy;
};

// 2,001 instances split into 2,000 and 1. Each instance brings its own three vertices, so the full
// batch has 6,000 of them and the highest index is 5,999. Its instance data takes 20 values per
// instance.
TEST_F(IAVSceneProxyTest, InstancesSharingLightMapsMakeBatchesOfAtMost2000) {
  AddInstances(2001, AddEntry(Triangle));
  const auto Meshes = Draw();
  ASSERT_EQ(Meshes.size(), 2u);
  ASSERT_EQ(Proxy->GetBatches().Num(), 2);
  EXPECT_EQ(Proxy->GetBatches()(0)->InstanceIndices.Num(), 2000);
  EXPECT_EQ(Proxy->GetBatches()(1)->InstanceIndices.Num(), 1);
  EXPECT_EQ(Meshes[0].NumPrimitives, 2000u);
  EXPECT_EQ(Meshes[0].MaxVertexIndex, 5999u) << "past what 16 bits count";
  EXPECT_EQ(Proxy->GetBatches()(0)->Indices.Last(), 5999u);
  EXPECT_EQ(Proxy->GetBatches()(0)->InstanceData.Num(), 2000 * 20);
}

TEST_F(IAVSceneProxyTest, LightMapKindsDecideWhoMergesAndWhoIsLeftToTheSharedMesh) {
  const INT Entry = AddEntry(Triangle);
  // Only kinds 0 to 5 are taken from the stored interactions: 6 reads as none (7).
  AddInstances(2, Entry, FMatrix::Identity, 6);
  AddInstances(1, Entry, FMatrix::Identity, 1);  // cannot be batched
  AddInstances(2, Entry, FMatrix::Identity, 3);  // the same (no) texture: one group
  AddInstances(1, AddEntry(Triangle, FGloamIAVMeshEntry::BATCH_NotMergeable));
  EXPECT_EQ(Draw().size(), 2u) << "without the shared mesh the rest is not drawn";
  EXPECT_EQ(Proxy->GetBatches()(0)->InstanceIndices, TArray<INT>({0, 1}));
  EXPECT_EQ(Proxy->GetBatches()(1)->InstanceIndices, TArray<INT>({3, 4}));
  // With a shared mesh the leftovers get a batch of their own: instance 2, whose light map kind
  // cannot be batched, and instance 5, whose entry is not mergeable. The batch draws the shared
  // mesh's single triangle, hence one primitive for two instances.
  UStaticMesh* Shared = MakeMesh(FVector(-1, -1, 0), FVector(1, -1, 0), FVector(-1, 1, 0));
  const auto Meshes = Draw(Shared);
  ASSERT_EQ(Meshes.size(), 3u);
  const FIAVBatch* Last = Proxy->GetBatches().Last();
  EXPECT_EQ(Last->SharedMesh, Shared);
  EXPECT_EQ(Last->InstanceIndices, TArray<INT>({2, 5}));
  EXPECT_EQ(Meshes[2].NumPrimitives, 1u);
  EXPECT_TRUE(Draw(Shared, FALSE).empty()) << "without batching nothing is drawn";
}

// Mirroring in X turns the second triangle round: (10, 0, 0) becomes (-10, 100, 0), and in the old
// index order its normal would point along -Z. The vertices keep their order, as positions 3 and 4
// show, so the indices have to be swapped to keep it facing +Z.
TEST_F(IAVSceneProxyTest, AMirroredInstanceKeepsItsTrianglesFacingOut) {
  const INT Entry = AddEntry(Triangle);
  AddInstances(1, Entry, FTranslationMatrix(FVector(100, 0, 0)));
  AddInstances(1, Entry, FScaleMatrix(FVector(-1, 1, 1)) * FTranslationMatrix(FVector(0, 100, 0)));
  Draw();
  ASSERT_EQ(Proxy->GetBatches().Num(), 1);
  const FIAVBatch* Batch = Proxy->GetBatches()(0);
  ASSERT_EQ(Batch->Indices.Num(), 6);
  for (INT Triangle = 0; Triangle < 2; ++Triangle) {
    const FVector& A = Batch->Positions(Batch->Indices(3 * Triangle));
    const FVector& B = Batch->Positions(Batch->Indices(3 * Triangle + 1));
    const FVector& C = Batch->Positions(Batch->Indices(3 * Triangle + 2));
    EXPECT_GT(((B - A) ^ (C - A)).Z, 0.f) << "triangle " << Triangle;
  }
  EXPECT_EQ(Batch->Positions(3), FVector(0, 100, 0));
  EXPECT_EQ(Batch->Positions(4), FVector(-10, 100, 0));
  // The per-instance record holds the transform transposed: row 0 is the X components.
  EXPECT_EQ(Batch->InstanceData(3), 100.f);
}

// Each instance's index equals its filter value, so the lists read as the filters that passed.
// Filter 0 passes under both settings, filter 2 only under 5 and filter 1 only under 2.
TEST_F(IAVSceneProxyTest, AvailabilityFollowsTheRenderingSetting) {
  const INT Entry = AddEntry(Triangle);
  for (BYTE Filter : {0, 1, 2}) {
    AddInstances(1, Entry, FMatrix::Identity, 6);
    Component->Instances.Last().Availability = Filter;
  }
  FIAVSceneProxy::RenderingSetting() = 5;
  ASSERT_EQ(Draw().size(), 1u);
  EXPECT_EQ(Proxy->GetBatches()(0)->InstanceIndices, TArray<INT>({0, 2}));
  FIAVSceneProxy::RenderingSetting() = 2;
  ASSERT_EQ(Draw().size(), 1u);
  EXPECT_EQ(Proxy->GetBatches()(0)->InstanceIndices, TArray<INT>({0, 1}));
}

TEST(IAVVertexFactoryTest, ShadersCompileForTwoCoordinateSetsAndFourMatrixRows) {
  FShaderCompilerEnvironment Environment;
  FBatchedStaticMeshVertexFactory::ModifyCompilationEnvironment(Environment);
  EXPECT_STREQ(Environment.FindDefine(TEXT("MAX_FACTORYTEXCOORDS")), "2");
  EXPECT_STREQ(Environment.FindDefine(TEXT("ELEMENTMATRIX_NBR_ROWS")), "4");
  EXPECT_STREQ(FBatchedStaticMeshVertexFactory::GetShaderFileName(), "LocalVertexFactoryBatch");
}

// 1.0009766 is one half-float step above 1 and gives 0x3C01; 1.0009 falls just short of that step
// and is cut down to 1, where rounding to nearest would go up. Values too large stop at 65504
// instead of becoming infinity, and 1e-6, below the smallest normal half of about 6.1e-5, becomes
// zero.
TEST(IAVHalfFloatTest, TruncatesAndClampsLikeTheEngine) {
  const struct {
    FLOAT Value;
    WORD Half;
  } Cases[] = {
      {0.f, 0x0000},     {1.f, 0x3C00},       {-2.f, 0xC000},   {0.5f, 0x3800},
      {65504.f, 0x7BFF}, {1e6f, 0x7BFF},      {-1e6f, 0xFBFF},  {1e-6f, 0x0000},
      {1.0009766f, 0x3C01}, {1.0009f, 0x3C00},
  };
  for (const auto& Case : Cases) EXPECT_EQ(IAVFloatToHalf(Case.Value), Case.Half) << Case.Value;
}

}  // namespace
