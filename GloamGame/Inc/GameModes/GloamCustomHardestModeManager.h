// The custom hardest mode: how a failure is shown. The manager starts its fail sequence at the
// place of failure (or, without one, opens the death menu at once), updates it every frame and
// stops it when the failure is cancelled. The sequence locks the player's input, turns the hero's
// cinematic camera toward the failure, slows the game down, tints the picture and, at its end,
// opens the death menu.
#pragma once

#include "Camera/BlendedValues.h"
#include "UnArray.h"
#include "UnName.h"
#include "UnObject.h"
#include "UnVector.h"

// The input lock level the fail sequence holds while it runs.
inline constexpr INT CUSTOMHARDEST_InputLockLevel = 9;
// The engine's game-state flag the sequence sets while it runs: word 10, bit 1.
inline constexpr INT CUSTOMHARDEST_StateWord = 10;
inline constexpr DWORD CUSTOMHARDEST_StateBit = 1;

class UGloamPostProcessEffectDesc;

class UGloamCustomHardestModeFailSequence : public UObject {
  DECLARE_CLASS(UGloamCustomHardestModeFailSequence, UObject, 0, GloamGame)

public:
  enum : DWORD { FAILFLAG_Running = 0x1, FAILFLAG_DeathMenu = 0x2 };

  DWORD mFlags = 0;
  FLOAT mElapsed = 0.f;
  FLOAT mDuration = 3.f;
  FLOAT mLookDelay = 0.2f;
  FLOAT mSlowMotionStart = 0.f;
  FLOAT mEffectStart = 0.1f;
  FLOAT mLookBlendTime = 0.6f;
  FLOAT mSlowMotionBlendTime = 1.f;
  FLOAT mSlowMotionTarget = 0.2f;
  FVector mFailLocation;
  NOT_REFLECTED FBlendedFloat mTimeDilation{1.f};
  INT mEffectHandle = -1;
  // Its "ColorCorrection" layer tints the picture.
  UGloamPostProcessEffectDesc* mEffectTemplate = nullptr;
  TArray<FName> mInputLockNames;

  // Ignored while running.
  virtual void Start(const FVector& _Location, UBOOL _bDeathMenuFlag);
  // Ignored unless running: lock, flag, time dilation and effect go in one call.
  virtual void Stop();
  // Every frame from the manager: the camera turns once, the slow motion blends in, the effect
  // comes in on its crossing frame and, at the duration, the death menu opens.
  virtual void Update(FLOAT _DeltaTime);
  UBOOL IsRunning() const { return (mFlags & FAILFLAG_Running) != 0; }

  void BeginDestroy() override;
};

class UGloamCustomHardestModeManager : public UObject {
  DECLARE_CLASS(UGloamCustomHardestModeManager, UObject, 0, GloamGame)

public:
  FVector mLastFailLocation;
  NOT_REFLECTED UBOOL mbLastFailFlag = FALSE;
  INT mFailCount = 0;
  UGloamCustomHardestModeFailSequence* mFailSequence = nullptr;

  // A manager (not its template) makes its fail sequence.
  void PostInitProperties() override;

  // The player failed at the location (the zero vector when nothing there says where): the fail
  // sequence plays, or without one the death menu opens at once with the flag.
  virtual void TriggerFailure(const FVector& _Location, UBOOL _bFlag);
  // The failure is called off: the sequence stops.
  virtual void CancelFailure();
  // The manager's frame: the running sequence advances.
  virtual void Update(FLOAT _DeltaTime);
};

// Opens the death menu (kind 28) with the flag as its bit 0; FALSE without a running game's menu.
UBOOL OpenDeathMenuWithFlag(UBOOL _bFlag);
