// Path node reached by footstep planning: the pawn's footstep planner marks the node reached (a
// step lands on it), and the next check reports it once. Otherwise the kit's horizontal reach
// decides. "GloamPathNodeReached_FootStepsPlanner" in the
// navigation kit's class registry.
#pragma once

#include "GloamGoalReached_FootStepsPlanner.h"
#include "KyModifiers.h"
#include "KynapseModifiers.h"

class FGloamPathNodeReachedFootStepsPlanner : public Ky::DetectPathNodeReachedDistance2D5, public FGloamFootStepsReachMark {
public:
  static constexpr const char* ClassName = "GloamPathNodeReached_FootStepsPlanner";

  bool IsPathNodeReached(Ky::Bot& _Bot, const Ky::Vec3& _Position, const Ky::Vec3& _Node) override;
  const Ky::ClassInfo* GetClass() const override;
  static const Ky::ClassInfo*& StaticClassInfo();
  static Ky::Object* Create();

};

class UGloamKynapseModifierDetectPathNodeReached_FootStepsPlanner : public UKynapseModifierDetectPathNodeReached {
  DECLARE_CLASS(UGloamKynapseModifierDetectPathNodeReached_FootStepsPlanner, UKynapseModifierDetectPathNodeReached, CLASS_Config,
                GloamGame)

public:
  UBOOL CreateNativeModifier() override;
};
