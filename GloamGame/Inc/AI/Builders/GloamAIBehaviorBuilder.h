// Behaviour builders: one small object per plan-step class, owned by the NPC's action selector,
// that turns a step into a ready behaviour taken from the NPC's behaviour pool. None makes the
// selector end the plan.
#pragma once

#include "Behaviors/GloamAIBehaviorFSM.h"
#include "UnObject.h"

class AGloamAIController;
class UGloamAIBehavior;
class UGloamGOAPAction;

class UGloamAIBehaviorBuilder : public UObject {
  DECLARE_ABSTRACT_CLASS(UGloamAIBehaviorBuilder, UObject, CLASS_Config, GloamGame)

public:
  AGloamAIController* mController = nullptr;

  virtual void SetController(AGloamAIController* _Controller) { mController = _Controller; }
  virtual UGloamAIBehavior* Build(UGloamGOAPAction* /*_Action*/) { return nullptr; }
};

// The builders whose behaviours are not written yet keep the base answer (none).
#define GLOAM_BEHAVIOR_BUILDER(Name)                                                  \
  class UGloamAIBehaviorBuilder##Name : public UGloamAIBehaviorBuilder {              \
    DECLARE_CLASS(UGloamAIBehaviorBuilder##Name, UGloamAIBehaviorBuilder, CLASS_Config, GloamGame) \
  };

GLOAM_BEHAVIOR_BUILDER(ChangeStance)
GLOAM_BEHAVIOR_BUILDER(ClearArea)
GLOAM_BEHAVIOR_BUILDER(DrawSword)
GLOAM_BEHAVIOR_BUILDER(Duty)
GLOAM_BEHAVIOR_BUILDER(Hide)
GLOAM_BEHAVIOR_BUILDER(Idle)
GLOAM_BEHAVIOR_BUILDER(Interact)
GLOAM_BEHAVIOR_BUILDER(Investigate)
GLOAM_BEHAVIOR_BUILDER(Involved)
GLOAM_BEHAVIOR_BUILDER(MoveTo)
GLOAM_BEHAVIOR_BUILDER(NoticeHeroPresence)
GLOAM_BEHAVIOR_BUILDER(ReactToStimulus)
GLOAM_BEHAVIOR_BUILDER(SheatheSword)
GLOAM_BEHAVIOR_BUILDER(ReactToHotspot)
#undef GLOAM_BEHAVIOR_BUILDER

class UGloamAIBehaviorBuilderCombat : public UGloamAIBehaviorBuilder {
  DECLARE_CLASS(UGloamAIBehaviorBuilderCombat, UGloamAIBehaviorBuilder, CLASS_Config, GloamGame)

public:
  UGloamAIBehavior* Build(UGloamGOAPAction* _Action) override;
};

class UGloamAIBehaviorBuilderPlayAnim : public UGloamAIBehaviorBuilder {
  DECLARE_CLASS(UGloamAIBehaviorBuilderPlayAnim, UGloamAIBehaviorBuilder, CLASS_Config, GloamGame)

public:
  UGloamAIBehavior* Build(UGloamGOAPAction* _Action) override;
};

class UGloamAIBehaviorBuilderReactToOverride : public UGloamAIBehaviorBuilder {
  DECLARE_CLASS(UGloamAIBehaviorBuilderReactToOverride, UGloamAIBehaviorBuilder, CLASS_Config, GloamGame)

public:
  UGloamAIBehavior* Build(UGloamGOAPAction* _Action) override;
};

// The combat behaviour, as far as the builders need it: a state machine taken from the pool.
class UGloamAIBehaviorCombat : public UGloamAIBehaviorFSM {
  DECLARE_CLASS(UGloamAIBehaviorCombat, UGloamAIBehaviorFSM, CLASS_Config, GloamGame)
};
