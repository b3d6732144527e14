// The UI smoke lens effect's particle modules: its type data makes the emitters' instances UI
// smoke instances, which hold the world locations the HUD's smoke asks for; its spawn module spawns
// one particle per pending location, and each new particle takes the location added last.
#pragma once

#include "UnArray.h"
#include "UnParticleSystemComponent.h"
#include "UnVector.h"

struct FGloamUISmokeEmitterInstance : FParticleSpriteEmitterInstance {
  static const FParticleEmitterInstanceType StaticType;

  // World locations still to spawn at; the last one is taken first.
  TArray<FVector> PendingSpawnLocations;

  ~FGloamUISmokeEmitterInstance() override;
  const FParticleEmitterInstanceType* GetType() const override { return &StaticType; }
  void InitParameters(UParticleEmitter* InTemplate, UParticleSystemComponent* InComponent) override;

protected:
  FVector GetSpawnLocation(INT Index, INT Count) override;
};

class UGloamUISmokeEffectParticleData : public UParticleModuleTypeDataBase {
  DECLARE_CLASS(UGloamUISmokeEffectParticleData, UParticleModuleTypeDataBase, 0, GloamGame)

public:
  FParticleEmitterInstance* CreateInstance(UParticleEmitter* InEmitterParent, UParticleSystemComponent* InComponent) override;
};

class UGloamUISmokeEffectParticleSpawn : public UParticleModuleSpawnBase {
  DECLARE_CLASS(UGloamUISmokeEffectParticleSpawn, UParticleModuleSpawnBase, 0, GloamGame)

public:
  // A UI smoke instance spawns as many as it has pending locations; the emitter's own rate never
  // adds to them.
  UBOOL GetSpawnAmount(FParticleEmitterInstance* Owner, INT Offset, FLOAT OldLeftover, FLOAT DeltaTime, INT& Number,
                       FLOAT& Rate) override;
};
