// The freak chase: the chase run by freaks. It takes only freaks, keeps the hero twice as long,
// counts a freak that waits as still perceiving him, and gives the freaks fixed slots around him.
#include "GloamAISTAGESituationChase.h"

#include "GloamAIManager.h"
#include "GloamAISchmittTrigger.h"
#include "GloamASGPManager.h"
#include "GloamNPCDefinition.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "UnRandom.h"

namespace FreakChase {

// Both halves count: a freak that holds back in any other stage is not waiting. The pair is set in
// UpdateRoles, or by the two passes of AssignFreakAttackOrders, and is read again by the
// perception test and the slot assignment.
UBOOL IsWaiting(const AGloamPawn_NPC* _NPC) { return _NPC->mAttackOrder == AGloamPawn_NPC::ATTACKORDER_HoldBack && _NPC->mFightStage == 6; }

// The freak is beyond its threshold while its target can see it coming (the camera is on).
UBOOL IsExposedBeyondThreshold(const AGloamPawn_NPC* _NPC) {
  // A target that is not a hero casts to null, so such a freak never counts as exposed.
  const AGloamPawn_Hero* Target = Cast<AGloamPawn_Hero>(_NPC->mTargetPawn);
  return Target && !Target->IsCameraStateInactive() && !_NPC->IsWithinFreakThreshold();
}

}  // namespace FreakChase

using namespace FreakChase;

UBOOL UGloamAISTAGESituationFreakChase::ShouldStart(UObject* _Event, APawn* _Pawn) {
  if (!_Pawn || !_Pawn->IsA(AGloamPawn_Freak::StaticClass())) return FALSE;
  return Super::ShouldStart(_Event, _Pawn);
}

// The chase's instance is made of the template's own class: a freak chase.
UGloamAISTAGESituation* UGloamAISTAGESituationFreakChase::CreateInstance() { return Super::CreateInstance(); }

UBOOL UGloamAISTAGESituationFreakChase::IsExcludedPawn(APawn* _Pawn) {
  return !_Pawn || !_Pawn->IsA(AGloamPawn_Freak::StaticClass());
}

// Gives two answers. The return value says whether the hero still counts as perceived; _bDirect
// says whether a freak or a sense test really found him. With only waiting freaks the result is
// TRUE and _bDirect stays FALSE.
UBOOL UGloamAISTAGESituationFreakChase::IsThreatPerceived(FGloamChaseSenseRecord& /*_SenseRecord*/, UBOOL& _bDirect) {
  _bDirect = FALSE;
  if (!(mChaseFlags & CHASEFLAG_HeroInSight) || !mHero || mHero->mChaseState != 2) return FALSE;
  UBOOL bResult = FALSE;
  UBOOL bDirect = FALSE;
  UBOOL bSeersEmptied = FALSE;
  for (AGloamPawn_NPC* NPC : mParticipants) {
    if (!NPC || NPC->IsPendingKillActor()) continue;
    FLOAT Value = 0.f;
    if (NPC->mTargetPawn && NPC->FindSensorSensing(NPC->mTargetPawn)) {
      // The list is emptied at the first new seer only, so when no freak senses its target the
      // seers of the last sighting stay on record.
      if (!bSeersEmptied) {
        mSeers.Empty();
        bSeersEmptied = TRUE;
      }
      mSeers.AddItem(NPC);
      bResult = bDirect = TRUE;
    } else if (NPC->IsSensedBy(mHero, 8, Value) || NPC->IsSensedBy(mHero, 9, Value)) {
      bResult = bDirect = TRUE;
    } else if (IsWaiting(NPC)) {
      // Keeps the hero from being lost, but is no sighting to refresh the chase's knowledge with.
      bResult = TRUE;
    }
  }
  _bDirect = bDirect;
  return bResult;
}

// The order matters: ranks come first because the attack orders read them, and positions come last
// because they read both the rank and the waiting stage.
void UGloamAISTAGESituationFreakChase::UpdateRoles(FLOAT _DeltaTime) {
  if (IsTemplate()) return;
  if (mHero && mHero->mChaseState == 2) mHero->mTimeInChase += _DeltaTime;
  UGloamAIManager* Manager = GetRolesAIManager();
  // Once the hero is lost, ranks, orders and slots stay as the last update left them.
  if (Manager && Manager->mbHeroLost) return;
  AssignFreakRanks();
  if (IsAnyModeActive()) {
    if (IsOutOfReachModeActive() || IsFlaggedRoomModeActive()) {
      for (AGloamPawn_NPC* NPC : mParticipants) {
        if (!NPC || NPC->mCombatStyle == 0) continue;
        // Forcing the pair that IsWaiting tests keeps the hero perceived in these two modes, and
        // through stage 6 the next ranking puts these freaks in rank 2.
        NPC->mAttackOrder = AGloamPawn_NPC::ATTACKORDER_HoldBack;
        NPC->mFightStage = 6;
      }
    }
    AssignFreakPositions();
    return;
  }
  AssignFreakAttackOrders();
  AssignFreakPositions();
}

void UGloamAISTAGESituationFreakChase::AssignFreakRanks() {
  if (UGloamASGPClientHero* Client = GetHeroPositionClient()) {
    Client->mbPrimaryRingWanted = TRUE;
    Client->mbSecondaryRingWanted = TRUE;
  }
  // Sorting a copy leaves mParticipants in its own order, which AssignFreakPositions uses to hand
  // out the slots.
  TArray<AGloamPawn_NPC*> Work = mParticipants;
  UGloamAISTAGE::SortByDistanceToTarget(Work);
  mPrimaryMeleeCount = mSecondaryMeleeCount = mPrimaryRangedCount = mSecondaryRangedCount = 0;
  const INT Quota = UpdateRoomLimits();
  for (AGloamPawn_NPC* NPC : Work) {
    if (!NPC) continue;
    const UBOOL bDemoted = NPC->mDemotionTrigger && NPC->mDemotionTrigger->mbOn;
    const UBOOL bDefensive = NPC->mDefensiveMoodTrigger && NPC->mDefensiveMoodTrigger->mbOn;
    // The first freaks in sorted order that pass the tests fill the quota. With a quota of 2 and
    // five freaks that all pass, the first two get rank 1 and the other three rank 2. Stage 6 here
    // is the one left by an earlier update.
    if (bDemoted || (!NPC->IsWithinFreakThreshold() && bDefensive) || NPC->mFightStage == 6 || mPrimaryMeleeCount >= Quota) {
      NPC->SetRank(2);
      ++mSecondaryMeleeCount;
    } else {
      NPC->SetRank(1);
      ++mPrimaryMeleeCount;
    }
  }
  if (UGloamAIManager* Manager = GetRolesAIManager()) {
    Manager->mChaserCount = mPrimaryMeleeCount + mSecondaryMeleeCount + mPrimaryRangedCount + mSecondaryRangedCount;
  }
}

// Works in two passes: the first settles who attacks and who takes stage 4 or 5, the second picks
// a stage for the freaks left holding back. Ranks must already be set, since only rank 1 may
// attack.
void UGloamAISTAGESituationFreakChase::AssignFreakAttackOrders() {
  TArray<AGloamPawn_NPC*> Work = mParticipants;
  ForgetFinishedStageChasers();
  if (mChaseFlags & CHASEFLAG_FocusCombatSequence) DampenOtherChasers(nullptr, 1, 7);
  SortByReadiness(Work);
  const UBOOL bClearDamped = HandleAttackFlags(Work, TRUE, FALSE);

  UBOOL bFirst = TRUE;
  for (AGloamPawn_NPC* NPC : Work) {
    if (!NPC) continue;
    const UBOOL bIsFirst = bFirst;
    bFirst = FALSE;
    const FGloamNPCCombatProfile* Settings = NPC->GetCombatSettings();
    if (bClearDamped) NPC->mFightFlags &= ~AGloamPawn_NPC::FIGHTFLAG_Damped;
    // A freak already in stage 4 or 5 just holds back here; the second pass skips it too, so its
    // stage survives.
    if (NPC == mStage4Chaser || NPC == mStage5Chaser || NPC->mCombatRank != 1) {
      NPC->mAttackOrder = AGloamPawn_NPC::ATTACKORDER_HoldBack;
    } else if (bIsFirst && (mStage4RequestFlags & 1u) && !mStage4Chaser) {
      // No age or distance test: the freak that is readiest takes it.
      NPC->mAttackOrder = AGloamPawn_NPC::ATTACKORDER_HoldBack;
      NPC->mFightStage = 4;
      mStage4Chaser = NPC;
    } else if ((mStage5RequestFlags & 1u) && !mStage5Chaser) {
      NPC->mAttackOrder = AGloamPawn_NPC::ATTACKORDER_HoldBack;
      NPC->mFightStage = 5;
      NPC->mFightFlags &= ~AGloamPawn_NPC::FIGHTFLAG_StageDone;
      mStage5Chaser = NPC;
    } else if (Settings && NPC->mAttackPressure > Settings->mPressureLimit) {
      if (Settings->mFlags & FGloamNPCCombatProfile::COMBATSETTING_PressureDemotion) NPC->SetRank(2);
      NPC->mAttackOrder = AGloamPawn_NPC::ATTACKORDER_HoldBack;
      NPC->mFightStage = 3;
    } else {
      // Exposure only keeps a freak from starting an attack. One that is already attacking is
      // stopped by its readiness alone, which must be strictly above the interval.
      UBOOL bHold = NPC->mAttackOrder != AGloamPawn_NPC::ATTACKORDER_Attack && IsExposedBeyondThreshold(NPC);
      if (!bHold) bHold = NPC->mAttackReadiness <= NPC->GetAttackInterval(TRUE);
      if (bHold) {
        NPC->mAttackOrder = AGloamPawn_NPC::ATTACKORDER_HoldBack;
      } else if (NPC->mAttackOrder != AGloamPawn_NPC::ATTACKORDER_Attack) {
        // Drawn once, on the switch to attacking, and kept while the attack order lasts. With a
        // chance of 0.3, a draw of 0.25 sets the flag and a draw of 0.3 clears it.
        const FLOAT Draw = appFrand();
        if (Settings && Draw < Settings->mAttackChance) NPC->mFightFlags |= AGloamPawn_NPC::FIGHTFLAG_AttackDraw;
        else NPC->mFightFlags &= ~AGloamPawn_NPC::FIGHTFLAG_AttackDraw;
        NPC->mAttackOrder = AGloamPawn_NPC::ATTACKORDER_Attack;
      }
    }
  }

  SortBySupport(Work);
  for (AGloamPawn_NPC* NPC : Work) {
    if (!NPC || NPC == mStage4Chaser || NPC == mStage5Chaser || NPC->mAttackOrder != AGloamPawn_NPC::ATTACKORDER_HoldBack) continue;
    const FGloamNPCCombatProfile* Settings = NPC->GetCombatSettings();
    const UBOOL bDefensive = NPC->mDefensiveMoodTrigger && NPC->mDefensiveMoodTrigger->mbOn;
    if (!NPC->IsWithinFreakThreshold() && bDefensive) {
      NPC->mFightStage = 6;
    } else if (Settings && NPC->mSupportTimer2 > Settings->mSupportThreshold2) {
      // A freak in stage 6 does not move straight to 2: it stays there while its support timer is
      // above the threshold, and drops to 0 once it is not.
      if (NPC->mFightStage != 2 && NPC->mFightStage != 6) NPC->mFightStage = 2;
    } else {
      NPC->mFightStage = 0;
    }
  }
}

void UGloamAISTAGESituationFreakChase::AssignFreakPositions() {
  UGloamASGPClientHero* Client = GetHeroPositionClient();
  INT Far = Client ? Client->mFarQuota : 0;
  // Without a client Far stays 0, and every freak outside rank 1 gets kind 7.
  if (Far == 0 && Client) Far = Client->mFarFallbackQuota;
  // The inner slots in the order they are handed out: one in front, one behind, three at the sides.
  static const BYTE InnerKinds[] = {0, 1, 2, 2, 2};
  INT NextInner = 0;
  for (AGloamPawn_NPC* NPC : mParticipants) {
    if (!NPC) continue;
    NPC->mFightFlags &= ~AGloamPawn_NPC::FIGHTFLAG_InnerRing;
    if (NPC->mCombatRank == 1) {
      if (IsExposedBeyondThreshold(NPC) || NPC->IsFlag12Clear()) {
        NPC->SetPositioningSlot(POSITIONRING_Outer, 3);
      } else {
        // The index moves only when an inner slot is given, so exposed freaks use none up. Seven
        // unexposed freaks of rank 1 get kinds 0, 1, 2, 2, 2, 3, 3.
        NPC->SetPositioningSlot(POSITIONRING_Inner, NextInner < (INT)ARRAY_COUNT(InnerKinds) ? InnerKinds[NextInner++] : 3);
      }
    } else {
      SetPositionRing(NPC, POSITIONRING_Outer);
      // Waiting freaks do not use up the quota. With Far at 2 and four freaks outside rank 1, the
      // first of them waiting, the kinds are 7, 3, 3, 7.
      if (IsWaiting(NPC) || Far <= 0) {
        SetPositionKind(NPC, 7);
      } else {
        --Far;
        SetPositionKind(NPC, 3);
      }
    }
  }
}
