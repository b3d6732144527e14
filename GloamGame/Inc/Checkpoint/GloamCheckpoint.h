// A checkpoint: the save of one slot and kind. Saving writes the save's header (the checkpoint's
// information), the player's request, the statistics' part and the records of the actors that
// take part, through the save archive, and stores them as the slot's file. Loading reads the
// header first (the catalogue stops there) and keeps the archive open for the apply.
#pragma once

#include "GloamSaveSlots.h"
#include "UnName.h"
#include "UnObject.h"
#include "UnVector.h"

class AActor;
class FArchive;
class UBroadcastPublisher;
class ArchiveChunkedReader;
class ArchiveChunkedStream;
class UClass;

// What the bus hears when a checkpoint was saved or applied: the place it was taken at and its
// name.
struct FCheckpointHeader {
  FVector Location;
  FString Name;
  // The save's kind (0 chapter, 1 backup before a quest, 2 regular, 3 instant).
  BYTE Type = 2;
};

struct FCheckpointContent;
struct FLevelRecord;
struct FPersistentObjectRecord;

class UCheckpoint : public UObject {
  DECLARE_CLASS(UCheckpoint, UObject, CLASS_Transient, GloamGame)

public:
  // What the header's first word holds; 26: records store their counts before their payloads.
  static constexpr INT CHECKPOINT_Version = 26;

  // The slot whose file this checkpoint writes or reads.
  INT mSaveSlot = -1;
  // Announces saves and loads (BROADCAST_Checkpoint...) while somebody listens; made on first use.
  UBroadcastPublisher* mPublisher = nullptr;
  NOT_REFLECTED FCheckpointInfo mInfo;
  // The classes whose actors are recorded (with their subclasses), and those left out.
  TArray<UClass*> mClassesToRecord;
  TArray<UClass*> mClassesToExclude;
  // Actors a load destroys when no record takes them (a None entry: every class), and those it never
  // destroys.
  TArray<UClass*> mClassesToDestroy;
  TArray<UClass*> mClassesToKeep;
  // The names of the actors' record structure and its functions.
  FName mRecordStructName;
  FName mRecordTestEventName;
  FName mCreateRecordFunctionName;
  FName mApplyRecordFunctionName;
  // The open reader of a read checkpoint and the chunk list it reads, kept for the apply.
  NOT_REFLECTED ArchiveChunkedReader* mCheckpointArchive = nullptr;
  NOT_REFLECTED FChunkedData* mCheckpointChunks = nullptr;

  UCheckpoint();

  // Fills mInfo for a save of the kind now and writes the checkpoint into mSaveSlot's file. FALSE when
  // the file was not stored (the slot's file is as it was).
  virtual UBOOL Save(const DWORD* _RequestData, BYTE _Kind, const FString& _ContextName);
  // The checkpoint as mInfo describes it, with the request's words (null: zeros) and the records
  // of the world in play, into an empty chunk list.
  void WriteArchive(FChunkedData& _Chunks, const DWORD* _RequestData);
  // The header's first words: the version, then a placeholder whose place the writer fills with the
  // chunk count once the data is whole.
  void WriteHeaderStart(FArchive& _Ar, INT& _OutPosition);
  // TRUE only for the version followed by the chunk count of the reader's data.
  UBOOL ReadHeaderStart(ArchiveChunkedReader& _Reader) const;
  // No check: the engine hands the slot it saves to or loads from.
  void SetSaveSlot(INT _Slot) { mSaveSlot = _Slot; }
  // The information record after the header; FALSE when it does not read back whole.
  UBOOL ReadInfo(ArchiveChunkedReader& _Reader, FCheckpointInfo& _OutInfo) const;
  // Keeps the reader and the chunk list it reads for Apply; the checkpoint owns both from now on.
  void KeepArchive(ArchiveChunkedReader* _Reader, FChunkedData* _Chunks);
  void CloseArchive();
  // Loads the save's map when another one is in play, then reads and checks everything the kept
  // archive holds, applying nothing. FALSE when the checkpoint belongs to another world
  // (IsRefused) or is damaged: a record that does not read back whole, names what no checkpoint
  // records, or points at what it may not. Once TRUE, Apply applies what was read.
  UBOOL Check();
  // Check unless done, then applies what was read to the world. FALSE, with nothing applied, when
  // the check fails.
  virtual UBOOL Apply();
  UBOOL IsRefused() const { return mbRefused; }

  // The persistency's level records, their chunks joined to the checkpoint's list; and back, every
  // record then marked as of a destroyed level. Nothing without a persistency service.
  static void SaveLevelRecords(ArchiveChunkedStream& _Ar);
  static UBOOL LoadLevelRecords(ArchiveChunkedStream& _Ar);
  // LoadLevelRecords's two steps: the records read and checked (FALSE, with the archive in error,
  // when one is not sound; _bOutHasRecords tells whether the save holds the section), and the
  // persistency's records replaced by them (which it then owns).
  static UBOOL ReadLevelRecords(ArchiveChunkedStream& _Ar, UBOOL& _bOutHasRecords, DWORD& _OutActiveWord,
                                TArray<FLevelRecord>& _OutRecords);
  static void ApplyLevelRecords(DWORD _ActiveWord, TArray<FLevelRecord>& _Records);

  void BeginDestroy() override;

  // The map a checkpoint taken in _MapName resumes in: the map itself, or, in the configured
  // transition map, the map the level scripts named for the loading screen when they did.
  static FString GetLoadMapName(const FString& _MapName);

private:
  void FillInfo(BYTE _Kind, const FString& _ContextName);
  // The records become the game info's record slot of the kind, at the game's time now.
  static void StoreRecordSlot(const TArray<FPersistentObjectRecord*>& _Records, INT _Kind);
  // The publisher, made on the checkpoint group on first use; whether somebody listens.
  UBOOL IsPublishing();
  // Everything after the header into _Out; FALSE when any of it is damaged.
  UBOOL ReadContent(ArchiveChunkedReader& _Reader, FCheckpointContent& _Out);
  // Whether a record read from the file is one a checkpoint writes: a class that takes checkpoint
  // records, a name an actor can bear, an owner that is no template.
  UBOOL IsSoundActorRecord(const FPersistentObjectRecord& _Record) const;
  // The actors' records applied by the load rules: level actors matched by path, records without
  // one respawned, actors that did not exist at the save destroyed.
  void ApplyActorRecords(const TArray<FPersistentObjectRecord*>& _Records);
  NOT_REFLECTED UBOOL mbRefused = FALSE;
  // What Check read, until Apply applies it.
  NOT_REFLECTED FCheckpointContent* mContent = nullptr;
};
