// The NPC's fight-coordination record: what the chase's role tick and the fight behaviours share.
#include "GloamASGPManager.h"
#include "GloamAISchmittTrigger.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "UnObject.h"

AActor* AGloamPawn_NPC::GetCombatTarget() const {
  // The target pawn comes before the hero, and the result is null when neither is set.
  return mTargetPawn ? static_cast<AActor*>(mTargetPawn) : static_cast<AActor*>(mHero);
}

void AGloamPawn_NPC::EnsureFightTriggers() {
  // The class default object is the template for instances, so it gets no triggers of its own. On
  // other objects existing triggers are kept, which makes repeated calls harmless to their stored
  // values.
  if (HasAnyFlags(RF_ClassDefaultObject)) return;
  if (!mDemotionTrigger) mDemotionTrigger = ConstructObject<UGloamAISchmittTrigger>(this);
  if (!mCrowdingTrigger) mCrowdingTrigger = ConstructObject<UGloamAISchmittTrigger>(this);
  if (!mBehindTargetTrigger) mBehindTargetTrigger = ConstructObject<UGloamAISchmittTrigger>(this);
}

void AGloamPawn_NPC::SetPositioningSlot(BYTE _Ring, BYTE _Kind) {
  SetPositionRing(this, _Ring);
  SetPositionKind(this, _Kind);
}

UBOOL AGloamPawn_NPC::DecidePace(const FVector& /*_Point*/, UBOOL _bCombat) const { return _bCombat ? TRUE : FALSE; }

void AGloamPawn_NPC::SetRank(BYTE _Rank) {
  // Counts a demotion before the old rank is overwritten. A first rank, coming from 0, and a
  // repeated Secondary add nothing to the trigger.
  if (_Rank == COMBATRANK_Secondary && mCombatRank != 0 && mCombatRank != _Rank) {
    EnsureFightTriggers();
    if (mDemotionTrigger) mDemotionTrigger->AddValue(1.f);
  }
  mCombatRank = _Rank;
}

void AGloamPawn_NPC::ResetFightRecord() {
  mCombatRank = 0;
  mAttackOrder = 0;
  mFightStage = 0;
  mFightSubStage = 0;
  mSupportTimer1 = mSupportTimer2 = 0.f;
  mAttackReadiness = mAttackPressure = mEngagementTimer = 0.f;
  for (UGloamAISchmittTrigger* Trigger : {mDemotionTrigger, mDefensiveMoodTrigger, mOffensiveMoodTrigger, mExhaustedMoodTrigger}) {
    if (Trigger) Trigger->Reset();
  }
  mRepositionKind = mRepositionStep = 0;
  mRepositionFlags = 0;
  mRepositionTarget = nullptr;
  mCommandOrder = mCommandStep = 0;
  mCommander = nullptr;
  // The flag is set after the mask has cleared its bits, so it is on after a reset even if the
  // mask covers it. Bits outside the mask survive.
  mFightFlags = (mFightFlags & ~static_cast<DWORD>(FIGHTFLAG_ResetMask)) | FIGHTFLAG_FirstPrimaryMelee;
}
