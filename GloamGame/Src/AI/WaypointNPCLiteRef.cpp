/*
 * Finds a lite NPC's skinning and animation definitions for the chosen type, without saving them.
 * Refresh does all the resolving: PostLoad starts it, and OnPackageLoaded runs it again once a
 * requested package arrives. In mRefFlags, LoadPending marks a load still awaited, while
 * Registered tells BeginDestroy that there is a registration to undo.
 */
#include "WaypointNPCLiteRef.h"

#include "GloamNPCDefinitionPackages.h"
#include "GloamNPCSkinningDefinition.h"
#include "UnClassBuilder.h"
#include "UnObjPackage.h"
#include "WaypointAttribute_SpawnPoint.h"

IMPLEMENT_CLASS(AWaypointNPCLiteRef) {
  IMPLEMENTS(IAsyncLoadingInterface);
  PROPERTY(mSkinningDefinition, CPF_Transient);
  PROPERTY(mAnimationDefinition, CPF_Transient);
  PROPERTY_INT(mRefFlags, CPF_Transient);
  PROPERTY_CLASS(mDefinitionPackagesClass, UGloamNPCDefinitionPackagesBase, CPF_Edit);
  PROPERTY_ENUM(mDefinitionType, ENPCDefinitionType, CPF_Edit);
}

void AWaypointNPCLiteRef::PostInitProperties() {
  Super::PostInitProperties();
  if (HasAnyFlags(RF_ClassDefaultObject) && !mDefinitionPackagesClass) {
    mDefinitionPackagesClass = UGloamNPCDefinitionPackagesLite::StaticClass();
  }
}

UGloamNPCDefinitionPackagesBase* AWaypointNPCLiteRef::GetDefinitionPackages() const {
  UClass* Class = mDefinitionPackagesClass;
  if (!Class || !Class->IsChildOf(UGloamNPCDefinitionPackagesBase::StaticClass())) return nullptr;
  return Cast<UGloamNPCDefinitionPackagesBase>(Class->GetDefaultObject());
}

// Returns the package name of the matching entry, not the name of either definition. It is empty
// if no type is named or the list has no entry for it.
FString AWaypointNPCLiteRef::GetDefinitionName() const {
  if (!NamesDefinitionType()) return FString();
  const FGloamNPCDefinitionPackage* Entry = FindNPCDefinitionEntry(GetDefinitionPackages(), mDefinitionType);
  return Entry ? Entry->mPackageName : FString();
}

void AWaypointNPCLiteRef::Refresh() {
  // Cleared up front, so each early exit below, and the wait for a load, leaves null instead of
  // the previous type's definitions.
  mSkinningDefinition = nullptr;
  mAnimationDefinition = nullptr;
  FString PackageName, SkinningName, AnimationName;
  if (!NamesDefinitionType() ||
      !GetNPCDefinitionType(mDefinitionType, GetDefinitionPackages(), PackageName, SkinningName, AnimationName))
    return;
  if (UPackage* Loaded = PackageName.IsEmpty() ? nullptr : FindObject<UPackage>(nullptr, *PackageName)) {
    // Looked for in the package only: a search outside it could find another NPC's.
    mSkinningDefinition = SkinningName.IsEmpty() ? nullptr : FindObject<UGloamNPCSkinningDefinitionBase>(Loaded, *SkinningName);
    // Narrower than the skinning search: an animation definition that is not of the lite class is
    // not found and gives null.
    mAnimationDefinition = AnimationName.IsEmpty() ? nullptr : FindObject<UGloamNPCAnimationDefinitionLite>(Loaded, *AnimationName);
    // Registered is left as it is, so an earlier registration is still undone in BeginDestroy.
    mRefFlags &= ~NPCLITEREF_LoadPending;
    return;
  }
  if (FAsyncPackageRegistry::Get().Register(this, PackageName, FALSE)) mRefFlags |= NPCLITEREF_Registered | NPCLITEREF_LoadPending;
  else mRefFlags &= ~NPCLITEREF_LoadPending;
}

void AWaypointNPCLiteRef::PostLoad() {
  Super::PostLoad();
  // Templates, such as the class default object, do not look up definitions or request loads.
  if (!IsTemplate()) Refresh();
}

// The package passed in is not used. Refresh looks it up by name for the current type, so a load
// requested for an earlier type cannot supply the definitions.
void AWaypointNPCLiteRef::OnPackageLoaded(UPackage* /*_Package*/) {
  if (IsLoadPending()) Refresh();
}

void AWaypointNPCLiteRef::OnPackageUnloaded(UPackage* /*_Package*/) {
  mSkinningDefinition = nullptr;
  mAnimationDefinition = nullptr;
}

void AWaypointNPCLiteRef::BeginDestroy() {
  if (mRefFlags & NPCLITEREF_Registered) FAsyncPackageRegistry::Get().Unregister(this);
  mRefFlags &= ~NPCLITEREF_Registered;
  Super::BeginDestroy();
}
