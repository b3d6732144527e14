#include "LaunchEngineLoop.h"
#include "LaunchFrameTime.h"
#include "LaunchPackages.h"
#include "LaunchPortServices.h"
#include "MapAndWorldHooks.h"

#include "CoreInit.h"
#include "GloamEngine.h"
#include "GloamHelpers.h"
#include "GloamActionMapManager.h"
#include "GloamActionMapScheme.h"
#include "GloamControllerInput.h"
#include "GloamInputManager.h"
#include "GloamCamera.h"
#include "GloamEmitCameraLens.h"
#include "UnParticleSystemComponent.h"
#include "GloamHeroSettings.h"
#include "GloamPawn_Hero.h"
#include "Pawn/GloamEnvironmentProbeComponent.h"
#include "3C/Gloam3CComponentManager.h"
#include "Broadcast/BroadcastSubscriber.h"
#include "GameStateMachineBase.h"
#include "GloamInventorySystem.h"
#include "GSOObjectContainer.h"
#include "GloamUIStashMenuComponent.h"
#include "GloamUIHyperlinkManager.h"
#include "InGameMenus/GloamUIJournalMenu.h"
#include "InGameMenus/GloamUIJournalUpgradesScreens.h"
#include "GloamMarksmanComponent.h"
#include "GloamProjectile.h"
#include "Moves/Gloam3CMarksman.h"
#include "3C/GloamMoveState.h"
#include "UnSkeletalMeshComponent.h"
#include "GloamPlayerController.h"
#include "Stealth/GloamFocusModeComponent.h"
#include "GameModes/GloamFocusModeContext.h"
#include "Camera/GloamPostProcessEffectManager.h"
#include "GloamSmartObject.h"
#include "HUD/GloamUIContextualActionsComponent.h"
#include "HUD/GloamUIHUD.h"
#include "GloamUILoadingScreen.h"
#include "FrontEnd/GloamUIMainChallengeModeScreens.h"
#include "FrontEnd/GloamUIMainDifficultyScreen.h"
#include "FrontEnd/GloamUIMainLeaderboardsSelectionScreen.h"
#include "Leaderboards/GloamUILeaderboardsMenu.h"
#include "Settings/GloamUIPCGraphicsSettingsScreen.h"
#include "Settings/GloamUISettingsCategoryScreen.h"
#include "GloamFrontEndBenchmark.h"
#include "GloamPlatformManagerUI.h"
#include "GloamUIChallengeMode.h"
#include "GloamUIChallengeRecapScreen.h"
#include "GloamUIComponentManager.h"
#include "GloamGameFlow.h"
#include "GloamGameInfo.h"
#include "GloamMissionData.h"
#include "GloamObjective.h"
#include "GloamObjectiveManager.h"
#include "InGameMenus/GloamUIJournalItemScreens.h"
#include "InGameMenus/GloamUIJournalMapScreen.h"
#include "InGameMenus/GloamUIJournalMenu.h"
#include "InGameMenus/GloamUIJournalObjectiveScreens.h"
#include "InGameMenus/GloamUIJournalStatsScreen.h"
#include "WinKeyboard.h"
#include "Menus/GloamUIParticleGenerator.h"
#include "GFxMovie.h"
#include "GloamMapManager.h"
#include "GloamMapViewer.h"
#include "GloamPointOfInterest.h"
#include "GloamUIMapLayer.h"
#include "UnStringConv.h"
#include "Widgets/GFxInventoryWidgets.h"
#include "GloamUIHideOutComponent.h"
#include "Kismet/GloamPlayerHighScores.h"
#include "GloamUIMainMenu.h"
#include "Settings/GloamUIGameplaySettingsScreens.h"
#include "Settings/GloamUIGammaScreen.h"
#include "FrontEnd/GloamUIMainSlotChoiceScreen.h"
#include "PlatformProfileSettings.h"
#include "PlatformSave.h"
#include "GloamUIMenuLevelComponent.h"
#include "PlatformManager.h"
#include "UnMaterial.h"
#include "UnPostProcessChain.h"
#include "GloamUITweenableMoviePlayer.h"
#include "GloamUIWeaponSelector.h"
#include "Widgets/GFxWeaponSelector.h"
#include "GloamCheatManager.h"
#include "Camera/GloamCameraBehavior.h"
#include "UnLocalPlayer.h"
#include "UnGameViewportClient.h"
#include "UnEngine.h"
#include "UnObjPackage.h"
#include "UnWorld.h"
#include "Data/GSOConfig.h"
#include "AnimNotifyEvents.h"
#include "Data/GSOBehaviorTreeInstance.h"
#include "GSOBActionApproachExitNodes.h"
#include "GSOBActionQuestGiverNode.h"
#include "GSOLogicImplementor.h"
#include "GSOQuestGiver.h"
#include "GiverConversationContext.h"
#include "GloamSmartObjectSystemComponent.h"
#include "GloamUISubtitlesManager.h"
#include "UnWorldInfo.h"
#include "GloamSeqAct_Dialog.h"
#include "InGameMenus/GloamUIStationMenu.h"
#include "InGameMenus/GloamUIStationScreens.h"
#include "Menus/GloamUIMenuScreenManager.h"
#include "UnLevel.h"
#include "UnSequence.h"
#include "LaunchMain.h"
#include "LaunchTestFolder.h"
#include "PdApp.h"
#include "PdBenchmark.h"
#include "PdGameWindow.h"
#include "PdParallelSceneRendering.h"
#include "PdPresets.h"
#include "PdRenderSwitches.h"
#include "PortRegistry.h"
#include "PortServices.h"
#include "PortSettings.h"
#include "RHI.h"
#include "RenderingThread.h"
#include "WorkerPool.h"
#include "DirectInput.h"
#include "UnClassBuilder.h"
#include "XInput.h"
#include "WinDrv.h"
#include "WinDrvViewport.h"
#include "WinRegistry.h"
#include "UnClock.h"
#include "UnCommandLine.h"
#include "UnContentRegistry.h"
#include "UnCoreGlobals.h"
#include "UnLocalize.h"
#include "UnMoviePlayer.h"
#include "GFxFullScreenMovie.h"
#include "NullRHI.h"
#include "D3D11.h"
#include "D3D11Drv.h"
#include "RHIDrawRecording.h"
#include "RHIRecordedPiece.h"
#include "UnClass.h"
#include "UnObject.h"
#include "UnOutputDevice.h"
#include "WinSystem.h"
#include "WinWindow.h"
#include "GloamUIObjectiveMenu.h"
#include "GiverConversation.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

std::vector<std::string> ToStrings(const TArray<FString>& _Names) {
  std::vector<std::string> Out;
  for (const FString& Name : _Names) Out.push_back(*Name);
  return Out;
}

class NativePackagesTest : public testing::Test {
protected:
  void TearDown() override {
    for (const FString& Name : mDefined) FContentRegistry::Get().RemovePackageDefinition(*Name);
    GUseSeekFreeLoading = TRUE;
  }
  void Define(const std::vector<const char*>& _Names) {
    for (const char* Name : _Names) {
      FContentRegistry::Get().DefinePackage(Name);
      mDefined.AddItem(FString(Name));
    }
  }
  TArray<FString> mDefined;
};

TEST_F(NativePackagesTest, TheFixedOrderWithEachLocalisedPackageThatExists) {
  const std::vector<std::string> Plain = {"Core",          "Engine",        "Broadcast", "GFxUI", "AkAudio",
                                          "GameFramework", "KynapseEngine", "GloamGame"};
  TArray<FString> Names;
  GetNativePackageNames(Names);
  EXPECT_EQ(ToStrings(Names), Plain);

  Define({"Core_LOC", "Engine_LOC", "Broadcast_LOC", "GFxUI_LOC", "AkAudio_LOC", "GameFramework_LOC",
          "KynapseEngine_LOC", "GloamGame_LOC", "PlatformManagerPC", "PlatformManagerPC_LOC"});
  Names.Empty();
  GetNativePackageNames(Names);
  EXPECT_EQ(ToStrings(Names), (std::vector<std::string>{
                                  "Core", "Core_LOC", "Engine", "Engine_LOC", "Broadcast", "Broadcast_LOC", "GFxUI",
                                  "GFxUI_LOC", "AkAudio", "AkAudio_LOC", "GameFramework", "GameFramework_LOC",
                                  "KynapseEngine", "KynapseEngine_LOC", "GloamGame", "GloamGame_LOC",
                                  "PlatformManagerPC", "PlatformManagerPC_LOC"}));

  // Without seek-free loading the localised names come only when asked for.
  GUseSeekFreeLoading = FALSE;
  Names.Empty();
  GetNativePackageNames(Names, TRUE);
  EXPECT_EQ(ToStrings(Names), std::vector<std::string>(Plain.begin(), Plain.end() - 1));
  Names.Empty();
  GetNativePackageNames(Names, TRUE, TRUE);
  EXPECT_EQ(Names.Num(), 14);
  EXPECT_STREQ(*Names(13), "KynapseEngine_LOC");
}

TEST_F(NativePackagesTest, SeekFreeLoadingStartsWithTheStartupPackageOnly) {
  TArray<FString> Names;
  GetStartupPackageNames(Names);
  EXPECT_EQ(ToStrings(Names), std::vector<std::string>{"Startup"});
  GUseSeekFreeLoading = FALSE;
  Names.Empty();
  GetStartupPackageNames(Names, nullptr, TRUE);
  EXPECT_EQ(ToStrings(Names), std::vector<std::string>{"Startup"});
}

TEST_F(NativePackagesTest, CookingTakesEveryStartupNameInEveryLanguage) {
  Define({"Engine_LOC"});
  TArray<FString> Names;
  GetAllStartupPackageNames(Names);
  const std::vector<std::string> Base = {"Core",          "Engine",        "Engine_LOC", "Broadcast", "GFxUI",
                                         "AkAudio",       "GameFramework", "KynapseEngine", "GloamGame", "Startup",
                                         "GloamTestMap"};
  const TArray<FString>& Languages = appGetKnownLanguageExtensions();
  ASSERT_GT(Languages.Num(), 0);
  ASSERT_EQ(Names.Num(), (INT)Base.size() * (1 + Languages.Num()));
  for (size_t Index = 0; Index < Base.size(); ++Index) EXPECT_STREQ(*Names((INT)Index), Base[Index].c_str());
  // Then the whole list per language, in the order of the known extensions.
  const INT Count = (INT)Base.size();
  EXPECT_EQ(Names(Count), FString(TEXT("Core_")) + Languages(0));
  EXPECT_EQ(Names(2 * Count - 1), FString(TEXT("GloamTestMap_")) + Languages(0));
  EXPECT_EQ(Names(Names.Num() - 1), FString(TEXT("GloamTestMap_")) + Languages(Languages.Num() - 1));
}

TEST(StartupMapTest, TheCommandLinesMapUnlessItIsASwitchAndAlwaysTheBenchmarkLevelInABenchmark) {
  struct FCase {
    const char* CmdLine;
    bool bBenchmark;
    const char* Map;
  } const Cases[] = {
      {"", false, "GloamTestMap"},
      {"-SECONDS=3 Gloam_Story_Foundry", false, "GloamTestMap"},
      {"Gloam_Story_Foundry?Game=GloamGame.GloamGameInfo -log", false, "Gloam_Story_Foundry"},
      {"Gloam_Story_Foundry", true, "Gloam_Benchmark"},
  };
  for (const FCase& Case : Cases) {
    SetBenchmarkMode(Case.bBenchmark);
    EXPECT_STREQ(*GetStartupMapName(Case.CmdLine), Case.Map) << Case.CmdLine;
  }
  SetBenchmarkMode(false);
}

TEST(BenchmarkSettingsTest, LinesSetTheirKeysAndTheFirstBadLineFailsTheWholeText) {
  struct FCase {
    const char* Text;
    const char* Error;  // null: parses
  } const Cases[] = {
      {"", nullptr},
      {"VSync=true\r\n\r\nWindow=5\nAspectRatio=1.5\r\nFullscreenWidth=2560\r\n", nullptr},
      {"VSync=true\nRefreshRate=abc", "Error while reading \"RefreshRate=abc\"."},
      {"VSync = true", "Unknown parameter found: \"VSync = true\"."},
      {"VSync=maybe", "Error while reading \"VSync=maybe\"."},
      // The "=" is looked for in the rest of the text: a later line's makes the name unknown.
      {"VSync=true\nNoEquals\nFXAA=true", "Unknown parameter found: \"NoEquals\"."},
      {"VSync=true\r\nNoEquals", "Missing equality sign in: \"NoEquals\"."},
      {"VSync=\nFXAA=true", "Error while reading \"VSync=\"."},
      // A name of nothing names no key, though every key begins with it.
      {"=1", "Unknown parameter found: \"=1\"."},
  };
  for (const FCase& Case : Cases) {
    PortSettings Settings;
    MakeDefaultPortSettings(Settings);
    const PortSettings Before = Settings;
    FString Error;
    const bool bParsed = ParseBenchmarkSettings(Settings, Case.Text, Error);
    EXPECT_EQ(bParsed, Case.Error == nullptr) << Case.Text;
    if (Case.Error) {
      EXPECT_STREQ(*Error, Case.Error);
      EXPECT_EQ(memcmp(&Settings, &Before, sizeof(Settings)), 0) << "changed by " << Case.Text;
    }
  }

  PortSettings Settings;
  MakeDefaultPortSettings(Settings);
  FString Error;
  ASSERT_TRUE(
      ParseBenchmarkSettings(Settings, "VSync=true\r\nWindow=5\nAspectRatio=1.5\r\nFullscreenWidth=2560", Error));
  EXPECT_EQ(Settings.VSync, 1);
  EXPECT_EQ(Settings.WindowLeft, 5);  // the first key that begins with the name
  EXPECT_FLOAT_EQ(Settings.AspectRatio, 1.5f);
  EXPECT_EQ(Settings.FullscreenWidth, 2560u);

  EXPECT_FALSE(LoadBenchmarkSettingsFile(Settings, "/nonexistent/benchmark.txt", Error));
  EXPECT_STREQ(*Error, "Error opening benchmark settings file.");
}

TEST(BenchmarkStateTest, TheSwitchesSettersLeaveOneStateReadAtOnce) {
  ResetBenchmarkState();
  SetBenchmarkMode(true);
  SetBenchmarkRepeat(true, 3);
  SetBenchmarkResultsWanted(true, false);
  SetBenchmarkResultsName(TEXT("Mine"));
  PortSettings Override;
  MakeDefaultPortSettings(Override);
  Override.VSync = 0;
  SetPortSettingsOverride(true, Override);
  FBenchmarkState State = GetBenchmarkState();
  EXPECT_TRUE(State.bMode && State.bRepeat && State.bResultsWanted);
  EXPECT_FALSE(State.bReportWanted || State.bStartPending || State.bExitWhenDone);
  EXPECT_EQ(State.RepeatCount, 3);
  EXPECT_STREQ(*State.ResultsName, "Mine");
  PortSettings Taken;
  ASSERT_TRUE(GetPortSettingsOverride(Taken));
  EXPECT_EQ(memcmp(&Taken, &Override, sizeof(Taken)), 0);
  // A name longer than 259 characters is no name.
  SetBenchmarkResultsName(std::string(260, 'n').c_str());
  EXPECT_TRUE(GetBenchmarkState().ResultsName.IsEmpty());
  ResetBenchmarkState();
  EXPECT_FALSE(IsBenchmarkMode());
  EXPECT_FALSE(GetPortSettingsOverride(Taken));
}

TEST(PortPresetsTest, TheNormalPresetIsTheDefaultsAndTheOthersOnlyTheirQuality) {
  InitPortPresets();
  PortSettings Defaults;
  MakeDefaultPortSettings(Defaults);
  EXPECT_EQ(memcmp(&PortPresets[PortPresetNormal], &Defaults, sizeof(Defaults)), 0);
  const struct {
    INT Drop;
    DWORD Shadow, Filtering, Ssaa;
    BYTE Rest;  // reflections, depth of field, POM, FXAA, CHS, tessellation
  } Quality[PortPresetCount] = {{2, 0, 0, 0, 0}, {1, 0, 0, 0, 0}, {0, 2, 1, 0, 1}, {-1, 2, 2, 1, 1}, {-2, 3, 3, 2, 1}};
  for (INT Index = 0; Index < PortPresetCount; ++Index) {
    SCOPED_TRACE(Index);
    const PortSettings& Preset = PortPresets[Index];
    EXPECT_EQ(Preset.TextureDropMipLevels, Quality[Index].Drop);
    EXPECT_EQ(Preset.ShadowResolution, Quality[Index].Shadow);
    EXPECT_EQ(Preset.TextureFiltering, Quality[Index].Filtering);
    EXPECT_EQ(Preset.SSAAQuality, Quality[Index].Ssaa);
    for (const BYTE Flag : {Preset.ScreenSpaceReflection, (BYTE)Preset.DOFQuality, Preset.POM, Preset.FXAA, Preset.CHS,
                            Preset.Tessellation}) {
      EXPECT_EQ(Flag, Quality[Index].Rest);
    }
    if (Index != PortPresetNormal) {
      EXPECT_EQ(Preset.FullscreenWidth, 0u);
      EXPECT_EQ(Preset.VSync, 0);
    }
  }
}

// ---- The tick ----

// The null back end, counting its ticks.
class FTickedRHI : public FNullDynamicRHI {
public:
  void Tick(FLOAT _DeltaSeconds) override { Deltas.push_back(_DeltaSeconds); }
  std::vector<FLOAT> Deltas;
};

TEST(EngineLoopTickTest, AFrameTicksTheBackEndCountsItselfAndTakesTheQueuedCommands) {
  FScopedFakeClock Clock;
  FTickedRHI RHI;
  FDynamicRHI* const Saved = GDynamicRHI;
  GDynamicRHI = &RHI;
  GIsRequestingExit = FALSE;
  GFrameTime.Reset(appSeconds());
  GFrameTime.bUseFixedTimeStep = 1;
  GFrameTime.FixedDeltaTime = 0.05;
  const QWORD FramesBefore = GFrameCounter;
  GFrameCounter = 0;
  EnqueueConsoleCommand(TEXT("QUIT"));  // dropped: there is no engine object

  FEngineLoop Loop;
  for (int Frame = 0; Frame < 7; ++Frame) EngineLoopTick(Loop);

  EXPECT_EQ(RHI.Deltas, std::vector<FLOAT>(7, 0.05f));
  EXPECT_EQ(GFrameCounter, 7u);
  // Counted from the sixth frame on.
  EXPECT_NEAR(Loop.TotalTickTime, 0.1, 1e-9);
  EXPECT_EQ(GetNumQueuedConsoleCommands(), 0);
  EXPECT_FALSE(GIsRequestingExit);

  GFrameCounter = FramesBefore;
  GFrameTime.bUseFixedTimeStep = 0;
  GFrameTime.Reset(appSeconds());
  GFullScreenMovie->Reset();
  GDynamicRHI = Saved;
}

// ---- Whole start-ups, in a child process ----

void Emit(const std::string& _Text) {
  const ssize_t Ignored = write(2, _Text.data(), _Text.size());
  (void)Ignored;
}

// What pre-initialisation left behind, as one line.
std::string DescribePreInit(int _LauncherRuns) {
  DWORD Run32Bit = 7;
  const bool bRun32Bit = RegReadDword("Run32Bit", PortRegistryRoot, Run32Bit);
  char Text[400];
  snprintf(Text, sizeof(Text),
           "launcher=%d run32=%s presets=%d window=%d rendering=%d joblists=%d natives=%d bench=%d vr=%d "
           "threaded=%d messages=%d rhi=%s exit=%d",
           _LauncherRuns, bRun32Bit ? (Run32Bit ? "1" : "0") : "none",
           PortPresets[4].SSAAQuality == 2 && PortPresets[2].FullscreenWidth == 1280,
           (int)(GetPortWindowHandle() != HWND{}), (int)GIsThreadedRendering, (int)(GAnimationJobList.mList && GCoreJobList.mList && GBoundDistanceJobList.mList),
           (int)UObject::IsNativePackageRegistered(TEXT("GloamGame")), (int)IsBenchmarkMode(), VrModeEnabled,
           (int)GUseThreadedRendering, (int)GEngineSwitches.bScreenMessagesEnabled,
           GDynamicRHI ? GDynamicRHI->GetName() : "none", (int)GIsRequestingExit);
  return Text;
}

// The engine loop with the launcher counted and, on request, the device test failing or the
// launcher closed; its initialisation reports pre-initialisation's effects, or the engine object's
// state after the real initialisation.
class FReportingLoop : public FEngineLoop {
public:
  bool bDeviceFails = false;
  bool bLauncherCloses = false;
  bool bReportInit = false;
  int LauncherRuns = 0;

  bool PreInitPortApplication() override { return !bDeviceFails && FEngineLoop::PreInitPortApplication(); }
  bool RunLauncher() override {
    ++LauncherRuns;
    return !bLauncherCloses;
  }
  INT PreInit(const TCHAR* _CmdLine) override {
    const INT Result = FEngineLoop::PreInit(_CmdLine);
    if (!bReportInit) {
      Emit(DescribePreInit(LauncherRuns));
      GIsRequestingExit = TRUE;
    }
    return Result;
  }
  INT Init() override {
    const INT Result = FEngineLoop::Init();
    if (Result != 0) return Result;
    const UGloamEngine* Engine = Cast<UGloamEngine>(GEngine);
    char Text[320];
    snprintf(Text, sizeof(Text),
             "running=%d focused=%d class=%s ai=%d fps=%d fixed=%.4f frames=%llu maxtick=%.1f gso=%d sound=%d "
             "map=%s",
             (int)IsGameSuspendable(), (int)IsPortWindowFocused(),
             GEngine ? *GEngine->GetClass()->GetName() : "none", Engine ? (int)Engine->mbDisableAILogging : -1,
             Engine ? Engine->mFrameRate : -1, GFrameTime.FixedDeltaTime, (unsigned long long)MaxFrameCount,
             MaxTickTime, SmartObjectTemplateValueFlag, GEngine ? (int)GEngine->bUseSound : -1,
             GWorld ? *GWorld->GetOutermost()->GetName() : "none");
    Emit(Text);
    GIsRequestingExit = TRUE;
    return 0;
  }
};

class EngineLoopRunTest : public FLaunchFolderTest {
protected:
  void SetUp() override {
    FLaunchFolderTest::SetUp();
    const char* Source = getenv("GLOAM_SOURCE_DIR");
    ASSERT_TRUE(Source && *Source) << "GLOAM_SOURCE_DIR is not set";
    mConfigRoot = mFolder + "/Root/";
    fs::create_directories(mConfigRoot + "GloamGame/Config");
    for (const char* Kind : {"Compat", "Lightmass", "Engine", "Game", "Input", "UI", "AI"}) {
      const std::string Name = std::string("Default") + Kind + ".ini";
      fs::copy_file(fs::path(Source) / "GloamGame/Config" / Name, mConfigRoot + "GloamGame/Config/" + Name);
    }
    // The game's content as the checkout has it (the default map among it).
    fs::create_directory_symlink(fs::path(Source) / "GloamGame/Content", mConfigRoot + "GloamGame/Content");
    SetConfigRootFolder(mConfigRoot.c_str());
    // The engine log goes to the game folder beside the program's: the run's own, not the checkout's.
    fs::create_directories(mConfigRoot + "Binaries/Linux");
    appSetBaseDir((mConfigRoot + "Binaries/Linux/").c_str());
    // Every run starts from an empty registry.
    mRegistry = mFolder + "/registry.txt";
  }
  void TearDown() override {
    appSetBaseDir(nullptr);
    SetConfigRootFolder(nullptr);
    FLaunchFolderTest::TearDown();
  }

  // The whole program in this (child) process, on a fake clock.
  void Run(const char* _CmdLine, FEngineLoop* _Loop = new FReportingLoop()) {
    fs::remove(mRegistry);
    SetRegistryStorePath(mRegistry);
    if (mbRun32Bit) {
      ASSERT_TRUE(RegWriteDword("Run32Bit", PortRegistryRoot, 1));
    }
    GSetClock(new FFakeClock());
    SetCommandLineOverride(_CmdLine);
    WinMain(nullptr, nullptr, "", SW_SHOWNORMAL, _Loop);
  }
  void RunInit(const char* _CmdLine) {
    FReportingLoop* Loop = new FReportingLoop();
    Loop->bReportInit = true;
    Run(_CmdLine, Loop);
  }

  bool PortLogHas(const std::string& _Message) const { return CountMessages(_Message) > 0; }

  std::string mConfigRoot;
  std::string mRegistry;
  bool mbRun32Bit = false;
};

TEST_F(EngineLoopRunTest, PreInitialisationLeavesTheGameReadyToStart) {
  struct FCase {
    const char* CmdLine;
    const char* Effects;
  } const Cases[] = {
      // The launcher runs and the 32-bit switch is read, its default written back.
      {"Gloam -ONETHREAD", "^launcher=1 run32=0 presets=1 window=1 rendering=0 joblists=1 natives=1 bench=0 vr=0 "
                           "threaded=0 messages=1 rhi=D3D11Drv exit=0$"},
      {"Gloam", "^launcher=1 run32=0 .* window=1 rendering=1 .* threaded=1 messages=1 .* exit=0$"},
      // No launcher and no relaunch; the switch exists all the same, as the validation of the
      // window's settings writes its default.
      {"Gloam -NOLAUNCHER", "^launcher=0 run32=0 .* window=1 rendering=1 .* exit=0$"},
      {"Gloam -PDBENCHMARK", "^launcher=0 run32=0 .* window=1 .* bench=1 .* exit=0$"},
      // VR renders on the game thread, without the engine's on-screen messages.
      {"Gloam -NOLAUNCHER -VR", "^launcher=0 .* window=1 rendering=0 .* vr=1 threaded=0 messages=0 .* exit=0$"},
      // An exit asked for on the way still lets pre-initialisation go to its end.
      {"Gloam -NOLAUNCHER -installge", "^launcher=0 .* window=1 rendering=1 .* exit=1$"},
  };
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.CmdLine);
    EXPECT_EXIT(Run(Case.CmdLine), testing::ExitedWithCode(0), Case.Effects);
    EXPECT_TRUE(PortLogHas("[Platform] Creating window"));
    EXPECT_FALSE(PortLogHas("[EngineLoop] Initializing"));
  }

  // Big Picture mode shows no launcher either.
  EXPECT_EXIT(
      {
        setenv("SteamTenfoot", "1", 1);
        Run("Gloam");
      },
      testing::ExitedWithCode(0), "^launcher=0 run32=0 ");
  EXPECT_TRUE(PortLogHas("Steam Big Picture mode active."));
}

TEST_F(EngineLoopRunTest, AScreenTooSmallShowsItsMessageAndStartsNoGame) {
  EXPECT_EXIT(
      {
        SetPortPrimaryScreenSize(600, 480);
        Run("Gloam -NOLAUNCHER");
      },
      testing::ExitedWithCode(0), "^Gloam: \\?Error_ResolutionTooLow\n.* window=1 .* exit=1$");
}

TEST_F(EngineLoopRunTest, ACommandletRunEndsAfterTheEnginesServices) {
  struct FCase {
    const char* CmdLine;
    const char* Warning;
  } const Cases[] = {
      {"Gloam RUN SomeCommandlet", "Failed to find a commandlet named 'SomeCommandlet'"},
      {"Gloam SERVER Gloam_Story_Foundry", "Failed to find a commandlet named 'ServerCommandlet'"},
      {"Gloam RUN MAKE", "Make is not supported in this mode."},
  };
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.CmdLine);
    // The null renderer, the native classes and the job lists, and neither window nor game.
    EXPECT_EXIT(Run(Case.CmdLine), testing::ExitedWithCode(0),
                "launcher=1 .* window=0 rendering=0 joblists=1 natives=1 .* rhi=NullDrv exit=1$");
    const std::string EngineLog = ReadFile(mConfigRoot + "GloamGame/Logs/Launch.log");
    EXPECT_NE(EngineLog.find(Case.Warning), std::string::npos) << EngineLog;
  }
  // A map name is no commandlet.
  EXPECT_EXIT(Run("Gloam MAKE"), testing::ExitedWithCode(0), "window=1 .* exit=0$");
}

TEST_F(EngineLoopRunTest, ForcedExitsEndTheProcessAtOnce) {
  // "firstinstall": after the core start-up, without a message.
  EXPECT_EXIT(Run("Gloam -firstinstall"), testing::ExitedWithCode(0), "^$");
  EXPECT_TRUE(PortLogHas("[Main] Command line: -firstinstall"));
  EXPECT_FALSE(PortLogHas("[Platform] Creating window"));

  // The launcher closed without play.
  EXPECT_EXIT(
      {
        FReportingLoop* Loop = new FReportingLoop();
        Loop->bLauncherCloses = true;
        Run("Gloam", Loop);
      },
      testing::ExitedWithCode(0), "^$");
  EXPECT_FALSE(PortLogHas("[Platform] Creating window"));

  // A failed device test, after its message.
  EXPECT_EXIT(
      {
        FReportingLoop* Loop = new FReportingLoop();
        Loop->bDeviceFails = true;
        Run("Gloam", Loop);
      },
      testing::ExitedWithCode(0), "^Gloam: \\?Error_InitializingDirect3D\n$");
  EXPECT_FALSE(PortLogHas("[Platform] Creating window"));
}

TEST_F(EngineLoopRunTest, TheThirtyTwoBitSwitchStartsTheOtherBuildAndEndsThisOne) {
  // The other build, one folder up from the program's, under this program's file name: here a
  // script that says it ran.
  const std::string Marker = mFolder + "/started.txt";
  const std::string Other = mConfigRoot + "Binaries/Win32/Gloam";
  auto RunWithTheSwitch = [this] {
    SetExecutablePathOverride("/opt/Gloam/Binaries/Linux/Gloam");
    FReportingLoop* Loop = new FReportingLoop();
    mbRun32Bit = true;
    Run("Gloam", Loop);
  };
  // Not there: its message, and the end.
  EXPECT_EXIT(RunWithTheSwitch(), testing::ExitedWithCode(0), "^Gloam: \\?Error_Launch32BitExecutable\n$");
  const std::vector<std::string> Messages = PortLogMessages();
  ASSERT_GE(Messages.size(), 2u);
  EXPECT_EQ(Messages[Messages.size() - 2], "[Launcher] Launching 32-bit executable!");
  EXPECT_EQ(Messages.back(), "--- PARDELL log closed ---");

  fs::create_directories(mConfigRoot + "Binaries/Win32");
  {
    std::ofstream Script(Other);
    Script << "#!/bin/sh\necho \"$@\" > '" << Marker << "'\n";
  }
  fs::permissions(Other, fs::perms::owner_all);
  EXPECT_EXIT(RunWithTheSwitch(), testing::ExitedWithCode(0), "^$");
  for (int Wait = 0; Wait < 500 && ReadFile(Marker).empty(); ++Wait) usleep(10000);
  EXPECT_EQ(ReadFile(Marker), "-nolauncher\n");
}

TEST_F(EngineLoopRunTest, ABadBenchmarkSettingsFileEndsStartUpWithItsMessage) {
  EXPECT_EXIT(Run("Gloam -PDBENCHMARK -PDSETTINGS=/nonexistent/settings.txt -PDBENCHMARKRESULTSNAME=Mine"),
              testing::ExitedWithCode(ExitCodeStartFailed),
              "^Gloam - Benchmark: Error opening benchmark settings file.\n.*exit=0$");
  EXPECT_FALSE(PortLogHas("[EngineLoop] Initializing"));
  EXPECT_FALSE(PortLogHas("[Platform] Creating window"));

  const std::string Settings = mFolder + "/bench.txt";
  FILE* File = fopen(Settings.c_str(), "wb");
  ASSERT_NE(File, nullptr);
  fputs("VSync=true\r\nRefreshRate=abc\r\n", File);
  fclose(File);
  EXPECT_EXIT(Run(("Gloam -PDBENCHMARK -PDSETTINGS=" + Settings).c_str()),
              testing::ExitedWithCode(ExitCodeStartFailed),
              "^Gloam - Benchmark: Error while reading \"RefreshRate=abc\".\n");
}

TEST_F(EngineLoopRunTest, InitialisationMakesTheConfiguredEngineAndAppliesItsSwitches) {
  struct FCase {
    const char* CmdLine;
    const char* Report;
  } const Cases[] = {
      // The game runs normally (it could be suspended); the window's activation reaches the game
      // thread with the first frame's window events.
      {"Gloam -ONETHREAD",
       "running=1 focused=0 class=GloamEngine ai=0 fps=30 fixed=0.0333 frames=0 maxtick=0.0 gso=0 "
       "sound=1 map=GloamTestMap$"},
      {"Gloam -ONETHREAD -noailogging -SECONDS=10 -FPS=50 -GSOUSETEMPLATEVALUE -nosound",
       "class=GloamEngine ai=1 fps=50 fixed=0.0200 frames=300 maxtick=10.0 gso=1 sound=0 map=GloamTestMap$"},
      // A benchmark run starts in its level.
      {"Gloam -ONETHREAD -PDBENCHMARK", "class=GloamEngine .* map=Gloam_Benchmark$"},
      // A rate of 0 keeps the fixed step's length.
      {"Gloam -ONETHREAD -FPS=0", "fps=30 fixed=0.0333 "},
  };
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.CmdLine);
    EXPECT_EXIT(RunInit(Case.CmdLine), testing::ExitedWithCode(0), Case.Report);
  }
  EXPECT_TRUE(PortLogHas("[EngineLoop] Initializing"));
  EXPECT_TRUE(PortLogHas("[EngineLoop] Loading startup packages"));
  EXPECT_TRUE(PortLogHas("[EngineLoop] Initialized"));
}

TEST_F(EngineLoopRunTest, AnEngineClassThatIsNoGameEngineGivesTheEnginesOwn) {
  const std::string Engine = mConfigRoot + "GloamGame/Config/DefaultEngine.ini";
  FILE* File = fopen(Engine.c_str(), "ab");
  ASSERT_NE(File, nullptr);
  fputs("\n[Engine.Engine]\nGameEngine=GloamGame.GloamNoSuchEngine\n", File);
  fclose(File);
  EXPECT_EXIT(RunInit("Gloam -ONETHREAD"), testing::ExitedWithCode(0), "class=GameEngine ai=-1 ");
}

TEST_F(EngineLoopRunTest, TheFirstFrameStartsTheStartupMoviesAfterTheModuleList) {
  EXPECT_EXIT(Run("Gloam -SECONDS=0.1 -ONETHREAD", new FEngineLoop()), testing::ExitedWithCode(0), "");
  const std::vector<std::string> Messages = PortLogMessages();
  const auto Modules = std::find(Messages.begin(), Messages.end(), "[DLL] Modules loaded:");
  const auto Movies = std::find(Messages.begin(), Messages.end(), "[GameEngine] Initiating startup movie sequence");
  const auto Initialized = std::find(Messages.begin(), Messages.end(), "[EngineLoop] Initialized");
  ASSERT_NE(Modules, Messages.end());
  ASSERT_NE(Movies, Messages.end());
  EXPECT_LT(Initialized, Modules);
  EXPECT_LT(Modules, Movies);
  EXPECT_EQ(std::count(Messages.begin(), Messages.end(), "[DLL] Modules loaded:"), 1);

  // Without start-up movies neither is written.
  EXPECT_EXIT(Run("Gloam -SECONDS=0.1 -ONETHREAD -NOSTARTUPMOVIES", new FEngineLoop()), testing::ExitedWithCode(0), "");
  EXPECT_FALSE(PortLogHas("[DLL] Modules loaded:"));
  EXPECT_FALSE(PortLogHas("[GameEngine] Initiating startup movie sequence"));
}

TEST_F(EngineLoopRunTest, ABenchmarkRunPlaysTheFlyThroughRepeatsAndWritesItsResults) {
  // Fixed steps on the fake clock: the fly-through's 20 s are 400 frames that take no time, so the
  // start delay never passes and nothing is sampled.
  EXPECT_EXIT(
      {
        SetComputerNameOverride("BENCHBOX");
        Run("Gloam -ONETHREAD -PDBENCHMARK -PDBENCHMARKFIXEDDELTA=0.05 -PDBENCHMARKREPEAT=2 "
            "-PDBENCHMARKRESULTSNAME=Nightly",
            new FEngineLoop());
      },
      testing::ExitedWithCode(0), "");
  EXPECT_EQ(CountMessages("[Benchmark]: Benchmark started."), 2);
  EXPECT_EQ(CountMessages("[Benchmark]: Benchmark stopped."), 2);
  std::vector<std::string> Results;
  for (const auto& Entry : fs::directory_iterator(UserFolder())) {
    if (Entry.path().filename().string().rfind("Nightly_BENCHBOX_", 0) == 0) Results.push_back(Entry.path());
  }
  ASSERT_EQ(Results.size(), 1u);
  const std::string Text = ReadFile(Results[0]);
  const std::string OneRun = "\t\tMin FPS: 0.0\r\n\t\tMax FPS: 0.0\r\n\t\tAverage FPS: 0.0\r\n\t\tNum Frames: 400\r\n";
  EXPECT_EQ(Text.substr(0, Text.find("Settings:")),
            "\r\nRaw Benchmark Statistics for 2 runs:\r\n\r\n\tBenchmark Statistics (Run No. 1):\r\n" + OneRun +
                "\r\n\tBenchmark Statistics (Run No. 2):\r\n" + OneRun +
                "\r\nAverage Benchmark Statistics for 2 runs with 0 extremes excluded:\r\n\tMin FPS: 0.0\r\n\tMax FPS: "
                "0.0\r\n\tAverage FPS: 0.0\r\n\r\n\r\n");
  EXPECT_NE(Text.find("Settings:\r\n\r\nFullscreen=true\r\n"), std::string::npos);
  EXPECT_NE(Text.find("\r\nStereoPlaneDepth=0.100000\r\n\r\nDxDiag FAILED (1)\r\n"), std::string::npos);

  // A name that would leave the user folder is not taken: the results keep the default name.
  EXPECT_EXIT(Run("Gloam -ONETHREAD -PDBENCHMARK -PDBENCHMARKFIXEDDELTA=0.05 -PDBENCHMARKRESULTSNAME=../../escape",
                  new FEngineLoop()),
              testing::ExitedWithCode(0), "");
  bool bDefaultName = false;
  for (const auto& Entry : fs::directory_iterator(UserFolder())) {
    bDefaultName |= Entry.path().filename().string().rfind("Gloam_benchmarkresults_", 0) == 0;
  }
  EXPECT_TRUE(bDefaultName);
  EXPECT_FALSE(fs::exists(mFolder + "/escape"));
}

TEST_F(EngineLoopRunTest, SecondsEndATimedRunOnTheClock) {
  struct FCase {
    const char* CmdLine;
    unsigned MinFrames, MaxFrames;
    double MinSeconds, MaxSeconds;
  } const Cases[] = {
      // The shipped configuration runs at 60 frames a second; the first five frames do not count.
      {"Gloam -SECONDS=2 -ONETHREAD", 125, 127, 2.0, 2.05},
      // A benchmark steps 1/30 s a frame and ends after its 30 frames a second, whatever the time.
      {"Gloam -BENCHMARK -SECONDS=1 -ONETHREAD", 31, 31, 0.86, 0.87},
      // Fixed benchmark steps of 0.05 s, whatever the clock says.
      {"Gloam -PDBENCHMARK -PDBENCHMARKFIXEDDELTA=0.05 -SECONDS=1 -ONETHREAD", 25, 26, 1.0, 1.06},
      // Steps of no time would never end the run: the switch is ignored.
      {"Gloam -PDBENCHMARK -PDBENCHMARKFIXEDDELTA=0 -SECONDS=1 -ONETHREAD", 64, 67, 1.0, 1.05},
  };
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.CmdLine);
    EXPECT_EXIT(Run(Case.CmdLine, new FEngineLoop()), testing::ExitedWithCode(0), "");
    const std::string Prefix = "[EngineLoop] Timed run ended after ";
    unsigned Frames = 0;
    double Seconds = 0.0;
    for (const std::string& Message : PortLogMessages()) {
      if (Message.rfind(Prefix, 0) == 0) sscanf(Message.c_str() + Prefix.size(), "%u frames, %lfs", &Frames, &Seconds);
    }
    EXPECT_GE(Frames, Case.MinFrames);
    EXPECT_LE(Frames, Case.MaxFrames);
    EXPECT_GE(Seconds, Case.MinSeconds);
    EXPECT_LE(Seconds, Case.MaxSeconds);
  }
}

// A run in which the player presses W and moves the mouse to the right on the game window in the
// third frame: the game's input, asked during that frame's world tick as the game's own consumers
// ask it, reports what it sees.
class FPlayerInputLoop : public FEngineLoop {
public:
  void Tick() override {
    if (++Frames != 3) {
      FEngineLoop::Tick();
      return;
    }
    UserKeyDown('W');
    UserMoveMouseBy(4, 0);
    // The window's own thread takes the input; the frame begins once the window driver holds it.
    for (INT Wait = 0; Wait < 30000 && (GetWindowDriver().CountPendingInputMessages(WM_KEYDOWN) == 0 ||
                                       GetSystemMouseBufferedEventCount() == 0);
         ++Wait) {
      appSleep(0.001f);
    }
    // The wait is not the player's frame: a long frame would make the game ignore the mouse.
    GFrameTime.bUseFixedTimeStep = 1;
    GFrameTime.FixedDeltaTime = 1.f / 60.f;
    std::string Report = "no world tick";
    FHookRegistration Sampler = UWorld::OnEndTick.Add([&Report](UWorld*, ELevelTick, FLOAT, UBOOL) {
      const UGloamInputManager* Input = GetGloamInputManager();
      if (!Input) {
        Report = "no input manager";
        return;
      }
      char Text[200];
      snprintf(Text, sizeof(Text), "forward=%.1f back=%.1f yaw=%.1f prompt=%s focused=%d",
               Input->GetInputValue(FName(TEXT("Move_KB_Forward"))), Input->GetInputValue(FName(TEXT("Move_KB_Backward"))),
               Input->GetInputValue(FName(TEXT("Camera_Yaw"))),
               *Input->GetInputPromptText(FName(TEXT("DPadUpDown")), FALSE), (int)IsGameWindowFocused());
      Report = Text;
    });
    FEngineLoop::Tick();
    Emit(Report);
    GIsRequestingExit = TRUE;
  }
  INT Frames = 0;
};

// A run in which, in the third frame, the game pad's X button goes down, its right stick and its
// left stick are pushed and the player holds W: the player's actions, asked after that frame's
// world tick, answer from the input chain, the left stick already read as a direction.
class FActionMapLoop : public FEngineLoop {
public:
  void Tick() override {
    if (++Frames != 3) {
      FEngineLoop::Tick();
      return;
    }
    UserKeyDown('W');
    // The window's own thread takes the key; on a loaded machine that can take seconds.
    for (INT Wait = 0; Wait < 30000 && GetWindowDriver().CountPendingInputMessages(WM_KEYDOWN) == 0; ++Wait) {
      appSleep(0.001f);
    }
    if (GetWindowDriver().CountPendingInputMessages(WM_KEYDOWN) == 0) {
      Emit("the key never reached the window driver");
      GIsRequestingExit = TRUE;
      return;
    }
    GFrameTime.bUseFixedTimeStep = 1;
    GFrameTime.FixedDeltaTime = 1.f / 60.f;
    if (GEngine && GEngine->GameViewport) {
      GEngine->GameViewport->InputKey(nullptr, 0, FName(TEXT("XboxTypeS_X")), IE_Pressed, 1.f, TRUE);
      GEngine->GameViewport->InputAxis(nullptr, 0, FName(TEXT("XboxTypeS_RightX")), 0.5f, 1.f / 60.f, TRUE);
      GEngine->GameViewport->InputAxis(nullptr, 0, FName(TEXT("XboxTypeS_LeftY")), 1.f, 1.f / 60.f, TRUE);
    }
    std::string Report = "no world tick";
    FHookRegistration Sampler = UWorld::OnEndTick.Add([&Report](UWorld*, ELevelTick, FLOAT, UBOOL) {
      UGloamActionMapManager* Actions = GetPlayerActionMapManager();
      if (!Actions) {
        Report = "no action map manager";
        return;
      }
      const UGloamInputManager* Input = GetGloamInputManager();
      char Text[200];
      snprintf(Text, sizeof(Text), "scheme=%s interact=%d dash=%d yaw=%.1f move=%.1f forward=%.1f stick up=%d",
               Actions->mCurrentScheme ? *Actions->mCurrentScheme->GetName() : "none",
               (int)Actions->IsActionRequested(FName(TEXT("Interact"))),
               (int)Actions->IsActionRequested(FName(TEXT("Dash"))),
               Actions->GetAnalogAction(FName(TEXT("Camera_Yaw"))),
               Actions->GetAnalogAction(FName(TEXT("Move_Forward"))),
               Actions->GetAnalogAction(FName(TEXT("Move_KB_Forward"))),
               Input ? (int)Input->IsInputJustPressed(CI_LeftStick, OCTANT_Up, 0) : -1);
      Report = Text;
    });
    FEngineLoop::Tick();
    Emit(Report);
    GIsRequestingExit = TRUE;
  }
  INT Frames = 0;
};

// A run that, after its tenth frame, tells whose camera the player looks through, which of its
// behaviours runs, and how far the view is from the hero's eyes.
class FPlayerViewLoop : public FEngineLoop {
public:
  void Tick() override {
    FEngineLoop::Tick();
    if (++Frames < 10) return;
    std::string Report = "no player";
    const ULocalPlayer* Player = GEngine && GEngine->GameViewport && GEngine->GameViewport->GamePlayers.Num() > 0
                                     ? GEngine->GameViewport->GamePlayers(0)
                                     : nullptr;
    const AGloamPlayerController* Controller = Player ? Cast<AGloamPlayerController>(Player->Actor) : nullptr;
    const AGloamCamera* Camera = Controller ? GetGloamCamera(Controller) : nullptr;
    const AGloamPawn_Hero* Hero = Controller ? Controller->GetHero() : nullptr;
    if (Camera && Hero) {
      const UGloamCameraBehavior* Behavior = Camera->GetCurrentBehavior();
      char Text[200];
      snprintf(Text, sizeof(Text), "camera=%s state=%d behaviour=%s first-person=%d eyes=%.1f",
               *Camera->GetClass()->GetName(), (int)Camera->SelectedState,
               Behavior ? *Behavior->GetClass()->GetName() : "none", Behavior ? (int)Behavior->IsFirstPerson() : -1,
               (Camera->CameraCache.POV.Location - Hero->GetPawnViewLocation()).Size());
      Report = Text;
    } else if (Controller) {
      Report = std::string("camera=") + (Controller->PlayerCamera ? *Controller->PlayerCamera->GetClass()->GetName() : "none");
    }
    Emit(Report);
    GIsRequestingExit = TRUE;
  }
  INT Frames = 0;
};

TEST_F(EngineLoopRunTest, ThePlayerSeesThroughTheHerosEyesWithTheGamesCamera) {
  EXPECT_EXIT(Run("Gloam -NOLAUNCHER -ONETHREAD -NOSTARTUPMOVIES", new FPlayerViewLoop()), testing::ExitedWithCode(0),
              "^camera=GloamCamera state=3 behaviour=GloamCameraGloamDefault first-person=1 eyes=0.0$");
}

TEST_F(EngineLoopRunTest, ThePlayersActionsAnswerFromTheInputChainEachFrame) {
  EXPECT_EXIT(Run("Gloam -NOLAUNCHER -ONETHREAD", new FActionMapLoop()), testing::ExitedWithCode(0),
              "^scheme=Scheme_Default interact=1 dash=0 yaw=0.5 move=1.0 forward=1.0 stick up=1$");
}

TEST_F(EngineLoopRunTest, TheGameWindowsKeysAndMouseReachTheGamesInputInTheFrameTheyCome) {
  EXPECT_EXIT(Run("Gloam -NOLAUNCHER -ONETHREAD", new FPlayerInputLoop()), testing::ExitedWithCode(0),
              "^forward=1.0 back=0.0 yaw=40.0 prompt=W // S focused=1$");
}

// A run in which the player takes out the hero's bow before the pillar (the left trigger), draws it
// fully (the right trigger) and lets go: the nocked arrow is the broadhead archetype's at the bow
// socket, the draw reaches the hero's animation variable, the shot spends one of his ten arrows and
// is heard on the hero's channel, and the arrow flies at its settings' speed into the pillar. The
// bow's animations are not in the content: their ends are told to the hero's 3C at once.
class FBowShotLoop : public FEngineLoop {
public:
  void Tick() override {
    ++Frames;
    AGloamPlayerController* Player = GetLocalGloamPlayerController();
    AGloamPawn_Hero* Hero = Player ? Player->GetHero() : nullptr;
    UGameViewportClient* Viewport = GEngine ? GEngine->GameViewport : nullptr;
    UGloam3CComponentManager* Manager = Hero ? Hero->m3CComponentManager : nullptr;
    UGloamMarksmanComponent* Bow = Hero ? Hero->mMarksmanComponent : nullptr;
    if (Frames == 5 && Hero && Viewport && Manager && Manager->StateMachine && Bow) {
      GFrameTime.bUseFixedTimeStep = 1;
      GFrameTime.FixedDeltaTime = 1.f / 60.f;
      // Two hundred units south of the pillar's face, looking north at it.
      Hero->SetLocation(FVector(400.f, 150.f, Hero->Location.Z));
      Hero->SetRotation(FRotator(0, 16384, 0));
      Player->SetRotation(FRotator(0, 16384, 0));
      Subscriber = ConstructObject<UBroadcastSubscriber>();
      Receiver = ConstructObject<UBroadcastFunctorReceiver>();
      Subscriber->AddToRoot();
      Receiver->AddToRoot();
      Receiver->Bind(Subscriber, [](const FBroadcastMessage*, void* _Heard) { ++*static_cast<INT*>(_Heard); }, &Heard, FALSE);
      Subscriber->Subscribe(BROADCAST_HeroArrowFired);
      Arrows = Hero->mInventory ? Hero->mInventory->GetItemCount(FName(TEXT("Consumables_BroadHeadArrow"))) : -1;
      Viewport->InputKey(nullptr, 0, FName(TEXT("XboxTypeS_LeftTrigger")), IE_Pressed, 1.f, TRUE);
      Phase = 1;
    } else if (Phase == 1 && Viewport) {
      Viewport->InputKey(nullptr, 0, FName(TEXT("XboxTypeS_LeftTrigger")), IE_Released, 1.f, TRUE);
      Phase = 2;
    }
    const FGameStateMachine* Machine = Manager ? Manager->StateMachine : nullptr;
    if (Phase == 2 && Machine && Bow) {
      if (Machine->IsInState(FGloam3CBowRaiseState::StaticStateTypeId()) || Machine->IsInState(FGloam3CBowNockState::StaticStateTypeId())) {
        Manager->HandleEvent(FGloam3CAnimNotifyEvent(nullptr, FName(TEXT("OnAnimEnd"))));
      } else if (Machine->IsInState(FGloam3CBowAimState::StaticStateTypeId()) && Bow->mNockedProjectile) {
        AGloamProjectile* Nocked = Bow->mNockedProjectile;
        FVector Socket;
        const UBOOL bSocket = Hero->Mesh && Hero->Mesh->GetSocketWorldLocationAndRotation(Bow->mBowSocket, Socket);
        snprintf(Nock, sizeof(Nock), "nocked=%s at-socket=%d", Nocked->GetArchetype() ? *Nocked->GetArchetype()->GetName() : "none",
                 (int)(bSocket && Nocked->Location.Equals(Socket, 0.5f)));
        Phase = 3;
      }
    }
    if (Phase == 3 && Viewport) {
      // The trigger held fully, then let go at once.
      if (DrawFrames == 0) Viewport->InputKey(nullptr, 0, FName(TEXT("XboxTypeS_RightTrigger")), IE_Pressed, 1.f, TRUE);
      if (DrawFrames == 50) Viewport->InputKey(nullptr, 0, FName(TEXT("XboxTypeS_RightTrigger")), IE_Released, 0.f, TRUE);
      if (++DrawFrames == 50) {
        FLOAT OnMesh = -1.f;
        if (Hero->Mesh) Hero->Mesh->GetAnimVariable(FName(TEXT("Marksman_fDrawRatio")), OnMesh);
        Draw = OnMesh;
      }
      if (Bow && Bow->mLastFiredArrow) {
        Shot = Bow->mLastFiredArrow;
        Speed = Shot->Velocity.Size();
        Phase = 4;
      }
    }
    FEngineLoop::Tick();
    // A shot that has gone out of the world is read no more (its memory goes with the next collection).
    UBOOL bShotInWorld = FALSE;
    for (FActorIterator It(GWorld); Shot && It && !bShotInWorld; ++It) bShotInWorld = *It == Shot;
    if (bShotInWorld) {
      ShotState = Shot->mState;
      Touched = Shot->mLastTouchedActor ? *Shot->mLastTouchedActor->GetName() : "none";
    }
    if (Phase == 4 && (!bShotInWorld || ShotState >= AGloamProjectile::PROJECTILESTATE_Hit || ++FlightFrames > 60)) Finish();
    else if (Frames > 600 && Phase < 4) Finish();
  }

  void Finish() {
    AGloamPlayerController* Player = GetLocalGloamPlayerController();
    AGloamPawn_Hero* Hero = Player ? Player->GetHero() : nullptr;
    char Text[300];
    snprintf(Text, sizeof(Text), "%s draw=%.2f arrows=%d->%d heard=%d speed=%.0f state=%d hit=%s", Nock, Draw, Arrows,
             Hero && Hero->mInventory ? Hero->mInventory->GetItemCount(FName(TEXT("Consumables_BroadHeadArrow"))) : -1, Heard,
             Speed, ShotState, Touched.c_str());
    if (Phase < 4) snprintf(Text + strlen(Text), sizeof(Text) - strlen(Text), " phase=%d", Phase);
    if (Receiver) Receiver->Unbind();
    Emit(Text);
    GIsRequestingExit = TRUE;
  }

  INT Frames = 0;
  INT Phase = 0;
  INT DrawFrames = 0;
  INT FlightFrames = 0;
  INT Arrows = -1;
  INT Heard = 0;
  FLOAT Draw = -1.f;
  FLOAT Speed = 0.f;
  char Nock[120] = "not nocked";
  AGloamProjectile* Shot = nullptr;
  INT ShotState = -1;
  std::string Touched = "none";
  UBroadcastSubscriber* Subscriber = nullptr;
  UBroadcastFunctorReceiver* Receiver = nullptr;
};

TEST_F(EngineLoopRunTest, ThePlayersBowNocksDrawsAndShootsAnArrowIntoThePillar) {
  EXPECT_EXIT(Run("Gloam -NOLAUNCHER -ONETHREAD -NOSTARTUPMOVIES", new FBowShotLoop()), testing::ExitedWithCode(0),
              "^nocked=BroadHeadArrow at-socket=1 draw=1.00 arrows=10->9 heard=1 speed=4000 state=5 hit=Pillar$");
}

// A run in which the player presses the focus key (F) in the game window: some frames later the
// hero's focus is active, the world runs at the ability's dilation and the player's controller at its
// inverse, and the stack holds the focus look's Eye layer at the focus priority.
class FFocusKeyLoop : public FEngineLoop {
public:
  void Tick() override {
    ++Frames;
    AGloamPlayerController* Player = GetLocalGloamPlayerController();
    AGloamPawn_Hero* Hero = Player ? Player->GetHero() : nullptr;
    if (Frames == 5 && Hero) {
      GFrameTime.bUseFixedTimeStep = 1;
      GFrameTime.FixedDeltaTime = 1.f / 60.f;
      UserKeyDown('F');
      // The window's own thread takes the key; on a loaded machine that can take seconds.
      for (INT Wait = 0; Wait < 30000 && GetWindowDriver().CountPendingInputMessages(WM_KEYDOWN) == 0; ++Wait) {
        appSleep(0.001f);
      }
      Pressed = Frames;
    }
    if (Pressed != 0 && Frames == Pressed + 3) UserKeyUp('F');
    FEngineLoop::Tick();
    if (Pressed != 0 && Frames <= Pressed + 3 && Player->mActionMapManager) {
      Requested += Player->mActionMapManager->IsActionRequested(FName(TEXT("ToggleFocusMode"))) ? 1 : 0;
    }
    if (Pressed == 0 || !Hero) {
      if (Frames > 600) Finish("no hero");
      return;
    }
    if (IsFocusActive(Hero) && Active == 0) Active = Frames;
    // The time dilations take effect at the next pass of the game's dilation manager.
    if ((Active == 0 || Frames < Active + 2) && Frames < Pressed + 600) return;
    const AWorldInfo* Info = Hero->GetWorld() ? Hero->GetWorld()->GetWorldInfo() : nullptr;
    const FGloamPostProcessEffectManager* Effects = GetPostProcessEffectManager();
    // The focus look's entry and its Eye layer.
    const FGloamFocusModeContext* Focus = Hero->mFocusComponent ? Hero->mFocusComponent->mFocusContext : nullptr;
    const INT Handle = Focus ? Focus->ModePostProcessHandle : -1;
    INT EyePriority = -1;
    for (INT Index = 0; Effects && Index < Effects->mEyeLayers.Num(); ++Index) {
      const auto& Layer = Effects->mEyeLayers(Index);
      const FGloamPostProcessEffectEntry* Entry = Effects->FindEffect(Layer.mHandle);
      if (Entry && Layer.mHandle == Handle && (Layer.mParams.Flags & 1)) EyePriority = Entry->mPriority;
    }
    char Text[200];
    snprintf(Text, sizeof(Text), "active=%d world=%.2f controller=%.2f eye priority=%d", (int)IsFocusActive(Hero),
             Info ? Info->CustomTimeDilation : -1.f, Player->CustomTimeDilation, EyePriority);
    FOutputDeviceMemory Listing;
    if (GEngine && !IsFocusActive(Hero)) GEngine->Exec(TEXT("SHOWHSM Focus Component HSM Root"), Listing);
    // A run that never got there says what the action map and the machine saw.
    std::string Report = Text;
    if (!IsFocusActive(Hero)) Report += " requested=" + std::to_string(Requested) + " " + std::string(*Listing.GetText());
    Finish(Report);
  }
  void Finish(const std::string& _Report) {
    Emit(_Report);
    GIsRequestingExit = TRUE;
  }
  INT Frames = 0;
  INT Pressed = 0;
  INT Active = 0;
  INT Requested = 0;
};

TEST_F(EngineLoopRunTest, TheFocusKeyTurnsTheHerosFocusOnWithItsDilationAndLook) {
  EXPECT_EXIT(Run("Gloam -NOLAUNCHER -ONETHREAD -NOSTARTUPMOVIES", new FFocusKeyLoop()), testing::ExitedWithCode(0),
              "^active=1 world=0.70 controller=1.43 eye priority=712$");
}

// A run in which the player, put west of the pillar facing it, holds the forward key and the jump
// key down in the game window: the probe's vertical-navigation search takes one of the pillar's
// type-3 top edges, and the hero climbs on until the 3C machine's listing shows him in vertical
// navigation.
class FClimbPillarLoop : public FEngineLoop {
public:
  void Tick() override {
    ++Frames;
    AGloamPlayerController* Player = GetLocalGloamPlayerController();
    AGloamPawn_Hero* Hero = Player ? Player->GetHero() : nullptr;
    if (Frames == 5 && Hero) {
      GFrameTime.bUseFixedTimeStep = 1;
      GFrameTime.FixedDeltaTime = 1.f / 60.f;
      Hero->SetLocation(FVector(280.f, 400.f, Hero->Location.Z));
      Hero->SetRotation(FRotator(0, 0, 0));
      Player->SetRotation(FRotator(0, 0, 0));
      UserKeyDown('W');
      UserKeyDown(VK_SPACE);
      bHeld = true;
    }
    FEngineLoop::Tick();
    const UGloamEnvironmentProbeComponent* Probe = Hero ? Hero->mEnvironmentProbe : nullptr;
    if (bHeld && Picked.empty() && Probe && Probe->mVNavTargetState == 1) {
      const AActor* Owner = Cast<AActor>(Probe->mVNavTarget.Owner);
      char Text[120];
      snprintf(Text, sizeof(Text), "picked=%s type=%d", Owner ? *Owner->GetName() : "none", (int)Probe->mVNavTarget.SubKind);
      Picked = Text;
    }
    FOutputDeviceMemory Listing;
    const UBOOL bActive = bHeld && GEngine && GEngine->Exec(TEXT("SHOWHSM 3C HSM"), Listing) &&
                          Listing.Contains(TEXT("FGloam3CState_VNActive"));
    if (!bActive && Frames < 900) return;
    Emit((Picked.empty() ? std::string("picked=none") : Picked) + (bActive ? " active=1" : " active=0"));
    GIsRequestingExit = TRUE;
  }
  INT Frames = 0;
  bool bHeld = false;
  std::string Picked;
};

TEST_F(EngineLoopRunTest, HoldingForwardAndJumpBeforeThePillarClimbsItsVerticalNavigationEdge) {
  EXPECT_EXIT(Run("Gloam -NOLAUNCHER -ONETHREAD", new FClimbPillarLoop()), testing::ExitedWithCode(0),
              "^picked=Pillar type=3 active=1$");
}

// A run of the traversal course in which the player holds the forward key in the game window,
// put 40 units before each station in turn facing it: the walking sweep's first kind at each (the
// crate, the wall, the table and the window). Then, put on the platform facing its north ledge,
// the key walks him there, the beam edge stop halts him on its stop line with the animation told,
// and the backward key walks him back into the middle, where the stop lets go.
class FTraversalCourseLoop : public FEngineLoop {
public:
  void Tick() override {
    ++Frames;
    AGloamPlayerController* Player = GetLocalGloamPlayerController();
    AGloamPawn_Hero* Hero = Player ? Player->GetHero() : nullptr;
    if (Frames == 5 && Hero) {
      GFrameTime.bUseFixedTimeStep = 1;
      GFrameTime.FixedDeltaTime = 1.f / 60.f;
      UserKeyDown('W');
      Place(*Player, *Hero);
    }
    FEngineLoop::Tick();
    if (Stage < 0 || !Hero) {
      if (Frames > 600) Finish("no hero");
      return;
    }
    if (Stage < Stations) {
      if (Kinds[Stage] == 0) Kinds[Stage] = Hero->mLastTraversalKind;
      if (Kinds[Stage] == 0 && ++StageFrames < 90) return;
      ++Stage;
      Place(*Player, *Hero);
      return;
    }
    ++StageFrames;
    const FLOAT Y = Hero->Location.Y;
    if (!bWalkingBack) {
      // Until he has stood still for a sixth of a second, or two seconds.
      StillFrames = Abs(Y - LastY) < 0.01f ? StillFrames + 1 : 0;
      LastY = Y;
      if (StillFrames < 10 && StageFrames < 120) return;
      StopY = Y;
      BeamAtStop = Beam(*Hero);
      UserKeyUp('W');
      UserKeyDown('S');
      bWalkingBack = true;
      StageFrames = 0;
      return;
    }
    if (StageFrames < 20) return;
    const FLOAT StopLine = 150.f - Hero->mHeroSettings->EdgeStopOffset;
    char Text[160];
    snprintf(Text, sizeof(Text), "kinds=%d %d %d %d walked=%d on-stop-line=%d beam=%d back=%d beam=%d", Kinds[0], Kinds[1],
             Kinds[2], Kinds[3], (int)(StopY > 50.f), (int)(Abs(StopY - StopLine) < 1.f), BeamAtStop, (int)(Y < StopY - 20.f),
             Beam(*Hero));
    Finish(Text);
  }

private:
  static constexpr INT Stations = 4;
  void Place(AGloamPlayerController& _Player, AGloamPawn_Hero& _Hero) {
    static const FLOAT StationY[Stations] = {-450.f, -150.f, 150.f, 450.f};
    if (Stage < 0) Stage = 0;
    StageFrames = 0;
    // After the stations, the middle of the platform (40 high), facing north.
    const UBOOL bPlatform = Stage >= Stations;
    const FVector Feet = bPlatform ? FVector(-350.f, 0.f, 40.f) : FVector(160.f, StationY[Stage], 0.f);
    const FRotator Facing(0, bPlatform ? 16384 : 0, 0);
    _Hero.SetLocation(Feet + FVector(0.f, 0.f, _Hero.CylinderComponent->CollisionHeight + 2.f));
    _Hero.Velocity = FVector(0, 0, 0);
    _Hero.SetRotation(Facing);
    _Player.SetRotation(Facing);
    LastY = _Hero.Location.Y;
  }
  static INT Beam(AGloamPawn_Hero& _Hero) {
    INT Value = -1;
    if (_Hero.Mesh) _Hero.Mesh->GetAnimVariableInt(FName(TEXT("BeamNavigation_bActive")), Value);
    return Value;
  }
  void Finish(const std::string& _Report) {
    Emit(_Report);
    GIsRequestingExit = TRUE;
  }
  INT Frames = 0;
  INT Stage = -1;
  INT StageFrames = 0;
  INT Kinds[Stations] = {0, 0, 0, 0};
  bool bWalkingBack = false;
  FLOAT LastY = 0.f;
  INT StillFrames = 0;
  FLOAT StopY = 0.f;
  INT BeamAtStop = -1;
};

TEST_F(EngineLoopRunTest, HoldingForwardBeforeEachStationOfTheTraversalCourseFindsItsKind) {
  EXPECT_EXIT(Run("Gloam GloamTraversalCourse -NOLAUNCHER -ONETHREAD", new FTraversalCourseLoop()),
              testing::ExitedWithCode(0), "^kinds=1 2 3 5 walked=1 on-stop-line=1 beam=1 back=1 beam=0$");
}

// A run that ends once the engine log has a line holding the text it waits for (and says so), or
// after a few thousand frames; each frame takes a little real time, so that the platform's
// workers (the profile, the saves) keep up with the fake clock.
class FWaitForLogLoop : public FEngineLoop {
public:
  explicit FWaitForLogLoop(const char* _Text) : mText(_Text) {}
  void Tick() override {
    if (!mLog) mLog = std::make_unique<FScopedLogCapture>();
    FEngineLoop::Tick();
    appSleep(0.002f);
    const UBOOL bFound = mLog->Contains(mText);
    if (!bFound && ++mFrames < 3000) return;
    Emit(bFound ? std::string("found: ") + mText : std::string("not found: ") + mText);
    GIsRequestingExit = TRUE;
  }

private:
  const char* mText;
  std::unique_ptr<FScopedLogCapture> mLog;
  INT mFrames = 0;
};

// A run with a command file (-EXEC=): until the file has run, the loop holds the "ToolsMenu"
// group locked at the weapon menu's level; a few frames after it ran it tells what the file's
// cheats changed: whether every smart object shows its debug display, whether the group is still
// locked, whether the debug camera was stored and whether the lights were listed.
class FExecFileLoop : public FEngineLoop {
public:
  void Tick() override {
    if (!mLog) mLog = std::make_unique<FScopedLogCapture>();
    const AGloamPlayerController* Player = GetLocalGloamPlayerController();
    const UGloamCheatManager* Cheats = Player ? Cast<UGloamCheatManager>(Player->CheatManager) : nullptr;
    if (!mbRan) {
      mbRan = mLog->Contains(TEXT("Execing ")) || (Cheats && Cheats->mbCameraStored);
      if (UGloamActionMapManager* Actions = mbRan ? nullptr : GetPlayerActionMapManager()) {
        Actions->LockGroup(FName(TEXT("ToolsMenu")), ACTIONLOCK_WeaponMenu);
        mbLockedBefore = true;
      }
    }
    FEngineLoop::Tick();
    if (!mbRan) mbRan = mLog->Contains(TEXT("Execing "));
    if (mbRan) ++mFramesAfter;
    if (mFramesAfter < 4 && ++mFrames < 3000) return;
    INT Shown = 0, SmartObjects = 0;
    for (FActorIterator It(GWorld, TRUE); It; ++It) {
      if (const AGloamSmartObject* Object = Cast<AGloamSmartObject>(*It)) {
        ++SmartObjects;
        Shown += Object->mbDebuggingMode ? 1 : 0;
      }
    }
    UGloamActionMapManager* Actions = GetPlayerActionMapManager();
    char Text[200];
    snprintf(Text, sizeof(Text), "ran=%d debug-all=%d held=%d tools-locked=%d camera-stored=%d lights=%d unknown=%d",
             (int)mbRan, (int)(SmartObjects > 0 && Shown == SmartObjects), (int)mbLockedBefore,
             Actions ? (int)Actions->IsActionLocked(FName(TEXT("OpenWeaponsMenu"))) : -1,
             Cheats ? (int)Cheats->mbCameraStored : -1, (int)mLog->Contains(TEXT(" radius=")),
             (int)mLog->Contains(TEXT("Command not recognized")));
    Emit(Text);
    GIsRequestingExit = TRUE;
  }

private:
  std::unique_ptr<FScopedLogCapture> mLog;
  bool mbRan = false;
  bool mbLockedBefore = false;
  INT mFramesAfter = 0;
  INT mFrames = 0;
};

TEST_F(EngineLoopRunTest, ACommandFilesCheatsReachTheSmartObjectsTheLightsTheControlsAndTheCamera) {
  const std::string CommandFile = mFolder + "/cheats.txt";
  {
    std::ofstream File(CommandFile, std::ios::binary);
    // The light environments sample every frame, so that the frame after the listing has lights;
    // the hero is brought back under the lamp from where the level script hides him at load.
    File << "TeleportLoc -700 0 86\nLIGHTENV ForceUpdate\nShowSODebugDisplay\nListExpensiveLights\nUnlockActionGroup ToolsMenu weapon menu\n"
            "StoreCameraFile\n";
  }
  const std::string CmdLine = "Gloam -NOLAUNCHER -ONETHREAD -EXEC=" + CommandFile;
  EXPECT_EXIT(Run(CmdLine.c_str(), new FExecFileLoop()), testing::ExitedWithCode(0),
              "^ran=1 debug-all=1 held=1 tools-locked=0 camera-stored=1 lights=1 unknown=0$");
}

// Sixty frames of the built-in map on the Direct3D 11 back end: every frame draws, each draw
// reaches the port's device, and once the back end is gone it has released all it made there.
class FRenderedFramesLoop : public FEngineLoop {
public:
  INT Init() override {
    // The port's device exists; the back end adopts it with the game's viewport, made below.
    ObjectsBefore = GetD3D11Counters().ObjectsAlive;
    DrawsBefore = GetD3D11Counters().Draws;
    return FEngineLoop::Init();
  }
  void Tick() override {
    // The last frame's draws are recorded with what they drew with.
    if (Frames == 59) Recorder = std::make_unique<FD3D11DrawRecorder>();
    const uint32_t ClearsBefore = GetD3D11Counters().Clears;
    const uint32_t CopiesBefore = GetD3D11Counters().Copies;
    FEngineLoop::Tick();
    const DWORD Count = RHIGetLastFrameDrawCount();
    Empty += Count == 0;
    Sum += Count;
    if (++Frames < 60) return;
    FlushRenderingCommands();
    const std::string Name = GDynamicRHI ? GDynamicRHI->GetName() : "none";
    const uint32_t DeviceDraws = GetD3D11Counters().Draws - DrawsBefore;
    const uint32_t Clears = GetD3D11Counters().Clears - ClearsBefore;
    // Every draw of the frame has its shaders, its input layout and a target; the scene's
    // draws sample textures.
    std::vector<FD3D11DrawRecord> Draws;
    auto* Rhi = dynamic_cast<D3D11Rhi*>(GDynamicRHI);
    if (Rhi) GetD3D11Draws(Rhi->GetImmediateContext(), &Draws);
    INT Shaded = 0, Laid = 0, Targeted = 0, Textured = 0;
    for (const FD3D11DrawRecord& Draw : Draws) {
      Shaded += Draw.VertexShader && Draw.PixelShader;
      Laid += Draw.InputLayout != nullptr;
      Targeted += Draw.RenderTarget != nullptr;
      Textured += Draw.ShaderResource != nullptr;
    }
    // Depth-only passes draw without a colour target.
    INT DepthOnly = 0;
    if (Rhi) {
      for (const FNullRHIDrawCall& Call : Rhi->GetLastFrameDrawCalls()) DepthOnly += Call.RenderTarget == nullptr;
    }
    const uint32_t Copies = GetD3D11Counters().Copies - CopiesBefore;
    const INT Recorded = (INT)Draws.size();
    Draws.clear();
    Recorder.reset();
    RHIExit();
    char Text[300];
    snprintf(Text, sizeof(Text), "rhi=%s empty=%d drawn=%d shaded=%d laid-out=%d targeted=%d textured=%d cleared=%d released=%d",
             Name.c_str(), Empty, (int)(Sum > 0 && DeviceDraws >= Sum), (int)(Recorded > 0 && Shaded == Recorded),
             (int)(Recorded > 0 && Laid == Recorded), (int)(Recorded > 0 && Targeted == Recorded - DepthOnly), (int)(Textured > 0),
             (int)(Clears > 0), (int)(GetD3D11Counters().ObjectsAlive == ObjectsBefore));
    Emit(Text);
    fprintf(stderr,
            " [%llu draws, %u on the device; last frame %d: %d shaded, %d laid out, %d targeted, %d depth only, %d "
            "textured, %u clears, %u copies]",
            (unsigned long long)Sum, DeviceDraws, Recorded, Shaded, Laid, Targeted, DepthOnly, Textured, Clears, Copies);
    fflush(nullptr);
    _exit(0);
  }
  std::unique_ptr<FD3D11DrawRecorder> Recorder;
  uint32_t ObjectsBefore = 0;
  uint32_t DrawsBefore = 0;
  INT Frames = 0;
  INT Empty = 0;
  QWORD Sum = 0;
};

TEST_F(EngineLoopRunTest, SixtyFramesOfTheBuiltInMapDrawThroughTheDirect3D11BackEnd) {
  EXPECT_EXIT(Run("Gloam -NOLAUNCHER -ONETHREAD -NOSTARTUPMOVIES", new FRenderedFramesLoop()), testing::ExitedWithCode(0),
              "rhi=D3D11Drv empty=0 drawn=1 shaded=1 laid-out=1 targeted=1 textured=1 cleared=1 released=1");
}

// The same map with the rendering thread and its workers: the workers finish the scene's pass
// lists as Direct3D command lists, which the rendering thread executes on the port's device.
class FCommandListFramesLoop : public FEngineLoop {
public:
  void Tick() override {
    if (Frames == 25) Recorder = std::make_unique<FD3D11DrawRecorder>();
    FEngineLoop::Tick();
    if (++Frames < 30) return;
    FlushRenderingCommands();
    const FD3D11Counters Counters = GetD3D11Counters();
    std::vector<FD3D11DrawRecord> Draws;
    auto* Rhi = dynamic_cast<D3D11Rhi*>(GDynamicRHI);
    if (Rhi) GetD3D11Draws(Rhi->GetImmediateContext(), &Draws);
    INT Listed = 0, ListedShaded = 0;
    for (const FD3D11DrawRecord& Draw : Draws) {
      Listed += Draw.bFromCommandList;
      ListedShaded += Draw.bFromCommandList && Draw.VertexShader && Draw.PixelShader && Draw.InputLayout;
    }
    Recorder.reset();
    char Text[200];
    snprintf(Text, sizeof(Text), "workers=%d finished=%d executed=%d listed=%d shaded=%d",
             (int)(GetNumSceneRecordingWorkers() > 0), (int)(Counters.CommandListsFinished > 0),
             (int)(Counters.CommandListsExecuted > 0 && Counters.CommandListsExecuted <= Counters.CommandListsFinished),
             (int)(Listed > 0), (int)(Listed > 0 && ListedShaded == Listed));
    Emit(Text);
    fprintf(stderr, " [%u lists finished, %u executed; %d of the last frames' %d draws from lists]",
            Counters.CommandListsFinished, Counters.CommandListsExecuted, Listed, (int)Draws.size());
    GIsRequestingExit = TRUE;
  }
  std::unique_ptr<FD3D11DrawRecorder> Recorder;
  INT Frames = 0;
};

TEST_F(EngineLoopRunTest, WithItsWorkersTheBuiltInMapsPassListsReachTheDeviceAsCommandLists) {
  EXPECT_EXIT(Run("Gloam -NOLAUNCHER -NOSTARTUPMOVIES", new FCommandListFramesLoop()), testing::ExitedWithCode(0),
              "workers=1 finished=1 executed=1 listed=1 shaded=1");
}

TEST_F(EngineLoopRunTest, TheSwitchesSaveACheckpointInAFreshFolderAndTheNextRunLoadsIt) {
  // The first run creates the profile and saves in slot 0; none fails on the way.
  appSetUserFolder(USERFOLDER_Data, (mFolder + "/Data/").c_str());
  EXPECT_EXIT(Run("Gloam -NOLAUNCHER -ONETHREAD -savecheckpoint",
                  new FWaitForLogLoop("Saved the C save of slot 0 in GloamTestMap, ")),
              testing::ExitedWithCode(0), "found: ");
  const std::string EngineLog = mConfigRoot + "GloamGame/Logs/Launch.log";
  const std::string First = ReadFile(EngineLog);
  EXPECT_NE(First.find("Created the profile "), std::string::npos) << First;
  EXPECT_EQ(First.find("failed"), std::string::npos) << First;
  EXPECT_EXIT(Run("Gloam -NOLAUNCHER -ONETHREAD -loadcheckpoint",
                  new FWaitForLogLoop("Loaded the C save of slot 0 in GloamTestMap, saved ")),
              testing::ExitedWithCode(0), "found: ");
  // The second run's log starts afresh; the first run's is its one backup beside it.
  const std::string Second = ReadFile(EngineLog);
  EXPECT_EQ(Second.find("Created the profile "), std::string::npos) << Second;
  EXPECT_EQ(Second.find("could not be loaded"), std::string::npos) << Second;
  std::vector<std::string> Backups;
  for (const auto& Entry : fs::directory_iterator(mConfigRoot + "GloamGame/Logs")) {
    const std::string Name = Entry.path().filename().string();
    if (Name.rfind("Launch-backup-", 0) == 0) Backups.push_back(Name);
  }
  ASSERT_EQ(Backups.size(), 1u);
  EXPECT_EQ(ReadFile(mConfigRoot + "GloamGame/Logs/" + Backups[0]), First);
  appSetUserFolder(USERFOLDER_Data, nullptr);
}

// A run of the built-in map read at 4.0 s of play: back at the player start since 3.5, the hero
// targets TestChest, whose lid's prompt shows in the HUD movie's one in-world container, anchored
// at the chest and registered with the movie's positioning manager, its widget faded in. The
// anchor is the lid's "Prompt" socket, just over it, in the lower part of his level view: on
// screen (the chest's own origin, on the floor 200 units ahead, is below the view).
class FChestPromptLoop : public FEngineLoop {
public:
  void Tick() override {
    if (!mLog) {
      mLog = std::make_unique<FScopedLogCapture>();
      GFrameTime.bUseFixedTimeStep = 1;
      GFrameTime.FixedDeltaTime = 1.f / 30.f;
    }
    FEngineLoop::Tick();
    const AWorldInfo* Info = GWorld ? GWorld->GetWorldInfo() : nullptr;
    if ((!Info || Info->TimeSeconds < 4.f) && ++mFrames < 600) return;
    const UGloamUIContextualActionsComponent* Prompts = UGloamUIContextualActionsComponent::GetCurrent();
    const AGloamPlayerController* Player = GetLocalGloamPlayerController();
    const AGloamUIHUD* HUD = Player ? Cast<AGloamUIHUD>(Player->myHUD) : nullptr;
    const UGloamUIScreenPositioningManager* Positions = HUD && HUD->HUDMovie ? HUD->HUDMovie->PositioningManager : nullptr;
    const UGloamUIContextualActionContainer* Container =
        Prompts && Prompts->InWorldContainers.Num() > 0 ? Prompts->InWorldContainers(0) : nullptr;
    const FGloamUIPositionedElement* Element = Container && Positions ? Positions->FindElement(Container->PositionId) : nullptr;
    const UGloamUIContextualActionBase* Widget = Container ? Container->FindWidget(FName(TEXT("CA_Open"))) : nullptr;
    char Text[200];
    snprintf(Text, sizeof(Text), "ready=%d containers=%d anchor=%s registered=%d onscreen=%d shown=%d alpha=%.2f",
             (int)mLog->Contains(TEXT("HUD ready")), Prompts ? Prompts->InWorldContainers.Num() : -1,
             Container && Container->Anchor.Actor ? *Container->Anchor.Actor->GetName() : "none",
             (int)(Element && Element->Clip == Container->Clip),
             (int)(Container && Container->Clip && Container->Clip->GetBool(TEXT("bIsOnScreen"))),
             (int)(Widget && Widget->Clip && Widget->AnimState == CAANIM_Shown),
             Widget && Widget->Clip ? Widget->Clip->GetFloat(TEXT("alpha")) : -1.f);
    Emit(Text);
    GIsRequestingExit = TRUE;
  }

private:
  std::unique_ptr<FScopedLogCapture> mLog;
  INT mFrames = 0;
};

TEST_F(EngineLoopRunTest, AtFourSecondsTheChestsOpenPromptIsShownOverItInTheHUDMovie) {
  EXPECT_EXIT(Run("Gloam -NOLAUNCHER -ONETHREAD", new FChestPromptLoop()), testing::ExitedWithCode(0),
              "^ready=1 containers=1 anchor=TestChest registered=1 onscreen=1 shown=1 alpha=1.00$");
}

// A run of the built-in map read through its level script's transition: at 8.25 s the HUD's
// "BlackScreen" effect is on and half way to black; on the frame "Faded to black" is logged (8.5 s)
// the picture is (all but) black and the level script's reason released for the fade back; at 9.1 s the
// effect is off again with the picture back ("Picture back").
class FTransitionLoop : public FEngineLoop {
public:
  void Tick() override {
    if (!mLog) {
      mLog = std::make_unique<FScopedLogCapture>();
      GFrameTime.bUseFixedTimeStep = 1;
      GFrameTime.FixedDeltaTime = 1.f / 30.f;
    }
    FEngineLoop::Tick();
    const AWorldInfo* Info = GWorld ? GWorld->GetWorldInfo() : nullptr;
    const FLOAT Times[] = {8.25f, 0.f, 9.1f};
    const UBOOL bDue = mStep == 1 ? mLog->Contains(TEXT("Faded to black")) : Info && mStep < 3 && Info->TimeSeconds >= Times[mStep];
    if (++mFrames >= 900 || bDue) {
      const AGloamPlayerController* Player = GetLocalGloamPlayerController();
      const AGloamUIHUD* HUD = Player ? Cast<AGloamUIHUD>(Player->myHUD) : nullptr;
      const auto* Effect = HUD ? Cast<UMaterialEffect>(HUD->FindPostProcessEffect(FName(TEXT("BlackScreen")))) : nullptr;
      const auto* Material = Effect ? Cast<UMaterialInstanceConstant>(Effect->Material) : nullptr;
      FLOAT Alpha = -1.f;
      if (Material) Material->GetScalarParameterValue(FName(TEXT("Alpha")), Alpha);
      const auto* Screen = GetHUDComponent<UGloamUITransitionScreenComponent>(GLOAMUI_TransitionScreen);
      char Text[160];
      snprintf(Text, sizeof(Text), "%s on=%d alpha=%s black=%d back=%d reasons=%u", mStep == 0 ? "" : " ",
               (int)(Effect && Effect->bShowInGame), Alpha < 0.f ? "none" : Alpha >= 0.95f ? "black" : Alpha <= 0.f ? "0" : "mid",
               (int)mLog->Contains(TEXT("Faded to black")), (int)mLog->Contains(TEXT("Picture back")),
               Screen ? (unsigned)Screen->ShowReasons : 99u);
      mText += Text;
      if (++mStep == 3 || mFrames >= 900) {
        Emit(mText.c_str());
        GIsRequestingExit = TRUE;
      }
    }
  }

private:
  std::unique_ptr<FScopedLogCapture> mLog;
  std::string mText;
  INT mFrames = 0;
  INT mStep = 0;
};

TEST_F(EngineLoopRunTest, AtEightSecondsTheLevelScriptFadesToBlackAndBack) {
  EXPECT_EXIT(Run("Gloam -NOLAUNCHER -ONETHREAD", new FTransitionLoop()), testing::ExitedWithCode(0),
              "^ on=1 alpha=mid black=0 back=0 reasons=64  on=1 alpha=black black=1 back=0 reasons=0  on=0 alpha=0 black=1 back=1 reasons=0$");
}

// A run of the built-in map read through the camera's outdoor lens: the hero leaves
// StartIndoorVolume at once, so at 1.0 s the map's lens effect plays; back inside at 3.5 it has
// gone again by 4.0 s.
class FOutdoorLensLoop : public FEngineLoop {
public:
  void Tick() override {
    if (mFrames == 0) {
      GFrameTime.bUseFixedTimeStep = 1;
      GFrameTime.FixedDeltaTime = 1.f / 30.f;
    }
    FEngineLoop::Tick();
    const AWorldInfo* Info = GWorld ? GWorld->GetWorldInfo() : nullptr;
    const FLOAT Times[] = {1.f, 4.f};
    if (++mFrames < 300 && !(Info && Info->TimeSeconds >= Times[mStep])) return;
    const AGloamPlayerController* Player = GetLocalGloamPlayerController();
    const AGloamCamera* Camera = Player ? GetGloamCamera(Player) : nullptr;
    const AGloamEmitCameraLensGeneric* Lens = Camera ? Camera->LensEmitter : nullptr;
    const UParticleSystemComponent* System = Lens ? Lens->ParticleSystemComponent : nullptr;
    mText += mStep == 0 ? "at1=" : " at4=";
    mText += System && System->bIsActive && System->Template ? *System->Template->GetName() : "none";
    if (++mStep == 2 || mFrames >= 300) {
      Emit(mText.c_str());
      GIsRequestingExit = TRUE;
    }
  }

private:
  std::string mText;
  INT mFrames = 0;
  INT mStep = 0;
};

TEST_F(EngineLoopRunTest, OutsideTheStartsIndoorVolumeTheCameraPlaysTheMapsOutdoorLens) {
  EXPECT_EXIT(Run("Gloam -NOLAUNCHER -ONETHREAD", new FOutdoorLensLoop()), testing::ExitedWithCode(0),
              "^at1=OutdoorLensDrops at4=none$");
}



// -- The front end ------------------------------------------------------------------------------
// A run of the main-menu map driven through the movie's callbacks: once the level script has
// opened the main menu, its root screen's "New Game" is clicked, then the third difficulty level,
// and the difficulty question is answered with its first button; the "open" command the menu hands
// on runs, and the travel it asks for is read. The menus' way back ("RESTARTMAINMENU", exit action 6) names the same map.
class FFrontEndLoop : public FEngineLoop {
public:
  void Tick() override {
    if (!mLog) {
      mLog = std::make_unique<FScopedLogCapture>();
      GFrameTime.bUseFixedTimeStep = 1;
      GFrameTime.FixedDeltaTime = 1.f / 30.f;
    }
    FEngineLoop::Tick();
    UGloamUIComponentManager* UI = GetUIComponentManager();
    auto* Component = UI ? UI->GetComponent<UGloamUIMainMenuComponent>(GLOAMUI_MainMenu) : nullptr;
    UGloamUIMenu* Menu = Component ? Component->Menu : nullptr;
    UGloamUIMenuScreen* Top = Menu && Menu->mScreenManager ? Menu->mScreenManager->GetActiveScreen() : nullptr;
    ++mFrames;
    // Requests wait for the stack's transitions.
    const UBOOL bSettled = Top && Top->IsReady() && !Menu->mScreenManager->IsBlocked();
    // A first start calibrates the gamma before the root screen.
    if (bSettled && Top->IsA(UGloamUIBootGammaScreen::StaticClass())) Cast<UGloamUIBootGammaScreen>(Top)->ConfirmCalibration();
    if (mStep == 0 && mLog->Contains(TEXT("Front end: main menu open")) && bSettled &&
        Top->IsA(UGloamUIMainMenuMainScreen::StaticClass())) {
      auto* Root = Cast<UGloamUIListScreen>(Top);
      mText += FString::Printf(TEXT("root=%s entries=%d "), *Root->GetScreenNameText(),
                               Root->DataProvider ? (INT)Root->DataProvider->GetFloat(TEXT("length")) : -1).GetStdString();
      Root->OnListItemClick(ClickEvent(Menu, 2, -1));
      mStep = 1;
    } else if (mStep == 1 && bSettled && Top->IsA(UGloamUIMainDifficultyScreen::StaticClass())) {
      auto* Difficulty = Cast<UGloamUIMainDifficultyScreen>(Top);
      mText += FString::Printf(TEXT("levels=%d "), Difficulty->EntryCount).GetStdString();
      Difficulty->SetCurrentOption(2, -1);
      Difficulty->OnListItemClick(ClickEvent(Menu, -1, 2));
      auto* Boxes = Cast<UGloamPlatformManagerUI>(UPlatformManager::Get()->GetUIInterface());
      mText += FString::Printf(TEXT("question=%d "), Boxes ? Boxes->GetShowingDialogId() : -2).GetStdString();
      if (Boxes) Boxes->Confirm(0);
      // The menu closes at once and runs the command: the travel it asks for is the engine's.
      const UGameEngine* Engine = Cast<UGameEngine>(GEngine);
      mText += FString::Printf(TEXT("travel=%s "), Engine ? *Engine->TravelURL : TEXT("")).GetStdString();
      mStep = 2;
    }
    if (mStep == 2 || mFrames >= 600) {
      mText += FString::Printf(TEXT("mainmenu=%s exit6=%s"), *GetGloamMainMenuMapName(),
                               *UGloamUIMenuLevelComponent::GetLevelActionCommand(UILEVELACTION_MainMenu).Left(24))
                   .GetStdString();
      Emit(mText);
      GIsRequestingExit = TRUE;
    }
  }

private:
  // The list's event as the movie sends it: the entry's data and its index.
  static UGFxObject* ClickEvent(UGloamUIMenu* _Menu, INT _OptionId, INT _Index) {
    UGFxObject* Event = _Menu->CreateMovieObject(TEXT("Object"));
    if (_OptionId >= 0) {
      UGFxObject* Data = _Menu->CreateMovieObject(TEXT("Object"));
      Data->SetInt(TEXT("optionID"), _OptionId);
      Event->SetObject(TEXT("itemData"), Data);
    }
    Event->SetInt(TEXT("index"), _Index);
    return Event;
  }
  std::unique_ptr<FScopedLogCapture> mLog;
  std::string mText;
  INT mFrames = 0;
  INT mStep = 0;
};

TEST_F(EngineLoopRunTest, TheFrontEndsNewGameGoesThroughTheDifficultyQuestionToTheOpenCommand) {
  // A folder of its own: a save another run left in the current slot would ask the overwrite
  // question before the difficulty screen.
  appSetUserFolder(USERFOLDER_Data, (mFolder + "/Data/").c_str());
  EXPECT_EXIT(Run("Gloam GloamFrontEnd -NOLAUNCHER -ONETHREAD", new FFrontEndLoop()), testing::ExitedWithCode(0),
              "^root=GloamUIMainMenuMainScreen_0 entries=9 levels=4 question=35 "
              "travel=GloamTestMap\\?QUIET\\?difficultyindex=2 mainmenu=GloamFrontEnd exit6=Open GloamFrontEnd\\?QUIET$");
  appSetUserFolder(USERFOLDER_Data, nullptr);
}

}  // namespace

namespace {

// A run of the built-in map read through the HUD's weapon selector: by one second the hero's
// inventory has filled its entries and the ring and the bar have built a slot for each.
class FWeaponSelectorLoop : public FEngineLoop {
public:
  void Tick() override {
    FEngineLoop::Tick();
    const AWorldInfo* Info = GWorld ? GWorld->GetWorldInfo() : nullptr;
    if (++mFrames < 900 && !(Info && Info->TimeSeconds >= 1.f)) return;
    const UGloamUIWeaponSelector* Selector = GetWeaponSelectorComponent();
    char Text[160];
    snprintf(Text, sizeof(Text), "items=%d ring=%d bar=%d potions=%d ready=%d", Selector ? Selector->Items.Num() : -1,
             Selector && Selector->RadialSelector ? Selector->RadialSelector->mSlots.Num() : -1,
             Selector && Selector->BarSelector ? Selector->BarSelector->mSlots.Num() : -1,
             Selector && Selector->BarSelector && Selector->BarSelector->mHealthPotionSlot && Selector->BarSelector->mFocusPotionSlot ? 2 : 0,
             Selector ? (int)Selector->IsReady() : 0);
    Emit(Text);
    GIsRequestingExit = TRUE;
  }

private:
  INT mFrames = 0;
};

TEST_F(EngineLoopRunTest, AtBeginPlayTheHerosInventoryFillsTheWeaponSelectorAndItsRingAndBar) {
  EXPECT_EXIT(Run("Gloam -NOLAUNCHER -ONETHREAD", new FWeaponSelectorLoop()), testing::ExitedWithCode(0),
              "^items=3 ring=3 bar=3 potions=2 ready=1$");
}

TEST(CurrentMapNameTest, WithoutAWorldItIsThePortsStartMap) {
  struct FCase {
    const char* CmdLine;
    bool bBenchmark;
    const char* Map;
  } const Cases[] = {
      {"Gloam_Story_Foundry -log", true, "Gloam_Benchmark"},
      {"Gloam_Story_Foundry -log", false, "Gloam_Story_Foundry"},
      {"-nolauncher Gloam_Story_Foundry", false, "GloamTestMap"},
  };
  ProvidePortServices();
  UWorld* const SavedWorld = GWorld;
  const FString SavedCmdLine = appCmdLine();
  GWorld = nullptr;
  for (const FCase& Case : Cases) {
    SetBenchmarkMode(Case.bBenchmark);
    appSetCmdLine(Case.CmdLine);
    EXPECT_STREQ(*GetCurrentMapName(), Case.Map) << Case.CmdLine;
  }
  SetBenchmarkMode(false);
  appSetCmdLine(*SavedCmdLine);
  GWorld = SavedWorld;
}

}  // namespace

namespace {

TEST(PortServicesTest, TheParallaxOptionIsTheSettingsBlocks) {
  ProvidePortServices();
  const PortSettings Saved = GetPortSettings();
  PortSettings Settings = Saved;
  for (const BYTE Pom : {(BYTE)1, (BYTE)0}) {
    Settings.POM = Pom;
    SetPortSettings(Settings);
    EXPECT_EQ(GetPortServices().IsParallaxOcclusionMappingOn() != FALSE, Pom != 0);
  }
  SetPortSettings(Saved);
}

TEST(PortServicesTest, TheRenderersSettingsAreTheSettingsBlocksInItsUnits) {
  ProvidePortServices();
  const PortSettings Saved = GetPortSettings();
  struct FCase {
    FLOAT Separation, PlaneDepth;
    FLOAT Units, Convergence;
  } const Cases[] = {{0.f, 0.f, 0.f, 5.f}, {25.f, 1.f, 1.f, 458.f}, {10.f, 0.5f, 0.4f, 453.f * 0.125f / 0.75f + 5.f}};
  for (const FCase& Case : Cases) {
    PortSettings Settings = Saved;
    Settings.StereoSeparation = Case.Separation;
    Settings.StereoPlaneDepth = Case.PlaneDepth;
    SetPortSettings(Settings);
    EXPECT_FLOAT_EQ(GetPortServices().GetStereoSeparation(), Case.Units) << Case.Separation;
    EXPECT_FLOAT_EQ(GetPortServices().GetStereoConvergence(), Case.Convergence) << Case.PlaneDepth;
  }
  PortSettings Settings = Saved;
  Settings.ShadowResolution = 3;
  Settings.SSAAQuality = 1;
  Settings.CHS = 1;
  Settings.Tessellation = 0;
  SetPortSettings(Settings);
  EXPECT_EQ(GetPortServices().ScaleShadowResolution(2048), 2662u);
  EXPECT_EQ(GetPortServices().GetSSAAFactor(), 1.5f);
  EXPECT_TRUE(GetPortServices().GetContactHardeningShadowsEnabled());
  EXPECT_FALSE(GetPortServices().GetTessellationEnabled());
  // "IBR" is the value of the first read, whatever the block says later.
  const UBOOL bIBR = GetPortServices().GetImageReflectionsEnabled();
  Settings.IBR = bIBR ? 0 : 1;
  SetPortSettings(Settings);
  EXPECT_EQ(GetPortServices().GetImageReflectionsEnabled(), bIBR);
  // A change of quality asks for the scene targets again, once.
  RaisePortQualityChanged();
  EXPECT_TRUE(GetPortServices().TakeSceneTargetReallocRequest(FALSE));
  EXPECT_TRUE(GetPortServices().TakeSceneTargetReallocRequest(TRUE));
  EXPECT_FALSE(GetPortServices().TakeSceneTargetReallocRequest(TRUE));
  SetPortSettings(Saved);
}

}  // namespace

namespace {

// -- The front end's graphics settings ---------------------------------------------------------
// A run of the main-menu map driven through the movie's callbacks: the root screen's "Settings"
// opens the category list, its graphics entry the graphics screen, whose preset row the movie
// moves to very high; the port applies the record at once (its two log lines) and keeps it.
class FGraphicsSettingsLoop : public FEngineLoop {
public:
  explicit FGraphicsSettingsLoop(std::function<int()> _CountApplies) : mCountApplies(std::move(_CountApplies)) {}
  void Tick() override {
    if (!mLog) {
      mLog = std::make_unique<FScopedLogCapture>();
      GFrameTime.bUseFixedTimeStep = 1;
      GFrameTime.FixedDeltaTime = 1.f / 30.f;
    }
    FEngineLoop::Tick();
    UGloamUIComponentManager* UI = GetUIComponentManager();
    auto* Component = UI ? UI->GetComponent<UGloamUIMainMenuComponent>(GLOAMUI_MainMenu) : nullptr;
    UGloamUIMenu* Menu = Component ? Component->Menu : nullptr;
    UGloamUIMenuScreen* Top = Menu && Menu->mScreenManager ? Menu->mScreenManager->GetActiveScreen() : nullptr;
    ++mFrames;
    const UBOOL bSettled = Top && Top->IsReady() && !Menu->mScreenManager->IsBlocked();
    // A first start calibrates the gamma before the root screen.
    if (bSettled && Top->IsA(UGloamUIBootGammaScreen::StaticClass())) Cast<UGloamUIBootGammaScreen>(Top)->ConfirmCalibration();
    if (mStep == 0 && mLog->Contains(TEXT("Front end: main menu open")) && bSettled &&
        Top->IsA(UGloamUIMainMenuMainScreen::StaticClass())) {
      Cast<UGloamUIListScreen>(Top)->OnListItemClick(Event(Menu, UGloamUIMainMenuMainScreen::MAINENTRY_Settings));
      mStep = 1;
    } else if (mStep == 1 && bSettled && Top->IsA(UGloamUISettingsCategoryScreen::StaticClass())) {
      auto* Categories = Cast<UGloamUISettingsCategoryScreen>(Top);
      mText += FString::Printf(TEXT("categories=%d "), Categories->EntryCount).GetStdString();
      Categories->OnListItemClick(Event(Menu, UGloamUISettingsCategoryScreen::CATEGORY_Graphics));
      mStep = 2;
    } else if (mStep == 2 && bSettled && Top->IsA(UGloamUIPCGraphicsSettingsScreen::StaticClass())) {
      auto* Graphics = Cast<UGloamUIPCGraphicsSettingsScreen>(Top);
      UGFxObject* Preset = UGloamUIPCGraphicsSettingsScreen::OptionMap.FindRef(UGloamUIPCGraphicsSettingsScreen::GRAPHICS_Preset);
      mText += FString::Printf(TEXT("rows=%d preset=%d presets=%d "), Graphics->EntryCount, Preset ? (INT)Preset->GetFloat(TEXT("value")) : -1,
                               UGloamUIPCGraphicsSettingsScreen::PresetCount)
                   .GetStdString();
      const int Before = mCountApplies();
      if (Preset) {
        Graphics->SetCurrentOption(UGloamUIPCGraphicsSettingsScreen::GRAPHICS_Preset, UGloamUIPCGraphicsSettingsScreen::GRAPHICS_Preset);
        Preset->SetInt(TEXT("value"), 4);
        UGFxObject* Change = Menu->CreateMovieObject(TEXT("Object"));
        Change->SetObject(TEXT("itemData"), Preset);
        Graphics->OnListItemDataChanged(Change);
      }
      const FPortSettings Now = GetPortSettings();
      mText += FString::Printf(TEXT("applied=%d mips=%d shadows=%u ssaa=%u"), mCountApplies() - Before, Now.TextureDropMipLevels,
                               Now.ShadowResolution, Now.SSAAQuality)
                   .GetStdString();
      mStep = 3;
    }
    if (mStep == 3 || mFrames >= 900) {
      Emit(mText);
      GIsRequestingExit = TRUE;
    }
  }

private:
  static UGFxObject* Event(UGloamUIMenu* _Menu, INT _OptionId) {
    UGFxObject* Item = _Menu->CreateMovieObject(TEXT("Object"));
    UGFxObject* Data = _Menu->CreateMovieObject(TEXT("Object"));
    Data->SetInt(TEXT("optionID"), _OptionId);
    Item->SetObject(TEXT("itemData"), Data);
    return Item;
  }
  std::function<int()> mCountApplies;
  std::unique_ptr<FScopedLogCapture> mLog;
  std::string mText;
  INT mFrames = 0;
  INT mStep = 0;
};

TEST_F(EngineLoopRunTest, TheFrontEndsGraphicsPresetVeryHighIsAppliedAtOnceAndStored) {
  appSetUserFolder(USERFOLDER_Data, (mFolder + "/Data/").c_str());
  // Both lines of one apply, counted when the finishing one is written.
  auto CountApplies = [this] {
    int Applies = 0;
    bool bStarted = false;
    for (const std::string& Message : PortLogMessages()) {
      if (Message == "[Render] Applying display settings") bStarted = true;
      if (Message == "[Render] Finished applying display settings" && bStarted) {
        ++Applies;
        bStarted = false;
      }
    }
    return Applies;
  };
  EXPECT_EXIT(Run("Gloam GloamFrontEnd -NOLAUNCHER -ONETHREAD", new FGraphicsSettingsLoop(CountApplies)), testing::ExitedWithCode(0),
              "^categories=7 rows=13 preset=2 presets=5 applied=1 mips=-2 shadows=3 ssaa=2$");
  appSetUserFolder(USERFOLDER_Data, nullptr);
  // The record went to the registry's "Graphics" key.
  SetRegistryStorePath(mRegistry);
  ClearRegistryCache();
  const struct {
    const char* Name;
    DWORD Value;
  } Stored[] = {{"TextureDropMipLevels", (DWORD)-2}, {"ShadowResolution", 3}, {"TextureFiltering", 3}, {"SSAAQuality", 2}, {"FXAA", 1}};
  for (const auto& Value : Stored) {
    DWORD Read = 12345;
    EXPECT_TRUE(RegReadDword(Value.Name, PortRegistryGraphics, Read)) << Value.Name;
    EXPECT_EQ(Read, Value.Value) << Value.Name;
  }
  ResetRegistryStore();
  ClearRegistryCache();
}

}  // namespace

namespace {

// The front end at first start, through the movie's callbacks: the gamma calibration comes before
// the root screen; the gameplay-HUD settings open, their list reported by the movie, the menu
// notifier's row is switched off, and going back saves the profile once, with the change.
class FSettingsLoop : public FEngineLoop {
public:
  void Tick() override {
    if (!mLog) {
      mLog = std::make_unique<FScopedLogCapture>();
      GFrameTime.bUseFixedTimeStep = 1;
      GFrameTime.FixedDeltaTime = 1.f / 30.f;
    }
    FEngineLoop::Tick();
    UGloamUIComponentManager* UI = GetUIComponentManager();
    auto* Component = UI ? UI->GetComponent<UGloamUIMainMenuComponent>(GLOAMUI_MainMenu) : nullptr;
    UGloamUIMenu* Menu = Component ? Component->Menu : nullptr;
    UGloamUIMenuScreen* Top = Menu && Menu->mScreenManager ? Menu->mScreenManager->GetActiveScreen() : nullptr;
    const UBOOL bSettled = Top && Top->IsReady() && !Menu->mScreenManager->IsBlocked();
    FPlatformProfileSettingsData& Profile = UPlatformManager::Get()->GetProfileSettingsData();
    ++mFrames;
    if (mStep == 0 && bSettled && Top->IsA(UGloamUIBootGammaScreen::StaticClass())) {
      mText += "boot=gamma ";
      Cast<UGloamUIBootGammaScreen>(Top)->ConfirmCalibration();
      mStep = 1;
    } else if (mStep == 1 && bSettled && Top->IsA(UGloamUIMainMenuMainScreen::StaticClass())) {
      mText += FString::Printf(TEXT("calibrated=%d "), (Profile.SystemFlags & PROFILE_GammaCalibrated) ? 1 : 0).GetStdString();
      mSaves = 0;
      mWatch = GOnPlatformBlockingOperation.Add([this](UBOOL _bBegins) { mSaves += _bBegins ? 1 : 0; });
      UGloamUIMenuScreen* Pushed = Menu->OpenScreen(UGloamUIGameplayHudSettingsScreen::StaticClass(), TRUE, nullptr);
      // The movie's list reports itself initialised, then the menu's pass after its widgets.
      UGFxObject* List = Pushed ? Pushed->GetScreenClip(TEXT("settingsList_mc")) : nullptr;
      if (List) {
        Menu->mMoviePlayer->WidgetInitialized(FName(TEXT("settingsList_mc")),
                                              FName(*(Pushed->GetScreenNameText() + TEXT(".MenuScreen.settingsList_mc"))), List);
        Menu->mMoviePlayer->PostWidgetInit();
      }
      mStep = 2;
    } else if (mStep == 2 && bSettled && Top->IsA(UGloamUIGameplayHudSettingsScreen::StaticClass())) {
      auto* Screen = Cast<UGloamUIGameplayHudSettingsScreen>(Top);
      const auto Notifier = [&Profile] { return (Profile.HudFlagsB & PROFILE_MenuNotifications) ? 1 : 0; };
      mText += FString::Printf(TEXT("rows=%d notifier=%d "), Screen->EntryCount, Notifier()).GetStdString();
      // The movie reports the menu notifier's row, selected, switched off.
      Screen->SetCurrentOption(9, 9);
      UGFxObject* Event = Menu->CreateMovieObject(TEXT("Object"));
      Event->SetObject(TEXT("itemData"), Screen->CreateToggleOption(9, TEXT("MENU NOTIFICATIONS"), FALSE, TRUE));
      Screen->OnListItemDataChanged(Event);
      mText += FString::Printf(TEXT("notifier=%d saves=%d "), Notifier(), mSaves).GetStdString();
      Menu->PopScreen();
      mStep = 3;
    } else if (mStep == 3 && bSettled && Top->IsA(UGloamUIMainMenuMainScreen::StaticClass())) {
      mText += FString::Printf(TEXT("back saves=%d"), mSaves).GetStdString();
      mStep = 4;
    }
    if (mStep == 4 || mFrames >= 600) {
      mWatch.Reset();
      Emit(mText);
      GIsRequestingExit = TRUE;
    }
  }

private:
  std::unique_ptr<FScopedLogCapture> mLog;
  FHookRegistration mWatch;
  std::string mText;
  INT mFrames = 0;
  INT mStep = 0;
  INT mSaves = 0;
};

TEST_F(EngineLoopRunTest, AtFirstStartTheGammaComesFirstAndAChangedHudSettingSavesTheProfileOnce) {
  // A folder of its own: the profile of an earlier run would have its calibration done.
  appSetUserFolder(USERFOLDER_Data, (mFolder + "/Data/").c_str());
  EXPECT_EXIT(Run("Gloam GloamFrontEnd -NOLAUNCHER -ONETHREAD", new FSettingsLoop()), testing::ExitedWithCode(0),
              "^boot=gamma calibrated=1 rows=21 notifier=1 notifier=0 saves=0 back saves=1$");
  appSetUserFolder(USERFOLDER_Data, nullptr);
}

}  // namespace

// -- The quest giver, through the game window ---------------------------------------------------
namespace {

// A run of the built-in map in which, once the cut scene has given control back (11.0 s), the hero
// is put 150 units before TestQuestGiver's counter facing it and the player presses and lets go
// of "E" in the game window, with the profile's subtitles on. The giver's tree walks the hero up
// (the approach animation is not in the content: its end is told to the giver at once) and, met
// for the first time, greets him: meanwhile his greeting's line is the giver's subtitle and the
// game and journal menus' actions are locked at level 6; they are free again after it.
// The giver's approach animation is not in the content: once its time is up, its end is told to
// the giver as the animation's notify would tell it. Answers whether the hero's flow is in it.
UBOOL EndGiverApproachWhenDue(AGSOQuestGiver* _Giver, AGloamPawn_Hero* _Hero, UBOOL& _bEnded) {
  auto* Trees = _Giver->mSystemComponent ? Cast<UGSOLogicBTImplementor>(_Giver->mSystemComponent->mLogicImplementor) : nullptr;
  auto* Approach = Cast<UGSOBActionInteractantPlayerApproachPlayAnim>(UObject::StaticFindObject(
      UGSOBActionInteractantPlayerApproachPlayAnim::StaticClass(), nullptr, TEXT("GloamSmartObjects.QuestGiverTree.Approach")));
  UGSOBehaviorTreeInstance* Instance = nullptr;
  UGSOBehaviorExecutionStack* Stack = nullptr;
  FGSOPlayerApproachFrame* Frame =
      Trees && Approach && Trees->FindFlowBySource(_Hero, Instance, Stack) ? Approach->FindApproachFrame(Stack) : nullptr;
  if (!Frame) return FALSE;
  if (_bEnded || Frame->mElapsed < Frame->mCompletion + GFrameTime.FixedDeltaTime) return TRUE;
  auto* Notify = ConstructObject<UAnimNotify_OnAnimEndEvent>(UObject::GetTransientPackage());
  Notify->mAnimEventName = FName(TEXT("Giver_Approach"));
  FAnimNotifyEventRecord Record;
  Record.MeshComponent = _Hero->Mesh;
  Record.Notify = Notify;
  Record.EventName = Notify->mAnimEventName;
  _Giver->mSystemComponent->DispatchAnimNotify(Record, Notify);
  _bEnded = TRUE;
  return TRUE;
}

class FQuestGiverLoop : public FEngineLoop {
public:
  void Tick() override {
    if (mFrames++ == 0) {
      GFrameTime.bUseFixedTimeStep = 1;
      GFrameTime.FixedDeltaTime = 1.f / 30.f;
    }
    if (UPlatformManager* Platform = UPlatformManager::Get()) Platform->GetProfileSettingsData().AudioFlags |= 1u;
    AGloamPlayerController* Player = GetLocalGloamPlayerController();
    AGloamPawn_Hero* Hero = Player ? Player->GetHero() : nullptr;
    const AWorldInfo* Info = GWorld ? GWorld->GetWorldInfo() : nullptr;
    if (!mGiver && GWorld) {
      for (TActorIterator<AGSOQuestGiver> It; It; ++It)
        if (It->GetName() == TEXT("TestQuestGiver")) mGiver = *It;
    }
    if (mPlacedAt < 0 && Hero && mGiver && Info && Info->TimeSeconds >= 11.2f) {
      Hero->SetLocation(FVector(780.f, 300.f, Hero->Location.Z));
      Hero->SetRotation(FRotator(0, 0, 0));
      Player->SetRotation(FRotator(0, 0, 0));
      mPlacedAt = mFrames;
    }
    // The targeting takes the giver within a few frames; "E" acts as it is let go.
    if (mPlacedAt >= 0 && !mbApproached && (mFrames - mPlacedAt) % 30 == 20) UserKeyDown('E');
    if (mPlacedAt >= 0 && !mbApproached && (mFrames - mPlacedAt) % 30 == 22) UserKeyUp('E');
    FEngineLoop::Tick();
    if (mPlacedAt >= 0 && Hero && mGiver) Observe(Hero);
    if (!(mbGreeted && !Conversing(Hero)) && mFrames < 1200) return;
    char Text[160];
    snprintf(Text, sizeof(Text), "approached=%d greeted=%d subtitle=%d locked=%d released=%d", (int)mbApproached,
             (int)mbGreeted, (int)mbSubtitle, (int)mbLocked, (int)(mbGreeted && AllLocked(FALSE)));
    Emit(Text);
    GIsRequestingExit = TRUE;
  }

private:
  template <class T> static T* TreeNode(const TCHAR* _Path) {
    return Cast<T>(UObject::StaticFindObject(T::StaticClass(), nullptr, _Path));
  }
  UGSOBehaviorExecutionStack* Flow(AGloamPawn_Hero* _Hero) const {
    auto* Trees = mGiver->mSystemComponent ? Cast<UGSOLogicBTImplementor>(mGiver->mSystemComponent->mLogicImplementor) : nullptr;
    UGSOBehaviorTreeInstance* Instance = nullptr;
    UGSOBehaviorExecutionStack* Stack = nullptr;
    return Trees && Trees->FindFlowBySource(_Hero, Instance, Stack) ? Stack : nullptr;
  }
  FQuestGiverFrame* Conversing(AGloamPawn_Hero* _Hero) const {
    auto* Node = TreeNode<UGSOBActionQuestGiverNode>(TEXT("GloamSmartObjects.QuestGiverTree.Converse"));
    UGSOBehaviorExecutionStack* Stack = _Hero && mGiver ? Flow(_Hero) : nullptr;
    return Node && Stack ? Node->FindQuestGiverFrame(Stack) : nullptr;
  }
  // The four actions conversation mode locks, those of them the shipped action map has (the two
  // menus' openers at least).
  static UBOOL AllLocked(UBOOL _bLocked) {
    UGloamActionMapManager* Actions = GetPlayerActionMapManager();
    if (!Actions) return FALSE;
    INT Found = 0;
    for (const TCHAR* Name : {TEXT("GameMenu_Open"), TEXT("GameMenu_OpenOnly"), TEXT("JournalMenu_Open"), TEXT("JournalMenu_OpenOnly")}) {
      const FGloamActionMapEntry* Entry = Actions->mActionMap.Find(FName(Name));
      if (!Entry) continue;
      ++Found;
      if (((Entry->LockFlags & (1u << 6)) != 0) != (_bLocked != 0)) return FALSE;
    }
    return Found >= 2;
  }
  void Observe(AGloamPawn_Hero* _Hero) {
    if (EndGiverApproachWhenDue(mGiver, _Hero, mbApproachEnded)) mbApproached = TRUE;
    FQuestGiverFrame* Talk = Conversing(_Hero);
    if (!Talk || !Talk->mMachine || !Talk->mMachine->IsInState(FGiverTalkState::StaticStateTypeId())) return;
    mbGreeted = TRUE;
    mbLocked = mbLocked || AllLocked(TRUE);
    UGloamUIComponentManager* UI = GetUIComponentManager();
    const auto* Subtitles = UI ? UI->GetComponent<UGloamUISubtitlesManager>(GLOAMUI_Subtitles) : nullptr;
    for (const FSubtitleLine& Line : Subtitles ? Subtitles->Lines : TArray<FSubtitleLine>()) {
      if (Line.ContentId() == TEXT("QuestGiver_Greet") && Line.Speaker == mGiver) mbSubtitle = TRUE;
    }
  }

  AGSOQuestGiver* mGiver = nullptr;
  INT mFrames = 0;
  INT mPlacedAt = -1;
  UBOOL mbApproached = FALSE, mbApproachEnded = FALSE, mbGreeted = FALSE, mbSubtitle = FALSE, mbLocked = FALSE;
};

TEST_F(EngineLoopRunTest, PressingEBeforeTheQuestGiverGreetsWithASubtitleAndTheMenusLocked) {
  // The giver's lines name their sound events in the game's texts.
  fs::create_directory_symlink(fs::path(getenv("GLOAM_SOURCE_DIR")) / "GloamGame/Localization", mConfigRoot + "GloamGame/Localization");
  EXPECT_EXIT(Run("Gloam -NOLAUNCHER -ONETHREAD", new FQuestGiverLoop()), testing::ExitedWithCode(0),
              "^approached=1 greeted=1 subtitle=1 locked=1 released=1$");
}

}  // namespace

// -- The menu map's shopkeeper, through the game window -----------------------------------------
namespace {

// A run of the menu map: its welcome dialog is answered as it comes up (0.5 s); then the hero is
// put 150 units before the shopkeeper's counter facing it and the player presses and lets go of
// "E". The greeting opens the station menu over the HUD movie (the approach animation is not in
// the content: its end is told to the station at once); once its first tab is ready the right
// arrow key shows the next tab and the left one the first again.
// The map's welcome dialog pauses the world until its script takes it down, which a paused
// world's script cannot: its hide input is given as the level script would give it.
void AnswerMenuMapDialog() {
  if (!GWorld || !GWorld->IsPaused() || !GWorld->PersistentLevel) return;
  for (USequence* Script : GWorld->PersistentLevel->GameSequences)
    for (USequenceObject* Object : Script ? Script->SequenceObjects : TArray<USequenceObject*>())
      if (auto* Dialog = Cast<UGloamSeqAct_Dialog>(Object)) {
        Dialog->ForceActivateInput(1);
        if (Dialog->ParentSequence) Dialog->ParentSequence->UpdateOp(GFrameTime.FixedDeltaTime);
      }
}

class FStationLoop : public FEngineLoop {
public:
  void Tick() override {
    if (mFrames++ == 0) {
      GFrameTime.bUseFixedTimeStep = 1;
      GFrameTime.FixedDeltaTime = 1.f / 30.f;
    }
    AGloamPlayerController* Player = GetLocalGloamPlayerController();
    AGloamPawn_Hero* Hero = Player ? Player->GetHero() : nullptr;
    const AWorldInfo* Info = GWorld ? GWorld->GetWorldInfo() : nullptr;
    if (!mStation && GWorld) {
      for (TActorIterator<AGSOQuestGiver> It; It; ++It)
        if (It->GetName() == TEXT("Station")) mStation = *It;
    }
    AnswerMenuMapDialog();
    if (mPlacedAt < 0 && Hero && mStation && Info && Info->TimeSeconds >= 1.2f) {
      Hero->SetLocation(FVector(-480.f, -500.f, Hero->Location.Z));
      Hero->SetRotation(FRotator(0, 0, 0));
      Player->SetRotation(FRotator(0, 0, 0));
      mPlacedAt = mFrames;
    }
    const INT Since = mPlacedAt >= 0 ? mFrames - mPlacedAt : -1;
    if (Since >= 0 && !mbApproached && Since % 30 == 20) UserKeyDown('E');
    if (Since >= 0 && !mbApproached && Since % 30 == 22) UserKeyUp('E');
    UGloamUIStationMenu* Menu = OpenMenu();
    // The keys once the first tab is up, then again once the second is.
    if (Menu && mKeyStep == 0 && TabReady(Menu)) PressAt(VK_RIGHT, 1);
    else if (Menu && mKeyStep == 2 && TabReady(Menu)) PressAt(VK_LEFT, 3);
    else if (mKeyStep == 1 || mKeyStep == 3) {
      UserKeyUp(mKey);
      ++mKeyStep;
    }
    FEngineLoop::Tick();
    if (Hero && mStation) EndApproach(Hero);
    Menu = OpenMenu();
    if (Menu && Menu->PanelManager) {
      if (mKeyStep == 2 && mNext < 0) mNext = Menu->PanelManager->CurrentPanel;
      if (mKeyStep == 4 && mBack < 0) mBack = Menu->PanelManager->CurrentPanel;
      if (mTabs < 0 && Menu->PanelBar && Menu->PanelBar->GetObject(TEXT("tabNames")))
        mTabs = Menu->PanelBar->GetObject(TEXT("tabNames"))->GetElementCount();
    }
    if (mBack < 0 && mFrames < 900) return;
    char Text[120];
    snprintf(Text, sizeof(Text), "open=%d tabs=%d next=%d back=%d", (int)(Menu != nullptr), mTabs, mNext, mBack);
    Emit(Text);
    GIsRequestingExit = TRUE;
  }

private:
  void PressAt(DWORD _Key, INT _Step) {
    mKey = _Key;
    UserKeyDown(_Key);
    mKeyStep = _Step;
  }
  static UGloamUIStationMenu* OpenMenu() {
    UGloamUIComponentManager* UI = GetUIComponentManager();
    auto* Component = UI ? UI->GetComponent<UGloamUIStationMenuComponent>(GLOAMUI_StationMenu) : nullptr;
    return Component && Component->IsMenuOpen() ? Cast<UGloamUIStationMenu>(Component->Menu) : nullptr;
  }
  static UBOOL TabReady(UGloamUIStationMenu* _Menu) {
    auto* Tab = _Menu->PanelManager ? Cast<UGloamUIStationScreenBase>(_Menu->PanelManager->GetPanel(_Menu->PanelManager->CurrentPanel)) : nullptr;
    return Tab && Tab->IsReady() && !Tab->IsBlocked();
  }
  void EndApproach(AGloamPawn_Hero* _Hero) {
    if (EndGiverApproachWhenDue(mStation, _Hero, mbApproachEnded)) mbApproached = TRUE;
  }

  AGSOQuestGiver* mStation = nullptr;
  INT mFrames = 0;
  INT mPlacedAt = -1;
  INT mKeyStep = 0;
  DWORD mKey = 0;
  INT mTabs = -1, mNext = -1, mBack = -1;
  UBOOL mbApproached = FALSE, mbApproachEnded = FALSE;
};

TEST_F(EngineLoopRunTest, OnTheMenuMapTheShopkeepersStationMenuSwitchesTabsByTheArrowKeys) {
  fs::create_directory_symlink(fs::path(getenv("GLOAM_SOURCE_DIR")) / "GloamGame/Localization", mConfigRoot + "GloamGame/Localization");
  EXPECT_EXIT(Run("Gloam GloamMenuMap -NOLAUNCHER -ONETHREAD", new FStationLoop()), testing::ExitedWithCode(0),
              "^open=1 tabs=4 next=1 back=0$");
}

// The hero, put before the stash, presses "E": the stash menu opens with his inventory and the
// stash's. The right arrow shows the deposit tab, where he deposits one of his two health potions,
// and Escape closes the menu; the stash's use ends and, the stash changed, the "PlayerStash"
// checkpoint is asked for.
class FStashLoop : public FEngineLoop {
public:
  explicit FStashLoop(std::string _DataFolder) : mDataFolder(std::move(_DataFolder)) {}
  void Tick() override {
    if (mFrames++ == 0) {
      GFrameTime.bUseFixedTimeStep = 1;
      GFrameTime.FixedDeltaTime = 1.f / 30.f;
      appSetUserFolder(USERFOLDER_Data, mDataFolder.c_str());
    }
    AGloamPlayerController* Player = GetLocalGloamPlayerController();
    AGloamPawn_Hero* Hero = Player ? Player->GetHero() : nullptr;
    const AWorldInfo* Info = GWorld ? GWorld->GetWorldInfo() : nullptr;
    if (!mStash && GWorld) {
      for (TActorIterator<AGSOObjectContainer> It; It; ++It)
        if (It->GetName() == TEXT("Stash")) mStash = *It;
    }
    AnswerMenuMapDialog();
    const FName Potion(TEXT("Consumables_Health"));
    if (mPlacedAt < 0 && Hero && Hero->mInventory && Hero->mInventory->GetItemCount(Potion) > 0 && mStash && Info &&
        Info->TimeSeconds >= 1.2f) {
      Hero->SetLocation(FVector(-300.f, 580.f, Hero->Location.Z));
      Hero->SetRotation(FRotator(0, 16384, 0));
      Player->SetRotation(FRotator(0, 16384, 0));
      mPlacedAt = mFrames;
    }
    UGloamUIStashMenuComponent* Menu = StashMenu();
    const INT Since = mPlacedAt >= 0 ? mFrames - mPlacedAt : -1;
    if (Since >= 0 && !mbOpened && Since % 30 == 20) UserKeyDown('E');
    if (Since >= 0 && !mbOpened && Since % 30 == 22) UserKeyUp('E');
    // The deposit tab is the stash menu's second: the right arrow shows it.
    if (mRightStep == 1) {
      UserKeyUp(VK_RIGHT);
      mRightStep = 2;
    } else if (mRightStep == 0 && Menu && Menu->IsMenuOpen() && TabReady(Menu)) {
      UserKeyDown(VK_RIGHT);
      mRightStep = 1;
    }
    if (mbDeposited && !mbEscaped && Menu && Menu->IsMenuOpen()) {
      UserKeyDown(VK_ESCAPE);
      mbEscaped = TRUE;
    } else if (mbEscaped && mEscapeUpAt < 0) {
      UserKeyUp(VK_ESCAPE);
      mEscapeUpAt = mFrames;
    }
    FEngineLoop::Tick();
    const UGloamEngine* Engine = Cast<UGloamEngine>(GEngine);
    if (Engine && Engine->mCheckpointContextName == TEXT("PlayerStash")) mbCheckpoint = TRUE;
    Menu = StashMenu();
    if (Menu && Menu->IsMenuOpen()) {
      mbOpened = TRUE;
      Deposit(Menu, Potion);
    }
    if (Menu && Menu->StockInventory) mStashInventory = Menu->StockInventory;
    UGloamInventorySystem* Stash = mStashInventory;
    const UBOOL bClosed = mbEscaped && Menu && !Menu->IsMenuOpen();
    if (!bClosed && mFrames < 900) return;
    // The use ends on the tick after the close.
    if (bClosed && mClosedFrames++ < 3) return;
    char Text[160];
    snprintf(Text, sizeof(Text), "opened=%d stash=%d hero=%d closed=%d checkpoint=%d", (int)mbOpened,
             Stash ? Stash->GetItemCount(Potion) : -1, Hero && Hero->mInventory ? Hero->mInventory->GetItemCount(Potion) : -1,
             (int)bClosed, (int)mbCheckpoint);
    Emit(Text);
    GIsRequestingExit = TRUE;
  }

private:
  static UGloamUIStashMenuComponent* StashMenu() {
    UGloamUIComponentManager* UI = GetUIComponentManager();
    return UI ? UI->GetComponent<UGloamUIStashMenuComponent>(GLOAMUI_StashMenu) : nullptr;
  }
  static UBOOL TabReady(UGloamUIStashMenuComponent* _Component) {
    auto* Menu = Cast<UGloamUIStationMenu>(_Component->Menu);
    auto* Tab = Menu && Menu->PanelManager ? Cast<UGloamUIStationScreenBase>(Menu->PanelManager->GetPanel(Menu->PanelManager->CurrentPanel)) : nullptr;
    return Tab && Tab->IsReady() && !Tab->IsBlocked();
  }
  // The item's row of the deposit tab, once that tab is up.
  void Deposit(UGloamUIStashMenuComponent* _Component, FName _Item) {
    auto* Menu = Cast<UGloamUIStationMenu>(_Component->Menu);
    if (mbDeposited || !Menu || !Menu->PanelManager) return;
    for (INT Panel = 0; Panel < 4; ++Panel) {
      auto* Screen = Cast<UGloamUIStashDepositScreen>(Menu->PanelManager->GetPanel(Panel));
      if (!Screen || !Screen->IsReady() || Screen->IsBlocked()) continue;
      for (INT Row = 0; Row < Screen->Items.Num(); ++Row) {
        if (Screen->Items(Row).ItemName != _Item) continue;
        Screen->RequestTransaction(Row);
        mbDeposited = TRUE;
        return;
      }
    }
  }

  std::string mDataFolder;
  AGSOObjectContainer* mStash = nullptr;
  UGloamInventorySystem* mStashInventory = nullptr;
  INT mRightStep = 0;
  INT mFrames = 0;
  INT mPlacedAt = -1;
  INT mEscapeUpAt = -1;
  INT mClosedFrames = 0;
  UBOOL mbOpened = FALSE, mbDeposited = FALSE, mbEscaped = FALSE, mbCheckpoint = FALSE;
};

TEST_F(EngineLoopRunTest, OnTheMenuMapTheHeroDepositsAPotionInHisStash) {
  fs::create_directory_symlink(fs::path(getenv("GLOAM_SOURCE_DIR")) / "GloamGame/Localization", mConfigRoot + "GloamGame/Localization");
  EXPECT_EXIT(Run("Gloam GloamMenuMap -NOLAUNCHER -ONETHREAD", new FStashLoop(mFolder + "/Data/")), testing::ExitedWithCode(0),
              "^opened=1 stash=1 hero=1 closed=1 checkpoint=1$");
}

}  // namespace

// -- The start-up movie ----------------------------------------------------------------------------

namespace {

// Records whether the game viewport drew while the start-up movie played and after it.
class FStartupMovieLoop : public FEngineLoop {
public:
  // The start map's load showed the loading movie, whose bar was full before it stopped.
  INT Init() override {
    const INT Result = FEngineLoop::Init();
    LoadingMovie = *GFullScreenMovie->GetLastMovie();
    BarProgress = GetLoadingOverlayState().mBarProgress;
    return Result;
  }
  void Tick() override {
    FEngineLoop::Tick();
    if (!GEngine || !GFullScreenMovie) return;
    if (GFullScreenMovie->IsMoviePlaying(MM_Startup)) {
      ++MovieFrames;
      bDrewDuringMovie |= GEngine->IsGameViewportDrawing() != FALSE;
    } else if (MovieFrames > 0) {
      bDrawingAfter = GEngine->IsGameViewportDrawing() != FALSE;
    }
  }
  void EndPlay() override {
    char Text[200];
    snprintf(Text, sizeof(Text), "loading=%s bar=%.2f movie-frames=%d drew-during=%d drawing-after=%d",
             LoadingMovie.c_str(), BarProgress, MovieFrames > 0 ? 1 : 0, (int)bDrewDuringMovie, (int)bDrawingAfter);
    Emit(Text);
    FEngineLoop::EndPlay();
  }
  std::string LoadingMovie;
  float BarProgress = -1.f;
  int MovieFrames = 0;
  bool bDrewDuringMovie = false;
  bool bDrawingAfter = false;
};

TEST_F(EngineLoopRunTest, APlainRunPlaysTheStartupMovieWithoutTheGameAndABenchmarkNone) {
  EXPECT_EXIT(Run("Gloam -NOLAUNCHER -ONETHREAD -SECONDS=2", new FStartupMovieLoop()), testing::ExitedWithCode(0),
              "loading=GloamMovies.Loading_Default bar=1.00 movie-frames=1 drew-during=0 drawing-after=1");
  const std::vector<std::string> Messages = PortLogMessages();
  EXPECT_EQ(std::count(Messages.begin(), Messages.end(), "[FullScreenMovie] Startup sequence completed."), 1);
  EXPECT_EXIT(Run("Gloam -PDBENCHMARK -SECONDS=1 -ONETHREAD", new FStartupMovieLoop()), testing::ExitedWithCode(0),
              "movie-frames=0");
  EXPECT_FALSE(PortLogHas("[FullScreenMovie] Startup sequence completed."));
}

}  // namespace

// ---- The window driver's devices in a run ----

// Sees the game viewport's input before everything else and writes it down.
class UDeviceInputRecorder : public UInteraction {
  DECLARE_CLASS(UDeviceInputRecorder, UInteraction, CLASS_Transient, EngineLoopDeviceTest)

public:
  std::vector<std::string> Keys;
  std::vector<std::string> Axes;

  UBOOL InputKey(INT _ControllerId, FName _Key, EInputEvent _Event, FLOAT, UBOOL _bGamepad) override {
    static const char* const EventNames[] = {"pressed", "released", "repeat", "double", "axis"};
    Keys.push_back(std::to_string(_ControllerId) + " " + *_Key.ToString() + " " + EventNames[_Event] +
                   (_bGamepad ? " pad" : ""));
    return FALSE;
  }
  UBOOL InputAxis(INT, FName _Key, FLOAT _Delta, FLOAT, UBOOL _bGamepad) override {
    if (_Delta == 0.f) return FALSE;
    char Text[80];
    snprintf(Text, sizeof(Text), "%s %.2f%s", *_Key.ToString(), _Delta, _bGamepad ? " pad" : "");
    Axes.push_back(Text);
    return FALSE;
  }
};
IMPLEMENT_CLASS(UDeviceInputRecorder) {}

namespace {

// A run in which the headless user holds W and moves the mouse, then a test pad presses A and pushes
// its left stick up, then the user presses E: what the game viewport's input chain gets, and which
// device the last-input flag names after each.
class FDeviceInputLoop : public FEngineLoop {
public:
  FDeviceInputLoop() { InstallTestPad(0); }

  void Tick() override {
    ++Frames;
    if (Frames == 3) Begin();
    FEngineLoop::Tick();
    if (!Recorder) return;
    if (Frames == 3 + 29) AfterKeys = GInputFromKeyboardMouse;
    if (Frames == 3 + 30) {
      UserKeyUp('W');
      XINPUT_GAMEPAD Pad;
      Pad.wButtons = XINPUT_GAMEPAD_A;
      Pad.sThumbLY = 16384;
      SetTestPadState(0, Pad);
    }
    if (Frames == 3 + 31) AfterPad = GInputFromKeyboardMouse;
    if (Frames == 3 + 35) {
      UserPressKey('E');
      WaitForKey();
    }
    if (Frames < 3 + 36) return;
    const auto Count = [this](const std::vector<std::string>& _Lines, const std::string& _Line) {
      return (int)std::count(_Lines.begin(), _Lines.end(), _Line);
    };
    char Text[300];
    snprintf(Text, sizeof(Text),
             "W pressed=%d repeats>=3:%d released=%d mouse=%d,%d padA=%d stick=%d kbm after keys=%d after pad=%d after E=%d",
             Count(Recorder->Keys, "0 W pressed"), (int)(Count(Recorder->Keys, "0 W repeat") >= 3),
             Count(Recorder->Keys, "0 W released"), Count(Recorder->Axes, "MouseX 5.00"),
             Count(Recorder->Axes, "MouseY 2.00"), Count(Recorder->Keys, "0 XboxTypeS_A pressed pad"),
             (int)(Count(Recorder->Axes, "XboxTypeS_LeftY 0.50 pad") > 0), AfterKeys, AfterPad,
             (int)GInputFromKeyboardMouse);
    Emit(Text);
    GIsRequestingExit = TRUE;
  }

private:
  void Begin() {
    UObject::StaticRegisterNativePackage(TEXT("EngineLoopDeviceTest"),
                                         [](FNativePackageContents& P) { P.Class<UDeviceInputRecorder>(); });
    if (!GEngine || !GEngine->GameViewport) return;
    Recorder = ConstructObject<UDeviceInputRecorder>(GEngine->GameViewport);
    GEngine->GameViewport->InsertInteraction(Recorder, 0);
    GFrameTime.bUseFixedTimeStep = 1;
    GFrameTime.FixedDeltaTime = 1.f / 60.f;
    UserKeyDown('W');
    UserMoveMouseBy(5, -2);
    WaitForKey();
    for (INT Wait = 0; Wait < 30000 && GetSystemMouseBufferedEventCount() < 2; ++Wait) appSleep(0.001f);
  }
  // The window's own thread takes the key; on a loaded machine that can take seconds.
  void WaitForKey() {
    for (INT Wait = 0; Wait < 30000 && GetWindowDriver().CountPendingInputMessages(WM_KEYDOWN) == 0; ++Wait) {
      appSleep(0.001f);
    }
  }

public:
  INT Frames = 0;
  INT AfterKeys = -1;
  INT AfterPad = -1;
  UDeviceInputRecorder* Recorder = nullptr;
};

TEST_F(EngineLoopRunTest, TheHeadlessUsersKeysAndMouseAndATestPadReachTheInputChainAsTheirDevices) {
  EXPECT_EXIT(Run("Gloam -NOLAUNCHER -ONETHREAD", new FDeviceInputLoop()), testing::ExitedWithCode(0),
              "^W pressed=1 repeats>=3:1 released=1 mouse=1,1 padA=1 stick=1 kbm after keys=1 after pad=0 after E=1$");
}

}  // namespace

// ---- the post-process chain recorded on the first worker ----

namespace {

// With the rendering thread and its workers, each frame's post-process chain is recorded on the
// first worker under recording index 1 and comes back as the command list that worker finished.
class FRecordedChainLoop : public FEngineLoop {
public:
  void Tick() override {
    FEngineLoop::Tick();
    if (++Frames < 30) return;
    FlushRenderingCommands();
    auto* Rhi = dynamic_cast<D3D11Rhi*>(GDynamicRHI);
    const FRecordingHandOver* HandOver = Rhi ? &Rhi->GetRecordingHandOver() : nullptr;
    char Text[200];
    snprintf(Text, sizeof(Text), "threads=%d chain-finished=%d chain-listed=%d",
             (int)(GetDeferredRecordingThreads() && GetDeferredRecordingThreads()->GetNumThreads() > 0),
             (int)(HandOver && HandOver->States[1].load() == 2),
             (int)(HandOver && HandOver->Objects[1].load() != nullptr));
    Emit(Text);
    GIsRequestingExit = TRUE;
  }
  INT Frames = 0;
};

TEST_F(EngineLoopRunTest, WithItsWorkersTheFramesPostProcessChainRunsAsTheFirstWorkersCommandList) {
  EXPECT_EXIT(Run("Gloam -NOLAUNCHER -NOSTARTUPMOVIES", new FRecordedChainLoop()), testing::ExitedWithCode(0),
              "threads=1 chain-finished=1 chain-listed=1");
}

}  // namespace

// ---- the challenge map's HUD ----

namespace {

// The challenge map run as a chain challenge: the HUD movie of the challenge-mode game loads the
// challenge's three widgets, which wait hidden; the challenge shows the score and the leaderboard
// at once and the timer for its countdown, whose outro plays as play starts with the loot reminder.
class FChallengeHUDLoop : public FEngineLoop {
public:
  void Tick() override {
    if (Frames++ == 0) {
      GFrameTime.bUseFixedTimeStep = 1;
      GFrameTime.FixedDeltaTime = 1.f / 30.f;
    }
    FEngineLoop::Tick();
    // Five seconds: the countdown is over, the chain waits for loot.
    if (Frames < 150) return;
    UGloamUIComponentManager* UI = GetUIComponentManager();
    auto* Score = UI ? UI->GetComponent<UGloamUIChallengeModeScore>(GLOAMUI_ChallengeScore) : nullptr;
    auto* Timer = UI ? UI->GetComponent<UGloamUIChallengeModeTimer>(GLOAMUI_ChallengeTimer) : nullptr;
    auto* Board = UI ? UI->GetComponent<UGloamUIChallengeModeLeaderboard>(GLOAMUI_ChallengeLeaderboard) : nullptr;
    char Text[240];
    snprintf(Text, sizeof(Text), "score=%d/%d timer=%d/%d board=%d/%d countdown=%s reminder=%d chain=%d markers=%d",
             Score ? (int)Score->IsWidgetReady() : -1, Score ? (int)!Score->IsHidden() : -1, Timer ? (int)Timer->IsWidgetReady() : -1,
             Timer ? (int)!Timer->IsHidden() : -1, Board ? (int)Board->IsWidgetReady() : -1, Board ? (int)!Board->IsHidden() : -1,
             Timer && Timer->CountdownClip ? *Timer->CountdownClip->GetCurrentLabel() : "none",
             Timer && Timer->LootReminderClip ? (int)Timer->LootReminderClip->GetVisible() : -1,
             Score && Score->ChainText ? (int)Score->ChainText->GetVisible() : -1, Score ? Score->Markers.Num() : -1);
    Emit(Text);
    GIsRequestingExit = TRUE;
  }
  INT Frames = 0;
};

TEST_F(EngineLoopRunTest, TheChallengeMapsHUDShowsTheChallengesScoreTimerAndLeaderboard) {
  EXPECT_EXIT(Run("Gloam GloamChallengeMap -CM=Chain -NOLAUNCHER -ONETHREAD -NOSTARTUPMOVIES", new FChallengeHUDLoop()),
              testing::ExitedWithCode(0), "^score=1/1 timer=1/1 board=1/1 countdown=_Outro reminder=1 chain=0 markers=3$");
}

}  // namespace

namespace {

// The front end's challenge road: the root's leaderboards entry opens the boards' list, whose
// challenge board loads its own movie; back at the root, challenge mode lists the maps, a map its
// types, and the chain type on the challenge map starts it with its type in the open command.
class FChallengeFrontEndLoop : public FEngineLoop {
public:
  void Tick() override {
    if (!mLog) {
      mLog = std::make_unique<FScopedLogCapture>();
      GFrameTime.bUseFixedTimeStep = 1;
      GFrameTime.FixedDeltaTime = 1.f / 30.f;
    }
    FEngineLoop::Tick();
    UGloamUIComponentManager* UI = GetUIComponentManager();
    auto* Component = UI ? UI->GetComponent<UGloamUIMainMenuComponent>(GLOAMUI_MainMenu) : nullptr;
    UGloamUIMenu* Menu = Component ? Component->Menu : nullptr;
    UGloamUIMenuScreen* Top = Menu && Menu->mScreenManager ? Menu->mScreenManager->GetActiveScreen() : nullptr;
    ++mFrames;
    const UBOOL bSettled = Top && Top->IsReady() && !Menu->mScreenManager->IsBlocked();
    if (bSettled && Top->IsA(UGloamUIBootGammaScreen::StaticClass())) Cast<UGloamUIBootGammaScreen>(Top)->ConfirmCalibration();
    auto Entries = [](UGloamUIMenuScreen* _Screen) {
      auto* List = Cast<UGloamUIListScreen>(_Screen);
      return List && List->DataProvider ? (INT)List->DataProvider->GetFloat(TEXT("length")) : -1;
    };
    const UBOOL bRoot = bSettled && Top->IsA(UGloamUIMainMenuMainScreen::StaticClass());
    if (mStep == 0 && bRoot && mLog->Contains(TEXT("Front end: main menu open"))) {
      Cast<UGloamUIListScreen>(Top)->OnListItemClick(ClickEvent(Menu, 6, -1));
      mStep = 1;
    } else if (mStep == 1 && bSettled && Top->IsA(UGloamUIMainLeaderboardsSelectionScreen::StaticClass())) {
      mText += FString::Printf(TEXT("boards=%d "), Entries(Top)).GetStdString();
      Cast<UGloamUIListScreen>(Top)->OnListItemClick(ClickEvent(Menu, 0, 0));
      mStep = 2;
    } else if (mStep == 2 && Top && Top->IsLoadedFlag() && Top->IsA(UGloamUILeaderboardsMenuChallengeScreen::StaticClass())) {
      auto* Board = Cast<UGloamUILeaderboardsMenuChallengeScreen>(Top);
      mText += FString::Printf(TEXT("board=%s views=%d "), *Board->GetScreenNameText(),
                               (INT)(Board->mViews[0] && Board->mViews[1] && Board->mViews[2]))
                   .GetStdString();
      mStep = 3;
    } else if (mStep == 3 && !Menu->mScreenManager->IsBlocked()) {
      // Back twice, to the root.
      if (!bRoot) Menu->mScreenManager->PopScreen();
      else mStep = 4;
    } else if (mStep == 4 && bRoot) {
      Cast<UGloamUIListScreen>(Top)->OnListItemClick(ClickEvent(Menu, 5, -1));
      mStep = 5;
    } else if (mStep == 5 && bSettled && Top->IsA(UGloamUIMainChallengeModeMapScreen::StaticClass())) {
      mText += FString::Printf(TEXT("maps=%d "), Entries(Top)).GetStdString();
      Cast<UGloamUIListScreen>(Top)->OnListItemClick(ClickEvent(Menu, -1, 0));
      mStep = 6;
    } else if (mStep == 6 && bSettled && Top->IsA(UGloamUIMainChallengeModeTypeScreen::StaticClass())) {
      mText += FString::Printf(TEXT("types=%d "), Entries(Top)).GetStdString();
      Cast<UGloamUIListScreen>(Top)->OnListItemClick(ClickEvent(Menu, -1, 0));
      const UGameEngine* Engine = Cast<UGameEngine>(GEngine);
      mText += FString::Printf(TEXT("travel=%s"), Engine ? *Engine->TravelURL : TEXT("")).GetStdString();
      mStep = 7;
    }
    if (mStep == 7 || mFrames >= 900) {
      Emit(mText);
      GIsRequestingExit = TRUE;
    }
  }

private:
  static UGFxObject* ClickEvent(UGloamUIMenu* _Menu, INT _OptionId, INT _Index) {
    UGFxObject* Event = _Menu->CreateMovieObject(TEXT("Object"));
    if (_OptionId >= 0) {
      UGFxObject* Data = _Menu->CreateMovieObject(TEXT("Object"));
      Data->SetInt(TEXT("optionID"), _OptionId);
      Event->SetObject(TEXT("itemData"), Data);
    }
    Event->SetInt(TEXT("index"), _Index);
    return Event;
  }
  std::unique_ptr<FScopedLogCapture> mLog;
  std::string mText;
  INT mFrames = 0;
  INT mStep = 0;
};

TEST_F(EngineLoopRunTest, TheFrontEndOpensTheChallengeBoardAndStartsTheChainChallengeOfTheChallengeMap) {
  appSetUserFolder(USERFOLDER_Data, (mFolder + "/Data/").c_str());
  EXPECT_EXIT(Run("Gloam GloamFrontEnd -NOLAUNCHER -ONETHREAD", new FChallengeFrontEndLoop()), testing::ExitedWithCode(0),
              "^boards=3 board=GloamUILeaderboardsMenuChallengeScreen_0 views=1 maps=2 types=2 "
              "travel=GloamChallengeMap\\?QUIET\\?cm=0$");
  appSetUserFolder(USERFOLDER_Data, nullptr);
}

}  // namespace

namespace {

// The challenge map's chain challenge ends when its time is up: the recap opens on the challenge
// recap, which records the score in the player's high scores and shows it as the best, with the
// leaderboards entry on (offline, the answer is the local table's).
class FChallengeRecapLoop : public FEngineLoop {
public:
  void Tick() override {
    if (mFrames == 0) {
      GFrameTime.bUseFixedTimeStep = 1;
      GFrameTime.FixedDeltaTime = 1.f / 30.f;
    }
    FEngineLoop::Tick();
    ++mFrames;
    UGloamUIComponentManager* UI = GetUIComponentManager();
    auto* Component = UI ? UI->GetComponent<UGloamUIMissionRecapMenuComponent>(GLOAMUI_MissionRecapMenu) : nullptr;
    UGloamUIMenu* Menu = Component ? Component->Menu : nullptr;
    auto* Recap = Cast<UGloamUIChallengeRecapScreen>(Menu && Menu->mScreenManager ? Menu->mScreenManager->GetTopScreen() : nullptr);
    if (Recap && Recap->IsLoadedFlag() && Recap->ChallengeData) {
      auto Text = [](UGFxObject* _Clip) {
        UGFxObject* Field = _Clip ? _Clip->GetObject(TEXT("textField")) : nullptr;
        return Field ? Field->GetText() : FString(TEXT("<none>"));
      };
      UGFxObject* Provider = Recap->OptionList ? Recap->OptionList->GetObject(TEXT("dataProvider")) : nullptr;
      UGFxObject* Boards = Provider ? Provider->GetElement(1).o : nullptr;
      const UGloamPlayerHighScores* Scores = GetPlayerHighScores();
      const FGloamHighScoreEntry* Stored =
          Scores ? const_cast<UGloamPlayerHighScores*>(Scores)->FindOrUpdateScore(FALSE, Recap->ChallengeData->mLeaderboardId, 0, nullptr) : nullptr;
      mText = FString::Printf(TEXT("recap=%s board=%d score=%s best=%s stored=%d leaderboards=%s rows=%d"), *Recap->GetClass()->GetName(),
                              Recap->ChallengeData->mLeaderboardId, *Text(Recap->ScoreText), *Text(Recap->HighScoreText),
                              Stored ? Stored->Score : -1, Boards && !Boards->GetBool(TEXT("disabled")) ? TEXT("on") : TEXT("off"),
                              Recap->RevealSteps.Num())
                  .GetStdString();
    }
    if (!mText.empty() || mFrames >= 900) {
      Emit(mText);
      GIsRequestingExit = TRUE;
    }
  }

private:
  std::string mText;
  INT mFrames = 0;
};

TEST_F(EngineLoopRunTest, TheChallengeMapsChainChallengeEndsOnTheChallengeRecapWithItsScoreRecorded) {
  // A folder of its own: the profile the high scores are kept in.
  appSetUserFolder(USERFOLDER_Data, (mFolder + "/Data/").c_str());
  EXPECT_EXIT(Run("Gloam GloamChallengeMap -CM=Chain -NOLAUNCHER -ONETHREAD -NOSTARTUPMOVIES", new FChallengeRecapLoop()),
              testing::ExitedWithCode(0), "^recap=GloamUIChallengeRecapScreen board=248647884 score=0 best=0 stored=0 leaderboards=on rows=12$");
  appSetUserFolder(USERFOLDER_Data, nullptr);
}

// A plain run of the built-in map read through the minimap's layers each frame from 0.5 s to 3 s:
// the hero's icon and the north marker on the player layer, the objective's icon on the main
// objective layer at ObjectivePOI (on the inner ring, where it lies beyond it, with the arrow
// stuck) and TestPOI's generic icon with its region on the default layer. A frame counts when
// every icon sits where the viewer's view of its actor that frame puts it.
class FMiniMapLayersLoop : public FEngineLoop {
public:
  void Tick() override {
    if (mFrames == 0) {
      GFrameTime.bUseFixedTimeStep = 1;
      GFrameTime.FixedDeltaTime = 1.f / 30.f;
    }
    FEngineLoop::Tick();
    ++mFrames;
    const AWorldInfo* Info = GWorld ? GWorld->GetWorldInfo() : nullptr;
    const FLOAT Time = Info ? Info->TimeSeconds : 0.f;
    if (Time >= 0.5f && Time < 3.f) Sample();
    if (Time < 3.f && mFrames < 900) return;
    Emit(FString::Printf(TEXT("mode=%d frames=%d player=%d north=%d objective=%d stuck=%d poi=%d region=%d"), mMode, mSampled, mPlayer,
                         mNorth, mObjective, mStuck, mPOI, mRegion)
             .GetStdString());
    GIsRequestingExit = TRUE;
  }

private:
  static const FMapMarker* Find(const UGloamUIMapLayer* _Layer, const AActor* _Actor) {
    for (const FMapMarker& Marker : _Layer->mMarkers)
      if (Marker.Actor == _Actor && Marker.Icon) return &Marker;
    return nullptr;
  }
  static UBOOL At(const UGFxObject* _Clip, const FVector2D& _P) {
    return std::fabs(_Clip->GetDisplayX() - _P.X) < 1e-2f && std::fabs(_Clip->GetDisplayY() - _P.Y) < 1e-2f;
  }
  void Sample() {
    UGloamUIComponentManager* UI = GetUIComponentManager();
    UGloamMapViewer* Viewer = UI ? UI->GetMapViewer() : nullptr;
    const AGloamPlayerController* Player = GetLocalGloamPlayerController();
    if (!Viewer || Viewer->mLayers.Num() != GLOAMMAPLAYER_Count || !Player || !Player->Pawn || !GWorld) return;
    ++mSampled;
    mMode = Viewer->GetMode();
    const FLOAT Inner = Viewer->GetMiniMapInnerRadius();
    const UGloamUIMapLayer* Players = Viewer->mLayers(GLOAMMAPLAYER_Player);
    const FMapMarker* Hero = Find(Players, Player->Pawn);
    const FMapMarker* North = Find(Players, nullptr);
    if (Hero && At(Hero->Icon, FVector2D(0.f, 0.f)) && Hero->Icon->GetXScale() == 100.f) ++mPlayer;
    // Turning with the hero, the north marker turns with the map.
    const FLOAT NorthTurn = mMode == GLOAMMAP_MinimapTurning ? Viewer->GetRotation() - GetMapNorthAngle() * 57.295776f : 0.f;
    if (North && std::fabs(std::sqrt(North->Icon->GetDisplayX() * North->Icon->GetDisplayX() +
                                     North->Icon->GetDisplayY() * North->Icon->GetDisplayY()) - Inner) < 1e-2f &&
        std::fabs(North->Icon->GetFloat(TEXT("rotation")) - NorthTurn) < 1e-2f)
      ++mNorth;
    const AActor* Objective = FindPoint(TEXT("ObjectivePOI"));
    const FMapMarker* Marker = Objective ? Find(Viewer->mLayers(GLOAMMAPLAYER_MainObjectives), Objective) : nullptr;
    if (Marker) {
      FVector2D P = Viewer->WorldToMapOffset(Objective->Location);
      const FLOAT Length = std::sqrt(P.X * P.X + P.Y * P.Y);
      const UBOOL bBeyond = Length >= Inner;
      if (bBeyond && Length > 0.f) P = P * (Inner / Length);
      if (At(Marker->Icon, P)) ++mObjective;
      const UGFxObject* Arrow = Marker->Icon->mStickedIndicator;
      if (bBeyond == ((Marker->MarkerState & MAPMARKER_AtEdge) != 0) && Arrow && (!bBeyond || Arrow->GetCurrentLabel() == TEXT("_Sticked")))
        ++mStuck;
    }
    const AActor* Point = FindPoint(TEXT("TestPOI"));
    const FMapMarker* Generic = Point ? Find(Viewer->mLayers(GLOAMMAPLAYER_Default), Point) : nullptr;
    if (Generic && ClipNameOf(Generic->Icon) == TEXT("TestPOI")) ++mPOI;
    if (Generic && Generic->RegionIcon) ++mRegion;
  }
  static const AActor* FindPoint(const TCHAR* _Name) {
    for (TActorIterator<AGloamPointOfInterest> It; It; ++It)
      if (It->GetName() == _Name) return *It;
    return nullptr;
  }
  static FString ClipNameOf(const UGFxObject* _Clip) { return _Clip && _Clip->GetValue() ? appFromWide(_Clip->GetValue()->GetName()) : FString(); }

  INT mFrames = 0, mSampled = 0, mMode = -1, mPlayer = 0, mNorth = 0, mObjective = 0, mStuck = 0, mPOI = 0, mRegion = 0;
};

TEST_F(EngineLoopRunTest, TheMinimapsLayersPlaceThePlayerTheNorthMarkerAndTheObjectiveEachFrame) {
  EXPECT_EXIT(Run("Gloam -NOLAUNCHER -ONETHREAD -NOSTARTUPMOVIES", new FMiniMapLayersLoop()), testing::ExitedWithCode(0),
              "^mode=1 frames=76 player=76 north=76 objective=76 stuck=76 poi=76 region=76$");
}

}  // namespace

namespace {

// The front end's menu over the game window: two closes of the window ask the platform's quit
// question once, and "no" takes the question away without ending the game.
class FWindowCloseLoop : public FEngineLoop {
public:
  void Tick() override {
    if (!mLog) mLog = std::make_unique<FScopedLogCapture>();
    FEngineLoop::Tick();
    ++mFrames;
    if (mText.empty() && mLog->Contains(TEXT("Front end: main menu open"))) {
      auto* Boxes = Cast<UGloamPlatformManagerUI>(UPlatformManager::Get()->GetUIInterface());
      const INT Before = Boxes ? Boxes->GetShown().Num() : -1;
      GPdAppListener->OnCloseRequested();
      GPdAppListener->OnCloseRequested();
      const INT Asked = Boxes ? Boxes->GetShown().Num() - Before : -1;
      mText = FString::Printf(TEXT("asked=%d question=%d id=%d "), Asked, Boxes ? Boxes->GetShowingDialogId() : -2,
                              Boxes && Asked > 0 ? Boxes->GetShown().Last().MessageId : 0)
                  .GetStdString();
      if (Boxes) Boxes->Confirm(1);
      mText += FString::Printf(TEXT("shown=%d exit=%d"), UPlatformManager::GIsQuitDialogShown ? 1 : 0,
                               GIsRequestingExit ? 1 : 0)
                   .GetStdString();
    }
    if (!mText.empty() || mFrames >= 600) {
      Emit(mText);
      GIsRequestingExit = TRUE;
    }
  }

private:
  std::unique_ptr<FScopedLogCapture> mLog;
  std::string mText;
  INT mFrames = 0;
};

TEST_F(EngineLoopRunTest, OverTheFrontEndsMenuTheWindowsCloseAsksTheQuitQuestionOnce) {
  appSetUserFolder(USERFOLDER_Data, (mFolder + "/Data/").c_str());
  EXPECT_EXIT(Run("Gloam GloamFrontEnd -NOLAUNCHER -ONETHREAD -NOSTARTUPMOVIES", new FWindowCloseLoop()),
              testing::ExitedWithCode(0), "^asked=1 question=9 id=2467 shown=0 exit=0$");
  appSetUserFolder(USERFOLDER_Data, nullptr);
}

}  // namespace

namespace {

// The main menu's background motes: once the front end's menu is up its particle generator has
// reported itself and attached its twelve particles; over the next second the kit records each of
// them being moved, and each stands elsewhere than before.
class FMenuParticlesLoop : public FEngineLoop {
public:
  void Tick() override {
    if (mFrames == 0) {
      GFrameTime.bUseFixedTimeStep = 1;
      GFrameTime.FixedDeltaTime = 1.f / 30.f;
    }
    FEngineLoop::Tick();
    ++mFrames;
    UGloamUIComponentManager* UI = GetUIComponentManager();
    auto* Component = UI ? UI->GetComponent<UGloamUIMainMenuComponent>(GLOAMUI_MainMenu) : nullptr;
    UGloamUIMenu* Menu = Component ? Component->Menu : nullptr;
    UGloamUIParticleGenerator* Generator = Menu && Menu->mParticleGenerators.Num() > 0 ? Menu->mParticleGenerators(0) : nullptr;
    if (!mRecorder && Generator) {
      mText = FString::Printf(TEXT("generators=%d particles=%d "), Menu->mParticleGenerators.Num(), Generator->mParticles.Num()).GetStdString();
      for (UGloamUIParticleDefault* Particle : Generator->mParticles)
        if (Particle && Particle->GetValue()) mStarts.emplace_back(Particle->GetValue(), Particle->GetDisplayInfo());
      mRecorder = std::make_unique<FGFxCallRecorder>();
      mRecordedFrom = mFrames;
    } else if (mRecorder && mFrames - mRecordedFrom >= 30) {
      INT Recorded = 0, Moved = 0;
      for (const auto& [Clip, Start] : mStarts) {
        UBOOL bSet = FALSE;
        for (const FGFxDisplayObject::FCall& Call : Clip->GetCalls()) bSet |= Call.Operation == L"Set" && Call.Member == L"x";
        Recorded += bSet ? 1 : 0;
        Moved += Clip->GetFloat(L"x") != Start.X || Clip->GetFloat(L"y") != Start.Y ? 1 : 0;
      }
      mText += FString::Printf(TEXT("recorded=%d moved=%d"), Recorded, Moved).GetStdString();
      mStarts.clear();
      mRecorder.reset();
      Emit(mText);
      GIsRequestingExit = TRUE;
    } else if (mFrames >= 600) {
      Emit(mText.empty() ? std::string("no generator") : mText);
      GIsRequestingExit = TRUE;
    }
  }

private:
  std::unique_ptr<FGFxCallRecorder> mRecorder;
  std::vector<std::pair<FGFxDisplayObject*, FGFxDisplayInfo>> mStarts;
  std::string mText;
  INT mFrames = 0;
  INT mRecordedFrom = 0;
};

TEST_F(EngineLoopRunTest, TheMainMenusTwelveMotesDrift) {
  appSetUserFolder(USERFOLDER_Data, (mFolder + "/Data/").c_str());
  EXPECT_EXIT(Run("Gloam GloamFrontEnd -NOLAUNCHER -ONETHREAD", new FMenuParticlesLoop()), testing::ExitedWithCode(0),
              "^generators=1 particles=12 recorded=12 moved=12$");
  appSetUserFolder(USERFOLDER_Data, nullptr);
}

}  // namespace

// -- The HUD settings page and the load options of the front end ----------------------------------
namespace {

// On the front end, the settings' HUD page opens with its list reported by the movie and the light
// gem's row is switched off; back on the root screen, the load options of a slot holding a
// checkpoint, a hub and an instant save open and list what the front end may load.
class FHudAndLoadOptionsLoop : public FEngineLoop {
public:
  void Tick() override {
    if (mFrames == 0) {
      GFrameTime.bUseFixedTimeStep = 1;
      GFrameTime.FixedDeltaTime = 1.f / 30.f;
    }
    FEngineLoop::Tick();
    ++mFrames;
    UGloamUIComponentManager* UI = GetUIComponentManager();
    auto* Component = UI ? UI->GetComponent<UGloamUIMainMenuComponent>(GLOAMUI_MainMenu) : nullptr;
    UGloamUIMenu* Menu = Component ? Component->Menu : nullptr;
    UGloamUIMenuScreen* Top = Menu && Menu->mScreenManager ? Menu->mScreenManager->GetActiveScreen() : nullptr;
    const UBOOL bSettled = Top && Top->IsReady() && !Menu->mScreenManager->IsBlocked();
    FPlatformProfileSettingsData& Profile = UPlatformManager::Get()->GetProfileSettingsData();
    const auto Gem = [&Profile] { return (Profile.HudFlagsB & PROFILE_Gem) ? 1 : 0; };
    if (bSettled && Top->IsA(UGloamUIBootGammaScreen::StaticClass())) {
      Cast<UGloamUIBootGammaScreen>(Top)->ConfirmCalibration();
    } else if (mStep == 0 && bSettled && Top->IsA(UGloamUIMainMenuMainScreen::StaticClass())) {
      Push(Menu, UGloamUIHudSettingsScreen::StaticClass(), nullptr, TEXT("settingsList_mc"));
      mStep = 1;
    } else if (mStep == 1 && bSettled && Top->IsA(UGloamUIHudSettingsScreen::StaticClass())) {
      auto* Screen = Cast<UGloamUIHudSettingsScreen>(Top);
      UGFxObject* Row = Screen->DataProvider ? Screen->DataProvider->GetElement(10).o : nullptr;
      mText += FString::Printf(TEXT("hud rows=%d row10=%d gem=%d "), Screen->EntryCount, Row ? (INT)Row->GetFloat(TEXT("optionID")) : -1, Gem())
                   .GetStdString();
      // The movie reports the gem's row, selected, switched off.
      Screen->SetCurrentOption(10, 12);
      UGFxObject* Event = Menu->CreateMovieObject(TEXT("Object"));
      Event->SetObject(TEXT("itemData"), Screen->CreateToggleOption(12, TEXT("LIGHT GEM"), FALSE, TRUE));
      Screen->OnListItemDataChanged(Event);
      mText += FString::Printf(TEXT("gem=%d "), Gem()).GetStdString();
      Menu->PopScreen();
      mStep = 2;
    } else if (mStep == 2 && bSettled && Top->IsA(UGloamUIMainMenuMainScreen::StaticClass())) {
      // Slot 5 holds three saves; the front end offers the hub and instant ones, newest first.
      UGloamEngine* Engine = Cast<UGloamEngine>(GEngine);
      for (const INT Kind : {(INT)SaveKind_Checkpoint, (INT)SaveKind_Regular, (INT)SaveKind_Instant}) {
        FGloamSaveSlotEntry* Entry = Engine ? Engine->GetSaveSlotEntry(5, Kind) : nullptr;
        if (!Entry) continue;
        Entry->bRead = 1;
        Entry->bPresent = 1;
        Entry->Info.Kind = Kind;
        Entry->Info.MapName = Entry->Info.WorldName = TEXT("GloamTestMap");
        Entry->Info.SaveTime.Year = 2014;
        Entry->Info.SaveTime.Month = 2;
        Entry->Info.SaveTime.Day = 20 + Kind;
      }
      auto* Data = ConstructObject<UGloamUIMenuScreenData>(Menu);
      Data->SelectedIndex = 5;
      Push(Menu, UGloamUILoadOptionsScreen::StaticClass(), Data, TEXT("list_mc"));
      mStep = 3;
    } else if (mStep == 3 && bSettled && Top->IsA(UGloamUILoadOptionsScreen::StaticClass())) {
      auto* Screen = Cast<UGloamUILoadOptionsScreen>(Top);
      mText += FString::Printf(TEXT("load slot=%d rows=%d kinds="), Screen->LoadSlot, Screen->EntryCount).GetStdString();
      for (INT Index = 0; Index < Screen->EntryCount; ++Index) {
        UGFxObject* Row = Screen->DataProvider ? Screen->DataProvider->GetElement(Index).o : nullptr;
        mText += FString::Printf(TEXT("%d"), Row ? (INT)Row->GetFloat(TEXT("optionID")) : -1).GetStdString();
      }
      mStep = 4;
    }
    if (mStep == 4 || mFrames >= 900) {
      Emit(mText);
      GIsRequestingExit = TRUE;
    }
  }

private:
  // The screen's list reports itself initialised, then the menu's pass after its widgets.
  static void Push(UGloamUIMenu* _Menu, UClass* _Class, UObject* _Data, const TCHAR* _List) {
    UGloamUIMenuScreen* Pushed = _Menu->OpenScreen(_Class, TRUE, _Data);
    UGFxObject* List = Pushed ? Pushed->GetScreenClip(_List) : nullptr;
    if (!List) return;
    _Menu->mMoviePlayer->WidgetInitialized(FName(_List), FName(*(Pushed->GetScreenNameText() + TEXT(".MenuScreen.") + _List)), List);
    _Menu->mMoviePlayer->PostWidgetInit();
  }

  std::string mText;
  INT mFrames = 0;
  INT mStep = 0;
};

TEST_F(EngineLoopRunTest, TheFrontEndsHudPageSwitchesTheGemOffAndTheLoadOptionsListASlotsSaves) {
  // A folder of its own: the profile this run changes.
  appSetUserFolder(USERFOLDER_Data, (mFolder + "/Data/").c_str());
  EXPECT_EXIT(Run("Gloam GloamFrontEnd -NOLAUNCHER -ONETHREAD", new FHudAndLoadOptionsLoop()), testing::ExitedWithCode(0),
              "^hud rows=19 row10=12 gem=1 gem=0 load slot=5 rows=2 kinds=32$");
  appSetUserFolder(USERFOLDER_Data, nullptr);
}


// With its workers the built-in map records each scene pass's lists into draw records, which reach
// the device as command lists; "TOGGLEDRC" switches multithreaded recording off, and from then on
// the frames record nothing apart and still draw.
class FDrawRecordedListsLoop : public FEngineLoop {
public:
  void Tick() override {
    FEngineLoop::Tick();
    ++Frames;
    auto* Rhi = dynamic_cast<D3D11Rhi*>(GDynamicRHI);
    if (!Rhi) {
      Emit("no back end");
      GIsRequestingExit = TRUE;
      return;
    }
    if (Frames == 20) {
      FlushRenderingCommands();
      SharesOn = Rhi->GetNumRecordedListShares();
      FOutputDeviceMemory Out;
      if (GEngine) GEngine->Exec(TEXT("TOGGLEDRC"), Out);
      bToggled = Out.Contains(TEXT("MultiThreading is disabled."));
    }
    if (Frames == 22) {
      // The frame under way when the switch went may still have recorded.
      FlushRenderingCommands();
      SharesOff = Rhi->GetNumRecordedListShares();
      ListsOff = GetD3D11Counters().CommandListsExecuted;
    }
    if (Frames < 30) return;
    FlushRenderingCommands();
    char Text[200];
    snprintf(Text, sizeof(Text), "recorded=%d toggled=%d apart=%d drawn=%d", (int)(SharesOn > 0), (int)bToggled,
             (int)(Rhi->GetNumRecordedListShares() != SharesOff || GetD3D11Counters().CommandListsExecuted != ListsOff),
             (int)(RHIGetLastFrameDrawCount() > 0));
    Emit(Text);
    fprintf(stderr, " [%llu shares recorded before the switch]", (unsigned long long)SharesOn);
    GIsRequestingExit = TRUE;
  }
  INT Frames = 0;
  QWORD SharesOn = 0, SharesOff = 0;
  uint32_t ListsOff = 0;
  bool bToggled = false;
};

TEST_F(EngineLoopRunTest, TheBuiltInMapsPassListsAreDrawRecordsUntilMultithreadedRecordingIsSwitchedOff) {
  EXPECT_EXIT(Run("Gloam -NOLAUNCHER -NOSTARTUPMOVIES", new FDrawRecordedListsLoop()), testing::ExitedWithCode(0),
              "recorded=1 toggled=1 apart=0 drawn=1");
}

// The journal's player page on the built-in map: the player presses the journal key (F1) in the
// game window, opens the player section and then its gear upgrades. The hero took two levels of
// boots and a poultice as play began: the gear and inventory sections are enabled, and the gear
// page lists the second level only.
class FJournalPlayerPageLoop : public FEngineLoop {
public:
  void Tick() override {
    ++mFrames;
    AGloamPlayerController* Player = GetLocalGloamPlayerController();
    AGloamPawn_Hero* Hero = Player ? Player->GetHero() : nullptr;
    if (mFrames == 5) {
      GFrameTime.bUseFixedTimeStep = 1;
      GFrameTime.FixedDeltaTime = 1.f / 30.f;
    }
    if (mPressed == 0 && Hero && mFrames >= 30) {
      UserKeyDown(VK_F1);
      for (INT Wait = 0; Wait < 30000 && GetWindowDriver().CountPendingInputMessages(WM_KEYDOWN) == 0; ++Wait) appSleep(0.001f);
      mPressed = mFrames;
    }
    if (mPressed != 0 && mFrames == mPressed + 3) UserKeyUp(VK_F1);
    FEngineLoop::Tick();
    UGloamUIListScreen* Active = ActiveListScreen();
    // The map's notification is up: its link takes the key and opens the journal on its page,
    // above the sections; back to them.
    UGloamUIMenu* Menu = Journal();
    UGloamUIMenuScreen* Shown = Menu && Menu->mScreenManager ? Menu->mScreenManager->GetActiveScreen() : nullptr;
    if (mStep == 0 && Shown && Shown->IsReady() && !Shown->IsBlocked() && !Shown->IsA(UGloamUIJournalMenuMainScreen::StaticClass()) &&
        Menu->mScreenManager->Screens.Num() > 1)
      Menu->PopScreen();
    if (mStep == 0 && Active && Active->IsA(UGloamUIJournalMenuMainScreen::StaticClass()) && IsSettled(Active)) {
      Click(Active, UGloamUIJournalMenuMainScreen::JOURNALENTRY_Player);
      mStep = 1;
    } else if (mStep == 1 && Active && Active->IsA(UGloamUIJournalMSPlayerScreen::StaticClass()) && IsSettled(Active)) {
      for (INT Section = 0; Section < 4; ++Section) {
        UGFxObject* Row = Active->DataProvider ? Active->DataProvider->GetElementObject(Section) : nullptr;
        mSections += Row && !Row->GetBool(TEXT("disabled")) ? "1" : "0";
      }
      Click(Active, UGloamUIJournalMSPlayerScreen::PLAYERSECTION_GearUpgrades);
      mStep = 2;
    } else if (mStep == 2 && Active && Active->IsA(UGloamUIJournalGearUpgradesScreen::StaticClass()) && IsSettled(Active)) {
      for (FName Name : Cast<UGloamUIJournalGearUpgradesScreen>(Active)->ItemNames) mGear += (mGear.empty() ? "" : ",") + std::string(TCHAR_TO_ANSI(*Name.ToString()));
      mStep = 3;
    }
    if (mStep < 3 && mFrames < 2400) return;
    char Text[400];
    snprintf(Text, sizeof(Text), "step=%d sections=%s gear=%s", mStep, mSections.c_str(), mGear.c_str());
    if (mStep < 3) {
      UGloamUIComponentManager* UI = GetUIComponentManager();
      auto* Journal = UI ? UI->GetComponent<UGloamUIJournalMenuComponent>(GLOAMUI_JournalMenu) : nullptr;
      UGloamUIMenu* Menu = Journal ? Journal->Menu : nullptr;
      UGloamUIMenuScreen* Top = Menu && Menu->mScreenManager ? Menu->mScreenManager->GetActiveScreen() : nullptr;
      snprintf(Text + strlen(Text), sizeof(Text) - strlen(Text), " journal=%d open=%d menu=%d active=%s ready=%d pressed=%d",
               Journal != nullptr, Journal && Journal->IsMenuOpen(), Menu != nullptr, Top ? TCHAR_TO_ANSI(*Top->GetClass()->GetName()) : "none",
               Top && Top->IsReady(), mPressed);
      AGloamUIHUD* HUD = UI ? UI->GetHUD() : nullptr;
      if (HUD && HUD->HyperlinkManager)
        for (const FHyperlink& Link : HUD->HyperlinkManager->Hyperlinks)
          snprintf(Text + strlen(Text), sizeof(Text) - strlen(Text), " link=%d:%s", Link.Id, TCHAR_TO_ANSI(*Link.ActionName.ToString()));
    }
    Emit(Text);
    GIsRequestingExit = TRUE;
  }

private:
  // The open journal's menu (null while it is closed).
  static UGloamUIMenu* Journal() {
    UGloamUIComponentManager* UI = GetUIComponentManager();
    auto* Component = UI ? UI->GetComponent<UGloamUIJournalMenuComponent>(GLOAMUI_JournalMenu) : nullptr;
    return Component && Component->IsMenuOpen() ? Component->Menu : nullptr;
  }
  static UGloamUIListScreen* ActiveListScreen() {
    UGloamUIMenu* Menu = Journal();
    return Menu && Menu->mScreenManager ? Cast<UGloamUIListScreen>(Menu->mScreenManager->GetActiveScreen()) : nullptr;
  }
  static UBOOL IsSettled(UGloamUIListScreen* _Screen) { return _Screen->IsReady() && _Screen->DataProvider && !_Screen->IsBlocked(); }
  // The list's click on the entry at the position, as the movie sends it.
  static void Click(UGloamUIListScreen* _Screen, INT _Position) {
    UGFxObject* Element = _Screen->DataProvider->GetElementObject(_Position);
    _Screen->SetCurrentOption(_Position, _Screen->GetOptionId(Element, _Position));
    UGFxObject* Event = _Screen->CreateMovieObject(TEXT("Object"));
    Event->SetInt(TEXT("index"), _Position);
    Event->SetObject(TEXT("itemData"), Element);
    _Screen->OnListItemClick(Event);
  }

  INT mFrames = 0;
  INT mPressed = 0;
  INT mStep = 0;
  std::string mSections;
  std::string mGear;
};

TEST_F(EngineLoopRunTest, TheJournalKeyOpensThePlayerPageWhoseGearPageListsTheHighestBootsOnly) {
  EXPECT_EXIT(Run("Gloam -NOLAUNCHER -ONETHREAD -NOSTARTUPMOVIES", new FJournalPlayerPageLoop()), testing::ExitedWithCode(0),
              "^step=3 sections=1101 gear=Upgrades_Gear_Boots_2$");
}

}  // namespace

// -- The journal's quest pages on the built-in map, through the game window ---------------------
namespace {

// A run of the built-in map in which the player, having taken the quest giver's first job, presses
// the journal key (F1) a second into play; the journal opens on its map (the map's new map data),
// which back closes; pressed again, it opens on its root screen, where, as in the hub, the
// journal's objectives entry leads to the objective list: the test mission's objective (the tracked
// one), the side quest's and the job's goal; the player tracks the job by the list's track button. Back on the root screen, the player section leads to the statistics, which open on
// the test mission's filter (the map's mission entry is given to the game flow here: the shared
// flow cannot name a map's objects).
class FJournalQuestsLoop : public FEngineLoop {
public:
  void Tick() override {
    if (mFrames++ == 0) {
      GFrameTime.bUseFixedTimeStep = 1;
      GFrameTime.FixedDeltaTime = 1.f / 30.f;
    }
    AGloamPlayerController* Player = GetLocalGloamPlayerController();
    AGloamPawn_Hero* Hero = Player ? Player->GetHero() : nullptr;
    AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
    const AWorldInfo* Info = GWorld ? GWorld->GetWorldInfo() : nullptr;
    UGloamUIComponentManager* UI = GetUIComponentManager();
    auto* Journal = UI ? UI->GetComponent<UGloamUIJournalMenuComponent>(GLOAMUI_JournalMenu) : nullptr;
    // Pressed again once the journal closed on its map (its new map data shown).
    const UBOOL bDue = mPressedAt < 0 ? Info && Info->TimeSeconds >= 1.f : mStep == 0 && mFrames > mPressedAt + 60;
    if (bDue && Hero && Game && Journal && !Journal->IsMenuOpen()) {
      Game->mLevelScriptGlobals.SetValue(GLOBALVAR_PlayerInHub, TRUE);
      UserKeyDown(VK_F1);
      for (INT Wait = 0; Wait < 30000 && GetWindowDriver().CountPendingInputMessages(WM_KEYDOWN) == 0; ++Wait) appSleep(0.001f);
      mPressedAt = mFrames;
    }
    if (mPressedAt >= 0 && mFrames == mPressedAt + 3) UserKeyUp(VK_F1);
    FEngineLoop::Tick();
    if (mPressedAt >= 0 && Journal && Journal->IsMenuOpen()) Step(Game, Cast<UGloamUIMenu>(Journal->Menu));
    if (!mReport.empty() || mFrames > 1800) {
      std::string Why;
      if (mReport.empty()) {
        auto* Menu = Journal ? Cast<UGloamUIMenu>(Journal->Menu) : nullptr;
        UGloamUIMenuScreen* Screen = Menu && Menu->mScreenManager ? Menu->mScreenManager->GetActiveScreen() : nullptr;
        Why = std::string("stopped at step ") + std::to_string(mStep) + " pressed=" + std::to_string(mPressedAt) +
              " open=" + std::to_string(Journal && Journal->IsMenuOpen()) + " screen=" + (Screen ? *Screen->GetClass()->GetName() : "none") +
              " ready=" + std::to_string(Screen && Screen->IsReady()) + " interactive=" + std::to_string(Screen && Screen->IsInteractive());
      }
      Emit(mReport.empty() ? Why : mReport);
      GIsRequestingExit = TRUE;
    }
  }

private:
  static UBOOL Click(UGloamUIListScreen* _Screen, INT _OptionId) {
    if (!_Screen || !_Screen->DataProvider || !_Screen->Menu) return FALSE;
    for (INT Index = 0; Index < _Screen->DataProvider->GetElementCount(); ++Index) {
      UGFxObject* Element = _Screen->DataProvider->GetElement(Index).o;
      if (!Element || (INT)Element->GetFloat(TEXT("optionID")) != _OptionId) continue;
      _Screen->SetCurrentOption(Index, _OptionId);
      UGFxObject* Event = _Screen->Menu->CreateMovieObject(TEXT("Object"));
      Event->SetObject(TEXT("itemData"), Element);
      _Screen->OnListItemClick(Event);
      return TRUE;
    }
    return FALSE;
  }
  template <class T> static T* Shown(UGloamUIMenu* _Menu) {
    UGloamUIMenuScreen* Screen = _Menu && _Menu->mScreenManager ? _Menu->mScreenManager->GetActiveScreen() : nullptr;
    auto* Found = Cast<T>(Screen);
    return Found && Found->IsReady() && Found->IsInteractive() ? Found : nullptr;
  }
  void Step(AGloamGameInfo* _Game, UGloamUIMenu* _Menu) {
    UGloamObjectiveManager* Objectives = _Game ? _Game->mObjectiveManager : nullptr;
    if (!Objectives || !_Menu || mFrames < mWaitUntil) return;
    mWaitUntil = mFrames + 15;
    switch (mStep) {
    case 0:
      // The quest giver's first job taken, as his conversation registers it: its goal joins the
      // objectives the journal lists.
      if (!mJobTaken) {
        auto* Jobs = Cast<UGloamObjectiveGoal>(UObject::StaticFindObject(UGloamObjectiveGoal::StaticClass(), nullptr,
                                                                        TEXT("GloamTestMap.TestJobs.Goal")));
        if (Jobs) {
          Objectives->AddObjective(Jobs, FALSE);
          Jobs->SetState(GLOAMOBJ_Active, FALSE);
          if (Jobs->mChildren.Num() > 0 && Jobs->mChildren(0)) Jobs->mChildren(0)->SetState(GLOAMOBJ_Active, FALSE);
        }
        mJobTaken = TRUE;
      }
      // The map's new map data has the journal open on its map: back to the root screen.
      if (Shown<UGloamUIJournalBrowseMapScreen>(_Menu)) _Menu->Back();
      else if (Click(Shown<UGloamUIJournalMenuMainScreen>(_Menu), UGloamUIJournalMenuMainScreen::JOURNALENTRY_Objectives)) ++mStep;
      break;
    case 1:
      if (auto* List = Shown<UGloamUIJournalObjectiveListScreen>(_Menu)) {
        for (INT Index = 0; Index < List->mEntries.Num(); ++Index) {
          UObject* Quest = List->mEntries(Index) ? List->mEntries(Index)->GetQuestData() : nullptr;
          mEntries += std::string(Index ? "," : "") + (Quest ? *Quest->GetName() : "none");
          if (Quest && Quest->GetName() == TEXT("TestJobs")) mJobIndex = Index;
        }
        UGFxObject* First = List->DataProvider ? List->DataProvider->GetElement(0).o : nullptr;
        mMarked = List->mTrackedIndex == 0 && First && First->GetBool(TEXT("bIsTracked"));
        List->SetCurrentOption(mJobIndex, mJobIndex);
        UGFxObject* Event = _Menu->CreateMovieObject(TEXT("Object"));
        Event->SetString(TEXT("actionName"), TEXT("JournalMenu_TrackObjective"));
        List->OnButtonClick(Event);
        ++mStep;
      }
      break;
    case 2: {
      UObject* Quest = Objectives->mCurrentObjective ? Objectives->mCurrentObjective->GetQuestData() : nullptr;
      mTracked = Quest ? *Quest->GetName() : "none";
      _Menu->Back();
      ++mStep;
      break;
    }
    case 3:
      if (Click(Shown<UGloamUIJournalMenuMainScreen>(_Menu), UGloamUIJournalMenuMainScreen::JOURNALENTRY_Player)) ++mStep;
      break;
    case 4:
      if (auto* Section = Shown<UGloamUIJournalMSPlayerScreen>(_Menu)) {
        auto* Mission = Cast<UGloamMissionData>(UObject::StaticFindObject(UGloamMissionData::StaticClass(), nullptr,
                                                                         TEXT("GloamTestMap.TestMission")));
        if (Mission && _Game->mGameFlow) {
          FGloamGameFlowEntry Entry;
          Entry.Name = FName(TEXT("TestMission"));
          Entry.ContentList = Mission;
          Entry.EntryFlags = FGloamGameFlowEntry::ENTRY_ShownInJournalStats;
          _Game->mGameFlow->mEntryLists[UGloamGameFlow::CATEGORY_Missions].AddItem(Entry);
        }
        if (Click(Section, UGloamUIJournalMSPlayerScreen::PLAYERSECTION_Stats)) ++mStep;
      }
      break;
    case 5:
      if (auto* Stats = Shown<UGloamUIJournalStatsScreen>(_Menu)) {
        std::string Filters;
        for (INT Index = 0; Index < Stats->mFilters.Num(); ++Index)
          Filters += std::string(Index ? "," : "") + std::to_string((int)Stats->mFilters(Index).Type);
        const INT Shown = Stats->mFilters.IsValidIndex(Stats->mCurrentFilter) ? Stats->mFilters(Stats->mCurrentFilter).Type : -1;
        UGFxObject* Rows = Stats->mSecondStack ? Stats->mSecondStack->GetObject(TEXT("stack")) : nullptr;
        char Text[300];
        snprintf(Text, sizeof(Text), "entries=%s marked=%d tracked=%s filters=%s shown=%d rows=%d", mEntries.c_str(), (int)mMarked,
                 mTracked.c_str(), Filters.c_str(), Shown, Rows ? Rows->GetElementCount() : -1);
        mReport = Text;
      }
      break;
    default: break;
    }
  }

  INT mFrames = 0;
  INT mPressedAt = -1;
  INT mStep = 0;
  INT mWaitUntil = 0;
  INT mJobIndex = -1;
  UBOOL mJobTaken = FALSE;
  UBOOL mMarked = FALSE;
  std::string mEntries, mTracked, mReport;
};

TEST_F(EngineLoopRunTest, TheJournalKeyOpensTheObjectiveListWhereATakenJobIsTrackedAndTheStatisticsOnTheMission) {
  EXPECT_EXIT(Run("Gloam -NOLAUNCHER -ONETHREAD -NOSTARTUPMOVIES", new FJournalQuestsLoop()), testing::ExitedWithCode(0),
              "^entries=TestMission,TestSideQuest,TestJobs marked=1 tracked=TestJobs filters=1,0 shown=1 rows=8$");
}

}  // namespace

// -- The quest giver's job screen, through the game window ----------------------------------------
namespace {

// As the greeting run above, the hero asks TestQuestGiver for work: after his greeting the giver
// opens the objective menu on the job screen with his two jobs on offer. The player accepts the
// first with tracking through the detail panel's button (the native the screen bound to its
// "onButtonActivated_CPP"), which the screen reports once to the giver; then the menu is closed.
class FJobScreenLoop : public FEngineLoop {
public:
  void Tick() override {
    if (mFrames++ == 0) {
      GFrameTime.bUseFixedTimeStep = 1;
      GFrameTime.FixedDeltaTime = 1.f / 30.f;
    }
    AGloamPlayerController* Player = GetLocalGloamPlayerController();
    AGloamPawn_Hero* Hero = Player ? Player->GetHero() : nullptr;
    const AWorldInfo* Info = GWorld ? GWorld->GetWorldInfo() : nullptr;
    if (!mGiver && GWorld) {
      for (TActorIterator<AGSOQuestGiver> It; It; ++It)
        if (It->GetName() == TEXT("TestQuestGiver")) mGiver = *It;
    }
    if (mPlacedAt < 0 && Hero && mGiver && Info && Info->TimeSeconds >= 11.2f) {
      Hero->SetLocation(FVector(780.f, 300.f, Hero->Location.Z));
      Hero->SetRotation(FRotator(0, 0, 0));
      Player->SetRotation(FRotator(0, 0, 0));
      mPlacedAt = mFrames;
    }
    UGloamUIComponentManager* UI = GetUIComponentManager();
    auto* Offers = UI ? UI->GetComponent<UGloamUIObjectiveMenuComponent>(GLOAMUI_ObjectiveMenu) : nullptr;
    const UBOOL bMenuOpen = Offers && Offers->IsMenuOpen();
    if (mPlacedAt >= 0 && !mbApproached && !bMenuOpen && (mFrames - mPlacedAt) % 30 == 20) UserKeyDown('E');
    if (mPlacedAt >= 0 && !mbApproached && !bMenuOpen && (mFrames - mPlacedAt) % 30 == 22) UserKeyUp('E');
    FEngineLoop::Tick();
    if (mPlacedAt >= 0 && Hero && mGiver && EndGiverApproachWhenDue(mGiver, Hero, mbApproachEnded)) mbApproached = TRUE;
    auto* Jobs = Offers && Offers->Menu && Offers->Menu->mScreenManager
                     ? Cast<UGloamUIJobScreen>(Offers->Menu->mScreenManager->GetActiveScreen())
                     : nullptr;
    if (Jobs && Jobs->IsReady() && Jobs->DisplayerClip && !mbAccepted) {
      mOffered = Jobs->mJobs.Num();
      mAvailableText = Jobs->mAvailableCountClip ? Jobs->mAvailableCountClip->GetObject(TEXT("textField")) : nullptr;
      // The panel's button with its event, as the movie calls the native it bound to
      // "onButtonActivated_CPP"; the second press of it is no second report.
      mbBound = Jobs->DisplayerClip->GetValue() && Jobs->DisplayerClip->GetValue()->Find(L"onButtonActivated_CPP") != nullptr;
      for (INT Press = 0; Press < 2; ++Press) {
        UGFxObject* Event = Offers->Menu->CreateMovieObject(TEXT("Object"));
        Event->SetString(TEXT("actionName"), TEXT("AcceptTrack_Objective"));
        Jobs->OnButtonClick(Event);
      }
      mbAccepted = TRUE;
      const FObjectiveGiverContext* Giver = Offers->mGiver;
      mReported = Giver ? Giver->mGivenObjectives.Num() : -1;
      mAcceptedName = Giver && Giver->mSelectedObjective ? Giver->mSelectedObjective->GetName() : FString();
      mbTracked = Jobs->mTrackedIndex == 0 && Jobs->DataProvider && Jobs->DataProvider->GetElementObject(0) &&
                  Jobs->DataProvider->GetElementObject(0)->GetBool(TEXT("bIsTracked"));
      mAvailable = mAvailableText ? mAvailableText->GetText() : FString();
      Offers->Menu->RequestClose();
    }
    if (!(mbAccepted && !bMenuOpen) && mFrames < 1500) return;
    char Text[200];
    snprintf(Text, sizeof(Text), "offered=%d bound=%d reported=%d accepted=%s tracked=%d available=%s closed=%d", mOffered,
             (int)mbBound, mReported, *mAcceptedName, (int)mbTracked, *mAvailable, (int)!bMenuOpen);
    Emit(Text);
    GIsRequestingExit = TRUE;
  }

private:
  AGSOQuestGiver* mGiver = nullptr;
  UGFxObject* mAvailableText = nullptr;
  INT mFrames = 0;
  INT mPlacedAt = -1;
  INT mOffered = 0;
  INT mReported = 0;
  FString mAcceptedName;
  FString mAvailable;
  UBOOL mbApproached = FALSE, mbApproachEnded = FALSE, mbAccepted = FALSE, mbTracked = FALSE, mbBound = FALSE;
};

TEST_F(EngineLoopRunTest, TheQuestGiverOffersTwoJobsAndTheJobScreenAcceptsOneWithTracking) {
  fs::create_directory_symlink(fs::path(getenv("GLOAM_SOURCE_DIR")) / "GloamGame/Localization", mConfigRoot + "GloamGame/Localization");
  EXPECT_EXIT(Run("Gloam -NOLAUNCHER -ONETHREAD", new FJobScreenLoop()), testing::ExitedWithCode(0),
              "^offered=2 bound=1 reported=1 accepted=FetchLedger tracked=1 available=JOBS OFFERED: 1 closed=1$");
}

}  // namespace
