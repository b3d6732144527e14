#include "WinError.h"
#include "WinSystem.h"
#include "WinTestFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include <fcntl.h>
#include <spawn.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

class FSystemTest : public ::testing::Test {
 protected:
  void TearDown() override { ClearSystemOverrides(); }
};

TEST_F(FSystemTest, VersionIsTheKernelRelease) {
  FWinVersionInfo Info;
  ASSERT_TRUE(GetVersionEx(&Info));
  struct utsname Name;
  ASSERT_EQ(uname(&Name), 0);
  const std::string Prefix = std::to_string(Info.MajorVersion) + "." + std::to_string(Info.MinorVersion) + "." +
                             std::to_string(Info.BuildNumber);
  EXPECT_EQ(std::string(Name.release).compare(0, Prefix.size(), Prefix), 0) << Name.release;
  EXPECT_GT(Info.MajorVersion, 0u);
  EXPECT_EQ(Info.ProductType, VER_NT_WORKSTATION);
  EXPECT_FALSE(GetVersionEx(nullptr));
}

TEST_F(FSystemTest, MemoryFiguresArePlausible) {
  FMemoryStatusEx Status;
  ASSERT_TRUE(GlobalMemoryStatusEx(&Status));
  EXPECT_GT(Status.TotalPhys, 64ull << 20);
  EXPECT_GT(Status.AvailPhys, 0u);
  EXPECT_LE(Status.AvailPhys, Status.TotalPhys);
  EXPECT_LE(Status.MemoryLoad, 100u);
  EXPECT_GE(Status.TotalPageFile, Status.TotalPhys);
  EXPECT_GE(Status.AvailPageFile, Status.AvailPhys);
  EXPECT_GT(Status.TotalVirtual, Status.TotalPhys / 2);
  EXPECT_GT(Status.AvailVirtual, 0u);
  EXPECT_LT(Status.AvailVirtual, Status.TotalVirtual);  // the test itself is mapped

  FMemoryStatusEx Wrong;
  Wrong.Length = 12;
  SetLastError(0);
  EXPECT_FALSE(GlobalMemoryStatusEx(&Wrong));
  EXPECT_EQ(GetLastError(), (uint32_t)ERROR_INVALID_PARAMETER);
}

TEST_F(FSystemTest, SystemInfoAgreesWithTheSystem) {
  FSystemInfo Info;
  GetSystemInfo(&Info);
  EXPECT_EQ(Info.PageSize, (uint32_t)sysconf(_SC_PAGESIZE));
  EXPECT_GE(Info.NumberOfProcessors, 1u);
  EXPECT_NE(Info.ActiveProcessorMask, 0u);
  EXPECT_LE((uint32_t)__builtin_popcountll(Info.ActiveProcessorMask), Info.NumberOfProcessors);
  EXPECT_LT(Info.MinimumApplicationAddress, Info.MaximumApplicationAddress);
#if defined(__x86_64__)
  EXPECT_EQ(Info.ProcessorArchitecture, PROCESSOR_ARCHITECTURE_AMD64);
#endif
}

TEST_F(FSystemTest, OverridesApplyAndClear) {
  FWinVersionInfo RealVersion;
  GetVersionEx(&RealVersion);
  SetVersionInfoOverride(FWinVersionInfo{6, 1, 7601, VER_NT_SERVER});
  FWinVersionInfo Version;
  GetVersionEx(&Version);
  EXPECT_EQ(Version.MinorVersion, 1u);
  EXPECT_EQ(Version.BuildNumber, 7601u);
  EXPECT_EQ(Version.ProductType, VER_NT_SERVER);
  ClearVersionInfoOverride();
  GetVersionEx(&Version);
  EXPECT_EQ(Version.BuildNumber, RealVersion.BuildNumber);

  FMemoryStatusEx Fake;
  Fake.Length = 0;  // the override's own length does not matter
  Fake.TotalPhys = 8ull << 30;
  SetMemoryStatusOverride(Fake);
  FMemoryStatusEx Memory;
  ASSERT_TRUE(GlobalMemoryStatusEx(&Memory));
  EXPECT_EQ(Memory.TotalPhys, 8ull << 30);
  EXPECT_EQ(Memory.Length, sizeof(FMemoryStatusEx));

  FSystemInfo FakeInfo;
  FakeInfo.NumberOfProcessors = 3;
  SetSystemInfoOverride(FakeInfo);
  FSystemInfo Info;
  GetSystemInfo(&Info);
  EXPECT_EQ(Info.NumberOfProcessors, 3u);

  SetCommandLineOverride("\"C:\\Game\\Gloam.exe\" -benchmark");
  EXPECT_STREQ(GetCommandLine(), "\"C:\\Game\\Gloam.exe\" -benchmark");
  SetExecutablePathOverride("/opt/gloam/Gloam");
  EXPECT_EQ(GetExecutablePath(), "/opt/gloam/Gloam");
  SetComputerNameOverride("RIG");
  SetUserNameOverride("player");
  char Name[32];
  uint32_t Size = sizeof(Name);
  ASSERT_TRUE(GetComputerName(Name, &Size));
  EXPECT_STREQ(Name, "RIG");
  Size = sizeof(Name);
  ASSERT_TRUE(GetUserName(Name, &Size));
  EXPECT_STREQ(Name, "player");

  ClearSystemOverrides();
  ASSERT_TRUE(GlobalMemoryStatusEx(&Memory));
  EXPECT_NE(Memory.TotalPhys, 8ull << 30);
  GetSystemInfo(&Info);
  EXPECT_EQ(Info.PageSize, (uint32_t)sysconf(_SC_PAGESIZE));
  EXPECT_EQ(GetExecutablePath(), std::filesystem::read_symlink("/proc/self/exe").string());
  char Host[256] = {};
  gethostname(Host, sizeof(Host) - 1);
  Size = sizeof(Name);
  if (strlen(Host) < sizeof(Name)) {
    ASSERT_TRUE(GetComputerName(Name, &Size));
    EXPECT_STREQ(Name, Host);
  }
}

TEST_F(FSystemTest, NameBuffersFollowTheirSizeRules) {
  SetComputerNameOverride("HOST");
  SetUserNameOverride("user");
  char Buffer[8];
  // The computer name's size excludes the terminator on success.
  uint32_t Size = sizeof(Buffer);
  ASSERT_TRUE(GetComputerName(Buffer, &Size));
  EXPECT_EQ(Size, 4u);
  Size = 4;
  EXPECT_FALSE(GetComputerName(Buffer, &Size));
  EXPECT_EQ(GetLastError(), (uint32_t)ERROR_BUFFER_OVERFLOW);
  EXPECT_EQ(Size, 5u);
  // The user name's includes it.
  Size = sizeof(Buffer);
  ASSERT_TRUE(GetUserName(Buffer, &Size));
  EXPECT_EQ(Size, 5u);
  Size = 0;
  EXPECT_FALSE(GetUserName(nullptr, &Size));
  EXPECT_EQ(GetLastError(), (uint32_t)ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(Size, 5u);
  EXPECT_FALSE(GetUserName(Buffer, nullptr));
}

TEST_F(FSystemTest, GuidsAreRandomVersionFour) {
  std::set<std::string> Seen;
  for (int Index = 0; Index < 64; ++Index) {
    FWinGuid Guid;
    ASSERT_EQ(CoCreateGuid(&Guid), S_OK);
    EXPECT_EQ(Guid.Data3 >> 12, 4);
    EXPECT_EQ(Guid.Data4[0] & 0xC0, 0x80);
    Seen.insert(std::string((const char*)&Guid, sizeof(Guid)));
  }
  EXPECT_EQ(Seen.size(), 64u);
  EXPECT_EQ(CoCreateGuid(nullptr), E_INVALIDARG);
}

// Run by CommandLineQuotesArguments in a child started with awkward arguments.
TEST(SystemChild, DISABLED_WriteCommandLine) {
  const char* Out = getenv("GLOAM_TEST_COMMAND_LINE_FILE");
  ASSERT_NE(Out, nullptr);
  WriteTextFile(Out, GetCommandLine());
}

TEST_F(FSystemTest, CommandLineQuotesArgumentsAsWindowsReadsThem) {
  FTestFolder Folder;
  const std::string OutFile = Folder / "line.txt";
  const std::string Program = std::filesystem::read_symlink("/proc/self/exe").string();
  std::vector<std::string> Arguments = {Program,
                                        "--gtest_filter=SystemChild.DISABLED_WriteCommandLine",
                                        "--gtest_also_run_disabled_tests",
                                        "plain",
                                        "two words",
                                        "say \"hi\"",
                                        "C:\\Program Files\\",
                                        "back\\slash\\",
                                        ""};
  std::vector<char*> Argv;
  for (std::string& Argument : Arguments) Argv.push_back(Argument.data());
  Argv.push_back(nullptr);
  setenv("GLOAM_TEST_COMMAND_LINE_FILE", OutFile.c_str(), 1);
  posix_spawn_file_actions_t Actions;
  posix_spawn_file_actions_init(&Actions);
  posix_spawn_file_actions_addopen(&Actions, 1, "/dev/null", O_WRONLY, 0);  // the child's test report
  pid_t Child = 0;
  const int Spawned = posix_spawn(&Child, Program.c_str(), &Actions, nullptr, Argv.data(), environ);
  posix_spawn_file_actions_destroy(&Actions);
  unsetenv("GLOAM_TEST_COMMAND_LINE_FILE");
  ASSERT_EQ(Spawned, 0);
  int Status = 0;
  ASSERT_EQ(waitpid(Child, &Status, 0), Child);
  ASSERT_TRUE(WIFEXITED(Status) && WEXITSTATUS(Status) == 0);
  const std::string Quoted = Program.find(' ') == std::string::npos ? Program : "\"" + Program + "\"";
  EXPECT_EQ(ReadTextFile(OutFile), Quoted +
                                       " --gtest_filter=SystemChild.DISABLED_WriteCommandLine"
                                       " --gtest_also_run_disabled_tests plain \"two words\" \"say \\\"hi\\\"\""
                                       " \"C:\\Program Files\\\\\" back\\slash\\ \"\"");
}

}  // namespace

namespace {

TEST_F(FSystemTest, AStartedProcessGetsItsArgumentsAndAMissingOneIsReported) {
  const char* Root = getenv("GLOAM_TEST_ROOT");
  const std::string Output = std::string(Root && *Root ? Root : "/tmp") + "/spawned-" + std::to_string(getpid());
  unlink(Output.c_str());
  const std::string CommandLine = "-c \"echo $0 $1 > " + Output + "\" one \"two words\"";
  ASSERT_TRUE(CreateProcess("/bin/sh", CommandLine.c_str(), true, DETACHED_PROCESS | NORMAL_PRIORITY_CLASS));
  std::string Text;
  for (int Wait = 0; Wait < 500; ++Wait) {
    FILE* File = fopen(Output.c_str(), "r");
    char Line[64] = {};
    if (File) {
      const bool bRead = fgets(Line, sizeof(Line), File) != nullptr;
      fclose(File);
      if (bRead) {
        Text = Line;
        break;
      }
    }
    usleep(10000);
  }
  EXPECT_EQ(Text, "one two words\n");
  unlink(Output.c_str());

  EXPECT_FALSE(CreateProcess("../Win32/NoSuchProgram", "-nolauncher", true, DETACHED_PROCESS));
  EXPECT_EQ(GetLastError(), (uint32_t)ERROR_FILE_NOT_FOUND);
  EXPECT_FALSE(CreateProcess("", "", true, 0));
}

}  // namespace
