/*
 * Covers the path of a log line from the caller through a redirector to the devices registered
 * with it, and what single devices do with the line. Early tests use a redirector of their own
 * with memory or special-purpose devices, to check order, removal, early lines, threads and
 * suppression. The file tests work in folders made by MakeTestFolder and read the file back from
 * disk, so they see what really got there. The last tests go through the global log, which
 * FScopedLogCapture collects while it is in scope, and through the feedback context that counts
 * warnings and answers questions.
 */
#include "NoCoreDumps.h"
#include "UnOutputDevice.h"
#include "UnOutputDeviceCallback.h"

#include "UnCoreGlobals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Drops the categories, for tests that care only about which lines arrived and in what order.
std::vector<std::string> Texts(const FOutputDeviceMemory& Device) {
  std::vector<std::string> Out;
  for (const auto& Line : Device.GetLines()) Out.push_back(Line.Text.GetStdString());
  return Out;
}

// A final newline does not produce an extra empty line, so the counts in the tests are the numbers
// of lines written. A file that cannot be opened gives an empty list.
std::vector<std::string> ReadLines(const std::string& Path) {
  std::ifstream In(Path);
  std::vector<std::string> Lines;
  for (std::string Line; std::getline(In, Line);) Lines.push_back(Line);
  return Lines;
}

// A fresh folder under the test program's temporary root.
std::string MakeTestFolder(const char* Name) {
  const char* Root = getenv("GLOAM_TEST_ROOT");
  // The process id keeps test programs that run at the same time apart. Anything left under the
  // same name is deleted before the folder is made.
  const std::string Path = std::string(Root && *Root ? Root : "/tmp") + "/log-" + Name + "-" + std::to_string(getpid());
  std::filesystem::remove_all(Path);
  std::filesystem::create_directories(Path);
  return Path;
}

// Removes itself from the redirector when it sees its first line.
class FSelfRemovingDevice : public FOutputDevice {
public:
  explicit FSelfRemovingDevice(FOutputDeviceRedirector& InLog) : Log(InLog) {}
  void Serialize(const TCHAR*, EName) override {
    ++Seen;
    // Runs inside the redirector's own call to this device, so the device list changes while a
    // line is being delivered.
    Log.RemoveOutputDevice(this);
  }
  FOutputDeviceRedirector& Log;
  INT Seen = 0;
};

// Writes a line a character at a time, so that two lines written at once would interleave.
class FSlowDevice : public FOutputDevice {
public:
  // Takes no lock of its own. Text stays whole only if the redirector lets one line through at a
  // time.
  void Serialize(const TCHAR* V, EName) override {
    for (const TCHAR* P = V; *P; ++P) {
      Text += *P;
      // Gives way at characters 0, 4, 8 and so on, so that other threads get many chances to break
      // into an unfinished line.
      if ((P - V) % 4 == 0) std::this_thread::yield();
    }
    Text += '\n';
  }
  std::string Text;
};

TEST(LogRedirector, SendsEachLineInOrderToEveryDeviceUntilRemoved) {
  FOutputDeviceRedirector Log;
  FOutputDeviceMemory First, Second;
  Log.AddOutputDevice(&First);
  Log.AddOutputDevice(&Second);
  Log.AddOutputDevice(&First);  // twice is once
  // A null device is ignored, and logging afterwards must still work.
  Log.AddOutputDevice(nullptr);
  EXPECT_TRUE(Log.IsRedirectingTo(&First));

  Log.Log("one");
  Log.Logf(NAME_Warning, "two %d", 2);
  Log.RemoveOutputDevice(&Second);
  EXPECT_FALSE(Log.IsRedirectingTo(&Second));
  Log.Log(NAME_Init, FString("three"));

  EXPECT_EQ(First.GetText(), "Log: one\nWarning: two 2\nInit: three\n");
  // Second was removed before the third line, but keeps the two it had already received.
  EXPECT_EQ(Texts(Second), (std::vector<std::string>{"one", "two 2"}));
}

TEST(LogRedirector, DeviceMayRemoveItselfWhileALineIsWritten) {
  FOutputDeviceRedirector Log;
  FSelfRemovingDevice Leaving(Log);
  FOutputDeviceMemory Staying;
  Log.AddOutputDevice(&Leaving);
  Log.AddOutputDevice(&Staying);
  Log.Log("first");
  Log.Log("second");
  EXPECT_EQ(Leaving.Seen, 1);
  // Staying comes after the device that leaves, so a redirector that skipped an entry when its
  // list shrank would lose "first" here.
  EXPECT_EQ(Texts(Staying), (std::vector<std::string>{"first", "second"}));
}

TEST(LogRedirector, ReplaysEarlyLinesToTheFirstDeviceOnly) {
  FOutputDeviceRedirector Log;
  Log.Log("early one");
  Log.Log(NAME_Init, "early two");
  FOutputDeviceMemory First, Second;
  // Registering the first device hands it the lines kept so far, before anything logged later.
  // They are then used up, so Second gets only "last".
  Log.AddOutputDevice(&First);
  Log.Log("later");
  Log.AddOutputDevice(&Second);
  Log.Log("last");

  const auto Lines = First.GetLines();
  ASSERT_EQ(Lines.size(), 4u);
  EXPECT_EQ(Lines[1].Text, "early two");
  // A replayed line keeps the category it was logged with.
  EXPECT_EQ(Lines[1].Event, NAME_Init);
  EXPECT_EQ(Texts(First), (std::vector<std::string>{"early one", "early two", "later", "last"}));
  EXPECT_EQ(Texts(Second), (std::vector<std::string>{"last"}));

  // Once a device has existed, lines logged while none is registered are not kept.
  Log.RemoveOutputDevice(&First);
  Log.RemoveOutputDevice(&Second);
  Log.Log("unheard");
  FOutputDeviceMemory Third;
  Log.AddOutputDevice(&Third);
  EXPECT_EQ(Third.Num(), 0);
}

TEST(LogRedirector, EarlyLinesAreBoundedAndTheDropIsReported) {
  FOutputDeviceRedirector Log;
  const INT Extra = 5;
  // Goes five lines past the limit before any device exists. The oldest lines are the ones kept,
  // and the five newest are dropped.
  for (INT i = 0; i < FOutputDeviceRedirector::MaxBacklogLines + Extra; ++i) Log.Logf("line %d", i);
  FOutputDeviceMemory Device;
  Log.AddOutputDevice(&Device);
  const auto Lines = Device.GetLines();
  // The extra line is the warning that tells how many were dropped. It comes after the kept lines.
  ASSERT_EQ(Lines.size(), (size_t)FOutputDeviceRedirector::MaxBacklogLines + 1);
  EXPECT_EQ(Lines[0].Text, "line 0");
  EXPECT_EQ(Lines[FOutputDeviceRedirector::MaxBacklogLines - 1].Text,
            FString::Printf("line %d", FOutputDeviceRedirector::MaxBacklogLines - 1));
  EXPECT_EQ(Lines.back().Event, NAME_Warning);
  EXPECT_EQ(Lines.back().Text, "5 more lines logged before the first log device were dropped");
}

TEST(LogRedirector, LinesFromManyThreadsArriveWholeAndInEachThreadsOrder) {
  FOutputDeviceRedirector Log;
  FSlowDevice Device;
  Log.AddOutputDevice(&Device);
  const INT NumThreads = 8, LinesPerThread = 300;
  std::vector<std::thread> Threads;
  for (INT t = 0; t < NumThreads; ++t) {
    // The thread number is captured by value, because the loop goes on changing t while the
    // threads run.
    Threads.emplace_back([&Log, t] {
      for (INT i = 0; i < LinesPerThread; ++i) Log.Logf("thread %d line %04d end", t, i);
    });
  }
  for (auto& Thread : Threads) Thread.join();

  std::istringstream In(Device.Text);
  // Holds, for each thread, the line number expected next. Lines of different threads may mix
  // freely, but each thread's own must count up from 0.
  std::vector<INT> Next(NumThreads, 0);
  INT Count = 0;
  for (std::string Line; std::getline(In, Line); ++Count) {
    int Thread = -1, Index = -1;
    // Room for "end" and its terminating zero, which is why the scan below is limited to three
    // characters.
    char End[4] = {};
    ASSERT_EQ(sscanf(Line.c_str(), "thread %d line %d %3s", &Thread, &Index, End), 3) << Line;
    // Must stop the test, because Thread is used as an index into Next right after.
    ASSERT_TRUE(Thread >= 0 && Thread < NumThreads) << Line;
    EXPECT_EQ(Index, Next[Thread]++) << Line;
    // Formats the line again from the numbers read and compares all of it, since sscanf would
    // accept extra characters after "end" or a number without its leading zeros.
    EXPECT_EQ(Line, FString::Printf("thread %d line %04d end", Thread, Index).GetStdString());
  }
  // With 8 threads of 300 lines each, 2400 lines must arrive, so none is lost or split in two.
  EXPECT_EQ(Count, NumThreads * LinesPerThread);
}

TEST(LogRedirector, SuppressedCategoriesReachNoDeviceButCriticalAlwaysDoes) {
  FOutputDeviceRedirector Log;
  FOutputDeviceMemory Device;
  Log.AddOutputDevice(&Device);
  Log.SetCategorySuppressed(NAME_DevLoad, TRUE);
  // The request is accepted without effect: critical lines can't be silenced.
  Log.SetCategorySuppressed(NAME_Critical, TRUE);
  EXPECT_TRUE(Log.IsCategorySuppressed(NAME_DevLoad));
  EXPECT_FALSE(Log.IsCategorySuppressed(NAME_Critical));

  Log.Log(NAME_DevLoad, "hidden");
  Log.Log(NAME_Dev, "shown");
  Log.Log(NAME_Critical, "fatal");
  Log.SetCategorySuppressed(NAME_DevLoad, FALSE);
  Log.Log(NAME_DevLoad, "back");
  // "hidden" is gone for good. Lifting the suppression lets later lines through but does not bring
  // back earlier ones.
  EXPECT_EQ(Texts(Device), (std::vector<std::string>{"shown", "fatal", "back"}));
}

// Counts the flushes it is asked for.
class FFlushCountingDevice : public FOutputDevice {
public:
  void Serialize(const TCHAR*, EName) override {}
  void Flush() override { ++Flushes; }
  int Flushes = 0;
};

TEST(LogRedirector, ForcedLogFlushFlushesTheDevicesAfterEveryLine) {
  FOutputDeviceRedirector Redirector;
  FFlushCountingDevice Device;
  Redirector.AddOutputDevice(&Device);
  Redirector.Log(TEXT("one"));
  EXPECT_EQ(Device.Flushes, 0);
  // The switch is global, so it is turned off again below, before the other tests run.
  GEngineSwitches.bForceLogFlush = TRUE;
  Redirector.Log(TEXT("two"));
  Redirector.Log(TEXT("three"));
  GEngineSwitches.bForceLogFlush = FALSE;
  // One flush for each of the two lines logged while the switch was on, and none for the line
  // before it.
  EXPECT_EQ(Device.Flushes, 2);
  Redirector.RemoveOutputDevice(&Device);
}

TEST(LogDevice, FormatsTheLineWithItsCategoryAndTerminator) {
  const struct {
    bool bSuppressTag;
    bool bTerminator;
    EName Event;
    const char* Expected;
  } Cases[] = {
      {false, true, NAME_Log, "Log: text\n"},
      {false, true, NAME_Warning, "Warning: text\n"},
      {false, false, NAME_DevLoad, "DevLoad: text"},
      {true, true, NAME_Error, "text\n"},
      {true, false, NAME_Error, "text"},
  };
  for (const auto& Case : Cases) {
    // The formatting depends on the two flags set below, so a device that writes nothing is enough
    // to test it.
    FOutputDeviceNull Device;
    Device.bSuppressEventTag = Case.bSuppressTag;
    Device.bAutoEmitLineTerminator = Case.bTerminator;
    EXPECT_EQ(Device.FormatLine("text", Case.Event), Case.Expected);
  }
}

TEST(LogFileDevice, EveryLineIsInTheFileAsSoonAsItIsLogged) {
  const std::string Folder = MakeTestFolder("file");
  const std::string Path = Folder + "/Logs/Nested/Game.log";
  {
    // Neither Logs nor Nested exists yet. Opening the file has to create both.
    FOutputDeviceFile Device(Path.c_str());
    EXPECT_FALSE(Device.IsOpened());  // opened by the first line
    Device.Log("first");
    Device.Log(NAME_Warning, "second");
    EXPECT_TRUE(Device.IsOpened());

    // Read while the device is still open, so a line held back in a buffer would be missing.
    const auto Lines = ReadLines(Path);
    ASSERT_EQ(Lines.size(), 3u);
    // A search with rfind limited to position 0 tests whether the line starts with the prefix. The
    // rest of the line is not checked.
    EXPECT_EQ(Lines[0].rfind("Log: Log file open, ", 0), 0u) << Lines[0];
    EXPECT_EQ(Lines[1], "Log: first");
    EXPECT_EQ(Lines[2], "Warning: second");
  }
  // Closed with a closing line; a later device appends.
  FOutputDeviceFile Again(Path.c_str());
  Again.Log("third");
  Again.TearDown();
  const auto Lines = ReadLines(Path);
  // Three lines and a closing line from the first device, then an opening line, "third" and a
  // closing line from the second: 4 + 3 = 7.
  ASSERT_EQ(Lines.size(), 7u);
  EXPECT_EQ(Lines[3].rfind("Log: Log file closed, ", 0), 0u) << Lines[3];
  EXPECT_EQ(Lines[5], "Log: third");
  EXPECT_EQ(Lines[6].rfind("Log: Log file closed, ", 0), 0u) << Lines[6];
}

TEST(LogFileDevice, LinesWrittenBeforeACrashAreKept) {
  const std::string Path = MakeTestFolder("crash") + "/Crash.log";
  // The block runs in a child process, so the abort ends only that process, and the test can read
  // the file it left behind.
  EXPECT_DEATH(
      {
        NoCoreDumps();
        FOutputDeviceFile* Device = new FOutputDeviceFile(Path.c_str());
        Device->Log("before the crash");
        abort();
      },
      "");
  const auto Lines = ReadLines(Path);
  // The opening line and the logged one. The abort runs no destructor, so there is no closing
  // line.
  ASSERT_EQ(Lines.size(), 2u);
  EXPECT_EQ(Lines[1], "Log: before the crash");
}

TEST(LogFileDevice, AFileThatCannotBeOpenedDropsLinesUntilRenamed) {
  const std::string Folder = MakeTestFolder("bad");
  const std::string Blocker = Folder + "/NotAFolder";
  // An ordinary file stands where the log's folder would have to be, so the folder can't be
  // created and the open fails.
  std::ofstream(Blocker) << "x";
  FOutputDeviceFile Device((Blocker + "/Game.log").c_str());
  Device.Log("lost");
  Device.Log("lost too");
  EXPECT_FALSE(Device.IsOpened());

  const std::string Good = Folder + "/Good.log";
  // A new name gives the device another chance to open a file after the earlier failure.
  Device.SetFilename(Good.c_str());
  EXPECT_EQ(Device.GetFilename(), Good.c_str());
  Device.Log("kept");
  const auto Lines = ReadLines(Good);
  // The opening line and "kept". The two lost lines are not stored and written later.
  ASSERT_EQ(Lines.size(), 2u);
  EXPECT_EQ(Lines[1], "Log: kept");
}

TEST(LogFileDevice, AnEarlierRunsFileIsMovedAsideAsTheOneBackup) {
  namespace fs = std::filesystem;
  const std::string Folder = MakeTestFolder("backup");
  const std::string Path = Folder + "/Launch.log";
  // Nothing to move: no backup.
  EXPECT_TRUE(FOutputDeviceFile::BackUpPreviousFile(Path.c_str()).IsEmpty());

  // Two older backups are laid out: the one of the same log must be replaced, and the one that
  // belongs to another log must be left alone.
  std::ofstream(Folder + "/Launch-backup-2000.01.01-00.00.00.log") << "older run\n";
  std::ofstream(Folder + "/Other-backup-2000.01.01-00.00.00.log") << "another log's\n";
  std::ofstream(Path) << "earlier run\n";
  // 2026-03-04 05:06:07 local time, as the earlier run last wrote it.
  struct tm Written = {};
  // The year counts from 1900 and the month from 0, so 126 and 2 mean March 2026. The -1 leaves it
  // to mktime to work out whether daylight saving time applies.
  Written.tm_year = 126, Written.tm_mon = 2, Written.tm_mday = 4, Written.tm_hour = 5, Written.tm_min = 6,
  Written.tm_sec = 7, Written.tm_isdst = -1;
  const time_t When = mktime(&Written);
  // The file clock may count from a different starting point than time(), so the moment is given
  // as an age taken off the file clock's present.
  fs::last_write_time(Path, fs::file_time_type::clock::now() -
                                std::chrono::seconds(time(nullptr) - When));
  struct stat Info;
  // The expected stamp is made from the time the file really carries. The two clocks above are
  // read one after the other, so the stored time could differ from the intended one by a second.
  ASSERT_EQ(stat(Path.c_str(), &Info), 0);
  struct tm Local;
  localtime_r(&Info.st_mtime, &Local);
  char Stamp[32];
  // Gives a text such as 2026.03.04-05.06.07, the form used in the backup's name.
  strftime(Stamp, sizeof(Stamp), "%Y.%m.%d-%H.%M.%S", &Local);

  const FString Backup = FOutputDeviceFile::BackUpPreviousFile(Path.c_str());
  EXPECT_EQ(Backup, (Folder + "/Launch-backup-" + Stamp + ".log").c_str());
  EXPECT_FALSE(fs::exists(Path));
  std::vector<std::string> Names;
  for (const auto& Entry : fs::directory_iterator(Folder)) Names.push_back(Entry.path().filename().string());
  // A folder is listed in no fixed order, so the names are sorted before the comparison.
  std::sort(Names.begin(), Names.end());
  // Of this log only the new backup is left: the one from 2000 is gone, and so is Launch.log
  // itself.
  EXPECT_EQ(Names, (std::vector<std::string>{std::string("Launch-backup-") + Stamp + ".log",
                                             "Other-backup-2000.01.01-00.00.00.log"}));
  EXPECT_EQ(ReadLines(*Backup), std::vector<std::string>{"earlier run"});

  // The next device starts the file afresh.
  FOutputDeviceFile Device(Path.c_str());
  Device.Log("this run");
  Device.TearDown();
  const auto Lines = ReadLines(Path);
  // Opening line, "this run" and closing line. A fourth line would mean that the earlier run's
  // text was still in the file.
  ASSERT_EQ(Lines.size(), 3u);
  EXPECT_EQ(Lines[1], "Log: this run");
}

TEST(LogFileDevice, DefaultFileLivesInTheGivenFolder) {
  EXPECT_EQ(FOutputDeviceFile::GetDefaultFilename("../../GloamGame/Logs"), "../../GloamGame/Logs/Launch.log");
  // Backslashes become forward slashes, and the separator already at the end is not doubled.
  EXPECT_EQ(FOutputDeviceFile::GetDefaultFilename("..\\Logs\\"), "../Logs/Launch.log");
}

TEST(LogConsoleDevice, WritesToStandardOutputOnlyWhenShown) {
  FOutputDeviceConsole Console;
  EXPECT_FALSE(Console.IsShown());
  // Starts before the first line, so that the capture would also show "hidden" if it were printed.
  // A console that has not been shown writes nothing.
  testing::internal::CaptureStdout();
  Console.Log("hidden");
  Console.Show(TRUE);
  Console.Log(NAME_Init, "shown");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Init: shown\n");
}

TEST(LogCallbackDevice, CallsTheFunctionWithEachLine) {
  std::vector<std::pair<std::string, EName>> Seen;
  FOutputDeviceCallback Device([&Seen](const TCHAR* Text, EName Event) { Seen.emplace_back(Text, Event); });
  FOutputDeviceRedirector Log;
  Log.AddOutputDevice(&Device);
  Log.Logf(NAME_Exit, "bye %s", "now");
  // The function gets the formatted text and the category separately, with no category prefix and
  // no line end in the text.
  EXPECT_EQ(Seen, (std::vector<std::pair<std::string, EName>>{{"bye now", NAME_Exit}}));
}

TEST(LogGlobals, DebugfAndWarnfReachTheLogWithTheirCategories) {
  FScopedLogCapture Capture;
  debugf("plain %d", 1);
  debugf(NAME_DevLoad, "loading %s", "map");
  warnf("careful");
  warnf(NAME_Error, "broken");
  // Without a category, debugf logs as Log and warnf as Warning. A category that is given replaces
  // that default.
  EXPECT_EQ(Capture.GetText(), "Log: plain 1\nDevLoad: loading map\nWarning: careful\nError: broken\n");
  EXPECT_TRUE(Capture.Contains("loading"));
  // Only the text is searched, not the category: "Log: plain 1" has an o in its prefix and would
  // otherwise make it three.
  EXPECT_EQ(Capture.CountContaining("o"), 2) << "the lines with an o: loading map, broken";
  EXPECT_EQ(Capture.CountContaining("missing"), 0);
}

TEST(LogFeedback, CountsWarningsAndTurnsThemIntoErrorsWhenAsked) {
  FFeedbackContext Warn;
  FScopedLogCapture Capture;
  Warn.Log(NAME_Warning, "w1");
  Warn.TreatWarningsAsErrors = TRUE;
  Warn.Log(NAME_Warning, "w2");
  Warn.Log(NAME_Error, "e1");
  // Only w1 stays a warning. The switch turns w2 into an error, which with e1 makes two, and the
  // log shows w2 under its new category.
  EXPECT_EQ(Warn.GetWarningCount(), 1);
  EXPECT_EQ(Warn.GetErrorCount(), 2);
  EXPECT_EQ(Capture.GetText(), "Warning: w1\nError: w2\nError: e1\n");
}

TEST(LogFeedback, AnswersQuestionsFromItsDefaultAndRecordsThem) {
  FFeedbackContext Warn;
  FScopedLogCapture Capture;
  // The default answer is No until SetYesNoAnswer changes it, and nobody is asked.
  EXPECT_FALSE(Warn.YesNof("Replace %s?", "DefaultEngine.ini"));
  Warn.SetYesNoAnswer(TRUE);
  EXPECT_TRUE(Warn.YesNof("Again?"));
  EXPECT_EQ(Warn.GetQuestionCount(), 2);
  EXPECT_EQ(Warn.GetLastQuestion(), "Again?");
  // The log holds the question together with the answer given, so an unattended run shows what was
  // decided.
  EXPECT_TRUE(Capture.Contains("Question (answered No): Replace DefaultEngine.ini?"));

  Warn.BeginSlowTask("Loading", TRUE);
  EXPECT_TRUE(Warn.StatusUpdatef(1, 4, "Step %d", 1));
  EXPECT_EQ(Warn.GetSlowTaskDepth(), 1);
  // The last status is the formatted text, without the two progress numbers.
  EXPECT_EQ(Warn.GetLastStatus(), "Step 1");
  Warn.EndSlowTask();
  Warn.EndSlowTask();  // unbalanced: stays at zero
  EXPECT_EQ(Warn.GetSlowTaskDepth(), 0);
}

}  // namespace
