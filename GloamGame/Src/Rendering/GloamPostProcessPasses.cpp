#include "GloamPostProcessPasses.h"

#include "RenderingThread.h"
#include "ScenePostProcess.h"
#include "UnSceneProxy.h"
#include "UnShaderPlatform.h"

IMPLEMENT_SHADER_TYPE(, FGloamPostProcessEffectBloomVS, TEXT("GloamPostProcessBloom"), TEXT("GloamBloomVS"), SF_Vertex,
                      0, 0);
IMPLEMENT_SHADER_TYPE(, FGloamPostProcessEffectBloomHightlightPS, TEXT("GloamPostProcessBloom"),
                      TEXT("GloamBloomHighlightPS"), SF_Pixel, 0, 0);
IMPLEMENT_SHADER_TYPE(, FGloamPostProcessEffectBloomDebugPS, TEXT("GloamPostProcessBloom"), TEXT("GloamBloomDebugPS"),
                      SF_Pixel, 0, 0);
IMPLEMENT_SHADER_TYPE(, FGloamPostProcessEffectPanVS, TEXT("GloamPostProcessPan"), TEXT("GloamPanVS"), SF_Vertex, 0, 0);
IMPLEMENT_SHADER_TYPE(, FGloamPostProcessEffectPanPS, TEXT("GloamPostProcessPan"), TEXT("GloamPanPS"), SF_Pixel, 0, 0);

namespace {

template <class ShaderClass> ShaderClass* FindGlobalShader() {
  ShaderClass* Shader = GetGlobalShaderMap(GetRHIShaderPlatform())->GetShader<ShaderClass>();
  if (!Shader) appErrorf(TEXT("Failed to find shader type %s"), ShaderClass::StaticType.GetName());
  return Shader;
}

// The bloom's two filter declarations and the pan's, made on first use and let go at exit.
struct FPassDeclarations {
  FFilterVertexDeclaration Declarations[3] = {FFilterVertexDeclaration(1), FFilterVertexDeclaration(4),
                                              FFilterVertexDeclaration(1)};
  FPassDeclarations() {
    for (FFilterVertexDeclaration& Declaration : Declarations) {
      if (IsInRenderingThread()) Declaration.InitResource();
      else BeginInitResource(&Declaration);
    }
  }
  ~FPassDeclarations() {
    for (FFilterVertexDeclaration& Declaration : Declarations) {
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
  DWORD Strides[MaxVertexElementCount] = {sizeof(FFilterVertex)};
  RHISetBoundShaderState(RHICreateBoundShaderState(_Declaration, Strides, _VertexShader, _PixelShader));
}

}  // namespace

void RenderGloamBloom(const FSceneView& _View, const FGloamBloomSettings& _Settings) {
  FSceneRenderTargets& Targets = GSceneRenderTargets;
  const UINT Factor = Targets.GetSmallColorBufferDownsampleFactor();
  const UINT SmallX = Max<UINT>(Targets.GetBufferSizeX() / Factor, 1);
  const UINT SmallY = Max<UINT>(Targets.GetBufferSizeY() / Factor, 1);
  const UINT HalfX = SmallX > 1 ? SmallX / 2 : 1;
  const UINT HalfY = SmallY > 1 ? SmallY / 2 : 1;
  if (!(_Settings.Flags & 1) || !(_Settings.Intensity > 1e-8f)) return;

  // The highlights, into the first work target at half size.
  RHISetRenderTarget(Targets.GetWorkTarget(0), nullptr);
  RHISetViewport(0, 0, 0.f, HalfX, HalfY, 1.f);
  FGloamPostProcessEffectBloomVS* VertexShader = FindGlobalShader<FGloamPostProcessEffectBloomVS>();
  FGloamPostProcessEffectBloomHightlightPS* PixelShader = FindGlobalShader<FGloamPostProcessEffectBloomHightlightPS>();
  BindShaders(VertexShader->GetVertexShader(), PixelShader->GetPixelShader(), PassDeclaration(0).VertexDeclarationRHI);
  SetOpaquePostProcessStates();
  const FLOAT Highlight[4] = {_Settings.Intensity, 0.f, 0.f, 0.f};
  RHISetPixelShaderParameter(0, 0, sizeof(Highlight), Highlight);
  const UINT ViewSizeX = (UINT)Max(_View.ViewRect.Width(), 1);
  const UINT ViewSizeY = (UINT)Max(_View.ViewRect.Height(), 1);
  DrawDenormalizedQuad(0.f, 0.f, (FLOAT)ViewSizeX, (FLOAT)ViewSizeY, 0.f, 0.f, 1.f, 1.f, ViewSizeX, ViewSizeY, 1, 1);

  // The blur, back and forth between the two work targets.
  INT Target = 1;
  auto Pass = [&](INT _NumSamples, std::initializer_list<FVector2D> _Offsets) {
    DrawFilterPass(_NumSamples, _Offsets.begin(), Targets.GetWorkTarget(Target), HalfX, HalfY);
    Target ^= 1;
  };
  auto WidePasses = [&] {
    Pass(3, {FVector2D(0.5f, -2.5f), FVector2D(0.5f, 1.5f), FVector2D(0.5f, -0.5f)});
    Pass(3, {FVector2D(2.5f, 0.5f), FVector2D(1.5f, -0.5f), FVector2D(0.5f, 0.5f)});
  };
  Pass(1, {FVector2D(0.5f, -0.5f)});
  Pass(1, {FVector2D(0.5f, 0.5f)});
  WidePasses();
  if (GRendererExtraQuality) {
    for (INT Repeat = 0; Repeat < _Settings.ExtraBlurRepetitions + 1; ++Repeat) WidePasses();
  }
}

UBOOL FGloamPanEffectSceneProxy::Render(const FSceneView& _View) {
  const UBOOL bResolve = (mFlags & 8) != 0;
  BeginRenderingPostProcess(_View.ViewRect, bResolve);
  FGloamPostProcessEffectPanVS* VertexShader = FindGlobalShader<FGloamPostProcessEffectPanVS>();
  FGloamPostProcessEffectPanPS* PixelShader = FindGlobalShader<FGloamPostProcessEffectPanPS>();
  BindShaders(VertexShader->GetVertexShader(), PixelShader->GetPixelShader(), PassDeclaration(2).VertexDeclarationRHI);
  SetOpaquePostProcessStates();
  RHISetVertexShaderParameter(0, 0, sizeof(mSettings.VertexParams), mSettings.VertexParams);
  RHISetPixelShaderParameter(0, 0, sizeof(mSettings.PixelParams), mSettings.PixelParams);
  const FLOAT X = (FLOAT)_View.ViewRect.Min.X, Y = (FLOAT)_View.ViewRect.Min.Y;
  const FLOAT SizeX = (FLOAT)_View.ViewRect.Width(), SizeY = (FLOAT)_View.ViewRect.Height();
  DrawDenormalizedQuad(X, Y, SizeX, SizeY, 0.f, 0.f, 1.f, 1.f, (UINT)Max(_View.ViewRect.Max.X, 1),
                       (UINT)Max(_View.ViewRect.Max.Y, 1), 1, 1);
  EndRenderingPostProcess(bResolve);
  return TRUE;
}
