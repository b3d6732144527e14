/*
 * Turns a spawn point's definition type into a package name and two object names, finds the
 * skinning and animation definitions in that package, and shows the result on the owning spawner's
 * preview mesh. Refresh finishes at once when the package is already in memory; otherwise it
 * registers with the async package registry and OnPackageLoaded completes the work. The Registered
 * bit in mLoadFlags and the Resolved bit in mResolveFlags carry the state between the two, and
 * IsReady reads both.
 */
#include "WaypointAttribute_SpawnPoint.h"

#include "GloamNPCDefinitionPackages.h"
#include "GloamNPCSkinningBuilder.h"
#include "GloamNPCSkinningDefinition.h"
#include "UnClassBuilder.h"
#include "UnCoreGlobals.h"
#include "UnObjPackage.h"
#include "UnSkeletalMeshComponent.h"
#include "WaypointNPCSpawner.h"

IMPLEMENT_ENUM(ENPCDefinitionType, GloamGame, "NPCDT_None", "NPCDT_Guard", "NPCDT_MAX")

IMPLEMENT_CLASS(UWaypointAttribute_SpawnPoint) {
  IMPLEMENTS(IAsyncLoadingInterface);
  PROPERTY_ENUM(mDefinitionType, ENPCDefinitionType, CPF_Edit);
  PROPERTY(mSkinningOptions, CPF_Edit);
  PROPERTY_INT(mSkinningFlags, CPF_Edit);
  PROPERTY(mSkinningDefinition, CPF_Edit);
  PROPERTY(mAnimationDefinition, CPF_Edit);
  PROPERTY_CLASS(mDefinitionPackagesClass, UGloamNPCDefinitionPackagesBase, CPF_Edit);
  // Transient, like the names and resolve flags below: this state is worked out again by Refresh
  // or GetPackageName instead of being saved.
  PROPERTY_INT(mLoadFlags, CPF_Transient);
  PROPERTY(mSkinningDefinitionName, CPF_Transient);
  PROPERTY(mAnimationDefinitionName, CPF_Transient);
  PROPERTY_INT(mResolveFlags, CPF_Transient);
  PROPERTY(mBarkAssetDBs, CPF_Transient);
  PROPERTY(mSpawnDelay, CPF_Edit);
  PROPERTY_BOOL(mArmed, CPF_Edit);
  PROPERTY_BOOL(mRequested, CPF_Transient);
}

IMPLEMENT_CLASS(UWaypointAttribute_SpawnPointNPCLite) {
  PROPERTY(mVoiceSet, CPF_Edit);
  PROPERTY(mPoseKey, CPF_Edit);
  PROPERTY(mNoticeRadius, CPF_Edit);
  PROPERTY(mNoticeAngle, CPF_Edit);
  PROPERTY(mSightRange, CPF_Edit);
  PROPERTY(mSightAngle, CPF_Edit);
  PROPERTY_INT(mSpawnFlags, CPF_Edit);
  PROPERTY(mObstacleRadius, CPF_Edit);
  PROPERTY_INT(mObstacleFlags, CPF_Edit);
  PROPERTY(mGroupSize, CPF_Edit);
  PROPERTY(mGroupSpacing, CPF_Edit);
}

// The list is read from the class default object, so no instance is created. An unset class or one
// outside the expected base gives null.
UGloamNPCDefinitionPackagesBase* UWaypointAttribute_SpawnPoint::GetDefinitionPackages() const {
  UClass* Class = mDefinitionPackagesClass;
  if (!Class || !Class->IsChildOf(UGloamNPCDefinitionPackagesBase::StaticClass())) return nullptr;
  return Cast<UGloamNPCDefinitionPackagesBase>(Class->GetDefaultObject());
}

AWaypointNPCSpawnerBase* UWaypointAttribute_SpawnPoint::GetOwnerSpawner() const {
  if (auto* Spawner = Cast<AWaypointNPCSpawnerBase>(GetOwnerObject())) return Spawner;
  return Cast<AWaypointNPCSpawnerBase>(GetOuter());
}

// Besides returning the package name, this overwrites the two definition name members that
// ResolveDefinitions reads later.
FString UWaypointAttribute_SpawnPoint::GetPackageName() {
  FString PackageName;
  if (!NamesDefinitionType()) return PackageName;
  if (!GetNPCDefinitionType(mDefinitionType, GetDefinitionPackages(), PackageName, mSkinningDefinitionName,
                            mAnimationDefinitionName)) {
    // Returns a fresh empty string, so nothing the failed lookup may have written to PackageName
    // reaches the caller.
    return FString();
  }
  return PackageName;
}

// True when no load is awaited or the awaited one has ended. It does not promise definitions:
// OnPackageLoaded sets Resolved even for a null package, which leaves both pointers null.
UBOOL UWaypointAttribute_SpawnPoint::IsReady() const {
  return !(mLoadFlags & SPAWNLOAD_Registered) || (mResolveFlags & SPAWNRESOLVE_Resolved);
}

void UWaypointAttribute_SpawnPoint::DropRegistration() {
  if (!(mLoadFlags & SPAWNLOAD_Registered)) return;
  FAsyncPackageRegistry::Get().Unregister(this);
  mLoadFlags &= ~SPAWNLOAD_Registered;
}

void UWaypointAttribute_SpawnPoint::ResolveDefinitions(UPackage* _Package) {
  // Without a package there is nothing to look in: a search outside it could find another NPC's.
  mSkinningDefinition = _Package && !mSkinningDefinitionName.IsEmpty()
                            ? FindObject<UGloamNPCSkinningDefinitionBase>(_Package, *mSkinningDefinitionName)
                            : nullptr;
  mAnimationDefinition = _Package && !mAnimationDefinitionName.IsEmpty()
                             ? FindObject<UGloamNPCAnimationDefinitionBase>(_Package, *mAnimationDefinitionName)
                             : nullptr;
}

void UWaypointAttribute_SpawnPoint::Refresh() {
  AWaypointNPCSpawnerBase* Spawner = GetOwnerSpawner();
  FString PackageName;
  if (NamesDefinitionType() &&
      GetNPCDefinitionType(mDefinitionType, GetDefinitionPackages(), PackageName, mSkinningDefinitionName,
                           mAnimationDefinitionName)) {
    // Set on the path without a load too; there Resolved is set as well, so IsReady still returns
    // true.
    mLoadFlags |= SPAWNLOAD_Registered;
    if (UPackage* Loaded = PackageName.IsEmpty() ? nullptr : FindObject<UPackage>(nullptr, *PackageName)) {
      // A load still asked for by an earlier type would later resolve over these definitions.
      FAsyncPackageRegistry::Get().Unregister(this);
      ResolveDefinitions(Loaded);
      mResolveFlags |= SPAWNRESOLVE_Resolved;
    } else {
      // Must be cleared before waiting for a new package, because OnPackageLoaded returns early
      // while this bit is set.
      mResolveFlags &= ~SPAWNRESOLVE_Resolved;
      // When the registry refuses the request no callback will come, so the bit is taken back;
      // otherwise IsReady would stay false.
      if (!FAsyncPackageRegistry::Get().Register(this, PackageName, FALSE)) mLoadFlags &= ~SPAWNLOAD_Registered;
    }
  } else {
    DropRegistration();
    mSkinningDefinition = nullptr;
    mAnimationDefinition = nullptr;
  }
  // Runs after every branch, also with both definitions null, so that clearing the type brings the
  // icon back in place of the mesh.
  if (GIsEditor && Spawner) PreviewOnSpawner(Spawner);
}

void UWaypointAttribute_SpawnPoint::OnPackageLoaded(UPackage* _Package) {
  // Ignores a notification that arrives after the definitions were settled, so it cannot replace
  // them.
  if (mResolveFlags & SPAWNRESOLVE_Resolved) return;
  FAsyncPackageRegistry::Get().Unregister(this);
  mResolveFlags |= SPAWNRESOLVE_Resolved;
  ResolveDefinitions(_Package);
  AWaypointNPCSpawnerBase* Spawner = GetOwnerSpawner();
  if (mSkinningDefinition && Spawner) PreviewOnSpawner(Spawner);
}

// Both pointers go together, since ResolveDefinitions took both from one package.
void UWaypointAttribute_SpawnPoint::OnPackageUnloaded(UPackage* /*_Package*/) {
  mSkinningDefinition = nullptr;
  mAnimationDefinition = nullptr;
}

void UWaypointAttribute_SpawnPoint::PreviewOnSpawner(AWaypointNPCSpawnerBase* _Spawner) {
  USkeletalMeshComponent* Mesh = _Spawner ? _Spawner->mPreviewMesh : nullptr;
  UPrimitiveComponent* Icon = _Spawner ? _Spawner->mIcon : nullptr;
  if (!Mesh || !Icon) return;
  // Emptied first, so a missing definition or one of another class does not leave the previous
  // NPC's mesh on show.
  Mesh->SetSkeletalMesh(nullptr);
  // The skinning step dresses full NPCs' definitions only.
  if (auto* Skinning = Cast<UGloamNPCSkinningDefinition>(mSkinningDefinition)) {
    // Slot 0 is used when restricted variants may be worn, slot 1 when they may not.
    const FName Variant = mSkinningOptions[CanWearRestrictedSkinningVariants() ? 0 : 1];
    ApplySkinningDefinition(Mesh, Skinning, nullptr, _Spawner, nullptr, Variant, (mSkinningFlags & SPAWNPOINT_SkinningFlag) != 0);
  }
  // Icon and mesh are opposites: with a definition the icon is hidden and the mesh shown, without
  // one the reverse.
  Icon->HiddenEditor = mSkinningDefinition != nullptr;
  Mesh->HiddenEditor = mSkinningDefinition == nullptr;
}

void UWaypointAttribute_SpawnPoint::BeginDestroy() {
  Super::BeginDestroy();
  // The registry must not keep calling an object that is being destroyed.
  DropRegistration();
}

void UWaypointAttribute_SpawnPointNPCLite::PostInitProperties() {
  Super::PostInitProperties();
  // Only the class default object is filled in, and only if it has no list yet; instances then
  // take the value from it as their default.
  if (HasAnyFlags(RF_ClassDefaultObject) && !mDefinitionPackagesClass) {
    mDefinitionPackagesClass = UGloamNPCDefinitionPackagesLite::StaticClass();
  }
}
