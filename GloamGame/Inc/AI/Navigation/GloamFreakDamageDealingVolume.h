// A volume that hurts the freaks standing in it at a fixed rhythm while it is on; NPCs route round
// it as round any avoidance volume.
#pragma once

#include "Navigation/GloamTogglableAvoidanceVolume.h"

class AActor;

class AGloamFreakDamageDealingVolume : public AGloamTogglableAvoidanceVolume {
  DECLARE_CLASS(AGloamFreakDamageDealingVolume, AGloamTogglableAvoidanceVolume, CLASS_Config | CLASS_Placeable, GloamGame)

public:
  FLOAT mDamageRate = 0.f;
  // Coming applications that do nothing: the first one after a toggle.
  INT mSkipCount = 0;
  FLOAT mTimeUntilDamage = 0.f;
  FLOAT mDamageInterval = 0.f;

  // One application: five hits of a fifth of _Amount over the actor's body.
  void ApplyDamage(AActor* _Actor, FLOAT _Amount);

  void PostBeginPlay() override;
  UBOOL Tick(FLOAT DeltaSeconds, ELevelTick TickType) override;
  void OnToggleInternal(USeqAct_Toggle* _Action) override;
};
