// The blend lists that pick their child from a gameplay value in the input blackboard: a boolean,
// an integer (or enumeration value), a float against thresholds, or the first of a list of
// condition expressions that holds. Each keeps the transition list of its base in its last slot.
#pragma once

#include "ConditionExpression.h"
#include "GloamAnimNodeHandlers.h"

// ---- the boolean ----

struct FGloamBlendByBooleanConst : FGloamBlendListWithTransitionConst {
  TGloamAnimVarSetting<DWORD> Value;
  FLOAT BlendTime = 0.f;
};

struct FGloamBlendByBooleanInstance : FGloamBlendListWithTransitionInstance {
  // Only the low bit counts.
  TGloamAnimVarBinding<DWORD> Value;
};

class FGloamAnimNode_BlendByBooleanHandler
    : public TAnimNodeHandler<FGloamBlendByBooleanConst, FGloamBlendByBooleanInstance,
                              FGloamAnimNode_BlendListWithTransitionHandler> {
public:
  INT GetNodeTypeId() const override { return GLOAMANIMNODE_BlendByBoolean; }
  INT GetParentTypeId() const override { return GLOAMANIMNODE_BlendListWithTransition; }
  void CompileNode(const UAnimNode& Editor, FAnimTreeTemplate& Tree, FAnimNodeConst& Const,
                   FAnimNodeInstance& InstanceTemplate) const override;
  void InitInstance(FAnimTreeInstance& Tree, const FAnimNodeConst& Const, FAnimNodeInstance& Instance) const override;
  void ResetBindings(FAnimNodeInstance& Instance) const override { I(Instance).Value.Reset(); }
  void TickNode(FLOAT DeltaSeconds, FAnimTreeInstance& Tree, const FAnimNodeConst& Const,
                FAnimNodeInstance& Instance) const override;

  // A boolean variable: an integer's low bit, or a non-zero float (the meshes write booleans as
  // the floats 0 and 1).
  static UBOOL IsTrue(DWORD Bits);
};

// The value-driven lists' switch: only to a child that is not already active (or pending while a
// transition plays); at once under the no-blend flag.
void SwitchGloamValueBlend(const FGloamAnimNode_BlendListWithTransitionHandler& Handler, FAnimTreeInstance& Tree,
                           const FAnimNodeConst& Const, FAnimNodeInstance& Instance, INT Child, FLOAT BlendTime);

// ---- the integer and the enumeration ----

struct FGloamBlendByIntegerConst : FGloamBlendListWithTransitionConst {
  TGloamAnimVarSetting<INT> Value;
  // One per child; 0 where the editor's array is shorter.
  TArray<FLOAT> ChildBlendTimes;
};

struct FGloamBlendByIntegerInstance : FGloamBlendListWithTransitionInstance {
  TGloamAnimVarBinding<INT> Value;
};

class FGloamAnimNode_BlendByIntegerHandler
    : public TAnimNodeHandler<FGloamBlendByIntegerConst, FGloamBlendByIntegerInstance,
                              FGloamAnimNode_BlendListWithTransitionHandler> {
public:
  INT GetNodeTypeId() const override { return GLOAMANIMNODE_BlendByInteger; }
  INT GetParentTypeId() const override { return GLOAMANIMNODE_BlendListWithTransition; }
  void CompileNode(const UAnimNode& Editor, FAnimTreeTemplate& Tree, FAnimNodeConst& Const,
                   FAnimNodeInstance& InstanceTemplate) const override;
  void InitInstance(FAnimTreeInstance& Tree, const FAnimNodeConst& Const, FAnimNodeInstance& Instance) const override;
  void ResetBindings(FAnimNodeInstance& Instance) const override { I(Instance).Value.Reset(); }
  // A value outside the children (a negative one included) switches nothing; nor does an
  // unbound node, which stays on the child the tree starts it on.
  void TickNode(FLOAT DeltaSeconds, FAnimTreeInstance& Tree, const FAnimNodeConst& Const,
                FAnimNodeInstance& Instance) const override;
};

class FGloamAnimNode_BlendByEnumHandler : public FGloamAnimNode_BlendByIntegerHandler {
public:
  INT GetNodeTypeId() const override { return GLOAMANIMNODE_BlendByEnum; }
  INT GetParentTypeId() const override { return GLOAMANIMNODE_BlendByInteger; }
  void CompileNode(const UAnimNode& Editor, FAnimTreeTemplate& Tree, FAnimNodeConst& Const,
                   FAnimNodeInstance& InstanceTemplate) const override {
    CastChecked<UGloamAnimNode_BlendByEnum>(const_cast<UAnimNode*>(&Editor));
    FGloamAnimNode_BlendByIntegerHandler::CompileNode(Editor, Tree, Const, InstanceTemplate);
  }
};

// ---- the float ----

struct FGloamBlendByFloatConst : FGloamBlendListWithTransitionConst {
  TGloamAnimVarSetting<FLOAT> Value;
  INT InitialChild = 0;
  FLOAT BlendTimeUp = 0.f;
  FLOAT BlendTimeDown = 0.f;
  FLOAT SwitchPoint = 0.f;
  TArray<FLOAT> Thresholds;
};

struct FGloamBlendByFloatInstance : FGloamBlendListWithTransitionInstance {
  TGloamAnimVarBinding<FLOAT> Value;
  INT LastPick = 0;
};

class FGloamAnimNode_BlendByFloatHandler
    : public TAnimNodeHandler<FGloamBlendByFloatConst, FGloamBlendByFloatInstance,
                              FGloamAnimNode_BlendListWithTransitionHandler> {
public:
  INT GetNodeTypeId() const override { return GLOAMANIMNODE_BlendByFloat; }
  INT GetParentTypeId() const override { return GLOAMANIMNODE_BlendListWithTransition; }
  void CompileNode(const UAnimNode& Editor, FAnimTreeTemplate& Tree, FAnimNodeConst& Const,
                   FAnimNodeInstance& InstanceTemplate) const override;
  void InitInstance(FAnimTreeInstance& Tree, const FAnimNodeConst& Const, FAnimNodeInstance& Instance) const override;
  void ResetBindings(FAnimNodeInstance& Instance) const override { I(Instance).Value.Reset(); }
  // Without a regular child beside the transition slot's, or without a threshold between each
  // two children, the node does nothing at all (its children are not ticked either).
  void TickNode(FLOAT DeltaSeconds, FAnimTreeInstance& Tree, const FAnimNodeConst& Const,
                FAnimNodeInstance& Instance) const override;

  // The child for a value among NumRegular children: it moves up to a child only once the value
  // is SwitchPoint of the way through that child's range.
  static INT PickChild(FLOAT Value, const TArray<FLOAT>& Thresholds, INT NumRegular, FLOAT SwitchPoint);
};

// ---- the conditions ----

struct FGloamBlendConditionEntry {
  FString Condition;
  FLOAT BlendTime = 0.f;
};

struct FGloamBlendByConditionConst : FGloamBlendListWithTransitionConst {
  // One per child.
  TArray<FGloamBlendConditionEntry> Conditions;
  FName TriggerVariable;
};

struct FGloamBlendByConditionInstance : FGloamBlendListWithTransitionInstance {
  // One per child, owned; null where the child has no condition (or it did not compile). Copies
  // of the template share nothing: the template holds none.
  TArray<FConditionNode*> CompiledConditions;

  FGloamBlendByConditionInstance() = default;
  FGloamBlendByConditionInstance(const FGloamBlendByConditionInstance& Other);
  FGloamBlendByConditionInstance& operator=(const FGloamBlendByConditionInstance&) = delete;
  ~FGloamBlendByConditionInstance() { DestroyConditions(); }
  void DestroyConditions();
};

class FGloamAnimNode_BlendByConditionHandler
    : public TAnimNodeHandler<FGloamBlendByConditionConst, FGloamBlendByConditionInstance,
                              FGloamAnimNode_BlendListWithTransitionHandler> {
public:
  INT GetNodeTypeId() const override { return GLOAMANIMNODE_BlendByCondition; }
  INT GetParentTypeId() const override { return GLOAMANIMNODE_BlendListWithTransition; }
  void CompileNode(const UAnimNode& Editor, FAnimTreeTemplate& Tree, FAnimNodeConst& Const,
                   FAnimNodeInstance& InstanceTemplate) const override;
  // Compiles each child's condition against the tree's input blackboard.
  void InitInstance(FAnimTreeInstance& Tree, const FAnimNodeConst& Const, FAnimNodeInstance& Instance) const override;
  void TickNode(FLOAT DeltaSeconds, FAnimTreeInstance& Tree, const FAnimNodeConst& Const,
                FAnimNodeInstance& Instance) const override;
  void CollectReferences(TArray<UObject*>& Out, const FAnimNodeConst& Const,
                         const FAnimNodeInstance& Instance) const override;
};

// ---- the blackboard resolver ----

// Turns the identifiers of an animation condition into reads of the input blackboard's 4-byte
// variables (made there, zero, when missing). Evaluation needs the blackboard passed down as
// FGloamAnimConditionArgs.
class FBlackboardResolver : public FConditionIdentifierResolver {
public:
  FBlackboardResolver(FAnimTreeInstance& _Tree, const FAnimNodeConst& _Const) : mTree(_Tree), mConst(_Const) {}
  FConditionNodePtr ResolveIdentifier(const FString& _Text, INT _CursorPosition, FConditionTokenList& _List) override;

  // A variable's 4 bytes as a number: a boolean or integer is stored as an int32 (which reads as
  // a denormal float, or a NaN when negative), anything else as a float.
  static FLOAT ReadValue(DWORD _Bits);

private:
  FAnimTreeInstance& mTree;
  const FAnimNodeConst& mConst;
};

struct FGloamAnimConditionArgs : FConditionArgs {
  FAnimBlackboard* Inputs = nullptr;
};
