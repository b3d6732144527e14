#include "LaunchMain.h"

#include "LaunchEngineLoop.h"
#include "LaunchFrameTime.h"
#include "LaunchTestFolder.h"
#include "PdApp.h"
#include "PdLog.h"
#include "UnClock.h"
#include "WinSystem.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

TEST(InnerExceptionSwitchTest, NoInnerExceptionClearsAndInnerExceptionWins) {
  struct FCase {
    const char* CmdLine;
    INT Current;
    INT Expected;
  } const Cases[] = {
      {"", 1, 1},
      {"", 0, 0},
      {"-noinnerexception", 1, 0},
      {"/NOINNEREXCEPTION", 1, 0},
      {"-noinnerexception -innerexception", 1, 1},
      {"-innerexception -noinnerexception", 1, 1},
      {"-InnerException", 0, 1},
      // Glued to a letter, or running on into another word, it is not the switch.
      {"x-y anoinnerexception", 1, 1},
      {"-noinnerexceptions", 1, 1},
      {"-noinnerexception\t-log", 1, 0},
  };
  for (const FCase& Case : Cases) {
    EXPECT_EQ(ReadInnerExceptionSwitches(Case.CmdLine, Case.Current), Case.Expected) << Case.CmdLine;
  }
}

// ---- The main loop ----

// A run scripted frame by frame: 'F' the window has the focus after that tick, 'U' it has not.
// The port's per-frame work gives the focus back, so every wait lasts one pass.
struct FLoopScript {
  std::string Frames;
  int Ticks = 0;
  bool bFocused = true;
  bool bEngineRunning = true;
  std::vector<int> WaitsAfterTick;
  int PortTicks = 0;
  int PortTicksUntilFocus = 1;
  bool bExitFromPortTick = false;
};
FLoopScript GScript;

// The loop reads the port window's focus state; the script drives it.
void ApplyScriptFocus() {
  GPdApp.mActive = GScript.bFocused;
  GPdApp.mNonClientActive = GScript.bFocused;
  GPdApp.mMinimized = false;
  GPdApp.mInSizeMove = false;
}

// The engine loop of the script: its ticks, the game's state and the port's frame work.
class FScriptLoop : public FEngineLoop {
public:
  void Tick() override {
    ++GScript.Ticks;
    if (GScript.Ticks <= (int)GScript.Frames.size()) GScript.bFocused = GScript.Frames[GScript.Ticks - 1] == 'F';
    ApplyScriptFocus();
    if (GScript.Ticks >= (int)GScript.Frames.size()) GIsRequestingExit = TRUE;
  }
  // The game could be suspended while the window has lost the focus and the engine runs normally.
  bool IsGameRunningNormally() const override { return !IsPortWindowFocused() && GScript.bEngineRunning; }
  void TickPort() override {
    if (GScript.WaitsAfterTick.empty() || GScript.WaitsAfterTick.back() != GScript.Ticks) {
      GScript.WaitsAfterTick.push_back(GScript.Ticks);
    }
    ++GScript.PortTicks;
    if (GScript.bExitFromPortTick) GIsRequestingExit = TRUE;
    if (GScript.PortTicks >= GScript.PortTicksUntilFocus || GScript.PortTicks > 1000) GScript.bFocused = true;
    ApplyScriptFocus();
  }
};

class MainLoopTest : public testing::Test {
protected:
  void SetUp() override {
    GScript = FLoopScript();
    ApplyScriptFocus();
    ResetLoop();
  }
  void TearDown() override {
    PdApp_Shutdown();
    ResetLoop();
  }
  static void ResetLoop() {
    GIsRequestingExit = FALSE;
    FocusLossFrameCount = 0;
    FocusWaitPending = 0;
    EndFrameTimeCatchUp();
  }

  FScopedFakeClock mClock;
  FScriptLoop mLoop;
};

TEST_F(MainLoopTest, TickingStopsOneTickAfterElevenFramesThatCouldBeSuspended) {
  struct FCase {
    const char* Name;
    std::string Frames;
    bool bEngineRunning;
    std::vector<int> WaitsAfterTick;
  } const Cases[] = {
      {"focus lost for good", std::string(30, 'U'), true, {12, 24}},
      {"focus back within the frames", std::string(10, 'U') + "F" + std::string(14, 'U'), true, {23}},
      {"ten frames are not enough", std::string(10, 'U') + "F" + std::string(10, 'U') + "FFF", true, {}},
      {"focused", std::string(30, 'F'), true, {}},
      {"the engine is not running normally", std::string(30, 'U'), false, {}},
  };
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    GScript = FLoopScript();
    GScript.Frames = Case.Frames;
    GScript.bEngineRunning = Case.bEngineRunning;
    ResetLoop();
    RunMainLoop(mLoop);
    EXPECT_EQ(GScript.Ticks, (int)Case.Frames.size());
    EXPECT_EQ(GScript.WaitsAfterTick, Case.WaitsAfterTick);
  }
}

TEST_F(MainLoopTest, WithoutTheGamesEngineObjectTheGameIsNeverSuspended) {
  PdApp_Shutdown();  // no window, no focus
  EXPECT_FALSE(FEngineLoop().IsGameRunningNormally());
}

TEST_F(MainLoopTest, TheWaitRunsThePortEveryTenthOfASecondAndEndsTheCatchUp) {
  GScript.Frames = std::string(12, 'U') + "FF";
  GScript.PortTicksUntilFocus = 3;
  BeginFrameTimeCatchUp();
  RunMainLoop(mLoop);
  EXPECT_EQ(GScript.WaitsAfterTick, std::vector<int>{12});
  EXPECT_EQ(GScript.PortTicks, 3);
  EXPECT_NEAR(mClock.GetSleptSeconds(), 0.3, 1e-6);
  EXPECT_EQ(GFrameTime.FrameTimeCatchUp, 0);
  EXPECT_EQ(FocusWaitPending, 0);
  EXPECT_EQ(GScript.Ticks, 14);
}

TEST_F(MainLoopTest, AnExitRequestedWhileWaitingEndsTheLoop) {
  GScript.Frames = std::string(40, 'U');
  GScript.PortTicksUntilFocus = 1000000;  // the focus never comes back
  GScript.bExitFromPortTick = true;
  RunMainLoop(mLoop);
  EXPECT_EQ(GScript.PortTicks, 1);
  EXPECT_EQ(GScript.Ticks, 12);
}

// ---- Whole runs and their exit codes, in a child process ----

// A run's steps: each leaves a mark on standard error and in the port log, which the first opens.
struct FRunSteps {
  INT PreInitResult = 0;
  bool bExitInPreInit = false;
  INT InitResult = 0;
};

void Mark(const char* _Text) {
  const ssize_t Ignored = write(2, _Text, strlen(_Text));
  (void)Ignored;
  PortLog("%s", _Text);
}

class FMarkingLoop : public FEngineLoop {
public:
  explicit FMarkingLoop(FRunSteps _Steps) : Steps(_Steps) {}
  INT PreInit(const TCHAR* _CmdLine) override {
    OpenPortLog();
    PortLog("pre-initialised with [%s]", _CmdLine);
    Mark("preinit ");
    if (Steps.bExitInPreInit) GIsRequestingExit = TRUE;
    return Steps.PreInitResult;
  }
  INT Init() override {
    Mark("init ");
    return Steps.InitResult;
  }
  void Tick() override {
    Mark("tick ");
    if (++GFrameCounter >= 3) GIsRequestingExit = TRUE;
  }
  FRunSteps Steps;
};

class GuardedMainRunTest : public FLaunchFolderTest {
protected:
  static void Run(FRunSteps _Steps, const char* _CmdLine = "Gloam.exe") {
    SetCommandLineOverride(_CmdLine);
    GFrameCounter = 0;
    static FMarkingLoop* Loop = nullptr;
    Loop = new FMarkingLoop(_Steps);
    WinMain(nullptr, nullptr, "", SW_SHOWNORMAL, Loop);
  }
};

TEST_F(GuardedMainRunTest, ExitCodesTellANormalEndFromAFailedStart) {
  struct FCase {
    const char* Name;
    FRunSteps Steps;
    int ExitCode;
    const char* Marks;
    const char* LastMark;
  } const Cases[] = {
      {"normal end", {0, false, 0}, 0, "^preinit init tick tick tick $", "tick "},
      {"failed pre-initialisation", {1, false, 0}, 1, "^preinit $", "preinit "},
      {"exit requested in pre-initialisation", {0, true, 0}, 0, "^preinit $", "preinit "},
      {"failed initialisation", {0, false, 1}, 1, "^preinit init $", "init "},
  };
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    EXPECT_EXIT(Run(Case.Steps), testing::ExitedWithCode(Case.ExitCode), Case.Marks);
    // The process ends at once: the port log holds every line, and its last is the run's own.
    const std::vector<std::string> Messages = PortLogMessages();
    ASSERT_FALSE(Messages.empty());
    EXPECT_EQ(Messages.back(), Case.LastMark);
    EXPECT_EQ(CountMessages("--- PARDELL log closed ---"), 0);
  }
}

TEST_F(GuardedMainRunTest, PreInitialisationGetsTheCommandLineWithoutTheProgram) {
  EXPECT_EXIT(Run(FRunSteps(), "\"/opt/My Games/Gloam.exe\"  -noinnerexception CONFIGSUBDIR=\"a b\""),
              testing::ExitedWithCode(0), "");
  EXPECT_EQ(CountMessages("pre-initialised with [-noinnerexception CONFIGSUBDIR=\"a b\"]"), 1);
}

}  // namespace
