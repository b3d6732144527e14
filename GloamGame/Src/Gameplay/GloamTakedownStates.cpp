/*
 * Carries a takedown from search to finish as a tree of states. The root holds the ready state,
 * whose child is either the search or the timed hold; a lock on the action swaps ready for locked,
 * and a request swaps it for chosen, which leads to the simple or the cinematic state and then
 * back to ready. All of them share one FTakedownContext: search and timed hold write target, kind
 * and request flags, and the later states read them. Entering the search wipes that context, so
 * the target has to be used before then.
 */
#include "GloamTakedownStates.h"

#include "3C/Gloam3CComponentManager.h"
#include "3C/Gloam3CHelpers.h"
#include "3C/Gloam3CRootState.h"
#include "3C/GloamMoveState.h"
#include "GloamAIEventOverride.h"
#include "GloamAudioManager.h"
#include "GloamGameInfo.h"
#include "GloamHero3CEvents.h"
#include "GloamHeroHeldItems.h"
#include "GloamMusicMgr.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "GloamTakedownComponent.h"
#include "GloamUITimerComponent.h"
#include "GloamVerozada.h"
#include "UnAnimSequence.h"

namespace {

// The name is built on first use rather than at program start, when the engine's name table may
// not be ready. The two functions below do the same.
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
// The melee attack kind of the strike's animation.
constexpr INT StrikeAttackType = 2;

UGloamUITakedown* GetTakedownWidget() {
  UGloamUIComponentManager* UI = GCurrentGameInfo ? GCurrentGameInfo->UIComponentManager : nullptr;
  // Null whenever the game info, the UI manager or the widget is absent, so callers have to check.
  return UI ? Cast<UGloamUITakedown>(UI->GetComponent(GLOAMUI_Takedown)) : nullptr;
}

void PlayTakedownMusic() {
  AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  UGloamAudioManager* Audio = Game ? Game->AudioManager : nullptr;
  if (Audio && Audio->mMusicManager) Audio->mMusicManager->PlayMusicEvent(TAKEDOWN_MusicEvent);
}

UBOOL IsHeroInterruption(const FGameStateEvent& _Event) {
  const FGloam3CPawnEvent* PawnEvent = GameStateEventCast<FGloam3CPawnEvent>(_Event);
  // Two layers have to match: the wrapper made by Handle3CEvent and, inside it, the interrupt
  // event of the hero.
  return PawnEvent && PawnEvent->mEvent && PawnEvent->mEvent->As<FGloam3CEvent_Interrupt>();
}

}  // namespace

FGameState* CreateTakedownRootState(FGameStateMachine& _Machine, QWORD _Context, FGameStateStack& _Stack) {
  return ConstructGameState<FGloamTakedownRootState>(_Machine, _Context, _Stack);
}

INT TakedownRootStateTypeId() { return FGloamTakedownRootState::StaticStateTypeId(); }
INT TakedownTimedStateTypeId() { return FGloamTakedownTimedState::StaticStateTypeId(); }

void FGloamTakedownRootState::CheckTransition(FGameStateTransition& _Out, FLOAT /*_DeltaTime*/) {
  // The root is never replaced. It opens the ready state once, and the later moves swap that child
  // for another.
  _Out = GetChild() ? FGameStateTransition() : OpenChild<FGloamTakedownReadyState>();
}

void FGloamTakedownReadyState::CheckTransition(FGameStateTransition& _Out, FLOAT /*_DeltaTime*/) {
  _Out = FGameStateTransition();
  if (!GetChild()) {
    _Out = OpenChild<FGloamTakedownSearchState>();
  } else if (mContext->Component->IsActionLocked(NameTakedownRequested())) {
    _Out = ReplaceBy<FGloamTakedownLockedState>();
  } else if (mContext->bRequest) {
    _Out = ReplaceBy<FGloamTakedownChosenState>();
  }
}

void FGloamTakedownLockedState::CheckTransition(FGameStateTransition& _Out, FLOAT /*_DeltaTime*/) {
  _Out = mContext->Component->IsActionLocked(NameTakedownRequested()) ? FGameStateTransition()
                                                                       : ReplaceBy<FGloamTakedownReadyState>();
}

// -- Search -------------------------------------------------------------------------------------

void FGloamTakedownSearchState::OnEnter() {
  // Everything left by the last takedown goes, so neither an old request nor an old drag wish can
  // start or colour the next one.
  mContext->bRequest = 0;
  mContext->bTimedRequest = 0;
  mContext->bDrag = 0;
  mContext->Target = nullptr;
  mContext->Kind = TAKEDOWN_None;
  mTimer = 0.f;
}

void FGloamTakedownSearchState::SearchNow() {
  BYTE Kind = TAKEDOWN_None;
  // The context's target is passed by reference and FindTakedownTarget clears it first, so a
  // search without result leaves null and TAKEDOWN_None instead of the previous find.
  mContext->Component->FindTakedownTarget(mContext->Target, Kind);
  mContext->Kind = Kind;
}

void FGloamTakedownSearchState::Update(FLOAT /*_DeltaTime*/) {
  // Once a request stands, the search rests, so the target the player asked for is not exchanged
  // before the ready state acts on it.
  if (mContext->bRequest || mTimer < SearchInterval) return;
  mTimer = 0.f;
  SearchNow();
}

INT FGloamTakedownSearchState::HandleEvent(const FGameStateEvent& _Event) {
  const FGloam3CInputActionEvent* Input = GameStateEventCast<FGloam3CInputActionEvent>(_Event);
  if (!Input) return 0;
  UGloamTakedownComponent* Component = mContext->Component;
  if (Input->mAction == NameTakedownRequested()) {
    // Each of the three actions searches anew, because the last regular find may be out of date by
    // the time the button is pressed. The input counts as handled even when no target is found.
    SearchNow();
    if (Component->IsValidTarget(mContext->Target)) mContext->bRequest = 1;
    return 1;
  }
  if (Input->mAction == NameTakedownToDrag()) {
    if (Component->IsDragForbidden()) return 0;
    SearchNow();
    if (Component->IsValidTarget(mContext->Target)) {
      // The drag is noted for the special kind alone; with another kind the takedown still runs,
      // but without it.
      if (mContext->Kind == TAKEDOWN_Special) mContext->bDrag = 1;
      mContext->bRequest = 1;
    }
    return 1;
  }
  if (Input->mAction == NameTakedownOnTimer()) {
    SearchNow();
    if (Component->IsValidTarget(mContext->Target)) mContext->bTimedRequest = 1;
    return 1;
  }
  return 0;
}

void FGloamTakedownSearchState::CheckTransition(FGameStateTransition& _Out, FLOAT /*_DeltaTime*/) {
  // Target and kind stay in the context, and the timed state carries on with them.
  _Out = mContext->bTimedRequest ? ReplaceBy<FGloamTakedownTimedState>() : FGameStateTransition();
}

// -- Timed --------------------------------------------------------------------------------------

void FGloamTakedownTimedState::OnEnter() {
  mWidget = GetTakedownWidget();
  if (mWidget) {
    TArray<FLOAT> Segments;
    Segments.AddItem(1.f);
    mWidget->StartTimer(Segments);
  }
  mCountdown = 0.f;
  // Counts the press that led here as held, so the state is not left before the next input event
  // can arrive.
  mbHeld = TRUE;
}

void FGloamTakedownTimedState::OnExit() {
  mContext->bTimedRequest = 0;
  if (mWidget) mWidget->StopTimer();
  mWidget = nullptr;
}

INT FGloamTakedownTimedState::HandleEvent(const FGameStateEvent& _Event) {
  if (const FGloam3CInputActionEvent* Input = GameStateEventCast<FGloam3CInputActionEvent>(_Event)) {
    if (Input->mAction != NameTakedownOnTimer()) return 0;
    mbHeld = TRUE;
    return 1;
  }
  // The hero was interrupted: the countdown goes from the screen; the state ends when the hold does.
  if (IsHeroInterruption(_Event) && mWidget) mWidget->StopTimer();
  return 0;
}

void FGloamTakedownTimedState::Update(FLOAT /*_DeltaTime*/) {
  BYTE Kind = TAKEDOWN_None;
  // Tests range, height and sight again while the button is held. The kind found here is dropped
  // and the one from the search stays. Losing the target makes CheckTransition fall back to the
  // search.
  if (mContext->Target && !mContext->Component->EvaluateTakedown(Kind, mContext->Target)) mContext->Target = nullptr;
}

void FGloamTakedownTimedState::CheckTransition(FGameStateTransition& _Out, FLOAT /*_DeltaTime*/) {
  _Out = mbHeld && mContext->Component->IsValidTarget(mContext->Target) ? FGameStateTransition()
                                                                          : ReplaceBy<FGloamTakedownSearchState>();
}

void FGloamTakedownTimedState::PostUpdate(FLOAT _DeltaTime) {
  // The hold has to be proved again each round: the flag is cleared here and set by the next input
  // event. If none comes before the next CheckTransition, the button counts as released.
  mbHeld = FALSE;
  mCountdown += _DeltaTime;
  const FLOAT Duration = mContext->Component->mTimedHoldTime;
  // With a hold time of 2 seconds, a countdown of 0.5 shows 0.25, and at 2 the request is raised.
  // A time of zero takes the value 1 and avoids the division.
  const FLOAT Progress = Duration > 0.f ? Clamp(mCountdown / Duration, 0.f, 1.f) : 1.f;
  if (mCountdown >= Duration) mContext->bRequest = 1;
  if (mWidget) {
    mWidget->SetProgress(Progress);
    if (mContext->Target) mWidget->SetWorldPosition(mContext->Target->Location);
  }
}

// -- Chosen -------------------------------------------------------------------------------------

void FGloamTakedownChosenState::CheckTransition(FGameStateTransition& _Out, FLOAT /*_DeltaTime*/) {
  // A junction that waits for nothing: simple goes to the strike played here, while the other
  // kinds go to the cinematic one.
  _Out = mContext->Kind == TAKEDOWN_Simple ? ReplaceBy<FGloamTakedownSimpleState>()
                                           : ReplaceBy<FGloamTakedownCinematicState>();
}

// -- Cinematic ------------------------------------------------------------------------------------

void FGloamTakedownCinematicState::OnEnter() {
  PlayTakedownMusic();
  UGloamVerozadaManager* Manager = GetGameVerozadaManager();
  // Set on every entry, even to null. A missing manager or component then makes CheckTransition
  // return to ready instead of waiting.
  mVerozada = Manager ? Cast<UGloamTakedownVerozadaComponent>(Manager->GetKind(VEROZADAKIND_Takedown)) : nullptr;
  AGloamPawn_NPC* NPC = Cast<AGloamPawn_NPC>(mContext->Target);
  if (!mVerozada) return;
  mVerozada->StartTakedown(static_cast<BYTE>(mContext->Kind), mContext->Target, NPC ? NPC->GetTakedownState() : 0,
                           mContext->bDrag != 0);
}

void FGloamTakedownCinematicState::CheckTransition(FGameStateTransition& _Out, FLOAT /*_DeltaTime*/) {
  // Stays for as long as the component reports itself running; any other value, a start that did
  // not take included, ends the takedown.
  _Out = mVerozada && mVerozada->mState == VEROZADA_Running ? FGameStateTransition()
                                                             : ReplaceBy<FGloamTakedownReadyState>();
}

// -- Simple ---------------------------------------------------------------------------------------

void FGloamTakedownSimpleState::Update(FLOAT /*_DeltaTime*/) {
  if (!mbCinematicReached) mbCinematicReached = mContext->Component->IsHeroInCinematicState();
}

void FGloamTakedownSimpleState::PostUpdate(FLOAT /*_DeltaTime*/) {
  if (mbCinematicReached) return;
  // Asks for the passive mode again each round until the hero is in it, and remembers that the
  // mode was taken so that OnExit gives it back.
  if (mContext->Component->SetHero3CMode(FName(GLOAM3CMODE_Passive))) mbPassiveObtained = TRUE;
}

void FGloamTakedownSimpleState::CheckTransition(FGameStateTransition& _Out, FLOAT /*_DeltaTime*/) {
  _Out = FGameStateTransition();
  if (!mbCinematicReached) return;
  // The strike opens once. Without this flag its end would look like the moment before it and
  // start it again.
  if (!mbStruck) {
    mbStruck = TRUE;
    _Out = OpenChild<FGloamTakedownStrikeState>();
    return;
  }
  if (!GetChild() || GetChild()->IsDone()) _Out = ReplaceBy<FGloamTakedownReadyState>();
}

void FGloamTakedownSimpleState::OnExit() {
  // The default mode is restored just when this state has changed it, so leaving early does not
  // disturb the hero.
  if (mbPassiveObtained) mContext->Component->SetHero3CMode(FName(GLOAM3CMODE_Default));
}

// -- Strike ---------------------------------------------------------------------------------------

void FGloamTakedownStrikeState::OnEnter() {
  PlayTakedownMusic();
  AGloamPawn_Hero* Hero = mContext->Hero;
  mbFinished = FALSE;
  if (!Hero) return;
  // The blackjack goes to the hand for the strike. OnExit puts it back at its rest socket and
  // switches off the two animation flags that keep the attack active.
  Hero->AttachHeldItem(HELDITEM_Blackjack, HELDSOCKET_LastHand, TRUE, TRUE);
  SetAnimBool(Hero, TEXT("Melee_bActive"), TRUE);
  SetAnimBool(Hero, TEXT("MeleeAttack_bActive"), TRUE);
  SetAnimBool(Hero, TEXT("MeleeAttack_bInCombatMode"), FALSE);
  SetAnimInt(Hero, TEXT("MeleeAttack_eType"), StrikeAttackType);
  SetAnimBool(Hero, TEXT("MeleeAttack_bRecoil"), FALSE);
  SetAnimFloat(Hero, TEXT("MeleeAttack_fRate"), 1.f);
}

void FGloamTakedownStrikeState::OnExit() {
  AGloamPawn_Hero* Hero = mContext->Hero;
  if (!Hero) return;
  Hero->AttachHeldItem(HELDITEM_Blackjack, HELDSOCKET_BlackjackRest, FALSE, FALSE);
  SetAnimBool(Hero, TEXT("Melee_bActive"), FALSE);
  SetAnimBool(Hero, TEXT("MeleeAttack_bActive"), FALSE);
}

INT FGloamTakedownStrikeState::HandleEvent(const FGameStateEvent& _Event) {
  FName Notify;
  if (!GetNotifyName(_Event, Notify)) return 0;
  if (Notify == FName(TEXT("SimpleTakedownHit"))) {
    AGloamPawn_NPC* Victim = Cast<AGloamPawn_NPC>(mContext->Target);
    // The hit counts once: the victim is marked as struck before the event is sent, so a repeated
    // notify or an already struck victim sends no second one.
    if (Victim && Victim->IsAliveAndWell() && Victim->mTakedownState != TAKEDOWNSTATE_Struck) {
      Victim->mTakedownState = TAKEDOWNSTATE_Struck;
      auto* Event = ConstructObject<UGloamAIEventOverride>(Victim);
      Event->InitEvent(Victim, AIOVERRIDE_TakedownHit, Victim->Location, Victim->mRoomLocation, Victim->GetCurrentRoomId());
      // Clears bit 0, sets bit 1 and keeps the rest: 5 becomes 6.
      Event->mOverrideOptions = (Event->mOverrideOptions & ~1u) | 2u;
      Event->mPoint = Victim->mRoomLocation;
      Victim->SendOverrideEvent(Event);
    }
    return 1;
  }
  // Whichever of the two notifies comes first finishes the strike; the other merely sets the flag
  // again.
  if (Notify == FName(TEXT("HitFrameEnd")) || Notify == FName(TEXT("MeleeAttackAnimEnd"))) {
    mbFinished = TRUE;
    return 1;
  }
  return 0;
}
