// Elemental clouds: what dry-ice and phosphorus arrows, mines and traps leave behind. A cloud plays
// its particles and sound, grows the density of a localized cloud along its curve, fades and goes
// once its lifetime is over. Phosphorus explosions also strike everything around them once, as
// they spawn.
#pragma once

#include "UnActor.h"

class AGloamLocalizedCloud;
class AGloamPawn_Hero;
class UDistributionFloat;
class UGloamAudioComponent;
class UParticleSystem;
class UParticleSystemComponent;

// The rings of an explosion and the particles of its cloud.
class UGloamElementalCloudExplosionDefinition : public UObject {
  DECLARE_CLASS(UGloamElementalCloudExplosionDefinition, UObject, CLASS_Config, GloamGame)

public:
  FLOAT mInnerRadius = 0.f;
  FLOAT mMiddleRadius = 0.f;
  FLOAT mOuterRadius = 0.f;
  UParticleSystem* mParticleTemplate = nullptr;
  FLOAT mGrowTime = 0.f;
};

// Bits of AGloamElementalCloud::mCloudFlags.
inline constexpr DWORD ELEMENTALCLOUD_Started = 0x1;

class AGloamElementalCloud : public AActor {
  DECLARE_CLASS(AGloamElementalCloud, AActor, CLASS_Config, GloamGame)

public:
  // Seconds left before the cloud goes.
  FLOAT mLifetime = 0.f;
  DWORD mCloudFlags = 0;
  UGloamElementalCloudExplosionDefinition* mDefinition = nullptr;
  UParticleSystemComponent* mParticleEffect = nullptr;
  UGloamAudioComponent* mAudioComponent = nullptr;
  FLOAT mGrowTimeLeft = 0.f;
  FLOAT mGrowTime = 0.f;
  AGloamLocalizedCloud* mCloud = nullptr;
  // Density over growth progress (0 to 1), as a share of the density the cloud started with.
  UDistributionFloat* mGrowCurve = nullptr;
  FLOAT mInitialDensity = 0.f;

  // The first tick starts it; later ones grow it, then fade it and end it.
  UBOOL Tick(FLOAT DeltaSeconds, ELevelTick TickType) override;

private:
  void StartCloud();
};

class AGloamElementalCloudDryIce : public AGloamElementalCloud {
  DECLARE_CLASS(AGloamElementalCloudDryIce, AGloamElementalCloud, CLASS_Config, GloamGame)
};

class AGloamElementalCloudDryIceFog : public AGloamElementalCloud {
  DECLARE_CLASS(AGloamElementalCloudDryIceFog, AGloamElementalCloud, CLASS_Config, GloamGame)
};

class AGloamElementalCloudDryIcePowder : public AGloamElementalCloud {
  DECLARE_CLASS(AGloamElementalCloudDryIcePowder, AGloamElementalCloud, CLASS_Config, GloamGame)
};

class AGloamElementalCloudPhosphorous : public AGloamElementalCloud {
  DECLARE_CLASS(AGloamElementalCloudPhosphorous, AGloamElementalCloud, CLASS_Config, GloamGame)
};

class AGloamElementalCloudDryIceMineExplosion : public AGloamElementalCloudDryIce {
  DECLARE_CLASS(AGloamElementalCloudDryIceMineExplosion, AGloamElementalCloudDryIce, CLASS_Config, GloamGame)
};

class AGloamElementalCloudPhosphorousExplosion : public AGloamElementalCloud {
  DECLARE_CLASS(AGloamElementalCloudPhosphorousExplosion, AGloamElementalCloud, CLASS_Config, GloamGame)

public:
  // The strike happens as it is placed, before its first tick.
  void Spawned() override;
  // Pawns by ring, crowd agents and critters in reach, the hero's view and every NPC's list of
  // explosion points; nothing without a definition.
  virtual void PostSpawnStrike();
};

class AGloamImpactLitPhosphorousExplosion : public AGloamElementalCloudPhosphorousExplosion {
  DECLARE_CLASS(AGloamImpactLitPhosphorousExplosion, AGloamElementalCloudPhosphorousExplosion, CLASS_Config, GloamGame)
};

class AGloamElementalCloudPhosphorousMineExplosion : public AGloamImpactLitPhosphorousExplosion {
  DECLARE_CLASS(AGloamElementalCloudPhosphorousMineExplosion, AGloamImpactLitPhosphorousExplosion, CLASS_Config, GloamGame)
};

// Which of the three rings a pawn falls in: its horizontal squared distance less its collision
// radius squared, against each squared radius (on a boundary it is in the next ring out). 0
// inner, 1 middle, 2 outer, INDEX_NONE beyond.
INT FindExplosionRing(FLOAT _HorizontalDistanceSquared, FLOAT _CollisionRadius, FLOAT _Inner, FLOAT _Middle, FLOAT _Outer);

// How strongly a flash at the point blinds the hero: 0 unless the local player's camera sees it;
// more the nearer it is to the middle of the screen and the nearer within the radius.
FLOAT GetHeroFlashStrength(AGloamPawn_Hero* _Hero, const FVector& _Location, FLOAT _Radius);
// The hero's "Blind" effect at the strength: his running flash takes it, else a new one starts.
void StartHeroBlindEffect(AGloamPawn_Hero* _Hero, FLOAT _Strength);
