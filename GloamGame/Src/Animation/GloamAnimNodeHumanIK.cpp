// The HumanIK blend nodes.
#include "GloamAnimNodeHumanIK.h"

#include "HumanIKEffectors.h"
#include "UnClassBuilder.h"

// ---- MultiBlend ----

IMPLEMENT_CLASS(UGloamAnimNodeHIKMultiBlend) { PROPERTY(mBlendValue, CPF_Edit); }

UGloamAnimNodeHIKMultiBlend::~UGloamAnimNodeHIKMultiBlend() {
  for (FHumanIKRecord* Record : mScratch) delete Record;
}

FHumanIKRecord& UGloamAnimNodeHIKMultiBlend::Scratch(INT Index) {
  while (mScratch.Num() <= Index) mScratch.AddItem(new FHumanIKRecord());
  return *mScratch[Index];
}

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
    Copy.CopyFrom(Record);
    EvaluateChild(GetHumanIKChild(mEvaluated[j]), Copy);
  }
  FHumanIKRecord& Working = Scratch(mEvaluated.Num());
  Working.CopyFrom(Record);
  FLOAT Sum = 0.f;
  for (INT j = 0; j < mEvaluated.Num(); ++j) {
    const FLOAT ChildWeight = Children[mEvaluated[j]].Weight;
    Sum += ChildWeight;
    const FLOAT Fraction = ChildWeight / Sum;
    const FHumanIKRecord& Result = *mScratch[j];
    // The kit's quaternions are the engine's: the blend needs no change of convention.
    HIKBlendCharacterStates(Record.CharacterState, Working.CharacterState, Result.CharacterState, Fraction);
    HIKBlendEffectorSetStates(Record.EffectorSetState, Working.EffectorSetState, Result.EffectorSetState, Fraction);
    Working.CopyFrom(Record);
  }
}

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

FLOAT UGloamAnimNodeHIKMultiBlend::ClampBlendValue(FLOAT Value) { return Value > 0.f ? Min(Value, 1.f) : 0.f; }

INT UGloamAnimNodeHIKMultiBlend::GetLowerChild() const {
  return appTrunc((FLOAT)(Children.Num() - 1) * mBlendValue);
}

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

void UGloamAnimNodeHIKBlendList::SetActiveChild(INT _Index, FLOAT _BlendTime) {
  if (mTargetWeights.Num() == 0) return;
  if (!Children.IsValidIndex(_Index)) _Index = 0;
  if (!IsRelevant() || JustBecameRelevant()) _BlendTime = 0.f;
  if (_BlendTime > 0.f) {
    mActiveChildIndex = Clamp(mActiveChildIndex, 0, Children.Num() - 1);
    // Only the distance still to go takes time.
    if (Children[_Index].Anim == Children[mActiveChildIndex].Anim) {
      _BlendTime *= 1.f - Children[mActiveChildIndex].Weight;
    } else {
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
  mTargetWeights.Init(0.f, Children.Num());
  FLOAT Sum = 0.f;
  for (const FAnimBlendChild& Child : Children) {
    if (!Child.bIsAdditive) Sum += Child.Weight;
  }
  if (Sum <= ANIM_HUMANIK_RELEVANCE_THRESHOLD) SetActiveChild(mActiveChildIndex, 0.f);
}

void UGloamAnimNodeHIKBlendList::TickHumanIK(FLOAT _DeltaSeconds) {
  if (JustBecameRelevant() && Children.IsValidIndex(mActiveChildIndex) && Children[mActiveChildIndex].Weight != 1.f) {
    SetActiveChild(mActiveChildIndex, 0.f);
  }
  if (mBlendTimeToGo > 0.f) {
    if (_DeltaSeconds < mBlendTimeToGo) {
      for (INT i = 0; i < Children.Num() && i < mTargetWeights.Num(); ++i) {
        Children[i].Weight += (mTargetWeights[i] - Children[i].Weight) / mBlendTimeToGo * _DeltaSeconds;
      }
      mBlendTimeToGo -= _DeltaSeconds;
    } else {
      mBlendTimeToGo = 0.f;
      for (INT i = 0; i < Children.Num() && i < mTargetWeights.Num(); ++i) Children[i].Weight = mTargetWeights[i];
    }
  }
  UAnimNodeHumanIKBase::TickHumanIK(_DeltaSeconds);
}

INT UGloamAnimNodeHIKBlendList::GetChildForBlendValue() const {
  return appRound((FLOAT)(Children.Num() - 1) * mBlendValue);
}

UBOOL UGloamAnimNodeHIKBlendList::SetBlendValue(FLOAT _Value) {
  mBlendValue = ClampBlendValue(_Value);
  if (Children.Num() > 0) {
    const INT Index = GetChildForBlendValue();
    if (Index != mActiveChildIndex) SetActiveChild(Index, 0.1f);
  }
  return TRUE;
}

FString UGloamAnimNodeHIKBlendList::GetNodeTitle() const {
  const INT Index = GetChildForBlendValue();
  if (Children.Num() == 0 || !Children.IsValidIndex(Index)) return FString::Printf(TEXT("%3.2f"), mBlendValue);
  return FString::Printf(TEXT("%3.2f %s"), mBlendValue, *Children[Index].Name.ToString());
}

UAnimNode* UGloamAnimNodeHIKBlendList::GetDominantChild() const {
  return Children.IsValidIndex(mActiveChildIndex) ? Children[mActiveChildIndex].Anim : nullptr;
}

void UGloamAnimNodeHIKBlendList::OnChildrenChanged() { mTargetWeights.Init(0.f, Children.Num()); }

// ---- BlendByInteger ----

IMPLEMENT_CLASS(UGloamAnimNodeHIKBlendByInteger) {
  PROPERTY(MinValue, CPF_Edit);
  PROPERTY(MaxValue, CPF_Edit);
  PROPERTY(mChildValues, CPF_Edit);
}

void UGloamAnimNodeHIKBlendByInteger::InitHumanIK(USkeletalMeshComponent* _MeshComponent) {
  Super::InitHumanIK(_MeshComponent);
  while (mChildValues.Num() < Children.Num()) mChildValues.AddItem(0);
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
  mActiveChildIndex = 0;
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
    const INT Index = Entry.Value - MinValue;
    if (Children.IsValidIndex(Index)) {
      Children[Index].Name = Entry.Name;
      Children[Index].Anim = Entry.Node;
      mChildValues[Index] = Entry.ChildValue;
    } else if (UAnimNodeHumanIKBase* Dropped = Cast<UAnimNodeHumanIKBase>(Entry.Node)) {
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
