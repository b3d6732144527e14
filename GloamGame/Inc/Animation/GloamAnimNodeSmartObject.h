// The smart-object blend nodes: the object's own tree and its user's tree play the child named
// after the animation state the smart-object logic publishes, and an NPC's tree chooses between
// not interacting (child 0) and interacting (child 1). Children: the named state children, an
// unnamed no-state child, then the transition-list slot. Until a first state is chosen the node
// outputs no animated pose.
#pragma once

#include "GloamAnimNodeHandlers.h"

// The input names the smart-object logic writes.
inline constexpr const TCHAR* GLOAMSO_ObjectAnimStateId = TEXT("mObjectAnimStateId");
inline constexpr const TCHAR* GLOAMSO_ObjectForceLastAnimFrame = TEXT("mObjectForceLastAnimFrame");
inline constexpr const TCHAR* GLOAMSO_InteractantAnimStateId = TEXT("SmartObject_mInteractantAnimStateId");
inline constexpr const TCHAR* GLOAMSO_InteractantForceLastAnimFrame = TEXT("SmartObject_mInteractantForceLastAnimFrame");

struct FGloamSmartObjectBlendConst : FGloamBlendListWithTransitionConst {
  // Per child: the state id it plays (None: not a state child).
  TArray<FName> ChildNames;
  FLOAT SwitchBlendTime = 0.f;
};

struct FGloamSmartObjectBlendInstance : FGloamBlendListWithTransitionInstance {
  // A state child was chosen at least once; until then no animated pose and no blending.
  UBOOL bActive = FALSE;
  // The tree belongs to a mesh that lies directly in a package (an editor preview).
  UBOOL bPreview = FALSE;
  FName LastStateId;
};

// The smart object's animation value of that name for a tree: what its logic wrote into the
// tree's input blackboard (None, or 0, when nothing was written). T is FName or INT.
template <class T> T GetSmartObjectAnimValue(FAnimTreeInstance& _Tree, const TCHAR* _Name);

class FGloamAnimNode_SmartObjectBaseHandler
    : public TAnimNodeHandler<FGloamSmartObjectBlendConst, FGloamSmartObjectBlendInstance,
                              FGloamAnimNode_BlendListWithTransitionHandler> {
 public:
  INT GetNodeTypeId() const override { return GLOAMANIMNODE_SmartObjectBase; }
  INT GetParentTypeId() const override { return GLOAMANIMNODE_BlendListWithTransition; }
  void CompileNode(const UAnimNode& Editor, FAnimTreeTemplate& Tree, FAnimNodeConst& Const,
                   FAnimNodeInstance& InstanceTemplate) const override;
  void InitInstance(FAnimTreeInstance& Tree, const FAnimNodeConst& Const, FAnimNodeInstance& Instance) const override;
  void EmitPoseCommands(PoseProgram& Program, FAnimTreeInstance& Tree, const FAnimNodeConst& Const,
                        FAnimNodeInstance& Instance, UBOOL& bOutHasRootMotion,
                        TArray<FAnimCurveKey>& OutCurveKeys) const override;

 protected:
  // Plays the child named _Id (no change for None or the state already applied); an id no
  // child has is answered by an animation-end event carrying it. TRUE when a child was chosen.
  UBOOL SelectState(FAnimTreeInstance& Tree, const FAnimNodeConst& Const, FAnimNodeInstance& Instance, FName _Id,
                    INT _Force, UBOOL _bObjectBlend) const;
  // The switch blend time, or 0 for the first choice, a node that must not blend, or a switch
  // away from an unnamed child.
  FLOAT GetSwitchTime(const FAnimNodeConst& Const, const FAnimNodeInstance& Instance) const;
};

class FGloamAnimNode_SmartObjectBlendHandler
    : public TGloamAnimNodeHandler<UGloamAnimNode_SmartObjectBlend, GLOAMANIMNODE_SmartObjectBlend,
                                   FGloamAnimNode_SmartObjectBaseHandler> {
 public:
  void CompileNode(const UAnimNode& Editor, FAnimTreeTemplate& Tree, FAnimNodeConst& Const,
                   FAnimNodeInstance& InstanceTemplate) const override;
  void TickNode(FLOAT DeltaSeconds, FAnimTreeInstance& Tree, const FAnimNodeConst& Const,
                FAnimNodeInstance& Instance) const override;
  void UpdateChildRelevance(FAnimTreeInstance& Tree, const FAnimNodeConst& Const,
                            FAnimNodeInstance& Instance) const override;
};

class FGloamAnimNode_SmartObjectInteractantBlendHandler
    : public TGloamAnimNodeHandler<UGloamAnimNode_SmartObjectInteractantBlend, GLOAMANIMNODE_SmartObjectInteractantBlend,
                                   FGloamAnimNode_SmartObjectBaseHandler> {
 public:
  void CompileNode(const UAnimNode& Editor, FAnimTreeTemplate& Tree, FAnimNodeConst& Const,
                   FAnimNodeInstance& InstanceTemplate) const override;
  void InitInstance(FAnimTreeInstance& Tree, const FAnimNodeConst& Const, FAnimNodeInstance& Instance) const override;
  void TickNode(FLOAT DeltaSeconds, FAnimTreeInstance& Tree, const FAnimNodeConst& Const,
                FAnimNodeInstance& Instance) const override;
  void UpdateChildRelevance(FAnimTreeInstance& Tree, const FAnimNodeConst& Const,
                            FAnimNodeInstance& Instance) const override;
};

class FGloamAnimNode_SmartObjectIsInteractingBlendHandler
    : public TGloamAnimNodeHandler<UGloamAnimNode_SmartObjectIsInteractingBlend,
                                   GLOAMANIMNODE_SmartObjectIsInteractingBlend, FGloamAnimNode_SmartObjectBaseHandler> {
 public:
  void TickNode(FLOAT DeltaSeconds, FAnimTreeInstance& Tree, const FAnimNodeConst& Const,
                FAnimNodeInstance& Instance) const override;
};
