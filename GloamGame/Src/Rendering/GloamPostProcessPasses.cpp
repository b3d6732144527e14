/*
 * Draws a bloom and a two-layer pan transition as full-view passes, and binds and serializes the
 * shaders they use. The bloom extracts highlights into a half-size work target and blurs them by
 * alternating between two targets. The pan turns one progress value into offsets, corner alphas
 * and tints for two layers, then draws them in a single quad between the begin and end calls of
 * the post-process pass. Both take their vertex declarations from one shared set, which is
 * initialised again when found released.
 */
#include "GloamPostProcessPasses.h"

#include "GloamLocalizedCloudRendering.h"
#include "GloamShaderRegistry.h"

#include "RenderingThread.h"
#include "ScenePostProcess.h"
#include "UnSceneProxy.h"
#include "UnShaderPlatform.h"
#include "UnArchive.h"
#include "UnCoreGlobals.h"

// Each registration ties a class to a shader source name, an entry point and a shader stage. The
// two strings have to match the shader source, or the shader cannot be compiled.
IMPLEMENT_SHADER_TYPE(, FGloamPostProcessEffectBloomVS, TEXT("GloamPostProcessBloom"), TEXT("GloamBloomVS"), SF_Vertex,
                      GloamShaderMinPackageVersion, GloamShaderMinLicenseePackageVersion);
IMPLEMENT_SHADER_TYPE(, FGloamPostProcessEffectBloomHightlightPS, TEXT("GloamPostProcessBloom"),
                      TEXT("GloamBloomHighlightPS"), SF_Pixel,
                      GloamShaderMinPackageVersion, GloamShaderMinLicenseePackageVersion);
IMPLEMENT_SHADER_TYPE(, FGloamPostProcessEffectBloomDebugPS, TEXT("GloamPostProcessBloom"), TEXT("GloamBloomDebugPS"),
                      SF_Pixel,
                      GloamShaderMinPackageVersion, GloamShaderMinLicenseePackageVersion);
IMPLEMENT_SHADER_TYPE(, FGloamPostProcessEffectPanVS, TEXT("GloamPostProcessPan"), TEXT("GloamPanVS"), SF_Vertex,
                      GloamShaderMinPackageVersion, GloamShaderMinLicenseePackageVersion);
IMPLEMENT_SHADER_TYPE(, FGloamPostProcessEffectPanPS, TEXT("GloamPostProcessPan"), TEXT("GloamPanPS"), SF_Pixel,
                      GloamShaderMinPackageVersion, GloamShaderMinLicenseePackageVersion);

IMPLEMENT_CLASS(UGloamPostProcessEffectPan) {}

FGloamPostProcessEffectBloomHightlightPS::FGloamPostProcessEffectBloomHightlightPS(
    const CompiledShaderInitializerType& _Init)
    : FGlobalShader(_Init) {
  // Without a parameter map there are no compiled bindings to look up, so the parameters stay
  // unbound until Serialize fills them.
  if (!_Init.ParameterMap) return;
  SceneSmallColorTexture.Bind(*_Init.ParameterMap, TEXT("SceneSmallColorTexture"));
  vBloomParams.Bind(*_Init.ParameterMap, TEXT("vBloomParams"));
}

UBOOL FGloamPostProcessEffectBloomHightlightPS::Serialize(FArchive& Ar) {
  const UBOOL bOk = FGlobalShader::Serialize(Ar);
  // The extra word exists only in caches of certain licensee versions. It sits between the base
  // data and the parameters, so skipping it wrongly would shift every read after it.
  if (GloamCacheHasShaderExtraWord(Ar.LicenseeVer())) Ar << mExtraWord;
  Ar << SceneSmallColorTexture << vBloomParams;
  return bOk && !Ar.IsError();
}

FGloamPostProcessEffectBloomDebugPS::FGloamPostProcessEffectBloomDebugPS(const CompiledShaderInitializerType& _Init)
    : FGlobalShader(_Init) {
  if (!_Init.ParameterMap) return;
  BloomTexture.Bind(*_Init.ParameterMap, TEXT("BloomTexture"));
  vDebugBloomParams.Bind(*_Init.ParameterMap, TEXT("vDebugBloomParams"));
}

UBOOL FGloamPostProcessEffectBloomDebugPS::Serialize(FArchive& Ar) {
  const UBOOL bOk = FGlobalShader::Serialize(Ar);
  if (GloamCacheHasShaderExtraWord(Ar.LicenseeVer())) Ar << mExtraWord;
  Ar << BloomTexture << vDebugBloomParams;
  return bOk && !Ar.IsError();
}

FGloamPostProcessEffectPanVS::FGloamPostProcessEffectPanVS(const CompiledShaderInitializerType& _Init)
    : FGlobalShader(_Init) {
  if (!_Init.ParameterMap) return;
  vUVOffsets.Bind(*_Init.ParameterMap, TEXT("vUVOffsets"));
  vTopAlphas.Bind(*_Init.ParameterMap, TEXT("vTopAlphas"));
  vBottomAlphas.Bind(*_Init.ParameterMap, TEXT("vBottomAlphas"));
}

UBOOL FGloamPostProcessEffectPanVS::Serialize(FArchive& Ar) {
  const UBOOL bOk = FGlobalShader::Serialize(Ar);
  // The order of the parameters is the stored format: changing it here breaks caches already
  // written.
  Ar << vUVOffsets << vTopAlphas << vBottomAlphas;
  return bOk && !Ar.IsError();
}

FGloamPostProcessEffectPanPS::FGloamPostProcessEffectPanPS(const CompiledShaderInitializerType& _Init)
    : FGlobalShader(_Init) {
  if (!_Init.ParameterMap) return;
  BottomTexture.Bind(*_Init.ParameterMap, TEXT("BottomTexture"));
  TopTexture.Bind(*_Init.ParameterMap, TEXT("TopTexture"));
  vTopTint.Bind(*_Init.ParameterMap, TEXT("vTopTint"));
  vBottomTint.Bind(*_Init.ParameterMap, TEXT("vBottomTint"));
  vColorBG.Bind(*_Init.ParameterMap, TEXT("vColorBG"));
  vTextureSize.Bind(*_Init.ParameterMap, TEXT("vTextureSize"));
}

UBOOL FGloamPostProcessEffectPanPS::Serialize(FArchive& Ar) {
  const UBOOL bOk = FGlobalShader::Serialize(Ar);
  if (GloamCacheHasShaderExtraWord(Ar.LicenseeVer())) Ar << mExtraWord;
  Ar << BottomTexture << TopTexture << vTopTint << vBottomTint << vColorBG << vTextureSize;
  return bOk && !Ar.IsError();
}

namespace {

template <class ShaderClass> ShaderClass* FindGlobalShader() {
  ShaderClass* Shader = GetGlobalShaderMap(GetRHIShaderPlatform())->GetShader<ShaderClass>();
  // appErrorf is fatal, which is why the callers use the returned shader without a null test.
  if (!Shader) appErrorf(TEXT("Failed to find shader type %s"), ShaderClass::StaticType.GetName());
  return Shader;
}

// The bloom's two filter declarations and the pan's, made on first use and let go at exit.
struct FPassDeclarations {
  FFilterVertexDeclaration Declarations[3] = {FFilterVertexDeclaration(1), FFilterVertexDeclaration(4),
                                              FFilterVertexDeclaration(1)};
  FPassDeclarations() {
    for (FFilterVertexDeclaration& Declaration : Declarations) {
      // Resources must be initialised on the rendering thread, so a first use from another thread
      // queues the work instead.
      if (IsInRenderingThread()) Declaration.InitResource();
      else BeginInitResource(&Declaration);
    }
  }
  ~FPassDeclarations() {
    for (FFilterVertexDeclaration& Declaration : Declarations) {
      // Releasing only what is still initialised allows for declarations already let go with the
      // RHI.
      if (Declaration.IsInitialized()) Declaration.ReleaseResource();
    }
  }
};

FFilterVertexDeclaration& PassDeclaration(INT _Index) {
  static FPassDeclarations Declarations;
  FFilterVertexDeclaration& Declaration = Declarations.Declarations[_Index];
  // A new RHI after the last went: made again.
  if (!Declaration.IsInitialized()) Declaration.InitResource();
  return Declaration;
}

void BindShaders(FVertexShaderRHIParamRef _VertexShader, FPixelShaderRHIParamRef _PixelShader,
                 FVertexDeclarationRHIParamRef _Declaration) {
  // Only stream 0 carries vertices; the remaining strides are zero-filled by the initialiser.
  DWORD Strides[MaxVertexElementCount] = {sizeof(FFilterVertex)};
  RHISetBoundShaderState(RHICreateBoundShaderState(_Declaration, Strides, _VertexShader, _PixelShader));
}

}  // namespace

void RenderGloamBloom(const FSceneView& _View, const FGloamPostProcessBloomParams& _Settings) {
  FSceneRenderTargets& Targets = GSceneRenderTargets;
  const UINT Factor = Targets.GetSmallColorBufferDownsampleFactor();
  // The small size is halved again and each step is held at 1 or more. A 1280x720 buffer with
  // factor 4 gives 320x180, then 160x90 for the work targets.
  const UINT SmallX = Max<UINT>(Targets.GetBufferSizeX() / Factor, 1);
  const UINT SmallY = Max<UINT>(Targets.GetBufferSizeY() / Factor, 1);
  const UINT HalfX = SmallX > 1 ? SmallX / 2 : 1;
  const UINT HalfY = SmallY > 1 ? SmallY / 2 : 1;
  // Bit 0 switches the bloom on. Writing the second test as a negated comparison also rejects a
  // NaN in Value3.
  if (!(_Settings.Flags & 1) || !(_Settings.Value3 > 1e-8f)) return;

  // The highlights, into the first work target at half size.
  RHISetRenderTarget(Targets.GetSurface(SRT_FilterColor), nullptr);
  RHISetViewport(0, 0, 0.f, HalfX, HalfY, 1.f);
  FGloamPostProcessEffectBloomVS* VertexShader = FindGlobalShader<FGloamPostProcessEffectBloomVS>();
  FGloamPostProcessEffectBloomHightlightPS* PixelShader = FindGlobalShader<FGloamPostProcessEffectBloomHightlightPS>();
  BindShaders(VertexShader->GetVertexShader(), PixelShader->GetPixelShader(), PassDeclaration(0).VertexDeclarationRHI);
  SetOpaquePostProcessStates();
  const FLOAT BloomParams[4] = {_Settings.Value1, _Settings.Value2, 0.f, 0.f};
  SetPixelShaderValue(PixelShader->vBloomParams, BloomParams, sizeof(BloomParams));
  SetTextureParameter(PixelShader->SceneSmallColorTexture, RHICreateSamplerState(FSamplerStateInitializerRHI()),
                      GSceneRenderTargets.GetSceneColorTexture().GetReference());
  // The quad is as large as the target size passed with it, so it fills the viewport whatever the
  // viewport's pixel size. The minimum of 1 avoids a zero target size.
  const UINT ViewSizeX = (UINT)Max(_View.ViewRect.Width(), 1);
  const UINT ViewSizeY = (UINT)Max(_View.ViewRect.Height(), 1);
  DrawDenormalizedQuad(0.f, 0.f, (FLOAT)ViewSizeX, (FLOAT)ViewSizeY, 0.f, 0.f, 1.f, 1.f, ViewSizeX, ViewSizeY, 1, 1);

  // The blur, back and forth between the two work targets.
  INT Target = 1;
  auto Pass = [&](INT _NumSamples, std::initializer_list<FVector2D> _Offsets) {
    DrawFilterPass(_NumSamples, _Offsets.begin(), Targets.GetSurface(Target ? SRT_FilterColor2 : SRT_FilterColor), HalfX, HalfY);
    Target ^= 1;
  };
  // One pass with offsets spread along Y and one with offsets spread along X. Wide passes come in
  // pairs and two single passes precede them, so the total is even and the result ends in
  // SRT_FilterColor; an odd number would leave it in the other target.
  auto WidePasses = [&] {
    Pass(3, {FVector2D(0.5f, -2.5f), FVector2D(0.5f, 1.5f), FVector2D(0.5f, -0.5f)});
    Pass(3, {FVector2D(2.5f, 0.5f), FVector2D(1.5f, -0.5f), FVector2D(0.5f, 0.5f)});
  };
  Pass(1, {FVector2D(0.5f, -0.5f)});
  Pass(1, {FVector2D(0.5f, 0.5f)});
  WidePasses();
  if (GRendererExtraQuality) {
    // Extra quality adds at least one more pair: a RendererWord of 2 adds three, making four in
    // all.
    for (INT Repeat = 0; Repeat < (INT)_Settings.RendererWord + 1; ++Repeat) WidePasses();
  }
}

// Maps progress onto a layer's own time range, held between 0 and 1. Progress 0.5 in the range
// 0.25 to 0.75 gives 0.5; a range whose end is below its start runs from 1 down to 0.
FLOAT GetGloamPanFactor(FLOAT _Progress, const FLOAT _Range[2]) {
  // An empty range would divide by zero: it is a step at its start.
  if (_Range[1] == _Range[0]) return _Progress < _Range[0] ? 0.f : 1.f;
  return Clamp((_Progress - _Range[0]) / (_Range[1] - _Range[0]), 0.f, 1.f);
}

namespace {

FLOAT SignOf(FLOAT _Value) { return _Value > 0.f ? 1.f : _Value < 0.f ? -1.f : 0.f; }

// The direction scaled so that its smaller component is one; FALSE below the threshold.
UBOOL ScaledDirection(const FLOAT _Direction[2], FLOAT& _OutX, FLOAT& _OutY) {
  _OutX = _OutY = 0.f;
  // The outputs are already zero here, so a caller that ignores the result gets no movement.
  if (!(Abs(_Direction[0]) >= 0.0001f || Abs(_Direction[1]) >= 0.0001f)) return FALSE;
  const FLOAT SizeSquared = _Direction[0] * _Direction[0] + _Direction[1] * _Direction[1];
  FLOAT UX = 0.f, UY = 0.f;
  if (SizeSquared > 1e-8f) {
    const FLOAT Size = appSqrt(SizeSquared);
    UX = _Direction[0] / Size;
    UY = _Direction[1] / Size;
  }
  FLOAT Smaller = Min(Abs(UX), Abs(UY));
  // A direction along one axis has a zero component, which cannot be a divisor, so it keeps unit
  // length: (2, 0) gives (1, 0). For (3, 4) the unit vector (0.6, 0.8) becomes (1, 1.333).
  if (Smaller <= 1e-8f) Smaller = 1.f;
  _OutX = UX / Smaller;
  _OutY = UY / Smaller;
  return TRUE;
}

// Tells how far an alpha must be pushed past its end to steepen a gradient: 1 gives 0, 0.5 gives
// 1, 0.25 gives 3 and -0.5 gives -1. Zero counts as no ramp and avoids the division.
FLOAT RampTerm(FLOAT _Ramp) { return Abs(_Ramp) <= 1e-8f ? 0.f : (1.f - Abs(_Ramp)) / _Ramp; }

// Blends the four corner alphas by the layer's factor, then steepens them along each axis by the
// ramps in elements 4 and 5. The second ramp works on the results of the first, so their order
// matters.
void GroupAlphas(const FGloamPanLayerGroup& _Group, FLOAT _Factor, FLOAT _Out[4]) {
  FLOAT A[4];
  for (INT i = 0; i < 4; ++i) {
    // Clamping happens before the ramps. The final values may leave the range 0 to 1 on purpose,
    // since that is what makes the gradient steeper.
    A[i] = Clamp(_Group.AlphaStart[i] + (_Group.AlphaEnd[i] - _Group.AlphaStart[i]) * _Factor, 0.f, 1.f);
  }
  const FLOAT R0 = _Group.AlphaStart[4] + (_Group.AlphaEnd[4] - _Group.AlphaStart[4]) * _Factor;
  const FLOAT R1 = _Group.AlphaStart[5] + (_Group.AlphaEnd[5] - _Group.AlphaStart[5]) * _Factor;
  const FLOAT M0 = RampTerm(R0);
  // A positive term raises the far corner. With alphas 0 and 1 and a ramp of 0.5 the far corner
  // becomes 2, so the gradient reaches 1 half-way across.
  if (M0 > 0.f) {
    A[1] += (A[1] - A[0]) * M0;
    A[3] += (A[3] - A[2]) * M0;
  } else if (M0 < 0.f) {
    A[0] += (A[1] - A[0]) * M0;
    A[2] += (A[3] - A[2]) * M0;
  }
  // The same steepening across the other axis, pairing corner 0 with 2 and 1 with 3.
  const FLOAT M1 = RampTerm(R1);
  if (M1 > 0.f) {
    A[2] += (A[2] - A[0]) * M1;
    A[3] += (A[3] - A[1]) * M1;
  } else if (M1 < 0.f) {
    A[0] += (A[2] - A[0]) * M1;
    A[1] += (A[3] - A[1]) * M1;
  }
  for (INT i = 0; i < 4; ++i) _Out[i] = A[i];
}

void GroupTint(const FGloamPanLayerGroup& _Group, FLOAT _Factor, FLOAT _Out[4]) {
  for (INT i = 0; i < 4; ++i) _Out[i] = _Group.TintStart[i] + (_Group.TintEnd[i] - _Group.TintStart[i]) * _Factor;
}

void Copy4(const FLOAT _From[4], FLOAT _To[4]) {
  for (INT i = 0; i < 4; ++i) _To[i] = _From[i];
}

}  // namespace

// Computes all the shader values from the settings and sizes alone, without touching the renderer.
// Group A fills the bottom layer and B the top one, unless bit 0 of LayerFlags swaps them.
FGloamPanShaderValues ComputeGloamPanValues(const FGloamPanSettings& _Settings, UINT _ViewSizeX, UINT _ViewSizeY,
                                            UINT _BufferSizeX, UINT _BufferSizeY) {
  FGloamPanShaderValues Values;
  const FLOAT FA = GetGloamPanFactor(_Settings.Progress, _Settings.A.Range);
  const FLOAT FB = GetGloamPanFactor(_Settings.Progress, _Settings.B.Range);
  const UBOOL bSwap = (_Settings.LayerFlags & 1) != 0;

  FLOAT OffsetA[2] = {0.f, 0.f}, OffsetB[2] = {0.f, 0.f};
  FLOAT X = 0.f, Y = 0.f;
  if (ScaledDirection(_Settings.A.Direction, X, Y)) {
    OffsetA[0] = X * FA;
    OffsetA[1] = Y * FA;
  }
  if (ScaledDirection(_Settings.B.Direction, X, Y)) {
    // Layer A starts in place and moves away, while B starts one full step back and moves in. For
    // direction (1, 0) and a factor of 0.25, A is at 0.25 and B at -0.75. A layer without a
    // direction stays at zero.
    OffsetB[0] = X * FB - SignOf(X);
    OffsetB[1] = Y * FB - SignOf(Y);
  }
  // The first offset pair belongs to the bottom layer and the second to the top one, so the swap
  // here has to agree with the alphas and tints below.
  const FLOAT* First = bSwap ? OffsetB : OffsetA;
  const FLOAT* Second = bSwap ? OffsetA : OffsetB;
  Values.UVOffsets[0] = First[0];
  Values.UVOffsets[1] = First[1];
  Values.UVOffsets[2] = Second[0];
  Values.UVOffsets[3] = Second[1];

  FLOAT AlphasA[4], AlphasB[4], TintA[4], TintB[4];
  GroupAlphas(_Settings.A, FA, AlphasA);
  GroupAlphas(_Settings.B, FB, AlphasB);
  GroupTint(_Settings.A, FA, TintA);
  GroupTint(_Settings.B, FB, TintB);
  Copy4(bSwap ? AlphasA : AlphasB, Values.TopAlphas);
  Copy4(bSwap ? AlphasB : AlphasA, Values.BottomAlphas);
  Copy4(bSwap ? TintA : TintB, Values.TopTint);
  Copy4(bSwap ? TintB : TintA, Values.BottomTint);
  Copy4(_Settings.BackgroundColor, Values.ColorBG);

  // The share of the buffer that the view covers: a 960-wide view in a 1920-wide buffer gives 0.5.
  // A zero buffer size falls back to 1 instead of dividing by it.
  const FLOAT ScaleX = _BufferSizeX ? (FLOAT)_ViewSizeX / (FLOAT)_BufferSizeX : 1.f;
  const FLOAT ScaleY = _BufferSizeY ? (FLOAT)_ViewSizeY / (FLOAT)_BufferSizeY : 1.f;
  const FLOAT Scaled[4] = {ScaleX, ScaleY, 1.f, 1.f};
  const FLOAT Exchanged[4] = {1.f, 1.f, ScaleX, ScaleY};
  // The scale goes into the same pair that holds B's offset, swapped or not; the other pair stays
  // at 1.
  Copy4(bSwap ? Scaled : Exchanged, Values.TextureSize);
  return Values;
}

FGloamPanEffectSceneProxy* UGloamPostProcessEffectPan::CreateSceneProxy(const FGloamPanSettings* _WorldSettings) const {
  // Null means no pan is drawn: there are no settings, bit 0 is off, or progress has reached 1 and
  // the transition is over.
  if (!_WorldSettings || !(_WorldSettings->EffectFlags & 1) || !(_WorldSettings->Progress < 1.f)) return nullptr;
  if (GEngineSwitches.TiledShotResolution > 0) return nullptr;
  return new FGloamPanEffectSceneProxy(this, *_WorldSettings);
}

UBOOL FGloamPanEffectSceneProxy::Render(const FSceneView& _View) {
  // The same resolve choice goes to the begin and the end call, which have to agree.
  const UBOOL bResolve = (mFlags & 8) != 0;
  BeginRenderingPostProcess(_View.ViewRect, bResolve);
  FGloamPostProcessEffectPanVS* VertexShader = FindGlobalShader<FGloamPostProcessEffectPanVS>();
  FGloamPostProcessEffectPanPS* PixelShader = FindGlobalShader<FGloamPostProcessEffectPanPS>();
  BindShaders(VertexShader->GetVertexShader(), PixelShader->GetPixelShader(), PassDeclaration(2).VertexDeclarationRHI);
  SetOpaquePostProcessStates();
  FSceneRenderTargets& Targets = GSceneRenderTargets;
  const FGloamPanShaderValues Values =
      ComputeGloamPanValues(mSettings, (UINT)Max(_View.ViewRect.Width(), 0), (UINT)Max(_View.ViewRect.Height(), 0),
                            Targets.GetBufferSizeX(), Targets.GetBufferSizeY());
  SetVertexShaderValue(VertexShader->vUVOffsets, Values.UVOffsets, sizeof(Values.UVOffsets));
  SetVertexShaderValue(VertexShader->vTopAlphas, Values.TopAlphas, sizeof(Values.TopAlphas));
  SetVertexShaderValue(VertexShader->vBottomAlphas, Values.BottomAlphas, sizeof(Values.BottomAlphas));
  SetPixelShaderValue(PixelShader->vTopTint, Values.TopTint, sizeof(Values.TopTint));
  SetPixelShaderValue(PixelShader->vBottomTint, Values.BottomTint, sizeof(Values.BottomTint));
  SetPixelShaderValue(PixelShader->vColorBG, Values.ColorBG, sizeof(Values.ColorBG));
  SetPixelShaderValue(PixelShader->vTextureSize, Values.TextureSize, sizeof(Values.TextureSize));
  const FSamplerStateRHIRef Sampler = RHICreateSamplerState(FSamplerStateInitializerRHI());
  SetTextureParameter(PixelShader->TopTexture, Sampler, Targets.GetSceneColorTexture().GetReference());
  SetTextureParameter(PixelShader->BottomTexture, Sampler, Targets.GetTexture(SRT_SavedFrame).GetReference());
  const FLOAT X = (FLOAT)_View.ViewRect.Min.X, Y = (FLOAT)_View.ViewRect.Min.Y;
  const FLOAT SizeX = (FLOAT)_View.ViewRect.Width(), SizeY = (FLOAT)_View.ViewRect.Height();
  // The rectangle's far corner serves as the target size, so a view that does not start at the
  // origin keeps its place: one from x = 640 to 1280 covers the right half.
  DrawDenormalizedQuad(X, Y, SizeX, SizeY, 0.f, 0.f, 1.f, 1.f, (UINT)Max(_View.ViewRect.Max.X, 1),
                       (UINT)Max(_View.ViewRect.Max.Y, 1), 1, 1);
  EndRenderingPostProcess(bResolve);
  return TRUE;
}

// Registers nothing by itself: it refers to each static type by address and returns how many there
// are, which is 6.
INT RegisterGloamGameShaderTypes() {
  const void* const Types[] = {
      &FGloamPostProcessEffectBloomVS::StaticType,       &FGloamPostProcessEffectBloomHightlightPS::StaticType,
      &FGloamPostProcessEffectBloomDebugPS::StaticType,  &FGloamPostProcessEffectPanVS::StaticType,
      &FGloamPostProcessEffectPanPS::StaticType,         &GGloamLocalizedCloudVertexFactoryType,
  };
  return (INT)(sizeof(Types) / sizeof(Types[0]));
}
