// Bulk data: a block of elements an object keeps natively (a sound bank's bytes, a table of
// samples), serialised inline with the object by its Serialize:
//
//   void UAkBank::Serialize(FArchive& Ar) {
//     Super::Serialize(Ar);
//     if (mInMemorySize > 0 && !(mBankFlags & 4)) mBankData.Serialize(Ar, this);
//   }
//
// Access goes through a lock: Lock gives the elements (null when there are none) until Unlock;
// Realloc changes the count, only under LOCK_READ_WRITE. Locking twice, unlocking what is not
// locked, resizing under a read lock, and copying, serialising or removing data while it is
// locked are program errors (fatal). Data may be destroyed while locked (its user then holds
// the pointer no longer).
//
// The stream form: the saved flags (DWORD), the element count (INT), the payload's size in bytes
// (INT), then the payload: the elements, compressed as a whole when a compression flag is set.
// Elements go one by one in the archive's byte order when the archive swaps bytes or
// BULKDATA_ForceSingleElementSerialization is set. A stored block that does not fit what the
// archive holds, or that does not decompress to its count, loads as empty with the archive's
// error set.
#pragma once

#include "CoreTypes.h"
#include "UnArray.h"

class FArchive;
class UObject;

enum EBulkDataFlags : DWORD {
  BULKDATA_None = 0x00,
  BULKDATA_SerializeCompressedZLIB = 0x02,
  // Element by element through the element's own serialisation (byte order) even where the
  // archive would take the bytes as they are.
  BULKDATA_ForceSingleElementSerialization = 0x04,
  BULKDATA_SerializeCompressedLZO = 0x10,
  BULKDATA_SerializeCompressed = BULKDATA_SerializeCompressedZLIB | BULKDATA_SerializeCompressedLZO,
};

enum EBulkDataLockFlags : DWORD {
  LOCK_READ_ONLY = 1,
  LOCK_READ_WRITE = 2,
};

enum EBulkDataLockStatus : DWORD {
  LOCKSTATUS_Unlocked = 0,
  LOCKSTATUS_ReadOnlyLock = 1,
  LOCKSTATUS_ReadWriteLock = 2,
};

class FUntypedBulkData {
public:
  FUntypedBulkData() = default;
  FUntypedBulkData(const FUntypedBulkData& Other);
  FUntypedBulkData& operator=(const FUntypedBulkData& Other);
  virtual ~FUntypedBulkData() = default;

  virtual INT GetElementSize() const = 0;
  INT GetElementCount() const { return ElementCount; }
  // Bytes of the elements in memory.
  INT GetBulkDataSize() const { return ElementCount * GetElementSize(); }
  // Bytes of the payload as last saved or loaded (compressed size when compressed); 0 before.
  INT GetBulkDataSizeOnDisk() const { return BulkDataSizeOnDisk; }

  // The flags that travel with the data (compression, single-element serialisation).
  DWORD GetSavedBulkDataFlags() const { return BulkDataFlags; }
  void SetBulkDataFlags(DWORD Flags) { BulkDataFlags |= Flags; }
  void ClearBulkDataFlags(DWORD Flags) { BulkDataFlags &= ~Flags; }
  UBOOL IsStoredCompressedOnDisk() const { return (BulkDataFlags & BULKDATA_SerializeCompressed) != 0; }

  void* Lock(DWORD LockFlags);
  // Under LOCK_READ_WRITE: InElementCount elements, the first ones kept, new ones zero; returns
  // where they are now.
  void* Realloc(INT InElementCount);
  void Unlock();
  UBOOL IsLocked() const { return LockStatus != LOCKSTATUS_Unlocked; }
  EBulkDataLockStatus GetLockStatus() const { return LockStatus; }

  // Copies the elements into *Dest, allocated with appMalloc when *Dest is null (the caller
  // frees it); nothing when there are none.
  void GetCopy(void** Dest) const;
  // Frees the elements: the count becomes 0.
  void RemoveBulkData();

  // Owner (and Index) name what holds the data; they take no part in the stream.
  void Serialize(FArchive& Ar, UObject* Owner, INT Index = INDEX_NONE);

protected:
  // One element in the archive's byte order; elements above 8 bytes go as they are unless the
  // type says otherwise.
  virtual void SerializeElement(FArchive& Ar, void* Element, INT ElementIndex);

private:
  void SerializeElements(FArchive& Ar, BYTE* Elements);
  UBOOL NeedsSingleElements(const FArchive& Ar) const;
  void LoadPayload(FArchive& Ar, INT Count, INT SizeOnDisk);

  TArray<BYTE> Data;
  INT ElementCount = 0;
  INT BulkDataSizeOnDisk = 0;
  DWORD BulkDataFlags = BULKDATA_None;
  EBulkDataLockStatus LockStatus = LOCKSTATUS_Unlocked;
};

class FByteBulkData : public FUntypedBulkData {
public:
  INT GetElementSize() const override { return sizeof(BYTE); }
};

class FWordBulkData : public FUntypedBulkData {
public:
  INT GetElementSize() const override { return sizeof(WORD); }
};

class FIntBulkData : public FUntypedBulkData {
public:
  INT GetElementSize() const override { return sizeof(INT); }
};

class FFloatBulkData : public FUntypedBulkData {
public:
  INT GetElementSize() const override { return sizeof(FLOAT); }
};
