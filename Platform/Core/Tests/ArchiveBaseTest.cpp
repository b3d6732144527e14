/*
 * Checks how the base archive's operators turn values into bytes, using a small archive that
 * appends to a vector when saving and reads from it when loading. One test covers byte swapping in
 * both directions, the other the stored width of a bool.
 */
#include "UnArchive.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Appends what it is given, or hands back a fixed byte sequence when loading.
class FByteArchive : public FArchive {
public:
  std::vector<BYTE> Bytes;
  size_t Pos = 0;
  void Serialize(void* V, SQWORD Length) override {
    BYTE* P = static_cast<BYTE*>(V);
    for (SQWORD i = 0; i < Length; ++i) {
      // There is no end check, so a test has to supply as many bytes as it loads.
      if (IsLoading()) P[i] = Bytes[Pos++];
      else Bytes.push_back(P[i]);
    }
  }
};

}  // namespace

TEST(ArchiveBase, ByteSwappingReversesMultiByteValuesBothWays) {
  FByteArchive Writer;
  Writer.ArIsSaving = true;
  Writer.SetByteSwapping(true);
  DWORD Value = 0x11223344;
  BYTE Single = 0xAB;
  Writer << Value << Single;
  EXPECT_EQ(Value, 0x11223344u) << "saving must not modify the value";
  // A little-endian machine would store 44 33 22 11 unswapped. The single byte has no order to
  // reverse and stays AB.
  ASSERT_EQ(Writer.Bytes, (std::vector<BYTE>{0x11, 0x22, 0x33, 0x44, 0xAB}));

  FByteArchive Reader;
  Reader.ArIsLoading = true;
  Reader.SetByteSwapping(true);
  Reader.Bytes = Writer.Bytes;
  DWORD Loaded = 0;
  BYTE LoadedByte = 0;
  Reader << Loaded << LoadedByte;
  EXPECT_EQ(Loaded, 0x11223344u);
  EXPECT_EQ(LoadedByte, 0xAB);
}

TEST(ArchiveBase, BoolTravelsAsThirtyTwoBitWord) {
  FByteArchive Writer;
  Writer.ArIsSaving = true;
  bool Flag = true;
  Writer << Flag;
  EXPECT_EQ(Writer.Bytes, (std::vector<BYTE>{1, 0, 0, 0}));
}
