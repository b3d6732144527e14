/*
 * Finds how many logical processors, cores and packages there are, so that thread pools can be
 * sized. Intel processors are counted by pinning the calling thread to one permitted processor
 * after another; others are counted from the system's processor records. Results start at 1 and
 * are raised only by what was really found, so a failed query still gives usable numbers. The
 * record path also logs its census and keeps it behind a mutex for later readers.
 */
#include "CpuTopology.h"

#include "UnOutputDevice.h"

#include "UnClock.h"
#include "UnMem.h"
#include "WinError.h"
#include "WinModules.h"
#include "WinProcessor.h"

#include <mutex>

namespace {

std::mutex GCensusMutex;
FCpuCensus GLastCensus;

uint32 CountBits(uint64 _Mask) { return (uint32)__builtin_popcountll(_Mask); }

}  // namespace

void GetLogicalCoreCount(uint32& _Logical, uint32& _Cores, uint32& _Packages) {
  if (GetCpuIdInfo().Vendor == "GenuineIntel") {
    QueryCpuTopology(_Logical, _Cores, _Packages);
  } else {
    LogLogicalProcessors(_Logical, _Cores, _Packages);
  }
}

// Only the logical count is measured; cores and packages stay at 1 on this path.
void QueryCpuTopology(uint32& _Logical, uint32& _Cores, uint32& _Packages) {
  _Logical = _Cores = _Packages = 1;
  uint64 ProcessMask = 0;
  uint64 SystemMask = 0;
  if (!GetProcessAffinityMask(&ProcessMask, &SystemMask)) return;

  // Walk every processor the machine has, not only the first 32, and count those the process may
  // run on: a process confined to a few processors still gets a pool sized for them.
  uint32 Count = 0;
  uint64 ThreadMask = 0;
  // With system mask 0xF and process mask 0x5 the loop visits bits 1, 2, 4 and 8 and tries 1 and
  // 4, giving 2. The test for zero ends the loop when the shift runs past bit 63.
  for (uint64 Mask = 1; Mask != 0 && Mask <= SystemMask; Mask <<= 1) {
    // Linux lets a thread widen its own mask, so the process mask is the authority, not the pin.
    if (!(Mask & ProcessMask)) continue;
    const uint64 Previous = SetThreadAffinityMask(Mask);
    if (!Previous) continue;
    // Only the first call returns the thread's own mask; later ones return the pin set by the
    // round before.
    if (!ThreadMask) ThreadMask = Previous;
    appSleep(0.0f);
    ++Count;
  }
  // Undoes the pinning. If no pin succeeded there is no saved mask, and the process mask is used.
  SetThreadAffinityMask(ThreadMask ? ThreadMask : ProcessMask);
  appSleep(0.0f);
  if (Count) _Logical = Count;
}

void LogLogicalProcessors(uint32& _Logical, uint32& _Cores, uint32& _Packages) {
  _Logical = _Cores = _Packages = 1;
  const FGetLogicalProcessorInformation Query = reinterpret_cast<FGetLogicalProcessorInformation>(
      GetProcAddress(GetModuleHandle("kernel32"), "GetLogicalProcessorInformation"));
  if (!Query) return;

  FLogicalProcessorInformation* Buffer = nullptr;
  uint32 Length = 0;
  // The first call, with no buffer, fails and reports the size needed. Looping covers a size that
  // grows between calls, and clearing Buffer after the free leaves nothing to release on the early
  // return.
  while (!Query(Buffer, &Length)) {
    appFree(Buffer);
    Buffer = nullptr;
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER) return;
    Buffer = static_cast<FLogicalProcessorInformation*>(appMalloc(Length ? Length : 1, 8));
  }

  uint64 ProcessMask = 0;
  uint64 SystemMask = 0;
  const bool bHaveAffinity = GetProcessAffinityMask(&ProcessMask, &SystemMask);

  FCpuCensus Census;
  uint32 Usable = 0;
  const uint32 RecordCount = Length / (uint32)sizeof(FLogicalProcessorInformation);
  for (uint32 Index = 0; Index < RecordCount; ++Index) {
    const FLogicalProcessorInformation& Record = Buffer[Index];
    switch (Record.Relationship) {
      case RelationProcessorCore:
        Census.mLogical += CountBits(Record.ProcessorMask);
        // The census counts the whole machine, Usable only what the process may run on: a core
        // with mask 0x3 under process mask 0x1 adds 2 to the first and 1 to the second.
        Usable += CountBits(bHaveAffinity ? Record.ProcessorMask & ProcessMask : Record.ProcessorMask);
        ++Census.mCores;
        break;
      case RelationNumaNode:
        ++Census.mNumaNodes;
        break;
      case RelationCache:
        // Levels 1 to 3 map to indexes 0 to 2; the range test keeps other levels from indexing
        // outside the array.
        if (Record.Cache.Level >= 1 && Record.Cache.Level <= 3) ++Census.mCaches[Record.Cache.Level - 1];
        break;
      case RelationProcessorPackage:
        ++Census.mPackages;
        break;
      default:
        break;
    }
  }
  appFree(Buffer);

  {
    std::lock_guard<std::mutex> Guard(GCensusMutex);
    GLastCensus = Census;
  }
  for (const FString& Line : FormatCpuCensus(Census)) debugf("%s", *Line);

  // A census without a record of some kind leaves that count undetermined.
  if (Usable) _Logical = Usable;
  if (Census.mCores) _Cores = Census.mCores;
  if (Census.mPackages) _Packages = Census.mPackages;
}

// Returns a copy taken under the lock. It holds the initial values until LogLogicalProcessors has
// completed a query; QueryCpuTopology does not update it.
FCpuCensus GetLastCpuCensus() {
  std::lock_guard<std::mutex> Guard(GCensusMutex);
  return GLastCensus;
}

TArray<FString> FormatCpuCensus(const FCpuCensus& _Census) {
  TArray<FString> Lines;
  Lines.AddItem(FString("-----------------------------------------"));
  Lines.AddItem(FString("GetLogicalProcessorInformation results:"));
  Lines.AddItem(FString("-----------------------------------------"));
  Lines.AddItem(FString::Printf(" Number of NUMA nodes: %d", (int)_Census.mNumaNodes));
  Lines.AddItem(FString::Printf(" Number of physical processor packages: %d", (int)_Census.mPackages));
  Lines.AddItem(FString::Printf(" Number of processor cores: %d", (int)_Census.mCores));
  Lines.AddItem(FString::Printf(" Number of logical processors: %d", (int)_Census.mLogical));
  // The newline at the end belongs to the text and sets the census apart from the log lines that
  // follow.
  Lines.AddItem(FString::Printf(" Number of processor L1/L2/L3 caches: %d/%d/%d\n", (int)_Census.mCaches[0],
                                (int)_Census.mCaches[1], (int)_Census.mCaches[2]));
  return Lines;
}
