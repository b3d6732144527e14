// Prefabs, their sequences and their instances.
#include "UnPrefab.h"

#include "UnClassBuilder.h"
#include "UnObjArchive.h"

// Registers the prefab types and lets listeners take part when a prefab instance is serialized or
// has loaded, through two hooks called after the parent class has done its part.
constinit TMulticastHook<void(APrefabInstance* Instance, FArchive& Ar)> APrefabInstance::OnSerialize;
constinit TMulticastHook<void(APrefabInstance* Instance)> APrefabInstance::OnPostLoad;

IMPLEMENT_CLASS(UPrefab) {
  PROPERTY(PrefabVersion);
  PROPERTY(PrefabArchetypes);
  PROPERTY(PrefabSequence);
  PROPERTY(PrefabDescription, CPF_Edit);
}

IMPLEMENT_CLASS(UPrefabSequence) { PROPERTY(OwnerPrefab); }

IMPLEMENT_CLASS(APrefabInstance) {
  PROPERTY(TemplatePrefab);
  PROPERTY(mTemplatePrefabFullName);
  PROPERTY(TemplateVersion);
  PROPERTY(SequenceInstance);
  PROPERTY_INT(mPrefabEditorFlags);
  PROPERTY(mLoadedLocation);
  PROPERTY(mLoadedRotation);
}

// The instance map comes before what the listeners write, and saved data depends on that order.
void APrefabInstance::Serialize(FArchive& Ar) {
  Super::Serialize(Ar);
  Ar << ArchetypeToInstanceMap;
  OnSerialize.Broadcast(this, Ar);
}

void APrefabInstance::PostLoad() {
  Super::PostLoad();
  OnPostLoad.Broadcast(this);
}
