// The waypoint action that turns its NPC's head toward a target (an actor, the hero or a direction
// relative to its body), optionally while it plays the animations of its list. Its settings say
// what it looks at and for how long; without them it does nothing.
#pragma once

#include "Navigation/WaypointAnimationActions.h"

class UActionLookAtSettingsBase;

class UWaypointAction_LookAt : public UWaypointAction_AnimationBase {
  DECLARE_CLASS(UWaypointAction_LookAt, UWaypointAction_AnimationBase, 0, GloamGame)

public:
  UActionLookAtSettingsBase* mSettings = nullptr;

  UBOOL Start(UActionPathExecutionContext* _Context, FWaypointActionStep& _OutStep) override;
  UBOOL Update(UActionPathExecutionContext* _Context) override;
  void Finish(UActionPathExecutionContext* _Context) override;
  void Abort(UActionPathExecutionContext* _Context) override;
  UBOOL StopsMovement(UActionPathExecutionContext* _Context, INT& _OutStopKind) override;
  UBOOL RequiresMovementStop() override;
  FString GetDetailsText() override;
};
