// Particle systems: the template asset and the component that plays one. Nothing is simulated or
// drawn on this platform; the component keeps what a real one would (active or not, the template,
// the named instance parameters) and ends as the game expects (OnSystemFinished when deactivated).
#pragma once

#include "UnColor.h"
#include "UnPrimitiveComponent.h"
#include "UnScript.h"

class AActor;

class UParticleSystem : public UObject {
  DECLARE_CLASS(UParticleSystem, UObject, 0, Engine)

public:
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

  SCRIPT_DELEGATE(void, OnSystemFinished, (UParticleSystemComponent * PSystem))

  UParticleSystemComponent();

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
};
