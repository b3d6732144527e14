// The Mantle back end's resource objects as the draws, copies and the state commit read them:
// buffers and their memory views, samplers, texture images, colour and depth targets, surfaces.
#pragma once

#include <cstdint>

#include "GpuMemory.h"
#include "Mantle.h"
#include "MantleDrv.h"
#include "MantleResourceStates.h"
#include "RHI.h"

// One buffer: a memory block of the memory manager. The alignment is also the stride of the
// memory views made of it (16 when 0).
class MantleGpuBuffer {
public:
  virtual ~MantleGpuBuffer() { delete Block; }
  GpuMemoryBlock* Block = nullptr;
  GR_FORMAT Format = 0;
  uint64_t Alignment = 0;
  uint64_t ViewStride() const { return Alignment ? Alignment : 16; }
};

class MantleIndexBuffer final : public FRHIIndexBuffer {
public:
  MantleIndexBuffer(UINT _Stride, UINT _Size, DWORD _Usage) : FRHIIndexBuffer(_Stride, _Size, _Usage) {}
  MantleGpuBuffer Buffer;
};

class MantleVertexBuffer final : public FRHIVertexBuffer {
public:
  MantleVertexBuffer(UINT _Size, DWORD _Usage) : FRHIVertexBuffer(_Size, _Usage) {}
  MantleGpuBuffer Buffer;
};

class MantleSamplerState final : public FRHISamplerState {
public:
  explicit MantleSamplerState(const FSamplerStateInitializerRHI& _Initializer) : FRHISamplerState(_Initializer) {}
  GR_SAMPLER Sampler = 0;
};

// The image behind a texture.
struct MantleTextureImage {
  GR_IMAGE_VIEW View = 0;
  GpuMemoryBlock* Memory = nullptr;
  uint32_t Width = 0;
  uint32_t Height = 0;
  uint8_t bDepth = 0;
  ImageStateCache States;
  GR_IMAGE Image = 0;
};

// 2D, array and cube textures.
class MantleTexture2D final : public FRHITexture {
public:
  MantleTexture2D(ERHIResourceType _Type, UINT _SizeX, UINT _SizeY, UINT _Mips, EPixelFormat _Format, DWORD _Flags)
      : FRHITexture(_Type, _SizeX, _SizeY, _Mips, _Format, _Flags) {}
  MantleTextureImage Image;
};

inline MantleTextureImage* GetTextureImage(FRHITexture* _Texture) {
  return _Texture ? &static_cast<MantleTexture2D*>(_Texture)->Image : nullptr;
}

class MantleDepthTarget {
public:
  virtual ~MantleDepthTarget() = default;
  GR_IMAGE Image = 0;
  GR_IMAGE_VIEW View = 0;
  GR_DEPTH_STENCIL_VIEW DepthView = 0;
  GR_DEPTH_STENCIL_VIEW ReadOnlyView = 0;
  GpuMemoryBlock* Memory = nullptr;
  GR_FORMAT Format = 0;
  uint32_t Width = 0;
  uint32_t Height = 0;
  uint8_t bHasStencil = 0;
  ImageStateCache States;
  uint8_t bResolved = 0;
};

// A render or depth target the engine draws into, with the texture it resolves into and the
// texture it was made over (either may be null). It owns its depth target; the colour target
// is released through ReleaseMantleRenderTarget.
class MantleSurface final : public FRHISurface {
public:
  MantleSurface(UINT _SizeX, UINT _SizeY, EPixelFormat _Format, DWORD _Flags, FRHITexture* _ResolveTexture)
      : FRHISurface(_SizeX, _SizeY, _Format, _Flags, _ResolveTexture, FALSE, TEXT("")) {}
  ~MantleSurface() override {
    if (ColorTarget) ReleaseMantleRenderTarget(ColorTarget);
    delete DepthTarget;
  }
  MantleRenderTarget* ColorTarget = nullptr;
  MantleDepthTarget* DepthTarget = nullptr;
  FTextureRHIRef CreatedOver;
  // The colour target's per-thread states (the texture's when it renders into one), its view for
  // the compute passes' writes, and whether it has been resolved.
  ImageStateCache OwnColorStates;
  ImageStateCache* ColorStates = &OwnColorStates;
  GR_IMAGE_VIEW ColorStorageView = 0;
  uint8_t bColorResolved = 0;
};

inline MantleSurface* GetMantleSurface(FRHISurface* _Surface) { return static_cast<MantleSurface*>(_Surface); }

// Whether a block's memory is one the CPU sees (its state returns to data transfer at frame end).
inline bool IsCpuVisibleBlock(const GpuMemoryBlock& _Block) {
  return (_Block.HeapFlags & GR_MEMORY_HEAP_CPU_VISIBLE) != 0;
}
