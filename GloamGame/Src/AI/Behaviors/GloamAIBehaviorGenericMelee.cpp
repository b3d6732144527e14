/*
 * Runs an NPC's melee fight as nested state machines, each answering enter, update and exit calls
 * in UpdateRoleState. The outermost one makes sure the main weapon is drawn, then runs a primary
 * or a secondary attacker according to the pawn's combat rank. The attackers follow the pawn's
 * mAttackOrder, starting a fight loop or a support behaviour and returning to a waiting state once
 * that child has ended. A parent learns of a child's end by polling the slot that holds it, so
 * handing over takes more than one update. Everything else passes through the pawn: readiness,
 * timers, fight flags and the selected and current attack.
 */
#include "Behaviors/GloamAIBehaviorGenericMelee.h"

#include "Behaviors/GloamAIBehaviorGenericAttack.h"
#include "Behaviors/GloamAIBehaviorGenericSupport.h"
#include "Behaviors/GloamAIBehaviorGoto.h"
#include "Behaviors/GloamAIBehaviorPlayAnim.h"
#include "GloamAIController.h"
#include "GloamAISchmittTrigger.h"
#include "GloamASGPManager.h"
#include "GloamBarkParams.h"
#include "GloamGameInfo.h"
#include "GloamHeroStates.h"
#include "GloamNPCActionTasks.h"
#include "GloamNPCDefinition.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "UnClassBuilder.h"
#include "UnPrimitiveComponent.h"
#include "UnRandom.h"

// The three links are run-time state and therefore transient, so they are not saved with the
// object. They also mark progress: an empty slot is how UpdateRoleState sees that a role or the
// draw animation is over.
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

namespace {

// The fight flags the melee roles read and write.
constexpr DWORD FightFlagMoodBark = AGloamPawn_NPC::FIGHTFLAG_NewPrimary;
constexpr DWORD FightFlagEngageBarkDone = AGloamPawn_NPC::FIGHTFLAG_Bit11;
// The ranged primary role tests the same pawn bit, so an NPC that has engaged once in either way
// of fighting is past its silent first engagement in both.
constexpr DWORD FightFlagEngaged = AGloamPawn_NPC::FIGHTFLAG_FirstPrimaryMelee;
constexpr DWORD FightFlagInnerRingSupport = AGloamPawn_NPC::FIGHTFLAG_InnerRing;
// The fight stage in which a re-engaging attacker says nothing.
constexpr BYTE FightStageNoEngageBark = 4;
// The engage bark: kind 11 with value 5, or 12 after a mood bark.
constexpr BYTE EngageBarkValue = 5;
constexpr BYTE EngageBarkAfterMoodValue = 12;

// Prefers the combat target when that is a hero and falls back on the pawn's own hero link. The
// result can be null, which the chase time tests check before reading mTimeInChase.
AGloamPawn_Hero* HeroOf(const AGloamPawn_NPC* _Pawn) {
  if (AGloamPawn_Hero* Hero = Cast<AGloamPawn_Hero>(_Pawn->GetCombatTarget())) return Hero;
  return _Pawn->mHero;
}

}  // namespace

// == Melee combat =====================================================================================

UBOOL UGloamAIBehaviorGenericMeleeCombat::Update(FLOAT _DeltaTime) {
  // The weapon test comes before the base update and applies in every state but Done. A weapon
  // lost in the middle of a role therefore sends the machine back to DrawWeapon, whatever the
  // rank.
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

// The base class ends first and Cleanup follows, the same order as in Abort, so both ways out of
// the behaviour leave the same state behind.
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

// Secondary is the fallback: it is the answer for a missing pawn and for every rank other than
// Primary.
INT UGloamAIBehaviorGenericMeleeCombat::GetRankState() const {
  const AGloamPawn_NPC* Pawn = GetPawn();
  return Pawn && Pawn->mCombatRank == AGloamPawn_NPC::COMBATRANK_Primary ? MELEECOMBAT_Primary : MELEECOMBAT_Secondary;
}

// Called on each update of a role state with the rank that would end it. With a primary role
// running and the rank turned to Secondary, one update completes the role, and a later one finds
// the slot empty and changes state. Switching at once would leave two roles steering the same
// pawn.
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
      // Choose is only a junction: entering it leads straight on to another state. The weapon is
      // tested before the rank because neither role should start unarmed.
      ChangeState(Pawn && !Pawn->mMainWeaponEquipped ? MELEECOMBAT_DrawWeapon : GetRankState(), TRUE);
      return TRUE;
    case MELEECOMBAT_DrawWeapon:
      if (_Kind == GloamFSMCall_Enter) {
        // The engagement handle is released before the draw starts, so the pawn does not keep its
        // engagement while it is busy with the weapon.
        if (Pawn) ReleaseBehaviorHandle(Pawn->mEngagementHandle, 1);
        StartRoleChild<UGloamAIBehaviorPlayAnim>(mDrawAnimation, [Pawn](UGloamAIBehaviorPlayAnim& _Draw) {
          // The index is checked against the table, so a pawn with a shorter animation table
          // starts the child without an animation being assigned.
          if (Pawn && DrawAnimationIndex < Pawn->mAnimationTable.Num()) _Draw.mAnimation = Pawn->mAnimationTable(DrawAnimationIndex);
        });
      } else if (_Kind == GloamFSMCall_Update) {
        // The end of the animation alone lets the machine go on; the weapon flag is not read here.
        // If the weapon is still not equipped by then, the next Update asks for DrawWeapon again.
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
  // Readiness and the behind-target trigger advance before the state update and in every state, so
  // an attacker that is supporting or waiting goes on building towards its next strike.
  GatherAttackReadiness(_DeltaTime, READINESSBLOCK_Melee);
  UpdateBehindTarget(_DeltaTime);
  return UGloamAIBehaviorGenericRole::Update(_DeltaTime);
}

void UGloamAIBehaviorGenericPrimaryAttacker::Start() {
  ChangeState(PRIMARY_Engage, TRUE);
  UGloamAIBehaviorGenericRole::Start();
}

// Decides whether the attacker calls out before it joins the fight. It stays in PRIMARY_Engage
// only when a bark was accepted, and the state's update then waits for mBarkRequest to empty.
// Every other path moves on to PRIMARY_WaitForOrder at once.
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
  // Squared lengths are compared to save the root: with a bark distance of 300, an offset of 400
  // gives 160000 against 90000 and the bark is tried. A missing target counts as too near.
  if (Target && (Target->Location - Pawn->Location).SizeSquared() >= EngageBarkDistance * EngageBarkDistance) {
    FGloamBarkParams Params;
    const UBOOL bAfterMood = (Pawn->mFightFlags & FightFlagMoodBark) != 0;
    Params.SetKindEleven(bAfterMood ? EngageBarkAfterMoodValue : EngageBarkValue);
    // The flag is used up by the choice of the bark value, so it affects one engage bark and the
    // next one falls back on the ordinary value, even if this request is refused.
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
  // Reached with or without a bark, also when the target was too near or the request was refused.
  // Only the early returns above skip it, so the flag is no proof that anything was said.
  Pawn->mFightFlags |= FightFlagEngageBarkDone;
}

// The tests run in order of precedence: the inner ring flag wins over a long chase, and a long
// chase over the plain primary mode. The chase rule needs the profile's flag, a hero and a chase
// time strictly above the limit, so with a limit of 20 a chase of exactly 20 does not count.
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
        // An empty slot means the fight ended by itself. A hold-back order only asks the fight to
        // complete; this state is kept until the slot has emptied.
        if (!mFight) ChangeState(PRIMARY_WaitForOrder, TRUE);
        else if (Order == AGloamPawn_NPC::ATTACKORDER_HoldBack) mFight->Complete(0);
      } else if (Pawn) {
        // On leaving the fight the readiness starts again from zero, so a new attack order cannot
        // turn straight into a strike on readiness left over from this one.
        Pawn->mAttackReadiness = 0.f;
      }
      return TRUE;
    case PRIMARY_Support:
      if (_Kind == GloamFSMCall_Enter) {
        // The entry mode considers just the inner ring. The long chase mode comes in with the
        // updates, where GetSupportMode is asked again and the running support is switched without
        // a restart.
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

// Feeds the pawn's behind-target trigger while this NPC is primary. Standing close behind the
// target adds to it by hand, any other place leaves it to its automatic change, and the hero mode
// tested below resets it.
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
  // The dot product compares the target's facing with the direction to the NPC. For a target at
  // the origin facing +X, an NPC at (-100, 0, 0) gives -1, one at its side 0 and one in front 1,
  // so smaller values lie further behind.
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
  // Scaled by frame time, so the rate is per second: a rate of 0.5 over a frame of 0.1 adds 0.05.
  // Without a profile nothing is added, and the value stands still because automatic change is
  // off.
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
        // This exit also runs when the state is left before the support has ended, so the child is
        // completed and the slot emptied here. The three timers restart so that the next support
        // does not inherit its time.
        if (mSupport) mSupport->Complete(0);
        mSupport = nullptr;
        if (Pawn) Pawn->mEngagementTimer = Pawn->mSupportTimer1 = Pawn->mSupportTimer2 = 0.f;
      }
      return TRUE;
    case SECONDARY_Hold:
      // Holding ends only on a hold-back order, which leads into support. An attack order is not
      // looked at here or in the waiting state, since a secondary has no fight of its own.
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

// -- The fight loop -------------------------------------------------------------------------------

static_assert(UGloamAIBehaviorGenericFight::SpecialAttackFilter ==
              (AGloamPawn_NPC::ATTACKFILTER_NoRanged | AGloamPawn_NPC::ATTACKFILTER_Type6));
// Like the assert before it, this ties a filter constant of the class to the pawn's filter bits.
// Changing one side alone stops the build instead of quietly changing which attacks are picked.
static_assert(UGloamAIBehaviorGenericFight::MeleeAttackFilter ==
              (AGloamPawn_NPC::ATTACKFILTER_NoRanged | AGloamPawn_NPC::ATTACKFILTER_Type5 | AGloamPawn_NPC::ATTACKFILTER_Type4 |
               AGloamPawn_NPC::ATTACKFILTER_Type0 | AGloamPawn_NPC::ATTACKFILTER_Type1));

namespace {
// In the fight loop the fight flag's bit 14 is the special attack mode: only the special attack,
// and no blocks.
constexpr DWORD FightFlagSpecialAttackOnly = AGloamPawn_NPC::FIGHTFLAG_KeepAttackOrder;
// While this is set, CheckBackOff does not end the fight, however long the engagement has lasted.
constexpr DWORD FightFlagNoBackOff = AGloamPawn_NPC::FIGHTFLAG_Damped;
// The handle of the NPC's engagement is let go of with this reason as the loop holds or blocks.
constexpr INT EngagementReleaseReason = 1;
}  // namespace

UBOOL UGloamAIBehaviorGenericFight::Update(FLOAT _DeltaTime) {
  if (GetState() != FIGHT_Done && !IsEnded()) {
    // The order is a priority: backing off beats blocking, and blocking beats attacking. Each
    // check returns TRUE when it has chosen the state, so at most one of them decides per update.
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

// Ends the fight when the engagement has lasted too long or the hero has been chased past the
// support limit. A running attack is left alone, so the NPC finishes its strike before giving way.
UBOOL UGloamAIBehaviorGenericFight::CheckBackOff() {
  const INT State = GetState();
  AGloamPawn_NPC* Pawn = GetPawn();
  if (!Pawn || State == FIGHT_Attack || State == FIGHT_Done || (Pawn->mFightFlags & FightFlagNoBackOff)) return FALSE;
  const FGloamNPCCombatProfile* Settings = Pawn->GetCombatSettings();
  if (!Settings) return FALSE;
  const AGloamPawn_Hero* Hero = HeroOf(Pawn);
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

// Takes over for a requested block and keeps asking for FIGHT_Block while in it, which stops
// ChooseAttack from breaking the block off. The state leaves by its own update once mBlock is
// empty.
UBOOL UGloamAIBehaviorGenericFight::CheckBlock() {
  const INT State = GetState();
  AGloamPawn_NPC* Pawn = GetPawn();
  if (!Pawn || State == FIGHT_Attack || (Pawn->mFightFlags & FightFlagSpecialAttackOnly)) return FALSE;
  AGloamPawn_NPC::FGloamIncomingAttack& Incoming = Pawn->mIncomingAttack;
  if (State == FIGHT_Block || (Incoming.mRequestFlags & AGloamPawn_NPC::FGloamIncomingAttack::REQUEST_Block)) {
    ChangeState(FIGHT_Block, TRUE);
    return TRUE;
  }
  // No block was asked for, so a pending incoming attack is dropped here; otherwise it would still
  // be found on later updates.
  if (Incoming.mFlags & AGloamPawn_NPC::FGloamIncomingAttack::INCOMING_Pending) Incoming.Clear();
  return FALSE;
}

// Picks a candidate on every call, ready or not, because IsInAttackPosition takes its reach from
// it. Only a ready pawn with a candidate or an attack already under way goes on to FIGHT_Attack.
void UGloamAIBehaviorGenericFight::ChooseAttack() {
  AGloamPawn_NPC* Pawn = GetPawn();
  if (!Pawn) return;
  // The role tick gives the attack order by the ranged interval too.
  const UBOOL bReady = Pawn->mAttackReadiness > Pawn->GetAttackInterval(TRUE);
  const DWORD Filter = (Pawn->mFightFlags & FightFlagSpecialAttackOnly) ? SpecialAttackFilter : MeleeAttackFilter;
  const AActor* Target = Pawn->GetCombatTarget();
  mCandidateAttack = Target ? Pawn->SelectAttack(Target->Location, Filter) : nullptr;
  if (!bReady || (!mCandidateAttack && !Pawn->mCurrentAttack)) return;
  // An attack already under way is kept: it gets no new selection and no second roll for a miss.
  if (!Pawn->mCurrentAttack) {
    Pawn->mSelectedAttack = mCandidateAttack;
    const FGloamNPCCombatProfile* Settings = Pawn->GetCombatSettings();
    const FLOAT MissChance = Settings ? Settings->mMissFactor : 0.f;
    // With a miss factor of 0.25, a roll of 0.8 sums to 1.05 and forces a miss, while 0.7 sums to
    // 0.95 and does not. A factor of 0 can never exceed 1.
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
  // Without a collision cylinder the height is 0, so only a position at exactly the pawn's own
  // height passes the vertical test.
  const FLOAT Height = Pawn->CylinderComponent ? Pawn->CylinderComponent->CollisionHeight : 0.f;
  return Offset.SizeSquared2D() <= FightPositionRadius * FightPositionRadius &&
         Abs(Offset.Z) <= FightPositionHeightFactor * Height;
}

UBOOL UGloamAIBehaviorGenericFight::IsStrictlyFacingTarget() const {
  const AGloamPawn_NPC* Pawn = GetPawn();
  const AActor* Target = Pawn ? Pawn->GetCombatTarget() : nullptr;
  if (!Target) return FALSE;
  FVector ToTarget = Target->Location - Pawn->Location;
  // Height is dropped so that a target on a step or slope counts by its heading. A target straight
  // above or below leaves a zero vector, and the dot product is then 0.
  ToTarget.Z = 0.f;
  ToTarget = ToTarget.SafeNormal(1e-8f);
  return (ToTarget | Pawn->Rotation.Vector()) > FacingDotMin;
}

// Tells the hold state whether it may stay. Being near the position and facing the target come
// first, then the attack's own reach, with DefaultAttackReach standing in when there is no attack.
UBOOL UGloamAIBehaviorGenericFight::IsInAttackPosition(const UGloamNPCAttackInstance* _Attack) const {
  FVector Position;
  // No position to go to counts as being in place; otherwise the loop would bounce between hold
  // and approach. Passing this line also proves that the pawn exists, which the last line relies
  // on.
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

// Renews the destination on each update of the approach. A walk that is over leaves no Goto to
// steer and falls through to holding, where the position is judged again and a new approach may
// start.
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
        // Both pointers must go: an mCurrentAttack left behind would make ChooseAttack skip the
        // selection and the miss roll next time. The zeroed readiness enforces the pause between
        // strikes.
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
        // Charged on leaving the state, so each block counts once, however long it was held.
        if (Settings && Pawn->mExhaustedMoodTrigger) Pawn->mExhaustedMoodTrigger->AddValue(Settings->mBlockExhaustionIncrement);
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
