// FArchive: the engine's bidirectional serialisation stream. Archive kinds (memory, file, object
// reference collectors, ...) derive from it and override Serialize and the object/name operators.
#pragma once

#include "CoreTypes.h"

class FName;
class UObject;

// Content versions. Loading code gates old formats on the licensee version of the data it reads.
enum : INT {
  GPackageFileVersion = 868,
  GPackageFileLicenseeVersion = 148,
  // The engine's own build number, which files it writes outside packages carry.
  GEngineVersion = 5860,
};

class FArchive {
public:
  FArchive() = default;
  virtual ~FArchive() = default;
  FArchive(const FArchive&) = delete;
  FArchive& operator=(const FArchive&) = delete;

  // Raw bytes, in memory order. Multi-byte values go through ByteOrderSerialize.
  virtual void Serialize(void* /*V*/, SQWORD /*Length*/) {}
  virtual SQWORD Tell() { return INDEX_NONE; }
  virtual SQWORD TotalSize() { return INDEX_NONE; }
  virtual void Seek(SQWORD /*Pos*/) {}
  virtual UBOOL AtEnd() {
    const SQWORD Pos = Tell();
    return Pos != INDEX_NONE && Pos >= TotalSize();
  }
  virtual void Flush() {}
  // Returns false when the archive is in error.
  virtual UBOOL Close() { return !ArIsError; }

  // Names and objects are written by the archive kind; the base archive ignores them.
  virtual FArchive& operator<<(FName& /*N*/) { return *this; }
  virtual FArchive& operator<<(UObject*& /*O*/) { return *this; }

  // Serialises a multi-byte value, swapping its bytes when the archive is byte-swapping.
  void ByteOrderSerialize(void* V, INT Length) {
    if (ArForceByteSwapping && Length > 1) {
      if (IsLoading()) {
        Serialize(V, Length);
        SwapBytes(V, Length);
      } else {
        BYTE Swapped[16];
        const BYTE* Src = static_cast<const BYTE*>(V);
        for (INT i = 0; i < Length; ++i) Swapped[i] = Src[Length - 1 - i];
        Serialize(Swapped, Length);
      }
    } else {
      Serialize(V, Length);
    }
  }

  UBOOL IsLoading() const { return ArIsLoading; }
  UBOOL IsSaving() const { return ArIsSaving; }
  UBOOL IsPersistent() const { return ArIsPersistent; }
  UBOOL IsError() const { return ArIsError; }
  UBOOL IsCriticalError() const { return ArIsCriticalError; }
  UBOOL IsByteSwapping() const { return ArForceByteSwapping; }
  UBOOL IsObjectReferenceCollector() const { return ArIsObjectReferenceCollector; }
  INT Ver() const { return ArVer; }
  INT LicenseeVer() const { return ArLicenseeVer; }

  void SetByteSwapping(UBOOL bSwap) { ArForceByteSwapping = bSwap; }
  void SetVer(INT InVer) { ArVer = InVer; }
  void SetLicenseeVer(INT InVer) { ArLicenseeVer = InVer; }
  void SetError() { ArIsError = true; }
  void SetCriticalError() { ArIsError = true; ArIsCriticalError = true; }

  friend FArchive& operator<<(FArchive& Ar, BYTE& V) { Ar.Serialize(&V, 1); return Ar; }
  friend FArchive& operator<<(FArchive& Ar, SBYTE& V) { Ar.Serialize(&V, 1); return Ar; }
  friend FArchive& operator<<(FArchive& Ar, WORD& V) { Ar.ByteOrderSerialize(&V, sizeof(V)); return Ar; }
  friend FArchive& operator<<(FArchive& Ar, SWORD& V) { Ar.ByteOrderSerialize(&V, sizeof(V)); return Ar; }
  friend FArchive& operator<<(FArchive& Ar, DWORD& V) { Ar.ByteOrderSerialize(&V, sizeof(V)); return Ar; }
  friend FArchive& operator<<(FArchive& Ar, INT& V) { Ar.ByteOrderSerialize(&V, sizeof(V)); return Ar; }
  friend FArchive& operator<<(FArchive& Ar, QWORD& V) { Ar.ByteOrderSerialize(&V, sizeof(V)); return Ar; }
  friend FArchive& operator<<(FArchive& Ar, SQWORD& V) { Ar.ByteOrderSerialize(&V, sizeof(V)); return Ar; }
  friend FArchive& operator<<(FArchive& Ar, FLOAT& V) { Ar.ByteOrderSerialize(&V, sizeof(V)); return Ar; }
  friend FArchive& operator<<(FArchive& Ar, DOUBLE& V) { Ar.ByteOrderSerialize(&V, sizeof(V)); return Ar; }
  // A C++ bool travels as the engine's 32-bit UBOOL.
  friend FArchive& operator<<(FArchive& Ar, bool& V) {
    UBOOL Word = V ? 1 : 0;
    Ar << Word;
    if (Ar.IsLoading()) V = Word != 0;
    return Ar;
  }

protected:
  static void SwapBytes(void* V, INT Length) {
    BYTE* P = static_cast<BYTE*>(V);
    for (INT i = 0, j = Length - 1; i < j; ++i, --j) {
      const BYTE T = P[i];
      P[i] = P[j];
      P[j] = T;
    }
  }

public:
  bool ArIsLoading = false;
  bool ArIsSaving = false;
  bool ArIsTransacting = false;
  bool ArIsPersistent = false;
  bool ArIsError = false;
  bool ArIsCriticalError = false;
  bool ArForceByteSwapping = false;
  bool ArIsObjectReferenceCollector = false;
  bool ArIsCountingMemory = false;
  INT ArVer = GPackageFileVersion;
  INT ArLicenseeVer = GPackageFileLicenseeVersion;
};
