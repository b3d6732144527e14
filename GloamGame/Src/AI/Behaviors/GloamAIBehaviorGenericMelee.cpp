#include "Behaviors/GloamAIBehaviorGenericMelee.h"

#include "Behaviors/GloamAIBehaviorGenericAttack.h"
#include "Behaviors/GloamAIBehaviorGoto.h"
#include "GloamAISchmittTrigger.h"
#include "GloamASGPManager.h"
#include "GloamGameInfo.h"
#include "GloamNPCDefinition.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "UnClassBuilder.h"
#include "UnRandom.h"

IMPLEMENT_CLASS(UGloamAIBehaviorGenericMeleeCombat) {
  CONFIG(Engine);
  PROPERTY(mPrimaryRole, CPF_Transient);
  PROPERTY(mSecondaryRole, CPF_Transient);
  PROPERTY(mDrawAnimation, CPF_Transient);
}

IMPLEMENT_CLASS(UGloamAIBehaviorGenericPrimaryAttacker) {
  CONFIG(Engine);
  PROPERTY(mFight, CPF_Transient);
  PROPERTY(mSupport, CPF_Transient);
}

IMPLEMENT_CLASS(UGloamAIBehaviorGenericSecondaryAttacker) {
  CONFIG(Engine);
  PROPERTY(mSupport, CPF_Transient);
}

IMPLEMENT_CLASS(UGloamAIBehaviorGenericFight) {
  CONFIG(Engine);
  PROPERTY(mCandidateAttack, CPF_Transient);
  PROPERTY(mAttack, CPF_Transient);
  PROPERTY(mApproach, CPF_Transient);
  PROPERTY(mBlock, CPF_Transient);
}

// -- The fight loop -------------------------------------------------------------------------------

static_assert(UGloamAIBehaviorGenericFight::SpecialAttackFilter ==
              (AGloamPawn_NPC::ATTACKFILTER_NoRanged | AGloamPawn_NPC::ATTACKFILTER_Type6));
static_assert(UGloamAIBehaviorGenericFight::MeleeAttackFilter ==
              (AGloamPawn_NPC::ATTACKFILTER_NoRanged | AGloamPawn_NPC::ATTACKFILTER_Type5 | AGloamPawn_NPC::ATTACKFILTER_Type4 |
               AGloamPawn_NPC::ATTACKFILTER_Type0 | AGloamPawn_NPC::ATTACKFILTER_Type1));

namespace {
// In the fight loop the fight flag's bit 14 is the special attack mode: only the special attack,
// and no blocks.
constexpr DWORD FightFlagSpecialAttackOnly = AGloamPawn_NPC::FIGHTFLAG_KeepAttackOrder;
constexpr DWORD FightFlagNoBackOff = AGloamPawn_NPC::FIGHTFLAG_Damped;
// The handle of the NPC's engagement is let go of with this reason as the loop holds or blocks.
constexpr INT EngagementReleaseReason = 1;

const AGloamPawn_Hero* ChaseHeroOf(const AGloamPawn_NPC* _Pawn) {
  if (const auto* Hero = Cast<AGloamPawn_Hero>(_Pawn->GetCombatTarget())) return Hero;
  return _Pawn->mHero;
}
}  // namespace

UBOOL UGloamAIBehaviorGenericFight::Update(FLOAT _DeltaTime) {
  if (GetState() != FIGHT_Done && !IsEnded()) {
    if (!CheckBackOff() && !CheckBlock()) ChooseAttack();
  }
  return UGloamAIBehaviorGenericRole::Update(_DeltaTime);
}

void UGloamAIBehaviorGenericFight::Start() {
  ChangeState(FIGHT_Start, TRUE);
  UGloamAIBehaviorGenericRole::Start();
}

void UGloamAIBehaviorGenericFight::Complete(INT _Result) {
  UGloamAIBehaviorGenericRole::Complete(_Result);
  if (AGloamPawn_NPC* Pawn = GetPawn())
    Pawn->mIncomingAttack.mBlockingFlags &= ~AGloamPawn_NPC::FGloamIncomingAttack::BLOCKING_Active;
}

UBOOL UGloamAIBehaviorGenericFight::CheckBackOff() {
  const INT State = GetState();
  AGloamPawn_NPC* Pawn = GetPawn();
  if (!Pawn || State == FIGHT_Attack || State == FIGHT_Done || (Pawn->mFightFlags & FightFlagNoBackOff)) return FALSE;
  const FGloamNPCCombatProfile* Settings = Pawn->GetCombatSettings();
  if (!Settings) return FALSE;
  const AGloamPawn_Hero* Hero = ChaseHeroOf(Pawn);
  if ((Settings->mFlags & FGloamNPCCombatProfile::COMBATSETTING_SupportRule) && Hero &&
      Hero->mTimeInChase > Settings->mSupportChaseTime) {
    // Overdue, so that the role tick hands the attack order on.
    Pawn->mEngagementTimer = Settings->mEngagementLimit + 1.f;
  } else if (Pawn->mEngagementTimer <= Settings->mEngagementLimit) {
    return FALSE;
  }
  Pawn->mAttackReadiness = 0.f;
  ChangeState(FIGHT_Done, TRUE);
  return TRUE;
}

UBOOL UGloamAIBehaviorGenericFight::CheckBlock() {
  const INT State = GetState();
  AGloamPawn_NPC* Pawn = GetPawn();
  if (!Pawn || State == FIGHT_Attack || (Pawn->mFightFlags & FightFlagSpecialAttackOnly)) return FALSE;
  AGloamPawn_NPC::FGloamIncomingAttack& Incoming = Pawn->mIncomingAttack;
  if (State == FIGHT_Block || (Incoming.mRequestFlags & AGloamPawn_NPC::FGloamIncomingAttack::REQUEST_Block)) {
    ChangeState(FIGHT_Block, TRUE);
    return TRUE;
  }
  if (Incoming.mFlags & AGloamPawn_NPC::FGloamIncomingAttack::INCOMING_Pending) Incoming.Clear();
  return FALSE;
}

void UGloamAIBehaviorGenericFight::ChooseAttack() {
  AGloamPawn_NPC* Pawn = GetPawn();
  if (!Pawn) return;
  // The role tick gives the attack order by the ranged interval too.
  const UBOOL bReady = Pawn->mAttackReadiness > Pawn->GetAttackInterval(TRUE);
  const DWORD Filter = (Pawn->mFightFlags & FightFlagSpecialAttackOnly) ? SpecialAttackFilter : MeleeAttackFilter;
  const AActor* Target = Pawn->GetCombatTarget();
  mCandidateAttack = Target ? Pawn->SelectAttack(Target->Location, Filter) : nullptr;
  if (!bReady || (!mCandidateAttack && !Pawn->mCurrentAttack)) return;
  if (!Pawn->mCurrentAttack) {
    Pawn->mSelectedAttack = mCandidateAttack;
    const FGloamNPCCombatProfile* Settings = Pawn->GetCombatSettings();
    const FLOAT MissChance = Settings ? Settings->mMissFactor : 0.f;
    if (appFrand() + MissChance > 1.f) Pawn->mFightFlags |= AGloamPawn_NPC::FIGHTFLAG_ForcedMiss;
  }
  ChangeState(FIGHT_Attack, TRUE);
}

UBOOL UGloamAIBehaviorGenericFight::ResolveFightPosition(FVector& _OutPosition) const {
  AGloamPawn_NPC* Pawn = GetPawn();
  AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  return Pawn && Pawn->ResolveTargetLocation(Game ? Game->HeroPositionManager : nullptr, _OutPosition);
}

UBOOL UGloamAIBehaviorGenericFight::IsNearFightPosition(const FVector& _Position) const {
  const AGloamPawn_NPC* Pawn = GetPawn();
  if (!Pawn) return FALSE;
  const FVector Offset = _Position - Pawn->Location;
  const FLOAT Height = Pawn->CylinderComponent ? Pawn->CylinderComponent->CollisionHeight : 0.f;
  return Offset.SizeSquared2D() <= FightPositionRadius * FightPositionRadius &&
         Abs(Offset.Z) <= FightPositionHeightFactor * Height;
}

UBOOL UGloamAIBehaviorGenericFight::IsStrictlyFacingTarget() const {
  const AGloamPawn_NPC* Pawn = GetPawn();
  const AActor* Target = Pawn ? Pawn->GetCombatTarget() : nullptr;
  if (!Target) return FALSE;
  FVector ToTarget = Target->Location - Pawn->Location;
  ToTarget.Z = 0.f;
  ToTarget = ToTarget.SafeNormal(1e-8f);
  return (ToTarget | Pawn->Rotation.Vector()) > FacingDotMin;
}

UBOOL UGloamAIBehaviorGenericFight::IsInAttackPosition(const UGloamNPCAttackInstance* _Attack) const {
  FVector Position;
  if (!ResolveFightPosition(Position)) return TRUE;
  if (!IsNearFightPosition(Position) || !IsFacingTarget()) return FALSE;
  const UGloamNPCAttack* Definition = _Attack ? _Attack->mAttack : nullptr;
  const FLOAT Reach = Definition ? Definition->mMaxRange : DefaultAttackReach;
  return (Position - GetPawn()->Location).SizeSquared2D() <= Reach * Reach;
}

void UGloamAIBehaviorGenericFight::StartApproach() {
  AGloamPawn_NPC* Pawn = GetPawn();
  FVector Position;
  if (!Pawn || !ResolveFightPosition(Position) || (IsNearFightPosition(Position) && IsStrictlyFacingTarget())) {
    ChangeState(FIGHT_HoldPosition, TRUE);
    return;
  }
  StartRoleChild<UGloamAIBehaviorGoto>(mApproach, [&](UGloamAIBehaviorGoto& _Goto) {
    _Goto.SetPaceFlag(Pawn->DecidePace(Position, TRUE));
    _Goto.SetDestination(Position, TRUE);
    _Goto.SetMovementMode(Pawn->mCombatMovementMode);
  });
}

void UGloamAIBehaviorGenericFight::FollowApproach() {
  AGloamPawn_NPC* Pawn = GetPawn();
  auto* Goto = Cast<UGloamAIBehaviorGoto>(mApproach);
  FVector Position;
  if (Pawn && Goto && ResolveFightPosition(Position) && (!IsNearFightPosition(Position) || !IsStrictlyFacingTarget())) {
    // The position moves with the hero.
    Goto->SetPaceFlag(Pawn->DecidePace(Position, TRUE));
    Goto->SetDestination(Position, TRUE);
    return;
  }
  ChangeState(FIGHT_HoldPosition, TRUE);
}

UBOOL UGloamAIBehaviorGenericFight::UpdateRoleState(BYTE _Kind, INT _State, FLOAT /*_DeltaTime*/) {
  AGloamPawn_NPC* Pawn = GetPawn();
  switch (_State) {
    case FIGHT_Start:
      if (_Kind == GloamFSMCall_Enter) ChangeState(FIGHT_HoldPosition, TRUE);
      return _Kind != GloamFSMCall_Update;
    case FIGHT_HoldPosition:
      if (_Kind == GloamFSMCall_Enter) {
        if (Pawn) ReleaseBehaviorHandle(Pawn->mEngagementHandle, EngagementReleaseReason);
      } else if (_Kind == GloamFSMCall_Update) {
        if (!IsInAttackPosition(mCandidateAttack)) ChangeState(FIGHT_Approach, TRUE);
      }
      return TRUE;
    case FIGHT_Approach:
      if (_Kind == GloamFSMCall_Enter) StartApproach();
      else if (_Kind == GloamFSMCall_Update) FollowApproach();
      return TRUE;
    case FIGHT_Attack:
      if (_Kind == GloamFSMCall_Enter) {
        StartRoleChild(UGloamAIBehaviorGenericAttack::StaticClass(), mAttack);
      } else if (_Kind == GloamFSMCall_Update) {
        if (!mAttack) ChangeState(FIGHT_Approach, TRUE);
      } else if (Pawn) {
        Pawn->mSelectedAttack = nullptr;
        Pawn->mCurrentAttack = nullptr;
        Pawn->mAttackReadiness = 0.f;
      }
      return TRUE;
    case FIGHT_Block:
      if (_Kind == GloamFSMCall_Enter) {
        if (Pawn) ReleaseBehaviorHandle(Pawn->mEngagementHandle, EngagementReleaseReason);
        StartRoleChild(UGloamAIBehaviorCombatBlockAttack::StaticClass(), mBlock);
      } else if (_Kind == GloamFSMCall_Update) {
        if (!mBlock) ChangeState(FIGHT_Approach, TRUE);
      } else if (Pawn) {
        const FGloamNPCCombatProfile* Settings = Pawn->GetCombatSettings();
        if (Settings && Pawn->mExhaustedMoodTrigger) Pawn->mExhaustedMoodTrigger->AddValue(Settings->mBlockExhaustion);
      }
      return TRUE;
    case FIGHT_Done:
      if (_Kind == GloamFSMCall_Enter) {
        OnCompleted(0);
        if (Pawn) Pawn->mIncomingAttack.Clear();
      }
      return _Kind != GloamFSMCall_Update;
    default:
      return FALSE;
  }
}
