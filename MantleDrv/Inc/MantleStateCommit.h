// The draw-time state commit: what the state setters recorded in the thread's render state becomes
// Mantle state objects, target bindings, a graphics pipeline and descriptor slots in the thread's
// current command buffer. Every draw commits first; copies and compute passes that only move the
// render targets commit the targets alone.
#pragma once

#include <cstdint>

#include "Mantle.h"
#include "MantleResources.h"

class MantleRenderState;

// The back end's records of an engine surface or texture (null for none).
inline MantleSurface* GetMantleSurface(FRHISurface* _Surface) { return static_cast<MantleSurface*>(_Surface); }
inline MantleTextureImage* GetTextureImage(FRHITexture* _Texture) {
  MantleTexture2D* Texture = GetMantleTexture(_Texture);
  return Texture ? Texture->Image : nullptr;
}
// Whether a block's memory is one the CPU sees (its state returns to data transfer at frame end).
inline bool IsCpuVisibleBlock(const GpuMemoryBlock& _Block) {
  return (_Block.HeapFlags & GR_MEMORY_HEAP_CPU_VISIBLE) != 0;
}
inline GR_GPU_MEMORY BlockMemory(const GpuMemoryBlock* _Block) { return _Block ? _Block->Memory : 0; }

// What an unset slot is bound to; the RHI fills these as it starts (null: the slot stays empty).
struct MantleCommitDefaults {
  GpuMemoryBlock* ZeroBuffer = nullptr;  // read by a shader whose constant buffer was not set
  GR_SAMPLER DefaultSampler = 0;
  MantleTextureImage* DefaultTexture = nullptr;
};
MantleCommitDefaults& GetMantleCommitDefaults();

// Dynamic state bind points, in the order of MantleRenderState::BoundStates.
enum : uint32_t {
  MantleState_Viewport = 0,
  MantleState_Raster,
  MantleState_DepthStencil,
  MantleState_ColorBlend,
  MantleState_Msaa,
  MantleStateKinds,
};

// The three hashes (declaration, vertex, pixel) of a combination whose 195-index draw is skipped.
enum : uint32_t {
  MantleSkipDeclarationHash = 0x48E870C0,
  MantleSkipVertexHash = 0xE4B295D0,
  MantleSkipPixelHash = 0x9956A658,
  MantleSkipIndexCount = 195,
};

// False when the draw must not be issued (the skip rule, or a pipeline the driver refused).
// _IndexCount: the index count of a non-instanced indexed draw, else 0.
bool CommitGraphicsState(MantleRenderState& _Context, bool _bTargetsOnly, uint32_t _IndexCount);

// A block about to be read or written by the GPU leaves the unused priority (see GpuMemoryManager).
void RaiseUnusedMemoryPriority(const GpuMemoryBlock* _Block);

// How many state objects of that kind exist (each distinct description makes one, for the process).
uint32_t GetMantleStateObjectCount(uint32_t _Kind);
// Forgets every state object (the device that made them is going away: the port's shutdown).
void ResetMantleStateObjects();
