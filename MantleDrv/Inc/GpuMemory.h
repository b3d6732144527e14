// The Mantle back end's GPU memory: one process-wide manager ranks the heaps for each request and
// hands out blocks three ways (dedicated allocations, sub-allocations of shared free-list pools, and
// bump allocations of per-thread linear pools refilled every frame), maps them for the CPU (through
// per-thread staging blocks when the memory is not CPU-visible), and delays every free and destroy
// by four frames, the frames the GPU may still be working on.
#pragma once

#include <cstdint>
#include <vector>

#include "Mantle.h"
#include "UnSync.h"

struct MantleCommandContext;
struct GpuMemoryPool;

enum : uint32_t {
  MantleFrameSlotCount = 4,   // frames whose objects wait before they are freed
  MantleFrameSlotRoom = 16,   // the per-frame-slot tables have room for more than are used
  MantleThreadSlotCount = 5,  // the rendering thread and its four deferred rendering threads
  MantleHeapRoom = 8,
};

// The end of a heap list.
enum : uint8_t { MantleNoHeap = 0xFF };

// How a block is placed.
enum : uint32_t { GpuPool_Dedicated = 0, GpuPool_Shared = 1, GpuPool_Linear = 2 };

// What a block holds; a pool serves one class. Class 3 pools get high priority; class 4 is a
// context's pooled record before it is filled (served as class 2 when bound to an object).
enum : uint32_t {
  GpuClass_Buffer = 0,
  GpuClass_IndexBuffer = 1,
  GpuClass_Texture = 2,
  GpuClass_Target = 3,
  GpuClass_PooledRecord = 4,
};

enum : uint64_t {
  GpuPoolAlignment = 0x20000,
  GpuLinearPoolSize = 0x100000,
  GpuSharedPoolMinSize = 0x400000,
  GpuSharedPoolMaxSize = 0x4000000,
};

// A record whose deletion the manager defers to the end of its frame slot's next turn.
class MantleDeferredRecord {
public:
  virtual ~MantleDeferredRecord() = default;
};

// One allocation. Deleting the record releases it (ReleaseBlock).
struct GpuMemoryBlock final : public MantleDeferredRecord {
  GpuMemoryBlock();
  ~GpuMemoryBlock() override;
  // Places the record anew (a pooled record keeps its marked flag).
  void Clear();

  void* CpuAddress[MantleThreadSlotCount];         // per thread slot: its address from the last map
  GpuMemoryBlock* Staging[MantleThreadSlotCount];  // per thread slot: the block standing in while mapped
  GR_GPU_MEMORY Memory;
  uint64_t Offset;
  uint64_t Size;
  uint64_t Alignment;
  uint32_t HeapFlags;
  uint8_t Heaps[MantleHeapRoom];  // heap indices in order of preference, MantleNoHeap ends it
  uint32_t Class;
  uint8_t bMarked;  // one of a context's pooled records: never linked, its memory never returned
  uint8_t Carried;  // carried through re-placements for the caller
  uint8_t bOwned;   // releasing the record returns its memory or range
  GpuMemoryPool* Pool;  // null for a dedicated block
  GpuMemoryBlock* Previous;
  GpuMemoryBlock* Next;
  GR_OBJECT Object;  // the Mantle object bound to the block
};

struct GpuMemoryPool {
  uint64_t Cursor = 0;          // linear pools: the next free offset
  uint64_t PreviousCursor = 0;  // the cursor when the pool was last reset
  uint32_t LockCount = 0;       // maps of a linear pool not ended yet
  uint8_t* Mapping = nullptr;   // linear pools: mapped on first use and kept mapped
  GpuMemoryBlock* MainBlock = nullptr;
  GpuMemoryBlock* CopyBlock = nullptr;  // linear pools of buffers: the local copy the GPU reads
  uint64_t Size = 0;
  uint64_t Alignment = GpuPoolAlignment;
  uint32_t Kind = GpuPool_Shared;
  int32_t FrameSlot = -1;  // the frame slot it was last used in
  uint8_t bCopyIssued = 0;
  uint32_t Class = 0;
  int32_t LiveCount = 0;  // class-2 blocks of a linear pool bound to objects
  uint32_t AppliedPriority = GR_MEMORY_PRIORITY_NORMAL;
  uint32_t RequestedPriority = GR_MEMORY_PRIORITY_NORMAL;
  int32_t PriorityCountdown = 0;
  uint32_t IdleSince = 0;  // tick in ms, 0 = not idle
  GpuMemoryBlock* FirstBlock = nullptr;
};

class GpuMemoryManager {
public:
  GpuMemoryManager();
  virtual ~GpuMemoryManager();
  GpuMemoryManager(const GpuMemoryManager&) = delete;
  GpuMemoryManager& operator=(const GpuMemoryManager&) = delete;

  // Once: the device's heaps, while the results are GR_SUCCESS; the last result.
  GR_RESULT LoadHeapTable();
  // An 8-byte heap list: the candidates (or every heap when null) that qualify, best first.
  void RankHeaps(uint8_t _Out[MantleHeapRoom], const uint8_t* _Candidates, uint32_t _RequiredFlags, float _CpuWrite,
                 float _CpuRead, float _GpuWrite, float _GpuRead, uint32_t _MemoryType) const;
  // Fills the caller's block pointer (or, reusing the record, the record it points to).
  GR_RESULT AllocateMemory(uint64_t _Size, GpuMemoryBlock*& _Block, uint32_t _Kind, uint32_t _Class,
                           uint32_t _HeapFlags, uint64_t _Alignment, bool _bReuseRecord, const uint8_t* _HeapList,
                           uint32_t _Priority, uint8_t _Carried, uint32_t _MemoryType);
  // Finds memory for the object and binds it (a linear-pool object is bound at every map).
  GR_RESULT BindObjectMemory(GR_OBJECT _Object, GpuMemoryBlock*& _Block, uint32_t _Kind, uint32_t _HeapFlags,
                             uint32_t _Class, float _CpuWrite, float _CpuRead, float _GpuWrite, float _GpuRead,
                             uint32_t _MemoryType);
  // The calling thread's CPU address of the block; null when it cannot be mapped.
  void* MapBlock(GpuMemoryBlock& _Block);
  GR_RESULT UnmapBlock(GpuMemoryBlock& _Block);
  GpuMemoryBlock* NewStagingBlock(GpuMemoryBlock& _Block);
  GpuMemoryBlock* NextPooledBlockRecord(MantleCommandContext& _Context);
  GpuMemoryBlock* UploadToLinearBlock(uint32_t _Count, uint32_t _Stride, const void* _Data, bool _bIndexData);
  // Queued for the current frame slot: done when that slot comes round again, four frame ends later.
  void DeferDestroyObject(GR_OBJECT _Object);
  void DeferFreeMemory(GR_GPU_MEMORY _Memory);
  void DeferDeleteRecord(MantleDeferredRecord* _Record);
  // The block record's destruction: unlinks it from its pool, or defers freeing dedicated memory.
  void ReleaseBlock(GpuMemoryBlock& _Block);
  // A block about to be used whose pool was left unused gets its class priority back (high for
  // targets, else normal); marked blocks and dedicated ones are left alone.
  void RaiseUnusedPriority(const GpuMemoryBlock& _Block);
  void FlushAllLinearPools();
  void FlushThreadLinearPools(uint32_t _ThreadSlot);
  // Advances the frame slot and releases what waited for it.
  void EndMemoryFrame();

  uint32_t GetFrameSlot() const { return FrameSlot; }
  uint32_t GetFrameEpoch() const { return FrameEpoch; }
  uint32_t GetHeapCount() const { return HeapCount; }
  const GR_MEMORY_HEAP_PROPERTIES& GetHeap(uint32_t _Index) const { return Heaps[_Index]; }
  // The PC layer's start-up: linear pools of buffers get a copy in local memory.
  void SetLocalCopy(bool _bOn) { bLocalCopy = _bOn; }

  // The queue semaphores of each thread slot (Mantle command buffers signal and wait on them).
  std::vector<GR_QUEUE_SEMAPHORE> Semaphores[MantleThreadSlotCount];
  uint32_t SemaphoresUsed[MantleThreadSlotCount] = {};

  // What the tests look at.
  const std::vector<GpuMemoryPool*>& GetSharedPools(uint32_t _Heap) const { return SharedPools[_Heap]; }
  const std::vector<GpuMemoryPool*>& GetLinearPools(uint32_t _Thread, uint32_t _Heap) const {
    return LinearPools[_Thread][_Heap];
  }
  size_t GetDedicatedBlockCount() const { return DedicatedBlocks.size(); }
  // The memories and objects waiting for the frame slot to come round again.
  std::vector<GR_OBJECT> GetPendingReleases(uint32_t _Slot);

private:
  GR_RESULT AllocateFromPools(const uint8_t* _HeapList, uint64_t _Size, uint64_t _Alignment, uint32_t _Kind,
                              uint32_t _Class, uint32_t _HeapFlags, GpuMemoryBlock*& _Block, bool _bReuseRecord,
                              uint8_t _Carried);
  GpuMemoryPool* CreatePool(const uint8_t* _HeapList, uint64_t _Size, uint32_t _Kind, uint32_t _Class);
  bool SubAllocate(GpuMemoryPool& _Pool, uint64_t _Size, uint64_t _Alignment, uint32_t _HeapFlags,
                   GpuMemoryBlock*& _Block, bool _bReuseRecord, const uint8_t* _HeapList, uint32_t _Class,
                   uint8_t _Carried);
  void SetPoolPriority(GpuMemoryPool& _Pool, uint32_t _Priority);
  void ApplyPoolPriority(GpuMemoryPool& _Pool, uint32_t _Priority);
  // True when the pool went away.
  bool TickPool(GpuMemoryPool& _Pool);
  void DestroyPool(GpuMemoryPool* _Pool);
  bool FlushLinearPool(GpuMemoryPool& _Pool, uint32_t _ThreadSlot, bool _bSkipTextures);

  FCriticalSection Lock;
  GR_MEMORY_HEAP_PROPERTIES Heaps[MantleHeapRoom];
  uint32_t HeapCount = 0;
  std::vector<GpuMemoryPool*> SharedPools[MantleHeapRoom];
  std::vector<GpuMemoryPool*> LinearPools[MantleThreadSlotCount][MantleHeapRoom];
  std::vector<GpuMemoryBlock*> DedicatedBlocks;
  std::vector<GR_GPU_MEMORY> FreeLists[MantleFrameSlotRoom];
  std::vector<GR_OBJECT> DestroyLists[MantleFrameSlotRoom];
  std::vector<MantleDeferredRecord*> DeleteLists[MantleFrameSlotRoom];
  std::vector<GpuMemoryPool*> RetiredPools;  // released idle pools, their records kept to the end
  uint32_t FrameSlot = 0;
  uint32_t FrameEpoch = 0;
  bool bLocalCopy = false;
};

// The process-wide manager, made on first use.
GpuMemoryManager& GetGpuMemoryManager();
// Drops the manager, freeing at once everything it still holds (the port's shutdown, once the GPU
// is idle); the next GetGpuMemoryManager makes a new one.
void DestroyGpuMemoryManager();
// The block record's destruction: what deleting a block does.
void ReleaseBlock(GpuMemoryBlock* _Block);
