// What the renderer's post-process passes share: the scene's render targets (SceneRenderTargets.h),
// the full-screen quad and its vertex shader, the filter passes that blur between work targets,
// their vertex declarations, the static opaque states, and the post-process pass over a view.
// Rendering thread only.
#pragma once

#include "GlobalShader.h"
#include "RHI.h"
#include "RenderResource.h"
#include "SceneRenderTargets.h"
#include "UnIntPoint.h"
#include "UnVector.h"



// The renderer's extra-quality switch (more blur repetitions where a pass offers them).
extern UBOOL GRendererExtraQuality;

// A vertex of the full-screen quads and filter passes.
struct FFilterVertex {
  FVector4 Position;
  FVector2D UV;
};

// The vertex declaration of a filter pass of that many samples (a position and one texture
// coordinate per sample pair).
class FFilterVertexDeclaration : public FRenderResource {
public:
  explicit FFilterVertexDeclaration(INT _NumSamples = 1) : NumSamples(_NumSamples) {}
  FVertexDeclarationRHIRef VertexDeclarationRHI;
  INT NumSamples;
  void InitRHI() override;
  void ReleaseRHI() override { VertexDeclarationRHI.SafeRelease(); }
};

// A quad of _SizeX by _SizeY pixels at (_X, _Y) of a target of that size, with texture coordinates
// from (_U, _V) over (_SizeU, _SizeV) of a texture of that size.
void DrawDenormalizedQuad(FLOAT _X, FLOAT _Y, FLOAT _SizeX, FLOAT _SizeY, FLOAT _U, FLOAT _V, FLOAT _SizeU, FLOAT _SizeV,
                          UINT _TargetSizeX, UINT _TargetSizeY, UINT _TextureSizeX, UINT _TextureSizeY);
// One blur pass of _NumSamples (1 to 4) sample offsets in pixels, over _SizeX by _SizeY of the
// work target, into _Target.
void DrawFilterPass(INT _NumSamples, const FVector2D* _SampleOffsets, const FSurfaceRHIRef& _Target, UINT _SizeX,
                    UINT _SizeY);
// The renderer's static opaque blend, rasteriser and depth states.
void SetOpaquePostProcessStates();
// The post-process pass over a view: into the scene colour, the view rectangle as viewport; the
// flag says whether the pass resolves what it drew at its end.
void BeginRenderingPostProcess(const FIntRect& _ViewRect, UBOOL _bResolve);
void EndRenderingPostProcess(UBOOL _bResolve);

// The engine's full-screen vertex shader ("ScreenVertexShader", "Main"): passes the quad's position
// and texture coordinate through.
class FScreenVertexShader : public FGlobalShader {
  DECLARE_SHADER_TYPE(FScreenVertexShader, Global);

public:
  static UBOOL ShouldCache(EShaderPlatform) { return TRUE; }
  static void ModifyCompilationEnvironment(EShaderPlatform, FShaderCompilerEnvironment&) {}
  FScreenVertexShader() = default;
  explicit FScreenVertexShader(const CompiledShaderInitializerType& Initializer) : FGlobalShader(Initializer) {}
};
