// Settings validation against the machine, and the presets a record matches.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "LaunchTestFolder.h"
#include "PdApp.h"
#include "PdDisplayTestSupport.h"
#include "PdLog.h"
#include "PdMonitor.h"
#include "PdPresets.h"
#include "PdValidateSettings.h"
#include "PortRegistry.h"
#include "PortSettings.h"
#include "WinMonitor.h"
#include "WinRegistry.h"

namespace {

// Runs ValidatePortSettings on records with known defects and checks the repaired copy it writes
// as well as the log lines it adds. The fixture describes two made-up displays to the system
// layer, lets FindMonitors and ListDisplayModes build the port's own list from them, and then
// patches a stereo mode into that list by hand. One table covers the single repairs, each starting
// from the default record. The remaining tests change global state first, such as the stereo flag,
// the feature level, the registry or the desktop size, and the last one checks how presets are
// matched under the same limits.
PdDisplayMode StereoMode(DWORD Width, DWORD Height, DWORD Refresh) {
  PdDisplayMode Mode;
  Mode.Width = Width;
  Mode.Height = Height;
  Mode.Refresh = Refresh;
  Mode.StereoKind = 3;
  return Mode;
}

// Two monitors: a 1920 x 1080 primary with a task bar, and a 2560 x 1440 one on its right that can
// show stereo 3D at 1920 x 1080 and 120 Hz.
class PdValidateSettingsTest : public FLaunchFolderTest {
 protected:
  void SetUp() override {
    FLaunchFolderTest::SetUp();
    // The store lies in the folder of the base fixture, so the base SetUp must have run. The cache
    // is emptied after the switch so that no value from an earlier store is answered.
    SetRegistryStorePath(mFolder + "/registry.txt");
    ClearRegistryCache();
    Reset();
    FSystemMonitor Primary;
    Primary.Rect = Rect(0, 0, 1920, 1080);
    // The task bar takes the lowest 40 rows: the work area ends at 1040, the screen at 1080. The
    // window cases depend on this difference.
    Primary.WorkRect = Rect(0, 0, 1920, 1040);
    Primary.WidthMm = 528;
    Primary.HeightMm = 297;
    Primary.Modes = {SystemMode(1280, 720, 60), SystemMode(1600, 900, 60), SystemMode(1920, 1080, 60)};
    FSystemMonitor Second;
    // The corners are left, top, right and bottom, so the width is 4480 - 1920 = 2560 and the
    // monitor begins where the primary ends.
    Second.Rect = Rect(1920, 0, 4480, 1440);
    Second.WidthMm = 597;
    Second.HeightMm = 336;
    Second.Modes = {SystemMode(2560, 1440, 60), SystemMode(2560, 1440, 144)};
    FSystemAdapter Adapter;
    Adapter.Description = "Card";
    Adapter.Outputs = {Primary, Second};
    SetSystemDisplays({Adapter});
    // The order matters: the displays must be set before they are searched, and the stereo mode
    // below can be added only once monitor 1 is in the list.
    FindMonitors();
    ListDisplayModes();
    PdMonitor& Stereo = GetPortMonitors()(1);
    Stereo.mDisplayModes.AddItem(StereoMode(1920, 1080, 120));
    Stereo.mStereoCapable = true;
    OpenPortLog();
  }
  // Goes back in the opposite order; the base class comes last because the store path points into
  // its folder.
  void TearDown() override {
    Reset();
    ResetRegistryStore();
    ClearRegistryCache();
    FLaunchFolderTest::TearDown();
  }
  // Runs before and after each test, since the monitors, the application state and the primary
  // screen size are global and would otherwise carry over.
  static void Reset() {
    ClearPortMonitors();
    PdApp_Shutdown();
    ResetSystemMonitors();
    ResetPortPrimaryScreenSize();
  }

  // Validates and returns the repair lines the call wrote (the desktop's line left out).
  std::vector<std::string> Validate(PortSettings& _Out, const PortSettings& _In) const {
    // The log keeps growing over a test, so only the messages past this count belong to the call.
    const size_t Before = PortLogMessages().size();
    ValidatePortSettings(_Out, _In);
    const std::vector<std::string> All = PortLogMessages();
    std::vector<std::string> Lines;
    for (size_t Index = Before; Index < All.size(); ++Index) {
      const std::string& Line = All[Index];
      // Searching backwards from position 0 can match only there, which makes this a test for a
      // leading text.
      if (Line.rfind("[Validate Settings] Desktop settings (", 0) == 0) continue;
      if (Line.rfind("[Validate Settings] No valid display mode could be found for the desktop.", 0) == 0) continue;
      // Cuts off as many characters as the prefix has, so the expected lines can be given without
      // it. This relies on each line written during the call carrying the prefix.
      Lines.push_back(Line.substr(std::string("[Validate Settings] ").size()));
    }
    return Lines;
  }
};

PortSettings Defaults() {
  PortSettings Settings;
  MakeDefaultPortSettings(Settings);
  return Settings;
}

TEST_F(PdValidateSettingsTest, EachRepairWritesItsOneLine) {
  const std::string Requested = "The requested display mode (ResX:";
  // Change edits a fresh default record. Lines must equal the new log lines exactly and in order,
  // so an empty list means that nothing may be repaired. Check looks at the result and may be
  // null.
  const struct FCase {
    const char* What;
    std::function<void(PortSettings&)> Change;
    std::vector<std::string> Lines;
    std::function<void(const PortSettings&)> Check;
  } Cases[] = {
      {"the defaults fit", [](PortSettings&) {}, {}, [](const PortSettings& S) { EXPECT_EQ(S.FullscreenWidth, 1280u); }},
      {"monitor 3 of 2", [](PortSettings& S) { S.Monitor = 3; },
       {"Selected monitor was invalid, using default monitor."},
       [](const PortSettings& S) { EXPECT_EQ(S.Monitor, 0u); }},
      {"Mantle without Mantle", [](PortSettings& S) { S.EnableMantle = 1; },
       {"Mantle has been disabled, it is not supported."}, [](const PortSettings& S) { EXPECT_EQ(S.EnableMantle, 0); }},
      {"stereo without v-sync",
       [](PortSettings& S) {
         // Exclusive full screen is turned on as well, so that v-sync is the one condition
         // missing.
         S.Stereoscopic3D = S.ExclusiveFullscreen = 1;
         S.VSync = 0;
       },
       {"Stereoscopic 3D has been disabled because v-sync was not enabled."},
       [](const PortSettings& S) { EXPECT_EQ(S.Stereoscopic3D, 0); }},
      {"stereo in a window",
       [](PortSettings& S) {
         S.Stereoscopic3D = 1;
         S.Fullscreen = 0;
       },
       {"Stereoscopic 3D has been disabled because exclusive fullscreen was not enabled."}, nullptr},
      {"stereo moves to the stereo monitor and its only stereo mode",
       [](PortSettings& S) { S.Stereoscopic3D = S.ExclusiveFullscreen = 1; },
       {"The selected monitor has been changed in order to accomodate for stereoscopic 3D.",
        "The requested display mode (ResX:1280 ResY:720 Hz:60 3D:true) was not available, finding the best "
        "alternative... ",
        "Attempting to find a display mode with a different refresh rate...",
        "Attempting to find a display mode with a different resolution...",
        "Changed display mode. (ResX:1920 ResY:1080 Hz:120 3D:true)"},
       [](const PortSettings& S) {
         // Monitor 0 cannot show stereo, so the record moves to monitor 1. That has no 1280 x 720
         // stereo mode at 60 Hz or at another rate, so the resolution gives way too. The larger
         // 2560 x 1440 modes are passed over because they are not stereo.
         EXPECT_EQ(S.Monitor, 1u);
         EXPECT_EQ(S.RefreshRate, 120u);
         EXPECT_EQ(S.Stereoscopic3D, 1);
       }},
      {"window width 255", [](PortSettings& S) { S.WindowWidth = 255; },
       {"The window width has been changed because it was outside of its valid range."},
       [](const PortSettings& S) { EXPECT_EQ(S.WindowWidth, Defaults().WindowWidth); }},
      {"window width 16384", [](PortSettings& S) { S.WindowWidth = 16384; },
       {"The window width has been changed because it was outside of its valid range."}, nullptr},
      {"widths 256 and 16383, height 192 pass",
       [](PortSettings& S) {
         // The limits themselves are valid: 256 and 16383 pass, while 255 and 16384 in the cases
         // above do not.
         S.WindowWidth = 256;
         S.UserWindowWidth = 16383;
         S.WindowHeight = S.UserWindowHeight = 192;
       },
       {},
       [](const PortSettings& S) {
         EXPECT_EQ(S.WindowWidth, 256u);
         EXPECT_EQ(S.UserWindowWidth, 16383u);
       }},
      {"heights 191 and 16384, user width 0",
       [](PortSettings& S) {
         // The lines follow the order in which validation checks the fields, not the order in
         // which they are set here.
         S.WindowHeight = 191;
         S.UserWindowHeight = 16384;
         S.UserWindowWidth = 0;
       },
       {"The window height has been changed because it was outside of its valid range.",
        "The user window width has been changed because it was outside of its valid range.",
        "The user window height has been changed because it was outside of its valid range."},
       nullptr},
      {"a window at 5000, 5000",
       [](PortSettings& S) {
         S.WindowLeft = S.WindowTop = 5000;
         // A width of 300 is valid by itself. That it still returns to the default shows that the
         // whole rectangle is reset, not just the position.
         S.WindowWidth = 300;
       },
       {"The window rect has been changed to its default because it was deemed invisible."},
       [](const PortSettings& S) {
         EXPECT_EQ(S.WindowLeft, Defaults().WindowLeft);
         EXPECT_EQ(S.WindowWidth, Defaults().WindowWidth);
       }},
      {"a window overlapping the work area by one pixel",
       [](PortSettings& S) {
         // The right edge 1920 is exclusive, so column 1919 is the last one of the primary's work
         // area. The top of -809 does the same for the rows, through the default window height.
         S.WindowLeft = 1919;
         S.WindowTop = -809;
       },
       {}, [](const PortSettings& S) { EXPECT_EQ(S.WindowLeft, 1919); }},
      {"a window just below the work area",
       [](PortSettings& S) {
         S.WindowLeft = 0;
         // 1040 is the exclusive bottom of the work area. The window would still cover screen rows
         // 1040 to 1079, but those lie under the task bar and do not count as visible.
         S.WindowTop = 1040;
       },
       {"The window rect has been changed to its default because it was deemed invisible."}, nullptr},
      {"75 Hz where 1920 x 1080 runs at 60 only",
       [](PortSettings& S) {
         S.FullscreenWidth = 1920;
         S.FullscreenHeight = 1080;
         // A mode of the same size exists at 60 Hz, so the search ends after the refresh rate step
         // and the line about another resolution is not written.
         S.RefreshRate = 75;
       },
       {Requested + "1920 ResY:1080 Hz:75 3D:false) was not available, finding the best alternative... ",
        "Attempting to find a display mode with a different refresh rate...",
        "Changed display mode. (ResX:1920 ResY:1080 Hz:60 3D:false)"},
       [](const PortSettings& S) { EXPECT_EQ(S.RefreshRate, 60u); }},
      {"a resolution the monitor lacks takes its largest",
       [](PortSettings& S) {
         // The largest mode is taken, not the nearest: 1024 x 768 becomes 1920 x 1080 although
         // 1280 x 720 is closer.
         S.FullscreenWidth = 1024;
         S.FullscreenHeight = 768;
       },
       {Requested + "1024 ResY:768 Hz:60 3D:false) was not available, finding the best alternative... ",
        "Attempting to find a display mode with a different refresh rate...",
        "Attempting to find a display mode with a different resolution...",
        "Changed display mode. (ResX:1920 ResY:1080 Hz:60 3D:false)"},
       nullptr},
      // The window's reset moves the record to monitor 0: the mode is then checked on monitor 0.
      {"an invisible window on monitor 1 takes monitor 0's modes",
       [](PortSettings& S) {
         S.Monitor = 1;
         S.WindowLeft = 9000;
         S.FullscreenWidth = 2560;
         S.FullscreenHeight = 1440;
         // Monitor 1 has this very mode, so the mode would pass if it were checked before the
         // window. The expected lines therefore fix the order: window first, display mode after.
         S.RefreshRate = 144;
       },
       {"The window rect has been changed to its default because it was deemed invisible.",
        Requested + "2560 ResY:1440 Hz:144 3D:false) was not available, finding the best alternative... ",
        "Attempting to find a display mode with a different refresh rate...",
        "Attempting to find a display mode with a different resolution...",
        "Changed display mode. (ResX:1920 ResY:1080 Hz:60 3D:false)"},
       [](const PortSettings& S) { EXPECT_EQ(S.Monitor, 0u); }},
      {"gamma -0.2", [](PortSettings& S) { S.NormalizedGammaDecodingPower = -0.2f; }, {"Changed gamma."},
       [](const PortSettings& S) { EXPECT_EQ(S.NormalizedGammaDecodingPower, 0.0f); }},
      {"gamma 1.7", [](PortSettings& S) { S.NormalizedGammaDecodingPower = 1.7f; }, {"Changed gamma."},
       [](const PortSettings& S) { EXPECT_EQ(S.NormalizedGammaDecodingPower, 1.0f); }},
      {"a negative aspect", [](PortSettings& S) { S.AspectRatio = -1.5f; }, {"Changed aspect ratio."},
       [](const PortSettings& S) { EXPECT_EQ(S.AspectRatio, 1.5f); }},
      {"qualities past their limits, a negative one too",
       [](PortSettings& S) {
         S.ShadowResolution = 7;
         // The field is unsigned, so -1 turns into the largest DWORD and is cut to the upper limit
         // 4, not raised to 0.
         S.TextureFiltering = (DWORD)-1;
         S.SSAAQuality = 5;
         S.DOFQuality = 2;
       },
       {"Changed shadow resolution.", "Changed texture filtering.", "Changed depth of field quality.",
        "Changed SSAA quality."},
       [](const PortSettings& S) {
         EXPECT_EQ(S.ShadowResolution, 3u);
         EXPECT_EQ(S.TextureFiltering, 4u);
         EXPECT_EQ(S.SSAAQuality, 2u);
         EXPECT_EQ(S.DOFQuality, 1u);
       }},
      {"triple buffering without v-sync",
       [](PortSettings& S) {
         S.VSync = 0;
         S.TripleBuffering = 1;
       },
       {"Changed triple buffering."}, nullptr},
      {"stereo separation and plane depth",
       [](PortSettings& S) {
         S.StereoSeparation = 1.5f;
         S.StereoPlaneDepth = -1.0f;
       },
       {"Changed stereo separation.", "Changed stereo plane depth."}, nullptr},
  };
  for (const FCase& Case : Cases) {
    // Adds the name of the case to a failure, as all cases share the same expectations.
    SCOPED_TRACE(Case.What);
    PortSettings In = Defaults();
    Case.Change(In);
    PortSettings Out;
    EXPECT_EQ(Validate(Out, In), Case.Lines);
    // A case with nullptr holds an empty function, and calling that would throw.
    if (Case.Check) Case.Check(Out);
  }
}

TEST_F(PdValidateSettingsTest, WithoutAStereoMonitorStereoIsOff) {
  // The 120 Hz stereo mode stays in the list; clearing the flag alone is enough to rule the
  // monitor out.
  GetPortMonitors()(1).mStereoCapable = false;
  PortSettings In = Defaults();
  In.Stereoscopic3D = In.ExclusiveFullscreen = 1;
  PortSettings Out;
  EXPECT_EQ(Validate(Out, In),
            (std::vector<std::string>{
                "Stereoscopic 3D has been disabled because no monitor that supports stereoscopic 3D could be found."}));
  EXPECT_EQ(Out.Stereoscopic3D, 0);
  EXPECT_EQ(Out.Monitor, 0u);
}

TEST_F(PdValidateSettingsTest, WithoutFeatureLevel11TheQualitiesAreReduced) {
  SetPortFeatureLevel11(false);
  PortSettings In = Defaults();
  // 3 is the highest value allowed with feature level 11. The other three repairs come from the
  // defaults, which already ask for more than the lower level allows.
  In.ShadowResolution = 3;
  PortSettings Out;
  EXPECT_EQ(Validate(Out, In), (std::vector<std::string>{"Changed shadow resolution.", "Changed depth of field quality.",
                                                         "Changed CHS.", "Changed tessellation."}));
  EXPECT_EQ(Out.ShadowResolution, 1u);
  EXPECT_EQ(Out.DOFQuality, 0u);
  EXPECT_EQ(Out.CHS, 0);
  EXPECT_EQ(Out.Tessellation, 0);
}

TEST_F(PdValidateSettingsTest, TheThirtyTwoBitChoiceTurnsMantleOffAndIsCreatedWhenMissing) {
  // Without this, Mantle would be turned off as unsupported, with a line in the log, and the
  // registry value would not be what is tested.
  GPdApp.mMantleAvailable = true;
  PortSettings In = Defaults();
  In.EnableMantle = 1;
  PortSettings Out;
  EXPECT_TRUE(Validate(Out, In).empty());
  EXPECT_EQ(Out.EnableMantle, 1);
  // 7 is neither of the two choices, so the 0 expected below must have been read.
  DWORD Run32Bit = 7;
  ASSERT_TRUE(RegReadDword("Run32Bit", PortRegistryRoot, Run32Bit));
  EXPECT_EQ(Run32Bit, 0u);

  ASSERT_TRUE(RegWriteDword("Run32Bit", PortRegistryRoot, 1));
  // Mantle is still available and requested, so the registry value alone switches it off, and
  // silently.
  EXPECT_TRUE(Validate(Out, In).empty());  // no line of its own
  EXPECT_EQ(Out.EnableMantle, 0);
}

TEST_F(PdValidateSettingsTest, TheDesktopsOwnModeIsRecorded) {
  PortSettings Out;
  // Called directly because the Validate helper drops the desktop lines that this test counts.
  ValidatePortSettings(Out, Defaults());
  EXPECT_EQ(CountMessages("[Validate Settings] Desktop settings (Resolution: 1920 x 1080, Multi-monitor: off, Bezel "
                          "correction: off)"),
            1);
  EXPECT_FALSE(IsDesktopSpanning());

  // A desktop spanning three displays.
  PdDisplayMode Span;
  Span.Width = 5760;
  Span.Height = 1080;
  Span.Refresh = 60;
  Span.MultiDisplayKind = 1;
  Span.BezelCorrected = 1;
  GetPortMonitors()(0).mDisplayModes.AddItem(Span);
  // The desktop's mode is looked up by this size, so it has to agree with the mode just added.
  SetPortPrimaryScreenSize(5760, 1080);
  ValidatePortSettings(Out, Defaults());
  EXPECT_EQ(CountMessages("[Validate Settings] Desktop settings (Resolution: 5760 x 1080, Multi-monitor: on, Bezel "
                          "correction: on)"),
            1);
  EXPECT_TRUE(IsDesktopSpanning());
  EXPECT_EQ(GetPortDesktopMode().Width, 0u);  // only the fields after the size and rate

  // No such mode on the record's monitor: the chosen mode stands in.
  PortSettings OnSecond = Defaults();
  OnSecond.Monitor = 1;
  OnSecond.WindowLeft = 100;
  OnSecond.FullscreenWidth = 2560;
  OnSecond.FullscreenHeight = 1440;
  // The primary screen size is still 5760 x 1080, which monitor 1 does not list. The fallback is
  // the chosen 2560 x 1440 mode, which spans nothing, so the spanning flag set earlier must go
  // back to false.
  ValidatePortSettings(Out, OnSecond);
  EXPECT_EQ(CountMessages("[Validate Settings] No valid display mode could be found for the desktop."), 1);
  EXPECT_FALSE(IsDesktopSpanning());
}

TEST_F(PdValidateSettingsTest, ARecordMatchesThePresetOfItsValidatedQuality) {
  // Fills the preset table that FindPortPreset and the copies from PortPresets below rely on.
  InitPortPresets();
  PortSettings Record = Defaults();
  EXPECT_EQ(FindPortPreset(Record), 2);
  CopyPresetQuality(Record, PortPresets[4]);
  EXPECT_EQ(FindPortPreset(Record), 4);
  // A single differing field is enough to lose the match.
  Record.FXAA = 0;
  EXPECT_EQ(FindPortPreset(Record), PortPresetCustom);

  // Without feature level 11 the normal record is no preset any more, and very high matches only
  // in its reduced form.
  SetPortFeatureLevel11(false);
  EXPECT_EQ(FindPortPreset(Defaults()), PortPresetCustom);
  // Copying again also undoes the FXAA change above, so what still prevents a match is the
  // qualities beyond the lower feature level.
  CopyPresetQuality(Record, PortPresets[4]);
  EXPECT_EQ(FindPortPreset(Record), PortPresetCustom);
  // These four are the values validation itself gives without feature level 11. With them the
  // record equals preset 4 after that preset has been reduced in the same way.
  Record.ShadowResolution = 1;
  Record.DOFQuality = 0;
  Record.CHS = 0;
  Record.Tessellation = 0;
  EXPECT_EQ(FindPortPreset(Record), 4);
}

}  // namespace
