// Benchmark runs on the fake clock: frame counting, sampling, repeats and the results file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "LaunchTestFolder.h"
#include "PdBenchmark.h"
#include "PdLog.h"
#include "PortSettings.h"
#include "UnClock.h"
#include "WinSystem.h"

namespace fs = std::filesystem;

namespace {

// Fixture for runs whose every time step the test decides: the benchmark state is global and is
// therefore reset on both sides of each test, and the computer name, which becomes part of a
// results file's name, is fixed to BENCHBOX.
class PdBenchmarkTest : public FLaunchFolderTest {
 protected:
  void SetUp() override {
    FLaunchFolderTest::SetUp();
    ResetBenchmarkState();
    SetComputerNameOverride("BENCHBOX");
    OpenPortLog();
  }
  void TearDown() override {
    ResetBenchmarkState();
    ClearComputerNameOverride();
    FLaunchFolderTest::TearDown();
  }

  // Frames of _Ms milliseconds each for _Seconds.
  void Frames(FScopedFakeClock& _Clock, DWORD _Ms, DOUBLE _Seconds) {
    // Adding 0.5 before the cast rounds to the nearest whole frame: 1.0 s of 16 ms frames is 62.5,
    // which gives 63 frames, and 0.05 s of 25 ms frames gives 2.
    const INT Count = (INT)(_Seconds * 1000.0 / _Ms + 0.5);
    for (INT Frame = 0; Frame < Count; ++Frame) {
      // The clock moves before the frame is counted, so each frame sees exactly _Ms since the one
      // before it.
      _Clock.Advance(_Ms * 0.001);
      BenchmarkFrame();
    }
  }

  // Everything in the user folder except the log counts as a result, folders included. The
  // directory order is unspecified, so callers may rely on the number of names or on a single
  // entry, not on which comes first.
  std::vector<std::string> ResultFiles() const {
    std::vector<std::string> Names;
    for (const auto& Entry : fs::directory_iterator(UserFolder())) {
      const std::string Name = Entry.path().filename().string();
      if (Name != "Gloam.log") Names.push_back(Name);
    }
    return Names;
  }
};

FBenchmarkRun MakeRun(FLOAT Min, FLOAT Max, FLOAT Average, INT Frames) {
  FBenchmarkRun Result;
  Result.MinFps = Min;
  Result.MaxFps = Max;
  Result.AverageFps = Average;
  Result.NumFrames = Frames;
  return Result;
}

// The text's lines from the first one that begins with _From up to the "Settings:" line.
std::string Statistics(const FString& _Text) {
  const std::string Text = *_Text;
  // Without a "Settings:" line, find returns npos and substr yields the whole text, so a
  // comparison then fails with everything shown.
  return Text.substr(0, Text.find("\r\nSettings:"));
}

TEST_F(PdBenchmarkTest, OneRunIsItsOwnAverageAndFiveRunsLoseTheirExtremes) {
  PortSettings Settings;
  MakeDefaultPortSettings(Settings);
  TArray<FBenchmarkRun> One;
  // 30.25 lies exactly between two one-decimal values and is expected as 30.2, not 30.3. With a
  // single run nothing can be excluded, so the average block repeats the run's own figures.
  One.AddItem(MakeRun(30.25f, 62.0f, 48.04f, 1200));
  EXPECT_EQ(Statistics(FormatBenchmarkResults(One, Settings, false)),
            "\r\nRaw Benchmark Statistics for 1 runs:\r\n"
            "\r\n\tBenchmark Statistics (Run No. 1):\r\n\t\tMin FPS: 30.2\r\n\t\tMax FPS: 62.0\r\n"
            "\t\tAverage FPS: 48.0\r\n\t\tNum Frames: 1200\r\n"
            "\r\nAverage Benchmark Statistics for 1 runs with 0 extremes excluded:"
            "\r\n\tMin FPS: 30.2\r\n\tMax FPS: 62.0\r\n\tAverage FPS: 48.0\r\n\r\n");

  TArray<FBenchmarkRun> Five;
  // The minima are out of order so that sorting matters: dropping the first and last runs instead
  // would average 50, 20 and 40 to 36.7, not 30. The maxima rise while the averages fall, and the
  // raw listing must still show run 5 with its own minimum of 30.
  const FLOAT Minima[] = {10, 50, 20, 40, 30};
  for (INT Index = 0; Index < 5; ++Index) Five.AddItem(MakeRun(Minima[Index], 100.0f + Index, 60.0f - Index, 100));
  const std::string Text = Statistics(FormatBenchmarkResults(Five, Settings, false));
  EXPECT_NE(Text.find("Raw Benchmark Statistics for 5 runs:"), std::string::npos);
  EXPECT_NE(Text.find("\tBenchmark Statistics (Run No. 5):\r\n\t\tMin FPS: 30.0\r\n"), std::string::npos);
  // Each statistic sorted apart: 20, 30, 40; 101, 102, 103; 57, 58, 59.
  EXPECT_NE(Text.find("\r\nAverage Benchmark Statistics for 5 runs with 2 extremes excluded:\r\n\tMin FPS: 30.0\r\n"
                      "\tMax FPS: 102.0\r\n\tAverage FPS: 58.0\r\n\r\n"),
            std::string::npos)
      << Text;
}

TEST_F(PdBenchmarkTest, TheSettingsAreWrittenAsTheSettingsFileReadsThem) {
  PortSettings Settings;
  MakeDefaultPortSettings(Settings);
  Settings.TextureDropMipLevels = -2;
  Settings.AspectRatio = 2.25f;
  Settings.VSync = 0;
  FString Text;
  PortSettingsToText(Settings, Text);
  const std::string Lines = *Text;
  // 44 is the length of the first two lines with their line ends, 17 + 27. The 27 used further
  // down is the length of the last line in the same way.
  EXPECT_EQ(Lines.substr(0, 44), "Fullscreen=true\r\nExclusiveFullscreen=false\r\n");
  EXPECT_NE(Lines.find("\r\nTextureDropMipLevels=-2\r\n"), std::string::npos);
  EXPECT_NE(Lines.find("\r\nAspectRatio=2.250000\r\n"), std::string::npos);
  EXPECT_NE(Lines.find("\r\nVSync=false\r\n"), std::string::npos);
  EXPECT_EQ(Lines.substr(Lines.size() - 27), "StereoPlaneDepth=0.100000\r\n");

  PortSettings Read;
  MakeDefaultPortSettings(Read);
  FString Error;
  ASSERT_TRUE(ParseBenchmarkSettings(Read, *Text, Error)) << *Error;
  // Compares the whole struct byte for byte. Read started from the same defaults, so a field left
  // at its default matches even if the text skips it; a field is only really checked when Settings
  // gives it another value.
  EXPECT_EQ(memcmp(&Read, &Settings, sizeof(Read)), 0);

  // The report: no diagnostic tool can be started here.
  FString Report;
  AppendDxDiagReport(Report);
  EXPECT_STREQ(*Report, "DxDiag FAILED (1)\r\n");
}

TEST_F(PdBenchmarkTest, ARunSamplesAfterItsDelayAndCountsEveryFrame) {
  FScopedFakeClock Clock;
  BenchmarkFrame();  // the first frame ever has no rate: nothing to divide by
  EXPECT_EQ(GetBenchmarkCurrentFps(), 0.0f);
  StartBenchmark(0.5f, 0.0f);
  EXPECT_TRUE(GetPortGlobalFlag());
  EXPECT_FALSE(IsBenchmarkCapturing());
  // The request for a finer timer period is held while the benchmark runs and must be given back
  // by the stop, where the count is 0 again.
  EXPECT_EQ(GetTimerPeriodRequestCount(), 1u);
  EXPECT_STREQ(*GetBenchmarkState().ResultsName, *FString(DefaultBenchmarkResultsName));

  // 20 frames bring the clock to about the 0.5 s delay without passing it; the two frames after
  // them carry it over and start the capture.
  Frames(Clock, 25, 0.5);  // 40 frames a second during the delay
  EXPECT_FALSE(IsBenchmarkCapturing());
  EXPECT_FLOAT_EQ(GetBenchmarkCurrentFps(), 40.0f);
  Frames(Clock, 25, 0.05);
  EXPECT_TRUE(IsBenchmarkCapturing());
  EXPECT_EQ(CountMessages("[Benchmark]: Benchmark delay expired; starting statistics capture."), 1);
  Frames(Clock, 10, 1.0);  // then 100 frames a second
  Frames(Clock, 20, 1.0);  // then 50
  // Two frames in one millisecond: the rate stays what it was.
  BenchmarkFrame();
  EXPECT_FLOAT_EQ(GetBenchmarkCurrentFps(), 50.0f);

  EXPECT_NEAR(GetBenchmarkMaxFps(), 100.0f, 0.5f);
  // The minimum is 50 and not 40 because the delay's 40 frames a second are never sampled,
  // although its frames do count in the average: 172 / 2.55 s is about 67.
  EXPECT_NEAR(GetBenchmarkMinFps(), 50.0f, 0.5f);
  // Every frame since the start, the delay's included: about 172 frames in 2.55 s, as of the last
  // sample.
  EXPECT_GT(GetBenchmarkAverageFps(), 65.0f);
  EXPECT_LT(GetBenchmarkAverageFps(), 71.0f);

  SetBenchmarkRepeat(true, 2);  // keeps the run for the next one: nothing written yet
  StopBenchmark();
  EXPECT_FALSE(GetPortGlobalFlag());
  EXPECT_EQ(GetTimerPeriodRequestCount(), 0u);
  ASSERT_EQ(GetBenchmarkRuns().Num(), 1);
  // 20 + 2 + 100 + 50 frames and the one that took no time make 173. The frame before
  // StartBenchmark is not among them.
  EXPECT_EQ(GetBenchmarkRuns()(0).NumFrames, 173);
  EXPECT_NEAR(GetBenchmarkRuns()(0).MaxFps, 100.0f, 0.5f);
}

TEST_F(PdBenchmarkTest, ARunStoppedInItsDelayRecordsNothingAndADurationStopsARun) {
  FScopedFakeClock Clock;
  // A repeat count above the two runs made here keeps both in the list, where they can be
  // inspected.
  SetBenchmarkRepeat(true, 3);
  StartBenchmark(5.0f, 0.0f);
  Frames(Clock, 16, 1.0);
  StopBenchmark();
  ASSERT_EQ(GetBenchmarkRuns().Num(), 1);
  const FBenchmarkRun Early = GetBenchmarkRuns()(0);
  EXPECT_EQ(Early.MinFps, 0.0f);
  EXPECT_EQ(Early.MaxFps, 0.0f);
  EXPECT_EQ(Early.AverageFps, 0.0f);
  // The run still gets an entry, with its frames counted (1.0 s at 16 ms rounds to 63) but no
  // rates, since no sample was taken before the 5 s delay ended.
  EXPECT_EQ(Early.NumFrames, 63);

  StartBenchmark(0.0f, 1.0f);
  // With no delay the capture begins inside StartBenchmark, before any frame.
  EXPECT_TRUE(IsBenchmarkCapturing());
  EXPECT_EQ(CountMessages("[Benchmark]: Benchmark delay expired (delay of 0); starting statistics capture."), 1);
  // Half a second more than the duration: the run has to end from within BenchmarkFrame, as
  // nothing here calls StopBenchmark, and the frames left over must not record another run.
  Frames(Clock, 10, 1.5);
  EXPECT_FALSE(GetPortGlobalFlag());
  EXPECT_EQ(CountMessages("[Benchmark]: Benchmark stopping because the duration has expired."), 1);
  EXPECT_EQ(GetBenchmarkRuns().Num(), 2);
}

TEST_F(PdBenchmarkTest, RepeatsGiveThatManyRunsAndOneResultsFileAfterTheLast) {
  FScopedFakeClock Clock;
  const struct {
    INT Count;
    INT Runs;
  } Cases[] = {{3, 3}, {1, 1}, {-2, 1}};  // a negative count ends after one run
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Count);
    // Clears the previous case's file, so that the single file expected below belongs to this
    // case. ResultFiles returns a copy of the names, so removing while looping is fine.
    for (const std::string& Name : ResultFiles()) fs::remove(UserFolder() + Name);
    SetBenchmarkRepeat(true, Case.Count);
    // Has to be set for each case, because writing the file clears the request, as checked at the
    // end of the loop.
    SetBenchmarkResultsWanted(true, false);
    INT Runs = 0;
    do {
      StartBenchmark(0.0f, 0.0f);
      Frames(Clock, 10, 0.5);
      StopBenchmark();
      ++Runs;
      if (Runs < Case.Runs) {
        EXPECT_TRUE(ResultFiles().empty());
      }
    } while (GetBenchmarkState().bRepeat && Runs < 10);
    EXPECT_EQ(Runs, Case.Runs);
    const std::vector<std::string> Files = ResultFiles();
    ASSERT_EQ(Files.size(), 1u);
    EXPECT_EQ(Files[0].rfind("Gloam_benchmarkresults_BENCHBOX_", 0), 0u) << Files[0];
    const std::string Text = ReadFile(UserFolder() + Files[0]);
    EXPECT_NE(Text.find("Raw Benchmark Statistics for " + std::to_string(Case.Runs) + " runs:"), std::string::npos);
    EXPECT_EQ(Text.back(), '\0');  // the text and its terminator
    EXPECT_EQ(Text.find("DxDiag"), std::string::npos);  // no report asked for
    EXPECT_FALSE(GetBenchmarkState().bResultsWanted);
    EXPECT_EQ(GetBenchmarkRuns().Num(), 0);
  }
}

TEST_F(PdBenchmarkTest, TheResultsNameStaysAFileNameOfTheUserFolder) {
  // The order matters: "Night_Run" is in place when the first bad name arrives, so the empty name
  // expected there shows that a refusal drops the earlier name too. An empty name is accepted.
  const struct {
    const char* Name;
    bool bTaken;
    const char* Kept;
  } Cases[] = {
      {"Night_Run", true, "Night_Run"},
      {"../../.bashrc", false, ""},
      {"sub/dir", false, ""},
      {"C:\\Windows\\x", false, ""},
      {"..", false, ""},
      {"", true, ""},
  };
  for (const auto& Case : Cases) {
    EXPECT_EQ(SetBenchmarkResultsName(Case.Name), Case.bTaken) << Case.Name;
    EXPECT_STREQ(*GetBenchmarkState().ResultsName, Case.Kept) << Case.Name;
  }
  // Bounded in characters: 259 two-byte characters are a name, 260 none.
  std::string Long;
  for (int Index = 0; Index < 259; ++Index) Long += "\xC3\xA9";
  SetBenchmarkResultsName(Long.c_str());
  // Len counts bytes, 259 * 2 = 518, while the limit counts characters; one more single-byte
  // character makes 260 and the name is refused.
  EXPECT_EQ(GetBenchmarkState().ResultsName.Len(), 518);
  SetBenchmarkResultsName((Long + "e").c_str());
  EXPECT_TRUE(GetBenchmarkState().ResultsName.IsEmpty());
}

TEST_F(PdBenchmarkTest, AResultsFileThatCannotBeMadeIsLogged) {
  FScopedFakeClock Clock;
  // The file name carries the local time to the second. The clock is never advanced in this test,
  // so both runs aim at the same, known name.
  ASSERT_TRUE(Clock.SetLocalTime(2031, 4, 5, 6, 7, 8, 0));
  SetBenchmarkResultsName(TEXT("Blocked"));
  SetBenchmarkResultsWanted(true, true);
  // A folder where the file would go.
  fs::create_directories(UserFolder() + "Blocked_BENCHBOX_2031-04-05_06.07.08.txt");
  StartBenchmark(0.0f, 0.0f);
  StopBenchmark();
  EXPECT_EQ(CountMessages("[Benchmark]: Could not create benchmark results file!"), 1);

  // Works because the folder is empty; fs::remove throws on a folder with contents.
  fs::remove(UserFolder() + "Blocked_BENCHBOX_2031-04-05_06.07.08.txt");
  // Asked for again so that the second run does not depend on what the failed write did to the
  // request. The name set above still applies.
  SetBenchmarkResultsWanted(true, true);
  StartBenchmark(0.0f, 0.0f);
  StopBenchmark();
  const std::string Text = ReadFile(UserFolder() + "Blocked_BENCHBOX_2031-04-05_06.07.08.txt");
  EXPECT_NE(Text.find("\r\n\r\nDxDiag FAILED (1)\r\n"), std::string::npos);
}

}  // namespace
