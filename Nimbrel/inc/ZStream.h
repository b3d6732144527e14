// The library's byte streams: the input and output interfaces, the text reader's additions, and
// the copy of a stream into a writer.
#pragma once

#include "ZString.h"

#include <cstdint>

class ZCharsetDecoder;

// Identifies a stream class by its address.
struct ZStreamClass {
  const char* mName;
};

class ZInputStream {
public:
  virtual ~ZInputStream() = default;
  // Bytes copied, 0 at the end.
  virtual uint64_t Read(void* _Destination, uint64_t _Count) = 0;
  // The next byte (0-255), or -1.
  virtual int32_t ReadByte() {
    uint8_t Byte;
    return Read(&Byte, 1) == 1 ? Byte : -1;
  }
  virtual void SkipAll() = 0;
  virtual bool Skip(int32_t _Count) = 0;
  virtual bool Rewind() = 0;
  virtual bool Seek(int64_t _Position) = 0;
  virtual int64_t Size() = 0;
  // -1: unknown.
  virtual int64_t Available() = 0;
  virtual int64_t Position() = 0;
  virtual bool IsEof() = 0;
  virtual int32_t GetStatus() { return 0; }
  virtual const ZStreamClass* GetClass() const = 0;
  virtual ZString GetClassName() const = 0;
};

class ZTextReader : public ZInputStream {
public:
  // Takes the decoder.
  virtual bool SetDecoder(ZCharsetDecoder* _Decoder) = 0;
  virtual uint64_t ReadBack(void* _Destination, uint64_t _Count) = 0;
  virtual ZString GetCharset() const = 0;
  virtual ZString ReadLine() = 0;
  virtual int32_t ReadChar() = 0;
};

class ZOutputStream {
public:
  virtual ~ZOutputStream() = default;
  virtual bool WriteByte(uint8_t _Byte) { return Write(&_Byte, 1); }
  virtual bool Write(const void* _Bytes, uint64_t _Count) = 0;
  virtual bool Seek(int64_t _Position) = 0;
  virtual int64_t Size() = 0;
  virtual bool Flush() { return true; }
  virtual int32_t IsError() = 0;
};

// Where CopyStream writes.
class ZStreamWriter {
public:
  virtual ~ZStreamWriter() = default;
  virtual bool Write(const void* _Bytes, uint64_t _Count) = 0;
};

// Copies the source into the writer in 32768-byte blocks; true when the source was drained.
bool CopyStream(ZStreamWriter* _Writer, ZInputStream* _Source);
