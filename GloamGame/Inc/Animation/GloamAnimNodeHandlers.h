// The runtime kinds of the game's animation nodes (ids 19 to 43) and what they share.
//
// Each kind's handler extends the handler of the kind it derives from and keeps its behaviour
// where it does not change it (a tick ends in the parent kind's tick). CompileNode takes the
// editor object as the kind's own class: any other is a fatal error. The kinds are put into the
// engine's handler table by RegisterGloamAnimNodeHandlers, called from the game's start-up.
//
// Nodes that read an animation variable share one binding: the setting (the variable's name and
// the node's default) is compiled into the constant record; at set-up the name is looked up in the
// tree instance's input blackboard, made there with the node's default when missing; each tick
// reads the bound variable, and an unbound node keeps the value it had.
#pragma once

#include "AnimNodeInputDriven.h"
#include "GloamAnimNodeBlendListWithTransition.h"
#include "GloamAnimNodes.h"
#include "UnAnimNodeHandlers.h"

// A node's setting of an animation variable; a None name never binds.
template <class T>
struct TGloamAnimVarSetting {
  FName Name;
  T Default{};
};

// An instance's binding of a variable: its offset in the input blackboard (INDEX_NONE: unbound)
// and the value last read.
template <class T>
struct TGloamAnimVarBinding {
  INT Offset = INDEX_NONE;
  T Value{};

  // In the instance template: unbound, holding the default.
  void Compile(const TGloamAnimVarSetting<T>& Setting) {
    Offset = INDEX_NONE;
    Value = Setting.Default;
  }
  // An existing variable keeps its value; a missing one is made with the default.
  void Bind(FAnimTreeInstance& Tree, const FAnimNodeConst& Const, const TGloamAnimVarSetting<T>& Setting) {
    Offset = INDEX_NONE;
    if (Setting.Name.IsNone()) return;
    FAnimInputBinding Binding;
    Binding.Bind(Tree, Const, Setting.Name, (INT)sizeof(T), &Setting.Default);
    Offset = Binding.Offset;
  }
  // TRUE when bound (Value then holds the variable).
  UBOOL Read(FAnimTreeInstance& Tree) {
    const T* Bound = Tree.GetInputs().Get<T>(Offset);
    if (!Bound) return FALSE;
    Value = *Bound;
    return TRUE;
  }
  void Reset() { Offset = INDEX_NONE; }
};

// A game kind: its id, the handler of the kind it derives from, and its editor class.
template <class EditorT, INT Kind, class SuperT>
class TGloamAnimNodeHandler : public TAnimNodeHandler<typename SuperT::FConst, typename SuperT::FInstance, SuperT> {
 public:
  INT GetNodeTypeId() const override { return Kind; }
  INT GetParentTypeId() const override { return SuperT::GetNodeTypeId(); }
  void CompileNode(const UAnimNode& Editor, FAnimTreeTemplate& Tree, FAnimNodeConst& Const,
                   FAnimNodeInstance& InstanceTemplate) const override {
    CastChecked<EditorT>(const_cast<UAnimNode*>(&Editor));
    SuperT::CompileNode(Editor, Tree, Const, InstanceTemplate);
  }
};

// The directional blends (2D, 3-, 6- and 8-way, the angle blend): GloamAnimNodeDirectionalBlends.h.
// The value-driven blend lists (boolean, integer, enumeration, float, conditions):
// GloamAnimNodeBlendByValue.h. The chain: GloamAnimNodeChain.h. The turn nodes:
// GloamAnimNodeTurn.h. The sequences (random start, by float, plant-and-turn-zero):
// GloamAnimNodeSequence.h. The slot with additive, tick children and the tree root named from its
// owner: GloamAnimNodeSlot.h. The smart-object blends: GloamAnimNodeSmartObject.h.

// Puts the game's kinds into the engine's handler table; calling it again changes nothing.
void RegisterGloamAnimNodeHandlers();
