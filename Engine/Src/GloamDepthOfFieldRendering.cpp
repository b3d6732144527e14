/*
 * Declares the depth of field shaders to the engine and runs two separate effects with them. The
 * lens effect draws a mask, writes the circle of confusion into the scene colour's alpha, makes a
 * half-size copy, and then downsamples and blurs a background and a foreground layer. The simple
 * effect shrinks the scene colour in three steps and blurs it in alternating directions. Passes
 * hand their results on through the shared GSceneRenderTargets: each one draws a quad into a
 * surface and resolves it, so the next can sample its texture. That makes the order of the passes
 * part of the result.
 */
#include "GloamDepthOfFieldRendering.h"

#include "GloamShaderRegistry.h"

#include "PortServices.h"
#include "SceneRenderingStates.h"
#include "ScenePostProcess.h"
#include "UnArchive.h"
#include "UnMathBase.h"
#include "UnSceneProxy.h"

// Ties a class to its entry point in one shared shader source; the empty first argument means
// there is no template prefix. The entry name must match the function in that source exactly.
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

// The same for the second shader source. Among the shader classes the capitals tell the families
// apart: DoF belongs to the lens effect, DOF to the simple one.
#define GLOAM_IMPLEMENT_DOFSIMPLE(ShaderClass, Entry, Stage)                                                          \
  IMPLEMENT_SHADER_TYPE(, ShaderClass, TEXT("GloamPostProcessDOFSimple"), TEXT(Entry), Stage,                         \
                        GloamShaderMinPackageVersion, GloamShaderMinLicenseePackageVersion)
GLOAM_IMPLEMENT_DOFSIMPLE(FGloamPostProcessDOFBlur1TapVS, "GloamDOFBlur1TapVS", SF_Vertex);
GLOAM_IMPLEMENT_DOFSIMPLE(FGloamPostProcessDOFBlur2TapVS, "GloamDOFBlur2TapVS", SF_Vertex);
GLOAM_IMPLEMENT_DOFSIMPLE(FGloamPostProcessDOFBlur4TapVS, "GloamDOFBlur4TapVS", SF_Vertex);
GLOAM_IMPLEMENT_DOFSIMPLE(FGloamPostProcessDOFBlur6TapVS, "GloamDOFBlur6TapVS", SF_Vertex);
GLOAM_IMPLEMENT_DOFSIMPLE(FGloamPostProcessDOFBlur1TapPS, "GloamDOFBlur1TapPS", SF_Pixel);
GLOAM_IMPLEMENT_DOFSIMPLE(FGloamPostProcessDOFBlur2TapPS, "GloamDOFBlur2TapPS", SF_Pixel);
GLOAM_IMPLEMENT_DOFSIMPLE(FGloamPostProcessDOFBlur2TapAlphaPS, "GloamDOFBlur2TapAlphaPS", SF_Pixel);
GLOAM_IMPLEMENT_DOFSIMPLE(FGloamPostProcessDOFBlur4TapPS, "GloamDOFBlur4TapPS", SF_Pixel);
GLOAM_IMPLEMENT_DOFSIMPLE(FGloamPostProcessDOFBlur6TapPS, "GloamDOFBlur6TapPS", SF_Pixel);


// This shader has no parameters of its own, so the shared base data is all there is to load or
// save.
UBOOL FGloamPostProcessDoFLensBabyVS::Serialize(FArchive& Ar) { return SerializeGloamShaderBase(*this, Ar); }
UBOOL FGloamPostProcessDoFVS::Serialize(FArchive& Ar) { return SerializeGloamShaderBase(*this, Ar); }

FGloamPostProcessDoFLensBabyPS::FGloamPostProcessDoFLensBabyPS(const CompiledShaderInitializerType& _Init)
    : FGlobalShader(_Init) {
  // Parameters are looked up by name in the compiled shader's map, so each string has to match the
  // name used in the shader source.
  LensBabyPosAndRadius.Bind(GetGloamParameterMap(_Init), TEXT("LensBabyPosAndRadius"));
  LensBabyIntensityAndShapeAndBlur.Bind(GetGloamParameterMap(_Init), TEXT("LensBabyIntensityAndShapeAndBlur"));
}
UBOOL FGloamPostProcessDoFLensBabyPS::Serialize(FArchive& Ar) {
  const UBOOL bOk = SerializeGloamShaderBase(*this, Ar);
  // The order here is the stored layout. Reordering or adding a parameter makes already saved
  // shaders read wrongly.
  Ar << LensBabyPosAndRadius << LensBabyIntensityAndShapeAndBlur;
  // The base result alone does not cover a failure while the parameters were read, hence the
  // second test on the archive.
  return bOk && !Ar.IsError();
}

FGloamPostProcessDoFCoC::FGloamPostProcessDoFCoC(const CompiledShaderInitializerType& _Init) : FGlobalShader(_Init) {
  // Takes no name, unlike the others, because this member binds a set of scene textures rather
  // than one parameter.
  SceneTextures.Bind(GetGloamParameterMap(_Init));
  LensBabyTexture.Bind(GetGloamParameterMap(_Init), TEXT("LensBabyTexture"));
  DistanceParameters.Bind(GetGloamParameterMap(_Init), TEXT("DistanceParameters"));
  CoCParameters.Bind(GetGloamParameterMap(_Init), TEXT("CoCParameters"));
  ToggleTranslucencyScale.Bind(GetGloamParameterMap(_Init), TEXT("ToggleTranslucencyScale"));
}
UBOOL FGloamPostProcessDoFCoC::Serialize(FArchive& Ar) {
  const UBOOL bOk = SerializeGloamShaderBase(*this, Ar);
  Ar << SceneTextures << LensBabyTexture << DistanceParameters << CoCParameters << ToggleTranslucencyScale;
  return bOk && !Ar.IsError();
}

FGloamPostProcessDoFDownsampleVS::FGloamPostProcessDoFDownsampleVS(const CompiledShaderInitializerType& _Init)
    : FGlobalShader(_Init) {
  OffsetU.Bind(GetGloamParameterMap(_Init), TEXT("OffsetU"));
  OffsetV.Bind(GetGloamParameterMap(_Init), TEXT("OffsetV"));
}
UBOOL FGloamPostProcessDoFDownsampleVS::Serialize(FArchive& Ar) {
  const UBOOL bOk = SerializeGloamShaderBase(*this, Ar);
  Ar << OffsetU << OffsetV;
  return bOk && !Ar.IsError();
}
// Sends half a texel of the given size as an offset for each of the four corners. The callers pass
// the size of the texture being read, not that of the target.
void FGloamPostProcessDoFDownsampleVS::SetParameters(FLOAT _Width, FLOAT _Height) const {
  // Sizes below 1 count as 1, which avoids a division by zero. For 1000 by 500, U is 0.0005 and V
  // is 0.001.
  const FLOAT U = 0.5f / Max(_Width, 1.f), V = 0.5f / Max(_Height, 1.f);
  const FLOAT Us[4] = {U, U, -U, -U};
  // Read together with Us, the corners are (U, V), (U, -V), (-U, -V) and (-U, V).
  const FLOAT Vs[4] = {V, -V, -V, V};
  SetVertexShaderValue(OffsetU, Us, sizeof(Us));
  SetVertexShaderValue(OffsetV, Vs, sizeof(Vs));
}

FGloamDoFTexturePixelShaderBase::FGloamDoFTexturePixelShaderBase(const CompiledShaderInitializerType& _Init)
    : FGlobalShader(_Init) {
  DoFTexture.Bind(GetGloamParameterMap(_Init), TEXT("DoFTexture"));
  OffsetUV.Bind(GetGloamParameterMap(_Init), TEXT("OffsetUV"));
}
UBOOL FGloamDoFTexturePixelShaderBase::Serialize(FArchive& Ar) {
  const UBOOL bOk = SerializeGloamShaderBase(*this, Ar);
  Ar << DoFTexture << OffsetUV;
  return bOk && !Ar.IsError();
}

FGloamPostProcessDoFBlurVS::FGloamPostProcessDoFBlurVS(const CompiledShaderInitializerType& _Init)
    : FGlobalShader(_Init) {
  // The blur's pixel shader base has a parameter of the same name; RenderLayer sends the same four
  // values to both stages.
  OffsetUV.Bind(GetGloamParameterMap(_Init), TEXT("OffsetUV"));
}
UBOOL FGloamPostProcessDoFBlurVS::Serialize(FArchive& Ar) {
  const UBOOL bOk = SerializeGloamShaderBase(*this, Ar);
  Ar << OffsetUV;
  return bOk && !Ar.IsError();
}

FGloamDoFBlurPixelShaderBase::FGloamDoFBlurPixelShaderBase(const CompiledShaderInitializerType& _Init)
    : FGlobalShader(_Init) {
  DoFTexture.Bind(GetGloamParameterMap(_Init), TEXT("DoFTexture"));
  LensBabyTexture.Bind(GetGloamParameterMap(_Init), TEXT("LensBabyTexture"));
  OffsetUV.Bind(GetGloamParameterMap(_Init), TEXT("OffsetUV"));
  CoCRadius.Bind(GetGloamParameterMap(_Init), TEXT("CoCRadius"));
}
UBOOL FGloamDoFBlurPixelShaderBase::Serialize(FArchive& Ar) {
  const UBOOL bOk = SerializeGloamShaderBase(*this, Ar);
  Ar << DoFTexture << LensBabyTexture << OffsetUV << CoCRadius;
  return bOk && !Ar.IsError();
}

FGloamPostProcessDoFDebugLensBaby::FGloamPostProcessDoFDebugLensBaby(const CompiledShaderInitializerType& _Init)
    : FGlobalShader(_Init) {
  DebugLensPosAndScale.Bind(GetGloamParameterMap(_Init), TEXT("DebugLensPosAndScale"));
  DebugLensRadiusAndPixSize.Bind(GetGloamParameterMap(_Init), TEXT("DebugLensRadiusAndPixSize"));
}
UBOOL FGloamPostProcessDoFDebugLensBaby::Serialize(FArchive& Ar) {
  const UBOOL bOk = SerializeGloamShaderBase(*this, Ar);
  Ar << DebugLensPosAndScale << DebugLensRadiusAndPixSize;
  return bOk && !Ar.IsError();
}

FGloamDOFBlurVertexShaderBase::FGloamDOFBlurVertexShaderBase(const CompiledShaderInitializerType& _Init)
    : FGlobalShader(_Init) {
  Offsets1.Bind(GetGloamParameterMap(_Init), TEXT("Offsets1"));
}
// This family's vertex shaders keep their offsets before the base's data.
UBOOL FGloamDOFBlurVertexShaderBase::Serialize(FArchive& Ar) {
  // Reading the base first, as the lens shaders do, would take the offsets' bytes for base data.
  Ar << Offsets1;
  return SerializeGloamShaderBase(*this, Ar);
}

FGloamPostProcessDOFBlur6TapVS::FGloamPostProcessDOFBlur6TapVS(const CompiledShaderInitializerType& _Init)
    : FGlobalShader(_Init) {
  // This class derives directly from FGlobalShader, so it binds and stores Offsets1 itself besides
  // the second set.
  Offsets1.Bind(GetGloamParameterMap(_Init), TEXT("Offsets1"));
  Offsets2.Bind(GetGloamParameterMap(_Init), TEXT("Offsets2"));
}
UBOOL FGloamPostProcessDOFBlur6TapVS::Serialize(FArchive& Ar) {
  Ar << Offsets1 << Offsets2;
  return SerializeGloamShaderBase(*this, Ar);
}

FGloamDOFBlurPixelShaderBase::FGloamDOFBlurPixelShaderBase(const CompiledShaderInitializerType& _Init)
    : FGlobalShader(_Init) {
  InputTexture.Bind(GetGloamParameterMap(_Init), TEXT("InputTexture"));
}
UBOOL FGloamDOFBlurPixelShaderBase::Serialize(FArchive& Ar) {
  const UBOOL bOk = SerializeGloamShaderBase(*this, Ar);
  Ar << InputTexture;
  return bOk && !Ar.IsError();
}

// ---- the lens depth of field ----

FGloamDoFPassState::FGloamDoFPassState(UINT _Width, UINT _Height, const FGloamPostProcessDOFParams& _Params)
    : FullWidth(_Width),
      FullHeight(_Height),
      HalfWidth(_Width >> 1),
      HalfHeight(_Height >> 1),
      QuarterWidth(_Width >> 2),
      QuarterHeight(_Height >> 2),
      LensBabyWidth(_Width >> 2),
      LensBabyHeight(_Height >> 2),
      Params(_Params) {}

// Turns the effect's settings into the four-component values the mask and circle of confusion
// shaders expect. The position of each number within its array is fixed by the shaders.
FGloamLensDOFValues ComputeLensDOFValues(const FGloamDoFPassState& _State) {
  const FGloamPostProcessDOFParams& P = _State.Params;
  FGloamLensDOFValues V;
  // The shape's X scale corrected for the aspect ratio: 1920 by 1080 with a shape of 1 gives about
  // 1.78. The centre's X is multiplied by the same factor, so both stay in one space.
  const FLOAT A = (FLOAT)_State.FullWidth * P.LensBabyShapeX / (FLOAT)Max<UINT>(_State.FullHeight, 1);
  // The outer edge of the mask: a radius of 0.4 with a falloff of 0.5 gives 0.6, and a falloff of
  // 0 puts it on the radius itself.
  const FLOAT Outer = (P.LensBabyFalloff + 1.f) * P.LensBabyRadius;
  const FLOAT PosAndRadius[4] = {A * P.LensBabyPosX, P.LensBabyShapeY * P.LensBabyPosY, P.LensBabyRadius, Outer};
  // Intensity is held to 0 to 1. The last component is sharpness turned round, so 0.25 gives 0.75
  // and anything from 1 up gives 0.
  const FLOAT Shape[4] = {Clamp(P.LensBabyIntensity, 0.f, 1.f), A, P.LensBabyShapeY,
                          Clamp(1.f - P.LensBabySharpness, 0.f, 1.f)};
  // Where the blur range ends, relative to its start: a start of 100 and a factor of 2 give 300.
  const FLOAT End = (P.BlurRangeFactor + 1.f) * P.BlurStart;
  // The last component is the reciprocal of the range's length, 1 / 200 = 0.005 in that example.
  // The lower bound keeps it finite, at 10000, when the range is empty.
  const FLOAT Distance[4] = {P.FocusDistance, P.BlurStart, End, 1.f / Max(End - P.BlurStart, 0.0001f)};
  const FLOAT CoC[4] = {P.BackgroundIntensity, P.ForegroundIntensity, 0.f, 0.f};
  for (INT i = 0; i < 4; ++i) {
    V.LensBabyPosAndRadius[i] = PosAndRadius[i];
    V.LensBabyIntensityAndShapeAndBlur[i] = Shape[i];
    V.DistanceParameters[i] = Distance[i];
    V.CoCParameters[i] = CoC[i];
    // The single translucency scale is repeated in all four components.
    V.ToggleTranslucencyScale[i] = P.TranslucencyScale;
  }
  return V;
}

void GetLensDOFBlurValues(const FGloamDoFPassState& _State, const FSceneView& _View, FLOAT _Intensity,
                          FLOAT _OutOffsetUV[4], FLOAT _OutCoCRadius[4]) {
  // At least 1, since both are divisors below.
  const FLOAT FullX = (FLOAT)Max<UINT>(_State.FullWidth, 1), FullY = (FLOAT)Max<UINT>(_State.FullHeight, 1);
  // The first two components are the size of one quarter-size texel.
  _OutOffsetUV[0] = 1.f / (FLOAT)Max<UINT>(_State.QuarterWidth, 1);
  _OutOffsetUV[1] = 1.f / (FLOAT)Max<UINT>(_State.QuarterHeight, 1);
  // The last two are the share of the full size that the view covers: a 960 wide view in a 1920
  // wide frame gives 0.5.
  _OutOffsetUV[2] = (FLOAT)_View.ViewRect.Width() / FullX;
  _OutOffsetUV[3] = (FLOAT)_View.ViewRect.Height() / FullY;
  // The radius grows with the frame height, 720 lines being the unit. At 1440 lines an intensity
  // of 0.5 gives 2 * 2 = 4; intensities up to 0.25 all give the minimum, here 2.
  const FLOAT Radius = (FullY / 720.f) * Max(4.f * _Intensity, 1.f);
  for (INT i = 0; i < 4; ++i) _OutCoCRadius[i] = Radius;
}

namespace {

enum ELensPass { LENS_Mask, LENS_CoC, LENS_Downsample, LENS_DownsampleBG, LENS_BlurBG, LENS_DownsampleFG, LENS_BlurFG,
                 LENS_Count };
// One slot for each pass, indexed by ELensPass, as each pass binds its own pair of shaders.
// LENS_Count has to stay last in the enum to size this array.
FGloamBoundShaderState GLensBoundStates[LENS_Count];

FSamplerStateRHIParamRef BilinearClamp() { return GetSceneSamplerState(SSS_BilinearClamp); }

FRHITexture* TextureOf(INT _Kind) { return GSceneRenderTargets.GetTexture(_Kind).GetReference(); }

// Into the target over a viewport of its size; a quad over the whole of it.
void BeginQuadPass(const FSurfaceRHIRef& _Target, UINT _SizeX, UINT _SizeY) {
  // No depth surface is bound. The caller binds shaders and sets parameters after this and
  // finishes with EndQuadPass, using the same target and size.
  RHISetRenderTarget(_Target, nullptr);
  RHISetViewport(0, 0, 0.f, _SizeX, _SizeY, 1.f);
  SetOpaquePostProcessStates();
}

void EndQuadPass(const FSurfaceRHIRef& _Target, UINT _SizeX, UINT _SizeY) {
  DrawGloamQuad(0, 0, _SizeX, _SizeY, _SizeX, _SizeY);
  // Without the resolve, later passes that sample this target's texture would not be sure to see
  // what was just drawn.
  RHICopyToResolveTarget(_Target, FALSE);
}

void Record(TArray<const FShaderType*>* _OutPasses, const FShader* _Shader) {
  // The list is optional. Callers add the pixel shader's type after each pass, so the list gives
  // the passes in the order they ran.
  if (_OutPasses) _OutPasses->AddItem(_Shader->GetType());
}

UBOOL ComputeBlurLayer(INT _LayerKind, INT _SourceKind, FLOAT _Intensity) {
  const FSurfaceRHIRef Target = GSceneRenderTargets.GetSurface(_LayerKind);
  // FALSE, here or from the back end, tells RenderLayer to blur with the pixel shader instead.
  if (!Target) return FALSE;
  FRHICommandContext* Context = RHIGetCommandContext();
  // Only the foreground layer's target selects the foreground blur; any other kind gets the
  // background one.
  return _LayerKind == SRT_DoFBlurFG
             ? Context->DepthOfFieldBlurForeground(Target, TextureOf(_SourceKind), Target->SizeX, Target->SizeY,
                                                   _Intensity, FALSE)
             : Context->DepthOfFieldBlurBackground(Target, TextureOf(_SourceKind), Target->SizeX, Target->SizeY,
                                                   _Intensity, FALSE);
}

// One layer: its downsample from the half-size copy, then the blur (compute when asked for and
// the back end has it).
template <class DownsamplePS, class BlurPS>
void RenderLayer(const FGloamDoFPassState& _State, const FSceneView& _View, FLOAT _Intensity, ELensPass _Downsample,
                 ELensPass _Blur, INT _DownsampleKind, INT _LayerKind, TArray<const FShaderType*>* _OutPasses) {
  FSceneRenderTargets& Targets = GSceneRenderTargets;
  // Shifting a tiny frame's size right can give 0, for example 3 >> 2, so a pass size is at least
  // 1.
  const UINT QX = Max<UINT>(_State.QuarterWidth, 1), QY = Max<UINT>(_State.QuarterHeight, 1);
  auto* DownVS = FindGloamGlobalShader<FGloamPostProcessDoFDownsampleVS>();
  auto* DownPS = FindGloamGlobalShader<DownsamplePS>();
  BeginQuadPass(Targets.GetSurface(_DownsampleKind), QX, QY);
  GLensBoundStates[_Downsample].Set(DownVS, DownPS);
  // The half size, because the texture read here is the half-size copy.
  DownVS->SetParameters((FLOAT)Max<UINT>(_State.HalfWidth, 1), (FLOAT)Max<UINT>(_State.HalfHeight, 1));
  // Both layers read this same copy, so it must not be used as a layer's downsample target.
  SetTextureParameter(DownPS->DoFTexture, BilinearClamp(), TextureOf(SRT_DoFDownsampleBG));
  FLOAT OffsetUV[4], CoCRadius[4];
  GetLensDOFBlurValues(_State, _View, _Intensity, OffsetUV, CoCRadius);
  SetPixelShaderValue(DownPS->OffsetUV, OffsetUV, sizeof(OffsetUV));
  EndQuadPass(Targets.GetSurface(_DownsampleKind), QX, QY);
  Record(_OutPasses, DownPS);

  // The compute blur covers the layer's whole target; its strength is the layer's intensity.
  if (GetPortServices().GetDOFQuality() == 1 && ComputeBlurLayer(_LayerKind, _DownsampleKind, _Intensity)) {
    // The pixel shader's type is recorded although it did not run, so the list of passes is the
    // same on either path.
    Record(_OutPasses, FindGloamGlobalShader<BlurPS>());
    return;
  }
  auto* BlurVS = FindGloamGlobalShader<FGloamPostProcessDoFBlurVS>();
  auto* Blur = FindGloamGlobalShader<BlurPS>();
  BeginQuadPass(Targets.GetSurface(_LayerKind), QX, QY);
  // The shaders are bound before their parameters are set, the order every pass here follows.
  GLensBoundStates[_Blur].Set(BlurVS, Blur);
  SetVertexShaderValue(BlurVS->OffsetUV, OffsetUV, sizeof(OffsetUV));
  SetTextureParameter(Blur->DoFTexture, BilinearClamp(), TextureOf(_DownsampleKind));
  // The mask drawn at the start of RenderLensDOFLayers, so that pass must have run in the same
  // frame.
  SetTextureParameter(Blur->LensBabyTexture, BilinearClamp(), TextureOf(SRT_DoFLensBaby));
  SetPixelShaderValue(Blur->OffsetUV, OffsetUV, sizeof(OffsetUV));
  SetPixelShaderValue(Blur->CoCRadius, CoCRadius, sizeof(CoCRadius));
  EndQuadPass(Targets.GetSurface(_LayerKind), QX, QY);
  Record(_OutPasses, Blur);
}

}  // namespace

// Runs the lens passes in the order they depend on each other: the mask feeds the circle of
// confusion, that feeds the half-size copy through the scene colour's alpha, and both layers start
// from the copy.
void RenderLensDOFLayers(const FGloamDoFPassState& _State, const FSceneView& _View,
                         TArray<const FShaderType*>* _OutPasses) {
  FSceneRenderTargets& Targets = GSceneRenderTargets;
  const FGloamLensDOFValues Values = ComputeLensDOFValues(_State);
  const UINT FullX = Max<UINT>(_State.FullWidth, 1), FullY = Max<UINT>(_State.FullHeight, 1);

  // The lens-baby mask at quarter size.
  {
    const UINT X = Max<UINT>(_State.LensBabyWidth, 1), Y = Max<UINT>(_State.LensBabyHeight, 1);
    auto* VS = FindGloamGlobalShader<FGloamPostProcessDoFLensBabyVS>();
    auto* PS = FindGloamGlobalShader<FGloamPostProcessDoFLensBabyPS>();
    BeginQuadPass(Targets.GetSurface(SRT_DoFLensBaby), X, Y);
    GLensBoundStates[LENS_Mask].Set(VS, PS);
    // These two parameters carry the mask's whole shape; the pass reads no texture.
    SetPixelShaderValue(PS->LensBabyPosAndRadius, Values.LensBabyPosAndRadius, sizeof(Values.LensBabyPosAndRadius));
    SetPixelShaderValue(PS->LensBabyIntensityAndShapeAndBlur, Values.LensBabyIntensityAndShapeAndBlur,
                        sizeof(Values.LensBabyIntensityAndShapeAndBlur));
    EndQuadPass(Targets.GetSurface(SRT_DoFLensBaby), X, Y);
    Record(_OutPasses, PS);
  }
  // The circle of confusion into the scene colour's alpha, at full size.
  {
    auto* VS = FindGloamGlobalShader<FGloamPostProcessDoFVS>();
    auto* PS = FindGloamGlobalShader<FGloamPostProcessDoFCoC>();
    // Set up by hand instead of with BeginQuadPass, since this pass draws into the scene colour
    // and needs its own write mask.
    RHISetRenderTarget(Targets.GetSceneColorSurface(), nullptr);
    RHISetViewport(0, 0, 0.f, FullX, FullY, 1.f);
    SetOpaquePostProcessStates();
    // Only alpha may be written: the scene's colours sit in the same surface and must survive this
    // pass.
    RHISetColorWriteMask(CW_ALPHA);
    GLensBoundStates[LENS_CoC].Set(VS, PS);
    PS->SceneTextures.Set(_View.bMirrored, SSS_PointClamp);
    SetTextureParameter(PS->LensBabyTexture, BilinearClamp(), TextureOf(SRT_DoFLensBaby));
    SetPixelShaderValue(PS->DistanceParameters, Values.DistanceParameters, sizeof(Values.DistanceParameters));
    SetPixelShaderValue(PS->CoCParameters, Values.CoCParameters, sizeof(Values.CoCParameters));
    SetPixelShaderValue(PS->ToggleTranslucencyScale, Values.ToggleTranslucencyScale,
                        sizeof(Values.ToggleTranslucencyScale));
    DrawGloamQuad(0, 0, FullX, FullY, FullX, FullY);
    // Put back before anything else is drawn; otherwise the following passes would also write
    // alpha alone.
    RHISetColorWriteMask(CW_RGBA);
    // The next block samples the scene colour's texture, so the new alpha has to be resolved
    // first.
    RHICopyToResolveTarget(Targets.GetSceneColorSurface(), TRUE);
    Record(_OutPasses, PS);
  }
  // The half-size copy with the circle of confusion; each layer then downsamples it in turn.
  {
    const UINT X = Max<UINT>(_State.HalfWidth, 1), Y = Max<UINT>(_State.HalfHeight, 1);
    auto* VS = FindGloamGlobalShader<FGloamPostProcessDoFDownsampleVS>();
    auto* PS = FindGloamGlobalShader<FGloamPostProcessDoFDownsamplePS>();
    BeginQuadPass(Targets.GetSurface(SRT_DoFDownsampleBG), X, Y);
    GLensBoundStates[LENS_Downsample].Set(VS, PS);
    // The full size, as this pass reads the full-size scene colour.
    VS->SetParameters((FLOAT)FullX, (FLOAT)FullY);
    SetTextureParameter(PS->DoFTexture, BilinearClamp(), Targets.GetSceneColorTexture().GetReference());
    EndQuadPass(Targets.GetSurface(SRT_DoFDownsampleBG), X, Y);
    Record(_OutPasses, PS);
  }
  const FGloamPostProcessDOFParams& P = _State.Params;
  // A layer with no intensity, or a negative one, is skipped altogether and its target keeps
  // whatever it held.
  if (P.BackgroundIntensity > 1e-8f) {
    // Both layers use SRT_DoFDownsampleFG as their intermediate target. The background must
    // therefore be blurred completely before the foreground's downsample overwrites it, and the
    // two calls cannot be interleaved.
    RenderLayer<FGloamPostProcessDoFDownsampleBGPS, FGloamPostProcessDoFBlurBG>(
        _State, _View, P.BackgroundIntensity, LENS_DownsampleBG, LENS_BlurBG, SRT_DoFDownsampleFG, SRT_DoFBlurBG,
        _OutPasses);
  }
  if (P.ForegroundIntensity > 1e-8f) {
    RenderLayer<FGloamPostProcessDoFDownsampleFGPS, FGloamPostProcessDoFBlurFG>(
        _State, _View, P.ForegroundIntensity, LENS_DownsampleFG, LENS_BlurFG, SRT_DoFDownsampleFG, SRT_DoFBlurFG,
        _OutPasses);
  }
}

// ---- the simple depth of field ----

namespace {

FGloamBoundShaderState GBlur1TapState;
// Index 0 is for the colour pixel shader and index 1 for the alpha one.
FGloamBoundShaderState GBlur2TapStates[2];
FGloamBoundShaderState GBlur6TapState;

// A zero size gives a zero offset instead of an infinite one.
FLOAT Over(FLOAT _Value, FLOAT _Size) { return _Size != 0.f ? _Value / _Size : 0.f; }

// Steps 1, 2 and 4 of every pass; the caller binds its shaders and offsets.
void BeginBlurPass(const FSurfaceRHIRef& _Destination, const FVector2D& _DestinationSize) {
  RHISetRenderTarget(_Destination, nullptr);
  // Negative sizes are raised to 0 before the cast, because converting a negative float to an
  // unsigned integer is undefined.
  RHISetViewport(0, 0, 0.f, (UINT)Max(_DestinationSize.X, 0.f), (UINT)Max(_DestinationSize.Y, 0.f), 1.f);
  SetOpaquePostProcessStates();
}

// Steps 6 and 7: the quad over the destination, then its resolve.
void EndBlurPass(const FSurfaceRHIRef& _Destination, const FVector2D& _SourceSize, const FVector2D& _SourceRegion,
                 const FVector2D& _DestinationSize) {
  const UINT DX = (UINT)Max(_DestinationSize.X, 0.f), DY = (UINT)Max(_DestinationSize.Y, 0.f);
  // The quad fills the destination and reads the source from its top-left corner up to
  // _SourceRegion, in texels. A region of 960 by 540 in a source of 1920 by 1080 reads a quarter
  // of it.
  DrawDenormalizedQuad(0.f, 0.f, (FLOAT)DX, (FLOAT)DY, 0.f, 0.f, _SourceRegion.X, _SourceRegion.Y, DX, DY,
                       (UINT)Max(_SourceSize.X, 0.f), (UINT)Max(_SourceSize.Y, 0.f));
  RHICopyToResolveTarget(_Destination, FALSE);
}

void SetOneOffset(const FShaderParameter& _Parameter, const FVector2D& _Offset, const FVector2D& _SourceSize) {
  // Converts an offset in source texels into texture coordinates: 0.5 on a source 200 wide gives
  // 0.0025. The second pair is unused and stays 0.
  const FLOAT Offsets[4] = {Over(_Offset.X, _SourceSize.X), Over(_Offset.Y, _SourceSize.Y), 0.f, 0.f};
  SetVertexShaderValue(_Parameter, Offsets, sizeof(Offsets));
}

}  // namespace

// A single-offset copy from source to destination. The source must not be the destination's own
// texture, since it is read while the destination is written; this holds for the other blur passes
// too.
void DrawDOFSimpleBlur1Tap(FRHITexture* _Source, const FSurfaceRHIRef& _Destination, const FVector2D& _SourceSize,
                           const FVector2D& _SourceRegion, const FVector2D& _DestinationSize,
                           const FVector2D& _Offset) {
  BeginBlurPass(_Destination, _DestinationSize);
  auto* VS = FindGloamGlobalShader<FGloamPostProcessDOFBlur1TapVS>();
  auto* PS = FindGloamGlobalShader<FGloamPostProcessDOFBlur1TapPS>();
  GBlur1TapState.Set(VS, PS);
  SetTextureParameter(PS->InputTexture, BilinearClamp(), _Source);
  SetOneOffset(VS->Offsets1, _Offset, _SourceSize);
  EndBlurPass(_Destination, _SourceSize, _SourceRegion, _DestinationSize);
}

void DrawDOFSimpleBlur2Tap(FRHITexture* _Source, const FSurfaceRHIRef& _Destination, const FVector2D& _SourceSize,
                           const FVector2D& _SourceRegion, const FVector2D& _DestinationSize, const FVector2D& _Offset,
                           UBOOL _bAlpha) {
  BeginBlurPass(_Destination, _DestinationSize);
  auto* VS = FindGloamGlobalShader<FGloamPostProcessDOFBlur2TapVS>();
  // Both choices are cast to their common base, which holds InputTexture, so the rest of the pass
  // is the same for either.
  FGloamDOFBlurPixelShaderBase* PS = _bAlpha
                                         ? (FGloamDOFBlurPixelShaderBase*)FindGloamGlobalShader<FGloamPostProcessDOFBlur2TapAlphaPS>()
                                         : (FGloamDOFBlurPixelShaderBase*)FindGloamGlobalShader<FGloamPostProcessDOFBlur2TapPS>();
  // Each pixel shader has its own state slot, so switching _bAlpha does not replace the other
  // pair.
  GBlur2TapStates[_bAlpha ? 1 : 0].Set(VS, PS);
  SetTextureParameter(PS->InputTexture, BilinearClamp(), _Source);
  SetOneOffset(VS->Offsets1, _Offset, _SourceSize);
  EndBlurPass(_Destination, _SourceSize, _SourceRegion, _DestinationSize);
}

void DrawDOFSimpleBlur6Tap(FRHITexture* _Source, const FSurfaceRHIRef& _Destination, const FVector2D& _SourceSize,
                           const FVector2D& _SourceRegion, const FVector2D& _DestinationSize,
                           const FVector2D& _OffsetA, const FVector2D& _OffsetB, const FVector2D& _OffsetC) {
  BeginBlurPass(_Destination, _DestinationSize);
  auto* VS = FindGloamGlobalShader<FGloamPostProcessDOFBlur6TapVS>();
  auto* PS = FindGloamGlobalShader<FGloamPostProcessDOFBlur6TapPS>();
  GBlur6TapState.Set(VS, PS);
  SetTextureParameter(PS->InputTexture, BilinearClamp(), _Source);
  // Two offsets fit into one four-component parameter, A in the first pair and B in the second; C
  // goes alone into Offsets2.
  const FLOAT Offsets1[4] = {Over(_OffsetA.X, _SourceSize.X), Over(_OffsetA.Y, _SourceSize.Y),
                             Over(_OffsetB.X, _SourceSize.X), Over(_OffsetB.Y, _SourceSize.Y)};
  SetVertexShaderValue(VS->Offsets1, Offsets1, sizeof(Offsets1));
  SetOneOffset(VS->Offsets2, _OffsetC, _SourceSize);
  EndBlurPass(_Destination, _SourceSize, _SourceRegion, _DestinationSize);
}

// Works out the three size levels of the simple effect from the current buffer size. With 1920 by
// 1080 and a factor of 2 they are 1920 by 1080, 960 by 540 and 480 by 270.
FGloamSimpleDOFSizes GetGloamSimpleDOFSizes() {
  FSceneRenderTargets& Targets = GSceneRenderTargets;
  FGloamSimpleDOFSizes Sizes;
  // A factor of 0 counts as 1, as it divides the buffer size below.
  const UINT Factor = Max<UINT>(Targets.GetSmallColorBufferDownsampleFactor(), 1);
  Sizes.W = Targets.GetBufferSizeX();
  Sizes.H = Targets.GetBufferSizeY();
  // Integer division rounds down, and the lower bound keeps very small buffers from reaching 0.
  Sizes.W1 = Max<UINT>(Sizes.W / Factor, 1);
  Sizes.H1 = Max<UINT>(Sizes.H / Factor, 1);
  Sizes.W2 = Max<UINT>(Sizes.W1 / 2, 1);
  Sizes.H2 = Max<UINT>(Sizes.H1 / 2, 1);
  return Sizes;
}

UBOOL IsDOFSimpleActive(const FGloamPostProcessDOFSimpleParams& _Params) {
  // Needs the lowest flag bit and at least one value above the threshold; zero and negative values
  // count as off.
  return (_Params.Flags & 1) && (_Params.Value2 > 1e-8f || _Params.Value1 > 1e-8f);
}

// Neither argument is read: the chain does the same work for any settings and does not test
// IsDOFSimpleActive itself.
void RenderDOFSimpleBlurChain(const FGloamPostProcessDOFSimpleParams& /*_Params*/, const FSceneView& /*_View*/) {
  FSceneRenderTargets& Targets = GSceneRenderTargets;
  const FGloamSimpleDOFSizes S = GetGloamSimpleDOFSizes();
  enum { A, B, C, D };
  // The chain's four buffers: small, small by half-small, and two of half-small; it ends in D.
  static const INT Kinds[4] = {SRT_DOFSimpleTmp1, SRT_DOFSimpleTmp2, SRT_DOFSimpleTmp3, SRT_DOFSimple};
  auto Surface = [&](INT _Index) { return Targets.GetSurface(Kinds[_Index]); };
  auto Texture = [&](INT _Index) { return TextureOf(Kinds[_Index]); };
  const FVector2D Full((FLOAT)S.W, (FLOAT)S.H), Small((FLOAT)S.W1, (FLOAT)S.H1);
  const FVector2D Tall((FLOAT)S.W1, (FLOAT)S.H2), Half((FLOAT)S.W2, (FLOAT)S.H2);
  const FVector2D Texel(0.5f, 0.5f);

  // The first of three shrinking steps. With a 1920 by 1080 buffer and a factor of 2 the sizes go
  // to 960 by 540, then 960 by 270, then 480 by 270.
  DrawDOFSimpleBlur2Tap(Targets.GetSceneColorTexture().GetReference(), Surface(A), Full, Full, Small, Texel, FALSE);
  // Halves only the height; the next step halves only the width.
  DrawDOFSimpleBlur2Tap(Texture(A), Surface(B), Small, Small, Tall, Texel, FALSE);
  DrawDOFSimpleBlur2Tap(Texture(B), Surface(D), Tall, Tall, Half, Texel, FALSE);
  // Vertical then horizontal, twice, between D and C: the last pass lands in D.
  for (INT Pair = 0; Pair < 2; ++Pair) {
    // Three offsets of 0.5, 1.5 and 2.5 texels along Y with X held at 0.5. D is read and C
    // written, so no pass samples its own target.
    DrawDOFSimpleBlur6Tap(Texture(D), Surface(C), Half, Half, Half, FVector2D(0.5f, 0.5f), FVector2D(0.5f, 1.5f),
                          FVector2D(0.5f, 2.5f));
    // The same offsets along X, back from C into D, which leaves each pair's result where the next
    // pair starts reading.
    DrawDOFSimpleBlur6Tap(Texture(C), Surface(D), Half, Half, Half, FVector2D(0.5f, 0.5f), FVector2D(1.5f, 0.5f),
                          FVector2D(2.5f, 0.5f));
  }
}

// Builds a table of shader types and returns its length, 17 with the entries listed. It registers
// nothing itself; the macros at the top set the types up.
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
