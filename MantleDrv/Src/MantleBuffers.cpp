/*
 * Creates the GPU memory behind vertex, index and general buffers and gives the CPU its ways into
 * it. Blocks are obtained through Allocate, and Fill is the short path that copies CPU data into
 * them. A buffer lock hands out either the mapped block itself or a CPU copy kept beside it; what
 * is written to a CPU copy reaches the block only at the matching unlock. Texture locks keep their
 * state in a MantleLockedMips, so a lock and its unlock must be given the same one.
 */
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "GpuMemory.h"
#include "MantleCommands.h"
#include "MantleResources.h"

namespace {

// Two bits, 2 and 4. The index buffer functions compare the whole usage word with this value,
// while the vertex buffer functions accept either bit: usage 2 maps a vertex buffer but gives an
// index buffer a CPU copy.
enum : DWORD { UsageMapped = 6 };

// Views of buffers need their offsets aligned to the largest element.
constexpr uint64_t BufferPlacement = 16;

// A size of 0 is raised to 1, so an empty buffer still asks for real memory. Block starts as null
// and is returned as the manager leaves it, which is why users of the block test it first.
GpuMemoryBlock* Allocate(uint64_t _Size, uint32_t _Kind, uint32_t _Class, uint32_t _HeapFlags, uint8_t _Carried) {
  GpuMemoryBlock* Block = nullptr;
  GetGpuMemoryManager().AllocateMemory(std::max<uint64_t>(_Size, 1), Block, _Kind, _Class, _HeapFlags,
                                       BufferPlacement, false, nullptr, GR_MEMORY_PRIORITY_NORMAL, _Carried, 0);
  return Block;
}

// Does nothing without a block or data, so creating a buffer with no initial data leaves its
// memory unwritten. The copy starts at the block's first byte and is cut to the block's size;
// _Data must hold that many bytes.
void Fill(GpuMemoryBlock* _Block, const void* _Data, uint64_t _Size) {
  if (!_Block || !_Data) return;
  GpuMemoryManager& Manager = GetGpuMemoryManager();
  if (void* Address = Manager.MapBlock(*_Block)) {
    memcpy(Address, _Data, (size_t)std::min<uint64_t>(_Size, _Block->Size));
    Manager.UnmapBlock(*_Block);
  }
}

}  // namespace

MantleGpuBuffer::~MantleGpuBuffer() { delete Block; }

// The block pointer is overwritten, so _Buffer must not own a block yet. Dynamic buffers come from
// the linear pool and the others from the shared one; Kind 2 selects the index buffer class in
// either case.
void CreateGpuBuffer(MantleGpuBuffer& _Buffer, const MantleGpuBufferInfo& _Info, const void* _InitialData,
                     bool _bDynamic) {
  _Buffer.Format = 0;
  _Buffer.Alignment = _Info.Alignment;
  _Buffer.Block = Allocate(_Info.Size, _bDynamic ? GpuPool_Linear : GpuPool_Shared,
                           _Info.Kind == 2 ? GpuClass_IndexBuffer : GpuClass_Buffer, _bDynamic ? 3 : 0,
                           _bDynamic ? 1 : 0);
  Fill(_Buffer.Block, _InitialData, _Info.Size);
}

void* MapGpuBuffer(MantleGpuBuffer& _Buffer) {
  return _Buffer.Block ? GetGpuMemoryManager().MapBlock(*_Buffer.Block) : nullptr;
}

MantleIndexBuffer::~MantleIndexBuffer() { free(CpuCopy); }

MantleVertexBuffer::~MantleVertexBuffer() {
  // CpuCopy may be the address of a mapped block, which did not come from calloc and must not
  // reach free.
  if (bCpuCopyOwned) free(CpuCopy);
}

FIndexBufferRHIRef CreateMantleIndexBuffer(UINT _Stride, UINT _Size, const void* _Data, DWORD _Usage) {
  MantleIndexBuffer* Buffer = new MantleIndexBuffer(_Stride, _Size, _Usage);
  Buffer->Buffer.Alignment = _Stride;
  Buffer->Buffer.Block = Allocate(_Size, GpuPool_Shared, GpuClass_IndexBuffer, 0, 0);
  Fill(Buffer->Buffer.Block, _Data, _Size);
  return FIndexBufferRHIRef(Buffer);
}

FVertexBufferRHIRef CreateMantleVertexBuffer(UINT _Size, const void* _Data, DWORD _Usage, UINT _Stride) {
  MantleVertexBuffer* Buffer = new MantleVertexBuffer(_Size, _Usage);
  // Without a stride the alignment is 4, or less for a tiny buffer: 100 bytes give 4, 2 bytes give
  // 2, and a stride of 12 gives 12.
  Buffer->Buffer.Alignment = _Stride ? _Stride : std::min<UINT>(_Size, 4);
  Buffer->Buffer.Block = Allocate(_Size, GpuPool_Shared, GpuClass_Buffer, 0, 0);
  Fill(Buffer->Buffer.Block, _Data, _Size);
  return FVertexBufferRHIRef(Buffer);
}

// The requested size is ignored and the offset is not checked, so the caller must stay inside the
// buffer. A CPU copy, once made, is kept until the buffer is destroyed and serves every later
// lock.
void* LockMantleIndexBuffer(FRHIIndexBuffer* _Buffer, UINT _Offset, UINT /*_Size*/) {
  MantleIndexBuffer* Buffer = dynamic_cast<MantleIndexBuffer*>(_Buffer);
  if (!Buffer || !Buffer->Buffer.Block) return nullptr;
  if (Buffer->Usage == UsageMapped) {
    uint8_t* Address = static_cast<uint8_t*>(GetGpuMemoryManager().MapBlock(*Buffer->Buffer.Block));
    return Address ? Address + _Offset : nullptr;
  }
  if (!Buffer->CpuCopy) Buffer->CpuCopy = static_cast<uint8_t*>(calloc(1, std::max<UINT>(Buffer->Size, 1)));
  return Buffer->CpuCopy ? Buffer->CpuCopy + _Offset : nullptr;
}

void UnlockMantleIndexBuffer(FRHIIndexBuffer* _Buffer) {
  MantleIndexBuffer* Buffer = dynamic_cast<MantleIndexBuffer*>(_Buffer);
  if (!Buffer || !Buffer->Buffer.Block) return;
  if (Buffer->Usage == UsageMapped) {
    GetGpuMemoryManager().UnmapBlock(*Buffer->Buffer.Block);
    return;
  }
  // The whole copy is uploaded, not just the range that was locked.
  Fill(Buffer->Buffer.Block, Buffer->CpuCopy, Buffer->Size);
}

void* LockMantleVertexBuffer(FRHIVertexBuffer* _Buffer, UINT _Offset, UINT /*_Size*/, UBOOL _bReadOnly) {
  MantleVertexBuffer* Buffer = dynamic_cast<MantleVertexBuffer*>(_Buffer);
  if (!Buffer || !Buffer->Buffer.Block) return nullptr;
  if (_bReadOnly) {
    // Without a CPU pointer there is nothing to read: an offset from null would be a wild pointer.
    return Buffer->CpuCopy ? Buffer->CpuCopy + _Offset : nullptr;
  }
  if (Buffer->Usage & UsageMapped) {
    Buffer->CpuCopy = static_cast<uint8_t*>(GetGpuMemoryManager().MapBlock(*Buffer->Buffer.Block));
    // The address belongs to the mapping, so the destructor must leave it alone.
    Buffer->bCpuCopyOwned = false;
  } else if (!Buffer->CpuCopy) {
    Buffer->CpuCopy = static_cast<uint8_t*>(calloc(1, std::max<UINT>(Buffer->Size, 1)));
    Buffer->bCpuCopyOwned = true;
  }
  return Buffer->CpuCopy ? Buffer->CpuCopy + _Offset : nullptr;
}

void UnlockMantleVertexBuffer(FRHIVertexBuffer* _Buffer) {
  MantleVertexBuffer* Buffer = dynamic_cast<MantleVertexBuffer*>(_Buffer);
  if (!Buffer || !Buffer->Buffer.Block || Buffer->bReadLock) return;
  if (Buffer->Usage & UsageMapped) {
    GetGpuMemoryManager().UnmapBlock(*Buffer->Buffer.Block);
    // The address ends with the mapping. Clearing it makes a later read-only lock return null
    // instead of a stale pointer.
    Buffer->CpuCopy = nullptr;
    return;
  }
  Fill(Buffer->Buffer.Block, Buffer->CpuCopy, Buffer->Size);
}

void UpdateMantleBuffer(MantleGpuBuffer& _Buffer, const void* _Data, UINT _Size) {
  Fill(_Buffer.Block, _Data, _Size);
}

// ---- the device's texture locks ----

void* LockMantleTexture2D(MantleLockedMips& _Locks, FRHITexture2D* _Texture, UINT _Mip, UBOOL _bForWriting,
                          UINT& _OutPitch, UBOOL _bUseShadow) {
  MantleTexture2D* Texture = GetMantleTexture(_Texture);
  if (!Texture) return nullptr;
  uint32_t Pitch = 0;
  void* Address = LockTextureMip(_Locks, *Texture, _Mip, 0, _bForWriting != 0, _bUseShadow != 0, Pitch);
  // Left untouched when the texture is not a Mantle one, so callers should test the returned
  // address before using the pitch.
  _OutPitch = Pitch;
  return Address;
}

void UnlockMantleTexture2D(MantleLockedMips& _Locks, FRHITexture2D* _Texture, UINT _Mip, UBOOL _bUpload) {
  MantleTexture2D* Texture = GetMantleTexture(_Texture);
  if (!Texture) return;
  UnlockTextureMip(_Locks, *Texture, _Mip, 0, _bUpload != 0);
  // The split is not forced: it starts a new command buffer only if the current one has stopped
  // recording or holds more memory references than the limit.
  SplitThreadCommandBuffer(MantleContext_Universal);
}

void* LockMantleTextureSlice(MantleLockedMips& _Locks, FRHITexture* _Texture, UINT _Slice, UINT _Mip,
                             UBOOL _bForWriting, UINT& _OutPitch) {
  MantleTexture2D* Texture = GetMantleTexture(_Texture);
  if (!Texture) return nullptr;
  uint32_t Pitch = 0;
  void* Address = LockTextureMip(_Locks, *Texture, _Mip, _Slice, _bForWriting != 0, false, Pitch);
  _OutPitch = Pitch;
  return Address;
}

// Always uploads, unlike the 2D unlock, where the caller decides, and does not split the command
// buffer.
void UnlockMantleTextureSlice(MantleLockedMips& _Locks, FRHITexture* _Texture, UINT _Slice, UINT _Mip) {
  MantleTexture2D* Texture = GetMantleTexture(_Texture);
  if (Texture) UnlockTextureMip(_Locks, *Texture, _Mip, _Slice, true);
}
