/*
 * Checks the processor layer against both the real machine and made-up data. Topology becomes a
 * list of records for cores, caches, packages and memory nodes, which the Windows-style buffer
 * call copies out, and the tests read it from the live system, from a fake folder tree or from an
 * override. Affinity and the ideal processor are tried on pretended masks, with one test pinning
 * the real thread. Overrides outlast the call that sets them, so tests share a fixture that clears
 * them.
 */
#include "WinError.h"
#include "WinProcessor.h"
#include "WinSystem.h"
#include "WinTestFolder.h"

#include <gtest/gtest.h>

#include <thread>

#include <filesystem>
#include <fstream>

#include <sched.h>

namespace {

class FProcessorTest : public ::testing::Test {
 protected:
  // Runs even when a fatal assertion ends the test early, so a pretended processor cannot leak
  // into the next test.
  void TearDown() override { ClearProcessorOverrides(); }
};

// Counts the logical processors in a mask: 0b011 gives 2.
int Bits(uint64_t Mask) { return __builtin_popcountll(Mask); }

TEST_F(FProcessorTest, TopologyAgreesWithTheLogicalProcessorCount) {
  const std::vector<FLogicalProcessorInformation> Records = GetProcessorRecords();
  uint64_t CoreUnion = 0, PackageUnion = 0;
  int Packages = 0, Nodes = 0;
  for (const FLogicalProcessorInformation& Record : Records) {
    EXPECT_NE(Record.ProcessorMask, 0u);
    switch (Record.Relationship) {
      case RelationProcessorCore:
        // Tested before the mask is added to the union. A bit already there would mean one logical
        // processor belongs to two cores.
        EXPECT_EQ(CoreUnion & Record.ProcessorMask, 0u) << "cores overlap";
        CoreUnion |= Record.ProcessorMask;
        // The SMT flag must be set exactly when the core holds more than one logical processor.
        EXPECT_EQ(Record.ProcessorCore.Flags == LTP_PC_SMT, Bits(Record.ProcessorMask) > 1);
        break;
      case RelationProcessorPackage:
        PackageUnion |= Record.ProcessorMask;
        ++Packages;
        break;
      case RelationCache:
        EXPECT_GE(Record.Cache.Level, 1);
        EXPECT_LE(Record.Cache.Level, 4);
        break;
      case RelationNumaNode: ++Nodes; break;
    }
  }
  FSystemInfo Info;
  GetSystemInfo(&Info);
  // As the cores do not overlap, the bits in their union are the number of logical processors and
  // must match what GetSystemInfo reports.
  EXPECT_EQ((uint32_t)Bits(CoreUnion), Info.NumberOfProcessors);
  EXPECT_EQ(PackageUnion, CoreUnion);
  EXPECT_GE(Packages, 1);
  EXPECT_GE(Nodes, 1);
}

TEST_F(FProcessorTest, RecordsComeInWindowsBufferProtocol) {
  uint32_t Length = 0;
  SetLastError(0);
  EXPECT_FALSE(GetLogicalProcessorInformation(nullptr, &Length));
  EXPECT_EQ(GetLastError(), (uint32_t)ERROR_INSUFFICIENT_BUFFER);
  const size_t Count = GetProcessorRecords().size();
  // Fixes the record at 32 bytes, the stride by which callers step through the buffer.
  ASSERT_EQ(Length, Count * 32);
  // One record more than needed, so the call with a larger buffer can show that Length comes back
  // as the bytes used and not the bytes offered.
  std::vector<FLogicalProcessorInformation> Buffer(Count + 1);
  // A single byte short is enough to fail, and the size needed replaces the caller's number.
  uint32_t Small = Length - 1;
  EXPECT_FALSE(GetLogicalProcessorInformation(Buffer.data(), &Small));
  EXPECT_EQ(Small, Length);
  uint32_t Big = (uint32_t)(Buffer.size() * 32);
  ASSERT_TRUE(GetLogicalProcessorInformation(Buffer.data(), &Big));
  EXPECT_EQ(Big, Length);
  EXPECT_FALSE(GetLogicalProcessorInformation(Buffer.data(), nullptr));
}

// Makes the parent folders first, since an ofstream does not create them. The line break at the
// end means the reader has to cope with one after the number or list.
void WriteFile(const std::string& Path, const std::string& Text) {
  std::filesystem::create_directories(std::filesystem::path(Path).parent_path());
  std::ofstream(Path) << Text << "\n";
}

// Two cores of two threads, the last thread offline; private L1 data caches, one shared L3.
TEST_F(FProcessorTest, ReadsTopologyFromTheSystemFolders) {
  FTestFolder Folder;
  const std::string Cpu = Folder / "cpu";
  const std::string Node = Folder / "node";
  // Only processors 0 to 2 count, which caps the masks at 0b111. The fourth one still has its
  // files and still appears in the sibling lists, and must be filtered out.
  WriteFile(Cpu + "/online", "0-2");
  const char* const Siblings[] = {"0-1", "0-1", "2-3", "2-3"};
  for (int Index = 0; Index < 4; ++Index) {
    const std::string Base = Cpu + "/cpu" + std::to_string(Index);
    WriteFile(Base + "/topology/thread_siblings_list", Siblings[Index]);
    WriteFile(Base + "/topology/physical_package_id", "0");
    WriteFile(Base + "/cache/index0/level", "1");
    WriteFile(Base + "/cache/index0/type", "Data");
    WriteFile(Base + "/cache/index0/size", "48K");
    WriteFile(Base + "/cache/index0/coherency_line_size", "64");
    WriteFile(Base + "/cache/index0/ways_of_associativity", "12");
    WriteFile(Base + "/cache/index0/shared_cpu_list", Siblings[Index]);
    WriteFile(Base + "/cache/index1/level", "3");
    WriteFile(Base + "/cache/index1/type", "Unified");
    WriteFile(Base + "/cache/index1/size", "32768K");
    WriteFile(Base + "/cache/index1/coherency_line_size", "64");
    WriteFile(Base + "/cache/index1/ways_of_associativity", "16");
    WriteFile(Base + "/cache/index1/shared_cpu_list", "0-3");
  }
  WriteFile(Node + "/node0/cpulist", "0-2");
  WriteFile(Node + "/node1/cpulist", "");  // memory only

  const std::vector<FLogicalProcessorInformation> Records = ReadProcessorRecords(Cpu, Node);
  // Two cores, two L1 caches, one L3 cache, one package and one node make seven. The checks below
  // rely on this order of the kinds.
  ASSERT_EQ(Records.size(), 7u);
  EXPECT_EQ(Records[0].Relationship, RelationProcessorCore);
  EXPECT_EQ(Records[0].ProcessorMask, 0b011u);
  EXPECT_EQ(Records[0].ProcessorCore.Flags, LTP_PC_SMT);
  EXPECT_EQ(Records[1].Relationship, RelationProcessorCore);
  // The sibling list says 2-3, but 3 is offline, so bit 2 alone remains and the core loses its SMT
  // flag.
  EXPECT_EQ(Records[1].ProcessorMask, 0b100u);
  EXPECT_EQ(Records[1].ProcessorCore.Flags, 0);
  // Expected values in bytes: "48K" becomes 48 * 1024, and "32768K" is 32 MiB, written as 32 <<
  // 20.
  struct FCache {
    uint64_t Mask;
    uint8_t Level;
    EProcessorCacheType Type;
    uint32_t Size;
    uint8_t Ways;
  } const Caches[] = {
      {0b011, 1, CacheData, 48 * 1024, 12},
      {0b100, 1, CacheData, 48 * 1024, 12},
      {0b111, 3, CacheUnified, 32u << 20, 16},
  };
  // The caches take places 2 to 4, after the two cores. Caches that several processors list must
  // appear only once.
  for (int Index = 0; Index < 3; ++Index) {
    const FLogicalProcessorInformation& Record = Records[(size_t)Index + 2];
    EXPECT_EQ(Record.Relationship, RelationCache) << Index;
    EXPECT_EQ(Record.ProcessorMask, Caches[Index].Mask) << Index;
    EXPECT_EQ(Record.Cache.Level, Caches[Index].Level) << Index;
    EXPECT_EQ(Record.Cache.Type, Caches[Index].Type) << Index;
    EXPECT_EQ(Record.Cache.Size, Caches[Index].Size) << Index;
    EXPECT_EQ(Record.Cache.LineSize, 64) << Index;
    EXPECT_EQ(Record.Cache.Associativity, Caches[Index].Ways) << Index;
  }
  EXPECT_EQ(Records[5].Relationship, RelationProcessorPackage);
  EXPECT_EQ(Records[5].ProcessorMask, 0b111u);
  EXPECT_EQ(Records[6].Relationship, RelationNumaNode);  // node 1 has no processors
  EXPECT_EQ(Records[6].ProcessorMask, 0b111u);
  EXPECT_EQ(Records[6].NumaNode.NodeNumber, 0u);
}

TEST_F(FProcessorTest, OverriddenRecordsReachTheBufferCall) {
  FLogicalProcessorInformation Core = {};
  Core.Relationship = RelationProcessorCore;
  Core.ProcessorMask = 0b11;
  SetProcessorRecordsOverride({Core});
  FLogicalProcessorInformation Out[2] = {};
  // Offers room for two records, 64 bytes, and gets back 32 for the single record in the override.
  uint32_t Length = sizeof(Out);
  ASSERT_TRUE(GetLogicalProcessorInformation(Out, &Length));
  EXPECT_EQ(Length, 32u);
  EXPECT_EQ(Out[0].ProcessorMask, 0b11u);
  ClearProcessorRecordsOverride();
  // A real machine lists at least a core, a package and a node, so a size of 1 would mean the
  // override is still active.
  EXPECT_NE(GetProcessorRecords().size(), 1u);
}

TEST_F(FProcessorTest, PretendedAffinityFollowsTheOverride) {
  // The first mask is what the process may use and the second is what the system has.
  SetAffinityOverride(0b0011, 0b1111);
  uint64_t Process = 0, System = 0;
  ASSERT_TRUE(GetProcessAffinityMask(&Process, &System));
  EXPECT_EQ(Process, 0b0011u);
  EXPECT_EQ(System, 0b1111u);
  // Bit 2 exists in the system mask but not in the process mask. A result of 0 means failure,
  // which is why an empty mask cannot be asked for either.
  EXPECT_EQ(SetThreadAffinityMask(0b0100), 0u);  // not the process's
  EXPECT_EQ(GetLastError(), (uint32_t)ERROR_INVALID_PARAMETER);
  EXPECT_EQ(SetThreadAffinityMask(0), 0u);
  // Success returns the thread's mask from before the call, so each result shows what the previous
  // call left behind.
  EXPECT_EQ(SetThreadAffinityMask(0b0001), 0b0011u);
  EXPECT_EQ(SetThreadAffinityMask(0b0010), 0b0001u);
  SetAffinityOverride(0b0111, 0b1111);  // a new setting starts from the process mask
  // Without the fresh start this would return 0b0010, the mask set before the new override.
  EXPECT_EQ(SetThreadAffinityMask(0b0100), 0b0111u);
  ClearAffinityOverride();
  ASSERT_TRUE(GetProcessAffinityMask(&Process, &System));
  EXPECT_NE(Process, 0u);
  // No processor may be in the process mask without being in the system mask.
  EXPECT_EQ(Process & ~System, 0u);
}

TEST_F(FProcessorTest, AnIdealProcessorIsAWishNotAPin) {
  // Runs on a thread of its own: the ideal processor is the thread's.
  std::thread([] {
    SetAffinityOverride(0b0111, 0b1111);
    EXPECT_EQ(GetThreadIdealProcessor(), -1);
    // With no earlier wish the setter returns 0, although the getter says -1 for the same state.
    // Failure is (uint32_t)-1, so 0 must not be taken for an error.
    EXPECT_EQ(SetThreadIdealProcessor(2), 0u);
    EXPECT_EQ(GetThreadIdealProcessor(), 2);
    EXPECT_EQ(SetThreadIdealProcessor(3), (uint32_t)-1);  // not the process's
    EXPECT_EQ(GetLastError(), (uint32_t)ERROR_INVALID_PARAMETER);
    // A mask has bits 0 to 63, so 64 must be turned down before it is used as a shift.
    EXPECT_EQ(SetThreadIdealProcessor(64), (uint32_t)-1);
    // The two refused calls leave the earlier wish in place.
    EXPECT_EQ(GetThreadIdealProcessor(), 2);
    EXPECT_EQ(SetThreadIdealProcessor(1), 2u);
    // The thread may still run on all of them.
    EXPECT_EQ(SetThreadAffinityMask(0b0001), 0b0111u);
    ClearAffinityOverride();
  }).join();
}

TEST_F(FProcessorTest, RealPinningMovesTheThreadAndRestores) {
  uint64_t Process = 0, System = 0;
  ASSERT_TRUE(GetProcessAffinityMask(&Process, &System));
  // Isolates the lowest set bit: 0b1100 gives 0b0100. Choosing a bit from the process mask makes
  // sure the pin is allowed.
  const uint64_t Lowest = Process & -Process;
  const uint64_t Previous = SetThreadAffinityMask(Lowest);
  ASSERT_NE(Previous, 0u);
  // The thread must already be on the chosen processor when the call returns.
  EXPECT_EQ(sched_getcpu(), __builtin_ctzll(Lowest));
  // Gives the thread its old mask back, so the tests that follow on it are not confined to one
  // processor.
  EXPECT_EQ(SetThreadAffinityMask(Previous), Lowest);
}

TEST_F(FProcessorTest, CpuIdIdentifiesTheProcessor) {
  const FCpuIdInfo Info = GetCpuIdInfo();
#if defined(__x86_64__) || defined(__i386__)
  ASSERT_TRUE(Info.bFromCpuId);
  EXPECT_EQ(Info.Vendor.size(), 12u);
  // The vendor's three registers come in the order ebx, edx, ecx.
  std::ifstream CpuInfo("/proc/cpuinfo");
  std::string Line;
  while (std::getline(CpuInfo, Line)) {
    // The first vendor line is enough. If the system file has no such line, the loop ends without
    // a check.
    if (Line.rfind("vendor_id", 0) == 0) {
      EXPECT_NE(Line.find(Info.Vendor), std::string::npos) << Line;
      break;
    }
  }
  EXPECT_GT(Info.Family, 0u);
  EXPECT_NE(Info.Leaf1Edx, 0u);
#endif
  // The override replaces the real answer whole. Clearing it must bring back the vendor read at
  // the top of the test.
  FCpuIdInfo Fake;
  Fake.Vendor = "GenuineIntel";
  SetCpuIdInfoOverride(Fake);
  EXPECT_EQ(GetCpuIdInfo().Vendor, "GenuineIntel");
  SetProcessorNameOverride("Test CPU");
  EXPECT_EQ(GetProcessorName(), "Test CPU");
  ClearProcessorOverrides();
  EXPECT_EQ(GetCpuIdInfo().Vendor, Info.Vendor);
  EXPECT_FALSE(GetProcessorName().empty());
}

}  // namespace
