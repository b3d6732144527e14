// Particle system components: activation state and instance parameters.
#include "UnParticleSystemComponent.h"

#include "UnActor.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UParticleSystem) {
  PROPERTY(Duration, CPF_Edit);
  PROPERTY(WarmupTime, CPF_Edit);
}

IMPLEMENT_ENUM(EParticleSysParamType, Engine, "PSPT_None", "PSPT_Scalar", "PSPT_Vector", "PSPT_Color", "PSPT_Actor",
               "PSPT_Material")

IMPLEMENT_STRUCT(FParticleSysParam, Engine) {
  PROPERTY(Name);
  PROPERTY(ParamType);
  PROPERTY(Scalar);
  PROPERTY(Vector);
  PROPERTY(Color);
  PROPERTY(Actor);
  PROPERTY(Material);
}

IMPLEMENT_CLASS(UParticleSystemComponent) {
  PROPERTY(Template, CPF_Edit);
  PROPERTY(InstanceParameters, CPF_Edit);
  PROPERTY_BOOL(bAutoActivate, CPF_Edit);
  PROPERTY_BOOL(bIsActive, CPF_Transient);
  PROPERTY_BOOL(bWasCompleted, CPF_Transient);
  PROPERTY_BOOL(bWasDeactivated, CPF_Transient);
  PROPERTY(AccumTickTime, CPF_Transient);
  PROPERTY(WarmupTime);
  DELEGATE(OnSystemFinished);
}

UParticleSystemComponent::UParticleSystemComponent() {
  // Effects never collide.
  CollideActors = 0;
  BlockActors = 0;
  bTickComponent = 1;
}

void UParticleSystemComponent::SetTemplate(UParticleSystem* NewTemplate) {
  Template = NewTemplate;
  if (bIsActive) ActivateSystem();
}

void UParticleSystemComponent::ActivateSystem(UBOOL /*bFlagAsJustAttached*/) {
  bIsActive = Template ? 1 : 0;
  bWasCompleted = 0;
  bWasDeactivated = 0;
  AccumTickTime = 0.f;
}

void UParticleSystemComponent::DeactivateSystem() {
  if (!bIsActive) return;
  bWasDeactivated = 1;
  Finish();
}

void UParticleSystemComponent::KillParticlesForced() {
  bIsActive = 0;
  AccumTickTime = 0.f;
}

void UParticleSystemComponent::Finish() {
  bIsActive = 0;
  bWasCompleted = 1;
  delegateOnSystemFinished(this);
}

void UParticleSystemComponent::Tick(FLOAT DeltaSeconds) {
  if (!bIsActive) return;
  AccumTickTime += DeltaSeconds;
  if (Template && Template->Duration > 0.f && AccumTickTime >= Template->Duration) Finish();
}

void UParticleSystemComponent::Attach() {
  Super::Attach();
  if (bAutoActivate && !bIsActive && !bWasCompleted) ActivateSystem(TRUE);
}

void UParticleSystemComponent::Detach() {
  bIsActive = 0;
  Super::Detach();
}

FParticleSysParam& UParticleSystemComponent::FindOrAddParameter(FName ParameterName, EParticleSysParamType Type) {
  for (FParticleSysParam& Param : InstanceParameters) {
    if (Param.Name == ParameterName) {
      Param.ParamType = Type;
      return Param;
    }
  }
  FParticleSysParam& Param = InstanceParameters[InstanceParameters.Add()];
  Param.Name = ParameterName;
  Param.ParamType = Type;
  return Param;
}

const FParticleSysParam* UParticleSystemComponent::FindParameter(FName ParameterName,
                                                                 EParticleSysParamType Type) const {
  for (const FParticleSysParam& Param : InstanceParameters) {
    if (Param.Name == ParameterName && Param.ParamType == Type) return &Param;
  }
  return nullptr;
}

void UParticleSystemComponent::SetFloatParameter(FName ParameterName, FLOAT Param) {
  if (!ParameterName.IsNone()) FindOrAddParameter(ParameterName, PSPT_Scalar).Scalar = Param;
}
void UParticleSystemComponent::SetVectorParameter(FName ParameterName, const FVector& Param) {
  if (!ParameterName.IsNone()) FindOrAddParameter(ParameterName, PSPT_Vector).Vector = Param;
}
void UParticleSystemComponent::SetColorParameter(FName ParameterName, const FColor& Param) {
  if (!ParameterName.IsNone()) FindOrAddParameter(ParameterName, PSPT_Color).Color = Param;
}
void UParticleSystemComponent::SetActorParameter(FName ParameterName, AActor* Param) {
  if (!ParameterName.IsNone()) FindOrAddParameter(ParameterName, PSPT_Actor).Actor = Param;
}

UBOOL UParticleSystemComponent::GetFloatParameter(FName ParameterName, FLOAT& OutFloat) const {
  const FParticleSysParam* Param = FindParameter(ParameterName, PSPT_Scalar);
  if (Param) OutFloat = Param->Scalar;
  return Param != nullptr;
}
UBOOL UParticleSystemComponent::GetVectorParameter(FName ParameterName, FVector& OutVector) const {
  const FParticleSysParam* Param = FindParameter(ParameterName, PSPT_Vector);
  if (Param) OutVector = Param->Vector;
  return Param != nullptr;
}
UBOOL UParticleSystemComponent::GetColorParameter(FName ParameterName, FColor& OutColor) const {
  const FParticleSysParam* Param = FindParameter(ParameterName, PSPT_Color);
  if (Param) OutColor = Param->Color;
  return Param != nullptr;
}
UBOOL UParticleSystemComponent::GetActorParameter(FName ParameterName, AActor*& OutActor) const {
  const FParticleSysParam* Param = FindParameter(ParameterName, PSPT_Actor);
  if (Param) OutActor = Param->Actor;
  return Param != nullptr;
}

void UParticleSystemComponent::ClearParameter(FName ParameterName) {
  for (INT i = InstanceParameters.Num() - 1; i >= 0; --i) {
    if (InstanceParameters[i].Name == ParameterName) InstanceParameters.Remove(i);
  }
}
