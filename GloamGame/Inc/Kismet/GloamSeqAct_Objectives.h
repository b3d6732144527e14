// Level scripting: the actions that drive objectives. Each resolves the objective variables of its
// first variable link (UGloamSeqVar_ObjectiveObject) to registered objectives and asks the running
// game's objective manager; the rules live there. Without a game they do nothing.
#pragma once

#include "UnSequence.h"

class UGloamObjectiveBase;
class UGloamObjectiveGoal;
class UGloamQuestData;

// Registers the goals of a quest-data asset, with their optional objectives.
class UGloamSeqAct_AddQuestData : public USequenceAction {
  DECLARE_CLASS(UGloamSeqAct_AddQuestData, USequenceAction, CLASS_Config, GloamGame)

public:
  UGloamQuestData* mQuestData = nullptr;
  BITFIELD mbNotify : 1 = 0;

  UGloamSeqAct_AddQuestData();
  void Activated() override;
};

// Starts the objectives (a canceled one stays canceled).
class UGloamSeqAct_ActivateObjective : public USequenceAction {
  DECLARE_CLASS(UGloamSeqAct_ActivateObjective, USequenceAction, CLASS_Config, GloamGame)

public:
  BITFIELD mbNotify : 1 = 0;
  // The streaming level that holds the loot of the side quest whose activation a content fix
  // follows (configured; None: that level is not looked for).
  FName mSideQuestLootLevel;

  UGloamSeqAct_ActivateObjective();
  void Activated() override;

private:
  void ApplyContentFix(UGloamObjectiveBase* _Objective) const;
};

// Completes, fails or cancels the objectives; completing a goal may hand its rewards to the hero
// (the one target). The outputs fire one update after the states changed.
class UGloamSeqAct_CompleteObjective : public USequenceAction {
  DECLARE_CLASS(UGloamSeqAct_CompleteObjective, USequenceAction, CLASS_Config, GloamGame)

public:
  enum EKind : BYTE { KIND_Complete = 0, KIND_Fail = 1, KIND_Cancel = 2 };

  BYTE mKind = KIND_Complete;
  // Set by the first update after activation.
  BITFIELD mbDelayed : 1 = 0;
  BITFIELD mbNotify : 1 = 0;
  BITFIELD mbGiveRewards : 1 = 0;
  // Passed to the inventory with each reward.
  BITFIELD mbRewardFlag : 1 = 0;

  UGloamSeqAct_CompleteObjective();
  void Activated() override;
  UBOOL UpdateOp(FLOAT _DeltaTime) override;
  FString GetDisplayTitle() const override;

  // The goal's rewards on its first completion, and those of its optional objectives completed for
  // the first time; only when the one target is the hero.
  void GiveRewards(UGloamObjectiveGoal* _Goal) const;
};

// Switches an objective (first link) to its text variant named by the second link's variable.
class UGloamSeqAct_ModifyObjective : public USequenceAction {
  DECLARE_CLASS(UGloamSeqAct_ModifyObjective, USequenceAction, CLASS_Config, GloamGame)

public:
  BITFIELD mbNotify : 1 = 0;

  UGloamSeqAct_ModifyObjective();
  void Activated() override;
};

// Returns the objectives to the condition they were registered in, silently.
class UGloamSeqAct_ResetObjective : public USequenceAction {
  DECLARE_CLASS(UGloamSeqAct_ResetObjective, USequenceAction, CLASS_Config, GloamGame)

public:
  // Kept for the content; resetting reads it not.
  BITFIELD mbFlag : 1 = 0;

  UGloamSeqAct_ResetObjective();
  void Activated() override;
};

class UGloamSeqAct_RemoveObjective : public USequenceAction {
  DECLARE_CLASS(UGloamSeqAct_RemoveObjective, USequenceAction, CLASS_Config, GloamGame)

public:
  BITFIELD mbNotify : 1 = 0;

  UGloamSeqAct_RemoveObjective();
  void Activated() override;
};

// Sets, adds, removes or clears the map locations of an objective: the points of interest among
// its targets (second link).
class UGloamSeqAct_SetObjectiveLocation : public USequenceAction {
  DECLARE_CLASS(UGloamSeqAct_SetObjectiveLocation, USequenceAction, CLASS_Config, GloamGame)

public:
  enum { INPUT_Set = 0, INPUT_Add = 1, INPUT_Remove = 2, INPUT_Clear = 3 };

  BITFIELD mbNotify : 1 = 0;

  UGloamSeqAct_SetObjectiveLocation();
  void Activated() override;
  // Content whose second link is bound to nothing has its targets land in Targets.
  void PostLoad() override;
};
