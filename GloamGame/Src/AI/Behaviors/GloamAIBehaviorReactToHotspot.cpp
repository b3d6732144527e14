/*
 * Runs an NPC's reaction to a noticed disturbance as a small state machine. The root state fixes
 * the delay and the reaction kind, the wait state counts the delay down, and the perform state
 * hosts a child that looks, applies a stage first or plays a reaction animation. The finish state
 * may copy the reaction into longer-lived knowledge, then completes the behaviour. The states
 * share one context, made in InitHSMContext and freed in DeleteHSMContext. Stimuli are judged in
 * two places: by the states, for an NPC in a chase, and by HandleStimulusEvent, against the
 * disturbance being handled.
 */
#include "Behaviors/GloamAIBehaviorReactToHotspot.h"

#include "GloamAIDisturbance.h"
#include "GloamAIDisturbanceManagers.h"
#include "GloamAIEventStimulus.h"
#include "GloamAIKnowledgeHolder.h"
#include "GloamAIManager.h"
#include "GloamAITypedKnowledge.h"
#include "GloamBarkParams.h"
#include "GloamBurnableSMActor.h"
#include "GloamNames.h"
#include "GloamNPCAnimComponent.h"
#include "GloamNPCAnimRequests.h"
#include "GloamPawnARAnimActionRequest.h"
#include "GloamPawn_NPC.h"
#include "GSODoor.h"
#include "Data/GSOPropertyHandle.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamAIBehaviorReactToHotspot) {
  CONFIG(AI);
  // InitHSMContext looks this up afresh from the pawn's knowledge holder, so no stored value is
  // needed.
  PROPERTY(mKnowledge, CPF_Transient);
  // The force-bark bit is copied into the context when the machine is set up; changing it later
  // does not affect a running reaction.
  PROPERTY_INT(mFlags);
}

namespace {
// Reaction kinds: 1 looks (after the stage, when one is pending), 6 reacts where it stands.
constexpr INT HotspotReactionKindLook = 1;
constexpr INT HotspotReactionKindInPlace = 6;
constexpr BYTE HotspotDisturbanceTypeHero = 1;
constexpr BYTE HotspotDisturbanceTypeDoor = 7;
constexpr BYTE HotspotSubtypeFire = 33;
constexpr BYTE HotspotSubtypeBurning = 38;
constexpr BYTE HotspotSubtypeCritterA = 26;
constexpr BYTE HotspotSubtypeCritterB = 27;
// Closer than this (in the plane) the NPC drops what it holds before reacting.
constexpr FLOAT HotspotDropHeldObjectDistance = 100.f;
// Same value as the literal 5 in ReactFinishState::OnEnter that selects the chase knowledge; the
// two have to change together.
constexpr INT HotspotChaseLevel = 5;

// The stimulus kinds that still matter to an NPC in a chase.
UBOOL HotspotIsChaseStimulusKind(INT _Kind) {
  // The three ranges are inclusive with gaps between them: 10 passes, 11 and 12 fail, 13 passes
  // again.
  return (_Kind >= 8 && _Kind <= 10) || (_Kind >= 13 && _Kind <= 18) || (_Kind >= 28 && _Kind <= 32);
}

// Yields null for a missing pawn or holder as well as for a missing entry, so callers test only
// the result.
UGAIK_Disturbance* HotspotKnowledgeOf(const AGloamPawn_NPC* _Pawn, EName _Key) {
  return _Pawn && _Pawn->mKnowledgeHolder ? _Pawn->mKnowledgeHolder->FindKnowledge<UGAIK_Disturbance>(FName(_Key))
                                          : nullptr;
}

// Every state answers a new stimulus alike: a chasing NPC keeps hearing the hero.
INT HotspotEvaluateReactStimulus(const FReactToHotspotHsmContext* _Context, const UGloamAIEventStimulus* _Stimulus) {
  if (!_Context || !_Stimulus) return 0;
  // Both conditions must hold: kind 8 at awareness 5 gives 1, the same kind at awareness 4 gives
  // 0.
  return GetNPCAwareness(_Context->Pawn) == HotspotChaseLevel && HotspotIsChaseStimulusKind(_Stimulus->mType) ? 1 : 0;
}

// The ordinary request is built only when no NPC bark could be made from the same parameters. The
// result is not submitted yet; that is left to HotspotSubmitted.
UGloamAIBarkRequest* HotspotNpcBarkOrOrdinary(FGloamBarkParams& _Params, AGloamPawn_NPC* _Pawn, UObject* _Listener) {
  if (UGloamAIBarkRequest* Request = CreateNPCBarkRequest(_Params, _Pawn, _Listener)) return Request;
  return _Params.CreateBarkRequest(_Pawn, _Listener);
}

// The request is kept only when the bark manager took it.
UGloamAIBarkRequest* HotspotSubmitted(UGloamAIBarkRequest* _Request) { return _Request && _Request->Submit() ? _Request : nullptr; }
}  // namespace

// -- The context --------------------------------------------------------------------------------------

UGloamAIDisturbance* FReactToHotspotHsmContext::GetDisturbance() const { return Knowledge ? Knowledge->mDisturbance : nullptr; }

// The force flag wins even without knowledge. Otherwise knowledge flagged for its owner stays
// silent at level 1 and barks from level 2, while unflagged knowledge barks at any level.
UBOOL FReactToHotspotHsmContext::ShouldBark() const {
  if (bForceNpcBark) return TRUE;
  if (!Knowledge) return FALSE;
  return !Knowledge->IsFlaggedForOwner() || Knowledge->mLevel > 1;
}

// Works from the pawn's reaction knowledge rather than the context's own pointer, and returns a
// request that the caller still has to submit.
UGloamAIBarkRequest* FReactToHotspotHsmContext::ChooseReactionBark(FGloamBarkParams& _Params) const {
  const UGAIK_Disturbance* Reaction = HotspotKnowledgeOf(Pawn, NAME_ReactionDisturbance);
  // Comes before the force flag is looked at, so even a forced bark needs a reaction disturbance.
  if (!Reaction || !Reaction->mDisturbance || !Pawn) return nullptr;
  const INT Awareness = GetNPCAwareness(Pawn);
  const INT Pending = GetNPCPendingAwareness(Pawn);
  // Forcing counts only up to awareness 2. At 3 and above a forced bark follows the same rules as
  // an unforced one.
  if (bForceNpcBark && Awareness <= 2) return HotspotNpcBarkOrOrdinary(_Params, Pawn, Behavior);
  // One of the two levels at 4 is enough to go on to the senses: awareness 2 with pending 4
  // passes, awareness 3 with pending 3 gets the ordinary bark.
  if (Awareness < 4 && Pending < 4) return _Params.CreateBarkRequest(Pawn, Behavior);
  const BYTE* Entry = Reaction->mDisturbance->GetNPCEntryFlags(Pawn);
  const BYTE Senses = UGloamAIDisturbance::ENTRY_Seen | UGloamAIDisturbance::ENTRY_Heard | UGloamAIDisturbance::ENTRY_Touched;
  // One of the three sense bits is enough. A pawn without an entry in the disturbance falls
  // through to the ordinary bark.
  if (Entry && (*Entry & Senses)) return HotspotNpcBarkOrOrdinary(_Params, Pawn, Behavior);
  return _Params.CreateBarkRequest(Pawn, Behavior);
}

// -- The states ---------------------------------------------------------------------------------------

void ReactRootState::OnEnter() {
  FReactToHotspotHsmContext* Context = Ctx();
  if (!Context || !Context->Knowledge) return;
  UGloamAIDisturbance* Disturbance = Context->GetDisturbance();
  AGloamPawn_NPC* Pawn = Context->Pawn;
  // The NPC that reacts to a door has seen it: the door remembers.
  if (Disturbance && Disturbance->Type == HotspotDisturbanceTypeDoor) {
    if (AGSODoor* Door = Cast<AGSODoor>(Disturbance->Source)) {
      FGSOPropertyHandle Detected;
      // The property is found by its name in text, so renaming it on the door would make the
      // lookup fail and skip the mark without an error.
      if (Door->FindProperty(Detected, FName(TEXT("mIsDoorDetected")), FName(TEXT("AI")))) Detected.SetIntValue(1, TRUE);
    }
  }
  UGloamAIManager* Manager = GetRunningAIManager();
  // The delay is keyed by the disturbance's subtype. Without a disturbance or a running manager it
  // is 0 and the wait state is skipped.
  Context->ReactionDelay = Disturbance && Manager ? (FLOAT)Manager->NextTimedValue(Disturbance->Subtype) : 0.f;
  Context->ReactionKind = Context->Knowledge->mReactionKind;
  // Looking and reacting in place keep the held object. The distance is compared squared and
  // without height: an offset of (60, 80) gives 3600 + 6400 = 10000, which still counts as close.
  if (Pawn && Context->ReactionKind != HotspotReactionKindLook && Context->ReactionKind != HotspotReactionKindInPlace &&
      (Context->Knowledge->GetLocation() - Pawn->Location).SizeSquared2D() <= HotspotDropHeldObjectDistance * HotspotDropHeldObjectDistance) {
    Pawn->DropHeldObject();
  }
  // A fire that an NPC reacts to is taken off the manager's reported burnables; a source of
  // another class is left alone by the cast.
  if (Disturbance && Disturbance->Subtype == HotspotSubtypeFire && Manager) {
    if (AGloamBurnableSMActor* Burnable = Cast<AGloamBurnableSMActor>(Disturbance->Source)) Manager->RemoveReportedBurnable(Burnable);
  }
}

// The root only sets things up, so each check leaves it. A missing context takes the wait branch,
// where the check then requests nothing.
void ReactRootState::CheckTransition(FHsmTransition& _Out, FLOAT /*_DeltaTime*/) {
  const FReactToHotspotHsmContext* Context = Ctx();
  if (Context && Context->ReactionDelay <= 0.f) {
    _Out = FHsmTransition::Replace(&ConstructGameState<ReactPerformState>, GetContextWord());
  } else {
    _Out = FHsmTransition::Replace(&ConstructGameState<ReactWaitState>, GetContextWord());
  }
}

INT ReactRootState::EvaluateStimulus(UGloamAIEventStimulus* _Stimulus) { return HotspotEvaluateReactStimulus(Ctx(), _Stimulus); }

void ReactWaitState::PostUpdate(FLOAT _DeltaTime) {
  // With a delay of 0.5 and steps of 0.2 it runs 0.3, 0.1, -0.1, and the next check after the
  // third step lets the reaction begin.
  if (FReactToHotspotHsmContext* Context = Ctx()) Context->ReactionDelay -= _DeltaTime;
}

void ReactWaitState::CheckTransition(FHsmTransition& _Out, FLOAT /*_DeltaTime*/) {
  // Cleared first so that a path which sets nothing below requests no transition.
  _Out = FHsmTransition();
  const FReactToHotspotHsmContext* Context = Ctx();
  if (!Context) return;
  // Tested before the delay, so a behaviour that ended while waiting goes to the finish state even
  // if its delay ran out at the same time.
  if (Context->IsBehaviorEnded()) {
    _Out = FHsmTransition::Replace(&ConstructGameState<ReactFinishState>, GetContextWord());
  } else if (Context->ReactionDelay <= 0.f) {
    _Out = FHsmTransition::Replace(&ConstructGameState<ReactPerformState>, GetContextWord());
  }
}

INT ReactWaitState::EvaluateStimulus(UGloamAIEventStimulus* _Stimulus) { return HotspotEvaluateReactStimulus(Ctx(), _Stimulus); }

void ReactPerformState::CheckTransition(FHsmTransition& _Out, FLOAT /*_DeltaTime*/) {
  _Out = FHsmTransition();
  const FReactToHotspotHsmContext* Context = Ctx();
  if (!Context) return;
  const FGameState* Child = GetChild();
  // Tested before a child is chosen, so a finished reaction leads to the finish state and not to
  // another child.
  if (Context->IsBehaviorEnded() || (Child && Child->IsDone())) {
    _Out = FHsmTransition::Replace(&ConstructGameState<ReactFinishState>, GetContextWord());
    return;
  }
  if (Context->ReactionKind == HotspotReactionKindLook) {
    // Only a pending level of exactly 2 goes through the stage state, which later gives way to the
    // look state; a pending 4 looks straight away.
    if (GetNPCPendingAwareness(Context->Pawn) == 2) {
      ChooseChild<ReactStageState>(_Out);
    } else {
      ChooseChild<ReactLookState>(_Out);
    }
  } else {
    // Takes every kind except looking, the in-place kind 6 included.
    ChooseChild<ReactAnimationState>(_Out);
  }
}

// Answers only feedback type 3 with exchange role 2; other requests get null. The incoming
// parameters are const, so the answer is built in a copy.
UGloamAIBarkRequest* ReactPerformState::CreateBarkRequest(const FGloamBarkParams& _Params) {
  const FReactToHotspotHsmContext* Context = Ctx();
  if (!Context || !Context->Pawn || _Params.FeedbackType != 3 || _Params.ExchangeRole != 2) return nullptr;
  AGloamPawn_NPC* Pawn = Context->Pawn;
  const UGloamAIDisturbance* Own = Pawn->GetDisturbanceObject();
  FGloamBarkParams Answer;
  // The second argument is 1 only when the pawn has a disturbance object of its own that does not
  // flag the pawn's entry; without such an object it is 0.
  Answer.CopyForNPC(_Params, Own && !Own->IsActorEntryFlagged(Pawn) ? 1 : 0);
  Answer.TimingType = 1;
  // From awareness 3 up only an NPC bark will do. There is no fall back to the ordinary one here,
  // so a failed creation ends as null.
  UGloamAIBarkRequest* Request = GetNPCAwareness(Pawn) > 2 ? CreateNPCBarkRequest(Answer, Pawn, Context->Behavior)
                                                           : Answer.CreateBarkRequest(Pawn, Context->Behavior);
  return HotspotSubmitted(Request);
}

INT ReactPerformState::EvaluateStimulus(UGloamAIEventStimulus* _Stimulus) { return HotspotEvaluateReactStimulus(Ctx(), _Stimulus); }

void ReactAnimationState::OnEnter() {
  FReactToHotspotHsmContext* Context = Ctx();
  bDone = 0;
  if (!Context || !Context->Behavior) return;
  AGloamPawn_NPC* Pawn = Context->Behavior->GetLivePawn();
  if (!Pawn) return;
  UGloamAIBarkRequest* Bark = nullptr;
  if (Context->ShouldBark()) {
    FGloamBarkParams Params;
    // Passes the pending awareness, where the look state passes the current one.
    Params.SetKindOne((BYTE)Context->ReactionKind, (BYTE)GetNPCPendingAwareness(Pawn));
    Params.PriorityType = 3;
    Params.TimingType = 0;
    // Submitted before the reaction request is looked up, so the bark goes out even when there is
    // no animation to play.
    Bark = HotspotSubmitted(Context->ChooseReactionBark(Params));
  }
  FGloamNPCReactionRequest* Reaction = NPCAnimGetReactionRequest(Pawn->mAnimComponent);
  if (!Reaction) {
    // Nothing can play it: the reaction is over before it starts.
    bDone = 1;
    return;
  }
  const FVector Target = Context->Knowledge ? Context->Knowledge->GetLocation() : Pawn->Location;
  Reaction->mKind = (BYTE)Context->ReactionKind;
  Reaction->mAngle = SignedYawTo(Target - Pawn->Location, Pawn->Rotation);
  // Kind and angle are filled in before the request is handed over. The bark may be null when none
  // was wanted or none was accepted.
  Context->StartRequest(Reaction, Bark);
}

void ReactAnimationState::OnExit() {
  // A request that finished by itself has already set the flag and needs no abort; only a reaction
  // cut short does.
  if (!bDone) {
    if (FReactToHotspotHsmContext* Context = Ctx()) Context->AbortActionRequest();
  }
}

// Notices about other requests are recognised by pointer and answered with 0, so they cannot end
// this reaction.
INT ReactAnimationState::OnActionRequestFinished(UObject* _Request) {
  const FReactToHotspotHsmContext* Context = Ctx();
  if (!Context || !Context->Behavior || !_Request || _Request != Context->Behavior->mActionRequest) return 0;
  bDone = 1;
  return 1;
}

INT ReactAnimationState::EvaluateStimulus(UGloamAIEventStimulus* _Stimulus) { return HotspotEvaluateReactStimulus(Ctx(), _Stimulus); }

void ReactLookState::OnEnter() {
  // Timer and flag are set before the early returns, so the state starts from known values even
  // without a context or a live pawn.
  LookTimer = LookSeconds;
  bLookOver = 1;
  FReactToHotspotHsmContext* Context = Ctx();
  if (!Context || !Context->Behavior) return;
  AGloamPawn_NPC* Pawn = Context->Behavior->GetLivePawn();
  if (!Pawn) return;
  // The head follows what the NPC reacts to; the look request carries no data of its own here.
  if (Context->FocusActor) {
    Context->Behavior->FocusOnActor(Context->FocusActor);
  } else if (Context->Knowledge) {
    Context->LookAt(Context->Knowledge->GetLocation());
  }
  // No bark is attached here: the look submits its own below and follows its end through
  // OnBarkFinished.
  Context->StartRequest(NPCAnimGetLookAtRequest(Pawn->mAnimComponent), nullptr);
  if (Context->ShouldBark()) {
    // Cleared before the bark is submitted, because clearing it afterwards would wipe out a finish
    // notice that arrived during the submission.
    bLookOver = 0;
    FGloamBarkParams Params;
    Params.SetKindOne((BYTE)Context->ReactionKind, (BYTE)GetNPCAwareness(Pawn));
    Params.PriorityType = 3;
    Params.TimingType = 1;
    HotspotSubmitted(Context->ChooseReactionBark(Params));
  }
}

void ReactLookState::OnExit() {
  if (FReactToHotspotHsmContext* Context = Ctx()) Context->AbortActionRequest();
}

void ReactLookState::PostUpdate(FLOAT _DeltaTime) { LookTimer -= _DeltaTime; }

INT ReactLookState::OnBarkFinished(UGloamAIBarkRequest* _Request) {
  // Only a bark of feedback type 1 ends the wait; the return value is 0 either way.
  if (_Request && _Request->GetFeedBackType() == 1) bLookOver = 1;
  return 0;
}

INT ReactLookState::EvaluateStimulus(UGloamAIEventStimulus* _Stimulus) { return HotspotEvaluateReactStimulus(Ctx(), _Stimulus); }

void ReactStageState::OnEnter() {
  FReactToHotspotHsmContext* Context = Ctx();
  if (!Context) return;
  const INT Pending = GetNPCPendingAwareness(Context->Pawn);
  const UGloamAIDisturbance* Disturbance = Context->GetDisturbance();
  Context->WantedStance = Pending;
  // The flag needs both a hero disturbance and a pending level above 3: hero with pending 4 gives
  // 1, hero with pending 2 gives 0.
  Context->WantedStanceFlags = Disturbance && Disturbance->Type == HotspotDisturbanceTypeHero && Pending > 3 ? 1 : 0;
}

void ReactStageState::CheckTransition(FHsmTransition& _Out, FLOAT /*_DeltaTime*/) {
  const FGameState* Child = GetChild();
  // Until the stage child is done, each check asks for that same child; once it is, the look state
  // takes this state's place.
  if (Child && Child->IsDone()) {
    _Out = FHsmTransition::Replace(&ConstructGameState<ReactLookState>, GetContextWord());
    return;
  }
  ChooseChild<ApplyNPCStageState>(_Out);
}

INT ReactStageState::EvaluateStimulus(UGloamAIEventStimulus* _Stimulus) { return HotspotEvaluateReactStimulus(Ctx(), _Stimulus); }

// Hands the reaction's disturbance to the knowledge that fits the NPC's awareness. A behaviour
// that had already ended skips the copy but still has its look and body focus cleared.
void ReactFinishState::OnEnter() {
  FReactToHotspotHsmContext* Context = Ctx();
  if (!Context) return;
  if (!Context->IsBehaviorEnded()) {
    AGloamPawn_NPC* Pawn = Context->Pawn;
    const INT Awareness = GetNPCAwareness(Pawn);
    const INT Pending = GetNPCPendingAwareness(Pawn);
    UGAIK_Disturbance* Target = nullptr;
    // The first match wins and either level can make it: awareness 4 with pending 2 writes to the
    // suspicious knowledge. With neither level at 2, 4 or 5 nothing is copied.
    if (Awareness == 2 || Pending == 2) {
      Target = HotspotKnowledgeOf(Pawn, NAME_SuspiciousDisturbance);
    } else if (Awareness == 4 || Pending == 4) {
      Target = HotspotKnowledgeOf(Pawn, NAME_AlertDisturbance);
    } else if (Awareness == 5 || Pending == 5) {
      Target = HotspotKnowledgeOf(Pawn, NAME_ChaseDisturbance);
      // A chase keeps the disturbance it follows.
      if (Target && Target->mDisturbance) Target = nullptr;
    }
    UGAIK_Disturbance* Reaction = HotspotKnowledgeOf(Pawn, NAME_ReactionDisturbance);
    // The pointer comparison keeps an entry from being copied onto itself.
    if (Target && Reaction && Target != Reaction) Target->CopyFrom(Reaction);
  }
  Context->ClearLook();
  Context->ClearBodyFocus();
  Context->CompleteBehavior();
}

INT ReactFinishState::EvaluateStimulus(UGloamAIEventStimulus* _Stimulus) { return HotspotEvaluateReactStimulus(Ctx(), _Stimulus); }

// -- The behaviour ------------------------------------------------------------------------------------

void UGloamAIBehaviorReactToHotspot::InitHSMContext(FGameStateMachine& _Machine) {
  mKnowledge = HotspotKnowledgeOf(GetPawn(), NAME_ReactionDisturbance);
  // Without knowledge no context is made and the machine is not started, which is why Complete and
  // HandleStimulusEvent test mContext.
  if (!mKnowledge) return;
  // ReactAnimationState compares finished requests with this object, so it has to stay the same
  // while the states run.
  mActionRequest = ConstructObject<UGloamPawnARAnimActionRequest>(this);
  // Owned by this behaviour through a raw pointer and released only in DeleteHSMContext.
  mContext = new FReactToHotspotHsmContext(this);
  mContext->Knowledge = mKnowledge;
  mContext->bForceNpcBark = (mFlags & REACTFLAG_ForceNpcBark) ? 1 : 0;
  // What the NPC turns to: the knowledge's marker stands where the disturbance was noticed.
  mContext->FocusActor = mKnowledge->GetMarker();
  // The context travels as a 64-bit word that each state passes on to its successor, so its fields
  // are filled in before the start and it must outlive the states.
  _Machine.Start(FGameStateMachineDesc{&ConstructGameState<ReactRootState>, (QWORD)(UPTRINT)mContext,
                                       (DWORD)ReactRootState::StaticStateTypeId()},
                 this, 1024);
}

void UGloamAIBehaviorReactToHotspot::DeleteHSMContext() {
  // Deleting null does nothing, so this also works after InitHSMContext returned early.
  delete mContext;
  mContext = nullptr;
  mActionRequest = nullptr;
}

void UGloamAIBehaviorReactToHotspot::Complete(INT _Result) {
  // A second call does nothing, so the request is not aborted twice and the base class completes
  // once.
  if (IsEnded()) return;
  if (mContext) mContext->AbortActionRequest();
  UGloamAIBehaviorHSM::Complete(_Result);
}

// The tests run in order and the first match decides: 1 or 2 for an event that one of the rules
// covers, 0 when none does.
INT UGloamAIBehaviorReactToHotspot::HandleStimulusEvent(UGloamAIEventStimulus* _Event) {
  const UGloamAIDisturbance* Disturbance = mKnowledge ? mKnowledge->mDisturbance : nullptr;
  if (!Disturbance || !_Event) return 0;
  const INT Handling = mKnowledge->mLevel;
  if (Disturbance->Type == HotspotDisturbanceTypeHero && HotspotIsChaseStimulusKind(_Event->mType)) {
    const UGloamAIManager* Manager = GetRunningAIManager();
    const UGloamAIDisturbance* Hero =
        Manager && Manager->mGlobalDisturbancesManager ? Manager->mGlobalDisturbancesManager->FindHeroDisturbance() : nullptr;
    // These rules apply only while the hero disturbance's repeat timer runs; once it is at 0 the
    // event goes on to the general tests below.
    if (Hero && Hero->RepeatTimer > 0.f) {
      // Any severity but 3 is answered at once. Severity 3 gets 1 only at awareness 4 or 5 and
      // while the knowledge still holds the kind the root state copied.
      if (_Event->mSeverity != 3) return 1;
      const INT Awareness = GetNPCAwareness(GetPawn());
      if (mContext && mContext->ReactionKind == mKnowledge->mReactionKind && (Awareness == 4 || Awareness == 5)) return 1;
    }
  }
  // Equal severity is covered too: at level 2 an event of severity 2 gives 1, while severity 3
  // goes on to the next tests.
  if ((Disturbance->Subtype == HotspotSubtypeFire || Disturbance->Subtype == HotspotSubtypeBurning) && _Event->mSeverity <= Handling) return 1;
  if (_Event->mType == 7 && _Event->mSeverity <= Handling) return 1;
  if ((Disturbance->Subtype == HotspotSubtypeCritterA || Disturbance->Subtype == HotspotSubtypeCritterB) && _Event->mType == 5) return 2;
  return 0;
}
