// Shared shader constants on Mantle: every rendering thread writes the engine's ten constant
// buffers into CPU shadows of its own (the buffer table and its stage look-up are the Direct3D 11
// back end's), and a draw uploads only the shadows that changed by appending their bytes to a GPU
// buffer of a ring of 256 buffers of 128 KiB; the buffer, offset and size become the constant
// buffer of every stage the engine buffer belongs to.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>

#include "D3D11ShaderConstants.h"
#include "RHI.h"
#include "RenderResource.h"

struct GpuMemoryBlock;
class MantleRenderState;

enum : uint32_t { ConstantRingEntries = 256, ConstantRingEntryBytes = 131072 };

// The back end's constant-buffer resource: a GPU buffer in the calling thread's linear pool (a new
// place each frame it is mapped), or CPU memory only.
class MantleConstantBufferResource final : public FRenderResource {
public:
  enum : uint32_t { Flag_Mapped = 1, Flag_CpuOnly = 2, Flag_CpuOnlyAtCreation = 4 };

  // Initialised at once.
  MantleConstantBufferResource(uint32_t _Size, bool _bCpuOnly);
  ~MantleConstantBufferResource() override;
  // The GPU data: made and released with the RHI's resources.
  void InitRHI() override;
  void ReleaseRHI() override;

  FDynamicRHI* Rhi = nullptr;
  GpuMemoryBlock* Buffer = nullptr;
  uint8_t* Data = nullptr;
  uint32_t Size = 0;
  uint32_t Flags = 0;
};

void MapConstantBufferResource(MantleConstantBufferResource& _Resource);
// _Written: the bytes written since the map.
void UnmapConstantBufferResource(MantleConstantBufferResource& _Resource, uint32_t _Written);

// The engine's constant-buffer object on Mantle: its bytes are copied into its GPU memory when set.
class MantleConstantBufferObject final : public FRHIConstantBuffer {
public:
  explicit MantleConstantBufferObject(UINT _Size) : FRHIConstantBuffer(_Size), Resource(_Size, false) {}
  MantleConstantBufferResource Resource;
};
// Maps the object's GPU memory, copies the bytes and unmaps it; no pointer to the caller's bytes is
// kept.
void SetConstantBufferSource(FRHIConstantBuffer* _Buffer, const void* _Data, uint32_t _Size);

// Where a thread appends its uploads in the ring.
struct UploadCursor {
  uint32_t RingIndex = 0;
  uint32_t WriteOffset = 0;
  uint8_t bActive = 0;
};

class MantleShaderConstantManager {
public:
  enum { NumThreadSlots = 5 };
  MantleShaderConstantManager();
  ~MantleShaderConstantManager();
  MantleShaderConstantManager(const MantleShaderConstantManager&) = delete;
  MantleShaderConstantManager& operator=(const MantleShaderConstantManager&) = delete;

  // The shadow capacity of a buffer: its reserved bytes rounded up to 128.
  static uint32_t GetShadowCapacity(int32_t _Buffer);
  // The ring entry of that index; past the first 256 the ring grows (a frame with more than 32 MiB
  // of constants) rather than being overrun.
  MantleConstantBufferResource& GetRingEntry(uint32_t _Index);
  uint32_t GetRingSize() const;

  MantleConstantBufferResource* Ring[ConstantRingEntries] = {};
  std::atomic<int32_t> RingCounter{0};
  ConstantShadow Shadows[NumThreadSlots][NumConstantBuffers];
  UploadCursor Cursors[NumThreadSlots];

private:
  mutable std::mutex ExtraLock;
  std::deque<std::unique_ptr<MantleConstantBufferResource>> ExtraRing;
};

// All on the calling thread's shadows and cursor.
void WriteConstantShadow(MantleShaderConstantManager& _Manager, const void* _Data, uint32_t _Offset, uint32_t _Count,
                         int32_t _Buffer);
void InvalidateConstantShadow(MantleShaderConstantManager& _Manager, int32_t _Stage, int32_t _Slot);
void MarkConstantShadowsDirty(MantleShaderConstantManager& _Manager);
// Before a draw: every dirty, used shadow appended to the ring and bound for its stages.
void CommitSharedConstants(MantleShaderConstantManager& _Manager, MantleRenderState& _Context);
void FinishUploadBuffer(MantleShaderConstantManager& _Manager);
// Frame end, after every thread finished its upload buffer.
void ResetSharedConstants(MantleShaderConstantManager& _Manager);
