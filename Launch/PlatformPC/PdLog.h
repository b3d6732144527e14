// The PC port's own log: "Gloam.log" in the port user folder, beside the engine's log. Every line
// carries the local time and the writing thread, goes to the debugger output as well, and reaches
// the file before the call returns, so the file is complete up to the last line after a crash.
// Any thread may log; lines of different threads never interleave.
#pragma once

#include "CoreTypes.h"
#include "UnString.h"

struct FWinVersionInfo;

// A line holds at most this many bytes, prefix included, so that CR LF and the terminator fit
// the 4,096-byte line buffer. A longer message is cut at a character boundary.
enum { PdLogMaxLineBytes = 4093 };

// One stamped line: "hh:mm:ss:mmm (tid) > message". Does nothing, debugger included, while the
// log is not open.
void PortLog(const ANSICHAR* _Format, ...) GLOAM_PRINTF(1, 2);

// The tagged logger: "[Category] message" through PortLog. The message is formatted once; a '%'
// in the result is written as it stands. A null category gives empty brackets.
class FDebugLog {
public:
  // The formatted message keeps at most this many characters, the joined line at most the second.
  enum { MaxMessageChars = 4064, MaxLineChars = 1023 };

  static void Printf(const TCHAR* _Category, const TCHAR* _Format, ...) GLOAM_PRINTF(2, 3);
};

// Creates (replacing) the log file and writes its header. Without a usable port user folder the
// file is "Gloam.log" in the current folder; when it cannot be created the run has no port log.
// Opening an open log does nothing.
void OpenPortLog();
// Writes the closing line and closes the file; PortLog then does nothing again.
void ClosePortLog();
bool IsPortLogOpen();
// The open log's path; empty while closed.
FString GetPortLogFilename();

// "Memory statistics:" and the four figures of the system's memory status; nothing when the
// system does not answer.
void LogMemoryStatistics();
// The header's system line for a Windows version record.
FString FormatPortSystemLine(const FWinVersionInfo& _Version);
// The system line of this machine. The version record the system layer answers on Linux is the
// kernel's release, which the Windows table would misname ("Windows 7" for 6.1); while the record
// is the kernel's, the line names the kernel instead. A Windows record (set by tests or a
// compatibility layer) goes through the table.
FString GetPortSystemLine();

// The documents folder followed by "Gloam/", created on the first call; empty when it cannot be
// found or created. Computed once and kept for the process.
FString GetPortUserFolder();
// Forgets the computed folder, so that tests can point the documents folder elsewhere.
void ResetPortUserFolder();

// Short fixed-size texts (display device names): at most PdShortTextChars - 1 characters plus the
// terminator, in a buffer that holds that many characters of any width.
enum { PdShortTextChars = 32, PdShortTextBytes = PdShortTextChars * 4 };
typedef TCHAR PdShortText[PdShortTextBytes];
// Formats into _Dest; output that does not fit leaves _Dest empty and returns false.
bool FormatShortText(PdShortText& _Dest, const TCHAR* _Format, ...) GLOAM_PRINTF(2, 3);
