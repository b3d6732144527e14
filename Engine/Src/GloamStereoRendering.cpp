/*
 * Builds a pair of eye matrices for a view and redraws the left eye's shared buffers as seen from
 * the right eye. BuildStereoViewMatrices fills both sets in the view, and SelectEye copies one
 * over the view's main matrices. RenderRightEyeReprojection draws one quad whose pixel shader gets
 * the left eye's textures and a left-to-right matrix computed from the two sets, so the sets must
 * be built before it runs.
 */
#include "GloamStereoRendering.h"

#include "GloamRenderPassSupport.h"
#include "GloamShaderRegistry.h"
#include "PdRenderSwitches.h"
#include "PortServices.h"
#include "ScenePostProcess.h"
#include "SceneRenderTargets.h"
#include "SceneRenderingStates.h"
#include "SystemSettings.h"
#include "UnArchive.h"
#include "UnMath.h"
#include "UnRandom.h"
#include "UnSceneRendering.h"

IMPLEMENT_SHADER_TYPE(, FVRStereoRemappingVertexShader, TEXT("VRStereoRemappingShader"), TEXT("VertexMain"), SF_Vertex,
                      GloamShaderMinPackageVersion, GloamShaderMinLicenseePackageVersion);
IMPLEMENT_SHADER_TYPE(, FVRStereoRemappingPixelShader, TEXT("VRStereoRemappingShader"), TEXT("PixelMain"), SF_Pixel,
                      GloamShaderMinPackageVersion, GloamShaderMinLicenseePackageVersion);

UBOOL IsStereoscopic3DOn() { return GetPortServices().GetPortDisplayOption(); }
UBOOL IsAnyStereoModeOn() { return VrModeEnabled || IsStereoscopic3DOn(); }

// Adds Sign * _Separation * (z - _Convergence) to clip x, so both eyes agree at the convergence
// depth and part in opposite directions before and behind it. With separation 0.02 and convergence
// 100, a point at z = 200 moves by 2, which is 0.01 after division by w = 200. M[3][0] is
// replaced, not added to.
FMatrix MakeStereoEyeProjection(const FMatrix& _Projection, FLOAT _Separation, FLOAT _Convergence, INT _Eye) {
  FMatrix Eye = _Projection;
  const FLOAT Sign = _Eye == 0 ? -1.f : 1.f;
  Eye.M[2][0] += Sign * _Separation;
  Eye.M[3][0] = -Sign * (_Separation * _Convergence);
  return Eye;
}

// One degree is 65536 / 360 rotator units, so 10 degrees becomes -1820 after truncation. The angle
// goes in as roll because roll turns about X, which in view space points right, and so tilts the
// view up or down.
FMatrix MakeVREyeRotation(FLOAT _EyePitchDegrees) {
  const INT Roll = (INT)(-_EyePitchDegrees * 182.04445f);
  return FRotationMatrix(FRotator(0, 0, Roll));
}

namespace {

void DeriveEyeSet(FSceneView::FEyeMatrices& _Set, const FMatrix& _View, const FMatrix& _Projection) {
  _Set.Projection = _Projection;
  _Set.InvProjection = _Projection.Inverse();
  _Set.View = _View;
  _Set.ViewProjection = _View * _Projection;
  _Set.InvViewProjection = _Set.ViewProjection.Inverse();
  const FMatrix InvView = _View.Inverse();
  _Set.EyeOrigin = InvView.GetOrigin();
  // The translation cancels the one inside the view matrix, so this matrix expects positions
  // relative to the eye, which keeps precision far from the world origin.
  _Set.TranslatedView = FTranslationMatrix(_Set.EyeOrigin) * _View;
  _Set.TranslatedViewProjection = _Set.TranslatedView * _Projection;
  _Set.InvTranslatedViewProjection = _Set.TranslatedViewProjection.Inverse();
  // An orthographic projection has 1 here and a perspective one 0. Without a single eye point the
  // vector holds a direction with w = 0, otherwise a position with w = 1.
  if (_Projection.M[3][3] == 1.f) {
    const FVector Direction = InvView.GetAxis(2);
    _Set.EyeVector = FVector4(Direction.X, Direction.Y, Direction.Z, 0.f);
  } else {
    _Set.EyeVector = FVector4(_Set.EyeOrigin.X, _Set.EyeOrigin.Y, _Set.EyeOrigin.Z, 1.f);
  }
}

// The multi-display layout's region of the viewport: the projections are moved to its centre.
void OffsetToDisplayRegion(FSceneView& _View) {
  if (_View.DisplayRegionId < 0) return;
  FPortDisplayRegion Region;
  if (!GetPortServices().FindDisplayRegion(_View.DisplayRegionId, Region)) return;
  INT Width = 0, Height = 0;
  GetPortServices().GetPortResolution(Width, Height);
  if (Width <= 0 || Height <= 0 || Region.Width <= 0 || Region.Height <= 0) return;
  // Takes the region's centre to clip space: a region 1920 wide at x = 0 of a 5760 display gives
  // 960 / 5760 * 2 - 1, about -0.667. The offset sits in the z row, so with w = z it is a constant
  // shift after the division.
  const FLOAT OffsetX = ((FLOAT)Region.X + 0.5f * Region.Width) / (FLOAT)Width * 2.f - 1.f;
  const FLOAT OffsetY = 1.f - ((FLOAT)Region.Y + 0.5f * Region.Height) / (FLOAT)Height * 2.f;
  auto Offset = [&](FMatrix& _Projection) {
    _Projection.M[2][0] += OffsetX;
    _Projection.M[2][1] += OffsetY;
  };
  Offset(_View.ProjectionMatrix);
  for (FSceneView::FEyeMatrices& Eye : _View.EyeMatrices) Offset(Eye.Projection);
}

}  // namespace

void BuildStereoViewMatrices(FSceneView& _View) {
  // Every view's random offset: the second draw, then the first.
  const INT First = appRand(), Second = appRand();
  _View.RandomViewOffset[0] = (FLOAT)Second / 65536.f;
  _View.RandomViewOffset[1] = (FLOAT)First / 65536.f;
  // Cleared before the early return, so a view reused after stereo was switched off does not keep
  // eye sets that SelectEye would still apply.
  _View.bHasEyeMatrices = FALSE;
  if (!IsAnyStereoModeOn()) return;
  const FLOAT Separation = GetPortServices().GetStereoSeparation();
  const FLOAT Convergence = GetPortServices().GetStereoConvergence();
  // Both eyes start from the projection before OffsetToDisplayRegion moves it, because that call
  // shifts the eye projections as well and they would otherwise be shifted twice. DeriveEyeSet has
  // to come after it, so that the inverses and products include the shift.
  FMatrix Projections[2] = {MakeStereoEyeProjection(_View.ProjectionMatrix, Separation, Convergence, 0),
                            MakeStereoEyeProjection(_View.ProjectionMatrix, Separation, Convergence, 1)};
  for (INT Eye = 0; Eye < 2; ++Eye) _View.EyeMatrices[Eye].Projection = Projections[Eye];
  OffsetToDisplayRegion(_View);
  const FMatrix EyeView =
      VrModeEnabled ? _View.ViewMatrix * MakeVREyeRotation(GSystemSettings.VREyePitch) : _View.ViewMatrix;
  for (INT Eye = 0; Eye < 2; ++Eye) DeriveEyeSet(_View.EyeMatrices[Eye], EyeView, _View.EyeMatrices[Eye].Projection);
  _View.bHasEyeMatrices = TRUE;
}

// Overwrites the view's own matrices but not the eye sets, so the eyes can be switched back and
// forth. Before BuildStereoViewMatrices runs again the view needs its original projection and view
// matrix back, or the eye offsets add up. An index other than 0 picks the second eye.
void SelectEye(FSceneView& _View, INT _Eye) {
  if (!_View.bHasEyeMatrices) return;
  const FSceneView::FEyeMatrices& Set = _View.EyeMatrices[_Eye ? 1 : 0];
  _View.ProjectionMatrix = Set.Projection;
  _View.InvProjectionMatrix = Set.InvProjection;
  _View.ViewMatrix = Set.View;
  _View.TranslatedViewMatrix = Set.TranslatedView;
  _View.TranslatedViewProjectionMatrix = Set.TranslatedViewProjection;
  _View.InvTranslatedViewProjectionMatrix = Set.InvTranslatedViewProjection;
  _View.ViewProjectionMatrix = Set.ViewProjection;
  _View.InvViewProjectionMatrix = Set.InvViewProjection;
  _View.ViewOrigin = Set.EyeOrigin;
  _View.ViewOriginVector = Set.EyeVector;
}

// ---- the stereo driver's scene-texture parameters ----

void FSceneTextureShaderParameters::BindGameParameters(const FShaderParameterMap& Map) {
  ViewportResNvStereoEnabledParameter.Bind(Map, TEXT("ViewportRes_NvStereoEnabled"));
  NvStereoFixTextureParameter.Bind(Map, TEXT("NvStereoFixTexture"));
}

void FSceneTextureShaderParameters::SerializeGameParameters(FArchive& Ar) {
  Ar << ViewportResNvStereoEnabledParameter << NvStereoFixTextureParameter;
}

// ---- the reprojection ----

FVRStereoRemappingPixelShader::FVRStereoRemappingPixelShader(const CompiledShaderInitializerType& _Init)
    : FGlobalShader(_Init) {
  if (!_Init.ParameterMap) return;
  const FShaderParameterMap& Map = *_Init.ParameterMap;
  SharedSceneDepth.Bind(Map, TEXT("SharedSceneDepth"));
  SharedSceneColor.Bind(Map, TEXT("SharedSceneColor"));
  SharedWorldNormalGBuffer.Bind(Map, TEXT("SharedWorldNormalGBuffer"));
  SharedLitReflectionGBuffer.Bind(Map, TEXT("SharedLitReflectionGBuffer"));
  SharedFocusVisionBuffer.Bind(Map, TEXT("SharedFocusVisionBuffer"));
  ReprojectFromLeftToRight.Bind(Map, TEXT("ReprojectFromLeftToRight"));
  ProjCoefsInvertedScreenRes.Bind(Map, TEXT("ProjCoefs_InvertedScreenRes"));
}

UBOOL FVRStereoRemappingPixelShader::Serialize(FArchive& Ar) {
  const UBOOL bOk = SerializeGloamShaderBase(*this, Ar);
  // Loading and saving share this line, so the order is the stored format and must match the data
  // already written.
  Ar << SharedSceneDepth << SharedSceneColor << SharedWorldNormalGBuffer << SharedLitReflectionGBuffer
     << SharedFocusVisionBuffer << ReprojectFromLeftToRight << ProjCoefsInvertedScreenRes;
  return bOk && !Ar.IsError();
}

// Takes a left-eye UV and depth through clip space and world to the right eye's UV; UV (0.25,
// 0.25) enters as clip (-0.5, 0.5). ClipToUV multiplies its 0.5 offsets by w, so one division by w
// at the end is enough and none is needed in between.
FMatrix ComputeReprojectFromLeftToRight(const FSceneView& _View) {
  static const FMatrix UVToClip(FPlane(2.f, 0.f, 0.f, 0.f), FPlane(0.f, -2.f, 0.f, 0.f), FPlane(0.f, 0.f, 1.f, 0.f),
                                FPlane(-1.f, 1.f, 0.f, 1.f));
  static const FMatrix ClipToUV(FPlane(0.5f, 0.f, 0.f, 0.f), FPlane(0.f, -0.5f, 0.f, 0.f), FPlane(0.f, 0.f, 1.f, 0.f),
                                FPlane(0.5f, 0.5f, 0.f, 1.f));
  const FSceneView::FEyeMatrices& Left = _View.EyeMatrices[0];
  const FSceneView::FEyeMatrices& Right = _View.EyeMatrices[1];
  return UVToClip * Left.InvViewProjection * Right.ViewProjection * ClipToUV;
}

void FVRStereoRemappingPixelShader::SetParameters(const FSceneView& _View) const {
  const FSceneRenderTargets& T = GSceneRenderTargets;
  // Point sampling keeps depths and normals from being blended across object edges.
  FRHISamplerState* Point = GetSceneSamplerState(SSS_PointClamp);
  SetTextureParameter(SharedSceneDepth, Point, T.GetTexture(SRT_VRSharedLeftEyeSceneDepthFloat).GetReference());
  SetTextureParameter(SharedSceneColor, Point, T.GetTexture(SRT_VRSharedLeftEyeSceneColor).GetReference());
  SetTextureParameter(SharedWorldNormalGBuffer, Point, T.GetTexture(SRT_VRSharedLeftEyeWorldNormalGBuffer).GetReference());
  SetTextureParameter(SharedLitReflectionGBuffer, Point,
                      T.GetTexture(SRT_VRSharedLeftEyeLitReflectionGBuffer).GetReference());
  SetTextureParameter(SharedFocusVisionBuffer, Point, T.GetTexture(SRT_VRSharedLeftEyeFocusVisionBuffer).GetReference());
  const FMatrix Reproject = ComputeReprojectFromLeftToRight(_View);
  SetPixelShaderValue(ReprojectFromLeftToRight, &Reproject, sizeof(FMatrix));
  const FMatrix& P = _View.EyeMatrices[0].Projection;
  const FLOAT Width = (FLOAT)Max(_View.ViewRect.Width(), 1), Height = (FLOAT)Max(_View.ViewRect.Height(), 1);
  // For a perspective projection the stored depth is M[2][2] + M[3][2] / z, so the first two
  // values let a shader recover z. The eye and display offsets touch just the x and y columns, so
  // these two are the same for both eyes.
  const FLOAT Coefficients[4] = {P.M[2][2], P.M[3][2], 1.f / Width, 1.f / Height};
  SetPixelShaderValue(ProjCoefsInvertedScreenRes, Coefficients, sizeof(Coefficients));
}

void RenderRightEyeReprojection(FSceneRenderer& _Renderer) {
  if (_Renderer.Views.Num() == 0) return;
  const FSceneView& View = *_Renderer.Views[0]->View;
  FSceneRenderTargets& T = GSceneRenderTargets;
  // 1. The scene colour with the G-buffers and the float depth as the further targets.
  _Renderer.BeginRenderingSceneColor();
  RHISetRenderTargetSlot(T.GetSurface(SRT_WorldNormalGBuffer), 1);
  RHISetRenderTargetSlot(T.GetSurface(SRT_LitReflectionGBuffer), 2);
  RHISetRenderTargetSlot(T.GetSurface(SRT_SceneDepthZFloat), 3);
  RHISetMRTColorWriteEnable(TRUE, 3);
  // 2. Every covered pixel writes its depth.
  RHISetRasterizerState(GetSceneRasterizerState(FRasterizerStateInitializerRHI()));
  RHISetBlendState(GetSceneBlendState(FBlendStateInitializerRHI()));
  RHISetDepthState(GetCommonDepthStencilState(CDS_WriteAlways));
  // 3.
  RHISetViewport(0, 0, 0.f, T.GetBufferSizeX(), T.GetBufferSizeY(), 1.f);
  RHISetScissorRect(FALSE, 0, 0, 0, 0);
  // 4.
  static FGloamBoundShaderState BoundState;
  FGlobalShaderMap* Map = GetGlobalShaderMap(GetRHIShaderPlatform());
  FVRStereoRemappingPixelShader* PixelShader = Map->GetShader<FVRStereoRemappingPixelShader>();
  BoundState.Set(Map->GetShader<FVRStereoRemappingVertexShader>(), PixelShader);
  // Comes after the bound state is set, because the values go to the pixel shader bound at that
  // time.
  if (PixelShader) PixelShader->SetParameters(View);
  // 5.
  DrawDenormalizedQuad((FLOAT)View.ViewRect.Min.X, (FLOAT)View.ViewRect.Min.Y, (FLOAT)View.ViewRect.Width(),
                       (FLOAT)View.ViewRect.Height(), 0.f, 0.f, 1.f, 1.f, T.GetBufferSizeX(), T.GetBufferSizeY(), 1, 1);
  // 6.
  RHISetRenderTargetSlot(nullptr, 3);
  // The additional targets and their write mask must be released before the scene colour is
  // finished, or later passes would go on writing to them.
  RHISetMRTColorWriteEnable(FALSE, 3);
  RHISetRenderTargetSlot(nullptr, 1);
  RHISetRenderTargetSlot(nullptr, 2);
  _Renderer.FinishRenderingSceneColor();
}
