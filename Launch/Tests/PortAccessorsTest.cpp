/*
 * Checks the functions that answer questions about monitors, the HUD rectangle, spanning modes,
 * the viewport, the swap chain, focus and the cursor. A test writes the shared state those
 * functions read (the settings record, the monitor list, GPdApp, GPdPresentation), calls one of
 * them and compares the answer. Because that state is global, the fixture clears it on both sides
 * of a test and puts the earlier settings back at the end. Where a result is itself stored state,
 * a test first sets the opposite value, so a call that does nothing fails.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "MantleDrv.h"
#include "PdApp.h"
#include "PdDisplayChanges.h"
#include "PdDisplayTestSupport.h"
#include "PdSwapChain.h"
#include "PdApplySettings.h"
#include "PdMonitor.h"
#include "PortSettings.h"
#include "UnSync.h"
#include "UnThreading.h"
#include "WinMonitor.h"
#include "WinWindow.h"

namespace {

// Leaves MinAspect, MaxAspect and ParentID as the type initialises them. A test that cares about
// those three sets them itself.
PdRenderRect Region(INT X, INT Y, INT Width, INT Height, FLOAT Aspect) {
  PdRenderRect Result;
  Result.X = X;
  Result.Y = Y;
  Result.Width = Width;
  Result.Height = Height;
  Result.Aspect = Aspect;
  return Result;
}

// Serves as trace text and, in the viewport test, as the comparison itself. std::to_string prints
// six decimals, so aspects that differ by less than that still compare equal. The aspect limits
// and the parent are not part of the text and need their own checks.
std::string DescribeRegion(const PdRenderRect& R) {
  return std::to_string(R.X) + ", " + std::to_string(R.Y) + ", " + std::to_string(R.Width) + " x " +
         std::to_string(R.Height) + " @ " + std::to_string(R.Aspect);
}

// The surface size is filled in for multi-display kinds alone and then equals the mode size.
// PrimaryWidth and PrimaryHeight are left to the caller, since the span tests vary them
// separately.
PdDisplayMode Mode(DWORD Width, DWORD Height, DWORD MultiDisplayKind = 0, DWORD StereoKind = 0) {
  PdDisplayMode Result;
  Result.Width = Width;
  Result.Height = Height;
  Result.Refresh = 60;
  Result.MultiDisplayKind = MultiDisplayKind;
  Result.StereoKind = StereoKind;
  if (MultiDisplayKind) {
    Result.SurfaceWidth = Width;
    Result.SurfaceHeight = Height;
  }
  return Result;
}

// The work area equals the whole monitor, and the mode list starts empty. A test that needs modes
// or a pixel aspect adds them afterwards.
PdMonitor Monitor(const char* Name, HMONITOR Handle, const RECT& Area) {
  PdMonitor Result;
  Result.mName = FString(Name);
  Result.mMonitor = Handle;
  Result.mMonitorRect = Area;
  Result.mWorkRect = Area;
  return Result;
}

class PortAccessorsTest : public ::testing::Test {
 protected:
  // The current record must be copied before anything is reset. Settings is a scratch block: it
  // has no effect on the accessors until a test passes it on, usually through SetPortSettings.
  void SetUp() override {
    Saved = GetPortSettings();
    Reset();
    MakeDefaultPortSettings(Settings);
  }
  // The saved record goes back after the reset, so the next test finds the settings that stood
  // before this one.
  void TearDown() override {
    Reset();
    SetPortSettings(Saved);
  }
  // Runs before a test as well as after it, so state left by another suite in the same process
  // cannot change the results here. The spanning flag has its own setter and is therefore put back
  // explicitly.
  static void Reset() {
    PdApp_Shutdown();
    ClearPortMonitors();
    ResetWindows();
    ResetSystemMonitors();
    SetPortSpanningMode(false);
  }

  // Two screens side by side, listed as two monitors; returns their handles.
  std::vector<HMONITOR> TwoMonitors() {
    // The second screen begins at x 1920, where the first ends, and is 4480 - 1920 = 2560 wide.
    // The screens differ in size, so mixing them up shows in the rectangles.
    const std::vector<HMONITOR> Screens = SetSystemMonitors({Rect(0, 0, 1920, 1080), Rect(1920, 0, 4480, 1440)});
    // The list order must follow the handle order: tests expect Screens[0] at index 0 and
    // Screens[1] at index 1. A window is matched to a list entry through this handle.
    GetPortMonitors().AddItem(Monitor("Display 1", Screens[0], Rect(0, 0, 1920, 1080)));
    GetPortMonitors().AddItem(Monitor("Display 2", Screens[1], Rect(1920, 0, 4480, 1440)));
    return Screens;
  }

  // The game window at a place on the screen, focused.
  HWND GameWindow(int32_t X, int32_t Y, int32_t Width, int32_t Height) {
    // Stores the window in GPdApp, where the accessors look for it. Of the four flags that decide
    // focus, the two that must be true are set here; the minimised and size-move flags keep their
    // state from the reset. The handle is returned so that a test can move the window.
    const HWND Window = CreateWindowEx(0, "Gloam", "Gloam", 0, X, Y, Width, Height, HWND{}, nullptr, nullptr, nullptr);
    GPdApp.mWindow = Window;
    GPdApp.mActive = true;
    GPdApp.mNonClientActive = true;
    return Window;
  }

  // The process-wide record as it was before the test.
  PortSettings Saved;
  // Starts as the defaults in each test, so a case needs to change no more than the fields it is
  // about.
  PortSettings Settings;
};

// ---- monitors ----

TEST_F(PortAccessorsTest, MonitorIndexIsClampedToTheLastMonitor) {
  TwoMonitors();
  // The third entry has no handle, which does not matter here because lookup by index does not use
  // it.
  GetPortMonitors().AddItem(Monitor("Display 3", HMONITOR{}, Rect(0, 0, 800, 600)));
  // With three monitors, index 2 is the last valid one and 3 is the first to be clamped.
  // 0xFFFFFFFF is -1 when taken as signed, so a signed comparison would let it through and read
  // before the list.
  const struct {
    DWORD Index;
    const char* Name;
  } Cases[] = {{0, "Display 1"}, {1, "Display 2"}, {2, "Display 3"}, {3, "Display 3"}, {0xFFFFFFFFu, "Display 3"}};
  for (const auto& Case : Cases) {
    EXPECT_STREQ(*GetPortMonitor(Case.Index).mName, Case.Name) << Case.Index;
  }
  // The returned record is the listed one, not a copy.
  EXPECT_EQ(&GetPortMonitor(7), &GetPortMonitors().Last());
}

TEST_F(PortAccessorsTest, MonitorBeforeTheSearchIsTheFallbackOfThePrimaryScreen) {
  // With an empty list there is no last monitor to clamp to, so a separate record describes the
  // primary screen.
  const PdMonitor& Fallback = GetPortMonitor(0);
  EXPECT_STREQ(*Fallback.mName, "Monitor");
  EXPECT_EQ(Fallback.mOutput, nullptr);
  EXPECT_EQ(Fallback.mAdapter, nullptr);
  EXPECT_FALSE(Fallback.mMonitor);
  EXPECT_EQ(Fallback.mMonitorRect.right, 1920);
  EXPECT_EQ(Fallback.mMonitorRect.bottom, 1080);
  EXPECT_EQ(Fallback.mWorkRect.right, 1920);
  EXPECT_FLOAT_EQ(Fallback.mPixelAspect, 1920.0f / 1080.0f);
  // Zero stands for an unknown physical aspect. The viewport test shows that the pixel dimensions
  // are used in that case.
  EXPECT_EQ(Fallback.mPhysicalAspect, 0.0f);
  // The same object answers whatever the index is, so a caller may hold the reference.
  EXPECT_EQ(&GetPortMonitor(0xFFFFFFFFu), &Fallback);
  // Asking for a monitor must not put the fallback into the list.
  EXPECT_EQ(GetPortMonitors().Num(), 0);
}

TEST_F(PortAccessorsTest, WindowFindsTheMonitorItIsOn) {
  TwoMonitors();
  // The window covers x 2000 to 3280, which lies wholly within the second screen's 1920 to 4480.
  const HWND Window = GameWindow(2000, 100, 1280, 720);
  EXPECT_EQ(FindPortMonitorOfWindow(), 1);
  // Now it ends at 1380, 820, inside the first screen. The answer has to follow the window's
  // present position and not an earlier result.
  MoveWindow(Window, 100, 100, 1280, 720, true);
  EXPECT_EQ(FindPortMonitorOfWindow(), 0);
}

TEST_F(PortAccessorsTest, WindowOnNoListedMonitorFindsNone) {
  // The fallback monitor has no handle; a window off every screen must not match it.
  GetPortMonitors().AddItem(MakeFallbackPortMonitor());
  const HWND Window = GameWindow(5000, 5000, 100, 100);
  EXPECT_EQ(FindPortMonitorOfWindow(), -1);

  // On a screen the system knows but the list does not.
  MoveWindow(Window, 10, 10, 100, 100, true);
  EXPECT_EQ(FindPortMonitorOfWindow(), -1);

  // Without a window there is nothing to look up, and the answer is again -1, not index 0.
  GPdApp.mWindow = HWND{};
  EXPECT_EQ(FindPortMonitorOfWindow(), -1);
}

// ---- the 16:9 HUD rectangle ----

TEST_F(PortAccessorsTest, WideHudRectIsTheCentred16By9RectOfTheRegion) {
  // The rectangle keeps the side that limits it and shrinks the other. For 1920 x 1200 at 1.6 the
  // height is 1200 * 1.6 / (16/9) = 1080, and the offset is (1200 - 1080) / 2 = 60. At 2.4 the
  // width is 1920 * (16/9) / 2.4 = 1422.2, rounded up to 1423, and the offset 248.9 becomes 249.
  // Offsets come from the unrounded size: for 1366 x 768 the width is 1365.33, so half the
  // remainder, 0.33, rounds up to 1.
  const struct {
    PdRenderRect Region;
    INT X, Y, Width, Height;
  } Cases[] = {
      {Region(0, 0, 1920, 1080, 1920.0f / 1080.0f), 0, 0, 1920, 1080},  // already 16:9
      {Region(0, 0, 1280, 720, 1.7777778f), 0, 0, 1280, 720},
      {Region(1920, 0, 1920, 1080, 1.7777778f), 1920, 0, 1920, 1080},      // offset kept
      {Region(0, 0, 1920, 1200, 1.6f), 0, 60, 1920, 1080},                 // 16:10 letter-boxed
      {Region(0, 0, 1280, 1024, 1.25f), 0, 152, 1280, 720},                // 5:4
      {Region(100, 50, 1600, 1200, 4.0f / 3.0f), 100, 200, 1600, 900},     // 4:3, offset kept
      {Region(0, 0, 2560, 1080, 2560.0f / 1080.0f), 320, 0, 1920, 1080},   // 21:9 pillar-boxed
      {Region(0, 0, 5760, 1080, 5760.0f / 1080.0f), 1920, 0, 1920, 1080},  // three screens: the middle
      {Region(0, 0, 1366, 768, 1366.0f / 768.0f), 1, 0, 1366, 768},        // both rounded up
      {Region(0, 0, 1920, 1080, 2.4f), 249, 0, 1423, 1080},                // wide pixels: narrower rect
      {Region(0, 0, 1920, 1080, 1.6f), 0, 54, 1920, 973},                  // tall pixels: shorter rect
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(DescribeRegion(Case.Region));
    PdRenderRect In = Case.Region;
    // These three values are not used to shape the rectangle, but they must come out unchanged.
    // Aspect too stays that of the region and does not become 16:9.
    In.MinAspect = 1.25f;
    In.MaxAspect = 1.7777778f;
    In.ParentID = 7;
    const PdRenderRect Wide = ComputeWideHudRect(In);
    EXPECT_EQ(Wide.X, Case.X);
    EXPECT_EQ(Wide.Y, Case.Y);
    EXPECT_EQ(Wide.Width, Case.Width);
    EXPECT_EQ(Wide.Height, Case.Height);
    EXPECT_EQ(Wide.Aspect, In.Aspect);
    EXPECT_EQ(Wide.MinAspect, 1.25f);
    EXPECT_EQ(Wide.MaxAspect, 1.7777778f);
    EXPECT_EQ(Wide.ParentID, 7u);
  }
}

TEST_F(PortAccessorsTest, WideHudRectOfARegionWithoutAreaOrAspectIsTheRegion) {
  // A region that was not found reads as all zeros; callers fit it before the layout exists.
  const PdRenderRect Cases[] = {
      Region(0, 0, 0, 0, 0.0f),         Region(10, 20, 1920, 0, 1.7777778f), Region(10, 20, 0, 1080, 1.7777778f),
      Region(10, 20, 1920, 1080, 0.0f), Region(10, 20, 1920, 1080, -1.0f),   Region(10, 20, 1920, 1080, 1e-40f),
  };
  // Such a region has to come back untouched, without a division by its zero size or aspect. The
  // value 1e-40f is a denormal float: it is greater than zero, so checking the sign alone would
  // not stop it.
  for (const PdRenderRect& In : Cases) {
    SCOPED_TRACE(DescribeRegion(In));
    const PdRenderRect Out = ComputeWideHudRect(In);
    EXPECT_EQ(Out.X, In.X);
    EXPECT_EQ(Out.Y, In.Y);
    EXPECT_EQ(Out.Width, In.Width);
    EXPECT_EQ(Out.Height, In.Height);
    EXPECT_EQ(Out.Aspect, In.Aspect);
  }
}

// ---- spanning modes ----

TEST_F(PortAccessorsTest, SpanColumnsAndRowsRoundTheSurfaceOverOneScreen) {
  // Columns are the surface width over the primary width, rounded to the nearest whole number, and
  // rows are the same for the heights. 4800 / 1920 = 2.5 gives 3 columns and 1620 / 1080 = 1.5
  // gives 2 rows, while 2700 / 1920 = 1.41 gives 1. Kind 0 skips the division.
  const struct {
    DWORD Kind;
    DWORD SurfaceWidth, SurfaceHeight, PrimaryWidth, PrimaryHeight;
    INT Columns, Rows;
  } Cases[] = {
      {0, 5760, 1080, 1920, 1080, 1, 1},  // a single-monitor mode is one screen whatever it holds
      {1, 5760, 1080, 1920, 1080, 3, 1}, {2, 3840, 2160, 1920, 1080, 2, 2},
      {1, 6000, 1080, 1920, 1080, 3, 1},  // bezel-corrected: 3.125 rounds down
      {2, 4800, 1620, 1920, 1080, 3, 2},  // 2.5 and 1.5 round up
      {1, 2700, 1080, 1920, 1080, 1, 1},  // 1.41 rounds down
      {2, 1080, 5760, 1080, 1920, 1, 3},  // portrait
      {1, 5760, 1080, 0, 0, 1, 1},        // no primary size: one screen, no division by zero
  };
  for (const auto& Case : Cases) {
    PdDisplayMode Group = Mode(Case.SurfaceWidth, Case.SurfaceHeight, Case.Kind);
    Group.PrimaryWidth = Case.PrimaryWidth;
    Group.PrimaryHeight = Case.PrimaryHeight;
    SCOPED_TRACE(std::to_string(Case.SurfaceWidth) + " x " + std::to_string(Case.SurfaceHeight) + " kind " +
                 std::to_string(Case.Kind));
    EXPECT_EQ(GetSpanColumns(Group), Case.Columns);
    EXPECT_EQ(GetSpanRows(Group), Case.Rows);
  }
}

TEST_F(PortAccessorsTest, SpanningModeIsSetWhenTheSizeIsASpanningResolutionOfTheMonitor) {
  TwoMonitors();
  // This must be a reference: the modes added below have to land in the listed monitor, which the
  // refresh looks up through Settings.Monitor.
  PdMonitor& Second = GetPortMonitors()(1);
  Second.mDisplayModes.AddItem(Mode(1920, 1080));
  Second.mDisplayModes.AddItem(Mode(5760, 1080, 1));
  Second.mDisplayModes.AddItem(Mode(7680, 1440, 2, 4));
  // Listed first as one screen, so the resolution counts as a single-monitor one.
  Second.mDisplayModes.AddItem(Mode(3840, 1080));
  // Both modes have the same size but different kinds, and the earlier entry decides. Swapping the
  // two lines would turn the "first listed as one screen" case into a spanning one.
  Second.mDisplayModes.AddItem(Mode(3840, 1080, 1));

  // The size that counts is the window size when windowed and the full-screen size otherwise,
  // exclusive or not. It is looked up in the modes of the chosen monitor. Index 9 is clamped to
  // the last monitor, Display 2, and so finds its modes; Display 1 has none.
  const struct {
    const char* What;
    BYTE Fullscreen, Exclusive;
    DWORD WindowWidth, WindowHeight, FullscreenWidth, FullscreenHeight;
    DWORD Monitor;
    bool bSpanning;
  } Cases[] = {
      {"exclusive at the spanning size", 1, 1, 1280, 720, 5760, 1080, 1, true},
      {"borderless at the spanning size", 1, 0, 1280, 720, 5760, 1080, 1, true},
      {"stereo spanning mode counts too", 1, 1, 1280, 720, 7680, 1440, 1, true},
      {"monitor index past the list", 1, 1, 1280, 720, 5760, 1080, 9, true},
      {"exclusive at a single size", 1, 1, 5760, 1080, 1920, 1080, 1, false},
      {"first listed as one screen", 1, 1, 1280, 720, 3840, 1080, 1, false},
      {"windowed at the spanning size", 0, 0, 5760, 1080, 1920, 1080, 1, true},
      {"windowed, full-screen size ignored", 0, 0, 1280, 720, 5760, 1080, 1, false},
      {"another monitor without such modes", 1, 1, 1280, 720, 5760, 1080, 0, false},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.What);
    Settings.Fullscreen = Case.Fullscreen;
    Settings.ExclusiveFullscreen = Case.Exclusive;
    Settings.WindowWidth = Case.WindowWidth;
    Settings.WindowHeight = Case.WindowHeight;
    Settings.FullscreenWidth = Case.FullscreenWidth;
    Settings.FullscreenHeight = Case.FullscreenHeight;
    Settings.Monitor = Case.Monitor;
    SetPortSettings(Settings);
    SetPortSpanningMode(!Case.bSpanning);  // the refresh replaces whatever stood
    // The refresh both returns the new state and stores it, so the two checks must agree.
    EXPECT_EQ(RefreshPortSpanningMode(), Case.bSpanning);
    EXPECT_EQ(IsPortSpanningMode(), Case.bSpanning);
  }
}

TEST_F(PortAccessorsTest, ResolutionsAreTheFirstModeOfEachSizeInModeOrder) {
  // A local record is enough, because GetResolutions takes the monitor as an argument and does not
  // consult the list.
  PdMonitor Screen = Monitor("Display 1", HMONITOR{}, Rect(0, 0, 1920, 1080));
  Screen.mDisplayModes.AddItem(Mode(1920, 1080));
  Screen.mDisplayModes.AddItem(Mode(5760, 1080, 1));
  Screen.mDisplayModes.AddItem(Mode(1280, 720));
  Screen.mDisplayModes.AddItem(Mode(1920, 1080));  // the same size at another rate
  Screen.mDisplayModes.AddItem(Mode(1280, 1024));
  Screen.mDisplayModes.AddItem(Mode(1920, 1080, 0, 3));  // its stereo copy
  Screen.mDisplayModes.AddItem(Mode(1024, 768, 0, 3));   // stereo only
  // Entry 3 is the second 1920 x 1080 mode. Its different rate tells which of the two was kept.
  Screen.mDisplayModes(3).Refresh = 50;

  // Writes each mode as size and stereo kind, so one string comparison covers the content, the
  // order and the count.
  auto Sizes = [](const TArray<PdDisplayMode>& Modes) {
    std::string Text;
    for (INT Index = 0; Index < Modes.Num(); ++Index) {
      Text += std::to_string(Modes(Index).Width) + "x" + std::to_string(Modes(Index).Height) + "/" +
              std::to_string(Modes(Index).StereoKind) + " ";
    }
    return Text;
  };
  // The first flag turns filtering by stereo on, and the second chooses which sort to keep. The
  // modes come out ordered by width and then height, although they were listed otherwise.
  const TArray<PdDisplayMode> All = GetResolutions(Screen, false, false);
  EXPECT_EQ(Sizes(All), "1024x768/3 1280x720/0 1280x1024/0 1920x1080/0 5760x1080/0 ");
  EXPECT_EQ(All(3).Refresh, 60u);  // the first listed of its size
  // The stereo 1920 x 1080 mode appears here although it is dropped from the full list as a
  // duplicate. Filtering therefore has to happen before duplicates are removed.
  EXPECT_EQ(Sizes(GetResolutions(Screen, true, true)), "1024x768/3 1920x1080/3 ");
  EXPECT_EQ(Sizes(GetResolutions(Screen, true, false)), "1280x720/0 1280x1024/0 1920x1080/0 5760x1080/0 ");
}

// ---- layout and device state ----

TEST_F(PortAccessorsTest, ResolutionIsTheStoredBackBufferSize) {
  StoreLayout(Region(0, 0, 2560, 1440, 1.7777778f), Region(0, 0, 2560, 1440, 1.7777778f),
              Region(0, 0, 2560, 1440, 1.7777778f), Region(0, 0, 2560, 1440, 1.7777778f));
  INT Width = 0;
  INT Height = 0;
  GetPortResolution(Width, Height);
  EXPECT_EQ(Width, 2560);
  EXPECT_EQ(Height, 1440);

  // The render target and the game view do not change it.
  StoreLayout(Region(0, 0, 1920, 1080, 2.0f), Region(100, 0, 1720, 1080, 1.6f), Region(0, 0, 2880, 1620, 1.7f),
              Region(0, 0, 1920, 1080, 1.7f));
  // The layout now also holds a view of 1720 x 1080 at x 100 and a region of 2880 x 1620. Taking
  // the size from either of them would fail here.
  GetPortResolution(Width, Height);
  EXPECT_EQ(Width, 1920);
  EXPECT_EQ(Height, 1080);
  EXPECT_EQ(GetStoredLayout().GameView.X, 100);
}

// Before start-up the accessors answer with null, zero or false, so a caller can ask without
// checking first whether a device exists.
TEST_F(PortAccessorsTest, NoDeviceAndNoMantleOnThisMachine) {
  EXPECT_EQ(GetPortDevice(), nullptr);
  EXPECT_EQ(GetPortDeviceContext(), nullptr);
  EXPECT_FALSE(IsMantleSupported());
  EXPECT_EQ(GetPortRenderContext(), 0u);
  EXPECT_EQ(GetPortMantleDevice(), nullptr);
  EXPECT_FALSE(IsPortMantleRunning());
  EXPECT_EQ(GetBackBufferCount(), 0);
  // A negative index asks for the current image, and with a count of zero that has to be null as
  // well.
  EXPECT_EQ(GetPresentableImage(-1), nullptr);
  EXPECT_EQ(GetPresentableImage(0), nullptr);
  EXPECT_FALSE(HasPortFullscreenOwnership());
  EXPECT_EQ(GetPortTarget(true), nullptr);
  EXPECT_EQ(GetPortTarget(false), nullptr);
  EXPECT_EQ(GetPortTargetView(true), nullptr);
  EXPECT_EQ(GetPortTargetView(false), nullptr);
  EXPECT_FALSE(GetPortWindowHandle());
}

TEST_F(PortAccessorsTest, PresentationRecordsAreReadAsSet) {
  MantleDevice Device;
  // This record lives on the stack while GPdApp points at it, so the pointer has to be cleared
  // before the test returns.
  Device.Device = 0x4D00;
  GPdApp.mMantleDevice = &Device;
  GPdApp.mMantleAvailable = true;
  PdPresentation& P = GPdPresentation;
  P.mImageCount = 2;
  P.mCurrentImage = 1;
  // The view below shares the first number but differs in the others and in format, so the target
  // and its view remain distinct records.
  P.mMainTarget.mMantleTarget = MakeMantleRenderTarget(11, 12, 13, GR_FORMAT_R8G8B8A8_SRGB, 8, 8, 0, 0, true);
  P.mMainViews.mMantleUnormView = MakeMantleRenderTarget(11, 0, 14, GR_FORMAT_R8G8B8A8_UNORM, 8, 8, 0, 0, false);
  P.mExclusiveMonitor = (HMONITOR)(uintptr_t)1;
  P.mExclusiveDisplay = 21;
  P.mbFullscreenOwned = true;
  P.mSavedWidth = 1920;
  P.mSavedHeight = 1080;
  P.mSavedRefresh = 60;

  EXPECT_EQ(GetBackBufferCount(), 2);
  EXPECT_EQ(GetPresentableImage(0), &P.mImages[0]);
  EXPECT_EQ(GetPresentableImage(1), &P.mImages[1]);
  EXPECT_EQ(GetPresentableImage(-1), &P.mImages[1]);  // the current one
  EXPECT_EQ(GetPresentableImage(-7), &P.mImages[1]);
  EXPECT_EQ(GetPresentableImage(2), nullptr);  // beyond the count: not part of the chain
  EXPECT_EQ(GetPresentableImage(100), nullptr);
  EXPECT_EQ(GetPortTarget(true), &P.mMainTarget);
  EXPECT_EQ(GetPortTargetView(true), &P.mMainViews);
  EXPECT_EQ(GetPortTarget(false), nullptr);  // no second eye outside stereo
  // Two accessors expose the same device in different forms: this one gives the raw handle, and
  // the next one the address of the record.
  EXPECT_EQ(GetPortRenderContext(), Device.Device) << "the device handle, not the port's record";
  EXPECT_EQ(GetPortMantleDevice(), &Device);
  EXPECT_TRUE(IsPortMantleRunning());
  EXPECT_TRUE(IsMantleSupported());
  EXPECT_TRUE(HasPortFullscreenOwnership());

  // Releasing the swap chain gives the display back with the desktop's mode, once, and lets go of
  // the render targets.
  const uint32_t Restores = GetDisplaySettingsRestoreCount();
  ReleaseSwapChain();
  EXPECT_FALSE(HasPortFullscreenOwnership());
  EXPECT_EQ(GetDisplaySettingsRestoreCount(), Restores + 1);
  EXPECT_EQ(GetPortTarget(true), nullptr);
  EXPECT_EQ(GetPortTargetView(true), nullptr);
  // Ownership was cleared by the first release, so the second has no display to give back and the
  // count must stay.
  ReleaseSwapChain();
  EXPECT_EQ(GetDisplaySettingsRestoreCount(), Restores + 1);
  P.mExclusiveMonitor = HMONITOR{};
  P.mExclusiveDisplay = 0;
  // The fixture's tear-down calls PdApp_Shutdown after Device has gone out of scope. A pointer
  // left here would dangle at that moment.
  GPdApp.mMantleDevice = nullptr;
}

TEST_F(PortAccessorsTest, TheViewportIsTheWindowTheModeOrTheMonitor) {
  PdMonitor Screen = Monitor("Display 1", HMONITOR{}, Rect(0, 0, 2560, 1080));
  Screen.mPixelAspect = 1.25f;
  // Windowed, the window's shape is multiplied by the pixel aspect: 1600 / 900 * 1.25 = 2.22. In
  // both full-screen forms the aspect is the monitor's, 2560 / 1080 = 2.37, even for a 1920 x 1080
  // mode. Borderless also takes its size from the monitor and ignores the full-screen size in the
  // settings.
  const struct {
    const char* What;
    BYTE Fullscreen, Exclusive;
    INT Width, Height;
    FLOAT Aspect;
  } Cases[] = {
      {"windowed", 0, 0, 1600, 900, 1600.f / 900.f * 1.25f},
      // Without a physical size the monitor's aspect is its pixels' (physical times pixel aspect).
      {"exclusive", 1, 1, 1920, 1080, 2560.f / 1080.f},
      {"borderless", 1, 0, 2560, 1080, 2560.f / 1080.f},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.What);
    Settings.Fullscreen = Case.Fullscreen;
    Settings.ExclusiveFullscreen = Case.Exclusive;
    Settings.WindowWidth = 1600;
    Settings.WindowHeight = 900;
    Settings.FullscreenWidth = 1920;
    Settings.FullscreenHeight = 1080;
    // The sevens make a field that the call forgets to write show up, the parent included.
    PdRenderRect Viewport = Region(7, 7, 7, 7, 7.f);
    Viewport.ParentID = 7;
    DescribePortViewport(Settings, Screen, Viewport);
    EXPECT_EQ(DescribeRegion(Viewport), DescribeRegion(Region(0, 0, Case.Width, Case.Height, Case.Aspect)));
    EXPECT_FLOAT_EQ(Viewport.MinAspect, Case.Aspect);
    EXPECT_FLOAT_EQ(Viewport.MaxAspect, Case.Aspect);
    EXPECT_EQ(Viewport.ParentID, 0u);
  }
}

// ---- window, focus and cursor ----

TEST_F(PortAccessorsTest, WindowIsFocusedOnlyWhenActiveFramedRestoredAndStill) {
  // The first row is the focused state, and the next four change one flag at a time, so each flag
  // is shown to matter by itself.
  const struct {
    bool bActive, bNonClientActive, bMinimized, bInSizeMove, bFocused;
  } Cases[] = {
      {true, true, false, false, true}, {false, true, false, false, false}, {true, false, false, false, false},
      {true, true, true, false, false}, {true, true, false, true, false},   {false, false, false, false, false},
  };
  for (const auto& Case : Cases) {
    GPdApp.mActive = Case.bActive;
    GPdApp.mNonClientActive = Case.bNonClientActive;
    GPdApp.mMinimized = Case.bMinimized;
    GPdApp.mInSizeMove = Case.bInSizeMove;
    EXPECT_EQ(IsPortWindowFocused(), Case.bFocused)
        << Case.bActive << Case.bNonClientActive << Case.bMinimized << Case.bInSizeMove;
  }
}

TEST_F(PortAccessorsTest, AltEnterLatchIsTakenOncePerDrain) {
  // The call returns the state before it and sets the latch, so false means that this caller was
  // first.
  EXPECT_FALSE(TestAndSetAltEnterPending());
  EXPECT_TRUE(TestAndSetAltEnterPending());
  EXPECT_TRUE(TestAndSetAltEnterPending());
  PdApp_ClearAltEnterPending();
  EXPECT_FALSE(TestAndSetAltEnterPending());

  // Racing threads: exactly one finds the latch clear.
  PdApp_ClearAltEnterPending();
  // Eight threads make 1600 calls in all without a clear in between. A separate read and write
  // would let two threads both see the latch clear and count 2 or more.
  std::atomic<int> FirstCount{0};
  std::vector<std::thread> Threads;
  for (int Index = 0; Index < 8; ++Index) {
    Threads.emplace_back([&] {
      for (int Round = 0; Round < 200; ++Round) {
        if (!TestAndSetAltEnterPending()) ++FirstCount;
      }
    });
  }
  for (std::thread& Thread : Threads) Thread.join();
  EXPECT_EQ(FirstCount.load(), 1);
}

TEST_F(PortAccessorsTest, CursorFollowsTheWishOnlyWhileFocused) {
  const HWND Window = GameWindow(300, 200, 1280, 720);
  // ShowCursor changes a counter, and the cursor is visible while it is zero or more. The rule
  // calls once and goes on until the sign is right: from -3 it climbs to 0, from 2 it falls to -1.
  // When the sign is right already, the one call still moves it, from 4 to 5 or from -2 to -3.
  const struct {
    const char* What;
    bool bFocused, bVisible, bClip;
    int32_t CountBefore, CountAfter;
    bool bClipped;
  } Cases[] = {
      {"focused, shown, clipped", true, true, true, -3, 0, true},
      {"focused, hidden, clipped", true, false, true, 2, -1, true},
      // The system tells the count only in answer to a call, so the rule always makes one.
      {"focused, shown, free", true, true, false, 4, 5, false},
      {"focused, hidden, free", true, false, false, -2, -3, false},
      {"unfocused: shown and free whatever the wish", false, false, true, -2, 0, false},
      {"unfocused, already shown", false, false, true, 3, 4, false},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.What);
    // Start from the opposite clip state, so the rule must set it either way.
    const RECT Elsewhere = Rect(0, 0, 10, 10);
    ClipCursor(Case.bClipped ? nullptr : &Elsewhere);
    while (GetCursorDisplayCount() < Case.CountBefore) ShowCursor(true);
    while (GetCursorDisplayCount() > Case.CountBefore) ShowCursor(false);
    // GameWindow has set the other focus conditions, so this flag alone decides focus in these
    // cases.
    GPdApp.mActive = Case.bFocused;
    GPdApp.mCursorVisible = Case.bVisible;
    GPdApp.mClipCursor = Case.bClip;

    UpdatePortCursor();
    EXPECT_EQ(GetCursorDisplayCount(), Case.CountAfter);
    RECT Clip;
    EXPECT_EQ(GetCursorClipRect(&Clip), Case.bClipped);
    // The clip is the window's rectangle: 300 + 1280 = 1580 and 200 + 720 = 920. Without a clip
    // the rectangle is not checked.
    if (Case.bClipped) {
      EXPECT_EQ(Clip.left, 300);
      EXPECT_EQ(Clip.top, 200);
      EXPECT_EQ(Clip.right, 1580);
      EXPECT_EQ(Clip.bottom, 920);
    }
  }
  (void)Window;
}

TEST_F(PortAccessorsTest, CursorRequestSetsTheClipFlagAndPostsTheCursorMessage) {
  const HWND Window = GameWindow(0, 0, 1280, 720);
  // A second window shows that the message goes to the game window and not to the one created
  // last.
  const HWND Other = CreateWindowEx(0, "Other", "", 0, 0, 0, 10, 10, HWND{}, nullptr, nullptr, nullptr);
  // The clip flag is wanted when the cursor is hidden or the game is in exclusive full screen,
  // which takes both settings bytes.
  const struct {
    bool bVisible;
    BYTE Fullscreen, Exclusive;
    bool bClip;
  } Cases[] = {
      {true, 0, 0, false}, {false, 0, 0, true}, {true, 1, 0, false},
      {true, 1, 1, true},  {false, 1, 1, true}, {true, 0, 1, false},  // exclusive without full screen is windowed
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(std::to_string(Case.bVisible) + " " + std::to_string(Case.Fullscreen) +
                 std::to_string(Case.Exclusive));
    Settings.Fullscreen = Case.Fullscreen;
    Settings.ExclusiveFullscreen = Case.Exclusive;
    SetPortSettings(Settings);
    GPdApp.mCursorVisible = Case.bVisible;
    GPdApp.mClipCursor = !Case.bClip;

    PdApp_SetCursorState(GPdApp.mCursorVisible.load());
    EXPECT_EQ(GPdApp.mClipCursor.load(), Case.bClip);
    MSG Msg;
    // The fields of Msg have meaning only if a message was found, hence ASSERT and not EXPECT.
    ASSERT_TRUE(PeekMessage(&Msg, HWND{}, 0, 0, PM_REMOVE));
    EXPECT_EQ(Msg.hwnd, Window);
    EXPECT_EQ(Msg.message, 0x500u);
    // One request posts one message. This also proves the queue empty before the next case.
    EXPECT_FALSE(PeekMessage(&Msg, HWND{}, 0, 0, PM_REMOVE));
  }
  EXPECT_FALSE(PeekMessage(nullptr, Other, 0, 0, PM_NOREMOVE));

  // Before the window exists the flag is still kept; nothing is posted.
  GPdApp.mWindow = HWND{};
  GPdApp.mCursorVisible = false;
  GPdApp.mClipCursor = false;
  PdApp_SetCursorState(GPdApp.mCursorVisible.load());
  EXPECT_TRUE(GPdApp.mClipCursor.load());
  EXPECT_FALSE(PeekMessage(nullptr, HWND{}, 0, 0, PM_NOREMOVE));
}

}  // namespace

TEST_F(PortAccessorsTest, RenderThreadWaitsForTheStartSignalOnce) {
  EXPECT_EQ(GetPortRenderThreadId(), 0u);
  FEvent& Start = PdApp_GetRenderThreadStartEvent();
  EXPECT_FALSE(Start.Wait(0)) << "nobody signalled yet";
  // The id is stored before the wait, and join makes that write visible to the check that follows
  // it.
  std::thread RenderThread([&] {
    GPdApp.mRenderThreadId = appGetCurrentThreadId();
    Start.Wait();
  });
  // The signal may come before the thread has reached Wait. That does not hang, because the event
  // stays set instead of waking only those already waiting.
  SignalPortRenderThreadStart();
  RenderThread.join();
  EXPECT_NE(GetPortRenderThreadId(), 0u);
  EXPECT_TRUE(Start.Wait(0)) << "the signal stays set for later waits";
}
