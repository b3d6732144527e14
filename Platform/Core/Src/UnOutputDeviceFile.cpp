/*
 * Writes log lines to a file or to standard output, with one mutex per device so that lines from
 * different threads do not mix. The file device opens nothing when it is built or named: the first
 * line it is given creates the folder, opens the file and writes a header, and TearDown writes a
 * footer and closes it. A later line opens the file again and appends. An open that fails marks
 * the device dead until SetFilename is called. The console device drops its lines until it is
 * shown.
 */
#include "UnClock.h"
#include "UnOutputDevice.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <system_error>

#include <ctime>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

FString Timestamp() {
  INT Year, Month, DayOfWeek, Day, Hour, Min, Sec, MSec;
  appSystemTime(Year, Month, DayOfWeek, Day, Hour, Min, Sec, MSec);
  return FString::Printf("%04d-%02d-%02d %02d:%02d:%02d", Year, Month, Day, Hour, Min, Sec);
}

// One write per line where the system allows it, so a line is either in the file or not.
void WriteAll(int Fd, const std::string& Text) {
  const char* Data = Text.data();
  size_t Left = Text.size();
  // A write may take only part of the text, so the loop moves on by what was taken. An interrupted
  // call is tried again; any other error drops the rest of the text without a report.
  while (Left > 0) {
    const ssize_t Written = write(Fd, Data, Left);
    if (Written < 0) {
      if (errno == EINTR) continue;
      return;
    }
    Data += Written;
    Left -= (size_t)Written;
  }
}

}  // namespace

// FOutputDeviceFile

struct FOutputDeviceFile::FImpl {
  mutable std::mutex Mutex;
  std::string Filename;
  int Fd = -1;
  // Fd again, for SyncToDisk, which takes no lock.
  std::atomic<int> SyncFd{-1};
  bool bDead = false;
};

FOutputDeviceFile::FOutputDeviceFile(const TCHAR* InFilename) : Impl(new FImpl) {
  if (InFilename) Impl->Filename = InFilename;
}

FOutputDeviceFile::~FOutputDeviceFile() {
  // Must come before the delete: the footer and the close need Impl.
  TearDown();
  delete Impl;
}

// Backslashes become slashes and a missing last slash is added, so "A\B" gives "A/B/Launch.log". A
// null or empty folder gives the bare name, relative to the working directory.
FString FOutputDeviceFile::GetDefaultFilename(const TCHAR* LogFolder) {
  std::string Path = LogFolder ? LogFolder : "";
  for (char& C : Path) {
    if (C == '\\') C = '/';
  }
  if (!Path.empty() && Path.back() != '/') Path += '/';
  Path += "Launch.log";
  return FString(std::move(Path));
}

// Returns the backup's path, or an empty string when there is no regular file to move or the move
// fails.
FString FOutputDeviceFile::BackUpPreviousFile(const TCHAR* Filename) {
  namespace fs = std::filesystem;
  if (!Filename || !*Filename) return FString();
  struct stat Info;
  if (stat(Filename, &Info) != 0 || !S_ISREG(Info.st_mode)) return FString();
  const fs::path Path(Filename);
  const std::string Stem = Path.stem().string() + "-backup-";
  const std::string Extension = Path.extension().string();
  // Named for when the earlier run last wrote it.
  struct tm Local;
  const time_t Written = Info.st_mtime;
  localtime_r(&Written, &Local);
  char Stamp[32];
  strftime(Stamp, sizeof(Stamp), "%Y.%m.%d-%H.%M.%S", &Local);
  const fs::path Backup = Path.parent_path() / (Stem + Stamp + Extension);
  // One backup is kept: the older ones go.
  std::error_code Error;
  const fs::path Folder = Path.parent_path().empty() ? fs::path(".") : Path.parent_path();
  for (fs::directory_iterator It(Folder, Error), End; !Error && It != End; It.increment(Error)) {
    const std::string Name = It->path().filename().string();
    // The size test keeps prefix and extension from overlapping and the subtraction below from
    // wrapping. For "Launch.log" they are "Launch-backup-" and ".log", 14 and 4 characters, so
    // only names longer than 18 can match.
    if (Name.size() > Stem.size() + Extension.size() && Name.compare(0, Stem.size(), Stem) == 0 &&
        Name.compare(Name.size() - Extension.size(), Extension.size(), Extension) == 0) {
      std::error_code Ignored;
      fs::remove(It->path(), Ignored);
    }
  }
  // Error is set afresh here, so a folder that could not be listed does not stop the move.
  fs::rename(Path, Backup, Error);
  if (Error) {
    fprintf(stderr, "Log: cannot move the earlier log %s aside: %s\n", Filename, Error.message().c_str());
    return FString();
  }
  return FString(Backup.string());
}

void FOutputDeviceFile::SetFilename(const TCHAR* InFilename) {
  // TearDown takes the mutex itself, and std::mutex is not recursive, so it has to run before the
  // lock below.
  TearDown();
  std::lock_guard<std::mutex> Lock(Impl->Mutex);
  Impl->Filename = InFilename ? InFilename : "";
  Impl->bDead = false;
}

FString FOutputDeviceFile::GetFilename() const {
  std::lock_guard<std::mutex> Lock(Impl->Mutex);
  return FString(Impl->Filename);
}

UBOOL FOutputDeviceFile::IsOpened() const {
  std::lock_guard<std::mutex> Lock(Impl->Mutex);
  return Impl->Fd >= 0;
}

void FOutputDeviceFile::Serialize(const TCHAR* V, EName Event) {
  std::lock_guard<std::mutex> Lock(Impl->Mutex);
  if (Impl->Fd < 0) {
    if (Impl->bDead) return;
    if (Impl->Filename.empty()) {
      Impl->bDead = true;
      fprintf(stderr, "Log: the log file device has no file name; its lines are dropped\n");
      return;
    }
    const std::filesystem::path Parent = std::filesystem::path(Impl->Filename).parent_path();
    if (!Parent.empty()) {
      std::error_code Ignored;
      // A failure here needs no report of its own: the open below then fails and says why.
      std::filesystem::create_directories(Parent, Ignored);
    }
    Impl->Fd = open(Impl->Filename.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (Impl->Fd < 0) {
      // Set so that the failure is reported once and not again for every line that follows.
      Impl->bDead = true;
      fprintf(stderr, "Log: cannot open the log file %s: %s\n", Impl->Filename.c_str(), strerror(errno));
      return;
    }
    Impl->SyncFd.store(Impl->Fd);
    const FString Header = FString::Printf("Log file open, %s", *Timestamp());
    WriteAll(Impl->Fd, FormatLine(*Header, NAME_Log).GetStdString());
  }
  WriteAll(Impl->Fd, FormatLine(V, Event).GetStdString());
}

// Every line is with the system as soon as it is written, so there is nothing to flush; putting
// it on the disk is for the close and the crash path, not for every frame that flushes the log.
void FOutputDeviceFile::Flush() {}

void FOutputDeviceFile::SyncToDisk() {
  // Loaded once, so the descriptor tested is the one synced.
  const int Fd = Impl->SyncFd.load();
  if (Fd >= 0) fdatasync(Fd);
}

void FOutputDeviceFile::TearDown() {
  std::lock_guard<std::mutex> Lock(Impl->Mutex);
  if (Impl->Fd < 0) return;
  const FString Footer = FString::Printf("Log file closed, %s", *Timestamp());
  WriteAll(Impl->Fd, FormatLine(*Footer, NAME_Log).GetStdString());
  // Withdrawn before the close, because the system may give the same number to another file
  // afterwards.
  Impl->SyncFd.store(-1);
  fdatasync(Impl->Fd);
  close(Impl->Fd);
  Impl->Fd = -1;
}

// FOutputDeviceConsole

struct FOutputDeviceConsole::FImpl {
  mutable std::mutex Mutex;
  bool bShown = false;
};

FOutputDeviceConsole::FOutputDeviceConsole() : Impl(new FImpl) {}

FOutputDeviceConsole::~FOutputDeviceConsole() { delete Impl; }

void FOutputDeviceConsole::Show(UBOOL bShow) {
  std::lock_guard<std::mutex> Lock(Impl->Mutex);
  Impl->bShown = bShow != 0;
}

UBOOL FOutputDeviceConsole::IsShown() const {
  std::lock_guard<std::mutex> Lock(Impl->Mutex);
  return Impl->bShown;
}

void FOutputDeviceConsole::Serialize(const TCHAR* V, EName Event) {
  std::lock_guard<std::mutex> Lock(Impl->Mutex);
  // Lines that come while the console is hidden are not kept for later.
  if (!Impl->bShown) return;
  fputs(*FormatLine(V, Event), stdout);
  fflush(stdout);
}

void FOutputDeviceConsole::Flush() { fflush(stdout); }
