// The slot with an additive channel that plays only while a custom animation plays, the blend
// that can keep its hidden children ticking, and the tree root that extends its name from the
// smart object that owns the mesh.
#pragma once

#include "GloamAnimNodeHandlers.h"

// ---- the slot with additive ----

// Children: 0 the source, 1 the additive channel (a sequence), 2 and up the custom-animation
// channels (slot sequences).
class FGloamAnimNodeSlotWithAdditiveHandler
    : public TAnimNodeHandler<FAnimBlendBaseConst, FAnimBlendBaseInstance, FAnimNodeSlotHandler> {
public:
  INT GetNodeTypeId() const override { return GLOAMANIMNODE_SlotWithAdditive; }
  INT GetParentTypeId() const override { return ANIMNODE_Slot; }
  void CompileNode(const UAnimNode& Editor, FAnimTreeTemplate& Tree, FAnimNodeConst& Const,
                   FAnimNodeInstance& InstanceTemplate) const override;
  void TickNode(FLOAT DeltaSeconds, FAnimTreeInstance& Tree, const FAnimNodeConst& Const,
                FAnimNodeInstance& Instance) const override;

  // Unlinks child 1 unless it is a sequence, and children 2 and up unless they are slot sequences.
  static void ValidateChildren(FAnimTreeTemplate& Tree, FAnimNodeConst& Const);
  // The source takes what the custom channels leave; the additive channel the rest, and plays
  // exactly while it has weight.
  static void UpdateSourceWeight(FAnimTreeInstance& Tree, const FAnimNodeConst& Const, FAnimNodeInstance& Instance);
  // The channel to play a custom animation on; INDEX_NONE with fewer than three children.
  static INT FindChannelForAnim(FAnimTreeInstance& Tree, const FAnimNodeConst& Const, const FAnimNodeInstance& Instance,
                                const UAnimSequence* Anim, UBOOL bNoReuse);
};

// ---- tick children ----

struct FGloamTickChildrenConst : FAnimBlendBaseConst {
  TGloamAnimVarSetting<DWORD> TickAll;
};

struct FGloamTickChildrenInstance : FAnimBlendBaseInstance {
  TGloamAnimVarBinding<DWORD> TickAll;
  UBOOL bTickAll = FALSE;
};

// The weight each hidden child keeps while all tick: a float's smallest step would fall under
// the engine's relevance threshold (ANIM_RELEVANCE_THRESHOLD) and stop the children, so a little
// more, enough under parents down to a tenth of a weight.
inline constexpr FLOAT GLOAMANIM_TickChildWeight = 1e-4f;

class FGloamAnimNode_TickChildrenHandler
    : public TAnimNodeHandler<FGloamTickChildrenConst, FGloamTickChildrenInstance, FAnimNodeBlendBaseHandler> {
public:
  INT GetNodeTypeId() const override { return GLOAMANIMNODE_TickChildren; }
  INT GetParentTypeId() const override { return ANIMNODE_BlendBase; }
  void CompileNode(const UAnimNode& Editor, FAnimTreeTemplate& Tree, FAnimNodeConst& Const,
                   FAnimNodeInstance& InstanceTemplate) const override;
  void InitInstance(FAnimTreeInstance& Tree, const FAnimNodeConst& Const, FAnimNodeInstance& Instance) const override;
  void ResetBindings(FAnimNodeInstance& Instance) const override { I(Instance).TickAll.Reset(); }
  void TickNode(FLOAT DeltaSeconds, FAnimTreeInstance& Tree, const FAnimNodeConst& Const,
                FAnimNodeInstance& Instance) const override;
};

// ---- the tree root named from its owner ----

struct FGloamTreeExtendNameInstance : FAnimBlendBaseInstance {
  // The root's name for this mesh: the tree's, extended by the owner's.
  FName mRootName;
};

class FGloamAnimTreeExtendNameFromOwnerHandler
    : public TAnimNodeHandler<FAnimBlendBaseConst, FGloamTreeExtendNameInstance, FAnimTreeHandler> {
public:
  INT GetNodeTypeId() const override { return GLOAMANIMNODE_TreeExtendNameFromOwner; }
  INT GetParentTypeId() const override { return ANIMNODE_Tree; }
  void CompileNode(const UAnimNode& Editor, FAnimTreeTemplate& Tree, FAnimNodeConst& Const,
                   FAnimNodeInstance& InstanceTemplate) const override {
    CastChecked<UAnimTree>(const_cast<UAnimNode*>(&Editor));
    FAnimTreeHandler::CompileNode(Editor, Tree, Const, InstanceTemplate);
  }
  void InitInstance(FAnimTreeInstance& Tree, const FAnimNodeConst& Const, FAnimNodeInstance& Instance) const override;

  // A name's text as a path: "/" separators, no "./" or "//", one "/" at each end; "//" is empty.
  static FString NormalizeNamePath(const FString& Text);
  // The root's name extended by a supplied name (None leaves it).
  static FName ExtendRootName(FName RootName, FName Supplied);
};
