// A file written from the start or appended to.
#pragma once

#include "ZObject.h"
#include "ZStream.h"

#include <cstdint>

class ZFileOutputStream : public ZObject, public ZOutputStream {
public:
  ZFileOutputStream(const char* _FileName, bool _bAppend);
  ~ZFileOutputStream() override;
  ZFileOutputStream(const ZFileOutputStream&) = delete;
  ZFileOutputStream& operator=(const ZFileOutputStream&) = delete;

  // A short or failed write changes nothing.
  bool Write(const void* _Bytes, uint64_t _Count) override;
  bool Seek(int64_t _Position) override;
  int64_t Size() override { return mSize; }
  bool Flush() override;
  int32_t IsError() override { return mError; }
  int64_t Position() const { return mPosition; }

private:
  int mHandle = -1;
  int64_t mPosition = 0;
  int64_t mSize = 0;
  int32_t mError = 0;
};
