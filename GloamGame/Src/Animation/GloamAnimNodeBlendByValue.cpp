/*
 * Blend list nodes that choose their child from a blackboard value: a boolean, an integer, a float
 * against thresholds, or the first condition that holds. CompileNode copies the editor settings
 * into the const record, InitInstance binds the variable or parses the conditions, and TickNode
 * picks a child, requests a switch if needed and lets the shared transition list advance the
 * blend. The boolean and integer nodes request through a common helper, while the float and
 * condition nodes decide for themselves. The resolver at the end of the value code turns names in
 * a condition into blackboard reads.
 */
#include "GloamAnimNodeBlendByValue.h"

#include "UnAnimBlackboard.h"
#include "UnAnimTree.h"

#include <cstring>

// ---- the switch every value-driven list shares ----

void SwitchGloamValueBlend(const FGloamAnimNode_BlendListWithTransitionHandler& Handler, FAnimTreeInstance& Tree,
                           const FAnimNodeConst& Const, FAnimNodeInstance& Instance, INT Child, FLOAT BlendTime) {
  const FGloamBlendListWithTransitionInstance& List = static_cast<const FGloamBlendListWithTransitionInstance&>(Instance);
  UBOOL bSwitch = FALSE;
  // The wanted child is compared with where the list is heading: the active child when settled,
  // the pending one while a transition plays. During a transition the active index is the
  // transition slot, so comparing with that would repeat the request each tick, and asking again
  // for the pending child makes SetActiveChild cut the transition short.
  if (List.TransitionState == 0) {
    bSwitch = Child != List.ActiveChildIndex;
  } else if (List.TransitionState == 1) {
    bSwitch = Child != (List.PendingChild == GLOAMANIM_NoChild ? INDEX_NONE : (INT)List.PendingChild);
  }
  if (!bSwitch) return;
  Handler.SetActiveChild(Tree, Const, Instance, Child, (Instance.Flags & ANIMNODEF_NoBlend) ? 0.f : BlendTime);
}

// ---- the boolean ----

UBOOL FGloamAnimNode_BlendByBooleanHandler::IsTrue(DWORD Bits) {
  // The bits may hold an integer or a float. Integer 1 passes by its lowest bit; 1.0f is
  // 0x3F800000, whose lowest bit is clear but whose exponent is 127, so it passes as a normal
  // float. Zero fails both tests, and so does integer 2.
  const DWORD Exponent = (Bits >> 23) & 0xFFu;
  return (Bits & 1u) != 0 || (Exponent != 0 && Exponent != 0xFFu);
}

void FGloamAnimNode_BlendByBooleanHandler::CompileNode(const UAnimNode& Editor, FAnimTreeTemplate& Tree,
                                                       FAnimNodeConst& Const, FAnimNodeInstance& InstanceTemplate) const {
  const UGloamAnimNode_BlendByBoolean& Blend =
      *CastChecked<UGloamAnimNode_BlendByBoolean>(const_cast<UAnimNode*>(&Editor));
  FGloamAnimNode_BlendListWithTransitionHandler::CompileNode(Editor, Tree, Const, InstanceTemplate);
  FGloamBlendByBooleanConst& Record = C(Const);
  Record.Value = TGloamAnimVarSetting<DWORD>{Blend.VariableName, Blend.bDefaultValue ? 1u : 0u};
  Record.BlendTime = Blend.BlendTime;
  I(InstanceTemplate).Value.Compile(Record.Value);
}

void FGloamAnimNode_BlendByBooleanHandler::InitInstance(FAnimTreeInstance& Tree, const FAnimNodeConst& Const,
                                                        FAnimNodeInstance& Instance) const {
  FGloamAnimNode_BlendListWithTransitionHandler::InitInstance(Tree, Const, Instance);
  I(Instance).Value.Bind(Tree, Const, C(Const).Value);
}

void FGloamAnimNode_BlendByBooleanHandler::TickNode(FLOAT DeltaSeconds, FAnimTreeInstance& Tree,
                                                    const FAnimNodeConst& Const, FAnimNodeInstance& Instance) const {
  FGloamBlendByBooleanInstance& Blend = I(Instance);
  // Without a variable there is no value to follow: the node stays where the tree starts it.
  if (Blend.Value.Read(Tree)) {
    // The result doubles as the child index, 0 for false and 1 for true. Storing it over the raw
    // bits does no harm, as IsTrue gives the same answer for it again.
    Blend.Value.Value = IsTrue(Blend.Value.Value) ? 1u : 0u;
    SwitchGloamValueBlend(*this, Tree, Const, Instance, (INT)Blend.Value.Value, C(Const).BlendTime);
  }
  // The base ticks whether or not a switch was requested, because it advances running blends and
  // ends transitions.
  FGloamAnimNode_BlendListWithTransitionHandler::TickNode(DeltaSeconds, Tree, Const, Instance);
}

// ---- the integer and the enumeration ----

void FGloamAnimNode_BlendByIntegerHandler::CompileNode(const UAnimNode& Editor, FAnimTreeTemplate& Tree,
                                                       FAnimNodeConst& Const, FAnimNodeInstance& InstanceTemplate) const {
  const UGloamAnimNode_BlendByInteger& Blend =
      *CastChecked<UGloamAnimNode_BlendByInteger>(const_cast<UAnimNode*>(&Editor));
  FGloamAnimNode_BlendListWithTransitionHandler::CompileNode(Editor, Tree, Const, InstanceTemplate);
  FGloamBlendByIntegerConst& Record = C(Const);
  Record.Value = TGloamAnimVarSetting<INT>{Blend.VariableName, Blend.DefaultValue};
  Record.ChildBlendTimes.Empty();
  // The times are padded or cut to one per child, so an index that is valid for the children is
  // valid here too. Children without an authored time get 0, which is a cut.
  for (INT Child = 0; Child < Const.NumChildren; ++Child) {
    Record.ChildBlendTimes.AddItem(Child < Blend.ChildBlendTimes.Num() ? Blend.ChildBlendTimes[Child] : 0.f);
  }
  I(InstanceTemplate).Value.Compile(Record.Value);
}

void FGloamAnimNode_BlendByIntegerHandler::InitInstance(FAnimTreeInstance& Tree, const FAnimNodeConst& Const,
                                                        FAnimNodeInstance& Instance) const {
  I(Instance).Value.Bind(Tree, Const, C(Const).Value);
  FGloamAnimNode_BlendListWithTransitionHandler::InitInstance(Tree, Const, Instance);
}

void FGloamAnimNode_BlendByIntegerHandler::TickNode(FLOAT DeltaSeconds, FAnimTreeInstance& Tree,
                                                    const FAnimNodeConst& Const, FAnimNodeInstance& Instance) const {
  FGloamBlendByIntegerInstance& Blend = I(Instance);
  // An unbound variable or a value outside the children leaves the current child playing. With
  // four children, both -1 and 4 change nothing.
  const UBOOL bBound = Blend.Value.Read(Tree);
  const INT Value = Blend.Value.Value;
  // Script may write any integer: only a child of the node is a choice.
  if (bBound && Value >= 0 && Value < Const.NumChildren) {
    const TArray<FLOAT>& Times = C(Const).ChildBlendTimes;
    SwitchGloamValueBlend(*this, Tree, Const, Instance, Value, Value < Times.Num() ? Times[Value] : 0.f);
  }
  FGloamAnimNode_BlendListWithTransitionHandler::TickNode(DeltaSeconds, Tree, Const, Instance);
}

// ---- the float ----

void FGloamAnimNode_BlendByFloatHandler::CompileNode(const UAnimNode& Editor, FAnimTreeTemplate& Tree,
                                                     FAnimNodeConst& Const, FAnimNodeInstance& InstanceTemplate) const {
  const UGloamAnimNode_BlendByFloat& Blend = *CastChecked<UGloamAnimNode_BlendByFloat>(const_cast<UAnimNode*>(&Editor));
  FGloamAnimNode_BlendListWithTransitionHandler::CompileNode(Editor, Tree, Const, InstanceTemplate);
  FGloamBlendByFloatConst& Record = C(Const);
  Record.Value = TGloamAnimVarSetting<FLOAT>{Blend.VariableName, Blend.DefaultValue};
  Record.InitialChild = Blend.InitialChild;
  Record.BlendTimeUp = Blend.BlendTimeUp;
  Record.BlendTimeDown = Blend.BlendTimeDown;
  Record.SwitchPoint = Blend.SwitchPoint;
  Record.Thresholds = Blend.Thresholds;
  FGloamBlendByFloatInstance& Template = I(InstanceTemplate);
  Template.Value.Compile(Record.Value);
  // TickNode requests a switch only when the pick differs from LastPick, so the configured initial
  // child counts as already chosen on the first tick.
  Template.LastPick = Blend.InitialChild;
}

void FGloamAnimNode_BlendByFloatHandler::InitInstance(FAnimTreeInstance& Tree, const FAnimNodeConst& Const,
                                                      FAnimNodeInstance& Instance) const {
  I(Instance).Value.Bind(Tree, Const, C(Const).Value);
  FGloamAnimNode_BlendListWithTransitionHandler::InitInstance(Tree, Const, Instance);
}

// Finds the band the value falls in, then uses SwitchPoint to decide between that band's child and
// the one below. With thresholds 10, 20, 30, three regular children and a switch point of 0.5, a
// value of 14 lands in band 1 at 0.4 and steps down to child 0, while 16 is at 0.6 and stays at
// child 1. NumRegular must be at least 1, and the thresholds should ascend.
INT FGloamAnimNode_BlendByFloatHandler::PickChild(FLOAT Value, const TArray<FLOAT>& Thresholds, INT NumRegular,
                                                  FLOAT SwitchPoint) {
  INT Pick = NumRegular - 1;
  // The last regular child is not tested, since it takes whatever lies above the earlier
  // thresholds. Its own threshold is still needed as the upper end of the fraction below.
  for (INT k = 0; k < NumRegular - 1; ++k) {
    if (Value <= Thresholds[k]) {
      Pick = k;
      break;
    }
  }
  if (Pick > 0) {
    const FLOAT Through = (Value - Thresholds[Pick - 1]) / (Thresholds[Pick] - Thresholds[Pick - 1]);
    // A value exactly at the switch point steps down. The negated test sends a NaN fraction the
    // same way: a NaN value matches no threshold, starts at the last child and ends one below it.
    if (!(SwitchPoint < Through)) --Pick;
  }
  return Pick;
}

void FGloamAnimNode_BlendByFloatHandler::TickNode(FLOAT DeltaSeconds, FAnimTreeInstance& Tree,
                                                  const FAnimNodeConst& Const, FAnimNodeInstance& Instance) const {
  const FGloamBlendByFloatConst& Record = C(Const);
  const INT N = Const.NumChildren;
  // The last child slot is kept for transitions, so three children means two regular ones.
  // PickChild may read a threshold for each regular child, hence the N - 1 entries required.
  if (N < 3 || Record.Thresholds.Num() < N - 1) return;
  FGloamBlendByFloatInstance& Blend = I(Instance);
  // While a transition plays the old value is kept, so the pick stays the same and a changing
  // variable cannot interrupt it.
  if (Blend.TransitionState != 1) Blend.Value.Read(Tree);
  const INT Pick = PickChild(Blend.Value.Value, Record.Thresholds, N - 1, Record.SwitchPoint);
  if (Pick != Blend.LastPick) {
    // The direction is judged against LastPick and not the active index, which during a transition
    // is the transition slot.
    FLOAT BlendTime = Pick < Blend.LastPick ? Record.BlendTimeDown : Record.BlendTimeUp;
    if (Instance.Flags & ANIMNODEF_NoBlend) BlendTime = 0.f;
    SetActiveChild(Tree, Const, Instance, Pick, BlendTime);
    Blend.LastPick = Pick;
  }
  FGloamAnimNode_BlendListWithTransitionHandler::TickNode(DeltaSeconds, Tree, Const, Instance);
}

// ---- the blackboard resolver ----

namespace {

// A leaf of a parsed condition that reads one blackboard variable. The offset is found once at
// parse time; the name is kept only for AppendText. Evaluate casts its arguments without a check,
// so it must be given an FGloamAnimConditionArgs, as the condition node's TickNode does. Without
// arguments, inputs or an entry the variable counts as 0.
class FBlackboardVariableNode : public FConditionNode {
public:
  FBlackboardVariableNode(const FString& _Name, INT _Offset) : mName(_Name), mOffset(_Offset) {}
  FLOAT Evaluate(FConditionArgs* _Args) override {
    FGloamAnimConditionArgs* Args = static_cast<FGloamAnimConditionArgs*>(_Args);
    const DWORD* Bits = Args && Args->Inputs ? Args->Inputs->Get<DWORD>(mOffset) : nullptr;
    return Bits ? FBlackboardResolver::ReadValue(*Bits) : 0.f;
  }
  void AppendText(FString& _Text) const override { _Text += mName; }

private:
  FString mName;
  INT mOffset;
};

}  // namespace

// Blackboard entries carry no type here, so the exponent bits decide. A zero exponent means a
// small integer: 5 gives 5.0. A full exponent with the sign bit means a negative integer:
// 0xFFFFFFFD gives -3.0. Anything else is taken as a float, so 0x3FC00000 gives 1.5. Integers from
// -8388608 to 8388607 are therefore read as integers, while 8388608 already has a float's
// exponent.
FLOAT FBlackboardResolver::ReadValue(DWORD _Bits) {
  const DWORD Exponent = (_Bits >> 23) & 0xFFu;
  if (Exponent == 0 || (Exponent == 0xFFu && (_Bits & 0x80000000u))) return (FLOAT)(INT)_Bits;
  FLOAT Value;
  // Copying the bytes reinterprets the bits without breaking the language's aliasing rules.
  std::memcpy(&Value, &_Bits, sizeof(Value));
  return Value;
}

// Only the offset of the binding is kept, because the created node reads the inputs itself at each
// evaluation. A name that gets no offset yields null, not a node that reads a wrong place.
FConditionNodePtr FBlackboardResolver::ResolveIdentifier(const FString& _Text, INT, FConditionTokenList&) {
  const DWORD Zero = 0;
  FAnimInputBinding Binding;
  Binding.Bind(mTree, mConst, FName(*_Text), (INT)sizeof(Zero), &Zero);
  if (Binding.Offset == INDEX_NONE) return nullptr;
  return FConditionNodePtr(new FBlackboardVariableNode(_Text, Binding.Offset));
}

// ---- the conditions ----

FGloamBlendByConditionInstance::FGloamBlendByConditionInstance(const FGloamBlendByConditionInstance& Other)
    : FGloamBlendListWithTransitionInstance(Other) {}

// The instance owns these raw pointers. That is why the copy constructor passes on only the base
// part: copying the list as well would make two instances delete the same nodes. Emptying the list
// afterwards makes a second call harmless.
void FGloamBlendByConditionInstance::DestroyConditions() {
  for (FConditionNode*& Condition : CompiledConditions) {
    delete Condition;
    Condition = nullptr;
  }
  CompiledConditions.Empty();
}

void FGloamAnimNode_BlendByConditionHandler::CompileNode(const UAnimNode& Editor, FAnimTreeTemplate& Tree,
                                                         FAnimNodeConst& Const,
                                                         FAnimNodeInstance& InstanceTemplate) const {
  const UGloamAnimNode_BlendByCondition& Blend =
      *CastChecked<UGloamAnimNode_BlendByCondition>(const_cast<UAnimNode*>(&Editor));
  FGloamAnimNode_BlendListWithTransitionHandler::CompileNode(Editor, Tree, Const, InstanceTemplate);
  FGloamBlendByConditionConst& Record = C(Const);
  Record.Conditions.Empty();
  // Every child gets an entry, a default one if nothing was authored, so that entry and child
  // indices agree.
  for (INT Child = 0; Child < Const.NumChildren; ++Child) {
    FGloamBlendConditionEntry Entry;
    if (Child < Blend.ChildConditions.Num()) {
      Entry.Condition = Blend.ChildConditions[Child].Condition;
      Entry.BlendTime = Blend.ChildConditions[Child].BlendTime;
    }
    Record.Conditions.AddItem(Entry);
  }
  Record.TriggerVariable = Blend.TriggerVariable.Len() ? FName(*Blend.TriggerVariable) : FName(NAME_None);
}

void FGloamAnimNode_BlendByConditionHandler::InitInstance(FAnimTreeInstance& Tree, const FAnimNodeConst& Const,
                                                          FAnimNodeInstance& Instance) const {
  FGloamAnimNode_BlendListWithTransitionHandler::InitInstance(Tree, Const, Instance);
  FGloamBlendByConditionInstance& Blend = I(Instance);
  // An instance can be initialised again. Without this the old conditions would leak, and the new
  // ones would be appended behind them at indices that no longer match the children.
  Blend.DestroyConditions();
  FBlackboardResolver Resolver(Tree, Const);
  for (const FGloamBlendConditionEntry& Entry : C(Const).Conditions) {
    // An empty condition still adds a null to the list, which keeps the later indices in step with
    // the children; TickNode skips it.
    FConditionNode* Compiled = nullptr;
    if (Entry.Condition.Len()) {
      FConditionTokenList Tokens;
      TokenizeCondition(Tokens, Entry.Condition);
      // release() hands the parsed tree to the list, and DestroyConditions deletes it later.
      Compiled = ParseCondition(Resolver, Tokens).release();
    }
    Blend.CompiledConditions.AddItem(Compiled);
  }
}

void FGloamAnimNode_BlendByConditionHandler::TickNode(FLOAT DeltaSeconds, FAnimTreeInstance& Tree,
                                                      const FAnimNodeConst& Const, FAnimNodeInstance& Instance) const {
  FGloamBlendByConditionInstance& Blend = I(Instance);
  const FGloamBlendByConditionConst& Record = C(Const);
  FGloamAnimConditionArgs Args;
  Args.Inputs = &Tree.GetInputs();
  INT Chosen = INDEX_NONE;
  // Child order is priority: the first condition reaching 1 wins and later ones are not evaluated.
  // A result of 0.5 does not count as true. If none holds, no switch is requested.
  for (INT Child = 0; Child < Blend.CompiledConditions.Num(); ++Child) {
    FConditionNode* Condition = Blend.CompiledConditions[Child];
    if (Condition && Condition->Evaluate(&Args) >= 1.f) {
      Chosen = Child;
      break;
    }
  }
  // The trigger is consumed whether or not a condition holds.
  INT Trigger = 0;
  if (!Record.TriggerVariable.IsNone()) {
    const DWORD Key = ResolveAnimInputKey(Record.TriggerVariable, *Const.SubTreePath);
    FAnimBlackboard& Inputs = Tree.GetInputs();
    const INT Entry = Key ? Inputs.FindEntry(Key) : INDEX_NONE;
    // The size is checked before the entry is read and zeroed as an INT; an entry of another size
    // is left alone and counts as no trigger.
    if (Entry != INDEX_NONE && Inputs.GetEntry(Entry).Size == (INT)sizeof(INT)) {
      INT* Value = Inputs.Get<INT>(Inputs.GetEntry(Entry).Offset);
      Trigger = *Value;
      *Value = 0;
    }
  }
  if (Chosen != INDEX_NONE) {
    UBOOL bSwitch = FALSE;
    if (Blend.TransitionState == 0) {
      // When the list is settled, a trigger requests the chosen child even if it is already
      // active. During a transition the trigger has no say, though it has been consumed by then.
      bSwitch = Chosen != Blend.ActiveChildIndex || Trigger != 0;
    } else if (Blend.TransitionState == 1) {
      bSwitch = Chosen != (Blend.PendingChild == GLOAMANIM_NoChild ? INDEX_NONE : (INT)Blend.PendingChild);
    }
    if (bSwitch) {
      const FLOAT BlendTime = (Instance.Flags & ANIMNODEF_NoBlend) ? 0.f : Record.Conditions[Chosen].BlendTime;
      SetActiveChild(Tree, Const, Instance, Chosen, BlendTime);
    }
  }
  FGloamAnimNode_BlendListWithTransitionHandler::TickNode(DeltaSeconds, Tree, Const, Instance);
}

// The compiled conditions can refer to objects of their own, so they are reported in addition to
// what the base class reports.
void FGloamAnimNode_BlendByConditionHandler::CollectReferences(TArray<UObject*>& Out, const FAnimNodeConst& Const,
                                                               const FAnimNodeInstance& Instance) const {
  FGloamAnimNode_BlendListWithTransitionHandler::CollectReferences(Out, Const, Instance);
  for (FConditionNode* Condition : I(Instance).CompiledConditions) {
    if (Condition) Condition->CollectReferences(Out);
  }
}
