// The launcher, worked by a scripted user: its entries, keys and mouse, links, options and texts.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "PdLauncherTestFolder.h"
#include "PortSettings.h"
#include "ScriptedUser.h"
#include "SteamApi.h"
#include "UnCommandLine.h"

namespace fs = std::filesystem;

namespace {

// In painting order. The tests refer to entries by their place here, from 0 for Play to 6 for
// Quit, and Marked uses the same numbers.
const std::vector<std::string> Entries = {"Play",          "Options",           "Gloam Channel", "Halvane Channel",
                                          "Gloam Website", "Technical Support", "Quit"};

// The entries as shown, the selected one marked; the version text left out.
std::vector<std::string> ShownEntries() {
  // The version text is painted last, so dropping the last text leaves the entries. The check for
  // an empty list matters because pop_back on an empty vector is undefined.
  std::vector<std::string> Texts = FLauncherTest::ShownTexts();
  if (!Texts.empty()) Texts.pop_back();
  return Texts;
}

// Works on its own copy, so Entries stays unmarked for the next comparison. _Selected must be a
// valid index.
std::vector<std::string> Marked(std::vector<std::string> _Entries, size_t _Selected) {
  _Entries[_Selected] = "*" + _Entries[_Selected];
  return _Entries;
}

class PdLauncherTest : public FLauncherTest {};

TEST_F(PdLauncherTest, TheEntriesArePaintedAndTheKeysWrapAround) {
  // Each function is one step of the user. Keys pressed in a step show their effect in the step
  // after it, so a step first checks what the previous one caused and then acts.
  FScriptedUser User({
      [] {
        EXPECT_EQ(ShownEntries(), Marked(Entries, 0));
        EXPECT_EQ(ShownTexts().back(), "*1.3 build 4118.5");
        UserPressKey(VK_UP);
      },
      [] {
        EXPECT_EQ(ShownEntries(), Marked(Entries, 6));  // from the first to quit
        UserPressKey(VK_DOWN);
      },
      [] {
        EXPECT_EQ(ShownEntries(), Marked(Entries, 0));  // from quit to play
        // Two presses in one step both count: the selection goes from 0 to 2.
        UserPressKey(VK_DOWN);
        UserPressKey(VK_DOWN);
      },
      [] {
        EXPECT_EQ(ShownEntries(), Marked(Entries, 2));
        UserPressKey(VK_ESCAPE);
      },
  });
  // Leaving with Escape returns false; choosing Play returns true.
  EXPECT_FALSE(RunLauncher());
  EXPECT_FALSE(User.RanDry());
  // The window and its class are gone with the launcher.
  EXPECT_FALSE(GetActiveWindow());
  WNDCLASSEX Class;
  Class.lpszClassName = "Gloam";
  // Registering a class name that is still in use fails, so success here shows that the launcher
  // removed its own class.
  EXPECT_TRUE(RegisterClassEx(&Class));
}

TEST_F(PdLauncherTest, TheMouseHighlightsAnEntryAndAClickActivatesIt) {
  FScriptedUser User({
      [] {
        const RECT Quit = PlaceOf("Quit");
        POINT Point = {(Quit.left + Quit.right) / 2, Quit.top};  // its top row is on it
        // PlaceOf gives client coordinates, but the mouse moves on the screen. Below is built from
        // the converted point and needs no second conversion.
        ClientToScreen(GetActiveWindow(), &Point);
        UserMoveMouse(Point.x, Point.y);
        POINT Below = {Point.x, Point.y + (Quit.bottom - Quit.top)};  // its bottom edge is not
        UserMoveMouse(Below.x, Below.y);
      },
      [] {
        // The pointer was last moved off the entry, yet Quit stays selected: leaving an entry does
        // not clear the highlight.
        EXPECT_EQ(ShownEntries(), Marked(Entries, 6));
        ClickText("Play");
      },
  });
  EXPECT_TRUE(RunLauncher());
  EXPECT_FALSE(User.RanDry());
}

TEST_F(PdLauncherTest, AtAHighDisplaySettingTheWindowAndEntriesScale) {
  // 144 over the standard 96 dots per inch is a factor of 1.5, which the sizes and positions below
  // follow.
  SetSystemDpi(144);
  FScriptedUser User({[] {
    RECT Window;
    ASSERT_TRUE(GetWindowRect(GetActiveWindow(), &Window));
    EXPECT_EQ(Window.right - Window.left, 1200);  // 800 x 450 at one and a half
    EXPECT_EQ(Window.bottom - Window.top, 675);
    // The scaled window is centred on a desktop 1920 wide: (1920 - 1200) / 2 = 360. Centring with
    // the unscaled width would give 560.
    EXPECT_EQ(Window.left, (1920 - 1200) / 2);
    // All entries end at the same right edge, whatever the length of their text: 1053 is 702 times
    // 1.5.
    for (const std::string& Entry : Entries) EXPECT_EQ(PlaceOf(Entry).right, 1053) << Entry;
    EXPECT_EQ(PlaceOf("Play").top, 300);
    EXPECT_EQ(PlaceOf("1.3 build 4118.5").left, 1035);
    UserCloseWindow();
  }});
  EXPECT_FALSE(RunLauncher());
}

TEST_F(PdLauncherTest, TheArtbookAddsTheExtrasEntryWhichOpensItsFolder) {
  const std::string Root = mFolder + "/Gloam";
  fs::create_directories(Root + "/GloamGame/Extras");
  std::ofstream(Root + "/GloamGame/Extras/Gloam_Artbook.pdf") << "%PDF";
  // The game folder is found from the executable's path, so the override places the program under
  // the folder that holds the artbook.
  SetExecutablePathOverride(Root + "/Binaries/Linux/Gloam");
  FScriptedUser User({
      [] {
        std::vector<std::string> WithExtras = Entries;
        // Extras goes in at index 2, after Options, and moves the later entries down by one.
        WithExtras.insert(WithExtras.begin() + 2, "Extras");
        EXPECT_EQ(ShownEntries(), Marked(WithExtras, 0));
        ClickText("Extras");
        ClickText("Gloam Channel");
        ClickText("Technical Support");  // without the Steam client: nothing
      },
      [] { UserPressKey(VK_ESCAPE); },
  });
  EXPECT_FALSE(RunLauncher());
  const std::vector<FShellRequest> Requests = GetShellRequests();
  // Three clicks but two requests, since the support entry opens nothing without the Steam client.
  ASSERT_EQ(Requests.size(), 2u);
  EXPECT_EQ(Requests[0].Verb, "open");
  EXPECT_EQ(Requests[0].File, Root + "/GloamGame/Extras/");
  EXPECT_EQ(Requests[0].ShowCommand, 10);
  EXPECT_EQ(Requests[1].File, "https://video.example.com/gloam");
  EXPECT_EQ(Requests[1].ShowCommand, SW_SHOWNORMAL);

  // Without the artbook, or outside a "Binaries" folder, there is no extras entry.
  fs::remove(Root + "/GloamGame/Extras/Gloam_Artbook.pdf");
  FPdLauncher Launcher;
  BuildLauncherItems(Launcher);
  EXPECT_EQ(Launcher.mItemCount, 7);
  SetExecutablePathOverride("/opt/games/gloam");
  BuildLauncherItems(Launcher);
  // Outside a Binaries folder the list is rebuilt without Extras, so the video channel is back at
  // index 2.
  EXPECT_EQ(Launcher.mItems[2].mAction, (INT)PdLauncher_VideoChannel);
}

TEST_F(PdLauncherTest, SupportGoesToTheSiteOfTheUsersRegion) {
  const struct {
    const char* Country;
    const char* Continent;
    const char* Site;
  } Cases[] = {
      {"BR", "SA", "https://support-us.example.com/gloam"}, {"us", "NA", "https://support-us.example.com/gloam"},
      {"UM", "NA", "https://support-us.example.com/gloam"},  // also Oceania's: the first continent wins
      {"JP", "AS", "https://support-jp.example.com/gloam"}, {"RU", "EU", "https://support-ru.example.com/gloam"},
      {"PL", "EU", "https://support-pl.example.com/gloam"}, {"DE", "EU", "https://support-eu.example.com/gloam"},
      {"TR", "AS", "https://support-eu.example.com/gloam"}, {"ZZ", "", "https://support-eu.example.com/gloam"},
  };
  for (const auto& Case : Cases) {
    EXPECT_STREQ(*ContinentOfCountry(Case.Country), Case.Continent) << Case.Country;
    EXPECT_STREQ(*GetSupportSite(Case.Country), Case.Site) << Case.Country;
  }

  FSteamClient::Get().SetRunning(true);
  // The client must be running and know the country before SteamAPI_Init. The click then has to
  // reach the same site as the BR row above.
  FSteamClient::Get().SetIPCountry("BR");
  ASSERT_TRUE(SteamAPI_Init());
  FScriptedUser User({[] { ClickText("Technical Support"); }, [] { UserPressKey(VK_ESCAPE); }});
  RunLauncher();
  const std::vector<FShellRequest> Requests = GetShellRequests();
  ASSERT_EQ(Requests.size(), 1u);
  EXPECT_EQ(Requests[0].File, "https://support-us.example.com/gloam");
}

TEST_F(PdLauncherTest, OptionsAreSavedOnlyWhenTheDialogIsConfirmed) {
  PortSettings Stored;
  MakeDefaultPortSettings(Stored);
  // A value written before the launcher runs, so the dialog can be seen to start from the stored
  // settings.
  Stored.SSAAQuality = 1;
  ASSERT_TRUE(SavePortSettings(Stored));
  // Shared by the steps through capture by reference: the first one stores the launcher's window
  // and later ones compare with it.
  HWND Launcher{};
  FScriptedUser User({
      [&] {
        Launcher = GetActiveWindow();
        ClickText("Options");
      },
      [&] {
        // The dialog, on the stored settings, over a launcher that takes no input meanwhile.
        EXPECT_NE(GetActiveWindow(), Launcher);
        EXPECT_FALSE(IsWindowEnabled(Launcher));
        EXPECT_EQ(GetListSelection(GetDlgItem(GetActiveWindow(), 1023)), 1);
        // The choice is changed and then dropped with Escape, which returns to the launcher
        // window.
        UserChooseItem(GetDlgItem(GetActiveWindow(), 1023), 2);
        UserPressKey(VK_ESCAPE);
      },
      [&] {
        EXPECT_EQ(GetActiveWindow(), Launcher);
        ClickText("Options");
      },
      [] {
        UserChooseItem(GetDlgItem(GetActiveWindow(), 1002), 1);  // the graphics tab
        UserChooseItem(GetDlgItem(GetActiveWindow(), 1023), 2);
        // Control 1 is the standard OK button, so this click confirms the dialog and the choice is
        // stored.
        UserClickWindow(GetDlgItem(GetActiveWindow(), 1));
      },
      [] { ClickText("Play"); },
  });
  EXPECT_TRUE(RunLauncher());
  EXPECT_FALSE(User.RanDry());
  DWORD Saved = 0;
  ASSERT_TRUE(RegReadDword("SSAAQuality", PortRegistryGraphics, Saved));
  EXPECT_EQ(Saved, 2u);
}

TEST_F(PdLauncherTest, WithoutDirect3D11ThePlayerIsToldAndNothingStarts) {
  // With the library gone, the launcher must stop before it opens a window: one message box, a
  // false result and no active window.
  ASSERT_TRUE(UnregisterStandInModule("d3d11.dll"));
  EXPECT_FALSE(RunLauncher());
  EXPECT_EQ(GetShownMessageBoxes(),
            (std::vector<std::string>{"Gloam: Gloam needs DirectX 11, which is not installed on this computer."}));
  EXPECT_FALSE(GetActiveWindow());
}

TEST_F(PdLauncherTest, TextsComeFromTheirTablesAndAMissingOneShowsItsKey) {
  EXPECT_STREQ(*LauncherText(TEXT("Launcher_Quit")), "Quit");
  EXPECT_STREQ(*LauncherText(TEXT("Launcher_Options_UseMantle")), "Use Mantle");  // only it is title-cased
  // A missing key gives a question mark and the key itself, so a gap in the tables shows on
  // screen. A missing table further down behaves the same way.
  EXPECT_STREQ(*LauncherText(TEXT("Launcher_NoSuchKey")), "?Launcher_NoSuchKey");
  EXPECT_STREQ(*UiText(TEXT("PCGraphicsSettings_16xAnisotropic")), "16x Anisotropic");
  EXPECT_STREQ(*UiText(TEXT("PCGraphicsSettings_FXAA")), "FXAA");
  EXPECT_STREQ(*LocalizedText(TEXT("Tst_Global_UI"), TEXT("595af49f-71d0-4af8-882d-61c5270c995b_txt"),
                              TEXT("Global_On")),
               "On");
  EXPECT_STREQ(*LocalizedText(TEXT("Tst_Global_Nothing"), TEXT("x"), TEXT("Global_On")), "?Global_On");

  // A table that could not be read stays empty until the launcher lets it go.
  appSetLocalizationPaths(TArray<FString>());
  // The table was read by the lookups above and stays in memory, so emptying the search paths
  // changes nothing yet. After the release the next lookup has to read it again, finds nothing and
  // shows the key.
  EXPECT_STREQ(*LauncherText(TEXT("Launcher_Quit")), "Quit");
  ReleaseLauncherTexts();
  EXPECT_STREQ(*LauncherText(TEXT("Launcher_Quit")), "?Launcher_Quit");
  FScriptedUser User({[] {
    // The launcher still opens and takes keys without its texts; its last entry shows the key.
    EXPECT_EQ(ShownEntries().back(), "?Launcher_Quit");
    UserPressKey(VK_ESCAPE);
  }});
  RunLauncher();
}

TEST_F(PdLauncherTest, StartUpShowsTheLauncherOnlyWhenAskedFor) {
  appSetCmdLine(TEXT("-NOSOUND"));
  // Without a request on the command line, start-up goes straight on: the result is true and
  // nothing has been drawn.
  EXPECT_TRUE(RunPortLauncher());
  EXPECT_TRUE(GetDrawnItems(GetActiveWindow()).empty());
  // The command line is global, so it is emptied again for whatever runs next.
  appSetCmdLine(TEXT(""));
}

}  // namespace
