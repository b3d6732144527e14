// The fixed-size memory writer.
#include "UnArchiveFixed.h"

#include "UnOutputDevice.h"

FFixedSizeMemoryWriter::FFixedSizeMemoryWriter(void* InData, SQWORD InCapacity, UBOOL bIsPersistent)
    : FBufferWriter(InData, InCapacity, bIsPersistent), Capacity(InData && InCapacity > 0 ? InCapacity : 0) {}

void FFixedSizeMemoryWriter::Serialize(void* V, SQWORD Length) {
  // After a write that failed, later fields would land where the lost one belonged.
  if (IsError()) return;
  FBufferWriter::Serialize(V, Length);
  if (IsError()) {
    debugf(NAME_Warning, "%s: %lld bytes at %lld do not fit in its %lld", *GetArchiveName(), (long long)Length,
           (long long)Tell(), (long long)Capacity);
  }
}
