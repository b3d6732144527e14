// The port's final pass on Mantle: a command buffer after the frame's own, and each quad's slots in
// a range of the frame's descriptor window.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "D3D11.h"
#include "LaunchTestFolder.h"
#include "Mantle.h"
#include "MantleCommands.h"
#include "MantleDrv.h"
#include "PdApp.h"
#include "PdAppListener.h"
#include "PdDisplayTestSupport.h"
#include "PdMantle.h"
#include "PdMonitor.h"
#include "PdPresent.h"
#include "PdSwapChain.h"
#include "PortSettings.h"
#include "UnThreading.h"
#include "WinMonitor.h"
#include "WinWindow.h"

namespace {

// A square window on a Mantle machine with one display: the game view gets a bar above and below.
class PdMantleFinalPassTest : public FLaunchFolderTest {
protected:
  void SetUp() override {
    FLaunchFolderTest::SetUp();
    OpenPortLog();
    PdApp_Shutdown();
    ResetWindows();
    ClearPortMonitors();
    ResetD3D11Machine();
    RegisterD3D11Runtime();
    SavedMode = GThreadingSingleThreaded;
    GThreadingSingleThreaded = TRUE;
    PortSettings Settings;
    MakeDefaultPortSettings(Settings);
    Settings.Fullscreen = 0;
    Settings.WindowWidth = Settings.UserWindowWidth = 1000;
    Settings.WindowHeight = Settings.UserWindowHeight = 1000;
    Settings.EnableMantle = 1;
    FMantleMachine Machine;
    FMantleDisplay Display;
    Display.Monitor = GetSystemDisplays()[0].Outputs[0].Handle;
    Display.DeviceName = GetSystemDisplays()[0].Outputs[0].DeviceName;
    Machine.Displays = {Display};
    InstallMantleDriver(Machine);
    ASSERT_TRUE(PdApp_PreInit());
    ASSERT_EQ(InitMantleDevice(), GR_SUCCESS);
    ASSERT_TRUE(PdApp_Create(&Listener, Settings));
    ASSERT_TRUE(IsQuadShaderReady());
  }
  void TearDown() override {
    PdApp_Shutdown();
    ClearPortMonitors();
    ResetWindows();
    ResetD3D11Machine();
    UninstallMantleDriver();
    GThreadingSingleThreaded = SavedMode;
    FLaunchFolderTest::TearDown();
  }
  static int32_t Slot(const FMantleDrawState& _Draw, uint32_t _Index, GR_OBJECT* _Object = nullptr) {
    return DescribeMantleDescriptorSlot(_Draw.DescriptorSet, _Draw.DescriptorOffset + _Index, _Object);
  }

  FQuietListener Listener;
  UBOOL SavedMode = FALSE;
};

TEST_F(PdMantleFinalPassTest, EachQuadReadsItsOwnRangeOfTheFramesDescriptorWindow) {
  enum { Empty = 0, MemoryView = 1, ImageView = 2, Sampler = 3 };
  const PdTargetView* Source = GetPortTargetView(true);
  ASSERT_TRUE(Source && Source->mMantleUnormView);
  for (int Frame = 0; Frame < 2; ++Frame) {
    // The frame has recorded a command buffer of its own before the pass.
    MantleCommandContext* Universal = ThreadContext(MantleContext_Universal);
    ASSERT_NE(Universal, nullptr);
    const GR_CMD_BUFFER FrameBuffer = CurrentCommandBuffer(*Universal)->Handle;
    ClearMantleCalls();
    ASSERT_TRUE(PresentMantleFrame()) << Frame;
    EXPECT_TRUE(GetMantleCallNames("grUpdateDescriptorSet").empty()) << Frame << ": no set of the quad's own";

    const std::vector<FMantleDrawState> Draws = GetMantleDraws();
    ASSERT_EQ(Draws.size(), 3u) << Frame << ": the game view and two bars";
    std::set<uint32_t> Offsets;
    for (const FMantleDrawState& Draw : Draws) {
      EXPECT_NE(Draw.CmdBuffer, FrameBuffer) << Frame << ": the pass records into a buffer of its own";
      EXPECT_EQ(Draw.CmdBuffer, Draws[0].CmdBuffer) << Frame;
      EXPECT_NE(Draw.DescriptorSet, 0u) << Frame;
      EXPECT_NE(Draw.Pipeline, 0u) << Frame;
      Offsets.insert(Draw.DescriptorOffset);
    }
    EXPECT_EQ(Offsets.size(), 3u) << Frame << ": a range per quad";
    EXPECT_NE(Draws[0].Pipeline, Draws[1].Pipeline) << "the image through the flip pipeline, the bars in colour";
    EXPECT_EQ(Draws[1].Pipeline, Draws[2].Pipeline);

    // The game view: gamma, the game image's view, the sampler, its vertices.
    GR_OBJECT Object = 0;
    EXPECT_EQ(Slot(Draws[0], 0), MemoryView) << Frame;
    EXPECT_EQ(Slot(Draws[0], 1, &Object), ImageView) << Frame;
    EXPECT_EQ(Object, Source->mMantleUnormView->View) << Frame;
    EXPECT_EQ(Slot(Draws[0], 2), Sampler) << Frame;
    EXPECT_EQ(Slot(Draws[0], 3), MemoryView) << Frame;
    // A bar: its colour and its vertices, nothing of the game image.
    for (size_t Bar = 1; Bar < 3; ++Bar) {
      EXPECT_EQ(Slot(Draws[Bar], 0), MemoryView) << Frame << " bar " << Bar;
      EXPECT_EQ(Slot(Draws[Bar], 1), Empty) << Frame << " bar " << Bar;
      EXPECT_EQ(Slot(Draws[Bar], 2), Empty) << Frame << " bar " << Bar;
      EXPECT_EQ(Slot(Draws[Bar], 3), MemoryView) << Frame << " bar " << Bar;
    }
  }
}

}  // namespace
