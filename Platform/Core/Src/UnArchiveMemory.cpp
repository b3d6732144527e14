// Memory archives.
#include "UnArchiveMemory.h"

#include "UnMem.h"

#include <algorithm>
#include <climits>
#include <cstring>

// Copies bytes between the caller's memory and a growable array or a fixed buffer, with Offset as
// the shared cursor. Each Serialize ignores a zero length, marks a negative one as an error,
// checks the room left, then copies and advances Offset. A request that does not fit sets the
// error and leaves Offset where it was; readers also zero the destination, so the caller never
// sees stale bytes. The writers replace this Seek's limit with their own.
void FMemoryArchive::Seek(SQWORD InPos) {
  if (InPos < 0 || InPos > TotalSize()) {
    SetError();
    return;
  }
  Offset = InPos;
}

FMemoryWriter::FMemoryWriter(TArray<BYTE>& InBytes, UBOOL bIsPersistent, UBOOL bSetOffset) : Bytes(InBytes) {
  ArIsSaving = true;
  ArIsPersistent = bIsPersistent != 0;
  if (bSetOffset) Offset = Bytes.Num();
}

void FMemoryWriter::Serialize(void* V, SQWORD Length) {
  if (Length <= 0) {
    if (Length < 0) SetError();
    return;
  }
  // Subtracting avoids overflow in the sum and keeps End within what the array's INT count can
  // hold.
  if (Length > (SQWORD)INT_MAX - Offset) {
    SetError();
    return;
  }
  const SQWORD End = Offset + Length;
  // Only the part past the end is added: with 10 bytes, Offset 8 and Length 5, End is 13, so 3 are
  // added and 2 overwritten.
  if (End > Bytes.Num()) Bytes.Add((INT)(End - Bytes.Num()));
  memcpy(Bytes.GetData() + Offset, V, (size_t)Length);
  Offset = End;
}

void FMemoryWriter::Seek(SQWORD InPos) {
  if (InPos < 0 || InPos > (SQWORD)INT_MAX) {
    SetError();
    return;
  }
  Offset = InPos;
}

FMemoryReader::FMemoryReader(const TArray<BYTE>& InBytes, UBOOL bIsPersistent) : Bytes(InBytes) {
  ArIsLoading = true;
  ArIsPersistent = bIsPersistent != 0;
}

SQWORD FMemoryReader::TotalSize() {
  const SQWORD Num = Bytes.Num();
  // A negative LimitSize means no limit; zero makes the reader empty.
  return LimitSize >= 0 ? std::min(Num, LimitSize) : Num;
}

void FMemoryReader::Serialize(void* V, SQWORD Length) {
  if (Length <= 0) {
    if (Length < 0) SetError();
    return;
  }
  if (Length > TotalSize() - Offset) {
    SetError();
    memset(V, 0, (size_t)Length);
    return;
  }
  memcpy(V, Bytes.GetData() + Offset, (size_t)Length);
  Offset += Length;
}

FBufferReader::FBufferReader(void* InData, SQWORD InSize, UBOOL bInFreeOnClose, UBOOL bIsPersistent)
    : Data(static_cast<BYTE*>(InData)), Size(InData && InSize > 0 ? InSize : 0), bFreeOnClose(bInFreeOnClose) {
  ArIsLoading = true;
  ArIsPersistent = bIsPersistent != 0;
}

FBufferReader::~FBufferReader() { Close(); }

void FBufferReader::Serialize(void* V, SQWORD Length) {
  if (Length <= 0) {
    if (Length < 0) SetError();
    return;
  }
  if (!Data || Length > Size - Offset) {
    SetError();
    memset(V, 0, (size_t)Length);
    return;
  }
  memcpy(V, Data + Offset, (size_t)Length);
  Offset += Length;
}

UBOOL FBufferReader::Close() {
  // Without bFreeOnClose the caller keeps the buffer, and it stays readable after Close.
  if (bFreeOnClose && Data) appFree(Data);
  if (bFreeOnClose) {
    // The bytes are gone: later reads fail instead of touching freed memory.
    Data = nullptr;
    Size = 0;
    Offset = 0;
  }
  return !IsError();
}

FBufferWriter::FBufferWriter(void* InData, SQWORD InCapacity, UBOOL bIsPersistent)
    : Data(static_cast<BYTE*>(InData)), Capacity(InData && InCapacity > 0 ? InCapacity : 0) {
  ArIsSaving = true;
  ArIsPersistent = bIsPersistent != 0;
}

void FBufferWriter::Serialize(void* V, SQWORD Length) {
  if (Length <= 0) {
    if (Length < 0) SetError();
    return;
  }
  if (Length > Capacity - Offset) {
    SetError();
    return;
  }
  memcpy(Data + Offset, V, (size_t)Length);
  Offset += Length;
  // Written is the furthest point reached: 10 bytes, a seek to 0 and 4 more leave it at 10.
  Written = std::max(Written, Offset);
}

void FBufferWriter::Seek(SQWORD InPos) {
  if (InPos < 0 || InPos > Capacity) {
    SetError();
    return;
  }
  Offset = InPos;
}
