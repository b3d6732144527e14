/*
 * These tests drive the chunked save archive from both ends: byte streams over a list of chunks,
 * and the compressed records that list becomes in a save. A writer appends chunks of at most 64
 * KiB to an ArchiveChunkedData, WriteCompressed turns every chunk into a checksummed zlib record,
 * ReadCompressed rebuilds the list, and a reader walks its chain. Positions count the 32-byte
 * header at the start of each chunk, so data begins at 32. A bad read or seek is a fatal report on
 * a list built in memory, but an error state on a loaded one. Readers and writers must be closed
 * before they are destroyed.
 */
#include "NoCoreDumps.h"
#include "SaveLoadArchive/ArchiveChunk.h"
#include "SaveLoadArchive/ArchiveStreams.h"

#include "UnErrors.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <zlib.h>

namespace {

// Flags for the writing side. Load passes COMPRESS_ZLIB alone, so the speed bias must not affect
// how a record is read back.
const ECompressionFlags SaveFlags = COMPRESS_ZLIB | COMPRESS_BiasSpeed;


// A position before the first chunk's header fails its own check; any other off the stream is an
// invalid offset.
std::string SeekFailure(SQWORD _Offset) {
  // The offset is printed as a UINT because the expected text is compared whole; 73729, for
  // instance, must give "Invalid offset: 73729".
  return _Offset < 32 ? std::string("_Offset >= sizeof(ArchiveChunkHeader)")
                      : "Invalid offset: " + std::to_string((UINT)_Offset);
}

// The i >> 8 term keeps 256-byte blocks from being identical: with seed 0, byte 0 is 0 and byte
// 256 is 1, so data read back from the wrong block shows up as a mismatch. The sequence repeats
// after 65,536 bytes, more than the 65,504 data bytes one chunk holds.
std::vector<BYTE> Pattern(INT Count, INT Seed = 0) {
  std::vector<BYTE> Bytes(Count);
  for (INT i = 0; i < Count; ++i) Bytes[i] = BYTE((i * 7 + Seed) ^ (i >> 8));
  return Bytes;
}

// Writes Bytes in pieces of Piece bytes, or in one call when Piece is 0; the last piece may be
// shorter. On a list that already has chunks the writer starts a separate chain, so a second call
// adds an independent stream instead of extending the first.
void WriteAll(ArchiveChunkedData& List, const std::vector<BYTE>& Bytes, INT Piece = 0) {
  ArchiveChunkedWriter Writer(&List);
  const INT Step = Piece > 0 ? Piece : (INT)Bytes.size();
  for (size_t i = 0; i < Bytes.size(); i += Step) {
    Writer.Serialize((void*)(Bytes.data() + i), std::min<SQWORD>(Step, Bytes.size() - i));
  }
  EXPECT_TRUE(Writer.Close());
}

// Reads along the chain that starts at the list's first chunk, so further chains in the same list
// are not visited. Count must not exceed the data on that chain: on a list built in memory that is
// a fatal report.
std::vector<BYTE> ReadAll(ArchiveChunkedData& List, INT Count) {
  std::vector<BYTE> Bytes(Count);
  ArchiveChunkedReader Reader(&List);
  Reader.Serialize(Bytes.data(), Count);
  EXPECT_TRUE(Reader.Close());
  return Bytes;
}

// Sets every dataCrc as the save does, then writes the records into a fresh aligned buffer.
std::vector<BYTE> Save(ArchiveChunkedData& List, UINT Capacity = 1 << 21) {
  // The data CRC has to be in the header before WriteCompressed runs, because the header is copied
  // into the record and covered by the record's own CRC.
  for (ArchiveChunk* Chunk : List.mChunks) Chunk->Header->dataCrc = Chunk->ComputeDataCrc();
  // The 0xEE fill exposes bytes the writer counts in Size but never sets, and the odd starting
  // Size shows that the call overwrites it.
  std::vector<BYTE> Out(Capacity, 0xEE);
  UINT Size = 12345;
  EXPECT_TRUE(List.WriteCompressed(SaveFlags, Out.data(), Capacity, Size));
  Out.resize(Size);
  return Out;
}

// A loaded buffer as the platform keeps it: 8-byte aligned storage.
struct FAlignedBytes {
  // Bytes.size() / 8 + 2 words leave at least 9 bytes beyond the data, enough for the 4-byte Shift
  // that makes Data deliberately misaligned.
  explicit FAlignedBytes(const std::vector<BYTE>& Bytes, size_t Shift = 0) : Storage(Bytes.size() / 8 + 2) {
    Data = (BYTE*)Storage.data() + Shift;
    memcpy(Data, Bytes.data(), Bytes.size());
  }
  std::vector<QWORD> Storage;
  BYTE* Data;
};

UBOOL Load(ArchiveChunkedData& List, const std::vector<BYTE>& Bytes, size_t Shift = 0) {
  // The aligned copy is gone when this returns, yet callers go on reading the list, so loaded
  // chunks must hold their own bytes and not point into the buffer.
  FAlignedBytes Aligned(Bytes, Shift);
  return List.ReadCompressed(COMPRESS_ZLIB, Aligned.Data, (UINT)Bytes.size());
}

// The copy through memcpy allows offsets that are not aligned for a UINT.
UINT Word(const std::vector<BYTE>& Bytes, size_t Offset) {
  UINT Value;
  memcpy(&Value, Bytes.data() + Offset, 4);
  return Value;
}

void SetWord(std::vector<BYTE>& Bytes, size_t Offset, UINT Value) { memcpy(Bytes.data() + Offset, &Value, 4); }

// Changes a field of a record's header copy and makes its header CRC valid again, as a
// deliberately crafted file would.
void ForgeHeaderWord(std::vector<BYTE>& Bytes, size_t Record, size_t FieldOffset, UINT Value) {
  // FieldOffset counts from the start of the chunk header, which sits 8 bytes into the record:
  // version 0, dataCrc 4, nextChunkIndex 8, chunkSize 12, usedSize 16, compressedCrc 20,
  // compressedSize 24. The field must be set first, since the CRC on the next line is taken over
  // all 32 header bytes.
  SetWord(Bytes, Record + 8 + FieldOffset, Value);
  SetWord(Bytes, Record, ArchiveCrc(Bytes.data() + Record + 8, 32));
}

// The compressed size is at record offset 32 (8 + 24). Adding 47 covers the 40 bytes before the
// stream plus 7 for rounding: 11 compressed bytes give 58 & ~7 = 56, which is 51 rounded up to 8.
UINT RecordLength(const std::vector<BYTE>& Bytes, size_t Record) { return (Word(Bytes, Record + 32) + 47) & ~7u; }

// The expected values pin the seed, which an empty input hands back unchanged. A different seed
// would make existing saves fail their checks.
TEST(SaveLoadArchiveCrc, UsesTheArchiveSeedEverywhere) {
  EXPECT_EQ(ArchiveCrc("123456789", 9), 0x7D310A8Eu);
  EXPECT_EQ(ArchiveCrc("abc", 3), 0x3887FE84u);
  EXPECT_EQ(ArchiveCrc("", 0), 0xDEADBEEFu);

  ArchiveChunkedData List;
  WriteAll(List, {'1', '2', '3', '4', '5', '6', '7', '8', '9'});
  // The same value as for the bare nine characters above, so a chunk's data CRC covers neither its
  // header nor the unused room after the data.
  EXPECT_EQ(List.mChunks[0]->ComputeDataCrc(), 0x7D310A8Eu);
  const std::vector<BYTE> File = Save(List);
  // Three CRCs in one record: dataCrc at 12 over the unpacked data, the header CRC at 0 over the
  // 32 bytes from 8, and compressedCrc at 28 over the packed stream from 40.
  EXPECT_EQ(Word(File, 12), 0x7D310A8Eu);
  EXPECT_EQ(Word(File, 0), ArchiveCrc(File.data() + 8, 32));
  EXPECT_EQ(Word(File, 28), ArchiveCrc(File.data() + 40, Word(File, 32)));
}

// Expected state of one chunk. UsedSize includes the 32-byte header, and Next is the index of the
// following chunk in the list, or INDEX_NONE at the chain's end.
struct FChunkShape {
  UINT BufferSize;
  UINT UsedSize;
  INT Next;
};

// A chunk's size is the smallest power of two from 2048 to 65536 that holds header and data,
// however the writes are cut up. For 70000 bytes the first chunk takes 65504, and the remaining
// 4496 plus 32 make 4528 used in a chunk of 8192. 65505 bytes leave one over, which still costs a
// 2048-byte chunk.
TEST(SaveLoadArchiveWriter, ChunkSizesFollowWhatIsWritten) {
  const struct {
    INT Bytes;
    INT Piece;
    std::vector<FChunkShape> Chunks;
  } Cases[] = {
      {100, 0, {{2048, 132, INDEX_NONE}}},
      {3000, 0, {{4096, 3032, INDEX_NONE}}},
      {3000, 4, {{4096, 3032, INDEX_NONE}}},
      {65504, 0, {{65536, 65536, INDEX_NONE}}},
      {65505, 0, {{65536, 65536, 1}, {2048, 33, INDEX_NONE}}},
      {70000, 0, {{65536, 65536, 1}, {8192, 4528, INDEX_NONE}}},
      {70000, 4, {{65536, 65536, 1}, {8192, 4528, INDEX_NONE}}},
      {70000, 1000, {{65536, 65536, 1}, {8192, 4528, INDEX_NONE}}},
      {200000, 0, {{65536, 65536, 1}, {65536, 65536, 2}, {65536, 65536, 3}, {4096, 3520, INDEX_NONE}}},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(testing::Message() << Case.Bytes << " bytes in pieces of " << Case.Piece);
    const std::vector<BYTE> Bytes = Pattern(Case.Bytes);
    ArchiveChunkedData List;
    WriteAll(List, Bytes, Case.Piece);
    ASSERT_EQ(List.Num(), (INT)Case.Chunks.size());
    for (INT i = 0; i < List.Num(); ++i) {
      const ArchiveChunk* Chunk = List.mChunks[i];
      EXPECT_EQ(Chunk->BufferSize, Case.Chunks[i].BufferSize) << "chunk " << i;
      EXPECT_EQ(Chunk->Header->chunkSize, Case.Chunks[i].BufferSize) << "chunk " << i;
      EXPECT_EQ(Chunk->Header->usedSize, Case.Chunks[i].UsedSize) << "chunk " << i;
      EXPECT_EQ(Chunk->Header->nextChunkIndex, Case.Chunks[i].Next) << "chunk " << i;
      EXPECT_EQ(Chunk->Header->version, 6u);
      // The list's own reference is the one counted here; a closed writer leaves none behind.
      EXPECT_EQ(Chunk->RefCount.GetValue(), 1);
      EXPECT_EQ((UPTRINT)Chunk->Buffer % 8, 0u);
      EXPECT_EQ(Chunk->Data, Chunk->Buffer + 32);
    }
    EXPECT_EQ(List.GetNumOwnedChunks(), List.Num());
    EXPECT_EQ(ReadAll(List, Case.Bytes), Bytes);
  }
}

// Records each new size the first chunk takes as 4-byte values arrive. The 2048-byte chunk has
// room for 504 of them, so the 505th write is the first to double it; a second chunk appears after
// 16376 values, when 65536 is full.
TEST(SaveLoadArchiveWriter, SmallPiecesDoubleTheFirstChunkInPlace) {
  ArchiveChunkedData List;
  ArchiveChunkedWriter Writer(&List);
  std::vector<UINT> Sizes;
  for (INT i = 0; i < 70000 / 4; ++i) {
    INT Value = i;
    Writer << Value;
    if (Sizes.empty() || Sizes.back() != List.mChunks[0]->BufferSize) Sizes.push_back(List.mChunks[0]->BufferSize);
    if (List.Num() == 1) {
      // While there is one chunk, usedSize must be current after every write and not just after
      // Close.
      EXPECT_EQ(List.mChunks[0]->Header->usedSize, 32u + 4 * (i + 1));
    }
  }
  Writer.Close();
  EXPECT_EQ(Sizes, (std::vector<UINT>{2048, 4096, 8192, 16384, 32768, 65536}));
  ASSERT_EQ(List.Num(), 2);
  EXPECT_EQ(List.mChunks[1]->Header->usedSize, 4528u);
}

TEST(SaveLoadArchiveWriter, GrowingKeepsTheDataAndFillsTheNewTail) {
  const std::vector<BYTE> First = Pattern(1000, 1), Second = Pattern(3000, 2);
  ArchiveChunkedData List;
  ArchiveChunkedWriter Writer(&List);
  Writer.Serialize((void*)First.data(), 1000);
  // The pointer is kept across the second write on purpose: growing replaces the buffer inside the
  // chunk object, not the object itself. Buffer and Data must be fetched again afterwards, as the
  // checks below do.
  const ArchiveChunk* Chunk = List.mChunks[0];
  EXPECT_EQ(Chunk->BufferSize, 2048u);
  // 1000 bytes plus the header end at 1032. The fill is checked just when GArchiveChunkFills is
  // set, since otherwise the unused room has no defined content.
  for (UINT i = 1032; GArchiveChunkFills && i < 2048; ++i) ASSERT_EQ(Chunk->Buffer[i], 0xCA) << i;
  Writer.Serialize((void*)Second.data(), 3000);
  Writer.Close();
  ASSERT_EQ(List.Num(), 1);
  // 1032 + 3000 = 4032 fits in 4096, so one doubling is enough and 64 filled bytes remain.
  EXPECT_EQ(Chunk->BufferSize, 4096u);
  EXPECT_EQ(Chunk->Header->usedSize, 4032u);
  EXPECT_EQ(memcmp(Chunk->Data, First.data(), 1000), 0);
  EXPECT_EQ(memcmp(Chunk->Data + 1000, Second.data(), 3000), 0);
  for (UINT i = 4032; GArchiveChunkFills && i < 4096; ++i) ASSERT_EQ(Chunk->Buffer[i], 0xCA) << i;
}

// A bare chunk has usedSize 0 and chunkSize 0; CreateChunk and the writer are what bring usedSize
// to at least 32. Its count of 0 also lets it live on the stack, because the destructor insists
// that no reference is left.
TEST(SaveLoadArchiveChunk, StartsFilledWithAZeroedHeader) {
  ArchiveChunk Chunk(2048);
  EXPECT_EQ(Chunk.BufferSize, 2048u);
  EXPECT_EQ((BYTE*)Chunk.Header, Chunk.Buffer);
  EXPECT_EQ(Chunk.GetEndOfBuffer(), Chunk.Buffer + 2048);
  EXPECT_EQ(Chunk.Header->nextChunkIndex, INDEX_NONE);
  EXPECT_EQ(Chunk.Header->version | Chunk.Header->dataCrc | Chunk.Header->chunkSize | Chunk.Header->usedSize |
                Chunk.Header->compressedCrc | Chunk.Header->compressedSize | Chunk.Header->reserved,
            0u);
  EXPECT_EQ(Chunk.RefCount.GetValue(), 0);
  for (UINT i = 32; GArchiveChunkFills && i < 2048; ++i) ASSERT_EQ(Chunk.Buffer[i], 0xCA) << i;
}

TEST(SaveLoadArchiveChunkedData, SharedChunksLiveUntilTheLastListLetsGo) {
  ArchiveChunkedData Level;
  WriteAll(Level, Pattern(100));
  ArchiveChunk* Shared = Level.mChunks[0];
  {
    ArchiveChunkedData Checkpoint;
    WriteAll(Checkpoint, Pattern(10));
    // AddChunk returns the index the chunk gets in this list and takes a reference, so both lists
    // now hold the same object rather than copies.
    EXPECT_EQ(Checkpoint.AddChunk(Shared), 1);
    EXPECT_EQ(Shared->RefCount.GetValue(), 2);
    // The shared chunk is not on the checkpoint stream's own chain.
    EXPECT_EQ(Checkpoint.GetNumOwnedChunks(), 1);
  }
  // The checkpoint list gave up its reference at the end of its scope, and the chunk stays usable
  // through the first list.
  EXPECT_EQ(Shared->RefCount.GetValue(), 1);
  EXPECT_EQ(ReadAll(Level, 100), Pattern(100));

  // Moving hands over the chunk pointers themselves and empties the source, so the chunk's address
  // does not change.
  ArchiveChunkedData Moved(std::move(Level));
  EXPECT_EQ(Level.Num(), 0);
  EXPECT_EQ(Moved.mChunks[0], Shared);
  Moved.ReleaseChunks();
  EXPECT_EQ(Moved.Num(), 0);
}

// The count follows nextChunkIndex from chunk 0 and must end even when the links form a ring. With
// 2 linked back to 1 the walk goes 0, 1, 2, 1 and stops at 4, one more than the list holds, so a
// result above Num() reveals a loop.
TEST(SaveLoadArchiveChunkedData, OwnedChunksStopAtALoopingChain) {
  ArchiveChunkedData List;
  WriteAll(List, Pattern(140000));
  ASSERT_EQ(List.Num(), 3);
  List.mChunks[2]->Header->nextChunkIndex = 1;
  EXPECT_EQ(List.GetNumOwnedChunks(), 4);
  // Cutting the first link leaves a chain of one, although the list still has three chunks.
  List.mChunks[0]->Header->nextChunkIndex = INDEX_NONE;
  EXPECT_EQ(List.GetNumOwnedChunks(), 1);
}

// Two chunks of 65,536 and 8,192 bytes holding 70,000 bytes.
class SaveLoadArchiveStreams : public testing::Test {
protected:
  void SetUp() override { WriteAll(List, Bytes); }
  // The logical position of data byte i.
  static SQWORD PositionOf(INT i) { return i < 65504 ? 32 + i : 65536 + 32 + (i - 65504); }

  const std::vector<BYTE> Bytes = Pattern(70000);
  ArchiveChunkedData List;
};

TEST_F(SaveLoadArchiveStreams, TellCountsEveryChunkHeader) {
  ArchiveChunkedReader Reader(&List);
  EXPECT_EQ(Reader.Tell(), 32);
  // The total is made of used bytes, both headers included: 65536 + 4528 = 70064, not the 65536 +
  // 8192 allocated.
  EXPECT_EQ(Reader.TotalSize(), 65536 + 4528);
  std::vector<BYTE> Buffer(70000);
  // The running totals are 1, 65503, 65504, 65505, 69999 and 70000, which stops the reader just
  // before, at and just after the chunk edge and the stream's end.
  const INT Steps[] = {1, 65502, 1, 1, 4494, 1};
  INT Done = 0;
  for (INT Step : Steps) {
    Reader.Serialize(Buffer.data() + Done, Step);
    Done += Step;
    // At a chunk's end the position is that end, not the next chunk's first data byte.
    EXPECT_EQ(Reader.Tell(), Done == 65504 ? 65536 : PositionOf(Done - 1) + 1) << Done;
  }
  EXPECT_TRUE(Reader.AtEnd());
  EXPECT_EQ(Buffer, Bytes);
  Reader.Close();

  ArchiveChunkedData Empty;
  ArchiveChunkedWriter Writer(&Empty);
  // A writer reports 32 before it has any chunk, the position its first byte will get. Seeking
  // there is still refused until something has been written.
  EXPECT_EQ(Writer.Tell(), 32);
  BYTE Ten[10] = {};
  Writer.Serialize(Ten, 10);
  EXPECT_EQ(Writer.Tell(), 42);
  Writer.Close();
}

TEST_F(SaveLoadArchiveStreams, SeekReachesEveryByteOfTheChain) {
  ArchiveChunkedReader Reader(&List);
  const INT Targets[] = {0, 1, 65503, 65504, 65505, 69999};
  for (INT i : Targets) {
    Reader.Seek(PositionOf(i));
    // After a seek to the second chunk's first data byte Tell gives 65568, not 65536, although
    // reading from either position yields the same byte.
    EXPECT_EQ(Reader.Tell(), PositionOf(i));
    BYTE Byte = 0;
    Reader << Byte;
    EXPECT_EQ(Byte, Bytes[i]) << "data byte " << i;
  }
  // The end of the first chunk reads on into the second.
  Reader.Seek(65536);
  BYTE Byte = 0;
  Reader << Byte;
  EXPECT_EQ(Byte, Bytes[65504]);
  // The end itself is a valid target, so a saved end position can be restored; one past it is not.
  Reader.Seek(Reader.TotalSize());
  EXPECT_TRUE(Reader.AtEnd());
  EXPECT_TRUE(Reader.Close());
}

// The usual way to store a count that is known late: remember Tell, write a placeholder, write the
// data, seek back, patch and return to the end.
TEST_F(SaveLoadArchiveStreams, WriterPatchesInPlaceAfterSeekingBack) {
  ArchiveChunkedData Record;
  ArchiveChunkedWriter Writer(&Record);
  INT Version = 25, Count = 0;
  Writer << Version;
  const SQWORD CountPos = Writer.Tell();
  Writer << Count;
  Writer.Serialize((void*)Bytes.data(), (SQWORD)Bytes.size());
  const SQWORD End = Writer.Tell();
  Writer.Seek(CountPos);
  Count = 7;
  Writer << Count;
  // Without this the next write would land on the data right after the count.
  Writer.Seek(End);
  EXPECT_EQ(Writer.Tell(), End);
  EXPECT_TRUE(Writer.Close());

  ASSERT_EQ(Record.Num(), 2);
  // 8 bytes of integers and 70000 of data make 70008; less the 65504 in the first chunk and plus
  // the header, 4536 are used. Patching earlier bytes must not shrink or extend that.
  EXPECT_EQ(Record.mChunks[1]->Header->usedSize, 32u + 70008 - 65504);
  ArchiveChunkedReader Reader(&Record);
  Reader << Version << Count;
  EXPECT_EQ(Version, 25);
  EXPECT_EQ(Count, 7);
  std::vector<BYTE> Back(Bytes.size());
  Reader.Serialize(Back.data(), (SQWORD)Back.size());
  EXPECT_EQ(Back, Bytes);
  EXPECT_TRUE(Reader.AtEnd());
  Reader.Close();
}

// A word written across each place where the stream changes buffer (a chunk doubling in place, a
// chunk chained on after a full one, whose header the positions skip), patched after what follows
// it through the position Tell gave before it, as the checkpoint writer patches its counts.
class SaveLoadArchiveBoundaries : public testing::Test {
protected:
  // Positions as Tell gave them while writing. End lies after the tail and before the closing
  // word.
  struct FLayout {
    SQWORD WordPos;
    SQWORD End;
  };

  // Data bytes from the stream's start to position _Pos (not inside a chunk header).
  static INT FillerFor(SQWORD _Pos) { return (INT)(_Pos - 32 * (1 + (_Pos - 1) / 65536)); }

  // Filler, a placeholder at the filler's end, the tail, a closing word; then the placeholder is
  // patched to _Word.
  static FLayout Write(ArchiveChunkedWriter& _Writer, const std::vector<BYTE>& _Filler, INT _Word) {
    // The filler's length decides where the word falls. With 65502 bytes the word starts at 65534,
    // and its last two bytes go to 65568 and 65569 in the next chunk. The writer is left open
    // after the closing word, so the caller can add more and has to call Close.
    _Writer.Serialize((void*)_Filler.data(), (SQWORD)_Filler.size());
    FLayout Layout;
    Layout.WordPos = _Writer.Tell();
    INT Placeholder = 0;
    _Writer << Placeholder;
    _Writer.Serialize((void*)Tail.data(), (SQWORD)Tail.size());
    Layout.End = _Writer.Tell();
    // WordPos may be the exact end of a full chunk, as when the filler is 65504 bytes long; the
    // patch must then go to the following chunk, where the placeholder went.
    _Writer.Seek(Layout.WordPos);
    _Writer << _Word;
    _Writer.Seek(Layout.End);
    INT Closing = ClosingWord;
    _Writer << Closing;
    return Layout;
  }

  // Seeks to the word and reads it, then reads what Write wrote from the start: the reader ends
  // after the closing word.
  static void Check(ArchiveChunkedReader& _Reader, const std::vector<BYTE>& _Filler, INT _Word, const FLayout& _Layout) {
    // The word is reached first by a seek and later by reading on from the start, since the two
    // ways cross the boundary differently. The reader stays open just after the closing word,
    // where a caller may read on.
    INT Word = 0, Closing = 0;
    _Reader.Seek(_Layout.WordPos);
    _Reader << Word;
    EXPECT_EQ(Word, _Word);
    _Reader.Seek(32);
    std::vector<BYTE> Filler(_Filler.size()), Back(Tail.size());
    _Reader.Serialize(Filler.data(), (SQWORD)Filler.size());
    Word = 0;
    _Reader << Word;
    _Reader.Serialize(Back.data(), (SQWORD)Back.size());
    EXPECT_EQ(_Reader.Tell(), _Layout.End);
    _Reader << Closing;
    EXPECT_EQ(Filler, _Filler);
    EXPECT_EQ(Word, _Word);
    EXPECT_EQ(Back, Tail);
    EXPECT_EQ(Closing, ClosingWord);
  }

  // Long enough to make the stream change buffers again after the placeholder: a word at 2048 is
  // followed by a doubling past 4096 before it is patched.
  static inline const std::vector<BYTE> Tail = Pattern(3000, 9);
  static constexpr INT ClosingWord = 0x5EA1ED;
};

TEST_F(SaveLoadArchiveBoundaries, AWordPatchedAcrossABoundaryReadsBackBeforeAndAfterALoad) {
  // The first three are sizes at which the first chunk doubles; the last two are ends of full
  // chunks, where a new one is chained on.
  const SQWORD Boundaries[] = {2048, 4096, 32768, 65536, 2 * 65536};
  for (SQWORD Boundary : Boundaries) {
    // Before is how many of the word's four bytes lie ahead of the boundary, from none to all,
    // which covers every split.
    for (INT Before = 0; Before <= 4; ++Before) {
      SCOPED_TRACE(testing::Message() << "boundary " << Boundary << ", " << Before << " bytes before it");
      const std::vector<BYTE> Filler = Pattern(FillerFor(Boundary - Before), (INT)Boundary + Before);
      const INT Word = 0x01020304 + Before;
      ArchiveChunkedData List;
      ArchiveChunkedWriter Writer(&List);
      const FLayout Layout = Write(Writer, Filler, Word);
      // Confirms that FillerFor put the word where intended; otherwise the later checks could pass
      // without touching the boundary.
      ASSERT_EQ(Layout.WordPos, Boundary - Before);
      ASSERT_TRUE(Writer.Close());
      {
        ArchiveChunkedReader Reader(&List);
        Check(Reader, Filler, Word, Layout);
        EXPECT_TRUE(Reader.AtEnd());
        EXPECT_TRUE(Reader.Close());
      }

      ArchiveChunkedData Loaded;
      // Loaded chunks have buffers cut to what they use, so the same positions are checked again
      // on that tighter layout.
      ASSERT_TRUE(Load(Loaded, Save(List)));
      {
        ArchiveChunkedReader Reader(&Loaded);
        Check(Reader, Filler, Word, Layout);
        EXPECT_TRUE(Reader.Close());
      }

      // Saved again, as a checkpoint keeps a loaded record: its chunks shared into a new stream
      // that is patched across a boundary of its own.
      ArchiveChunkedData Again;
      FLayout Outer;
      {
        ArchiveChunkedWriter Resave(&Again);
        // The complement makes the outer record's word differ from the inner one, so reading the
        // wrong record cannot pass. The references are written after the outer closing word and
        // have to be read at that same point.
        Outer = Write(Resave, Filler, ~Word);
        WriteChunkReferences(Resave, Loaded);
        ASSERT_TRUE(Resave.Close());
      }
      ArchiveChunkedData Reloaded;
      ASSERT_TRUE(Load(Reloaded, Save(Again)));
      ArchiveChunkedReader Reader(&Reloaded);
      Check(Reader, Filler, ~Word, Outer);
      ArchiveChunkedData Shared;
      // Works because Check has left the reader right behind the closing word, where the
      // references begin.
      EXPECT_TRUE(ReadChunkReferences(Reader, Shared));
      EXPECT_TRUE(Reader.Close());
      ArchiveChunkedReader Inner(&Shared);
      // Positions in the shared record still count from 32 along its own chain, so the layout
      // noted when it was first written holds, wherever its chunks now sit in a list.
      Check(Inner, Filler, Word, Layout);
      EXPECT_TRUE(Inner.AtEnd());
      EXPECT_TRUE(Inner.Close());
    }
  }
}

TEST(SaveLoadArchiveRecords, RoundTripKeepsTheChunkList) {
  const std::vector<BYTE> Bytes = Pattern(200000);
  ArchiveChunkedData List;
  WriteAll(List, Bytes);
  const std::vector<BYTE> File = Save(List);

  // Records in index order, each 40 + N rounded up to 8, with the header copied at 8.
  size_t Record = 0;
  for (INT i = 0; i < List.Num(); ++i) {
    ASSERT_LT(Record, File.size());
    // The 20 bytes are version, dataCrc, nextChunkIndex, chunkSize and usedSize. The two
    // compressed fields after them describe the record, and a loaded chunk has them as 0.
    EXPECT_EQ(memcmp(File.data() + Record + 8, List.mChunks[i]->Header, 20), 0) << i;
    EXPECT_EQ(Word(File, Record + 36), 0u);
    Record += RecordLength(File, Record);
  }
  // Landing exactly on the file's end proves that the records follow one another with no gap and
  // nothing after the last.
  EXPECT_EQ(Record, File.size());

  ArchiveChunkedData Loaded;
  ASSERT_TRUE(Load(Loaded, File));
  ASSERT_EQ(Loaded.Num(), List.Num());
  for (INT i = 0; i < List.Num(); ++i) {
    const ArchiveChunkHeader& Before = *List.mChunks[i]->Header;
    const ArchiveChunkHeader& After = *Loaded.mChunks[i]->Header;
    EXPECT_EQ(After.version, 6u);
    EXPECT_EQ(After.nextChunkIndex, Before.nextChunkIndex);
    EXPECT_EQ(After.chunkSize, Before.chunkSize);
    EXPECT_EQ(After.usedSize, Before.usedSize);
    EXPECT_EQ(After.dataCrc, Before.dataCrc);
    EXPECT_EQ(After.dataCrc, Loaded.mChunks[i]->ComputeDataCrc());
    EXPECT_EQ(After.compressedCrc, 0u);
    EXPECT_EQ(After.compressedSize, 0u);
    // What a chunk uses is what it allocates, rounded up to the record alignment.
    EXPECT_EQ(Loaded.mChunks[i]->BufferSize, (Before.usedSize + 7) & ~7u);
    EXPECT_EQ(Loaded.mChunks[i]->RefCount.GetValue(), 1);
  }
  EXPECT_EQ(ReadAll(Loaded, (INT)Bytes.size()), Bytes);
}

TEST(SaveLoadArchiveRecords, SavesOfZlibsOwnEncoderLoadAndOursReadWithZlib) {
  // Saves made when the records were written by zlib itself, and zlib reading today's records.
  const std::vector<BYTE> Bytes = Pattern(150000);
  ArchiveChunkedData List;
  WriteAll(List, Bytes);
  const std::vector<BYTE> Ours = Save(List);
  std::vector<BYTE> Theirs;
  for (size_t Record = 0; Record < Ours.size(); Record += RecordLength(Ours, Record)) {
    // usedSize counts the header but the stream does not, so the unpacked size is 32 less.
    const UINT UsedSize = Word(Ours, Record + 8 + 16);
    std::vector<BYTE> Data(UsedSize - 32);
    uLongf DataSize = Data.size();
    ASSERT_EQ(uncompress(Data.data(), &DataSize, Ours.data() + Record + 40, Word(Ours, Record + 32)), Z_OK);
    ASSERT_EQ(DataSize, Data.size());
    std::vector<BYTE> Stream(compressBound(Data.size()));
    uLongf StreamSize = Stream.size();
    ASSERT_EQ(compress2(Stream.data(), &StreamSize, Data.data(), Data.size(), 1), Z_OK);
    const size_t At = Theirs.size();
    // Copies the 40 bytes ahead of the stream and then corrects what depends on it. dataCrc stays
    // valid because the unpacked data is the same.
    Theirs.insert(Theirs.end(), Ours.begin() + Record, Ours.begin() + Record + 40);
    Theirs.insert(Theirs.end(), Stream.begin(), Stream.begin() + StreamSize);
    Theirs.resize((Theirs.size() + 7) & ~(size_t)7, 0);
    // The size and the CRC of the stream must be in place before the header CRC on the last of
    // these lines, which covers both.
    SetWord(Theirs, At + 32, (UINT)StreamSize);
    SetWord(Theirs, At + 28, ArchiveCrc(Stream.data(), (INT)StreamSize));
    SetWord(Theirs, At, ArchiveCrc(Theirs.data() + At + 8, 32));
  }
  // If both encoders gave the same bytes, the load below would prove nothing about foreign
  // streams.
  ASSERT_NE(Theirs, Ours);
  ArchiveChunkedData Loaded;
  ASSERT_TRUE(Load(Loaded, Theirs));
  ASSERT_EQ(Loaded.Num(), List.Num());
  for (INT i = 0; i < Loaded.Num(); ++i) EXPECT_EQ(Loaded.mChunks[i]->ComputeDataCrc(), List.mChunks[i]->Header->dataCrc);
  EXPECT_EQ(ReadAll(Loaded, (INT)Bytes.size()), Bytes);
}

TEST(SaveLoadArchiveRecords, SmallAndEmptyChunks) {
  ArchiveChunkedData List;
  WriteAll(List, Pattern(10));
  // CreateChunk adds the chunk to the list without linking it to the chain, so it gets a record of
  // its own but ReadAll never reaches it.
  List.CreateChunk(2048);  // empty: usedSize 32
  const std::vector<BYTE> File = Save(List);
  EXPECT_EQ(Word(File, 8 + 16), 42u);
  const UINT First = RecordLength(File, 0);
  EXPECT_EQ(First, (40 + Word(File, 32) + 7) & ~7u);
  // An empty chunk still carries a zlib stream (of nothing).
  EXPECT_GT(Word(File, First + 32), 0u);
  EXPECT_EQ(File.size(), First + RecordLength(File, First));

  ArchiveChunkedData Loaded;
  ASSERT_TRUE(Load(Loaded, File));
  ASSERT_EQ(Loaded.Num(), 2);
  EXPECT_EQ(Loaded.mChunks[1]->Header->usedSize, 32u);
  EXPECT_EQ(ReadAll(Loaded, 10), Pattern(10));
}

TEST(SaveLoadArchiveRecords, NoStaleBytesInTheFile) {
  ArchiveChunkedData List;
  WriteAll(List, Pattern(10));
  // A second stream in the same list gives a second record, so padding between records is checked
  // as well as padding at the end.
  WriteAll(List, Pattern(3));
  const std::vector<BYTE> File = Save(List);  // the output buffer started as 0xEE
  for (size_t Record = 0; Record < File.size(); Record += RecordLength(File, Record)) {
    EXPECT_EQ(Word(File, Record + 4), 0u);
    // Runs from the end of the compressed stream to the record's rounded length, where a 0xEE left
    // from Save's buffer would show.
    for (size_t i = Record + 40 + Word(File, Record + 32); i < Record + RecordLength(File, Record); ++i) {
      EXPECT_EQ(File[i], 0) << "padding byte " << i;
    }
  }
}

TEST(SaveLoadArchiveRecords, EmptyListsAndEmptyFiles) {
  ArchiveChunkedData List;
  BYTE Out[8];
  UINT Size = 99;
  // No chunks means success with nothing written, but Size is still set to 0, and a file of 0
  // bytes loads as an empty list.
  EXPECT_TRUE(List.WriteCompressed(SaveFlags, Out, sizeof(Out), Size));
  EXPECT_EQ(Size, 0u);
  EXPECT_TRUE(List.ReadCompressed(COMPRESS_ZLIB, Out, 0));
  EXPECT_EQ(List.Num(), 0);
}

TEST(SaveLoadArchiveRecords, WriteFailsWhenTheRoomRunsOut) {
  ArchiveChunkedData List;
  WriteAll(List, Pattern(70000));
  const std::vector<BYTE> File = Save(List);
  const UINT First = RecordLength(File, 0);
  // Where the last record's compressed bytes end and its padding starts.
  const UINT LastData = First + 40 + Word(File, First + 32);
  ASSERT_LT(LastData, File.size()) << "the fixture needs padding after the last record";
  // OutSize is the total of the records that were written whole. A record that does not fit,
  // padding included, adds nothing, so a failed call still reports 0 or the first record's length.
  const struct {
    UINT Capacity;
    bool bOk;
    UINT OutSize;
  } Cases[] = {
      {(UINT)File.size(), true, (UINT)File.size()},
      // The compressed bytes fit but the padding would run past the buffer.
      {LastData, false, First},
      {First + 39, false, First},
      {First, false, First},
      {39, false, 0},
      {0, false, 0},
  };
  for (const auto& Case : Cases) {
    // Exactly the capacity, so that a write past it is caught.
    std::vector<BYTE> Out(Case.Capacity);
    UINT Size = 12345;
    EXPECT_EQ(List.WriteCompressed(SaveFlags, Out.data(), Case.Capacity, Size), (UBOOL)Case.bOk) << Case.Capacity;
    EXPECT_EQ(Size, Case.OutSize) << Case.Capacity;
  }
}

TEST(SaveLoadArchiveRecords, DamagedOrHostileFilesFailToLoad) {
  ArchiveChunkedData List;
  WriteAll(List, Pattern(70000));
  const std::vector<BYTE> File = Save(List);
  // Start of the second record; Padded is the first padding byte behind its stream. The edits
  // below capture both by reference.
  const size_t Second = RecordLength(File, 0);
  const size_t Padded = Second + 40 + Word(File, Second + 32);
  ASSERT_LT(Padded, File.size());

  using FEdit = std::function<void(std::vector<BYTE>&)>;
  const struct {
    const char* Name;
    FEdit Edit;
    bool bLoads;
  } Cases[] = {
      {"untouched", [](std::vector<BYTE>&) {}, true},
      {"bytes 4 to 7", [](std::vector<BYTE>& F) { SetWord(F, 4, 0x12345678); }, true},
      {"padding", [&](std::vector<BYTE>& F) { F[Padded] = 0x5A; }, true},
      {"last record's padding missing", [&](std::vector<BYTE>& F) { F.resize(Padded); }, true},
      {"version 7", [](std::vector<BYTE>& F) { ForgeHeaderWord(F, 0, 0, 7); }, true},
      {"version 5", [](std::vector<BYTE>& F) { ForgeHeaderWord(F, 0, 0, 5); }, false},
      {"header CRC", [](std::vector<BYTE>& F) { F[0] ^= 1; }, false},
      {"compressed byte", [](std::vector<BYTE>& F) { F[60] ^= 0x10; }, false},
      {"compressed byte of the last record", [&](std::vector<BYTE>& F) { F[Second + 41] ^= 0x10; }, false},
      {"truncated in the last record's data", [&](std::vector<BYTE>& F) { F.resize(Padded - 1); }, false},
      {"truncated in the last record's header", [&](std::vector<BYTE>& F) { F.resize(Second + 20); }, false},
      {"stray bytes after the last record", [](std::vector<BYTE>& F) { F.resize(F.size() + 8, 0); }, false},
      {"compressedSize past the end", [](std::vector<BYTE>& F) { ForgeHeaderWord(F, 0, 24, 0xFFFFFFF0u); }, false},
      {"chunkSize 4 GiB", [](std::vector<BYTE>& F) { ForgeHeaderWord(F, 0, 12, 0xFFFFFFFFu); }, false},
      {"chunkSize 128 KiB", [](std::vector<BYTE>& F) { ForgeHeaderWord(F, 0, 12, 131072); }, false},
      {"chunkSize not a power of two", [&](std::vector<BYTE>& F) { ForgeHeaderWord(F, Second, 12, 5000); }, false},
      {"chunkSize below 2 KiB", [&](std::vector<BYTE>& F) {
         // Both sizes are lowered, because 4528 used bytes in a 1024-byte chunk would already
         // break the rule that usedSize stays within chunkSize.
         ForgeHeaderWord(F, Second, 12, 1024);
         ForgeHeaderWord(F, Second, 16, 1024);
       }, false},
      {"usedSize above chunkSize", [](std::vector<BYTE>& F) { ForgeHeaderWord(F, 0, 16, 65540); }, false},
      {"usedSize below the header", [](std::vector<BYTE>& F) { ForgeHeaderWord(F, 0, 16, 31); }, false},
      {"usedSize not what the data holds", [](std::vector<BYTE>& F) { ForgeHeaderWord(F, 0, 16, 60000); }, false},
      {"next index past the list", [](std::vector<BYTE>& F) { ForgeHeaderWord(F, 0, 8, 2); }, false},
      {"next index negative", [](std::vector<BYTE>& F) { ForgeHeaderWord(F, 0, 8, (UINT)-2); }, false},
      {"chain loops", [&](std::vector<BYTE>& F) { ForgeHeaderWord(F, Second, 8, 0); }, false},
  };
  for (const auto& Case : Cases) {
    std::vector<BYTE> Edited = File;
    Case.Edit(Edited);
    ArchiveChunkedData Loaded;
    EXPECT_EQ(Load(Loaded, Edited), (UBOOL)Case.bLoads) << Case.Name;
    if (Case.bLoads) {
      EXPECT_EQ(ReadAll(Loaded, 70000), Pattern(70000)) << Case.Name;
    }
  }
  // One flipped bit in any of the 32 header bytes, with the CRC left as it was, must refuse the
  // file. Bytes 4 to 7 are outside that CRC, which is why the table's edit of them still loads.
  for (size_t Offset = 8; Offset < 40; ++Offset) {
    std::vector<BYTE> Edited = File;
    Edited[Offset] ^= 0x01;
    ArchiveChunkedData Loaded;
    EXPECT_FALSE(Load(Loaded, Edited)) << "header byte " << Offset;
  }
  ArchiveChunkedData Misaligned;
  // Input that does not start on an 8-byte boundary is refused before any chunk is made. Writing
  // to such a buffer is a fatal report instead.
  EXPECT_FALSE(Load(Misaligned, File, 4));
  EXPECT_EQ(Misaligned.Num(), 0);
}

TEST(SaveLoadArchiveRecords, ABadRecordKeepsTheChunksBeforeIt) {
  ArchiveChunkedData List;
  WriteAll(List, Pattern(70000));
  std::vector<BYTE> File = Save(List);
  // Damages the second byte of the second record's stream and leaves the first record whole.
  File[RecordLength(File, 0) + 41] ^= 0x10;
  ArchiveChunkedData Loaded;
  EXPECT_FALSE(Load(Loaded, File));
  // A failed load does not empty the list, so callers have to go by the return value and not by
  // the number of chunks.
  ASSERT_EQ(Loaded.Num(), 1);
  EXPECT_EQ(Loaded.mChunks[0]->Header->usedSize, 65536u);
}

TEST(SaveLoadArchiveRecords, AShortSaveFailsToReadInsteadOfEndingTheGame) {
  // The CRCs hold, but the stream is shorter than what its reader goes on to read.
  ArchiveChunkedData List;
  WriteAll(List, Pattern(70000));
  ArchiveChunkedData Loaded;
  ASSERT_TRUE(Load(Loaded, Save(List)));
  ArchiveChunkedReader Reader(&Loaded);
  std::vector<BYTE> Buffer(70100, 0xEE);
  // The file's 70000 bytes arrive, the other 100 are set to zero over the 0xEE, and the reader
  // turns to its error state. The same overrun on a list built in memory is a fatal report.
  Reader.Serialize(Buffer.data(), 70100);
  EXPECT_TRUE(Reader.IsError());
  EXPECT_EQ(std::vector<BYTE>(Buffer.begin(), Buffer.begin() + 70000), Pattern(70000));
  EXPECT_EQ(std::vector<BYTE>(Buffer.begin() + 70000, Buffer.end()), std::vector<BYTE>(100, 0));
  INT After = -1;
  // The error lasts: later reads give zeros, here replacing the -1, and Close returns false, so a
  // caller may read a whole structure and check once.
  Reader << After;
  EXPECT_EQ(After, 0);
  EXPECT_FALSE(Reader.Close());
}

TEST(SaveLoadArchiveRecords, APositionAFileCannotHaveIsAnErrorAndInTheGamesOwnDataAFatalCheck) {
  ArchiveChunkedData List;
  WriteAll(List, Pattern(70000));
  ArchiveChunkedData Loaded;
  ASSERT_TRUE(Load(Loaded, Save(List)));
  // Past the end, before the first byte, and inside the second chunk's header.
  for (const SQWORD Offset : {(SQWORD)2147421133, (SQWORD)70065, (SQWORD)31, (SQWORD)65536 + 10}) {
    ArchiveChunkedReader Reader(&Loaded);
    // Reading one INT moves the reader to 36, so the check after the refused seek can tell staying
    // put from falling back to the start.
    INT First = 0;
    Reader << First;
    Reader.Seek(Offset);
    EXPECT_TRUE(Reader.IsError()) << Offset;
    EXPECT_EQ(Reader.Tell(), 36) << "the position stays where it was";
    EXPECT_FALSE(Reader.Close());
    // The same offset on the list that was written here and never loaded. Where the list came from
    // decides between an error and a fatal report.
    ArchiveChunkedReader Own(&List);
    EXPECT_EQ(appCaptureFatalReport([&] { Own.Seek(Offset); }), SeekFailure(Offset));
    Own.Close();
  }
  ArchiveChunkedReader Reader(&Loaded);
  Reader.Seek(65536);
  EXPECT_FALSE(Reader.IsError()) << "the end of the first chunk is a position";
  EXPECT_TRUE(Reader.Close());
}

// A file of minimal records (zlib's 8-byte stream of nothing), each claiming a 64 KiB chunk and
// using _UsedSize bytes of zeros, all CRCs right.
std::vector<BYTE> ClaimingRecords(INT _Count, UINT _UsedSize) {
  // _UsedSize must be at least 32, as anything less would wrap around in this subtraction.
  const uLong DataSize = _UsedSize - 32;
  // The extra byte keeps data() pointing at real storage when DataSize is 0.
  const std::vector<BYTE> Zeros(DataSize + 1, 0);
  std::vector<BYTE> Record(40 + compressBound(DataSize), 0);
  // compress2 takes the room available in StreamSize and returns the length it used, which the
  // lines below depend on.
  uLongf StreamSize = (uLongf)(Record.size() - 40);
  EXPECT_EQ(compress2(Record.data() + 40, &StreamSize, Zeros.data(), DataSize, 9), Z_OK);
  Record.resize((40 + StreamSize + 7) & ~(size_t)7);
  // Chunk 0 ends its own chain with INDEX_NONE, and so does every copy, which lets the one record
  // be repeated any number of times without fixing up indices.
  const ArchiveChunkHeader Header = {6,          ArchiveCrc(Zeros.data(), (INT)DataSize),
                                     INDEX_NONE, 65536,
                                     _UsedSize,  ArchiveCrc(Record.data() + 40, (INT)StreamSize),
                                     (UINT)StreamSize, 0};
  memcpy(Record.data() + 8, &Header, sizeof(Header));
  SetWord(Record, 0, ArchiveCrc(Record.data() + 8, 32));
  std::vector<BYTE> File;
  for (INT i = 0; i < _Count; ++i) File.insert(File.end(), Record.begin(), Record.end());
  return File;
}

TEST(SaveLoadArchiveRecords, ALoadAllocatesWhatTheFileHoldsAndKeepsTheSizesItStates) {
  // 2 MB of records claiming 64 KiB chunks for no data: each allocates its header.
  ArchiveChunkedData Loaded;
  // Each record is 40 + 8 = 48 bytes, so 43690 of them come to 2,097,120, just under 2 MiB.
  ASSERT_TRUE(Load(Loaded, ClaimingRecords(43690, 32)));
  ASSERT_EQ(Loaded.Num(), 43690);
  SQWORD Allocated = 0;
  for (const ArchiveChunk* Chunk : Loaded.mChunks) Allocated += Chunk->BufferSize;
  // Allocation follows usedSize, 32 bytes a chunk and 1,398,080 in all. Going by the stated
  // chunkSize would take 64 KiB for every one of them.
  EXPECT_EQ(Allocated, 43690 * 32);
  EXPECT_EQ(Loaded.mChunks[0]->Header->chunkSize, 65536u);

  // A 4096-byte chunk with 1032 bytes used reads back as a 4096-byte chunk holding 1032, and a
  // re-save writes it as the file had it.
  ArchiveChunkedData List;
  WriteAll(List, Pattern(2000));
  // 2000 bytes plus the header use 2032 of a 2048-byte chunk; Grow doubles the chunk without
  // adding data, so chunkSize and usedSize lie far apart in the file.
  List.mChunks[0]->Grow(4096);
  std::vector<BYTE> File = Save(List);
  ASSERT_EQ(Word(File, 8 + 16), 2032u);
  ArchiveChunkedData Again;
  ASSERT_TRUE(Load(Again, File));
  EXPECT_EQ(Again.mChunks[0]->Header->chunkSize, 4096u);
  // 2032 is already a multiple of 8, so the buffer is exactly that long while chunkSize keeps the
  // 4096 the file states.
  EXPECT_EQ(Again.mChunks[0]->BufferSize, 2032u);
  EXPECT_EQ(ReadAll(Again, 2000), Pattern(2000));
  EXPECT_EQ(Word(Save(Again), 8 + 12), 4096u);
  // Written to, it takes more of its room and keeps what it held.
  Again.mChunks[0]->Reserve(3000);
  EXPECT_EQ(Again.mChunks[0]->BufferSize, 4096u);
  EXPECT_EQ(Again.mChunks[0]->Header->chunkSize, 4096u);
  EXPECT_EQ(ReadAll(Again, 2000), Pattern(2000));
  EXPECT_NE(appCaptureFatalReport([&] { Again.mChunks[0]->Reserve(4097); }).find("cannot hold 4097"), std::string::npos);
}

TEST(SaveLoadArchiveRecords, ALoadThatWouldTakeTooMuchMemoryFailsBeforeTakingIt) {
  // 16,384 records of a 64 KiB chunk of zeros in about 2 MB: a gigabyte unpacked.
  const std::vector<BYTE> File = ClaimingRecords(16384, 65536);
  ASSERT_LE(File.size(), 2u << 20);
  ArchiveChunkedData Loaded;
  EXPECT_FALSE(Load(Loaded, File));
  // The chunks loaded before the refusal are still in the list, and together they must stay within
  // the bound.
  SQWORD Allocated = 0;
  for (const ArchiveChunk* Chunk : Loaded.mChunks) Allocated += Chunk->BufferSize;
  EXPECT_LE(Allocated, (SQWORD)AR_COMPRESSED_MAX_USED_BYTES);
  // Within the caller's bound the same records load.
  ArchiveChunkedData Fewer;
  // 16 such records unpack to 1 MiB.
  EXPECT_TRUE(Load(Fewer, ClaimingRecords(16, 65536)));
  EXPECT_EQ(Fewer.Num(), 16);
}

TEST(SaveLoadArchiveFatalChecks, ProgrammingErrorsAreReported) {
  ArchiveChunkedData List;
  WriteAll(List, Pattern(100));
  {
    ArchiveChunkedReader Reader(&List);
    std::vector<BYTE> Buffer(101);
    // The capture returns the report's text and lets the test go on, so the reader still has to be
    // closed afterwards.
    EXPECT_EQ(appCaptureFatalReport([&] { Reader.Serialize(Buffer.data(), 101); }), "Read too much data!");
    UObject* Object = nullptr;
    EXPECT_EQ(appCaptureFatalReport([&] { Reader << Object; }), "UObject are not supported for this archive.");
    Reader.Close();
  }
  {
    ArchiveChunkedData Empty;
    ArchiveChunkedReader Reader(&Empty);
    BYTE Byte;
    EXPECT_EQ(appCaptureFatalReport([&] { Reader << Byte; }), "Reading from an empty chunk list");
    EXPECT_EQ(appCaptureFatalReport([&] { Reader.Seek(32); }), "Invalid offset: 32");
    Reader.Close();
  }
  alignas(8) BYTE Out[256];
  UINT Size = 0;
  // Out is aligned to 8, so Out + 4 is certain not to be.
  EXPECT_EQ(appCaptureFatalReport([&] { List.WriteCompressed(SaveFlags, Out + 4, 200, Size); }),
            "HeaderCrc must be aligned on 8 bytes");

  ArchiveChunkedData Chain;
  WriteAll(Chain, Pattern(70000));
  // A chunk that already has a successor may not grow, because every position behind it in the
  // chain would shift.
  EXPECT_EQ(appCaptureFatalReport([&] { Chain.mChunks[0]->Grow(131072); }), "!Header || Header->nextChunkIndex == INDEX_NONE");
  // The second chunk has 8192 bytes already; growing needs a strictly larger size.
  EXPECT_EQ(appCaptureFatalReport([&] { Chain.mChunks[1]->Grow(8192); }), "_NewChunkSize > BufferSize");
  EXPECT_EQ(appCaptureFatalReport([&] { Chain.GetChunk(2); }), "Chunk index 2 outside a list of 2");
}

TEST_F(SaveLoadArchiveStreams, SeekRefusesPositionsOffTheStream) {
  // Before the first header, inside the second chunk's header, past the end.
  const SQWORD Bad[] = {0, 31, 65537, 65567, 65536 + 4528 + 1};
  ArchiveChunkedReader Reader(&List);
  for (SQWORD Offset : Bad) {
    EXPECT_EQ(appCaptureFatalReport([&] { Reader.Seek(Offset); }), SeekFailure(Offset));
  }
  Reader.Close();
  ArchiveChunkedData Written;
  ArchiveChunkedWriter Writer(&Written);
  // Nothing written yet: no position to go to.
  EXPECT_EQ(appCaptureFatalReport([&] { Writer.Seek(32); }), "Invalid offset: 32");
  Writer.Serialize((void*)Bytes.data(), (SQWORD)Bytes.size());
  EXPECT_EQ(appCaptureFatalReport([&] { Writer.Seek(31); }), "_Offset >= sizeof(ArchiveChunkHeader)");
  // The writer may seek into the room its last chunk has left.
  Writer.Seek(65536 + 8192);
  EXPECT_EQ(Writer.Tell(), 65536 + 8192);
  // A writer's limit is its last chunk's buffer, 65536 + 8192 = 73728, whereas a reader of the
  // same data stops at the used end, 70064.
  EXPECT_EQ(appCaptureFatalReport([&] { Writer.Seek(65536 + 8192 + 1); }), "Invalid offset: 73729");
  Writer.Close();
}

TEST_F(SaveLoadArchiveStreams, AWriterOnAFilledListStartsAChainOfItsOwn) {
  const std::vector<BYTE> More = Pattern(70000, 5);
  // A copy of the whole first chunk, header included, to show later that neither its data nor its
  // link was touched.
  const std::vector<BYTE> FirstChunk(List.mChunks[0]->Buffer, List.mChunks[0]->Buffer + 65536);
  ArchiveChunkedWriter Writer(&List);
  // The new chain has no chunk until the first write, so there is no index to give yet.
  EXPECT_EQ(Writer.GetFirstChunkIndex(), INDEX_NONE);
  EXPECT_EQ(Writer.Tell(), 32);
  Writer.Serialize((void*)More.data(), (SQWORD)More.size());
  EXPECT_EQ(Writer.GetFirstChunkIndex(), 2);
  // Positions count along its own chain.
  EXPECT_EQ(Writer.Tell(), PositionOf(69999) + 1);
  // For a writer the total takes in the last chunk's whole buffer, so it is larger than Tell at
  // the end of the data.
  EXPECT_EQ(Writer.TotalSize(), 65536 + 8192);
  // 32 is the start of the writer's own chain, chunk 2 of the list; going to the list's first
  // chunk would overwrite the older stream.
  Writer.Seek(32);
  INT Patch = 0x01020304;
  Writer << Patch;
  EXPECT_TRUE(Writer.Close());

  ASSERT_EQ(List.Num(), 4);
  EXPECT_EQ(List.mChunks[1]->Header->nextChunkIndex, INDEX_NONE) << "the first chain does not run on into the new one";
  EXPECT_EQ(List.mChunks[2]->Header->nextChunkIndex, 3);
  EXPECT_EQ(List.mChunks[3]->Header->nextChunkIndex, INDEX_NONE);
  EXPECT_EQ(std::vector<BYTE>(List.mChunks[0]->Buffer, List.mChunks[0]->Buffer + 65536), FirstChunk);
  EXPECT_EQ(ReadAll(List, 70000), Bytes);
  EXPECT_EQ(memcmp(List.mChunks[2]->Data, &Patch, 4), 0);
  // 65500 is the first chunk's 65504 data bytes less the 4 patched ones.
  EXPECT_EQ(memcmp(List.mChunks[2]->Data + 4, More.data() + 4, 65500), 0);
  EXPECT_EQ(memcmp(List.mChunks[3]->Data, More.data() + 65504, 70000 - 65504), 0);
}

// Checks that end the process at once: a destructor cannot hand a report back.
TEST(SaveLoadArchiveFatalChecksDeathTest, DestroyingWhatIsStillInUseEndsTheGame) {
  // EXPECT_DEATH runs its statement in a child process, so the list made here survives and serves
  // all three cases.
  ArchiveChunkedData List;
  WriteAll(List, Pattern(100));
  EXPECT_DEATH(
      {
        NoCoreDumps();
        ArchiveChunkedReader Reader(&List);
      },
      "Missing call to Close\\(\\)");
  EXPECT_DEATH(
      {
        NoCoreDumps();
        ArchiveChunkedWriter Writer(&List);
      },
      "Missing call to Close\\(\\)");
  // The list still holds its reference, so the count is 1 when the chunk's destructor checks for
  // 0.
  EXPECT_DEATH(
      {
        NoCoreDumps();
        delete List.mChunks[0];
      },
      "RefCount\\.GetValue\\(\\) == 0");
}

}  // namespace
