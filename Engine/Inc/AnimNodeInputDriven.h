// Animation nodes driven by named animation inputs of the mesh rather than by script: a play-rate
// scaler, an evenly spaced and a threshold blend over a value, a per-bone blend whose branch bone
// is an input, a node that embeds another tree, and the slot sequence; and the descriptor of a
// tree's inputs for tools.
//
// Each binds its input at set-up: the input's name (resolved against the sub-tree that holds the
// node) is looked up in the mesh's animation inputs, made there with the node's default when
// missing, and read at every update.
#pragma once

#include "UnAnimNodeHandlers.h"

class UAnimNodeScalePlayRate : public UAnimNodeBlendBase {
  DECLARE_CLASS(UAnimNodeScalePlayRate, UAnimNodeBlendBase, 0, Engine)

public:
  FName mInputName;
  // The input value that plays at the normal rate.
  FLOAT mScaleReference = 1.f;
  FLOAT mDefaultScale = 1.f;

  INT GetNodeKind() const override { return ANIMNODE_ScalePlayRate; }
};

class UAnimNodePermanentBlend : public UAnimNodeBlendBase {
  DECLARE_CLASS(UAnimNodePermanentBlend, UAnimNodeBlendBase, 0, Engine)

public:
  FName mInputName;
  FLOAT mDefaultValue = 0.f;
  FLOAT mMinValue = 0.f;
  FLOAT mMaxValue = 1.f;

  INT GetNodeKind() const override { return ANIMNODE_PermanentBlend; }
};

class UAnimNodeRangePermanentBlend : public UAnimNodeBlendBase {
  DECLARE_CLASS(UAnimNodeRangePermanentBlend, UAnimNodeBlendBase, 0, Engine)

public:
  FName mInputName;
  FLOAT mDefaultValue = 0.f;
  // Ascending, one per child.
  TArray<FLOAT> mThresholds;

  INT GetNodeKind() const override { return ANIMNODE_RangePermanentBlend; }
};

class UAnimNodeBlendPerDynamicBone : public UAnimNodeBlendPerBone {
  DECLARE_CLASS(UAnimNodeBlendPerDynamicBone, UAnimNodeBlendPerBone, 0, Engine)

public:
  // The input holds a bone index (32-bit integer).
  FName mInputName;
  INT mDefaultBoneIndex = INDEX_NONE;

  INT GetNodeKind() const override { return ANIMNODE_BlendPerDynamicBone; }
};

class UAnimNodeSubTree : public UAnimNodeBlendBase {
  DECLARE_CLASS(UAnimNodeSubTree, UAnimNodeBlendBase, 0, Engine)

public:
  UAnimNode* mEmbeddedRoot = nullptr;
  // The prefix of "./" input names inside the embedded tree; "//" counts as none.
  FString mSubTreePath;

  INT GetNodeKind() const override { return ANIMNODE_SubTree; }
  void GetChildSources(TArray<FAnimNodeChildSource>& Out) const override;
  const TCHAR* GetSubTreePath() const override { return *mSubTreePath; }
};

class UAnimNodeSlotSequence : public UAnimNodeSequence {
  DECLARE_CLASS(UAnimNodeSlotSequence, UAnimNodeSequence, 0, Engine)

public:
  INT GetNodeKind() const override { return ANIMNODE_SlotSequence; }
};

// Describes a tree's inputs and outputs for content and tools.
class UAnimationInputBlackboardDesc : public UObject {
  DECLARE_CLASS(UAnimationInputBlackboardDesc, UObject, 0, Engine)

public:
  TArray<FString> mInputNames;
  TArray<FString> mInputTypes;
  TArray<FString> mOutputNames;
  TArray<FString> mOutputTypes;
  TArray<FString> mDefaultValues;
};

// ---- evaluators ----

// An input binding: the slot's offset in the inputs, or none.
struct FAnimInputBinding {
  INT Offset = INDEX_NONE;
  // Binds Name (under the node's sub-tree path) to a slot of Size bytes, made with Initial.
  void Bind(FAnimTreeInstance& Tree, const FAnimNodeConst& Const, FName Name, INT Size, const void* Initial);
};

struct FAnimScalePlayRateConst : FAnimBlendBaseConst {
  FName mInputName;
  FLOAT mScaleReference = 1.f;
  FLOAT mDefaultScale = 1.f;
};
struct FAnimScalePlayRateInstance : FAnimBlendBaseInstance {
  FAnimInputBinding Input;
};

class FAnimNodeScalePlayRateHandler
    : public TAnimNodeHandler<FAnimScalePlayRateConst, FAnimScalePlayRateInstance, FAnimNodeBlendBaseHandler> {
public:
  INT GetNodeTypeId() const override { return ANIMNODE_ScalePlayRate; }
  INT GetParentTypeId() const override { return ANIMNODE_BlendBase; }
  void CompileNode(const UAnimNode& Editor, FAnimTreeTemplate& Tree, FAnimNodeConst& Const,
                   FAnimNodeInstance& InstanceTemplate) const override;
  void InitInstance(FAnimTreeInstance& Tree, const FAnimNodeConst& Const, FAnimNodeInstance& Instance) const override;
  void ResetBindings(FAnimNodeInstance& Instance) const override { I(Instance).Input.Offset = INDEX_NONE; }
  void TickNode(FLOAT DeltaSeconds, FAnimTreeInstance& Tree, const FAnimNodeConst& Const,
                FAnimNodeInstance& Instance) const override;
  // The factor for an input value (the default scale without an input, or against a reference of 0).
  static FLOAT ScaleFor(const FAnimScalePlayRateConst& Const, const FLOAT* Value);
};

struct FAnimPermanentBlendConst : FAnimBlendBaseConst {
  FName mInputName;
  FLOAT mDefaultValue = 0.f;
  FLOAT mMinValue = 0.f;
  FLOAT mMaxValue = 1.f;
  TArray<FLOAT> mThresholds;
};
struct FAnimPermanentBlendInstance : FAnimBlendBaseInstance {
  FAnimInputBinding Input;
  FLOAT CurrentValue = 0.f;
};

// The evenly spaced blend (kind 10) and, with thresholds, the threshold blend (kind 12).
class FAnimNodePermanentBlendHandler
    : public TAnimNodeHandler<FAnimPermanentBlendConst, FAnimPermanentBlendInstance, FAnimNodeBlendBaseHandler> {
public:
  INT GetNodeTypeId() const override { return ANIMNODE_PermanentBlend; }
  INT GetParentTypeId() const override { return ANIMNODE_BlendBase; }
  void CompileNode(const UAnimNode& Editor, FAnimTreeTemplate& Tree, FAnimNodeConst& Const,
                   FAnimNodeInstance& InstanceTemplate) const override;
  void InitInstance(FAnimTreeInstance& Tree, const FAnimNodeConst& Const, FAnimNodeInstance& Instance) const override;
  void ResetBindings(FAnimNodeInstance& Instance) const override { I(Instance).Input.Offset = INDEX_NONE; }
  void TickNode(FLOAT DeltaSeconds, FAnimTreeInstance& Tree, const FAnimNodeConst& Const,
                FAnimNodeInstance& Instance) const override;
  // The children's weights for a value.
  virtual void ApplyValue(const FAnimNodeConst& Const, FAnimNodeInstance& Instance, FLOAT Value) const;

  // Two neighbouring children of n share the value's place between the minimum and the maximum;
  // a range of nothing, or fewer than two children, gives child 0 the whole weight.
  static void EvenlySpacedWeights(FLOAT Value, FLOAT Min, FLOAT Max, FAnimChildEntry* Children, INT NumChildren,
                                  FLOAT* OutClamped = nullptr);
  // The two children whose thresholds hold the value share it; below the first, child 0 takes
  // it, above the last (or with none), the last child.
  static void ThresholdWeights(FLOAT Value, const TArray<FLOAT>& Thresholds, FAnimChildEntry* Children,
                               INT NumChildren);
};

class FAnimNodeRangePermanentBlendHandler
    : public TAnimNodeHandler<FAnimPermanentBlendConst, FAnimPermanentBlendInstance, FAnimNodePermanentBlendHandler> {
public:
  INT GetNodeTypeId() const override { return ANIMNODE_RangePermanentBlend; }
  INT GetParentTypeId() const override { return ANIMNODE_BlendBase; }
  void CompileNode(const UAnimNode& Editor, FAnimTreeTemplate& Tree, FAnimNodeConst& Const,
                   FAnimNodeInstance& InstanceTemplate) const override;
  void ApplyValue(const FAnimNodeConst& Const, FAnimNodeInstance& Instance, FLOAT Value) const override;
};

struct FAnimBlendPerDynamicBoneConst : FAnimBlendPerBoneConst {
  FName mInputName;
  INT mDefaultBoneIndex = INDEX_NONE;
};
struct FAnimBlendPerDynamicBoneInstance : FAnimBlendPerBoneInstance {
  FAnimInputBinding Input;
  INT CurrentBoneIndex = INDEX_NONE;
  // Masks built so far.
  INT MaskBuilds = 0;
};

class FAnimNodeBlendPerDynamicBoneHandler
    : public TAnimNodeHandler<FAnimBlendPerDynamicBoneConst, FAnimBlendPerDynamicBoneInstance,
                              FAnimNodeBlendPerBoneHandler> {
public:
  INT GetNodeTypeId() const override { return ANIMNODE_BlendPerDynamicBone; }
  INT GetParentTypeId() const override { return ANIMNODE_BlendPerBone; }
  void CompileNode(const UAnimNode& Editor, FAnimTreeTemplate& Tree, FAnimNodeConst& Const,
                   FAnimNodeInstance& InstanceTemplate) const override;
  void InitInstance(FAnimTreeInstance& Tree, const FAnimNodeConst& Const, FAnimNodeInstance& Instance) const override;
  void ResetBindings(FAnimNodeInstance& Instance) const override { I(Instance).Input.Offset = INDEX_NONE; }
  void TickNode(FLOAT DeltaSeconds, FAnimTreeInstance& Tree, const FAnimNodeConst& Const,
                FAnimNodeInstance& Instance) const override;

private:
  void SelectBone(FAnimTreeInstance& Tree, FAnimBlendPerDynamicBoneInstance& Instance, INT Bone) const;
};

struct FAnimSubTreeInstance : FAnimBlendBaseInstance {
  // The export lists of the embedded tree's nodes, gathered at set-up.
  TArray<FAnimNodeExportEntry> Exports;
};

class FAnimNodeSubTreeHandler
    : public TAnimNodeHandler<FAnimBlendBaseConst, FAnimSubTreeInstance, FAnimNodeBlendBaseHandler> {
public:
  INT GetNodeTypeId() const override { return ANIMNODE_SubTree; }
  INT GetParentTypeId() const override { return ANIMNODE_BlendBase; }
  void OnInit(FAnimTreeInstance& Tree, const FAnimNodeConst& Const, FAnimNodeInstance& Instance) const override;
  void TickNode(FLOAT DeltaSeconds, FAnimTreeInstance& Tree, const FAnimNodeConst& Const,
                FAnimNodeInstance& Instance) const override;
  void CollectNodes(FAnimTreeInstance& Tree, const FAnimNodeConst& Const, TArray<INT>& Out,
                    UBOOL bStopAtSubTrees) const override;
};

class FAnimNodeSlotSequenceHandler
    : public TAnimNodeHandler<FAnimSequenceConst, FAnimSequenceInstance, FAnimNodeSequenceHandler> {
public:
  INT GetNodeTypeId() const override { return ANIMNODE_SlotSequence; }
  INT GetParentTypeId() const override { return ANIMNODE_Sequence; }
};
