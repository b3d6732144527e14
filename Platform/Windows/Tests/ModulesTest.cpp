#include "WinError.h"
#include "WinDxgi.h"
#include "WinModules.h"
#include "WinProcessor.h"
#include "WinSystem.h"

#include <gtest/gtest.h>

#include <cstring>

#include <unistd.h>

namespace {

TEST(LoadedModules, ListHoldsTheProgramAndItsLibraries) {
  const std::vector<FLoadedModule> Modules = GetLoadedModules();
  ASSERT_FALSE(Modules.empty());
  // The program itself comes first in the list, which the address check below and the snapshot
  // test both build on.
  EXPECT_EQ(Modules.front().Path, GetExecutablePath());
  // The address of a function linked into the program must fall in the half-open range from base
  // to base plus size of the first entry.
  const uint64_t Code = (uint64_t)(uintptr_t)&GetLoadedModules;
  EXPECT_GE(Code, Modules.front().BaseAddress);
  EXPECT_LT(Code, Modules.front().BaseAddress + Modules.front().Size);
  bool bLibc = false;
  for (const FLoadedModule& Module : Modules) {
    // Only the start of the name is compared, because a version such as ".6" may follow "libc.so".
    bLibc = bLibc || Module.Name.rfind("libc.so", 0) == 0;
    // Name has to be the tail of Path. Were Path the shorter one, the subtraction would wrap round
    // and substr would throw.
    EXPECT_EQ(Module.Path.substr(Module.Path.size() - Module.Name.size()), Module.Name);
  }
  EXPECT_TRUE(bLibc);
}

TEST(LoadedModules, SnapshotWalksTheSameList) {
  const std::vector<FLoadedModule> Modules = GetLoadedModules();
  HSNAPSHOT Snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, 0);
  ASSERT_NE(Snapshot, nullptr);
  FModuleEntry32 Entry;
  std::vector<std::string> Names;
  // The default-constructed entry already carries the size the walk accepts. The loop ends on the
  // first false, and the error read below is the one that last Module32Next left.
  for (bool bMore = Module32First(Snapshot, &Entry); bMore; bMore = Module32Next(Snapshot, &Entry)) {
    Names.push_back(Entry.ModuleName);
    EXPECT_EQ(Entry.ProcessId, (uint32_t)getpid());
  }
  EXPECT_EQ(GetLastError(), (uint32_t)ERROR_NO_MORE_ITEMS);
  // Fatal on a mismatch, since the loop below indexes both lists with the same number.
  ASSERT_EQ(Names.size(), Modules.size());
  for (size_t Index = 0; Index < Names.size(); ++Index) EXPECT_EQ(Names[Index], Modules[Index].Name);
  // First starts again from the top.
  ASSERT_TRUE(Module32First(Snapshot, &Entry));
  EXPECT_EQ(Entry.BaseAddress, Modules.front().BaseAddress);
  EXPECT_STREQ(Entry.ExePath, Modules.front().Path.c_str());

  FModuleEntry32 Unsized;
  // The caller states the size of its structure here. A value of 8 is refused with
  // ERROR_BAD_LENGTH, although the snapshot itself is still good.
  Unsized.Size = 8;
  EXPECT_FALSE(Module32First(Snapshot, &Unsized));
  EXPECT_EQ(GetLastError(), (uint32_t)ERROR_BAD_LENGTH);
  EXPECT_TRUE(CloseHandle(Snapshot));

  EXPECT_EQ(CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, (uint32_t)getpid() + 1), nullptr);  // only our own
}

// Clears 16 bytes whatever the index, so a caller must pass at least that much room. Index 0
// succeeds and any other index gives 1167.
int FakeGetState(uint32_t Index, void* State) {
  memset(State, 0, 16);
  return Index == 0 ? 0 : 1167;
}
int FakeSetState(uint32_t, void*) { return 0; }

TEST(ModuleLoader, WindowsLibrariesAreAbsentByDefault) {
  for (const char* Name : {"d3d11.dll", "mantle64.dll", "MantleAxl64.dll", "XInput9_1_0.dll",
                           "nvapi64.dll", "atiadlxx.dll", "atiags.dll", "dbghelp.dll",
                           "steam_api64.dll"}) {
    // Resetting the error on each pass proves that this LoadLibrary call set it, not the one for
    // the name before.
    SetLastError(0);
    EXPECT_EQ(LoadLibrary(Name), nullptr) << Name;
    EXPECT_EQ(GetLastError(), (uint32_t)ERROR_MOD_NOT_FOUND) << Name;
    EXPECT_EQ(GetModuleHandle(Name), nullptr) << Name;
  }
}

TEST(ModuleLoader, StandInIsFoundByAnyCaseAndCounted) {
  typedef int (*FGetState)(uint32_t, void*);
  const FStandInExport Exports[] = {
      {"XInputGetState", ToFarProc(&FakeGetState)},
      {"XInputSetState", ToFarProc(&FakeSetState)},
  };
  // Declared outside the block so that the handle outlives the registration it came from.
  HMODULE Stale = nullptr;
  {
    FScopedStandInModule StandIn("XInput9_1_0.dll", Exports, 2);
    ASSERT_TRUE(StandIn.IsRegistered());
    // Lower case and a missing extension still make the same name, so this second registration is
    // turned down.
    EXPECT_FALSE(RegisterStandInModule("xinput9_1_0", Exports, 2));  // one module per name
    EXPECT_EQ(GetModuleHandle("XInput9_1_0.dll"), nullptr);        // registered, not loaded

    HMODULE First = LoadLibrary("XInput9_1_0.dll");
    ASSERT_NE(First, nullptr);
    // Each successful load of the name returns the same handle and adds one to its count. With the
    // two further spellings the count stands at three, and GetModuleHandle adds nothing to it.
    EXPECT_EQ(LoadLibrary("XINPUT9_1_0.DLL"), First);
    EXPECT_EQ(LoadLibrary("xinput9_1_0"), First);
    EXPECT_EQ(GetModuleHandle("xinput9_1_0.dll"), First);

    const FGetState GetState = reinterpret_cast<FGetState>(GetProcAddress(First, "XInputGetState"));
    ASSERT_NE(GetState, nullptr);
    // The first byte starts as 1, so finding 0 after the call shows that the fake really ran on
    // this buffer. Index 1 takes its failure branch.
    uint8_t State[16] = {1};
    EXPECT_EQ(GetState(1, State), 1167);
    EXPECT_EQ(State[0], 0);
    SetLastError(0);
    EXPECT_EQ(GetProcAddress(First, "xinputgetstate"), nullptr);  // export names keep their case
    EXPECT_EQ(GetLastError(), (uint32_t)ERROR_PROC_NOT_FOUND);
    // Windows allows a small integer in place of the name pointer. It must be refused before
    // anything reads it as text, because address 1 cannot be read.
    EXPECT_EQ(GetProcAddress(First, (const char*)(uintptr_t)1), nullptr);  // by ordinal

    char Name[64];
    // The returned length leaves out the terminator.
    EXPECT_EQ(GetModuleFileName(First, Name, sizeof(Name)), strlen("XInput9_1_0.dll"));
    EXPECT_STREQ(Name, "XInput9_1_0.dll");

    // Three loads, three frees; the last one unloads it.
    EXPECT_TRUE(FreeLibrary(First));
    EXPECT_TRUE(FreeLibrary(First));
    // Two of the three references are gone, so the module is still loaded.
    EXPECT_NE(GetModuleHandle("XInput9_1_0"), nullptr);
    EXPECT_TRUE(FreeLibrary(First));
    EXPECT_EQ(GetModuleHandle("XInput9_1_0"), nullptr);
    EXPECT_EQ(GetProcAddress(First, "XInputGetState"), nullptr);
    // With the count at zero a further free fails instead of going below it.
    EXPECT_FALSE(FreeLibrary(First));

    // This load is not paired with a free, so the registration ends while the module is still
    // loaded.
    Stale = LoadLibrary("XInput9_1_0.dll");
    ASSERT_NE(Stale, nullptr);
  }
  // Unregistered: absent again, and the old handle reaches nothing, even after a new registration.
  EXPECT_EQ(LoadLibrary("XInput9_1_0.dll"), nullptr);
  EXPECT_EQ(GetProcAddress(Stale, "XInputGetState"), nullptr);
  FScopedStandInModule Again("XInput9_1_0.dll", Exports, 2);
  EXPECT_EQ(GetProcAddress(Stale, "XInputGetState"), nullptr);
  // The new registration hands out a different handle. If the old value came back, a stale handle
  // would reach the new exports.
  EXPECT_NE(LoadLibrary("XInput9_1_0.dll"), Stale);
  EXPECT_FALSE(UnregisterStandInModule("nothing.dll"));
}

TEST(ModuleLoader, PathsAreNeverLoaded) {
  const FStandInExport Export = {"D3D11CreateDevice", ToFarProc(&FakeSetState)};
  // The plain name is registered first, so the failures below come from how each name is written
  // and not from a missing module.
  FScopedStandInModule StandIn("d3d11.dll", &Export, 1);
  ASSERT_TRUE(StandIn.IsRegistered());
  // Folder separators of both kinds, a drive prefix and names with nothing before the extension
  // are all turned down.
  for (const char* Name : {"./d3d11.dll", "C:\\Windows\\System32\\d3d11.dll", "/usr/lib/d3d11.dll",
                           "..\\d3d11.dll", "C:d3d11.dll", "", ".dll"}) {
    EXPECT_EQ(LoadLibrary(Name), nullptr) << Name;
  }
  EXPECT_EQ(LoadLibrary(nullptr), nullptr);
  EXPECT_EQ(GetLastError(), (uint32_t)ERROR_INVALID_PARAMETER);
  EXPECT_NE(LoadLibrary("d3d11."), nullptr);  // a trailing dot: no extension, the same module
  EXPECT_FALSE(RegisterStandInModule("sub/dir.dll", &Export, 1));
  EXPECT_FALSE(RegisterStandInModule("", &Export, 1));
}

TEST(ModuleLoader, Kernel32IsBuiltIn) {
  HMODULE Kernel32 = GetModuleHandle("kernel32");
  ASSERT_NE(Kernel32, nullptr);
  EXPECT_EQ(LoadLibrary("KERNEL32.DLL"), Kernel32);
  const FGetLogicalProcessorInformation Query =
      reinterpret_cast<FGetLogicalProcessorInformation>(GetProcAddress(Kernel32, "GetLogicalProcessorInformation"));
  ASSERT_NE(Query, nullptr);
  uint32_t Length = 0;
  // With no buffer and a length of 0 the call fails but writes the bytes it needs, one structure
  // for each record.
  EXPECT_FALSE(Query(nullptr, &Length));
  EXPECT_EQ(Length, GetProcessorRecords().size() * sizeof(FLogicalProcessorInformation));
  EXPECT_FALSE(UnregisterStandInModule("kernel32.dll"));
  EXPECT_TRUE(FreeLibrary(Kernel32));
  EXPECT_TRUE(FreeLibrary(Kernel32));
  EXPECT_EQ(GetModuleHandle("kernel32"), Kernel32);  // never unloaded
}

TEST(ModuleLoader, DxgiIsBuiltIn) {
  HMODULE Dxgi = LoadLibrary("dxgi.dll");
  ASSERT_NE(Dxgi, nullptr);
  typedef HRESULT (*FCreateFactory)(IDXGIFactory**);
  const FCreateFactory Create = reinterpret_cast<FCreateFactory>(GetProcAddress(Dxgi, "CreateDXGIFactory"));
  ASSERT_NE(Create, nullptr);
  IDXGIFactory* Factory = nullptr;
  // Fatal on failure, because the Release below needs a real factory.
  ASSERT_EQ(Create(&Factory), S_OK);
  Factory->Release();
  EXPECT_FALSE(UnregisterStandInModule("dxgi"));
}

TEST(ModuleLoader, ProgramHandleNamesTheExecutable) {
  HMODULE Program = GetModuleHandle(nullptr);
  ASSERT_NE(Program, nullptr);
  const std::string Path = GetExecutablePath();
  char Buffer[4096];
  EXPECT_EQ(GetModuleFileName(nullptr, Buffer, sizeof(Buffer)), Path.size());
  EXPECT_EQ(Path, Buffer);
  EXPECT_EQ(GetModuleFileName(Program, Buffer, sizeof(Buffer)), Path.size());
  // Cut to fit: the size comes back with ERROR_INSUFFICIENT_BUFFER.
  char Small[4];
  SetLastError(0);
  // A cut path returns the full buffer size, 4, and not the 3 characters that fit in front of the
  // terminator.
  EXPECT_EQ(GetModuleFileName(nullptr, Small, sizeof(Small)), 4u);
  EXPECT_EQ(GetLastError(), (uint32_t)ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(std::string(Small), Path.substr(0, 3));
  EXPECT_EQ(GetProcAddress(Program, "main"), nullptr);
  EXPECT_TRUE(FreeLibrary(Program));
}

}  // namespace
