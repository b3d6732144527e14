// Particle system components: activation state, instance parameters and the emitter instances
// that spawn the particles.
#include "UnParticleSystemComponent.h"

#include "UnActor.h"
#include "UnClassBuilder.h"
#include "UnDistributions.h"

IMPLEMENT_CLASS(UParticleModule) {}

IMPLEMENT_ENUM(EParticleSubUVInterpMethod, Engine, "PSUVIM_None", "PSUVIM_Linear", "PSUVIM_Linear_Blend",
               "PSUVIM_Random", "PSUVIM_Random_Blend")

IMPLEMENT_CLASS(UParticleModuleRequired) {
  PROPERTY_BOOL(bUseLocalSpace, CPF_Edit);
  PROPERTY(InterpolationMethod, CPF_Edit);
  PROPERTY(SubImages_Horizontal, CPF_Edit);
  PROPERTY(SubImages_Vertical, CPF_Edit);
}

IMPLEMENT_CLASS(UParticleModuleSpawn) { PROPERTY(Rate, CPF_Edit); }

// Without a rate distribution the emitter spawns nothing by rate.
FLOAT UParticleModuleSpawn::GetRate(FLOAT Time) const { return Rate ? Rate->GetFloatValue(Time) : 0.f; }

IMPLEMENT_CLASS(UParticleModuleSpawnBase) {}

// The TRUE returned here lets the emitter's own spawn rate run as well; an override returns FALSE
// to suppress it.
UBOOL UParticleModuleSpawnBase::GetSpawnAmount(FParticleEmitterInstance*, INT, FLOAT, FLOAT, INT& Number, FLOAT& Rate) {
  Number = 0;
  Rate = 0.f;
  return TRUE;
}

IMPLEMENT_CLASS(UParticleModuleTypeDataBase) {}

// Null tells UParticleEmitter::CreateInstance to fall back to a sprite instance.
FParticleEmitterInstance* UParticleModuleTypeDataBase::CreateInstance(UParticleEmitter*, UParticleSystemComponent*) {
  return nullptr;
}

IMPLEMENT_CLASS(UParticleLODLevel) {
  PROPERTY(RequiredModule, CPF_Edit);
  PROPERTY(SpawnModule, CPF_Edit);
  PROPERTY(Modules, CPF_Edit);
  PROPERTY(TypeDataModule, CPF_Edit);
}

IMPLEMENT_CLASS(UParticleEmitter) {
  PROPERTY(EmitterName, CPF_Edit);
  PROPERTY(LODLevels, CPF_Edit);
}

// The type data module of LOD level 0 has first say. An instance it makes is returned as it is,
// without InitParameters being called here. The caller owns the result; UParticleSystemComponent
// deletes it in ResetEmitterInstances. Without a LOD level 0 the result is null.
FParticleEmitterInstance* UParticleEmitter::CreateInstance(UParticleSystemComponent* InComponent) {
  UParticleLODLevel* LOD = GetLODLevel(0);
  if (!LOD) return nullptr;
  if (LOD->TypeDataModule) {
    if (FParticleEmitterInstance* Instance = LOD->TypeDataModule->CreateInstance(this, InComponent)) return Instance;
  }
  const UBOOL bSubUV = LOD->RequiredModule && LOD->RequiredModule->InterpolationMethod != PSUVIM_None;
  FParticleEmitterInstance* Instance =
      bSubUV ? new FParticleSpriteSubUVEmitterInstance() : new FParticleSpriteEmitterInstance();
  Instance->InitParameters(this, InComponent);
  return Instance;
}

// These records form a small type chain linked through Super. IsA compares their addresses, not
// their names, so each class needs exactly one record.
const FParticleEmitterInstanceType FParticleEmitterInstance::StaticType = {TEXT("FParticleEmitterInstance"), nullptr};
const FParticleEmitterInstanceType FParticleSpriteEmitterInstance::StaticType = {TEXT("FParticleSpriteEmitterInstance"),
                                                                                 &FParticleEmitterInstance::StaticType};
const FParticleEmitterInstanceType FParticleSpriteSubUVEmitterInstance::StaticType = {
    TEXT("FParticleSpriteSubUVEmitterInstance"), &FParticleSpriteEmitterInstance::StaticType};

UBOOL FParticleEmitterInstance::IsA(const FParticleEmitterInstanceType& Type) const {
  for (const FParticleEmitterInstanceType* Kind = GetType(); Kind; Kind = Kind->Super) {
    if (Kind == &Type) return TRUE;
  }
  return FALSE;
}

void FParticleEmitterInstance::InitParameters(UParticleEmitter* InTemplate, UParticleSystemComponent* InComponent) {
  SpriteTemplate = InTemplate;
  Component = InComponent;
  CurrentLODLevel = InTemplate ? InTemplate->GetLODLevel(0) : nullptr;
  SpawnFraction = 0.f;
  EmitterTime = 0.f;
}

UBOOL FParticleEmitterInstance::UsesLocalSpace() const {
  return CurrentLODLevel && CurrentLODLevel->RequiredModule && CurrentLODLevel->RequiredModule->bUseLocalSpace;
}

// In local space particles start at the component's own origin, hence zero. Otherwise they start
// at the component's world position.
FVector FParticleEmitterInstance::GetSpawnLocation(INT, INT) {
  if (UsesLocalSpace() || !Component) return FVector(0.f, 0.f, 0.f);
  return Component->LocalToWorld.GetOrigin();
}

void FParticleEmitterInstance::Tick(FLOAT DeltaTime) {
  // The list holds the locations of this tick only, so it is emptied even when the tick then does
  // nothing.
  SpawnedLocations.Empty();
  if (!CurrentLODLevel || DeltaTime <= 0.f) return;
  // Spawn modules answer first; any of them may keep the emitter's own rate from running.
  INT Count = 0;
  UBOOL bProcessSpawnRate = TRUE;
  FLOAT Leftover = SpawnFraction;
  for (UParticleModule* Module : CurrentLODLevel->Modules) {
    UParticleModuleSpawnBase* SpawnModule = Cast<UParticleModuleSpawnBase>(Module);
    if (!SpawnModule) continue;
    INT Number = 0;
    FLOAT Rate = 0.f;
    // One module returning FALSE is enough to switch off the emitter's own rate. Each module is
    // given the same SpawnFraction from the last tick, not what an earlier module left over.
    if (!SpawnModule->GetSpawnAmount(this, 0, SpawnFraction, DeltaTime, Number, Rate)) bProcessSpawnRate = FALSE;
    if (Number > 0) {
      Count += Number;
      // Whole particles are taken out and the remainder is kept. With a fraction of 0.2, Rate 30
      // and DeltaTime 0.1 the amount is 3.2, so a Number of 3 leaves 0.2. A burst larger than the
      // amount would go negative and is held at 0.
      Leftover = Max(0.f, SpawnFraction + Rate * DeltaTime - Number);
    }
  }
  if (bProcessSpawnRate && CurrentLODLevel->SpawnModule) {
    // The fraction carried between ticks keeps the rate right at any frame time. With 0.7 left
    // over, a rate of 25 and DeltaTime 0.1 the amount is 3.2: three particles spawn and 0.2 is
    // carried on.
    const FLOAT Amount = Leftover + CurrentLODLevel->SpawnModule->GetRate(EmitterTime) * DeltaTime;
    const INT Number = Max(0, (INT)appFloor(Amount));
    Count += Number;
    Leftover = Amount - Number;
  }
  SpawnFraction = Leftover;
  EmitterTime += DeltaTime;
  for (INT Index = 0; Index < Count; ++Index) SpawnedLocations.AddItem(GetSpawnLocation(Index, Count));
  TotalSpawned += Count;
  // Called last, so that it finds the locations and TotalSpawned up to date. It also runs when
  // Count is 0.
  PostSpawn();
}

IMPLEMENT_CLASS(UParticleSystem) {
  PROPERTY(Emitters, CPF_Edit);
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

// The component owns its emitter instances, which are plain C++ objects, so they must be deleted
// by hand here.
void UParticleSystemComponent::BeginDestroy() {
  ResetEmitterInstances();
  Super::BeginDestroy();
}

void UParticleSystemComponent::ResetEmitterInstances() {
  for (FParticleEmitterInstance* Instance : EmitterInstances) delete Instance;
  EmitterInstances.Empty();
}

void UParticleSystemComponent::InitializeEmitterInstances() {
  ResetEmitterInstances();
  if (!Template) return;
  // An empty emitter slot still adds a null entry. This keeps the indices in step with
  // Template->Emitters and lets ActivateSystem compare the two counts; Tick skips the nulls.
  for (UParticleEmitter* Emitter : Template->Emitters) EmitterInstances.AddItem(Emitter ? Emitter->CreateInstance(this) : nullptr);
}

// Setting the same template again keeps the existing instances. On an active system the call still
// restarts the clock through ActivateSystem, and a null template makes it inactive without a
// finished callback.
void UParticleSystemComponent::SetTemplate(UParticleSystem* NewTemplate) {
  const UBOOL bChanged = Template != NewTemplate;
  Template = NewTemplate;
  if (bChanged || EmitterInstances.Num() == 0) InitializeEmitterInstances();
  if (bIsActive) ActivateSystem();
}

void UParticleSystemComponent::ActivateSystem(UBOOL /*bFlagAsJustAttached*/) {
  // Instances are built here if the template was set without SetTemplate, for example as a loaded
  // property, or if its number of emitters has changed.
  if (Template && EmitterInstances.Num() != Template->Emitters.Num()) InitializeEmitterInstances();
  bIsActive = Template ? 1 : 0;
  bWasCompleted = 0;
  bWasDeactivated = 0;
  AccumTickTime = 0.f;
}

// An inactive system returns early, so OnSystemFinished is not called a second time.
// bWasDeactivated is set before Finish so that a listener can tell a stop from a natural end.
void UParticleSystemComponent::DeactivateSystem() {
  if (!bIsActive) return;
  bWasDeactivated = 1;
  Finish();
}

// Stops without completing: OnSystemFinished is not called and bWasCompleted keeps its value.
void UParticleSystemComponent::KillParticlesForced() {
  bIsActive = 0;
  AccumTickTime = 0.f;
}

void UParticleSystemComponent::Finish() {
  bIsActive = 0;
  bWasCompleted = 1;
  // The callback comes last because a listener may call ActivateSystem; flags written after it
  // would undo that restart.
  delegateOnSystemFinished(this);
}

void UParticleSystemComponent::Tick(FLOAT DeltaSeconds) {
  if (!bIsActive) return;
  AccumTickTime += DeltaSeconds;
  for (FParticleEmitterInstance* Instance : EmitterInstances) {
    if (Instance) Instance->Tick(DeltaSeconds);
  }
  // A Duration of 0 or less runs until stopped. With Duration 2 the system finishes on the first
  // tick that brings AccumTickTime to 2 or more, after the emitters have had that tick.
  if (Template && Template->Duration > 0.f && AccumTickTime >= Template->Duration) Finish();
}

void UParticleSystemComponent::Attach() {
  Super::Attach();
  // A system that has run to its end does not start again on being attached anew. One that Detach
  // merely interrupted does, since Detach leaves bWasCompleted alone.
  if (bAutoActivate && !bIsActive && !bWasCompleted) ActivateSystem(TRUE);
}

void UParticleSystemComponent::Detach() {
  bIsActive = 0;
  Super::Detach();
}

// The name alone is the key, so setting a parameter as another type changes the type of the
// existing entry. The returned reference points into the array and must be used before the array
// grows again.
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

// The type must match too: after a name is set as a scalar and then as a vector, looking it up as
// a scalar finds nothing.
const FParticleSysParam* UParticleSystemComponent::FindParameter(FName ParameterName,
                                                                 EParticleSysParamType Type) const {
  for (const FParticleSysParam& Param : InstanceParameters) {
    if (Param.Name == ParameterName && Param.ParamType == Type) return &Param;
  }
  return nullptr;
}

// In all the setters the name None is ignored, so no nameless entry can be added.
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

// The getters leave the output as it was when they return FALSE, so a caller can put its default
// there first.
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
  // Goes backwards because Remove shifts the later entries down; going forwards would skip the one
  // after each removal. The loop does not stop at the first match, so duplicates in edited data go
  // as well.
  for (INT i = InstanceParameters.Num() - 1; i >= 0; --i) {
    if (InstanceParameters[i].Name == ParameterName) InstanceParameters.Remove(i);
  }
}
