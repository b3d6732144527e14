// The waypoint action that has its NPC wait, playing the action's animations, for a random time
// between a minimum and a maximum.
#pragma once

#include "Navigation/WaypointAnimationActions.h"
#include "UnString.h"

class UWaypointAction_Wait : public UWaypointAction_AnimationBase {
  DECLARE_CLASS(UWaypointAction_Wait, UWaypointAction_AnimationBase, 0, GloamGame)

public:
  // Seconds.
  FLOAT mMinDuration = 0.f;
  FLOAT mMaxDuration = 0.f;

  // "(<min> - <max>)sec", followed by the animations when there are any.
  FString GetDescription() const override;
  // Finished at once with a maximum of 0; otherwise hands the NPC a behaviour that ends after the
  // drawn duration.
  UBOOL Start(UActionPathExecutionContext* _Context, FWaypointActionStep& _OutStep) override;
  INT Accept(WaypointActionVisitor& _Visitor) override;
  INT Accept(WaypointActionVisitor& _Visitor) const override;

  // The minimum when it is not below the maximum, else a draw between the two.
  FLOAT DrawDuration() const;
};
