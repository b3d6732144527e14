#include "3C/GloamDreskStressComponent.h"

#include "3C/Gloam3CHelpers.h"
#include "3C/GloamHealthComponent.h"
#include "GloamChaseManager.h"
#include "GloamGameInfo.h"
#include "GloamPawn_Hero.h"
#include "UnClassBuilder.h"
#include "UnMath.h"

IMPLEMENT_CLASS(UGloamDreskStressSettings) {
  CONFIG(Engine);
  PROPERTY(MaxStress, CPF_Config | CPF_Edit);
  PROPERTY(RiseTime, CPF_Config | CPF_Edit);
  PROPERTY(FallTime, CPF_Config | CPF_Edit);
  PROPERTY(ChaseCooldown, CPF_Config | CPF_Edit);
}

IMPLEMENT_CLASS(UGloamDreskStressComponent) {
  CONFIG(Game);
  PROPERTY_INT(mFlags, CPF_Transient);
  PROPERTY(mStress, CPF_Transient);
  PROPERTY(mStressTarget, CPF_Transient);
  PROPERTY(mSettings, CPF_Edit);
  PROPERTY(mChase, CPF_Transient);
  PROPERTY(mChaseTarget, CPF_Transient);
  PROPERTY(mChaseCount, CPF_Transient);
  PROPERTY(mChaseCooldown, CPF_Transient);
  PROPERTY(mStressOverride, CPF_Transient);
  PROPERTY(mChaseOverride, CPF_Transient);
  NATIVE(OverrideStressValue);
  NATIVE(OverrideChaseValue);
}

namespace {

// The owner as a hero still in play, or null.
AGloamPawn_Hero* LiveHeroOf(AActor* _Owner) {
  AGloamPawn_Hero* Hero = Cast<AGloamPawn_Hero>(_Owner);
  return Hero && !Hero->IsPendingKillActor() && !Hero->IsPendingKill() ? Hero : nullptr;
}

}  // namespace

const UGloamDreskStressSettings* UGloamDreskStressComponent::GetSettings() const {
  return mSettings ? mSettings : GetDefault<UGloamDreskStressSettings>();
}

void UGloamDreskStressComponent::OverrideStressValue(UBOOL _bOverride, FLOAT _Value) {
  if (_bOverride) mFlags |= bStressOverridden;
  else mFlags &= ~bStressOverridden;
  mStressOverride = _Value;
}

void UGloamDreskStressComponent::OverrideChaseValue(UBOOL _bOverride, FLOAT _Value) {
  if (_bOverride) mFlags |= bChaseOverridden;
  else mFlags &= ~bChaseOverridden;
  mChaseOverride = _Value;
}

FLOAT UGloamDreskStressComponent::GetStressLevel() const {
  if (mFlags & bStressOverridden) return mStressOverride;
  // A maximum of 0 would divide by zero: no stress level then.
  const FLOAT MaxStress = GetSettings()->MaxStress;
  return Abs(MaxStress) < 1e-8f ? 0.f : mStress / MaxStress;
}

void UGloamDreskStressComponent::SetInChase(UBOOL _bInChase) {
  const UBOOL bWasInChase = IsInChase();
  if (bWasInChase && !_bInChase) {
    if (mChaseCount > 0) mChaseCooldown = GetSettings()->ChaseCooldown;
    // A dead hero keeps its chased presentation.
    AGloamPawn_Hero* Hero = LiveHeroOf(GetOwner());
    if (Hero && Hero->mHealthComponent && Hero->mHealthComponent->GetState() != HS_Dead) Hero->OnChaseModeChanged(FALSE);
  } else if (!bWasInChase && _bInChase) {
    if (AGloamPawn_Hero* Hero = LiveHeroOf(GetOwner())) Hero->OnChaseModeChanged(TRUE);
  }
  if (_bInChase) mFlags |= bInChase;
  else mFlags &= ~bInChase;
}

FLOAT UGloamDreskStressComponent::ComputeStressTarget() const {
  // Nothing raises the stress yet: the NPCs' threat would, within 0..MaxStress. In a chase, or
  // without the game's NPCs, the target is 0 unclamped.
  if (IsInChase() || !GCurrentGameInfo) return 0.f;
  return Clamp(0.f, 0.f, GetSettings()->MaxStress);
}

void UGloamDreskStressComponent::Tick(FLOAT DeltaSeconds) {
  const UGloamDreskStressSettings* Settings = GetSettings();
  const UGloamChaseManager* Chases = GCurrentGameInfo ? GCurrentGameInfo->ChaseManager : nullptr;
  mChaseTarget = Chases && Chases->IsChaseActive() ? 1.f : 0.f;
  mStressTarget = ComputeStressTarget();

  // A still frame with a zero smoothing time would make 0 / 0: the values stay.
  const FLOAT StressTime = mStressTarget >= mStress ? Settings->RiseTime : Settings->FallTime;
  const FLOAT StressSpan = StressTime * OneSixth + DeltaSeconds;
  if (StressSpan > 0.f) mStress += (mStressTarget - mStress) * DeltaSeconds / StressSpan;

  // Outside a chase the chase value moves ten times faster.
  const FLOAT ChaseTime = mChaseTarget >= mChase ? Settings->RiseTime : Settings->FallTime;
  const FLOAT Pace = IsInChase() ? 1.f : 0.1f;
  const FLOAT ChaseSpan = ChaseTime * Pace * OneSixth + DeltaSeconds;
  if (ChaseSpan > 0.f) mChase += (mChaseTarget - mChase) * DeltaSeconds / ChaseSpan;

  if (!IsInChase() && mChaseCount > 0) {
    mChaseCooldown -= DeltaSeconds;
    if (mChaseCooldown <= 0.f) mChaseCount = 0;
  }
}
