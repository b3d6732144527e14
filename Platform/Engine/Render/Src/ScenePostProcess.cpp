/*
 * Draws screen-space quads for post-process passes, turning pixel rectangles into clip space and
 * sending the vertices straight from memory. DrawFilterPass binds a target, sets the opaque states
 * and covers the whole target with one quad. BeginRenderingPostProcess and EndRenderingPostProcess
 * bracket passes that draw into scene color, the second resolving it on request. The states come
 * from the shared scene state cache, so repeated passes can reuse them.
 */
#include "ScenePostProcess.h"

#include "SceneRenderingStates.h"
#include "UnMathBase.h"

UBOOL GRendererExtraQuality = FALSE;

IMPLEMENT_SHADER_TYPE(, FScreenVertexShader, TEXT("ScreenVertexShader"), TEXT("Main"), SF_Vertex, 0, 0);

void FFilterVertexDeclaration::InitRHI() {
  FVertexDeclarationElementList Elements;
  Elements.AddItem(FVertexElement(0, 0, VET_Float4, VEU_Position, 0));
  // The texture coordinate starts right after the four position floats, so both offsets must match
  // the layout of FFilterVertex.
  Elements.AddItem(FVertexElement(0, sizeof(FVector4), VET_Float2, VEU_TextureCoordinate, 0));
  VertexDeclarationRHI = RHICreateVertexDeclaration(Elements);
}

void DrawDenormalizedQuad(FLOAT _X, FLOAT _Y, FLOAT _SizeX, FLOAT _SizeY, FLOAT _U, FLOAT _V, FLOAT _SizeU, FLOAT _SizeV,
                          UINT _TargetSizeX, UINT _TargetSizeY, UINT _TextureSizeX, UINT _TextureSizeY) {
  // Pixels to clip space, texels to texture space.
  auto ClipX = [&](FLOAT _Px) { return _TargetSizeX ? -1.f + 2.f * _Px / (FLOAT)_TargetSizeX : 0.f; };
  // Y is flipped because pixel rows count downwards while clip space counts upwards: on a 1280x720
  // target, pixel (320, 180) becomes (-0.5, 0.5). A zero target size gives 0 instead of a division
  // by zero.
  auto ClipY = [&](FLOAT _Py) { return _TargetSizeY ? 1.f - 2.f * _Py / (FLOAT)_TargetSizeY : 0.f; };
  auto TexU = [&](FLOAT _Tu) { return _TextureSizeX ? _Tu / (FLOAT)_TextureSizeX : _Tu; };
  auto TexV = [&](FLOAT _Tv) { return _TextureSizeY ? _Tv / (FLOAT)_TextureSizeY : _Tv; };
  const FFilterVertex Vertices[4] = {
      {FVector4(ClipX(_X), ClipY(_Y), 0.f, 1.f), FVector2D(TexU(_U), TexV(_V))},
      {FVector4(ClipX(_X + _SizeX), ClipY(_Y), 0.f, 1.f), FVector2D(TexU(_U + _SizeU), TexV(_V))},
      {FVector4(ClipX(_X), ClipY(_Y + _SizeY), 0.f, 1.f), FVector2D(TexU(_U), TexV(_V + _SizeV))},
      {FVector4(ClipX(_X + _SizeX), ClipY(_Y + _SizeY), 0.f, 1.f), FVector2D(TexU(_U + _SizeU), TexV(_V + _SizeV))},
  };
  RHIDrawPrimitiveUP(PT_TriangleStrip, 2, Vertices, sizeof(FFilterVertex));
}

void DrawFilterPass(INT _NumSamples, const FVector2D* _SampleOffsets, const FSurfaceRHIRef& _Target, UINT _SizeX,
                    UINT _SizeY) {
  RHISetRenderTarget(_Target, nullptr);
  RHISetViewport(0, 0, 0.f, _SizeX, _SizeY, 1.f);
  SetOpaquePostProcessStates();
  // The sample offsets in texels of the work target, as the filter shader reads them.
  FLOAT Offsets[4][4] = {};
  // The array has room for four offsets, so samples past the fourth are dropped.
  const INT Count = Clamp(_NumSamples, 0, 4);
  for (INT i = 0; i < Count; ++i) {
    Offsets[i][0] = _SizeX ? _SampleOffsets[i].X / (FLOAT)_SizeX : 0.f;
    Offsets[i][1] = _SizeY ? _SampleOffsets[i].Y / (FLOAT)_SizeY : 0.f;
  }
  RHISetVertexShaderParameter(0, 0, sizeof(FLOAT) * 4 * Count, Offsets);
  DrawDenormalizedQuad(0.f, 0.f, (FLOAT)_SizeX, (FLOAT)_SizeY, 0.f, 0.f, (FLOAT)_SizeX, (FLOAT)_SizeY, _SizeX, _SizeY,
                       _SizeX, _SizeY);
}

void SetOpaquePostProcessStates() {
  FDepthStateInitializerRHI DepthInit;
  // Stored depth neither hides the quad nor is changed by it.
  DepthInit.bEnableDepthWrite = FALSE;
  DepthInit.DepthTest = CF_Always;
  RHISetBlendState(GetSceneBlendState(FBlendStateInitializerRHI()));
  RHISetRasterizerState(GetSceneRasterizerState(FRasterizerStateInitializerRHI()));
  RHISetDepthState(GetSceneDepthState(DepthInit));
}

void BeginRenderingPostProcess(const FIntRect& _ViewRect, UBOOL /*_bResolve*/) {
  RHISetRenderTarget(GSceneRenderTargets.GetSceneColorSurface(), nullptr);
  // Negative corners are clamped before the cast, since -8 as a UINT would become 4294967288.
  RHISetViewport((UINT)Max(_ViewRect.Min.X, 0), (UINT)Max(_ViewRect.Min.Y, 0), 0.f, (UINT)Max(_ViewRect.Max.X, 0),
                 (UINT)Max(_ViewRect.Max.Y, 0), 1.f);
}

void EndRenderingPostProcess(UBOOL _bResolve) {
  if (_bResolve) RHICopyToResolveTarget(GSceneRenderTargets.GetSceneColorSurface(), FALSE);
}
