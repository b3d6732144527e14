// What the renderer's post-process passes share: the scene's render targets (the buffer size, the
// down-sampling of the small targets, the scene colour and two work targets), the full-screen
// quad, the filter passes that blur between work targets, their vertex declarations, the static
// opaque states, and the post-process pass over a view. Rendering thread only.
#pragma once

#include "RHI.h"
#include "RenderResource.h"
#include "UnIntPoint.h"
#include "UnVector.h"

// A render resource so that its targets go with the RHI.
class FSceneRenderTargets : public FRenderResource {
public:
  ~FSceneRenderTargets() override;
  void ReleaseRHI() override;
  // A new size lets go of the targets made for the old one.
  void SetBufferSize(UINT _SizeX, UINT _SizeY);
  UINT GetBufferSizeX() const { return BufferSizeX; }
  UINT GetBufferSizeY() const { return BufferSizeY; }
  UINT GetSmallColorBufferDownsampleFactor() const { return DownsampleFactor; }
  void SetSmallColorBufferDownsampleFactor(UINT _Factor) { DownsampleFactor = _Factor ? _Factor : 1; }
  // The small work targets 0 and 1 and the scene colour, made on first use.
  FSurfaceRHIRef GetWorkTarget(INT _Index);
  FSurfaceRHIRef GetSceneColor();
  // What the scene colour resolves into, for passes that read the scene.
  FTexture2DRHIRef GetSceneColorTexture();
  // The four reduced targets (0 to 3), each of the small scene-colour size: a surface drawn into
  // and the texture it resolves into. Made on first use.
  enum { NumReducedTargets = 4 };
  FSurfaceRHIRef GetReducedSurface(INT _Index);
  FTexture2DRHIRef GetReducedTexture(INT _Index);
  void Release();

private:
  UINT BufferSizeX = 1280;
  UINT BufferSizeY = 720;
  UINT DownsampleFactor = 2;
  FSurfaceRHIRef WorkTargets[2];
  FSurfaceRHIRef SceneColor;
  FTexture2DRHIRef SceneColorTexture;
  FSurfaceRHIRef ReducedSurfaces[NumReducedTargets];
  FTexture2DRHIRef ReducedTextures[NumReducedTargets];
  void MakeReducedTarget(INT _Index);
};
extern FSceneRenderTargets GSceneRenderTargets;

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
