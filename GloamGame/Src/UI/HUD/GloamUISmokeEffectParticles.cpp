/*
 * Makes particles appear at queued positions instead of positions chosen by the emitter. The type
 * data creates the emitter instance that holds the queue, the spawn module asks for as many
 * particles as there are queued points, and GetSpawnLocation takes one point for each.
 */
#include "HUD/GloamUISmokeEffectParticles.h"

#include "UnClassBuilder.h"

// Names the sprite instance type as parent. IsA is checked against this record before an instance
// is cast to this class.
const FParticleEmitterInstanceType FGloamUISmokeEmitterInstance::StaticType = {TEXT("FGloamUISmokeEmitterInstance"),
                                                                              &FParticleSpriteEmitterInstance::StaticType};

FGloamUISmokeEmitterInstance::~FGloamUISmokeEmitterInstance() { PendingSpawnLocations.Empty(); }

void FGloamUISmokeEmitterInstance::InitParameters(UParticleEmitter* InTemplate, UParticleSystemComponent* InComponent) {
  FParticleSpriteEmitterInstance::InitParameters(InTemplate, InComponent);
}

FVector FGloamUISmokeEmitterInstance::GetSpawnLocation(INT Index, INT Count) {
  if (PendingSpawnLocations.Num() == 0) return FParticleSpriteEmitterInstance::GetSpawnLocation(Index, Count);
  // Taken from the end, so points come out in the reverse of the order in which they were added.
  const FVector Location = PendingSpawnLocations.Last();
  PendingSpawnLocations.Pop();
  return Location;
}

IMPLEMENT_CLASS(UGloamUISmokeEffectParticleData) {}

FParticleEmitterInstance* UGloamUISmokeEffectParticleData::CreateInstance(UParticleEmitter* InEmitterParent,
                                                                          UParticleSystemComponent* InComponent) {
  // Without a first LOD level no instance is made, and the caller must expect null.
  if (!InEmitterParent || !InEmitterParent->GetLODLevel(0)) return nullptr;
  auto* Instance = new FGloamUISmokeEmitterInstance();
  Instance->InitParameters(InEmitterParent, InComponent);
  return Instance;
}

IMPLEMENT_CLASS(UGloamUISmokeEffectParticleSpawn) {}

UBOOL UGloamUISmokeEffectParticleSpawn::GetSpawnAmount(FParticleEmitterInstance* Owner, INT, FLOAT OldLeftover, FLOAT DeltaTime,
                                                       INT& Number, FLOAT& Rate) {
  if (Owner && Owner->IsA(FGloamUISmokeEmitterInstance::StaticType)) {
    Number = static_cast<FGloamUISmokeEmitterInstance*>(Owner)->PendingSpawnLocations.Num();
    // Chosen so that leftover plus rate times step gives the count: 3 points, a leftover of 0.25
    // and a step of 0.05 give a rate of 55. A paused frame has rate 0.
    Rate = DeltaTime > 0.f ? ((FLOAT)Number - OldLeftover) / DeltaTime : 0.f;
  }
  return FALSE;
}
