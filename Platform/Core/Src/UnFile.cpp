// The file manager over POSIX, the path mapping, the path helpers and the user's folders.
#include "UnFile.h"

#include "UnArchiveFile.h"
#include "UnCString.h"
#include "UnFilePrivate.h"
#include "WinSystem.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <string_view>
#include <system_error>
#include <unordered_map>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <time.h>
#include <unistd.h>

namespace {

// Carries out the engine's file operations on POSIX while accepting paths with either slash and in
// any letter case. A path is first made absolute and normalised as text, then matched against the
// disk part by part, and only that resolved form reaches the system calls. Files opened or copied
// here are entered in a share table for the whole process, keyed by device and inode, which
// refuses conflicting access. Copies go through a temporary beside the target: Open, Write until
// done, Sync, then Commit, which renames it into place. The base folder and the user folder
// overrides are a second shared state, guarded by their own mutex.
constinit FFileManager GDefaultFileManager;

bool IsSeparator(char C) { return C == '/' || C == '\\'; }

// Sort key of names: without regard to case first, then by bytes, so the order never depends on
// the order the directory hands out its entries.
bool NameLess(const std::string& A, const std::string& B) {
  // "b.txt" sorts before "C.txt" because case is ignored. "Map" and "map" fold to the same key, so
  // the byte comparison puts "Map" first; without it their order would be left to the sort.
  const INT Folded = appStricmp(A.c_str(), B.c_str());
  return Folded != 0 ? Folded < 0 : A < B;
}

// Doubles the buffer, 512 then 1024 and so on, as long as getcwd reports ERANGE. Any other error,
// such as a deleted working folder, gives an empty string, which AbsoluteText passes on as
// failure.
std::string CurrentDirectory() {
  std::vector<char> Buffer(512);
  for (;;) {
    if (getcwd(Buffer.data(), Buffer.size())) return std::string(Buffer.data());
    if (errno != ERANGE) return std::string();
    Buffer.resize(Buffer.size() * 2);
  }
}

// Works on text alone and never asks the disk, so ".." after a symbolic link removes the link's
// name instead of going to the parent of its target. Example: "/a/../../b//c\" gives the parts b
// and c and returns "/b/c/". An empty input stays empty, while "a/.." becomes ".".
std::string NormalizeText(std::string_view In) {
  if (In.empty()) return std::string();
  const bool bAbsolute = IsSeparator(In.front());
  // Remembered here because the loop drops empty parts, the one after a final separator included.
  const bool bTrailing = IsSeparator(In.back());
  std::vector<std::string_view> Parts;
  size_t Start = 0;
  // The test is <= so that the last part is also handled when it is empty; substr accepts a start
  // equal to the size. End + 1 then steps past the size and ends the loop.
  while (Start <= In.size()) {
    size_t End = Start;
    while (End < In.size() && !IsSeparator(In[End])) ++End;
    const std::string_view Part = In.substr(Start, End - Start);
    if (Part.empty() || Part == ".") {
      // nothing
    } else if (Part == "..") {
      // A ".." cancels a real name before it. In a relative path with nothing left to cancel it is
      // kept, so "../../x" survives unchanged.
      if (!Parts.empty() && Parts.back() != "..") Parts.pop_back();
      else if (!bAbsolute) Parts.push_back(Part);
      // ".." above the root stays at the root
    } else {
      Parts.push_back(Part);
    }
    Start = End + 1;
  }
  std::string Out = bAbsolute ? "/" : "";
  for (size_t i = 0; i < Parts.size(); ++i) {
    if (i > 0) Out += '/';
    Out += Parts[i];
  }
  if (Out.empty()) Out = ".";
  // For the root Out already ends in '/', so the check prevents "//".
  if (bTrailing && Out.back() != '/') Out += '/';
  return Out;
}

// An empty result means a null or empty path, or an unknown working folder. Callers must test for
// it before using the path. Letter case is kept exactly as written, which Move relies on to change
// the case of a name.
std::string AbsoluteText(const TCHAR* Path) {
  if (!Path || !*Path) return std::string();
  if (IsSeparator(Path[0])) return NormalizeText(Path);
  const std::string Cwd = CurrentDirectory();
  if (Cwd.empty()) return std::string();
  return NormalizeText(Cwd + "/" + Path);
}

// The size test keeps the root "/" from becoming an empty string, which would mean failure.
std::string StripTrailingSeparator(std::string Path) {
  while (Path.size() > 1 && Path.back() == '/') Path.pop_back();
  return Path;
}

// The entry of Dir whose name equals Name without regard to case: the first in byte order when
// several do. Empty when none does or the folder cannot be read.
std::string FindEntryIgnoringCase(const std::string& Dir, const std::string& Name) {
  DIR* D = opendir(Dir.empty() ? "/" : Dir.c_str());
  if (!D) return std::string();
  std::string Best;
  while (const dirent* Entry = readdir(D)) {
    const char* EntryName = Entry->d_name;
    // Taking the smallest name in byte order makes the choice the same on each call, whatever
    // order readdir uses.
    if (appStricmp(EntryName, Name.c_str()) == 0 && (Best.empty() || strcmp(EntryName, Best.c_str()) < 0)) {
      Best = EntryName;
    }
  }
  closedir(D);
  return Best;
}

// Maps an absolute, normalised path to the spelling found on disk. With "/data/Maps" present,
// "/Data/maps/New.txt" becomes "/data/Maps/New.txt": the first two parts are found by ignoring
// case, and the last is new and kept as written. An exact match wins at each part, and an earlier
// choice is not reconsidered if a later part is missing below it.
std::string ResolveAbsolute(const std::string& Absolute) {
  struct stat St;
  if (Absolute.empty()) return std::string();
  // The common case of an exact spelling costs one call and no folder scan. lstat rather than stat
  // lets a link whose target is missing count as existing.
  if (lstat(Absolute.c_str(), &St) == 0) return Absolute;

  std::string Resolved;  // "" stands for the root
  size_t Start = 1;
  bool bFollowDisk = true;
  while (Start < Absolute.size()) {
    size_t End = Absolute.find('/', Start);
    if (End == std::string::npos) End = Absolute.size();
    const std::string Part = Absolute.substr(Start, End - Start);
    Start = End + 1;
    if (Part.empty()) continue;
    std::string Next = Resolved + "/" + Part;
    // Once a part has no match, nothing can exist below it, so the remaining parts are joined
    // without touching the disk.
    if (bFollowDisk && lstat(Next.c_str(), &St) != 0) {
      const std::string Found = FindEntryIgnoringCase(Resolved, Part);
      if (!Found.empty()) Next = Resolved + "/" + Found;
      else bFollowDisk = false;  // the rest is new: keep it as written
    }
    Resolved = std::move(Next);
  }
  return Resolved.empty() ? std::string("/") : Resolved;
}

// The trailing separator must go, because "link/" would make lstat look at the link's target
// rather than the link. It also lets callers split the result at the last '/' to get the parent
// and the name.
std::string Resolve(const TCHAR* Path) {
  return ResolveAbsolute(StripTrailingSeparator(AbsoluteText(Path)));
}

// Follows links, so callers see the target's type and times. Delete, Move and DeleteDirectory use
// lstat instead because they act on the entry itself.
bool StatPath(const std::string& Path, struct stat& St) { return !Path.empty() && stat(Path.c_str(), &St) == 0; }

// A double near 1.7e9 seconds has steps of about 0.24 microseconds, so the full nanosecond value
// does not survive the conversion.
DOUBLE ToSeconds(const timespec& T) { return (DOUBLE)T.tv_sec + (DOUBLE)T.tv_nsec * 1e-9; }

// A parent that is a file means the path does not exist either.
bool IsMissing(int Error) { return Error == ENOENT || Error == ENOTDIR; }

// An inode number is unique only within one device, so both must match. Two hard links to one file
// compare as the same.
bool SameFile(const struct stat& A, const struct stat& B) { return A.st_dev == B.st_dev && A.st_ino == B.st_ino; }

// Renames without replacing an existing Dest, atomically where the file system can.
bool RenameNoReplace(const std::string& Src, const std::string& Dest) {
  if (renameat2(AT_FDCWD, Src.c_str(), AT_FDCWD, Dest.c_str(), RENAME_NOREPLACE) == 0) return true;
  // EINVAL is the answer of a file system without the no-replace flag, ENOSYS that of a kernel
  // without the call. Every other error is a real result and is returned as failure with errno
  // intact, so that Move can recognise EXDEV.
  if (errno != EINVAL && errno != ENOSYS) return false;
  struct stat St;
  if (lstat(Dest.c_str(), &St) == 0) return false;
  return rename(Src.c_str(), Dest.c_str()) == 0;
}

// '*' any run, '?' one character (a whole UTF-8 sequence), ASCII letters without regard to case.
bool WildcardMatch(const char* Name, const char* Pattern) {
  const char* StarPattern = nullptr;
  const char* StarName = nullptr;
  auto CharLen = [](const char* S) {
    const BYTE B = (BYTE)*S;
    INT Len = B < 0x80 ? 1 : B >= 0xF0 ? 4 : B >= 0xE0 ? 3 : B >= 0xC0 ? 2 : 1;
    for (INT i = 1; i < Len; ++i) {
      // A sequence cut short counts only the bytes that belong to it. The terminating zero is not
      // a continuation byte, so the step never passes the end of the name.
      if (((BYTE)S[i] & 0xC0) != 0x80) return i;
    }
    return Len;
  };
  while (*Name) {
    if (*Pattern == '*') {
      StarPattern = ++Pattern;
      StarName = Name;
    } else if (*Pattern == '?') {
      Name += CharLen(Name);
      ++Pattern;
    } else if (*Pattern && appToLower(*Pattern) == appToLower(*Name)) {
      ++Name;
      ++Pattern;
    } else if (StarPattern) {
      // Back to just after the star, with the star taking one whole character more than last time.
      Pattern = StarPattern;
      StarName += CharLen(StarName);
      Name = StarName;
    } else {
      return false;
    }
  }
  while (*Pattern == '*') ++Pattern;
  // The name is used up, so the pattern matches only if nothing but stars was left in it.
  return *Pattern == 0;
}

bool IsDirectoryEntry(const std::string& Dir, const dirent* Entry) {
  if (Entry->d_type == DT_DIR) return true;
  // Some file systems report DT_UNKNOWN, and a link says nothing about its target, so both need a
  // stat. A link to a folder therefore counts as a folder, and a broken link does not.
  if (Entry->d_type != DT_LNK && Entry->d_type != DT_UNKNOWN) return false;
  struct stat St;
  return stat((Dir + "/" + Entry->d_name).c_str(), &St) == 0 && S_ISDIR(St.st_mode);
}

// Splits the wildcard at its last separator: the folder part is resolved without regard to case,
// and only the name part may hold '*' or '?'. Returns bare names, sorted. OutDir receives the
// resolved folder, which callers need to reach the entries on disk. An unreadable folder gives an
// empty list.
std::vector<std::string> ListMatches(const TCHAR* Wildcard, bool bFiles, bool bDirectories, std::string* OutDir) {
  std::vector<std::string> Names;
  if (!Wildcard || !*Wildcard) return Names;
  std::string Text(Wildcard);
  std::replace(Text.begin(), Text.end(), '\\', '/');
  const size_t Slash = Text.rfind('/');
  // For "/x*" the slash is at 0 and one character is kept, so the folder is the root rather than
  // an empty string. Without a slash the current folder is searched.
  std::string DirPart = Slash == std::string::npos ? std::string(".") : Text.substr(0, Slash == 0 ? 1 : Slash);
  std::string Pattern = Slash == std::string::npos ? Text : Text.substr(Slash + 1);
  // By Windows custom "*.*" means all names, including those without a dot, which a literal match
  // would miss.
  if (Pattern == "*.*") Pattern = "*";
  if (Pattern.empty()) return Names;

  const std::string Dir = Resolve(DirPart.c_str());
  if (OutDir) *OutDir = Dir;
  DIR* D = Dir.empty() ? nullptr : opendir(Dir.c_str());
  if (!D) return Names;
  while (const dirent* Entry = readdir(D)) {
    const char* Name = Entry->d_name;
    if (strcmp(Name, ".") == 0 || strcmp(Name, "..") == 0) continue;
    if (!WildcardMatch(Name, Pattern.c_str())) continue;
    const bool bDir = IsDirectoryEntry(Dir, Entry);
    // Whatever is not a folder counts as a file here, including sockets, pipes and broken links.
    if (bDir ? bDirectories : bFiles) Names.emplace_back(Name);
  }
  closedir(D);
  std::sort(Names.begin(), Names.end(), NameLess);
  return Names;
}

// A HOME that is unset or not absolute is ignored in favour of the user database. Empty when
// neither gives an absolute path; UnderHome then stays empty too, so no folder is built from the
// root by mistake.
std::string HomeDirectory() {
  const char* Home = getenv("HOME");
  if (Home && Home[0] == '/') return Home;
  std::vector<char> Buffer(4096);
  passwd Entry;
  passwd* Result = nullptr;
  if (getpwuid_r(getuid(), &Entry, Buffer.data(), Buffer.size(), &Result) == 0 && Result && Result->pw_dir &&
      Result->pw_dir[0] == '/') {
    return Result->pw_dir;
  }
  return std::string();
}

// An absolute value of the variable, or empty: the XDG rules ignore relative ones.
std::string AbsoluteEnv(const char* Name) {
  const char* Value = getenv(Name);
  return Value && Value[0] == '/' ? std::string(Value) : std::string();
}

std::string UnderHome(const char* Sub) {
  const std::string Home = HomeDirectory();
  return Home.empty() ? std::string() : Home + "/" + Sub;
}

std::string ConfigFolderText() {
  std::string Dir = AbsoluteEnv("XDG_CONFIG_HOME");
  return Dir.empty() ? UnderHome(".config") : Dir;
}

// XDG_DOCUMENTS_DIR="$HOME/Documents" in the user-dirs file, where desktops record where the user
// moved the folder to.
std::string DocumentsFromUserDirs() {
  const std::string Config = ConfigFolderText();
  if (Config.empty()) return std::string();
  std::ifstream File(Config + "/user-dirs.dirs");
  std::string Line;
  while (std::getline(File, Line)) {
    const std::string_view Key = "XDG_DOCUMENTS_DIR=";
    size_t First = Line.find_first_not_of(" \t");
    if (First == std::string::npos || Line.compare(First, Key.size(), Key) != 0) continue;
    std::string Value = Line.substr(First + Key.size());
    if (Value.size() >= 2 && Value.front() == '"') {
      const size_t Close = Value.find('"', 1);
      // A value without its closing quote is skipped, and the search goes on with the next line.
      if (Close == std::string::npos) continue;
      Value = Value.substr(1, Close - 1);
    }
    if (Value == "$HOME" || Value.rfind("$HOME/", 0) == 0) {
      const std::string Home = HomeDirectory();
      if (Home.empty()) return std::string();
      // The 5 is the length of "$HOME": "$HOME/Docs" keeps "/Docs", which is appended to the home
      // folder. A plain "$HOME" appends nothing.
      Value = Home + Value.substr(5);
    }
    return !Value.empty() && Value[0] == '/' ? Value : std::string();
  }
  return std::string();
}

// The environment variable comes first, then the usual place under the home folder. The result may
// be empty, except for the temporary folder, which falls back to "/tmp".
std::string DefaultUserFolder(EUserFolder Folder) {
  std::string Dir;
  switch (Folder) {
    case USERFOLDER_Documents:
      Dir = AbsoluteEnv("XDG_DOCUMENTS_DIR");
      if (Dir.empty()) Dir = DocumentsFromUserDirs();
      if (Dir.empty()) Dir = UnderHome("Documents");
      break;
    case USERFOLDER_Config:
      Dir = ConfigFolderText();
      break;
    case USERFOLDER_Data:
      Dir = AbsoluteEnv("XDG_DATA_HOME");
      if (Dir.empty()) Dir = UnderHome(".local/share");
      break;
    case USERFOLDER_Cache:
      Dir = AbsoluteEnv("XDG_CACHE_HOME");
      if (Dir.empty()) Dir = UnderHome(".cache");
      break;
    case USERFOLDER_Temp:
      Dir = AbsoluteEnv("TMPDIR");
      if (Dir.empty()) Dir = "/tmp";
      break;
    default:
      break;
  }
  return Dir;
}

// Empty stays empty, because adding a separator would turn "unknown" into the root folder.
std::string WithTrailingSeparator(std::string Dir) {
  if (!Dir.empty() && Dir.back() != '/') Dir += '/';
  return Dir;
}

// The mutex guards all the other members. An empty entry in UserFolders means that no override is
// set and the default applies.
struct FFolderSettings {
  std::mutex Mutex;
  std::string BaseDir;
  bool bBaseDirSet = false;
  std::string UserFolders[USERFOLDER_MAX];
};

FFolderSettings& GetFolderSettings() {
  // Never destroyed: archives and threads may still ask while the process exits.
  static FFolderSettings* Settings = new FFolderSettings;
  return *Settings;
}

std::string ExecutableFolder() {
  const std::string Path = GetExecutablePath();
  const size_t Slash = Path.rfind('/');
  return Slash == std::string::npos ? std::string() : Path.substr(0, Slash + 1);
}

// One of the system's name answers, whatever its length.
template <class FGetName> std::string SystemName(FGetName GetName) {
  std::vector<char> Buffer(256);
  for (INT Attempt = 0; Attempt < 4; ++Attempt) {
    uint32_t Size = (uint32_t)Buffer.size();
    if (GetName(Buffer.data(), &Size)) return std::string(Buffer.data());
    if (Size <= Buffer.size()) return std::string();
    Buffer.resize(Size);
  }
  return std::string();
}

// Share records of the files this process has open.
struct FShareRecord {
  dev_t Dev;
  ino_t Ino;
  FilePrivate::EShareAccess Access;
};

struct FShareTable {
  std::mutex Mutex;
  std::unordered_map<INT, FShareRecord> Records;
  INT NextHandle = 0;
};

FShareTable& GetShareTable() {
  static FShareTable* Table = new FShareTable;
  return *Table;
}

void FailFatally(const char* What, const TCHAR* Filename) { appErrorf("%s: %s", What, Filename ? Filename : ""); }

}  // namespace

FFileManager* GFileManager = &GDefaultFileManager;

namespace FilePrivate {

// Returns a handle for ReleaseShare, or INDEX_NONE when the access conflicts with a record already
// held. Readers share with readers, and SHARE_WriteAllowRead shares with readers in either order
// of opening. SHARE_Write shares with nobody. The check and the insertion happen under one lock,
// so two threads cannot both win. Other processes are not covered.
INT AcquireShare(const struct stat& St, EShareAccess Access) {
  FShareTable& Table = GetShareTable();
  std::lock_guard<std::mutex> Lock(Table.Mutex);
  for (const auto& [Handle, Record] : Table.Records) {
    if (Record.Dev != St.st_dev || Record.Ino != St.st_ino) continue;
    // Writers never share writing; a writer that keeps readers out meets no reader either way.
    if (Record.Access == SHARE_Read) {
      if (Access == SHARE_Write) return INDEX_NONE;
    } else {
      if (Access != SHARE_Read || Record.Access == SHARE_Write) return INDEX_NONE;
    }
  }
  const INT Handle = Table.NextHandle++;
  if (Table.NextHandle < 0) Table.NextHandle = 0;
  Table.Records[Handle] = FShareRecord{St.st_dev, St.st_ino, Access};
  return Handle;
}

void ReleaseShare(INT Handle) {
  // Lets failure paths release without first asking whether a share was ever obtained.
  if (Handle == INDEX_NONE) return;
  FShareTable& Table = GetShareTable();
  std::lock_guard<std::mutex> Lock(Table.Mutex);
  Table.Records.erase(Handle);
}

bool IsReadOnly(const std::string& Path, const struct stat& St) {
  // The owner's write bit is tested separately because access succeeds for the superuser even on a
  // file marked read-only. access adds the cases the mode bits don't show, such as a file system
  // mounted read-only.
  return (St.st_mode & S_IWUSR) == 0 || access(Path.c_str(), W_OK) != 0;
}

// Creates the folders above Path but never its last part: for "/a/b/c.txt" it calls itself with
// "/a/b", which makes "/a", and then makes "/a/b". A parent that exists as something other than a
// folder is a failure.
bool MakeParentDirectories(const std::string& Path) {
  const size_t Slash = Path.rfind('/');
  if (Slash == std::string::npos || Slash == 0) return true;
  const std::string Parent = Path.substr(0, Slash);
  struct stat St;
  if (stat(Parent.c_str(), &St) == 0) return S_ISDIR(St.st_mode);
  if (!MakeParentDirectories(Parent)) return false;
  // EEXIST can mean that another thread or process made the folder since the stat, which is a
  // success as long as it is a folder.
  return mkdir(Parent.c_str(), 0777) == 0 || (errno == EEXIST && stat(Parent.c_str(), &St) == 0 && S_ISDIR(St.st_mode));
}

namespace {

// The process a temporary of the form "<Prefix><pid>-<n>" belongs to; 0 when the name is not one.
pid_t TemporaryOwner(const char* Entry, const std::string& Prefix) {
  if (std::strncmp(Entry, Prefix.c_str(), Prefix.size()) != 0) return 0;
  const char* Digits = Entry + Prefix.size();
  char* End = nullptr;
  errno = 0;
  const long Pid = std::strtol(Digits, &End, 10);
  // The cast comparison rejects numbers that do not fit pid_t, which would otherwise be cut down
  // to the number of some other process.
  if (End == Digits || *End != '-' || errno != 0 || Pid <= 0 || Pid != (pid_t)Pid) return 0;
  const char* Count = End + 1;
  if (!*Count || std::strspn(Count, "0123456789") != std::strlen(Count)) return 0;
  return (pid_t)Pid;
}

// Temporaries of this target left by processes that ended mid-save (killed, or crashed) would
// stay beside it for ever. Those of running processes, this one included, may be saves under way.
void RemoveStaleTemporaries(const std::string& Dir, const std::string& Prefix) {
  DIR* Folder = opendir(Dir.c_str());
  if (!Folder) return;
  while (const dirent* Entry = readdir(Folder)) {
    const pid_t Owner = TemporaryOwner(Entry->d_name, Prefix);
    if (Owner == 0 || Owner == getpid()) continue;
    // Signal 0 sends nothing and only asks whether the process exists. Only ESRCH proves that it
    // is gone; EPERM means it runs under another user, so its file stays.
    if (kill(Owner, 0) == 0 || errno != ESRCH) continue;
    unlinkat(dirfd(Folder), Entry->d_name, 0);
  }
  closedir(Folder);
}

}  // namespace

// Creates the temporary in the target's own folder, because a rename cannot cross file systems. An
// earlier unfinished use of the object is discarded first. Mode, when given, is set exactly; when
// null, the usual creation mode reduced by the umask applies.
bool FAtomicFile::Open(const std::string& InDest, const mode_t* Mode) {
  static std::atomic<unsigned> Counter{0};
  Abort();
  Dest = InDest;
  const size_t Slash = Dest.rfind('/');
  const std::string Dir = Slash == std::string::npos ? std::string(".") : Dest.substr(0, Slash);
  // Part of the name is enough to tell the temporary apart, and keeps it within the name limit.
  const std::string Name = (Slash == std::string::npos ? Dest : Dest.substr(Slash + 1)).substr(0, 200);
  const std::string Prefix = "." + Name + ".tmp";
  RemoveStaleTemporaries(Dir, Prefix);
  for (INT Attempt = 0; Attempt < 100; ++Attempt) {
    Temp = Dir + "/" + Prefix + std::to_string(getpid()) + "-" + std::to_string(Counter++);
    // O_EXCL makes creation fail if the name is taken, so an existing file or link is never
    // written through. The counter gives the next attempt another name.
    Fd = open(Temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (Fd >= 0) break;
    if (errno != EEXIST) break;
  }
  if (Fd < 0) {
    Temp.clear();
    return false;
  }
  if (Mode && fchmod(Fd, *Mode & 07777) != 0) {
    Abort();
    return false;
  }
  return true;
}

// write may take fewer bytes than asked, so the loop goes on from where it stopped. An interrupted
// call is repeated. After a false return the temporary may hold part of the data and must not be
// committed.
bool FAtomicFile::Write(const void* Data, SIZE_T Count) {
  const BYTE* P = static_cast<const BYTE*>(Data);
  while (Count > 0) {
    const ssize_t Done = write(Fd, P, Count);
    if (Done < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    P += Done;
    Count -= (SIZE_T)Done;
  }
  return true;
}

bool FAtomicFile::Sync() { return Fd >= 0 && fsync(Fd) == 0; }

// Until the rename succeeds the target is untouched, and on failure the temporary is removed. Sync
// must come before this call, as the descriptor is closed here and nothing flushes the contents.
bool FAtomicFile::Commit(bool bReplace) {
  if (Fd < 0) return false;
  // close can report a write error that was held back until now, so its result decides whether the
  // rename may go ahead. The descriptor is given up either way and must not be closed again.
  const int Closed = close(Fd);
  Fd = -1;
  const bool bRenamed =
      Closed == 0 && (bReplace ? rename(Temp.c_str(), Dest.c_str()) == 0 : RenameNoReplace(Temp, Dest));
  if (!bRenamed) {
    unlink(Temp.c_str());
    Temp.clear();
    return false;
  }
  // The temporary's name no longer exists; clearing it keeps a later Abort from unlinking
  // anything.
  Temp.clear();
  // Make the rename itself durable.
  const size_t Slash = Dest.rfind('/');
  const std::string Dir = Slash == std::string::npos || Slash == 0 ? std::string("/") : Dest.substr(0, Slash);
  const int DirFd = open(Dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (DirFd >= 0) {
    // The result is not checked because the rename has already happened and cannot be reported as
    // undone.
    fsync(DirFd);
    close(DirFd);
  }
  return true;
}

// May be called at any time and more than once. After Commit both members are already reset, so it
// does nothing.
void FAtomicFile::Abort() {
  if (Fd >= 0) {
    close(Fd);
    Fd = -1;
  }
  if (!Temp.empty()) {
    unlink(Temp.c_str());
    Temp.clear();
  }
}

}  // namespace FilePrivate

FString appNormalizePath(const TCHAR* Path) { return FString(NormalizeText(Path ? Path : "")); }

FString appResolvePath(const TCHAR* Path) { return FString(Resolve(Path)); }

FArchive* FFileManager::CreateFileReader(const TCHAR* Filename, DWORD ReadFlags) {
  const std::string Path = Resolve(Filename);
  struct stat St;
  int Fd = -1;
  INT Share = INDEX_NONE;
  // Check the kind before opening: opening a pipe for reading would wait for a writer.
  if (StatPath(Path, St) && S_ISREG(St.st_mode)) {
    Fd = open(Path.c_str(), O_RDONLY | O_CLOEXEC);
    // The path may have come to name another file since the first stat, so type, size and identity
    // are taken from the open descriptor. The share comes last; when it is refused, only the
    // descriptor has to be undone.
    if (Fd >= 0 && (fstat(Fd, &St) != 0 || !S_ISREG(St.st_mode) ||
                    (Share = FilePrivate::AcquireShare(St, FilePrivate::SHARE_Read)) == INDEX_NONE)) {
      close(Fd);
      Fd = -1;
    }
  }
  if (Fd < 0) {
    if (ReadFlags & FILEREAD_NoFail) FailFatally("Failed to read file", Filename);
    return nullptr;
  }
  return new FArchiveFileReader(Fd, Filename, (SQWORD)St.st_size, Share);
}

// Checks the target, opens it without changing its contents, claims the share, and only then
// truncates or seeks to the end. That order keeps a refused call from harming a file another
// archive is writing.
FArchive* FFileManager::CreateFileWriter(const TCHAR* Filename, DWORD WriteFlags) {
  auto Fail = [&]() -> FArchive* {
    if (WriteFlags & FILEWRITE_NoFail) FailFatally("Failed to create file", Filename);
    return nullptr;
  };
  const std::string Path = Resolve(Filename);
  if (Path.empty() || !FilePrivate::MakeParentDirectories(Path)) return Fail();
  struct stat St;
  if (stat(Path.c_str(), &St) == 0) {
    if ((WriteFlags & FILEWRITE_NoReplaceExisting) || !S_ISREG(St.st_mode)) return Fail();
    if (FilePrivate::IsReadOnly(Path, St)) {
      // Adds the owner's write bit and keeps the other permissions. The bit is not taken away
      // again afterwards.
      if (!(WriteFlags & FILEWRITE_EvenIfReadOnly) || chmod(Path.c_str(), (St.st_mode & 07777) | S_IWUSR) != 0) {
        return Fail();
      }
    }
  }
  // Not truncated on open: another writer may hold the file, and its data must survive a refusal.
  const int Flags = O_WRONLY | O_CREAT | O_CLOEXEC | ((WriteFlags & FILEWRITE_NoReplaceExisting) ? O_EXCL : 0);
  const int Fd = open(Path.c_str(), Flags, 0666);
  if (Fd < 0) return Fail();
  const FilePrivate::EShareAccess Access =
      (WriteFlags & FILEWRITE_AllowRead) ? FilePrivate::SHARE_WriteAllowRead : FilePrivate::SHARE_Write;
  INT Share = INDEX_NONE;
  SQWORD Start = 0;
  // Uses fstat on the descriptor because a file created just now had no inode when the path was
  // examined.
  bool bOk = fstat(Fd, &St) == 0 && S_ISREG(St.st_mode) && (Share = FilePrivate::AcquireShare(St, Access)) != INDEX_NONE;
  if (bOk) {
    if (WriteFlags & FILEWRITE_Append) {
      Start = (SQWORD)lseek(Fd, 0, SEEK_END);
      bOk = Start >= 0;
    } else {
      bOk = ftruncate(Fd, 0) == 0;
    }
  }
  if (!bOk) {
    // Share is still INDEX_NONE if the claim was refused or never reached, and ReleaseShare
    // ignores that value.
    FilePrivate::ReleaseShare(Share);
    close(Fd);
    return Fail();
  }
  return new FArchiveFileWriter(Fd, Filename, Start, (WriteFlags & FILEWRITE_Unbuffered) != 0, Share);
}

// -1 stands for a missing path or anything but a regular file, so an empty file with size 0 stays
// distinct.
SQWORD FFileManager::FileSize(const TCHAR* Filename) {
  struct stat St;
  return StatPath(Resolve(Filename), St) && S_ISREG(St.st_mode) ? (SQWORD)St.st_size : -1;
}

// A missing file counts as success unless bRequireExists is set, but other lookup errors are
// failures. Folders are refused. A link is removed itself, without a read-only check, since its
// target is not touched.
UBOOL FFileManager::Delete(const TCHAR* Filename, UBOOL bRequireExists, UBOOL bEvenReadOnly) {
  const std::string Path = Resolve(Filename);
  struct stat St;
  if (Path.empty()) return FALSE;
  if (lstat(Path.c_str(), &St) != 0) return IsMissing(errno) && !bRequireExists;
  if (S_ISDIR(St.st_mode)) return FALSE;
  if (!S_ISLNK(St.st_mode) && !bEvenReadOnly && FilePrivate::IsReadOnly(Path, St)) return FALSE;
  return unlink(Path.c_str()) == 0;
}

UBOOL FFileManager::Move(const TCHAR* Dest, const TCHAR* Src, UBOOL bReplace, UBOOL bEvenIfReadOnly) {
  const std::string SrcPath = Resolve(Src);
  std::string DestPath = Resolve(Dest);
  struct stat SrcSt, DestSt;
  if (SrcPath.empty() || DestPath.empty() || lstat(SrcPath.c_str(), &SrcSt) != 0) return FALSE;
  if (lstat(DestPath.c_str(), &DestSt) == 0) {
    if (SameFile(SrcSt, DestSt) && appStricmp(DestPath.c_str(), SrcPath.c_str()) == 0) {
      // The same entry, perhaps written in another case: give it the case the caller wrote.
      const std::string Written = StripTrailingSeparator(AbsoluteText(Dest));
      // Resolve has mapped the new spelling back to the existing entry. Moving "/g/Save.txt" to
      // "/g/save.txt" gives DestPath "/g/Save.txt", so the folder is taken from there and
      // "save.txt" from the caller's text. Without this step a change of case alone would do
      // nothing.
      const std::string Target = DestPath.substr(0, DestPath.rfind('/') + 1) + Written.substr(Written.rfind('/') + 1);
      return Target == SrcPath || rename(SrcPath.c_str(), Target.c_str()) == 0;
    }
    if (!bReplace || S_ISDIR(DestSt.st_mode)) return FALSE;
    if (!bEvenIfReadOnly && !S_ISLNK(DestSt.st_mode) && FilePrivate::IsReadOnly(DestPath, DestSt)) return FALSE;
  } else if (!FilePrivate::MakeParentDirectories(DestPath)) {
    return FALSE;
  }
  const bool bRenamed = bReplace ? rename(SrcPath.c_str(), DestPath.c_str()) == 0 : RenameNoReplace(SrcPath, DestPath);
  if (bRenamed) return TRUE;
  // Reads the errno left by the rename, so no other call may come between the two. Only regular
  // files are copied across file systems; folders and links fail.
  if (errno != EXDEV || !S_ISREG(SrcSt.st_mode)) return FALSE;
  // Across file systems: copy, then remove the original only once the copy is complete.
  return Copy(DestPath.c_str(), SrcPath.c_str(), bReplace, bEvenIfReadOnly) && unlink(SrcPath.c_str()) == 0;
}

// Writes the copy to a temporary and renames it over the target, so a failed copy leaves the old
// target whole. The source is held as a reader and an existing target as a writer until the end.
UBOOL FFileManager::Copy(const TCHAR* Dest, const TCHAR* Src, UBOOL bReplace, UBOOL bEvenIfReadOnly) {
  const std::string SrcPath = Resolve(Src);
  const std::string DestPath = Resolve(Dest);
  struct stat SrcSt, DestSt;
  if (DestPath.empty() || !StatPath(SrcPath, SrcSt) || !S_ISREG(SrcSt.st_mode)) return FALSE;
  INT DestShare = INDEX_NONE;
  if (stat(DestPath.c_str(), &DestSt) == 0) {
    // Source and target may be one file reached by two names, which is refused rather than
    // replaced by its own copy.
    if (SameFile(SrcSt, DestSt) || !bReplace || !S_ISREG(DestSt.st_mode)) return FALSE;
    if (!bEvenIfReadOnly && FilePrivate::IsReadOnly(DestPath, DestSt)) return FALSE;
    // Replacing a file that is open here is refused as opening it for writing would be.
    DestShare = FilePrivate::AcquireShare(DestSt, FilePrivate::SHARE_Write);
    if (DestShare == INDEX_NONE) return FALSE;
  } else if (!FilePrivate::MakeParentDirectories(DestPath)) {
    return FALSE;
  }

  bool bOk = false;
  const int In = open(SrcPath.c_str(), O_RDONLY | O_CLOEXEC);
  INT SrcShare = INDEX_NONE;
  if (In >= 0 && fstat(In, &SrcSt) == 0 &&
      (SrcShare = FilePrivate::AcquireShare(SrcSt, FilePrivate::SHARE_Read)) != INDEX_NONE) {
    FilePrivate::FAtomicFile Out;
    const mode_t Mode = SrcSt.st_mode;
    bOk = Out.Open(DestPath, &Mode);
    std::vector<BYTE> Buffer(1 << 16);
    while (bOk) {
      const ssize_t Got = read(In, Buffer.data(), Buffer.size());
      if (Got < 0 && errno == EINTR) continue;
      if (Got <= 0) {
        // Zero bytes mean the end of the source and a complete copy; a negative count is a read
        // error, and the commit below is then skipped.
        bOk = Got == 0;
        break;
      }
      bOk = Out.Write(Buffer.data(), (SIZE_T)Got);
    }
    // Copies keep the source's modification time, as Windows' copies do: configuration checks
    // compare the times of files that were copied together.
    const timespec Times[2] = {SrcSt.st_atim, SrcSt.st_mtim};
    // The times are set after the last write, which would otherwise change the modification time
    // again. Sync comes before Commit so that the new name does not point to data that has not
    // reached the disk.
    bOk = bOk && futimens(Out.GetFd(), Times) == 0 && Out.Sync() && Out.Commit(bReplace);
  }
  FilePrivate::ReleaseShare(SrcShare);
  FilePrivate::ReleaseShare(DestShare);
  if (In >= 0) close(In);
  return bOk;
}

// An existing folder is a success. Without bTree the parent must already exist, or mkdir fails.
UBOOL FFileManager::MakeDirectory(const TCHAR* Path, UBOOL bTree) {
  const std::string Dir = Resolve(Path);
  struct stat St;
  if (Dir.empty()) return FALSE;
  if (stat(Dir.c_str(), &St) == 0) return S_ISDIR(St.st_mode);
  if (bTree && !FilePrivate::MakeParentDirectories(Dir)) return FALSE;
  return mkdir(Dir.c_str(), 0777) == 0 || (errno == EEXIST && stat(Dir.c_str(), &St) == 0 && S_ISDIR(St.st_mode));
}

// Without bTree only an empty folder is removed. A link to a folder is refused because lstat sees
// the link, and remove_all deletes links inside the tree without entering their targets.
UBOOL FFileManager::DeleteDirectory(const TCHAR* Path, UBOOL bRequireExists, UBOOL bTree) {
  const std::string Dir = Resolve(Path);
  struct stat St;
  if (Dir.empty()) return FALSE;
  if (lstat(Dir.c_str(), &St) != 0) return IsMissing(errno) && !bRequireExists;
  if (!S_ISDIR(St.st_mode)) return FALSE;
  if (!bTree) return rmdir(Dir.c_str()) == 0;
  std::error_code Error;
  std::filesystem::remove_all(Dir, Error);
  // Success also requires that the folder is really gone, for instance when something was created
  // there during the removal.
  return !Error && lstat(Dir.c_str(), &St) != 0;
}

void FFileManager::FindFiles(TArray<FString>& Result, const TCHAR* Wildcard, UBOOL bFiles, UBOOL bDirectories) {
  Result.Empty();
  for (const std::string& Name : ListMatches(Wildcard, bFiles, bDirectories, nullptr)) Result.AddItem(FString(Name));
}

// Adds to Result and does not empty it, unlike FindFiles, because the recursive calls share the
// array. Matches of a folder come before those of its subfolders, and each name begins with
// StartDirectory as the caller wrote it, apart from its separators.
void FFileManager::FindFilesRecursive(TArray<FString>& Result, const TCHAR* StartDirectory, const TCHAR* Wildcard,
                                      UBOOL bFiles, UBOOL bDirectories) {
  std::string Start(StartDirectory ? StartDirectory : "");
  std::replace(Start.begin(), Start.end(), '\\', '/');
  while (Start.size() > 1 && Start.back() == '/') Start.pop_back();
  if (Start.empty() || !Wildcard || !*Wildcard) return;
  for (const std::string& Name : ListMatches((Start + "/" + Wildcard).c_str(), bFiles, bDirectories, nullptr)) {
    Result.AddItem(FString(Start + "/" + Name));
  }
  std::string Dir;
  // Subfolders are listed with "*" rather than the caller's wildcard, so a search for "*.umap"
  // still enters folders whose names don't match.
  for (const std::string& Sub : ListMatches((Start + "/*").c_str(), false, true, &Dir)) {
    struct stat St;
    // ListMatches counts links to folders as folders; lstat leaves them out here, so a link to a
    // parent cannot make the recursion endless.
    if (lstat((Dir + "/" + Sub).c_str(), &St) != 0 || !S_ISDIR(St.st_mode)) continue;
    FindFilesRecursive(Result, (Start + "/" + Sub).c_str(), Wildcard, bFiles, bDirectories);
  }
}

DOUBLE FFileManager::GetFileTimestamp(const TCHAR* Filename) {
  struct stat St;
  return StatPath(Resolve(Filename), St) ? ToSeconds(St.st_mtim) : -1.0;
}

DOUBLE FFileManager::GetFileAgeSeconds(const TCHAR* Filename) {
  struct stat St;
  if (!StatPath(Resolve(Filename), St)) return -1.0;
  timespec Now;
  // Modification times are wall-clock times, so the age needs the realtime clock; a monotonic
  // clock has another starting point.
  clock_gettime(CLOCK_REALTIME, &Now);
  return ToSeconds(Now) - ToSeconds(St.st_mtim);
}

UBOOL FFileManager::SetFileTimestamp(const TCHAR* Filename, DOUBLE SecondsSinceEpoch) {
  const std::string Path = Resolve(Filename);
  if (Path.empty()) return FALSE;
  DOUBLE Whole = 0;
  const DOUBLE Fraction = modf(SecondsSinceEpoch, &Whole);
  timespec Times[2];
  Times[0].tv_sec = 0;
  // Leaves the access time as it is, and tv_sec is then ignored.
  Times[0].tv_nsec = UTIME_OMIT;
  Times[1].tv_sec = (time_t)Whole;
  Times[1].tv_nsec = (long)(Fraction * 1e9);
  // modf gives the fraction the sign of its input, but tv_nsec must lie between 0 and 999999999.
  // For -0.25 the whole part is 0 and the fraction -250000000 ns, which becomes -1 s plus
  // 750000000 ns.
  if (Times[1].tv_nsec < 0) {
    Times[1].tv_sec -= 1;
    Times[1].tv_nsec += 1000000000L;
  }
  return utimensat(AT_FDCWD, Path.c_str(), Times, 0) == 0;
}

// Lets the system supply the current time. A missing file is not created; the call fails.
UBOOL FFileManager::TouchFile(const TCHAR* Filename) {
  const std::string Path = Resolve(Filename);
  if (Path.empty()) return FALSE;
  timespec Times[2];
  Times[0].tv_sec = 0;
  Times[0].tv_nsec = UTIME_OMIT;
  Times[1].tv_sec = 0;
  Times[1].tv_nsec = UTIME_NOW;
  return utimensat(AT_FDCWD, Path.c_str(), Times, 0) == 0;
}

UBOOL FFileManager::IsReadOnly(const TCHAR* Filename) {
  const std::string Path = Resolve(Filename);
  struct stat St;
  // A missing path is reported as not read-only.
  return StatPath(Path, St) && FilePrivate::IsReadOnly(Path, St);
}

UBOOL FFileManager::FileExists(const TCHAR* Filename) {
  struct stat St;
  return StatPath(Resolve(Filename), St) && !S_ISDIR(St.st_mode);
}

UBOOL FFileManager::DirectoryExists(const TCHAR* Path) {
  struct stat St;
  return StatPath(Resolve(Path), St) && S_ISDIR(St.st_mode);
}

FString FFileManager::GetCurrentDirectory() { return FString(WithTrailingSeparator(CurrentDirectory())); }

// Changes the working folder of the whole process, so relative paths resolve from the base folder
// afterwards, in all threads.
UBOOL FFileManager::SetDefaultDirectory() {
  const std::string Base = appBaseDir();
  return !Base.empty() && chdir(Base.c_str()) == 0;
}

// Only makes the text absolute and normalises it. Unlike appResolvePath, it does not match the
// letter case to the disk.
FString FFileManager::ConvertToAbsolutePath(const TCHAR* Filename) { return FString(AbsoluteText(Filename)); }

// The result has no trailing separator: "Maps\Town.umap" gives "Maps". A name without a separator
// gives an empty string.
FString FFilename::GetPath() const {
  const std::string& S = GetStdString();
  const size_t Slash = S.find_last_of("/\\");
  return Slash == std::string::npos ? FString() : FString(std::string_view(S).substr(0, Slash));
}

FString FFilename::GetCleanFilename() const {
  const std::string& S = GetStdString();
  const size_t Slash = S.find_last_of("/\\");
  return Slash == std::string::npos ? static_cast<const FString&>(*this) : FString(std::string_view(S).substr(Slash + 1));
}

FString FFilename::GetExtension() const {
  const FString Clean = GetCleanFilename();
  // Searches the clean name only, so a dot in a folder name is not taken for an extension:
  // "v1.2/readme" has none. "a.tar.gz" gives "gz".
  const size_t Dot = Clean.GetStdString().rfind('.');
  return Dot == std::string::npos ? FString() : FString(std::string_view(Clean.GetStdString()).substr(Dot + 1));
}

FString FFilename::GetBaseFilename(UBOOL bRemovePath) const {
  const FString Clean = GetCleanFilename();
  const size_t Dot = Clean.GetStdString().rfind('.');
  // The length includes the dot: "Town.umap" has 9 characters and its dot at 4, so 5 are cut. The
  // extension ends the full path as well, so the same count serves both results.
  const INT ExtensionLen = Dot == std::string::npos ? 0 : Clean.Len() - (INT)Dot;
  const FString& Whole = bRemovePath ? Clean : static_cast<const FString&>(*this);
  return Whole.LeftChop(ExtensionLen);
}

// Finds the executable's folder on the first call unless appSetBaseDir came before. The pointer
// refers to the shared string, so it holds only until the next appSetBaseDir.
const TCHAR* appBaseDir() {
  FFolderSettings& Settings = GetFolderSettings();
  std::lock_guard<std::mutex> Lock(Settings.Mutex);
  if (!Settings.bBaseDirSet) {
    Settings.BaseDir = ExecutableFolder();
    Settings.bBaseDirSet = true;
  }
  return Settings.BaseDir.c_str();
}

void appSetBaseDir(const TCHAR* Dir) {
  FFolderSettings& Settings = GetFolderSettings();
  std::lock_guard<std::mutex> Lock(Settings.Mutex);
  if (Dir && *Dir) {
    Settings.BaseDir = WithTrailingSeparator(AbsoluteText(Dir));
  } else {
    // A null or empty Dir returns to the executable's folder.
    Settings.BaseDir = ExecutableFolder();
  }
  Settings.bBaseDirSet = true;
}

FString appGameDir() {
  const std::string Base = appBaseDir();
  if (Base.empty()) return FString();
  // The base folder is two levels below the common root: "/x/Binaries/Linux/" leads to
  // "/x/GloamGame/".
  return FString(WithTrailingSeparator(NormalizeText(Base + "../../GloamGame/")));
}

const TCHAR* appComputerName() {
  // Each thread has its own string, so the returned pointer stays valid until the same thread
  // calls again.
  thread_local std::string Name;
  Name = SystemName(GetComputerName);
  return Name.c_str();
}

const TCHAR* appUserName() {
  thread_local std::string Name;
  Name = SystemName(GetUserName);
  return Name.c_str();
}

FString appUserFolder(EUserFolder Folder, UBOOL bCreate) {
  if (Folder < 0 || Folder >= USERFOLDER_MAX) return FString();
  std::string Dir;
  {
    FFolderSettings& Settings = GetFolderSettings();
    std::lock_guard<std::mutex> Lock(Settings.Mutex);
    // Copied under the lock, which is released before the default is looked up and the folder
    // created, so slow disk work does not hold up other threads.
    Dir = Settings.UserFolders[Folder];
  }
  if (Dir.empty()) Dir = DefaultUserFolder(Folder);
  if (Dir.empty()) return FString();
  Dir = WithTrailingSeparator(NormalizeText(Dir));
  // With bCreate, an empty result also means that the folder could not be made.
  if (bCreate && !GFileManager->MakeDirectory(Dir.c_str(), TRUE)) return FString();
  return FString(Dir);
}

void appSetUserFolder(EUserFolder Folder, const TCHAR* Path) {
  if (Folder < 0 || Folder >= USERFOLDER_MAX) return;
  // The path is made absolute now, so a later change of the working folder does not move it. A
  // null or empty Path stores an empty string, which restores the default.
  const std::string Dir = Path && *Path ? AbsoluteText(Path) : std::string();
  FFolderSettings& Settings = GetFolderSettings();
  std::lock_guard<std::mutex> Lock(Settings.Mutex);
  Settings.UserFolders[Folder] = Dir;
}
