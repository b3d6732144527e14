/*
 * Keeps one in-memory record per level of the actors and level scripts worth remembering, and puts
 * that state back when the level returns. SaveLevel walks a level's actors, turns them into script
 * records and writes these and the first game sequence into one chunked stream, whose offsets and
 * sizes stay in the FLevelRecord. LoadLevelActors reads the actor section back, matches or
 * respawns actors and applies their records, while LoadLevelKismet handles the script section.
 * Both load steps depend on bFromCheckpoint, which is set when a level is destroyed or its record
 * is read from an archive. The CheckpointHelpers functions at the end define the byte layout of an
 * actor record and turn stored paths back into live classes and objects.
 */
#include "GloamPersistency.h"

#include "CheckpointHelpers.h"
#include "FMemStack.h"
#include "PortServices.h"
#include "RecordObjectArchives.h"
#include "SaveLoadArchive/ArchiveStreams.h"
#include "UnCString.h"
#include "UnClassBuilder.h"
#include "UnClock.h"
#include "UnCoreGlobals.h"
#include "UnCrc.h"
#include "UnEngine.h"
#include "UnHUDCanvas.h"
#include "UnLevel.h"
#include "UnObjPackage.h"
#include "UnOutputDevice.h"
#include "UnSequence.h"
#include "UnStringConv.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"

#include <algorithm>
#include <cstring>

// The constructor supplies defaults for the four names but none for the four class lists, so
// without config entries those lists give the recording, destroying and restoring code nothing to
// match.
IMPLEMENT_CLASS(UGloamPersistency) {
  CONFIG(Game);
  PROPERTY(RecordStructName, CPF_Config);
  PROPERTY(CreateRecordFunctionName, CPF_Config);
  PROPERTY(ApplyRecordFunctionName, CPF_Config);
  PROPERTY(ShouldSaveFunctionName, CPF_Config);
  PROPERTY(ActorClassesToRecord, CPF_Config);
  PROPERTY(ActorClassesToExclude, CPF_Config);
  PROPERTY(ActorClassesToDestroy, CPF_Config);
  PROPERTY(ActorClassesToAlwaysRestore, CPF_Config);
}

namespace {

// Stream positions count the chunk header too: the first payload byte of a record sits at
// ChunkHeaderSize, the 4-byte version fills it, and the actor section begins at ChunkHeaderSize +
// 4.
constexpr UINT ChunkHeaderSize = sizeof(ArchiveChunkHeader);
// The CRC leaves out the chunk kind and the header CRC word: the platform save rewrites both in
// every chunk it stores, shared ones included.
constexpr UINT ChunkCrcSkip = 8;
constexpr INT StatsLineHeight = 12;

// Every chunk list of a record holds one stream: the version first, chunks chained 1, 2, ... and
// ended on the last. Anything else is the persistency's own mistake.
void CheckRecordChunks(const FChunkedData& _Chunks) {
  // The count test must come first, because the version is then copied straight from chunk 0.
  // Every chunk must also be owned by this list, since releasing a record releases its chunks.
  checkf(_Chunks.Num() > 0 && _Chunks.GetNumOwnedChunks() == _Chunks.Num(), "GetNumOwnedChunks() == Num()");
  INT Version = 0;
  std::memcpy(&Version, _Chunks.GetChunk(0)->Data, sizeof(Version));
  checkf(Version == UGloamPersistency::RECORD_Version, "Incorrect checkpoint version found in archive!");
  for (INT Index = 0; Index < _Chunks.Num(); ++Index) {
    const INT Next = _Chunks.GetChunk(Index)->Header->nextChunkIndex;
    if (Index == _Chunks.Num() - 1) {
      checkf(Next == INDEX_NONE, "Detected incorrect construction for persistency chunk on last chunk!!!");
    } else {
      checkf(Next == Index + 1, "Detected incorrrect construction for persistency chunk!!");
    }
  }
}

// What the persistency skips or refuses goes to both logs.
void ReportPersistency(const FString& _Text) {
  PortDebugLogf(TEXT("Persistency"), TEXT("%s"), *_Text);
  debugf(NAME_Warning, "[Persistency] %s", *_Text);
}

// A null entry either matches every actor or is passed over, depending on _bNoneMatchesAll. An
// empty list matches nothing in both modes.
UBOOL IsSubclassOfAny(const AActor* _Actor, const TArray<UClass*>& _Classes, UBOOL _bNoneMatchesAll) {
  for (UClass* Class : _Classes) {
    if (!Class) {
      if (_bNoneMatchesAll) return TRUE;
      continue;
    }
    if (_Actor->IsA(Class)) return TRUE;
  }
  return FALSE;
}

using CheckpointHelpers::RespawnText;
using CheckpointHelpers::SamePath;

}  // namespace

// Handles only the descriptive fields in both directions. RawData and UnloadTime are not touched
// here, so the caller has to deal with the chunks separately.
FArchive& SerializeLevelRecord(FArchive& _Ar, FLevelRecord& _Record) {
  // The save stream keeps names as their text; one no package can have is no level's record.
  FString Name = _Ar.IsSaving() ? _Record.LevelName.ToString() : FString();
  _Ar << Name;
  if (!_Ar.IsSaving()) {
    // The name is tested before an FName is built from it. After any read error the level name
    // becomes the empty FName, and the error stays on the archive for the caller to see.
    if (!_Ar.IsError() && !FName::IsValidNameText(*Name)) _Ar.SetError();
    _Record.LevelName = _Ar.IsError() ? FName() : FName(*Name);
  }
  _Ar << _Record.NumActorRecords << _Record.KismetSize << _Record.ActorsSize << _Record.KismetOffset
      << _Record.ActorsOffset;
  // The flag travels as a full DWORD through a local copy, and only its lowest bit is taken back,
  // so other bits in the stream have no effect.
  DWORD Protected = _Record.bProtected ? 1u : 0u;
  _Ar << Protected;
  _Record.bProtected = Protected & 1;
  // A record that came from an archive describes a level whose live actors are gone, so the next
  // load must consider all its records and its script state.
  if (!_Ar.IsSaving()) _Record.bFromCheckpoint = 1;
  return _Ar;
}

// The chunks are released before their container is deleted. Clearing the pointer makes a second
// call do nothing, and other methods read a null RawData as a record without data.
void FLevelRecord::ReleaseData() {
  if (RawData) {
    RawData->ReleaseChunks();
    delete RawData;
    RawData = nullptr;
  }
}

UGloamPersistency::UGloamPersistency() {
  RecordStructName = FName(TEXT("PersistentRecord"));
  CreateRecordFunctionName = FName(TEXT("CreatePersistentRecord"));
  ApplyRecordFunctionName = FName(TEXT("ApplyPersistentRecord"));
  ShouldSaveFunctionName = FName(TEXT("ShouldSaveForPersistency"));
}

void UGloamPersistency::BeginDestroy() {
  Super::BeginDestroy();
  // Protected records go too: nothing outlives the service.
  Reset(TRUE);
}

// Returns null when the engine has no persistency object, which callers must expect. An object of
// another class is treated as a fatal setup error instead.
UGloamPersistency* UGloamPersistency::GetGloamPersistency() {
  UPersistency* Persistency = UGameEngine::GetPersistency();
  if (!Persistency) return nullptr;
  UGloamPersistency* Gloam = Cast<UGloamPersistency>(Persistency);
  if (!Gloam) {
    appErrorf(TEXT("Cast of %s to %s failed"), *Persistency->GetFullName(), *StaticClass()->GetName());
  }
  return Gloam;
}

// Records are keyed by the name of the level's outermost package. A null level, or one with no
// package around it, gets the placeholder name, so lookups with such a level still work on a valid
// key.
FName UGloamPersistency::GetLevelRecordName(ULevel* _Level) {
  UPackage* Package = _Level ? _Level->GetOutermost() : nullptr;
  if (!Package || (const UObject*)Package == (const UObject*)_Level) return FName(TEXT("<uninitialized>"));
  return Package->GetFName();
}

DWORD UGloamPersistency::ComputeChunkCRC(const FChunk& _Chunk) {
  // usedSize counts from the start of the buffer, header included. With usedSize 100 the CRC
  // covers the 92 bytes from offset 8. Sizes up to 8 return 0 here, as the unsigned subtraction
  // below would leave nothing or wrap around.
  if (!_Chunk.Header || _Chunk.Header->usedSize <= ChunkCrcSkip) return 0;
  return appMemCrc(_Chunk.Buffer + ChunkCrcSkip, (INT)(_Chunk.Header->usedSize - ChunkCrcSkip), 0);
}

void UGloamPersistency::ComputeChunkCRCs(FChunkedData& _Chunks) {
  for (FChunk* Chunk : _Chunks.mChunks) Chunk->CRC = ComputeChunkCRC(*Chunk);
}

// Recomputes each chunk's CRC and compares it with the stored one, so any code that changes a
// record's bytes must call ComputeChunkCRCs afterwards. A chunk with no header or no used bytes
// fails the check as well. Records without data are passed over.
void UGloamPersistency::VerifyLevelRecordCRCs() const {
  for (const FLevelRecord& Record : mPersistentLevels) {
    if (!Record.RawData) continue;
    for (INT Index = 0; Index < Record.RawData->Num(); ++Index) {
      const FChunk* Chunk = Record.RawData->GetChunk(Index);
      const UBOOL bHasData = Chunk && Chunk->Header && Chunk->Header->usedSize != 0;
      const DWORD Computed = bHasData ? ComputeChunkCRC(*Chunk) : 0;
      checkf(bHasData && Computed == Chunk->CRC, "[Persistency] CRC mismatch for level [%s] chunk [%u, size %u]! [%u] != [%u]",
             *Record.LevelName.ToString(), (UINT)Index, Chunk ? Chunk->BufferSize : 0u, Computed, Chunk ? Chunk->CRC : 0u);
    }
  }
}

// Tests a record without asserting: damage gives FALSE here, whereas CheckRecordChunks and
// ReadActorSection would stop the program on it. The chunk chain is tested before a reader is
// built on it.
UBOOL UGloamPersistency::IsSoundRecord(FLevelRecord& _Record) {
  FChunkedData* Chunks = _Record.RawData;
  if (!Chunks || Chunks->Num() == 0 || Chunks->GetNumOwnedChunks() != Chunks->Num()) return FALSE;
  for (INT Index = 0; Index < Chunks->Num(); ++Index) {
    const FChunk* Chunk = Chunks->GetChunk(Index);
    if (!Chunk || !Chunk->Header || Chunk->Header->usedSize < ChunkHeaderSize) return FALSE;
    if (Chunk->Header->nextChunkIndex != (Index == Chunks->Num() - 1 ? INDEX_NONE : Index + 1)) return FALSE;
  }
  ArchiveChunkedReader Reader(Chunks);
  const SQWORD Total = Reader.TotalSize();
  INT Version = 0;
  Reader << Version;
  // An actor section holds at least its record count and its index count, 4 bytes each, hence the
  // minimum of 8. The ends are summed as SQWORD because two large INT values could overflow and
  // pass the comparison with Total.
  UBOOL bSound = !Reader.IsError() && Version == RECORD_Version && _Record.ActorsOffset == ChunkHeaderSize + 4 &&
                 _Record.ActorsSize >= 8 && (SQWORD)_Record.ActorsOffset + _Record.ActorsSize <= Total &&
                 _Record.KismetSize >= 0 &&
                 (_Record.KismetSize == 0 ||
                  (_Record.KismetOffset >= (INT)ChunkHeaderSize && (SQWORD)_Record.KismetOffset + _Record.KismetSize <= Total));
  if (bSound) {
    Reader.Seek(_Record.ActorsOffset);
    INT Count = 0;
    Reader << Count;
    // The count in the stream must equal the one in the record, since ReadActorSection asserts on
    // the same equality.
    bSound = !Reader.IsError() && Count >= 0 && Count == _Record.NumActorRecords;
    // The trial records are allocated from the main thread's memory stack and are given back when
    // this mark leaves scope.
    FMemMark Mark(GMainThreadMemStack);
    // Every actor record is parsed in full. Each must end inside the actor section and yield a
    // text usable as an object name, because LoadLevelActors may have to respawn the actor under
    // that name.
    for (INT Index = 0; bSound && Index < Count; ++Index) {
      FPersistentObjectRecord Actor = {};
      bSound = CheckpointHelpers::SerializeActorRecord(Reader, Actor, GMainThreadMemStack) &&
               Reader.Tell() <= (SQWORD)_Record.ActorsOffset + _Record.ActorsSize &&
               FName::IsValidNameText(*RespawnText(Actor.ObjectPath));
    }
  }
  // The level scripts' state starts at a position of the stream.
  if (bSound && _Record.KismetSize > 0) {
    Reader.Seek(_Record.KismetOffset);
    bSound = !Reader.IsError();
  }
  Reader.Close();
  return bSound;
}

// The result points into mPersistentLevels, so it must not be kept across a call that adds or
// removes records.
FLevelRecord* UGloamPersistency::FindLevelRecord(FName _LevelName) {
  for (FLevelRecord& Record : mPersistentLevels) {
    if (Record.LevelName == _LevelName) return &Record;
  }
  return nullptr;
}

FLevelRecord* UGloamPersistency::FindLevelRecord(ULevel* _Level) { return FindLevelRecord(GetLevelRecordName(_Level)); }

// Gate shared by SaveLevel, LoadLevelActors and LoadLevelKismet. A level excluded from persistency
// is thus neither recorded nor restored.
UBOOL UGloamPersistency::CanUseLevel(ULevel* _Level) const {
  return _Level && IsActive() && !_Level->bExcludedFromPersistency;
}

void UGloamPersistency::RemoveLevelRecord(INT _Index) {
  checkf(mPersistentLevels.IsValidIndex(_Index), "Incorrect level index in RemoveLevelRecord");
  // The data is released while the entry still exists, since its pointer goes with it. Removal
  // moves later records down by one index, which loops over the array have to allow for.
  mPersistentLevels[_Index].ReleaseData();
  mPersistentLevels.Remove(_Index);
  mPersistentLevels.Shrink();
}

void UGloamPersistency::Reset(UBOOL _bAll) {
  if (_bAll) {
    for (FLevelRecord& Record : mPersistentLevels) Record.ReleaseData();
    mPersistentLevels.Empty();
    return;
  }
  // With an empty list and _bKeepListed set, no level counts as listed, so every unprotected
  // record goes and the protected ones stay.
  ResetLevels(TArray<FName>(), TRUE);
}

UBOOL UGloamPersistency::LevelHasRecord(ULevel* _Level) { return _Level && FindLevelRecord(_Level) != nullptr; }

void UGloamPersistency::RemoveLevel(ULevel* _Level) {
  const FName Name = GetLevelRecordName(_Level);
  for (INT Index = 0; Index < mPersistentLevels.Num(); ++Index) {
    if (mPersistentLevels[Index].LevelName != Name) continue;
    // A protected record is left in place without any notice to the caller. The search ends at the
    // first match either way.
    if (!mPersistentLevels[Index].bProtected) RemoveLevelRecord(Index);
    return;
  }
}

// _bKeepListed chooses the meaning of the list. For records A and B and the list {A}, TRUE removes
// B and FALSE removes A. Protected records survive both.
void UGloamPersistency::ResetLevels(const TArray<FName>& _LevelNames, UBOOL _bKeepListed) {
  for (INT Index = 0; Index < mPersistentLevels.Num();) {
    const FLevelRecord& Record = mPersistentLevels[Index];
    const UBOOL bListed = _LevelNames.ContainsItem(Record.LevelName);
    // The index advances only when the record stays, because after a removal the next record
    // already sits at the same index.
    if (!Record.bProtected && bListed != _bKeepListed) RemoveLevelRecord(Index);
    else ++Index;
  }
}

// From here on the level's runtime actors no longer exist, so the next load works from all of its
// records rather than from the always-restore list alone.
void UGloamPersistency::OnLevelDestroyed(ULevel* _Level) {
  if (FLevelRecord* Record = FindLevelRecord(_Level)) Record->bFromCheckpoint = 1;
}

// Appends the records and the always-restore indices to the output arrays. Records and their texts
// live in _Mem, so the caller must hold a memory mark for as long as it uses them. A record
// without actor data returns FALSE and leaves the outputs alone.
UBOOL UGloamPersistency::ReadActorSection(FLevelRecord& _Record, TArray<FPersistentObjectRecord*>& _OutRecords,
                                          TArray<INT>& _OutIndices, FMemStack& _Mem, INT* _OutVersion) {
  if (!_Record.RawData || _Record.ActorsSize <= 0) return FALSE;
  CheckRecordChunks(*_Record.RawData);
  ArchiveChunkedReader Reader(_Record.RawData);
  INT Version = 0;
  Reader << Version;
  Reader.Seek(_Record.ActorsOffset);
  INT Count = 0;
  Reader << Count;
  for (INT Index = 0; Index < Count && !Reader.IsError(); ++Index) {
    FPersistentObjectRecord* Actor = _Mem.New<FPersistentObjectRecord>(1, MEM_Zeroed);
    if (CheckpointHelpers::SerializeActorRecord(Reader, *Actor, _Mem)) _OutRecords.AddItem(Actor);
  }
  INT IndexCount = 0;
  Reader << IndexCount;
  for (INT Index = 0; Index < IndexCount && !Reader.IsError(); ++Index) {
    INT Value = 0;
    Reader << Value;
    // Indices are positions in _OutRecords. Those out of range are dropped here, which lets
    // LoadLevelActors index with them directly.
    if (Value >= 0 && Value < _OutRecords.Num()) _OutIndices.AddItem(Value);
  }
  const UBOOL bRead = Reader.Close();
  // A record that failed to read was not added and would shift the positions of those after it, so
  // a count that differs from the saved one stops here.
  checkf(_OutRecords.Num() == _Record.NumActorRecords, "lActorRecords.Num() == LevelRecord.NumActorRecords");
  if (_OutVersion) *_OutVersion = Version;
  return bRead;
}

void UGloamPersistency::SaveLevel(ULevel* _Level) {
  if (!CanUseLevel(_Level)) return;
  // The mark must outlive Previous and every record created below, because all of them are
  // allocated from this stack.
  FMemMark Mark(GMainThreadMemStack);
  TArray<FPersistentObjectRecord*> Previous;
  FLevelRecord* Record = FindLevelRecord(_Level);
  if (Record) {
    TArray<INT> OldIndices;
    // The old records are read out before the chunks are released, since CreateScriptObjectRecord
    // receives them as the previous state of the level's actors.
    ReadActorSection(*Record, Previous, OldIndices, GMainThreadMemStack, nullptr);
    Record->ReleaseData();
    *Record = FLevelRecord();
  } else {
    mPersistentLevels.AddItem(FLevelRecord());
    Record = &mPersistentLevels.Last();
  }
  checkf(!Record->RawData, "A record being rebuilt has no data");
  Record->LevelName = GetLevelRecordName(_Level);
  Record->UnloadTime = appSeconds();
  Record->bProtected = _Level->bProtectedPersistency ? 1 : 0;

  Record->RawData = new FChunkedData();
  ArchiveChunkedWriter Writer(Record->RawData);
  INT Version = RECORD_Version;
  Writer << Version;
  Record->ActorsOffset = (INT)Writer.Tell();
  // The number of recorded actors is not known yet, so a zero holds its place and is overwritten
  // once the loop is done.
  INT Count = 0;
  Writer << Count;
  TArray<INT> AlwaysRestore;
  for (AActor* Actor : _Level->Actors) {
    if (!Actor || Actor->IsPendingKillActor()) continue;
    if (!CheckpointHelpers::ShouldRecordActor(Actor, ActorClassesToRecord, ActorClassesToExclude)) continue;
    FPersistentObjectRecord* ActorRecord = nullptr;
    if (!CreateScriptObjectRecord(Actor, ActorRecord, Previous, RecordStructName, ShouldSaveFunctionName,
                                  CreateRecordFunctionName)) {
      continue;
    }
    CheckpointHelpers::SerializeActorRecord(Writer, *ActorRecord, GMainThreadMemStack);
    ++Count;
    // A None entry in ActorClassesToAlwaysRestore selects every recorded actor. Count has already
    // been raised, so the third record written is stored as index 2.
    if (IsSubclassOfAny(Actor, ActorClassesToAlwaysRestore, TRUE)) AlwaysRestore.AddItem(Count - 1);
  }
  INT IndexCount = AlwaysRestore.Num();
  Writer << IndexCount;
  for (INT& Index : AlwaysRestore) Writer << Index;
  // The size spans the count, the records and the index list, and excludes the version in front of
  // them.
  Record->ActorsSize = (INT)(Writer.Tell() - Record->ActorsOffset);

  // Only the first game sequence is recorded. It follows the actor section directly, and without
  // one the offset and size keep the values of a fresh record.
  if (_Level->GameSequences.Num() > 0 && _Level->GameSequences[0]) {
    Record->KismetOffset = (INT)Writer.Tell();
    FRecordObjectWriter Kismet(_Level->GameSequences[0], Writer, nullptr, FRecordObjectWriter::Flavour_Level);
    Record->KismetSize = (INT)(Writer.Tell() - Record->KismetOffset);
  }
  const SQWORD End = Writer.Tell();
  // Goes back to fill in the real count, then returns to the end so that the writer closes at the
  // full length of the stream.
  Writer.Seek(Record->ActorsOffset);
  Writer << Count;
  Writer.Seek(End);
  Writer.Close();
  Record->NumActorRecords = Count;
  CheckRecordChunks(*Record->RawData);
  // The CRCs come last because the count patched in above lies within the bytes they cover.
  ComputeChunkCRCs(*Record->RawData);
}

// Works in three passes: pair live actors with records, respawn the candidates left without an
// actor, then apply the records that have one. A level without a record is left unchanged.
void UGloamPersistency::LoadLevelActors(ULevel* _Level) {
  if (!CanUseLevel(_Level)) return;
  FLevelRecord* Record = FindLevelRecord(_Level);
  if (!Record) return;
  UWorld* World = _Level->GetOwningWorld() ? _Level->GetOwningWorld() : GWorld;
  FMemMark Mark(GMainThreadMemStack);
  TArray<FPersistentObjectRecord*> Records;
  TArray<INT> Indices;
  INT Version = RECORD_Version;
  ReadActorSection(*Record, Records, Indices, GMainThreadMemStack, &Version);

  // If the level was destroyed, every record is a candidate. Otherwise its actors kept their own
  // state, and just the records listed as always-restore are considered.
  const UBOOL bDestroyed = Record->bFromCheckpoint;
  TArray<INT> Candidates;
  if (bDestroyed) {
    for (INT Index = 0; Index < Records.Num(); ++Index) Candidates.AddItem(Index);
  } else {
    Candidates = Indices;
  }
  // Runs parallel to Records: entry i is the actor that will receive record i, and null means that
  // none has been found yet.
  TArray<AActor*> Taken;
  Taken.AddZeroed(Records.Num());

  // The loop walks a copy, since destroying an actor may change the level's own array.
  const TArray<AActor*> Actors = _Level->Actors;
  for (AActor* Actor : Actors) {
    if (!Actor || Actor->IsPendingKillActor()) continue;
    if (Actor->bLoadedWithLevel) {
      const FString Path = Actor->GetPathName();
      const FString ClassPath = Actor->GetClass()->GetPathName();
      for (INT Index : Candidates) {
        // Both the object path and the class path must agree. A record already taken is passed
        // over, so no two actors share one record.
        if (!Taken[Index] && SamePath(Path, Records[Index]->ObjectPath) && SamePath(ClassPath, Records[Index]->ClassPath)) {
          Taken[Index] = Actor;
          break;
        }
      }
    } else if (bDestroyed && World && !Actor->bNoDelete) {
      // Actors spawned before this load and belonging to a listed class are destroyed, which keeps
      // them from standing beside the copies respawned from the records below.
      for (UClass* Class : ActorClassesToDestroy) {
        if (Class && Actor->IsA(Class)) {
          World->DestroyActor(Actor, FALSE, TRUE);
          break;
        }
      }
    }
  }

  for (INT Index : Candidates) {
    if (Taken[Index] || !World) continue;
    const FPersistentObjectRecord& ActorRecord = *Records[Index];
    // A record names its class: only the classes the persistency records are ever made from it.
    UClass* Class = CheckpointHelpers::FindRecordClass(ActorRecord.ClassPath, ActorClassesToRecord,
                                                       ActorClassesToExclude, RecordStructName, ApplyRecordFunctionName);
    if (!Class) {
      ReportPersistency(FString::Printf(TEXT("Level [%s]: the record of %s names the class %s, which is not recorded: "
                                             "the damaged record is skipped"),
                                        *Record->LevelName.ToString(), ActorRecord.ObjectPath, ActorRecord.ClassPath));
      continue;
    }
    AActor* Template = Cast<AActor>(CheckpointHelpers::FindWorldObject(World, Class, ActorRecord.ArchetypePath));
    // The stored archetype serves as template only if its class is exactly the one being spawned.
    // A missing or unfit one leaves the template null and the actor is still spawned.
    if (Template && Template->GetClass() != Class) Template = nullptr;
    AActor* Owner = CheckpointHelpers::FindWorldActor(World, ActorRecord.OwnerPath);
    // When the stored owner can no longer be found in the world, the level's WorldInfo becomes the
    // owner.
    if (!Owner) Owner = _Level->WorldInfo;
    const FString Name = RespawnText(ActorRecord.ObjectPath);
    AActor* Spawned = nullptr;
    if (FName::IsValidNameText(*Name)) {
      Spawned = World->SpawnActor(Class, FName(*Name), FVector(), FRotator(), Template, TRUE, FALSE, Owner, nullptr, FALSE,
                                  _Level);
    }
    if (!Spawned) {
      ReportPersistency(FString::Printf(TEXT("Level [%s]: %s could not be respawned: its record is skipped"),
                                        *Record->LevelName.ToString(), ActorRecord.ObjectPath));
      continue;
    }
    Taken[Index] = Spawned;
  }

  // Records are applied after all matching and spawning, so every restored actor exists by the
  // time the first apply function runs. Entries still null, such as non-candidates and refused
  // records, are skipped.
  for (INT Index = 0; Index < Records.Num(); ++Index) {
    if (Taken[Index]) ApplyScriptObjectRecord(Taken[Index], *Records[Index], RecordStructName, ApplyRecordFunctionName);
  }
  (void)Version;
}

// Script state is applied only to a level that was destroyed or came from a checkpoint. In a level
// that stayed in memory the sequences still hold their current state.
void UGloamPersistency::LoadLevelKismet(ULevel* _Level) {
  if (!CanUseLevel(_Level)) return;
  FLevelRecord* Record = FindLevelRecord(_Level);
  if (!Record || !Record->bFromCheckpoint || _Level->GameSequences.Num() == 0 || !_Level->GameSequences[0]) return;
  if (!Record->RawData || Record->KismetSize <= 0) return;
  CheckRecordChunks(*Record->RawData);
  ArchiveChunkedReader Reader(Record->RawData);
  INT Version = 0;
  Reader << Version;
  // Read whole into copies first: a record that does not read back leaves the scripts as they are.
  Reader.Seek(Record->KismetOffset);
  UBOOL bSound = !Reader.IsError();
  if (bSound) {
    // Constructing the reader does the work. Mode_Check consumes the stream, which is why the
    // position is set again before the second reader applies the data.
    FRecordObjectReader Check(_Level->GameSequences[0], Reader, FRecordObjectReader::Flavour_Level,
                              FRecordObjectReader::Mode_Check);
    bSound = !Check.IsError();
  }
  if (bSound) {
    Reader.Seek(Record->KismetOffset);
    FRecordObjectReader Kismet(_Level->GameSequences[0], Reader, FRecordObjectReader::Flavour_Level);
  } else {
    ReportPersistency(FString::Printf(TEXT("Level [%s]: its level scripts' record is damaged and is not applied"),
                                      *Record->LevelName.ToString()));
  }
  Reader.Close();
  // The level's scripts join the persistent level's again, and its level-loaded events fire.
  RelinkLevelSequences(_Level);
  // Relinking and reinitialising also happen when the record was refused, so the scripts then
  // start from the state they already have.
  ReinitSequenceTree(_Level->GameSequences[0], 1);
}

// Draws one line per record, oldest unload first, then a blank line and the totals. It returns the
// next free Y: from 100 with two records, the lines fall at 100 and 112, the totals at 136, and
// the result is 148.
INT UGloamPersistency::DebugDisplay(FViewport*, UCanvas* _Canvas, INT _X, INT _Y) {
  TArray<const FLevelRecord*> Sorted;
  for (const FLevelRecord& Record : mPersistentLevels) Sorted.AddItem(&Record);
  std::stable_sort(Sorted.begin(), Sorted.end(),
                   [](const FLevelRecord* A, const FLevelRecord* B) { return A->UnloadTime < B->UnloadTime; });
  INT TotalActorsSize = 0;
  INT TotalActors = 0;
  INT TotalKismetSize = 0;
  // _Y is captured by reference, so each line uses the position reached so far. Without a canvas
  // nothing is drawn, yet the returned height is the same.
  auto Draw = [&](const FString& _Line) {
    if (!_Canvas) return;
    _Canvas->SetDrawColor(255, 255, 255);
    _Canvas->SetPos((FLOAT)_X, (FLOAT)_Y);
    _Canvas->DrawText(_Line, FALSE);
  };
  for (const FLevelRecord* Record : Sorted) {
    Draw(FString::Printf(TEXT("%-60.60s   ActorsSize(b):%4i NbActors:%3i   KismetSize(b):%6i   TimeUnloaded(s):%.2f"),
                         *Record->LevelName.ToString(), Record->ActorsSize, (INT)Record->NumActorRecords,
                         Record->KismetSize, Record->UnloadTime - GStartTime));
    TotalActorsSize += Record->ActorsSize;
    TotalActors += (INT)Record->NumActorRecords;
    TotalKismetSize += Record->KismetSize;
    _Y += StatsLineHeight;
  }
  _Y += StatsLineHeight;
  Draw(FString::Printf(TEXT("TotalActorsSize(b):%i   TotalNbActors:%i     TotalKismetSize(b):%i     TotalMemSize(b):%i"),
                       TotalActorsSize, TotalActors, TotalKismetSize, TotalActorsSize + TotalKismetSize));
  return _Y + StatsLineHeight;
}

// -- Record helpers -------------------------------------------------------------------------------

namespace CheckpointHelpers {

namespace {

// Stores UTF-8 text as UTF-16 units followed by a zero unit, so "Ab" takes 6 bytes. A null text
// becomes the terminator alone.
void WriteText(FArchive& _Ar, const TCHAR* _Text, INT _Length) {
  const std::u16string Units = appUtf8ToUtf16(_Text ? _Text : TEXT(""), _Text ? _Length : 0);
  for (char16_t Unit : Units) {
    WORD Value = (WORD)Unit;
    _Ar << Value;
  }
  WORD Terminator = 0;
  _Ar << Terminator;
}

const TCHAR* ReadText(FArchive& _Ar, INT _Units, INT& _OutLength, FMemStack& _Mem) {
  std::u16string Units;
  Units.reserve((size_t)_Units);
  // The loop runs one step past _Units to read the terminator. A value other than zero there means
  // the length and the text disagree, and it marks the archive as failed.
  for (INT Index = 0; Index <= _Units && !_Ar.IsError(); ++Index) {
    WORD Value = 0;
    _Ar << Value;
    if (Index < _Units) Units.push_back((char16_t)Value);
    else if (Value != 0) _Ar.SetError();
  }
  const FString Text = _Ar.IsError() ? FString() : appUtf16ToUtf8((const UNICHAR*)Units.data(), (INT)Units.size());
  // The length returned is that of the UTF-8 text and can differ from _Units: one accented letter
  // may be one unit but two bytes. On error the result is an empty text, not null.
  _OutLength = Text.Len();
  TCHAR* Copy = _Mem.New<TCHAR>(_OutLength + 1);
  std::memcpy(Copy, *Text, (SIZE_T)_OutLength * sizeof(TCHAR));
  Copy[_OutLength] = 0;
  return Copy;
}

INT Utf16Length(const TCHAR* _Text, INT _Length) {
  return _Text ? (INT)appUtf8ToUtf16(_Text, _Length).size() : 0;
}

}  // namespace

// The layout is six lengths followed by four texts and two data blocks, in the same order for
// saving and loading. Reordering either side alone would break stored records.
UBOOL SerializeActorRecord(FArchive& _Ar, FPersistentObjectRecord& _Record, FMemStack& _Mem) {
  INT Lengths[6] = {};
  if (!_Ar.IsLoading()) {
    Lengths[0] = Utf16Length(_Record.ObjectPath, _Record.ObjectPathLength);
    Lengths[1] = Utf16Length(_Record.ClassPath, _Record.ClassPathLength);
    Lengths[2] = Utf16Length(_Record.ArchetypePath, _Record.ArchetypePathLength);
    Lengths[3] = Utf16Length(_Record.OwnerPath, _Record.OwnerPathLength);
    // A null block is written with size 0 whatever its size field says, so the lengths match the
    // bytes that follow.
    Lengths[4] = _Record.Data ? _Record.DataSize : 0;
    Lengths[5] = _Record.ExtraData ? _Record.ExtraDataSize : 0;
  }
  for (INT& Length : Lengths) _Ar << Length;
  if (!_Ar.IsLoading()) {
    WriteText(_Ar, _Record.ObjectPath, _Record.ObjectPathLength);
    WriteText(_Ar, _Record.ClassPath, _Record.ClassPathLength);
    WriteText(_Ar, _Record.ArchetypePath, _Record.ArchetypePathLength);
    WriteText(_Ar, _Record.OwnerPath, _Record.OwnerPathLength);
    if (Lengths[4] > 0) _Ar.Serialize(_Record.Data, Lengths[4]);
    if (Lengths[5] > 0) _Ar.Serialize(_Record.ExtraData, Lengths[5]);
    return !_Ar.IsError();
  }
  // Lengths the rest of the stream cannot hold are a damaged stream, not an allocation to try.
  SQWORD Needed = 0;
  for (INT Index = 0; Index < 6; ++Index) {
    if (Lengths[Index] < 0) _Ar.SetError();
    // Each text needs its units plus a terminator at 2 bytes each. Lengths 3, 0, 0, 0, 10, 0 need
    // (4 + 1 + 1 + 1) * 2 + 10 = 24 bytes. The sum is 64-bit so that large lengths cannot wrap it.
    Needed += Index < 4 ? ((SQWORD)Lengths[Index] + 1) * 2 : (SQWORD)Lengths[Index];
  }
  const SQWORD Left = _Ar.TotalSize() - _Ar.Tell();
  // A negative remainder, as from an archive that cannot tell its size, skips the comparison. On
  // failure the record is cleared, so the caller gets no half-filled fields.
  if (_Ar.IsError() || (Left >= 0 && Needed > Left)) {
    _Ar.SetError();
    _Record = FPersistentObjectRecord();
    return FALSE;
  }
  _Record.ObjectPath = ReadText(_Ar, Lengths[0], _Record.ObjectPathLength, _Mem);
  _Record.ClassPath = ReadText(_Ar, Lengths[1], _Record.ClassPathLength, _Mem);
  _Record.ArchetypePath = ReadText(_Ar, Lengths[2], _Record.ArchetypePathLength, _Mem);
  _Record.OwnerPath = ReadText(_Ar, Lengths[3], _Record.OwnerPathLength, _Mem);
  _Record.DataSize = Lengths[4];
  _Record.Data = Lengths[4] > 0 ? _Mem.New<BYTE>(Lengths[4], MEM_Zeroed) : nullptr;
  if (_Record.Data) _Ar.Serialize(_Record.Data, Lengths[4]);
  _Record.ExtraDataSize = Lengths[5];
  _Record.ExtraData = Lengths[5] > 0 ? _Mem.New<BYTE>(Lengths[5], MEM_Zeroed) : nullptr;
  if (_Record.ExtraData) _Ar.Serialize(_Record.ExtraData, Lengths[5]);
  return !_Ar.IsError();
}

UClass* FindRecordClass(const TCHAR* _ClassPath, const TArray<UClass*>& _Allowed, const TArray<UClass*>& _Excluded,
                        FName _StructName, FName _ApplyFunctionName) {
  if (!_ClassPath || !*_ClassPath) return nullptr;
  // Loaded classes only: a record never loads a package.
  UClass* Class = Cast<UClass>(UObject::StaticFindObject(UClass::StaticClass(), ANY_PACKAGE, _ClassPath));
  if (!Class || Class->HasAnyClassFlags(CLASS_Abstract)) return nullptr;
  // A class that cannot take the record was never recorded.
  if (!CanApplyScriptObjectRecord(Class, _StructName, _ApplyFunctionName)) return nullptr;
  // A class must derive from an allowed class and from no excluded one, and exclusion wins when
  // both apply. Null entries are ignored, so an empty or all-null allowed list refuses every
  // class.
  UBOOL bAllowed = FALSE;
  for (UClass* Allowed : _Allowed) bAllowed = bAllowed || (Allowed && Class->IsChildOf(Allowed));
  for (UClass* Excluded : _Excluded) {
    if (Excluded && Class->IsChildOf(Excluded)) return nullptr;
  }
  return bAllowed ? Class : nullptr;
}

// Finds an object that is already loaded and belongs to this world: its package must be that of
// one of the world's levels. Empty paths and the text None, in any letter case, mean no object.
UObject* FindWorldObject(UWorld* _World, UClass* _Class, const TCHAR* _Path) {
  if (!_World || !_Class || !_Path || !*_Path || appStricmp(_Path, TEXT("None")) == 0) return nullptr;
  UObject* Object = UObject::StaticFindObject(_Class, ANY_PACKAGE, _Path);
  if (!Object || Object->IsPendingKill()) return nullptr;
  UPackage* Package = Object->GetOutermost();
  // A class default object stands in its class's package.
  if (Object->HasAnyFlags(RF_ClassDefaultObject)) return Object->GetClass()->GetOutermost() == Package ? Object : nullptr;
  for (const ULevel* Level : _World->Levels) {
    if (Level && Level->GetOutermost() == Package) return Object;
  }
  return nullptr;
}

// Stricter than FindWorldObject: the actor has to be listed in the Actors array of one of the
// world's levels. Templates and actors about to be destroyed are refused, since the result is used
// as a live owner.
AActor* FindWorldActor(UWorld* _World, const TCHAR* _Path) {
  if (!_World || !_Path || !*_Path || appStricmp(_Path, TEXT("None")) == 0) return nullptr;
  AActor* Actor = Cast<AActor>(UObject::StaticFindObject(AActor::StaticClass(), ANY_PACKAGE, _Path));
  if (!Actor || Actor->IsPendingKillActor() || Actor->IsTemplate()) return nullptr;
  for (const ULevel* Level : _World->Levels) {
    if (Level && Level->Actors.ContainsItem(Actor)) return Actor;
  }
  return nullptr;
}

}  // namespace CheckpointHelpers
