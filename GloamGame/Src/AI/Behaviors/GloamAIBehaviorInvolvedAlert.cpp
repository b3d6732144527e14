#include "Behaviors/GloamAIBehaviorInvolvedAlert.h"

#include "Behaviors/GloamAIBehaviorClearArea.h"
#include "GloamAIController.h"
#include "GloamPawn_NPC.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamAIBehaviorInvolvedAlert) {
  PROPERTY(mDecisionTimer, CPF_Transient);
  PROPERTY(mDecisionDuration);
  PROPERTY(mLookAroundTimer, CPF_Transient);
}

void UGloamAIBehaviorInvolvedAlert::Start() {
  GoTo(INVOLVEDALERT_Reset);
  mDecisionTimer = mDecisionDuration;
  UGloamAIBehaviorFSM::Start();
}

void UGloamAIBehaviorInvolvedAlert::Complete(INT /*_Result*/) {
  if (IsEnded()) return;
  MarkEnded();
  if (mSubBehavior) mSubBehavior->Complete(0);
  GoTo(INVOLVEDALERT_Ending);
  if (mController) mController->RequestExtraUpdatePass();
}

void UGloamAIBehaviorInvolvedAlert::Decide() {
  // Forced, it stays involved for good; otherwise it leaves once its decision time is over.
  if (!UGloamAIBehaviorClearAreaNew::IsInvolvedAlertForced() && mDecisionTimer <= 0.f) {
    GoTo(INVOLVEDALERT_Completed);
    return;
  }
  GoTo(INVOLVEDALERT_LookAround);
}

UBOOL UGloamAIBehaviorInvolvedAlert::UpdateFSM(BYTE _Kind, INT _State, FLOAT _DeltaTime) {
  constexpr BYTE Enter = 0, Tick = 1;
  if (!mController || mController->IsPendingKill()) return FALSE;
  if (mDecisionTimer > 0.f) mDecisionTimer -= _DeltaTime;
  switch (_State) {
    case INVOLVEDALERT_Reset:
      if (_Kind != Enter) return FALSE;
      if (AGloamPawn_NPC* Pawn = GetPawn()) {
        Pawn->ResetFocusChannel(0);
        Pawn->ResetFocusChannel(1);
      }
      GoTo(INVOLVEDALERT_LookAround);
      return TRUE;
    case INVOLVEDALERT_Decide:
      if (_Kind != Enter) return FALSE;
      Decide();
      return TRUE;
    case INVOLVEDALERT_LookAround:
      if (_Kind == Enter) {
        mLookAroundTimer = LookAroundTime;
      } else if (_Kind == Tick) {
        mLookAroundTimer -= _DeltaTime;
        if (mLookAroundTimer <= 0.f) GoTo(INVOLVEDALERT_Decide);
      } else {
        return FALSE;
      }
      return TRUE;
    case INVOLVEDALERT_Ending:
      if (_Kind == Enter) {
        if (!IsEnded()) Complete(0);
      } else if (_Kind == Tick) {
        GoTo(INVOLVEDALERT_Completed);
      } else {
        return FALSE;
      }
      return TRUE;
    case INVOLVEDALERT_Completed:
      if (_Kind != Tick) return FALSE;
      OnCompleted(0);
      return TRUE;
    case INVOLVEDALERT_EndRequest:
      if (_Kind != Tick) return FALSE;
      GoTo(INVOLVEDALERT_Completed);
      return TRUE;
    default:
      return UGloamAIBehaviorFSM::UpdateFSM(_Kind, _State, _DeltaTime);
  }
}
