/*
 * Implements the platform services on PC: save files, profile settings, achievements and player
 * names. Saves are compressed into a transfer buffer and go to Steam Cloud or to disk, as the
 * cloud setting says at the time of each operation. Loading reverses this and reports a code for
 * each kind of failure. Player names are asked of Steam, collected as its callbacks arrive and
 * handed to the caller from the manager's tick. The manager owns the name resolver, which exists
 * only between Init and Exit.
 */
#include "PlatformManagerPC.h"

#include "GloamNames.h"
#include "GloamSaveSlots.h"
#include "SaveLoadArchive/ArchiveChunk.h"
#include "SteamApi.h"
#include "SteamCallbacks.h"
#include "UnArchiveFile.h"
#include "UnClassBuilder.h"
#include "UnClock.h"
#include "UnFile.h"
#include "UnOutputDevice.h"
#include "UnStringConv.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

IMPLEMENT_CLASS(UPlatformSavePC) {}
IMPLEMENT_CLASS(UPlatformProfileSettingsPC) {}
IMPLEMENT_CLASS(UPlatformManagerPC) {}

namespace {


constexpr INT SteamFileNameBytes = 260;

// The chunk records' compression: zlib at its fastest.
const ECompressionFlags SaveCompression = (ECompressionFlags)(COMPRESS_ZLIB | COMPRESS_BiasSpeed);

UBOOL IsCloud() { return IsSteamCloudSaving(); }

INT CountChar(const char* _Text, size_t _Length, char _Char) {
  INT Count = 0;
  for (size_t Index = 0; Index < _Length; ++Index) Count += _Text[Index] == _Char;
  return Count;
}

}  // namespace

// The achievements are the game's hard-coded names from the first on, in their order.
const TCHAR* GetAchievementName(INT _Position) {
  if (_Position < 0 || _Position >= PC_NumAchievements) return nullptr;
  // Relies on the achievement names having consecutive indices in the name table; inserting a name
  // among them would shift the positions after it.
  const FNameEntry* Entry = FName::GetEntry(NAME_ObsessiveCompulsive + _Position);
  return Entry ? Entry->GetText() : nullptr;
}

// The inverse of GetAchievementName, with -1 for anything else. A name with a number suffix is
// refused, because it shares its index with the plain name.
INT FindAchievementPosition(FName _Name) {
  const INT Position = _Name.GetIndex() - NAME_ObsessiveCompulsive;
  return _Name.GetNumber() == 0 && Position >= 0 && Position < PC_NumAchievements ? Position : -1;
}

// Achievements are numbered in groups of 32, with groups counted from 1 and places from 0:
// position 0 gives NEW_ACHIEVEMENT_1_0 and position 37 gives NEW_ACHIEVEMENT_2_5.
FString MakeAchievementApiName(INT _Position) {
  return FString::Printf(TEXT("NEW_ACHIEVEMENT_%d_%d"), _Position / 32 + 1, _Position % 32);
}

// _OutName is filled even when the answer is FALSE, so the result has to be tested before the name
// is used.
UBOOL ConvertSteamFileName(const FString& _Name, std::string& _OutName) {
  _OutName = appToCodePage(_Name, CODEPAGE_Western);
  // A character the code page lacks became '?': that is another file's name.
  const std::string& Source = _Name.GetStdString();
  // Question marks that were in the name already are allowed. One letter outside the code page
  // gives one more in the output than in the source, and the name is refused.
  if (CountChar(_OutName.data(), _OutName.size(), '?') != CountChar(Source.data(), Source.size(), '?')) return FALSE;
  // The terminating zero counts towards the limit, so the longest name has 259 bytes.
  return _OutName.size() + 1 <= (size_t)SteamFileNameBytes;
}

// -- Save storage -------------------------------------------------------------------------------

UBOOL UPlatformSavePC::Save_Impl(const FPlatformSaveRequest& _Request, FChunkedData* _Chunks) {
  return QueueSaveTask(_Request, _Chunks);
}

// Compresses all chunks into the buffer first and writes the file in one go, so a save that does
// not fit never touches the existing file. Load_Impl takes its buffer from the same
// GetTransferBuffer.
UBOOL UPlatformSavePC::WriteSave(const FPlatformSaveRequest& _Request, FChunkedData& _Chunks) {
  BYTE* Buffer = GetTransferBuffer();
  UINT Written = 0;
  // A save no load could take back is not written.
  if (GetUsedSize(_Chunks) > PLATFORMSAVE_MaxUsedSize) {
    warnf(TEXT("%s is not saved: it holds more than %d bytes"), *_Request.ContextName, PLATFORMSAVE_MaxUsedSize);
    return FALSE;
  }
  if (!Buffer || !_Chunks.WriteCompressed(SaveCompression, Buffer, PLATFORMSAVE_BufferSize, Written)) {
    warnf(TEXT("%s is not saved: it does not fit in %d bytes"), *_Request.ContextName, PLATFORMSAVE_BufferSize);
    return FALSE;
  }
  // This is the compressed size, and it is set before the write, so it does not show that the
  // write succeeded.
  SetLastTransferSize((INT)Written);
  if (IsCloud()) {
    std::string Name;
    if (!ConvertSteamFileName(_Request.ContextName, Name)) return FALSE;
    ISteamRemoteStorage* Cloud = SteamRemoteStorage();
    return Cloud && Cloud->FileWrite(Name.c_str(), Buffer, (int32_t)Written);
  }
  if (_Request.ContextName.IsEmpty()) return FALSE;
  TArray<BYTE> File;
  File.Add((INT)Written);
  if (Written > 0) std::memcpy(File.GetData(), Buffer, Written);
  // Written beside the old file, flushed and renamed over it: a kill at any moment leaves the old
  // save or the new one, whole.
  return appSaveArrayToFile(File, *_Request.ContextName);
}

// Tells a bad name, a missing file, an empty one, one too large and a damaged one apart by code.
// The chunks are filled only after the whole file is in the buffer.
INT UPlatformSavePC::Load_Impl(const FString& _FileName, FChunkedData& _Chunks, INT* _OutSize) {
  BYTE* Buffer = GetTransferBuffer();
  INT Size = 0;
  if (IsCloud()) {
    std::string Name;
    if (!ConvertSteamFileName(_FileName, Name)) return PLATFORMLOAD_BadName;
    ISteamRemoteStorage* Cloud = SteamRemoteStorage();
    if (!Cloud || !Cloud->FileExists(Name.c_str())) return PLATFORMLOAD_NotFound;
    Size = Cloud->GetFileSize(Name.c_str());
    if (Size < 1) return PLATFORMLOAD_NoData;
    // Checked before the read, since the buffer holds no more than this.
    if (Size > PLATFORMSAVE_BufferSize) return PLATFORMLOAD_TooLarge;
    if (Cloud->FileRead(Name.c_str(), Buffer, Size) != Size) return PLATFORMLOAD_Corrupt;
  } else {
    FArchive* Reader = _FileName.IsEmpty() ? nullptr : GFileManager->CreateFileReader(*_FileName);
    if (!Reader) return PLATFORMLOAD_NotFound;
    const SQWORD Total = Reader->TotalSize();
    // The 64-bit size is judged before it is cut down to an INT. Any code other than zero ends the
    // load, and the reader has to be deleted on that path too.
    if (const INT Code = CheckSaveSize(Total)) {
      delete Reader;
      return Code;
    }
    Size = (INT)Total;
    Reader->Serialize(Buffer, Size);
    // The error state is fetched before the reader is deleted.
    const UBOOL bShort = Reader->IsError();
    delete Reader;
    if (bShort) return PLATFORMLOAD_Corrupt;
  }
  SetLastTransferSize(Size);
  // The size read is the file's figure even when its records turn out damaged.
  if (_OutSize) *_OutSize = Size;
  if (!_Chunks.ReadCompressed(SaveCompression, Buffer, (UINT)Size, PLATFORMSAVE_MaxUsedSize)) {
    // Chunks unpacked before the damage was met are dropped, so the caller does not get half a
    // save.
    _Chunks.ReleaseChunks();
    return PLATFORMLOAD_Corrupt;
  }
  return PLATFORMLOAD_Ok;
}

UBOOL UPlatformSavePC::SaveFileExists(const FString& _FileName) {
  if (IsCloud()) {
    std::string Name;
    if (!ConvertSteamFileName(_FileName, Name)) return FALSE;
    ISteamRemoteStorage* Cloud = SteamRemoteStorage();
    return Cloud && Cloud->FileExists(Name.c_str());
  }
  // Only -1 means a missing file; an empty file exists here, although loading it fails.
  return !_FileName.IsEmpty() && GFileManager->FileSize(*_FileName) != -1;
}

// The cloud branch copies the file through memory and leaves the original in place, while on disk
// the file is moved and its old name is free afterwards.
UBOOL UPlatformSavePC::SetAside_Impl(const FString& _FileName, const FString& _AsideName) {
  if (IsCloud()) {
    std::string Name, Aside;
    ISteamRemoteStorage* Cloud = SteamRemoteStorage();
    if (!Cloud || !ConvertSteamFileName(_FileName, Name) || !ConvertSteamFileName(_AsideName, Aside)) return FALSE;
    const int32_t Size = Cloud->GetFileSize(Name.c_str());
    if (Size < 0) return FALSE;
    std::vector<BYTE> Bytes((size_t)Size);
    if (Size > 0 && Cloud->FileRead(Name.c_str(), Bytes.data(), Size) != Size) return FALSE;
    return Cloud->FileWrite(Aside.c_str(), Bytes.data(), Size);
  }
  // The destination comes first, and TRUE lets it replace an earlier file of that name.
  return GFileManager->Move(*_AsideName, *_FileName, TRUE);
}

// Files that are already missing do not count as failures, so a deletion that stopped halfway can
// be requested again.
INT UPlatformSavePC::DeleteSlot_Impl(const FPlatformDeleteRequest& _Request) {
  UBOOL bDeleted = TRUE;
  if (IsCloud()) {
    ISteamRemoteStorage* Cloud = SteamRemoteStorage();
    for (const FString& File : _Request.FileNames) {
      std::string Name;
      // A name that cannot be converted ends the request at once; files earlier in the list may be
      // gone by then.
      if (!ConvertSteamFileName(File, Name)) return PLATFORMDELETE_Failed;
      // After a failed deletion no later file goes.
      if (Cloud && Cloud->FileExists(Name.c_str()) && bDeleted) bDeleted = Cloud->FileDelete(Name.c_str());
    }
    return bDeleted ? PLATFORMDELETE_Ok : PLATFORMDELETE_Failed;
  }
  // On disk too every file of the slot goes (not only the request's own name), in order, and
  // nothing after a failure.
  for (const FString& File : _Request.FileNames) {
    if (!bDeleted) break;
    bDeleted = GFileManager->Delete(*File, FALSE, TRUE);
  }
  // The request's own name may be a folder or a single file. It is left alone after a failure, or
  // when the list has already covered it.
  if (bDeleted && !_Request.Name.IsEmpty() && !_Request.FileNames.ContainsItem(_Request.Name)) {
    // A slot's folder goes once its files are gone; one still holding other files stays, with them.
    if (GFileManager->DirectoryExists(*_Request.Name)) GFileManager->DeleteDirectory(*_Request.Name, FALSE, FALSE);
    else bDeleted = GFileManager->Delete(*_Request.Name, FALSE, TRUE);
  }
  return bDeleted ? PLATFORMDELETE_Ok : PLATFORMDELETE_Failed;
}

// -- Profile ------------------------------------------------------------------------------------

UBOOL UPlatformProfileSettingsPC::Init() {
  // Set before the base Init, so that the file name is in place for whatever that does.
  mFileName = GetGloamProfileFileName();
  return Super::Init();
}

// Resets one group of settings and leaves the others alone. Groups share flag words, so their
// masks must not overlap: in GameplayFlagsA the HUD group owns 0x1 and the controller group 0x1A.
void UPlatformProfileSettingsPC::ResetToDefaults(INT _Group) {
  const FPlatformProfileSettingsData& Def = GetDefaults();
  FPlatformProfileSettingsData& D = mData;
  // Replaces only the masked bits: word 1101, default 0010 and mask 0011 in binary give 1110.
  const auto Take = [](DWORD& _Word, DWORD _Default, DWORD _Mask) { _Word = (_Word & ~_Mask) | (_Default & _Mask); };
  switch (_Group) {
    case PROFILERESET_GameplayHud: {
      Take(D.GameplayFlagsA, Def.GameplayFlagsA, 0x1);
      // These two bits belong to the controller group, so they are carried over while the rest of
      // the word is reset.
      const DWORD KeptB = D.HudFlagsB & 0x600u;
      D.HudFlagsA = Def.HudFlagsA;
      D.HudFlagsB = (Def.HudFlagsB & ~0x600u) | KeptB;
      std::memcpy(D.HudValues, Def.HudValues, sizeof(D.HudValues));
      break;
    }
    case PROFILERESET_PCController:
      Take(D.GameplayFlagsA, Def.GameplayFlagsA, 0x1Au);
      Take(D.GameplayFlagsB, Def.GameplayFlagsB, 0x4u);
      D.GameplayValues[0] = Def.GameplayValues[0];
      Take(D.HudFlagsB, Def.HudFlagsB, 0x600u);
      break;
    case PROFILERESET_PCMouseKeyboard: Take(D.GameplayFlagsB, Def.GameplayFlagsB, 0x3u); break;
    default: break;
  }
  // Called for every group, including those the switch does not handle.
  Super::ResetToDefaults(_Group);
}

// -- Player names -------------------------------------------------------------------------------

struct FPlayerNameResolver::FCallbackHolder {
  // Steam keeps the address of Callback from here until the destructor, so the holder must stay
  // where it was created; the resolver keeps it behind a pointer.
  explicit FCallbackHolder(FPlayerNameResolver* _Owner) : Callback(_Owner, &FPlayerNameResolver::OnPersonaStateChange) {
    SteamAPI_RegisterCallback(&Callback, PersonaStateChange_t::k_iCallback);
  }
  ~FCallbackHolder() { SteamAPI_UnregisterCallback(&Callback); }
  TSteamCallback<FPlayerNameResolver, PersonaStateChange_t> Callback;
};

FPlayerNameResolver::FPlayerNameResolver() : mCallback(std::make_unique<FCallbackHolder>(this)) {}

FPlayerNameResolver::~FPlayerNameResolver() {
  // Unregistered first, so that no persona change reaches requests that are being deleted.
  // Requests still waiting are dropped without their end call.
  mCallback.reset();
  FScopeLock Lock(&mLock);
  for (FRequest* Request : mRequests) delete Request;
  mRequests.Empty();
}

// Sorts the ids into names Steam already has and names it must fetch. The callback is not called
// from here but from Tick, even when all names are known.
void FPlayerNameResolver::Queue(const TArray<FString>& _Ids, FResolvePlayerNameCallback _Callback, void* _UserData) {
  FRequest* Request = new FRequest;
  Request->Callback = _Callback;
  Request->UserData = _UserData;
  Request->QueuedAt = appSeconds();
  ISteamFriends* Friends = SteamFriends();
  for (const FString& Id : _Ids) {
    const std::string& Text = Id.GetStdString();
    char* End = nullptr;
    // strtoll reports overflow only through errno and does not clear it on success, so it is
    // zeroed before each parse.
    errno = 0;
    const long long Parsed = std::strtoll(Text.c_str(), &End, 10);
    // Ids that are not whole decimal numbers, such as 12a, are skipped without notice, so a caller
    // may get fewer names than ids.
    if (Text.empty() || errno != 0 || (End && *End)) continue;
    const CSteamID SteamId((uint64_t)Parsed);
    if (!SteamId.IsValid()) continue;
    FEntry Entry;
    Entry.Id = Id;
    Entry.SteamId = SteamId.ConvertToUint64();
    // True means that Steam has to fetch the name and will send a persona change; false means that
    // it can be read now.
    if (Friends && Friends->RequestUserInformation(SteamId, true)) {
      Request->Pending.AddItem(Entry);
    } else {
      Entry.Name = FString(Friends ? Friends->GetFriendPersonaName(SteamId) : "");
      Request->Resolved.AddItem(Entry);
    }
  }
  // The request is complete before it joins the list, so the lock is needed only for the append.
  FScopeLock Lock(&mLock);
  mRequests.AddItem(Request);
}

void FPlayerNameResolver::OnPersonaStateChange(PersonaStateChange_t* _Change) {
  if (!_Change) return;
  ISteamFriends* Friends = SteamFriends();
  FScopeLock Lock(&mLock);
  for (FRequest* Request : mRequests) {
    for (INT Index = 0; Index < Request->Pending.Num(); ++Index) {
      FEntry& Entry = Request->Pending(Index);
      // Steam also reports changes to users nobody asked about; those match no pending entry.
      if (Entry.SteamId != _Change->m_ulSteamID) continue;
      Entry.Name = FString(Friends ? Friends->GetFriendPersonaName(CSteamID(Entry.SteamId)) : "");
      Request->Resolved.AddItem(Entry);
      // Entry refers into Pending, so it is copied to Resolved before the removal and not touched
      // after it.
      Request->Pending.Remove(Index);
      break;
    }
  }
}

// Finishes each request that has nothing pending or has waited too long. If one of three names has
// not arrived by the timeout, the caller gets two names and then the end call.
void FPlayerNameResolver::Tick() {
  const double Now = appSeconds();
  FScopeLock Lock(&mLock);
  for (INT Index = 0; Index < mRequests.Num();) {
    FRequest* Request = mRequests(Index);
    // A persona that never arrives would keep the caller waiting for the end call for ever.
    if (Request->Pending.Num() > 0 && Now - Request->QueuedAt < PendingTimeoutSeconds) {
      ++Index;
      continue;
    }
    // The strings belong to the request, which is deleted below, so a callback has to copy what it
    // keeps. It runs under the lock, so a slow one holds up other threads that queue requests.
    for (const FEntry& Entry : Request->Resolved) Request->Callback(Request->UserData, *Entry.Id, *Entry.Name);
    // Two null strings mark the end; a request without a single usable id gets this call as well.
    Request->Callback(Request->UserData, nullptr, nullptr);
    delete Request;
    // The next request slides into this index, so the index is not advanced.
    mRequests.Remove(Index);
  }
}

INT FPlayerNameResolver::GetNumPending() const {
  FScopeLock Lock(&mLock);
  // Counts requests and not ids, including finished ones that Tick has not delivered yet.
  return mRequests.Num();
}

// -- Manager ------------------------------------------------------------------------------------

UPlatformManagerPC::UPlatformManagerPC() {
  mProfileSettingsClassName = TEXT("PlatformManagerPC.PlatformProfileSettingsPC");
  mSaveClassName = TEXT("PlatformManagerPC.PlatformSavePC");
  mUIInterfaceClassName = TEXT("GloamGame.GloamPlatformManagerUI");
}

UPlatformManagerPC::~UPlatformManagerPC() = default;

UBOOL UPlatformManagerPC::Init() {
  if (!Super::Init()) return FALSE;
  mActiveUserIndex = 0;
  // Steam wants the current stats requested before an achievement can be set.
  if (ISteamUserStats* Stats = SteamUserStats()) Stats->RequestCurrentStats();
  mResolver = std::make_unique<FPlayerNameResolver>();
  return TRUE;
}

void UPlatformManagerPC::Exit() {
  // Goes before the base class closes, so that the Steam callback is unregistered first.
  mResolver.reset();
  Super::Exit();
}

void UPlatformManagerPC::Tick(FLOAT _DeltaSeconds) {
  Super::Tick(_DeltaSeconds);
  if (mResolver) mResolver->Tick();
}

UBOOL UPlatformManagerPC::SetDefaultNimbrelPlayer() {
  ISteamUser* User = SteamUser();
  if (!HasActiveUser() || !User || !mOnline) return FALSE;
  return mOnline->SetDefaultPlayerBySteamId(User->GetSteamID().ConvertToUint64());
}

void UPlatformManagerPC::DoAwardAchievement(FName _Achievement, INT) {
  ISteamUserStats* Stats = SteamUserStats();
  if (!Stats) return;
  const INT Position = FindAchievementPosition(_Achievement);
  if (Position < 0) {
    // An unknown name is logged and nothing is sent to Steam.
    warnf(TEXT("%s is no achievement"), *_Achievement.ToString());
    return;
  }
  Stats->SetAchievement(*MakeAchievementApiName(Position));
  // SetAchievement changes only the local copy; StoreStats sends it to Steam.
  Stats->StoreStats();
}

void UPlatformManagerPC::DoResolvePlayerNames(const TArray<FString>& _Ids, FResolvePlayerNameCallback _Callback,
                                              void* _UserData) {
  // Without a resolver, before Init or after Exit, the request is dropped and the caller gets no
  // end call.
  if (!_Callback || !mResolver) return;
  mResolver->Queue(_Ids, _Callback, _UserData);
}
