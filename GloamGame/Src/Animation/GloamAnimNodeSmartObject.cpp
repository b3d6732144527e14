/*
 * Chooses which child animation a smart object, or the character using it, shows. The object and
 * interactant blends read a state id and a force flag from the tree's inputs on each tick and pass
 * them to the shared SelectState, which finds the child of that name and starts the blend. The
 * third blend asks the owning NPC whether it is interacting and picks child 0 or 1 directly. All
 * of them choose before the transition handler's tick, so that tick already works with the new
 * child. The base pose output is the reference pose until bActive is set.
 */
#include "GloamAnimNodeSmartObject.h"

#include "GloamPawn_NPC.h"

#include "UnAnimBlackboard.h"
#include "UnAnimSequence.h"
#include "UnAnimTree.h"
#include "UnComponent.h"
#include "UnObjPackage.h"

namespace {

// _OutNode is written even when the answer is false: it is INDEX_NONE for a bad index, but may be
// a valid node of another type.
UBOOL IsSequenceChild(FAnimTreeInstance& _Tree, const FAnimNodeConst& _Const, INT _Child, INT& _OutNode) {
  _OutNode = _Child >= 0 && _Child < _Const.NumChildren ? _Const.Children[_Child].Node : INDEX_NONE;
  return _OutNode != INDEX_NONE && _Tree.GetHandler(_OutNode).IsNodeOfType(ANIMNODE_Sequence);
}

// The sequence node shows its last frame (its first when it plays backwards), without notifies.
void JumpToLastFrame(FAnimTreeInstance& _Tree, INT _Node) {
  FAnimSequenceInstance& Sequence = static_cast<FAnimSequenceInstance&>(_Tree.GetInstance(_Node));
  if (!Sequence.Sequence) return;
  Sequence.CurrentTime = Sequence.Rate < 0.f ? 0.f : Sequence.Sequence->SequenceLength;
}

template <class T> UBOOL ReadInput(FAnimTreeInstance& _Tree, const TCHAR* _Name, T& _Out) {
  const DWORD Key = GetAnimInputKey(FName(_Name));
  // A key of 0 is treated as no input, so the store is not queried with it.
  return Key != 0 && _Tree.GetInputs().Read(Key, &_Out, (INT)sizeof(T));
}

}  // namespace

template <class T> T GetSmartObjectAnimValue(FAnimTreeInstance& _Tree, const TCHAR* _Name) {
  T Value{};
  // A failed read returns a fresh default instead of Value, so the result does not depend on what
  // the read left there.
  return ReadInput(_Tree, _Name, Value) ? Value : T{};
}
// The template's body is only in this source file, so other files can link just the types
// instantiated here. A new value type needs its own line.
template FName GetSmartObjectAnimValue<FName>(FAnimTreeInstance&, const TCHAR*);
template INT GetSmartObjectAnimValue<INT>(FAnimTreeInstance&, const TCHAR*);

// ---- the base ----

void FGloamAnimNode_SmartObjectBaseHandler::CompileNode(const UAnimNode& Editor, FAnimTreeTemplate& Tree,
                                                        FAnimNodeConst& Const, FAnimNodeInstance& InstanceTemplate) const {
  const UGloamAnimNode_SmartObjectBase& Node = *CastChecked<UGloamAnimNode_SmartObjectBase>(const_cast<UAnimNode*>(&Editor));
  FGloamAnimNode_BlendListWithTransitionHandler::CompileNode(Editor, Tree, Const, InstanceTemplate);
  FGloamSmartObjectBlendConst& Record = C(Const);
  Record.ChildNames.Empty();
  // Names are stored in child order, unnamed children included, so an index found in ChildNames is
  // also the child index.
  for (INT Child = 0; Child < Const.NumChildren; ++Child) Record.ChildNames.AddItem(Const.Children[Child].Name);
  Record.SwitchBlendTime = Node.SwitchBlendTime;
  // The no-state child plays until a state arrives.
  Record.ActiveChildIndex = Const.NumChildren > 1 ? Const.NumChildren - 2 : 0;
  FGloamSmartObjectBlendInstance& Template = I(InstanceTemplate);
  Template.bActive = FALSE;
  Template.bPreview = FALSE;
  Template.LastStateId = FName();
}

void FGloamAnimNode_SmartObjectBaseHandler::InitInstance(FAnimTreeInstance& Tree, const FAnimNodeConst& Const,
                                                         FAnimNodeInstance& Instance) const {
  FGloamAnimNode_BlendListWithTransitionHandler::InitInstance(Tree, Const, Instance);
  FGloamSmartObjectBlendInstance& Node = I(Instance);
  const UObject* Mesh = Tree.GetMeshComponent();
  const UObject* Outer = Mesh ? Mesh->GetOuter() : nullptr;
  // A mesh whose outer is a package itself, not an actor or other object, counts as a preview.
  Node.bPreview = Outer && Outer->IsA(UPackage::StaticClass());
  // A preview shows its states at once.
  if (Node.bPreview) Node.bActive = TRUE;
}

void FGloamAnimNode_SmartObjectBaseHandler::EmitPoseCommands(PoseProgram& Program, FAnimTreeInstance& Tree,
                                                             const FAnimNodeConst& Const, FAnimNodeInstance& Instance,
                                                             UBOOL& bOutHasRootMotion,
                                                             TArray<FAnimCurveKey>& OutCurveKeys) const {
  // Before a state has been chosen the children are not evaluated. The reference pose stands in,
  // and root motion is reported as absent.
  if (I(Instance).bActive) {
    FGloamAnimNode_BlendListWithTransitionHandler::EmitPoseCommands(Program, Tree, Const, Instance, bOutHasRootMotion,
                                                                     OutCurveKeys);
    return;
  }
  bOutHasRootMotion = FALSE;
  Program.PushRefPose();
}

FLOAT FGloamAnimNode_SmartObjectBaseHandler::GetSwitchTime(const FAnimNodeConst& Const,
                                                           const FAnimNodeInstance& Instance) const {
  const FGloamSmartObjectBlendInstance& Node = I(Instance);
  const FGloamSmartObjectBlendConst& Record = C(Const);
  // The first state after inactivity appears without a blend, since there is no earlier pose of
  // this node to blend from.
  if (!Node.bActive || (Instance.Flags & ANIMNODEF_NoBlend)) return 0.f;
  const INT Active = Node.ActiveChildIndex;
  // Looks at the child being left, not the one being entered, so SelectState has to ask before it
  // switches. Leaving an unnamed child is a cut.
  const UBOOL bNamed = Active >= 0 && Active < Record.ChildNames.Num() && !Record.ChildNames[Active].IsNone();
  return bNamed ? Record.SwitchBlendTime : 0.f;
}

// Returns TRUE only when a switch was made, which the interactant blend uses to decide whether a
// force was consumed. An empty id leaves the current state alone.
UBOOL FGloamAnimNode_SmartObjectBaseHandler::SelectState(FAnimTreeInstance& Tree, const FAnimNodeConst& Const,
                                                         FAnimNodeInstance& Instance, FName _Id, INT _Force,
                                                         UBOOL /*_bObjectBlend*/) const {
  FGloamSmartObjectBlendInstance& Node = I(Instance);
  if (_Id.IsNone()) return FALSE;
  // Repeating the current id does nothing, so ticking with an unchanged input neither restarts the
  // blend nor applies _Force again. While the node is inactive the same id is accepted once more.
  if (Node.bActive && _Id == Node.LastStateId) return FALSE;
  const TArray<FName>& Names = C(Const).ChildNames;
  INT Found = INDEX_NONE;
  for (INT Child = 0; Child < Names.Num() && Found == INDEX_NONE; ++Child) {
    // If two children share a name, the first one wins.
    if (Names[Child] == _Id) Found = Child;
  }
  if (Found == INDEX_NONE) {
    // Whoever waits for that state's animation is released at once.
    FAnimNotifyEventRecord Record;
    Record.Kind = ANIMEVENT_End;
    Record.MeshComponent = Tree.GetMeshComponent();
    Record.EventName = _Id;
    Record.Values[0] = Const.NodeIndex;
    DispatchSequenceEvent(Record);
    // LastStateId and the active child stay as they were, so the previous state goes on showing.
    return FALSE;
  }
  Node.LastStateId = _Id;
  // Must be read before SetActiveChild and before bActive is set, because it depends on the
  // outgoing child and on whether anything was active.
  const FLOAT BlendTime = GetSwitchTime(Const, Instance);
  SetActiveChild(Tree, Const, Instance, Found, BlendTime);
  Node.bActive = TRUE;
  INT SequenceNode = INDEX_NONE;
  // A sequence by float has no position of its own here yet: it shows its last frame too.
  if (_Force && IsSequenceChild(Tree, Const, Found, SequenceNode)) JumpToLastFrame(Tree, SequenceNode);
  return TRUE;
}

// ---- the object blend ----

void FGloamAnimNode_SmartObjectBlendHandler::CompileNode(const UAnimNode& Editor, FAnimTreeTemplate& Tree,
                                                         FAnimNodeConst& Const, FAnimNodeInstance& InstanceTemplate) const {
  CastChecked<UGloamAnimNode_SmartObjectBlend>(const_cast<UAnimNode*>(&Editor));
  FGloamAnimNode_SmartObjectBaseHandler::CompileNode(Editor, Tree, Const, InstanceTemplate);
}

void FGloamAnimNode_SmartObjectBlendHandler::TickNode(FLOAT DeltaSeconds, FAnimTreeInstance& Tree,
                                                      const FAnimNodeConst& Const, FAnimNodeInstance& Instance) const {
  const FName Id = GetSmartObjectAnimValue<FName>(Tree, GLOAMSO_ObjectAnimStateId);
  const INT Force = GetSmartObjectAnimValue<INT>(Tree, GLOAMSO_ObjectForceLastAnimFrame);
  // The object's force input is read but not cleared here, so UpdateChildRelevance stays suspended
  // until the input goes back to 0.
  SelectState(Tree, Const, Instance, Id, Force, TRUE);
  FGloamAnimNode_BlendListWithTransitionHandler::TickNode(DeltaSeconds, Tree, Const, Instance);
}

void FGloamAnimNode_SmartObjectBlendHandler::UpdateChildRelevance(FAnimTreeInstance& Tree, const FAnimNodeConst& Const,
                                                                  FAnimNodeInstance& Instance) const {
  // A forced last frame must not be restarted by the weight it gains.
  if (GetSmartObjectAnimValue<INT>(Tree, GLOAMSO_ObjectForceLastAnimFrame) != 0) return;
  FGloamAnimNode_SmartObjectBaseHandler::UpdateChildRelevance(Tree, Const, Instance);
}

// ---- the interactant blend ----

void FGloamAnimNode_SmartObjectInteractantBlendHandler::CompileNode(const UAnimNode& Editor, FAnimTreeTemplate& Tree,
                                                                    FAnimNodeConst& Const,
                                                                    FAnimNodeInstance& InstanceTemplate) const {
  CastChecked<UGloamAnimNode_SmartObjectInteractantBlend>(const_cast<UAnimNode*>(&Editor));
  FGloamAnimNode_SmartObjectBaseHandler::CompileNode(Editor, Tree, Const, InstanceTemplate);
}

void FGloamAnimNode_SmartObjectInteractantBlendHandler::InitInstance(FAnimTreeInstance& Tree, const FAnimNodeConst& Const,
                                                                     FAnimNodeInstance& Instance) const {
  FGloamAnimNode_SmartObjectBaseHandler::InitInstance(Tree, Const, Instance);
  FGloamSmartObjectBlendInstance& Node = I(Instance);
  // With no remembered state, the first id that arrives counts as new even in a preview, which is
  // already active.
  Node.LastStateId = FName();
  INT SequenceNode = INDEX_NONE;
  // Outside a preview, child 0 is rewound to its start if it is a sequence.
  if (!Node.bActive && IsSequenceChild(Tree, Const, 0, SequenceNode)) {
    static_cast<FAnimSequenceInstance&>(Tree.GetInstance(SequenceNode)).CurrentTime = 0.f;
  }
}

void FGloamAnimNode_SmartObjectInteractantBlendHandler::TickNode(FLOAT DeltaSeconds, FAnimTreeInstance& Tree,
                                                                 const FAnimNodeConst& Const,
                                                                 FAnimNodeInstance& Instance) const {
  FGloamSmartObjectBlendInstance& Node = I(Instance);
  // Under the no-blend flag the user's tree chooses again, at once.
  if ((Instance.Flags & ANIMNODEF_NoBlend) && !Node.bPreview) Node.bActive = FALSE;
  const FName Id = GetSmartObjectAnimValue<FName>(Tree, GLOAMSO_InteractantAnimStateId);
  const INT Force = GetSmartObjectAnimValue<INT>(Tree, GLOAMSO_InteractantForceLastAnimFrame);
  // A force counts for one successful switch. The gained children are dropped and the input is set
  // to 0, so later reads see no force and UpdateChildRelevance does its normal work again. If the
  // id was empty, unknown or unchanged, the force stays pending.
  if (SelectState(Tree, Const, Instance, Id, Force, FALSE) && Force) {
    Node.GainedChildren.Reset();
    const INT Zero = 0;
    const DWORD Key = GetAnimInputKey(FName(GLOAMSO_InteractantForceLastAnimFrame));
    // Write fails when the input does not exist yet, and it is then added with the value 0.
    if (!Tree.GetInputs().Write(Key, &Zero, (INT)sizeof(Zero))) Tree.GetInputs().FindOrAdd(Key, (INT)sizeof(Zero), &Zero);
  }
  FGloamAnimNode_BlendListWithTransitionHandler::TickNode(DeltaSeconds, Tree, Const, Instance);
}

void FGloamAnimNode_SmartObjectInteractantBlendHandler::UpdateChildRelevance(FAnimTreeInstance& Tree,
                                                                             const FAnimNodeConst& Const,
                                                                             FAnimNodeInstance& Instance) const {
  // Holds relevance back only while a force is still pending, since TickNode clears the input once
  // it has been used.
  if (GetSmartObjectAnimValue<INT>(Tree, GLOAMSO_InteractantForceLastAnimFrame) != 0) return;
  FGloamAnimNode_SmartObjectBaseHandler::UpdateChildRelevance(Tree, Const, Instance);
}

// ---- the is-interacting blend ----

void FGloamAnimNode_SmartObjectIsInteractingBlendHandler::TickNode(FLOAT DeltaSeconds, FAnimTreeInstance& Tree,
                                                                   const FAnimNodeConst& Const,
                                                                   FAnimNodeInstance& Instance) const {
  FGloamSmartObjectBlendInstance& Node = I(Instance);
  const UActorComponent* Mesh = Cast<UActorComponent>(Tree.GetMeshComponent());
  const AGloamPawn_NPC* NPC = Mesh ? Cast<AGloamPawn_NPC>(Mesh->GetOwner()) : nullptr;
  // The result doubles as the child index: 0 when idle, 1 when interacting. An owner that is not
  // an NPC counts as idle.
  const INT Interacting = NPC && NPC->GetInteractingSmartObject() ? 1 : 0;
  // A running transition is not interrupted. If the NPC starts or stops interacting meanwhile, the
  // comparison still differs once TransitionState is back to 0, and the switch happens then.
  if (Node.TransitionState == 0 && ((Instance.Flags & ANIMNODEF_NoBlend) || Interacting != Node.ActiveChildIndex)) {
    // The first switch is a cut, because bActive is still false; later ones use the compiled blend
    // time.
    SetActiveChild(Tree, Const, Instance, Interacting, Node.bActive ? C(Const).SwitchBlendTime : 0.f);
    Node.bActive = TRUE;
  }
  FGloamAnimNode_BlendListWithTransitionHandler::TickNode(DeltaSeconds, Tree, Const, Instance);
}
