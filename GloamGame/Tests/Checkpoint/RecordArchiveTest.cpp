// The record archives: names through the archive's table, object references by path, and the byte
// array they write and read.
#include "GloamMissionData.h"
#include "GloamRecordArchives.h"
#include "UnObject.h"
#include "UnPackage.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Checks the exact bytes the record writer produces and what the reader makes of them, for sound
// and for damaged records. ReadWord picks a word out of the array at a byte offset, copying it
// because text of odd length leaves later words unaligned; the caller must leave four bytes from
// the offset on. The offsets are running sums of the sizes of earlier entries. Where a test uses a
// writer directly, an inner scope ends the writer before the array is examined.
INT ReadWord(const TArray<BYTE>& _Bytes, INT _Offset) {
  INT Word = 0;
  std::memcpy(&Word, &_Bytes[_Offset], sizeof(Word));
  return Word;
}

TEST(RecordArchiveTest, ANameWrittenAgainCostsEightBytes) {
  TArray<BYTE> Record;
  FName Door(TEXT("RecordArchiveDoor"), 3);
  FName Again = Door;
  FName SameTextOtherNumber(TEXT("RecordArchiveDoor"), 9);
  {
    FRecordArchiveWriter Writer(Record);
    Writer << Door;
    // Number word, length word and the 17 letters of RecordArchiveDoor, with no terminator, make
    // 25 bytes.
    EXPECT_EQ(Writer.Tell(), 4 + 4 + 17);
    Writer << Again;
    // A repeated name is a marker word at 25 and its number at 29, so the next entry starts at 33.
    EXPECT_EQ(Writer.Tell(), 25 + 8);
    Writer << SameTextOtherNumber;
    EXPECT_EQ(Writer.Tell(), 33 + 8) << "the table holds the text; the number goes with each use";
  }
  EXPECT_EQ(ReadWord(Record, 0), 3 + 1) << "an 8-bit name's number plus one";
  EXPECT_EQ(ReadWord(Record, 4), 17);
  // Door is the first name in the table, and its back-reference is the marker with nothing added.
  EXPECT_EQ((DWORD)ReadWord(Record, 25), FNameTableArchive::NAMETABLE_BackReference);
  EXPECT_EQ(ReadWord(Record, 29), 3);
  EXPECT_EQ(ReadWord(Record, 37), 9);

  FRecordArchiveReader Reader(Record);
  FName Read1, Read2, Read3;
  Reader << Read1 << Read2 << Read3;
  EXPECT_FALSE(Reader.IsError());
  EXPECT_EQ(Read1, Door);
  EXPECT_EQ(Read2, Door);
  EXPECT_EQ(Read3, SameTextOtherNumber);
}

TEST(RecordArchiveTest, EightAndSixteenBitNamesWithTheSameNumberRoundTrip) {
  // "Straße" fits 8 bits; "Дверь" needs 16.
  FName Narrow(TEXT("Stra\xC3\x9F" "e"), 4);
  // Ten UTF-8 bytes here become five characters, which is the length checked below.
  FName Wide(TEXT("\xD0\x94\xD0\xB2\xD0\xB5\xD1\x80\xD1\x8C"), 4);
  FName None;
  TArray<BYTE> Record;
  {
    FRecordArchiveWriter Writer(Record);
    Writer << Narrow << Wide << None;
  }
  EXPECT_EQ(ReadWord(Record, 0), 5);
  EXPECT_EQ(ReadWord(Record, 4), 6) << "characters, not bytes";
  EXPECT_EQ((BYTE)Record[8 + 4], 0xDF) << "8-bit text";
  // Two header words and the six single-byte letters of the first name put the second at offset
  // 14.
  const INT WideAt = 8 + 6;
  // A 16-bit name stores the complement of its number, here -5, while an 8-bit one stores the
  // number plus one, here 5. The sign tells the widths apart even when the numbers are equal.
  EXPECT_EQ(ReadWord(Record, WideAt), ~4);
  EXPECT_EQ(ReadWord(Record, WideAt + 4), 5);
  EXPECT_EQ(Record[WideAt + 8], 0x14);
  EXPECT_EQ(Record[WideAt + 9], 0x04) << "UTF-16, low byte first";

  FRecordArchiveReader Reader(Record);
  // ReadNone starts as another name, so finding None afterwards proves that the read replaced it.
  FName ReadNarrow, ReadWide, ReadNone(TEXT("NotNone"));
  Reader << ReadNarrow << ReadWide << ReadNone;
  EXPECT_FALSE(Reader.IsError());
  EXPECT_EQ(ReadNarrow, Narrow);
  EXPECT_EQ(ReadWide, Wide);
  EXPECT_EQ(ReadNarrow.GetNumber(), 4);
  EXPECT_EQ(ReadWide.GetNumber(), 4);
  EXPECT_TRUE(ReadNone.IsNone());
}

TEST(RecordArchiveTest, ObjectsGoByPathAndOnesPendingKillComeBackAsNone) {
  UGloamMissionData* Kept = ConstructObject<UGloamMissionData>((UObject*)UObject::GetTransientPackage(),
                                                               FName(TEXT("RecordArchiveKept")));
  UGloamMissionData* Dying = ConstructObject<UGloamMissionData>((UObject*)UObject::GetTransientPackage(),
                                                                FName(TEXT("RecordArchiveDying")));
  Kept->AddToRoot();
  Dying->AddToRoot();
  // Dying stays rooted and can still be found at its path, so the null read back comes from the
  // pending-kill mark and not from a missing object.
  Dying->MarkPendingKill();
  UObject* Null = nullptr;
  UObject* KeptRef = Kept;
  UObject* DyingRef = Dying;
  TArray<BYTE> Record;
  {
    FRecordArchiveWriter Writer(Record);
    Writer << KeptRef << DyingRef << Null;
  }
  FRecordArchiveReader Reader(Record);
  UObject* A = nullptr;
  // B and C start non-null to show that the reader overwrites them with null.
  UObject* B = Kept;
  UObject* C = Kept;
  Reader << A << B << C;
  EXPECT_EQ(A, Kept);
  EXPECT_EQ(B, nullptr);
  EXPECT_EQ(C, nullptr);
  EXPECT_FALSE(Reader.IsError());

  // A path that names nothing any more reads back as none.
  Kept->RemoveFromRoot();
  Kept->MarkPendingKill();
  Dying->RemoveFromRoot();
  UObject::CollectGarbage();
  FRecordArchiveReader Later(Record);
  UObject* Gone = nullptr;
  // This reads the first entry again, the path of Kept, which has been collected by now. A path
  // that finds no object is a normal result and sets no error.
  Later << Gone;
  EXPECT_EQ(Gone, nullptr);
  EXPECT_FALSE(Later.IsError());
}

TEST(RecordArchiveTest, TheWriterStartsAtZeroAndKeepsTheTailBeyondItsLastByte) {
  TArray<BYTE> Record;
  // The bytes A0 to AF each show their own offset, so after a four-byte write an untouched byte 4
  // still reads A4.
  for (INT Byte = 0; Byte < 16; ++Byte) Record.AddItem((BYTE)(0xA0 + Byte));
  CreateCheckpointRecord(Record, [](FArchive& Ar) {
    INT Value = 0x04030201;
    Ar << Value;
  });
  ASSERT_EQ(Record.Num(), 16);
  EXPECT_EQ(ReadWord(Record, 0), 0x04030201);
  EXPECT_EQ(Record[4], 0xA4);
  EXPECT_EQ(Record[15], 0xAF);

  // A seek past the end extends it with zeros.
  TArray<BYTE> Sparse;
  {
    FRecordArchiveWriter Writer(Sparse);
    // Six skipped bytes and the one written make a length of 7.
    Writer.Seek(6);
    BYTE Last = 7;
    Writer << Last;
  }
  EXPECT_EQ(Sparse.Num(), 7);
  EXPECT_EQ(Sparse[0], 0);
  EXPECT_EQ(Sparse[6], 7);
}

TEST(RecordArchiveTest, TheReaderNeverReadsPastItsRecord) {
  struct FCase {
    const char* Name;
    // The words are laid end to end as a name entry, number first and then length. For example,
    // {1, 900} claims number 0 and 900 characters in a record of 8 bytes, and a first word of 0
    // would mean number -1.
    std::vector<INT> Words;
  } const Cases[] = {
      {"a back-reference to a name never written", {(INT)0xEFF00005, 0}},
      {"a name longer than a name can be", {1, 5000}},
      {"a name longer than the record", {1, 900}},
      {"a negative length", {1, -3}},
      {"an 8-bit name numbered -1", {0, 1, 0x41}},
      {"cut short", {1}},
  };
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TArray<BYTE> Record;
    Record.Add((INT)(Case.Words.size() * sizeof(INT)));
    std::memcpy(Record.GetData(), Case.Words.data(), (size_t)Record.Num());
    FRecordArchiveReader Reader(Record);
    // A name set beforehand shows that a failed read resets it to None and does not leave the old
    // value.
    FName Name(TEXT("Before"));
    Reader << Name;
    EXPECT_TRUE(Reader.IsError());
    EXPECT_TRUE(Name.IsNone());
  }
  // Reads past the end give zeros; seeks go forward only.
  TArray<BYTE> Short;
  Short.AddItem(1);
  FRecordArchiveReader Reader(Short);
  // Moves to the end of the one-byte record, leaving nothing for the INT below.
  Reader.Seek(1);
  INT Value = 5;
  Reader << Value;
  EXPECT_EQ(Value, 0);
  EXPECT_TRUE(Reader.IsError());
  FRecordArchiveReader Backwards(Short);
  BYTE Byte = 0;
  // Reading one byte moves the position to 1, which makes the seek to 0 a backward one.
  Backwards << Byte;
  Backwards.Seek(0);
  EXPECT_TRUE(Backwards.IsError());
  // One byte cannot fill a four-byte word, and the failed read comes back to the caller as a false
  // result.
  EXPECT_FALSE(ApplyCheckpointRecord(Short, [](FArchive& Ar) {
    INT Word = 0;
    Ar << Word;
  }));
}

}  // namespace
