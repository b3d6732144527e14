/*
 * Lets NPCs in front of the hero play a fill-in from time to time. A small state machine waits for
 * a random interval, selects an NPC, monitors it until it has finished, and waits again. Tick
 * drives the machine while the manager is enabled, and the states do their work through the
 * manager's own methods. What they share is the context object, which holds the manager and the
 * NPC now playing. Init has to come before SetEnabled, and ShutDown takes the machine apart before
 * the context is let go.
 */
#include "GloamAIFillInManager.h"

#include "Behaviors/GloamAIBehaviorMonitorFillinPlayback.h"
#include "GameStateMachineBase.h"
#include "GloamAIBehaviorManager.h"
#include "GloamAIController.h"
#include "GloamAIManager.h"
#include "GloamAISTAGE.h"
#include "GloamAudioDialogueManager.h"
#include "GloamBarkManager.h"
#include "GloamGameInfo.h"
#include "GloamHelpers.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "GloamVerozada.h"
#include "GloamWaypointDialog.h"
#include "Navigation/WaypointAttributes.h"
#include "UnClassBuilder.h"
#include "UnObjPackage.h"
#include "UnRandom.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"
#include "Waypoint.h"

#include <algorithm>

IMPLEMENT_CLASS(UGloamAIFillInContext) {}

IMPLEMENT_CLASS(UGloamAIFillInManager) {
  PROPERTY(mEnabledTime, CPF_Transient);
  PROPERTY(mContext, CPF_Transient);
  PROPERTY(mWaitInterval, CPF_Transient);
  PROPERTY_INT(mFillInFlags, CPF_Transient);
  PROPERTY(mObjects, CPF_Transient);
}

IMPLEMENT_CLASS(UGloamSeqAct_EnableFillins) {}

void UGloamAIFillInContext::AddReferencedObjects(TArray<UObject*>& _Objects) {
  UObject::AddReferencedObjects(_Objects);
  // The class registers no property for this pointer, so the garbage collector learns of it here.
  if (mCurrentNPC) _Objects.AddItem(mCurrentNPC);
}

namespace {

// A dialogue actor closer than this to the hero keeps fill-ins back.
constexpr FLOAT FillInDialogueBlockRadius = 19600.f;

FLOAT FillInWorldTime() {
  // Without a world the time is 0, so callers need no test of their own.
  const AWorldInfo* Info = GWorld ? GWorld->GetWorldInfo() : nullptr;
  return Info ? Info->TimeSeconds : 0.f;
}

FLOAT FillInRandomUnit() { return (FLOAT)appRand() / 32767.f; }

UGloamAIManager* FillInAIManager() {
  AGloamGameInfo* Game = GCurrentGameInfo;
  return Game ? Game->AIManager : nullptr;
}

// Ready (initialised by the engine) and active (live, in a level).
UBOOL IsFillInReadyAndActive(const AGloamPawn_NPC* _NPC) {
  return _NPC && _NPC->IsActorInitialized() && _NPC->PassesActorChecks();
}

// Needs both the flag and a dialog object. The NPC is used untested, so the caller has to rule out
// null first.
UBOOL TakesPartInWaypointDialogue(const AGloamPawn_NPC* _NPC) {
  return (_NPC->mDialogStatusFlags & AGloamPawn_NPC::NPCDIALOGSTATUS_InDialog) != 0 && _NPC->mWaypointDialog;
}

// The NPC's fill-in monitor has been pushed and waits for its behaviours' next update.
UBOOL IsFillInMonitorQueued(const AGloamPawn_NPC* _NPC) {
  const AGloamAIController* AI = Cast<AGloamAIController>(_NPC->Controller);
  const UGloamAIBehaviorManager* Behaviors = AI ? AI->mBehaviorManager : nullptr;
  // An NPC without this kind of controller, or without behaviours, has nothing queued.
  if (!Behaviors) return FALSE;
  for (const UGloamAIBehavior* Behavior : Behaviors->mPendingBehaviors) {
    if (Behavior && Behavior->IsA(UGloamAIBehaviorMonitorFillinPlayback::StaticClass())) return TRUE;
  }
  return FALSE;
}

// A term 1 - x / span that stays 0 for an empty span: a NaN would spoil the sort.
FLOAT FillInOneMinusRatio(FLOAT _Value, FLOAT _Span) { return _Span != 0.f ? 1.f - _Value / _Span : 0.f; }

// -- The machine ------------------------------------------------------------------------------------

class FFillInState : public FGameState {
public:
  // The machine carries the context as a plain integer, which is cast back here. It has to be a
  // UGloamAIFillInContext pointer, and nothing checks that.
  FFillInState(FGameStateMachine& _Machine, QWORD _Context)
      : FGameState(_Machine), mContext(reinterpret_cast<UGloamAIFillInContext*>((UPTRINT)_Context)) {}
  void OnEnter() override { mElapsed = 0.f; }
  // The select state calls this from its own Update and the other states inherit it, so the NPC
  // counters advance in whichever state the machine is.
  void Update(FLOAT _DeltaTime) override {
    mElapsed += _DeltaTime;
    if (UGloamAIFillInManager* Manager = GetManager()) Manager->UpdateNPCCounters(_DeltaTime);
  }
  UGloamAIFillInManager* GetManager() const { return mContext ? mContext->mManager : nullptr; }
  // Handed to the following state on a transition, so that the whole run shares one context.
  QWORD GetContextWord() const { return (QWORD)(UPTRINT)mContext; }

  UGloamAIFillInContext* mContext;
  FLOAT mElapsed = 0.f;
};

class FFillInWaitState;
class FFillInSelectState;
class FFillInMonitorState;

class FFillInStartState final : public FFillInState {
  DECLARE_GAME_STATE_TYPE_ID()

public:
  using FFillInState::FFillInState;
  void CheckTransition(FGameStateTransition& _Out, FLOAT) override;
  void AppendDebugLines(TArray<FString>& _Lines) const override { _Lines.AddItem(TEXT("Start")); }
};

class FFillInWaitState final : public FFillInState {
  DECLARE_GAME_STATE_TYPE_ID()

public:
  using FFillInState::FFillInState;
  // Each return to waiting draws a new interval and forgets the current NPC, so the states that
  // lead here need not clear it.
  void OnEnter() override {
    FFillInState::OnEnter();
    if (UGloamAIFillInManager* Manager = GetManager()) Manager->mWaitInterval = Manager->DrawWaitInterval();
    mContext->mCurrentNPC = nullptr;
  }
  void CheckTransition(FGameStateTransition& _Out, FLOAT) override;
  void AppendDebugLines(TArray<FString>& _Lines) const override {
    const UGloamAIFillInManager* Manager = GetManager();
    _Lines.AddItem(FString::Printf(TEXT("Wait %.2f / %.2f s"), mElapsed, Manager ? Manager->mWaitInterval : 0.f));
  }
};

class FFillInSelectState final : public FFillInState {
  DECLARE_GAME_STATE_TYPE_ID()

public:
  using FFillInState::FFillInState;
  // Runs a full pass on each update for as long as the machine stays in this state, that is until
  // an NPC accepts or fill-ins become blocked.
  void Update(FLOAT _DeltaTime) override {
    FFillInState::Update(_DeltaTime);
    if (UGloamAIFillInManager* Manager = GetManager()) Manager->RunSelectionPass();
  }
  void CheckTransition(FGameStateTransition& _Out, FLOAT) override;
  void AppendDebugLines(TArray<FString>& _Lines) const override {
    const UGloamAIFillInManager* Manager = GetManager();
    _Lines.AddItem(FString::Printf(TEXT("Select (%d candidates)"), Manager ? Manager->mCandidates.Num() : 0));
  }
};

class FFillInMonitorState final : public FFillInState {
  DECLARE_GAME_STATE_TYPE_ID()

public:
  using FFillInState::FFillInState;
  void CheckTransition(FGameStateTransition& _Out, FLOAT) override;
  void AppendDebugLines(TArray<FString>& _Lines) const override {
    const AGloamPawn_NPC* NPC = mContext->mCurrentNPC;
    _Lines.AddItem(FString::Printf(TEXT("Monitor %s"), NPC ? *NPC->GetName() : TEXT("nobody")));
  }
};

void FFillInStartState::CheckTransition(FGameStateTransition& _Out, FLOAT) {
  _Out = FGameStateTransition::Replace(&ConstructGameState<FFillInWaitState>, GetContextWord());
}

void FFillInWaitState::CheckTransition(FGameStateTransition& _Out, FLOAT) {
  UGloamAIFillInManager* Manager = GetManager();
  // The elapsed time has to exceed the interval, so even an interval of 0 needs some time to pass.
  if (!Manager || Manager->mWaitInterval >= mElapsed) return;
  // With an interval of 12 s the elapsed time is set back to 8.04 s, so the next try comes about 4
  // s later instead of after a full wait.
  if (Manager->IsBlocked()) {
    // Asked again after a third of the interval.
    mElapsed = 0.67f * Manager->mWaitInterval;
    return;
  }
  _Out = FGameStateTransition::Replace(&ConstructGameState<FFillInSelectState>, GetContextWord());
}

void FFillInSelectState::CheckTransition(FGameStateTransition& _Out, FLOAT) {
  UGloamAIFillInManager* Manager = GetManager();
  if (!Manager) return;
  // Blocking is tested first and wins over an NPC already chosen. If neither holds, the state
  // stays and the next update tries again.
  if (Manager->IsBlocked()) {
    _Out = FGameStateTransition::Replace(&ConstructGameState<FFillInWaitState>, GetContextWord());
  } else if (mContext->mCurrentNPC) {
    _Out = FGameStateTransition::Replace(&ConstructGameState<FFillInMonitorState>, GetContextWord());
  }
}

void FFillInMonitorState::CheckTransition(FGameStateTransition& _Out, FLOAT) {
  AGloamPawn_NPC* NPC = mContext->mCurrentNPC;
  // An NPC that is missing, being destroyed or no longer active skips the block and sends the
  // machine back to waiting.
  if (NPC && !NPC->IsPendingKillActor() && IsFillInReadyAndActive(NPC)) {
    // Its monitor starts with its behaviours' next update and marks it again: cleared before
    // that, the mark would stay and the monitor hold the NPC for ever.
    if (IsFillInMonitorQueued(NPC)) return;
    const UGloamBarkVoice* Voice = NPC->mBarkVoice;
    // A pending request counts like a playing voice, because its sound may not have started yet.
    // Once the voice has neither, or there is no voice, the mark is cleared and the state below is
    // left.
    if (!Voice || (!Voice->IsPlaying() && !Voice->HasPendingRequest())) NPC->SetPlayingFillIn(FALSE);
    if (NPC->IsPlayingFillIn()) return;
  }
  _Out = FGameStateTransition::Replace(&ConstructGameState<FFillInWaitState>, GetContextWord());
}

}  // namespace

// == Life ==============================================================================================

void UGloamAIFillInManager::Init() {
  // Context and machine are made once and kept by a repeated Init, which resets the context and
  // starts the machine from its start state.
  if (!mContext) mContext = ConstructObject<UGloamAIFillInContext>(GetTransientPackage());
  mContext->mManager = this;
  mContext->mCurrentNPC = nullptr;
  if (!mMachine) {
    mMachine = new FGameStateMachine();
    // Registered just when created; ShutDown takes it out of the listing again before deleting it.
    RegisterGameStateMachine(GLOAM_FillInMachineName, mMachine, GLOAM_FillInMachineCategory);
  }
  // The context goes in as a raw address, so it has to live for as long as the machine runs.
  mMachine->Start(FGameStateMachineDesc{&ConstructGameState<FFillInStartState>, (QWORD)(UPTRINT)mContext,
                                        (DWORD)FFillInStartState::StaticStateTypeId()},
                  this, MachinePoolSize);
  // Leaves the manager disabled: a SetEnabled made before Init is lost.
  mFillInFlags = 0;
  mEnabledTime = 0.f;
}

// While disabled the whole machine stands still, including the wait timer and the NPC counters. It
// goes on from the same state once enabled again.
void UGloamAIFillInManager::Tick(FLOAT _DeltaTime) {
  if (!IsEnabled()) return;
  mEnabledTime += _DeltaTime;
  if (mMachine) mMachine->Tick(_DeltaTime);
}

// Begins the cycle afresh but touches neither the enabled flag nor mEnabledTime. Before Init or
// after ShutDown there is no machine and the call does nothing to it.
void UGloamAIFillInManager::Reset() {
  if (mContext) mContext->mCurrentNPC = nullptr;
  if (mMachine && mMachine->IsStarted()) mMachine->Restart(TRUE, TRUE);
}

void UGloamAIFillInManager::ShutDown() {
  // The machine goes first because its states hold the context's raw address. The pointers are
  // nulled, so the second call that comes from BeginDestroy finds nothing left to do.
  if (mMachine) {
    UnregisterGameStateMachine(mMachine);
    mMachine->Stop(TRUE);
    delete mMachine;
    mMachine = nullptr;
  }
  if (mContext) {
    mContext->mCurrentNPC = nullptr;
    // The context object lives on until it is collected, and without this it would still lead to
    // the manager.
    mContext->mManager = nullptr;
    mContext = nullptr;
  }
}

void UGloamAIFillInManager::BeginDestroy() {
  // A manager let go without its shutdown must not leave its machine in the listing.
  ShutDown();
  mObjects.Empty();
  UGloamManager::BeginDestroy();
}

void UGloamAIFillInManager::AddReferencedObjects(TArray<UObject*>& _Objects) {
  UGloamManager::AddReferencedObjects(_Objects);
  if (mContext) _Objects.AddItem(mContext);
}

void UGloamAIFillInManager::SetEnabled(UBOOL _bEnabled) {
  if (_bEnabled) mFillInFlags |= FILLINMGR_Enabled;
  else mFillInFlags &= ~FILLINMGR_Enabled;
}

// == Tuning ============================================================================================

FLOAT UGloamAIFillInManager::GetWaitIntervalBase() const {
  // A missing manager or missing settings give 0, here and in the two getters below. For the range
  // and the span, FillInOneMinusRatio turns that 0 into a neutral term.
  const UGloamAIManager* AI = FillInAIManager();
  return AI && AI->Settings ? AI->Settings->GetFillInWaitIntervalBase() : 0.f;
}

FLOAT UGloamAIFillInManager::GetFillInRange() const {
  const UGloamAIManager* AI = FillInAIManager();
  return AI && AI->Settings ? AI->Settings->GetFillInRange() : 0.f;
}

FLOAT UGloamAIFillInManager::GetRecencySpan() const {
  const UGloamAIManager* AI = FillInAIManager();
  return AI && AI->Settings ? AI->Settings->GetFillInRecencySpan() : 0.f;
}

// Adds up to about a third of the base: a base of 12 with a random unit of 0.5 gives 13.98.
FLOAT UGloamAIFillInManager::DrawWaitInterval() const {
  const FLOAT Base = GetWaitIntervalBase();
  return Base + Base * 0.33f * FillInRandomUnit();
}

// == The states' work ==================================================================================

UBOOL UGloamAIFillInManager::IsBlocked() const {
  AGloamGameInfo* Game = GCurrentGameInfo;
  AGloamPawn_Hero* Hero = GetHeroPawn();
  // Without a hero there is nobody to play for, so this counts as blocked and the machine keeps
  // waiting.
  if (!Hero || !Game) return TRUE;
  // A dialogue the game plays, then a cinematic insert.
  if (const UGloamAudioDialogueManager* Dialogues = Game->DialogueManager) {
    if (Dialogues->HasActiveDialogue()) return TRUE;
  }
  if (const UGloamVerozadaManager* Inserts = Game->VerozadaManager) {
    if (Inserts->IsVerozadaActive()) return TRUE;
  }
  const UGloamAIManager* AI = Game->AIManager;
  return AI && AI->IsWaypointDialogueNear(Hero->Location, FillInDialogueBlockRadius);
}

// Called for each of the AI manager's NPCs, with null where the pawn is of another kind, hence the
// null test first. _OutCaps may be null and is written just when the answer is TRUE.
UBOOL UGloamAIFillInManager::IsCandidate(AGloamPawn_NPC* _NPC, const FVector& _HeroLocation, const FVector& _HeroFacing,
                                         FGloamAIFillInCaps* _OutCaps) {
  // Ready and active holds only for an NPC not pending destruction.
  if (!_NPC || _NPC->bDeleteMe || !IsFillInReadyAndActive(_NPC) || _NPC->IsDead()) return FALSE;
  // Its main state: the container it runs, 1 while calm.
  if (_NPC->GetContainerId() != 1) return FALSE;
  if (TakesPartInWaypointDialogue(_NPC)) return FALSE;
  const FGloamAIFillInCaps Caps = _NPC->GetFillInCapabilities();
  if (!(Caps.Caps & UGloamAIFillInList::QueriedCaps)) return FALSE;
  // Without this bit BuildOptions adds no list-free option, so an NPC that has no lists either
  // would end up with nothing to request.
  if (!(Caps.Caps & (1 << 2)) && !_NPC->HasFillInLists()) return FALSE;
  // In front of the hero: the unit direction's sign is the offset's, and an NPC where the hero
  // stands has none.
  const FVector Offset = _NPC->Location - _HeroLocation;
  // With the hero facing (1, 0, 0), an offset of (3, 4, 0) gives 3 and passes, while (-3, 4, 0)
  // gives -3 and fails. Exactly sideways gives 0 and fails too.
  if (Offset.SizeSquared() < 1e-8f || (Offset | _HeroFacing) <= 0.f) return FALSE;
  if (_OutCaps) *_OutCaps = Caps;
  return TRUE;
}

// Scores a single NPC with the current tuning. The selection pass calls ScoreWith directly, having
// read the tuning once for all its candidates.
FLOAT UGloamAIFillInManager::ScoreCandidate(const AGloamPawn_NPC* _NPC, const FVector& _HeroLocation, FLOAT _WorldTime,
                                            FLOAT _Random) const {
  const FLOAT Weight = const_cast<AGloamPawn_NPC*>(_NPC)->GetFillInCapabilities().Weight;
  return ScoreWith(_NPC, _HeroLocation, _WorldTime, _Random, GetFillInRange(), GetRecencySpan(), Weight);
}

// Worked example: on-screen time 5 gives A 0.5, moving time 2 gives B 0.2, squared distance 100 at
// range 20 gives M 0.75, last rendered 1 s ago with a span of 4 gives E 0.75, and play time 30
// gives C 0.5. With weight 1 and random 0.5 the sum is 0.375 + 0.1875 + 0.28125 + 0.03125 = 0.875.
FLOAT UGloamAIFillInManager::ScoreWith(const AGloamPawn_NPC* _NPC, const FVector& _HeroLocation, FLOAT _WorldTime, FLOAT _Random,
                                       FLOAT _Range, FLOAT _RecencySpan, FLOAT _Weight) {
  // A and B reach their limit of 1 at a time of 10. C and the weight have no such limit and can
  // push a score above 1.
  const FLOAT A = Min(_NPC->mFillInOnScreenTime * 0.1f, 1.f);
  const FLOAT B = Min(_NPC->mFillInOnScreenMovingTime * 0.1f, 1.f);
  // Turns negative beyond the range, where the Max below lets A decide instead. E and B work the
  // same way for an NPC not rendered within the span.
  const FLOAT M = FillInOneMinusRatio((_NPC->Location - _HeroLocation).SizeSquared(), _Range * _Range);
  const FLOAT E = FillInOneMinusRatio(_WorldTime - _NPC->LastRenderTime, _RecencySpan);
  const FLOAT C = _NPC->mFillInPlayTime / 60.f;
  return 0.5f * Max(A, M) + 0.25f * Max(B, E) + 0.1875f * (C + _Weight) + 0.0625f * Abs(_Random);
}

// Both arrays belong to the caller, so a pass over many NPCs can use the same buffers again. An
// entry in the NPC's configuration that is not a fill-in list is passed over.
void UGloamAIFillInManager::BuildOptions(AGloamPawn_NPC* _NPC, TArray<FGloamAIFillInOption>& _OutOptions, TArray<UObject*>& _Scratch) {
  _OutOptions.Reset();
  const FGloamAIFillInCaps Caps = _NPC->GetFillInCapabilities();
  if (Caps.Caps & (1 << 2)) _OutOptions.AddItem(FGloamAIFillInOption());
  _NPC->GetFillInConfigList(_Scratch);
  for (INT Index = 0; Index < _Scratch.Num(); ++Index) {
    UGloamAIFillInList* List = Cast<UGloamAIFillInList>(_Scratch(Index));
    // List and NPC need a queried bit in common: caps 0101 on the list and 0010 on the NPC share
    // none, so the list is skipped.
    if (!List || !(List->Caps & Caps.Caps & UGloamAIFillInList::QueriedCaps)) continue;
    FGloamAIFillInOption Option;
    Option.List = List;
    // The position in the NPC's configured lists, not among the options. If the list at 1 is
    // skipped, the options carry 0 and 2.
    Option.Index = Index;
    _OutOptions.AddItem(Option);
  }
}

void UGloamAIFillInManager::RunSelectionPass() {
  // Emptied before the early return, so the debug line does not count candidates of an earlier
  // pass.
  mCandidates.Reset();
  AGloamGameInfo* Game = GCurrentGameInfo;
  UGloamAIManager* AI = Game ? Game->AIManager : nullptr;
  AGloamPawn_Hero* Hero = GetHeroPawn();
  if (!AI || !Hero || !mContext) return;
  // Read once, so that the candidates of a pass are measured against the same hero position, time
  // and tuning.
  const FVector HeroLocation = Hero->Location;
  const FVector HeroFacing = Hero->Rotation.Vector();
  const FLOAT Now = FillInWorldTime();
  const FLOAT Range = GetFillInRange();
  const FLOAT RecencySpan = GetRecencySpan();
  for (APawn* Pawn : AI->mNPCs) {
    AGloamPawn_NPC* NPC = Cast<AGloamPawn_NPC>(Pawn);
    FGloamAIFillInCaps Caps;
    if (!IsCandidate(NPC, HeroLocation, HeroFacing, &Caps)) continue;
    FGloamAIFillInCandidate Candidate;
    Candidate.NPC = NPC;
    // The random part weighs at most about a sixteenth, so it mainly decides between NPCs that
    // score nearly alike.
    Candidate.Score = ScoreWith(NPC, HeroLocation, Now, FillInRandomUnit(), Range, RecencySpan, Caps.Weight);
    mCandidates.AddItem(Candidate);
  }
  // In place: a stable sort would take a buffer on every pass.
  std::sort(mCandidates.begin(), mCandidates.end(),
            [](const FGloamAIFillInCandidate& _A, const FGloamAIFillInCandidate& _B) { return _A.Score > _B.Score; });
  for (const FGloamAIFillInCandidate& Candidate : mCandidates) {
    BuildOptions(Candidate.NPC, mOptions, mConfigScratch);
    // A refusal moves on to the next best NPC. If nobody accepts, mCurrentNPC stays null and the
    // select state runs another pass on its next update.
    if (!Candidate.NPC->RequestFillIn(mOptions)) continue;
    // Set after the request was accepted, as the monitor state relies on this mark to keep
    // watching the NPC.
    Candidate.NPC->SetPlayingFillIn(TRUE);
    mContext->mCurrentNPC = Candidate.NPC;
    return;
  }
}

// Covers the active NPCs of the AI manager, not just those in front of the hero, so their counters
// are already up to date when they become candidates.
void UGloamAIFillInManager::UpdateNPCCounters(FLOAT _DeltaTime) {
  UGloamAIManager* AI = FillInAIManager();
  if (!AI) return;
  const FLOAT Now = FillInWorldTime();
  for (APawn* Pawn : AI->mNPCs) {
    AGloamPawn_NPC* NPC = Cast<AGloamPawn_NPC>(Pawn);
    if (NPC && !NPC->IsPendingKillActor() && IsFillInReadyAndActive(NPC)) NPC->UpdateFillInCounters(_DeltaTime, Now);
  }
}

// Gives a position in the order EnumerateFillins reports. A null list and an empty one give 0 as
// well, so the result alone does not show whether there was a fill-in.
INT UGloamAIFillInManager::PickRandomFillin(UGloamAIFillInList* _List, INT _Caps) {
  if (!_List) return 0;
  TArray<FGloamAIFillInRecord> Fillins;
  const INT Count = _List->EnumerateFillins(Fillins, _Caps);
  return Count > 0 ? appRand() % Count : 0;
}

// == Links =============================================================================================

UGloamAIFillInManager* GetGameFillInManager() {
  // Null while there is no game, AI manager or stage, so callers have to test the result.
  UGloamAIManager* AI = FillInAIManager();
  return AI && AI->Stage ? AI->Stage->mFillInManager : nullptr;
}

// Replaces what an earlier waypoint gave the NPC, even when the new one has no fill-in attributes.
// A null waypoint changes nothing, so the old caps and lists stay.
void TakeWaypointFillIns(AGloamPawn_NPC* _NPC, AWaypoint* _Waypoint) {
  if (!_NPC || !_Waypoint) return;
  _NPC->mWaypointFillInCaps.Reset();
  _NPC->mWaypointFillInCaps.AddItem(_Waypoint->GetFillInCaps());
  _NPC->mFillIns.Empty();
  const INT Category = UWaypointAttribute_FillIn::GetCategory(_NPC->mNPCKind);
  for (UWaypointAttribute* Attribute : _Waypoint->mAttributes) {
    const UWaypointAttribute_FillIn* FillIn = Cast<UWaypointAttribute_FillIn>(Attribute);
    // The attribute is asked for the list that fits this NPC's kind and may have none. Attributes
    // that name the same list add it once.
    if (UObject* List = FillIn ? FillIn->GetFillIn(Category) : nullptr) _NPC->mFillIns.AddUniqueItem(List);
  }
}

UGloamSeqAct_EnableFillins::UGloamSeqAct_EnableFillins() {
  // The base class has already made link 0, which is renamed here, and Disable follows as link 1.
  // Activated depends on this order.
  InputLinks(0).LinkDesc = TEXT("Enable");
  AddInputLink(TEXT("Disable"));
}

void UGloamSeqAct_EnableFillins::Activated() {
  USequenceAction::Activated();
  if (UGloamAIFillInManager* Manager = GetGameFillInManager()) {
    // Enable wins if both inputs fire together; without an impulse on link 0 the manager is
    // switched off.
    Manager->SetEnabled(InputLinks.Num() > 0 && InputLinks(0).bHasImpulse);
  }
}
