/*
 * Puts actors and banks in front of the AK sound engine. InitEngine comes first: it starts the
 * engine and raises the process-wide initialized flag, which the playback calls test before they
 * do anything. Sounds on an actor go through an emitter component, found or made for each attach
 * name, whose game object ID is what the sound engine sees. Bank loads and unloads go to the
 * engine, and their outcome is kept in one process-wide registry behind a lock, next to the
 * mounted file packages. Teardown stops the engine and empties that registry.
 */
#include "UnAkAudioDevice.h"

#include "UnActor.h"
#include "UnAkComponent.h"
#include "UnClassBuilder.h"
#include "UnFile.h"
#include "UnSync.h"

#include <map>
#include <set>
#include <string>

IMPLEMENT_CLASS(UAkAudioDevice) {
  CONFIG(Engine);
  PROPERTY(BankFolder, CPF_Config);
}

namespace {

// The status list and the mounted packages belong to the process's one sound engine.
struct FBankRegistry {
  // Guards both containers below. It is taken for short map accesses and not held across sound
  // engine calls or file queries.
  mutable FCriticalSection Lock;
  std::map<std::string, FAkBankStatus> Status;
  std::set<std::string> Packages;
};

FBankRegistry& Banks() {
  static FBankRegistry Registry;
  return Registry;
}

// Makes bank and package names case-blind: "Music" and "MUSIC" both become "music" and share one
// entry.
std::string BankKey(const FString& Name) { return std::string(*Name.ToLower()); }

// Creates the entry when the bank is new. The first spelling seen stays as the display name, while
// the size is overwritten on each load attempt, failed ones included.
void SetBankSize(const FString& Name, DWORD Size) {
  FBankRegistry& Registry = Banks();
  FScopeLock Guard(&Registry.Lock);
  FAkBankStatus& Status = Registry.Status[BankKey(Name)];
  if (Status.Name.IsEmpty()) Status.Name = Name;
  Status.Size = Size;
}

}  // namespace

UBOOL UAkAudioDevice::IsSoundEngineInitialized() { return IsAkSoundEngineInitialized(); }
void UAkAudioDevice::SetSoundEngineInitialized(UBOOL bInitialized) { SetAkSoundEngineInitialized(bInitialized); }

FAkLowLevelIO& UAkAudioDevice::GetLowLevelIO() {
  static FAkLowLevelIO LowLevelIO;
  return LowLevelIO;
}

UBOOL UAkAudioDevice::InitEngine() {
  if (!bStarted) {
    // The global game object is registered only once Init has succeeded. If either step fails
    // bStarted stays FALSE, so the next call tries again.
    bStarted = AK::SoundEngine::Init() == AK_Success &&
               AK::SoundEngine::RegisterGameObj(GlobalGameObject, "Unreal Global") == AK_Success;
    if (bStarted) SetSoundEngineInitialized(TRUE);
  }
  return bStarted;
}

AkPlayingID UAkAudioDevice::PostGlobalEvent(AkUniqueID EventId, AkUInt32 Flags, AkCallbackFunc Callback,
                                            void* Cookie) {
  // bStarted is tested as well as the process flag because the global object is registered by
  // InitEngine; the calls on actors use their emitters' objects instead.
  if (!bStarted || !IsSoundEngineInitialized()) return AK_INVALID_PLAYING_ID;
  return AK::SoundEngine::PostEvent(EventId, RouteEvent(EventId, GlobalGameObject), Flags, Callback, Cookie);
}

void UAkAudioDevice::Teardown() {
  // Makes a repeated call harmless, such as BeginDestroy after an explicit Teardown.
  if (!bStarted) return;
  AK::SoundEngine::Term();
  SetSoundEngineInitialized(FALSE);
  // The I/O record is reset after Term, once the engine has stopped using it, so that no old
  // device ID is left for a later start.
  FAkLowLevelIO& LowLevelIO = GetLowLevelIO();
  LowLevelIO.bActive = FALSE;
  LowLevelIO.DeviceID = AK_INVALID_DEVICE_ID;
  {
    FBankRegistry& Registry = Banks();
    FScopeLock Guard(&Registry.Lock);
    Registry.Status.clear();
    Registry.Packages.clear();
  }
  bStarted = FALSE;
}

// The bank file's bytes in the bank folders (the localised one second); 0 without the file.
static DWORD BankFileSize(UAkAudioDevice& Device, const FString& Name) {
  if (!GFileManager) return 0;
  for (const FString& Folder : {Device.GetBankDirectory(), Device.GetLocalizedBankDirectory()}) {
    const SQWORD Size = GFileManager->FileSize(*(Folder + Name + TEXT(".bnk")));
    // A negative size means the file is not there, so the next folder is tried. An empty file
    // counts as found and ends the search with 0.
    if (Size >= 0) return (DWORD)Size;
  }
  return 0;
}

AKRESULT UAkAudioDevice::LoadBank(const FString& Name, AkMemPoolId Pool, AkBankID& OutBankID) {
  const AKRESULT Result = AK::SoundEngine::LoadBank(*Name, Pool, OutBankID);
  SetBankSize(Name, BankFileSize(*this, Name));
  // A bank that was loaded before is as usable as a fresh one, so both results record the loaded
  // state. A failure writes only the result and the state, leaving the recorded load time as it
  // was.
  if (Result == AK_Success || Result == AK_BankAlreadyLoaded) {
    UpdateBankStatus(Name, AKBANKFIELD_All, Result, AKBANK_Loaded, 0.f);
  } else {
    UpdateBankStatus(Name, AKBANKFIELD_Result | AKBANKFIELD_State, Result, AKBANK_Unloaded, 0.f);
  }
  return Result;
}

AKRESULT UAkAudioDevice::LoadBankAsync(const FString& Name, AkBankCallbackFunc Callback, void* Cookie,
                                       AkMemPoolId Pool, AkBankID& OutBankID) {
  const AKRESULT Result = AK::SoundEngine::LoadBank(*Name, Callback, Cookie, Pool, OutBankID);
  SetBankSize(Name, BankFileSize(*this, Name));
  // Success here means only that the request was accepted. The bank is marked as loading and its
  // Result field keeps the earlier value; the move to loaded has to come through UpdateBankStatus
  // once the load has finished.
  if (Result == AK_Success) UpdateBankStatus(Name, AKBANKFIELD_State, Result, AKBANK_Loading, 0.f);
  return Result;
}

AKRESULT UAkAudioDevice::LoadBankFromMemory(const FString& Name, const void* Data, DWORD Size, AkBankID& OutBankID) {
  const AKRESULT Result = AK::SoundEngine::LoadBank(Data, Size, OutBankID);
  SetBankSize(Name, Size);
  // Unlike LoadBank, a failure here leaves the recorded state and result as they were; only the
  // size has changed.
  if (Result == AK_Success || Result == AK_BankAlreadyLoaded) {
    UpdateBankStatus(Name, AKBANKFIELD_All, Result, AKBANK_Loaded, 0.f);
  }
  return Result;
}

AKRESULT UAkAudioDevice::LoadBankFromMemoryAsync(const FString& Name, const void* Data, DWORD Size,
                                                 AkBankCallbackFunc Callback, void* Cookie, AkBankID& OutBankID) {
  const AKRESULT Result = AK::SoundEngine::LoadBank(Data, Size, Callback, Cookie, OutBankID);
  SetBankSize(Name, Size);
  if (Result == AK_Success) UpdateBankStatus(Name, AKBANKFIELD_State, Result, AKBANK_Loading, 0.f);
  return Result;
}

AKRESULT UAkAudioDevice::UnloadBank(const FString& Name) {
  const AKRESULT Result = AK::SoundEngine::UnloadBank(*Name);
  if (Result == AK_Success) UpdateBankStatus(Name, AKBANKFIELD_All, AK_Success, AKBANK_Unloaded, 0.f);
  return Result;
}

AKRESULT UAkAudioDevice::UnloadBankAsync(const FString& Name, AkBankCallbackFunc Callback, void* Cookie) {
  // The registry is not touched, since the unload is still pending on return. Until
  // UpdateBankStatus is called the bank keeps its previous state.
  return AK::SoundEngine::UnloadBank(*Name, nullptr, Callback, Cookie);
}

// BankID picks the bank to unload while Name picks the registry entry to update, so the two must
// belong to the same bank.
AKRESULT UAkAudioDevice::UnloadBankByID(const FString& Name, AkBankID BankID) {
  const AKRESULT Result = AK::SoundEngine::UnloadBank(BankID, nullptr);
  if (Result == AK_Success) UpdateBankStatus(Name, AKBANKFIELD_All, AK_Success, AKBANK_Unloaded, 0.f);
  return Result;
}

// Writes only the fields named in FieldMask and keeps the others, creating the entry if needed.
// With AKBANKFIELD_State alone, for example, the Result and LoadTime passed in are ignored.
void UAkAudioDevice::UpdateBankStatus(const FString& Name, DWORD FieldMask, INT Result, INT State, FLOAT LoadTime) {
  FBankRegistry& Registry = Banks();
  FScopeLock Guard(&Registry.Lock);
  FAkBankStatus& Status = Registry.Status[BankKey(Name)];
  if (Status.Name.IsEmpty()) Status.Name = Name;
  if (FieldMask & AKBANKFIELD_Result) Status.Result = Result;
  if (FieldMask & AKBANKFIELD_State) Status.State = State;
  if (FieldMask & AKBANKFIELD_Time) Status.LoadTime = LoadTime;
}

// Returns a copy, so the caller can read it after the lock is released. An unknown bank gives a
// default status and adds no entry.
FAkBankStatus UAkAudioDevice::GetBankStatus(const FString& Name) const {
  FBankRegistry& Registry = Banks();
  FScopeLock Guard(&Registry.Lock);
  auto It = Registry.Status.find(BankKey(Name));
  return It == Registry.Status.end() ? FAkBankStatus() : It->second;
}

INT UAkAudioDevice::GetBankState(const FString& Name) const { return GetBankStatus(Name).State; }

AkPlayingID UAkAudioDevice::GetDynamicSequence(AActor* Actor, UBOOL bOpen) {
  // By game object: an emitter that goes takes its sequence with it in the sound engine.
  static std::map<AkGameObjectID, AkPlayingID> Sequences;
  if (!Actor || !IsSoundEngineInitialized()) return AK_INVALID_PLAYING_ID;
  // Only opening may create an emitter. A plain query searches the existing components, so asking
  // about a silent actor leaves it unchanged.
  UAkComponent* Emitter = bOpen ? FindOrCreateEmitter(Actor, NAME_None) : nullptr;
  if (!Emitter) {
    for (UActorComponent* Component : Actor->Components) {
      UAkComponent* Candidate = Cast<UAkComponent>(Component);
      if (Candidate && Candidate->BoneName == NAME_None) Emitter = Candidate;
    }
  }
  if (!Emitter) return AK_INVALID_PLAYING_ID;
  const AkGameObjectID Object = Emitter->GetGameObjectID();
  auto It = Sequences.find(Object);
  if (It != Sequences.end()) return It->second;
  if (!bOpen) return AK_INVALID_PLAYING_ID;
  const AkPlayingID Id = AK::SoundEngine::DynamicSequence::Open(Object);
  // A failed open is not remembered, so the next call with bOpen tries again.
  if (Id != AK_INVALID_PLAYING_ID) Sequences[Object] = Id;
  return Id;
}

TArray<FAkBankStatus> UAkAudioDevice::GetLoadedBanks() const {
  FBankRegistry& Registry = Banks();
  FScopeLock Guard(&Registry.Lock);
  TArray<FAkBankStatus> Loaded;
  for (const auto& Entry : Registry.Status) {
    // Banks still loading are listed too, since anything but the unloaded state passes. The order
    // is that of the lower-case names.
    if (Entry.second.State != AKBANK_Unloaded) Loaded.AddItem(Entry.second);
  }
  return Loaded;
}

// Adds the slash only where it is missing: "Banks" and "Banks/" with platform "PC" both give
// "Banks/PC/". An empty BankFolder gives "PC/", without a leading slash.
FString UAkAudioDevice::GetBankDirectory(const TCHAR* Platform) const {
  FString Folder = BankFolder;
  if (!Folder.IsEmpty() && !Folder.EndsWith(TEXT("/"))) Folder += TEXT("/");
  return Folder + Platform + TEXT("/");
}

FString UAkAudioDevice::GetLocalizedBankDirectory(const TCHAR* Platform) {
  return GetBankDirectory(Platform) + GetAudioLanguage() + TEXT("/");
}

INT UAkAudioDevice::LoadFilePackage(const FString& BankName) {
  if (BankName.IsEmpty()) return AKPACKAGE_None;
  {
    FBankRegistry& Registry = Banks();
    FScopeLock Guard(&Registry.Lock);
    if (Registry.Packages.count(BankKey(BankName))) return AKPACKAGE_AlreadyLoaded;
  }
  const FString FileName = BankName + TEXT(".pck");
  const UBOOL bFound = GFileManager && (GFileManager->FileSize(*(GetBankDirectory() + FileName)) >= 0 ||
                                        GFileManager->FileSize(*(GetLocalizedBankDirectory() + FileName)) >= 0);
  if (!bFound) return AKPACKAGE_None;
  FBankRegistry& Registry = Banks();
  FScopeLock Guard(&Registry.Lock);
  // The lock was released during the file checks, so another thread may have mounted the package
  // meanwhile. The insert decides again, and only one caller gets AKPACKAGE_Loaded.
  return Registry.Packages.insert(BankKey(BankName)).second ? AKPACKAGE_Loaded : AKPACKAGE_AlreadyLoaded;
}

void UAkAudioDevice::ReleaseFilePackage(const FString& BankName) {
  FBankRegistry& Registry = Banks();
  FScopeLock Guard(&Registry.Lock);
  Registry.Packages.erase(BankKey(BankName));
}

UBOOL UAkAudioDevice::IsFilePackageMounted(const FString& BankName) const {
  FBankRegistry& Registry = Banks();
  FScopeLock Guard(&Registry.Lock);
  return Registry.Packages.count(BankKey(BankName)) != 0;
}

void UAkAudioDevice::MountFilePackages() {
  if (!GFileManager) return;
  const FString Folders[] = {GetBankDirectory(), GetLocalizedBankDirectory()};
  for (const FString& Folder : Folders) {
    TArray<FString> Files;
    GFileManager->FindFiles(Files, *(Folder + TEXT("*.pck")), TRUE, FALSE);
    // Cuts the four characters of ".pck", which LoadFilePackage adds back: "Voice.pck" has 9,
    // leaving "Voice". A package present in both folders is mounted once, as the second attempt
    // finds it registered.
    for (const FString& File : Files) LoadFilePackage(File.Left(File.Len() - 4));
  }
}

void UAkAudioDevice::BeginDestroy() {
  Teardown();
  Super::BeginDestroy();
}

UAkComponent* UAkAudioDevice::FindOrCreateEmitter(AActor* Actor, FName AttachName) {
  if (!Actor || Actor->IsPendingKill()) return nullptr;
  for (UActorComponent* Component : Actor->Components) {
    UAkComponent* Emitter = Cast<UAkComponent>(Component);
    // An emitter being destroyed is passed over, so a new one takes its place for the same attach
    // name.
    if (Emitter && Emitter->BoneName == AttachName && !Emitter->IsPendingKill()) return Emitter;
  }
  UAkComponent* Emitter = Cast<UAkComponent>(StaticConstructObject(UAkComponent::StaticClass(), Actor));
  if (!Emitter) return nullptr;
  // The name is set before attaching, so the component already has its bone when the actor takes
  // it.
  Emitter->BoneName = AttachName;
  Actor->AttachComponent(Emitter);
  return Emitter;
}

AkPlayingID UAkAudioDevice::PostEvent(AActor* Actor, AkUniqueID EventId, FName AttachName, AkUInt32 Flags,
                                      AkCallbackFunc Callback, void* Cookie) {
  if (!IsSoundEngineInitialized()) return AK_INVALID_PLAYING_ID;
  UAkComponent* Emitter = FindOrCreateEmitter(Actor, AttachName);
  if (!Emitter) return AK_INVALID_PLAYING_ID;
  // The event plays on the object RouteEvent returns, which need not be the emitter's own.
  return AK::SoundEngine::PostEvent(EventId, RouteEvent(EventId, Emitter->GetGameObjectID()), Flags, Callback, Cookie);
}

void UAkAudioDevice::SetRTPCValue(AActor* Actor, AkRtpcID Id, FLOAT Value, FName AttachName, INT TransitionMs,
                                  AkCurveInterpolation Curve) {
  if (!IsSoundEngineInitialized()) return;
  UAkComponent* Emitter = FindOrCreateEmitter(Actor, AttachName);
  if (!Emitter) return;
  AK::SoundEngine::SetRTPCValue(Id, Value, Emitter->GetGameObjectID(), TransitionMs, Curve);
}

void UAkAudioDevice::SetSwitch(AActor* Actor, AkSwitchGroupID Group, AkSwitchStateID State, FName AttachName) {
  if (!IsSoundEngineInitialized()) return;
  UAkComponent* Emitter = FindOrCreateEmitter(Actor, AttachName);
  if (!Emitter) return;
  AK::SoundEngine::SetSwitch(Group, State, Emitter->GetGameObjectID());
}

void UAkAudioDevice::StopEventOnActor(AActor* Actor, AkUniqueID EventId) {
  if (!Actor || !IsSoundEngineInitialized()) return;
  for (UActorComponent* Component : Actor->Components) {
    UAkComponent* Emitter = Cast<UAkComponent>(Component);
    // Covers the emitters of every attach name, but skips unregistered ones and creates none.
    if (Emitter && Emitter->IsRegistered()) AK::SoundEngine::StopEvent(EventId, Emitter->GetGameObjectID());
  }
}

void UAkAudioDevice::StopAllOnActor(AActor* Actor) {
  if (!Actor || !IsSoundEngineInitialized()) return;
  for (UActorComponent* Component : Actor->Components) {
    UAkComponent* Emitter = Cast<UAkComponent>(Component);
    if (Emitter && Emitter->IsRegistered()) AK::SoundEngine::StopAll(Emitter->GetGameObjectID());
  }
}

void UAkAudioDevice::SeekEventOnActor(AActor* Actor, AkUniqueID EventId, AkTimeMs Position) {
  if (!Actor || !IsSoundEngineInitialized()) return;
  for (UActorComponent* Component : Actor->Components) {
    UAkComponent* Emitter = Cast<UAkComponent>(Component);
    if (Emitter && Emitter->IsRegistered()) AK::SoundEngine::SeekOnEvent(EventId, Emitter->GetGameObjectID(), Position);
  }
}

void UAkAudioDevice::SetGlobalRTPCValue(AkRtpcID Id, FLOAT Value, INT TransitionMs) {
  if (!IsSoundEngineInitialized()) return;
  // The invalid game object selects the global scope in the sound engine, so the value is not tied
  // to one emitter.
  AK::SoundEngine::SetRTPCValue(Id, Value, AK_INVALID_GAME_OBJECT, TransitionMs);
}

void UAkAudioDevice::SetState(AkStateGroupID Group, AkStateID State) {
  if (!IsSoundEngineInitialized()) return;
  AK::SoundEngine::SetState(Group, State);
}

AkUInt32 UAkAudioDevice::GetIDFromString(const FString& Text) { return AK::SoundEngine::GetIDFromString(*Text); }
