// The game's HumanIK blend nodes: they mix what several HumanIK branches make of the record, by a
// blend value spread over the children, by one active child, or by an integer or enumeration.
#pragma once

#include "UnAnimNodeHumanIK.h"

class UGloamAnimNodeHIKMultiBlend : public UAnimNodeHumanIKBase {
  DECLARE_CLASS(UGloamAnimNodeHIKMultiBlend, UAnimNodeHumanIKBase, 0, GloamGame)

public:
  // In [0, 1]: 0 the first child, 1 the last, between two neighbours in between.
  FLOAT mBlendValue = 0.f;

  ~UGloamAnimNodeHIKMultiBlend() override;

  // The weight-normalised blend of the relevant children's results.
  void EvaluateHumanIK(FHumanIKRecord& Record) override;
  FLOAT GetHumanIKWeight() const override { return 1.f; }
  void GetRelativeWeight(const UAnimNodeHumanIKBase* Descendant, FLOAT& Weight) const override;
  FLOAT GetBlendValue() const override { return mBlendValue; }
  UBOOL SetBlendValue(FLOAT Value) override;
  FString GetNodeTitle() const override;

protected:
  // The value kept in [0, 1] (NaN as 0): a script value outside it would pick children that are
  // not there.
  static FLOAT ClampBlendValue(FLOAT Value);
  // The child below the blend value: (children - 1) x value, truncated.
  INT GetLowerChild() const;

private:
  // One record per evaluated child and a working one, reused from frame to frame.
  NOT_REFLECTED TArray<FHumanIKRecord*> mScratch;
  NOT_REFLECTED TArray<INT> mEvaluated;
  FHumanIKRecord& Scratch(INT Index);
};

class UGloamAnimNodeHIKBlendList : public UGloamAnimNodeHIKMultiBlend {
  DECLARE_CLASS(UGloamAnimNodeHIKBlendList, UGloamAnimNodeHIKMultiBlend, 0, GloamGame)

public:
  INT mActiveChildIndex = 0;
  TArray<FLOAT> mTargetWeights;
  FLOAT mBlendTimeToGo = 0.f;

  // Blends to child _Index over _BlendTime (an index outside the children is child 0).
  virtual void SetActiveChild(INT _Index, FLOAT _BlendTime);

  void InitHumanIK(USkeletalMeshComponent* _MeshComponent) override;
  void TickHumanIK(FLOAT _DeltaSeconds) override;
  UBOOL SetBlendValue(FLOAT _Value) override;
  FString GetNodeTitle() const override;
  UAnimNode* GetDominantChild() const override;
  void OnChildrenChanged() override;

protected:
  // The child the blend value points at: (children - 1) x value, halves rounding up.
  INT GetChildForBlendValue() const;
};

// One child per value from MinValue to MaxValue.
class UGloamAnimNodeHIKBlendByInteger : public UGloamAnimNodeHIKBlendList {
  DECLARE_CLASS(UGloamAnimNodeHIKBlendByInteger, UGloamAnimNodeHIKBlendList, 0, GloamGame)

public:
  INT MinValue = 0;
  INT MaxValue = 0;
  // Per child; kept for content, not read by the evaluation.
  TArray<INT> mChildValues;

  void InitHumanIK(USkeletalMeshComponent* _MeshComponent) override;
  FString GetNodeTitle() const override;
  // Editing MinValue or MaxValue rebuilds the children, keeping those whose value stays in range.
  void PreEditChange(FName _PropertyName) override;
  void PostEditChange(FName _PropertyName) override;

private:
  struct FEditEntry {
    INT Value = 0;
    FName Name;
    UAnimNode* Node = nullptr;
    INT ChildValue = 0;
  };
  NOT_REFLECTED TArray<FEditEntry> mEditSnapshot;
};

// Chooses its child by an enumeration's value, which the script side turns into the index.
class UGloamAnimNodeHIKBlendByEnum : public UGloamAnimNodeHIKBlendByInteger {
  DECLARE_CLASS(UGloamAnimNodeHIKBlendByEnum, UGloamAnimNodeHIKBlendByInteger, 0, GloamGame)

public:
  UObject* mEnum = nullptr;
  TArray<FName> mEnumNames;
};
