/*
 * Answers Windows-style questions about processors on Linux: topology records, CPUID data, a name
 * and affinity masks. A query asks its TSystemOverride first and then falls back to /sys,
 * /proc/cpuinfo, the CPUID instruction or the scheduler. Most real answers are kept in
 * function-local statics after the first read, but the process mask is read afresh. Sets of
 * processors travel as 64-bit masks, bit N for processor N. Thread pins made under the affinity
 * override stay in thread-local variables, and a generation counter retires them when the override
 * changes.
 */
#include "WinProcessor.h"

#include "WinError.h"
#include "WinOverride.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <tuple>

#include <dirent.h>
#include <sched.h>
#include <unistd.h>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace {

// Sets of processors are uint64_t masks, so shifts by a processor number must stay below 64;
// processors numbered 64 and up are left out.
constexpr int MaxProcessors = 64;

TSystemOverride<std::vector<FLogicalProcessorInformation>> GRecordsOverride;
TSystemOverride<FCpuIdInfo> GCpuIdOverride;
TSystemOverride<std::string> GProcessorNameOverride;

struct FAffinityMasks {
  uint64_t Process = 0;
  uint64_t System = 0;
};
TSystemOverride<FAffinityMasks> GAffinityOverride;
// Pretended pinning of each thread, valid for one setting of the override.
std::atomic<uint32_t> GAffinityGeneration{0};
// The pretended mask counts only while this equals GAffinityGeneration. The first override raises
// the counter to 1, so a thread still at 0 has no pin yet.
thread_local uint32_t GPretendedGeneration = 0;
thread_local uint64_t GPretendedThreadMask = 0;
// The ideal processor of each thread; -1 until one is set.
thread_local int GIdealProcessor = -1;

bool ReadLine(const std::string& Path, std::string& Out) {
  std::ifstream File(Path);
  if (!File || !std::getline(File, Out)) return false;
  while (!Out.empty() && (Out.back() == ' ' || Out.back() == '\r' || Out.back() == '\t')) Out.pop_back();
  return true;
}

// Takes the number at the start of the line and ignores what follows. Out may be overwritten with
// 0 even when the result is false, so callers go by the result.
bool ReadNumber(const std::string& Path, long& Out) {
  std::string Line;
  if (!ReadLine(Path, Line) || Line.empty()) return false;
  char* End = nullptr;
  Out = strtol(Line.c_str(), &End, 10);
  return End != Line.c_str();
}

// "0-3,8,10-11" as a mask of processors 0-63.
bool ParseList(const std::string& List, uint64_t& Mask) {
  // For "0-3,8" the first pass sets bits 0 to 3 (0xF) and the second bit 8, giving 0x10F. An empty
  // list succeeds with a zero mask.
  Mask = 0;
  const char* P = List.c_str();
  while (*P) {
    char* End = nullptr;
    const long First = strtol(P, &End, 10);
    // End == P means no digits, as in ",3", where strtol's 0 would otherwise be taken for
    // processor 0.
    if (End == P || First < 0) return false;
    long Last = First;
    P = End;
    if (*P == '-') {
      Last = strtol(P + 1, &End, 10);
      if (End == P + 1 || Last < First) return false;
      P = End;
    }
    // The second bound keeps the shift valid: "62-70" sets just bits 62 and 63.
    for (long Cpu = First; Cpu <= Last && Cpu < MaxProcessors; ++Cpu) Mask |= 1ull << Cpu;
    if (*P == ',') {
      ++P;
    } else if (*P) {
      return false;
    }
  }
  return true;
}

bool ReadList(const std::string& Path, uint64_t& Mask) {
  std::string Line;
  return ReadLine(Path, Line) && ParseList(Line, Mask);
}

// "32K", "8192K", "1M" or a plain byte count.
uint32_t ParseSize(const std::string& Text) {
  char* End = nullptr;
  uint64_t Value = strtoull(Text.c_str(), &End, 10);
  if (End && (*End == 'K' || *End == 'k')) Value <<= 10;
  if (End && (*End == 'M' || *End == 'm')) Value <<= 20;
  if (End && (*End == 'G' || *End == 'g')) Value <<= 30;
  // Caps instead of wrapping: "32K" is 32 << 10 = 32768, but "4G" is one more than 32 bits hold
  // and becomes 0xFFFFFFFF.
  return Value > 0xFFFFFFFFu ? 0xFFFFFFFFu : (uint32_t)Value;
}

// Numbered entries "<Prefix>N" of a folder.
std::vector<int> ListNumbered(const std::string& Folder, const char* Prefix) {
  std::vector<int> Numbers;
  DIR* Dir = opendir(Folder.c_str());
  if (!Dir) return Numbers;
  const size_t PrefixLength = strlen(Prefix);
  while (const dirent* Entry = readdir(Dir)) {
    const char* Name = Entry->d_name;
    if (strncmp(Name, Prefix, PrefixLength) != 0 || !Name[PrefixLength]) continue;
    bool bDigits = true;
    // Passes over names such as "cpufreq", which share the prefix but go on with letters.
    for (const char* P = Name + PrefixLength; *P; ++P) bDigits = bDigits && *P >= '0' && *P <= '9';
    if (bDigits) Numbers.push_back(atoi(Name + PrefixLength));
  }
  closedir(Dir);
  std::sort(Numbers.begin(), Numbers.end());
  return Numbers;
}

// Sets bits 0 to Count - 1, so 4 gives 0xF. From 64 on the shift would be undefined, hence the
// full mask; sysconf's -1 ends up as processor 0 alone.
uint64_t LowMask(long Count) {
  if (Count <= 0) return 1;
  return Count >= MaxProcessors ? ~0ull : (1ull << Count) - 1;
}

// The cpuN folders are the second choice, as they can include offline processors. Zero means that
// neither source named one, and callers then fall back to a processor count.
uint64_t OnlineMask(const std::string& CpuFolder) {
  uint64_t Mask = 0;
  if (ReadList(CpuFolder + "/online", Mask) && Mask) return Mask;
  for (int Cpu : ListNumbered(CpuFolder, "cpu")) {
    if (Cpu < MaxProcessors) Mask |= 1ull << Cpu;
  }
  return Mask;
}

FLogicalProcessorInformation MakeRecord(uint64_t Mask, ELogicalProcessorRelationship Relationship) {
  FLogicalProcessorInformation Record;
  // Fields that a relationship does not fill must read as zero; the node number of the fallback
  // NUMA record relies on it.
  memset(&Record, 0, sizeof(Record));
  Record.ProcessorMask = Mask;
  Record.Relationship = Relationship;
  return Record;
}

// __builtin_ctzll is undefined for 0, so an empty mask gets 64, behind the real processors.
int LowestBit(uint64_t Mask) { return Mask ? __builtin_ctzll(Mask) : MaxProcessors; }

// CpuInfoField compares whole keys, case included, and takes the first line of the file that
// matches one of them, so the order here sets no priority.
const char* const NameKeys[] = {"model name", "Processor", "cpu model", "Hardware", "cpu", nullptr};

std::string CpuInfoField(const char* const* Keys) {
  std::ifstream File("/proc/cpuinfo");
  std::string Line;
  while (std::getline(File, Line)) {
    const size_t Colon = Line.find(':');
    if (Colon == std::string::npos) continue;
    std::string Key = Line.substr(0, Colon);
    while (!Key.empty() && (Key.back() == ' ' || Key.back() == '\t')) Key.pop_back();
    for (const char* const* Wanted = Keys; *Wanted; ++Wanted) {
      if (Key != *Wanted) continue;
      std::string Value = Line.substr(Colon + 1);
      const size_t First = Value.find_first_not_of(" \t");
      return First == std::string::npos ? std::string() : Value.substr(First);
    }
  }
  return std::string();
}

// Without a usable CPUID instruction, vendor and brand come from /proc/cpuinfo and the signature
// and feature fields keep their initial values.
FCpuIdInfo RealCpuIdInfo() {
  FCpuIdInfo Info;
#if defined(__x86_64__) || defined(__i386__)
  uint32_t Regs[4] = {};
  if (__get_cpuid(0, &Regs[0], &Regs[1], &Regs[2], &Regs[3])) {
    Info.bFromCpuId = true;
    const uint32_t MaxLeaf = Regs[0];
    char Vendor[13] = {};
    // The vendor letters lie in EBX, EDX, ECX, hence the order 1, 3, 2; the thirteenth byte stays
    // zero and ends the string.
    memcpy(Vendor, &Regs[1], 4);
    memcpy(Vendor + 4, &Regs[3], 4);
    memcpy(Vendor + 8, &Regs[2], 4);
    Info.Vendor = Vendor;
    if (__get_cpuid(1, &Regs[0], &Regs[1], &Regs[2], &Regs[3])) {
      const uint32_t Signature = Regs[0];
      // The extended family is added only to base family 0xF; the extended model supplies the high
      // four bits for family 6 and from 0xF up. Signature 0x906EA gives stepping 0xA, family 6 and
      // model 0xE | 9 << 4 = 0x9E.
      Info.Stepping = Signature & 0xF;
      Info.Model = (Signature >> 4) & 0xF;
      Info.Family = (Signature >> 8) & 0xF;
      if (Info.Family == 0xF) Info.Family += (Signature >> 20) & 0xFF;
      if (Info.Family == 0x6 || Info.Family >= 0xF) Info.Model |= ((Signature >> 16) & 0xF) << 4;
      Info.Leaf1Ecx = Regs[2];
      Info.Leaf1Edx = Regs[3];
    }
    if (MaxLeaf >= 7 && __get_cpuid_count(7, 0, &Regs[0], &Regs[1], &Regs[2], &Regs[3])) {
      Info.Leaf7Ebx = Regs[1];
      Info.Leaf7Ecx = Regs[2];
    }
    // The brand fills leaves 0x80000002 to 0x80000004 with 16 bytes each, so the last of them must
    // exist. The 49th byte ends the 48 characters.
    if (__get_cpuid(0x80000000u, &Regs[0], &Regs[1], &Regs[2], &Regs[3]) && Regs[0] >= 0x80000004u) {
      char Brand[49] = {};
      for (uint32_t Leaf = 0; Leaf < 3; ++Leaf) {
        __get_cpuid(0x80000002u + Leaf, &Regs[0], &Regs[1], &Regs[2], &Regs[3]);
        memcpy(Brand + Leaf * 16, Regs, 16);
      }
      const char* Start = Brand;
      while (*Start == ' ') ++Start;
      Info.Brand = Start;
    }
    return Info;
  }
#endif
  static const char* const VendorKeys[] = {"vendor_id", "CPU implementer", nullptr};
  Info.Vendor = CpuInfoField(VendorKeys);
  Info.Brand = CpuInfoField(NameKeys);
  return Info;
}

// The process id selects the main thread, where 0 would select the calling one. Returns 0 on
// failure, and the caller then uses the system mask.
uint64_t RealProcessMask() {
  cpu_set_t Set;
  CPU_ZERO(&Set);
  if (sched_getaffinity(getpid(), sizeof(Set), &Set) != 0) return 0;
  uint64_t Mask = 0;
  for (int Cpu = 0; Cpu < MaxProcessors; ++Cpu) {
    if (CPU_ISSET(Cpu, &Set)) Mask |= 1ull << Cpu;
  }
  return Mask;
}

}  // namespace

// Builds the records in the order cores, caches, packages, NUMA nodes. One pass over the online
// processors fills the maps, where reports of the same core, package or cache from several
// processors fall together.
std::vector<FLogicalProcessorInformation> ReadProcessorRecords(const std::string& CpuFolder,
                                                               const std::string& NodeFolder) {
  uint64_t Online = OnlineMask(CpuFolder);
  if (!Online) Online = LowMask(sysconf(_SC_NPROCESSORS_ONLN));

  std::map<int, uint64_t> Cores;     // lowest processor -> mask of the core
  std::map<long, uint64_t> Packages;  // package id -> mask
  typedef std::tuple<uint8_t, uint32_t, uint64_t> FCacheKey;  // level, type, mask
  std::map<FCacheKey, FCacheDescriptor> Caches;

  for (int Cpu = 0; Cpu < MaxProcessors; ++Cpu) {
    const uint64_t Bit = 1ull << Cpu;
    if (!(Online & Bit)) continue;
    const std::string Folder = CpuFolder + "/cpu" + std::to_string(Cpu);

    uint64_t Siblings = 0;
    if (!ReadList(Folder + "/topology/thread_siblings_list", Siblings) &&
        !ReadList(Folder + "/topology/core_cpus_list", Siblings)) {
      Siblings = Bit;
    }
    // Drops offline siblings and forces in the processor's own bit, so the mask is not empty. If 0
    // and 4 are siblings, both passes give mask 0x11 under key 0 and so one core.
    Siblings = (Siblings & Online) | Bit;
    Cores[LowestBit(Siblings)] |= Siblings;

    long Package = 0;
    if (!ReadNumber(Folder + "/topology/physical_package_id", Package)) Package = 0;
    Packages[Package] |= Bit;

    // Cache folders are taken to be numbered without gaps, so the first one without a level ends
    // the search.
    for (int Index = 0;; ++Index) {
      const std::string CacheFolder = Folder + "/cache/index" + std::to_string(Index);
      long Level = 0;
      if (!ReadNumber(CacheFolder + "/level", Level)) break;
      std::string TypeName, SizeText;
      ReadLine(CacheFolder + "/type", TypeName);
      FCacheDescriptor Cache = {};
      Cache.Level = (uint8_t)Level;
      Cache.Type = TypeName == "Data" ? CacheData : TypeName == "Instruction" ? CacheInstruction : CacheUnified;
      if (ReadLine(CacheFolder + "/size", SizeText)) Cache.Size = ParseSize(SizeText);
      long Number = 0;
      if (ReadNumber(CacheFolder + "/coherency_line_size", Number) && Number > 0) {
        Cache.LineSize = (uint16_t)std::min<long>(Number, 0xFFFF);
      }
      if (ReadNumber(CacheFolder + "/ways_of_associativity", Number) && Number > 0) {
        Cache.Associativity = (uint8_t)std::min<long>(Number, CACHE_FULLY_ASSOCIATIVE);
      }
      uint64_t Shared = 0;
      if (!ReadList(CacheFolder + "/shared_cpu_list", Shared)) Shared = Bit;
      Shared = (Shared & Online) | Bit;
      // A cache shared by processors 0-3 is met four times under the same key with mask 0xF and
      // kept once. The type keeps level 1 data and instruction caches apart, the mask those of
      // different cores.
      Caches[FCacheKey(Cache.Level, (uint32_t)Cache.Type, Shared)] = Cache;
    }
  }

  std::vector<FLogicalProcessorInformation> Records;
  for (const auto& [Lowest, Mask] : Cores) {
    FLogicalProcessorInformation Record = MakeRecord(Mask, RelationProcessorCore);
    // Offline siblings were masked out above, so a core with one thread online is not marked as
    // SMT.
    Record.ProcessorCore.Flags = __builtin_popcountll(Mask) > 1 ? LTP_PC_SMT : 0;
    Records.push_back(Record);
  }
  for (const auto& [Key, Cache] : Caches) {
    FLogicalProcessorInformation Record = MakeRecord(std::get<2>(Key), RelationCache);
    Record.Cache = Cache;
    Records.push_back(Record);
  }
  // Packages in the order of their first processor.
  std::vector<uint64_t> PackageMasks;
  for (const auto& [Id, Mask] : Packages) PackageMasks.push_back(Mask);
  std::sort(PackageMasks.begin(), PackageMasks.end(),
            [](uint64_t A, uint64_t B) { return LowestBit(A) < LowestBit(B); });
  for (uint64_t Mask : PackageMasks) Records.push_back(MakeRecord(Mask, RelationProcessorPackage));

  bool bAnyNode = false;
  for (int Node : ListNumbered(NodeFolder, "node")) {
    uint64_t Mask = 0;
    if (!ReadList(NodeFolder + "/node" + std::to_string(Node) + "/cpulist", Mask)) continue;
    Mask &= Online;
    if (!Mask) continue;  // a node of memory only
    FLogicalProcessorInformation Record = MakeRecord(Mask, RelationNumaNode);
    Record.NumaNode.NodeNumber = (uint32_t)Node;
    Records.push_back(Record);
    bAnyNode = true;
  }
  if (!bAnyNode) Records.push_back(MakeRecord(Online, RelationNumaNode));  // node 0 holds everything
  return Records;
}

// The override is asked before the static, so setting it takes effect at once and clearing it
// returns to the records already read.
std::vector<FLogicalProcessorInformation> GetProcessorRecords() {
  std::vector<FLogicalProcessorInformation> Records;
  if (GRecordsOverride.Get(Records)) return Records;
  // Hundreds of small files: read once, as the machine's processors do not change while it runs.
  static const std::vector<FLogicalProcessorInformation> Real =
      ReadProcessorRecords("/sys/devices/system/cpu", "/sys/devices/system/node");
  return Real;
}

// Made for two calls: a null or too small buffer stores the needed bytes in *ReturnedLength and
// fails with ERROR_INSUFFICIENT_BUFFER, and the caller repeats with that much room.
bool GetLogicalProcessorInformation(FLogicalProcessorInformation* Buffer, uint32_t* ReturnedLength) {
  if (!ReturnedLength) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  const std::vector<FLogicalProcessorInformation> Records = GetProcessorRecords();
  const uint32_t Needed = (uint32_t)(Records.size() * sizeof(FLogicalProcessorInformation));
  if (!Buffer || *ReturnedLength < Needed) {
    *ReturnedLength = Needed;
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return false;
  }
  if (Needed) memcpy(Buffer, Records.data(), Needed);
  *ReturnedLength = Needed;
  return true;
}

void SetProcessorRecordsOverride(const std::vector<FLogicalProcessorInformation>& Records) {
  GRecordsOverride.Set(Records);
}
void ClearProcessorRecordsOverride() { GRecordsOverride.Clear(); }

FCpuIdInfo GetCpuIdInfo() {
  FCpuIdInfo Info;
  if (GCpuIdOverride.Get(Info)) return Info;
  static const FCpuIdInfo Real = RealCpuIdInfo();
  return Real;
}

void SetCpuIdInfoOverride(const FCpuIdInfo& Info) { GCpuIdOverride.Set(Info); }
void ClearCpuIdInfoOverride() { GCpuIdOverride.Clear(); }

std::string GetProcessorName() {
  std::string Name;
  if (GProcessorNameOverride.Get(Name)) return Name;
  static const std::string Real = [] {
    std::string Found = CpuInfoField(NameKeys);
#if defined(__x86_64__) || defined(__i386__)
    if (Found.empty()) Found = GetCpuIdInfo().Brand;
#endif
    return Found.empty() ? std::string("Unknown processor") : Found;
  }();
  return Real;
}

void SetProcessorNameOverride(const std::string& Name) { GProcessorNameOverride.Set(Name); }
void ClearProcessorNameOverride() { GProcessorNameOverride.Clear(); }

// The system mask is fixed at the first real call, but the process mask is read each time, because
// pinning the main thread changes it.
bool GetProcessAffinityMask(uint64_t* ProcessMask, uint64_t* SystemMask) {
  if (!ProcessMask || !SystemMask) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  FAffinityMasks Masks;
  if (!GAffinityOverride.Get(Masks)) {
    static const uint64_t RealSystemMask = [] {
      const uint64_t Online = OnlineMask("/sys/devices/system/cpu");
      return Online ? Online : LowMask(sysconf(_SC_NPROCESSORS_ONLN));
    }();
    Masks.System = RealSystemMask;
    // Linux keeps a mask per thread; the main thread's stands for the process.
    Masks.Process = RealProcessMask();
    if (!Masks.Process) Masks.Process = Masks.System;
  }
  *ProcessMask = Masks.Process;
  *SystemMask = Masks.System;
  return true;
}

// Pins the calling thread and returns its former mask, or 0 on failure. Under the override the pin
// is merely recorded for the thread and the scheduler is not touched.
uint64_t SetThreadAffinityMask(uint64_t Mask) {
  FAffinityMasks Masks;
  if (GAffinityOverride.Get(Masks)) {
    if (!Mask || (Mask & ~Masks.Process)) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return 0;
    }
    const uint32_t Generation = GAffinityGeneration.load();
    // With process mask 0xF, a first pin to 0x1 returns 0xF and a second to 0x2 returns 0x1. Once
    // the override changes, the generations differ and the process mask counts again.
    const uint64_t Previous = GPretendedGeneration == Generation ? GPretendedThreadMask : Masks.Process;
    GPretendedGeneration = Generation;
    GPretendedThreadMask = Mask;
    return Previous;
  }
  if (!Mask) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  cpu_set_t Set;
  CPU_ZERO(&Set);
  if (sched_getaffinity(0, sizeof(Set), &Set) != 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  uint64_t Previous = 0;
  for (int Cpu = 0; Cpu < MaxProcessors; ++Cpu) {
    if (CPU_ISSET(Cpu, &Set)) Previous |= 1ull << Cpu;
  }
  CPU_ZERO(&Set);
  for (int Cpu = 0; Cpu < MaxProcessors; ++Cpu) {
    if (Mask & (1ull << Cpu)) CPU_SET(Cpu, &Set);
  }
  if (sched_setaffinity(0, sizeof(Set), &Set) != 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return Previous;
}

uint32_t SetThreadIdealProcessor(uint32_t Processor) {
  uint64_t ProcessMask = 0;
  uint64_t SystemMask = 0;
  // The range is tested first so that the shift by Processor stays below 64.
  if (Processor >= (uint32_t)MaxProcessors || !GetProcessAffinityMask(&ProcessMask, &SystemMask) ||
      !(ProcessMask & (1ull << Processor))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return (uint32_t)-1;
  }
  const uint32_t Previous = GIdealProcessor < 0 ? 0 : (uint32_t)GIdealProcessor;
  // A short pin moves the thread there; with its own mask back the scheduler keeps it there while
  // that processor is free, which is what an ideal processor asks for.
  const uint64_t Mask = SetThreadAffinityMask(1ull << Processor);
  // Zero means that the pin failed and there is no mask to put back; the ideal processor is
  // recorded all the same.
  if (Mask) SetThreadAffinityMask(Mask);
  GIdealProcessor = (int)Processor;
  return Previous;
}

int GetThreadIdealProcessor() { return GIdealProcessor; }

// Raising the generation ends the pins made under the former setting, even if the new masks are
// equal to the old ones.
void SetAffinityOverride(uint64_t ProcessMask, uint64_t SystemMask) {
  GAffinityOverride.Set(FAffinityMasks{ProcessMask, SystemMask});
  ++GAffinityGeneration;
}

void ClearAffinityOverride() {
  GAffinityOverride.Clear();
  ++GAffinityGeneration;
}

// Affinity goes through its own function so that the generation rises with it.
void ClearProcessorOverrides() {
  GRecordsOverride.Clear();
  GCpuIdOverride.Clear();
  GProcessorNameOverride.Clear();
  ClearAffinityOverride();
}
