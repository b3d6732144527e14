// The HumanIK blend nodes.
#include "GloamAnimNodeHumanIK.h"

#include "ConditionExpression.h"
#include "GloamAnimNodeBlendByValue.h"
#include "HumanIKEffectors.h"
#include "UnAnimBlackboard.h"
#include "UnArchive.h"
#include "UnClassBuilder.h"
#include "UnSkeletalMeshComponent.h"

#include <cstring>

// ---- MultiBlend ----

IMPLEMENT_CLASS(UGloamAnimNodeHIKMultiBlend) { PROPERTY(mBlendValue, CPF_Edit); }

// The scratch records are held by raw pointer and owned by this node, so they are freed here.
UGloamAnimNodeHIKMultiBlend::~UGloamAnimNodeHIKMultiBlend() {
  for (FHumanIKRecord* Record : mScratch) delete Record;
}

// Grows the list up to Index and keeps the records for later evaluations, so a returned record may
// hold old data and must be filled with CopyFrom() before use. Growth can move the pointers but
// not the records, so references from earlier calls stay valid.
FHumanIKRecord& UGloamAnimNodeHIKMultiBlend::Scratch(INT Index) {
  while (mScratch.Num() <= Index) mScratch.AddItem(new FHumanIKRecord());
  return *mScratch[Index];
}

// With no child above the threshold, Record stays as it came in. A single one works on Record
// directly, and its weight isn't applied: alone at 0.4 it still gives its full result. Two or more
// are evaluated apart and then blended in pairs.
void UGloamAnimNodeHIKMultiBlend::EvaluateHumanIK(FHumanIKRecord& Record) {
  mEvaluated.Reset();
  for (INT i = 0; i < Children.Num(); ++i) {
    if (GetHumanIKChild(i) && Children[i].Weight > ANIM_HUMANIK_RELEVANCE_THRESHOLD) mEvaluated.AddItem(i);
  }
  if (mEvaluated.Num() == 0) return;
  if (mEvaluated.Num() == 1) {
    EvaluateChild(GetHumanIKChild(mEvaluated[0]), Record);
    return;
  }
  for (INT j = 0; j < mEvaluated.Num(); ++j) {
    FHumanIKRecord& Copy = Scratch(j);
    // Every child starts from the same incoming record. Passing Record itself would let one
    // child's changes feed into the next.
    Copy.CopyFrom(Record);
    EvaluateChild(GetHumanIKChild(mEvaluated[j]), Copy);
  }
  // The slot after the children's results: with three children the results use 0 to 2 and Working
  // uses 3.
  FHumanIKRecord& Working = Scratch(mEvaluated.Num());
  Working.CopyFrom(Record);
  FLOAT Sum = 0.f;
  for (INT j = 0; j < mEvaluated.Num(); ++j) {
    const FLOAT ChildWeight = Children[mEvaluated[j]].Weight;
    Sum += ChildWeight;
    // Dividing by the running sum turns the pairwise blends into a normalised weighted mix.
    // Weights 0.5, 0.3 and 0.2 give fractions 1, 0.375 and 0.2; with linear blending the final
    // shares are again 0.5, 0.3 and 0.2.
    const FLOAT Fraction = ChildWeight / Sum;
    const FHumanIKRecord& Result = *mScratch[j];
    // The kit's quaternions are the engine's: the blend needs no change of convention.
    HIKBlendCharacterStates(Record.CharacterState, Working.CharacterState, Result.CharacterState, Fraction);
    HIKBlendEffectorSetStates(Record.EffectorSetState, Working.EffectorSetState, Result.EffectorSetState, Fraction);
    // The blend wrote to Record, so the result is copied back to be the first input of the next
    // round.
    Working.CopyFrom(Record);
  }
}

// Weight is both input and output. It is multiplied by the largest weight among the children that
// contain Descendant, then passed up through the first parent only. Starting at 1, a child weight
// of 0.5 here and 0.4 in a MultiBlend parent gives 0.2. If no child contains Descendant, it
// becomes 0.
void UGloamAnimNodeHIKMultiBlend::GetRelativeWeight(const UAnimNodeHumanIKBase* Descendant, FLOAT& Weight) const {
  FLOAT Best = 0.f;
  for (INT i = 0; i < Children.Num(); ++i) {
    const UAnimNodeHumanIKBase* Child = GetHumanIKChild(i);
    if (Child && Child->Contains(Descendant)) Best = Max(Best, Children[i].Weight * Weight);
  }
  Weight = Best;
  if (ParentNodes.Num() > 0) {
    if (const UAnimNodeHumanIKBase* Parent = Cast<UAnimNodeHumanIKBase>(ParentNodes[0])) {
      Parent->GetRelativeWeight(Descendant, Weight);
    }
  }
}

// The comparison is false for NaN, so NaN also ends up as 0.
FLOAT UGloamAnimNodeHIKMultiBlend::ClampBlendValue(FLOAT Value) { return Value > 0.f ? Min(Value, 1.f) : 0.f; }

// Truncation picks the lower of the two children the value lies between: four children at 0.5 give
// 1.5, so child 1. Without children the result can be 0 or -1, so check it before indexing.
INT UGloamAnimNodeHIKMultiBlend::GetLowerChild() const {
  return appTrunc((FLOAT)(Children.Num() - 1) * mBlendValue);
}

// Spreads the value over two neighbouring children whose weights add up to 1. With four children
// and 0.75, X is 2.25 and K is 2, so child 2 gets 0.75 and child 3 gets 0.25. At 1 the last child
// has full weight and no child K + 1 exists.
UBOOL UGloamAnimNodeHIKMultiBlend::SetBlendValue(FLOAT Value) {
  mBlendValue = ClampBlendValue(Value);
  const INT Num = Children.Num();
  if (Num == 0) return TRUE;
  const FLOAT X = (FLOAT)(Num - 1) * mBlendValue;
  const INT K = GetLowerChild();
  for (INT i = 0; i < Num; ++i) {
    if (i == K) {
      Children[i].Weight = 1.f - (X - (FLOAT)K);
    } else if (i == K + 1) {
      Children[i].Weight = X - (FLOAT)K;
    } else {
      Children[i].Weight = 0.f;
    }
  }
  return TRUE;
}

FString UGloamAnimNodeHIKMultiBlend::GetNodeTitle() const {
  const INT K = GetLowerChild();
  if (Children.Num() == 0 || !Children.IsValidIndex(K)) return FString::Printf(TEXT("%3.2f"), mBlendValue);
  return FString::Printf(TEXT("%3.2f %s(W:%3.2f)"), mBlendValue, *Children[K].Name.ToString(), Children[K].Weight);
}

// ---- BlendList ----

IMPLEMENT_CLASS(UGloamAnimNodeHIKBlendList) {
  PROPERTY(mActiveChildIndex, CPF_Edit);
  PROPERTY(mTargetWeights, CPF_Transient);
  PROPERTY(mBlendTimeToGo, CPF_Transient);
}

// Sets the target weights to 1 for the chosen child and 0 for the others. With a blend time of 0
// the weights jump there at once; otherwise they stay as they are and TickHumanIK() moves them.
void UGloamAnimNodeHIKBlendList::SetActiveChild(INT _Index, FLOAT _BlendTime) {
  // Without target weights the call has no effect, and mActiveChildIndex keeps its old value too.
  if (mTargetWeights.Num() == 0) return;
  if (!Children.IsValidIndex(_Index)) _Index = 0;
  // A node that isn't relevant, or has only just become so, switches at once instead of blending.
  if (!IsRelevant() || JustBecameRelevant()) _BlendTime = 0.f;
  if (_BlendTime > 0.f) {
    mActiveChildIndex = Clamp(mActiveChildIndex, 0, Children.Num() - 1);
    // Only the distance still to go takes time.
    if (Children[_Index].Anim == Children[mActiveChildIndex].Anim) {
      // Both slots hold the same node. If the active one is at full weight, the time becomes 0 and
      // the switch is immediate.
      _BlendTime *= 1.f - Children[mActiveChildIndex].Weight;
    } else {
      // A 0.4 second blend to a child already at 0.75 takes 0.1 seconds.
      _BlendTime *= 1.f - Children[_Index].Weight;
    }
  }
  for (INT i = 0; i < Children.Num(); ++i) {
    if (mTargetWeights.IsValidIndex(i)) mTargetWeights[i] = i == _Index ? 1.f : 0.f;
    if (_BlendTime == 0.f) Children[i].Weight = mTargetWeights.IsValidIndex(i) ? mTargetWeights[i] : 0.f;
  }
  mBlendTimeToGo = _BlendTime;
  mActiveChildIndex = _Index;
}

void UGloamAnimNodeHIKBlendList::InitHumanIK(USkeletalMeshComponent* _MeshComponent) {
  Super::InitHumanIK(_MeshComponent);
  // The targets must be sized before SetActiveChild(), which returns early while the list is
  // empty.
  mTargetWeights.Init(0.f, Children.Num());
  FLOAT Sum = 0.f;
  for (const FAnimBlendChild& Child : Children) {
    if (!Child.bIsAdditive) Sum += Child.Weight;
  }
  // Weights that already add up to more than the threshold are kept; additive children don't count
  // towards the sum. Otherwise the active child gets full weight.
  if (Sum <= ANIM_HUMANIK_RELEVANCE_THRESHOLD) SetActiveChild(mActiveChildIndex, 0.f);
}

void UGloamAnimNodeHIKBlendList::TickHumanIK(FLOAT _DeltaSeconds) {
  // Finishes at once a blend that was left partway when the node was last relevant.
  if (JustBecameRelevant() && Children.IsValidIndex(mActiveChildIndex) && Children[mActiveChildIndex].Weight != 1.f) {
    SetActiveChild(mActiveChildIndex, 0.f);
  }
  if (mBlendTimeToGo > 0.f) {
    if (_DeltaSeconds < mBlendTimeToGo) {
      for (INT i = 0; i < Children.Num() && i < mTargetWeights.Num(); ++i) {
        // Dividing by the time left gives a constant rate. From 0 to 1 with 0.2 seconds left, a
        // 0.05 second frame adds 0.25, and the next one, with 0.15 left, adds 0.25 again.
        Children[i].Weight += (mTargetWeights[i] - Children[i].Weight) / mBlendTimeToGo * _DeltaSeconds;
      }
      mBlendTimeToGo -= _DeltaSeconds;
    } else {
      // The last step copies the targets, so the weights end exactly on them without overshoot or
      // rounding error.
      mBlendTimeToGo = 0.f;
      for (INT i = 0; i < Children.Num() && i < mTargetWeights.Num(); ++i) Children[i].Weight = mTargetWeights[i];
    }
  }
  UAnimNodeHumanIKBase::TickHumanIK(_DeltaSeconds);
}

// Rounds to the nearest child, unlike GetLowerChild(): three children at 0.3 give 0.6, so child 1
// rather than child 0.
INT UGloamAnimNodeHIKBlendList::GetChildForBlendValue() const {
  return appRound((FLOAT)(Children.Num() - 1) * mBlendValue);
}

UBOOL UGloamAnimNodeHIKBlendList::SetBlendValue(FLOAT _Value) {
  mBlendValue = ClampBlendValue(_Value);
  if (Children.Num() > 0) {
    const INT Index = GetChildForBlendValue();
    // Acting only on a change of child keeps repeated calls with the same value from restarting
    // the blend.
    if (Index != mActiveChildIndex) SetActiveChild(Index, 0.1f);
  }
  return TRUE;
}

FString UGloamAnimNodeHIKBlendList::GetNodeTitle() const {
  const INT Index = GetChildForBlendValue();
  if (Children.Num() == 0 || !Children.IsValidIndex(Index)) return FString::Printf(TEXT("%3.2f"), mBlendValue);
  return FString::Printf(TEXT("%3.2f %s"), mBlendValue, *Children[Index].Name.ToString());
}

// This is the child being blended to, which may not yet have the largest weight.
UAnimNode* UGloamAnimNodeHIKBlendList::GetDominantChild() const {
  return Children.IsValidIndex(mActiveChildIndex) ? Children[mActiveChildIndex].Anim : nullptr;
}

void UGloamAnimNodeHIKBlendList::OnChildrenChanged() { mTargetWeights.Init(0.f, Children.Num()); }

// The child enters with weight 0, so adding it doesn't alter the current pose. The parent link
// made here is undone in OnChildRemoved().
INT UGloamAnimNodeHIKBlendList::AddBlendChild(UAnimNode* _Child, FName _Name) {
  const INT Index = AddChild(_Child, 0.f, FALSE, _Name);
  if (UAnimNodeHumanIKBase* HumanIK = Cast<UAnimNodeHumanIKBase>(_Child)) HumanIK->ParentNodes.AddItem(this);
  OnChildAdded();
  return Index;
}

void UGloamAnimNodeHIKBlendList::OnChildAdded() {
  while (mTargetWeights.Num() < Children.Num()) mTargetWeights.AddItem(0.f);
}

// Removes the child itself as well, so _Index must still refer to the list before removal. The
// parent link is cut first, while the entry can still be read.
void UGloamAnimNodeHIKBlendList::OnChildRemoved(INT _Index) {
  if (!Children.IsValidIndex(_Index)) return;
  if (UAnimNodeHumanIKBase* HumanIK = Cast<UAnimNodeHumanIKBase>(Children[_Index].Anim)) HumanIK->RemoveParentNode(this);
  Children.Remove(_Index);
  if (mTargetWeights.IsValidIndex(_Index)) mTargetWeights.Remove(_Index);
  // Keeps the index on the same child after the list closes up: active child 3 becomes 2 when
  // child 1 goes.
  if (mActiveChildIndex > _Index) --mActiveChildIndex;
  else if (mActiveChildIndex == _Index && Children.Num() > 0) SetActiveChild(0, 0.f);
  if (mActiveChildIndex >= Children.Num()) mActiveChildIndex = 0;
}

// ---- BlendByCondition ----

IMPLEMENT_STRUCT(FGloamHIKConditionData, GloamGame) {
  // The compiled Condition isn't among the properties; RebuildConditions() creates it again from
  // Expression.
  PROPERTY(Name, CPF_Edit);
  PROPERTY(Expression, CPF_Edit);
  PROPERTY(BlendTime, CPF_Edit);
}

IMPLEMENT_CLASS(UGloamAnimNodeHIKBlendByCondition) { PROPERTY(mConditions, CPF_Edit); }

// Condition is left out because each entry deletes its own; a shared pointer would be deleted
// twice. A copy needs RebuildConditions() before it can be evaluated.
FGloamHIKConditionData::FGloamHIKConditionData(const FGloamHIKConditionData& _Other)
    : Name(_Other.Name), Expression(_Other.Expression), BlendTime(_Other.BlendTime) {}

FGloamHIKConditionData::FGloamHIKConditionData(FGloamHIKConditionData&& _Other) noexcept
    : Name(std::move(_Other.Name)),
      Expression(std::move(_Other.Expression)),
      BlendTime(_Other.BlendTime),
      Condition(_Other.Condition) {
  // Ownership has moved, so the source must not delete the condition in its destructor.
  _Other.Condition = nullptr;
}

FGloamHIKConditionData& FGloamHIKConditionData::operator=(const FGloamHIKConditionData& _Other) {
  if (this == &_Other) return *this;
  // The old condition belongs to the expression about to be replaced. None takes its place until
  // the next rebuild.
  DestroyCondition();
  Name = _Other.Name;
  Expression = _Other.Expression;
  BlendTime = _Other.BlendTime;
  return *this;
}

FGloamHIKConditionData& FGloamHIKConditionData::operator=(FGloamHIKConditionData&& _Other) noexcept {
  if (this == &_Other) return *this;
  DestroyCondition();
  Name = std::move(_Other.Name);
  Expression = std::move(_Other.Expression);
  BlendTime = _Other.BlendTime;
  Condition = _Other.Condition;
  _Other.Condition = nullptr;
  return *this;
}

FGloamHIKConditionData::~FGloamHIKConditionData() { DestroyCondition(); }

void FGloamHIKConditionData::DestroyCondition() {
  delete Condition;
  Condition = nullptr;
}

// Looks the variable up by name on every evaluation. A missing table, an unknown name, an entry
// that isn't four bytes or an unhandled type all read as 0.
FLOAT FGloamAnimVariableSource::Evaluate(FConditionArgs* /*_Args*/) {
  if (!mTable) return 0.f;
  const INT Index = mTable->FindEntry(GetAnimInputKey(FName(*mName)));
  if (Index == INDEX_NONE) return 0.f;
  const FAnimBlackboardEntry& Entry = mTable->GetEntry(Index);
  if (Entry.Size != (INT)sizeof(DWORD)) return 0.f;
  const DWORD Bits = *mTable->Get<DWORD>(Entry.Offset);
  switch (Entry.ValueType) {
    case ANIMVALUE_Bool: return Bits != 0 ? 1.f : 0.f;
    // The cast to INT restores the sign: 0xFFFFFFFF reads as -1.
    case ANIMVALUE_Int: return (FLOAT)(INT)Bits;
    case ANIMVALUE_Float: {
      FLOAT Value;
      // Copies the bits rather than converting the number: 0x3F800000 becomes 1.0, where a cast
      // would give 1065353216.
      std::memcpy(&Value, &Bits, sizeof(Value));
      return Value;
    }
    // Written without a type (the meshes' own setters): a boolean or integer is an int32, the
    // rest floats.
    case ANIMVALUE_None: return FBlackboardResolver::ReadValue(Bits);
    default: return 0.f;
  }
}

// Names in an expression become nodes tied to this context's table, which therefore has to outlive
// the compiled condition.
FConditionNodePtr FGloamAnimVariableContext::CreateValueSource(const FString& _Name) {
  return FConditionNodePtr(new FGloamAnimVariableSource(mTable, _Name));
}

void UGloamAnimNodeHIKBlendByCondition::DestroyConditions() {
  for (ConditionData& Entry : mConditions) Entry.DestroyCondition();
}

void UGloamAnimNodeHIKBlendByCondition::BeginDestroy() {
  DestroyConditions();
  Super::BeginDestroy();
}

void UGloamAnimNodeHIKBlendByCondition::Serialize(FArchive& Ar) {
  Super::Serialize(Ar);
  // Only archives that collect object references go on to visit the objects used by the compiled
  // conditions; for others the work ends with Super.
  if (!Ar.IsObjectReferenceCollector()) return;
  TArray<UObject*> Referenced;
  for (ConditionData& Entry : mConditions) FGloamExpressionCompiler::ListReferencedObjects(Entry.Condition, Referenced);
  for (UObject*& Object : Referenced) Ar << Object;
}

void UGloamAnimNodeHIKBlendByCondition::AddReferencedObjects(TArray<UObject*>& ObjectArray) {
  Super::AddReferencedObjects(ObjectArray);
  TArray<UObject*> Referenced;
  for (ConditionData& Entry : mConditions) FGloamExpressionCompiler::ListReferencedObjects(Entry.Condition, Referenced);
  for (UObject* Object : Referenced) ObjectArray.AddUniqueItem(Object);
}

void UGloamAnimNodeHIKBlendByCondition::InitHumanIK(USkeletalMeshComponent* _MeshComponent) {
  Super::InitHumanIK(_MeshComponent);
  RebuildConditions();
}

// Conditions come first, so a blend they start already advances in this tick.
void UGloamAnimNodeHIKBlendByCondition::TickHumanIK(FLOAT _DeltaSeconds) {
  EvaluateConditions(JustBecameRelevant());
  Super::TickHumanIK(_DeltaSeconds);
}

// Entry i belongs to child i, and the first condition that holds wins, so the order of entries is
// their priority. If none holds, the active child stays.
void UGloamAnimNodeHIKBlendByCondition::EvaluateConditions(UBOOL _bInstant) {
  // Saved data may hold entries past the children: those name no child to switch to.
  const INT Count = Min(mConditions.Num(), Children.Num());
  for (INT Index = 0; Index < Count; ++Index) {
    FConditionNode* Condition = mConditions[Index].Condition;
    // A condition holds from 1 upwards; a result of 0.5 counts as false.
    if (!Condition || FGloamExpressionCompiler::Evaluate(Condition) < 1.f) continue;
    if (Index != mActiveChildIndex) SetActiveChild(Index, _bInstant ? 0.f : mConditions[Index].BlendTime);
    // Returns even when the child is already active, so that later entries can't take over from
    // it.
    return;
  }
}

void UGloamAnimNodeHIKBlendByCondition::RebuildConditions() {
  DestroyConditions();
  // The compiled nodes keep this pointer to the component's inputs, so conditions have to be
  // rebuilt for another component. Without a component, variables read as 0.
  FGloamAnimVariableContext Context(SkelComponent ? &SkelComponent->AnimTree.GetInputs() : nullptr);
  for (ConditionData& Entry : mConditions) {
    if (Entry.Expression.Len() > 0) Entry.Condition = FGloamExpressionCompiler::Compile(Entry.Expression, Context);
  }
}

void UGloamAnimNodeHIKBlendByCondition::UpdateChildNames() {
  for (INT Index = 0; Index < Children.Num() && Index < mConditions.Num(); ++Index) {
    const FString Wanted = FString::Printf(TEXT("%d : %s"), Index, *mConditions[Index].Name);
    if (!Children[Index].Name.ToString().Equals(Wanted)) Children[Index].Name = FName(*Wanted);
  }
}

FString UGloamAnimNodeHIKBlendByCondition::GetNodeTitle() const {
  if (!Children.IsValidIndex(mActiveChildIndex)) return FString();
  return FString::Printf(TEXT("%s"), *Children[mActiveChildIndex].Name.ToString());
}

void UGloamAnimNodeHIKBlendByCondition::PostEditChange(FName _PropertyName) {
  Super::PostEditChange(_PropertyName);
  if (_PropertyName == FName(TEXT("mConditions"))) {
    // An entry whose name another child carries takes that child's place.
    for (INT Child = 0; Child < Children.Num(); ++Child) {
      // Child names still carry the old order. If child 0 is "0 : Idle" and Idle is now entry 1,
      // children 0 and 1 trade places. This has to happen before UpdateChildNames() overwrites the
      // names.
      const FString ChildName = Children[Child].Name.ToString();
      for (INT Entry = 0; Entry < mConditions.Num() && Entry < Children.Num(); ++Entry) {
        if (Entry == Child || mConditions[Entry].Name.Len() == 0) continue;
        if (ChildName.InStr(mConditions[Entry].Name) == INDEX_NONE) continue;
        Exchange(Children[Child], Children[Entry]);
        break;
      }
    }
    UpdateChildNames();
  } else if (_PropertyName == FName(TEXT("Name")) || _PropertyName == FName(TEXT("Expression")) ||
             _PropertyName == FName(TEXT("BlendTime"))) {
    for (INT Entry = 0; Entry < mConditions.Num(); ++Entry) {
      for (INT Later = Entry + 1; Later < mConditions.Num(); ++Later) {
        if (!mConditions[Entry].Name.Equals(mConditions[Later].Name)) continue;
        // Of two equal names the earlier one changes: entries 0 and 2 both called Run become Run1
        // and Run. Distinct names let the matching above tell children apart.
        mConditions[Entry].Name = FString::Printf(TEXT("%s%d"), *mConditions[Entry].Name, Entry + 1);
        break;
      }
    }
    UpdateChildNames();
  } else {
    return;
  }
  RebuildConditions();
}

void UGloamAnimNodeHIKBlendByCondition::OnChildAdded() {
  // The new child is already the last in Children, so its index is Num() - 1. The clamp covers a
  // condition list that is shorter: four children and two entries insert at 2.
  mConditions.Insert(Clamp(Children.Num() - 1, 0, mConditions.Num()));
  RebuildConditions();
  Super::OnChildAdded();
}

void UGloamAnimNodeHIKBlendByCondition::OnChildRemoved(INT _Index) {
  if (_Index >= 0 && _Index < Children.Num() && mConditions.IsValidIndex(_Index)) {
    // Done before Super removes the child, while _Index still means the same position in both
    // lists.
    mConditions.Remove(_Index);
    RebuildConditions();
  }
  Super::OnChildRemoved(_Index);
}

// ---- BlendByInteger ----

IMPLEMENT_CLASS(UGloamAnimNodeHIKBlendByInteger) {
  // Child i stands for the value MinValue + i, and both ends count: 2 to 5 makes four children.
  PROPERTY(MinValue, CPF_Edit);
  PROPERTY(MaxValue, CPF_Edit);
  PROPERTY(mChildValues, CPF_Edit);
}

void UGloamAnimNodeHIKBlendByInteger::InitHumanIK(USkeletalMeshComponent* _MeshComponent) {
  Super::InitHumanIK(_MeshComponent);
  while (mChildValues.Num() < Children.Num()) mChildValues.AddItem(0);
  // Brings the list to one value per child: missing ones were added as 0, and surplus ones are cut
  // from the end.
  if (mChildValues.Num() > Children.Num()) mChildValues.Remove(Children.Num(), mChildValues.Num() - Children.Num());
}

FString UGloamAnimNodeHIKBlendByInteger::GetNodeTitle() const {
  const FString Name =
      Children.IsValidIndex(mActiveChildIndex) ? Children[mActiveChildIndex].Name.ToString() : FString();
  return FString::Printf(TEXT("%d %s"), mActiveChildIndex, *Name);
}

static UBOOL IsRangeProperty(FName _PropertyName) {
  return _PropertyName == FName(TEXT("MinValue")) || _PropertyName == FName(TEXT("MaxValue"));
}

// Records the children under their values while MinValue still has its old setting, so that
// PostEditChange() can put them back after the range has moved.
void UGloamAnimNodeHIKBlendByInteger::PreEditChange(FName _PropertyName) {
  Super::PreEditChange(_PropertyName);
  if (!IsRangeProperty(_PropertyName)) return;
  mEditSnapshot.Reset();
  for (INT i = 0; i < Children.Num(); ++i) {
    FEditEntry Entry;
    Entry.Value = MinValue + i;
    Entry.Name = Children[i].Name;
    Entry.Node = Children[i].Anim;
    Entry.ChildValue = mChildValues.IsValidIndex(i) ? mChildValues[i] : 0;
    mEditSnapshot.AddItem(Entry);
  }
}

void UGloamAnimNodeHIKBlendByInteger::PostEditChange(FName _PropertyName) {
  Super::PostEditChange(_PropertyName);
  if (!IsRangeProperty(_PropertyName)) return;
  SetActiveChild(0, 0.f);
  // Needed as well because SetActiveChild() may return without setting the index.
  mActiveChildIndex = 0;
  // Once the ends are in order, Count is at least 1.
  if (MaxValue < MinValue) Exchange(MinValue, MaxValue);
  const INT Count = MaxValue - MinValue + 1;
  Children.Empty();
  for (INT i = 0; i < Count; ++i) {
    FAnimBlendChild Child;
    Child.Name = FName(*FString::Printf(TEXT("%d"), MinValue + i));
    Child.Weight = i == 0 ? 1.f : 0.f;
    Children.AddItem(Child);
  }
  mTargetWeights.Init(0.f, Count);
  if (Count > 0) mTargetWeights[0] = 1.f;
  mChildValues.Init(0, Count);
  for (const FEditEntry& Entry : mEditSnapshot) {
    // Finds each child's new place by its value. When 0 to 2 becomes 1 to 3, the children for 1
    // and 2 move to indices 0 and 1, the one for 0 is dropped, and index 2 starts without a node.
    const INT Index = Entry.Value - MinValue;
    if (Children.IsValidIndex(Index)) {
      Children[Index].Name = Entry.Name;
      Children[Index].Anim = Entry.Node;
      mChildValues[Index] = Entry.ChildValue;
    } else if (UAnimNodeHumanIKBase* Dropped = Cast<UAnimNodeHumanIKBase>(Entry.Node)) {
      // A dropped node must lose its link to this parent; those put back keep theirs.
      Dropped->RemoveParentNode(this);
    }
  }
  mEditSnapshot.Reset();
}

// ---- BlendByEnum ----

IMPLEMENT_CLASS(UGloamAnimNodeHIKBlendByEnum) {
  PROPERTY(mEnum, CPF_Edit);
  PROPERTY(mEnumNames, CPF_Edit);
}
