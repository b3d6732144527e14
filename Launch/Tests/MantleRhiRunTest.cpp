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
#include "PipelineCacheManager.h"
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
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace MantleRhiRun {

using MantleRunTest::Emit;

// Sixty frames; from frame 4 on, every present must follow at least one universal submission
// (and only universal work of that frame), and every release waits for its slot to come round.
// The pipelines the draws made are written to _DrawnPath: the sets with a pipeline (the bound
// shader states drawn with) and their pipelines.
class FSixtyFramesLoop : public FEngineLoop {
public:
  explicit FSixtyFramesLoop(std::string _DrawnPath = std::string()) : DrawnPath(std::move(_DrawnPath)) {}
  void Tick() override {
    if (Frames == 4) {
      Created += CountCreatedPipelines();
      ClearMantleCalls();
    }
    FEngineLoop::Tick();
    ++Frames;
    Releases.Follow();
    if (Frames < 64) return;
    Report();
    GIsRequestingExit = TRUE;
  }

private:
  static int CountCreatedPipelines() {
    int Count = 0;
    for (const std::string& Name : GetMantleCallNames("grCreateGraphicsPipeline")) Count += !Name.empty();
    return Count;
  }

  void Report() {
    int Presents = 0, BadFrames = 0, Universal = 0;
    for (const FMantleCall& Call : GetMantleCalls()) {
      if (Call.Name == "grQueueSubmit") Universal += Call.Detail.rfind("queue=0x1000", 0) == 0;
      if (Call.Name == "grWsiWinQueuePresent") {
        ++Presents;
        BadFrames += Universal < 1;
        Universal = 0;
      }
    }
    Created += CountCreatedPipelines();
    const int Late = Releases.CountLate();
    MantleRhi* Rhi = GetMantleRhi();
    const PipelineCacheManager& Manager = GetPipelineCacheManager();
    int DrawnSets = 0, Stored = 0;
    for (const auto& Entry : Manager.Sets) {
      int Pipelines = 0;
      for (const PipelineVariant& Variant : Entry.second->Variants) Pipelines += Variant.Pipeline != 0;
      DrawnSets += Pipelines > 0;
      Stored += Pipelines;
    }
    // Made by the draws: kept by their sets and not loaded. The others are the port's own (its
    // quad's colour and flip pipelines, made at every start and never cached).
    const int Made = Stored - (int)Manager.CacheLoad.PipelinesLoaded;
    if (!DrawnPath.empty()) {
      std::ofstream(DrawnPath) << DrawnSets << " " << Stored << "\n";
    }
    char Text[320];
    snprintf(Text, sizeof(Text),
             "rhi=%s mantle-rhi=%d presents=%d bad-frames=%d late=%d destroyed=%d contexts=%d "
             "sets-read=%u cache-loaded=%u made=%d others=%d",
             GDynamicRHI ? GDynamicRHI->GetName() : "none", (int)(Rhi && Rhi == GDynamicRHI), Presents, BadFrames,
             Late, (int)(Releases.Destroyed.size() > 0), (int)(Rhi && Rhi->ThreadContextObjects[0] != nullptr),
             Manager.CacheLoad.SetsRead, Manager.CacheLoad.PipelinesLoaded, Made, Created - Made);
    Emit(std::string(Text) + " ");
  }

  const std::string DrawnPath;
  int Frames = 0;
  int Created = 0;
  MantleRunTest::FReleaseTracker Releases;
};

// The cache file's entries: the header (API and driver versions, vendor, device, GPU type), then
// set entries (kind 0: five hashes, the slot table) and pipeline entries (kind 1: five hashes, the
// key, the driver's bytes). False when the file is cut short or holds an unknown kind.
struct FCacheFileEntries {
  int Sets = 0;
  int Pipelines = 0;
  int PipelinesBeforeTheirSet = 0;
  int RepeatedSets = 0;
};
bool ReadCacheFile(const std::string& _Path, FCacheFileEntries& _Out) {
  std::ifstream File(_Path, std::ios::binary);
  const std::vector<uint8_t> Bytes((std::istreambuf_iterator<char>(File)), std::istreambuf_iterator<char>());
  size_t At = 20;
  if (Bytes.size() < At) return false;
  const auto Skip = [&](size_t _Count) { return (At += _Count) <= Bytes.size(); };
  const auto Word = [&](uint64_t _Bytes) {
    uint64_t Value = 0;
    for (uint64_t Byte = 0; Byte < _Bytes; ++Byte) Value |= (uint64_t)Bytes[At + Byte] << (8 * Byte);
    At += _Bytes;
    return Value;
  };
  std::set<std::vector<uint8_t>> Seen;
  while (At < Bytes.size()) {
    const uint8_t Kind = Bytes[At++];
    if (At + 20 > Bytes.size()) return false;
    const std::vector<uint8_t> Hashes(Bytes.begin() + At, Bytes.begin() + At + 20);
    At += 20;
    if (Kind == 0) {
      if (At + 4 > Bytes.size()) return false;
      const uint64_t Slots = Word(4);
      if (!Skip(Slots * 16)) return false;
      ++_Out.Sets;
      _Out.RepeatedSets += !Seen.insert(Hashes).second;
    } else if (Kind == 1) {
      if (!Skip(4 + 2 + 8 * 4 + 4) || At + 8 > Bytes.size()) return false;
      const uint64_t Size = Word(8);
      if (Size == 0 || !Skip(Size)) return false;
      ++_Out.Pipelines;
      _Out.PipelinesBeforeTheirSet += !Seen.count(Hashes);
    } else {
      return false;
    }
  }
  return true;
}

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
  // The first start finds no cache file: every pipeline its draws need is created, once each.
  const std::string Drawn = mFolder + "/drawn.txt";
  EXPECT_EXIT(RunOnMantle(new FSixtyFramesLoop(Drawn), false, 0), testing::ExitedWithCode(0),
              "rhi=MantleDrv mantle-rhi=1 presents=60 bad-frames=0 late=0 destroyed=1 contexts=1 "
              "sets-read=0 cache-loaded=0 made=[1-9][0-9]* others=2 ");
  int DrawnSets = -1, Stored = -1;
  std::ifstream(Drawn) >> DrawnSets >> Stored;
  ASSERT_GT(DrawnSets, 0);

  // The file holds the header and one set entry per bound shader state drawn with, each before
  // its pipelines, and every pipeline created.
  FCacheFileEntries Entries;
  ASSERT_TRUE(ReadCacheFile(UserFolder() + "MantleCachedPipelines.mpc", Entries));
  EXPECT_EQ(Entries.Sets, DrawnSets);
  EXPECT_EQ(Entries.Pipelines, Stored);
  EXPECT_EQ(Entries.RepeatedSets, 0);
  EXPECT_EQ(Entries.PipelinesBeforeTheirSet, 0);

  // The next start-up loads them all and has none to create.
  char Expected[200];
  snprintf(Expected, sizeof(Expected),
           "rhi=MantleDrv mantle-rhi=1 presents=60 bad-frames=0 late=0 destroyed=1 contexts=1 "
           "sets-read=%d cache-loaded=%d made=0 others=2 ",
           DrawnSets, Stored);
  EXPECT_EXIT(RunOnMantle(new FSixtyFramesLoop(), false, 0), testing::ExitedWithCode(0), Expected);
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
