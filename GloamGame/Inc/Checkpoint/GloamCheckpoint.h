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
class UBroadcastPublisher;
class ArchiveChunkedReader;
class ArchiveChunkedStream;
class UClass;

// What the bus hears when a checkpoint was saved or applied: the place it was taken at and its
// name.
struct FCheckpointHeader {
  FVector Location;
  FString Name;
};

struct FScriptObjectRecord;

class UCheckpoint : public UObject {
  DECLARE_CLASS(UCheckpoint, UObject, CLASS_Transient, GloamGame)

public:
  // What the header's first word holds.
  static constexpr INT CHECKPOINT_Version = 25;

  INT mSlot = -1;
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

  // Fills mInfo for a save of the kind now and writes the checkpoint into mSlot's file. FALSE when
  // the file was not stored (the slot's file is as it was).
  virtual UBOOL Save(const DWORD* _RequestData, BYTE _Kind, const FString& _ContextName);
  // The checkpoint as mInfo describes it, with the request's words (null: zeros) and the records
  // of the world in play, into an empty chunk list.
  void WriteArchive(FChunkedData& _Chunks, const DWORD* _RequestData);
  // The header's words: the version, then the archive's chunk count.
  UBOOL CheckHeader(ArchiveChunkedReader& _Reader) const;
  // The information record after the header; FALSE when it does not read back whole.
  UBOOL ReadInfo(ArchiveChunkedReader& _Reader, FCheckpointInfo& _OutInfo) const;
  // Keeps the reader and the chunk list it reads for Apply; the checkpoint owns both from now on.
  void KeepArchive(ArchiveChunkedReader* _Reader, FChunkedData* _Chunks);
  void CloseArchive();
  // Applies what the kept archive holds to the world, loading the save's map first when another
  // one is in play. FALSE when the records do not read back whole (what was applied stays), or
  // when the checkpoint belongs to another world (IsRefused; nothing is applied).
  virtual UBOOL Apply();
  UBOOL IsRefused() const { return mbRefused; }

  // Whether a load destroys an actor that no record takes: never one of _Keep's classes (a None
  // entry keeps every actor), else one of _Destroy's (None: every class) that may be deleted.
  static UBOOL ShouldDestroyActorOnLoad(const AActor* _Actor, const TArray<UClass*>& _Destroy,
                                        const TArray<UClass*>& _Keep);
  // The persistency's level records, their chunks joined to the checkpoint's list; and back, every
  // record then marked as of a destroyed level. Nothing without a persistency service.
  static void SaveLevelRecords(ArchiveChunkedStream& _Ar);
  static UBOOL LoadLevelRecords(ArchiveChunkedStream& _Ar);

  void BeginDestroy() override;

  // The map a checkpoint taken in _MapName resumes in: the map itself, or, in the configured
  // transition map, the map the level scripts named for the loading screen when they did.
  static FString GetLoadMapName(const FString& _MapName);

private:
  void FillInfo(BYTE _Kind, const FString& _ContextName);
  // The records become the game info's record slot of the kind, at the game's time now.
  static void StoreRecordSlot(const TArray<FScriptObjectRecord*>& _Records, INT _Kind);
  // The publisher, made on the checkpoint group on first use; whether somebody listens.
  UBOOL IsPublishing();
  // The actors' records applied by the load rules: level actors matched by path, records without
  // one respawned, actors that did not exist at the save destroyed. FALSE when the records do not
  // read back whole.
  UBOOL ApplyActorRecords(ArchiveChunkedReader& _Reader);
  NOT_REFLECTED UBOOL mbRefused = FALSE;
};
