// The whole program over a Mantle driver: the port starts Mantle with its contexts and query pools,
// the frame's final pass and present go through the rendering thread's command context, and what a
// frame releases waits four frame ends.
#include "CoreInit.h"
#include "LaunchEngineLoop.h"
#include "LaunchMain.h"
#include "LaunchTestFolder.h"
#include "Mantle.h"
#include "MantleRunTestSupport.h"
#include "MantleDrv.h"
#include "PdApp.h"
#include "PdBenchmark.h"
#include "PdDisplayChanges.h"
#include "PortSettings.h"
#include "RHI.h"
#include "UnClock.h"
#include "UnFile.h"
#include "WinMonitor.h"
#include "WinRegistry.h"
#include "WinSystem.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace MantleEngineLoopRun {

using MantleRunTest::Emit;

// Thirty frames of the built-in map. At frame 10 the window gets narrower, which releases the
// presentable images and the game image; every release is followed to its destruction.
class FMantleFramesLoop : public FEngineLoop {
public:
  void Tick() override {
    if (Frames == 4) ClearMantleCalls();  // the frames from here on are counted
    FEngineLoop::Tick();
    ++Frames;
    Releases.Follow();
    if (Frames == 10) {
      PortSettings Narrower = GetPortSettings();
      Narrower.WindowWidth = Narrower.UserWindowWidth = Narrower.WindowWidth - 64;
      bResized = PdApp_ApplyDisplaySettings(Narrower, false, true);
      Releases.Follow();
    }
    if (Frames < 30) return;
    Report();
    GIsRequestingExit = TRUE;
  }

private:

  void Report() {
    MantleDevice* Device = GetMantleDevice();
    int Dma = 0;
    for (uint32_t Slot = 0; Slot < MantleThreadSlotCount; ++Slot) {
      const MantleCommandContext* Context = GetMantleContext(Slot);
      Dma += Context && Context->QueueType == GR_EXT_QUEUE_DMA;
    }
    const MantleCommandContext* Main = GetMantleContext(MantleMainContextIndex);
    const MantleCommandContext* Root = GetMantleChainRoot();
    int Pools = 0;
    for (int Pool = 0; Device && Pool < MantleQueryPoolCount; ++Pool) {
      Pools += Device->QueryPools[Pool] && Device->QueryResults[Pool] && Device->QueryRecords[Pool] &&
               Device->QueryResults[Pool]->Size >= 65536;
    }
    // Each present follows the frame's universal submissions (the frame's own and the final pass's
    // command buffer), one of them carrying the final pass's memory.
    int Presents = 0, BadFrames = 0, Universal = 0, Drawn = 0;
    bool bFrameDrawn = false;
    for (const FMantleCall& Call : GetMantleCalls()) {
      if (Call.Name == "grQueueSubmit" && Call.Detail.rfind("queue=0x1000", 0) == 0) {
        ++Universal;
        bFrameDrawn = bFrameDrawn || Call.Detail.find(" refs=0") == std::string::npos;
      }
      if (Call.Name == "grWsiWinQueuePresent") {
        ++Presents;
        BadFrames += Universal == 0;
        Drawn += bFrameDrawn;
        Universal = 0;
        bFrameDrawn = false;
      }
    }
    // Only what the last four frames released may still wait.
    const int Late = Releases.CountLate(), Waiting = Releases.CountOverdue();
    char Text[240];
    snprintf(Text, sizeof(Text),
             "rhi=%s dma=%d chained=%d pools=%d limit=%u resized=%d presents=%d bad-frames=%d drawn=%d "
             "released=%d late=%d waiting=%d",
             GDynamicRHI ? GDynamicRHI->GetName() : "none", Dma,
             (int)(Main && Root && Main->Parent == Root && Root->Child == Main && Main->bParentIsRoot), Pools,
             GetMantleMemoryReferenceLimit(), (int)bResized, Presents, BadFrames, (int)(Drawn == Presents),
             (int)(Releases.Destroyed.size() >= 4), Late, Waiting);
    Emit(Text);
    fprintf(stderr, " [%zu releases followed, %zu destroyed]", Releases.Released.size(), Releases.Destroyed.size());
  }

  int Frames = 0;
  bool bResized = false;
  MantleRunTest::FReleaseTracker Releases;
};

class MantleEngineLoopTest : public MantleRunTest::FMantleProgramTest {};

TEST_F(MantleEngineLoopTest, TheBuiltInMapRendersOnMantleWithItsContextsAndFreesWhatAFrameReleasesFourFramesLater) {
  EXPECT_EXIT(RunOnMantle("Gloam -NOLAUNCHER -ONETHREAD -NOSTARTUPMOVIES", new FMantleFramesLoop()),
              testing::ExitedWithCode(0),
              "rhi=MantleDrv dma=5 chained=1 pools=8 limit=16256 resized=1 presents=26 bad-frames=0 drawn=1 "
              "released=1 late=0 waiting=0");
}

}  // namespace MantleEngineLoopRun
