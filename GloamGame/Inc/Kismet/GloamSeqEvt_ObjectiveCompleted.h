// Level scripting: fires when an objective that one of its objective variables names changes:
// outputs "Completed", "Activated", "Canceled", "Failed", "Became Current" and "No Longer
// Current". It hears the objective manager's messages through the game's named subscriber
// "GloamSeqEvt_ObjectiveCompletedSubscriber" while its level's script plays.
#pragma once

#include "Broadcast/BroadcastSubscriber.h"
#include "UnSequence.h"

class UGloamObjectiveBase;

class UGloamSeqEvt_ObjectiveCompleted : public USequenceEvent, public BroadcastReceiver {
  DECLARE_CLASS(UGloamSeqEvt_ObjectiveCompleted, USequenceEvent, CLASS_Config, GloamGame)

public:
  enum {
    OUTPUT_Completed = 0,
    OUTPUT_Activated = 1,
    OUTPUT_Canceled = 2,
    OUTPUT_Failed = 3,
    OUTPUT_BecameCurrent = 4,
    OUTPUT_NoLongerCurrent = 5,
  };

  // The notify flag of the last message that fired it.
  BITFIELD mbNotify : 1 = 0;

  UGloamSeqEvt_ObjectiveCompleted();

  // Fires the outputs for the objective when one of its variables names it; FALSE when none does.
  virtual UBOOL CheckActivateForObjective(UGloamObjectiveBase* _Objective, const TArray<INT>& _Outputs);

  // Joins the named subscriber as its script begins play, and leaves it as the script ends.
  void Initialize() override;
  void CleanUp() override;

  // -- BroadcastReceiver ----------------------------------------------------------------------------
  UObject* GetReceiverObject() override { return this; }
  void OnMessage(const FBroadcastMessage& _Message) override;
};
