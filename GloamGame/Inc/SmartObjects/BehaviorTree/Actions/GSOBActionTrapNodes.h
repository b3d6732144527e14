// The actions through which a smart object acts on the world around the player: an arrow trap
// firing at a pawn in front of it, a rope anchor lowering or taking away its rope, the player's
// switch, a handwheel winding back to its start or on to its end, and a lock reset before picking.
#pragma once

#include "BehaviorTree/GSOBehaviorTree.h"
#include "UnString.h"

class AGloamProjectile;

class UGSOBActionShootArrowNode : public UGSOBActionNode {
  DECLARE_CLASS(UGSOBActionShootArrowNode, UGSOBActionNode, 0, GloamGame)

public:
  // The projectile archetype; required.
  UObject* mProjectileTemplate = nullptr;
  FName mSocketName;

  void Validate(TArray<FGSOValidationMessage>& _Errors) override;
  void OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) override;
  FString BTI_GetCategory() override;
};

class UGSOBActionSpawnRopeNode : public UGSOBActionNode {
  DECLARE_CLASS(UGSOBActionSpawnRopeNode, UGSOBActionNode, 0, GloamGame)

public:
  BITFIELD mRopeAnimationFlag : 1 = 0;
  BITFIELD mRemoveRope : 1 = 0;

  void OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) override;
  FString BTI_GetCategory() override;
};

// The player operates a switch: "mToggled" is set first, then "mIsEnabled" follows the mode
// ("SOSwitchValueAction").
class UGSOBActionToggleSwitchPlayerNode : public UGSOBActionNode {
  DECLARE_CLASS(UGSOBActionToggleSwitchPlayerNode, UGSOBActionNode, 0, GloamGame)

public:
  BYTE mSwitchValueAction = 0;

  INT GetFrameType() const override { return 16; }
  void OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) override;
  void GetDescription(FString& _OutText) const override;
  FString BTI_GetCategory() override;
};

// Winds "mTurnCounter" and "mCompletionAmount" to the start (or, with mToCompleted, the end):
// at once for the immediate events, else blended over what remains of the full time.
class UGSOBActionSetHandwheelToStartNode : public UGSOBActionNode {
  DECLARE_CLASS(UGSOBActionSetHandwheelToStartNode, UGSOBActionNode, 0, GloamGame)

public:
  BITFIELD mToCompleted : 1 = 0;

  INT GetFrameType() const override { return 37; }
  void OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) override;
  void OnActionTick(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack, FLOAT _DeltaTime) override;
  FString BTI_GetCategory() override;
};

class UGSOBActionResetLockpickNode : public UGSOBActionNode {
  DECLARE_CLASS(UGSOBActionResetLockpickNode, UGSOBActionNode, 0, GloamGame)

public:
  void OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) override;
  FString BTI_GetCategory() override;
};

// The all-locked tumbler mask of a lock of that many tumblers; counts past 31 lock every bit of
// the int property, none below 1.
INT GSOAllTumblersLocked(INT _TumblerCount);

void RegisterSmartObjectTrapNatives(FNativePackageContents& P);
