/*
 * Checks how a text is found from section, key, package and language in a tree of localisation
 * files. The fixture writes a small INT file and a FRA file into a fresh folder and points the
 * search paths there, and the tests then look up texts, switch language or rewrite files. Language
 * and paths are settings shared by the whole process, so the teardown puts them back for the tests
 * that follow. Lookups also go through a cache, so a rewritten file is seen only after a reset.
 */
#include "UnLocalize.h"

#include "ConfigTestFiles.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class LocalizeTest : public testing::Test {
protected:
  FConfigTestFolder Folder;
  TArray<FString> SavedPaths;

  void SetUp() override {
    // Kept for the teardown, because the last test, which does not use this fixture, expects the
    // default path.
    SavedPaths = appGetLocalizationPaths();
    appSetLocalizationPaths(TArray<FString>{FString((Folder / "Loc").c_str())});
    FConfigTestFolder::Write(Folder / "Loc/INT/Launch.INT",
                             "[Errors]\nError_ResolutionTooLow=Your screen is too small.\n"
                             "OnlyInInt=International\nTwoLines=First\\nSecond\n");
    // Shipped localisation files are UTF-16 with a byte order mark.
    std::string Fra("\xFF\xFE", 2);
    // Writes each unit low byte first, to match the mark FF FE: U+00C9 becomes the bytes C9 00.
    for (const char16_t Unit : std::u16string(u"[Errors]\r\nError_ResolutionTooLow=\u00C9cran trop petit.\r\n")) {
      Fra += (char)(Unit & 0xFF);
      Fra += (char)(Unit >> 8);
    }
    FConfigTestFolder::Write(Folder / "Loc/FRA/Launch.FRA", Fra);
  }
  void TearDown() override {
    appSetLanguageExt("INT");
    appSetLocalizationPaths(SavedPaths);
  }
};

TEST_F(LocalizeTest, LooksUpTheLanguageThenInt) {
  EXPECT_STREQ(*Localize("Errors", "Error_ResolutionTooLow", "Launch"), "Your screen is too small.");
  ASSERT_TRUE(appSetLanguageExt("fra"));
  EXPECT_STREQ(appGetLanguageExt(), "FRA");
  // U+00C9 comes back as the UTF-8 bytes C3 89. The literal is split because the "c" that follows
  // is itself a hex digit and would be read as part of the escape.
  EXPECT_STREQ(*Localize("Errors", "Error_ResolutionTooLow", "Launch"), "\xC3\x89" "cran trop petit.");
  EXPECT_STREQ(*Localize("Errors", "OnlyInInt", "Launch"), "International");
  // Section and key match in any case, and a language passed in the call overrides the current
  // FRA.
  EXPECT_STREQ(*Localize("errors", "error_resolutiontoolow", "Launch", "INT"), "Your screen is too small.");
  // A language with no file at all falls back too.
  EXPECT_STREQ(*Localize("Errors", "OnlyInInt", "Launch", "DEU"), "International");
  EXPECT_STREQ(*LocalizeError("OnlyInInt", "Launch"), "International");
}

TEST_F(LocalizeTest, MissesGiveTheKeyOrNothing) {
  EXPECT_STREQ(*Localize("Errors", "NoSuchKey", "Launch"), "?NoSuchKey");
  EXPECT_STREQ(*Localize("NoSection", "Error_ResolutionTooLow", "Launch"), "?Error_ResolutionTooLow");
  EXPECT_STREQ(*Localize("Errors", "Key", "NoSuchPackage", "FRA"), "?Key");
  // The final TRUE makes a miss give an empty text instead of the key with a question mark.
  EXPECT_STREQ(*Localize("Errors", "NoSuchKey", "Launch", nullptr, TRUE), "");
  EXPECT_STREQ(*Localize(nullptr, "Key", "Launch"), "?Key");
  EXPECT_STREQ(*Localize("Errors", nullptr, "Launch", nullptr, TRUE), "");
}

TEST_F(LocalizeTest, TurnsEscapedLineBreaksIntoBreaks) {
  EXPECT_STREQ(*Localize("Errors", "TwoLines", "Launch"), "First\nSecond");
}

TEST_F(LocalizeTest, LanguageAndPackageNeverLeaveTheLocalizationFolders) {
  // Placed one level above the INT folder, so a package name of "../Secret" joined to the path
  // unchecked would find it and return "leaked".
  FConfigTestFolder::Write(Folder / "Loc/Secret.INT", "[Errors]\nKey=leaked\n");
  EXPECT_STREQ(*Localize("Errors", "Key", "../Secret"), "?Key");
  EXPECT_STREQ(*Localize("Errors", "Key", "..\\Secret"), "?Key");
  EXPECT_STREQ(*Localize("Errors", "Key", ".."), "?Key");
  EXPECT_STREQ(*Localize("Errors", "Key", "Secret", "../.."), "?Key");

  // Neither a path, an unknown code, an empty text nor a shortened code is accepted, and each
  // refusal leaves the language as it was.
  for (const char* Bad : {"../..", "XXX", "", "IN"}) {
    SCOPED_TRACE(Bad);
    EXPECT_FALSE(appSetLanguageExt(Bad));
    EXPECT_STREQ(appGetLanguageExt(), "INT");
  }
  EXPECT_FALSE(appSetLanguageExt(nullptr));
}

TEST_F(LocalizeTest, CachedFilesChangeOnlyAfterAReset) {
  // This first lookup loads the file into the cache, so the rewrite below must go unnoticed.
  EXPECT_STREQ(*Localize("Errors", "OnlyInInt", "Launch"), "International");
  FConfigTestFolder::Write(Folder / "Loc/INT/Launch.INT", "[Errors]\nOnlyInInt=Changed\n");
  EXPECT_STREQ(*Localize("Errors", "OnlyInInt", "Launch"), "International");
  // A file looked for and missing is remembered as missing until the reset too.
  EXPECT_STREQ(*Localize("General", "Hello", "Core", "DEU"), "?Hello");
  FConfigTestFolder::Write(Folder / "Loc/DEU/Core.DEU", "[General]\nHello=Hallo\n");
  EXPECT_STREQ(*LocalizeGeneral("Hello", "Core", "DEU"), "?Hello");

  appResetLocalizationCache();
  EXPECT_STREQ(*Localize("Errors", "OnlyInInt", "Launch"), "Changed");
  ASSERT_TRUE(appSetLanguageExt("DEU"));
  // With no package and no language given, the text comes from the Core file of the current
  // language, DEU.
  EXPECT_STREQ(*LocalizeGeneral("Hello"), "Hallo");
}

TEST_F(LocalizeTest, EarlierFoldersWinKeyByKey) {
  FConfigTestFolder::Write(Folder / "Mod/INT/Launch.INT", "[Errors]\nError_ResolutionTooLow=Modded\n");
  // One folder is given with a trailing slash and one without; both forms must work.
  appSetLocalizationPaths(TArray<FString>{FString((Folder / "Mod/").c_str()), FString((Folder / "Loc").c_str())});
  EXPECT_STREQ(*Localize("Errors", "Error_ResolutionTooLow", "Launch"), "Modded");
  // The Mod file has no such key, so the search goes on to the next folder instead of stopping at
  // the first file found.
  EXPECT_STREQ(*Localize("Errors", "OnlyInInt", "Launch"), "International");
}

TEST(LocalizeLanguagesTest, KnownExtensionsAreTheEnginesFourteen) {
  const TArray<FString>& Known = appGetKnownLanguageExtensions();
  const char* const Expected[] = {"INT", "FRA", "DEU", "ITA", "ESN", "ESM", "POL",
                                  "RUS", "JPN", "CZE", "HUN", "PTB", "KOR", "CHN"};
  // Stops the test on a wrong count, since the loop below indexes Expected by the length of Known.
  ASSERT_EQ(Known.Num(), (INT)(sizeof(Expected) / sizeof(Expected[0])));
  for (INT i = 0; i < Known.Num(); ++i) EXPECT_STREQ(*Known[i], Expected[i]);
  EXPECT_TRUE(appIsKnownLanguageExt("esm"));
  EXPECT_FALSE(appIsKnownLanguageExt("ENG"));
  EXPECT_FALSE(appIsKnownLanguageExt(""));
  EXPECT_FALSE(appIsKnownLanguageExt(nullptr));
  EXPECT_EQ(appGetLocalizationPaths().Num(), 1);
  EXPECT_STREQ(*appGetLocalizationPaths()[0], "../../GloamGame/Localization");
}

}  // namespace
