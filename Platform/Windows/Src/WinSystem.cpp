#include "WinSystem.h"

#include "WinError.h"
#include "WinOverride.h"
#include "WinProcessor.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cctype>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <pwd.h>
#include <sys/random.h>
#include <sys/resource.h>
#include <sys/utsname.h>
#include <unistd.h>

namespace {

TSystemOverride<FWinVersionInfo> GVersionOverride;
TSystemOverride<FMemoryStatusEx> GMemoryOverride;
TSystemOverride<FSystemInfo> GSystemInfoOverride;
TSystemOverride<std::string> GComputerNameOverride;
TSystemOverride<std::string> GUserNameOverride;
TSystemOverride<std::string> GCommandLineOverride;
TSystemOverride<std::string> GExecutablePathOverride;

// Reads "Key:   1234 kB" lines; false when the key is absent.
bool ReadKilobytes(const char* Path, const char* Key, uint64_t& Out) {
  std::ifstream File(Path);
  std::string Line;
  const size_t KeyLength = strlen(Key);
  while (std::getline(File, Line)) {
    if (Line.compare(0, KeyLength, Key) == 0 && Line.size() > KeyLength && Line[KeyLength] == ':') {
      Out = strtoull(Line.c_str() + KeyLength + 1, nullptr, 10) * 1024;
      return true;
    }
  }
  return false;
}

// The part of the address space a process can map when nothing limits it.
uint64_t UserAddressSpace() {
#if defined(__x86_64__)
  return 1ull << 47;
#elif defined(__aarch64__)
  return 1ull << 48;
#elif UINTPTR_MAX == 0xFFFFFFFFu
  return 3ull << 30;
#else
  return 1ull << 47;
#endif
}

uint64_t ProcessAddressSpace() {
  struct rlimit Limit;
  if (getrlimit(RLIMIT_AS, &Limit) == 0 && Limit.rlim_cur != RLIM_INFINITY && Limit.rlim_cur < UserAddressSpace()) {
    return (uint64_t)Limit.rlim_cur;
  }
  return UserAddressSpace();
}

bool CopyName(const std::string& Name, char* Buffer, uint32_t* Size, bool bSizeCountsTerminator, uint32_t TooSmall) {
  if (!Size || (!Buffer && *Size > 0)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  const uint32_t Needed = (uint32_t)Name.size() + 1;
  if (*Size < Needed) {
    *Size = Needed;
    SetLastError(TooSmall);
    return false;
  }
  memcpy(Buffer, Name.c_str(), Needed);
  *Size = bSizeCountsTerminator ? Needed : Needed - 1;
  return true;
}

std::string RealComputerName() {
  char Name[256] = {};
  if (gethostname(Name, sizeof(Name) - 1) != 0) return "localhost";
  return Name;
}

std::string RealUserName() {
  struct passwd Entry;
  struct passwd* Found = nullptr;
  std::vector<char> Buffer(16384);
  if (getpwuid_r(geteuid(), &Entry, Buffer.data(), Buffer.size(), &Found) == 0 && Found && Found->pw_name &&
      *Found->pw_name) {
    return Found->pw_name;
  }
  for (const char* Variable : {"USER", "LOGNAME"}) {
    if (const char* Value = getenv(Variable); Value && *Value) return Value;
  }
  return std::to_string((unsigned)geteuid());
}

// Quotes an argument so that Windows' command-line parser gives it back unchanged.
void AppendQuotedArgument(std::string& Out, const std::string& Argument) {
  if (!Argument.empty() && Argument.find_first_of(" \t\n\v\"") == std::string::npos) {
    Out += Argument;
    return;
  }
  Out += '"';
  size_t Backslashes = 0;
  for (char C : Argument) {
    if (C == '\\') {
      ++Backslashes;
      continue;
    }
    if (C == '"') {
      Out.append(Backslashes * 2 + 1, '\\');
    } else {
      Out.append(Backslashes, '\\');
    }
    Backslashes = 0;
    Out += C;
  }
  Out.append(Backslashes * 2, '\\');
  Out += '"';
}

std::string RealCommandLine() {
  std::ifstream File("/proc/self/cmdline", std::ios::binary);
  std::stringstream Contents;
  Contents << File.rdbuf();
  const std::string Raw = Contents.str();
  std::string Line;
  size_t Start = 0;
  while (Start < Raw.size()) {
    size_t End = Raw.find('\0', Start);
    if (End == std::string::npos) End = Raw.size();
    if (!Line.empty()) Line += ' ';
    AppendQuotedArgument(Line, Raw.substr(Start, End - Start));
    Start = End + 1;
  }
  return Line;
}

std::string RealExecutablePath() {
  std::vector<char> Buffer(4096);
  for (;;) {
    const ssize_t Length = readlink("/proc/self/exe", Buffer.data(), Buffer.size());
    if (Length < 0) return std::string();
    if ((size_t)Length < Buffer.size()) return std::string(Buffer.data(), (size_t)Length);
    Buffer.resize(Buffer.size() * 2);
  }
}

bool FillRandom(uint8_t* Bytes, size_t Count) {
  size_t Filled = 0;
  while (Filled < Count) {
    const ssize_t Got = getrandom(Bytes + Filled, Count - Filled, 0);
    if (Got < 0) {
      if (errno == EINTR) continue;
      break;
    }
    Filled += (size_t)Got;
  }
  if (Filled == Count) return true;
  // Kernels without getrandom still have the device.
  const int File = open("/dev/urandom", O_RDONLY | O_CLOEXEC);
  if (File < 0) return false;
  while (Filled < Count) {
    const ssize_t Got = read(File, Bytes + Filled, Count - Filled);
    if (Got < 0 && errno == EINTR) continue;
    if (Got <= 0) break;
    Filled += (size_t)Got;
  }
  close(File);
  return Filled == Count;
}

}  // namespace

bool GetVersionEx(FWinVersionInfo* Info) {
  if (!Info) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  if (GVersionOverride.Get(*Info)) return true;
  struct utsname Name;
  if (uname(&Name) != 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  uint32_t Numbers[3] = {0, 0, 0};
  const char* P = Name.release;
  for (int Index = 0; Index < 3; ++Index) {
    if (*P < '0' || *P > '9') break;
    while (*P >= '0' && *P <= '9') Numbers[Index] = Numbers[Index] * 10 + (uint32_t)(*P++ - '0');
    if (*P != '.') break;
    ++P;
  }
  *Info = FWinVersionInfo{Numbers[0], Numbers[1], Numbers[2], VER_NT_WORKSTATION};
  return true;
}

void SetVersionInfoOverride(const FWinVersionInfo& Info) { GVersionOverride.Set(Info); }
void ClearVersionInfoOverride() { GVersionOverride.Clear(); }

bool GlobalMemoryStatusEx(FMemoryStatusEx* Status) {
  if (!Status || Status->Length != sizeof(FMemoryStatusEx)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  FMemoryStatusEx Result;
  if (GMemoryOverride.Get(Result)) {
    Result.Length = sizeof(FMemoryStatusEx);
    *Status = Result;
    return true;
  }
  uint64_t Total = 0, Available = 0, SwapTotal = 0, SwapFree = 0;
  if (!ReadKilobytes("/proc/meminfo", "MemTotal", Total) || Total == 0) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return false;
  }
  if (!ReadKilobytes("/proc/meminfo", "MemAvailable", Available)) {
    // Kernels before 3.14: free memory and what the caches can give back.
    uint64_t Free = 0, Buffers = 0, Cached = 0;
    ReadKilobytes("/proc/meminfo", "MemFree", Free);
    ReadKilobytes("/proc/meminfo", "Buffers", Buffers);
    ReadKilobytes("/proc/meminfo", "Cached", Cached);
    Available = Free + Buffers + Cached;
  }
  if (Available > Total) Available = Total;
  ReadKilobytes("/proc/meminfo", "SwapTotal", SwapTotal);
  ReadKilobytes("/proc/meminfo", "SwapFree", SwapFree);
  uint64_t Mapped = 0;
  ReadKilobytes("/proc/self/status", "VmSize", Mapped);

  Result.TotalPhys = Total;
  Result.AvailPhys = Available;
  Result.MemoryLoad = (uint32_t)(((Total - Available) * 100 + Total / 2) / Total);
  Result.TotalPageFile = Total + SwapTotal;
  Result.AvailPageFile = Available + SwapFree;
  Result.TotalVirtual = ProcessAddressSpace();
  Result.AvailVirtual = Mapped < Result.TotalVirtual ? Result.TotalVirtual - Mapped : 0;
  Result.AvailExtendedVirtual = 0;
  *Status = Result;
  return true;
}

void SetMemoryStatusOverride(const FMemoryStatusEx& Status) { GMemoryOverride.Set(Status); }
void ClearMemoryStatusOverride() { GMemoryOverride.Clear(); }

void GetSystemInfo(FSystemInfo* Info) {
  if (!Info) return;
  if (GSystemInfoOverride.Get(*Info)) return;
  FSystemInfo Result;
#if defined(__x86_64__)
  Result.ProcessorArchitecture = PROCESSOR_ARCHITECTURE_AMD64;
#elif defined(__aarch64__)
  Result.ProcessorArchitecture = PROCESSOR_ARCHITECTURE_ARM64;
#elif defined(__i386__)
  Result.ProcessorArchitecture = PROCESSOR_ARCHITECTURE_INTEL;
#elif defined(__arm__)
  Result.ProcessorArchitecture = PROCESSOR_ARCHITECTURE_ARM;
#endif
  const long PageSize = sysconf(_SC_PAGESIZE);
  Result.PageSize = PageSize > 0 ? (uint32_t)PageSize : 4096;
  Result.AllocationGranularity = Result.PageSize;
  Result.MinimumApplicationAddress = 0x10000;
  Result.MaximumApplicationAddress = UserAddressSpace() - Result.PageSize - 1;
  const long Online = sysconf(_SC_NPROCESSORS_ONLN);
  Result.NumberOfProcessors = Online > 0 ? (uint32_t)(Online > 64 ? 64 : Online) : 1;
  uint64_t ProcessMask = 0, SystemMask = 0;
  Result.ActiveProcessorMask = GetProcessAffinityMask(&ProcessMask, &SystemMask) ? ProcessMask : 1;
  const FCpuIdInfo CpuId = GetCpuIdInfo();
  Result.ProcessorLevel = (uint16_t)CpuId.Family;
  Result.ProcessorRevision = (uint16_t)((CpuId.Model << 8) | (CpuId.Stepping & 0xFF));
  *Info = Result;
}

void SetSystemInfoOverride(const FSystemInfo& Info) { GSystemInfoOverride.Set(Info); }
void ClearSystemInfoOverride() { GSystemInfoOverride.Clear(); }

bool GetComputerName(char* Buffer, uint32_t* Size) {
  std::string Name;
  if (!GComputerNameOverride.Get(Name)) Name = RealComputerName();
  return CopyName(Name, Buffer, Size, false, ERROR_BUFFER_OVERFLOW);
}

void SetComputerNameOverride(const std::string& Name) { GComputerNameOverride.Set(Name); }
void ClearComputerNameOverride() { GComputerNameOverride.Clear(); }

bool GetUserName(char* Buffer, uint32_t* Size) {
  std::string Name;
  if (!GUserNameOverride.Get(Name)) Name = RealUserName();
  return CopyName(Name, Buffer, Size, true, ERROR_INSUFFICIENT_BUFFER);
}

void SetUserNameOverride(const std::string& Name) { GUserNameOverride.Set(Name); }
void ClearUserNameOverride() { GUserNameOverride.Clear(); }

int32_t CoCreateGuid(FWinGuid* Guid) {
  if (!Guid) return E_INVALIDARG;
  uint8_t Bytes[16];
  if (!FillRandom(Bytes, sizeof(Bytes))) return E_FAIL;
  Bytes[6] = (uint8_t)((Bytes[6] & 0x0F) | 0x40);  // version 4: random
  Bytes[8] = (uint8_t)((Bytes[8] & 0x3F) | 0x80);  // the standard variant
  Guid->Data1 = (uint32_t)Bytes[0] << 24 | (uint32_t)Bytes[1] << 16 | (uint32_t)Bytes[2] << 8 | Bytes[3];
  Guid->Data2 = (uint16_t)(Bytes[4] << 8 | Bytes[5]);
  Guid->Data3 = (uint16_t)(Bytes[6] << 8 | Bytes[7]);
  memcpy(Guid->Data4, Bytes + 8, 8);
  return S_OK;
}

namespace {
std::mutex GCommandLineMutex;
std::string GCommandLineText;
}  // namespace

const char* GetCommandLine() {
  std::string Line;
  if (!GCommandLineOverride.Get(Line)) {
    static const std::string Real = RealCommandLine();
    return Real.c_str();
  }
  std::lock_guard<std::mutex> Lock(GCommandLineMutex);
  if (GCommandLineText != Line) GCommandLineText = Line;
  return GCommandLineText.c_str();
}

void SetCommandLineOverride(const std::string& CommandLine) { GCommandLineOverride.Set(CommandLine); }
void ClearCommandLineOverride() { GCommandLineOverride.Clear(); }

std::string GetExecutablePath() {
  std::string Path;
  if (GExecutablePathOverride.Get(Path)) return Path;
  return RealExecutablePath();
}

void SetExecutablePathOverride(const std::string& Path) { GExecutablePathOverride.Set(Path); }
void ClearExecutablePathOverride() { GExecutablePathOverride.Clear(); }

bool CreateProcess(const char* ApplicationName, const char* CommandLine, bool /*bInheritHandles*/,
                   uint32_t CreationFlags) {
  if (!ApplicationName || !*ApplicationName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  std::vector<std::string> Arguments{ApplicationName};
  for (const char* P = CommandLine ? CommandLine : ""; *P;) {
    while (*P == ' ' || *P == '\t') ++P;
    if (!*P) break;
    std::string Argument;
    bool bQuoted = false;
    for (; *P && (bQuoted || (*P != ' ' && *P != '\t')); ++P) {
      if (*P == '"') {
        bQuoted = !bQuoted;
      } else {
        Argument += *P;
      }
    }
    Arguments.push_back(Argument);
  }
  std::vector<char*> Argv;
  for (std::string& Argument : Arguments) Argv.push_back(Argument.data());
  Argv.push_back(nullptr);

  posix_spawnattr_t Attributes;
  posix_spawnattr_init(&Attributes);
  if (CreationFlags & DETACHED_PROCESS) posix_spawnattr_setflags(&Attributes, POSIX_SPAWN_SETSID);
  pid_t Child = 0;
  const int Error = posix_spawn(&Child, ApplicationName, nullptr, &Attributes, Argv.data(), environ);
  posix_spawnattr_destroy(&Attributes);
  if (Error != 0) {
    SetLastError(Error == ENOENT || Error == ENOTDIR ? ERROR_FILE_NOT_FOUND
                 : Error == EACCES                   ? ERROR_ACCESS_DENIED
                                                     : ERROR_INVALID_PARAMETER);
    return false;
  }
  return true;
}

namespace {
TSystemOverride<std::string> GUserGeoOverride;

// The territory of a locale name such as "en_GB.UTF-8@euro".
std::string LocaleTerritory(const char* Locale) {
  if (!Locale) return std::string();
  const char* Underscore = strchr(Locale, '_');
  if (!Underscore || !isupper((unsigned char)Underscore[1]) || !isupper((unsigned char)Underscore[2])) return std::string();
  const char After = Underscore[3];
  if (After != 0 && After != '.' && After != '@') return std::string();
  return std::string(Underscore + 1, 2);
}
}  // namespace

GEOID GetUserGeoID(int32_t GeoClass) {
  if (GeoClass != GEOCLASS_NATION) return GEOID_NOT_AVAILABLE;
  std::string Iso2;
  if (!GUserGeoOverride.Get(Iso2)) {
    for (const char* Variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
      const char* Value = getenv(Variable);
      if (Value && *Value) {
        Iso2 = LocaleTerritory(Value);
        break;
      }
    }
  }
  if (Iso2.size() != 2 || !isupper((unsigned char)Iso2[0]) || !isupper((unsigned char)Iso2[1])) return GEOID_NOT_AVAILABLE;
  return (GEOID)((uint8_t)Iso2[0] << 8 | (uint8_t)Iso2[1]);
}

int32_t GetGeoInfoA(GEOID Location, int32_t GeoType, char* Data, int32_t DataCount, uint16_t) {
  const char First = (char)(Location >> 8), Second = (char)Location;
  if (GeoType != GEO_ISO2 || Location <= 0 || Location > 0xFFFF || !isupper((unsigned char)First) ||
      !isupper((unsigned char)Second)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (DataCount == 0) return 3;
  if (!Data || DataCount < 3) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  Data[0] = First;
  Data[1] = Second;
  Data[2] = 0;
  return 3;
}

void SetUserGeoOverride(const std::string& Iso2) { GUserGeoOverride.Set(Iso2); }
void ClearUserGeoOverride() { GUserGeoOverride.Clear(); }

void ClearSystemOverrides() {
  GUserGeoOverride.Clear();
  GVersionOverride.Clear();
  GMemoryOverride.Clear();
  GSystemInfoOverride.Clear();
  GComputerNameOverride.Clear();
  GUserNameOverride.Clear();
  GCommandLineOverride.Clear();
  GExecutablePathOverride.Clear();
}

// ---- the user's system settings ----

namespace {
std::atomic<int32_t> GMouseTrails{0};
std::atomic<bool> GMouseSonar{false};

constexpr uint32_t DefaultShortcutFlags = 0x2 | 0x4 | 0x8;  // available, hot key active, confirmed
std::mutex GAccessibilityMutex;
STICKYKEYS GStickyKeys{sizeof(STICKYKEYS), DefaultShortcutFlags};
TOGGLEKEYS GToggleKeys{sizeof(TOGGLEKEYS), DefaultShortcutFlags};
FILTERKEYS GFilterKeys{sizeof(FILTERKEYS), DefaultShortcutFlags, 0, 0, 0, 0};

// Copies a record in or out when its size and the size passed agree.
template <typename RecordT>
bool CopyRecord(RecordT& _Kept, uint32_t _Param, void* _PvParam, bool _bSet) {
  if (!_PvParam || _Param != sizeof(RecordT) || static_cast<RecordT*>(_PvParam)->cbSize != sizeof(RecordT)) return false;
  std::lock_guard<std::mutex> Lock(GAccessibilityMutex);
  if (_bSet) {
    _Kept = *static_cast<const RecordT*>(_PvParam);
  } else {
    *static_cast<RecordT*>(_PvParam) = _Kept;
  }
  return true;
}
}  // namespace

bool SystemParametersInfo(uint32_t Action, uint32_t Param, void* PvParam, uint32_t /*WinIni*/) {
  switch (Action) {
    case SPI_SETMOUSETRAILS:
      GMouseTrails.store((int32_t)Param);
      return true;
    case SPI_GETMOUSETRAILS:
      if (!PvParam) break;
      *(int32_t*)PvParam = GMouseTrails.load();
      return true;
    case SPI_SETMOUSESONAR:
      GMouseSonar.store(PvParam != nullptr);
      return true;
    case SPI_GETMOUSESONAR:
      if (!PvParam) break;
      *(bool*)PvParam = GMouseSonar.load();
      return true;
    case SPI_GETSTICKYKEYS:
    case SPI_SETSTICKYKEYS:
      if (CopyRecord(GStickyKeys, Param, PvParam, Action == SPI_SETSTICKYKEYS)) return true;
      break;
    case SPI_GETTOGGLEKEYS:
    case SPI_SETTOGGLEKEYS:
      if (CopyRecord(GToggleKeys, Param, PvParam, Action == SPI_SETTOGGLEKEYS)) return true;
      break;
    case SPI_GETFILTERKEYS:
    case SPI_SETFILTERKEYS:
      if (CopyRecord(GFilterKeys, Param, PvParam, Action == SPI_SETFILTERKEYS)) return true;
      break;
    default:
      break;
  }
  SetLastError(ERROR_INVALID_PARAMETER);
  return false;
}

void ResetAccessibilitySettings() {
  std::lock_guard<std::mutex> Lock(GAccessibilityMutex);
  GStickyKeys = STICKYKEYS{sizeof(STICKYKEYS), DefaultShortcutFlags};
  GToggleKeys = TOGGLEKEYS{sizeof(TOGGLEKEYS), DefaultShortcutFlags};
  GFilterKeys = FILTERKEYS{sizeof(FILTERKEYS), DefaultShortcutFlags, 0, 0, 0, 0};
}

// ---- the multimedia timer ----

namespace {
constexpr uint32_t MinTimerPeriod = 1;
constexpr uint32_t MaxTimerPeriod = 1000000;
std::mutex GTimerMutex;
std::map<uint32_t, uint32_t> GTimerPeriods;  // period -> requests
}  // namespace

uint32_t timeGetDevCaps(TIMECAPS* Caps, uint32_t Size) {
  if (!Caps || Size < sizeof(TIMECAPS)) return TIMERR_NOCANDO;
  Caps->wPeriodMin = MinTimerPeriod;
  Caps->wPeriodMax = MaxTimerPeriod;
  return TIMERR_NOERROR;
}

uint32_t timeBeginPeriod(uint32_t Period) {
  if (Period < MinTimerPeriod || Period > MaxTimerPeriod) return TIMERR_NOCANDO;
  std::lock_guard<std::mutex> Lock(GTimerMutex);
  ++GTimerPeriods[Period];
  return TIMERR_NOERROR;
}

uint32_t timeEndPeriod(uint32_t Period) {
  std::lock_guard<std::mutex> Lock(GTimerMutex);
  auto Found = GTimerPeriods.find(Period);
  if (Found == GTimerPeriods.end()) return TIMERR_NOCANDO;
  if (--Found->second == 0) GTimerPeriods.erase(Found);
  return TIMERR_NOERROR;
}

uint32_t GetTimerPeriodRequestCount() {
  std::lock_guard<std::mutex> Lock(GTimerMutex);
  uint32_t Count = 0;
  for (const auto& Entry : GTimerPeriods) Count += Entry.second;
  return Count;
}
