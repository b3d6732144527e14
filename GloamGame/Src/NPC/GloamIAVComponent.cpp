/*
 * Holds many static mesh instances in one component, spawns them as pooled mesh components and
 * gives them collision through bodies and handles per instance. Instances point by index into
 * shared tables of meshes, physics entries, display settings and listeners, so dropping a table
 * row means remapping them. Bodies, handles and spawned components run parallel to Instances, and
 * a change of that array has to be followed by RefreshBodySlots and then RefreshHandles. PostLoad
 * first removes unusable instances and completes transforms and boxes, then registers the rest.
 * The actor owns the render data that its components share and frees it once the rendering thread
 * has let go.
 */
#include "GloamIAVComponent.h"

#include "GloamGameInfo.h"
#include "GloamIAVSceneProxy.h"
#include "GloamMassiveIAVManager.h"
#include "CollisionCandidates.h"
#include "PhysXIntegration.h"
#include "PhysicsObject.h"
#include "RenderingThread.h"
#include "RigidBodyPhysics.h"
#include "TraceCollisionMeshUsage.h"
#include "UnArchive.h"
#include "UnClassBuilder.h"
#include "UnCoreGlobals.h"
#include "UnEngine.h"
#include "UnCommandLine.h"
#include "UnInstanceRegistry.h"
#include "UnPhysicsAsset.h"
#include "UnMaterial.h"
#include "UnObjPackage.h"
#include "UnShaderPlatform.h"
#include "UnStaticMeshComponent.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"

namespace {

// Licensee versions of the component's stored data.
constexpr INT IAVVER_RegistryTable = 59;
constexpr INT IAVVER_CookedBlock = 60;
constexpr INT IAVVER_CurrentGenerationData = 90;

UBOOL IsCurrentGenerationRenderer() { return IsNextGenerationShaderPlatform(GetRHIShaderPlatform()); }

// Cooked content: its instances come finished, and each has its own body.
UBOOL IsCookedGame() { return GUseSeekFreeLoading && !GIsEditor; }

// Keeps the table's entries that Used marks, and gives the old index of each its new one.
template <class T> void CompactTable(TArray<T>& _Table, const TArray<UBOOL>& _Used, TArray<INT>& _Remap) {
  _Remap.Empty();
  TArray<T> Kept;
  for (INT Index = 0; Index < _Table.Num(); ++Index) {
    // Kept.Num() is the index that the entry is about to get, so it must be read before AddItem.
    // Marks of yes, no, yes give the remap 0, -1, 1.
    _Remap.AddItem(_Used(Index) ? Kept.Num() : -1);
    if (_Used(Index)) Kept.AddItem(_Table(Index));
  }
  _Table = Kept;
}

}  // namespace

// Looks at the mesh's own first material. Overrides in the entry do not make up for a missing one.
UBOOL FGloamIAVMeshEntry::IsValid() const { return Mesh && Mesh->LODModels.Num() > 0 && GetMaterial() != nullptr; }

UMaterialInterface* FGloamIAVMeshEntry::GetMaterial() const {
  return Mesh && Mesh->Materials.Num() > 0 ? Mesh->Materials(0) : nullptr;
}

void FGloamIAVInstance::UpdateTransform() {
  // Scale comes first, then rotation and translation. Transform is a stored result, so this has to
  // run again after a change of location, rotation or scale.
  Transform = FScaleMatrix(Scale3D) * FRotationTranslationMatrix(Rotation, Location);
}

// The renderer's generation picks between the two restricted kinds, and an unknown Availability
// value is available for neither.
UBOOL FGloamIAVInstance::IsAvailableFor(UBOOL _bCurrentGeneration) const {
  return Availability == IAVAVAIL_Every || (Availability == IAVAVAIL_OlderOnly && !_bCurrentGeneration) ||
         (Availability == IAVAVAIL_CurrentOnly && _bCurrentGeneration);
}

IMPLEMENT_STRUCT(FGloamIAVInstance, GloamGame) {
  PROPERTY(LocalBox, CPF_Edit);
  PROPERTY(Location, CPF_Edit);
  PROPERTY(Scale3D, CPF_Edit);
  PROPERTY(Rotation, CPF_Edit);
  PROPERTY(MeshIndex, CPF_Edit);
  PROPERTY(PhysicsIndex, CPF_Edit);
  PROPERTY(DisplayIndex, CPF_Edit);
  PROPERTY(ListenerIndex, CPF_Edit);
  PROPERTY(Availability, CPF_Edit);
}

IMPLEMENT_STRUCT(FGloamIAVLODMaterials, GloamGame) { PROPERTY(Materials, CPF_Edit); }

IMPLEMENT_STRUCT(FGloamIAVMeshEntry, GloamGame) {
  PROPERTY(Mesh, CPF_Edit);
  PROPERTY(Materials, CPF_Edit);
  PROPERTY(LODMaterials, CPF_Edit);
  PROPERTY(LightMapIndex, CPF_Edit);
  PROPERTY(DisplayFlags, CPF_Edit);
  PROPERTY(DisplayValues, CPF_Edit);
}

IMPLEMENT_STRUCT(FGloamIAVPhysicsEntry, GloamGame) {
  PROPERTY_INT(Flags, CPF_Edit);
  PROPERTY(RBChannel, CPF_Edit);
  PROPERTY(ResponseOverride, CPF_Edit);
  PROPERTY(MaterialOverride, CPF_Edit);
}

IMPLEMENT_STRUCT(FGloamIAVDisplaySettings, GloamGame) {
  PROPERTY(bAcceptsLights, CPF_Edit);
  PROPERTY(bCastShadow, CPF_Edit);
  PROPERTY_INT(Flags, CPF_Edit);
  PROPERTY(CullDistance, CPF_Edit);
  PROPERTY(Values, CPF_Edit);
}

IMPLEMENT_STRUCT(FGloamIAVSpawnListener, GloamGame) {
  PROPERTY(Object, CPF_Edit);
  PROPERTY_INT(Value, CPF_Edit);
}

IMPLEMENT_STRUCT(FGloamIAVSpawnListenerList, GloamGame) { PROPERTY(Listeners, CPF_Edit); }

IMPLEMENT_CLASS(UGloamIAVComponent) {
  PROPERTY(Instances, CPF_Edit);
  PROPERTY(MeshEntries, CPF_Edit);
  PROPERTY(PhysicsEntries, CPF_Edit);
  PROPERTY(DisplaySettings, CPF_Edit);
  PROPERTY(SpawnListeners, CPF_Edit);
  PROPERTY(Category, CPF_Edit);
  PROPERTY(InstanceBounds, CPF_Edit);
  PROPERTY_BOOL(bBatching, CPF_Edit);
  PROPERTY_BOOL(bRenderedThisFrame, CPF_Transient);
  PROPERTY(LastRenderedFrame, CPF_Transient);
}

void UGloamIAVComponent::UpdateBounds() {
  if (!InstanceBounds.IsValid) {
    Bounds = FBoxSphereBounds();
    return;
  }
  FVector Origin, Extent;
  InstanceBounds.GetCenterAndExtents(Origin, Extent);
  // The length of the extent reaches the box's corners, so the sphere encloses the box: an extent
  // of (3, 4, 0) gives a radius of 5.
  Bounds = FBoxSphereBounds(Origin, Extent, Extent.Size());
}

FPrimitiveSceneProxy* UGloamIAVComponent::CreateSceneProxy() {
  // Without instances there is nothing to draw, and no proxy is made.
  if (Instances.Num() == 0) return nullptr;
  UStaticMesh* Shared = GCurrentGameInfo ? GCurrentGameInfo->IAVSharedMesh : nullptr;
  UBOOL bDisplayFlag = FALSE;
  const AWorldInfo* Info = GetWorld() ? GetWorld()->GetWorldInfo() : nullptr;
  // Bit 0 of the category's flags is read here, on the game side, and handed to the proxy as a
  // plain value.
  if (Info) bDisplayFlag = (Info->GetMassiveIAVCategoryTable()[GetCategory()].DisplayFlags & 1u) != 0;
  return new FIAVSceneProxy(this, bBatching, Shared, bDisplayFlag);
}

// Searches from the most specific place to the least: the entry's list for this LOD, the entry's
// general list, then the mesh's own materials. A null in a list counts as not overridden and falls
// through to the next place.
UMaterialInterface* UGloamIAVComponent::GetInstanceMaterial(INT _Element, INT _LOD, INT _Instance) const {
  if (!Instances.IsValidIndex(_Instance)) return nullptr;
  const INT MeshIndex = Instances(_Instance).MeshIndex;
  if (!MeshEntries.IsValidIndex(MeshIndex)) return nullptr;
  const FGloamIAVMeshEntry& Entry = MeshEntries(MeshIndex);
  if (Entry.LODMaterials.IsValidIndex(_LOD)) {
    const TArray<UMaterialInterface*>& LODList = Entry.LODMaterials(_LOD).Materials;
    if (LODList.IsValidIndex(_Element) && LODList(_Element)) return LODList(_Element);
  }
  if (Entry.Materials.IsValidIndex(_Element) && Entry.Materials(_Element)) return Entry.Materials(_Element);
  if (Entry.Mesh && Entry.Mesh->Materials.IsValidIndex(_Element)) return Entry.Mesh->Materials(_Element);
  return nullptr;
}

UPhysicalMaterial* UGloamIAVComponent::GetInstancePhysicalMaterial(INT _Instance) const {
  // The first element of the first LOD speaks for the whole instance.
  UMaterialInterface* Material = GetInstanceMaterial(0, 0, _Instance);
  return Material ? Material->GetPhysicalMaterial() : nullptr;
}

void UGloamIAVComponent::SetInstanced(UBOOL _bInstanced) {
  FIAVSceneProxy* Proxy = static_cast<FIAVSceneProxy*>(GetSceneProxy());
  if (!Proxy) return;
  // With threaded rendering the proxy belongs to the rendering thread, so the change is queued as
  // a command. Without it, the proxy can be changed directly.
  if (GIsThreadedRendering) {
    ENQUEUE_UNIQUE_RENDER_COMMAND_TWOPARAMETER(SetInstanciatedCommand, FIAVSceneProxy*, Target, Proxy, UBOOL, bValue,
                                               _bInstanced, { Target->SetInstanced(bValue); });
  } else {
    Proxy->SetInstanced(_bInstanced);
  }
}

void UGloamIAVComponent::AssignBatchingIndices() {
  for (FGloamIAVMeshEntry& Entry : MeshEntries) {
    Entry.BatchingIndex = Entry.IsValid() ? 0 : FGloamIAVMeshEntry::BATCH_NotMergeable;
  }
}

// Reads the stored Transform, so UpdateTransform must have run for the instances before. An
// instance without a valid box still adds its origin.
void UGloamIAVComponent::RecomputeInstanceBounds() {
  InstanceBounds = FBox();
  for (const FGloamIAVInstance& Instance : Instances) {
    if (Instance.LocalBox.IsValid) InstanceBounds += Instance.LocalBox.TransformBy(Instance.Transform);
    else InstanceBounds += Instance.Transform.GetOrigin();
  }
}

UBOOL UGloamIAVComponent::IsInstanceValid(const FGloamIAVInstance& _Instance) const {
  // The indexes come from content: one past its table is as unusable as a missing mesh.
  if (!MeshEntries.IsValidIndex(_Instance.MeshIndex) || !PhysicsEntries.IsValidIndex(_Instance.PhysicsIndex) ||
      !DisplaySettings.IsValidIndex(_Instance.DisplayIndex)) {
    return FALSE;
  }
  // Having no listener is valid, but any other index has to lie inside the table.
  return _Instance.ListenerIndex == IAVLISTENER_None || SpawnListeners.IsValidIndex(_Instance.ListenerIndex);
}

// Cuts the component down to one renderer generation for good: instances of the other generation
// go first, then the other LOD data, then table rows that no remaining instance uses. The
// surviving instances are renumbered at the end.
void UGloamIAVComponent::StripForRendererGeneration(UBOOL _bCurrentGeneration) {
  for (INT Index = Instances.Num() - 1; Index >= 0; --Index) {
    // Running backwards makes RemoveSwap fit: the element moved into the gap comes from the end
    // and has already been tested.
    if (!Instances(Index).IsAvailableFor(_bCurrentGeneration)) Instances.RemoveSwap(Index);
  }
  for (FGloamIAVInstance& Instance : Instances) Instance.LODDataFor(!_bCurrentGeneration).Empty();
  TArray<UBOOL> UsedMeshes, UsedPhysics, UsedDisplays, UsedListeners;
  UsedMeshes.Init(FALSE, MeshEntries.Num());
  UsedPhysics.Init(FALSE, PhysicsEntries.Num());
  UsedDisplays.Init(FALSE, DisplaySettings.Num());
  UsedListeners.Init(FALSE, SpawnListeners.Num());
  // Marks are taken after the removal above, so rows used just by removed instances disappear.
  for (const FGloamIAVInstance& Instance : Instances) {
    if (UsedMeshes.IsValidIndex(Instance.MeshIndex)) UsedMeshes(Instance.MeshIndex) = TRUE;
    if (UsedPhysics.IsValidIndex(Instance.PhysicsIndex)) UsedPhysics(Instance.PhysicsIndex) = TRUE;
    if (UsedDisplays.IsValidIndex(Instance.DisplayIndex)) UsedDisplays(Instance.DisplayIndex) = TRUE;
    if (UsedListeners.IsValidIndex(Instance.ListenerIndex)) UsedListeners(Instance.ListenerIndex) = TRUE;
  }
  TArray<INT> MeshRemap, PhysicsRemap, DisplayRemap, ListenerRemap;
  CompactTable(MeshEntries, UsedMeshes, MeshRemap);
  CompactTable(PhysicsEntries, UsedPhysics, PhysicsRemap);
  CompactTable(DisplaySettings, UsedDisplays, DisplayRemap);
  CompactTable(SpawnListeners, UsedListeners, ListenerRemap);
  // An index outside its table has no new value. For meshes, physics and displays it stays as it
  // was, and as tables can only shrink, IsInstanceValid still rejects it: index 7 in a table of
  // three stays 7. For listeners it becomes IAVLISTENER_None.
  auto Remapped = [](const TArray<INT>& _Remap, BYTE _Index, BYTE _Otherwise) {
    return _Remap.IsValidIndex(_Index) && _Remap(_Index) >= 0 ? (BYTE)_Remap(_Index) : _Otherwise;
  };
  for (FGloamIAVInstance& Instance : Instances) {
    Instance.MeshIndex = Remapped(MeshRemap, Instance.MeshIndex, Instance.MeshIndex);
    Instance.PhysicsIndex = Remapped(PhysicsRemap, Instance.PhysicsIndex, Instance.PhysicsIndex);
    Instance.DisplayIndex = Remapped(DisplayRemap, Instance.DisplayIndex, Instance.DisplayIndex);
    Instance.ListenerIndex = Remapped(ListenerRemap, Instance.ListenerIndex, IAVLISTENER_None);
  }
}

// Keeps one body slot per instance in a cooked game and marks those that want a body. It creates
// none, which is left to InitComponentRBPhys.
void UGloamIAVComponent::RefreshBodySlots() {
  if (!IsCookedGame()) return;
  const INT Count = Instances.Num();
  while (mBodies.Num() > Count) mBodies.Pop().Release();
  while (mBodies.Num() < Count) mBodies.AddItem(FGloamIAVBodySlot());
  for (INT Index = 0; Index < Count; ++Index) {
    const FGloamIAVInstance& Instance = Instances(Index);
    const UBOOL bCollides = PhysicsEntries.IsValidIndex(Instance.PhysicsIndex) &&
                            (PhysicsEntries(Instance.PhysicsIndex).Flags & IAVPHYS_Collision) != 0 &&
                            MeshEntries.IsValidIndex(Instance.MeshIndex) && MeshEntries(Instance.MeshIndex).Mesh;
    FGloamIAVBodySlot& Slot = mBodies(Index);
    Slot.bRequested = bCollides;
    // A slot whose instance does not collide gives up a body it may still have.
    if (!bCollides) Slot.Release();
  }
}

void UGloamIAVComponent::InitComponentRBPhys(UBOOL /*_bFixed*/) {
  // The instances' bodies are the component's: it has none of its own.
  RefreshBodySlots();
  if (!IsCookedGame() || !GetWorld() || !CollideActors) return;
  for (INT Index = 0; Index < mBodies.Num(); ++Index) {
    FGloamIAVBodySlot& Slot = mBodies(Index);
    // Skipping filled slots lets this run repeatedly without making a second body for an instance.
    if (!Slot.bRequested || Slot.Body) continue;
    const FGloamIAVInstance& Instance = Instances(Index);
    // The mesh index needs no check here, because RefreshBodySlots set bRequested after checking
    // it.
    Slot.Body = CreateFixedInstanceBody(this, Index, MeshEntries(Instance.MeshIndex).Mesh, Instance.Transform,
                                        GetInstancePhysicalMaterial(Index));
    // The record is kept beside the body so that GetLiveBody can tell later whether the body still
    // exists.
    Slot.Record = Slot.Body ? GetBodyInstance(Slot.Body) : nullptr;
  }
}

void UGloamIAVComponent::TermComponentRBPhys(UObject* /*_Scene*/) {
  // Slots stay in place with bRequested set, so a later InitComponentRBPhys can make the bodies
  // again.
  for (FGloamIAVBodySlot& Slot : mBodies) Slot.Release();
}

// Gives each usable instance a mesh component, from the pool while it lasts and newly made after
// that. The generation is remembered so that ReleaseInstances can tell whether the components may
// go back.
void UGloamIAVComponent::SpawnInstances(TArray<UGloamIAVStaticMeshComponent*>& _Pool, INT _Generation) {
  mSpawnGeneration = _Generation;
  mSpawnedComponents.Reset();
  mSpawnedComponents.Reserve(Instances.Num());
  AGloamIAVActor* Actor = Cast<AGloamIAVActor>(GetOwner());
  const UBOOL bCurrent = IsCurrentGenerationRenderer();
  for (FGloamIAVInstance& Instance : Instances) {
    if (!Instance.IsAvailableFor(bCurrent) || !IsInstanceValid(Instance)) {
      // The null keeps this list parallel to Instances, so an index means the same in both.
      mSpawnedComponents.AddItem(nullptr);
      continue;
    }
    // Pop(FALSE) leaves the pool's memory allocated, because released components will refill it.
    UGloamIAVStaticMeshComponent* Spawned = _Pool.Num() > 0 ? _Pool.Pop(FALSE) : nullptr;
    if (!Spawned) {
      // Such a component lives in the transient package and is not saved. AddReferencedObjects
      // keeps it from being garbage collected.
      Spawned = ConstructObject<UGloamIAVStaticMeshComponent>(UObject::GetTransientPackage(), NAME_None, RF_Transient);
    }
    const FGloamIAVMeshEntry& Mesh = MeshEntries(Instance.MeshIndex);
    const FGloamIAVPhysicsEntry& Physics = PhysicsEntries(Instance.PhysicsIndex);
    const FGloamIAVDisplaySettings& Display = DisplaySettings(Instance.DisplayIndex);
    // Instances are placed in the world, not relative to their actor.
    Spawned->AbsoluteTranslation = 1;
    Spawned->AbsoluteRotation = 1;
    Spawned->AbsoluteScale = 1;
    Spawned->Translation = Instance.Location;
    Spawned->Rotation = Instance.Rotation;
    Spawned->Scale3D = Instance.Scale3D;
    // Points into the instance itself, so Instances must not be resized or reordered while its
    // components are spawned.
    Spawned->mInstanceLODData = &Instance.LODDataFor(bCurrent);
    Spawned->mIAVActor = Actor;
    Spawned->StaticMesh = Mesh.Mesh;
    Spawned->Materials = Mesh.Materials;
    const UBOOL bCollides = (Physics.Flags & IAVPHYS_Collision) != 0;
    // It collides as the instance's body handle does: blocking actors by the entry, lines and
    // boxes by the component.
    Spawned->CollideActors = bCollides ? 1 : 0;
    // Blocking actors takes both bits: an entry that has the block bit without the collision bit
    // blocks nothing.
    Spawned->BlockActors = bCollides && (Physics.Flags & IAVPHYS_BlockActors) ? 1 : 0;
    Spawned->BlockZeroExtent = BlockZeroExtent;
    Spawned->BlockNonZeroExtent = BlockNonZeroExtent;
    Spawned->BlockRigidBody = bCollides ? 1 : 0;
    Spawned->RBChannel = Physics.RBChannel;
    Spawned->CastShadow = Display.bCastShadow ? 1 : 0;
    mSpawnedComponents.AddItem(Spawned);
    // Attached after the fields are filled in, because attaching builds the scene and physics
    // state from them.
    if (Actor) Actor->AttachComponent(Spawned);
    if (Instance.ListenerIndex != IAVLISTENER_None) {
      for (const FGloamIAVSpawnListener& Listener : SpawnListeners(Instance.ListenerIndex).Listeners) {
        if (!Listener.Object || Listener.Object->IsPendingKill()) continue;
        // The cast goes from the object to an interface beside its class. Objects that do not
        // implement it are skipped.
        if (IGloamIAVSpawnListener* Target = dynamic_cast<IGloamIAVSpawnListener*>(Listener.Object)) {
          Target->OnIAVInstanceSpawned(Spawned, Listener.Value);
        }
      }
    }
  }
  // The proxy is told after the components exist, and ReleaseInstances clears the flag after they
  // are gone.
  SetInstanced(TRUE);
}

// Detaches the spawned components and hands them to _Released for reuse. Null places, left by
// skipped instances, are passed over.
void UGloamIAVComponent::ReleaseInstances(TArray<UGloamIAVStaticMeshComponent*>& _Released, INT _CurrentGeneration) {
  AActor* Actor = GetOwner();
  for (UGloamIAVStaticMeshComponent* Spawned : mSpawnedComponents) {
    if (!Spawned) continue;
    if (Actor) Actor->DetachComponent(Spawned);
    else Spawned->ConditionalDetach();
    // Comes after detaching, since it clears the mesh and the owner that the attached component
    // was using.
    Spawned->ResetForPool();
    // Components of an older generation belong to a world that went.
    if (mSpawnGeneration >= _CurrentGeneration) _Released.AddItem(Spawned);
  }
  mSpawnedComponents.Reset();
  SetInstanced(FALSE);
}

// Stores per-instance data behind the properties, in the order of Instances, which Super has to
// load first. Reading and writing share the same lines, so a change of layout needs a version
// check that holds for both.
void UGloamIAVComponent::Serialize(FArchive& _Ar) {
  Super::Serialize(_Ar);
  // Other archives, such as those that just collect references, have no use for this data.
  if (!_Ar.IsLoading() && !_Ar.IsSaving()) return;
  const INT Version = _Ar.LicenseeVer();
  // The cooked block starts with versions above 60, not at 60, and class templates never carry it.
  const UBOOL bHasCookedBlock = Version > IAVVER_CookedBlock && !IsTemplate();
  for (FGloamIAVInstance& Instance : Instances) {
    _Ar << Instance.OlderLODData;
    if (Version >= IAVVER_CurrentGenerationData) _Ar << Instance.CurrentLODData;
    if (bHasCookedBlock) _Ar << Instance.CookedData;
    // After an error the position in the archive means nothing, so reading stops and PostLoad
    // discards the instances.
    if (_Ar.IsError()) {
      mbDataDamaged = TRUE;
      return;
    }
  }
  // Older data ends here, and reading a table from it would run into whatever follows.
  if (Version < IAVVER_RegistryTable) return;
  if (_Ar.IsSaving()) {
    // Saving writes a count of 0 in place of the registry table, so saved data carries no indexes.
    INT Empty = 0;
    _Ar << Empty;
    return;
  }
  if (!FInstanceRegistry::SerializeIndexTable(_Ar, Instances.Num(), mRegistryIndexes)) mbDataDamaged = TRUE;
}

void UGloamIAVComponent::PostLoad() {
  Super::PostLoad();
  if (mbDataDamaged) {
    // What was read cannot be told from what was not: nothing of it is shown or spawned.
    Instances.Empty();
    mRegistryIndexes.Empty();
    return;
  }
  for (INT Index = Instances.Num() - 1; Index >= 0; --Index) {
    // Validity is settled before anything else, as the code below indexes MeshEntries without
    // checking.
    if (!IsInstanceValid(Instances(Index))) Instances.RemoveSwap(Index);
  }
  const UBOOL bCurrent = IsCurrentGenerationRenderer();
  // Content that is not cooked still needs its LOD data: the editor empties both lists, while a
  // game outside the editor copies the build that fits the renderer from the source component.
  if (!IsCookedGame()) {
    for (FGloamIAVInstance& Instance : Instances) {
      if (GIsEditor) {
        Instance.OlderLODData.Empty();
        Instance.CurrentLODData.Empty();
      } else if (Instance.SourceComponent) {
        // The source keeps its two builds as its first and second LOD data.
        Instance.LODDataFor(bCurrent) = bCurrent ? Instance.SourceComponent->LODDataSecond : Instance.SourceComponent->LODData;
      }
    }
    for (INT Index = Instances.Num() - 1; Index >= 0; --Index) {
      // Just uncooked content loses its instances without a mesh here. In a cooked game they stay,
      // and the later steps have to cope with a null mesh.
      if (!MeshEntries(Instances(Index).MeshIndex).Mesh) Instances.RemoveSwap(Index);
    }
  }
  for (FGloamIAVInstance& Instance : Instances) {
    if (!Instance.LocalBox.IsValid) {
      UStaticMesh* Mesh = MeshEntries(Instance.MeshIndex).Mesh;
      if (Mesh) Instance.LocalBox = Mesh->GetBounds();
    }
    Instance.UpdateTransform();
  }
  // Has to follow the loop above, which supplies the boxes and transforms that the bounds are made
  // of.
  if (!InstanceBounds.IsValid) RecomputeInstanceBounds();
  // Registration needs the final number of instances, so it waits until no more can be removed.
  FInstanceRegistry::Register(this, Instances.Num(), mRegistryIndexes);
  AssignBatchingIndices();
  // Body slots come before handles, because RefreshIAVHandle looks up the instance's slot.
  RefreshBodySlots();
  RefreshHandles();
}

// LOD data and spawned components are not among the declared properties, so the garbage collector
// learns of the objects they hold from here.
void UGloamIAVComponent::AddReferencedObjects(TArray<UObject*>& _ObjectArray) {
  Super::AddReferencedObjects(_ObjectArray);
  for (const FGloamIAVInstance& Instance : Instances) {
    for (const FStaticMeshComponentLODInfo& LOD : Instance.OlderLODData) LOD.AddReferencedObjects(_ObjectArray);
    for (const FStaticMeshComponentLODInfo& LOD : Instance.CurrentLODData) LOD.AddReferencedObjects(_ObjectArray);
  }
  for (UGloamIAVStaticMeshComponent* Spawned : mSpawnedComponents) {
    if (Spawned) _ObjectArray.AddItem(Spawned);
  }
}

// Leaves the registry first, then frees bodies and handles while the component is still intact for
// them. Super comes last.
void UGloamIAVComponent::BeginDestroy() {
  FInstanceRegistry::Unregister(this);
  TermComponentRBPhys(nullptr);
  mBodies.Empty();
  ReleaseHandles();
  Super::BeginDestroy();
}

// ----------------------------------------------------------------------------------------------

IMPLEMENT_CLASS(UGloamIAVStaticMeshComponent) {}

// A spawned component counts as gone as soon as its actor is, even if it is not marked itself.
UBOOL UGloamIAVStaticMeshComponent::IsPendingKillOrActorGone() const {
  if (mIAVActor && mIAVActor->IsPendingKillActor()) return TRUE;
  return IsPendingKill();
}

void UGloamIAVStaticMeshComponent::InitComponentRBPhys(UBOOL _bFixed) {
  // In a cooked game the bodies belong to UGloamIAVComponent, and a second one here would collide
  // twice. TermComponentRBPhys skips under the same condition, so the pair stays balanced.
  if (IsCookedGame()) return;
  Super::InitComponentRBPhys(_bFixed);
}

void UGloamIAVStaticMeshComponent::TermComponentRBPhys(UObject* _Scene) {
  if (IsCookedGame()) return;
  Super::TermComponentRBPhys(_Scene);
}

FPrimitiveSceneProxy* UGloamIAVStaticMeshComponent::CreateSceneProxy() { return new FGloamIAVStaticMeshSceneProxy(this); }

// Drops the pointers into the instance and its actor, which could otherwise dangle while the
// component waits in the pool. SpawnInstances sets these fields again on reuse.
void UGloamIAVStaticMeshComponent::ResetForPool() {
  mInstanceLODData = nullptr;
  mIAVActor = nullptr;
  StaticMesh = nullptr;
  Materials.Reset();
}

// ----------------------------------------------------------------------------------------------

void FGloamIAVRenderData::BeginInit() { mbInitialized = TRUE; }

// Puts a fence into the rendering commands, which shows when those queued before it are done.
// Further calls do nothing, so there is one fence per object.
void FGloamIAVRenderData::BeginRelease() {
  if (mbReleaseStarted) return;
  mbReleaseStarted = TRUE;
  mFence = new FRenderCommandFence();
  mFence->BeginFence();
}

// FALSE until BeginRelease has been called, even if the rendering thread never used the data.
UBOOL FGloamIAVRenderData::IsReleased() const { return mbReleaseStarted && (!mFence || mFence->GetNumPendingFences() == 0); }

FGloamIAVRenderData::~FGloamIAVRenderData() {
  // Blocks until the rendering thread has passed the fence, which must not be deleted while still
  // pending.
  if (mFence) mFence->Wait();
  delete mFence;
}

IMPLEMENT_CLASS(AGloamIAVActor) {
  PROPERTY(IAVComponent);
  PROPERTY(IAVComponents, CPF_Edit);
  PROPERTY(LightInteractionThreshold, CPF_Edit);
  PROPERTY(OverrideMaterial, CPF_Edit);
  PROPERTY_INT(mFlags, CPF_Edit);
}

AGloamIAVActor::AGloamIAVActor() {
  IAVComponent = CreateComponent<UGloamIAVComponent>(TEXT("IAVComponent0"));
  Components.AddItem(IAVComponent);
}

// Cleans the component list and makes sure that the actor's own component is in it. It changes
// nothing on a clean list, so Spawned, PostLoad and PostBeginPlay can all call it.
void AGloamIAVActor::SyncIAVComponents() {
  // The list names the actor's own first component once; its class's template never.
  for (INT Index = IAVComponents.Num() - 1; Index >= 0; --Index) {
    // Remove keeps the order of the others, unlike the RemoveSwap used for instances.
    if (!IAVComponents(Index) || IAVComponents(Index)->IsTemplate()) IAVComponents.Remove(Index);
  }
  if (IAVComponent && !IAVComponent->IsTemplate() && !IAVComponents.ContainsItem(IAVComponent)) {
    IAVComponents.Insert(0);
    IAVComponents(0) = IAVComponent;
  }
}

void AGloamIAVActor::Spawned() {
  Super::Spawned();
  SyncIAVComponents();
}

void AGloamIAVActor::PostLoad() {
  if (!IsTemplate()) {
    SyncIAVComponents();
    // One object is shared by the actor and its listed components. The actor owns it, and the
    // components just borrow the pointer.
    if (!mRenderData) mRenderData = new FGloamIAVRenderData();
    for (UGloamIAVComponent* Component : IAVComponents) {
      if (!Component) continue;
      // AddUniqueItem avoids listing a component twice, since the constructor has already added
      // the first one.
      Components.AddUniqueItem(Component);
      Component->mRenderData = mRenderData;
    }
    mRenderData->BeginInit();
  }
  // Called last, so that Super finds the complete list of components.
  Super::PostLoad();
}

void AGloamIAVActor::PostBeginPlay() {
  Super::PostBeginPlay();
  SyncIAVComponents();
  JoinGameManagers();
  // An actor that was not built marks the world as needing a rebuild.
  if (!IsBuilt()) {
    if (AWorldInfo* Info = GetWorld() ? GetWorld()->GetWorldInfo() : nullptr) Info->bMIAVNeedsRebuild = TRUE;
  }
}

void AGloamIAVActor::JoinGameManagers() {
  Super::JoinGameManagers();
  UGloamMassiveIAVManager* Manager = GetMassiveIAVManager();
  if (Manager && IsEnabled()) Manager->AddIAVActor(this);
  // Registered first, so that forcing spawns this actor's instances too.
  if (Manager && (Manager->IsForcingInstantiation() || ParseParam(appCmdLine(), TEXT("HRSS")))) {
    Manager->ForceInstantiation(TRUE);
  }
}

// Both PostScriptDestroyed and BeginDestroy come through here, so RemoveIAVActor has to accept an
// actor that it no longer holds.
void AGloamIAVActor::LeaveManager() {
  if (UGloamMassiveIAVManager* Manager = GetMassiveIAVManager()) Manager->RemoveIAVActor(this);
}

void AGloamIAVActor::PostScriptDestroyed() {
  LeaveManager();
  Super::PostScriptDestroyed();
}

void AGloamIAVActor::BeginDestroy() {
  LeaveManager();
  // Starts the release early, so that the rendering thread can finish while the garbage collector
  // waits on IsReadyForFinishDestroy.
  if (mRenderData) mRenderData->BeginRelease();
  Super::BeginDestroy();
}

// Polled by the garbage collector, which puts off FinishDestroy while this is FALSE. An actor
// without render data is ready at once.
UBOOL AGloamIAVActor::IsReadyForFinishDestroy() const { return !mRenderData || mRenderData->IsReleased(); }

void AGloamIAVActor::FinishDestroy() {
  for (UGloamIAVComponent* Component : IAVComponents) {
    // Components must not keep a pointer to data that is deleted below. One that has been given
    // other render data keeps it.
    if (Component && Component->mRenderData == mRenderData) Component->mRenderData = nullptr;
  }
  // Waits for the rendering thread when it has not let go yet.
  delete mRenderData;
  mRenderData = nullptr;
  Super::FinishDestroy();
}

void AGloamIAVActor::PreSave() {
  Super::PreSave();
  for (INT Index = IAVComponents.Num() - 1; Index >= 0; --Index) {
    UGloamIAVComponent* Component = IAVComponents(Index);
    // Empty or dying components are not worth saving. Running backwards keeps the indexes still to
    // be visited valid.
    if (!Component || Component->IsPendingKill() || Component->Instances.Num() == 0) IAVComponents.Remove(Index);
  }
  mScratchSources.Empty();
  mScratchIndexes.Empty();
}

// -- Body handles ---------------------------------------------------------------------------------

namespace {

// Gives null when either the instance or its entry index is out of range. The pointer leads into
// the table and is good until that table changes.
const FGloamIAVPhysicsEntry* PhysicsEntryOf(const UGloamIAVComponent& _Component, INT _Index) {
  if (!_Component.Instances.IsValidIndex(_Index)) return nullptr;
  const BYTE Entry = _Component.Instances(_Index).PhysicsIndex;
  return _Component.PhysicsEntries.IsValidIndex(Entry) ? &_Component.PhysicsEntries(Entry) : nullptr;
}

UStaticMesh* MeshOf(const UGloamIAVComponent& _Component, INT _Index) {
  if (!_Component.Instances.IsValidIndex(_Index)) return nullptr;
  const BYTE Entry = _Component.Instances(_Index).MeshIndex;
  return _Component.MeshEntries.IsValidIndex(Entry) ? _Component.MeshEntries(Entry).Mesh : nullptr;
}

// Handle bits 1, 4 and 5 are the physics entry's bits 2, 4 and 5.
void TakeEntryFlags(FPhysicsObject& _Handle, const FGloamIAVPhysicsEntry* _Entry) {
  constexpr DWORD Taken = PHYSOBJF_BlockActors | PHYSOBJF_CanStepUpOn | PHYSOBJF_CanBeFloor;
  // Cleared first, so that a bit which the entry no longer has also leaves the handle. Other flags
  // are untouched.
  _Handle.Flags &= ~Taken;
  if (!_Entry) return;
  if (_Entry->Flags & IAVPHYS_BlockActors) _Handle.Flags |= PHYSOBJF_BlockActors;
  if (_Entry->Flags & IAVPHYS_CanStepUpOn) _Handle.Flags |= PHYSOBJF_CanStepUpOn;
  if (_Entry->Flags & IAVPHYS_CanBeFloor) _Handle.Flags |= PHYSOBJF_CanBeFloor;
}

}  // namespace

FPhysicsObject* InitIAVHandle(FPhysicsObject& _Handle, UGloamIAVComponent* _Component, FGloamIAVInstance& _Instance,
                              URB_BodySetup* _BodySetup, UStaticMesh* _StaticMesh, INT _Index) {
  // The handle keeps the address of the transform, not a copy. RefreshHandles therefore sets it
  // again after Instances may have been reallocated.
  _Handle.Init(PHYSOBJKIND_IAVInstance, _Component, &_Instance.Transform);
  _Handle.Mesh = {_BodySetup, _StaticMesh, nullptr};
  _Handle.InstanceIndex = _Index;
  TakeEntryFlags(_Handle, _Component ? PhysicsEntryOf(*_Component, _Index) : nullptr);
  // The queries find it by the instance's own box.
  const FBox Box = _Instance.LocalBox.IsValid ? _Instance.LocalBox.TransformBy(_Instance.Transform)
                                              : FBox(_Instance.Location, _Instance.Location);
  // A world box from (0, 0, 0) to (2, 4, 4) gives the centre (1, 2, 2), the extent (1, 2, 2) and
  // the radius 3. Without a valid local box, the proxy shrinks to the instance's location.
  _Handle.ProxyOrigin = Box.GetCenter();
  _Handle.ProxyExtent = Box.GetExtent();
  _Handle.ProxyRadius = Box.GetExtent().Size();
  return &_Handle;
}

// Brings a handle back in line with the component: collision bits, mesh, body and entry flags.
// Handles whose component is of another class are left alone.
void RefreshIAVHandle(FPhysicsObject& _Handle) {
  const UGloamIAVComponent* Component = Cast<UGloamIAVComponent>(_Handle.Component);
  if (!Component) return;
  const INT Index = _Handle.InstanceIndex;
  // Asks for the live body, so a body that the scene has already released does not get into the
  // handle.
  void* const Body = Component->mBodies.IsValidIndex(Index) ? Component->mBodies(Index).GetLiveBody() : nullptr;
  // The component's collision bits (lines, boxes) as every record takes them.
  _Handle.Refresh();
  _Handle.Mesh.StaticMesh = MeshOf(*Component, _Handle.InstanceIndex);
  _Handle.Mesh.BodySetup = _Handle.Mesh.StaticMesh ? _Handle.Mesh.StaticMesh->BodySetup : nullptr;
  _Handle.Mesh.ComponentValue = Body;
  // Follows Refresh, so that the instance's own entry has the last word on these three bits.
  TakeEntryFlags(_Handle, PhysicsEntryOf(*Component, _Handle.InstanceIndex));
  if (Body) _Handle.Flags |= PHYSOBJF_HasBody;
}

void UGloamIAVComponent::RefreshHandles() {
  // Handles leave the registry before any is deleted, or it would keep pointers to freed memory.
  // The survivors and the new ones are added back at the end.
  RegisterHandles(FALSE);
  while (mHandles.Num() > Instances.Num()) delete mHandles.Pop();
  while (mHandles.Num() < Instances.Num()) mHandles.AddItem(nullptr);
  for (INT Index = 0; Index < Instances.Num(); ++Index) {
    const FGloamIAVPhysicsEntry* Entry = PhysicsEntryOf(*this, Index);
    UStaticMesh* Mesh = MeshOf(*this, Index);
    FPhysicsObject*& Handle = mHandles(Index);
    // An instance that does not collide or has no mesh keeps a null place, so handles stay
    // parallel to Instances. Deleting a null handle does nothing.
    if (!Entry || !(Entry->Flags & IAVPHYS_Collision) || !Mesh) {
      delete Handle;
      Handle = nullptr;
      continue;
    }
    if (!Handle) {
      Handle = new FPhysicsObject;
      InitIAVHandle(*Handle, this, Instances(Index), Mesh->BodySetup, Mesh, Index);
      // A body made before the handle (the component's own physics set-up) is the handle's.
      RefreshIAVHandle(*Handle);
    } else {
      // The instances may have moved in memory since.
      Handle->Transform = &Instances(Index).Transform;
      RefreshIAVHandle(*Handle);
    }
  }
  // A detached component keeps its handles out of the registry until Attach calls this again.
  if (IsAttached()) RegisterHandles(TRUE);
}

void UGloamIAVComponent::ReleaseHandles() {
  // Same order as in RefreshHandles: out of the registry first, then deleted.
  RegisterHandles(FALSE);
  for (FPhysicsObject* Handle : mHandles) delete Handle;
  mHandles.Empty();
}

void UGloamIAVComponent::RegisterHandles(UBOOL _bRegister) {
  FCollisionCandidateRegistry* Registry = GetCollisionCandidateRegistry(GetWorld());
  // Without a registry for the world there is nothing to join or leave.
  if (!Registry) return;
  for (FPhysicsObject* Handle : mHandles) {
    if (!Handle) continue;
    if (_bRegister) {
      Registry->AddCandidate(Handle);
    } else {
      Registry->RemoveCandidate(Handle);
    }
  }
}

void UGloamIAVComponent::Attach() {
  // Super goes first, because RefreshHandles registers the handles just when the component is
  // attached.
  Super::Attach();
  RefreshHandles();
}

void UGloamIAVComponent::Detach() {
  // Takes the handles out of the queries but keeps them allocated for a later Attach.
  RegisterHandles(FALSE);
  Super::Detach();
}

FPhysicsObject* UGloamIAVComponent::GetInstancePhysicsObject(INT _Index) const {
  // Null also stands for an instance that does not collide, so callers have to check the result
  // even for a valid index.
  return _Index >= 0 && _Index < mHandles.Num() ? mHandles(_Index) : nullptr;
}

// Asks the physics entry's override, then the mesh, then the engine's default, and stops at the
// first that has an answer for the channel.
UBOOL UGloamIAVComponent::GetInstanceChannelResponse(INT _Index, BYTE _Channel, UBOOL& _bInOutBlock,
                                                     UBOOL& _bOutIgnore) const {
  const FGloamIAVPhysicsEntry* Entry = PhysicsEntryOf(*this, _Index);
  if (Entry && UTraceCollisionMeshUsage::Lookup(Entry->ResponseOverride, _Channel, _bInOutBlock, _bOutIgnore)) return TRUE;
  const UStaticMesh* Mesh = MeshOf(*this, _Index);
  if (Mesh && UTraceCollisionMeshUsage::Lookup(Mesh->TraceCollisionMeshUsage, _Channel, _bInOutBlock, _bOutIgnore)) return TRUE;
  // Materials carry no kind here: the first of the engine's defaults answers.
  const UTraceCollisionMeshUsage* Default =
      GEngine && GEngine->DefaultTraceCollisionUsages.IsValidIndex(0) ? GEngine->DefaultTraceCollisionUsages[0] : nullptr;
  return UTraceCollisionMeshUsage::Lookup(Default, _Channel, _bInOutBlock, _bOutIgnore);
}

UObject* UGloamIAVComponent::GetInstanceMaterialOverride(INT _Index) const {
  const FGloamIAVPhysicsEntry* Entry = PhysicsEntryOf(*this, _Index);
  return Entry ? Entry->MaterialOverride : nullptr;
}

// A body counts while its record still names it. The scene can release a body on its own, and Body
// would then be a stale address, so other code should ask here and not read Body directly.
PxRigidActor* FGloamIAVBodySlot::GetLiveBody() const { return Body && Record && Record->BodyActor == Body ? Body : nullptr; }

// A live body is released in the normal way. If the scene got there first, just the record is let
// go. Clearing both pointers makes a second call harmless.
void FGloamIAVBodySlot::Release() {
  if (PxRigidActor* Live = GetLiveBody()) {
    ReleaseFixedInstanceBody(Live);
  } else if (Record) {
    // The scene released the body with itself and left its record to its owner.
    Record->RemoveFromRoot();
  }
  Body = nullptr;
  Record = nullptr;
}

// Makes the body of one instance on demand, provided that it has a handle with a body setup and
// the component collides in a world. An instance that already has a live body is left as it is.
void UGloamIAVComponent::CreateInstanceBody(INT /*_Value*/, INT _Index) {
  FPhysicsObject* Handle = GetInstancePhysicsObject(_Index);
  if (!Handle || !Handle->Mesh.BodySetup || !GetWorld() || !CollideActors) return;
  while (mBodies.Num() < Instances.Num()) mBodies.AddItem(FGloamIAVBodySlot());
  FGloamIAVBodySlot& Slot = mBodies(_Index);
  if (Slot.GetLiveBody()) return;
  Slot.Body = CreateFixedInstanceBody(this, _Index, Handle->Mesh.StaticMesh, Instances(_Index).Transform,
                                      GetInstancePhysicalMaterial(_Index));
  Slot.Record = Slot.Body ? GetBodyInstance(Slot.Body) : nullptr;
  if (!Slot.Body) return;
  // The handle repeats what the slot knows, so both have to be updated together.
  // DestroyInstanceBody undoes the same two fields.
  Handle->Mesh.ComponentValue = Slot.Body;
  Handle->Flags |= PHYSOBJF_HasBody;
}

void UGloamIAVComponent::DestroyInstanceBody(INT /*_Value*/, INT _Index) {
  FPhysicsObject* Handle = GetInstancePhysicsObject(_Index);
  if (!Handle || !mBodies.IsValidIndex(_Index)) return;
  // The slot and its place stay, so CreateInstanceBody can fill it again later.
  mBodies(_Index).Release();
  Handle->Mesh.ComponentValue = nullptr;
  Handle->Flags &= ~PHYSOBJF_HasBody;
}
