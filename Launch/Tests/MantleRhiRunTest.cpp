// The built-in map on the Mantle RHI: each frame's universal submissions and then one present,
// frame-slot releases destroyed when their slot comes round, the pipeline cache a second start-up
// loads; and a machine that refuses exclusive full screen at first.
#include "CoreInit.h"
#include "LaunchEngineLoop.h"
#include "LaunchMain.h"
#include "LaunchTestFolder.h"
#include "Mantle.h"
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

void Emit(const std::string& _Text) {
  const ssize_t Ignored = write(2, _Text.data(), _Text.size());
  (void)Ignored;
}

std::string Hex(uint64_t _Value) {
  char Text[32];
  snprintf(Text, sizeof(Text), "0x%llx", (unsigned long long)_Value);
  return Text;
}

// Sixty frames; from frame 4 on, every present must follow at least one universal submission
// (and only universal work of that frame), and every release waits for its slot to come round.
class FSixtyFramesLoop : public FEngineLoop {
public:
  void Tick() override {
    if (Frames == 4) ClearMantleCalls();
    FEngineLoop::Tick();
    ++Frames;
    Follow();
    if (Frames < 64) return;
    Report();
    GIsRequestingExit = TRUE;
  }

private:
  void Follow() {
    GpuMemoryManager& Manager = GetGpuMemoryManager();
    const uint32_t Epoch = Manager.GetFrameEpoch();
    const uint32_t Current = Manager.GetFrameSlot();
    for (uint32_t Slot = 0; Slot < MantleFrameSlotCount; ++Slot) {
      for (GR_OBJECT Object : Manager.GetPendingReleases(Slot)) {
        const std::string Key = Hex(Object);
        if (!Released.count(Key)) Released[Key] = Epoch - (Current - Slot + MantleFrameSlotCount) % MantleFrameSlotCount;
      }
    }
    const std::vector<FMantleCall> Calls = GetMantleCalls();
    for (size_t Index = Seen; Index < Calls.size(); ++Index) {
      const FMantleCall& Call = Calls[Index];
      if ((Call.Name == "grDestroyObject" || Call.Name == "grFreeMemory") && Released.count(Call.Detail)) {
        Destroyed[Call.Detail] = Epoch;
      }
    }
    Seen = Calls.size();
  }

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
    int Late = 0;
    for (const auto& [Object, Epoch] : Released) {
      auto Found = Destroyed.find(Object);
      if (Found != Destroyed.end()) Late += Found->second - Epoch != 4;
    }
    MantleRhi* Rhi = GetMantleRhi();
    char Text[240];
    snprintf(Text, sizeof(Text), "rhi=%s mantle-rhi=%d presents=%d bad-frames=%d late=%d destroyed=%d contexts=%d",
             GDynamicRHI ? GDynamicRHI->GetName() : "none", (int)(Rhi && Rhi == GDynamicRHI), Presents, BadFrames,
             Late, (int)(Destroyed.size() > 0), (int)(Rhi && Rhi->ThreadContextObjects[0] != nullptr));
    Emit(Text);
    fprintf(stderr, " [pipelines %d]", Pipelines);
  }

  int Frames = 0;
  size_t Seen = 0;
  std::map<std::string, uint32_t> Released;
  std::map<std::string, uint32_t> Destroyed;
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

class MantleRhiRunTest : public FLaunchFolderTest {
protected:
  void SetUp() override {
    FLaunchFolderTest::SetUp();
    const char* Source = getenv("GLOAM_SOURCE_DIR");
    ASSERT_TRUE(Source && *Source) << "GLOAM_SOURCE_DIR is not set";
    const std::string Root = mFolder + "/Root/";
    fs::create_directories(Root + "GloamGame/Config");
    for (const char* Kind : {"Compat", "Lightmass", "Engine", "Game", "Input", "UI", "AI"}) {
      const std::string Name = std::string("Default") + Kind + ".ini";
      fs::copy_file(fs::path(Source) / "GloamGame/Config" / Name, Root + "GloamGame/Config/" + Name);
    }
    fs::create_directory_symlink(fs::path(Source) / "GloamGame/Content", Root + "GloamGame/Content");
    SetConfigRootFolder(Root.c_str());
    fs::create_directories(Root + "Binaries/Linux");
    appSetBaseDir((Root + "Binaries/Linux/").c_str());
    appSetUserFolder(USERFOLDER_Data, (mFolder + "/Data/").c_str());
  }
  void TearDown() override {
    appSetUserFolder(USERFOLDER_Data, nullptr);
    appSetBaseDir(nullptr);
    SetConfigRootFolder(nullptr);
    FLaunchFolderTest::TearDown();
  }

  void RunOnMantle(FEngineLoop* _Loop, bool _bExclusive, int32_t _Refusals) {
    SetRegistryStorePath(mFolder + "/registry.txt");
    FMantleMachine Machine;
    FMantleDisplay Display;
    Display.Monitor = GetSystemDisplays()[0].Outputs[0].Handle;
    Display.DeviceName = GetSystemDisplays()[0].Outputs[0].DeviceName;
    Machine.Displays = {Display};
    Machine.FullscreenRefusals = _Refusals;
    InstallMantleDriver(Machine);
    PortSettings Settings;
    MakeDefaultPortSettings(Settings);
    Settings.EnableMantle = 1;
    Settings.Fullscreen = _bExclusive ? 1 : 0;
    Settings.ExclusiveFullscreen = _bExclusive ? 1 : 0;
    SetPortSettingsOverride(true, Settings);
    GSetClock(new FFakeClock());
    SetCommandLineOverride("Gloam -NOLAUNCHER -ONETHREAD -NOSTARTUPMOVIES");
    WinMain(nullptr, nullptr, "", SW_SHOWNORMAL, _Loop);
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
