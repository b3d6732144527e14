/*
 * Implements the config data for pick-ups, mixed ammo and containers of smart objects. Templates
 * declare the run-time properties, while instances hold the items or actors placed in a level and
 * check them. Mixed ammo chooses its list by the current difficulty. A container clears entries
 * whose actors are unusable, prepares their physics if asked and attaches them to a mesh socket.
 * The SOF_Contained mark on the held objects is shared state: validation and editing set it, and
 * RefreshAttachments passes over objects without it.
 */
#include "Data/GSOConfigDataContainers.h"

#include "Data/GSOComponentDescriptor.h"
#include "Data/GSOConfigDataKinds.h"
#include "Data/GSOPropertyValue.h"
#include "Data/GloamSmartObjectManager.h"
#include "GloamDifficultyManager.h"
#include "GloamGameInfo.h"
#include "GloamHUD.h"
#include "GloamInventoryItemDatabase.h"
#include "GloamNames.h"
#include "GloamSmartObject.h"
#include "UnCallbackEvent.h"
#include "UnClassBuilder.h"
#include "UnProp.h"
#include "UnSkeletalMeshComponent.h"
#include "UnStaticMeshComponent.h"

IMPLEMENT_CLASS(UGSOConfigDataPickUp) {
  PROPERTY_BOOL(mUseGlobalVariable, CPF_Edit);
  PROPERTY_INT(mPickUpFlags, CPF_Edit);
}
IMPLEMENT_CLASS(UGSOConfigDataMixedAmmo) {}
IMPLEMENT_STRUCT(FGSOLootEntry, GloamGame) {
  PROPERTY(mItem);
  PROPERTY(mCount);
  // Set by the mixed ammo PostLoad to mark entries it has already handled.
  PROPERTY(mSeen);
}
IMPLEMENT_CLASS(UGSOConfigDataPickUpInstance) {
  PROPERTY(mInventoryItems, CPF_Edit);
  PROPERTY(mGrabType, CPF_Edit);
}
IMPLEMENT_STRUCT(FGSODifficultyAmmo, GloamGame) { PROPERTY(mAmmoList); }
IMPLEMENT_CLASS(UGSOConfigDataMixedAmmoInstance) {
  PROPERTY(mContainedAmmo, CPF_Edit);
  PROPERTY(mProjectile, CPF_Edit);
}
IMPLEMENT_CLASS(UGSOConfigDataContainer) {
  PROPERTY(mContainerType, CPF_Edit);
  PROPERTY_BOOL(mPhysicsContained, CPF_Edit);
}
IMPLEMENT_CLASS(UGSOConfigDataStashContainer) {}
IMPLEMENT_STRUCT(FGSOContainedObject, GloamGame) {
  // GetPropertyValueChoices and IsObjectEdit compare against these two property names as text, so
  // renaming a field means changing those places too.
  PROPERTY(mSocketName);
  PROPERTY(mObject);
}
IMPLEMENT_CLASS(UGSOConfigDataContainerInstance) { PROPERTY(mObjectList, CPF_Edit); }
IMPLEMENT_CLASS(UGSOConfigDataStashContainerInstance) {}
IMPLEMENT_CLASS(UGSOConfigDataContainerDrawTextComponent) {}

namespace {

// The engine's notification that the attachments of objects changed.
constexpr INT CALLBACK_AttachmentsRefreshed = 38;

// Items flagged as special loot belong to a collection.
UBOOL IsSpecialLoot(const UGloamInventoryItemSettings* _Item) {
  // The test is whether the item's class has a property of that name; its value is not read.
  // FNAME_Find looks the name up without creating it.
  return _Item && _Item->GetClass()->FindPropertyByName(FName(TEXT("SpecialLoots"), FNAME_Find)) != nullptr;
}

void SetContainedMark(AActor* _Object, UBOOL _bContained) {
  // Actors that are not smart objects, and null, are passed over, as they have no flags to mark.
  auto* SmartObject = Cast<AGloamSmartObject>(_Object);
  if (!SmartObject) return;
  if (_bContained) SmartObject->mSmartObjectFlags |= SOF_Contained;
  else SmartObject->mSmartObjectFlags &= ~SOF_Contained;
}

UBOOL IsObjectEdit(const UProperty* _Property) { return _Property && _Property->GetFName() == FName(TEXT("mObject")); }

// Present, not on its way out, its loading finished.
UBOOL IsLiveObject(AActor* _Object) {
  if (!_Object || _Object->IsPendingKillActor() || _Object->HasAnyFlags(RF_Unreachable)) return FALSE;
  // Loading is finished here so that callers can read the actor's fields straight after a TRUE.
  // The test can therefore change the object and is not a pure query.
  _Object->ConditionalPostLoad();
  return TRUE;
}

UBOOL IsBuiltObject(AActor* _Object) {
  // An actor that is no smart object counts as not built, and so does null.
  auto* SmartObject = InterfaceCast<IGloamSmartObjectInterface>(_Object);
  return SmartObject && SmartObject->IsConstructionValid();
}

// The contained object is simulated while it sits in the container: it hangs free of hard
// attachment and its main mesh takes part in rigid-body collision.
void SetUpContainedPhysics(AActor* _Object) {
  _Object->bHardAttach = FALSE;
  _Object->bCollideWorld = TRUE;
  auto* SmartObject = InterfaceCast<IGloamSmartObjectInterface>(_Object);
  UPrimitiveComponent* Mesh = SmartObject ? SmartObject->GetMainMesh() : nullptr;
  // The actor flags above are set in any case, but the collision settings need a static or
  // skeletal main mesh. A missing mesh leaves here too.
  if (!Cast<UStaticMeshComponent>(Mesh) && !Cast<USkeletalMeshComponent>(Mesh)) return;
  Mesh->BlockRigidBody = TRUE;
  Mesh->bNotifyRigidBodyCollision = TRUE;
}

// The socket names of a mesh descriptor's asset, in the asset's order.
void AddSocketNames(const UGSOComponentDescriptor* _Descriptor, TArray<FString>& _Out) {
  if (const auto* Static = Cast<UGSOComponentStaticMeshDescriptor>(_Descriptor)) {
    // A descriptor may have no mesh asset chosen yet; it then offers no sockets.
    if (!Static->mMesh) return;
    for (const UStaticMeshSocket* Socket : Static->mMesh->Sockets) {
      if (Socket) _Out.AddItem(Socket->SocketName.ToString());
    }
  } else if (const auto* Skeletal = Cast<UGSOComponentSkeletalMeshDescriptor>(_Descriptor)) {
    if (!Skeletal->mMesh) return;
    for (const USkeletalMeshSocket* Socket : Skeletal->mMesh->Sockets) {
      if (Socket) _Out.AddItem(Socket->SocketName.ToString());
    }
  }
}

}  // namespace

// ----------------------------------------------------------------------------------------------
// Pick-ups.

void UGSOConfigDataPickUp::AddRuntimeProperties(FGSOPropertyList& _Group, IGloamSmartObjectInterface* /*_SmartObject*/) {
  // The starting values of a pick-up: secured, neither picked up nor contained, and grab type 0.
  AddGSOBoolProperty(_Group, FName(NAME_mIsPickedUp), FALSE);
  AddGSOBoolProperty(_Group, FName(NAME_mIsSecured), TRUE);
  AddGSOBoolProperty(_Group, FName(NAME_mIsContained), FALSE);
  AddGSOByteProperty(_Group, FName(NAME_mGrabType), 0);
}

FGSOLootEntry UGSOConfigDataPickUpInstance::GetEntry(INT _Index) const {
  // The index is narrowed to a byte before the range check, so callers should stay within 0 to
  // 255. -1 becomes 255, which lies past the end of a list of up to 255 entries and gives a
  // default entry.
  const BYTE Index = (BYTE)_Index;
  return mInventoryItems.IsValidIndex(Index) ? mInventoryItems(Index) : FGSOLootEntry();
}

void UGSOConfigDataPickUpInstance::Validate(TArray<FGSOValidationMessage>& _Messages) {
  Super::Validate(_Messages);
  const AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  // Without a running game or an item database the collection check is skipped, while invalid
  // entries are still reported.
  const UGloamInventoryItemDatabase* Database = Game ? Game->ItemDatabase : nullptr;
  for (INT Index = 0; Index < mInventoryItems.Num(); ++Index) {
    const FGSOLootEntry& Entry = mInventoryItems(Index);
    // The validity test has to come before the loot test, whose message reads the name through
    // mItem.
    if (!Entry.IsValid()) {
      AddValidationMessage(_Messages, 0,
                           FString::Printf(TEXT("GSOConfigDataPickUpInstance: mInventoryItems contain an invalid item at index %d"), Index));
    } else if (Database && IsSpecialLoot(Entry.mItem) && !Database->IsInCollection(Entry.mItem)) {
      AddValidationMessage(_Messages, 0,
                           FString::Printf(TEXT("GSOConfigDataInventoryItemInstance: mInventoryItems contains special loot %s, but is "
                                                "not in a collection."),
                                           *Entry.mItem->GetName()));
    }
  }
}

void UGSOConfigDataMixedAmmoInstance::Validate(TArray<FGSOValidationMessage>& _Messages) {
  Super::Validate(_Messages);
  if (mContainedAmmo.Num() == 0) {
    AddValidationMessage(_Messages, 1, TEXT("GSOConfigDataMixedAmmoInstance: Empty Difficulty Ammo List"));
    // This message covers the empty list; the loop below has nothing to add.
    return;
  }
  for (const FGSODifficultyAmmo& Difficulty : mContainedAmmo) {
    // Each difficulty needs its own ammo, as RefreshAmmoList copies one entry whole and does not
    // fall back to another when that one is empty.
    if (Difficulty.mAmmoList.Num() == 0) {
      AddValidationMessage(_Messages, 1, TEXT("GSOConfigDataMixedAmmoInstance: mAmmoList can't be empty for any difficulty level"));
    }
    for (const FGSOLootEntry& Ammo : Difficulty.mAmmoList) {
      if (!Ammo.mItem) AddValidationMessage(_Messages, 1, TEXT("GSOConfigDataMixedAmmoInstance: Invalid InventoryItem in mContainedAmmo"));
    }
  }
}

void UGSOConfigDataMixedAmmoInstance::InitializeRuntime() {
  Super::InitializeRuntime();
  // Instances that sit outside a smart object, such as in a definition, get no ammo list.
  if (!GetOwnerSmartObject()) return;
  RefreshAmmoList();
}

void UGSOConfigDataMixedAmmoInstance::RefreshAmmoList() {
  // Emptied first, so that an early return leaves no ammo from an earlier difficulty behind.
  mAmmoList.Empty();
  // Without difficulty entries there is no last one to fall back on.
  if (mContainedAmmo.Num() == 0) return;
  const AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  const INT Current = Game && Game->DifficultyManager ? Game->DifficultyManager->mCurrentIndex : 0;
  // The clamp makes levels beyond the list use the last entry: with three entries, index 4 reads
  // entry 2 and index -1 reads entry 0. Without a game or a difficulty manager entry 0 is used.
  mAmmoList = mContainedAmmo(Clamp(Current, 0, mContainedAmmo.Num() - 1)).mAmmoList;
}

void UGSOConfigDataMixedAmmoInstance::PostLoad() {
  Super::PostLoad();
  UBOOL bChanged = FALSE;
  for (FGSODifficultyAmmo& Difficulty : mContainedAmmo) {
    for (FGSOLootEntry& Ammo : Difficulty.mAmmoList) {
      // Entries already marked are left alone, so once the marked data is saved, later loads
      // change nothing.
      if (Ammo.mSeen) continue;
      Ammo.mSeen = 1;
      bChanged = TRUE;
    }
  }
  // The package is marked as changed only if an entry was, so that loading up-to-date data does
  // not ask for a save.
  if (bChanged) MarkPackageDirty();
}

void UGSOConfigDataMixedAmmoInstance::GetPropertyValueChoices(const UProperty* Property, TArray<FString>& OutChoices) {
  Super::GetPropertyValueChoices(Property, OutChoices);
  // Only mProjectile gets item names from the database; other properties keep the choices of the
  // base class.
  if (!Property || Property->GetFName() != FName(TEXT("mProjectile"))) return;
  const AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  if (!Game || !Game->ItemDatabase) return;
  for (FGloamFilteredItemIterator It(Game->ItemDatabase, FString()); It; ++It) OutChoices.AddItem(It->GetName());
}

// ----------------------------------------------------------------------------------------------
// Containers.

void UGSOConfigDataContainer::AddRuntimeProperties(FGSOPropertyList& _Group, IGloamSmartObjectInterface* /*_SmartObject*/) {
  // A container starts secured, not accessed and not open for putting things back.
  AddGSOBoolProperty(_Group, FName(NAME_mIsSecured), TRUE);
  AddGSOBoolProperty(_Group, FName(NAME_mWasAccessed), FALSE);
  AddGSOBoolProperty(_Group, FName(NAME_mAvailableForPutBack), FALSE);
}

void UGSOConfigDataStashContainer::AddRuntimeProperties(FGSOPropertyList& _Group, IGloamSmartObjectInterface* _SmartObject) {
  // The base call brings the three container properties; a stash adds the grab type on top of
  // them.
  Super::AddRuntimeProperties(_Group, _SmartObject);
  AddGSOByteProperty(_Group, FName(NAME_mGrabType), 0);
}

void UGSOConfigDataContainerInstance::DumpDebugText(UGloamDebugDrawComponent* _DebugDraw) const {
  if (!_DebugDraw || !IsSmartObjectDebugFlagSet(GSODEBUG_ConfigData)) return;
  for (INT Index = 0; Index < mObjectList.Num(); ++Index) {
    const FGSOContainedObject& Entry = mObjectList(Index);
    if (!Entry.mObject) continue;
    // The address of the list plus the index gives each entry its own key, so the strings of
    // several objects do not replace one another.
    _DebugDraw->AddDebugString((SQWORD)(PTRINT)&mObjectList + Index,
                               FString::Printf(TEXT(" Object: [Object: %s, SocketName: %s]"), *Entry.mObject->GetName(),
                                               *Entry.mSocketName.ToString()),
                               FColor(255, 255, 0, 255), FVector2D(), 0.f, FVector(0.f, 0.f, 0.f));
  }
}

void UGSOConfigDataContainerInstance::Validate(TArray<FGSOValidationMessage>& _Messages) {
  Super::Validate(_Messages);
  for (INT Index = 0; Index < mObjectList.Num(); ++Index) {
    const FGSOContainedObject& Entry = mObjectList(Index);
    AActor* Object = Entry.mObject;
    if (!Object) {
      AddValidationMessage(_Messages, 0, FString::Printf(TEXT("GSOConfigDataContainer: This container contain invalid object at index: %d"), Index));
    } else {
      // Archetypes are exempt, as they are not placed in a level. For other actors the outermost
      // object is the package, so two different ones mean two different levels.
      if (!Object->IsTemplate(RF_ArchetypeObject) && Object->GetOutermost() != GetOutermost()) {
        AddValidationMessage(
            _Messages, 0,
            FString::Printf(TEXT("GSOConfigDataContainer: Object at index %d of this container is not in the same level as the container"),
                            Index));
      }
      if (!GSOContentPlatformsMatch(this, Object)) {
        AddValidationMessage(
            _Messages, 0,
            FString::Printf(TEXT("GSOConfigDataContainer: Object at index %d of this container do not have the same valuer for ContentPlatform"),
                            Index));
      }
      // Validation also marks the object as contained, which RefreshAttachments depends on.
      // Checking a container thus changes the objects in it.
      if (auto* Contained = Cast<AGloamSmartObject>(Object)) Contained->mSmartObjectFlags |= SOF_Contained;
    }
    // Tested apart from the object, so an empty entry without a socket gives two messages.
    if (Entry.mSocketName.IsNone()) {
      AddValidationMessage(
          _Messages, 0,
          FString::Printf(TEXT("GSOConfigDataContainer: Object at index %d of this container has no socket specified or has an invalid name."),
                          Index));
    }
  }
}

UBOOL UGSOConfigDataContainerInstance::ReferencesOnlyStaticActors() {
  for (const FGSOContainedObject& Entry : mObjectList) {
    AActor* Object = Entry.mObject;
    // Entries that are missing or being destroyed do not count against the answer, and an empty
    // container gives TRUE. One live actor that can move is enough for FALSE.
    if (!Object || Object->IsPendingKillActor() || Object->HasAnyFlags(RF_Unreachable)) continue;
    Object->ConditionalPostLoad();
    if (!Object->bStatic) return FALSE;
  }
  return TRUE;
}

UBOOL UGSOConfigDataContainerInstance::ContainsObject(const AActor* _Object) const {
  for (const FGSOContainedObject& Entry : mObjectList) {
    // Cleared entries hold null, so asking for null answers TRUE once a slot has been emptied.
    if (Entry.mObject == _Object) return TRUE;
  }
  return FALSE;
}

void UGSOConfigDataContainerInstance::AddObject(AActor* _Object, FName _SocketName) {
  // An actor is held at most once; adding it again leaves its first socket unchanged.
  if (ContainsObject(_Object)) return;
  // Both fields are written right after Add, which gives back the index of a new slot without
  // filling it.
  FGSOContainedObject& Entry = mObjectList(mObjectList.Add());
  Entry.mObject = _Object;
  // An invalid name is stored as None. Such an object is listed, but RefreshComponents does not
  // attach it.
  Entry.mSocketName = _SocketName.IsValid() && !_SocketName.IsNone() ? _SocketName : FName();
  // This goes over the whole list, so the objects already held are attached again along with the
  // new one.
  RefreshComponents();
}

void UGSOConfigDataContainerInstance::RemoveObject(const AActor* _Object) {
  for (INT Index = 0; Index < mObjectList.Num(); ++Index) {
    if (mObjectList(Index).mObject != _Object) continue;
    // RemoveSwap moves the last entry into the gap, so order is not kept: removing A from A, B, C
    // leaves C, B. Indices kept from before may then name another object. The actor's attachment
    // and contained mark are not touched here.
    mObjectList.RemoveSwap(Index);
    return;
  }
}

UBOOL UGSOConfigDataContainerInstance::AttachObject(const FGSOContainedObject& _Entry) {
  AGloamSmartObject* SmartObject = GetOwnerSmartObject();
  if (!SmartObject) return FALSE;
  // The mesh of this config data's own group is tried first, then the main mesh. FALSE means that
  // neither took the object or that there is no owner.
  if (!SmartObject->AttachContainedObject(_Entry.mObject, _Entry.mSocketName, SmartObject->GetMesh(GetGroupName())) &&
      !SmartObject->AttachContainedObject(_Entry.mObject, _Entry.mSocketName, SmartObject->GetMainMesh())) {
    return FALSE;
  }
  // Rigid bodies are woken where they lie; this engine keeps none asleep.
  return TRUE;
}

void UGSOConfigDataContainerInstance::InitializeRuntime() {
  Super::InitializeRuntime();
  if (!GetOwnerSmartObject()) return;
  const auto* Container = Cast<UGSOConfigDataContainer>(mTemplate);
  for (FGSOContainedObject& Entry : mObjectList) {
    // Stricter than RefreshComponents: at start-up the object must also be a fully built smart
    // object. Failing entries are cleared in place instead of removed, so the other entries keep
    // their indices.
    if (!IsLiveObject(Entry.mObject) || !IsBuiltObject(Entry.mObject)) {
      Entry.mObject = nullptr;
      continue;
    }
    // The physics flags are set before RefreshComponents attaches the objects, so that they are in
    // place when the attachment is made.
    if (Container && Container->mPhysicsContained) SetUpContainedPhysics(Entry.mObject);
  }
  RefreshComponents();
}

void UGSOConfigDataContainerInstance::RefreshComponents() {
  Super::RefreshComponents();
  for (FGSOContainedObject& Entry : mObjectList) {
    // Objects can be destroyed after start-up, so liveness is checked again on each refresh before
    // the pointer is used.
    if (!IsLiveObject(Entry.mObject)) {
      Entry.mObject = nullptr;
      continue;
    }
    if (!Entry.mSocketName.IsNone()) AttachObject(Entry);
  }
}

void UGSOConfigDataContainerInstance::GetPropertyValueChoices(const UProperty* Property, TArray<FString>& OutChoices) {
  Super::GetPropertyValueChoices(Property, OutChoices);
  if (!Property || Property->GetFName() != FName(TEXT("mSocketName"))) return;
  AGloamSmartObject* SmartObject = GetOwnerSmartObject();
  if (!SmartObject) return;
  TArray<UGSOComponentDescriptor*> Descriptors;
  SmartObject->CollectDescriptors(Descriptors);
  for (const UGSOComponentDescriptor* Descriptor : Descriptors) {
    const auto* Mesh = Cast<UGSOComponentBasicMeshDescriptor>(Descriptor);
    if (!Mesh) continue;
    // Bit 0x1 offers a mesh to any group, while bit 0x2 offers it only when its mNameId equals
    // this group. For group "Drawer", flags 0x2 on a mesh named "Drawer" pass, but the same flags
    // on "Lid" do not.
    const UBOOL bTakesPart = (Mesh->mEntryFlags & 0x1) || (Mesh->mNameId == GetGroupName() && (Mesh->mEntryFlags & 0x2));
    if (bTakesPart) AddSocketNames(Mesh, OutChoices);
  }
}

void UGSOConfigDataStashContainerInstance::Validate(TArray<FGSOValidationMessage>& _Messages) {
  Super::Validate(_Messages);
  const auto* Stash = Cast<UGSOConfigDataStashContainer>(mTemplate);
  // The limit depends on the template's type, so a stash container set to another type may hold
  // several objects. Empty entries count towards the limit.
  if (Stash && Stash->mContainerType == SOContainerType_Stash && mObjectList.Num() > 1) {
    AddValidationMessage(_Messages, 0,
                         TEXT("GSOConfigDataStashContainer: This container is of type SOContainerType_Stash, so it cannot contain more than 1 object"));
  }
}

AActor* UGSOConfigDataContainerInstance::GetObjectAt(INT _Index) const {
  // Null can mean an index out of range or a slot that was cleared, so callers have to test the
  // result.
  return mObjectList.IsValidIndex(_Index) ? mObjectList(_Index).mObject : nullptr;
}

void UGSOConfigDataContainerInstance::RefreshAttachments() {
  AGloamSmartObject* SmartObject = GetOwnerSmartObject();
  if (!SmartObject) return;
  for (const FGSOContainedObject& Entry : mObjectList) {
    auto* Object = Cast<AGloamSmartObject>(Entry.mObject);
    // Only smart objects marked as contained are based again; other actors in the list keep the
    // base they have.
    if (!Object || !(Object->mSmartObjectFlags & SOF_Contained)) continue;
    UPrimitiveComponent* Mesh = SmartObject->GetTargetableMesh(GetGroupName());
    // The group's targetable mesh comes first and the main mesh stands in when there is none.
    if (!Mesh) Mesh = SmartObject->GetMainMesh();
    // The cast gives null for a static mesh, and SetBase then receives the socket name without a
    // skeletal component. The vector is the floor normal, pointing straight up.
    Object->SetBase(SmartObject, FVector(0.f, 0.f, 1.f), TRUE, Cast<USkeletalMeshComponent>(Mesh), Entry.mSocketName);
  }
  // Sent once after the loop, and also when no object had to be moved.
  GCallbackEvent.Broadcast(CALLBACK_AttachmentsRefreshed, 0, nullptr);
}

void UGSOConfigDataContainerInstance::PreEditChangeProperty(UProperty* PropertyAboutToChange) {
  Super::PreEditChangeProperty(PropertyAboutToChange);
  if (!IsObjectEdit(PropertyAboutToChange)) return;
  // The marks are cleared while the old objects are still in the list. After the edit a replaced
  // object can no longer be found here and would stay marked; PostEditChangeProperty marks those
  // that remain.
  for (const FGSOContainedObject& Entry : mObjectList) SetContainedMark(Entry.mObject, FALSE);
}

void UGSOConfigDataContainerInstance::PostEditChangeProperty(FPropertyChangedEvent& PropertyChangedEvent) {
  if (IsObjectEdit(PropertyChangedEvent.Property)) {
    const AGloamSmartObject* Owner = GetOwnerSmartObject();
    for (FGSOContainedObject& Entry : mObjectList) {
      if (!Entry.mObject) continue;
      // A container holds neither itself nor a template.
      if (Entry.mObject == Owner || Entry.mObject->IsTemplate()) {
        SetContainedMark(Entry.mObject, FALSE);
        Entry.mObject = nullptr;
        continue;
      }
      SetContainedMark(Entry.mObject, TRUE);
    }
  }
  // The base class is told last, so it sees the list with its refused objects already cleared.
  Super::PostEditChangeProperty(PropertyChangedEvent);
}
