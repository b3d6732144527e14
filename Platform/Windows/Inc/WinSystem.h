// Answers about the system and the process, in the shapes the port reads: version, memory,
// system information, names, GUIDs, the command line and the executable's path.
//
// Each answer comes from the running system; tests replace one with Set...Override and go back to
// the real answer with Clear...Override (ClearSystemOverrides clears them all).
#pragma once

#include <cstdint>
#include <string>

enum : uint8_t {
  VER_NT_WORKSTATION = 1,
  VER_NT_DOMAIN_CONTROLLER = 2,
  VER_NT_SERVER = 3,
};

// The kernel's release: "6.8.12-..." gives 6, 8 and build 12; the product type is always
// workstation.
struct FWinVersionInfo {
  uint32_t MajorVersion = 0;
  uint32_t MinorVersion = 0;
  uint32_t BuildNumber = 0;
  uint8_t ProductType = 0;
};

bool GetVersionEx(FWinVersionInfo* Info);
void SetVersionInfoOverride(const FWinVersionInfo& Info);
void ClearVersionInfoOverride();

// Byte counts. Physical: MemTotal and MemAvailable of /proc/meminfo. Page file (Windows' commit
// limit): physical memory plus swap, total and free. Virtual: the process's address space, that is
// its address-space limit (RLIMIT_AS) when one is set, else the user half of the address space,
// and what of it is not yet mapped (VmSize). MemoryLoad is the used share of physical memory, 0-100.
struct FMemoryStatusEx {
  uint32_t Length = sizeof(FMemoryStatusEx);  // must hold the record's size
  uint32_t MemoryLoad = 0;
  uint64_t TotalPhys = 0;
  uint64_t AvailPhys = 0;
  uint64_t TotalPageFile = 0;
  uint64_t AvailPageFile = 0;
  uint64_t TotalVirtual = 0;
  uint64_t AvailVirtual = 0;
  uint64_t AvailExtendedVirtual = 0;
};

bool GlobalMemoryStatusEx(FMemoryStatusEx* Status);
void SetMemoryStatusOverride(const FMemoryStatusEx& Status);
void ClearMemoryStatusOverride();

enum : uint16_t {
  PROCESSOR_ARCHITECTURE_INTEL = 0,
  PROCESSOR_ARCHITECTURE_ARM = 5,
  PROCESSOR_ARCHITECTURE_AMD64 = 9,
  PROCESSOR_ARCHITECTURE_ARM64 = 12,
  PROCESSOR_ARCHITECTURE_UNKNOWN = 0xFFFF,
};

// NumberOfProcessors: online logical processors; ActiveProcessorMask: the processors this process
// may run on. Both cover processors 0-63 only, as one Windows processor group does. Linux maps at
// page granularity, so AllocationGranularity is the page size.
struct FSystemInfo {
  uint16_t ProcessorArchitecture = PROCESSOR_ARCHITECTURE_UNKNOWN;
  uint32_t PageSize = 0;
  uint64_t MinimumApplicationAddress = 0;
  uint64_t MaximumApplicationAddress = 0;
  uint64_t ActiveProcessorMask = 0;
  uint32_t NumberOfProcessors = 0;
  uint32_t AllocationGranularity = 0;
  uint16_t ProcessorLevel = 0;     // the processor family
  uint16_t ProcessorRevision = 0;  // model << 8 | stepping
};

void GetSystemInfo(FSystemInfo* Info);
void SetSystemInfoOverride(const FSystemInfo& Info);
void ClearSystemInfoOverride();

// The host name as the system gives it. Size in: the buffer's size; out: the length copied
// (terminator not counted). Too small: false, ERROR_BUFFER_OVERFLOW, Size = the size needed.
bool GetComputerName(char* Buffer, uint32_t* Size);
void SetComputerNameOverride(const std::string& Name);
void ClearComputerNameOverride();
// The narrow-text name Windows has for it.
inline bool GetComputerNameA(char* Buffer, uint32_t* Size) { return GetComputerName(Buffer, Size); }

// ---- the user's nation ----

typedef int32_t GEOID;
enum : int32_t {
  GEOID_NOT_AVAILABLE = -1,
  GEOCLASS_NATION = 16,
  GEO_ISO2 = 4,
  GEO_ISO3 = 5,
};

// The nation of the user's locale (the territory of LC_ALL, else LC_MESSAGES, else LANG, as in
// "en_GB.UTF-8"), GEOID_NOT_AVAILABLE when there is none. This layer's ids are the two letters
// ('G' << 8 | 'B'). Other classes than the nation: GEOID_NOT_AVAILABLE.
GEOID GetUserGeoID(int32_t GeoClass);
// GEO_ISO2 of an id: the two letters and the terminator, returns 3; a buffer of 0 returns the size
// needed; an unknown id, another type or a buffer too small returns 0 (ERROR_INVALID_PARAMETER or
// ERROR_INSUFFICIENT_BUFFER).
int32_t GetGeoInfoA(GEOID Location, int32_t GeoType, char* Data, int32_t DataCount, uint16_t LangId);
// A country for tests ("" is none).
void SetUserGeoOverride(const std::string& Iso2);
void ClearUserGeoOverride();

// The login name of the effective user. Size in: the buffer's size; out: the length copied with
// its terminator. Too small: false, ERROR_INSUFFICIENT_BUFFER, Size = the size needed.
bool GetUserName(char* Buffer, uint32_t* Size);
void SetUserNameOverride(const std::string& Name);
void ClearUserNameOverride();

struct FWinGuid {
  uint32_t Data1 = 0;
  uint16_t Data2 = 0;
  uint16_t Data3 = 0;
  uint8_t Data4[8] = {};
};

// A random (version 4) GUID from the kernel's random source; E_FAIL when none can be had.
int32_t CoCreateGuid(FWinGuid* Guid);

// The process's command line as one text, arguments quoted as Windows' parser reads them back
// (the program's path first). The text stays valid until the next override.
const char* GetCommandLine();
void SetCommandLineOverride(const std::string& CommandLine);
void ClearCommandLineOverride();

// The running executable's absolute path.
std::string GetExecutablePath();
void SetExecutablePathOverride(const std::string& Path);
void ClearExecutablePathOverride();

// ---- processes ----

enum : uint32_t {
  DETACHED_PROCESS = 0x00000008,       // the new process has a session of its own
  NORMAL_PRIORITY_CLASS = 0x00000020,
};

// Starts the program at ApplicationName (a path, relative to the current folder or absolute) with
// the arguments of CommandLine (split at blanks and tabs; a double-quoted part stays one argument,
// without its quotes). The new process inherits the handles that are not closed on exec whatever
// bInheritHandles says. False, with the reason in GetLastError(), when it cannot be started:
// ERROR_FILE_NOT_FOUND for a missing program, ERROR_ACCESS_DENIED for one that may not run.
bool CreateProcess(const char* ApplicationName, const char* CommandLine, bool bInheritHandles, uint32_t CreationFlags);

// ---- the multimedia timer ----

struct TIMECAPS {
  uint32_t wPeriodMin = 0;  // milliseconds
  uint32_t wPeriodMax = 0;
};

enum : uint32_t {
  TIMERR_NOERROR = 0,
  TIMERR_NOCANDO = 97,
};

// The range of timer periods: 1 ms to 1,000,000 ms. The system's clock here is finer than a
// millisecond whatever is asked, so a period only counts as requested.
uint32_t timeGetDevCaps(TIMECAPS* Caps, uint32_t Size);
// A period outside the range, or one given back that was never asked for: TIMERR_NOCANDO.
uint32_t timeBeginPeriod(uint32_t Period);
uint32_t timeEndPeriod(uint32_t Period);
// The periods asked for and not yet given back.
uint32_t GetTimerPeriodRequestCount();

// ---- the user's system settings ----

enum : uint32_t {
  SPI_SETMOUSETRAILS = 0x005D,  // Param: the trail length (0 or 1: none)
  SPI_GETMOUSETRAILS = 0x005E,  // pvParam: int32_t*
  SPI_GETMOUSESONAR = 0x101C,   // pvParam: bool*
  SPI_SETMOUSESONAR = 0x101D,   // pvParam: the flag itself (non-null: on)
};

// The accessibility shortcuts: each record's cbSize must be its size (Param too). By default none
// of the three features is on, and each has its hot key (pressing Shift five times, holding Num
// Lock, holding the right Shift) active with a confirmation.
enum : uint32_t {
  SPI_GETFILTERKEYS = 0x0032,
  SPI_SETFILTERKEYS = 0x0033,
  SPI_GETTOGGLEKEYS = 0x0034,
  SPI_SETTOGGLEKEYS = 0x0035,
  SPI_GETSTICKYKEYS = 0x003A,
  SPI_SETSTICKYKEYS = 0x003B,
};

enum : uint32_t {
  SKF_STICKYKEYSON = 0x00000001,
  SKF_AVAILABLE = 0x00000002,
  SKF_HOTKEYACTIVE = 0x00000004,
  SKF_CONFIRMHOTKEY = 0x00000008,
  TKF_TOGGLEKEYSON = 0x00000001,
  TKF_AVAILABLE = 0x00000002,
  TKF_HOTKEYACTIVE = 0x00000004,
  TKF_CONFIRMHOTKEY = 0x00000008,
  FKF_FILTERKEYSON = 0x00000001,
  FKF_AVAILABLE = 0x00000002,
  FKF_HOTKEYACTIVE = 0x00000004,
  FKF_CONFIRMHOTKEY = 0x00000008,
};

struct STICKYKEYS {
  uint32_t cbSize = sizeof(STICKYKEYS);
  uint32_t dwFlags = 0;
};
struct TOGGLEKEYS {
  uint32_t cbSize = sizeof(TOGGLEKEYS);
  uint32_t dwFlags = 0;
};
struct FILTERKEYS {
  uint32_t cbSize = sizeof(FILTERKEYS);
  uint32_t dwFlags = 0;
  uint32_t iWaitMSec = 0;
  uint32_t iDelayMSec = 0;
  uint32_t iRepeatMSec = 0;
  uint32_t iBounceMSec = 0;
};
static_assert(sizeof(STICKYKEYS) == 8 && sizeof(TOGGLEKEYS) == 8 && sizeof(FILTERKEYS) == 24);

// The settings the user chose for the whole desktop; here the mouse's trails (none by default), its
// sonar (off by default) and the accessibility shortcuts, kept for the process. False, with
// ERROR_INVALID_PARAMETER, for any other action, a missing out place or a record of the wrong size.
bool SystemParametersInfo(uint32_t Action, uint32_t Param, void* PvParam, uint32_t WinIni);
// The accessibility shortcuts back to the defaults. For tests.
void ResetAccessibilitySettings();

void ClearSystemOverrides();
