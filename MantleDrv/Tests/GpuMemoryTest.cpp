// The GPU memory manager: heap ranking, pools, sub-allocation, maps, deferred frees and priorities.
#include "MantleTestDevice.h"

#include <cstring>

#include "UnClock.h"

namespace {

// Fixture of the tests below. They reach the manager through Manager(), and a test that needs
// other heaps or failing calls restarts the device with a machine of its own.
class GpuMemoryTest : public MantleDeviceTest {
protected:
  GpuMemoryManager& Manager() { return GetGpuMemoryManager(); }

  // A machine with one local heap of that size (not CPU-visible) and the default coherent system heap.
  static FMantleMachine OneLocalHeap(uint64_t _Size) {
    FMantleMachine Machine;
    std::vector<GR_MEMORY_HEAP_PROPERTIES> Heaps = DefaultMantleHeaps();
    Heaps[0].heapSize = _Size;
    // Removing the default heap 1, the CPU-visible local one, moves the system heap from index 2
    // to index 1.
    Heaps.erase(Heaps.begin() + 1);
    Machine.Gpus[0].Heaps = Heaps;
    return Machine;
  }

  // Copies the whole array, so a comparison also covers the unused places, and widens the bytes to
  // int so that a failure prints numbers instead of characters.
  static std::vector<int> List(const uint8_t (&_Heaps)[MantleHeapRoom]) {
    return std::vector<int>(_Heaps, _Heaps + MantleHeapRoom);
  }

  // Heap 0 as the only candidate list.
  static constexpr uint8_t LocalHeap[MantleHeapRoom] = {0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
};

TEST_F(GpuMemoryTest, HeapsAreRankedByFlagsOrWeightsAndNoneQualifyingLeavesTheListEmpty) {
  // Heaps: 0 local, 1 local CPU-visible, 2 remote CPU-visible and coherent.
  struct Case {
    const char* Name;
    uint32_t Flags;
    float CpuWrite, GpuRead;
    uint32_t MemoryType;
    std::vector<int> Expected;
  };
  // 0xFF marks an unused place, and every expected list is filled up with it to the length that
  // List returns.
  const std::vector<int> None(8, 0xFF);
  auto With = [](std::vector<int> _First) {
    _First.resize(8, 0xFF);
    return _First;
  };
  // Expected holds heap indices, best first. The flags act as a filter: CPU-visible drops heap 0,
  // and asking for coherent as well leaves only heap 2. No heap has the memory type 0x2F7F, so the
  // last list stays empty.
  const Case Cases[] = {
      {"no flags: every heap, equally", 0, 0, 0, 0, With({0, 1, 2})},
      {"CPU-visible: weighted by CPU write and GPU read", GR_MEMORY_HEAP_CPU_VISIBLE, 0, 0, 0, With({1, 2})},
      {"exactly the flags first", GR_MEMORY_HEAP_CPU_VISIBLE | GR_MEMORY_HEAP_CPU_GPU_COHERENT, 0, 0, 0, With({2})},
      {"GPU reads only", 0, 0, 1.0f, 0, With({0, 1, 2})},
      {"local memory only", 0, 0, 0, GR_HEAP_MEMORY_LOCAL, With({0, 1})},
      {"no heap qualifies", GR_MEMORY_HEAP_CPU_VISIBLE, 0, 0, 0x2F7F, None},
  };
  for (const Case& C : Cases) {
    uint8_t Out[MantleHeapRoom];
    Manager().RankHeaps(Out, nullptr, C.Flags, C.CpuWrite, 0, 0, C.GpuRead, C.MemoryType);
    EXPECT_EQ(List(Out), C.Expected) << C.Name;
  }
  // The reversed list shows where ties get their order from: by heap index the result would be 0,
  // 1, 2, but heap 2 stays ahead of heap 1 as it does in the candidates.
  uint8_t Candidates[MantleHeapRoom] = {2, 1, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  uint8_t Out[MantleHeapRoom];
  Manager().RankHeaps(Out, Candidates, 0, 0, 0, 0, 0, 0);
  EXPECT_EQ(List(Out), With({0, 2, 1})) << "a heap without flags first; equal scores keep the candidates' order";

  // A dedicated allocation over an empty ranking fails in grAllocMemory.
  GpuMemoryBlock* Block = nullptr;
  EXPECT_NE(Manager().AllocateMemory(4096, Block, GpuPool_Dedicated, GpuClass_Buffer, GR_MEMORY_HEAP_CPU_VISIBLE, 0,
                                     false, nullptr, GR_MEMORY_PRIORITY_NORMAL, 0, 0x2F7F),
            GR_SUCCESS);
  EXPECT_EQ(Block, nullptr);
  // The recorded call has nothing after "heaps=", which shows that the manager passed the empty
  // ranking on and the refusal came from the driver call.
  EXPECT_EQ(Details("grAllocMemory"), std::vector<std::string>{"4096 heaps= priority=0x1100"});
}

TEST_F(GpuMemoryTest, APooledRequestWithoutAHeapFailsOutOfGpuMemory) {
  const uint8_t NoHeap[MantleHeapRoom] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  // Unlike a dedicated request, a pooled one is refused by the manager itself: with no heap to
  // hold a pool, it never gets as far as the driver.
  for (uint32_t Kind : {GpuPool_Shared, GpuPool_Linear}) {
    GpuMemoryBlock* Block = nullptr;
    EXPECT_EQ(Manager().AllocateMemory(256, Block, Kind, GpuClass_Buffer, 0, 16, false, NoHeap,
                                       GR_MEMORY_PRIORITY_NORMAL, 0, 0),
              GR_ERROR_OUT_OF_GPU_MEMORY)
        << Kind;
    EXPECT_EQ(Block, nullptr);
  }
  EXPECT_EQ(Count("grAllocMemory"), 0u) << "no pool is made";
}

TEST_F(GpuMemoryTest, SharedPoolsAreAThirtySecondOfTheHeapClampedAndDoubledToFit) {
  struct Case {
    uint64_t HeapSize, Request, PoolSize;
  };
  // A thirty-second of 1 GiB is 32 MiB, and for the 100 MiB request that doubles to 64 and then
  // 128. For 64 MiB the share is 2 MiB, raised to 4, and for 8 GiB it is 256 MiB, cut to 64.
  const Case Cases[] = {
      {1ull << 30, 100ull << 20, 128ull << 20},  // past the 64 MiB clamp: doubled until it fits
      {1ull << 30, 4096, 32ull << 20},           // a thirty-second of the heap
      {64ull << 20, 4096, 4ull << 20},           // at least 4 MiB
      {8ull << 30, 4096, 64ull << 20},           // at most 64 MiB
  };
  for (const Case& C : Cases) {
    // Each case needs a device without pools, because a pool left from the case before could serve
    // the request and its size would be measured instead.
    Stop();
    Start(OneLocalHeap(C.HeapSize));
    GpuMemoryBlock* Block = nullptr;
    ASSERT_EQ(Manager().AllocateMemory(C.Request, Block, GpuPool_Shared, GpuClass_Texture, 0, 256, false, LocalHeap,
                                       GR_MEMORY_PRIORITY_NORMAL, 0, 0),
              GR_SUCCESS)
        << C.HeapSize;
    ASSERT_EQ(Manager().GetSharedPools(0).size(), 1u);
    EXPECT_EQ(Manager().GetSharedPools(0)[0]->Size, C.PoolSize) << C.HeapSize << " " << C.Request;
    EXPECT_EQ(Block->Offset, 0u);
    EXPECT_EQ(Block->Pool, Manager().GetSharedPools(0)[0]);
    delete Block;
  }
}

TEST_F(GpuMemoryTest, SharedPoolsPlaceFirstFitAndAFreedRangeIsReusedAtOnce) {
  // Every block is aligned to 256, so a 16-byte block in effect keeps the next one 256 bytes away.
  auto Place = [this](uint64_t _Size) {
    GpuMemoryBlock* Block = nullptr;
    EXPECT_EQ(Manager().AllocateMemory(_Size, Block, GpuPool_Shared, GpuClass_Buffer, 0, 256, false, LocalHeap,
                                       GR_MEMORY_PRIORITY_NORMAL, 0, 0),
              GR_SUCCESS);
    return Block;
  };
  GpuMemoryBlock* First = Place(16);
  GpuMemoryBlock* Second = Place(16);
  EXPECT_EQ(First->Offset, 0u);
  EXPECT_EQ(Second->Offset, 256u);
  EXPECT_EQ(First->Memory, Second->Memory);
  delete First;
  GpuMemoryBlock* Third = Place(16);
  EXPECT_EQ(Third->Offset, 0u);
  // The gap between the third block, ending at 16, and the second at 256 is too small for 300
  // bytes. The second ends at 272, and the next multiple of 256 is 512.
  GpuMemoryBlock* Fourth = Place(300);
  EXPECT_EQ(Fourth->Offset, 512u) << "past the second, aligned";
  // The free bytes from 16 to 256 hold no aligned start, nor do those from 272 to 512. The fourth
  // block ends at 512 + 300 = 812, which rounds up to 1024.
  GpuMemoryBlock* Fifth = Place(16);
  EXPECT_EQ(Fifth->Offset, 1024u) << "the gaps left are aligned away";
  for (GpuMemoryBlock* Block : {Second, Third, Fourth, Fifth}) delete Block;
  // The emptied pool stays in the list, so it can still be looked up here and has no blocks
  // chained to it.
  EXPECT_EQ(Manager().GetSharedPools(0)[0]->FirstBlock, nullptr);
  EXPECT_EQ(Count("grFreeMemory"), 0u) << "a pool keeps its memory";
}

TEST_F(GpuMemoryTest, ALinearPoolUsedInASlotIsResetWhenThatSlotComesRoundAgain) {
  GpuMemoryManager& M = Manager();
  // Leaving slot 0 first makes sure that the pool is tied to the slot it was used in and not just
  // to the initial one.
  M.EndMemoryFrame();  // frame slot 1
  ASSERT_EQ(M.GetFrameSlot(), 1u);
  GpuMemoryBlock* Block = nullptr;
  ASSERT_EQ(M.AllocateMemory(1000, Block, GpuPool_Linear, GpuClass_Buffer, 0, 16, false, nullptr,
                             GR_MEMORY_PRIORITY_NORMAL, 0, 0),
            GR_SUCCESS);
  // The second argument is the heap index; heap 2 is the remote one.
  const std::vector<GpuMemoryPool*>& Pools = M.GetLinearPools(0, 2);
  ASSERT_EQ(Pools.size(), 1u) << "remote memory for a linear pool";
  GpuMemoryPool& Pool = *Pools[0];
  EXPECT_EQ(Pool.Size, (uint64_t)GpuLinearPoolSize);
  EXPECT_EQ(Pool.Cursor, 1000u);
  // From slot 1 these ends lead to slots 2, 3, 0 and 1, so only the fourth comes back to the
  // pool's slot and resets it. A FrameSlot of -1 means that no slot holds the pool.
  for (int End = 1; End <= 4; ++End) {
    M.EndMemoryFrame();
    EXPECT_EQ(Pool.Cursor, End < 4 ? 1000u : 0u) << End;
    EXPECT_EQ(Pool.FrameSlot, End < 4 ? 1 : -1) << End;
  }
  // The reset keeps the old fill level here, so the pool still shows that it was used in its last
  // turn.
  EXPECT_EQ(Pool.PreviousCursor, 1000u);
  // Meanwhile another slot cannot take from it: a second pool serves the frames in between.
  delete Block;
}

TEST_F(GpuMemoryTest, AnotherSlotsLinearPoolIsNotUsedAndLinearBlocksMapFreshMemoryEachTime) {
  GpuMemoryManager& M = Manager();
  GpuMemoryBlock* Block = nullptr;
  ASSERT_EQ(M.AllocateMemory(64, Block, GpuPool_Linear, GpuClass_Buffer, 0, 16, false, nullptr,
                             GR_MEMORY_PRIORITY_NORMAL, 0, 0),
            GR_SUCCESS);
  uint8_t* First = static_cast<uint8_t*>(M.MapBlock(*Block));
  ASSERT_TRUE(First);
  // Saved because the next map gives the block a new offset, while the bytes written through this
  // map stay at the old one.
  const uint64_t FirstOffset = Block->Offset;
  memset(First, 0xAB, 64);
  M.UnmapBlock(*Block);
  EXPECT_EQ(ReadMantleMemory(Block->Memory, FirstOffset, 1), std::vector<uint8_t>{0xAB});
  M.MapBlock(*Block);
  EXPECT_EQ(Block->Offset, FirstOffset + 64) << "every map of a linear block gets this frame's next memory";
  M.UnmapBlock(*Block);
  // This moves on to slot 1, which may not take from the pool that slot 0 has used, so the next
  // map has to make a second pool.
  M.EndMemoryFrame();
  M.MapBlock(*Block);
  EXPECT_EQ(M.GetLinearPools(0, 2).size(), 2u) << "the first pool is still frame slot 0's";
  // Three block maps led to only two driver maps, one for each pool.
  EXPECT_EQ(Count("grMapMemory"), 2u) << "each pool is mapped once and kept mapped";
  M.UnmapBlock(*Block);
  delete Block;
}

TEST_F(GpuMemoryTest, ASharedBlockMapsThroughAStagingBlockWhichTheUnmapCopiesBack) {
  GpuMemoryManager& M = Manager();
  GpuMemoryBlock* Block = nullptr;
  ASSERT_EQ(M.AllocateMemory(32, Block, GpuPool_Shared, GpuClass_Buffer, 0, 256, false, LocalHeap,
                             GR_MEMORY_PRIORITY_NORMAL, 0, 0),
            GR_SUCCESS);
  uint8_t* Address = static_cast<uint8_t*>(M.MapBlock(*Block));
  ASSERT_TRUE(Address);
  // Kept for the checks after the unmap, which clears Block->Staging[0]. The record belongs to the
  // context's pool, so its memory and offset are still read below.
  GpuMemoryBlock* Staging = Block->Staging[0];
  ASSERT_TRUE(Staging);
  EXPECT_NE(Staging->Memory, Block->Memory);
  EXPECT_TRUE(Staging->bMarked) << "one of the context's pooled records";
  // These bytes go to the staging memory; the block's own memory receives them only through the
  // copy that the unmap records.
  for (int Index = 0; Index < 32; ++Index) Address[Index] = (uint8_t)Index;
  // Drops the calls made by the allocation and the map, so the copy found below belongs to the
  // unmap.
  ClearMantleCalls();
  EXPECT_EQ(M.UnmapBlock(*Block), GR_SUCCESS);
  EXPECT_EQ(Block->Staging[0], nullptr);
  EXPECT_EQ(Details("grCmdCopyMemory"),
            std::vector<std::string>{Hex(Staging->Memory) + "->" + Hex(Block->Memory) + " " +
                                     std::to_string(Staging->Offset) + ">" + std::to_string(Block->Offset) + "+32"});
  std::vector<uint8_t> Expected(32);
  for (int Index = 0; Index < 32; ++Index) Expected[Index] = (uint8_t)Index;
  EXPECT_EQ(ReadMantleMemory(Block->Memory, Block->Offset, 32), Expected);
  // The copy's buffer carries both memories.
  const MantleCommandBuffer& Buffer = *Main().Active.back();
  // The source is referenced first and as read-only, the written block second.
  ASSERT_EQ(Buffer.MemoryRefs.size(), 2u);
  EXPECT_EQ(Buffer.MemoryRefs[0].flags, (uint32_t)GR_MEMORY_REF_READ_ONLY);
  EXPECT_EQ(Buffer.MemoryRefs[1].mem, Block->Memory);
  // Unmapped without a staging block, a shared block is refused.
  EXPECT_EQ(M.UnmapBlock(*Block), GR_ERROR_UNAVAILABLE);
  delete Block;
}

TEST_F(GpuMemoryTest, WhenNoMemoryMapsAMapAnswersNullAndTheUnmapCopiesNothing) {
  Stop();
  FMantleMachine Machine;
  // The failure has to be set before the device starts, so that no pool can get a mapping
  // beforehand.
  Machine.FailingCalls = {"grMapMemory"};
  Start(Machine);
  GpuMemoryManager& M = Manager();
  GpuMemoryBlock* Block = nullptr;
  // Placing a shared block needs no mapping, so this succeeds even though every map fails.
  ASSERT_EQ(M.AllocateMemory(32, Block, GpuPool_Shared, GpuClass_Buffer, 0, 256, false, LocalHeap,
                             GR_MEMORY_PRIORITY_NORMAL, 0, 0),
            GR_SUCCESS);
  EXPECT_EQ(M.MapBlock(*Block), nullptr);
  EXPECT_NE(M.UploadToLinearBlock(4, 4, "0123456789abcdef", false), nullptr) << "placed, left unwritten";
  M.UnmapBlock(*Block);
  // The failed map left no data to carry over, and a copy here would overwrite the block with
  // memory that nobody wrote.
  EXPECT_EQ(Count("grCmdCopyMemory"), 0u);
  delete Block;
}

TEST_F(GpuMemoryTest, FreesAndDestroysWaitFourFrameEnds) {
  GpuMemoryManager& M = Manager();
  GpuMemoryBlock* Block = nullptr;
  ASSERT_EQ(M.AllocateMemory(4096, Block, GpuPool_Dedicated, GpuClass_Buffer, GR_MEMORY_HEAP_CPU_VISIBLE, 0, false,
                             nullptr, GR_MEMORY_PRIORITY_NORMAL, 0, 0),
            GR_SUCCESS);
  EXPECT_EQ(M.GetDedicatedBlockCount(), 1u);
  // The handle is saved because the block is deleted before the driver frees its memory.
  const GR_GPU_MEMORY Memory = Block->Memory;
  M.DeferDestroyObject(0x999);
  // A second entry would show up as two "0x999" details at the fourth frame end.
  M.DeferDestroyObject(0x999);  // once per object
  delete Block;
  // The block leaves the count at once; only the release of its memory waits.
  EXPECT_EQ(M.GetDedicatedBlockCount(), 0u);
  // Were the memory already freed by the delete, that call would be wiped here and the check at
  // the fourth end would fail.
  ClearMantleCalls();
  // The recorded details add up over the loop, so the last round also proves that each call was
  // made exactly once.
  for (int End = 1; End <= 4; ++End) {
    M.EndMemoryFrame();
    EXPECT_EQ(Details("grFreeMemory"), End < 4 ? std::vector<std::string>{} : std::vector<std::string>{Hex(Memory)})
        << End;
    EXPECT_EQ(Details("grDestroyObject"), End < 4 ? std::vector<std::string>{} : std::vector<std::string>{"0x999"})
        << End;
  }
  EXPECT_EQ(M.GetFrameEpoch(), 4u);
}

TEST_F(GpuMemoryTest, ObjectsAreBoundInTheirRankedHeapsAndLinearOnesAtEachMap) {
  GpuMemoryManager& M = Manager();
  GR_IMAGE_CREATE_INFO Info;
  Info.extent.width = Info.extent.height = 4;
  GR_IMAGE Image = 0, Staged = 0;
  ASSERT_EQ(grCreateImage(Device.Device, &Info, &Image), GR_SUCCESS);
  ASSERT_EQ(grCreateImage(Device.Device, &Info, &Staged), GR_SUCCESS);
  ClearMantleCalls();
  GpuMemoryBlock* Target = nullptr;
  // The GPU read weight of 1.0 is what puts local heap 0 first; no flags are asked for.
  ASSERT_EQ(M.BindObjectMemory(Image, Target, GpuPool_Shared, 0, GpuClass_Target, 0, 0, 0, 1.0f, 0), GR_SUCCESS);
  EXPECT_EQ(Target->Object, Image);
  EXPECT_EQ(Details("grBindObjectMemory"), std::vector<std::string>{Hex(Image) + " " + Hex(Target->Memory) + "+0"});
  uint32_t Priority = 0, Heap = 0;
  ASSERT_TRUE(DescribeMantleMemory(Target->Memory, nullptr, &Priority, &Heap));
  EXPECT_EQ(Heap, 0u) << "GPU reads: local memory first";
  EXPECT_EQ(Priority, (uint32_t)GR_MEMORY_PRIORITY_HIGH) << "target pools are high priority";

  GpuMemoryBlock* Texture = nullptr;
  ASSERT_EQ(M.BindObjectMemory(Staged, Texture, GpuPool_Linear, GR_MEMORY_HEAP_CPU_VISIBLE, GpuClass_Texture, 0, 0, 0,
                               0, 0),
            GR_SUCCESS);
  EXPECT_EQ(Texture->Size, 65536u);
  // The one bind counted so far is the target's. A linear block gets its place only when it is
  // mapped, so there is nothing yet to bind the texture to.
  EXPECT_EQ(Count("grBindObjectMemory"), 1u) << "bound when mapped";
  ASSERT_TRUE(M.MapBlock(*Texture));
  EXPECT_EQ(Count("grBindObjectMemory"), 2u);
  EXPECT_EQ(Texture->Pool->LiveCount, 1);
  M.UnmapBlock(*Texture);
  delete Texture;
  delete Target;
}

TEST_F(GpuMemoryTest, UnusedLinearPoolsDropToTheUnusedPriorityAndUsedOnesComeBack) {
  GpuMemoryManager& M = Manager();
  GpuMemoryBlock* Block = nullptr;
  ASSERT_EQ(M.AllocateMemory(64, Block, GpuPool_Linear, GpuClass_Buffer, 0, 16, false, nullptr,
                             GR_MEMORY_PRIORITY_NORMAL, 0, 0),
            GR_SUCCESS);
  GpuMemoryPool& Pool = *M.GetLinearPools(0, 2)[0];
  const GR_GPU_MEMORY Memory = Pool.MainBlock->Memory;
  // Four ends bring slot 0 round again. The pool is emptied, but it was used during that turn and
  // so keeps its normal priority.
  for (int End = 0; End < 4; ++End) M.EndMemoryFrame();  // reset: its use is remembered
  EXPECT_EQ(Pool.AppliedPriority, (uint32_t)GR_MEMORY_PRIORITY_NORMAL);
  for (int End = 0; End < 4; ++End) M.EndMemoryFrame();  // nothing in it for a whole turn
  EXPECT_EQ(Pool.AppliedPriority, (uint32_t)GR_MEMORY_PRIORITY_UNUSED);
  uint32_t Priority = 0;
  // Asks the test device as well, because AppliedPriority is only the manager's own note of what
  // it requested.
  DescribeMantleMemory(Memory, nullptr, &Priority, nullptr);
  EXPECT_EQ(Priority, (uint32_t)GR_MEMORY_PRIORITY_UNUSED);
  // Taken from again, it asks for its class's priority at once.
  ASSERT_EQ(M.AllocateMemory(64, Block, GpuPool_Linear, GpuClass_Buffer, 0, 16, true, nullptr,
                             GR_MEMORY_PRIORITY_NORMAL, 0, 0),
            GR_SUCCESS);
  EXPECT_EQ(Pool.AppliedPriority, (uint32_t)GR_MEMORY_PRIORITY_NORMAL);
  delete Block;
}

TEST_F(GpuMemoryTest, WithALocalCopyTheFlushCopiesEachUsedPoolOnTheDmaQueueAndTheDrawsWait) {
  GpuMemoryManager& M = Manager();
  // Switched on before the first upload, so the pool made for that upload gets a CopyBlock beside
  // its main block.
  M.SetLocalCopy(true);
  char Data[64];
  for (int Index = 0; Index < 64; ++Index) Data[Index] = "0123456789abcdef"[Index % 16];
  // Four elements of 16 bytes make 64, the length of the copy expected below.
  GpuMemoryBlock* Block = M.UploadToLinearBlock(4, 16, Data, false);
  ASSERT_TRUE(Block);
  GpuMemoryPool& Pool = *Block->Pool;
  ASSERT_TRUE(Pool.CopyBlock);
  EXPECT_EQ(Block->Memory, Pool.CopyBlock->Memory) << "the GPU reads the local copy";
  // Gives the main context an open command buffer, to which the flush can attach the wait for the
  // copy.
  CurrentCommandBuffer(Main());
  ClearMantleCalls();
  M.FlushAllLinearPools();
  EXPECT_EQ(Details("grCmdCopyMemory"),
            std::vector<std::string>{Hex(Pool.MainBlock->Memory) + "->" + Hex(Pool.CopyBlock->Memory) + " 0>0+64"});
  // A single submit carries the copy, and its two references are the pool's main memory and its
  // local copy.
  EXPECT_EQ(Details("grQueueSubmit"), std::vector<std::string>{"queue=0x300200 buffers=1 refs=2"});
  EXPECT_EQ(Count("grSignalQueueSemaphore"), 1u);
  // The semaphore signalled after the copy has to be waited for before the draws of this buffer,
  // or they could read the local memory too early.
  ASSERT_EQ(Main().Active.back()->WaitBefore.size(), 1u);
  EXPECT_EQ(ReadMantleMemory(Pool.CopyBlock->Memory, 0, 4), (std::vector<uint8_t>{'0', '1', '2', '3'}));
  EXPECT_TRUE(Pool.bCopyIssued);
  // The flush also gives up the mapping, so the CPU can no longer write to memory whose copy has
  // been issued.
  EXPECT_EQ(Pool.Mapping, nullptr);
  // No further sub-allocation in this frame slot: a second pool serves the rest of the frame.
  M.UploadToLinearBlock(1, 16, Data, false);
  // Only 64 bytes of the first pool are used, so it is the issued copy and not a lack of room that
  // calls for a second one.
  EXPECT_EQ(M.GetLinearPools(0, 2).size(), 2u);
}

TEST_F(GpuMemoryTest, IdleTexturePoolsGoAfterThirtySeconds) {
  GpuMemoryManager& M = Manager();
  GR_IMAGE_CREATE_INFO Info;
  Info.extent.width = Info.extent.height = 4;
  GR_IMAGE Image = 0;
  ASSERT_EQ(grCreateImage(Device.Device, &Info, &Image), GR_SUCCESS);
  GpuMemoryBlock* Texture = nullptr;
  ASSERT_EQ(M.BindObjectMemory(Image, Texture, GpuPool_Linear, GR_MEMORY_HEAP_CPU_VISIBLE, GpuClass_Texture, 0, 0, 0,
                               0, 0),
            GR_SUCCESS);
  // Read before the texture is deleted, since the pool is reached through the block and is itself
  // gone by the last check.
  const GR_GPU_MEMORY Memory = Texture->Pool->MainBlock->Memory;
  delete Texture;
  FScopedFakeClock Clock;
  // CPU-visible with no weights: the CPU-visible local heap ranks first.
  for (int End = 0; End < 8; ++End) M.EndMemoryFrame();
  // Of the eight ends, the first four reset the pool and the next four see a whole turn without
  // use, so it is still there but at the unused priority.
  ASSERT_EQ(M.GetLinearPools(0, 1).size(), 1u);
  EXPECT_EQ(M.GetLinearPools(0, 1)[0]->AppliedPriority, (uint32_t)GR_MEMORY_PRIORITY_UNUSED);
  // The fake clock stands at 29 seconds here and at 31 after the next step, one on each side of
  // the limit. Idle pools are looked at in EndMemoryFrame, so each step needs a frame end to take
  // effect.
  Clock.Advance(29.0);
  M.EndMemoryFrame();
  EXPECT_EQ(M.GetLinearPools(0, 1).size(), 1u);
  Clock.Advance(2.0);
  M.EndMemoryFrame();
  EXPECT_TRUE(M.GetLinearPools(0, 1).empty());
  // Removing the pool only queues its memory for release, so the count of four frame ends starts
  // here.
  ClearMantleCalls();
  for (int End = 0; End < 4; ++End) M.EndMemoryFrame();
  EXPECT_EQ(Details("grFreeMemory"), std::vector<std::string>{Hex(Memory)}) << "its memory four frame ends later";
}

}  // namespace
