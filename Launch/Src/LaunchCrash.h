// The crash record: what the game leaves behind when it faults. A line in the port log, a minidump
// handed to the Steam client with the build's version, and the program's own dump file in the
// port user folder. The module list goes to the port log once, for the same readers.
#pragma once

#include "CoreInit.h"
#include "CoreTypes.h"
#include "UnString.h"
#include "WinCrash.h"

struct FSystemTime;

// The build identifier of the minidumps: the version number, then 64 for the 64-bit build (the
// same 64 that the dump file's name carries).
constexpr INT MinidumpVersionTag = GameVersionNumber * 1000 + 64;

// The dump file's path; empty until the guarded main names it, and when the name would not fit.
enum { CrashDumpPathChars = 1024 };
extern TCHAR CrashDumpPath[CrashDumpPathChars * 4];

// "<UserFolder>Gloam64_4118_2014.02.25-13.05.09.dmp" for a local time.
FString FormatCrashDumpPath(const FString& _UserFolder, const FSystemTime& _LocalTime);
// Fills CrashDumpPath from the port user folder (the current folder when it is empty) and the
// local time now.
void NameCrashDump();
// The Steam minidump comment: "v4118064".
void FormatMinidumpComment(ANSICHAR (&_Comment)[32]);

// Records a crash and answers EXCEPTION_CONTINUE_SEARCH: while Mantle renders the desktop's display
// mode comes back first, then the port log's line, the Steam minidump and the own dump; the engine
// log is put on the disk. Runs on the faulting thread, inside the signal handler.
INT GameCrashExceptionFilter(FExceptionPointers* _Pointers);
// Writes the own dump at CrashDumpPath; nothing when the file cannot be created. Always
// EXCEPTION_CONTINUE_SEARCH.
INT WriteCrashMinidump(FExceptionPointers* _Pointers);

// The filters of the guarded main's frames and the process's unhandled-exception filter. A crash
// recorded by a frame filter on its way out is not recorded again by the unhandled filter.
INT RecordCrashInFrame(FExceptionPointers* _Pointers);
INT UnhandledCrashFilter(FExceptionPointers* _Pointers);
// After a frame handled an exception: the next one on this thread is recorded again.
void ForgetFrameCrashRecord();

// "[DLL] Modules loaded:", a "\t\t <name>" line per module of the process in load order, and an
// empty line. Nothing when the module list cannot be taken.
void LogLoadedModules();
