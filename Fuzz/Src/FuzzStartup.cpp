// The fuzz programs' start-up, in the game's order: names, configuration, objects, content.
#include "GloamFuzz.h"

#include "FuzzSupport.h"
#include "GloamGameNatives.h"
#include "GloamNames.h"
#include "UnCString.h"
#include "UnConfig.h"
#include "UnContentRegistry.h"
#include "UnLocalize.h"
#include "UnName.h"
#include "UnObject.h"
#include "UnOutputDevice.h"
#include "UserFolderIsolation.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include <unistd.h>

namespace {

// GLOAM_FUZZ_LOG=1 shows the game's log on standard error, to see what an input did.
class FFuzzLogDevice : public FOutputDevice {
public:
  void Serialize(const TCHAR* V, EName Event) override {
    std::fprintf(stderr, "%s: %s\n", *FName(Event).ToString(), V);
  }
};

std::string GFuzzRoot;

void IsolateUserFolders() {
  const char* Tmp = std::getenv("TMPDIR");
  std::string Pattern = std::string(Tmp && *Tmp ? Tmp : "/tmp") + "/gloam-fuzz-XXXXXX";
  if (!mkdtemp(Pattern.data())) {
    std::perror("mkdtemp");
    std::exit(2);
  }
  GFuzzRoot = Pattern;
  PointUserFoldersAt(GFuzzRoot);
  // libFuzzer's workers are forks of this process: only the one that made the folder removes it.
  static const pid_t Owner = getpid();
  std::atexit([] {
    if (getpid() != Owner) return;
    std::error_code Ignored;
    std::filesystem::remove_all(GFuzzRoot, Ignored);
  });
}

// The shipped configuration, as a run generates it from the default files, kept in memory.
void LoadShippedConfig() {
  GConfig = new FConfigCacheIni();
  appAddConfigFileKind(TEXT("AI"));
  const FString Folder = FString(GetFuzzSourceDir().c_str()) + TEXT("/GloamGame/Config/");
  for (INT Index = 0; Index < appGetConfigFileKindCount(); ++Index) {
    FConfigFileKind& Kind = appGetConfigFileKind(Index);
    appStrncpy(Kind.DefaultIni, *(Folder + TEXT("Default") + Kind.Name + TEXT(".ini")), MAX_INI_FILENAME);
    appStrncpy(Kind.GeneratedIni, *(FString(TEXT("Gloam")) + Kind.Name + TEXT(".ini")), MAX_INI_FILENAME);
    FConfigFile File;
    FConfigFile::BuildFromDefaults(Kind.DefaultIni, File);
    File.NoSave = TRUE;
    GConfig->SetFile(Kind.GeneratedIni, std::move(File));
  }
}

}  // namespace

std::string GetFuzzSourceDir() { return GLOAM_FUZZ_SOURCE_DIR; }

void GloamFuzzStartup(bool bOwnUserFolders) {
  static bool bStarted = false;
  if (bStarted) return;
  bStarted = true;
  if (bOwnUserFolders) IsolateUserFolders();
  const char* Log = std::getenv("GLOAM_FUZZ_LOG");
  if (Log && *Log == '1') GLog->AddOutputDevice(new FFuzzLogDevice);

  FName::StaticInit();
  FName::RegisterHardcodedNames(GGloamHardcodedNames, GGloamHardcodedNameCount);
  LoadShippedConfig();
  UObject::StaticInit();
  RegisterGloamGameNatives();

  const FString Source(GetFuzzSourceDir().c_str());
  TArray<FString> Content;
  Content.AddItem(Source + TEXT("/GloamGame/Content/"));
  FContentRegistry::Get().SetContentFolders(Content);
  TArray<FString> Localization;
  Localization.AddItem(Source + TEXT("/GloamGame/Localization"));
  appSetLocalizationPaths(Localization);
  FuzzStartEngine();
}
