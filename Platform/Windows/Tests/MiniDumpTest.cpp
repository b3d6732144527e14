/*
 * Writes crash dumps with WriteMiniDump, reads them back with ReadMiniDump and compares the two.
 * One test lets a child process fault, so that the dump is written from inside an exception
 * filter; the others call the writer directly with hand-made records or none. The layout test
 * reads raw bytes instead of using the reader, because an error made alike in writer and reader
 * would cancel out. Each test keeps its files in a folder of its own.
 */
#include "NoCoreDumps.h"
#include "WinCrash.h"
#include "WinMiniDump.h"
#include "WinSystem.h"
#include "WinTestFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>

#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The exception filter takes no user argument, so the path reaches it through this buffer. It is
// filled before the fault, which spares the filter from building a string in a crashing process.
char GDumpPath[4096];

// Declining after the dump is written lets the fault run on and end the process by its signal,
// which the test expects to see.
int32_t DumpAndDecline(FExceptionPointers* Pointers) {
  WriteMiniDump(GDumpPath, Pointers->ExceptionRecord, Pointers->ContextRecord);
  return EXCEPTION_CONTINUE_SEARCH;
}

TEST(MiniDumpDeathTest, DumpOfARealFaultReadsBack) {
  FTestFolder Folder;
  const std::string Path = Folder / "Gloam64_4118.dmp";
  snprintf(GDumpPath, sizeof(GDumpPath), "%s", Path.c_str());
  // The block runs in a child process, so the filter and the fault do not touch the test program.
  // The parent then reads the file the child left.
  EXPECT_EXIT(
      {
        NoCoreDumps();
        SetUnhandledExceptionFilter(DumpAndDecline);
        RaiseException(EXCEPTION_ACCESS_VIOLATION);
      },
      ::testing::KilledBySignal(SIGSEGV), "");

  FMiniDump Dump;
  std::string Error;
  ASSERT_TRUE(ReadMiniDump(Path, Dump, &Error)) << Error;
  EXPECT_EQ(Dump.Version, (uint32_t)MINIDUMP_FORMAT_VERSION);
  EXPECT_NE(Dump.ProcessId, (uint32_t)getpid());  // the child's
  EXPECT_EQ(Dump.ThreadId, Dump.ProcessId);       // its main thread
  EXPECT_EQ(Dump.Record.Signal, SIGSEGV);
#if defined(__x86_64__)
  EXPECT_EQ(Dump.Record.ExceptionCode, EXCEPTION_ACCESS_VIOLATION);
  // For an access violation the first parameter tells the kind of access; 1 is a write.
  EXPECT_EQ(Dump.Record.ExceptionInformation[0], 1u);
  ASSERT_TRUE(Dump.Context.bValid);
  // The instruction that faulted is the exception's address, and the stack copy begins at the
  // stack pointer of that moment.
  EXPECT_EQ(Dump.Context.Rip, Dump.Record.ExceptionAddress);
  EXPECT_EQ(Dump.StackAddress, Dump.Context.Rsp);
  EXPECT_GT(Dump.Stack.size(), 256u);
  EXPECT_LE(Dump.Stack.size(), (size_t)MINIDUMP_MAX_STACK_BYTES);
#endif
  bool bProgram = false, bLibc = false;
  for (const FMiniDumpModule& Module : Dump.Modules) {
    bProgram = bProgram || Module.Path == GetExecutablePath();
    bLibc = bLibc || Module.Path.find("libc.so") != std::string::npos;
    EXPECT_GT(Module.Size, 0u) << Module.Path;
  }
  EXPECT_TRUE(bProgram);
  EXPECT_TRUE(bLibc);
  struct stat Info;
  ASSERT_EQ(stat(Path.c_str(), &Info), 0);
  EXPECT_EQ(Info.st_mode & 0777, 0600u);  // it holds the process's memory
}

// Two pages, the second unreadable; the stack copy must stop at the boundary without faulting.
TEST(MiniDump, StackCopyStopsAtUnreadableMemory) {
  const size_t Page = (size_t)sysconf(_SC_PAGESIZE);
  // Two pages for the boundary and behind them room for the largest copy, so that the case
  // starting at the third page can reach the full limit.
  const size_t Pages = MINIDUMP_MAX_STACK_BYTES / Page + 2;
  uint8_t* Memory =
      static_cast<uint8_t*>(mmap(nullptr, Pages * Page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
  ASSERT_NE(Memory, MAP_FAILED);
  // Must come before mprotect, as the second page cannot be written afterwards. Seven is odd, so
  // 256 bytes in a row all differ and a copy shifted by a few bytes is noticed.
  for (size_t Index = 0; Index < Pages * Page; ++Index) Memory[Index] = (uint8_t)(Index * 7);
  ASSERT_EQ(mprotect(Memory + Page, Page, PROT_NONE), 0);
  const uint64_t Base = (uint64_t)(uintptr_t)Memory;

  struct FCase {
    uint64_t StackPointer;
    size_t Expected;
  } const Cases[] = {
      {Base + Page - 100, 100},                       // up to the unreadable page
      {Base + Page + 8, 0},                           // inside it
      {Base + 2 * Page, MINIDUMP_MAX_STACK_BYTES},    // all readable
      {16, 0},                                        // nowhere
  };
  FTestFolder Folder;
  for (const FCase& Case : Cases) {
    FContextRecord Context = {};
    Context.bValid = true;
    Context.Rsp = Case.StackPointer;
    // The same file is written in each round. The last dump has no stack bytes and follows the
    // largest one, so the writer must replace the old contents; the reader refuses bytes left over
    // at the end.
    ASSERT_TRUE(WriteMiniDump((Folder / "stack.dmp").c_str(), nullptr, &Context));
    FMiniDump Dump;
    ASSERT_TRUE(ReadMiniDump(Folder / "stack.dmp", Dump));
    EXPECT_EQ(Dump.Stack.size(), Case.Expected) << std::hex << Case.StackPointer - Base;
    // Where nothing was copied the address itself may be unreadable, and memcmp would fault on it.
    if (!Dump.Stack.empty()) {
      EXPECT_EQ(memcmp(Dump.Stack.data(), (const void*)(uintptr_t)Case.StackPointer, Dump.Stack.size()), 0);
    }
  }
  munmap(Memory, Pages * Page);
}

TEST(MiniDump, LayoutMatchesTheDocumentedOffsets) {
  FExceptionRecord Record = {};
  Record.ExceptionCode = EXCEPTION_INT_DIVIDE_BY_ZERO;
  Record.ExceptionFlags = 0;
  Record.Signal = SIGFPE;
  Record.SignalCode = 1;
  // Eight different bytes, so a wrong byte order or a shortened field shows.
  Record.ExceptionAddress = 0x1122334455667788ull;
  FContextRecord Context = {};
  Context.bValid = true;
  Context.Rax = 0xAAAA;
  Context.EFlags = 0x246;
  Context.Rsp = 8;  // unreadable: no stack bytes
  FTestFolder Folder;
  const std::string Path = Folder / "layout.dmp";
  ASSERT_TRUE(WriteMiniDump(Path.c_str(), &Record, &Context));
  const std::string Bytes = ReadTextFile(Path);
  // Puts a number together from its lowest byte up: the bytes 12 00 00 00 give 18. The cast to
  // uint8_t keeps a byte above 0x7F from being sign-extended over the higher ones.
  auto At = [&Bytes](size_t Offset, size_t Size) {
    uint64_t Value = 0;
    for (size_t Index = 0; Index < Size; ++Index) Value |= (uint64_t)(uint8_t)Bytes[Offset + Index] << (8 * Index);
    return Value;
  };
  // Covers the fixed offsets read below, the last of which ends at 88 + 18 * 8 + 8 + 4 = 244.
  ASSERT_GT(Bytes.size(), 260u);
  // The length is given because the text contains zero bytes, at which a plain C string would end.
  EXPECT_EQ(Bytes.substr(0, 8), std::string("GLDMP1\0\0", 8));
  EXPECT_EQ(At(8, 4), 1u);
  EXPECT_EQ(At(12, 4), (uint64_t)getpid());
  EXPECT_EQ(At(20, 4), EXCEPTION_INT_DIVIDE_BY_ZERO);
  EXPECT_EQ(At(28, 4), (uint64_t)SIGFPE);
  EXPECT_EQ(At(40, 8), 0x1122334455667788ull);
  // The number of registers, 8 bytes each from offset 88: the first at 88, the last at 88 + 17 * 8
  // = 224, and the stack address right after them at 232.
  EXPECT_EQ(At(80, 4), 18u);
  EXPECT_EQ(At(88, 8), 0xAAAAu);           // rax first
  EXPECT_EQ(At(88 + 17 * 8, 8), 0x246u);   // eflags last
  EXPECT_EQ(At(88 + 18 * 8, 8), 8u);       // the stack address
  EXPECT_EQ(At(88 + 18 * 8 + 8, 4), 0u);   // and no bytes of it
  EXPECT_EQ(Bytes.substr(Bytes.size() - 18), std::string(18, '\0'));  // the list's end record
}

TEST(MiniDump, WithoutExceptionOrRegistersStillListsModules) {
  FTestFolder Folder;
  // Both pointers may be null. The dump then reads back with exception code 0, invalid registers
  // and no stack, but still with its modules.
  ASSERT_TRUE(WriteMiniDump((Folder / "plain.dmp").c_str(), nullptr, nullptr));
  FMiniDump Dump;
  ASSERT_TRUE(ReadMiniDump(Folder / "plain.dmp", Dump));
  EXPECT_EQ(Dump.Record.ExceptionCode, 0u);
  EXPECT_FALSE(Dump.Context.bValid);
  EXPECT_TRUE(Dump.Stack.empty());
  EXPECT_FALSE(Dump.Modules.empty());
  // The writer does not create missing folders; it reports failure.
  EXPECT_FALSE(WriteMiniDump((Folder / "no/such/folder.dmp").c_str(), nullptr, nullptr));
  EXPECT_FALSE(WriteMiniDump("", nullptr, nullptr));
}

TEST(MiniDump, ReaderRejectsDamagedFiles) {
  FTestFolder Folder;
  const std::string Path = Folder / "good.dmp";
  FContextRecord Context = {};
  Context.bValid = true;
  int Local = 0;
  // Points into the live stack so that the dump holds real stack bytes. They start at offset 244,
  // which puts the cut at 300 inside them.
  Context.Rsp = (uint64_t)(uintptr_t)&Local;
  ASSERT_TRUE(WriteMiniDump(Path.c_str(), nullptr, &Context));
  const std::string Good = ReadTextFile(Path);
  FMiniDump Dump;
  // The undamaged file has to be accepted first, or the refusals below would prove nothing.
  ASSERT_TRUE(ReadMiniDump(Path, Dump));

  std::string WrongVersion = Good;
  // The lowest byte of the version, turning 1 into 2.
  WrongVersion[8] = 2;
  // The cuts fall in different parts: 7 inside the 8-byte signature, 60 ahead of the registers at
  // 88. One byte too many is refused as well as one too few.
  const std::string Damaged[] = {
      "",
      Good.substr(0, 7),
      Good.substr(0, 60),
      Good.substr(0, 300),            // inside the stack bytes
      Good.substr(0, Good.size() - 1),  // inside the end record
      Good + "x",
      "GLDMP2" + Good.substr(6),
      WrongVersion,
  };
  for (const std::string& Text : Damaged) {
    WriteTextFile(Folder / "bad.dmp", Text);
    // New in each round, so a message from an earlier file cannot satisfy the check.
    std::string Error;
    EXPECT_FALSE(ReadMiniDump(Folder / "bad.dmp", Dump, &Error)) << Text.size();
    EXPECT_FALSE(Error.empty());
  }
  EXPECT_FALSE(ReadMiniDump(Folder / "missing.dmp", Dump));
}

}  // namespace
