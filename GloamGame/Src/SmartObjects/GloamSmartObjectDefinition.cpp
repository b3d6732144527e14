// Smart-object definitions, built data and pools.
#include "GloamSmartObjectDefinition.h"

#include "UnActor.h"
#include "UnClassBuilder.h"

// Registers the properties of the smart-object definitions and built data, and implements
// definition versions and the pools of instance definitions. A variation's version includes its
// template's, and an instance definition passes on that of its edition definition. The pools
// manager creates one pool on demand and merges level pools into it. A pool keeps its instances in
// mInstances and, separately, who uses them in mUses, so an instance can be pooled before it has a
// user.
IMPLEMENT_CLASS(UGSOComponentDescriptor) {
  PROPERTY(mName, CPF_Edit);
  PROPERTY(mDescriptorId);
  PROPERTY(mComponentTemplate, CPF_Edit);
  PROPERTY_INT(mEntryFlags, CPF_Edit);
  PROPERTY_BOOL(mbCookComponent, CPF_Edit);
}

IMPLEMENT_CLASS(UGloamSmartObjectSharedData) { PROPERTY_INT(mFlags, CPF_Edit); }
IMPLEMENT_CLASS(UGloamSmartObjectDefinition) {}

IMPLEMENT_CLASS(UGloamSmartObjectEditionDefinition) {
  PROPERTY(mVersion);
  PROPERTY(mSharedData, CPF_Edit);
  PROPERTY(mDescriptors, CPF_Edit);
}

IMPLEMENT_CLASS(UGloamSmartObjectTemplateDefinition) {}
IMPLEMENT_CLASS(UGloamSmartObjectVariationDefinition) { PROPERTY(mTemplate, CPF_Edit); }

// Adding the two versions lets an increase on either side show: version 3 over a template at 2
// gives 5, and raising either by one gives 6. Without a template the variation's own number stands
// alone.
INT UGloamSmartObjectVariationDefinition::GetDefinitionVersion() const {
  return mVersion + (mTemplate ? mTemplate->GetDefinitionVersion() : 0);
}

IMPLEMENT_CLASS(UGloamSmartObjectInstanceDefinition) {
  PROPERTY(mEditionDefinition);
  PROPERTY(mInstanceData);
  PROPERTY(mElementCount);
}

INT UGloamSmartObjectInstanceDefinition::GetDefinitionVersion() const {
  return mEditionDefinition ? mEditionDefinition->GetDefinitionVersion() : 0;
}

IMPLEMENT_CLASS(UGSOBuiltDataInstance) { PROPERTY(mIdentifier); }

IMPLEMENT_CLASS(UGSOBuiltDataInstanceLight) {
  PROPERTY(mLightGuid);
  PROPERTY(mLightmapGuid);
  PROPERTY_INT(mLightGuidCrc);
  PROPERTY_INT(mLightmapGuidCrc);
}

IMPLEMENT_STRUCT(FGSOElementEmitter, GloamGame) {
  PROPERTY(mOffset);
  PROPERTY(mElementKind);
}

IMPLEMENT_CLASS(UGSOBuiltDataInstanceStaticMesh) {
  PROPERTY(mElementEmitters);
  PROPERTY(mLinkedComponents);
}

IMPLEMENT_CLASS(UGSOBuiltDataInstanceSkeletalMesh) {}

// ----------------------------------------------------------------------------------------------
// Pools.

IMPLEMENT_STRUCT(FGSODefinitionInstanceUse, GloamGame) {
  PROPERTY(mInstance);
  PROPERTY(mUsers);
}

// The users are transient, so they are not saved with the pool; they have to be added again
// through AddUser.
IMPLEMENT_CLASS(UGloamSODefinitionInstancePool) {
  PROPERTY(mInstances);
  PROPERTY(mUses, CPF_Transient);
}

void UGloamSODefinitionInstancePool::AddInstance(UGloamSmartObjectInstanceDefinition* _Instance) {
  if (_Instance) mInstances.AddUniqueItem(_Instance);
}

// Keeps one entry per instance and lists a user in it once, however often it is added, so a single
// UnregisterSmartObject takes it off again. A null instance or user changes nothing.
void UGloamSODefinitionInstancePool::AddUser(UGloamSmartObjectInstanceDefinition* _Instance, AActor* _User) {
  if (!_Instance || !_User) return;
  AddInstance(_Instance);
  for (FGSODefinitionInstanceUse& Use : mUses) {
    if (Use.mInstance == _Instance) {
      Use.mUsers.AddUniqueItem(_User);
      return;
    }
  }
  FGSODefinitionInstanceUse Use;
  Use.mInstance = _Instance;
  Use.mUsers.AddItem(_User);
  mUses.AddItem(Use);
}

void UGloamSODefinitionInstancePool::UnregisterSmartObject(UGloamSmartObjectInstanceDefinition* _Instance,
                                                           AActor* _SmartObject, UBOOL _bRemoveUnused) {
  for (INT i = 0; i < mUses.Num(); ++i) {
    if (mUses[i].mInstance != _Instance) continue;
    mUses[i].mUsers.RemoveItem(_SmartObject);
    // Users the collection already took (their references cleared) are gone too.
    mUses[i].mUsers.RemoveItem(nullptr);
    // Without _bRemoveUnused the empty entry stays, and a later AddUser fills it again. With it,
    // the entry and the pooled instance go together. An instance that never had a user has no
    // entry here, so this method leaves it pooled.
    if (_bRemoveUnused && mUses[i].mUsers.Num() == 0) {
      mUses.Remove(i);
      mInstances.RemoveItem(_Instance);
    }
    // Leaving right after the match is what makes removing entry i inside the loop harmless, and
    // AddUser makes no second entry for the same instance.
    return;
  }
}

IMPLEMENT_CLASS(UGloamSmartObjectPoolsManager) { PROPERTY(mPool); }

UGloamSODefinitionInstancePool* UGloamSmartObjectPoolsManager::GetPool() {
  // The pool is created with the manager as its outer, at the first request.
  if (!mPool) mPool = ConstructObject<UGloamSODefinitionInstancePool>(this);
  return mPool;
}

void UGloamSmartObjectPoolsManager::RegisterInstancePool(UGloamSODefinitionInstancePool* _LevelPool) {
  if (!_LevelPool) return;
  UGloamSODefinitionInstancePool* Pool = GetPool();
  // Instances already pooled are not doubled, so registering the same level pool twice changes
  // nothing. The level pool's users are not copied.
  for (UGloamSmartObjectInstanceDefinition* Instance : _LevelPool->mInstances) Pool->AddInstance(Instance);
}
