// Animation-tree nodes as designers build them: the editor objects of a tree.
//
// An editor node holds its settings and says which kind of node it is (GetNodeKind). A tree is
// not run from these objects: it is compiled into flat records (UnAnimTree.h), and the handler of
// each kind does the work on them. A node class of its own therefore overrides little more than
// GetNodeKind and adds its settings.
#pragma once

#include "UnArray.h"
#include "UnObject.h"
#include "UnScript.h"

#include <memory>

// The kind numbers by which nodes are evaluated. The game's own kinds start at ANIMNODE_FirstGame.
enum EAnimNodeKind : INT {
  ANIMNODE_Node = 0,
  ANIMNODE_2DParametricBlend = 1,
  ANIMNODE_AdditiveBlending = 2,
  ANIMNODE_Blend = 3,
  ANIMNODE_BlendBase = 4,
  ANIMNODE_BlendDirectional = 5,
  ANIMNODE_BlendList = 6,
  ANIMNODE_BlendPerBone = 7,
  ANIMNODE_BlendPerDynamicBone = 8,
  ANIMNODE_Mirror = 9,
  ANIMNODE_PermanentBlend = 10,
  ANIMNODE_Random = 11,
  ANIMNODE_RangePermanentBlend = 12,
  ANIMNODE_ScalePlayRate = 13,
  ANIMNODE_Sequence = 14,
  ANIMNODE_Slot = 15,
  ANIMNODE_SlotSequence = 16,
  ANIMNODE_SubTree = 17,
  ANIMNODE_Tree = 18,
  ANIMNODE_FirstGame = 19,
  // Game additions: the kind a tree that extends its node names from its owner is evaluated as
  // (the game registers its handler).
  ANIMNODE_TreeExtendNameFromOwner = 43,
  ANIMNODE_MAX = 64,
};

// How a blend node remaps its children's weights.
enum EAnimBlendType : BYTE {
  ABT_Linear = 0,
  ABT_Cubic = 1,
  ABT_Sinusoidal = 2,
  ABT_EaseInOutExponent2 = 3,
  ABT_EaseInOutExponent3 = 4,
  ABT_EaseInOutExponent4 = 5,
  ABT_EaseInOutExponent5 = 6,
  ABT_MAX = 7,
};
DECLARE_ENUM(EAnimBlendType)

class UAnimNode;

// A child of a node as the compiler sees it.
struct FAnimNodeChildSource {
  UAnimNode* Node = nullptr;
  FName Name;
  FLOAT Weight = 0.f;
  UBOOL bAdditive = FALSE;
};

class UAnimNode : public UObject {
  DECLARE_ABSTRACT_CLASS(UAnimNode, UObject, 0, Engine)

public:
  FName NodeName;

  // The kind its handler is found by.
  virtual INT GetNodeKind() const { return ANIMNODE_Node; }
  // Its children, in slot order (an empty slot has no node).
  virtual void GetChildSources(TArray<FAnimNodeChildSource>& Out) const { (void)Out; }
  // The sub-tree path it gives the input names of the nodes below it; null when it gives none.
  virtual const TCHAR* GetSubTreePath() const { return nullptr; }

  SCRIPT_EVENT(void, OnBecomeRelevant, ())
  SCRIPT_EVENT(void, OnCeaseRelevant, ())

  // Game additions.

  // The node's entry in the mesh's animation inputs and in its published node states.
  FName mInputKeyName;
  // Restart when that input changes; publish relevance and weight.
  BITFIELD bListenToInput : 1 = 0;
  BITFIELD bPublishState : 1 = 0;
};

// The first node of that name below _Root (itself included), depth first; null when none. Content
// may share nodes between branches, so the walk is bounded in depth.
UAnimNode* FindAnimNodeByName(UAnimNode* _Root, FName _Name);

// A child slot of a blend node.
struct FAnimBlendChild {
  FName Name;
  UAnimNode* Anim = nullptr;
  FLOAT Weight = 0.f;
  BITFIELD bIsAdditive : 1 = 0;
};
DECLARE_STRUCT(FAnimBlendChild)

// A 16-byte entry of a blend node's export list, filled by content and collected by the set-up of
// the sub-trees that hold the node.
struct FAnimNodeExportEntry {
  FName Name;
  FLOAT Value = 0.f;
  INT Flags = 0;
};
DECLARE_STRUCT(FAnimNodeExportEntry)

class UAnimNodeBlendBase : public UAnimNode {
  DECLARE_ABSTRACT_CLASS(UAnimNodeBlendBase, UAnimNode, 0, Engine)

public:
  TArray<FAnimBlendChild> Children;
  BYTE BlendType = ABT_Linear;
  // When the node becomes relevant, its children of blend weight 0 restart too.
  BITFIELD bRestartChildren : 1 = 0;

  INT GetNodeKind() const override { return ANIMNODE_BlendBase; }
  void GetChildSources(TArray<FAnimNodeChildSource>& Out) const override;
  // Adds a child slot.
  INT AddChild(UAnimNode* Child, FLOAT Weight = 0.f, UBOOL bAdditive = FALSE, FName Name = NAME_None);

  // Game additions.

  // The child whose root motion is used; -1: every child, weighted.
  INT mRootMotionSourceChild = -1;
  // Its heaviest child is marked each update.
  BITFIELD bMarkHeaviestChild : 1 = 0;
  TArray<FAnimNodeExportEntry> mExportEntries;
};

// Two children, blended by the second one's weight toward a target over a time.
class UAnimNodeBlend : public UAnimNodeBlendBase {
  DECLARE_CLASS(UAnimNodeBlend, UAnimNodeBlendBase, 0, Engine)

public:
  FLOAT Child2Weight = 0.f;
  FLOAT Child2WeightTarget = 0.f;
  FLOAT BlendTimeToGo = 0.f;

  UAnimNodeBlend();
  INT GetNodeKind() const override { return ANIMNODE_Blend; }
};

// The second child's pose on the branches that start at the named bones.
class UAnimNodeBlendPerBone : public UAnimNodeBlend {
  DECLARE_CLASS(UAnimNodeBlendPerBone, UAnimNodeBlend, 0, Engine)

public:
  TArray<FName> BranchStartBoneName;
  // Blend every bone in its parent's space (no component-space rotation blend).
  BITFIELD bForceLocalSpaceBlend : 1 = 0;

  INT GetNodeKind() const override { return ANIMNODE_BlendPerBone; }
};

// Its one child's pose, mirrored with the skeleton's mirror table.
class UAnimNodeMirror : public UAnimNodeBlendBase {
  DECLARE_CLASS(UAnimNodeMirror, UAnimNodeBlendBase, 0, Engine)

public:
  BITFIELD bEnableMirroring : 1 = 1;

  UAnimNodeMirror();
  INT GetNodeKind() const override { return ANIMNODE_Mirror; }
};

// One child plays at a time: switching moves the weights from the others to it over a blend time.
class UAnimNodeBlendList : public UAnimNodeBlendBase {
  DECLARE_CLASS(UAnimNodeBlendList, UAnimNodeBlendBase, 0, Engine)

public:
  // The child that plays when the tree starts.
  INT ActiveChildIndex = 0;
  // A switch restarts the child it switches to (the list plays its active child).
  BITFIELD bPlayActiveChild : 1 = 0;

  INT GetNodeKind() const override { return ANIMNODE_BlendList; }
};

// A slot that code plays animations into, over its source child.
class UAnimNodeSlot : public UAnimNodeBlendBase {
  DECLARE_CLASS(UAnimNodeSlot, UAnimNodeBlendBase, 0, Engine)

public:
  INT GetNodeKind() const override { return ANIMNODE_Slot; }
};

// Plays one sequence of the mesh's animation sets.
class UAnimNodeSequence : public UAnimNode {
  DECLARE_CLASS(UAnimNodeSequence, UAnimNode, 0, Engine)

public:
  FName AnimSeqName;
  FLOAT Rate = 1.f;
  BITFIELD bPlaying : 1 = 0;
  BITFIELD bLooping : 1 = 0;
  // Sequence events for the owning actor: play; end, loop end, early end and interruption.
  BITFIELD bCauseActorAnimPlay : 1 = 0;
  BITFIELD bCauseActorAnimEnd : 1 = 0;
  // Restart from the beginning whenever the node becomes relevant.
  BITFIELD bResetOnBecomeRelevant : 1 = 0;
  FLOAT CurrentTime = 0.f;
  // Notifies fire only while the node's weight is at least this.
  FLOAT NotifyWeightThreshold = 0.f;
  // The early-end event fires this long before the end; 0: never.
  FLOAT EarlyAnimEndTime = 0.f;

  INT GetNodeKind() const override { return ANIMNODE_Sequence; }
};

// A tree: its one child is the root of its nodes.
class UAnimTree : public UAnimNodeBlendBase {
  DECLARE_CLASS(UAnimTree, UAnimNodeBlendBase, 0, Engine)

public:
  UAnimTree();
  INT GetNodeKind() const override {
    return bExtendNameFromOwner ? ANIMNODE_TreeExtendNameFromOwner : ANIMNODE_Tree;
  }

  // The compiled form, made on first use; InvalidateCompiledTree after changing the tree's nodes.
  std::shared_ptr<const struct FAnimTreeTemplate> GetCompiledTree();
  void InvalidateCompiledTree() { Compiled.reset(); }

  // Game additions.

  // Its node names are extended from the owner's (evaluated as ANIMNODE_TreeExtendNameFromOwner).
  BITFIELD bExtendNameFromOwner : 1 = 0;

private:
  std::shared_ptr<const struct FAnimTreeTemplate> Compiled;
};
