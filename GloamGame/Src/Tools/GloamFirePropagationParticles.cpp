/*
 * Makes sprite particles appear at positions queued from outside instead of where the emitter
 * would place them. CreateInstance builds a plain or SubUV instance, and InitParameters then
 * clears its queue and caches spawn rate and intensity range from LOD 0. During a spawn,
 * GetSpawnAmount turns the queue length into the particle count, and GetSpawnLocation hands out
 * the queued positions by index. The queue therefore has to be filled before the spawn and stay
 * unchanged until its locations have been read.
 */
#include "GloamFirePropagationParticles.h"

#include "UnClassBuilder.h"

const FParticleEmitterInstanceType FGloamFirePropagationEmitterInstance::StaticType = {
    TEXT("FGloamFirePropagationEmitterInstance"), &FParticleSpriteEmitterInstance::StaticType};
const FParticleEmitterInstanceType FGloamFirePropagationSubUVEmitterInstance::StaticType = {
    TEXT("FGloamFirePropagationSubUVEmitterInstance"), &FParticleSpriteSubUVEmitterInstance::StaticType};

// Resets everything before the first early return, so a missing emitter or LOD leaves an empty
// queue, rate 0 and intensity range 0 to 1 rather than values from an earlier setup.
void FGloamFirePropagationSpawnData::InitFromEmitter(const UParticleEmitter* _Emitter) {
  mSpawnPositions.Empty();
  mSpawnRate = 0.f;
  mIntensityMin = 0.f;
  mIntensityMax = 1.f;
  const UParticleLODLevel* LOD = _Emitter ? _Emitter->GetLODLevel(0) : nullptr;
  if (!LOD) return;
  // Sampled once at 0 and kept, so later changes to the module do not show here until the next
  // initialization.
  if (LOD->SpawnModule) mSpawnRate = LOD->SpawnModule->GetRate(0.f);
  for (UParticleModule* Module : LOD->Modules) {
    if (const auto* Spawn = Cast<UGloamFirePropagationParticleSpawn>(Module)) {
      mIntensityMin = Spawn->mIntensityMin;
      mIntensityMax = Spawn->mIntensityMax;
      // The first matching module wins; further ones in the list are ignored.
      break;
    }
  }
}

// Both types must be tested because neither names the other as its parent. The casts go to the
// concrete type first, which lets the compiler adjust the pointer to the spawn data base. Any
// other instance gives null.
FGloamFirePropagationSpawnData* FGloamFirePropagationSpawnData::Get(FParticleEmitterInstance* _Instance) {
  if (!_Instance) return nullptr;
  if (_Instance->IsA(FGloamFirePropagationEmitterInstance::StaticType))
    return static_cast<FGloamFirePropagationEmitterInstance*>(_Instance);
  if (_Instance->IsA(FGloamFirePropagationSubUVEmitterInstance::StaticType))
    return static_cast<FGloamFirePropagationSubUVEmitterInstance*>(_Instance);
  return nullptr;
}

namespace {
// The queued position of the frame's particle; the spawn module asked for exactly as many.
FVector QueuedPosition(const FGloamFirePropagationSpawnData& _Data, INT _Index, const FVector& _Fallback) {
  return _Data.mSpawnPositions.IsValidIndex(_Index) ? _Data.mSpawnPositions(_Index) : _Fallback;
}
}  // namespace

void FGloamFirePropagationEmitterInstance::InitParameters(UParticleEmitter* _Template, UParticleSystemComponent* _Component) {
  FParticleSpriteEmitterInstance::InitParameters(_Template, _Component);
  InitFromEmitter(_Template);
}

FVector FGloamFirePropagationEmitterInstance::GetSpawnLocation(INT _Index, INT _Count) {
  // The base location is computed even when a queued one exists, because it is passed as the
  // fallback for an index outside the queue.
  return QueuedPosition(*this, _Index, FParticleSpriteEmitterInstance::GetSpawnLocation(_Index, _Count));
}

void FGloamFirePropagationSubUVEmitterInstance::InitParameters(UParticleEmitter* _Template,
                                                               UParticleSystemComponent* _Component) {
  FParticleSpriteSubUVEmitterInstance::InitParameters(_Template, _Component);
  InitFromEmitter(_Template);
}

FVector FGloamFirePropagationSubUVEmitterInstance::GetSpawnLocation(INT _Index, INT _Count) {
  return QueuedPosition(*this, _Index, FParticleSpriteSubUVEmitterInstance::GetSpawnLocation(_Index, _Count));
}

IMPLEMENT_CLASS(UGloamFirePropagationParticleData) {}

FParticleEmitterInstance* UGloamFirePropagationParticleData::CreateInstance(UParticleEmitter* _Emitter,
                                                                           UParticleSystemComponent* _Component) {
  const UParticleLODLevel* LOD = _Emitter ? _Emitter->GetLODLevel(0) : nullptr;
  // Without a LOD or required module this is false, so the plain sprite instance is the default.
  const UBOOL bSubUV = LOD && LOD->RequiredModule && LOD->RequiredModule->InterpolationMethod != PSUVIM_None;
  FParticleEmitterInstance* Instance = bSubUV ? static_cast<FParticleEmitterInstance*>(new FGloamFirePropagationSubUVEmitterInstance())
                                              : new FGloamFirePropagationEmitterInstance();
  Instance->InitParameters(_Emitter, _Component);
  return Instance;
}

IMPLEMENT_CLASS(UGloamFirePropagationParticleSpawn) {
  PROPERTY(mIntensityMin, CPF_Edit);
  PROPERTY(mIntensityMax, CPF_Edit);
}

UBOOL UGloamFirePropagationParticleSpawn::GetSpawnAmount(FParticleEmitterInstance* _Owner, INT, FLOAT _OldLeftover,
                                                         FLOAT _DeltaTime, INT& _Number, FLOAT& _Rate) {
  FGloamFirePropagationSpawnData* Data = FGloamFirePropagationSpawnData::Get(_Owner);
  // Instances without a queue keep the stock spawn behaviour.
  if (!Data) return Super::GetSpawnAmount(_Owner, 0, _OldLeftover, _DeltaTime, _Number, _Rate);
  _Number = Data->mSpawnPositions.Num();
  // Chosen so that leftover plus rate times delta time lands on the queue length: 3 queued,
  // leftover 0.25 and delta 0.5 give 5.5, and 0.25 + 5.5 * 0.5 = 3. A zero delta would divide by
  // zero, hence rate 0.
  _Rate = _DeltaTime > 0.f ? (_Number - _OldLeftover) / _DeltaTime : 0.f;
  // FALSE tells the particle system to leave out the emitter's regular spawn rate, which would
  // otherwise add particles beyond the queue.
  return FALSE;
}
