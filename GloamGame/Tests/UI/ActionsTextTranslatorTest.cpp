// The UI's actions text translator: action and button markers, the devices' binding texts, the
// rendering thread's cache, and its installation in the UI kit's loader.
#include "ActionsTextTranslator.h"

#include "ActionKeysCache.h"
#include "HUD/GloamUIHUD.h"
#include "GloamUIComponentManager.h"
#include "GloamUIText.h"
#include "InputChainTestSupport.h"
#include "RenderingThread.h"
#include "ScopedEngineConfig.h"
#include "UnCString.h"
#include "UnLocalize.h"
#include "WindowDriverFlags.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace {

// Localisation files and input descriptions of the tests' own.
class FTranslatorTexts {
public:
  // The order of the steps matters: the files must exist before the localisation paths point at
  // them, and GInputIni must be renamed before the SetString calls, which use it as their key. The
  // object needs a running test, because its folder takes that test's name.
  FTranslatorTexts() {
    // An unset and an empty variable are treated alike; both fall back to /tmp.
    const char* Base = std::getenv("GLOAM_TEST_ROOT");
    Root = std::filesystem::path(Base && *Base ? Base : "/tmp") / "actionstext" /
           testing::UnitTest::GetInstance()->current_test_info()->name();
    // Leftovers of an earlier run would be read along with the new files, so the folder starts
    // empty.
    std::filesystem::remove_all(Root);
    // The picture texts take the button format through "%s": with formatHD=HD, "<img src='%s_A'>"
    // becomes "<img src='HD_A'>". W has no line here, so the keyboard has to show it in another
    // way.
    Write("INT/GFxUI.INT",
          "[Translation]\nEnable=1\n"
          "[INPUT_BTN_FORMAT]\nformatHD=HD\n"
          "[INPUT_TAG_PATH:PCNG]\nA_Button=<img src='%s_A'>\nB_Button=<img src='%s_B'>\n"
          "Y_Button=<img src='%s_Y'>\nLeftShift=<b>Shift</b>\nHostile=%d%n%x%s%s 100%%\n");
    Write("INT/Tst_Global_UI.INT",
          "[0baaffc6-f16d-4ff7-8419-abade31fa614_txt]\nJump=Leap\nCrouch=Sneak\n"
          "[5767f1e0-adb7-4c4f-be16-d5bed3ae2e61_txt]\nContextualAction_Hold=Hold %s\n"
          "[595af49f-71d0-4af8-882d-61c5270c995b_txt]\nContextualAction_Hold=Hold %s\n");
    // The old paths are saved before they are replaced; the destructor puts them back.
    SavedPaths = appGetLocalizationPaths();
    appSetLocalizationPaths(TArray<FString>{FString(Root.generic_string().c_str())});
    // GInputIni is a global character buffer, so its contents are copied out and back, not a
    // pointer to it.
    appStrncpy(SavedInputIni, GInputIni, MAX_INI_FILENAME);
    appStrncpy(GInputIni, TEXT("TestInput.ini"), MAX_INI_FILENAME);
    // The file is moved into GConfig, so Input must not be used after the SetFile call.
    FConfigFile Input;
    Input.NoSave = TRUE;
    GConfig->SetFile(GInputIni, std::move(Input));
    const TCHAR* const Section = TEXT("GloamGame.ActionsDescription");
    // Each description tries one piece of binding syntax: "&&" joins buttons pressed together,
    // "//" separates alternatives, and "[HOLD]" asks for the hold wording.
    GConfig->SetString(Section, TEXT("Combo"), TEXT("A_Button && B_Button"), GInputIni);
    GConfig->SetString(Section, TEXT("Run"), TEXT("LeftShift//W"), GInputIni);
    GConfig->SetString(Section, TEXT("Charge"), TEXT("A_Button[HOLD]"), GInputIni);
    GConfig->SetString(Section, TEXT("Evil"), TEXT("Hostile"), GInputIni);
    // The thread test binds Jump to the A button in its action maps. B here differs on purpose, so
    // the picture shown tells which source answered.
    GConfig->SetString(Section, TEXT("Jump"), TEXT("B_Button"), GInputIni);
  }
  // The globals go back first and the folder goes last, so the paths no longer name it when it
  // disappears.
  ~FTranslatorTexts() {
    appStrncpy(GInputIni, SavedInputIni, MAX_INI_FILENAME);
    appSetLocalizationPaths(SavedPaths);
    std::filesystem::remove_all(Root);
  }

private:
  // Binary mode keeps the line ends as written above on every platform.
  void Write(const std::string& _Relative, const std::string& _Text) const {
    const std::filesystem::path Path = Root / _Relative;
    std::filesystem::create_directories(Path.parent_path());
    std::ofstream(Path, std::ios::binary | std::ios::trunc) << _Text;
  }

  // Declared first, so it is constructed before the constructor body uses GConfig and destroyed
  // after all other members.
  FScopedEngineConfig Config;
  std::filesystem::path Root;
  TArray<FString> SavedPaths;
  TCHAR SavedInputIni[MAX_INI_FILENAME] = {};
};

struct FTranslation {
  bool bTranslated = false;
  std::string Text;
  bool bHtml = false;
};

// The outputs start out empty and false. A refused text that leaves them alone therefore compares
// equal to "" and false, which is what the table's last case expects.
FTranslation Translate(const FActionsTextTranslator& _Translator, const char* _Source) {
  FTranslation Result;
  FString Text;
  UBOOL bHtml = FALSE;
  Result.bTranslated = _Translator.TranslateText(FString(_Source), Text, bHtml) != FALSE;
  Result.Text = *Text;
  Result.bHtml = bHtml != FALSE;
  return Result;
}

class ActionsTextTranslatorTest : public testing::Test {
protected:
  // The tests switch this global to the game pad; a value left behind would change what later
  // tests see.
  void TearDown() override { GUsingKeyboardMouse = 1; }
  // A plain member, so the files and settings are in place before a test body builds its
  // translator.
  FTranslatorTexts Texts;
};

TEST_F(ActionsTextTranslatorTest, RewritesMarkersForTheDeviceInUse) {
  struct FCase {
    const char* Source;
    bool bKeyboard;
    bool bTranslated;
    const char* Expected;
    bool bHtml;
  };
  // Names match without case, and a missing closing "$" ends the name at the next space. An index
  // counts from 0, so Combo[1] is B_Button, while a non-numeric one gives the whole combination.
  // An unknown name stays but loses its closing "$". The HTML flag is set where a marker was
  // replaced or the mouse button marker is present, not for text that merely passed through.
  const FCase Cases[] = {
      {"$$Actions$$", false, true, "", false},
      {"$$Actions$$Press $Action.Jump to start", false, true, "Press Leap to start", true},
      {"$$Actions$$$action.CROUCH$", false, true, "Sneak", true},
      {"$$Actions$$$Button.Combo$ now", false, true, "<img src='HD_A'>+<img src='HD_B'> now", true},
      {"$$Actions$$$Button.Combo[1]$", false, true, "<img src='HD_B'>", true},
      {"$$Actions$$$Button.Combo[x]$", false, true, "<img src='HD_A'>+<img src='HD_B'>", true},
      {"$$Actions$$$Button.Run$", true, true, "<b>Shift</b>/<font color=\"#9AD4E7\"><b>[W]</b></font>", true},
      // The game pad does not split at "//" and has no fall-back picture.
      {"$$Actions$$$Button.Run$", false, true, "$Button.Run", false},
      {"$$Actions$$$Button.Nothing$ and $Action.Missing!$", false, true, "$Button.Nothing and $Action.Missing!",
       false},
      {"$$Actions$$Costs $5$ today", false, true, "Costs 5 today", false},
      // A picture text with conversions other than its one "%s" shows them as written.
      {"$$Actions$$$Button.Evil$", false, true, "%d%n%xHD%s 100%", true},
      {"$$Actions$$$Button.Charge$", false, true, "Hold <img src='HD_A'>", true},
      {"$$MouseButton$$<img src='lmb'>", false, true, "<img src='lmb'>", true},
      {"$$actions$$$$MouseButton$$Click", false, true, "Click", true},
      {"Plain $Action.Jump$ text", false, false, "", false},
  };
  FActionsTextTranslator Translator;
  EXPECT_STREQ(*Translator.GetButtonFormat(), "HD");
  EXPECT_EQ(Translator.GetCaps(), 2u);
  for (const FCase& Case : Cases) {
    // The device is switched between calls on one translator, so it has to be read at each
    // translation: Button.Run appears twice and differs by this flag alone.
    GUsingKeyboardMouse = Case.bKeyboard ? 1 : 0;
    const FTranslation Result = Translate(Translator, Case.Source);
    EXPECT_EQ(Result.bTranslated, Case.bTranslated) << Case.Source;
    EXPECT_EQ(Result.Text, Case.Expected) << Case.Source;
    EXPECT_EQ(Result.bHtml, Case.bHtml) << Case.Source;
  }
}

TEST(SubstituteTextArgument, PutsTheArgumentInTheFirstPlaceholderOnly) {
  struct FCase {
    const char* Text;
    const char* Argument;
    const char* Expected;
  };
  // "%%" becomes "%", while other conversions and a lone "%" at the end stay as written. The
  // inserted argument is not scanned again: "100%% %s" with the argument "%s" ends as "100% %s".
  const FCase Cases[] = {
      {"Hold %s", "A", "Hold A"},
      {"%s and %s", "A", "A and %s"},
      {"100%% %s", "%s", "100% %s"},
      {"%n%d%", "A", "%n%d%"},
      {"", "A", ""},
  };
  for (const FCase& Case : Cases) {
    EXPECT_STREQ(*SubstituteTextArgument(FString(Case.Text), FString(Case.Argument)), Case.Expected) << Case.Text;
  }
}

TEST_F(ActionsTextTranslatorTest, InstalledOnlyWhenTheLocalisationEnablesIt) {
  FGFxLoader& Loader = GetGFxLoader();
  // The loader outlives the test, so a translator left in it could be mistaken for the one
  // installed here.
  Loader.SetTranslator(nullptr);
  ASSERT_TRUE(InstallActionsTextTranslator());
  ASSERT_NE(Loader.GetTranslator(), nullptr);
  // A count of one means the loader holds the only reference and the installer kept none.
  EXPECT_EQ(Loader.GetTranslator()->GetRefCount(), 1);
  EXPECT_EQ(Loader.GetTranslator()->GetWordWrappingMode(), 0u);
  unsigned Flags = 0;
  // The non-ASCII letter shows that the text survives the way from wide characters to the
  // translator and back.
  EXPECT_EQ(Loader.TranslateText(L"$$Actions$$S\u00E4g $Action.Jump$!", &Flags), L"S\u00E4g Leap!");
  EXPECT_EQ(Flags, (unsigned)GFXTRANSLATE_ResultHtml);
  // Flags still holds the HTML value from the call before, so the zero below shows that it is
  // written for untranslated text too.
  EXPECT_EQ(Loader.TranslateText(L"Just words", &Flags), L"Just words");
  EXPECT_EQ(Flags, 0u);

  // Cleared first, so that the null at the end proves the refused installation set nothing.
  // Without paths the Enable=1 entry can't be found.
  Loader.SetTranslator(nullptr);
  appSetLocalizationPaths(TArray<FString>{});
  EXPECT_FALSE(InstallActionsTextTranslator());
  EXPECT_EQ(Loader.GetTranslator(), nullptr);
}

// Off the rendering thread the live action map manager answers; on it (a worker of a rendering
// thread stands in) only the settings screen's cache and the configuration do.
class ActionsTextTranslatorThreadTest : public FInputChainTest {
protected:
  // The texts are made after the base set-up and removed before the base tear-down, so their
  // changes to the global settings nest inside the base's. That is why they sit behind a pointer
  // and are not a plain member.
  void SetUp() override {
    FInputChainTest::SetUp();
    Texts = std::make_unique<FTranslatorTexts>();
  }
  void TearDown() override {
    GIsThreadedRendering = FALSE;
    Texts.reset();
    FInputChainTest::TearDown();
  }
  std::unique_ptr<FTranslatorTexts> Texts;
};

TEST_F(ActionsTextTranslatorThreadTest, TheRenderingThreadReadsTheCacheNotTheManagers) {
  // Jump is bound to A here but to B in the configuration, and JumpDown has no configuration
  // entry. On the rendering thread a Y picture can therefore come only from the cache.
  MakeActionMaps(MakeSchemeList({{{"Jump", "XboxTypeS_A[JustPressed]"}, {"JumpDown", "XboxTypeS_Y[JustPressed]"}}},
                                TEXT("ActionsTextControls")));
  GUsingKeyboardMouse = 0;
  FActionsTextTranslator Translator;
  const char* const Source = "$$Actions$$$Button.Jump$ $Button.JumpDown$";

  // Pretend a rendering thread runs, so that this thread is the game thread.
  GIsThreadedRendering = TRUE;
  EXPECT_EQ(Translate(Translator, Source).Text, "<img src='HD_A'> <img src='HD_Y'>");

  FTranslation OnRenderThread;
  // The worker marks itself from inside its own function, and clears the mark before it ends.
  std::thread Render([&] {
    SetRenderingWorkerThread(TRUE);
    OnRenderThread = Translate(Translator, Source);
    SetRenderingWorkerThread(FALSE);
  });
  // The join must come before the checks: it orders the worker's write to OnRenderThread before
  // they read it.
  Render.join();
  // "Jump" is not on the settings screen: the input description stands in for it.
  EXPECT_EQ(OnRenderThread.Text, "<img src='HD_B'> <img src='HD_Y'>");
  EXPECT_TRUE(OnRenderThread.bHtml);
}

TEST_F(ActionsTextTranslatorThreadTest, TheHoldWordingComesFromTheRunningGamesHud) {
  GUsingKeyboardMouse = 0;
  FActionsTextTranslator Translator;
  GIsThreadedRendering = TRUE;
  // Without a HUD the button stands alone.
  Game->UIComponentManager->HUD = nullptr;
  EXPECT_EQ(Translate(Translator, "$$Actions$$$Button.Charge$").Text, "<img src='HD_A'>");
  // The same binding is translated again by the same translator, so the HUD and the reset texts
  // account for the added "Hold".
  Game->UIComponentManager->HUD = Level->Spawn<AGloamUIHUD>(FVector(0, 0, 0));
  ASSERT_NE(Game->UIComponentManager->HUD, nullptr);
  ResetGloamUIText();
  EXPECT_EQ(Translate(Translator, "$$Actions$$$Button.Charge$").Text, "Hold <img src='HD_A'>");
  // Reset once more, so that texts looked up with this HUD don't reach later tests.
  ResetGloamUIText();
}

}  // namespace
