// The game's animation-tree nodes as designers set them in the tree editor. Each says which
// runtime kind it is (GloamAnimNodeHandlers.h); its behaviour lives in that kind's handler.
#pragma once

#include "UnAnimNode.h"
#include "UnVector.h"

// The game's node kinds, after the engine's (ANIMNODE_FirstGame).
enum EGloamAnimNodeKind : INT {
  GLOAMANIMNODE_AnimChain = 19,
  GLOAMANIMNODE_Blend2D = 20,
  GLOAMANIMNODE_Blend3Way = 21,
  GLOAMANIMNODE_Blend6Way = 22,
  GLOAMANIMNODE_Blend8Way = 23,
  GLOAMANIMNODE_BlendByAngleWithDirection = 24,
  GLOAMANIMNODE_BlendByBoolean = 25,
  GLOAMANIMNODE_BlendByCondition = 26,
  GLOAMANIMNODE_BlendByEnum = 27,
  GLOAMANIMNODE_BlendByFloat = 28,
  GLOAMANIMNODE_BlendByInteger = 29,
  GLOAMANIMNODE_BlendListWithTransition = 30,
  GLOAMANIMNODE_PlantTurn = 31,
  GLOAMANIMNODE_SmartObjectBase = 32,
  GLOAMANIMNODE_SmartObjectBlend = 33,
  GLOAMANIMNODE_SmartObjectInteractantBlend = 34,
  GLOAMANIMNODE_SmartObjectIsInteractingBlend = 35,
  GLOAMANIMNODE_TransitionList = 36,
  GLOAMANIMNODE_TurnOnSpot = 37,
  GLOAMANIMNODE_TickChildren = 38,
  GLOAMANIMNODE_SequenceRandomStart = 39,
  GLOAMANIMNODE_SlotWithAdditive = 40,
  GLOAMANIMNODE_SeqByFloat = 41,
  GLOAMANIMNODE_SeqPlantAndTurnZero = 42,
  GLOAMANIMNODE_TreeExtendNameFromOwner = ANIMNODE_TreeExtendNameFromOwner,
};

// How one child of an animation chain plays.
struct FGloamAnimChainEntry {
  // 0 skips the child; a negative count plays it once.
  INT LoopCount = 1;
  // How long before the child ends the chain moves on.
  FLOAT BlendTime = 0.f;
  FLOAT MinRate = 1.f;
  FLOAT MaxRate = 1.f;
};
DECLARE_STRUCT(FGloamAnimChainEntry)

class UGloamAnimNode_AnimChain : public UAnimNodeBlendList {
  DECLARE_CLASS(UGloamAnimNode_AnimChain, UAnimNodeBlendList, 0, GloamGame)

 public:
  // Entry i is child i's; a child without one plays once at rate 1.
  TArray<FGloamAnimChainEntry> ChainEntries;
  INT GetNodeKind() const override { return GLOAMANIMNODE_AnimChain; }
};

class UCurve;

// Children: 0 forward, 1 backward, 2 the negative side, 3 the positive side (sequences only).
class UGloamAnimNode_BlendByAngleWithDirection : public UAnimNodeBlendBase {
  DECLARE_CLASS(UGloamAnimNode_BlendByAngleWithDirection, UAnimNodeBlendBase, 0, GloamGame)

 public:
  // The angle, in radians.
  FName VariableName;
  // Degrees of turn by the forward animation's time (optional).
  UCurve* TurnCurve = nullptr;
  UBOOL bMirrorBackTurn = FALSE;
  INT GetNodeKind() const override { return GLOAMANIMNODE_BlendByAngleWithDirection; }
};

class UGloamAnimNode_BlendListWithTransition : public UAnimNodeBlendList {
  DECLARE_CLASS(UGloamAnimNode_BlendListWithTransition, UAnimNodeBlendList, 0, GloamGame)

 public:
  // The initial instance state (the runtime starts from no child all the same).
  INT CurrentChild = 255;
  INT PendingChild = 255;
  INT TransitionState = 0;
  // While a transition plays, a new request may switch to another transition.
  UBOOL bAllowTransitionSwitch = FALSE;
  FLOAT TransitionSwitchBlendTime = 0.f;
  // The input variable the value-driven kinds read.
  FName VariableName;
  INT GetNodeKind() const override { return GLOAMANIMNODE_BlendListWithTransition; }
};

// The 2D blends read a direction (VariableName, two floats) and play the child of its sector.
class UGloamAnimNode_Blend2D : public UGloamAnimNode_BlendListWithTransition {
  DECLARE_CLASS(UGloamAnimNode_Blend2D, UGloamAnimNode_BlendListWithTransition, 0, GloamGame)

 public:
  // The variable's value when the node makes it.
  FVector2D DefaultInput;
  INT GetNodeKind() const override { return GLOAMANIMNODE_Blend2D; }
};

// Child 1 towards Direction, 2 away from it, 0 between.
class UGloamAnimNode_Blend3Way : public UGloamAnimNode_Blend2D {
  DECLARE_CLASS(UGloamAnimNode_Blend3Way, UGloamAnimNode_Blend2D, 0, GloamGame)

 public:
  FLOAT BlendTime = 0.f;
  FVector2D Direction = FVector2D(1.f, 0.f);
  FLOAT Threshold = 0.5f;
  INT GetNodeKind() const override { return GLOAMANIMNODE_Blend3Way; }
};

// Six 60-degree sectors counter-clockwise from +X.
class UGloamAnimNode_Blend6Way : public UGloamAnimNode_Blend2D {
  DECLARE_CLASS(UGloamAnimNode_Blend6Way, UGloamAnimNode_Blend2D, 0, GloamGame)

 public:
  FLOAT BlendTime = 0.f;
  INT GetNodeKind() const override { return GLOAMANIMNODE_Blend6Way; }
};

// Eight 45-degree sectors centred on +X, +X+Y, ...; a switch blends by how many children apart.
class UGloamAnimNode_Blend8Way : public UGloamAnimNode_Blend2D {
  DECLARE_CLASS(UGloamAnimNode_Blend8Way, UGloamAnimNode_Blend2D, 0, GloamGame)

 public:
  FLOAT BlendTime1 = 0.f;
  FLOAT BlendTime2 = 0.f;
  FLOAT BlendTime3 = 0.f;
  FLOAT BlendTime4 = 0.f;
  INT GetNodeKind() const override { return GLOAMANIMNODE_Blend8Way; }
};

class UGloamAnimNode_BlendByBoolean : public UGloamAnimNode_BlendListWithTransition {
  DECLARE_CLASS(UGloamAnimNode_BlendByBoolean, UGloamAnimNode_BlendListWithTransition, 0, GloamGame)

 public:
  // Children: 0 false, 1 true.
  UBOOL bDefaultValue = FALSE;
  FLOAT BlendTime = 0.f;
  INT GetNodeKind() const override { return GLOAMANIMNODE_BlendByBoolean; }
};

// A child's condition ("Speed > 0.5 & !Crouch") over input variables, and the time to blend to it.
struct FGloamChildCondition {
  FString Condition;
  FLOAT BlendTime = 0.f;
};
DECLARE_STRUCT(FGloamChildCondition)

class UGloamAnimNode_BlendByCondition : public UGloamAnimNode_BlendListWithTransition {
  DECLARE_CLASS(UGloamAnimNode_BlendByCondition, UGloamAnimNode_BlendListWithTransition, 0, GloamGame)

 public:
  // Entry i is child i's; the first child whose condition holds plays.
  TArray<FGloamChildCondition> ChildConditions;
  // An integer input: non-zero restarts the chosen child even when it plays already; read once.
  FString TriggerVariable;
  INT GetNodeKind() const override { return GLOAMANIMNODE_BlendByCondition; }
};

class UGloamAnimNode_BlendByFloat : public UGloamAnimNode_BlendListWithTransition {
  DECLARE_CLASS(UGloamAnimNode_BlendByFloat, UGloamAnimNode_BlendListWithTransition, 0, GloamGame)

 public:
  FLOAT DefaultValue = 0.f;
  INT InitialChild = 0;
  FLOAT BlendTimeUp = 0.f;
  FLOAT BlendTimeDown = 0.f;
  // How far into a child's range (0-1) the value must go before the node moves up to it.
  FLOAT SwitchPoint = 0.f;
  // Threshold k ends the range of child k; at least one fewer than the children.
  TArray<FLOAT> Thresholds;
  INT GetNodeKind() const override { return GLOAMANIMNODE_BlendByFloat; }
};

class UGloamAnimNode_BlendByInteger : public UGloamAnimNode_BlendListWithTransition {
  DECLARE_CLASS(UGloamAnimNode_BlendByInteger, UGloamAnimNode_BlendListWithTransition, 0, GloamGame)

 public:
  INT DefaultValue = 0;
  // Entry i: the time to blend to child i.
  TArray<FLOAT> ChildBlendTimes;
  INT GetNodeKind() const override { return GLOAMANIMNODE_BlendByInteger; }
};

class UGloamAnimNode_BlendByEnum : public UGloamAnimNode_BlendByInteger {
  DECLARE_CLASS(UGloamAnimNode_BlendByEnum, UGloamAnimNode_BlendByInteger, 0, GloamGame)

 public:
  INT GetNodeKind() const override { return GLOAMANIMNODE_BlendByEnum; }
};

class UGloamAnimNode_PlantTurn : public UAnimNodeBlendBase {
  DECLARE_CLASS(UGloamAnimNode_PlantTurn, UAnimNodeBlendBase, 0, GloamGame)

 public:
  // The requested turn, radians.
  FName AngleVariable;
  // Eight bytes: a time and flags (bit 1: apply, bit 0: as the start position).
  FName CommandVariable;
  // The foot-phase marker the children start at; 4: none.
  FName StartPhaseVariable;
  // Output: how much of the chosen animation's turn is used.
  FName RatioVariable;
  // Degrees; requests are taken in (MaxAngle - 360, MaxAngle].
  FLOAT MaxAngle = 180.f;
  INT GetNodeKind() const override { return GLOAMANIMNODE_PlantTurn; }
};

class UGloamAnimNode_SmartObjectBase : public UGloamAnimNode_BlendListWithTransition {
  DECLARE_CLASS(UGloamAnimNode_SmartObjectBase, UGloamAnimNode_BlendListWithTransition, 0, GloamGame)

 public:
  // How long a switch between two named states blends.
  FLOAT SwitchBlendTime = 0.f;
  INT GetNodeKind() const override { return GLOAMANIMNODE_SmartObjectBase; }
  // With more than one child and a named one before the last slot, an unnamed, unlinked child is
  // compiled in before the last slot, so that the no-state child is always second to last.
  void GetChildSources(TArray<FAnimNodeChildSource>& Out) const override;
};

class UGloamAnimNode_SmartObjectBlend : public UGloamAnimNode_SmartObjectBase {
  DECLARE_CLASS(UGloamAnimNode_SmartObjectBlend, UGloamAnimNode_SmartObjectBase, 0, GloamGame)

 public:
  INT GetNodeKind() const override { return GLOAMANIMNODE_SmartObjectBlend; }
};

class UGloamAnimNode_SmartObjectInteractantBlend : public UGloamAnimNode_SmartObjectBase {
  DECLARE_CLASS(UGloamAnimNode_SmartObjectInteractantBlend, UGloamAnimNode_SmartObjectBase, 0, GloamGame)

 public:
  INT GetNodeKind() const override { return GLOAMANIMNODE_SmartObjectInteractantBlend; }
};

class UGloamAnimNode_SmartObjectIsInteractingBlend : public UGloamAnimNode_SmartObjectBase {
  DECLARE_CLASS(UGloamAnimNode_SmartObjectIsInteractingBlend, UGloamAnimNode_SmartObjectBase, 0, GloamGame)

 public:
  INT GetNodeKind() const override { return GLOAMANIMNODE_SmartObjectIsInteractingBlend; }
};

// Which child of the transition list plays between two children of its parent; -1 is any.
struct FGloamTransitionListElement {
  INT FromChild = -1;
  INT ToChild = -1;
  FLOAT BlendInTime = 0.f;
  FLOAT BlendOutTime = 0.f;
  INT Reserved = 0;
};
DECLARE_STRUCT(FGloamTransitionListElement)

class UGloamAnimNode_TransitionList : public UAnimNodeBlendList {
  DECLARE_CLASS(UGloamAnimNode_TransitionList, UAnimNodeBlendList, 0, GloamGame)

 public:
  // Element i describes child i.
  TArray<FGloamTransitionListElement> Transitions;
  INT GetNodeKind() const override { return GLOAMANIMNODE_TransitionList; }
};

// Children: 0 turning with decreasing yaw, 1 idle, 2 turning with increasing yaw.
class UGloamAnimNode_TurnOnSpot : public UAnimNodeBlendBase {
  DECLARE_CLASS(UGloamAnimNode_TurnOnSpot, UAnimNodeBlendBase, 0, GloamGame)

 public:
  // Seconds for a full weight change.
  FLOAT BlendDuration = 0.2f;
  // Degrees per second: the yaw speed at which a turn child takes the whole weight.
  FLOAT SpeedThreshold = 90.f;
  // Degrees per second: the yaw speed at which a turn animation plays at its own rate.
  FLOAT ReferenceSpeed = 90.f;
  INT SmoothingFrames = 1;
  UBOOL bScalePlayRate = FALSE;
  INT GetNodeKind() const override { return GLOAMANIMNODE_TurnOnSpot; }
};

// Child 0 makes the pose; with the variable set the others keep ticking unseen.
class UGloamAnimNode_TickChildren : public UAnimNodeBlendBase {
  DECLARE_CLASS(UGloamAnimNode_TickChildren, UAnimNodeBlendBase, 0, GloamGame)

 public:
  FString VariableName;
  INT GetNodeKind() const override { return GLOAMANIMNODE_TickChildren; }
};

class UGloamAnimNodeSequence_RandomStart : public UAnimNodeSequence {
  DECLARE_CLASS(UGloamAnimNodeSequence_RandomStart, UAnimNodeSequence, 0, GloamGame)

 public:
  INT GetNodeKind() const override { return GLOAMANIMNODE_SequenceRandomStart; }
};

class UGloamAnimNodeSlotWithAdditive : public UAnimNodeSlot {
  DECLARE_CLASS(UGloamAnimNodeSlotWithAdditive, UAnimNodeSlot, 0, GloamGame)

 public:
  INT GetNodeKind() const override { return GLOAMANIMNODE_SlotWithAdditive; }
};

// Shows the point of its animation that a float input names within [RangeMin, RangeMax].
class UGloamAnimSeq_ByFloat : public UAnimNodeSequence {
  DECLARE_CLASS(UGloamAnimSeq_ByFloat, UAnimNodeSequence, 0, GloamGame)

 public:
  FName VariableName;
  FLOAT RangeMin = 0.f;
  FLOAT RangeMax = 1.f;
  INT GetNodeKind() const override { return GLOAMANIMNODE_SeqByFloat; }
};

class UGloamAnimSeq_PlantAndTurnZero : public UAnimNodeSequence {
  DECLARE_CLASS(UGloamAnimSeq_PlantAndTurnZero, UAnimNodeSequence, 0, GloamGame)

 public:
  // Shift the synchronised position by the sequence's turn-zero marker.
  BITFIELD bAddAnimInfoOffset : 1 = 0;
  // Seconds of the group's cycle that map onto the turn-zero phase.
  FLOAT PhaseLength = 0.f;
  INT GetNodeKind() const override { return GLOAMANIMNODE_SeqPlantAndTurnZero; }
};
