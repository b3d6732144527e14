// The processor census: topology records in the shape of GetLogicalProcessorInformation, the
// processor's identity (CPUID and its name) and affinity masks.
//
// Topology comes from /sys/devices/system/cpu (cpu*/topology, cpu*/cache/index*) and
// /sys/devices/system/node, read once per process, as are the online processors and the name. Masks cover processors 0-63, as one Windows processor group does;
// higher processors are left out. Every answer can be replaced by tests (Set...Override) and
// restored (Clear...Override, or ClearProcessorOverrides for all).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum ELogicalProcessorRelationship : uint32_t {
  RelationProcessorCore = 0,
  RelationNumaNode = 1,
  RelationCache = 2,
  RelationProcessorPackage = 3,
};

enum EProcessorCacheType : uint32_t {
  CacheUnified = 0,
  CacheInstruction = 1,
  CacheData = 2,
  CacheTrace = 3,
};

enum : uint8_t {
  LTP_PC_SMT = 1,                  // ProcessorCore.Flags: the core runs more than one thread
  CACHE_FULLY_ASSOCIATIVE = 0xFF,  // Cache.Associativity
};

struct FCacheDescriptor {
  uint8_t Level;
  uint8_t Associativity;  // ways; 0 when the system does not say
  uint16_t LineSize;
  uint32_t Size;  // bytes
  EProcessorCacheType Type;
};

// One 32-byte record: the logical processors of ProcessorMask share the relationship.
struct FLogicalProcessorInformation {
  uint64_t ProcessorMask;
  ELogicalProcessorRelationship Relationship;
  union {
    struct {
      uint8_t Flags;
    } ProcessorCore;
    struct {
      uint32_t NodeNumber;
    } NumaNode;
    FCacheDescriptor Cache;
    uint64_t Reserved[2];
  };
};
static_assert(sizeof(FLogicalProcessorInformation) == 32, "records are walked in 32-byte steps");

// ReturnedLength in: the buffer's size in bytes; out: the bytes written, or, with false and
// ERROR_INSUFFICIENT_BUFFER, the bytes needed. Its address is also the "GetLogicalProcessorInformation"
// export of the built-in "kernel32" module (WinModules.h).
bool GetLogicalProcessorInformation(FLogicalProcessorInformation* Buffer, uint32_t* ReturnedLength);
typedef bool (*FGetLogicalProcessorInformation)(FLogicalProcessorInformation* Buffer, uint32_t* ReturnedLength);

// The same records: cores (by their lowest processor), caches, packages, NUMA nodes.
std::vector<FLogicalProcessorInformation> GetProcessorRecords();
// Builds the records from folders laid out as /sys/devices/system/cpu and /sys/devices/system/node.
std::vector<FLogicalProcessorInformation> ReadProcessorRecords(const std::string& CpuFolder,
                                                               const std::string& NodeFolder);
void SetProcessorRecordsOverride(const std::vector<FLogicalProcessorInformation>& Records);
void ClearProcessorRecordsOverride();

// What CPUID reports (x86); elsewhere the vendor and name from /proc/cpuinfo and no feature bits.
struct FCpuIdInfo {
  std::string Vendor;  // "GenuineIntel", "AuthenticAMD", ...
  std::string Brand;   // the brand text, leading blanks removed
  uint32_t Family = 0;
  uint32_t Model = 0;
  uint32_t Stepping = 0;
  uint32_t Leaf1Ecx = 0;
  uint32_t Leaf1Edx = 0;
  uint32_t Leaf7Ebx = 0;
  uint32_t Leaf7Ecx = 0;
  bool bFromCpuId = false;
};

FCpuIdInfo GetCpuIdInfo();
void SetCpuIdInfoOverride(const FCpuIdInfo& Info);
void ClearCpuIdInfoOverride();

// The processor's marketing name ("model name" of /proc/cpuinfo, else the CPUID brand).
std::string GetProcessorName();
void SetProcessorNameOverride(const std::string& Name);
void ClearProcessorNameOverride();

// ProcessMask: the processors the process may use; SystemMask: the online processors.
bool GetProcessAffinityMask(uint64_t* ProcessMask, uint64_t* SystemMask);
// Pins the calling thread; returns its previous mask, or 0 (ERROR_INVALID_PARAMETER) when the
// mask is empty or names a processor the process may not use. With an override the pinning is
// only pretended, against the overriding process mask.
uint64_t SetThreadAffinityMask(uint64_t Mask);
// Makes the processor the calling thread's preferred one: the thread moves there and stays while
// it is free, without being pinned. Returns the previous ideal processor (0 when none was set), or
// -1 (ERROR_INVALID_PARAMETER) for a processor the process may not use.
uint32_t SetThreadIdealProcessor(uint32_t Processor);
// The calling thread's ideal processor; -1 when none was set.
int GetThreadIdealProcessor();
void SetAffinityOverride(uint64_t ProcessMask, uint64_t SystemMask);
void ClearAffinityOverride();

void ClearProcessorOverrides();
