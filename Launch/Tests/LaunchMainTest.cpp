#include "LaunchMain.h"

#include "LaunchEngineLoop.h"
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

void ScriptTick() {
  ++GScript.Ticks;
  if (GScript.Ticks <= (int)GScript.Frames.size()) GScript.bFocused = GScript.Frames[GScript.Ticks - 1] == 'F';
  ApplyScriptFocus();
  if (GScript.Ticks >= (int)GScript.Frames.size()) GIsRequestingExit = TRUE;
}
bool ScriptEngineRunning() { return GScript.bEngineRunning; }
void ScriptPortTick() {
  if (GScript.WaitsAfterTick.empty() || GScript.WaitsAfterTick.back() != GScript.Ticks) {
    GScript.WaitsAfterTick.push_back(GScript.Ticks);
  }
  ++GScript.PortTicks;
  if (GScript.bExitFromPortTick) GIsRequestingExit = TRUE;
  if (GScript.PortTicks >= GScript.PortTicksUntilFocus || GScript.PortTicks > 1000) GScript.bFocused = true;
  ApplyScriptFocus();
}

class MainLoopTest : public testing::Test {
protected:
  void SetUp() override {
    mSteps = GGuardedMainSteps;
    GGuardedMainSteps.Tick = &ScriptTick;
    GPdAppTick = &ScriptPortTick;
    GGameEngineRunningNormally = &ScriptEngineRunning;
    GScript = FLoopScript();
    ApplyScriptFocus();
    ResetLoop();
  }
  void TearDown() override {
    GGuardedMainSteps = mSteps;
    PdApp_ResetState();
    GPdAppTick = nullptr;
    GGameEngineRunningNormally = nullptr;
    ResetLoop();
  }
  static void ResetLoop() {
    GIsRequestingExit = FALSE;
    GFocusLossFrameCount = 0;
    GFocusWaitPending = 0;
    GFrameTimeCatchUp = 0;
  }

  FScopedFakeClock mClock;
  FGuardedMainSteps mSteps;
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
    RunMainLoop();
    EXPECT_EQ(GScript.Ticks, (int)Case.Frames.size());
    EXPECT_EQ(GScript.WaitsAfterTick, Case.WaitsAfterTick);
  }

  // Without an engine object the game is never suspended.
  GGameEngineRunningNormally = nullptr;
  GScript = FLoopScript();
  GScript.Frames = std::string(30, 'U');
  ResetLoop();
  RunMainLoop();
  EXPECT_TRUE(GScript.WaitsAfterTick.empty());
}

TEST_F(MainLoopTest, TheWaitRunsThePortEveryTenthOfASecondAndEndsTheCatchUp) {
  GScript.Frames = std::string(12, 'U') + "FF";
  GScript.PortTicksUntilFocus = 3;
  GFrameTimeCatchUp = 1;
  RunMainLoop();
  EXPECT_EQ(GScript.WaitsAfterTick, std::vector<int>{12});
  EXPECT_EQ(GScript.PortTicks, 3);
  EXPECT_NEAR(mClock.GetSleptSeconds(), 0.3, 1e-6);
  EXPECT_EQ(GFrameTimeCatchUp, 0);
  EXPECT_EQ(GFocusWaitPending, 0);
  EXPECT_EQ(GScript.Ticks, 14);
}

TEST_F(MainLoopTest, AnExitRequestedWhileWaitingEndsTheLoop) {
  GScript.Frames = std::string(40, 'U');
  GScript.PortTicksUntilFocus = 1000000;  // the focus never comes back
  GScript.bExitFromPortTick = true;
  RunMainLoop();
  EXPECT_EQ(GScript.PortTicks, 1);
  EXPECT_EQ(GScript.Ticks, 12);
}

// ---- Whole runs and their exit codes, in a child process ----

void Mark(const char* _Text) {
  const ssize_t Ignored = write(2, _Text, strlen(_Text));
  (void)Ignored;
}
INT PreInitOk(const TCHAR*) {
  OpenPortLog();
  Mark("preinit ");
  return 0;
}
INT PreInitFails(const TCHAR*) {
  OpenPortLog();
  Mark("preinit ");
  return 1;
}
INT PreInitRequestsExit(const TCHAR*) {
  OpenPortLog();
  Mark("preinit ");
  GIsRequestingExit = TRUE;
  return 0;
}
INT InitOk() {
  Mark("init ");
  return 0;
}
INT InitFails() {
  Mark("init ");
  return 1;
}
void TickThreeFrames() {
  Mark("tick ");
  if (++GFrameCounter >= 3) GIsRequestingExit = TRUE;
}
void ReleaseOutput() { Mark("release "); }

INT PreInitRecordsCmdLine(const TCHAR* _CmdLine) {
  OpenPortLog();
  PortLog("pre-initialised with [%s]", _CmdLine);
  return 0;
}

class GuardedMainRunTest : public FLaunchFolderTest {
protected:
  static void Run(FGuardedMainSteps _Steps, const char* _CmdLine = "Gloam.exe") {
    SetCommandLineOverride(_CmdLine);
    GGuardedMainSteps = _Steps;
    GReleaseExclusiveOutput = &ReleaseOutput;
    GFrameCounter = 0;
    WinMain(nullptr, nullptr, "", SW_SHOWNORMAL);
  }
};

TEST_F(GuardedMainRunTest, ExitCodesTellANormalEndFromAFailedStart) {
  struct FCase {
    const char* Name;
    FGuardedMainSteps Steps;
    int ExitCode;
    const char* Marks;
  } const Cases[] = {
      {"normal end", {&PreInitOk, &InitOk, &TickThreeFrames}, 0, "^preinit init tick tick tick release $"},
      {"failed pre-initialisation", {&PreInitFails, &InitOk, &TickThreeFrames}, 1, "^preinit release $"},
      {"exit requested in pre-initialisation", {&PreInitRequestsExit, &InitOk, &TickThreeFrames}, 0,
       "^preinit release $"},
      {"failed initialisation", {&PreInitOk, &InitFails, &TickThreeFrames}, 1, "^preinit init release $"},
  };
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    EXPECT_EXIT(Run(Case.Steps), testing::ExitedWithCode(Case.ExitCode), Case.Marks);
    // The exit guard closed the port log: nothing written is lost.
    const std::vector<std::string> Messages = PortLogMessages();
    ASSERT_FALSE(Messages.empty());
    EXPECT_EQ(Messages.back(), "--- PARDELL log closed ---");
  }
}

TEST_F(GuardedMainRunTest, PreInitialisationGetsTheCommandLineWithoutTheProgram) {
  EXPECT_EXIT(Run({&PreInitRecordsCmdLine, &InitOk, &TickThreeFrames},
                  "\"/opt/My Games/Gloam.exe\"  -noinnerexception CONFIGSUBDIR=\"a b\""),
              testing::ExitedWithCode(0), "");
  EXPECT_EQ(CountMessages("pre-initialised with [-noinnerexception CONFIGSUBDIR=\"a b\"]"), 1);
}

}  // namespace
