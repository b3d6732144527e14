// An NPC's health, the hits it remembers and the hurt stages it has passed; a projectile that ends
// it stays stuck at the bone it hit until the damage system goes.
#pragma once

#include "UnArray.h"
#include "UnName.h"
#include "UnObject.h"

class AGloamPawn_NPC;
class AGloamProjectile;
class UGloamAIReactionRuleSet;
struct FGloamHitDescription;
class FRotator;
class FVector;

// A hit remembered: what dealt it (a projectile for arrows), how much, and for how long yet.
struct FGloamAIHitRecord {
  UObject* mSource = nullptr;
  FLOAT mDamage = 0.f;
  FLOAT mTimeLeft = 0.f;
};
DECLARE_STRUCT(FGloamAIHitRecord)

class UGloamAIDamageSystem : public UObject {
  DECLARE_CLASS(UGloamAIDamageSystem, UObject, 0, GloamGame)

public:
  enum : DWORD {
    DAMAGEFLAG_FirstHurtStage = 1u << 0,
    DAMAGEFLAG_SecondHurtStage = 1u << 1,
    // While set (the stun states) the hit records do not age.
    DAMAGEFLAG_HoldHitRecords = 1u << 2,
  };
  // The reaction kind of a killing hit.
  static constexpr BYTE REACTION_Killed = 67;

  AGloamPawn_NPC* mOwner = nullptr;
  // From GetMaxHealth down to 0, never below.
  FLOAT mHealth = 0.f;
  DWORD mFlags = 0;
  // Oldest first until a record expires.
  TArray<FGloamAIHitRecord> mHitRecords;

  virtual void Init(AGloamPawn_NPC* _Owner);
  virtual void Reset();
  // A dead NPC keeps its records.
  virtual void Tick(FLOAT _DeltaTime);
  // Takes the hit's damage; a hit that kills (or a killing reaction) leaves its projectile in the
  // body at the hit bone.
  virtual void ApplyDamage(const FGloamHitDescription& _Hit, BYTE _ReactionKind);
  UBOOL IsLethal(FLOAT _Amount) const { return mHealth - _Amount <= 0.f; }
  UBOOL IsDead() const { return mHealth == 0.f; }
  FLOAT GetHealth() const { return mHealth; }
  UBOOL IsBelow(FLOAT _Value) const { return mHealth < _Value; }
  // The combat settings' maximum health; 1 without a definition, its settings or an AI manager.
  FLOAT GetMaxHealth() const;
  // Health drops by the amount and stops at 0; answers the difference before the stop (negative
  // for overkill).
  FLOAT SubtractHealth(FLOAT _Amount);
  UBOOL CanEnterFirstHurtStage() const;
  UBOOL CanEnterSecondHurtStage() const;
  // Enters at most one stage per call: the second needs a later call after the first.
  void UpdateHurtStage();
  void DestroyStuckProjectiles();

  void BeginDestroy() override;
  void AddReferencedObjects(TArray<UObject*>& _Objects) override;

protected:
  const UGloamAIReactionRuleSet* GetReactionRules() const;
  void RefreshHitMemory();
  void AgeHitRecords(FLOAT _DeltaTime);
  // Hangs the projectile on the owner's mesh so that its tip ends _Depth past the hit point.
  void AttachProjectileToBone(AGloamProjectile* _Projectile, FName _BoneName, const FRotator& _HitRotation,
                              const FVector& _HitLocation, FLOAT _Depth);
};
