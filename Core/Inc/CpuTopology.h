// How many processors the game may use: logical processors, cores and packages.
//
// The worker pool sizes itself from the logical count. Every count that cannot be determined is
// left at 1, so a caller always gets a usable answer.
#pragma once

#include "CoreTypes.h"
#include "UnArray.h"
#include "UnString.h"

// Picks the probe by the processor's vendor (CPUID leaf 0): QueryCpuTopology on "GenuineIntel",
// LogLogicalProcessors on everything else.
void GetLogicalCoreCount(uint32& _Logical, uint32& _Cores, uint32& _Packages);

// Counts the processors of the process's affinity mask by pinning the calling thread to each in
// turn; a processor that refuses the pin is not counted. The thread gets its own mask back at the
// end. Cores and packages are not derived here and stay 1.
void QueryCpuTopology(uint32& _Logical, uint32& _Cores, uint32& _Packages);

// Reads the system's logical-processor census. Logical processors are those of the core records
// that the process may run on; cores and packages are the machine's.
void LogLogicalProcessors(uint32& _Logical, uint32& _Cores, uint32& _Packages);

// What the census found, machine-wide, as it is written to the log.
struct FCpuCensus {
  uint32 mNumaNodes = 0;
  uint32 mPackages = 0;
  uint32 mCores = 0;
  uint32 mLogical = 0;
  uint32 mCaches[3] = {};  // L1, L2, L3
};

// The census of the last LogLogicalProcessors that got one; all zero before.
FCpuCensus GetLastCpuCensus();

// The census as its log lines, in order.
TArray<FString> FormatCpuCensus(const FCpuCensus& _Census);
