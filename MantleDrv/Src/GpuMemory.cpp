/*
 * Hands out GPU memory as blocks, either as allocations of their own or as ranges inside larger
 * pools. Each pool stands on a dedicated block, so pool creation comes back through
 * AllocateMemory. Shared pools are guarded by Lock and keep a list of blocks ordered by offset,
 * while linear pools belong to one thread and are filled by a cursor that restarts once the frame
 * slots have gone round. LoadHeapTable has to run first, because ranking and pool choice read its
 * heap table. Releases wait in per-slot lists that EndMemoryFrame empties, and it also recycles
 * pools and lowers the priority of idle ones.
 */
#include "GpuMemory.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "MantleCommands.h"
#include "MantleResourceStates.h"
#include "UnClock.h"

namespace {

GpuMemoryManager* GManager = nullptr;
// Set while the manager tears itself down: records it deletes then release nothing.
bool GManagerDestroying = false;
// The DMA submissions of the flushes, from any thread.
std::mutex GFlushLock;

// Rounds up to the next multiple, for instance 100 with alignment 16 gives 112. The division also
// works for alignments that are not powers of two, and an alignment of 0 leaves the value as it
// is.
uint64_t RoundUp(uint64_t _Value, uint64_t _Alignment) {
  return _Alignment ? (_Value + _Alignment - 1) / _Alignment * _Alignment : _Value;
}

uint32_t ClassPriority(uint32_t _Class) {
  return _Class == GpuClass_Target ? GR_MEMORY_PRIORITY_HIGH : GR_MEMORY_PRIORITY_NORMAL;
}

// The tick the idle timer runs on, in ms; never 0, which means "not idle".
uint32_t TickCount() {
  // The cast to 32 bits makes the count wrap after about 49.7 days, which TickPool tolerates
  // because it only uses unsigned differences.
  const uint32_t Tick = (uint32_t)(uint64_t)(appSeconds() * 1000.0);
  return Tick ? Tick : 1u;
}

}  // namespace

// ---- blocks ----

GpuMemoryBlock::GpuMemoryBlock() {
  // Set here and not in Clear, so that a pooled record keeps its mark each time it is cleared and
  // reused.
  bMarked = 0;
  Clear();
}

// Once the manager pointer is null, or while the manager is being destroyed, a deleted block gives
// nothing back, since the manager's destructor frees the memory itself.
GpuMemoryBlock::~GpuMemoryBlock() {
  if (GManager && !GManagerDestroying) GManager->ReleaseBlock(*this);
}

// Resets the placement but leaves bMarked alone. The bound object and the heap list are lost too,
// so a caller that reuses a record must save both first, as MapBlock does.
void GpuMemoryBlock::Clear() {
  for (uint32_t Slot = 0; Slot < MantleThreadSlotCount; ++Slot) {
    CpuAddress[Slot] = nullptr;
    Staging[Slot] = nullptr;
  }
  Memory = 0;
  Offset = Size = Alignment = 0;
  HeapFlags = 0;
  memset(Heaps, MantleNoHeap, sizeof(Heaps));
  Class = 0;
  Carried = 0;
  bOwned = 0;
  Pool = nullptr;
  Previous = Next = nullptr;
  Object = 0;
}

void ReleaseBlock(GpuMemoryBlock* _Block) { delete _Block; }

// ---- the manager ----

GpuMemoryManager& GetGpuMemoryManager() {
  // Creation takes no lock, so the first call has to be over before other threads ask for the
  // manager.
  if (!GManager) GManager = new GpuMemoryManager();
  return *GManager;
}

void DestroyGpuMemoryManager() {
  delete GManager;
  GManager = nullptr;
}

GpuMemoryManager::GpuMemoryManager() = default;

GpuMemoryManager::~GpuMemoryManager() {
  // Whatever still waits is released now; the GPU is idle when the back end goes.
  GManagerDestroying = true;
  for (uint32_t Slot = 0; Slot < MantleFrameSlotRoom; ++Slot) {
    for (GR_GPU_MEMORY Memory : FreeLists[Slot]) grFreeMemory(Memory);
    for (GR_OBJECT Object : DestroyLists[Slot]) grDestroyObject(Object);
    for (MantleDeferredRecord* Record : DeleteLists[Slot]) delete Record;
  }
  // Only unmaps the pool and deletes its record. The memory behind MainBlock is freed with the
  // dedicated blocks further down, so this has to run while those blocks still exist.
  auto DropPool = [](GpuMemoryPool* _Pool) {
    if (_Pool->Mapping && _Pool->MainBlock) grUnmapMemory(_Pool->MainBlock->Memory);
    delete _Pool;
  };
  for (auto& Pools : SharedPools) {
    for (GpuMemoryPool* Pool : Pools) DropPool(Pool);
  }
  for (auto& Thread : LinearPools) {
    for (auto& Pools : Thread) {
      for (GpuMemoryPool* Pool : Pools) DropPool(Pool);
    }
  }
  for (GpuMemoryPool* Pool : RetiredPools) delete Pool;
  // The pools' own memory is among the dedicated blocks.
  for (GpuMemoryBlock* Block : DedicatedBlocks) {
    if (Block->Memory) grFreeMemory(Block->Memory);
    delete Block;
  }
  for (auto& Pool : Semaphores) {
    for (GR_QUEUE_SEMAPHORE Semaphore : Pool) grDestroyObject(Semaphore);
  }
  GManagerDestroying = false;
}

GR_RESULT GpuMemoryManager::LoadHeapTable() {
  if (HeapCount != 0) return GR_SUCCESS;
  const GR_DEVICE Device = GetMantleDeviceHandle();
  uint32_t Count = 0;
  GR_RESULT Result = grGetMemoryHeapCount(Device, &Count);
  if (Result != GR_SUCCESS) return Result;
  Count = std::min<uint32_t>(Count, MantleHeapRoom);
  for (uint32_t Heap = 0; Heap < Count; ++Heap) {
    size_t Size = sizeof(GR_MEMORY_HEAP_PROPERTIES);
    Result = grGetMemoryHeapInfo(Device, Heap, GR_INFO_TYPE_MEMORY_HEAP_PROPERTIES, &Size, &Heaps[Heap]);
    if (Result != GR_SUCCESS) break;
    // Advanced only after a heap's query succeeded, so HeapCount covers filled entries only. A
    // non-zero count also makes later calls return at once.
    HeapCount = Heap + 1;
  }
  return Result;
}

// Fills _Out with heap numbers, best first, and pads it with MantleNoHeap. With weights, the score
// is the weighted sum of the heap's performance ratings; without them, it only tells how closely
// the heap's flags match. A candidate list limits the choice and ends at its first MantleNoHeap.
void GpuMemoryManager::RankHeaps(uint8_t _Out[MantleHeapRoom], const uint8_t* _Candidates, uint32_t _RequiredFlags,
                                 float _CpuWrite, float _CpuRead, float _GpuWrite, float _GpuRead,
                                 uint32_t _MemoryType) const {
  memset(_Out, MantleNoHeap, MantleHeapRoom);
  float Scores[MantleHeapRoom] = {};
  // CPU-visible memory requested without weights is ranked as upload memory: written by the CPU
  // and read by the GPU.
  if ((_RequiredFlags & GR_MEMORY_HEAP_CPU_VISIBLE) && _CpuWrite + _CpuRead + _GpuWrite + _GpuRead == 0.0f) {
    _CpuWrite = 1.0f;
    _GpuRead = 1.0f;
  }
  const bool bWeights = _CpuWrite + _CpuRead + _GpuWrite + _GpuRead != 0.0f;
  for (uint32_t Index = 0; Index < HeapCount; ++Index) {
    const uint8_t Heap = _Candidates ? _Candidates[Index] : (uint8_t)Index;
    if (Heap == MantleNoHeap) break;
    if (Heap >= HeapCount) continue;
    const GR_MEMORY_HEAP_PROPERTIES& P = Heaps[Heap];
    float Score = 0.0f;
    if (bWeights) {
      if ((P.flags & _RequiredFlags) != _RequiredFlags) continue;
      // A rating of 0 in a direction the caller cares about rules the heap out, however well it
      // scores in the others.
      if ((_CpuWrite != 0.0f && P.cpuWritePerfRating == 0.0f) || (_CpuRead != 0.0f && P.cpuReadPerfRating == 0.0f) ||
          (_GpuWrite != 0.0f && P.gpuWritePerfRating == 0.0f) || (_GpuRead != 0.0f && P.gpuReadPerfRating == 0.0f)) {
        continue;
      }
      Score = _CpuWrite * P.cpuWritePerfRating + _CpuRead * P.cpuReadPerfRating + _GpuWrite * P.gpuWritePerfRating +
              _GpuRead * P.gpuReadPerfRating;
    } else if (P.flags == _RequiredFlags) {
      // Without weights an exact flag match scores 1, a heap with extra flags 0.1, and any other
      // heap 0.01 when no flags were required. A heap lacking a required flag stays at 0 and is
      // dropped below.
      Score = 1.0f;
    } else if (_RequiredFlags == 0) {
      Score = 0.01f;
    } else if ((P.flags & _RequiredFlags) == _RequiredFlags) {
      Score = 0.1f;
    }
    if ((_MemoryType && P.heapMemoryType != _MemoryType) || !(Score > 0.0f)) continue;
    // Insertion into a descending list; the >= keeps equal scores in candidate order. If heaps 0,
    // 1 and 2 score 0.1, 1 and 0.1, heap 1 moves in front of heap 0 and heap 2 goes to the end,
    // giving 1, 0, 2.
    uint32_t At = 0;
    while (At < MantleHeapRoom && _Out[At] != MantleNoHeap && Scores[At] >= Score) ++At;
    if (At == MantleHeapRoom) continue;
    for (uint32_t Move = MantleHeapRoom - 1; Move > At; --Move) {
      _Out[Move] = _Out[Move - 1];
      Scores[Move] = Scores[Move - 1];
    }
    _Out[At] = Heap;
    Scores[At] = Score;
  }
}

// The common entry for blocks that are not tied to an object's requirements. Shared and linear
// kinds are placed in pools; any other kind gets a grAllocMemory of its own. With _bReuseRecord
// the caller's record is refilled in place, otherwise _Block is overwritten with a new one. On
// failure _Block is left as it was.
GR_RESULT GpuMemoryManager::AllocateMemory(uint64_t _Size, GpuMemoryBlock*& _Block, uint32_t _Kind, uint32_t _Class,
                                           uint32_t _HeapFlags, uint64_t _Alignment, bool _bReuseRecord,
                                           const uint8_t* _HeapList, uint32_t _Priority, uint8_t _Carried,
                                           uint32_t _MemoryType) {
  // Linear and CPU-visible requests default to remote memory. The type only matters to the ranking
  // below, so it has no effect when the caller brings its own heap list.
  if ((_Kind == GpuPool_Linear || (_HeapFlags & GR_MEMORY_HEAP_CPU_VISIBLE)) && !_MemoryType) {
    _MemoryType = GR_HEAP_MEMORY_REMOTE;
  }
  uint8_t List[MantleHeapRoom];
  if (_HeapList) {
    memcpy(List, _HeapList, MantleHeapRoom);
  } else {
    RankHeaps(List, nullptr, _HeapFlags, 0.0f, 0.0f, 0.0f, 0.0f, _MemoryType);
  }
  if (_Kind == GpuPool_Shared || _Kind == GpuPool_Linear) {
    return AllocateFromPools(List, _Size, _Alignment, _Kind, _Class, _HeapFlags, _Block, _bReuseRecord, _Carried);
  }
  GR_MEMORY_ALLOC_INFO Info;
  uint64_t Alignment = _Alignment;
  for (uint32_t Index = 0; Index < MantleHeapRoom && List[Index] != MantleNoHeap; ++Index) {
    // The alignment grows to the largest page size among the listed heaps, and the size is rounded
    // up to it. A 100-byte request on a heap with 65536-byte pages therefore takes 65536 bytes,
    // and Block->Size holds that rounded value.
    if (List[Index] < HeapCount) Alignment = std::max<uint64_t>(Alignment, Heaps[List[Index]].pageSize);
    Info.heaps[Info.heapCount++] = List[Index];
  }
  Info.size = RoundUp(_Size, Alignment);
  Info.alignment = Alignment;
  Info.flags = 0;
  Info.memPriority = _Priority;
  GR_GPU_MEMORY Memory = 0;
  const GR_RESULT Result = grAllocMemory(GetMantleDeviceHandle(), &Info, &Memory);
  if (Result != GR_SUCCESS) return Result;
  GpuMemoryBlock* Block = _bReuseRecord && _Block ? _Block : new GpuMemoryBlock();
  Block->Clear();
  Block->Memory = Memory;
  Block->Size = Info.size;
  Block->Alignment = Alignment;
  Block->HeapFlags = _HeapFlags;
  memcpy(Block->Heaps, List, MantleHeapRoom);
  Block->Class = _Class;
  Block->Carried = _Carried;
  Block->bOwned = 1;
  // Marked records are owned by a command context's record list; entering them here as well would
  // make the manager's destructor delete them.
  if (!Block->bMarked) {
    // When a shared pool is being created, AllocateFromPools already holds Lock on this thread, so
    // Lock must be one that the same thread can take again.
    FScopeLock Guard(&Lock);
    DedicatedBlocks.push_back(Block);
  }
  _Block = Block;
  return GR_SUCCESS;
}

// Tries the existing pools in order and creates a new one only when none has room. Pools are filed
// under the first heap of the list, but the whole list, the kind and the class must match before
// one is used.
GR_RESULT GpuMemoryManager::AllocateFromPools(const uint8_t* _HeapList, uint64_t _Size, uint64_t _Alignment,
                                              uint32_t _Kind, uint32_t _Class, uint32_t _HeapFlags,
                                              GpuMemoryBlock*& _Block, bool _bReuseRecord, uint8_t _Carried) {
  // A request that no heap qualifies for has no pool list to look in.
  const uint8_t Heap = _HeapList[0];
  if (Heap == MantleNoHeap || Heap >= HeapCount) return GR_ERROR_OUT_OF_GPU_MEMORY;
  const bool bShared = _Kind == GpuPool_Shared;
  // Only shared pools need the lock; the linear lists are picked by the calling thread's slot, so
  // each thread fills its own.
  if (bShared) Lock.Lock();
  std::vector<GpuMemoryPool*>& Candidates = bShared ? SharedPools[Heap] : LinearPools[MantleThreadSlot()][Heap];
  GR_RESULT Result = GR_ERROR_OUT_OF_GPU_MEMORY;
  for (GpuMemoryPool* Pool : Candidates) {
    if (Pool->Kind != _Kind || Pool->Class != _Class || memcmp(Pool->MainBlock->Heaps, _HeapList, MantleHeapRoom)) {
      continue;
    }
    if (SubAllocate(*Pool, _Size, _Alignment, _HeapFlags, _Block, _bReuseRecord, _HeapList, _Class, _Carried)) {
      Result = GR_SUCCESS;
      break;
    }
  }
  if (Result != GR_SUCCESS) {
    // A shared pool starts at 1/32 of its heap within the fixed bounds, so a 2 GB heap asks for 64
    // MB before clamping. Either kind is then doubled until the request fits: a start of 4 MB for
    // a 10 MB request becomes 8, then 16.
    uint64_t Size = bShared ? std::clamp<uint64_t>(Heaps[Heap].heapSize / 32, GpuSharedPoolMinSize, GpuSharedPoolMaxSize)
                            : (uint64_t)GpuLinearPoolSize;
    while (Size < _Size) Size *= 2;
    if (GpuMemoryPool* Pool = CreatePool(_HeapList, Size, _Kind, _Class)) {
      Candidates.push_back(Pool);
      if (SubAllocate(*Pool, _Size, _Alignment, _HeapFlags, _Block, _bReuseRecord, _HeapList, _Class, _Carried)) {
        Result = GR_SUCCESS;
      }
    }
  }
  if (bShared) Lock.Unlock();
  return Result;
}

GpuMemoryPool* GpuMemoryManager::CreatePool(const uint8_t* _HeapList, uint64_t _Size, uint32_t _Kind,
                                            uint32_t _Class) {
  GpuMemoryPool* Pool = new GpuMemoryPool();
  Pool->Size = _Size;
  Pool->Kind = _Kind;
  Pool->Class = _Class;
  Pool->AppliedPriority = Pool->RequestedPriority = ClassPriority(_Class);
  // Asking for the dedicated kind ends the recursion, and it enters the pool's memory in
  // DedicatedBlocks, from where the manager's destructor frees it.
  if (AllocateMemory(_Size, Pool->MainBlock, GpuPool_Dedicated, _Class, 0, GpuPoolAlignment, false, _HeapList,
                     Pool->AppliedPriority, 0, 0) != GR_SUCCESS) {
    delete Pool;
    return nullptr;
  }
  // Buffer-like linear pools can get a second block of the same size in local memory: the CPU
  // writes MainBlock, and FlushLinearPool copies it over for the GPU. Failing to get it is no
  // error, as the GPU then reads MainBlock directly.
  if (_Kind == GpuPool_Linear && _Class <= GpuClass_IndexBuffer && bLocalCopy) {
    uint8_t Local[MantleHeapRoom];
    RankHeaps(Local, nullptr, 0, 0.0f, 0.0f, 0.0f, 0.0f, GR_HEAP_MEMORY_LOCAL);
    if (AllocateMemory(_Size, Pool->CopyBlock, GpuPool_Dedicated, _Class, 0, GpuPoolAlignment, false, Local,
                       Pool->AppliedPriority, 0, GR_HEAP_MEMORY_LOCAL) != GR_SUCCESS) {
      Pool->CopyBlock = nullptr;
    }
  }
  return Pool;
}

// Places a block in one pool and returns false, with nothing changed, when it does not fit. A
// shared pool must be locked by the caller.
bool GpuMemoryManager::SubAllocate(GpuMemoryPool& _Pool, uint64_t _Size, uint64_t _Alignment, uint32_t _HeapFlags,
                                   GpuMemoryBlock*& _Block, bool _bReuseRecord, const uint8_t* _HeapList,
                                   uint32_t _Class, uint8_t _Carried) {
  const uint64_t Alignment = std::max<uint64_t>(_Alignment, 4);
  GpuMemoryBlock* Reused = _bReuseRecord ? _Block : nullptr;
  // Read before Clear wipes the record: a reused record requested with size 0 keeps the size it
  // had.
  const uint64_t Size = Reused && _Size == 0 ? Reused->Size : _Size;
  uint64_t Offset = 0;
  GpuMemoryBlock* Before = nullptr;  // shared pools: the block the new one goes before
  GpuMemoryBlock* After = nullptr;   // and the one it follows
  if (_Pool.Kind == GpuPool_Linear) {
    // A linear pool takes blocks for one frame slot at a time, -1 meaning that it is free. After
    // its copy was issued it takes no more, because bytes added later would not reach CopyBlock.
    if ((_Pool.FrameSlot != -1 && _Pool.FrameSlot != (int32_t)FrameSlot) || _Pool.bCopyIssued) return false;
    Offset = RoundUp(_Pool.Cursor, Alignment);
    if (Offset + Size > _Pool.Size) return false;
  } else {
    bool bFits = false;
    // First fit over the blocks in offset order. With blocks at 0-100 and 256-512, alignment 16
    // and a request of 100, the search moves to offset 112 after the first block, finds 144 bytes
    // before the second and places the new block there.
    for (GpuMemoryBlock* Block = _Pool.FirstBlock; Block; Block = Block->Next) {
      const uint64_t Start = Block->Offset - _Pool.MainBlock->Offset;
      // Rounding can push Offset past the start of the next block, and without the first test the
      // unsigned difference would wrap to a huge gap.
      if (Start >= Offset && Start - Offset >= Size) {
        Before = Block;
        bFits = true;
        break;
      }
      Offset = RoundUp(Start + Block->Size, Alignment);
      After = Block;
    }
    // No gap was large enough, so Offset now lies behind the last block and only the pool's end
    // limits it.
    if (!bFits && Offset + Size > _Pool.Size) return false;
  }
  GpuMemoryBlock* Block = Reused ? Reused : new GpuMemoryBlock();
  Block->Clear();
  Block->Size = Size;
  Block->Alignment = Alignment;
  Block->HeapFlags = _HeapFlags;
  memcpy(Block->Heaps, _HeapList, MantleHeapRoom);
  Block->Class = _Class;
  Block->Carried = _Carried;
  Block->bOwned = 1;
  Block->Pool = &_Pool;
  if (_Pool.Kind == GpuPool_Linear) {
    // The block names the memory the GPU reads, which is the local copy where there is one.
    // MainBlock and CopyBlock both start at offset 0, so one offset serves both, and MapBlock
    // still writes through MainBlock.
    Block->Memory = _Pool.CopyBlock ? _Pool.CopyBlock->Memory : _Pool.MainBlock->Memory;
    Block->Offset = _Pool.MainBlock->Offset + Offset;
    _Pool.IdleSince = 0;
    _Pool.FrameSlot = (int32_t)FrameSlot;
    _Pool.Cursor = Offset + Size;
  } else {
    Block->Memory = _Pool.MainBlock->Memory;
    Block->Offset = _Pool.MainBlock->Offset + Offset;
    // Linking between After and Before keeps the list sorted by offset, which the search above
    // relies on.
    if (!Block->bMarked) {
      Block->Previous = After;
      Block->Next = Before;
      if (After) After->Next = Block;
      if (Before) Before->Previous = Block;
      if (!After) _Pool.FirstBlock = Block;
    }
  }
  // A pool about to be used again must not stay at the unused priority, nor carry a pending
  // request for it.
  if (_Pool.AppliedPriority == GR_MEMORY_PRIORITY_UNUSED || _Pool.RequestedPriority == GR_MEMORY_PRIORITY_UNUSED) {
    SetPoolPriority(_Pool, ClassPriority(_Pool.Class));
  }
  _Block = Block;
  return true;
}

void GpuMemoryManager::ApplyPoolPriority(GpuMemoryPool& _Pool, uint32_t _Priority) {
  if (_Pool.MainBlock) grSetMemoryPriority(_Pool.MainBlock->Memory, _Priority);
  _Pool.AppliedPriority = _Priority;
  _Pool.PriorityCountdown = 0;
}

// Lets a block's user wake its pool without allocating. The first test runs without the lock to
// keep the usual case cheap, and it is repeated under the lock because another thread may have
// raised the pool meanwhile.
void GpuMemoryManager::RaiseUnusedPriority(const GpuMemoryBlock& _Block) {
  GpuMemoryPool* Pool = _Block.Pool;
  if (_Block.bMarked || !Pool) return;
  if (Pool->AppliedPriority != GR_MEMORY_PRIORITY_UNUSED && Pool->RequestedPriority != GR_MEMORY_PRIORITY_UNUSED) return;
  FScopeLock Guard(&Lock);
  if (Pool->AppliedPriority == GR_MEMORY_PRIORITY_UNUSED || Pool->RequestedPriority == GR_MEMORY_PRIORITY_UNUSED) {
    SetPoolPriority(*Pool, ClassPriority(Pool->Class));
  }
}

// Raises take effect at once, as does every change of a linear pool, while a shared pool is
// lowered only after five frame ends. Going from HIGH to NORMAL starts the countdown; a request
// for HIGH before it runs out matches the applied priority and cancels it. This spares the driver
// calls for a pool whose use flickers.
void GpuMemoryManager::SetPoolPriority(GpuMemoryPool& _Pool, uint32_t _Priority) {
  if (_Pool.RequestedPriority == _Priority) return;
  _Pool.RequestedPriority = _Priority;
  if (_Priority == _Pool.AppliedPriority) {
    _Pool.PriorityCountdown = 0;
    return;
  }
  const uint32_t Applied = _Pool.AppliedPriority;
  if (_Pool.Kind == GpuPool_Linear || Applied == GR_MEMORY_PRIORITY_UNUSED ||
      (Applied == GR_MEMORY_PRIORITY_LOW && _Priority != GR_MEMORY_PRIORITY_UNUSED) ||
      (Applied == GR_MEMORY_PRIORITY_NORMAL && _Priority == GR_MEMORY_PRIORITY_HIGH)) {
    ApplyPoolPriority(_Pool, _Priority);
  } else if (_Pool.PriorityCountdown == 0) {
    // A countdown already running is not restarted; TickPool applies whatever priority is
    // requested when it ends.
    _Pool.PriorityCountdown = 5;
  }
}

// Finds memory that meets an object's own requirements and binds it. An object that needs no
// memory succeeds with _Block untouched, so success alone does not mean there is a block.
GR_RESULT GpuMemoryManager::BindObjectMemory(GR_OBJECT _Object, GpuMemoryBlock*& _Block, uint32_t _Kind,
                                             uint32_t _HeapFlags, uint32_t _Class, float _CpuWrite, float _CpuRead,
                                             float _GpuWrite, float _GpuRead, uint32_t _MemoryType) {
  GR_MEMORY_REQUIREMENTS Requirements;
  size_t Size = sizeof(Requirements);
  GR_RESULT Result = grGetObjectInfo(_Object, GR_INFO_TYPE_MEMORY_REQUIREMENTS, &Size, &Requirements);
  if (Result != GR_SUCCESS) return Result;
  if (Requirements.size == 0) return GR_SUCCESS;
  uint8_t Allowed[MantleHeapRoom];
  memset(Allowed, MantleNoHeap, sizeof(Allowed));
  for (uint32_t Index = 0; Index < Requirements.heapCount && Index < MantleHeapRoom; ++Index) {
    // The entries left at MantleNoHeap end the candidate list for RankHeaps.
    Allowed[Index] = (uint8_t)Requirements.heaps[Index];
  }
  uint8_t List[MantleHeapRoom];
  RankHeaps(List, Allowed, _HeapFlags, _CpuWrite, _CpuRead, _GpuWrite, _GpuRead, _MemoryType);
  const uint32_t Class = _Class == GpuClass_PooledRecord ? GpuClass_Texture : _Class;
  if (_Kind == GpuPool_Linear) {
    // Bound at every map, in that frame's memory.
    Result = AllocateFromPools(List, 0, Requirements.alignment, GpuPool_Linear, Class, _HeapFlags, _Block, false, 0);
    if (Result != GR_SUCCESS) return Result;
    // The block was placed with size 0 and uses no room in the pool. The real size is stored
    // afterwards, so that the first MapBlock allocates it and binds the object.
    _Block->Size = Requirements.size;
    _Block->Object = _Object;
    return GR_SUCCESS;
  }
  if (_Kind == GpuPool_Shared) {
    Result = AllocateFromPools(List, Requirements.size, Requirements.alignment, GpuPool_Shared, Class, _HeapFlags,
                               _Block, false, 0);
  } else {
    Result = AllocateMemory(Requirements.size, _Block, GpuPool_Dedicated, Class, _HeapFlags, Requirements.alignment,
                            false, List, GR_MEMORY_PRIORITY_NORMAL, 0, _MemoryType);
  }
  if (Result != GR_SUCCESS) return Result;
  grBindObjectMemory(_Object, _Block->Memory, _Block->Offset);
  _Block->Object = _Object;
  return GR_SUCCESS;
}

// Returns an address for the calling thread to write to, or null. Linear blocks get new memory at
// each map, dedicated CPU-visible ones are mapped directly, and the rest go through a staging
// block. A shared-pool block takes the staging way even when it is CPU-visible. The same thread
// must call UnmapBlock, since address and staging block are kept per thread slot.
void* GpuMemoryManager::MapBlock(GpuMemoryBlock& _Block) {
  const uint32_t Thread = MantleThreadSlot();
  GpuMemoryPool* Pool = _Block.Pool;
  // Marked records are left out because their callers allocate them right before mapping.
  if (!_Block.bMarked && Pool && Pool->Kind == GpuPool_Linear) {
    // Every map of such a block gets fresh memory of this frame.
    GpuMemoryBlock* Record = &_Block;
    uint8_t Heaps[MantleHeapRoom];
    // Copied out because SubAllocate clears the record, its Heaps included, before it stores the
    // list it was given. Object is saved for the same reason.
    memcpy(Heaps, _Block.Heaps, sizeof(Heaps));
    const GR_OBJECT Object = _Block.Object;
    if (AllocateFromPools(Heaps, _Block.Size, _Block.Alignment, GpuPool_Linear, _Block.Class, _Block.HeapFlags, Record,
                          true, _Block.Carried) != GR_SUCCESS) {
      return nullptr;
    }
    _Block.Object = Object;
    Pool = _Block.Pool;
  }
  if (_Block.Object && Pool && Pool->Kind == GpuPool_Linear) {
    // While LiveCount is above 0, TickPool does not rewind the pool, so a texture's contents
    // outlast the frame in which it was mapped.
    if (_Block.Class == GpuClass_Texture) ++Pool->LiveCount;
    // The memory has just moved, so the object must be bound again or the GPU would go on using
    // the previous place.
    grBindObjectMemory(_Block.Object, _Block.Memory, _Block.Offset);
  }
  if (Pool && Pool->Kind == GpuPool_Linear) {
    // The whole pool is mapped once and shared by its blocks; the mapping stays until
    // FlushLinearPool or DestroyPool ends it.
    if (!Pool->Mapping) {
      void* Mapping = nullptr;
      if (grMapMemory(Pool->MainBlock->Memory, 0, &Mapping) == GR_SUCCESS) Pool->Mapping = static_cast<uint8_t*>(Mapping);
    }
    if (Pool->Mapping) {
      ++Pool->LockCount;
      _Block.CpuAddress[Thread] = Pool->Mapping;
      return Pool->Mapping + (_Block.Offset - Pool->MainBlock->Offset);
    }
  } else if (!Pool && (_Block.HeapFlags & GR_MEMORY_HEAP_CPU_VISIBLE)) {
    void* Mapping = nullptr;
    if (grMapMemory(_Block.Memory, 0, &Mapping) == GR_SUCCESS && Mapping) {
      _Block.CpuAddress[Thread] = Mapping;
      return static_cast<uint8_t*>(Mapping) + _Block.Offset;
    }
  }
  // Not CPU-visible (or the map failed): the thread writes a staging block, copied in at unmap. A
  // pooled record (a staging block among them) whose map failed has nothing to stand in for it.
  if (_Block.bMarked) return nullptr;
  GpuMemoryBlock* Staging = NewStagingBlock(_Block);
  if (!Staging) return nullptr;
  // Recurses one level at most, since the staging block is a marked record and returns above if it
  // cannot be mapped.
  void* Address = MapBlock(*Staging);
  // A staging block that did not map would copy what nobody wrote over the block at unmap.
  _Block.Staging[Thread] = Address ? Staging : nullptr;
  _Block.CpuAddress[Thread] = Address;
  return Address;
}

// For a staged block this records the copy into the real memory, so the data arrives when the
// command buffer runs and not on return. A shared-pool block without a staging block for this
// thread gives GR_ERROR_UNAVAILABLE, as it was not mapped by it.
GR_RESULT GpuMemoryManager::UnmapBlock(GpuMemoryBlock& _Block) {
  const uint32_t Thread = MantleThreadSlot();
  _Block.CpuAddress[Thread] = nullptr;
  if (GpuMemoryBlock* Staging = _Block.Staging[Thread]) {
    UnmapBlock(*Staging);
    _Block.Staging[Thread] = nullptr;
    SplitThreadCommandBuffer(MantleContext_Universal);
    if (MantleCommandBuffer* Buffer = ThreadCommandBuffer(MantleContext_Universal)) {
      AddMemoryReference(*Buffer, Staging->Memory, true);
      AddMemoryReference(*Buffer, _Block.Memory, false);
      GR_MEMORY_COPY Copy;
      Copy.srcOffset = Staging->Offset;
      Copy.destOffset = _Block.Offset;
      Copy.copySize = _Block.Size;
      grCmdCopyMemory(Buffer->Handle, Staging->Memory, _Block.Memory, 1, &Copy);
    }
    return GR_SUCCESS;
  }
  GpuMemoryPool* Pool = _Block.Pool;
  if (Pool && Pool->Kind == GpuPool_Linear) {
    // Only the count changes here; the pool stays mapped for its other blocks. A pool that belongs
    // to another frame slot by now is left alone.
    if (Pool->FrameSlot == (int32_t)FrameSlot && Pool->LockCount > 0) --Pool->LockCount;
    return GR_SUCCESS;
  }
  if (Pool) return GR_ERROR_UNAVAILABLE;
  grUnmapMemory(_Block.Memory);
  return GR_SUCCESS;
}

GpuMemoryBlock* GpuMemoryManager::NewStagingBlock(GpuMemoryBlock& _Block) {
  MantleCommandContext* Context = ThreadContext(MantleContext_Universal);
  if (!Context) return nullptr;
  GpuMemoryBlock* Record = NextPooledBlockRecord(*Context);
  if (AllocateMemory(_Block.Size, Record, GpuPool_Linear, GpuClass_Buffer,
                     GR_MEMORY_HEAP_CPU_VISIBLE | GR_MEMORY_HEAP_CPU_GPU_COHERENT, _Block.Alignment, true, nullptr,
                     GR_MEMORY_PRIORITY_NORMAL, 0, 0) != GR_SUCCESS) {
    return nullptr;
  }
  return Record;
}

// Records are reused by position, so a pointer returned here is only good until the context's
// BlockRecordsUsed goes back and the record is handed out again.
GpuMemoryBlock* GpuMemoryManager::NextPooledBlockRecord(MantleCommandContext& _Context) {
  if (_Context.BlockRecordsUsed >= _Context.BlockRecords.size()) {
    GpuMemoryBlock* Record = new GpuMemoryBlock();
    Record->bOwned = 1;
    Record->bMarked = 1;
    Record->Class = GpuClass_PooledRecord;
    _Context.BlockRecords.push_back(Record);
  }
  return _Context.BlockRecords[_Context.BlockRecordsUsed++];
}

GpuMemoryBlock* GpuMemoryManager::UploadToLinearBlock(uint32_t _Count, uint32_t _Stride, const void* _Data,
                                                      bool _bIndexData) {
  MantleCommandContext* Context = ThreadContext(MantleContext_Universal);
  if (!Context) return nullptr;
  GpuMemoryBlock* Record = NextPooledBlockRecord(*Context);
  // Widened before multiplying: 70000 elements of 65536 bytes make 4587520000, which does not fit
  // in 32 bits.
  const uint64_t Size = (uint64_t)_Count * _Stride;
  if (AllocateMemory(Size, Record, GpuPool_Linear, _bIndexData ? GpuClass_IndexBuffer : GpuClass_Buffer,
                     GR_MEMORY_HEAP_CPU_VISIBLE | GR_MEMORY_HEAP_CPU_GPU_COHERENT, 4, true, nullptr,
                     GR_MEMORY_PRIORITY_NORMAL, 0, 0) != GR_SUCCESS) {
    return nullptr;
  }
  if (void* Address = MapBlock(*Record)) {
    // Without source data the block is still placed and returned, with its contents left
    // undefined.
    if (_Data && Size) memcpy(Address, _Data, (size_t)Size);
    UnmapBlock(*Record);
  }
  return Record;
}

void GpuMemoryManager::DeferDestroyObject(GR_OBJECT _Object) {
  if (!_Object) return;
  FScopeLock Guard(&Lock);
  std::vector<GR_OBJECT>& List = DestroyLists[FrameSlot];
  // An object queued twice in the same frame would otherwise be destroyed twice.
  if (std::find(List.begin(), List.end(), _Object) == List.end()) List.push_back(_Object);
}

void GpuMemoryManager::DeferFreeMemory(GR_GPU_MEMORY _Memory) {
  if (!_Memory) return;
  FScopeLock Guard(&Lock);
  std::vector<GR_GPU_MEMORY>& List = FreeLists[FrameSlot];
  if (std::find(List.begin(), List.end(), _Memory) == List.end()) List.push_back(_Memory);
}

void GpuMemoryManager::DeferDeleteRecord(MantleDeferredRecord* _Record) {
  if (!_Record) return;
  FScopeLock Guard(&Lock);
  // Unlike the two lists above, this one does not look for duplicates, so a record may be queued
  // only once.
  DeleteLists[FrameSlot].push_back(_Record);
}

// A copy taken under the lock: memory first, then objects. A slot out of range gives an empty
// list.
std::vector<GR_OBJECT> GpuMemoryManager::GetPendingReleases(uint32_t _Slot) {
  FScopeLock Guard(&Lock);
  std::vector<GR_OBJECT> Pending;
  if (_Slot >= MantleFrameSlotRoom) return Pending;
  Pending.insert(Pending.end(), FreeLists[_Slot].begin(), FreeLists[_Slot].end());
  Pending.insert(Pending.end(), DestroyLists[_Slot].begin(), DestroyLists[_Slot].end());
  return Pending;
}

void GpuMemoryManager::ReleaseBlock(GpuMemoryBlock& _Block) {
  if (!_Block.bOwned) return;
  // Cleared first, so that releasing the same block again does nothing.
  _Block.bOwned = 0;
  if (GpuMemoryPool* Pool = _Block.Pool) {
    // Unlinking is all it takes to give a shared range back, as SubAllocate finds the gap by
    // walking the list. A linear range needs nothing, since it returns when the pool's cursor is
    // rewound.
    if (Pool->Kind == GpuPool_Shared && !_Block.bMarked) {
      FScopeLock Guard(&Lock);
      if (_Block.Previous) _Block.Previous->Next = _Block.Next;
      if (_Block.Next) _Block.Next->Previous = _Block.Previous;
      if (Pool->FirstBlock == &_Block) Pool->FirstBlock = _Block.Next;
      _Block.Previous = _Block.Next = nullptr;
    }
    return;
  }
  if (_Block.bMarked || !_Block.Memory) return;
  // The GPU may still be using the memory, so it goes to the current frame slot's list instead of
  // being freed here.
  DeferFreeMemory(_Block.Memory);
  QueueMemoryStateRemoval(_Block.Memory);
  FScopeLock Guard(&Lock);
  // Keeps the manager's destructor from deleting a block that its owner has already deleted.
  DedicatedBlocks.erase(std::remove(DedicatedBlocks.begin(), DedicatedBlocks.end(), &_Block), DedicatedBlocks.end());
}

// Closes a pool for the rest of its frame and, where it has a local copy, records the transfer.
// The result is false when the pool was not used in this frame slot, is not mapped or was skipped
// as a texture pool.
bool GpuMemoryManager::FlushLinearPool(GpuMemoryPool& _Pool, uint32_t /*_ThreadSlot*/, bool _bSkipTextures) {
  if (_Pool.FrameSlot != (int32_t)FrameSlot || !_Pool.Mapping) return false;
  if (_bSkipTextures && _Pool.Class == GpuClass_Texture) return false;
  // From here on SubAllocate refuses the pool until TickPool reopens it, so Cursor is final for
  // the copy below.
  _Pool.bCopyIssued = 1;
  if (_Pool.Class == GpuClass_Texture) return true;
  grUnmapMemory(_Pool.MainBlock->Memory);
  _Pool.Mapping = nullptr;
  if (!_Pool.CopyBlock) return true;
  MantleCommandContext* Dma = ThreadContext(MantleContext_Dma);
  if (!Dma) return true;
  NextCommandBuffer(*Dma, 0, true);
  MantleCommandBuffer& Buffer = *Dma->Active.back();
  AddMemoryReference(Buffer, _Pool.MainBlock->Memory, true);
  AddMemoryReference(Buffer, _Pool.CopyBlock->Memory, false);
  GR_MEMORY_COPY Copy;
  Copy.srcOffset = 0;
  Copy.destOffset = 0;
  // Only the part handed out so far is copied, from offset 0, so offsets inside both blocks agree.
  Copy.copySize = _Pool.Cursor;
  grCmdCopyMemory(Buffer.Handle, _Pool.MainBlock->Memory, _Pool.CopyBlock->Memory, 1, &Copy);
  // The frame's draws wait for the copy.
  const GR_QUEUE_SEMAPHORE Semaphore = AcquireQueueSemaphore();
  Buffer.SignalAfter.push_back(Semaphore);
  if (MantleCommandBuffer* Draws = ThreadCommandBuffer(MantleContext_Universal)) Draws->WaitBefore.push_back(Semaphore);
  return true;
}

// Records the copies for the pools of all threads first and submits afterwards. The linear pools
// are walked without Lock, so their threads must not be allocating from them meanwhile.
void GpuMemoryManager::FlushAllLinearPools() {
  std::lock_guard<std::mutex> Guard(GFlushLock);
  for (uint32_t Thread = 0; Thread < MantleThreadSlotCount; ++Thread) {
    for (auto& Pools : LinearPools[Thread]) {
      for (GpuMemoryPool* Pool : Pools) FlushLinearPool(*Pool, Thread, false);
    }
  }
  const GR_QUEUE Dma = GetMantleDmaQueue();
  for (uint32_t Thread = 0; Thread < MantleThreadSlotCount && Dma; ++Thread) {
    if (MantleCommandContext* Context = GetMantleContext(Thread)) SubmitContext(*Context, Dma, true);
  }
}

void GpuMemoryManager::FlushThreadLinearPools(uint32_t _ThreadSlot) {
  if (_ThreadSlot >= MantleThreadSlotCount) return;
  std::lock_guard<std::mutex> Guard(GFlushLock);
  for (auto& Pools : LinearPools[_ThreadSlot]) {
    for (GpuMemoryPool* Pool : Pools) FlushLinearPool(*Pool, _ThreadSlot, true);
  }
  const GR_QUEUE Dma = GetMantleDmaQueue();
  // The calling thread's slot and not _ThreadSlot, because FlushLinearPool records its copies in
  // the calling thread's context.
  MantleCommandContext* Context = GetMantleContext(MantleThreadSlot());
  if (Dma && Context && !Context->Active.empty()) SubmitContext(*Context, Dma, false);
}

// One pool's step at a frame end, after FrameSlot has moved on. Returns true when the pool has
// been idle long enough to be destroyed, which is left to the caller.
bool GpuMemoryManager::TickPool(GpuMemoryPool& _Pool) {
  if (_Pool.Kind == GpuPool_Shared) {
    if (_Pool.PriorityCountdown > 0 && --_Pool.PriorityCountdown == 0 &&
        _Pool.RequestedPriority != _Pool.AppliedPriority) {
      ApplyPoolPriority(_Pool, _Pool.RequestedPriority);
    }
  } else if (_Pool.LiveCount <= 0) {
    // Meeting its own slot again means a full round has passed. With four slots, a pool filled in
    // slot 1 sees the ends that lead to 2, 3 and 0, and is rewound at the one that leads back to
    // 1.
    if (_Pool.FrameSlot == (int32_t)FrameSlot) {
      _Pool.PreviousCursor = _Pool.Cursor;
      _Pool.Cursor = 0;
      _Pool.FrameSlot = -1;
      _Pool.bCopyIssued = 0;
    } else if (_Pool.FrameSlot == -1 && !_Pool.bCopyIssued) {
      // A free pool that nobody filled records a cursor of 0, which is how EndMemoryFrame learns
      // that it is unused.
      _Pool.PreviousCursor = _Pool.Cursor;
    }
  } else {
    // A pool with live textures moves along with the frame without a rewind, so new blocks go
    // behind the ones still in use.
    _Pool.FrameSlot = (int32_t)FrameSlot;
  }
  if (_Pool.AppliedPriority == GR_MEMORY_PRIORITY_UNUSED &&
      (_Pool.Kind == GpuPool_Shared || _Pool.Class == GpuClass_Texture)) {
    const uint32_t Now = TickCount();
    if (_Pool.IdleSince == 0) {
      _Pool.IdleSince = Now;
    } else if (Now - _Pool.IdleSince > 29999) {
      return true;
    }
  }
  return false;
}

void GpuMemoryManager::DestroyPool(GpuMemoryPool* _Pool) {
  if (_Pool->Mapping) grUnmapMemory(_Pool->MainBlock->Memory);
  _Pool->Mapping = nullptr;
  // Deleting the blocks sends their memory through ReleaseBlock to the deferred lists, so frames
  // still running on the GPU keep it.
  delete _Pool->MainBlock;
  delete _Pool->CopyBlock;
  _Pool->MainBlock = _Pool->CopyBlock = nullptr;
  _Pool->FirstBlock = nullptr;
  // Records placed in it earlier may still name it: the pool record stays, empty, till the end.
  RetiredPools.push_back(_Pool);
}

// Call once per frame. The slot advances first, so the lists taken are those filled when this slot
// was last current. Linear pools are ticked without Lock, so no other thread may be allocating
// from its own during the call.
void GpuMemoryManager::EndMemoryFrame() {
  std::vector<GR_GPU_MEMORY> Frees;
  std::vector<GR_OBJECT> Destroys;
  std::vector<MantleDeferredRecord*> Deletes;
  {
    FScopeLock Guard(&Lock);
    FrameSlot = (FrameSlot + 1) % MantleFrameSlotCount;
    for (uint32_t& Used : SemaphoresUsed) Used = 0;
    // Swapped out so that the driver calls and deletions below run without the lock; whatever a
    // deleted record queues in turn lands in the emptied list and waits a full round.
    Frees.swap(FreeLists[FrameSlot]);
    Destroys.swap(DestroyLists[FrameSlot]);
    Deletes.swap(DeleteLists[FrameSlot]);
  }
  // What was queued four frame ends ago: the GPU is done with it.
  for (GR_GPU_MEMORY Memory : Frees) grFreeMemory(Memory);
  for (GR_OBJECT Object : Destroys) grDestroyObject(Object);
  for (MantleDeferredRecord* Record : Deletes) delete Record;
  ++FrameEpoch;
  auto TickList = [this](std::vector<GpuMemoryPool*>& _Pools) {
    for (size_t Index = 0; Index < _Pools.size();) {
      if (TickPool(*_Pools[Index])) {
        DestroyPool(_Pools[Index]);
        // The next pool moves into this index, so the index stays put after an erase.
        _Pools.erase(_Pools.begin() + (std::ptrdiff_t)Index);
      } else {
        ++Index;
      }
    }
  };
  for (auto& Thread : LinearPools) {
    for (auto& Pools : Thread) TickList(Pools);
  }
  {
    FScopeLock Guard(&Lock);
    for (auto& Pools : SharedPools) TickList(Pools);
  }
  for (auto& Thread : LinearPools) {
    for (auto& Pools : Thread) {
      for (GpuMemoryPool* Pool : Pools) {
        // Runs after the ticks, which have just updated PreviousCursor. A pool with no bytes
        // recorded and no live textures drops to the unused priority at once, and SubAllocate
        // raises it again on its next use.
        const bool bUsed = Pool->PreviousCursor != 0 || Pool->LiveCount > 0;
        SetPoolPriority(*Pool, bUsed ? GR_MEMORY_PRIORITY_NORMAL : GR_MEMORY_PRIORITY_UNUSED);
      }
    }
  }
}
