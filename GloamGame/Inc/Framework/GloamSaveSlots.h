// The save kinds, the save files' names, the records of the save-slot catalogue, and the seam
// through which the engine object reaches the platform's save storage: the save service
// (IGloamSaveService), which reads and writes save files as checked chunk lists and answers for
// the signed-in user, the profile and the persistency service. The engine object starts the
// platform's own service (GloamPlatformSaveService.h) unless one is registered.
#pragma once

#include "CoreTypes.h"
#include "SaveLoadArchive/ArchiveChunk.h"
#include "UnArray.h"
#include "UnObjBase.h"
#include "UnString.h"

class FArchive;
class UGloamEngine;
class UObject;

// The kinds of save a slot holds, one file each. The engine object's declaration names them SK_*.
enum ESaveKind : BYTE {
  SaveKind_Checkpoint = 0,
  SaveKind_BBQ = 1,
  SaveKind_Regular = 2,
  // The quick save ("quicksave").
  SaveKind_Instant = 3,
  // Where a current kind is held: none.
  SaveKind_None = 4,

  SK_Checkpoint = SaveKind_Checkpoint,
  SK_BBQ = SaveKind_BBQ,
  SK_Regular = SaveKind_Regular,
  SK_Instant = SaveKind_Instant,
  SK_None = SaveKind_None,
};
inline constexpr INT SAVEKIND_Count = 4;
inline constexpr INT SAVESLOT_Count = 100;
// The storage the saves of a slot may take with the rest of the storage in use, in bytes.
inline constexpr QWORD SAVE_StorageBudget = 0x600000;
// The largest save file: the platform's transfer buffer.
inline constexpr INT SAVE_TransferBufferSize = 0x200000;

// The saves go to Steam's remote storage: the Steam client runs and the game reaches its storage.
UBOOL IsSteamCloudSaving();
// "C", "BBQ", "R", "I"; "INV" for any other kind.
const TCHAR* GetSaveKindSuffix(INT _Kind);
// "loadcheckpoint", "loadbbq", "loadregular", "loadinstant": the start-up switch that loads the
// kind; null for any other kind.
const TCHAR* GetSaveKindLoadSwitch(INT _Kind);
// The save folder ("%sSaveData\Gloam%i\%s.sav" names the files under it): the user's data folder's
// "Gloam/", with a trailing '/'.
FString GetGloamSaveFolder();
// The profile's file, beside the saves.
FString GetGloamProfileFileName();

// What a save-file read returns.
enum ESaveReadResult : INT {
  SaveRead_Success = 0,
  // The platform cannot use the file name.
  SaveRead_BadName = 1,
  SaveRead_NotFound = 2,
  // The file is empty or holds no chunk.
  SaveRead_NoData = 3,
  // A short read, an unreadable archive, or a chunk that failed its type, size or CRC check.
  SaveRead_Corrupt = 4,
  // The file is larger than the transfer buffer.
  SaveRead_TooLarge = 6,
  SaveRead_PlatformError = SaveRead_TooLarge,
  // Nothing was read (no service).
  SaveRead_NotLoaded = 9,
};
// The codes of a file that exists but cannot be used: its entry is marked corrupt.
inline constexpr UBOOL IsDamagingSaveReadResult(INT _Result) {
  return _Result == SaveRead_NoData || _Result == SaveRead_Corrupt || _Result == SaveRead_TooLarge;
}

// When a save was made, from the local clock.
struct FSaveTime {
  INT Year = 0;
  // 1 to 12.
  INT Month = 0;
  INT Day = 0;
  INT Hour = 0;
  INT Minute = 0;
  INT Second = 0;
  INT Millisecond = 0;

  // Now, from the local clock.
  static FSaveTime Now();
  friend FArchive& operator<<(FArchive& Ar, FSaveTime& Time);
};
// Whether A is later than B, to the second: by the calendar day (its Julian day number), then by
// the time of day. Equal times are not newer.
UBOOL IsNewerThan(const FSaveTime& _A, const FSaveTime& _B);

// The header record of a save (the checkpoint's information), read without the rest of the save
// so that the menus can list the saves.
struct FCheckpointInfo {
  // Bit of Flags: the regular save stands on the checkpoint's information.
  static constexpr DWORD Flag_UseCheckpointInfo = 0x1;

  // The kind the save was made as.
  INT Kind = SaveKind_None;
  // The map of the world in play when the save was made.
  FString WorldName;
  // The map the save resumes in.
  FString MapName;
  // The context name handed with the save request.
  FString ContextName;
  // The hero's place as the menus show it.
  FString LocationName;
  // Seconds played in the slot.
  INT PlayTime = 0;
  FSaveTime SaveTime;
  INT Difficulty = 0;
  // How far the story had gone (the game info's progress index).
  INT Progress = 0;
  DWORD Flags = 0;
  // The streaming levels in play when the save was made.
  TArray<FString> LoadedLevels;
  // The one-life run of this save has ended.
  UBOOL bIronManGameOver = FALSE;

  // -- The details: stored at the checkpoint's end, so that the catalogue's header stays as it was
  // and saves made before them still read (they keep the defaults).
  // The full-screen movie shown last; empty without one.
  FString MovieName;
  // The single set bit of the world's state mask; 0 when none.
  INT WorldStateIndex = 0;
  // A counter of the statistics tracker, the custom hardest mode's switches (one bit per rule),
  // a byte of the game info and the custom mode's flag.
  INT StatsValue = 0;
  DWORD CustomModeSwitches = 0;
  BYTE GameByte = 0;
  UBOOL bCustomModeFlag = FALSE;
  // The maps saved in so far, the save's own included.
  TArray<FString> VisitedMaps;

  UBOOL UsesCheckpointInfo() const { return (Flags & Flag_UseCheckpointInfo) != 0; }
  friend FArchive& operator<<(FArchive& Ar, FCheckpointInfo& Info);
  void SerializeDetails(FArchive& Ar);
};
typedef FCheckpointInfo FSaveSlotInfo;

// The platform's figures of a save file: its size in the storage, and the room a rewrite of it
// needs beside it (the new file is written next to the old one before it replaces it).
struct FSaveFileInfo {
  QWORD StorageSize = 0;
  QWORD StorageExtra = 0;
};

// What the catalogue knows of one save file: one per slot and kind.
struct FGloamSaveSlotEntry {
  // A read of the file finished, with or without success (the file was looked for).
  BITFIELD bRead : 1 = 0;
  // The file holds a valid save, whose header is in Info.
  BITFIELD bPresent : 1 = 0;
  // The last read found the file damaged or unreadable.
  BYTE bCorrupt = 0;
  FCheckpointInfo Info;
  FSaveFileInfo FileInfo;
};

// One queued read of a save file into the catalogue. A worker fills Chunks, FileInfo and Result;
// the game thread reads them only once its read has ended.
struct FSaveInfoReadRequest {
  INT Slot = 0;
  BYTE Kind = SaveKind_Checkpoint;
  FChunkedData Chunks;
  FSaveFileInfo FileInfo;
  INT Result = SaveRead_NotLoaded;
};

// The messages the platform shows the player about saves.
enum EPlatformSaveMessage : INT {
  PLATFORMMSG_SaveCorrupt = 2,
  PLATFORMMSG_LoadFailed = 5,
};
// The platform activity the menus open before they ask for save reads.
inline constexpr INT PLATFORMACTIVITY_ReadingSaves = 33;

class IGloamSaveService {
public:
  virtual ~IGloamSaveService() = default;

  // -- The user and the storage (game thread) ---------------------------------------------------
  // A player is signed in.
  virtual UBOOL HasActiveUser() = 0;
  // The save storage can be used by the user (0 here).
  virtual UBOOL IsStorageUsable(INT _User) = 0;
  // Storage operations in flight; above 0 the storage is busy.
  virtual INT GetPlatformStateFlag() = 0;
  // The bytes the saves take in the storage now; FALSE when the storage cannot be asked.
  virtual UBOOL GetStorageInUse(QWORD& _OutBytes) = 0;
  // Save-file reads and writes running now, on any thread.
  virtual INT GetSaveActivityCount() = 0;

  // -- Save files (any thread; one storage operation at a time) --------------------------------
  // Reads the file into _OutChunks (which the caller passes empty) and, when given, its figures;
  // returns an ESaveReadResult. On anything but success _OutChunks is empty. Every chunk has been
  // checked: version, sizes and data CRC.
  virtual INT ReadSaveFile(const FString& _FileName, FChunkedData& _OutChunks, FSaveFileInfo* _OutInfo) = 0;
  // Stores the chunk list as the file: each chunk's data CRC is set, the records are written
  // through the transfer buffer, and the file replaces the old one only once it is whole. FALSE
  // when nothing was stored (the old file stays).
  virtual UBOOL WriteSaveFile(const FString& _FileName, FChunkedData& _Chunks) = 0;
  // The save files the storage holds, named as the cloud names them ("Gloam%i%s.sav"): the cloud's
  // file list, or the save folder's files. FALSE when the storage cannot be listed.
  virtual UBOOL ListSaveFiles(TArray<FString>& _OutNames) = 0;

  // -- The profile ------------------------------------------------------------------------------
  // The last-used save slot kept in the profile (one byte).
  virtual BYTE GetProfileSaveSlot() = 0;
  virtual void SetProfileSaveSlot(BYTE _Slot) = 0;
  // Stores the profile; FALSE when it could not be stored.
  virtual UBOOL SaveProfile() = 0;
  // Reads the profile; a missing or damaged one leaves the defaults. FALSE when it was not read.
  virtual UBOOL LoadProfile() = 0;
  // Resets a group of the profile's settings (PROFILERESET_*, PlatformProfileSettings.h) to its defaults;
  // PROFILERESET_All resets every group and the engine object's progress data.
  virtual void ResetProfile(INT _ResetKind) = 0;

  // -- Activities, messages and events ----------------------------------------------------------
  // Opens a platform activity for the menus and returns its handle; EndActivity closes it.
  virtual void* BeginActivity(INT _Activity, UObject* _Object, INT _Value) = 0;
  virtual void EndActivity(void* _Handle) = 0;
  // A message for the player (EPlatformSaveMessage).
  virtual void AddMessage(INT _Kind) = 0;
  // A load found nothing to load: the platform is marked and, when the storage is usable, the
  // player told (PLATFORMMSG_LoadFailed).
  virtual void ReportLoadFailure() = 0;
  // The engine object has started: the platform signs the player in and reads the profile, then
  // tells the engine object (UGloamEngine::OnProfileLoaded) by a direct call.
  virtual void OnEngineReady(UGloamEngine* _Engine) = 0;

  // -- The persistency service ------------------------------------------------------------------
  // What the engine object tells the level records around a checkpoint load and a front-end load.
  virtual void ResetPersistency(INT _Mode) = 0;
  virtual void SetPersistencyActive(UBOOL _bActive) = 0;
};

// The registered service (null: none). Replace it only while no save-file read runs.
void SetGloamSaveService(IGloamSaveService* _Service);
IGloamSaveService* GetGloamSaveService();
