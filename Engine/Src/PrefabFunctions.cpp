// Prefab functions and the game's steps in prefab instances.
#include "PrefabFunctions.h"

#include "UnCString.h"
#include "UnClassBuilder.h"
#include "UnLevel.h"
#include "UnObjPackage.h"
#include "UnSequenceVariables.h"
#include "UnStaticMeshComponent.h"
#include "UnWorld.h"

IMPLEMENT_CLASS(UPrefabFunction) { CONFIG(Engine); }

IMPLEMENT_CLASS(UPrefabFunctionSequence) {
  CONFIG(Engine);
  PROPERTY(mDummyActor);
  PROPERTY(mOwnerPrefabInstance);
}

IMPLEMENT_CLASS(APrefabFunctionDummyActor) { CONFIG(Engine); }

void UPrefabFunctionSequence::OnCreated() {
  Super::OnCreated();
  // Without a world there is nothing to spawn into, and the dummy stays null.
  AActor* Dummy = GWorld ? GWorld->SpawnActor(APrefabFunctionDummyActor::StaticClass(), NAME_None, FVector(0.f, 0.f, 0.f),
                                              FRotator(0, 0, 0))
                         : nullptr;
  // The variable joins the sequence even when no dummy was spawned; its object is then null.
  USeqVar_Object* Variable = ConstructObject<USeqVar_Object>(this);
  Variable->ObjValue = Dummy;
  SequenceObjects.AddItem(Variable);
  mDummyActor = Dummy;
}

namespace {

// Count of leading characters compared with the marker; a marker of another length needs this
// changed too.
constexpr INT PrefabBadRefMarkerLen = 18;

UBOOL HasBadRefMarker(const FString& _Name) {
  // The length test rejects names too short to hold the marker, and the comparison ignores case.
  return _Name.Len() >= PrefabBadRefMarkerLen && appStrnicmp(*_Name, PREFAB_BADREF_MARKER, PrefabBadRefMarkerLen) == 0;
}

// The full name of a template that still resolves, unless a marked name says otherwise.
void RefreshTemplateName(APrefabInstance* _Instance) {
  if (_Instance->TemplatePrefab && !HasBadRefMarker(_Instance->mTemplatePrefabFullName)) {
    _Instance->mTemplatePrefabFullName = _Instance->TemplatePrefab->GetFullName();
  }
}

// A visible stand-in for an instance whose template prefab is gone, naming the map and the prefab.
void MakePlaceholder(APrefabInstance* _Instance) {
  // An instance outside a level has nowhere to put one.
  ULevel* Level = Cast<ULevel>(_Instance->GetOuter());
  if (!Level) return;
  UClass* Class = AStaticMeshActor::StaticClass();
  AStaticMeshActor* Placeholder = Cast<AStaticMeshActor>(
      UObject::StaticConstructObject(Class, Level, NAME_None, RF_Transactional, Class->GetDefaultObject()));
  if (!Placeholder) return;
  // Constructing the object does not register it with the level, as spawning would, so it is added
  // to the actor list by hand.
  Level->Actors.AddItem(Placeholder);
  Placeholder->Location = _Instance->Location;
  Placeholder->Rotation = _Instance->Rotation;
  Placeholder->SetOwner(_Instance->Owner);
  if (UStaticMeshComponent* Mesh = Placeholder->StaticMeshComponent) {
    Mesh->StaticMesh = Cast<UStaticMesh>(
        UObject::StaticLoadObject(UStaticMesh::StaticClass(), nullptr, PREFAB_PLACEHOLDER_MESH, nullptr, 0, nullptr, TRUE));
    // The prefab can no longer be asked for its name, so the text relies on the full name recorded
    // while the template still resolved.
    Mesh->MeshFullName =
        FString::Printf(TEXT("**BadRef**(Prefab) PrefabActor Map: %s  prefab asset missing: %s"),
                        *_Instance->GetOutermost()->GetName(), *_Instance->mTemplatePrefabFullName);
  }
}

void PostLoadPrefabInstance(APrefabInstance* _Instance) {
  // The owner link is set in the game as well as in the editor; everything after the editor test
  // is editor bookkeeping. The cast gives null for a missing sequence or one of another class,
  // which is then left alone.
  if (UPrefabFunctionSequence* Function = Cast<UPrefabFunctionSequence>(_Instance->SequenceInstance)) {
    Function->mOwnerPrefabInstance = _Instance;
  }
  if (!GIsEditor) return;
  if (_Instance->TemplatePrefab) RefreshTemplateName(_Instance);
  else MakePlaceholder(_Instance);
  // Records where the instance stood when it was loaded, separate from its live location and
  // rotation.
  _Instance->mLoadedLocation = _Instance->Location;
  _Instance->mLoadedRotation = _Instance->Rotation;
  // Sets bit 0, clears bit 1 and keeps the rest: flags of 6 become 7, then 5.
  _Instance->mPrefabEditorFlags = (_Instance->mPrefabEditorFlags | 1u) & ~2u;
}

void SerializePrefabInstance(APrefabInstance* _Instance, FArchive& _Ar) {
  // Older archives still carry this map. It is read into a local and dropped, because skipping it
  // would leave the archive at the wrong position for whatever is read next.
  if (_Ar.IsLoading() && _Ar.LicenseeVer() < VER_PREFAB_OBSOLETE_MAP_REMOVED) {
    TMap<UObject*, INT> Obsolete;
    _Ar << Obsolete;
  }
  // Runs for saving as well as loading, so both directions agree on the layout for a given
  // version.
  if (_Ar.LicenseeVer() >= VER_PREFAB_OBJECT_MAP) _Ar << _Instance->PI_ObjectMap;
  if (GIsEditor && _Instance->TemplatePrefab && _Ar.IsLoading()) RefreshTemplateName(_Instance);
}

}  // namespace

// Handlers see only later broadcasts, so this has to run before the first prefab instance is
// loaded.
void ListenToPrefabInstances() {
  APrefabInstance::OnPostLoad.AddPermanent(&PostLoadPrefabInstance);
  APrefabInstance::OnSerialize.AddPermanent(&SerializePrefabInstance);
}
