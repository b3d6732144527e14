// The input-driven animation nodes and their evaluators.
#include "AnimNodeInputDriven.h"

#include "UnClassBuilder.h"

#include <cmath>

IMPLEMENT_CLASS(UAnimNodeScalePlayRate) {
  PROPERTY(mInputName, CPF_Edit);
  PROPERTY(mScaleReference, CPF_Edit);
  PROPERTY(mDefaultScale, CPF_Edit);
}

IMPLEMENT_CLASS(UAnimNodePermanentBlend) {
  PROPERTY(mInputName, CPF_Edit);
  PROPERTY(mDefaultValue, CPF_Edit);
  PROPERTY(mMinValue, CPF_Edit);
  PROPERTY(mMaxValue, CPF_Edit);
}

IMPLEMENT_CLASS(UAnimNodeRangePermanentBlend) {
  PROPERTY(mInputName, CPF_Edit);
  PROPERTY(mDefaultValue, CPF_Edit);
  PROPERTY(mThresholds, CPF_Edit);
}

IMPLEMENT_CLASS(UAnimNodeBlendPerDynamicBone) {
  PROPERTY(mInputName, CPF_Edit);
  PROPERTY(mDefaultBoneIndex, CPF_Edit);
}

IMPLEMENT_CLASS(UAnimNodeSubTree) {
  PROPERTY(mEmbeddedRoot, CPF_Edit);
  PROPERTY(mSubTreePath, CPF_Edit);
}

void UAnimNodeSubTree::GetChildSources(TArray<FAnimNodeChildSource>& Out) const {
  FAnimNodeChildSource Source;
  Source.Node = mEmbeddedRoot;
  Source.Name = FName(TEXT("EmbeddedRoot"));
  Source.Weight = 1.f;
  Out.AddItem(Source);
}

IMPLEMENT_CLASS(UAnimNodeSlotSequence) {}

IMPLEMENT_CLASS(UAnimationInputBlackboardDesc) {
  PROPERTY(mInputNames, CPF_Edit);
  PROPERTY(mInputTypes, CPF_Edit);
  PROPERTY(mOutputNames, CPF_Edit);
  PROPERTY(mOutputTypes, CPF_Edit);
  PROPERTY(mDefaultValues, CPF_Edit);
}

void FAnimInputBinding::Bind(FAnimTreeInstance& Tree, const FAnimNodeConst& Const, FName Name, INT Size,
                             const void* Initial) {
  const DWORD Key = ResolveAnimInputKey(Name, *Const.SubTreePath);
  Offset = Key ? Tree.GetInputs().FindOrAdd(Key, Size, Initial) : INDEX_NONE;
}

// ---- kind 13: the play-rate scaler ----

void FAnimNodeScalePlayRateHandler::CompileNode(const UAnimNode& Editor, FAnimTreeTemplate& Tree,
                                                FAnimNodeConst& Const, FAnimNodeInstance& InstanceTemplate) const {
  FAnimNodeBlendBaseHandler::CompileNode(Editor, Tree, Const, InstanceTemplate);
  const UAnimNodeScalePlayRate& Node = *CastChecked<UAnimNodeScalePlayRate>(const_cast<UAnimNode*>(&Editor));
  C(Const).mInputName = Node.mInputName;
  C(Const).mScaleReference = Node.mScaleReference;
  C(Const).mDefaultScale = Node.mDefaultScale;
}

void FAnimNodeScalePlayRateHandler::InitInstance(FAnimTreeInstance& Tree, const FAnimNodeConst& Const,
                                                 FAnimNodeInstance& Instance) const {
  FAnimNodeBlendBaseHandler::InitInstance(Tree, Const, Instance);
  I(Instance).Input.Bind(Tree, Const, C(Const).mInputName, sizeof(FLOAT), &C(Const).mDefaultScale);
}

FLOAT FAnimNodeScalePlayRateHandler::ScaleFor(const FAnimScalePlayRateConst& Const, const FLOAT* Value) {
  if (!Value || Const.mScaleReference == 0.f) return Const.mDefaultScale;
  return *Value / Const.mScaleReference;
}

void FAnimNodeScalePlayRateHandler::TickNode(FLOAT DeltaSeconds, FAnimTreeInstance& Tree, const FAnimNodeConst& Const,
                                             FAnimNodeInstance& Instance) const {
  FAnimNodeBlendBaseHandler::TickNode(DeltaSeconds, Tree, Const, Instance);
  Instance.PlayRateFactor *= ScaleFor(C(Const), Tree.GetInputs().Get<FLOAT>(I(Instance).Input.Offset));
}

// ---- kind 10: the evenly spaced blend ----

void FAnimNodePermanentBlendHandler::EvenlySpacedWeights(FLOAT Value, FLOAT Min, FLOAT Max, FAnimChildEntry* Children,
                                                         INT NumChildren, FLOAT* OutClamped) {
  const FLOAT V = Max >= Min ? ::Max(::Min(Value, Max), Min) : Min;
  if (OutClamped) *OutClamped = V;
  for (INT i = 0; i < NumChildren; ++i) Children[i].Weight = 0.f;
  if (NumChildren <= 0) return;
  if (NumChildren < 2 || !(Max - Min > 0.f)) {
    Children[0].Weight = 1.f;
    return;
  }
  const FLOAT E = (V - Min) / (Max - Min) * (FLOAT)(NumChildren - 1);
  const INT F = Clamp((INT)std::floor(E), 0, NumChildren - 1);
  const FLOAT T = E - (FLOAT)F;
  Children[F].Weight = 1.f - T;
  if (F + 1 < NumChildren) Children[F + 1].Weight = T;
}

void FAnimNodePermanentBlendHandler::ThresholdWeights(FLOAT Value, const TArray<FLOAT>& Thresholds,
                                                      FAnimChildEntry* Children, INT NumChildren) {
  for (INT i = 0; i < NumChildren; ++i) Children[i].Weight = 0.f;
  if (NumChildren <= 0) return;
  for (INT i = 0; i < Thresholds.Num() && i < NumChildren; ++i) {
    if (!(Value <= Thresholds[i])) continue;
    if (i == 0) {
      Children[0].Weight = 1.f;
      return;
    }
    const FLOAT Span = Thresholds[i] - Thresholds[i - 1];
    // Thresholds out of order leave no span to share: the upper child takes it all.
    const FLOAT Upper = Span > 0.f ? (Value - Thresholds[i - 1]) / Span : 1.f;
    Children[i].Weight = Upper;
    Children[i - 1].Weight = 1.f - Upper;
    return;
  }
  Children[NumChildren - 1].Weight = 1.f;
}

void FAnimNodePermanentBlendHandler::CompileNode(const UAnimNode& Editor, FAnimTreeTemplate& Tree,
                                                 FAnimNodeConst& Const, FAnimNodeInstance& InstanceTemplate) const {
  FAnimNodeBlendBaseHandler::CompileNode(Editor, Tree, Const, InstanceTemplate);
  const UAnimNodePermanentBlend& Node = *CastChecked<UAnimNodePermanentBlend>(const_cast<UAnimNode*>(&Editor));
  C(Const).mInputName = Node.mInputName;
  C(Const).mDefaultValue = Node.mDefaultValue;
  C(Const).mMinValue = Node.mMinValue;
  C(Const).mMaxValue = Node.mMaxValue;
}

void FAnimNodePermanentBlendHandler::ApplyValue(const FAnimNodeConst& Const, FAnimNodeInstance& Instance,
                                                FLOAT Value) const {
  EvenlySpacedWeights(Value, C(Const).mMinValue, C(Const).mMaxValue, Instance.Children, Const.NumChildren,
                      &I(Instance).CurrentValue);
}

void FAnimNodePermanentBlendHandler::InitInstance(FAnimTreeInstance& Tree, const FAnimNodeConst& Const,
                                                  FAnimNodeInstance& Instance) const {
  FAnimNodeBlendBaseHandler::InitInstance(Tree, Const, Instance);
  FAnimPermanentBlendInstance& Blend = I(Instance);
  Blend.CurrentValue = C(Const).mDefaultValue;
  Blend.Input.Bind(Tree, Const, C(Const).mInputName, sizeof(FLOAT), &C(Const).mDefaultValue);
  const FLOAT* Value = Tree.GetInputs().Get<FLOAT>(Blend.Input.Offset);
  ApplyValue(Const, Instance, Value ? *Value : C(Const).mDefaultValue);
}

void FAnimNodePermanentBlendHandler::TickNode(FLOAT DeltaSeconds, FAnimTreeInstance& Tree, const FAnimNodeConst& Const,
                                              FAnimNodeInstance& Instance) const {
  FAnimNodeBlendBaseHandler::TickNode(DeltaSeconds, Tree, Const, Instance);
  if (const FLOAT* Value = Tree.GetInputs().Get<FLOAT>(I(Instance).Input.Offset)) ApplyValue(Const, Instance, *Value);
}

// ---- kind 12: the threshold blend ----

void FAnimNodeRangePermanentBlendHandler::CompileNode(const UAnimNode& Editor, FAnimTreeTemplate& Tree,
                                                      FAnimNodeConst& Const,
                                                      FAnimNodeInstance& InstanceTemplate) const {
  FAnimNodeBlendBaseHandler::CompileNode(Editor, Tree, Const, InstanceTemplate);
  const UAnimNodeRangePermanentBlend& Node =
      *CastChecked<UAnimNodeRangePermanentBlend>(const_cast<UAnimNode*>(&Editor));
  C(Const).mInputName = Node.mInputName;
  C(Const).mDefaultValue = Node.mDefaultValue;
  C(Const).mThresholds = Node.mThresholds;
}

void FAnimNodeRangePermanentBlendHandler::ApplyValue(const FAnimNodeConst& Const, FAnimNodeInstance& Instance,
                                                     FLOAT Value) const {
  I(Instance).CurrentValue = Value;
  ThresholdWeights(Value, C(Const).mThresholds, Instance.Children, Const.NumChildren);
}

// ---- kind 8: the per-bone blend of a bone chosen by an input ----

void FAnimNodeBlendPerDynamicBoneHandler::CompileNode(const UAnimNode& Editor, FAnimTreeTemplate& Tree,
                                                      FAnimNodeConst& Const,
                                                      FAnimNodeInstance& InstanceTemplate) const {
  FAnimNodeBlendPerBoneHandler::CompileNode(Editor, Tree, Const, InstanceTemplate);
  const UAnimNodeBlendPerDynamicBone& Node =
      *CastChecked<UAnimNodeBlendPerDynamicBone>(const_cast<UAnimNode*>(&Editor));
  C(Const).mInputName = Node.mInputName;
  C(Const).mDefaultBoneIndex = Node.mDefaultBoneIndex;
}

void FAnimNodeBlendPerDynamicBoneHandler::SelectBone(FAnimTreeInstance& Tree, FAnimBlendPerDynamicBoneInstance& Blend,
                                                     INT Bone) const {
  Blend.CurrentBoneIndex = Bone;
  ++Blend.MaskBuilds;
  const FAnimSkeleton* Skeleton = Tree.GetSkeleton();
  if (!Skeleton) return;
  TArray<INT> Branches;
  if (Bone >= 0 && Bone < Skeleton->Num()) Branches.AddItem(Bone);
  BuildBoneMask(*Skeleton, Branches, FALSE, Blend.BoneWeights, Blend.MeshSpaceBones);
}

void FAnimNodeBlendPerDynamicBoneHandler::InitInstance(FAnimTreeInstance& Tree, const FAnimNodeConst& Const,
                                                       FAnimNodeInstance& Instance) const {
  FAnimNodeBlendPerBoneHandler::InitInstance(Tree, Const, Instance);
  FAnimBlendPerDynamicBoneInstance& Blend = I(Instance);
  Blend.Input.Bind(Tree, Const, C(Const).mInputName, sizeof(INT), &C(Const).mDefaultBoneIndex);
  const INT* Value = Tree.GetInputs().Get<INT>(Blend.Input.Offset);
  SelectBone(Tree, Blend, Value ? *Value : C(Const).mDefaultBoneIndex);
}

void FAnimNodeBlendPerDynamicBoneHandler::TickNode(FLOAT DeltaSeconds, FAnimTreeInstance& Tree,
                                                   const FAnimNodeConst& Const, FAnimNodeInstance& Instance) const {
  FAnimNodeBlendPerBoneHandler::TickNode(DeltaSeconds, Tree, Const, Instance);
  FAnimBlendPerDynamicBoneInstance& Blend = I(Instance);
  const INT* Value = Tree.GetInputs().Get<INT>(Blend.Input.Offset);
  if (Value && *Value != Blend.CurrentBoneIndex) SelectBone(Tree, Blend, *Value);
}

// ---- kind 17: the sub-tree ----

void FAnimNodeSubTreeHandler::OnInit(FAnimTreeInstance& Tree, const FAnimNodeConst& Const,
                                     FAnimNodeInstance& Instance) const {
  FAnimNodeBlendBaseHandler::OnInit(Tree, Const, Instance);
  FAnimSubTreeInstance& SubTree = I(Instance);
  SubTree.Exports.Reset();
  if (Const.NumChildren == 0 || Const.Children[0].Node == INDEX_NONE) return;
  const INT Root = Const.Children[0].Node;
  Tree.BeginSearch();
  TArray<INT> Nodes;
  Tree.GetHandler(Root).CollectNodes(Tree, Tree.GetConst(Root), Nodes, FALSE);
  for (INT Node : Nodes) Tree.GetHandler(Node).ExportList(Tree.GetConst(Node), SubTree.Exports);
}

void FAnimNodeSubTreeHandler::TickNode(FLOAT DeltaSeconds, FAnimTreeInstance& Tree, const FAnimNodeConst& Const,
                                       FAnimNodeInstance& Instance) const {
  FAnimNodeBlendBaseHandler::TickNode(DeltaSeconds, Tree, Const, Instance);
  if (Const.NumChildren >= 1) Instance.Children[0].Weight = 1.f;
}

void FAnimNodeSubTreeHandler::CollectNodes(FAnimTreeInstance& Tree, const FAnimNodeConst& Const, TArray<INT>& Out,
                                           UBOOL bStopAtSubTrees) const {
  FAnimNodeInstance& Instance = Tree.GetInstance(Const.NodeIndex);
  if (Instance.SearchTag == Tree.GetSearchTag()) return;
  Instance.SearchTag = Tree.GetSearchTag();
  Out.AddItem(Const.NodeIndex);
  if (bStopAtSubTrees || Const.NumChildren == 0) return;
  const INT Root = Const.Children[0].Node;
  if (Root != INDEX_NONE) Tree.GetHandler(Root).CollectNodes(Tree, Tree.GetConst(Root), Out, bStopAtSubTrees);
}
