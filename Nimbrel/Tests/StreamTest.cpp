// The library's buffers, chains, readers and files.
#include "ZBufferedReader.h"
#include "ZCharsetDecoder.h"
#include "ZFileOutputStream.h"
#include "ZMemoryBuffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace {

// Checks the in-memory buffer chain, the buffered reader and the file output stream, using small
// sources whose every byte is known. Text becomes chain nodes sized exactly to their bytes, so
// such a node has no room left for an append. The reader tests pull from a seekable source kept in
// memory, and the copy test gathers its output in a string. Nodes and sources are made with new
// and handed to a chain or reader, and the tests do not delete them afterwards.
ZMemoryBuffer* Node(const char* _Bytes) {
  ZMemoryBuffer* Buffer = new ZMemoryBuffer;
  Buffer->AllocateData(strlen(_Bytes), _Bytes, strlen(_Bytes));
  return Buffer;
}

// A seekable source of fixed bytes.
class FByteSource : public ZObject, public ZInputStream {
public:
  static const ZStreamClass Class;
  explicit FByteSource(std::string _Bytes) : mBytes(std::move(_Bytes)) {}
  // Reads are cut to what is left, so a read near the end is short and one at the end gives 0. The
  // subtraction cannot wrap because mAt never passes the size.
  uint64_t Read(void* _Destination, uint64_t _Count) override {
    const uint64_t Count = std::min<uint64_t>(_Count, mBytes.size() - mAt);
    memcpy(_Destination, mBytes.data() + mAt, Count);
    mAt += Count;
    return Count;
  }
  void SkipAll() override { mAt = mBytes.size(); }
  // Going through Seek lets a negative count step back, and a skip past either end fails without
  // moving.
  bool Skip(int32_t _Count) override { return Seek((int64_t)mAt + _Count); }
  bool Rewind() override { return Seek(0); }
  bool Seek(int64_t _Position) override {
    // The sign is tested before the cast, since a negative position would turn into a huge
    // unsigned one. A position equal to the size is allowed and means the end.
    if (_Position < 0 || (uint64_t)_Position > mBytes.size()) return false;
    mAt = (uint64_t)_Position;
    return true;
  }
  int64_t Size() override { return (int64_t)mBytes.size(); }
  int64_t Available() override { return (int64_t)(mBytes.size() - mAt); }
  int64_t Position() override { return (int64_t)mAt; }
  bool IsEof() override { return mAt == mBytes.size(); }
  const ZStreamClass* GetClass() const override { return &Class; }
  ZString GetClassName() const override { return ZString(Class.mName); }

private:
  std::string mBytes;
  uint64_t mAt = 0;
};
const ZStreamClass FByteSource::Class = {"FByteSource"};

// A reader over a source, as the network streams are read.
struct FReaderOver {
  // The default chunk of 2 makes even very short texts span several fills of the reader.
  explicit FReaderOver(const char* _Bytes, uint64_t _Chunk = 2) {
    Reader = new ZBufferedReader(new FByteSource(_Bytes), _Chunk, true);
  }
  ~FReaderOver() { delete Reader; }
  ZBufferedReader* Reader;
};

struct FCollector : ZStreamWriter {
  bool Write(const void* _Bytes, uint64_t _Count) override {
    Text.append(static_cast<const char*>(_Bytes), _Count);
    return true;
  }
  std::string Text;
};

}  // namespace

TEST(ZMemoryBufferChainTest, ReadsAcrossNodesAndReleasesThemRead) {
  ZMemoryBufferChain Chain;
  Chain.AppendNode(Node("abc"));
  Chain.AppendNode(Node("defg"));
  char Out[8] = {};
  // Five bytes take all of "abc" and "de" from the second node. The used-up node is released, so
  // size and position count from the first node still held: 4 bytes, position 2. Seek(0) now goes
  // back to 'd', not 'a'.
  EXPECT_EQ(Chain.Read(Out, 5), 5u);
  EXPECT_STREQ(Out, "abcde");
  EXPECT_EQ(Chain.NodeCount(), 1u);
  EXPECT_EQ(Chain.Size(), 4);
  EXPECT_EQ(Chain.Available(), 2);
  EXPECT_EQ(Chain.Position(), 2);
  EXPECT_TRUE(Chain.Seek(0));
  EXPECT_EQ(Chain.Available(), 4);
  EXPECT_FALSE(Chain.Seek(9));
  EXPECT_TRUE(Chain.Skip(3));
  // One byte is left, so a skip of 2 fails, yet it uses that byte up: the read after it finds the
  // end.
  EXPECT_FALSE(Chain.Skip(2));
  EXPECT_EQ(Chain.ReadByte(), -1);

  // From a stream: nothing when it has nothing; into the last node's room, then a new node.
  ZMemoryBufferChain Empty, Into;
  EXPECT_EQ(Into.AppendFromStream(&Empty, 100), 0u);
  EXPECT_EQ(Into.NodeCount(), 0u);
  ZMemoryBuffer* Roomy = new ZMemoryBuffer;
  // Room for 4 with 2 in use: "cd" fills this node, and "efg" goes into a new one.
  Roomy->AllocateData(4, "ab", 2);
  Into.AppendNode(Roomy);
  ZMemoryBufferChain Source;
  Source.AppendNode(Node("cdefg"));
  EXPECT_EQ(Into.AppendFromStream(&Source, 100), 5u);
  EXPECT_EQ(Into.NodeCount(), 2u);
  EXPECT_EQ(Into.Read(Out, 8), 7u);
  EXPECT_EQ(std::string(Out, 7), "abcdefg");
}

TEST(ZBufferedReaderTest, LinesAndCharacters) {
  // With chunks of 2 the "\r" and the "\n" can fall into different fills, and must still count as
  // one line end.
  FReaderOver Lines("a\r\nb");
  EXPECT_EQ(std::string(Lines.Reader->ReadLine().CStr()), "a");
  EXPECT_EQ(std::string(Lines.Reader->ReadLine().CStr()), "b");
  // At the end an empty string comes back, not a null one, so only IsEof tells the end from a
  // blank line.
  const ZString End = Lines.Reader->ReadLine();
  EXPECT_FALSE(End.IsNull());
  EXPECT_TRUE(End.IsEmpty());
  EXPECT_TRUE(Lines.Reader->IsEof());

  FReaderOver Utf8("\xC3\xA9z");
  EXPECT_TRUE(Utf8.Reader->SetDecoder(new ZCharsetDecoder("utf-8")));
  EXPECT_STREQ(Utf8.Reader->GetCharset().CStr(), "utf-8");
  // The two bytes C3 A9 decode as (3 << 6) + 0x29 = 0xE9. The position counts bytes, not
  // characters, hence 2.
  EXPECT_EQ(Utf8.Reader->ReadChar(), 0xE9);
  EXPECT_EQ(Utf8.Reader->Position(), 2);
  EXPECT_EQ(Utf8.Reader->ReadChar(), 'z');
  EXPECT_EQ(Utf8.Reader->ReadChar(), -1);

  FReaderOver Bytes("0123456789", 4);
  char Out[8] = {};
  // The first bytes come from the source directly; the read-ahead holds the next four.
  EXPECT_EQ(Bytes.Reader->Read(Out, 2), 2u);
  EXPECT_EQ(Bytes.Reader->Read(Out, 3), 3u);
  EXPECT_EQ(std::string(Out, 3), "234");
  EXPECT_EQ(Bytes.Reader->Position(), 5);
  // Bytes 0 and 1 never entered the window, so of the 4 asked for only "234" can be given again.
  // Reading back does not move the position.
  EXPECT_EQ(Bytes.Reader->ReadBack(Out, 4), 3u) << "only what the window still holds";
  EXPECT_EQ(std::string(Out, 3), "234");
  EXPECT_EQ(Bytes.Reader->Position(), 5);
  EXPECT_TRUE(Bytes.Reader->Skip(2));
  EXPECT_EQ(Bytes.Reader->ReadByte(), '7');
  // Position 1 lies before the bytes that were read ahead, so the source itself has to be able to
  // go back.
  EXPECT_TRUE(Bytes.Reader->Seek(1));
  EXPECT_EQ(Bytes.Reader->ReadByte(), '1');
  EXPECT_EQ(Bytes.Reader->Size(), 10);
}

TEST(ZFileOutputStreamTest, AppendingStartsAtTheEnd) {
  const std::string Path = std::string(getenv("GLOAM_TEST_ROOT")) + "/append.bin";
  { std::ofstream(Path, std::ios::binary) << std::string(100, 'x'); }
  {
    ZFileOutputStream File(Path.c_str(), true);
    EXPECT_EQ(File.IsError(), 0);
    EXPECT_EQ(File.Position(), 100);
    EXPECT_EQ(File.Size(), 100);
    EXPECT_TRUE(File.Write("yz", 2));
    EXPECT_EQ(File.Size(), 102);
  }
  {
    ZFileOutputStream Truncated(Path.c_str(), false);
    EXPECT_EQ(Truncated.Size(), 0);
  }
  ZFileOutputStream Missing("/nonexistent/folder/file", true);
  // A failed open is kept as an error state, and later writes are refused.
  EXPECT_EQ(Missing.IsError(), 1);
  EXPECT_FALSE(Missing.Write("a", 1));

  ZMemoryBufferChain Source;
  // The temporary string ends with this statement and the bytes are read later, so the node must
  // hold its own copy.
  Source.AppendNode(Node(std::string(40000, 'q').c_str()));
  FCollector Collector;
  EXPECT_TRUE(CopyStream(&Collector, &Source));
  EXPECT_EQ(Collector.Text.size(), 40000u);
}
