/*
 * Makes an NPC look at something from a waypoint by driving a settings object, with an optional
 * animation list beside it. Start launches both: a handed-over animation keeps the action running,
 * otherwise the settings' own result decides. Finish and Abort both stop the look-at.
 */
#include "Navigation/WaypointLookAtAction.h"

#include "ActionLookAtSettings.h"
#include "Behaviors/GloamAIBehaviorCustomAnimation.h"
#include "GloamPawn_NPC.h"
#include "Navigation/ActionPath.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UWaypointAction_LookAt) { PROPERTY(mSettings, CPF_Edit); }

UBOOL UWaypointAction_LookAt::Start(UActionPathExecutionContext* _Context, FWaypointActionStep& _OutStep) {
  if (!_Context) return TRUE;
  Super::Start(_Context, _OutStep);
  AGloamPawn_NPC* NPC = _Context->GetNPC();
  if (!mSettings || !NPC) {
    _OutStep.NothingToReport = 1;
    return TRUE;
  }
  UGloamAIBehaviorCustomAnimation* Animation = nullptr;
  UBOOL bAnimationFailed = FALSE;
  if (Animations.Num() > 0) {
    Animation = CreateAnimationBehaviour(_Context, NPC, FALSE, nullptr);
    if (Animation) {
      HandOverAnimationBehaviour(Animation, TRUE, _OutStep);
    } else {
      bAnimationFailed = TRUE;
    }
  }
  const UBOOL bDone = mSettings->OnLookAtStarted(_Context, _OutStep);
  UBOOL bResult = FALSE;
  if (!Animation) {
    bResult = bDone;
    _OutStep.NothingToReport = 0;
  }
  // Has to come last: without an animation the block above has just cleared the field, and an
  // animation that was wanted but could not be built sets it again.
  if (bAnimationFailed) _OutStep.NothingToReport = 1;
  return bResult;
}

UBOOL UWaypointAction_LookAt::Update(UActionPathExecutionContext* _Context) {
  if (!mSettings) return TRUE;
  return mSettings->OnLookAtUpdate(_Context, Animations.Num() > 0, FALSE);
}

void UWaypointAction_LookAt::Finish(UActionPathExecutionContext* _Context) {
  if (mSettings) mSettings->OnLookAtStopped(_Context);
}

void UWaypointAction_LookAt::Abort(UActionPathExecutionContext* _Context) {
  if (mSettings) mSettings->OnLookAtStopped(_Context);
}

UBOOL UWaypointAction_LookAt::StopsMovement(UActionPathExecutionContext* _Context, INT& _OutStopKind) {
  if (!CanStart() || !mSettings) return FALSE;
  // A look-at that does not block, takes no orientation and has no animations can run while the
  // NPC walks on.
  if (!mSettings->IsBlocking() && !(ActionFlags & ACTIONFLAG_TakeOrientation) && Animations.Num() == 0) return FALSE;
  _OutStopKind = GetStopKind(_Context);
  return TRUE;
}

UBOOL UWaypointAction_LookAt::RequiresMovementStop() {
  // Only a negative duration asks for a stop: -1 gives TRUE, 0 gives FALSE. The base class is
  // asked only when there are no settings.
  if (mSettings) return mSettings->mDuration < 0.f;
  return Super::RequiresMovementStop();
}

FString UWaypointAction_LookAt::GetDetailsText() { return FString(TEXT("{LookAt}")); }
