// The whole program over a Mantle driver: the port starts Mantle with its contexts and query pools,
// the frame's final pass and present go through the rendering thread's command context, and what a
// frame releases waits four frame ends.
#include "CoreInit.h"
#include "LaunchEngineLoop.h"
#include "LaunchMain.h"
#include "LaunchTestFolder.h"
#include "Mantle.h"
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

void Emit(const std::string& _Text) {
  const ssize_t Ignored = write(2, _Text.data(), _Text.size());
  (void)Ignored;
}

std::string Hex(uint64_t _Value) {
  char Text[32];
  snprintf(Text, sizeof(Text), "0x%llx", (unsigned long long)_Value);
  return Text;
}

// Thirty frames of the built-in map. At frame 10 the window gets narrower, which releases the
// presentable images and the game image; every release is followed to its destruction.
class FMantleFramesLoop : public FEngineLoop {
public:
  void Tick() override {
    if (Frames == 4) ClearMantleCalls();  // the frames from here on are counted
    FEngineLoop::Tick();
    ++Frames;
    Follow();
    if (Frames == 10) {
      PortSettings Narrower = GetPortSettings();
      Narrower.WindowWidth = Narrower.UserWindowWidth = Narrower.WindowWidth - 64;
      bResized = PdApp_ApplyDisplaySettings(Narrower, false, true);
      Follow();
    }
    if (Frames < 30) return;
    Report();
    GIsRequestingExit = TRUE;
  }

private:
  // The releases seen waiting in the manager's slots, tagged with the frame (the frame epoch) they
  // were made in, and the destructions the driver saw since the last look.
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
    int Late = 0, Waiting = 0;
    for (const auto& [Object, Epoch] : Released) {
      auto Found = Destroyed.find(Object);
      if (Found == Destroyed.end()) {
        // Only what the last four frames released may still wait.
        Waiting += GetGpuMemoryManager().GetFrameEpoch() - Epoch >= 4;
      } else {
        Late += Found->second - Epoch != 4;
      }
    }
    char Text[240];
    snprintf(Text, sizeof(Text),
             "rhi=%s dma=%d chained=%d pools=%d limit=%u resized=%d presents=%d bad-frames=%d drawn=%d "
             "released=%d late=%d waiting=%d",
             GDynamicRHI ? GDynamicRHI->GetName() : "none", Dma,
             (int)(Main && Root && Main->Parent == Root && Root->Child == Main && Main->bParentIsRoot), Pools,
             GetMantleMemoryReferenceLimit(), (int)bResized, Presents, BadFrames, (int)(Drawn == Presents),
             (int)(Destroyed.size() >= 4), Late, Waiting);
    Emit(Text);
    fprintf(stderr, " [%zu releases followed, %zu destroyed]", Released.size(), Destroyed.size());
  }

  int Frames = 0;
  bool bResized = false;
  size_t Seen = 0;
  std::map<std::string, uint32_t> Released;
  std::map<std::string, uint32_t> Destroyed;
};

class MantleEngineLoopTest : public FLaunchFolderTest {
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

  // The program in this (child) process on a fake clock, over a Mantle machine with one display.
  void RunOnMantle(const char* _CmdLine, FEngineLoop* _Loop) {
    SetRegistryStorePath(mFolder + "/registry.txt");
    FMantleMachine Machine;
    FMantleDisplay Display;
    Display.Monitor = GetSystemDisplays()[0].Outputs[0].Handle;
    Display.DeviceName = GetSystemDisplays()[0].Outputs[0].DeviceName;
    Machine.Displays = {Display};
    InstallMantleDriver(Machine);
    PortSettings Settings;
    MakeDefaultPortSettings(Settings);
    Settings.EnableMantle = 1;
    Settings.Fullscreen = 0;
    SetPortSettingsOverride(true, Settings);
    GSetClock(new FFakeClock());
    SetCommandLineOverride(_CmdLine);
    WinMain(nullptr, nullptr, "", SW_SHOWNORMAL, _Loop);
  }
};

TEST_F(MantleEngineLoopTest, TheBuiltInMapRendersOnMantleWithItsContextsAndFreesWhatAFrameReleasesFourFramesLater) {
  EXPECT_EXIT(RunOnMantle("Gloam -NOLAUNCHER -ONETHREAD -NOSTARTUPMOVIES", new FMantleFramesLoop()),
              testing::ExitedWithCode(0),
              "rhi=MantleDrv dma=5 chained=1 pools=8 limit=16256 resized=1 presents=26 bad-frames=0 drawn=1 "
              "released=1 late=0 waiting=0");
}

}  // namespace MantleEngineLoopRun
