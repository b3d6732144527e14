// The engine's HumanIK nodes and the record they evaluate.
#include "UnAnimNodeHumanIK.h"

#include "HumanIK.h"
#include "HumanIKEffectors.h"
#include "UnClassBuilder.h"

// ---- the record ----

FHumanIKRecord::~FHumanIKRecord() {
  // A record that only borrows its states frees nothing. Move assignment and CopyFrom also call
  // this by hand to drop the old states before a new record is built in the same storage.
  if (!bOwnsStates) return;
  HIKDestroyCharacterState(CharacterState);
  HIKDestroyEffectorSetState(EffectorSetState);
}

FHumanIKRecord::FHumanIKRecord(FHumanIKRecord&& Other) noexcept
    : Character(Other.Character),
      CharacterState(Other.CharacterState),
      EffectorSetState(Other.EffectorSetState),
      Weight(Other.Weight),
      bOwnsStates(Other.bOwnsStates) {
  // Ownership passes with the pointers: once the flag is cleared, Other's destructor frees nothing
  // and the states are destroyed once. Character and Weight stay set in Other.
  Other.bOwnsStates = FALSE;
  Other.CharacterState = nullptr;
  Other.EffectorSetState = nullptr;
}

FHumanIKRecord& FHumanIKRecord::operator=(FHumanIKRecord&& Other) noexcept {
  // Without this test a self-move would destroy the states and then rebuild the record from its
  // own dead members.
  if (this == &Other) return *this;
  this->~FHumanIKRecord();
  new (this) FHumanIKRecord(static_cast<FHumanIKRecord&&>(Other));
  return *this;
}

// Makes a deep copy: the result gets state objects of its own even when this record only borrows,
// so it may outlive the originals. An invalid record yields a copy that carries just Character and
// Weight.
FHumanIKRecord FHumanIKRecord::Copy() const {
  FHumanIKRecord Result;
  Result.Character = Character;
  Result.Weight = Weight;
  if (!IsValid()) return Result;
  Result.CharacterState = HIKCreateCharacterState(Character);
  Result.EffectorSetState = HIKCreateEffectorSetState(Character);
  Result.bOwnsStates = TRUE;
  HIKCopyCharacterState(Result.CharacterState, CharacterState);
  HIKCopyEffectorSetState(Result.EffectorSetState, EffectorSetState);
  return Result;
}

// Allocates only when this record owns no states or belongs to another character, so repeated
// copies for one character reuse the same objects. A borrowing record first gets states of its
// own, and the borrowed ones are not overwritten.
void FHumanIKRecord::CopyFrom(const FHumanIKRecord& Source) {
  if (&Source == this) return;
  if (!bOwnsStates || Character != Source.Character) {
    this->~FHumanIKRecord();
    new (this) FHumanIKRecord();
    Character = Source.Character;
    if (Character) {
      CharacterState = HIKCreateCharacterState(Character);
      EffectorSetState = HIKCreateEffectorSetState(Character);
      bOwnsStates = TRUE;
    }
  }
  Weight = Source.Weight;
  HIKCopyCharacterState(CharacterState, Source.CharacterState);
  HIKCopyEffectorSetState(EffectorSetState, Source.EffectorSetState);
}

// Only the first scale component reaches the atom, so a non-uniform scale is reduced to its X
// value.
FBoneAtom FHumanIKRecord::GetEffector(INT Id) const {
  float T[4], Q[4], S[4];
  HIKGetEffectorTransform(Character, EffectorSetState, Id, T, Q, S);
  return FBoneAtom(FQuat(Q[0], Q[1], Q[2], Q[3]), FVector(T[0], T[1], T[2]), S[0]);
}

void FHumanIKRecord::SetEffectorTranslation(INT Id, const FVector& Translation) {
  const float T[4] = {Translation.X, Translation.Y, Translation.Z, 1.f};
  HIKSetEffectorTransform(Character, EffectorSetState, Id, T, nullptr, nullptr);
}

void FHumanIKRecord::SetEffectorRotation(INT Id, const FQuat& Rotation) {
  const float Q[4] = {Rotation.X, Rotation.Y, Rotation.Z, Rotation.W};
  HIKSetEffectorTransform(Character, EffectorSetState, Id, nullptr, Q, nullptr);
}

FLOAT FHumanIKRecord::GetEffectorParameter(INT Id, INT Parameter) const {
  return HIKGetEffectorParameter(Character, EffectorSetState, Id, Parameter);
}

void FHumanIKRecord::SetEffectorParameter(INT Id, INT Parameter, FLOAT Value) {
  HIKSetEffectorParameter(Character, EffectorSetState, Id, Parameter, Value);
}

// ---- the base ----

IMPLEMENT_CLASS(UAnimNodeHumanIKBase) {
  PROPERTY(NodeWeight, CPF_Transient);
  PROPERTY_INT(HumanIKFlags, CPF_Transient);
  PROPERTY_INT(RelevanceFlags, CPF_Transient);
  PROPERTY(ParentNodes, CPF_Transient);
}

// Only a HumanIK child gets a link back to this node. Adding the same child twice stores this
// parent twice; RemoveParentNode takes out both entries.
INT UAnimNodeHumanIKBase::AddHumanIKChild(UAnimNode* Child, FLOAT Weight, FName Name) {
  const INT Index = AddChild(Child, Weight, FALSE, Name);
  if (UAnimNodeHumanIKBase* HumanIK = Cast<UAnimNodeHumanIKBase>(Child)) HumanIK->ParentNodes.AddItem(this);
  OnChildrenChanged();
  return Index;
}

void UAnimNodeHumanIKBase::RemoveParentNode(UAnimNodeBlendBase* Parent) {
  // Runs backwards because Remove closes the gap: counting up would skip the entry that slides
  // into slot i.
  for (INT i = ParentNodes.Num() - 1; i >= 0; --i) {
    if (ParentNodes[i] == Parent) ParentNodes.Remove(i);
  }
}

// Gives null both for an index out of range and for a child of another class, so callers skip
// either with one test.
UAnimNodeHumanIKBase* UAnimNodeHumanIKBase::GetHumanIKChild(INT Index) const {
  return Children.IsValidIndex(Index) ? Cast<UAnimNodeHumanIKBase>(Children[Index].Anim) : nullptr;
}

void UAnimNodeHumanIKBase::InitHumanIK(USkeletalMeshComponent* MeshComponent) {
  // Set before the children are visited, so it also serves as the visited mark: a loop back to
  // this node finds the same component and stops.
  SkelComponent = MeshComponent;
  HumanIKFlags |= HIKNODEF_FirstEvaluation;
  for (INT i = 0; i < Children.Num(); ++i) {
    UAnimNodeHumanIKBase* Child = GetHumanIKChild(i);
    // A node shared by two parents is set up once.
    if (Child && Child->SkelComponent != MeshComponent) Child->InitHumanIK(MeshComponent);
  }
}

void UAnimNodeHumanIKBase::ResetHumanIK() {
  HumanIKFlags |= HIKNODEF_FirstEvaluation;
  for (INT i = 0; i < Children.Num(); ++i) {
    if (UAnimNodeHumanIKBase* Child = GetHumanIKChild(i)) Child->ResetHumanIK();
  }
}

void UAnimNodeHumanIKBase::TickHumanIK(FLOAT DeltaSeconds) {
  for (INT i = 0; i < Children.Num(); ++i) {
    UAnimNodeHumanIKBase* Child = GetHumanIKChild(i);
    if (!Child) continue;
    const UBOOL bRelevant = IsRelevant() && Children[i].Weight > ANIM_HUMANIK_RELEVANCE_THRESHOLD;
    // Read before the flags are overwritten, since JustBecameRelevant is set only when relevance
    // goes from off to on.
    const UBOOL bWasRelevant = Child->IsRelevant();
    Child->RelevanceFlags = bRelevant ? (HIKRELEVANCE_Relevant | (bWasRelevant ? 0u : HIKRELEVANCE_JustBecameRelevant))
                                      : 0u;
    if (bRelevant) Child->TickHumanIK(DeltaSeconds);
  }
}

// The child can still see the first-evaluation flag while it evaluates, as it is cleared
// afterwards. At a NodeWeight of zero it stays up, so the first evaluation that counts is the
// first one with some weight.
void UAnimNodeHumanIKBase::EvaluateChild(UAnimNodeHumanIKBase* Child, FHumanIKRecord& Record) {
  Child->EvaluateHumanIK(Record);
  if (Child->NodeWeight > 0.f) Child->HumanIKFlags &= ~HIKNODEF_FirstEvaluation;
}

// Nothing is mixed here: the first child above the threshold gets the record, even if a later one
// weighs more. With no such child the record stays as it came.
void UAnimNodeHumanIKBase::EvaluateHumanIK(FHumanIKRecord& Record) {
  for (INT i = 0; i < Children.Num(); ++i) {
    UAnimNodeHumanIKBase* Child = GetHumanIKChild(i);
    if (Child && Children[i].Weight > ANIM_HUMANIK_RELEVANCE_THRESHOLD) {
      EvaluateChild(Child, Record);
      return;
    }
  }
}

// Weight is both input and result. Among the children that contain Descendant the largest product
// wins: an incoming 0.5 with links of 0.4 and 0.8 gives 0.4. A node that is not found gives 0, and
// the node itself leaves Weight unchanged.
void UAnimNodeHumanIKBase::GetRelativeWeight(const UAnimNodeHumanIKBase* Descendant, FLOAT& Weight) const {
  if (Descendant == this) return;
  FLOAT Best = 0.f;
  for (INT i = 0; i < Children.Num(); ++i) {
    const UAnimNodeHumanIKBase* Child = GetHumanIKChild(i);
    if (Child && Child->Contains(Descendant)) Best = Max(Best, Children[i].Weight * Weight);
  }
  Weight = Best;
}

UAnimNode* UAnimNodeHumanIKBase::GetDominantChild() const {
  INT Best = INDEX_NONE;
  for (INT i = 0; i < Children.Num(); ++i) {
    // The strict comparison keeps the earlier child on a tie.
    if (Best == INDEX_NONE || Children[i].Weight > Children[Best].Weight) Best = i;
  }
  return Best == INDEX_NONE ? nullptr : Children[Best].Anim;
}

// Only HumanIK nodes are expanded. A plain node directly below one is found, but whatever hangs
// under that plain node is not.
UBOOL UAnimNodeHumanIKBase::Contains(const UAnimNode* Node) const {
  if (Node == this) return TRUE;
  // Trees are shallow; a visited list keeps shared nodes and loops from repeating.
  TArray<const UAnimNodeHumanIKBase*> Pending;
  TArray<const UAnimNodeHumanIKBase*> Seen;
  Pending.AddItem(this);
  while (Pending.Num() > 0) {
    const UAnimNodeHumanIKBase* Current = Pending.Pop();
    if (Seen.FindItemIndex(Current) != INDEX_NONE) continue;
    Seen.AddItem(Current);
    for (const FAnimBlendChild& Child : Current->Children) {
      if (Child.Anim == Node) return TRUE;
      if (const UAnimNodeHumanIKBase* HumanIK = Cast<UAnimNodeHumanIKBase>(Child.Anim)) Pending.AddItem(HumanIK);
    }
  }
  return FALSE;
}

// ---- the controller ----

IMPLEMENT_CLASS(UAnimNodeHumanIKController) {
  PROPERTY(TargetWeight, CPF_Transient);
  PROPERTY(BlendTimeToGo, CPF_Transient);
}

void UAnimNodeHumanIKController::StartBlend(FLOAT Target, FLOAT BlendTime) {
  // Zero or negative time jumps to the target and cancels a fade under way.
  if (BlendTime <= 0.f) {
    NodeWeight = TargetWeight = Target;
    BlendTimeToGo = 0.f;
    return;
  }
  // Repeating a request during its fade changes nothing, so it can be made every frame without
  // stretching the fade; a different positive BlendTime is ignored as well.
  if (TargetWeight == Target && BlendTimeToGo > 0.f) return;
  // BlendTime is the time for a full fade between 0 and 1. From a NodeWeight of 0.25, BlendIn(0.4)
  // leaves 0.4 * 0.75 = 0.3 seconds.
  TargetWeight = Target;
  // The time left is the share of the way still to go.
  BlendTimeToGo = BlendTime * Abs(Target - NodeWeight);
  if (BlendTimeToGo <= 0.f) NodeWeight = Target;
}

void UAnimNodeHumanIKController::BlendIn(FLOAT BlendTime) { StartBlend(1.f, BlendTime); }

void UAnimNodeHumanIKController::BlendOut(FLOAT BlendTime) { StartBlend(0.f, BlendTime); }

void UAnimNodeHumanIKController::ResetHumanIK() {
  Super::ResetHumanIK();
  BlendTimeToGo = 0.f;
  // A reset finishes the fade at its target instead of undoing it.
  NodeWeight = TargetWeight;
}

void UAnimNodeHumanIKController::TickHumanIK(FLOAT DeltaSeconds) {
  if (BlendTimeToGo > 0.f && DeltaSeconds > 0.f) {
    // The last step assigns the target, so the weight lands on it exactly, without rounding or
    // overshoot.
    if (DeltaSeconds >= BlendTimeToGo) {
      NodeWeight = TargetWeight;
      BlendTimeToGo = 0.f;
    } else {
      // Taking the elapsed share of the remaining time keeps the fade linear. At 0.25 with 0.3
      // seconds to go, a step of 0.1 adds 0.75 / 3 and gives 0.5; the next adds 0.5 / 2 and gives
      // 0.75.
      NodeWeight += (TargetWeight - NodeWeight) * (DeltaSeconds / BlendTimeToGo);
      BlendTimeToGo -= DeltaSeconds;
    }
  }
  Super::TickHumanIK(DeltaSeconds);
}

void UAnimNodeHumanIKController::EvaluateHumanIK(FHumanIKRecord& Record) {
  // The children fill the record first, so PreEvaluateHumanIK works on their result.
  Super::EvaluateHumanIK(Record);
  PreEvaluateHumanIK(Record);
}

// ---- the effector set ----

IMPLEMENT_CLASS(UAnimNodeHumanIKEffectorSet) {}

// The values go in after the child has evaluated, so they replace its settings for the listed
// effectors. If an effector is listed twice, the later entry wins.
void UAnimNodeHumanIKEffectorSet::EvaluateHumanIK(FHumanIKRecord& Record) {
  Super::EvaluateHumanIK(Record);
  for (const FHumanIKEffectorValue& Value : Values) {
    Record.SetEffectorTranslation(Value.EffectorId, Value.Translation);
    Record.SetEffectorRotation(Value.EffectorId, Value.Rotation);
    Record.SetEffectorParameter(Value.EffectorId, HIKParameter_TranslationReach, Value.TranslationReach);
    Record.SetEffectorParameter(Value.EffectorId, HIKParameter_RotationReach, Value.RotationReach);
    Record.SetEffectorParameter(Value.EffectorId, HIKParameter_Pull, Value.Pull);
    Record.SetEffectorParameter(Value.EffectorId, HIKParameter_Resist, Value.Resist);
  }
}
