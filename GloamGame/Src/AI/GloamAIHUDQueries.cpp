// What the HUD's threat indicators ask of the AI: awareness levels, perception gauges, the NPCs
// and critters around the hero and the global alert level.
#include "GloamAIAlertManager.h"
#include "GloamAIAwarenessManagers.h"
#include "GloamAIController.h"
#include "GloamAIManager.h"
#include "GloamAISTAGE.h"
#include "GloamAISchmittTrigger.h"
#include "GloamCritterBase.h"
#include "GloamHelpers.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"

// The controller asks its pawn, and the pawn's own GetAwarenessLevel asks the mindset manager of
// its controller. A missing link anywhere on that path gives level 0.
INT AGloamAIController::GetAwarenessLevel() const {
  const AGloamPawn_NPC* NPC = Cast<AGloamPawn_NPC>(Pawn);
  return NPC ? NPC->GetAwarenessLevel() : 0;
}

FGloamAIGauge AGloamAIController::GetDetectionGauge() const {
  return FGloamAIGauge::FromTrigger(mAwarenessMindsetManager ? mAwarenessMindsetManager->mAwarenessTrigger : nullptr);
}

FGloamAIGauge AGloamAIController::GetSuspicionGauge() const {
  // Past the switch the same level keeps climbing towards the alert: from the lower threshold up.
  const UGloamAISchmittTrigger* Trigger = mAwarenessMindsetManager ? mAwarenessMindsetManager->mAwarenessTrigger : nullptr;
  FGloamAIGauge Gauge = FGloamAIGauge::FromTrigger(Trigger);
  if (Trigger) {
    // With a lower threshold of 0.5, a trigger value of 0.75 normalises to (0.75 - 0.5) / (1 -
    // 0.5) = 0.5. A value below the threshold gives a negative fraction, as GetNormalizedValue
    // does not clamp.
    Gauge.mMinimum = Trigger->mLowerThreshold;
    Gauge.mMaximum = 1.f;
  }
  return Gauge;
}

INT AGloamPawn_NPC::GetAwarenessLevel() const {
  const AGloamAIController* AI = Cast<AGloamAIController>(Controller);
  return AI && AI->mAwarenessMindsetManager ? AI->mAwarenessMindsetManager->GetCurrentLevel() : 0;
}

FGloamAIGauge AGloamCritterBase::GetDetectionGauge() const { return FGloamAIGauge::FromTrigger(mNervousTrigger); }

FGloamAIGauge AGloamCritterBase::GetSuspicionGauge() const { return FGloamAIGauge::FromTrigger(mFearTrigger); }

namespace {

UBOOL IsWithinHUDRange(const FVector& _Location, const FVector& _Hero, FLOAT _OuterRadius, FLOAT _InnerRadius) {
  const FLOAT DistanceSq = (_Location - _Hero).SizeSquared();
  // The inner edge is excluded and the outer one included, so two bands that meet at 500 count a
  // pawn standing at exactly 500 once, in the nearer band. An inner radius of 0 leaves out
  // whatever stands exactly on the hero.
  return DistanceSq > _InnerRadius * _InnerRadius && DistanceSq <= _OuterRadius * _OuterRadius;
}

}  // namespace

// Matches are appended to the caller's list, which is not emptied first. Without a hero there is
// no centre to measure from and nothing is added.
void UGloamAIManager::GatherNPCsInRange(TArray<AGloamPawn_NPC*>& _OutList, FLOAT _OuterRadius, FLOAT _InnerRadius) const {
  const AGloamPawn_Hero* Hero = GetHeroPawn();
  if (!Hero) return;
  for (APawn* Pawn : mNPCs) {
    AGloamPawn_NPC* NPC = Cast<AGloamPawn_NPC>(Pawn);
    if (!NPC || !NPC->IsLiveNPC() || NPC->mOverrideState == AGloamPawn_NPC::NPCOVERRIDE_Dead) continue;
    if (IsWithinHUDRange(NPC->Location, Hero->Location, _OuterRadius, _InnerRadius)) _OutList.AddItem(NPC);
  }
}

void UGloamAIManager::GatherCrittersInRange(TArray<AGloamCritterBase*>& _OutList, FLOAT _OuterRadius,
                                            FLOAT _InnerRadius) const {
  const AGloamPawn_Hero* Hero = GetHeroPawn();
  if (!Hero) return;
  for (AGloamCritterBase* Critter : mCritters) {
    if (!Critter || Critter->IsPendingKillActor() || !Critter->IsAlive()) continue;
    if (IsWithinHUDRange(Critter->Location, Hero->Location, _OuterRadius, _InnerRadius)) _OutList.AddItem(Critter);
  }
}

INT UGloamAIAlertManager::GetGlobalAlertLevel() const {
  // Without a manager or stage the answer is 1, not 0.
  return mManager && mManager->Stage ? mManager->Stage->GetGlobalAwarenessLevel() : 1;
}
