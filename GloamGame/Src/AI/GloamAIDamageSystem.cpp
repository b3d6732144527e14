/*
 * Keeps an NPC's health and a short memory of the hits it took, and can leave a projectile stuck
 * in the body when a hit kills. ApplyDamage takes in a hit: it stores a record, renews the memory
 * of all records and takes the damage off, while Tick lets the records run out as long as health
 * is left. Limits come from the owner's combat settings and reaction rules, so Init sets the owner
 * before it fills in the health. Hurt stages are flags that UpdateHurtStage moves forward.
 */
#include "GloamAIDamageSystem.h"

#include "GloamAIReactionRuleSet.h"
#include "GloamGameInfo.h"
#include "GloamHitReactionSystemInterface.h"
#include "GloamInventoryItemDatabase.h"
#include "GloamNPCDefinition.h"
#include "GloamPawn_NPC.h"
#include "GloamProjectile.h"
#include "UnClassBuilder.h"
#include "UnMatrix.h"
#include "UnPrimitiveComponent.h"
#include "UnSkeletalMeshComponent.h"
#include "UnWorld.h"

IMPLEMENT_STRUCT(FGloamAIHitRecord, GloamGame) {
  PROPERTY(mSource);
  PROPERTY(mDamage);
  PROPERTY(mTimeLeft);
}

IMPLEMENT_CLASS(UGloamAIDamageSystem) {
  PROPERTY(mOwner, CPF_Transient);
  PROPERTY(mHealth, CPF_Transient);
  PROPERTY_INT(mFlags, CPF_Transient);
  PROPERTY(mHitRecords, CPF_Transient);
}

void UGloamAIDamageSystem::Init(AGloamPawn_NPC* _Owner) {
  mOwner = _Owner;
  Reset();
}

void UGloamAIDamageSystem::Reset() {
  mHealth = GetMaxHealth();
  mHitRecords.Empty();
}

// At zero health the records stop ageing, so a dead NPC keeps the sources of its last hits for
// DestroyStuckProjectiles to find.
void UGloamAIDamageSystem::Tick(FLOAT _DeltaTime) {
  if (mHealth != 0.f) AgeHitRecords(_DeltaTime);
}

// Falls back to 1, not 0, when there is no owner, definition, manager or settings, because zero
// health counts as dead here.
FLOAT UGloamAIDamageSystem::GetMaxHealth() const {
  const AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  if (!mOwner || !mOwner->mNPCDefinition || !Game || !Game->AIManager) return 1.f;
  const FGloamNPCCombatProfile* Settings = mOwner->GetCombatSettings();
  return Settings ? Settings->mMaxHealth : 1.f;
}

// Stores the health clamped at zero but returns the unclamped rest: 30 health less 50 leaves 0 and
// returns -20.
FLOAT UGloamAIDamageSystem::SubtractHealth(FLOAT _Amount) {
  const FLOAT Remaining = mHealth - _Amount;
  mHealth = Remaining < 0.f ? 0.f : Remaining;
  return Remaining;
}

// A fraction of zero, also used without settings, turns the stage off. With 200 maximum health and
// a fraction of 0.5 it opens at 100 or less.
UBOOL UGloamAIDamageSystem::CanEnterFirstHurtStage() const {
  if (mFlags & DAMAGEFLAG_FirstHurtStage) return FALSE;
  const FGloamNPCCombatProfile* Settings = mOwner ? mOwner->GetCombatSettings() : nullptr;
  const FLOAT Fraction = Settings ? Settings->mFirstHurtFraction : 0.f;
  return Fraction > 0.f && mHealth <= GetMaxHealth() * Fraction;
}

UBOOL UGloamAIDamageSystem::CanEnterSecondHurtStage() const {
  if (!(mFlags & DAMAGEFLAG_FirstHurtStage) || (mFlags & DAMAGEFLAG_SecondHurtStage)) return FALSE;
  const FGloamNPCCombatProfile* Settings = mOwner ? mOwner->GetCombatSettings() : nullptr;
  const FLOAT Fraction = Settings ? Settings->mSecondHurtFraction : 0.f;
  return Fraction > 0.f && mHealth <= GetMaxHealth() * Fraction;
}

// One call moves at most one stage. With fractions 0.5 and 0.25 of 200, a drop straight to 40 sets
// the first stage now and the second on the next call.
void UGloamAIDamageSystem::UpdateHurtStage() {
  if (CanEnterFirstHurtStage()) {
    mFlags |= DAMAGEFLAG_FirstHurtStage;
  } else if (CanEnterSecondHurtStage()) {
    mFlags |= DAMAGEFLAG_SecondHurtStage;
  }
}

const UGloamAIReactionRuleSet* UGloamAIDamageSystem::GetReactionRules() const {
  return mOwner && mOwner->mNPCDefinition ? mOwner->mNPCDefinition->mReactionRules : nullptr;
}

void UGloamAIDamageSystem::RefreshHitMemory() {
  const UGloamAIReactionRuleSet* Rules = GetReactionRules();
  const FLOAT Memory = Rules ? Rules->mHitMemory : 0.f;
  // Every record gets the full time again, so a new hit keeps the older ones alive. With no rules
  // the time is zero and they go at the next ageing.
  for (FGloamAIHitRecord& Record : mHitRecords) Record.mTimeLeft = Memory;
}

void UGloamAIDamageSystem::AgeHitRecords(FLOAT _DeltaTime) {
  if (mFlags & DAMAGEFLAG_HoldHitRecords) return;
  // Backwards, so the record moved into a freed place has already been aged in this pass and is
  // neither skipped nor aged twice.
  for (INT Index = mHitRecords.Num() - 1; Index >= 0; --Index) {
    FGloamAIHitRecord& Record = mHitRecords(Index);
    Record.mTimeLeft -= _DeltaTime;
    if (Record.mTimeLeft > 0.f) continue;
    // The last record takes the expired one's place: order is not kept.
    const INT Last = mHitRecords.Num() - 1;
    if (Index != Last) mHitRecords(Index) = mHitRecords(Last);
    mHitRecords.Remove(Last);
  }
}

void UGloamAIDamageSystem::ApplyDamage(const FGloamHitDescription& _Hit, BYTE _ReactionKind) {
  const FLOAT Damage = _Hit.GetDamage();
  FGloamAIHitRecord& Record = mHitRecords(mHitRecords.AddZeroed());
  Record.mSource = _Hit.Source;
  Record.mDamage = Damage;
  // Must follow the adding of the new record, which starts zeroed with no time left.
  RefreshHitMemory();
  SubtractHealth(Damage);

  // The exact compare holds because SubtractHealth stores exactly zero. Only a deadly hit, by
  // health or by reaction kind, goes on to keep its projectile.
  if (mHealth != 0.f && _ReactionKind != REACTION_Killed) return;
  auto* Projectile = Cast<AGloamProjectile>(_Hit.Source);
  if (!Projectile || Projectile->IsPendingKillActor() || _Hit.BoneName.IsNone()) return;
  const UGloamAIReactionRuleSet* Rules = GetReactionRules();
  const FGloamAIObjectWeight* Weight = Rules ? Rules->FindObjectWeight(GetReactionObjectName(Projectile->mItemSettings)) : nullptr;
  if (!Weight || Weight->mWeight <= 0.f) return;

  AttachProjectileToBone(Projectile, _Hit.BoneName, _Hit.HitDirection.Rotation(), _Hit.HitLocation, Weight->mWeight);
  Projectile->SetBase(mOwner);
  Projectile->SetState(AGloamProjectile::PROJECTILESTATE_Kept);
}

void UGloamAIDamageSystem::AttachProjectileToBone(AGloamProjectile* _Projectile, FName _BoneName, const FRotator& _HitRotation,
                                                  const FVector& _HitLocation, FLOAT _Depth) {
  USkeletalMeshComponent* Mesh = mOwner ? mOwner->Mesh : nullptr;
  if (!Mesh) return;
  const INT BoneIndex = Mesh->MatchRefBone(_BoneName);
  if (BoneIndex == INDEX_NONE) return;
  const FMatrix BoneToWorld = Mesh->GetBoneMatrix(BoneIndex);
  // The hit's world pose times the inverse bone matrix gives the pose relative to the bone, which
  // is what AttachComponent takes.
  const FMatrix HitInBone = FRotationTranslationMatrix(_HitRotation, _HitLocation) * BoneToWorld.Inverse();
  const FRotator RelativeRotation = HitInBone.Rotator();
  // The origin is set back along this axis: with a length of 60 and a depth of 10 it lies 50
  // behind the hit point.
  const FVector Forward = HitInBone.GetAxis(0).SafeNormal();
  // The tip ends _Depth past the hit point.
  const FVector RelativeLocation = HitInBone.GetOrigin() - Forward * (_Projectile->mLength - _Depth);

  ULightEnvironmentComponent* Light = Mesh->LightEnvironment;
  if (_Projectile->mArrowMesh) {
    _Projectile->mArrowMesh->SetLightEnvironment(Light);
    Mesh->AttachComponent(_Projectile->mArrowMesh, _BoneName, RelativeLocation, RelativeRotation, FVector(1.f, 1.f, 1.f));
  }
  if (_Projectile->mArrowMeshSecondary && _Projectile->mArrowMeshSecondary->IsAttached()) {
    _Projectile->mArrowMeshSecondary->SetLightEnvironment(Light);
    Mesh->AttachComponent(_Projectile->mArrowMeshSecondary, _BoneName, RelativeLocation, RelativeRotation, FVector(1.f, 1.f, 1.f));
  }
  _Projectile->mAttachedBone = _BoneName;
  _Projectile->mAttachedLocation = RelativeLocation;
  _Projectile->mAttachedRotation = RelativeRotation;
}

void UGloamAIDamageSystem::DestroyStuckProjectiles() {
  for (FGloamAIHitRecord& Record : mHitRecords) {
    auto* Projectile = Cast<AGloamProjectile>(Record.mSource);
    if (Projectile && !Projectile->IsPendingKillActor()) Projectile->Destroy();
    Record.mSource = nullptr;
  }
  mHitRecords.Empty();
}

void UGloamAIDamageSystem::BeginDestroy() {
  // Destroying actors needs a world, and at shutdown there may be none left.
  if (GWorld) DestroyStuckProjectiles();
  Super::BeginDestroy();
}

void UGloamAIDamageSystem::AddReferencedObjects(TArray<UObject*>& _Objects) {
  Super::AddReferencedObjects(_Objects);
  if (mOwner) _Objects.AddItem(mOwner);
  for (const FGloamAIHitRecord& Record : mHitRecords) {
    if (Record.mSource) _Objects.AddItem(Record.mSource);
  }
}
