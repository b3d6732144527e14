// The sequence animation info: records found by the sequence's full path, marker lookups, and the
// stream of records and of the whole object across versions.
#include "GloamSequenceAnimInfo.h"
#include "UnAnimSequence.h"
#include "UnArchiveMemory.h"
#include "UnObjArchive.h"
#include "UnPackage.h"

#include <gtest/gtest.h>

namespace {

// Builds animation records by hand and checks them at three levels: lookup in the info object, the
// byte stream of a single record, and the stream of the whole object. The lookup tests store a
// record under the key made from a sequence and ask for it back through that sequence. The record
// tests compare exact byte counts, so a field added to a stream changes the expected sizes here.
// Fixture tests share one package, set and sequence, while the record tests need no engine
// objects.
FBoneAtom Atom(FLOAT _Base) {
  return FBoneAtom(FQuat(_Base, _Base + 1.f, _Base + 2.f, _Base + 3.f), FVector(_Base + 4.f, _Base + 5.f, _Base + 6.f),
                   _Base + 7.f);
}

// Sets just the kind and the time. Tag and Transform keep the constructor's values, so tests that
// check those two write them out themselves.
FGloamSequenceAnimMarker Marker(BYTE _Kind, FLOAT _Time) {
  FGloamSequenceAnimMarker Out;
  Out.Kind = _Kind;
  Out.Time = _Time;
  return Out;
}

// Writes 32 bytes: rotation, translation, then scale, as eight floats. The order has to match what
// the record's own stream reads, since the version-0 test loads these bytes as transforms. The
// values are copied first because the archive operator needs something it can write to, and _Atom
// is const.
void WriteAtom(FArchive& _Ar, const FBoneAtom& _Atom) {
  FLOAT Values[8] = {_Atom.Rotation.X,    _Atom.Rotation.Y,    _Atom.Rotation.Z,    _Atom.Rotation.W,
                     _Atom.Translation.X, _Atom.Translation.Y, _Atom.Translation.Z, _Atom.Scale};
  for (FLOAT& Value : Values) _Ar << Value;
}

// The record comes in by value because the archive operator takes a non-const reference. The
// caller's record therefore stays as it was, whatever saving does to the copy.
TArray<BYTE> Save(FGloamSequenceAnimRecord _Record) {
  TArray<BYTE> Bytes;
  FMemoryWriter Writer(Bytes);
  Writer << _Record;
  return Bytes;
}

class SequenceAnimRecordsTest : public ::testing::Test {
protected:
  void SetUp() override {
    Package = UPackage::CreatePackage(TEXT("SequenceAnimInfoTestAnims"));
    Set = ConstructObject<UAnimSet>(Package, FName(TEXT("Moves")));
    Walk = Set->AddSequence(FName(TEXT("Walk")));
    Info = ConstructObject<UGloamSequenceAnimInfo>(Package);
    Set->SequenceAnimInfo = Info;
  }
  UPackage* Package = nullptr;
  UAnimSet* Set = nullptr;
  UAnimSequence* Walk = nullptr;
  UGloamSequenceAnimInfo* Info = nullptr;
};

TEST_F(SequenceAnimRecordsTest, TheFirstMarkerOfAKindGivesItsTimeAndAnythingElseGivesMinusOne) {
  FGloamSequenceAnimRecord Record;
  Record.Markers = {Marker(2, 0.4f), Marker(2, 0.2f), FGloamSequenceAnimMarker()};
  Info->Records.Set(UGloamSequenceAnimInfo::MakeRecordKey(Walk), Record);

  EXPECT_FLOAT_EQ(Info->FindMarkerTime(Walk, 2), 0.4f) << "the first in array order, not the earliest";
  EXPECT_FLOAT_EQ(Info->FindMarkerTime(Walk, 4), 0.f) << "a marker keeps the default kind 4";
  // 260 cut down to a byte is 4, the kind of the default marker, so a lookup that narrowed its
  // argument would return 0 here.
  EXPECT_FLOAT_EQ(Info->FindMarkerTime(Walk, 4 + 256), -1.f) << "kinds outside a byte never match";
  EXPECT_FLOAT_EQ(Info->FindMarkerTime(Walk, 3), -1.f);
  EXPECT_FLOAT_EQ(Info->FindMarkerTime(Set->AddSequence(FName(TEXT("Run"))), 2), -1.f) << "no record";
  EXPECT_FLOAT_EQ(Info->FindMarkerTime(nullptr, 2), -1.f);
  // Shows that the record is there before the clearing, otherwise the null below would prove
  // nothing.
  ASSERT_NE(Info->FindRecord(Walk), nullptr);

  Info->ClearRecords();
  EXPECT_EQ(Info->FindRecord(Walk), nullptr);
}

// FName keeps a trailing number apart from its text, so both keys share one string and differ in
// the number alone. A lookup that compared just the string would hand the record of Vault_1 to
// Vault_2.
TEST_F(SequenceAnimRecordsTest, PathsThatDifferOnlyInATrailingNumberHaveTheirOwnKeys) {
  UAnimSequence* First = Set->AddSequence(FName(TEXT("Vault_1")));
  UAnimSequence* Second = Set->AddSequence(FName(TEXT("Vault_2")));
  const FName KeyA = UGloamSequenceAnimInfo::MakeRecordKey(First);
  const FName KeyB = UGloamSequenceAnimInfo::MakeRecordKey(Second);
  EXPECT_NE(KeyA, KeyB);
  EXPECT_EQ(KeyA.GetNameString(), KeyB.GetNameString()) << "the number is split off the path";
  EXPECT_EQ(std::string(*KeyA.ToString()), std::string(*First->GetPathName()));

  FGloamSequenceAnimRecord Record;
  Record.Markers = {Marker(1, 0.5f)};
  Info->Records.Set(KeyA, Record);
  EXPECT_FLOAT_EQ(Info->FindMarkerTime(First, 1), 0.5f);
  EXPECT_FLOAT_EQ(Info->FindMarkerTime(Second, 1), -1.f);
}

TEST(SequenceAnimRecordStreamTest, AVersionZeroRecordReadsTwoTransformsAndItsMarkersOnly) {
  TArray<BYTE> Bytes;
  {
    FMemoryWriter Writer(Bytes);
    BYTE Version = 0;
    Writer << Version;
    // The oldest layout has two transforms, and they land in slots 0 and 2. Slot 1 has no bytes in
    // the stream.
    WriteAtom(Writer, Atom(10.f));
    WriteAtom(Writer, Atom(30.f));
    INT Count = 1;
    Writer << Count;
    BYTE Tag = 7, Kind = 2;
    FLOAT Time = 0.75f;
    // A marker takes 38 bytes: tag 1, time 4, kind 1 and a transform of 32. With the version byte,
    // two transforms and the count, the whole stream is 1 + 64 + 4 + 38 = 107 bytes.
    Writer << Tag << Time << Kind;
    WriteAtom(Writer, Atom(50.f));
  }
  FGloamSequenceAnimRecord Record;
  // Slot 1 starts with a value that is not the identity, so the check below shows that loading
  // resets it and does not merely leave it alone.
  Record.Transforms[1] = Atom(90.f);
  FMemoryReader Reader(Bytes);
  Reader << Record;
  ASSERT_FALSE(Reader.IsError());
  EXPECT_EQ(Reader.Tell(), Bytes.Num()) << "nothing of the later versions is read";
  EXPECT_EQ(Record.Version, 0);
  EXPECT_TRUE(Record.Transforms[0].Equals(Atom(10.f)));
  EXPECT_TRUE(Record.Transforms[1].Equals(FBoneAtom::Identity));
  EXPECT_TRUE(Record.Transforms[2].Equals(Atom(30.f)));
  ASSERT_EQ(Record.Markers.Num(), 1);
  EXPECT_EQ(Record.Markers(0).Tag, 7);
  EXPECT_EQ(Record.Markers(0).Kind, 2);
  EXPECT_FLOAT_EQ(Record.Markers(0).Time, 0.75f);
  EXPECT_TRUE(Record.Markers(0).Transform.Equals(Atom(50.f)));
  for (const FGloamSequenceAnimPointSet& Set : Record.PointSets) {
    EXPECT_EQ(Set.Flags, 0);
    EXPECT_EQ(Set.PointsA.Num() + Set.PointsB.Num(), 0);
  }
  for (INT Pose = 0; Pose < 4; ++Pose) {
    EXPECT_TRUE(Record.PosesA[Pose].Equals(FBoneAtom::Identity));
    EXPECT_TRUE(Record.PosesB[Pose].Equals(FBoneAtom::Identity));
  }
}

TEST(SequenceAnimRecordStreamTest, ARecordIsSavedInItsOwnVersionAndLoadsBackWhole) {
  FGloamSequenceAnimRecord Full;
  Full.Transforms[1] = Atom(1.f);
  Full.Markers = {Marker(3, 0.25f)};
  Full.PointSets[2].Flags = 5;
  Full.PointSets[2].PointsB.AddItem(FGloamSequenceAnimPoint{1.5f, -2.5f});
  Full.PosesB[3] = Atom(20.f);
  // Version, three transforms, the marker list; then four sets of a flag and two lists; then
  // eight poses.
  const INT Base = 1 + 3 * 32 + 4 + 38;
  // The default version writes everything: Base is 1 + 96 + 4 + 38 = 139, four sets add 9 bytes
  // each (a flag and two counts), the one point adds 8 and the poses 256, which makes 439.
  const TArray<BYTE> Current = Save(Full);
  EXPECT_EQ(Current.Num(), Base + 4 * 9 + 8 + 8 * 32);

  FGloamSequenceAnimRecord Loaded;
  FMemoryReader Reader(Current);
  Reader << Loaded;
  ASSERT_FALSE(Reader.IsError());
  EXPECT_TRUE(Loaded.Transforms[1].Equals(Atom(1.f)));
  EXPECT_EQ(Loaded.PointSets[2].Flags, 5);
  ASSERT_EQ(Loaded.PointSets[2].PointsB.Num(), 1);
  EXPECT_FLOAT_EQ(Loaded.PointSets[2].PointsB(0).Y, -2.5f);
  EXPECT_TRUE(Loaded.PosesB[3].Equals(Atom(20.f)));

  // The copy still holds its point set and pose in memory. The version decides what is written:
  // 139 bytes for version 1 and 183 for version 2.
  FGloamSequenceAnimRecord Old = Full;
  Old.Version = 1;
  EXPECT_EQ(Save(Old).Num(), Base) << "a version-1 record has neither point sets nor poses";
  Old.Version = 2;
  EXPECT_EQ(Save(Old).Num(), Base + 4 * 9 + 8);
}

// After the count come 2 * 38 + 36 + 256 = 368 bytes. Nine markers would need 342 and ten need
// 380, so 10 is the smallest count that must be refused. The largest INT would overflow if
// multiplied by 38 in 32 bits, and -1 covers the negative side.
TEST(SequenceAnimRecordStreamTest, CountsTheRemainingBytesCannotHoldAreRefused) {
  FGloamSequenceAnimRecord Record;
  Record.Markers = {Marker(1, 0.1f), Marker(2, 0.2f)};
  TArray<BYTE> Bytes = Save(Record);
  // The marker count sits after the version and the three transforms.
  const INT CountAt = 1 + 3 * 32;
  // Two markers, four point sets and eight poses follow the count: room for nine markers at most.
  for (const INT Count : {10, 0x7FFFFFFF, -1}) {
    // Each round damages a fresh copy, so one bad count does not carry over to the next.
    TArray<BYTE> Broken = Bytes;
    std::memcpy(&Broken(CountAt), &Count, sizeof(Count));
    FGloamSequenceAnimRecord Loaded;
    FMemoryReader Reader(Broken);
    Reader << Loaded;
    EXPECT_TRUE(Reader.IsError()) << Count;
    EXPECT_EQ(Loaded.Markers.Num(), 0) << Count;
  }
}

TEST_F(SequenceAnimRecordsTest, TheObjectStreamKeepsItsRecordsWithEitherFormat) {
  FGloamSequenceAnimRecord Record;
  Record.Markers = {Marker(2, 0.6f)};
  Info->Records.Set(UGloamSequenceAnimInfo::MakeRecordKey(Walk), Record);
  INT Sizes[2] = {};
  for (const BYTE Format : {0, 1}) {
    Info->FormatVersion = Format;
    TArray<BYTE> Bytes;
    FObjectWriter Writer(Info, Bytes);
    Sizes[Format] = Bytes.Num();
    // The copy is not attached to the set. Its lookup still works because records are found by the
    // sequence's path and not through the set that owns the info.
    UGloamSequenceAnimInfo* Copy = ConstructObject<UGloamSequenceAnimInfo>(Package);
    FObjectReader Reader(Copy, Bytes);
    ASSERT_FALSE(Reader.IsError()) << (INT)Format;
    EXPECT_EQ(Copy->FormatVersion, Format);
    // Ending exactly at the last byte shows that the reader also consumes the filler byte of
    // format 0.
    EXPECT_EQ(Reader.Tell(), Bytes.Num());
    EXPECT_FLOAT_EQ(Copy->FindMarkerTime(Walk, 2), 0.6f) << (INT)Format;
  }
  EXPECT_EQ(Sizes[0], Sizes[1] + 1) << "the older format holds one filler byte";
}

}  // namespace
