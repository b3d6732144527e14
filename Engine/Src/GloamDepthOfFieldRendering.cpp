#include "GloamDepthOfFieldRendering.h"

#include "GloamShaderRegistry.h"

#include "ScenePostProcess.h"
#include "UnArchive.h"
#include "UnMathBase.h"
#include "UnSceneProxy.h"

#define GLOAM_IMPLEMENT_DOF(ShaderClass, Entry, Stage)                                                  \
  IMPLEMENT_SHADER_TYPE(, ShaderClass, TEXT("GloamPostProcessDoF"), TEXT(Entry), Stage, GloamShaderMinPackageVersion, \
                        GloamShaderMinLicenseePackageVersion)
GLOAM_IMPLEMENT_DOF(FGloamPostProcessDoFLensBabyVS, "GloamDoF_LensBabyVS", SF_Vertex);
GLOAM_IMPLEMENT_DOF(FGloamPostProcessDoFLensBabyPS, "GloamDoF_LensBabyPS", SF_Pixel);
GLOAM_IMPLEMENT_DOF(FGloamPostProcessDoFVS, "GloamDoFVS", SF_Vertex);
GLOAM_IMPLEMENT_DOF(FGloamPostProcessDoFBlurVS, "GloamDoFBlurVS", SF_Vertex);
GLOAM_IMPLEMENT_DOF(FGloamPostProcessDoFCoC, "GloamDoF_OutputCoCInSceneAlpha", SF_Pixel);
GLOAM_IMPLEMENT_DOF(FGloamPostProcessDoFDownsampleVS, "GloamDoF_DownsampleVS", SF_Vertex);
GLOAM_IMPLEMENT_DOF(FGloamPostProcessDoFDownsamplePS, "GloamDoF_DownsamplePS", SF_Pixel);
GLOAM_IMPLEMENT_DOF(FGloamPostProcessDoFDownsampleBGPS, "GloamDoF_DownsampleBG", SF_Pixel);
GLOAM_IMPLEMENT_DOF(FGloamPostProcessDoFDownsampleFGPS, "GloamDoF_DownsampleFG", SF_Pixel);
GLOAM_IMPLEMENT_DOF(FGloamPostProcessDoFUpsamplePS, "GloamDoF_Upsample", SF_Pixel);
GLOAM_IMPLEMENT_DOF(FGloamPostProcessDoFBlurFG, "GloamDoF_BlurFG", SF_Pixel);
GLOAM_IMPLEMENT_DOF(FGloamPostProcessDoFBlurBG, "GloamDoF_BlurBG", SF_Pixel);
GLOAM_IMPLEMENT_DOF(FGloamPostProcessDoFDebugLensBaby, "GloamDoF_DebugLensBaby", SF_Pixel);

IMPLEMENT_SHADER_TYPE(, FGloamPostProcessDOFBlur2TapVS, TEXT("GloamPostProcessDOFSimple"), TEXT("GloamDOFBlur2TapVS"),
                      SF_Vertex, GloamShaderMinPackageVersion,
                      GloamShaderMinLicenseePackageVersion);
IMPLEMENT_SHADER_TYPE(, FGloamPostProcessDOFBlur2TapPS, TEXT("GloamPostProcessDOFSimple"), TEXT("GloamDOFBlur2TapPS"),
                      SF_Pixel, GloamShaderMinPackageVersion,
                      GloamShaderMinLicenseePackageVersion);
IMPLEMENT_SHADER_TYPE(, FGloamPostProcessDOFBlur6TapVS, TEXT("GloamPostProcessDOFSimple"), TEXT("GloamDOFBlur6TapVS"),
                      SF_Vertex, GloamShaderMinPackageVersion,
                      GloamShaderMinLicenseePackageVersion);
IMPLEMENT_SHADER_TYPE(, FGloamPostProcessDOFBlur6TapPS, TEXT("GloamPostProcessDOFSimple"), TEXT("GloamDOFBlur6TapPS"),
                      SF_Pixel, GloamShaderMinPackageVersion,
                      GloamShaderMinLicenseePackageVersion);

FGloamPostProcessDOFBlur2TapVS::FGloamPostProcessDOFBlur2TapVS(const CompiledShaderInitializerType& _Init)
    : FGlobalShader(_Init) {
  if (_Init.ParameterMap) Offsets1.Bind(*_Init.ParameterMap, TEXT("Offsets1"));
}
UBOOL FGloamPostProcessDOFBlur2TapVS::Serialize(FArchive& Ar) {
  const UBOOL bOk = FGlobalShader::Serialize(Ar);
  Ar << Offsets1;
  return bOk && !Ar.IsError();
}

FGloamPostProcessDOFBlur6TapVS::FGloamPostProcessDOFBlur6TapVS(const CompiledShaderInitializerType& _Init)
    : FGlobalShader(_Init) {
  if (_Init.ParameterMap) {
    Offsets1.Bind(*_Init.ParameterMap, TEXT("Offsets1"));
    Offsets2.Bind(*_Init.ParameterMap, TEXT("Offsets2"));
  }
}
UBOOL FGloamPostProcessDOFBlur6TapVS::Serialize(FArchive& Ar) {
  const UBOOL bOk = FGlobalShader::Serialize(Ar);
  Ar << Offsets1 << Offsets2;
  return bOk && !Ar.IsError();
}

FGloamPostProcessDOFBlur2TapPS::FGloamPostProcessDOFBlur2TapPS(const CompiledShaderInitializerType& _Init)
    : FGlobalShader(_Init) {
  if (_Init.ParameterMap) InputTexture.Bind(*_Init.ParameterMap, TEXT("InputTexture"));
}
UBOOL FGloamPostProcessDOFBlur2TapPS::Serialize(FArchive& Ar) {
  const UBOOL bOk = FGlobalShader::Serialize(Ar);
  Ar << InputTexture;
  return bOk && !Ar.IsError();
}

FGloamPostProcessDOFBlur6TapPS::FGloamPostProcessDOFBlur6TapPS(const CompiledShaderInitializerType& _Init)
    : FGlobalShader(_Init) {
  if (_Init.ParameterMap) InputTexture.Bind(*_Init.ParameterMap, TEXT("InputTexture"));
}
UBOOL FGloamPostProcessDOFBlur6TapPS::Serialize(FArchive& Ar) {
  const UBOOL bOk = FGlobalShader::Serialize(Ar);
  Ar << InputTexture;
  return bOk && !Ar.IsError();
}

namespace {

enum ELensPass { LENS_Lens, LENS_CoC, LENS_Downsample, LENS_DownsampleBG, LENS_BlurBG, LENS_DownsampleFG, LENS_BlurFG,
                 LENS_Count };
FGloamBoundShaderState GLensBoundStates[LENS_Count];

enum EChainPass { CHAIN_Downsample, CHAIN_Blur };
FGloamBoundShaderState GChainBoundStates[2];

void SetQuadPassStates() {
  FDepthStateInitializerRHI Depth;
  Depth.bEnableDepthWrite = FALSE;
  Depth.DepthTest = CF_Always;
  RHISetDepthState(RHICreateDepthState(Depth));
  RHISetBlendState(RHICreateBlendState(FBlendStateInitializerRHI()));
  RHISetRasterizerState(RHICreateRasterizerState(FRasterizerStateInitializerRHI()));
}

FSamplerStateRHIRef DefaultSampler() { return RHICreateSamplerState(FSamplerStateInitializerRHI()); }

}  // namespace

void RenderGloamLensDOF(const FSceneView& _View, const FGloamLensDOFParams& _Params,
                        TArray<const FShaderType*>* _OutPasses) {
  FSceneRenderTargets& Targets = GSceneRenderTargets;
  const UINT Factor = Max<UINT>(Targets.GetSmallColorBufferDownsampleFactor(), 1);
  const UINT SmallX = Max<UINT>(Targets.GetBufferSizeX() / Factor, 1);
  const UINT SmallY = Max<UINT>(Targets.GetBufferSizeY() / Factor, 1);
  const UINT ViewX = (UINT)Max(_View.ViewRect.Width(), 1), ViewY = (UINT)Max(_View.ViewRect.Height(), 1);

  auto Pass = [&](ELensPass _Pass, FShader* _VertexShader, FShader* _PixelShader, const FSurfaceRHIRef& _Target,
                  UINT _SizeX, UINT _SizeY, const FLOAT _Constants[4]) {
    RHISetRenderTarget(_Target, nullptr);
    RHISetViewport(0, 0, 0.f, _SizeX, _SizeY, 1.f);
    SetQuadPassStates();
    GLensBoundStates[_Pass].Set(_VertexShader, _PixelShader);
    RHISetPixelShaderParameter(0, 0, sizeof(FLOAT) * 4, _Constants);
    DrawGloamQuad(0, 0, _SizeX, _SizeY, _SizeX, _SizeY);
    if (_OutPasses) _OutPasses->AddItem(_PixelShader->GetType());
  };

  const FLOAT Lens[4] = {Clamp(_Params.BlendFactors[0], 0.f, 1.f), Clamp(_Params.BlendFactors[1], 0.f, 1.f), 0.f, 0.f};
  Pass(LENS_Lens, FindGloamGlobalShader<FGloamPostProcessDoFLensBabyVS>(),
       FindGloamGlobalShader<FGloamPostProcessDoFLensBabyPS>(), Targets.GetSceneColorSurface(), ViewX, ViewY, Lens);

  const FLOAT CoC[4] = {_Params.FocusDistance, 1.f / Max(_Params.FocusRange, 1e-4f), 0.f, 0.f};
  Pass(LENS_CoC, FindGloamGlobalShader<FGloamPostProcessDoFVS>(), FindGloamGlobalShader<FGloamPostProcessDoFCoC>(),
       Targets.GetSurface(SRT_DoFDownsampleBG), SmallX, SmallY, CoC);
  RHICopyToResolveTarget(Targets.GetSurface(SRT_DoFDownsampleBG), FALSE);

  const FLOAT Downsample[4] = {0.5f / (FLOAT)SmallX, 0.5f / (FLOAT)SmallY, 0.f, 0.f};
  Pass(LENS_Downsample, FindGloamGlobalShader<FGloamPostProcessDoFDownsampleVS>(),
       FindGloamGlobalShader<FGloamPostProcessDoFDownsamplePS>(), Targets.GetSurface(SRT_DoFDownsampleFG), SmallX, SmallY,
       Downsample);
  RHICopyToResolveTarget(Targets.GetSurface(SRT_DoFDownsampleFG), FALSE);

  if (_Params.BackgroundBlur > 1e-8f) {
    const FLOAT Blur[4] = {_Params.BackgroundBlur, 0.f, 0.f, 0.f};
    Pass(LENS_DownsampleBG, FindGloamGlobalShader<FGloamPostProcessDoFDownsampleVS>(),
         FindGloamGlobalShader<FGloamPostProcessDoFDownsampleBGPS>(), Targets.GetSurface(SRT_DoFBlurBG), SmallX, SmallY,
         Downsample);
    Pass(LENS_BlurBG, FindGloamGlobalShader<FGloamPostProcessDoFBlurVS>(),
         FindGloamGlobalShader<FGloamPostProcessDoFBlurBG>(), Targets.GetSurface(SRT_DoFBlurFG), SmallX, SmallY, Blur);
  }
  if (_Params.ForegroundBlur > 1e-8f) {
    const FLOAT Blur[4] = {_Params.ForegroundBlur, 0.f, 0.f, 0.f};
    Pass(LENS_DownsampleFG, FindGloamGlobalShader<FGloamPostProcessDoFDownsampleVS>(),
         FindGloamGlobalShader<FGloamPostProcessDoFDownsampleFGPS>(), Targets.GetSurface(SRT_DoFBlurBG), SmallX, SmallY,
         Downsample);
    Pass(LENS_BlurFG, FindGloamGlobalShader<FGloamPostProcessDoFBlurVS>(),
         FindGloamGlobalShader<FGloamPostProcessDoFBlurFG>(), Targets.GetSurface(SRT_DoFBlurFG), SmallX, SmallY, Blur);
  }
}

FGloamSimpleDOFSizes GetGloamSimpleDOFSizes() {
  FSceneRenderTargets& Targets = GSceneRenderTargets;
  FGloamSimpleDOFSizes Sizes;
  const UINT Factor = Max<UINT>(Targets.GetSmallColorBufferDownsampleFactor(), 1);
  Sizes.W = Targets.GetBufferSizeX();
  Sizes.H = Targets.GetBufferSizeY();
  Sizes.W1 = Max<UINT>(Sizes.W / Factor, 1);
  Sizes.H1 = Max<UINT>(Sizes.H / Factor, 1);
  Sizes.W2 = Max<UINT>(Sizes.W1 / 2, 1);
  Sizes.H2 = Max<UINT>(Sizes.H1 / 2, 1);
  return Sizes;
}

void GetGloamBlurTapOffsets(const FVector2D _Taps[3], UINT _TextureSizeX, UINT _TextureSizeY, FLOAT _OutOffsets1[4],
                            FLOAT _OutOffsets2[4]) {
  const FLOAT Width = (FLOAT)Max<UINT>(_TextureSizeX, 1), Height = (FLOAT)Max<UINT>(_TextureSizeY, 1);
  _OutOffsets1[0] = _Taps[0].X / Width;
  _OutOffsets1[1] = _Taps[0].Y / Height;
  _OutOffsets1[2] = _Taps[1].X / Width;
  _OutOffsets1[3] = _Taps[1].Y / Height;
  _OutOffsets2[0] = _Taps[2].X / Width;
  _OutOffsets2[1] = _Taps[2].Y / Height;
  _OutOffsets2[2] = 0.f;
  _OutOffsets2[3] = 0.f;
}

namespace {

// Renders into the target over a viewport of its size, texture coordinates over the source
// rectangle, then resolves the target into its texture.
void DrawReducedQuad(const FSurfaceRHIRef& _Target, UINT _TargetX, UINT _TargetY, UINT _SourceRectX, UINT _SourceRectY,
                     UINT _TextureX, UINT _TextureY) {
  RHISetViewport(0, 0, 0.f, _TargetX, _TargetY, 1.f);
  DrawDenormalizedQuad(0.f, 0.f, (FLOAT)_TargetX, (FLOAT)_TargetY, 0.f, 0.f, (FLOAT)_SourceRectX, (FLOAT)_SourceRectY,
                       _TargetX, _TargetY, _TextureX, _TextureY);
  RHICopyToResolveTarget(_Target, FALSE);
}

void DownsampleDraw(FRHITexture* _Source, const FSurfaceRHIRef& _Target, UINT _TextureX, UINT _TextureY, UINT _RectX,
                    UINT _RectY, UINT _TargetX, UINT _TargetY) {
  RHISetRenderTarget(_Target, nullptr);
  SetQuadPassStates();
  auto* VertexShader = FindGloamGlobalShader<FGloamPostProcessDOFBlur2TapVS>();
  auto* PixelShader = FindGloamGlobalShader<FGloamPostProcessDOFBlur2TapPS>();
  GChainBoundStates[CHAIN_Downsample].Set(VertexShader, PixelShader);
  const FSamplerStateRHIRef Sampler = DefaultSampler();
  SetTextureParameter(PixelShader->InputTexture, Sampler, _Source);
  const FLOAT Offsets[4] = {0.5f / (FLOAT)Max<UINT>(_TextureX, 1), 0.5f / (FLOAT)Max<UINT>(_TextureY, 1), 0.f, 0.f};
  SetVertexShaderValue(VertexShader->Offsets1, Offsets, sizeof(Offsets));
  DrawReducedQuad(_Target, _TargetX, _TargetY, _RectX, _RectY, _TextureX, _TextureY);
}

void BlurDraw(FRHITexture* _Source, const FSurfaceRHIRef& _Target, UINT _TextureX, UINT _TextureY, UINT _RectX,
              UINT _RectY, UINT _TargetX, UINT _TargetY, const FVector2D _Taps[3]) {
  RHISetRenderTarget(_Target, nullptr);
  SetQuadPassStates();
  auto* VertexShader = FindGloamGlobalShader<FGloamPostProcessDOFBlur6TapVS>();
  auto* PixelShader = FindGloamGlobalShader<FGloamPostProcessDOFBlur6TapPS>();
  GChainBoundStates[CHAIN_Blur].Set(VertexShader, PixelShader);
  const FSamplerStateRHIRef Sampler = DefaultSampler();
  SetTextureParameter(PixelShader->InputTexture, Sampler, _Source);
  FLOAT Offsets1[4], Offsets2[4];
  GetGloamBlurTapOffsets(_Taps, _TextureX, _TextureY, Offsets1, Offsets2);
  SetVertexShaderValue(VertexShader->Offsets1, Offsets1, sizeof(Offsets1));
  SetVertexShaderValue(VertexShader->Offsets2, Offsets2, sizeof(Offsets2));
  DrawReducedQuad(_Target, _TargetX, _TargetY, _RectX, _RectY, _TextureX, _TextureY);
}

}  // namespace

void RenderGloamSimpleDOFBlurChain(const FSceneView& /*_View*/) {
  FSceneRenderTargets& Targets = GSceneRenderTargets;
  const FGloamSimpleDOFSizes S = GetGloamSimpleDOFSizes();
  enum { A, B, C, D };
  // The chain's four buffers: small, small by half-small, and two of half-small.
  static const INT Kinds[4] = {SRT_DOFSimpleTmp1, SRT_DOFSimpleTmp2, SRT_DOFSimpleTmp3, SRT_DOFSimple};
  auto Surface = [&](INT _Index) { return Targets.GetSurface(Kinds[_Index]); };
  auto Texture = [&](INT _Index) { return (FRHITexture*)Targets.GetTexture(Kinds[_Index]).GetReference(); };
  static const FVector2D Vertical[3] = {FVector2D(0.5f, 0.5f), FVector2D(0.5f, 1.5f), FVector2D(0.5f, 2.5f)};
  static const FVector2D Horizontal[3] = {FVector2D(0.5f, 0.5f), FVector2D(1.5f, 0.5f), FVector2D(2.5f, 0.5f)};

  DownsampleDraw(Targets.GetSceneColorTexture().GetReference(), Surface(A), S.W, S.H, S.W, S.H, S.W1, S.H1);
  DownsampleDraw(Texture(A), Surface(B), S.W1, S.H1, S.W1, S.H1, S.W1, S.H2);
  DownsampleDraw(Texture(B), Surface(C), S.W1, S.H2, S.W1, S.H2, S.W2, S.H2);
  BlurDraw(Texture(C), Surface(D), S.W2, S.H2, S.W2, S.H2, S.W2, S.H2, Vertical);
  BlurDraw(Texture(D), Surface(C), S.W2, S.H2, S.W2, S.H2, S.W2, S.H2, Horizontal);
  BlurDraw(Texture(C), Surface(D), S.W2, S.H2, S.W2, S.H2, S.W2, S.H2, Vertical);
  BlurDraw(Texture(D), Surface(C), S.W2, S.H2, S.W2, S.H2, S.W2, S.H2, Horizontal);
}

UBOOL FGloamUberPostProcessSceneProxy::RenderSimpleDOF(const FSceneView& _View) {
  // A plain copy of the eight words, so that the step reads one frame's values throughout.
  const FGloamSimpleDOFParams Params = mSimpleDOFParams;
  if (!(Params.Flags & 1) || !(Params.Strengths[0] > 1e-8f || Params.Strengths[1] > 1e-8f)) return FALSE;
  RenderGloamSimpleDOFBlurChain(_View);
  return TRUE;
}

INT RegisterGloamDepthOfFieldShaderTypes() {
  const FShaderType* const Types[] = {
      &FGloamPostProcessDoFLensBabyVS::StaticType,     &FGloamPostProcessDoFLensBabyPS::StaticType,
      &FGloamPostProcessDoFVS::StaticType,             &FGloamPostProcessDoFCoC::StaticType,
      &FGloamPostProcessDoFDownsampleVS::StaticType,   &FGloamPostProcessDoFDownsamplePS::StaticType,
      &FGloamPostProcessDoFDownsampleBGPS::StaticType, &FGloamPostProcessDoFDownsampleFGPS::StaticType,
      &FGloamPostProcessDoFBlurVS::StaticType,         &FGloamPostProcessDoFBlurFG::StaticType,
      &FGloamPostProcessDoFBlurBG::StaticType,         &FGloamPostProcessDoFUpsamplePS::StaticType,
      &FGloamPostProcessDoFDebugLensBaby::StaticType,  &FGloamPostProcessDOFBlur2TapVS::StaticType,
      &FGloamPostProcessDOFBlur2TapPS::StaticType,     &FGloamPostProcessDOFBlur6TapVS::StaticType,
      &FGloamPostProcessDOFBlur6TapPS::StaticType,
  };
  return (INT)(sizeof(Types) / sizeof(Types[0]));
}
