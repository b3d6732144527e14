#include "GloamTakedownStates.h"

#include "3C/Gloam3CComponentManager.h"
#include "3C/GloamMoveState.h"
#include "GloamGameInfo.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "GloamTakedownComponent.h"
#include "GloamUIHUDTakedown.h"
#include "GloamVerozada.h"

namespace {

const FName& NameTakedownRequested() {
  static const FName Name(TEXT("TakedownRequested"));
  return Name;
}
const FName& NameTakedownToDrag() {
  static const FName Name(TEXT("TakedownToDrag"));
  return Name;
}
const FName& NameTakedownOnTimer() {
  static const FName Name(TEXT("TakedownOnTimer"));
  return Name;
}

// The seconds between two searches while nothing is asked for.
constexpr FLOAT SearchInterval = 0.1f;

UGloamUIHUDTakedown* GetTakedownWidget() {
  UGloamUIComponentManager* UI = GCurrentGameInfo ? GCurrentGameInfo->UIComponentManager : nullptr;
  return UI ? UI->GetComponent<UGloamUIHUDTakedown>(GLOAMUI_HUDTakedown) : nullptr;
}

}  // namespace

FGameState* CreateTakedownRootState(FGameStateMachine& _Machine, QWORD _Context, FGameStateStack& _Stack) {
  return ConstructGameState<FGloamTakedownRootState>(_Machine, _Context, _Stack);
}

INT TakedownRootStateTypeId() { return FGloamTakedownRootState::StaticStateTypeId(); }
INT TakedownTimedStateTypeId() { return FGloamTakedownTimedState::StaticStateTypeId(); }

void FGloamTakedownRootState::CheckTransition(FGameStateTransition& _Out, FLOAT /*_DeltaTime*/) {
  _Out = GetChild() ? FGameStateTransition() : OpenChild<FGloamTakedownIdleState>();
}

void FGloamTakedownIdleState::CheckTransition(FGameStateTransition& _Out, FLOAT /*_DeltaTime*/) {
  _Out = FGameStateTransition();
  if (!GetChild()) {
    _Out = OpenChild<FGloamTakedownSearchState>();
  } else if (mContext->Component->IsActionLocked(NameTakedownRequested())) {
    _Out = ReplaceBy<FGloamTakedownLockedState>();
  } else if (mContext->bRequest) {
    _Out = ReplaceBy<FGloamTakedownExecuteState>();
  }
}

void FGloamTakedownLockedState::CheckTransition(FGameStateTransition& _Out, FLOAT /*_DeltaTime*/) {
  _Out = mContext->Component->IsActionLocked(NameTakedownRequested()) ? FGameStateTransition()
                                                                       : ReplaceBy<FGloamTakedownIdleState>();
}

// -- Search -------------------------------------------------------------------------------------

void FGloamTakedownSearchState::OnEnter() {
  mContext->bRequest = 0;
  mContext->bReady = 0;
  mContext->bDrag = 0;
  mContext->Target = nullptr;
  mContext->Kind = TAKEDOWN_None;
  mTimer = 0.f;
}

void FGloamTakedownSearchState::SearchNow() {
  BYTE Kind = TAKEDOWN_None;
  mContext->Component->FindTakedownTarget(mContext->Target, Kind);
  mContext->Kind = Kind;
}

void FGloamTakedownSearchState::Update(FLOAT /*_DeltaTime*/) {
  if (mContext->bRequest || mTimer < SearchInterval) return;
  mTimer = 0.f;
  SearchNow();
}

INT FGloamTakedownSearchState::HandleEvent(const FGameStateEvent& _Event) {
  const FGloam3CInputActionEvent* Input = GameStateEventCast<FGloam3CInputActionEvent>(_Event);
  if (!Input) return 0;
  UGloamTakedownComponent* Component = mContext->Component;
  if (Input->mAction == NameTakedownRequested()) {
    SearchNow();
    if (Component->IsValidTarget(mContext->Target)) mContext->bRequest = 1;
    return 1;
  }
  if (Input->mAction == NameTakedownToDrag()) {
    if (Component->IsDragForbidden()) return 0;
    SearchNow();
    if (Component->IsValidTarget(mContext->Target)) {
      if (mContext->Kind == TAKEDOWN_Special) mContext->bDrag = 1;
      mContext->bRequest = 1;
    }
    return 1;
  }
  if (Input->mAction == NameTakedownOnTimer()) {
    SearchNow();
    if (Component->IsValidTarget(mContext->Target)) mContext->bReady = 1;
    return 1;
  }
  return 0;
}

void FGloamTakedownSearchState::CheckTransition(FGameStateTransition& _Out, FLOAT /*_DeltaTime*/) {
  _Out = mContext->bReady ? ReplaceBy<FGloamTakedownTimedState>() : FGameStateTransition();
}

// -- Timed --------------------------------------------------------------------------------------

void FGloamTakedownTimedState::OnEnter() {
  mWidget = GetTakedownWidget();
  if (mWidget) mWidget->Show(1, 1.f);
  mbHeld = TRUE;
  mElapsed = 0.f;
}

void FGloamTakedownTimedState::OnExit() {
  mContext->bReady = 0;
  if (mWidget) mWidget->Hide();
  mWidget = nullptr;
}

INT FGloamTakedownTimedState::HandleEvent(const FGameStateEvent& _Event) {
  const FGloam3CInputActionEvent* Input = GameStateEventCast<FGloam3CInputActionEvent>(_Event);
  if (!Input) return 0;
  if (Input->mAction == NameTakedownOnTimer()) {
    mbHeld = TRUE;
    return 1;
  }
  // Any other input takes the gauge away.
  if (mWidget) mWidget->Hide();
  return 0;
}

void FGloamTakedownTimedState::Update(FLOAT /*_DeltaTime*/) {
  BYTE Kind = TAKEDOWN_None;
  if (mContext->Target && !mContext->Component->EvaluateTakedown(Kind, mContext->Target)) mContext->Target = nullptr;
}

void FGloamTakedownTimedState::CheckTransition(FGameStateTransition& _Out, FLOAT /*_DeltaTime*/) {
  _Out = mbHeld && mContext->Component->IsValidTarget(mContext->Target) ? FGameStateTransition()
                                                                          : ReplaceBy<FGloamTakedownSearchState>();
}

void FGloamTakedownTimedState::PostUpdate(FLOAT _DeltaTime) {
  mbHeld = FALSE;
  mElapsed += _DeltaTime;
  const FLOAT HoldTime = mContext->Component->mTimedHoldTime;
  const FLOAT Fill = HoldTime > 0.f ? Clamp(mElapsed / HoldTime, 0.f, 1.f) : 1.f;
  if (mElapsed >= HoldTime) mContext->bRequest = 1;
  if (mWidget) {
    mWidget->SetValue(Fill);
    if (mContext->Target) mWidget->SetWorldPosition(mContext->Component->GetTakedownPoint(mContext->Target));
  }
}

// -- Execute ------------------------------------------------------------------------------------

void FGloamTakedownExecuteState::CheckTransition(FGameStateTransition& _Out, FLOAT /*_DeltaTime*/) {
  _Out = mContext->Kind == TAKEDOWN_Simple ? ReplaceBy<FGloamTakedownMeleeState>()
                                           : ReplaceBy<FGloamTakedownVerozadaState>();
}

// -- Melee --------------------------------------------------------------------------------------

void FGloamTakedownMeleeState::Update(FLOAT /*_DeltaTime*/) {
  if (mbAttackOpened || mContext->Component->IsHeroInCinematicState()) return;
  mContext->Component->SetHero3CMode(FName(GLOAM3CMODE_Passive));
  mbSwitchedMode = TRUE;
}

void FGloamTakedownMeleeState::CheckTransition(FGameStateTransition& _Out, FLOAT /*_DeltaTime*/) {
  _Out = FGameStateTransition();
  if (!mbAttackOpened) {
    if (!mContext->Component->IsHeroInCinematicState()) return;
    mbAttackOpened = TRUE;
    _Out = OpenChild<FGloamTakedownMeleeAttackState>();
    return;
  }
  if (!GetChild() || GetChild()->IsDone()) _Out = ReplaceBy<FGloamTakedownIdleState>();
}

void FGloamTakedownMeleeState::OnExit() {
  if (mbSwitchedMode) mContext->Component->SetHero3CMode(FName(GLOAM3CMODE_Default));
}

namespace {
const TCHAR* const MeleeAttackActive = TEXT("MeleeAttack_bActive");
}  // namespace

void FGloamTakedownMeleeAttackState::OnEnter() {
  AGloamPawn_Hero* Hero = mContext->Hero;
  if (!Hero) return;
  struct FMeleeVariable {
    const TCHAR* Name;
    INT Value;
  };
  const FMeleeVariable Variables[] = {
      {TEXT("Melee_bActive"), 1},           {MeleeAttackActive, 1},
      {TEXT("MeleeAttack_bInCombatMode"), 0}, {TEXT("MeleeAttack_eType"), TAKEDOWN_Simple},
      {TEXT("MeleeAttack_bRecoil"), 0},
  };
  for (const FMeleeVariable& Variable : Variables) Hero->SetNamedParameter(FName(Variable.Name), Variable.Value);
}

UBOOL FGloamTakedownMeleeAttackState::IsDone() const {
  return !mContext->Hero || mContext->Hero->GetNamedParameter(FName(MeleeAttackActive)) == 0;
}

// -- Verozada -----------------------------------------------------------------------------------

void FGloamTakedownVerozadaState::OnEnter() {
  UGloamVerozadaManager* Manager = GetGameVerozadaManager();
  mVerozada = Manager ? Cast<UGloamTakedownVerozadaComponent>(Manager->GetKind(VEROZADAKIND_Takedown)) : nullptr;
  AGloamPawn_NPC* NPC = Cast<AGloamPawn_NPC>(mContext->Target);
  if (!mVerozada) return;
  mVerozada->StartTakedown(static_cast<BYTE>(mContext->Kind), mContext->Target, NPC ? NPC->GetTakedownState() : 0,
                           mContext->bDrag != 0);
}

void FGloamTakedownVerozadaState::CheckTransition(FGameStateTransition& _Out, FLOAT /*_DeltaTime*/) {
  _Out = mVerozada && mVerozada->mState == VEROZADA_Running ? FGameStateTransition()
                                                             : ReplaceBy<FGloamTakedownIdleState>();
}
