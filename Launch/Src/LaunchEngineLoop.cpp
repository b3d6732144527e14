#include "LaunchEngineLoop.h"

#include "PhysXIntegration.h"
#include "LaunchCrash.h"
#include "LaunchFrameTime.h"
#include "LaunchMain.h"
#include "LaunchPackages.h"
#include "LaunchPortServices.h"

#include "MantleDrv.h"
#include "PdApp.h"
#include "PdDisplayChanges.h"
#include "PdMantle.h"
#include "PdAppListener.h"
#include "PdBenchmark.h"
#include "PdGameWindowQueries.h"
#include "PdLauncher.h"
#include "PdLog.h"
#include "PdPresets.h"
#include "PortRegistry.h"
#include "PortSettings.h"

#include "Broadcast/BroadcastConfiguredSubscribers.h"
#include "CoreInit.h"
#include "CoreSwitches.h"
#include "D3D11Drv.h"
#include "EngineExtensions.h"
#include "EngineTestStats.h"
#include "Data/GSOConfig.h"
#include "GloamEngine.h"
#include "UnWorld.h"
#include "GloamGamePause.h"
#include "GloamNames.h"
#include "GlobalShader.h"
#include "LocalizedFileCache.h"
#include "PdLanguage.h"
#include "PdRenderSwitches.h"
#include "SystemSettings.h"
#include "PdShaderCompile.h"
#include "RHI.h"
#include "RenderingThread.h"
#include "SteamApi.h"
#include "SteamOverlayWatcher.h"
#include "UnClock.h"
#include "UnCommandLine.h"
#include "UnCompression.h"
#include "UnConfig.h"
#include "UnEngine.h"
#include "UnErrors.h"
#include "UnFile.h"
#include "UnLocalize.h"
#include "UnMoviePlayer.h"
#include "UnName.h"
#include "UnObject.h"
#include "UnOutputDevice.h"
#include "UnShaderCompiler.h"
#include "UnShaderPlatform.h"
#include "UnThreading.h"
#include "WinDrv.h"
#include "WinSystem.h"
#include "WinWindow.h"
#include "WorkerPool.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <unistd.h>

FJobListHandle GBoundDistanceJobList;

namespace {

constexpr INT MinScreenWidth = 640;
constexpr INT MinScreenHeight = 480;
// The first frames are start-up, not play: the timed run counts from the sixth on.
constexpr QWORD FramesBeforeTickTimeCounts = 5;
constexpr DOUBLE TimedRunFramesPerSecond = 30.0;
// The compatibility levels run from 1 to 5.
constexpr INT MaxCompatLevel = 5;

// The engine's own devices. They live as long as the process: the exit guard ends it without
// tearing anything down, and other threads may log until then.
FOutputDeviceFile* gEngineLog = nullptr;
FOutputDeviceConsole* gConsole = nullptr;

UBOOL gRenderBackEndCreated = FALSE;
// Mip fading speeds read from the engine configuration: [0] in, [1] out, per fade kind.
FLOAT gMipFadeInSpeed[2] = {0.3f, 2.0f};
FLOAT gMipFadeOutSpeed[2] = {0.1f, 1.0f};
// Keeps the game thread at most one frame ahead of the rendering thread.
FRenderCommandFence* gFrameFence = nullptr;

// A normal exit: the guarded main skips initialisation and ends after pre-initialisation.
void RequestNormalExit() { GIsRequestingExit = TRUE; }

FString GetBenchmarkStartMap() { return IsBenchmarkMode() ? FString(BenchmarkMapName) : FString(); }

// The engine's message box, with the game's name as its caption; its text also goes to the log.
void ShowEngineMessage(const FString& _Text) {
  warnf(TEXT("%s"), *_Text);
  MessageBox(GetPortWindowHandle(), *_Text, GameName, MB_OK);
}

// A launcher text with "%s" standing for the game's name.
FString LauncherMessage(const TCHAR* _Key) { return LauncherText(_Key).Replace(TEXT("%s"), GameName); }

// The commandlet a command line's first tokens ask for (the engine's rule: "SERVER",
// "SERVERCOMMANDLET", or "RUN" followed by the commandlet's class); empty when they ask for none.
FString FindCommandletName(const TCHAR* _CmdLine) {
  const TCHAR* Cursor = _CmdLine ? _CmdLine : TEXT("");
  FString Token;
  if (!ParseToken(Cursor, Token, FALSE)) return FString();
  if (Token == TEXT("SERVER") || Token == TEXT("SERVERCOMMANDLET")) return FString(TEXT("ServerCommandlet"));
  if (Token != TEXT("RUN")) return FString();
  FString Name;
  ParseToken(Cursor, Name, FALSE);
  return Name.IsEmpty() ? FString(TEXT("RUN")) : Name;
}

// The 32-bit build: "../Win32/" and this program's file name, with "-nolauncher". It ends this
// process whether it starts or not.
[[noreturn]] void Launch32BitExecutable() {
  PortLog("[Launcher] Launching 32-bit executable!");
  ClosePortLog();
  const std::string Executable = GetExecutablePath();
  const size_t Slash = Executable.rfind('/');
  const std::string Path = "../Win32/" + (Slash == std::string::npos ? Executable : Executable.substr(Slash + 1));
  if (!CreateProcess(Path.c_str(), "-nolauncher", true, DETACHED_PROCESS | NORMAL_PRIORITY_CLASS)) {
    MessageBox(HWND{}, *LauncherText(TEXT("Error_Launch32BitExecutable")), GameName, MB_OK);
  }
  RequestForcedExit();
}

// The engine's compatibility-level step. No benchmark of the machine exists here: the measured
// levels are those the configuration holds, the highest where it holds none. "CompatScale="
// overrides all three for this run; without it the levels are written back.
void ApplyCompatibilityLevels(const FCommandLineWords& _Words) {
  if (!GConfig) return;
  const TCHAR* const Keys[] = {TEXT("CompatLevelComposite"), TEXT("CompatLevelCPU"), TEXT("CompatLevelGPU")};
  INT Levels[3] = {MaxCompatLevel, MaxCompatLevel, MaxCompatLevel};
  for (INT Index = 0; Index < 3; ++Index) GConfig->GetInt(TEXT("AppCompat"), Keys[Index], Levels[Index], GEngineIni);
  INT Scale = 0;
  if (_Words.GetValue(TEXT("CompatScale="), Scale)) {
    const INT Level = std::clamp(Scale, 1, MaxCompatLevel);
    debugf(NAME_Init, TEXT("Compatibility level %d for this run (CompatScale=%d)"), Level, Scale);
    return;
  }
  for (INT Index = 0; Index < 3; ++Index) GConfig->SetInt(TEXT("AppCompat"), Keys[Index], Levels[Index], GEngineIni);
  GConfig->Flush(FALSE, GEngineIni);
}

void ReadBenchmarkSwitches(const FCommandLineWords& _Words, bool& _bSettingsFailed, FString& _SettingsError) {
  FString SettingsPath;
  if (_Words.GetValue(TEXT("PDSETTINGS="), SettingsPath)) {
    PortSettings Settings;
    MakeDefaultPortSettings(Settings);
    if (LoadBenchmarkSettingsFile(Settings, *SettingsPath, _SettingsError)) {
      SetPortSettingsOverride(true, Settings);
    } else {
      _bSettingsFailed = true;
    }
  }
  FString ResultsName;
  if (_Words.GetValue(TEXT("PDBENCHMARKRESULTSNAME="), ResultsName) && !SetBenchmarkResultsName(*ResultsName)) {
    warnf(TEXT("PDBENCHMARKRESULTSNAME=%s ignored: the results stay in the user folder, so the name may not hold a "
               "path"),
          *ResultsName);
  }
  INT Repeat = 0;
  if (_Words.GetValue(TEXT("PDBENCHMARKREPEAT="), Repeat) && Repeat != 0) {
    // A negative count would repeat the level for ever.
    if (Repeat > 0) {
      SetBenchmarkRepeat(true, Repeat);
    } else {
      warnf(TEXT("PDBENCHMARKREPEAT=%d ignored: a benchmark runs at least once"), Repeat);
    }
  }
  FLOAT FixedDelta = 0.f;
  if (_Words.GetValue(TEXT("PDBENCHMARKFIXEDDELTA="), FixedDelta)) {
    // Frames of no time (or less) would stop the game's clock: the run would never end.
    if (FixedDelta > 0.f) {
      GFrameTime.bUseFixedTimeStep = 1;
      GFrameTime.FixedDeltaTime = FixedDelta;
    } else {
      warnf(TEXT("PDBENCHMARKFIXEDDELTA=%f ignored: a frame must last longer than 0 s"), FixedDelta);
    }
  }
}

void ReadThreadingSwitches(const FCommandLineWords& _Words) {
  // The engine's hardware threads (the system settings may override the machine's) decide how many
  // threads record the scene; the display set-up may then switch the parallel path on.
  GSystemSettings.LoadFromIni();
  SetEngineHardwareThreads(GetPlatformLogicalProcessorCount());
  InitSceneRecordingSwitches(GNumHardwareThreads);
  GUseThreadedRendering = TRUE;
  if (VrModeEnabled) {
    GUseThreadedRendering = FALSE;
    GEngineSwitches.bScreenMessagesEnabled = FALSE;
    GEngineSwitches.bViewportDebugOverlays = FALSE;
  }
  if (_Words.HasSwitch(TEXT("NOVISJOB"))) {
    VisibilityJobEnabled = 0;
  } else if (_Words.HasSwitch(TEXT("VISJOB"))) {
    VisibilityJobEnabled = 1;
  }
}

void ReadMipFadeSpeeds() {
  if (!GConfig) return;
  for (INT Index = 0; Index < 2; ++Index) {
    GConfig->GetFloat(TEXT("Engine.Engine"), *FString::Printf(TEXT("MipFadeInSpeed%d"), Index), gMipFadeInSpeed[Index],
                      GEngineIni);
    GConfig->GetFloat(TEXT("Engine.Engine"), *FString::Printf(TEXT("MipFadeOutSpeed%d"), Index),
                      gMipFadeOutSpeed[Index], GEngineIni);
  }
}

// The game path's engine switches, unless an exit was requested.
void ReadGameSwitches(const FCommandLineWords& _Words) {
  GEngineSwitches.bDumpMovie = _Words.HasSwitch(TEXT("DUMPMOVIE"));
  INT TiledShot = 0;
  if (_Words.GetValue(TEXT("DUMPMOVIE_TILEDSHOT="), TiledShot) && TiledShot > 0) {
    GEngineSwitches.bDumpMovie = TRUE;
    GEngineSwitches.TiledShotResolution = TiledShot;
  }
  FString Matinee;
  GEngineSwitches.bMatineeScreenshotCapture =
      _Words.GetValue(TEXT("-MATINEESSCAPTURE="), Matinee) && !Matinee.IsEmpty();
  if (_Words.HasSwitch(TEXT("NOFORCEFEEDBACK"))) GEngineSwitches.bForceFeedback = FALSE;
  GIsBenchmarking = _Words.HasSwitch(TEXT("BENCHMARK"));
  if (_Words.HasSwitch(TEXT("FATALSCRIPTWARNINGS"))) GEngineSwitches.bFatalScriptWarnings = TRUE;
  if (_Words.HasSwitch(TEXT("SCRIPTSTACKONWARNINGS"))) GEngineSwitches.bScriptStackOnWarnings = TRUE;
  if (_Words.HasSwitch(TEXT("NOSTARTUPMOVIES"))) GEngineSwitches.bStartupMovies = FALSE;
  if (_Words.HasSwitch(TEXT("NOLOADTIMING"))) GEngineSwitches.bNoLoadTimeMeasurement = TRUE;
  if (_Words.HasSwitch(TEXT("LOG")) && gConsole) gConsole->Show(TRUE);
  // Settings the run changes stay in memory: nothing is written back.
  if (_Words.HasSwitch(TEXT("NOINI")) && GConfig) {
    for (const TCHAR* Ini : {GEngineIni, GGameIni, GInputIni, GUIIni, GCompatIni, GLightmassIni}) GConfig->Detach(Ini);
  }
}

void CreateProcessJobLists() {
  // The animation list, which the main tick waits for.
  JobListCreate(&GAnimationJobList, 1);
  JobListCreate(&GBoundDistanceJobList, 0);
  JobListCreate(&GCoreJobList, 1);
}

// The Steam overlay watcher and the engine's test statistics, once the engine object runs.
void CreateEngineServices() {
  CreateSteamOverlayWatcher();
  RegisterEngineTestStats();
}

}  // namespace

// ---- The engine loop object ----

INT FEngineLoop::PreInit(const TCHAR* _CmdLine) { return EngineLoopPreInit(*this, _CmdLine); }
INT FEngineLoop::Init() { return EngineLoopInit(*this); }
void FEngineLoop::Tick() { EngineLoopTick(*this); }
void FEngineLoop::EndPlay() { EngineLoopEndPlay(*this); }

bool FEngineLoop::IsGameRunningNormally() const { return ShouldSuspendInBackground() != FALSE; }

void FEngineLoop::TickPort() { PdApp_Tick(); }
bool FEngineLoop::PreInitPortApplication() { return PdApp_PreInit(); }
bool FEngineLoop::RunLauncher() { return RunPortLauncher(); }

FEngineLoop& GetEngineLoop() {
  static FEngineLoop* Loop = new FEngineLoop();
  return *Loop;
}

FOutputDeviceFile* GetEngineLogFile() { return gEngineLog; }

void RequestForcedExit() {
  WorkerPoolExit(nullptr);
  fflush(nullptr);
  _exit(ExitCodeNormal);
}

void CreateRenderBackEnd() {
  if (gRenderBackEndCreated) return;
  gRenderBackEndCreated = TRUE;
  const FCommandLineWords& Words = appCmdLineWords();
  if (Words.HasSwitch(TEXT("UseTexturePool"))) GEngineSwitches.bUseTexturePool = TRUE;
  if (!Words.HasSwitch(TEXT("nullrhi")) && FindCommandletName(appCmdLine()).IsEmpty()) {
    PortSettings Settings;
    MakeDefaultPortSettings(Settings);
    if (!GetPortSettingsOverride(Settings)) LoadPortSettings(Settings);
    // Mantle's back end renders only over a device that started; otherwise Direct3D 11 does.
    if (IsMantleSupported() && Settings.EnableMantle && InitMantleDevice() == GR_SUCCESS) {
      CreateMantleRenderBackEnd();
    } else {
      if (IsMantleSupported() && Settings.EnableMantle) {
        warnf(TEXT("Mantle did not start; rendering through Direct3D 11"));
      }
      CreateD3D11RenderBackEnd();
    }
  } else {
    RHIInit(TRUE);
  }
}

bool CreateGameWindow() {
  PortSettings Settings;
  MakeDefaultPortSettings(Settings);
  if (!GetPortSettingsOverride(Settings)) LoadPortSettings(Settings);
  FDebugLog::Printf(TEXT("Platform"), TEXT("Creating window"));
  RegisterWindowDriver();
  RegisterPdGameWindowQueries();
  return PdApp_Create(GPdAppListener, Settings);
}

INT EngineLoopPreInit(FEngineLoop& _Loop, const TCHAR* _CmdLine) {
  // Engine set-up. The engine's buffer holds the command line from here on, split once into words.
  appSetCmdLine(_CmdLine);
  const FCommandLineWords& Words = appCmdLineWords();
  FName::StaticInit();
  // The game's names take their fixed indices before any other name can be made.
  FName::RegisterHardcodedNames(GGloamHardcodedNames, GGloamHardcodedNameCount);
  InitEngineExtensions();
  // The rigid-body physics for the whole run; the main function's end shuts it down.
  FPhysXManager::Init();
  ProvidePortServices();
  appSetGameThread();
  // The engine's relative paths start from the program's folder, wherever it was started from.
  GFileManager->SetDefaultDirectory();
  GUseSeekFreeLoading = TRUE;
  GEngineSwitches.bSeekFreePackageMap = Words.HasSwitch(TEXT("SEEKFREEPACKAGEMAP"));
  GEngineSwitches.bSeekFreeLoadingServer = Words.HasSwitch(TEXT("SEEKFREELOADINGSERVER"));
  GEngineSwitches.bSeekFreeLoadingPCConsole = Words.HasSwitch(TEXT("SEEKFREELOADINGPCCONSOLE"));

  const FString CommandletName = FindCommandletName(appCmdLine());
  if (Words.HasSwitch(TEXT("FORCELOGFLUSH"))) GEngineSwitches.bForceLogFlush = TRUE;
  if (Words.HasSwitch(TEXT("BIASCOMPRESSIONFORSIZE"))) GBiasCompressionForSize = TRUE;
  if (Words.HasSwitch(TEXT("VERIFYGC"))) GEngineSwitches.bVerifyGCAssumptions = TRUE;
  if (Words.HasSwitch(TEXT("NOVERIFYGC"))) GEngineSwitches.bVerifyGCAssumptions = FALSE;
  if (Words.HasSwitch(TEXT("DEBUGFACEFX"))) GEngineSwitches.bDebugFaceFX = TRUE;
  if (Words.HasSwitch(TEXT("TRACEANIMUSAGE"))) GEngineSwitches.bTraceAnimUsage = TRUE;

  SteamAPI_Init();

  if (!gEngineLog) gEngineLog = new FOutputDeviceFile();
  // Each run's engine log starts afresh, as the port log does; the run before stays beside it.
  const FString EngineLogName = FOutputDeviceFile::GetDefaultFilename(*(appGameDir() + TEXT("Logs")));
  if (gEngineLog->GetFilename() != EngineLogName) FOutputDeviceFile::BackUpPreviousFile(*EngineLogName);
  gEngineLog->SetFilename(*EngineLogName);
  if (!gConsole) gConsole = new FOutputDeviceConsole();
  CoreInit(appCmdLine(), gEngineLog, GError, GWarn, gConsole, GFileManager, nullptr, &FConfigCacheIni::Factory);

  if (Words.HasSwitch(TEXT("firstinstall"))) RequestForcedExit();

  // The string assets' localised files, shared between them for the whole run.
  if (!GetLocalizedFileCache()) SetLocalizedFileCache(new FLocalizedFileCache);

  BuildClassRedirects(GEngineIni);

  INT ScreenWidth = 0, ScreenHeight = 0;
  GetPortPrimaryScreenSize(ScreenWidth, ScreenHeight);
  if (ScreenWidth < MinScreenWidth || ScreenHeight < MinScreenHeight) {
    ShowEngineMessage(LocalizeError(TEXT("Error_ResolutionTooLow"), TEXT("Launch")).Replace(TEXT("%s"), GameName));
    RequestNormalExit();
  }

  // Windows' Game Explorer has no counterpart here: there is nothing to add the game to or take it
  // from, and no parental control refuses it. Asking for either ends the run, as there.
  if (Words.HasSwitch(TEXT("installge")) || Words.HasSwitch(TEXT("uninstallge"))) {
    warnf(TEXT("There is no Game Explorer on this system: nothing to install or uninstall"));
    RequestNormalExit();
  }

  const char* Tenfoot = getenv("SteamTenfoot");
  const bool BigPictureMode = Tenfoot && strcmp(Tenfoot, "1") == 0;
  if (BigPictureMode) PortLog("Steam Big Picture mode active.");

  if (!_Loop.PreInitPortApplication()) {
    ShowEngineMessage(LauncherMessage(TEXT("Error_InitializingDirect3D")));
    RequestForcedExit();
  }

  InitPortPresets();

  const bool bBenchmark = Words.HasSwitch(TEXT("PDBENCHMARK"));
  if (!Words.HasSwitch(TEXT("NOLAUNCHER")) && !BigPictureMode && !bBenchmark) {
    if (!_Loop.RunLauncher()) RequestForcedExit();
    bool bRun32Bit = false;
    RegReadBoolOrDefault("Run32Bit", PortRegistryRoot, bRun32Bit, false);
    if (bRun32Bit) Launch32BitExecutable();
  }

  VrModeEnabled = Words.HasSwitch(TEXT("VR")) ? 1 : 0;
  HrssModeEnabled = Words.HasSwitch(TEXT("HRSS")) ? 1 : 0;

  if (GConfig) {
    GConfig->GetBool(TEXT("Engine.Engine"), TEXT("AllowTargetingSM2"), GEngineSwitches.bAllowTargetingSM2, GEngineIni);
  }
  PdReadShaderCompileSwitches();

  // A remote-desktop session has no counterpart here: only a commandlet skips the step.
  if (CommandletName.IsEmpty()) ApplyCompatibilityLevels(Words);

  ReadThreadingSwitches(Words);

  if (bBenchmark) {
    bool bSettingsFailed = false;
    FString SettingsError;
    ReadBenchmarkSwitches(Words, bSettingsFailed, SettingsError);
    if (bSettingsFailed) {
      MessageBox(HWND{}, *SettingsError, TEXT("Gloam - Benchmark"), MB_OK);
      return 1;
    }
    SetBenchmarkMode(true);
    SetBenchmarkStartPending(true);
    SetBenchmarkResultsWanted(true, true);
    SetBenchmarkExitWhenDone(true);
  }

  {
    PortSettings Settings;
    MakeDefaultPortSettings(Settings);
    if (!GetPortSettingsOverride(Settings)) LoadPortSettings(Settings);
    HighQualityDepthOfField = Settings.DOFQuality != 0 ? 1 : 0;
  }

  CreateRenderBackEnd();
  InitShaderCompilingManager();
  RegisterNativeClasses();

  // No commandlet is built into the game: a commandlet run ends after the engine's services.
  const bool bCommandlet = !CommandletName.IsEmpty();
  CreateProcessJobLists();

  GIsClient = GIsServer = GIsEditor = GIsUCC = TRUE;
  if (bCommandlet || Words.HasSwitch(TEXT("CookPackages"))) LoadStartupPackages();

  if (bCommandlet) {
    GIsClient = GIsServer = GIsEditor = FALSE;
    if (CommandletName == TEXT("MAKE") || CommandletName == TEXT("MAKECOMMANDLET")) {
      warnf(TEXT("Make is not supported in this mode."));
    } else {
      warnf(TEXT("Failed to find a commandlet named '%s'"), *CommandletName);
    }
    RequestNormalExit();
    return 0;
  }

  // The game's path: a client, neither server, editor nor tool.
  GIsClient = TRUE;
  GIsServer = GIsEditor = GIsUCC = FALSE;
  if (!GIsRequestingExit) ReadGameSwitches(Words);

  if (!CreateGameWindow()) {
    ShowEngineMessage(LauncherMessage(TEXT("Error_InitializingDirect3D")));
    RequestForcedExit();
  }

  if (Words.HasSwitch(TEXT("ONETHREAD"))) GUseThreadedRendering = FALSE;
  ReadMipFadeSpeeds();

  if (GUseThreadedRendering) StartRenderingThread();
  return 0;
}

INT EngineLoopInit(FEngineLoop& _Loop) {
  FDebugLog::Printf(TEXT("EngineLoop"), TEXT("Initializing"));
  const FCommandLineWords& Words = appCmdLineWords();
  if (Words.HasSwitch(TEXT("logasync"))) GEngineSwitches.bLogAsyncLoading = TRUE;

  FDebugLog::Printf(TEXT("EngineLoop"), TEXT("Loading global shader map"));
  GetGlobalShaderMap(GetRHIShaderPlatform());

  FDebugLog::Printf(TEXT("EngineLoop"), TEXT("Loading startup packages"));
  LoadStartupPackages();

  RegisterPortBenchmark();
  UEngine* Engine = UEngine::CreateEngine();
  if (!Engine) {
    FDebugLog::Printf(TEXT("EngineLoop"), TEXT("The engine object cannot be made"));
    return 1;
  }
  UGloamEngine* GloamEngine = Cast<UGloamEngine>(Engine);
  static FHookRegistration StartMapOverride;
  if (!StartMapOverride.IsActive()) {
    StartMapOverride = GGloamStartMapOverride.Add([](FString& _OutMap) {
      _OutMap = GetBenchmarkStartMap();
      return !_OutMap.IsEmpty();
    });
  }
  // A benchmark keeps the saves closed while it is pending, runs or reports.
  static FHookRegistration PortBusy;
  if (!PortBusy.IsActive()) PortBusy = UGloamEngine::OnIsPortBusy.Add([] { return AnyPortStateFlagSet(); });

  // The engine's thread rule; the worker pool sizes itself by the processors already.
  if (Words.HasSwitch(TEXT("USEALLAVAILABLECORES"))) GEngineSwitches.bUseAllAvailableCores = TRUE;
  if (Words.HasSwitch(TEXT("nosound")) || GIsBenchmarking) Engine->bUseSound = FALSE;
  if (Words.HasSwitch(TEXT("NoTextureStreaming"))) Engine->bUseTextureStreaming = FALSE;
  if (Words.HasSwitch(TEXT("SkipTextureStreaming"))) Engine->bSkipTextureStreaming = TRUE;
  if (GloamEngine && Words.HasSwitch(TEXT("noailogging"))) GloamEngine->mbDisableAILogging = TRUE;
  if (Words.HasSwitch(TEXT("GSOUSETEMPLATEVALUE"))) SmartObjectTemplateValueFlag = 1;

  // The bus's configured subscribers come first: the first map's level script joins them by name
  // as the engine object loads it.
  LoadConfiguredSubscribers();
  if (!Engine->Init()) {
    FDebugLog::Printf(TEXT("EngineLoop"), TEXT("The engine object failed to start"));
    return 1;
  }

  CreateEngineServices();

  GFrameTime.Reset(appSeconds());
  _Loop.MaxFrameCount = 0;
  _Loop.MaxTickTime = 0.0;
  _Loop.TotalTickTime = 0.0;
  _Loop.LastFrameCycles = appCycles64();

  FLOAT Seconds = 0.f;
  if (Words.GetValue(TEXT("SECONDS="), Seconds) && Seconds > 0.f) {
    _Loop.MaxTickTime = Seconds;
    _Loop.MaxFrameCount = (QWORD)(Seconds * TimedRunFramesPerSecond);
  }
  FLOAT FramesPerSecond = 0.f;
  const bool bFrameRateGiven = Words.GetValue(TEXT("FPS="), FramesPerSecond) && FramesPerSecond > 0.f;
  if (bFrameRateGiven) GFrameTime.FixedDeltaTime = 1.0 / FramesPerSecond;
  if (GloamEngine) GloamEngine->mFrameRate = bFrameRateGiven ? (INT)FramesPerSecond : 30;
  FString ExecFile;
  if (Words.GetValue(TEXT("EXEC="), ExecFile)) {
    if (GloamEngine) GloamEngine->RunExecFileWhenReady(ExecFile);
    else warnf(TEXT("EXEC=%s not run: there is no player to run it"), *ExecFile);
  }

  GIsRunning = TRUE;
  FDebugLog::Printf(TEXT("EngineLoop"), TEXT(">>>>>>>>>>>>>> Initial startup: %.2fs <<<<<<<<<<<<<<<"),
                    appSeconds() - GStartTime);

  FString TestMovie;
  const bool bTestMovie = Words.GetValue(TEXT("movietest="), TestMovie);
  if (bTestMovie || Words.HasSwitch(TEXT("movietest"))) {
    appSetLanguageExt(*GetSteamLanguageExt());
    if (!TestMovie.IsEmpty() && GFullScreenMovie && GFullScreenMovie->PlayMovie(MM_LoadMap, *TestMovie)) {
      GFullScreenMovie->WaitForMovie();
    }
  }

  FDebugLog::Printf(TEXT("EngineLoop"), TEXT("Initialized"));
  return 0;
}

void EngineLoopEndPlay(FEngineLoop& /*_Loop*/) {
  if (GWorld) GWorld->CleanupWorld();
}

void EngineLoopTick(FEngineLoop& _Loop) {
  if (GIsRequestingExit) return;
  if (GLog) GLog->Flush();
  if ((GIsBenchmarking && _Loop.MaxFrameCount > 0 && GFrameCounter > _Loop.MaxFrameCount) ||
      (_Loop.MaxTickTime > 0.0 && _Loop.TotalTickTime > _Loop.MaxTickTime)) {
    FDebugLog::Printf(TEXT("EngineLoop"), TEXT("Timed run ended after %llu frames, %.2fs"),
                      (unsigned long long)GFrameCounter, _Loop.TotalTickTime);
    debugf(NAME_Log, TEXT("Timed run ended after %llu frames, %.2fs"), (unsigned long long)GFrameCounter,
           _Loop.TotalTickTime);
    if (UGloamEngine* GloamEngine = Cast<UGloamEngine>(GEngine)) GloamEngine->OnTimedRunEnded();
    RequestNormalExit();
    return;
  }

  const DOUBLE IdleBefore = GFrameTime.IdleSeconds;
  GFrameTime.Update();
  GDeltaTime = GFrameTime.DeltaTime;
  GUnclampedDeltaTime = GFrameTime.UnclampedDeltaTime;

  // The rendering thread's fence: the game thread waits for the last frame's commands before it
  // sends this frame's. The frame's length for the statistics.
  if (!gFrameFence) gFrameFence = new FRenderCommandFence();
  gFrameFence->Wait();
  gFrameFence->BeginFence();
  const QWORD Cycles = appCycles64();
  _Loop.LastFrameSeconds = (DOUBLE)(Cycles - _Loop.LastFrameCycles) * GSecondsPerCycle;
  _Loop.LastFrameCycles = Cycles;

  GAnimationJobList.Wait();
  WindowDriverInputFlag = 0;
  // A device switch is news for one frame.
  GInputDeviceChanged = 0;
  PdApp_Tick();

  const FLOAT DeltaSeconds = (FLOAT)GFrameTime.DeltaTime;
  if (GEngine) GEngine->Tick(DeltaSeconds);
  if (GDynamicRHI) GDynamicRHI->Tick(DeltaSeconds);
  // Without a rendering thread the loop runs the rendering side's per-frame work itself.
  if (!GIsThreadedRendering) TickRenderingTickables();

  ++GFrameCounter;
  if (GFrameCounter > FramesBeforeTickTimeCounts) _Loop.TotalTickTime += GFrameTime.DeltaTime;

  // The engine's bookkeeping: the frame's idle time, the foreground test, and the console commands
  // other threads queued.
  _Loop.LastFrameIdleSeconds = GFrameTime.IdleSeconds - IdleBefore;
  _Loop.bForeground = GetForegroundWindow() != HWND{};
  if (GIsEditor && !_Loop.bForeground) appSleep(0.005f);
  RunQueuedConsoleCommands();
}
