// Pipeline sets, the pipeline memory blocks and the pipeline cache file.
#include "MantleTestDevice.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "TestPortServices.h"

namespace {

// Takes the pipeline cache through whole runs of the program on a test device: pipelines are
// created, written to a file in a temporary folder, then read back once the sets are forgotten.
// AddAndWrite fills the file, NextRun plays the restart, and EntryKinds walks the raw bytes by its
// own arithmetic, so the file format itself is checked and not just the round trip. The open cache
// file is state outside the fixture, which is why it is closed before the folder changes, before a
// test overwrites the file and before the next run loads it.
class MantlePipelineCacheTest : public MantleDeviceTest {
protected:
  void SetUp() override {
    MantleDeviceTest::SetUp();
    // mkdtemp writes the name it picks over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char Template[] = "/tmp/MantlePipelineCacheTest.XXXXXX";
    ASSERT_TRUE(mkdtemp(Template));
    Folder = Template;
    Port.UserFolder = (Folder + "/").c_str();
    // The file may still be open from an earlier test; closing it makes the next load open one
    // under the folder just set.
    ClosePipelineCacheFile();
  }
  void TearDown() override {
    ClosePipelineCacheFile();
    // The sets go before the base class tears down, since their pipelines were made on its device.
    for (auto& Entry : Map) DestroyPipelineSet(Entry.second);
    Map.clear();
    std::error_code Ignored;
    // The overload with an error code does not throw, so a folder that cannot be removed does not
    // fail the test.
    std::filesystem::remove_all(Folder, Ignored);
    MantleDeviceTest::TearDown();
  }

  std::string FilePath() const { return Folder + "/MantleCachedPipelines.mpc"; }
  std::vector<uint8_t> FileBytes() const {
    std::ifstream In(FilePath(), std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
  }
  static uint32_t U32(const std::vector<uint8_t>& _Bytes, size_t _At) {
    // The top byte is widened to unsigned first; as an int, a byte of 0x80 or more would be
    // shifted into the sign bit.
    return _Bytes[_At] | _Bytes[_At + 1] << 8 | _Bytes[_At + 2] << 16 | (uint32_t)_Bytes[_At + 3] << 24;
  }
  // The kinds of the entries after the header, walking the file as its reader does.
  static std::vector<int> EntryKinds(const std::vector<uint8_t>& _Bytes) {
    std::vector<int> Kinds;
    size_t At = 20;
    while (At < _Bytes.size()) {
      const int Kind = _Bytes[At];
      Kinds.push_back(Kind);
      if (Kind == 0) {
        // A set entry is the kind byte, five 4-byte hashes, a 4-byte slot count and 16 bytes per
        // slot. With two slots that is 1 + 20 + 4 + 32 = 57 bytes.
        At += 1 + 20 + 4 + 16 * U32(_Bytes, At + 21);
      } else {
        // A variant entry repeats the five hashes, then holds its key: topology, write mask, blend
        // bits, eight target formats and depth format. That puts the pipeline's size 63 bytes into
        // the entry.
        const size_t SizeAt = At + 1 + 20 + 4 + 1 + 1 + 32 + 4;
        // The size field is 8 bytes wide but only its low half is read, which is enough for
        // pipelines under 4 GiB.
        At = SizeAt + 8 + U32(_Bytes, SizeAt);
      }
    }
    return Kinds;
  }

  PipelineSet* NewSet(uint32_t _Vertex, uint32_t _Pixel) {
    PipelineSetParts Parts;
    Parts.Hashes[PipelinePart_Declaration] = 0xDEC1;
    Parts.Hashes[PipelinePart_Vertex] = _Vertex;
    Parts.Hashes[PipelinePart_Pixel] = _Pixel;
    PipelineSet* Set = CreatePipelineSet(Parts);
    // Two slot records make the set entry 57 bytes long, a length the reordering test relies on.
    // The second record's register, 3, is looked for again after a reload.
    Set->Slots = {{1, 0, 0, 0}, {2, 1, 3, 1}};
    // The map owns the set from here on; NextRun and TearDown destroy whatever it holds.
    Map.emplace(PipelineSetMapKey(Set->Hashes), Set);
    return Set;
  }
  GR_PIPELINE NewPipeline() {
    GR_GRAPHICS_PIPELINE_CREATE_INFO Info{};
    GR_PIPELINE Pipeline = 0;
    EXPECT_EQ(grCreateGraphicsPipeline(Device.Device, &Info, &Pipeline), GR_SUCCESS);
    return Pipeline;
  }
  // As the pipeline finder does: the variant, then its entries under the file's lock.
  PipelineVariant* AddAndWrite(PipelineSet& _Set, uint32_t _Topology) {
    PipelineKey Key;
    Key.Topology = _Topology;
    Key.WriteMask = 0xF;
    Key.TargetFormats[0] = GR_FORMAT_R8G8B8A8_UNORM;
    PipelineVariant* Variant = AddPipelineVariant(_Set, NewPipeline(), Key);
    FScopeLock Guard(&GetPipelineCacheFileLock());
    // The new variant is already in the set at this point, so a size of 1 means it is the first.
    // The set entry then carries the variant along; writing the variant as well would store it
    // twice.
    if (_Set.Variants.size() == 1) {
      WritePipelineSetEntry(_Set);
    } else {
      WritePipelineVariantEntry(_Set, *Variant);
    }
    return Variant;
  }
  void WriteFile(const std::vector<uint8_t>& _Bytes) {
    std::ofstream Out(FilePath(), std::ios::binary | std::ios::trunc);
    Out.write(reinterpret_cast<const char*>(_Bytes.data()), (std::streamsize)_Bytes.size());
  }
  // Forgets the sets, as a second run starts with none.
  void NextRun() {
    // Closing comes first so that the file's contents are complete on disk and the next load opens
    // it afresh.
    ClosePipelineCacheFile();
    for (auto& Entry : Map) DestroyPipelineSet(Entry.second);
    Map.clear();
    // Dropping the recorded calls lets a test count what the second run alone asked of the driver.
    ClearMantleCalls();
  }

  FTestPortServices Port;
  std::string Folder;
  PipelineSetMap Map;
};

TEST_F(MantlePipelineCacheTest, ASetsFirstVariantWritesTheSetAndTheSecondOnlyItself) {
  ASSERT_FALSE(LoadPipelineCacheFile(Map).bFileFound);
  EXPECT_EQ(FileBytes().size(), 20u) << "made with the header alone";
  PipelineSet& Set = *NewSet(0x1111, 0x2222);
  AddAndWrite(Set, GR_TOPOLOGY_TRIANGLE_STRIP);
  std::vector<uint8_t> Bytes = FileBytes();
  EXPECT_EQ(EntryKinds(Bytes), (std::vector<int>{0, 1}));
  EXPECT_EQ(U32(Bytes, 0), (uint32_t)GR_API_VERSION);
  EXPECT_EQ(U32(Bytes, 4), FMantleGpu().DriverVersion);
  EXPECT_EQ(U32(Bytes, 12), FMantleGpu().DeviceId);
  // The header takes 20 bytes and the entry's kind one more, so the hashes begin at 21: the
  // declaration's at 21, the vertex shader's at 25. The slot count follows the five hashes at 41.
  EXPECT_EQ(U32(Bytes, 21 + 4), 0x1111u) << "the vertex shader's CRC after the declaration's hash";
  EXPECT_EQ(U32(Bytes, 21 + 20), 2u) << "two slot records";
  AddAndWrite(Set, 0x2004);
  EXPECT_EQ(EntryKinds(FileBytes()), (std::vector<int>{0, 1, 1}));
  // Two variants at two calls each make four. A count of six would mean that the second write had
  // stored the first variant again.
  EXPECT_EQ(Count("grStorePipeline"), 4u) << "each variant: its size, then its bytes";
}

TEST_F(MantlePipelineCacheTest, ASecondStartUpLoadsThePipelinesOfTheFileAndAppendsToIt) {
  LoadPipelineCacheFile(Map);
  AddAndWrite(*NewSet(0x1111, 0x2222), GR_TOPOLOGY_TRIANGLE_STRIP);
  AddAndWrite(*NewSet(0x3333, 0x4444), 0x2004);
  // This has to be copied before NextRun, which clears the call record.
  const std::vector<std::string> Created = Details("grCreateGraphicsPipeline");
  const size_t Size = FileBytes().size();

  NextRun();
  const PipelineCacheLoadResult Result = LoadPipelineCacheFile(Map);
  EXPECT_TRUE(Result.bFileFound && !Result.bStale && !Result.bBad);
  EXPECT_EQ(Result.SetsRead, 2u);
  EXPECT_EQ(Result.PipelinesLoaded, 2u);
  EXPECT_EQ(Details("grLoadPipeline"), Created) << "the same pipelines, from the stored bytes";
  EXPECT_EQ(Count("grCreateGraphicsPipeline"), 0u);
  const uint32_t Hashes[PipelinePartCount] = {0xDEC1, 0x3333, 0x4444, 0, 0};
  PipelineSet* Set = FindPipelineSet(Map, Hashes);
  ASSERT_TRUE(Set);
  EXPECT_EQ(Set->Objects[PipelinePart_Vertex], nullptr) << "no shader objects until the game makes them";
  ASSERT_EQ(Set->Variants.size(), 1u);
  EXPECT_EQ(Set->Variants.front().Topology, 0x2004u);
  EXPECT_EQ(Set->Variants.front().WriteMask, 0xF);
  EXPECT_EQ(Set->Slots.size(), 2u);
  EXPECT_EQ(Set->Slots[1].Register, 3u);
  EXPECT_EQ(FileBytes().size(), Size) << "a good file is kept";
  // The loaded set already has one variant, so this one is its second and goes out without a set
  // entry. It can stand at the end of the file because a variant entry names its set by the
  // hashes.
  AddAndWrite(*Set, GR_TOPOLOGY_TRIANGLE_STRIP);
  EXPECT_EQ(EntryKinds(FileBytes()), (std::vector<int>{0, 1, 0, 1, 1})) << "new entries appended";
}

// A stale file, whose header does not match this device, gives up everything. A bad file, whose
// damage lies among the entries, keeps what was read before the damage. Either way the file is
// written again with a current header.
TEST_F(MantlePipelineCacheTest, AStaleOrDamagedFileIsMadeAnewFromWhatIsKnown) {
  LoadPipelineCacheFile(Map);
  AddAndWrite(*NewSet(0x1111, 0x2222), GR_TOPOLOGY_TRIANGLE_STRIP);
  AddAndWrite(*NewSet(0x3333, 0x4444), GR_TOPOLOGY_TRIANGLE_STRIP);
  const std::vector<uint8_t> Good = FileBytes();
  // Both sets have two slots and one variant with a pipeline of the same size, so the entries
  // split evenly and the second set's entry starts at the middle.
  const size_t SecondSet = 20 + (Good.size() - 20) / 2;  // the two halves are alike in size

  struct Case {
    const char* Name;
    std::vector<uint8_t> Bytes;
    bool bStale, bBad;
    uint32_t Loaded;
    std::vector<int> Kept;  // the kinds of the entries of the file made anew, in order of kind
  };
  std::vector<uint8_t> OtherDriver = Good;
  // Offset 4 holds the driver version; flipping its lowest bit is enough to make the header
  // differ.
  OtherDriver[4] ^= 1;
  std::vector<uint8_t> UnknownKind = Good;
  UnknownKind[SecondSet] = 7;
  std::vector<uint8_t> CountPastEnd = Good;
  // Changing the low byte turns the count from 2 into 255, and 255 records would take 4,080 bytes.
  CountPastEnd[SecondSet + 21] = 0xFF;  // the second set's slot count
  std::vector<uint8_t> SizePastEnd = Good;
  // The second set's own entry is still whole, so that set is kept without a pipeline: two set
  // entries and one variant remain.
  SizePastEnd.resize(Good.size() - 1);  // the last pipeline cut short
  // Twelve bytes are less than the 20 of a header, which counts as stale and not as damaged.
  std::vector<uint8_t> HeaderOnly(Good.begin(), Good.begin() + 12);
  const Case Cases[] = {
      {"another driver version", OtherDriver, true, false, 0, {}},
      {"a header cut short", HeaderOnly, true, false, 0, {}},
      {"an unknown entry kind", UnknownKind, false, true, 1, {0, 1}},
      {"a slot count past the end", CountPastEnd, false, true, 1, {0, 1}},
      {"a pipeline past the end", SizePastEnd, false, true, 1, {0, 0, 1}},
  };
  for (const Case& C : Cases) {
    // The cache file must be closed before WriteFile replaces its contents; the first round still
    // has it open from the load above.
    NextRun();
    WriteFile(C.Bytes);
    const PipelineCacheLoadResult Result = LoadPipelineCacheFile(Map);
    EXPECT_EQ(Result.bStale, C.bStale) << C.Name;
    EXPECT_EQ(Result.bBad, C.bBad) << C.Name;
    EXPECT_EQ(Result.PipelinesLoaded, C.Loaded) << C.Name;
    const std::vector<uint8_t> Made = FileBytes();
    // The comparison below reads 20 bytes of the new file, so a shorter one has to end the test
    // here.
    ASSERT_GE(Made.size(), 20u) << C.Name;
    EXPECT_TRUE(std::equal(Good.begin(), Good.begin() + 20, Made.begin())) << C.Name << ": the current header";
    std::vector<int> Kinds = EntryKinds(Made);
    std::sort(Kinds.begin(), Kinds.end());  // the sets are written in the map's order
    EXPECT_EQ(Kinds, C.Kept) << C.Name;
  }
}

TEST_F(MantlePipelineCacheTest, AStoredPipelineLoadsOnlyOnAGpuOfEqualProperties) {
  const GR_PIPELINE Pipeline = NewPipeline();
  size_t Size = 0;
  // Storing takes two calls: with no buffer the driver reports the size, and with one it fills it.
  ASSERT_EQ(grStorePipeline(Pipeline, &Size, nullptr), GR_SUCCESS);
  std::vector<uint8_t> Stored(Size);
  ASSERT_EQ(grStorePipeline(Pipeline, &Size, Stored.data()), GR_SUCCESS);
  std::vector<uint8_t> Foreign = Stored;
  Foreign[0] ^= 0xFF;
  struct Case {
    const char* Name;
    uint32_t DriverVersion;
    const std::vector<uint8_t>* Bytes;
    GR_RESULT Expected;
  };
  const Case Cases[] = {
      {"the same GPU and driver", FMantleGpu().DriverVersion, &Stored, GR_SUCCESS},
      {"another driver", FMantleGpu().DriverVersion + 1, &Stored, GR_ERROR_INCOMPATIBLE_DEVICE},
      {"bytes the driver did not write", FMantleGpu().DriverVersion, &Foreign, GR_ERROR_INVALID_VALUE},
  };
  for (const Case& C : Cases) {
    // Each case gets a new device. The stored bytes outlive the old one, as the second run's file
    // outlives the first run.
    Stop();
    FMantleMachine Machine;
    Machine.Gpus[0].DriverVersion = C.DriverVersion;
    Start(Machine);
    GR_PIPELINE Loaded = 0;
    EXPECT_EQ(grLoadPipeline(Device.Device, C.Bytes->size(), C.Bytes->data(), &Loaded), C.Expected) << C.Name;
    EXPECT_EQ(Loaded != 0, C.Expected == GR_SUCCESS) << C.Name;
  }
}

// The reader looks a variant's set up among those read so far. A variant that comes too early is
// passed over by its size and counted, without marking the file bad, so the set entry behind it is
// still read.
TEST_F(MantlePipelineCacheTest, AVariantBeforeItsSetIsSkipped) {
  LoadPipelineCacheFile(Map);
  PipelineSet& Set = *NewSet(0x1111, 0x2222);
  AddAndWrite(Set, GR_TOPOLOGY_TRIANGLE_STRIP);
  AddAndWrite(Set, 0x2004);
  std::vector<uint8_t> Bytes = FileBytes();
  // Move the set entry behind its variants.
  const size_t SetSize = 1 + 20 + 4 + 16 * 2;
  std::vector<uint8_t> Reordered(Bytes.begin(), Bytes.begin() + 20);
  Reordered.insert(Reordered.end(), Bytes.begin() + 20 + SetSize, Bytes.end());
  Reordered.insert(Reordered.end(), Bytes.begin() + 20, Bytes.begin() + 20 + SetSize);
  NextRun();
  WriteFile(Reordered);
  const PipelineCacheLoadResult Result = LoadPipelineCacheFile(Map);
  EXPECT_FALSE(Result.bBad);
  EXPECT_EQ(Result.VariantsSkipped, 2u);
  EXPECT_EQ(Result.PipelinesLoaded, 0u);
  EXPECT_EQ(Result.SetsRead, 1u);
  EXPECT_EQ(Count("grLoadPipeline"), 0u);
  EXPECT_EQ(Map.size(), 1u);
}

TEST_F(MantlePipelineCacheTest, APipelineLargerThanTheBlocksRestStartsANewBlock) {
  Stop();
  FMantleMachine Machine;
  // Two pipelines of 400 KiB take 800 KiB of a 1 MiB block. A third would need 1,200 KiB, so it
  // opens a second block at offset 0, while the second sits at 409,600, which is 400 KiB.
  Machine.PipelineMemorySize = 400 * 1024;
  Start(Machine);
  PipelineSet& Set = *NewSet(0x1111, 0x2222);
  PipelineKey Key;
  std::vector<PipelineVariant*> Variants;
  // The same key is used three times: AddPipelineVariant does not look for an equal one, that
  // being left to its caller. The pointers are read after later adds, so a set must not move its
  // variants as it grows.
  for (int Index = 0; Index < 3; ++Index) Variants.push_back(AddPipelineVariant(Set, NewPipeline(), Key));
  EXPECT_EQ(Variants[0]->Memory, Variants[1]->Memory);
  EXPECT_NE(Variants[2]->Memory, Variants[1]->Memory);
  const std::vector<std::string> Binds = Details("grBindObjectMemory");
  ASSERT_EQ(Binds.size(), 3u);
  EXPECT_EQ(Binds[1], Hex(Variants[1]->Pipeline) + " " + Hex(Variants[1]->Memory) + "+409600");
  EXPECT_EQ(Binds[2], Hex(Variants[2]->Pipeline) + " " + Hex(Variants[2]->Memory) + "+0");
  EXPECT_EQ(Details("grAllocMemory"),
            (std::vector<std::string>(2, "1048576 heaps=1,2 priority=0x1100")))
      << "1 MiB blocks in the CPU-visible heaps";
  // The total counts whole blocks, 2 MiB, and not the 1,200 KiB in use.
  EXPECT_EQ(GetPipelineMemoryTotal(), 2u << 20);
  EXPECT_EQ(GetPipelineCount(), 3u);
  EXPECT_EQ(Count("grFreeMemory"), 0u) << "the full block is kept";
}

TEST_F(MantlePipelineCacheTest, ACacheThatCannotBeOpenedWritesNothingAndFailsNothing) {
  Port.UserFolder = (Folder + "/missing/").c_str();
  ClosePipelineCacheFile();
  const PipelineCacheLoadResult Result = LoadPipelineCacheFile(Map);
  EXPECT_FALSE(Result.bFileFound);
  PipelineSet& Set = *NewSet(0x1111, 0x2222);
  EXPECT_TRUE(AddAndWrite(Set, GR_TOPOLOGY_TRIANGLE_STRIP)) << "the pipeline is used all the same";
  AddAndWrite(Set, 0x2004);
  EXPECT_FALSE(std::filesystem::exists(Folder + "/missing"));
  // With no file open the writers return before asking the driver for any bytes.
  EXPECT_EQ(Count("grStorePipeline"), 0u);

  // Without the user's folder there is no cache file at all, rather than one beside the program.
  Port.UserFolder = FString();
  ClosePipelineCacheFile();
  EXPECT_EQ(GetPipelineCacheFilePath(), "");
  LoadPipelineCacheFile(Map);
  AddAndWrite(Set, GR_TOPOLOGY_TRIANGLE_STRIP);
  EXPECT_EQ(Count("grStorePipeline"), 0u);
}

}  // namespace
