/*
 * Drives the port's PdApp layer through creation, settings changes, window events, presents and
 * shutdown on simulated displays, Direct3D and Mantle drivers, then checks what the engine was
 * told, what was logged and what reached the graphics API. The fixture resets the process-wide
 * state, and a test shapes the machine and the settings before creating the port, because creation
 * reads both. From there settings go through PdApp_ApplyDisplaySettings, either directly or from
 * window events that PdApp_Tick takes off the queue. The listener collects the engine's callbacks,
 * while log message counts build up over a whole test, so later checks expect running totals.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "D3D11.h"
#include "LaunchMain.h"
#include "LaunchTestFolder.h"
#include "Mantle.h"
#include "MantleDrv.h"
#include "UnClock.h"
#include "PdApp.h"
#include "PdAppListener.h"
#include "PdApplySettings.h"
#include "PdDisplayChanges.h"
#include "PdGameWindow.h"
#include "PdGameWindowQueries.h"
#include "PdMantle.h"
#include "PdMonitor.h"
#include "PdPresent.h"
#include "PdSwapChain.h"
#include "PortSettings.h"
#include "UnThreading.h"
#include "WinDxgi.h"
#include "WinKeyboard.h"
#include "WinMonitor.h"
#include "WinWindow.h"

namespace {

// The engine side as the port sees it: what it was told, in order.
class FRecordingListener : public PdAppListener {
public:
  void OnWindowMessage(HWND, DWORD, UPTRINT, PTRINT) override {}
  // Each recorded callback adds one word to Calls, so a test can compare the order of different
  // callbacks. Window messages and the render thread entry leave no word there and cannot disturb
  // such a comparison.
  void OnActivationChanged(UBOOL _bFocused) override { Calls.push_back(_bFocused ? "focus" : "blur"); }
  void OnCloseRequested() override { Calls.push_back("close"); }
  // An application leaves two traces: a word in Calls for its place among the callbacks, and a
  // copy of the whole block in Applied, so its values can still be checked after a later block has
  // replaced it.
  void OnDisplaySettingsApplied(const PortSettings& _Settings) override {
    Calls.push_back("applied");
    Applied.push_back(_Settings);
  }
  void OnDeviceCreated(const PdDeviceCreatedInfo&) override { Calls.push_back("device"); }
  void RunRenderThread() override {}
  std::vector<std::string> Calls;
  std::vector<PortSettings> Applied;
};

// A port made on this machine's headless display, device and window, with its threads in
// single-threaded mode: their work runs on the test's thread.
class PdDisplayTest : public FLaunchFolderTest {
protected:
  // Windows, monitors and the Direct3D machine are process-wide, so a port left running is shut
  // down first and its surroundings are reset after it. Settings is only filled here; a test may
  // still edit it until the port is created.
  void SetUp() override {
    FLaunchFolderTest::SetUp();
    OpenPortLog();
    PdApp_Shutdown();
    ResetWindows();
    ClearPortMonitors();
    ResetD3D11Machine();
    RegisterD3D11Runtime();
    // The flag is global and outlives the fixture, so its value is kept for TearDown to put back.
    SavedMode = GThreadingSingleThreaded;
    GThreadingSingleThreaded = TRUE;
    MakeDefaultPortSettings(Settings);
    // A test starts in a window unless it sets full screen itself. The fixed 60 Hz and 1920 x 1080
    // give the tests that change a mode a known starting point.
    Settings.Fullscreen = 0;
    Settings.RefreshRate = 60;
    Settings.FullscreenWidth = 1920;
    Settings.FullscreenHeight = 1080;
  }
  // The port goes first, while the window, monitors and drivers it uses still exist. The Mantle
  // driver is removed here although SetUp installs none, because individual tests install one.
  void TearDown() override {
    PdApp_Shutdown();
    ClearPortMonitors();
    ResetWindows();
    ResetD3D11Machine();
    UninstallMantleDriver();
    GThreadingSingleThreaded = SavedMode;
    FLaunchFolderTest::TearDown();
  }
  // Starts the port from the current Settings, so edits to them and to the machine must come
  // before this call. Calls is emptied at the end, which hides the creation's own "device" entry
  // from later comparisons; Applied is left as it is. A failed ASSERT in here returns from this
  // helper only, not from the test.
  void Create() {
    ASSERT_TRUE(PdApp_PreInit());
    ASSERT_TRUE(PdApp_Create(&Listener, Settings));
    ASSERT_TRUE(GPdPresentation.mSwapChain);
    Listener.Calls.clear();
  }
  // Reads the counters of whichever swap chain is current at the time of the call. A rebuilt swap
  // chain starts counting from zero, which is how the tests tell a rebuild from a swap chain that
  // was kept.
  FDxgiSwapChainStats Stats() {
    FDxgiSwapChainStats Result;
    GetDxgiSwapChainStats(GPdPresentation.mSwapChain, &Result);
    return Result;
  }
  FRecordingListener Listener;
  PortSettings Settings;
  UBOOL SavedMode = FALSE;
};

TEST_F(PdDisplayTest, CreationMakesWindowDeviceSwapChainAndTellsTheEngine) {
  ASSERT_TRUE(PdApp_PreInit());
  ASSERT_TRUE(PdApp_Create(&Listener, Settings));
  EXPECT_TRUE(IsWindow(GetPortWindowHandle()));
  EXPECT_TRUE(GetPortDevice());
  EXPECT_TRUE(IsQuadShaderReady());
  // Exactly one callback: with these settings the creation applies no changed block, so no
  // "applied" comes with the device.
  EXPECT_EQ(Listener.Calls, std::vector<std::string>{"device"});
  PdStoredLayout Layout = GetStoredLayout();
  EXPECT_EQ(Layout.BackBuffer.Width, (INT)Settings.WindowWidth);
  const std::vector<std::string> Log = PortLogMessages();
  for (const char* Line : {"[Render] PdApp PreInit", "[Render] Initializing PdRenderer", "[Render] PdApp successfully created"}) {
    EXPECT_NE(std::find(Log.begin(), Log.end(), Line), Log.end()) << Line;
  }
}

// A device at level 10.1 must still let the port start. The settings are checked again for the
// weaker device, and the engine receives the resulting block.
TEST_F(PdDisplayTest, LowFeatureLevelIsNoErrorButRevalidates) {
  FD3D11Machine Machine;
  Machine.MaxFeatureLevel = D3D_FEATURE_LEVEL_10_1;
  SetD3D11Machine(Machine);
  ASSERT_TRUE(PdApp_PreInit());
  ASSERT_TRUE(PdApp_Create(&Listener, Settings));
  EXPECT_FALSE(DeviceHasFeatureLevel11());
  // a100 is the hexadecimal value of D3D_FEATURE_LEVEL_10_1, the level given to the machine above.
  EXPECT_EQ(CountMessages("[Render] D3D reports feature level 11 is _not_ supported. Feature level: a100"), 2);
  // The block comes before the other callbacks, so the engine already has settings that suit the
  // device when it hears of the device.
  EXPECT_EQ(Listener.Calls.front(), "applied");
}

// Each row changes one thing and says whether the swap chain is made anew, has its buffers
// resized, or is left alone. A rebuild shows as a present count back at zero, a resize as a higher
// ResizeBuffers count on the same swap chain.
TEST_F(PdDisplayTest, ApplyingDoesOnlyWhatTheChangeNeeds) {
  struct FCase {
    const char* What;
    // A plain function pointer, so the lambdas in the table cannot capture anything; they work
    // only on the block passed to them.
    void (*Change)(PortSettings&);
    bool bRebuilt;
    bool bResized;
  } const Cases[] = {
      {"refresh rate", [](PortSettings& S) { S.RefreshRate = 50; }, true, false},
      {"window width", [](PortSettings& S) { S.WindowWidth = 1000; }, false, true},
      {"v-sync with triple buffering", [](PortSettings& S) { S.VSync = !S.VSync; S.TripleBuffering = 1; }, true, false},
      // Same sizes, same precision: the buffers stay.
      {"field of view", [](PortSettings& S) { S.FOVCorrection = 3.0f; }, false, false},
      {"nothing", [](PortSettings&) {}, false, false},
  };
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.What);
    Create();
    // Start with triple buffering already as the case leaves it, so only the named field differs.
    PortSettings Current = GetPortSettings();
    // This row sets TripleBuffering to 1 and flips VSync. With both already at 1 and applied, the
    // row's change comes down to VSync going from 1 to 0.
    if (std::string(Case.What) == "v-sync with triple buffering") {
      Current.TripleBuffering = 1;
      Current.VSync = 1;
      PdApp_ApplyDisplaySettings(Current, false, true);
    }
    // A swap chain that presented once: a new one has not.
    ASSERT_TRUE(PresentPortFrame());
    // Taken after the preparing steps, so resizes made by creation or by the v-sync preparation do
    // not count for the case.
    const uint32_t Resizes = Stats().ResizeBuffersCalls;
    PortSettings Changed = GetPortSettings();
    Case.Change(Changed);
    EXPECT_TRUE(PdApp_ApplyDisplaySettings(Changed, false, true));
    EXPECT_EQ(Stats().Presents == 0, Case.bRebuilt);
    // After a rebuild the counter belongs to another swap chain, so comparing it with the earlier
    // number would mean nothing.
    if (!Case.bRebuilt) {
      EXPECT_EQ(Stats().ResizeBuffersCalls > Resizes, Case.bResized);
    }
    // The next row creates its own port from the unchanged Settings, so the values one row applied
    // must not carry over into the next.
    PdApp_Shutdown();
    ClearPortMonitors();
    ResetWindows();
  }
}

TEST_F(PdDisplayTest, VSyncAloneWithoutTripleBufferingKeepsTheSwapChain) {
  Create();
  ASSERT_TRUE(PresentPortFrame());
  PortSettings Changed = GetPortSettings();
  // Set explicitly because the result depends on it: with triple buffering at 1, the same v-sync
  // change rebuilds the swap chain.
  Changed.TripleBuffering = 0;
  Changed.VSync = !Changed.VSync;
  PdApp_ApplyDisplaySettings(Changed, false, true);
  // One present is still counted, the one made before the change. A new swap chain would report 0.
  EXPECT_EQ(Stats().Presents, 1u) << "the same swap chain";
}

TEST_F(PdDisplayTest, TheDumpIsWrittenFirstAndThenNotForTheFieldOfView) {
  Create();
  PortSettings Changed = GetPortSettings();
  // The block is the one already in force, and it is dumped all the same because it is the first
  // application.
  PdApp_ApplyDisplaySettings(Changed, false, true);
  EXPECT_EQ(CountMessages("[Settings] New display settings are:"), 1) << "the first application always dumps";
  // Field of view and stereo plane depth take effect without a new dump, so the count stays at 1
  // while the new value can be read back.
  Changed.FOVCorrection = 5.0f;
  Changed.StereoPlaneDepth = 0.3f;
  PdApp_ApplyDisplaySettings(Changed, false, true);
  EXPECT_EQ(CountMessages("[Settings] New display settings are:"), 1);
  EXPECT_FLOAT_EQ(GetPortSettings().FOVCorrection, 5.0f);
  // Adding one modulo 4 gives a different value that stays within 0 to 3, whatever the default is:
  // 3 becomes 0, for example. This change brings the second dump and raises the quality-changed
  // mark.
  Changed.ShadowResolution = (Changed.ShadowResolution + 1) % 4;
  PdApp_ApplyDisplaySettings(Changed, false, true);
  EXPECT_EQ(CountMessages("[Settings] New display settings are:"), 2);
  EXPECT_TRUE(TakePortQualityChanged());
  // The closing line is counted too: two dumps, two ends, so neither dump broke off half way.
  EXPECT_EQ(CountMessages("[Settings] End of settings."), 2);
}

TEST_F(PdDisplayTest, AnUnchangedBlockIsSkippedOnlyWhenAsked) {
  Create();
  // The second argument allows an unchanged block to be skipped. With true the listener hears
  // nothing; with false the same block is applied and reported once.
  PdApp_ApplyDisplaySettings(GetPortSettings(), true, false);
  EXPECT_TRUE(Listener.Applied.empty());
  PdApp_ApplyDisplaySettings(GetPortSettings(), false, false);
  EXPECT_EQ(Listener.Applied.size(), 1u);
}

// The fixture's single-threaded mode provides no rendering thread, so this test runs a small loop
// that plays one. The main thread makes the request and may go on only when the loop has taken
// part.
TEST_F(PdDisplayTest, TheRenderingThreadAppliesWhileTheRequesterWaitsThenContinues) {
  Create();
  {
    FScopeLock Lock(&PdApp_GetApplyLock());
    // The flag is changed under the apply lock, both here and at the end, because the request and
    // the loop share that state.
    GPdApp.mbRenderLoopRunning = true;
  }
  std::atomic<bool> bStop{false};
  std::vector<std::string> Order;
  std::mutex OrderLock;
  FHookRegistration Seen;
  std::thread RenderLoop([&] {
    while (!bStop.load()) {
      // The loop's part of the exchange: a waiting request is served from here, and the loop moves
      // on once the call returns.
      ApplyPendingPortSettings();
      {
        std::lock_guard<std::mutex> L(OrderLock);
        // Adds "continued" once: after the push the last entry is no longer "applied", so further
        // rounds of the loop leave Order alone.
        if (!Order.empty() && Order.back() == "applied") Order.push_back("continued");
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });
  PortSettings Changed = GetPortSettings();
  Changed.WindowWidth = 900;
  // Only the difference counts, so entries from creation would not disturb the check.
  const size_t Before = Listener.Applied.size();
  // By the time this returns, the new width must be in force and the listener must have been
  // called; the checks below do not wait for either.
  PdApp_ApplyDisplaySettings(Changed, false, false);
  {
    std::lock_guard<std::mutex> L(OrderLock);
    Order.push_back("applied");
  }
  // The listener saw the applied block while the rendering thread was parked.
  EXPECT_EQ(Listener.Applied.size(), Before + 1);
  EXPECT_EQ(GetPortSettings().WindowWidth, 900u);
  // The loop sleeps one millisecond per round, so twenty give it ample time to see "applied" and
  // add its own entry before it is stopped.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  bStop = true;
  // Joining comes before Order is read without its lock, as no other thread can touch it
  // afterwards.
  RenderLoop.join();
  EXPECT_EQ(Order, (std::vector<std::string>{"applied", "continued"}));
  // The flag is cleared before TearDown shuts the port down, because no loop is left to answer a
  // request. The lock is released when the test body ends.
  FScopeLock Lock(&PdApp_GetApplyLock());
  GPdApp.mbRenderLoopRunning = false;
}

TEST_F(PdDisplayTest, WindowEventsAreCoalescedOncePerFrame) {
  Create();
  const HWND Window = GetPortWindowHandle();
  PdApp_Tick();  // the window's own creation events
  Listener.Applied.clear();
  // The three sizes arrive within one frame, with the width in the low word and the height in the
  // high word. The tick must apply 900 x 500 alone, since each extra application would resize the
  // buffers for a size that is already out of date.
  for (INT Width : {700, 800, 900}) PdApp_QueueWindowEvent(Window, PdWindowEvent_Size, 0, MAKELPARAM(Width, 500));
  PdApp_Tick();
  ASSERT_EQ(Listener.Applied.size(), 1u) << "only the newest size is applied";
  EXPECT_EQ(Listener.Applied[0].WindowWidth, 900u);

  // Two Alt+Enter in one frame toggle full screen once.
  const BYTE Fullscreen = GetPortSettings().Fullscreen;
  PdApp_WindowProc(Window, WM_SYSKEYDOWN, VK_RETURN, KF_ALTDOWN_LPARAM);
  // If both presses counted, full screen would be switched on and off again and the mode would end
  // where it began. The queue therefore holds one system key entry for the two.
  PdApp_WindowProc(Window, WM_SYSKEYDOWN, VK_RETURN, KF_ALTDOWN_LPARAM);
  EXPECT_EQ(PdApp_PeekWindowEventKinds(), TArray<UINT>({PdWindowEvent_SystemKey}));
  PdApp_Tick();
  EXPECT_NE(GetPortSettings().Fullscreen, Fullscreen);
  // The next frame takes the next one.
  PdApp_WindowProc(Window, WM_SYSKEYDOWN, VK_RETURN, KF_ALTDOWN_LPARAM);
  INT SystemKeys = 0;
  // Counts this kind alone, because switching the mode in the tick before may have queued window
  // events of other kinds.
  for (UINT Kind : PdApp_PeekWindowEventKinds()) SystemKeys += Kind == PdWindowEvent_SystemKey;
  EXPECT_EQ(SystemKeys, 1);
}

// No monitor here shows stereo (validation turns it off): exclusive full screen stands for both.
TEST_F(PdDisplayTest, FocusLossLeavesExclusiveAndRegainRestoresIt) {
  Settings.Fullscreen = 1;
  Settings.ExclusiveFullscreen = 1;
  Create();
  PdApp_Tick();
  // The activity flags are set by hand, so the focus change starts from an active window that is
  // neither minimised nor being dragged.
  GPdApp.mActive = GPdApp.mNonClientActive = true;
  GPdApp.mMinimized = GPdApp.mInSizeMove = false;
  PdApp_SetFocusState(false);
  EXPECT_FALSE(GetPortSettings().ExclusiveFullscreen);
  EXPECT_FALSE(Stats().bFullscreen);
  EXPECT_TRUE(GPdApp.mCursorVisible.load());
  // Made just before the focus returns, so the slept time covers that step alone and the test does
  // not really wait.
  FScopedFakeClock Clock;
  PdApp_SetFocusState(true);
  EXPECT_GE(Clock.GetSleptSeconds(), 0.1 - 1e-6) << "the screen is given time to come back";
  EXPECT_TRUE(GetPortSettings().ExclusiveFullscreen);
  EXPECT_TRUE(Stats().bFullscreen);
  // The engine hears of the focus last, after exclusive mode is back.
  EXPECT_EQ(Listener.Calls.back(), "focus");
}

TEST_F(PdDisplayTest, NvidiaStereoNotificationSwitchesToExclusiveStereo) {
  Create();
  // The low word switches stereo on and the high word carries the separation: 32768 / 65535 is
  // 0.5000076, within the tolerance of the expected value.
  PdApp_HandleWindowEvent(PdWindowEvent_NvStereo, MAKEWPARAM(1, 32768), 0, nullptr);
  const PortSettings Now = GetPortSettings();
  EXPECT_TRUE(Now.Fullscreen && Now.ExclusiveFullscreen);
  EXPECT_NEAR(Now.StereoSeparation, 0.50001f, 1e-5f);
}

TEST(PdPresentTest, GammaExponentFollowsTheSetting) {
  const struct {
    FLOAT Setting, Exponent;
  } Cases[] = {{0.0f, 2.0f}, {0.25f, 1.5f}, {0.5f, 1.0f}, {0.75f, 0.7f}, {1.0f, 0.4f}, {-1.0f, 2.0f}, {3.0f, 0.4f}};
  for (const auto& Case : Cases) EXPECT_NEAR(ComputeGammaExponent(Case.Setting), Case.Exponent, 1e-6f) << Case.Setting;
}

// At an aspect of 1.25 a width of 1000 allows a height of 1000 / 1.25 = 800. The remaining 200
// rows are split evenly, so the view starts at row 100 with one bar above it and one below.
TEST_F(PdDisplayTest, ASquareWindowIsLetterBoxedWithBlackBars) {
  Settings.WindowWidth = Settings.UserWindowWidth = 1000;
  Settings.WindowHeight = Settings.UserWindowHeight = 1000;
  Create();
  const PdStoredLayout Layout = GetStoredLayout();
  EXPECT_EQ(Layout.GameView.X, 0);
  EXPECT_EQ(Layout.GameView.Y, 100);
  EXPECT_EQ(Layout.GameView.Width, 1000);
  EXPECT_EQ(Layout.GameView.Height, 800);
  EXPECT_FLOAT_EQ(Layout.GameView.Aspect, 1.25f);

  FD3D11DrawRecorder Recorder;
  // Draws recorded before this point are dropped, so the list holds this one frame.
  ClearD3D11Draws(GPdPresentation.mContext);
  ASSERT_TRUE(PresentPortFrame());
  std::vector<FD3D11DrawRecord> Draws;
  ASSERT_TRUE(GetD3D11Draws(GPdPresentation.mContext, &Draws));
  ASSERT_EQ(Draws.size(), 3u) << "the image and two bars";
  // Each quad's first and last vertex, in clip space: (left, top) and (right, bottom).
  auto ExpectCorners = [](const FD3D11DrawRecord& Draw, std::vector<float> Expected) {
    float V[16];
    ASSERT_GE(Draw.Vertices.size(), sizeof(V));
    memcpy(V, Draw.Vertices.data(), sizeof(V));
    const float Got[4] = {V[0], V[1], V[12], V[13]};
    for (int Index = 0; Index < 4; ++Index) EXPECT_NEAR(Got[Index], Expected[Index], 1e-6f) << Index;
  };
  // In clip space the height of 1000 spans 1 to -1, so row 100 lies at 1 - 2 x 100 / 1000 = 0.8
  // and row 900 at -0.8. The bars fill what is left, from 1 to 0.8 and from -0.8 to -1, and meet
  // the image without a gap.
  ExpectCorners(Draws[0], {-1.0f, 0.8f, 1.0f, -0.8f});
  ExpectCorners(Draws[1], {-1.0f, 1.0f, 1.0f, 0.8f});
  ExpectCorners(Draws[2], {-1.0f, -0.8f, 1.0f, -1.0f});
  float Black[4];
  memcpy(Black, Draws[1].PixelConstants.data(), sizeof(Black));
  EXPECT_EQ(std::vector<float>(Black, Black + 4), (std::vector<float>{0, 0, 0, 0}));
}

TEST_F(PdDisplayTest, MantleIsAbsentHereAndNeedsBothLibraries) {
  // No Mantle driver is installed yet, so this probe misses both libraries and logs a line for
  // each.
  EXPECT_FALSE(ProbeMantle());
  EXPECT_EQ(CountMessages("[Render] Mantle dlls NOT found. (Config Dialog)"), 1);
  FMantleMachine Machine;
  Machine.bAxlLibrary = false;
  InstallMantleDriver(Machine);
  EXPECT_FALSE(ProbeMantle());
  // These are totals over two probes. The Axl library was missing both times, the other one only
  // in the first probe, hence 2 and 1.
  EXPECT_EQ(CountMessages("[Render] MantleAxlxx.dll not found! (Config Dialog)"), 2);
  EXPECT_EQ(CountMessages("[Render] Mantlexx.dll not found! (Config Dialog)"), 1);
  // Starting a device after a failed probe returns an error code and leaves Mantle unsupported.
  EXPECT_EQ(InitMantleDevice(), GR_UNSUPPORTED);
  EXPECT_FALSE(IsMantleSupported());
}

TEST_F(PdDisplayTest, MantleStartsWithItsQueuesPoolsAndFallsBackFromDma) {
  FMantleMachine Machine;
  // Makes only the device request that includes a DMA queue fail, so the start has to try again
  // without it.
  Machine.FailingCalls = {"grCreateDevice:dma"};
  InstallMantleDriver(Machine);
  EXPECT_TRUE(ProbeMantle());
  EXPECT_TRUE(IsMantleSupported());
  // Drops the calls made while probing, so the lists below hold the device start alone.
  ClearMantleCalls();
  ASSERT_EQ(InitMantleDevice(), GR_SUCCESS);
  ASSERT_TRUE(GetPortMantleDevice());
  EXPECT_NE(GetPortRenderContext(), 0u);
  EXPECT_EQ(GetPortRenderContext(), GetPortMantleDevice()->Device) << "the device grCreateDevice made";
  EXPECT_FALSE(GetPortMantleDevice()->bUseDma);
  std::vector<std::string> Devices;
  for (const FMantleCall& Call : GetMantleCalls()) {
    if (Call.Name == "grCreateDevice") Devices.push_back(Call.Detail);
  }
  // Two attempts in order: the second leaves out the second queue and the GR_DMA_QUEUE extension
  // and keeps the rest of the request.
  EXPECT_EQ(Devices, (std::vector<std::string>{
                         "queues=0x1000/1,0x300200/1 extensions=GR_WSI_WINDOWS,GR_DMA_QUEUE validation=0x8000",
                         "queues=0x1000/1 extensions=GR_WSI_WINDOWS validation=0x8000"}));
  EXPECT_EQ(GetMantleCallNames("grCreateQueryPool").size(), 8u);
  EXPECT_EQ(CountMessages("[Render] Mantle DMA queue is UNSUPPORTED, not using asynchronous DMA transfers."), 1);
}

TEST_F(PdDisplayTest, MantleStartsItsContextsQueryPoolsAndEventWithTheSmallestReferenceLimit) {
  FMantleMachine Machine;
  Machine.Gpus.resize(2);
  Machine.Gpus[0].MaxMemRefsPerSubmission = 4000;
  Machine.Gpus[1].MaxMemRefsPerSubmission = 3000;
  InstallMantleDriver(Machine);
  ASSERT_TRUE(ProbeMantle());
  ClearMantleCalls();
  ASSERT_EQ(InitMantleDevice(), GR_SUCCESS);
  // The limit follows the weaker GPU: 3000 is less than 4000, and the limit ends up 128 below it.
  // Taking the first GPU's number would exceed what the second accepts in one submission.
  EXPECT_EQ(GetMantleMemoryReferenceLimit(), 2872u);
  EXPECT_EQ(PortMantleGpus[1], GetPortMantleDevice()->Gpus[1]);
  // Every thread slot gets its own context on the DMA queue. The main context comes after these
  // slots and is checked separately below.
  for (uint32_t Slot = 0; Slot < MantleThreadSlotCount; ++Slot) {
    ASSERT_TRUE(GetMantleContext(Slot)) << Slot;
    EXPECT_EQ(GetMantleContext(Slot)->QueueType, (uint32_t)GR_EXT_QUEUE_DMA);
  }
  MantleCommandContext* Main = GetMantleContext(MantleMainContextIndex);
  ASSERT_TRUE(Main && GetMantleChainRoot());
  // The link is checked from both ends: the main context names the root as its parent, and the
  // root names the main context as its child.
  EXPECT_EQ(Main->Parent, GetMantleChainRoot());
  EXPECT_EQ(GetMantleChainRoot()->Child, Main);
  EXPECT_TRUE(Main->bParentIsRoot);
  EXPECT_EQ(GetMantleContext(MantleMainContextIndex + 1), nullptr);
  std::vector<std::string> Pools, Queued;
  for (const FMantleCall& Call : GetMantleCalls()) {
    if (Call.Name == "grCreateQueryPool") Pools.push_back(Call.Detail);
    if (Call.Name == "grWsiWinSetMaxQueuedFrames") Queued.push_back(Call.Detail);
  }
  EXPECT_EQ(Pools, std::vector<std::string>(8, "0x1a00/8192"));
  EXPECT_EQ(Queued, std::vector<std::string>{"1"});
  MantleDevice& Device = *GetPortMantleDevice();
  for (int Pool = 0; Pool < MantleQueryPoolCount; ++Pool) {
    ASSERT_TRUE(Device.QueryPoolMemory[Pool] && Device.QueryResults[Pool] && Device.QueryRecords[Pool]) << Pool;
    // The result memory must hold at least 65536 bytes, which is eight times the 8192 in each
    // pool's description.
    EXPECT_GE(Device.QueryResults[Pool]->Size, 65536u);
    EXPECT_TRUE(Device.QueryResults[Pool]->HeapFlags & GR_MEMORY_HEAP_CPU_VISIBLE) << "the CPU reads the results";
  }
  EXPECT_TRUE(Device.EventMemory);
  EXPECT_EQ(GetMantleCallNames("grSetEvent").size(), 1u);
  EXPECT_EQ(GetGpuMemoryManager().GetHeapCount(), 3u);

  // An integrated first GPU takes no DMA queue: no DMA contexts either.
  ResetPortMantle();
  // The earlier device has to be reset first, since the GPU type is read when the driver is
  // installed, probed and started again. The main context must still exist without the DMA ones.
  Machine.Gpus[0].Type = GR_GPU_TYPE_INTEGRATED;
  InstallMantleDriver(Machine);
  ASSERT_TRUE(ProbeMantle());
  ASSERT_EQ(InitMantleDevice(), GR_SUCCESS);
  EXPECT_EQ(CountMessages("[Render] Mantle GPU is integrated, not using asynchronous DMA transfers."), 1);
  for (uint32_t Slot = 0; Slot < MantleThreadSlotCount; ++Slot) EXPECT_EQ(GetMantleContext(Slot), nullptr);
  EXPECT_TRUE(GetMantleContext(MantleMainContextIndex));
}

// The window driver's part that matters here: it stores what it is told through the port.
class FSavingListener : public FRecordingListener {
public:
  // Records first and then asks for the block to be stored, for a failed application as well as a
  // good one. Holding back the storing of a failed block is the port's work, not the listener's.
  void OnDisplaySettingsApplied(const PortSettings& _Settings) override {
    FRecordingListener::OnDisplaySettingsApplied(_Settings);
    SaveGameDisplaySettings(_Settings);
  }
};

TEST_F(PdDisplayTest, ABlockThatCannotBeAppliedIsInForceButNotStored) {
  // The registered queries are global, so the previous ones are kept and put back at the end.
  PdGameWindowQueries* Previous = GetPdGameWindowQueries();
  RegisterPdGameWindowQueries();
  FSavingListener Saving;
  ASSERT_TRUE(PdApp_PreInit());
  ASSERT_TRUE(PdApp_Create(&Saving, Settings));
  PortSettings Wider = GetPortSettings();
  Wider.WindowWidth = Wider.UserWindowWidth = 1200;
  EXPECT_TRUE(PdApp_ApplyDisplaySettings(Wider, false, true));

  // The new targets cannot be made.
  FD3D11Machine Machine;
  // Creating textures now fails, so the resize to 1000 cannot get its render targets and the apply
  // returns false.
  Machine.FailingCreations = D3D11Fail_Texture2D;
  SetD3D11Machine(Machine);
  PortSettings Narrow = GetPortSettings();
  Narrow.WindowWidth = Narrow.UserWindowWidth = 1000;
  EXPECT_FALSE(PdApp_ApplyDisplaySettings(Narrow, false, true));
  EXPECT_EQ(GetPortSettings().WindowWidth, 1000u) << "the block is in force as the apply step left it";
  // One entry for the wider block and one for the failed narrow one: a failed apply is still
  // reported to the engine.
  EXPECT_EQ(Saving.Applied.size(), 2u) << "the engine still follows the back buffer";
  EXPECT_EQ(CountMessages("[Render] Applying display settings failed; they are not saved"), 1);
  PortSettings Stored;
  LoadPortSettings(Stored);
  EXPECT_EQ(Stored.WindowWidth, 1200u);

  // Once it can be applied, it is stored.
  ResetD3D11Machine();
  // The block in force already has this width, so the second argument must be false. Skipping the
  // unchanged block would leave 1200 in the store.
  EXPECT_TRUE(PdApp_ApplyDisplaySettings(Narrow, false, true));
  LoadPortSettings(Stored);
  EXPECT_EQ(Stored.WindowWidth, 1000u);
  PdApp_Shutdown();  // before the listener goes
  SetPdGameWindowQueries(Previous);
}

// A Mantle machine with one display on the default monitor, started as the renderer starts it.
class PdMantleDisplayTest : public PdDisplayTest {
protected:
  // Order matters: the driver is in place before PreInit looks for it, and the Mantle device
  // exists before PdApp_Create builds on it. Calls is not emptied here, so the creation's "device"
  // entry remains visible to the test.
  void CreateMantle() {
    FMantleMachine Machine;
    FMantleDisplay Display;
    // The Mantle display takes the handle and device name of the first system output, so both
    // sides mean the same monitor.
    Display.Monitor = GetSystemDisplays()[0].Outputs[0].Handle;
    Display.DeviceName = GetSystemDisplays()[0].Outputs[0].DeviceName;
    Machine.Displays = {Display};
    Machine.PresentFailures = PresentFailures;
    InstallMantleDriver(Machine);
    Settings.EnableMantle = 1;
    ASSERT_TRUE(PdApp_PreInit());
    ASSERT_EQ(InitMantleDevice(), GR_SUCCESS);
    ASSERT_TRUE(PdApp_Create(&Listener, Settings));
    ASSERT_TRUE(GetPortMantleDevice());
  }
  // Handed to the driver when CreateMantle installs it, so a test must set it before that call.
  int32_t PresentFailures = 0;
};

TEST_F(PdMantleDisplayTest, TheGameViewIsDrawnWithItsBarsIntoThePresentableImage) {
  Settings.WindowWidth = Settings.UserWindowWidth = 1000;
  Settings.WindowHeight = Settings.UserWindowHeight = 1000;
  CreateMantle();
  EXPECT_TRUE(IsQuadShaderReady());
  // The quad's shaders reach Mantle translated: one vertex and two pixel IL programs.
  std::vector<std::string> Shaders;
  for (const FMantleCall& Call : GetMantleCalls()) {
    if (Call.Name == "grCreateShader") Shaders.push_back(Call.Detail);
  }
  EXPECT_EQ(Shaders, (std::vector<std::string>{"il=7 type=0 tokens=25", "il=6 type=1 tokens=16",
                                               "il=6 type=1 tokens=16"}));
  const PdStoredLayout Layout = GetStoredLayout();
  EXPECT_EQ(Layout.BackBuffer.Width, 1000);
  EXPECT_EQ(Layout.GameView.Y, 100);
  EXPECT_EQ(Layout.GameView.Height, 800);
  EXPECT_EQ(Listener.Calls, std::vector<std::string>{"device"});

  // Two frames, because the first one fills the cache and only the second can show that it is
  // used.
  for (int Frame = 0; Frame < 2; ++Frame) {
    ClearMantleCalls();
    ASSERT_TRUE(PresentMantleFrame()) << Frame;
    // The image through the flip pipeline, then two black bars through the colour pipeline; the
    // frame goes to the display queue afterwards.
    std::vector<std::string> Commands;
    for (const FMantleCall& Call : GetMantleCalls()) {
      if (Call.Name == "grCmdBindPipeline" || Call.Name == "grCmdDraw" || Call.Name == "grWsiWinQueuePresent") {
        Commands.push_back(Call.Name == "grCmdBindPipeline" ? "pipeline" : Call.Name);
      }
    }
    // The second bar is drawn without another bind, since both bars share the colour pipeline. The
    // present comes last, after the image and bars have been recorded.
    EXPECT_EQ(Commands, (std::vector<std::string>{"pipeline", "grCmdDraw", "pipeline", "grCmdDraw", "grCmdDraw",
                                                  "grWsiWinQueuePresent"}))
        << Frame;
    // The back buffer's viewport state is made once and then taken from the cache.
    EXPECT_EQ(GetMantleCallNames("grCreateViewportState").size(), Frame == 0 ? 1u : 0u) << Frame;
    EXPECT_TRUE(GetMantleCallNames("grCreateRasterState").empty()) << Frame;
  }
}

TEST_F(PdMantleDisplayTest, ExclusiveFullScreenChangesTheModeForThisRunOnly) {
  CreateMantle();
  PortSettings Exclusive = GetPortSettings();
  Exclusive.Fullscreen = Exclusive.ExclusiveFullscreen = 1;
  Exclusive.FullscreenWidth = 1280;
  Exclusive.FullscreenHeight = 720;
  Exclusive.RefreshRate = 60;
  // The mode switch happens inside this apply: afterwards the monitor has an owner and the current
  // mode is 1280 wide, while the stored mode stays at 1920 x 1080.
  EXPECT_TRUE(PdApp_ApplyDisplaySettings(Exclusive, false, true));
  EXPECT_TRUE(GetMantleFullscreenOwner());
  FDevMode Current, Stored;
  ASSERT_TRUE(EnumDisplaySettings(nullptr, ENUM_CURRENT_SETTINGS, &Current));
  ASSERT_TRUE(EnumDisplaySettings(nullptr, ENUM_REGISTRY_SETTINGS, &Stored));
  EXPECT_EQ(Current.PelsWidth, 1280u);
  // Whatever ends the process, the system gives the desktop its own mode back.
  EXPECT_EQ(Stored.PelsWidth, 1920u);
  EXPECT_EQ(Stored.PelsHeight, 1080u);

  // Shutting down must give up the ownership and bring the desktop's width back without any
  // further settings change.
  PdApp_Shutdown();
  ASSERT_TRUE(EnumDisplaySettings(nullptr, ENUM_CURRENT_SETTINGS, &Current));
  EXPECT_EQ(Current.PelsWidth, 1920u);
  EXPECT_FALSE(GetMantleFullscreenOwner());
}

TEST_F(PdDisplayTest, LeavingExclusiveUnfocusedMinimisesTheWindowWithoutActivatingItAndRepaints) {
  Settings.Fullscreen = Settings.ExclusiveFullscreen = 1;
  Create();
  const HWND Window = GetPortWindowHandle();
  PdApp_Tick();
  GPdApp.mActive = false;  // another program has the focus
  // The system's idea of the active window is cleared along with the port's own flag, so the later
  // check can show that the port did not activate its window again.
  SetActiveWindow(HWND{});
  PortSettings Windowed = GetPortSettings();
  Windowed.Fullscreen = Windowed.ExclusiveFullscreen = 0;
  PdApp_ApplyDisplaySettings(Windowed, false, true);
  EXPECT_TRUE(IsIconic(Window));
  EXPECT_NE(GetActiveWindow(), Window);
  MSG Message;
  // The same message is given as both ends of the filter, so other waiting messages do not count,
  // and PM_NOREMOVE leaves it in the queue.
  EXPECT_TRUE(PeekMessage(&Message, Window, PdApp_RepaintMessage, PdApp_RepaintMessage, PM_NOREMOVE));
}

TEST_F(PdDisplayTest, AMaximisedWindowIsSizedToTheWorkArea) {
  // The displays are global, so a destructor puts them back even when an ASSERT ends the test
  // early.
  struct FRestore {
    ~FRestore() { ResetSystemMonitors(); }
  } Restore;
  FSystemMonitor Monitor = MakeSystemMonitor(RECT{0, 0, 1920, 1080});
  Monitor.WorkRect = RECT{0, 0, 1920, 1040};  // a task bar below
  FSystemAdapter Adapter = MakeDefaultSystemAdapter();
  Adapter.Outputs = {Monitor};
  // The displays must be replaced before Create, which places the window on them.
  SetSystemDisplays({Adapter});
  Settings.WindowMaximized = 1;
  Create();
  PortSettings Moved = GetPortSettings();
  // Moving the left edge gives the apply a window placement to carry out. While maximised, the
  // size comes from the work area, so the height is 1040 and not the monitor's 1080.
  Moved.WindowLeft += 10;
  PdApp_ApplyDisplaySettings(Moved, false, true);
  RECT Rect;
  ASSERT_TRUE(GetWindowRect(GetPortWindowHandle(), &Rect));
  EXPECT_EQ(Rect.right - Rect.left, 1920);
  EXPECT_EQ(Rect.bottom - Rect.top, 1040);
  // Not maximised: the user's size (headless windows have no frame).
  Moved.WindowMaximized = 0;
  Moved.WindowLeft += 10;
  PdApp_ApplyDisplaySettings(Moved, false, true);
  ASSERT_TRUE(GetWindowRect(GetPortWindowHandle(), &Rect));
  EXPECT_EQ(Rect.right - Rect.left, (INT)Moved.UserWindowWidth);
  EXPECT_EQ(Rect.bottom - Rect.top, (INT)Moved.UserWindowHeight);
}

TEST_F(PdDisplayTest, PreInitNeedsADirect3DDeviceOrMantle) {
  FD3D11Machine Refusing;
  Refusing.bDevicesRefused = true;
  SetD3D11Machine(Refusing);
  // With Direct3D devices refused and no Mantle driver installed there is nothing to render with,
  // so the start stops here and logs the cause and the outcome.
  EXPECT_FALSE(PdApp_PreInit());
  EXPECT_EQ(CountMessages("[Render] Failed to create dummy D3DDevice"), 1);
  EXPECT_EQ(CountMessages("[Render] Failed to initialize Direct3D."), 1);
  PdApp_Shutdown();
  ClearPortMonitors();
  InstallMantleDriver(FMantleMachine());
  EXPECT_TRUE(PdApp_PreInit()) << "Mantle alone can render";
  // Still the one line from the first attempt: with Mantle present, the refused Direct3D device is
  // no longer a failed start.
  EXPECT_EQ(CountMessages("[Render] Failed to initialize Direct3D."), 1);
}

TEST_F(PdDisplayTest, TheWindowProcedureQueuesAltKeysAndRefusesTheMenuAndTheScreenSaver) {
  Create();
  const HWND Window = GetPortWindowHandle();
  PdApp_Tick();
  const struct {
    const char* What;
    UINT Message;
    WPARAM WParam;
    LPARAM LParam;
    bool bQueued;
  } Cases[] = {
      {"Alt+Enter", WM_SYSKEYDOWN, VK_RETURN, KF_ALTDOWN_LPARAM, true},
      {"F10 alone", WM_SYSKEYDOWN, VK_F10, 0, false},
      {"the window menu", WM_SYSCOMMAND, SC_KEYMENU, 0, false},
      {"the screen saver", WM_SYSCOMMAND, SC_SCREENSAVE, 0, false},
      {"monitor power-off", WM_SYSCOMMAND, SC_MONITORPOWER, 2, false},
  };
  for (const auto& Case : Cases) {
    const LRESULT Result = PdApp_WindowProc(Window, Case.Message, Case.WParam, Case.LParam);
    const TArray<UINT> Kinds = PdApp_PeekWindowEventKinds();
    EXPECT_EQ(Kinds.Num() == 1 && Kinds(0) == PdWindowEvent_SystemKey, Case.bQueued) << Case.What;
    if (Case.Message == WM_SYSCOMMAND) {
      // Returning 0 without passing the command on is what stops the menu, the screen saver and
      // the power-off.
      EXPECT_EQ(Result, 0) << Case.What << " is swallowed";
    }
    // Empties the queue, so each row starts with nothing waiting and the exact count of one holds.
    PdApp_Tick();
  }
  // Alt+F4 is queued too, and becomes the close request.
  PdApp_WindowProc(Window, WM_SYSKEYDOWN, VK_F4, KF_ALTDOWN_LPARAM);
  const TArray<UINT> Kinds = PdApp_PeekWindowEventKinds();
  ASSERT_GE(Kinds.Num(), 1);
  EXPECT_EQ(Kinds(0), (UINT)PdWindowEvent_SystemKey);
}

// WM_SIZING passes the dragged rectangle by pointer; the window procedure corrects it in place and
// returns 1. The edge being dragged moves out until the size fits, while the opposite edge stays
// where it is.
TEST_F(PdDisplayTest, DraggingTheFrameStopsAtTheSmallestWindow) {
  Create();
  const HWND Window = GetPortWindowHandle();
  // Headless windows have no frame: the smallest outer size is 256 x 192.
  const struct {
    WPARAM Edge;
    RECT Expected;
  } Cases[] = {
      {WMSZ_RIGHT, RECT{100, -42, 356, 150}},
      {WMSZ_LEFT, RECT{-106, -42, 150, 150}},
      {WMSZ_BOTTOM, RECT{-106, 100, 150, 292}},
      {WMSZ_BOTTOMRIGHT, RECT{100, 100, 356, 292}},
      {WMSZ_TOPLEFT, RECT{-106, -42, 150, 150}},
  };
  for (const auto& Case : Cases) {
    RECT Dragged{100, 100, 150, 150};
    EXPECT_EQ(PdApp_WindowProc(Window, WM_SIZING, Case.Edge, (LPARAM)&Dragged), 1);
    EXPECT_EQ(std::vector<int32_t>({Dragged.left, Dragged.top, Dragged.right, Dragged.bottom}),
              std::vector<int32_t>({Case.Expected.left, Case.Expected.top, Case.Expected.right, Case.Expected.bottom}))
        << Case.Edge;
  }
  RECT Large{0, 0, 800, 600};
  PdApp_WindowProc(Window, WM_SIZING, WMSZ_RIGHT, (LPARAM)&Large);
  EXPECT_EQ(Large.right, 800) << "a large enough window is left alone";
}

// The user is told, the port gives everything back and the process ends: the start failed.
TEST_F(PdDisplayTest, ASwapChainThatCannotBeMadeIsShownAndEndsTheProcess) {
  // In this style the child process starts the test binary afresh and runs this test from its
  // beginning, instead of forking a process that may already have threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  ASSERT_TRUE(PdApp_PreInit());
  FD3D11Machine Machine;
  // Set after PreInit, so the early device check passes and the failure strikes when PdApp_Create
  // makes the swap chain's buffers.
  Machine.FailingCreations = D3D11Fail_SwapChainBuffer;
  SetD3D11Machine(Machine);
  // The exit happens in the child process, whose error output must begin with the message. This
  // process lives on and is cleaned up by TearDown.
  EXPECT_EXIT(PdApp_Create(&Listener, Settings), testing::ExitedWithCode(ExitCodeStartFailed), "^Gloam: ");
}

// Presents that keep failing in exclusive full screen make the next frames leave exclusive full
// screen once and enter it again.
TEST_F(PdMantleDisplayTest, FailingExclusivePresentsForceOneSwitchOutAndBackIn) {
  PresentFailures = 1001;  // one present's every attempt
  CreateMantle();
  PortSettings Exclusive = GetPortSettings();
  Exclusive.Fullscreen = Exclusive.ExclusiveFullscreen = 1;
  ASSERT_TRUE(PdApp_ApplyDisplaySettings(Exclusive, false, true));
  // Given up after its tries, armed, and reported done so that the frames go on.
  EXPECT_TRUE(PresentMantleFrame());
  // The failed present leaves the counter at 3, and the ticks below act on it: the first leaves
  // exclusive mode, the second enters it again and the third changes nothing.
  EXPECT_EQ(GetPortMantleDevice()->PendingExclusiveSwitch.load(), 3);
  EXPECT_EQ(CountMessages("PendingExclusiveFullscreenSwitch - exclusive present failed, trying non-exclusive to "
                          "exclusive again\n"),
            1);
  PdApp_Tick();
  EXPECT_FALSE(GetPortSettings().ExclusiveFullscreen);
  PdApp_Tick();
  EXPECT_TRUE(GetPortSettings().ExclusiveFullscreen);
  PdApp_Tick();
  EXPECT_TRUE(GetPortSettings().ExclusiveFullscreen) << "one switch per change of the counter";
  // One line for each of the two switches; the third tick adds none.
  EXPECT_EQ(CountMessages("[render] Forcing exclusive fullscreen switch"), 2);
  EXPECT_TRUE(PresentMantleFrame());
  // The simulated failures are used up, so this present gets through and the counter is back at
  // zero.
  EXPECT_EQ(GetPortMantleDevice()->PendingExclusiveSwitch.load(), 0);
}

}  // namespace
