#include "GloamPlatformSaveService.h"

#include "GloamEngine.h"
#include "Persistency.h"
#include "PlatformManager.h"
#include "SaveLoadArchive/ArchiveStreams.h"
#include "SteamApi.h"
#include "UnArchiveFile.h"
#include "UnFile.h"
#include "UnOutputDevice.h"

#include <cstring>

namespace {

// What the profile's first word holds.
constexpr INT ProfileVersion = 1;

// Counts a storage operation from before it waits for the lock until it ends.
class FStorageOperation {
public:
  FStorageOperation(FCriticalSection& _Lock, FThreadSafeCounter& _Count) : Counted(_Count), Lock(&_Lock) {}

private:
  struct FCounted {
    explicit FCounted(FThreadSafeCounter& _Count) : Count(_Count) { Count.Increment(); }
    ~FCounted() { Count.Decrement(); }
    FThreadSafeCounter& Count;
  } Counted;
  FScopeLock Lock;
};

// Every chunk as a save's writer made it: version, a buffer of its declared size holding its
// used bytes, and its data under its CRC.
UBOOL AreChunksSound(const FChunkedData& _Chunks) {
  for (INT Index = 0; Index < _Chunks.Num(); ++Index) {
    const FChunk* Chunk = _Chunks.GetChunk(Index);
    if (!Chunk || Chunk->BufferSize == 0) continue;
    const ArchiveChunkHeader& Header = *Chunk->Header;
    if (Header.version != ARCHIVE_CHUNK_VERSION || Header.chunkSize != Chunk->BufferSize ||
        Header.chunkSize < Header.usedSize || Header.dataCrc != Chunk->ComputeDataCrc()) {
      return FALSE;
    }
  }
  return TRUE;
}

}  // namespace

FGloamPlatformSaveService::FGloamPlatformSaveService() = default;

FGloamPlatformSaveService::~FGloamPlatformSaveService() {
  for (FActivity* Activity : mOpenActivities) delete Activity;
}

UBOOL FGloamPlatformSaveService::UsesCloudStorage() { return IsSteamCloudSaving(); }

UBOOL FGloamPlatformSaveService::HasActiveUser() {
  if (const UPlatformManager* Manager = GetPlatformManager()) return Manager->HasActiveUser();
  return mActiveUser != -1;
}

void FGloamPlatformSaveService::SetActiveUser(INT _User) {
  mActiveUser = _User;
  if (UPlatformManager* Manager = GetPlatformManager()) Manager->mActiveUserIndex = _User;
}

UBOOL FGloamPlatformSaveService::IsStorageUsable(INT _User) {
  if (_User != 0) return FALSE;
  // The platform's save object may refuse the user (no storage chosen, signed out).
  if (UPlatformManager* Manager = GetPlatformManager()) {
    if (UPlatformSave* Save = Manager->GetSave(); Save && !Save->CheckUser(_User)) return FALSE;
  }
  if (UsesCloudStorage()) return TRUE;
  return !GetGloamSaveFolder().IsEmpty();
}

UBOOL FGloamPlatformSaveService::GetStorageInUse(QWORD& _OutBytes) {
  _OutBytes = 0;
  if (UsesCloudStorage()) {
    uint64_t Total = 0, Available = 0;
    if (!SteamRemoteStorage()->GetQuota(&Total, &Available)) return FALSE;
    _OutBytes = Total - Available;
    return TRUE;
  }
  const FString Folder = GetGloamSaveFolder();
  if (Folder.IsEmpty()) return FALSE;
  TArray<FString> Files;
  GFileManager->FindFilesRecursive(Files, *Folder, TEXT("*.sav"), TRUE, FALSE);
  for (const FString& File : Files) {
    const SQWORD Size = GFileManager->FileSize(*File);
    if (Size > 0) _OutBytes += (QWORD)Size;
  }
  return TRUE;
}

INT FGloamPlatformSaveService::ReadFileBytes(const FString& _FileName, TArray<QWORD>& _Buffer, INT& _OutSize,
                                             FSaveFileInfo* _OutInfo) {
  _OutSize = 0;
  if (_FileName.IsEmpty()) return SaveRead_BadName;
  SQWORD Size;
  if (UsesCloudStorage()) {
    ISteamRemoteStorage* Cloud = SteamRemoteStorage();
    if (!Cloud->FileExists(*_FileName)) return SaveRead_NotFound;
    Size = Cloud->GetFileSize(*_FileName);
  } else {
    Size = GFileManager->FileSize(*_FileName);
    if (Size < 0) return SaveRead_NotFound;
  }
  if (Size <= 0) return SaveRead_NoData;
  if (Size > SAVE_TransferBufferSize) return SaveRead_TooLarge;
  // The records are read in place, so the buffer keeps their 8-byte alignment.
  _Buffer.Empty();
  _Buffer.AddZeroed((INT)((Size + 7) / 8));
  BYTE* Bytes = reinterpret_cast<BYTE*>(_Buffer.GetData());
  if (UsesCloudStorage()) {
    if (SteamRemoteStorage()->FileRead(*_FileName, Bytes, (int32_t)Size) != (int32_t)Size) return SaveRead_Corrupt;
  } else {
    TArray<BYTE> File;
    if (!appLoadFileToArray(File, *_FileName) || File.Num() != Size) return SaveRead_Corrupt;
    std::memcpy(Bytes, File.GetData(), (size_t)Size);
  }
  _OutSize = (INT)Size;
  if (_OutInfo) {
    _OutInfo->StorageSize = (QWORD)Size;
    // A file on disk is rewritten beside the old one before it replaces it; the cloud rewrites in
    // place.
    _OutInfo->StorageExtra = UsesCloudStorage() ? 0 : (QWORD)Size;
  }
  return SaveRead_Success;
}

INT FGloamPlatformSaveService::ReadSaveFile(const FString& _FileName, FChunkedData& _OutChunks,
                                            FSaveFileInfo* _OutInfo) {
  FStorageOperation Operation(mStorageLock, mActivityCount);
  _OutChunks.ReleaseChunks();
  TArray<QWORD> Buffer;
  INT Size = 0;
  INT Result = ReadFileBytes(_FileName, Buffer, Size, _OutInfo);
  if (Result == SaveRead_Success) {
    if (!_OutChunks.ReadCompressed(COMPRESS_ZLIB, Buffer.GetData(), (UINT)Size)) Result = SaveRead_Corrupt;
    else if (_OutChunks.Num() == 0) Result = SaveRead_NoData;
    else if (!AreChunksSound(_OutChunks)) Result = SaveRead_Corrupt;
  }
  if (Result != SaveRead_Success) _OutChunks.ReleaseChunks();
  return Result;
}

UBOOL FGloamPlatformSaveService::StoreFileBytes(const FString& _FileName, const BYTE* _Bytes, INT _Size) {
  if (UsesCloudStorage()) return SteamRemoteStorage()->FileWrite(*_FileName, _Bytes, _Size);
  TArray<BYTE> File;
  File.Add(_Size);
  std::memcpy(File.GetData(), _Bytes, (size_t)_Size);
  // A temporary beside the file, flushed and renamed over it: a crash at any moment leaves the old
  // save or the new one, whole.
  return appSaveArrayToFile(File, *_FileName);
}

UBOOL FGloamPlatformSaveService::WriteSaveFile(const FString& _FileName, FChunkedData& _Chunks) {
  if (_FileName.IsEmpty() || _Chunks.Num() == 0) return FALSE;
  FStorageOperation Operation(mStorageLock, mActivityCount);
  for (INT Index = 0; Index < _Chunks.Num(); ++Index) {
    FChunk* Chunk = _Chunks.GetChunk(Index);
    Chunk->Header->dataCrc = Chunk->ComputeDataCrc();
  }
  TArray<QWORD> Buffer;
  Buffer.AddZeroed(SAVE_TransferBufferSize / 8);
  UINT Written = 0;
  if (!_Chunks.WriteCompressed((ECompressionFlags)(COMPRESS_ZLIB | COMPRESS_BiasSpeed), Buffer.GetData(),
                               SAVE_TransferBufferSize, Written)) {
    warnf(TEXT("%s is not saved: it does not fit in %d bytes"), *_FileName, SAVE_TransferBufferSize);
    return FALSE;
  }
  return StoreFileBytes(_FileName, reinterpret_cast<const BYTE*>(Buffer.GetData()), (INT)Written);
}

UBOOL FGloamPlatformSaveService::ListSaveFiles(TArray<FString>& _OutNames) {
  _OutNames.Empty();
  if (UsesCloudStorage()) {
    ISteamRemoteStorage* Cloud = SteamRemoteStorage();
    const int32_t Count = Cloud->GetFileCount();
    for (int32_t Index = 0; Index < Count; ++Index) {
      int32_t Size = 0;
      _OutNames.AddItem(FString(Cloud->GetFileNameAndSize(Index, &Size)));
    }
    return TRUE;
  }
  // On disk a slot's saves are the files of its folder: "SaveData/Gloam3/C.sav" is "Gloam3C.sav".
  const FString Folder = GetGloamSaveFolder();
  if (Folder.IsEmpty()) return FALSE;
  const FString SaveData = Folder + TEXT("SaveData/");
  TArray<FString> Slots;
  GFileManager->FindFiles(Slots, *(SaveData + TEXT("Gloam*")), FALSE, TRUE);
  for (const FString& Slot : Slots) {
    TArray<FString> Files;
    GFileManager->FindFiles(Files, *(SaveData + Slot + TEXT("/*.sav")), TRUE, FALSE);
    for (const FString& File : Files) _OutNames.AddItem(Slot + File);
  }
  return TRUE;
}

UBOOL FGloamPlatformSaveService::SaveProfile() {
  FChunkedData Chunks;
  {
    ArchiveChunkedWriter Writer(&Chunks);
    INT Version = ProfileVersion;
    BYTE Slot = mProfileSaveSlot;
    Writer << Version << Slot;
    if (UGloamEngine* Engine = Cast<UGloamEngine>(GEngine)) Engine->SerializeGameProgress(Writer);
    Writer.Close();
  }
  return WriteSaveFile(GetGloamProfileFileName(), Chunks);
}

UBOOL FGloamPlatformSaveService::LoadProfile() {
  FChunkedData Chunks;
  if (ReadSaveFile(GetGloamProfileFileName(), Chunks, nullptr) != SaveRead_Success) return FALSE;
  ArchiveChunkedReader Reader(&Chunks);
  INT Version = 0;
  BYTE Slot = 0;
  Reader << Version << Slot;
  UBOOL bRead = !Reader.IsError() && Version == ProfileVersion;
  if (bRead) {
    mProfileSaveSlot = Slot;
    UGloamEngine* Engine = Cast<UGloamEngine>(GEngine);
    if (Engine && !Engine->SerializeGameProgress(Reader)) {
      // A profile damaged past its slot keeps the slot and starts its progress afresh.
      Engine->ResetGameProgress();
      bRead = FALSE;
    }
  }
  Reader.Close();
  return bRead;
}

void FGloamPlatformSaveService::ResetProfile(INT _ResetKind) {
  // The PC's profile groups hold the last-used slot; every group resets with the progress data.
  if (_ResetKind != PROFILERESET_All) return;
  mProfileSaveSlot = 0;
  if (UGloamEngine* Engine = Cast<UGloamEngine>(GEngine)) Engine->ResetProfileData();
}

void* FGloamPlatformSaveService::BeginActivity(INT _Activity, UObject* _Object, INT _Value) {
  FActivity* Activity = new FActivity{_Activity, _Object, _Value};
  mOpenActivities.AddItem(Activity);
  return Activity;
}

void FGloamPlatformSaveService::EndActivity(void* _Handle) {
  FActivity* Activity = static_cast<FActivity*>(_Handle);
  if (mOpenActivities.RemoveItem(Activity) > 0) delete Activity;
}

void FGloamPlatformSaveService::AddMessage(INT _Kind) {
  // The corrupt-save message is shown once.
  if (_Kind == PLATFORMMSG_SaveCorrupt && mMessages.ContainsItem(_Kind)) return;
  mMessages.AddItem(_Kind);
  warnf(TEXT("%s"), _Kind == PLATFORMMSG_SaveCorrupt ? TEXT("The save is damaged and cannot be loaded")
                   : _Kind == PLATFORMMSG_LoadFailed ? TEXT("The save could not be loaded")
                                                      : TEXT("A save message for the player"));
}

void FGloamPlatformSaveService::ReportLoadFailure() {
  mbLoadFailed = TRUE;
  if (IsStorageUsable(0)) AddMessage(PLATFORMMSG_LoadFailed);
}

void FGloamPlatformSaveService::OnEngineReady(UGloamEngine* _Engine) {
  mActiveUser = 0;
  LoadProfile();
  if (_Engine) _Engine->OnProfileLoaded();
}

namespace {
UPersistency* GetEnginePersistency() { return GEngine ? GEngine->Persistency : nullptr; }
}  // namespace

void FGloamPlatformSaveService::ResetPersistency(INT _Mode) {
  ++mPersistencyResets;
  if (UPersistency* Persistency = GetEnginePersistency()) Persistency->Reset(_Mode);
}

void FGloamPlatformSaveService::SetPersistencyActive(UBOOL _bActive) {
  mbPersistencyActive = _bActive;
  UPersistency* Persistency = GetEnginePersistency();
  if (!Persistency) return;
  if (_bActive) Persistency->Activate();
  else Persistency->Deactivate();
}

UBOOL FGloamPlatformSaveService::IsPersistencyActive() const {
  if (const UPersistency* Persistency = GetEnginePersistency()) return Persistency->IsActive();
  return mbPersistencyActive;
}
