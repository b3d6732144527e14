// The interaction animation nodes: animation states played on the smart object, on its interactant,
// or on both, requested through the object's properties so that its animation tree and its saved
// state follow. A node completes at once, a tick later, or when the animation-end notifies it waits
// for have come. The sound-occluding kinds also drive the occlusion of the object's audio portal;
// the NPC kind makes the NPC say a bark. The helpers at the end are shared with the approach, exit
// and attachment nodes.
#pragma once

#include "BehaviorTree/GSOBehaviorTree.h"
#include "UnName.h"
#include "UnScript.h"

class AGloamAudioPortal;
class FAnimBlackboard;
class UAnimNotify_AnimationEvent;
class UGloamSmartObjectAnimListener;
class UGloamSmartObjectSystemComponent;
class USkeletalMeshComponent;
class FNativePackageContents;
struct FGSOInteractantAnimFrame;
struct FGSOObjectAnimFrame;

// The Wwise game parameter the object's sound-occluding node drives with the occlusion's change.
inline constexpr DWORD GSOANIM_OcclusionChangeRtpc = 889046931u;

class UGSOBActionObjectPlayAnim : public UGSOBActionNode {
  DECLARE_CLASS(UGSOBActionObjectPlayAnim, UGSOBActionNode, 0, GloamGame)

public:
  FName mAnimStateId;
  BITFIELD mWaitForAnimEnd : 1 = 0;
  BITFIELD mForceLastAnimFrame : 1 = 0;

  INT GetFrameType() const override;
  void OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) override;
  void OnActionTick(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack, FLOAT _DeltaTime) override;
  void OnActionEnd(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) override;
  void DrawDebug(INT _LineNumber, UGSOBehaviorExecutionStack* _Stack, UGloamDebugDrawComponent* _DrawComponent) override;
  void GetDescription(FString& _OutText) const override;
  FString BTI_GetCategory() override;

  // _Instance and _Stack are what the listener was given (its context and payload).
  SCRIPT_NATIVE(void, OnObjectAnimEnd, (FName _EventName, UAnimNotify_AnimationEvent* _Notify, UObject* _Instance, UObject* _Stack))
  // Right after the object's animation state was asked for; nothing in this family.
  SCRIPT_NATIVE(void, OnObjectAnimRequested, (UObject * _Instance, UObject* _Stack))

  // The run's frame when the top of the stack is it; null otherwise.
  FGSOObjectAnimFrame* GetAnimFrame(const UGSOBehaviorExecutionStack* _Stack) const;
};

// Opening or closing the object moves its audio portal's occlusion with the animation node's
// progress, and reports how fast it changed through GSOANIM_OcclusionChangeRtpc.
class UGSOBActionObjectPlaySoundOccludingAnim : public UGSOBActionObjectPlayAnim {
  DECLARE_CLASS(UGSOBActionObjectPlaySoundOccludingAnim, UGSOBActionObjectPlayAnim, 0, GloamGame)

public:
  // The animation opens the object: the occlusion goes from 1 to 0.
  BITFIELD mIsOpening : 1 = 0;
  // The node of the group mesh's animation tree whose progress is followed.
  FName mAnimNodeName;

  INT GetFrameType() const override;
  void OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) override;
  void OnActionTick(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack, FLOAT _DeltaTime) override;
  void DrawDebug(INT _LineNumber, UGSOBehaviorExecutionStack* _Stack, UGloamDebugDrawComponent* _DrawComponent) override;
  void GetDescription(FString& _OutText) const override;
};

class UGSOBActionInteractantPlayAnim : public UGSOBActionNode {
  DECLARE_CLASS(UGSOBActionInteractantPlayAnim, UGSOBActionNode, 0, GloamGame)

public:
  // None: the node does nothing and completes at once.
  FName mInteractantAnimId;
  // None: no object animation.
  FName mObjAnimId;
  // The flag word: complete only once both animations have ended; jump them to their last frame;
  // put the interactant pawn's mesh in root-motion modes 3 and 1 for the animation; raise the hero
  // 3C controller's interaction flag for it.
  BITFIELD mWaitAnimEnd : 1 = 0;
  BITFIELD mForceLastAnimFrame : 1 = 0;
  BITFIELD mSetMeshRootMotionModes : 1 = 0;
  BITFIELD mSetHeroInteractionFlag : 1 = 0;

  INT GetFrameType() const override;
  void OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) override;
  void OnActionTick(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack, FLOAT _DeltaTime) override;
  void OnActionEnd(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) override;
  void DrawDebug(INT _LineNumber, UGSOBehaviorExecutionStack* _Stack, UGloamDebugDrawComponent* _DrawComponent) override;
  void GetDescription(FString& _OutText) const override;
  FString BTI_GetCategory() override;

  // _Instance and _Stack are what the listener was given (its context and payload).
  SCRIPT_NATIVE(void, OnObjectAnimEnd, (FName _EventName, UAnimNotify_AnimationEvent* _Notify, UObject* _Instance, UObject* _Stack))
  SCRIPT_NATIVE(void, OnInteractantAnimEnd, (FName _EventName, UAnimNotify_AnimationEvent* _Notify, UObject* _Instance, UObject* _Stack))
  SCRIPT_NATIVE(void, OnObjectAnimRequested, (UObject * _Instance, UObject* _Stack))

  FGSOInteractantAnimFrame* GetAnimFrame(const UGSOBehaviorExecutionStack* _Stack) const;

private:
  // Sets one ended bit; completes once both are set while the node waits.
  void OnAnimEnded(DWORD _EndedBit, FName _StateId, UAnimNotify_AnimationEvent* _Notify, UObject* _Instance, UObject* _Stack);
};

class UGSOBActionInteractantPlaySoundOccludingAnim : public UGSOBActionInteractantPlayAnim {
  DECLARE_CLASS(UGSOBActionInteractantPlaySoundOccludingAnim, UGSOBActionInteractantPlayAnim, 0, GloamGame)

public:
  BITFIELD mIsOpening : 1 = 0;
  FName mAnimNodeName;

  INT GetFrameType() const override;
  void OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) override;
  void OnActionTick(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack, FLOAT _DeltaTime) override;
  void OnActionEnd(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) override;
  void DrawDebug(INT _LineNumber, UGSOBehaviorExecutionStack* _Stack, UGloamDebugDrawComponent* _DrawComponent) override;
  void GetDescription(FString& _OutText) const override;
};

class UGSOBActionInteractantNPCPlayAnim : public UGSOBActionInteractantPlayAnim {
  DECLARE_CLASS(UGSOBActionInteractantNPCPlayAnim, UGSOBActionInteractantPlayAnim, 0, GloamGame)

public:
  // The entry of the group's NPC bark configuration the NPC says.
  FName mBarkId;

  void OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) override;
  void GetDescription(FString& _OutText) const override;
  FString BTI_GetCategory() override;
};

// -- Shared with the approach, exit and attachment nodes ------------------------------------------

// The animation input record "SmartObject_AttachedAnimTreeData": a flag word, then how many animation
// trees are attached for the smart object.
struct FGSOAttachedAnimTreeData {
  DWORD mFlags = 0;
  BYTE mAttachedTreeCount = 0;
  BYTE Spare[3] = {};
};
enum : DWORD { GSOATTACHEDTREE_Active = 0x1 };

// The owner's system component when its logic runs behaviour trees; null otherwise, and the nodes
// then leave the animation requests, the mesh changes and the listeners alone.
UGloamSmartObjectSystemComponent* GetAnimNodeSystemComponent(const UGSOBehaviorTreeInstance* _Instance);
// Whether the node is the active node of the stack's flow.
UBOOL IsFlowActiveNode(const UGSOBehaviorLogicNode* _Node, const UGSOBehaviorExecutionStack* _Stack);
// An animation-end notify (UAnimNotify_OnAnimEndEvent) of that state; no other notify counts.
UBOOL IsAnimEndNotifyOf(const UAnimNotify_AnimationEvent* _Notify, FName _StateId);
// The listener the slot holds, made with the node as its outer and bound to the node's function
// when there is none; it takes the instance and stack for this run.
UGloamSmartObjectAnimListener* PrepareAnimListener(UObject*& _Slot, UGSOBehaviorLogicNode* _Node, FName _Function,
                                                   UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack);
// Writes the whole record: active, one tree attached.
void SetAttachedAnimTreeData(FAnimBlackboard& _Blackboard);
// Sets the record's active bit when the blackboard has the record.
void MarkAttachedAnimTreeData(FAnimBlackboard* _Blackboard);
// The group's skeletal mesh with an animation tree; null without one.
USkeletalMeshComponent* GetGroupSkeletalMesh(const UGSOBehaviorTreeInstance* _Instance, FName _GroupName);
// The interactant's animation state asked for through the object's properties, the record of its
// blackboard marked, and the slot's listener (bound to the node's "OnInteractantAnimEnd") added to
// the interactant listeners. Nothing without a behaviour-tree implementor or a valid state.
void PlayInteractantAnimWithListener(UGSOBehaviorLogicNode* _Node, UGSOBehaviorTreeInstance* _Instance,
                                     UGSOBehaviorExecutionStack* _Stack, FName _StateId, UBOOL _bForceLastFrame,
                                     UObject*& _ListenerSlot);
// Takes the slot's listener out of the interactant listeners (the slot keeps it for a later run).
void RemoveInteractantAnimListener(UGSOBehaviorTreeInstance* _Instance, UObject* _Listener);
// The audio portal of the group's sound-occlusion configuration; null without one.
AGloamAudioPortal* FindGroupAudioPortal(const UGSOBehaviorTreeInstance* _Instance, FName _GroupName);

void RegisterSmartObjectInteractionAnimNatives(FNativePackageContents& P);
