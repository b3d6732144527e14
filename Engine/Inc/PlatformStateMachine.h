// "PlatformMgrHSM": the platform manager's state machine, on the game's hierarchical state
// machine. It takes the platform from the start screen to a ready game: wait for start, make sure
// a controller, a user and a storage device are there, check the profile's free space, load (or
// create) the profile, then sit ready; sign-out, device removal and save errors send it back. On
// PC the checks pass at once, so the chain stops only to wait for start and for the profile.
#pragma once

#include "GameStateMachineBase.h"
#include "UnMap.h"
#include "UnName.h"
#include "UnString.h"

class UPlatformManager;

inline constexpr const TCHAR* PLATFORM_StateMachineName = TEXT("PlatformMgrHSM");

// The base of the machine's context records: each class has a tag of its own.
struct PMContextBase {
  virtual ~PMContextBase() = default;
  virtual const void* GetTypeTag() const = 0;
  UBOOL IsOfType(const void* _Tag) const { return GetTypeTag() == _Tag; }
};

// The next step of the start-up chain after a state (by the state's name).
struct FPMTransition {
  FGameStateFactory Factory = nullptr;
  PMContextBase* Context = nullptr;
  INT NextTypeId = 0;
};

struct PMFreeSpaceFile {
  FString FileName;
  INT Size = -1;
};

struct PMFreeSpaceRecord {
  enum : DWORD { FLAG_Enough = 1 };
  TArray<PMFreeSpaceFile> Files;
  SQWORD Needed = 0;
  SQWORD Free = 0;
  SQWORD Existing = 0;
  DWORD Flags = 0;
};

struct PMPlatformContext : PMContextBase {
  // Request flags.
  enum : DWORD { REQ_DirectStart = 0x1, REQ_RestartRequested = 0x2 };
  // Acknowledgement flags.
  enum : DWORD { ACK_SignedOut = 0x1, ACK_SaveError = 0x2, ACK_InGameDeviceSelection = 0x4, ACK_DeviceRemoved = 0x8 };
  // Progress flags.
  enum : DWORD {
    PROG_StartPressed = 0x1,
    PROG_OpenMainMenuPending = 0x2,
    PROG_StartupChainFailed = 0x4,
    PROG_Restarting = 0x8,
    PROG_ProfileLoadAllowed = 0x10,
  };
  // The dialog answer before the player answers.
  static constexpr INT NoAnswer = 3;

  explicit PMPlatformContext(UPlatformManager* _Manager);
  const void* GetTypeTag() const override;

  UPlatformManager* Manager;
  DWORD RequestFlags = 0;
  DWORD AckFlags = 0;
  DWORD ProgressFlags = 0;
  TMap<FName, FPMTransition> Transitions;
  INT DialogAnswer = NoAnswer;
  PMFreeSpaceRecord FreeSpace;
};

// A state, for the manager's and the tests' questions (IsInState).
enum EPlatformMgrState : INT {
  PMS_Root,
  PMS_StartupCheck,
  PMS_WaitForStart,
  PMS_Controller,
  PMS_User,
  PMS_Device,
  PMS_ConnectedStorage,
  PMS_ProfileSettings,
  PMS_ProfileSettingsLoad,
  PMS_ProfileSettingsUIPopupFreeSpace,
  PMS_ProfileSettingsDone,
  PMS_StartupOk,
  PMS_Ready,
  PMS_DeviceInGameSelection,
  PMS_UserFailedWarning,
  PMS_DeviceFailedWarning,
};
INT GetPlatformMgrStateTypeId(EPlatformMgrState _State);

// Events, offered root first: start pressed, and a profile save finished.
class PMStartEvent : public TGameStateEvent<PMStartEvent> {};
class PMSaveCompleteEvent : public TGameStateEvent<PMSaveCompleteEvent> {
public:
  explicit PMSaveCompleteEvent(UBOOL _bSucceeded) : bSucceeded(_bSucceeded) {}
  UBOOL bSucceeded;
};

// Starts the machine at its root ("PlatformMgrHSM", 1024-byte stack pages).
void StartPlatformStateMachine(FGameStateMachine& _Machine, PMPlatformContext& _Context);
// The engine's size text: "%.*f %s", the size divided by 1,024 while above 1,024, as many decimals
// as divisions ("128.0 kB" for 131,072 bytes).
FString FormatStorageSize(SQWORD _Bytes);
