/*
 * Checks how paths are normalised and split, how files are found without regard to case, and where
 * the base, game, user and temporary folders come from. Several tests build a small tree in an
 * FTestFolder and compare the results with paths inside it. Environment variables, the working
 * directory, the base directory and the system names belong to the whole process, so a scoped
 * object or a matching clear call puts them back; a leftover would change what later tests see.
 */
#include "FileTestFolder.h"

#include "UnArchiveFile.h"
#include "UnFile.h"
#include "WinSystem.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

// Sets (or, with null, unsets) an environment variable for its lifetime.
class FScopedEnv {
public:
  FScopedEnv(const char* InName, const char* Value) : Name(InName) {
    // Copied into a string before the change, because setenv may invalidate the pointer that
    // getenv returned.
    if (const char* Old = getenv(Name)) Previous = Old;
    if (Value) setenv(Name, Value, 1);
    else unsetenv(Name);
  }
  // Scopes for the same variable can be nested, since they are destroyed in reverse order and each
  // restores what it found.
  ~FScopedEnv() {
    if (Previous) setenv(Name, Previous->c_str(), 1);
    else unsetenv(Name);
  }

private:
  // Only the pointer is kept, so the name has to outlive the object. String literals do.
  const char* Name;
  // Empty means the variable was not set, which is different from being set to an empty string.
  std::optional<std::string> Previous;
};

// The destructor goes back to the default folder and not to an earlier override, so these scopes
// do not nest.
class FScopedBaseDir {
public:
  explicit FScopedBaseDir(const std::string& Dir) { appSetBaseDir(Dir.c_str()); }
  ~FScopedBaseDir() { appSetBaseDir(nullptr); }
};

FString LoadText(const std::string& Path) {
  FString Text;
  // An EXPECT is needed here because a fatal ASSERT works only in functions that return void.
  EXPECT_TRUE(appLoadFileToString(Text, Path.c_str())) << Path;
  return Text;
}

}  // namespace

// Nothing here touches the disk. In a/../.. the first pair of dots cancels a and the second has
// nothing left to cancel, so it stays; in /../x it is dropped, as there is nothing above the root.
TEST(Path, NormalizeFoldsTheTextAlone) {
  const struct {
    const char* In;
    const char* Out;
  } Cases[] = {
      {"..\\..\\GloamGame\\Config\\", "../../GloamGame/Config/"},
      {"a\\\\b//c", "a/b/c"},
      {"/a/./b/../c", "/a/c"},
      {"a/../..", ".."},
      {"a/..", "."},
      {"/../x", "/x"},
      {"./", "./"},
      {"", ""},
  };
  for (const auto& Case : Cases) EXPECT_STREQ(*appNormalizePath(Case.In), Case.Out) << Case.In;
}

TEST(Path, RelativeWindowsPathsReachTheGameFolderFromTheProgramFolder) {
  FTestFolder Folder;
  Folder.Write("GloamGame/Config/DefaultEngine.ini", "[Engine]");
  ASSERT_TRUE(GFileManager->MakeDirectory((Folder / "build/bin").c_str(), TRUE));
  // Two steps up from build/bin is the root of the test folder, where GloamGame lies.
  FScopedCurrentDirectory Cwd(Folder / "build/bin");

  EXPECT_STREQ(*LoadText("..\\..\\GloamGame\\Config\\DefaultEngine.ini"), "[Engine]");
  EXPECT_EQ(GFileManager->GetCurrentDirectory(), FString((Folder / "build/bin/").c_str()));
  EXPECT_STREQ(*GFileManager->ConvertToAbsolutePath("..\\..\\GloamGame\\Config\\"), (Folder / "GloamGame/Config/").c_str());
  // The result takes its spelling from the disk, not from the request.
  EXPECT_STREQ(*appResolvePath("..\\..\\gloamgame\\CONFIG\\defaultengine.ini"),
               (Folder / "GloamGame/Config/DefaultEngine.ini").c_str());
}

TEST(Path, ComponentsResolveWithoutRegardToCase) {
  FTestFolder Folder;
  Folder.Write("Config/DefaultEngine.ini", "default");

  EXPECT_STREQ(*LoadText(Folder / "config/DEFAULTENGINE.INI"), "default");
  EXPECT_TRUE(GFileManager->FileExists((Folder / "CONFIG\\defaultengine.ini").c_str()));

  // A new file in an existing folder written in another case lands in that folder, as spelled.
  ASSERT_TRUE(appSaveStringToFile(FString("generated"), (Folder / "CONFIG/GloamEngine.ini").c_str()));
  // A second entry named CONFIG would mean that the save had created a folder instead of using the
  // existing one.
  EXPECT_EQ(Folder.List("."), (std::vector<std::string>{"Config"}));
  EXPECT_EQ(Folder.List("Config"), (std::vector<std::string>{"DefaultEngine.ini", "GloamEngine.ini"}));
  // So does a new folder with a new file below it.
  ASSERT_TRUE(appSaveStringToFile(FString("x"), (Folder / "config/D3D11/D3D11Engine.ini").c_str()));
  EXPECT_EQ(Folder.Read("Config/D3D11/D3D11Engine.ini"), "x");

  // The exact spelling wins; among other matches the first in byte order does.
  Folder.Write("Twins/foo", "lower");
  Folder.Write("Twins/FOO", "upper");
  Folder.Write("Twins/Foo", "title");
  EXPECT_STREQ(*LoadText(Folder / "Twins/foo"), "lower");
  EXPECT_STREQ(*LoadText(Folder / "Twins/Foo"), "title");
  // Nothing is spelled fOo. Capitals sort before small letters in byte order, so FOO comes before
  // Foo and foo.
  EXPECT_STREQ(*LoadText(Folder / "Twins/fOo"), "upper");
}

// The last dot of the last component decides: archive.tar.gz splits into archive.tar and gz, while
// the dot in a.b/c belongs to a folder and gives no extension.
TEST(Path, FilenameParts) {
  const struct {
    const char* Path;
    const char* Dir;
    const char* Clean;
    const char* Base;
    const char* BaseWithPath;
    const char* Extension;
  } Cases[] = {
      {"..\\..\\GloamGame\\Config\\DefaultEngine.ini", "..\\..\\GloamGame\\Config", "DefaultEngine.ini", "DefaultEngine",
       "..\\..\\GloamGame\\Config\\DefaultEngine", "ini"},
      {"a.b/c", "a.b", "c", "c", "a.b/c", ""},
      {"dir/archive.tar.gz", "dir", "archive.tar.gz", "archive.tar", "dir/archive.tar", "gz"},
      {"name", "", "name", "name", "name", ""},
      {"dir/", "dir", "", "", "dir/", ""},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Path);
    const FFilename Name(Case.Path);
    EXPECT_STREQ(*Name.GetPath(), Case.Dir);
    EXPECT_STREQ(*Name.GetCleanFilename(), Case.Clean);
    EXPECT_STREQ(*Name.GetBaseFilename(), Case.Base);
    // FALSE keeps the folder in front of the base name.
    EXPECT_STREQ(*Name.GetBaseFilename(FALSE), Case.BaseWithPath);
    EXPECT_STREQ(*Name.GetExtension(), Case.Extension);
  }
}

TEST(Path, BaseAndGameFolders) {
  const FString Base(appBaseDir());
  ASSERT_TRUE(Base.EndsWith("/"));
  // Holds only while the test program is called CoreTests and runs from its own folder.
  EXPECT_TRUE(GFileManager->FileExists(*(Base + "CoreTests"))) << *Base;

  FTestFolder Folder;
  Folder.Write("GloamGame/Config/DefaultGame.ini", "[Game]");
  ASSERT_TRUE(GFileManager->MakeDirectory((Folder / "build/bin").c_str(), TRUE));
  {
    FScopedBaseDir Override(Folder / "build/bin");
    EXPECT_STREQ(appBaseDir(), (Folder / "build/bin/").c_str());
    EXPECT_STREQ(*appGameDir(), (Folder / "GloamGame/").c_str());
    FScopedCurrentDirectory Cwd(Folder.Root());
    // Moves from the folder's root to the overridden base, build/bin. Only from there do the two
    // steps up in the next line reach GloamGame.
    ASSERT_TRUE(GFileManager->SetDefaultDirectory());
    EXPECT_STREQ(*LoadText("../../GloamGame/Config/DefaultGame.ini"), "[Game]");
  }
  EXPECT_STREQ(appBaseDir(), *Base);

  // The default follows the executable's path as the system layer reports it.
  SetExecutablePathOverride("/opt/Gloam/Binaries/Gloam");
  // Null asks for the default again, now taken from the override. The game folder is two steps
  // above /opt/Gloam/Binaries/, beside Gloam.
  appSetBaseDir(nullptr);
  EXPECT_STREQ(appBaseDir(), "/opt/Gloam/Binaries/");
  EXPECT_STREQ(*appGameDir(), "/opt/GloamGame/");
  ClearExecutablePathOverride();
  appSetBaseDir(nullptr);
  EXPECT_STREQ(appBaseDir(), *Base);
}

TEST(Path, SystemNamesComeFromTheSystemLayer) {
  SetComputerNameOverride("GLOAM-RIG");
  SetUserNameOverride(std::string(300, 'u'));  // longer than a first guess at the buffer
  EXPECT_STREQ(appComputerName(), "GLOAM-RIG");
  EXPECT_STREQ(appUserName(), std::string(300, 'u').c_str());
  ClearComputerNameOverride();
  ClearUserNameOverride();
  // The real names depend on the machine, so only their presence can be checked.
  EXPECT_STRNE(appComputerName(), "");
  EXPECT_STRNE(appUserName(), "");
}

TEST(UserFolders, ComeFromOverridesThenVariablesThenDefaults) {
  FTestFolder Folder;
  const std::string Home = Folder / "home";
  FScopedEnv HomeEnv("HOME", Home.c_str());
  // Unset so that a value from the environment the tests run in cannot decide the result.
  FScopedEnv Documents("XDG_DOCUMENTS_DIR", nullptr);
  FScopedEnv Config("XDG_CONFIG_HOME", "relative/is/ignored");
  FScopedEnv Data("XDG_DATA_HOME", (Folder / "data").c_str());
  FScopedEnv Cache("XDG_CACHE_HOME", nullptr);
  FScopedEnv Temp("TMPDIR", (Folder / "tmp//").c_str());

  EXPECT_STREQ(*appUserDocumentsDir(), (Home + "/Documents/").c_str());
  // The relative value of XDG_CONFIG_HOME does not count, so the folder falls back to .config
  // below HOME.
  EXPECT_STREQ(*appUserConfigDir(), (Home + "/.config/").c_str());
  EXPECT_STREQ(*appUserDataDir(), (Folder / "data/").c_str());
  EXPECT_STREQ(*appUserCacheDir(), (Home + "/.cache/").c_str());
  EXPECT_STREQ(*appGetTempDir(), (Folder / "tmp/").c_str());

  // Where the desktop moved the documents folder to.
  Folder.Write("home/.config/user-dirs.dirs", "# written by the desktop\nXDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n");
  // The same question gave Documents a moment ago, so the answer is worked out anew and not
  // remembered.
  EXPECT_STREQ(*appUserDocumentsDir(), (Home + "/Papers/").c_str());
  {
    FScopedEnv Explicit("XDG_DOCUMENTS_DIR", (Folder / "docs").c_str());
    EXPECT_STREQ(*appUserDocumentsDir(), (Folder / "docs/").c_str());
    // The override beats the variable, which beats the desktop's file. Taking the override away
    // with null brings the variable's folder back.
    appSetUserFolder(USERFOLDER_Documents, (Folder / "override").c_str());
    EXPECT_STREQ(*appUserDocumentsDir(), (Folder / "override/").c_str());
    appSetUserFolder(USERFOLDER_Documents, nullptr);
    EXPECT_STREQ(*appUserDocumentsDir(), (Folder / "docs/").c_str());
  }

  // The earlier calls named this folder without creating it; only the TRUE argument does that.
  EXPECT_FALSE(Folder.Exists("home/Papers"));
  EXPECT_STREQ(*appUserDocumentsDir(TRUE), (Home + "/Papers/").c_str());
  EXPECT_TRUE(GFileManager->DirectoryExists((Home + "/Papers").c_str())) << "created when asked";

  Folder.Write("blocker", "a file where the folder should be");
  appSetUserFolder(USERFOLDER_Cache, (Folder / "blocker").c_str());
  EXPECT_STREQ(*appUserCacheDir(TRUE), "") << "a folder that cannot be made is no folder";
  appSetUserFolder(USERFOLDER_Cache, nullptr);
}
