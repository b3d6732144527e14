/*
 * Gives the checkpoint code one route to saves, the profile, player messages and persistency, with
 * or without a platform manager. Calls go to the manager's objects where it has them, and
 * otherwise to a storage and a profile object that are created on first use and kept alive through
 * the root set. Save reads and writes, and profile loads, run inside a counted scope whose count
 * feeds the platform state flag, so work under way shows there. OnEngineReady sets the active
 * user, then either drives the manager's start sequence or loads the profile itself.
 */
#include "GloamPlatformSaveService.h"

#include "GloamEngine.h"
#include "PlatformProfileSettings.h"
#include "Persistency.h"
#include "PlatformManager.h"
#include "PlatformManagerPC.h"
#include "SaveLoadArchive/ArchiveStreams.h"
#include "SteamApi.h"
#include "UnArchiveFile.h"
#include "UnFile.h"
#include "UnOutputDevice.h"

#include <cstring>

namespace {

// Counts a storage operation from before it waits for the lock until it ends.
struct FCountedOperation {
  explicit FCountedOperation(FThreadSafeCounter& _Count) : Count(_Count) { Count.Increment(); }
  ~FCountedOperation() { Count.Decrement(); }
  FThreadSafeCounter& Count;
};

}  // namespace

FGloamPlatformSaveService::FGloamPlatformSaveService() = default;

// Activities that were begun but not ended are freed here. The storage waits for its tasks before
// it leaves the root set, since garbage collection could otherwise take the object from under a
// running task.
FGloamPlatformSaveService::~FGloamPlatformSaveService() {
  for (FActivity* Activity : mOpenActivities) delete Activity;
  if (mOwnStorage) {
    mOwnStorage->WaitForTasks();
    mOwnStorage->RemoveFromRoot();
  }
  if (mOwnProfile) mOwnProfile->RemoveFromRoot();
}

// The manager's save object wins whenever there is one, even after the fallback was created. The
// lock keeps two threads from both creating the fallback. Rooting comes before Init so that a
// collection during Init cannot free the object.
UPlatformSave* FGloamPlatformSaveService::GetStorage() {
  if (UPlatformManager* Manager = GetPlatformManager(); Manager && Manager->GetSave()) return Manager->GetSave();
  FScopeLock Lock(&mOwnLock);
  if (!mOwnStorage) {
    mOwnStorage = ConstructObject<UPlatformSavePC>();
    mOwnStorage->AddToRoot();
    mOwnStorage->Init();
  }
  return mOwnStorage;
}

UPlatformProfileSettings* FGloamPlatformSaveService::GetProfile() {
  if (UPlatformManager* Manager = GetPlatformManager(); Manager && Manager->GetProfileSettings()) {
    return Manager->GetProfileSettings();
  }
  UPlatformSave* Storage = GetStorage();
  if (!mOwnProfile) {
    mOwnProfile = ConstructObject<UPlatformProfileSettingsPC>();
    mOwnProfile->AddToRoot();
    mOwnProfile->Init();
  }
  // Set on each call, because GetStorage may return the manager's object now where it returned the
  // fallback before.
  mOwnProfile->mSave = Storage;
  // The cloud may have come or gone since: the name follows it.
  mOwnProfile->mFileName = GetGloamProfileFileName();
  return mOwnProfile;
}

// A sum and not a bit mask: with a base value of 0, two operations under way give 2.
INT FGloamPlatformSaveService::GetPlatformStateFlag() {
  return mActivityCount.GetValue() + UPlatformSave::GetPlatformStateFlag();
}

BYTE FGloamPlatformSaveService::GetProfileSaveSlot() { return GetProfile()->mData.CurrentSaveSlot; }
void FGloamPlatformSaveService::SetProfileSaveSlot(BYTE _Slot) { GetProfile()->mData.CurrentSaveSlot = _Slot; }

UBOOL FGloamPlatformSaveService::UsesCloudStorage() { return IsSteamCloudSaving(); }

UBOOL FGloamPlatformSaveService::HasActiveUser() {
  if (const UPlatformManager* Manager = GetPlatformManager()) return Manager->HasActiveUser();
  return mActiveUser != -1;
}

// The user is kept here as well as in the manager, so HasActiveUser can still answer when there is
// no manager; -1 stands for nobody.
void FGloamPlatformSaveService::SetActiveUser(INT _User) {
  mActiveUser = _User;
  if (UPlatformManager* Manager = GetPlatformManager()) Manager->mActiveUserIndex = _User;
}

// Just user 0 can pass. After the manager's save object has agreed, the cloud is enough by itself;
// without it a save folder must be known.
UBOOL FGloamPlatformSaveService::IsStorageUsable(INT _User) {
  if (_User != 0) return FALSE;
  // The platform's save object may refuse the user (no storage chosen, signed out).
  if (UPlatformManager* Manager = GetPlatformManager()) {
    if (UPlatformSave* Save = Manager->GetSave(); Save && !Save->CheckUser(_User)) return FALSE;
  }
  if (UsesCloudStorage()) return TRUE;
  return !GetGloamSaveFolder().IsEmpty();
}

// On FALSE the byte count is 0 and means unknown, while an existing folder without saves gives
// TRUE and 0.
UBOOL FGloamPlatformSaveService::GetStorageInUse(QWORD& _OutBytes) {
  _OutBytes = 0;
  if (UsesCloudStorage()) {
    uint64_t Total = 0, Available = 0;
    if (!SteamRemoteStorage()->GetQuota(&Total, &Available)) return FALSE;
    // The quota tells what is free, not what is used: a total of 100 with 60 available means 40 in
    // use.
    _OutBytes = Total - Available;
    return TRUE;
  }
  const FString Folder = GetGloamSaveFolder();
  if (Folder.IsEmpty()) return FALSE;
  TArray<FString> Files;
  GFileManager->FindFilesRecursive(Files, *Folder, TEXT("*.sav"), TRUE, FALSE);
  for (const FString& File : Files) {
    const SQWORD Size = GFileManager->FileSize(*File);
    // A negative size, the answer for a file that cannot be measured, would become a huge number
    // in the unsigned sum.
    if (Size > 0) _OutBytes += (QWORD)Size;
  }
  return TRUE;
}

// Old chunks are released before the name is checked, so a refused name also leaves the output
// empty. _OutInfo is filled when a size came back, whatever the result code, and otherwise keeps
// the caller's values.
INT FGloamPlatformSaveService::ReadSaveFile(const FString& _FileName, FChunkedData& _OutChunks,
                                            FSaveFileInfo* _OutInfo) {
  FCountedOperation Operation(mActivityCount);
  _OutChunks.ReleaseChunks();
  if (_FileName.IsEmpty()) return SaveRead_BadName;
  INT Size = 0;
  const INT Result = GetStorage()->Load(_FileName, _OutChunks, &Size);
  if (Size > 0 && _OutInfo) {
    _OutInfo->StorageSize = (QWORD)Size;
    // A file on disk is rewritten beside the old one before it replaces it; the cloud rewrites in
    // place.
    _OutInfo->StorageExtra = UsesCloudStorage() ? 0 : (QWORD)Size;
  }
  return Result;
}

// An empty name or an empty set of chunks is refused before anything is counted or the storage is
// created.
UBOOL FGloamPlatformSaveService::WriteSaveFile(const FString& _FileName, FChunkedData& _Chunks) {
  if (_FileName.IsEmpty() || _Chunks.Num() == 0) return FALSE;
  FCountedOperation Operation(mActivityCount);
  FPlatformSaveRequest Request;
  Request.ContextName = _FileName;
  return GetStorage()->SaveNow(Request, _Chunks);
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

// The fallback profile is saved within the counted scope; the manager's profile goes through its
// own SaveProfile and does not show in the count.
UBOOL FGloamPlatformSaveService::SaveProfile() {
  UPlatformProfileSettings* Profile = GetProfile();
  if (Profile == mOwnProfile) {
    FCountedOperation Operation(mActivityCount);
    return Profile->SaveProfileNow();
  }
  return Profile->SaveProfile();
}

// The profile reports success as 0, which is turned into TRUE here.
UBOOL FGloamPlatformSaveService::LoadProfile() {
  FCountedOperation Operation(mActivityCount);
  return GetProfile()->LoadProfile() == 0;
}

void FGloamPlatformSaveService::ResetProfile(INT _ResetKind) {
  GetProfile()->ResetToDefaults(_ResetKind);
  // Every group resets with the engine object's progress data.
  if (_ResetKind != PROFILERESET_All) return;
  SetProfileSaveSlot(0);
  if (UGloamEngine* Engine = Cast<UGloamEngine>(GEngine)) Engine->ResetProfileData();
}

// The returned handle is the list entry itself. It stays owned by this service and should go back
// through EndActivity; open activities do not change the operation count.
void* FGloamPlatformSaveService::BeginActivity(INT _Activity, UObject* _Object, INT _Value) {
  FActivity* Activity = new FActivity{_Activity, _Object, _Value};
  mOpenActivities.AddItem(Activity);
  return Activity;
}

void FGloamPlatformSaveService::EndActivity(void* _Handle) {
  FActivity* Activity = static_cast<FActivity*>(_Handle);
  // Deleting depends on the list having held the pointer, so a null handle is ignored.
  if (mOpenActivities.RemoveItem(Activity) > 0) delete Activity;
}

// Kinds other than the two known to the manager are still listed and logged, but not queued there.
void FGloamPlatformSaveService::AddMessage(INT _Kind) {
  // The corrupt-save message is shown once.
  if (_Kind == PLATFORMMSG_SaveCorrupt && mMessages.ContainsItem(_Kind)) return;
  mMessages.AddItem(_Kind);
  if (UPlatformManager* Manager = GetPlatformManager()) {
    if (_Kind == PLATFORMMSG_SaveCorrupt) Manager->QueueSaveCorruptMessage();
    else if (_Kind == PLATFORMMSG_LoadFailed) Manager->QueueLoadErrorMessage();
  }
  warnf(TEXT("%s"), _Kind == PLATFORMMSG_SaveCorrupt ? TEXT("The save is damaged and cannot be loaded")
                   : _Kind == PLATFORMMSG_LoadFailed ? TEXT("The save could not be loaded")
                                                      : TEXT("A save message for the player"));
}

// The failure is remembered even when the storage is unusable; the message is then left out.
void FGloamPlatformSaveService::ReportLoadFailure() {
  mbLoadFailed = TRUE;
  if (IsStorageUsable(0)) AddMessage(PLATFORMMSG_LoadFailed);
}

// With a state machine and no direct start, the manager takes over and this function returns
// without calling OnProfileLoaded. Otherwise the profile is loaded here and the engine is told at
// the end.
void FGloamPlatformSaveService::OnEngineReady(UGloamEngine* _Engine) {
  mActiveUser = 0;
  UPlatformManager* Manager = GetPlatformManager();
  if (Manager && Manager->GetStateMachine() && !Manager->IsDirectStart()) {
    // The front end's start screen would bind the controller that pressed start, press it and let
    // the profile load.
    Manager->BindController(0);
    Manager->PressStart();
    Manager->AllowProfileLoad();
    return;
  }
  UPlatformProfileSettings* Profile = GetProfile();
  {
    FCountedOperation Operation(mActivityCount);
    // Asked before the load and the possible save, because after saving the file would exist in
    // either case.
    const UBOOL bExisted = Profile->ProfileExists();
    const INT Result = Profile->LoadProfile();
    // Any non-zero result, from a missing file or an unreadable one, writes the profile out at
    // once.
    if (Result == 0) {
      debugf(TEXT("Loaded the profile %s"), *Profile->mFileName);
    } else if (Profile == mOwnProfile ? Profile->SaveProfileNow() : Profile->SaveProfile()) {
      debugf(TEXT("%s the profile %s with the defaults"), bExisted ? TEXT("Replaced") : TEXT("Created"),
             *Profile->mFileName);
    }
  }
  if (_Engine) _Engine->OnProfileLoaded();
}

namespace {
UPersistency* GetEnginePersistency() { return GEngine ? GEngine->Persistency : nullptr; }
}  // namespace

// The reset is counted even when the engine has no persistency object yet.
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

// The engine's object has the last word; the remembered flag answers just while there is none.
UBOOL FGloamPlatformSaveService::IsPersistencyActive() const {
  if (const UPersistency* Persistency = GetEnginePersistency()) return Persistency->IsActive();
  return mbPersistencyActive;
}
