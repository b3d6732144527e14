#include "WinDxgi.h"
#include "WinError.h"
#include "WinModules.h"
#include "WinNet.h"
#include "WinProcessor.h"
#include "WinSystem.h"

#include <cstring>
#include <map>
#include <mutex>
#include <unordered_map>

namespace {

struct FStandIn {
  std::string Name;  // as registered
  std::unordered_map<std::string, FARPROC> Exports;
  uintptr_t Token = 0;
  // Zero means registered but not loaded: LoadLibrary can find the module, while GetModuleHandle
  // and GetProcAddress fail.
  uint32_t LoadCount = 0;
  bool bBuiltIn = false;
};

// Tokens are never reused, so a handle kept past unregistering reaches nothing.
constexpr uintptr_t ProgramToken = 1u << 12;

// Guards the three variables below. It isn't recursive, so the helpers that expect it held must
// not call the public functions.
std::mutex GLoaderMutex;
std::map<std::string, FStandIn> GStandIns;  // by normalised name
uintptr_t GNextTokenId = 2;
bool bBuiltInsReady = false;

// "D3D11.DLL", "d3d11.dll" and "d3d11" are one module. Paths are refused.
bool NormaliseName(const char* Name, std::string& Out) {
  if (!Name) return false;
  Out = Name;
  if (Out.find_first_of("/\\:") != std::string::npos) return false;
  for (char& C : Out) {
    if (C >= 'A' && C <= 'Z') C = (char)(C - 'A' + 'a');
  }
  // The length test keeps a name that is just ".dll" from becoming empty.
  if (Out.size() > 4 && Out.compare(Out.size() - 4, 4, ".dll") == 0) {
    Out.resize(Out.size() - 4);
  } else if (!Out.empty() && Out.back() == '.') {
    Out.pop_back();  // a trailing dot means "no extension"
  }
  return !Out.empty() && Out != "." && Out != "..";
}

// The caller holds GLoaderMutex. A name that normalises to an existing key is refused, so
// "D3D11.dll" can't be added after "d3d11".
bool AddStandIn(const char* Name, const FStandInExport* Exports, uint32_t ExportCount, bool bBuiltIn) {
  std::string Key;
  if (!NormaliseName(Name, Key) || (ExportCount > 0 && !Exports) || GStandIns.count(Key)) return false;
  FStandIn StandIn;
  StandIn.Name = Name;
  for (uint32_t Index = 0; Index < ExportCount; ++Index) {
    // Exports without a name are skipped, and the last of two with the same name wins.
    if (Exports[Index].Name) StandIn.Exports[Exports[Index].Name] = Exports[Index].Address;
  }
  StandIn.Token = (GNextTokenId++) << 12;
  StandIn.bBuiltIn = bBuiltIn;
  StandIn.LoadCount = bBuiltIn ? 1 : 0;  // always loaded, as the system's own are
  GStandIns.emplace(Key, std::move(StandIn));
  return true;
}

// Runs before any registration, so the built-in names are taken first and a caller can't register
// its own "kernel32".
void EnsureBuiltIns() {
  if (bBuiltInsReady) return;
  bBuiltInsReady = true;
  const FStandInExport Kernel32[] = {
      {"GetLogicalProcessorInformation", ToFarProc(&GetLogicalProcessorInformation)},
  };
  AddStandIn("kernel32.dll", Kernel32, (uint32_t)(sizeof(Kernel32) / sizeof(Kernel32[0])), true);
  const FStandInExport Dxgi[] = {
      {"CreateDXGIFactory", ToFarProc(&CreateDXGIFactory)},
  };
  AddStandIn("dxgi.dll", Dxgi, (uint32_t)(sizeof(Dxgi) / sizeof(Dxgi[0])), true);
  const FStandInExport IpHelper[] = {
      {"GetAdaptersInfo", ToFarProc(&GetAdaptersInfo)},
      {"GetIpAddrTable", ToFarProc(&GetIpAddrTable)},
  };
  AddStandIn("iphlpapi.dll", IpHelper, (uint32_t)(sizeof(IpHelper) / sizeof(IpHelper[0])), true);
}

// The caller holds the lock, and the pointer is good only while it does. An unknown or outdated
// handle simply gives null.
FStandIn* FindByToken(HMODULE Module) {
  const uintptr_t Token = reinterpret_cast<uintptr_t>(Module);
  for (auto& [Key, StandIn] : GStandIns) {
    if (StandIn.Token == Token) return &StandIn;
  }
  return nullptr;
}

HMODULE ToHandle(uintptr_t Token) { return reinterpret_cast<HMODULE>(Token); }

uint32_t CopyFileName(const std::string& Text, char* Buffer, uint32_t Size) {
  if (!Buffer || Size == 0) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  // Strictly less, to leave room for the terminator: "abc" needs Size 4 and returns 3. With Size 3
  // the buffer gets "ab", the result is 3 and the error is set, so a result equal to Size means
  // the text was cut.
  if (Text.size() < Size) {
    memcpy(Buffer, Text.c_str(), Text.size() + 1);
    return (uint32_t)Text.size();
  }
  memcpy(Buffer, Text.data(), Size - 1);
  Buffer[Size - 1] = '\0';
  SetLastError(ERROR_INSUFFICIENT_BUFFER);
  return Size;
}

}  // namespace

bool RegisterStandInModule(const char* Name, const FStandInExport* Exports, uint32_t ExportCount) {
  std::lock_guard<std::mutex> Lock(GLoaderMutex);
  EnsureBuiltIns();
  return AddStandIn(Name, Exports, ExportCount, false);
}

bool UnregisterStandInModule(const char* Name) {
  std::string Key;
  if (!NormaliseName(Name, Key)) return false;
  std::lock_guard<std::mutex> Lock(GLoaderMutex);
  EnsureBuiltIns();
  auto Found = GStandIns.find(Key);
  if (Found == GStandIns.end() || Found->second.bBuiltIn) return false;
  GStandIns.erase(Found);
  return true;
}

// A null name becomes "", since a std::string can't be built from null. If the name was already
// taken, bRegistered is false and the destructor leaves the other registration in place.
FScopedStandInModule::FScopedStandInModule(const char* InName, const FStandInExport* Exports, uint32_t ExportCount)
    : Name(InName ? InName : ""), bRegistered(RegisterStandInModule(InName, Exports, ExportCount)) {}

FScopedStandInModule::~FScopedStandInModule() {
  if (bRegistered) UnregisterStandInModule(Name.c_str());
}

HMODULE LoadLibrary(const char* FileName) {
  std::string Key;
  if (!NormaliseName(FileName, Key)) {
    SetLastError(FileName ? ERROR_MOD_NOT_FOUND : ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::lock_guard<std::mutex> Lock(GLoaderMutex);
  EnsureBuiltIns();
  auto Found = GStandIns.find(Key);
  if (Found == GStandIns.end()) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  // Built-ins stay at a count of 1 here and in FreeLibrary, so they can't be unloaded.
  if (!Found->second.bBuiltIn) ++Found->second.LoadCount;
  return ToHandle(Found->second.Token);
}

// Asks only whether the name is registered; it changes neither the load count nor the last error.
bool IsSystemModuleInstalled(const char* FileName) {
  std::string Key;
  // A bare name only: a path could name any file, and only the system's own folder is trusted.
  if (!FileName || std::strpbrk(FileName, "/\\:") || !NormaliseName(FileName, Key)) return false;
  std::lock_guard<std::mutex> Lock(GLoaderMutex);
  EnsureBuiltIns();
  return GStandIns.count(Key) != 0;
}

HMODULE GetModuleHandle(const char* ModuleName) {
  if (!ModuleName) return ToHandle(ProgramToken);
  std::string Key;
  if (!NormaliseName(ModuleName, Key)) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  std::lock_guard<std::mutex> Lock(GLoaderMutex);
  EnsureBuiltIns();
  auto Found = GStandIns.find(Key);
  // Finds loaded modules only and adds no load, so the result needs no FreeLibrary.
  if (Found == GStandIns.end() || Found->second.LoadCount == 0) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  return ToHandle(Found->second.Token);
}

FARPROC GetProcAddress(HMODULE Module, const char* ProcName) {
  // Values below 64K name an export by ordinal, which stand-ins do not have.
  if (!ProcName || reinterpret_cast<uintptr_t>(ProcName) < 0x10000) {
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  std::lock_guard<std::mutex> Lock(GLoaderMutex);
  EnsureBuiltIns();
  const FStandIn* StandIn = FindByToken(Module);
  if (!StandIn || StandIn->LoadCount == 0) {
    // The program's handle is valid but has no entry in the table, so the error is a missing
    // export and not a bad handle.
    SetLastError(reinterpret_cast<uintptr_t>(Module) == ProgramToken ? ERROR_PROC_NOT_FOUND : ERROR_INVALID_HANDLE);
    return nullptr;
  }
  auto Found = StandIn->Exports.find(ProcName);
  if (Found == StandIn->Exports.end()) {
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  return Found->second;
}

bool FreeLibrary(HMODULE Module) {
  // The program is never unloaded and has no count to lower.
  if (reinterpret_cast<uintptr_t>(Module) == ProgramToken) return true;
  std::lock_guard<std::mutex> Lock(GLoaderMutex);
  EnsureBuiltIns();
  FStandIn* StandIn = FindByToken(Module);
  if (!StandIn || StandIn->LoadCount == 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return false;
  }
  if (!StandIn->bBuiltIn) --StandIn->LoadCount;
  return true;
}

uint32_t GetModuleFileName(HMODULE Module, char* Buffer, uint32_t Size) {
  if (!Module || reinterpret_cast<uintptr_t>(Module) == ProgramToken) {
    return CopyFileName(GetExecutablePath(), Buffer, Size);
  }
  std::string Name;
  {
    std::lock_guard<std::mutex> Lock(GLoaderMutex);
    EnsureBuiltIns();
    const FStandIn* StandIn = FindByToken(Module);
    if (!StandIn || StandIn->LoadCount == 0) {
      SetLastError(ERROR_MOD_NOT_FOUND);
      return 0;
    }
    // Copied under the lock, because another thread may unregister the module once it is released.
    Name = StandIn->Name;
  }
  return CopyFileName(Name, Buffer, Size);
}
