/*
 * Checks how the text language, the speech language and the locale for case conversion follow from
 * Steam, the registry and the engine configuration. The decision is process-wide state: the first
 * query makes it and later queries repeat it until ResetPdLanguages. Each test therefore sets up
 * its sources before it asks, and the tests that walk a table reset before each row. The fixture
 * swaps in a configuration of its own and puts the previous one back afterwards.
 */
#include "PdTestRegistry.h"

#include "PdLanguage.h"
#include "SteamApi.h"
#include "UnCString.h"
#include "UnConfig.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class LanguageTest : public FPdRegistryTest {
 protected:
  // The base set-up runs first because the inherited Folder is used for the configuration path
  // below. The language starts out empty, so a test without Steam gets INT unless it sets another.
  void SetUp() override {
    FPdRegistryTest::SetUp();
    FSteamClient::Get().Reset();
    ResetPdLanguages();
    mPreviousConfig = GConfig;
    GConfig = new FConfigCacheIni();
    appStrcpy(mPreviousEngineIni, GEngineIni);
    appStrcpy(GEngineIni, (Folder + "/GloamEngine.ini").c_str());
    SetConfigLanguage("");
  }
  void TearDown() override {
    // The fixture owns this object, so it is deleted before the pointer goes back to the previous
    // configuration.
    delete GConfig;
    GConfig = mPreviousConfig;
    appStrcpy(GEngineIni, mPreviousEngineIni);
    ResetPdLanguages();
    FSteamClient::Get().Reset();
    FPdRegistryTest::TearDown();
  }

  // Language and running state are set before the client is initialised. A failed assertion here
  // returns from this helper only; the calling test carries on.
  static void StartSteam(const char* Language) {
    FSteamClient::Get().SetRunning(true);
    FSteamClient::Get().SetGameLanguage(Language);
    ASSERT_TRUE(SteamAPI_Init());
  }

  // The engine configuration's language, in memory.
  static void SetConfigLanguage(const char* _Language) {
    GConfig->SetString(TEXT("Engine.Engine"), TEXT("Language"), _Language, GEngineIni);
  }

  static std::string Text() { return GetSteamLanguageExt().GetStdString(); }
  static std::string Spoken() { return GetSpokenLanguageExt().GetStdString(); }
  FConfigCacheIni* mPreviousConfig = nullptr;
  // GEngineIni is a buffer overwritten in place, so its text has to be copied, not just its
  // address.
  TCHAR mPreviousEngineIni[MAX_INI_FILENAME] = {};

  // The name stays empty until a locale exists, so one is created before it is read.
  static std::string LocaleName() {
    CreateTextLocale();
    return GetTextLocaleName().GetStdString();
  }
};

TEST_F(LanguageTest, TheSteamLanguageChoosesTextSpeechAndLocaleOnAFirstStart) {
  struct FCase {
    const char* Steam;
    const char* Text;
    const char* Spoken;
    const char* Locale;
  };
  // The three results are mapped separately: "spanish" gives ESM for text but ESP for the locale,
  // and "polish" has POL text with INT speech and the FRA locale. "GERMAN" is recognised in
  // capitals, yet the registry keeps that spelling.
  const FCase Cases[] = {
      {"german", "DEU", "DEU", "DEU"},   {"french", "FRA", "FRA", "FRA"},  {"italian", "ITA", "ITA", "ITA"},
      {"spanish", "ESM", "ESM", "ESP"},  {"russian", "RUS", "RUS", "C"},   {"japanese", "JPN", "JPN", "C"},
      {"polish", "POL", "INT", "FRA"},   {"czech", "CZE", "INT", "FRA"},   {"GERMAN", "DEU", "DEU", "DEU"},
      {"brazilian", "INT", "INT", "FRA"}, {"english", "INT", "INT", "FRA"}, {"", "INT", "INT", "FRA"},
  };
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.Steam);
    // Clearing the stored values and the cache makes each row a first start, with no earlier
    // choice to honour.
    RegDeleteTree(HKEY_CURRENT_USER, PortRegistryKey);
    ClearRegistryCache();
    ResetPdLanguages();
    StartSteam(Case.Steam);
    EXPECT_EQ(Text(), Case.Text);
    EXPECT_EQ(Spoken(), Case.Spoken);
    EXPECT_EQ(LocaleName(), Case.Locale);
    EXPECT_EQ(GetRawText("", "SteamLanguage"), Case.Steam);
    EXPECT_EQ(GetRawText("", "LanguageExt"), Case.Text);
  }
}

TEST_F(LanguageTest, TheRegistryChoiceHoldsWhileTheSteamLanguageStays) {
  struct FCase {
    const char* SeenSteam;  // "SteamLanguage" before the start, null for none
    const char* StoredExt;  // "LanguageExt" before the start, null for none
    const char* Text;
    const char* SeenAfter;
    const char* ExtAfter;
  };
  // Steam reports "german" throughout.
  const FCase Cases[] = {
      {"german", "ITA", "ITA", "german", "ITA"},     // the player's choice
      {"german", "ita", "ITA", "german", "ita"},     // known without regard to case
      {"german", "XYZ", "DEU", "german", "XYZ"},     // not a known extension
      {"german", nullptr, "DEU", "german", "<missing>"},
      {"french", "FRA", "DEU", "german", "DEU"},     // Steam changed: the choice starts over
      {"German", "ITA", "DEU", "german", "DEU"},     // compared byte by byte
      {nullptr, "ITA", "DEU", "german", "DEU"},
  };
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(std::string(Case.SeenSteam ? Case.SeenSteam : "-") + "/" + (Case.StoredExt ? Case.StoredExt : "-"));
    RegDeleteTree(HKEY_CURRENT_USER, PortRegistryKey);
    ClearRegistryCache();
    ResetPdLanguages();
    // A null leaves the value absent, which differs from storing an empty string.
    if (Case.SeenSteam) SetRawText("", "SteamLanguage", Case.SeenSteam);
    if (Case.StoredExt) SetRawText("", "LanguageExt", Case.StoredExt);
    StartSteam("german");
    EXPECT_EQ(Text(), Case.Text);
    EXPECT_EQ(Spoken(), "DEU");  // speech follows Steam alone
    EXPECT_EQ(GetRawText("", "SteamLanguage"), Case.SeenAfter);
    EXPECT_EQ(GetRawText("", "LanguageExt"), Case.ExtAfter);
  }
}

TEST_F(LanguageTest, WithoutSteamTheConfigurationDecides) {
  struct FCase {
    const char* Config;
    const char* Text;
  };
  // The result is the known extension in capitals, so "deu" gives DEU; an empty or unknown entry
  // gives INT.
  const FCase Cases[] = {{"DEU", "DEU"}, {"deu", "DEU"}, {"", "INT"}, {"XYZ", "INT"}, {"ESN", "ESN"}};
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.Config);
    ResetPdLanguages();
    SetConfigLanguage(Case.Config);
    EXPECT_EQ(Text(), Case.Text);
    // Without Steam, speech takes the same extension as text.
    EXPECT_EQ(Spoken(), Case.Text);
  }
  // A client that runs but was never initialised is no interface either; nothing is written.
  FSteamClient::Get().SetRunning(true);
  // Without this reset the ESN decided by the last row would still be returned.
  ResetPdLanguages();
  SetConfigLanguage("ITA");
  EXPECT_EQ(Text(), "ITA");
  EXPECT_EQ(GetRawText("", "SteamLanguage"), "<missing>");
  EXPECT_EQ(GetRawText("", "LanguageExt"), "<missing>");
}

TEST_F(LanguageTest, TheLanguagesAreDecidedOnce) {
  StartSteam("german");
  EXPECT_EQ(Text(), "DEU");
  EXPECT_EQ(Spoken(), "DEU");
  // Neither a new Steam language nor the shutdown may alter what the first queries settled.
  FSteamClient::Get().SetGameLanguage("french");
  SteamAPI_Shutdown();
  EXPECT_EQ(Text(), "DEU");
  EXPECT_EQ(Spoken(), "DEU");
}

// ---- case functions ----

TEST_F(LanguageTest, CaseFunctionsWorkInTheTextLocale) {
  struct FCase {
    const char* Steam;
    const char* In;
    const char* Title;
    const char* Upper;
  };
  // Words start after a space, tab or newline. FXAA and SSAA keep their capitals only as the whole
  // text in exactly that spelling: "fxaa" becomes "Fxaa" and "FXAA on" becomes "Fxaa On". The
  // literal after \xFF is split because a, b and c would otherwise be read as further hex digits.
  const FCase Cases[] = {
      {"german", "HIGH QUALITY", "High Quality", "HIGH QUALITY"},
      {"german", "low\tmedium", "Low\tMedium", "LOW\tMEDIUM"},
      {"german", "a\nb  c", "A\nB  C", "A\nB  C"},
      {"german", "FXAA", "FXAA", "FXAA"},
      {"german", "SSAA", "SSAA", "SSAA"},
      {"german", "fxaa", "Fxaa", "FXAA"},
      {"german", "FXAA on", "Fxaa On", "FXAA ON"},
      {"german", "", "", ""},
      {"french", "\xC3\xA9t\xC3\xA9 FORT", "\xC3\x89t\xC3\xA9 Fort", "\xC3\x89T\xC3\x89 FORT"},  // été
      {"french", "\xFF" "abc", "\xFF" "abc", "\xFF" "ABC"},  // bytes that are not UTF-8 stay
      // Russian cases only ASCII letters: Cyrillic keeps the case it was written in.
      {"russian", "\xD0\xBC\xD0\xB8\xD1\x80 abc", "\xD0\xBC\xD0\xB8\xD1\x80 Abc", "\xD0\xBC\xD0\xB8\xD1\x80 ABC"},
  };
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(std::string(Case.Steam) + ": " + Case.In);
    FSteamClient::Get().Reset();
    ResetPdLanguages();
    StartSteam(Case.Steam);
    FString Title(Case.In);
    ToTitleCaseInLocale(Title);
    EXPECT_EQ(Title.GetStdString(), Case.Title);
    // The case functions change their argument in place, so this starts again from the original
    // input.
    FString Upper(Case.In);
    ToUpperCaseInLocale(Upper);
    EXPECT_EQ(Upper.GetStdString(), Case.Upper);
  }
}

TEST_F(LanguageTest, TheLocaleIsMadeOnFirstUseAndReplacedOnRequest) {
  StartSteam("italian");
  // Asking for the name does not create a locale; the case function below does.
  EXPECT_EQ(GetTextLocaleName().GetStdString(), "");
  FString Text("x");
  ToUpperCaseInLocale(Text);
  EXPECT_EQ(GetTextLocaleName().GetStdString(), "ITA");

  // The reset drops the Italian decision, so the next locale follows the new Steam language.
  ResetPdLanguages();
  FSteamClient::Get().SetGameLanguage("japanese");
  CreateTextLocale();
  EXPECT_EQ(GetTextLocaleName().GetStdString(), "C");
  CreateTextLocale();  // replaces the previous one
  EXPECT_EQ(GetTextLocaleName().GetStdString(), "C");
}

}  // namespace
