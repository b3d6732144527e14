/*
 * Lists spline actors in the current game info from the start of play until they are destroyed,
 * and draws a marker at each listed actor. JoinGameManagers adds an actor and PostScriptDestroyed
 * takes it out again, so the list that DrawSplineActorMarkers walks follows their lifetime.
 */
#include "GloamSplineActor.h"

#include "DebugDraw.h"
#include "GloamGameInfo.h"
#include "UnClassBuilder.h"
#include "UnWorld.h"

IMPLEMENT_CLASS(AGloamSplineActor) { CONFIG(Engine); }
IMPLEMENT_CLASS(UGloamSplineNavigationComponent) { CONFIG(Engine); }
IMPLEMENT_CLASS(UGloamSplineNavigationSettings) { CONFIG(Engine); }
IMPLEMENT_CLASS(UGloamPIDController) { CONFIG(Engine); }

void AGloamSplineActor::PostBeginPlay() {
  Super::PostBeginPlay();
  JoinGameManagers();
}

void AGloamSplineActor::JoinGameManagers() {
  Super::JoinGameManagers();
  // Adding uniquely lets the join run more than once without listing the actor twice.
  if (AGloamGameInfo* Game = AGloamGameInfo::GetCurrent()) Game->SplineActors.AddUniqueItem(this);
}

void AGloamSplineActor::PostScriptDestroyed() {
  AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  if (GetWorld() && Game) Game->SplineActors.RemoveItem(this);
  Super::PostScriptDestroyed();
}

void DrawSplineActorMarkers(UWorld* _World) {
  const AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  FDebugDrawRecorders* Draw = _World ? &_World->DebugDraw : nullptr;
  if (!Game || !Draw) return;
  const FLinearColor Orange(FColor(255, 128, 0, 255));
  for (const AGloamSplineActor* Actor : Game->SplineActors) {
    // Empty list entries are skipped.
    if (Actor) Draw->LineBatcher.DrawPoint(Actor->Location, Orange, 20.f, 1);
  }
}
