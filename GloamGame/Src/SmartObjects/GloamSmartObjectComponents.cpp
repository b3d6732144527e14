// The engine components of a smart object: made from its definition's component descriptors,
// kept by name and by group, set up from the descriptors' collision and lighting settings and the
// cooked lighting data, and switched between static and dynamic lighting.
#include "Data/GSOComponentInstance.h"
#include "Data/GSOComponentSystemDescriptor.h"
#include "Data/GSOInteractionSlot.h"
#include "Data/GloamSmartObjectDataSystem.h"
#include "Data/GloamSmartObjectDefinition.h"
#include "GloamDrawTextSmartObjectComponent.h"
#include "GloamElements.h"
#include "GloamFlameComponent.h"
#include "GloamLightScatteringComponent.h"
#include "GloamNames.h"
#include "GloamNavigationObstacles.h"
#include "GloamSODoorObstacleComponent.h"
#include "GloamSmartObject.h"
#include "GloamSmartObjectServices.h"
#include "GloamSmartObjectSystemComponent.h"
#include "GSOLogicImplementor.h"
#include "GloamNPCFaceFXComponent.h"
#include "GloamSkeletalMeshComponent.h"
#include "UnCoreGlobals.h"
#include "UnDynamicLightEnvironment.h"
#include "UnLightComponent.h"
#include "UnShaderPlatform.h"
#include "UnSkeletalMeshComponent.h"
#include "UnStaticMeshComponent.h"

namespace {

// The mesh descriptor's entry flags: its own, and interactive when the player targets it.
DWORD EntryFlagsOf(const UGSOComponentDescriptor* _Descriptor) {
  // Descriptors that are not meshes fail the cast and keep their own flags alone. _Descriptor must
  // not be null, as it is dereferenced either way.
  const auto* Mesh = Cast<UGSOComponentBasicMeshDescriptor>(_Descriptor);
  return _Descriptor->mEntryFlags | (Mesh && Mesh->mTargetable ? (DWORD)SOENTRY_Interactive : 0u);
}

// The group a descriptor's entry stands for: a mesh's group, else its own name.
FName EntryGroupOf(const UGSOComponentDescriptor* _Descriptor) {
  const auto* Mesh = Cast<UGSOComponentBasicMeshDescriptor>(_Descriptor);
  // A mesh with the id Door01 and the group Door gives Door; with no group set it gives Door01.
  return Mesh && !Mesh->mGroupName.IsNone() ? Mesh->mGroupName : _Descriptor->mNameId;
}

// The first entry with the identifier wins, and null means there is none. The pointer leads into
// mComponentList, so it must not be kept across an add or remove on that list.
FGloamSOComponentEntry* FindEntry(AGloamSmartObject* _SmartObject, FName _Identifier) {
  for (FGloamSOComponentEntry& Entry : _SmartObject->mComponentList) {
    if (Entry.mIdentifier == _Identifier) return &Entry;
  }
  return nullptr;
}

// The mesh settings of the descriptor into its component: a variation's mesh goes into the
// component its template's mesh built.
void ApplyMeshAsset(const UGSOComponentBasicMeshDescriptor* _Descriptor, UActorComponent* _Component) {
  if (auto* Static = Cast<UGSOComponentStaticMeshDescriptor>(_Descriptor)) {
    auto* Mesh = Cast<UStaticMeshComponent>(_Component);
    // A descriptor without a mesh asset leaves the component's present mesh in place, and so does
    // a component of another type.
    if (Mesh && Static->mMesh) Mesh->StaticMesh = Static->mMesh;
  } else if (auto* Skeletal = Cast<UGSOComponentSkeletalMeshDescriptor>(_Descriptor)) {
    auto* Mesh = Cast<USkeletalMeshComponent>(_Component);
    if (Mesh && Skeletal->mMesh) Mesh->SkeletalMesh = Skeletal->mMesh;
  }
}

void AddBuiltComponent(AGloamSmartObject* _SmartObject, FName _Identifier, FName _Group, UActorComponent* _Component,
                       DWORD _Flags) {
  // Callers pass the result of a construction straight in, so a disabled or failed mesh ends here
  // with no entry in either list.
  if (!_Component) return;
  FGloamSOComponentEntry Entry;
  Entry.mName = _Group;
  Entry.mIdentifier = _Identifier;
  Entry.mComponent = _Component;
  Entry.mFlags = _Flags;
  // Both lists must hold the component: mComponentList serves the lookups by name, and
  // mCreatedComponents records what was made for this object. RemoveDisabledGroups takes a mesh
  // out of both again.
  _SmartObject->mComponentList.AddItem(Entry);
  _SmartObject->mCreatedComponents.AddItem(_Component);
}


// W1, W2 and W3 bits of the engine's primitive flag words that the smart object writes.
constexpr DWORD W1_Render04 = 1u << 2;
constexpr DWORD W1_Render08 = 1u << 3;
constexpr DWORD W1_Render100 = 1u << 8;
constexpr DWORD W1_StaticLighting = 1u << 9;
constexpr DWORD W1_BaseSkeletal = 0x20000;
constexpr DWORD W1_StaticShadows = 1u << 23;
constexpr DWORD W1_LightingA = 1u << 24;
constexpr DWORD W1_LightEnvironmentB = 1u << 25;
constexpr DWORD W1_Render80 = 1u << 28;
constexpr DWORD W1_LightEnvironmentStatic = 1u << 30;
constexpr DWORD W1_LightEnvironmentDynamic = 1u << 31;
constexpr DWORD W2_StaticLighting = 1u << 2;
constexpr DWORD PRIMFLAGS3_DynamicOption = 1u << 1;

// The skeletal component's own flag bits the presets change.
constexpr DWORD SKELFLAG_2000 = 0x2000;
constexpr DWORD SKELFLAG_10000 = 0x10000;

// Any nonzero _bSet counts as set, so callers can pass a masked word such as Options &
// GSOMESHOPT_Update without turning it into 0 or 1.
void SetFlag(DWORD& _Word, DWORD _Bit, UBOOL _bSet) {
  if (_bSet) _Word |= _Bit;
  else _Word &= ~_Bit;
}

// Neither the object nor any outer is a class default object or an archetype.
UBOOL IsPlacedInstance(const UObject* _Object) {
  // The walk starts at the object itself and goes on through its outers, so an object with clear
  // flags still fails when it sits inside an archetype.
  for (const UObject* Object = _Object; Object; Object = Object->GetOuter()) {
    if (Object->HasAnyFlags(RF_ClassDefaultObject | RF_ArchetypeObject)) return FALSE;
  }
  return TRUE;
}

void ReattachComponent(UActorComponent* _Component) {
  // A component that is not attached has nothing to refresh, and null is accepted.
  if (_Component && _Component->IsAttached()) _Component->BeginDeferredReattach();
}

// Moves a mesh from static lighting to the light environment. Of the three environment bits in
// word 1 just the static one is left set; UpdateMeshComponentVisibility can later choose the
// dynamic one. W1_StaticLighting is not touched here.
void UseLightEnvironment(UPrimitiveComponent* _Mesh, UDynamicLightEnvironmentComponent* _Environment) {
  _Mesh->PrimitiveFlags2 &= ~W2_StaticLighting;
  _Mesh->PrimitiveFlags1 &= ~(W1_LightEnvironmentB | W1_LightEnvironmentDynamic);
  _Mesh->PrimitiveFlags1 |= W1_LightEnvironmentStatic;
  _Mesh->SetLightEnvironment(_Environment);
}

void UseStaticLighting(UPrimitiveComponent* _Mesh, BYTE _Mode) {
  _Mesh->PrimitiveFlags1 |= W1_StaticLighting;
  _Mesh->PrimitiveFlags2 |= W2_StaticLighting;
  // The shadow bit follows the mode: GSOLIGHTSHADOW_StaticWithEnvironment gets static lighting
  // with this bit cleared.
  SetFlag(_Mesh->PrimitiveFlags1, W1_StaticShadows, _Mode == GSOLIGHTSHADOW_Static);
}

// The W2 bits a collision preset sets and clears, and the skeletal flag bits.
struct FCollisionPresetRow {
  DWORD Set;
  DWORD Clear;
  DWORD SkeletalSet;
  DWORD SkeletalClear;
};
// A row is applied as (flags | Set) & ~Clear, and bits in neither column keep their value. Preset
// 4 on 0x1100 first gives 0x21100 and then, with 0x1000 cleared, 0x20100. No row has the same bit
// in Set and Clear, so the order of the two steps does not change the result.
FCollisionPresetRow GetCollisionPresetRow(BYTE _Preset) {
  switch (_Preset) {
    case 1:
    case 2: return {0x1100, 0x20000, SKELFLAG_2000 | SKELFLAG_10000, 0};
    case 3: return {0x81100, 0x20000, SKELFLAG_2000, SKELFLAG_10000};
    case 4: return {0x20100, 0x1000, 0, SKELFLAG_2000};
    // Also taken by preset 5, whose physics mode ApplyMeshSettings sets separately.
    default: return {0x20000, 0x1100, 0, SKELFLAG_2000 | SKELFLAG_10000};
  }
}

// A mesh descriptor's settings into a component: rendering options, the collision preset (placed
// objects only: templates keep theirs) and the reaction bits.
void ApplyMeshSettings(AGloamSmartObject* _SmartObject, const UGSOComponentBasicMeshDescriptor* _Descriptor,
                       UPrimitiveComponent* _Component) {
  const UBOOL bSkeletal = Cast<UGSOComponentSkeletalMeshDescriptor>(_Descriptor) != nullptr;
  if (!_Descriptor || _Descriptor->mDisabled || !_Component) return;
  // A basic mesh descriptor that is neither skeletal nor static changes nothing.
  if (!bSkeletal && !Cast<UGSOComponentStaticMeshDescriptor>(_Descriptor)) return;
  const DWORD Options = _Descriptor->mMeshOptions;
  DWORD& W1 = _Component->PrimitiveFlags1;
  SetFlag(W1, W1_Render04, Options & GSOMESHOPT_Render04);
  SetFlag(W1, W1_Render08, Options & GSOMESHOPT_Render08);
  SetFlag(W1, W1_Render100, Options & GSOMESHOPT_Render100);
  SetFlag(W1, W1_Render80, Options & GSOMESHOPT_Render80);
  // Two descriptor options feed one component bit, and the shader platform picks which is read.
  // With just GSOMESHOPT_LightingA set, the bit ends up set on a next generation platform and
  // cleared on others.
  SetFlag(W1, W1_LightingA, Options & (IsNextGenerationShaderPlatform(GetRHIShaderPlatform()) ? GSOMESHOPT_LightingA : GSOMESHOPT_LightingB));
  SetFlag(_Component->PrimitiveFlags3, PRIMFLAGS3_UpdateOption, Options & GSOMESHOPT_Update);
  for (INT i = 0; i < 6; ++i) _Component->GameRenderValues[i] = (DWORD)_Descriptor->mRenderValues[i];
  for (INT i = 0; i < 8; ++i) _Component->GameRenderValues2[i] = (DWORD)_Descriptor->mRenderValues2[i];
  _Component->MeshOptionValue = _SmartObject->mMeshOptionValue;

  if (IsPlacedInstance(_SmartObject)) {
    const BYTE Preset = _Descriptor->mCollisionType;
    const FCollisionPresetRow Row = GetCollisionPresetRow(Preset);
    // What the preset leaves alone keeps the component's own setting.
    _Component->CaptureCollisionFlags();
    // Sits between the capture and ApplyCollisionFlags so that the preset goes on top of the
    // component's own setting and is complete when the flags are applied.
    _Component->PrimitiveFlags2 = (_Component->PrimitiveFlags2 | Row.Set) & ~Row.Clear;
    if (auto* Skeletal = Cast<USkeletalMeshComponent>(_Component)) {
      Skeletal->SkeletalFlags = (Skeletal->SkeletalFlags | Row.SkeletalSet) & ~Row.SkeletalClear;
    }
    // ApplyMeshLighting reads this bit: a bNoDelete actor marked here is no longer forced to
    // static lighting. The settings therefore have to be applied before the lighting.
    if (Preset == 2 || Preset == 3) _SmartObject->mGameActorFlags |= AActor::ACTORFLAG_PhysicsDriven;
    if (Preset == 3) {
      // Writes the field directly, whereas preset 5 goes through SetPhysics.
      _SmartObject->Physics = PHYS_RigidBody;
      // ApplyMeshBaseSettings writes 5 to the same field, so whichever of the two runs last
      // decides the channel.
      _Component->RBChannel = 6;
      // Its contacts reach the object's contact hook.
      _Component->bNotifyRigidBodyCollision = TRUE;
    } else if (Preset == 5) {
      _SmartObject->SetPhysics(PHYS_Interpolating, nullptr, FVector(0.f, 0.f, 1.f));
    }
    _Component->ApplyCollisionFlags();
    if (Options & GSOMESHOPT_Update) _SmartObject->SetSOTickingPriority(2);
  }

  const DWORD Flags = _SmartObject->mSmartObjectFlags;
  // The reaction bits are mirrored from the object, for templates as well as placed objects. A
  // later change to mSmartObjectFlags does not reach the component until the settings are applied
  // again.
  SetFlag(_Component->SmartObjectFlags, PRIMSO_BreakReaction, Flags & SOF_BreakReaction);
  SetFlag(_Component->SmartObjectFlags, PRIMSO_MoverReaction, Flags & SOF_PhysicsMoverReaction);
  SetFlag(_Component->SmartObjectFlags, PRIMSO_MonostaticReaction, Flags & SOF_MonostaticReaction);
}

// The mesh components of the object's basic-mesh descriptors, in descriptor order.
void CollectBasicMeshes(AGloamSmartObject* _SmartObject, TArray<UMeshComponent*>& _OutMeshes) {
  TArray<UGSOComponentBasicMeshDescriptor*> Descriptors;
  _SmartObject->CollectBasicMeshDescriptors(Descriptors);
  for (UGSOComponentBasicMeshDescriptor* Descriptor : Descriptors) {
    if (auto* Mesh = Cast<UMeshComponent>(_SmartObject->FindComponentByName(Descriptor->mNameId))) _OutMeshes.AddItem(Mesh);
  }
}

}  // namespace

// Builds the system component, then the debug text component, then one family after another from
// the template's descriptors in list order. It appends to the component, group and layer lists
// without emptying them, so it expects them to be empty.
void AGloamSmartObject::CreateComponents() {
  UGloamSmartObjectEditionDefinition* Edition = GetSmartObjectEditionDefinition(this);
  UGSOComponentSystemDescriptor* System = Edition ? Edition->GetLogicDescriptor() : nullptr;
  // Without an edition, a logic descriptor or an id in it, the component is still made, under the
  // name System.
  const FName SystemName = System && !System->mNameId.IsNone() ? System->mNameId : FName(TEXT("System"));

  auto* SystemComponent = ConstructObject<UGloamSmartObjectSystemComponent>(this, SystemName);
  // Its runtime objects, owned by the component.
  SystemComponent->CreateLogicImplementor(System ? System->mLogicImplementor : nullptr);
  SystemComponent->mDataSystem = ConstructObject<UGloamSmartObjectDataSystem>(SystemComponent);
  SystemComponent->mInteractionSlot = ConstructObject<UGSOInteractionSlot>(SystemComponent);
  // BindSystemComponent can find this pointer again by searching the component list.
  mSystemComponent = SystemComponent;
  AddBuiltComponent(this, SystemName, SystemName, SystemComponent, SOENTRY_NoSavedState);

  const FName DrawDebugName(TEXT("DrawDebug"));
  auto* DrawDebug = ConstructObject<UGloamDrawTextSmartObjectComponent>(this, DrawDebugName);
  SystemComponent->mDrawTextComponent = DrawDebug;
  AddBuiltComponent(this, DrawDebugName, DrawDebugName, DrawDebug, SOENTRY_NoSavedState);

  // The variation's own descriptors take effect through ApplyDescriptor only.
  UGloamSmartObjectTemplateDefinition* Template = GetSmartObjectTemplateDefinition(this);
  // An object without a template keeps just the two components made so far.
  if (!Template) return;
  for (UGSOComponentDescriptor* Descriptor : Template->mComponentDescriptorList) {
    if (!Descriptor) continue;
    const FName Name = Descriptor->mNameId;
    if (auto* Mesh = Cast<UGSOComponentBasicMeshDescriptor>(Descriptor)) {
      // For a disabled mesh the creation returns null, so neither a group nor an entry appears.
      // Otherwise the group is added during the creation and the entry after it.
      AddBuiltComponent(this, Name, EntryGroupOf(Mesh), CreateComponentForDescriptor(Mesh), EntryFlagsOf(Mesh));
    } else if (auto* Breakable = Cast<UGSOComponentBreakableMeshDescriptor>(Descriptor)) {
      if (UGSOComponentBasicMeshDescriptor* Normal = Breakable->mNormalMesh) {
        UPrimitiveComponent* Component = CreateComponentForDescriptor(Normal);
        // The new group carries the inner mesh's id, but the component is listed under the
        // breakable's id. The group is renamed to match, since RemoveDisabledGroups looks up the
        // entry by this name. Last() is the right group just when a component was made, hence the
        // test.
        if (Component) mGroups.Last().mDescriptorName = Name;
        AddBuiltComponent(this, Name, EntryGroupOf(Normal), Component, EntryFlagsOf(Normal));
      }
    } else if (auto* Reference = Cast<UGSOComponentTargetableMeshReferenceDescriptor>(Descriptor)) {
      // No component: one more targetable group over a mesh already built.
      for (INT i = 0; i < mGroups.Num(); ++i) {
        // Only groups built so far are searched, so the mesh has to come before its reference in
        // the descriptor list. A reference with no match adds nothing.
        if (mGroups[i].mDescriptorName != Reference->mTargetableMeshComponentId) continue;
        // Works on a copy, because adding to mGroups may move its elements. The copy keeps the
        // mesh component and the descriptor name.
        FGloamSOMeshGroup Group = mGroups[i];
        Group.mGroupName = Reference->mGroupName;
        // Replaces the flags instead of adding to them, so the copy does not inherit
        // SOGROUP_MainMesh from the mesh it refers to.
        Group.mGroupFlags = SOGROUP_NoHitAttribution | SOGROUP_Targetable;
        mGroups.AddItem(Group);
        mInteractivityLayers.AddItem(0);
        // Needed for the loop to end: the added group has the same descriptor name, so going on
        // would match the copy, add another, and so on.
        break;
      }
    } else if (Cast<UGSOComponentFlameDescriptor>(Descriptor)) {
      AddBuiltComponent(this, Name, Name, ConstructObject<UGloamFlameComponent>(this, Name), EntryFlagsOf(Descriptor));
    } else if (Cast<UGSOComponentLightScatterDescriptor>(Descriptor)) {
      AddBuiltComponent(this, Name, Name, ConstructObject<UGloamLightScatteringComponent>(this, Name), EntryFlagsOf(Descriptor));
    } else if (Cast<UGSOComponentPODescriptor>(Descriptor)) {
      AddBuiltComponent(this, Name, Name, ConstructObject<UGloamSOPathObjectComponent>(this, Name), EntryFlagsOf(Descriptor));
    } else if (auto* Avoidance = Cast<UGSOComponentDynamicAvoidanceDescriptor>(Descriptor)) {
      UKynapseObstacleComponent* Obstacle = nullptr;
      if (Avoidance->mDoor) {
        auto* Door = ConstructObject<UGloamSODoorObstacleComponent>(this, Name);
        Door->mbDoor = 1;
        Obstacle = Door;
      } else {
        Obstacle = ConstructObject<UKynapseObstacleComponent>(this, Name);
      }
      // From here both kinds of obstacle are filled through the base pointer with the same
      // settings.
      Obstacle->bStartEnabled = Avoidance->mStartEnabled;
      // The obstacle's own start enables it.
      Obstacle->bObstacleEnabled = 0;
      Obstacle->mObstacleLayer = Avoidance->mObstacleLayer;
      Obstacle->mOffset = Avoidance->mOffset;
      Obstacle->mCylinderRadius = Avoidance->mCylinderRadius;
      Obstacle->mCylinderSegmentLength = Avoidance->mCylinderSegmentLength;
      AddBuiltComponent(this, Name, Name, Obstacle, EntryFlagsOf(Descriptor));
    } else if (Cast<UGSOComponentElementalSensorDescriptor>(Descriptor)) {
      // Listed under this fixed name and not under the descriptor's id, so a lookup has to use
      // NAME_ElementProbe.
      const FName ProbeName(NAME_ElementProbe);
      AddBuiltComponent(this, ProbeName, ProbeName, ConstructObject<UGloamElementProbeComponent>(this, ProbeName),
                        EntryFlagsOf(Descriptor));
    } else if (UActorComponent* ComponentTemplate = Descriptor->mComponentTemplate) {
      // A family that builds no component of its own yet: a copy of the descriptor's template (the
      // system component is the one made above).
      if (ComponentTemplate->IsA(UGloamSmartObjectSystemComponent::StaticClass())) continue;
      // Reached by families not handled above. A flame or path object descriptor gets its fixed
      // class even when it has a component template.
      auto* Component = Cast<UActorComponent>(
          StaticConstructObject(ComponentTemplate->GetClass(), this, Name, RF_NoFlags, ComponentTemplate));
      AddBuiltComponent(this, Name, EntryGroupOf(Descriptor), Component, EntryFlagsOf(Descriptor));
    }
    // Audio, hit-source, particle-system and FX-event descriptors make no component: the system
    // component and the effects read the descriptors.
  }
}

// Makes the component and its mesh group, but leaves the entry for the returned mesh to the
// caller. Each null return comes before the group is added, so a failed mesh leaves no group
// behind.
UPrimitiveComponent* AGloamSmartObject::CreateComponentForDescriptor(UGSOComponentBasicMeshDescriptor* _Descriptor) {
  if (!_Descriptor || _Descriptor->mDisabled) return nullptr;
  const FName Name = _Descriptor->mNameId;
  UPrimitiveComponent* Component = nullptr;
  if (UActorComponent* ComponentTemplate = _Descriptor->mComponentTemplate) {
    // The component template takes precedence over the descriptor's mesh and FaceFX settings,
    // which are not read on this path. A template that is not a primitive gives null and ends the
    // creation.
    Component = Cast<UPrimitiveComponent>(
        StaticConstructObject(ComponentTemplate->GetClass(), this, Name, RF_NoFlags, ComponentTemplate));
  } else if (auto* Static = Cast<UGSOComponentStaticMeshDescriptor>(_Descriptor)) {
    auto* Mesh = ConstructObject<UStaticMeshComponent>(this, Name);
    Mesh->StaticMesh = Static->mMesh;
    Component = Mesh;
  } else if (auto* Skeletal = Cast<UGSOComponentSkeletalMeshDescriptor>(_Descriptor)) {
    USkeletalMeshComponent* Mesh = nullptr;
    if (Skeletal->mbFaceFX) {
      // A talking mesh: its face plays through a FaceFX component of its own.
      Mesh = ConstructObject<UGloamSkeletalMeshComponent>(this, Name);
      auto* FaceFX = ConstructObject<UGloamNPCFaceFXComponent>(this, FName(NAME_FaceFXComponent));
      FaceFX->SetMesh(Mesh);
      // Registered here because the caller lists only the mesh it gets back. AddComponentEntry
      // fills just the name list, so mCreatedComponents needs its own line.
      AddComponentEntry(FaceFX, FName(NAME_FaceFXComponent));
      mCreatedComponents.AddItem(FaceFX);
    } else {
      Mesh = ConstructObject<USkeletalMeshComponent>(this, Name);
    }
    Mesh->SkeletalMesh = Skeletal->mMesh;
    Component = Mesh;
  }
  if (!Component) return nullptr;
  FGloamSOMeshGroup Group;
  // The name is taken as it is and may be none, unlike the entry's group, where EntryGroupOf falls
  // back to the id.
  Group.mGroupName = _Descriptor->mGroupName;
  Group.mMeshComponent = Component;
  Group.mDescriptorName = Name;
  Group.mGroupFlags = (_Descriptor->mTargetable ? (DWORD)SOGROUP_Targetable : 0u) | (_Descriptor->mMainMesh ? (DWORD)SOGROUP_MainMesh : 0u);
  // mGroups and mInteractivityLayers run in parallel: index i in both belongs to the same group.
  // Code that adds or removes a group has to do the same to the other array.
  mGroups.AddItem(Group);
  // Its interactivity byte: no layer set yet.
  mInteractivityLayers.AddItem(0);
  return Component;
}

// Works on components that already exist: a descriptor whose id has no entry is skipped, so
// CreateComponents has to run first.
void AGloamSmartObject::ApplyDescriptor(UGSOComponentDescriptor* _Descriptor, UBOOL /*_bReattach*/) {
  if (!_Descriptor) return;
  FGloamSOComponentEntry* Entry = FindEntry(this, _Descriptor->mNameId);
  if (!Entry) return;
  if (Cast<UGSOComponentExposedDescriptor>(_Descriptor)) {
    // The entry's flags are replaced as a whole, not merged with the old ones.
    Entry->mFlags = _Descriptor->mEntryFlags;
    return;
  }
  if (auto* Mesh = Cast<UGSOComponentBasicMeshDescriptor>(_Descriptor)) {
    // The asset goes in before the settings. ApplyMeshDescriptor then finds the component again
    // through the descriptor's id.
    ApplyMeshAsset(Mesh, Entry->mComponent);
    ApplyMeshDescriptor(Mesh);
  } else if (auto* Breakable = Cast<UGSOComponentBreakableMeshDescriptor>(_Descriptor)) {
    ApplyMeshAsset(Breakable->mNormalMesh, Entry->mComponent);
    // The component is passed in directly because it is listed under the breakable's id;
    // ApplyMeshDescriptor would search for the inner mesh's id.
    ApplyMeshSettings(this, Breakable->mNormalMesh, Cast<UPrimitiveComponent>(Entry->mComponent));
  }
  // System, audio, hit-source, targetable-reference, particle, path-object, avoidance, sensor and
  // FX-event descriptors change nothing here.
}

void AGloamSmartObject::PrepareComponents() {
  if (!IsConstructionValid()) return;
  TArray<UGSOComponentDescriptor*> Descriptors;
  GetEffectiveDescriptors(Descriptors);
  for (UGSOComponentDescriptor* Descriptor : Descriptors) {
    FGloamSOComponentEntry* Entry = FindEntry(this, Descriptor->mNameId);
    // A missing entry or a component that is not a primitive gives null here, which
    // ApplyMeshBaseSettings turns into no change.
    auto* Component = Entry ? Cast<UPrimitiveComponent>(Entry->mComponent) : nullptr;
    if (auto* Mesh = Cast<UGSOComponentBasicMeshDescriptor>(Descriptor)) {
      ApplyMeshBaseSettings(Mesh, Component);
    } else if (auto* Breakable = Cast<UGSOComponentBreakableMeshDescriptor>(Descriptor)) {
      ApplyMeshBaseSettings(Breakable->mNormalMesh, Component);
      // Has to follow the base settings, which write channel 5, so that a breakable mesh ends with
      // 8. The disabled test is repeated because the call above returns early without reporting
      // it.
      if (Component && Breakable->mNormalMesh && !Breakable->mNormalMesh->mDisabled) Component->RBChannel = 8;
    }
  }
}

void BindSystemComponent(AGloamSmartObject* _SmartObject) {
  if (!_SmartObject) return;
  // Cleared first, so an object whose list holds no system component ends with null and not an old
  // pointer. The first match wins.
  _SmartObject->mSystemComponent = nullptr;
  for (const FGloamSOComponentEntry& Entry : _SmartObject->mComponentList) {
    if (auto* System = Cast<UGloamSmartObjectSystemComponent>(Entry.mComponent)) {
      _SmartObject->mSystemComponent = System;
      return;
    }
  }
}

// Copies stored lighting data into the components, matching each instance by ComponentId.
// Instances without an entry are skipped, and data is copied only when the instance and the
// component are of the same kind.
void ApplyBuiltData(AGloamSmartObject* _SmartObject) {
  if (!_SmartObject) return;
  for (UGSOBuiltDataInstance* Built : _SmartObject->mBuiltDataInstances) {
    if (!Built) continue;
    FGloamSOComponentEntry* Entry = FindEntry(_SmartObject, Built->ComponentId);
    if (!Entry) continue;
    auto* Light = Cast<UGSOBuiltDataInstanceLight>(Built);
    auto* LightComponent = Cast<ULightComponent>(Entry->mComponent);
    if (Light && LightComponent) {
      // The byte count comes from the source array, so BuiltLightingValues has to be at least that
      // large.
      appMemcpy(LightComponent->BuiltLightingValues, Light->LightValues, sizeof(Light->LightValues));
      // Reads the lowest bit alone: LightFlags 6 gives false and 7 gives true.
      LightComponent->bBuiltLightingFlag = (Light->LightFlags & 1) != 0;
      LightComponent->LightGuid = Light->mLightGuid;
      LightComponent->LightmapGuid = Light->mLightmapGuid;
    }
    auto* StaticMesh = Cast<UGSOBuiltDataInstanceStaticMesh>(Built);
    auto* StaticMeshComponent = Cast<UStaticMeshComponent>(Entry->mComponent);
    if (StaticMesh && StaticMeshComponent) {
      StaticMeshComponent->LODData = StaticMesh->LODData;
      StaticMeshComponent->LODDataSecond = StaticMesh->LODDataSecond;
      // A null reference keeps the component's own, while the LOD data and both values are
      // overwritten in any case.
      if (StaticMesh->BuiltReference) StaticMeshComponent->BuiltReference = StaticMesh->BuiltReference;
      StaticMeshComponent->BuiltValues[0] = StaticMesh->BuiltValues[0];
      StaticMeshComponent->BuiltValues[1] = StaticMesh->BuiltValues[1];
    }
    auto* SkeletalMesh = Cast<UGSOBuiltDataInstanceSkeletalMesh>(Built);
    auto* SkeletalMeshComponent = Cast<USkeletalMeshComponent>(Entry->mComponent);
    if (SkeletalMesh && SkeletalMeshComponent) {
      // The block is optional; without one the component keeps what it has.
      if (SkeletalMesh->DataBlock) SkeletalMeshComponent->BuiltDataBlock = *SkeletalMesh->DataBlock;
      if (SkeletalMesh->BuiltReference) SkeletalMeshComponent->BuiltReference = SkeletalMesh->BuiltReference;
      SkeletalMeshComponent->BuiltValues[0] = SkeletalMesh->BuiltValues[0];
      SkeletalMeshComponent->BuiltValues[1] = SkeletalMesh->BuiltValues[1];
    }
  }
}

void ApplyStaticMeshAttachments(AGloamSmartObject* /*_SmartObject*/) {
  // The link is the renderer's: a listed component is lit as part of its mesh. This engine draws
  // no lighting, so there is nothing to link yet.
}


// Compares the identifier, not the group name in mName: a mesh with the id Door01 in the group
// Door is found as Door01. The index holds until the list changes.
INT AGloamSmartObject::FindComponentIndex(FName _Name) const {
  for (INT i = 0; i < mComponentList.Num(); ++i) {
    if (mComponentList[i].mIdentifier == _Name) return i;
  }
  return INDEX_NONE;
}

// _OutName is left untouched when the component is not listed, so the caller should give it a
// starting value.
void AGloamSmartObject::GetComponentName(const UActorComponent* _Component, FName& _OutName) const {
  for (const FGloamSOComponentEntry& Entry : mComponentList) {
    if (Entry.mComponent == _Component) {
      _OutName = Entry.mIdentifier;
      return;
    }
  }
}

// Adds to the name list alone, without a test for null or for a name already present. A component
// that was also created for this object has to be put in mCreatedComponents by the caller.
void AGloamSmartObject::AddComponentEntry(UActorComponent* _Component, FName _Name) {
  FGloamSOComponentEntry Entry;
  Entry.mName = _Name;
  Entry.mIdentifier = _Name;
  Entry.mComponent = _Component;
  mComponentList.AddItem(Entry);
}

// Takes out the first entry with the name, and an unknown name does nothing. The component itself,
// its mesh group and its place in mCreatedComponents are not touched.
void AGloamSmartObject::RemoveComponentEntry(FName _Name) {
  const INT Index = FindComponentIndex(_Name);
  if (Index == INDEX_NONE) return;
  mComponentList.Remove(Index);
}

void AGloamSmartObject::ApplyMeshDescriptor(UGSOComponentBasicMeshDescriptor* _Descriptor) {
  if (!_Descriptor) return;
  // When no primitive has this id, null is passed on and ApplyMeshSettings returns without a
  // change.
  ApplyMeshSettings(this, _Descriptor, Cast<UPrimitiveComponent>(FindComponentByName(_Descriptor->mNameId)));
}

void AGloamSmartObject::ApplyMeshBaseSettings(UGSOComponentBasicMeshDescriptor* _Descriptor, UPrimitiveComponent* _Component) {
  if (!_Descriptor || _Descriptor->mDisabled || !_Component) return;
  const UBOOL bSkeletal = Cast<UGSOComponentSkeletalMeshDescriptor>(_Descriptor) != nullptr;
  if (!bSkeletal && !Cast<UGSOComponentStaticMeshDescriptor>(_Descriptor)) return;
  _Component->RBChannel = 5;
  _Component->RBEngineValue = 0;
  // Static meshes need just the two rigid body values; the rest is for skeletal ones.
  if (!bSkeletal) return;
  // This is the bit that collision presets 1 to 3 set, so running the base settings after a preset
  // would undo it.
  if (auto* Skeletal = Cast<USkeletalMeshComponent>(_Component)) Skeletal->SkeletalFlags &= ~0x2000u;
  // The value includes 0x1000, which the presets set or clear too, so a preset applied later has
  // the last word on it.
  _Component->PrimitiveFlags2 |= 0x1640;
  _Component->PrimitiveFlags1 |= W1_BaseSkeletal;
}

// Chooses the lighting for each enabled mesh. A mesh that is not a static mesh component uses the
// light environment whatever its mode, and a static mesh on a fixed actor uses static lighting.
// Otherwise the descriptor's mode decides, and a mode outside the three tested leaves the lighting
// flags as they were.
void AGloamSmartObject::ApplyMeshLighting(const TArray<UGSOComponentBasicMeshDescriptor*>& _Descriptors) {
  for (UGSOComponentBasicMeshDescriptor* Descriptor : _Descriptors) {
    if (!Descriptor || Descriptor->mDisabled) continue;
    auto* Mesh = Cast<UMeshComponent>(FindComponentByName(Descriptor->mNameId));
    if (!Mesh) continue;
    const BYTE Mode = Descriptor->mLightShadowStrategy;
    if ((Mode == GSOLIGHTSHADOW_Dynamic || Mode == GSOLIGHTSHADOW_StaticWithEnvironment) && !mLightEnvironment) {
      // Made when the first mesh asks for it and then shared by the object's other meshes. It goes
      // into mCreatedComponents but not into the name list, so it has no entry to look up.
      mLightEnvironment = ConstructObject<UDynamicLightEnvironmentComponent>(this);
      mCreatedComponents.AddItem(mLightEnvironment);
      AttachComponent(mLightEnvironment);
    }
    if (!Mesh->IsA(UStaticMeshComponent::StaticClass())) {
      UseLightEnvironment(Mesh, mLightEnvironment);
    } else if (bStatic || (bNoDelete && !(mGameActorFlags & ACTORFLAG_PhysicsDriven))) {
      // The mode matters here just for the shadow bit. A bNoDelete actor with collision preset 2
      // or 3 is physics driven and does not come this way unless it is also bStatic.
      UseStaticLighting(Mesh, Mode);
    } else if (Mode == GSOLIGHTSHADOW_Dynamic) {
      UseLightEnvironment(Mesh, mLightEnvironment);
    } else if (Mode == GSOLIGHTSHADOW_Static || Mode == GSOLIGHTSHADOW_StaticWithEnvironment) {
      UseStaticLighting(Mesh, Mode);
    }
    SetFlag(Mesh->PrimitiveFlags3, PRIMFLAGS3_DynamicOption, (mSmartObjectFlags & SOF_MeshOption) && Mode == GSOLIGHTSHADOW_Dynamic);
    // Read after the calls above because they may have just given the mesh its environment. A mesh
    // without one gets the neutral value 1.
    Mesh->LightEnvironmentValue = Mesh->LightEnvironment ? mLightEnvironmentValue : 1.f;
    if (GIsGame && Mesh->IsAttached()) ReattachComponent(Mesh);
  }
}

void AGloamSmartObject::RemoveDisabledGroups() {
  // Runs backwards so that removing group i does not shift the groups still to be visited.
  for (INT i = mGroups.Num() - 1; i >= 0; --i) {
    const UGSOComponentBasicMeshDescriptor* Descriptor = FindBasicMeshDescriptor(mGroups[i].mGroupName);
    if (!Descriptor || !Descriptor->mDisabled) continue;
    const FGloamSOMeshGroup Group = mGroups[i];
    // The component is dropped from the lists here, but not detached or destroyed.
    mCreatedComponents.RemoveItem(Group.mMeshComponent);
    for (INT k = mComponentList.Num() - 1; k >= 0; --k) {
      // For a breakable mesh both sides hold the breakable's id, because CreateComponents renamed
      // the group. The search stops after one entry.
      if (mComponentList[k].mIdentifier != Group.mDescriptorName) continue;
      mComponentList.Remove(k);
      break;
    }
    mGroups.Remove(i);
    // Keeps the layers in step with mGroups; the index test covers a layer array that is shorter.
    if (mInteractivityLayers.IsValidIndex(i)) mInteractivityLayers.Remove(i);
  }
}

// Changes lighting and not visibility: the basic meshes go over to the object's light environment,
// with _bMode choosing its dynamic or its static bit. RestoreMeshComponentLighting is the way
// back.
void AGloamSmartObject::UpdateMeshComponentVisibility(UBOOL _bMode) {
  if (!IsConstructionValid()) return;
  TArray<UMeshComponent*> Meshes;
  CollectBasicMeshes(this, Meshes);
  for (UMeshComponent* Mesh : Meshes) {
    // The environment bits are cleared first, so that exactly one of the dynamic and static bits
    // is set afterwards, whatever an earlier call chose.
    Mesh->PrimitiveFlags1 &= ~(W1_LightingA | W1_LightEnvironmentB | W1_LightEnvironmentStatic | W1_LightEnvironmentDynamic);
    Mesh->PrimitiveFlags2 &= ~W2_StaticLighting;
    Mesh->PrimitiveFlags1 |= (_bMode ? W1_LightEnvironmentDynamic : W1_LightEnvironmentStatic) | W1_LightingA;
    SetFlag(Mesh->PrimitiveFlags3, PRIMFLAGS3_DynamicOption, (mSmartObjectFlags & SOF_MeshOption) != 0);
    Mesh->LightEnvironmentValue = mLightEnvironmentValue;
    // The flags have changed in both cases, so a mesh that already has this environment is
    // re-attached explicitly to take them up.
    if (Mesh->LightEnvironment != mLightEnvironment) Mesh->SetLightEnvironment(mLightEnvironment);
    else ReattachComponent(Mesh);
    Mesh->bRenderParametersDirty = TRUE;
  }
  // Records the current state for the object. The early return above leaves it unset, as no mesh
  // was changed.
  mSmartObjectFlags |= SOF_DynamicLightingApplied;
}

// Puts the basic meshes on static lighting with static shadows, whatever strategy their
// descriptors name. No earlier flags are saved or brought back; ApplyMeshLighting is what follows
// the descriptors.
void AGloamSmartObject::RestoreMeshComponentLighting() {
  if (!IsConstructionValid()) return;
  TArray<UMeshComponent*> Meshes;
  CollectBasicMeshes(this, Meshes);
  for (UMeshComponent* Mesh : Meshes) {
    Mesh->PrimitiveFlags2 |= W2_StaticLighting;
    Mesh->PrimitiveFlags1 |= W1_StaticLighting | W1_StaticShadows | W1_LightingA;
    Mesh->PrimitiveFlags3 &= ~PRIMFLAGS3_DynamicOption;
    // The same neutral value that ApplyMeshLighting gives a mesh without an environment.
    Mesh->LightEnvironmentValue = 1.f;
    if (Mesh->LightEnvironment) Mesh->SetLightEnvironment(nullptr);
    else ReattachComponent(Mesh);
  }
  mSmartObjectFlags &= ~SOF_DynamicLightingApplied;
}
