/*
 * Draws full-view post-process passes over scene colour: cloak chase, FXAA and radial blur, plus a
 * view quad that can be cut into screenshot tiles. The three effect passes share one path: begin
 * the scene colour pass, bind a shader pair, set states, upload values computed by a plain helper,
 * draw the view quad and finish the pass. BeginSceneColorPass and FinishSceneColorPass must stay
 * paired and get the same last-effect flag. Shader classes with parameters bind them by name at
 * construction and serialize them in a fixed order after SerializeGloamShaderBase.
 * FGloamParameterListShader does the same for a list of names supplied by its creator.
 */
#include "GloamScreenEffectsRendering.h"

#include "GloamRenderPassSupport.h"
#include "GloamShaderRegistry.h"

#include "SceneRenderingStates.h"
#include "ScenePostProcess.h"
#include "UnArchive.h"
#include "UnCString.h"
#include "UnCoreGlobals.h"
#include "UnMathBase.h"
#include "UnSceneProxy.h"

IMPLEMENT_SHADER_TYPE(, FGloamPostProcessEffectCloakChaseVS, TEXT("GloamPostProcessCloakChase"), TEXT("CloakChaseVS"),
                      SF_Vertex, GloamShaderMinPackageVersion, GloamShaderMinLicenseePackageVersion);
IMPLEMENT_SHADER_TYPE(, FGloamPostProcessEffectCloakChasePS, TEXT("GloamPostProcessCloakChase"), TEXT("CloakChasePS"),
                      SF_Pixel, GloamShaderMinPackageVersion, GloamShaderMinLicenseePackageVersion);

// Zero-based column and row of the screenshot tile being drawn. GetScreenshotTileUVs clamps them
// to the tile grid when it reads them, so a stale index picks an edge tile instead of UVs outside
// the image.
INT GGloamScreenshotTileX = 0;
INT GGloamScreenshotTileY = 0;

// This stage has no parameters of its own, so the shared base data is the whole record.
UBOOL FGloamPostProcessEffectCloakChaseVS::Serialize(FArchive& Ar) { return SerializeGloamShaderBase(*this, Ar); }

FGloamPostProcessEffectCloakChasePS::FGloamPostProcessEffectCloakChasePS(const CompiledShaderInitializerType& _Init)
    : FGlobalShader(_Init) {
  const FShaderParameterMap& Map = GetGloamParameterMap(_Init);
  SceneTextures.Bind(Map);
  IntensityGainDesaturation.Bind(Map, TEXT("IntensityGainDesaturation"));
}

// The same operator both loads and saves, so the order here is the stored layout. Reordering or
// adding a parameter makes shaders saved earlier unreadable unless the minimum shader version is
// raised as well.
UBOOL FGloamPostProcessEffectCloakChasePS::Serialize(FArchive& Ar) {
  const UBOOL bOk = SerializeGloamShaderBase(*this, Ar);
  Ar << SceneTextures << IntensityGainDesaturation;
  return bOk && !Ar.IsError();
}

// Packs the settings in the order the single shader parameter IntensityGainDesaturation expects.
// Gain has a floor of 0.01 instead of 0, so it never reaches zero: Intensity 1.5, Gain 0,
// Desaturation 0.3 gives 1, 0.01, 0.3.
void GetCloakChaseShaderValues(const FGloamPostProcessCloakChaseParams& _Params, FLOAT _Out[3]) {
  _Out[0] = Clamp(_Params.Intensity, 0.f, 1.f);
  _Out[1] = Clamp(_Params.Gain, 0.01f, 1.f);
  _Out[2] = Clamp(_Params.Desaturation, 0.f, 1.f);
}

namespace {

// Kept at file scope so the bound state outlives a single call and can be set again on the next
// pass.
FGloamBoundShaderState GCloakChaseState;

}  // namespace

// _bLastEffectInGroup goes unchanged to the begin, draw and finish calls, which have to agree on
// which target is in use.
void RenderCloakChasePass(const FSceneView& _View, const FGloamPostProcessCloakChaseParams& _Params,
                          UBOOL _bLastEffectInGroup) {
  BeginSceneColorPass(_View, _bLastEffectInGroup);
  auto* VS = FindGloamGlobalShader<FGloamPostProcessEffectCloakChaseVS>();
  auto* PS = FindGloamGlobalShader<FGloamPostProcessEffectCloakChasePS>();
  GCloakChaseState.Set(VS, PS);
  SetOpaquePostProcessStates();
  // Alpha is masked out, so whatever the target holds there survives the pass.
  RHISetColorWriteMask(CW_RED | CW_GREEN | CW_BLUE);
  PS->SceneTextures.Set(_View.bMirrored, SSS_PointClamp);
  FLOAT Values[3];
  GetCloakChaseShaderValues(_Params, Values);
  // All three floats go up in one call, which is why they sit in one contiguous array.
  SetPixelShaderValue(PS->IntensityGainDesaturation, Values, sizeof(Values));
  DrawViewQuad(_View, _bLastEffectInGroup);
  FinishSceneColorPass(_View, _bLastEffectInGroup);
  // The write mask is device state that outlasts this pass. Without the reset, later draws would
  // go on losing their alpha.
  RHISetColorWriteMask(CW_RGBA);
}

// Writes the UV offset in the first two floats and the UV size in the last two. A resolution of
// zero or less means no tiling and gives the full 0 to 1 range. With 4 tiles per side, column 1
// and row 5, the row clamps to 3 and the result is 0.25, 0.75, 0.25, 0.25.
void GetScreenshotTileUVs(FLOAT _Out[4]) {
  const INT Tiles = GEngineSwitches.TiledShotResolution;
  if (Tiles <= 0) {
    _Out[0] = _Out[1] = 0.f;
    _Out[2] = _Out[3] = 1.f;
    return;
  }
  const FLOAT Size = 1.f / (FLOAT)Tiles;
  _Out[0] = (FLOAT)Clamp(GGloamScreenshotTileX, 0, Tiles - 1) * Size;
  _Out[1] = (FLOAT)Clamp(GGloamScreenshotTileY, 0, Tiles - 1) * Size;
  _Out[2] = _Out[3] = Size;
}

// Tiling needs both the caller's flag and a positive tiled-shot resolution; otherwise the ordinary
// view quad is drawn. _bAlpha decides whether the quad may overwrite the target's alpha.
void DrawViewMaterialQuad(const FSceneView& _View, const FMaterialRenderProxy* /*_Material*/, UBOOL _bScreenshotTiles,
                          UBOOL _bAlpha) {
  BeginSceneColorPass(_View, FALSE);
  SetOpaquePostProcessStates();
  RHISetColorWriteMask(_bAlpha ? CW_RGBA : (CW_RED | CW_GREEN | CW_BLUE));
  if (_bScreenshotTiles && GEngineSwitches.TiledShotResolution > 0) {
    // A clip-space tile at (-1, -1) of 2 x 2 with the tile's part of the effect.
    FLOAT UV[4];
    GetScreenshotTileUVs(UV);
    // Strip order is top left, top right, bottom left, bottom right. V grows downwards while
    // clip-space Y grows upwards, so the top vertices take the smaller V.
    const FFilterVertex Vertices[4] = {
        {FVector4(-1.f, 1.f, 0.f, 1.f), FVector2D(UV[0], UV[1])},
        {FVector4(1.f, 1.f, 0.f, 1.f), FVector2D(UV[0] + UV[2], UV[1])},
        {FVector4(-1.f, -1.f, 0.f, 1.f), FVector2D(UV[0], UV[1] + UV[3])},
        {FVector4(1.f, -1.f, 0.f, 1.f), FVector2D(UV[0] + UV[2], UV[1] + UV[3])},
    };
    // Four strip vertices make two triangles, hence the primitive count of 2.
    RHIDrawPrimitiveUP(PT_TriangleStrip, 2, Vertices, sizeof(FFilterVertex));
  } else {
    DrawViewQuad(_View, FALSE);
  }
  RHISetColorWriteMask(CW_RGBA);
  FinishSceneColorPass(_View, FALSE);
}

// ---- FXAA ----

IMPLEMENT_SHADER_TYPE(, FGloamPostProcessEffectFxaaVS, TEXT("GloamPostProcessFxaa"), TEXT("MainVS"), SF_Vertex,
                      GloamShaderMinPackageVersion, GloamShaderMinLicenseePackageVersion);
IMPLEMENT_SHADER_TYPE(, FGloamPostProcessEffectFxaaPS, TEXT("GloamPostProcessFxaa"), TEXT("MainPS"), SF_Pixel,
                      GloamShaderMinPackageVersion, GloamShaderMinLicenseePackageVersion);

namespace {


FGloamBoundShaderState GFxaaState;
FGloamBoundShaderState GRadialblurState;

}  // namespace

FGloamPostProcessEffectFxaaVS::FGloamPostProcessEffectFxaaVS(const CompiledShaderInitializerType& _Init)
    : FGlobalShader(_Init) {
  fxaaConsoleRcpFrameOpt.Bind(GetGloamParameterMap(_Init), TEXT("fxaaConsoleRcpFrameOpt"));
}
UBOOL FGloamPostProcessEffectFxaaVS::Serialize(FArchive& Ar) {
  const UBOOL bOk = SerializeGloamShaderBase(*this, Ar);
  Ar << fxaaConsoleRcpFrameOpt;
  return bOk && !Ar.IsError();
}

FGloamPostProcessEffectFxaaPS::FGloamPostProcessEffectFxaaPS(const CompiledShaderInitializerType& _Init)
    : FGlobalShader(_Init) {
  SceneTextures.Bind(GetGloamParameterMap(_Init));
  fxaaQualityRcpFrame.Bind(GetGloamParameterMap(_Init), TEXT("fxaaQualityRcpFrame"));
  fxaaConsoleRcpFrameOpt.Bind(GetGloamParameterMap(_Init), TEXT("fxaaConsoleRcpFrameOpt"));
  fxaaConsoleRcpFrameOpt2.Bind(GetGloamParameterMap(_Init), TEXT("fxaaConsoleRcpFrameOpt2"));
  fxaaConsole360RcpFrameOpt2.Bind(GetGloamParameterMap(_Init), TEXT("fxaaConsole360RcpFrameOpt2"));
}
UBOOL FGloamPostProcessEffectFxaaPS::Serialize(FArchive& Ar) {
  const UBOOL bOk = SerializeGloamShaderBase(*this, Ar);
  Ar << SceneTextures << fxaaQualityRcpFrame << fxaaConsoleRcpFrameOpt << fxaaConsoleRcpFrameOpt2
     << fxaaConsole360RcpFrameOpt2;
  return bOk && !Ar.IsError();
}

// Gives texel offsets for one buffer size; each dimension is raised to at least 1, so an empty
// buffer does not divide by zero. For 1280 x 720 the first set is 1/1280 and 1/720, and the others
// are those steps scaled by 0.5, 2, and 8 and -4.
FGloamFxaaConstants ComputeFxaaConstants(UINT _BufferSizeX, UINT _BufferSizeY) {
  const FLOAT W = (FLOAT)Max<UINT>(_BufferSizeX, 1), H = (FLOAT)Max<UINT>(_BufferSizeY, 1);
  return FGloamFxaaConstants{{1.f / W, 1.f / H, 0.f, 0.f},
                             {-0.5f / W, -0.5f / H, 0.5f / W, 0.5f / H},
                             {-2.f / W, -2.f / H, 2.f / W, 2.f / H},
                             {8.f / W, 8.f / H, -4.f / W, -4.f / H}};
}

void RenderFxaaPass(const FSceneView& _View) {
  BeginSceneColorPass(_View, FALSE);
  auto* VS = FindGloamGlobalShader<FGloamPostProcessEffectFxaaVS>();
  auto* PS = FindGloamGlobalShader<FGloamPostProcessEffectFxaaPS>();
  GFxaaState.Set(VS, PS);
  SetOpaquePostProcessStates();
  // The offsets come from the size of the whole render target buffer, not the view rectangle,
  // because they step through the scene texture's texels.
  const FGloamFxaaConstants C =
      ComputeFxaaConstants(GSceneRenderTargets.GetBufferSizeX(), GSceneRenderTargets.GetBufferSizeY());
  // Bilinear filtering matters here: half-texel offsets land between texels and are meant to blend
  // neighbours.
  PS->SceneTextures.Set(_View.bMirrored, SSS_BilinearClamp);
  SetPixelShaderValue(PS->fxaaQualityRcpFrame, C.QualityRcpFrame, sizeof(C.QualityRcpFrame));
  SetPixelShaderValue(PS->fxaaConsoleRcpFrameOpt, C.ConsoleRcpFrameOpt, sizeof(C.ConsoleRcpFrameOpt));
  SetPixelShaderValue(PS->fxaaConsoleRcpFrameOpt2, C.ConsoleRcpFrameOpt2, sizeof(C.ConsoleRcpFrameOpt2));
  SetPixelShaderValue(PS->fxaaConsole360RcpFrameOpt2, C.Console360RcpFrameOpt2, sizeof(C.Console360RcpFrameOpt2));
  // The vertex shader gets the same half-texel values as the pixel shader, so the two stages must
  // be updated together.
  SetVertexShaderValue(VS->fxaaConsoleRcpFrameOpt, C.ConsoleRcpFrameOpt, sizeof(C.ConsoleRcpFrameOpt));
  DrawViewQuad(_View, FALSE);
  FinishSceneColorPass(_View, FALSE);
}

// ---- radial blur ----

IMPLEMENT_SHADER_TYPE(, FGloamPostProcessEffectRadialblurVS, TEXT("GloamPostProcessRadialblur"), TEXT("GloamRadialVS"),
                      SF_Vertex, GloamShaderMinPackageVersion, GloamShaderMinLicenseePackageVersion);
IMPLEMENT_SHADER_TYPE(, FGloamPostProcessEffectRadialblurPS, TEXT("GloamPostProcessRadialblur"), TEXT("GloamRadialPS"),
                      SF_Pixel, GloamShaderMinPackageVersion, GloamShaderMinLicenseePackageVersion);

FGloamPostProcessEffectRadialblurVS::FGloamPostProcessEffectRadialblurVS(const CompiledShaderInitializerType& _Init)
    : FGlobalShader(_Init) {
  ParamCenter.Bind(GetGloamParameterMap(_Init), TEXT("ParamCenter"));
}
UBOOL FGloamPostProcessEffectRadialblurVS::Serialize(FArchive& Ar) {
  const UBOOL bOk = SerializeGloamShaderBase(*this, Ar);
  Ar << ParamCenter;
  return bOk && !Ar.IsError();
}

FGloamPostProcessEffectRadialblurPS::FGloamPostProcessEffectRadialblurPS(const CompiledShaderInitializerType& _Init)
    : FGlobalShader(_Init) {
  ParamTintBlurred.Bind(GetGloamParameterMap(_Init), TEXT("ParamTintBlurred"));
  ParamTintUnblurred.Bind(GetGloamParameterMap(_Init), TEXT("ParamTintUnblurred"));
  ParamIntensityScaleTexelsize.Bind(GetGloamParameterMap(_Init), TEXT("ParamIntensityScaleTexelsize"));
  ParamStartWidth.Bind(GetGloamParameterMap(_Init), TEXT("ParamStartWidth"));
  SceneTextures.Bind(GetGloamParameterMap(_Init));
}
// SceneTextures comes last here, unlike in the other effects. The stored layout depends on it.
UBOOL FGloamPostProcessEffectRadialblurPS::Serialize(FArchive& Ar) {
  const UBOOL bOk = SerializeGloamShaderBase(*this, Ar);
  Ar << ParamTintBlurred << ParamTintUnblurred << ParamIntensityScaleTexelsize << ParamStartWidth << SceneTextures;
  return bOk && !Ar.IsError();
}

// Turns the settings into shader units. Center X is negated and Center Y is not. With a sample
// spacing of 4 and a width of 1280, the horizontal step is 0.25 * 4 / 1280, one pixel of the view.
FGloamRadialblurValues ComputeRadialblurValues(const FGloamPostProcessRadialblurParams& _Params, FLOAT _Width,
                                               FLOAT _Height) {
  const FLOAT W = Max(_Width, 1.f), H = Max(_Height, 1.f);
  // The shader gets the reciprocal of the radius range. Start 0.2 and end 0.7 give 2; an end below
  // the start gives a negative value; equal radii give 0 in place of a division by zero.
  const FLOAT Range = _Params.EndRadius - _Params.StartRadius;
  return FGloamRadialblurValues{
      {-_Params.CenterX, _Params.CenterY},
      {_Params.Intensity, _Params.Scale, 0.25f * _Params.SampleSpacing / W, 0.25f * _Params.SampleSpacing / H},
      {_Params.StartRadius, Abs(Range) <= 1e-8f ? 0.f : 1.f / Range, 0.f, 0.f}};
}

void RenderRadialblurPass(const FSceneView& _View, const FGloamPostProcessRadialblurParams& _Params) {
  BeginSceneColorPass(_View, FALSE);
  auto* VS = FindGloamGlobalShader<FGloamPostProcessEffectRadialblurVS>();
  auto* PS = FindGloamGlobalShader<FGloamPostProcessEffectRadialblurPS>();
  GRadialblurState.Set(VS, PS);
  SetOpaquePostProcessStates();
  const FGloamRadialblurValues V =
      ComputeRadialblurValues(_Params, (FLOAT)_View.ViewRect.Width(), (FLOAT)_View.ViewRect.Height());
  SetVertexShaderValue(VS->ParamCenter, V.Center, sizeof(V.Center));
  SetPixelShaderValue(PS->ParamTintBlurred, &_Params.TintBlurred, sizeof(FLinearColor));
  SetPixelShaderValue(PS->ParamTintUnblurred, &_Params.TintUnblurred, sizeof(FLinearColor));
  SetPixelShaderValue(PS->ParamIntensityScaleTexelsize, V.IntensityScaleTexelsize, sizeof(V.IntensityScaleTexelsize));
  SetPixelShaderValue(PS->ParamStartWidth, V.StartWidth, sizeof(V.StartWidth));
  PS->SceneTextures.Set(_View.bMirrored, SSS_BilinearClamp);
  DrawViewQuad(_View, FALSE);
  FinishSceneColorPass(_View, FALSE);
}

// ---- the shader sets no pass draws with ----

FGloamParameterListShader::FGloamParameterListShader(const std::vector<const TCHAR*>& _Names, UBOOL _bSceneTextures)
    : Parameters(_Names.size()), Names(&_Names), bSceneTextures(_bSceneTextures) {}

// Parameters[i] belongs to _Names[i] throughout. The shader keeps a pointer to the caller's
// vector, not a copy, so that vector must outlive the shader and keep its order.
FGloamParameterListShader::FGloamParameterListShader(const CompiledShaderInitializerType& _Init,
                                                     const std::vector<const TCHAR*>& _Names, UBOOL _bSceneTextures)
    : FGlobalShader(_Init), Parameters(_Names.size()), Names(&_Names), bSceneTextures(_bSceneTextures) {
  const FShaderParameterMap& Map = GetGloamParameterMap(_Init);
  if (bSceneTextures) SceneTextures.Bind(Map);
  for (size_t Index = 0; Index < _Names.size(); ++Index) Parameters[Index].Bind(Map, _Names[Index]);
}

// Neither names nor a count are written. Loading works because the constructor has already sized
// Parameters, so the name list and the scene texture flag must match those used when saving.
UBOOL FGloamParameterListShader::Serialize(FArchive& Ar) {
  const UBOOL bOk = SerializeGloamShaderBase(*this, Ar);
  if (bSceneTextures) Ar << SceneTextures;
  for (FShaderParameter& Parameter : Parameters) Ar << Parameter;
  return bOk && !Ar.IsError();
}

// Linear, case-sensitive search; the first of two equal names wins. Null means the name is not in
// the list. A listed name that the compiled shader does not use still returns its entry.
const FShaderParameter* FGloamParameterListShader::FindParameter(const TCHAR* _Name) const {
  for (size_t Index = 0; Index < Parameters.size(); ++Index) {
    if (appStrcmp((*Names)[Index], _Name) == 0) return &Parameters[Index];
  }
  return nullptr;
}
