/*
 * Checks where debug text goes: to the newest living FDebugOutputCapture, or, with no capture, to
 * standard error if the environment switch is set, and otherwise nowhere.
 */
#include "WinDebugOutput.h"
#include "WinTestFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

namespace {

TEST(DebugOutput, CaptureJoinsPiecesIntoLines) {
  FDebugOutputCapture Capture;
  // The port logger writes a line in three calls.
  OutputDebugString("[PdLog] ");
  OutputDebugString("12:00:00:000 (0001) > hello");
  OutputDebugString("\n");
  OutputDebugString("second\r\nunfinished");
  OutputDebugString(nullptr);
  EXPECT_EQ(Capture.GetText(), "[PdLog] 12:00:00:000 (0001) > hello\nsecond\r\nunfinished");
  // GetText keeps the text as sent, while GetLines drops both kinds of line ending and counts an
  // unfinished last line. The null call added nothing.
  EXPECT_EQ(Capture.GetLines(),
            (std::vector<std::string>{"[PdLog] 12:00:00:000 (0001) > hello", "second", "unfinished"}));
  Capture.Clear();
  EXPECT_TRUE(Capture.GetLines().empty());
}

TEST(DebugOutput, NewestCaptureTakesTheText) {
  FDebugOutputCapture Outer;
  OutputDebugString("a\n");
  {
    FDebugOutputCapture Inner;
    OutputDebugString("b\n");
    EXPECT_EQ(Inner.GetText(), "b\n");
  }
  // Inner is gone by now, so the text goes to Outer again, which missed just the "b".
  OutputDebugString("c\n");
  EXPECT_EQ(Outer.GetText(), "a\nc\n");
}

TEST(DebugOutput, LinesFromManyThreadsAllArrive) {
  FDebugOutputCapture Capture;
  std::vector<std::thread> Threads;
  for (int Thread = 0; Thread < 4; ++Thread) {
    Threads.emplace_back([] {
      for (int Index = 0; Index < 100; ++Index) OutputDebugString("line\n");
    });
  }
  for (std::thread& Thread : Threads) Thread.join();
  const std::vector<std::string> Lines = Capture.GetLines();
  EXPECT_EQ(Lines.size(), 400u);
  for (const std::string& Line : Lines) EXPECT_EQ(Line, "line");
}

TEST(DebugOutput, WithoutCaptureOrSwitchNothingIsWritten) {
  if (getenv("GLOAM_DEBUG_OUTPUT")) GTEST_SKIP() << "the switch is set for this run";
  FTestFolder Folder;
  fflush(stderr);
  // Keeps the real standard error, so that it can be put back once descriptor 2 has pointed at the
  // file.
  const int Saved = dup(2);
  const int File = open((Folder / "stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  dup2(File, 2);
  OutputDebugString("should go nowhere\n");
  // Flushed before the switch back; buffered text would otherwise reach the terminal and escape
  // the check.
  fflush(stderr);
  dup2(Saved, 2);
  close(Saved);
  close(File);
  EXPECT_EQ(ReadTextFile(Folder / "stderr"), "");
}

TEST(DebugOutputDeathTest, SwitchSendsTextToStandardError) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process reads the switch
  EXPECT_EXIT(
      {
        setenv("GLOAM_DEBUG_OUTPUT", "1", 1);
        OutputDebugString("[PdLog] to the terminal\n");
        exit(0);
      },
      ::testing::ExitedWithCode(0), "\\[PdLog\\] to the terminal");
}

}  // namespace
