/*
 * Gives smart objects their grouped config data: templates that register run-time properties,
 * instances that stand for a template on one object, and references that expose another entry's
 * properties under a second group name. RegisterProperties builds the lists and passes them to the
 * data system. Owners are found by climbing the outers, and instances look properties up through
 * that owner. The SetNotified functions change a value and tell the listeners, while
 * CollectGSOConfigData gathers config data by class from either the built component or the
 * definition.
 */
#include "Data/GSOConfigData.h"

#include "Data/GSOPropertyHandle.h"
#include "Data/GSOPropertyValue.h"
#include "Data/GloamSmartObjectDataSystem.h"
#include "Data/GloamSmartObjectManager.h"
#include "GloamHUD.h"
#include "GloamSmartObject.h"
#include "GloamSmartObjectSystemComponent.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGSOConfigData) {
  CONFIG(Engine);
  PROPERTY(mGroupName, CPF_Edit);
  // Not open to editing: the system descriptor's OnConfigDataEdited replaces -1 here with the next
  // free number.
  PROPERTY(mConfigDataId);
  PROPERTY_CLASS(mInstanceClass, UGSOConfigDataInstance);
}

IMPLEMENT_CLASS(UGSOConfigDataInstance) { PROPERTY(mTemplate); }

IMPLEMENT_CLASS(UGSOConfigDataReference) {
  PROPERTY(mReferencedGroupName, CPF_Edit);
  PROPERTY(mReferencedConfigData, CPF_Edit);
}

// Starting in "Default" means new config data passes Validate, which reports a group name of None.
UGSOConfigData::UGSOConfigData() : mGroupName(TEXT("Default")) {}

void UGSOConfigData::RegisterProperties(UGloamSmartObjectDataSystem* _DataSystem,
                                        const TArray<UGSOConfigDataReference*>& _References) {
  // Builds this entry's property group and, if a reference points here, a second group of links
  // with the same property names. Both are handed to the data system first, and the links get
  // their targets afterwards, when it is known what the merged lists hold.
  if (!_DataSystem) return;
  const FName GroupName = GetGroupName();
  auto* Group = new FGSOPropertyList(GroupName);
  AActor* Owner = _DataSystem->GetOwningActor();
  // An owner that is missing, or is no smart object, reaches AddRuntimeProperties as null, so
  // overrides must cope with that.
  AddRuntimeProperties(*Group, Owner ? InterfaceCast<IGloamSmartObjectInterface>(Owner) : nullptr);
  // The names are copied while the group still belongs to this method; after AddProperty its
  // values may have been merged elsewhere.
  TArray<FName> Names;
  for (INT Index = 0; Index < Group->GetCount(); ++Index) Names.AddItem(Group->GetAt(Index)->Name);

  // Only the first reference to it gets an alias group.
  FName AliasName;
  TArray<FGSOPropertyValue*> Links;
  for (UGSOConfigDataReference* Reference : _References) {
    if (!Reference || Reference->mReferencedConfigData != this) continue;
    AliasName = Reference->GetGroupName();
    auto* Alias = new FGSOPropertyList(AliasName);
    for (FName Name : Names) {
      auto* Link = new FGSOPropertyReference(Name);
      // Only links the alias list accepted are remembered for the target step.
      if (Alias->AddValue(Link)) Links.AddItem(Link);
    }
    _DataSystem->AddProperty(Alias);
    break;
  }
  _DataSystem->AddProperty(Group);

  // Merged into lists of the same names, values may have been dropped for ones already there: a
  // link stands for what its group holds now, and only a link its list kept is recorded.
  const FGSOPropertyList* Aliases = Links.Num() ? _DataSystem->FindPropertyList(AliasName) : nullptr;
  const FGSOPropertyList* Targets = _DataSystem->FindPropertyList(GroupName);
  for (FGSOPropertyValue* Link : Links) {
    FGSOPropertyValue* Target = Targets ? Targets->FindByName(Link->Name) : nullptr;
    if (Aliases && Aliases->FindByName(Link->Name) == Link && Target) _DataSystem->SetReferenceTarget(Link, Target);
  }
}

void UGSOConfigData::DumpUnrealID(UGloamDebugDrawComponent* _DebugDraw) const {
  // The text is drawn only with a debug component and the config data debug flag on. The object's
  // own address serves as the key of the string.
  if (!_DebugDraw || !IsSmartObjectDebugFlagSet(GSODEBUG_ConfigData)) return;
  _DebugDraw->AddDebugString((SQWORD)(PTRINT)this, FString::Printf(TEXT("UnrealID: \"%s\""), *GetName()),
                             FColor(255, 255, 0, 255), FVector2D(), 0.f, FVector(0.f, 0.f, 0.f));
}

void UGSOConfigData::DumpDebugText(UGloamDebugDrawComponent* _DebugDraw) const { DumpUnrealID(_DebugDraw); }

void UGSOConfigData::Validate(TArray<FGSOValidationMessage>& _Messages) {
  if (mGroupName.IsNone()) {
    AddValidationMessage(_Messages, 1,
                         TEXT("GSOConfigData: mGroupName must be different than None and should be set to \"Default\" if you "
                              "don't require property grouping."));
  }
}

AGloamSmartObject* UGSOConfigData::GetOwnerSmartObject() const {
  // Finds the nearest smart object among the outers, or null when this sits elsewhere, such as in
  // a definition.
  for (UObject* Outer = GetOuter(); Outer; Outer = Outer->GetOuter()) {
    if (auto* SmartObject = Cast<AGloamSmartObject>(Outer)) return SmartObject;
  }
  return nullptr;
}

// The template's name wins over the instance's own copy, so a renamed template shows at once. The
// copy counts only when there is no template.
const FName& UGSOConfigDataInstance::GetGroupName() const { return mTemplate ? mTemplate->GetGroupName() : mGroupName; }

void UGSOConfigDataInstance::SetTemplate(UGSOConfigData* _ConfigData) {
  mTemplate = _ConfigData;
  // Clearing the template keeps the last group name, so the instance can still be found under it.
  // RefreshGroupName differs: without a template it sets the name to None.
  if (_ConfigData) mGroupName = _ConfigData->GetGroupName();
}

void UGSOConfigDataInstance::RefreshGroupName() { mGroupName = mTemplate ? mTemplate->GetGroupName() : FName(); }

// A missing actor gives the same answer as a static one, so TRUE does not mean that there is an
// actor to use.
UBOOL IsAbsentOrStatic(const AActor* _Actor) { return !_Actor || _Actor->bStatic; }

UBOOL UGSOConfigDataInstance::FindOwnerProperty(FGSOPropertyHandle& _OutHandle, FName _PropertyName, FName _Group) const {
  AGloamSmartObject* SmartObject = GetOwnerSmartObject();
  if (!SmartObject) return FALSE;
  // A group of None stands for this instance's own group; any other name searches that group
  // instead.
  return SmartObject->FindProperty(_OutHandle, _PropertyName, _Group.IsNone() ? GetGroupName() : _Group);
}

namespace {
// A changed value is queued and told to the listeners now.
UBOOL TellChange(const FGSOPropertyHandle& _Handle, UBOOL _bChanged, UObject* _Instigator) {
  if (!_bChanged) return FALSE;
  // The value must be queued before NotifyChanges runs, as that call is what passes the queued
  // changes on. An unchanged value returns earlier, so setting the same value twice tells nobody
  // the second time.
  _Handle.DataSystem->QueueChangedValue(_Handle.Value);
  _Handle.DataSystem->NotifyChanges(Cast<AActor>(_Handle.Owner), _Instigator);
  return TRUE;
}
}  // namespace

UBOOL SetNotifiedBool(const FGSOPropertyHandle& _Handle, UBOOL _Value, UObject* _Instigator) {
  // The type test guards the static_cast below. FALSE can mean a bad handle, another type or a
  // value that did not change. The value is brought to TRUE or FALSE first, so 2 and 1 count as
  // the same.
  if (!_Handle.IsValid() || _Handle.Value->GetType() != GSOPROP_Bool) return FALSE;
  return TellChange(_Handle, SetBoolValue(static_cast<FGSOPropertyBool&>(*_Handle.Value), _Value ? TRUE : FALSE, TRUE), _Instigator);
}

UBOOL SetNotifiedInt(const FGSOPropertyHandle& _Handle, INT _Value, UObject* _Instigator) {
  // There is no conversion between kinds: an int written to a float property is refused.
  if (!_Handle.IsValid() || _Handle.Value->GetType() != GSOPROP_Int) return FALSE;
  return TellChange(_Handle, SetIntValue(static_cast<FGSOPropertyInt&>(*_Handle.Value), _Value, TRUE), _Instigator);
}

UBOOL SetNotifiedFloat(const FGSOPropertyHandle& _Handle, FLOAT _Value, UObject* _Instigator) {
  if (!_Handle.IsValid() || _Handle.Value->GetType() != GSOPROP_Float) return FALSE;
  return TellChange(_Handle, SetFloatValue(static_cast<FGSOPropertyFloat&>(*_Handle.Value), _Value, TRUE), _Instigator);
}

void CollectGSOConfigData(AGloamSmartObject* _SmartObject, UClass* _Class, TArray<UGSOConfigData*>& _Out, UBOOL _bInstancesOnly) {
  if (!_SmartObject || !_Class) return;
  if (_SmartObject->IsConstructionValid() && _SmartObject->mSystemComponent) {
    // _Out may arrive with entries from earlier calls, so success is judged by growth and not by
    // whether it is empty.
    const INT Before = _Out.Num();
    _SmartObject->mSystemComponent->CollectConfigData(_Class, _Out, _bInstancesOnly);
    // A component just built has not taken its data yet (the build's own checks ask then): the
    // definition answers until it has.
    if (_Out.Num() > Before) return;
  }
  TArray<UGSOConfigData*> Entries;
  _SmartObject->CollectDefinitionConfigData(Entries);
  for (UGSOConfigData* Entry : Entries) {
    // A reference is replaced by what it points to, so the class test below looks at the target. A
    // reference without a target becomes null and is skipped.
    if (auto* Reference = Cast<UGSOConfigDataReference>(Entry)) Entry = Reference->mReferencedConfigData;
    if (!Entry || !Entry->IsA(_Class)) continue;
    // Config data without an instance class stands for itself, so it is left out when only
    // instances are wanted.
    if (!Entry->mInstanceClass) {
      if (!_bInstancesOnly) _Out.AddItem(Entry);
      continue;
    }
    for (UGSOConfigDataInstance* Instance : _SmartObject->mConfigDataInstanceList) {
      // Instances are matched by class, so two entries with the same instance class find the same
      // ones; AddUniqueItem keeps each from being listed twice.
      if (Instance && Instance->IsA(Entry->mInstanceClass)) _Out.AddUniqueItem(Instance);
    }
  }
}
