/*
 * Lists the ELF objects mapped into this process and offers them through the Windows toolhelp
 * calls. ForEachLoadedModule walks the loader's list and hands a temporary view of each module to
 * a visitor; GetLoadedModules uses it to build copies. CreateToolhelp32Snapshot keeps such a copy,
 * Module32First and Module32Next step through it, and CloseHandle frees it.
 */
#include "WinError.h"
#include "WinModules.h"

#include <cstring>

#include <link.h>
#include <unistd.h>

namespace {

struct FIterateState {
  FModuleVisitor Visitor;
  void* Context;
  bool bFirst;
  // Backs View.Path for the program itself, so that path is valid only during the walk.
  char ProgramPath[4096];
};

int VisitModule(struct dl_phdr_info* Info, size_t /*InfoSize*/, void* Data) {
  FIterateState& State = *static_cast<FIterateState*>(Data);
  const bool bFirst = State.bFirst;
  State.bFirst = false;
  // Start values that any segment replaces; Low stays above High if there is none. Segments at 0
  // (0x1000 bytes) and 0x3000 (0x500 bytes) give a size of 0x3500, gap included.
  uint64_t Low = ~0ull, High = 0;
  for (int Index = 0; Index < Info->dlpi_phnum; ++Index) {
    const ElfW(Phdr)& Header = Info->dlpi_phdr[Index];
    if (Header.p_type != PT_LOAD) continue;
    if (Header.p_vaddr < Low) Low = Header.p_vaddr;
    if (Header.p_vaddr + Header.p_memsz > High) High = Header.p_vaddr + Header.p_memsz;
  }
  if (Low > High) return 0;  // nothing mapped
  const char* Path = Info->dlpi_name;
  if (!Path || !*Path) {
    // The loader names the program "": its path is the executable's.
    if (!bFirst) return 0;
    // readlink adds no terminator, so one byte is held back for it. On failure the path is empty.
    const ssize_t Length = readlink("/proc/self/exe", State.ProgramPath, sizeof(State.ProgramPath) - 1);
    State.ProgramPath[Length > 0 ? Length : 0] = '\0';
    Path = State.ProgramPath;
  }
  FLoadedModuleView View;
  // dlpi_addr is an offset to the addresses in the file, not the start of the mapping, so the
  // lowest segment address is added.
  View.BaseAddress = (uint64_t)Info->dlpi_addr + Low;
  View.Size = High - Low;
  View.Path = Path;
  // dl_iterate_phdr stops on a nonzero value, the reverse of the visitor's result.
  return State.Visitor(View, State.Context) ? 0 : 1;
}

const char* FileNameOf(const char* Path) {
  const char* Slash = strrchr(Path, '/');
  return Slash ? Slash + 1 : Path;
}

// OutSize must be at least 1, as the terminator is always written.
void CopyCut(char* Out, size_t OutSize, const std::string& Text) {
  const size_t Length = Text.size() < OutSize - 1 ? Text.size() : OutSize - 1;
  memcpy(Out, Text.data(), Length);
  Out[Length] = '\0';
}

}  // namespace

void ForEachLoadedModule(FModuleVisitor Visitor, void* Context) {
  if (!Visitor) return;
  FIterateState State;
  State.Visitor = Visitor;
  State.Context = Context;
  State.bFirst = true;
  State.ProgramPath[0] = '\0';
  dl_iterate_phdr(VisitModule, &State);
}

std::vector<FLoadedModule> GetLoadedModules() {
  std::vector<FLoadedModule> Modules;
  ForEachLoadedModule(
      [](const FLoadedModuleView& View, void* Context) {
        FLoadedModule Module;
        Module.BaseAddress = View.BaseAddress;
        Module.Size = View.Size;
        Module.Path = View.Path;
        Module.Name = FileNameOf(View.Path);
        static_cast<std::vector<FLoadedModule>*>(Context)->push_back(std::move(Module));
        return true;
      },
      &Modules);
  return Modules;
}

struct FToolhelpSnapshot {
  std::vector<FLoadedModule> Modules;
  size_t Next = 0;
};

// Only this process can be listed, by 0 or its own id. Without a module flag the snapshot is valid
// but empty.
HSNAPSHOT CreateToolhelp32Snapshot(uint32_t Flags, uint32_t ProcessId) {
  if (ProcessId != 0 && ProcessId != (uint32_t)getpid()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  HSNAPSHOT Snapshot = new FToolhelpSnapshot;
  if (Flags & (TH32CS_SNAPMODULE | TH32CS_SNAPMODULE32)) Snapshot->Modules = GetLoadedModules();
  return Snapshot;
}

bool Module32Next(HSNAPSHOT Snapshot, FModuleEntry32* Entry) {
  if (!Snapshot || !Entry) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  // The caller must set Size before the call.
  if (Entry->Size != sizeof(FModuleEntry32)) {
    SetLastError(ERROR_BAD_LENGTH);
    return false;
  }
  if (Snapshot->Next >= Snapshot->Modules.size()) {
    SetLastError(ERROR_NO_MORE_ITEMS);
    return false;
  }
  const FLoadedModule& Module = Snapshot->Modules[Snapshot->Next++];
  Entry->ProcessId = (uint32_t)getpid();
  Entry->BaseAddress = Module.BaseAddress;
  Entry->BaseSize = Module.Size;
  CopyCut(Entry->ModuleName, sizeof(Entry->ModuleName), Module.Name);
  CopyCut(Entry->ExePath, sizeof(Entry->ExePath), Module.Path);
  return true;
}

bool Module32First(HSNAPSHOT Snapshot, FModuleEntry32* Entry) {
  // Rewinds, so one snapshot can be walked again.
  if (Snapshot) Snapshot->Next = 0;
  return Module32Next(Snapshot, Entry);
}

bool CloseHandle(HSNAPSHOT Snapshot) {
  if (!Snapshot) {
    SetLastError(ERROR_INVALID_HANDLE);
    return false;
  }
  delete Snapshot;
  return true;
}
