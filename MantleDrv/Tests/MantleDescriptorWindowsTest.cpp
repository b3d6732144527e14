// Descriptor windows: ranges, deduplicated slot writes batched into runs, and the end of a window.
#include "MantleDescriptorWindows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MantleCommands.h"
#include "MantleStateTestDevice.h"

namespace {

class MantleDescriptorWindowsTest : public FMantleTestDevice {
protected:
  // The attach and clear calls since the last look, as "name first+count".
  std::vector<std::string> Writes() {
    std::vector<std::string> Found;
    for (const FMantleCall& Call : GetMantleCalls()) {
      if (Call.Name.rfind("grAttach", 0) == 0 || Call.Name == "grClearDescriptorSetSlots") {
        Found.push_back(Call.Name + " " + Call.Detail);
      }
    }
    ClearMantleCalls();
    return Found;
  }
  static GR_MEMORY_VIEW_ATTACH_INFO View(GR_GPU_MEMORY _Memory, uint64_t _Offset = 0) {
    GR_MEMORY_VIEW_ATTACH_INFO Info;
    Info.mem = _Memory;
    Info.offset = _Offset;
    Info.range = 256;
    Info.stride = 16;
    Info.format = 0x50013;
    return Info;
  }
};

TEST_F(MantleDescriptorWindowsTest, SlotsSetAgainUnchangedAreNotWritten) {
  MantleDescriptorWindow* Window = AcquireDescriptorRange(*Context, 8);
  FlushDescriptorWindow(*Window);
  Writes();

  SetImageViewSlot(*Window, 0, 0x5000, IMAGE_STATE_GRAPHICS_SHADER_READ_ONLY);
  SetMemoryViewSlot(*Window, 1, View(0x6000), 0x1201);
  FlushDescriptorWindow(*Window);
  EXPECT_EQ(Writes(), (std::vector<std::string>{"grAttachImageViewDescriptors 0+1", "grAttachMemoryViewDescriptors 1+1"}));

  // The same view and state; a memory view that differs only in its state.
  SetImageViewSlot(*Window, 0, 0x5000, IMAGE_STATE_GRAPHICS_SHADER_READ_ONLY);
  SetMemoryViewSlot(*Window, 1, View(0x6000), 0x1204);
  FlushDescriptorWindow(*Window);
  EXPECT_TRUE(Writes().empty());
  EXPECT_EQ(Window->MemoryViews[1].state, 0x1201u);

  // Another state of the image view is a new descriptor.
  SetImageViewSlot(*Window, 0, 0x5000, IMAGE_STATE_COMPUTE_SHADER_READ_ONLY);
  FlushDescriptorWindow(*Window);
  EXPECT_EQ(Writes(), (std::vector<std::string>{"grAttachImageViewDescriptors 0+1"}));
}

TEST_F(MantleDescriptorWindowsTest, ConsecutiveChangedSlotsOfOneKindAreOneAttach) {
  MantleDescriptorWindow* Window = AcquireDescriptorRange(*Context, 8);
  FlushDescriptorWindow(*Window);
  Writes();
  for (uint32_t Slot = 3; Slot <= 5; ++Slot) SetMemoryViewSlot(*Window, Slot, View(0x6000, Slot * 256), 0x1201);
  SetSamplerSlot(*Window, 6, 0x7000);
  FlushDescriptorWindow(*Window);
  EXPECT_EQ(Writes(), (std::vector<std::string>{"grAttachMemoryViewDescriptors 3+3", "grAttachSamplerDescriptors 6+1"}));
  GR_OBJECT Held = 0;
  EXPECT_EQ(DescribeMantleDescriptorSlot(Window->Set, 4, &Held), 1);
  EXPECT_EQ(Held, 0x6000u);
  EXPECT_EQ(DescribeMantleDescriptorSlot(Window->Set, 6, &Held), 3);

  // A slot taken by another kind drops its old entry; a null sampler empties the slot.
  SetImageViewSlot(*Window, 4, 0x5000, IMAGE_STATE_GRAPHICS_SHADER_READ_ONLY);
  SetSamplerSlot(*Window, 6, 0);
  FlushDescriptorWindow(*Window);
  EXPECT_EQ(Writes(), (std::vector<std::string>{"grAttachImageViewDescriptors 4+1", "grClearDescriptorSetSlots 6+1"}));
  EXPECT_EQ(Window->MemoryViews[4].mem, 0u);
  EXPECT_EQ(DescribeMantleDescriptorSlot(Window->Set, 6), 0);
}

TEST_F(MantleDescriptorWindowsTest, RangesFollowEachOtherAndBindAtTheirBase) {
  MantleDescriptorWindow* First = AcquireDescriptorRange(*Context, 10);
  EXPECT_EQ(First->Base, 0u);
  MantleDescriptorWindow* Second = AcquireDescriptorRange(*Context, 20);
  EXPECT_EQ(Second, First);
  EXPECT_EQ(Second->Base, 10u);
  EXPECT_EQ(Second->Length, 20u);
  // Slots are relative to the range.
  SetSamplerSlot(*Second, 2, 0x7000);
  EXPECT_EQ(Second->Samplers[12], 0x7000u);

  MantleCommandBuffer& Buffer = *CurrentCommandBuffer(*Context);
  ClearMantleCalls();
  BindDescriptorWindow(*Second, Buffer, GR_PIPELINE_BIND_POINT_GRAPHICS);
  const std::vector<FMantleCall> Calls = GetMantleCalls();
  ASSERT_EQ(Calls.size(), 1u);
  EXPECT_EQ(Calls[0].Detail, "0x1e01 " + Hex(Second->Set) + " 10");
  bool bReferenced = false;
  for (const GR_MEMORY_REF& Ref : Buffer.MemoryRefs) {
    if (Ref.mem == Second->Memory->Memory) bReferenced = Ref.flags == 1;
  }
  EXPECT_TRUE(bReferenced);
}

TEST_F(MantleDescriptorWindowsTest, EndingAWindowClearsWhatTheLastRangeLeftUsed) {
  // A first frame fills slots 20, 21 and 30 of the window.
  MantleDescriptorWindow* Window = AcquireDescriptorRange(*Context, 40);
  SetSamplerSlot(*Window, 20, 0x7000);
  SetSamplerSlot(*Window, 21, 0x7010);
  SetImageViewSlot(*Window, 30, 0x5000, IMAGE_STATE_GRAPHICS_SHADER_READ_ONLY);
  FlushDescriptorWindow(*Window);
  EndDescriptorWindow(*Window);
  EXPECT_FALSE(Window->bUpdating);

  // A later frame takes it back from the retired windows, from slot 0, and stops at 10: the rest
  // is cleared, one call per run of slots that held something.
  ResetContext(*Context);
  MantleDescriptorWindow* Again = AcquireDescriptorRange(*Context, 10);
  ASSERT_EQ(Again, Window);
  EXPECT_EQ(Again->Base, 0u);
  FlushDescriptorWindow(*Again);
  Writes();
  EndDescriptorWindow(*Again);
  EXPECT_EQ(Writes(), (std::vector<std::string>{"grClearDescriptorSetSlots 20+2", "grClearDescriptorSetSlots 30+1"}));
  EXPECT_EQ(Again->Base, 0u);
  EXPECT_EQ(Again->Length, 0u);
  EXPECT_EQ(DescribeMantleDescriptorSlot(Again->Set, 30), 0);
}

TEST_F(MantleDescriptorWindowsTest, ARangeThatDoesNotFitStartsAnotherWindow) {
  MantleDescriptorWindow* First = AcquireDescriptorRange(*Context, 500);
  MantleDescriptorWindow* Second = AcquireDescriptorRange(*Context, 13);
  EXPECT_NE(Second, First);
  EXPECT_FALSE(First->bUpdating);
  EXPECT_EQ(Second->Base, 0u);
  EXPECT_EQ(Second->TotalSlots, (uint32_t)DescriptorWindowSlots);
  EXPECT_EQ(Context->Windows[GetGpuMemoryManager().GetFrameSlot()].size(), 2u);

  // A range larger than any window gets a window of its own size.
  MantleDescriptorWindow* Large = AcquireDescriptorRange(*Context, 700);
  EXPECT_EQ(Large->TotalSlots, 700u);
  EXPECT_EQ(Large->Length, 700u);
  SetSamplerSlot(*Large, 699, 0x7000);
  FlushDescriptorWindow(*Large);
  EXPECT_EQ(DescribeMantleDescriptorSlot(Large->Set, 699), 3);
}

TEST_F(MantleDescriptorWindowsTest, AWindowWhoseSetFailedBindsNothing) {
  UninstallMantleDriver();
  FMantleMachine Machine;
  Machine.FailingCalls = {"grCreateDescriptorSet"};
  InstallMantleDriver(Machine);
  MantleDescriptorWindow Window;
  EXPECT_EQ(CreateDescriptorWindow(Window, 16), GR_ERROR_UNKNOWN);
  EXPECT_EQ(Window.Set, 0u);
  MantleCommandBuffer Buffer;
  BindDescriptorWindow(Window, Buffer, GR_PIPELINE_BIND_POINT_GRAPHICS);
  EXPECT_TRUE(GetMantleCallNames("grCmdBindDescriptorSet").empty());
  EXPECT_TRUE(Buffer.MemoryRefs.empty());
}

}  // namespace
