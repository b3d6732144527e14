// The vendors' display libraries: absent they only turn features off; present they mark spanning
// modes, add stereo modes, count CrossFire GPUs and switch stereo rendering on the real device.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "D3D11.h"
#include "D3D11Drv.h"
#include "GpuVendor.h"
#include "LaunchTestFolder.h"
#include "PdApp.h"
#include "PdAppListener.h"
#include "PdDisplayChanges.h"
#include "PdDisplayTestSupport.h"
#include "PdMonitor.h"
#include "PdPresent.h"
#include "PdSwapChain.h"
#include "PdVendorDisplay.h"
#include "PortSettings.h"
#include "UnThreading.h"
#include "WinMonitor.h"
#include "WinWindow.h"

namespace {

// One adapter of the vendor driving one monitor with these modes.
void SetMachine(uint32_t _VendorId, std::vector<FSystemDisplayMode> _Modes) {
  // The monitor's mode list is replaced whole, so a test that counts modes after PdApp_PreInit()
  // depends on nothing but the list it passed in.
  FSystemMonitor Monitor = MakeSystemMonitor(RECT{0, 0, 1920, 1080});
  Monitor.Modes = _Modes;
  FSystemAdapter Adapter = MakeDefaultSystemAdapter();
  Adapter.VendorId = _VendorId;
  Adapter.Outputs = {Monitor};
  SetSystemDisplays({Adapter});
}

// Edges are inclusive, as in Viewport(1920, 0, 3839, 1079): the width is 3839 - 1920 + 1 = 1920,
// which is what the Surround tests expect for the primary rectangle.
NV_RECT Viewport(NvU32 _Left, NvU32 _Top, NvU32 _Right, NvU32 _Bottom) {
  NV_RECT Rect;
  Rect.left = _Left;
  Rect.top = _Top;
  Rect.right = _Right;
  Rect.bottom = _Bottom;
  return Rect;
}

ADLMode AdlMode(int _Width, int _Height, int _Orientation = 0) {
  ADLMode Mode;
  Mode.iXRes = _Width;
  Mode.iYRes = _Height;
  Mode.iOrientation = _Orientation;
  return Mode;
}

// An SLS group of Columns x Rows displays (logical indices 10, 11, ...) of the given native size,
// on the adapter that drives display device 0.
FAdlAdapterSetup SlsAdapter(int _Columns, int _Rows, int _Width, int _Height, int _Orientation = 0) {
  // The pieces refer to one another by number: map 4 owns the targets, SLS map 7 holds the grid,
  // and logical indices tie targets to bezel offsets. A case that changes one of these numbers
  // breaks the link on purpose.
  FAdlAdapterSetup Adapter;
  Adapter.Info.iOSDisplayIndex = 0;
  ADLDisplayMap Map;
  Map.iDisplayMapIndex = 4;
  Map.displayMode = AdlMode(_Width, _Height);
  // The target count has to equal columns times rows. The mismatch case below changes the grid's
  // columns afterwards and leaves this count alone.
  Map.iNumDisplayTarget = _Columns * _Rows;
  // A map with one target comes first, so the search has to pass over an ordinary display to reach
  // the group. The expected call list shows the SLS index being asked for three targets and not
  // for this one.
  ADLDisplayMap Single;
  Single.iDisplayMapIndex = 1;
  Single.iNumDisplayTarget = 1;
  Adapter.DisplayMaps = {Single, Map};
  Adapter.SLSMapIndex = 7;
  Adapter.SLSMap.grid.iSLSGridColumn = _Columns;
  Adapter.SLSMap.grid.iSLSGridRow = _Rows;
  for (int Y = 0; Y < _Rows; ++Y) {
    for (int X = 0; X < _Columns; ++X) {
      ADLDisplayTarget Target;
      // Displays are numbered row by row. In a 2 x 2 group, the one at X = 1, Y = 1 gets 10 + 1 *
      // 2 + 1 = 13.
      Target.displayID.iDisplayLogicalIndex = 10 + Y * _Columns + X;
      Target.iDisplayMapIndex = 4;
      Adapter.DisplayTargets.push_back(Target);
      ADLSLSTarget Sls;
      Sls.displayTarget = Target;
      Sls.iSLSGridPositionX = X;
      Sls.iSLSGridPositionY = Y;
      Adapter.SLSTargets.push_back(Sls);
    }
  }
  ADLSLSMode Native;
  Native.iSLSModeIndex = 0;
  Native.displayMode = AdlMode(_Width, _Height);
  Adapter.NativeModes = {Native};
  // What a single display shows is the group's size divided by the grid: 5760 x 1080 over 3 x 1
  // gives 1920 x 1080, and 3840 x 2400 over 2 x 2 gives 1920 x 1200. The division is on integers,
  // so pass sizes that divide evenly.
  Adapter.DisplayModes = {AdlMode(_Width / _Columns, _Height / _Rows, _Orientation)};
  return Adapter;
}

// Searches the first monitor only, and the stereo kind must match exactly, so the default of 0
// does not find a stereo twin of the same size. The result is null if nothing matches; otherwise
// it points into the monitor's own list and must not be kept across Reset().
const PdDisplayMode* FindMode(DWORD _Width, DWORD _Height, DWORD _StereoKind = 0) {
  for (const PdDisplayMode& Mode : GetPortMonitors()(0).mDisplayModes) {
    if (Mode.Width == _Width && Mode.Height == _Height && Mode.StereoKind == _StereoKind) return &Mode;
  }
  return nullptr;
}

// Gathers a mode's spanning fields into one value, so that a single EXPECT_EQ covers the kind and
// the rectangle together. The tests expect kind 2 for Eyefinity, kind 1 for Surround, and all
// zeros for a mode that spans nothing.
struct FPrimary {
  DWORD Kind;
  INT X, Y;
  DWORD Width, Height;
  bool operator==(const FPrimary&) const = default;
};
FPrimary PrimaryOf(const PdDisplayMode& _Mode) {
  return {_Mode.MultiDisplayKind, _Mode.PrimaryX, _Mode.PrimaryY, _Mode.PrimaryWidth, _Mode.PrimaryHeight};
}
// GoogleTest uses this to print both sides of a failed comparison; without it the struct would
// appear as raw bytes.
std::ostream& operator<<(std::ostream& _Out, const FPrimary& _P) {
  return _Out << "kind " << _P.Kind << " (" << _P.X << ", " << _P.Y << ", " << _P.Width << ", " << _P.Height << ")";
}

// Libraries, drivers, windows, monitors and the fake Direct3D machine are state shared by the
// whole process. The fixture therefore clears them before and after a test, and tests that loop
// over cases call Reset() between them as well.
class PdVendorDisplayTest : public FLaunchFolderTest {
protected:
  void SetUp() override {
    FLaunchFolderTest::SetUp();
    OpenPortLog();
    Reset();
    RegisterD3D11Runtime();
    // The threading switch is a global, so its earlier value is kept here and put back in
    // TearDown() for whatever test runs next.
    SavedMode = GThreadingSingleThreaded;
    GThreadingSingleThreaded = TRUE;
  }
  void TearDown() override {
    Reset();
    GThreadingSingleThreaded = SavedMode;
    FLaunchFolderTest::TearDown();
  }
  static void Reset() {
    // The application goes down first, while the vendor libraries and fake drivers are still
    // there: its shutdown still calls into them to turn stereo off and give back the extension or
    // handle. The libraries are then unloaded before the drivers behind them are removed.
    PdApp_Shutdown();
    ClearPortMonitors();
    UnloadVendorDisplayLibraries();
    UninstallAmdDriver();
    UninstallNvidiaDriver();
    ClearGpuVendorCalls();
    ResetWindows();
    ResetD3D11Machine();
    ResetSystemMonitors();
  }
  // Looks through the log written so far. Reset() does not empty the log, so in a loop a line from
  // an earlier case still counts; a test that needs an exact count per case has to start a new
  // log.
  bool Has(const std::string& _Line) const { return CountMessages(_Line) > 0; }
  UBOOL SavedMode = FALSE;
};

// ---- absent ----

TEST_F(PdVendorDisplayTest, WithoutTheLibrariesOnlyTheFeaturesAreOff) {
  // These are the PCI vendor ids of AMD and NVIDIA, so both loading paths run, each on a machine
  // where its library is not installed.
  for (uint32_t Vendor : {0x1002u, 0x10DEu}) {
    SetMachine(Vendor, {SystemMode(1920, 1080)});
    ASSERT_TRUE(PdApp_PreInit()) << std::hex << Vendor;
    EXPECT_FALSE(IsADLLoaded());
    EXPECT_FALSE(IsNVAPILoaded());
    EXPECT_EQ(GetPortMonitors()(0).mDisplayModes.Num(), 1);
    EXPECT_FALSE(AnyStereoMonitor());
    EXPECT_EQ(GetCrossFireGpuCount(), 1);
    EXPECT_FALSE(SwitchPortStereo(true, false));
    Reset();
  }
  // The counts cover both passes of the loop: two machines leave one failure line per library, not
  // two.
  EXPECT_EQ(CountMessages("[Render] Failed to load ADL!"), 1);
  EXPECT_EQ(CountMessages("[Render] Failed to load NVAPI"), 1);
  EXPECT_EQ(GetAfrGpuCount(), 1);
}

// ---- AMD ----

TEST_F(PdVendorDisplayTest, ADLLoadsOnlyWithAllItsEntryPointsAndAStartedLibrary) {
  // Each case begins with a default machine and changes one thing through Change, so the outcome
  // can be traced to that single difference. The lambdas capture nothing, which is what lets them
  // convert to plain function pointers.
  const struct {
    const char* What;
    void (*Change)(FAmdMachine&);
    const char* Line;
    bool bLoaded;
  } Cases[] = {
      {"the second name", [](FAmdMachine& M) { M.AdlLibrary = "atiadlxy.dll"; }, "[Render] Done loading ADL and AGS", true},
      {"an entry missing", [](FAmdMachine& M) { M.MissingExports = {"ADL_Display_EdidData_Get"}; },
       "[Render] Failed to get ADL function pointers", false},
      {"start refused", [](FAmdMachine& M) { M.FailingCalls = {"ADL_Main_Control_Create"}; },
       "[Render] ADL_Main_Control_Create() failed", false},
  };
  for (const auto& Case : Cases) {
    FAmdMachine Machine;
    Case.Change(Machine);
    InstallAmdDriver(Machine);
    LoadADL();
    EXPECT_EQ(IsADLLoaded(), Case.bLoaded) << Case.What;
    EXPECT_TRUE(Has(Case.Line)) << Case.What;
    // Unloading here lets the next LoadADL() start with nothing loaded, so IsADLLoaded() cannot
    // report the result of the previous case.
    UnloadVendorDisplayLibraries();
  }
  // The library is started for connected adapters only.
  EXPECT_EQ(GetGpuVendorCalls("ADL_Main_Control_Create").front(), "ADL_Main_Control_Create 1");
}

TEST_F(PdVendorDisplayTest, CrossFireCountComesFromTheQueryLibraryOrStaysOne) {
  const struct {
    const char* AgsLibrary;
    bool bFails;
    INT Expected;
    const char* Line;
  } Cases[] = {
      {"atiags.dll", false, 2, "[Render] CROSSFIRE GPU count 2."},
      {"atiags64.dll", false, 2, "[Render] CROSSFIRE GPU count 2."},
      {"atiags64.dll", true, 1, "[Render] CROSSFIRE GPU count query failed, no multi-gpu optimizations."},
      {"", false, 1, "[Render] CROSSFIRE GPU count query failed, no multi-gpu optimizations."},
  };
  for (const auto& Case : Cases) {
    FAmdMachine Machine;
    Machine.AgsLibrary = Case.AgsLibrary;
    Machine.CrossFireGpuCount = 2;
    if (Case.bFails) Machine.FailingCalls = {"agsCrossfireGetGPUCount"};
    InstallAmdDriver(Machine);
    LoadADL();
    // The GPU count query is separate from ADL itself: when it fails, ADL stays loaded and only
    // the count falls back to 1.
    EXPECT_TRUE(IsADLLoaded()) << Case.AgsLibrary;
    EXPECT_EQ(GetCrossFireGpuCount(), Case.Expected) << Case.AgsLibrary;
    EXPECT_EQ(GetAfrGpuCount(), Case.Expected) << Case.AgsLibrary;
    EXPECT_TRUE(Has(Case.Line)) << Case.AgsLibrary;
    UnloadVendorDisplayLibraries();
  }
}

TEST_F(PdVendorDisplayTest, EyefinityMarksTheGroupsModesWithThePrimaryScreen) {
  // Line is null for cases that check the marking alone; the loop then skips the log check.
  struct FCase {
    const char* What;
    FAdlAdapterSetup Adapter;
    DWORD Width, Height;
    FPrimary Expected;
    const char* Line;  // null: none
  };
  // Bezel correction adds hidden pixels between the screens: 3 * 1920 + 2 * 120 = 6000. The centre
  // screen therefore begins at 1920 + 120 = 2040 instead of 1920.
  FAdlAdapterSetup Bezel = SlsAdapter(3, 1, 5760, 1080);
  {
    ADLBezelTransientMode Mode;
    Mode.iSLSModeIndex = 3;
    Mode.displayMode = AdlMode(6000, 1080);
    Bezel.BezelModes = {Mode};
    // Both offsets belong to bezel mode 3, and the one for the left display comes first. Matching
    // on the mode index alone would pick the wrong entry, so the display's logical index (11, the
    // centre) has to be compared too.
    ADLSLSOffset Elsewhere, Primary;
    Elsewhere.iBezelModeIndex = Primary.iBezelModeIndex = 3;
    Elsewhere.displayID.iDisplayLogicalIndex = 10;
    Primary.displayID.iDisplayLogicalIndex = 11;
    Primary.iBezelOffsetX = 2040;
    Primary.iDisplayWidth = 1920;
    Primary.iDisplayHeight = 1080;
    Bezel.Offsets = {Elsewhere, Primary};
  }
  FAdlAdapterSetup OtherDisplay = SlsAdapter(3, 1, 5760, 1080);
  OtherDisplay.Info.iOSDisplayIndex = 1;
  // The targets still number three while the grid now says 2 x 1 = 2, so the group is rejected
  // with a log line and no mode is marked.
  FAdlAdapterSetup Mismatch = SlsAdapter(3, 1, 5760, 1080);
  Mismatch.SLSMap.grid.iSLSGridColumn = 2;
  // The expected rectangles follow from the grid. Five columns make column 2 the centre, at x = 2
  // * 1920 = 3840; the 2 x 2 group takes the left column of the lower row, at (0, 1200). Two
  // halves of 3840 x 2160 are one tiled monitor and must stay unmarked.
  FCase Cases[] = {
      {"3 x 1 landscape", SlsAdapter(3, 1, 5760, 1080), 5760, 1080, {2, 1920, 0, 1920, 1080},
       "[Render] Detected 3x1 Eyefinity mode @ 5760x1080, primary rect = (1920, 0, 1920, 1080), bezel corrected: no"},
      {"2 x 2: the bottom row", SlsAdapter(2, 2, 3840, 2400), 3840, 2400, {2, 0, 1200, 1920, 1200}, nullptr},
      {"5 x 1: the third column", SlsAdapter(5, 1, 9600, 1080), 9600, 1080, {2, 3840, 0, 1920, 1080}, nullptr},
      {"a tiled 4K monitor", SlsAdapter(2, 1, 3840, 2160), 3840, 2160, {0, 0, 0, 0, 0}, nullptr},
      {"bezel corrected", Bezel, 6000, 1080, {2, 2040, 0, 1920, 1080},
       "[Render] Detected 3x1 Eyefinity mode @ 6000x1080, primary rect = (2040, 0, 1920, 1080), bezel corrected: yes"},
      {"another display device", OtherDisplay, 5760, 1080, {0, 0, 0, 0, 0}, nullptr},
      {"grid and targets disagree", Mismatch, 5760, 1080, {0, 0, 0, 0, 0},
       "[Render] Mismatch between numDisplayTargets and number of displays in SLS grid"},
  };
  for (const FCase& Case : Cases) {
    FAmdMachine Machine;
    Machine.bDxExtension = false;
    Machine.Adapters = {Case.Adapter};
    InstallAmdDriver(Machine);
    // The plain 1920 x 1080 mode is there as a control: it is not the group's size, so it must
    // stay at kind 0 in every case.
    SetMachine(0x1002, {SystemMode(1920, 1080), SystemMode(Case.Width, Case.Height)});
    ASSERT_TRUE(PdApp_PreInit()) << Case.What;
    const PdDisplayMode* Mode = FindMode(Case.Width, Case.Height);
    ASSERT_TRUE(Mode) << Case.What;
    EXPECT_EQ(PrimaryOf(*Mode), Case.Expected) << Case.What;
    if (Case.Expected.Kind) {
      EXPECT_EQ(Mode->SurfaceWidth, Case.Width) << Case.What;
    }
    EXPECT_EQ(FindMode(1920, 1080)->MultiDisplayKind, 0u) << Case.What;
    if (Case.Line) {
      EXPECT_TRUE(Has(Case.Line)) << Case.What;
    }
    // The call list is compared for the first case alone, recognised by its address. Other cases
    // may stop early or ask for more, so their lists would differ.
    if (&Case == &Cases[0]) {
      // The display maps with option 1, the group's SLS map with option 2, every display's modes.
      EXPECT_EQ(GetGpuVendorCalls("ADL_Display_"),
                (std::vector<std::string>{"ADL_Display_DisplayMapConfig_Get 0 1", "ADL_Display_SLSMapIndex_Get 0 3",
                                          "ADL_Display_SLSMapConfig_Get 0 7 2", "ADL_Display_Modes_Get 0 -1"}));
    }
    Reset();
  }
}

TEST_F(PdVendorDisplayTest, AFailedDisplayMapQueryStopsTheSearchAndMarksNothing) {
  FAmdMachine Machine;
  Machine.bDxExtension = false;
  FAdlAdapterSetup Second = SlsAdapter(3, 1, 5760, 1080);
  // Both adapters would qualify if asked, so a single failure line in the log proves that the loop
  // ended at the first one.
  Machine.Adapters = {SlsAdapter(3, 1, 5760, 1080), Second};
  Machine.FailingCalls = {"ADL_Display_DisplayMapConfig_Get"};
  InstallAmdDriver(Machine);
  SetMachine(0x1002, {SystemMode(5760, 1080)});
  ASSERT_TRUE(PdApp_PreInit());
  EXPECT_EQ(FindMode(5760, 1080)->MultiDisplayKind, 0u);
  EXPECT_EQ(CountMessages("[Render] ADL_Display_DisplayMapConfig_Get() failed"), 1) << "the second adapter is not asked";
}

TEST_F(PdVendorDisplayTest, QuadBufferStereoAddsModesOnceAndSwitchesOnTheRealDevice) {
  FAmdMachine Machine;
  DXGI_MODE_DESC Stereo;
  Stereo.Width = 1920;
  Stereo.Height = 1080;
  // 120000 / 1001 is about 119.88 Hz. The mode is expected to be listed as 120, so the rate has to
  // be rounded; cutting off the fraction would give 119.
  Stereo.RefreshRate = {120000, 1001};
  Machine.StereoModes = {Stereo, Stereo};
  // The second eye starts below the first one's 1080 lines, with 1125 - 1080 = 45 lines between
  // the two pictures.
  Machine.LineOffset = 1125;
  InstallAmdDriver(Machine);
  SetMachine(0x1002, {SystemMode(1920, 1080)});
  ASSERT_TRUE(PdApp_PreInit());
  const PdDisplayMode* Added = FindMode(1920, 1080, 4);
  ASSERT_TRUE(Added);
  EXPECT_EQ(Added->Refresh, 120u);
  EXPECT_EQ(GetPortMonitors()(0).mDisplayModes.Num(), 2) << "an equal stereo mode is listed once";
  EXPECT_TRUE(AnyStereoMonitor());
  EXPECT_TRUE(Has("[Render] AMD HD3D: Device 0 has 1 stereo modes."));
  EXPECT_TRUE(Has("[Render] AMD HD3D initialized successfully."));
  EXPECT_FALSE(IsHD3DReady()) << "the probe device's extension goes with it";
  EXPECT_EQ(GetGpuVendorLiveObjectCount(), 0);

  PortSettings Settings;
  MakeDefaultPortSettings(Settings);
  // Size, refresh rate and exclusive full screen are set to fit the stereo mode found above, 1920
  // x 1080 at 120 Hz, before stereo is requested on the real device.
  Settings.Fullscreen = Settings.ExclusiveFullscreen = 1;
  Settings.VSync = 1;
  Settings.Stereoscopic3D = 1;
  Settings.FullscreenWidth = 1920;
  Settings.FullscreenHeight = 1080;
  Settings.RefreshRate = 120;
  FQuietListener Listener;
  ASSERT_TRUE(PdApp_Create(&Listener, Settings));
  EXPECT_TRUE(IsPortStereoActive());
  EXPECT_TRUE(IsAmdQuadBufferStereoOn());
  EXPECT_TRUE(Has("[Render] AMD HD3D: Enabled Quad Buffer Stereo."));
  EXPECT_EQ(GetPortStereoLineOffset(), 1125);

  // Two passes: the left eye at the top, the right one moved down by the line offset.
  FD3D11DrawRecorder Recorder;
  // Draws recorded while the application was being created are dropped, so that front() and back()
  // below are the first and last draws of this one frame.
  ClearD3D11Draws(GPdPresentation.mContext);
  ASSERT_TRUE(PresentPortFrame());
  std::vector<FD3D11DrawRecord> Draws;
  ASSERT_TRUE(GetD3D11Draws(GPdPresentation.mContext, &Draws));
  ASSERT_FALSE(Draws.empty());
  EXPECT_EQ(Draws.front().Viewport.TopLeftY, 0.0f);
  EXPECT_EQ(Draws.back().Viewport.TopLeftY, 1125.0f);

  // Teardown turns stereo off before giving the extension back.
  PdApp_Shutdown();
  EXPECT_FALSE(IsAmdQuadBufferStereoOn());
  EXPECT_TRUE(Has("[Render] AMD HD3D: Disabled Quad Buffer Stereo."));
  EXPECT_EQ(GetGpuVendorLiveObjectCount(), 0);
}

TEST_F(PdVendorDisplayTest, TheExtensionFailsWithoutItsStereoInterface) {
  FAmdMachine Machine;
  // The extension itself can still be made, but the stereo interface it should hand out is
  // missing. Start-up must succeed all the same, with no stereo modes and nothing left alive.
  Machine.bQuadBufferStereo = false;
  InstallAmdDriver(Machine);
  SetMachine(0x1002, {SystemMode(1920, 1080)});
  ASSERT_TRUE(PdApp_PreInit());
  EXPECT_TRUE(Has("[Render] AMD HD3D failed to initialize. (Most likely cause: there is no 3D support)"));
  EXPECT_FALSE(AnyStereoMonitor());
  EXPECT_FALSE(FindMode(1920, 1080, 4));
  EXPECT_EQ(GetGpuVendorLiveObjectCount(), 0) << "what was made is given back";
}

// ---- NVIDIA ----

TEST_F(PdVendorDisplayTest, SurroundNeedsAnOddRowOfViewports) {
  FNvidiaMachine Machine;
  // With stereo off, no mode gets a stereo twin, and the list stays at the five modes set below.
  Machine.bStereoEnabled = false;
  FNvSurroundSetup Three;
  Three.Width = 5760;
  Three.Height = 1080;
  Three.Viewports = {Viewport(0, 0, 1919, 1079), Viewport(1920, 0, 3839, 1079), Viewport(3840, 0, 5759, 1079)};
  // Two screens side by side have no centre one, so there is no screen to call primary and the
  // mode stays unmarked.
  FNvSurroundSetup Two;
  Two.Width = 3840;
  Two.Height = 1080;
  Two.Viewports = {Viewport(0, 0, 1919, 1079), Viewport(1920, 0, 3839, 1079)};
  // There are three viewports here, an odd number, but the third starts at y = 1080. Counting them
  // is not enough; they must also share one row.
  FNvSurroundSetup TwoRows;
  TwoRows.Width = 5760;
  TwoRows.Height = 2160;
  TwoRows.Viewports = {Viewport(0, 0, 1919, 1079), Viewport(1920, 0, 3839, 1079), Viewport(0, 1080, 1919, 2159)};
  // The first screen ends at 1919 and the next begins at 2040, which leaves 120 hidden pixels. The
  // primary rectangle must come from the viewport itself, since 6000 / 3 = 2000 would give neither
  // its position nor its width.
  FNvSurroundSetup Bezel;
  Bezel.Width = 6000;
  Bezel.Height = 1080;
  Bezel.bBezelCorrected = true;
  Bezel.Viewports = {Viewport(0, 0, 1919, 1079), Viewport(2040, 0, 3959, 1079), Viewport(4080, 0, 5999, 1079)};
  Machine.Surround = {Three, Two, TwoRows, Bezel};
  InstallNvidiaDriver(Machine);
  SetMachine(0x10DE, {SystemMode(1920, 1080), SystemMode(3840, 1080), SystemMode(5760, 1080), SystemMode(5760, 2160),
                      SystemMode(6000, 1080)});
  ASSERT_TRUE(PdApp_PreInit());
  const struct {
    DWORD Width, Height;
    FPrimary Expected;
    DWORD Bezel;
  } Cases[] = {
      {1920, 1080, {0, 0, 0, 0, 0}, 0},
      {3840, 1080, {0, 0, 0, 0, 0}, 0},
      {5760, 1080, {1, 1920, 0, 1920, 1080}, 0},
      {5760, 2160, {0, 0, 0, 0, 0}, 0},
      {6000, 1080, {1, 2040, 0, 1920, 1080}, 1},
  };
  for (const auto& Case : Cases) {
    const PdDisplayMode* Mode = FindMode(Case.Width, Case.Height);
    ASSERT_TRUE(Mode) << Case.Width << "x" << Case.Height;
    EXPECT_EQ(PrimaryOf(*Mode), Case.Expected) << Case.Width << "x" << Case.Height;
    EXPECT_EQ(Mode->BezelCorrected, Case.Bezel) << Case.Width << "x" << Case.Height;
  }
  EXPECT_TRUE(Has("[Render] Detected 3x1 Surround mode @ 5760x1080, primary rect = (1920, 0, 1920, 1080)"));
  // Modes are numbered from 0 in list order, so 5760 x 1080, third in the list, is mode 2. MM is
  // the spanning kind, followed by the primary rectangle.
  EXPECT_TRUE(Has("[Render]\t\t- Mode  2 : 5760 x 1080 @  60 Hz, stereo = 0, MM = 1, px = 1920, py = 0, pw = 1920, "
                  "ph = 1080"));
  // 3D Vision is off in the driver's settings: no handle and no stereo modes.
  EXPECT_TRUE(Has("[Render] NVidia 3D Vision is disabled in the registry."));
  EXPECT_TRUE(GetGpuVendorCalls("NvAPI_Stereo_CreateHandleFromIUnknown").empty());
  EXPECT_FALSE(AnyStereoMonitor());
  EXPECT_EQ(GetPortMonitors()(0).mDisplayModes.Num(), 5);
}

TEST_F(PdVendorDisplayTest, ThreeDVisionDoublesTheModesAndSelectsEachEyeBeforeItsPass) {
  InstallNvidiaDriver(FNvidiaMachine());
  SetMachine(0x10DE, {SystemMode(1920, 1080), SystemMode(1280, 720)});
  ASSERT_TRUE(PdApp_PreInit());
  // Two plain modes become four, each one gaining a twin of stereo kind 3.
  ASSERT_EQ(GetPortMonitors()(0).mDisplayModes.Num(), 4);
  EXPECT_TRUE(FindMode(1280, 720, 3));
  EXPECT_TRUE(AnyStereoMonitor());
  // The prefix would also match NvAPI_Stereo_SetActiveEye, so this exact list shows as well that
  // start-up selects no eye.
  EXPECT_EQ(GetGpuVendorCalls("NvAPI_Stereo_Set"),
            (std::vector<std::string>{"NvAPI_Stereo_SetDriverMode 2", "NvAPI_Stereo_SetNotificationMessage 1282"}));
  EXPECT_TRUE(Has("[Render] NVidia 3D Vision Message Notification set."));
  EXPECT_EQ(GetGpuVendorLiveObjectCount(), 0) << "the probe's handle goes with its device";

  PortSettings Settings;
  MakeDefaultPortSettings(Settings);
  Settings.Fullscreen = Settings.ExclusiveFullscreen = 1;
  Settings.VSync = 1;
  Settings.Stereoscopic3D = 1;
  Settings.FullscreenWidth = 1920;
  Settings.FullscreenHeight = 1080;
  Settings.RefreshRate = 60;
  FQuietListener Listener;
  ASSERT_TRUE(PdApp_Create(&Listener, Settings));
  EXPECT_TRUE(IsPortStereoActive());
  EXPECT_TRUE(IsNvStereoActivated());
  ClearGpuVendorCalls();
  ASSERT_TRUE(PresentPortFrame());
  // In NVAPI's numbering 2 is the left eye and 1 the right. The left pass comes first, as it does
  // with AMD's quad buffer.
  EXPECT_EQ(GetGpuVendorCalls("NvAPI_Stereo_SetActiveEye"),
            (std::vector<std::string>{"NvAPI_Stereo_SetActiveEye 2", "NvAPI_Stereo_SetActiveEye 1"}));

  // Losing the focus puts stereo aside with exclusive full screen; regaining it gives both back.
  PdApp_SetFocusState(false);
  EXPECT_FALSE(GetPortSettings().Stereoscopic3D);
  EXPECT_FALSE(IsNvStereoActivated());
  ClearGpuVendorCalls();
  ASSERT_TRUE(PresentPortFrame());
  EXPECT_TRUE(GetGpuVendorCalls("NvAPI_Stereo_SetActiveEye").empty()) << "one pass, no eye";
  PdApp_SetFocusState(true);
  EXPECT_TRUE(GetPortSettings().Stereoscopic3D);
  EXPECT_TRUE(GetPortSettings().ExclusiveFullscreen);
  EXPECT_TRUE(IsNvStereoActivated());

  // Off again: deactivated.
  EXPECT_FALSE(SwitchPortStereo(false, true));
  EXPECT_FALSE(IsNvStereoActivated());
  PdApp_Shutdown();
  EXPECT_EQ(GetGpuVendorLiveObjectCount(), 0);
  EXPECT_TRUE(Has("[Render] Done unloading NVAPI"));
}

TEST_F(PdVendorDisplayTest, AFailedHandleStepLeavesStereoOff) {
  const struct {
    const char* Failing;
    const char* Line;
  } Cases[] = {
      {"NvAPI_Stereo_IsEnabled", "[Render] NVidia 3D Vision NvAPI_Stereo_IsEnabled error."},
      {"NvAPI_Stereo_CreateHandleFromIUnknown", "[Render] NVidia 3D Vision NvAPI_Stereo_CreateHandleFromIUnknown error."},
      {"NvAPI_Stereo_SetDriverMode", "[Render] NVidia 3D Vision NvAPI_Stereo_SetDriverMode error."},
      {"NvAPI_Stereo_SetNotificationMessage", "[Render] NVidia 3D Vision NvAPI_Stereo_SetNotificationMessage error."},
      {"NvAPI_DISP_GetGDIPrimaryDisplayId", "[Render] NvAPI_DISP_GetGDIPrimaryDisplayId() failed"},
      {"NvAPI_Mosaic_GetDisplayViewportsByResolution",
       "[Render] NvAPI_Mosaic_GetDisplayViewportsByResolution() failed"},
  };
  for (const auto& Case : Cases) {
    FNvidiaMachine Machine;
    Machine.FailingCalls = {Case.Failing};
    InstallNvidiaDriver(Machine);
    SetMachine(0x10DE, {SystemMode(1920, 1080)});
    ASSERT_TRUE(PdApp_PreInit()) << Case.Failing;
    EXPECT_TRUE(IsNVAPILoaded()) << Case.Failing;
    EXPECT_TRUE(Has(Case.Line)) << Case.Failing;
    // Only a failing stereo call may cost the stereo modes. With NvAPI_Stereo_IsEnabled failing,
    // the kind 3 mode must be missing; with NvAPI_DISP_GetGDIPrimaryDisplayId failing, it must
    // still be listed, because that call serves the Surround search.
    const bool bStereoListed = FindMode(1920, 1080, 3) != nullptr;
    EXPECT_EQ(bStereoListed, std::string(Case.Failing).find("_Stereo_") == std::string::npos) << Case.Failing;
    // Whichever step fails, a handle made before it must not outlive start-up.
    EXPECT_EQ(GetGpuVendorLiveObjectCount(), 0) << Case.Failing;
    Reset();
  }
}

// Three screens in one Surround row: borderless full screen below the group's size shows the game
// on the centre screen only; at the group's size it spans all three.
TEST_F(PdVendorDisplayTest, ASurroundGroupPlacesTheGameViewOnTheCentreScreen) {
  const struct {
    DWORD Width, Height;
    INT X, ViewWidth;
    bool bSpanning;
  } Cases[] = {
      {1920, 1080, 1920, 1920, false},
      {5760, 1080, 0, 5760, true},
  };
  for (const auto& Case : Cases) {
    FNvidiaMachine Machine;
    Machine.bStereoEnabled = false;
    FNvSurroundSetup Row;
    Row.Width = 5760;
    Row.Height = 1080;
    Row.Viewports = {Viewport(0, 0, 1919, 1079), Viewport(1920, 0, 3839, 1079), Viewport(3840, 0, 5759, 1079)};
    Machine.Surround = {Row};
    InstallNvidiaDriver(Machine);
    FSystemMonitor Monitor = MakeSystemMonitor(RECT{0, 0, 5760, 1080});
    Monitor.Modes = {SystemMode(5760, 1080), SystemMode(1920, 1080)};
    // 5760 / 1440 and 1080 / 270 are both 4 pixels per millimetre, so the physical size does not
    // stretch or letterbox the view.
    Monitor.WidthMm = 1440;  // square pixels
    Monitor.HeightMm = 270;
    FSystemAdapter Adapter = MakeDefaultSystemAdapter();
    Adapter.VendorId = 0x10DE;
    Adapter.Outputs = {Monitor};
    SetSystemDisplays({Adapter});
    ASSERT_TRUE(PdApp_PreInit());

    PortSettings Settings;
    MakeDefaultPortSettings(Settings);
    Settings.Fullscreen = 1;
    Settings.ExclusiveFullscreen = 0;
    Settings.FullscreenWidth = Case.Width;
    Settings.FullscreenHeight = Case.Height;
    Settings.RefreshRate = 60;
    // The correction is added to the angle: 90 + 5 = 95 on the centre screen, while the spanning
    // view returns 90 unchanged.
    Settings.FOVCorrection = 5.0f;
    FQuietListener Listener;
    ASSERT_TRUE(PdApp_Create(&Listener, Settings)) << Case.Width;
    const PdStoredLayout Layout = GetStoredLayout();
    // The back buffer covers the whole row in both cases; what changes is the game view inside it,
    // either 1920 pixels starting at x = 1920 or the full 5760 from 0.
    EXPECT_EQ(Layout.BackBuffer.Width, 5760) << Case.Width;
    EXPECT_EQ(Layout.GameView.X, Case.X) << Case.Width;
    EXPECT_EQ(Layout.GameView.Y, 0) << Case.Width;
    EXPECT_EQ(Layout.GameView.Width, Case.ViewWidth) << Case.Width;
    EXPECT_EQ(Layout.GameView.Height, 1080) << Case.Width;
    EXPECT_EQ(IsPortSpanningMode(), Case.bSpanning) << Case.Width;
    // The spanning view keeps the field of view as it is.
    EXPECT_FLOAT_EQ(ApplyFovCorrection(90.0f), Case.bSpanning ? 90.0f : 95.0f) << Case.Width;
    Reset();
  }
}

// The device is made on the adapter of the settings' monitor (validation has put an index past the
// list back to the default): here only the AMD adapter's device carries the driver's extension.
TEST_F(PdVendorDisplayTest, TheDeviceIsMadeOnTheAdapterOfTheSettingsMonitor) {
  const struct {
    DWORD Monitor;
    int Created;  // extensions made: none on the probe's (first) adapter
  } Cases[] = {{0, 0}, {1, 1}, {7, 0}};
  for (const auto& Case : Cases) {
    InstallAmdDriver(FAmdMachine());
    FSystemAdapter Other = MakeDefaultSystemAdapter();
    Other.VendorId = 0x8086;
    Other.Outputs = {MakeSystemMonitor(RECT{0, 0, 1920, 1080})};
    FSystemAdapter Amd = MakeDefaultSystemAdapter();
    Amd.VendorId = 0x1002;
    Amd.Outputs = {MakeSystemMonitor(RECT{1920, 0, 3840, 1080})};
    // The order decides the monitor numbers: monitor 0 is on the other vendor's adapter, which the
    // probe also uses, and monitor 1 is on the AMD one. Index 7 is past these two, falls back to
    // monitor 0 and so creates no extension.
    SetSystemDisplays({Other, Amd});
    ASSERT_TRUE(PdApp_PreInit());
    PortSettings Settings;
    MakeDefaultPortSettings(Settings);
    Settings.Monitor = Case.Monitor;
    FQuietListener Listener;
    ASSERT_TRUE(PdApp_Create(&Listener, Settings)) << Case.Monitor;
    EXPECT_EQ(CountMessages("[Render] AMD HD3D Extension created."), Case.Created) << Case.Monitor;
    Reset();
    // The next case needs an exact count, so the log starts afresh; otherwise the extension made
    // for monitor 1 would still be counted for index 7. Reset() comes before this so that shutdown
    // messages go to the old log, and the file is closed first because Windows does not normally
    // delete an open file.
    ClosePortLog();
    std::filesystem::remove(UserFolder() + "Gloam.log");
    OpenPortLog();
  }
}

}  // namespace
