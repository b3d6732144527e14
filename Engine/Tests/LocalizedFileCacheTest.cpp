/*
 * Checks a cache that keeps parsed localization files by base name with a reference count, and the
 * string assets that take and give back those references. The fixture writes small INT and FRA
 * files into two folders, makes these the search paths, and the tests read the texts back through
 * the cache. Folder order matters: in the cache the last folder wins, while a Localize call that
 * goes to the folders takes the first. The asset tests install the fixture's cache as the
 * engine's, so references can be counted on it. Language, search paths and the engine's cache are
 * global state, which TearDown sets back.
 */
#include "LocalizedFileCache.h"

#include "UnArchiveMemory.h"
#include "UnCoreGlobals.h"
#include "UnLocalize.h"
#include "UnObject.h"
#include "UnStringAsset.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

class LocalizedFileCacheTest : public testing::Test {
protected:
  std::filesystem::path Root;
  TArray<FString> SavedPaths;
  FLocalizedFileCache Cache;

  void SetUp() override {
    const char* Base = std::getenv("GLOAM_TEST_ROOT");
    // An empty variable counts as unset. Each test gets a folder of its own name, emptied first in
    // case an earlier run left files behind.
    Root = std::filesystem::path(Base && *Base ? Base : "/tmp") / "loccache" /
           testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::remove_all(Root);
    SavedPaths = appGetLocalizationPaths();
    appSetLocalizationPaths(TArray<FString>{Folder("A"), Folder("B")});
    // The texts differ by source: Start has its own wording in each file, Quit is missing from A's
    // FRA file, and OnlyInt is in the INT file alone, so a value tells where it came from.
    Write("A/INT/Tst_Global_UI.INT", "[Menu]\nStart=Start\nQuit=Quit\nOnlyInt=International\n");
    Write("A/FRA/Tst_Global_UI.FRA", "[Menu]\nStart=Commencer (A)\n");
    Write("B/FRA/Tst_Global_UI.FRA", "[Menu]\nStart=Commencer\nQuit=Quitter\n");
  }
  void TearDown() override {
    appSetLanguageExt("INT");
    appSetLocalizationPaths(SavedPaths);
    std::filesystem::remove_all(Root);
  }

  FString Folder(const char* _Name) const { return FString((Root / _Name).generic_string().c_str()); }
  void Write(const std::string& _Relative, const std::string& _Text) const {
    const std::filesystem::path Path = Root / _Relative;
    std::filesystem::create_directories(Path.parent_path());
    // Binary mode keeps the line ends as written on each platform, and the unnamed stream closes
    // at the end of the statement, so the file is complete on return.
    std::ofstream(Path, std::ios::binary | std::ios::trunc) << _Text;
  }
  static std::string Text(const FLocalizedStringTable* _File, const char* _Key) {
    const FString* Found = _File ? _File->Find(TEXT("Menu"), _Key) : nullptr;
    return Found ? std::string(**Found) : std::string("<none>");
  }
};

TEST_F(LocalizedFileCacheTest, LanguageFileFromTheLastFolderWithTheMissingEntriesFromInt) {
  ASSERT_TRUE(appSetLanguageExt("FRA"));
  FLocalizedStringTable* File = Cache.LoadFile(FString(TEXT("Tst_Global_UI")), TRUE);
  ASSERT_NE(File, nullptr);
  EXPECT_EQ(Text(File, "Start"), "Commencer");
  EXPECT_EQ(Text(File, "Quit"), "Quitter");
  EXPECT_EQ(Text(File, "OnlyInt"), "International");

  // Without the fall-back only the language's own entries are there.
  FLocalizedFileCache Other;
  // A second cache is needed, because the first would hand back the table it already holds.
  EXPECT_EQ(Text(Other.LoadFile(FString(TEXT("Tst_Global_UI")), FALSE), "OnlyInt"), "<none>");
}

TEST_F(LocalizedFileCacheTest, AssetsShareOneFileAndTheLastReleaseDropsIt) {
  const FLocalizedFileCacheStats Before = Cache.GetStats();
  FLocalizedStringTable* First = Cache.LoadFile(FString(TEXT("Tst_Global_UI")), TRUE);
  // The key is the base name, without regard to case, path or extension.
  FLocalizedStringTable* Second = Cache.LoadFile(FString(TEXT("Some/Where/tst_global_ui.upk")), TRUE);
  ASSERT_NE(First, nullptr);
  EXPECT_EQ(First, Second);
  EXPECT_EQ(Cache.GetReferenceCount(FString(TEXT("TST_GLOBAL_UI"))), 2);
  const FLocalizedFileCacheStats Loaded = Cache.GetStats();
  EXPECT_EQ(Loaded.NumFiles, Before.NumFiles + 1);
  EXPECT_EQ(Loaded.Memory.TextBytes - Before.Memory.TextBytes, First->GetMemory().TextBytes);

  // Two loads took two references: the first release only lowers the count, the second removes the
  // file, and a third finds nothing and returns FALSE.
  EXPECT_TRUE(Cache.UnloadFile(FString(TEXT("Tst_Global_UI"))));
  EXPECT_EQ(Cache.FindFile(FString(TEXT("Tst_Global_UI"))), First);
  EXPECT_TRUE(Cache.UnloadFile(FString(TEXT("Tst_Global_UI"))));
  EXPECT_EQ(Cache.FindFile(FString(TEXT("Tst_Global_UI"))), nullptr);
  EXPECT_EQ(Cache.GetStats(), Before);
  EXPECT_FALSE(Cache.UnloadFile(FString(TEXT("Tst_Global_UI"))));
}

TEST_F(LocalizedFileCacheTest, MissesLoadNothing) {
  EXPECT_EQ(Cache.FindFile(FString(TEXT("Tst_Global_UI"))), nullptr);
  EXPECT_EQ(Cache.GetStats().NumFiles, 0);
  EXPECT_EQ(Cache.LoadFile(FString(TEXT("NoSuchFile")), TRUE), nullptr);
  // A failed load takes no reference, so the caller owes no release.
  EXPECT_EQ(Cache.GetReferenceCount(FString(TEXT("NoSuchFile"))), 0);
  // Names that would leave the language folder are never read.
  Write("A/Escaped.INT", "[Menu]\nStart=Out\n");
  // A file does exist where A/INT/../Escaped.INT leads, so null means that the name was refused
  // and not that nothing was found.
  EXPECT_EQ(Cache.LoadFile(FString(TEXT("../Escaped")), TRUE), nullptr);
  EXPECT_EQ(Cache.GetStats().NumFiles, 0);
}

TEST_F(LocalizedFileCacheTest, ReloadReadsTheNewLanguageInPlace) {
  FLocalizedStringTable* File = Cache.LoadFile(FString(TEXT("Tst_Global_UI")), TRUE);
  ASSERT_NE(File, nullptr);
  EXPECT_EQ(Text(File, "Start"), "Start");
  const FLocalizedFileCacheStats Loaded = Cache.GetStats();

  ASSERT_TRUE(appSetLanguageExt("FRA"));
  Cache.ReloadAll();
  // Assets keep a plain pointer to the table, so a reload has to refill the same one instead of
  // making another.
  EXPECT_EQ(Cache.FindFile(FString(TEXT("Tst_Global_UI"))), File);
  // Both folders are read: the later one's entries win, the earlier one and INT fill the gaps.
  EXPECT_EQ(Text(File, "Start"), "Commencer");
  EXPECT_EQ(Text(File, "Quit"), "Quitter");
  EXPECT_EQ(Text(File, "OnlyInt"), "International");
  EXPECT_EQ(Cache.GetReferenceCount(FString(TEXT("Tst_Global_UI"))), 1);
  EXPECT_EQ(Cache.GetStats(), Loaded);

  // The figures given at load leave with the file, whatever the reload made of it.
  EXPECT_TRUE(Cache.UnloadFile(FString(TEXT("Tst_Global_UI"))));
  EXPECT_EQ(Cache.GetStats(), FLocalizedFileCacheStats());
}

TEST_F(LocalizedFileCacheTest, ArchiveContentIsReadOnceAndAnArchiveInErrorCachesNothing) {
  const std::string Bytes = "[Menu]\nStart=Embedded\n";
  TArray<BYTE> Data;
  for (const char C : Bytes) Data.AddItem((BYTE)C);
  FMemoryReader Reader(Data);
  FLocalizedStringTable* File = Cache.LoadFileFromArchive(FString(TEXT("Tst_Embedded")), Reader);
  EXPECT_EQ(Text(File, "Start"), "Embedded");
  EXPECT_EQ(Cache.GetStats().NumFiles, 1);

  TArray<BYTE> Empty;
  FMemoryReader EmptyReader(Empty);
  FLocalizedStringTable* Blank = Cache.LoadFileFromArchive(FString(TEXT("Tst_Blank")), EmptyReader);
  // An empty archive is valid input and gives an empty table; null is the answer for an archive in
  // error.
  ASSERT_NE(Blank, nullptr);
  EXPECT_TRUE(Blank->IsEmpty());

  FMemoryReader Broken(Data);
  // The bytes are the good ones from above, so the error flag alone causes the refusal.
  Broken.SetError();
  EXPECT_EQ(Cache.LoadFileFromArchive(FString(TEXT("Tst_Broken")), Broken), nullptr);
  EXPECT_EQ(Cache.FindFile(FString(TEXT("Tst_Broken"))), nullptr);
}

TEST(LocalizedFilePath, TakesOnlyKnownLanguagesAndNamesInsideTheFolder) {
  struct FCase {
    const char* Language;
    const char* File;
    const char* Expected;  // null: refused
  };
  // Language codes match without regard to case but enter the path as spelled, as "int" shows.
  // File names may hold subfolders; parent steps with either slash, a leading slash and a drive
  // colon are refused.
  const FCase Cases[] = {
      {"FRA", "Tst_Global_UI", "D/FRA/Tst_Global_UI.FRA"},
      {"int", "Maps/Tst_Map", "D/int/Maps/Tst_Map.int"},
      {"../..", "Tst_Global_UI", nullptr},
      {"XYZ", "Tst_Global_UI", nullptr},
      {"", "Tst_Global_UI", nullptr},
      {"FRA", "", nullptr},
      {"FRA", "../Secret", nullptr},
      {"FRA", "Maps\\..\\..\\Secret", nullptr},
      {"FRA", "/etc/passwd", nullptr},
      {"FRA", "C:Secret", nullptr},
  };
  for (const FCase& Case : Cases) {
    FString Path;
    const UBOOL bMade = MakeLocalizedFilePath(Path, FString(TEXT("D")), Case.Language, FString(Case.File));
    EXPECT_EQ(bMade != FALSE, Case.Expected != nullptr) << Case.Language << " " << Case.File;
    EXPECT_EQ(std::string(*Path), Case.Expected ? Case.Expected : "") << Case.Language << " " << Case.File;
  }
}

// String assets hold their file from the engine's cache while they live.
class StringAssetFileTest : public LocalizedFileCacheTest {
protected:
  FLocalizedFileCache* SavedCache = nullptr;
  UBOOL SavedSeekFree = FALSE;
  void SetUp() override {
    LocalizedFileCacheTest::SetUp();
    SavedCache = GetLocalizedFileCache();
    SavedSeekFree = GUseSeekFreeLoading;
    // The engine now points to a member of this fixture, so TearDown has to put the saved cache
    // back before the fixture goes.
    SetLocalizedFileCache(&Cache);
  }
  void TearDown() override {
    // Assets give their file back when destroyed, so they are collected while this cache is still
    // the engine's.
    UObject::CollectGarbage();
    SetLocalizedFileCache(SavedCache);
    GUseSeekFreeLoading = SavedSeekFree;
    GLocalizedTextsInPackages = FALSE;
    LocalizedFileCacheTest::TearDown();
  }
};

TEST_F(StringAssetFileTest, TwoAssetsShareTheFileUntilBothAreDestroyed) {
  GUseSeekFreeLoading = FALSE;
  UStringAsset* First = ConstructObject<UStringAsset>();
  UStringAsset* Second = ConstructObject<UStringAsset>();
  // Shows the two ways an asset gets its file: First by being given a name, Second like a loaded
  // object, whose name is already in place when PostLoad runs.
  First->SetFileName(FString(TEXT("Tst_Global_UI")));
  Second->FileName = TEXT("Tst_Global_UI");
  Second->PostLoad();
  ASSERT_NE(First->LoadedFile, nullptr);
  EXPECT_EQ(First->LoadedFile, Second->LoadedFile);
  // Three is the number of entries in the INT file: Start, Quit and OnlyInt.
  EXPECT_EQ(First->FileCount, 3);
  EXPECT_EQ(Cache.GetReferenceCount(FString(TEXT("Tst_Global_UI"))), 2);

  // Naming another file gives the former one back.
  Second->SetFileName(FString(TEXT("NoSuchFile")));
  EXPECT_EQ(Second->LoadedFile, nullptr);
  EXPECT_EQ(Cache.GetReferenceCount(FString(TEXT("Tst_Global_UI"))), 1);

  First->MarkPendingKill();
  Second->MarkPendingKill();
  UObject::CollectGarbage();
  EXPECT_EQ(Cache.GetStats(), FLocalizedFileCacheStats());
}

TEST_F(StringAssetFileTest, CookedAssetsReadTheirEmbeddedBytesOrTheFolders) {
  GUseSeekFreeLoading = TRUE;
  const std::string Bytes = "[Menu]\nStart=Embedded\n";
  TArray<BYTE> Embedded;
  for (const char C : Bytes) Embedded.AddItem((BYTE)C);
  TArray<BYTE> Stream;
  FMemoryWriter Writer(Stream);
  Writer << Embedded;

  for (const UBOOL bInPackages : {TRUE, FALSE}) {
    GLocalizedTextsInPackages = bInPackages;
    UStringAsset* Asset = ConstructObject<UStringAsset>();
    Asset->FileName = TEXT("Tst_Global_UI");
    FMemoryReader Reader(Stream);
    Asset->SerializeLocalizedFile(Reader);
    // The embedded text and the folder's INT text differ, so the value tells which was read. The
    // stream holds the embedded bytes in both passes.
    EXPECT_EQ(Text(Asset->LoadedFile, "Start"), bInPackages ? "Embedded" : "Start");
    EXPECT_EQ(Asset->EmbeddedFileBytes.Num(), 0);
    // Post-load reads nothing more in cooked content.
    Asset->PostLoad();
    // A count of 2 would mean that PostLoad had loaded the file a second time.
    EXPECT_EQ(Cache.GetReferenceCount(FString(TEXT("Tst_Global_UI"))), 1);
    // The file has to leave the cache before the next pass, or that pass would be given the table
    // already loaded.
    Asset->MarkPendingKill();
    UObject::CollectGarbage();
    EXPECT_EQ(Cache.GetReferenceCount(FString(TEXT("Tst_Global_UI"))), 0);
  }

  // Written back, an asset's stream keeps the bytes' place, so that what follows reads as it was.
  UStringAsset* Asset = ConstructObject<UStringAsset>();
  Asset->FileName = TEXT("Tst_Global_UI");
  Asset->EmbeddedFileBytes = Embedded;
  TArray<BYTE> Written;
  FMemoryWriter Saver(Written);
  Asset->SerializeLocalizedFile(Saver);
  // The marker stands for whatever follows in an asset's stream: it reads back as 1234 only if
  // writing and reading agree on the space the bytes take.
  INT Marker = 1234;
  Saver << Marker;
  GLocalizedTextsInPackages = TRUE;
  UStringAsset* Copy = ConstructObject<UStringAsset>();
  Copy->FileName = TEXT("Tst_Global_UI");
  FMemoryReader Loader(Written);
  Copy->SerializeLocalizedFile(Loader);
  INT ReadMarker = 0;
  Loader << ReadMarker;
  EXPECT_EQ(ReadMarker, 1234);
  EXPECT_EQ(Text(Copy->LoadedFile, "Start"), "Embedded");
}

}  // namespace

namespace {

// A file an asset holds answers the engine's text look-ups first; what it lacks, and files no asset
// holds, are looked up in the folders as before (first folder first).
TEST_F(StringAssetFileTest, LocalizeAsksTheLoadedFileFirstThenTheFolders) {
  GUseSeekFreeLoading = FALSE;
  ASSERT_TRUE(appSetLanguageExt("FRA"));
  Write("A/INT/Tst_Other.INT", "[Menu]\nStart=Other start\n");
  UStringAsset* Asset = ConstructObject<UStringAsset>();
  Asset->SetFileName(FString(TEXT("Tst_Global_UI")));
  ASSERT_NE(Asset->LoadedFile, nullptr);
  // Only on disk, written after the asset's file was read.
  Write("A/FRA/Tst_Global_UI.FRA", "[Menu]\nStart=Commencer (A)\nLater=Plus tard\n");

  // The loaded table has Start from folder B as "Commencer", while the folders would answer
  // "Commencer (A)", so the two sources can be told apart. A null LangExt means the current
  // language, and a key found nowhere comes back with a question mark before it.
  const struct {
    const char* Key;
    const char* Package;
    const char* LangExt;
    const char* Expected;
  } Cases[] = {
      {"Start", "Tst_Global_UI", nullptr, "Commencer"},          // the loaded file (last folder first)
      {"Start", "tst_global_ui", nullptr, "Commencer"},          // names compared without case
      {"OnlyInt", "Tst_Global_UI", nullptr, "International"},    // merged in from INT
      {"Later", "Tst_Global_UI", nullptr, "Plus tard"},          // not loaded: the folders
      {"Start", "Tst_Global_UI", "INT", "Start"},                // another language: the folders
      {"Start", "Tst_Other", nullptr, "Other start"},            // a file no asset holds
      {"Missing", "Tst_Global_UI", nullptr, "?Missing"},
  };
  for (const auto& Case : Cases) {
    EXPECT_EQ(std::string(*Localize(TEXT("Menu"), Case.Key, Case.Package, Case.LangExt)), Case.Expected)
        << Case.Key << " of " << Case.Package;
  }

  Asset->MarkPendingKill();
  UObject::CollectGarbage();
  EXPECT_EQ(std::string(*Localize(TEXT("Menu"), TEXT("Start"), TEXT("Tst_Global_UI"))), "Commencer (A)")
      << "once unloaded, the folders answer";
}

}  // namespace
