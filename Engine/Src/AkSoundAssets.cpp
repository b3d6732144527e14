/*
 * Ties the sound assets to the sound engine: events get their id from their name, and banks are
 * loaded by name or from bytes held in the asset. A bank counts its loads, so that only the first
 * Load and the last Unload reach the audio device. With seek-free loading the request returns at
 * once, and OnBankLoaded reports to the device later. A bank level loads its list of banks on
 * PostLoad, and the async loader holds it back until the device says that they are loaded.
 */
#include "AkSoundAssets.h"

#include "EngineExtensionsPrivate.h"
#include "GloamAudioDevice.h"
#include "UnAsyncLoading.h"
#include "UnClassBuilder.h"
#include "UnClock.h"
#include "UnCoreGlobals.h"
#include "UnEdLoadErrors.h"
#include "UnEngine.h"
#include "UnFile.h"

#include <iterator>
#include <string>

IMPLEMENT_CLASS(UAkBaseSoundObject) {}

IMPLEMENT_CLASS(UAkEvent) {
  PROPERTY_INT(mEventFlags);
  PROPERTY(mEventName);
  PROPERTY(mDuration);
  PROPERTY(mMaxAttenuationRadius);
}

FString UAkEvent::GetEventName() const { return mEventName.IsEmpty() ? GetName() : mEventName; }

// The id is computed from the name alone, so renaming an event, or the object when no name is
// stored, gives it another id.
AkUniqueID UAkEvent::GetEventID() const { return AK::SoundEngine::GetIDFromString(*GetEventName()); }

void UAkEvent::PostLoad() {
  Super::PostLoad();
  // A stored name wins over the object's; the flag marks a name that was filled in from the
  // object.
  if (!mEventName.IsEmpty()) return;
  mEventName = GetName();
  mEventFlags |= EVENTFLAG_NameFromObject;
}

void UAkEvent::PostEditChangeProperty(FPropertyChangedEvent& /*PropertyChangedEvent*/) {}

IMPLEMENT_CLASS(UAkDialogueEvent) { PROPERTY(mEventName); }

void UAkDialogueEvent::PostLoad() {
  Super::PostLoad();
  // Unlike UAkEvent, the object's name replaces the stored one on every load.
  mEventName = GetName();
}

IMPLEMENT_CLASS(UAkIR) {}
IMPLEMENT_CLASS(UAkExternalSourceBank) {}
IMPLEMENT_CLASS(UAkExternalSource) {
  PROPERTY(mSourceName);
  PROPERTY(mSourceFile);
  PROPERTY(mSourceCodec);
}

IMPLEMENT_CLASS(UAkBank) {
  PROPERTY_INT(mBankFlags);
  PROPERTY(mSizeReportMode);
  PROPERTY_INT(mBankID);
  PROPERTY(mInMemorySize);
  PROPERTY(mLoadCount);
}

namespace {

// The sound engine's result names, by code.
const ANSICHAR* const ResultNames[] = {
    "AK_NotImplemented", "AK_Success", "AK_Fail", "AK_PartialSuccess", "AK_NotCompatible", "AK_AlreadyConnected",
    "AK_NameNotSet", "AK_InvalidFile", "AK_AudioFileHeaderTooLarge", "AK_MaxReached", "AK_InputsInUsed",
    "AK_OutputsInUsed", "AK_InvalidName", "AK_NameAlreadyInUse", "AK_InvalidID", "AK_IDNotFound",
    "AK_InvalidInstanceID", "AK_NoMoreData", "AK_NoSourceAvailable", "AK_StateGroupAlreadyExists",
    "AK_InvalidStateGroup", "AK_ChildAlreadyHasAParent", "AK_InvalidLanguage", "AK_CannotAddItseflAsAChild",
    "AK_TransitionNotFound", "AK_TransitionNotStartable", "AK_TransitionNotRemovable", "AK_UsersListFull",
    "AK_UserAlreadyInList", "AK_UserNotInList", "AK_NoTransitionPoint", "AK_InvalidParameter",
    "AK_ParameterAdjusted", "AK_IsA3DSound", "AK_NotA3DSound", "AK_ElementAlreadyInList", "AK_PathNotFound",
    "AK_PathNoVertices", "AK_PathNotRunning", "AK_PathNotPaused", "AK_PathNodeAlreadyInList",
    "AK_PathNodeNotInList", "AK_VoiceNotFound", "AK_DataNeeded", "AK_NoDataNeeded", "AK_DataReady",
    "AK_NoDataReady", "AK_NoMoreSlotAvailable", "AK_SlotNotFound", "AK_ProcessingOnly", "AK_MemoryLeak",
    "AK_CorruptedBlockList", "AK_InsufficientMemory", "AK_Cancelled", "AK_UnknownBankID", "AK_IsProcessing",
    "AK_BankReadError", "AK_InvalidSwitchType", "AK_VoiceDone", "AK_UnknownEnvironment", "AK_EnvironmentInUse",
    "AK_UnknownObject", "AK_NoConversionNeeded", "AK_FormatNotReady", "AK_WrongBankVersion",
    "AK_DataReadyNoProcess", "AK_FileNotFound", "AK_DeviceNotReady", "AK_CouldNotCreateSecBuffer",
    "AK_BankAlreadyLoaded", "Unknown", "AK_RenderedFX", "AK_ProcessNeeded", "AK_ProcessDone",
    "AK_MemManagerNotInitialized", "AK_StreamMgrNotInitialized", "AK_SSEInstructionsNotSupported", "AK_Busy",
    "AK_UnsupportedChannelConfig",
};
// The result code is the index into the table, so an entry added or dropped in the middle would
// shift the names after it. "Unknown" keeps its slot for that reason.
static_assert(std::size(ResultNames) == 79, "codes 0 to 78");
constexpr INT ResultNameLength = 28;
// 196608 bytes; in size report mode 0 a bank up to this size is reported as 0.
constexpr INT SizeReportThreshold = 0x30000;

UBOOL HasSound() { return GEngine && GEngine->bUseSound; }
UAkAudioDevice* AudioDevice() { return GEngine ? GEngine->GetAudioDevice() : nullptr; }

}  // namespace

FString UAkBank::GetResultName(INT _Result) {
  if (_Result < 0 || _Result >= (INT)std::size(ResultNames)) return FString();
  // Kept as 28-character texts: a longer name is cut, a shorter one padded.
  std::string Name(ResultNames[_Result]);
  // "AK_Success" gets 18 spaces after it, and "AK_SSEInstructionsNotSupported", 30 characters
  // long, ends as "AK_SSEInstructionsNotSupport".
  Name.resize(ResultNameLength, ' ');
  return FString(Name.c_str());
}

UBOOL UAkBank::Load() {
  if (mLoadCount > 0) {
    ++mLoadCount;
    return TRUE;
  }
  const UBOOL bLoaded = mInMemorySize <= 0 ? LoadByName() : LoadFromMemory();
  // The file package is asked for even when the bank failed. The count then stays at 0, so the
  // next Load tries again, and Unload still releases the package.
  LoadFilePackage();
  if (bLoaded) ++mLoadCount;
  return bLoaded;
}

UBOOL UAkBank::LoadByName() {
  UAkAudioDevice* Device = AudioDevice();
  if (!HasSound() || !Device) return FALSE;
  const FString Name = GetName().ToLower();
  AkBankID BankID = AK_INVALID_BANK_ID;
  AKRESULT Result;
  if (GUseSeekFreeLoading) {
    // Noted before the request, since the callback that measures from it can run before the call
    // returns.
    mLoadRequestTime = appSeconds();
    Result = Device->LoadBankAsync(Name, &UAkBank::OnBankLoaded, this, AK_DEFAULT_POOL_ID, BankID);
  } else {
    Result = Device->LoadBank(Name, AK_DEFAULT_POOL_ID, BankID);
  }
  ReportLoadError(Result);
  // For the asynchronous path this means that the request was accepted, not that the bank is
  // ready; the load count goes up already at this point.
  return Result == AK_Success;
}

UBOOL UAkBank::LoadFromMemory() {
  UAkAudioDevice* Device = AudioDevice();
  if (!HasSound() || !Cast<UGloamAudioDevice>(Device)) return FALSE;
  // Locked once: a bank still with the sound engine keeps its lock.
  if (mBankFlags & BANKFLAG_InMemory) return FALSE;
  // The sound engine is told to read mInMemorySize bytes, so the bulk data must hold at least that
  // many.
  if (mBankData.GetBulkDataSize() < mInMemorySize) return FALSE;
  // The lock outlives this method: the sound engine uses the bytes in place until UnloadFromMemory
  // or OnSoundEngineStopped gives them back.
  const void* Data = mBankData.Lock(LOCK_READ_ONLY);
  mBankFlags |= BANKFLAG_InMemory;
  AkBankID BankID = AK_INVALID_BANK_ID;
  AKRESULT Result;
  if (GUseSeekFreeLoading) {
    mLoadRequestTime = appSeconds();
    Result = Device->LoadBankFromMemoryAsync(GetName(), Data, (DWORD)mInMemorySize, &UAkBank::OnBankLoaded, this,
                                             BankID);
  } else {
    Result = Device->LoadBankFromMemory(GetName(), Data, (DWORD)mInMemorySize, BankID);
  }
  ReportLoadError(Result);
  // Kept because an in-memory bank is unloaded by id, not by name.
  mBankID = BankID;
  if (Result != AK_Success) {
    // The sound engine did not take the bytes: nothing holds them now.
    mBankData.Unlock();
    mBankFlags &= ~BANKFLAG_InMemory;
  }
  return Result == AK_Success;
}

void UAkBank::OnBankLoaded(AkBankID /*_BankID*/, const void* /*_InMemoryBankPtr*/, AKRESULT _Result,
                           AkMemPoolId /*_MemPoolId*/, void* _Cookie) {
  // The cookie is the bank passed with the request. BeginDestroy cancels it, so a late answer does
  // not reach a destroyed bank.
  UAkBank* Bank = static_cast<UAkBank*>(_Cookie);
  UAkAudioDevice* Device = AudioDevice();
  if (!Bank || !Device) return;
  const DOUBLE Elapsed = appSeconds() - Bank->mLoadRequestTime;
  Device->UpdateBankStatus(Bank->GetName(), AKBANKFIELD_All, _Result, AKBANK_Loaded,
                           Elapsed > 0.0 ? (FLOAT)Elapsed : 0.f);
}

void UAkBank::LoadFilePackage() {
  UAkAudioDevice* Device = AudioDevice();
  if (!Device) return;
  const INT Answer = Device->LoadFilePackage(GetName());
  if (Answer == AKPACKAGE_Loaded || Answer == AKPACKAGE_AlreadyLoaded) mBankFlags |= BANKFLAG_FilePackage;
}

void UAkBank::Unload() {
  // Count is the value before the decrement. With two loads the first Unload sees 2 and returns
  // with 1 left; the second sees 1 and goes on to unload.
  const INT Count = mLoadCount--;
  if (Count > 1) return;
  // Never below none: an unload without a load leaves the count at 0.
  if (mLoadCount < 0) mLoadCount = 0;
  UAkAudioDevice* Device = AudioDevice();
  if (mInMemorySize <= 0) {
    if (HasSound() && Device) {
      if (GUseSeekFreeLoading) {
        // No callback is passed, so the device's status is set to unloaded right here and not when
        // the sound engine is done.
        Device->UnloadBankAsync(GetName(), nullptr, nullptr);
        Device->UpdateBankStatus(GetName(), AKBANKFIELD_All, AK_Success, AKBANK_Unloaded, 0.f);
      } else {
        Device->UnloadBank(GetName());
      }
    }
  } else {
    UnloadFromMemory();
    if (GUseSeekFreeLoading && Device) {
      Device->UpdateBankStatus(GetName(), AKBANKFIELD_All, AK_Success, AKBANK_Unloaded, 0.f);
    }
  }
  if (Device) Device->ReleaseFilePackage(GetName());
}

void UAkBank::UnloadFromMemory() {
  UAkAudioDevice* Device = AudioDevice();
  if (!HasSound() || !Cast<UGloamAudioDevice>(Device) || !(mBankFlags & BANKFLAG_InMemory)) return;
  // The bank must leave the sound engine before the unlock, or it would still be reading bytes
  // that may be freed.
  Device->UnloadBankByID(GetName(), mBankID);
  mBankData.Unlock();
  mBankFlags &= ~BANKFLAG_InMemory;
}

void UAkBank::OnSoundEngineStopped() {
  // The banks went with the sound engine, so nothing is unloaded: only the lock is given back, and
  // the count of 0 makes the next Load start afresh.
  if (mBankFlags & BANKFLAG_InMemory) mBankData.Unlock();
  mBankFlags &= ~(BANKFLAG_InMemory | BANKFLAG_FilePackage);
  mLoadCount = 0;
}

void UAkBank::ReportLoadError(INT _Result) {
  if (_Result == AK_Success || _Result == AK_BankAlreadyLoaded || !GIsEditor) return;
  AddEdLoadError(EDLOADERROR_Resource, FString::Printf(TEXT("UAkBank: Error loading bank %s (%s, %d)"), *GetName(),
                                                       *GetResultName(_Result), _Result));
}

void UAkBank::Serialize(FArchive& Ar) {
  Super::Serialize(Ar);
  // mInMemorySize is a property that the base call reads, so the test must come after it. Bytes
  // locked for the sound engine are left out.
  if (mInMemorySize > 0 && !(mBankFlags & BANKFLAG_InMemory)) mBankData.Serialize(Ar, this);
}

void UAkBank::BeginDestroy() {
  if (AudioDevice() && UAkAudioDevice::IsSoundEngineInitialized()) AK::SoundEngine::CancelBankCallbackCookie(this);
  // The sound engine would hold bytes that go with the bank.
  if (mBankFlags & BANKFLAG_InMemory) UnloadFromMemory();
  Super::BeginDestroy();
}

INT UAkBank::GetPlatformFileSize(const TCHAR* _Platform) {
  UAkAudioDevice* Device = AudioDevice();
  if (!Device || !GFileManager) return 0;
  const FString FileName = GetName() + TEXT(".bnk");
  FArchive* Reader =
      GFileManager->CreateFileReader(*GFileManager->ConvertToAbsolutePath(*(Device->GetBankDirectory(_Platform) + FileName)));
  if (!Reader) {
    Reader = GFileManager->CreateFileReader(
        *GFileManager->ConvertToAbsolutePath(*(Device->GetLocalizedBankDirectory(_Platform) + FileName)));
  }
  if (!Reader) return 0;
  const INT Size = Reader->TotalSize();
  INT Result = 0;
  // Mode 0 reports only large banks: 196608 bytes give 0, 196609 give 196609. Mode 2 reports every
  // size, and other modes give 0.
  if (mSizeReportMode == 0) {
    Result = Size > SizeReportThreshold ? Size : 0;
  } else if (mSizeReportMode == 2) {
    Result = Size;
  }
  Reader->Close();
  delete Reader;
  return Result;
}

IMPLEMENT_CLASS(UGloamAudioBankLevel) {
  PROPERTY(mBankNames);
  PROPERTY(mLoadedBanks);
  PROPERTY_INT(mLevelBankFlags);
}

void UGloamAudioBankLevel::LoadBanks() {
  if (!GIsEditor) {
    // Runs backwards, so that a removal does not shift entries still to be looked at.
    for (INT Index = mBankNames.Num() - 1; Index >= 0; --Index) {
      if (mBankNames[Index].IsEmpty()) mBankNames.Remove(Index);
    }
  }
  // The list is dropped without unloading. A repeated call needs UnloadBanks first, as in
  // PostEditChangeProperty, or the old banks keep a load that nothing gives back.
  mLoadedBanks.Empty();
  for (INT Index = 0; Index < mBankNames.Num(); ++Index) {
    const FString& Name = mBankNames[Index];
    UAkBank* Bank = Name.IsEmpty() ? nullptr : FindObject<UAkBank>(ANY_PACKAGE, *Name);
    if (!Bank && !Name.IsEmpty()) {
      Bank = Cast<UAkBank>(StaticConstructObject(UAkBank::StaticClass(), this, FName(*Name)));
    }
    // Added even when null, so that an index here matches the one in mBankNames.
    mLoadedBanks.AddItem(Bank);
    if (Bank) Bank->Load();
  }
  // Keeps PostLoad and AreBanksLoaded from loading the same list a second time.
  mLevelBankFlags |= LEVELBANK_Requested;
  mRequestWords[0] = mRequestWords[1] = 0;
}

void UGloamAudioBankLevel::UnloadBanks() {
  for (UAkBank* Bank : mLoadedBanks) {
    if (Bank) Bank->Unload();
  }
  mLoadedBanks.Empty();
}

UBOOL UGloamAudioBankLevel::AreBanksLoaded() {
  if (!(mLevelBankFlags & LEVELBANK_Requested)) LoadBanks();
  UAkAudioDevice* Device = AudioDevice();
  // Without a device no bank will ever become loaded, and waiting would hold the level back for
  // good.
  if (!Device) return TRUE;
  for (UAkBank* Bank : mLoadedBanks) {
    if (Bank && Device->GetBankState(Bank->GetName()) != AKBANK_Loaded) return FALSE;
  }
  return TRUE;
}

void UGloamAudioBankLevel::PostLoad() {
  Super::PostLoad();
  if (!(mLevelBankFlags & LEVELBANK_Requested)) LoadBanks();
}

void UGloamAudioBankLevel::BeginDestroy() {
  Super::BeginDestroy();
  UnloadBanks();
}

void UGloamAudioBankLevel::PostEditChangeProperty(FPropertyChangedEvent& PropertyChangedEvent) {
  // Unloading comes first because it works from the banks loaded under the old names.
  UnloadBanks();
  LoadBanks();
  Super::PostEditChangeProperty(PropertyChangedEvent);
}

void ListenToSoundBankChecks() {
  FAsyncPackageLoader::Get().OnCheckObjectReady.AddPermanent([](UObject* _Object, UBOOL& _bReady) {
    if (UGloamAudioBankLevel* Level = Cast<UGloamAudioBankLevel>(_Object)) {
      // Only ever lowers the answer, so an object that another listener holds back stays held
      // back.
      if (!Level->AreBanksLoaded()) _bReady = FALSE;
    }
  });
}
