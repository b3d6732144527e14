#include "3C/Gloam3CRootState.h"

#include "3C/Gloam3CController.h"
#include "GloamPawn_Hero.h"

FGameState* CreateRootState(FGameStateMachine& _Machine, QWORD _Context, FGameStateStack& _Stack) {
  return ConstructGameState<FGloam3CRootState>(_Machine, _Context, _Stack);
}

void FGloam3CRootState::OnEnter() {
  FGloam3CState::OnEnter();
  bPassiveRequested = FALSE;
}

INT FGloam3CRootState::HandleEvent(const FGameStateEvent& _Event) {
  if (const FGloam3CPawnEvent* Pawn = GameStateEventCast<FGloam3CPawnEvent>(_Event)) {
    // No movement state below the root may see a map change.
    return Pawn->mEvent && Pawn->mEvent->As<FGloam3CMapChangeEvent>() ? 1 : 0;
  }
  const FGloam3CInputActionEvent* Action = GameStateEventCast<FGloam3CInputActionEvent>(_Event);
  if (!Action) return 0;
  static const FName NAME_Death(TEXT("Death"));
  static const FName NAME_Passive(TEXT("Passive"));
  if (Action->mAction == NAME_Death) {
    FGloam3CController* Controller = GetController();
    AGloamPawn_Hero* Hero = Controller ? Controller->Hero : nullptr;
    if (Controller) Controller->DeathKind = Hero && (Hero->mHeroFlags & HEROFLAG_Crouched) ? 6 : 0;
    if (Hero) Hero->StartDeathSequence();
    return 1;
  }
  if (Action->mAction == NAME_Passive) {
    bPassiveRequested = TRUE;
    return 1;
  }
  return 0;
}

void FGloam3CRootState::CheckTransition(FGameStateTransition& _Out, FLOAT /*_DeltaTime*/) {
  _Out = FGameStateTransition();
  if (GetChild()) return;
  FGloam3CController* Controller = GetController();
  const QWORD Context = reinterpret_cast<QWORD>(Controller);
  if (Controller && Controller->bResumingFromCheckpoint) {
    _Out = FGameStateTransition::OpenChild(&ConstructGameState<FGloam3CResumeState>, Context);
  } else if (bPassiveRequested) {
    bPassiveRequested = FALSE;
    _Out = FGameStateTransition::OpenChild(&ConstructGameState<FGloam3CPassiveState>, Context);
  } else {
    _Out = FGameStateTransition::OpenChild(&ConstructGameState<FGloam3CDefaultMoveState>, Context);
  }
}

void FGloam3CResumeState::OnEnter() {
  FGloam3CState::OnEnter();
  if (FGloam3CController* Controller = GetContext<FGloam3CController>()) Controller->bResumingFromCheckpoint = FALSE;
}

void FGloam3CResumeState::CheckTransition(FGameStateTransition& _Out, FLOAT /*_DeltaTime*/) {
  _Out = FGameStateTransition::Replace(&ConstructGameState<FGloam3CDefaultMoveState>, reinterpret_cast<QWORD>(Context));
}
