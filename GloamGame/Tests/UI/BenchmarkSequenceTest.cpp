// The UI's part in benchmark runs: what the fly-through's start, end and skip do with the runs, and
// the main menu's results pop-up.
#include "GloamBenchmarkMap.h"
#include "GloamBenchmarkSequence.h"
#include "GloamEngine.h"
#include "GloamFrontEndBenchmark.h"
#include "GloamUIText.h"
#include "UnCoreGlobals.h"
#include "UnLocalize.h"
#include "WinWindow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A benchmark that keeps its flags and records what it was asked.
class FFakeBenchmark : public IGloamBenchmarkService {
public:
  // The tests write this directly to set the scene, and read it back to see which flags the code
  // under test changed.
  FGloamBenchmarkStatus Status;
  // Holds starts, stops and result requests in order. The three flag setters add nothing here, so
  // an empty list doesn't prove that no flag changed.
  std::vector<std::string> Calls;

  // Returns a copy, so a caller can change the flags only through the setters.
  FGloamBenchmarkStatus GetStatus() override { return Status; }
  // The times are cut to whole seconds for the record: a delay of 5 and a duration of 0 read
  // "start 5 0".
  void StartRun(FLOAT _Delay, FLOAT _Duration) override {
    Calls.push_back("start " + std::to_string((int)_Delay) + " " + std::to_string((int)_Duration));
    Status.bRunning = true;
  }
  void StopRun() override {
    Calls.push_back("stop");
    Status.bRunning = false;
  }
  void SetStartPending(bool _bOn) override { Status.bStartPending = _bOn; }
  void SetReturnToMenu(bool _bOn) override { Status.bReturnToMenu = _bOn; }
  void SetResultsPending(bool _bOn) override { Status.bResultsPending = _bOn; }
  // Writes both choices as digits, so "results 00" means neither results nor report. Status stays
  // as it is.
  void SetResultsWanted(bool _bResults, bool _bReport) override {
    Calls.push_back(std::string("results ") + (_bResults ? "1" : "0") + (_bReport ? "1" : "0"));
  }
};

class BenchmarkSequenceTest : public testing::Test {
protected:
  void SetUp() override {
    Engine = ConstructObject<UGloamEngine>();
    // The fixture's plain pointer doesn't keep the object from the garbage collector; the root set
    // does.
    Engine->AddToRoot();
    // The commands reach the engine through its chain, which its start-up makes.
    Engine->InitExecChain();
    GEngine = Engine;
    SetGloamBenchmarkService(&Benchmark);
    // The exit request and the recorded windows are global, so they are cleared before and after
    // each test.
    GIsRequestingExit = FALSE;
    ResetWindows();
  }
  void TearDown() override {
    // The service and GEngine are detached before the engine leaves the root set, so neither
    // global points at an object that the collection may free.
    SetGloamBenchmarkService(nullptr);
    GEngine = nullptr;
    Engine->RemoveFromRoot();
    UObject::CollectGarbage();
    GIsRequestingExit = FALSE;
    ResetWindows();
  }

  UGloamEngine* Engine = nullptr;
  FFakeBenchmark Benchmark;
};

TEST_F(BenchmarkSequenceTest, TheFlyThroughStartsARunOnlyWhenOneIsPending) {
  FGloamBenchmarkSequenceControl::OnFlyThroughStarted();
  EXPECT_TRUE(Benchmark.Calls.empty());
  // The same call now starts a run, so the pending flag is what decides. It is used up by the
  // start, and another fly-through would not begin a second run.
  Benchmark.Status.bStartPending = true;
  FGloamBenchmarkSequenceControl::OnFlyThroughStarted();
  EXPECT_EQ(Benchmark.Calls, (std::vector<std::string>{"start 5 0"}));
  EXPECT_FALSE(Benchmark.Status.bStartPending);

  // An ordinary cinematic's end, without a run or results, leaves the game where it is.
  FGloamBenchmarkStatus Idle;
  // The start above left bRunning set; a fresh status makes this an ordinary cinematic's end.
  Benchmark.Status = Idle;
  Benchmark.Calls.clear();
  FGloamBenchmarkSequenceControl::OnFlyThroughEnded();
  EXPECT_TRUE(Benchmark.Calls.empty());
  EXPECT_TRUE(Engine->TravelURL.IsEmpty());
}

TEST_F(BenchmarkSequenceTest, TheEndGoesToTheMenuTheLevelAgainOrOutInThatPrecedence) {
  // Each row drops the flag that won the row before, which shows the order: return to menu, then
  // repeat, then exit. Repeating sets the start pending, so the reloaded level's fly-through
  // begins the next run. With no flag left, the menu is opened with the results pending.
  const struct FCase {
    const char* What;
    bool bReturnToMenu, bRepeating, bExitWhenDone;
    const char* Travel;
    bool bExit, bStartPending, bResultsPending;
  } Cases[] = {
      {"back to the menu first", true, true, true, "GloamTestMap", false, false, false},
      {"the level again", false, true, true, "Gloam_Benchmark", false, true, false},
      {"the end of the game", false, false, true, "", true, false, false},
      {"the menu with the results", false, false, false, "GloamTestMap", false, false, true},
  };
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.What);
    // The travel URL and the exit request keep the last row's outcome, so both are cleared to make
    // each row prove its own.
    Engine->TravelURL.Empty();
    GIsRequestingExit = FALSE;
    FGloamBenchmarkStatus Status;
    Status.bRunning = true;
    Status.bReturnToMenu = Case.bReturnToMenu;
    Status.bRepeating = Case.bRepeating;
    Status.bExitWhenDone = Case.bExitWhenDone;
    Benchmark.Status = Status;
    Benchmark.Calls.clear();
    FGloamBenchmarkSequenceControl::OnFlyThroughEnded();
    // The exact list also shows that an end which was not skipped doesn't touch the results
    // choice.
    EXPECT_EQ(Benchmark.Calls, (std::vector<std::string>{"stop"}));
    EXPECT_STREQ(*Engine->TravelURL, Case.Travel);
    EXPECT_EQ((bool)GIsRequestingExit, Case.bExit);
    EXPECT_EQ(Benchmark.Status.bStartPending, Case.bStartPending);
    EXPECT_EQ(Benchmark.Status.bResultsPending, Case.bResultsPending);
    // The return request is used up, even in the first row, where it was set and obeyed.
    EXPECT_FALSE(Benchmark.Status.bReturnToMenu);
  }
}

TEST_F(BenchmarkSequenceTest, ASkippedFlyThroughDropsTheResultsAndReturnsToTheMenu) {
  FGloamBenchmarkSequenceControl::OnFlyThroughSkipped();
  EXPECT_TRUE(Benchmark.Calls.empty());  // nothing of a benchmark in hand

  // With bExitWhenDone alone the end would leave the game, as the table above shows. The skip has
  // to override that, so the end that follows travels to the menu instead.
  Benchmark.Status.bRunning = true;
  Benchmark.Status.bExitWhenDone = true;
  FGloamBenchmarkSequenceControl::OnFlyThroughSkipped();
  FGloamBenchmarkSequenceControl::OnFlyThroughEnded();
  // One "stop" over both calls: skipping and then ending must not stop the run twice.
  EXPECT_EQ(Benchmark.Calls, (std::vector<std::string>{"results 00", "stop"}));
  EXPECT_STREQ(*Engine->TravelURL, "GloamTestMap");
  EXPECT_FALSE(GIsRequestingExit);
}

TEST_F(BenchmarkSequenceTest, TheMenuShowsPendingResultsOnceAndTheHudTheRunsRates) {
  appResetLocalizationCache();
  ResetGloamUIText();
  EXPECT_FALSE(ShowBenchmarkResultsPopup());
  Benchmark.Status.bResultsPending = true;
  // 31.25 lies exactly between two one-decimal values and prints as 31.2, not 31.3; 58.04 prints
  // as 58.0.
  Benchmark.Status.MinFps = 31.25f;
  Benchmark.Status.MaxFps = 90.0f;
  Benchmark.Status.AverageFps = 58.04f;
  EXPECT_TRUE(ShowBenchmarkResultsPopup());
  // Showing the pop-up uses up the flag, so the second call returns false and the list of message
  // boxes below holds a single entry.
  EXPECT_FALSE(Benchmark.Status.bResultsPending);
  EXPECT_FALSE(ShowBenchmarkResultsPopup());
  // Without the UI's texts each shows its key.
  EXPECT_EQ(GetShownMessageBoxes(),
            (std::vector<std::string>{"?Benchmark_PopupHeader: ?Benchmark_MinFPS: 31.2\n?Benchmark_MaxFPS: 90.0\n"
                                      "?Benchmark_AverageFPS: 58.0"}));

  // No run is active yet, so the label is empty although the status already holds rates.
  EXPECT_STREQ(*GetGloamBenchmarkFpsLabel(), "");
  Benchmark.Status.bRunning = true;
  Benchmark.Status.CurrentFps = 61.0f;
  // The missing text shows its key, which has no placeholder, so the rate of 61 doesn't appear.
  EXPECT_STREQ(*GetGloamBenchmarkFpsLabel(), "?Global_Benchmark_DelayedStart");
  // A placeholder may be used twice, and one without an argument, such as {9}, stays as written.
  // 2.25 rounds to 2.2, like the tie above.
  EXPECT_STREQ(*FormatGloamUIText(TEXT("MIN {0} / MAX {1} / {9} {0}"), {1.0f, 2.25f}),
               "MIN 1.0 / MAX 2.2 / {9} 1.0");

  // The menu entry only marks a start as pending and travels to the map; the run itself begins
  // when the fly-through there starts.
  BenchmarkMenuEntry();
  EXPECT_TRUE(Benchmark.Status.bStartPending);
  EXPECT_STREQ(*Engine->TravelURL, GLOAM_BENCHMARK_MAP_NAME);
}

}  // namespace
