// The hero's stress level and chase value: two smoothed values the hero pawn reads each frame for
// its camera animation. The chase value follows whether a chase runs; the stress level follows a
// stress target; script may override either. The AI's chase situations say when the hero enters
// and leaves a chase, which switches the hero's chased presentation and starts the chase count's
// cooldown.
#pragma once

#include "UnComponent.h"
#include "UnObject.h"
#include "UnScript.h"

class UGloamDreskStressSettings : public UObject {
  DECLARE_CLASS(UGloamDreskStressSettings, UObject, CLASS_Config, GloamGame)

public:
  // The stress scale: the target stays within 0..MaxStress, the level is stress / MaxStress.
  FLOAT MaxStress = 100.f;
  // Smoothing times (seconds) while a value moves up and while it moves down.
  FLOAT RiseTime = 1.f;
  FLOAT FallTime = 2.f;
  // Seconds after a chase ends before the chase count goes back to 0.
  FLOAT ChaseCooldown = 10.f;
};

class UGloamDreskStressComponent : public UActorComponent {
  DECLARE_CLASS(UGloamDreskStressComponent, UActorComponent, CLASS_Config, GloamGame)

public:
  enum : DWORD {
    bInChase = 0x1,
    // A debug display was asked for; nothing is drawn.
    bShowDebug = 0x2,
    bStressOverridden = 0x4,
    bChaseOverridden = 0x8,
  };
  DWORD mFlags = 0;
  FLOAT mStress = 0.f;
  FLOAT mStressTarget = 0.f;
  // The tunables; the class defaults stand in while none is set.
  UGloamDreskStressSettings* mSettings = nullptr;
  FLOAT mChase = 0.f;
  FLOAT mChaseTarget = 0.f;
  // Raised by the chases themselves (not here); cleared once the cooldown after a chase ran out.
  INT mChaseCount = 0;
  FLOAT mChaseCooldown = 0.f;
  // The normalised stress and the chase value used while overridden.
  FLOAT mStressOverride = 0.f;
  FLOAT mChaseOverride = 0.f;

  SCRIPT_NATIVE(void, OverrideStressValue, (UBOOL _bOverride, FLOAT _Value))
  SCRIPT_NATIVE(void, OverrideChaseValue, (UBOOL _bOverride, FLOAT _Value))

  FLOAT GetStressLevel() const;
  FLOAT GetChaseValue() const { return (mFlags & bChaseOverridden) ? mChaseOverride : mChase; }
  UBOOL IsInChase() const { return (mFlags & bInChase) != 0; }
  // The AI's chase and boss situations: the hero enters (TRUE) or leaves (FALSE) a chase.
  void SetInChase(UBOOL _bInChase);

  void Tick(FLOAT DeltaSeconds) override;

private:
  const UGloamDreskStressSettings* GetSettings() const;
  FLOAT ComputeStressTarget() const;
};
