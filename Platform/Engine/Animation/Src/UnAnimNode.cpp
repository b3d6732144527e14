// The editor objects of animation trees.
#include "UnAnimNode.h"

#include "UnAnimTree.h"
#include "UnClassBuilder.h"

// Registers the properties of the animation tree's editor nodes with the reflection system and
// gives some kinds their first child slots. Code that walks a tree asks each node for its children
// through GetChildSources, so it need not know how a kind stores them. UAnimTree compiles itself
// when its template is first asked for and then hands out the same one. The search by name works
// on the editor nodes and needs no compiled tree.
IMPLEMENT_ENUM(EAnimBlendType, Engine, "ABT_Linear", "ABT_Cubic", "ABT_Sinusoidal", "ABT_EaseInOutExponent2",
               "ABT_EaseInOutExponent3", "ABT_EaseInOutExponent4", "ABT_EaseInOutExponent5", "ABT_MAX")

IMPLEMENT_CLASS(UAnimNode) {
  PROPERTY(NodeName, CPF_Edit);
  PROPERTY(mInputKeyName, CPF_Edit);
  PROPERTY_BOOL(bListenToInput, CPF_Edit);
  PROPERTY_BOOL(bPublishState, CPF_Edit);
}

IMPLEMENT_STRUCT(FAnimBlendChild, Engine) {
  PROPERTY(Name);
  PROPERTY(Anim);
  PROPERTY(Weight);
  PROPERTY_BOOL(bIsAdditive);
}

IMPLEMENT_STRUCT(FAnimNodeExportEntry, Engine) {
  PROPERTY(Name);
  PROPERTY(Value);
  PROPERTY(Flags);
}

IMPLEMENT_CLASS(UAnimNodeBlendBase) {
  PROPERTY(Children, CPF_Edit);
  PROPERTY_ENUM(BlendType, EAnimBlendType, CPF_Edit);
  PROPERTY_BOOL(bRestartChildren, CPF_Edit);
  PROPERTY(mRootMotionSourceChild, CPF_Edit);
  PROPERTY_BOOL(bMarkHeaviestChild, CPF_Edit);
  PROPERTY(mExportEntries, CPF_Edit);
}

void UAnimNodeBlendBase::GetChildSources(TArray<FAnimNodeChildSource>& Out) const {
  // Empty slots are passed on too, so a position in Out matches the child's index in Children when
  // Out starts empty.
  for (const FAnimBlendChild& Child : Children) {
    FAnimNodeChildSource Source;
    Source.Node = Child.Anim;
    Source.Name = Child.Name;
    Source.Weight = Child.Weight;
    Source.bAdditive = Child.bIsAdditive;
    Out.AddItem(Source);
  }
}

// Always appends and returns the new slot's index; it does not fill an empty slot that a
// constructor made.
INT UAnimNodeBlendBase::AddChild(UAnimNode* Child, FLOAT Weight, UBOOL bAdditive, FName Name) {
  FAnimBlendChild Slot;
  Slot.Name = Name;
  Slot.Anim = Child;
  Slot.Weight = Weight;
  Slot.bIsAdditive = bAdditive ? 1 : 0;
  return Children.AddItem(Slot);
}

IMPLEMENT_CLASS(UAnimNodeBlend) {
  PROPERTY(Child2Weight, CPF_Edit);
  PROPERTY(Child2WeightTarget, CPF_Edit);
  PROPERTY(BlendTimeToGo, CPF_Edit);
}

UAnimNodeBlend::UAnimNodeBlend() {
  // Both slots exist from the start, so they are filled by index; AddChild would make a third.
  Children.Add(2);
  Children[0].Name = FName(TEXT("Child1"));
  Children[1].Name = FName(TEXT("Child2"));
}

IMPLEMENT_CLASS(UAnimNodeBlendPerBone) {
  PROPERTY(BranchStartBoneName, CPF_Edit);
  PROPERTY_BOOL(bForceLocalSpaceBlend, CPF_Edit);
}

IMPLEMENT_CLASS(UAnimNodeMirror) { PROPERTY_BOOL(bEnableMirroring, CPF_Edit); }

UAnimNodeMirror::UAnimNodeMirror() {
  Children.Add(1);
  Children[0].Name = FName(TEXT("Child"));
  // The only child has nothing to share the weight with, so it starts at full weight.
  Children[0].Weight = 1.f;
}

IMPLEMENT_CLASS(UAnimNodeBlendList) {
  PROPERTY(ActiveChildIndex, CPF_Edit);
  PROPERTY_BOOL(bPlayActiveChild, CPF_Edit);
}

IMPLEMENT_CLASS(UAnimNodeSlot) {}

IMPLEMENT_CLASS(UAnimNodeSequence) {
  PROPERTY(AnimSeqName, CPF_Edit);
  PROPERTY(Rate, CPF_Edit);
  PROPERTY_BOOL(bPlaying, CPF_Edit);
  PROPERTY_BOOL(bLooping, CPF_Edit);
  PROPERTY_BOOL(bCauseActorAnimPlay, CPF_Edit);
  PROPERTY_BOOL(bCauseActorAnimEnd, CPF_Edit);
  PROPERTY_BOOL(bResetOnBecomeRelevant, CPF_Edit);
  PROPERTY(CurrentTime, CPF_Edit);
  PROPERTY(NotifyWeightThreshold, CPF_Edit);
  PROPERTY(EarlyAnimEndTime, CPF_Edit);
}

IMPLEMENT_CLASS(UAnimTree) { PROPERTY_BOOL(bExtendNameFromOwner, CPF_Edit); }

UAnimTree::UAnimTree() {
  Children.Add(1);
  Children[0].Name = FName(TEXT("Animation"));
  Children[0].Weight = 1.f;
}

std::shared_ptr<const FAnimTreeTemplate> UAnimTree::GetCompiledTree() {
  // A tree that is already compiled is not compiled again here, even if its nodes were edited
  // since. If Compile gives null, the next call tries again.
  if (!Compiled) Compiled = FAnimTreeTemplate::Compile(this);
  return Compiled;
}

namespace {

// Searches depth first and tests a node before its children, so of several nodes with the name,
// the first on that path wins. A node shared by two parents may be visited twice. A None name
// finds the first node that has no name.
UAnimNode* FindAnimNodeByNameBelow(UAnimNode* _Node, FName _Name, INT _Depth) {
  // The root is depth 0, so 65 levels are searched. The limit also ends the walk when links form a
  // cycle, and the null test covers empty child slots.
  if (!_Node || _Depth > 64) return nullptr;
  if (_Node->NodeName == _Name) return _Node;
  TArray<FAnimNodeChildSource> Children;
  _Node->GetChildSources(Children);
  for (const FAnimNodeChildSource& Child : Children) {
    if (UAnimNode* Found = FindAnimNodeByNameBelow(Child.Node, _Name, _Depth + 1)) return Found;
  }
  return nullptr;
}

}  // namespace

UAnimNode* FindAnimNodeByName(UAnimNode* _Root, FName _Name) { return FindAnimNodeByNameBelow(_Root, _Name, 0); }
