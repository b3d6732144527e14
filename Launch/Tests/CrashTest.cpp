/*
 * Checks what a crash leaves behind: one line in the port log, one Steam minidump and one dump
 * file named from the local time. The first tests call the naming functions, filters and module
 * logger directly on a made-up exception record, reading the results from the test's own process.
 * The later ones run WinMain in a child process with a loop that fails in its tick; the parent
 * judges how the child ended and then reads the files it left in the test folder.
 */
#include "LaunchCrash.h"

#include "LaunchEngineLoop.h"
#include "LaunchMain.h"
#include "LaunchTestFolder.h"
#include "NoCoreDumps.h"
#include "PdApp.h"
#include "PdLog.h"
#include "SteamApi.h"
#include "UnCString.h"
#include "UnClock.h"
#include "WinMiniDump.h"
#include "WinModules.h"
#include "WinMonitor.h"
#include "WinSystem.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

const char* const CrashLine = "[Crash] Game crashed with exception: 0xc0000005";
const char* const SteamLine = "code=0xc0000005 build=4118064 comment=v4118064";

// The weekday, the third field of the time, and the milliseconds, the last, never reach the name:
// {2014, 2, 2, 25, 13, 5, 9, 0} becomes 2014.02.25-13.05.09, with each part after the year padded
// to two digits. The folder is put in front as it stands, so it must bring its own closing slash,
// and an empty one leaves a bare file name.
TEST(CrashNamesTest, DumpNameAndMinidumpComment) {
  struct FCase {
    const char* Folder;
    FSystemTime Time;
    const char* Expected;
  } const Cases[] = {
      {"/home/player/Documents/Gloam/", {2014, 2, 2, 25, 13, 5, 9, 0},
       "/home/player/Documents/Gloam/Gloam64_4118_2014.02.25-13.05.09.dmp"},
      {"", {2015, 1, 4, 1, 0, 0, 0, 999}, "Gloam64_4118_2015.01.01-00.00.00.dmp"},
      {"/g/", {2023, 12, 0, 31, 23, 59, 59, 0}, "/g/Gloam64_4118_2023.12.31-23.59.59.dmp"},
  };
  for (const FCase& Case : Cases) {
    EXPECT_EQ(std::string(*FormatCrashDumpPath(FString(Case.Folder), Case.Time)), Case.Expected);
  }

  EXPECT_EQ(MinidumpVersionTag, 4118064);
  ANSICHAR Comment[32];
  FormatMinidumpComment(Comment);
  EXPECT_STREQ(Comment, "v4118064");
}

class CrashRecordTest : public FLaunchFolderTest {
protected:
  void SetUp() override {
    FLaunchFolderTest::SetUp();
    mRecord = {};
    mRecord.ExceptionCode = 0xC0000005u;
    mRecord.Signal = SIGSEGV;
    mContext = {};
    // Points into the fixture itself, so the record stays valid for the whole test and keeps one
    // address across repeated filter calls.
    mPointers = {&mRecord, &mContext};
  }
  void TearDown() override {
    CrashDumpPath[0] = 0;
    PdApp_Shutdown();
    // The remembered crash outlives the test. A later fixture could sit at the same address, and
    // its first crash would then pass for one already recorded.
    ForgetFrameCrashRecord();
    FLaunchFolderTest::TearDown();
  }

  FExceptionRecord mRecord;
  FContextRecord mContext;
  FExceptionPointers mPointers;
};

TEST_F(CrashRecordTest, TheDumpIsNamedInThePortUserFolderFromTheLocalTime) {
  FScopedFakeClock Clock;
  ASSERT_TRUE(Clock.SetLocalTime(2014, 2, 25, 13, 5, 9, 0));
  NameCrashDump();
  EXPECT_EQ(std::string(CrashDumpPath), UserFolder() + "Gloam64_4118_2014.02.25-13.05.09.dmp");

  // A documents folder so deep that the name would not fit: no dump rather than one at a cut path.
  std::string Deep = mFolder;
  while (Deep.size() < CrashDumpPathChars) Deep += "/" + std::string(200, 'd');
  // Each pass of the loop adds 201 characters, a slash and a name short enough for the usual
  // 255-byte limit on one folder name, until the folder alone fills the path buffer.
  ASSERT_TRUE(fs::create_directories(Deep));
  appSetUserFolder(USERFOLDER_Documents, (Deep + "/").c_str());
  ResetPortUserFolder();
  // Shows that the deep folder itself is usable, so the empty name below comes from the length and
  // not from a missing folder.
  ASSERT_FALSE(GetPortUserFolder().IsEmpty());
  NameCrashDump();
  // The name from the first call must be gone too, or a crash would be written to a stale path.
  EXPECT_STREQ(CrashDumpPath, "");

  // Without a usable port user folder the dump goes to the current folder.
  const std::string Blocker = mFolder + "/not-a-folder";
  // A plain file stands where a folder is needed, so nothing can be created beneath it, even when
  // the tests run as root.
  std::ofstream(Blocker) << "x";
  appSetUserFolder(USERFOLDER_Documents, (Blocker + "/").c_str());
  ResetPortUserFolder();
  NameCrashDump();
  EXPECT_STREQ(CrashDumpPath, "Gloam64_4118_2014.02.25-13.05.09.dmp");
}

TEST_F(CrashRecordTest, TheFilterLogsHandsSteamItsMinidumpAndWritesTheOwnDump) {
  OpenPortLog();
  const std::string DumpPath = UserFolder() + "crash.dmp";
  appStrcpy(CrashDumpPath, DumpPath.c_str());
  // With Direct3D 11 the display's mode is left alone.
  const uint32_t RestoresBefore = GetDisplaySettingsRestoreCount();

  // The filter records the crash but does not claim to have handled it, so the search for a
  // handler goes on.
  EXPECT_EQ(GameCrashExceptionFilter(&mPointers), EXCEPTION_CONTINUE_SEARCH);

  EXPECT_EQ(GetDisplaySettingsRestoreCount(), RestoresBefore);
  EXPECT_EQ(CountMessages(CrashLine), 1);
  const std::vector<FSteamClient::FMiniDumpRecord> Dumps = FSteamClient::Get().GetMiniDumps();
  ASSERT_EQ(Dumps.size(), 1u);
  EXPECT_EQ(Dumps[0].ExceptionCode, 0xC0000005u);
  EXPECT_EQ(Dumps[0].BuildId, 4118064u);
  EXPECT_EQ(Dumps[0].ExceptionInfo, &mPointers);
  EXPECT_EQ(Dumps[0].Comment, "v4118064");
  FMiniDump Dump;
  std::string Error;
  ASSERT_TRUE(ReadMiniDump(DumpPath, Dump, &Error)) << Error;
  EXPECT_EQ(Dump.Record.ExceptionCode, 0xC0000005u);
  EXPECT_EQ(Dump.ProcessId, (uint32_t)getpid());

  // A dump file that cannot be created is skipped; the log line and Steam's minidump are not.
  appStrcpy(CrashDumpPath, (mFolder + "/missing/crash.dmp").c_str());
  // Called directly, the filter records the same pointers again; leaving out repeats is the work
  // of RecordCrashInFrame and UnhandledCrashFilter together.
  EXPECT_EQ(GameCrashExceptionFilter(&mPointers), EXCEPTION_CONTINUE_SEARCH);
  EXPECT_EQ(CountMessages(CrashLine), 2);
  EXPECT_EQ(FSteamClient::Get().GetMiniDumpCount(), 2);
  EXPECT_FALSE(fs::exists(mFolder + "/missing"));

  // While Mantle renders the desktop's mode comes back from the registry.
  static int SomeDevice;
  // Only the address matters: a non-null device marks Mantle as the active renderer, and no real
  // device stands behind it.
  GPdApp.mMantleDevice = reinterpret_cast<MantleDevice*>(&SomeDevice);
  GameCrashExceptionFilter(&mPointers);
  EXPECT_EQ(GetDisplaySettingsRestoreCount(), RestoresBefore + 1);
  EXPECT_EQ(CountMessages(CrashLine), 3);
}

TEST_F(CrashRecordTest, ACrashAFrameRecordedIsNotRecordedAgainByTheUnhandledFilter) {
  OpenPortLog();
  EXPECT_EQ(RecordCrashInFrame(&mPointers), EXCEPTION_CONTINUE_SEARCH);
  EXPECT_EQ(UnhandledCrashFilter(&mPointers), EXCEPTION_CONTINUE_SEARCH);
  EXPECT_EQ(FSteamClient::Get().GetMiniDumpCount(), 1);

  // Another exception, or the same record after a frame handled it, is a new crash.
  FExceptionRecord Other = mRecord;
  // Other holds the same values as mRecord at another address, so equal contents do not make two
  // crashes one.
  FExceptionPointers OtherPointers = {&Other, &mContext};
  RecordCrashInFrame(&mPointers);
  UnhandledCrashFilter(&OtherPointers);
  // One record from the first pair, one from the second RecordCrashInFrame, which records even a
  // crash it has seen, and one for the other exception.
  EXPECT_EQ(FSteamClient::Get().GetMiniDumpCount(), 3);
  ForgetFrameCrashRecord();
  UnhandledCrashFilter(&mPointers);
  EXPECT_EQ(FSteamClient::Get().GetMiniDumpCount(), 4);
  EXPECT_EQ(CountMessages(CrashLine), 4);
}

TEST_F(CrashRecordTest, TheModuleListIsWrittenOnceInLoadOrder) {
  OpenPortLog();
  const size_t Before = PortLogMessages().size();
  LogLoadedModules();
  const std::vector<std::string> Messages = PortLogMessages();
  const std::vector<std::string> Written(Messages.begin() + (long)Before, Messages.end());

  // A heading, one indented line for each module with its name cut to 255 characters, and an empty
  // line to close. Comparing the whole tail of the log also catches a list written twice.
  std::vector<std::string> Expected = {"[DLL] Modules loaded:"};
  for (const FLoadedModule& Module : GetLoadedModules()) Expected.push_back("\t\t " + Module.Name.substr(0, 255));
  Expected.push_back("");
  // Heading and closing line make two, so more than three means at least two modules; with fewer
  // the order would prove nothing.
  ASSERT_GT(Expected.size(), 3u);
  EXPECT_EQ(Written, Expected);
}

// ---- Crashes of a whole run, in a child process ----

void CrashHere() { RaiseException(EXCEPTION_ACCESS_VIOLATION); }
// The guarded main's frame covers its own thread only, so a crash on the worker can reach nothing
// but the unhandled filter. The join keeps the main thread waiting until the process dies.
void CrashOnAnotherThread() {
  std::thread Worker([] { RaiseException(EXCEPTION_ACCESS_VIOLATION); });
  Worker.join();
}
void FailFatally() { appErrorf("Out of %s", "memory"); }

// An engine loop that only opens the port log and then runs one tick.
class FCrashingLoop : public FEngineLoop {
public:
  explicit FCrashingLoop(void (*_Tick)()) : TickFunction(_Tick) {}
  // Stands in for the whole start-up, but the log must be open before the tick, or the crash line
  // would have nowhere to go.
  INT PreInit(const TCHAR*) override {
    OpenPortLog();
    return 0;
  }
  INT Init() override { return 0; }
  void Tick() override { TickFunction(); }
  void (*TickFunction)();
};

// What the child runs: the program's entry with that loop, at a known local time.
void RunCrashingGame(const char* _CmdLine, void (*_Tick)()) {
  NoCoreDumps();
  // Never deleted, so the clock stays fixed until the process dies. It is set before WinMain
  // because the dump's name is built from it and the parent looks for exactly that name.
  static FScopedFakeClock* Clock = new FScopedFakeClock();
  Clock->SetLocalTime(2014, 2, 25, 13, 5, 9, 0);
  SetCommandLineOverride(_CmdLine);
  WinMain(nullptr, nullptr, "", SW_SHOWNORMAL, new FCrashingLoop(_Tick));
}

class CrashRunTest : public FLaunchFolderTest {
protected:
  std::string DumpPath() const { return UserFolder() + "Gloam64_4118_2014.02.25-13.05.09.dmp"; }
  // All cases share one folder and one fixed time, hence one dump path. Without this, the files of
  // an earlier case could satisfy the checks of the next. Errors are ignored because the first
  // case finds nothing to remove.
  void ForgetRun() {
    std::error_code Ignored;
    fs::remove_all(UserFolder(), Ignored);
    fs::remove(mFolder + "/minidumps.txt", Ignored);
  }
};

TEST_F(CrashRunTest, ACrashIsRecordedOnceWithAndWithoutTheInnerFrame) {
  struct FCase {
    const char* Name;
    const char* CmdLine;
    void (*Tick)();
    std::function<bool(int)> Ends;
    const char* Output;
  } const Cases[] = {
      // The guarded main handles it; the exit guard ends the process with the signal's code.
      {"inner frame", "Gloam.exe", &CrashHere, testing::ExitedWithCode(128 + SIGSEGV), "^$"},
      {"no inner frame", "Gloam.exe -noinnerexception", &CrashHere, testing::KilledBySignal(SIGSEGV), "^$"},
      {"another thread", "Gloam.exe", &CrashOnAnotherThread, testing::KilledBySignal(SIGSEGV), "^$"},
  };
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    ForgetRun();
    // The child's memory is lost with it, so the checks below rely on files alone. The pattern
    // "^$" also demands that the child print nothing to its error output.
    EXPECT_EXIT(RunCrashingGame(Case.CmdLine, Case.Tick), Case.Ends, Case.Output);

    EXPECT_EQ(CountMessages(CrashLine), 1);
    EXPECT_EQ(SteamMiniDumpLines(), std::vector<std::string>{SteamLine});
    FMiniDump Dump;
    std::string Error;
    ASSERT_TRUE(ReadMiniDump(DumpPath(), Dump, &Error)) << Error;
    EXPECT_EQ(Dump.Record.ExceptionCode, 0xC0000005u);
    // The crash line is the log's last: nothing touches the log after a crash.
    const std::vector<std::string> Messages = PortLogMessages();
    ASSERT_FALSE(Messages.empty());
    EXPECT_EQ(Messages.back(), CrashLine);
  }
}

TEST_F(CrashRunTest, AFatalErrorReportsAndEndsInOneCrashRecord) {
  // The exit code follows the abort signal, 128 + 6 = 134 on Linux, while the log, Steam and the
  // dump carry the exception code. The pattern checks that the message was formatted before it was
  // printed.
  EXPECT_EXIT(RunCrashingGame("Gloam.exe", &FailFatally), testing::ExitedWithCode(128 + SIGABRT), "Out of memory");
  // The port log carries the crash's line; the report is the engine log's and the terminal's.
  EXPECT_EQ(PortLogMessages().back(), "[Crash] Game crashed with exception: 0xe0474c01");
  EXPECT_EQ(CountMessages("[Crash] Game crashed with exception: 0xe0474c01"), 1);
  EXPECT_EQ(SteamMiniDumpLines(), std::vector<std::string>{"code=0xe0474c01 build=4118064 comment=v4118064"});
  FMiniDump Dump;
  ASSERT_TRUE(ReadMiniDump(DumpPath(), Dump));
  EXPECT_EQ(Dump.Record.ExceptionCode, (uint32_t)EXCEPTION_GLOAM_ABORT);
}

}  // namespace
