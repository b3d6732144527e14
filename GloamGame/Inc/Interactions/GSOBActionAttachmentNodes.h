// The action nodes that prepare the bodies of an interaction: the hero's first-person hands put on
// the object's hand targets, the object (or one of its meshes) hung on a socket of the interactant
// or of the hero's hand, one mesh of the object hung on another, and the interactant's animation
// sets and sub animation trees set up or torn down. All but the animation set-up do their work as
// they start and complete at once; what is missing skips the work and the node still completes.
// World changes the hero's hand needs (physics, placement, attachment) are queued on the command
// manager and run after the node has completed.
#pragma once

#include "BehaviorTree/GSOBehaviorTree.h"
#include "3C/GloamDreskHandsComponent.h"

class UGSOBehaviorExecutionStack;
class UGSOBehaviorTreeInstance;

// In every attach mode, 0 attaches and 1 detaches.
enum SOAttachToInteractantMode : BYTE {
  SOATIM_Attach = 0,
  SOATIM_Detach = 1,
};
DECLARE_ENUM(SOAttachToInteractantMode)

enum SOAttachTo1stPersonHandMode : BYTE {
  SOAT1PHM_Attach = 0,
  SOAT1PHM_Detach = 1,
};
DECLARE_ENUM(SOAttachTo1stPersonHandMode)

enum SOAttachMeshToObjectMode : BYTE {
  SOAMTOM_Attach = 0,
  SOAMTOM_Detach = 1,
};
DECLARE_ENUM(SOAttachMeshToObjectMode)

enum SOAttachMeshToPlayerHandMode : BYTE {
  SOAMTPHM_Attach = 0,
  SOAMTPHM_Detach = 1,
};
DECLARE_ENUM(SOAttachMeshToPlayerHandMode)

enum SOInteractantAnimSetupType : BYTE {
  SOIAST_Setup = 0,
  SOIAST_TearDown = 1,
};
DECLARE_ENUM(SOInteractantAnimSetupType)

// The smart object's hand targets for the flow's current action ("mCurrentActionId") and the
// group: TRUE, with both records copied out, when the interactant is the hero, the group has its
// global configuration data and the object's hand-target data holds records for that action.
UBOOL FindHandTargets(const UGSOBehaviorTreeInstance* _Instance, const UGSOBehaviorExecutionStack* _Stack, FName _GroupName,
                      FGloamSmartObjectHandUse& _OutLeft, FGloamSmartObjectHandUse& _OutRight);

// Gives the hero's hands the object's hand targets and applies their blend times.
class UGSOBActionInteractantPlayer1stPersonSetHandsTargetNode : public UGSOBActionNode {
  DECLARE_CLASS(UGSOBActionInteractantPlayer1stPersonSetHandsTargetNode, UGSOBActionNode, 0, GloamGame)

public:
  // The blend flags stay set after the blend times were applied.
  BITFIELD mKeepHandsBlend : 1 = 0;

  FString BTI_GetCategory() override;
  UBOOL CanStart(const UGSOBehaviorTreeInstance* _Instance, const FGloamSmartObjectEvent* _Event) const override;
  void OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) override;
};

// Bases the smart object on a socket of the interactant pawn's mesh (the socket named by a
// property of the group), or takes it off its base.
class UGSOBActionAttachToInteractantSocketNode : public UGSOBActionNode {
  DECLARE_CLASS(UGSOBActionAttachToInteractantSocketNode, UGSOBActionNode, 0, GloamGame)

public:
  FName mSocketPropertyName;
  BYTE mAttachMode = SOATIM_Attach;

  FString BTI_GetCategory() override;
  UBOOL CanStart(const UGSOBehaviorTreeInstance* _Instance, const FGloamSmartObjectEvent* _Event) const override;
  void OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) override;
  void GetDescription(FString& _OutText) const override;
};

// Puts the smart object into the hand its hand targets use, on the hero's first-person mesh, or
// gives it back to the world.
class UGSOBActionAttachToPlayerHandSocketNode : public UGSOBActionNode {
  DECLARE_CLASS(UGSOBActionAttachToPlayerHandSocketNode, UGSOBActionNode, 0, GloamGame)

public:
  enum : DWORD {
    HANDATTACH_Place = 1u << 0,
    HANDATTACH_AlignRotation = 1u << 1,
  };
  DWORD mHandAttachFlags = 0;
  BYTE mAttachMode = SOAT1PHM_Attach;
  // The object's socket that meets each hand; None: the hand target's socket.
  FName mLeftHandSocketName;
  FName mRightHandSocketName;

  FString BTI_GetCategory() override;
  void OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) override;
  void GetDescription(FString& _OutText) const override;
};

// Hangs one mesh of the object on a socket of another of its (skeletal) meshes, or gives it back
// to the object.
class UGSOBActionAttachMeshToObjectNode : public UGSOBActionNode {
  DECLARE_CLASS(UGSOBActionAttachMeshToObjectNode, UGSOBActionNode, 0, GloamGame)

public:
  FName mMeshName;
  FName mTargetMeshName;
  BYTE mAttachMode = SOAMTOM_Attach;
  FName mSocketName;

  FString BTI_GetCategory() override;
  void OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) override;
  void GetDescription(FString& _OutText) const override;
};

// Hangs one mesh of the object on the hero's hand socket, keeping its place on the object for the
// way back.
class UGSOBActionAttachMeshToPlayerHandSocketNode : public UGSOBActionNode {
  DECLARE_CLASS(UGSOBActionAttachMeshToPlayerHandSocketNode, UGSOBActionNode, 0, GloamGame)

public:
  FName mMeshName;
  BYTE mAttachMode = SOAMTPHM_Attach;

  FString BTI_GetCategory() override;
  void OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) override;
  void GetDescription(FString& _OutText) const override;
};

// Sets up (or tears down) the animation sets and sub animation trees the object's animation
// set-up gives the interactant; a set-up that attached a sub-tree runs until every sub-tree slot
// reports itself ready through the interactant's output blackboard.
class UGSOBActionInteractantAnimationSetup : public UGSOBActionNode {
  DECLARE_CLASS(UGSOBActionInteractantAnimationSetup, UGSOBActionNode, 0, GloamGame)

public:
  BYTE mSetupType = SOIAST_Setup;
  // Which slot kinds it handles: 0 every kind; 1 kinds 0 and 3; 2 kind 1; 3 kind 2.
  BYTE mSubTreeFilter = 0;

  FString BTI_GetCategory() override;
  UBOOL CanStart(const UGSOBehaviorTreeInstance* _Instance, const FGloamSmartObjectEvent* _Event) const override;
  void OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) override;
  void OnActionTick(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack, FLOAT _DeltaTime) override;
  void GetDescription(FString& _OutText) const override;
};

class FNativePackageContents;
void RegisterSmartObjectAttachmentNatives(FNativePackageContents& P);
