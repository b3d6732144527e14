// The stereo modes' eye matrices, the eye switch, the random view offset, the stereo driver's
// scene-texture parameters and the VR right eye's reprojection matrix.
#include "GloamStereoRendering.h"
#include "NullRHI.h"
#include "PdRenderSwitches.h"
#include "RenderTestSupport.h"
#include "RenderingThread.h"
#include "SystemSettings.h"
#include "TestPortServices.h"
#include "UnArchiveMemory.h"
#include "UnCanvas.h"
#include "UnMaterialShaderParameters.h"
#include "UnSceneProxy.h"

#include <gtest/gtest.h>

namespace {

// Checks stereo rendering from the matrices up to the draws. The view tests set the port services
// or the VR globals first and then call InitProjection, since the eye matrices are built there
// from the values of that moment; SelectEye afterwards overwrites the view's active matrices. The
// driver parameters are checked by binding and a save and load, and the canvas test counts render
// commands and draw calls on a null RHI.
class StereoRenderingTest : public testing::Test {
protected:
  void SetUp() override {
    SavedSettings = GSystemSettings;
    View.ViewRect = FIntRect(0, 0, 1280, 720);
    // A yaw of 16384 is a quarter of the 65536 units in a turn, so 90 degrees. The X of 100 comes
    // back as the expected eye origin.
    View.SetViewPoint(FVector(100.f, -50.f, 30.f), FRotator(0, 16384, 0));
  }
  // The settings and the VR switch are globals that outlive the fixture, so a test that changes
  // them would otherwise alter the views built by later tests.
  void TearDown() override {
    GSystemSettings = SavedSettings;
    VrModeEnabled = 0;
  }
  static void ExpectNear(const FMatrix& _A, const FMatrix& _B, FLOAT _Tolerance = 1e-4f) {
    for (INT Row = 0; Row < 4; ++Row) {
      for (INT Column = 0; Column < 4; ++Column) {
        EXPECT_NEAR(_A.M[Row][Column], _B.M[Row][Column], _Tolerance) << Row << "," << Column;
      }
    }
  }
  FTestPortServices Port;
  FSystemSettings SavedSettings;
  FSceneView View;
};

TEST_F(StereoRenderingTest, TheEyesProjectionsDifferByTheSeparationAndTheViewSetUpBuildsThem) {
  Port.bStereoscopic3D = TRUE;
  Port.StereoSeparation = 0.2f;
  Port.StereoConvergence = 50.f;
  View.InitProjection();
  ASSERT_TRUE(View.bHasEyeMatrices) << "the view's set-up builds the eyes";
  // These are references, not copies. SelectEye writes into View.ProjectionMatrix, so the
  // comparisons against P have to come before the first switch; afterwards P would already hold an
  // eye's projection.
  const FMatrix& P = View.ProjectionMatrix;
  const FMatrix& Left = View.EyeMatrices[0].Projection;
  const FMatrix& Right = View.EyeMatrices[1].Projection;
  EXPECT_FLOAT_EQ(Left.M[2][0], P.M[2][0] - 0.2f);
  // The separation times the convergence, 0.2 x 50 = 10. With the -0.2 on the depth row, a point
  // at depth 50 shifts by -0.2 x 50 + 10 = 0, so both eyes agree at the convergence distance and
  // part in front of it and behind it.
  EXPECT_FLOAT_EQ(Left.M[3][0], 10.f);
  EXPECT_FLOAT_EQ(Right.M[2][0], P.M[2][0] + 0.2f);
  EXPECT_FLOAT_EQ(Right.M[3][0], -10.f);
  EXPECT_EQ(Left.M[2][2], P.M[2][2]);
  // Stereoscopic 3D keeps the view matrix for both eyes; the derived forms follow the eye's projection.
  EXPECT_EQ(View.EyeMatrices[0].View, View.ViewMatrix);
  // Vectors are rows here, so the view matrix stands on the left of the projection.
  ExpectNear(View.EyeMatrices[1].ViewProjection, View.ViewMatrix * Right);
  ExpectNear(View.EyeMatrices[1].InvViewProjection * View.EyeMatrices[1].ViewProjection, FMatrix::Identity);
  EXPECT_NEAR(View.EyeMatrices[1].EyeOrigin.X, 100.f, 1e-3f);

  // The switch copies the eye's set into the active matrices.
  SelectEye(View, 1);
  EXPECT_EQ(View.ProjectionMatrix, Right);
  EXPECT_EQ(View.ViewProjectionMatrix, View.EyeMatrices[1].ViewProjection);
  EXPECT_EQ(View.InvTranslatedViewProjectionMatrix, View.EyeMatrices[1].InvTranslatedViewProjection);
  // Going back from eye 1 shows that the switch replaces the matrices with the stored set and does
  // not add an offset to what is active.
  SelectEye(View, 0);
  EXPECT_EQ(View.ProjectionMatrix, Left);
}

TEST_F(StereoRenderingTest, WithoutSeparationOnlyTheConvergenceTermIsCleared) {
  Port.bStereoscopic3D = TRUE;
  Port.StereoSeparation = 0.f;
  View.InitProjection();
  // A copy this time, so clearing one element leaves the view's matrix alone. With a separation of
  // 0 the depth-row shift is 0 as well, which leaves the two eyes identical.
  FMatrix Expected = View.ProjectionMatrix;
  Expected.M[3][0] = 0.f;
  EXPECT_EQ(View.EyeMatrices[0].Projection, Expected);
  EXPECT_EQ(View.EyeMatrices[1].Projection, Expected);
  // Both eyes agree: the reprojection maps every left-eye (u, v, depth) onto itself.
  const FMatrix Reproject = ComputeReprojectFromLeftToRight(View);
  for (const FVector4& Sample : {FVector4(0.25f, 0.75f, 0.5f, 1.f), FVector4(0.9f, 0.1f, 0.99f, 1.f)}) {
    // The result is homogeneous, so X and Y are divided by W before they are compared with the
    // sample.
    const FVector4 Moved = Reproject.TransformFVector4(Sample);
    EXPECT_NEAR(Moved.X / Moved.W, Sample.X, 1e-4f);
    EXPECT_NEAR(Moved.Y / Moved.W, Sample.Y, 1e-4f);
  }
}

TEST_F(StereoRenderingTest, VRTurnsBothEyesByTheirPitch) {
  VrModeEnabled = 1;
  GSystemSettings.VREyePitch = 0.f;
  View.InitProjection();
  ASSERT_TRUE(View.bHasEyeMatrices);
  EXPECT_EQ(View.EyeMatrices[0].View, View.ViewMatrix);
  EXPECT_EQ(View.EyeMatrices[1].View, View.ViewMatrix);

  GSystemSettings.VREyePitch = 10.f;
  // The new pitch takes effect only when the eye matrices are built again. The view's own matrix
  // stays unturned and serves as the base of the expected product below.
  View.InitProjection();
  // trunc(-10 x 182.04445) = -1820 rotator units of roll.
  const FMatrix Roll = FRotationMatrix(FRotator(0, 0, -1820));
  EXPECT_EQ(MakeVREyeRotation(10.f), Roll);
  ExpectNear(View.EyeMatrices[0].View, View.ViewMatrix * Roll);
  EXPECT_EQ(View.EyeMatrices[0].View, View.EyeMatrices[1].View);
}

TEST_F(StereoRenderingTest, OutsideTheStereoModesTheViewKeepsOnlyItsOwnMatricesAndStillGetsAnOffset) {
  View.InitProjection();
  EXPECT_FALSE(View.bHasEyeMatrices);
  const FMatrix Before = View.ProjectionMatrix;
  // Without eye matrices the switch must leave the active projection untouched, so callers may
  // select an eye outside the stereo modes too.
  SelectEye(View, 1);
  EXPECT_EQ(View.ProjectionMatrix, Before);
  // The offset is random, so one draw would prove little. Twenty set-ups check the half-open range
  // from 0 up to but not including 0.5.
  for (INT Draw = 0; Draw < 20; ++Draw) {
    View.InitProjection();
    for (const FLOAT Offset : View.RandomViewOffset) {
      EXPECT_GE(Offset, 0.f);
      EXPECT_LT(Offset, 0.5f);
    }
  }
}

TEST(StereoDriverParameters, AShaderWithoutThemStillBindsAndLoads) {
  FShaderParameterMap Empty;
  FSceneTextureShaderParameters Parameters;
  Parameters.Bind(Empty);
  EXPECT_FALSE(Parameters.ViewportResNvStereoEnabledParameter.IsBound());
  EXPECT_FALSE(Parameters.NvStereoFixTextureParameter.IsBound());

  FShaderParameterMap Full;
  Full.AddParameterAllocation(TEXT("ViewportRes_NvStereoEnabled"), 0, 12, 16);
  Full.AddParameterAllocation(TEXT("NvStereoFixTexture"), 0, 5, 1);
  FSceneTextureShaderParameters Bound;
  Bound.Bind(Full);
  ASSERT_TRUE(Bound.NvStereoFixTextureParameter.IsBound());
  TArray<BYTE> Bytes;
  FMemoryWriter Writer(Bytes);
  Writer << Bound;
  // Never bound, so the indices 12 and 5 checked below can only have come from the saved bytes.
  FSceneTextureShaderParameters Loaded;
  FMemoryReader Reader(Bytes);
  Reader << Loaded;
  EXPECT_FALSE(Reader.IsError());
  EXPECT_EQ(Loaded.ViewportResNvStereoEnabledParameter.GetAllocation().BaseIndex, 12);
  EXPECT_EQ(Loaded.NvStereoFixTextureParameter.GetBaseIndex(), 5);
}

class FCanvasTarget : public FRenderTarget {
public:
  UINT GetSizeX() const override { return 640; }
  UINT GetSizeY() const override { return 480; }
};

TEST(CanvasEyePasses, AStereoscopicFlushDrawsOncePerEyeAndADisallowedOneNothing) {
  FScopedNullRHI RHI;
  FScopedRenderingThread RenderingThread;
  FTestPortServices Port;
  FCanvasTarget Target;
  // Queues one tile, flushes the canvas and returns the number of canvas commands, with the draw
  // calls in _OutDraws. The stereo flag is set before the canvas exists, and the recorder and the
  // starting count are taken just before the flush. The draws happen on the rendering thread, so
  // they are counted after FlushRenderingCommands.
  auto Flush = [&](UBOOL _bStereo, DWORD _Modes, INT& _OutDraws) {
    Port.bStereoscopic3D = _bStereo;
    FCanvas Canvas(&Target);
    Canvas.SetAllowedModes(_Modes);
    DrawTile(&Canvas, 0, 0, 4, 4, 0, 0, 1, 1, FLinearColor::White, nullptr);
    FScopedRenderCommandRecorder Commands;
    const INT Before = RHI->GetCurrentFrameDrawCalls().Num();
    Canvas.Flush();
    FlushRenderingCommands();
    _OutDraws = RHI->GetCurrentFrameDrawCalls().Num() - Before;
    return Commands.Count(TEXT("CanvasRenderCommand"));
  };
  INT Draws = 0;
  EXPECT_EQ(Flush(TRUE, FCanvas::Allow_Flush, Draws), 2);
  EXPECT_EQ(Draws, 2);
  EXPECT_EQ(GStereoTargetEye, 1) << "the eye globals are reset after each pass";
  EXPECT_EQ(Flush(FALSE, FCanvas::Allow_Flush, Draws), 1);
  EXPECT_EQ(Draws, 1);
  EXPECT_EQ(Flush(TRUE, 0, Draws), 0) << "a flush that is not allowed enqueues nothing";
  EXPECT_EQ(Draws, 0);
}

}  // namespace
