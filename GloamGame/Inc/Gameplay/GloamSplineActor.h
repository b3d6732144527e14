// The game's spline actors and the spline navigation classes. The game info lists every spline
// actor in play; the navigation component, its settings and the PID controller carry the data the
// content's scripts use and have no native behaviour.
#pragma once

#include "UnSplineActor.h"

class UWorld;

class AGloamSplineActor : public ASplineActor {
  DECLARE_CLASS(AGloamSplineActor, ASplineActor, CLASS_Config, GloamGame)

public:
  // Joins the running game info's list (JoinGameManagers).
  void PostBeginPlay() override;
  void JoinGameManagers() override;
  // Leaves it.
  void PostScriptDestroyed() override;
};

// Marks each listed spline actor with an orange point of size 20 (depth priority 1).
void DrawSplineActorMarkers(UWorld* _World);

class UGloamSplineNavigationComponent : public UActorComponent {
  DECLARE_CLASS(UGloamSplineNavigationComponent, UActorComponent, CLASS_Config, GloamGame)
};

class UGloamSplineNavigationSettings : public UObject {
  DECLARE_CLASS(UGloamSplineNavigationSettings, UObject, CLASS_Config, GloamGame)
};

class UGloamPIDController : public UObject {
  DECLARE_CLASS(UGloamPIDController, UObject, CLASS_Config, GloamGame)
};
