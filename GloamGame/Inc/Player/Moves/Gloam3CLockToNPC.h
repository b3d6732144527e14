// What a lock of the hero to an NPC is about (pickpocketing locks the hero's movement to the NPC
// picked): one record of the 3C controller's move table, which the hero's lock-to-NPC component
// reads, and the event the component raises when the hero strays out of the lock.
#pragma once

#include "3C/Gloam3CController.h"
#include "Pawn/Gloam3CEvent.h"
#include "Targeting/GloamTargetingTypes.h"

class UGloamLockToNPCComponent;
class UGloamLockToNPCSettings;

class FGloamLockToNPCMoveData : public FGloam3CMove {
public:
  FGloamLockToNPCMoveData(AGloamPawn_Hero* _Pawn, FGloam3CController* _Controller);

  const void* GetTypeTag() const override { return StaticTypeTag(); }
  static const void* StaticTypeTag();
  void AddReferencedObjects(TArray<UObject*>& _Objects) const override;
  // Nothing is locked any more.
  void ResetLockData();

  // The settings of the lock in progress (null when none).
  UGloamLockToNPCSettings* mSettings = nullptr;
  FGloam3CActionData mTarget;
  // The point the hero is locked around, in the NPC's frame.
  FVector mLockPoint;
  // The bearing asked around the NPC, in rotator units as a signed 16-bit value; 0 is directly
  // behind the NPC.
  INT mYawOffset = 0;
  // How fast the hero turns toward the lock point (degrees per second) during the approach, and
  // once locked.
  FLOAT mApproachTurnRate = 360.f;
  FLOAT mLockedTurnRate = 180.f;
};

// The record of the controller's table; null without one.
FGloamLockToNPCMoveData* GetLockToNPCMoveData(const FGloam3CController* _Controller);

// The hero's bearing around the NPC strayed past the settings' break angle; the lock state answers
// it by cancelling.
class FGloamLockToNPCBrokenEvent : public Gloam3CEvent {
public:
  DECLARE_3C_EVENT_KIND(FGloamLockToNPCBrokenEvent, Gloam3CEvent)
  INT mPayload = 1;
};
