// Output devices and the log.
//
// Text is logged as lines with a category, a name such as NAME_Log or NAME_Warning. GLog, the
// redirector, hands every line to the devices registered with it: the log file, the console,
// callbacks (UnOutputDeviceCallback.h), and in tests a memory device. Devices write a line as
// "Category: text" unless they suppress the tag.
//
// Nearly every source includes this, so it includes little: the devices keep their state behind
// a pointer to a private part.
#pragma once

#include "CoreTypes.h"
#include "UnName.h"
#include "UnString.h"

#include <vector>

#ifndef LINE_TERMINATOR
#define LINE_TERMINATOR "\n"
#endif

class FOutputDevice {
public:
  FOutputDevice() = default;
  virtual ~FOutputDevice() = default;
  FOutputDevice(const FOutputDevice&) = delete;
  FOutputDevice& operator=(const FOutputDevice&) = delete;

  virtual void Serialize(const TCHAR* V, EName Event) = 0;
  virtual void Flush() {}
  // Closes what the device holds; it may not be used afterwards.
  virtual void TearDown() {}

  void Log(const TCHAR* S) { Serialize(S ? S : "", NAME_Log); }
  void Log(EName Event, const TCHAR* S) { Serialize(S ? S : "", Event); }
  void Log(const FString& S) { Serialize(*S, NAME_Log); }
  void Log(EName Event, const FString& S) { Serialize(*S, Event); }
  void Logf(const TCHAR* Fmt, ...) GLOAM_PRINTF(2, 3);
  void Logf(EName Event, const TCHAR* Fmt, ...) GLOAM_PRINTF(3, 4);

  // The line as this device writes it: "Category: " unless bSuppressEventTag, the text, and
  // LINE_TERMINATOR when bAutoEmitLineTerminator.
  FString FormatLine(const TCHAR* V, EName Event) const;

  UBOOL bSuppressEventTag = FALSE;
  UBOOL bAutoEmitLineTerminator = TRUE;
};

// Sends each line to every registered device, in registration order, whole: lines from several
// threads never interleave. Lines logged before the first device is added are kept (up to
// MaxBacklogLines; a note says how many more were dropped) and replayed to that device.
class FOutputDeviceRedirector : public FOutputDevice {
public:
  static constexpr INT MaxBacklogLines = 4096;

  FOutputDeviceRedirector();
  ~FOutputDeviceRedirector() override;

  // Adding a device twice or a null device does nothing.
  void AddOutputDevice(FOutputDevice* Device);
  void RemoveOutputDevice(FOutputDevice* Device);
  UBOOL IsRedirectingTo(FOutputDevice* Device) const;

  // A suppressed category's lines reach no device. NAME_Critical, which carries the fatal
  // errors, cannot be suppressed.
  void SetCategorySuppressed(FName Category, UBOOL bSuppressed);
  UBOOL IsCategorySuppressed(FName Category) const;

  void Serialize(const TCHAR* V, EName Event) override;
  void Flush() override;
  // Tears down every device and forgets them.
  void TearDown() override;

private:
  struct FImpl;
  FImpl* Impl;
};

// Discards everything.
class FOutputDeviceNull : public FOutputDevice {
public:
  void Serialize(const TCHAR*, EName) override {}
};

// Appends lines to a file, each written through to the system as it comes, so a crash loses
// none; Flush has nothing left to do. The file is opened (and its folder made) at the first line,
// with a header line; TearDown writes a closing line and puts the file on the disk. When it cannot be opened the device reports it once on standard error
// and drops lines until it is given another file name.
class FOutputDeviceFile : public FOutputDevice {
public:
  explicit FOutputDeviceFile(const TCHAR* InFilename = nullptr);
  ~FOutputDeviceFile() override;

  // Closes the current file; the next line opens the new one.
  void SetFilename(const TCHAR* InFilename);
  FString GetFilename() const;
  UBOOL IsOpened() const;
  // The log file in LogFolder: LogFolder/Launch.log.
  static FString GetDefaultFilename(const TCHAR* LogFolder);
  // Moves an earlier run's file aside as <name>-backup-<its time>.<ext>, in place of any older
  // backup of it, so that the next line starts the file afresh. Returns the backup's path (empty
  // when there was no file, or it could not be moved and will be appended to).
  static FString BackUpPreviousFile(const TCHAR* Filename);

  void Serialize(const TCHAR* V, EName Event) override;
  void Flush() override;
  void TearDown() override;
  // Puts what was written on the disk. Takes no lock, so the crash path may call it from a signal
  // handler.
  void SyncToDisk();

private:
  struct FImpl;
  FImpl* Impl;
};

// Standard output; hidden (writing nothing) until Show(TRUE).
class FOutputDeviceConsole : public FOutputDevice {
public:
  FOutputDeviceConsole();
  ~FOutputDeviceConsole() override;

  void Show(UBOOL bShow);
  UBOOL IsShown() const;
  void Serialize(const TCHAR* V, EName Event) override;
  void Flush() override;

private:
  struct FImpl;
  FImpl* Impl;
};

// Keeps every line, for tests. Thread-safe.
class FOutputDeviceMemory : public FOutputDevice {
public:
  struct FLine {
    FString Text;
    EName Event;
  };

  FOutputDeviceMemory();
  ~FOutputDeviceMemory() override;

  void Serialize(const TCHAR* V, EName Event) override;
  std::vector<FLine> GetLines() const;
  // Every line as FormatLine writes it, concatenated.
  FString GetText() const;
  // Whether some line's text contains Sub (case-sensitive).
  UBOOL Contains(const TCHAR* Sub) const;
  // How many lines' texts contain Sub (case-sensitive).
  INT CountContaining(const TCHAR* Sub) const;
  INT Num() const;
  void Clear();

private:
  struct FImpl;
  FImpl* Impl;
};

// A memory device registered with a redirector (GLog by default) while it lives; it keeps the
// lines logged meanwhile.
class FScopedLogCapture : public FOutputDeviceMemory {
public:
  explicit FScopedLogCapture(FOutputDeviceRedirector* InRedirector = nullptr);
  ~FScopedLogCapture() override;

private:
  FOutputDeviceRedirector* Redirector;
};

// Feedback to the user: warnings, questions and progress. The headless one logs to GLog,
// answers questions from a settable default (no dialog) and records what it was asked.
class FFeedbackContext : public FOutputDevice {
public:
  FFeedbackContext();
  ~FFeedbackContext() override;

  // Counts warnings and errors (warnings become errors with TreatWarningsAsErrors) and logs.
  void Serialize(const TCHAR* V, EName Event) override;

  // Logs the question and returns the default answer (FALSE unless set).
  UBOOL YesNof(const TCHAR* Fmt, ...) GLOAM_PRINTF(2, 3);
  void SetYesNoAnswer(UBOOL bAnswer);
  FString GetLastQuestion() const;
  INT GetQuestionCount() const;

  // Progress: kept, not shown. StatusUpdatef returns TRUE (go on).
  void BeginSlowTask(const TCHAR* Task, UBOOL bShowProgressDialog, UBOOL bShowCancelButton = FALSE);
  void EndSlowTask();
  UBOOL StatusUpdatef(INT Numerator, INT Denominator, const TCHAR* Fmt, ...) GLOAM_PRINTF(4, 5);
  INT GetSlowTaskDepth() const;
  FString GetLastStatus() const;

  INT GetWarningCount() const;
  INT GetErrorCount() const;
  void ResetCounts();

  UBOOL TreatWarningsAsErrors = FALSE;

private:
  struct FImpl;
  FImpl* Impl;
};

// The process's devices. They exist from before main and are never destroyed, so threads may
// log while the process exits.
extern FOutputDeviceRedirector* GLog;
extern FFeedbackContext* GWarn;
extern FOutputDeviceNull* GNull;

// The log, with category Log unless one is given.
void debugf(const TCHAR* Fmt, ...) GLOAM_PRINTF(1, 2);
void debugf(EName Event, const TCHAR* Fmt, ...) GLOAM_PRINTF(2, 3);
// The warning context, with category Warning unless one is given.
void warnf(const TCHAR* Fmt, ...) GLOAM_PRINTF(1, 2);
void warnf(EName Event, const TCHAR* Fmt, ...) GLOAM_PRINTF(2, 3);
