// An input stream that reads ahead from another stream into a chain and decodes characters.
#pragma once

#include "ZMemoryBuffer.h"
#include "ZObject.h"
#include "ZStream.h"

#include <cstdint>

class ZCharsetDecoder;

class ZBufferedReader : public ZObject, public ZTextReader {
public:
  static const ZStreamClass Class;

  ZBufferedReader(ZInputStream* _Source, uint64_t _Chunk, bool _bOwnsSource);
  ~ZBufferedReader() override;
  ZBufferedReader(const ZBufferedReader&) = delete;
  ZBufferedReader& operator=(const ZBufferedReader&) = delete;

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

  bool SetDecoder(ZCharsetDecoder* _Decoder) override;
  uint64_t ReadBack(void* _Destination, uint64_t _Count) override;
  ZString GetCharset() const override;
  // Up to a line feed, carriage returns dropped; an empty string at the end.
  ZString ReadLine() override;
  int32_t ReadChar() override;
  // Reads what the source has now into the buffer (one chunk at most); the bytes read.
  uint64_t Pump() { return Refill(); }
  // The bytes waiting in the buffer.
  uint64_t Buffered() { return (uint64_t)mBuffer.Available(); }

private:
  uint64_t Refill();

  ZCharsetDecoder* mDecoder = nullptr;
  ZMemoryBufferChain mBuffer;
  ZInputStream* mSource;
  uint64_t mChunk;
  bool mOwnsSource;
};
