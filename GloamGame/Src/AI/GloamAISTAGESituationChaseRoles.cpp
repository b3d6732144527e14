// The chase's role tick: which chasers are primary, who may attack now, what each one's next fight
// stage is, who helps whom, and which ring and kind of position each asks for around the hero.
#include "GloamAISTAGESituationChase.h"

#include "GloamAIManager.h"
#include "GloamAISchmittTrigger.h"
#include "GloamASGPManager.h"
#include "GloamDifficultyManager.h"
#include "GloamGameInfo.h"
#include "GloamKynapseRoom.h"
#include "GloamNPCDefinition.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "UnRandom.h"
#include "UnMath.h"

#include <algorithm>

namespace ChaseRoles {

// Squared distance within which two primary melee chasers crowd each other (150 units).
constexpr FLOAT CrowdingDistanceSquared = 22500.f;
// A chaser is considered for fight stage 4 only this long after its last state change.
constexpr FLOAT Stage4MinStateAge = 10.f;

// Null is tested first, so the sort below can pass empty slots. Unlike a plain pending kill test,
// this also counts dead pawns that still exist.
UBOOL IsGone(const AGloamPawn_NPC* _NPC) { return !_NPC || _NPC->IsPendingKillActor() || _NPC->IsDead(); }

UBOOL IsOn(const UGloamAISchmittTrigger* _Trigger) { return _Trigger && _Trigger->mbOn; }

// Missing, dying and dead NPCs go last; equal keys keep no particular order.
template <typename KeyFn> void SortLiveFirst(TArray<AGloamPawn_NPC*>& _List, KeyFn _Key) {
  // The early return also keeps an empty list from having its element 0 addressed below.
  if (_List.Num() < 2) return;
  // The list is sorted in place through raw pointers to its contiguous storage, with the end
  // pointer one past the last element.
  std::sort(&_List(0), &_List(0) + _List.Num(), [&](AGloamPawn_NPC* _A, AGloamPawn_NPC* _B) {
    const UBOOL bGoneA = IsGone(_A);
    const UBOOL bGoneB = IsGone(_B);
    if (bGoneA != bGoneB) return !bGoneA;
    // Two gone entries must compare as equal. That keeps the ordering valid for std::sort and
    // stops the key function from being called on a null pointer.
    if (bGoneA) return false;
    return _Key(_A) < _Key(_B);
  });
}

}  // namespace ChaseRoles

using namespace ChaseRoles;

// ---------------------------------------------------------------------------------------------------
// Shared pieces (the freak chase uses them too)

UGloamASGPClientHero* UGloamAISTAGESituationChaseRefactor::GetHeroPositionClient() {
  AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  return Game ? Game->HeroPositionClient : nullptr;
}

UGloamAIManager* UGloamAISTAGESituationChaseRefactor::GetRolesAIManager() const { return mStage ? mStage->mManager : nullptr; }

// Callers must pass a real NPC, as there is no null test. AssignCombatRanks uses the answer only
// to see whether all chasers are held at once; a held NPC is still ranked.
UBOOL UGloamAISTAGESituationChaseRefactor::IsHeldForRoles(const AGloamPawn_NPC* _NPC) {
  switch (_NPC->GetOverrideState()) {
    case 2: case 3: case 6: case 8: case 16: case 21: case 22: return TRUE;
    default: return FALSE;
  }
}

INT UGloamAISTAGESituationChaseRefactor::UpdateRoomLimits() {
  // These defaults apply when there is no hero or the room of the hero cannot be found; a known
  // room replaces both.
  mPrimaryMeleeLimit = 4;
  mRoomSecondaryValue = 1;
  if (mHero) {
    if (AGloamKynapseRoom* Room = GetRoomByID(mHero->mCurrentRoomId)) {
      mPrimaryMeleeLimit = Room->mChaserLimit;
      mRoomSecondaryValue = Room->mSecondLimit;
    }
  }
  UGloamASGPClientHero* Client = GetHeroPositionClient();
  const INT Close = Client ? Client->mCloseQuota : 0;
  const INT CloseFallback = Client ? Client->mCloseFallbackQuota : 0;
  // The result is the smaller of the close quota and the room limit, with the fallback quota used
  // when that is 0. A close quota of 3 with a limit of 4 gives 3; a close quota of 0 with a
  // fallback of 2 gives 2. A room limit of 0, or no client, gives 0 and so no primary melee
  // chasers.
  const INT Quota = Min(Close, mPrimaryMeleeLimit);
  return Quota != 0 ? Quota : Min(CloseFallback, mPrimaryMeleeLimit);
}

void UGloamAISTAGESituationChaseRefactor::SortByReadiness(TArray<AGloamPawn_NPC*>& _List) {
  // The lowest difference comes first: readiness 5 with pressure 2 gives 3 and goes ahead of
  // readiness 4 with pressure 0. The order decides who is met first when a stage 5 chaser is
  // wanted.
  SortLiveFirst(_List, [](const AGloamPawn_NPC* _NPC) { return _NPC->mAttackReadiness - _NPC->mAttackPressure; });
}

void UGloamAISTAGESituationChaseRefactor::SortBySupport(TArray<AGloamPawn_NPC*>& _List) {
  SortLiveFirst(_List, [](const AGloamPawn_NPC* _NPC) {
    // The smallest sum of the three timers goes first. The mode tick relies on this order when it
    // lets only the first three attack.
    return _NPC->mSupportTimer1 + _NPC->mSupportTimer2 + _NPC->mEngagementTimer;
  });
}

void UGloamAISTAGESituationChaseRefactor::ForgetFinishedStageChasers() {
  // The stage-4 choice is made once per chase: its request bit goes with the chaser.
  if (mStage4Chaser && (mStage4Chaser->mFightFlags & AGloamPawn_NPC::FIGHTFLAG_StageDone)) {
    mStage4Chaser = nullptr;
    mStage4RequestFlags &= ~1u;
  }
  if (mStage5Chaser && (mStage5Chaser->mFightFlags & AGloamPawn_NPC::FIGHTFLAG_StageDone)) {
    mStage5Chaser = nullptr;
    // Bit 1 is exchanged for bit 2, so flags of 1 become 2. AssignAttackOrders looks at bit 1, and
    // no new stage 5 chaser is chosen until that is set again.
    mStage5RequestFlags = (mStage5RequestFlags & ~1u) | 2u;
  }
}

// Walks the chasers once, lets those with a damping flag damp the others, and returns TRUE if one
// has finished its attack. The caller then lifts the damped flag from everybody, which is why this
// is reported and not done here.
UBOOL UGloamAISTAGESituationChaseRefactor::HandleAttackFlags(const TArray<AGloamPawn_NPC*>& _Order, UBOOL _bSetRoles,
                                                             UBOOL _bSkipStage4) {
  UBOOL bClearDamped = FALSE;
  for (AGloamPawn_NPC* NPC : _Order) {
    if (!NPC || (_bSkipStage4 && NPC == mStage4Chaser)) continue;
    if (_bSetRoles) NPC->SetSituationRole(ROLE_Chasing, KIND_Chase);
    if (NPC->mFightFlags & (AGloamPawn_NPC::FIGHTFLAG_DampOthers | AGloamPawn_NPC::FIGHTFLAG_DampOthersOnce)) {
      DampenOtherChasers(NPC, 1, 7);
      NPC->mFightFlags &= ~AGloamPawn_NPC::FIGHTFLAG_DampOthers;
    } else if (NPC->mFightFlags & AGloamPawn_NPC::FIGHTFLAG_AttackDone) {
      NPC->mFightFlags &= ~AGloamPawn_NPC::FIGHTFLAG_AttackDone;
      bClearDamped = TRUE;
    }
  }
  return bClearDamped;
}

// ---------------------------------------------------------------------------------------------------
// The role tick

void UGloamAISTAGESituationChaseRefactor::UpdateRoles(FLOAT _DeltaTime) {
  // The class template is not a running chase and must not drive any NPC.
  if (IsTemplate()) return;
  if (mHero && mHero->mChaseState == 2) mHero->mTimeInChase += _DeltaTime;
  UGloamAIManager* Manager = GetRolesAIManager();
  // While the hero is lost the tick stops here, so ranks, orders and positions stay as they last
  // were. The chase time above has already been advanced.
  if (Manager && Manager->mbHeroLost) return;
  // Ranks come first because the later steps depend on them: attack orders test the rank, and
  // positions use the rank, the order and the primary melee count.
  AssignCombatRanks(_DeltaTime);
  if (IsAnyModeActive()) {
    AssignModeAttackOrders();
    AssignModePositions();
  } else {
    AssignAttackOrders();
    AssignPositions();
  }
}

void UGloamAISTAGESituationChaseRefactor::AssignCombatRanks(FLOAT _DeltaTime) {
  // Sorting a copy leaves mParticipants in its own order, which other loops here rely on for their
  // first match.
  TArray<AGloamPawn_NPC*> Work = mParticipants;
  UGloamAISTAGE::SortByDistanceToTarget(Work);
  // The full melee count is needed before ranking starts, because an NPC of kind 6 may be primary
  // only if it is the single melee chaser.
  INT MeleeCount = 0;
  for (const AGloamPawn_NPC* NPC : Work) {
    if (NPC && NPC->mCombatStyle == AGloamPawn_NPC::COMBATSTYLE_Melee) ++MeleeCount;
  }
  mPrimaryMeleeCount = mSecondaryMeleeCount = mPrimaryRangedCount = mSecondaryRangedCount = 0;
  const INT Quota = UpdateRoomLimits();

  TArray<AGloamPawn_NPC*> Primary;
  UBOOL bSomeOutsideHeroRoom = FALSE;
  UBOOL bAllHeld = TRUE;
  for (AGloamPawn_NPC* NPC : Work) {
    if (!NPC) continue;
    if (NPC->IsFlag12Clear()) bSomeOutsideHeroRoom = TRUE;
    if (!IsHeldForRoles(NPC)) bAllHeld = FALSE;
    // An NPC with combat style 0 gets no rank, but it has already counted for the two checks
    // above.
    if (NPC->mCombatStyle == 0) continue;
    // The crowding pass at the end uses this bit to mark who has given way in this tick, so last
    // tick's marks must go first.
    NPC->mFightFlags &= ~AGloamPawn_NPC::FIGHTFLAG_CrowdingTested;
    const FGloamNPCCombatProfile* Settings = NPC->GetCombatSettings();
    // Stage 3 was set by an earlier attack order pass, so pressure demotes a chaser from the
    // following tick on, and only if its profile asks for it.
    const UBOOL bPressured = Settings && (Settings->mFlags & FGloamNPCCombatProfile::COMBATSETTING_PressureDemotion) && NPC->mFightStage == 3;
    const UBOOL bEligible = !IsOn(NPC->mDemotionTrigger) && !bPressured &&
                            NPC->mAttackOrder != 4 && (!NPC->IsNPCKind6() || MeleeCount == 1);
    if (NPC->mCombatStyle == AGloamPawn_NPC::COMBATSTYLE_Melee) {
      // Places go out in sorted order until the quota is used up. With a quota of 2 and three
      // eligible melee chasers, the first two get rank 1 and the third rank 2.
      if (bEligible && mPrimaryMeleeCount < Quota) {
        ++mPrimaryMeleeCount;
        NPC->SetRank(1);
        // The mark is set further down when a pressured chaser gives up its place. The next one to
        // become primary takes it and clears it, so one vacancy marks one successor.
        if (mChaseFlags & CHASEFLAG_MarkNextPrimaryMelee) {
          NPC->mFightFlags |= AGloamPawn_NPC::FIGHTFLAG_NewPrimary;
          mChaseFlags &= ~CHASEFLAG_MarkNextPrimaryMelee;
        } else if (Primary.Num() > 0) {
          NPC->mFightFlags &= ~AGloamPawn_NPC::FIGHTFLAG_FirstPrimaryMelee;
        }
        Primary.AddItem(NPC);
      } else {
        if (bPressured) {
          // Without the give-up bit a pressured chaser keeps its place in the quota.
          if (!(NPC->mFightFlags & AGloamPawn_NPC::FIGHTFLAG_MayYieldPrimary)) {
            // With a quota of 2, one such chaser leaves a single place for the others, although it
            // gets rank 2 itself.
            ++mPrimaryMeleeCount;
            mChaseFlags &= ~CHASEFLAG_MarkNextPrimaryMelee;
          } else {
            mChaseFlags |= CHASEFLAG_MarkNextPrimaryMelee;
          }
        }
        ++mSecondaryMeleeCount;
        NPC->SetRank(2);
      }
    } else if (NPC->mCombatStyle == AGloamPawn_NPC::COMBATSTYLE_Ranged) {
      // Ranged chasers have no quota: every eligible one is primary.
      if (bEligible) {
        NPC->SetRank(1);
        ++mPrimaryRangedCount;
      } else {
        NPC->SetRank(2);
        ++mSecondaryRangedCount;
      }
    }
  }
  UGloamAIManager* Manager = GetRolesAIManager();
  if (Manager) Manager->mChaserCount = mPrimaryMeleeCount + mSecondaryMeleeCount + mPrimaryRangedCount + mSecondaryRangedCount;
  if (UGloamASGPClientHero* Client = GetHeroPositionClient()) {
    Client->mbPrimaryRingWanted = mPrimaryMeleeCount > 0 || MeleeCount > 0;
    // The outer ring is wanted for anyone who is not a primary melee chaser, in the out of reach
    // and flush-out modes, and when an NPC has flag 12 clear.
    Client->mbSecondaryRingWanted = mSecondaryMeleeCount + mPrimaryRangedCount + mSecondaryRangedCount > 0 ||
                                    IsOutOfReachModeActive() || IsFlushOutModeActive() ||
                                    bSomeOutsideHeroRoom;
  }
  // A mark nobody took up is dropped, so it cannot reach a chaser in the next tick.
  mChaseFlags &= ~CHASEFLAG_MarkNextPrimaryMelee;
  // With no participants at all bAllHeld is still TRUE, so an empty chase resets the hero's time
  // as well.
  if (bAllHeld && mHero) mHero->mTimeInChase = 0.f;

  if (IsOutOfReachModeActive()) return;
  for (AGloamPawn_NPC* NPC : Primary) {
    if (NPC->mFightFlags & AGloamPawn_NPC::FIGHTFLAG_DampOthersOnce) continue;
    UBOOL bCrowded = FALSE;
    for (const AGloamPawn_NPC* Other : Primary) {
      // Skipping those already marked makes just one of a close pair give way. With A and B 100
      // units apart the squared distance is 10000, below 22500: A is marked, and B then ignores A
      // and keeps its place.
      if (Other == NPC || (Other->mFightFlags & AGloamPawn_NPC::FIGHTFLAG_CrowdingTested)) continue;
      if ((Other->Location - NPC->Location).SizeSquared() < CrowdingDistanceSquared) {
        bCrowded = TRUE;
        break;
      }
    }
    if (!bCrowded) continue;
    NPC->mFightFlags |= AGloamPawn_NPC::FIGHTFLAG_CrowdingTested;
    UGloamAISchmittTrigger* Trigger = NPC->mCrowdingTrigger;
    // The trigger gathers the time spent crowded. Short contact only changes the preferred
    // position kind; once the trigger is on, the chaser loses its primary rank.
    if (Trigger) Trigger->AddValue(_DeltaTime);
    if (Trigger && Trigger->mbOn) {
      NPC->SetRank(2);
      // Back to its lower threshold, off.
      Trigger->SetValue(Trigger->mLowerThreshold);
    } else {
      // AssignPositions uses this wish once and then puts back 10, which means no preference.
      NPC->mPreferredPositionKind = 2;
    }
  }
}

// Works in two passes. The first decides for each chaser between attacking and holding back, and
// the second gives those who hold back a fight stage and, where needed, a helper.
void UGloamAISTAGESituationChaseRefactor::AssignAttackOrders() {
  TArray<AGloamPawn_NPC*> Work = mParticipants;
  // Finished stage chasers must be released before the loop, or they would be held back for
  // another tick and block a new stage 5 choice.
  ForgetFinishedStageChasers();
  if (mChaseFlags & CHASEFLAG_FocusCombatSequence) DampenOtherChasers(nullptr, 1, 7);
  SortByReadiness(Work);
  const UBOOL bClearDamped = HandleAttackFlags(Work, TRUE, FALSE);
  // The choice has to be made before the loop, whose first branch holds the stage 4 chaser back.
  PickStage4Chaser();

  for (AGloamPawn_NPC* NPC : Work) {
    if (!NPC) continue;
    const FGloamNPCCombatProfile* Settings = NPC->GetCombatSettings();
    if (bClearDamped) NPC->mFightFlags &= ~AGloamPawn_NPC::FIGHTFLAG_Damped;
    if (NPC == mStage4Chaser || NPC == mStage5Chaser || NPC->mCombatRank != 1) {
      NPC->mAttackOrder = AGloamPawn_NPC::ATTACKORDER_HoldBack;
    } else if ((mStage5RequestFlags & 1u) && !mStage5Chaser) {
      NPC->mAttackOrder = AGloamPawn_NPC::ATTACKORDER_HoldBack;
      NPC->mFightStage = 5;
      // A flag left from an earlier stage would make ForgetFinishedStageChasers drop this chaser
      // on the next tick.
      NPC->mFightFlags &= ~AGloamPawn_NPC::FIGHTFLAG_StageDone;
      mStage5Chaser = NPC;
    } else if (Settings && NPC->mAttackPressure > Settings->mPressureLimit) {
      if (Settings->mFlags & FGloamNPCCombatProfile::COMBATSETTING_PressureDemotion) NPC->SetRank(2);
      NPC->mAttackOrder = AGloamPawn_NPC::ATTACKORDER_HoldBack;
      NPC->mFightStage = 3;
    } else if (NPC->mCommandOrder != 0 || NPC->mRepositionKind != 0) {
      NPC->mAttackOrder = AGloamPawn_NPC::ATTACKORDER_HoldBack;
    } else if (NPC->mCombatStyle == AGloamPawn_NPC::COMBATSTYLE_Melee) {
      // Every NPC that gets here is asked for its ranged interval, whatever its class.
      const FLOAT Interval = NPC->GetAttackInterval(TRUE);
      const UBOOL bOverdue = Settings && NPC->mEngagementTimer > Settings->mEngagementLimit;
      // This flag freezes the present order. An overdue attacker then only has its engagement
      // timer restarted and is not called back.
      if (NPC->mFightFlags & AGloamPawn_NPC::FIGHTFLAG_KeepAttackOrder) {
        if (bOverdue && NPC->mAttackOrder == AGloamPawn_NPC::ATTACKORDER_Attack) NPC->mEngagementTimer = 0.f;
      } else if (NPC->mAttackReadiness <= Interval || bOverdue) {
        NPC->mAttackOrder = AGloamPawn_NPC::ATTACKORDER_HoldBack;
      } else if (NPC->mAttackOrder != AGloamPawn_NPC::ATTACKORDER_Attack) {
        // The draw is made only on the change to attacking, so the chance applies once per attack
        // and not once per tick. With a chance of 0.3, a draw of 0.2 sets the flag and 0.5 clears
        // it.
        const FLOAT Draw = appFrand();
        if (Settings && Draw < Settings->mAttackChance) NPC->mFightFlags |= AGloamPawn_NPC::FIGHTFLAG_AttackDraw;
        else NPC->mFightFlags &= ~AGloamPawn_NPC::FIGHTFLAG_AttackDraw;
        NPC->mAttackOrder = AGloamPawn_NPC::ATTACKORDER_Attack;
      }
    } else {
      NPC->mAttackOrder = AGloamPawn_NPC::ATTACKORDER_Attack;
    }
  }

  // The second pass needs its own order, because the chaser met first gets the first pick of free
  // helpers.
  SortBySupport(Work);
  for (AGloamPawn_NPC* NPC : Work) {
    if (!NPC || NPC == mStage4Chaser || NPC == mStage5Chaser) continue;
    // A chaser already helping another gets stage 0 and may not ask for help itself.
    if (NPC->mCommandOrder != 0) {
      NPC->mFightStage = 0;
      continue;
    }
    if (NPC->mAttackOrder != AGloamPawn_NPC::ATTACKORDER_HoldBack) continue;
    if (NPC->mFightFlags & AGloamPawn_NPC::FIGHTFLAG_KeepAttackOrder) DampenOtherChasers(NPC, 1, 7);
    if (IsOn(NPC->mDefensiveMoodTrigger)) {
      NPC->mFightStage = 3;
      continue;
    }
    const FGloamNPCCombatProfile* Settings = NPC->GetCombatSettings();
    // Without a profile both thresholds are 0, so any positive timer exceeds them.
    const FLOAT Threshold1 = Settings ? Settings->mSupportThreshold1 : 0.f;
    const FLOAT Threshold2 = Settings ? Settings->mSupportThreshold2 : 0.f;
    if (NPC->mRepositionKind == 0) {
      if (NPC->mSupportTimer1 <= Threshold1) {
        if (NPC->mSupportTimer2 <= Threshold2) {
          NPC->mFightStage = 0;
        } else if (NPC->mFightStage != 2) {
          NPC->mFightStage = 2;
          // Cutting the second timer of the others, say from 5 to 0.5, makes it less likely that
          // they enter stage 2 right behind this one. It is done only on entry, so staying in
          // stage 2 does not cut them again.
          for (AGloamPawn_NPC* Other : mParticipants) {
            if (Other && Other != NPC) Other->mSupportTimer2 *= 0.1f;
          }
        }
        continue;
      }
      NPC->mRepositionFlags &= ~1u;
      NPC->mRepositionTarget = nullptr;
      NPC->mRepositionKind = 2;
      NPC->mRepositionStep = 1;
    }
    // A chaser that already has a helper keeps it and no search is made. If none is free the
    // request is undone completely, and the zeroed timer means it must build up past the threshold
    // before asking again.
    if (!NPC->mRepositionTarget && !AssignCommandSlave(NPC)) {
      NPC->mSupportTimer1 = 0.f;
      NPC->mRepositionKind = 0;
      NPC->mRepositionStep = 0;
      NPC->mRepositionFlags &= ~1u;
      NPC->mRepositionTarget = nullptr;
    } else {
      NPC->mFightStage = 1;
    }
  }
}

// Reason 1 lowers attack readiness and engagement, while reasons 2 to 4 lower one support timer
// chosen by _Kind, which reason 1 does not read. A null attacker is allowed and spares nobody.
void UGloamAISTAGESituationChaseRefactor::DampenOtherChasers(AGloamPawn_NPC* _Attacker, INT _Reason, INT _Kind) {
  if (_Reason == 1) {
    const UGloamDifficultySettingsAI* Difficulty = GetRunningDifficultyAISettings();
    const UBOOL bDampAll = Difficulty && (Difficulty->AIFlags & UGloamDifficultySettingsAI::AIFLAG_DampAllChasers);
    if (!bDampAll) {
      for (AGloamPawn_NPC* Other : mParticipants) {
        if (!Other || Other == _Attacker) continue;
        Other->mEngagementTimer *= 0.9f;
        Other->mAttackReadiness = 0.9f;
        Other->mFightFlags &= ~(AGloamPawn_NPC::FIGHTFLAG_DampOthers | AGloamPawn_NPC::FIGHTFLAG_DampOthersOnce);
        break;
      }
      return;
    }
    const DWORD AttackerFlags = _Attacker ? _Attacker->mFightFlags : 0u;
    for (AGloamPawn_NPC* Other : mParticipants) {
      if (!Other || Other == _Attacker) continue;
      // The factor leaves about a third: a readiness of 3 becomes 1.02.
      if (AttackerFlags & AGloamPawn_NPC::FIGHTFLAG_DampOthers) Other->mAttackReadiness *= 0.34f;
      if (AttackerFlags & AGloamPawn_NPC::FIGHTFLAG_DampOthersOnce) {
        Other->mFightFlags = (Other->mFightFlags & ~(AGloamPawn_NPC::FIGHTFLAG_DampOthers | AGloamPawn_NPC::FIGHTFLAG_DampOthersOnce)) | AGloamPawn_NPC::FIGHTFLAG_Damped;
        Other->mEngagementTimer *= 0.34f;
      }
      // This covers an attacker with neither damping flag, and also the null attacker used for the
      // focus combat sequence, whose flags count as 0. Chasers that carry the once flag keep their
      // readiness.
      if (!(AttackerFlags & (AGloamPawn_NPC::FIGHTFLAG_DampOthers | AGloamPawn_NPC::FIGHTFLAG_DampOthersOnce)) && !(Other->mFightFlags & AGloamPawn_NPC::FIGHTFLAG_DampOthersOnce)) {
        Other->mAttackReadiness = 0.f;
      }
    }
    return;
  }
  // Other reasons do nothing. Within this range kind 1 empties the first support timer, kind 2
  // leaves a tenth of the second, and other kinds change nothing.
  if (_Reason < 2 || _Reason > 4) return;
  for (AGloamPawn_NPC* Other : mParticipants) {
    if (!Other || Other == _Attacker) continue;
    if (_Kind == 1) Other->mSupportTimer1 *= 0.f;
    else if (_Kind == 2) Other->mSupportTimer2 *= 0.1f;
  }
}

// Finds helpers for a chaser whose reposition kind is 1 or 2 and links both sides. Kind 2 takes
// the first free candidate; kind 1 takes every free one that CanAssist accepts, and the
// requester's target is then the last of them.
UBOOL UGloamAISTAGESituationChaseRefactor::AssignCommandSlave(AGloamPawn_NPC* _Requester) {
  if (!_Requester) return FALSE;
  const BYTE Kind = _Requester->mRepositionKind;
  if (Kind != 1 && Kind != 2) return FALSE;
  UBOOL bAssigned = FALSE;
  for (AGloamPawn_NPC* Candidate : mParticipants) {
    // A candidate must be free on both sides, neither asking for help nor giving it, so helpers
    // never form chains.
    if (!Candidate || Candidate == _Requester || Candidate->mCombatStyle == 0 || Candidate->mRepositionKind != 0 ||
        Candidate->mCommandOrder != 0) {
      continue;
    }
    if (Kind == 1 && !AGloamPawn_NPC::CanAssist(_Requester, Candidate)) continue;
    Candidate->mCommandOrder = Kind;
    Candidate->mCommandStep = 1;
    Candidate->mCommander = _Requester;
    _Requester->mRepositionFlags |= 1u;
    _Requester->mRepositionStep = 2;
    _Requester->mRepositionTarget = Candidate;
    bAssigned = TRUE;
    if (Kind == 2) break;
  }
  return bAssigned;
}

void UGloamAISTAGESituationChaseRefactor::PickStage4Chaser() {
  if (!(mStage4RequestFlags & 1u) || mStage4Chaser || mParticipants.Num() == 0) return;
  AGloamPawn_NPC* Best = nullptr;
  FLOAT BestDistance = 0.f;
  for (AGloamPawn_NPC* NPC : mParticipants) {
    // Only primary chasers that have been in their state for more than 10 seconds qualify; exactly
    // 10 is not enough.
    if (!NPC || NPC->mCombatRank != 1 || NPC->GetTimeSinceStateChange() <= Stage4MinStateAge) continue;
    const FLOAT Distance = NPC->mTargetPawn ? (NPC->Location - NPC->mTargetPawn->Location).SizeSquared() : 0.f;
    // The smallest squared distance wins and a tie keeps the earlier participant. A chaser without
    // a target pawn counts as distance 0.
    if (!Best || Distance < BestDistance) {
      Best = NPC;
      BestDistance = Distance;
    }
  }
  // With no suitable chaser the request is dropped and not kept for later, so it has to be made
  // again.
  if (!Best) {
    mStage4RequestFlags &= ~1u;
    return;
  }
  Best->mAttackOrder = AGloamPawn_NPC::ATTACKORDER_HoldBack;
  Best->mFightStage = 4;
  mStage4Chaser = Best;
}

// Hands out rings and position kinds from the client's quotas, which are local copies used up in
// participant order. Earlier participants therefore get the better places.
void UGloamAISTAGESituationChaseRefactor::AssignPositions() {
  UGloamASGPClientHero* Client = GetHeroPositionClient();
  INT Ranged = Client ? Client->mRangedQuota : 0;
  INT Far = Client ? Client->mFarQuota : 0;
  if (Far == 0 && Client) Far = Client->mFarFallbackQuota;
  INT Close = Client ? Client->mCloseQuota : 0;
  if (Close == 0 && Client) Close = Client->mCloseFallbackQuota;
  // Flanking needs at least two primary melee chasers, so that one remains in front.
  INT Flankers = mPrimaryMeleeCount >= 2 ? mFlankerQuota : 0;
  Close = Min(Close, mPrimaryMeleeCount);

  for (AGloamPawn_NPC* NPC : mParticipants) {
    if (!NPC || NPC->mCombatStyle == 0) continue;
    NPC->mFightFlags &= ~AGloamPawn_NPC::FIGHTFLAG_InnerRing;
    const UBOOL bHelping = NPC->mAttackOrder == AGloamPawn_NPC::ATTACKORDER_HoldBack && NPC->mCommandOrder != 0;
    BYTE Ring = POSITIONRING_Outer;
    BYTE Kind = 3;
    if (NPC->mCombatRank == 1 && NPC->mCombatStyle == AGloamPawn_NPC::COMBATSTYLE_Melee) {
      // An NPC whose flag 12 is set goes to the inner ring even if the close quota is spent, so
      // Close may fall below 0; the tests for greater than 0 allow for that. The others use up far
      // places first, then close ones, and after that stay outside.
      if (!NPC->IsFlag12Clear()) {
        Ring = POSITIONRING_Inner;
        --Close;
      } else if (Far > 0) {
        --Far;
      } else if (Close > 0) {
        Ring = POSITIONRING_Inner;
        --Close;
      }
      if (!bHelping) {
        if (Flankers > 0) {
          Kind = 1;
          // Flanking goes before a preferred kind, and a preference that was passed over stays
          // stored for a later tick.
          --Flankers;
        } else if (NPC->mPreferredPositionKind != 10) {
          Kind = NPC->mPreferredPositionKind;
          NPC->mPreferredPositionKind = 10;
        }
      }
    } else if (NPC->mCombatRank == 1) {
      --Far;
    } else {
      // An NPC of kind 6, a defensive one or a helper never uses a ranged place. It takes a far
      // place if one is left and kind 7 otherwise.
      if (NPC->IsNPCKind6() || NPC->mFightStage == 3 || bHelping || Ranged <= 0) {
        if (Far > 0) {
          --Far;
        } else {
          Kind = 7;
        }
      } else {
        Kind = 5;
        --Ranged;
      }
    }
    // A helper's kind is set last and overrides the choice above, but the place it took from a
    // quota stays used.
    if (bHelping) Kind = NPC->mCommandOrder == 2 ? 2 : 3;
    NPC->SetPositioningSlot(Ring, Kind);
  }
}

void UGloamAISTAGESituationChaseRefactor::AssignModeAttackOrders() {
  TArray<AGloamPawn_NPC*> Work = mParticipants;
  if (mChaseFlags & CHASEFLAG_FocusCombatSequence) DampenOtherChasers(nullptr, 1, 7);
  SortBySupport(Work);
  // The stage 4 chaser must be known before the next call, which is told to skip it.
  PickStage4Chaser();
  const UBOOL bClearDamped = HandleAttackFlags(Work, FALSE, TRUE);
  INT Index = 0;
  for (AGloamPawn_NPC* NPC : Work) {
    if (!NPC) continue;
    // This comes before the style test so that chasers with combat style 0 lose the damped flag
    // too.
    if (bClearDamped) NPC->mFightFlags &= ~AGloamPawn_NPC::FIGHTFLAG_Damped;
    if (NPC->mCombatStyle == 0) continue;
    // Flush-out is tested first and so wins if another mode is still flagged active; all chasers
    // may attack then.
    if (IsFlushOutModeActive()) {
      NPC->mAttackOrder = AGloamPawn_NPC::ATTACKORDER_Attack;
    } else if (IsFlaggedRoomModeActive()) {
      NPC->mAttackOrder = NPC->mCombatClass == AGloamPawn_NPC::COMBATCLASS_Ranged ? AGloamPawn_NPC::ATTACKORDER_Attack : AGloamPawn_NPC::ATTACKORDER_HoldBack;
    } else if (IsOutOfReachModeActive()) {
      // The three chasers with the lowest support sum attack and the rest hold back. Index skips
      // those with combat style 0, so they do not use up one of the three.
      NPC->mAttackOrder = Index < 3 ? AGloamPawn_NPC::ATTACKORDER_Attack : AGloamPawn_NPC::ATTACKORDER_HoldBack;
    }
    ++Index;
  }
}

void UGloamAISTAGESituationChaseRefactor::AssignModePositions() {
  UGloamASGPClientHero* Client = GetHeroPositionClient();
  INT Ranged = Client ? Client->mRangedQuota : 0;
  INT Far = Client ? Client->mFarQuota : 0;
  if (Far == 0 && Client) Far = Client->mFarFallbackQuota;
  const UBOOL bFlaggedRoom = IsFlaggedRoomModeActive();
  // This overrides the value AssignCombatRanks set earlier in the tick, since the branches below
  // send chasers to the outer ring. The flagged room keeps the computed value.
  if (!bFlaggedRoom && Client) Client->mbSecondaryRingWanted = TRUE;

  for (AGloamPawn_NPC* NPC : mParticipants) {
    if (!NPC || NPC->mCombatStyle == 0) continue;
    if (bFlaggedRoom) {
      // With a ranged quota of 2 and three primary chasers, the first two get inner places of kind
      // 8 and the third goes outside with kind 7.
      if (NPC->mCombatRank == 1 && Ranged > 0) {
        --Ranged;
        NPC->SetPositioningSlot(POSITIONRING_Inner, 8);
        NPC->mFightFlags |= AGloamPawn_NPC::FIGHTFLAG_InnerRing;
      } else {
        NPC->SetPositioningSlot(POSITIONRING_Outer, 7);
        NPC->mFightFlags &= ~AGloamPawn_NPC::FIGHTFLAG_InnerRing;
      }
      continue;
    }
    // Secondary chasers use ranged places first, then far ones, and kind 7 when both are gone.
    // They share the far quota with the primaries, so participant order decides who gets the last
    // place.
    if (NPC->mCombatRank != 1) {
      SetPositionRing(NPC, POSITIONRING_Outer);
      if (Ranged > 0) {
        --Ranged;
        SetPositionKind(NPC, 5);
      } else if (Far > 0) {
        --Far;
        SetPositionKind(NPC, 2);
      } else {
        SetPositionKind(NPC, 7);
      }
    } else if (NPC->mCombatStyle == AGloamPawn_NPC::COMBATSTYLE_Melee && !NPC->IsFlag12Clear()) {
      // This inner place is taken from no quota.
      NPC->SetPositioningSlot(POSITIONRING_Inner, 3);
    } else if (Far > 0) {
      --Far;
      NPC->SetPositioningSlot(POSITIONRING_Outer, 3);
    } else {
      // Only the kind is set on this path; no ring is chosen here.
      SetPositionKind(NPC, 7);
    }
  }
}
