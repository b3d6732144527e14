// Flames of burning meshes: a particle type-data module that gives an emitter the fire emitter
// instances, whose particles are born exactly at the positions the fire propagation component
// queues each frame, and the spawn module that makes the engine spawn that many.
#pragma once

#include "UnParticleSystemComponent.h"

// What both fire emitter instance kinds carry: the positions of this frame's particles (world
// space, or the emitter's own with a local-space emitter), the emitter's spawn rate and the
// window of triangle intensities it spawns on.
struct FGloamFirePropagationSpawnData {
  TArray<FVector> mSpawnPositions;
  FLOAT mSpawnRate = 0.f;
  FLOAT mIntensityMin = 0.f;
  FLOAT mIntensityMax = 1.f;

  // The rate of the emitter's spawn module at time 0, the window of its first fire spawn module.
  void InitFromEmitter(const UParticleEmitter* _Emitter);
  // A fire emitter instance's data; null for any other kind.
  static FGloamFirePropagationSpawnData* Get(FParticleEmitterInstance* _Instance);
};

struct FGloamFirePropagationEmitterInstance : FParticleSpriteEmitterInstance, FGloamFirePropagationSpawnData {
  static const FParticleEmitterInstanceType StaticType;
  const FParticleEmitterInstanceType* GetType() const override { return &StaticType; }
  void InitParameters(UParticleEmitter* _Template, UParticleSystemComponent* _Component) override;

protected:
  FVector GetSpawnLocation(INT _Index, INT _Count) override;
  void PostSpawn() override { mSpawnPositions.Empty(); }
};

struct FGloamFirePropagationSubUVEmitterInstance : FParticleSpriteSubUVEmitterInstance, FGloamFirePropagationSpawnData {
  static const FParticleEmitterInstanceType StaticType;
  const FParticleEmitterInstanceType* GetType() const override { return &StaticType; }
  void InitParameters(UParticleEmitter* _Template, UParticleSystemComponent* _Component) override;

protected:
  FVector GetSpawnLocation(INT _Index, INT _Count) override;
  void PostSpawn() override { mSpawnPositions.Empty(); }
};

// Makes an emitter a fire emitter.
class UGloamFirePropagationParticleData : public UParticleModuleTypeDataBase {
  DECLARE_CLASS(UGloamFirePropagationParticleData, UParticleModuleTypeDataBase, 0, GloamGame)

public:
  FParticleEmitterInstance* CreateInstance(UParticleEmitter* _Emitter, UParticleSystemComponent* _Component) override;
};

// Spawns exactly the queued positions of a fire emitter instance, instead of the emitter's rate.
class UGloamFirePropagationParticleSpawn : public UParticleModuleSpawnBase {
  DECLARE_CLASS(UGloamFirePropagationParticleSpawn, UParticleModuleSpawnBase, 0, GloamGame)

public:
  FLOAT mIntensityMin = 0.f;
  FLOAT mIntensityMax = 1.f;

  UBOOL GetSpawnAmount(FParticleEmitterInstance* _Owner, INT _Offset, FLOAT _OldLeftover, FLOAT _DeltaTime,
                       INT& _Number, FLOAT& _Rate) override;
};
