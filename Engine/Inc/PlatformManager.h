// The platform manager: the object through which the game reaches the platform's user, profile,
// save, achievement and download services. The game engine makes one at start-up from its
// configured PlatformManagerClass (UGameEngine::InitializePlatformManager) and ends the program when
// it cannot: the game does not run without its platform.
//
// What is here is what start-up, map loading, the pause rules and the input ask of it: the active
// user, the preparation of a map started from the command line, the sign-in of a user, the save
// object's check of a user, and the profile's settings. The profile's storage, the saves and the
// rest come with the save system.
#pragma once

#include "UnHook.h"
#include "UnObject.h"

// Bits of the profile's invert flags: the mouse's horizontal (yaw) and vertical (pitch) input.
enum EPlatformProfileInvertFlags : BYTE {
  PROFILE_InvertYaw = 0x01,
  PROFILE_InvertPitch = 0x02,
};

// The player's profile settings, as the profile is stored.
struct FPlatformProfileSettingsData {
  BYTE InvertFlags = 0;
};

// The platform's save storage.
class UPlatformSave : public UObject {
  DECLARE_CLASS(UPlatformSave, UObject, 0, Engine)

public:
  // Whether the user may use the storage (signed in, storage chosen). The engine's and the PC's
  // storage always allow it.
  virtual UBOOL CheckUser(INT /*_UserIndex*/) { return TRUE; }
};

// What the platform tells the game's listeners (UPlatformManager::PostEvent).
enum EPlatformEventKind : INT {
  PLATFORMEVENT_SaveComplete = 1,   // Value0: the save succeeded
  PLATFORMEVENT_ProfileLoaded = 2,  // Value0: the profile is the default one, Value1: it had an error
};

struct FPlatformEvent {
  INT Kind = 0;
  INT Value0 = 0;
  INT Value1 = 0;
};

class FOutputDevice;

class UPlatformManager : public UObject {
  DECLARE_CLASS(UPlatformManager, UObject, CLASS_Transient, Engine)

public:
  // Bits of mStateFlags.
  enum : DWORD {
    STATE_DirectStart = 0x1,  // the command line named the start map
  };

  // The signed-in user the game plays as; -1 while none.
  INT mActiveUserIndex = -1;
  // Platform work under way (saves being written); the user is not ready while it is above 0.
  INT mPendingWorkCount = 0;
  // The controller a direct start plays with; -1 until one is chosen.
  INT mPendingControllerIndex = -1;
  DWORD mStateFlags = 0;
  // Made by Initialize.
  UPlatformSave* mSave = nullptr;
  NOT_REFLECTED FPlatformProfileSettingsData mProfileSettings;

  FPlatformProfileSettingsData& GetProfileSettingsData() { return mProfileSettings; }
  // The game engine's manager when it has one; else the process's stand-in, made (and kept from
  // collection) on first use, so that the profile's settings are there before the platform is.
  static UPlatformManager* Get();

  // Whether the platform's services are ready (the save object is made). FALSE ends the program.
  virtual UBOOL Initialize();
  UBOOL HasActiveUser() const { return mActiveUserIndex != -1; }
  UPlatformSave* GetSave() const { return mSave; }

  // The command line named the map to start: controller 0 plays, and the state says so.
  virtual void PrepareDirectStart();
  // Signs the user in and waits for it (checking every 0.1 s), unless the run is unattended, a
  // platform task is in progress already or a user is active.
  virtual void SignInUserAndWait(INT _UserIndex);
  // The save object refused the user (-1: the active one, whichever it is).
  virtual void OnUserCheckFailed(INT /*_UserIndex*/) {}

  // The event dispatcher: the event is offered to every listener in turn until one accepts it.
  static TMulticastHook<bool(UPlatformManager* Manager, const FPlatformEvent& Event)> OnEvent;
  UBOOL PostEvent(const FPlatformEvent& _Event) { return OnEvent.BroadcastUntilHandled(this, _Event) ? TRUE : FALSE; }
  // The platform's console commands: "ONLOADINGCORRUPTEDPROFILE" (the corrupted-profile step) and
  // "ONPROFILELOADED ISDEFAULT=<n> ISERROR=<n>" (a profile-loaded event). TRUE when taken.
  virtual UBOOL HandleConsoleCommand(const TCHAR* _Cmd, FOutputDevice& _Ar);
  // The profile read from the storage is damaged; the PC keeps its defaults and counts it.
  virtual void OnLoadingCorruptedProfile() { ++mCorruptedProfileLoads; }
  NOT_REFLECTED INT mCorruptedProfileLoads = 0;

protected:
  // The platform's asynchronous work: the sign-in request, whether a task (sign-in, save, load)
  // still runs, and its advance by a number of seconds.
  virtual void RequestSignIn(INT /*_UserIndex*/) {}
  virtual UBOOL IsTaskInProgress() { return FALSE; }
  virtual void TickTask(FLOAT /*_DeltaSeconds*/) {}
};

// The PC's platform manager. The PC has one user, who signed in by starting the game: user 0 is
// active from Initialize on, and signing in asks nothing.
class UPlatformManagerPC : public UPlatformManager {
  DECLARE_CLASS(UPlatformManagerPC, UPlatformManager, CLASS_Transient, Engine)

public:
  UBOOL Initialize() override;
};

// The platform manager of GEngine when it is a game engine; null otherwise, or before start-up
// made it.
UPlatformManager* GetPlatformManager();
// The platform's pending work (its manager's mPendingWorkCount); 0 without a manager.
INT GetPlatformStateFlag();
