// Graphics pipelines of pipeline sets, the pipeline usage log and the compile threads.
#include "PipelineCacheManager.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "D3D11Resources.h"
#include "MantleShaders.h"
#include "MantleShaderTestSupport.h"
#include "MantleVertexDeclaration.h"
#include "SystemSettings.h"
#include "TestPortServices.h"
#include "UnClock.h"
#include "UnOutputDevice.h"
#include "UnThreading.h"
#include "WinSystem.h"

namespace {

using namespace MantleTest;
namespace fs = std::filesystem;

// Checks how shader combinations become pipelines. FindOrCreatePipelineSet files a combination
// under its five hashes, PreparePipelineSet translates the vertex shader and lays out the slots,
// and FindOrCreatePipeline returns the variant for a key, creating it once. The later tests start
// from a usage log: its keys wait in a set until the announced parts complete it, then the set is
// queued and a compile thread creates its pipelines. Results are read back from the test driver's
// recorded calls and pipeline descriptions. The log tests mostly run the threads by hand through
// Tick, so the order of work is fixed.
PipelineKey Key(uint32_t _Topology, uint32_t _Format = 0x08 | 1u << 16, uint32_t _Depth = 0, uint8_t _Mask = 0xF,
                uint8_t _Blend = 0) {
  PipelineKey K;
  K.Topology = _Topology;
  K.WriteMask = _Mask;
  K.BlendBits = _Blend;
  K.TargetFormats[0] = _Format;
  K.DepthFormat = _Depth;
  return K;
}

// The shader objects of one combination, made by the back end's own operations.
struct FCombination {
  FVertexDeclarationRHIRef Declaration;
  FVertexShaderRHIRef Vertex;
  FPixelShaderRHIRef Pixel;
  FHullShaderRHIRef Hull;
  FDomainShaderRHIRef Domain;
  // The unchecked casts hold because Make fills the handles from the Mantle create functions
  // alone. A stage that was not made gives null, which is how SetOf passes an absent stage.
  MantleVertexDeclaration* Decl() const { return static_cast<MantleVertexDeclaration*>(Declaration.GetReference()); }
  MantleVertexShader* Vs() const { return static_cast<MantleVertexShader*>(Vertex.GetReference()); }
  MantlePixelShader* Ps() const { return static_cast<MantlePixelShader*>(Pixel.GetReference()); }
  MantleHullShader* Hs() const { return static_cast<MantleHullShader*>(Hull.GetReference()); }
  MantleDomainShader* Ds() const { return static_cast<MantleDomainShader*>(Domain.GetReference()); }
};

// Fixture with a manager of its own that knows the device but has not been started: it has no
// compile threads, so a queued set stays in the queue for the test to look at.
class MantlePipelineTest : public FShaderDeviceTest {
protected:
  void SetUp() override {
    FShaderDeviceTest::SetUp();
    Manager.Device = GrDevice();
  }
  // A fresh salt per shader keeps every test's code apart in the process-wide translation cache.
  static uint32_t Salt() {
    static uint32_t Next = 0x7000;
    return ++Next;
  }
  // Makes a new combination on each call, since the salts change the shader code. The offset moves
  // the position element and so gives the declaration another hash. Hull and domain shader come as
  // a pair.
  FCombination Make(bool _bPixel = true, bool _bTessellated = false, BYTE _Offset = 0) {
    FCombination C;
    C.Declaration = CreateMantleVertexDeclaration(Declare({{VEU_Position, 0, _Offset}}));
    C.Vertex = CreateMantleVertexShader(VertexShaderCode({{"POSITION", 0}}, Salt(), true));
    if (_bPixel) C.Pixel = CreateMantlePixelShader(PixelShaderCode(Salt(), 2));
    if (_bTessellated) {
      C.Hull = CreateMantleHullShader(StageCode(DxbcHull, Salt()));
      C.Domain = CreateMantleDomainShader(StageCode(DxbcDomain, Salt()));
    }
    return C;
  }
  PipelineSet* SetOf(const FCombination& _C) {
    return FindOrCreatePipelineSet(Manager, _C.Decl(), _C.Vs(), _C.Ps(), _C.Hs(), _C.Ds());
  }
  // Reads back what the driver was given for a pipeline. A null variant fails the expectation but
  // still returns an empty description, so the test goes on to its other checks.
  FMantlePipelineDescription Describe(const PipelineVariant* _Variant) {
    FMantlePipelineDescription Description;
    EXPECT_TRUE(_Variant && DescribeMantlePipeline(_Variant->Pipeline, &Description));
    return Description;
  }
  PipelineCacheManager Manager;
};

// A set is found by its combination and a variant by its whole key. The second key here differs in
// the depth format alone, and that is enough for a pipeline of its own.
TEST_F(MantlePipelineTest, EqualKeysShareAVariantAndEachKeyFieldMakesItsOwn) {
  const FCombination C = Make();
  PipelineSet& Set = *SetOf(C);
  EXPECT_EQ(SetOf(C), &Set) << "one set per combination";
  PipelineVariant* First = FindOrCreatePipeline(Manager, Set, Key(0x2002));
  ASSERT_NE(First, nullptr);
  EXPECT_EQ(FindOrCreatePipeline(Manager, Set, Key(0x2002)), First);
  PipelineVariant* Depth = FindOrCreatePipeline(Manager, Set, Key(0x2002, 0x08 | 1u << 16, 0x10 | 7u << 16));
  EXPECT_NE(Depth, First);
  EXPECT_EQ(Set.Variants.size(), 2u);
  // Three requests led to two creations; the repeated key was answered from the set.
  EXPECT_EQ(GetMantleCallNames("grCreateGraphicsPipeline").size(), 2u);

  const FMantlePipelineDescription Plain = Describe(First);
  EXPECT_EQ(Plain.Info.iaState.topology, 0x2002u);
  EXPECT_EQ(Plain.Info.tessState.patchControlPoints, 0u);
  EXPECT_EQ(Plain.Info.tessState.optimalTessFactor, 0.0f);
  EXPECT_EQ(Plain.Info.rsState.depthClipEnable, 1u);
  EXPECT_EQ(Plain.Info.cbState.logicOp, 0x2C00u);
  EXPECT_EQ(Plain.Info.gs.shader, 0u);
  EXPECT_EQ(Describe(Depth).Info.dbState.format, 0x10 | 7u << 16);
}

TEST_F(MantlePipelineTest, TargetsTakeTheirBlendBitAndTheChannelsTheirFormatHas) {
  const FCombination C = Make();
  // Blend bits 0x05 are bits 0 and 2, so blending is on for targets 0 and 2 and off for the rest.
  PipelineKey K = Key(0x2002, 0x07 | 1u << 16, 0, 0xF, 0x05);
  K.TargetFormats[1] = 0x08 | 1u << 16;
  K.TargetFormats[2] = 0x0B | 5u << 16;
  K.TargetFormats[3] = 0x10 | 5u << 16;
  const FMantlePipelineDescription D = Describe(FindOrCreatePipeline(Manager, *SetOf(C), K));
  // The key asks for write mask 0xF throughout, and each target gets the part its format has: 0x3
  // for the first format, 0x7 for the third, 0x1 for the fourth. Targets 4 to 7 were given no
  // format and get 0.
  const uint32_t Masks[8] = {0x3, 0xF, 0x7, 0x1, 0, 0, 0, 0};
  for (int Target = 0; Target < 8; ++Target) {
    EXPECT_EQ(D.Info.cbState.target[Target].channelWriteMask, Masks[Target]) << Target;
    EXPECT_EQ(D.Info.cbState.target[Target].blendEnable, Target == 0 || Target == 2 ? 1u : 0u) << Target;
    EXPECT_EQ(D.Info.cbState.target[Target].format, K.TargetFormats[Target]) << Target;
  }
  // These two formats are not among the targets above, so the function is asked directly.
  EXPECT_EQ(GetFormatChannelMask(0x15 | 7u << 16), 0x3u);
  EXPECT_EQ(GetFormatChannelMask(0x12), 0x7u);
}

// With a hull shader the driver gets topology 0x200C in place of the key's, and the key's topology
// decides the control points: 3 for 0x2003, 2 for 0x2001 and 4 for 0x2006.
TEST_F(MantlePipelineTest, AHullShaderMakesAPatchPipelineWhileTheKeyKeepsItsTopology) {
  const FCombination C = Make(true, true);
  PipelineSet& Set = *SetOf(C);
  PipelineVariant* Triangles = FindOrCreatePipeline(Manager, Set, Key(0x2003));
  ASSERT_NE(Triangles, nullptr);
  // The variant has to keep the key's own topology. If it held 0x200C, a later search with 0x2003
  // would not find it and would create the pipeline again.
  EXPECT_EQ(Triangles->Topology, 0x2003u);
  FMantlePipelineDescription D = Describe(Triangles);
  EXPECT_EQ(D.Info.iaState.topology, 0x200Cu);
  EXPECT_EQ(D.Info.tessState.patchControlPoints, 3u);
  // The factor follows the control points here, whereas a set without a hull shader has 0 for
  // both.
  EXPECT_EQ(D.Info.tessState.optimalTessFactor, 3.0f);
  EXPECT_EQ(Describe(FindOrCreatePipeline(Manager, Set, Key(0x2001))).Info.tessState.patchControlPoints, 2u);
  EXPECT_EQ(Describe(FindOrCreatePipeline(Manager, Set, Key(0x2006))).Info.tessState.patchControlPoints, 4u);
  FOutputDeviceMemory Log;
  // The log device is a local, so it is taken off again right after the one call that should write
  // to it.
  GLog->AddOutputDevice(&Log);
  PipelineVariant* Points = FindOrCreatePipeline(Manager, Set, Key(0x2000));
  GLog->RemoveOutputDevice(&Log);
  // 8192 is 0x2000 in decimal. A topology without a control point count of its own is logged and
  // falls back to 3, so a pipeline is still made.
  EXPECT_EQ(Log.CountContaining(TEXT("Unknown primitive type: 8192")), 1);
  EXPECT_EQ(Describe(Points).Info.tessState.patchControlPoints, 3u);
}

TEST_F(MantlePipelineTest, TheSlotTableListsEachStageInOrderAndThePipelineMapsItsPositions) {
  const FCombination C = Make();
  PipelineSet& Set = *SetOf(C);
  // The slot table is filled on the way to the first pipeline, so it can be read only after this
  // call.
  PipelineVariant* Variant = FindOrCreatePipeline(Manager, Set, Key(0x2002));
  // The vertex shader: stream, cb0, t0, t5; the pixel shader: t2 and s0.
  ASSERT_EQ(Set.Slots.size(), 6u);
  // Rows are class, stage and register. The four vertex rows come first: the stream as class 3,
  // cb0 as 0, t0 and t5 as 1. The pixel rows follow with stage 1: t2 as class 1 and s0 as 2.
  const uint32_t Expected[6][3] = {{3, 0, 0}, {0, 0, 0}, {1, 0, 0}, {1, 0, 5}, {1, 1, 2}, {2, 1, 0}};
  for (uint32_t Index = 0; Index < 6; ++Index) {
    EXPECT_EQ(Set.Slots[Index].ClassCode, Expected[Index][0]) << Index;
    EXPECT_EQ(Set.Slots[Index].Stage, Expected[Index][1]) << Index;
    EXPECT_EQ(Set.Slots[Index].Register, Expected[Index][2]) << Index;
    EXPECT_EQ(Set.Slots[Index].Slot, Index);
  }
  const FMantlePipelineDescription D = Describe(Variant);
  // The set uses the vertex shader translated for its own declaration, here the first and so index
  // 0; a pixel shader has a single translation.
  EXPECT_EQ(D.Info.vs.shader, C.Vs()->VariantShaders[0]);
  EXPECT_EQ(D.Info.ps.shader, C.Ps()->Shader);
  // The first index is the stage, 0 for vertex and 4 for pixel. Both stages describe all six
  // positions, because they share one table.
  ASSERT_EQ(D.Slots[0][0].size(), 6u);
  ASSERT_EQ(D.Slots[4][0].size(), 6u);
  for (uint32_t Position = 0; Position < 6; ++Position) {
    const bool bVertex = Position < 4;
    // A position that belongs to the other stage is marked 0x1900, so positions 0 to 3 are in use
    // for the vertex stage and 4 and 5 for the pixel stage, the sampler at 5 having a type of its
    // own.
    EXPECT_EQ(D.Slots[0][0][Position].slotObjectType, bVertex ? 0x1901u : 0x1900u) << Position;
    EXPECT_EQ(D.Slots[4][0][Position].slotObjectType, bVertex ? 0x1900u : Position == 5 ? 0x1903u : 0x1901u) << Position;
  }
  // The mapping leads from the position in the shared table, 5, to the number the pixel shader
  // itself gave its second record.
  EXPECT_EQ(D.Slots[4][0][5].shaderEntityIndex, C.Ps()->Slots.Records[1].Slot);
  EXPECT_TRUE(D.Slots[1][0].empty()) << "no hull stage";
  EXPECT_EQ(D.Info.ps.dynamicMemoryViewMapping.slotObjectType, 0x1900u);
}

// The translation of a vertex shader depends on the declaration, so the shader keeps a list of
// variants with their declaration hashes beside it. Each set remembers its index into that list.
TEST_F(MantlePipelineTest, AVertexShaderGetsOneVariantPerDeclaration) {
  const FCombination C = Make();
  // Moving the position from offset 0 to 16 is enough to change the declaration's hash.
  FVertexDeclarationRHIRef Other = CreateMantleVertexDeclaration(Declare({{VEU_Position, 0, 16}}));
  MantleVertexDeclaration* OtherDecl = static_cast<MantleVertexDeclaration*>(Other.GetReference());
  PipelineSet& First = *SetOf(C);
  PipelineSet& Second = *FindOrCreatePipelineSet(Manager, OtherDecl, C.Vs(), C.Ps(), nullptr, nullptr);
  ASSERT_NE(&First, &Second);
  PreparePipelineSet(Manager, First);
  PreparePipelineSet(Manager, Second);
  EXPECT_EQ(First.TranslationIndex, 0);
  EXPECT_EQ(Second.TranslationIndex, 1);
  ASSERT_EQ(C.Vs()->VariantShaders.size(), 2u);
  EXPECT_NE(C.Vs()->VariantShaders[0], C.Vs()->VariantShaders[1]);
  EXPECT_EQ(C.Vs()->VariantHashes[1], OtherDecl->Hash);
  // A third set with the first declaration's hash reuses variant 0 without translating.
  FVertexDeclarationRHIRef Same = CreateMantleVertexDeclaration(Declare({{VEU_Position, 0, 0}}));
  // Built by hand, because FindOrCreatePipelineSet would return the first set again for an equal
  // combination. The declaration is a separate handle, but only its hash decides which variant is
  // used.
  PipelineSet Third;
  Third.Objects[PipelinePart_Declaration] = Same.GetReference();
  Third.Objects[PipelinePart_Vertex] = C.Vertex.GetReference();
  Third.Hashes[PipelinePart_Declaration] = C.Decl()->Hash;
  // Counted before the call, so that an equal count afterwards shows that no shader was created.
  const size_t Shaders = GetMantleCallNames("grCreateShader").size();
  PreparePipelineSet(Manager, Third);
  EXPECT_EQ(Third.TranslationIndex, 0);
  EXPECT_EQ(GetMantleCallNames("grCreateShader").size(), Shaders);
  EXPECT_EQ(C.Vs()->VariantShaders.size(), 2u);
}

// A set is complete when each part with a hash other than zero has its object. The pixel hash is
// zero here, so declaration and vertex shader suffice.
TEST_F(MantlePipelineTest, ASetIsQueuedOnceItHasEveryPartItsHashesName) {
  const FCombination C = Make(false);
  PipelineSetParts Parts;
  Parts.Hashes[PipelinePart_Declaration] = C.Decl()->Hash;
  Parts.Hashes[PipelinePart_Vertex] = C.Vs()->CodeCrc;
  PipelineSet* Set = CreatePipelineSet(Parts);
  SetDeclaration(Manager, *Set, C.Decl());
  EXPECT_TRUE(Manager.Queue.empty());
  SetVertexShader(Manager, *Set, C.Vs());
  EXPECT_EQ(Manager.Queue.size(), 1u) << "no pixel shader to wait for";
  EXPECT_EQ(Manager.QueueSemaphore.GetCount(), 1);
  // Replacing a part of a complete set queues it again.
  SetVertexShader(Manager, *Set, C.Vs());
  EXPECT_EQ(Manager.Queue.size(), 2u);
  // Setting the same shader again must release the reference it replaces; otherwise the count
  // would be 3.
  EXPECT_EQ(C.Vs()->GetRefCount(), 2u) << "the handle and the set";
  // The queue still points to the set twice and has to be emptied before the set is destroyed.
  Manager.Queue.clear();
  // The set was never put into the manager's map, so the test itself has to destroy it.
  DestroyPipelineSet(Set);
  EXPECT_EQ(C.Vs()->GetRefCount(), 1u);
}

TEST_F(MantlePipelineTest, ABoundShaderStateIsItsCombinationsSetAndTheRingKeepsItAlive) {
  const FCombination C = Make();
  BoundShaderStateRing Ring;
  FBoundShaderStateRHIRef State =
      CreateMantleBoundShaderState(&Ring, C.Declaration, nullptr, C.Vertex, C.Pixel, nullptr, nullptr);
  const MantleBoundShaderState& Bound = *static_cast<MantleBoundShaderState*>(State.GetReference());
  ASSERT_NE(Bound.Set, nullptr);
  // Bound shader states use the process-wide manager and not the fixture's, so the set is looked
  // up there.
  EXPECT_EQ(FindOrCreatePipelineSet(GetPipelineCacheManager(), C.Decl(), C.Vs(), C.Ps(), nullptr, nullptr), Bound.Set);
  EXPECT_EQ(State->GetRefCount(), 2u) << "the caller's and the ring's";
  // A declaration another back end made has no set.
  FVertexDeclarationRHIRef Foreign = new FRHIVertexDeclaration(Declare({{VEU_Position, 0, 0}}));
  FBoundShaderStateRHIRef Other = CreateMantleBoundShaderState(&Ring, Foreign, nullptr, C.Vertex, C.Pixel, nullptr, nullptr);
  EXPECT_EQ(static_cast<MantleBoundShaderState*>(Other.GetReference())->Set, nullptr);
  Ring.Empty();
}

TEST_F(MantlePipelineTest, CollidingMapKeysStaySeparateSets) {
  // ((v << 32) | p) ^ (d << 16): moving a bit of the pixel hash into the declaration hash keeps the key.
  const uint32_t A[5] = {0, 0x1111, 0x00010000, 0, 0};
  // Both keys have 0x1111 in the upper half. In the lower half A has the pixel hash 0x10000, and B
  // has declaration hash 1 shifted left by 16, which is 0x10000 too.
  const uint32_t B[5] = {1, 0x1111, 0x00000000, 0, 0};
  ASSERT_EQ(PipelineSetMapKey(A), PipelineSetMapKey(B));
  for (const uint32_t* Hashes : {A, B}) {
    PipelineSetParts Parts;
    memcpy(Parts.Hashes, Hashes, sizeof(Parts.Hashes));
    // The map has to keep both entries under one key, and FindPipelineSet has to compare the
    // hashes themselves; a match by key alone would return the same set for A and B.
    Manager.Sets.emplace(PipelineSetMapKey(Hashes), CreatePipelineSet(Parts));
  }
  EXPECT_NE(FindPipelineSet(Manager.Sets, A), FindPipelineSet(Manager.Sets, B));
  EXPECT_EQ(FindPipelineSet(Manager.Sets, B)->Hashes[PipelinePart_Declaration], 1u);
}

// ---- the usage log ----

struct FLogEntry {
  uint32_t Hashes[5];
  std::vector<PipelineKey> Keys;
  // A claim above the real count makes a log that ends too early, as the damage test needs.
  uint32_t ClaimedKeys = ~0u;  // the count written; the real one unless set
};

// Builds a log as the reader expects it: the entry count, then for each entry five hash words, a
// key count and the keys. A key takes 4 + 1 + 1 + 32 + 4 = 42 bytes with no padding, so an entry
// of two keys is 24 + 84 = 108 bytes long.
std::vector<uint8_t> UsageLog(const std::vector<FLogEntry>& _Entries, uint32_t _ClaimedEntries = ~0u) {
  std::vector<uint8_t> Bytes;
  auto Word = [&](uint32_t _V) {
    // Bytes are written lowest first by hand, so the result does not depend on the machine.
    for (int Byte = 0; Byte < 4; ++Byte) Bytes.push_back((uint8_t)(_V >> (8 * Byte)));
  };
  Word(_ClaimedEntries == ~0u ? (uint32_t)_Entries.size() : _ClaimedEntries);
  for (const FLogEntry& Entry : _Entries) {
    for (uint32_t Hash : Entry.Hashes) Word(Hash);
    Word(Entry.ClaimedKeys == ~0u ? (uint32_t)Entry.Keys.size() : Entry.ClaimedKeys);
    for (const PipelineKey& K : Entry.Keys) {
      Word(K.Topology);
      Bytes.push_back(K.WriteMask);
      Bytes.push_back(K.BlendBits);
      for (uint32_t Format : K.TargetFormats) Word(Format);
      Word(K.DepthFormat);
    }
  }
  return Bytes;
}

// Adds a temporary folder for logs and cache files and replaces the threading globals. Threads
// then run only when a test calls Tick, and two hardware threads mean two compile threads.
class MantleUsageLogTest : public MantlePipelineTest {
protected:
  void SetUp() override {
    MantlePipelineTest::SetUp();
    std::string Template = (fs::temp_directory_path() / "mantlelog-XXXXXX").string();
    ASSERT_TRUE(mkdtemp(Template.data()));
    mFolder = Template;
    mSavedThreads = GNumHardwareThreads;
    mbSavedSingleThreaded = GThreadingSingleThreaded;
    GThreadingSingleThreaded = TRUE;
    GNumHardwareThreads = 2;
  }
  void TearDown() override {
    // The thread settings and the executable path are global to the process, so they are put back
    // for the tests that follow.
    GThreadingSingleThreaded = mbSavedSingleThreaded;
    GNumHardwareThreads = mSavedThreads;
    ClearExecutablePathOverride();
    fs::remove_all(mFolder);
    MantlePipelineTest::TearDown();
  }
  // Writes a file below the test's folder and returns its path. A name with folders in it needs
  // those folders to exist already, as fopen does not make them.
  std::string Write(const std::vector<uint8_t>& _Bytes, const std::string& _Name = "PipelineUsageLog.bin") {
    const std::string Path = mFolder + "/" + _Name;
    FILE* File = fopen(Path.c_str(), "wb");
    fwrite(_Bytes.data(), 1, _Bytes.size(), File);
    fclose(File);
    return Path;
  }
  static std::vector<PipelineKey> Pending(const PipelineSet& _Set) {
    return std::vector<PipelineKey>(_Set.PendingKeys.begin(), _Set.PendingKeys.end());
  }
  std::string mFolder;
  INT mSavedThreads = 0;
  UBOOL mbSavedSingleThreaded = FALSE;
};

TEST_F(MantleUsageLogTest, KeysWithoutACompiledPipelineArePendingAndTheSetWaitsForItsParts) {
  // A set the cache made, with one compiled key.
  const uint32_t Cached[5] = {0xD1, 0xA1, 0xB1, 0, 0};
  PipelineSetParts Parts;
  memcpy(Parts.Hashes, Cached, sizeof(Parts.Hashes));
  PipelineSet* FromCache = CreatePipelineSet(Parts);
  GR_GRAPHICS_PIPELINE_CREATE_INFO Info;
  GR_PIPELINE Loaded = 0;
  ASSERT_EQ(grCreateGraphicsPipeline(GrDevice(), &Info, &Loaded), GR_SUCCESS);
  // This variant is the one the cache is taken to have supplied; the log's key 0x2002 must be
  // recognised as already compiled.
  ASSERT_NE(AddPipelineVariant(*FromCache, Loaded, Key(0x2002)), nullptr);
  Manager.Sets.emplace(PipelineSetMapKey(Cached), FromCache);

  // The five entries name three combinations. The first and fourth belong to the cached set, the
  // second and third share a set without a pixel shader, and the last one uses all five stages.
  const std::string Path = Write(UsageLog({
      {{0xD1, 0xA1, 0xB1, 0, 0}, {Key(0x2002), Key(0x2006), Key(0x2006)}},
      {{0xD2, 0xA2, 0, 0, 0}, {Key(0x2002)}},
      {{0xD2, 0xA2, 0, 0, 0}, {Key(0x2004)}},
      {{0xD1, 0xA1, 0xB1, 0, 0}, {Key(0x2002)}},
      {{0xD3, 0xA3, 0xB3, 0xC3, 0xE3}, {Key(0x2003)}},
  }));
  ASSERT_TRUE(ReadPipelineUsageLog(Manager, Path));
  // The count is of entries read, not of sets, and so includes the fourth, which added nothing.
  EXPECT_EQ(Manager.UsageEntriesRead, 5u);
  EXPECT_EQ(Manager.Sets.size(), 3u) << "entries with equal hashes share a set";
  // The cache's key is not appended; one listed twice is appended twice.
  EXPECT_EQ(Pending(*FromCache), (std::vector<PipelineKey>{Key(0x2006), Key(0x2006)}));
  const uint32_t Plain[5] = {0xD2, 0xA2, 0, 0, 0};
  PipelineSet* Second = FindPipelineSet(Manager.Sets, Plain);
  ASSERT_NE(Second, nullptr);
  EXPECT_EQ(Pending(*Second), (std::vector<PipelineKey>{Key(0x2002), Key(0x2004)}));
  // Filed once per entry that appended keys: the fourth entry appended nothing.
  EXPECT_EQ(Manager.WaitingDeclaration.count(0xD1), 1u);
  EXPECT_EQ(Manager.WaitingPixel.count(0xB1), 1u);
  // One set waits twice here, as two entries appended a key each.
  EXPECT_EQ(Manager.WaitingDeclaration.count(0xD2), 2u);
  EXPECT_EQ(Manager.WaitingVertex.count(0xA2), 2u);
  EXPECT_EQ(Manager.WaitingPixel.count(0), 0u) << "absent stages are not waited for";
  EXPECT_EQ(Manager.WaitingHull.count(0xC3), 1u);
  EXPECT_EQ(Manager.WaitingDomain.count(0xE3), 1u);
  EXPECT_EQ(Manager.WaitingHull.size(), 1u);
}

// The counts in a log are not relied on: reading stops at the end of the data, and what was whole
// by then is kept.
TEST_F(MantleUsageLogTest, ADamagedLogKeepsWhatWasReadBeforeItsEnd) {
  // The log claims 5,000 entries and holds two; the second claims 1,000 keys and holds two.
  ASSERT_TRUE(ReadPipelineUsageLog(
      Manager, Write(UsageLog({{{0xD5, 0xA5, 0, 0, 0}, {Key(0x2002)}},
                               {{0xD6, 0xA6, 0, 0, 0}, {Key(0x2002), Key(0x2003)}, 1000}},
                              5000))));
  const uint32_t First[5] = {0xD5, 0xA5, 0, 0, 0}, Second[5] = {0xD6, 0xA6, 0, 0, 0};
  EXPECT_EQ(Manager.UsageEntriesRead, 2u);
  ASSERT_NE(FindPipelineSet(Manager.Sets, First), nullptr);
  ASSERT_NE(FindPipelineSet(Manager.Sets, Second), nullptr);
  EXPECT_EQ(Pending(*FindPipelineSet(Manager.Sets, Second)), (std::vector<PipelineKey>{Key(0x2002), Key(0x2003)}));

  // An entry cut inside its second key keeps the first, and the set still waits for its parts.
  std::vector<uint8_t> Cut = UsageLog({{{0xD7, 0xA7, 0, 0, 0}, {Key(0x2004), Key(0x2006)}}});
  // The log is 4 + 24 + 84 = 112 bytes long and its first key ends at byte 70. Cutting 10 leaves
  // 32 of the second key's 42 bytes, so that key is dropped.
  Cut.resize(Cut.size() - 10);
  // A fresh manager, since the fixture's already holds the sets of the first log.
  PipelineCacheManager Other;
  ASSERT_TRUE(ReadPipelineUsageLog(Other, Write(Cut, "Cut.bin")));
  const uint32_t Third[5] = {0xD7, 0xA7, 0, 0, 0};
  ASSERT_NE(FindPipelineSet(Other.Sets, Third), nullptr);
  EXPECT_EQ(Pending(*FindPipelineSet(Other.Sets, Third)), (std::vector<PipelineKey>{Key(0x2004)}));
  EXPECT_EQ(Other.WaitingVertex.count(0xA7), 1u);

  PipelineCacheManager Empty;
  // Two bytes do not even fill the entry count. The file could be opened, so the result is still
  // true with nothing read; false is for a file that is not there.
  EXPECT_TRUE(ReadPipelineUsageLog(Empty, Write({1, 0}, "Short.bin")));
  EXPECT_TRUE(Empty.Sets.empty());
  EXPECT_FALSE(ReadPipelineUsageLog(Empty, mFolder + "/Missing.bin"));
}

TEST_F(MantleUsageLogTest, TheLogIsFoundBesideBinariesWrittenInAnyCase) {
  // The part before the binaries folder comes back in lower case and the fixed rest is added as it
  // is. A path without such a folder gives an empty result.
  EXPECT_EQ(GetPipelineUsageLogPath("C:\\Games\\Gloam\\BINARIES\\Win64\\Gloam.exe"),
            "c:\\games\\gloam\\Engine\\Shaders\\PipelineUsageLog.bin");
  EXPECT_EQ(GetPipelineUsageLogPath("/opt/Gloam/bin/Gloam"), "");

  fs::create_directories(mFolder + "/Engine/Shaders");
  Write(UsageLog({{{0xD8, 0xA8, 0, 0, 0}, {Key(0x2002)}}}), "Engine/Shaders/PipelineUsageLog.bin");
  SetExecutablePathOverride(mFolder + "/BINARIES/Win64/Gloam.exe");
  StartPipelineCacheManager(Manager, GrDevice());
  EXPECT_EQ(Manager.UsageEntriesRead, 1u);
  // One thread per hardware thread, of which SetUp claims two.
  EXPECT_EQ(Manager.CompileThreads.size(), 2u);
  for (FRunnableThread* Thread : Manager.CompileThreads) {
    // With single threading forced, a thread does its work only inside Tick, which is what lets
    // the tests choose the moment.
    EXPECT_TRUE(Thread->IsSingleThreaded());
    EXPECT_EQ(Thread->GetThreadPriority(), TPri_Lowest);
  }
  StartPipelineCacheManager(Manager, GrDevice());
  EXPECT_EQ(Manager.CompileThreads.size(), 2u) << "the start-up runs once";
}

// Follows one logged set all the way: it waits under three hashes, receives its parts one by one,
// enters the queue with the last of them and is compiled by a single tick.
TEST_F(MantleUsageLogTest, AnnouncedPartsQueueTheLoggedSetAndTheCompileThreadsCreateItsPipelines) {
  // The log names a combination before the game has made it.
  const FCombination C = Make();
  // The hashes come from the real shader objects, so announcing those objects later matches the
  // logged entry.
  const uint32_t Hashes[5] = {C.Decl()->Hash, C.Vs()->CodeCrc, C.Ps()->CodeCrc, 0, 0};
  fs::create_directories(mFolder + "/Engine/Shaders");
  Write(UsageLog({{{Hashes[0], Hashes[1], Hashes[2], 0, 0}, {Key(0x2002), Key(0x2006), Key(0x2002)}}}),
        "Engine/Shaders/PipelineUsageLog.bin");
  SetExecutablePathOverride(mFolder + "/Binaries/Win64/Gloam.exe");
  StartPipelineCacheManager(Manager, GrDevice());
  ASSERT_EQ(Manager.CompileThreads.size(), 2u);
  PipelineSet& Set = *FindPipelineSet(Manager.Sets, Hashes);
  // A key listed twice in the log stays twice in the set; duplicates are settled only when the
  // keys are compiled.
  EXPECT_EQ(Set.PendingKeys.size(), 3u);

  // Nothing is queued until every part is there; the threads have nothing to do.
  AnnounceDeclaration(Manager, C.Decl());
  AnnounceVertexShader(Manager, C.Vs());
  EXPECT_TRUE(Manager.Queue.empty());
  // Two of three parts are in place, so the queue is empty and a tick has to return without
  // creating anything.
  for (FRunnableThread* Thread : Manager.CompileThreads) Thread->Tick();
  EXPECT_TRUE(GetMantleCallNames("grCreateGraphicsPipeline").empty());
  AnnouncePixelShader(Manager, C.Ps());
  EXPECT_EQ(Manager.Queue.size(), 1u);
  // An announced part is taken off its waiting list, so the same part announced again would find
  // no set there.
  EXPECT_TRUE(Manager.WaitingPixel.empty() && Manager.WaitingVertex.empty() && Manager.WaitingDeclaration.empty());

  // Either thread can take the work, as both serve one queue. One tick goes through the set's
  // three keys.
  Manager.CompileThreads[1]->Tick();
  // The key listed twice finds the pipeline the first listing created.
  EXPECT_EQ(GetMantleCallNames("grCreateGraphicsPipeline").size(), 2u);
  EXPECT_EQ(Set.Variants.size(), 2u);
  EXPECT_TRUE(Set.PendingKeys.empty());
  EXPECT_TRUE(Manager.Queue.empty());
  // The semaphore counts queued sets, so it has to be back at zero together with the queue.
  EXPECT_EQ(Manager.QueueSemaphore.GetCount(), 0);
  EXPECT_EQ(Set.Objects[PipelinePart_Pixel], C.Pixel.GetReference());
}

// No log file is written here, so no set waits for a part. The announcements match nothing, and
// neither the queue nor the semaphore changes.
TEST_F(MantleUsageLogTest, WithoutAUsageLogNoCompileThreadWakes) {
  SetExecutablePathOverride(mFolder + "/Binaries/Win64/Gloam.exe");
  StartPipelineCacheManager(Manager, GrDevice());
  EXPECT_EQ(Manager.UsageEntriesRead, 0u);
  const FCombination C = Make();
  AnnounceDeclaration(Manager, C.Decl());
  AnnounceVertexShader(Manager, C.Vs());
  AnnouncePixelShader(Manager, C.Ps());
  EXPECT_EQ(Manager.QueueSemaphore.GetCount(), 0);
  for (FRunnableThread* Thread : Manager.CompileThreads) Thread->Tick();
  EXPECT_TRUE(GetMantleCallNames("grCreateGraphicsPipeline").empty());
}

// Joins the manager and the cache file: the first manager creates and stores two pipelines, and
// the second loads them at its start and creates none.
TEST_F(MantleUsageLogTest, PipelinesOfOneRunAreLoadedByTheNextOnTheSameGpuAndNotCreatedAgain) {
  FTestPortServices Port;
  // The cache file goes into the user's folder, here the test's own, apart from the folder of the
  // usage log.
  Port.UserFolder = (mFolder + "/").c_str();
  SetExecutablePathOverride(mFolder + "/Binaries/Win64/Gloam.exe");
  const FCombination C = Make();
  const uint32_t Hashes[5] = {C.Decl()->Hash, C.Vs()->CodeCrc, C.Ps()->CodeCrc, 0, 0};
  {
    PipelineCacheManager First;
    StartPipelineCacheManager(First, GrDevice());
    EXPECT_FALSE(First.CacheLoad.bFileFound);
    PipelineSet& Set = *FindOrCreatePipelineSet(First, C.Decl(), C.Vs(), C.Ps(), nullptr, nullptr);
    ASSERT_NE(FindOrCreatePipeline(First, Set, Key(0x2002)), nullptr);
    ASSERT_NE(FindOrCreatePipeline(First, Set, Key(0x2006)), nullptr);
    // Closed before the bytes are read back and before the second manager looks for the file.
    ClosePipelineCacheFile();
  }
  // The set's first variant wrote the set entry before it, the second only itself.
  std::vector<uint8_t> File;
  {
    FILE* Cache = fopen((mFolder + "/MantleCachedPipelines.mpc").c_str(), "rb");
    ASSERT_NE(Cache, nullptr);
    uint8_t Byte;
    while (fread(&Byte, 1, 1, Cache) == 1) File.push_back(Byte);
    fclose(Cache);
  }
  std::vector<int> Kinds;
  auto Word = [&](size_t _At) {
    uint32_t Value;
    // Copied out byte by byte, as the entries are packed and a word may start at any offset.
    memcpy(&Value, File.data() + _At, 4);
    return Value;
  };
  for (size_t At = 20; At < File.size();) {
    Kinds.push_back(File[At]);
    if (File[At] == 0) {
      At += 1 + 20 + 4 + 16 * (size_t)Word(At + 21);
    } else {
      uint64_t Size;
      // One kind byte, 20 bytes of hashes and a 42-byte key put the size at offset 63; the
      // pipeline's bytes begin at 71.
      memcpy(&Size, File.data() + At + 63, 8);
      At += 1 + 20 + 42 + 8 + Size;
    }
  }
  EXPECT_EQ(Kinds, (std::vector<int>{0, 1, 1}));
  // From here on the record holds the second run's calls alone.
  ClearMantleCalls();
  PipelineCacheManager Second;
  StartPipelineCacheManager(Second, GrDevice());
  EXPECT_TRUE(Second.CacheLoad.bFileFound);
  EXPECT_FALSE(Second.CacheLoad.bStale || Second.CacheLoad.bBad);
  EXPECT_EQ(Second.CacheLoad.PipelinesLoaded, 2u);
  EXPECT_EQ(GetMantleCallNames("grLoadPipeline").size(), 2u);
  PipelineSet* Loaded = FindPipelineSet(Second.Sets, Hashes);
  ASSERT_NE(Loaded, nullptr);
  // The same six slots that a set of this combination gets when prepared from its shaders, here
  // without a shader having been handed over yet.
  EXPECT_EQ(Loaded->Slots.size(), 6u) << "the slot table comes with the set";
  // The game makes the bound shader state: the loaded set gets its parts, the keys need nothing new.
  EXPECT_EQ(FindOrCreatePipelineSet(Second, C.Decl(), C.Vs(), C.Ps(), nullptr, nullptr), Loaded);
  EXPECT_EQ(Loaded->Objects[PipelinePart_Vertex], C.Vertex.GetReference());
  EXPECT_NE(FindOrCreatePipeline(Second, *Loaded, Key(0x2002)), nullptr);
  EXPECT_NE(FindOrCreatePipeline(Second, *Loaded, Key(0x2006)), nullptr);
  EXPECT_TRUE(GetMantleCallNames("grCreateGraphicsPipeline").empty());
  ClosePipelineCacheFile();
}

// The one test whose threads really run beside it, so it has to wait for the result and take the
// set's lock for every look at the variants.
TEST_F(MantleUsageLogTest, RealCompileThreadsCompileTheQueuedSetAndAllEndWithTheirManager) {
  // Changed after SetUp and before the start, since threads made earlier would still wait for a
  // tick; TearDown restores both values.
  GThreadingSingleThreaded = FALSE;
  GNumHardwareThreads = 3;
  const FCombination C = Make();
  fs::create_directories(mFolder + "/Engine/Shaders");
  Write(UsageLog({{{C.Decl()->Hash, C.Vs()->CodeCrc, C.Ps()->CodeCrc, 0, 0}, {Key(0x2002), Key(0x2004)}}}),
        "Engine/Shaders/PipelineUsageLog.bin");
  SetExecutablePathOverride(mFolder + "/binaries/Gloam.exe");
  {
    PipelineCacheManager Threaded;
    StartPipelineCacheManager(Threaded, GrDevice());
    ASSERT_EQ(Threaded.CompileThreads.size(), 3u);
    const uint32_t Hashes[5] = {C.Decl()->Hash, C.Vs()->CodeCrc, C.Ps()->CodeCrc, 0, 0};
    PipelineSet& Set = *FindPipelineSet(Threaded.Sets, Hashes);
    AnnounceDeclaration(Threaded, C.Decl());
    AnnounceVertexShader(Threaded, C.Vs());
    AnnouncePixelShader(Threaded, C.Ps());
    // The set's lock is held while a thread extends its variants: both keys done means both walks.
    for (int Look = 0; Look < 100000; ++Look) {
      {
        FScopeLock Lock(&Set.Lock);
        if (Set.Variants.size() == 2) break;
      }
      // The sleep lies outside the locked block; sleeping with the lock held would keep the
      // compile threads from adding their variants.
      appSleep(0.001f);
    }
    // Declared after the manager, the lock is released before the manager's destructor waits for
    // its threads, so none can be stuck on it.
    FScopeLock Lock(&Set.Lock);
    EXPECT_EQ(Set.Variants.size(), 2u);
  }
  // Leaving the scope stopped all three threads; none is left waiting.
  EXPECT_EQ(FThreadRegistry::CountThreads(TEXT("PipelineCompile")), 0);
}

}  // namespace
