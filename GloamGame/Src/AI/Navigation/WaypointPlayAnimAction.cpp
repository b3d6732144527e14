/*
 * Describes a waypoint action that plays animations on an NPC, and decides which NPCs may take it.
 * Start returns TRUE when there is nothing to wait for and FALSE once a custom animation behaviour
 * has been handed over through the step. An empty animation list makes the action end at once and
 * leaves movement alone.
 */
#include "Navigation/WaypointPlayAnimAction.h"

#include "Behaviors/GloamAIBehaviorCustomAnimation.h"
#include "GloamCustomAction.h"
#include "GloamPawn_NPC.h"
#include "Navigation/ActionPath.h"
#include "Navigation/WaypointActionExecution.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UWaypointAction_PlayAnim) {
  PROPERTY(mAnimationNotes, CPF_Edit);
  PROPERTY_BOOL(mSmartObjectInUseRequired, CPF_Edit);
  PROPERTY(mAcceptedSkinningTypes, CPF_Edit);
  PROPERTY(mTarget, CPF_Edit);
  PROPERTY(mTargetMode, CPF_Edit);
  PROPERTY(mComment, CPF_Edit);
  PROPERTY_INT(mPlayAnimFlags, CPF_Edit);
}

UBOOL UWaypointAction_PlayAnim::AcceptsNPC(BYTE _SkinningType, UBOOL _bSmartObjectInUse) const {
  // Both flags are reduced to yes or no, and they must agree: an action without the requirement
  // refuses an NPC whose smart object is in use.
  if ((_bSmartObjectInUse != 0) != (mSmartObjectInUseRequired != 0)) return FALSE;
  if (mAcceptedSkinningTypes.Num() == 0) return TRUE;
  for (const BYTE Type : mAcceptedSkinningTypes) {
    // A 0 in the list accepts any skinning type, as an empty list does; a list of just 3 turns
    // away type 5.
    if (Type == 0 || Type == _SkinningType) return TRUE;
  }
  return FALSE;
}

UBOOL UWaypointAction_PlayAnim::Start(UActionPathExecutionContext* _Context, FWaypointActionStep& _OutStep) {
  if (!_Context) return TRUE;
  Super::Start(_Context, _OutStep);
  AGloamPawn_NPC* NPC = _Context->GetNPC();
  if (!NPC || Animations.Num() == 0) return TRUE;
  UGloamAIBehaviorCustomAnimation* Behavior = CreateAnimationBehaviour(_Context, NPC, FALSE, nullptr);
  if (!Behavior) return TRUE;
  // Played once through, then the action is done.
  _Context->mAttackTarget = mTarget;
  _Context->mAttackMode = mTargetMode;
  HandOverAnimationBehaviour(Behavior, TRUE, _OutStep);
  return FALSE;
}

UBOOL UWaypointAction_PlayAnim::StopsMovement(UActionPathExecutionContext* _Context, INT& _OutStopKind) {
  if (Animations.Num() == 0) return FALSE;
  return Super::StopsMovement(_Context, _OutStopKind);
}

INT UWaypointAction_PlayAnim::GetInteractionKind() {
  for (const FWaypointAnimationEntry& Entry : Animations) {
    // Entries without an animation or with kind 0 are passed over, so list order decides between
    // several kinds.
    if (Entry.mAnimation && Entry.mAnimation->mInteractionKind != 0) return Entry.mAnimation->mInteractionKind;
  }
  return 0;
}

INT UWaypointAction_PlayAnim::Accept(WaypointActionVisitor& _Visitor) { return _Visitor.VisitPlayAnim(this); }
INT UWaypointAction_PlayAnim::Accept(WaypointActionVisitor& _Visitor) const {
  return _Visitor.VisitPlayAnim(const_cast<UWaypointAction_PlayAnim*>(this));
}
