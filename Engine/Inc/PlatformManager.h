// The platform manager: the object through which the game reaches the platform's user, profile,
// save, achievement and download services. The game engine makes one at start-up from its
// configured PlatformManagerClass (UGameEngine::InitializePlatformManager) and ends the program when
// it cannot: the game does not run without its platform.
//
// What is here is what start-up, map loading and the pause rules ask of it: the active user, the
// preparation of a map started from the command line, the sign-in of a user, and the save object's
// check of a user. The profile, save storage and the rest come with the save system.
#pragma once

#include "UnObject.h"

// The platform's save storage.
class UPlatformSave : public UObject {
  DECLARE_CLASS(UPlatformSave, UObject, 0, Engine)

public:
  // Whether the user may use the storage (signed in, storage chosen). The engine's and the PC's
  // storage always allow it.
  virtual UBOOL CheckUser(INT /*_UserIndex*/) { return TRUE; }
};

class UPlatformManager : public UObject {
  DECLARE_CLASS(UPlatformManager, UObject, 0, Engine)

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
  DECLARE_CLASS(UPlatformManagerPC, UPlatformManager, 0, Engine)

public:
  UBOOL Initialize() override;
};

// The platform manager of GEngine when it is a game engine; null otherwise, or before start-up
// made it.
UPlatformManager* GetPlatformManager();
// The platform's pending work (its manager's mPendingWorkCount); 0 without a manager.
INT GetPlatformStateFlag();
