// The action nodes that drive the hero's control state while a smart object runs him: the
// interaction being chosen, the corner-lock gate, input filtering, locomotion, crouch, vanish, the
// action requested from his 3C, his gaze, his field of view and the walk up to the object. All
// but the walk complete as they start; a missing interactant, hero, data or zone skips the work
// and the action still completes.
#pragma once

#include "BehaviorTree/GSOBehaviorTree.h"

class FArchive;

// Fills the targeting query it is asked with: the contextual action to show, whether to request
// on the owner and the five selection texts.
class UGSOBActionConfirmInteractionSelection : public UGSOBActionNode {
  DECLARE_CLASS(UGSOBActionConfirmInteractionSelection, UGSOBActionNode, CLASS_Config, GloamGame)

public:
  FName mContextualAction;
  BITFIELD mRequestOnOwner : 1 = 0;
  BYTE mSelectionIndex = 0;

  // Writes into a targeting event before it answers, whatever the answer.
  UBOOL CanStart(const UGSOBehaviorTreeInstance* _Instance, const FGloamSmartObjectEvent* _Event) const override;
  void OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) override;
  void GetDescription(FString& _OutText) const override;
};

// A gate: a sequence or selector goes through it only while the player is corner-locked.
class UGSOBActionCornerUnlockPlayerNode : public UGSOBActionNode {
  DECLARE_CLASS(UGSOBActionCornerUnlockPlayerNode, UGSOBActionNode, CLASS_Config, GloamGame)

public:
  UBOOL CanStart(const UGSOBehaviorTreeInstance* _Instance, const FGloamSmartObjectEvent* _Event) const override;
  void OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) override;
};

// Hands the current action's input filter to the hero's player controller.
class UGSOBActionInputFilteringPlayerNode : public UGSOBActionNode {
  DECLARE_CLASS(UGSOBActionInputFilteringPlayerNode, UGSOBActionNode, CLASS_Config, GloamGame)

public:
  void OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) override;
};

class UGSOBActionSetPlayerLocomotionStateNode : public UGSOBActionNode {
  DECLARE_CLASS(UGSOBActionSetPlayerLocomotionStateNode, UGSOBActionNode, CLASS_Config, GloamGame)

public:
  // A value of "SOLocomotionState".
  BYTE mLocomotionState = 0;

  UBOOL CanStart(const UGSOBehaviorTreeInstance* _Instance, const FGloamSmartObjectEvent* _Event) const override;
  void OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) override;
  void GetDescription(FString& _OutText) const override;
};

class UGSOBActionPlayerCrouchNode : public UGSOBActionNode {
  DECLARE_CLASS(UGSOBActionPlayerCrouchNode, UGSOBActionNode, CLASS_Config, GloamGame)

public:
  BITFIELD mCrouch : 1 = 0;

  UBOOL CanStart(const UGSOBehaviorTreeInstance* _Instance, const FGloamSmartObjectEvent* _Event) const override;
  void OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) override;
  void GetDescription(FString& _OutText) const override;
};

class UGSOBActionSetPlayerVanishStatusNode : public UGSOBActionNode {
  DECLARE_CLASS(UGSOBActionSetPlayerVanishStatusNode, UGSOBActionNode, CLASS_Config, GloamGame)

public:
  BITFIELD mIsVanished : 1 = 0;
  BITFIELD mWasVanished : 1 = 0;

  void OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) override;
  void GetDescription(FString& _OutText) const override;
};

class UGSOBActionRequestActionPlayerNode : public UGSOBActionNode {
  DECLARE_CLASS(UGSOBActionRequestActionPlayerNode, UGSOBActionNode, CLASS_Config, GloamGame)

public:
  FName mRequestedAction;

  void OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) override;
  void GetDescription(FString& _OutText) const override;
};

class UGSOBActionLookAtTarget : public UGSOBActionNode {
  DECLARE_CLASS(UGSOBActionLookAtTarget, UGSOBActionNode, CLASS_Config, GloamGame)

public:
  BITFIELD mLookAtEnabled : 1 = 0;
  BITFIELD mLookAtStopFlag : 1 = 0;
  // What data older than licensee version 30 held instead of mLookAtMode.
  BITFIELD mLegacyLookAtFlag : 1 = 0;
  BYTE mLookAtMode = 0;
  FName mLookAtEntryName;

  UBOOL CanStart(const UGSOBehaviorTreeInstance* _Instance, const FGloamSmartObjectEvent* _Event) const override;
  void OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) override;
  void GetDescription(FString& _OutText) const override;
  void Serialize(FArchive& Ar) override;
};

// The first licensee version that stores the look-at mode as a byte.
enum { GSOVER_LookAtModeByte = 30 };

class UGSOBActionChangePlayerFOV : public UGSOBActionNode {
  DECLARE_CLASS(UGSOBActionChangePlayerFOV, UGSOBActionNode, CLASS_Config, GloamGame)

public:
  BITFIELD mApplyFOV : 1 = 0;
  FName mFOVEntryName;
  // Only shown: the field of view comes from the object's FOV configuration entry.
  FLOAT mFOVDescriptionValue = 0.f;
  FLOAT mFOVBlendTime = 0.f;

  UBOOL CanStart(const UGSOBehaviorTreeInstance* _Instance, const FGloamSmartObjectEvent* _Event) const override;
  void OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) override;
  void GetDescription(FString& _OutText) const override;
};

// Walks the hero to an approach place of the object's interaction zone and turns him to face it;
// with mWaitForArrival it runs until the scripted move has started and ended.
class UGSOBActionGoToPositionPlayerNode : public UGSOBActionNode {
  DECLARE_CLASS(UGSOBActionGoToPositionPlayerNode, UGSOBActionNode, CLASS_Config, GloamGame)

public:
  BITFIELD mWaitForArrival : 1 = 0;
  BITFIELD mMoveOptionB : 1 = 0;
  BITFIELD mMoveOptionA : 1 = 0;
  BITFIELD mKeepApproachSide : 1 = 0;
  BITFIELD mRelativeToObject : 1 = 0;

  // The bit of the frame's flag word that records the move was seen running.
  enum : DWORD { GOTOFRAME_MoveSeen = 0x1 };

  INT GetFrameType() const override { return GSOFRAME_GoToPosition; }
  UBOOL CanStart(const UGSOBehaviorTreeInstance* _Instance, const FGloamSmartObjectEvent* _Event) const override;
  void OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) override;
  void OnActionTick(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack, FLOAT _DeltaTime) override;
  void OnActionEnd(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) override;
  void GetDescription(FString& _OutText) const override;

  // The frame's flag word (0 without the action's frame on the stack), and its writer.
  DWORD GetFrameFlags(const UGSOBehaviorExecutionStack* _Stack) const;
  void SetFrameFlags(const UGSOBehaviorExecutionStack* _Stack, DWORD _Flags) const;
  enum : INT { GSOFRAME_GoToPosition = 29 };

private:
  // Fills the hero's scripted move for the approach; FALSE when something it needs is missing.
  UBOOL StartApproach(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) const;
};

// The value of "SOLocomotionState" that selects the scripted approach.
inline constexpr BYTE GSOLOCOMOTION_ScriptedApproach = 3;
// The hero's float animation variable that takes the approach angle.
inline constexpr const TCHAR* GSOApproachAngleAnimVariable = TEXT("SmartObject_ApproachAngleAnimValue");

class FNativePackageContents;
void RegisterSmartObjectPlayerControlNatives(FNativePackageContents& P);
