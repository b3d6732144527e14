// The sound assets the game's content references: a sound event names the sound engine's event it
// stands for (its own name unless content gives another); a sound bank loads, reference counted,
// from its bank file or from the bank bytes stored with it; a bank level loads a list of banks
// while it exists and tells the package loading when they are in.
#pragma once

#include "AkSoundEngine.h"
#include "UnArray.h"
#include "UnBulkData.h"
#include "UnObject.h"
#include "UnString.h"

class UAkBaseSoundObject : public UObject {
  DECLARE_ABSTRACT_CLASS(UAkBaseSoundObject, UObject, 0, Engine)

public:
  virtual UBOOL IsAudible() const { return FALSE; }
};

class UAkEvent : public UAkBaseSoundObject {
  DECLARE_CLASS(UAkEvent, UAkBaseSoundObject, 0, Engine)

public:
  enum : DWORD {
    // mEventName was filled from the object's name.
    EVENTFLAG_NameFromObject = 1u << 5,
  };
  DWORD mEventFlags = 0;
  FString mEventName;
  // Seconds the event lasts (content); 0 or less: unknown.
  FLOAT mDuration = 0.f;
  // How far it carries at most (content); 0 or less: no limit known.
  FLOAT mMaxAttenuationRadius = 0.f;

  UBOOL IsAudible() const override { return TRUE; }
  // mEventName, or the object's name while it is empty.
  FString GetEventName() const;
  // The sound engine's id of the event name.
  AkUniqueID GetEventID() const;

  // An event saved without a name takes its object's name.
  void PostLoad() override;
  // Editing an event tells nobody.
  void PostEditChangeProperty(FPropertyChangedEvent& PropertyChangedEvent) override;
};

class UAkDialogueEvent : public UAkBaseSoundObject {
  DECLARE_CLASS(UAkDialogueEvent, UAkBaseSoundObject, 0, Engine)

public:
  // Always the object's name once loaded.
  FString mEventName;
  void PostLoad() override;
};

// Typed assets of content and script.
class UAkIR : public UObject {
  DECLARE_CLASS(UAkIR, UObject, 0, Engine)
};
class UAkExternalSourceBank : public UObject {
  DECLARE_CLASS(UAkExternalSourceBank, UObject, 0, Engine)
};
class UAkExternalSource : public UObject {
  DECLARE_CLASS(UAkExternalSource, UObject, 0, Engine)

public:
  FString mSourceName;
  FString mSourceFile;
  FString mSourceCodec;
};

class UAkBank : public UObject {
  DECLARE_CLASS(UAkBank, UObject, 0, Engine)

public:
  enum : DWORD {
    // The bank's bytes are with the sound engine (locked until the bank unloads).
    BANKFLAG_InMemory = 1u << 2,
    // The audio device found a file package for the bank.
    BANKFLAG_FilePackage = 1u << 3,
  };
  DWORD mBankFlags = 0;
  // What GetPlatformFileSize reports: 0 = the file's size above 0x30000 bytes, 2 = always, else 0.
  BYTE mSizeReportMode = 0;
  AkBankID mBankID = AK_INVALID_BANK_ID;
  // Bytes of bank data stored with the bank; 0 or less: loaded by name from its bank file.
  INT mInMemorySize = 0;
  NOT_REFLECTED FByteBulkData mBankData;
  NOT_REFLECTED DOUBLE mLoadRequestTime = 0.0;
  INT mLoadCount = 0;

  // Reference counted: the first load loads, the last unload unloads. TRUE on success.
  UBOOL Load();
  void Unload();
  // Nothing for success or a bank loaded already; else, in the editor only, a load error.
  void ReportLoadError(INT _Result);
  // The sound engine's callback of an asynchronous load (cookie: the bank).
  static void OnBankLoaded(AkBankID _BankID, const void* _InMemoryBankPtr, AKRESULT _Result, AkMemPoolId _MemPoolId,
                           void* _Cookie);
  void LoadFilePackage();
  // The bank file's size as the mode says; 0 when no bank folder has the file.
  INT GetPlatformFileSize(const TCHAR* _Platform = TEXT("Windows"));
  // The sound engine stopped and forgot every bank: no user holds this one any more.
  void OnSoundEngineStopped();
  // The sound engine's name of a result (28 characters, padded); empty from 79 up.
  static FString GetResultName(INT _Result);

  void Serialize(FArchive& Ar) override;
  void BeginDestroy() override;

private:
  UBOOL LoadByName();
  UBOOL LoadFromMemory();
  void UnloadFromMemory();
};

class UGloamAudioBankLevel : public UObject {
  DECLARE_CLASS(UGloamAudioBankLevel, UObject, 0, Engine)

public:
  TArray<FString> mBankNames;
  TArray<UAkBank*> mLoadedBanks;
  enum : DWORD {
    LEVELBANK_Requested = 1u << 0,
  };
  DWORD mLevelBankFlags = 0;
  QWORD mRequestWords[2] = {};

  void LoadBanks();
  void UnloadBanks();
  // Every requested bank is loaded (requests them first when they were not).
  UBOOL AreBanksLoaded();

  void PostLoad() override;
  void BeginDestroy() override;
  void PostEditChangeProperty(FPropertyChangedEvent& PropertyChangedEvent) override;
};
