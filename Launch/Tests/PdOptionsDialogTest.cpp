// The options dialog, worked by a scripted user: its layout and texts, the rules that enable its
// controls, presets, and what OK and Cancel keep.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "PdLauncherTestFolder.h"
#include "PdOptionsDialog.h"
#include "PdOptionsDialogIds.h"
#include "PortSettings.h"
#include "ScriptedUser.h"

namespace {

// Plays a scripted user against the options dialog and checks what the user sees and what the
// record holds afterwards. A test prepares the shared Settings record and the global state first,
// since the dialog may read both as it opens, and then hands a list of steps to Run. The steps
// execute while ShowPCConfigDialog is still busy, which is why the helpers below can find the
// dialog as the active window and its controls by id. The effect of a user action is checked in
// the step after it, and the written settings once Run has returned.
HWND Dialog() { return GetActiveWindow(); }
HWND Control(INT _Id) { return GetDlgItem(Dialog(), _Id); }
bool Enabled(INT _Id) { return IsWindowEnabled(Control(_Id)); }
// Just BST_CHECKED counts as ticked; a box in another state reads as false.
bool Checked(INT _Id) { return IsDlgButtonChecked(Dialog(), _Id) == (uint32_t)BST_CHECKED; }
std::vector<std::string> Items(INT _Id) { return GetListItems(Control(_Id)); }
// The index is zero-based: 3 means the fourth entry, Items(_Id)[3].
INT Selected(INT _Id) { return GetListSelection(Control(_Id)); }

class PdOptionsDialogTest : public FLauncherTest {
protected:
  void SetUp() override {
    FLauncherTest::SetUp();
    MakeDefaultPortSettings(Settings);
  }

  // Runs the dialog on Settings with the user's steps; the last step must end it.
  bool Run(std::vector<FScriptedUser::FStep> _Steps) {
    // The user has to exist before the next call, which does not return until the dialog has
    // ended, and has to outlive it for the check below.
    FScriptedUser User(std::move(_Steps));
    const bool bOK = ShowPCConfigDialog(Settings, HWND{});
    EXPECT_FALSE(User.RanDry());
    return bOK;
  }

  // A monitor that can show stereo 3D in 1920 x 1080 at 120 Hz.
  static void AddStereoMonitor() {
    PdMonitor& Monitor = GetPortMonitors()(0);
    // A copy, so the monitor's own last mode stays as it is and the array may grow in AddItem. The
    // size comes from that mode, so the tests using this helper need it to be 1920 x 1080.
    PdDisplayMode Stereo = Monitor.mDisplayModes.Last();
    Stereo.Refresh = 120;
    Stereo.StereoKind = 3;
    Monitor.mDisplayModes.AddItem(Stereo);
    Monitor.mStereoCapable = true;
  }

  // Starts as the defaults and is passed to the dialog itself, not as a copy. A second Run in the
  // same test therefore begins with what the first one left.
  PortSettings Settings;
};

TEST_F(PdOptionsDialogTest, TheDialogLaysItselfOutAndReplacesItsPlaceholders) {
  EXPECT_TRUE(Run({[] {
    EXPECT_EQ(GetWindowText(Dialog()), "Gloam Options");
    EXPECT_EQ(GetWindowText(Control(PdOptions_OK)), "OK");
    EXPECT_EQ(GetWindowText(Control(PdOptions_Cancel)), "Cancel");
    EXPECT_EQ(Items(PdOptions_Tabs), (std::vector<std::string>{"Display", "Graphics"}));
    EXPECT_EQ(GetWindowText(Control(PdOptions_Fullscreen)), "Full Screen");
    EXPECT_EQ(GetWindowText(Control(PdOptions_TexturePoolLabel)), "Automatically Limit Texture Quality");
    EXPECT_EQ(Items(PdOptions_TexturePoolList), (std::vector<std::string>{"Default", "On", "Off"}));
    EXPECT_EQ(Items(PdOptions_VSyncList), (std::vector<std::string>{"Off", "Double Buffering", "Triple Buffering"}));
    EXPECT_EQ(Items(PdOptions_ResolutionList)[3], "1280 x 720");
    EXPECT_EQ(Selected(PdOptions_ResolutionList), 3);
    EXPECT_EQ(Items(PdOptions_RefreshList), (std::vector<std::string>{"60 Hz"}));

    // The graphics controls sit where the display tab's begin, hidden; the dialog ends under its
    // buttons; the advanced group and, without Mantle, the Mantle box are hidden.
    RECT Mantle, Preset, Window, Cancel;
    // Window rectangles are in screen coordinates, also for hidden controls, so controls and
    // dialog can be compared directly.
    GetWindowRect(Control(PdOptions_Mantle), &Mantle);
    GetWindowRect(Control(PdOptions_PresetList), &Preset);
    GetWindowRect(Dialog(), &Window);
    GetWindowRect(Control(PdOptions_Cancel), &Cancel);
    EXPECT_EQ(Preset.top, Mantle.top);
    EXPECT_EQ(Window.bottom, Cancel.bottom + 10);
    EXPECT_FALSE(IsWindowVisible(Control(PdOptions_PresetList)));
    EXPECT_FALSE(IsWindowVisible(Control(PdOptions_AdvancedGroup)));
    EXPECT_FALSE(IsWindowVisible(Control(PdOptions_Mantle)));
    EXPECT_TRUE(IsWindowVisible(Control(PdOptions_32Bit)));
    // Compares brush handles, which works because the system keeps one shared brush for each
    // system colour.
    EXPECT_EQ(GetControlBackground(Control(PdOptions_Fullscreen)), GetSysColorBrush(COLOR_BTNHIGHLIGHT));
    RECT Banner, Client;
    GetWindowRect(Control(PdOptions_Banner), &Banner);
    GetClientRect(Dialog(), &Client);
    // A client rectangle starts at 0, 0, so its right edge is already the width, while the
    // banner's width has to be computed from its screen coordinates.
    EXPECT_EQ(Banner.right - Banner.left, Client.right);

    UserChooseItem(Control(PdOptions_Tabs), 1);
  },
                   [] {
                     EXPECT_TRUE(IsWindowVisible(Control(PdOptions_PresetList)));
                     EXPECT_FALSE(IsWindowVisible(Control(PdOptions_Fullscreen)));
                     EXPECT_FALSE(IsWindowVisible(Control(PdOptions_32Bit)));
                     // Custom is the last entry, so its index moves with the number of presets
                     // offered: 5 here, 3 without feature level 11.
                     EXPECT_EQ(Items(PdOptions_PresetList).back(), "Custom");
                     EXPECT_EQ(Selected(PdOptions_PresetList), 2);  // the defaults are the normal preset
                     UserPressKey(VK_RETURN);
                   }}));
}

TEST_F(PdOptionsDialogTest, WithoutFeatureLevel11TheHigherQualitiesAreNotOffered) {
  SetPortFeatureLevel11(false);
  EXPECT_FALSE(Run({[] {
    EXPECT_EQ(Items(PdOptions_PresetList), (std::vector<std::string>{"Very Low", "Low", "Normal", "Custom"}));
    EXPECT_EQ(Items(PdOptions_ShadowList).size(), 2u);
    // Index 1 is the higher of the two entries left.
    EXPECT_EQ(Selected(PdOptions_ShadowList), 1);
    EXPECT_EQ(Items(PdOptions_DOFList).size(), 1u);
    EXPECT_FALSE(Enabled(PdOptions_DOFList));
    EXPECT_FALSE(Enabled(PdOptions_DOFLabel));
    EXPECT_FALSE(Checked(PdOptions_CHS) || Enabled(PdOptions_CHS));
    EXPECT_FALSE(Checked(PdOptions_Tessellation) || Enabled(PdOptions_Tessellation));
    // The defaults are no preset without feature level 11.
    EXPECT_EQ(Selected(PdOptions_PresetList), 3);
    UserPressKey(VK_ESCAPE);
  }}));
}

TEST_F(PdOptionsDialogTest, APresetSetsItsQualitiesAndAQualityChangeFindsThePresetAgain) {
  EXPECT_TRUE(Run({[] {
                     UserChooseItem(Control(PdOptions_Tabs), 1);
                     UserChooseItem(Control(PdOptions_PresetList), 4);
                   },
                   [] {
                     EXPECT_EQ(Selected(PdOptions_ShadowList), 3);
                     EXPECT_EQ(Selected(PdOptions_TextureQualityList), 4);
                     // Preset 4 uses filtering 3. Taking 4 breaks the match and the preset list
                     // goes to custom; going back to 3 makes all qualities fit again, so preset 4
                     // returns without being chosen.
                     UserChooseItem(Control(PdOptions_FilteringList), 4);  // beyond the preset
                   },
                   [] {
                     EXPECT_EQ(Selected(PdOptions_PresetList), 5);  // custom
                     UserChooseItem(Control(PdOptions_FilteringList), 3);
                   },
                   [] {
                     EXPECT_EQ(Selected(PdOptions_PresetList), 4);
                     UserChooseItem(Control(PdOptions_PresetList), 5);  // custom: changes nothing
                     UserClickWindow(Control(PdOptions_OK));
                   }}));
  EXPECT_EQ(Settings.ShadowResolution, 3u);
  EXPECT_EQ(Settings.TextureFiltering, 3u);
  // No step touches this quality, so its value shows that the preset itself reached the record.
  EXPECT_EQ(Settings.SSAAQuality, 2u);
  // The record does not store the list index here: entry 4 of the texture quality list is written
  // as -2.
  EXPECT_EQ(Settings.TextureDropMipLevels, -2);
}

TEST_F(PdOptionsDialogTest, FullScreenExclusiveVSyncAndStereoEnableEachOther) {
  AddStereoMonitor();
  // The record must ask for exactly the mode added above, with exclusive full screen, for the
  // dialog to open with stereo ticked.
  Settings.ExclusiveFullscreen = 1;
  Settings.Stereoscopic3D = 1;
  Settings.FullscreenWidth = 1920;
  Settings.FullscreenHeight = 1080;
  Settings.RefreshRate = 120;
  EXPECT_TRUE(Run({[] {
                     EXPECT_TRUE(Enabled(PdOptions_Stereo));
                     EXPECT_TRUE(Checked(PdOptions_Stereo));
                     // Stereo lists the stereo modes' resolutions and rates.
                     EXPECT_EQ(Items(PdOptions_ResolutionList), (std::vector<std::string>{"1920 x 1080"}));
                     EXPECT_EQ(Items(PdOptions_RefreshList), (std::vector<std::string>{"120 Hz"}));
                     UserChooseItem(Control(PdOptions_VSyncList), 2);  // triple buffering
                   },
                   [] {
                     EXPECT_FALSE(Enabled(PdOptions_Stereo));
                     EXPECT_FALSE(Checked(PdOptions_Stereo));
                     UserChooseItem(Control(PdOptions_VSyncList), 1);
                     UserClickWindow(Control(PdOptions_Fullscreen));  // off
                   },
                   [] {
                     for (INT Id : {PdOptions_Exclusive, PdOptions_ResolutionList, PdOptions_ResolutionLabel,
                                    PdOptions_RefreshList, PdOptions_RefreshLabel}) {
                       EXPECT_FALSE(Enabled(Id)) << Id;
                     }
                     UserClickWindow(Control(PdOptions_Exclusive));  // lost: disabled
                     UserPressKey(VK_RETURN);
                   }}));
  EXPECT_EQ(Settings.Fullscreen, 0);
  // Full screen going off disables the box but leaves its value alone, and the click on the
  // disabled box changes nothing either.
  EXPECT_EQ(Settings.ExclusiveFullscreen, 1);
  // The record came in with stereo on. The dialog, not the user, removed the tick, and OK keeps
  // that.
  EXPECT_EQ(Settings.Stereoscopic3D, 0);
  // One list stands for two fields: entry 1, double buffering, gives v-sync 1 and triple buffering
  // 0.
  EXPECT_EQ(Settings.VSync, 1);
  EXPECT_EQ(Settings.TripleBuffering, 0);
}

TEST_F(PdOptionsDialogTest, ARateTheResolutionLacksShowsTheHighestButStaysUntilChosen) {
  Settings.ExclusiveFullscreen = 1;
  Settings.FullscreenWidth = 1920;
  Settings.FullscreenHeight = 1080;
  Settings.RefreshRate = 75;
  EXPECT_TRUE(Run({[] {
    EXPECT_EQ(Items(PdOptions_RefreshList), (std::vector<std::string>{"50 Hz", "60 Hz"}));
    EXPECT_EQ(Selected(PdOptions_RefreshList), 1);
    UserPressKey(VK_RETURN);
  }}));
  EXPECT_EQ(Settings.RefreshRate, 75u);

  EXPECT_TRUE(Run({[] { UserChooseItem(Control(PdOptions_RefreshList), 0); }, [] { UserPressKey(VK_RETURN); }}));
  EXPECT_EQ(Settings.RefreshRate, 50u);
}

TEST_F(PdOptionsDialogTest, TheThirtyTwoBitChoiceIsWrittenOnlyWhenConfirmed) {
  const auto Choose32Bit = [] {
    UserClickWindow(Control(PdOptions_32Bit));
  };
  const auto Cancel = [] {
    // Choosing 32-bit unticks and disables this box at once, before anything is confirmed.
    EXPECT_FALSE(Enabled(PdOptions_IBR));
    EXPECT_FALSE(Checked(PdOptions_IBR));
    UserPressKey(VK_ESCAPE);
  };
  EXPECT_FALSE(Run({Choose32Bit, Cancel}));
  // Starts as true so that the false expected below can come from the read alone.
  bool bRun32Bit = true;
  ASSERT_TRUE(RegReadBool("Run32Bit", PortRegistryRoot, bRun32Bit));  // the missing value is made 0
  EXPECT_FALSE(bRun32Bit);
  EXPECT_EQ(Settings.IBR, 1);  // the record's own value is kept

  EXPECT_TRUE(Run({Choose32Bit, [] { UserPressKey(VK_RETURN); }}));
  // Without this the read could be answered from the cache and would not prove that the value
  // reached the store.
  ClearRegistryCache();
  ASSERT_TRUE(RegReadBool("Run32Bit", PortRegistryRoot, bRun32Bit));
  EXPECT_TRUE(bRun32Bit);
}

TEST_F(PdOptionsDialogTest, ABenchmarkRunAsksNothing) {
  SetBenchmarkMode(true);
  Settings.SSAAQuality = 2;
  const PortSettings Before = Settings;
  // Called directly and not through Run, because no dialog opens that could play the steps.
  EXPECT_TRUE(ShowPCConfigDialog(Settings, HWND{}));
  EXPECT_EQ(memcmp(&Settings, &Before, sizeof(Settings)), 0);
  EXPECT_FALSE(GetActiveWindow());
}

TEST_F(PdOptionsDialogTest, RefreshRatesAreTheDistinctOnesOfTheSizeAndStereoKind) {
  AddStereoMonitor();
  const PdMonitor& Monitor = GetPortMonitor(0);
  // The two are 50 and 60 Hz; the 120 Hz mode of the same size is left out because it is a stereo
  // mode.
  EXPECT_EQ(CollectRefreshRates(Monitor, 1920, 1080, false).Num(), 2);
  ASSERT_EQ(CollectRefreshRates(Monitor, 1920, 1080, true).Num(), 1);
  EXPECT_EQ(CollectRefreshRates(Monitor, 1920, 1080, true)(0), 120u);
  EXPECT_EQ(CollectRefreshRates(Monitor, 1000, 1000, false).Num(), 0);
}

}  // namespace
