// The Mantle back end's resources: GPU buffers, surfaces over render targets and textures, the
// sampler cache, locked mips and staging textures.
#pragma once

#include <cstdint>

#include "CoreTypes.h"
#include "Mantle.h"
#include "MantleDrv.h"
#include "RHI.h"

struct GpuMemoryBlock;

// A GPU buffer: its memory block, size and alignment.
class MantleGpuBuffer {
public:
  MantleGpuBuffer(uint32_t _Alignment) : Alignment(_Alignment) {}
  ~MantleGpuBuffer();
  MantleGpuBuffer(const MantleGpuBuffer&) = delete;
  MantleGpuBuffer& operator=(const MantleGpuBuffer&) = delete;

  GpuMemoryBlock* Memory = nullptr;
  uint64_t Size = 0;
  uint32_t Alignment = 16;
};

// A surface: a colour or depth target over an image, the texture it was made over and the one it
// resolves into. Kind 0 wraps targets someone else owns (the port's): they outlive the surface.
class MantleSurface final : public FRHISurface {
public:
  MantleSurface(UINT _SizeX, UINT _SizeY, EPixelFormat _Format, DWORD _Flags, FRHITexture* _Resolve, UBOOL _bBackBuffer,
                MantleRenderTarget* _Color, MantleRenderTarget* _Depth, uint8_t _Kind);
  ~MantleSurface() override;

  MantleRenderTarget* ColorTarget = nullptr;
  MantleRenderTarget* DepthTarget = nullptr;
  FTextureRHIRef Texture;
  uint8_t Kind = 0;
};

// The samplers made, by initializer, each with its Mantle sampler (made again for a new filtering
// setting).
struct MantleSamplerCache;
MantleSamplerCache* CreateMantleSamplerCache();
void DestroyMantleSamplerCache(MantleSamplerCache* _Cache);

// A mip locked through a staging copy, and a staging texture waiting for its release.
struct MantleLockedMip;
struct MantleStagingTexture;
void DestroyMantleLockedMip(MantleLockedMip* _Mip);
void ReleaseMantleStagingTexture(MantleStagingTexture* _Texture);
