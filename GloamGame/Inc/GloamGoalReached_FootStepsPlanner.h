// Goal reached by footstep planning: the pawn's footstep planner marks the goal reached (its last
// step lands on it), and the next check reports it once. Until the planner has a say the kit's
// reach within the bot's width and height decides. "GloamGoalReached_FootStepsPlanner" in the
// navigation kit's class registry.
#pragma once

#include "KyModifiers.h"
#include "KynapseModifiers.h"

namespace Ky {
class Bot;
}

// What both footstep-planner checks keep: the pawn's mark, and the pawn it belongs to, learnt at
// the first check.
struct FGloamFootStepsReachMark {
  // Set by the pawn side; the next check reports it and clears it.
  void MarkReached() { bReached = 1; }
  // At the first check learns the bot's pawn; TRUE (and cleared) when the pawn marked it reached.
  bool TakeReached(Ky::Bot& _Bot);

  INT bReached = 0;
  INT PawnId = 0;

private:
  bool mbStarted = false;
};

class FGloamGoalReachedFootStepsPlanner : public Ky::DetectGoalReachedDistance2D5, public FGloamFootStepsReachMark {
public:
  static constexpr const char* ClassName = "GloamGoalReached_FootStepsPlanner";

  bool IsGoalReached(Ky::Bot& _Bot, const Ky::Vec3& _Position, const Ky::Vec3& _Goal) override;
  const Ky::ClassInfo* GetClass() const override;
  static const Ky::ClassInfo*& StaticClassInfo();
  static Ky::Object* Create();

};

class UGloamKynapseModifierDetectGoalReached_FootStepsPlanner : public UKynapseModifierDetectGoalReached {
  DECLARE_CLASS(UGloamKynapseModifierDetectGoalReached_FootStepsPlanner, UKynapseModifierDetectGoalReached, CLASS_Config,
                GloamGame)

public:
  UBOOL CreateNativeModifier() override;
};
