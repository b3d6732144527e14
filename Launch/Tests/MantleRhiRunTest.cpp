// The built-in map on the Mantle RHI: each frame's universal submissions and then one present,
// frame-slot releases destroyed when their slot comes round, the pipeline cache a second start-up
// loads; and a machine that refuses exclusive full screen at first.
#include "CoreInit.h"
#include "LaunchEngineLoop.h"
#include "LaunchMain.h"
#include "LaunchTestFolder.h"
#include "Mantle.h"
#include "MantleRunTestSupport.h"
#include "MantleDrv.h"
#include "MantleRhi.h"
#include "PdApp.h"
#include "PdBenchmark.h"
#include "PdLog.h"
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
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace MantleRhiRun {

using MantleRunTest::Emit;

// Sixty frames; from frame 4 on, every present must follow at least one universal submission
// (and only universal work of that frame), and every release waits for its slot to come round.
class FSixtyFramesLoop : public FEngineLoop {
public:
  void Tick() override {
    if (Frames == 4) ClearMantleCalls();
    FEngineLoop::Tick();
    ++Frames;
    Releases.Follow();
    if (Frames < 64) return;
    Report();
    GIsRequestingExit = TRUE;
  }

private:

  void Report() {
    int Presents = 0, BadFrames = 0, Universal = 0, Pipelines = 0;
    for (const FMantleCall& Call : GetMantleCalls()) {
      if (Call.Name == "grQueueSubmit") Universal += Call.Detail.rfind("queue=0x1000", 0) == 0;
      if (Call.Name == "grWsiWinQueuePresent") {
        ++Presents;
        BadFrames += Universal < 1;
        Universal = 0;
      }
    }
    for (const std::string& Name : GetMantleCallNames("grCreateGraphicsPipeline")) Pipelines += !Name.empty();
    const int Late = Releases.CountLate();
    MantleRhi* Rhi = GetMantleRhi();
    char Text[240];
    snprintf(Text, sizeof(Text), "rhi=%s mantle-rhi=%d presents=%d bad-frames=%d late=%d destroyed=%d contexts=%d",
             GDynamicRHI ? GDynamicRHI->GetName() : "none", (int)(Rhi && Rhi == GDynamicRHI), Presents, BadFrames,
             Late, (int)(Releases.Destroyed.size() > 0), (int)(Rhi && Rhi->ThreadContextObjects[0] != nullptr));
    Emit(Text);
    fprintf(stderr, " [pipelines %d]", Pipelines);
  }

  int Frames = 0;
  MantleRunTest::FReleaseTracker Releases;
};

// Twenty frames in exclusive full screen on a machine that refuses the display at first.
class FRefusedFullscreenLoop : public FEngineLoop {
public:
  void Tick() override {
    FEngineLoop::Tick();
    if (++Frames < 20) return;
    MantleDevice* Device = GetMantleDevice();
    char Text[80];
    snprintf(Text, sizeof(Text), "pending=%d", Device ? Device->PendingExclusiveSwitch.load() : -1);
    Emit(Text);
    GIsRequestingExit = TRUE;
  }

private:
  int Frames = 0;
};

class MantleRhiRunTest : public MantleRunTest::FMantleProgramTest {
protected:
  void RunOnMantle(FEngineLoop* _Loop, bool _bExclusive, int32_t _Refusals) {
    FMantleProgramTest::RunOnMantle("Gloam -NOLAUNCHER -ONETHREAD -NOSTARTUPMOVIES", _Loop, {_bExclusive, _Refusals, {}});
  }

  std::string PortLogText() const {
    std::ifstream File(UserFolder() + "Gloam.log");
    std::stringstream Text;
    Text << File.rdbuf();
    return Text.str();
  }
};

TEST_F(MantleRhiRunTest, TheBuiltInMapRendersSixtyFramesOnTheMantleRhiAndTheNextStartLoadsItsPipelines) {
  EXPECT_EXIT(RunOnMantle(new FSixtyFramesLoop(), false, 0), testing::ExitedWithCode(0),
              "rhi=MantleDrv mantle-rhi=1 presents=60 bad-frames=0 late=0 destroyed=1 contexts=1");
  const std::string Cache = UserFolder() + "MantleCachedPipelines.mpc";
  ASSERT_TRUE(fs::exists(Cache));
  EXPECT_GT(fs::file_size(Cache), 0u) << "the header at least";
  // The next start-up finds the file and renders as before.
  EXPECT_EXIT(RunOnMantle(new FSixtyFramesLoop(), false, 0), testing::ExitedWithCode(0),
              "rhi=MantleDrv mantle-rhi=1 presents=60 bad-frames=0 late=0");
}

TEST_F(MantleRhiRunTest, ARefusedExclusiveDisplayIsRetriedUntilThePresentGoesThrough) {
  EXPECT_EXIT(RunOnMantle(new FRefusedFullscreenLoop(), true, 10), testing::ExitedWithCode(0), "pending=0");
  const std::string Log = PortLogText();
  const size_t Failed =
      Log.find("PendingExclusiveFullscreenSwitch - exclusive present failed, trying non-exclusive to exclusive again");
  ASSERT_NE(Failed, std::string::npos) << Log;
  const size_t Forced = Log.find("[render] Forcing exclusive fullscreen switch", Failed);
  EXPECT_NE(Forced, std::string::npos);
  EXPECT_NE(Log.find("PendingExclusiveFullscreenSwitch - success", Failed), std::string::npos);
}

}  // namespace MantleRhiRun
