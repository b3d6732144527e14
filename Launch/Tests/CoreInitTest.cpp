#include "CoreInit.h"
#include "GloamAIManager.h"

#include "UnCommandLine.h"

#include "PdLanguage.h"
#include "PdTestRegistry.h"
#include "SteamApi.h"
#include "UnCString.h"
#include "UnConfig.h"
#include "UnFile.h"
#include "UnLocalize.h"
#include "UnObjPackage.h"
#include "UnOutputDevice.h"
#include "WinProcessor.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const char* const Kinds[] = {"Compat", "Lightmass", "Engine", "Game", "Input", "UI"};

std::string ReadFile(const std::string& _Path) {
  std::ifstream File(_Path, std::ios::binary);
  std::stringstream Text;
  Text << File.rdbuf();
  return Text.str();
}

void WriteFile(const std::string& _Path, const std::string& _Text) {
  fs::create_directories(fs::path(_Path).parent_path());
  std::ofstream(_Path, std::ios::binary) << _Text;
}

std::string MakeTempFolder(const char* _Name) {
  const char* Root = getenv("GLOAM_TEST_ROOT");
  std::string Template = std::string(Root && *Root ? Root : "/tmp") + "/" + _Name + "-XXXXXX";
  if (!mkdtemp(Template.data())) return std::string();
  return Template;
}

// A configuration root of its own with the six default files, and a configuration cache that
// the test owns.
class CoreInitConfigTest : public testing::Test {
protected:
  void SetUp() override {
    mRoot = MakeTempFolder("coreinit");
    ASSERT_FALSE(mRoot.empty());
    mConfig = mRoot + "/GloamGame/Config/";
    for (const char* Kind : Kinds) {
      WriteFile(mConfig + "Default" + Kind + ".ini", std::string("[Test]\nKind=") + Kind + "\nValue=1\n");
    }
    SetConfigRootFolder((mRoot + "/").c_str());
    ConfigSubfolder[0] = 0;
    mPreviousConfig = GConfig;
    GConfig = new FConfigCacheIni();
  }

  void TearDown() override {
    delete GConfig;
    GConfig = mPreviousConfig;
    // The AI kind's names would point into the removed folder.
    if (FConfigFileKind* AI = appFindConfigFileKind(TEXT("AI"))) AI->DefaultIni[0] = AI->GeneratedIni[0] = 0;
    ConfigSubfolder[0] = 0;
    SetConfigRootFolder(nullptr);
    std::error_code Ignored;
    fs::remove_all(mRoot, Ignored);
  }

  static void InitNames(const char* _CmdLine) {
    const FCommandLineWords Words(_CmdLine);
    InitConfigSubfolder(Words);
    InitConfigFileNames(Words);
  }

  FString Value(const char* _Key, const TCHAR* _File) {
    FString Result;
    GConfig->GetString(TEXT("Test"), _Key, Result, _File);
    return Result;
  }

  std::string mRoot;
  std::string mConfig;
  FConfigCacheIni* mPreviousConfig = nullptr;
};

TEST_F(CoreInitConfigTest, FileNamesFollowTheKindTable) {
  InitNames("");
  const TCHAR* const Defaults[] = {GDefaultCompatIni, GDefaultLightmassIni, GDefaultEngineIni,
                                   GDefaultGameIni,   GDefaultInputIni,     GDefaultUIIni};
  const TCHAR* const Generated[] = {GCompatIni, GLightmassIni, GEngineIni, GGameIni, GInputIni, GUIIni};
  const TCHAR* const D3D11[] = {GD3D11CompatIni, GD3D11LightmassIni, GD3D11EngineIni,
                                GD3D11GameIni,   GD3D11InputIni,     GD3D11UIIni};
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(Kinds[i]);
    EXPECT_EQ(std::string(Defaults[i]), mConfig + "Default" + Kinds[i] + ".ini");
    EXPECT_EQ(std::string(Generated[i]), mConfig + "Gloam" + Kinds[i] + ".ini");
    EXPECT_EQ(std::string(D3D11[i]), mConfig + "D3D11/D3D11" + Kinds[i] + ".ini");
  }

  // The program's own root is the game folder two levels above its working folder.
  SetConfigRootFolder(nullptr);
  EXPECT_EQ(GetConfigFolder().GetStdString(), "../../GloamGame/Config/");
}

TEST_F(CoreInitConfigTest, PathSwitchesTakeQuotedOrUnquotedValues) {
  InitNames(
      "-nolauncher ENGINEINI=\"/tmp/my files/E.ini\" DEFENGINEINI=/cfg/DE.ini\tGAMEINI=/cfg/G.ini "
      "DEFGAMEINI= INPUTINI=\"\" CONFIGSUBDIR=\"Profile One\" UIINI=\"/cfg/open quote -x");
  EXPECT_STREQ(GEngineIni, "/tmp/my files/E.ini");
  EXPECT_STREQ(GDefaultEngineIni, "/cfg/DE.ini");
  // "GAMEINI=" is not found inside "DEFGAMEINI=", and a value ends at a tab or blank.
  EXPECT_STREQ(GGameIni, "/cfg/G.ini");
  // An empty value names no file: the default name stands.
  EXPECT_EQ(std::string(GDefaultGameIni), mConfig + "Profile One/DefaultGame.ini");
  EXPECT_EQ(std::string(GInputIni), mConfig + "Profile One/GloamInput.ini");
  // Without its closing quote the value runs to the end of the line.
  EXPECT_STREQ(GUIIni, "/cfg/open quote -x");
  EXPECT_STREQ(ConfigSubfolder, "Profile One");
  EXPECT_EQ(std::string(GD3D11EngineIni), mConfig + "Profile One/D3D11/D3D11Engine.ini");

  // A quoted value without its closing quote keeps at most the buffer's 1,023 characters.
  const std::string Long = "COMPATINI=\"" + std::string(3000, 'c');
  InitNames(Long.c_str());
  EXPECT_EQ(std::string(GCompatIni), std::string(MAX_INI_FILENAME - 1, 'c'));
}

TEST_F(CoreInitConfigTest, ASubfolderThatLeavesTheConfigurationFolderIsRefused) {
  struct FCase {
    const char* CmdLine;
    const char* Subfolder;
  };
  const FCase Cases[] = {
      {"CONFIGSUBDIR=Alice", "Alice"},
      {"CONFIGSUBDIR=Profiles\\Alice\\", "Profiles/Alice"},
      {"CONFIGSUBDIR=..", ""},
      {"CONFIGSUBDIR=../../etc", ""},
      {"CONFIGSUBDIR=a/../../b", ""},
      {"CONFIGSUBDIR=/etc", ""},
      {"CONFIGSUBDIR=C:\\Games", ""},
      {"CONFIGSUBDIR=..Alice", "..Alice"},
  };
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.CmdLine);
    FScopedLogCapture Log;
    InitConfigSubfolder(FCommandLineWords(Case.CmdLine));
    EXPECT_STREQ(ConfigSubfolder, Case.Subfolder);
    EXPECT_EQ(Log.Contains("ignored"), Case.Subfolder[0] == 0);
  }
}

TEST_F(CoreInitConfigTest, ANewSubfolderIsSeededOnceAndHoldsTheGeneratedFiles) {
  InitNames("CONFIGSUBDIR=Alice");
  EXPECT_EQ(SeedConfigSubfolder(), 6);
  for (const char* Kind : Kinds) {
    const std::string Name = std::string("Default") + Kind + ".ini";
    EXPECT_EQ(ReadFile(mConfig + "Alice/" + Name), ReadFile(mConfig + Name)) << Name;
  }
  CheckConfigFiles();
  for (const char* Kind : Kinds) {
    EXPECT_TRUE(fs::exists(mConfig + "Alice/Gloam" + Kind + ".ini")) << Kind;
    EXPECT_FALSE(fs::exists(mConfig + "Gloam" + Kind + ".ini")) << Kind;
  }

  // A second run finds files there and copies nothing, not even a changed default.
  WriteFile(mConfig + "DefaultEngine.ini", "[Test]\nValue=2\n");
  InitNames("CONFIGSUBDIR=Alice");
  EXPECT_EQ(SeedConfigSubfolder(), 0);
  EXPECT_NE(ReadFile(mConfig + "Alice/DefaultEngine.ini"), ReadFile(mConfig + "DefaultEngine.ini"));

  // Without a subfolder there is nothing to seed.
  InitNames("");
  EXPECT_EQ(SeedConfigSubfolder(), 0);
}

TEST_F(CoreInitConfigTest, GeneratedFilesAreBuiltFromTheDefaultsAndTheRendererFileApplied) {
  InitNames("");
  WriteFile(mConfig + "D3D11/D3D11Engine.ini", "[Test]\nRenderer=D3D11\n");
  CheckConfigFiles();
  for (const char* Kind : Kinds) {
    const std::string Generated = mConfig + "Gloam" + Kind + ".ini";
    ASSERT_TRUE(fs::exists(Generated)) << Kind;
    EXPECT_EQ(Value("Kind", Generated.c_str()).GetStdString(), Kind);
  }
  EXPECT_EQ(Value("Renderer", GEngineIni), "D3D11");
  EXPECT_EQ(ReadFile(GEngineIni).find("Renderer=D3D11") != std::string::npos, true);

  // A default newer than its generated file rebuilds it on the next start; the others stay.
  const DOUBLE Now = GFileManager->GetFileTimestamp(GEngineIni);
  for (const TCHAR* Generated : {(const TCHAR*)GEngineIni, (const TCHAR*)GGameIni}) {
    ASSERT_TRUE(GFileManager->SetFileTimestamp(Generated, Now - 100));
  }
  WriteFile(mConfig + "DefaultEngine.ini", "[Test]\nKind=Engine\nValue=2\n");
  WriteFile(mConfig + "GloamGame.ini", "[Test]\nKind=Game\nValue=edited\n");
  ASSERT_TRUE(GFileManager->SetFileTimestamp(GGameIni, Now));
  delete GConfig;
  GConfig = new FConfigCacheIni();
  CheckConfigFiles();
  EXPECT_EQ(Value("Value", GEngineIni), "2");
  EXPECT_EQ(Value("Renderer", GEngineIni), "D3D11");
  EXPECT_EQ(Value("Value", GGameIni), "edited");
}

TEST_F(CoreInitConfigTest, TheAIFileIsMadeFromTheShippedDefaultAndTheAIClassesReadIt) {
  const char* Source = std::getenv("GLOAM_SOURCE_DIR");
  ASSERT_TRUE(Source && *Source) << "GLOAM_SOURCE_DIR is not set";
  WriteFile(mConfig + "DefaultAI.ini", ReadFile(std::string(Source) + "/GloamGame/Config/DefaultAI.ini"));
  InitNames("");
  FConfigFileKind* AI = appFindConfigFileKind(TEXT("AI"));
  ASSERT_NE(AI, nullptr);
  EXPECT_EQ(std::string(AI->DefaultIni), mConfig + "DefaultAI.ini");
  EXPECT_EQ(std::string(AI->GeneratedIni), mConfig + "GloamAI.ini");

  // A missing generated file is made at start-up, and a class of the AI kind reads it.
  CheckConfigFiles();
  EXPECT_TRUE(fs::exists(mConfig + "GloamAI.ini"));
  auto* Manager = ConstructObject<UGloamAIManager>(UObject::GetTransientPackage());
  Manager->LoadConfig();
  EXPECT_FLOAT_EQ(Manager->HeroFarDistance, 150.f);
  EXPECT_EQ(Manager->mInvestigatorLimits[7], 4);

  // A subfolder's copy names its own AI file.
  InitNames("CONFIGSUBDIR=Alice");
  EXPECT_EQ(std::string(AI->GeneratedIni), mConfig + "Alice/GloamAI.ini");
}

TEST(CoreInitVersionTest, VersionTextCarriesBothBuildNumbers) {
  EXPECT_EQ(FormatVersionText().GetStdString(), "1.3 build 4118.5");
}

class CoreInitLanguageTest : public FPdRegistryTest {
protected:
  void SetUp() override {
    FPdRegistryTest::SetUp();
    FSteamClient::Get().Reset();
    FSteamClient::Get().SetRunning(true);
    FSteamClient::Get().SetGameLanguage("german");
    ASSERT_TRUE(SteamAPI_Init());
    ResetPdLanguages();
    appSetLanguageExt("INT");
    mFolder = MakeTempFolder("corelang");
    mEngineIni = mFolder + "/GloamEngine.ini";
    appStrcpy(GEngineIni, mEngineIni.c_str());
    mPreviousConfig = GConfig;
    GConfig = new FConfigCacheIni();
  }
  void TearDown() override {
    delete GConfig;
    GConfig = mPreviousConfig;
    GEngineIni[0] = 0;
    appSetLanguageExt("INT");
    ResetPdLanguages();
    FSteamClient::Get().Reset();
    std::error_code Ignored;
    fs::remove_all(mFolder, Ignored);
    FPdRegistryTest::TearDown();
  }
  std::string mFolder;
  std::string mEngineIni;
  FConfigCacheIni* mPreviousConfig = nullptr;
};

TEST_F(CoreInitLanguageTest, ACookingLanguageWinsWithoutAskingSteam) {
  InitCoreLanguage(FCommandLineWords("LANGUAGEFORCOOKING=fra -firstinstall"));
  EXPECT_STREQ(appGetLanguageExt(), "FRA");
  // The Steam language was not consulted, so the registry's language values were not written.
  EXPECT_EQ(GetRawText("", "SteamLanguage"), "<missing>");
  EXPECT_EQ(GetRawText("", "LanguageExt"), "<missing>");
  EXPECT_NE(ReadFile(mEngineIni).find("Language=FRA"), std::string::npos);
}

TEST_F(CoreInitLanguageTest, WithoutACookingLanguageSteamDecides) {
  InitCoreLanguage(FCommandLineWords("-firstinstall"));
  EXPECT_STREQ(appGetLanguageExt(), "DEU");
  EXPECT_FALSE(fs::exists(mEngineIni));

  // An unknown cooking language is no language: Steam decides, and nothing is written.
  appSetLanguageExt("INT");
  FScopedLogCapture Log;
  InitCoreLanguage(FCommandLineWords("LANGUAGEFORCOOKING=Klingon -firstinstall"));
  EXPECT_STREQ(appGetLanguageExt(), "DEU");
  EXPECT_TRUE(Log.Contains("LANGUAGEFORCOOKING=Klingon ignored"));
  EXPECT_FALSE(fs::exists(mEngineIni));
}

// The program itself, from a copy laid out as an installed game: its folder two levels below a
// root that holds the game folder with the shipped defaults, and a home of its own.
class GloamProgramTest : public testing::Test {
protected:
  void SetUp() override {
    const char* Source = getenv("GLOAM_SOURCE_DIR");
    ASSERT_TRUE(Source && *Source) << "GLOAM_SOURCE_DIR is not set";
    const fs::path Program = fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "bin" / "Gloam";
    ASSERT_TRUE(fs::exists(Program)) << Program << " is not built";
    mRoot = fs::canonical(MakeTempFolder("gloam-run")).string();
    fs::create_directories(mRoot + "/Binaries/Linux");
    fs::copy_file(Program, mRoot + "/Binaries/Linux/Gloam");
    fs::create_directories(mRoot + "/GloamGame/Config");
    for (const char* Kind : Kinds) {
      const std::string Name = std::string("Default") + Kind + ".ini";
      fs::copy_file(fs::path(Source) / "GloamGame/Config" / Name, mRoot + "/GloamGame/Config/" + Name);
    }
    fs::copy_file(fs::path(Source) / "GloamGame/Config/DefaultAI.ini", mRoot + "/GloamGame/Config/DefaultAI.ini");
    // The shipped content (the default map among it).
    fs::create_directory_symlink(fs::path(Source) / "GloamGame/Content", mRoot + "/GloamGame/Content");
  }
  void TearDown() override {
    std::error_code Ignored;
    fs::remove_all(mRoot, Ignored);
  }

  // Runs the program from another folder; its exit code, or -1 when it did not exit.
  int Run(const std::vector<std::string>& _Args) {
    const pid_t Child = fork();
    if (Child == 0) {
      const std::string Home = mRoot + "/home";
      setenv("HOME", Home.c_str(), 1);
      setenv("XDG_CONFIG_HOME", (Home + "/.config").c_str(), 1);
      setenv("XDG_DATA_HOME", (Home + "/.local/share").c_str(), 1);
      setenv("XDG_DOCUMENTS_DIR", (Home + "/Documents").c_str(), 1);
      if (chdir("/") != 0) _exit(126);
      // A run that does not end by itself is a failure, not a hang.
      alarm(120);
      std::vector<char*> Argv;
      const std::string Program = mRoot + "/Binaries/Linux/Gloam";
      Argv.push_back(const_cast<char*>(Program.c_str()));
      for (const std::string& Arg : _Args) Argv.push_back(const_cast<char*>(Arg.c_str()));
      Argv.push_back(nullptr);
      execv(Program.c_str(), Argv.data());
      _exit(127);
    }
    int Status = 0;
    if (Child < 0 || waitpid(Child, &Status, 0) != Child) return -1;
    return WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
  }

  std::vector<std::string> PortLogMessages() const {
    std::vector<std::string> Messages;
    std::istringstream Text(ReadFile(mRoot + "/home/Documents/Gloam/Gloam.log"));
    for (std::string Line; std::getline(Text, Line);) {
      EXPECT_TRUE(!Line.empty() && Line.back() == '\r') << Line;
      if (!Line.empty() && Line.back() == '\r') Line.pop_back();
      const size_t Marker = Line.find(") > ");
      Messages.push_back(Marker == std::string::npos ? "<no prefix> " + Line : Line.substr(Marker + 4));
    }
    return Messages;
  }

  std::string mRoot;
};

TEST_F(GloamProgramTest, StartsUpWritesItsLogsAndConfigurationAndExitsCleanly) {
  // The game runs until it is told to stop; SECONDS= ends a headless run.
  ASSERT_EQ(Run({"-unattended", "CM=Timer", "-SECONDS=0.5"}), 0);

  const std::vector<std::string> Messages = PortLogMessages();
  ASSERT_GE(Messages.size(), 16u);
  EXPECT_EQ(Messages[0], "GLOAM (64-bit)");
  EXPECT_EQ(Messages[1], "==============");
  EXPECT_EQ(Messages[4], "Memory statistics:");
  EXPECT_EQ(Messages[5].rfind("  Total RAM = ", 0), 0u);
  EXPECT_EQ(Messages[9].rfind("OS = ", 0), 0u);
  EXPECT_EQ(Messages[10], "[Main] Version: 1.3 build 4118.5");
  EXPECT_EQ(Messages[11], "[Main] Command line: -unattended CM=Timer -SECONDS=0.5");
  EXPECT_EQ(Messages[12], "[Main] Base directory: " + mRoot + "/Binaries/Linux/");
  EXPECT_EQ(Messages[13].rfind("[Platform] CPU Page size=", 0), 0u);
  EXPECT_EQ(Messages[14], "[Platform] High frequency timer resolution =1.000000 MHz");
  // The process ends at once after the run's last line.
  EXPECT_EQ(Messages.back().rfind("[EngineLoop] Timed run ended after ", 0), 0u) << Messages.back();

  const std::string EngineLog = ReadFile(mRoot + "/GloamGame/Logs/Launch.log");
  EXPECT_NE(EngineLog.find("Version: 1.3 build 4118.5"), std::string::npos) << EngineLog;
  // The platform start ends with the worker pool, which writes the processor census; on an Intel
  // processor the pool counts by pinning instead and writes none.
  if (GetCpuIdInfo().Vendor != "GenuineIntel") {
    EXPECT_NE(EngineLog.find("Number of logical processors:"), std::string::npos) << EngineLog;
  } else {
    EXPECT_EQ(EngineLog.find("Number of logical processors:"), std::string::npos) << EngineLog;
  }
  for (const char* Kind : {"Compat", "Lightmass", "Engine", "Game", "Input", "UI", "AI"}) {
    EXPECT_TRUE(fs::exists(mRoot + "/GloamGame/Config/Gloam" + Kind + ".ini")) << Kind;
  }

  // A second run replaces the port log and finds its configuration up to date.
  ASSERT_EQ(Run({"CONFIGSUBDIR=Second", "-SECONDS=0.5"}), 0);
  EXPECT_EQ(PortLogMessages()[11], "[Main] Command line: CONFIGSUBDIR=Second -SECONDS=0.5");
  for (const char* Kind : Kinds) {
    EXPECT_TRUE(fs::exists(mRoot + "/GloamGame/Config/Second/Gloam" + Kind + ".ini")) << Kind;
  }
}

TEST_F(GloamProgramTest, AHeadlessRunStartsTicksAndEndsAfterItsSeconds) {
  // A fixed step (the engine's benchmark switch: 1/30 s a frame, however long a frame takes), so
  // the run's end does not depend on how fast the machine is.
  ASSERT_EQ(Run({"-BENCHMARK", "-SECONDS=2"}), 0);

  const std::vector<std::string> Messages = PortLogMessages();
  auto Has = [&](const std::string& _Message) {
    return std::find(Messages.begin(), Messages.end(), _Message) != Messages.end();
  };
  EXPECT_TRUE(Has("[Platform] Creating window"));
  EXPECT_TRUE(Has("[EngineLoop] Initialized"));
  // The engine's start-up around the start map's load.
  const auto At = [&](const std::string& _Message) { return std::find(Messages.begin(), Messages.end(), _Message); };
  EXPECT_LT(At("[Engine] Initializing"), At("[Engine] Initialized"));
  EXPECT_LT(At("[GameEngine] Creating PlatformManager: Class PlatformManagerPC.PlatformManagerPC"), At("[GameEngine] Loading Map"));
  EXPECT_LT(At("[GameEngine] Loading Map"), At("[GameEngine] Map Loaded"));
  EXPECT_LT(At("[GameEngine] Map Loaded"), At("[GameEngine] Initialized"));
  EXPECT_LT(At("[GameEngine] Initialized"), At("[GameEngine] Initiating startup movie sequence"));
  EXPECT_NE(At("[GameEngine] Initiating startup movie sequence"), Messages.end());
  // The default map loads as a tracked one (the table knows how many packages it streams).
  const std::string EngineLog = ReadFile(mRoot + "/GloamGame/Logs/Launch.log");
  EXPECT_NE(EngineLog.find("Loading GloamTestMap: loading-progress tracker phase 2, 12 packages expected"),
            std::string::npos)
      << EngineLog;

  // It kept ticking until its frames were done: 30 a second, and one more, the first five of them
  // not counted in its time. A run suspended for want of a focused window would never have ended.
  EXPECT_EQ(Messages.back(), "[EngineLoop] Timed run ended after 61 frames, 1.87s");
}

}  // namespace
