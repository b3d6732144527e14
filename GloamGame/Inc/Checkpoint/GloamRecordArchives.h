// The archives of checkpoint records held as byte arrays: FRecordArchiveWriter appends to an
// array, FRecordArchiveReader reads one back. Both keep a name table of their own (a name costs
// its text once, then 8 bytes) and write object references as path names, so a record means the
// same in another run. Objects that take part in checkpoints wrap their records in them
// (CreateCheckpointRecord, ApplyCheckpointRecord).
#pragma once

#include "CoreTypes.h"
#include "UnArchive.h"
#include "UnArray.h"
#include "UnName.h"
#include "UnString.h"

// Names through a table of the names met so far, in first-use order. A name met before is its
// table index tagged with NAMETABLE_BackReference, then its number; a new one is its number (plus
// 1 for 8-bit text, complemented for 16-bit text), its length in characters and its characters.
class FNameTableArchive : public FArchive {
public:
  static constexpr DWORD NAMETABLE_BackReference = 0xEFF00000u;
  static constexpr DWORD NAMETABLE_IndexMask = 0x100FFFFFu;
  static constexpr DWORD NAMETABLE_TagBits = 0xFFF00000u;
  static constexpr INT NAMETABLE_Reserve = 1024;

  FNameTableArchive();
  FArchive& operator<<(FName& N) override;
  INT GetNumTableNames() const { return mNameTable.Num(); }

protected:
  // The names' entries (FName::GetIndex), in first-use order.
  TArray<INT> mNameTable;

private:
  void WriteName(FName& N);
  void ReadName(FName& N);
};

// Object references as path names: "None" for none (and for an object pending kill); a path that
// no longer names a loaded object reads back as none.
class FPathNameObjectArchive : public FNameTableArchive {
public:
  FArchive& operator<<(UObject*& Object) override;
  using FNameTableArchive::operator<<;
};

// Appends to a byte array from position 0: the array grows as the writes need and never shrinks,
// so bytes beyond the last write stay.
class FRecordArchiveWriter : public FPathNameObjectArchive {
public:
  explicit FRecordArchiveWriter(TArray<BYTE>& _Bytes);

  void Serialize(void* _Data, SQWORD _Length) override;
  SQWORD Tell() override { return mPosition; }
  SQWORD TotalSize() override { return mBytes.Num(); }
  // Any position from 0 on: later writes overwrite or extend the array (a gap reads as zeros).
  void Seek(SQWORD _Position) override;

private:
  TArray<BYTE>& mBytes;
  INT mPosition = 0;
};

// Reads a byte array from position 0. Reading past its end reads zeros and puts the archive in
// error; seeks go forward only.
class FRecordArchiveReader : public FPathNameObjectArchive {
public:
  explicit FRecordArchiveReader(const TArray<BYTE>& _Bytes);

  void Serialize(void* _Data, SQWORD _Length) override;
  SQWORD Tell() override { return mPosition; }
  SQWORD TotalSize() override { return mBytes.Num(); }
  void Seek(SQWORD _Position) override;

private:
  const TArray<BYTE>& mBytes;
  INT mPosition = 0;
};

// Runs the object's checkpoint write (_Write(FArchive&)) over a writer of _Record, then trims the
// array's spare room.
template <class TWrite> void CreateCheckpointRecord(TArray<BYTE>& _Record, TWrite&& _Write) {
  {
    FRecordArchiveWriter Writer(_Record);
    _Write(static_cast<FArchive&>(Writer));
  }
  _Record.Shrink();
}

// Runs the object's checkpoint read (_Read(FArchive&)) over a reader of _Record; FALSE when the
// record was too short or damaged for what was read.
template <class TRead> UBOOL ApplyCheckpointRecord(const TArray<BYTE>& _Record, TRead&& _Read) {
  FRecordArchiveReader Reader(_Record);
  _Read(static_cast<FArchive&>(Reader));
  return !Reader.IsError();
}
