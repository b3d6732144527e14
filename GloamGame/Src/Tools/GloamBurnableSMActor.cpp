/*
 * Joins a static mesh actor to a fire propagation component and connects that fire to lights,
 * neighbouring burnables, hit effects, saved records and level scripts. At play start the actor
 * gives the component the lights that reach it and attaches an obstacle. Burnables placed from
 * level content bind their lights again through a populate hook, once their references name the
 * placed actors. In the editor, the relink methods store the light offset and the links between
 * fires. The sequence event reports a fire's progress by output index, and the two sequence
 * actions light fires or set their flags.
 */
#include "GloamBurnableSMActor.h"

#include "GloamElements.h"
#include "GloamFirePropagationComponent.h"
#include "GloamSurfaceTypes.h"
#include "KynapseObstacleComponent.h"
#include "UnClassBuilder.h"
#include "UnLight.h"
#include "UnLightComponent.h"
#include "UnLevelContent.h"
#include "UnMapCheck.h"

// One layout serves both the persistent and the checkpoint record.
IMPLEMENT_STRUCT(FGloamBurnableSMActorRecord, GloamGame) {
  PROPERTY(mMeshRecord);
  PROPERTY(mFireRecord);
}

IMPLEMENT_CLASS(AGloamBurnableSMActor) {
  CONFIG(Game);
  IMPLEMENTS(IGloamHitReactionSystemInterface);
  PROPERTY(mFirePropagation, CPF_Edit | CPF_EditInline);
  PROPERTY(mScriptReference);
  PROPERTY(mLightEnvironment, CPF_EditInline);
  PROPERTY(mLightActors, CPF_Edit);
  PROPERTY(mLinkedBurnables, CPF_Edit);
  PROPERTY(mObstacle, CPF_Transient);
  INNER_STRUCT(PersistentRecord, FGloamBurnableSMActorRecord);
  INNER_STRUCT(CheckpointRecord, FGloamBurnableSMActorRecord);
  NATIVE(ShouldSaveForCheckpoint);
  NATIVE(CreatePersistentRecord);
  NATIVE(ApplyPersistentRecord);
  NATIVE(CreateCheckpointRecord);
  NATIVE(ApplyCheckpointRecord);
}

AGloamBurnableSMActor::AGloamBurnableSMActor() {
  // Its fire ticks with it.
  bStatic = 0;
  mFirePropagation = CreateComponent<UGloamFirePropagationComponent>(TEXT("FirePropagation0"));
  Components.AddItem(mFirePropagation);
}

// Rebuilds the list from empty, so it can be called again once references change. It stops at
// MaxBoundLights, and lights named earlier in mLightActors take precedence.
void AGloamBurnableSMActor::GatherBoundLights(TArray<ULightComponent*>& _OutLights) const {
  _OutLights.Empty();
  for (ALight* Light : mLightActors) {
    if (!Light || Light->bStatic || Light->GetLevel() != GetLevel()) continue;
    for (UActorComponent* Component : Light->Components) {
      ULightComponent* LightComponent = Cast<ULightComponent>(Component);
      // Reach is tested at the centre of the mesh bounds only. Without a mesh component no light
      // is bound.
      if (!LightComponent || !StaticMeshComponent || !LightComponent->AffectsPoint(StaticMeshComponent->Bounds.Origin)) continue;
      _OutLights.AddItem(LightComponent);
      if (_OutLights.Num() >= MaxBoundLights) return;
    }
  }
}

void AGloamBurnableSMActor::PreBeginPlay() {
  Super::PreBeginPlay();
  if (mLightEnvironment) mLightEnvironment->bEnabled = 0;
  // For an actor placed from content mLightActors may not yet name the placed lights;
  // BindPlacedBurnables then fills the list again.
  if (mFirePropagation) GatherBoundLights(mFirePropagation->mLights);
  mObstacle = ConstructObject<UKynapseObstacleComponent>(UKynapseObstacleComponent::StaticClass(), this);
  // Kind 3: the outline of its static mesh, grown for burnables.
  mObstacle->mObstacleLayer = 3;
  // Attached last, so that the layer is already set when the obstacle is attached.
  AttachComponent(mObstacle);
}

void AGloamBurnableSMActor::PostScriptDestroyed() {
  Super::PostScriptDestroyed();
  if (mFirePropagation) mFirePropagation->OnOwnerDestroyed();
}

namespace {
// A level filled from content begins its actors' play as it places them, before their references
// name the placed actors and components: a placed burnable binds its own components and the
// placed lights once they do.
void BindPlacedBurnables(UWorld* /*_World*/, ULevel* /*_Level*/, const TArray<AActor*>& /*_Templates*/,
                         const TArray<AActor*>& _Placed) {
  for (AActor* Actor : _Placed) {
    auto* Burnable = Cast<AGloamBurnableSMActor>(Actor);
    if (!Burnable || !Burnable->mFirePropagation) continue;
    Burnable->GatherBoundLights(Burnable->mFirePropagation->mLights);
    // The lights are replaced first, so the component begins play with the final list.
    Burnable->mFirePropagation->BeginPlay();
  }
}
}  // namespace

// Has to run before a level is filled from content, or its burnables keep the lights they gathered
// in PreBeginPlay.
void RegisterPlacedBurnables() { GPopulateLevelHook.AddPermanent(&BindPlacedBurnables); }

// -- Editor ---------------------------------------------------------------------------------------------

void AGloamBurnableSMActor::RelinkLightOffset() {
  if (!mFirePropagation) return;
  // Stays zero when no bound light qualifies. The first one that does sets the offset and ends the
  // search.
  mFirePropagation->mLightOffset = FVector(0.f, 0.f, 0.f);
  TArray<ULightComponent*> Lights;
  GatherBoundLights(Lights);
  for (ULightComponent* Light : Lights) {
    if (Light->HasStaticShadowing()) continue;
    const FVector Offset = Light->GetOrigin() - Location;
    if (mFirePropagation->mbLightsOnPlane) {
      // A light at the actor's own position gives no direction, so the next one is tried.
      if (Offset.Size() < 0.0001f) continue;
      // On a plane only the direction counts: an offset of (0, 300, 400) is stored as (0, 0.6,
      // 0.8). Otherwise the full offset is kept, distance included.
      mFirePropagation->mLightOffset = Offset.SafeNormal();
    } else {
      mFirePropagation->mLightOffset = Offset;
    }
    break;
  }
}

// Links run one way: the other fire links back only if its own actor lists this one. Duplicates,
// the actor itself and actors being destroyed are left out.
void AGloamBurnableSMActor::RelinkBurnables() {
  if (!mFirePropagation) return;
  mFirePropagation->mLinkedComponents.Empty();
  for (AGloamBurnableSMActor* Other : mLinkedBurnables) {
    if (!Other || Other == this || Other->IsPendingKillActor() || !Other->mFirePropagation) continue;
    mFirePropagation->mLinkedComponents.AddUniqueItem(Other->mFirePropagation);
  }
}

void AGloamBurnableSMActor::PostEditImport() {
  if (!GIsEditor || IsTemplate()) return;
  RelinkLightOffset();
  RelinkBurnables();
}

void AGloamBurnableSMActor::PostEditChangeProperty(FPropertyChangedEvent& _Event) {
  Super::PostEditChangeProperty(_Event);
  if (!GIsEditor || IsTemplate()) return;
  // Relinked before PrepareForEditor, so that the component prepares with its current neighbours.
  RelinkBurnables();
  if (mFirePropagation) mFirePropagation->PrepareForEditor();
}

// Warns about the lights that GatherBoundLights passes over. One light can raise several warnings,
// as reach is reported for each of its light components; without a mesh component all of them are
// reported.
void AGloamBurnableSMActor::CheckForErrors() {
  Super::CheckForErrors();
  for (ALight* Light : mLightActors) {
    if (!Light) continue;
    const FString Mine = GetName();
    const FString Theirs = Light->GetName();
    if (Light->bStatic) {
      FMapCheck::Add(MCTYPE_WARNING, this, *FString::Printf(TEXT("%s : Can't bind with a static light (%s)!"), *Mine, *Theirs),
                     MAPCHECK_Category, TEXT(""));
    }
    if (Light->GetLevel() != GetLevel()) {
      FMapCheck::Add(MCTYPE_WARNING, this,
                     *FString::Printf(TEXT("%s : Can't bind with a light from another level (%s)!"), *Mine, *Theirs),
                     MAPCHECK_Category, TEXT(""));
    }
    for (UActorComponent* Component : Light->Components) {
      ULightComponent* LightComponent = Cast<ULightComponent>(Component);
      if (!LightComponent || (StaticMeshComponent && LightComponent->AffectsPoint(StaticMeshComponent->Bounds.Origin))) continue;
      FMapCheck::Add(MCTYPE_WARNING, this,
                     *FString::Printf(TEXT("%s : Can't bind with a light not affecting it (%s)!"), *Mine, *Theirs),
                     MAPCHECK_Category, TEXT(""));
    }
  }
}

// -- Records --------------------------------------------------------------------------------------------

UBOOL AGloamBurnableSMActor::ShouldSaveForCheckpoint() {
  // A fire that burns or has burnt is state the mesh alone does not keep.
  return Super::ShouldSaveForCheckpoint() ||
         (mFirePropagation && (mFirePropagation->mbBurning || mFirePropagation->mBurntFraction > 0.f));
}

// The base fills its own part of the record. Without a fire component mFireRecord is left as it
// came in.
void AGloamBurnableSMActor::CreatePersistentRecord(FGloamBurnableSMActorRecord& Record) {
  AStaticMeshActor::CreatePersistentRecord(Record.mMeshRecord);
  if (mFirePropagation) mFirePropagation->CreateFirePropagationComponentPersistentRecord(Record.mFireRecord);
}

void AGloamBurnableSMActor::ApplyPersistentRecord(FGloamBurnableSMActorRecord& Record) {
  AStaticMeshActor::ApplyPersistentRecord(Record.mMeshRecord);
  if (mFirePropagation) mFirePropagation->ApplyFirePropagationComponentPersistentRecord(Record.mFireRecord);
}

// Only the mesh part differs from the persistent record. The fire goes through the same component
// functions in both, so a change to its record affects saves and checkpoints alike.
void AGloamBurnableSMActor::CreateCheckpointRecord(FGloamBurnableSMActorRecord& Record) {
  AStaticMeshActor::CreateCheckpointRecord(Record.mMeshRecord);
  if (mFirePropagation) mFirePropagation->CreateFirePropagationComponentPersistentRecord(Record.mFireRecord);
}

void AGloamBurnableSMActor::ApplyCheckpointRecord(FGloamBurnableSMActorRecord& Record) {
  AStaticMeshActor::ApplyCheckpointRecord(Record.mMeshRecord);
  if (mFirePropagation) mFirePropagation->ApplyFirePropagationComponentPersistentRecord(Record.mFireRecord);
}

// -- Hits -----------------------------------------------------------------------------------------------

UBOOL AGloamBurnableSMActor::OnHitReceived(const FGloamHitDescription& _Hit) {
  // Handles only impacts whose effects depend on the surface, and returns FALSE for the rest. The
  // fire is not touched here.
  UGloamSurfaceDependentEvent* Surface = Cast<UGloamSurfaceDependentEvent>(_Hit.ImpactEffects);
  if (!Surface) return FALSE;
  FSurfaceEffectRow Entry;
  GetSurfaceTypeEntry(_Hit.PhysMaterial, Surface, Entry);
  FSurfaceEffectParams Params;
  Params.Template = Surface;
  Params.HitLocation = _Hit.HitLocation;
  Params.HitNormal = _Hit.HitNormal;
  Params.Direction = _Hit.HitDirection;
  // Rotator units to degrees: a full turn is 65536, so a yaw of 16384 becomes 90.
  Params.Yaw = _Hit.HitDirection.Rotation().Yaw * (360.f / 65536.f);
  Params.Instigator = _Hit.mInstigator;
  Params.HitActor = this;
  Params.Surface = _Hit.PhysMaterial;
  Params.BoneName = _Hit.BoneName;
  PlaySurfaceEffect(Params, Entry);
  return TRUE;
}

UBOOL AGloamBurnableSMActor::IsReactingToElementType(BYTE _ElementType) {
  return mFirePropagation && mFirePropagation->IsReactingToElement(FGloamElementState::Make(_ElementType));
}

// -- Level scripting ----------------------------------------------------------------------------------

IMPLEMENT_CLASS(UGloamSeqEvt_Burnable) {
  PROPERTY(mProgressThreshold, CPF_Edit);
  PROPERTY_BOOL(bProgressFired, CPF_Transient);
}

UGloamSeqEvt_Burnable::UGloamSeqEvt_Burnable() {
  // Zero means no limit on triggering, so a fire that is lit again can be reported again.
  MaxTriggerCount = 0;
  // The order of the links is the contract with NotifyBurnable: 0 is ignited, 1 progress, 2
  // extinguished.
  OutputLinks(0).LinkDesc = TEXT("Ignited");
  AddOutputLink(TEXT("Progress"));
  AddOutputLink(TEXT("Extinguished"));
}

void UGloamSeqEvt_Burnable::NotifyBurnable(AActor* _Owner, UGloamFirePropagationComponent* _Fire, INT _Output) {
  if (!_Owner || !_Fire || _Output < 0 || _Output > 2) return;
  TArray<USequenceEvent*> Events;
  USequenceEvent::FindActorEvents(_Owner, StaticClass(), Events);
  // The cast is unchecked: it relies on FindActorEvents returning only events of the class passed
  // to it.
  for (USequenceEvent* Event : Events) static_cast<UGloamSeqEvt_Burnable*>(Event)->TriggerOutput(_Fire, _Output);
}

void UGloamSeqEvt_Burnable::TriggerOutput(UGloamFirePropagationComponent* _Fire, INT _Output) {
  if (!_Fire) return;
  // With a threshold of 0.5, a burnt fraction of 0.4 is passed over and 0.5 goes through. The
  // other two outputs have no such gate.
  if (_Output == 1) {
    // The progress output is handed on once per event.
    if (bProgressFired || mProgressThreshold > _Fire->mBurntFraction) return;
    // Set before CheckActivate and whatever it answers, so a refused activation is not tried
    // again.
    bProgressFired = 1;
  }
  // A component not attached yet answers for the actor it was made in.
  AActor* Owner = _Fire->GetOwner() ? _Fire->GetOwner() : Cast<AActor>(_Fire->GetOuter());
  TArray<INT> Output;
  // Naming the index limits the activation to that one output link.
  Output.AddItem(_Output);
  CheckActivate(Owner, Owner, FALSE, &Output);
}

IMPLEMENT_CLASS(UGloamSeqAct_IgniteBurnableSMActor) {
  PROPERTY_BOOL(mbAtPoint, CPF_Edit);
  PROPERTY(mPoint, CPF_Edit);
}

void UGloamSeqAct_IgniteBurnableSMActor::Activated() {
  for (UObject* Target : Targets) {
    AGloamBurnableSMActor* Burnable = Cast<AGloamBurnableSMActor>(Target);
    UGloamFirePropagationComponent* Fire = Burnable ? Burnable->mFirePropagation : nullptr;
    if (!Fire) continue;
    // Without mbAtPoint the whole mesh is lit. With it, the fire's own ignition points come first,
    // and mPoint serves only a fire that has none.
    if (!mbAtPoint) {
      Fire->IgniteAll();
    } else if (Fire->mIgnitionPoints.Num() > 0) {
      // A fire that burns or has burnt out is not lit again from its own points. The other two
      // branches leave that question to the component.
      if (Fire->mbBurning || Fire->IsFullyBurnt()) continue;
      for (const FVector& Point : Fire->mIgnitionPoints) Fire->IgniteNearestVertex(Point);
    } else {
      Fire->IgniteNearestVertex(mPoint);
    }
  }
  Super::Activated();
}

IMPLEMENT_CLASS(UGloamSeqAct_ActivateBurnableSMActor) {
  PROPERTY_BOOL(mbPropagate, CPF_Edit);
  PROPERTY_BOOL(mbReactToElements, CPF_Edit);
}

// Writes both flags on every target, so an option left off is switched off there. It neither
// lights nor puts out a fire.
void UGloamSeqAct_ActivateBurnableSMActor::Activated() {
  for (UObject* Target : Targets) {
    AGloamBurnableSMActor* Burnable = Cast<AGloamBurnableSMActor>(Target);
    UGloamFirePropagationComponent* Fire = Burnable ? Burnable->mFirePropagation : nullptr;
    if (!Fire) continue;
    Fire->mbPropagate = mbPropagate;
    Fire->mbReactToElements = mbReactToElements;
  }
  Super::Activated();
}
