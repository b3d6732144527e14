// The library's log: one line per message, "[NB]|[time:..]|[tid:..]|[level]|[date]|[function] | "
// then the message and "\t@file:line", to the file "log.txt" (appended, flushed per line) and to
// the platform's log output. Formats follow the C runtime's printf.
#pragma once

#include "ZMutex.h"
#include "ZObject.h"

#include <cstdint>

class ZFileOutputStream;

enum ZLogLevel : int32_t {
  ZLOG_Trace = 0,
  ZLOG_Debug = 1,
  ZLOG_Info = 2,
  ZLOG_Warn = 3,
  ZLOG_Error = 4,
  ZLOG_Fatal = 5,
};

class ZLog : public ZObject {
public:
  static constexpr uint64_t LineSize = 2048;

  static ZLog* GetInstance();

  // Opens the file (appending) and writes the start lines; once only.
  void StartLog(int32_t _MinimumLevel, const char* _FileName);
  void Print(int32_t _Level, const char* _Function, const char* _File, int32_t _Line, const char* _Format, ...)
      __attribute__((format(printf, 6, 7)));
  bool IsEnabled() const;
  bool ShouldLog(int32_t _Level) const;
  void WriteRaw(int32_t _Level, const char* _Function, const char* _Text);
  int32_t GetMinimumLevel() const { return mMinimumLevel; }

  // The line's level name, five characters wide.
  static const char* LevelName(int32_t _Level);

  ~ZLog() override;

private:
  ZLog() = default;
  void WriteLine(const char* _Text);

  ZMutex mLogMutex;
  ZFileOutputStream* mFile = nullptr;
  // Before StartLog the library logs from Debug up.
  int32_t mMinimumLevel = ZLOG_Debug;
};

// The file name part of a source path, as the log line shows it.
constexpr const char* ZLogSourceName(const char* _Path) {
  const char* Name = _Path;
  for (const char* Each = _Path; *Each; ++Each) {
    if (*Each == '/') Name = Each + 1;
  }
  return Name;
}

// An object's address as the log's "0x%08x" shows it.
inline unsigned ZLogId(const void* _Object) { return (unsigned)(uintptr_t)_Object; }

#define ZLOG(Level, Function, ...) \
  ZLog::GetInstance()->Print(Level, Function, ZLogSourceName(__FILE__), __LINE__, __VA_ARGS__)
