// The UI's 3D item previews: the fixed camera, the sizes a preview draws into, the depth surfaces
// pooled for the Mantle back end, the resource's target and display transform.
#include "GloamUIMeshRenderer.h"
#include "Mantle.h"
#include "NullRHI.h"
#include "RenderingThread.h"
#include "TestLevelBuilder.h"
#include "UnStaticMeshComponent.h"
#include "UnTextureRenderTarget.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Applies the translation as well as the rotation, so the results below are positions and not
// directions.
FVector Transformed(const FMatrix& _Matrix, const FVector& _Point) { return _Matrix.TransformFVector(_Point); }

// Runs the renderer on the null RHI, which records each draw call, so the tests can check what was
// drawn and with which depth surface without a graphics device.
class UIMeshRendererTest : public testing::Test {
protected:
  void SetUp() override {
    RHIInit(TRUE);
    Renderer = Level.Spawn<AGloamUIMeshRenderer>(FVector(0.f, 0.f, 0.f));
    ASSERT_TRUE(Renderer && Renderer->MeshComponent);
    Mesh = ConstructObject<UStaticMesh>(UObject::GetTransientPackage());
    // One triangle of three vertices, which is where the expected 1 primitive and 3 vertices of a
    // recorded draw come from.
    FStaticMeshLODModel Model;
    Model.Positions.AddItem(FVector(-10.f, 0.f, 0.f));
    Model.Positions.AddItem(FVector(10.f, 0.f, 0.f));
    Model.Positions.AddItem(FVector(0.f, 0.f, 20.f));
    for (INT Index : {0, 1, 2}) Model.Indices.AddItem(Index);
    Mesh->LODModels.AddItem(Model);
  }
  // A depth surface used in the current frame survives one advance and goes with the second, so
  // two calls empty the pool. Queued rendering commands are flushed before RHIExit() because they
  // still need the RHI.
  void TearDown() override {
    UninstallMantleDriver();
    AdvanceTemporaryDepthSurfaces();
    AdvanceTemporaryDepthSurfaces();
    Level.GetWorld()->CleanupWorld();
    FlushRenderingCommands();
    RHIExit();
  }
  UTextureRenderTarget2D* MakeTarget(INT _Size) {
    auto* Target = ConstructObject<UTextureRenderTarget2D>(UObject::GetTransientPackage());
    Target->Init(_Size, _Size, PF_A8R8G8B8);
    return Target;
  }
  // The list grows through the frame, so a test that draws several times compares the count before
  // and after. The return is a copy and does not follow later draws.
  TArray<FNullRHIDrawCall> Draws() const { return GetNullRHI()->GetCurrentFrameDrawCalls(); }

  FTestLevelBuilder Level;
  AGloamUIMeshRenderer* Renderer = nullptr;
  UStaticMesh* Mesh = nullptr;
};

}  // namespace

TEST(UIMeshPreviewCameraTest, TheCameraScalesWithTheBoundsAndTheYawTurnsBeforeTheDisplayTransform) {
  FGloamUIMeshRenderSettings Settings;
  // Two radii show what scales and what does not: the distance goes from 2.41 to 96.4, while the
  // half angle stays at 30.33 degrees.
  for (const FLOAT Radius : {1.f, 40.f}) {
    SCOPED_TRACE(Radius);
    const FGloamUIMeshPreviewMatrices Matrices = ComputeMeshPreviewMatrices(FVector(5.f, 0.f, 0.f), Radius, Settings);
    EXPECT_FLOAT_EQ(Matrices.CameraDistance, 2.41f * Radius);
    EXPECT_NEAR(Matrices.HalfViewAngle * 180.f / 3.14159265f, 30.33f, 0.01f) << "the same for every mesh";
    // The bounds' centre goes to the camera distance ahead; the origin is taken off first.
    const FVector Centre = Transformed(Matrices.Model, FVector(5.f, 0.f, 0.f));
    EXPECT_NEAR(Centre.X, 0.f, 1e-3f);
    // Ahead of the camera is negative Y, so for radius 40 the centre lands at (0, -96.4, 0).
    EXPECT_NEAR(Centre.Y, -2.41f * Radius, 1e-3f);
  }

  // A quarter turn about the vertical axis, then the display transform's shift along X.
  Settings.Rotation = FVector(90.f, 0.f, 0.f);
  Settings.Transform = FTranslationMatrix(FVector(10.f, 0.f, 0.f));
  const FGloamUIMeshPreviewMatrices Turned = ComputeMeshPreviewMatrices(FVector(0.f, 0.f, 0.f), 1.f, Settings);
  // The turn takes (1, 0, 0) to one unit along Y, and the shift then gives X = 10. In the other
  // order the point would be moved to (11, 0, 0) first and turned to X = 0.
  const FVector Point = Transformed(Turned.Model, FVector(1.f, 0.f, 0.f));
  EXPECT_NEAR(Point.X, 10.f, 1e-3f) << "turned before the shift, the point lies on the shifted axis";
  // The absolute value accepts a turn in either direction: Y is one unit to one side or the other
  // of -2.41.
  EXPECT_NEAR(std::fabs(Point.Y + 2.41f), 1.f, 1e-3f);
  EXPECT_NEAR(Point.Z, 0.f, 1e-3f);
}

TEST_F(UIMeshRendererTest, OnlyPreviewSizedTargetsAreDrawnWithTheSceneDepthWithoutMantle) {
  FGloamUIMeshRenderSettings Settings;
  const struct {
    INT Size;
    INT Draws;
  } Cases[] = {{256, 1}, {512, 1}, {1024, 0}, {128, 0}};
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Size);
    // Earlier rows have already drawn in this frame, so only the difference belongs to this one.
    const INT Before = Draws().Num();
    Renderer->RenderMeshToTexture(Mesh, MakeTarget(Case.Size), Settings);
    EXPECT_EQ(Draws().Num() - Before, Case.Draws);
  }
  // Starting from -1 shows that the zero below was written by the call and was not there before.
  INT HandedOut = -1, Released = -1;
  GetTemporaryDepthSurfaceCounts(HandedOut, Released);
  EXPECT_EQ(HandedOut, 0) << "without Mantle no temporary depth is made";
  ASSERT_GT(Draws().Num(), 0);
  EXPECT_EQ(Draws()(0).NumPrimitives, 1u);
  EXPECT_EQ(Draws()(0).NumVertices, 3u);
}

// The pool's counts move as follows: a surface is handed out when a preview draws, becomes
// released at the next advance, and is either taken again by a preview of its size or dropped at
// the advance after that.
TEST_F(UIMeshRendererTest, WithMantlePreviewsOfOneSizeShareATemporaryDepthForAFrame) {
  InstallMantleDriver(FMantleMachine());
  FGloamUIMeshRenderSettings Settings;
  Renderer->RenderMeshToTexture(Mesh, MakeTarget(256), Settings);
  Renderer->RenderMeshToTexture(Mesh, MakeTarget(256), Settings);
  Renderer->RenderMeshToTexture(Mesh, MakeTarget(512), Settings);
  const TArray<FNullRHIDrawCall> Calls = Draws();
  ASSERT_EQ(Calls.Num(), 3);
  EXPECT_TRUE(Calls(0).DepthStencilTarget);
  // The two small previews have different targets but the same size, and size is what picks the
  // surface. Three draws therefore need two surfaces.
  EXPECT_EQ(Calls(0).DepthStencilTarget, Calls(1).DepthStencilTarget);
  EXPECT_NE(Calls(0).DepthStencilTarget, Calls(2).DepthStencilTarget);
  INT HandedOut = 0, Released = 0;
  GetTemporaryDepthSurfaceCounts(HandedOut, Released);
  EXPECT_EQ(HandedOut, 2);

  // The next frame draws the small one only: the large one's depth is kept one frame, then goes.
  AdvanceTemporaryDepthSurfaces();
  Renderer->RenderMeshToTexture(Mesh, MakeTarget(256), Settings);
  // The advance released both surfaces and the small preview took its own back, which leaves one
  // handed out and one released.
  GetTemporaryDepthSurfaceCounts(HandedOut, Released);
  EXPECT_EQ(HandedOut, 1);
  EXPECT_EQ(Released, 1);
  AdvanceTemporaryDepthSurfaces();
  GetTemporaryDepthSurfaceCounts(HandedOut, Released);
  EXPECT_EQ(HandedOut, 0);
  EXPECT_EQ(Released, 1) << "only the small one's, drawn last frame";
}

// The resource becomes ready when it has a target and its display transform has changed since.
// Making the target alone is not enough.
TEST_F(UIMeshRendererTest, TheResourcesTargetAndTransformMakeItReady) {
  auto* Resource = ConstructObject<UGloamUIMeshTextureResource>(UObject::GetTransientPackage());
  FMatrix Shifted = FTranslationMatrix(FVector(0.f, 0.f, 3.f));
  Resource->SetDisplayTransform(Shifted);
  EXPECT_FALSE(Resource->IsReadyToRender()) << "no target yet";
  const FString Path = Resource->InitMeshTexture(1);
  ASSERT_TRUE(Resource->RenderTarget);
  EXPECT_EQ(Resource->RenderTarget->SizeX, 512);
  EXPECT_EQ(Resource->RenderTarget->SizeY, 512);
  EXPECT_EQ(Path, FString(TEXT("img://")) + Resource->RenderTarget->GetPathName());
  // A second call replaces the size on the same resource: argument 1 gave 512, argument 0 gives
  // 256, and the image path has to follow the current target.
  const FString SmallPath = Resource->InitMeshTexture(0);
  EXPECT_EQ(SmallPath, Resource->GetImagePath());
  EXPECT_EQ(Resource->RenderTarget->SizeX, 256);

  // The same matrix changes nothing; a NaN never counts as a change.
  Resource->SetDisplayTransform(Shifted);
  EXPECT_FALSE(Resource->IsReadyToRender());
  FMatrix NotANumber = Shifted;
  // One NaN element is enough to keep the whole matrix from counting as a change.
  NotANumber.M[0][0] = std::nanf("");
  Resource->SetDisplayTransform(NotANumber);
  EXPECT_FALSE(Resource->IsReadyToRender());
  // The stored matrix still shifts Z by 3, so the identity is a real change and makes the resource
  // ready.
  Resource->SetDisplayTransform(FMatrix::Identity);
  EXPECT_TRUE(Resource->IsReadyToRender());
  // Row 3 holds the translation, so this element went from 3 to 0.
  EXPECT_FLOAT_EQ(Resource->DisplayTransform.M[3][2], 0.f);
}
