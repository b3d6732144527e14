/*
 * Runs a chase of the hero by a group of NPCs, up to the search that follows when the hero is
 * lost. A template gathers candidates, CreateInstance hands them to a fresh instance, and Start
 * prepares the hero, the player, the chase record and the timers. Each Update tracks whether the
 * hero is still sensed, drops unfit participants, runs the special modes and derives an outcome;
 * one that closes the chase leads to Reset. Losing the hero is a chain: the lost timer runs out,
 * mbHeroLost is set on the manager, the give-up timer runs down, and the end is requested. Much of
 * this state sits on the shared manager.
 */
#include "GloamAISTAGESituationChase.h"
#include "GloamAISTAGESituationChasePrivate.h"

#include "3C/GloamHealthComponent.h"
#include "GloamAIActivityRecognitionMap.h"
#include "GloamAIAlertManager.h"
#include "GloamAIAwarenessManagers.h"
#include "GloamAIContainerManager.h"
#include "GloamAIController.h"
#include "GloamAIControllerSTAGEActor.h"
#include "GloamAIDisturbance.h"
#include "GloamAIDisturbanceManagers.h"
#include "GloamAIEventStimulus.h"
#include "GloamAIKnowledgeHolder.h"
#include "GloamAIManager.h"
#include "GloamAISchmittTrigger.h"
#include "GloamAITypedKnowledge.h"
#include "GloamASGPManager.h"
#include "GloamBarkParams.h"
#include "GloamChaseManager.h"
#include "GloamGameInfo.h"
#include "GloamHelpers.h"
#include "GloamHeroStates.h"
#include "GloamKynapseRoom.h"
#include "GloamNames.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "GloamPlayerController.h"
#include "GloamSmartObject.h"
#include "GloamVerozada.h"
#include "UnClassBuilder.h"
#include "UnObjPackage.h"
#include "Waypoint.h"

// Config properties are tuning values read from the AI configuration; the transient ones are the
// state of one chase and are not saved.
IMPLEMENT_CLASS(UGloamAISTAGESituationChaseRefactor) {
  CONFIG(AI);
  IMPLEMENTS(IGloamPawnActionRequestListenerInterface);
  PROPERTY(mFlankerQuota, CPF_Config);
  PROPERTY(mChaseOutcome, CPF_Transient);
  PROPERTY(mTargetDisturbance, CPF_Transient);
  PROPERTY(mChaseId, CPF_Transient);
  PROPERTY(mSightLossDelay, CPF_Config);
  PROPERTY_INT(mChaseFlags, CPF_Transient);
  PROPERTY(mGiveUpTimer, CPF_Transient);
  PROPERTY(mGiveUpDelay, CPF_Config);
  PROPERTY(mLostTimeBase, CPF_Config);
  PROPERTY(mActivityGraceDelay, CPF_Config);
  PROPERTY(mLostTimer, CPF_Transient);
  PROPERTY(mActivityGraceTimer, CPF_Transient);
  PROPERTY_INT(mStage4RequestFlags, CPF_Transient);
  PROPERTY(mStage4Chaser, CPF_Transient);
  PROPERTY_INT(mOutOfReachFlags, CPF_Transient);
  PROPERTY_INT(mFlushOutFlags, CPF_Transient);
  PROPERTY(mHidingSmartObject, CPF_Transient);
  PROPERTY_INT(mFlaggedRoomFlags, CPF_Transient);
  PROPERTY_INT(mStage5RequestFlags, CPF_Transient);
  PROPERTY(mStage5Chaser, CPF_Transient);
  PROPERTY(mPrimaryMeleeLimit, CPF_Transient);
  PROPERTY(mRoomSecondaryValue, CPF_Transient);
  PROPERTY(mPrimaryMeleeCount, CPF_Transient);
  PROPERTY(mSecondaryMeleeCount, CPF_Transient);
  PROPERTY(mPrimaryRangedCount, CPF_Transient);
  PROPERTY(mSecondaryRangedCount, CPF_Transient);
  PROPERTY(mOutOfReachGroup, CPF_Transient);
  PROPERTY(mFlaggedRoomGroup, CPF_Transient);
  PROPERTY(mFlushOutGroup, CPF_Transient);
  PROPERTY(mSeers, CPF_Transient);
  PROPERTY(mHero, CPF_Transient);
  PROPERTY(mCinematicListener, CPF_Transient);
  PROPERTY(mUnreachableTrigger, CPF_Transient);
  // Start binds these two handlers by name, so a rename here has to be repeated in the FName
  // strings there.
  NATIVE(OnFocusCombatVerozadaSequenceStart);
  NATIVE(OnFocusCombatVerozadaSequenceEnd);
}

IMPLEMENT_CLASS(UGloamAISTAGESituationFreakChase) {}

// Shared by all instances. Start increments before it assigns, so the first chase started gets id
// 1, the next 2.
INT UGloamAISTAGESituationChaseRefactor::GChaseIdCounter = 0;

void UGloamAISTAGESituationChaseRefactor::PostInitProperties() {
  Super::PostInitProperties();
  // UpdateUnreachableGauge does nothing without this trigger, so it is built here, and only if the
  // object does not already have one.
  if (!mUnreachableTrigger) mUnreachableTrigger = ConstructObject<UGloamAISchmittTrigger>(this);
}

void UGloamAISTAGESituationChaseRefactor::OnFocusCombatVerozadaSequenceStart() { mChaseFlags |= CHASEFLAG_FocusCombatSequence; }
void UGloamAISTAGESituationChaseRefactor::OnFocusCombatVerozadaSequenceEnd() { mChaseFlags &= ~CHASEFLAG_FocusCombatSequence; }


namespace {

using namespace ChaseShared;

// The level an NPC must hold to stay in the chase: the two event handlers recruit at this level,
// and DropInvalidParticipants releases whoever has left it.
constexpr BYTE ChaseMindsetLevel = 5;
constexpr BYTE ChaseDeadState = 6;
constexpr BYTE ChaseNoRecruitState = 10;
constexpr BYTE ChaseDisturbanceLevel = 3;
constexpr BYTE HeroActivityGrace = 21;
// Bit 15 of mNPCFlags (0x8000). One present participant carrying it is enough for
// UpdateThreatTracking to request the end of the chase.
constexpr DWORD NPCFLAG_EndChase = 1u << 15;
constexpr BYTE PositioningRingOuter = 3;
constexpr BYTE PositioningKindChase = 3;
constexpr FLOAT SearchWaypointRadius = 1500.f;
constexpr FLOAT SearchConeHalfAngle = 0.4f;

// A walk over a copy: releasing changes the list while it is walked.
template <class F> void EachPresentChaser(const TArray<AGloamPawn_NPC*>& _List, F&& _Do) {
  TArray<AGloamPawn_NPC*> Copy = _List;
  for (AGloamPawn_NPC* Pawn : Copy) {
    if (IsPresentChaser(Pawn)) _Do(Pawn);
  }
}

}  // namespace

// Prefers the stage's own manager and falls back to the running one. The result can still be null,
// which is why the callers test it before use.
UGloamAIManager* UGloamAISTAGESituationChaseRefactor::GetManager() const {
  if (mStage && mStage->mManager) return mStage->mManager;
  return GetRunningAIManager();
}

UGloamAIActivityRecognitionMap* UGloamAISTAGESituationChaseRefactor::GetActivityMap() const {
  return mStage ? mStage->mActivityMap : nullptr;
}

// The location need not be the hero's: OnHeroJustLost also passes a chosen search point, to draw
// the chasers there. Without a manager the report is dropped.
void UGloamAISTAGESituationChaseRefactor::ReportHeroAt(const FVector& _Location) {
  UGloamAIManager* Manager = GetManager();
  if (Manager && Manager->mGlobalDisturbancesManager) Manager->mGlobalDisturbancesManager->ReportHeroPosition(_Location);
}

AActor* UGloamAISTAGESituationChaseRefactor::GetCombatTarget(const AGloamPawn_NPC* _Pawn) {
  return _Pawn ? _Pawn->GetCombatTarget() : nullptr;
}

// Null gives FALSE, so RecruitNPC has to test for null separately.
UBOOL UGloamAISTAGESituationChaseRefactor::IsExcludedPawn(APawn* _Pawn) {
  return _Pawn && (_Pawn->IsA(AGloamPawn_Freak::StaticClass()) || _Pawn->IsA(AGloamPawn_RVK::StaticClass()));
}

UBOOL UGloamAISTAGESituationChaseRefactor::IsParticipant(const APawn* _Pawn) const {
  for (AGloamPawn_NPC* Pawn : mParticipants) {
    if (Pawn == _Pawn) return TRUE;
  }
  return FALSE;
}

UBOOL UGloamAISTAGESituationChaseRefactor::AcceptsRecruits() const {
  if (IsTemplate()) return mStage && (mStage->mStageFlags & UGloamAISTAGE::STAGEFLAG_NoChase) != 0;
  return !IsFinished();
}

// == Situation ==========================================================================================

UBOOL UGloamAISTAGESituationChaseRefactor::ShouldStart(UObject* /*_Event*/, APawn* /*_Pawn*/) {
  if (mHero && mHero->IsHiddenFromAI()) return TRUE;
  // Game switch 9 lets a held NPC start the chase; the game info keeps no switch set yet.
  const UBOOL bHeldAllowed = FALSE;
  // One present, living participant that is not held is enough. If all of them are absent, dead or
  // held, the loop falls through to FALSE.
  for (AGloamPawn_NPC* Pawn : mParticipants) {
    if (!IsPresentChaser(Pawn) || Pawn->IsDead()) continue;
    if (!IsChaserHeld(Pawn) || bHeldAllowed) return TRUE;
  }
  return FALSE;
}

void UGloamAISTAGESituationChaseRefactor::Initialize(UGloamAISTAGE* _Stage) { mStage = _Stage; }

UGloamAISTAGESituation* UGloamAISTAGESituationChaseRefactor::CreateInstance() {
  auto* Chase = ConstructObject<UGloamAISTAGESituationChaseRefactor>(GetClass(), GetTransientPackage());
  // The flag must be off before the recruiting below: RecruitNPC returns early for a template and
  // would skip the chase id, the combat style and the positioning.
  Chase->mSituationFlags &= ~SITUATION_Template;
  // Set before recruiting, because GetManager looks at the stage first.
  Chase->mStage = mStage;
  // Candidates are walked as a copy, and the instance takes them on before Reset makes the
  // template let go of them. With the two steps swapped there would be nobody left to hand over.
  const TArray<AGloamPawn_NPC*> Candidates = mParticipants;
  for (AGloamPawn_NPC* Pawn : Candidates) Chase->RecruitNPC(Pawn);
  Reset();
  return Chase;
}

void UGloamAISTAGESituationChaseRefactor::Start() {
  Super::Start();
  mChaseId = ++GChaseIdCounter;
  UGloamAIManager* Manager = GetManager();
  if (Manager) {
    Manager->mbSearchPointChosen = FALSE;
    Manager->mbSightLost = FALSE;
    Manager->mSightLossTimer = mSightLossDelay;
  }
  mActivityGraceTimer = -1.f;
  const UBOOL bActivity21 = Manager && Manager->mActivityCode == HeroActivityGrace;
  // Clears what an earlier run may have left and marks the hero as in sight. IsThreatPerceived
  // needs both this flag and the mChaseState of 2 set below, or the first update would already
  // count the hero as unseen.
  mChaseFlags = (mChaseFlags & ~(CHASEFLAG_HeroActivity21 | CHASEFLAG_EndRequested)) | CHASEFLAG_HeroInSight |
                (bActivity21 ? DWORD(CHASEFLAG_HeroActivity21) : 0u);

  AGloamPlayerController* Player = GetLocalGloamPlayerController();
  // Stays null if the player has no pawn or it is not a hero. Threat tracking is then skipped and
  // the chase record starts at the origin.
  mHero = Player ? Cast<AGloamPawn_Hero>(Player->Pawn) : nullptr;
  if (mHero) {
    mHero->mChaseState = 2;
    mHero->SetChaseMode(TRUE);
    mHero->mSeenTime = 0.f;
  }

  // The null test prevents a second listener from being added to the component. Reset takes the
  // listener out again and clears the pointer.
  if (!mCinematicListener && GCurrentGameInfo) {
    if (UGloamFocusCombatVerozadaComponent* Cinematics = ChaseFocusCombatComponent()) {
      mCinematicListener = ConstructObject<UGloamFocusCombatVerozadaComponentListener>(GetTransientPackage());
      mCinematicListener->__OnFocusCombatVerozadaSequenceStart__Delegate.Bind(this, FName(TEXT("OnFocusCombatVerozadaSequenceStart")));
      mCinematicListener->__OnFocusCombatVerozadaSequenceEnd__Delegate.Bind(this, FName(TEXT("OnFocusCombatVerozadaSequenceEnd")));
      Cinematics->mListeners.AddItem(mCinematicListener);
    }
  }

  mLostTimer = GetLostTimeScale() * mLostTimeBase;
  if (Manager) Manager->mbHeroLost = FALSE;
  mChaseOutcome = OUTCOME_Running;
  UGloamChaseManager* Record = ChaseRecordOfGame();
  if (Record) Record->mState = UGloamChaseManager::CHASE_Running;

  mTargetDisturbance = Manager && Manager->mGlobalDisturbancesManager ? Manager->mGlobalDisturbancesManager->FindHeroDisturbance() : nullptr;
  // Paired with RemoveReferrer in Reset; the two calls have to stay balanced.
  if (mTargetDisturbance) mTargetDisturbance->AddReferrer(this);

  AGloamPawn_NPC* Nearest = nullptr;
  FLOAT NearestDistance = 0.f;
  for (AGloamPawn_NPC* Pawn : mParticipants) {
    if (!IsPresentChaser(Pawn) || Pawn->IsDead()) continue;
    // NPCs recruited before Start carry the id the instance had then, so the new one is written to
    // each living participant here.
    Pawn->mChaseId = mChaseId;
    Pawn->AddActionRequestListenerPair(this, this);
    if (!mHero) continue;
    // Squared distances suffice for finding the nearest chaser and save the square root: 300 and
    // 400 units compare as 90000 and 160000, in the same order.
    const FLOAT Distance = (Pawn->Location - mHero->Location).SizeSquared();
    if (!Nearest || Distance < NearestDistance) {
      Nearest = Pawn;
      NearestDistance = Distance;
    }
  }
  if (Record) Record->StartChase(Nearest ? Nearest->Location : FVector(0.f, 0.f, 0.f));

  if (Player) Player->SetChaseMode(TRUE);
  mStage4RequestFlags |= STAGEREQ_Wanted;
  mStage5RequestFlags &= ~(STAGEREQ_Wanted | STAGEREQ_Completed);
  if (!IsTemplate() && Manager) Manager->mChasePhase = 2;
}

UBOOL UGloamAISTAGESituationChaseRefactor::Update(FLOAT _DeltaTime) {
  if (IsFinished()) return TRUE;
  UpdateChase(_DeltaTime);
  UpdateSightLossTimer(_DeltaTime);
  // The outcome is stored as a plain number, so the OUTCOME_ values must stay in step with the
  // states of UGloamChaseManager. It is written before Reset, which then closes the record with
  // EndChase.
  if (UGloamChaseManager* Record = ChaseRecordOfGame()) Record->mState = static_cast<BYTE>(mChaseOutcome);
  // OUTCOME_Ended resets at once. When the hero has died, the chase keeps updating until the stage
  // 5 request is marked completed, and only then is it torn down.
  if (mChaseOutcome != OUTCOME_Running &&
      (mChaseOutcome != OUTCOME_HeroWithoutHealth || (mStage5RequestFlags & STAGEREQ_Completed))) {
    Reset();
  }
  return IsFinished();
}

void UGloamAISTAGESituationChaseRefactor::Abort() {
  // Only sets flags. Releasing the participants and restoring the hero is the work of Reset, which
  // Update no longer reaches once the situation is finished.
  if (!(mSituationFlags & SITUATION_Aborted)) mSituationFlags |= SITUATION_Aborted | SITUATION_Finished;
}

void UGloamAISTAGESituationChaseRefactor::Reset() {
  // Read once before the loop, since ReleaseNPC takes pawns out of mFlaggedRoomGroup and every
  // participant should be judged by the same answer.
  const UBOOL bFlaggedRoom = IsFlaggedRoomModeActive();
  // Runs backwards because ReleaseNPC shortens the list. The bounds test inside covers a release
  // that removes more than one entry: with i at 4 and three entries left, indices 4 and 3 are
  // skipped.
  for (INT i = mParticipants.Num() - 1; i >= 0; --i) {
    if (i >= mParticipants.Num()) continue;
    AGloamPawn_NPC* Pawn = mParticipants(i);
    if (IsPresentChaser(Pawn) && (bFlaggedRoom || (mTargetDisturbance && !CanReachRoom(Pawn, mTargetDisturbance->Room)))) {
      Pawn->SetBoolKnowledge(FName(NAME_AreaCleared), TRUE);
    }
    ReleaseNPC(Pawn);
  }

  // A template must leave the hero, the player and the chase record alone: CreateInstance calls
  // Reset on it just after filling the new instance.
  if (!IsTemplate()) {
    if (mHero) mHero->mTimeInChase = 0.f;
    // Has to come before mTargetDisturbance is cleared below, as SeedSearch reads its location and
    // room without a null test. A chase that closes on the hero's death seeds no search.
    if (mChaseOutcome == OUTCOME_Ended && mTargetDisturbance) SeedSearch();
    if (mTargetDisturbance) {
      mTargetDisturbance->RemoveReferrer(this);
      mTargetDisturbance->Severity = 2;
      mTargetDisturbance = nullptr;
    }
    if (mHero) {
      mHero->mChaseState = 0;
      mHero->SetChaseMode(FALSE);
    }
    if (UGloamChaseManager* Record = ChaseRecordOfGame()) Record->EndChase();
    if (AGloamPlayerController* Player = GetLocalGloamPlayerController()) Player->SetChaseMode(FALSE);
  }

  if (mCinematicListener) {
    UGloamFocusCombatVerozadaComponent* Cinematics = ChaseFocusCombatComponent();
    // The delegates of this listener are bound to this object, so it must not stay in the
    // component's list once the chase is over.
    if (Cinematics) Cinematics->mListeners.RemoveItem(mCinematicListener);
    mCinematicListener = nullptr;
  }
  mSituationFlags |= SITUATION_Finished;
}

// The hero was lost: the search starts from where the hero disturbance was.
void UGloamAISTAGESituationChaseRefactor::SeedSearch() {
  UGloamAIManager* Manager = GetManager();
  const FVector Origin = mTargetDisturbance->Location;
  AWaypointInvestigation* Waypoint =
      FindInvestigationWaypointNear(Manager ? Manager->GetRoomLookup() : nullptr, Origin, mTargetDisturbance->Room, SearchWaypointRadius);
  if (Manager) Manager->mChaseEndState = 2;
  UGloamAIActivityRecognitionMap* Map = GetActivityMap();
  if (!Map) return;
  Map->ResetInvestigationWaypoints();
  FVector Heading(0.f, 0.f, 0.f);
  // Set when OnHeroJustLost moved the hero disturbance to a search point. The origin is then that
  // point, and the ring around it is used instead of cones along the hero's heading.
  const UBOOL bSearchPointChosen = Manager && Manager->mbSearchPointChosen;
  if (!bSearchPointChosen && Map->GetHeading(Heading)) {
    FGloamAISearchPattern Near;
    Near.Shape = FGloamAISearchPattern::SHAPE_Cone;
    Near.bReset = TRUE;
    Near.Start = Waypoint;
    Near.Origin = Origin;
    Near.Direction = Heading;
    Near.HalfAngle = SearchConeHalfAngle;
    Near.Range = 1000.f;
    Map->RequestSearch(Near, 1);
    // The second request copies the first and changes only bReset and the range, so both cones
    // share start, origin, direction and angle: one reaches 1000 units, the other 2000.
    FGloamAISearchPattern Far = Near;
    Far.bReset = FALSE;
    Far.Range = 2000.f;
    Map->RequestSearch(Far, 2);
  } else {
    FGloamAISearchPattern Ring;
    Ring.Shape = FGloamAISearchPattern::SHAPE_Ring;
    Ring.bReset = FALSE;
    Ring.Start = Waypoint;
    Ring.Origin = Origin;
    Ring.Inner = 500.f;
    Ring.Outer = 1200.f;
    Map->RequestSearch(Ring, 2);
  }
}

UBOOL UGloamAISTAGESituationChaseRefactor::OnRoomEntered(APawn* _Pawn, INT /*_NewRoomID*/, INT /*_OldRoomID*/) {
  AGloamPawn_NPC* Pawn = Cast<AGloamPawn_NPC>(_Pawn);
  UGloamAIManager* Manager = GetManager();
  if (Pawn && IsParticipant(Pawn)) AlertRoomEntry(this, Manager, Pawn);
  return FALSE;
}

// Builds a stimulus at the pawn's own position and room that carries the id of the disturbance it
// is chasing. A pawn without a chase disturbance raises no alert.
void UGloamAISTAGESituationChaseRefactor::AlertRoomEntry(UGloamAISTAGESituation* _Situation, UGloamAIManager* _Manager,
                                                         AGloamPawn_NPC* _Pawn) {
  if (!_Pawn || !_Manager || !_Manager->AlertManager) return;
  UGloamAIDisturbance* Disturbance = _Pawn->GetChaseDisturbanceObject();
  if (!Disturbance) return;
  auto* Stimulus = ConstructObject<UGloamAIEventStimulus>(_Situation);
  Stimulus->InitEvent(_Pawn, 7, _Pawn->Location, _Pawn->Location, _Pawn->GetCurrentRoomId());
  Stimulus->mSeverity = ChaseDisturbanceLevel;
  Stimulus->mValue = Disturbance->Id;
  Stimulus->mInstigator = _Pawn;
  _Manager->AlertManager->Alert(2, Stimulus, _Pawn);
}

void UGloamAISTAGESituationChaseRefactor::OnNPCUnregistered(APawn* _Pawn) {
  AGloamPawn_NPC* Pawn = Cast<AGloamPawn_NPC>(_Pawn);
  if (!Pawn || !IsParticipant(Pawn)) return;
  // The pawn leaves the participant list and the mode groups first, so the container change
  // requested next concerns an NPC the chase no longer holds.
  ReleaseNPC(Pawn);
  if (Pawn->mContainerManager) Pawn->mContainerManager->PushChangeContainerRequest(4);
}

void UGloamAISTAGESituationChaseRefactor::OnContainerChanged(BYTE /*_From*/, BYTE _To, APawn* _Pawn) {
  AGloamPawn_NPC* Pawn = Cast<AGloamPawn_NPC>(_Pawn);
  // Reacts only to a move into level 5, and only for a pawn not yet taking part, so a repeated
  // event does not recruit it twice.
  if (!Pawn || !IsActiveChaseActor(Pawn) || !AcceptsRecruits() || _To != ChaseMindsetLevel || IsParticipant(Pawn)) return;
  RecruitNPC(Pawn);
}

void UGloamAISTAGESituationChaseRefactor::OnNPCStateChanged(APawn* _Pawn, BYTE /*_OldState*/, BYTE /*_NewState*/) {
  AGloamPawn_NPC* Pawn = Cast<AGloamPawn_NPC>(_Pawn);
  // The same gate as in OnContainerChanged, but the level is read from the pawn, since a state
  // event does not carry it. Override state 10 also bars recruiting.
  if (!Pawn || !IsActiveChaseActor(Pawn) || !AcceptsRecruits() || ChaserMindsetLevel(Pawn) != ChaseMindsetLevel || IsParticipant(Pawn) ||
      Pawn->mOverrideState == ChaseNoRecruitState) {
    return;
  }
  RecruitNPC(Pawn);
}

INT UGloamAISTAGESituationChaseRefactor::CanPlayBark(const FGloamBarkParams& _Params, APawn* /*_Pawn*/) {
  // The bark's priority level is its category, not the speaker's priority class.
  if (FGloamBarkParams::GetBarkCategory(_Params) < 4) return 2;
  if (_Params.FeedbackType != 7) return 1;
  // The flag makes type 7 answer differently once per loss of contact: the first query returns 1
  // and sets it, later ones return 2, until UpdateThreatTracking clears it when the hero is
  // perceived again.
  if (mChaseFlags & CHASEFLAG_Bark7Allowed) return 2;
  mChaseFlags |= CHASEFLAG_Bark7Allowed;
  return 1;
}

// == Participants =======================================================================================

void UGloamAISTAGESituationChaseRefactor::RecruitNPC(AGloamPawn_NPC* _Pawn) {
  if (!_Pawn || IsExcludedPawn(_Pawn)) return;
  AddParticipant(_Pawn);

  UGloamAIManager* Manager = GetManager();
  UGloamAIGlobalDisturbancesManager* Disturbances = Manager ? Manager->mGlobalDisturbancesManager : nullptr;
  UGloamAIDisturbance* Disturbance = mTargetDisturbance;
  // With no stored target the hero's disturbance is looked up. If none exists, the hero's position
  // is reported first and the lookup repeated.
  if (!Disturbance && Disturbances) {
    Disturbance = Disturbances->FindHeroDisturbance();
    if (!Disturbance && Manager->mHero) {
      Disturbances->ReportHeroPosition(Manager->mHero->Location);
      Disturbance = Disturbances->FindHeroDisturbance();
      mTargetDisturbance = Disturbance;
    }
  }
  if (UGAIK_Disturbance* Knowledge = ChaseKnowledgeOf(_Pawn)) {
    Knowledge->Reset();
    Knowledge->SetDisturbance(Disturbance);
    Knowledge->UpdateFromDisturbance();
    // Written after UpdateFromDisturbance, so level 3 stands whatever the update put there.
    // Marking and notifying come last so that they cover the finished knowledge.
    Knowledge->mLevel = ChaseDisturbanceLevel;
    Knowledge->MarkChanged();
    Knowledge->NotifyChanged();
  }
  _Pawn->AddActionRequestListenerPair(this, this);

  const INT RoomId = _Pawn->GetCurrentRoomId();
  if (RoomId != -1 && Manager && Manager->AlertManager) {
    AGloamKynapseRoom* Room = GetRoomByID(RoomId);
    if (Room && !Room->mIsAlerted) Manager->AlertManager->MarkRoomGroupAlerted(Room);
  }
  // A template only gathers candidates. What follows belongs to a running chase and is done when
  // the instance recruits the same pawn.
  if (IsTemplate()) return;

  _Pawn->mChaseId = mChaseId;
  // A melee or ranged class overrides the current style; any other class keeps the one it has. A
  // pawn left with no style still takes part but gets no positioning slot.
  if (_Pawn->mCombatClass == AGloamPawn_NPC::COMBATCLASS_Melee) _Pawn->mCombatStyle = AGloamPawn_NPC::COMBATSTYLE_Melee;
  else if (_Pawn->mCombatClass == AGloamPawn_NPC::COMBATCLASS_Ranged) _Pawn->mCombatStyle = AGloamPawn_NPC::COMBATSTYLE_Ranged;
  if (_Pawn->mCombatStyle == AGloamPawn_NPC::COMBATSTYLE_None) return;

  _Pawn->SetPositioningSlot(PositioningRingOuter, PositioningKindChase);
  UGloamASGPManager* HeroPositioning = HeroPositioningManager();
  // The pawn leaves its present positioning manager before it joins the hero's, so that it is not
  // held by two at once.
  if (_Pawn->mPositionManager) _Pawn->mPositionManager->RemoveNPC(_Pawn);
  if (HeroPositioning) HeroPositioning->AddNPC(_Pawn);
}

void UGloamAISTAGESituationChaseRefactor::ReleaseNPC(AGloamPawn_NPC* _Pawn) {
  // The lists are cleaned before the presence test, so a pawn that is no longer present still
  // disappears from them. DropInvalidParticipants and Reset rely on this.
  RemoveParticipant(_Pawn);
  mOutOfReachGroup.RemoveItem(_Pawn);
  mFlaggedRoomGroup.RemoveItem(_Pawn);
  mFlushOutGroup.RemoveItem(_Pawn);
  if (!IsPresentChaser(_Pawn)) return;
  _Pawn->ClearSituationRole(KIND_Chase);
  _Pawn->RemoveActionRequestListenerPair(this);
  if (IsTemplate()) return;
  _Pawn->ResetFightRecord();
  UGloamASGPManager* HeroPositioning = HeroPositioningManager();
  // Removed only if the hero's manager is the one it is registered with; a pawn that has since
  // moved to another keeps its place there.
  if (HeroPositioning && _Pawn->mPositionManager == HeroPositioning) HeroPositioning->RemoveNPC(_Pawn);
}

// == The update ===========================================================================================

void UGloamAISTAGESituationChaseRefactor::UpdateChase(FLOAT _DeltaTime) {
  // Order matters: this call rebuilds CHASEFLAG_EndRequested from the NPC flags and clears it if
  // none asks for the end. UpdateGiveUpTimer must follow, or its own request would be wiped before
  // the outcome is derived below.
  UpdateThreatTracking(_DeltaTime);
  DropInvalidParticipants();
  UpdateGiveUpTimer(_DeltaTime);

  UGloamAIActivityRecognitionMap* Map = GetActivityMap();
  // A mode that is already active is updated, otherwise the hero's room is checked for entering
  // it. A mode entered in this frame therefore gets its first update in the next one. The
  // flagged-room test below works the same way with class 2.
  if (IsOutOfReachModeActive()) UpdateOutOfReachMode();
  else if (Map && Map->CheckHeroRoomState() && Map->ClassifyHeroRoomState() == 1) EnterOutOfReachMode();
  if (IsFlaggedRoomModeActive()) UpdateFlaggedRoomMode();
  else if (Map && Map->CheckHeroRoomState() && Map->ClassifyHeroRoomState() == 2) EnterFlaggedRoomMode();
  if (IsFlushOutModeActive() && !(mFlushOutFlags & MODEFLAG_Done)) UpdateFlushOutMode();

  UpdateUnreachableGauge(_DeltaTime);
  UpdateRoles(_DeltaTime);

  // Derived afresh in each update. The hero's death is tested first and returns, so it wins over
  // an end requested in the same frame.
  mChaseOutcome = OUTCOME_Running;
  if (mHero && mHero->mHealthComponent && mHero->mHealthComponent->GetState() == HS_Dead) {
    if (!(mStage5RequestFlags & STAGEREQ_Completed)) mStage5RequestFlags |= STAGEREQ_Wanted;
    mChaseOutcome = OUTCOME_HeroWithoutHealth;
    return;
  }
  if (mParticipants.Num() == 0 || (mChaseFlags & CHASEFLAG_EndRequested)) mChaseOutcome = OUTCOME_Ended;
}

void UGloamAISTAGESituationChaseRefactor::UpdateThreatTracking(FLOAT _DeltaTime) {
  UGloamAIManager* Manager = GetManager();
  if (mHero) {
    // Once sight is lost, sensing alone does not bring it back, because IsThreatPerceived refuses
    // without this flag. A participant whose disturbance trigger has fired has to set it again.
    if (!(mChaseFlags & CHASEFLAG_HeroInSight)) {
      for (AGloamPawn_NPC* Pawn : mParticipants) {
        // The state word the local disturbance manager marks when its trigger fires (the NPC's
        // own flag bit 13 is its perception's, cleared every frame).
        if (IsPresentChaser(Pawn) && (Pawn->mStateFlags & GLOAM_NPCSTATE_DisturbanceTriggerFired)) {
          mChaseFlags |= CHASEFLAG_HeroInSight;
          mHero->mChaseState = 2;
          break;
        }
      }
    }
    FGloamChaseSenseRecord Sense;
    UBOOL bDirect = FALSE;
    const UBOOL bPerceived = IsThreatPerceived(Sense, bDirect);
    if (!mHero->IsHiddenFromAI() && bPerceived) {
      // The report comes before the refresh, so that the chasers read the new position and not
      // that of the frame before.
      ReportHeroAt(mHero->Location);
      if (bDirect) RefreshChaseKnowledge();
      mLostTimer = GetLostTimeScale() * mLostTimeBase;
      mHero->mSeenTime += _DeltaTime;
      mHero->mChaseState = 2;
      mChaseFlags &= ~CHASEFLAG_Bark7Allowed;
      mActivityGraceTimer = -1.f;
      if (Manager) {
        Manager->mbHeroLost = FALSE;
        Manager->mbSearchPointChosen = FALSE;
        Manager->RefillClearingTokens();
      }
      // Remembers what the hero was doing when last perceived. The branch for an unseen hero uses
      // it to decide whether to start the grace timer.
      if (Manager && Manager->mActivityCode == HeroActivityGrace) mChaseFlags |= CHASEFLAG_HeroActivity21;
      else mChaseFlags &= ~CHASEFLAG_HeroActivity21;
      CheckFlushOutMode();
    } else {
      mHero->mChaseState = 1;
      mChaseFlags &= ~CHASEFLAG_HeroInSight;
      mHero->mSeenTime = 0.f;
      if ((mChaseFlags & CHASEFLAG_HeroActivity21) && mActivityGraceTimer < 0.f) mActivityGraceTimer = mActivityGraceDelay;
      else if (mActivityGraceTimer >= 0.f) mActivityGraceTimer -= _DeltaTime;
      // While the flush-out mode is active the lost timer stands still and the hero is not
      // declared lost.
      if (!IsFlushOutModeActive()) {
        UBOOL bKeepTracking = FALSE;
        if (mLostTimer >= 0.f) {
          // Time counts only if the hero is neither falling nor claw climbing and no grace time is
          // running. With 0.05 left and a frame of 0.1, the timer drops to -0.05 and
          // OnHeroJustLost runs; the next frame starts below zero, so it runs once per loss.
          if (!IsHeroInFallState(mHero) && !IsHeroInClawClimbState(mHero) && mActivityGraceTimer < 0.f) mLostTimer -= _DeltaTime;
          if (mLostTimer >= 0.f) {
            RefreshChaseKnowledge();
            bKeepTracking = TRUE;
          } else {
            OnHeroJustLost();
          }
        }
        if (!bKeepTracking && mLostTimer < 0.f && Manager) {
          UBOOL bHeld = FALSE;
          for (AGloamPawn_NPC* Pawn : mParticipants) {
            if (IsPresentChaser(Pawn) && IsChaserHeld(Pawn) && !Pawn->IsDead()) bHeld = TRUE;
          }
          // A living chaser that is held keeps the hero from being declared lost, and so keeps the
          // give-up timer from starting.
          if (!bHeld) Manager->mbHeroLost = TRUE;
        }
      }
    }
  }
  UBOOL bEnd = FALSE;
  for (AGloamPawn_NPC* Pawn : mParticipants) {
    if (IsPresentChaser(Pawn) && (Pawn->mNPCFlags & NPCFLAG_EndChase)) bEnd = TRUE;
  }
  if (bEnd) mChaseFlags |= CHASEFLAG_EndRequested;
  else mChaseFlags &= ~CHASEFLAG_EndRequested;
}

// The lost timer has just run out: the search point is chosen from what the seers saw.
void UGloamAISTAGESituationChaseRefactor::OnHeroJustLost() {
  UGloamAIManager* Manager = GetManager();
  // The chasers first get the hero's true last position. It stands if one of the tests below finds
  // no reason or no means to choose a search point.
  ReportHeroAt(mHero->Location);
  RefreshChaseKnowledge();
  if (!Manager || !Manager->mbSightLost || IsOutOfReachModeActive() || IsFlaggedRoomModeActive() || mSeers.Num() == 0) return;
  UGloamAIActivityRecognitionMap* Map = GetActivityMap();
  AActor* Point = Map ? Map->ChooseSearchPoint(mSeers(0)) : nullptr;
  if (!Point) return;
  Manager->mbSearchPointChosen = TRUE;
  UGloamAIDisturbance* Hero = Manager->mGlobalDisturbancesManager ? Manager->mGlobalDisturbancesManager->FindHeroDisturbance() : nullptr;
  // Saved before the report below moves the hero disturbance to the search point.
  if (Hero) Manager->mLostDisturbanceLocation = Hero->Location;
  Manager->mSearchPointLocation = Point->Location;
  ReportHeroAt(Point->Location);
  RefreshChaseKnowledge();
}

UBOOL UGloamAISTAGESituationChaseRefactor::IsThreatPerceived(FGloamChaseSenseRecord& /*_SenseRecord*/, UBOOL& _bDirect) {
  UBOOL bResult = FALSE;
  // Leaves _bDirect untouched on this path, so the caller has to initialise it to FALSE.
  if (!(mChaseFlags & CHASEFLAG_HeroInSight) || !mHero || mHero->mChaseState != 2) return FALSE;
  UBOOL bSeersEmptied = FALSE;
  for (AGloamPawn_NPC* Pawn : mParticipants) {
    if (!IsPresentChaser(Pawn)) continue;
    FLOAT Value = 0.f;
    AActor* Target = GetCombatTarget(Pawn);
    if (Target && Pawn->FindSensorSensing(Target)) {
      // The old list is emptied only when the first seer of this pass turns up. If nobody senses
      // the target, mSeers keeps the last ones who did, and OnHeroJustLost picks the search point
      // from them.
      if (!bSeersEmptied) {
        mSeers.Empty();
        bSeersEmptied = TRUE;
      }
      mSeers.AddItem(Pawn);
      bResult = TRUE;
    } else if (Pawn->IsSensedBy(mHero, 8, Value)) {
      bResult = TRUE;
    }
  }
  _bDirect = bResult;
  return bResult;
}

void UGloamAISTAGESituationChaseRefactor::DropInvalidParticipants() {
  for (INT i = mParticipants.Num() - 1; i >= 0; --i) {
    if (i >= mParticipants.Num()) continue;
    AGloamPawn_NPC* Pawn = mParticipants(i);
    if (!IsPresentChaser(Pawn) || Pawn->mOverrideState == ChaseDeadState || ChaserMindsetLevel(Pawn) != ChaseMindsetLevel) ReleaseNPC(Pawn);
  }
}

void UGloamAISTAGESituationChaseRefactor::UpdateGiveUpTimer(FLOAT _DeltaTime) {
  UGloamAIManager* Manager = GetManager();
  if (Manager && Manager->mbHeroLost) {
    if (mGiveUpTimer > 0.f) mGiveUpTimer -= _DeltaTime;
    // This request has to be renewed each frame, as UpdateThreatTracking clears it. With the timer
    // at or below zero and the hero still lost, it is.
    if (mGiveUpTimer <= 0.f) mChaseFlags |= CHASEFLAG_EndRequested;
  } else {
    mGiveUpTimer = mGiveUpDelay;
  }
}

void UGloamAISTAGESituationChaseRefactor::UpdateUnreachableGauge(FLOAT _DeltaTime) {
  UGloamAIManager* Manager = GetManager();
  if (!Manager || !mUnreachableTrigger) return;
  const DWORD Flags = Manager->mHeroMoveFlags;
  const UBOOL bHeight = (Flags & UGloamAIManager::HERO_OutsideHeightBand) != 0;
  const UBOOL bFar = (Flags & UGloamAIManager::HERO_Far) != 0;
  const UBOOL bNear = (Flags & UGloamAIManager::HERO_Near) != 0;
  // The gauge measures unbroken time out of reach: ten frames of 0.1 add up to about 1, and a
  // single frame in reach puts it back to 0. If both far and near are set, distance does not
  // count.
  if (bHeight || (bFar && !bNear)) mUnreachableTrigger->AddValue(_DeltaTime);
  else mUnreachableTrigger->SetValue(0.f);
  Manager->mbHeroUnreachable = mUnreachableTrigger->mbOn;
}

void UGloamAISTAGESituationChaseRefactor::UpdateSightLossTimer(FLOAT _DeltaTime) {
  UGloamAIManager* Manager = GetManager();
  // Outside chase state 2 the timer and mbSightLost are left as they are, so OnHeroJustLost can
  // still read whether sight was lost before contact broke off.
  if (!Manager || !mHero || mHero->mChaseState != 2) return;
  const BYTE Activity = Manager->mActivityCode;
  // Activity 7 starts the countdown; 13 and 8 only carry on one already begun, which shows in the
  // timer differing from its full delay. Going from 7 to 13 keeps it running, while 13 alone
  // refills it.
  const UBOOL bWatch = Activity == 7 || (Manager->mSightLossTimer != mSightLossDelay && (Activity == 13 || Activity == 8));
  if (bWatch) {
    UBOOL bSeen = FALSE;
    for (AGloamPawn_NPC* Pawn : mParticipants) {
      FLOAT Value = 0.f;
      if (IsPresentChaser(Pawn) && Pawn->FindSensorSensing(mHero) && (Pawn->IsSensedBy(mHero, 6, Value) || Pawn->IsSensedBy(mHero, 7, Value))) {
        bSeen = TRUE;
        break;
      }
    }
    if (!bSeen) {
      if (Manager->mSightLossTimer > 0.f) {
        Manager->mSightLossTimer -= _DeltaTime;
        Manager->mbSightLost = Manager->mSightLossTimer <= 0.f;
      }
      return;
    }
  }
  // Reached when a participant sees the hero or the activity is not watched: the full delay is
  // restored, so only an unbroken stretch unseen counts.
  Manager->mSightLossTimer = mSightLossDelay;
  Manager->mbSightLost = FALSE;
}

void UGloamAISTAGESituationChaseRefactor::RefreshChaseKnowledge() {
  // For a hidden hero the chasers keep the knowledge they already have.
  if (!mHero || mHero->IsHiddenFromAI()) return;
  EachPresentChaser(mParticipants, [](AGloamPawn_NPC* _Pawn) {
    if (UGAIK_Disturbance* Knowledge = ChaseKnowledgeOf(_Pawn)) {
      // The NPC re-reads where the hero disturbance now is.
      Knowledge->UpdateFromDisturbance();
      Knowledge->MarkChanged();
      Knowledge->NotifyChanged();
    }
  });
}
