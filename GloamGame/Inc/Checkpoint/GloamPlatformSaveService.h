// The PC platform's save service: the seam's implementation over the platform manager's save
// storage (UPlatformSavePC) and profile (UPlatformProfileSettingsPC). Save files live in the user's
// save folder, or in Steam's remote storage while the Steam client runs, each a sequence of
// compressed chunk records checked chunk by chunk when read; the profile ("Profile.sav") keeps the
// settings and the last-used save slot. Without a platform manager (tests, tools) the service
// keeps a storage and a profile of its own. One storage operation runs at a time, from any thread.
#pragma once

#include "GloamSaveSlots.h"
#include "UnSync.h"
#include "UnThreading.h"

class UPlatformSave;
class UPlatformProfileSettings;

class FGloamPlatformSaveService : public IGloamSaveService {
public:
  FGloamPlatformSaveService();
  ~FGloamPlatformSaveService() override;

  // The platform manager's user once the engine has one; the service's own before that.
  UBOOL HasActiveUser() override;
  UBOOL IsStorageUsable(INT _User) override;
  INT GetPlatformStateFlag() override;
  UBOOL GetStorageInUse(QWORD& _OutBytes) override;
  INT GetSaveActivityCount() override { return mActivityCount.GetValue(); }

  INT ReadSaveFile(const FString& _FileName, FChunkedData& _OutChunks, FSaveFileInfo* _OutInfo) override;
  UBOOL WriteSaveFile(const FString& _FileName, FChunkedData& _Chunks) override;
  UBOOL ListSaveFiles(TArray<FString>& _OutNames) override;

  BYTE GetProfileSaveSlot() override;
  void SetProfileSaveSlot(BYTE _Slot) override;
  // With the platform manager's profile, its save is started (its end reaches the engine object);
  // without, it is stored at once.
  UBOOL SaveProfile() override;
  UBOOL LoadProfile() override;
  void ResetProfile(INT _ResetKind) override;

  void* BeginActivity(INT _Activity, UObject* _Object, INT _Value) override;
  void EndActivity(void* _Handle) override;
  void AddMessage(INT _Kind) override;
  void ReportLoadFailure() override;
  // With the platform manager's state machine: the start is pressed for the player (the front
  // end's start screen is not there) and the profile may load; the machine loads or creates it and
  // tells the engine. A direct start, or no manager: user 0 is signed in, the profile read (the
  // defaults saved when there was none) and the engine told at once.
  void OnEngineReady(UGloamEngine* _Engine) override;

  // Passed on to the engine's persistency service when it has one.
  void ResetPersistency(INT _Mode) override;
  void SetPersistencyActive(UBOOL _bActive) override;

  // For the menus and tests: what the platform holds.
  INT GetActiveUser() const { return mActiveUser; }
  // The platform manager's user too, when there is one.
  void SetActiveUser(INT _User);
  INT GetNumOpenActivities() const { return mOpenActivities.Num(); }
  const TArray<INT>& GetMessages() const { return mMessages; }
  UBOOL HasLoadFailed() const { return mbLoadFailed; }
  INT GetPersistencyResets() const { return mPersistencyResets; }
  UBOOL IsPersistencyActive() const;

  // The storage the saves go to: Steam's remote storage while the client runs.
  static UBOOL UsesCloudStorage();

private:
  struct FActivity {
    INT Activity;
    UObject* Object;
    INT Value;
  };

  // The platform manager's storage and profile, else the service's own (made on first use).
  UPlatformSave* GetStorage();
  UPlatformProfileSettings* GetProfile();

  // Storage operations waiting or running.
  FThreadSafeCounter mActivityCount;
  FCriticalSection mOwnLock;
  UPlatformSave* mOwnStorage = nullptr;
  UPlatformProfileSettings* mOwnProfile = nullptr;
  INT mActiveUser = -1;
  TArray<FActivity*> mOpenActivities;
  TArray<INT> mMessages;
  UBOOL mbLoadFailed = FALSE;
  UBOOL mbPersistencyActive = TRUE;
  INT mPersistencyResets = 0;
};
