/*
 * Runs the fight between the hero and an AGloamPawn_RVK boss. A template gathers the boss,
 * CreateInstance hands him to a new instance, and Start ties that instance to the hero, the
 * manager and the chase record. Each Update then tracks whether the hero is perceived, drops unfit
 * participants, runs the give-up and unreachable timers, gives the boss his orders and settles the
 * outcome. The steps talk through mFlags, mLostTimer and the manager's mbHeroLost, so their order
 * matters. Any outcome but running leads to Reset, which gives back what Start and recruiting
 * took.
 */
#include "GloamAISTAGESituationRVK.h"

#include "3C/GloamHealthComponent.h"
#include "GloamAIAwarenessManagers.h"
#include "GloamAIController.h"
#include "GloamAIControllerSTAGEActor.h"
#include "GloamAIDisturbance.h"
#include "GloamAIDisturbanceManagers.h"
#include "GloamAIKnowledgeHolder.h"
#include "GloamAIManager.h"
#include "GloamAISTAGESituationChase.h"
#include "GloamAISTAGESituationChasePrivate.h"
#include "GloamAISchmittTrigger.h"
#include "GloamAITypedKnowledge.h"
#include "GloamASGPManager.h"
#include "GloamBarkParams.h"
#include "GloamChaseManager.h"
#include "GloamDebugDraw.h"
#include "GloamGameInfo.h"
#include "GloamHelpers.h"
#include "GloamHeroStates.h"
#include "GloamNames.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "GloamPlayerController.h"
#include "GloamVerozada.h"
#include "UnClassBuilder.h"
#include "UnHUDCanvas.h"
#include "UnObjPackage.h"
#include "UnRandom.h"

// The three durations, mGiveUpDelay, mLostTimeBase and mActivityGraceDelay, come from the AI
// config; the other properties are runtime state.
IMPLEMENT_CLASS(UGloamAISTAGESituationRVK) {
  CONFIG(AI);
  IMPLEMENTS(IGloamPawnActionRequestListenerInterface);
  PROPERTY(mOutcome, CPF_Transient);
  PROPERTY(mTargetDisturbance, CPF_Transient);
  PROPERTY_INT(mFlags, CPF_Transient);
  PROPERTY(mDebugLocation, CPF_Transient);
  PROPERTY(mGiveUpTimer, CPF_Transient);
  PROPERTY(mGiveUpDelay, CPF_Config);
  PROPERTY(mLostTimeBase, CPF_Config);
  PROPERTY(mLostTimer, CPF_Transient);
  PROPERTY(mActivityGraceTimer, CPF_Transient);
  PROPERTY(mActivityGraceDelay, CPF_Config);
  PROPERTY(mSeers, CPF_Transient);
  PROPERTY(mHero, CPF_Transient);
  PROPERTY(mBoss, CPF_Transient);
  PROPERTY(mCinematicListener, CPF_Transient);
  PROPERTY(mUnreachableTrigger, CPF_Transient);
  NATIVE(OnFocusCombatVerozadaSequenceStart);
  NATIVE(OnFocusCombatVerozadaSequenceEnd);
}

namespace {

using namespace ChaseShared;

constexpr BYTE BossMindsetLevel = 5;
constexpr BYTE BossNPCKind = 8;
constexpr BYTE BossDeadState = 6;
constexpr BYTE BossNoRecruitState = 10;
constexpr BYTE BossDisturbanceLevel = 3;
constexpr BYTE BossHeroActivityGrace = 21;
constexpr BYTE BossHeroSenseIndex = 8;
constexpr DWORD BOSSNPC_EndFight = 1u << 15;
constexpr BYTE BossRingOuter = 3;
constexpr BYTE BossKindChase = 3;
constexpr BYTE BossKindFight = 5;

// A missing hero or health component gives FALSE, so neither one ends the fight as a hero's death.
UBOOL IsBossHeroWithoutHealth(const AGloamPawn_Hero* _Hero) {
  return _Hero && _Hero->mHealthComponent && _Hero->mHealthComponent->GetState() == HS_Dead;
}

}  // namespace

void UGloamAISTAGESituationRVK::PostInitProperties() {
  Super::PostInitProperties();
  if (!mUnreachableTrigger) mUnreachableTrigger = ConstructObject<UGloamAISchmittTrigger>(this);
}

// Start binds this handler and the next by name, so a rename must also change the strings there
// and the NATIVE entries. The flag does not stop the boss directly: UpdateBoss scales down his
// readiness while it is set.
void UGloamAISTAGESituationRVK::OnFocusCombatVerozadaSequenceStart() { mFlags |= BOSSSIT_AttackForbidden; }
void UGloamAISTAGESituationRVK::OnFocusCombatVerozadaSequenceEnd() { mFlags &= ~BOSSSIT_AttackForbidden; }

// Prefers the manager of the own stage and falls back to the running one. Callers must be ready
// for null.
UGloamAIManager* UGloamAISTAGESituationRVK::GetManager() const {
  if (mStage && mStage->mManager) return mStage->mManager;
  return GetRunningAIManager();
}

void UGloamAISTAGESituationRVK::ReportHeroAt(const FVector& _Location) {
  UGloamAIManager* Manager = GetManager();
  if (Manager && Manager->mGlobalDisturbancesManager) Manager->mGlobalDisturbancesManager->ReportHeroPosition(_Location);
}

UBOOL UGloamAISTAGESituationRVK::IsParticipant(const APawn* _Pawn) const {
  for (AGloamPawn_NPC* Pawn : mParticipants) {
    if (Pawn == _Pawn) return TRUE;
  }
  return FALSE;
}

UBOOL UGloamAISTAGESituationRVK::AcceptsRecruits() const {
  // A template takes recruits only on a stage flagged NoChase; a running fight takes them until it
  // is finished.
  if (IsTemplate()) return mStage && (mStage->mStageFlags & UGloamAISTAGE::STAGEFLAG_NoChase) != 0;
  return !IsFinished();
}

// == Situation ==========================================================================================

UBOOL UGloamAISTAGESituationRVK::ShouldStart(UObject* /*_Event*/, APawn* _Pawn) {
  // A null pawn passes this test, and the participants alone then decide; only a pawn of another
  // class is refused here.
  if (_Pawn && !_Pawn->IsA(AGloamPawn_RVK::StaticClass())) return FALSE;
  for (AGloamPawn_NPC* Pawn : mParticipants) {
    // One participant that is present, alive and not held is enough to start.
    if (IsPresentChaser(Pawn) && !Pawn->IsDead() && !IsChaserHeld(Pawn)) return TRUE;
  }
  return FALSE;
}

UGloamAISTAGESituation* UGloamAISTAGESituationRVK::CreateInstance() {
  auto* Fight = ConstructObject<UGloamAISTAGESituationRVK>(GetClass(), GetTransientPackage());
  // Must be cleared before recruiting: RecruitNPC stops early on a template and would leave the
  // boss without combat style and positioning.
  Fight->mSituationFlags &= ~SITUATION_Template;
  Fight->mStage = mStage;
  const TArray<AGloamPawn_NPC*> Candidates = mParticipants;
  for (AGloamPawn_NPC* Pawn : Candidates) Fight->RecruitNPC(Pawn);
  // Empties the template once the new fight has its participants. On a template, Reset leaves the
  // hero, the chase record and the player alone.
  Reset();
  return Fight;
}

void UGloamAISTAGESituationRVK::Start() {
  Super::Start();
  AGloamPlayerController* Player = GetLocalGloamPlayerController();
  // Without a player pawn of the hero class mHero stays null, and UpdateThreatTracking then does
  // nothing.
  mHero = Player ? Cast<AGloamPawn_Hero>(Player->Pawn) : nullptr;
  if (mHero) {
    mHero->mChaseState = 2;
    mHero->SetChaseMode(TRUE);
  }

  // Created once per fight; Reset takes the listener out of the component's list and clears the
  // pointer.
  if (!mCinematicListener && GCurrentGameInfo) {
    if (UGloamFocusCombatVerozadaComponent* Cinematics = ChaseFocusCombatComponent()) {
      mCinematicListener = ConstructObject<UGloamFocusCombatVerozadaComponentListener>(GetTransientPackage());
      mCinematicListener->__OnFocusCombatVerozadaSequenceStart__Delegate.Bind(this, FName(TEXT("OnFocusCombatVerozadaSequenceStart")));
      mCinematicListener->__OnFocusCombatVerozadaSequenceEnd__Delegate.Bind(this, FName(TEXT("OnFocusCombatVerozadaSequenceEnd")));
      Cinematics->mListeners.AddItem(mCinematicListener);
    }
  }

  mLostTimer = mLostTimeBase;
  UGloamAIManager* Manager = GetManager();
  if (Manager) {
    Manager->mbHeroLost = FALSE;
    Manager->mbSearchPointChosen = FALSE;
    Manager->mbLostTimerExpired = FALSE;
  }
  // A negative value means that no grace time is running.
  mActivityGraceTimer = -1.f;
  const UBOOL bActivity21 = Manager && Manager->mActivityCode == BossHeroActivityGrace;
  // Clears both bits left from before, then sets the activity bit again only if the manager's code
  // is 21 right now.
  mFlags = (mFlags & ~(BOSSSIT_HeroActivity21 | BOSSSIT_EndRequested)) | (bActivity21 ? (DWORD)BOSSSIT_HeroActivity21 : 0u);
  mOutcome = OUTCOME_Running;
  UGloamChaseManager* Record = ChaseRecordOfGame();
  if (Record) Record->mState = UGloamChaseManager::CHASE_Running;

  mTargetDisturbance = Manager && Manager->mGlobalDisturbancesManager ? Manager->mGlobalDisturbancesManager->FindHeroDisturbance() : nullptr;
  // RecruitNPC may already have stored a disturbance, but without registering as a referrer. That
  // happens here, and Reset removes it.
  if (mTargetDisturbance) mTargetDisturbance->AddReferrer(this);

  for (AGloamPawn_NPC* Pawn : mParticipants) {
    if (IsPresentChaser(Pawn) && !Pawn->IsDead()) Pawn->AddActionRequestListenerPair(this, this);
  }
  if (Record) Record->StartChase(FVector(0.f, 0.f, 0.f));
  if (Player) Player->SetChaseMode(TRUE);
  if (!IsTemplate() && Manager) Manager->mChasePhase = 2;
}

// Threat tracking must run before the give-up timer: it sets mbHeroLost, which the timer reads,
// and it rewrites BOSSSIT_EndRequested, which the timer may then raise. Dropping participants
// before the outcome lets an emptied fight end in the same update.
UBOOL UGloamAISTAGESituationRVK::Update(FLOAT _DeltaTime) {
  if (IsFinished()) return TRUE;
  UpdateThreatTracking(_DeltaTime);
  DropInvalidParticipants();
  UpdateGiveUpTimer(_DeltaTime);
  UpdateUnreachableGauge(_DeltaTime);
  UpdateBoss(_DeltaTime);

  // Tested first, so the hero's death wins when the fight would also end for another reason.
  if (IsBossHeroWithoutHealth(mHero)) mOutcome = OUTCOME_HeroWithoutHealth;
  else if (mParticipants.Num() == 0 || (mFlags & BOSSSIT_EndRequested)) mOutcome = OUTCOME_Ended;
  else mOutcome = OUTCOME_Running;
  if (UGloamChaseManager* Record = ChaseRecordOfGame()) Record->mState = mOutcome;
  // Reset raises the finished flag, so the return below is already TRUE in the update that settles
  // the outcome.
  if (mOutcome != OUTCOME_Running) Reset();
  return IsFinished();
}

// Only raises the flags. Releasing the participants, the hero and the listener is the work of
// Reset, which is not called from here.
void UGloamAISTAGESituationRVK::Abort() {
  if (!(mSituationFlags & SITUATION_Aborted)) mSituationFlags |= SITUATION_Aborted | SITUATION_Finished;
}

// Ends the fight and hands everything back: participants, the disturbance, the hero's chase state,
// the chase record, the player's chase mode and the sequence listener.
void UGloamAISTAGESituationRVK::Reset() {
  for (INT i = mParticipants.Num() - 1; i >= 0; --i) {
    // Releasing a pawn shrinks the list during the walk, so it runs backwards and checks the index
    // again before each access.
    if (i >= mParticipants.Num()) continue;
    AGloamPawn_NPC* Pawn = mParticipants(i);
    ReleaseNPC(Pawn);
    if (IsPresentChaser(Pawn)) Pawn->SetBoolKnowledge(FName(NAME_AreaCleared), TRUE);
  }

  if (!IsTemplate()) {
    if (mHero) mHero->mTimeInChase = 0.f;
    if (mTargetDisturbance) {
      // The referrer must be removed before the pointer is cleared, or the disturbance would keep
      // this fight registered.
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
    if (UGloamFocusCombatVerozadaComponent* Cinematics = ChaseFocusCombatComponent()) Cinematics->mListeners.RemoveItem(mCinematicListener);
    mCinematicListener = nullptr;
  }
  mSituationFlags |= SITUATION_Finished;
}

UBOOL UGloamAISTAGESituationRVK::OnRoomEntered(APawn* _Pawn, INT /*_NewRoomID*/, INT /*_OldRoomID*/) {
  AGloamPawn_NPC* Pawn = Cast<AGloamPawn_NPC>(_Pawn);
  // Only a participant's move raises the alert; other pawns entering a room are ignored.
  if (Pawn && IsParticipant(Pawn)) UGloamAISTAGESituationChaseRefactor::AlertRoomEntry(this, GetManager(), Pawn);
  return FALSE;
}

void UGloamAISTAGESituationRVK::OnNPCUnregistered(APawn* _Pawn) {
  AGloamPawn_NPC* Pawn = Cast<AGloamPawn_NPC>(_Pawn);
  if (Pawn && IsParticipant(Pawn)) ReleaseNPC(Pawn);
}

void UGloamAISTAGESituationRVK::OnContainerChanged(BYTE /*_From*/, BYTE _To, APawn* _Pawn) {
  AGloamPawn_NPC* Pawn = Cast<AGloamPawn_NPC>(_Pawn);
  // Recruits a pawn of kind 8 as it arrives at level 5. The new level is taken from _To, whereas
  // OnNPCStateChanged asks the pawn for its current one.
  if (!Pawn || Pawn->mNPCKind != BossNPCKind || !IsActiveChaseActor(Pawn) || !AcceptsRecruits() || _To != BossMindsetLevel ||
      IsParticipant(Pawn)) {
    return;
  }
  RecruitNPC(Pawn);
}

void UGloamAISTAGESituationRVK::OnNPCStateChanged(APawn* _Pawn, BYTE /*_OldState*/, BYTE /*_NewState*/) {
  AGloamPawn_NPC* Pawn = Cast<AGloamPawn_NPC>(_Pawn);
  // The second way in, for a pawn that is already at level 5 when its state changes. Override
  // state 10 blocks recruiting on this path only.
  if (!Pawn || Pawn->mNPCKind != BossNPCKind || !IsActiveChaseActor(Pawn) || !AcceptsRecruits() ||
      ChaserMindsetLevel(Pawn) != BossMindsetLevel || IsParticipant(Pawn) || Pawn->mOverrideState == BossNoRecruitState) {
    return;
  }
  RecruitNPC(Pawn);
}

INT UGloamAISTAGESituationRVK::CanPlayBark(const FGloamBarkParams& _Params, APawn* /*_Pawn*/) {
  if (FGloamBarkParams::GetBarkCategory(_Params) < 4) return 2;
  if (_Params.FeedbackType != 7) return 1;
  // The set bit means that a type 7 bark has had its answer of 1. The first request gets 1 and
  // sets the bit, later ones get 2, until UpdateThreatTracking clears it on the next perception of
  // the hero.
  if (mFlags & BOSSSIT_Bark7Allowed) return 2;
  mFlags |= BOSSSIT_Bark7Allowed;
  return 1;
}

// == Participants =======================================================================================

void UGloamAISTAGESituationRVK::RecruitNPC(AGloamPawn_NPC* _Pawn) {
  AGloamPawn_RVK* Boss = Cast<AGloamPawn_RVK>(_Pawn);
  // Null and pawns of other classes are ignored without a trace.
  if (!Boss) return;
  AddParticipant(Boss);
  // The latest recruit becomes the boss. The pointer is not cleared on release, so UpdateBoss
  // checks it against the participants.
  mBoss = Boss;

  UGloamAIManager* Manager = GetManager();
  UGloamAIGlobalDisturbancesManager* Disturbances = Manager ? Manager->mGlobalDisturbancesManager : nullptr;
  UGloamAIDisturbance* Disturbance = mTargetDisturbance;
  if (!Disturbance && Disturbances) {
    Disturbance = Disturbances->FindHeroDisturbance();
    // If no hero disturbance exists, reporting the hero's position is meant to produce one, so the
    // lookup is repeated. It may still be null afterwards.
    if (!Disturbance && Manager->mHero) {
      Disturbances->ReportHeroPosition(Manager->mHero->Location);
      Disturbance = Disturbances->FindHeroDisturbance();
      mTargetDisturbance = Disturbance;
    }
  }
  if (UGAIK_Disturbance* Knowledge = ChaseKnowledgeOf(Boss)) {
    Knowledge->Reset();
    Knowledge->SetDisturbance(Disturbance);
    // The knowledge is filled in completely before the change is marked and announced.
    Knowledge->mLevel = BossDisturbanceLevel;
    Knowledge->MarkChanged();
    Knowledge->NotifyChanged();
  }
  Boss->AddActionRequestListenerPair(this, this);
  // A template only collects: style, slot and positioning belong to the running fight.
  if (IsTemplate()) return;

  // Other combat classes keep the style they had; a boss with no style gets no slot and does not
  // join the hero's positioning.
  if (Boss->mCombatClass == AGloamPawn_NPC::COMBATCLASS_Melee) Boss->mCombatStyle = AGloamPawn_NPC::COMBATSTYLE_Melee;
  else if (Boss->mCombatClass == AGloamPawn_NPC::COMBATCLASS_Ranged) Boss->mCombatStyle = AGloamPawn_NPC::COMBATSTYLE_Ranged;
  if (Boss->mCombatStyle == AGloamPawn_NPC::COMBATSTYLE_None) return;

  Boss->SetPositioningSlot(BossRingOuter, BossKindChase);
  // He leaves his old position manager before he joins the hero's.
  if (Boss->mPositionManager) Boss->mPositionManager->RemoveNPC(Boss);
  if (UGloamASGPManager* HeroPositioning = HeroPositioningManager()) HeroPositioning->AddNPC(Boss);
}

void UGloamAISTAGESituationRVK::ReleaseNPC(AGloamPawn_NPC* _Pawn) {
  RemoveParticipant(_Pawn);
  // The pawn is taken off the list even if it is null or no longer present; everything below needs
  // a present one.
  if (!IsPresentChaser(_Pawn)) return;
  _Pawn->ClearSituationRole(mKind);
  _Pawn->RemoveActionRequestListenerPair(this);
  // CreateInstance resets the template after the new fight has recruited the same pawn. Without
  // this return, that release would wipe his fight record and take him out of the hero positioning
  // he has just joined.
  if (IsTemplate()) return;
  _Pawn->ResetFightRecord();
  UGloamASGPManager* HeroPositioning = HeroPositioningManager();
  if (HeroPositioning && _Pawn->mPositionManager == HeroPositioning) HeroPositioning->RemoveNPC(_Pawn);
}

// == The update ===========================================================================================

void UGloamAISTAGESituationRVK::UpdateThreatTracking(FLOAT _DeltaTime) {
  if (!mHero) return;
  UGloamAIManager* Manager = GetManager();
  if (!(mFlags & BOSSSIT_HeroInSight)) {
    for (AGloamPawn_NPC* Pawn : mParticipants) {
      // Perception counts only after a participant's disturbance trigger has fired. An update
      // without perception clears the flag again, so this gate must then be passed anew.
      if (IsPresentChaser(Pawn) && (Pawn->mStateFlags & GLOAM_NPCSTATE_DisturbanceTriggerFired)) {
        mFlags |= BOSSSIT_HeroInSight;
        mHero->mChaseState = 2;
        break;
      }
    }
  }

  UBOOL bPerceived = FALSE;
  if ((mFlags & BOSSSIT_HeroInSight) && mHero->mChaseState == 2) {
    UBOOL bSeersEmptied = FALSE;
    for (AGloamPawn_NPC* Pawn : mParticipants) {
      AGloamPawn_RVK* Boss = IsPresentChaser(Pawn) ? Cast<AGloamPawn_RVK>(Pawn) : nullptr;
      if (!Boss) continue;
      FLOAT Value = 0.f;
      AActor* Target = Boss->GetCombatTarget();
      if (Target && Boss->FindSensorSensing(Target)) {
        if (!bSeersEmptied) {
          mSeers.Empty();
          bSeersEmptied = TRUE;
        }
        mSeers.AddItem(Boss);
        bPerceived = TRUE;
      } else if (Boss->IsSensedBy(mHero, BossHeroSenseIndex, Value) || (Boss->mBossFlags & AGloamPawn_RVK::BOSSFLAG_HeroSensed)) {
        bPerceived = TRUE;
      }
      // Used up here, so one sensing by this flag counts for a single update.
      Boss->mBossFlags &= ~AGloamPawn_RVK::BOSSFLAG_HeroSensed;
    }
  }

  if (bPerceived) {
    ReportHeroAt(mHero->Location);
    RefreshChaseKnowledge();
    mLostTimer = mLostTimeBase;
    mHero->mSeenTime += _DeltaTime;
    mHero->mChaseState = 2;
    mFlags &= ~BOSSSIT_Bark7Allowed;
    mActivityGraceTimer = -1.f;
    if (Manager) {
      Manager->mbHeroLost = FALSE;
      Manager->mbSearchPointChosen = FALSE;
      Manager->RefillClearingTokens();
    }
    if (Manager && Manager->mActivityCode == BossHeroActivityGrace) mFlags |= BOSSSIT_HeroActivity21;
    else mFlags &= ~BOSSSIT_HeroActivity21;
  } else {
    mHero->mChaseState = 1;
    mFlags &= ~BOSSSIT_HeroInSight;
    mHero->mSeenTime = 0.f;
    if ((mFlags & BOSSSIT_HeroActivity21) && mActivityGraceTimer < 0.f) mActivityGraceTimer = mActivityGraceDelay;
    else if (mActivityGraceTimer >= 0.f) mActivityGraceTimer -= _DeltaTime;
    if (mLostTimer >= 0.f) {
      // The timer stands still while the hero falls or claw-climbs, or while grace time is
      // running.
      if (!IsHeroInFallState(mHero) && !IsHeroInClawClimbState(mHero) && mActivityGraceTimer < 0.f) mLostTimer -= _DeltaTime;
      // Gives his position a last time as the timer runs out. With 0.01 left and a step of 0.03
      // the timer becomes -0.02: he is reported, the knowledge is refreshed, and the test below
      // may declare him lost in the same update.
      if (mLostTimer <= 0.f) ReportHeroAt(mHero->Location);
      RefreshChaseKnowledge();
    }
  }

  if (mLostTimer < 0.f && Manager) {
    UBOOL bHeld = FALSE;
    for (AGloamPawn_NPC* Pawn : mParticipants) {
      if (IsPresentChaser(Pawn) && IsChaserHeld(Pawn) && !Pawn->IsDead()) bHeld = TRUE;
    }
    // A living participant that is held puts off the loss; the test is repeated each update, so it
    // takes effect once none is held.
    if (!bHeld) Manager->mbHeroLost = TRUE;
  }

  UBOOL bEnd = FALSE;
  for (AGloamPawn_NPC* Pawn : mParticipants) {
    if (IsPresentChaser(Pawn) && (Pawn->mNPCFlags & BOSSNPC_EndFight)) bEnd = TRUE;
  }
  // Rewritten on each update from the pawns' flags. A request by the give-up timer is cleared here
  // too, and UpdateGiveUpTimer raises it again while the hero stays lost.
  if (bEnd) mFlags |= BOSSSIT_EndRequested;
  else mFlags &= ~BOSSSIT_EndRequested;
}

void UGloamAISTAGESituationRVK::RefreshChaseKnowledge() {
  if (!mHero || mHero->IsHiddenFromAI()) return;
  // Walks a copy, so a change to the participants during the notifications cannot upset the loop.
  const TArray<AGloamPawn_NPC*> Participants = mParticipants;
  for (AGloamPawn_NPC* Pawn : Participants) {
    UGAIK_Disturbance* Knowledge = IsPresentChaser(Pawn) ? ChaseKnowledgeOf(Pawn) : nullptr;
    if (!Knowledge) continue;
    Knowledge->MarkChanged();
    Knowledge->NotifyChanged();
  }
}

void UGloamAISTAGESituationRVK::DropInvalidParticipants() {
  for (INT i = mParticipants.Num() - 1; i >= 0; --i) {
    if (i >= mParticipants.Num()) continue;
    AGloamPawn_NPC* Pawn = mParticipants(i);
    // A boss stays only while he is present, not in override state 6 and still at level 5.
    if (!IsPresentChaser(Pawn) || Pawn->mOverrideState == BossDeadState || ChaserMindsetLevel(Pawn) != BossMindsetLevel) ReleaseNPC(Pawn);
  }
}

void UGloamAISTAGESituationRVK::UpdateGiveUpTimer(FLOAT _DeltaTime) {
  UGloamAIManager* Manager = GetManager();
  if (Manager && Manager->mbHeroLost) {
    // With a delay of 2 seconds and steps of 0.5, the fourth update with the hero lost brings the
    // timer to 0 and requests the end. Finding him again refills it at once.
    if (mGiveUpTimer > 0.f) mGiveUpTimer -= _DeltaTime;
    if (mGiveUpTimer <= 0.f) mFlags |= BOSSSIT_EndRequested;
  } else {
    mGiveUpTimer = mGiveUpDelay;
  }
}

void UGloamAISTAGESituationRVK::UpdateUnreachableGauge(FLOAT _DeltaTime) {
  UGloamAIManager* Manager = GetManager();
  if (!Manager || !mUnreachableTrigger) return;
  // Time adds up while the hero is outside the height band, or far and not near. One update
  // without either puts the gauge back to 0, and the manager's flag simply follows the trigger.
  if (Manager->IsHeroOutsideHeightBand() || (Manager->IsHeroFar() && !Manager->IsHeroNear())) mUnreachableTrigger->AddValue(_DeltaTime);
  else mUnreachableTrigger->SetValue(0.f);
  Manager->mbHeroUnreachable = mUnreachableTrigger->mbOn;
}

void UGloamAISTAGESituationRVK::UpdateBoss(FLOAT _DeltaTime) {
  if (IsTemplate()) return;
  if (mHero) mHero->mTimeInChase += _DeltaTime;
  UGloamAIManager* Manager = GetManager();
  if (Manager) Manager->mChaserCount = 1;
  // Guards against a boss who was released but is still held in mBoss.
  AGloamPawn_RVK* Boss = IsPresentChaser(mBoss) && IsParticipant(mBoss) ? mBoss : nullptr;
  if (!Boss) return;
  if (UGloamASGPClientHero* Client = HeroPositioningClient()) {
    Client->mbPrimaryRingWanted = TRUE;
    Client->mbSecondaryRingWanted = TRUE;
  }
  Boss->mFightStage = 1;
  // No chase ranks him: he stands as it ranks a lone ranged chaser, primary and free to attack,
  // so his ranged role starts his own fight; his readiness alone paces his attacks.
  Boss->SetRank(AGloamPawn_NPC::COMBATRANK_Primary);
  Boss->mAttackOrder = AGloamPawn_NPC::ATTACKORDER_Attack;
  Boss->SetSituationRole(ROLE_Fighting, mKind);

  // Applied again on each update while the flag is set.
  if (mFlags & BOSSSIT_AttackForbidden) Boss->mAttackReadiness *= ForbiddenAttackFactor;
  Boss->mFightSubStage = 1;
  const FGloamRVKDifficultyEntry* Difficulty = Boss->GetBossDifficultySettings();
  // Drawn afresh on every update, unlike the freaks' draw, which is made only as an attack order
  // begins. Without difficulty settings the flag is cleared.
  const FLOAT Draw = appFrand();
  if (Difficulty && Draw < Difficulty->mAttackChance) Boss->mFightFlags |= AGloamPawn_NPC::FIGHTFLAG_AttackDraw;
  else Boss->mFightFlags &= ~AGloamPawn_NPC::FIGHTFLAG_AttackDraw;
  // Replaces the kind 3 given at recruiting with kind 5, in the same ring.
  Boss->SetPositioningSlot(BossRingOuter, BossKindFight);
}

// == Debug ===========================================================================================

void UGloamAISTAGESituationRVK::DisplayDebug(UCanvas* _Canvas, FLOAT& _Position, FLOAT _LineSize) {
  // Drawn before the canvas check, so the sphere appears without a canvas too.
  DrawDebugSphere(mDebugLocation, 25.f, 3, FColor(255, 255, 255), FALSE, 0.f);
  if (!_Canvas) return;
  const UGloamAIManager* Manager = GetManager();
  const UGloamChaseManager* Record = ChaseRecordOfGame();
  auto Line = [&](const FString& _Text) {
    _Canvas->SetPos(_Canvas->CurX, _Position);
    _Canvas->DrawText(_Text, FALSE);
    // _Position belongs to the caller, so later output continues below these lines. With a line
    // size of 10, a line at 100 moves it to 115.
    _Position += 1.5f * _LineSize;
  };
  Line(FString::Printf(TEXT("   Freak Level enabled: %i"), Manager && Manager->mbFreakLevelEnabled ? 1 : 0));
  // Phases are stored from 0 and shown from 1; without a boss the line shows 1 as well.
  Line(FString::Printf(TEXT("   RVK Phase: %d"), (mBoss ? mBoss->mPhase : 0) + 1));
  Line(FString::Printf(TEXT("   Chase Duration: %.2f"), (double)(Record ? Record->mChaseDuration : 0.f)));
  Line(FString::Printf(TEXT("   Dresk Speed: %.f"), (double)(mHero ? mHero->Velocity.Size() : 0.f)));
  Line(FString::Printf(TEXT("   Forbid Attack: %d"), (mFlags & BOSSSIT_AttackForbidden) ? 1 : 0));
  if (mLostTimer > 0.f) Line(FString::Printf(TEXT("   ThreatLost Timer: %.3f"), (double)mLostTimer));
  if (mParticipants.Num() > 0 || mBoss) {
    _Canvas->SetDrawColor(255, 255, 0, 255);
    Line(TEXT("   -- Recruited --"));
    for (AGloamPawn_NPC* Pawn : mParticipants) {
      if (Pawn) Line(FString::Printf(TEXT("      %s"), *Pawn->GetName()));
    }
  }
}
