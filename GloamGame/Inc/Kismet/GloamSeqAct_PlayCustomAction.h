// The level-script action that has a pawn play a custom action (input 0; input 1 stops it) and
// finishes once the action has ended and its animations have blended out.
#pragma once

#include "UnScript.h"
#include "UnSequence.h"

class AGloamPawn;
class UAnimSet;
class UGloamCustomAction;

// Registered on a pawn for a custom action: tells its delegate's object when the pawn's custom
// action ends.
class UGloamCustomAnimListener : public UObject {
  DECLARE_CLASS(UGloamCustomAnimListener, UObject, 0, GloamGame)

public:
  // Called with (the action, 0, 0).
  SCRIPT_DELEGATE(void, OnEnded, (UObject * _Action, FLOAT _A, FLOAT _B))

  // What the pawn calls on its listeners when its custom action ends.
  SCRIPT_NATIVE(void, OnCustomActionEnded, (UGloamCustomAction * _Action))
};

class UGloamSeqAct_PlayCustomAction : public USequenceAction {
  DECLARE_CLASS(UGloamSeqAct_PlayCustomAction, USequenceAction, 0, GloamGame)

public:
  AGloamPawn* mPawn = nullptr;
  UGloamCustomAnimListener* mListener = nullptr;
  BITFIELD bCustomActionEnded : 1 = 0;
  UGloamCustomAction* mCustomActionTemplate = nullptr;
  // The pawn's copy of the template while the action runs.
  UGloamCustomAction* mCustomAction = nullptr;
  // Lent to the pawn while the action runs.
  TArray<UAnimSet*> mAnimSets;
  INT mAnimSetsHandle = -1;

  UGloamSeqAct_PlayCustomAction();

  void Activated() override;
  // TRUE once finished: the pawn's action ended and one of its animations' slots weighs exactly 0.
  UBOOL UpdateOp(FLOAT DeltaTime) override;
  void DeActivated() override;
  void CleanUp() override;

  SCRIPT_NATIVE(void, OnCustomActionEnded, (UObject * _Object, FLOAT _A, FLOAT _B))

private:
  void RemoveListener();
};
