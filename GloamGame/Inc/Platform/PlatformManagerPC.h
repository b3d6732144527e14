// The PC's platform classes (package "PlatformManagerPC"): the manager, its save storage and its
// profile, over the Steam client. Save and profile files go to Steam's remote storage while the
// client runs and to plain files of the same names otherwise; achievements are set through Steam's
// user statistics; online player ids resolve to Steam persona names; the Steam user becomes the
// online library's default player. The PC has one user, who signed in by starting the game.
#pragma once

#include "PlatformManager.h"
#include "UnSync.h"

#include <memory>
#include <string>

// The achievements in order; an achievement's position k gives its Steam API name.
inline constexpr INT PC_NumAchievements = 37;
const TCHAR* GetAchievementName(INT _Position);
// The position of an achievement's name; -1 for a name that is none.
INT FindAchievementPosition(FName _Name);
// "NEW_ACHIEVEMENT_%d_%d" with k / 32 + 1 and k % 32.
FString MakeAchievementApiName(INT _Position);

// A file name as the Steam client takes it: the system's 8-bit code page, 260 bytes with the
// terminator. FALSE when the name does not fit or has a character the code page lacks.
UBOOL ConvertSteamFileName(const FString& _Name, std::string& _OutName);

class UPlatformSavePC : public UPlatformSave {
  DECLARE_CLASS(UPlatformSavePC, UPlatformSave, 0, PlatformManagerPC)

public:
  UBOOL Save_Impl(const FPlatformSaveRequest& _Request, FChunkedData* _Chunks) override;
  INT Load_Impl(const FString& _FileName, FChunkedData& _Chunks, INT* _OutSize) override;
  UBOOL SaveFileExists(const FString& _FileName) override;
  // On disk the file is renamed; in the cloud it is copied.
  UBOOL SetAside_Impl(const FString& _FileName, const FString& _AsideName) override;
  INT DeleteSlot_Impl(const FPlatformDeleteRequest& _Request) override;
  // The shared buffer's records to the cloud, or to the plain file (whole, replacing the old one
  // only once written and flushed).
  UBOOL WriteSave(const FPlatformSaveRequest& _Request, FChunkedData& _Chunks) override;
};

class UPlatformProfileSettingsPC : public UPlatformProfileSettings {
  DECLARE_CLASS(UPlatformProfileSettingsPC, UPlatformProfileSettings, 0, PlatformManagerPC)

public:
  // The file is "Profile.sav" in the cloud, or beside the saves in the user's data folder.
  UBOOL Init() override;
  // The PC's settings screens' groups (5-7), then the base's.
  void ResetToDefaults(INT _Group) override;
};

class FPlayerNameResolver;

class UPlatformManagerPC : public UPlatformManager {
  DECLARE_CLASS(UPlatformManagerPC, UPlatformManager, CLASS_Transient, PlatformManagerPC)

public:
  UPlatformManagerPC();
  ~UPlatformManagerPC() override;

  // The base's, then user 0 is active, the user's statistics are asked for and the name resolver
  // starts.
  UBOOL Init() override;
  void Exit() override;
  void Tick(FLOAT _DeltaSeconds) override;
  UBOOL IsInstalledToHardDisk() override { return TRUE; }
  UBOOL SetDefaultNimbrelPlayer() override;
  void DoAwardAchievement(FName _Achievement, INT _Value) override;
  void DoResolvePlayerNames(const TArray<FString>& _Ids, FResolvePlayerNameCallback _Callback, void* _UserData) override;

  FPlayerNameResolver* GetNameResolver() const { return mResolver.get(); }

private:
  std::unique_ptr<FPlayerNameResolver> mResolver;
};

// Resolves Steam ids to persona names: names Steam knows at once are delivered on the next tick;
// the others when their persona arrives. A request whose names do not arrive within
// PendingTimeoutSeconds is delivered with what it has, so its end call always comes.
class FPlayerNameResolver {
public:
  static constexpr double PendingTimeoutSeconds = 10.0;

  FPlayerNameResolver();
  ~FPlayerNameResolver();
  void Queue(const TArray<FString>& _Ids, FResolvePlayerNameCallback _Callback, void* _UserData);
  void Tick();
  void OnPersonaStateChange(struct PersonaStateChange_t* _Change);
  INT GetNumPending() const;

private:
  struct FEntry {
    FString Id;
    QWORD SteamId = 0;
    FString Name;
  };
  struct FRequest {
    FResolvePlayerNameCallback Callback = nullptr;
    void* UserData = nullptr;
    TArray<FEntry> Pending;
    TArray<FEntry> Resolved;
    double QueuedAt = 0.0;
  };
  mutable FCriticalSection mLock;
  TArray<FRequest*> mRequests;
  struct FCallbackHolder;
  std::unique_ptr<FCallbackHolder> mCallback;
};
