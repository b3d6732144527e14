/*
 * Records, orders and submits the command buffers of all rendering threads. A thread finds its
 * context in GContexts, and the context draws command buffers from a pool for each frame slot.
 * Worker threads join a numbered slot, record into the context of a command list and leave; once
 * the last one is out, the slot's contexts can be merged. Merging goes strictly in queue order,
 * linking each context under the previous one and submitting that previous one. EndCommandFrame
 * merges what is ready, submits the rest and empties the contexts for the next frame.
 */
#include "MantleCommands.h"

#include <cstring>

#include <algorithm>
#include <thread>

#include "MantleDrv.h"
#include "RHI.h"

namespace {

MantleCommandContext* GContexts[MantleContextTableSize] = {};
MantleCommandContext* GChainRoot = nullptr;
std::atomic<uint32_t> GMemoryReferenceLimit{MantleDefaultMemoryRefLimit};

}  // namespace

// ---- command buffers ----

MantleCommandBuffer::~MantleCommandBuffer() {
  // The GPU may still run it: it goes when its frame slot comes round again.
  if (Handle) GetGpuMemoryManager().DeferDestroyObject(Handle);
}

GR_RESULT CreateMantleCommandBuffer(MantleCommandBuffer& _Buffer, uint32_t _QueueType) {
  GR_CMD_BUFFER_CREATE_INFO Info;
  Info.queueType = _QueueType;
  Info.flags = 0;
  grCreateCommandBuffer(GetMantleDeviceHandle(), &Info, &_Buffer.Handle);
  return GR_SUCCESS;
}

GR_RESULT BeginMantleCommandBuffer(MantleCommandBuffer& _Buffer) {
  grBeginCommandBuffer(_Buffer.Handle, MantleBeginFlags);
  _Buffer.State = MantleBuffer_Recording;
  return GR_SUCCESS;
}

GR_RESULT EndMantleCommandBuffer(MantleCommandBuffer& _Buffer) {
  grEndCommandBuffer(_Buffer.Handle);
  _Buffer.State = MantleBuffer_Ended;
  return GR_SUCCESS;
}

GR_RESULT ResetMantleCommandBuffer(MantleCommandBuffer& _Buffer) {
  grResetCommandBuffer(_Buffer.Handle);
  _Buffer.State = MantleBuffer_Reset;
  // Clearing keeps the vector's capacity, so a reused buffer seldom has to grow its list again.
  _Buffer.MemoryRefs.clear();
  return GR_SUCCESS;
}

// Keeps one entry for each memory object, found by a linear search, so the cost of a call grows
// with the list. Null memory is ignored.
void AddMemoryReference(MantleCommandBuffer& _Buffer, GR_GPU_MEMORY _Memory, bool _bReadOnly) {
  if (!_Memory) return;
  const uint32_t Flags = _bReadOnly ? GR_MEMORY_REF_READ_ONLY : 0u;
  for (GR_MEMORY_REF& Ref : _Buffer.MemoryRefs) {
    if (Ref.mem != _Memory) continue;
    // Mixed use falls back to flags 0, which allows writing, and stays there: read-only then
    // written gives 0, and a further read-only use still differs from 0 and sets 0 again.
    if (Ref.flags != Flags) Ref.flags = 0;
    return;
  }
  if (_Buffer.MemoryRefs.size() == _Buffer.MemoryRefs.capacity()) {
    _Buffer.MemoryRefs.reserve(_Buffer.MemoryRefs.capacity() + MantleMemoryRefGrowth);
  }
  GR_MEMORY_REF Ref;
  Ref.mem = _Memory;
  Ref.flags = Flags;
  _Buffer.MemoryRefs.push_back(Ref);
}

namespace {

void SignalAll(std::vector<GR_QUEUE_SEMAPHORE>& _List, GR_QUEUE _Queue) {
  for (GR_QUEUE_SEMAPHORE Semaphore : _List) grSignalQueueSemaphore(_Queue, Semaphore);
  _List.clear();
}

void WaitAll(std::vector<GR_QUEUE_SEMAPHORE>& _List, GR_QUEUE _Queue) {
  for (GR_QUEUE_SEMAPHORE Semaphore : _List) grWaitQueueSemaphore(_Queue, Semaphore);
  _List.clear();
}

}  // namespace

// The semaphore lists are emptied as they are used, so each entry is signalled or waited on once.
// They are handled even when the buffer itself is not submitted.
GR_RESULT SubmitMantleCommandBuffer(MantleCommandBuffer& _Buffer, GR_QUEUE _Queue, bool _bWaitIdle) {
  SignalAll(_Buffer.SignalBefore, _Queue);
  WaitAll(_Buffer.WaitBefore, _Queue);
  // Only an ended buffer goes to the queue. One that NextCommandBuffer has already submitted stays
  // in the Active list, and this test keeps SubmitContext from sending it a second time.
  if (_Buffer.State == MantleBuffer_Ended) {
    grQueueSubmit(_Queue, 1, &_Buffer.Handle, (uint32_t)_Buffer.MemoryRefs.size(), _Buffer.MemoryRefs.data(), 0);
    if (_bWaitIdle) grQueueWaitIdle(_Queue);
    _Buffer.State = MantleBuffer_Submitted;
  }
  SignalAll(_Buffer.SignalAfter, _Queue);
  WaitAll(_Buffer.WaitAfter, _Queue);
  return GR_SUCCESS;
}

// ---- contexts ----

MantleCommandContext::~MantleCommandContext() {
  ImageStates.Free();
  MemoryStates.Free();
  for (auto& Pool : Pools) {
    for (MantleCommandBuffer* Buffer : Pool) delete Buffer;
  }
  for (auto& Slot : Windows) {
    for (MantleDescriptorWindow* Window : Slot) DestroyDescriptorWindow(Window);
  }
  for (MantleDescriptorWindow* Window : PastWindows) DestroyDescriptorWindow(Window);
  for (GpuMemoryBlock* Record : BlockRecords) delete Record;
}

// Links the new context to its neighbours but does not change them; the caller sets the parent's
// Child and the child's Parent.
MantleCommandContext* CreateMantleCommandContext(MantleCommandContext* _Parent, MantleCommandContext* _Child,
                                                 uint32_t _QueueType) {
  MantleCommandContext* Context = new MantleCommandContext();
  Context->ImageStates.Init(2048, 1024);
  Context->MemoryStates.Init(512, 512);
  Context->Parent = _Parent;
  Context->Child = _Child;
  // True just for the second link of a chain: with root R, then M, then C, it holds for M but not
  // for C, whose parent M has a parent of its own.
  Context->bParentIsRoot = _Parent && !_Parent->Parent;
  Context->QueueType = _QueueType;
  return Context;
}

// Opens the first command buffer on demand, so a context that records nothing has an empty Active
// list. ExecuteCommandList relies on this to tell whether there is work to hand over.
MantleCommandBuffer* CurrentCommandBuffer(MantleCommandContext& _Context) {
  if (_Context.Active.empty()) NextCommandBuffer(_Context, 0, false);
  return _Context.Active.back();
}

// Returns true if a new buffer was started. With a queue, the finished buffer is submitted at
// once; without one it waits in Active for SubmitContext.
bool NextCommandBuffer(MantleCommandContext& _Context, GR_QUEUE _Queue, bool _bForce) {
  if (!_bForce && !_Context.Active.empty()) {
    const MantleCommandBuffer& Current = *_Context.Active.back();
    // The limit itself is still allowed: with a limit of 100, a buffer holding 100 references goes
    // on and one holding 101 is replaced.
    if (Current.State == MantleBuffer_Recording && Current.MemoryRefs.size() <= GetMantleMemoryReferenceLimit()) {
      return false;
    }
  }
  if (!_Context.Active.empty()) {
    // The open descriptor window is closed while its command buffer is still the last in Active,
    // before a new one takes that place.
    EndOpenDescriptorWindow(_Context);
    MantleCommandBuffer& Current = *_Context.Active.back();
    if (Current.State == MantleBuffer_Recording) EndMantleCommandBuffer(Current);
    if (_Queue) SubmitMantleCommandBuffer(Current, _Queue, false);
  }
  const uint32_t Slot = GetGpuMemoryManager().GetFrameSlot();
  // Buffers are pooled by frame slot and handed out in order. The pool grows by one only when this
  // frame has used all it holds.
  const uint32_t Next = _Context.PoolUsed[Slot]++;
  std::vector<MantleCommandBuffer*>& Pool = _Context.Pools[Slot];
  if (Next >= Pool.size()) {
    MantleCommandBuffer* Buffer = new MantleCommandBuffer();
    Pool.push_back(Buffer);
    CreateMantleCommandBuffer(*Buffer, _Context.QueueType);
  }
  MantleCommandBuffer* Buffer = Pool[Next];
  _Context.Active.push_back(Buffer);
  ResetMantleCommandBuffer(*Buffer);
  BeginMantleCommandBuffer(*Buffer);
  return true;
}

void SubmitContext(MantleCommandContext& _Context, GR_QUEUE _Queue, bool _bClear) {
  if (!_Context.Active.empty()) {
    EndOpenDescriptorWindow(_Context);
    MantleCommandBuffer& Current = *_Context.Active.back();
    // Only the last buffer can still be recording; NextCommandBuffer ended the earlier ones when
    // it replaced them.
    if (Current.State == MantleBuffer_Recording) EndMantleCommandBuffer(Current);
  }
  for (MantleCommandBuffer* Buffer : _Context.Active) SubmitMantleCommandBuffer(*Buffer, _Queue, false);
  if (_bClear) {
    _Context.Active.clear();
    _Context.PoolUsed[GetGpuMemoryManager().GetFrameSlot()] = 0;
    _Context.BlockRecordsUsed = 0;
  }
}

void ResetContext(MantleCommandContext& _Context) {
  std::vector<MantleDescriptorWindow*>& Current = _Context.Windows[GetGpuMemoryManager().GetFrameSlot()];
  // The windows are kept rather than destroyed here; the context's destructor destroys those in
  // PastWindows.
  _Context.PastWindows.insert(_Context.PastWindows.end(), Current.begin(), Current.end());
  Current.clear();
  _Context.ImageStates.Empty();
  _Context.MemoryStates.Empty();
  // The link is cut before it is followed: a chain that came back on itself still ends.
  MantleCommandContext* Child = _Context.Child;
  _Context.Parent = nullptr;
  _Context.Child = nullptr;
  _Context.bParentIsRoot = false;
  if (Child) ResetContext(*Child);
}

// Threads with no index, or with index 0, share slot 0, and indices past the end share the last
// slot.
uint32_t MantleThreadSlot() {
  const INT Index = GetPerThreadRenderState().ContextIndex;
  return Index <= 0 ? 0u : std::min<uint32_t>((uint32_t)Index, MantleThreadSlotCount - 1);
}

// DMA contexts sit at the thread slot itself, universal ones MantleMainContextIndex entries
// higher. The result is null if the thread has no context there, so callers must test it.
MantleCommandContext* ThreadContext(uint32_t _Kind) {
  const uint32_t Slot = MantleThreadSlot();
  // Without a DMA queue there are no DMA contexts: their work goes on the universal one.
  if (_Kind == MantleContext_Dma && GContexts[Slot]) return GContexts[Slot];
  return GContexts[Slot + MantleMainContextIndex];
}

MantleCommandBuffer* ThreadCommandBuffer(uint32_t _Kind) {
  MantleCommandContext* Context = ThreadContext(_Kind);
  return Context ? CurrentCommandBuffer(*Context) : nullptr;
}

void SplitThreadCommandBuffer(uint32_t _Kind) {
  if (MantleCommandContext* Context = ThreadContext(_Kind)) NextCommandBuffer(*Context, 0, false);
}

// Each thread slot has its own pool, and the manager keeps the semaphores, so the caller must not
// destroy the one it gets. They start with a count of 0: a wait needs a signal.
GR_QUEUE_SEMAPHORE AcquireQueueSemaphore() {
  GpuMemoryManager& Manager = GetGpuMemoryManager();
  const uint32_t Slot = MantleThreadSlot();
  std::vector<GR_QUEUE_SEMAPHORE>& Pool = Manager.Semaphores[Slot];
  if (Manager.SemaphoresUsed[Slot] >= Pool.size()) {
    GR_QUEUE_SEMAPHORE_CREATE_INFO Info;
    Info.initialCount = 0;
    Info.flags = 0;
    GR_QUEUE_SEMAPHORE Semaphore = 0;
    grCreateQueueSemaphore(GetMantleDeviceHandle(), &Info, &Semaphore);
    Pool.push_back(Semaphore);
  }
  return Pool[Manager.SemaphoresUsed[Slot]++];
}

MantleCommandContext* GetMantleContext(uint32_t _Index) {
  return _Index < MantleContextTableSize ? GContexts[_Index] : nullptr;
}

// Only replaces the table entry. The context that was there is not deleted, and an index past the
// table is ignored.
void SetMantleContext(uint32_t _Index, MantleCommandContext* _Context) {
  if (_Index < MantleContextTableSize) GContexts[_Index] = _Context;
}

MantleCommandContext* GetMantleChainRoot() { return GChainRoot; }
void SetMantleChainRoot(MantleCommandContext* _Root) { GChainRoot = _Root; }

void DestroyMantleContexts() {
  // Entries 6 to 9 belong to the command lists of the deferred rendering threads.
  for (uint32_t Index = 0; Index <= MantleMainContextIndex; ++Index) {
    delete GContexts[Index];
    GContexts[Index] = nullptr;
  }
  for (uint32_t Index = MantleMainContextIndex + 1; Index < MantleContextTableSize; ++Index) GContexts[Index] = nullptr;
  delete GChainRoot;
  GChainRoot = nullptr;
}

uint32_t GetMantleMemoryReferenceLimit() { return GMemoryReferenceLimit.load(); }
void SetMantleMemoryReferenceLimit(uint32_t _Limit) { GMemoryReferenceLimit = _Limit; }

GR_DEVICE GetMantleDeviceHandle() {
  MantleDevice* Device = GetMantleDevice();
  return Device ? Device->Device : 0;
}

GR_QUEUE GetMantleUniversalQueue() {
  MantleDevice* Device = GetMantleDevice();
  return Device ? Device->UniversalQueue : 0;
}

GR_QUEUE GetMantleDmaQueue() {
  MantleDevice* Device = GetMantleDevice();
  return Device && Device->bUseDma ? Device->DmaQueue : 0;
}

bool IsMantleDmaInUse() {
  MantleDevice* Device = GetMantleDevice();
  return Device && Device->bUseDma;
}

// ---- command lists and the merge ----

MantleCommandList::MantleCommandList() : Context(CreateMantleCommandContext(nullptr, nullptr, GR_QUEUE_UNIVERSAL)) {}
MantleCommandList::~MantleCommandList() { delete Context; }

MantleCommandSlots::MantleCommandSlots() {
  for (auto& Word : JoinWords) Word = 0;
  for (auto& Word : StatusWords) Word = 0;
}

MantleCommandSlots::~MantleCommandSlots() {
  delete[] DrawRecords;
  // A list is in one of the two vectors at a time, so each is released once.
  for (MantleCommandList* List : FreeLists) List->Release();
  for (MantleCommandList* List : FrameLists) List->Release();
}

// Returns 1 if the thread is now recording in the slot and 0 if the slot is out of range or
// already closed.
int32_t MantleCommandSlots::JoinCommandSlot(MantleThreadCommandState& _Thread, uint32_t _Slot) {
  if (_Slot >= MantleRecordingIndexCount) return 0;
  // Each thread owns two bits of the word: 1 means inside, 2 means left. Joining and leaving both
  // add Bit, so for thread 1 the word goes from 0 to 4 to 8.
  const uint32_t Bit = 1u << (2 * _Thread.ThreadSlot);
  const uint32_t Joined = JoinWords[_Slot].fetch_add(Bit) + Bit;
  // Any upper bit means some thread has left, which closes the slot to newcomers. If thread 0 has
  // left, the word is 2; thread 1 makes it 6, sees bit 2 and takes its 4 back.
  if ((int64_t)(int32_t)Joined & 0xAAAAAAAAAALL) {
    // The slot has been closed: the last thread to leave finishes it.
    const uint32_t Left = JoinWords[_Slot].fetch_sub(Bit) - Bit;
    // While the refused join was counted, a leaving thread may have seen it as still inside and
    // not finished the slot. The check is therefore repeated here, or the slot could stay
    // unfinished for good.
    if (!(Left & 0x55555555u)) {
      uint32_t Open = 0;
      // Status goes from 0 (open) through 1 (being finished) to 2 (ready to merge). The exchange
      // lets one thread through, however many find the slot empty.
      if (StatusWords[_Slot].compare_exchange_strong(Open, 1)) {
        uint32_t Closing = 1;
        while (!StatusWords[_Slot].compare_exchange_weak(Closing, 2)) {
          // A failed exchange writes the value it found into Closing, so the expected value has to
          // be restored before each retry.
          Closing = 1;
          std::this_thread::yield();
        }
      }
      _Thread.CurrentCommandList = nullptr;
    }
    return 0;
  }
  // Thread slot 0 goes on recording into the main table entry; the others get a context of their
  // own, filed under the slot for MergePendingContexts to find. It starts empty, so the render
  // state must be set up again.
  if (_Thread.ThreadSlot != 0) {
    MantleCommandList* List = TakeCommandList();
    _Thread.CurrentCommandList = List;
    SetMantleContext(_Thread.ThreadSlot + MantleMainContextIndex, List->Context);
    _Thread.SlotContexts[_Slot] = List->Context;
    _Thread.ResetRenderState();
  }
  _Thread.MarkConstantBuffersDirty();
  _Thread.JoinedIndex = (int16_t)_Slot;
  return 1;
}

MantleCommandList* MantleCommandSlots::CreateCommandListObject() { return new MantleCommandList(); }

// The list stays registered in FrameLists until RecycleCommandLists takes it back, so the caller
// does not own it.
MantleCommandList* MantleCommandSlots::TakeCommandList() {
  MantleCommandList* List = nullptr;
  {
    std::lock_guard<std::mutex> Guard(ListLock);
    if (!FreeLists.empty()) {
      List = FreeLists.back();
      FreeLists.pop_back();
    }
  }
  // Created outside the lock, so that building a context does not hold up other threads; hence the
  // lock is taken twice.
  if (!List) List = CreateCommandListObject();
  std::lock_guard<std::mutex> Guard(ListLock);
  FrameLists.push_back(List);
  return List;
}

// Safe against the counter running past the end: it keeps counting, and every call beyond the last
// record gets null with _OutIndex untouched.
DrawRecord* MantleCommandSlots::AllocateDrawRecord(uint16_t* _OutIndex) {
  const uint32_t Index = DrawRecordsUsed.fetch_add(1);
  if (Index >= MantleDrawRecordCount) return nullptr;
  {
    std::lock_guard<std::mutex> Guard(ListLock);
    if (!DrawRecords) DrawRecords = new DrawRecord[MantleDrawRecordCount];
  }
  if (_OutIndex) *_OutIndex = (uint16_t)Index;
  return &DrawRecords[Index];
}

void MantleCommandSlots::CreateDrawRecordPool() {
  std::lock_guard<std::mutex> Guard(ListLock);
  if (DrawRecords) return;
  DrawRecords = new DrawRecord[MantleDrawRecordCount];
  // Zeroed whole, what the records' constructors wrote included.
  std::memset(static_cast<void*>(DrawRecords), 0, sizeof(DrawRecord) * MantleDrawRecordCount);
}

void MantleCommandSlots::QueueMerge(MantleCommandContext* _Context, int32_t _RecordingIndex) {
  PendingMerge Entry;
  Entry.Context = _Context;
  // An entry names either a context or a recording index. When a context is given, the index is
  // dropped.
  Entry.RecordingIndex = _Context ? -1 : _RecordingIndex;
  Pending.push_back(Entry);
}

// The newest context stays unsubmitted as Head. Merging A, B and C makes A the Head, then submits
// A when B arrives and B when C arrives, leaving C open. Merging the Head again changes nothing.
void MantleCommandSlots::Merge(MantleCommandContext& _Context) {
  if (!Head || Head == &_Context) {
    Head = &_Context;
    return;
  }
  Head->Child = &_Context;
  Head->bParentIsRoot = Head->Parent && !Head->Parent->Parent;
  _Context.Parent = Head;
  _Context.Child = nullptr;
  _Context.bParentIsRoot = !Head->Parent;
  // Both links must be set before this call, and Head is submitted only after it; submitting with
  // _bClear set empties Head's Active list.
  MergeIntoParent(_Context);
  SubmitContext(*Head, GetMantleUniversalQueue(), true);
  Head = &_Context;
}

bool MantleCommandSlots::MergePendingContexts() {
  while (PendingRead < Pending.size()) {
    const PendingMerge Entry = Pending[PendingRead];
    if (Entry.Context) {
      Merge(*Entry.Context);
    } else if (Entry.RecordingIndex >= 0 && Entry.RecordingIndex < (int32_t)MantleRecordingIndexCount) {
      // An unfinished slot stops the whole queue, as later work must not overtake it. PendingRead
      // stays on this entry, and the next call resumes here without merging the earlier ones
      // again.
      if (StatusWords[Entry.RecordingIndex].load() != 2) return false;
      for (MantleThreadCommandState* Thread : Threads) {
        if (!Thread) continue;
        MantleCommandContext* Recorded = Thread->SlotContexts[Entry.RecordingIndex];
        // Cleared before merging, so a context is taken from its slot once.
        Thread->SlotContexts[Entry.RecordingIndex] = nullptr;
        if (Recorded) Merge(*Recorded);
      }
    }
    ++PendingRead;
  }
  Pending.clear();
  PendingRead = 0;
  return true;
}

void MantleCommandSlots::RecycleCommandLists() {
  std::lock_guard<std::mutex> Guard(ListLock);
  // A list's context starts its next recording empty, whether or not it was merged; its buffers of
  // a frame slot are reused when that slot comes round again.
  for (MantleCommandList* List : FrameLists) {
    MantleCommandContext& Context = *List->Context;
    ResetContext(Context);
    Context.Active.clear();
    for (uint32_t& Used : Context.PoolUsed) Used = 0;
    Context.BlockRecordsUsed = 0;
  }
  FreeLists.insert(FreeLists.end(), FrameLists.begin(), FrameLists.end());
  FrameLists.clear();
  // The deferred rendering threads' table entries named those contexts.
  for (uint32_t Index = MantleMainContextIndex + 1; Index < MantleContextTableSize; ++Index) GContexts[Index] = nullptr;
  for (MantleThreadCommandState* Thread : Threads) {
    if (Thread && Thread->ThreadSlot != 0) Thread->CurrentCommandList = nullptr;
  }
}

// ---- frame end ----

void EndCommandFrame(MantleCommandSlots* _Rhi) {
  MantleCommandContext* Main = GContexts[MantleMainContextIndex];
  if (!Main) return;
  if (_Rhi) {
    // The main context is queued last, behind every recording still pending.
    _Rhi->QueueMerge(Main, -1);
    _Rhi->MergePendingContexts();
  }
  GpuMemoryManager& Manager = GetGpuMemoryManager();
  Manager.FlushAllLinearPools();
  // The contexts' states are read here, so this must come before ResetContext empties them.
  if (GChainRoot) ReconcileChainIntoGlobal(*GChainRoot);
  if (MantleCommandContext* Current = ThreadContext(MantleContext_Universal)) {
    SubmitContext(*Current, GetMantleUniversalQueue(), true);
  }
  Manager.EndMemoryFrame();
  ApplyStateRemovals();
  ResetContext(*Main);
  SetMantleContext(MantleMainContextIndex, Main);
  if (GChainRoot) {
    // ResetContext has just cut the main context's links, so it is hung under the chain root again
    // for the next frame.
    GChainRoot->Child = Main;
    Main->Parent = GChainRoot;
    Main->bParentIsRoot = !GChainRoot->Parent;
  }
  if (_Rhi) {
    // The next frame's first merge then links its context under the main one.
    _Rhi->Head = Main;
    _Rhi->ResetDrawRecords();
    _Rhi->RecycleCommandLists();
  }
}
