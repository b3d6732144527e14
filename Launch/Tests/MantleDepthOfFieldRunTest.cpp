// The built-in map on the Mantle RHI, run from an installed program's binaries folder beside the
// engine's shader files: the scene's depth of field (the eye mode's among it) blurs through the
// back end's compute pipelines.
#include "LaunchEngineLoop.h"
#include "Mantle.h"
#include "MantleDepthOfField.h"
#include "MantleRhi.h"
#include "MantleRunTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>

#include <unistd.h>

namespace fs = std::filesystem;

namespace MantleDepthOfFieldRun {

using MantleRunTest::Emit;

// Ten frames: the dispatches of the blur pipelines.
class FBlurLoop : public FEngineLoop {
public:
  void Tick() override {
    ClearMantleCalls();
    FEngineLoop::Tick();
    MantleRhi* Rhi = GetMantleRhi();
    std::set<GR_PIPELINE> Blur;
    if (Rhi && Rhi->DepthOfField) {
      for (const ComputePipelineRecord& Record : Rhi->DepthOfField->Records) Blur.insert(Record.Pipeline);
      bComplete = Rhi->DepthOfField->IsComplete();
    }
    for (const FMantleDrawState& Dispatch : GetMantleDraws()) {
      Dispatches += std::string(Dispatch.Kind) == "dispatch" && Blur.count(Dispatch.Pipeline) != 0;
    }
    if (++Frames < 10) return;
    char Text[80];
    snprintf(Text, sizeof(Text), "complete=%d blurred=%d", (int)bComplete, (int)(Dispatches > 0));
    Emit(Text);
    GIsRequestingExit = TRUE;
  }

private:
  int Frames = 0;
  int Dispatches = 0;
  bool bComplete = false;
};

class MantleDepthOfFieldRunTest : public MantleRunTest::FMantleProgramTest {};

TEST_F(MantleDepthOfFieldRunTest, TheScenesDepthOfFieldBlursOnTheComputePipelines) {
  const char* Source = getenv("GLOAM_SOURCE_DIR");
  ASSERT_TRUE(Source && *Source);
  fs::create_directory_symlink(fs::path(Source) / "Engine", mRoot + "Engine");
  EXPECT_EXIT(
      {
        // The program runs from its binaries folder: "..\..\Engine\" is the installed engine's.
        if (chdir((mRoot + "Binaries/Linux").c_str()) != 0) _exit(3);
        RunOnMantle("Gloam -NOLAUNCHER -ONETHREAD -NOSTARTUPMOVIES", new FBlurLoop());
      },
      testing::ExitedWithCode(0), "complete=1 blurred=1");
}

}  // namespace MantleDepthOfFieldRun
