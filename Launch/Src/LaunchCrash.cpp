#include "LaunchCrash.h"

#include "LaunchEngineLoop.h"
#include "PdApp.h"
#include "PdLog.h"
#include "SteamApi.h"
#include "UnCString.h"
#include "UnClock.h"
#include "UnOutputDevice.h"
#include "WinMonitor.h"
#include "WinMiniDump.h"
#include "WinModules.h"

#include <cstdio>
#include <cstring>

TCHAR CrashDumpPath[CrashDumpPathChars * 4] = {};

namespace {

// The bit count of the build, in the dump's name as in the build identifier.
constexpr INT BuildBits = 64;
// A module name as the port logs it: at most 259 bytes.
constexpr INT ModuleNameBytes = 260;

// The exception a frame filter of this thread recorded last; the unhandled filter that sees it
// next does not record it again. A plain thread-local: the signal handler reads it.
thread_local const FExceptionRecord* GRecordedByFrame = nullptr;

}  // namespace

FString FormatCrashDumpPath(const FString& _UserFolder, const FSystemTime& _LocalTime) {
  const FString Time = FString::Printf("%i.%02i.%02i-%02i.%02i.%02i", _LocalTime.Year, _LocalTime.Month, _LocalTime.Day,
                                       _LocalTime.Hour, _LocalTime.Min, _LocalTime.Sec);
  return FString::Printf("%sGloam%02d_%04d_%s.dmp", *_UserFolder, BuildBits, GameVersionNumber, *Time);
}

void NameCrashDump() {
  FSystemTime Now;
  appSystemTime(Now.Year, Now.Month, Now.DayOfWeek, Now.Day, Now.Hour, Now.Min, Now.Sec, Now.MSec);
  const FString Path = FormatCrashDumpPath(GetPortUserFolder(), Now);
  // A cut path would put the dump somewhere nobody looks, or over another file: no dump instead.
  if (Path.LenChars() >= CrashDumpPathChars) {
    CrashDumpPath[0] = 0;
    return;
  }
  appStrncpy(CrashDumpPath, *Path, (INT)ARRAY_COUNT(CrashDumpPath));
}

void FormatMinidumpComment(ANSICHAR (&_Comment)[32]) { snprintf(_Comment, sizeof(_Comment), "v%d", MinidumpVersionTag); }

INT GameCrashExceptionFilter(FExceptionPointers* _Pointers) {
  // The Mantle back end may have changed the display's mode: the desktop's comes back from the
  // registry before anything can block.
  if (IsPortMantleRunning()) ChangeDisplaySettings(nullptr, 0);
  const uint32_t Code = _Pointers && _Pointers->ExceptionRecord ? _Pointers->ExceptionRecord->ExceptionCode : 0;
  PortLog("[Crash] Game crashed with exception: 0x%x", Code);

  ANSICHAR Comment[32];
  FormatMinidumpComment(Comment);
  SteamAPI_SetMiniDumpComment(Comment);
  SteamAPI_WriteMiniDump(Code, _Pointers, (uint32_t)MinidumpVersionTag);

  const INT Result = WriteCrashMinidump(_Pointers);
  if (FOutputDeviceFile* EngineLog = GetEngineLogFile()) EngineLog->SyncToDisk();
  return Result;
}

INT WriteCrashMinidump(FExceptionPointers* _Pointers) {
  if (!CrashDumpPath[0]) return EXCEPTION_CONTINUE_SEARCH;
  // The writer refuses a second dump while one is written: a second faulting thread writes none.
  WriteMiniDump(CrashDumpPath, _Pointers ? _Pointers->ExceptionRecord : nullptr,
                _Pointers ? _Pointers->ContextRecord : nullptr);
  return EXCEPTION_CONTINUE_SEARCH;
}

INT RecordCrashInFrame(FExceptionPointers* _Pointers) {
  GRecordedByFrame = _Pointers ? _Pointers->ExceptionRecord : nullptr;
  return GameCrashExceptionFilter(_Pointers);
}

INT UnhandledCrashFilter(FExceptionPointers* _Pointers) {
  if (_Pointers && _Pointers->ExceptionRecord && _Pointers->ExceptionRecord == GRecordedByFrame) {
    GRecordedByFrame = nullptr;
    return EXCEPTION_CONTINUE_SEARCH;
  }
  return GameCrashExceptionFilter(_Pointers);
}

void ForgetFrameCrashRecord() { GRecordedByFrame = nullptr; }

void LogLoadedModules() {
  HSNAPSHOT Snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, 0);
  if (!Snapshot) return;
  PortLog("[DLL] Modules loaded:");
  FModuleEntry32 Entry;
  for (bool bMore = Module32First(Snapshot, &Entry); bMore; bMore = Module32Next(Snapshot, &Entry)) {
    ANSICHAR Name[ModuleNameBytes];
    appStrncpy(Name, Entry.ModuleName, ModuleNameBytes);
    PortLog("\t\t %s", Name);
  }
  PortLog("%s", "");
  CloseHandle(Snapshot);
}
