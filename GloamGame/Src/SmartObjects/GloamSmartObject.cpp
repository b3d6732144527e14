// The smart object's place in the engine's object and actor life: edits, cooking, the staged start
// of play, destruction, and its state records.
#include "GloamSmartObject.h"

#include "Broadcast/BroadcastPublisher.h"
#include "Data/GSOComponentDescriptor.h"
#include "Data/GSOComponentInstance.h"
#include "Data/GSOComponentSystemDescriptor.h"
#include "Data/GSOConfigData.h"
#include "Data/GSOConfigDataGlobal.h"
#include "Data/GSOConfigDataObjectLinks.h"
#include "Data/GloamSmartObjectDataSystem.h"
#include "GloamAIManager.h"
#include "GloamElements.h"
#include "GloamEngine.h"
#include "GloamGameInfo.h"
#include "GloamNames.h"
#include "Data/GloamSmartObjectDefinition.h"
#include "Data/GSOInteractionSlot.h"
#include "Data/GSOValidationMessage.h"
#include "Data/GloamSmartObjectManager.h"
#include "Data/GloamSmartObjectPools.h"
#include "GloamSmartObjectServices.h"
#include "GloamSmartObjectSystemComponent.h"
#include "GloamSocketTransforms.h"
#include "UnLevelContent.h"
#include "UnObjPackage.h"
#include "UnPlacedActorReferences.h"
#include "UnClassBuilder.h"
#include "UnConfig.h"
#include "UnController.h"
#include "UnCoreGlobals.h"
#include "UnCrc.h"
#include "UnDynamicLightEnvironment.h"
#include "UnLevel.h"
#include "UnLightComponent.h"
#include "UnMeshBuiltData.h"
#include "UnProp.h"
#include "UnParticleSystemComponent.h"
#include "UnShaderPlatform.h"
#include "UnSkeletalMeshComponent.h"
#include "UnStaticMeshComponent.h"
#include "UnTexture.h"

// An entry is looked up two ways: FindComponentByName accepts either mIdentifier or mName, while
// PreSave keys built data by mIdentifier. Saved mesh states refer to an entry by its position in
// mComponentList, so reordering that list changes which component a record restores.
IMPLEMENT_STRUCT(FGloamSOComponentEntry, GloamGame) {
  PROPERTY(mName);
  PROPERTY(mComponent);
  PROPERTY(mIdentifier);
  PROPERTY_INT(mFlags);
}

// mPointIndex is an index into mDescriptor's mSensorList, so it means nothing without that
// descriptor and has to be range-checked before use, as BeginDestroy does. The SOSENSOR_Enabled
// bit of mFlags marks a sensor that still has a count to withdraw.
IMPLEMENT_STRUCT(FGloamSOElementSensor, GloamGame) {
  PROPERTY(mProbeIndex);
  PROPERTY(mPointIndex);
  PROPERTY(mDescriptor);
  PROPERTY(mPosition);
  PROPERTY_INT(mFlags);
}

// The position of a group in mGroups matters: mInteractivityLayers holds one byte per group at the
// same index, and state records save those bytes without the group names.
IMPLEMENT_STRUCT(FGloamSOMeshGroup, GloamGame) {
  PROPERTY(mGroupName);
  PROPERTY(mMeshComponent);
  PROPERTY(mDescriptorName);
  PROPERTY_INT(mGroupFlags);
  PROPERTY(mHighlightGroupName);
}

// The mesh states are split by kind, and StateComponentIndices ties them back to mComponentList.
// If entries 2 and 7 are static meshes and entry 5 a skeletal one, the indices are {2, 5, 7},
// StaticMeshStates holds the states of 2 and 7, and SkeletalMeshStates that of 5. The three arrays
// are therefore valid only together and in the order they were written.
IMPLEMENT_STRUCT(FSmartObjectStateRecord, GloamGame) {
  PROPERTY(Location);
  PROPERTY(Rotation);
  PROPERTY_INT(Flags);
  PROPERTY(CollisionType);
  PROPERTY(ComponentStates);
  PROPERTY(SystemStates);
  PROPERTY(IsValid);
  PROPERTY(SkeletalMeshStates);
  PROPERTY(StaticMeshStates);
  PROPERTY(StateComponentIndices);
}

// mDefinition changes kind over the object's life: an edition definition while the object is
// edited, then the instance definition that BakeInstanceDefinition returns, set either in Cook or
// in the first stage of play. Code that reads it casts to the kind it can handle. mInteractionSlot
// and mPooledParticles are not registered as properties here, which is why AddReferencedObjects
// reports them by hand.
IMPLEMENT_CLASS(AGloamSmartObject) {
  CONFIG(Engine);
  IMPLEMENTS(IGloamSmartObjectInterface);
  IMPLEMENTS(IGloamSmartObjectInitializationListener);
  IMPLEMENTS(IGloamHitReactionSystemInterface);
  IMPLEMENTS(IGloamElementProbeListener);
  PROPERTY(mTypeName);
  PROPERTY(mDefinition, CPF_Edit);
  PROPERTY(mExposedDescriptorList, CPF_Edit);
  PROPERTY(mConfigDataInstanceList, CPF_Edit);
  PROPERTY_INT(mSmartObjectFlags);
  PROPERTY_BOOL(mOverrideReflectionTexture, CPF_Edit);
  PROPERTY(mReflectionTexture, CPF_Edit);
  PROPERTY(mReflectionTextureNextGen, CPF_Edit);
  PROPERTY(mSystemComponent);
  PROPERTY(mSystemComponentObjects);
  PROPERTY(mComponentList);
  PROPERTY(mInteractivityLayers);
  PROPERTY(mCookedComponents);
  PROPERTY(mBuiltDataInstances);
  PROPERTY(mInitListeners, CPF_Transient);
  PROPERTY(mInitStage, CPF_Transient);
  PROPERTY_BOOL(mbAttractsProjectiles, CPF_Edit);
  PROPERTY(mSoundIndex, CPF_Edit);
  PROPERTY(mSupportedObjectTypes);
  PROPERTY(mTemplateVersion);
  PROPERTY(mVariationVersion);
  PROPERTY(mGroups);
  PROPERTY(mLightEnvironment);
  PROPERTY(mCreatedComponents);
  PROPERTY_BOOL(mbSaveState);
  PROPERTY_BOOL(mbAllowPhysicsPush);
  PROPERTY_BOOL(mbAllowPhysicsBreak);
  PROPERTY(mLightEnvironmentValue);
  PROPERTY_INT(mMeshOptionValue);
  // Contacts and movement.
  PROPERTY(mContactList, CPF_Transient);
  PROPERTY(mMovingTime, CPF_Transient);
  PROPERTY(mImpactScale, CPF_Edit);
  PROPERTY(mReactingComponent, CPF_Transient);
  PROPERTY(mElementSensors, CPF_Transient);
  INNER_STRUCT(CheckpointRecord, FSmartObjectStateRecord);
  INNER_STRUCT(PersistentRecord, FSmartObjectStateRecord);
  NATIVE(CreatePersistentRecord);
  NATIVE(ApplyPersistentRecord);
  NATIVE(CreateCheckpointRecord);
  NATIVE(ApplyCheckpointRecord);
  NATIVE(OnElementChange);
}

IMPLEMENT_CLASS(UGloamSmartObjectUse) { PROPERTY(mState); }

namespace {

// "bCookSmartObjects" of the cooker's options, read once per process.
UBOOL ShouldCookSmartObjects() {
  // The function-local static is filled on the first call and keeps that answer. A first call made
  // while GConfig is null therefore yields FALSE for the rest of the process, as does a key that
  // is absent.
  static const UBOOL bCook = [] {
    UBOOL bValue = FALSE;
    if (GConfig) GConfig->GetBool(TEXT("Cooker.GeneralOptions"), TEXT("bCookSmartObjects"), bValue, GEngineIni);
    return bValue;
  }();
  return bCook;
}

// Visits what is in Components at the time of the call, so primitives attached later do not
// receive the setting. Null entries and components that are not primitives fail the cast and are
// skipped.
template <class T> void ForEachPrimitive(AActor* _Actor, T&& _Visit) {
  for (UActorComponent* Component : _Actor->Components) {
    if (UPrimitiveComponent* Primitive = Cast<UPrimitiveComponent>(Component)) _Visit(Primitive);
  }
}

}  // namespace

// ----------------------------------------------------------------------------------------------
// Engine hooks.

void AGloamSmartObject::PostEditChangeProperty(FPropertyChangedEvent& PropertyChangedEvent) {
  // An event without a property skips both the reactions and the scale reset below, and goes
  // straight to the base class.
  if (UProperty* Property = PropertyChangedEvent.Property) {
    const FName Name = Property->GetFName();
    if (Name == FName(TEXT("mDefinition"))) {
      // Everything derived from the former definition is dropped before anything is built from the
      // new one: config instances, exposed descriptors, system objects, components and built data.
      // Left in place, they would be mixed with the new definition's. Clearing the definition
      // builds nothing and only refreshes validity.
      mTemplateVersion = 0;
      mVariationVersion = 0;
      mConfigDataInstanceList.Empty();
      mExposedDescriptorList.Empty();
      mSystemComponentObjects.Empty();
      ClearComponents(GetArchetypeSmartObject());
      mBuiltDataInstances.Empty();
      AActor::ClearComponents();
      if (mDefinition) Instantiate(TRUE);
      else UpdateValidity();
    } else if (Name == FName(TEXT("mExposedDescriptorList"))) {
      // A template does not apply its exposed descriptors to itself. They reach placements in
      // BakeInstanceDefinition, which adds the archetype's list ahead of the placement's own.
      if (!IsSmartObjectTemplate(this)) {
        for (UGSOComponentDescriptor* Descriptor : mExposedDescriptorList) ApplyDescriptor(Descriptor, TRUE);
      }
    } else if (Name == FName(TEXT("mOverrideReflectionTexture"))) {
      // The reflection settings take effect on the components, so an edit on the actor has to be
      // pushed to each primitive. The two branches below do the same for the textures.
      ForEachPrimitive(this, [this](UPrimitiveComponent* _Primitive) {
        _Primitive->mOverrideReflectionTexture = mOverrideReflectionTexture;
      });
    } else if (Name == FName(TEXT("mReflectionTexture"))) {
      ForEachPrimitive(this, [this](UPrimitiveComponent* _Primitive) { _Primitive->mReflectionTexture = mReflectionTexture; });
    } else if (Name == FName(TEXT("mReflectionTextureNextGen"))) {
      ForEachPrimitive(this, [this](UPrimitiveComponent* _Primitive) {
        _Primitive->mReflectionTextureNextGen = mReflectionTextureNextGen;
      });
    }
    // A smart object is never scaled or offset in the editor.
    DrawScale = 1.f;
    // This runs for any named property, not just the scale ones, so a DrawScale3D typed in as (2,
    // 2, 2) is back at (1, 1, 1) before the base class handles the event.
    DrawScale3D = FVector(1.f, 1.f, 1.f);
    PrePivot = FVector(0.f, 0.f, 0.f);
  }
  Super::PostEditChangeProperty(PropertyChangedEvent);
}

// Does ahead of time what the uncooked branch of RunFirstStage does at the start of play: build
// the components, bake the instance definition and swap it in for the edition one. SOF_Cooked is
// set only once the bake has succeeded, and it is what makes RunFirstStage take the short branch.
// With cooking switched off the object is left as it is and gets built in play.
void AGloamSmartObject::Cook() {
  if (!ShouldCookSmartObjects()) return;
  if (IsSmartObjectTemplate(this)) {
    // A template keeps only a definition that asks to be kept.
    auto* Edition = Cast<UGloamSmartObjectEditionDefinition>(mDefinition);
    const UGloamSmartObjectDescriptor* Descriptor = Edition ? Edition->GetObjectDescriptor() : nullptr;
    // The definition is dropped only when an object descriptor was found and lacks the keep flag.
    // A definition that is not an edition one, or that has no object descriptor, stays.
    if (Descriptor && !(Descriptor->mFlags & GSOSHARED_KeepCookedTemplateDefinition)) {
      mDefinition = nullptr;
      mExposedDescriptorList.Empty();
    }
    return;
  }
  TArray<FGSOValidationMessage> Messages;
  // Validity is settled before the level is touched, so an object that cannot be built adds
  // neither user data nor a pool to it.
  RefreshConstructionValidity(Messages);
  if (!IsConstructionValid()) return;
  ULevel* Level = GetLevel();
  if (!Level) return;
  // The user data and its pool are made by the first object cooked in the level, and the later
  // ones find them there. Baking into this one pool is what lets equal placements of the level
  // share an instance definition.
  auto* UserData = Cast<UGloamCookedUserData>(Level->mCookedUserData);
  if (!UserData) {
    UserData = ConstructObject<UGloamCookedUserData>(Level);
    Level->mCookedUserData = UserData;
  }
  if (!UserData->mDefinitionInstancePool) {
    UserData->mDefinitionInstancePool = ConstructObject<UGloamSODefinitionInstancePool>(UserData);
  }
  Instantiate(Messages, FALSE);
  RemoveCookedComponentEntries(this);
  BindSystemComponent(this);
  Components = mCookedComponents;
  UpdateComponents();
  UGloamSmartObjectInstanceDefinition* Instance = BakeInstanceDefinition(UserData->mDefinitionInstancePool);
  // Returning here leaves mDefinition and SOF_Cooked as they were, so RunFirstStage treats the
  // object as uncooked.
  if (!Instance) return;
  if (mSystemComponent) {
    mSystemComponent->InitFromInstanceData(Instance->mInstanceData, Instance->mElementCount, mSystemComponentObjects);
  }
  // The swap has to wait until the bake has returned, because BakeInstanceDefinition reads the
  // edition definition and its descriptors through mDefinition.
  mDefinition = Instance;
  BindSystemConfigData(this);
  mSmartObjectFlags |= SOF_Cooked;
  // The bake has read the exposed descriptors by now. Emptying the list any earlier would leave
  // them out of the overrides.
  mExposedDescriptorList.Empty();
  if (!GUseSeekFreeLoading) {
    for (UGSOBuiltDataInstance* Built : mBuiltDataInstances) {
      if (auto* Light = Cast<UGSOBuiltDataInstanceLight>(Built)) {
        // Each checksum covers the bytes of one GUID, so it has to be recomputed whenever that
        // GUID changes.
        Light->mLightGuidCrc = appMemCrc(&Light->mLightGuid, sizeof(FGuid));
        Light->mLightmapGuidCrc = appMemCrc(&Light->mLightmapGuid, sizeof(FGuid));
      }
    }
  }
}

// Imported property values can name a definition without its built components, so validity is
// recomputed first and the build runs only if it holds. Components are updated in both cases.
void AGloamSmartObject::PostEditImport() {
  UpdateValidity();
  if (IsConstructionValid()) BuildFromDefinition(TRUE);
  ForceUpdateComponents(FALSE);
}

void AGloamSmartObject::PreCreateArchetype() { ClearComponents(this); }

void AGloamSmartObject::PreSave() {
  if (GIsEditor && !IsPendingKill()) {
    // The element emitters and links are the definition's, not the lighting build's: kept.
    TArray<UGSOBuiltDataInstance*> Previous = mBuiltDataInstances;
    // Matches by component id among the records that were current before this save. Null means the
    // mesh had no record yet, and its new one then starts without emitters or links.
    auto FindPreviousMesh = [&](FName _Id) -> const UGSOBuiltDataInstanceStaticMesh* {
      for (UGSOBuiltDataInstance* Built : Previous) {
        auto* Mesh = Cast<UGSOBuiltDataInstanceStaticMesh>(Built);
        if (Mesh && Mesh->ComponentId == _Id) return Mesh;
      }
      return nullptr;
    };
    // The records are rebuilt from mComponentList on each editor save, so one whose component has
    // left the list disappears with it. Previous holds only pointers to the old records, which is
    // enough to read them during the loop.
    mBuiltDataInstances.Empty();
    for (const FGloamSOComponentEntry& Entry : mComponentList) {
      if (auto* Light = Cast<UPointLightComponent>(Entry.mComponent)) {
        auto* Built = ConstructObject<UGSOBuiltDataInstanceLight>(this);
        Built->ComponentId = Entry.mIdentifier;
        // The length comes from the destination array, so BuiltLightingValues must be at least as
        // large as LightValues.
        appMemcpy(Built->LightValues, Light->BuiltLightingValues, sizeof(Built->LightValues));
        Built->LightFlags = Light->bBuiltLightingFlag ? 1 : 0;
        Built->mLightGuid = Light->LightGuid;
        Built->mLightmapGuid = Light->LightmapGuid;
        mBuiltDataInstances.AddItem(Built);
      } else if (auto* Mesh = Cast<UStaticMeshComponent>(Entry.mComponent)) {
        auto* Built = ConstructObject<UGSOBuiltDataInstanceStaticMesh>(this);
        Built->ComponentId = Entry.mIdentifier;
        Built->LODData = Mesh->LODData;
        Built->LODDataSecond = Mesh->LODDataSecond;
        Built->BuiltReference = Mesh->BuiltReference;
        // The block is copy-constructed rather than pointed at, so the record has a block of its
        // own beside the component's.
        Built->DataBlock = new FMeshBuiltDataBlock(Mesh->BuiltDataBlock);
        Built->BuiltValues[0] = Mesh->BuiltValues[0];
        Built->BuiltValues[1] = Mesh->BuiltValues[1];
        // The fresh record starts empty, so without this step a plain save would lose the
        // emitters. BakeInstanceDefinition sums them into mElementCount, which would then come out
        // too low.
        if (const UGSOBuiltDataInstanceStaticMesh* Before = FindPreviousMesh(Entry.mIdentifier)) {
          Built->mElementEmitters = Before->mElementEmitters;
          Built->mLinkedComponents = Before->mLinkedComponents;
        }
        mBuiltDataInstances.AddItem(Built);
      } else if (auto* Skeletal = Cast<USkeletalMeshComponent>(Entry.mComponent)) {
        auto* Built = ConstructObject<UGSOBuiltDataInstanceSkeletalMesh>(this);
        Built->ComponentId = Entry.mIdentifier;
        Built->BuiltReference = Skeletal->BuiltReference;
        Built->DataBlock = new FMeshBuiltDataBlock(Skeletal->BuiltDataBlock);
        Built->BuiltValues[0] = Skeletal->BuiltValues[0];
        Built->BuiltValues[1] = Skeletal->BuiltValues[1];
        mBuiltDataInstances.AddItem(Built);
      }
    }
  }
  Super::PreSave();
}

void AGloamSmartObject::PreBeginPlay() {
  Super::PreBeginPlay();
  AController::AddPendingInitialization(this);
}

// Tells the garbage collector about objects it must keep alive for this actor. Null entries are
// left out: a listener can have no object behind it, and RegisterPooledParticle stores whatever
// pointer it is given.
void AGloamSmartObject::AddReferencedObjects(TArray<UObject*>& ObjectArray) {
  Super::AddReferencedObjects(ObjectArray);
  for (const FScriptInterface& Listener : mInitListeners) {
    if (Listener.GetObject()) ObjectArray.AddItem(Listener.GetObject());
  }
  if (mInteractionSlot) ObjectArray.AddItem(mInteractionSlot);
  for (UParticleSystemComponent* Particle : mPooledParticles) {
    if (Particle) ObjectArray.AddItem((UObject*)Particle);
  }
}

// The result points at the actor's own member, so a caller that writes through it changes the
// actor. The outer chain is walked because an object nested inside an archetype or class default
// object belongs to a template even when it carries neither flag itself.
FGuid* AGloamSmartObject::GetActorGuid() {
  // Templates are never placed: they have no identity of their own to record.
  for (const UObject* Object = this; Object; Object = Object->GetOuter()) {
    if (Object->HasAnyFlags(RF_ClassDefaultObject | RF_ArchetypeObject)) return nullptr;
  }
  return &ActorGuid;
}

void AGloamSmartObject::Validate(TArray<FGSOValidationMessage>&) {}

// Cooked and uncooked objects take different branches here but meet in the same state, with
// Components filled and mDefinition set to an instance definition. From there the order is
// configuration data, components and physics, then the system component with any saved state, and
// last the managers. FALSE means the construction is invalid, and the object is then left
// unregistered and without ticking.
UBOOL AGloamSmartObject::RunFirstStage() {
  TArray<FGSOValidationMessage> Messages;
  RefreshConstructionValidity(Messages);
  if (!IsConstructionValid()) {
    SetSOTickingPolicy(FALSE);
    // The policy answers valid objects only: an inert one stops its own ticking.
    AActor::SetTickIsDisabled(TRUE);
    return FALSE;
  }
  // The copies are made before configuration data is bound below, so the binding meets this
  // object's own instances and not those of the placement it came from.
  TakeOwnConfigDataInstances();
  AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  UGloamSmartObjectPoolsManager* Pools = Game ? Game->SmartObjectPoolsManager : nullptr;
  if (mSmartObjectFlags & SOF_Cooked) {
    // The level's pool goes to the game once: the first of its objects hands it over.
    ULevel* Level = GetLevel();
    // With three cooked objects in a level, the first to start merges the pool and clears the
    // level's pointer, and the other two find null and skip the merge. Without a running game
    // there is no pools manager, and the pool stays with the level.
    auto* UserData = Level ? Cast<UGloamCookedUserData>(Level->mCookedUserData) : nullptr;
    if (Pools && UserData && UserData->mDefinitionInstancePool) {
      Pools->MergeInstancePool(UserData->mDefinitionInstancePool);
      UserData->mDefinitionInstancePool = nullptr;
    }
    Components = mCookedComponents;
  } else {
    Instantiate(TRUE);
    BindSystemComponent(this);
    // Built data is matched to components by id, so it can be applied only after Instantiate has
    // made them.
    ApplyBuiltData(this);
    UGloamSmartObjectInstanceDefinition* Instance = BakeInstanceDefinition(Pools ? Pools->GetPool() : nullptr);
    if (mSystemComponent && Instance) {
      mSystemComponent->InitFromInstanceData(Instance->mInstanceData, Instance->mElementCount, mSystemComponentObjects);
    }
    // From here on CollectDescriptors returns nothing for this object, since it reads edition
    // definitions only. BeginDestroy relies on this pointer to give the instance back to the pool.
    mDefinition = Instance;
  }
  BindSystemConfigData(this);
  SetTargetingGroup(NAME_None);
  ForceUpdateComponents(FALSE);
  UpdateComponents();
  InitRBPhys();
  ApplyDefinitionFlags(this);
  ApplyAudioOptions();
  ApplyStaticMeshAttachments(this);
  if (mSystemComponent) {
    // The object restores itself first (its restore hook), then the others hear of it.
    TArray<FScriptInterface> Listeners;
    Listeners.AddItem(TScriptInterface<IGloamSmartObjectInitializationListener>(this));
    Listeners.Append(mInitListeners);
    // The pending record is used twice during this call: its SystemStates are passed in directly,
    // and OnSmartObjectInitialized reads the rest of it when this object is notified as the first
    // listener.
    mSystemComponent->Initialize(mComponentList, mPendingStateRecord ? &mPendingStateRecord->SystemStates : nullptr, Listeners);
    // The reset must follow Initialize. Done before, it would leave a dangling SystemStates
    // pointer and make ApplySavedState fall back to the default state. Once it is gone,
    // WriteSavedState records the live state instead of handing the old record back.
    mPendingStateRecord.reset();
    // The slot's values live in the data system made for this start of play.
    GetInteractionSlot()->mSlotProperties =
        mSystemComponent->mDataSystem ? mSystemComponent->mDataSystem->FindPropertyList(FName(TEXT("DefaultSlotProperty"))) : nullptr;
  }
  // Comes after Initialize because ApplySavedState has by then sized and filled the interactivity
  // layers, from the record or with defaults.
  for (const FGloamSOMeshGroup& Group : mGroups) {
    if ((Group.mGroupFlags & SOGROUP_Targetable) && mSystemComponent) UpdateInteractibleProperty(Group.mGroupName);
  }
  SetSOSkeletalMeshTickingPolicy(0, NAME_None);
  // Registration comes at the end, so the managers receive an object whose components and system
  // are already set up.
  if (Game && Game->AIManager && IsObjectTypeSupported(SOTYPE_AIRegistered)) AddSmartObject(Game->AIManager, this);
  if (Game && Game->SmartObjectManager) Game->SmartObjectManager->RegisterSmartObject(this);
  return TRUE;
}

// A small state machine meant to be called until it returns TRUE. The fallthroughs let one call
// pass through several stages when nothing has to be waited for. While the base class is not
// ready, later calls resume at the waiting stage and do not run the first stage again.
UBOOL AGloamSmartObject::IsReadyForInitialization() {
  switch (mInitStage) {
    case SOSTAGE_NotStarted:
      // Not validly built: ready as it is, and never ticked.
      if (!RunFirstStage()) return TRUE;
      // Advanced only after a valid first stage. An invalid object keeps SOSTAGE_NotStarted, so
      // another call would check its construction again.
      mInitStage = SOSTAGE_WaitingForComponents;
      [[fallthrough]];
    case SOSTAGE_WaitingForComponents:
      if (!Super::IsReadyForInitialization()) return FALSE;
      // StoreSavedState tests for this stage to tell an object already in play, which it restores
      // at once, from one that will restore itself during its start.
      mInitStage = SOSTAGE_Complete;
      [[fallthrough]];
    default:
      // The arrays have been filled by this point, so their spare capacity is given back. Shrink
      // leaves the contents alone, and repeated calls do no harm.
      Components.Shrink();
      mComponentList.Shrink();
      mInteractivityLayers.Shrink();
      mElementSensors.Shrink();
      mInitListeners.Shrink();
      return TRUE;
  }
}

void AGloamSmartObject::BeginDestroy() {
  mPendingStateRecord.reset();
  mCallbackRegistration.Reset();
  // Commandlet runs and templates take no part in a running game, so they skip both the sensor
  // withdrawal and the unlinking below.
  const UBOOL bLive = !GIsUCC && !IsTemplate();
  AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  if (bLive && Game && Game->ElementInteractionManager) {
    // Its sensors leave the world with it.
    for (FGloamSOElementSensor& Sensor : mElementSensors) {
      // A sensor that is disabled, or whose point no longer exists in its descriptor, is passed
      // over: without the list entry there is no element kind to tell which counter to lower.
      if (!(Sensor.mFlags & SOSENSOR_Enabled) || !Sensor.mDescriptor ||
          !Sensor.mDescriptor->mSensorList.IsValidIndex(Sensor.mPointIndex)) {
        continue;
      }
      FGloamElementChange Change;
      // The change is a difference, not a new total: -1 in the slot of the sensor's element kind,
      // queued for the one cell that contains the stored mPosition.
      Change.Counters[ElementKindToSlot(Sensor.mDescriptor->mSensorList[Sensor.mPointIndex].mElementKind)] = -1;
      TArray<FGloamElementCellCoords> Cells;
      Cells.AddItem(UGloamElementInteractionManager::WorldToCell(Sensor.mPosition));
      Game->ElementInteractionManager->QueueChange(Cells, Change);
      // Clearing the bit keeps a sensor from being withdrawn twice, which would lower the cell's
      // counter by one too many.
      Sensor.mFlags &= ~SOSENSOR_Enabled;
    }
  }
  Super::BeginDestroy();
  if (!bLive || !IsConstructionValid() || !mSystemComponent) return;
  // The collection has already cleared its partners' references to it when it was destroyed
  // first: those go too. The lists decide, not IsASlave / IsAMaster: their properties' handles
  // are no longer valid while the object is being destroyed.
  {
    TArray<AActor*> Masters;
    // The links are two-sided, so both ends need care. This block takes the object out of its
    // masters' slave lists, and the next one takes it out of its slaves' master lists. The
    // partners are gathered into a local array before any link is changed. Partners that are not
    // smart objects, or have no system component, are skipped.
    GetMasterList(Masters);
    for (AActor* Master : Masters) {
      auto* MasterObject = Cast<AGloamSmartObject>(Master);
      if (!MasterObject || !MasterObject->mSystemComponent) continue;
      TArray<UGSOConfigDataObjectMasterInstance*> Links;
      MasterObject->mSystemComponent->CollectConfigData(UGSOConfigDataObjectMaster::StaticClass(), Links, TRUE);
      for (UGSOConfigDataObjectMasterInstance* Link : Links) {
        Link->mSlaveList.RemoveItem(nullptr);
        // Through the link, so its "mIsAMaster" follows.
        Link->RemoveSlave(this);
      }
    }
  }
  {
    TArray<AActor*> Slaves;
    GetSlaveList(Slaves);
    for (AActor* Slave : Slaves) {
      auto* SlaveObject = Cast<AGloamSmartObject>(Slave);
      if (!SlaveObject || !SlaveObject->mSystemComponent) continue;
      TArray<UGSOConfigDataObjectSlaveInstance*> Links;
      SlaveObject->mSystemComponent->CollectConfigData(UGSOConfigDataObjectSlave::StaticClass(), Links, TRUE);
      for (UGSOConfigDataObjectSlaveInstance* Link : Links) {
        Link->mMasterList.RemoveItem(nullptr);
        Link->RemoveMaster(this);
      }
    }
  }
  // Its trees' flows give their stacks back.
  mSystemComponent->StopLogic();
  if (Game && Game->SmartObjectManager) Game->SmartObjectManager->UnregisterSmartObject(this);
  if (Game && Game->SmartObjectPoolsManager) {
    // Balances the GetInstanceDefinition call that BakeInstanceDefinition made with this same
    // object. An object still holding an edition definition never received an instance, so the
    // cast fails and nothing is released. StopLogic comes earlier because the system component was
    // initialised from this instance's data.
    if (auto* Instance = Cast<UGloamSmartObjectInstanceDefinition>(mDefinition)) {
      Game->SmartObjectPoolsManager->GetPool()->Release(Instance, this, TRUE);
    }
  }
  // The environment goes with the object; a mesh that outlives it must not keep it.
  if (UPrimitiveComponent* MainMesh = GetMainMesh()) MainMesh->SetLightEnvironment(nullptr);
}

// ----------------------------------------------------------------------------------------------
// Construction.

UBOOL AGloamSmartObject::CollectDescriptors(TArray<UGSOComponentDescriptor*>& _OutDescriptors) const {
  // The caller's array may already hold entries, so the result compares counts instead of testing
  // for empty: three entries before and three after gives FALSE.
  const INT Before = _OutDescriptors.Num();
  // Only an edition definition is read here: a built instance definition keeps its own.
  if (Cast<UGloamSmartObjectEditionDefinition>(mDefinition)) CollectComponentDescriptors(_OutDescriptors);
  // The logic descriptor makes the system component.
  if (const auto* Edition = Cast<UGloamSmartObjectEditionDefinition>(mDefinition)) {
    if (UGSOComponentSystemDescriptor* Logic = Edition->GetLogicDescriptor()) _OutDescriptors.AddItem(Logic);
  }
  return _OutDescriptors.Num() > Before;
}

// Works both before and after the bake. An instance definition answers from its baked config
// descriptor, which a variation may have trimmed, and an edition definition answers from its logic
// descriptor. Without either, the array is left as it was.
void AGloamSmartObject::CollectDefinitionConfigData(TArray<UGSOConfigData*>& _OutConfigData) const {
  if (const auto* Instance = Cast<UGloamSmartObjectInstanceDefinition>(mDefinition)) {
    if (Instance->mSystemConfigInstanceDescriptor) _OutConfigData.Append(Instance->mSystemConfigInstanceDescriptor->mConfigData);
    return;
  }
  const auto* Edition = Cast<UGloamSmartObjectEditionDefinition>(mDefinition);
  if (const UGSOComponentSystemDescriptor* Logic = Edition ? Edition->GetLogicDescriptor() : nullptr) {
    _OutConfigData.Append(Logic->mConfigData);
  }
}

// Brings the list in line with the definition in two passes, first adding what is needed and then
// removing what no longer matches. If the definition has data 1, 2 and 3 and the list has
// instances of 1 and 4, then 1 is refreshed, 2 and 3 are made and 4 is removed, provided 2 and 3
// call for placement instances.
void AGloamSmartObject::SynchronizeConfigDataInstances() {
  TArray<UGSOConfigData*> ConfigData;
  CollectDefinitionConfigData(ConfigData);
  ConfigData.RemoveItem(nullptr);
  auto* Archetype = Cast<AGloamSmartObject>(GetArchetype());
  UBOOL bChanged = FALSE;
  for (UGSOConfigData* Data : ConfigData) {
    UGSOConfigDataInstance* Existing = nullptr;
    for (UGSOConfigDataInstance* Instance : mConfigDataInstanceList) {
      // Both the id and the template must agree. An instance with the right id but another
      // template does not count, so a new one is made here and the old one falls to the second
      // pass.
      if (Instance && Instance->mConfigDataId == Data->mConfigDataId && Instance->mTemplate == Data) Existing = Instance;
    }
    if (Existing) {
      Existing->RefreshGroupName();
      continue;
    }
    const auto* Global = Cast<UGSOConfigDataGlobal>(Data);
    // Data without an instance class gets no instance, and global data gets one only when it asks
    // for an instance per placement.
    if (!Data->mInstanceClass || (Global && !Global->mCreatePlacementInstance)) continue;
    UGSOConfigDataInstance* FromArchetype = nullptr;
    // The archetype's instance is matched by id and class, not by template. It serves as the
    // construction template, so values set on the archetype carry over to the placement; with no
    // match the new instance starts from class defaults.
    if (Archetype && Archetype != this) for (UGSOConfigDataInstance* Instance : Archetype->mConfigDataInstanceList) {
      if (Instance && Instance->mConfigDataId == Data->mConfigDataId && Instance->IsA(Data->mInstanceClass)) FromArchetype = Instance;
    }
    const EObjectFlags Flags = IsTemplate() ? RF_Public : RF_NoFlags;
    auto* Made = Cast<UGSOConfigDataInstance>(StaticConstructObject(Data->mInstanceClass, this, NAME_None, Flags, FromArchetype));
    if (!Made) continue;
    // An id of -1 stands for one not assigned yet. Both the id and the template have to be settled
    // here, because the pass below drops an instance that does not match its data on both.
    if (Made->mConfigDataId == -1) Made->mConfigDataId = Data->mConfigDataId;
    Made->SetTemplate(Data);
    mConfigDataInstanceList.AddItem(Made);
    bChanged = TRUE;
  }
  // Runs backwards so that Remove does not shift entries still to be visited. A null entry never
  // finds a match and is removed as well.
  for (INT Index = mConfigDataInstanceList.Num() - 1; Index >= 0; --Index) {
    UGSOConfigDataInstance* Instance = mConfigDataInstanceList(Index);
    UGSOConfigData* Matched = nullptr;
    for (UGSOConfigData* Data : ConfigData) {
      if (Instance && Instance->mConfigDataId == Data->mConfigDataId && Instance->mTemplate == Data) Matched = Data;
    }
    const auto* Global = Cast<UGSOConfigDataGlobal>(Matched);
    // A match is required in each case. An instance of global data with a real id must also have
    // data that still asks for placement instances, so switching that option off removes it here.
    const UBOOL bKeep = Matched && (!Instance->IsA(UGSOConfigDataGlobalInstance::StaticClass()) || Instance->mConfigDataId == -1 ||
                                    (Global && Global->mCreatePlacementInstance));
    if (bKeep) continue;
    mConfigDataInstanceList.Remove(Index);
    bChanged = TRUE;
  }
  // The package is marked only when the list really changed, so synchronizing an object that is
  // already in line does not ask for a save.
  if (bChanged) MarkPackageDirty();
}

void AGloamSmartObject::TakeOwnConfigDataInstances() {
  // A placement made from another (a level's actor spawned from its content) holds that one's
  // instances: it takes copies of its own, so that their owner is this object.
  for (UGSOConfigDataInstance*& Instance : mConfigDataInstanceList) {
    // An instance already owned by this object is left alone, which makes a second call harmless:
    // a placement filled from content goes through here once when placed and again in its first
    // stage.
    if (!Instance || Instance->GetOuter() == this) continue;
    // The loop variable is a reference, so the copy replaces the entry in place and the list keeps
    // its order. The name can stay the same because the outer differs.
    Instance = Cast<UGSOConfigDataInstance>(StaticDuplicateObject(Instance, this, *Instance->GetName()));
  }
}

namespace {
// A level filled from content: the placed smart objects' instances name the placed actors (a
// container's objects, a master's slaves), not the content's.
void TakePlacedInstances(UWorld* /*_World*/, ULevel* /*_Level*/, const TArray<AActor*>& _Templates, const TArray<AActor*>& _Placed) {
  FPlacedActorReferences Remap(_Templates, _Placed);
  for (AActor* Actor : _Placed) {
    auto* SmartObject = Cast<AGloamSmartObject>(Actor);
    if (!SmartObject) continue;
    // Must come before the remapping. Serialize works on the instances themselves, so without
    // copies it would change the references of the content's instances too.
    SmartObject->TakeOwnConfigDataInstances();
    for (UGSOConfigDataInstance* Instance : SmartObject->mConfigDataInstanceList) {
      if (Instance) Instance->Serialize(Remap);
    }
  }
}
}  // namespace

void RegisterSmartObjectPlacement() { GPopulateLevelHook.AddPermanent(&TakePlacedInstances); }

// The first entry in list order that matches by identifier or name wins. None is refused at the
// start because it would otherwise match an entry whose name was never set.
UActorComponent* AGloamSmartObject::FindComponentByName(FName _DescriptorName) const {
  if (_DescriptorName.IsNone()) return nullptr;
  for (const FGloamSOComponentEntry& Entry : mComponentList) {
    if (Entry.mComponent && (Entry.mIdentifier == _DescriptorName || Entry.mName == _DescriptorName)) return Entry.mComponent;
  }
  return nullptr;
}

// The socket is resolved before anything is changed, so on FALSE the contained object has not been
// moved or attached.
UBOOL AGloamSmartObject::AttachContainedObject(AActor* _Object, FName _Socket, UPrimitiveComponent* _Mesh) {
  if (!_Object || _Socket.IsNone()) return FALSE;
  FVector Location, Scale;
  FRotator Rotation;
  if (!GetSocketWorldTransform(_Socket, _Mesh, Location, Rotation, Scale)) return FALSE;
  // The socket's scale is read but not passed on: the contained object is shown at scale 1. It is
  // moved into place before SetBase, so the attachment starts from the socket's position and
  // rotation.
  _Object->DrawScale = 1.f;
  _Object->SetLocation(Location);
  _Object->SetRotation(Rotation);
  // A skeletal mesh carries it on the socket's bone; a static one as a whole.
  auto* Skeletal = Cast<USkeletalMeshComponent>(_Mesh);
  _Object->SetBase(this, FVector(0.f, 0.f, 1.f), TRUE, Skeletal, Skeletal ? _Socket : FName());
  return TRUE;
}

// mPooledParticleKeys and mPooledParticles are parallel arrays, with key i belonging to component
// i. Unregistering first keeps a key from appearing twice, so registering it again replaces the
// former component. That component is only forgotten here, not stopped.
void AGloamSmartObject::RegisterPooledParticle(FName _Key, UParticleSystemComponent* _Component) {
  UnregisterPooledParticle(_Key);
  mPooledParticleKeys.AddItem(_Key);
  mPooledParticles.AddItem(_Component);
}

UParticleSystemComponent* AGloamSmartObject::FindPooledParticle(FName _Key) const {
  const INT Index = mPooledParticleKeys.FindItemIndex(_Key);
  return Index == INDEX_NONE ? nullptr : mPooledParticles(Index);
}

void AGloamSmartObject::UnregisterPooledParticle(FName _Key) {
  const INT Index = mPooledParticleKeys.FindItemIndex(_Key);
  if (Index == INDEX_NONE) return;
  // The same index leaves both arrays, otherwise the keys after it would point at their
  // neighbours' components.
  mPooledParticleKeys.Remove(Index);
  mPooledParticles.Remove(Index);
}

// ----------------------------------------------------------------------------------------------
// Start of play and state records.

void AGloamSmartObject::OnSmartObjectInitialized(AGloamSmartObject* _SmartObject) {
  // Its own start of play only: another smart object's says nothing of this one's state.
  if (_SmartObject != this) return;
  // Reached as a listener during the system component's Initialize and directly from
  // StoreSavedState. With no pending record the pointer is null, and the object takes its default
  // state.
  ApplySavedState(mPendingStateRecord.get());
}

void AGloamSmartObject::ApplySavedState(const FSmartObjectStateRecord* _Record) {
  // The layers are first brought to one byte per group, since both branches below work on them by
  // index. With three groups, a list of one gains two zeros, and a list of five loses its last
  // two.
  const FSmartObjectStateRecord* Record = _Record;
  while (mInteractivityLayers.Num() < mGroups.Num()) mInteractivityLayers.AddItem(0);
  while (mInteractivityLayers.Num() > mGroups.Num()) mInteractivityLayers.Pop();
  // A record whose IsValid is unset counts as no record. WriteSavedState leaves the caller's
  // record untouched when there is nothing to save, so such records can come back here.
  if (Record && Record->IsValid) {
    // An object that is not movable keeps its placed transform, whatever the record says.
    if (bMovable) {
      Location = Record->Location;
      Rotation = Record->Rotation;
      ForceUpdateComponents(FALSE);
    }
    const UBOOL bRecordHidden = (Record->Flags & SORECORD_Hidden) != 0;
    if (bRecordHidden != (UBOOL)bHidden) SetHidden(bRecordHidden);
    // The saved value is range-checked before the cast, so a number outside the enumeration leaves
    // the collision type as it is.
    if (Record->CollisionType != CollisionType && Record->CollisionType < COLLIDE_MAX) {
      SetCollisionType((ECollisionType)Record->CollisionType);
    }
    // A record of fewer entries (an older definition) leaves the others cleared.
    for (INT i = 0; i < mInteractivityLayers.Num(); ++i) {
      mInteractivityLayers[i] = Record->ComponentStates.IsValidIndex(i) ? Record->ComponentStates[i] : 0;
    }
    for (const FGloamSOMeshGroup& Group : mGroups) {
      if (Group.mGroupFlags & SOGROUP_Targetable) SetInteractivityLayer(1, FALSE, FALSE, Group.mGroupName);
    }
    INT NextStatic = 0;
    INT NextSkeletal = 0;
    // Each kind of mesh has its own cursor, which moves on only when a state is loaded. For
    // indices {2, 5, 7} with 2 and 7 static and 5 skeletal, entry 2 takes static state 0, entry 5
    // skeletal state 0 and entry 7 static state 1. An index beyond the component list gives null
    // and is skipped.
    for (BYTE Index : Record->StateComponentIndices) {
      UActorComponent* Component = mComponentList.IsValidIndex(Index) ? mComponentList[Index].mComponent : nullptr;
      if (auto* Static = Cast<UStaticMeshComponent>(Component)) {
        if (Record->StaticMeshStates.IsValidIndex(NextStatic)) Static->LoadState(Record->StaticMeshStates[NextStatic++]);
      } else if (auto* Skeletal = Cast<USkeletalMeshComponent>(Component)) {
        if (Record->SkeletalMeshStates.IsValidIndex(NextSkeletal)) {
          Skeletal->LoadState(Record->SkeletalMeshStates[NextSkeletal++]);
        }
      }
    }
  } else {
    for (BYTE& Layers : mInteractivityLayers) Layers = 0;
    for (const FGloamSOMeshGroup& Group : mGroups) {
      if (Group.mGroupFlags & SOGROUP_Targetable) SetInteractivityLayer(0, TRUE, TRUE, Group.mGroupName);
    }
  }
  // Runs for both branches and comes last, so the probes are set up after a saved location has
  // been put back.
  SetupElementProbes();
}

void AGloamSmartObject::WriteSavedState(FSmartObjectStateRecord& _OutRecord, UBOOL _bCancelInteractions) {
  // A record not restored yet is handed back as it came.
  if (mPendingStateRecord) {
    _OutRecord = *mPendingStateRecord;
    return;
  }
  // Returning here leaves _OutRecord exactly as the caller passed it, so a caller can tell a
  // written record by its IsValid only if it started with that unset.
  if (!IsConstructionValid() || !mbSaveState || !mSystemComponent || !mSystemComponent->mbInitialized) return;
  FSmartObjectStateRecord Record;
  Record.Location = Location;
  Record.Rotation = Rotation;
  Record.Flags = bHidden ? (DWORD)SORECORD_Hidden : 0u;
  Record.CollisionType = CollisionType;
  Record.IsValid = 1;
  Record.ComponentStates = mInteractivityLayers;
  // Sent before the system states are saved, so whatever the event changes in them is part of the
  // record. Persistent records ask for it and checkpoint records do not.
  if (_bCancelInteractions) mSystemComponent->SendPersistencyEvent(0, 1, mComponentList);
  mSystemComponent->SaveSystemStates(Record.SystemStates);
  // Indices are bytes: entries past 255 keep no mesh state.
  for (INT i = 0; i < mComponentList.Num() && i <= 255; ++i) {
    UActorComponent* Component = mComponentList[i].mComponent;
    auto* Static = Cast<UStaticMeshComponent>(Component);
    auto* Skeletal = Cast<USkeletalMeshComponent>(Component);
    if (Static && Static->HasStateToSave()) {
      // Add returns the index of the new entry, and the mesh writes its state straight into it.
      Static->SaveState(Record.StaticMeshStates(Record.StaticMeshStates.Add()));
    } else if (Skeletal && Skeletal->HasStateToSave()) {
      Skeletal->SaveState(Record.SkeletalMeshStates(Record.SkeletalMeshStates.Add()));
    } else {
      continue;
    }
    // Reached only when a state was written above, so the number of indices equals the number of
    // static and skeletal states together. The loop stops at 255, so the cast to a byte loses
    // nothing.
    Record.StateComponentIndices.AddItem((BYTE)i);
  }
  _OutRecord = Record;
}

// Before the start of play this only parks a copy of the record, which the first stage later hands
// to the system component. Once the object is in play, it applies the record at once and drops the
// copy.
void AGloamSmartObject::StoreSavedState(const FSmartObjectStateRecord& _Record) {
  // Listeners added before this call are forgotten, so Initialize later notifies only this object
  // and those added after it.
  mInitListeners.Empty();
  mPendingStateRecord = std::make_unique<FSmartObjectStateRecord>(_Record);
  // A checkpoint loaded into the running map finds the object in play: its start of play will not
  // come again to restore it, so the record is restored now.
  if (mInitStage != SOSTAGE_Complete || !mSystemComponent || !mSystemComponent->mbInitialized) return;
  // Follows the order of the start of play: system values first, then the object's own state. A
  // failed read is only logged, and the rest of the record is still applied.
  if (_Record.IsValid && !mSystemComponent->LoadSystemStates(_Record.SystemStates)) {
    debugf(TEXT("%s: the saved values of its record did not read back whole"), *GetName());
  }
  OnSmartObjectInitialized(this);
  // If the record stayed, WriteSavedState would keep returning it in place of the object's current
  // state.
  mPendingStateRecord.reset();
}

// Both kinds of record share one layout and are restored the same way. They differ only in the
// flag passed when saving, which decides whether the persistency event is sent.
void AGloamSmartObject::CreatePersistentRecord(FSmartObjectStateRecord& _OutRecord) { WriteSavedState(_OutRecord, TRUE); }
void AGloamSmartObject::ApplyPersistentRecord(const FSmartObjectStateRecord& _Record) { StoreSavedState(_Record); }
void AGloamSmartObject::CreateCheckpointRecord(FSmartObjectStateRecord& _OutRecord) { WriteSavedState(_OutRecord, FALSE); }
void AGloamSmartObject::ApplyCheckpointRecord(const FSmartObjectStateRecord& _Record) { StoreSavedState(_Record); }

// ----------------------------------------------------------------------------------------------
// Baking.

void AGloamSmartObject::CopyDescriptorValues(UGSOComponentInstanceDescriptor* _Target, const UGSOComponentDescriptor* _Source) {
  // The name is copied for any pair of descriptors, while settings are copied only when source and
  // target belong to the same family. A source of another family therefore changes nothing but the
  // name, and a null on either side changes nothing at all.
  if (!_Target || !_Source) return;
  _Target->mNameId = _Source->mNameId;
  // An exposed descriptor overrides by its name alone.
  if (_Source->IsA(UGSOComponentExposedDescriptor::StaticClass())) return;
  if (auto* Audio = Cast<UGSOComponentInstanceAudioDescriptor>(_Target)) {
    if (const auto* From = Cast<UGSOComponentAudioDescriptor>(_Source)) {
      // The events stay the definition's: placements that play the same ones share an instance.
      Audio->mPlayEvent = From->mPlayEvent;
      Audio->mStopEvent = From->mStopEvent;
      Audio->mFadeTime = From->mFadeTime;
      Audio->mGameObjectName = From->mGameObjectName;
      Audio->mAttenuationScale = From->mAttenuationScale;
      Audio->mSoundParameters = From->mSoundParameters;
    }
  } else if (auto* Sensor = Cast<UGSOComponentInstanceElementalSensorDescriptor>(_Target)) {
    if (const auto* From = Cast<UGSOComponentElementalSensorDescriptor>(_Source)) Sensor->mSensorList = From->mSensorList;
  } else if (auto* Particle = Cast<UGSOComponentInstanceParticleSystemDescriptor>(_Target)) {
    if (const auto* From = Cast<UGSOComponentParticleSystemDescriptor>(_Source)) {
      Particle->mTemplate = From->mParticle;
      Particle->mSocketName = From->mMeshNameToPlayOn;
    }
  } else if (auto* Config = Cast<UGSOComponentInstanceSystemConfigDescriptor>(_Target)) {
    // The array is copied, so BakeInstanceDefinition can trim the target's list for a variation
    // without altering the shared logic descriptor.
    if (const auto* From = Cast<UGSOComponentSystemDescriptor>(_Source)) Config->mConfigData = From->mConfigData;
  }
  // The other families (system, flame, FX event, light, lens flare, hit source, dynamic avoidance,
  // meshes) carry no overridable setting in their instance descriptors beyond the name.
}

// Gathers two separate things: InstanceData, the descriptors the components are built from, and
// InstanceDescriptors, the settings by which the pool shares definitions. mDefinition is only read
// here, and it is the caller that replaces it with the result.
UGloamSmartObjectInstanceDefinition* AGloamSmartObject::BakeInstanceDefinition(UGloamSODefinitionInstancePool* _Outer) {
  auto* Edition = Cast<UGloamSmartObjectEditionDefinition>(mDefinition);
  // What the components are built from: the definition's descriptors, then the exposed ones.
  TArray<UObject*> InstanceData;
  TArray<UGSOComponentDescriptor*> Descriptors;
  CollectDescriptors(Descriptors);
  for (UGSOComponentDescriptor* Descriptor : Descriptors) InstanceData.AddItem(Descriptor);
  for (UGSOComponentDescriptor* Descriptor : mExposedDescriptorList) InstanceData.AddItem(Descriptor);
  // Counts the emitters of all static mesh records, so two meshes with 2 and 3 emitters give 5.
  // Other kinds of built data add nothing.
  INT ElementCount = 0;
  for (UGSOBuiltDataInstance* Built : mBuiltDataInstances) {
    if (UGSOBuiltDataInstanceStaticMesh* Mesh = Cast<UGSOBuiltDataInstanceStaticMesh>(Built)) {
      ElementCount += Mesh->mElementEmitters.Num();
    }
  }

  // What the placed object overrides, in order: the effective descriptors, the meshes of the
  // breakable ones, the archetype's exposed descriptors, then its own.
  TArray<UGSOComponentDescriptor*> Overrides = Descriptors;
  for (UGSOComponentDescriptor* Descriptor : Descriptors) {
    if (const auto* Breakable = Cast<UGSOComponentBreakableMeshDescriptor>(Descriptor)) {
      if (Breakable->mNormalMesh) Overrides.AddItem(Breakable->mNormalMesh);
      if (Breakable->mBrokenMesh) Overrides.AddItem(Breakable->mBrokenMesh);
    }
  }
  // The archetype's descriptors go in ahead of the object's own, so where both name a component
  // the placement is handled last. An object that is its own archetype would otherwise add its
  // list twice.
  if (const auto* Archetype = Cast<AGloamSmartObject>(GetArchetype()); Archetype && Archetype != this) {
    Overrides.Append(Archetype->mExposedDescriptorList);
  }
  Overrides.Append(mExposedDescriptorList);
  // Disabled meshes are not built; next-generation-only lens flares only on those platforms.
  const UBOOL bNextGeneration = IsNextGenerationShaderPlatform(GetRHIShaderPlatform());
  // Runs backwards because entries are removed on the way. Null descriptors go too, which the loop
  // over Overrides below depends on, as it uses each one without a check.
  for (INT i = Overrides.Num() - 1; i >= 0; --i) {
    const UGSOComponentDescriptor* Descriptor = Overrides[i];
    const auto* Mesh = Cast<UGSOComponentBasicMeshDescriptor>(Descriptor);
    const auto* Flare = Cast<UGSOComponentLensFlareDescriptor>(Descriptor);
    if (!Descriptor || (Mesh && Mesh->mDisabled) || (Flare && Flare->mbNextGenerationOnly && !bNextGeneration)) Overrides.Remove(i);
  }

  // The system's instance descriptors: itself, and the configuration data it runs with. Equal
  // placements hand the pool equal ones and share one instance definition.
  UObject* DescriptorOuter = _Outer ? static_cast<UObject*>(_Outer) : UObject::GetTransientPackage();
  const UGSOComponentSystemDescriptor* Logic = Edition ? Edition->GetLogicDescriptor() : nullptr;
  auto* System = ConstructObject<UGSOComponentInstanceSystemDescriptor>(DescriptorOuter);
  auto* Config = ConstructObject<UGSOComponentInstanceSystemConfigDescriptor>(DescriptorOuter);
  CopyDescriptorValues(System, Logic);
  CopyDescriptorValues(Config, Logic);
  // A variation that names the configuration data it keeps runs with those only.
  const auto* Variation = Cast<UGloamSmartObjectVariationDefinition>(Edition);
  // An empty list of kept names means no restriction. With data A, B and C and kept names A and C,
  // only B is removed.
  if (Variation && Variation->mKeptConfigData.Num() > 0) {
    for (INT i = Config->mConfigData.Num() - 1; i >= 0; --i) {
      const UGSOConfigData* Data = Config->mConfigData[i];
      if (!Data || !Variation->mKeptConfigData.ContainsItem(Data->GetFName())) Config->mConfigData.Remove(i);
    }
  }
  // One instance descriptor per component name: a later override of a name refills it.
  TArray<UGSOComponentInstanceDescriptor*> PerName;
  // The first descriptor of a name decides the class of the instance descriptor. If the definition
  // and then the placement's exposed list both name the same lamp, one instance descriptor is made
  // and passed to CopyDescriptorValues twice; the exposed pass rewrites only its name, so the
  // definition's settings stay.
  for (UGSOComponentDescriptor* Descriptor : Overrides) {
    UClass* InstanceClass = Descriptor->GetInstanceDescriptorClass();
    if (!InstanceClass) continue;
    UGSOComponentInstanceDescriptor* Instance = nullptr;
    for (UGSOComponentInstanceDescriptor* Existing : PerName) {
      if (Existing->mNameId == Descriptor->mNameId) Instance = Existing;
    }
    if (!Instance) {
      Instance = Cast<UGSOComponentInstanceDescriptor>(StaticConstructObject(InstanceClass, DescriptorOuter));
      if (!Instance) continue;
      PerName.AddItem(Instance);
    }
    CopyDescriptorValues(Instance, Descriptor);
  }
  TArray<UGSOComponentInstanceDescriptor*> InstanceDescriptors;
  // The order is fixed: system, configuration, then one per name in order of first appearance.
  // Equal placements thus hand the pool their descriptors in the same order.
  InstanceDescriptors.AddItem(System);
  InstanceDescriptors.AddItem(Config);
  InstanceDescriptors.Append(PerName);
  UGloamSODefinitionInstancePool* Pool = _Outer;
  // Without a game there is no pool to share through: a pool of its own, in the transient package.
  if (!Pool) Pool = ConstructObject<UGloamSODefinitionInstancePool>(UObject::GetTransientPackage());
  // The pool may answer with an instance that other placements already use. Passing this object
  // records it as a user, which the Release in BeginDestroy later undoes.
  UGloamSmartObjectInstanceDefinition* Instance = Pool->GetInstanceDefinition(this, mDefinition, InstanceDescriptors, &InstanceData);
  Instance->mElementCount = ElementCount;
  return Instance;
}
