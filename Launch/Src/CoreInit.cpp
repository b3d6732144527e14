/*
 * Brings the engine's core up in one ordered pass. CoreInit takes the command line as words,
 * settles the configuration subfolder and the file names from them, attaches the log devices,
 * seeds the subfolder, creates the configuration cache, checks the files, then starts the
 * platform, the object system and the language. The steps hand over their results through global
 * name buffers and GConfig, so their order matters: ConfigSubfolder before the names, the names
 * before the checks, GConfig before whatever reads a setting. Just the root folder is guarded by a
 * lock; the other state here is written without one.
 */
#include "CoreInit.h"

#include "D3D11.h"

#include "CoreSwitches.h"
#include "PdLanguage.h"
#include "PdLog.h"
#include "PdScreenSpaceReflection.h"
#include "PdMonitor.h"
#include "NimbrelSubsystem.h"
#include "UnCString.h"
#include "UnClock.h"
#include "UnCommandLine.h"
#include "UnContentRegistry.h"
#include "UnCoreGlobals.h"
#include "UnErrors.h"
#include "UnFile.h"
#include "UnLocalize.h"
#include "UnName.h"
#include "UnObject.h"
#include "UnOutputDevice.h"
#include "UnRandom.h"
#include "UnThreading.h"
#include "WinProcessor.h"
#include "WinSystem.h"
#include "WorkerPool.h"

#include <ctime>
#include <mutex>

TCHAR ConfigSubfolder[ConfigSubfolderChars] = {};
TCHAR GD3D11CompatIni[MAX_INI_FILENAME] = {};
TCHAR GD3D11LightmassIni[MAX_INI_FILENAME] = {};
TCHAR GD3D11EngineIni[MAX_INI_FILENAME] = {};
TCHAR GD3D11GameIni[MAX_INI_FILENAME] = {};
TCHAR GD3D11InputIni[MAX_INI_FILENAME] = {};
TCHAR GD3D11UIIni[MAX_INI_FILENAME] = {};


namespace {

const TCHAR* const DefaultConfigRootFolder = TEXT("../../");

std::mutex gConfigRootMutex;
FString gConfigRootFolder(DefaultConfigRootFolder);

// Filled by CoreInit from the primary screen alone, so its three pairs of sizes hold the same
// numbers.
FCoreScreenMetrics gScreenMetrics;
int32 gLogicalProcessorCount = 0;

// The kinds in the order their names are set and checked.
struct FConfigKindNames {
  // The middle part of each file name: "Engine" gives DefaultEngine.ini, GloamEngine.ini and
  // D3D11/D3D11Engine.ini.
  const TCHAR* Kind;
  const TCHAR* DefaultSwitch;
  const TCHAR* GeneratedSwitch;
  // The three buffers are globals that the table only points to. Each must hold MAX_INI_FILENAME
  // TCHARs, the bound passed with each write.
  TCHAR* DefaultIni;
  TCHAR* GeneratedIni;
  TCHAR* D3D11Ini;
};
// A row added here joins the naming loops and both check passes without further code.
const FConfigKindNames ConfigKinds[] = {
    {TEXT("Compat"), TEXT("DEFCOMPATINI="), TEXT("COMPATINI="), GDefaultCompatIni, GCompatIni, GD3D11CompatIni},
    {TEXT("Lightmass"), TEXT("DEFLIGHTMASSINI="), TEXT("LIGHTMASSINI="), GDefaultLightmassIni, GLightmassIni,
     GD3D11LightmassIni},
    {TEXT("Engine"), TEXT("DEFENGINEINI="), TEXT("ENGINEINI="), GDefaultEngineIni, GEngineIni, GD3D11EngineIni},
    {TEXT("Game"), TEXT("DEFGAMEINI="), TEXT("GAMEINI="), GDefaultGameIni, GGameIni, GD3D11GameIni},
    {TEXT("Input"), TEXT("DEFINPUTINI="), TEXT("INPUTINI="), GDefaultInputIni, GInputIni, GD3D11InputIni},
    {TEXT("UI"), TEXT("DEFUIINI="), TEXT("UIINI="), GDefaultUIIni, GUIIni, GD3D11UIIni},
};

// The game's own kinds: named like the engine's, beside them, with neither switches nor a
// Direct3D 11 file.
const TCHAR* const GameConfigKinds[] = {TEXT("AI")};

// A result without a case of its own reads as a failed check.
const TCHAR* DescribeIniCheck(EIniCheckResult _Result) {
  switch (_Result) {
    case INICHECK_UpToDate:
      return TEXT("up to date");
    case INICHECK_Updated:
      return TEXT("updated");
    case INICHECK_KeptOutdated:
      return TEXT("outdated, kept");
    case INICHECK_NoDefault:
      return TEXT("no default file");
    case INICHECK_Failed:
    default:
      return TEXT("check failed");
  }
}

// With "NOAUTOINIUPDATE" the player decides whether an outdated file is replaced.
UBOOL AskToReplaceOutdatedIni(const TCHAR* _GeneratedFile, const TCHAR* _OtherFile) {
  // CoreInit adds this function to GIniUpdateConfirmation before it checks the files, so the
  // question can be asked during that check.
  return GWarn->YesNof(TEXT("The configuration file %s is older than %s. Replace it with an updated one?"),
                       _GeneratedFile, _OtherFile);
}

// The settings are read at each call, so a change made after start-up counts from the next reading
// on.
bool IsNearClipReduced() { return IsPortSpanningMode() || GetPortSettings().Stereoscopic3D != 0; }

bool IsScreenSpaceReflectionOn() { return GetPortSettings().ScreenSpaceReflection != 0; }

void SetIniName(TCHAR* _Dest, const FString& _Path) { appStrncpy(_Dest, *_Path, MAX_INI_FILENAME); }

}  // namespace

// Normalises the folder so that names can be appended to it directly: "C:\Games" is stored as
// "C:/Games/".
void SetConfigRootFolder(const TCHAR* _Folder) {
  FString Folder(_Folder && *_Folder ? _Folder : DefaultConfigRootFolder);
  Folder = Folder.Replace(TEXT("\\"), TEXT("/"));
  if (!Folder.EndsWith(TEXT("/"))) Folder += TEXT("/");
  // The new string is finished before the lock is taken, so a reader gets the old folder or the
  // new one, never a half-normalised one.
  std::lock_guard<std::mutex> Lock(gConfigRootMutex);
  gConfigRootFolder = Folder;
}

// Returns a copy made under the lock; a reference would let a caller read the string while
// SetConfigRootFolder replaces it.
FString GetConfigRootFolder() {
  std::lock_guard<std::mutex> Lock(gConfigRootMutex);
  return gConfigRootFolder;
}

FString GetConfigFolder(bool _bWithSubfolder) {
  FString Folder = GetConfigRootFolder() + GameName + TEXT("Game/Config/");
  // ConfigSubfolder is kept without a closing slash, so one is added here: "Test" gives
  // "../../GloamGame/Config/Test/" with the default root.
  if (_bWithSubfolder && ConfigSubfolder[0]) Folder += FString(ConfigSubfolder) + TEXT("/");
  return Folder;
}

// On false _Value is left untouched, so a caller must fill it itself or give up, as the callers
// below do.
bool ReadPathSwitch(const FCommandLineWords& _Words, const TCHAR* _Switch, TCHAR* _Value, int32 _MaxLen) {
  FString Value;
  if (!_Words.GetValue(_Switch, Value, FALSE) || Value.IsEmpty()) return false;
  appStrncpy(_Value, *Value, _MaxLen);
  return true;
}

void InitConfigSubfolder(const FCommandLineWords& _Words) {
  // Cleared first, so a missing or refused switch leaves no subfolder, not an earlier one.
  ConfigSubfolder[0] = 0;
  // As large as ConfigSubfolder. The steps below swap one character for another or shorten the
  // text, so the final copy fits.
  TCHAR Value[ConfigSubfolderChars];
  if (!ReadPathSwitch(_Words, TEXT("CONFIGSUBDIR="), Value, ARRAY_COUNT(Value))) return;

  // Backslashes are turned first because the tests below look for '/' only; without this
  // "..\Other" would pass them.
  FString Subfolder = FString(Value).Replace(TEXT("\\"), TEXT("/"));
  // A subfolder is a folder inside the configuration folder; anything that leads out of it is bad
  // input, not a place to write configuration files.
  const bool bAbsolute = Subfolder.StartsWith(TEXT("/")) || (Subfolder.Len() > 1 && Subfolder[1] == ':');
  // The four tests cover ".." as the whole value, at the start, at the end and in the middle:
  // "..", "../A", "A/..", "A/../B". Dots inside a name, as in "A..B", are accepted.
  const bool bLeavesFolder =
      Subfolder == TEXT("..") || Subfolder.StartsWith(TEXT("../")) || Subfolder.EndsWith(TEXT("/..")) ||
      Subfolder.InStr(TEXT("/../")) != INDEX_NONE;
  if (bAbsolute || bLeavesFolder) {
    warnf(TEXT("CONFIGSUBDIR=%s ignored: the subfolder must lie inside the configuration folder"), Value);
    return;
  }
  while (Subfolder.EndsWith(TEXT("/"))) Subfolder = Subfolder.LeftChop(1);
  appStrcpy(ConfigSubfolder, *Subfolder);
}

void InitConfigFileNames(const FCommandLineWords& _Words) {
  // Includes the subfolder when one is set, so InitConfigSubfolder must have run before.
  const FString Folder = GetConfigFolder();
  for (const FConfigKindNames& Kind : ConfigKinds) {
    // The buffer is filled by the switch if there is one, and the standard name is built only
    // otherwise. A switch's path is taken as given, without the folder: "ENGINEINI=My.ini" makes
    // GEngineIni "My.ini".
    if (!ReadPathSwitch(_Words, Kind.DefaultSwitch, Kind.DefaultIni, MAX_INI_FILENAME)) {
      SetIniName(Kind.DefaultIni, Folder + TEXT("Default") + Kind.Kind + TEXT(".ini"));
    }
    if (!ReadPathSwitch(_Words, Kind.GeneratedSwitch, Kind.GeneratedIni, MAX_INI_FILENAME)) {
      SetIniName(Kind.GeneratedIni, Folder + GameName + Kind.Kind + TEXT(".ini"));
    }
  }
  for (const FConfigKindNames& Kind : ConfigKinds) {
    SetIniName(Kind.D3D11Ini, Folder + TEXT("D3D11/D3D11") + Kind.Kind + TEXT(".ini"));
  }
  for (const TCHAR* Name : GameConfigKinds) {
    // The engine keeps the record and hands out a reference to fill in; CheckConfigFiles finds it
    // again by the same name.
    FConfigFileKind& Kind = appAddConfigFileKind(Name);
    SetIniName(Kind.DefaultIni, Folder + TEXT("Default") + Name + TEXT(".ini"));
    SetIniName(Kind.GeneratedIni, Folder + GameName + Name + TEXT(".ini"));
  }
}

int32 SeedConfigSubfolder() {
  if (!ConfigSubfolder[0]) return 0;
  const FString Subfolder = GetConfigFolder(true);
  TArray<FString> Present;
  GFileManager->FindFiles(Present, *(Subfolder + TEXT("*.ini")), TRUE, FALSE);
  // One "*.ini" file is enough to leave the folder alone, so files changed there are not
  // overwritten at the next start, and a partly filled folder is not completed.
  if (Present.Num() > 0) return 0;

  if (!GFileManager->MakeDirectory(*Subfolder, TRUE)) {
    warnf(TEXT("Cannot create the configuration subfolder %s"), *Subfolder);
    return 0;
  }
  // The parameter false leaves the subfolder out, which makes this the source of the copies and
  // not their target.
  const FString Folder = GetConfigFolder(false);
  TArray<FString> Sources;
  GFileManager->FindFiles(Sources, *(Folder + TEXT("*.ini")), TRUE, FALSE);
  int32 Copied = 0;
  for (const FString& Name : Sources) {
    // A file that fails to copy is missing there; the check rebuilds its generated file later.
    if (GFileManager->Copy(*(Subfolder + Name), *(Folder + Name))) {
      ++Copied;
    } else {
      warnf(TEXT("Cannot copy %s into the configuration subfolder %s"), *Name, *Subfolder);
    }
  }
  return Copied;
}

// Works in two passes, because the check against the default can replace a generated file. The
// Direct3D 11 values go on afterwards, onto the final file.
void CheckConfigFiles() {
  const auto CheckAgainstDefault = [](const TCHAR* _GeneratedIni, const TCHAR* _DefaultIni) {
    const EIniCheckResult Result = appCheckIniForOutdatedness(_GeneratedIni, _DefaultIni, INICHECK_Default);
    // Only a failed check is a warning; an outdated file that was kept, or a missing default, is
    // just logged.
    if (Result == INICHECK_Failed) {
      warnf(TEXT("Configuration %s: %s against %s"), _GeneratedIni, DescribeIniCheck(Result), _DefaultIni);
    } else {
      debugf(NAME_Init, TEXT("Configuration %s: %s"), _GeneratedIni, DescribeIniCheck(Result));
    }
  };
  for (const FConfigKindNames& Kind : ConfigKinds) CheckAgainstDefault(Kind.GeneratedIni, Kind.DefaultIni);
  for (const TCHAR* Name : GameConfigKinds) {
    const FConfigFileKind* Kind = appFindConfigFileKind(Name);
    // Skips a kind that was not registered or has no name yet, as when InitConfigFileNames has not
    // run.
    if (Kind && Kind->GeneratedIni[0]) CheckAgainstDefault(Kind->GeneratedIni, Kind->DefaultIni);
  }
  for (const FConfigKindNames& Kind : ConfigKinds) {
    const EIniCheckResult Result = appCheckIniForOutdatedness(Kind.GeneratedIni, Kind.D3D11Ini, INICHECK_Overlay);
    // Other results stay silent here, so the log names an overlay only when it was applied or
    // failed.
    if (Result == INICHECK_Updated) {
      debugf(NAME_Init, TEXT("Configuration %s: %s applied"), Kind.GeneratedIni, Kind.D3D11Ini);
    } else if (Result == INICHECK_Failed) {
      warnf(TEXT("Configuration %s: %s against %s"), Kind.GeneratedIni, DescribeIniCheck(Result), Kind.D3D11Ini);
    }
  }
}

void InitCoreLanguage(const FCommandLineWords& _Words) {
  FString Language;
  if (_Words.GetValue(TEXT("LANGUAGEFORCOOKING="), Language, FALSE) && !Language.IsEmpty()) {
    if (!appSetLanguageExt(*Language)) {
      warnf(TEXT("LANGUAGEFORCOOKING=%s ignored: not a known language"), *Language);
      appSetLanguageExt(*GetSteamLanguageExt());
      return;
    }
    if (_Words.HasSwitch(TEXT("firstinstall")) && GConfig) {
      // Stores the language the engine accepted, not the raw switch text, and the flush puts it in
      // the file at once. GConfig may be null, in which case the language holds for this run only.
      GConfig->SetString(TEXT("Engine.Engine"), TEXT("Language"), appGetLanguageExt(), GEngineIni);
      GConfig->Flush(FALSE, GEngineIni);
    }
    return;
  }
  appSetLanguageExt(*GetSteamLanguageExt());
}

const FCoreScreenMetrics& GetCoreScreenMetrics() { return gScreenMetrics; }

// The order of the steps below is part of the contract; move one only after checking which globals
// it reads and which it sets.
void CoreInit(const TCHAR* _CmdLine, FOutputDevice* _Log, FOutputDeviceError* _Error, FFeedbackContext* _Warn,
              FOutputDeviceConsole* _Console, FFileManager* _FileManager, FOutputDevice* _Callback,
              FConfigCacheFactory _ConfigFactory) {
  if (_Error) GError = _Error;
  if (_Warn) GWarn = _Warn;
  if (_FileManager) GFileManager = _FileManager;
  appSetCmdLine(_CmdLine);
  const TCHAR* CmdLine = appCmdLine();
  // Valid only after appSetCmdLine above; the switches read from here on come from these words.
  const FCommandLineWords& Words = appCmdLineWords();
  appStrcpy(GErrorTitle, TEXT("Fatal error!\r\n\r\n"));
  INT ScreenWidth = 0, ScreenHeight = 0;
  GetPortPrimaryScreenSize(ScreenWidth, ScreenHeight);
  gScreenMetrics = FCoreScreenMetrics{ScreenWidth, ScreenHeight, ScreenWidth, ScreenHeight, ScreenWidth, ScreenHeight};
  // Static, so the registration outlives this call; the IsActive test keeps a repeated call from
  // adding a second reader. The two registrations further down work alike.
  static FHookRegistration NearClipReading;
  if (!NearClipReading.IsActive()) NearClipReading = gNearClipReducedHook.Add(&IsNearClipReduced);
  static FHookRegistration ReflectionSettingReading;
  if (!ReflectionSettingReading.IsActive()) {
    ReflectionSettingReading = gScreenSpaceReflectionSettingReader.Add([](UBOOL& _bOn) {
      _bOn = IsScreenSpaceReflectionOn();
      return true;
    });
  }

  InitConfigSubfolder(Words);
  InitConfigFileNames(Words);

  OpenPortLog();

  if (Words.HasSwitch(TEXT("CODERMODE"))) {
    GIsCoderMode = TRUE;
    GUseSeekFreeLoading = FALSE;
  }
  if (Words.HasSwitch(TEXT("BUILDMACHINE"))) GIsBuildMachine = TRUE;
  GLog->AddOutputDevice(_Log);
  GLog->AddOutputDevice(_Console);
  GLog->AddOutputDevice(_Callback);

  // Must come before CheckConfigFiles, so that the checks find the copied files in a new
  // subfolder.
  SeedConfigSubfolder();

  if (Words.HasSwitch(TEXT("WARNINGSASERRORS"))) GWarn->TreatWarningsAsErrors = TRUE;
  if (Words.HasSwitch(TEXT("UNATTENDED"))) GIsUnattended = TRUE;
  if (Words.HasSwitch(TEXT("SILENT"))) GIsSilent = TRUE;
  if (Words.HasSwitch(TEXT("FULLLOC"))) GIsFullLocalization = TRUE;
  if (Words.HasSwitch(TEXT("LOG")) && _Console) _Console->Show(TRUE);

  const FString Version = FormatVersionText();
  FDebugLog::Printf(TEXT("Main"), TEXT("Version: %s"), *Version);
  FDebugLog::Printf(TEXT("Main"), TEXT("Command line: %s"), CmdLine);
  FDebugLog::Printf(TEXT("Main"), TEXT("Base directory: %s"), appBaseDir());
  debugf(NAME_Init, TEXT("Version: %s"), *Version);
  debugf(NAME_Init, TEXT("Command line: %s"), CmdLine);
  debugf(NAME_Init, TEXT("Base directory: %s"), appBaseDir());

  INT PreferredProcessor = INDEX_NONE;
  if (Words.GetValue(TEXT("PREFERPROCESSOR="), PreferredProcessor)) {
    // Negative numbers are refused before the cast, which would turn -1 into 4294967295. The call
    // itself answers (uint32_t)-1 on failure, so the preference is recorded only once it has taken
    // effect.
    if (PreferredProcessor >= 0 && SetThreadIdealProcessor((uint32_t)PreferredProcessor) != (uint32_t)-1) {
      GPreferredGameThreadProcessor = PreferredProcessor;
      debugf(NAME_Init, TEXT("Ideal processor of the game thread: %d"), PreferredProcessor);
    } else {
      warnf(TEXT("PREFERPROCESSOR=%d ignored: the process cannot run on that processor"), PreferredProcessor);
    }
  }

  // Without a factory the engine's own cache is made. GConfig is first set up here, so steps that
  // read settings belong below.
  GConfig = (_ConfigFactory ? _ConfigFactory : &FConfigCacheIni::Factory)();

  // Both flags and the confirmation hook are set before CheckConfigFiles, the step they are meant
  // to steer.
  if (Words.HasSwitch(TEXT("REGENERATEINIS"))) GForceRegenerateInis = TRUE;
  if (Words.HasSwitch(TEXT("NOAUTOINIUPDATE"))) GNoAutoIniUpdate = TRUE;
  static FHookRegistration IniConfirmation;
  if (!IniConfirmation.IsActive()) IniConfirmation = GIniUpdateConfirmation.Add(&AskToReplaceOutdatedIni);
  CheckConfigFiles();

  GConfig->GetBool(TEXT("LogFiles"), TEXT("LogTimes"), GPrintLogTimes, GEngineIni);
  // Read after the configuration so that a switch overrides the file. With both switches given,
  // LOGTIMES wins.
  if (Words.HasSwitch(TEXT("LOGTIMES"))) {
    GPrintLogTimes = TRUE;
  } else if (Words.HasSwitch(TEXT("NOLOGTIMES"))) {
    GPrintLogTimes = FALSE;
  }

  // Needs GConfig, from which it reads a window driver setting.
  PlatformInit();

  // The game's hard-coded names come between the name table and the object system; they are
  // registered by their own start-up step once they exist.
  UObject::StaticInit();

  InitCoreLanguage(Words);

  FContentRegistry::StaticInit();
  FNimbrelSubsystem::StaticInit();
}

void PlatformInit() {
  // The seed has a resolution of one second, so two starts within the same second share a random
  // sequence.
  appSrand((INT)time(nullptr));
  // The system timer period needs no change: Linux sleeps and timers already resolve far below
  // the millisecond the game asks for.

  FSystemInfo SystemInfo;
  GetSystemInfo(&SystemInfo);
  FDebugLog::Printf(TEXT("Platform"), TEXT("CPU Page size=%i, Processors=%i"), (INT)SystemInfo.PageSize,
                    (INT)SystemInfo.NumberOfProcessors);
  gLogicalProcessorCount = (int32)SystemInfo.NumberOfProcessors;
  // The reciprocal of the seconds per cycle, in millions: 1e-7 seconds per cycle is logged as 10
  // MHz.
  FDebugLog::Printf(TEXT("Platform"), TEXT("High frequency timer resolution =%f MHz"), 1e-6 / GSecondsPerCycle);

  // Without a configuration cache the flag keeps the value it had.
  if (GConfig) {
    GConfig->GetBool(TEXT("WinDrv.WindowsClient"), TEXT("ParanoidDeviceLostChecking"), GParanoidDeviceLostChecking,
                     GEngineIni);
  }

  // Direct3D 11 is part of every Windows the game runs on.
  RegisterD3D11Runtime();
  WorkerPoolStartForCpu();
}

int32 GetPlatformLogicalProcessorCount() { return gLogicalProcessorCount; }
