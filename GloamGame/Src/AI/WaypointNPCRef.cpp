/*
 * Keeps an NPC's skinning and animation definitions in step with its entry in a definition list.
 * ResolveNPCDefinitions updates them when the package is in memory; otherwise it asks the registry
 * for a load, and OnPackageLoaded calls it again. In the editor the type number is first derived
 * anew from the type name.
 */
#include "WaypointNPCRef.h"

#include "GloamNPCDefinitionPackages.h"
#include "GloamNPCSkinningDefinition.h"
#include "UnCString.h"
#include "UnClass.h"
#include "UnClassBuilder.h"
#include "UnCoreGlobals.h"
#include "UnObjPackage.h"

IMPLEMENT_CLASS(AWaypointNPCRef) {
  IMPLEMENTS(IAsyncLoadingInterface);
  PROPERTY(mSkinningDefinition, CPF_Edit);
  PROPERTY(mAnimationDefinition, CPF_Edit);
  PROPERTY(mNPCTypeName, CPF_Edit);
  PROPERTY(mDefinitionList, CPF_Edit);
  PROPERTY(mNPCDefinitionType, CPF_Edit);
}

void AWaypointNPCRef::PostLoad() {
  Super::PostLoad();
  ResolveNPCDefinitions();
}

void AWaypointNPCRef::BeginDestroy() {
  Super::BeginDestroy();
  // No flag records whether a registration was made, so this is called unconditionally.
  FAsyncPackageRegistry::Get().Unregister(this);
}

UGloamNPCDefinitionPackagesBase* AWaypointNPCRef::GetDefinitionList() const {
  return Cast<UGloamNPCDefinitionPackagesBase>(mDefinitionList);
}

// The list must not be null. The first entry whose name matches, ignoring case, decides the type;
// with no match the stored type stays.
void AWaypointNPCRef::UpdateNPCDefinitionType(const UGloamNPCDefinitionPackagesBase* _List) {
  for (const FGloamNPCDefinitionPackage& Entry : _List->mNPCDefinitionPackages) {
    if (appStricmp(*Entry.mFourthName, *mNPCTypeName) != 0) continue;
    const UEnum* Types = FindObject<UEnum>(ANY_PACKAGE, TEXT("ENPCDefinitionType"), TRUE);
    const INT Index = Types ? Types->FindEnumIndex(Entry.mType) : INDEX_NONE;
    // The range test comes before the cast: an index of -1 becomes NPCTYPE_Unknown, where a bare
    // cast to BYTE would give 255.
    const BYTE Type = Index >= 0 && Index < NPCTYPE_Unknown ? (BYTE)Index : (BYTE)NPCTYPE_Unknown;
    // Modify is called only on a real change, so loading an up-to-date actor does not mark it as
    // edited.
    if (Type != mNPCDefinitionType) {
      Modify();
      mNPCDefinitionType = Type;
    }
    return;
  }
}

void AWaypointNPCRef::ResolveNPCDefinitions() {
  const UGloamNPCDefinitionPackagesBase* List = GetDefinitionList();
  if (!List) return;
  // Has to come before the lookup below, which uses the type this may change.
  if (GIsEditor) UpdateNPCDefinitionType(List);
  FString PackageName;
  FString SkinningName;
  FString AnimationName;
  GetNPCDefinitionType(mNPCDefinitionType, List, PackageName, SkinningName, AnimationName);
  UPackage* Package = PackageName.IsEmpty() ? nullptr : FindObject<UPackage>(nullptr, *PackageName);
  if (!Package) {
    // The registry refuses a name without a package file (an empty one too): nothing changes.
    FAsyncPackageRegistry::Get().Register(this, PackageName, FALSE);
    // The definitions already held stay in place while the load is under way.
    return;
  }
  auto* Skinning = SkinningName.IsEmpty() ? nullptr : FindObject<UGloamNPCSkinningDefinitionBase>(Package, *SkinningName);
  auto* Animation = AnimationName.IsEmpty() ? nullptr : FindObject<UGloamNPCAnimationDefinitionBase>(Package, *AnimationName);
  if (Skinning == mSkinningDefinition && Animation == mAnimationDefinition) return;
  // Called before the assignments, so that undo records the old values.
  if (GIsEditor) Modify();
  mSkinningDefinition = Skinning;
  mAnimationDefinition = Animation;
}

void AWaypointNPCRef::OnPackageLoaded(UPackage* _Package) {
  // A load that failed would only be asked for again, and fail again.
  if (_Package) ResolveNPCDefinitions();
}

void AWaypointNPCRef::GetNPCPackageName(FString& _OutPackageName) const {
  // Emptied first, so a caller's earlier text is not mistaken for a result when the lookup finds
  // nothing.
  _OutPackageName.Empty();
  FString SkinningName;
  FString AnimationName;
  GetNPCDefinitionType(mNPCDefinitionType, GetDefinitionList(), _OutPackageName, SkinningName, AnimationName);
}

FString AWaypointNPCRef::GetAsyncPackageName() {
  FString PackageName;
  GetNPCPackageName(PackageName);
  return PackageName;
}
