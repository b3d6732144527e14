/*
 * Drives the port log from opening to closing and judges it mostly by the file it leaves: a test
 * opens the log, writes through PortLog or FDebugLog::Printf, closes it and reads Gloam.log back.
 * The fixture points the documents folder at a fresh temporary folder, and the helpers split the
 * file into lines and take off the time and thread prefix. The open log, the remembered user
 * folder and the memory and version overrides belong to the process, so they are put back after
 * each test. Other tests look at the debugger's text, the system line, the user folder and the
 * short text formatter.
 */
#include "PdLog.h"

#include "UnClock.h"
#include "UnFile.h"
#include "UnThreading.h"
#include "WinDebugOutput.h"
#include "WinSystem.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// Binary mode keeps the CR LF pairs as they stand in the file. A file that cannot be opened reads
// as an empty text, not as an error.
std::string ReadFile(const std::string& _Path) {
  std::ifstream File(_Path, std::ios::binary);
  std::stringstream Text;
  Text << File.rdbuf();
  return Text.str();
}

// Lines without their CR LF; a last line without one is kept as it is, so a missing end shows.
std::vector<std::string> SplitCrLf(const std::string& _Text) {
  std::vector<std::string> Lines;
  size_t Start = 0;
  // Stepping by two passes both end characters: "a\r\n\r\nb\r\n" gives "a", an empty line and "b".
  for (size_t End; (End = _Text.find("\r\n", Start)) != std::string::npos; Start = End + 2) {
    Lines.push_back(_Text.substr(Start, End - Start));
  }
  if (Start < _Text.size()) Lines.push_back(_Text.substr(Start));
  return Lines;
}

// Pads to at least four digits and cuts nothing: 57 becomes "(0057)" and 12345 stays "(12345)".
std::string ThreadField(DWORD _ThreadId) {
  std::string Digits = std::to_string(_ThreadId);
  while (Digits.size() < 4) Digits = "0" + Digits;
  return "(" + Digits + ")";
}

// The message behind the "hh:mm:ss:mmm (tid) > " prefix; empty when the line has no prefix.
std::string MessageOf(const std::string& _Line) {
  // The first marker is the prefix's own, so a message that contains ") > " itself stays whole. A
  // line with only the prefix gives an empty text, while one without the marker gives "<no
  // prefix>", so the two cannot be confused.
  const size_t Marker = _Line.find(") > ");
  return Marker == std::string::npos ? std::string("<no prefix>") : _Line.substr(Marker + 4);
}

class PdLogTest : public testing::Test {
protected:
  void SetUp() override {
    const char* Root = getenv("GLOAM_TEST_ROOT");
    // mkdtemp writes the folder's real name over the six X characters in place, so the string must
    // be writable and is read again afterwards.
    std::string Template = std::string(Root && *Root ? Root : "/tmp") + "/pdlog-XXXXXX";
    ASSERT_NE(mkdtemp(Template.data()), nullptr);
    mFolder = Template;
    mDocuments = mFolder + "/Documents/";
    appSetUserFolder(USERFOLDER_Documents, mDocuments.c_str());
    // The user folder is remembered once it has been found. Without this reset a test would write
    // into the folder of the test before it.
    ResetPortUserFolder();
  }

  void TearDown() override {
    // The log is closed before its folder is deleted. Most tests have closed it themselves by
    // then, so closing twice has to be harmless.
    ClosePortLog();
    ClearMemoryStatusOverride();
    ClearVersionInfoOverride();
    appSetUserFolder(USERFOLDER_Documents, nullptr);
    ResetPortUserFolder();
    std::error_code Ignored;
    // The overload with an error code does not throw, so a failed removal cannot end the test run.
    std::filesystem::remove_all(mFolder, Ignored);
  }

  std::string LogPath() const { return mDocuments + "Gloam/Gloam.log"; }
  std::vector<std::string> LogLines() const { return SplitCrLf(ReadFile(LogPath())); }
  // The lines behind the header (its last line is the system line), closing line included.
  std::vector<std::string> BodyMessages() const {
    std::vector<std::string> Messages;
    bool bInBody = false;
    for (const std::string& Line : LogLines()) {
      if (bInBody) Messages.push_back(MessageOf(Line));
      // Checked after the push above, so the system line itself stays out and the list starts with
      // the line that follows it.
      if (MessageOf(Line).rfind("OS = ", 0) == 0) bInBody = true;
    }
    return Messages;
  }

  std::string mFolder;
  std::string mDocuments;
};

TEST_F(PdLogTest, HeaderLinesCarryTheTimeAndThreadPrefixAndTheFixedMemoryFigures) {
  FScopedFakeClock Clock;
  ASSERT_TRUE(Clock.SetLocalTime(2014, 2, 25, 9, 5, 3, 7));
  FMemoryStatusEx Memory;
  Memory.TotalPhys = 16ull << 30;
  // 6.5 GB is 6 x 1024 + 512 = 6656 MB, which checks the decimal in one figure and the whole
  // number in the other.
  Memory.AvailPhys = (6ull << 30) + (512ull << 20);
  Memory.TotalVirtual = 128ull << 40;
  // The odd 512 KB must show in neither figure: the line reads 3.0 GB and 3072 MB.
  Memory.AvailVirtual = (3ull << 30) + (512ull << 10);
  SetMemoryStatusOverride(Memory);
  SetVersionInfoOverride(FWinVersionInfo{6, 1, 7601, VER_NT_WORKSTATION});

  OpenPortLog();
  ASSERT_TRUE(IsPortLogOpen());
  // Compared as paths, so a doubled separator in one of them makes no difference.
  EXPECT_EQ(std::filesystem::path(GetPortLogFilename().GetStdString()), std::filesystem::path(LogPath()));
  PortLog("%s", "ready");
  ClosePortLog();

  // One prefix serves the whole file because the fake clock stands still and the test writes from
  // a single thread.
  const std::string Prefix = "09:05:03:007 " + ThreadField(appGetCurrentThreadId()) + " > ";
  const std::vector<std::string> Expected = {
      Prefix + "GLOAM (64-bit)",
      Prefix + "==============",
      Prefix,
      Prefix,
      Prefix + "Memory statistics:",
      Prefix + "  Total RAM = 16.0 GB (16384 MB)",
      Prefix + "  Avail RAM = 6.5 GB (6656 MB)",
      Prefix + "  Total virtual memory = 131072.0 GB (134217728 MB)",
      Prefix + "  Avail virtual memory = 3.0 GB (3072 MB)",
      Prefix + "OS = Windows 7 (build 7601)",
      Prefix + "ready",
      Prefix + "--- PARDELL log closed ---",
  };
  EXPECT_EQ(LogLines(), Expected);
  EXPECT_FALSE(IsPortLogOpen());
  EXPECT_TRUE(GetPortLogFilename().IsEmpty());
}

TEST_F(PdLogTest, SystemLineFollowsTheWindowsTable) {
  struct FCase {
    FWinVersionInfo Version;
    const char* Line;
  };
  // The same numbers name a client or a server by product type, as 6.1 does. The edges are covered
  // too: 6.3 and above are unknown, 5.2 is the server even for a workstation, 5.7 falls back to
  // Windows XP, and 5.0 and below are legacy.
  const FCase Cases[] = {
      {{10, 0, 19045, VER_NT_WORKSTATION}, "OS = Unknown new Windows version, 10.0 (build 19045)"},
      {{6, 3, 9600, VER_NT_SERVER}, "OS = Unknown new Windows version, 6.3 (build 9600)"},
      {{6, 2, 9200, VER_NT_WORKSTATION}, "OS = Windows 8 (build 9200)"},
      {{6, 2, 9200, VER_NT_SERVER}, "OS = Windows Server 2012 (build 9200)"},
      {{6, 1, 7601, VER_NT_WORKSTATION}, "OS = Windows 7 (build 7601)"},
      {{6, 1, 7601, VER_NT_DOMAIN_CONTROLLER}, "OS = Windows Server 2008 R2 (build 7601)"},
      {{6, 0, 6002, VER_NT_WORKSTATION}, "OS = Windows Vista (build 6002)"},
      {{6, 0, 6002, VER_NT_SERVER}, "OS = Windows Server 2008 (build 6002)"},
      {{5, 2, 3790, VER_NT_WORKSTATION}, "OS = Windows Server 2003 (build 3790)"},
      {{5, 1, 2600, VER_NT_WORKSTATION}, "OS = Windows XP (build 2600)"},
      {{5, 7, 1, VER_NT_SERVER}, "OS = Windows XP (build 1)"},
      {{5, 0, 2195, VER_NT_WORKSTATION}, "OS = Legacy Windows (unsupported)"},
      {{4, 9, 1, VER_NT_WORKSTATION}, "OS = Legacy Windows (unsupported)"},
  };
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.Line);
    EXPECT_EQ(FormatPortSystemLine(Case.Version).GetStdString(), Case.Line);
    // The second route: the same record comes from the system layer through the override and must
    // give the same line.
    SetVersionInfoOverride(Case.Version);
    EXPECT_EQ(GetPortSystemLine().GetStdString(), Case.Line);
  }

  // The system layer's own record on Linux is the kernel's release: named as such, never as the
  // Windows version that happens to share its numbers.
  ClearVersionInfoOverride();
  EXPECT_EQ(GetPortSystemLine().GetStdString().rfind("OS = Linux ", 0), 0u) << *GetPortSystemLine();
}

TEST_F(PdLogTest, NothingIsWrittenAnywhereBeforeOpenOrAfterClose) {
  FDebugOutputCapture Debugger;
  PortLog("before %d", 1);
  FDebugLog::Printf("Main", "before");
  EXPECT_EQ(Debugger.GetText(), "");
  EXPECT_FALSE(std::filesystem::exists(LogPath()));

  OpenPortLog();
  // Opening writes the header to the debugger as well; clearing here leaves just the one line to
  // compare.
  Debugger.Clear();
  PortLog("inside %d", 2);
  // Read while the log is still open, so a line has to reach the file when it is written and not
  // only at closing.
  const std::string Line = LogLines().back();
  EXPECT_EQ(MessageOf(Line), "inside 2");
  // The debugger gets the same line, tagged and ended with a line feed.
  EXPECT_EQ(Debugger.GetText(), "[PdLog] " + Line + "\n");
  ClosePortLog();

  Debugger.Clear();
  PortLog("after %d", 3);
  FDebugLog::Printf("Main", "after");
  EXPECT_EQ(Debugger.GetText(), "");
  const std::string Text = ReadFile(LogPath());
  EXPECT_EQ(Text.find("after"), std::string::npos);
  EXPECT_EQ(MessageOf(LogLines().back()), "--- PARDELL log closed ---");
}

TEST_F(PdLogTest, AnOverlongMessageIsCutAtACharacterBoundaryAndTheLineKept) {
  OpenPortLog();
  std::string Long;
  for (int i = 0; i < 3000; ++i) Long += "\xC3\xA9";  // 6000 bytes of two-byte characters
  // The one-byte "<" marks the line for the search below, and the ">" must be lost in the cut.
  PortLog("<%s>", Long.c_str());
  PortLog("next");
  ClosePortLog();

  const std::vector<std::string> Messages = BodyMessages();
  ASSERT_EQ(Messages.size(), 3u);
  const std::string Cut = Messages[0];
  size_t LineBytes = 0;
  for (const std::string& Line : LogLines()) {
    if (MessageOf(Line)[0] == '<') LineBytes = Line.size();
  }
  // The limit covers the prefix and the message together; the CR LF is already off here.
  EXPECT_LE(LineBytes, (size_t)PdLogMaxLineBytes);
  EXPECT_GE(LineBytes, (size_t)PdLogMaxLineBytes - 1);  // only a split character is dropped
  ASSERT_EQ(Cut[0], '<');
  const std::string Body = Cut.substr(1);
  // An even count means that no two-byte character was split.
  EXPECT_EQ(Body.size() % 2, 0u);
  EXPECT_EQ(Body, Long.substr(0, Body.size()));
  EXPECT_EQ(Messages[1], "next");
}

TEST_F(PdLogTest, TaggedLinesJoinCategoryAndMessageAndKeepPercentSigns) {
  OpenPortLog();
  FDebugLog::Printf("Platform", "Creating window");
  // The percent signs arrive in an argument, so they must come out as they are and not be
  // formatted a second time.
  FDebugLog::Printf("Main", "%s", "50% of %d done");
  FDebugLog::Printf("CPUCount", "%d%%", 100);
  FDebugLog::Printf(nullptr, "no category");
  FDebugLog::Printf("", "empty category");
  FDebugLog::Printf("Main", "%s", std::string(2000, 'x').c_str());
  ClosePortLog();

  const std::vector<std::string> Messages = BodyMessages();
  // Six messages and the closing line.
  ASSERT_EQ(Messages.size(), 7u);
  EXPECT_EQ(Messages[0], "[Platform] Creating window");
  EXPECT_EQ(Messages[1], "[Main] 50% of %d done");
  EXPECT_EQ(Messages[2], "[CPUCount] 100%");
  EXPECT_EQ(Messages[3], "[] no category");
  EXPECT_EQ(Messages[4], "[] empty category");
  // The joined text keeps its first 1,023 characters.
  EXPECT_EQ(Messages[5], "[Main] " + std::string(FDebugLog::MaxLineChars - 7, 'x'));
}

TEST_F(PdLogTest, LinesFromManyThreadsStayWholeAndCarryTheirThread) {
  OpenPortLog();
  constexpr int ThreadCount = 8;
  constexpr int LinesPerThread = 200;
  const std::string Padding(300, '.');
  std::vector<std::thread> Threads;
  for (int Thread = 0; Thread < ThreadCount; ++Thread) {
    Threads.emplace_back([Thread, &Padding] {
      const DWORD Id = appGetCurrentThreadId();
      for (int Line = 0; Line < LinesPerThread; ++Line) {
        // Alternates between the two ways of writing, so that both compete for the same file.
        if (Line % 2) {
          PortLog("tid=%u thread=%d line=%d %s end", Id, Thread, Line, Padding.c_str());
        } else {
          FDebugLog::Printf("EngineLoop", "tid=%u thread=%d line=%d %s end", Id, Thread, Line, Padding.c_str());
        }
      }
    });
  }
  // All writers must finish before the log closes, since a line written after that is dropped and
  // the count below would fall short.
  for (std::thread& Thread : Threads) Thread.join();
  ClosePortLog();

  // The number each thread's next line must carry. Lines of different threads may mix freely, but
  // those of one thread keep their order.
  int NextLine[ThreadCount] = {};
  int Seen = 0;
  for (const std::string& Line : LogLines()) {
    if (Line.find("tid=") == std::string::npos) continue;
    ++Seen;
    unsigned Id = 0;
    int Thread = -1, Number = -1;
    const std::string Message = MessageOf(Line);
    const size_t At = Message.find("tid=");
    ASSERT_EQ(sscanf(Message.c_str() + At, "tid=%u thread=%d line=%d", &Id, &Thread, &Number), 3) << Line;
    // The range is asserted, not just expected, because the number indexes NextLine below.
    ASSERT_GE(Thread, 0);
    ASSERT_LT(Thread, ThreadCount);
    // The time "hh:mm:ss:mmm" takes 12 characters and a space, so the thread field starts at 13.
    EXPECT_EQ(Line.substr(13, ThreadField(Id).size()), ThreadField(Id)) << Line;
    EXPECT_EQ(Number, NextLine[Thread]++) << Line;
    EXPECT_EQ(Message.substr(Message.size() - Padding.size() - 4), Padding + " end") << Line;
  }
  EXPECT_EQ(Seen, ThreadCount * LinesPerThread);
}

TEST_F(PdLogTest, ASecondRunReplacesTheEarlierLog) {
  OpenPortLog();
  PortLog("first run");
  ClosePortLog();
  OpenPortLog();
  OpenPortLog();  // already open: no second header
  PortLog("second run");
  ClosePortLog();

  const std::string Text = ReadFile(LogPath());
  EXPECT_EQ(Text.find("first run"), std::string::npos);
  EXPECT_NE(Text.find("second run"), std::string::npos);
  size_t Headers = 0;
  for (const std::string& Line : LogLines()) Headers += MessageOf(Line) == "GLOAM (64-bit)";
  EXPECT_EQ(Headers, 1u);
}

TEST_F(PdLogTest, TheUserFolderIsMadeOnceAndKept) {
  // SetUp only names the documents folder, so this first call has to make it along with the folder
  // inside.
  const FString Folder = GetPortUserFolder();
  EXPECT_EQ(Folder.GetStdString(), mDocuments + "Gloam/");
  EXPECT_TRUE(std::filesystem::is_directory(mDocuments + "Gloam"));

  // Kept for the process: later calls do not look at the disk again.
  std::filesystem::remove_all(mDocuments);
  // Both the folder on disk and the setting have changed, yet the remembered answer must come
  // back.
  appSetUserFolder(USERFOLDER_Documents, (mFolder + "/Elsewhere/").c_str());
  EXPECT_EQ(GetPortUserFolder(), Folder);
}

TEST_F(PdLogTest, WithoutAUsableUserFolderTheLogGoesToTheCurrentFolder) {
  // The documents folder cannot be made: a plain file stands where its parent should be.
  const std::string Blocker = mFolder + "/blocker";
  std::ofstream(Blocker) << "x";
  appSetUserFolder(USERFOLDER_Documents, (Blocker + "/Documents/").c_str());
  EXPECT_TRUE(GetPortUserFolder().IsEmpty());

  const std::string WorkFolder = mFolder + "/work";
  std::filesystem::create_directories(WorkFolder);
  // The current folder belongs to the whole process, so it is put back before TearDown deletes the
  // one the log was written in.
  const std::filesystem::path Previous = std::filesystem::current_path();
  std::filesystem::current_path(WorkFolder);
  OpenPortLog();
  PortLog("here");
  ClosePortLog();
  std::filesystem::current_path(Previous);

  EXPECT_NE(ReadFile(WorkFolder + "/Gloam.log").find("here"), std::string::npos);
}

TEST_F(PdLogTest, ShortTextsFitOrStayEmpty) {
  struct FCase {
    std::string Text;
    bool bFits;
  };
  // The limit counts characters, not bytes: 31 two-byte characters fit with 62 bytes, while 32
  // plain letters do not.
  const FCase Cases[] = {
      {"\\\\.\\DISPLAY1", true},
      {std::string(31, 'a'), true},
      {std::string(32, 'a'), false},
      {[] { std::string S; for (int i = 0; i < 31; ++i) S += "\xC3\xA9"; return S; }(), true},
      {[] { std::string S; for (int i = 0; i < 32; ++i) S += "\xE2\x82\xAC"; return S; }(), false},
  };
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.Text);
    PdShortText Text;
    // Filled with junk first, so an empty result proves that the formatter ended the text itself.
    memset(Text, 'z', sizeof(Text));
    EXPECT_EQ(FormatShortText(Text, "%s", Case.Text.c_str()), Case.bFits);
    // A text that does not fit is dropped whole, not shortened.
    EXPECT_EQ(std::string(Text), Case.bFits ? Case.Text : std::string());
  }
}

}  // namespace
