// The PC platform's save service: save files in the user's save folder, or in Steam's remote
// storage while the Steam client runs, each a sequence of compressed chunk records checked chunk
// by chunk when read; the profile ("Profile.sav") with the last-used save slot; the player's
// sign-in, the menus' activities and the messages about saves. One storage operation runs at a
// time, from any thread.
#pragma once

#include "GloamSaveSlots.h"
#include "UnSync.h"
#include "UnThreading.h"

class FGloamPlatformSaveService : public IGloamSaveService {
public:
  FGloamPlatformSaveService();
  ~FGloamPlatformSaveService() override;

  // The platform manager's user once the engine has one; the service's own before that.
  UBOOL HasActiveUser() override;
  UBOOL IsStorageUsable(INT _User) override;
  INT GetPlatformStateFlag() override { return mActivityCount.GetValue(); }
  UBOOL GetStorageInUse(QWORD& _OutBytes) override;
  INT GetSaveActivityCount() override { return mActivityCount.GetValue(); }

  INT ReadSaveFile(const FString& _FileName, FChunkedData& _OutChunks, FSaveFileInfo* _OutInfo) override;
  UBOOL WriteSaveFile(const FString& _FileName, FChunkedData& _Chunks) override;
  UBOOL ListSaveFiles(TArray<FString>& _OutNames) override;

  BYTE GetProfileSaveSlot() override { return mProfileSaveSlot; }
  void SetProfileSaveSlot(BYTE _Slot) override { mProfileSaveSlot = _Slot; }
  UBOOL SaveProfile() override;
  UBOOL LoadProfile() override;
  void ResetProfile(INT _ResetKind) override;

  void* BeginActivity(INT _Activity, UObject* _Object, INT _Value) override;
  void EndActivity(void* _Handle) override;
  void AddMessage(INT _Kind) override;
  void ReportLoadFailure() override;
  // Signs user 0 in (the PC has no sign-in to wait for), reads the profile and tells the engine.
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

  INT ReadFileBytes(const FString& _FileName, TArray<QWORD>& _Buffer, INT& _OutSize, FSaveFileInfo* _OutInfo);
  UBOOL StoreFileBytes(const FString& _FileName, const BYTE* _Bytes, INT _Size);

  // Storage operations, one at a time; the count of those waiting or running.
  FCriticalSection mStorageLock;
  FThreadSafeCounter mActivityCount;
  INT mActiveUser = -1;
  BYTE mProfileSaveSlot = 0;
  TArray<FActivity*> mOpenActivities;
  TArray<INT> mMessages;
  UBOOL mbLoadFailed = FALSE;
  UBOOL mbPersistencyActive = TRUE;
  INT mPersistencyResets = 0;
};
