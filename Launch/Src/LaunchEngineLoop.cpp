#include "LaunchEngineLoop.h"

#include "LaunchFrameTime.h"
#include "LaunchPackages.h"

#include "PdApp.h"
#include "PdBenchmark.h"
#include "PdLog.h"
#include "PortSettings.h"

#include "CoreInit.h"
#include "CoreSwitches.h"
#include "D3D11Drv.h"
#include "EngineTestStats.h"
#include "GSOConfig.h"
#include "GloamEngine.h"
#include "GloamGameInfo.h"
#include "GlobalShader.h"
#include "LaunchMain.h"
#include "NimbrelSubsystem.h"
#include "PdRenderSwitches.h"
#include "PdShaderCompile.h"
#include "RHI.h"
#include "RenderingThread.h"
#include "SteamApi.h"
#include "SteamOverlayWatcher.h"
#include "UnClock.h"
#include "UnCommandLine.h"
#include "UnCompression.h"
#include "UnConfig.h"
#include "UnContentRegistry.h"
#include "UnEngine.h"
#include "UnErrors.h"
#include "UnFile.h"
#include "UnLocalize.h"
#include "UnName.h"
#include "UnObject.h"
#include "UnOutputDevice.h"
#include "UnShaderCompiler.h"
#include "UnShaderPlatform.h"
#include "UnThreading.h"
#include "WinDrv.h"
#include "WorkerPool.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

QWORD GMaxFrameCount = 0;
DOUBLE GMaxTickTime = 0.0;
DOUBLE GTotalTickTime = 0.0;
INT GFrameTimeCatchUp = 0;
FGameEngineRunningQuery GGameEngineRunningNormally = nullptr;
FRenderBackEndTick GRenderBackEndTick = nullptr;
FPreInitStepObserver GPreInitStepObserver = nullptr;
FJobListHandle GBoundDistanceJobList;

namespace {

const TCHAR* const GameName = TEXT("Gloam");
constexpr INT MinScreenWidth = 640;
constexpr INT MinScreenHeight = 480;
constexpr INT MaxParallelRenderContexts = 5;
// The frame-time update counts the first frames as start-up, not play.
constexpr QWORD FramesBeforeTickTimeCounts = 5;
constexpr DOUBLE TimedRunFramesPerSecond = 30.0;

// The engine's own devices. They live as long as the process: the exit guard ends it without
// tearing anything down, and other threads may log until then.
FOutputDeviceFile* gEngineLog = nullptr;
FOutputDeviceConsole* gConsole = nullptr;

UBOOL gRenderBackEndCreated = FALSE;
// Mip fading speeds read from the engine configuration: [0] in, [1] out, per fade kind.
FLOAT gMipFadeInSpeed[2] = {0.3f, 2.0f};
FLOAT gMipFadeOutSpeed[2] = {0.1f, 1.0f};

void Step(const TCHAR* _Name) {
  if (GPreInitStepObserver) GPreInitStepObserver(_Name);
}

void RequestNormalExit() { GIsRequestingExit = TRUE; }

FString GetBenchmarkStartMap() { return IsBenchmarkMode() ? FString(BenchmarkMapName) : FString(); }

bool AlwaysTrue() { return true; }
bool AlwaysFalse() { return false; }
void NoPresets() {}

void LogMessage(const TCHAR* _Caption, const TCHAR* _Text) {
  PortLog("[%s] %s", _Caption, _Text);
  warnf(TEXT("%s: %s"), _Caption, _Text);
}

void EndProcessNow() {
  WorkerPoolExit(nullptr);
  EndGuardedMain(ExitCodeNormal);
}

// The localised text with "%s" standing for the game's name.
FString LocalizedMessage(const TCHAR* _Key) {
  return LocalizeError(_Key, TEXT("Launch")).Replace(TEXT("%s"), GameName);
}

void InitObjectSystem() {
  // The game's hard-coded names come between the name table and the object system; they are
  // registered by their own start-up step once they exist.
  UObject::StaticInit();
}

void InitRemainingServices() {
  FContentRegistry::StaticInit();
  FNimbrelSubsystem::StaticInit();
}

bool IsCommandletToken(const FString& _Token) {
  return _Token == TEXT("RUN") || _Token == TEXT("SERVERCOMMANDLET") || _Token == TEXT("MAKE") ||
         _Token == TEXT("MAKECOMMANDLET");
}

void ReadBenchmarkSwitches(const TCHAR* _CmdLine, bool& _bSettingsFailed, FString& _SettingsError) {
  FString SettingsPath;
  if (Parse(_CmdLine, TEXT("PDSETTINGS="), SettingsPath)) {
    PortSettings Settings;
    MakeDefaultPortSettings(Settings);
    if (LoadBenchmarkSettingsFile(Settings, *SettingsPath, _SettingsError)) {
      SetPortSettingsOverride(true, Settings);
    } else {
      _bSettingsFailed = true;
    }
  }
  FString ResultsName;
  if (Parse(_CmdLine, TEXT("PDBENCHMARKRESULTSNAME="), ResultsName)) SetBenchmarkResultsName(*ResultsName);
  INT Repeat = 0;
  if (Parse(_CmdLine, TEXT("PDBENCHMARKREPEAT="), Repeat) && Repeat != 0) SetBenchmarkRepeat(true, Repeat);
  FLOAT FixedDelta = 0.f;
  if (Parse(_CmdLine, TEXT("PDBENCHMARKFIXEDDELTA="), FixedDelta)) {
    // Frames of no time (or less) would stop the game's clock: the run would never end.
    if (FixedDelta > 0.f) {
      GUseFixedTimeStep = 1;
      GFixedDeltaTime = FixedDelta;
    } else {
      warnf(TEXT("PDBENCHMARKFIXEDDELTA=%f ignored: a frame must last longer than 0 s"), FixedDelta);
    }
  }
}

void ReadRenderSwitches(const TCHAR* _CmdLine) {
  ParallelRenderContextCount = ComputeParallelRenderContextCount(GetPlatformLogicalProcessorCount());
  GUseThreadedRendering = VrModeEnabled ? FALSE : TRUE;
  if (ParseParam(_CmdLine, TEXT("NOVISJOB"))) {
    VisibilityJobEnabled = 0;
  } else if (ParseParam(_CmdLine, TEXT("VISJOB"))) {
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

void CreateProcessJobLists() {
  JobListCreate(&GAnimationJobList, 1);
  JobListCreate(&GBoundDistanceJobList, 0);
  JobListCreate(&GCoreJobList, 1);
}

}  // namespace

FPreInitSeams GetDefaultPreInitSeams() {
  return FPreInitSeams{&PdApp_PreInit, &NoPresets, &AlwaysTrue, &AlwaysFalse, &LogMessage, &EndProcessNow};
}

FPreInitSeams GPreInitSeams = GetDefaultPreInitSeams();

INT ComputeParallelRenderContextCount(INT _LogicalProcessors) {
  if (_LogicalProcessors <= 1) return 1;
  return std::min(_LogicalProcessors - 1, MaxParallelRenderContexts);
}

void CreateRenderBackEnd() {
  if (gRenderBackEndCreated) return;
  gRenderBackEndCreated = TRUE;
  // The texture pool and the Mantle back end are choices of machines with a graphics device; this
  // one renders with the null back end either way.
  FString Token;
  const TCHAR* Cursor = appCmdLine();
  ParseToken(Cursor, Token, FALSE);
  if (!ParseParam(appCmdLine(), TEXT("nullrhi")) && Token != TEXT("SERVER")) {
    PortSettings Settings;
    MakeDefaultPortSettings(Settings);
    if (!GetPortSettingsOverride(Settings)) LoadPortSettings(Settings);
    if (GPreInitSeams.IsMantleSupported() && Settings.EnableMantle) {
      // No Mantle back end exists; the probe never reports one here.
      LogMessage(TEXT("Render"), TEXT("Mantle is not available; using Direct3D 11"));
    }
    CreateD3D11RenderBackEnd();
  } else {
    RHIInit(TRUE);
  }
}

void CreateGameWindow() {
  PortSettings Settings;
  MakeDefaultPortSettings(Settings);
  if (!GetPortSettingsOverride(Settings)) LoadPortSettings(Settings);
  FDebugLog::Printf(TEXT("Platform"), TEXT("Creating window"));
  RegisterWindowDriver();
  if (!PdApp_Create(Settings)) {
    GPreInitSeams.ShowMessage(GameName, *LocalizedMessage(TEXT("Error_InitializingDirect3D")));
    GPreInitSeams.ForcedExit();
    RequestNormalExit();
    return;
  }
  GPdAppTick = &PdApp_Tick;
}

INT EngineLoopPreInit(const TCHAR* _CmdLine) {
  Step(TEXT("EngineSetUp"));
  FName::StaticInit();
  appSetGameThread();
  // The engine's relative paths start from the program's folder, wherever it was started from.
  GFileManager->SetDefaultDirectory();
  GUseSeekFreeLoading = TRUE;

  Step(TEXT("CommandletToken"));
  FString CommandletToken;
  {
    const TCHAR* Cursor = _CmdLine;
    ParseToken(Cursor, CommandletToken, FALSE);
  }
  if (ParseParam(_CmdLine, TEXT("BIASCOMPRESSIONFORSIZE"))) GBiasCompressionForSize = TRUE;

  Step(TEXT("Steam"));
  SteamAPI_Init();

  Step(TEXT("CoreInit"));
  if (!gEngineLog) gEngineLog = new FOutputDeviceFile();
  gEngineLog->SetFilename(*FOutputDeviceFile::GetDefaultFilename(*(appGameDir() + TEXT("Logs"))));
  if (!gConsole) gConsole = new FOutputDeviceConsole();
  GCoreInitObjectSystemStep = &InitObjectSystem;
  GCoreInitRemainingServicesStep = &InitRemainingServices;
  CoreInit(_CmdLine, gEngineLog, GError, GWarn, gConsole, GFileManager, nullptr, &FConfigCacheIni::Factory);
  const TCHAR* CmdLine = appCmdLine();

  if (ParseParam(CmdLine, TEXT("firstinstall"))) {
    Step(TEXT("FirstInstallExit"));
    GPreInitSeams.ForcedExit();
    return 1;
  }

  Step(TEXT("ClassRedirects"));
  BuildClassRedirects(GEngineIni);

  Step(TEXT("ScreenSize"));
  INT ScreenWidth = 0, ScreenHeight = 0;
  GetPortPrimaryScreenSize(ScreenWidth, ScreenHeight);
  if (ScreenWidth < MinScreenWidth || ScreenHeight < MinScreenHeight) {
    GPreInitSeams.ShowMessage(GameName, *LocalizedMessage(TEXT("Error_ResolutionTooLow")));
    RequestNormalExit();
  }

  const char* Tenfoot = getenv("SteamTenfoot");
  const bool bBigPictureMode = Tenfoot && strcmp(Tenfoot, "1") == 0;
  if (bBigPictureMode) PortLog("Steam Big Picture mode active.");

  Step(TEXT("PdAppPreInit"));
  if (!GPreInitSeams.PdAppPreInit()) {
    GPreInitSeams.ShowMessage(GameName, *LocalizedMessage(TEXT("Error_InitializingDirect3D")));
    GPreInitSeams.ForcedExit();
    return 1;
  }

  Step(TEXT("Presets"));
  GPreInitSeams.InitPortPresets();

  // No launcher window exists on this machine: it runs only when asked for. The 32-bit relaunch
  // that follows it on Windows has no 32-bit build to start here.
  const bool bBenchmark = ParseParam(CmdLine, TEXT("PDBENCHMARK")) != FALSE;
  if (ParseParam(CmdLine, TEXT("LAUNCHER")) && !ParseParam(CmdLine, TEXT("NOLAUNCHER")) && !bBigPictureMode &&
      !bBenchmark) {
    Step(TEXT("Launcher"));
    if (!GPreInitSeams.RunLauncher()) {
      GPreInitSeams.ForcedExit();
      return 1;
    }
  }

  VrModeEnabled = ParseParam(CmdLine, TEXT("VR")) ? 1 : 0;
  HrssModeEnabled = ParseParam(CmdLine, TEXT("HRSS")) ? 1 : 0;

  Step(TEXT("SystemSettings"));
  PdReadShaderCompileSwitches();

  Step(TEXT("Threading"));
  ReadRenderSwitches(CmdLine);

  if (bBenchmark) {
    Step(TEXT("Benchmark"));
    bool bSettingsFailed = false;
    FString SettingsError;
    ReadBenchmarkSwitches(CmdLine, bSettingsFailed, SettingsError);
    if (bSettingsFailed) {
      GPreInitSeams.ShowMessage(TEXT("Gloam - Benchmark"), *SettingsError);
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

  Step(TEXT("RenderBackEnd"));
  CreateRenderBackEnd();

  Step(TEXT("ShaderCompilingManager"));
  InitShaderCompilingManager();

  Step(TEXT("NativeClasses"));
  RegisterNativeClasses();

  if (IsCommandletToken(CommandletToken)) {
    // No commandlet is built into the game.
    Step(TEXT("Commandlet"));
    GIsUCC = TRUE;
    if (CommandletToken == TEXT("MAKE") || CommandletToken == TEXT("MAKECOMMANDLET")) {
      warnf(TEXT("Make is not supported in this mode."));
    } else {
      FString Name;
      const TCHAR* Cursor = CmdLine;
      ParseToken(Cursor, Name, FALSE);
      if (CommandletToken == TEXT("RUN")) ParseToken(Cursor, Name, FALSE);
      warnf(TEXT("Failed to find a commandlet named '%s'"), *Name);
    }
    RequestNormalExit();
    return 0;
  }

  Step(TEXT("JobLists"));
  CreateProcessJobLists();

  if (ParseParam(CmdLine, TEXT("CookPackages"))) {
    Step(TEXT("StartupPackages"));
    LoadStartupPackages();
  }

  // The game's path: a client, neither editor nor tool.
  GIsEditor = FALSE;
  GIsUCC = FALSE;
  GIsBenchmarking = ParseParam(CmdLine, TEXT("BENCHMARK"));

  Step(TEXT("GameWindow"));
  if (!GIsRequestingExit) CreateGameWindow();

  if (ParseParam(CmdLine, TEXT("ONETHREAD"))) GUseThreadedRendering = FALSE;
  ReadMipFadeSpeeds();

  Step(TEXT("RenderingThread"));
  if (GUseThreadedRendering && !GIsRequestingExit) StartRenderingThread();
  return 0;
}

INT EngineLoopInit() {
  FDebugLog::Printf(TEXT("EngineLoop"), TEXT("Initializing"));
  const TCHAR* CmdLine = appCmdLine();

  FDebugLog::Printf(TEXT("EngineLoop"), TEXT("Loading global shader map"));
  GetGlobalShaderMap(GetRHIShaderPlatform());

  FDebugLog::Printf(TEXT("EngineLoop"), TEXT("Loading startup packages"));
  LoadStartupPackages();

  UEngine* Engine = UEngine::CreateEngine();
  if (!Engine) {
    FDebugLog::Printf(TEXT("EngineLoop"), TEXT("The engine object cannot be made"));
    return 1;
  }
  UGloamEngine* GloamEngine = Cast<UGloamEngine>(Engine);
  if (GloamEngine) GGameEngineRunningNormally = &IsGloamEngineRunningNormally;
  GFrameRateCapViewpoint = &GetGloamHeroViewpoint;
  GGloamStartMapOverride = &GetBenchmarkStartMap;

  // "USEALLAVAILABLECORES" changes how the engine places its threads; the worker pool sizes itself
  // by the processors already.
  if (ParseParam(CmdLine, TEXT("nosound")) || GIsBenchmarking) Engine->bUseSound = FALSE;
  if (ParseParam(CmdLine, TEXT("NoTextureStreaming"))) Engine->bUseTextureStreaming = FALSE;
  if (ParseParam(CmdLine, TEXT("SkipTextureStreaming"))) Engine->bSkipTextureStreaming = TRUE;
  if (GloamEngine && ParseParam(CmdLine, TEXT("noailogging"))) GloamEngine->mbDisableAILogging = TRUE;
  if (ParseParam(CmdLine, TEXT("GSOUSETEMPLATEVALUE"))) SmartObjectTemplateValueFlag = 1;

  if (!Engine->Init()) {
    FDebugLog::Printf(TEXT("EngineLoop"), TEXT("The engine object failed to start"));
    return 1;
  }

  CreateSteamOverlayWatcher();
  RegisterEngineTestStats();

  ResetFrameTime(appSeconds());
  GMaxFrameCount = 0;
  GMaxTickTime = 0.0;
  GTotalTickTime = 0.0;

  FLOAT Seconds = 0.f;
  if (Parse(CmdLine, TEXT("SECONDS="), Seconds) && Seconds > 0.f) {
    GMaxTickTime = Seconds;
    GMaxFrameCount = (QWORD)(Seconds * TimedRunFramesPerSecond);
  }
  FLOAT FramesPerSecond = 0.f;
  const bool bFrameRateGiven = Parse(CmdLine, TEXT("FPS="), FramesPerSecond) && FramesPerSecond > 0.f;
  if (bFrameRateGiven) GFixedDeltaTime = 1.0 / FramesPerSecond;
  if (GloamEngine) GloamEngine->mFrameRate = bFrameRateGiven ? (INT)FramesPerSecond : 30;
  FString ExecFile;
  if (Parse(CmdLine, TEXT("EXEC="), ExecFile) &&
      !(GloamEngine && GloamEngine->ExecPlayerCommand(*(FString(TEXT("exec ")) + ExecFile)))) {
    warnf(TEXT("EXEC=%s not run: there is no player to run it"), *ExecFile);
  }

  GIsRunning = TRUE;
  FDebugLog::Printf(TEXT("EngineLoop"), TEXT(">>>>>>>>>>>>>> Initial startup: %.2fs <<<<<<<<<<<<<<<"),
                    appSeconds() - GStartTime);
  FDebugLog::Printf(TEXT("EngineLoop"), TEXT("Initialized"));
  return 0;
}

void EngineLoopTick() {
  if (GIsRequestingExit) return;
  if (GLog) GLog->Flush();

  if ((GIsBenchmarking && GMaxFrameCount > 0 && GFrameCounter > GMaxFrameCount) ||
      (GMaxTickTime > 0.0 && GTotalTickTime > GMaxTickTime)) {
    FDebugLog::Printf(TEXT("EngineLoop"), TEXT("Timed run ended after %llu frames, %.2fs"),
                      (unsigned long long)GFrameCounter, GTotalTickTime);
    debugf(NAME_Log, TEXT("Timed run ended after %llu frames, %.2fs"), (unsigned long long)GFrameCounter,
           GTotalTickTime);
    if (UGloamEngine* GloamEngine = Cast<UGloamEngine>(GEngine)) GloamEngine->OnTimedRunEnded();
    RequestNormalExit();
    return;
  }

  UpdateFrameTimeWithLevelFixes();

  GAnimationJobList.Wait();
  WindowDriverInputFlag = 0;
  if (GPdAppTick) GPdAppTick();

  if (GEngine) GEngine->Tick((FLOAT)GDeltaTime);
  if (GRenderBackEndTick) GRenderBackEndTick((FLOAT)GDeltaTime);
  // Without a rendering thread the loop runs the rendering side's per-frame work itself.
  if (!GIsThreadedRendering) TickRenderingTickables();

  ++GFrameCounter;
  if (GFrameCounter > FramesBeforeTickTimeCounts) GTotalTickTime += GDeltaTime;
}

void BeginFrameTimeCatchUp() {
  if (GFrameTimeCatchUp || GIsEditor) return;
  GFrameTimeCatchUp = 1;
  GFrameTimeCatchUpAnchor = 0.0;
  GFrameTimeCatchUpLastTime = 0.0;
}

void EndFrameTimeCatchUp() { GFrameTimeCatchUp = 0; }

bool IsGameRunningNormally() {
  if (IsPortWindowFocused()) return false;
  return GGameEngineRunningNormally && GGameEngineRunningNormally();
}
