#include "GloamCheckpoint.h"
#include "GloamCustomHardestModeManager.h"
#include "GloamDifficultyManager.h"

#include "ActorRecordSnapshot.h"
#include "Broadcast/BroadcastPublisher.h"
#include "CheckpointHelpers.h"
#include "FMemStack.h"
#include "GloamEngine.h"
#include "GloamGameInfo.h"
#include "GloamNPCLite.h"
#include "GloamHelpers.h"
#include "GloamPersistency.h"
#include "GloamPlayerController.h"
#include "GloamSaveCheckpointAction.h"
#include "GloamStatsTracker.h"
#include "SaveLoadArchive/ArchiveStreams.h"
#include "RecordObjectArchives.h"
#include "GloamAIController.h"
#include "GloamPawn_Hero.h"
#include "ScriptObjectRecord.h"
#include "UnCString.h"
#include "UnClassBuilder.h"
#include "UnConfig.h"
#include "UnEngine.h"
#include "UnMoviePlayer.h"
#include "UnOutputDevice.h"
#include "UnPackage.h"
#include "UnSequence.h"
#include "UnStreaming.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"

IMPLEMENT_CLASS(UCheckpoint) {
  PROPERTY(mSaveSlot);
  PROPERTY(mPublisher);
  PROPERTY(mClassesToRecord);
  PROPERTY(mClassesToExclude);
  PROPERTY(mClassesToDestroy);
  PROPERTY(mClassesToKeep);
  PROPERTY(mRecordStructName);
  PROPERTY(mRecordTestEventName);
  PROPERTY(mCreateRecordFunctionName);
  PROPERTY(mApplyRecordFunctionName);
}

namespace {

// Words of the request handed with the save (the player's location, bit for bit).
constexpr INT RequestWords = 3;

FString GetMapNameOfWorld() {
  return GWorld && GWorld->PersistentLevel ? GWorld->PersistentLevel->GetOutermost()->GetName() : FString();
}

// Bits of a streaming level's entry: what it answers for the checkpoint's place, and its first
// setting.
constexpr DWORD STREAMENTRY_ShouldBeLoaded = 0x1;
constexpr DWORD STREAMENTRY_ShouldBeVisible = 0x2;
constexpr DWORD STREAMENTRY_ShouldBlock = 0x4;
constexpr DWORD STREAMENTRY_Apply = 0x8;

using CheckpointHelpers::RespawnText;
using CheckpointHelpers::SamePath;

// The level of the world whose package the record's path begins with; null when it is not in play.
ULevel* FindRecordLevel(const TCHAR* _Path) {
  const FString Path(_Path ? _Path : TEXT(""));
  const INT Dot = Path.InStr(TEXT("."));
  const FString Package = Dot == INDEX_NONE ? Path : Path.Left(Dot);
  if (GWorld) for (ULevel* Level : GWorld->Levels) {
    if (Level && Level->GetOutermost()->GetName().Equals(Package)) return Level;
  }
  return nullptr;
}

void CallGameEvent(const TCHAR* _Event) {
  AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  if (!Game) return;
  if (UFunction* Function = Game->FindFunction(FName(_Event)); Function && Function->ParmsSize == 0) {
    Game->ProcessEvent(Function, nullptr);
  }
}

// The hero clears its state before a load and restores its view after one, beside the game's own.
void TellHeroesOfLoad(UBOOL _bBefore) {
  if (!GWorld) return;
  TArray<AGloamPawn_Hero*> Heroes;
  for (FActorIterator It(GWorld, TRUE); It; ++It) {
    if (AGloamPawn_Hero* Hero = Cast<AGloamPawn_Hero>(*It); Hero && !Hero->IsPendingKillActor()) Heroes.AddItem(Hero);
  }
  for (AGloamPawn_Hero* Hero : Heroes) {
    if (Hero->IsPendingKillActor()) continue;
    // A player's hero hears of the load through its controller, which has its own to reset.
    if (AGloamPlayerController* Player = Cast<AGloamPlayerController>(Hero->Controller)) {
      if (_bBefore) Player->PreLoadCheckpoint();
      else Player->PostLoadCheckpoint();
      continue;
    }
    if (_bBefore) Hero->PreLoadCheckpoint();
    else Hero->PostLoadCheckpoint();
  }
}

USequence* GetPersistentRootSequence() {
  ULevel* Level = GWorld ? GWorld->PersistentLevel : nullptr;
  return Level && Level->GameSequences.Num() > 0 ? Level->GameSequences[0] : nullptr;
}

}  // namespace

// What a checkpoint holds after its header, read and checked whole before any of it is applied:
// a save that turns out damaged leaves the world as it was.
struct FCheckpointContent {
  struct FStreamingEntry {
    FString Package;
    DWORD Bits[4] = {};
  };

  // The actor records live on the main thread's scratch stack until the content goes.
  FMemMark Mark{GMainThreadMemStack};
  DWORD RequestData[RequestWords] = {};
  FGloamSavedStats Stats;
  UBOOL bStats = FALSE;
  TArray<FPersistentObjectRecord*> Records;
  // Saves made before the streaming state and level records were kept end after the records.
  UBOOL bWorldState = FALSE;
  TArray<FStreamingEntry> Entries;
  // Where the level scripts' state starts; INDEX_NONE when the save holds none.
  SQWORD KismetPosition = INDEX_NONE;
  UBOOL bLevelRecords = FALSE;
  DWORD ActiveWord = 0;
  TArray<FLevelRecord> LevelRecords;
  // Saves made before the details were kept end before them.
  UBOOL bDetails = FALSE;
  FCheckpointInfo Details;

  ~FCheckpointContent() {
    for (FLevelRecord& Record : LevelRecords) Record.ReleaseData();
  }
};

UCheckpoint::UCheckpoint() {
  mClassesToRecord.AddItem(AActor::StaticClass());
  // Spawned NPC controllers come back from their records (they make their pawns again).
  mClassesToDestroy.AddItem(AGloamAIController::StaticClass());
  // So do light NPCs: set up again from their spawner, a dismissed one is dismissed again.
  mClassesToDestroy.AddItem(AGloamNPCLite::StaticClass());
  mRecordStructName = FName(TEXT("CheckpointRecord"));
  mRecordTestEventName = FName(TEXT("ShouldSaveForCheckpoint"));
  mCreateRecordFunctionName = FName(TEXT("CreateCheckpointRecord"));
  mApplyRecordFunctionName = FName(TEXT("ApplyCheckpointRecord"));
}

FString UCheckpoint::GetLoadMapName(const FString& _MapName) {
  FString TransitionMap;
  if (GConfig) GConfig->GetString(TEXT("URL"), TEXT("TransitionMap"), TransitionMap, GEngineIni);
  if (TransitionMap.IsEmpty() || appStricmp(*_MapName, *TransitionMap) != 0) return _MapName;
  const AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  const FString Named = Game ? Game->mLevelScriptGlobals.GetString(GLOBALVAR_TransitionLoadingMapName) : FString();
  return Named.IsEmpty() ? _MapName : Named;
}

UBOOL UCheckpoint::IsPublishing() {
  if (!mPublisher && !IsTemplate()) {
    mPublisher = ConstructObject<UBroadcastPublisher>(this);
    mPublisher->SetChannel(BROADCAST_CheckpointEvents);
  }
  return mPublisher && mPublisher->IsSubscribed();
}

void UCheckpoint::StoreRecordSlot(const TArray<FPersistentObjectRecord*>& _Records, INT _Kind) {
  AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  if (!Game || _Kind < 0 || _Kind >= AGloamGameInfo::CheckpointSnapshotSlots) return;
  FActorRecordSnapshot* Snapshot = new FActorRecordSnapshot();
  {
    ArchiveChunkedWriter Writer(&Snapshot->mChunks);
    INT Version = CHECKPOINT_Version;
    INT Count = _Records.Num();
    Writer << Version << Count;
    for (FPersistentObjectRecord* Record : _Records) Writer << *Record;
    Writer.Close();
  }
  const AWorldInfo* Info = GWorld ? GWorld->GetWorldInfo() : nullptr;
  Game->SetCheckpointSnapshot(Info ? Info->TimeSeconds : 0.f, _Kind, Snapshot);
}

void UCheckpoint::FillInfo(BYTE _Kind, const FString& _ContextName) {
  mInfo = FCheckpointInfo();
  mInfo.Kind = _Kind;
  mInfo.WorldName = GetMapNameOfWorld();
  mInfo.MapName = GetLoadMapName(mInfo.WorldName);
  if (GFullScreenMovie) mInfo.MovieName = GFullScreenMovie->GetLastMovie();
  if (AGloamGameInfo* Game = AGloamGameInfo::GetCurrent()) {
    Game->mVisitedMaps.AddUniqueItem(mInfo.MapName);
    mInfo.VisitedMaps = Game->mVisitedMaps;
    // The header says at which difficulty, under which custom hardest switches, and whether the
    // run was failed in iron-man mode.
    if (Game->DifficultyManager) mInfo.Difficulty = Game->DifficultyManager->GetDifficultyIndex();
    if (const UGloamCustomHardestModeManager* Hardest = Game->CustomHardestModeManager) {
      mInfo.CustomModeSwitches = Hardest->mSwitches;
      mInfo.bIronManGameOver = (Hardest->mFailState & UGloamCustomHardestModeManager::FAILSTATE_IronManFailed) != 0;
    }
  }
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
  if (!Service || mSaveSlot < 0 || mSaveSlot >= SAVESLOT_Count) return FALSE;
  // The level records go into the save as they are: memory gone bad must not be saved as sound.
  if (UGloamPersistency* Persistency = UGloamPersistency::GetGloamPersistency()) Persistency->VerifyLevelRecordCRCs();
  if (IsPublishing()) mPublisher->PublishObject(BROADCAST_CheckpointSaveBegins, this);
  CallGameEvent(TEXT("PreSaveCheckpoint"));
  FillInfo(_Kind, _ContextName);
  FChunkedData Chunks;
  WriteArchive(Chunks, _RequestData);
  const UBOOL bStored = Service->WriteSaveFile(UGloamEngine::GetSaveFileName(mSaveSlot, _Kind), Chunks);
  if (!bStored) warnf(TEXT("The checkpoint of slot %d could not be stored"), mSaveSlot);
  if (IsPublishing()) {
    FCheckpointHeader Header;
    if (_RequestData) std::memcpy(&Header.Location.X, _RequestData, sizeof(FLOAT) * RequestWords);
    Header.Name = _ContextName;
    Header.Type = _Kind;
    mPublisher->PublishPointer(BROADCAST_CheckpointSaved, &Header);
  }
  // The level scripts that waited for this save go on.
  ReleaseCheckpointActions();
  return bStored;
}

void UCheckpoint::WriteArchive(FChunkedData& _Chunks, const DWORD* _RequestData) {
  ArchiveChunkedWriter Writer(&_Chunks);
  INT ChunkCountPosition = 0;
  WriteHeaderStart(Writer, ChunkCountPosition);
  Writer << mInfo;
  for (INT Word = 0; Word < RequestWords; ++Word) {
    DWORD Value = _RequestData ? _RequestData[Word] : 0;
    Writer << Value;
  }
  GetStatsTracker()->SaveTracker(Writer);

  // The records live on the memory stack until they are written.
  FMemMark Mark(GMainThreadMemStack);
  TArray<FPersistentObjectRecord*> Records;
  if (GWorld) {
    for (FActorIterator It(GWorld, TRUE); It; ++It) {
      AActor* Actor = *It;
      if (!CheckpointHelpers::ShouldRecordActor(Actor, mClassesToRecord, mClassesToExclude)) continue;
      FPersistentObjectRecord* Record = nullptr;
      if (CreateScriptObjectRecord(Actor, Record, Records, mRecordStructName, mRecordTestEventName,
                                   mCreateRecordFunctionName)) {
        Records.AddUniqueItem(Record);
      }
    }
  }
  INT RecordCount = Records.Num();
  Writer << RecordCount;
  for (FPersistentObjectRecord* Record : Records) Writer << *Record;
  StoreRecordSlot(Records, mInfo.Kind);
  Mark.Pop();

  // The streaming state at the player's place; levels that are not to be loaded there are left out
  // of the level scripts' state.
  FVector Location;
  if (_RequestData) std::memcpy(&Location.X, _RequestData, sizeof(FLOAT) * RequestWords);
  TArray<FName> Excluded;
  const AWorldInfo* WorldInfo = GWorld ? GWorld->GetWorldInfo() : nullptr;
  const SQWORD EntryCountPosition = Writer.Tell();
  INT EntryCount = 0;
  Writer << EntryCount;
  if (WorldInfo) for (ULevelStreaming* Streaming : WorldInfo->StreamingLevels) {
    if (!Streaming) continue;
    const UBOOL bLoaded = Streaming->ShouldBeLoaded(Location);
    const UBOOL bVisible = Streaming->ShouldBeVisible(Location);
    FString Package = Streaming->PackageName.ToString();
    // Load, visible, block on load, and whether the level is visible now.
    DWORD Bits[4] = {bLoaded ? 1u : 0u, bVisible ? 1u : 0u, Streaming->bShouldBlockOnLoad ? 1u : 0u, Streaming->bIsVisible ? 1u : 0u};
    Writer << Package << Bits[0] << Bits[1] << Bits[2] << Bits[3];
    ++EntryCount;
    if (!Streaming->PackageName.IsNone() && (!bLoaded || Streaming->bExcludeFromSave)) Excluded.AddItem(Streaming->PackageName);
  }
  const SQWORD AfterEntries = Writer.Tell();
  Writer.Seek(EntryCountPosition);
  Writer << EntryCount;
  Writer.Seek(AfterEntries);

  // The persistent level's scripts, then the persistency's level records.
  USequence* Root = GetPersistentRootSequence();
  BYTE HasKismet = Root ? 1 : 0;
  Writer << HasKismet;
  if (Root) FRecordObjectWriter Kismet(Root, Writer, &Excluded, FRecordObjectWriter::Flavour_Checkpoint);
  SaveLevelRecords(Writer);
  mInfo.SerializeDetails(Writer);

  INT ChunkCount = _Chunks.Num();
  const SQWORD End = Writer.Tell();
  Writer.Seek(ChunkCountPosition);
  Writer << ChunkCount;
  Writer.Seek(End);
  Writer.Close();
}

void UCheckpoint::WriteHeaderStart(FArchive& _Ar, INT& _OutPosition) {
  INT Version = CHECKPOINT_Version;
  _Ar << Version;
  _OutPosition = (INT)_Ar.Tell();
  // The chunk count is known only once the whole checkpoint is written.
  INT Placeholder = 0;
  _Ar << Placeholder;
}

UBOOL UCheckpoint::ReadHeaderStart(ArchiveChunkedReader& _Reader) const {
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
  delete mContent;
  mContent = nullptr;
  if (mCheckpointArchive) {
    mCheckpointArchive->Close();
    delete mCheckpointArchive;
    mCheckpointArchive = nullptr;
  }
  delete mCheckpointChunks;
  mCheckpointChunks = nullptr;
}

namespace {

// Whether every name along the path is one a name can be: a path of longer ones names nothing.
UBOOL IsPathOfNames(const TCHAR* _Path) {
  FString Part;
  for (const TCHAR* Char = _Path ? _Path : TEXT("");; ++Char) {
    if (*Char && *Char != '.' && *Char != ':') {
      Part += *Char;
      continue;
    }
    if (!FName::IsValidNameText(*Part)) return FALSE;
    if (!*Char) return TRUE;
    Part.Empty();
  }
}

}  // namespace

UBOOL UCheckpoint::IsSoundActorRecord(const FPersistentObjectRecord& _Record) const {
  for (const TCHAR* Path : {_Record.ObjectPath, _Record.ClassPath, _Record.ArchetypePath, _Record.OwnerPath}) {
    if (!IsPathOfNames(Path)) {
      warnf(TEXT("The checkpoint's record of %.64s... names an object by too long a name"), _Record.ObjectPath);
      return FALSE;
    }
  }
  if (!CheckpointHelpers::FindRecordClass(_Record.ClassPath, mClassesToRecord, mClassesToExclude, mRecordStructName,
                                          mApplyRecordFunctionName)) {
    warnf(TEXT("The checkpoint's record of %s names the class %s, which takes no checkpoint record"),
          _Record.ObjectPath, _Record.ClassPath);
    return FALSE;
  }
  // An owner is a live actor: a game writes no other.
  const UObject* Owner = _Record.OwnerPath && *_Record.OwnerPath
                             ? UObject::StaticFindObject(UObject::StaticClass(), ANY_PACKAGE, _Record.OwnerPath)
                             : nullptr;
  if (Owner && Owner->IsTemplate()) {
    warnf(TEXT("The checkpoint's record of %s names the template %s as its owner"), _Record.ObjectPath,
          _Record.OwnerPath);
    return FALSE;
  }
  return TRUE;
}

UBOOL UCheckpoint::ReadContent(ArchiveChunkedReader& _Reader, FCheckpointContent& _Out) {
  for (DWORD& Word : _Out.RequestData) _Reader << Word;
  _Out.bStats = GetStatsTracker()->ReadTracker(_Reader, _Out.Stats);
  INT RecordCount = 0;
  _Reader << RecordCount;
  for (INT Index = 0; Index < RecordCount && !_Reader.IsError(); ++Index) {
    FPersistentObjectRecord* Record = GMainThreadMemStack.New<FPersistentObjectRecord>(1, MEM_Zeroed);
    _Reader << *Record;
    if (_Reader.IsError()) break;
    if (GWorld && !IsSoundActorRecord(*Record)) _Reader.SetError();
    _Out.Records.AddItem(Record);
  }
  if (_Reader.IsError() || _Reader.AtEnd()) return !_Reader.IsError();

  _Out.bWorldState = TRUE;
  INT EntryCount = 0;
  _Reader << EntryCount;
  // Each entry takes at least its text's length and its four words.
  const SQWORD Left = _Reader.TotalSize() - _Reader.Tell();
  if (EntryCount < 0 || (SQWORD)EntryCount * 20 > Left) _Reader.SetError();
  for (INT Index = 0; Index < EntryCount && !_Reader.IsError(); ++Index) {
    FCheckpointContent::FStreamingEntry& Entry =
        _Out.Entries(_Out.Entries.AddItem(FCheckpointContent::FStreamingEntry()));
    _Reader << Entry.Package << Entry.Bits[0] << Entry.Bits[1] << Entry.Bits[2] << Entry.Bits[3];
    // A package no level can have is no entry the game wrote.
    if (!FName::IsValidNameText(*Entry.Package)) {
      warnf(TEXT("The checkpoint's streaming entry %.64s... names no package"), *Entry.Package);
      _Reader.SetError();
    }
  }
  BYTE HasKismet = 0;
  _Reader << HasKismet;
  if (_Reader.IsError()) return FALSE;
  if (HasKismet) {
    USequence* Root = GetPersistentRootSequence();
    if (!Root) {
      _Reader.SetError();
      return FALSE;
    }
    // Checked into copies now, read into the level's scripts once the actors are back.
    _Out.KismetPosition = _Reader.Tell();
    FRecordObjectReader Check(Root, _Reader, FRecordObjectReader::Flavour_Checkpoint, FRecordObjectReader::Mode_Check);
    if (Check.IsError()) _Reader.SetError();
  }
  if (_Reader.IsError()) return FALSE;
  if (!ReadLevelRecords(_Reader, _Out.bLevelRecords, _Out.ActiveWord, _Out.LevelRecords) || _Reader.IsError()) {
    return FALSE;
  }
  if (!_Reader.AtEnd()) {
    _Out.Details.SerializeDetails(_Reader);
    _Out.bDetails = !_Reader.IsError();
  }
  return !_Reader.IsError();
}

UBOOL UCheckpoint::Check() {
  checkf(mCheckpointArchive, "mCheckpointArchive");
  if (mContent) return TRUE;
  mbRefused = FALSE;
  UGameEngine* Engine = Cast<UGameEngine>(GEngine);
  if (Engine && !mInfo.MapName.IsEmpty() && !mInfo.MapName.Equals(GetMapNameOfWorld())) {
    // A map load collects garbage: nothing may take this checkpoint away meanwhile.
    const UBOOL bWasRooted = HasAnyFlags(RF_RootSet);
    AddToRoot();
    FString Error;
    if (!Engine->Browse(FURL(nullptr, *mInfo.MapName, TRAVEL_Absolute), Error)) {
      warnf(TEXT("The checkpoint's map %s could not be loaded: %s"), *mInfo.MapName, *Error);
    }
    if (!bWasRooted) RemoveFromRoot();
  }
  // Records of another world would fill this one with its actors.
  const FString WorldName = GetMapNameOfWorld();
  if (!mInfo.WorldName.Equals(WorldName)) {
    warnf(TEXT("--- Can't load a checkpoint from different levels... Aborting... Save level: %s / Current level: %s"),
          *mInfo.WorldName, *WorldName);
    mbRefused = TRUE;
    // Nothing was loaded: the game info keeps no name of a checkpoint, and hears of no load.
    if (AGloamGameInfo* Game = AGloamGameInfo::GetCurrent()) Game->mCheckpointName.Empty();
    return FALSE;
  }
  FCheckpointContent* Content = new FCheckpointContent();
  if (!ReadContent(*mCheckpointArchive, *Content)) {
    warnf(TEXT("The checkpoint of slot %d is damaged: nothing of it is applied"), mSaveSlot);
    delete Content;
    return FALSE;
  }
  mContent = Content;
  return TRUE;
}

UBOOL UCheckpoint::Apply() {
  if (!Check()) return FALSE;
  FCheckpointContent& Content = *mContent;
  // Nothing may take this checkpoint away while it applies itself.
  const UBOOL bWasRooted = HasAnyFlags(RF_RootSet);
  AddToRoot();

  AGloamGameInfo* LoadingGame = AGloamGameInfo::GetCurrent();
  if (LoadingGame) LoadingGame->mbLoadingCheckpoint = TRUE;
  if (IsPublishing()) mPublisher->PublishObject(BROADCAST_CheckpointLoadBegins, this);
  CallGameEvent(TEXT("PreLoadCheckpoint"));
  TellHeroesOfLoad(TRUE);

  UGloamStatsTracker* Tracker = GetStatsTracker();
  Tracker->TakeSnapshot();
  if (Content.bStats) {
    Tracker->ApplyTracker(Content.Stats);
    Tracker->RestoreRunTimes();
  }
  UBOOL bWhole = TRUE;
  AWorldInfo* WorldInfo = GWorld ? GWorld->GetWorldInfo() : nullptr;
  // The saved streaming requests; a level the world does not stream is not found, whatever the
  // save calls it.
  TArray<FSavedStreamingLevelState> SavedStreaming;
  for (const FCheckpointContent::FStreamingEntry& Entry : Content.Entries) {
    const FName Package(*Entry.Package, FNAME_Find);
    if (Package.IsNone()) continue;
    FSavedStreamingLevelState& State = SavedStreaming(SavedStreaming.AddItem(FSavedStreamingLevelState()));
    State.PackageName = Package;
    for (INT Bit = 0; Bit < 4; ++Bit) State.Flags |= Entry.Bits[Bit] ? 1u << Bit : 0u;
  }
  // The world is brought to the place of the save first: its reloaded levels out, the levels
  // around the place in, those not visible at the save out; the actors' records then meet the
  // levels they were saved with.
  FVector ViewLocation;
  std::memcpy(&ViewLocation.X, Content.RequestData, sizeof(FLOAT) * RequestWords);
  // The engine lets go of its checkpoint before each collection; the restore's own collections
  // must not take the one being applied from it.
  UGloamEngine* HoldingEngine = Cast<UGloamEngine>(GEngine);
  const UBOOL bEngineHeld = HoldingEngine && HoldingEngine->mCurrentCheckpoint == this;
  if (GWorld && Content.bWorldState) {
    PrepareWorldForCheckpointRestore();
    FlushLevelStreamingAt(ViewLocation);
    ApplySavedStreamingStates(WorldInfo, SavedStreaming, FALSE);
    TArray<FVector> Views;
    Views.AddItem(ViewLocation);
    ULevelStreaming::UpdateLevelStreaming(GWorld, &Views);
    UObject::CollectGarbage(GARBAGE_COLLECTION_KEEPFLAGS, TRUE);
    FlushLevelStreamingAt(ViewLocation);
  }
  if (GWorld) {
    StoreRecordSlot(Content.Records, mInfo.Kind);
    ApplyActorRecords(Content.Records);
  }
  if (Content.bWorldState) {
    if (USequence* Root = GetPersistentRootSequence(); Root && Content.KismetPosition != INDEX_NONE) {
      ArchiveChunkedReader& Reader = *mCheckpointArchive;
      Reader.Seek(Content.KismetPosition);
      FRecordObjectReader Kismet(Root, Reader, FRecordObjectReader::Flavour_Checkpoint);
      // The check read the same bytes whole: only a world changed by the actor records reads them
      // otherwise.
      if (Kismet.IsError()) {
        warnf(TEXT("The checkpoint's level scripts did not read back as they checked"));
        bWhole = FALSE;
      }
    }
    if (Content.bLevelRecords) ApplyLevelRecords(Content.ActiveWord, Content.LevelRecords);
    if (GWorld && WorldInfo) {
      // The streamed levels' scripts join the persistent level's again, whose nested sequences
      // hear their levels load once more; then every saved request is restored.
      for (ULevelStreaming* Streaming : WorldInfo->StreamingLevels) {
        if (Streaming) RelinkLevelSequences(Streaming->LoadedLevel);
      }
      ReinitSequenceTree(GetPersistentRootSequence(), 0);
      ApplySavedStreamingStates(WorldInfo, SavedStreaming, TRUE);
      FlushLevelStreaming(GWorld, ViewLocation);
    }
  }
  if (bEngineHeld) HoldingEngine->mCurrentCheckpoint = this;
  if (Content.bWorldState) {
    if (Content.bDetails) {
      const FCheckpointInfo& Details = Content.Details;
      mInfo.MovieName = Details.MovieName;
      mInfo.WorldStateIndex = Details.WorldStateIndex;
      mInfo.StatsValue = Details.StatsValue;
      mInfo.CustomModeSwitches = Details.CustomModeSwitches;
      mInfo.GameByte = Details.GameByte;
      mInfo.bCustomModeFlag = Details.bCustomModeFlag;
      mInfo.VisitedMaps = Details.VisitedMaps;
      if (AGloamGameInfo* Game = AGloamGameInfo::GetCurrent()) Game->mVisitedMaps = mInfo.VisitedMaps;
    }
  }
  if (bWhole && IsPublishing()) {
    FCheckpointHeader Header;
    std::memcpy(&Header.Location.X, Content.RequestData, sizeof(FLOAT) * RequestWords);
    Header.Name = mInfo.ContextName;
    Header.Type = mInfo.Kind;
    mPublisher->PublishPointer(BROADCAST_CheckpointLoaded, &Header);
  }
  if (AGloamGameInfo* Game = AGloamGameInfo::GetCurrent()) {
    Game->mCheckpointName = mInfo.ContextName;
    Game->mbLoadingCheckpoint = FALSE;
  }
  CallGameEvent(TEXT("PostLoadCheckpoint"));
  TellHeroesOfLoad(FALSE);
  // The level scripts come back as they were saved, their checkpoint actions waiting for the save
  // that was just loaded: they go on from it.
  ReleaseCheckpointActions();
  delete mContent;
  mContent = nullptr;
  if (!bWasRooted) RemoveFromRoot();
  return bWhole;
}

void UCheckpoint::ApplyActorRecords(const TArray<FPersistentObjectRecord*>& _Records) {
  // Which actor takes which record, in the order the pairs are made.
  TArray<INT> PairRecords;
  TArray<AActor*> PairActors;
  TArray<UBOOL> Taken;
  Taken.AddZeroed(_Records.Num());
  auto TakeRecord = [&](AActor* _Actor, INT _Index) {
    Taken[_Index] = TRUE;
    PairRecords.AddItem(_Index);
    PairActors.AddItem(_Actor);
  };
  auto FindRecordOf = [&](AActor* _Actor) {
    const FString Path = _Actor->GetPathName();
    const FString ClassPath = _Actor->GetClass()->GetPathName();
    for (INT Index = 0; Index < _Records.Num(); ++Index) {
      if (!Taken[Index] && SamePath(Path, _Records[Index]->ObjectPath) && SamePath(ClassPath, _Records[Index]->ClassPath))
        return Index;
    }
    return (INT)INDEX_NONE;
  };
  TArray<FString> RespawnNames;
  for (const FPersistentObjectRecord* Record : _Records) RespawnNames.AddItem(RespawnText(Record->ObjectPath));
  TArray<AActor*> Actors;
  for (FActorIterator It(GWorld, TRUE); It; ++It) Actors.AddItem(*It);
  for (AActor* Actor : Actors) {
    if (!Actor || Actor->IsPendingKillActor()) continue;
    const UBOOL bDestroy = CheckpointHelpers::ShouldDestroyActor(Actor, mClassesToDestroy, mClassesToKeep);
    if (Actor->bLoadedWithLevel) {
      const INT Index = FindRecordOf(Actor);
      if (Index != INDEX_NONE) TakeRecord(Actor, Index);
      else if (bDestroy) GWorld->DestroyActor(Actor, FALSE, TRUE);
      continue;
    }
    if (bDestroy) {
      // Its name is free at once for the actor its record respawns, before this one is collected;
      // the name it takes instead is none a record respawns under.
      FName Spare = UObject::MakeUniqueObjectName(Actor->GetOuter(), Actor->GetClass());
      while (RespawnNames.ContainsItem(Spare.ToString())) Spare = UObject::MakeUniqueObjectName(Actor->GetOuter(), Actor->GetClass());
      Actor->Rename(*Spare.ToString(), nullptr, REN_DoNotDirty);
      GWorld->DestroyActor(Actor, FALSE, TRUE);
      continue;
    }
    if (Actor->IsA(AGameInfo::StaticClass()) || Actor->IsA(APlayerController::StaticClass()) ||
        Actor->IsA(AGloamPawn_Hero::StaticClass())) {
      continue;
    }
    if (CheckpointHelpers::ShouldRecordActor(Actor, mClassesToRecord, mClassesToExclude) &&
        FindRecordStruct(Actor->GetClass(), mRecordStructName)) {
      warnf(TEXT("Saveable class type \"%s\" that could spawned dynamically should also be in the \"ActorClassesToDestroy\" "
                 "list to ensure proper reinitialization via respawn!"),
            *Actor->GetClass()->GetPathName());
      // It stays; when the save holds its record it takes it, so that no copy respawns beside it.
      const INT Index = FindRecordOf(Actor);
      if (Index != INDEX_NONE) TakeRecord(Actor, Index);
    }
  }

  for (INT Index = 0; Index < _Records.Num(); ++Index) {
    if (Taken[Index]) continue;
    const FPersistentObjectRecord& Record = *_Records[Index];
    // Only the classes checkpoints record are ever made from a save (the check refused others).
    UClass* Class = CheckpointHelpers::FindRecordClass(Record.ClassPath, mClassesToRecord, mClassesToExclude,
                                                       mRecordStructName, mApplyRecordFunctionName);
    if (!Class) continue;
    AActor* Actor = nullptr;
    if (Class->IsChildOf(AGameInfo::StaticClass())) {
      Actor = GWorld->GetWorldInfo() ? GWorld->GetWorldInfo()->Game : nullptr;
    } else if (Class->IsChildOf(APlayerController::StaticClass()) || Class->IsChildOf(AGloamPawn_Hero::StaticClass())) {
      for (AActor* Candidate : Actors) {
        if (Candidate && !Candidate->IsPendingKillActor() && Candidate->IsA(Class) && !PairActors.ContainsItem(Candidate)) {
          Actor = Candidate;
          break;
        }
      }
      // A player controller and the hero come with their player, never from a file.
      if (!Actor) warnf(TEXT("The checkpoint's player %s has no live counterpart: its record is skipped"), Record.ObjectPath);
    } else {
      ULevel* Level = FindRecordLevel(Record.ObjectPath);
      AActor* Template = Cast<AActor>(CheckpointHelpers::FindWorldObject(GWorld, Class, Record.ArchetypePath));
      if (Template && Template->GetClass() != Class) Template = nullptr;
      AActor* Owner = CheckpointHelpers::FindWorldActor(GWorld, Record.OwnerPath);
      if (!Owner && Level) Owner = Level->WorldInfo;
      if (Level) {
        Actor = GWorld->SpawnActor(Class, FName(*RespawnText(Record.ObjectPath)), FVector(), FRotator(), Template, TRUE,
                                   FALSE, Owner, nullptr, FALSE, Level);
      }
      if (!Actor) warnf(TEXT("The checkpoint's actor %s could not be respawned: its record is skipped"), Record.ObjectPath);
    }
    if (Actor) TakeRecord(Actor, Index);
  }

  for (INT Pair = 0; Pair < PairRecords.Num(); ++Pair) {
    ApplyScriptObjectRecord(PairActors[Pair], *_Records[PairRecords[Pair]], mRecordStructName, mApplyRecordFunctionName);
  }
}

void UCheckpoint::SaveLevelRecords(ArchiveChunkedStream& _Ar) {
  UGloamPersistency* Persistency = UGloamPersistency::GetGloamPersistency();
  BYTE HasRecords = Persistency ? 1 : 0;
  _Ar << HasRecords;
  if (!Persistency) return;
  DWORD ActiveWord = Persistency->IsActive() ? 1u : 0u;
  INT Count = Persistency->mPersistentLevels.Num();
  _Ar << ActiveWord << Count;
  for (FLevelRecord& Record : Persistency->mPersistentLevels) {
    checkf(Record.RawData && Record.RawData->GetNumOwnedChunks() == Record.RawData->Num(), "GetNumOwnedChunks() == Num()");
    SerializeLevelRecord(_Ar, Record);
    WriteChunkReferences(_Ar, *Record.RawData);
  }
}

UBOOL UCheckpoint::ReadLevelRecords(ArchiveChunkedStream& _Ar, UBOOL& _bOutHasRecords, DWORD& _OutActiveWord,
                                    TArray<FLevelRecord>& _OutRecords) {
  _OutActiveWord = 0;
  BYTE HasRecords = 0;
  _Ar << HasRecords;
  _bOutHasRecords = HasRecords != 0;
  if (!HasRecords || _Ar.IsError()) return !_Ar.IsError();
  INT Count = 0;
  _Ar << _OutActiveWord << Count;
  if (Count < 0 || _Ar.IsError()) {
    _Ar.SetError();
    return FALSE;
  }
  UBOOL bSound = TRUE;
  for (INT Index = 0; Index < Count && bSound; ++Index) {
    FLevelRecord Record;
    SerializeLevelRecord(_Ar, Record);
    Record.RawData = new FChunkedData();
    ReadChunkReferences(_Ar, *Record.RawData);
    // What a file holds is checked, not trusted: a record that is no stream this service writes is
    // a damaged save.
    bSound = !_Ar.IsError() && UGloamPersistency::IsSoundRecord(Record);
    if (bSound) UGloamPersistency::ComputeChunkCRCs(*Record.RawData);
    _OutRecords.AddItem(Record);
  }
  if (!bSound) {
    for (FLevelRecord& Record : _OutRecords) Record.ReleaseData();
    _OutRecords.Empty();
    _Ar.SetError();
    return FALSE;
  }
  return TRUE;
}

void UCheckpoint::ApplyLevelRecords(DWORD _ActiveWord, TArray<FLevelRecord>& _Records) {
  UGloamPersistency* Persistency = UGloamPersistency::GetGloamPersistency();
  if (!Persistency) {
    for (FLevelRecord& Record : _Records) Record.ReleaseData();
    _Records.Empty();
    return;
  }
  Persistency->Reset(TRUE);
  // The persistency owns the records' chunks from now on.
  Persistency->mPersistentLevels = _Records;
  _Records.Empty();
  if (_ActiveWord & 1) Persistency->Activate();
  else Persistency->Deactivate();
}

UBOOL UCheckpoint::LoadLevelRecords(ArchiveChunkedStream& _Ar) {
  UBOOL bHasRecords = FALSE;
  DWORD ActiveWord = 0;
  TArray<FLevelRecord> Records;
  if (!ReadLevelRecords(_Ar, bHasRecords, ActiveWord, Records)) return FALSE;
  if (bHasRecords) ApplyLevelRecords(ActiveWord, Records);
  return TRUE;
}

void UCheckpoint::BeginDestroy() {
  CloseArchive();
  Super::BeginDestroy();
}
