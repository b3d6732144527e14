// Mantle command buffers, command contexts, the merge of the deferred rendering threads' contexts
// and submission.
#include "MantleTestDevice.h"

namespace {

class MantleCommandsTest : public MantleDeviceTest {};

TEST_F(MantleCommandsTest, OneReferencePerMemoryReadWriteWinsAndTheArrayGrowsBy128) {
  struct Case {
    const char* Name;
    std::vector<bool> ReadOnly;  // the same memory added in this order
    uint32_t Flags;
  };
  const Case Cases[] = {
      {"read-only then read-write", {true, false}, 0},
      {"read-write then read-only", {false, true}, 0},
      {"read-only twice", {true, true}, GR_MEMORY_REF_READ_ONLY},
      {"read-write twice", {false, false}, 0},
  };
  for (const Case& C : Cases) {
    MantleCommandBuffer Buffer;
    // Both additions name the same handle, so they must fold into one entry. Its read-only flag
    // survives just when both additions were read-only: {true, false} ends with flags 0, {true,
    // true} with GR_MEMORY_REF_READ_ONLY.
    for (bool bReadOnly : C.ReadOnly) AddMemoryReference(Buffer, 0x77, bReadOnly);
    AddMemoryReference(Buffer, 0, true);  // no memory: ignored
    ASSERT_EQ(Buffer.MemoryRefs.size(), 1u) << C.Name;
    EXPECT_EQ(Buffer.MemoryRefs[0].mem, 0x77u) << C.Name;
    EXPECT_EQ(Buffer.MemoryRefs[0].flags, C.Flags) << C.Name;
  }
  MantleCommandBuffer Buffer;
  // Handles start at 1 because 0 counts as no memory and would add nothing. 129 distinct handles
  // are one more than a step of 128 holds, so the capacity has to read 2 x 128 = 256.
  for (GR_GPU_MEMORY Memory = 1; Memory <= 129; ++Memory) AddMemoryReference(Buffer, Memory, false);
  EXPECT_EQ(Buffer.MemoryRefs.size(), 129u);
  EXPECT_EQ(Buffer.MemoryRefs.capacity(), 256u);
}

TEST_F(MantleCommandsTest, ABufferAtTheLimitIsKeptAndOneReferenceMoreStartsTheNext) {
  // A limit of 3 makes the boundary reachable with a handful of references. Adding a reference
  // does not switch buffers by itself; the limit is looked at in NextCommandBuffer.
  SetMantleMemoryReferenceLimit(3);
  MantleCommandContext& Context = Main();
  MantleCommandBuffer* First = CurrentCommandBuffer(Context);
  for (GR_GPU_MEMORY Memory = 1; Memory <= 3; ++Memory) AddMemoryReference(*First, Memory, true);
  EXPECT_FALSE(NextCommandBuffer(Context, 0, false)) << "exactly the limit: kept";
  EXPECT_EQ(CurrentCommandBuffer(Context), First);
  // The fourth reference takes the buffer past the limit (4 > 3), so the same unforced call that
  // returned false above now ends First and begins another.
  AddMemoryReference(*First, 4, true);
  EXPECT_TRUE(NextCommandBuffer(Context, 0, false));
  MantleCommandBuffer* Second = CurrentCommandBuffer(Context);
  EXPECT_NE(Second, First);
  EXPECT_EQ(First->State, (uint32_t)MantleBuffer_Ended);
  EXPECT_EQ(Second->State, (uint32_t)MantleBuffer_Recording);
  // References are counted per buffer, so the new one starts again from none.
  EXPECT_TRUE(Second->MemoryRefs.empty());
  // Forced, a buffer with room is closed all the same.
  EXPECT_TRUE(NextCommandBuffer(Context, 0, true));
  // First, Second and the one begun by the forced call are all still listed, in a context that has
  // submitted nothing yet. Each was begun once, hence three logged begins.
  EXPECT_EQ(Context.Active.size(), 3u);
  EXPECT_EQ(Details("grBeginCommandBuffer"), std::vector<std::string>(3, "0x6"));
}

TEST_F(MantleCommandsTest, ABufferNotEndedSignalsAndWaitsButSubmitsNothing) {
  // The buffer is made and begun by hand, outside any context, so nothing but the calls below
  // changes its state or its four semaphore lists.
  MantleCommandBuffer Buffer;
  CreateMantleCommandBuffer(Buffer, GR_QUEUE_UNIVERSAL);
  BeginMantleCommandBuffer(Buffer);
  Buffer.SignalBefore = {0x501};
  Buffer.WaitBefore = {0x502};
  Buffer.SignalAfter = {0x503};
  Buffer.WaitAfter = {0x504};
  ClearMantleCalls();
  EXPECT_EQ(SubmitMantleCommandBuffer(Buffer, Device.UniversalQueue, false), GR_SUCCESS);
  EXPECT_EQ(GetMantleCallNames("grQueue"), std::vector<std::string>{});
  // The order matters: the "before" pair surrounds the place of the submission from the front and
  // the "after" pair from behind, even when there is no submission between them.
  EXPECT_EQ(GetMantleCallNames(), (std::vector<std::string>{"grSignalQueueSemaphore", "grWaitQueueSemaphore",
                                                             "grSignalQueueSemaphore", "grWaitQueueSemaphore"}));
  // Submitting uses the lists up, so a semaphore is not signalled or waited on twice. That is why
  // refilling just SignalBefore below yields a single signal call.
  EXPECT_TRUE(Buffer.SignalBefore.empty() && Buffer.WaitBefore.empty() && Buffer.SignalAfter.empty() &&
              Buffer.WaitAfter.empty());
  EXPECT_EQ(Buffer.State, (uint32_t)MantleBuffer_Recording);

  // Ended, it goes in between with its references, and waits for the queue when asked.
  AddMemoryReference(Buffer, 0x66, true);
  EndMantleCommandBuffer(Buffer);
  Buffer.SignalBefore = {0x501};
  ClearMantleCalls();
  SubmitMantleCommandBuffer(Buffer, Device.UniversalQueue, true);
  EXPECT_EQ(GetMantleCallNames(),
            (std::vector<std::string>{"grSignalQueueSemaphore", "grQueueSubmit", "grQueueWaitIdle"}));
  EXPECT_EQ(Details("grQueueSubmit"), std::vector<std::string>{"queue=0x1000 buffers=1 refs=1"});
  EXPECT_EQ(Buffer.State, (uint32_t)MantleBuffer_Submitted);
}

TEST_F(MantleCommandsTest, EachFrameSlotReusesItsOwnBuffersAndAReleasedOneGoesFourFrameEndsLater) {
  MantleCommandContext& Context = Main();
  GpuMemoryManager& Manager = GetGpuMemoryManager();
  std::vector<GR_CMD_BUFFER> Handles;
  // Eight frames go twice round the four frame slots. Frames 0 to 3 create a buffer each and
  // frames 4 to 7 find them again, so frame 5 must return the handle of frame 1.
  for (int Frame = 0; Frame < 8; ++Frame) {
    Handles.push_back(CurrentCommandBuffer(Context)->Handle);
    SubmitContext(Context, Device.UniversalQueue, true);
    // The frame end moves on to the next slot, and with it to that slot's pool of buffers. Without
    // it each pass would stay in the same slot.
    Manager.EndMemoryFrame();
  }
  EXPECT_EQ(Count("grCreateCommandBuffer"), 4u) << "one per frame slot, then reused";
  EXPECT_EQ(Count("grQueueSubmit"), 8u);
  for (int Frame = 4; Frame < 8; ++Frame) EXPECT_EQ(Handles[Frame], Handles[Frame - 4]) << Frame;

  // A context that goes hands its buffers to the memory manager.
  MantleCommandContext* Extra = CreateMantleCommandContext(nullptr, nullptr, GR_QUEUE_UNIVERSAL);
  // This call also makes the context begin a buffer, without which there would be nothing to hand
  // over. The handle is copied now because the context is gone after the delete.
  const GR_CMD_BUFFER Handle = CurrentCommandBuffer(*Extra)->Handle;
  delete Extra;
  ClearMantleCalls();
  // The call log is cleared before the loop and not inside it, so the checks are cumulative:
  // nothing after ends 1 to 3, exactly one destroyed object after the fourth.
  for (int End = 1; End <= 4; ++End) {
    Manager.EndMemoryFrame();
    EXPECT_EQ(Details("grDestroyObject"),
              End < 4 ? std::vector<std::string>{} : std::vector<std::string>{Hex(Handle)})
        << End;
  }
}

TEST_F(MantleCommandsTest, SubmittingEndsTheCurrentBufferAndResetUnlinksTheChain) {
  MantleCommandContext& Context = Main();
  // Called for its effect: it starts the first buffer. The forced switch then ends it and starts a
  // second, which is still recording when SubmitContext is called, and two submissions show that
  // it was ended there.
  CurrentCommandBuffer(Context);
  NextCommandBuffer(Context, 0, true);
  SubmitContext(Context, Device.UniversalQueue, false);
  EXPECT_EQ(Count("grQueueSubmit"), 2u);
  EXPECT_EQ(Context.Active.size(), 2u) << "without clear the list stays";
  SubmitContext(Context, Device.UniversalQueue, true);
  EXPECT_TRUE(Context.Active.empty());
  // The pool's use count is kept per frame slot. Back at 0, the next request in this slot starts
  // again with the pool's first buffer.
  EXPECT_EQ(Context.PoolUsed[GetGpuMemoryManager().GetFrameSlot()], 0u);

  MantleCommandContext* Child = CreateMantleCommandContext(&Context, nullptr, GR_QUEUE_UNIVERSAL);
  EXPECT_FALSE(Child->bParentIsRoot) << "the main context has a parent: the root";
  EXPECT_TRUE(Context.bParentIsRoot);
  Context.Child = Child;
  // The count is planted as a marker. It can reach 0 only if the reset of the main context follows
  // the Child link.
  Child->ImageStates.Count = 3;
  ResetContext(Context);
  EXPECT_EQ(Child->ImageStates.Count, 0) << "the child is reset with its parent";
  // The links are cut on both sides. Deleting the child below while the main context still pointed
  // at it would leave a dangling pointer there.
  EXPECT_EQ(Context.Parent, nullptr);
  EXPECT_EQ(Context.Child, nullptr);
  EXPECT_EQ(Child->Parent, nullptr);
  EXPECT_EQ(Context.ImageStates.Capacity, 2048);
  EXPECT_EQ(Context.MemoryStates.Capacity, 512);
  delete Child;
}

TEST_F(MantleCommandsTest, ThreadContextsFollowTheThreadSlotAndSemaphoresComeFromItsPool) {
  EXPECT_EQ(ThreadContext(MantleContext_Universal), &Main());
  EXPECT_EQ(ThreadContext(MantleContext_Dma), GetMantleContext(0));
  // The context index stands for the calling thread's slot. The DMA context follows it directly,
  // while the universal one also needs a joined recording index, which the slot does not have
  // here.
  GetPerThreadRenderState().ContextIndex = 2;
  EXPECT_EQ(ThreadContext(MantleContext_Dma), GetMantleContext(2));
  EXPECT_EQ(ThreadContext(MantleContext_Universal), nullptr) << "joins no recording index yet";
  EXPECT_EQ(ThreadCommandBuffer(MantleContext_Universal), nullptr);

  const GR_QUEUE_SEMAPHORE First = AcquireQueueSemaphore();
  const GR_QUEUE_SEMAPHORE Second = AcquireQueueSemaphore();
  EXPECT_NE(First, Second);
  GetGpuMemoryManager().EndMemoryFrame();
  // One frame end is enough to start the pool over, whereas a context's command buffers come back
  // after four. The create count of 2 confirms that no third semaphore was made.
  EXPECT_EQ(AcquireQueueSemaphore(), First) << "the pool is used afresh each frame";
  EXPECT_EQ(Count("grCreateQueueSemaphore"), 2u);
}

TEST_F(MantleCommandsTest, TheLastDrawRecordOfAFrameIsThe32768th) {
  MantleCommandSlots Rhi;
  uint16_t Index = 0;
  // Indices run from 0 to 32767, so the last of 32768 records still fits the 16-bit index. The
  // request after it returns null and does not wrap round to record 0.
  for (uint32_t Taken = 0; Taken < MantleDrawRecordCount; ++Taken) ASSERT_NE(Rhi.AllocateDrawRecord(&Index), nullptr);
  EXPECT_EQ(Index, 32767);
  EXPECT_EQ(Rhi.AllocateDrawRecord(&Index), nullptr);
  Rhi.ResetDrawRecords();
  EXPECT_NE(Rhi.AllocateDrawRecord(&Index), nullptr);
  EXPECT_EQ(Index, 0);
}

// A deferred rendering thread's context object as the render state keeps it.
class FThread : public MantleThreadCommandState {
public:
  // The overrides just count, so a test can tell that a successful join resets the state once and
  // that a refused one does not touch it.
  void ResetRenderState() override { ++Resets; }
  void MarkConstantBuffersDirty() override { ++Dirtied; }
  int Resets = 0;
  int Dirtied = 0;
};

TEST_F(MantleCommandsTest, JoiningGivesADeferredThreadItsOwnContextAndAClosedSlotIsRefused) {
  MantleCommandSlots Rhi;
  FThread Worker;
  Worker.ThreadSlot = 2;
  EXPECT_EQ(Rhi.JoinCommandSlot(Worker, 4), 1);
  ASSERT_TRUE(Worker.CurrentCommandList);
  EXPECT_EQ(Worker.SlotContexts[4], Worker.CurrentCommandList->Context);
  // The thread's list is also filed in the table of contexts. The tests here find it at the thread
  // slot plus 5: slot 2 at 7, slot 1 at 6, slot 3 at 8.
  EXPECT_EQ(GetMantleContext(7), Worker.CurrentCommandList->Context);
  EXPECT_EQ(Worker.JoinedIndex, 4);
  EXPECT_EQ(Worker.Resets, 1);
  EXPECT_EQ(Worker.Dirtied, 1);
  EXPECT_EQ(Rhi.JoinWords[4].load(), 1u << 4);

  // The engine closes slot 5 (an odd bit); the last thread that leaves finishes it.
  FThread Other;
  Other.ThreadSlot = 1;
  Rhi.JoinWords[5] = 2u;
  // The refused join leaves the join word as it was. Since no other thread is joined, it also sets
  // the status word to 2, the value the merge waits for.
  EXPECT_EQ(Rhi.JoinCommandSlot(Other, 5), 0);
  EXPECT_EQ(Rhi.JoinWords[5].load(), 2u);
  EXPECT_EQ(Rhi.StatusWords[5].load(), 2u);
  EXPECT_EQ(Other.CurrentCommandList, nullptr);
  EXPECT_EQ(Other.Dirtied, 0);
  // While another thread is still joined, the slot stays open.
  Rhi.JoinWords[6] = 2u | (1u << 6);
  EXPECT_EQ(Rhi.JoinCommandSlot(Other, 6), 0);
  EXPECT_EQ(Rhi.StatusWords[6].load(), 0u);
  // The table of contexts does not belong to Rhi or Worker, so the entry made by the join has to
  // be removed before both go out of scope.
  SetMantleContext(7, nullptr);
}

TEST_F(MantleCommandsTest, AnUnfinishedRecordingIndexStopsTheMergeWhichResumesThere) {
  MantleCommandSlots Rhi;
  Rhi.Head = &Main();
  FThread Worker;
  Worker.ThreadSlot = 1;
  // An entry queued by index carries no context. The merge has to find it through this table, in
  // the SlotContexts of the thread that joined the index.
  Rhi.Threads[1] = &Worker;
  ASSERT_EQ(Rhi.JoinCommandSlot(Worker, 3), 1);
  MantleCommandContext* Recorded = Worker.SlotContexts[3];
  CurrentCommandBuffer(*Recorded);
  MantleCommandContext* Direct = CreateMantleCommandContext(nullptr, nullptr, GR_QUEUE_UNIVERSAL);
  // The two forms of an entry: a null context with a recording index, looked up at merge time, and
  // a context given directly with index -1.
  Rhi.QueueMerge(nullptr, 3);
  Rhi.QueueMerge(Direct, -1);

  // Status 1 means not finished. The merge stops at the first entry and leaves Direct alone as
  // well, though it is ready, because the contexts must be submitted in queue order.
  Rhi.StatusWords[3] = 1;
  EXPECT_FALSE(Rhi.MergePendingContexts());
  EXPECT_EQ(Rhi.PendingRead, 0u);
  EXPECT_EQ(Rhi.Head, &Main()) << "nothing merged yet";
  Rhi.StatusWords[3] = 2;
  EXPECT_TRUE(Rhi.MergePendingContexts());
  // The read position is 0 again because the finished list is emptied and starts over, not because
  // nothing was read.
  EXPECT_EQ(Rhi.PendingRead, 0u);
  EXPECT_TRUE(Rhi.Pending.empty());
  EXPECT_EQ(Worker.SlotContexts[3], nullptr) << "taken out of the thread's table";
  // The chain: main, the worker's context, the direct one; each head submitted as the next came.
  EXPECT_EQ(Main().Child, Recorded);
  EXPECT_EQ(Recorded->Parent, &Main());
  EXPECT_FALSE(Recorded->bParentIsRoot) << "main has the root above it";
  EXPECT_EQ(Recorded->Child, Direct);
  EXPECT_EQ(Direct->Parent, Recorded);
  EXPECT_EQ(Rhi.Head, Direct);
  EXPECT_EQ(Count("grQueueSubmit"), 1u) << "the worker's buffer; main had recorded nothing";
  // The reset comes before the delete: it walks down the chain and cuts the links, so no context
  // keeps a pointer to Direct.
  ResetContext(Main());
  delete Direct;
  SetMantleContext(6, nullptr);
}

TEST_F(MantleCommandsTest, TheFrameEndSubmitsTheRenderingThreadsContextAndFilesItUnderTheRoot) {
  MantleCommandSlots Rhi;
  Rhi.Head = &Main();
  CurrentCommandBuffer(Main());
  // Read before the frame end, which itself moves the memory manager to the next slot.
  const uint32_t Slot = GetGpuMemoryManager().GetFrameSlot();
  EndCommandFrame(&Rhi);
  EXPECT_EQ(Details("grQueueSubmit"), std::vector<std::string>{"queue=0x1000 buffers=1 refs=0"});
  EXPECT_EQ(GetGpuMemoryManager().GetFrameSlot(), (Slot + 1) % 4);
  EXPECT_EQ(GetMantleContext(MantleMainContextIndex), &Main());
  EXPECT_EQ(Main().Parent, GetMantleChainRoot());
  EXPECT_EQ(GetMantleChainRoot()->Child, &Main());
  EXPECT_TRUE(Main().bParentIsRoot);
  EXPECT_EQ(Rhi.Head, &Main());
  EXPECT_TRUE(Main().Active.empty());
}

TEST_F(MantleCommandsTest, AWorkersCommandListIsMergedSubmittedAndReusedEmptyInTheNextFrame) {
  MantleCommandSlots Rhi;
  Rhi.Head = &Main();
  FThread Worker;
  Worker.ThreadSlot = 3;
  Rhi.Threads[3] = &Worker;
  std::vector<MantleCommandContext*> Lists;
  for (int Frame = 0; Frame < 2; ++Frame) {
    ClearMantleCalls();
    ASSERT_EQ(Rhi.JoinCommandSlot(Worker, 2), 1) << Frame;
    MantleCommandContext* Recorded = Worker.SlotContexts[2];
    Lists.push_back(Recorded);
    // The test thread plays worker 3 so that ThreadContext finds the joined list. The index goes
    // back to 0 before the main context is used again.
    GetPerThreadRenderState().ContextIndex = 3;
    EXPECT_EQ(ThreadContext(MantleContext_Universal), Recorded);
    // These two checks matter in the second pass, where the list comes back from the pool and must
    // carry neither buffers nor a parent over from the first frame.
    EXPECT_TRUE(Recorded->Active.empty()) << Frame;
    EXPECT_EQ(Recorded->Parent, nullptr) << Frame;
    // The single reference marks the worker's buffer: the submit log shows refs=1 for it and
    // refs=0 for the main context's, which makes their order visible.
    AddMemoryReference(*ThreadCommandBuffer(MantleContext_Universal), 0x42, true);
    GetPerThreadRenderState().ContextIndex = 0;
    CurrentCommandBuffer(Main());
    Rhi.QueueMerge(nullptr, 2);
    Rhi.StatusWords[2] = 2;
    EXPECT_TRUE(Rhi.MergePendingContexts());
    EndCommandFrame(&Rhi);
    // Main before the worker's list, then the list, which the frame end submits as the head.
    EXPECT_EQ(Details("grQueueSubmit"),
              (std::vector<std::string>{"queue=0x1000 buffers=1 refs=0", "queue=0x1000 buffers=1 refs=1"}))
        << Frame;
    EXPECT_EQ(GetMantleContext(8), nullptr) << "the list went back with the frame";
    EXPECT_EQ(Rhi.Head, &Main());
    EXPECT_EQ(Main().Child, nullptr);
    // The words are put back by hand, so that index 2 can be joined afresh in the second pass.
    Rhi.JoinWords[2] = 0;
    Rhi.StatusWords[2] = 0;
  }
  EXPECT_EQ(Lists[1], Lists[0]) << "the pool's list again";
}

}  // namespace
