// The Mantle RHI's resources: its device and context operations over the samplers, textures,
// targets, surfaces, buffers, locks, queries and copies of MantleResources.
#include "D3D11Drv.h"
#include "MantleResources.h"
#include "MantleRhi.h"
#include "MantleViewport.h"

// ---- samplers ----

FSamplerStateRHIRef MantleRhi::CreateSamplerState(const FSamplerStateInitializerRHI& _Init) {
  // The cache is made with the first sampler asked for, so a title that has created none has no
  // cache for RecreateSamplers to work on.
  if (!SamplerCache) SamplerCache = CreateMantleSamplerCache();
  return SamplerCache->CreateSamplerState(_Init);
}

// Rebuilds the cached samplers in place, so states already handed out pick up the new sampler
// without being fetched again. Before the first CreateSamplerState there is nothing to rebuild.
void MantleRhi::RecreateSamplers() {
  if (SamplerCache) SamplerCache->RecreateSamplers();
}

// ---- buffers and locks ----

FIndexBufferRHIRef MantleRhi::CreateIndexBuffer(UINT _Stride, UINT _Size, const void* _InitialData, DWORD _Usage) {
  return CreateMantleIndexBuffer(_Stride, _Size, _InitialData, _Usage);
}
// Offset and size are given only at the lock; the unlock names just the buffer, so whatever it
// needs to know about the range has to be kept with the buffer.
void* MantleRhi::LockIndexBuffer(FIndexBufferRHIParamRef _Buffer, UINT _Offset, UINT _Size) {
  return LockMantleIndexBuffer(_Buffer, _Offset, _Size);
}
void MantleRhi::UnlockIndexBuffer(FIndexBufferRHIParamRef _Buffer) { UnlockMantleIndexBuffer(_Buffer); }
FVertexBufferRHIRef MantleRhi::CreateVertexBuffer(UINT _Size, const void* _InitialData, DWORD _Usage) {
  return CreateMantleVertexBuffer(_Size, _InitialData, _Usage);
}
void* MantleRhi::LockVertexBuffer(FVertexBufferRHIParamRef _Buffer, UINT _Offset, UINT _Size, UBOOL _bReadOnly) {
  return LockMantleVertexBuffer(_Buffer, _Offset, _Size, _bReadOnly);
}
void MantleRhi::UnlockVertexBuffer(FVertexBufferRHIParamRef _Buffer) { UnlockMantleVertexBuffer(_Buffer); }

// The plain lock is the buffered one with the shadow choice fixed to FALSE. LockedMips is handed
// to both lock and unlock, so a lock has to be undone through the same RHI with the same texture
// and mip.
void* MantleRhi::LockTexture2D(FTexture2DRHIParamRef _Texture, UINT _MipIndex, UBOOL _bWriting, UINT& _OutStride) {
  return LockMantleTexture2D(LockedMips, _Texture, _MipIndex, _bWriting, _OutStride, FALSE);
}
void MantleRhi::UnlockTexture2D(FTexture2DRHIParamRef _Texture, UINT _MipIndex) {
  // The plain unlock fixes the upload argument to TRUE; only UnlockTexture2DBuffered lets the
  // caller choose.
  UnlockMantleTexture2D(LockedMips, _Texture, _MipIndex, TRUE);
}
// Shares the helper and LockedMips with LockTexture2D, and differs only in passing on the caller's
// _bShadow.
void* MantleRhi::LockTexture2DBuffered(FTexture2DRHIParamRef _Texture, UINT _MipIndex, UBOOL _bWriting,
                                       UINT& _OutStride, UBOOL _bShadow) {
  return LockMantleTexture2D(LockedMips, _Texture, _MipIndex, _bWriting, _OutStride, _bShadow);
}
void MantleRhi::UnlockTexture2DBuffered(FTexture2DRHIParamRef _Texture, UINT _MipIndex, UBOOL _bUpload) {
  UnlockMantleTexture2D(LockedMips, _Texture, _MipIndex, _bUpload);
}
// Array slices and cube faces go through one pair of helpers, which identify a lock by texture,
// slice and mip. The unlock must therefore repeat the slice and mip of its lock.
void* MantleRhi::LockTexture2DArraySlice(FTexture2DArrayRHIParamRef _Texture, UINT _SliceIndex, UINT _MipIndex,
                                         UBOOL _bWriting, UINT& _OutStride) {
  return LockMantleTextureSlice(LockedMips, _Texture, _SliceIndex, _MipIndex, _bWriting, _OutStride);
}
void MantleRhi::UnlockTexture2DArraySlice(FTexture2DArrayRHIParamRef _Texture, UINT _SliceIndex, UINT _MipIndex) {
  UnlockMantleTextureSlice(LockedMips, _Texture, _SliceIndex, _MipIndex);
}
void* MantleRhi::LockTextureCubeFace(FTextureCubeRHIParamRef _Texture, UINT _FaceIndex, UINT _MipIndex,
                                     UBOOL _bWriting, UINT& _OutStride) {
  // The face index stands where an array's slice index does, so to the helper a cube is an array
  // of faces.
  return LockMantleTextureSlice(LockedMips, _Texture, _FaceIndex, _MipIndex, _bWriting, _OutStride);
}
void MantleRhi::UnlockTextureCubeFace(FTextureCubeRHIParamRef _Texture, UINT _FaceIndex, UINT _MipIndex) {
  UnlockMantleTextureSlice(LockedMips, _Texture, _FaceIndex, _MipIndex);
}

// ---- textures, targets, surfaces ----

FTexture2DRHIRef MantleRhi::CreateTexture2D(UINT _SizeX, UINT _SizeY, EPixelFormat _Format, UINT _NumMips,
                                            DWORD _Flags) {
  return CreateMantleTexture2D(_SizeX, _SizeY, _Format, _NumMips, _Flags);
}
FTexture2DArrayRHIRef MantleRhi::CreateTexture2DArray(UINT _SizeX, UINT _SizeY, UINT _SizeZ, EPixelFormat _Format,
                                                      UINT _NumMips, DWORD _Flags) {
  return CreateMantleTexture2DArray(_SizeX, _SizeY, _SizeZ, _Format, _NumMips, _Flags);
}
FTextureCubeRHIRef MantleRhi::CreateTextureCube(UINT _Size, EPixelFormat _Format, UINT _NumMips, DWORD _Flags) {
  return CreateMantleTextureCube(_Size, _Format, _NumMips, _Flags);
}
FSurfaceRHIRef MantleRhi::CreateTargetableSurface(UINT _SizeX, UINT _SizeY, EPixelFormat _Format,
                                                  FTextureRHIParamRef _ResolveTarget, DWORD _Flags,
                                                  const TCHAR* _Usage) {
  return CreateMantleTargetableSurface(_SizeX, _SizeY, _Format, _ResolveTarget, _Flags, _Usage);
}
// Takes a single size, so the surface is square, and picks out one face of the texture by
// _CubeFace.
FSurfaceRHIRef MantleRhi::CreateTextureSurface(UINT _Size, EPixelFormat _Format, FTextureRHIParamRef _Texture,
                                               UINT _CubeFace, DWORD _Flags) {
  return CreateMantleTextureSurface(_Size, _Format, _Texture, _CubeFace, _Flags, TEXT(""));
}
// Lets go of the staging textures gathered in ReleasedStagingTextures and then closes the pool's
// frame. It is meant to run once a frame, after the last use of the list in that frame.
void MantleRhi::ReleaseFrameStagingTextures() {
  for (MantleStagingTexture* Texture : ReleasedStagingTextures) ReleaseMantleStagingTexture(Texture);
  // The list holds plain pointers, so it has to be emptied here or the next call would release the
  // same textures a second time.
  ReleasedStagingTextures.clear();
  // Comes last, so that the releases above still belong to the frame being closed.
  GetStagingTexturePool().EndFrame();
}

// ---- queries, copies, surface accessors ----

UBOOL MantleRhi::GetTextureMemoryStats(INT& _Allocated, INT& _Available, INT& _Largest) {
  // The pool size is passed on before each query, so the figures are taken with the present
  // TexturePoolSize even if it has changed since the last call.
  SetMantleTexturePoolSize(TexturePoolSize);
  // The helper's answer is turned into the engine's TRUE or FALSE; the three numbers go straight
  // into the caller's variables.
  return GetMantleTextureMemoryStats(_Allocated, _Available, _Largest) ? TRUE : FALSE;
}
FOcclusionQueryRHIRef MantleRhi::CreateOcclusionQuery() { return CreateMantleOcclusionQuery(); }
void MantleRhi::ResetOcclusionQuery(FOcclusionQueryRHIParamRef _Query) { ResetMantleOcclusionQuery(_Query); }
// The last argument is unnamed and ignored, so a caller gets the same behaviour for either value.
UBOOL MantleRhi::GetOcclusionQueryResult(FOcclusionQueryRHIParamRef _Query, DWORD& _OutNumPixels, UBOOL) {
  return GetMantleOcclusionQueryResult(_Query, _OutNumPixels);
}
// Moves the query frames on with the current back buffer and then copies the new frame number into
// the RHI's own fields. With no viewport or no target, the frame still advances, with null states
// and zero handles in place of the image and memory.
void MantleRhi::AdvanceQueryFrame() {
  // The port's current target, asked afresh: a display change may have made it anew since the
  // viewport wrapped it.
  MantleRenderTarget* Back = CurrentViewport ? GetMantlePort().GetBackBufferTarget(1) : nullptr;
  ::AdvanceQueryFrame(Back ? Back->States : nullptr, Back ? Back->Image : 0, Back ? Back->Memory : 0,
                      GetMantlePort().IsExclusiveFullscreenActive());
  // Read only after the advance, so the RHI holds the number of the frame just begun, not of the
  // one that ended.
  QueryFrameCounter = GetMantleQueryFrames().Frame;
  // Keeps the lowest three bits, a number from 0 to 7 that goes round every eight frames: frame 8
  // gives 0 and frame 13 gives 5.
  QueryFrame = QueryFrameCounter & 7;
}
// Translates the engine's region array into the plain list the copy helper takes. A destination
// that is not a Mantle texture ends the call without an error.
void MantleRhi::CopyTextureRegions(FTexture2DRHIParamRef _Destination, UINT _Mip, UINT _SizeX, UINT _SizeY,
                                   EPixelFormat _Format, const TArray<FCopyTextureRegion2D>& _Regions) {
  MantleTexture2D* Destination = GetMantleTexture(_Destination);
  if (!Destination) return;
  std::vector<MantleCopyRegion> Regions;
  for (INT Index = 0; Index < _Regions.Num(); ++Index) {
    const FCopyTextureRegion2D& R = _Regions(Index);
    // The list stores bare texture pointers. The caller's _Regions keeps the references and
    // outlives the call, so the sources stay alive while they are copied. The order of the values
    // has to follow the fields of MantleCopyRegion.
    Regions.push_back({R.Source.GetReference(), R.OffsetX, R.OffsetY, R.Width, R.Height, R.FirstMipOffset});
  }
  ::CopyTextureRegions(*Destination, _Mip, _SizeX, _SizeY, _Format, Regions);
}
void MantleRhi::CopyTextureMip(FTextureRHIParamRef _Source, UINT _SourceSubresource, FTextureRHIParamRef _Destination,
                               UINT _DestinationSubresource) {
  MantleTexture2D* Source = GetMantleTexture(_Source);
  MantleTexture2D* Destination = GetMantleTexture(_Destination);
  // Both ends have to resolve to Mantle textures; if one does not, nothing is copied and the
  // caller is not told.
  if (Source && Destination) ::CopyTextureMip(*Source, _SourceSubresource, *Destination, _DestinationSubresource);
}
// A null viewport gives a null reference. The static_cast checks nothing at run time, so the
// viewport passed in must be one this RHI made.
FSurfaceRHIRef MantleRhi::GetViewportBackBuffer(FViewportRHIParamRef _Viewport) {
  return _Viewport ? FSurfaceRHIRef(static_cast<MantleViewport*>(_Viewport)->BackBuffer.GetReference())
                   : FSurfaceRHIRef();
}
FSurfaceRHIRef MantleRhi::GetViewportLinearBackBuffer(FViewportRHIParamRef _Viewport) {
  // What the engine asks for as the linear back buffer is the viewport's SecondSurface, under the
  // same null rule and cast as above.
  return _Viewport ? FSurfaceRHIRef(static_cast<MantleViewport*>(_Viewport)->SecondSurface.GetReference())
                   : FSurfaceRHIRef();
}
// The Mantle viewport has no right-eye surfaces: the eyes share the back buffer.
FSurfaceRHIRef MantleRhi::GetViewportRightEyeBackBuffer(FViewportRHIParamRef _Viewport) {
  return GetViewportBackBuffer(_Viewport);
}
FSurfaceRHIRef MantleRhi::GetViewportRightEyeLinearBackBuffer(FViewportRHIParamRef _Viewport) {
  return GetViewportLinearBackBuffer(_Viewport);
}

// ---- context operations ----

void MantleContext::BeginOcclusionQuery(FOcclusionQueryRHIParamRef _Query) { BeginMantleOcclusionQuery(_Query); }
void MantleContext::EndOcclusionQuery(FOcclusionQueryRHIParamRef _Query) { EndMantleOcclusionQuery(_Query); }
void MantleContext::WaitAndInsertGpuFence() { ::WaitAndInsertGpuFence(); }
// Two arguments, the UBOOL and the last UINT, are unnamed and have no influence on the copy; mip
// and slice both address the destination.
void MantleContext::CopyToResolveTargetSlice(FSurfaceRHIParamRef _Surface, UBOOL, FTextureRHIParamRef _Destination,
                                             UINT _MipIndex, UINT _SliceIndex, UINT) {
  // The dynamic_cast gives null for a null surface as well as for one of another class, so both
  // cases end in the quiet skip below.
  MantleSurface* Surface = dynamic_cast<MantleSurface*>(_Surface);
  MantleTexture2D* Destination = GetMantleTexture(_Destination);
  if (Surface && Destination) ::CopyToResolveTargetSlice(*Surface, *Destination, _MipIndex, _SliceIndex);
}
void MantleContext::UpdateIndexBuffer(FIndexBufferRHIParamRef _Buffer, const void* _Data, UINT _NumBytes) {
  // The engine's handle is narrowed to the Mantle class to reach the memory behind it; a null or
  // foreign buffer leaves the call without effect.
  if (MantleIndexBuffer* Buffer = dynamic_cast<MantleIndexBuffer*>(_Buffer)) {
    UpdateMantleBuffer(Buffer->Buffer, _Data, _NumBytes);
  }
}
void MantleContext::UpdateVertexBuffer(FVertexBufferRHIParamRef _Buffer, const void* _Data, UINT _NumBytes) {
  // Vertex buffers follow the index buffer path and end in the same UpdateMantleBuffer, which sees
  // only the inner buffer and not its kind.
  if (MantleVertexBuffer* Buffer = dynamic_cast<MantleVertexBuffer*>(_Buffer)) {
    UpdateMantleBuffer(Buffer->Buffer, _Data, _NumBytes);
  }
}
