/*
 * Writes log lines to a file and to the platform's output, names result codes, and keeps the last
 * error of each thread. The log and the error registry are created on first use under a lock and
 * put on the singleton list. Errors sit in a map by thread id behind a mutex, while a thread-local
 * copy of the code answers the frequent question without a lock. Generation numbers tie that copy
 * to the registry that stored it.
 */
#include "ZLog.h"

#include "ZClock.h"
#include "ZDateTime.h"
#include "ZErrorRegistry.h"
#include "ZFileOutputStream.h"
#include "ZPlatform.h"
#include "ZResultCode.h"
#include "ZStringBuilder.h"
#include "ZThread.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace {
std::mutex GLibraryLogCreation;
ZLog* GLibraryLog = nullptr;
}  // namespace

ZLog* ZLog::GetInstance() {
  std::lock_guard<std::mutex> Lock(GLibraryLogCreation);
  if (!GLibraryLog) {
    GLibraryLog = new ZLog;
    ZSingletonList::Register(GLibraryLog, &GLibraryLog);
  }
  return GLibraryLog;
}

ZLog::~ZLog() { delete mFile; }

const char* ZLog::LevelName(int32_t _Level) {
  // Padded to five characters to keep the columns aligned; a level out of range gets five spaces.
  static const char* const Names[] = {"Trace", "Debug", "Info ", "Warn ", "Error", "Fatal"};
  return _Level >= 0 && _Level <= 5 ? Names[_Level] : "     ";
}

bool ZLog::IsEnabled() const { return !ZPlatformIsLoggingDisabled() && mFile != nullptr; }

// Does not ask for a file, unlike IsEnabled, because lines also go to the platform's output.
bool ZLog::ShouldLog(int32_t _Level) const { return !ZPlatformIsLoggingDisabled() && _Level >= mMinimumLevel; }

void ZLog::Print(int32_t _Level, const char* _Function, const char* _File, int32_t _Line, const char* _Format, ...) {
  if (ZPlatformIsLoggingDisabled() || _Level < mMinimumLevel) return;
  char Line[LineSize] = {};
  const ZString Date = ZDateTime::Now().ToIso8601();
  int Used = snprintf(Line, LineSize, "[NB]|[time:%llu]|[tid:%05u]|[%s]|[%s]|[%s] | ",
                      (unsigned long long)ZClock::NowMs(), ZThread::GetCurrentId(), LevelName(_Level), Date.CStr(),
                      _Function ? _Function : "");
  // snprintf returns the length the text needed, not what was written, so a result of LineSize or
  // more means it was cut. Checking before each further step also keeps LineSize - Used from
  // wrapping round.
  bool bFits = Used >= 0 && (uint64_t)Used < LineSize;
  if (bFits) {
    va_list Arguments;
    va_start(Arguments, _Format);
    const int Message = vsnprintf(Line + Used, LineSize - (uint64_t)Used, _Format, Arguments);
    va_end(Arguments);
    bFits = Message >= 0 && (uint64_t)(Used + Message) < LineSize;
    if (bFits) {
      Used += Message;
      const int Suffix = snprintf(Line + Used, LineSize - (uint64_t)Used, "\t@%s:%d\r\n", _File ? _File : "", _Line);
      bFits = Suffix >= 0 && (uint64_t)(Used + Suffix) < LineSize;
    }
  }
  if (!bFits) {
    // Cut after 2046 bytes: the line still ends.
    Line[LineSize - 2] = '\n';
    Line[LineSize - 1] = 0;
  }
  WriteLine(Line);
  ZPlatformLogOutput(_Level, _Function, Line);
}

void ZLog::WriteLine(const char* _Text) {
  // Built before the lock is taken, so the mutex is held just for the file access.
  ZStringBuilder Copy(1024);
  Copy.Append(_Text);
  if (!mFile) return;
  ZScopedLock Lock(mLogMutex);
  if (mFile && !mFile->IsError()) {
    mFile->Write(Copy.Data(), Copy.Length());
    mFile->Flush();
  }
}

void ZLog::WriteRaw(int32_t _Level, const char* _Function, const char* _Text) {
  if (_Level < mMinimumLevel || !_Text) return;
  WriteLine(_Text);
  ZPlatformLogOutput(_Level, _Function, _Text);
}

void ZLog::StartLog(int32_t _MinimumLevel, const char* _FileName) {
  // Once a file is set, later calls change neither the file nor the level.
  if (ZPlatformIsLoggingDisabled() || mFile) return;
  mMinimumLevel = _MinimumLevel;
  {
    ZScopedLock Lock(mLogMutex);
    mFile = new ZFileOutputStream(_FileName, true);
  }
  const char* const Rule = "--------------------------------------------------------";
  ZString Start = ZString(Rule) + "\n";
  // Passes the level filter like other text, so a minimum above ZLOG_Info leaves the heading out.
  WriteRaw(ZLOG_Info, "ZLog::StartLog", Start.CStr());
  Start = ZString("NB INFO: Logging - started on ") + ZDateTime::Now().ToRfc1123();
  WriteRaw(ZLOG_Info, "ZLog::StartLog", Start.CStr());
  Start = ZString("\n") + Rule + "\n";
  WriteRaw(ZLOG_Info, "ZLog::StartLog", Start.CStr());
}

// ---- result codes ----

const char* ZResultCodeText(int32_t _Code) {
  // The position is the code, so the order must follow the numbering: 7 gives "Parsing failed".
  // Codes outside the table give an empty text, not null.
  static const char* const Texts[] = {
      "Ok", "Unknown", "Null Ptr", "Out of Memory", "Invalid operation", "Operation failed", "Serialization failed",
      "Parsing failed", "Timeout", "Connection failed", "Connection lost", "Send failed", "Receive failed",
      "Open failed", "Read failed", "Write failed", "Failed", "Access denied", "Operation denied", "Out of Bounds",
      "EOF", "HTTP request aborted", "Closed", "Invalid Input", "Not initialized", "Out of range",
      "Web Service error", "Unsupported"};
  return _Code >= 0 && _Code < (int32_t)(sizeof(Texts) / sizeof(Texts[0])) ? Texts[_Code] : "";
}

// ---- each thread's last error ----

namespace {
std::mutex GErrorsCreation;
ZErrorRegistry* GErrors = nullptr;

// The readers of replies look at the thread's last code after every member: each thread keeps a
// copy of the code it stored last, valid while the registry that stored it lives.
struct FThreadCode {
  // Zero matches no registry, as generations count from 1.
  uint64_t mGeneration = 0;
  int32_t mCode = 0;
};
thread_local FThreadCode GThreadCode;
std::atomic<uint64_t> GNextGeneration{1};
std::atomic<uint64_t> GLiveGeneration{0};
}  // namespace

ZErrorRegistry* ZErrorRegistry::GetInstance() {
  std::lock_guard<std::mutex> Lock(GErrorsCreation);
  if (!GErrors) {
    GErrors = new ZErrorRegistry;
    ZSingletonList::Register(GErrors, &GErrors);
  }
  return GErrors;
}

ZErrorRegistry::ZErrorRegistry() : mErrors(16), mGeneration(GNextGeneration.fetch_add(1)) {
  mDefault.mMessage = ZString("Ok");
  GLiveGeneration.store(mGeneration, std::memory_order_release);
}
// From here on GetThreadLastCode gives 0 on every thread.
ZErrorRegistry::~ZErrorRegistry() { GLiveGeneration.store(0, std::memory_order_release); }

int32_t ZErrorRegistry::GetThreadLastCode() {
  const uint64_t Live = GLiveGeneration.load(std::memory_order_acquire);
  // If registry 1 is gone and registry 2 lives, a copy stored under 1 no longer matches and counts
  // as 0.
  return Live && GThreadCode.mGeneration == Live ? GThreadCode.mCode : 0;
}

uint64_t ZErrorRegistry::CurrentThreadId() { return ZThread::GetCurrentId(); }

// SetLastError and SetLastErrorCode call this with the mutex held, so it must be one its owner can
// lock again. A thread without a record gets the default "Ok".
const ZError& ZErrorRegistry::GetLastError() {
  ZScopedLock Lock(mRegistryMutex);
  const ZError* Found = mErrors.FindValue(CurrentThreadId());
  return Found ? *Found : mDefault;
}

// Expects mRegistryMutex locked by the caller and unlocks it itself. The callback and its data are
// copied under the lock and called after it, so a callback may set errors or take its time without
// holding up other threads. Code 0 is not reported.
void ZErrorRegistry::Store(int32_t _Code, const ZString& _Message, bool _bNotify) {
  ZError Record;
  Record.mCode = _Code;
  Record.mMessage = _Message;
  mErrors.Insert(CurrentThreadId(), Record);
  GThreadCode = {mGeneration, _Code};
  ZErrorCallback Callback = mCallback;
  void* UserData = mCallbackData;
  mRegistryMutex.Unlock();
  if ((Callback || UserData) && _Code != 0 && _bNotify && Callback) Callback(UserData, CurrentThreadId(), Record);
}

void ZErrorRegistry::SetLastError(int32_t _Code, const ZString& _Message, bool _bNotify) {
  mRegistryMutex.Lock();
  const ZError& Current = GetLastError();
  // Repeating the same error stores nothing and does not call the callback again.
  if (Current.mCode == _Code && Current.mMessage.Equals(_Message)) {
    mRegistryMutex.Unlock();
    return;
  }
  Store(_Code, _Message, _bNotify);
}

// An equal code keeps the message stored with it; a new code gets an empty one, which
// ZOEntityNode::OnMember tests for.
void ZErrorRegistry::SetLastErrorCode(int32_t _Code, bool _bNotify) {
  mRegistryMutex.Lock();
  if (GetLastError().mCode == _Code) {
    mRegistryMutex.Unlock();
    return;
  }
  Store(_Code, ZString(), _bNotify);
}

void ZErrorRegistry::SetErrorCallback(ZErrorCallback _Function, void* _UserData) {
  // Changes both together, so Store cannot pair one callback with another's data.
  ZScopedLock Lock(mRegistryMutex);
  mCallback = _Function;
  mCallbackData = _UserData;
}
