/*
 * Answers yes-or-no questions about a smart object for a behavior tree: its states, groups, links,
 * configuration data, container contents, switches, handwheels, mesh and streamed levels. Evaluate
 * receives the tree instance, the event and the smart object; the data-based conditions turn the
 * event into an effective group, look up the object's data for that group through the
 * GSOBStateCheck helpers, then test one field of it. A missing object, component or data block
 * yields FALSE, so FALSE means either "no" or "not applicable". Evaluate writes no member of a
 * condition, so nothing carries over from one evaluation to the next.
 */
#include "BehaviorTree/Conditions/GSOBConditionObjectState.h"

#include "Data/GSOBehaviorTreeInstance.h"
#include "Data/GSOConfigDataContainers.h"
#include "Data/GSOConfigDataGlobal.h"
#include "Data/GSOConfigDataKinds.h"
#include "Data/GSOConfigDataLevelStreamingVolume.h"
#include "Data/GSOConfigDataToggleSwitch.h"
#include "Data/GSOPropertyHandle.h"
#include "Data/GSOPropertyValue.h"
#include "GSOObjectContainer.h"
#include "GloamInventoryItemDatabase.h"
#include "GloamNames.h"
#include "GloamSmartObject.h"
#include "GloamSmartObjectEvent.h"
#include "GloamSmartObjectInterface.h"
#include "GloamSmartObjectSystemComponent.h"
#include "UnClass.h"
#include "UnClassBuilder.h"
#include "UnLevel.h"
#include "UnSkeletalMeshComponent.h"
#include "UnStaticMeshComponent.h"
#include "UnStreaming.h"
#include "UnVolume.h"

// The properties named in these bodies are the values Evaluate compares against or selects by, and
// CPF_Edit exposes them for editing. A condition with an empty body has nothing to configure and
// depends only on the arguments of Evaluate.
IMPLEMENT_CLASS(UGSOBConditionInitStateId) { PROPERTY(mStateId, CPF_Edit); }
IMPLEMENT_CLASS(UGSOBConditionSecureStateId) { PROPERTY(mStateId, CPF_Edit); }
IMPLEMENT_CLASS(UGSOBConditionCurrentGroup) { PROPERTY(mExpectedGroupName, CPF_Edit); }
IMPLEMENT_CLASS(UGSOBConditionTargetedGroup) { PROPERTY(mExpectedGroupName, CPF_Edit); }
IMPLEMENT_CLASS(UGSOBConditionIsInteractible) {}
IMPLEMENT_CLASS(UGSOBConditionIsAMaster) {}
IMPLEMENT_CLASS(UGSOBConditionIsASlave) {}
IMPLEMENT_CLASS(UGSOBConditionAsset) { PROPERTY(mConditionAsset, CPF_Edit); }
IMPLEMENT_CLASS(UGSOBConditionContainConfigData) { PROPERTY(mConfigDataClass, CPF_Edit); }
IMPLEMENT_CLASS(UGSOBConditionContainerIsEmpty) {}
IMPLEMENT_CLASS(UGSOBConditionContainerType) { PROPERTY(mContainerType, CPF_Edit); }
IMPLEMENT_CLASS(UGSOBConditionContainerContainSmartObject) {}
IMPLEMENT_CLASS(UGSOBConditionContainerContainNarrativeObject) {}
IMPLEMENT_CLASS(UGSOBConditionPickUpIsASpecialLoot) {}
IMPLEMENT_CLASS(UGSOBConditionStashContentIsSpecialLoot) {}
IMPLEMENT_CLASS(UGSOBConditionSwitchBehavior) { PROPERTY(mSpecialBehavior, CPF_Edit); }
IMPLEMENT_CLASS(UGSOBConditionSwitchCanBeToggle) {}
IMPLEMENT_CLASS(UGSOBConditionFrameSearchSlideOnCompletion) {}
IMPLEMENT_CLASS(UGSOBConditionIsHandwheelAutoComplete) {}
IMPLEMENT_CLASS(UGSOBConditionIsHandwheelResetOnCancellation) { PROPERTY_BOOL(bResetSelector, CPF_Edit); }
IMPLEMENT_CLASS(UGSOBConditionIsHandwheelLooping) {}
IMPLEMENT_CLASS(UGSOBConditionMeshType) { PROPERTY(mMeshType, CPF_Edit); }
IMPLEMENT_CLASS(UGSOBConditionElementalSensorStatus) {
  PROPERTY(mSensorName, CPF_Edit);
  PROPERTY(mElementalType, CPF_Edit);
  PROPERTY_BOOL(bStatus, CPF_Edit);
}
IMPLEMENT_CLASS(UGSOBConditionLevelStreamingVolume) {}

// Has one entry for each IMPLEMENT_CLASS above, in the same order. A new condition needs both: the
// class implementation and its line here.
void RegisterSmartObjectObjectStateConditionNatives(FNativePackageContents& P) {
  P.Class<UGSOBConditionInitStateId>();
  P.Class<UGSOBConditionSecureStateId>();
  P.Class<UGSOBConditionCurrentGroup>();
  P.Class<UGSOBConditionTargetedGroup>();
  P.Class<UGSOBConditionIsInteractible>();
  P.Class<UGSOBConditionIsAMaster>();
  P.Class<UGSOBConditionIsASlave>();
  P.Class<UGSOBConditionAsset>();
  P.Class<UGSOBConditionContainConfigData>();
  P.Class<UGSOBConditionContainerIsEmpty>();
  P.Class<UGSOBConditionContainerType>();
  P.Class<UGSOBConditionContainerContainSmartObject>();
  P.Class<UGSOBConditionContainerContainNarrativeObject>();
  P.Class<UGSOBConditionPickUpIsASpecialLoot>();
  P.Class<UGSOBConditionStashContentIsSpecialLoot>();
  P.Class<UGSOBConditionSwitchBehavior>();
  P.Class<UGSOBConditionSwitchCanBeToggle>();
  P.Class<UGSOBConditionFrameSearchSlideOnCompletion>();
  P.Class<UGSOBConditionIsHandwheelAutoComplete>();
  P.Class<UGSOBConditionIsHandwheelResetOnCancellation>();
  P.Class<UGSOBConditionIsHandwheelLooping>();
  P.Class<UGSOBConditionMeshType>();
  P.Class<UGSOBConditionElementalSensorStatus>();
  P.Class<UGSOBConditionLevelStreamingVolume>();
}

namespace GSOBStateCheck {

// The quotes keep a name readable as one unit in the parameter text, and an unset name still shows
// up, as "None" in quotes.
FString QuotedName(FName _Name) { return FString::Printf(TEXT("\"%s\""), *_Name.ToString()); }

// The enum is looked up by its name as text, so the string a caller passes has to match the enum
// that the byte belongs to; the compiler can't check that pairing.
FString QuotedEnumValue(const TCHAR* _EnumName, BYTE _Value) {
  return FString::Printf(TEXT("\"%s\""), *SOEventEnumValueName(_EnumName, _Value));
}

// The configuration data of the class for the effective group as the placement's instance of
// type TInstance; null when there is none or the data found is of another kind (mis-authored data
// never reads as an instance it is not).
template <class TInstance>
TInstance* FindInstanceOf(UClass* _Class, IGloamSmartObjectInterface* _SmartObject, FName _Group) {
  // A null smart object and an object without a component both end in a null result here, which is
  // why the Evaluate methods pass _SmartObject on without testing it first.
  UGloamSmartObjectSystemComponent* Component = _SmartObject ? _SmartObject->GetSmartObjectComponent() : nullptr;
  // _Class selects which data to search for, while TInstance is the type the result must have. The
  // two are separate arguments, so each caller has to pair them correctly; a mismatched pair makes
  // the cast fail and the condition read as FALSE.
  return Component ? Cast<TInstance>(Component->FindConfigData(_Class, _Group, TRUE)) : nullptr;
}

// Shared by the container conditions so that they agree on what counts as a container. The search
// uses the template class, but the result is the instance, which holds the current object list.
UGSOConfigDataContainerInstance* FindContainer(IGloamSmartObjectInterface* _SmartObject, FName _Group) {
  return FindInstanceOf<UGSOConfigDataContainerInstance>(UGSOConfigDataContainer::StaticClass(), _SmartObject, _Group);
}

// Whether the item is one of the game's loot collections.
UBOOL IsLootCollectionItem(const UGloamInventoryItemSettings* _Item) {
  // The collections may be unavailable, in which case no item counts as special loot. Belonging to
  // any one collection is enough.
  const TArray<UGSOCollection*>* Collections = GetGameLootCollections();
  return Collections && FindCollectionContaining(_Item, *Collections) != nullptr;
}

// Decides whether one streamed level is completely up. The level pointer is dereferenced at once,
// so the caller has to filter out null entries first.
UBOOL IsReadyForHero(ULevelStreaming* _Level) {
  // Both tests are needed: a level can be requested but not loaded yet, or still be in memory
  // although it is no longer requested. Neither case is ready.
  if (!_Level->bShouldBeLoaded || !_Level->LoadedLevel) return FALSE;
  for (const AActor* Actor : _Level->LoadedLevel->Actors) {
    // Having the level in memory is not enough, because its actors start play separately; a single
    // actor that has not begun play holds the whole level back. Null slots in the actor list are
    // skipped, and a level without actors passes.
    if (Actor && !Actor->bHasBegunPlay) return FALSE;
  }
  return TRUE;
}

}  // namespace GSOBStateCheck

// ----------------------------------------------------------------------------------------------
// States, groups and links.

UBOOL UGSOBConditionInitStateId::Evaluate(UGSOBehaviorTreeInstance* _Instance, FGloamSmartObjectEvent* _Event,
                                          IGloamSmartObjectInterface*) {
  const UGSOConfigDataGlobalInstance* Global = FindConfigDataGlobalInstance(_Instance, _Event);
  // The None test comes before the comparison so that an object without an initial state never
  // matches, not even a condition whose mStateId was left at None. Without it, None == None would
  // read as a match.
  return Global && !Global->mInitialStateName.IsNone() && Global->mInitialStateName == mStateId;
}

FString UGSOBConditionInitStateId::GetParamsString() { return GSOBStateCheck::QuotedName(mStateId); }

UBOOL UGSOBConditionSecureStateId::Evaluate(UGSOBehaviorTreeInstance* _Instance, FGloamSmartObjectEvent* _Event,
                                            IGloamSmartObjectInterface*) {
  const UGSOConfigDataGlobalInstance* Global = FindConfigDataGlobalInstance(_Instance, _Event);
  // Follows the same rule as the initial state: an unset secure state matches nothing, including
  // an unset mStateId.
  return Global && !Global->mSecureStateName.IsNone() && Global->mSecureStateName == mStateId;
}

FString UGSOBConditionSecureStateId::GetParamsString() { return GSOBStateCheck::QuotedName(mStateId); }

UBOOL UGSOBConditionCurrentGroup::Evaluate(UGSOBehaviorTreeInstance*, FGloamSmartObjectEvent* _Event, IGloamSmartObjectInterface*) {
  // Looks only at the event's effective group, so the smart object plays no part. Compared with
  // the state conditions there is no None test: the two names simply have to be equal.
  return GetEffectiveGroup(_Event) == mExpectedGroupName;
}

FString UGSOBConditionCurrentGroup::GetParamsString() { return GSOBStateCheck::QuotedName(mExpectedGroupName); }

UBOOL UGSOBConditionTargetedGroup::Evaluate(UGSOBehaviorTreeInstance*, FGloamSmartObjectEvent*, IGloamSmartObjectInterface* _SmartObject) {
  // Takes the group from the smart object rather than from the event, so this and the
  // current-group condition can give different answers during the same event.
  return _SmartObject && _SmartObject->GetTargetedGroup() == mExpectedGroupName;
}

FString UGSOBConditionTargetedGroup::GetParamsString() { return GSOBStateCheck::QuotedName(mExpectedGroupName); }

UBOOL UGSOBConditionIsInteractible::Evaluate(UGSOBehaviorTreeInstance*, FGloamSmartObjectEvent* _Event,
                                             IGloamSmartObjectInterface* _SmartObject) {
  // Interactibility is asked per group: the same object can be interactible for one event's group
  // and not for another's.
  return _SmartObject && _SmartObject->IsInteractible(GetEffectiveGroup(_Event));
}

UBOOL UGSOBConditionIsAMaster::Evaluate(UGSOBehaviorTreeInstance*, FGloamSmartObjectEvent*, IGloamSmartObjectInterface* _SmartObject) {
  return _SmartObject && _SmartObject->IsAMaster();
}

UBOOL UGSOBConditionIsASlave::Evaluate(UGSOBehaviorTreeInstance*, FGloamSmartObjectEvent*, IGloamSmartObjectInterface* _SmartObject) {
  return _SmartObject && _SmartObject->IsASlave();
}

UBOOL UGSOBConditionAsset::Evaluate(UGSOBehaviorTreeInstance* _Instance, FGloamSmartObjectEvent* _Event,
                                    IGloamSmartObjectInterface* _SmartObject) {
  // Hands the question to a condition stored in a separate asset, with the same three arguments,
  // so the asset sees the same tree instance, event and object as it would if placed here
  // directly. With no asset set the answer is FALSE.
  return mConditionAsset ? mConditionAsset->Evaluate(_Instance, _Event, _SmartObject) : FALSE;
}

FString UGSOBConditionAsset::GetParamsString() {
  // Prints the full path, not just the name, so that two assets with the same name in different
  // packages can be told apart.
  return FString::Printf(TEXT("\"%s\""), mConditionAsset ? *mConditionAsset->GetPathName() : TEXT("None"));
}

// ----------------------------------------------------------------------------------------------
// Configuration data and containers.

UBOOL UGSOBConditionContainConfigData::Evaluate(UGSOBehaviorTreeInstance*, FGloamSmartObjectEvent* _Event,
                                                IGloamSmartObjectInterface* _SmartObject) {
  // With no class chosen there is nothing to search for, so the condition fails instead of
  // matching arbitrary data.
  if (!mConfigDataClass) return FALSE;
  UGloamSmartObjectSystemComponent* Component = _SmartObject ? _SmartObject->GetSmartObjectComponent() : nullptr;
  // Only existence matters here, so the result is not cast to an instance type as in
  // FindInstanceOf, and the last argument is FALSE where that helper passes TRUE.
  return Component && Component->FindConfigData(Cast<UClass>(mConfigDataClass), GetEffectiveGroup(_Event), FALSE) != nullptr;
}

FString UGSOBConditionContainConfigData::GetParamsString() {
  return FString::Printf(TEXT("\"%s\""), mConfigDataClass ? *mConfigDataClass->GetName() : TEXT("None"));
}

// Builds the list of class names to choose from by walking the UClass objects that exist at the
// time of the call, so a class that is not loaded or registered by then is not offered.
void UGSOBConditionContainConfigData::GetPropertyValueChoices(const UProperty* Property, TArray<FString>& OutChoices) {
  Super::GetPropertyValueChoices(Property, OutChoices);
  UClass* Base = UGSOConfigData::StaticClass();
  UClass* Instances = UGSOConfigDataInstance::StaticClass();
  for (TObjectIterator<UClass> It; It; ++It) {
    UClass* Class = *It;
    // Three filters apply: the base class itself is dropped, unrelated classes are dropped, and so
    // is the instance family, because the condition is configured with the kind of data and not
    // with its per-placement instance. For example, UGSOConfigDataContainer is a candidate while
    // UGSOConfigDataInstance is not.
    if (Class != Base && Class->IsChildOf(Base) && !Class->IsChildOf(Instances)) OutChoices.AddItem(Class->GetName());
  }
}

UBOOL UGSOBConditionContainerIsEmpty::Evaluate(UGSOBehaviorTreeInstance*, FGloamSmartObjectEvent* _Event,
                                               IGloamSmartObjectInterface* _SmartObject) {
  const UGSOConfigDataContainerInstance* Container = GSOBStateCheck::FindContainer(_SmartObject, GetEffectiveGroup(_Event));
  // Counts entries, not objects. A list with one entry whose mObject is null has Num() == 1 and is
  // not empty here, although the contains-smart-object condition also returns FALSE for it. An
  // object without a container is not "empty" either.
  return Container && Container->mObjectList.Num() == 0;
}

UBOOL UGSOBConditionContainerType::Evaluate(UGSOBehaviorTreeInstance*, FGloamSmartObjectEvent* _Event,
                                            IGloamSmartObjectInterface* _SmartObject) {
  const UGSOConfigDataContainerInstance* Container = GSOBStateCheck::FindContainer(_SmartObject, GetEffectiveGroup(_Event));
  // The container type is stored on the template, while the instance holds the contents, so the
  // type has to be reached through mTemplate. A missing template or one of another kind gives
  // FALSE.
  const auto* Template = Container ? Cast<UGSOConfigDataContainer>(Container->mTemplate) : nullptr;
  return Template && Template->mContainerType == mContainerType;
}

FString UGSOBConditionContainerType::GetParamsString() { return GSOBStateCheck::QuotedEnumValue(TEXT("SOContainerType"), mContainerType); }

UBOOL UGSOBConditionContainerContainSmartObject::Evaluate(UGSOBehaviorTreeInstance*, FGloamSmartObjectEvent* _Event,
                                                          IGloamSmartObjectInterface* _SmartObject) {
  const UGSOConfigDataContainerInstance* Container = GSOBStateCheck::FindContainer(_SmartObject, GetEffectiveGroup(_Event));
  if (!Container) return FALSE;
  for (const FGSOContainedObject& Entry : Container->mObjectList) {
    // One entry with an object is enough. Null entries are passed over, so a list of {null,
    // object} gives TRUE and {null, null} gives FALSE.
    if (Entry.mObject) return TRUE;
  }
  return FALSE;
}

UBOOL UGSOBConditionContainerContainNarrativeObject::Evaluate(UGSOBehaviorTreeInstance*, FGloamSmartObjectEvent*,
                                                              IGloamSmartObjectInterface*) {
  return FALSE;
}

UBOOL UGSOBConditionPickUpIsASpecialLoot::Evaluate(UGSOBehaviorTreeInstance*, FGloamSmartObjectEvent* _Event,
                                                   IGloamSmartObjectInterface* _SmartObject) {
  const auto* PickUp = GSOBStateCheck::FindInstanceOf<UGSOConfigDataPickUpInstance>(UGSOConfigDataPickUp::StaticClass(), _SmartObject,
                                                                                    GetEffectiveGroup(_Event));
  if (!PickUp) return FALSE;
  for (const FGSOLootEntry& Entry : PickUp->mInventoryItems) {
    // Validity is tested first, so the collection lookup only sees entries that passed it. The
    // first special item settles the answer; ordinary loot beside it does not matter.
    if (Entry.IsValid() && GSOBStateCheck::IsLootCollectionItem(Entry.mItem)) return TRUE;
  }
  return FALSE;
}

// Works in two steps: find the object that is, or last was, in the stash, then read that object's
// own pick-up data and look for a collection item in it.
UBOOL UGSOBConditionStashContentIsSpecialLoot::Evaluate(UGSOBehaviorTreeInstance* _Instance, FGloamSmartObjectEvent* _Event,
                                                        IGloamSmartObjectInterface* _SmartObject) {
  // Searches for the stash container class but expects the general container instance type, so
  // other containers on the object are not considered unless the search returns them for that
  // class.
  const auto* Stash = GSOBStateCheck::FindInstanceOf<UGSOConfigDataContainerInstance>(UGSOConfigDataStashContainer::StaticClass(),
                                                                                      _SmartObject, GetEffectiveGroup(_Event));
  if (!Stash) return FALSE;
  AActor* Content = nullptr;
  // Only the first entry is examined. If the list has entries but the first one holds null,
  // Content stays null and the fallback below is not used, since that branch requires an empty
  // list.
  if (Stash->mObjectList.Num() > 0) {
    Content = Stash->mObjectList[0].mObject;
  } else if (const auto* Owner = Cast<AGSOObjectContainer>(_Instance ? _Instance->GetOwnerActor() : nullptr)) {
    // With an empty list the owner's last taken object stands in, so the condition can still
    // answer for content that has already left the stash. This needs the tree's owner to be an
    // AGSOObjectContainer; otherwise Content stays null.
    Content = Owner->mLastTakenObject;
  }
  IGloamSmartObjectInterface* ContentObject = InterfaceCast<IGloamSmartObjectInterface>(Content);
  if (!ContentObject) return FALSE;
  // Whatever the content's "Default" pick-up data is, only a pick-up instance has loot to read.
  const auto* PickUp =
      Cast<UGSOConfigDataPickUpInstance>(ContentObject->FindConfigDataType(UGSOConfigDataPickUp::StaticClass(), FName(TEXT("Default"))));
  if (!PickUp) return FALSE;
  for (const FGSOLootEntry& Entry : PickUp->mInventoryItems) {
    // The first loot entry found in a collection ends the search with TRUE.
    if (GSOBStateCheck::IsLootCollectionItem(Entry.mItem)) return TRUE;
  }
  return FALSE;
}

// ----------------------------------------------------------------------------------------------
// Switches, frame searches and handwheels.

namespace GSOBStateCheck {

UGSOConfigDataToggleSwitchInstance* FindToggleSwitch(IGloamSmartObjectInterface* _SmartObject, FName _Group) {
  return FindInstanceOf<UGSOConfigDataToggleSwitchInstance>(UGSOConfigDataToggleSwitch::StaticClass(), _SmartObject, _Group);
}

UGSOConfigDataHandwheelInstance* FindHandwheel(IGloamSmartObjectInterface* _SmartObject, FName _Group) {
  return FindInstanceOf<UGSOConfigDataHandwheelInstance>(UGSOConfigDataHandwheel::StaticClass(), _SmartObject, _Group);
}

// Common test behind the handwheel flag conditions. An object without handwheel data reports each
// flag as unset.
UBOOL HasHandwheelFlag(IGloamSmartObjectInterface* _SmartObject, FName _Group, DWORD _Flag) {
  const UGSOConfigDataHandwheelInstance* Handwheel = FindHandwheel(_SmartObject, _Group);
  // The mask is compared with zero so that the result is a plain yes or no, whatever bit the flag
  // occupies. For example, flags 0x6 tested with 0x4 give TRUE, and tested with 0x1 give FALSE.
  return Handwheel && (Handwheel->mHandwheelFlags & _Flag) != 0;
}

}  // namespace GSOBStateCheck

UBOOL UGSOBConditionSwitchBehavior::Evaluate(UGSOBehaviorTreeInstance*, FGloamSmartObjectEvent* _Event,
                                             IGloamSmartObjectInterface* _SmartObject) {
  const UGSOConfigDataToggleSwitchInstance* Switch = GSOBStateCheck::FindToggleSwitch(_SmartObject, GetEffectiveGroup(_Event));
  // Compares for equality with a single behavior, so each condition node recognises exactly one
  // value.
  return Switch && Switch->mSpecialBehavior == mSpecialBehavior;
}

FString UGSOBConditionSwitchBehavior::GetParamsString() {
  return GSOBStateCheck::QuotedEnumValue(TEXT("ToggleSwitchSpecialBehavior"), mSpecialBehavior);
}

// Combines two sources: the object's toggled property, which says where the switch stands, and the
// switch data, whose toggle mode says when it may move.
UBOOL UGSOBConditionSwitchCanBeToggle::Evaluate(UGSOBehaviorTreeInstance*, FGloamSmartObjectEvent* _Event,
                                                IGloamSmartObjectInterface* _SmartObject) {
  if (!_SmartObject) return FALSE;
  // The group is resolved once and used for both lookups, so the property and the switch data
  // belong to the same group.
  const FName Group = GetEffectiveGroup(_Event);
  FGSOPropertyHandle Toggled;
  // The property has to exist even in the always-toggle mode, where its value is not read. An
  // object without it can't be toggled in any mode.
  if (!_SmartObject->FindProperty(Toggled, FName(NAME_mToggled), Group)) return FALSE;
  const UGSOConfigDataToggleSwitchInstance* Switch = GSOBStateCheck::FindToggleSwitch(_SmartObject, Group);
  if (!Switch) return FALSE;
  switch (Switch->mToggleMode) {
    case UGSOConfigDataToggleSwitchInstance::TOGGLEMODE_Always:
      return TRUE;
    case UGSOConfigDataToggleSwitchInstance::TOGGLEMODE_WhileUntoggled: {
      const FGSOPropertyValue* Value = Toggled.GetValue();
      // The type test has to come before the static_cast, which does no checking of its own. A
      // value that is missing or not a bool gives FALSE; a bool of FALSE gives TRUE, meaning the
      // switch may still be toggled.
      return Value && Value->GetType() == GSOPROP_Bool && !static_cast<const FGSOPropertyBool*>(Value)->Value;
    }
    default:
      // A mode other than the two above counts as not toggleable.
      return FALSE;
  }
}

UBOOL UGSOBConditionFrameSearchSlideOnCompletion::Evaluate(UGSOBehaviorTreeInstance*, FGloamSmartObjectEvent* _Event,
                                                           IGloamSmartObjectInterface* _SmartObject) {
  const auto* FrameSearch = GSOBStateCheck::FindInstanceOf<UGSOConfigDataFrameSearchInstance>(UGSOConfigDataFrameSearch::StaticClass(),
                                                                                              _SmartObject, GetEffectiveGroup(_Event));
  return FrameSearch && (FrameSearch->mFrameSearchFlags & UGSOConfigDataFrameSearchInstance::FRAMESEARCH_SlideOnCompletion) != 0;
}

UBOOL UGSOBConditionIsHandwheelAutoComplete::Evaluate(UGSOBehaviorTreeInstance*, FGloamSmartObjectEvent* _Event,
                                                      IGloamSmartObjectInterface* _SmartObject) {
  return GSOBStateCheck::HasHandwheelFlag(_SmartObject, GetEffectiveGroup(_Event), UGSOConfigDataHandwheelInstance::HANDWHEEL_AutoComplete);
}

UBOOL UGSOBConditionIsHandwheelResetOnCancellation::Evaluate(UGSOBehaviorTreeInstance*, FGloamSmartObjectEvent* _Event,
                                                             IGloamSmartObjectInterface* _SmartObject) {
  // bResetSelector picks which of two separate flags is tested: TRUE reads the first, FALSE reads
  // the second. It does not invert the result, so both settings can be TRUE for the same handwheel
  // when both flags are set.
  const DWORD Flag = bResetSelector ? UGSOConfigDataHandwheelInstance::HANDWHEEL_ResetOnCancellation
                                    : UGSOConfigDataHandwheelInstance::HANDWHEEL_ResetOnCancellationSecond;
  return GSOBStateCheck::HasHandwheelFlag(_SmartObject, GetEffectiveGroup(_Event), Flag);
}

UBOOL UGSOBConditionIsHandwheelLooping::Evaluate(UGSOBehaviorTreeInstance*, FGloamSmartObjectEvent* _Event,
                                                 IGloamSmartObjectInterface* _SmartObject) {
  const UGSOConfigDataHandwheelInstance* Handwheel = GSOBStateCheck::FindHandwheel(_SmartObject, GetEffectiveGroup(_Event));
  // A turn target of exactly zero marks a handwheel with no end position, which is what looping
  // means here. The comparison has no tolerance, so even 0.01 counts as a finite target.
  return Handwheel && Handwheel->mTurnTarget == 0.f;
}

// ----------------------------------------------------------------------------------------------
// Meshes, sensors and streaming.

UBOOL UGSOBConditionMeshType::Evaluate(UGSOBehaviorTreeInstance*, FGloamSmartObjectEvent* _Event,
                                       IGloamSmartObjectInterface* _SmartObject) {
  UPrimitiveComponent* Mesh = _SmartObject ? _SmartObject->GetMesh(GetEffectiveGroup(_Event)) : nullptr;
  if (!Mesh) return FALSE;
  // Value 0 asks for a static mesh and 1 for a skeletal mesh; any other value fails. IsA also
  // accepts subclasses, so a specialised component still matches its base kind.
  switch (mMeshType) {
    case 0:
      return Mesh->IsA(UStaticMeshComponent::StaticClass());
    case 1:
      return Mesh->IsA(USkeletalMeshComponent::StaticClass());
    default:
      return FALSE;
  }
}

FString UGSOBConditionMeshType::GetParamsString() { return GSOBStateCheck::QuotedEnumValue(TEXT("SOMeshType"), mMeshType); }

UBOOL UGSOBConditionElementalSensorStatus::Evaluate(UGSOBehaviorTreeInstance*, FGloamSmartObjectEvent*,
                                                    IGloamSmartObjectInterface* _SmartObject) {
  // Sensors are read from AGloamSmartObject itself, not through the interface, so any other
  // implementor fails here whichever status is asked for. Setting bStatus to FALSE is therefore
  // not the plain negation of TRUE.
  auto* Object = Cast<AGloamSmartObject>(_SmartObject ? _SmartObject->GetImplementor() : nullptr);
  // Both sides are negated so that they compare as truth values, because a UBOOL is an integer and
  // can be nonzero without being 1. With the sensor enabled and bStatus set, 0 == 0 gives TRUE;
  // with it disabled and bStatus set, 1 == 0 gives FALSE.
  return Object && !Object->IsElementalSensorEnabled(mSensorName, mElementalType) == !bStatus;
}

FString UGSOBConditionElementalSensorStatus::GetParamsString() {
  return FString::Printf(TEXT("\"%s\" \"%s\", %d"), *mSensorName.ToString(), *SOEventEnumValueName(TEXT("SOElementalType"), mElementalType),
                         bStatus ? 1 : 0);
}

UBOOL UGSOBConditionLevelStreamingVolume::Evaluate(UGSOBehaviorTreeInstance*, FGloamSmartObjectEvent* _Event,
                                                   IGloamSmartObjectInterface* _SmartObject) {
  const auto* Data = GSOBStateCheck::FindInstanceOf<UGSOConfigDataLevelStreamingVolumeInstance>(
      UGSOConfigDataLevelStreamingVolume::StaticClass(), _SmartObject, GetEffectiveGroup(_Event));
  const auto* Volume = Data ? Cast<ALevelStreamingVolume>(Data->mStreamingVolume) : nullptr;
  if (!Volume) return FALSE;
  for (ULevelStreaming* Level : Volume->StreamingLevels) {
    // One unready level fails the whole volume, while null entries are ignored. With {null, ready,
    // still loading} the loop passes the first two and returns FALSE at the third. A volume that
    // lists no levels has nothing to wait for and gives TRUE.
    if (Level && !GSOBStateCheck::IsReadyForHero(Level)) return FALSE;
  }
  return TRUE;
}
