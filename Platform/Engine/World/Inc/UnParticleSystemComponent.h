// Particle systems: the template asset with its emitters, and the component that plays one.
// Nothing is drawn on this platform and particles do not move; the component keeps what a real one
// would (active or not, the template, the named instance parameters, one instance per emitter),
// each instance spawns its particles every tick as its modules ask and keeps where the frame's
// particles were born, and the component ends as the game expects (OnSystemFinished when
// deactivated).
#pragma once

#include "UnColor.h"
#include "UnPrimitiveComponent.h"
#include "UnScript.h"

class AActor;
class UDistributionFloat;
class UParticleEmitter;
class UParticleLODLevel;
class UParticleSystemComponent;
struct FParticleEmitterInstance;

// -- Modules ------------------------------------------------------------------------------------

class UParticleModule : public UObject {
  DECLARE_CLASS(UParticleModule, UObject, CLASS_Abstract, Engine)
};

// How a sprite emitter steps through the images of its texture.
enum EParticleSubUVInterpMethod : BYTE {
  PSUVIM_None = 0,
  PSUVIM_Linear = 1,
  PSUVIM_Linear_Blend = 2,
  PSUVIM_Random = 3,
  PSUVIM_Random_Blend = 4,
};
DECLARE_ENUM(EParticleSubUVInterpMethod)

// What every emitter level has: where its particles live and how its sprites are cut.
class UParticleModuleRequired : public UParticleModule {
  DECLARE_CLASS(UParticleModuleRequired, UParticleModule, 0, Engine)

public:
  // Particles live in the component's space instead of the world's.
  BITFIELD bUseLocalSpace : 1 = 0;
  BYTE InterpolationMethod = PSUVIM_None;
  INT SubImages_Horizontal = 1;
  INT SubImages_Vertical = 1;
};

// The emitter's own rate of particles per second.
class UParticleModuleSpawn : public UParticleModule {
  DECLARE_CLASS(UParticleModuleSpawn, UParticleModule, 0, Engine)

public:
  UDistributionFloat* Rate = nullptr;
  // The rate at that time of the emitter's life; 0 without a distribution.
  FLOAT GetRate(FLOAT Time) const;
};

// A module that decides how many particles spawn in a frame.
class UParticleModuleSpawnBase : public UParticleModule {
  DECLARE_CLASS(UParticleModuleSpawnBase, UParticleModule, CLASS_Abstract, Engine)

public:
  // This frame's amount for the instance: Number particles at Rate per second, given what was left
  // over from the last frame. FALSE keeps the emitter's own rate from spawning as well.
  virtual UBOOL GetSpawnAmount(FParticleEmitterInstance* Owner, INT Offset, FLOAT OldLeftover, FLOAT DeltaTime,
                               INT& Number, FLOAT& Rate);
};

// Gives an emitter its kind of instance.
class UParticleModuleTypeDataBase : public UParticleModule {
  DECLARE_CLASS(UParticleModuleTypeDataBase, UParticleModule, CLASS_Abstract, Engine)

public:
  // An initialised instance of the emitter for the component; null: the emitter's own kind.
  virtual FParticleEmitterInstance* CreateInstance(UParticleEmitter* InEmitterParent, UParticleSystemComponent* InComponent);
};

// One level of detail of an emitter: its required module, its spawn rate, its further modules (in
// order) and the module that picks its instance kind.
class UParticleLODLevel : public UObject {
  DECLARE_CLASS(UParticleLODLevel, UObject, 0, Engine)

public:
  UParticleModuleRequired* RequiredModule = nullptr;
  UParticleModuleSpawn* SpawnModule = nullptr;
  TArray<UParticleModule*> Modules;
  UParticleModuleTypeDataBase* TypeDataModule = nullptr;
};

class UParticleEmitter : public UObject {
  DECLARE_CLASS(UParticleEmitter, UObject, 0, Engine)

public:
  FName EmitterName;
  // Most detailed first.
  TArray<UParticleLODLevel*> LODLevels;

  UParticleLODLevel* GetLODLevel(INT LODIndex) const {
    return LODLevels.IsValidIndex(LODIndex) ? LODLevels(LODIndex) : nullptr;
  }
  // An initialised instance for the component: its type-data module's kind, else a sprite instance
  // (a sub-image one when the required module interpolates sub-images).
  virtual FParticleEmitterInstance* CreateInstance(UParticleSystemComponent* InComponent);
};

// -- Emitter instances ------------------------------------------------------------------------------

// What the engine's emitter-instance type query compares: a kind and the kind it derives from.
struct FParticleEmitterInstanceType {
  const TCHAR* Name;
  const FParticleEmitterInstanceType* Super;
};

// One emitter of a playing system. Particles are born at the component's origin unless a kind
// places them; the births of the last tick stay readable until the next one.
struct FParticleEmitterInstance {
  static const FParticleEmitterInstanceType StaticType;

  UParticleEmitter* SpriteTemplate = nullptr;
  UParticleSystemComponent* Component = nullptr;
  UParticleLODLevel* CurrentLODLevel = nullptr;
  // Fractional particles carried to the next tick.
  FLOAT SpawnFraction = 0.f;
  FLOAT EmitterTime = 0.f;
  // Where the last tick's particles were born (in the emitter's space), and the births since it
  // was made.
  TArray<FVector> SpawnedLocations;
  INT TotalSpawned = 0;

  virtual ~FParticleEmitterInstance() = default;
  virtual const FParticleEmitterInstanceType* GetType() const { return &StaticType; }
  // The type query: its own kind or a kind it derives from.
  UBOOL IsA(const FParticleEmitterInstanceType& Type) const;
  virtual void InitParameters(UParticleEmitter* InTemplate, UParticleSystemComponent* InComponent);
  // Spawns this frame's particles.
  virtual void Tick(FLOAT DeltaTime);
  UBOOL UsesLocalSpace() const;

protected:
  // Where the frame's particle number Index (of Count) is born.
  virtual FVector GetSpawnLocation(INT Index, INT Count);
  // After the frame's births.
  virtual void PostSpawn() {}
};

struct FParticleSpriteEmitterInstance : FParticleEmitterInstance {
  static const FParticleEmitterInstanceType StaticType;
  const FParticleEmitterInstanceType* GetType() const override { return &StaticType; }
};

struct FParticleSpriteSubUVEmitterInstance : FParticleSpriteEmitterInstance {
  static const FParticleEmitterInstanceType StaticType;
  const FParticleEmitterInstanceType* GetType() const override { return &StaticType; }
};

class UParticleSystem : public UObject {
  DECLARE_CLASS(UParticleSystem, UObject, 0, Engine)

public:
  TArray<UParticleEmitter*> Emitters;
  // Seconds a system of this template plays before it completes by itself; 0 for ever.
  FLOAT Duration = 0.f;
  // Seconds the system is run ahead when it starts.
  FLOAT WarmupTime = 0.f;
};

enum EParticleSysParamType : BYTE {
  PSPT_None = 0,
  PSPT_Scalar = 1,
  PSPT_Vector = 2,
  PSPT_Color = 3,
  PSPT_Actor = 4,
  PSPT_Material = 5,
};
DECLARE_ENUM(EParticleSysParamType)

struct FParticleSysParam {
  FName Name;
  EParticleSysParamType ParamType = PSPT_None;
  FLOAT Scalar = 0.f;
  FVector Vector;
  FColor Color;
  AActor* Actor = nullptr;
  UObject* Material = nullptr;
};
DECLARE_STRUCT(FParticleSysParam)

class UParticleSystemComponent : public UPrimitiveComponent {
  DECLARE_CLASS(UParticleSystemComponent, UPrimitiveComponent, 0, Engine)

public:
  UParticleSystem* Template = nullptr;
  TArray<FParticleSysParam> InstanceParameters;
  // Starts when attached.
  BITFIELD bAutoActivate : 1 = 1;
  BITFIELD bIsActive : 1 = 0;
  BITFIELD bWasCompleted : 1 = 0;
  BITFIELD bWasDeactivated : 1 = 0;
  // Seconds it has played since it was activated.
  FLOAT AccumTickTime = 0.f;
  // Seconds it is run ahead when activated (its template's, as its owner copies it).
  FLOAT WarmupTime = 0.f;

  // One per emitter of the template while it plays (null where an emitter has no level).
  NOT_REFLECTED TArray<FParticleEmitterInstance*> EmitterInstances;

  SCRIPT_DELEGATE(void, OnSystemFinished, (UParticleSystemComponent * PSystem))

  UParticleSystemComponent();
  void BeginDestroy() override;

  // Changes the template; an active system restarts with it.
  void SetTemplate(UParticleSystem* NewTemplate);
  void ActivateSystem(UBOOL bFlagAsJustAttached = FALSE);
  // Stops emitting and finishes (OnSystemFinished).
  void DeactivateSystem();
  void KillParticlesForced();

  void SetFloatParameter(FName ParameterName, FLOAT Param);
  void SetVectorParameter(FName ParameterName, const FVector& Param);
  void SetColorParameter(FName ParameterName, const FColor& Param);
  void SetActorParameter(FName ParameterName, AActor* Param);
  // FALSE, leaving the output, when no parameter of that name and kind is set.
  UBOOL GetFloatParameter(FName ParameterName, FLOAT& OutFloat) const;
  UBOOL GetVectorParameter(FName ParameterName, FVector& OutVector) const;
  UBOOL GetColorParameter(FName ParameterName, FColor& OutColor) const;
  UBOOL GetActorParameter(FName ParameterName, AActor*& OutActor) const;
  void ClearParameter(FName ParameterName);

  void Tick(FLOAT DeltaSeconds) override;

protected:
  void Attach() override;
  void Detach() override;

private:
  FParticleSysParam& FindOrAddParameter(FName ParameterName, EParticleSysParamType Type);
  const FParticleSysParam* FindParameter(FName ParameterName, EParticleSysParamType Type) const;
  void Finish();
  void InitializeEmitterInstances();
  void ResetEmitterInstances();
};
