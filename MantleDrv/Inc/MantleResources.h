// The Mantle back end's resources: sampler states, textures and their images, colour and depth
// targets, surfaces, GPU buffers with the engine's vertex and index buffers, and occlusion queries.
// The RHI object owns one MantleResourceTables (the sampler cache, the locked-mip map, the default
// texture); the device operations forward to the functions here.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <shared_mutex>
#include <utility>
#include <vector>

#include "GpuMemory.h"
#include "Mantle.h"
#include "MantleResourceStates.h"
#include "RHI.h"

struct D3D11_SAMPLER_DESC;
struct MantleDevice;

// ---- samplers ----

class MantleSamplerState final : public FRHISamplerState {
public:
  explicit MantleSamplerState(const FSamplerStateInitializerRHI& _Initializer);
  // The sampler goes to the deferred destroy list: a command buffer in flight may still bind it.
  ~MantleSamplerState() override;
  // Builds the Mantle sampler from the initializer and the port's filtering setting, replacing
  // (deferred) the one it had.
  void Build();
  // Null until built; a holder so that a rebuild changes what every descriptor write reads next.
  GR_SAMPLER* Sampler = nullptr;
};

// The Direct3D 11 description a sampler is built from.
D3D11_SAMPLER_DESC MakeMantleSamplerDesc(const FSamplerStateInitializerRHI& _Initializer);

// One sampler state per distinct initializer, kept as long as the cache; entries never go.
struct MantleSamplerCache {
public:
  MantleSamplerCache() = default;
  ~MantleSamplerCache();
  MantleSamplerCache(const MantleSamplerCache&) = delete;
  MantleSamplerCache& operator=(const MantleSamplerCache&) = delete;

  FSamplerStateRHIRef CreateSamplerState(const FSamplerStateInitializerRHI& _Initializer);
  // Rebuilds every cached sampler in place (the filtering setting changed); handles stay valid.
  void RecreateSamplers();
  size_t Num() const;

private:
  struct Key {
    FSamplerStateInitializerRHI Initializer;
    bool operator<(const Key& _Other) const;
  };
  mutable std::shared_mutex Lock;
  std::map<Key, MantleSamplerState*> Entries;
};
// The RHI object's cache.
MantleSamplerCache* CreateMantleSamplerCache();
void DestroyMantleSamplerCache(MantleSamplerCache* _Cache);

// ---- textures ----

// Texture creation flags of this back end beyond the engine's.
enum : uint32_t {
  MantleTexCreate_Array = 0x1000,
  // R8 textures whose locks write a CPU shadow copied into the staging texture at unlock.
  MantleTexCreate_CpuShadow = 0x20000,
};

enum : uint32_t {
  GR_IMAGE_TYPE_2D = 0x1401,
  GR_IMAGE_TILING_LINEAR = 0x1500,
  GR_IMAGE_TILING_OPTIMAL = 0x1501,
  GR_IMAGE_USAGE_SHADER_ACCESS_READ = 1,
  GR_IMAGE_USAGE_SHADER_ACCESS_WRITE = 2,
  GR_IMAGE_USAGE_COLOR_TARGET = 4,
  GR_IMAGE_USAGE_DEPTH_STENCIL = 8,
  GR_IMAGE_VIEW_2D = 0x1601,
  GR_IMAGE_VIEW_CUBE = 0x1603,
  GR_CHANNEL_SWIZZLE_ZERO = 0x1800,
  GR_CHANNEL_SWIZZLE_ONE = 0x1801,
  GR_CHANNEL_SWIZZLE_R = 0x1802,
  GR_CHANNEL_SWIZZLE_G = 0x1803,
  GR_CHANNEL_SWIZZLE_B = 0x1804,
  GR_CHANNEL_SWIZZLE_A = 0x1805,
};

// Block-compressed channel formats are 23 to 30; 20 and 21 are the depth layouts with stencil.
inline bool IsMantleBlockFormat(GR_FORMAT _Format) {
  const uint32_t Channel = _Format & 0xFFFF;
  return Channel >= 23 && Channel <= 30;
}

// The image behind one or more texture objects.
struct MantleTextureImage {
  MantleTextureImage();
  ~MantleTextureImage();
  MantleTextureImage(const MantleTextureImage&) = delete;
  MantleTextureImage& operator=(const MantleTextureImage&) = delete;
  void AddRef() { ++Refs; }
  void Release();
  // The aspect a view or copy of it names.
  uint32_t Aspect() const { return bDepth ? GR_IMAGE_ASPECT_DEPTH : GR_IMAGE_ASPECT_COLOR; }
  GR_GPU_MEMORY Memory() const { return Block ? Block->Memory : 0; }

  GR_IMAGE_VIEW View = 0;
  GpuMemoryBlock* Block = nullptr;
  uint32_t Width = 0;
  uint32_t Height = 0;
  uint32_t BlockDim = 1;
  GR_IMAGE_CREATE_INFO Desc;
  uint8_t bDepth = 0;
  uint8_t bHasStencil = 0;
  uint8_t bTarget = 0;
  uint8_t bStaging = 0;
  ImageStateCache States;
  GR_IMAGE Image = 0;
  // Per mip and slice (mip + slice * mip count): the staging texture of a lock in progress.
  std::vector<MantleTextureImage*> StagingSlots;
  // A staging texture's mapping while locked.
  uint8_t* Mapped = nullptr;
  int32_t LockCount = 0;
  std::vector<uint8_t> Shadow;
  std::atomic<int32_t> Refs{1};
};

// What every texture object of the back end holds, whatever its engine kind.
class MantleTexture2D {
public:
  virtual ~MantleTexture2D();
  MantleTextureImage* Image = nullptr;
  uint32_t Width = 0;
  uint32_t Height = 0;
  uint32_t Slices = 1;
  uint32_t Mips = 1;
  uint8_t PixelFormat = 0;
  uint8_t bCube = 0;
  // The texture's memory block size; counted in the texture-memory total when bCounted.
  uint64_t MemorySize = 0;
  uint8_t bCounted = 0;
  uint32_t Flags = 0;
};

// The engine's texture kinds over the common record.
template <class TBase>
class TMantleTexture final : public TBase, public MantleTexture2D {
public:
  using TBase::TBase;
};
using MantleRhiTexture2D = TMantleTexture<FRHITexture2D>;
using MantleRhiTexture2DArray = TMantleTexture<FRHITexture2DArray>;
using MantleRhiTextureCube = TMantleTexture<FRHITextureCube>;

// The back end's record of an engine texture; null for another back end's or none.
MantleTexture2D* GetMantleTexture(FRHIResource* _Texture);

// Bytes of textures created neither as cubes nor as targets, for GetTextureMemoryStats.
int64_t GetMantleTextureMemory();
// The texture pool's size (0 while unknown), set by the RHI from "TextureStreaming".
void SetMantleTexturePoolSize(int64_t _Bytes);
int64_t GetMantleTexturePoolSize();

// The DXGI format of an engine pixel format, in its sRGB form when asked.
uint32_t MantleDxgiFormat(EPixelFormat _Format, bool _bSrgb);

FTexture2DRHIRef CreateMantleTexture2D(UINT _Width, UINT _Height, EPixelFormat _Format, UINT _Mips, DWORD _Flags);
FTexture2DArrayRHIRef CreateMantleTexture2DArray(UINT _Width, UINT _Height, UINT _Slices, EPixelFormat _Format,
                                                 UINT _Mips, DWORD _Flags);
FTextureCubeRHIRef CreateMantleTextureCube(UINT _Size, EPixelFormat _Format, UINT _Mips, DWORD _Flags);
// A linear image of one mip and slice whose memory is placed at each map.
MantleTextureImage* CreateStagingTexture(GR_FORMAT _Format, uint32_t _Width, uint32_t _Height);

// The staging textures of locks in progress and those released this frame (gone at frame end).
class StagingTexturePool {
public:
  void Add(MantleTextureImage* _Texture);
  void Retire(MantleTextureImage* _Texture);
  // The frame end: the textures released this frame are destroyed.
  void EndFrame();
  size_t InUse() const;
  size_t Retired() const;

private:
  mutable std::mutex Lock;
  std::vector<MantleTextureImage*> Used;
  std::vector<MantleTextureImage*> Released;
};
StagingTexturePool& GetStagingTexturePool();

// ---- colour and depth targets, surfaces ----

class MantleRenderTarget {
public:
  // A target with its own image (the PC layer's targets): a view for shader reads when usage 1 or
  // 2 is given.
  MantleRenderTarget(uint32_t _Width, uint32_t _Height, GR_FORMAT _Format, uint32_t _Usage);
  // A target over an existing image and memory (a texture's image, a presentable image); cleared
  // to (0, 0, 0, 0) unless the given state is the clear state already.
  MantleRenderTarget(GR_IMAGE _Image, GR_GPU_MEMORY _Memory, uint64_t _Offset, GR_FORMAT _Format, uint32_t _Mip,
                     uint32_t _Slice, uint32_t _Width, uint32_t _Height, ImageStateCache* _States,
                     uint32_t _State);
  // A target of a Direct3D 11 2D description (size, format, samples, bind flags).
  MantleRenderTarget(uint32_t _Width, uint32_t _Height, uint32_t _DxgiFormat, uint32_t _Samples, uint32_t _BindFlags,
                     bool _bDescription);
  // An empty record the caller fills (MakeMantleRenderTarget).
  MantleRenderTarget() = default;
  virtual ~MantleRenderTarget();
  MantleRenderTarget(const MantleRenderTarget&) = delete;
  MantleRenderTarget& operator=(const MantleRenderTarget&) = delete;

  GR_IMAGE Image = 0;
  GR_GPU_MEMORY Memory = 0;
  GR_IMAGE_VIEW ImageView = 0;
  GR_COLOR_TARGET_VIEW View = 0;
  GpuMemoryBlock* MemoryBlock = nullptr;
  GR_FORMAT Format = 0;
  int32_t Width = 0;
  int32_t Height = 0;
  bool bOwnsImage = false;
  bool bOwnsBinding = false;
  ImageStateCache* States = nullptr;

private:
  void CreateOwnImage(uint32_t _Usage, uint32_t _Samples, const GR_CHANNEL_MAPPING* _Mapping, bool _bImageView);
  ImageStateCache OwnStates;
};

class MantleDepthTarget {
public:
  // From a 2D description and a DXGI depth format; cleared to depth 1.0 and stencil 0.
  MantleDepthTarget(uint32_t _Width, uint32_t _Height, uint32_t _DxgiFormat, uint32_t _Slices, uint32_t _Samples);
  virtual ~MantleDepthTarget();
  MantleDepthTarget(const MantleDepthTarget&) = delete;
  MantleDepthTarget& operator=(const MantleDepthTarget&) = delete;

  GR_GPU_MEMORY Memory() const { return MemoryBlock ? MemoryBlock->Memory : 0; }

  GR_IMAGE Image = 0;
  GR_IMAGE_VIEW ImageView = 0;
  GR_DEPTH_STENCIL_VIEW View = 0;
  GR_DEPTH_STENCIL_VIEW ReadOnlyView = 0;
  GpuMemoryBlock* MemoryBlock = nullptr;
  GR_FORMAT Format = 0;
  int32_t Width = 0;
  int32_t Height = 0;
  uint8_t bHasStencil = 0;
  ImageStateCache States;
  GR_IMAGE_CREATE_INFO Desc;
};

class MantleSurface final : public FRHISurface {
public:
  MantleSurface(UINT _Width, UINT _Height, EPixelFormat _Format, DWORD _Flags, FRHITexture* _Resolve,
                const TCHAR* _Usage);
  // A surface over targets: kind 0 wraps targets someone else owns (the port's), which outlive it.
  MantleSurface(UINT _Width, UINT _Height, EPixelFormat _Format, DWORD _Flags, FRHITexture* _Resolve,
                UBOOL _bBackBuffer, MantleRenderTarget* _Color, MantleDepthTarget* _Depth, uint8_t _Kind);
  ~MantleSurface() override;
  uint8_t Kind = 1;
  MantleRenderTarget* Color = nullptr;
  MantleDepthTarget* Depth = nullptr;
  // Whether it was marked cleared since its last use as a target.
  bool bCleared = false;
};

// Engine pixel formats a surface renders depth into.
bool IsMantleDepthFormat(EPixelFormat _Format);
FSurfaceRHIRef CreateMantleTargetableSurface(UINT _Width, UINT _Height, EPixelFormat _Format, FRHITexture* _Resolve,
                                             DWORD _Flags, const TCHAR* _Usage);
// Null without a texture. Faces 1 to 5 select that face; any other value face 0.
FSurfaceRHIRef CreateMantleTextureSurface(UINT _Size, EPixelFormat _Format, FRHITexture* _Texture, UINT _Face,
                                          DWORD _Flags, const TCHAR* _Usage);

// ---- the RHI object's tables ----

// A lock in progress of one mip and slice.
struct MantleLockedMip {
  void* Address = nullptr;
  uint32_t RowPitch = 0;
  bool bForWriting = false;
  bool bCpuBuffer = false;
};
// {texture image, mip | slice << 16} to its lock.
using MantleLockedMips = std::map<std::pair<const void*, uint32_t>, MantleLockedMip*>;
void DestroyMantleLockedMip(MantleLockedMip* _Mip);

// The staging textures of a frame are the staging pool's; the RHI object's list stays empty.
struct MantleStagingTexture {};
void ReleaseMantleStagingTexture(MantleStagingTexture* _Texture);

struct MantleResourceTables {
  MantleResourceTables();
  ~MantleResourceTables();
  MantleResourceTables(const MantleResourceTables&) = delete;
  MantleResourceTables& operator=(const MantleResourceTables&) = delete;
  MantleSamplerCache Samplers;
  MantleLockedMips LockedMips;
  FTextureRHIRef DefaultTexture;
};

// The 4 x 4 texture of unset slots, made on the first call into the slot.
FTexture2DRHIRef DefaultTexture(FTextureRHIRef& _Slot);
FTexture2DRHIRef DefaultTexture(MantleResourceTables& _Tables);

// The CPU address of the mip's contents, or null (a read lock, a failed layout query).
void* LockTextureMip(MantleLockedMips& _Locks, MantleTexture2D& _Texture, uint32_t _Mip, uint32_t _Slice,
                     bool _bForWriting, bool _bCpuBuffer, uint32_t& _OutRowPitch);
void UnlockTextureMip(MantleLockedMips& _Locks, MantleTexture2D& _Texture, uint32_t _Mip, uint32_t _Slice,
                      bool _bUpload);
inline void* LockTextureMip(MantleResourceTables& _Tables, MantleTexture2D& _Texture, uint32_t _Mip, uint32_t _Slice,
                            bool _bForWriting, bool _bCpuBuffer, uint32_t& _OutRowPitch) {
  return LockTextureMip(_Tables.LockedMips, _Texture, _Mip, _Slice, _bForWriting, _bCpuBuffer, _OutRowPitch);
}
inline void UnlockTextureMip(MantleResourceTables& _Tables, MantleTexture2D& _Texture, uint32_t _Mip,
                             uint32_t _Slice, bool _bUpload) {
  UnlockTextureMip(_Tables.LockedMips, _Texture, _Mip, _Slice, _bUpload);
}
// A staging texture's own lock: its mapping plus the subresource's offset.
void* LockStagingTexture(MantleTextureImage& _Staging, GR_SUBRESOURCE_LAYOUT* _OutLayout);
void UnlockStagingTexture(MantleTextureImage& _Staging);

// ---- GPU buffers, vertex and index buffers ----

class MantleGpuBuffer {
public:
  MantleGpuBuffer() = default;
  explicit MantleGpuBuffer(uint64_t _Alignment) : Alignment(_Alignment) {}
  // Gives the block back to the memory manager.
  virtual ~MantleGpuBuffer();
  MantleGpuBuffer(const MantleGpuBuffer&) = delete;
  MantleGpuBuffer& operator=(const MantleGpuBuffer&) = delete;
  GpuMemoryBlock* Block = nullptr;
  uint32_t Format = 0;
  // Also the stride of memory views of the buffer (16 when 0).
  uint64_t Alignment = 0;
};

struct MantleGpuBufferInfo {
  uint32_t Size = 0;
  uint32_t Kind = 0;  // 2: index data
  uint64_t Alignment = 0;
};
void CreateGpuBuffer(MantleGpuBuffer& _Buffer, const MantleGpuBufferInfo& _Info, const void* _InitialData,
                     bool _bDynamic);
void* MapGpuBuffer(MantleGpuBuffer& _Buffer);

class MantleIndexBuffer final : public FRHIIndexBuffer {
public:
  MantleIndexBuffer(UINT _Stride, UINT _Size, DWORD _Usage) : FRHIIndexBuffer(_Stride, _Size, _Usage) {}
  ~MantleIndexBuffer() override;
  MantleGpuBuffer Buffer;
  uint8_t* CpuCopy = nullptr;
};

class MantleVertexBuffer final : public FRHIVertexBuffer {
public:
  MantleVertexBuffer(UINT _Size, DWORD _Usage) : FRHIVertexBuffer(_Size, _Usage) {}
  ~MantleVertexBuffer() override;
  MantleGpuBuffer Buffer;
  // The CPU copy, or the mapping of a mapped usage between lock and unlock.
  uint8_t* CpuCopy = nullptr;
  bool bCpuCopyOwned = false;
  uint32_t bReadLock = 0;
};

// The vertex buffer's alignment is the given stride, else the smaller of the size and 4.
FIndexBufferRHIRef CreateMantleIndexBuffer(UINT _Stride, UINT _Size, const void* _Data, DWORD _Usage);
FVertexBufferRHIRef CreateMantleVertexBuffer(UINT _Size, const void* _Data, DWORD _Usage, UINT _Stride = 0);
void* LockMantleIndexBuffer(FRHIIndexBuffer* _Buffer, UINT _Offset, UINT _Size);
void UnlockMantleIndexBuffer(FRHIIndexBuffer* _Buffer);
void* LockMantleVertexBuffer(FRHIVertexBuffer* _Buffer, UINT _Offset, UINT _Size, UBOOL _bReadOnly);
void UnlockMantleVertexBuffer(FRHIVertexBuffer* _Buffer);
void UpdateMantleBuffer(MantleGpuBuffer& _Buffer, const void* _Data, UINT _Size);

// The device's texture locks, forwarding to LockTextureMip and UnlockTextureMip.
void* LockMantleTexture2D(MantleLockedMips& _Locks, FRHITexture2D* _Texture, UINT _Mip, UBOOL _bForWriting,
                          UINT& _OutPitch, UBOOL _bUseShadow);
void UnlockMantleTexture2D(MantleLockedMips& _Locks, FRHITexture2D* _Texture, UINT _Mip, UBOOL _bUpload);
void* LockMantleTextureSlice(MantleLockedMips& _Locks, FRHITexture* _Texture, UINT _Slice, UINT _Mip,
                             UBOOL _bForWriting, UINT& _OutPitch);
void UnlockMantleTextureSlice(MantleLockedMips& _Locks, FRHITexture* _Texture, UINT _Slice, UINT _Mip);
inline void* LockMantleTexture2D(MantleResourceTables& _Tables, FRHITexture2D* _Texture, UINT _Mip,
                                 UBOOL _bForWriting, UINT& _OutPitch, UBOOL _bUseShadow) {
  return LockMantleTexture2D(_Tables.LockedMips, _Texture, _Mip, _bForWriting, _OutPitch, _bUseShadow);
}
inline void UnlockMantleTexture2D(MantleResourceTables& _Tables, FRHITexture2D* _Texture, UINT _Mip, UBOOL _bUpload) {
  UnlockMantleTexture2D(_Tables.LockedMips, _Texture, _Mip, _bUpload);
}

// ---- occlusion queries and the GPU fence ----

class MantleOcclusionQuery final : public FRHIOcclusionQuery {
public:
  uint32_t Slot = 0xFFFFFFFFu;
  uint32_t IssueFrame = 0xFFFFFFFFu;
  uint64_t Result = 100;
  uint32_t bReady = 0;
};

// The process-wide query frames over the device's eight pools.
struct MantleQueryFrames {
  uint32_t Frame = 0;
  uint32_t FrameQueries = 0;
  uint32_t LastCollected = 0xFFFFFFFFu;
  uint32_t Issued[8] = {};
  // The frame each pool was last used in.
  uint32_t PoolFrame[8] = {};
  std::vector<MantleOcclusionQuery*> Records[8];
  // Open queries of the calling contexts (begun, not ended).
  int32_t Open = 0;
};
MantleQueryFrames& GetMantleQueryFrames();
void ResetMantleQueryFrames();

FOcclusionQueryRHIRef CreateMantleOcclusionQuery();
void ResetMantleOcclusionQuery(FRHIOcclusionQuery* _Query);
void BeginMantleOcclusionQuery(FRHIOcclusionQuery* _Query);
void EndMantleOcclusionQuery(FRHIOcclusionQuery* _Query);
UBOOL GetMantleOcclusionQueryResult(FRHIOcclusionQuery* _Query, DWORD& _OutPixels);
// The frame end's first step: a new query frame when queries were issued, the back buffer to the
// present state (0x200001 in exclusive full screen, 0x200000 otherwise) when one is given.
void AdvanceQueryFrame(ImageStateCache* _BackBufferStates, GR_IMAGE _BackBuffer, GR_GPU_MEMORY _BackBufferMemory,
                       bool _bExclusive);
// Keeps the CPU at most one frame ahead: waits for the frame event, resets it and records its set.
void WaitAndInsertGpuFence();

// ---- copies and clears ----

struct MantleCopyRegion {
  FRHITexture* Source = nullptr;
  int32_t X = 0;
  int32_t Y = 0;
  int32_t Width = -1;  // -1: the whole mip
  int32_t Height = -1;
  int32_t Extra = 0;
};

void CopyToResolveTargetSlice(MantleSurface& _Source, MantleTexture2D& _Destination, uint32_t _Mip,
                              uint32_t _Slice);
void CopyTextureRegions(MantleTexture2D& _Destination, uint32_t _Mip, uint32_t _Width, uint32_t _Height,
                        EPixelFormat _Format, const std::vector<MantleCopyRegion>& _Regions);
void CopyTextureMip(MantleTexture2D& _Source, uint32_t _Mip, MantleTexture2D& _Destination, uint32_t _DestinationMip);
void CopyImageMip(MantleTextureImage& _Destination, MantleTextureImage& _Source, uint32_t _Mip, uint32_t _Slice);
// Size 0 copies the source's size.
void CopyBuffer(MantleGpuBuffer& _Destination, MantleGpuBuffer& _Source, uint64_t _Size);

void ClearDepthStencil(MantleSurface& _Target, uint32_t _Kind, uint32_t _Flags, float _Depth, uint32_t _Stencil);
void ClearColorSurface(MantleSurface& _Surface, uint32_t _Kind, const float _Colour[4]);
void ClearNewColorTarget(MantleRenderTarget& _Target, bool _bSkip);

// ---- surface accessors ----

FTexture2DRHIRef GetSurfaceResolveTexture(FRHISurface* _Surface);
uint32_t GetSubresourceRowPitch(const MantleTextureImage& _Image, uint32_t _Mip, uint32_t _Slice);
// A surface's image: its colour target's, else its depth target's; 0 when it has neither.
uint32_t GetSubresourceRowPitch(const MantleSurface& _Surface, uint32_t _Mip, uint32_t _Slice);
// Allocated, available and unused bytes of the texture pool; false while its size is unknown.
bool GetMantleTextureMemoryStats(INT& _Allocated, INT& _Available, INT& _Unused);
// The memory and offset of a texture's block (the PC layer's second colour target over it).
GR_GPU_MEMORY GetTextureMemory(FRHIResource* _Texture);
uint64_t GetTextureMemoryOffset(FRHIResource* _Texture);
