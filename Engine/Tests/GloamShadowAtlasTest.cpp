// The shadow atlas: its size by quality and platform, the shadows' projections, their placement
// in the atlas, the caster cap and the contact-hardening mip chain.
#include "GloamShadowAtlas.h"
#include "NullRHI.h"
#include "RHI.h"
#include "RenderingThread.h"
#include "SceneRenderTargets.h"
#include "SystemSettings.h"
#include "TestPortServices.h"
#include "UnCoreGlobals.h"
#include "UnShaderPlatform.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The platform, system settings and frame counter are globals that the tests overwrite, so they
// are saved first and put back afterwards. The caster cap's log state is reset on both sides, or a
// message logged by one test could silence the one another test expects.
class ShadowAtlasTest : public testing::Test {
protected:
  void SetUp() override {
    SavedPlatform = GetRHIShaderPlatform();
    SavedSettings = GSystemSettings;
    SavedFrame = GFrameCounter;
    ResetShadowCasterCapLog();
  }
  void TearDown() override {
    SetRHIShaderPlatform(SavedPlatform);
    GSystemSettings = SavedSettings;
    GFrameCounter = SavedFrame;
    ResetShadowCasterCapLog();
  }
  FTestPortServices Port;
  EShaderPlatform SavedPlatform = SP_PCD3D_SM3;
  FSystemSettings SavedSettings;
  QWORD SavedFrame = 0;
};

TEST_F(ShadowAtlasTest, TheAtlasSizeFollowsQualityPlatformAndContactHardening) {
  // Width and height are whole numbers of cells: 10 by 4 in the first row (5120 / 512 and 2048 /
  // 512), 15 wide with contact hardening on Shader Model 5 (1920 / 128), and 6 by 3 in the Shader
  // Model 3 row (3996 / 666 and 1998 / 666). MaxResolution limits the cell, so 256 gives 2560 by
  // 1024, but the directional resolution stays at 2048.
  struct FCase {
    DWORD Quality;
    EShaderPlatform Platform;
    UBOOL bCHS;
    INT MaxResolution;
    UINT Cell, Width, Height, Directional;
  } const Cases[] = {
      {2, SP_PCD3D_SM4, FALSE, 2048, 512, 5120, 2048, 2048},
      {0, SP_PCD3D_SM4, TRUE, 2048, 128, 1280, 512, 512},  // CHS only counts on Shader Model 5
      {0, SP_PCD3D_SM5, TRUE, 2048, 128, 1920, 512, 512},
      {3, SP_PCD3D_SM3, FALSE, 2048, 666, 3996, 1998, 1331},
      {2, SP_PCD3D_SM5, FALSE, 256, 256, 2560, 1024, 2048},
      {2, SP_PCD3D_SM5, FALSE, 0, 1, 10, 4, 2048},  // the setting is raised to 1
      {2, SP_PCD3D_SM5, FALSE, -5, 1, 10, 4, 2048},
  };
  for (const FCase& Case : Cases) {
    // The four inputs must be in place before the getters are called, since none is passed as an
    // argument.
    Port.ShadowResolution = Case.Quality;
    Port.bContactHardeningShadows = Case.bCHS;
    SetRHIShaderPlatform(Case.Platform);
    GSystemSettings.MaxWholeSceneShadowResolution = Case.MaxResolution;
    EXPECT_EQ(GetShadowAtlasCellSize(), Case.Cell) << Case.Quality << " " << Case.MaxResolution;
    EXPECT_EQ(GetShadowAtlasWidth(), Case.Width) << Case.Quality << " " << Case.MaxResolution;
    EXPECT_EQ(GetShadowAtlasHeight(), Case.Height) << Case.Quality << " " << Case.MaxResolution;
    EXPECT_EQ(GetWholeSceneShadowResolution(), Case.Directional) << Case.Quality;
  }
}

TEST_F(ShadowAtlasTest, APointLightShadowIsAPerspectiveOfTheScaledResolution) {
  SetRHIShaderPlatform(SP_PCD3D_SM4);
  Port.ShadowResolution = 3;
  FGloamProjectedShadow Shadow;
  // These flags are set beforehand to show that the setup replaces the flags rather than adding to
  // them: neither may survive.
  Shadow.Flags = SHADOWFLAG_Snap | SHADOWFLAG_CallerOrHalfResolution;
  SetupPointLightShadow(Shadow, FVector(1.f, 2.f, 3.f), 10.f, 110.f);
  EXPECT_EQ(Shadow.ResolutionX, 2662u);
  EXPECT_EQ(Shadow.Flags, (DWORD)(SHADOWFLAG_LightShadow | SHADOWFLAG_Perspective));
  EXPECT_EQ(Shadow.Origin, FVector(1.f, 2.f, 3.f));
  // With near 10 and far 110 the scale is 110 / (110 - 10) = 1.1 and the offset is -10 * 1.1 =
  // -11. Depth 10 then maps to 10 * 1.1 - 11 = 0, and depth 110 to 110, which is 1 after the
  // divide by w.
  EXPECT_FLOAT_EQ(Shadow.DepthScale, 1.1f);
  EXPECT_FLOAT_EQ(Shadow.DepthOffset, -11.f);
  // With row vectors this element copies z into w, which is what makes the projection a
  // perspective.
  EXPECT_FLOAT_EQ(Shadow.ShadowMatrices[0].M[2][3], 1.f);
  EXPECT_FLOAT_EQ(Shadow.ShadowMatrices[0].M[3][2], -11.f);
  EXPECT_EQ(Shadow.ShadowMatrices[0], Shadow.ShadowMatrices[1]);
  Port.ShadowResolution = 0;
  SetRHIShaderPlatform(SP_PCD3D_SM3);
  // The same shadow is set up again, so the resolution of 2662 from the first call has to be
  // overwritten.
  SetupPointLightShadow(Shadow, FVector(0.f, 0.f, 0.f), 1.f, 2.f);
  EXPECT_EQ(Shadow.ResolutionX, 256u);
}

TEST_F(ShadowAtlasTest, TheCubeFacesTurnTheLightsAxes) {
  // Face 0 sends the light's x to z, y to x and z to y.
  const FMatrix Face = GetPointLightShadowFaceMatrix(0, FMatrix::Identity);
  // The components 1, 2 and 3 differ, so the result shows where each axis went: the 1 from x
  // arrives in z, the depth axis, and face 0 therefore looks along the light's +x.
  const FVector4 Moved = Face.TransformFVector4(FVector4(1.f, 2.f, 3.f, 1.f));
  EXPECT_EQ(FVector(Moved.X, Moved.Y, Moved.Z), FVector(2.f, 3.f, 1.f));
  // Face 5 leaves the axes in their places and negates them, so it looks along the light's -z.
  const FVector4 Back = GetPointLightShadowFaceMatrix(5, FMatrix::Identity).TransformFVector4(FVector4(1.f, 2.f, 3.f, 1.f));
  EXPECT_EQ(FVector(Back.X, Back.Y, Back.Z), FVector(-1.f, -2.f, -3.f));
}

// With one texel per unit the resolution is twice the radius, made even and at least 2. The atlas
// scale fits the resolution plus a border of 6 on both sides, counted in steps of 8 texels: (116 +
// 12) / 8 = 16 and (2 + 12) / 8 = 1.75.
TEST_F(ShadowAtlasTest, ACascadeIsEvenAtLeastTwoAndAlignedToEightTexels) {
  struct FCase {
    FLOAT Radius, CenterX;
    UINT Resolution;
    // OffsetX is minus half the scale, less the part of a step needed to reach alignment. A centre
    // at 16 is already a multiple of 8 and gives -8. A centre at 13 lies 3 texels short of 16, so
    // it gives -8 - 3 / 8 = -8.375.
    FLOAT Scale, OffsetX;
  } const Cases[] = {
      {58.f, 13.f, 116, 16.f, -8.375f},
      {58.f, 16.f, 116, 16.f, -8.f},
      {57.5f, 0.f, 116, 16.f, -8.f},  // 115 made even
      {0.f, 0.f, 2, 1.75f, -0.875f},
  };
  for (const FCase& Case : Cases) {
    FGloamProjectedShadow Shadow;
    SetupWholeSceneCascade(Shadow, FMatrix::Identity, FVector(Case.CenterX, 0.f, 0.f), Case.Radius, 1.f, 1.f, FALSE);
    EXPECT_EQ(Shadow.ResolutionX, Case.Resolution) << Case.Radius;
    EXPECT_FLOAT_EQ(Shadow.AtlasScaleX, Case.Scale) << Case.Radius;
    EXPECT_FLOAT_EQ(Shadow.AtlasOffsetX, Case.OffsetX) << Case.CenterX;
    // The origin holds the negated centre: it is the translation that brings the centre to zero.
    EXPECT_EQ(Shadow.Origin, FVector(-Case.CenterX, 0.f, 0.f));
  }
  // A cube: both depth ranges agree, the far distance is G and the sphere holds the cube.
  FGloamProjectedShadow Cube;
  SetupWholeSceneCascade(Cube, FMatrix::Identity, FVector(0.f, 0.f, 0.f), 58.f, 1.f, 1.f, FALSE);
  const FLOAT G = 58.f;
  EXPECT_EQ(Cube.ShadowMatrices[0], Cube.ShadowMatrices[1]);
  EXPECT_FLOAT_EQ(Cube.FarDistance, G);
  // The corner of a cube with half side G lies G * sqrt(3) from its centre, so a smaller sphere
  // would cut off the corners.
  EXPECT_FLOAT_EQ(Cube.BoundingRadius, G * std::sqrt(3.f));
  EXPECT_EQ(Cube.Flags & SHADOWFLAG_Snap, (DWORD)SHADOWFLAG_Snap);
  // The half-resolution switch halves the texel: twice the resolution.
  FGloamProjectedShadow Half;
  SetupWholeSceneCascade(Half, FMatrix::Identity, FVector(0.f, 0.f, 0.f), 58.f, 1.f, 2.f, TRUE);
  EXPECT_EQ(Half.ResolutionX, 232u);
  EXPECT_EQ(Half.Flags & SHADOWFLAG_CallerOrHalfResolution, (DWORD)SHADOWFLAG_CallerOrHalfResolution);
  EXPECT_FLOAT_EQ(Half.FarDistance, 3.f * 58.f);
}

// ShadowRoundNearest sends halves upward: 0.5 gives 1, 1.5 gives 2 and -0.5 gives 0. ShadowRoundUp
// is a ceiling, so 2.25 gives 3 but -1.25 gives -1; the negative rows tell it apart from rounding
// away from zero.
TEST_F(ShadowAtlasTest, TheEnginesRoundingSendsHalvesToTheEvenNeighbour) {
  struct FCase {
    FLOAT Value;
    INT Nearest, Up;
  } const Cases[] = {{0.f, 0, 0}, {0.5f, 1, 1}, {1.5f, 2, 2}, {2.25f, 2, 3}, {-0.5f, 0, 0}, {-1.25f, -1, -1}};
  for (const FCase& Case : Cases) {
    EXPECT_EQ(ShadowRoundNearest(Case.Value), Case.Nearest) << Case.Value;
    EXPECT_EQ(ShadowRoundUp(Case.Value), Case.Up) << Case.Value;
  }
}

TEST_F(ShadowAtlasTest, AShadowShrinksIntoItsCellUnlessTheBorderLeavesNoRoom) {
  SetRHIShaderPlatform(SP_PCD3D_SM4);
  GSystemSettings.MaxWholeSceneShadowResolution = 2048;
  FGloamProjectedShadow Shadow;
  Shadow.CellX = 512;
  Shadow.CellY = 1024;
  Shadow.CellSizeX = Shadow.CellSizeY = 100;
  // A border of 10 on both sides of a 100 texel cell leaves 80, hence the scale of 0.8 in x and y.
  // Depth is not scaled.
  ComputeShadowAtlasCoordinates(Shadow, 10, FVector(0.f, 0.f, 0.f));
  EXPECT_FLOAT_EQ(Shadow.ShadowMatrices[0].M[0][0], 0.8f);
  EXPECT_FLOAT_EQ(Shadow.ShadowMatrices[1].M[1][1], 0.8f);
  EXPECT_FLOAT_EQ(Shadow.ShadowMatrices[0].M[2][2], 1.f);
  // The clamp rectangle reaches 2.8284 texels (2 * sqrt(2)) into the border, so it is a little
  // larger than the shrunken shadow: about 0.0717 to 0.9283 of the cell.
  EXPECT_NEAR(Shadow.ClampRect[0], (10.f - 2.8284f) / 100.f, 1e-6f);
  EXPECT_NEAR(Shadow.ClampRect[3], 1.f - (10.f - 2.8284f) / 100.f, 1e-6f);
  // Scale and bias are fractions of the whole 5120 by 2048 atlas: the cell's size first, then its
  // corner.
  EXPECT_FLOAT_EQ(Shadow.AtlasScaleBias[0], 100.f / 5120.f);
  EXPECT_FLOAT_EQ(Shadow.AtlasScaleBias[2], 512.f / 5120.f);
  EXPECT_FLOAT_EQ(Shadow.AtlasScaleBias[3], 1024.f / 2048.f);
  // The view position at the projection's centre lands in the cell's middle.
  EXPECT_FLOAT_EQ(Shadow.AtlasReference[0], (512.f + 50.f) / 5120.f);

  FGloamProjectedShadow Small;
  // Two borders of 10 use up the whole cell of 20. No positive scale is left, so the matrix stays
  // as it was and the clamp rectangle covers the full cell.
  Small.CellSizeX = Small.CellSizeY = 20;
  ComputeShadowAtlasCoordinates(Small, 10, FVector(0.f, 0.f, 0.f));
  EXPECT_EQ(Small.ShadowMatrices[0], FMatrix::Identity);
  EXPECT_FLOAT_EQ(Small.ClampRect[2], 1.f);
}

TEST_F(ShadowAtlasTest, TheLayoutWidensBordersOnlyForContactHardening) {
  SetRHIShaderPlatform(SP_PCD3D_SM5);
  GSystemSettings.MaxWholeSceneShadowResolution = 2048;
  // Without contact hardening the rectangle's width is 100 + 2 * 6 = 112, which fits under its
  // maximum of 120. With a border of 16 it would be 132, so 120 is used.
  struct FCase {
    UBOOL bCHS;
    FLOAT SourceRadius;
    INT CellSize, RowBorder, RectBorder, RectWidth;
  } const Cases[] = {
      {FALSE, 1.f, 256, 6, 6, 112},  // grown by 12
      {TRUE, 0.f, 256, 16, 16, 120},  // 10: the rectangle's own size is capped by its maximum
      {TRUE, 0.f, 16, 14, 16, 120},   // at most half the cell
      {TRUE, 1.f, 256, 64, 56, 120},  // 58, the rectangle's half of 100
  };
  for (const FCase& Case : Cases) {
    Port.bContactHardeningShadows = Case.bCHS;
    FGloamProjectedShadow RowShadows[2], RectShadow;
    RectShadow.ResolutionX = RectShadow.ResolutionY = 100;
    FGloamShadowLayout Layout;
    Layout.Lights.Add(1);
    // The reference points into the Lights array, so it is taken only after the light has been
    // added; growing the array later could leave it dangling.
    FGloamShadowLayoutLight& Light = Layout.Lights[0];
    Light.CellSize = Case.CellSize;
    Light.SourceRadius = Case.SourceRadius;
    // The light asks for contact hardening in each case, yet the first row still gets the narrow
    // border: the light's flag alone is not enough when the global switch is off.
    Light.bContactHardening = TRUE;
    Light.GroupA.OriginX = 1024;
    Light.GroupA.OriginY = 512;
    Light.GroupA.Slot = 0;
    // The layout holds plain pointers to these local shadows and writes the placement through
    // them, so they must stay alive and in place until the last check.
    Light.GroupA.Shadows.AddItem(&RowShadows[0]);
    Light.GroupA.Shadows.AddItem(&RowShadows[1]);
    FGloamShadowLayoutRect Rect;
    Rect.X = 7;
    Rect.Y = 9;
    Rect.MaxWidth = 120;
    Rect.MaxHeight = 300;
    Rect.Slot = 1;
    Rect.Shadow = &RectShadow;
    Light.GroupC.AddItem(Rect);
    LayoutWholeSceneShadows(Layout);
    EXPECT_EQ(RowShadows[0].Border, Case.RowBorder) << Case.bCHS << " " << Case.CellSize;
    EXPECT_EQ(RowShadows[1].CellX, 1024 + Case.CellSize) << "side by side in the slot";
    EXPECT_EQ(RowShadows[1].CellY, 512);
    EXPECT_EQ(RectShadow.Border, Case.RectBorder) << Case.bCHS << " " << Case.SourceRadius;
    EXPECT_EQ(RectShadow.CellSizeX, Case.RectWidth) << Case.bCHS << " " << Case.SourceRadius;
    EXPECT_EQ(RectShadow.CellX, 7);
    // Slots 0 and 1 are in use, so there must be two lists. The assert guards the indexing on the
    // next line.
    ASSERT_EQ(Layout.SlotLists.Num(), 2);
    EXPECT_EQ(Layout.SlotLists[1][0], &RectShadow);
    // The expected value is the same for cells of 16 and 256. The divisor is asked for and not
    // written out, because contact hardening changes the atlas width between the rows.
    EXPECT_FLOAT_EQ(Light.UVScaleBiasA[0], 1024.f / (FLOAT)GetShadowAtlasWidth());
  }
}

TEST_F(ShadowAtlasTest, TheCasterCapIsLoggedOnceInAThousandFramesAndShadowsWithoutCastersAreEmpty) {
  // Two primitives make 10000 elements, still under the cap of 13797, so the third is admitted and
  // takes the total to 15000. The cap is thus checked between primitives and doesn't split one.
  TArray<FGloamShadowCasterPrimitive> Casters(3);
  for (FGloamShadowCasterPrimitive& Primitive : Casters) {
    Primitive.Elements.Add(5000);
    for (FGloamShadowCasterElement& Element : Primitive.Elements) Element.Flags = SHADOWCASTER_CastsShadow;
  }
  const TCHAR* Line = TEXT("Maximum shadow caster limit was exceeded. Capping to 13797 casters.");
  // Each call starts with an empty element array and a new shadow, but the captured log keeps
  // growing. The returned number is therefore the total of matching lines so far, not those of
  // this call.
  auto Gather = [&](QWORD _Frame) {
    GFrameCounter = _Frame;
    TArray<FGloamShadowCasterElement> Elements;
    FGloamProjectedShadow Shadow;
    GatherShadowCasters(Shadow, Casters, Elements);
    EXPECT_EQ(Shadow.LastCaster, 15000) << "a primitive adds all its elements";
    INT Logged = 0;
    for (const FString& Text : Port.LinesTagged(TEXT("Render"))) Logged += Text == Line ? 1 : 0;
    return Logged;
  };
  // Frame 5000 logs. Frame 6000 is exactly 1000 later and stays silent; only at 6001, a distance
  // of 1001, does the line appear again.
  EXPECT_EQ(Gather(5000), 1);
  EXPECT_EQ(Gather(5001), 1);
  EXPECT_EQ(Gather(6000), 1);
  EXPECT_EQ(Gather(6001), 2);

  TArray<FGloamShadowCasterPrimitive> Receivers(1);
  Receivers[0].Elements.Add(3);
  TArray<FGloamShadowCasterElement> Elements;
  // Four elements are already in the array, as if from an earlier shadow. The gathering must
  // append, so this shadow's range begins at 4 and the total becomes 7.
  Elements.Add(4);
  FGloamProjectedShadow Shadow;
  GatherShadowCasters(Shadow, Receivers, Elements);
  EXPECT_EQ(Elements.Num(), 7);
  EXPECT_EQ(Shadow.FirstCaster, 4);
  // The range holds three elements, but none was given the shadow-casting flag, so a range that
  // isn't empty can still count as having no casters.
  EXPECT_FALSE(Shadow.HasCasters());
}

class ShadowAtlasRenderingTest : public ShadowAtlasTest {
protected:
  void SetUp() override {
    // The base class goes first so that it saves the platform and settings before they are changed
    // here.
    ShadowAtlasTest::SetUp();
    RHIInit(TRUE);
    SetRHIShaderPlatform(SP_PCD3D_SM5);
    GSystemSettings.MaxWholeSceneShadowResolution = 2048;
    GSceneRenderTargets.ReleaseResource();
  }
  void TearDown() override {
    // The targets are released and the queue is flushed while the RHI still exists. The base class
    // restores the globals last.
    GSceneRenderTargets.ReleaseResource();
    FlushRenderingCommands();
    RHIExit();
    ShadowAtlasTest::TearDown();
  }
  FNullRHICommandContext& Context() { return GetNullRHI()->GetContext(); }
};

TEST_F(ShadowAtlasRenderingTest, AShadowDrawsItsCastersInsideItsBorderHalvedForACascade) {
  TArray<FGloamShadowCasterElement> Elements;
  // The element in the middle gets no shadow-casting flag, so the three elements should yield two
  // draws.
  Elements.Add(3);
  Elements[0].Flags = SHADOWCASTER_CastsShadow;
  Elements[0].NumPrimitives = 12;
  Elements[2].Flags = SHADOWCASTER_CastsShadow;
  Elements[2].NumPrimitives = 4;
  FGloamProjectedShadow Shadow;
  Shadow.CellX = 100;
  Shadow.CellY = 200;
  Shadow.CellSizeX = Shadow.CellSizeY = 64;
  Shadow.Border = 10;
  Shadow.FirstCaster = 0;
  Shadow.LastCaster = 3;
  // The frame's list of draw calls accumulates, so the test compares counts before and after
  // instead of expecting a total.
  const INT Before = GetNullRHI()->GetCurrentFrameDrawCalls().Num();
  RenderShadowDepths(Shadow, Elements, 0, Elements.Num());
  EXPECT_EQ(GetNullRHI()->GetCurrentFrameDrawCalls().Num() - Before, 2) << "only the shadow-casting elements";
  // The viewport spans the whole cell, 100 to 164 by 200 to 264, while the scissor is drawn in by
  // the border of 10, giving 110 on the left and 254 at the bottom. The projection thus keeps the
  // cell's scale and only the border is protected.
  EXPECT_EQ(Context().ViewportMinX, 100u);
  EXPECT_EQ(Context().ViewportMaxY, 264u);
  EXPECT_TRUE(Context().bScissorEnabled);
  EXPECT_EQ(Context().ScissorMinX, 110u);
  EXPECT_EQ(Context().ScissorMaxY, 254u);
  // For this cascade index the scissor uses half the border: 100 + 10 / 2 = 105.
  Shadow.CascadeIndex = 1;
  RenderShadowDepths(Shadow, Elements, 0, Elements.Num());
  EXPECT_EQ(Context().ScissorMinX, 105u);
  // An empty range draws nothing.
  Shadow.LastCaster = Shadow.FirstCaster;
  const INT After = GetNullRHI()->GetCurrentFrameDrawCalls().Num();
  RenderShadowDepths(Shadow, Elements, 0, Elements.Num());
  EXPECT_EQ(GetNullRHI()->GetCurrentFrameDrawCalls().Num(), After);
}

TEST_F(ShadowAtlasRenderingTest, TheMipChainIsBuiltOnlyWithContactHardeningAndEndsAtTheRightEdge) {
  Port.bContactHardeningShadows = FALSE;
  GSceneRenderTargets.Allocate(64, 64);
  EXPECT_FALSE(BuildShadowMipChain());
  EXPECT_FALSE(GSceneRenderTargets.GetEntry(SRT_WholeSceneShadowDepthColorMip1, 0).Surface);

  Port.bContactHardeningShadows = TRUE;
  // Both calls to Allocate pass 64 by 64, so the size gives no sign that the targets must change;
  // the request is set along with the switch.
  Port.bSceneTargetReallocRequest = TRUE;
  GSceneRenderTargets.Allocate(64, 64);
  ASSERT_EQ(GSceneRenderTargets.GetEntry(SRT_WholeSceneShadowDepthColor, 0).Texture->SizeX, 7680u);
  // The columns are X, Y, width and height. Both sizes halve from level to level, X plus width is
  // 7680 on each row (5120 + 2560, 6400 + 1280), and each Y is the previous Y plus height: 0 +
  // 1024, 1024 + 512. The chain starts at 5120, to the right of the ten 512 texel cells.
  const UINT Expected[5][4] = {{5120, 0, 2560, 1024},
                               {6400, 1024, 1280, 512},
                               {7040, 1536, 640, 256},
                               {7360, 1792, 320, 128},
                               {7520, 1920, 160, 64}};
  // Levels count from 1, hence the Level - 1 in the table lookups.
  for (INT Level = 1; Level <= 5; ++Level) {
    UINT X = 0, Y = 0, SizeX = 0, SizeY = 0;
    GetShadowMipPlacement(Level, X, Y, SizeX, SizeY);
    EXPECT_EQ(X, Expected[Level - 1][0]) << Level;
    EXPECT_EQ(Y, Expected[Level - 1][1]) << Level;
    EXPECT_EQ(SizeX, Expected[Level - 1][2]) << Level;
    EXPECT_EQ(SizeY, Expected[Level - 1][3]) << Level;
  }
  const INT Before = GetNullRHI()->GetCurrentFrameDrawCalls().Num();
  EXPECT_TRUE(BuildShadowMipChain());
  const TArray<FNullRHIDrawCall> Draws = GetNullRHI()->GetCurrentFrameDrawCalls();
  // The assert comes before the lookups because Before + 9 is a valid index only if all ten draws
  // were recorded.
  ASSERT_EQ(Draws.Num() - Before, 10) << "five reductions, five copies back";
  EXPECT_EQ(Draws(Before).RenderTarget,
            GSceneRenderTargets.GetEntry(SRT_WholeSceneShadowDepthColorMip1, 0).Surface.GetReference());
  EXPECT_EQ(Draws(Before + 9).RenderTarget,
            GSceneRenderTargets.GetEntry(SRT_WholeSceneShadowDepthColor, 0).Surface.GetReference());
  // The last draw copies level 5 back into the atlas, so its viewport starts at that level's X
  // from the table.
  EXPECT_EQ(Draws(Before + 9).ViewportMinX, 7520u);
}

}  // namespace
