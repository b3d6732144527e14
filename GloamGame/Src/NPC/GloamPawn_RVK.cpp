#include "GloamAIRVKLightSource.h"
#include "GloamDifficultyManager.h"
#include "GloamPawn_NPC.h"
#include "UnAnimSequence.h"
#include "UnClassBuilder.h"
#include "UnSkeletalMeshComponent.h"
#include "UnWorld.h"

IMPLEMENT_STRUCT(FGloamRVKDifficultyEntry, GloamGame) { PROPERTY(mAttackChance, CPF_Edit); }

IMPLEMENT_STRUCT(FGloamRVKPhaseSettings, GloamGame) {
  PROPERTY(mHealthThreshold, CPF_Edit);
  PROPERTY(mDifficultyEntries, CPF_Edit);
}

IMPLEMENT_CLASS(UGloamAIRVKFightSettings) {
  CONFIG(Engine);
  PROPERTY(mLightOutTime, CPF_Edit);
  PROPERTY(mPhaseSettings, CPF_Edit);
  PROPERTY(mCloseCombatSpreadFactor, CPF_Edit);
  PROPERTY(mExtraAnimSetName, CPF_Edit);
  PROPERTY(mLightSourceTemplate, CPF_Edit);
}

IMPLEMENT_CLASS(AGloamPawn_RVK) {
  PROPERTY(mBossFlags);
  PROPERTY(mArrowTarget);
  PROPERTY(mFightSettings);
  PROPERTY(mPhase);
  PROPERTY(mForcedPhase);
  PROPERTY(mAcknowledgedPhase, CPF_Transient);
  PROPERTY(mLightSource);
  PROPERTY(mSecondLightSource);
  PROPERTY(mLitShots, CPF_Transient);
  PROPERTY(mExplosiveArrowCounter, CPF_Transient);
  PROPERTY(mExplosiveArrowCounterReset);
  PROPERTY_INT(mAdaptedTricks, CPF_Transient);
}

// == Fight settings ====================================================================================

const FGloamRVKPhaseSettings& UGloamAIRVKFightSettings::GetPhaseSettings(INT _Phase) const {
  // A negative phase would index before the records.
  return mPhaseSettings[Clamp(_Phase, 0, NumPhaseSettings - 1)];
}

const FGloamRVKDifficultyEntry* UGloamAIRVKFightSettings::GetDifficultyEntry(INT _Phase, INT _Difficulty) const {
  const TArray<FGloamRVKDifficultyEntry>& Entries = GetPhaseSettings(_Phase).mDifficultyEntries;
  return Entries.IsValidIndex(_Difficulty) ? &Entries(_Difficulty) : nullptr;
}

// == The boss ==========================================================================================

AGloamPawn_RVK::AGloamPawn_RVK() {
  // Only the boss's definition makes this pawn: it fights as the boss whatever spawned it.
  mDefinitionType = 8;
}

const FGloamRVKDifficultyEntry* AGloamPawn_RVK::GetBossDifficultySettings() const {
  return mFightSettings ? mFightSettings->GetDifficultyEntry(mPhase, GetCurrentDifficultyIndex()) : nullptr;
}

UBOOL AGloamPawn_RVK::UpdatePhase() {
  if (!mFightSettings) return FALSE;
  BYTE Phase = PHASE_First;
  if (Health <= 0) {
    Phase = PHASE_Last;
  } else if (HealthMax > 0) {
    const FLOAT Fraction = (FLOAT)Health / (FLOAT)HealthMax;
    if (Fraction < mFightSettings->GetPhaseSettings(PHASE_Second).mHealthThreshold) Phase = PHASE_Second;
  }
  if (Phase <= mPhase) return FALSE;
  mPhase = Phase;
  return TRUE;
}

UBOOL AGloamPawn_RVK::AdaptToTrick(INT _Trick) {
  if (_Trick < 0 || _Trick >= NumTricks) return FALSE;
  const DWORD Bit = 1u << _Trick;
  if (mAdaptedTricks & Bit) return FALSE;
  mAdaptedTricks |= Bit;
  if (_Trick == TRICK_ExtraAnimSet && mFightSettings && !mFightSettings->mExtraAnimSetName.IsEmpty() && Mesh) {
    auto* Set = Cast<UAnimSet>(UObject::StaticLoadObject(UAnimSet::StaticClass(), nullptr, *mFightSettings->mExtraAnimSetName));
    if (Set && !Mesh->AnimSets.ContainsItem(Set)) {
      TArray<UAnimSet*> Sets = Mesh->AnimSets;
      Sets.AddItem(Set);
      Mesh->SetAnimSets(Sets);
    }
  }
  return TRUE;
}

void AGloamPawn_RVK::ForcePhaseChange(BYTE _Phase) {
  if (_Phase >= PHASE_None) return;
  mForcedPhase = _Phase;
  mPhase = _Phase;
}

UBOOL AGloamPawn_RVK::IsLightOn() const { return mLightSource && mLightSource->IsLightEnabled(); }

void AGloamPawn_RVK::PostBeginPlay() {
  Super::PostBeginPlay();
  AGloamAIRVKLightSource* Template = mFightSettings ? mFightSettings->mLightSourceTemplate : nullptr;
  UWorld* World = GetWorld();
  if (mLightSource || !Template || !World) return;
  mLightSource = Cast<AGloamAIRVKLightSource>(
      World->SpawnActor(Template->GetClass(), NAME_None, Location, Rotation, Template, TRUE, FALSE, this, this));
  if (mLightSource) mLightSource->SetBase(this);
}

void AGloamPawn_RVK::PostScriptDestroyed() {
  if (mLightSource && mLightSource->Owner == this && !mLightSource->IsPendingKillActor()) mLightSource->Destroy();
  mLightSource = nullptr;
  Super::PostScriptDestroyed();
}

void AGloamPawn_RVK::TickSpecial(FLOAT _DeltaSeconds) {
  Super::TickSpecial(_DeltaSeconds);
  UpdatePhase();
}
