/*
 * Gathers shader constants in CPU shadows and uploads the changed ones into a ring of mapped GPU
 * buffers. Each thread slot has its own shadows and its own upload cursor, while the ring and its
 * counter are shared. Writes fill a shadow and mark it dirty; a commit appends the dirty shadows
 * to the slot's open ring entry and binds them by offset to their stages. FinishUploadBuffer then
 * closes the entry. The same mapping code also serves single constant-buffer objects, which may
 * live in CPU memory alone.
 */
#include "MantleShaderConstants.h"

#include <cstdlib>
#include <cstring>

#include "GpuMemory.h"
#include "MantleCommands.h"
#include "MantleRenderState.h"

namespace {

// The stages in the order a commit binds them.
constexpr INT CommitStageOrder[] = {SS_Pixel, SS_Vertex, SS_Hull, SS_Domain};

ConstantShadow* ThreadShadows(MantleShaderConstantManager& _Manager) {
  // The modulo keeps any thread number inside the array: with N slots, thread N works on the
  // shadows of thread 0.
  return _Manager.Shadows[MantleThreadSlot() % MantleShaderConstantManager::NumThreadSlots];
}

UploadCursor& ThreadCursor(MantleShaderConstantManager& _Manager) {
  return _Manager.Cursors[MantleThreadSlot() % MantleShaderConstantManager::NumThreadSlots];
}

}  // namespace

// ---- the constant-buffer resource ----

MantleConstantBufferResource::MantleConstantBufferResource(uint32_t _Size, bool _bCpuOnly)
    : Rhi(GDynamicRHI), Size(_Size), Flags(_bCpuOnly ? (uint32_t)Flag_CpuOnly : 0u) {
  InitResource();
}

MantleConstantBufferResource::~MantleConstantBufferResource() { ReleaseResource(); }

void MantleConstantBufferResource::InitRHI() {
  // Flag_CpuOnlyAtCreation records how the memory was really obtained. Map, unmap and release go
  // by this copy, so a later change of Flag_CpuOnly cannot make them treat the memory as the other
  // kind.
  Flags = (Flags & ~(uint32_t)Flag_CpuOnlyAtCreation) | ((Flags & Flag_CpuOnly) ? (uint32_t)Flag_CpuOnlyAtCreation : 0u);
  if (Flags & Flag_CpuOnly) {
    Data = static_cast<uint8_t*>(calloc(1, Size));
    return;
  }
  GetGpuMemoryManager().AllocateMemory(Size, Buffer, GpuPool_Linear, GpuClass_Buffer, 3, 16, false, nullptr,
                                       GR_MEMORY_PRIORITY_NORMAL, 1, 0);
}

void MantleConstantBufferResource::ReleaseRHI() {
  // A block still mapped has to be unmapped before its Buffer object is deleted.
  if ((Flags & Flag_Mapped) && !(Flags & Flag_CpuOnlyAtCreation) && Buffer) {
    GetGpuMemoryManager().UnmapBlock(*Buffer);
    Data = nullptr;
  }
  Flags &= ~Flag_Mapped;
  delete Buffer;
  Buffer = nullptr;
  // Only memory from calloc may go to free; for GPU memory, Data was a mapped address.
  if (Flags & Flag_CpuOnlyAtCreation) free(Data);
  Data = nullptr;
}

void MapConstantBufferResource(MantleConstantBufferResource& _Resource) {
  using R = MantleConstantBufferResource;
  // CPU memory needs no mapping, a mapped block must not be mapped twice, and without a buffer
  // there is nothing to map. In these cases only the flag is set and Data stays as it was.
  if ((_Resource.Flags & (R::Flag_CpuOnlyAtCreation | R::Flag_Mapped)) || !_Resource.Buffer) {
    _Resource.Flags |= R::Flag_Mapped;
    return;
  }
  _Resource.Data = static_cast<uint8_t*>(GetGpuMemoryManager().MapBlock(*_Resource.Buffer));
  _Resource.Flags |= R::Flag_Mapped;
}

void UnmapConstantBufferResource(MantleConstantBufferResource& _Resource, uint32_t /*_Written*/) {
  using R = MantleConstantBufferResource;
  if ((_Resource.Flags & R::Flag_CpuOnlyAtCreation) || !(_Resource.Flags & R::Flag_Mapped) || !_Resource.Buffer) {
    _Resource.Flags &= ~R::Flag_Mapped;
    return;
  }
  GetGpuMemoryManager().UnmapBlock(*_Resource.Buffer);
  _Resource.Flags &= ~R::Flag_Mapped;
  // The mapped address ends with the unmap, so Data is cleared; CPU memory takes the branch above
  // and keeps its pointer.
  _Resource.Data = nullptr;
}

void SetConstantBufferSource(FRHIConstantBuffer* _Buffer, const void* _Data, uint32_t _Size) {
  auto* Object = dynamic_cast<MantleConstantBufferObject*>(_Buffer);
  if (!Object || !_Data) return;
  MantleConstantBufferResource& Resource = Object->Resource;
  MapConstantBufferResource(Resource);
  // Only the object's own bytes are written.
  const uint32_t Bytes = _Size < Resource.Size ? _Size : Resource.Size;
  // The smaller of the two sizes is copied: 400 bytes given to a 256-byte resource write 256, and
  // a shorter source leaves the rest of the buffer alone.
  if (Resource.Data) memcpy(Resource.Data, _Data, Bytes);
  UnmapConstantBufferResource(Resource, Bytes);
}

// ---- the manager ----

uint32_t MantleShaderConstantManager::GetShadowCapacity(int32_t _Buffer) {
  // Rounds up to a multiple of 128: 300 reserved bytes give 427 and then 384.
  return (ShaderConstantManager::GetBufferReservedBytes(_Buffer) + 127u) & ~127u;
}

MantleShaderConstantManager::MantleShaderConstantManager() {
  for (auto& Thread : Shadows) {
    for (INT Buffer = 0; Buffer < NumConstantBuffers; ++Buffer) {
      ConstantShadow& Shadow = Thread[Buffer];
      Shadow.Capacity = GetShadowCapacity(Buffer);
      Shadow.Data = std::make_unique<BYTE[]>(Shadow.Capacity);
      Shadow.UsedSize = 0;
      Shadow.bDirty = FALSE;
    }
  }
  for (UploadCursor& Cursor : Cursors) Cursor.bActive = 0;
  for (auto& Entry : Ring) Entry = new MantleConstantBufferResource(ConstantRingEntryBytes, false);
}

MantleShaderConstantManager::~MantleShaderConstantManager() {
  for (auto& Entry : Ring) delete Entry;
}

MantleConstantBufferResource& MantleShaderConstantManager::GetRingEntry(uint32_t _Index) {
  // The fixed entries do not change between constructor and destructor, so they are read without
  // the lock.
  if (_Index < ConstantRingEntries) return *Ring[_Index];
  std::lock_guard<std::mutex> Guard(ExtraLock);
  // Grows until the index exists: the third index past the fixed ring makes the list three long.
  // The list holds pointers, so references returned earlier survive its growth.
  while (ExtraRing.size() <= _Index - ConstantRingEntries) {
    ExtraRing.push_back(std::make_unique<MantleConstantBufferResource>(ConstantRingEntryBytes, false));
  }
  return *ExtraRing[_Index - ConstantRingEntries];
}

uint32_t MantleShaderConstantManager::GetRingSize() const {
  std::lock_guard<std::mutex> Guard(ExtraLock);
  return ConstantRingEntries + (uint32_t)ExtraRing.size();
}

void WriteConstantShadow(MantleShaderConstantManager& _Manager, const void* _Data, uint32_t _Offset, uint32_t _Count,
                         int32_t _Buffer) {
  if (_Buffer < 0 || _Buffer >= NumConstantBuffers || !_Data) return;
  ConstantShadow& Shadow = ThreadShadows(_Manager)[_Buffer];
  const uint32_t Offset = (uint16_t)_Offset;
  // Offset and count keep their low 16 bits, and the count is cut to whole 4-byte values, so 10
  // bytes become 8.
  uint32_t Count = (uint16_t)_Count & ~3u;
  // What would pass the shadow's end is cut.
  if (Offset >= Shadow.Capacity) return;
  if (Count > Shadow.Capacity - Offset) Count = (Shadow.Capacity - Offset) & ~3u;
  const uint8_t* Source = static_cast<const uint8_t*>(_Data);
  uint8_t* Target = Shadow.Data.get() + Offset;
  for (uint32_t Byte = 0; Byte < Count; Byte += 4) {
    // Only a real difference marks the shadow dirty, so setting the same values again costs no
    // upload.
    if (memcmp(Target + Byte, Source + Byte, 4) != 0) {
      Shadow.bDirty = TRUE;
      memcpy(Target + Byte, Source + Byte, 4);
    }
  }
  // UsedSize only grows here, in steps of 16: 20 bytes written at offset 16 end at 36 and give 48.
  const uint32_t End = Offset + Count;
  // Capacities are whole multiples of 16: the rounded size stays inside.
  if (Shadow.UsedSize < End) Shadow.UsedSize = (End + 15u) & ~15u;
}

void InvalidateConstantShadow(MantleShaderConstantManager& _Manager, int32_t _Stage, int32_t _Slot) {
  const INT Buffer = ShaderConstantManager::LookupBuffer(_Stage, _Slot);
  if (Buffer == NoConstantBuffer) return;
  ConstantShadow& Shadow = ThreadShadows(_Manager)[Buffer];
  // The old bytes stay in the shadow, so rewriting equal values would not mark it. Setting the
  // flag here makes sure the next write is uploaded; until then the zero size keeps it out of
  // commits.
  Shadow.bDirty = TRUE;
  Shadow.UsedSize = 0;
}

void MarkConstantShadowsDirty(MantleShaderConstantManager& _Manager) {
  ConstantShadow* Shadows = ThreadShadows(_Manager);
  for (INT Buffer = 0; Buffer < NumConstantBuffers; ++Buffer) Shadows[Buffer].bDirty = TRUE;
}

void CommitSharedConstants(MantleShaderConstantManager& _Manager, MantleRenderState& _Context) {
  ConstantShadow* Shadows = ThreadShadows(_Manager);
  UploadCursor& Cursor = ThreadCursor(_Manager);
  for (INT Buffer = 0; Buffer < NumConstantBuffers; ++Buffer) {
    ConstantShadow& Shadow = Shadows[Buffer];
    // An empty shadow is skipped even when dirty and keeps its flag for the first commit after a
    // write.
    if (!Shadow.UsedSize || !Shadow.bDirty) continue;
    if (!Cursor.bActive || Shadow.UsedSize + Cursor.WriteOffset > ConstantRingEntryBytes) {
      // Has to run before RingIndex changes, since it unmaps the entry that index names.
      FinishUploadBuffer(_Manager);
      // The atomic counter gives each caller a different entry, so threads do not write into the
      // same one.
      Cursor.RingIndex = (uint32_t)_Manager.RingCounter.fetch_add(1);
      Cursor.WriteOffset = 0;
      Cursor.bActive = 1;
      MapConstantBufferResource(_Manager.GetRingEntry(Cursor.RingIndex));
    }
    MantleConstantBufferResource& Entry = _Manager.GetRingEntry(Cursor.RingIndex);
    const uint32_t Offset = Cursor.WriteOffset;
    if (Entry.Data) memcpy(Entry.Data + Offset, Shadow.Data.get(), Shadow.UsedSize);
    // Used sizes are multiples of 16, so each offset in the entry is one too.
    Cursor.WriteOffset += Shadow.UsedSize;
    Shadow.bDirty = FALSE;
    const DWORD Stages = ShaderConstantManager::GetBufferStages(Buffer);
    const INT Slot = ShaderConstantManager::GetBufferSlot(Buffer);
    // The data is uploaded once and bound at the same offset for each stage in the mask.
    for (INT Stage : CommitStageOrder) {
      if (!(Stages & (1u << Stage))) continue;
      GpuMemoryBlock* Memory = Entry.Buffer;
      _Context.SetStageConstantBuffers(Stage, Slot, 1, &Memory, Shadow.UsedSize, Offset);
    }
  }
}

// Closes the open entry, if there is one. The next commit with something to upload takes a new
// entry, even if this one had room left.
void FinishUploadBuffer(MantleShaderConstantManager& _Manager) {
  UploadCursor& Cursor = ThreadCursor(_Manager);
  if (!Cursor.bActive) return;
  UnmapConstantBufferResource(_Manager.GetRingEntry(Cursor.RingIndex), Cursor.WriteOffset);
  Cursor.bActive = 0;
}

// Goes through the shadows of all thread slots without a lock, so no other thread may be writing
// or committing constants. Open uploads should be finished first, because the cursors' indices go
// back to 0 while bActive is left as it is.
void ResetSharedConstants(MantleShaderConstantManager& _Manager) {
  for (INT Thread = 0; Thread < MantleShaderConstantManager::NumThreadSlots; ++Thread) {
    _Manager.Cursors[Thread].RingIndex = 0;
    for (ConstantShadow& Shadow : _Manager.Shadows[Thread]) {
      // UsedSize tells how much to clear, so it can be set to zero only afterwards.
      memset(Shadow.Data.get(), 0, Shadow.UsedSize);
      Shadow.UsedSize = 0;
      Shadow.bDirty = TRUE;
    }
  }
  _Manager.RingCounter.store(0);
}
