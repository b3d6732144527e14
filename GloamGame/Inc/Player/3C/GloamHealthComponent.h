// The hero's health: damage (with upgrades, a grace filter after a hit and god mode), regeneration
// after a delay, burning (damage over time with effects on the body), the HUD's health widget and
// gem, the health and death messages on the bus, and the player controller's "PlayerDead" state.
// The component's health is the hero's one health; the pawn's Health follows it.
#pragma once

#include "GloamHitReactionSystemInterface.h"
#include "UnComponent.h"
#include "UnScript.h"
#include "UnVector.h"

class AGloamPawn_Hero;
class FArchive;
class UAkEvent;
class UGloamUIGem;
class UGloamUIHealthComponent;
class UParticleSystemComponent;

enum EHealthState : BYTE {
  HS_Full = 0,
  HS_Hurt = 1,
  HS_Wounded = 2,
  HS_Critical = 3,
  HS_Dead = 4,
};
DECLARE_ENUM(EHealthState)

// What the health component plays on its hero: when it is hurt and when it is healed full.
class UGloamHealthSounds : public UObject {
  DECLARE_CLASS(UGloamHealthSounds, UObject, 0, GloamGame)

public:
  UAkEvent* mHurtSound = nullptr;
  UAkEvent* mHealedSound = nullptr;
};

class UGloamHealthComponent : public UActorComponent {
  DECLARE_CLASS(UGloamHealthComponent, UActorComponent, CLASS_Config, GloamGame)

public:
  enum : DWORD {
    // Burning does not time out (a sustaining element affects the hero).
    bBurnSustained = 0x1,
    bBurning = 0x2,
    // Burning's logic and effects run at all.
    bBurnAllowed = 0x4,
    // Set from outside (an element reached the hero): the next tick decides whether it burns.
    bIgniteRequested = 0x8,
  };
  enum { BURNFX_LeftLimb, BURNFX_RightLimb, BURNFX_LeftFoot, BURNFX_RightFoot, BURNFX_Spine, BURNFX_Count };

  AGloamPawn_Hero* mHero = nullptr;
  UGloamUIHealthComponent* mHUDHealth = nullptr;
  UGloamUIGem* mHUDGem = nullptr;
  // Time left of the hurt phase after a hit; while it runs only the settings' listed kinds hurt.
  FLOAT mHurtTimer = 0.f;
  FLOAT mRegenDelay = 0.f;
  // Damage never takes health below 1 and death is not processed.
  UBOOL mGodMode = FALSE;
  FLOAT mBurnTimer = 0.f;
  DWORD mFlags = 0;
  UGloamHealthSounds* mSounds = nullptr;
  UParticleSystemComponent* mBurnFX[BURNFX_Count] = {nullptr, nullptr, nullptr, nullptr, nullptr};
  FLOAT mHealth = 100.f;

  // -- Script natives -----------------------------------------------------------------------------
  SCRIPT_NATIVE(void, TakeDamage, (const FGloamHitDescription& _Hit))
  SCRIPT_NATIVE(EHealthState, GetState, ())
  SCRIPT_NATIVE(FLOAT, GetMaxHealth, ())
  // Changes nothing.
  SCRIPT_NATIVE(void, CheatRefillHealth, ())

  virtual void RestoreFullHealth();
  virtual void ShowBurnEffects(UBOOL _bShow);
  virtual void StartBurning();
  virtual void StopBurning();
  virtual void TickBurning(FLOAT _DeltaTime);

  // Stores the health (no clamping of its own), keeps the pawn's Health in step and announces the
  // change.
  void SetHealth(FLOAT _NewHealth, const FVector& _Location);
  // Up to the maximum, never below 0; the gem follows, and a full health is restored as such.
  void AddHealth(FLOAT _Amount);
  UBOOL IsAtFullHealth() { return mHealth == GetMaxHealth(); }
  // Whether a potion of the selector's settings may heal now: alive and below the maximum.
  UBOOL IsReadyForHealing(const UObject* _SelectorSettings);
  FLOAT GetHealthFraction();
  void UpdateHealthGem();
  UBOOL IsBurning() const { return (mFlags & bBurning) != 0; }
  // The hero's checkpoint record holds the health as one float.
  void SaveHealth(FArchive& Ar);
  void LoadHealth(FArchive& Ar);
  // The record's sub-record calls.
  void CheckpointWrite(FArchive& Ar) { SaveHealth(Ar); }
  void CheckpointRead(FArchive& Ar) { LoadHealth(Ar); }

  void BeginPlay() override;
  void Tick(FLOAT DeltaSeconds) override;
  void BeginDestroy() override;

protected:
  void Attach() override;

private:
  void TickRegeneration(FLOAT _DeltaTime);
  void ReactToHit(const FGloamHitDescription& _Hit, DWORD _HitKind);
  void Die(const FGloamHitDescription& _Hit, FLOAT _Damage);
  void SetHUDState(INT _State);
  void SetGemFill(FLOAT _Fill);
  void PlaySound(UAkEvent* _Sound);
  void PublishHealthChanged(FLOAT _NewHealth, FLOAT _OldHealth, const FVector& _Location);
  FLOAT GetLowHealthThreshold() const;
};
