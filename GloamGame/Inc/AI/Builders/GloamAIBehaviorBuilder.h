// Behaviour builders: one small object per plan-step class, owned by the NPC's action selector,
// that turns a step into a ready behaviour taken from the NPC's behaviour pool. None makes the
// selector end the plan.
#pragma once

#include "Behaviors/GloamAIBehaviorCombat.h"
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

// The step's desired stance (index and both hand bits) and its stow delay as the stance delay.
class UGloamAIBehaviorBuilderChangeStance : public UGloamAIBehaviorBuilder {
  DECLARE_CLASS(UGloamAIBehaviorBuilderChangeStance, UGloamAIBehaviorBuilder, CLASS_Config, GloamGame)

public:
  UGloamAIBehavior* Build(UGloamGOAPAction* _Action) override;
};

// The area-clearing behaviour, which marks the area cleared when it finishes.
class UGloamAIBehaviorBuilderClearArea : public UGloamAIBehaviorBuilder {
  DECLARE_CLASS(UGloamAIBehaviorBuilderClearArea, UGloamAIBehaviorBuilder, CLASS_Config, GloamGame)

public:
  UGloamAIBehavior* Build(UGloamGOAPAction* _Action) override;
};
// The builders whose behaviours are not written yet keep the base answer (none).
class UGloamAIBehaviorBuilderDrawSword : public UGloamAIBehaviorBuilder {
  DECLARE_CLASS(UGloamAIBehaviorBuilderDrawSword, UGloamAIBehaviorBuilder, CLASS_Config, GloamGame)

public:
  UGloamAIBehavior* Build(UGloamGOAPAction* _Action) override;
};
// The action path of the pawn's current waypoint; none while the pawn has no current waypoint.
class UGloamAIBehaviorBuilderDuty : public UGloamAIBehaviorBuilder {
  DECLARE_CLASS(UGloamAIBehaviorBuilderDuty, UGloamAIBehaviorBuilder, CLASS_Config, GloamGame)

public:
  UGloamAIBehavior* Build(UGloamGOAPAction* _Action) override;
};
// The flee behaviour; the step carries nothing.
class UGloamAIBehaviorBuilderHide : public UGloamAIBehaviorBuilder {
  DECLARE_CLASS(UGloamAIBehaviorBuilderHide, UGloamAIBehaviorBuilder, CLASS_Config, GloamGame)

public:
  UGloamAIBehavior* Build(UGloamGOAPAction* _Action) override;
};
// The step's smart object (or the one its target key's knowledge names) and, with an object, the
// step's interaction.
class UGloamAIBehaviorBuilderInteract : public UGloamAIBehaviorBuilder {
  DECLARE_CLASS(UGloamAIBehaviorBuilderInteract, UGloamAIBehaviorBuilder, CLASS_Config, GloamGame)

public:
  UGloamAIBehavior* Build(UGloamGOAPAction* _Action) override;
};
// The investigation of the step's disturbance knowledge; a level-2 NPC or a boss closes it with a
// bark and counts its area cleared.
class UGloamAIBehaviorBuilderInvestigate : public UGloamAIBehaviorBuilder {
  DECLARE_CLASS(UGloamAIBehaviorBuilderInvestigate, UGloamAIBehaviorBuilder, CLASS_Config, GloamGame)

public:
  UGloamAIBehavior* Build(UGloamGOAPAction* _Action) override;
};
// The involved behaviour, its animation first. An NPC occupied or asleep would first ask its smart
// object to investigate instead; no smart object answers that request yet, so it is taken as refused.
class UGloamAIBehaviorBuilderInvolved : public UGloamAIBehaviorBuilder {
  DECLARE_CLASS(UGloamAIBehaviorBuilderInvolved, UGloamAIBehaviorBuilder, CLASS_Config, GloamGame)

public:
  UGloamAIBehavior* Build(UGloamGOAPAction* _Action) override;
};
// A goto with the step's move mode, destination (the step's own, or the actor its key names in
// the pawn's knowledge) and final facing.
class UGloamAIBehaviorBuilderMoveTo : public UGloamAIBehaviorBuilder {
  DECLARE_CLASS(UGloamAIBehaviorBuilderMoveTo, UGloamAIBehaviorBuilder, CLASS_Config, GloamGame)

public:
  UGloamAIBehavior* Build(UGloamGOAPAction* _Action) override;
};
// The notice-hero-presence behaviour; the step carries nothing.
class UGloamAIBehaviorBuilderNoticeHeroPresence : public UGloamAIBehaviorBuilder {
  DECLARE_CLASS(UGloamAIBehaviorBuilderNoticeHeroPresence, UGloamAIBehaviorBuilder, CLASS_Config, GloamGame)

public:
  UGloamAIBehavior* Build(UGloamGOAPAction* _Action) override;
};
// A handed stimulus (type 50) outside an occupation or sleep: the reaction behaviour with it; none
// for anything else (the hotspot builder makes the other reactions).
class UGloamAIBehaviorBuilderReactToStimulus : public UGloamAIBehaviorBuilder {
  DECLARE_CLASS(UGloamAIBehaviorBuilderReactToStimulus, UGloamAIBehaviorBuilder, CLASS_Config, GloamGame)

public:
  UGloamAIBehavior* Build(UGloamGOAPAction* _Action) override;
};
class UGloamAIBehaviorBuilderSheatheSword : public UGloamAIBehaviorBuilder {
  DECLARE_CLASS(UGloamAIBehaviorBuilderSheatheSword, UGloamAIBehaviorBuilder, CLASS_Config, GloamGame)

public:
  UGloamAIBehavior* Build(UGloamGOAPAction* _Action) override;
};
// The "React" step's behaviour: an NPC busy in an occupation or sleep reacts through its smart
// object; a handed stimulus gets the reaction-to-stimulus behaviour; anything else the hotspot
// reaction, told whether the NPC followed a waypoint script when the reaction was planned.
class UGloamAIBehaviorBuilderReactToHotspot : public UGloamAIBehaviorBuilder {
  DECLARE_CLASS(UGloamAIBehaviorBuilderReactToHotspot, UGloamAIBehaviorBuilder, CLASS_Config, GloamGame)

public:
  UGloamAIBehavior* Build(UGloamGOAPAction* _Action) override;
};

class UGloamAIBehaviorBuilderCombat : public UGloamAIBehaviorBuilder {
  DECLARE_CLASS(UGloamAIBehaviorBuilderCombat, UGloamAIBehaviorBuilder, CLASS_Config, GloamGame)

public:
  UGloamAIBehavior* Build(UGloamGOAPAction* _Action) override;
};

class UGloamAIBehaviorBuilderIdle : public UGloamAIBehaviorBuilder {
  DECLARE_CLASS(UGloamAIBehaviorBuilderIdle, UGloamAIBehaviorBuilder, CLASS_Config, GloamGame)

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
