// What a lock of the hero to an NPC is about (pickpocketing locks the hero's movement to the NPC
// picked): one record of the 3C controller's move table, which the hero's lock-to-NPC component
// reads; the movement state that is active while the lock lasts; and the events of the lock.
#pragma once

#include "3C/Gloam3CController.h"
#include "3C/GloamMoveState.h"
#include "Pawn/Gloam3CEvent.h"
#include "Targeting/GloamTargetingTypes.h"

class FGloamLockCheck;
class UGloamLockToNPCComponent;
class UGloamLockToNPCSettings;

class FGloamLockToNPCMoveData : public FGloam3CMove {
public:
  FGloamLockToNPCMoveData(AGloamPawn_Hero* _Pawn, FGloam3CController* _Controller, UGloamLockToNPCComponent* _Component);
  ~FGloamLockToNPCMoveData() override;

  const void* GetTypeTag() const override { return StaticTypeTag(); }
  static const void* StaticTypeTag();
  void AddReferencedObjects(TArray<UObject*>& _Objects) const override;
  // Nothing is locked any more: no target, point, offset, settings or check.
  void ResetLockData();
  // The lock keeps its own copy of the prototype (the one it held before is destroyed); the copy,
  // null without a prototype.
  FGloamLockCheck* SetLockCheck(const FGloamLockCheck* _Prototype);

  // The hero's component, given at construction.
  UGloamLockToNPCComponent* const mComponent;
  // The settings of the lock in progress (null when none).
  UGloamLockToNPCSettings* mSettings = nullptr;
  FGloam3CActionData mTarget;
  // The point the hero is locked around, in the NPC's frame.
  FVector mLockPoint;
  // The hero's yaw less the NPC's, in rotator units as a signed 16-bit value; 0 is directly
  // behind the NPC.
  INT mYawOffset = 0;
  // What may end the lock from outside (owned; null for none).
  FGloamLockCheck* mCheck = nullptr;
  // How fast the hero turns toward the lock point (degrees per second) during the approach, and
  // once locked.
  FLOAT mApproachTurnRate = 360.f;
  FLOAT mLockedTurnRate = 180.f;
};

// The record of the controller's table; null without one.
FGloamLockToNPCMoveData* GetLockToNPCMoveData(const FGloam3CController* _Controller);

// The interaction moves the lock to another point of the NPC (or to another NPC).
class FGloamLockToNPCTargetEvent : public Gloam3CEvent {
public:
  DECLARE_3C_EVENT_KIND(FGloamLockToNPCTargetEvent, Gloam3CEvent)
  FGloam3CActionData mData;
  FVector mLockPoint;
};

// The hero's bearing around the NPC strayed past the settings' break angle; the lock state answers
// it by cancelling.
class FGloamLockToNPCBrokenEvent : public Gloam3CEvent {
public:
  DECLARE_3C_EVENT_KIND(FGloamLockToNPCBrokenEvent, Gloam3CEvent)
  INT mPayload = 1;
};

// The lock's check reported done; the lock state answers it by cancelling.
class FGloamLockToNPCCheckDoneEvent : public Gloam3CEvent {
public:
  DECLARE_3C_EVENT_KIND(FGloamLockToNPCCheckDoneEvent, Gloam3CEvent)
};

// While the lock lasts: the component carries and turns the hero, the view turns only within the
// lock's limits, and the lock ends on a cancel the state sends when the lock breaks or its check
// is done. Its context is the 3C controller.
class FGloamLockToNPCState : public FGloam3CState {
  DECLARE_3C_STATE(FGloamLockToNPCState)

public:
  using FGloam3CState::FGloam3CState;

  void OnEnter() override;
  void OnExit() override;
  INT HandleEvent(const FGameStateEvent& _Event) override;
  void Update(FLOAT _DeltaTime) override;

  FGloam3CController* GetController() const { return GetContext<FGloam3CController>(); }
  FGloamLockToNPCMoveData* GetLockData() const { return GetLockToNPCMoveData(GetController()); }
};

// The animation variable that tells the hero's tree the lock is on (1) or off (0).
inline constexpr const TCHAR* GLOAM_LockToNPCActiveVariable = TEXT("LockToNpc_bActive");

UBOOL IsHeroInLockToNPCState(const AGloamPawn_Hero* _Hero);
