// Memory buffers and the chain that reads a queue of them as one stream. Every chain of the
// library releases its nodes as soon as they are read empty.
#pragma once

#include "ZObject.h"
#include "ZStream.h"

#include <cstdint>

class ZMemoryBuffer : public ZObject {
public:
  ZMemoryBuffer() = default;
  ~ZMemoryBuffer() override;
  ZMemoryBuffer(const ZMemoryBuffer&) = delete;
  ZMemoryBuffer& operator=(const ZMemoryBuffer&) = delete;

  // Owned data only.
  virtual uint8_t* Data() { return mOwned ? mData : nullptr; }

  void Init(uint8_t* _Data, uint64_t _Capacity, uint64_t _Written, bool _bOwned);
  void AllocateData(uint64_t _Capacity, const void* _Source, uint64_t _Count);
  uint64_t Write(const void* _Bytes, uint64_t _Count);
  uint64_t Read(void* _Destination, uint64_t _Count);
  uint64_t PutBack(uint64_t _Count);
  bool Detach(uint8_t** _OutData, uint64_t* _OutCapacity, uint64_t* _OutWritten, bool* _OutOwned);
  // Frees owned data, empties the node and unlinks it; the old next node.
  ZMemoryBuffer* Release();
  // Releases and deletes every node after this one, then releases this one.
  void ReleaseAll();
  // Back to the start of the bytes.
  void RewindRead() {
    mReadPointer = mData;
    mAvailable = mWritten;
  }

  ZMemoryBuffer* mNext = nullptr;
  uint8_t* mData = nullptr;
  uint8_t* mReadPointer = nullptr;
  uint64_t mCapacity = 0;
  uint64_t mWritten = 0;
  uint64_t mAvailable = 0;
  bool mOwned = false;
};

class ZMemoryBufferChain : public ZObject, public ZInputStream {
public:
  static const ZStreamClass Class;

  ZMemoryBufferChain() = default;
  ~ZMemoryBufferChain() override;
  ZMemoryBufferChain(const ZMemoryBufferChain&) = delete;
  ZMemoryBufferChain& operator=(const ZMemoryBufferChain&) = delete;

  uint64_t Read(void* _Destination, uint64_t _Count) override;
  void SkipAll() override;
  bool Skip(int32_t _Count) override;
  bool Rewind() override;
  bool Seek(int64_t _Position) override;
  int64_t Size() override;
  int64_t Available() override;
  int64_t Position() override;
  bool IsEof() override;
  const ZStreamClass* GetClass() const override { return &Class; }
  ZString GetClassName() const override { return ZString(Class.mName); }

  // The chain takes the node.
  void AppendNode(ZMemoryBuffer* _Node);
  // Reads up to _Maximum of what the source has now; the bytes read.
  uint64_t AppendFromStream(ZInputStream* _Source, uint64_t _Maximum);
  ZMemoryBuffer* Head() const { return mHead; }
  uint64_t NodeCount() const;

private:
  ZMemoryBuffer* mHead = nullptr;
  ZMemoryBuffer* mCurrent = nullptr;
  bool mDiscard = true;
};
