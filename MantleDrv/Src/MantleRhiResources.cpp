// The Mantle RHI's resources: samplers, textures, targets, surfaces, buffers, locks, queries,
// copies and surface accessors. Until they are Mantle's own, the null renderer's stand in.
#include "MantleResources.h"
#include "MantleRhi.h"
#include "MantleViewport.h"

// ---- the resource records ----

MantleGpuBuffer::~MantleGpuBuffer() { delete Memory; }

MantleSurface::MantleSurface(UINT _SizeX, UINT _SizeY, EPixelFormat _Format, DWORD _Flags, FRHITexture* _Resolve,
                             UBOOL _bBackBuffer, MantleRenderTarget* _Color, MantleRenderTarget* _Depth,
                             uint8_t _Kind)
    : FRHISurface(_SizeX, _SizeY, _Format, _Flags, _Resolve, _bBackBuffer, TEXT("")),
      ColorTarget(_Color),
      DepthTarget(_Depth),
      Kind(_Kind) {}

MantleSurface::~MantleSurface() {
  if (Kind) {
    ReleaseMantleRenderTarget(ColorTarget);
    ReleaseMantleRenderTarget(DepthTarget);
  }
}

struct MantleSamplerCache {};
MantleSamplerCache* CreateMantleSamplerCache() { return new MantleSamplerCache(); }
void DestroyMantleSamplerCache(MantleSamplerCache* _Cache) { delete _Cache; }

struct MantleLockedMip {};
struct MantleStagingTexture {};
void DestroyMantleLockedMip(MantleLockedMip* _Mip) { delete _Mip; }
void ReleaseMantleStagingTexture(MantleStagingTexture* _Texture) { delete _Texture; }

// ---- samplers ----

FSamplerStateRHIRef MantleRhi::CreateSamplerState(const FSamplerStateInitializerRHI& _Init) {
  return FNullDynamicRHI::CreateSamplerState(_Init);
}
void MantleRhi::RecreateSamplers() {}

// ---- buffers and locks ----

FIndexBufferRHIRef MantleRhi::CreateIndexBuffer(UINT _Stride, UINT _Size, const void* _InitialData, DWORD _Usage) {
  return FNullDynamicRHI::CreateIndexBuffer(_Stride, _Size, _InitialData, _Usage);
}
void* MantleRhi::LockIndexBuffer(FIndexBufferRHIParamRef _Buffer, UINT _Offset, UINT _Size) {
  return FNullDynamicRHI::LockIndexBuffer(_Buffer, _Offset, _Size);
}
void MantleRhi::UnlockIndexBuffer(FIndexBufferRHIParamRef _Buffer) { FNullDynamicRHI::UnlockIndexBuffer(_Buffer); }
FVertexBufferRHIRef MantleRhi::CreateVertexBuffer(UINT _Size, const void* _InitialData, DWORD _Usage) {
  return FNullDynamicRHI::CreateVertexBuffer(_Size, _InitialData, _Usage);
}
void* MantleRhi::LockVertexBuffer(FVertexBufferRHIParamRef _Buffer, UINT _Offset, UINT _Size, UBOOL _bReadOnly) {
  return FNullDynamicRHI::LockVertexBuffer(_Buffer, _Offset, _Size, _bReadOnly);
}
void MantleRhi::UnlockVertexBuffer(FVertexBufferRHIParamRef _Buffer) { FNullDynamicRHI::UnlockVertexBuffer(_Buffer); }
void* MantleRhi::LockTexture2D(FTexture2DRHIParamRef _Texture, UINT _MipIndex, UBOOL _bWriting, UINT& _OutStride) {
  return FNullDynamicRHI::LockTexture2D(_Texture, _MipIndex, _bWriting, _OutStride);
}
void MantleRhi::UnlockTexture2D(FTexture2DRHIParamRef _Texture, UINT _MipIndex) {
  FNullDynamicRHI::UnlockTexture2D(_Texture, _MipIndex);
}
void* MantleRhi::LockTexture2DBuffered(FTexture2DRHIParamRef _Texture, UINT _MipIndex, UBOOL _bWriting,
                                       UINT& _OutStride, UBOOL) {
  return LockTexture2D(_Texture, _MipIndex, _bWriting, _OutStride);
}
void MantleRhi::UnlockTexture2DBuffered(FTexture2DRHIParamRef _Texture, UINT _MipIndex, UBOOL) {
  UnlockTexture2D(_Texture, _MipIndex);
}
void* MantleRhi::LockTexture2DArraySlice(FTexture2DArrayRHIParamRef, UINT, UINT, UBOOL, UINT&) { return nullptr; }
void MantleRhi::UnlockTexture2DArraySlice(FTexture2DArrayRHIParamRef, UINT, UINT) {}
void* MantleRhi::LockTextureCubeFace(FTextureCubeRHIParamRef _Texture, UINT _FaceIndex, UINT _MipIndex,
                                     UBOOL _bWriting, UINT& _OutStride) {
  return FNullDynamicRHI::LockTextureCubeFace(_Texture, _FaceIndex, _MipIndex, _bWriting, _OutStride);
}
void MantleRhi::UnlockTextureCubeFace(FTextureCubeRHIParamRef _Texture, UINT _FaceIndex, UINT _MipIndex) {
  FNullDynamicRHI::UnlockTextureCubeFace(_Texture, _FaceIndex, _MipIndex);
}

// ---- textures, targets, surfaces ----

FTexture2DRHIRef MantleRhi::CreateTexture2D(UINT _SizeX, UINT _SizeY, EPixelFormat _Format, UINT _NumMips,
                                            DWORD _Flags) {
  return FNullDynamicRHI::CreateTexture2D(_SizeX, _SizeY, _Format, _NumMips, _Flags);
}
FTexture2DArrayRHIRef MantleRhi::CreateTexture2DArray(UINT _SizeX, UINT _SizeY, UINT _SizeZ, EPixelFormat _Format,
                                                      UINT _NumMips, DWORD _Flags) {
  return FNullDynamicRHI::CreateTexture2DArray(_SizeX, _SizeY, _SizeZ, _Format, _NumMips, _Flags);
}
FTextureCubeRHIRef MantleRhi::CreateTextureCube(UINT _Size, EPixelFormat _Format, UINT _NumMips, DWORD _Flags) {
  return FNullDynamicRHI::CreateTextureCube(_Size, _Format, _NumMips, _Flags);
}
FSurfaceRHIRef MantleRhi::CreateTargetableSurface(UINT _SizeX, UINT _SizeY, EPixelFormat _Format,
                                                  FTextureRHIParamRef _ResolveTarget, DWORD _Flags,
                                                  const TCHAR* _Usage) {
  return FNullDynamicRHI::CreateTargetableSurface(_SizeX, _SizeY, _Format, _ResolveTarget, _Flags, _Usage);
}
FSurfaceRHIRef MantleRhi::CreateTextureSurface(UINT _Size, EPixelFormat _Format, FTextureRHIParamRef _Texture,
                                               UINT _CubeFace, DWORD _Flags) {
  return FNullDynamicRHI::CreateTextureSurface(_Size, _Format, _Texture, _CubeFace, _Flags);
}
void MantleRhi::ReleaseFrameStagingTextures() {
  for (MantleStagingTexture* Texture : ReleasedStagingTextures) ReleaseMantleStagingTexture(Texture);
  ReleasedStagingTextures.clear();
}

// ---- queries, copies, surface accessors ----

UBOOL MantleRhi::GetTextureMemoryStats(INT& _Allocated, INT& _Available, INT& _Largest) {
  return FNullDynamicRHI::GetTextureMemoryStats(_Allocated, _Available, _Largest);
}
FOcclusionQueryRHIRef MantleRhi::CreateOcclusionQuery() { return FOcclusionQueryRHIRef(); }
void MantleRhi::ResetOcclusionQuery(FOcclusionQueryRHIParamRef) {}
UBOOL MantleRhi::GetOcclusionQueryResult(FOcclusionQueryRHIParamRef, DWORD&, UBOOL) { return FALSE; }
void MantleRhi::AdvanceQueryFrame() {}
void MantleRhi::CopyTextureRegions(FTexture2DRHIParamRef, UINT, UINT, UINT, EPixelFormat,
                                   const TArray<FCopyTextureRegion2D>&) {}
void MantleRhi::CopyTextureMip(FTextureRHIParamRef, UINT, FTextureRHIParamRef, UINT) {}
FSurfaceRHIRef MantleRhi::GetViewportBackBuffer(FViewportRHIParamRef _Viewport) {
  return _Viewport ? FSurfaceRHIRef(static_cast<MantleViewport*>(_Viewport)->BackBuffer.GetReference())
                   : FSurfaceRHIRef();
}
FSurfaceRHIRef MantleRhi::GetViewportLinearBackBuffer(FViewportRHIParamRef _Viewport) {
  return _Viewport ? FSurfaceRHIRef(static_cast<MantleViewport*>(_Viewport)->SecondSurface.GetReference())
                   : FSurfaceRHIRef();
}
FSurfaceRHIRef MantleRhi::GetViewportRightEyeBackBuffer(FViewportRHIParamRef) { return FSurfaceRHIRef(); }
FSurfaceRHIRef MantleRhi::GetViewportRightEyeLinearBackBuffer(FViewportRHIParamRef) { return FSurfaceRHIRef(); }

// ---- context operations ----

void MantleContext::BeginOcclusionQuery(FOcclusionQueryRHIParamRef) {}
void MantleContext::EndOcclusionQuery(FOcclusionQueryRHIParamRef) {}
void MantleContext::WaitAndInsertGpuFence() {}
void MantleContext::CopyToResolveTargetSlice(FSurfaceRHIParamRef, UBOOL, FTextureRHIParamRef, UINT, UINT, UINT) {}
void MantleContext::UpdateIndexBuffer(FIndexBufferRHIParamRef, const void*, UINT) {}
void MantleContext::UpdateVertexBuffer(FVertexBufferRHIParamRef, const void*, UINT) {}
