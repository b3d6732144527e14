// The start of a checkpoint's header, the encoding of the persistency's level records inside a
// checkpoint, what a save file's records must be before they are taken, and the persistency
// service letting go of every record when it goes.
#include "GloamCheckpoint.h"
#include "GloamPersistency.h"
#include "SaveLoadArchive/ArchiveStreams.h"
#include "UnArchiveMemory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// The copy stops at the end of the array, so a stream that is too short yields a shorter vector
// and a failed comparison instead of a read out of bounds. The start must not be negative.
std::vector<BYTE> HeaderBytesAt(const TArray<BYTE>& _Bytes, INT _From, INT _Count) {
  std::vector<BYTE> Out;
  for (INT Index = _From; Index < _From + _Count && Index < _Bytes.Num(); ++Index) Out.push_back(_Bytes[Index]);
  return Out;
}

TEST(CheckpointRecordsTest, TheHeaderStartsWithTheVersionAndReportsWhereTheChunkCountGoes) {
  struct FCase {
    UBOOL bSwap;
    std::vector<BYTE> Version;
  };
  // The version is 0x1A, stored lowest byte first without swapping and highest byte first with it.
  const FCase Cases[] = {{FALSE, {0x1A, 0, 0, 0}}, {TRUE, {0, 0, 0, 0x1A}}};
  UCheckpoint* Checkpoint = ConstructObject<UCheckpoint>();
  for (const FCase& Case : Cases) {
    TArray<BYTE> Bytes;
    FMemoryWriter Writer(Bytes);
    Writer.SetByteSwapping(Case.bSwap);
    // Four bytes are written ahead of the header. The reported position must then be 4 + 4 = 8,
    // counted from the start of the archive and not from the start of the header.
    INT Leading = -1;
    Writer << Leading;
    INT Position = -1;
    Checkpoint->WriteHeaderStart(Writer, Position);
    EXPECT_EQ(Position, 8) << Case.bSwap;
    EXPECT_EQ(Bytes.Num(), 12);
    EXPECT_EQ(HeaderBytesAt(Bytes, 4, 4), Case.Version) << Case.bSwap;
    // The chunk count is written as zero, keeping four bytes free at the reported position until
    // the number is known.
    EXPECT_EQ(HeaderBytesAt(Bytes, 8, 4), (std::vector<BYTE>{0, 0, 0, 0})) << Case.bSwap;
  }
}

TEST(CheckpointRecordsTest, OnlyTheVersionFollowedByTheDatasChunkCountIsAccepted) {
  struct FCase {
    const char* What;
    INT Version;
    INT ChunkCount;
    UBOOL bAccepted;
  };
  // A count above the real number of chunks is refused and so is zero; the version has to match
  // exactly.
  const FCase Cases[] = {
      {"as written", UCheckpoint::CHECKPOINT_Version, 1, TRUE},
      {"an older version", 24, 1, FALSE},
      {"a chunk more than the data has", UCheckpoint::CHECKPOINT_Version, 2, FALSE},
      {"no chunk count", UCheckpoint::CHECKPOINT_Version, 0, FALSE},
  };
  UCheckpoint* Checkpoint = ConstructObject<UCheckpoint>();
  for (const FCase& Case : Cases) {
    FChunkedData Chunks;
    {
      // The writer is closed and gone before a reader opens the same chunks.
      ArchiveChunkedWriter Writer(&Chunks);
      INT Version = Case.Version;
      INT Count = Case.ChunkCount;
      Writer << Version << Count;
      Writer.Close();
    }
    // Two words fit in a single chunk, which makes 1 the true count in the cases above.
    ASSERT_EQ(Chunks.Num(), 1);
    ArchiveChunkedReader Reader(&Chunks);
    EXPECT_EQ(Checkpoint->ReadHeaderStart(Reader), Case.bAccepted) << Case.What;
    Reader.Close();
  }
}

// The numbers all differ, so two fields swapped in the encoding would be noticed. No stream is
// attached, as the encoding covers the record's fields and not its data.
FLevelRecord MakeEncodedLevelRecord() {
  FLevelRecord Record;
  Record.LevelName = FName(TEXT("Lvl_Encoded"));
  Record.UnloadTime = 12.5;
  Record.NumActorRecords = 3;
  Record.KismetSize = 40;
  Record.ActorsSize = 60;
  Record.KismetOffset = 100;
  Record.ActorsOffset = 36;
  return Record;
}

TEST(CheckpointRecordsTest, ALevelRecordWrittenAndReadBackKeepsItsCountsAndProtectionAndComesFromTheCheckpoint) {
  FLevelRecord Written = MakeEncodedLevelRecord();
  Written.bProtected = 1;
  Written.bFromCheckpoint = 1;
  TArray<BYTE> Bytes;
  {
    FMemoryWriter Writer(Bytes);
    SerializeLevelRecord(Writer, Written);
    EXPECT_FALSE(Writer.IsError());
  }
  EXPECT_TRUE(Written.bProtected && Written.bFromCheckpoint) << "writing changes nothing";
  // The name's text, five counts and places, one flag word: only the protected bit is stored.
  ASSERT_GE(Bytes.Num(), 24);
  // The length of the name's text is not fixed by the test, so the six words of four bytes after
  // it are found from the end.
  const INT Tail = Bytes.Num() - 24;
  // Both flags were set, yet the last word is 1: that the record came from a checkpoint is not
  // stored.
  EXPECT_EQ(HeaderBytesAt(Bytes, Tail, 24), (std::vector<BYTE>{3, 0, 0, 0, 40, 0, 0, 0, 60, 0, 0, 0, 100, 0, 0, 0, 36, 0, 0, 0,
                                                          1, 0, 0, 0}));

  FLevelRecord Read;
  FMemoryReader Reader(Bytes);
  SerializeLevelRecord(Reader, Read);
  EXPECT_FALSE(Reader.IsError());
  EXPECT_TRUE(Reader.AtEnd());
  EXPECT_EQ(Read.LevelName, Written.LevelName);
  EXPECT_EQ(Read.NumActorRecords, 3);
  EXPECT_EQ(Read.KismetSize, 40);
  EXPECT_EQ(Read.ActorsSize, 60);
  EXPECT_EQ(Read.KismetOffset, 100);
  EXPECT_EQ(Read.ActorsOffset, 36);
  EXPECT_TRUE(Read.bProtected);
  // This flag is set by reading itself, since the bytes do not carry it.
  EXPECT_TRUE(Read.bFromCheckpoint);
  EXPECT_EQ(Read.UnloadTime, 0.0) << "not part of the encoding";
  EXPECT_EQ(Read.RawData, nullptr);
}

TEST(CheckpointRecordsTest, TheStoredFlagWordGivesOnlyTheProtectedBitAndEveryReadComesFromTheCheckpoint) {
  struct FCase {
    DWORD Stored;
    UBOOL bProtected;
  };
  // Bit 1 is ignored: a stored 2 gives no protection, and 3 gives the same as 1.
  const FCase Cases[] = {{0, FALSE}, {1, TRUE}, {2, FALSE}, {3, TRUE}};
  for (const FCase& Case : Cases) {
    FLevelRecord Written = MakeEncodedLevelRecord();
    TArray<BYTE> Bytes;
    {
      FMemoryWriter Writer(Bytes);
      SerializeLevelRecord(Writer, Written);
    }
    // The flag word is the last thing in the encoding, so overwriting the final four bytes changes
    // nothing else.
    std::memcpy(&Bytes[Bytes.Num() - 4], &Case.Stored, 4);
    FLevelRecord Read;
    FMemoryReader Reader(Bytes);
    SerializeLevelRecord(Reader, Read);
    EXPECT_EQ((UBOOL)Read.bProtected, Case.bProtected) << Case.Stored;
    EXPECT_TRUE(Read.bFromCheckpoint) << Case.Stored;
  }
}

TEST(CheckpointRecordsTest, ALevelNameLongerThanAnyNameIsADamagedRecord) {
  TArray<BYTE> Bytes;
  {
    FMemoryWriter Writer(Bytes);
    FString Name;
    // The loop includes its upper bound, giving one character more than the longest name allowed.
    for (INT Char = 0; Char <= FName::MaxNameLength; ++Char) Name += TEXT("x");
    Writer << Name;
    INT Zero = 0;
    // These stand for the five numbers and the flag word. With them present the reader cannot
    // simply run out of bytes, so the error has to come from the name.
    for (INT Word = 0; Word < 6; ++Word) Writer << Zero;
  }
  FLevelRecord Read;
  FMemoryReader Reader(Bytes);
  SerializeLevelRecord(Reader, Read);
  EXPECT_TRUE(Reader.IsError());
  EXPECT_TRUE(Read.LevelName.IsNone());
}

// The smallest stream the persistency writes for a level: the version, an empty actor section.
FChunkedData* MakeEmptyLevelStream(FLevelRecord& _Record) {
  // The new list passes to the caller, who stores it in the record's RawData. It is let go through
  // the record's ReleaseData or by the persistency that takes the record.
  FChunkedData* Chunks = new FChunkedData();
  ArchiveChunkedWriter Writer(Chunks);
  INT Version = UGloamPersistency::RECORD_Version;
  Writer << Version;
  // The actor section starts right behind the version. Its size is taken below as the distance the
  // writer has moved, which is two words or 8 bytes.
  _Record.ActorsOffset = (INT)Writer.Tell();
  INT Count = 0;
  INT Indices = 0;
  Writer << Count << Indices;
  _Record.ActorsSize = (INT)Writer.Tell() - _Record.ActorsOffset;
  _Record.NumActorRecords = 0;
  // There are no level scripts, so their size and place are both zero.
  _Record.KismetSize = 0;
  _Record.KismetOffset = 0;
  Writer.Close();
  return Chunks;
}

TEST(CheckpointRecordsTest, ALevelRecordOfASaveIsTakenOnlyWhenItsCountsAndPlacesFitItsStream) {
  struct FCase {
    const char* What;
    void (*Damage)(FLevelRecord&);
    UBOOL bTaken;
  };
  // The first case is the control. The others each spoil one aspect of a record whose stream stays
  // intact, so a refusal can only come from comparing the record with that stream.
  const FCase Cases[] = {
      {"as written", [](FLevelRecord&) {}, TRUE},
      {"actors past the stream", [](FLevelRecord& R) { R.ActorsSize = 100000; }, FALSE},
      {"actors elsewhere", [](FLevelRecord& R) { R.ActorsOffset = 1000; }, FALSE},
      {"a negative actor size", [](FLevelRecord& R) { R.ActorsSize = -8; }, FALSE},
      {"more actor records than written", [](FLevelRecord& R) { R.NumActorRecords = 2; }, FALSE},
      {"level scripts before the stream", [](FLevelRecord& R) {
         R.KismetOffset = -64;
         R.KismetSize = 4;
       }, FALSE},
  };
  for (const FCase& Case : Cases) {
    FLevelRecord Record;
    Record.LevelName = FName(TEXT("Lvl_Saved"));
    Record.bProtected = 1;
    Record.RawData = MakeEmptyLevelStream(Record);
    // The damage is done after the stream is built, because building it fills in the very fields
    // being changed.
    Case.Damage(Record);
    FChunkedData Save;
    {
      ArchiveChunkedWriter Writer(&Save);
      BYTE Has = 1;
      DWORD Active = 1;
      INT Count = 1;
      // The order has to match what ReadLevelRecords expects: the has-records byte, the active
      // word and the count, then for each record its fields followed by the references to its
      // chunks.
      Writer << Has << Active << Count;
      SerializeLevelRecord(Writer, Record);
      WriteChunkReferences(Writer, *Record.RawData);
      Writer.Close();
    }
    // The writer's own hold on the stream ends here, so the reading below has to work from what
    // the save itself carries.
    Record.ReleaseData();

    ArchiveChunkedReader Reader(&Save);
    UBOOL bHas = FALSE;
    DWORD ActiveWord = 0;
    TArray<FLevelRecord> Records;
    EXPECT_EQ(UCheckpoint::ReadLevelRecords(Reader, bHas, ActiveWord, Records), Case.bTaken) << Case.What;
    // This byte comes before the records, so it is read properly even when a record is then
    // refused.
    EXPECT_TRUE(bHas);
    EXPECT_EQ(Reader.IsError(), !Case.bTaken) << Case.What;
    if (Case.bTaken) {
      ASSERT_EQ(Records.Num(), 1);
      EXPECT_EQ(Records[0].LevelName, FName(TEXT("Lvl_Saved")));
      EXPECT_TRUE(Records[0].bProtected && Records[0].bFromCheckpoint);
      ASSERT_NE(Records[0].RawData, nullptr);
      EXPECT_EQ(Records[0].RawData->Num(), 1);
    } else {
      EXPECT_EQ(Records.Num(), 0) << Case.What << ": nothing of a damaged save is kept";
    }
    // The array does not let go of the streams by itself, so the records that were taken are
    // released by hand. After a refusal there are none.
    for (FLevelRecord& Kept : Records) Kept.ReleaseData();
    Reader.Close();
  }
}

// Protection must not outlast the service. The second list holds the same chunks, so their
// reference counts can still be read after the service has dropped its records.
TEST(CheckpointRecordsTest, ThePersistencyLetsGoOfProtectedRecordsTooWhenItGoes) {
  UGloamPersistency* Persistency = ConstructObject<UGloamPersistency>();
  FChunkedData Held;
  for (INT Index = 0; Index < 2; ++Index) {
    FLevelRecord Record;
    Record.LevelName = FName(Index ? TEXT("Lvl_Guarded") : TEXT("Lvl_Plain"));
    Record.bProtected = Index;
    Record.RawData = MakeEmptyLevelStream(Record);
    // This adds a second holder for the chunk, next to the record's own stream.
    Held.AddChunk(Record.RawData->GetChunk(0));
    // The local record is not released afterwards: its stream now belongs to the entry in the
    // persistency's list.
    Persistency->mPersistentLevels.AddItem(Record);
  }
  Persistency->ConditionalBeginDestroy();
  EXPECT_EQ(Persistency->mPersistentLevels.Num(), 0);
  for (INT Index = 0; Index < Held.Num(); ++Index) {
    // A count of 2 would mean that the stream of that record was still holding its chunk.
    EXPECT_EQ(Held.GetChunk(Index)->RefCount.GetValue(), 1) << "only this list holds the chunk of record " << Index;
  }
}

}  // namespace
