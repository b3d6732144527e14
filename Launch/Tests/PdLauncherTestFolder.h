// A fixture for the launcher's and the options dialog's tests: a folder and a registry of their
// own, the shipped texts, a fresh window system and display search, Direct3D 11 present.
#pragma once

#include "D3D11.h"
#include "LaunchTestFolder.h"
#include "PdApp.h"
#include "PdBenchmark.h"
#include "PdLanguage.h"
#include "PdLauncher.h"
#include "PdMonitor.h"
#include "PdPresets.h"
#include "PortRegistry.h"
#include "UnLocalize.h"
#include "WinDialog.h"
#include "WinGdi.h"
#include "WinModules.h"
#include "WinMonitor.h"
#include "WinRegistry.h"
#include "WinShell.h"
#include "WinSystem.h"
#include "WinWindow.h"

#include <cstdlib>
#include <string>
#include <vector>

class FLauncherTest : public FLaunchFolderTest {
protected:
  void SetUp() override {
    FLaunchFolderTest::SetUp();
    SetRegistryStorePath(mFolder + "/registry.txt");
    ClearRegistryCache();
    const char* Source = getenv("GLOAM_SOURCE_DIR");
    ASSERT_TRUE(Source && *Source) << "GLOAM_SOURCE_DIR is not set";
    TArray<FString> Folders;
    Folders.AddItem(FString((std::string(Source) + "/GloamGame/Localization").c_str()));
    appSetLocalizationPaths(Folders);
    Reset();
    RegisterD3D11Runtime();
    FindMonitors();
    ListDisplayModes();
    InitPortPresets();
  }
  void TearDown() override {
    Reset();
    appSetLocalizationPaths(TArray<FString>());
    ResetRegistryStore();
    ClearRegistryCache();
    FLaunchFolderTest::TearDown();
  }
  static void Reset() {
    ResetWindows();
    ResetGdi();
    ResetShell();
    ReleaseLauncherTexts();
    ResetPdLanguages();
    ClearPortMonitors();
    PdApp_Shutdown();
    ResetSystemMonitors();
    ResetBenchmarkState();
    ClearSystemOverrides();
  }

public:
  // The texts the active window shows, in drawing order, each with "*" when drawn in white.
  static std::vector<std::string> ShownTexts() {
    std::vector<std::string> Texts;
    for (const FDrawnItem& Item : GetDrawnItems(GetActiveWindow())) {
      if (Item.Kind == FDrawnItem::TextItem) Texts.push_back((Item.Color == 0xFFFFFF ? "*" : "") + Item.Text);
    }
    return Texts;
  }
  // Where the active window shows a text; an empty rectangle when it shows none.
  static RECT PlaceOf(const std::string& _Text) {
    for (const FDrawnItem& Item : GetDrawnItems(GetActiveWindow())) {
      if (Item.Kind == FDrawnItem::TextItem && Item.Text == _Text) return Item.Rect;
    }
    return RECT();
  }
  // A click at the middle of a text the active window shows.
  static void ClickText(const std::string& _Text) {
    const RECT Rect = PlaceOf(_Text);
    POINT Point = {(Rect.left + Rect.right) / 2, (Rect.top + Rect.bottom) / 2};
    ClientToScreen(GetActiveWindow(), &Point);
    UserClick(Point.x, Point.y);
  }
};
