/*
 * Makes an unbalanced NPC stagger: a pooled in-loop-out child plays the loop for mLoopDuration and
 * then the out animation. Once no sub-behaviour runs any more, the update moves to STATE_Finish,
 * and the next update there reports success.
 */
#include "Behaviors/GloamAIBehaviorUnbalanced.h"

#include "Behaviors/GloamAIBehaviorInLoopOut.h"
#include "GloamPawn_NPC.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamAIBehaviorUnbalanced) {
  CONFIG(AI);
  PROPERTY(mLoopDuration, CPF_Config);
}

void UGloamAIBehaviorUnbalanced::Start() {
  // Changes state unconditionally, so that a restarted behaviour enters the stagger anew and
  // builds a new child.
  ChangeState(STATE_Stagger, TRUE);
  UGloamAIBehaviorFSM::Start();
}

UBOOL UGloamAIBehaviorUnbalanced::UpdateFSM(BYTE _Kind, INT _State, FLOAT _DeltaTime) {
  if (_State == STATE_Stagger) {
    if (_Kind == GloamFSMCall_Enter) {
      AGloamPawn_NPC* Pawn = GetPawn();
      auto* Stagger = Cast<UGloamAIBehaviorInLoopOut>(MakePooledBehavior(UGloamAIBehaviorInLoopOut::StaticClass()));
      if (Stagger) {
        Stagger->Init(mController);
        // No entry part: the stagger starts with its loop.
        Stagger->mLoopAnimation = Pawn ? Pawn->GetCustomAction(ANIM_StaggerLoop) : nullptr;
        Stagger->mOutAnimation = Pawn ? Pawn->GetCustomAction(ANIM_StaggerOut) : nullptr;
        Stagger->mLoopDuration = mLoopDuration;
        Stagger->mBarkRequest = mBarkRequest;
        StartSubBehavior(Stagger);
      }
      return TRUE;
    }
    if (_Kind == GloamFSMCall_Update) {
      // Also true when no child could be made on entry, so the behaviour then finishes instead of
      // waiting for ever.
      if (!HasRunningSubBehavior()) ChangeState(STATE_Finish, TRUE);
      return TRUE;
    }
    return FALSE;
  }
  if (_State == STATE_Finish) {
    if (_Kind != GloamFSMCall_Update) return FALSE;
    OnCompleted(0);
    return TRUE;
  }
  return UGloamAIBehaviorFSM::UpdateFSM(_Kind, _State, _DeltaTime);
}
