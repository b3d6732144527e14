// Resource state tracking: which uses record a transition, what a merged child patches into its
// parent, and what the frame end leaves in the global record.
#include "MantleResourceStates.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "MantleCommands.h"
#include "MantleStateTestDevice.h"

namespace {

constexpr GR_IMAGE Image = 0x40000;
constexpr GR_GPU_MEMORY Memory = 0x50000;

class MantleResourceStatesTest : public FMantleTestDevice {
protected:
  // The transitions recorded since the last look: "old>new" per image transition.
  std::vector<std::string> Transitions() {
    std::vector<std::string> Found;
    for (const FMantleCall& Call : GetMantleCalls()) {
      if (Call.Name != "grCmdPrepareImages" && Call.Name != "grCmdPrepareMemoryRegions") continue;
      Found.push_back(Call.Detail.substr(Call.Detail.find(':') + 1));
    }
    ClearMantleCalls();
    return Found;
  }
  bool Use(uint32_t _State, uint32_t _Aspect = GR_IMAGE_ASPECT_COLOR) {
    return TransitionImage(Cache, 0, _State, Memory, Image, _Aspect, false, false, false);
  }
  const ImageStateEntry* Entry(const MantleCommandContext& _Context, uint32_t _Aspect = GR_IMAGE_ASPECT_COLOR) {
    return FindStateEntry(_Context.ImageStates, ImageStateKey(Image, _Aspect));
  }

  ImageStateCache Cache;
};

TEST(MantleStateListTest, EntriesStaySortedGrowByTheStepAndLeaveByImage) {
  ImageStateList List;
  List.Init(2, 3);
  for (uint32_t Key : {0x300u, 0x100u, 0x202u, 0x200u, 0x201u}) {
    ImageStateEntry Entry;
    Entry.Key = Key;
    Entry.State = Key;
    SetState(List, Entry);
  }
  EXPECT_EQ(List.Count, 5);
  EXPECT_EQ(List.Capacity, 5);
  const uint32_t Sorted[] = {0x100, 0x200, 0x201, 0x202, 0x300};
  for (int32_t Index = 0; Index < List.Count; ++Index) EXPECT_EQ(List.Entries[Index].Key, Sorted[Index]);
  // The same key replaces its entry.
  ImageStateEntry Replaced;
  Replaced.Key = 0x201;
  Replaced.State = 7;
  SetState(List, Replaced);
  EXPECT_EQ(List.Count, 5);
  EXPECT_EQ(FindStateEntry(List, 0x201)->State, 7u);
  // Every aspect of the image at 0x200 goes at once.
  RemoveStates(List, 0x202);
  ASSERT_EQ(List.Count, 2);
  EXPECT_EQ(List.Entries[0].Key, 0x100u);
  EXPECT_EQ(List.Entries[1].Key, 0x300u);
  uint32_t Position = 0;
  EXPECT_FALSE(FindState(List, 0x250, Position));
  EXPECT_EQ(Position, 1u);
  List.Free();

  // A step of 0 doubles.
  MemoryStateList Memories;
  Memories.Init(2, 0);
  for (GR_GPU_MEMORY Handle : {0x10u, 0x20u, 0x30u}) {
    MemoryStateEntry Entry;
    Entry.Memory = Handle;
    SetState(Memories, Entry);
  }
  EXPECT_EQ(Memories.Capacity, 4);
  Memories.Free();
}

TEST_F(MantleResourceStatesTest, CopiesNeedNoBarrierBetweenThemAndAShaderReadNeedsOneFromDataTransfer) {
  // The image starts as the frame end left it.
  uint32_t Aspect = GR_IMAGE_ASPECT_COLOR, State = IMAGE_STATE_FRAME_END;
  RegisterNewTarget(Image, Memory, false, &Aspect, &State, 1);
  Transitions();
  Use(IMAGE_STATE_COPY_SOURCE);
  Use(IMAGE_STATE_COPY_DESTINATION);
  EXPECT_TRUE(Transitions().empty());
  EXPECT_TRUE(Use(IMAGE_STATE_GRAPHICS_SHADER_READ_ONLY));
  EXPECT_EQ(Transitions(), (std::vector<std::string>{"0x1300>0x1301/0x1700"}));
  // The context expected the image in its first state of the frame.
  EXPECT_EQ(Entry(*Context)->FirstState, (uint32_t)IMAGE_STATE_COPY_SOURCE);
  EXPECT_EQ(Entry(*Context)->State, (uint32_t)IMAGE_STATE_GRAPHICS_SHADER_READ_ONLY);
}

TEST_F(MantleResourceStatesTest, RepeatingAStateOutsideTheNoRepeatSetIsABarrierEachTime) {
  struct FRow {
    uint32_t State;
    size_t Expected;
  };
  const FRow Rows[] = {{IMAGE_STATE_GRAPHICS_SHADER_WRITE, 2}, {IMAGE_STATE_GRAPHICS_SHADER_READ_ONLY, 1}};
  for (const FRow& Row : Rows) {
    NextFrame();
    GetGlobalStateRecord().Images.Empty();
    Transitions();
    Use(Row.State);
    Use(Row.State);
    EXPECT_EQ(Transitions().size(), Row.Expected) << Row.State;
  }
}

TEST_F(MantleResourceStatesTest, UsesAddTheMemoryReadOnlyForShaderReads) {
  Use(IMAGE_STATE_GRAPHICS_SHADER_READ_ONLY);
  // The transition referenced it read-write; a read in a new buffer references it read-only.
  NextCommandBuffer(*Context, 0, true);
  Use(IMAGE_STATE_GRAPHICS_SHADER_READ_ONLY);
  const std::vector<GR_MEMORY_REF>& Refs = CurrentCommandBuffer(*Context)->MemoryRefs;
  ASSERT_EQ(Refs.size(), 1u);
  EXPECT_EQ(Refs[0].mem, Memory);
  EXPECT_EQ(Refs[0].flags, 1u);
  // Skipping the reference adds none.
  NextCommandBuffer(*Context, 0, true);
  TransitionImage(Cache, 0, IMAGE_STATE_GRAPHICS_SHADER_READ_ONLY, Memory, Image, GR_IMAGE_ASPECT_COLOR, false, false,
                  true);
  EXPECT_TRUE(CurrentCommandBuffer(*Context)->MemoryRefs.empty());
}

TEST_F(MantleResourceStatesTest, AMergedChildPatchesItsFirstUseIntoTheParent) {
  // The parent leaves the image as a render target.
  Use(IMAGE_STATE_TARGET_RENDER_ACCESS_OPTIMAL);
  MantleCommandContext* Child = CreateMantleCommandContext(nullptr, nullptr, GR_QUEUE_UNIVERSAL);
  // A deferred thread's context knows nothing of the parent: it records no transition.
  Transitions();
  TransitionImageState(*Child, Memory, Image, IMAGE_STATE_GRAPHICS_SHADER_READ_ONLY, GR_IMAGE_ASPECT_COLOR, false,
                       false, 0, 0, false, false);
  EXPECT_TRUE(Transitions().empty());
  EXPECT_EQ(Entry(*Child)->FirstState, (uint32_t)IMAGE_STATE_GRAPHICS_SHADER_READ_ONLY);

  Child->Parent = Context;
  MergeIntoParent(*Child);
  EXPECT_EQ(Transitions(), (std::vector<std::string>{"0x130a>0x1301/0x1700"}));
  EXPECT_EQ(Entry(*Context)->State, (uint32_t)IMAGE_STATE_GRAPHICS_SHADER_READ_ONLY);
  // Merging again in the same state patches nothing.
  MergeIntoParent(*Child);
  EXPECT_TRUE(Transitions().empty());
  Child->Parent = nullptr;
  delete Child;
}

TEST_F(MantleResourceStatesTest, ANewTargetStartsUninitialised) {
  const uint32_t Aspects[] = {GR_IMAGE_ASPECT_DEPTH, GR_IMAGE_ASPECT_STENCIL};
  const uint32_t States[] = {IMAGE_STATE_UNINITIALIZED_TARGET, IMAGE_STATE_UNINITIALIZED_TARGET};
  RegisterNewTarget(Image, Memory, false, Aspects, States, 2);
  Transitions();
  Use(IMAGE_STATE_TARGET_RENDER_ACCESS_OPTIMAL, GR_IMAGE_ASPECT_DEPTH);
  Use(IMAGE_STATE_TARGET_RENDER_ACCESS_OPTIMAL, GR_IMAGE_ASPECT_STENCIL);
  EXPECT_EQ(Transitions(), (std::vector<std::string>{"0x1309>0x130a/0x1701", "0x1309>0x130a/0x1702"}));
  // A key already known keeps its state.
  const uint32_t Later[] = {IMAGE_STATE_DATA_TRANSFER, IMAGE_STATE_DATA_TRANSFER};
  RegisterNewTarget(Image, Memory, false, Aspects, Later, 2);
  EXPECT_EQ(FindStateEntry(GetGlobalStateRecord().Images, ImageStateKey(Image, GR_IMAGE_ASPECT_DEPTH))->State,
            (uint32_t)IMAGE_STATE_UNINITIALIZED_TARGET);
}

TEST_F(MantleResourceStatesTest, ACpuVisibleImageIsBackInDataTransferAfterTheFrameEnd) {
  TransitionImage(Cache, 0, IMAGE_STATE_GRAPHICS_SHADER_READ_ONLY, Memory, Image, GR_IMAGE_ASPECT_COLOR, true, false,
                  false);
  Transitions();
  ReconcileChainIntoGlobal(*Root);
  EXPECT_EQ(Transitions(), (std::vector<std::string>{"0x1301>0x1300/0x1700"}));
  const ImageStateEntry* Global = FindStateEntry(GetGlobalStateRecord().Images, ImageStateKey(Image, GR_IMAGE_ASPECT_COLOR));
  ASSERT_TRUE(Global);
  EXPECT_EQ(Global->State, (uint32_t)IMAGE_STATE_FRAME_END);
  // The next frame's first copy needs no barrier; a shader read needs one from data transfer.
  NextFrame();
  Transitions();
  TransitionImage(Cache, 0, IMAGE_STATE_COPY_SOURCE, Memory, Image, GR_IMAGE_ASPECT_COLOR, true, false, false);
  EXPECT_TRUE(Transitions().empty());
}

TEST_F(MantleResourceStatesTest, RemovalsWaitForTheirFrameSlotToComeRound) {
  Use(IMAGE_STATE_GRAPHICS_SHADER_READ_ONLY);
  ReconcileChainIntoGlobal(*Root);
  ASSERT_TRUE(FindStateEntry(GetGlobalStateRecord().Images, ImageStateKey(Image, GR_IMAGE_ASPECT_COLOR)));
  QueueImageStateRemoval(Image);
  for (int Frame = 0; Frame < 3; ++Frame) {
    GetGpuMemoryManager().EndMemoryFrame();
    ApplyStateRemovals();
    EXPECT_TRUE(FindStateEntry(GetGlobalStateRecord().Images, ImageStateKey(Image, GR_IMAGE_ASPECT_COLOR))) << Frame;
  }
  GetGpuMemoryManager().EndMemoryFrame();
  ApplyStateRemovals();
  EXPECT_FALSE(FindStateEntry(GetGlobalStateRecord().Images, ImageStateKey(Image, GR_IMAGE_ASPECT_COLOR)));
  EXPECT_FALSE(FindStateEntry(Root->ImageStates, ImageStateKey(Image, GR_IMAGE_ASPECT_COLOR)));
}

TEST_F(MantleResourceStatesTest, MemoryRepeatedOutsideItsNoRepeatSetIsABarrierEachTime) {
  TransitionMemoryState(*Context, Memory, 0x1201, false, false, 0, 0, false);
  TransitionMemoryState(*Context, Memory, 0x1201, false, true, 0x1201, 0x1201, false);
  EXPECT_EQ(Transitions(), (std::vector<std::string>{"0x1200>0x1201"}));
  TransitionMemoryState(*Context, Memory, 0x1202, false, false, 0, 0, false);
  TransitionMemoryState(*Context, Memory, 0x1202, false, false, 0, 0, false);
  EXPECT_EQ(Transitions(), (std::vector<std::string>{"0x1201>0x1202", "0x1202>0x1202"}));
}

TEST_F(MantleResourceStatesTest, ADeferredThreadsContextMergedAtFrameEndLeavesItsStatesInTheGlobalRecord) {
  MantleCommandSlots Rhi;
  Rhi.Head = Context;
  // The rendering thread leaves the image a target; a deferred thread then reads it.
  Use(IMAGE_STATE_TARGET_RENDER_ACCESS_OPTIMAL);
  MantleCommandContext* Deferred = CreateMantleCommandContext(nullptr, nullptr, GR_QUEUE_UNIVERSAL);
  GetPerThreadRenderState().ContextIndex = 1;
  TransitionImageState(*Deferred, Memory, Image, IMAGE_STATE_GRAPHICS_SHADER_READ_ONLY, GR_IMAGE_ASPECT_COLOR, false,
                       false, 0, 0, false, false);
  GetPerThreadRenderState().ContextIndex = 0;
  Transitions();

  Rhi.QueueMerge(Deferred, -1);
  EXPECT_TRUE(Rhi.MergePendingContexts());
  // The patch went into the rendering thread's buffer, which was submitted before the deferred one.
  const std::vector<std::string> Names = GetMantleCallNames("gr");
  const auto Prepare = std::find(Names.begin(), Names.end(), "grCmdPrepareImages");
  ASSERT_NE(Prepare, Names.end());
  EXPECT_NE(std::find(Prepare, Names.end(), "grQueueSubmit"), Names.end());
  EXPECT_EQ(Transitions(), (std::vector<std::string>{"0x130a>0x1301/0x1700"}));
  EXPECT_EQ(Rhi.Head, Deferred);

  ReconcileChainIntoGlobal(*Root);
  const ImageStateEntry* Global = FindStateEntry(GetGlobalStateRecord().Images, ImageStateKey(Image, GR_IMAGE_ASPECT_COLOR));
  ASSERT_TRUE(Global);
  EXPECT_EQ(Global->State, (uint32_t)IMAGE_STATE_GRAPHICS_SHADER_READ_ONLY);
  Context->Child = nullptr;
  delete Deferred;
}

TEST_F(MantleResourceStatesTest, MemoryIsPatchedAtMergeAndCpuVisibleMemoryReturnsToDataTransfer) {
  // The parent reads the memory as indices; the child, not knowing, first reads it in a shader.
  TransitionMemoryState(*Context, Memory, MEMORY_STATE_INDEX_DATA, true, false, 0, 0, false);
  MantleCommandContext* Child = CreateMantleCommandContext(nullptr, nullptr, GR_QUEUE_UNIVERSAL);
  TransitionMemoryState(*Child, Memory, MEMORY_STATE_GRAPHICS_SHADER_READ_ONLY, true, false, 0, 0, false);
  Transitions();
  Child->Parent = Context;
  MergeIntoParent(*Child);
  EXPECT_EQ(Transitions(), (std::vector<std::string>{"0x1208>0x1201"}));

  // The frame end takes CPU-visible memory back to data transfer, recorded as the back end's own
  // frame-end state.
  Child->Parent = nullptr;
  delete Child;
  ReconcileChainIntoGlobal(*Root);
  EXPECT_EQ(Transitions(), (std::vector<std::string>{"0x1201>0x1200"}));
  const MemoryStateEntry* Global = FindStateEntry(GetGlobalStateRecord().Memories, (uint32_t)Memory);
  ASSERT_TRUE(Global);
  EXPECT_EQ(Global->State, (uint32_t)MEMORY_STATE_FRAME_END);
}

}  // namespace
