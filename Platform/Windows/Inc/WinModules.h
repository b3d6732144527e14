// Modules: the list of what is loaded in the process, and the module loader.
//
// The loader never loads a file. The libraries the game asks for by name ("d3d11.dll",
// "XInput9_1_0.dll", "steam_api64.dll", ...) are Windows libraries that no Linux machine has, and
// loading a library by bare name searches the working folder first, which lets any file placed
// there run inside the game. So LoadLibrary only finds stand-ins: tables of exports that our own
// layers and tests register by name. Names match without regard to case, with or without ".dll";
// a name with a path in it is refused. Without a registration a library is absent, the default
// for all of them. Three modules are built in, as every Windows has them: "kernel32", with the
// exports the port looks up by name ("GetLogicalProcessorInformation", see WinProcessor.h),
// "dxgi" ("CreateDXGIFactory", see WinDxgi.h) and "iphlpapi" ("GetAdaptersInfo" and
// "GetIpAddrTable", see WinNet.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// ---- loaded modules ----

struct FLoadedModuleView {
  uint64_t BaseAddress;
  uint64_t Size;     // from the lowest to the highest loaded segment
  const char* Path;  // the file ("linux-vdso.so.1" for the kernel's own); never null
};
// Return false to stop.
typedef bool (*FModuleVisitor)(const FLoadedModuleView& Module, void* Context);

// Visits the program and its shared libraries in load order. It neither allocates nor takes a lock
// of ours, so a crash filter may call it (it takes the dynamic loader's own lock).
void ForEachLoadedModule(FModuleVisitor Visitor, void* Context);

struct FLoadedModule {
  uint64_t BaseAddress = 0;
  uint64_t Size = 0;
  std::string Path;
  std::string Name;  // the file name part of Path
};
std::vector<FLoadedModule> GetLoadedModules();

// The same list through a Toolhelp-shaped snapshot.
enum : uint32_t {
  TH32CS_SNAPMODULE = 0x00000008,
  TH32CS_SNAPMODULE32 = 0x00000010,
};

struct FModuleEntry32 {
  uint32_t Size = sizeof(FModuleEntry32);  // must hold the record's size
  uint32_t ProcessId = 0;
  uint64_t BaseAddress = 0;
  uint64_t BaseSize = 0;
  char ModuleName[256] = {};  // cut to fit, always terminated
  char ExePath[4096] = {};
};

typedef struct FToolhelpSnapshot* HSNAPSHOT;

// Only the calling process (ProcessId 0 or its own id) can be listed. Null on failure.
HSNAPSHOT CreateToolhelp32Snapshot(uint32_t Flags, uint32_t ProcessId);
bool Module32First(HSNAPSHOT Snapshot, FModuleEntry32* Entry);
bool Module32Next(HSNAPSHOT Snapshot, FModuleEntry32* Entry);
bool CloseHandle(HSNAPSHOT Snapshot);

// ---- the loader ----

typedef struct FModuleToken* HMODULE;
typedef void (*FARPROC)();

template <typename FunctionT>
FARPROC ToFarProc(FunctionT* Function) {
  return reinterpret_cast<FARPROC>(Function);
}

struct FStandInExport {
  const char* Name;
  FARPROC Address;
};

// False when the name is empty or has a path, or a module of that name is registered already.
bool RegisterStandInModule(const char* Name, const FStandInExport* Exports, uint32_t ExportCount);
// Handles to it stop working. The built-in modules cannot be removed.
bool UnregisterStandInModule(const char* Name);

// Registers a stand-in for the scope's life.
class FScopedStandInModule {
 public:
  FScopedStandInModule(const char* Name, const FStandInExport* Exports, uint32_t ExportCount);
  ~FScopedStandInModule();
  FScopedStandInModule(const FScopedStandInModule&) = delete;
  FScopedStandInModule& operator=(const FScopedStandInModule&) = delete;
  bool IsRegistered() const { return bRegistered; }

 private:
  std::string Name;
  bool bRegistered;
};

// A registered stand-in, counted per load; null and ERROR_MOD_NOT_FOUND when absent.
HMODULE LoadLibrary(const char* FileName);
// Whether a library of that bare name is installed in the system's folder (here: a registered
// stand-in), found without loading it, so none of its code runs. False for a name with a path.
bool IsSystemModuleInstalled(const char* FileName);
// A stand-in that is loaded now (null name: the program itself); no count is taken.
HMODULE GetModuleHandle(const char* ModuleName);
// Null and ERROR_PROC_NOT_FOUND when the module does not export the name (ordinals are not kept).
FARPROC GetProcAddress(HMODULE Module, const char* ProcName);
// Drops one load; the last one unloads the stand-in (it stays registered).
bool FreeLibrary(HMODULE Module);
// The program's path for null, a stand-in's registered name otherwise. Returns the length copied;
// a text cut to fit returns Size with ERROR_INSUFFICIENT_BUFFER; 0 on failure.
uint32_t GetModuleFileName(HMODULE Module, char* Buffer, uint32_t Size);
