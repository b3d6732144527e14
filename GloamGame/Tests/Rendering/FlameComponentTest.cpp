// The flame: its trailing top, the quad its proxy draws, and its bounds.
#include "GloamFlameComponent.h"
#include "GloamSkeletalMeshActor.h"
#include "NullRHI.h"
#include "RecordingPDI.h"
#include "RenderingThread.h"
#include "TestLevelBuilder.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Drives a flame component through its scene proxy. SetUp attaches a flame of half width 5 and
// half height 10 to a spawned actor. The tests then move or change it, call Tick, and use Draw to
// record the meshes the proxy sends for one fixed camera. They tick after each change they expect
// to see drawn, because the proxy has nothing to draw until the first Tick.
class FlameComponentTest : public testing::Test {
protected:
  FTestLevelBuilder Level;
  UGloamFlameComponent* Flame = nullptr;

  void SetUp() override {
    RHIInit(TRUE);
    AActor* Owner = Level.Spawn<AGloamSkeletalMeshActor>(FVector(0.f, 0.f, 0.f));
    ASSERT_TRUE(Owner);
    Flame = ConstructObject<UGloamFlameComponent>(Owner);
    Flame->HalfWidth = 5.f;
    Flame->HalfHeight = 10.f;
    Flame->MaxLagDistance = 20.f;
    Flame->LagTime = 0.6f;
    Flame->FlameMaterial = ConstructObject<UMaterial>(Level.GetPackage());
    Owner->AttachComponent(Flame);
    ASSERT_NE(Flame->GetSceneProxy(), nullptr);
  }
  void TearDown() override {
    // The world gives up its components and their proxies first, the flush lets queued deletions
    // finish, and only then can the device go.
    Level.GetWorld()->CleanupWorld();
    FlushRenderingCommands();
    RHIExit();
  }
  FGloamFlameSceneProxy* Proxy() const { return static_cast<FGloamFlameSceneProxy*>(Flame->GetSceneProxy()); }
  // Writes the component's transform directly and leaves the owner where it is, so the next Tick
  // sees a jump without a re-attach.
  void MoveTo(const FVector& _Location) { Flame->LocalToWorld = FTranslationMatrix(_Location); }
  std::vector<FMeshElement> Draw(DWORD _Flags = PDF_DynamicElements) {
    FRecordingPDI PDI;
    FSceneView View;
    // Looking along +X: the view's right is +Y, its up +Z.
    View.ViewMatrix = FMatrix(FPlane(0, 0, 1, 0), FPlane(1, 0, 0, 0), FPlane(0, 1, 0, 0), FPlane(0, 0, 0, 1));
    Proxy()->DrawDynamicElements(&PDI, &View, SDPG_World, _Flags);
    return PDI.Meshes;
  }
};

TEST_F(FlameComponentTest, NothingIsDrawnBeforeTheFirstUpdateNorWhileDisabled) {
  EXPECT_TRUE(Draw().empty());
  Flame->Tick(0.1f);
  const auto Meshes = Draw();
  ASSERT_EQ(Meshes.size(), 1u);
  EXPECT_EQ(Meshes[0].NumPrimitives, 2u);
  EXPECT_EQ(Meshes[0].MaxVertexIndex, 3u);
  EXPECT_EQ(Meshes[0].IndexBuffer, &GetFlameQuadIndexBuffer());
  EXPECT_TRUE(Draw(0).empty()) << "another pass";
  Flame->bFlameEnabled = 0;
  Flame->Tick(0.1f);
  EXPECT_TRUE(Draw().empty());
  EXPECT_NE(Flame->FlameRenderData, nullptr) << "nothing is released";
}

// The first Tick settles the lagged point at the origin. After the jump to X = 100 the gap would
// be up to 100 units, but MaxLagDistance holds it to 20, so the top stands near X = 80.
TEST_F(FlameComponentTest, TheTopTrailsAtMostTheLagDistance) {
  Flame->Tick(0.1f);
  MoveTo(FVector(100, 0, 0));
  Flame->Tick(0.1f);
  const FGloamFlameUpdate& Update = Proxy()->GetUpdate();
  EXPECT_EQ(Update.BaseLocation, FVector(100, 0, 0));
  EXPECT_NEAR((Update.TopLocation - Update.BaseLocation).Size(), 20.f, 1e-3f);
  EXPECT_LT(Update.TopLocation.X, 100.f) << "behind the motion";
  ASSERT_EQ(Draw().size(), 1u);
  const FGloamFlameVertex* Quad = Proxy()->GetLastVertices();
  EXPECT_NEAR(Quad[0].Position.Z, -10.f, 1e-3f) << "the lower edge at the base";
  EXPECT_NEAR(Quad[0].Position.Y, -5.f, 1e-3f);
  EXPECT_NEAR(Quad[3].Position.Z, 10.f, 1e-3f);
  EXPECT_NEAR(Quad[3].Position.X, Update.TopLocation.X, 1e-3f);
  EXPECT_EQ(Quad[1].UV[0], 1.f);
  EXPECT_EQ(Quad[2].UV[1], 1.f);
}

TEST_F(FlameComponentTest, WithoutLagTheQuadStandsOverTheComponent) {
  Flame->LagTime = 0.f;
  Flame->Tick(0.1f);
  MoveTo(FVector(0, 300, 0));
  Flame->Tick(0.1f);
  EXPECT_EQ(Flame->LaggedLocation, FVector(0, 300, 0));
  EXPECT_EQ(Proxy()->GetUpdate().TopLocation, Proxy()->GetUpdate().BaseLocation);
  Flame->Tick(0.f);
  EXPECT_EQ(Flame->LaggedLocation, FVector(0, 300, 0)) << "a still frame does not divide by zero";
}

// The radius adds the quad's half diagonal, the longest lag and the larger offset: sqrt(5 * 5 + 10
// * 10) = 11.18, plus 20, plus 3, gives 34.18. The offsets are not summed, so the 1 to the right
// adds nothing. The sphere encloses the cube's corners, hence the factor sqrt(3).
TEST_F(FlameComponentTest, BoundsReachTheQuadTheLagAndTheLargerOffset) {
  Flame->OffsetRight = 1.f;
  Flame->OffsetUp = 3.f;
  Flame->UpdateBounds();
  const FLOAT R = appSqrt(125.f) + 20.f + 3.f;
  EXPECT_NEAR(Flame->Bounds.BoxExtent.X, R, 1e-3f);
  EXPECT_NEAR(Flame->Bounds.SphereRadius, appSqrt(3.f) * R, 1e-3f);
}

}  // namespace
