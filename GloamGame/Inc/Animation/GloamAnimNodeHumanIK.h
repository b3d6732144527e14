// The game's HumanIK blend nodes: they mix what several HumanIK branches make of the record, by a
// blend value spread over the children, by one active child, or by an integer or enumeration.
#pragma once

#include "ConditionExpression.h"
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
  // The editor's child slots: one added at the end, one removed; the hooks keep what each child
  // carries in step with them.
  INT AddBlendChild(UAnimNode* _Child, FName _Name = NAME_None);
  void RemoveBlendChild(INT _Index) { OnChildRemoved(_Index); }
  // The slot was added (it is the last); the base sizes the target weights to the children.
  virtual void OnChildAdded();
  // The slot at _Index is about to go; the base removes it (an index past the children: nothing).
  virtual void OnChildRemoved(INT _Index);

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

class FAnimBlackboard;

// A variable of the mesh's animation-variable table as a condition's operand: 0 without a table or
// for a name it does not know; a boolean 1 or 0, an integer or a float its value; other kinds 0.
class FGloamAnimVariableSource : public FConditionNode {
public:
  FGloamAnimVariableSource(FAnimBlackboard* _Table, const FString& _Name) : mTable(_Table), mName(_Name) {}
  FLOAT Evaluate(FConditionArgs* _Args) override;
  void AppendText(FString& _Text) const override { _Text += mName; }

private:
  FAnimBlackboard* mTable;
  FString mName;
};

// Makes the sources of a condition's variable names over one table (null: every value is 0).
class FGloamAnimVariableContext : public FGloamExpressionContext {
public:
  explicit FGloamAnimVariableContext(FAnimBlackboard* _Table) : mTable(_Table) {}
  FConditionNodePtr CreateValueSource(const FString& _Name) override;

private:
  FAnimBlackboard* mTable;
};

// One child's condition, in child order.
struct FGloamHIKConditionData {
  // Each child's name is built from it.
  FString Name;
  FString Expression;
  // Seconds to blend to the child when it becomes the active one.
  FLOAT BlendTime = 0.f;
  // Compiled from Expression and owned by the entry; null for an empty or unreadable one. A copy
  // holds none of its own until its node compiles it again.
  NOT_REFLECTED FConditionNode* Condition = nullptr;

  FGloamHIKConditionData() = default;
  FGloamHIKConditionData(const FGloamHIKConditionData& _Other);
  FGloamHIKConditionData(FGloamHIKConditionData&& _Other) noexcept;
  FGloamHIKConditionData& operator=(const FGloamHIKConditionData& _Other);
  FGloamHIKConditionData& operator=(FGloamHIKConditionData&& _Other) noexcept;
  ~FGloamHIKConditionData();
  void DestroyCondition();
};
DECLARE_STRUCT(FGloamHIKConditionData)

// Picks its active child by per-child conditions over the mesh's animation variables: the first
// whose value is at least 1 wins, blended to over its entry's time (at once while the node has just
// become relevant).
class UGloamAnimNodeHIKBlendByCondition : public UGloamAnimNodeHIKBlendList {
  DECLARE_CLASS(UGloamAnimNodeHIKBlendByCondition, UGloamAnimNodeHIKBlendList, 0, GloamGame)

public:
  typedef FGloamHIKConditionData ConditionData;
  // One per child, in child order (saved data may hold more).
  TArray<ConditionData> mConditions;

  void BeginDestroy() override;
  void Serialize(FArchive& Ar) override;
  void AddReferencedObjects(TArray<UObject*>& ObjectArray) override;
  void PostEditChange(FName _PropertyName) override;
  void InitHumanIK(USkeletalMeshComponent* _MeshComponent) override;
  void TickHumanIK(FLOAT _DeltaSeconds) override;
  FString GetNodeTitle() const override;
  void OnChildAdded() override;
  void OnChildRemoved(INT _Index) override;

  // Switches to the first child whose condition holds; _bInstant snaps to it.
  void EvaluateConditions(UBOOL _bInstant);
  // Compiles every entry's expression against the mesh's animation variables.
  void RebuildConditions();
  // Child i becomes "i : <entry i's name>".
  virtual void UpdateChildNames();

private:
  void DestroyConditions();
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
