// The makers' additions to static mesh components: the LOD policy they go by, the name of their
// mesh remembered in the editor, and the placeholder that stands in for a mesh gone missing.
#include "LODPolicy.h"
#include "UnClass.h"
#include "UnCoreGlobals.h"
#include "UnEngine.h"
#include "UnLocalize.h"
#include "UnPackage.h"
#include "UnStaticMeshComponent.h"

namespace {

const TCHAR* const PlaceholderMeshPath = TEXT("PROG_MISC_Quessel.Wobj");
const TCHAR* const PlaceholderFullName = TEXT("StaticMesh PROG_MISC_Quessel.Wobj");
const TCHAR* const BadRefMark = TEXT("**BadRef**");

UBOOL EndsWithNoCase(const FString& Text, const TCHAR* Suffix) {
  const FString End(Suffix);
  return Text.Len() >= End.Len() && Text.Right(End.Len()).Equals(End);
}

// The full name holds the class and the path, so both must match. A null mesh is not a
// placeholder, which is why callers test for null separately.
UBOOL IsPlaceholder(const UStaticMesh* Mesh) {
  return Mesh && Mesh->GetFullName().Equals(FString(PlaceholderFullName));
}

// Whether one of its outers is a class default object or an archetype.
UBOOL IsInsideTemplate(const UObject* Object) {
  // The walk starts at the object itself, so a template counts as being inside one.
  for (const UObject* Outer = Object; Outer; Outer = Outer->GetOuter()) {
    if (Outer->HasAnyFlags(RF_ClassDefaultObject | RF_ArchetypeObject)) return TRUE;
  }
  return FALSE;
}

// The smart object (the game's class, known here by name) among its outers, if any.
AActor* FindSmartObjectOuter(const UObject* Object) {
  // Starts at the outer, not the object, and climbs each outer's class chain, so that subclasses
  // of the named class match too. The nearest match ends the search, even if the cast to an actor
  // then gives null.
  for (UObject* Outer = Object->GetOuter(); Outer; Outer = Outer->GetOuter()) {
    for (const UClass* Class = Outer->GetClass(); Class; Class = Class->GetSuperClass()) {
      if (Class->GetName() == TEXT("GloamSmartObject")) return Cast<AActor>(Outer);
    }
  }
  return nullptr;
}

// Guards both places that write MeshFullName, so the remembered name does not change during play.
UBOOL IsEditingOutsidePlay() { return GIsEditor && !GIsPlayInEditorWorld; }

}  // namespace

// The component's own policy wins, then the mesh's. A level impostor without either gets none, and
// other meshes fall back to the engine's default, which also serves a component with no mesh.
ULODPolicy* UStaticMeshComponent::GetLODPolicy() const {
  if (mLODPolicy) return mLODPolicy;
  if (StaticMesh && StaticMesh->LODPolicy) return StaticMesh->LODPolicy;
  if (StaticMesh && StaticMesh->Category == SMCAT_LevelImpostor) return nullptr;
  return GEngine ? GEngine->DefaultLODPolicy : nullptr;
}

void UStaticMeshComponent::Attach() {
  if (IsEditingOutsidePlay() && StaticMesh) {
    const FString FullName = StaticMesh->GetFullName();
    // The placeholder must not overwrite the remembered name, or the path of the real mesh would
    // be lost. Only the end of the name is compared, so whatever class name stands in front does
    // not matter.
    if (!EndsWithNoCase(FullName, TEXT("PROG_MISC_Quessel.Wobj")) &&
        !EndsWithNoCase(FullName, TEXT("PROG_MISC_Quessel.WobjPrefab"))) {
      MeshFullName = FullName;
    }
  }
  Super::Attach();
}

void UStaticMeshComponent::PostLoad() {
  Super::PostLoad();
  RestoreMissingMesh();
}

// Either refreshes the remembered name from a real mesh, or tries to load the mesh by that name
// and falls back to the placeholder.
void UStaticMeshComponent::RestoreMissingMesh() {
  if (!IsEditingOutsidePlay()) return;
  // Without a remembered name there is nothing to look for, and templates are left as they are.
  const UBOOL bNeeded = (!StaticMesh || IsPlaceholder(StaticMesh)) && MeshFullName.Len() > 0 && !IsInsideTemplate(this);
  if (!bNeeded) {
    // A missing mesh or a placeholder leaves the name untouched, so it is still there for a later
    // attempt.
    if (StaticMesh && !IsPlaceholder(StaticMesh)) MeshFullName = StaticMesh->GetFullName();
    return;
  }
  // The path is what follows the class name, so that a name marked bad still finds its mesh.
  const INT Space = MeshFullName.InStr(TEXT(" "));
  // The mark contains no space, so "**BadRef**StaticMesh Props.Crate" still gives "Props.Crate". A
  // name without a space is taken as the path itself.
  const FString Path = Space >= 0 ? MeshFullName.Mid(Space + 1) : MeshFullName;
  UStaticMesh* Found =
      Cast<UStaticMesh>(UObject::StaticLoadObject(UStaticMesh::StaticClass(), nullptr, *Path, nullptr, LOAD_NoWarn));
  if (Found) {
    SetStaticMesh(Found);
    // Taking the name afresh also drops a bad mark left by an earlier failure.
    MeshFullName = Found->GetFullName();
    BeginDeferredReattach();
    return;
  }
  UStaticMesh* Placeholder = Cast<UStaticMesh>(
      UObject::StaticLoadObject(UStaticMesh::StaticClass(), nullptr, PlaceholderMeshPath, nullptr, LOAD_NoWarn));
  // If the placeholder cannot be loaded either, this sets a null mesh; the name is still kept and
  // marked below.
  SetStaticMesh(Placeholder);
  // The mark goes on once, so repeated failed loads do not pile up prefixes.
  if (!MeshFullName.StartsWith(BadRefMark)) MeshFullName = FString(BadRefMark) + MeshFullName;
  if (AActor* SmartObject = FindSmartObjectOuter(this)) {
    // A component that is already attached, or whose actor is being destroyed, must not be
    // attached here.
    if (!IsAttached() && !SmartObject->IsPendingKillActor()) SmartObject->AttachComponent(this);
  }
}

FString UStaticMesh::GetPropertyToolTip(const TCHAR* PropertyName) {
  // The keys do not always follow the property names: bDoNotOverridePhysicalMaterial, for one,
  // uses a key without the "DoNot". A new property therefore needs its own row.
  static const struct {
    const TCHAR* Property;
    const TCHAR* Key;
  } Keys[] = {
      {TEXT("UseSimpleLineCollision"), TEXT("StaticMeshToolTip_UseSimpleLineCollision")},
      {TEXT("UseSimpleBoxCollision"), TEXT("StaticMeshToolTip_UseSimpleBoxCollision")},
      {TEXT("UseSimpleRigidBodyCollision"), TEXT("StaticMeshToolTip_UseSimpleRigidBodyCollision")},
      {TEXT("UseFullPrecisionUVs"), TEXT("StaticMeshToolTip_UseFullPrecisionUVs")},
      {TEXT("bUsedForInstancing"), TEXT("StaticMeshToolTip_UsedForInstancing")},
      {TEXT("bUsedForPropagation"), TEXT("StaticMeshToolTip_UsedForPropagation")},
      {TEXT("bUseMaximumStreamingTexelRatio"), TEXT("StaticMeshToolTip_UseMaximumStreamingTexelRatio")},
      {TEXT("bPartitionForEdgeGeometry"), TEXT("StaticMeshToolTip_PartitionForEdgeGeometry")},
      {TEXT("bCanBecomeDynamic"), TEXT("StaticMeshToolTip_CanBecomeDynamic")},
      {TEXT("bUseDefaultBlackVertexColor"), TEXT("StaticMeshToolTip_UseDefaultBlackVertexColor")},
      {TEXT("bDoNotOverridePhysicalMaterial"), TEXT("StaticMeshToolTip_OverridePhysicalMaterial")},
      {TEXT("LightMapResolutionLDQuality"), TEXT("StaticMeshToolTip_LightMapResolution")},
      {TEXT("LightmapResolutionScale"), TEXT("StaticMeshToolTip_LightmapResolutionScale")},
      {TEXT("LightMapCoordinateIndex"), TEXT("StaticMeshToolTip_LightMapCoordinateIndex")},
      {TEXT("Phong"), TEXT("StaticMeshToolTip_Phong")},
  };
  const FString Name(PropertyName);
  if (Name == TEXT("Category")) return TEXT("The category affects collision and memory location (main or video).");
  // Both the property's name and its spaced display form are accepted.
  if (Name == TEXT("kDOPLODLevel") || Name == TEXT("kDOP LOD Level")) {
    return TEXT("The kDOP LOD Level dictates which LOD level to use for visual mesh collision queries.");
  }
  for (const auto& Entry : Keys) {
    if (Name == Entry.Property) return Localize(TEXT("StaticMeshToolTips"), Entry.Key, TEXT("UnrealEd"));
  }
  // An empty string tells the caller that there is no tooltip for this property.
  return FString();
}
