// The Direct3D 11 RHI object: its texture pool, the contexts it makes, the port's device it adopts,
// the GPU wait, the present and the end of the game when the device is removed.
#include "D3D11TestDevice.h"
#include "D3D11Drv.h"
#include "D3D11Resources.h"
#include "D3D11Viewport.h"
#include "GpuVendor.h"
#include "PdRenderSwitches.h"
#include "RenderingThread.h"
#include "ScopedEngineConfig.h"
#include "SceneRenderTargets.h"
#include "UnClock.h"
#include "TestPortServices.h"
#include "UnConfig.h"
#include "UnCoreGlobals.h"
#include "UnErrors.h"
#include "UnNames.h"
#include "UnOutputDevice.h"
#include "WinDxgi.h"
#include "WinError.h"
#include "WinMonitor.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Checks the RHI object against a simulated Direct3D 11 machine whose adapters, counters and
// failures the tests set. A fixture test prepares displays, switches and the port first, because
// construction reads them, then makes the RHI, then a viewport, which is the point where the RHI
// takes over the port's device. Results are read from the RHI's getters, from the lines and
// presents the port recorded, and from the machine's object and poll counters. Globals and machine
// settings outlive a test, so the fixture saves or resets them around each one.
constexpr QWORD MiB = 1ull << 20;

class D3D11RhiTest : public testing::Test {
protected:
  // These globals belong to the process. They are saved before a test can change them, and the
  // machine is reset before the runtime is registered, so each test begins with default behaviour
  // and counters.
  void SetUp() override {
    SavedContexts = RenderContextCount;
    SavedPool = TexturePoolSize;
    SavedSwitches = GEngineSwitches;
    ResetD3D11Machine();
    RegisterD3D11Runtime();
  }
  void TearDown() override {
    // The RHI goes first, while the fixture's references still keep the port's device alive.
    // Settings and displays are put back after both are gone.
    RHI.reset();
    ReleaseDevice();
    RenderContextCount = SavedContexts;
    TexturePoolSize = SavedPool;
    GEngineSwitches = SavedSwitches;
    ResetSystemMonitors();
    ResetD3D11Machine();
  }

  // The default adapter with that much dedicated video memory.
  static void UseVideoMemory(QWORD _Bytes) {
    // Replaces the whole display list with one adapter. Call it before MakeRHI: the pool is sized
    // while the RHI is constructed, so a later change would not show in TexturePoolSize.
    FSystemAdapter Adapter = MakeDefaultSystemAdapter();
    Adapter.DedicatedVideoMemory = _Bytes;
    SetSystemDisplays({Adapter});
  }
  // The new RHI is created before reset deletes the old one. A test that makes a second RHI
  // therefore resets the pointer first, so that two never exist at once.
  void MakeRHI() { RHI.reset(static_cast<D3D11Rhi*>(CreateD3D11Rhi())); }
  // A headless device on the first adapter, handed to the port.
  void MakePortDevice() {
    MakeHeadlessD3D11Device(&Port.Device, &Port.DeviceContext);
  }
  void ReleaseDevice() {
    // Drops the one reference each that MakePortDevice obtained. Nulling the pointers lets
    // TearDown call this again after a test has already released the device.
    if (Port.DeviceContext) Port.DeviceContext->Release();
    if (Port.Device) Port.Device->Release();
    Port.DeviceContext = nullptr;
    Port.Device = nullptr;
  }

  FTestPortServices Port;
  // Declared after Port, so it would also be destroyed before Port, whose device it uses.
  std::unique_ptr<D3D11Rhi> RHI;
  INT SavedContexts = 1;
  SQWORD SavedPool = 0;
  FEngineStartupSwitches SavedSwitches;
};

// Mode 0 lets a configured size win (700 MiB with 2048 MiB of memory). Without one it follows the
// video memory, raising 256 MiB to 512 MiB, and gives 0, meaning unconstrained, at 2048 MiB. Mode
// 1 takes the whole video memory and ignores the configured size. Mode 2 gives 0 whatever the
// other two values are.
TEST(D3D11TexturePoolTest, ThePoolFollowsTheModeAndTheVideoMemory) {
  struct FCase {
    DWORD Mode;
    QWORD VideoMemory;
    SQWORD Configured;
    SQWORD Pool;
  } const Cases[] = {
      {0, 768 * MiB, 0, 768 * MiB},
      {0, 256 * MiB, 0, 512 * MiB},
      {0, 2048 * MiB, 0, 0},
      {0, 2048 * MiB, 700 * MiB, 700 * MiB},
      {1, 1536 * MiB, 700 * MiB, 1536 * MiB},
      {1, 3072 * MiB, 0, 3072 * MiB},  // beyond a signed 32-bit count
      {2, 256 * MiB, 700 * MiB, 0},
  };
  for (const FCase& Case : Cases) {
    EXPECT_EQ(ComputeTexturePoolSize(Case.Mode, Case.VideoMemory, Case.Configured), Case.Pool)
        << "mode " << Case.Mode << ", " << (Case.VideoMemory / MiB) << " MiB";
  }
}

TEST_F(D3D11RhiTest, ConstructionLogsThePoolItSized) {
  UseVideoMemory(768 * MiB);
  MakeRHI();
  EXPECT_EQ(TexturePoolSize, (SQWORD)(768 * MiB));
  EXPECT_TRUE(Port.HasLine(TEXT("[Render] Using constrained texture memory pool of 768MB. (VRAM:768MB)")));

  RHI.reset();
  Port.Lines.Empty();
  // Clears what the first RHI left, so the zero checked below cannot be confused with the old 768
  // MiB pool.
  TexturePoolSize = 0;
  UseVideoMemory(2048 * MiB);
  MakeRHI();
  EXPECT_EQ(TexturePoolSize, 0);
  EXPECT_TRUE(Port.HasLine(TEXT("[Render] Using unconstrained texture memory pool. (VRAM:2048MB)")));
  // The -1 values are markers: with an unconstrained pool the call must return FALSE and leave all
  // three outputs as they were.
  INT Allocated = -1, Available = -1, Largest = -1;
  EXPECT_FALSE(RHI->GetTextureMemoryStats(Allocated, Available, Largest));
  EXPECT_EQ(Allocated, -1);
  EXPECT_EQ(Available, -1);
  EXPECT_EQ(Largest, -1);
}

TEST_F(D3D11RhiTest, AModeOnePoolOverTwoGibibytesReportsItsMemory) {
  Port.TexturePoolMode = 1;
  UseVideoMemory(3072 * MiB);
  MakeRHI();
  EXPECT_TRUE(Port.HasLine(TEXT("[Render] Using constrained texture memory pool of 3072MB. (VRAM:3072MB)")));
  // With nothing allocated, the available amount is the full pool: 3072 MiB is 3,221,225,472
  // bytes, more than the 2,147,483,647 an INT can hold, hence the clamp checked below.
  AllocatedTextureMemory = 0;
  INT Allocated = -1, Available = -1, Largest = -1;
  ASSERT_TRUE(RHI->GetTextureMemoryStats(Allocated, Available, Largest));
  EXPECT_EQ(Allocated, 0);
  EXPECT_EQ(Available, 0x7fffffff) << "clamped to what the statistic holds";
  // The flag is set after the RHI was made and still takes effect, so it is consulted at each
  // statistics call and not stored at construction.
  Port.bBenchmarkRun = TRUE;
  EXPECT_FALSE(RHI->GetTextureMemoryStats(Allocated, Available, Largest)) << "none during a benchmark";
}

TEST_F(D3D11RhiTest, OnlyTheContextsOfTheCountAtCreationExist) {
  RenderContextCount = 1;
  MakeRHI();
  // Raising the global now must not add contexts. Index 1 and its recording counterpart stay null,
  // because the RHI keeps the count it was created with.
  RenderContextCount = 3;  // "DRC_THREADS" after the RHI was made
  EXPECT_EQ(RHI->GetRenderContextCount(), 1);
  EXPECT_NE(RHI->GetThreadRenderContext(0), nullptr);
  // Context indices come in two ranges: a thread's own number, and that number plus
  // MaxSceneRecordingThreads for its recording context. With a count of one, just the first index
  // of each range exists.
  EXPECT_NE(RHI->GetThreadRenderContext(MaxSceneRecordingThreads), nullptr);
  EXPECT_EQ(RHI->GetThreadRenderContext(1), nullptr);
  EXPECT_EQ(RHI->GetThreadRenderContext(MaxSceneRecordingThreads + 1), nullptr);
  RHI->ResetPassListBookkeeping(3);
  // With one context the list is complete once thread 0 recorded it, and the rendering thread
  // replays it itself.
  FThreadRenderContext* Recording = RHI->GetThreadRenderContext(MaxSceneRecordingThreads);
  // Recording goes through the second range and submission through context 0. No viewport was
  // made, so there is no device yet and this checks the list bookkeeping alone.
  ASSERT_TRUE(Recording->BeginCommandList(0));
  Recording->EndCommandList();
  RHI->GetThreadRenderContext(0)->SubmitCommandList(0);
  EXPECT_EQ(RHI->GetCommandListState(0), 2);
}

TEST_F(D3D11RhiTest, TheFirstViewportAdoptsThePortsDeviceOnceAndTheDrawRecordsAreMadeOnce) {
  RenderContextCount = 2;
  MakePortDevice();
  // Taken after the port's device and context exist, so both are part of the baseline and the
  // final comparison covers what the RHI and its viewports created.
  const uint32_t ObjectsBefore = GetD3D11Counters().ObjectsAlive;
  MakeRHI();
  // The records exist before any device does. The pointer is kept to show that adopting the device
  // later does not allocate them again, which would leave earlier pointers dangling.
  const DrawRecord* Records = RHI->GetDrawRecords();
  ASSERT_NE(Records, nullptr);
  EXPECT_EQ(RHI->GetDevice(), nullptr) << "no device before a viewport";

  FViewportRHIRef Viewport = RHI->CreateViewport(nullptr, 1280, 720, FALSE);
  EXPECT_EQ(RHI->GetDevice(), Port.Device);
  EXPECT_EQ(RHI->GetImmediateContext(), Port.DeviceContext);
  EXPECT_TRUE(RHI->IsDeviceInitialized());
  EXPECT_EQ(RHI->GetDrawRecords(), Records) << "a later CreateRenderingContexts keeps the records";
  EXPECT_NE(RHI->GetThreadRenderContext(1), nullptr);
  // A second viewport finds the device already adopted and must leave it in place.
  FViewportRHIRef Second = RHI->CreateViewport(nullptr, 640, 480, FALSE);
  EXPECT_EQ(RHI->GetDevice(), Port.Device);

  RHI->BeginDrawingViewport(Viewport);
  RHI->EndDrawingViewport(Viewport, TRUE, FALSE);
  EXPECT_EQ(Port.Presents, 1) << "the frame presents through the port";
  RHI->BeginDrawingViewport(Viewport);
  // The second argument decides whether the frame is presented. With FALSE the drawing still ends,
  // but the present count stays at 1.
  RHI->EndDrawingViewport(Viewport, FALSE, FALSE);
  EXPECT_EQ(Port.Presents, 1);

  // Both viewport references have to go before the count is compared, since a held viewport keeps
  // its surfaces alive.
  Viewport.SafeRelease();
  Second.SafeRelease();
  RHI.reset();
  EXPECT_EQ(GetD3D11Counters().ObjectsAlive, ObjectsBefore) << "the RHI gave back what it made";
}

TEST_F(D3D11RhiTest, ThePoolHandsOutEachDrawRecordOnce) {
  MakeRHI();
  // A value no record has, so the 0 checked next must have been written by the first allocation.
  WORD Number = 0xffff;
  ASSERT_EQ(RHI->AllocateDrawRecord(Number), RHI->GetDrawRecords());
  EXPECT_EQ(Number, 0);
  // Starts at 1 because record 0 is already taken. Together with that one, the loop uses up all
  // NumDrawRecords records, so the following request must fail and leave Number alone.
  for (INT Index = 1; Index < NumDrawRecords; ++Index) ASSERT_NE(RHI->AllocateDrawRecord(Number), nullptr);
  EXPECT_EQ(Number, NumDrawRecords - 1);
  EXPECT_EQ(RHI->AllocateDrawRecord(Number), nullptr);
  EXPECT_EQ(Number, NumDrawRecords - 1) << "nothing written";
}

TEST_F(D3D11RhiTest, ARemovedOrResetDeviceSeenByAQueryEndsTheGameAtTheNextDeviceCheck) {
  // Each reason gets a new device, RHI and viewport, because the fatal path leaves the RHI without
  // an initialized device.
  for (const HRESULT Reason : {DXGI_ERROR_DEVICE_REMOVED, DXGI_ERROR_DEVICE_RESET, DXGI_ERROR_DRIVER_INTERNAL_ERROR}) {
    MakePortDevice();
    MakeRHI();
    FViewportRHIRef Viewport = RHI->CreateViewport(nullptr, 1280, 720, FALSE);
    // The control case: with a healthy device the check returns normally and the game goes on.
    RHI->RecoverLostDevice();
    EXPECT_FALSE(RHI->IsDeviceLost());

    FD3D11Machine Machine = GetD3D11Machine();
    Machine.DeviceRemovedReason = Reason;
    SetD3D11Machine(Machine);
    // The wait polls a query, and this is where the removal is noticed. It merely marks the device
    // as lost; ending the game is left to the next RecoverLostDevice call.
    RHI->WaitForGpu();  // no rendering thread runs: it waits here
    EXPECT_TRUE(RHI->IsDeviceLost());
    // Runs the call that would end the game and hands back its report as text, so the test can go
    // on and inspect the state left behind.
    const std::string Report = appCaptureFatalReport([&] { RHI->RecoverLostDevice(); });
    EXPECT_NE(Report.find("The Direct3D 11 device that was being used has been removed.  Please restart the game."),
              std::string::npos)
        << Report;
    // The lost mark is cleared along with the initialized one, so the same removal is not reported
    // a second time.
    EXPECT_FALSE(RHI->IsDeviceInitialized());
    EXPECT_FALSE(RHI->IsDeviceLost());
    Viewport.SafeRelease();
    RHI.reset();
    ReleaseDevice();
    // Clears the removal reason; otherwise the device made for the next reason would already count
    // as removed.
    ResetD3D11Machine();
  }
}

TEST_F(D3D11RhiTest, WaitingForTheGpuOffTheRenderingThreadRunsTheWaitThere) {
  MakePortDevice();
  MakeRHI();
  FViewportRHIRef Viewport = RHI->CreateViewport(nullptr, 1280, 720, FALSE);
  FD3D11Machine Machine = GetD3D11Machine();
  // The next three polls answer busy and the fourth says done, which gives the 4 polls expected
  // below.
  Machine.BusyPolls = 3;
  SetD3D11Machine(Machine);
  const uint32_t PollsBefore = GetD3D11Counters().QueryPolls;
  StartRenderingThread();
  {
    FScopedRenderCommandRecorder Recorder;
    // Called off the rendering thread, this has to queue the wait as a command. The polls are
    // compared right after it returns, so the wait must be finished by then.
    RHI->WaitForGpu();
    EXPECT_EQ(Recorder.Count(TEXT("WaitForGPU")), 1);
    EXPECT_EQ(GetD3D11Counters().QueryPolls, PollsBefore + 4) << "three busy answers, then done";
  }
  // The thread is stopped before the viewport and the RHI are released, so none is running while
  // they are torn down.
  StopRenderingThread();
  Viewport.SafeRelease();
}

TEST_F(D3D11RhiTest, TheViewportTakesThePortsSizeAndHoldsTwoSurfacesOrFourInStereo) {
  MakePortDevice();
  MakeRHI();
  for (const UBOOL bStereo : {FALSE, TRUE}) {
    Port.bStereoscopic3D = bStereo;
    FViewportRHIRef Viewport = RHI->CreateViewport(nullptr, 1280, 720, FALSE);
    auto* Wrapped = static_cast<D3D11Viewport*>(Viewport.GetReference());
    // The 1280x720 passed in is not used at creation: the size comes from the port. ResizeViewport
    // below does use its arguments.
    EXPECT_EQ(Viewport->SizeX, 1600u);
    EXPECT_EQ(Viewport->SizeY, 900u);
    EXPECT_EQ(Wrapped->GetNumSurfaces(), bStereo ? 4 : 2);
    // This reference is held across the resize on purpose. It keeps the old surface alive, so a
    // new one cannot be given the same address and the pointers compared later are sure to differ
    // if the views were wrapped again.
    FSurfaceRHIRef BackBuffer = RHI->GetViewportBackBuffer(Viewport);
    ASSERT_TRUE(BackBuffer);
    EXPECT_TRUE(BackBuffer->bBackBuffer);
    // Gives the scene targets a size other than zero, so the zero found after the resize shows
    // that the resize reset it.
    GSceneRenderTargets.SetBufferSize(320, 200);
    RHI->ResizeViewport(Viewport, 800, 600, TRUE);
    // The scene's targets are made again at their next use, whatever size it asks for.
    EXPECT_EQ(GSceneRenderTargets.GetBufferSizeX(), 0u);
    EXPECT_EQ(Viewport->SizeX, 800u);
    EXPECT_TRUE(Viewport->bIsFullscreen);
    EXPECT_NE(RHI->GetViewportBackBuffer(Viewport), BackBuffer) << "the views are wrapped again";
    EXPECT_EQ(RHI->GetViewportBackBuffer(Viewport)->SizeY, 600u);
  }
  Port.bStereoscopic3D = FALSE;
}

// Two physical GPUs behind one logical GPU count as 2, five are limited to 4, and one gives 1 with
// no SLI. Without the driver the query answers 0, prints the error text and leaves the count at 1,
// so the modulo used for frame indices never divides by zero.
TEST_F(D3D11RhiTest, NvidiaSliSetsTheAlternateFrameGpuCountThatEachPresentAdvancesOver) {
  struct FCase {
    UBOOL bDriver;
    NvU32 Physical, Logical;
    INT Answer, Count;
    const char* Output;
  } const Cases[] = {
      {TRUE, 2, 1, 1, 2, ""},
      {TRUE, 5, 1, 1, 4, ""},
      {TRUE, 1, 1, 1, 1, ""},
      // Without nvapi64.dll NVAPI has no text to give.
      {FALSE, 0, 0, 0, 1, "NVAPI Error: \n"},
  };
  MakePortDevice();
  for (const FCase& Case : Cases) {
    // These globals keep their values from the previous case, so each case starts again from one
    // GPU and frame 0.
    GSliEnabled = 0;
    GSliGpuCount = 1;
    GAfrFrameIndex = 0;
    GAfrNextFrameIndex = 0;
    Port.Lines.Empty();
    if (Case.bDriver) {
      FNvidiaMachine Machine;
      Machine.PhysicalGpus = Case.Physical;
      Machine.LogicalGpus = Case.Logical;
      InstallNvidiaDriver(Machine);
    } else {
      UninstallNvidiaDriver();
    }
    // The capture covers this one direct query. The RHI made further down queries again, and its
    // output must not be part of the comparison.
    testing::internal::CaptureStdout();
    EXPECT_EQ(QueryNvidiaSli(), Case.Answer);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), Case.Output);
    EXPECT_EQ(GetAfrGpuCount(), Case.Count);
    EXPECT_EQ(GSliEnabled, Case.Count > 1 ? 1 : 0);
    const UBOOL bLogged = Port.Lines.ContainsItem(
        FString::Printf("[Render] NVIDIA SLI Enabled with %i GPUs.", Case.Count));
    EXPECT_EQ(bLogged, Case.Count > 1);

    // The RHI queries once as it is made; each present moves to the next GPU.
    MakeRHI();
    FViewportRHIRef Viewport = RHI->CreateViewport(nullptr, 1280, 720, FALSE);
    DWORD Indices[4] = {};
    for (DWORD& Index : Indices) {
      RHI->BeginDrawingViewport(Viewport);
      D3D11_VIEWPORT Drawn;
      // RSGetViewports takes the capacity of the array in Count, here the single viewport passed
      // in.
      uint32_t Count = 1;
      Port.DeviceContext->RSGetViewports(&Count, &Drawn);
      EXPECT_EQ(Drawn.MinDepth, 0.5f);
      RHI->EndDrawingViewport(Viewport, TRUE, FALSE);
      Index = GAfrFrameIndex.load();
      EXPECT_EQ(GAfrNextFrameIndex.load(), (Index + 1) % (DWORD)Case.Count);
    }
    // The first present already moves on from frame 0, so the sequence starts at 1: with two GPUs
    // it is 1, 0, 1, 0, with four it is 1, 2, 3, 0, and with one it stays 0.
    const DWORD Expected[4] = {1 % (DWORD)Case.Count, 2 % (DWORD)Case.Count, 3 % (DWORD)Case.Count,
                               4 % (DWORD)Case.Count};
    for (int Frame = 0; Frame < 4; ++Frame) EXPECT_EQ(Indices[Frame], Expected[Frame]) << Case.Physical;
    Viewport.SafeRelease();
    RHI.reset();
  }
  UninstallNvidiaDriver();
  GSliEnabled = 0;
  GSliGpuCount = 1;
  GAfrFrameIndex = 0;
  GAfrNextFrameIndex = 0;
}

TEST_F(D3D11RhiTest, DisplayModesAreFilteredByTheClientsLimitsAndTheClosestIsNearerInBothSizes) {
  const auto UseModes = [](std::vector<FSystemDisplayMode> _Modes, bool _bRemote = false) {
    FSystemAdapter Adapter = MakeDefaultSystemAdapter();
    Adapter.Outputs[0].Modes = std::move(_Modes);
    Adapter.Outputs[0].bRemoteSession = _bRemote;
    SetSystemDisplays({Adapter});
  };
  const TCHAR* Section = TEXT("WinDrv.WindowsClient");
  FScopedEngineConfig Config;
  // Made before the limits are written. They still apply below, and changing the minimum rate
  // changes the next result, so they are read at each listing.
  MakeRHI();
  // 0 for a maximum is no limit: 10480.
  GConfig->SetInt(Section, TEXT("MaxAllowableResolutionX"), 0, GEngineIni);
  GConfig->SetInt(Section, TEXT("MaxAllowableResolutionY"), 2000, GEngineIni);
  GConfig->SetInt(Section, TEXT("MinAllowableRefreshRate"), 59, GEngineIni);
  // Three of the six pass: 10480 is exactly at the limit, 59940/1000 is cut to 59 and meets the
  // minimum of 59, and 120 passes. Width 10481, height 2001 and the 50 Hz mode are dropped.
  UseModes({{10480, 1080, 60, 1}, {10481, 1080, 60, 1}, {1920, 2001, 60, 1}, {1920, 1080, 59940, 1000},
            {1920, 1080, 120, 1}, {1280, 720, 50, 1}});
  FScreenResolutionArray Listed;
  ASSERT_TRUE(RHI->GetSupportedResolutions(Listed, FALSE));
  ASSERT_EQ(Listed.Num(), 3);
  EXPECT_EQ(Listed(0).Width, 10480u);
  EXPECT_EQ(Listed(1).RefreshRate, 59u);
  EXPECT_EQ(Listed(2).RefreshRate, 120u);
  GConfig->SetInt(Section, TEXT("MinAllowableRefreshRate"), 60, GEngineIni);
  Listed.Empty();
  ASSERT_TRUE(RHI->GetSupportedResolutions(Listed, FALSE));
  EXPECT_EQ(Listed.Num(), 2) << "59.94 Hz is below 60";
  // Ignoring refresh rates: one entry a size, the first listed, also against what the list held.
  Listed.Empty();
  // The rate limit no longer applies, so 1280x720 at 50 Hz appears, while the size limits still
  // do. 1920x1080 is listed twice in the source and keeps its first rate, 59.
  ASSERT_TRUE(RHI->GetSupportedResolutions(Listed, TRUE));
  ASSERT_EQ(Listed.Num(), 3);
  EXPECT_EQ(Listed(1).RefreshRate, 59u);
  EXPECT_EQ(Listed(2).Width, 1280u);
  // The list is not emptied first: the call appends, and the three sizes already present must not
  // be added twice.
  ASSERT_TRUE(RHI->GetSupportedResolutions(Listed, TRUE));
  EXPECT_EQ(Listed.Num(), 3);

  UseModes({{800, 600, 60, 1}, {1024, 768, 60, 1}, {1280, 720, 60, 1}});
  INT Width = 1000, Height = 700;
  // From 1000x700, 1024x768 is off by 24 and 68, 1280x720 by 280 and 20, and 800x600 by 200 and
  // 100. The first wins although 720 is nearer in height alone.
  RHI->GetClosestResolution(Width, Height);
  EXPECT_EQ(Width, 1024);
  EXPECT_EQ(Height, 768);

  // Over a remote desktop nothing is listed and the size stays.
  UseModes({{1024, 768, 60, 1}}, true);
  FOutputDeviceMemory Log;
  // GLog is given the address of a local object, so it must be removed again before the test
  // returns.
  GLog->AddOutputDevice(&Log);
  Listed.Empty();
  EXPECT_FALSE(RHI->GetSupportedResolutions(Listed, FALSE));
  Width = 1000;
  RHI->GetClosestResolution(Width, Height);
  GLog->RemoveOutputDevice(&Log);
  EXPECT_EQ(Listed.Num(), 0);
  EXPECT_EQ(Width, 1000);
  INT Reports = 0;
  for (const FOutputDeviceMemory::FLine& Line : Log.GetLines()) {
    Reports += Line.Event == NAME_FriendlyError &&
               Line.Text == TEXT("This application cannot be run over a remote desktop configuration");
  }
  // One report comes from the listing and one from the closest-size call, which are the two calls
  // made while the log was attached.
  EXPECT_EQ(Reports, 2);

  // Without an output there is nothing to list, and no size.
  FSystemAdapter Bare = MakeDefaultSystemAdapter();
  Bare.Outputs.clear();
  SetSystemDisplays({Bare});
  // Having no output still returns TRUE, unlike the remote session, which returns FALSE. The
  // closest size then becomes 0 by 0 and not the caller's own values.
  EXPECT_TRUE(RHI->GetSupportedResolutions(Listed, FALSE));
  RHI->GetClosestResolution(Width, Height);
  EXPECT_EQ(Width, 0);
  EXPECT_EQ(Height, 0);
}

TEST_F(D3D11RhiTest, AReleasedTextureWaitsInThePoolUntilTakenTrimmedAwayOrOld) {
  FScopedFakeClock Clock;
  MakePortDevice();
  MakeRHI();
  FViewportRHIRef Viewport = RHI->CreateViewport(nullptr, 1280, 720, FALSE);
  D3D11ReleasedTexturePool& Pool = RHI->GetTexturePool();
  const SQWORD CountedBefore = AllocatedTextureMemory.load();
  // When the caller drops the returned reference, the texture is released at the end of that
  // statement. The bare Made calls below use this to send a texture straight to the pool.
  const auto Made = [&](UINT _Size, DWORD _Flags) {
    FTexture2DRHIRef Texture = RHI->CreateTexture2D(_Size, _Size, PF_A8R8G8B8, 1, _Flags);
    EXPECT_NE(static_cast<D3D11Texture2D*>(Texture.GetReference())->Data.GetTexture(), nullptr);
    return Texture;
  };
  FTexture2DRHIRef Texture = Made(64, 0);
  // 64 by 64 texels of 4 bytes are 16,384 bytes. They leave the count on release, so a texture
  // waiting in the pool is not counted as allocated.
  EXPECT_EQ(AllocatedTextureMemory.load() - CountedBefore, 64 * 64 * 4);
  Texture.SafeRelease();
  EXPECT_EQ(AllocatedTextureMemory.load(), CountedBefore);
  EXPECT_EQ(Pool.Num(), 1);
  // The same description takes it back; another makes its own.
  const uint32_t MadeBefore = GetD3D11Counters().Texture2DCreated;
  Texture = Made(64, 0);
  EXPECT_EQ(Pool.Num(), 0);
  FTexture2DRHIRef Other = Made(32, 0);
  // One creation for two requests: the 64 texture came from the pool, and the 32 one had no match.
  EXPECT_EQ(GetD3D11Counters().Texture2DCreated, MadeBefore + 1);
  // A target never waits there.
  Made(64, TexCreate_ResolveTargetable);
  EXPECT_EQ(Pool.Num(), 0);

  // Three of 100 MiB: the oldest goes at the trim; the rest once 60 s old, not at 59.9.
  Texture.SafeRelease();
  Other.SafeRelease();
  Pool.Empty();
  // 5120 x 5120 x 4 bytes is exactly 100 MiB. The next two are slightly larger so that neither
  // matches, and takes back, a texture already waiting. The first is 0.1 s older, which makes it
  // the one to go when the total is over the limit.
  Made(5120, 0);
  Clock.Advance(0.1);
  Made(5121, 0);
  Made(5122, 0);
  ASSERT_EQ(Pool.Num(), 3);
  RHI->TrimTexturePool();
  EXPECT_EQ(Pool.Num(), 2);
  // The two left were released at 0.1 s, so they are now 59.9 s old and stay. The next 0.1 s
  // brings them to 60 s and both leave.
  Clock.Advance(59.9);
  RHI->TrimTexturePool();
  EXPECT_EQ(Pool.Num(), 2);
  Clock.Advance(0.1);
  RHI->TrimTexturePool();
  EXPECT_EQ(Pool.Num(), 0);
  EXPECT_EQ(Pool.GetTotalBytes(), 0);
}

TEST_F(D3D11RhiTest, AnEventTheGpuNeverReachesEndsTheWaitWithoutLosingTheDevice) {
  MakePortDevice();
  MakeRHI();
  FViewportRHIRef Viewport = RHI->CreateViewport(nullptr, 1280, 720, FALSE);
  FD3D11Machine Machine = GetD3D11Machine();
  // -1 makes the query answer busy without end, so the wait must give up by itself. It has to poll
  // more than once before that, and giving up must not be taken for a removed device.
  Machine.BusyPolls = -1;
  SetD3D11Machine(Machine);
  const uint32_t PollsBefore = GetD3D11Counters().QueryPolls;
  RHI->WaitForGpu();
  EXPECT_GT(GetD3D11Counters().QueryPolls, PollsBefore + 1);
  EXPECT_FALSE(RHI->IsDeviceLost());
}

}  // namespace
