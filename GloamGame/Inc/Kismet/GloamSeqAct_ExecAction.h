// Runs a designer's list of executable actions, in order.
#pragma once

#include "UnSequence.h"

class AActor;

// What the list holds: an object that does its work when told to execute.
class UGloamExecutableAction : public UObject {
  DECLARE_CLASS(UGloamExecutableAction, UObject, 0, GloamGame)

public:
  virtual void Execute(UObject* /*_Owner*/, AActor* /*_Instigator*/) {}
};

class UGloamSeqAct_ExecAction : public USequenceAction {
  DECLARE_CLASS(UGloamSeqAct_ExecAction, USequenceAction, 0, GloamGame)

public:
  TArray<UGloamExecutableAction*> mActions;

  void Activated() override;
};
