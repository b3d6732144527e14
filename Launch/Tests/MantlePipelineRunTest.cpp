// Three runs of the whole program over a Mantle driver, sharing one installation and one user
// folder: the first finds a combination of declaration and shaders the game makes and writes a
// pipeline usage log naming it; the second reads the log at start-up and, once the game has made
// that combination's parts, compiles its pipelines on the compile threads into the cache file; the
// third loads those pipelines from the cache and has nothing left to compile.
#include "CoreInit.h"
#include "LaunchEngineLoop.h"
#include "LaunchMain.h"
#include "LaunchTestFolder.h"
#include "Mantle.h"
#include "MantleRunTestSupport.h"
#include "MantleDrv.h"
#include "MantleShaders.h"
#include "PdBenchmark.h"
#include "PipelineCacheManager.h"
#include "PortSettings.h"
#include "RHI.h"
#include "SystemSettings.h"
#include "UnClock.h"
#include "UnCommandLine.h"
#include "UnFile.h"
#include "WinMonitor.h"
#include "WinRegistry.h"
#include "WinSystem.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace MantlePipelineRun {

using MantleRunTest::Emit;

// Keys no pipeline of the port itself has: a line list and a triangle list into a half-float target.
PipelineKey LoggedKey(uint32_t _Topology) {
  PipelineKey Key;
  Key.Topology = _Topology;
  Key.WriteMask = 0xF;
  Key.TargetFormats[0] = 0x0F | 5u << 16;
  return Key;
}

void PushWord(std::vector<uint8_t>& _Bytes, uint32_t _Value) {
  for (int Byte = 0; Byte < 4; ++Byte) _Bytes.push_back((uint8_t)(_Value >> (8 * Byte)));
}

// The first complete set with a pixel shader that the game made.
const PipelineSet* FindGameSet() {
  for (const auto& Entry : GetPipelineCacheManager().Sets) {
    const PipelineSet& Set = *Entry.second;
    if (Set.Objects[PipelinePart_Declaration] && Set.Objects[PipelinePart_Vertex] && Set.Objects[PipelinePart_Pixel] &&
        !Set.Hashes[PipelinePart_Hull]) {
      return &Set;
    }
  }
  return nullptr;
}

const PipelineSet* FindSet(const uint32_t _Hashes[5]) { return FindPipelineSet(GetPipelineCacheManager().Sets, _Hashes); }

uint32_t CountLoggedPipelinesCreated() {
  uint32_t Count = 0;
  for (const FMantleCall& Call : GetMantleCalls()) {
    Count += Call.Name == "grCreateGraphicsPipeline" && Call.Detail.find("format=0x5000f") != std::string::npos;
  }
  return Count;
}

enum ERun { Run_Record, Run_Compile, Run_Load };

class FPipelineRunLoop : public FEngineLoop {
public:
  FPipelineRunLoop(ERun _Run, std::string _LogPath) : Run(_Run), LogPath(std::move(_LogPath)) {}
  void Tick() override {
    FEngineLoop::Tick();
    ++Frames;
    if (Frames < 6) return;
    if (Run == Run_Record) {
      Record();
    } else if (Run == Run_Compile) {
      if (!Compiled() && Frames < 400) return;  // the compile threads run beside the frames
      Report();
    } else {
      Report();
    }
    GIsRequestingExit = TRUE;
  }

private:
  void Record() {
    const PipelineCacheManager& Manager = GetPipelineCacheManager();
    const PipelineSet* Set = FindGameSet();
    if (Set) {
      // One entry: the set's five hashes and three keys, the first listed twice.
      std::vector<uint8_t> Bytes;
      PushWord(Bytes, 1);
      for (uint32_t Hash : Set->Hashes) PushWord(Bytes, Hash);
      PushWord(Bytes, 3);
      for (uint32_t Topology : {0x2001u, 0x2004u, 0x2001u}) {
        const PipelineKey Key = LoggedKey(Topology);
        PushWord(Bytes, Key.Topology);
        Bytes.push_back(Key.WriteMask);
        Bytes.push_back(Key.BlendBits);
        for (uint32_t Format : Key.TargetFormats) PushWord(Bytes, Format);
        PushWord(Bytes, Key.DepthFormat);
      }
      fs::create_directories(fs::path(LogPath).parent_path());
      FILE* File = fopen(LogPath.c_str(), "wb");
      if (File) {
        fwrite(Bytes.data(), 1, Bytes.size(), File);
        fclose(File);
      }
      FILE* Hashes = fopen((LogPath + ".hashes").c_str(), "wb");
      if (Hashes) {
        fwrite(Set->Hashes, sizeof(Set->Hashes), 1, Hashes);
        fclose(Hashes);
      }
      // What the game's own draws made of pipelines in this run (all stored in the cache file), and
      // of variants of that set: the later runs have these beside the logged ones.
      const uint32_t Drawn[2] = {CountStoredPipelines(), (uint32_t)Set->Variants.size()};
      if (FILE* Out = fopen((LogPath + ".drawn").c_str(), "wb")) {
        fwrite(Drawn, sizeof(Drawn), 1, Out);
        fclose(Out);
      }
    }
    // The quad's sampler in Mantle's values: linear filtering, clamped (the RHI's default sampler,
    // bound where a shader samples without one, and the engine's own bilinear clamped sampler state
    // are the others of the same values).
    int Sampler = 0;
    for (const FMantleCall& Call : GetMantleCalls()) {
      Sampler += Call.Name == "grCreateSampler" && Call.Detail.rfind("filter=0x2385 address=0x2402,0x2402,0x2402", 0) == 0;
    }
    char Text[200];
    snprintf(Text, sizeof(Text), "started=%d log-read=%u threads=%d quad-translated=%d quad-sampler=%d game-set=%d",
             (int)Manager.bStarted, Manager.UsageEntriesRead,
             (int)(Manager.CompileThreads.size() == (size_t)GNumHardwareThreads), (int)(GetShaderTranslationCount() >= 3),
             Sampler, (int)(Set != nullptr));
    Emit(Text);
  }

  static uint32_t CountStoredPipelines() {
    uint32_t Count = 0;
    for (const auto& Entry : GetPipelineCacheManager().Sets) {
      for (const PipelineVariant& Variant : Entry.second->Variants) Count += Variant.Pipeline != 0;
    }
    return Count;
  }

  bool ReadDrawn(uint32_t _Out[2]) const {
    FILE* File = fopen((LogPath + ".drawn").c_str(), "rb");
    if (!File) return false;
    const bool bRead = fread(_Out, sizeof(uint32_t), 2, File) == 2;
    fclose(File);
    return bRead;
  }

  bool ReadHashes(uint32_t _Out[5]) const {
    FILE* File = fopen((LogPath + ".hashes").c_str(), "rb");
    if (!File) return false;
    const bool bRead = fread(_Out, sizeof(uint32_t), 5, File) == 5;
    fclose(File);
    return bRead;
  }

  bool Compiled() const {
    uint32_t Hashes[5];
    const PipelineSet* Set = ReadHashes(Hashes) ? FindSet(Hashes) : nullptr;
    return Set && Set->Variants.size() >= 2 && Set->PendingKeys.empty();
  }

  void Report() {
    const PipelineCacheManager& Manager = GetPipelineCacheManager();
    uint32_t Hashes[5] = {};
    const PipelineSet* Set = ReadHashes(Hashes) ? FindSet(Hashes) : nullptr;
    // The first run's draws made pipelines of their own (the set's too): counted beyond those.
    uint32_t Drawn[2] = {};
    const bool bDrawn = ReadDrawn(Drawn);
    char Text[200];
    snprintf(Text, sizeof(Text), "log-read=%u appended=%u cache-loaded=drawn+%d variants=drawn+%d created=%u",
             Manager.UsageEntriesRead, Manager.PendingKeysAppended,
             bDrawn ? (int)Manager.CacheLoad.PipelinesLoaded - (int)Drawn[0] : -1000,
             Set && bDrawn ? (int)Set->Variants.size() - (int)Drawn[1] : -1000, CountLoggedPipelinesCreated());
    Emit(Text);
  }

  const ERun Run;
  const std::string LogPath;
  int Frames = 0;
};

class MantlePipelineRunTest : public MantleRunTest::FMantleProgramTest {
protected:
  std::string LogPath() const { return mRoot + "Engine/Shaders/PipelineUsageLog.bin"; }

  // The program in this (child) process on a fake clock, installed under "Binaries".
  void RunOnMantle(ERun _Run) {
    FMantleProgramTest::RunOnMantle("Gloam -NOLAUNCHER -ONETHREAD -NOSTARTUPMOVIES", new FPipelineRunLoop(_Run, LogPath()),
                                    {false, 0, mRoot + "Binaries/Linux/Gloam"});
  }
};

TEST_F(MantlePipelineRunTest, ALoggedCombinationIsCompiledAheadIntoTheCacheWhichTheNextRunLoads) {
  EXPECT_EXIT(RunOnMantle(Run_Record), testing::ExitedWithCode(0),
              "started=1 log-read=0 threads=1 quad-translated=1 quad-sampler=3 game-set=1");
  ASSERT_TRUE(fs::exists(LogPath()));
  EXPECT_TRUE(fs::exists(UserFolder() + "MantleCachedPipelines.mpc")) << "made with its header at start-up";
  // The key listed twice finds the pipeline its first listing made. The first run's draws stored
  // their own pipelines, which every later run loads (how many depends on what the map draws).
  EXPECT_EXIT(RunOnMantle(Run_Compile), testing::ExitedWithCode(0),
              "log-read=1 appended=3 cache-loaded=drawn\\+0 variants=drawn\\+2 created=2");
  EXPECT_EXIT(RunOnMantle(Run_Load), testing::ExitedWithCode(0),
              "log-read=1 appended=0 cache-loaded=drawn\\+2 variants=drawn\\+2 created=0");
}

}  // namespace MantlePipelineRun
