/*
 * Checks the memory archives that read and write a growing array or a fixed buffer, mostly at
 * their edges. The rule that runs through the tests is that a failed read or write is all or
 * nothing: it sets the error flag, a read fills the whole target with zeros, and a write leaves
 * the buffer as it was. Guard bytes around the targets show that nothing spills over.
 */
#include "UnArchiveMemory.h"

#include "CoreTestHelpers.h"
#include "UnMem.h"
#include "UnString.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

}  // namespace

TEST(MemoryArchive, WriterAndReaderRoundTrip) {
  TArray<BYTE> Bytes;
  FMemoryWriter Writer(Bytes, TRUE);
  EXPECT_TRUE(Writer.IsSaving());
  EXPECT_TRUE(Writer.IsPersistent());
  INT Int = -2;
  WORD Word = 0x1234;
  FString Text("Gloam");
  Writer << Int << Word << Text;
  // Four bytes for the INT, two for the WORD, four for the string's length and six for its
  // characters with the terminator.
  EXPECT_EQ(Writer.Tell(), 4 + 2 + 4 + 6);
  EXPECT_EQ(Writer.TotalSize(), Bytes.Num());
  // Values are stored low byte first, so -2 starts with FE. The stored length is 6 because it
  // counts the terminating zero.
  EXPECT_EQ(ToVector(Bytes), (std::vector<BYTE>{0xFE, 0xFF, 0xFF, 0xFF, 0x34, 0x12, 6, 0, 0, 0, 'G', 'l', 'o', 'a', 'm', 0}));

  FMemoryReader Reader(Bytes);
  EXPECT_TRUE(Reader.IsLoading());
  EXPECT_FALSE(Reader.IsPersistent());
  INT LoadedInt = 0;
  WORD LoadedWord = 0;
  FString LoadedText;
  Reader << LoadedInt << LoadedWord << LoadedText;
  EXPECT_EQ(LoadedInt, -2);
  EXPECT_EQ(LoadedWord, 0x1234);
  EXPECT_STREQ(*LoadedText, "Gloam");
  EXPECT_TRUE(Reader.AtEnd());
  EXPECT_FALSE(Reader.IsError());
}

TEST(MemoryArchive, WriterOverwritesAppendsAndFillsGaps) {
  TArray<BYTE> Bytes{1, 2, 3};
  {
    FMemoryWriter Overwrite(Bytes);
    BYTE B = 9;
    Overwrite << B;
  }
  // Writing over existing content starts at position 0 and does not cut off the bytes behind it.
  EXPECT_EQ(ToVector(Bytes), (std::vector<BYTE>{9, 2, 3}));
  {
    // The third argument makes the writer start at the end of the existing bytes, here at position
    // 3.
    FMemoryWriter Append(Bytes, FALSE, TRUE);
    EXPECT_EQ(Append.Tell(), 3);
    BYTE B = 4;
    Append << B;
    // The array holds 4 bytes by now, so the write at position 7 fills 4 to 6 with zeros and
    // leaves the position at 8. The negative seek that follows fails without moving it.
    Append.Seek(7);
    Append << B;
    Append.Seek(-1);
    EXPECT_TRUE(Append.IsError());
    EXPECT_EQ(Append.Tell(), 8);
  }
  EXPECT_EQ(ToVector(Bytes), (std::vector<BYTE>{9, 2, 3, 4, 0, 0, 0, 4}));
}

TEST(MemoryArchive, ReadingPastTheEndFailsWithZerosAndStaysInBounds) {
  // Exactly sized, so that the sanitizer catches any read outside the array.
  TArray<BYTE> Bytes{1, 2, 3};
  FMemoryReader Reader(Bytes);
  BYTE Got[5];
  memset(Got, 0xAA, sizeof(Got));
  Reader.Seek(1);
  // From position 1 only two bytes are left, yet four are asked for. The two that exist are not
  // delivered either: the four become zero, the fifth keeps its AA, and the position does not
  // move.
  Reader.Serialize(Got, 4);
  EXPECT_TRUE(Reader.IsError());
  EXPECT_EQ(std::vector<BYTE>(Got, Got + 5), (std::vector<BYTE>{0, 0, 0, 0, 0xAA}));
  EXPECT_EQ(Reader.Tell(), 1);

  FMemoryReader Seeker(Bytes);
  // Position 3 would be the end of the data; 4 lies beyond it and is refused.
  Seeker.Seek(4);
  EXPECT_TRUE(Seeker.IsError());
  EXPECT_EQ(Seeker.Tell(), 0);

  // A stored count larger than the bytes left fails without allocating for it.
  TArray<BYTE> Corrupt{0xFF, 0xFF, 0xFF, 0x7F, 1};
  // The first four bytes read as the count 0x7FFFFFFF, with a single byte behind them.
  FMemoryReader CountReader(Corrupt);
  TArray<INT> Loaded;
  CountReader << Loaded;
  EXPECT_TRUE(CountReader.IsError());
  EXPECT_EQ(Loaded.Num(), 0);
}

TEST(MemoryArchive, LimitSizeEndsTheReadableBytes) {
  TArray<BYTE> Bytes{1, 2, 3, 4};
  FMemoryReader Reader(Bytes);
  Reader.SetLimitSize(2);
  EXPECT_EQ(Reader.TotalSize(), 2);
  BYTE Two[2];
  Reader.Serialize(Two, 2);
  EXPECT_FALSE(Reader.IsError());
  BYTE Third = 0xAA;
  Reader.Serialize(&Third, 1);
  EXPECT_TRUE(Reader.IsError());
  EXPECT_EQ(Third, 0);
  // A limit of -1 gives the full size back.
  Reader.SetLimitSize(-1);
  EXPECT_EQ(Reader.TotalSize(), 4);
}

TEST(MemoryArchive, BufferReaderAndWriterKeepToTheirBuffers) {
  BYTE* Owned = static_cast<BYTE*>(appMalloc(3));
  memcpy(Owned, "abc", 3);
  {
    // TRUE hands the buffer to the reader, which is why the test itself never frees Owned.
    FBufferReader Reader(Owned, 3, TRUE);
    char Got[3];
    Reader.Serialize(Got, 3);
    EXPECT_EQ(std::string(Got, 3), "abc");
    EXPECT_TRUE(Reader.Close());  // frees the buffer; the sanitizer sees a double free if the destructor frees again
    char After = 'x';
    Reader.Serialize(&After, 1);
    EXPECT_TRUE(Reader.IsError());
    EXPECT_EQ(After, 0);
  }

  // The writer is told of 4 bytes out of 6, so the last two dots would show a write past its
  // limit.
  BYTE Buffer[6];
  memset(Buffer, '.', sizeof(Buffer));
  FBufferWriter Writer(Buffer, 4);
  Writer.Serialize(const_cast<char*>("abc"), 3);
  EXPECT_FALSE(Writer.IsError());
  Writer.Serialize(const_cast<char*>("de"), 2);  // one byte too many: nothing of it is written
  EXPECT_TRUE(Writer.IsError());
  EXPECT_EQ(std::string((char*)Buffer, 6), "abc...");
  EXPECT_EQ(Writer.TotalSize(), 3);
  Writer.Seek(1);
  // Overwriting inside the written part does not change TotalSize, which stays at the furthest
  // byte written.
  Writer.Serialize(const_cast<char*>("X"), 1);
  EXPECT_EQ(std::string((char*)Buffer, 6), "aXc...");
  EXPECT_EQ(Writer.TotalSize(), 3);
  // Only 3 bytes have been written, so a seek to 5 is refused and the position stays at 2, just
  // behind the X.
  Writer.Seek(5);
  EXPECT_EQ(Writer.Tell(), 2);
}
