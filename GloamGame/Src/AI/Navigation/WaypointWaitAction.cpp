/*
 * Makes an NPC wait at a waypoint for a random time, carried by a custom animation behaviour whose
 * limit is the drawn duration. Start draws first and creates the behaviour only for a positive
 * result; it returns TRUE when there is nothing to wait for.
 */
#include "Navigation/WaypointWaitAction.h"

#include "Behaviors/GloamAIBehaviorCustomAnimation.h"
#include "Navigation/ActionPath.h"
#include "Navigation/WaypointActionExecution.h"
#include "UnClassBuilder.h"
#include "UnRandom.h"

IMPLEMENT_CLASS(UWaypointAction_Wait) {
  PROPERTY(mMinDuration, CPF_Edit);
  PROPERTY(mMaxDuration, CPF_Edit);
}

FString UWaypointAction_Wait::GetDescription() const {
  const FString Animations = Super::GetDescription();
  if (Animations.Len() > 0 && !Animations.Equals(FString(TEXT("None")))) {
    return FString::Printf(TEXT("(%.3f - %.3f)sec (%s)"), mMinDuration, mMaxDuration, *Animations);
  }
  return FString::Printf(TEXT("(%.3f - %.3f)sec"), mMinDuration, mMaxDuration);
}

// Scales the draw by about 1/32767: bounds 2 and 6 with a draw of 16384 give about 4 seconds.
// Equal or reversed bounds give mMinDuration without a draw.
FLOAT UWaypointAction_Wait::DrawDuration() const {
  if (mMinDuration >= mMaxDuration) return mMinDuration;
  // appRand spans 0..32767, so the draw covers both ends.
  return mMinDuration + (mMaxDuration - mMinDuration) * (FLOAT)appRand() * 3.0518509e-05f;
}

UBOOL UWaypointAction_Wait::Start(UActionPathExecutionContext* _Context, FWaypointActionStep& _OutStep) {
  Super::Start(_Context, _OutStep);
  AGloamPawn_NPC* NPC = _Context ? _Context->GetNPC() : nullptr;
  // A maximum of exactly 0 switches the wait off even when mMinDuration is positive, since
  // DrawDuration would then return that minimum.
  if (!NPC || mMaxDuration == 0.f) return TRUE;
  // The behaviour reads no limit into a duration of 0: a draw that comes to nothing waits for
  // nothing rather than for ever.
  const FLOAT Duration = DrawDuration();
  if (Duration <= 0.f) return TRUE;
  UGloamAIBehaviorCustomAnimation* Behavior = CreateAnimationBehaviour(_Context, NPC, TRUE, nullptr);
  if (!Behavior) return TRUE;
  Behavior->mMaxDuration = Duration;
  HandOverAnimationBehaviour(Behavior, FALSE, _OutStep);
  return FALSE;
}

INT UWaypointAction_Wait::Accept(WaypointActionVisitor& _Visitor) { return _Visitor.VisitWait(this); }

INT UWaypointAction_Wait::Accept(WaypointActionVisitor& _Visitor) const {
  return _Visitor.VisitWait(const_cast<UWaypointAction_Wait*>(this));
}
