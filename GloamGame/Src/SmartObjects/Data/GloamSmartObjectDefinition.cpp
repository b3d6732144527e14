// Smart-object definitions, built data and pools.
#include "Data/GloamSmartObjectDefinition.h"

#include "Data/GSOComponentInstance.h"
#include "Data/GSOComponentSystemDescriptor.h"
#include "Data/GSOConfigDataGlobal.h"
#include "GSOLogicImplementor.h"
#include "GloamNames.h"
#include "GloamSmartObject.h"
#include "PhysicReactionBehavior.h"
#include "TraceCollisionMeshUsage.h"
#include "UnActor.h"
#include "UnClassBuilder.h"
#include "UnMaterial.h"
#include "UnConfig.h"
#include "UnObjPackage.h"

// Defines the editable descriptions of smart objects, the checks and cooking applied to them, and
// the built lighting and mesh data kept per component. An edition definition holds the component
// descriptors. A template adds its own object and logic descriptors, while a variation borrows
// those from the template it points to. Edits take a copy beforehand and compare it afterwards,
// raising a version number that dependants read through GetDefinitionVersion. Validation collects
// messages instead of stopping, and cooking moves selected inner objects under a shared-data
// object. The built-data classes write their unregistered members by hand, so the order in
// Serialize is their storage format.
IMPLEMENT_CLASS(UGloamSmartObjectDefinition) {
  CONFIG(Engine);
  PROPERTY_INT(mInteractionFlags, CPF_Edit);
}

// The pre-edit list is transient: it is a snapshot used to compare one edit and is not saved with
// the definition. The version and the next descriptor index are saved but not offered for editing,
// as code here maintains them.
IMPLEMENT_CLASS(UGloamSmartObjectEditionDefinition) {
  PROPERTY(mVersion);
  PROPERTY(mComponentDescriptorList, CPF_Edit);
  PROPERTY(mPreEditDescriptorList, CPF_Transient);
  PROPERTY(mNextDescriptorIndex);
}

IMPLEMENT_CLASS(UGloamSmartObjectTemplateDefinition) {
  PROPERTY(mObjectDescriptor, CPF_Edit);
  PROPERTY(mLogicDescriptor, CPF_Edit);
  PROPERTY(mPreEditLogicDescriptor, CPF_Transient);
}

IMPLEMENT_CLASS(UGloamSmartObjectVariationDefinition) {
  PROPERTY(mDefinitionTemplate, CPF_Edit);
  PROPERTY(mLogicDescriptorOverride, CPF_Edit);
  PROPERTY(mKeptConfigData, CPF_Edit);
}

IMPLEMENT_CLASS(UGloamSmartObjectInstanceDefinition) {
  PROPERTY(mInstanceDescriptorList);
  PROPERTY(mSystemInstanceDescriptor);
  PROPERTY(mSystemConfigInstanceDescriptor);
  PROPERTY(mInstanceObjectDescriptor);
  PROPERTY(mEditionDefinition);
  PROPERTY(mInstanceData);
  PROPERTY(mElementCount);
  PROPERTY(mMaterialOptionGroups);
}

IMPLEMENT_STRUCT(FGSOMaterialOptionEntry, GloamGame) {
  PROPERTY(mOptionName);
  PROPERTY(mMaterialSlot);
  PROPERTY(mMaterial);
}

IMPLEMENT_STRUCT(FGSOMaterialOptionGroup, GloamGame) {
  PROPERTY(mName);
  PROPERTY(mEntries);
}

// Registers no properties. In this file it serves as the outer under which CookDefinition places
// the objects it moves.
IMPLEMENT_CLASS(UGloamSmartObjectInstanceDefinitionSharedData) {}

namespace {

// Object flag bits the cook sets and clears (numbered from 0 in the 64-bit flag word).
constexpr EObjectFlags CookSharedFlags = (EObjectFlags)((1ull << 11) | (1ull << 36));
constexpr EObjectFlags CookKeptFlag = (EObjectFlags)(1ull << 55);
constexpr EObjectFlags CookMovedClearedFlag = (EObjectFlags)(1ull << 46);
// Class flag bit 12 of the classes whose objects the cook looks at.
constexpr DWORD CookedClassFlag = 1u << 12;

// Matches by property name alone, so a property of the same name in another class or struct would
// match too. An event without a property gives FALSE.
UBOOL IsProperty(const FPropertyChangedEvent& _Event, const TCHAR* _Name) {
  return _Event.Property && _Event.Property->GetFName() == FName(_Name);
}

UBOOL IsProperty(const UProperty* _Property, const TCHAR* _Name) { return _Property && _Property->GetFName() == FName(_Name); }

// "bCookSmartObjects" of the editor's cooker options, read once per process.
UBOOL ShouldCookDefinitions() {
  // The first call fixes the answer, so later config changes have no effect until restart. Without
  // GConfig or without the key, the value stays FALSE and nothing is cooked.
  static const UBOOL bCook = [] {
    UBOOL bValue = FALSE;
    if (GConfig) GConfig->GetBool(TEXT("Cooker.GeneralOptions"), TEXT("bCookSmartObjects"), bValue, GEditorIni);
    return bValue;
  }();
  return bCook;
}

// The mesh descriptor a descriptor stands for in the main-mesh and group rules: a basic mesh, or
// a breakable's normal mesh; null for the others.
const UGSOComponentBasicMeshDescriptor* GroupMeshOf(const UGSOComponentDescriptor* _Descriptor) {
  if (const auto* Mesh = Cast<UGSOComponentBasicMeshDescriptor>(const_cast<UGSOComponentDescriptor*>(_Descriptor))) return Mesh;
  if (const auto* Breakable = Cast<UGSOComponentBreakableMeshDescriptor>(const_cast<UGSOComponentDescriptor*>(_Descriptor))) {
    return Breakable->mNormalMesh;
  }
  return nullptr;
}

// The first mesh flagged as the main mesh; _bOutDuplicate when a later one is flagged too.
const UGSOComponentBasicMeshDescriptor* FindMainMesh(const TArray<UGSOComponentDescriptor*>& _Descriptors, UBOOL& _bOutDuplicate) {
  const UGSOComponentBasicMeshDescriptor* Main = nullptr;
  _bOutDuplicate = FALSE;
  for (const UGSOComponentDescriptor* Descriptor : _Descriptors) {
    const UGSOComponentBasicMeshDescriptor* Mesh = GroupMeshOf(Descriptor);
    if (!Mesh || !Mesh->mMainMesh) continue;
    if (Main) _bOutDuplicate = TRUE;
    else Main = Mesh;
  }
  return Main;
}

const TCHAR* DuplicateMainMeshText() { return TEXT("Only 1 GSOComponentBasicMeshDescriptor can be define as the main mesh!"); }

}  // namespace

// ----------------------------------------------------------------------------------------------
// Edition definitions.

UObject* UGloamSmartObjectEditionDefinition::DuplicateAs(UObject* _Source, UClass* _Class) {
  if (!_Source) return nullptr;
  UObject* Copy = StaticDuplicateObject(_Source, this);
  return Copy && Copy->IsA(_Class) ? Copy : nullptr;
}

void UGloamSmartObjectEditionDefinition::AssignDescriptorIndex(UGSOComponentDescriptor* _Descriptor) {
  // An index of -1 means not numbered yet. With the counter at 4, a new descriptor gets 4 and the
  // counter becomes 5; a descriptor that already has an index keeps it, so repeated calls are
  // harmless.
  if (_Descriptor && _Descriptor->mDescriptorIndex == -1) _Descriptor->mDescriptorIndex = mNextDescriptorIndex++;
}

void UGloamSmartObjectEditionDefinition::PostLoad() {
  Super::PostLoad();
  mComponentDescriptorList.RemoveItem(nullptr);
}

void UGloamSmartObjectEditionDefinition::PreEditChangeProperty(UProperty* PropertyAboutToChange) {
  Super::PreEditChangeProperty(PropertyAboutToChange);
  if (!IsProperty(PropertyAboutToChange, TEXT("mComponentDescriptorList"))) return;
  // The descriptors are edited in place, so keeping their pointers would later compare each one
  // with itself. Full copies are needed. A null entry is still added as null, which keeps both
  // lists aligned by position for the comparison after the edit.
  mPreEditDescriptorList.Empty(mComponentDescriptorList.Num());
  for (UGSOComponentDescriptor* Descriptor : mComponentDescriptorList) {
    mPreEditDescriptorList.AddItem(Cast<UGSOComponentDescriptor>(DuplicateAs(Descriptor, UGSOComponentDescriptor::StaticClass())));
  }
}

void UGloamSmartObjectEditionDefinition::PostEditChangeProperty(FPropertyChangedEvent& PropertyChangedEvent) {
  if (IsProperty(PropertyChangedEvent, TEXT("mComponentDescriptorList"))) {
    // A different count is proof enough of a change, so no descriptors are compared. With equal
    // counts, entries are compared by position against the snapshot.
    if (mComponentDescriptorList.Num() != mPreEditDescriptorList.Num()) {
      ++mVersion;
    } else {
      for (INT Index = 0; Index < mComponentDescriptorList.Num(); ++Index) {
        UGSOComponentDescriptor* Descriptor = mComponentDescriptorList(Index);
        if (!Descriptor) continue;
        AssignDescriptorIndex(Descriptor);
        const UGSOComponentDescriptor* Before = mPreEditDescriptorList(Index);
        if (Before && Descriptor->HasChangedFrom(Before)) {
          ++mVersion;
          // One edit raises the version once, however many descriptors differ: version 7 becomes 8
          // even if three entries changed.
          break;
        }
      }
    }
  }
  Super::PostEditChangeProperty(PropertyChangedEvent);
}

// Appends to the current list instead of replacing it, so it is meant for a fresh definition. With
// no source the list stays as it is, but the version still rises.
void UGloamSmartObjectEditionDefinition::InitializeFrom(UGloamSmartObjectEditionDefinition* _Source) {
  if (!_Source) {
    ++mVersion;
    return;
  }
  for (UGSOComponentDescriptor* Descriptor : _Source->mComponentDescriptorList) {
    // Only standard descriptors are copied; the empty places go at the next validation or load.
    mComponentDescriptorList.AddItem(
        Cast<UGSOComponentDescriptor>(DuplicateAs(Descriptor, UGSOComponentStandardDescriptor::StaticClass())));
  }
  // Continuing from the source's counter means descriptors added to the copy are numbered after
  // those already handed out there, not from the start again.
  mNextDescriptorIndex = _Source->mNextDescriptorIndex;
  ++mVersion;
}

void UGloamSmartObjectEditionDefinition::Validate(TArray<FGSOValidationMessage>& _Messages, IGloamSmartObjectInterface* _SmartObject) {
  // Nulls must go first: the loops below, and the template's own checks that run after this base
  // call, dereference entries without testing them.
  mComponentDescriptorList.RemoveItem(nullptr);
  if (mComponentDescriptorList.Num() == 0) {
    AddValidationMessage(_Messages, 1, TEXT("Missing Component descriptor!"));
    // Ends just the shared checks. A derived Validate that called this one carries on with its
    // own.
    return;
  }
  const TArray<UGSOComponentDescriptor*>& List = mComponentDescriptorList;
  UBOOL bDuplicateMain = FALSE;
  UBOOL bMainFound = FALSE;
  for (INT I = 0; I < List.Num(); ++I) {
    List(I)->Validate(_Messages, _SmartObject);
    const UGSOComponentBasicMeshDescriptor* Mesh = GroupMeshOf(List(I));
    if (!Mesh) continue;
    const FName Group = Mesh->mGroupName;
    if (Mesh->mMainMesh) {
      if (bMainFound) bDuplicateMain = TRUE;
      bMainFound = TRUE;
    }
    // Starting at I + 1 compares each pair once. With three entries the pairs are 0-1, 0-2 and
    // 1-2, so a group shared by entries 0 and 2 gives one message naming both indices.
    for (INT J = I + 1; J < List.Num(); ++J) {
      if (const auto* Other = Cast<UGSOComponentBasicMeshDescriptor>(List(J))) {
        if (Other->mGroupName != Group) continue;
        AddValidationMessage(_Messages, 1,
                             FString::Printf(TEXT("GSOComponentBasicMeshDescriptor(FromDefinition: 1): mGroupName is not unique [%i->%s] == "
                                                  "[%i->%s]"),
                                             I, *Group.ToString(), J, *Other->mGroupName.ToString()));
      } else if (const auto* Breakable = Cast<UGSOComponentBreakableMeshDescriptor>(List(J))) {
        if (Breakable->mNormalMesh && Breakable->mNormalMesh->mGroupName == Group) {
          AddValidationMessage(_Messages, 1,
                               FString::Printf(TEXT("GSOComponentBreakableMeshDescriptor(FromDefinition: 1): mGroupName from Normal mesh "
                                                    "is not unique [%i->%s] == [%i->%s]"),
                                               I, *Group.ToString(), J, *Breakable->mNormalMesh->mGroupName.ToString()));
        }
        if (Breakable->mBrokenMesh && Breakable->mBrokenMesh->mGroupName != Group) {
          AddValidationMessage(_Messages, 1,
                               FString::Printf(TEXT("GSOComponentBreakableMeshDescriptor(FromDefinition: 1): mGroupName from Broken mesh "
                                                    "must equal Normal Mesh [%i->%s] == [%i->%s]"),
                                               I, *Group.ToString(), J, *Breakable->mBrokenMesh->mGroupName.ToString()));
        }
      }
    }
  }
  // Reported after the loop, so three flagged meshes still produce a single message here.
  if (bDuplicateMain) AddValidationMessage(_Messages, 1, DuplicateMainMeshText());
}

// Does nothing unless cooking is switched on, an object descriptor can be reached and that
// descriptor does not ask to keep the definition. A variation reaches the descriptor through its
// template, so one without a template is left untouched. _bTemplate widens the set of objects that
// are moved.
void UGloamSmartObjectEditionDefinition::CookDefinition(UBOOL _bTemplate) {
  const UGloamSmartObjectDescriptor* ObjectDescriptor = GetObjectDescriptor();
  if (!ShouldCookDefinitions() || !ObjectDescriptor || (ObjectDescriptor->mFlags & GSOSHARED_KeepCookedTemplateDefinition)) return;
  auto* Shared = ConstructObject<UGloamSmartObjectInstanceDefinitionSharedData>(GetOutermost());
  Shared->SetFlags(CookSharedFlags);
  SetFlags(CookKeptFlag);
  // The objects are gathered before any is changed, because renaming alters outers and the object
  // tables while the iterator would still be walking them. IsIn accepts any depth, so objects
  // nested inside descriptors are included.
  TArray<UObject*> Inside;
  for (FObjectIterator It; It; ++It) {
    UObject* Object = *It;
    if (Object != this && Object->IsIn(this) && Object->GetClass()->HasAnyClassFlags(CookedClassFlag)) Inside.AddItem(Object);
  }
  for (UObject* Object : Inside) {
    // A basic mesh is moved when a breakable descriptor owns it. One placed directly in the
    // definition's list fails this test, stays where it is and gets the kept flag.
    const UBOOL bMeshOfBreakable = Object->IsA(UGSOComponentBasicMeshDescriptor::StaticClass()) && Object->GetOuter() &&
                                   Object->GetOuter()->IsA(UGSOComponentBreakableMeshDescriptor::StaticClass());
    UBOOL bMove = bMeshOfBreakable || Object->IsA(UTraceCollisionMeshUsage::StaticClass());
    if (_bTemplate) {
      // These actions are neither moved nor flagged themselves. They stay with their outer, and so
      // follow it if that outer is moved.
      if (Object->IsA(UGSOConfigSubDataAction::StaticClass())) continue;
      bMove = bMove || Object->IsA(UGSOInteractionZone::StaticClass()) || Object->IsA(UGSOConfigData::StaticClass());
    }
    if (!bMove) {
      Object->SetFlags(CookKeptFlag);
      continue;
    }
    Object->ClearFlags(CookMovedClearedFlag);
    Object->SetFlags(CookSharedFlags);
    // Keeps the object's name and changes its outer to the shared object. Pointers held by
    // descriptors stay valid, since the object itself is not copied.
    Object->Rename(*Object->GetName(), Shared);
  }
}

// ----------------------------------------------------------------------------------------------
// Templates.

void UGloamSmartObjectTemplateDefinition::InitializeFrom(UGloamSmartObjectEditionDefinition* _Source) {
  Super::InitializeFrom(_Source);
  if (auto* Source = Cast<UGloamSmartObjectTemplateDefinition>(_Source)) {
    mObjectDescriptor = Cast<UGloamSmartObjectDescriptor>(DuplicateAs(Source->mObjectDescriptor, UGloamSmartObjectDescriptor::StaticClass()));
    mLogicDescriptor = Cast<UGSOComponentSystemDescriptor>(DuplicateAs(Source->mLogicDescriptor, UGSOComponentSystemDescriptor::StaticClass()));
    return;
  }
  if (_Source) return;
  mObjectDescriptor = ConstructObject<UGloamSmartObjectDescriptor>(this);
  mLogicDescriptor = ConstructObject<UGSOComponentSystemDescriptor>(this);
  mLogicDescriptor->mConfigData.AddItem(ConstructObject<UGSOConfigDataGlobal>(mLogicDescriptor));
  mLogicDescriptor->mLogicImplementor = ConstructObject<UGSOLogicBTImplementor>(mLogicDescriptor);
  // A new template starts with one interaction record, whose yaw and pitch ranges of 360 degrees
  // put no limit on direction.
  FGSOInteractionRecord Record;
  Record.mFlags = 0x1;
  Record.mGroupName = FName(TEXT("Default"));
  Record.mInteractionName = FName(TEXT("Undefined"));
  Record.mYawRange = 360.f;
  Record.mPitchRange = 360.f;
  mLogicDescriptor->mInteractionRecords.AddItem(Record);
}

// Also acts on the smart object passed in: when the main mesh wants a physics reaction its parts
// cannot support, the matching permission on the actor is cleared as well as reported. Calling it
// is therefore not a pure query.
void UGloamSmartObjectTemplateDefinition::Validate(TArray<FGSOValidationMessage>& _Messages, IGloamSmartObjectInterface* _SmartObject) {
  Super::Validate(_Messages, _SmartObject);
  const TArray<UGSOComponentDescriptor*>& List = mComponentDescriptorList;
  for (const UGSOComponentDescriptor* Descriptor : List) {
    if (Descriptor->mNameId.IsNone()) continue;
    for (const UGSOComponentDescriptor* Other : List) {
      // Both loops run over the whole list, so a clashing pair is reported from each side: two
      // descriptors with the same name give two messages. Unnamed descriptors are exempt.
      if (Other == Descriptor || Other->mNameId != Descriptor->mNameId) continue;
      AddValidationMessage(_Messages, 1,
                           FString::Printf(TEXT("GloamSmartObjectTemplateDefinition: Descriptor mNameId is not unique, "
                                                "descriptor1(name: %s, value: %s) == descriptor2(name: %s, value: %s)"),
                                           *Descriptor->GetName(), *Descriptor->mNameId.ToString(), *Other->GetName(),
                                           *Other->mNameId.ToString()));
    }
  }
  INT SlideAudios = 0;
  for (const UGSOComponentDescriptor* Descriptor : List) {
    if (!Descriptor->IsA(UGSOComponentAudioDescriptor::StaticClass()) || Descriptor->mNameId != FName(NAME_SlideAudio)) continue;
    // The first slide audio passes and each further one is reported, so three give two messages.
    // The count is used again below, where zero rules out pushing.
    if (SlideAudios++ > 0) AddValidationMessage(_Messages, 1, TEXT("A definition can only contain 1 SlideAudio audio component"));
  }
  UBOOL bDuplicateMain = FALSE;
  const UGSOComponentBasicMeshDescriptor* Main = FindMainMesh(List, bDuplicateMain);
  auto* SmartObject = _SmartObject ? Cast<AGloamSmartObject>(_SmartObject->GetImplementor()) : nullptr;
  // Without an actor, a main mesh or a reaction behavior, the physics checks are skipped. A
  // missing main mesh is still reported further down.
  if (SmartObject && Main && Main->PhysicReactionBehavior) {
    const UPhysicReactionBehavior& Reaction = *Main->PhysicReactionBehavior;
    // PushAndBreak counts here and in the break test below, so such a mesh needs both the slide
    // audio and a complete breakable. Lacking both gives two messages and clears both permissions.
    if ((Reaction.HasReaction(UPhysicReactionBehavior::PHYSICREACTION_Push) ||
         Reaction.HasReaction(UPhysicReactionBehavior::PHYSICREACTION_PushAndBreak)) &&
        SlideAudios == 0) {
      SmartObject->mbAllowPhysicsPush = 0;
      AddValidationMessage(_Messages, 1, TEXT("Is missing SlideAudio UGSOComponentAudioDescriptor to allow physics pushing."));
    }
    if (Reaction.HasReaction(UPhysicReactionBehavior::PHYSICREACTION_Break) ||
        Reaction.HasReaction(UPhysicReactionBehavior::PHYSICREACTION_PushAndBreak)) {
      const UGSOComponentBreakableMeshDescriptor* Breakable = nullptr;
      for (UGSOComponentDescriptor* Descriptor : List) {
        // With several breakables the last one in the list is the one tested, and it must have
        // both a normal and a broken mesh.
        if (auto* Found = Cast<UGSOComponentBreakableMeshDescriptor>(Descriptor)) Breakable = Found;
      }
      if (!Breakable || !Breakable->mNormalMesh || !Breakable->mBrokenMesh) {
        SmartObject->mbAllowPhysicsBreak = 0;
        AddValidationMessage(_Messages, 1, TEXT("Is missing UGSOComponentBreakableMeshDescriptor to allow physics breaking."));
      }
    }
  }
  if (!Main) AddValidationMessage(_Messages, 1, TEXT("Missing GSOComponentBasicMeshDescriptor that define the main mesh!"));
  if (bDuplicateMain) AddValidationMessage(_Messages, 1, DuplicateMainMeshText());
  if (mLogicDescriptor) mLogicDescriptor->Validate(_Messages, _SmartObject);
  else AddValidationMessage(_Messages, 1, TEXT("mLogicDescriptor: invalid object descriptor"));
  if (mObjectDescriptor) mObjectDescriptor->Validate(_Messages);
  else AddValidationMessage(_Messages, 1, TEXT("mObjectDescriptor: invalid object descriptor"));
}

void UGloamSmartObjectTemplateDefinition::PreEditChangeProperty(UProperty* PropertyAboutToChange) {
  Super::PreEditChangeProperty(PropertyAboutToChange);
  if (IsProperty(PropertyAboutToChange, TEXT("mLogicDescriptor")) && mLogicDescriptor) {
    mPreEditLogicDescriptor = Cast<UGSOComponentSystemDescriptor>(DuplicateAs(mLogicDescriptor, UGSOComponentSystemDescriptor::StaticClass()));
  }
}

void UGloamSmartObjectTemplateDefinition::PostEditChangeProperty(FPropertyChangedEvent& PropertyChangedEvent) {
  Super::PostEditChangeProperty(PropertyChangedEvent);
  if (!IsProperty(PropertyChangedEvent, TEXT("mLogicDescriptor")) || !mLogicDescriptor) return;
  // The logic descriptor draws its index from the same counter as the component descriptors, so
  // the numbers are shared between them.
  AssignDescriptorIndex(mLogicDescriptor);
  // No copy from before the edit: nothing to tell it changed.
  if (mPreEditLogicDescriptor && mLogicDescriptor->HasChangedFrom(mPreEditLogicDescriptor)) ++mVersion;
}

// As a template, it also moves interaction zones and config data to the shared object, which a
// variation leaves in place.
void UGloamSmartObjectTemplateDefinition::Cook() { CookDefinition(TRUE); }

// ----------------------------------------------------------------------------------------------
// Variations.

INT UGloamSmartObjectVariationDefinition::GetDefinitionVersion() const {
  // Adding the template's version lets an edit to either one show up. With 3 here and 5 in the
  // template the result is 8, and one template edit makes it 9 without touching the variation.
  return mVersion + (mDefinitionTemplate ? mDefinitionTemplate->GetDefinitionVersion() : 0);
}

// A variation source passes on its template by reference, so both variations follow the same one,
// while the logic override is duplicated. A template source becomes the template of this
// variation, after the base call has copied its standard descriptors.
void UGloamSmartObjectVariationDefinition::InitializeFrom(UGloamSmartObjectEditionDefinition* _Source) {
  Super::InitializeFrom(_Source);
  if (auto* Source = Cast<UGloamSmartObjectVariationDefinition>(_Source)) {
    mDefinitionTemplate = Source->mDefinitionTemplate;
    if (Source->mLogicDescriptorOverride) {
      mLogicDescriptorOverride = Cast<UGSOComponentSystemOverrideDescriptor>(
          DuplicateAs(Source->mLogicDescriptorOverride, UGSOComponentSystemOverrideDescriptor::StaticClass()));
    }
  } else if (auto* Template = Cast<UGloamSmartObjectTemplateDefinition>(_Source)) {
    mDefinitionTemplate = Template;
  }
}

UGSOComponentSystemDescriptor* UGloamSmartObjectVariationDefinition::GetLogicDescriptor() const {
  return mDefinitionTemplate ? mDefinitionTemplate->GetLogicDescriptor() : nullptr;
}

UGloamSmartObjectDescriptor* UGloamSmartObjectVariationDefinition::GetObjectDescriptor() const {
  return mDefinitionTemplate ? mDefinitionTemplate->GetObjectDescriptor() : nullptr;
}

// An override has meaning only on top of a template's logic, so without a template it is withheld
// even if one is set.
UGSOComponentSystemOverrideDescriptor* UGloamSmartObjectVariationDefinition::GetLogicDescriptorOverride() const {
  return mDefinitionTemplate ? mLogicDescriptorOverride : nullptr;
}

void UGloamSmartObjectVariationDefinition::Validate(TArray<FGSOValidationMessage>& _Messages, IGloamSmartObjectInterface* _SmartObject) {
  Super::Validate(_Messages, _SmartObject);
  if (!mDefinitionTemplate) {
    AddValidationMessage(_Messages, 1, TEXT("mDefinitionTemplate: invalid template definition"));
    return;
  }
  // The template's messages go into the same list, and its effects on the smart object's physics
  // permissions apply here too.
  mDefinitionTemplate->Validate(_Messages, _SmartObject);
  for (const UGSOComponentDescriptor* Descriptor : mComponentDescriptorList) {
    // Descriptors are tied to the template by name: one that matches no standard descriptor there
    // would override nothing, so it is reported.
    if (!Descriptor || FindStandardDescriptor(mDefinitionTemplate, Descriptor->mNameId)) continue;
    AddValidationMessage(_Messages, 1,
                         FString::Printf(TEXT("Component descriptor name %s do not override any descriptor from the template "
                                              "definition specified %s"),
                                         *Descriptor->mNameId.ToString(), *mDefinitionTemplate->GetName()));
  }
}

void UGloamSmartObjectVariationDefinition::PostEditChangeProperty(FPropertyChangedEvent& PropertyChangedEvent) {
  Super::PostEditChangeProperty(PropertyChangedEvent);
  // Changing the template or the override raises the version without comparing old and new values.
  // Changes to the component list are handled by the base call.
  if (IsProperty(PropertyChangedEvent, TEXT("mLogicDescriptorOverride")) || IsProperty(PropertyChangedEvent, TEXT("mDefinitionTemplate"))) {
    ++mVersion;
  }
}

void UGloamSmartObjectVariationDefinition::Cook() { CookDefinition(FALSE); }

// ----------------------------------------------------------------------------------------------
// Instance definitions.

INT UGloamSmartObjectInstanceDefinition::GetDefinitionVersion() const {
  return mEditionDefinition ? mEditionDefinition->GetDefinitionVersion() : 0;
}

UGSOComponentInstanceBasicMeshDescriptor* UGloamSmartObjectInstanceDefinition::FindBasicMeshInstanceDescriptor(FName _NameId) const {
  for (UGSOComponentInstanceDescriptor* Descriptor : mInstanceDescriptorList) {
    auto* Mesh = Cast<UGSOComponentInstanceBasicMeshDescriptor>(Descriptor);
    if (Mesh && Mesh->mNameId == _NameId) return Mesh;
  }
  return nullptr;
}

// The pointer leads into the array itself, so it must not be kept across a change to
// mMaterialOptionGroups. Null means no group has that name.
const FGSOMaterialOptionGroup* UGloamSmartObjectInstanceDefinition::FindMaterialOptionGroup(FName _Name) const {
  for (const FGSOMaterialOptionGroup& Group : mMaterialOptionGroups) {
    if (Group.mName == _Name) return &Group;
  }
  return nullptr;
}

UGSOComponentStandardDescriptor* FindStandardDescriptor(const UGloamSmartObjectEditionDefinition* _Definition, FName _Name) {
  if (!_Definition) return nullptr;
  for (UGSOComponentDescriptor* Descriptor : _Definition->mComponentDescriptorList) {
    auto* Standard = Cast<UGSOComponentStandardDescriptor>(Descriptor);
    // A name of None acts as a wildcard and returns the first standard descriptor. Otherwise the
    // first with that name wins, and descriptors of other kinds are passed over.
    if (Standard && (_Name.IsNone() || Standard->mNameId == _Name)) return Standard;
  }
  return nullptr;
}

// Appends to the caller's array without emptying it, so results from several definitions can be
// gathered in one list.
void UGloamSmartObjectEditionDefinition::CollectTargetableMeshReferenceDescriptors(
    TArray<UGSOComponentTargetableMeshReferenceDescriptor*>& _OutDescriptors) const {
  for (UGSOComponentDescriptor* Descriptor : mComponentDescriptorList) {
    if (auto* Reference = Cast<UGSOComponentTargetableMeshReferenceDescriptor>(Descriptor)) _OutDescriptors.AddItem(Reference);
  }
}

// ----------------------------------------------------------------------------------------------
// Built data.

IMPLEMENT_CLASS(UGSOBuiltDataInstance) {
  CONFIG(Engine);
  PROPERTY(ComponentId);
}

IMPLEMENT_CLASS(UGSOBuiltDataInstanceLight) {
  PROPERTY_INT(LightValues);
  PROPERTY_INT(LightFlags);
  PROPERTY(mLightGuid);
  PROPERTY(mLightmapGuid);
  PROPERTY_INT(mLightGuidCrc);
  PROPERTY_INT(mLightmapGuidCrc);
}

IMPLEMENT_STRUCT(FGSOElementEmitter, GloamGame) {
  PROPERTY(mOffset);
  PROPERTY(mElementKind);
}

// The LOD data, data block and built values are not registered here; Serialize handles them, and
// AddReferencedObjects reports what the LOD data refers to.
IMPLEMENT_CLASS(UGSOBuiltDataInstanceStaticMesh) {
  PROPERTY(BuiltReference);
  PROPERTY(mElementEmitters);
  PROPERTY(mLinkedComponents);
}

IMPLEMENT_CLASS(UGSOBuiltDataInstanceSkeletalMesh) { PROPERTY(BuiltReference); }

namespace {

// Class defaults and archetypes (the object or any outer) carry no data block.
UBOOL IsBuiltDataTemplate(const UObject* _Object) {
  // The outers are checked because an object nested in an archetype need not carry the flag
  // itself.
  for (const UObject* Object = _Object; Object; Object = Object->GetOuter()) {
    if (Object->HasAnyFlags(RF_ClassDefaultObject | RF_ArchetypeObject)) return TRUE;
  }
  return FALSE;
}

// The block, made on load when missing; a missing block saves as an empty one.
void SerializeBuiltDataBlock(FArchive& Ar, FMeshBuiltDataBlock*& _Block) {
  // The block is owned by the object it is loaded into, which deletes it. One that already exists
  // is reused and filled again.
  if (Ar.IsLoading() && !_Block) _Block = new FMeshBuiltDataBlock;
  if (_Block) {
    Ar << *_Block;
  } else {
    // Writing an empty block keeps the stream layout the same whether or not one exists, so what
    // follows is read from the right place.
    FMeshBuiltDataBlock Empty;
    Ar << Empty;
  }
}

void SerializeBuiltValues(FArchive& Ar, QWORD (&_Values)[2]) {
  for (QWORD& Value : _Values) Ar << Value;
}

}  // namespace

// Frees nothing after BeginDestroy, which has already set the pointer to null; deleting null is
// harmless.
UGSOBuiltDataInstanceStaticMesh::~UGSOBuiltDataInstanceStaticMesh() { delete DataBlock; }

// Reading and writing share this path, so the order and conditions must stay the same for both.
// Data older than a version threshold lacks that part, which is skipped, while the built values
// are handled at every version. A new member needs its own version check to keep older data
// readable.
void UGSOBuiltDataInstanceStaticMesh::Serialize(FArchive& Ar) {
  Super::Serialize(Ar);
  Ar << LODData;
  if (Ar.LicenseeVer() >= GSOVER_BuiltSecondLODData) Ar << LODDataSecond;
  if (Ar.LicenseeVer() >= GSOVER_BuiltDataBlock && !IsBuiltDataTemplate(this)) SerializeBuiltDataBlock(Ar, DataBlock);
  SerializeBuiltValues(Ar, BuiltValues);
}

void UGSOBuiltDataInstanceStaticMesh::BeginDestroy() {
  Super::BeginDestroy();
  delete DataBlock;
  DataBlock = nullptr;
}

// The garbage collector cannot see into these arrays through registered properties. Without this,
// objects referenced from the LOD infos alone could be collected while still in use.
void UGSOBuiltDataInstanceStaticMesh::AddReferencedObjects(TArray<UObject*>& ObjectArray) {
  Super::AddReferencedObjects(ObjectArray);
  for (const FStaticMeshComponentLODInfo& Info : LODData) Info.AddReferencedObjects(ObjectArray);
  for (const FStaticMeshComponentLODInfo& Info : LODDataSecond) Info.AddReferencedObjects(ObjectArray);
}

UGSOBuiltDataInstanceSkeletalMesh::~UGSOBuiltDataInstanceSkeletalMesh() { delete DataBlock; }

// Has no LOD data, but follows the static mesh's rule for the data block: it is left out for older
// versions and for defaults and archetypes.
void UGSOBuiltDataInstanceSkeletalMesh::Serialize(FArchive& Ar) {
  Super::Serialize(Ar);
  if (Ar.LicenseeVer() >= GSOVER_BuiltDataBlock && !IsBuiltDataTemplate(this)) SerializeBuiltDataBlock(Ar, DataBlock);
  SerializeBuiltValues(Ar, BuiltValues);
}

void UGSOBuiltDataInstanceSkeletalMesh::BeginDestroy() {
  Super::BeginDestroy();
  delete DataBlock;
  // Clearing the pointer stops the destructor, which runs later, from deleting the same block
  // twice.
  DataBlock = nullptr;
}
