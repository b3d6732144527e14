#include "Behaviors/GloamAIBehaviorGenericMelee.h"

#include "Behaviors/GloamAIBehaviorPlayAnim.h"
#include "Behaviors/GloamAIBehaviorGenericSupport.h"
#include "GloamAIController.h"
#include "GloamBarkParams.h"
#include "GloamHeroStates.h"
#include "GloamNPCActionTasks.h"
#include "GloamNPCDefinition.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "UnClassBuilder.h"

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
  PROPERTY(mAttack, CPF_Transient);
  PROPERTY(mApproach, CPF_Transient);
  PROPERTY(mBlock, CPF_Transient);
}

namespace {

// The fight flags the melee roles read and write.
constexpr DWORD FightFlagMoodBark = AGloamPawn_NPC::FIGHTFLAG_NewPrimary;
constexpr DWORD FightFlagEngageBarkDone = AGloamPawn_NPC::FIGHTFLAG_Bit11;
constexpr DWORD FightFlagEngaged = AGloamPawn_NPC::FIGHTFLAG_FirstPrimaryMelee;
constexpr DWORD FightFlagInnerRingSupport = AGloamPawn_NPC::FIGHTFLAG_InnerRing;
// The fight stage in which a re-engaging attacker says nothing.
constexpr BYTE FightStageNoEngageBark = 4;
// The engage bark: kind 11 with value 5, or 12 after a mood bark.
constexpr BYTE EngageBarkValue = 5;
constexpr BYTE EngageBarkAfterMoodValue = 12;

AGloamPawn_Hero* HeroOf(const AGloamPawn_NPC* _Pawn) {
  if (AGloamPawn_Hero* Hero = Cast<AGloamPawn_Hero>(_Pawn->GetCombatTarget())) return Hero;
  return _Pawn->mHero;
}

}  // namespace

// == Melee combat =====================================================================================

UBOOL UGloamAIBehaviorGenericMeleeCombat::Update(FLOAT _DeltaTime) {
  if (GetState() != MELEECOMBAT_Done && !IsEnded()) {
    const AGloamPawn_NPC* Pawn = GetPawn();
    if (Pawn && !Pawn->mMainWeaponEquipped) ChangeState(MELEECOMBAT_DrawWeapon, TRUE);
  }
  return UGloamAIBehaviorGenericRole::Update(_DeltaTime);
}

void UGloamAIBehaviorGenericMeleeCombat::Start() {
  if (AGloamPawn_NPC* Pawn = GetPawn()) {
    if (AActor* Target = Pawn->GetCombatTarget()) Pawn->SetFocusOnActor(Target, NPCFOCUS_Both, GetFName());
  }
  ChangeState(MELEECOMBAT_Choose, TRUE);
  JoinHeroPositioning();
  UGloamAIBehaviorGenericRole::Start();
}

void UGloamAIBehaviorGenericMeleeCombat::End() {
  UGloamAIBehaviorGenericRole::End();
  Cleanup();
}

void UGloamAIBehaviorGenericMeleeCombat::Abort() {
  UGloamAIBehaviorGenericRole::Abort();
  Cleanup();
}

void UGloamAIBehaviorGenericMeleeCombat::OnBehaviorEnded(UGloamAIBehavior* _Behavior, BYTE _EndCode) {
  UGloamAIBehaviorGenericRole::OnBehaviorEnded(_Behavior, _EndCode);
  if (AGloamPawn_NPC* Pawn = GetPawn()) Pawn->ClearFocus(NPCFOCUS_Both, GetFName());
}

INT UGloamAIBehaviorGenericMeleeCombat::GetRankState() const {
  const AGloamPawn_NPC* Pawn = GetPawn();
  return Pawn && Pawn->mCombatRank == AGloamPawn_NPC::COMBATRANK_Primary ? MELEECOMBAT_Primary : MELEECOMBAT_Secondary;
}

void UGloamAIBehaviorGenericMeleeCombat::UpdateRankState(UGloamAIBehavior* _Role, BYTE _Rank, INT _OtherState) {
  const AGloamPawn_NPC* Pawn = GetPawn();
  if (!Pawn || Pawn->mCombatRank != _Rank) return;
  // The role is told to finish; the switch waits for its end, which empties the slot.
  if (_Role) _Role->Complete(0);
  else ChangeState(_OtherState, TRUE);
}

UBOOL UGloamAIBehaviorGenericMeleeCombat::UpdateRoleState(BYTE _Kind, INT _State, FLOAT /*_DeltaTime*/) {
  AGloamPawn_NPC* Pawn = GetPawn();
  switch (_State) {
    case MELEECOMBAT_Choose:
      if (_Kind != GloamFSMCall_Enter) return _Kind == GloamFSMCall_Exit;
      ChangeState(Pawn && !Pawn->mMainWeaponEquipped ? MELEECOMBAT_DrawWeapon : GetRankState(), TRUE);
      return TRUE;
    case MELEECOMBAT_DrawWeapon:
      if (_Kind == GloamFSMCall_Enter) {
        if (Pawn) ReleaseBehaviorHandle(Pawn->mEngagementHandle, 1);
        StartRoleChild<UGloamAIBehaviorPlayAnim>(mDrawAnimation, [Pawn](UGloamAIBehaviorPlayAnim& _Draw) {
          if (Pawn && DrawAnimationIndex < Pawn->mAnimationTable.Num()) _Draw.mAnimation = Pawn->mAnimationTable(DrawAnimationIndex);
        });
      } else if (_Kind == GloamFSMCall_Update) {
        if (!mDrawAnimation) ChangeState(GetRankState(), TRUE);
      }
      return TRUE;
    case MELEECOMBAT_Primary:
      if (_Kind == GloamFSMCall_Enter) StartRoleChild(UGloamAIBehaviorGenericPrimaryAttacker::StaticClass(), mPrimaryRole);
      else if (_Kind == GloamFSMCall_Update) UpdateRankState(mPrimaryRole, AGloamPawn_NPC::COMBATRANK_Secondary, MELEECOMBAT_Secondary);
      return TRUE;
    case MELEECOMBAT_Secondary:
      if (_Kind == GloamFSMCall_Enter) StartRoleChild(UGloamAIBehaviorGenericSecondaryAttacker::StaticClass(), mSecondaryRole);
      else if (_Kind == GloamFSMCall_Update) UpdateRankState(mSecondaryRole, AGloamPawn_NPC::COMBATRANK_Primary, MELEECOMBAT_Primary);
      return TRUE;
    case MELEECOMBAT_Done:
      if (_Kind == GloamFSMCall_Enter) OnCompleted(0);
      return _Kind != GloamFSMCall_Update;
    default:
      return FALSE;
  }
}

// == Primary attacker =================================================================================

UBOOL UGloamAIBehaviorGenericPrimaryAttacker::Update(FLOAT _DeltaTime) {
  GatherAttackReadiness(_DeltaTime, READINESSBLOCK_Melee);
  UpdateBehindTarget(_DeltaTime);
  return UGloamAIBehaviorGenericRole::Update(_DeltaTime);
}

void UGloamAIBehaviorGenericPrimaryAttacker::Start() {
  ChangeState(PRIMARY_Engage, TRUE);
  UGloamAIBehaviorGenericRole::Start();
}

void UGloamAIBehaviorGenericPrimaryAttacker::Engage() {
  AGloamPawn_NPC* Pawn = GetPawn();
  if (!Pawn) {
    ChangeState(PRIMARY_WaitForOrder, TRUE);
    return;
  }
  // The first engagement of a fight goes without a word.
  if (!(Pawn->mFightFlags & FightFlagEngaged)) {
    Pawn->mFightFlags |= FightFlagEngaged;
    ChangeState(PRIMARY_WaitForOrder, TRUE);
    return;
  }
  if (Pawn->mFightStage == FightStageNoEngageBark) {
    ChangeState(PRIMARY_WaitForOrder, TRUE);
    Pawn->mFightFlags &= ~FightFlagEngageBarkDone;
    return;
  }
  const AActor* Target = Pawn->GetCombatTarget();
  if (Target && (Target->Location - Pawn->Location).SizeSquared() >= EngageBarkDistance * EngageBarkDistance) {
    FGloamBarkParams Params;
    const UBOOL bAfterMood = (Pawn->mFightFlags & FightFlagMoodBark) != 0;
    Params.SetKindEleven(bAfterMood ? EngageBarkAfterMoodValue : EngageBarkValue);
    Pawn->mFightFlags &= ~FightFlagMoodBark;
    Params.PriorityType = 0;
    Params.TimingType = 1;
    Params.ExtraFlag = 2;
    UGloamAIBarkRequest* Request = CreateNPCBarkRequest(Params, Pawn, this);
    mBarkRequest = Request;
    if (!Request || !Request->Submit()) {
      // Refused: it strikes as soon as it can instead of waiting out the bark.
      mBarkRequest = nullptr;
      Pawn->mAttackReadiness = Pawn->GetAttackInterval(TRUE);
      ChangeState(PRIMARY_WaitForOrder, TRUE);
    }
  } else {
    ChangeState(PRIMARY_WaitForOrder, TRUE);
  }
  Pawn->mFightFlags |= FightFlagEngageBarkDone;
}

INT UGloamAIBehaviorGenericPrimaryAttacker::GetSupportMode() const {
  const AGloamPawn_NPC* Pawn = GetPawn();
  if (!Pawn) return UGloamAIBehaviorGenericSupport::SUPPORTMODE_Primary;
  if (Pawn->mFightFlags & FightFlagInnerRingSupport) return UGloamAIBehaviorGenericSupport::SUPPORTMODE_InnerRing;
  const FGloamNPCCombatProfile* Settings = Pawn->GetCombatSettings();
  const AGloamPawn_Hero* Hero = HeroOf(Pawn);
  if (Settings && (Settings->mFlags & FGloamNPCCombatProfile::COMBATSETTING_SupportRule) && Hero &&
      Hero->mTimeInChase > Settings->mSupportChaseTime)
    return UGloamAIBehaviorGenericSupport::SUPPORTMODE_LongChase;
  return UGloamAIBehaviorGenericSupport::SUPPORTMODE_Primary;
}

UBOOL UGloamAIBehaviorGenericPrimaryAttacker::UpdateRoleState(BYTE _Kind, INT _State, FLOAT /*_DeltaTime*/) {
  AGloamPawn_NPC* Pawn = GetPawn();
  const BYTE Order = Pawn ? Pawn->mAttackOrder : 0;
  switch (_State) {
    case PRIMARY_Engage:
      if (_Kind == GloamFSMCall_Enter) {
        Engage();
      } else if (_Kind == GloamFSMCall_Update && !mBarkRequest) {
        // The engage bark is over: ready to strike at once.
        if (Pawn) Pawn->mAttackReadiness = Pawn->GetAttackInterval(TRUE);
        ChangeState(PRIMARY_WaitForOrder, TRUE);
      }
      return TRUE;
    case PRIMARY_Fight:
      if (_Kind == GloamFSMCall_Enter) {
        StartRoleChild(UGloamAIBehaviorGenericFight::StaticClass(), mFight);
      } else if (_Kind == GloamFSMCall_Update) {
        if (!mFight) ChangeState(PRIMARY_WaitForOrder, TRUE);
        else if (Order == AGloamPawn_NPC::ATTACKORDER_HoldBack) mFight->Complete(0);
      } else if (Pawn) {
        Pawn->mAttackReadiness = 0.f;
      }
      return TRUE;
    case PRIMARY_Support:
      if (_Kind == GloamFSMCall_Enter) {
        const INT Mode = Pawn && (Pawn->mFightFlags & FightFlagInnerRingSupport)
                             ? UGloamAIBehaviorGenericSupport::SUPPORTMODE_InnerRing
                             : UGloamAIBehaviorGenericSupport::SUPPORTMODE_Primary;
        StartRoleChild<UGloamAIBehaviorGenericSupport>(mSupport, [Mode](UGloamAIBehaviorGenericSupport& _Support) {
          _Support.SetSupportMode(Mode);
        });
      } else if (_Kind == GloamFSMCall_Update) {
        if (!mSupport) ChangeState(PRIMARY_WaitForOrder, TRUE);
        else if (Order == AGloamPawn_NPC::ATTACKORDER_Attack) mSupport->Complete(0);
        else if (auto* Support = Cast<UGloamAIBehaviorGenericSupport>(mSupport)) Support->SetSupportMode(GetSupportMode());
      }
      return TRUE;
    case PRIMARY_WaitForOrder:
      if (_Kind == GloamFSMCall_Update) {
        if (Order == AGloamPawn_NPC::ATTACKORDER_Attack) ChangeState(PRIMARY_Fight, TRUE);
        else if (Order == AGloamPawn_NPC::ATTACKORDER_HoldBack) ChangeState(PRIMARY_Support, TRUE);
      }
      return TRUE;
    case PRIMARY_Done:
      if (_Kind == GloamFSMCall_Enter) OnCompleted(0);
      return _Kind != GloamFSMCall_Update;
    default:
      return FALSE;
  }
}

void UGloamAIBehaviorGenericPrimaryAttacker::UpdateBehindTarget(FLOAT _DeltaTime) {
  AGloamPawn_NPC* Pawn = GetPawn();
  if (!Pawn || Pawn->mCombatRank != AGloamPawn_NPC::COMBATRANK_Primary) return;
  UGloamAISchmittTrigger* Trigger = Pawn->mBehindTargetTrigger;
  const AActor* Target = Pawn->GetCombatTarget();
  if (!Trigger || !Target) return;
  if (GetHeroCombatMode(HeroOf(Pawn)) == HeroCombatModeNoBehind) {
    Trigger->Reset(FALSE);
    return;
  }
  const FVector ToNPC = Pawn->Location - Target->Location;
  const UBOOL bBehind = ToNPC.SizeSquared() < BehindTargetDistanceSq &&
                        (Target->Rotation.Vector() | ToNPC.SafeNormal()) < BehindTargetCosine;
  if (!bBehind) {
    // Left to drift at its own rate.
    Trigger->mbAutoChange = 1;
    return;
  }
  Trigger->mbAutoChange = 0;
  const FGloamNPCCombatProfile* Settings = Pawn->GetCombatSettings();
  Trigger->AddValue(_DeltaTime * (Settings ? Settings->mBehindTargetRate : 0.f));
}

// == Secondary attacker ===============================================================================

void UGloamAIBehaviorGenericSecondaryAttacker::Start() {
  ChangeState(SECONDARY_Start, TRUE);
  UGloamAIBehaviorGenericRole::Start();
}

UBOOL UGloamAIBehaviorGenericSecondaryAttacker::UpdateRoleState(BYTE _Kind, INT _State, FLOAT /*_DeltaTime*/) {
  AGloamPawn_NPC* Pawn = GetPawn();
  const BYTE Order = Pawn ? Pawn->mAttackOrder : 0;
  switch (_State) {
    case SECONDARY_Start:
      if (_Kind == GloamFSMCall_Enter) ChangeState(SECONDARY_WaitForOrder, TRUE);
      return _Kind != GloamFSMCall_Update;
    case SECONDARY_Support:
      if (_Kind == GloamFSMCall_Enter) {
        StartRoleChild<UGloamAIBehaviorGenericSupport>(mSupport, [](UGloamAIBehaviorGenericSupport& _Support) {
          _Support.SetSupportMode(UGloamAIBehaviorGenericSupport::SUPPORTMODE_Secondary);
        });
      } else if (_Kind == GloamFSMCall_Update) {
        if (!mSupport) ChangeState(SECONDARY_WaitForOrder, TRUE);
        else if (Order == AttackOrderThird) mSupport->Complete(0);
      } else {
        if (mSupport) mSupport->Complete(0);
        mSupport = nullptr;
        if (Pawn) Pawn->mEngagementTimer = Pawn->mSupportTimer1 = Pawn->mSupportTimer2 = 0.f;
      }
      return TRUE;
    case SECONDARY_Hold:
      if (_Kind == GloamFSMCall_Update && Order == AGloamPawn_NPC::ATTACKORDER_HoldBack) ChangeState(SECONDARY_Support, TRUE);
      return TRUE;
    case SECONDARY_WaitForOrder:
      if (_Kind != GloamFSMCall_Update) return FALSE;
      if (Order == AGloamPawn_NPC::ATTACKORDER_HoldBack) ChangeState(SECONDARY_Support, TRUE);
      else if (Order == AttackOrderThird) ChangeState(SECONDARY_Hold, TRUE);
      return TRUE;
    case SECONDARY_Done:
      if (_Kind == GloamFSMCall_Enter) OnCompleted(0);
      return _Kind != GloamFSMCall_Update;
    default:
      return FALSE;
  }
}
