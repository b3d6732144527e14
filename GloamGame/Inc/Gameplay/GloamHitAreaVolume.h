// A volume that deals a fixed hit at a fixed interval to every hit receiver inside it (a pit of
// embers, a steam vent). A tree switches it on and off, and its collision follows.
#pragma once

#include "HitReactions/GloamHitSourceInterface.h"
#include "UnVolume.h"

class UPrimitiveComponent;

// A receiver inside the area as the engine's touch gave it.
struct FGloamHitAreaTouch {
  AActor* Actor = nullptr;
  UPrimitiveComponent* Component = nullptr;
  FVector HitLocation;
  FVector HitNormal;
};
DECLARE_STRUCT(FGloamHitAreaTouch)

class AGloamHitAreaVolume : public AVolume, public IGloamHitSourceInterface {
  DECLARE_CLASS(AGloamHitAreaVolume, AVolume, 0, GloamGame)

public:
  // The hit it deals.
  FGloamHitTypeSource HitTypeSource;
  BITFIELD mbHitAreaEnabled : 1 = 1;
  // Seconds between two rounds of hits, and since the last round.
  FLOAT HitInterval = 1.f;
  FLOAT TimeSinceHits = 0.f;
  // The receivers inside, in the order they entered (one that touches twice is listed twice).
  TArray<FGloamHitAreaTouch> Touching;
  // The copy a round of hits walks, kept from one round to the next (only read while lent).
  NOT_REFLECTED TArray<FGloamHitAreaTouch> mRoundStore;

  SCRIPT_NATIVE(void, Touch, (AActor * _Other, UPrimitiveComponent* _OtherComp, FVector _HitLocation, FVector _HitNormal))
  SCRIPT_NATIVE(void, UnTouch, (AActor * _Other))
  // What Touch and UnTouch forward to.
  virtual void OnAreaTouched(AActor* _Other, UPrimitiveComponent* _OtherComp, const FVector& _HitLocation,
                             const FVector& _HitNormal);
  virtual void OnAreaUntouched(AActor* _Other);

  // On a change: stored, mirrored in the actor's collision flag, and the volume's collision
  // switched with it.
  void SetHitAreaEnabled(UBOOL _bEnabled);

  UObject* GetHitSourceObject() override { return this; }
  UBOOL IsInflictingHitType(EHitType _Type) override { return HitTypeSource.Hits.HasType(_Type); }
  FLOAT GetInflictingDamage() override { return HitTypeSource.Damage; }
  FGloamHitTypeSource GetHitTypeSource() override { return HitTypeSource; }

  // Once an interval, while anyone is inside, every listed receiver is hit.
  UBOOL Tick(FLOAT DeltaSeconds, ELevelTick TickType) override;
  void PostBeginPlay() override;
};
