// The game's navigation data: its two custom per-vertex kinds read after the tiles, in this
// machine's byte order whichever order they were written in, every count and offset checked first.
#include "KyDatabase.h"
#include "Navigation/GloamKynapsePathData.h"
#include "TestLevelBuilder.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using FBytes = std::vector<unsigned char>;

std::uint32_t Swapped(std::uint32_t _Value) {
  return (_Value >> 24) | ((_Value >> 8) & 0xFF00u) | ((_Value << 8) & 0xFF0000u) | (_Value << 24);
}

void Put(FBytes& _Out, std::uint32_t _Value, bool _bForeign) {
  const std::uint32_t Written = _bForeign ? Swapped(_Value) : _Value;
  unsigned char Bytes[4];
  std::memcpy(Bytes, &Written, 4);
  _Out.insert(_Out.end(), Bytes, Bytes + 4);
}

std::uint32_t Get(const FBytes& _Payload, std::size_t _At) {
  std::uint32_t Value;
  std::memcpy(&Value, _Payload.data() + _At, 4);
  return Value;
}

// "AddGraphVertexAddData": value 7, elements 10, 20, 30 right after the array header.
FBytes AddGraphPayload(bool _bForeign) {
  FBytes Out;
  Put(Out, 7, _bForeign);
  Put(Out, 3, _bForeign);
  Put(Out, 4, _bForeign);  // from the offset field to the element after it
  for (std::uint32_t Value : {10u, 20u, 30u}) Put(Out, Value, _bForeign);
  return Out;
}

// "GraphVertexAddData": value 9, two arrays: {1, 2} and {3}.
FBytes GraphPayload(bool _bForeign) {
  FBytes Out;
  Put(Out, 9, _bForeign);
  Put(Out, 2, _bForeign);
  Put(Out, 4, _bForeign);  // the two headers follow at 12
  // Header 0 at 12 (offset field 16): elements at 28. Header 1 at 20 (offset field 24): at 36.
  Put(Out, 2, _bForeign);
  Put(Out, 12, _bForeign);
  Put(Out, 1, _bForeign);
  Put(Out, 12, _bForeign);
  for (std::uint32_t Value : {1u, 2u, 3u}) Put(Out, Value, _bForeign);
  return Out;
}

// A record of the kind with the payload, header in the same byte order.
void PutRecord(FBytes& _Out, const char* _Kind, const FBytes& _Payload, bool _bForeign) {
  Put(_Out, Ky::CustomDataByteOrderMark, _bForeign);
  const std::size_t Length = std::strlen(_Kind);
  Put(_Out, std::uint32_t(Length), _bForeign);
  _Out.insert(_Out.end(), _Kind, _Kind + Length);
  while (_Out.size() % 4) _Out.push_back(0);
  Put(_Out, std::uint32_t(_Payload.size()), _bForeign);
  _Out.insert(_Out.end(), _Payload.begin(), _Payload.end());
}

class GloamKynapsePathDataTest : public testing::Test {
protected:
  void SetUp() override {
    Ky::CookInput Input;
    Input.Vertices = {Ky::Vec3(0.f, 0.f, 0.f), Ky::Vec3(6.f, 0.f, 0.f), Ky::Vec3(6.f, 6.f, 0.f), Ky::Vec3(0.f, 6.f, 0.f)};
    Input.Triangles = {0, 1, 2, 0, 2, 3};
    Input.CellSize = 0.2f;
    ASSERT_TRUE(Ky::CookPathdata(Input, Tiles));
    Actor = Level.Spawn<AGloamKynapsePathData>(FVector());
    ASSERT_NE(Actor, nullptr);
    Base = Level.Spawn<AKynapsePathdata>(FVector());
    ASSERT_NE(Base, nullptr);
  }
  // The tiles, then the records.
  FBytes WithRecords(const std::vector<std::pair<const char*, FBytes>>& _Records, bool _bForeign) const {
    FBytes Blob = Tiles;
    Put(Blob, std::uint32_t(_Records.size()), false);
    for (const auto& Record : _Records) PutRecord(Blob, Record.first, Record.second, _bForeign);
    return Blob;
  }
  static FKynapsePathdataEntry Entry(const FBytes& _Blob) {
    FKynapsePathdataEntry Made;
    for (unsigned char Byte : _Blob) {
      Made.PathdataBlob.AddItem(Byte);
      Made.PathdataBlobAlt.AddItem(Byte);
    }
    return Made;
  }
  UBOOL Load(AKynapsePathdata* _Actor, const FBytes& _Blob, Ky::PathdataDescriptor& _Out) {
    FKynapsePathdataEntry Made = Entry(_Blob);
    return _Actor->GetPathdataDescriptor(Made, _Out);
  }

  FTestLevelBuilder Level;
  FBytes Tiles;
  AGloamKynapsePathData* Actor = nullptr;
  AKynapsePathdata* Base = nullptr;
};

TEST_F(GloamKynapsePathDataTest, BothKindsWrittenInTheOtherByteOrderLoadWithEveryCountOffsetAndElementSwapped) {
  for (bool bForeign : {false, true}) {
    SCOPED_TRACE(bForeign ? "other byte order" : "this byte order");
    Ky::PathdataDescriptor Loaded;
    ASSERT_TRUE(Load(Actor, WithRecords({{"AddGraphVertexAddData", AddGraphPayload(bForeign)}, {"GraphVertexAddData", GraphPayload(bForeign)}}, bForeign),
                     Loaded));
    ASSERT_EQ(Loaded.CustomData.size(), 2u);
    EXPECT_EQ(Loaded.CustomData[0].Kind, "AddGraphVertexAddData");
    EXPECT_EQ(Loaded.CustomData[0].Payload, AddGraphPayload(false));
    EXPECT_EQ(Loaded.CustomData[1].Payload, GraphPayload(false));
    EXPECT_FALSE(Loaded.CustomData[0].bSwapped || Loaded.CustomData[1].bSwapped);
    EXPECT_EQ(Get(Loaded.CustomData[1].Payload, 36), 3u) << "the second inner array's element";
    EXPECT_EQ(Loaded.Tiles.size(), 1u);
  }
  // The base class keeps kinds it does not know as they were written.
  Ky::PathdataDescriptor Kept;
  ASSERT_TRUE(Load(Base, WithRecords({{"AddGraphVertexAddData", AddGraphPayload(true)}}, true), Kept));
  ASSERT_EQ(Kept.CustomData.size(), 1u);
  EXPECT_TRUE(Kept.CustomData[0].bSwapped);
  EXPECT_EQ(Kept.CustomData[0].Payload, AddGraphPayload(true));
}

TEST_F(GloamKynapsePathDataTest, DataWithoutCustomRecordsLoadAsTheBaseClassLoadsThemAndAnEmptyBufferFails) {
  Ky::PathdataDescriptor Game, Plain;
  ASSERT_TRUE(Load(Actor, Tiles, Game));
  ASSERT_TRUE(Load(Base, Tiles, Plain));
  EXPECT_EQ(Game.Id, Plain.Id);
  ASSERT_EQ(Game.Tiles.size(), Plain.Tiles.size());
  EXPECT_EQ(Game.Tiles[0].Data, Plain.Tiles[0].Data);
  EXPECT_EQ(Game.Tiles[0].TerrainMasks, Plain.Tiles[0].TerrainMasks);
  EXPECT_TRUE(Game.CustomData.empty());
  Ky::PathdataDescriptor None;
  EXPECT_FALSE(Load(Actor, FBytes(), None));
  EXPECT_FALSE(None.IsValid());
  EXPECT_EQ(Ky::GetMemoryMode(), 0) << "the load's memory mode is put back";
}

// Each count and offset is checked against the payload before anything is read or swapped: a blob
// that fails loads nothing.
TEST_F(GloamKynapsePathDataTest, ACountOrOffsetBeyondItsPayloadLoadsNothing) {
  auto Patched = [](FBytes _Payload, std::size_t _At, std::uint32_t _Value, bool _bForeign) {
    const std::uint32_t Written = _bForeign ? Swapped(_Value) : _Value;
    std::memcpy(_Payload.data() + _At, &Written, 4);
    return _Payload;
  };
  for (bool bForeign : {false, true}) {
    const struct {
      const char* Kind;
      FBytes Payload;
    } Cases[] = {
        {"AddGraphVertexAddData", Patched(AddGraphPayload(bForeign), 4, 4, bForeign)},           // one element too many
        {"AddGraphVertexAddData", Patched(AddGraphPayload(bForeign), 8, 8, bForeign)},           // starts too late
        {"AddGraphVertexAddData", Patched(AddGraphPayload(bForeign), 8, 0xFFFFFFF0u, bForeign)}, // wraps round
        {"GraphVertexAddData", Patched(GraphPayload(bForeign), 4, 5, bForeign)},                 // outer count
        {"GraphVertexAddData", Patched(GraphPayload(bForeign), 12, 4, bForeign)},                // inner count
        {"GraphVertexAddData", Patched(GraphPayload(bForeign), 24, 100, bForeign)},              // inner offset
        {"AddGraphVertexAddData", FBytes(8, 0)},                                                 // no room for the array
    };
    for (const auto& Case : Cases) {
      Ky::PathdataDescriptor Loaded;
      EXPECT_FALSE(Load(Actor, WithRecords({{Case.Kind, Case.Payload}}, bForeign), Loaded)) << Case.Kind;
      EXPECT_FALSE(Loaded.IsValid());
    }
  }
  // A record that claims more bytes than the blob holds.
  FBytes Cut = WithRecords({{"AddGraphVertexAddData", AddGraphPayload(false)}}, false);
  Cut.resize(Cut.size() - 4);
  Ky::PathdataDescriptor Loaded;
  EXPECT_FALSE(Load(Actor, Cut, Loaded));
}

}  // namespace
