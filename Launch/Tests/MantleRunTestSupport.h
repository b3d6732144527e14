// The whole program over the headless Mantle driver, as the Mantle run tests play it: an installed
// copy of the game's configuration beside its content in the test's folder, one display, Mantle
// turned on through the port-settings override and a fake clock; and the release tracking their
// reports read back.
#pragma once

#include "CoreInit.h"
#include "LaunchEngineLoop.h"
#include "LaunchMain.h"
#include "LaunchTestFolder.h"
#include "GpuMemory.h"
#include "Mantle.h"
#include "MantleDrv.h"
#include "PdBenchmark.h"
#include "PortSettings.h"
#include "UnClock.h"
#include "UnFile.h"
#include "WinMonitor.h"
#include "WinRegistry.h"
#include "WinSystem.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

namespace MantleRunTest {

// The child process's report, on the error stream the death tests read.
inline void Emit(const std::string& _Text) {
  const ssize_t Ignored = write(2, _Text.data(), _Text.size());
  (void)Ignored;
}

inline std::string Hex(uint64_t _Value) {
  char Text[32];
  snprintf(Text, sizeof(Text), "0x%llx", (unsigned long long)_Value);
  return Text;
}

// The releases seen waiting in the memory manager's frame slots, tagged with the frame (epoch) they
// were made in, and their destructions in the driver's record since the last look.
struct FReleaseTracker {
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
  // Destroyed other than exactly four frame ends after their release.
  int CountLate() const {
    int Late = 0;
    for (const auto& [Object, Epoch] : Released) {
      auto Found = Destroyed.find(Object);
      if (Found != Destroyed.end()) Late += Found->second - Epoch != 4;
    }
    return Late;
  }
  // Not destroyed though four frame ends or more went by.
  int CountOverdue() const {
    int Overdue = 0;
    for (const auto& [Object, Epoch] : Released) {
      if (!Destroyed.count(Object)) Overdue += GetGpuMemoryManager().GetFrameEpoch() - Epoch >= 4;
    }
    return Overdue;
  }

  size_t Seen = 0;
  std::map<std::string, uint32_t> Released;
  std::map<std::string, uint32_t> Destroyed;
};

struct FMantleRunOptions {
  bool bExclusive = false;
  int32_t FullscreenRefusals = 0;
  // The program's own path, when it must read files beside it.
  std::string ExecutablePath;
};

// The program installed in the test's folder ("Root": the game's default configuration, its
// content linked, "Binaries/Linux" as the base folder; the user folder under "Data").
class FMantleProgramTest : public FLaunchFolderTest {
protected:
  void SetUp() override {
    FLaunchFolderTest::SetUp();
    namespace fs = std::filesystem;
    const char* Source = getenv("GLOAM_SOURCE_DIR");
    ASSERT_TRUE(Source && *Source) << "GLOAM_SOURCE_DIR is not set";
    mRoot = mFolder + "/Root/";
    fs::create_directories(mRoot + "GloamGame/Config");
    for (const char* Kind : {"Compat", "Lightmass", "Engine", "Game", "Input", "UI", "AI"}) {
      const std::string Name = std::string("Default") + Kind + ".ini";
      fs::copy_file(fs::path(Source) / "GloamGame/Config" / Name, mRoot + "GloamGame/Config/" + Name);
    }
    fs::create_directory_symlink(fs::path(Source) / "GloamGame/Content", mRoot + "GloamGame/Content");
    SetConfigRootFolder(mRoot.c_str());
    fs::create_directories(mRoot + "Binaries/Linux");
    appSetBaseDir((mRoot + "Binaries/Linux/").c_str());
    appSetUserFolder(USERFOLDER_Data, (mFolder + "/Data/").c_str());
  }
  void TearDown() override {
    appSetUserFolder(USERFOLDER_Data, nullptr);
    appSetBaseDir(nullptr);
    SetConfigRootFolder(nullptr);
    FLaunchFolderTest::TearDown();
  }

  // The program in this (child) process on a fake clock, over a Mantle machine with one display.
  void RunOnMantle(const char* _CmdLine, FEngineLoop* _Loop, const FMantleRunOptions& _Options = {}) {
    SetRegistryStorePath(mFolder + "/registry.txt");
    if (!_Options.ExecutablePath.empty()) SetExecutablePathOverride(_Options.ExecutablePath);
    FMantleMachine Machine;
    FMantleDisplay Display;
    Display.Monitor = GetSystemDisplays()[0].Outputs[0].Handle;
    Display.DeviceName = GetSystemDisplays()[0].Outputs[0].DeviceName;
    Machine.Displays = {Display};
    Machine.FullscreenRefusals = _Options.FullscreenRefusals;
    InstallMantleDriver(Machine);
    PortSettings Settings;
    MakeDefaultPortSettings(Settings);
    Settings.EnableMantle = 1;
    Settings.Fullscreen = _Options.bExclusive ? 1 : 0;
    Settings.ExclusiveFullscreen = _Options.bExclusive ? 1 : 0;
    SetPortSettingsOverride(true, Settings);
    GSetClock(new FFakeClock());
    SetCommandLineOverride(_CmdLine);
    WinMain(nullptr, nullptr, "", SW_SHOWNORMAL, _Loop);
  }

  std::string mRoot;
};

}  // namespace MantleRunTest
