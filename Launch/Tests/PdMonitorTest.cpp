// The display search: adapters and monitors from the machine's inventory, their display modes,
// and the render rects fitted into one another.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LaunchTestFolder.h"
#include "PdApp.h"
#include "PdApplySettings.h"
#include "PdDisplayTestSupport.h"
#include "PdLog.h"
#include "PdMonitor.h"
#include "PdVendorDisplay.h"
#include "WinMonitor.h"

namespace {

// Zero millimetres stand for a display that does not know its size. The work area is left at its
// default for the caller to fill in.
FSystemMonitor Screen(const RECT& Area, uint32_t WidthMm, uint32_t HeightMm, std::vector<FSystemDisplayMode> Modes) {
  FSystemMonitor Monitor;
  Monitor.Rect = Area;
  Monitor.WidthMm = WidthMm;
  Monitor.HeightMm = HeightMm;
  Monitor.Modes = Modes;
  return Monitor;
}

// The identity and memory figures are fixed so that the logged block can be compared word for
// word: 8 << 30 bytes show as 8192 MB and 12 << 30 as 12288 MB.
FSystemAdapter Adapter(const char* Description, uint32_t VendorId, std::vector<FSystemMonitor> Outputs) {
  FSystemAdapter Result;
  Result.Description = Description;
  Result.VendorId = VendorId;
  Result.DeviceId = 0x67DF;
  Result.SubSysId = 0x22FC1458;
  Result.Revision = 231;
  Result.DedicatedVideoMemory = 8ull << 30;
  Result.SharedSystemMemory = 12ull << 30;
  Result.Outputs = Outputs;
  return Result;
}

// The adapters, monitors, render rects and vendor libraries live in the process, so each test
// starts and ends with them emptied and reads the results from the port's lists or from its log.
class PdMonitorTest : public FLaunchFolderTest {
 protected:
  void SetUp() override {
    FLaunchFolderTest::SetUp();
    // Also run before the test, so that nothing another fixture left behind is taken for a result
    // of this search.
    Reset();
    OpenPortLog();
  }
  void TearDown() override {
    Reset();
    FLaunchFolderTest::TearDown();
  }
  static void Reset() {
    ClearPortMonitors();
    UnloadVendorDisplayLibraries();
    PdApp_Shutdown();
    ResetSystemMonitors();
    EmptyRenderRects();
  }

  // The port log's lines from the first one that begins with _From, up to (without) the first
  // empty line after it.
  std::vector<std::string> Section(const std::string& _From) const {
    // The opening line is part of the result, so a section with three monitors has four lines. It
    // is empty when no message begins with the wanted text.
    std::vector<std::string> Lines;
    bool bIn = false;
    for (const std::string& Message : PortLogMessages()) {
      if (!bIn && Message.rfind(_From, 0) == 0) bIn = true;
      if (!bIn) continue;
      // Reached only inside the section; empty messages before it are passed over by the check
      // above.
      if (Message.empty()) break;
      Lines.push_back(Message);
    }
    return Lines;
  }
};

TEST_F(PdMonitorTest, AdaptersAreLoggedAndEachVendorsLibraryIsTriedOnce) {
  // Two adapters of one vendor, so a library tried per adapter would be logged twice. The third
  // has a vendor the log does not know.
  SetSystemDisplays({Adapter("Radeon One", 0x1002, {Screen(Rect(0, 0, 1920, 1080), 528, 297, {})}),
                     Adapter("Radeon Two", 0x1002, {}), Adapter("Other", 0x1AF4, {})});
  ASSERT_TRUE(FindMonitors());
  EXPECT_EQ(Section("[Render]\tAdapter 0:"),
            (std::vector<std::string>{"[Render]\tAdapter 0:", "\t\tDescription             : Radeon One",
                                      "\t\tVendor                  : AMD (1002)", "\t\tDevice                  : 67df",
                                      "\t\tSub system              : 22fc1458", "\t\tRevision                : 231",
                                      "\t\tDedicated Video Memory  : 8192 MB", "\t\tDedicated System Memory : 0000 MB",
                                      "\t\tShared System Memory    : 12288 MB"}));
  EXPECT_EQ(CountMessages("[Render] Loading ADL..."), 1);
  EXPECT_EQ(CountMessages("[Render] Failed to load ADL!"), 1);
  EXPECT_EQ(CountMessages("\t\tVendor                  : Unknown (1af4)"), 1);
  EXPECT_FALSE(IsADLLoaded());
  ASSERT_EQ(GetPortAdapters().Num(), 3);
  EXPECT_STREQ(*GetPortAdapters()(1).mDescription, "Radeon Two");

  // Once per process: a second search changes nothing.
  FindMonitors();
  EXPECT_EQ(CountMessages("[Render] Enumerating adapters:"), 1);
  // Only the first adapter has an output, and the second search must not add it again.
  EXPECT_EQ(GetPortMonitors().Num(), 1);
}

TEST_F(PdMonitorTest, MonitorsTakeTheirNamesRectsAndAspectsFromTheSystem) {
  FSystemMonitor Wide = Screen(Rect(0, 0, 2560, 1080), 673, 284, {});
  Wide.WorkRect = Rect(0, 0, 2560, 1040);
  SetSystemDisplays({Adapter("Card A", 0x10DE, {Wide, Screen(Rect(2560, 0, 3840, 1024), 337, 270, {})}),
                     Adapter("Card B", 0x8086, {Screen(Rect(-1024, 0, 0, 768), 0, 0, {})})});
  FindMonitors();
  const TArray<PdMonitor>& Monitors = GetPortMonitors();
  ASSERT_EQ(Monitors.Num(), 3);
  // The display number starts again at 1 for each adapter, and the number in the inner brackets is
  // the adapter's, also from 1. The first display of the second card is therefore "Display 1 (Card
  // B(2))".
  EXPECT_STREQ(*Monitors(0).mName, "Display 1 (Card A(1))");
  EXPECT_STREQ(*Monitors(1).mName, "Display 2 (Card A(1))");
  EXPECT_STREQ(*Monitors(2).mName, "Display 1 (Card B(2))");
  EXPECT_EQ(Monitors(0).mWorkRect.bottom, 1040);
  EXPECT_EQ(Monitors(2).mMonitorRect.left, -1024);
  // Unlike the number in the name, this one counts from zero.
  EXPECT_EQ(Monitors(1).mDisplayDeviceNumber, 1);
  EXPECT_EQ(Monitors(0).mAdapter, GetPortAdapters()(0).mAdapter);
  EXPECT_EQ(Monitors(2).mAdapter, GetPortAdapters()(1).mAdapter);
  EXPECT_NEAR(Monitors(0).mPhysicalAspect, 673.f / 284.f, 1e-5);
  // The picture's shape over the panel's: 1280 / 1024 = 1.25 against 337 / 270 = 1.248 gives about
  // 1.0015, so the pixels are nearly square.
  EXPECT_NEAR(Monitors(1).mPixelAspect, (1280.f * 270.f) / (337.f * 1024.f), 1e-5);
  // A display that does not know its size has square pixels and no physical aspect, and no
  // division by its zero size.
  EXPECT_EQ(Monitors(2).mPixelAspect, 1.0f);
  EXPECT_EQ(Monitors(2).mPhysicalAspect, 0.0f);

  const std::vector<std::string> Caps = Section("[Render] Enumerating monitors:");
  // The heading and one line for each of the three monitors.
  ASSERT_EQ(Caps.size(), 4u);
  EXPECT_NE(Caps[1].find("Monitor 0: handle = 00000000000"), std::string::npos) << Caps[1];
  EXPECT_NE(Caps[1].find(", aspect = 2.37"), std::string::npos) << Caps[1];
  EXPECT_NE(Caps[2].find(", aspect = 1.25"), std::string::npos) << Caps[2];  // 1.248 snapped
  EXPECT_NE(Caps[3].find(", aspect = 0.00"), std::string::npos) << Caps[3];
}

TEST_F(PdMonitorTest, PhysicalAspectsSnapOnlyNearTheCommonOnes) {
  // 531 / 300 is 1.77 and is logged as 1.78, the value of 16:9. 450 / 300 is 1.50 and must stay
  // so, not be pulled to a neighbour.
  const struct {
    uint32_t WidthMm, HeightMm;
    const char* Logged;
  } Cases[] = {{531, 300, "1.78"}, {450, 300, "1.50"}, {400, 300, "1.33"}, {480, 300, "1.60"}, {375, 300, "1.25"}};
  std::vector<FSystemMonitor> Outputs;
  for (const auto& Case : Cases) Outputs.push_back(Screen(Rect(0, 0, 100, 100), Case.WidthMm, Case.HeightMm, {}));
  SetSystemDisplays({Adapter("Card", 0, Outputs)});
  FindMonitors();
  const std::vector<std::string> Caps = Section("[Render] Enumerating monitors:");
  // One line more than the cases, for the heading; that is why the loop below reads from Index +
  // 1.
  ASSERT_EQ(Caps.size(), 1 + std::size(Cases));
  for (size_t Index = 0; Index < std::size(Cases); ++Index) {
    EXPECT_NE(Caps[Index + 1].find(std::string("aspect = ") + Cases[Index].Logged), std::string::npos)
        << Caps[Index + 1];
  }
}

TEST_F(PdMonitorTest, OnlySixteenMonitorsGetCapabilitiesAndTheRestTakeTheFirstOnes) {
  std::vector<FSystemMonitor> Outputs;
  for (int Index = 0; Index < 17; ++Index) {
    // The first is 16:9 with square pixels, every other one 4:3 on a 16:9 panel.
    Outputs.push_back(Index == 0 ? Screen(Rect(0, 0, 1920, 1080), 528, 297, {})
                                 : Screen(Rect(1920 * Index, 0, 1920 * Index + 1024, 768), 528, 297, {}));
  }
  SetSystemDisplays({Adapter("Wall", 0, Outputs)});
  FindMonitors();
  // The heading and sixteen monitors; the seventeenth has no line.
  EXPECT_EQ(Section("[Render] Enumerating monitors:").size(), 17u);
  const TArray<PdMonitor>& Monitors = GetPortMonitors();
  ASSERT_EQ(Monitors.Num(), 17);
  // The last monitor with figures of its own: 1024 x 297 / (528 x 768) = 0.75. The next one has
  // the same shape, so its 1.0 below can only come from the first entry.
  EXPECT_NEAR(Monitors(15).mPixelAspect, 1024.f * 297.f / (528.f * 768.f), 1e-5);
  EXPECT_EQ(Monitors(16).mPixelAspect, 1.0f);  // the first entry's: 1920 x 1080 on 528 x 297
}

TEST_F(PdMonitorTest, WithoutOutputsTheFallbackMonitorCoversThePrimaryScreen) {
  SetSystemDisplays({Adapter("Render only", 0x10DE, {})});
  SetPortPrimaryScreenSize(1600, 900);  // not what the fallback reads: the system's metrics
  FindMonitors();
  // Put back at once, so that the size cannot reach the mode listing below or a later test.
  ResetPortPrimaryScreenSize();
  ASSERT_EQ(GetPortMonitors().Num(), 1);
  const PdMonitor& Fallback = GetPortMonitors()(0);
  EXPECT_STREQ(*Fallback.mName, "Monitor");
  EXPECT_EQ(Fallback.mOutput, nullptr);
  // The width of 1600 set above must not turn up here.
  EXPECT_EQ(Fallback.mMonitorRect.right, 0);

  ListDisplayModes();
  // The modes are filled into the same entry, so the reference taken before the listing sees them.
  ASSERT_EQ(Fallback.mDisplayModes.Num(), 1);
  EXPECT_EQ(Fallback.mDisplayModes(0).Refresh, 60u);
}

TEST_F(PdMonitorTest, ModesAreListedWithRoundedRatesAndAMonitorWithoutModesGetsTheDesktops) {
  SetSystemDisplays({Adapter("Card", 0x10DE,
                             {Screen(Rect(0, 0, 1920, 1080), 528, 297,
                                     {SystemMode(1920, 1080, 60000, 1001), SystemMode(1280, 720, 50),
                                      SystemMode(800, 600, 75, 0)}),
                              Screen(Rect(1920, 0, 3200, 1024), 337, 270, {})})});
  FindMonitors();
  ListDisplayModes();
  const TArray<PdMonitor>& Monitors = GetPortMonitors();
  ASSERT_EQ(Monitors(0).mDisplayModes.Num(), 3);
  // 60000 / 1001 is 59.94 and is rounded to the nearest whole rate, not cut to 59.
  EXPECT_EQ(Monitors(0).mDisplayModes(0).Refresh, 60u);
  EXPECT_EQ(Monitors(0).mDisplayModes(1).Refresh, 50u);
  EXPECT_EQ(Monitors(0).mDisplayModes(2).Refresh, 0u);  // a rate without denominator is unknown
  // The desktop's size: the primary screen's.
  ASSERT_EQ(Monitors(1).mDisplayModes.Num(), 1);
  // The monitor itself is 1280 x 1024, so the 1920 shows that its size was not used.
  const PdDisplayMode& Desktop = Monitors(1).mDisplayModes(0);
  EXPECT_EQ(Desktop.Width, 1920u);
  EXPECT_EQ(Desktop.PrimaryWidth, 1920u);
  EXPECT_EQ(Desktop.PrimaryHeight, 1080u);

  std::vector<std::string> Lines = Section("[Render] Enumerating Display Modes:");
  // The heading, the first monitor with three modes, and the second monitor with one.
  ASSERT_EQ(Lines.size(), 7u);
  EXPECT_EQ(Lines[1].substr(0, Lines[1].find('(')), "[Render]\tMonitor 'Display 1 ");
  EXPECT_EQ(Lines[2], "[Render]\t\t- Mode  0 : 1920 x 1080 @  60 Hz, stereo = 0");
  EXPECT_EQ(Lines[4], "[Render]\t\t- Mode  2 :  800 x  600 @   0 Hz, stereo = 0");
}

// Kinds other than zero mark a mode that spans several displays or is stereo; the tests use
// different values to show that the exact kind does not matter to the lists.
void AddMode(PdMonitor& _Monitor, DWORD _Width, DWORD _Height, DWORD _Refresh, DWORD _Multi, DWORD _Stereo) {
  PdDisplayMode Mode;
  Mode.Width = _Width;
  Mode.Height = _Height;
  Mode.Refresh = _Refresh;
  Mode.MultiDisplayKind = _Multi;
  Mode.StereoKind = _Stereo;
  _Monitor.mDisplayModes.AddItem(Mode);
}

TEST_F(PdMonitorTest, ResolutionsAndModesOfAResolutionComeInModeOrder) {
  PdMonitor Monitor;
  auto Add = [&](DWORD Width, DWORD Height, DWORD Refresh, DWORD Multi, DWORD Stereo) { AddMode(Monitor, Width, Height, Refresh, Multi, Stereo); };
  // Added first although it is the widest, so the lists below have to be sorted and cannot just
  // follow the order of adding.
  Add(5760, 1080, 60, 1, 0);
  Add(1920, 1080, 50, 0, 0);
  Add(1920, 1080, 59, 0, 0);
  Add(1920, 1080, 60, 0, 0);
  Add(1280, 720, 60, 0, 0);
  Add(1920, 1080, 120, 0, 3);
  auto Describe = [](const TArray<PdDisplayMode>& Modes) {
    std::string Text;
    for (const PdDisplayMode& Mode : Modes) {
      Text += std::to_string(Mode.Width) + "x" + std::to_string(Mode.Height) + "@" + std::to_string(Mode.Refresh) +
              (Mode.StereoKind ? "s " : " ");
    }
    return Text;
  };
  // One entry per size, carrying the first of its modes: 1920 x 1080 appears once, at 50 Hz,
  // though it has three plain rates.
  EXPECT_EQ(Describe(GetResolutions(Monitor, true, false)), "1280x720@60 1920x1080@50 5760x1080@60 ");
  EXPECT_EQ(Describe(GetResolutions(Monitor, true, true)), "1920x1080@120s ");
  // With the first flag off the stereo choice is ignored, so both kinds of mode are considered.
  EXPECT_EQ(Describe(GetResolutions(Monitor, false, false)), "1280x720@60 1920x1080@50 5760x1080@60 ");
  EXPECT_EQ(Describe(GetModesOfResolution(Monitor, 1920, 1080, true, false)), "1920x1080@50 1920x1080@59 1920x1080@60 ");
  // The same flag here lets the stereo mode at 120 Hz in beside the plain ones.
  EXPECT_EQ(Describe(GetModesOfResolution(Monitor, 1920, 1080, false, false)),
            "1920x1080@50 1920x1080@59 1920x1080@60 1920x1080@120s ");
  EXPECT_TRUE(GetModesOfResolution(Monitor, 1024, 768, false, false).Num() == 0);
}

TEST_F(PdMonitorTest, RefreshRatesAreAscendingOncePerRateAndASpanningSizeIsAMultiMonitorResolution) {
  PdMonitor Monitor;
  auto Add = [&](DWORD Width, DWORD Height, DWORD Refresh, DWORD Multi, DWORD Stereo) { AddMode(Monitor, Width, Height, Refresh, Multi, Stereo); };
  Add(1920, 1080, 144, 0, 0);
  Add(1920, 1080, 60, 0, 0);
  // A repeat of the mode before it; the rate must be listed once.
  Add(1920, 1080, 60, 0, 0);
  Add(1920, 1080, 120, 0, 4);
  Add(5760, 1080, 60, 2, 0);
  auto Rates = [](const TArray<DWORD>& _Rates) {
    std::string Text;
    for (const DWORD Rate : _Rates) Text += std::to_string(Rate) + " ";
    return Text;
  };
  // The 120 Hz mode is missing because it is stereo, and 144 comes after 60 although it was added
  // first.
  EXPECT_EQ(Rates(GetRefreshRates(Monitor, 1920, 1080, false)), "60 144 ");
  EXPECT_EQ(Rates(GetRefreshRates(Monitor, 1920, 1080, true)), "120 ");
  EXPECT_EQ(Rates(GetRefreshRates(Monitor, 1280, 720, false)), "");

  // IsMultiMonitorResolution takes no monitor and looks through the port's list, so the modes have
  // to be in it.
  GetPortMonitors().AddItem(Monitor);
  PortSettings Settings;
  Settings.Fullscreen = 1;
  Settings.FullscreenWidth = 5760;
  Settings.FullscreenHeight = 1080;
  Settings.WindowWidth = 1920;
  Settings.WindowHeight = 1080;
  // The window's size is an ordinary 1920 x 1080 here, so the answer can only come from the
  // fullscreen size.
  EXPECT_TRUE(IsMultiMonitorResolution(Settings));
  Settings.FullscreenWidth = 1920;
  EXPECT_FALSE(IsMultiMonitorResolution(Settings));
  // Windowed, the window's size counts.
  Settings.Fullscreen = 0;
  Settings.WindowWidth = 5760;
  EXPECT_TRUE(IsMultiMonitorResolution(Settings));
}

TEST_F(PdMonitorTest, AnyStereoMonitorIsAskedOnceUntilTheMonitorsGo) {
  PdMonitor Mono;
  PdMonitor Stereo;
  Stereo.mStereoCapable = true;
  GetPortMonitors().AddItem(Mono);
  // This question fixes the answer for the list as it is now, and the stereo monitor added next
  // does not change it.
  EXPECT_FALSE(AnyStereoMonitor());
  GetPortMonitors().AddItem(Stereo);
  EXPECT_FALSE(AnyStereoMonitor());  // remembered
  // Clearing the list also drops the remembered answer, so the next question looks again.
  ClearPortMonitors();
  GetPortMonitors().AddItem(Stereo);
  EXPECT_TRUE(AnyStereoMonitor());
}

// ---- render rects ----

PdRenderRect Parent(INT X, INT Y, INT Width, INT Height, FLOAT Aspect) {
  PdRenderRect Rect;
  Rect.X = X;
  Rect.Y = Y;
  Rect.Width = Width;
  Rect.Height = Height;
  Rect.Aspect = Aspect;
  return Rect;
}

// Four decimals keep the aspects readable as text and hide the last digits of float arithmetic.
std::string Describe(const PdRenderRect& R) {
  char Text[96];
  snprintf(Text, sizeof(Text), "%d,%d %dx%d @%.4f", R.X, R.Y, R.Width, R.Height, R.Aspect);
  return Text;
}

TEST_F(PdMonitorTest, FittedRectsArePillarOrLetterBoxedIntoTheirParentAndCentred) {
  // A parent wider than Max loses width and one narrower than Min loses height; in between it is
  // taken as it is. For the first case 561 x 1.7777778 = 997.3 gives 998, and half the excess,
  // 1.8, gives 1, added to the parent's 10. For the last, 1001 / 1.5 = 667.3 gives 668, and half
  // of 332.7 gives 166.
  const struct {
    const char* What;
    PdRenderRect Parent;
    FLOAT Min, Max;
    const char* Fitted;
  } Cases[] = {
      // 1001 - 561 x 1.7777778 = 3.7; the left offset rounds down, the width up.
      {"pillar-boxed", Parent(10, 0, 1001, 561, 2.4f), 1.0f, 1.7777778f, "11,0 998x561 @1.7778"},
      {"pillar-boxed exactly", Parent(0, 0, 2560, 1080, 2.370370f), 1.0f, 1.7777778f, "320,0 1920x1080 @1.7778"},
      {"in range", Parent(5, 6, 1920, 1080, 1.7777778f), 1.25f, 2.4f, "5,6 1920x1080 @1.7778"},
      {"letter-boxed", Parent(0, 0, 1280, 1024, 1.25f), 1.7777778f, 2.4f, "0,152 1280x720 @1.7778"},
      {"letter-boxed by an odd excess", Parent(0, 0, 1001, 1000, 1.001f), 1.5f, 2.0f, "0,166 1001x668 @1.5000"},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.What);
    EmptyRenderRects();
    // The parent has to be in the map first, since a rect whose parent is missing is refused.
    SetRenderRect(PdRenderRect_RenderTarget, Case.Parent);
    DWORD Id = 0;
    ASSERT_TRUE(AddRenderRect(Case.Min, Case.Max, PdRenderRect_RenderTarget, Id));
    bool bFound = false;
    const PdRenderRect Fitted = FindDisplayRegion(Id, bFound);
    ASSERT_TRUE(bFound);
    EXPECT_EQ(Describe(Fitted), Case.Fitted);
    EXPECT_EQ(Fitted.ParentID, (DWORD)PdRenderRect_RenderTarget);
  }
}

TEST_F(PdMonitorTest, RectIdsCountOnFromThreeAndAMissingParentIsRefused) {
  SetRenderRect(PdRenderRect_GameView, Parent(0, 0, 1920, 1080, 1.7777778f));
  DWORD First = 0;
  DWORD Second = 0;
  ASSERT_TRUE(AddRenderRect(1.0f, 1.5f, PdRenderRect_GameView, First));
  ASSERT_TRUE(AddRenderRect(1.0f, 3.0f, First, Second));  // fitted into a fitted rect
  // Only a lower bound, because the counter runs on through the process and earlier tests may have
  // used the first ids.
  EXPECT_GE(First, (DWORD)PdRenderRect_FirstFitted);
  EXPECT_EQ(Second, First + 1);

  DWORD Refused = 77;
  EXPECT_FALSE(AddRenderRect(1.0f, 2.0f, 999, Refused));
  // A refusal leaves the caller's id as it was.
  EXPECT_EQ(Refused, 77u);

  // The parents change: the fitted rects follow in id order, the second from the first's new rect.
  SetRenderRect(PdRenderRect_GameView, Parent(0, 0, 3000, 1000, 3.0f));
  // The first becomes 1000 x 1.5 = 1500 wide at (3000 - 1500) / 2 = 750. The second allows up to
  // 3.0, so it takes over that rect unchanged, which works only if the first is refitted before
  // it.
  UpdateFittedRenderRects();
  bool bFound = false;
  EXPECT_EQ(Describe(FindDisplayRegion(First, bFound)), "750,0 1500x1000 @1.5000");
  EXPECT_EQ(Describe(FindDisplayRegion(Second, bFound)), "750,0 1500x1000 @1.5000");

  // A rect whose parent went is left as it was, with its line.
  RemoveRenderRect(First);
  // The comma runs the search first and then tests the flag it has set.
  EXPECT_FALSE((FindDisplayRegion(First, bFound), bFound));
  // A copy: the update works on the rect it is handed, and the map's entry is not what is checked
  // here.
  PdRenderRect Orphan = FindDisplayRegion(Second, bFound);
  UpdateRenderRect(Orphan);
  EXPECT_EQ(Describe(Orphan), "750,0 1500x1000 @1.5000");
  EXPECT_EQ(CountMessages("[Render] Failed to update renderRect because its parentID is not valid"), 1);

  // Emptying the map keeps the counter.
  EmptyRenderRects();
  SetRenderRect(PdRenderRect_RenderTarget, Parent(0, 0, 100, 100, 1.0f));
  DWORD Third = 0;
  ASSERT_TRUE(AddRenderRect(0.5f, 2.0f, PdRenderRect_RenderTarget, Third));
  // Ids are not handed out again after the map is emptied, so an old id cannot come to mean a new
  // rect.
  EXPECT_EQ(Third, Second + 1);
  // An id that is not in the map gives a rect of zeros, and the flag is what tells the caller so.
  const PdRenderRect Empty = FindDisplayRegion(PdRenderRect_Primary, bFound);
  EXPECT_FALSE(bFound);
  EXPECT_EQ(Describe(Empty), "0,0 0x0 @0.0000");
}

TEST_F(PdMonitorTest, ThePublishedLayoutGivesTheBuiltInRectsAndRefitsTheOthers) {
  StoreLayout(Parent(0, 0, 2560, 1080, 2.370370f), Parent(320, 0, 1920, 1080, 1.7777778f),
              Parent(0, 0, 2560, 1080, 2.370370f), Parent(0, 0, 2560, 1080, 2.370370f));
  // The second rect handed in is the game view, which is why only its viewport starts at 320.
  const PdStoredLayout Layout = GetStoredLayout();
  EXPECT_EQ(Layout.BackBufferViewport.X, 0.0f);
  EXPECT_EQ(Layout.BackBufferViewport.Width, 2560.0f);
  EXPECT_EQ(Layout.GameViewport.X, 320.0f);
  EXPECT_EQ(Layout.GameViewport.MaxDepth, 1.0f);

  // Publishing puts the stored layout into the map of rects; the game view must be there before a
  // rect can be fitted into it.
  PublishPortDisplayRegions();
  DWORD Hud = 0;
  ASSERT_TRUE(AddRenderRect(1.0f, 1.25f, PdRenderRect_GameView, Hud));
  bool bFound = false;
  EXPECT_EQ(Describe(FindDisplayRegion(PdRenderRect_GameView, bFound)), "320,0 1920x1080 @1.7778");
  // 1080 x 1.25 = 1350 wide, centred in 1920 with 285 on each side, and 320 + 285 = 605.
  EXPECT_EQ(Describe(FindDisplayRegion(Hud, bFound)), "605,0 1350x1080 @1.2500");

  // A new layout moves the game view; the rect fitted into it follows.
  StoreLayout(Parent(0, 0, 1920, 1080, 1.7777778f), Parent(0, 0, 1920, 1080, 1.7777778f),
              Parent(0, 0, 1920, 1080, 1.7777778f), Parent(0, 0, 1920, 1080, 1.7777778f));
  // No separate refit is asked for: publishing does it, and with the game view now at 0 the rect
  // moves to 285.
  PublishPortDisplayRegions();
  EXPECT_EQ(Describe(FindDisplayRegion(Hud, bFound)), "285,0 1350x1080 @1.2500");
}

}  // namespace
