// Tagged properties written through the chunked save archive, whose positions skip a chunk header
// where one chunk ends and the next begins.
#include "ObjectTestClasses.h"
#include "SaveLoadArchive/ArchiveChunk.h"
#include "SaveLoadArchive/ArchiveStreams.h"

#include "UnErrors.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class SaveLoadArchiveTaggedProperties : public FObjectTest {};

TEST_F(SaveLoadArchiveTaggedProperties, ARecordAcrossTheFirstChunksEndReadsBack) {
  FTestRecordOld Record;
  Record.Health = 77;
  Record.Label = "kept across chunks";
  Record.Removed = 5;
  Record.Retyped = 9;
  UStruct* Struct = TStructTraits<FTestRecordOld>::StaticStruct();
  // Every place of the record's tags and sizes against the end of the first 64 KiB chunk.
  for (INT Filler = 65504 - 160; Filler <= 65504; ++Filler) {
    SCOPED_TRACE(Filler);
    const std::vector<BYTE> Bytes(Filler, BYTE(Filler));
    ArchiveChunkedData List;
    std::string Failure;
    {
      ArchiveChunkedWriter Writer(&List);
      Writer.Serialize((void*)Bytes.data(), Filler);
      Failure = appCaptureFatalReport([&] { Struct->SerializeTaggedProperties(Writer, reinterpret_cast<BYTE*>(&Record)); });
      INT Closing = 0x5EA1ED;
      Writer << Closing;
      Writer.Close();
    }
    ASSERT_EQ(Failure, "");
    ASSERT_EQ(List.Num(), 2);
    ArchiveChunkedReader Reader(&List);
    std::vector<BYTE> Back(Filler);
    Reader.Serialize(Back.data(), Filler);
    FTestRecordOld Loaded;
    Struct->SerializeTaggedProperties(Reader, reinterpret_cast<BYTE*>(&Loaded));
    INT Closing = 0;
    Reader << Closing;
    EXPECT_FALSE(Reader.IsError());
    EXPECT_TRUE(Reader.AtEnd());
    EXPECT_EQ(Closing, 0x5EA1ED);
    EXPECT_EQ(Loaded.Health, 77);
    EXPECT_EQ(Loaded.Label, Record.Label);
    EXPECT_EQ(Loaded.Removed, 5);
    EXPECT_EQ(Loaded.Retyped, 9);
    Reader.Close();
  }
}

}  // namespace
