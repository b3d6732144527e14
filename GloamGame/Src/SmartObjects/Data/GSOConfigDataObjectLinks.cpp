/*
 * Keeps master and slave smart objects linked from both ends: the master instance lists its
 * slaves, and each slave instance lists its masters. Editing mSlaveList goes through
 * PreEditChangeProperty, which saves the old list, and PostEditChangeProperty, which compares the
 * two and calls AddMaster or RemoveMaster on the slaves concerned. InitializeRuntime looks up the
 * mIsAMaster and mIsASlave properties and publishes whether the lists have entries. Validate drops
 * empty entries and links whose other end no longer has matching data.
 */
#include "Data/GSOConfigDataObjectLinks.h"

#include "Data/GSOConfigDataKinds.h"
#include "Data/GloamSmartObjectManager.h"
#include "GloamHUD.h"
#include "GloamNames.h"
#include "GloamSmartObject.h"
#include "UnActor.h"
#include "UnClassBuilder.h"
#include "UnProp.h"

IMPLEMENT_CLASS(UGSOConfigDataObjectMaster) {}
IMPLEMENT_CLASS(UGSOConfigDataObjectSlave) {}
IMPLEMENT_CLASS(UGSOConfigDataObjectMasterInstance) {
  PROPERTY(mSlaveList, CPF_Edit);
  // The copy taken before an edit, to be compared with mSlaveList afterwards. It lacks CPF_Edit
  // because it is working data, not something to set by hand.
  PROPERTY(mSlaveListBeforeEdit);
}
IMPLEMENT_CLASS(UGSOConfigDataObjectSlaveInstance) { PROPERTY(mMasterList, CPF_Edit); }

namespace {
// The list's title, then a line per set member, each keyed by its entry.
void DumpMembers(UGloamDebugDrawComponent* _DebugDraw, const TCHAR* _Title, const TArray<AActor*>& _Members) {
  if (!_DebugDraw || !IsSmartObjectDebugFlagSet(GSODEBUG_ConfigData)) return;
  const FColor Yellow(255, 255, 0, 255);
  // The address of the list keys the title and the address of each entry keys its line, so the
  // keys stay the same between calls while the array is not reallocated.
  _DebugDraw->AddDebugString((SQWORD)(PTRINT)&_Members, _Title, Yellow, FVector2D(), 0.f, FVector(0.f, 0.f, 0.f));
  for (INT Index = 0; Index < _Members.Num(); ++Index) {
    if (!_Members(Index)) continue;
    _DebugDraw->AddDebugString((SQWORD)(PTRINT)&_Members(Index), FString::Printf(TEXT("  UnrealId: \"%s\""), *_Members(Index)->GetName()),
                               Yellow, FVector2D(), 0.f, FVector(0.f, 0.f, 0.f));
  }
}
}  // namespace

void UGSOConfigDataObjectMaster::AddRuntimeProperties(FGSOPropertyList& _Group, IGloamSmartObjectInterface* /*_SmartObject*/) {
  AddGSOBoolProperty(_Group, FName(NAME_mIsAMaster), FALSE);
}

void UGSOConfigDataObjectSlave::AddRuntimeProperties(FGSOPropertyList& _Group, IGloamSmartObjectInterface* /*_SmartObject*/) {
  AddGSOBoolProperty(_Group, FName(NAME_mIsASlave), FALSE);
}

void UGSOConfigDataObjectMasterInstance::DumpDebugText(UGloamDebugDrawComponent* _DebugDraw) const {
  DumpMembers(_DebugDraw, TEXT(" SlaveList"), mSlaveList);
}

// An empty list gives TRUE; one slave that fails the test is enough for FALSE.
UBOOL UGSOConfigDataObjectMasterInstance::ReferencesOnlyStaticActors() {
  for (const AActor* Slave : mSlaveList) {
    if (!IsAbsentOrStatic(Slave)) return FALSE;
  }
  return TRUE;
}

void UGSOConfigDataObjectSlaveInstance::DumpDebugText(UGloamDebugDrawComponent* _DebugDraw) const {
  DumpMembers(_DebugDraw, TEXT(" MasterList"), mMasterList);
}

void CollectGSORelationInstances(AActor* _Object, UClass* _Class, TArray<UGSOConfigDataInstance*>& _Out) {
  TArray<UGSOConfigData*> Found;
  CollectGSOConfigData(Cast<AGloamSmartObject>(_Object), _Class, Found, TRUE);
  for (UGSOConfigData* Data : Found) {
    // Data found without being a per-placement instance is left out, since only instances carry
    // the lists.
    if (auto* Instance = Cast<UGSOConfigDataInstance>(Data)) _Out.AddItem(Instance);
  }
}

namespace {

UBOOL IsSlaveListEdit(const UProperty* _Property) { return _Property && _Property->GetFName() == FName(TEXT("mSlaveList")); }

// The slave instance of that object when it has exactly one, else null.
UGSOConfigDataObjectSlaveInstance* FindSingleSlaveInstance(AActor* _Object) {
  TArray<UGSOConfigDataInstance*> Links;
  CollectGSORelationInstances(_Object, UGSOConfigDataObjectSlave::StaticClass(), Links);
  // With two or more slave instances it would be unclear which one should hold the master, so that
  // counts as none.
  return Links.Num() == 1 ? Cast<UGSOConfigDataObjectSlaveInstance>(Links(0)) : nullptr;
}

// The object or something up its outers is an archetype.
UBOOL IsInArchetype(const UObject* _Object) {
  for (; _Object; _Object = _Object->GetOuter()) {
    if (_Object->IsTemplate(RF_ArchetypeObject)) return TRUE;
  }
  return FALSE;
}

UBOOL HasDefinition(AActor* _Object) {
  auto* SmartObject = Cast<AGloamSmartObject>(_Object);
  return SmartObject && SmartObject->GetDefinition();
}

// The Bool of the handle set, when it was found.
void Publish(const FGSOPropertyHandle& _Handle, UBOOL _bValue, UObject* _Instigator) {
  if (_Handle.IsValid()) SetNotifiedBool(_Handle, _bValue, _Instigator);
}

}  // namespace

// Adding the same master twice leaves one entry, so a single RemoveMaster undoes it.
void UGSOConfigDataObjectSlaveInstance::AddMaster(AActor* _Master) {
  mMasterList.AddUniqueItem(_Master);
  Publish(mIsASlaveHandle, TRUE, this);
}

void UGSOConfigDataObjectSlaveInstance::RemoveMaster(AActor* _Master) {
  mMasterList.RemoveItem(_Master);
  // The flag falls only with the last master; with two masters, removing one leaves it TRUE.
  if (mMasterList.Num() == 0) Publish(mIsASlaveHandle, FALSE, this);
}

void UGSOConfigDataObjectSlaveInstance::InitializeRuntime() {
  Super::InitializeRuntime();
  // Drops the handle of an earlier setup before searching again, so that a failed search can't
  // leave an old one for AddMaster and RemoveMaster to publish through.
  mIsASlaveHandle.Reset();
  if (FindOwnerProperty(mIsASlaveHandle, FName(NAME_mIsASlave))) Publish(mIsASlaveHandle, mMasterList.Num() > 0, this);
}

void UGSOConfigDataObjectSlaveInstance::Validate(TArray<FGSOValidationMessage>& _Messages) {
  Super::Validate(_Messages);
  // Empty entries go first, because the loop reads the name of each master it reports.
  mMasterList.RemoveItem(nullptr);
  if (mMasterList.Num() > 1) {
    AddValidationMessage(_Messages, 0, TEXT("GSOConfigDataObjectSlave: This object have more than 1 master, this feature is not supported for now"));
  }
  // Runs from the end because Remove shifts the entries behind the removed one; going forward
  // would skip the next master.
  for (INT Index = mMasterList.Num() - 1; Index >= 0; --Index) {
    AActor* Master = mMasterList(Index);
    TArray<UGSOConfigDataInstance*> Links;
    // A master without a definition is not searched, so its links stay empty and it is reported
    // and removed like one without master data.
    if (HasDefinition(Master)) CollectGSORelationInstances(Master, UGSOConfigDataObjectMaster::StaticClass(), Links);
    if (Links.Num() > 0) continue;
    AddValidationMessage(_Messages, 0,
                         FString::Printf(TEXT("GSOConfigDataObjectSlave: Found an invalid relation between Slave->Master, Object Named: %s is no longer our master"),
                                         *Master->GetName()));
    mMasterList.Remove(Index);
  }
}

void UGSOConfigDataObjectMasterInstance::InitializeRuntime() {
  Super::InitializeRuntime();
  mIsAMasterHandle.Reset();
  if (FindOwnerProperty(mIsAMasterHandle, FName(NAME_mIsAMaster))) Publish(mIsAMasterHandle, mSlaveList.Num() > 0, this);
}

void UGSOConfigDataObjectMasterInstance::RemoveSlave(AActor* _Slave) {
  mSlaveList.RemoveItem(_Slave);
  if (mSlaveList.Num() == 0) Publish(mIsAMasterHandle, FALSE, this);
}

void UGSOConfigDataObjectMasterInstance::PreEditChangeProperty(UProperty* PropertyAboutToChange) {
  Super::PreEditChangeProperty(PropertyAboutToChange);
  // Has to happen before the edit is written, as PostEditChangeProperty has no other record of
  // which slaves were listed.
  if (IsSlaveListEdit(PropertyAboutToChange)) mSlaveListBeforeEdit = mSlaveList;
}

void UGSOConfigDataObjectMasterInstance::PostEditChangeProperty(FPropertyChangedEvent& PropertyChangedEvent) {
  // The change may be reported on the list itself or on something inside it, with the list as the
  // member, so both are tested.
  if (IsSlaveListEdit(PropertyChangedEvent.Property) || IsSlaveListEdit(PropertyChangedEvent.MemberProperty)) {
    const TArray<AActor*>& Old = mSlaveListBeforeEdit;
    TArray<AActor*>& New = mSlaveList;
    AActor* Owner = GetOwnerSmartObject();
    if (New.Num() == Old.Num() && New.Num() > 0) {
      // Equal lengths mean an entry was replaced. The scan from the end stops at the last
      // difference: from A, B, C to A, D, C it stops at index 1, where B loses this master and D
      // gains it.
      INT Index = New.Num() - 1;
      while (Index >= 0 && New(Index) == Old(Index)) --Index;
      if (Index >= 0) {
        if (Old(Index)) {
          if (auto* Slave = FindSingleSlaveInstance(Old(Index))) Slave->RemoveMaster(Owner);
        }
        if (New(Index)) {
          if (auto* Slave = FindSingleSlaveInstance(New(Index))) Slave->AddMaster(Owner);
          // A new slave that cannot take its master is refused, silently.
          else if (!Old(Index)) New(Index) = nullptr;
        }
      }
    } else if (Old.Num() > New.Num()) {
      // A shorter list means an entry was removed. From A, B, C to A, C the scan passes C, finds B
      // missing, releases it and stops.
      for (INT Index = Old.Num() - 1; Index >= 0; --Index) {
        if (New.ContainsItem(Old(Index))) continue;
        if (auto* Slave = FindSingleSlaveInstance(Old(Index))) Slave->RemoveMaster(Owner);
        break;
      }
    }
  }
  // Called last, so that the base class sees the list after a refused slave has been cleared.
  Super::PostEditChangeProperty(PropertyChangedEvent);
}

void UGSOConfigDataObjectMasterInstance::Validate(TArray<FGSOValidationMessage>& _Messages) {
  Super::Validate(_Messages);
  mSlaveList.RemoveItem(nullptr);
  // Going backwards, a removal moves only entries already checked, so the index given in a message
  // still fits the list as it was after the nulls were dropped.
  for (INT Index = mSlaveList.Num() - 1; Index >= 0; --Index) {
    AActor* Slave = mSlaveList(Index);
    // Outside archetypes, a slave has to share the master's outermost object. This mismatch and
    // the platform one are only reported; the slave stays listed.
    if (!IsInArchetype(Slave) && Slave->GetOutermost() != GetOutermost()) {
      AddValidationMessage(_Messages, 0,
                           FString::Printf(TEXT("GSOConfigDataObjectMaster: Slave at index %d of this Master is not in the same level as the Object"), Index));
    }
    if (!GSOContentPlatformsMatch(this, Slave)) {
      AddValidationMessage(
          _Messages, 0,
          FString::Printf(TEXT("GSOConfigDataObjectMasterInstance: Slave at index %d of this Master do not have the same value for ContentPlatform"),
                          Index));
    }
    if (HasDefinition(Slave)) {
      TArray<UGSOConfigDataInstance*> Links;
      CollectGSORelationInstances(Slave, UGSOConfigDataObjectSlave::StaticClass(), Links);
      // One slave instance is enough to keep the link. Without one, or without a definition, the
      // entry is reported and then removed below.
      if (Links.Num() > 0) continue;
      AddValidationMessage(_Messages, 0,
                           FString::Printf(TEXT("GSOConfigDataObjectMaster: Found an invalid relation between Master->Slave, Object Named: %s is no longer our slave"),
                                           *Slave->GetName()));
    } else {
      AddValidationMessage(_Messages, 0,
                           FString::Printf(TEXT("GSOConfigDataObjectSlave: Found an invalid relation between Master->Slave, Object Named: %s is no longer our slave"),
                                           *Slave->GetName()));
    }
    mSlaveList.Remove(Index);
  }
}
