/*
 * Checks how logical processors, cores and packages are counted, mostly on made-up machines. The
 * overrides replace the CPU vendor, the affinity masks and the processor records, and TearDown
 * clears them so that the next test starts from the host's own values. GetLogicalCoreCount picks
 * its way by vendor: the Intel path counts the processors in the process's affinity mask, the
 * other takes a census of the records. Some tests call one path directly and so need no vendor.
 */
#include "CpuTopology.h"

#include "WinProcessor.h"

#include "UnOutputDevice.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class FCpuTopologyTest : public ::testing::Test {
 protected:
  void TearDown() override { ClearProcessorOverrides(); }

  static void SetVendor(const char* _Vendor) {
    FCpuIdInfo Info;
    Info.Vendor = _Vendor;
    SetCpuIdInfoOverride(Info);
  }
};

FLogicalProcessorInformation Record(ELogicalProcessorRelationship _Relationship, uint64 _Mask, uint8 _Level = 0) {
  FLogicalProcessorInformation Out = {};
  Out.Relationship = _Relationship;
  Out.ProcessorMask = _Mask;
  // The level matters for cache records only and is dropped for the others.
  if (_Relationship == RelationCache) Out.Cache.Level = _Level;
  return Out;
}

// Two cores, the first running two threads, in one package on one node, with their caches and a
// relationship the census does not know.
std::vector<FLogicalProcessorInformation> SmallMachine() {
  // The core masks hold 2 and 1 bits, which makes 3 logical processors on 2 cores. The caches come
  // to 3, 2 and 1 for levels 1 to 3. The level 4 cache and relationship 7 must not show up in any
  // count.
  return {
      Record(RelationProcessorCore, 0b011),
      Record(RelationCache, 0b011, 1),
      Record(RelationCache, 0b011, 1),
      Record(RelationCache, 0b011, 2),
      Record(RelationProcessorCore, 0b100),
      Record(RelationCache, 0b100, 1),
      Record(RelationCache, 0b100, 2),
      Record(RelationCache, 0b111, 3),
      Record(RelationCache, 0b111, 4),
      Record(RelationProcessorPackage, 0b111),
      Record(RelationNumaNode, 0b111),
      Record((ELogicalProcessorRelationship)7, 0b111),
  };
}

TEST_F(FCpuTopologyTest, IntelPathCountsTheProcessesAffinityMask) {
  struct FCase {
    uint64 mProcess;
    uint64 mSystem;
    uint32 mLogical;
  } const Cases[] = {
      {0x1, 0x1, 1},
      {0xFFFF, 0xFFFF, 16},
      {0x000F, 0xFFFF, 4},        // confined to a few processors
      {0xA5, 0xFF, 4},            // scattered over the machine
      {0xFFFE, 0xFFFE, 15},       // processor 0 offline
      {~0ull, ~0ull, 64},         // past 32 processors
      {0x8000000000000001ull, ~0ull, 2},
  };
  SetVendor("GenuineIntel");
  // The expected number is the count of set bits in the process mask, whatever the system mask
  // holds: 0xA5 is 10100101, so 4. Cores and packages are 1 on this path. The counters start at 0,
  // so the ones have to be written by the call.
  for (const FCase& Case : Cases) {
    SetAffinityOverride(Case.mProcess, Case.mSystem);
    uint32 Logical = 0, Cores = 0, Packages = 0;
    GetLogicalCoreCount(Logical, Cores, Packages);
    EXPECT_EQ(Logical, Case.mLogical) << std::hex << Case.mProcess << " of " << Case.mSystem;
    EXPECT_EQ(Cores, 1u);
    EXPECT_EQ(Packages, 1u);
  }
}

TEST_F(FCpuTopologyTest, IntelPathGivesTheThreadItsMaskBack) {
  SetAffinityOverride(0b1111, 0b1111);
  // Pins the thread to processor 1. The query must still find all 4 processors of the process.
  ASSERT_NE(SetThreadAffinityMask(0b0010), 0u);
  uint32 Logical = 0, Cores = 0, Packages = 0;
  QueryCpuTopology(Logical, Cores, Packages);
  EXPECT_EQ(Logical, 4u);
  // The call returns the mask it replaces, which is the way to read what the query left behind.
  EXPECT_EQ(SetThreadAffinityMask(0b0001), 0b0010u) << "the thread should be pinned as before the walk";
}

TEST_F(FCpuTopologyTest, CensusPathCountsCoresPackagesAndThreads) {
  SetVendor("AuthenticAMD");
  SetProcessorRecordsOverride(SmallMachine());
  SetAffinityOverride(0b111, 0b111);
  uint32 Logical = 0, Cores = 0, Packages = 0;
  // The capture has to exist before the count runs, since the census is logged during that call.
  FScopedLogCapture Log;
  GetLogicalCoreCount(Logical, Cores, Packages);
  EXPECT_TRUE(Log.Contains(" Number of processor cores: 2")) << *Log.GetText();
  EXPECT_EQ(Logical, 3u);  // the two-thread core counts twice
  EXPECT_EQ(Cores, 2u);
  EXPECT_EQ(Packages, 1u);

  const FCpuCensus Census = GetLastCpuCensus();
  const TArray<FString> Lines = FormatCpuCensus(Census);
  const char* const Expected[] = {
      "-----------------------------------------",
      "GetLogicalProcessorInformation results:",
      "-----------------------------------------",
      " Number of NUMA nodes: 1",
      " Number of physical processor packages: 1",
      " Number of processor cores: 2",
      " Number of logical processors: 3",
      " Number of processor L1/L2/L3 caches: 3/2/1\n",
  };
  // This must stop the test on a mismatch, because the loop below indexes Expected by the number
  // of lines.
  ASSERT_EQ(Lines.Num(), (INT)ARRAY_COUNT(Expected));
  for (INT Index = 0; Index < Lines.Num(); ++Index) EXPECT_STREQ(*Lines(Index), Expected[Index]) << Index;
}

TEST_F(FCpuTopologyTest, CensusPathCountsOnlyProcessorsTheProcessMayUse) {
  SetProcessorRecordsOverride(SmallMachine());
  // Processor 1 is barred. The first core keeps one thread (0b011 & 0b101 is 0b001) and the second
  // keeps its only one, so 2 logical processors remain and both cores still count.
  SetAffinityOverride(0b101, 0b111);
  uint32 Logical = 0, Cores = 0, Packages = 0;
  LogLogicalProcessors(Logical, Cores, Packages);
  EXPECT_EQ(Logical, 2u);
  EXPECT_EQ(Cores, 2u);
  EXPECT_EQ(GetLastCpuCensus().mLogical, 3u) << "the census itself reports the machine";
}

TEST_F(FCpuTopologyTest, EmptyCensusLeavesEveryCountAtOne) {
  SetProcessorRecordsOverride({});
  // Starting from 0 shows that the call itself writes the ones.
  uint32 Logical = 0, Cores = 0, Packages = 0;
  LogLogicalProcessors(Logical, Cores, Packages);
  EXPECT_EQ(Logical, 1u);
  EXPECT_EQ(Cores, 1u);
  EXPECT_EQ(Packages, 1u);
}

TEST_F(FCpuTopologyTest, RealMachineGivesAPlausibleCount) {
  uint32 Logical = 0, Cores = 0, Packages = 0;
  GetLogicalCoreCount(Logical, Cores, Packages);
  uint64 Process = 0, System = 0;
  ASSERT_TRUE(GetProcessAffinityMask(&Process, &System));
  // No override is set, so the masks are the host's own. Cores and packages depend on the machine
  // and get a lower bound only.
  EXPECT_EQ(Logical, (uint32)__builtin_popcountll(Process));
  EXPECT_GE(Cores, 1u);
  EXPECT_GE(Packages, 1u);
}

}  // namespace
