// Archives over memory: writers and readers over a TArray<BYTE>, and readers and writers over a
// caller's raw buffer. None of them ever touches memory outside its bytes: a read past the end
// sets the error and zero-fills, a write that cannot fit sets the error and writes nothing.
#pragma once

#include "CoreTypes.h"
#include "UnArchive.h"
#include "UnArray.h"

class FMemoryArchive : public FArchive {
public:
  SQWORD Tell() override { return Offset; }
  // Readers accept 0..TotalSize; outside it sets the error and leaves the position.
  void Seek(SQWORD InPos) override;

protected:
  SQWORD Offset = 0;
};

// Writes at the offset, growing the array as needed; seeking past the end and writing there
// leaves zeros in the gap. The array cannot pass the largest INT count.
class FMemoryWriter : public FMemoryArchive {
public:
  // bSetOffset starts at the end, to append.
  explicit FMemoryWriter(TArray<BYTE>& InBytes, UBOOL bIsPersistent = FALSE, UBOOL bSetOffset = FALSE);

  void Serialize(void* V, SQWORD Length) override;
  SQWORD TotalSize() override { return Bytes.Num(); }
  // Any position from 0 on; a negative one sets the error.
  void Seek(SQWORD InPos) override;

private:
  TArray<BYTE>& Bytes;
};

// Reads the array as it is at each read, so the array must outlive the reader.
class FMemoryReader : public FMemoryArchive {
public:
  explicit FMemoryReader(const TArray<BYTE>& InBytes, UBOOL bIsPersistent = FALSE);

  void Serialize(void* V, SQWORD Length) override;
  SQWORD TotalSize() override;
  // Reads stop at this many bytes even when the array holds more (a stored block inside a larger
  // one). Negative removes the limit.
  void SetLimitSize(SQWORD NewLimitSize) { LimitSize = NewLimitSize; }

private:
  const TArray<BYTE>& Bytes;
  SQWORD LimitSize = -1;
};

// Reads a caller's buffer of Size bytes. With bFreeOnClose the buffer came from appMalloc and the
// reader frees it on Close or destruction; reads after that fail.
class FBufferReader : public FMemoryArchive {
public:
  FBufferReader(void* InData, SQWORD InSize, UBOOL bInFreeOnClose = FALSE, UBOOL bIsPersistent = FALSE);
  ~FBufferReader() override;

  void Serialize(void* V, SQWORD Length) override;
  SQWORD TotalSize() override { return Size; }
  UBOOL Close() override;

private:
  BYTE* Data;
  SQWORD Size;
  UBOOL bFreeOnClose;
};

// Writes into a caller's buffer of Capacity bytes, which it never grows.
class FBufferWriter : public FMemoryArchive {
public:
  FBufferWriter(void* InData, SQWORD InCapacity, UBOOL bIsPersistent = FALSE);

  void Serialize(void* V, SQWORD Length) override;
  // The bytes written so far: the end of the furthest write.
  SQWORD TotalSize() override { return Written; }
  // 0..Capacity; outside it sets the error.
  void Seek(SQWORD InPos) override;

private:
  BYTE* Data;
  SQWORD Capacity;
  SQWORD Written = 0;
};
