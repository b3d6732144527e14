// The game's persistency service: one record per level package that left the world, holding the
// records of its actors and the state of its level scripts, in a chunk list of its own with a CRC
// per chunk. A level that comes back gets its actors' state again; a level that was destroyed
// meanwhile also gets back the actors it had spawned and its level scripts' state. Records live
// in memory; checkpoints carry them into and out of save files.
#pragma once

#include "Persistency.h"
#include "SaveLoadArchive/ArchiveChunk.h"
#include "ScriptObjectRecord.h"

class FArchive;
class FMemStack;

struct FLevelRecord {
  FName LevelName;
  // The engine's time (appSeconds) when the record was last written.
  DOUBLE UnloadTime = 0.0;
  INT NumActorRecords = 0;
  INT KismetSize = 0;
  INT ActorsSize = 0;
  INT KismetOffset = 0;
  INT ActorsOffset = 0;
  // The stream; null only while the record is rebuilt. Owned.
  FChunkedData* RawData = nullptr;
  // ResetLevels and RemoveLevel never remove it.
  BITFIELD bProtected : 1 = 0;
  // Read back from a checkpoint, or its level was destroyed since: the level's return also gets
  // back the actors it had spawned and its level scripts' state.
  BITFIELD bFromCheckpoint : 1 = 0;

  // Lets go of the chunk list.
  void ReleaseData();
};

// The one encoding of a level record, both ways: the name, the five counts and places, the
// protected bit. A record read back is marked as from a checkpoint; its time and data travel
// apart.
FArchive& SerializeLevelRecord(FArchive& _Ar, FLevelRecord& _Record);

class UGloamPersistency : public UPersistency {
  DECLARE_CLASS(UGloamPersistency, UPersistency, CLASS_Config, GloamGame)

public:
  // What every record stream starts with.
  static constexpr INT RECORD_Version = 25;

  NOT_REFLECTED TArray<FLevelRecord> mPersistentLevels;
  // The actors' record structure and functions.
  FName RecordStructName;
  FName CreateRecordFunctionName;
  FName ApplyRecordFunctionName;
  FName ShouldSaveFunctionName;
  // Actors of these classes (and subclasses) may be recorded, unless they are of an excluded one.
  TArray<UClass*> ActorClassesToRecord;
  TArray<UClass*> ActorClassesToExclude;
  // Actors a destroyed level's return destroys when no record takes them.
  TArray<UClass*> ActorClassesToDestroy;
  // Records of these classes are applied (their actors respawned when missing) also when the level
  // was only hidden; a None entry stands for every class.
  TArray<UClass*> ActorClassesToAlwaysRestore;

  UGloamPersistency();

  void Reset(UBOOL _bAll) override;
  UBOOL LevelHasRecord(ULevel* _Level) override;
  void SaveLevel(ULevel* _Level) override;
  void LoadLevelActors(ULevel* _Level) override;
  void LoadLevelKismet(ULevel* _Level) override;
  void RemoveLevel(ULevel* _Level) override;
  void ResetLevels(const TArray<FName>& _LevelNames, UBOOL _bKeepListed) override;
  void OnLevelDestroyed(ULevel* _Level) override;
  INT DebugDisplay(FViewport* _Viewport, UCanvas* _Canvas, INT _X, INT _Y) override;

  // Recomputes every chunk's CRC and compares it with the one kept: a difference is memory gone bad.
  void VerifyLevelRecordCRCs() const;
  // The record of the level's outermost package; null when none.
  FLevelRecord* FindLevelRecord(ULevel* _Level);
  FLevelRecord* FindLevelRecord(FName _LevelName);
  void RemoveLevelRecord(INT _Index);

  void BeginDestroy() override;

  // The engine's persistency service as the game's; null without one (a service of another class
  // is a programming error).
  static UGloamPersistency* GetGloamPersistency();
  // The key of a level: its outermost package's name, "<uninitialized>" without one.
  static FName GetLevelRecordName(ULevel* _Level);
  // Every chunk's CRC: over its buffer from byte 8 to its used size, seed 0.
  static void ComputeChunkCRCs(FChunkedData& _Chunks);
  // Whether a record read from a file is one this service could have written: one stream of the
  // version, sections inside it, as many actor records as it says, each whole. What a save file
  // holds is checked before the service trusts it as its own.
  static UBOOL IsSoundRecord(FLevelRecord& _Record);
  static DWORD ComputeChunkCRC(const FChunk& _Chunk);

private:
  UBOOL CanUseLevel(ULevel* _Level) const;
  // Reads the actor section of a record: its records onto _Mem, and the index list.
  UBOOL ReadActorSection(FLevelRecord& _Record, TArray<FPersistentObjectRecord*>& _OutRecords, TArray<INT>& _OutIndices,
                         FMemStack& _Mem, INT* _OutVersion);
};

namespace CheckpointHelpers {

// An actor record in a record stream: six 32-bit lengths (four texts in UTF-16 units without their
// terminators, two blocks in bytes), the four texts as UTF-16 with their terminators, the two
// blocks. A load allocates on _Mem; FALSE, with the archive in error, when the lengths cannot be
// right for what is left of the stream.
UBOOL SerializeActorRecord(FArchive& _Ar, FPersistentObjectRecord& _Record, FMemStack& _Mem);

// A class that a record names: only a loaded class that is one of _Allowed's (or a subclass), of
// none of _Excluded's, and that takes such records (the record structure _StructName and the apply
// function _ApplyFunctionName) is taken; anything else is a damaged record and answers null.
UClass* FindRecordClass(const TCHAR* _ClassPath, const TArray<UClass*>& _Allowed, const TArray<UClass*>& _Excluded,
                        FName _StructName, FName _ApplyFunctionName);
// An object that a record names, of _Class, only inside the world's level packages (or, for
// class defaults, the class's own package); null for anything else.
UObject* FindWorldObject(UWorld* _World, UClass* _Class, const TCHAR* _Path);
// The owner a record names: only a live actor of one of the world's levels, never a template.
AActor* FindWorldActor(UWorld* _World, const TCHAR* _Path);

}  // namespace CheckpointHelpers
