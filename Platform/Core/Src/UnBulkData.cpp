// Bulk data.
#include "UnBulkData.h"

#include "UnArchive.h"
#include "UnArchiveMemory.h"
#include "UnCompression.h"
#include "UnMem.h"
#include "UnOutputDevice.h"

#include <cstring>

namespace {

// Loaded blocks are never trusted beyond this, whatever their header says.
constexpr SQWORD MaxBulkDataBytes = SQWORD(1) << 30;

// ZLIB wins if both flags are set. Saving and loading both choose through here, so they agree on
// the format.
ECompressionFlags CompressionOf(DWORD Flags) {
  if (Flags & BULKDATA_SerializeCompressedZLIB) return COMPRESS_ZLIB;
  if (Flags & BULKDATA_SerializeCompressedLZO) return COMPRESS_LZO;
  return COMPRESS_None;
}

}  // namespace

FUntypedBulkData::FUntypedBulkData(const FUntypedBulkData& Other) { *this = Other; }

FUntypedBulkData& FUntypedBulkData::operator=(const FUntypedBulkData& Other) {
  if (this == &Other) return *this;
  // The lock state is not copied, so neither side may be locked.
  checkf(!IsLocked() && !Other.IsLocked(), "Bulk data is copied while it is locked");
  Data = Other.Data;
  ElementCount = Other.ElementCount;
  BulkDataSizeOnDisk = Other.BulkDataSizeOnDisk;
  BulkDataFlags = Other.BulkDataFlags;
  return *this;
}

// The lock is only a state mark: it blocks no thread, and a second Lock before Unlock fails the
// check. Empty data gives null, which is not an error.
void* FUntypedBulkData::Lock(DWORD LockFlags) {
  checkf(!IsLocked(), "Bulk data is locked again before it was unlocked");
  checkf(LockFlags == LOCK_READ_ONLY || LockFlags == LOCK_READ_WRITE, "Bulk data cannot be locked with flags %u",
         (unsigned)LockFlags);
  LockStatus = LockFlags == LOCK_READ_WRITE ? LOCKSTATUS_ReadWriteLock : LOCKSTATUS_ReadOnlyLock;
  return Data.Num() > 0 ? Data.GetData() : nullptr;
}

// Needs a read-write lock. The array may move when it grows, so use the returned pointer and drop
// the one Lock gave.
void* FUntypedBulkData::Realloc(INT InElementCount) {
  checkf(LockStatus == LOCKSTATUS_ReadWriteLock, "Bulk data changes its size only while locked for writing");
  // The product is taken in 64 bits here, so the INT multiplication below cannot overflow once
  // this has passed.
  checkf(InElementCount >= 0 && (SQWORD)InElementCount * GetElementSize() <= MaxBulkDataBytes,
         "Bulk data cannot hold %d elements of %d bytes", InElementCount, GetElementSize());
  const INT NewSize = InElementCount * GetElementSize();
  // New elements start as zeros: going from 3 to 5 elements of 4 bytes adds 8 zero bytes.
  if (NewSize > Data.Num()) Data.AddZeroed(NewSize - Data.Num());
  else if (NewSize < Data.Num())
    Data.Remove(NewSize, Data.Num() - NewSize);
  ElementCount = InElementCount;
  return Data.Num() > 0 ? Data.GetData() : nullptr;
}

void FUntypedBulkData::Unlock() {
  checkf(IsLocked(), "Bulk data is unlocked but was not locked");
  LockStatus = LOCKSTATUS_Unlocked;
}

// If *Dest is null, a buffer is allocated and the caller owns it; otherwise *Dest must have room
// for all the bytes. With no data *Dest is left as it was, so it may still be null.
void FUntypedBulkData::GetCopy(void** Dest) const {
  check(Dest);
  checkf(!IsLocked(), "Bulk data is copied while it is locked");
  if (Data.Num() == 0) return;
  if (!*Dest) *Dest = appMalloc((SIZE_T)Data.Num());
  memcpy(*Dest, Data.GetData(), (size_t)Data.Num());
}

// The flags and BulkDataSizeOnDisk keep their values.
void FUntypedBulkData::RemoveBulkData() {
  checkf(!IsLocked(), "Bulk data is removed while it is locked");
  Data.Empty();
  ElementCount = 0;
}

void FUntypedBulkData::SerializeElement(FArchive& Ar, void* Element, INT /*ElementIndex*/) {
  const INT Size = GetElementSize();
  // Up to 8 bytes go through as one value whose byte order the archive can reverse; larger
  // elements go through as plain bytes.
  if (Size <= 8) Ar.ByteOrderSerialize(Element, Size);
  else
    Ar.Serialize(Element, Size);
}

void FUntypedBulkData::SerializeElements(FArchive& Ar, BYTE* Elements) {
  const INT Size = GetElementSize();
  for (INT i = 0; i < ElementCount && !Ar.IsError(); ++i) SerializeElement(Ar, Elements + (SIZE_T)i * Size, i);
}

// Single bytes have no order, so swapping alone does not force them through one by one.
UBOOL FUntypedBulkData::NeedsSingleElements(const FArchive& Ar) const {
  return (BulkDataFlags & BULKDATA_ForceSingleElementSerialization) || (Ar.IsByteSwapping() && GetElementSize() > 1);
}

// The stream holds flags, element count and size on disk, then the payload; loading and saving
// must keep this same order.
void FUntypedBulkData::Serialize(FArchive& Ar, UObject* /*Owner*/, INT /*Index*/) {
  // Bulk data holds no object references, and a collector has nothing to count in it.
  if (Ar.IsObjectReferenceCollector() || Ar.ArIsCountingMemory) return;
  checkf(!IsLocked(), "Bulk data is serialised while it is locked");

  if (Ar.IsLoading()) {
    DWORD Flags = 0;
    INT Count = 0, SizeOnDisk = 0;
    Ar << Flags << Count << SizeOnDisk;
    // The old contents go before the new payload is checked, so a failed load leaves the data
    // empty rather than stale.
    Data.Empty();
    ElementCount = 0;
    BulkDataSizeOnDisk = 0;
    // LoadPayload picks the compression and the element path from these flags, so they must be set
    // first.
    BulkDataFlags = Flags;
    LoadPayload(Ar, Count, SizeOnDisk);
    return;
  }

  // The elements in stream form: as they are in memory, or one by one in the archive's order.
  const ECompressionFlags Compression = CompressionOf(BulkDataFlags);
  const UBOOL bSingle = NeedsSingleElements(Ar);
  TArray<BYTE> Elements;
  // Only compression needs a staging copy; an uncompressed payload is written straight from Data
  // further down.
  if (bSingle && Compression != COMPRESS_None) {
    FMemoryWriter Writer(Elements);
    // The staged bytes take the target archive's order before they are compressed, since they
    // cannot be swapped afterwards.
    Writer.SetByteSwapping(Ar.IsByteSwapping());
    SerializeElements(Writer, Data.GetData());
  } else if (Compression != COMPRESS_None) {
    Elements = Data;
  }
  TArray<BYTE> Compressed;
  if (Compression != COMPRESS_None && Elements.Num() > 0) {
    // Starts as the worst-case size and becomes the real one after compression, which is why the
    // array is trimmed below.
    INT CompressedSize = appCompressMemoryBound(Compression, Elements.Num());
    Compressed.AddZeroed(CompressedSize);
    if (!appCompressMemory(Compression, Compressed.GetData(), CompressedSize, Elements.GetData(), Elements.Num())) {
      debugf(NAME_Warning, "Bulk data of %d bytes could not be compressed", Elements.Num());
      // This comes before the header is written, so a failed compression puts nothing into the
      // archive.
      Ar.SetError();
      return;
    }
    Compressed.Remove(CompressedSize, Compressed.Num() - CompressedSize);
  }
  DWORD Flags = BulkDataFlags;
  INT Count = ElementCount;
  INT SizeOnDisk = Compression != COMPRESS_None ? Compressed.Num() : Data.Num();
  Ar << Flags << Count << SizeOnDisk;
  if (Compression != COMPRESS_None) {
    if (SizeOnDisk > 0) Ar.Serialize(Compressed.GetData(), SizeOnDisk);
  } else if (bSingle) {
    SerializeElements(Ar, Data.GetData());
  } else if (SizeOnDisk > 0) {
    Ar.Serialize(Data.GetData(), SizeOnDisk);
  }
  BulkDataSizeOnDisk = SizeOnDisk;
}

void FUntypedBulkData::LoadPayload(FArchive& Ar, INT Count, INT SizeOnDisk) {
  const INT Size = GetElementSize();
  const ECompressionFlags Compression = CompressionOf(BulkDataFlags);
  // Count comes from the stream; in 64 bits a huge one cannot wrap round to a small size.
  const SQWORD Bytes = (SQWORD)Count * Size;
  const SQWORD Pos = Ar.Tell(), Total = Ar.TotalSize();
  // An archive that does not know its position or size skips this test. Otherwise, at 60 of 100
  // bytes, a payload of 41 is refused.
  const UBOOL bFits = Pos == INDEX_NONE || Total == INDEX_NONE || SizeOnDisk <= Total - Pos;
  // Uncompressed sizes must match exactly: 10 elements of 4 bytes need 40 on disk. A compressed
  // size may differ, but no elements must mean no bytes.
  const UBOOL bSane = !Ar.IsError() && Count >= 0 && SizeOnDisk >= 0 && Bytes <= MaxBulkDataBytes && bFits &&
                      (Compression != COMPRESS_None ? (Bytes > 0 || SizeOnDisk == 0) : SizeOnDisk == Bytes);
  if (!bSane) {
    debugf(NAME_Warning, "Bulk data with %d elements in %d bytes does not fit its archive and is not loaded", Count,
           SizeOnDisk);
    Ar.SetError();
    return;
  }
  Data.AddZeroed((INT)Bytes);
  ElementCount = Count;
  if (Compression == COMPRESS_None) {
    if (NeedsSingleElements(Ar)) SerializeElements(Ar, Data.GetData());
    else if (Bytes > 0)
      Ar.Serialize(Data.GetData(), Bytes);
  } else if (Bytes > 0) {
    TArray<BYTE> Compressed;
    Compressed.AddZeroed(SizeOnDisk);
    Ar.Serialize(Compressed.GetData(), SizeOnDisk);
    // After a failed read the decompressor is not run at all.
    UBOOL bOk = !Ar.IsError();
    TArray<BYTE> Elements;
    Elements.AddZeroed((INT)Bytes);
    bOk = bOk && appUncompressMemory(Compression, Elements.GetData(), (INT)Bytes, Compressed.GetData(), SizeOnDisk);
    // Mirrors saving: decompress first, then swap each element on its way into Data.
    if (bOk && NeedsSingleElements(Ar)) {
      FMemoryReader Reader(Elements);
      Reader.SetByteSwapping(Ar.IsByteSwapping());
      SerializeElements(Reader, Data.GetData());
      bOk = !Reader.IsError();
    } else if (bOk) {
      memcpy(Data.GetData(), Elements.GetData(), (size_t)Bytes);
    }
    if (!bOk) {
      debugf(NAME_Warning, "Bulk data of %d elements does not decompress and is not loaded", Count);
      Ar.SetError();
    }
  }
  // Also catches a failed uncompressed read, so half-filled data is never kept.
  if (Ar.IsError()) {
    Data.Empty();
    ElementCount = 0;
    return;
  }
  BulkDataSizeOnDisk = SizeOnDisk;
}
