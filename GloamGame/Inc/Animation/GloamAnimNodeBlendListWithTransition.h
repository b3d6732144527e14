// The blend list whose switches may pass through a transition animation, and the transition list
// that holds those animations in its last child slot. A switch with a matching transition first
// blends into it, lets it play to its blend-out point, then blends on to the requested child.
#pragma once

#include "GloamAnimNodes.h"
#include "UnAnimNodeHandlers.h"

inline constexpr BYTE GLOAMANIM_NoChild = 255;

// ---- the transition list ----

struct FGloamTransitionListEntry {
  // GLOAMANIM_NoChild matches any child.
  BYTE FromChild = GLOAMANIM_NoChild;
  BYTE ToChild = GLOAMANIM_NoChild;
  FLOAT BlendInTime = 0.f;
  FLOAT BlendOutTime = 0.f;
};

struct FGloamTransitionListConst : FAnimBlendListConst {
  // Entry i describes child i.
  TArray<FGloamTransitionListEntry> Transitions;
};

class FGloamAnimNode_TransitionListHandler
    : public TAnimNodeHandler<FGloamTransitionListConst, FAnimBlendListInstance, FAnimNodeBlendListHandler> {
public:
  INT GetNodeTypeId() const override { return GLOAMANIMNODE_TransitionList; }
  INT GetParentTypeId() const override { return ANIMNODE_BlendList; }
  void CompileNode(const UAnimNode& Editor, FAnimTreeTemplate& Tree, FAnimNodeConst& Const,
                   FAnimNodeInstance& InstanceTemplate) const override;

  // The first entry from From (or any) to To (or any); INDEX_NONE when either is no child.
  static INT FindTransition(const FAnimNodeConst& Const, INT From, INT To);
  static const FGloamTransitionListEntry* GetEntry(const FAnimNodeConst& Const, INT Index);
};

// ---- the blend list with transition ----

struct FGloamBlendListWithTransitionConst : FAnimBlendListConst {
  FLOAT TransitionSwitchBlendTime = 0.f;
  UBOOL bAllowTransitionSwitch = FALSE;
  UBOOL bHasTransitionList = FALSE;
  INT CurrentChild = GLOAMANIM_NoChild;
  INT PendingChild = GLOAMANIM_NoChild;
  INT TransitionState = 0;
};

struct FGloamBlendListWithTransitionInstance : FAnimBlendListInstance {
  BYTE CurrentChild = GLOAMANIM_NoChild;
  BYTE PendingChild = GLOAMANIM_NoChild;
  // 0: none, 1: a transition plays.
  BYTE TransitionState = 0;
  UBOOL bAllowTransitionSwitch = FALSE;
  UBOOL bHasTransitionList = FALSE;
  INT StateOffset = INDEX_NONE;
  // Set while the end of a transition switches on: the child is not restarted.
  UBOOL bNoRestart = FALSE;
};

// The node's state as it publishes it in the output blackboard.
struct FGloamBlendListStateEntry {
  INT Flags = 0;
  INT Reserved = 0;
  INT CurrentChild = GLOAMANIM_NoChild;
  INT PendingChild = GLOAMANIM_NoChild;
  BYTE TransitionState = 0;
};

class FGloamAnimNode_BlendListWithTransitionHandler
    : public TAnimNodeHandler<FGloamBlendListWithTransitionConst, FGloamBlendListWithTransitionInstance,
                              FAnimNodeBlendListHandler> {
public:
  INT GetNodeTypeId() const override { return GLOAMANIMNODE_BlendListWithTransition; }
  INT GetParentTypeId() const override { return ANIMNODE_BlendList; }
  void CompileNode(const UAnimNode& Editor, FAnimTreeTemplate& Tree, FAnimNodeConst& Const,
                   FAnimNodeInstance& InstanceTemplate) const override;
  void InitInstance(FAnimTreeInstance& Tree, const FAnimNodeConst& Const, FAnimNodeInstance& Instance) const override;
  void BindNodeState(FName NodeName, FAnimTreeInstance& Tree, const FAnimNodeConst& Const,
                     FAnimNodeInstance& Instance) const override;
  void OnInit(FAnimTreeInstance& Tree, const FAnimNodeConst& Const, FAnimNodeInstance& Instance) const override;
  void SetActiveChild(FAnimTreeInstance& Tree, const FAnimNodeConst& Const, FAnimNodeInstance& Instance,
                      INT ChildIndex, FLOAT BlendTime) const override;
  void TickNode(FLOAT DeltaSeconds, FAnimTreeInstance& Tree, const FAnimNodeConst& Const,
                FAnimNodeInstance& Instance) const override;

  // Keeps the last slot only for a transition list: any other child there is unlinked.
  static void ValidateChildren(FAnimTreeTemplate& Tree, FAnimNodeConst& Const);
  // The transition list's node; INDEX_NONE when the node has none.
  static INT GetTransitionList(const FAnimNodeConst& Const, const FAnimNodeInstance& Instance);

protected:
  // The editor's settings into the records, with no transition list yet.
  void CompileListSettings(const UAnimNode& Editor, FAnimTreeTemplate& Tree, FAnimNodeConst& Const,
                           FAnimNodeInstance& InstanceTemplate) const;

private:
  void Publish(FAnimTreeInstance& Tree, FAnimNodeInstance& Instance) const;
  // The engine's switch, without restarting the child.
  void SwitchWithoutRestart(FAnimTreeInstance& Tree, const FAnimNodeConst& Const, FAnimNodeInstance& Instance,
                            INT ChildIndex, FLOAT BlendTime) const;
};
