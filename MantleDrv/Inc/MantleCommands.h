// The spine of the Mantle back end: command buffers (pooled per frame slot, split when their memory
// references pass what one submission may carry), command contexts (one stream of commands for one
// queue, chained across the rendering threads), and the merge that submits the deferred rendering
// threads' contexts in order at frame end.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "GpuMemory.h"
#include "Mantle.h"
#include "MantleDescriptorWindows.h"
#include "MantleResourceStates.h"

struct DrawRecord;

enum : uint32_t {
  MantleBuffer_Reset = 0,
  MantleBuffer_Recording = 1,
  MantleBuffer_Ended = 2,
  MantleBuffer_Submitted = 3,
};

enum : uint32_t {
  MantleMemoryRefGrowth = 128,
  MantleDefaultMemoryRefLimit = 500,  // until the start-up has read the GPUs
  MantleBeginFlags = 6,               // optimise for one submission and for GPU small batches
  MantleContextTableSize = 10,        // thread slot t: DMA context t, universal context t + 5
  MantleMainContextIndex = 5,         // the rendering thread's universal context
  MantleDrawRecordCount = 32768,
  MantleRecordingIndexCount = 15,     // the scene's pass lists
};

// The kind of ThreadContext that selects the thread's DMA context; any other kind is universal.
enum : uint32_t { MantleContext_Universal = 0, MantleContext_Dma = 3 };

// One Mantle command buffer and what its submission needs.
class MantleCommandBuffer {
public:
  MantleCommandBuffer() = default;
  // The Mantle command buffer is destroyed four frames later; the arrays go now.
  virtual ~MantleCommandBuffer();
  MantleCommandBuffer(const MantleCommandBuffer&) = delete;
  MantleCommandBuffer& operator=(const MantleCommandBuffer&) = delete;

  GR_CMD_BUFFER Handle = 0;
  uint32_t State = MantleBuffer_Reset;
  // The references the submission carries; the capacity grows by MantleMemoryRefGrowth at a time.
  std::vector<GR_MEMORY_REF> MemoryRefs;
  std::vector<GR_QUEUE_SEMAPHORE> SignalBefore;
  std::vector<GR_QUEUE_SEMAPHORE> SignalAfter;
  std::vector<GR_QUEUE_SEMAPHORE> WaitBefore;
  std::vector<GR_QUEUE_SEMAPHORE> WaitAfter;
};

// Every one answers GR_SUCCESS whatever Mantle answered.
GR_RESULT CreateMantleCommandBuffer(MantleCommandBuffer& _Buffer, uint32_t _QueueType);
GR_RESULT BeginMantleCommandBuffer(MantleCommandBuffer& _Buffer);
GR_RESULT EndMantleCommandBuffer(MantleCommandBuffer& _Buffer);
GR_RESULT ResetMantleCommandBuffer(MantleCommandBuffer& _Buffer);
// One reference per memory: added read-only and read-write, it is read-write.
void AddMemoryReference(MantleCommandBuffer& _Buffer, GR_GPU_MEMORY _Memory, bool _bReadOnly);
// Signals and waits on the semaphore lists around the submission; submits only an ended buffer.
GR_RESULT SubmitMantleCommandBuffer(MantleCommandBuffer& _Buffer, GR_QUEUE _Queue, bool _bWaitIdle);

// A stream of recorded commands for one queue, with its resource-state bookkeeping.
struct MantleCommandContext {
  MantleCommandContext() = default;
  ~MantleCommandContext();
  MantleCommandContext(const MantleCommandContext&) = delete;
  MantleCommandContext& operator=(const MantleCommandContext&) = delete;

  ImageStateList ImageStates;
  MemoryStateList MemoryStates;
  // In recording order; the last is the current command buffer.
  std::vector<MantleCommandBuffer*> Active;
  // Per frame slot; the last of the current slot is the open window.
  std::vector<MantleDescriptorWindow*> Windows[MantleFrameSlotRoom];
  // The windows of past frame slots, collected at reset.
  std::vector<MantleDescriptorWindow*> PastWindows;
  MantleCommandContext* Parent = nullptr;
  MantleCommandContext* Child = nullptr;
  // The parent is the chain root (it has no parent): state look-ups fall through to it.
  bool bParentIsRoot = false;
  // Block records handed out by the memory manager (NextPooledBlockRecord).
  std::vector<GpuMemoryBlock*> BlockRecords;
  uint32_t BlockRecordsUsed = 0;
  // Per frame slot: the pooled command buffers used this frame, and the pool.
  uint32_t PoolUsed[MantleFrameSlotRoom] = {};
  std::vector<MantleCommandBuffer*> Pools[MantleFrameSlotRoom];
  uint32_t QueueType = GR_QUEUE_UNIVERSAL;
};

// Image list of 2,048 entries growing by 1,024, memory list of 512 growing by 512.
MantleCommandContext* CreateMantleCommandContext(MantleCommandContext* _Parent, MantleCommandContext* _Child,
                                                 uint32_t _QueueType);

// The last active command buffer, starting one when there is none.
MantleCommandBuffer* CurrentCommandBuffer(MantleCommandContext& _Context);
// Closes the current command buffer and starts the next; false when it kept the current one
// (recording and not past the memory-reference limit) and force was not given.
bool NextCommandBuffer(MantleCommandContext& _Context, GR_QUEUE _Queue, bool _bForce);
// Ends and submits every active buffer in order; with clear the context starts its frame afresh.
void SubmitContext(MantleCommandContext& _Context, GR_QUEUE _Queue, bool _bClear);
// Hands the frame slot's windows to the past ones, empties the state lists (and the child's, down
// the chain) and unlinks the context.
void ResetContext(MantleCommandContext& _Context);
// The calling thread's DMA context for MantleContext_Dma, else its universal context.
MantleCommandContext* ThreadContext(uint32_t _Kind);
MantleCommandBuffer* ThreadCommandBuffer(uint32_t _Kind);
// Before a copy, clear or query: a new buffer when the current one is full or no longer recording.
void SplitThreadCommandBuffer(uint32_t _Kind);
// The calling thread's next unused queue semaphore, made when its pool runs out.
GR_QUEUE_SEMAPHORE AcquireQueueSemaphore();

// The calling rendering thread's slot: 0 for the rendering thread, 1 to 4 for the deferred ones.
uint32_t MantleThreadSlot();

// The context table and the chain root.
MantleCommandContext* GetMantleContext(uint32_t _Index);
void SetMantleContext(uint32_t _Index, MantleCommandContext* _Context);
MantleCommandContext* GetMantleChainRoot();
void SetMantleChainRoot(MantleCommandContext* _Root);
// Deletes every context of the table and the root (the port's shutdown).
void DestroyMantleContexts();

// The smallest maximum of memory references per submission over the GPUs, minus 128.
uint32_t GetMantleMemoryReferenceLimit();
void SetMantleMemoryReferenceLimit(uint32_t _Limit);

// The started device and its queues (none while Mantle does not render).
GR_DEVICE GetMantleDeviceHandle();
GR_QUEUE GetMantleUniversalQueue();
GR_QUEUE GetMantleDmaQueue();
bool IsMantleDmaInUse();

// A reference-counted command list: a universal context of its own, recorded by a deferred
// rendering thread for one recording index.
class MantleCommandList {
public:
  MantleCommandList();
  ~MantleCommandList();
  void AddRef() { ++Refs; }
  void Release() {
    if (--Refs == 0) delete this;
  }
  MantleCommandContext* Context;

private:
  std::atomic<int32_t> Refs{1};
};

// What JoinCommandSlot needs of a rendering thread's context object; the per-thread render state
// fills it and answers the two calls.
class MantleThreadCommandState {
public:
  virtual ~MantleThreadCommandState() = default;
  virtual void ResetRenderState() {}
  virtual void MarkConstantBuffersDirty() {}

  uint32_t ThreadSlot = 0;
  MantleCommandList* CurrentCommandList = nullptr;
  MantleCommandContext* SlotContexts[MantleRecordingIndexCount] = {};
  int16_t JoinedIndex = -1;
};

// The RHI object's part of the command machinery (MantleRhi derives from it): join and status words
// per recording index, the pending-merge queue and its head, the threads' context objects, and the
// draw-record pool.
class MantleCommandSlots {
public:
  MantleCommandSlots();
  ~MantleCommandSlots();
  MantleCommandSlots(const MantleCommandSlots&) = delete;
  MantleCommandSlots& operator=(const MantleCommandSlots&) = delete;

  // 1 when the thread may record into the slot, 0 when the slot is already closed.
  int32_t JoinCommandSlot(MantleThreadCommandState& _Thread, uint32_t _Slot);
  MantleCommandList* CreateCommandListObject();
  // A free list of the pool (made when none is free), handed out for this frame.
  MantleCommandList* TakeCommandList();
  // Null once all records of the frame are taken.
  DrawRecord* AllocateDrawRecord(uint16_t* _OutIndex);
  void ResetDrawRecords() { DrawRecordsUsed = 0; }
  // The pool, made at most once (the start-up makes it when the engine records draws); null until.
  void CreateDrawRecordPool();
  const DrawRecord* GetDrawRecords() const { return DrawRecords; }
  // Merges the queued contexts into the chain in order; false while a recording index is not
  // finished (the merge resumes there on the next call).
  bool MergePendingContexts();
  // Queues a context, or a recording index (context null) whose threads' contexts merge together.
  void QueueMerge(MantleCommandContext* _Context, int32_t _RecordingIndex);
  // At frame end: the command lists handed out this frame are free again.
  void RecycleCommandLists();

  std::atomic<uint32_t> JoinWords[MantleRecordingIndexCount];
  // 0 open, 1 closing, 2 finished; written by the engine's parallel rendering.
  std::atomic<uint32_t> StatusWords[MantleRecordingIndexCount];
  struct PendingMerge {
    MantleCommandContext* Context = nullptr;
    int32_t RecordingIndex = -1;
  };
  std::vector<PendingMerge> Pending;
  uint32_t PendingRead = 0;
  MantleCommandContext* Head = nullptr;
  MantleThreadCommandState* Threads[MantleThreadSlotCount] = {};

private:
  void Merge(MantleCommandContext& _Context);
  DrawRecord* DrawRecords = nullptr;
  std::atomic<uint32_t> DrawRecordsUsed{0};
  std::mutex ListLock;
  std::vector<MantleCommandList*> FreeLists;
  std::vector<MantleCommandList*> FrameLists;
};

// The frame end of the command machinery: the main context is merged (with the RHI's merge queue),
// the linear pools are flushed, the chain reconciled into the global state record, the rendering
// thread's context submitted on the universal queue; once the memory manager has advanced the frame
// slot, the main context is reset, filed again as entry 5 and the merge head, under the root.
void EndCommandFrame(MantleCommandSlots* _Rhi);
