// The save-slot table's entries and kinds, and the seam through which the engine object reaches the
// save files: the save system registers an IGloamSaveService; until one is registered every read
// finds no file and saves and loads do nothing.
#pragma once

#include "CoreTypes.h"
#include "SaveLoadArchive/ArchiveChunk.h"
#include "UnObjBase.h"
#include "UnString.h"

class FVector;

// The kinds of save a slot holds, one file each.
enum ESaveKind : BYTE {
  SaveKind_Checkpoint = 0,
  SaveKind_BBQ = 1,
  SaveKind_Regular = 2,
  SaveKind_Instant = 3,
  // Where a current kind is held: none.
  SaveKind_None = 4,
};
inline constexpr INT SAVEKIND_Count = 4;
inline constexpr INT SAVESLOT_Count = 100;
// The storage the saves may take, in bytes.
inline constexpr QWORD SAVE_StorageBudget = 0x600000;

// What a save-file read returns. Other non-zero codes come from the platform and mean the file was
// not usable without saying it is damaged.
enum ESaveReadResult : INT {
  SaveRead_Success = 0,
  SaveRead_NotFound = 2,
  SaveRead_NoData = 3,
  SaveRead_Corrupt = 4,
  SaveRead_PlatformError = 6,
};
// The codes that mark a file that exists but cannot be used.
inline constexpr UBOOL IsDamagingSaveReadResult(INT Result) {
  return Result == SaveRead_NoData || Result == SaveRead_Corrupt || Result == SaveRead_PlatformError;
}

// What the table knows of one save file.
struct FSaveSlotEntry {
  // The file was looked for.
  BITFIELD bChecked : 1 = 0;
  // A usable save of this kind exists.
  BITFIELD bPresent : 1 = 0;
  // The file exists but cannot be used.
  BYTE bDamaged = 0;
  // The file's storage figures, as the platform read reported them.
  QWORD StorageSize = 0;
  QWORD StorageExtra = 0;
};

// One read of one save file: filled by the service on a worker thread.
struct FSaveSlotRead {
  INT SaveSlot = 0;
  BYTE Kind = SaveKind_Checkpoint;
  FChunkedData Chunks;
  QWORD StorageSize = 0;
  QWORD StorageExtra = 0;
  INT Result = SaveRead_NotFound;
};

class IGloamSaveService {
public:
  virtual ~IGloamSaveService() = default;
  // Worker thread: reads the file of (Read.SaveSlot, Read.Kind) into Read.Chunks and the storage
  // figures; returns the read's code.
  virtual INT ReadSaveFile(FSaveSlotRead& Read) = 0;
  // Game thread, after a read that returned SaveRead_Success: restores the save's header into the
  // entry; FALSE when the data does not hold one.
  virtual UBOOL RestoreSaveSlotInfo(FSaveSlotRead& Read, FSaveSlotEntry& Entry) = 0;
  // Game thread: the bytes the saves' storage holds now; FALSE when it cannot be asked.
  virtual UBOOL GetStorageInUse(QWORD& OutBytes) = 0;
  // Game thread: writes a save of the kind with the player at Location.
  virtual void SaveCheckpoint(const FVector& Location, BYTE Kind, const FString& Text) = 0;
  // Game thread: loads the save of the kind of the current slot.
  virtual void LoadCheckpoint(BYTE Kind, const FVector& Location) = 0;
};

// The registered service (null: none). Replace it only while no save-file read runs.
void SetGloamSaveService(IGloamSaveService* Service);
IGloamSaveService* GetGloamSaveService();
