/*
 * Moves bytes between memory, streams and files. Memory buffers are linked into a chain that reads
 * like a stream and can drop nodes once they are used up. The buffered reader fills such a chain
 * from its source in chunks, serves reads and short seeks from it, and can turn bytes into
 * characters through a decoder. File output goes directly to system calls, and CopyStream pumps a
 * source into a writer block by block. Raw blocks come from ZObject::Allocate and must go back
 * through ZObject::Free.
 */
#include "ZBufferedReader.h"
#include "ZCharsetDecoder.h"
#include "ZFileOutputStream.h"
#include "ZMemoryBuffer.h"
#include "ZStream.h"
#include "ZStringBuilder.h"

#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// ---- a buffer ----

ZMemoryBuffer::~ZMemoryBuffer() { Release(); }

// The block may be borrowed: only with _bOwned does Release free it. A block held before is not
// freed here.
void ZMemoryBuffer::Init(uint8_t* _Data, uint64_t _Capacity, uint64_t _Written, bool _bOwned) {
  mData = mReadPointer = _Data;
  mCapacity = _Capacity;
  mWritten = mAvailable = _Written;
  mOwned = _bOwned;
}

void ZMemoryBuffer::AllocateData(uint64_t _Capacity, const void* _Source, uint64_t _Count) {
  Init(static_cast<uint8_t*>(ZObject::Allocate(_Capacity, "ZMemoryBuffer::AllocateData")), _Capacity, 0, true);
  if (_Source) Write(_Source, _Count);
}

uint64_t ZMemoryBuffer::Write(const void* _Bytes, uint64_t _Count) {
  const uint64_t Room = mCapacity - mWritten;
  // Clipped to the room left: with capacity 10 and 8 written, a request for 5 copies 2.
  const uint64_t Count = _Count < Room ? _Count : Room;
  if (Count) memcpy(mData + mWritten, _Bytes, Count);
  mWritten += Count;
  mAvailable += Count;
  return Count;
}

uint64_t ZMemoryBuffer::Read(void* _Destination, uint64_t _Count) {
  const uint64_t Count = _Count < mAvailable ? _Count : mAvailable;
  if (Count) memcpy(_Destination, mReadPointer, Count);
  mReadPointer += Count;
  mAvailable -= Count;
  return Count;
}

uint64_t ZMemoryBuffer::PutBack(uint64_t _Count) {
  const uint64_t Read = mWritten - mAvailable;
  const uint64_t Count = _Count < Read ? _Count : Read;
  mReadPointer -= Count;
  mAvailable += Count;
  return Count;
}

// Hands the block to the caller, who must free it if *_OutOwned is set; forgetting it here keeps
// Release from freeing it again.
bool ZMemoryBuffer::Detach(uint8_t** _OutData, uint64_t* _OutCapacity, uint64_t* _OutWritten, bool* _OutOwned) {
  if (!_OutData || !_OutCapacity || !_OutWritten || !_OutOwned) return false;
  *_OutData = mData;
  *_OutCapacity = mCapacity;
  *_OutWritten = mWritten;
  *_OutOwned = mOwned;
  mData = mReadPointer = nullptr;
  mCapacity = mWritten = mAvailable = 0;
  mOwned = false;
  return true;
}

// Frees the block and cuts the node off from its successor, which is returned; a caller that
// ignores the result loses the rest of the chain.
ZMemoryBuffer* ZMemoryBuffer::Release() {
  if (mOwned) ZObject::Free(mData);
  mData = mReadPointer = nullptr;
  mCapacity = mWritten = mAvailable = 0;
  mOwned = false;
  ZMemoryBuffer* Next = mNext;
  mNext = nullptr;
  return Next;
}

// Deletes the followers but only empties this node, which its holder must still delete.
void ZMemoryBuffer::ReleaseAll() {
  ZMemoryBuffer* Next = Release();
  while (Next) {
    ZMemoryBuffer* After = Next->Release();
    delete Next;
    Next = After;
  }
}

// ---- the chain ----

const ZStreamClass ZMemoryBufferChain::Class = {"ZMemoryBufferChain"};

ZMemoryBufferChain::~ZMemoryBufferChain() {
  if (mHead) {
    mHead->ReleaseAll();
    delete mHead;
  }
}

uint64_t ZMemoryBufferChain::Read(void* _Destination, uint64_t _Count) {
  if (!mHead) return 0;
  uint8_t* Out = static_cast<uint8_t*>(_Destination);
  uint64_t Copied = 0;
  while (mCurrent && Copied < _Count) {
    Copied += mCurrent->Read(Out + Copied, _Count - Copied);
    // A drained node is left at once, even if the request is already met. With mDiscard it is
    // freed, so its bytes cannot be sought back.
    if (mCurrent->mAvailable == 0 && mDiscard) {
      ZMemoryBuffer* Next = mCurrent->Release();
      delete mCurrent;
      mCurrent = Next;
    } else if (mCurrent->mAvailable == 0) {
      mCurrent = mCurrent->mNext;
    } else {
      break;
    }
  }
  if (mDiscard) mHead = mCurrent;
  return Copied;
}

bool ZMemoryBufferChain::Skip(int32_t _Count) {
  if (_Count < 0) return false;
  uint8_t Scratch[4096];
  while (_Count > 0) {
    int64_t Want = _Count < 4096 ? _Count : 4096;
    const int64_t Left = Available();
    if (Left < Want) Want = Left;
    const uint64_t Got = Want > 0 ? Read(Scratch, (uint64_t)Want) : 0;
    // Running out counts as failure, but what was skipped stays skipped: Skip(10) with 6 left
    // consumes the 6 and returns false.
    if (!Got) return false;
    _Count -= (int32_t)Got;
  }
  return true;
}

void ZMemoryBufferChain::SkipAll() {
  for (int64_t Left = Available(); Left > 0; Left = Available()) {
    if (!Skip(Left > 0x40000000 ? 0x40000000 : (int32_t)Left)) break;
  }
}

bool ZMemoryBufferChain::Rewind() {
  if (!mHead) return false;
  for (ZMemoryBuffer* Node = mHead; Node; Node = Node->mNext) Node->RewindRead();
  mCurrent = mHead;
  return true;
}

bool ZMemoryBufferChain::Seek(int64_t _Position) {
  const int64_t Here = Position();
  if (_Position >= Here && _Position <= Size()) return Skip((int32_t)(_Position - Here));
  if (_Position > Size()) return false;
  return mHead && mHead->PutBack((uint64_t)(Here - _Position)) != 0;
}

int64_t ZMemoryBufferChain::Size() {
  int64_t Total = 0;
  for (ZMemoryBuffer* Node = mHead; Node; Node = Node->mNext) Total += (int64_t)Node->mWritten;
  return Total;
}

int64_t ZMemoryBufferChain::Available() {
  int64_t Total = 0;
  for (ZMemoryBuffer* Node = mCurrent; Node; Node = Node->mNext) Total += (int64_t)Node->mAvailable;
  return Total;
}

// Counted from the first byte still held, not from the start of the stream: with mDiscard, two
// full nodes of 8 bytes and 10 bytes read, Size is 8, Available 6 and the position 2.
int64_t ZMemoryBufferChain::Position() { return Size() - Available(); }
bool ZMemoryBufferChain::IsEof() { return Available() == 0; }

// The chain takes the node over and deletes it later, so it must come from new.
void ZMemoryBufferChain::AppendNode(ZMemoryBuffer* _Node) {
  if (!mHead) {
    mHead = mCurrent = _Node;
    return;
  }
  ZMemoryBuffer* Last = mHead;
  while (Last->mNext) Last = Last->mNext;
  Last->mNext = _Node;
  if (!mCurrent) mCurrent = _Node;
}

uint64_t ZMemoryBufferChain::NodeCount() const {
  uint64_t Count = 0;
  for (ZMemoryBuffer* Node = mHead; Node; Node = Node->mNext) ++Count;
  return Count;
}

uint64_t ZMemoryBufferChain::AppendFromStream(ZInputStream* _Source, uint64_t _Maximum) {
  if (!_Source) return 0;
  int64_t Available = _Source->Available();
  if (Available == 0) return 0;
  uint64_t Want = Available < 0 ? _Maximum : (uint64_t)Available;
  if (Want > _Maximum) Want = _Maximum;
  if (!Want) return 0;
  uint8_t* Block = static_cast<uint8_t*>(ZObject::Allocate(Want, "ZMemoryBufferChain::AppendFromStream"));
  const uint64_t Got = _Source->Read(Block, Want);
  if (!Got) {
    ZObject::Free(Block);
    return 0;
  }
  ZMemoryBuffer* Last = mHead;
  while (Last && Last->mNext) Last = Last->mNext;
  // Only an owned block may be filled up; a borrowed one belongs to someone else. With 3 bytes of
  // room and 8 read, 3 go into the tail and 5 into a new node.
  if (Last && Last->mOwned && Last->mCapacity != Last->mWritten) {
    const uint64_t Fitted = Last->Write(Block, Got);
    if (Fitted < Got) {
      ZMemoryBuffer* Rest = new ZMemoryBuffer;
      Rest->AllocateData(Got - Fitted, Block + Fitted, Got - Fitted);
      AppendNode(Rest);
    }
    if (!mCurrent) mCurrent = Last;
    ZObject::Free(Block);
  } else {
    ZMemoryBuffer* Node = new ZMemoryBuffer;
    // The node takes Block over without a copy; the slack of Want - Got bytes can be filled by a
    // later append.
    Node->Init(Block, Want, Got, true);
    AppendNode(Node);
  }
  return Got;
}

// ---- the reader ----

const ZStreamClass ZBufferedReader::Class = {"ZBufferedReader"};

ZBufferedReader::ZBufferedReader(ZInputStream* _Source, uint64_t _Chunk, bool _bOwnsSource)
    : mSource(_Source), mChunk(_Chunk), mOwnsSource(_bOwnsSource) {}

ZBufferedReader::~ZBufferedReader() {
  delete mDecoder;
  if (mOwnsSource) delete mSource;
}

uint64_t ZBufferedReader::Refill() { return mBuffer.AppendFromStream(mSource, mChunk); }

uint64_t ZBufferedReader::Read(void* _Destination, uint64_t _Count) {
  if ((uint64_t)mBuffer.Available() >= _Count) {
    mBuffer.Read(_Destination, _Count);
    if (mBuffer.IsEof()) Refill();
    return _Count;
  }
  uint64_t Got = mBuffer.Read(_Destination, _Count);
  // What the buffer lacks comes straight from the source: with 30 bytes held, a read of 50 takes
  // 20 past the buffer, then refills.
  if (Got < _Count && mSource) Got += mSource->Read(static_cast<uint8_t*>(_Destination) + Got, _Count - Got);
  if (!Got) return 0;
  Refill();
  return Got;
}

void ZBufferedReader::SkipAll() {
  mBuffer.SkipAll();
  if (mSource) mSource->SkipAll();
}

bool ZBufferedReader::Skip(int32_t _Count) {
  if (_Count < 0) return false;
  if (_Count == 0) return true;
  const int64_t Held = mBuffer.Available();
  if (Held >= _Count) return mBuffer.Skip(_Count);
  mBuffer.SkipAll();
  if (!Refill()) return false;
  return Skip(_Count - (int32_t)Held);
}

bool ZBufferedReader::Rewind() { return Seek(0); }

bool ZBufferedReader::Seek(int64_t _Position) {
  if (_Position == Position()) return true;
  if (!mSource) return false;
  const int64_t SourcePosition = mSource->Position();
  if (_Position >= SourcePosition) {
    mBuffer.SkipAll();
    const bool bSeeked = mSource->Seek(_Position);
    Refill();
    return bSeeked;
  }
  if (_Position < SourcePosition - mBuffer.Size()) {
    if (!mSource->Rewind()) return false;
    mBuffer.SkipAll();
    Refill();
    return Seek(_Position);
  }
  // The buffer covers the stretch just before the source's position: with the source at 100 and 40
  // bytes held, it spans 60 to 99, and position 75 is offset 15.
  mBuffer.Seek(_Position + mBuffer.Size() - SourcePosition);
  return true;
}

int64_t ZBufferedReader::Size() { return mSource ? mSource->Size() : mBuffer.Size(); }

int64_t ZBufferedReader::Available() {
  const int64_t Source = mSource ? mSource->Available() : 0;
  return Source < 0 ? -1 : Source + mBuffer.Available();
}

// The source runs ahead of the reader by the unread bytes: at 100 with 40 unread, the reader is at
// 60.
int64_t ZBufferedReader::Position() { return (mSource ? mSource->Position() : 0) - mBuffer.Available(); }

bool ZBufferedReader::IsEof() { return mBuffer.IsEof() && (!mSource || mSource->IsEof()); }

bool ZBufferedReader::SetDecoder(ZCharsetDecoder* _Decoder) {
  // The reader owns its decoder. The new one is installed even if the refill brings nothing and
  // the result is false.
  delete mDecoder;
  mDecoder = _Decoder;
  return Refill() != 0;
}

uint64_t ZBufferedReader::ReadBack(void* _Destination, uint64_t _Count) {
  if (!_Count) return 0;
  const int64_t Here = Position();
  const int64_t From = (int64_t)_Count >= Here ? 0 : Here - (int64_t)_Count;
  const int64_t WindowStart = (mSource ? mSource->Position() : 0) - mBuffer.Size();
  // Reading starts no earlier than the buffer: at position 80 with the window from 60, a request
  // for 30 asks for the 20 bytes from 60 on, which ends at 80 again.
  const int64_t Start = From > WindowStart ? From : WindowStart;
  if (!Seek(Start)) return 0;
  return Read(_Destination, (uint64_t)(Here - Start));
}

ZString ZBufferedReader::GetCharset() const { return mDecoder ? mDecoder->GetName() : ZString(); }

int32_t ZBufferedReader::ReadChar() {
  for (;;) {
    const int32_t Byte = ReadByte();
    if (Byte < 0) return -1;
    if (!mDecoder) return Byte;
    // A character may take several bytes, so feeding goes on until the decoder has one; input that
    // ends midway gives -1.
    mDecoder->Feed((uint8_t)Byte);
    if (mDecoder->Last() >= 0) return mDecoder->Last();
  }
}

// Ends at byte 10 or at the end of input and drops 13 anywhere in the line. An empty line and the
// end of input look alike, so callers need IsEof to tell them apart.
ZString ZBufferedReader::ReadLine() {
  ZStringBuilder Line(40);
  for (int32_t Char = ReadChar(); Char >= 0 && Char != 10; Char = ReadChar()) {
    if (Char != 13) Line.AppendChar((char)Char);
  }
  return Line.ToString();
}

// ---- files ----

ZFileOutputStream::ZFileOutputStream(const char* _FileName, bool _bAppend) {
  if (!_FileName) {
    mError = 1;
    return;
  }
  mHandle = open(_FileName, O_WRONLY | O_CREAT | O_CLOEXEC | (_bAppend ? 0 : O_TRUNC), 0644);
  if (mHandle < 0) {
    mError = 1;
    return;
  }
  if (_bAppend) {
    // Positioned by lseek rather than O_APPEND, which would force later writes to the end in spite
    // of Seek.
    const off_t End = lseek(mHandle, 0, SEEK_END);
    mPosition = mSize = End > 0 ? End : 0;
  }
}

ZFileOutputStream::~ZFileOutputStream() {
  if (mHandle >= 0) close(mHandle);
}

bool ZFileOutputStream::Write(const void* _Bytes, uint64_t _Count) {
  const ssize_t Written = write(mHandle, _Bytes, _Count);
  if (Written < 0 || (uint64_t)Written != _Count) return false;
  mPosition += (int64_t)_Count;
  if (mPosition > mSize) mSize = mPosition;
  return true;
}

bool ZFileOutputStream::Seek(int64_t _Position) {
  mPosition = _Position;
  return lseek(mHandle, _Position, SEEK_SET) == _Position;
}

// Writes go straight to the system (no buffer of ours), so a line written survives the process.
bool ZFileOutputStream::Flush() { return true; }

// ---- copying ----

bool CopyStream(ZStreamWriter* _Writer, ZInputStream* _Source) {
  if (!_Writer || !_Source) return false;
  int64_t Left = _Source->Available();
  uint8_t* Block = static_cast<uint8_t*>(ZObject::Allocate(32768, "CopyStream"));
  bool bResult = true;
  while (Left != 0) {
    const uint64_t Want = Left < 0 || Left > 32768 ? 32768 : (uint64_t)Left;
    const uint64_t Got = _Source->Read(Block, Want);
    // With a known remainder, a read that brings nothing is a failure.
    if (!Got) {
      // Of unknown length, the copy ends well only when the source has really ended.
      bResult = Left == -1 && _Source->IsEof();
      break;
    }
    if (!_Writer->Write(Block, Got)) {
      bResult = false;
      break;
    }
    Left = _Source->Available();
  }
  ZObject::Free(Block);
  return bResult;
}
