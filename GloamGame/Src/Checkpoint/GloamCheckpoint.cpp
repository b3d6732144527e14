#include "GloamCheckpoint.h"

#include "CheckpointHelpers.h"
#include "FMemStack.h"
#include "GloamEngine.h"
#include "GloamGameInfo.h"
#include "GloamHelpers.h"
#include "GloamPlayerController.h"
#include "GloamStatsTracker.h"
#include "SaveLoadArchive/ArchiveStreams.h"
#include "ScriptObjectRecord.h"
#include "UnClassBuilder.h"
#include "UnEngine.h"
#include "UnOutputDevice.h"
#include "UnPackage.h"
#include "UnStreaming.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"

IMPLEMENT_CLASS(UCheckpoint) {
  PROPERTY(mSlot);
  PROPERTY(mClassesToRecord);
  PROPERTY(mClassesToExclude);
  PROPERTY(mRecordStructName);
  PROPERTY(mRecordTestEventName);
  PROPERTY(mCreateRecordFunctionName);
  PROPERTY(mApplyRecordFunctionName);
}

namespace {

// Where the chunk count follows the version: after the first chunk's header and one word.
constexpr SQWORD ChunkCountPosition = sizeof(ArchiveChunkHeader) + sizeof(INT);
// Words of the request handed with the save (the player's location, bit for bit).
constexpr INT RequestWords = 3;

FString GetMapNameOfWorld() {
  return GWorld && GWorld->PersistentLevel ? GWorld->PersistentLevel->GetOutermost()->GetName() : FString();
}

// The player's record binds to the local player whatever name its controller has in this run.
AActor* FindRecordedActor(const FScriptObjectRecord& _Record) {
  if (AActor* Actor = Cast<AActor>(UObject::StaticFindObject(AActor::StaticClass(), ANY_PACKAGE, _Record.ObjectPath))) {
    if (!Actor->IsPendingKillActor()) return Actor;
  }
  const UClass* Class = Cast<UClass>(UObject::StaticFindObject(UClass::StaticClass(), ANY_PACKAGE, _Record.ClassPath));
  if (Class && Class->IsChildOf(AGloamPlayerController::StaticClass())) return GetLocalGloamPlayerController();
  return nullptr;
}

}  // namespace

UCheckpoint::UCheckpoint() {
  mClassesToRecord.AddItem(AActor::StaticClass());
  mRecordStructName = FName(TEXT("CheckpointRecord"));
  mRecordTestEventName = FName(TEXT("ShouldSaveForCheckpoint"));
  mCreateRecordFunctionName = FName(TEXT("CreateCheckpointRecord"));
  mApplyRecordFunctionName = FName(TEXT("ApplyCheckpointRecord"));
}

void UCheckpoint::FillInfo(BYTE _Kind, const FString& _ContextName) {
  mInfo = FCheckpointInfo();
  mInfo.Kind = _Kind;
  mInfo.WorldName = GetMapNameOfWorld();
  mInfo.MapName = mInfo.WorldName;
  mInfo.ContextName = _ContextName;
  mInfo.SaveTime = FSaveTime::Now();
  mInfo.Progress = GetWorldProgressIndex();
  if (const AWorldInfo* Info = GWorld ? GWorld->GetWorldInfo() : nullptr) {
    mInfo.PlayTime = (INT)Info->RealTimeSeconds;
    for (const ULevelStreaming* Streaming : Info->StreamingLevels) {
      if (Streaming && Streaming->LoadedLevel) mInfo.LoadedLevels.AddItem(Streaming->PackageName.ToString());
    }
  }
}

UBOOL UCheckpoint::Save(const DWORD* _RequestData, BYTE _Kind, const FString& _ContextName) {
  IGloamSaveService* Service = GetGloamSaveService();
  if (!Service || mSlot < 0 || mSlot >= SAVESLOT_Count) return FALSE;
  FillInfo(_Kind, _ContextName);
  FChunkedData Chunks;
  WriteArchive(Chunks, _RequestData);
  const UBOOL bStored = Service->WriteSaveFile(UGloamEngine::GetSaveFileName(mSlot, _Kind), Chunks);
  if (!bStored) warnf(TEXT("The checkpoint of slot %d could not be stored"), mSlot);
  return bStored;
}

void UCheckpoint::WriteArchive(FChunkedData& _Chunks, const DWORD* _RequestData) {
  ArchiveChunkedWriter Writer(&_Chunks);
  INT Version = CHECKPOINT_Version;
  INT ChunkCount = 0;
  Writer << Version << ChunkCount;
  Writer << mInfo;
  for (INT Word = 0; Word < RequestWords; ++Word) {
    DWORD Value = _RequestData ? _RequestData[Word] : 0;
    Writer << Value;
  }
  GetStatsTracker()->WriteCheckpoint(Writer);

  // The records live on the memory stack until they are written.
  FMemMark Mark(GMainThreadMemStack);
  TArray<FScriptObjectRecord*> Records;
  if (GWorld) {
    for (FActorIterator It(GWorld, TRUE); It; ++It) {
      AActor* Actor = *It;
      if (!CheckpointHelpers::ShouldRecordActor(Actor, mClassesToRecord, mClassesToExclude)) continue;
      FScriptObjectRecord* Record = nullptr;
      if (CreateScriptObjectRecord(Actor, Record, Records, mRecordStructName, mRecordTestEventName,
                                   mCreateRecordFunctionName)) {
        Records.AddUniqueItem(Record);
      }
    }
  }
  INT RecordCount = Records.Num();
  Writer << RecordCount;
  for (FScriptObjectRecord* Record : Records) SerializeScriptObjectRecord(Writer, *Record, GMainThreadMemStack);

  ChunkCount = _Chunks.Num();
  Writer.Seek(ChunkCountPosition);
  Writer << ChunkCount;
  Writer.Close();
}

UBOOL UCheckpoint::CheckHeader(ArchiveChunkedReader& _Reader) const {
  INT Version = 0;
  INT ChunkCount = 0;
  _Reader << Version << ChunkCount;
  return !_Reader.IsError() && Version == CHECKPOINT_Version && _Reader.GetChunkedData() &&
         ChunkCount == _Reader.GetChunkedData()->Num();
}

UBOOL UCheckpoint::ReadInfo(ArchiveChunkedReader& _Reader, FCheckpointInfo& _OutInfo) const {
  _Reader << _OutInfo;
  return !_Reader.IsError();
}

void UCheckpoint::KeepArchive(ArchiveChunkedReader* _Reader, FChunkedData* _Chunks) {
  CloseArchive();
  mCheckpointArchive = _Reader;
  mCheckpointChunks = _Chunks;
}

void UCheckpoint::CloseArchive() {
  if (mCheckpointArchive) {
    mCheckpointArchive->Close();
    delete mCheckpointArchive;
    mCheckpointArchive = nullptr;
  }
  delete mCheckpointChunks;
  mCheckpointChunks = nullptr;
}

UBOOL UCheckpoint::Apply() {
  checkf(mCheckpointArchive, "mCheckpointArchive");
  // A map load collects garbage: nothing may take this checkpoint away while it applies itself.
  const UBOOL bWasRooted = HasAnyFlags(RF_RootSet);
  AddToRoot();

  UGameEngine* Engine = Cast<UGameEngine>(GEngine);
  if (Engine && !mInfo.MapName.IsEmpty() && mInfo.MapName != GetMapNameOfWorld()) {
    FString Error;
    if (!Engine->Browse(FURL(nullptr, *mInfo.MapName, TRAVEL_Absolute), Error)) {
      warnf(TEXT("The checkpoint's map %s could not be loaded: %s"), *mInfo.MapName, *Error);
    }
  }

  ArchiveChunkedReader& Reader = *mCheckpointArchive;
  DWORD RequestData[RequestWords] = {};
  for (DWORD& Word : RequestData) Reader << Word;
  UGloamStatsTracker* Tracker = GetStatsTracker();
  Tracker->PrepareCheckpointRead();
  Tracker->ReadCheckpoint(Reader);
  if (!Reader.IsError()) Tracker->ApplyCheckpointRead();

  INT RecordCount = 0;
  Reader << RecordCount;
  FMemMark Mark(GMainThreadMemStack);
  for (INT Index = 0; Index < RecordCount && !Reader.IsError(); ++Index) {
    FScriptObjectRecord Record = {};
    if (!SerializeScriptObjectRecord(Reader, Record, GMainThreadMemStack)) break;
    if (AActor* Actor = FindRecordedActor(Record)) {
      ApplyScriptObjectRecord(Actor, Record, mRecordStructName, mApplyRecordFunctionName);
    }
  }
  const UBOOL bWhole = !Reader.IsError();
  Mark.Pop();
  if (!bWasRooted) RemoveFromRoot();
  return bWhole;
}

void UCheckpoint::BeginDestroy() {
  CloseArchive();
  Super::BeginDestroy();
}
