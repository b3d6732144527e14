/*
 * Turns post-process settings into a mask of feature bits, picks the pixel shader variant built
 * for that mask and draws it over the view. The mask steers everything after it: which blur layers
 * are rendered, which variant is bound and which values are worked out and uploaded. The blur
 * layers have to be finished before the scene colour pass opens, because the uber shader samples
 * them. Bound shader states are kept per variant from one call to the next.
 */
#include "GloamUberPostProcessRendering.h"

#include "GloamRenderPassSupport.h"
#include "GloamShaderRegistry.h"

#include "SceneRenderingStates.h"
#include "ScenePostProcess.h"
#include "UnArchive.h"
#include "UnMathBase.h"
#include "UnSceneProxy.h"

IMPLEMENT_SHADER_TYPE(, FGloamPostProcessEffectUberVS, TEXT("GloamPostProcessUber"), TEXT("GloamUberVS"), SF_Vertex,
                      GloamShaderMinPackageVersion, GloamShaderMinLicenseePackageVersion);


FGloamPostProcessEffectUberVS::FGloamPostProcessEffectUberVS(const CompiledShaderInitializerType& _Init)
    : FGlobalShader(_Init) {
  // The lookup is by name, so this text has to match the name of the constant in the shader
  // source.
  ScreenToWorld.Bind(GetGloamParameterMap(_Init), TEXT("ScreenToWorld"));
}

UBOOL FGloamPostProcessEffectUberVS::Serialize(FArchive& Ar) {
  // The result of the base part is held back while the parameter is still streamed, so the archive
  // moves past it even when the base part failed.
  const UBOOL bOk = SerializeGloamShaderBase(*this, Ar);
  Ar << ScreenToWorld;
  return bOk && !Ar.IsError();
}

// All variants share this one list of bindings, whatever their features. SetPixelShaderParameters
// later decides from the mask which of the feature-dependent ones receive a value.
FGloamPostProcessEffectUberPSBase::FGloamPostProcessEffectUberPSBase(const CompiledShaderInitializerType& _Init,
                                                                     INT _Variant)
    : FGlobalShader(_Init), mVariant(_Variant) {
  const FShaderParameterMap& Map = GetGloamParameterMap(_Init);
  TintLow.Bind(Map, TEXT("TintLow"));
  TintMid.Bind(Map, TEXT("TintMid"));
  TintHigh.Bind(Map, TEXT("TintHigh"));
  TintZoneScale.Bind(Map, TEXT("TintZoneScale"));
  GammaColorScaleAndInverse.Bind(Map, TEXT("GammaColorScaleAndInverse"));
  GammaOverlayColor.Bind(Map, TEXT("GammaOverlayColor"));
  OverlayColor.Bind(Map, TEXT("OverlayColor"));
  ColorGradingLUT.Bind(Map, TEXT("ColorGradingLUT"));
  RenderTargetExtent.Bind(Map, TEXT("RenderTargetExtent"));
  ColorGradingBlend.Bind(Map, TEXT("ColorGradingBlend"));
  DoFBGTexture.Bind(Map, TEXT("DoFBGTexture"));
  DoFFGTexture.Bind(Map, TEXT("DoFFGTexture"));
  DoFIntensity.Bind(Map, TEXT("DoFIntensity"));
  DOFSimpleBlurTex.Bind(Map, TEXT("DOFSimpleBlurTex"));
  DOFSimpleIntensity.Bind(Map, TEXT("DOFSimpleIntensity"));
  DOFSimpleDistance.Bind(Map, TEXT("DOFSimpleDistance"));
  SceneTextures.Bind(Map);
  PackedDebug.Bind(Map, TEXT("PackedDebug"));
}

UBOOL FGloamPostProcessEffectUberPSBase::Serialize(FArchive& Ar) {
  const UBOOL bOk = SerializeGloamShaderBase(*this, Ar);
  // Loading and saving run the same lines, so their order is the stored layout. Moving or
  // inserting a member shifts everything stored behind it and needs a new package version.
  Ar << TintLow << TintMid << TintHigh << TintZoneScale;
  Ar << GammaColorScaleAndInverse << GammaOverlayColor << OverlayColor << ColorGradingLUT << RenderTargetExtent;
  Ar << ColorGradingBlend;
  Ar << DoFBGTexture << DoFFGTexture << DoFIntensity;
  Ar << DOFSimpleBlurTex << DOFSimpleIntensity << DOFSimpleDistance;
  Ar << SceneTextures;
  Ar << PackedDebug;
  return bOk && !Ar.IsError();
}

DWORD ComputeUberFeatures(const FPostProcessSettings& _Settings) {
  const FGloamPostProcessDOFSimpleParams& DS = _Settings.DOFSimple;
  const FGloamPostProcessDOFParams& DOF = _Settings.DOF;
  const FGloamPostProcessColorCorrectionParams& CC = _Settings.ColorCorrection;
  // Tint has no condition, so the mask is never zero.
  DWORD F = UF_Tint;
  // The simple depth of field is tested first because it shuts out the layered one: with bit 0 of
  // its flags set and Value1 at 0.5, the two tests below fail whatever the intensities in DOF are.
  if ((DS.Flags & 1) && (DS.Value2 > 1e-8f || DS.Value1 > 1e-8f)) F |= UF_DofSimple;
  if (!(F & UF_DofSimple) && DOF.Flags != 0 && DOF.BackgroundIntensity > 1e-8f) F |= UF_DofBG;
  if (!(F & UF_DofSimple) && DOF.Flags != 0 && DOF.ForegroundIntensity > 1e-8f) F |= UF_DofFG;
  // The depth blend needs a weight strictly between -1 and 1, and at least one distance above
  // zero.
  if ((CC.DepthBlend2 > 0.f || CC.DepthBlend3 > 0.f) && Abs(CC.DepthBlend1) < 1.f) F |= UF_BlendDepth;
  // Has to follow the depth of field tests, whose bits it reads. With a background blur and
  // DepthBlend2 at 100, a DepthBlend1 of 0.5 sets both blend bits, 1 sets UF_BlendDof alone and 0
  // sets UF_BlendDepth alone.
  if ((F & (UF_DofBG | UF_DofFG | UF_DofSimple)) && Abs(CC.DepthBlend1) > 0.f) F |= UF_BlendDof;
  return F;
}

// The match is exact: a variant with some of the wanted bits, or with extra ones, is passed over.
// A mask that no variant carries ends at the default variant.
INT ChooseUberVariant(DWORD _Features) {
  for (INT Variant = 0; Variant < GloamUberShader_NumVariants; ++Variant) {
    if (GetGloamUberShaderFeatures(Variant) == _Features) return Variant;
  }
  return GloamUberShader_Default;
}

FGloamPostProcessEffectUberPSBase* FindUberPixelShader(INT _Variant) {
  // The table is filled in the order of the variant list, so that list has to run in index order
  // for Types[Index] to name the right shader.
  static const FShaderType* const Types[GloamUberShader_NumVariants] = {
#define GLOAM_UBER_TYPE(Variant) &FGloamPostProcessEffectUberPS<Variant>::StaticType,
      GLOAM_UBER_SHADER_VARIANTS(GLOAM_UBER_TYPE)
#undef GLOAM_UBER_TYPE
  };
  const INT Index = _Variant >= 0 && _Variant < GloamUberShader_NumVariants ? _Variant : GloamUberShader_Default;
  return static_cast<FGloamPostProcessEffectUberPSBase*>(FindGloamGlobalShader(Types[Index]));
}

namespace {

void CopyColor(const FLinearColor& _Color, FLOAT* _Out) {
  _Out[0] = _Color.R;
  _Out[1] = _Color.G;
  _Out[2] = _Color.B;
  _Out[3] = _Color.A;
}

FLOAT Clamp01(FLOAT _Value) { return Clamp(_Value, 0.f, 1.f); }

}  // namespace

// The tests on the mask mirror those in SetPixelShaderParameters, which uploads just the arrays
// filled here. A change to a condition in one function has to be made in the other.
FGloamUberPixelValues ComputeUberPixelValues(DWORD _Features, const FPostProcessSettings& _Settings) {
  FGloamUberPixelValues V;
  const FGloamPostProcessColorCorrectionParams& CC = _Settings.ColorCorrection;
  if (_Features & UF_Tint) {
    // Near colours take the first four floats and far colours the next four, so one upload carries
    // both.
    CopyColor(CC.Near.Shadows, V.TintLow);
    CopyColor(CC.Far.Shadows, V.TintLow + 4);
    CopyColor(CC.Near.MidTones, V.TintMid);
    CopyColor(CC.Far.MidTones, V.TintMid + 4);
    CopyColor(CC.Near.Highlights, V.TintHigh);
    CopyColor(CC.Far.Highlights, V.TintHigh + 4);
    // The two scales stand four floats apart to line up with the near and far halves of the tints.
    V.TintZoneScale[0] = CC.Near.ZoneScale;
    V.TintZoneScale[4] = CC.Far.ZoneScale;
  }
  if (_Features & (UF_BlendDepth | UF_BlendDof)) {
    const FLOAT Span = CC.DepthBlend3 - CC.DepthBlend2;
    // Multiplying by the absolute value squares the span but keeps its sign. Distances of 100 and
    // 300 give a span of 200, a product of 40000 and a stored factor of 0.000025; swapped round,
    // the factor is negative. Equal distances give 0 instead of a division by zero.
    const FLOAT Product = Span * Abs(Span);
    V.ColorGradingBlend[0] = CC.DepthBlend2 * CC.DepthBlend2;
    V.ColorGradingBlend[1] = Product != 0.f ? 1.f / Product : 0.f;
    V.ColorGradingBlend[2] = CC.DepthBlend1;
  }
  if (_Features & (UF_DofBG | UF_DofFG)) {
    // The factor of four makes the intensity saturate early: 0.1 becomes 0.4, and 0.25 or more
    // becomes 1.
    V.DoFIntensity[0] = Clamp01(4.f * _Settings.DOF.BackgroundIntensity);
    V.DoFIntensity[1] = Clamp01(4.f * _Settings.DOF.ForegroundIntensity);
  }
  if (_Features & UF_DofSimple) {
    const FGloamPostProcessDOFSimpleParams& DS = _Settings.DOFSimple;
    V.DOFSimpleIntensity[0] = DS.Value1;
    V.DOFSimpleIntensity[1] = DS.Value2;
    V.DOFSimpleDistance[0] = DS.Value3;
    V.DOFSimpleDistance[1] = DS.Value4;
    // The reciprocal is worked out here once for the whole draw: 50 and 4 give 0.005. A zero in
    // either value yields 0, not an infinity.
    const FLOAT Product = DS.Value4 * DS.Value5;
    V.DOFSimpleDistance[2] = Product != 0.f ? 1.f / Product : 0.f;
  }
  return V;
}

namespace {

// One state per variant, made on first use and kept.
FGloamBoundShaderState GUberBoundStates[GloamUberShader_NumVariants];

// Must run after the variant's bound state is set, since the constants go to the pixel shader
// bound at that moment.
void SetPixelShaderParameters(const FGloamPostProcessEffectUberPSBase& _Shader, DWORD _Features,
                              const FPostProcessSettings& _Settings, const FSceneView& _View) {
  FSceneRenderTargets& Targets = GSceneRenderTargets;
  _Shader.SceneTextures.Set(_View.bMirrored, SSS_PointClamp);
  const FGloamUberPixelValues V = ComputeUberPixelValues(_Features, _Settings);
  if (_Features & UF_Tint) {
    SetPixelShaderValue(_Shader.TintLow, V.TintLow, sizeof(V.TintLow));
    SetPixelShaderValue(_Shader.TintMid, V.TintMid, sizeof(V.TintMid));
    SetPixelShaderValue(_Shader.TintHigh, V.TintHigh, sizeof(V.TintHigh));
    SetPixelShaderValue(_Shader.TintZoneScale, V.TintZoneScale, sizeof(V.TintZoneScale));
    // The engine's gamma and grading: display gamma 2.2, no overlay, the neutral look-up table.
    const FLOAT Gamma[4] = {1.f, 1.f, 1.f, 1.f / 2.2f};
    const FLOAT NoOverlay[4] = {0.f, 0.f, 0.f, 0.f};
    // The lower limit of 1 keeps the reciprocals in Extent finite when a buffer has no size yet. A
    // buffer of 1280 by 720 gives roughly 0.00078 and 0.00139.
    const FLOAT BufferX = (FLOAT)Max<UINT>(Targets.GetBufferSizeX(), 1);
    const FLOAT BufferY = (FLOAT)Max<UINT>(Targets.GetBufferSizeY(), 1);
    const FLOAT Extent[4] = {BufferX, BufferY, 1.f / BufferX, 1.f / BufferY};
    SetPixelShaderValue(_Shader.GammaColorScaleAndInverse, Gamma, sizeof(Gamma));
    SetPixelShaderValue(_Shader.GammaOverlayColor, NoOverlay, sizeof(NoOverlay));
    SetPixelShaderValue(_Shader.OverlayColor, NoOverlay, sizeof(NoOverlay));
    SetTextureParameter(_Shader.ColorGradingLUT, GetSceneSamplerState(SSS_BilinearClamp), GWhiteTexture.TextureRHI);
    SetPixelShaderValue(_Shader.RenderTargetExtent, Extent, sizeof(Extent));
  }
  if (_Features & (UF_BlendDepth | UF_BlendDof)) {
    SetPixelShaderValue(_Shader.ColorGradingBlend, V.ColorGradingBlend, sizeof(V.ColorGradingBlend));
  }
  // Clamping stops samples near the edge of the screen from wrapping round to the opposite side.
  FSamplerStateRHIParamRef Shared = GetSceneSamplerState(SSS_BilinearClamp);
  if (_Features & (UF_DofBG | UF_DofFG)) {
    SetPixelShaderValue(_Shader.DoFIntensity, V.DoFIntensity, sizeof(V.DoFIntensity));
    SetTextureParameter(_Shader.DoFBGTexture, Shared, Targets.GetTexture(SRT_DoFBlurBG).GetReference());
    SetTextureParameter(_Shader.DoFFGTexture, Shared, Targets.GetTexture(SRT_DoFBlurFG).GetReference());
  }
  if (_Features & UF_DofSimple) {
    SetPixelShaderValue(_Shader.DOFSimpleIntensity, V.DOFSimpleIntensity, sizeof(V.DOFSimpleIntensity));
    SetPixelShaderValue(_Shader.DOFSimpleDistance, V.DOFSimpleDistance, sizeof(V.DOFSimpleDistance));
    SetTextureParameter(_Shader.DOFSimpleBlurTex, Shared, Targets.GetTexture(SRT_DOFSimple).GetReference());
  }
  // Sent for all variants, as a constant otherwise keeps whatever was last written to its
  // register.
  const FLOAT Debug[4] = {0.f, 0.f, 0.f, 0.f};
  SetPixelShaderValue(_Shader.PackedDebug, Debug, sizeof(Debug));
}

}  // namespace

DWORD RenderUberPostProcess(const FSceneView& _View, const FPostProcessSettings& _Settings,
                            UBOOL _bLastEffectInGroup) {
  const DWORD Features = ComputeUberFeatures(_Settings);
  RHISetColorWriteMask(CW_RGBA);
  SetOpaquePostProcessStates();

  FSceneRenderTargets& Targets = GSceneRenderTargets;
  const FGloamDoFPassState DoF(Targets.GetBufferSizeX(), Targets.GetBufferSizeY(), _Settings.DOF);
  // These passes draw the textures that SetPixelShaderParameters binds below, so they cannot move
  // behind BeginSceneColorPass. At most one of the two runs, because ComputeUberFeatures never
  // sets the simple bit together with a layered one.
  if (Features & (UF_DofBG | UF_DofFG)) RenderLensDOFLayers(DoF, _View);
  if (Features & UF_DofSimple) RenderDOFSimpleBlurChain(_Settings.DOFSimple, _View);

  BeginSceneColorPass(_View, _bLastEffectInGroup);
  // Set a second time because the blur passes above may have left other states behind.
  SetOpaquePostProcessStates();
  const INT Variant = ChooseUberVariant(Features);
  FGloamPostProcessEffectUberPSBase* PixelShader = FindUberPixelShader(Variant);
  auto* VertexShader = FindGloamGlobalShader<FGloamPostProcessEffectUberVS>();
  GUberBoundStates[Variant].Set(VertexShader, PixelShader);
  SetVertexShaderValue(VertexShader->ScreenToWorld, &_View.InvViewProjectionMatrix, sizeof(FMatrix));
  SetPixelShaderParameters(*PixelShader, Features, _Settings, _View);
  DrawViewQuad(_View, _bLastEffectInGroup);
  FinishSceneColorPass(_View, _bLastEffectInGroup);
  // The mask tells the caller which effects this draw took in.
  return Features;
}
