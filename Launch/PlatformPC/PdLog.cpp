#include "PdLog.h"

#include "UnArchive.h"
#include "UnCString.h"
#include "UnClock.h"
#include "UnFile.h"
#include "UnOutputDevice.h"
#include "UnSync.h"
#include "UnThreading.h"
#include "WinDebugOutput.h"
#include "WinSystem.h"

#include <sys/utsname.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace {

// The lock lives as long as the process: a thread that tested the handle just before another
// closed the log must still find a lock to enter. Recursive, so the header can log through
// PortLog while OpenPortLog holds it.
FCriticalSection& PortLogLock() {
  static FCriticalSection* Lock = new FCriticalSection();
  return *Lock;
}

// Null while closed. Read without the lock for the early return, changed only under it.
std::atomic<FArchive*> GPortLogFile{nullptr};
FString GPortLogPath;

std::mutex GUserFolderMutex;
bool GUserFolderComputed = false;
FString GUserFolder;

void WritePortLine(const ANSICHAR* _Format, va_list _Args) {
  if (!GPortLogFile.load(std::memory_order_acquire)) return;
  FScopeLock Lock(&PortLogLock());
  FArchive* File = GPortLogFile.load(std::memory_order_relaxed);
  if (!File) return;

  INT Year, Month, DayOfWeek, Day, Hour, Min, Sec, MSec;
  appSystemTime(Year, Month, DayOfWeek, Day, Hour, Min, Sec, MSec);
  ANSICHAR Line[PdLogMaxLineBytes + 3];
  INT Length = snprintf(Line, sizeof(Line), "%02d:%02d:%02d:%03d (%04d) > ", Hour, Min, Sec, MSec,
                        (INT)appGetCurrentThreadId());
  // A message too long for the line is cut where a character ends; the line is never dropped.
  appVsnprintf(Line + Length, PdLogMaxLineBytes + 1 - Length, _Format, _Args);
  Length += appStrlen(Line + Length);

  OutputDebugString("[PdLog] ");
  OutputDebugString(Line);
  OutputDebugString("\n");

  Line[Length++] = '\r';
  Line[Length++] = '\n';
  // A failed write loses the line; logging never stops the game.
  File->Serialize(Line, Length);
  File->Flush();
}

void PortLogText(const ANSICHAR* _Text) { PortLog("%s", _Text); }

// The kernel release's first three numbers, read as the system layer reads them into its
// version record.
bool ReadKernelRelease(uint32_t (&_Numbers)[3], FString& _Release, FString& _Machine) {
  struct utsname Name;
  if (uname(&Name) != 0) return false;
  _Numbers[0] = _Numbers[1] = _Numbers[2] = 0;
  const char* P = Name.release;
  for (int Index = 0; Index < 3; ++Index) {
    if (*P < '0' || *P > '9') break;
    while (*P >= '0' && *P <= '9') _Numbers[Index] = _Numbers[Index] * 10 + (uint32_t)(*P++ - '0');
    if (*P != '.') break;
    ++P;
  }
  _Release = FString(Name.release);
  _Machine = FString(Name.machine);
  return true;
}

}  // namespace

void PortLog(const ANSICHAR* _Format, ...) {
  va_list Args;
  va_start(Args, _Format);
  WritePortLine(_Format, Args);
  va_end(Args);
}

void FDebugLog::Printf(const TCHAR* _Category, const TCHAR* _Format, ...) {
  if (!GPortLogFile.load(std::memory_order_acquire)) return;
  va_list Args;
  va_start(Args, _Format);
  const FString Message = FString::PrintfV(_Format, Args).LeftChars(MaxMessageChars);
  va_end(Args);
  // TCHAR text is already the narrow text PortLog takes (UTF-8 is the system's code page here),
  // so every character keeps its mapping.
  const FString Joined = FString::Printf("[%s] %s", _Category ? _Category : "", *Message).LeftChars(MaxLineChars);
  PortLogText(*Joined);
}

void OpenPortLog() {
  FScopeLock Lock(&PortLogLock());
  if (GPortLogFile.load()) return;
  const FString Path = GetPortUserFolder() + TEXT("Gloam.log");
  // Readers may look at the log while the game runs; it replaces the last run's.
  FArchive* File = GFileManager->CreateFileWriter(*Path, FILEWRITE_AllowRead | FILEWRITE_Unbuffered);
  // The engine log says where this one is, for whoever reads that first.
  if (!File) {
    debugf(NAME_Init, TEXT("Port log: none (%s cannot be created)"), *GFileManager->ConvertToAbsolutePath(*Path));
    return;
  }
  GPortLogPath = GFileManager->ConvertToAbsolutePath(*Path);
  debugf(NAME_Init, TEXT("Port log: %s"), *GPortLogPath);
  GPortLogFile.store(File, std::memory_order_release);

  PortLogText("GLOAM (64-bit)");
  PortLogText("==============");
  PortLogText("");
  PortLogText("");
  LogMemoryStatistics();
  PortLogText(*GetPortSystemLine());
}

void ClosePortLog() {
  FScopeLock Lock(&PortLogLock());
  FArchive* File = GPortLogFile.load();
  if (!File) return;
  PortLogText("--- PARDELL log closed ---");
  GPortLogFile.store(nullptr, std::memory_order_release);
  File->Close();
  delete File;
  GPortLogPath.Empty();
}

bool IsPortLogOpen() { return GPortLogFile.load() != nullptr; }

FString GetPortLogFilename() {
  FScopeLock Lock(&PortLogLock());
  return GPortLogPath;
}

void LogMemoryStatistics() {
  FMemoryStatusEx Status;
  if (!GlobalMemoryStatusEx(&Status)) return;
  constexpr double BytesPerGB = 1024.0 * 1024.0 * 1024.0;
  constexpr uint64_t BytesPerMB = 1024 * 1024;
  PortLogText("Memory statistics:");
  PortLog("  Total RAM = %.1f GB (%d MB)", (double)Status.TotalPhys / BytesPerGB, (INT)(Status.TotalPhys / BytesPerMB));
  PortLog("  Avail RAM = %.1f GB (%d MB)", (double)Status.AvailPhys / BytesPerGB, (INT)(Status.AvailPhys / BytesPerMB));
  PortLog("  Total virtual memory = %.1f GB (%d MB)", (double)Status.TotalVirtual / BytesPerGB,
          (INT)(Status.TotalVirtual / BytesPerMB));
  PortLog("  Avail virtual memory = %.1f GB (%d MB)", (double)Status.AvailVirtual / BytesPerGB,
          (INT)(Status.AvailVirtual / BytesPerMB));
}

FString FormatPortSystemLine(const FWinVersionInfo& _Version) {
  const INT Major = (INT)_Version.MajorVersion;
  const INT Minor = (INT)_Version.MinorVersion;
  const INT Build = (INT)_Version.BuildNumber;
  const bool bWorkstation = _Version.ProductType == VER_NT_WORKSTATION;
  if (_Version.MajorVersion > 6 || (_Version.MajorVersion == 6 && _Version.MinorVersion > 2)) {
    return FString::Printf("OS = Unknown new Windows version, %d.%d (build %d)", Major, Minor, Build);
  }
  if (Major == 6) {
    switch (Minor) {
      case 2:
        return FString::Printf(bWorkstation ? "OS = Windows 8 (build %d)" : "OS = Windows Server 2012 (build %d)", Build);
      case 1:
        return FString::Printf(bWorkstation ? "OS = Windows 7 (build %d)" : "OS = Windows Server 2008 R2 (build %d)",
                               Build);
      default:
        return FString::Printf(bWorkstation ? "OS = Windows Vista (build %d)" : "OS = Windows Server 2008 (build %d)",
                               Build);
    }
  }
  if (Major == 5 && Minor == 2) return FString::Printf("OS = Windows Server 2003 (build %d)", Build);
  if (Major == 5 && Minor > 0) return FString::Printf("OS = Windows XP (build %d)", Build);
  return FString(TEXT("OS = Legacy Windows (unsupported)"));
}

FString GetPortSystemLine() {
  FWinVersionInfo Version;
  if (!GetVersionEx(&Version)) return FString(TEXT("OS = Legacy Windows (unsupported)"));
  uint32_t Kernel[3];
  FString Release, Machine;
  if (ReadKernelRelease(Kernel, Release, Machine) && Version.MajorVersion == Kernel[0] &&
      Version.MinorVersion == Kernel[1] && Version.BuildNumber == Kernel[2] &&
      Version.ProductType == VER_NT_WORKSTATION) {
    return FString::Printf("OS = Linux %s (%s)", *Release, *Machine);
  }
  return FormatPortSystemLine(Version);
}

FString GetPortUserFolder() {
  std::lock_guard<std::mutex> Lock(GUserFolderMutex);
  if (!GUserFolderComputed) {
    GUserFolderComputed = true;
    GUserFolder.Empty();
    const FString Documents = appUserDocumentsDir();
    if (!Documents.IsEmpty()) {
      const FString Folder = Documents + TEXT("Gloam/");
      if (GFileManager->MakeDirectory(*Folder, TRUE) && GFileManager->DirectoryExists(*Folder)) GUserFolder = Folder;
    }
  }
  return GUserFolder;
}

void ResetPortUserFolder() {
  std::lock_guard<std::mutex> Lock(GUserFolderMutex);
  GUserFolderComputed = false;
  GUserFolder.Empty();
}

bool FormatShortText(PdShortText& _Dest, const TCHAR* _Format, ...) {
  va_list Args;
  va_start(Args, _Format);
  const FString Text = FString::PrintfV(_Format, Args);
  va_end(Args);
  if (Text.LenChars() >= PdShortTextChars) {
    _Dest[0] = 0;
    return false;
  }
  appStrncpy(_Dest, *Text, PdShortTextBytes);
  return true;
}
