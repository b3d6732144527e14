/*
 * Runs the top of the hero's movement states and the state that resumes a move after a checkpoint
 * load. The root keeps a child open, choosing between resume, passive and default, while its event
 * handler turns emote notifies into stimuli and reacts to the death and passive actions. Handlers
 * only record a passive request; the state change happens in CheckTransition. The resume state
 * replaces itself with the restored move or the default state, and its OnExit clears the
 * controller flag that made the root open it.
 */
#include "3C/Gloam3CRootState.h"

#include "3C/Gloam3CController.h"
#include "GloamPawn_Hero.h"
#include "Pawn/GloamHero3CEvents.h"
#include "GloamActionMapManager.h"
#include "GloamPlayerController.h"
#include "PortServices.h"

#include "UnAnimSequence.h"

FGameState* CreateRootState(FGameStateMachine& _Machine, QWORD _Context, FGameStateStack& _Stack) {
  return ConstructGameState<FGloam3CRootState>(_Machine, _Context, _Stack);
}

void FGloam3CRootState::OnEnter() {
  FGloam3CState::OnEnter();
  // A request left over from an earlier stay must not open the passive state on re-entry.
  bPassiveRequested = FALSE;
}

namespace {

// The AI stimulus an emote notify makes the hero emit; 0 for other notifies.
BYTE GetEmoteStimulus(FName _Notify) {
  // 0 is the "not an emote" result, so no entry may use it as its kind: HandleEvent would leave
  // that notify unclaimed.
  static const struct {
    const TCHAR* Name;
    BYTE Kind;
  } Emotes[] = {{TEXT("EmotePain"), 1},         {TEXT("EmotePainLoud"), 2},     {TEXT("EmoteFalling"), 14},
                {TEXT("EmoteDeath"), 15},       {TEXT("EmoteActionLeap"), 16},  {TEXT("EmoteActionClimb"), 17},
                {TEXT("EmoteLand"), 8},         {TEXT("EmoteAttack"), 18}};
  for (const auto& Emote : Emotes) {
    if (_Notify == FName(Emote.Name)) return Emote.Kind;
  }
  return 0;
}

}  // namespace

// Notifies arrive either wrapped in a pawn event or as an anim notify event; both are reduced to a
// name so one lookup serves them. "EmoteLand", for example, gives 8, which the hero emits, and the
// event is claimed with 1. An unlisted name returns 0.
INT FGloam3CRootState::HandleEvent(const FGameStateEvent& _Event) {
  FGloam3CController* Controller = GetController();
  AGloamPawn_Hero* Hero = Controller ? Controller->Hero : nullptr;
  FName Notify;
  UBOOL bNotify = FALSE;
  if (const FGloam3CPawnEvent* Pawn = GameStateEventCast<FGloam3CPawnEvent>(_Event)) {
    // No movement state below the root may see a map change.
    if (Pawn->mEvent && Pawn->mEvent->As<FGloam3CMapChangeEvent>()) return 1;
    const FGloam3CEvent_Notify* NotifyEvent = Pawn->mEvent ? Pawn->mEvent->As<FGloam3CEvent_Notify>() : nullptr;
    // Other pawn events stop here with 0 and do not reach the base handler.
    if (!NotifyEvent || !NotifyEvent->mEvent) return 0;
    Notify = NotifyEvent->mEvent->EventName;
    bNotify = TRUE;
  } else if (const FGloam3CAnimNotifyEvent* AnimNotify = GameStateEventCast<FGloam3CAnimNotifyEvent>(_Event)) {
    Notify = AnimNotify->mEventName;
    bNotify = TRUE;
  }
  if (bNotify) {
    const BYTE Stimulus = GetEmoteStimulus(Notify);
    if (Stimulus == 0) return 0;
    if (Hero) Hero->EmitStimulus(Stimulus);
    return 1;
  }
  const FGloam3CInputActionEvent* Action = GameStateEventCast<FGloam3CInputActionEvent>(_Event);
  if (!Action) return FGloam3CState::HandleEvent(_Event);
  static const FName NAME_Death(TEXT("Death"));
  static const FName NAME_Passive(TEXT("Passive"));
  if (Action->mAction == NAME_Death) {
    // The death kind is stored before the sequence starts, so it is already in place there. A
    // crouched hero gives 6; a standing or missing one gives 0.
    if (Controller) Controller->DeathKind = Hero && (Hero->mHeroFlags & HEROFLAG_Crouched) ? 6 : 0;
    if (Hero) Hero->StartDeathSequence();
    return 1;
  }
  if (Action->mAction == NAME_Passive) {
    // Several requests before the next CheckTransition collapse into one.
    bPassiveRequested = TRUE;
    return 1;
  }
  return 0;
}

// Resuming outranks a passive request, which outranks the default state. A passive request made
// during a resume stays pending until the resume flag is cleared.
void FGloam3CRootState::CheckTransition(FGameStateTransition& _Out, FLOAT /*_DeltaTime*/) {
  _Out = FGameStateTransition();
  FGloam3CController* Controller = GetController();
  // The controller pointer travels as an integer context, and the child reads it back through
  // GetContext.
  const QWORD Context = reinterpret_cast<QWORD>(Controller);
  if (Controller && Controller->bResumingFromCheckpoint) {
    if (!GetChild()) _Out = FGameStateTransition::OpenChild(&ConstructGameState<FGloam3CResumeState>, Context);
  } else if (bPassiveRequested) {
    // The passive state comes even over a running move, which is exited.
    bPassiveRequested = FALSE;
    _Out = FGameStateTransition::OpenChild(&ConstructGameState<FGloam3CPassiveState>, Context);
  } else if (!GetChild()) {
    _Out = FGameStateTransition::OpenChild(&ConstructGameState<FGloam3CDefaultState>, Context);
  }
}

void FGloam3CResumeState::OnEnter() {
  FGloam3CState::OnEnter();
  FGloam3CController* Controller = GetContext<FGloam3CController>();
  AGloamPawn_Hero* Hero = Controller ? Controller->Hero : nullptr;
  const AGloamPlayerController* PC = Hero ? Hero->FindGloamPlayerController() : nullptr;
  // Actions buffered before this point must not fire in the move about to be restored.
  if (PC && PC->mActionMapManager) PC->mActionMapManager->ResetAllActionBuffers();
  // The load took long: the frame after it must not try to catch that time up.
  GetPortServices().EndFrameTimeCatchUp();
}

void FGloam3CResumeState::OnExit() {
  FGloam3CController* Controller = GetContext<FGloam3CController>();
  if (!Controller) return;
  // Dropping the target keeps a finished restore from being applied again. Clearing the flag then
  // lets the root honour passive requests and open the default state once it has no child.
  if (FGloamMoveRestoreRequest* Restore = Controller->GetRestoreRequest()) Restore->Target = nullptr;
  Controller->bResumingFromCheckpoint = FALSE;
}

INT FGloam3CResumeState::HandleEvent(const FGameStateEvent& _Event) {
  // Input actions are claimed and discarded while the hero is being restored.
  if (GameStateEventCast<FGloam3CInputActionEvent>(_Event)) return 1;
  return FGloam3CState::HandleEvent(_Event);
}

// Tries the restore target first, then the base state's transition, then the default state, so a
// check always ends with a transition.
void FGloam3CResumeState::CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) {
  _Out = FGameStateTransition();
  FGloam3CController* Controller = GetContext<FGloam3CController>();
  FGloamMoveRestoreRequest* Restore = Controller ? Controller->GetRestoreRequest() : nullptr;
  if (Restore && Restore->Target) {
    INT TypeId = 0;
    Restore->GetTransition(_Out, TypeId);
    if (_Out.Factory) {
      // The context also carries kind bits, which are stripped because Replace is forced here: the
      // move must take this state's place. With a mask of 3, say, 0x1002 becomes 0x1000, while 0x2
      // becomes 0 and the controller is used instead.
      const QWORD NewContext = _Out.Context & ~(QWORD)GAMESTATE_KindMask;
      _Out = FGameStateTransition::Replace(_Out.Factory, NewContext ? NewContext : reinterpret_cast<QWORD>(Controller));
      return;
    }
  }
  FGloam3CState::CheckTransition(_Out, _DeltaTime);
  // Nothing to restore (no target, or a move that cannot rebuild its state now, such as a climb
  // whose edge is gone): walking, rather than a hero left frozen in this state.
  if (!_Out.Factory) {
    _Out = FGameStateTransition::Replace(&ConstructGameState<FGloam3CDefaultState>, reinterpret_cast<QWORD>(Controller));
  }
}

// Accepts the same two notify carriers as the root's handler. On FALSE the output name is left
// untouched, so callers must check the result before using it.
UBOOL GetNotifyName(const FGameStateEvent& _Event, FName& _OutName) {
  if (const FGloam3CAnimNotifyEvent* Notify = GameStateEventCast<FGloam3CAnimNotifyEvent>(_Event)) {
    _OutName = Notify->mEventName;
    return TRUE;
  }
  const FGloam3CPawnEvent* PawnEvent = GameStateEventCast<FGloam3CPawnEvent>(_Event);
  const FGloam3CEvent_Notify* Notify = PawnEvent && PawnEvent->mEvent ? PawnEvent->mEvent->As<FGloam3CEvent_Notify>() : nullptr;
  if (!Notify || !Notify->mEvent) return FALSE;
  _OutName = Notify->mEvent->EventName;
  return TRUE;
}
