/*
 * Runs the RVK boss's fight as a state machine whose next state is decided afresh on each Update
 * until the fight ends. Decide tries a phase change, an explosive arrow, a block and close combat
 * in that order, and ChooseDefault then picks a shot, another attack, standing still or moving.
 * States work through pooled sub-behaviours held in four slots; OnBehaviorEnded empties a slot,
 * and the waiting state takes that as its cue to move on. Selected and current attacks, timers,
 * phase and shot counter live on the pawn, where decisions and state exits share them. The
 * projectile is spawned in OnProjectileActivated, called through a listener registered for the
 * length of the fight.
 */
#include "Behaviors/GloamAIBehaviorRVKFight.h"

#include "Behaviors/GloamAIBehaviorGenericAttack.h"
#include "Behaviors/GloamAIBehaviorGenericRanged.h"
#include "Behaviors/GloamAIBehaviorGenericSupport.h"
#include "Behaviors/GloamAIBehaviorGoto.h"
#include "Behaviors/GloamAIBehaviorPlayAnim.h"
#include "GloamAIController.h"
#include "GloamAIRVKLightSource.h"
#include "GloamAISchmittTrigger.h"
#include "GloamASGPManager.h"
#include "GloamBarkParams.h"
#include "GloamGameInfo.h"
#include "GloamNPCDefinition.h"
#include "GloamPawn_NPC.h"
#include "GloamPawn_NPCListeners.h"
#include "GloamProjectile.h"
#include "UnClassBuilder.h"
#include "UnMatrix.h"
#include "UnPrimitiveComponent.h"
#include "UnRandom.h"
#include "UnSkeletalMeshComponent.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"

IMPLEMENT_CLASS(UGloamAIBehaviorRVKFight) {
  CONFIG(AI);
  PROPERTY(mAttack, CPF_Transient);
  PROPERTY(mGoto, CPF_Transient);
  PROPERTY(mAnimation, CPF_Transient);
  PROPERTY(mBlock, CPF_Transient);
  PROPERTY(mProjectileListener, CPF_Transient);
  PROPERTY(mProjectileTemplates, CPF_Edit);
  PROPERTY(mRetreatTrigger, CPF_Edit);
  PROPERTY_INT(mFightFlags, CPF_Transient);
  PROPERTY(mRetreatSearchIndex, CPF_Transient);
  PROPERTY(mLastRetreatIndex, CPF_Transient);
  PROPERTY(mLastDistanceSq, CPF_Transient);
  PROPERTY(mBossFightParam, CPF_Transient);
  NATIVE(OnProjectileActivated);
}

namespace {

FVector BossBoneOf(const AActor* _Actor, const TCHAR* _Bone) {
  if (!_Actor) return FVector();
  const APawn* Pawn = Cast<APawn>(const_cast<AActor*>(_Actor));
  return Pawn && Pawn->Mesh ? Pawn->Mesh->GetBoneLocation(FName(_Bone)) : _Actor->Location;
}

FVector BossNeckOf(const AActor* _Actor) { return BossBoneOf(_Actor, TEXT("Bone-Neck")); }

UBOOL IsBossShot(const UGloamNPCAttackInstance* _Attack) { return _Attack && _Attack->IsRangedType(); }

// The close blows: every attack type but the shot.
UBOOL IsBossCloseAttack(const UGloamNPCAttackInstance* _Attack) { return _Attack && _Attack->mAttack && !_Attack->IsRangedType(); }

UGloamASGPManager* BossPositioning() {
  AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  return Game ? Game->HeroPositionManager : nullptr;
}

// The horizontal direction to the enemy lies strictly in front of his facing.
UBOOL IsFacing(const AGloamPawn_NPC* _Pawn, const AActor* _Enemy) {
  if (!_Pawn || !_Enemy) return FALSE;
  const FVector Facing = _Pawn->Rotation.Vector();
  const FVector To = (_Enemy->Location - _Pawn->Location).SafeNormal2D();
  // Facing (1, 0) with the enemy straight to the side gives 0, which fails. So does an enemy right
  // above or below, whose flattened direction is the zero vector.
  return Facing.X * To.X + Facing.Y * To.Y >= 1.1920929e-7f;
}

}  // namespace

// == Behaviour =========================================================================================

AGloamPawn_RVK* UGloamAIBehaviorRVKFight::GetBoss() const { return Cast<AGloamPawn_RVK>(GetPawn()); }

UBOOL UGloamAIBehaviorRVKFight::Update(FLOAT _DeltaTime) {
  if (GetState() != RVKFIGHT_Finish && !IsEnded()) Decide();
  if (IsEnded()) ChangeState(RVKFIGHT_Finish, TRUE);
  AdvanceTimers(_DeltaTime);
  const UBOOL bFinished = UGloamAIBehaviorFSM::Update(_DeltaTime);
  if (mRetreatTrigger) mRetreatTrigger->Tick(_DeltaTime);
  return bFinished;
}

void UGloamAIBehaviorRVKFight::Start() {
  ChangeStateUnlessIn(RVKFIGHT_Start);
  // The class defaults name one trigger for every boss fight: each fight keeps its own.
  const auto* Defaults = GetClass()->GetDefaultObject<UGloamAIBehaviorRVKFight>();
  // Left shared, one fight's pressure would carry over into another. The copy takes the defaults'
  // trigger as its template.
  if (mRetreatTrigger && Defaults && this != Defaults && mRetreatTrigger == Defaults->mRetreatTrigger) {
    mRetreatTrigger = ConstructObject<UGloamAISchmittTrigger>(UGloamAISchmittTrigger::StaticClass(), this, NAME_None, RF_NoFlags,
                                                               Defaults->mRetreatTrigger);
  }
  if (mRetreatTrigger) {
    mRetreatTrigger->mbAutoChange = 1;
    mRetreatTrigger->mParam = RetreatTriggerStep;
    // The negative of the step ApplyRetreatRule adds, so changing that constant alters the
    // build-up and this rate together.
    mRetreatTrigger->mRate = -RetreatTriggerStep;
    mRetreatTrigger->SetValue(0.f);
    mRetreatTrigger->Reset(FALSE);
  }
  // Close to the largest float, so the first distance measured counts as the enemy closing in.
  mLastDistanceSq = 3.399999952e38f;
  if (AGloamPawn_NPC* Pawn = GetPawn()) {
    // A leftover current attack would make TakePendingAttack refuse the first new choice.
    Pawn->mSelectedAttack = nullptr;
    Pawn->mCurrentAttack = nullptr;
    Pawn->ResetAttackUses();
  }
  RegisterProjectileListener();
  SetFightActive(TRUE);
  UGloamAIBehaviorFSM::Start();
}

void UGloamAIBehaviorRVKFight::Complete(INT _Result) {
  if (!IsEnded()) {
    SetFightActive(FALSE);
    const INT State = GetState();
    AGloamPawn_RVK* Boss = GetBoss();
    // Cut off in mid-lighting, the state's animation can no longer finish the job, so its outcome
    // is applied here: light on, counter refilled.
    if (Boss && (State == RVKFIGHT_LightFirst || State == RVKFIGHT_LightSecond)) {
      if (Boss->mLightSource) Boss->mLightSource->SetLightEnabled(TRUE);
      Boss->mShotCounter = AGloamPawn_RVK::LitShotsPerLighting;
    }
    // Slots are walked by address, so a slot emptied by OnBehaviorEnded during the loop is seen as
    // null.
    for (UGloamAIBehavior** Slot : {&mAttack, &mGoto, &mAnimation, &mBlock}) {
      if (*Slot && !(*Slot)->IsEnded()) (*Slot)->Complete(0);
    }
    UnregisterProjectileListener();
    // A sub-behaviour still winding down keeps the fight alive until the manager has ended it.
    if (HasRunningSubBehavior()) MarkEnded();
    else UGloamAIBehaviorFSM::Complete(_Result);
  }
  ChangeState(RVKFIGHT_Finish, TRUE);
}

void UGloamAIBehaviorRVKFight::End() {
  mAnimation = nullptr;
  UGloamAIBehaviorFSM::End();
}

// Emptying the slot is the signal the states wait for: RangedAttack, for example, moves to
// Reposition once mAttack is null. Without it a state would go on waiting for a finished
// behaviour.
void UGloamAIBehaviorRVKFight::OnBehaviorEnded(UGloamAIBehavior* _Behavior, BYTE _EndCode) {
  UGloamAIBehaviorFSM::OnBehaviorEnded(_Behavior, _EndCode);
  if (!_Behavior) return;
  for (UGloamAIBehavior** Slot : {&mAttack, &mGoto, &mAnimation, &mBlock}) {
    if (*Slot == _Behavior) *Slot = nullptr;
  }
}

// With a rate range of 0.5 to 1.5, a frame of 0.02 s adds between 0.01 and 0.03 to a timer. A
// limit or threshold of 0 or less leaves its timer standing.
void UGloamAIBehaviorRVKFight::AdvanceTimers(FLOAT _DeltaTime) {
  AGloamPawn_NPC* Pawn = GetPawn();
  const FGloamNPCCombatProfile* Settings = Pawn ? Pawn->GetCombatSettings() : nullptr;
  if (!Settings) return;
  // A fresh rate for each timer and frame.
  if (Settings->mEngagementLimit > 0.f)
    Pawn->mEngagementTimer += _DeltaTime * appFRandRange(Settings->mEngagementRateMin, Settings->mEngagementRateMax);
  if (Settings->mSupportThreshold2 > 0.f)
    Pawn->mSupportTimer2 += _DeltaTime * appFRandRange(Settings->mSupportTimer2RateMin, Settings->mSupportTimer2RateMax);
}

void UGloamAIBehaviorRVKFight::SetFightActive(UBOOL _bOn) {
  if (AGloamPawn_RVK* Boss = GetBoss()) Boss->mbFightActive = _bOn ? 1 : 0;
}

void UGloamAIBehaviorRVKFight::RegisterProjectileListener() {
  AGloamPawn_NPC* Pawn = GetPawn();
  // One listener at a time: a second would spawn another projectile for the same activation.
  if (!Pawn || mProjectileListener) return;
  mProjectileListener = ConstructObject<UGloamPawn_NPCAttackListener>(this);
  // Bound by name, so the text must match the native registered in the class table.
  mProjectileListener->__OnProjectileActivated__Delegate.Bind(this, FName(TEXT("OnProjectileActivated")));
  Pawn->AddAttackListener(mProjectileListener);
}

void UGloamAIBehaviorRVKFight::UnregisterProjectileListener() {
  AGloamPawn_NPC* Pawn = GetPawn();
  if (Pawn && mProjectileListener) Pawn->RemoveAttackListener(mProjectileListener);
  mProjectileListener = nullptr;
}

// == Decisions ==========================================================================================

void UGloamAIBehaviorRVKFight::Decide() {
  AGloamPawn_RVK* Boss = GetBoss();
  if (!Boss) {
    ChangeState(RVKFIGHT_Finish, TRUE);
    return;
  }
  // The order is the priority, and the first check that takes a state ends the round.
  // CheckCloseCombat also keeps the retreat pressure, which is therefore not updated in rounds an
  // earlier check wins.
  if (CheckPhase(Boss) || CheckExplosiveArrow(Boss) || CheckBlock(Boss) || CheckCloseCombat(Boss)) return;
  ChooseDefault(Boss);
}

// mAcknowledgedPhase catches up when the PhaseChange state is left, so a new phase is played once.
// While that state lasts, this check holds off all the others.
UBOOL UGloamAIBehaviorRVKFight::CheckPhase(AGloamPawn_RVK* _Boss) {
  if (_Boss->mAcknowledgedPhase == _Boss->mPhase && GetState() != RVKFIGHT_PhaseChange) return FALSE;
  ChangeState(RVKFIGHT_PhaseChange, TRUE);
  return TRUE;
}

void UGloamAIBehaviorRVKFight::TakePendingAttack(AGloamPawn_RVK* _Boss, UGloamNPCAttackInstance* _Attack) {
  // An attack under way keeps its place and gets no second miss draw. Past this line _Attack is
  // not null, since the callers come with either a new attack or a current one.
  if (_Boss->mCurrentAttack) return;
  _Boss->mSelectedAttack = _Attack;
  FLOAT Factor = _Boss->GetMissChance();
  if (!IsBossShot(_Attack)) Factor = _Boss->mFightSettings ? _Boss->mFightSettings->mCloseCombatSpreadFactor : 0.f;
  // The factor is the chance of a miss: with 0.3, draws above 0.7 set the flag, about three in
  // ten; with 0 none do.
  if (appFrand() + Factor > 1.f) _Boss->mFightFlags |= AGloamPawn_NPC::FIGHTFLAG_ForcedMiss;
}

UBOOL UGloamAIBehaviorRVKFight::CheckExplosiveArrow(AGloamPawn_RVK* _Boss) {
  if (!(_Boss->mBossFlags & AGloamPawn_RVK::BOSSFLAG_FireExplosiveArrow)) return FALSE;
  UGloamNPCAttackInstance* Attack = _Boss->SelectAttack(BossNeckOf(_Boss), ShotFilter);
  if (!Attack && !IsBossShot(_Boss->mCurrentAttack)) return FALSE;
  TakePendingAttack(_Boss, Attack);
  // An empty counter calls for lighting first. The arrow flag outlasts the lighting, as it is
  // cleared on leaving RangedAttack.
  ChangeState(_Boss->mShotCounter == 0 ? RVKFIGHT_LightFirst : RVKFIGHT_RangedAttack, TRUE);
  return TRUE;
}

UBOOL UGloamAIBehaviorRVKFight::CheckBlock(AGloamPawn_RVK* _Boss) {
  const INT State = GetState();
  if (State == RVKFIGHT_RangedAttack || State == RVKFIGHT_CloseAttack || State == RVKFIGHT_OtherAttack) return FALSE;
  if (_Boss->mFightFlags & FightFlagAttackNow) return FALSE;
  AGloamPawn_NPC::FGloamIncomingAttack& Incoming = _Boss->mIncomingAttack;
  if (State == RVKFIGHT_Block || (Incoming.mRequestFlags & AGloamPawn_NPC::FGloamIncomingAttack::REQUEST_Block)) {
    ChangeState(RVKFIGHT_Block, TRUE);
    return TRUE;
  }
  // A pending attack without a block request is dropped, so it does not linger into later rounds.
  if (Incoming.mFlags & AGloamPawn_NPC::FGloamIncomingAttack::INCOMING_Pending) Incoming.Clear();
  return FALSE;
}

UBOOL UGloamAIBehaviorRVKFight::CheckCloseCombat(AGloamPawn_RVK* _Boss) {
  if (_Boss->mPhase == AGloamPawn_RVK::PHASE_First || _Boss->mPhase == AGloamPawn_RVK::PHASE_Last || _Boss->IsFlag12Clear())
    return FALSE;
  AActor* Enemy = _Boss->GetCombatTarget();
  if (Enemy && _Boss->IsWithinDistance(Enemy, AGloamPawn_NPC::RANGE_Short)) {
    UGloamNPCAttackInstance* Close = _Boss->SelectAttack(Enemy->Location, CloseAttackFilter);
    if (Close || IsBossCloseAttack(_Boss->mCurrentAttack)) {
      // Set without TakePendingAttack, so no miss is drawn here. EnterCloseAttack picks again for
      // the enemy's place at that time.
      if (!_Boss->mCurrentAttack) _Boss->mSelectedAttack = Close;
      ChangeState(RVKFIGHT_CloseAttack, TRUE);
      return TRUE;
    }
  }
  // Worked out anew in each round that gets this far, so an old wish does not outlive the pressure
  // that raised it.
  mFightFlags &= ~RVKFIGHTFLAG_RetreatWanted;
  if (mRetreatTrigger && GetState() != RVKFIGHT_Reposition) ApplyRetreatRule(_Boss);
  return FALSE;
}

void UGloamAIBehaviorRVKFight::ApplyRetreatRule(AGloamPawn_RVK* _Boss) {
  AActor* Enemy = _Boss->GetCombatTarget();
  if (!Enemy) return;
  // Read before it is overwritten: the test below needs the last distance to tell whether the
  // enemy closes in. 200 and then 180 units compare as 40000 against 32400, so he does.
  const FLOAT LastDistanceSq = mLastDistanceSq;
  const FLOAT DistanceSq = (Enemy->Location - _Boss->Location).SizeSquared();
  mLastDistanceSq = DistanceSq;
  FVector Reached;
  _Boss->NavRaycast(Enemy->Location, _Boss->Location, Reached);
  // The enemy's way to him ends close by, and he is near or the enemy closes in: the pressure grows.
  const UBOOL bPressed = _Boss->IsWithinDistance(Enemy, AGloamPawn_NPC::RANGE_Medium) ||
                         (_Boss->IsWithinDistance(Enemy, AGloamPawn_NPC::RANGE_Wide) && LastDistanceSq > DistanceSq);
  if ((Reached - _Boss->Location).SizeSquared() <= RetreatReachSq && bPressed) {
    mRetreatTrigger->mbAutoChange = 0;
    mRetreatTrigger->AddValue(RetreatTriggerStep);
    if (mRetreatTrigger->mbOn) mFightFlags |= RVKFIGHTFLAG_RetreatWanted;
  } else {
    mRetreatTrigger->mbAutoChange = 1;
    mRetreatSearchIndex = RETREAT_Back;
    // With the pressure off, both sides are open again to the next search.
    mLastRetreatIndex = RETREAT_None;
  }
}

void UGloamAIBehaviorRVKFight::ChooseDefault(AGloamPawn_RVK* _Boss) {
  AActor* Enemy = _Boss->GetCombatTarget();
  const FGloamNPCCombatProfile* Settings = _Boss->GetCombatSettings();
  const UBOOL bAttackNow = (_Boss->mFightFlags & FightFlagAttackNow) != 0;
  DWORD Filter = ShotFilter;
  if (bAttackNow) {
    Filter = AttackNowFilter;
  } else if (_Boss->mPhase == AGloamPawn_RVK::PHASE_First) {
    const UBOOL bBeforeThreshold = Settings && _Boss->mEngagementTimer <= Settings->mEngagementLimit;
    // With a limit of 10, a timer at 10 still uses the first-phase filter, while 10.1 falls back
    // to shots. Leaving RangedAttack zeroes the timer, which opens this window again.
    if (bBeforeThreshold && !_Boss->IsFlag12Clear()) Filter = FirstPhaseFilter;
  }
  UGloamNPCAttackInstance* Attack = Enemy ? _Boss->SelectAttack(BossNeckOf(Enemy), Filter) : nullptr;
  // A demand that cannot be met is dropped; left set, it would keep CheckBlock turned off.
  if (!Attack && bAttackNow) _Boss->mFightFlags &= ~FightFlagAttackNow;

  // Leaving an attack state sets the readiness to 0, so the interval must be exceeded again before
  // the next attack starts.
  if (_Boss->mAttackReadiness > _Boss->GetAttackInterval(FALSE) && (Attack || _Boss->mCurrentAttack)) {
    TakePendingAttack(_Boss, Attack);
    UGloamNPCAttackInstance* Chosen = _Boss->mCurrentAttack ? _Boss->mCurrentAttack : _Boss->mSelectedAttack;
    if (!IsBossShot(Chosen)) ChangeState(RVKFIGHT_OtherAttack, TRUE);
    else ChangeState(_Boss->mShotCounter > 0 ? RVKFIGHT_RangedAttack : RVKFIGHT_LightFirst, TRUE);
    return;
  }

  // Standing still takes all the conditions below together; if one fails he repositions. Without
  // an enemy bHold is false from the start, so Enemy is not read inside.
  UBOOL bHold = !(mFightFlags & RVKFIGHTFLAG_RetreatWanted) && Enemy;
  if (bHold) {
    FVector Position;
    if (!_Boss->ResolveTargetLocation(BossPositioning(), Position)) Position = Enemy->Location;
    bHold = IsNear(_Boss, Position) && IsFacing(_Boss, Enemy) && _Boss->IsWithinDistance(Enemy, AGloamPawn_NPC::RANGE_Long) &&
            (!Attack || !Attack->IsUsableAt(_Boss->Location, Enemy->Location));
  }
  ChangeState(bHold ? RVKFIGHT_Idle : RVKFIGHT_Reposition, TRUE);
}

// == Positions ===========================================================================================

UBOOL UGloamAIBehaviorRVKFight::IsNear(const AGloamPawn_NPC* _Pawn, const FVector& _Point) {
  const FVector Offset = _Point - _Pawn->Location;
  const FLOAT Height = _Pawn->CylinderComponent ? _Pawn->CylinderComponent->CollisionHeight : 0.f;
  // For a collision height of 80 the limits are 88 up or down and 50 sideways: a point 40 away and
  // 90 higher is not near. Without a cylinder the heights must match exactly.
  return Offset.SizeSquared2D() <= 50.f * 50.f && Abs(Offset.Z) <= 1.1f * Height;
}

UBOOL UGloamAIBehaviorRVKFight::FindRetreatPoint(FVector& _OutPoint) {
  AGloamPawn_NPC* Pawn = GetPawn();
  if (!Pawn) return FALSE;
  const FVector F = Pawn->Rotation.Vector().SafeNormal();
  // Facing along +X, F is (1, 0, 0) and L comes out as (0, -1, 0), the left side in this engine's
  // axes, so -L points right.
  const FVector L = F ^ FVector(0.f, 0.f, 1.f);
  const FVector P = Pawn->Location;
  UBOOL bFound = FALSE;
  // Directions are tried in the order of their enum values, beginning straight back, and the first
  // reachable point wins.
  for (mRetreatSearchIndex = RETREAT_Back; mRetreatSearchIndex < RETREAT_None && !bFound; ++mRetreatSearchIndex) {
    FVector Point;
    switch (mRetreatSearchIndex) {
      case RETREAT_Back:
        Point = P - F * RetreatStep;
        break;
      case RETREAT_BackRight:
        // For a level facing, -L - F is about 1.41 long, not a unit vector, so a diagonal step of
        // 100 would move him about 141 units.
        Point = P + (-L - F) * RetreatDiagonalStep;
        break;
      case RETREAT_BackLeft:
        Point = P + (L - F) * RetreatDiagonalStep;
        break;
      case RETREAT_Right:
        // No turning back on the way the last retreat went.
        if (mLastRetreatIndex == RETREAT_Left) continue;
        Point = P - L * RetreatStep;
        break;
      default:
        if (mLastRetreatIndex == RETREAT_Right) continue;
        Point = P + L * RetreatStep;
        break;
    }
    if (Pawn->CanReachPoint(Point)) {
      _OutPoint = Point;
      bFound = TRUE;
      break;
    }
  }
  // The break leaves the index on the chosen direction. If none was reachable it is RETREAT_None,
  // which bars neither side next time.
  mLastRetreatIndex = mRetreatSearchIndex;
  return bFound;
}

UBOOL UGloamAIBehaviorRVKFight::FindDestination(FVector& _OutPoint) {
  // A failed retreat search does not fall back to the assigned position; the caller goes Idle
  // instead. The search also rewrites mLastRetreatIndex, so asking twice can give a different
  // answer.
  if (mFightFlags & RVKFIGHTFLAG_RetreatWanted) return FindRetreatPoint(_OutPoint);
  AGloamPawn_NPC* Pawn = GetPawn();
  return Pawn && Pawn->ResolveTargetLocation(BossPositioning(), _OutPoint);
}

void UGloamAIBehaviorRVKFight::EnterReposition() {
  AGloamPawn_NPC* Pawn = GetPawn();
  FVector Point;
  if (!Pawn || !FindDestination(Point) || IsNear(Pawn, Point)) {
    ChangeState(RVKFIGHT_Idle, TRUE);
    return;
  }
  auto* Goto = Cast<UGloamAIBehaviorGoto>(MakePooledBehavior(UGloamAIBehaviorGoto::StaticClass()));
  if (!Goto) return;
  Goto->SetPaceFlag(Pawn->DecidePace(Point, TRUE));
  Goto->SetDestination(Point, TRUE);
  Goto->SetMovementMode(Pawn->mCombatMovementMode);
  // Stored before the start, so a behaviour that ends at once finds its slot in OnBehaviorEnded
  // and clears it. StartAttack, PlayAnimationWithBark and the Block state keep the same order.
  mGoto = Goto;
  if (!StartSubBehavior(Goto)) mGoto = nullptr;
}

void UGloamAIBehaviorRVKFight::UpdateReposition() {
  AGloamPawn_NPC* Pawn = GetPawn();
  auto* Goto = Cast<UGloamAIBehaviorGoto>(mGoto);
  FVector Point;
  // The goal is worked out again on each update, so the walk follows a moving position. A finished
  // Goto has left mGoto null, which leads to Idle just as arrival does.
  if (Pawn && Goto && FindDestination(Point) && !IsNear(Pawn, Point)) {
    Goto->SetPaceFlag(Pawn->DecidePace(Point, TRUE));
    Goto->SetDestination(Point, TRUE);
    return;
  }
  ChangeState(RVKFIGHT_Idle, TRUE);
}

// == Attacks, lighting and animations ================================================================

void UGloamAIBehaviorRVKFight::TurnToEnemy() {
  if (AGloamPawn_NPC* Pawn = GetPawn()) Pawn->AimAt(Pawn->GetCombatTarget());
}

void UGloamAIBehaviorRVKFight::StartAttack() {
  auto* Attack = MakePooledBehavior(UGloamAIBehaviorGenericAttack::StaticClass());
  if (!Attack) return;
  mAttack = Attack;
  if (!StartSubBehavior(Attack)) mAttack = nullptr;
}

void UGloamAIBehaviorRVKFight::EnterRangedAttack() {
  AGloamPawn_NPC* Pawn = GetPawn();
  AActor* Enemy = Pawn ? Pawn->GetCombatTarget() : nullptr;
  if (Pawn) ReleaseBehaviorHandle(Pawn->mEngagementHandle, 1);
  UGloamNPCAttackInstance* Pending = Pawn ? Pawn->mSelectedAttack : nullptr;
  // Positions may have changed since the choice was made, so the attack is tested again before a
  // behaviour is started.
  if (!Enemy || !Pending || !Pending->IsUsableAt(Pawn->Location, Enemy->Location)) {
    ChangeState(RVKFIGHT_Idle, TRUE);
    return;
  }
  TurnToEnemy();
  StartAttack();
}

void UGloamAIBehaviorRVKFight::PlayAnimationWithBark(INT _Entry, BYTE _BarkKind, BYTE _BarkValue, UBOOL _bScripted) {
  AGloamPawn_NPC* Pawn = GetPawn();
  if (!Pawn) return;
  FGloamBarkParams Params;
  if (_BarkKind == 22) Params.SetKindTwentyTwo(_BarkValue);
  else Params.SetKindEleven(_BarkValue);
  if (_bScripted) {
    Params.PriorityType = 3;
    Params.TimingType = 1;
  }
  UGloamAIBarkRequest* Bark = CreateNPCBarkRequest(Params, Pawn, this);
  mBarkRequest = Bark;
  if (Bark && !Bark->Submit()) mBarkRequest = nullptr;
  auto* Play = Cast<UGloamAIBehaviorPlayAnim>(MakePooledBehavior(UGloamAIBehaviorPlayAnim::StaticClass()));
  if (!Play) return;
  // An entry outside the table gives no animation. The play behaviour then completes on its first
  // Update, so the waiting state still moves on.
  Play->mAnimation = Pawn->mAnimationTable.IsValidIndex(_Entry) ? Pawn->mAnimationTable(_Entry) : nullptr;
  Play->mStartIndex = -1;
  Play->mBarkRequest = mBarkRequest;
  mAnimation = Play;
  if (!StartSubBehavior(Play)) mAnimation = nullptr;
}

void UGloamAIBehaviorRVKFight::EnterLighting(INT _State) {
  AGloamPawn_RVK* Boss = GetBoss();
  if (!Boss) return;
  ReleaseBehaviorHandle(Boss->mEngagementHandle, 1);
  // The first half is skipped while lit shots remain, the second if a light already burns.
  const UBOOL bLit = _State == RVKFIGHT_LightFirst
                         ? Boss->mShotCounter > 0
                         : Boss->IsLightOn() || (Boss->mSecondLightSource && Boss->mSecondLightSource->IsLightEnabled());
  if (bLit) {
    ChangeState(RVKFIGHT_Reposition, TRUE);
    return;
  }
  PlayAnimationWithBark(LightAnimationEntry, 11, 4, TRUE);
}

void UGloamAIBehaviorRVKFight::EnterCloseAttack() {
  AGloamPawn_NPC* Pawn = GetPawn();
  if (!Pawn) return;
  ReleaseBehaviorHandle(Pawn->mEngagementHandle, 1);
  TurnToEnemy();
  AActor* Enemy = Pawn->GetCombatTarget();
  // Chosen afresh for where the enemy stands now, replacing the pick made in CheckCloseCombat.
  Pawn->mSelectedAttack = Enemy ? Pawn->SelectAttack(Enemy->Location, CloseAttackFilter) : nullptr;
  if (Pawn->mSelectedAttack) {
    StartAttack();
    return;
  }
  // Nothing to strike with: back away instead.
  mFightFlags |= RVKFIGHTFLAG_RetreatWanted;
  ChangeState(RVKFIGHT_Reposition, TRUE);
}

// Finish can be reached without Complete, as when the pawn is no RVK, so the clean-up is repeated
// here. A second run finds the listener already null.
void UGloamAIBehaviorRVKFight::EnterFinish() {
  OnCompleted(0);
  SetFightActive(FALSE);
  UnregisterProjectileListener();
}

// In most states enter starts a sub-behaviour, update waits for its slot to empty, and the last
// else branch is the exit, which settles the pawn's counters and attacks.
UBOOL UGloamAIBehaviorRVKFight::UpdateFSM(BYTE _Kind, INT _State, FLOAT _DeltaTime) {
  AGloamPawn_RVK* Boss = GetBoss();
  const UBOOL bEnter = _Kind == GloamFSMCall_Enter;
  const UBOOL bUpdate = _Kind == GloamFSMCall_Update;
  const UBOOL bExit = _Kind == GloamFSMCall_Exit;
  switch (_State) {
    case RVKFIGHT_Start:
    case 9:
    case 10:
      return TRUE;
    case RVKFIGHT_Idle:
      if (bEnter) {
        mRetreatSearchIndex = RETREAT_Back;
        mLastRetreatIndex = RETREAT_None;
        if (Boss) ReleaseBehaviorHandle(Boss->mEngagementHandle, 1);
      }
      return TRUE;
    case RVKFIGHT_FaceEnemy:
      if (bEnter && Boss) ReleaseBehaviorHandle(Boss->mEngagementHandle, 1);
      if (!bExit) TurnToEnemy();
      return TRUE;
    case RVKFIGHT_Reposition:
      if (bEnter) EnterReposition();
      else if (bUpdate) UpdateReposition();
      return TRUE;
    case RVKFIGHT_RangedAttack:
      if (bEnter) {
        EnterRangedAttack();
      } else if (bUpdate) {
        if (mAttack) TurnToEnemy();
        else ChangeState(RVKFIGHT_Reposition, TRUE);
      } else if (Boss) {
        Boss->mAttackReadiness = 0.f;
        Boss->mEngagementTimer = 0.f;
        // Shots alone are dropped: a close blow that Decide has just selected for the next state
        // must survive this exit.
        if (IsBossShot(Boss->mSelectedAttack)) Boss->mSelectedAttack = nullptr;
        if (IsBossShot(Boss->mCurrentAttack)) Boss->mCurrentAttack = nullptr;
        Boss->mBossFlags &= ~AGloamPawn_RVK::BOSSFLAG_FireExplosiveArrow;
      }
      return TRUE;
    case RVKFIGHT_LightFirst:
    case RVKFIGHT_LightSecond:
      if (bEnter) {
        EnterLighting(_State);
      } else if (bUpdate) {
        if (!mAnimation) ChangeState(_State == RVKFIGHT_LightFirst ? RVKFIGHT_LightSecond : RVKFIGHT_Idle, TRUE);
      } else if (_State == RVKFIGHT_LightSecond && Boss) {
        // Done on exit, so it also happens when the second half is cut short by another state.
        if (Boss->mLightSource) Boss->mLightSource->SetLightEnabled(TRUE);
        Boss->mShotCounter = AGloamPawn_RVK::LitShotsPerLighting;
      }
      return TRUE;
    case RVKFIGHT_CloseAttack:
      if (bEnter) {
        EnterCloseAttack();
      } else if (bUpdate) {
        if (!mAttack) ChangeState(RVKFIGHT_Reposition, TRUE);
      } else if (Boss) {
        Boss->mAttackReadiness = 0.f;
        // Cleared so that a forced miss does not carry over from a close attack into the next
        // shot.
        Boss->mFightFlags &= ~AGloamPawn_NPC::FIGHTFLAG_ForcedMiss;
        if (IsBossCloseAttack(Boss->mSelectedAttack)) Boss->mSelectedAttack = nullptr;
        if (IsBossCloseAttack(Boss->mCurrentAttack)) Boss->mCurrentAttack = nullptr;
      }
      return TRUE;
    case RVKFIGHT_Taunt:
    case RVKFIGHT_PhaseChange:
      if (bEnter) {
        if (Boss) ReleaseBehaviorHandle(Boss->mEngagementHandle, 1);
        if (_State == RVKFIGHT_Taunt) PlayAnimationWithBark(TauntAnimationEntry, 11, 14, FALSE);
        else PlayAnimationWithBark(TauntAnimationEntry, 22, Boss && Boss->mPhase != AGloamPawn_RVK::PHASE_First ? 7 : 6, TRUE);
      } else if (bUpdate) {
        if (!mAnimation) ChangeState(RVKFIGHT_Idle, TRUE);
      } else if (Boss) {
        Boss->mSupportTimer2 = 0.f;
        // From here CheckPhase lets other states through. The phase is read on exit, so one
        // reached during the animation counts as seen too.
        if (_State == RVKFIGHT_PhaseChange) Boss->mAcknowledgedPhase = Boss->mPhase;
      }
      return TRUE;
    case RVKFIGHT_OtherAttack:
      if (bEnter) {
        if (Boss) ReleaseBehaviorHandle(Boss->mEngagementHandle, 1);
        StartAttack();
      } else if (bUpdate) {
        if (!mAttack) ChangeState(RVKFIGHT_Reposition, TRUE);
      } else if (Boss) {
        Boss->mAttackReadiness = 0.f;
        if (IsBossShot(Boss->mSelectedAttack)) Boss->mSelectedAttack = nullptr;
        if (IsBossShot(Boss->mCurrentAttack)) Boss->mCurrentAttack = nullptr;
      }
      return TRUE;
    case RVKFIGHT_Block:
      if (bEnter) {
        if (Boss) ReleaseBehaviorHandle(Boss->mEngagementHandle, 1);
        auto* Block = MakePooledBehavior(UGloamAIBehaviorCombatBlockAttack::StaticClass());
        mBlock = Block;
        if (Block && !StartSubBehavior(Block)) mBlock = nullptr;
      } else if (bUpdate) {
        if (!mBlock) ChangeState(RVKFIGHT_FaceEnemy, TRUE);
      } else if (Boss) {
        const FGloamNPCCombatProfile* Settings = Boss->GetCombatSettings();
        // Charged on leaving, so a block counts once however long it lasted.
        if (Settings && Boss->mExhaustedMoodTrigger) Boss->mExhaustedMoodTrigger->AddValue(Settings->mBlockExhaustionIncrement);
      }
      return TRUE;
    case RVKFIGHT_Finish:
      if (bEnter) EnterFinish();
      return TRUE;
    default:
      return UGloamAIBehaviorFSM::UpdateFSM(_Kind, _State, _DeltaTime);
  }
}

// == The shot ===========================================================================================

FVector UGloamAIBehaviorRVKFight::LeadAimPoint(const AGloamPawn_NPC* _Shooter, const AActor* _Target, const FVector& _From,
                                              const FVector& _To, FLOAT _Speed) {
  if (!_Target) return _To;
  return LeadProjectileAimPoint(_From, _To, _Target->Velocity, _Speed, _Shooter ? _Shooter->GetWorldInfo() : nullptr);
}

void UGloamAIBehaviorRVKFight::OnProjectileActivated(AGloamPawn_NPC* /*_NPC*/) {
  using URangedFight = UGloamAIBehaviorGenericRangedFight;
  AGloamPawn_RVK* Boss = GetBoss();
  AActor* Enemy = Boss ? Boss->GetCombatTarget() : nullptr;
  UWorld* World = Boss ? Boss->GetWorld() : nullptr;
  if (!Enemy || !World || !Boss->mCurrentAttack) return;
  AGloamProjectile* Template = mProjectileTemplates[Boss->IsLightOn() ? PROJECTILE_Lit : PROJECTILE_Unlit];
  const auto* Ranged = Cast<UGloamNPCRangedAttack>(Boss->mCurrentAttack->mAttack);
  if (!Template || !Ranged) return;
  const FVector From = BossNeckOf(Boss);
  const FVector To = LeadAimPoint(Boss, Enemy, From, BossNeckOf(Enemy), Template->GetSpeed());
  // The launch offset is taken below him, turned to the shot's direction.
  const FVector Flat(To.X - From.X, To.Y - From.Y, 0.f);
  // Yaw alone, so the muzzle offset is not tilted when the target is higher or lower. With the
  // target straight above or below there is no flat direction, and his own yaw stands in.
  const FRotator Frame(0, Flat.SizeSquared() > 0.f ? Flat.Rotation().Yaw : Boss->Rotation.Yaw, 0);
  const FVector Origin = Boss->Location - FVector(0.f, 0.f, URangedFight::SpawnFrameDrop);
  // With a yaw of 16384, a quarter turn, an offset of (50, 0, 0) lands 50 units along +Y from the
  // origin.
  const FVector Muzzle = FRotationTranslationMatrix(Frame, Origin).TransformFVector(Ranged->mMuzzleOffset);
  FRotator Aim = (To - Muzzle).Rotation();
  if (Boss->mFightFlags & AGloamPawn_NPC::FIGHTFLAG_ForcedMiss) {
    const FLOAT Low = appAtan2((Enemy->Location - Boss->Location).Size(), 100.f);
    // Half the spread angle in rotator units: a spread of 4 degrees gives the units of 2 degrees.
    const FLOAT High = Ranged->mSpreadAngle * URangedFight::RotatorUnitsPerDegree * 0.5f;
    Aim.Pitch += URangedFight::DrawMissOffset(Low, High);
    Aim.Yaw += URangedFight::DrawMissOffset(Low, High);
  }
  // The template supplies the projectile's properties. TRUE lets the spawn go through even where
  // the muzzle overlaps something, and Boss is both owner and instigator.
  auto* Projectile =
      Cast<AGloamProjectile>(World->SpawnActor(Template->GetClass(), NAME_None, Muzzle, Aim, Template, TRUE, FALSE, Boss, Boss));
  if (!Projectile) return;
  Projectile->LaunchWithRotation(Aim);
  // Reported after a successful spawn, so a shot that produced no projectile is not announced.
  Boss->NotifyShotFired();
}
