/*
 * Holds the settings common to smart objects: their actions, who may interact and how, their
 * states and the animation families of NPCs. A template's actions are edited as a list, and
 * FinalizeGlobalData indexes them by name before FindAction can return one. RegisterProperties
 * either registers the group's own runtime values or aliases to those of a shared group. Instances
 * pick states and NPC families from what their template offers, storing families both as names for
 * the editor and as numbers. The Serialize methods bring data older than
 * GSOVER_NPCAnimationFamilies into that form.
 */
#include "Data/GSOConfigDataGlobal.h"

#include "GloamActionFilter.h"
#include "GloamSelectionTextProvider.h"

#include "Data/GSOConfigDataKinds.h"
#include "Data/GSOPropertyValue.h"
#include "Data/GloamSmartObjectDataSystem.h"
#include "Data/GloamSmartObjectManager.h"
#include "GloamGuidance.h"
#include "GloamHUD.h"
#include "Data/GloamSmartObjectDefinition.h"
#include "Data/GSOComponentSystemDescriptor.h"
#include "GloamSmartObject.h"
#include "GloamNames.h"
#include "GloamSmartObjectInterface.h"
#include "UnActor.h"
#include "UnCString.h"
#include "UnClass.h"
#include "UnAnimNode.h"
#include "UnAnimSequence.h"
#include "UnClassBuilder.h"
#include "UnObjArchive.h"
#include "UnProp.h"

IMPLEMENT_STRUCT(FGSOInteraction, GloamGame) {
  // The code treats 0 as the player, 1 as an NPC, 2 as Kismet and 3 as a ghost; for the method, 0
  // is the hand and 1 the arrow. These numbers are compared directly in several places below, so
  // they must stay in step with the enums.
  PROPERTY(mInteractantType);
  PROPERTY(mInteractionMethod);
}

IMPLEMENT_CLASS(UGSOConfigSubDataAction) {
  CONFIG(Engine);
  PROPERTY(mNameId, CPF_Edit);
  PROPERTY(mInputActionName, CPF_Edit);
  PROPERTY(mReachPointLeftHandSocketName, CPF_Edit);
  PROPERTY(mReachPointRightHandSocketName, CPF_Edit);
  PROPERTY(mInteractions, CPF_Edit);
  PROPERTY(mInteractionZoneKeys, CPF_Edit);
  PROPERTY(mObjectSocketName, CPF_Edit);
  PROPERTY(mInteractantSocketName, CPF_Edit);
  PROPERTY_INT(mAnchorFlags, CPF_Edit);
  PROPERTY_INT(mInteractionFlags, CPF_Edit);
  PROPERTY(mSpeed, CPF_Edit);
  PROPERTY(mFloorProbeHeight, CPF_Edit);
  PROPERTY(mInputFilter, CPF_Edit);
}

IMPLEMENT_STRUCT(FGSOAnimationFamilyRecord, GloamGame) { PROPERTY(mFamilies); }
IMPLEMENT_STRUCT(FGSONPCAnimationRecord, GloamGame) {
  PROPERTY(mName);
  PROPERTY(mFamilies);
  PROPERTY(mValue);
}
IMPLEMENT_STRUCT(FGSOInteractantAnimSets, GloamGame) {
  PROPERTY(mInteractantKind);
  PROPERTY(mAnimSets);
}

IMPLEMENT_STRUCT(FGSOInteractantEntry, GloamGame) {
  PROPERTY(mInteractantType);
  PROPERTY(mAnimationRecords);
  PROPERTY(mNPCAnimationRecords);
}

IMPLEMENT_CLASS(UGSOConfigDataGlobal) {
  PROPERTY(mActionList, CPF_Edit);
  PROPERTY(mInteractantEntries, CPF_Edit);
  PROPERTY(mIdentifyStateChangeDistance, CPF_Edit);
  // When set, RegisterProperties links this group's values to those of mSharedGroupName instead of
  // creating its own.
  PROPERTY_BOOL(mShareGroupProperties, CPF_Edit);
  PROPERTY_BOOL(mCreatePlacementInstance, CPF_Edit);
  PROPERTY(mSharedGroupName, CPF_Edit);
  PROPERTY(mStateNameList, CPF_Edit);
  PROPERTY(mInputActionName, CPF_Edit);
  PROPERTY(mTargetingFeedback, CPF_Edit);
  PROPERTY(mInteractionMode, CPF_Edit);
  PROPERTY(mSupportedObjectTypes, CPF_Edit);
  PROPERTY(mInteractantAnimSets, CPF_Edit);
  PROPERTY(mApproachMode, CPF_Edit);
  PROPERTY(mSelectionTextProvider, CPF_Edit);
}

IMPLEMENT_CLASS(UGSOConfigDataNPC) { PROPERTY_INT(mNPCStateFlags, CPF_Edit); }

IMPLEMENT_CLASS(UGSOConfigDataGlobalInstance) {
  PROPERTY(mInitialStateName, CPF_Edit);
  PROPERTY(mSecureStateName, CPF_Edit);
  // The names picked in the editor. PostEditChangeProperty translates them into
  // mNPCAnimationFamilies, which is therefore not editable itself.
  PROPERTY(mNPCDefinitionTypeList, CPF_Edit);
  PROPERTY(mNPCAnimationFamilies);
  PROPERTY(mAnimationSetups, CPF_Edit);
}

// The interactants' animation set-ups.
IMPLEMENT_STRUCT(FGSOInteractantAnimSetEntry, GloamGame) {
  PROPERTY(mAnimSet);
  PROPERTY(mNPCKinds);
}
IMPLEMENT_STRUCT(FGSOInteractantSubTreeEntry, GloamGame) {
  PROPERTY(mSlotKind);
  PROPERTY(mSubTree);
  PROPERTY(mNPCKinds);
}
IMPLEMENT_STRUCT(FGSOInteractantAnimSetup, GloamGame) {
  PROPERTY(mInteractantType);
  PROPERTY(mNPCKindFilter);
  PROPERTY(mAnimSets);
  PROPERTY(mSubTrees);
}

// Returns the first set-up for the type, or null. The pointer leads into mAnimationSetups, so it
// must not be kept across a change to that array.
const FGSOInteractantAnimSetup* UGSOConfigDataGlobalInstance::FindAnimationSetup(BYTE _InteractantType) const {
  for (const FGSOInteractantAnimSetup& Setup : mAnimationSetups) {
    if (Setup.mInteractantType == _InteractantType) return &Setup;
  }
  return nullptr;
}

namespace {

const TCHAR* InteractantName(BYTE _Type) {
  switch (_Type) {
    case 0: return TEXT("Player");
    case 1: return TEXT("NPC");
    case 2: return TEXT("Kismet");
    case 3: return TEXT("Ghost");
    default: return TEXT("DebugNotImplemented");
  }
}

const TCHAR* MethodName(BYTE _Method) {
  switch (_Method) {
    case 0: return TEXT("Hand");
    case 1: return TEXT("Arrow");
    default: return TEXT("DebugNotImplemented");
  }
}

// The four families an NPC entry of old data allows.
void SetAllAnimationFamilies(TArray<BYTE>& _Families) {
  // Clears the old content and reserves room for four, so the loop fills in 0, 1, 2, 3 without
  // growing the array.
  _Families.Empty(4);
  for (BYTE Family = 0; Family < 4; ++Family) _Families.AddItem(Family);
}

// Finds the template's entry for interactant type 1, the NPC. A null template and a template
// without such an entry both give null, so callers need just one test.
const FGSOInteractantEntry* FindNPCEntry(const UGSOConfigDataGlobal* _Global) {
  const FGSOInteractantEntry* Entry = nullptr;
  return _Global && _Global->FindInteractantEntry(1, Entry) ? Entry : nullptr;
}

}  // namespace

// Turns a family number into its name through the reflected enum, which is looked up again on each
// call. If the enum isn't found or the number is past its end, the result is NAME_None.
FName GetNPCAnimationFamilyName(BYTE _Family) {
  const UEnum* Families = FindObject<UEnum>(ANY_PACKAGE, TEXT("SONPCAnimationFamily"), TRUE);
  if (!Families || _Family >= Families->NumEnums()) return NAME_None;
  return FName(*Families->GetDisplayName(_Family));
}

// ----------------------------------------------------------------------------------------------
// Actions.

UBOOL UGSOConfigSubDataAction::HasInteraction(BYTE _InteractantType, BYTE _InteractionMethod) const {
  for (const FGSOInteraction& Interaction : mInteractions) {
    // An interactant type of 4 matches any interactant, so only the method counts. In the branch
    // below, a method of 3 likewise matches any method. For other values, both parts must agree
    // within the same entry: player by hand plus NPC by arrow does not make player by arrow.
    if (_InteractantType == 4) {
      if (Interaction.mInteractionMethod == _InteractionMethod) return TRUE;
    } else if (_InteractionMethod == 3) {
      if (Interaction.mInteractantType == _InteractantType) return TRUE;
    } else if (Interaction.mInteractantType == _InteractantType && Interaction.mInteractionMethod == _InteractionMethod) {
      return TRUE;
    }
  }
  return FALSE;
}

namespace {
// The inputs the hero interacts through: a press, and a short hold.
void AddInputActionChoices(const UProperty* _Property, TArray<FString>& _OutChoices) {
  // Adds choices for one property only, recognised by its name. Actions and the global data both
  // have a property of that name, which is why they share this helper.
  if (!_Property || _Property->GetFName() != FName(TEXT("mInputActionName"))) return;
  _OutChoices.AddItem(TEXT("Interact"));
  _OutChoices.AddItem(TEXT("InteractShortHold"));
}
}  // namespace

void UGSOConfigSubDataAction::GetPropertyValueChoices(const UProperty* Property, TArray<FString>& OutChoices) {
  Super::GetPropertyValueChoices(Property, OutChoices);
  AddInputActionChoices(Property, OutChoices);
}

void UGSOConfigDataGlobal::GetPropertyValueChoices(const UProperty* Property, TArray<FString>& OutChoices) {
  Super::GetPropertyValueChoices(Property, OutChoices);
  AddInputActionChoices(Property, OutChoices);
}

// The first entry of the kind wins. As 0 also stands for "not found", a stored 0 can't be told
// from a missing entry.
QWORD UGSOConfigSubDataAction::FindValueByKind(BYTE _Kind) const {
  for (const FGSOActionKindValue& Entry : mKindValues) {
    if (Entry.mKind == _Kind) return Entry.mValue;
  }
  return 0;
}

void UGSOConfigSubDataAction::Validate(TArray<FGSOValidationMessage>& _Messages) const {
  if (mNameId.IsNone()) {
    AddValidationMessage(_Messages, 1, FString::Printf(TEXT("GSOConfigSubDataAction: mNameId must be valid, current value: %s"),
                                                       *mNameId.ToString()));
  }
  // The reach point sockets are required only if some interaction is made by the player (0) with
  // the hand (0); other actions may leave them unset.
  UBOOL bPlayerByHand = FALSE;
  for (const FGSOInteraction& Interaction : mInteractions) {
    bPlayerByHand |= Interaction.mInteractantType == 0 && Interaction.mInteractionMethod == 0;
  }
  if (!bPlayerByHand) return;
  if (mReachPointLeftHandSocketName.IsNone()) {
    AddValidationMessage(_Messages, 1, TEXT("UGSOConfigSubDataAction: mReachPointLeftHandSocketName should contain a valid socket name"));
  }
  if (mReachPointRightHandSocketName.IsNone()) {
    AddValidationMessage(_Messages, 1, TEXT("UGSOConfigSubDataAction: mReachPointRightHandSocketName should contain a valid socket name"));
  }
}

// Joins the interactions into one line for the debug display. Player by hand followed by NPC by
// arrow gives "Interactant: Player, Method: Hand, Interactant: NPC, Method: Arrow".
FString UGSOConfigSubDataAction::DescribeInteractions() const {
  FString Text(TEXT("None"));
  for (const FGSOInteraction& Interaction : mInteractions) {
    const TCHAR* Interactant = InteractantName(Interaction.mInteractantType);
    const TCHAR* Method = MethodName(Interaction.mInteractionMethod);
    // "None" doubles as the marker that nothing has been written yet, so the first interaction
    // replaces it and the later ones are appended. It remains as the result when there are no
    // interactions.
    if (appStricmp(*Text, TEXT("None")) == 0) {
      Text = FString::Printf(TEXT("Interactant: %s, Method: %s"), Interactant, Method);
    } else {
      Text = FString::Printf(TEXT("%s, Interactant: %s, Method: %s"), *Text, Interactant, Method);
    }
  }
  return Text;
}

void UGSOConfigSubDataAction::DumpDebugText(UGloamDebugDrawComponent* _DebugDraw) const {
  if (!_DebugDraw || !IsSmartObjectDebugFlagSet(GSODEBUG_ConfigData)) return;
  // The object's address is passed as an identifier, which keeps the texts of different actions
  // apart.
  _DebugDraw->AddDebugString((SQWORD)(PTRINT)this,
                             FString::Printf(TEXT(" ActionId: \"%s\", Interaction: [%s]"), *mNameId.ToString(), *DescribeInteractions()),
                             FColor(0, 255, 0, 255), FVector2D(), 0.f, FVector(0.f, 0.f, 0.f));
}

// ----------------------------------------------------------------------------------------------
// The global configuration data.

void UGSOConfigDataGlobal::RegisterProperties(UGloamSmartObjectDataSystem* _DataSystem,
                                              const TArray<UGSOConfigDataReference*>& _References) {
  // Without sharing, the parent registers the group in the usual way. The rest of the method
  // builds a group of references, so that reading a value by this group's name leads to the shared
  // group's value.
  if (!mShareGroupProperties) {
    Super::RegisterProperties(_DataSystem, _References);
    return;
  }
  if (!_DataSystem || mGroupName.IsNone()) return;
  // The shared group has to be registered before this one. If it can't be found, nothing is
  // registered here.
  const FGSOPropertyList* Shared = _DataSystem->FindPropertyList(mSharedGroupName);
  if (!Shared) return;
  // A throwaway list that is filled only to learn which properties the group would have. Its
  // values are dropped and just the names are used, so the aliases follow AddRuntimeProperties,
  // overrides included, with no second list of names to maintain.
  FGSOPropertyList Temporary(mGroupName);
  AActor* Owner = _DataSystem->GetOwningActor();
  // Without an owning actor the smart object is passed as null, so overrides of
  // AddRuntimeProperties must cope with that.
  AddRuntimeProperties(Temporary, Owner ? InterfaceCast<IGloamSmartObjectInterface>(Owner) : nullptr);
  auto* Aliases = new FGSOPropertyList(mGroupName);
  TArray<FGSOPropertyValue*> Links;
  for (INT Index = 0; Index < Temporary.GetCount(); ++Index) {
    auto* Link = new FGSOPropertyReference(Temporary.GetAt(Index)->Name);
    if (Aliases->AddValue(Link)) Links.AddItem(Link);
  }
  _DataSystem->AddProperty(Aliases);
  // What the alias group holds now (merged into a list of its name, links may have been dropped).
  const FGSOPropertyList* Registered = _DataSystem->FindPropertyList(mGroupName);
  for (FGSOPropertyValue* Link : Links) {
    // Targets are matched by name. A property that the shared group lacks keeps its alias, but the
    // alias gets no target.
    FGSOPropertyValue* Target = Shared->FindByName(Link->Name);
    if (Target && Registered && Registered->FindByName(Link->Name) == Link) _DataSystem->SetReferenceTarget(Link, Target);
  }
}

void UGSOConfigDataGlobal::DumpDebugText(UGloamDebugDrawComponent* _DebugDraw) const {
  DumpUnrealID(_DebugDraw);
  for (const UGSOConfigSubDataAction* Action : mActionList) {
    if (Action) Action->DumpDebugText(_DebugDraw);
  }
}

void UGSOConfigDataGlobal::Validate(TArray<FGSOValidationMessage>& _Messages) {
  Super::Validate(_Messages);
  // The message shows the value cut to a whole number, so 0.5 is reported as 0.
  if (mIdentifyStateChangeDistance < 1.f) {
    AddValidationMessage(_Messages, 1,
                         FString::Printf(TEXT("UGSOConfigDataGlobal: mIdentifyStateChangeDistance must be >= 1, current value: %i"),
                                         (INT)mIdentifyStateChangeDistance));
  }
  for (INT Index = 0; Index < mActionList.Num(); ++Index) {
    // Empty slots in the list are reported by their index and don't stop the check of the actions
    // after them.
    if (mActionList(Index)) {
      mActionList(Index)->Validate(_Messages);
    } else {
      AddValidationMessage(_Messages, 1, FString::Printf(TEXT("UGSOConfigDataGlobal: mActionList child index %i is invalid"), Index));
    }
  }
  if (mInputActionName.IsNone()) AddValidationMessage(_Messages, 1, TEXT("mInputActionName cannot be set to None"));
  ValidateTargetingFeedback(mTargetingFeedback, _Messages);
}

void UGSOConfigDataGlobal::Serialize(FArchive& Ar) {
  Super::Serialize(Ar);
  // The map isn't among the registered properties, so reference collectors are shown it
  // explicitly. Ordinary saving and loading skip it, since FinalizeGlobalData can rebuild it from
  // mActionList.
  if (Ar.IsObjectReferenceCollector()) Ar << mActionMap;
  // From here on only loaded data older than the version is changed; newer data keeps the families
  // it was saved with.
  if (!Ar.IsLoading() || Ar.LicenseeVer() >= GSOVER_NPCAnimationFamilies) return;
  for (FGSOInteractantEntry& Entry : mInteractantEntries) {
    if (Entry.mInteractantType != 1) continue;
    for (FGSOAnimationFamilyRecord& Record : Entry.mAnimationRecords) SetAllAnimationFamilies(Record.mFamilies);
    for (FGSONPCAnimationRecord& Record : Entry.mNPCAnimationRecords) SetAllAnimationFamilies(Record.mFamilies);
    // Only the first NPC entry is converted, which is also the only one that FindInteractantEntry
    // would return.
    break;
  }
}

// Sets the starting values of a group that owns its properties. When the group is shared,
// RegisterProperties takes only the names from here and the values come from the shared group.
void UGSOConfigDataGlobal::AddRuntimeProperties(FGSOPropertyList& _Group, IGloamSmartObjectInterface* /*_SmartObject*/) {
  AddGSONameProperty(_Group, FName(NAME_mObjectAnimStateId), NAME_None);
  AddGSOBoolProperty(_Group, FName(NAME_mObjectForceLastAnimFrame), FALSE);
  AddGSOBoolProperty(_Group, FName(NAME_mIsInteractible), TRUE);
  AddGSONameProperty(_Group, FName(NAME_mPersistentState), NAME_None);
  AddGSOBoolProperty(_Group, FName(NAME_mAffectTheEye), FALSE);
}

// Indexes the actions by mNameId. Until this has run, FindAction returns null for any name. Empty
// slots are skipped, and of two actions with the same name the later one replaces the earlier.
void UGSOConfigDataGlobal::FinalizeGlobalData() {
  // A filled map is kept as it is, so calling this twice does no harm, but later changes to
  // mActionList don't reach the map either.
  if (mActionMap.Num() > 0) return;
  for (UGSOConfigSubDataAction* Action : mActionList) {
    if (Action) mActionMap.Set(Action->mNameId, Action);
  }
  TMap<FName, UGSOConfigSubDataAction*> Compact;
  // The entries are copied into a map reserved for exactly their number, which then takes the
  // place of the one that grew step by step.
  Compact.Reserve(mActionMap.Num());
  for (const auto& Pair : mActionMap) Compact.Set(Pair.Key, Pair.Value);
  mActionMap = std::move(Compact);
}

// Reports the mapped actions to the garbage collector, which would not see them through the
// registered properties. Otherwise an action taken out of mActionList could be destroyed while the
// map still points to it.
void UGSOConfigDataGlobal::AddReferencedObjects(TArray<UObject*>& ObjectArray) {
  Super::AddReferencedObjects(ObjectArray);
  for (const auto& Pair : mActionMap) {
    if (Pair.Value) ObjectArray.AddItem(Pair.Value);
  }
}

UGSOConfigSubDataAction* UGSOConfigDataGlobal::FindAction(FName _ActionId) const { return mActionMap.FindRef(_ActionId); }

// _OutEntry is written only on success, so a caller that ignores the result must set it to null
// first, as FindNPCEntry does. The pointer leads into mInteractantEntries and lasts only as long
// as that array is unchanged.
UBOOL UGSOConfigDataGlobal::FindInteractantEntry(BYTE _InteractantType, const FGSOInteractantEntry*& _OutEntry) const {
  for (const FGSOInteractantEntry& Entry : mInteractantEntries) {
    if (Entry.mInteractantType == _InteractantType) {
      _OutEntry = &Entry;
      return TRUE;
    }
  }
  return FALSE;
}

UGSOConfigSubDataAction* UGSOConfigDataGlobal::GetAction(INT _Index) const {
  const BYTE Index = (BYTE)_Index;
  return Index < (BYTE)mActionList.Num() ? mActionList(Index) : nullptr;
}

void UGSOConfigDataNPC::AddRuntimeProperties(FGSOPropertyList& _Group, IGloamSmartObjectInterface* _SmartObject) {
  Super::AddRuntimeProperties(_Group, _SmartObject);
  // Each flag bit becomes a separate boolean, and comparing with 0 reduces the masked bit to true
  // or false. If only NPCSTATE_Dead is set, mIsDying is false, mIsDead true and mIsInvestigated
  // false.
  AddGSOBoolProperty(_Group, FName(NAME_mIsDying), (mNPCStateFlags & NPCSTATE_Dying) != 0);
  AddGSOBoolProperty(_Group, FName(NAME_mIsDead), (mNPCStateFlags & NPCSTATE_Dead) != 0);
  AddGSOBoolProperty(_Group, FName(NAME_mIsInvestigated), (mNPCStateFlags & NPCSTATE_Investigated) != 0);
}

void UGSOConfigDataGlobalInstance::Validate(TArray<FGSOValidationMessage>& _Messages) {
  Super::Validate(_Messages);
  if (mInitialStateName.IsNone()) {
    AddValidationMessage(_Messages, 1,
                         FString::Printf(TEXT("UGSOConfigDataGlobalInstance: mInitialStateName must be valid, current value: %s"),
                                         *mInitialStateName.ToString()));
  }
}

// Gives null if the template is missing or isn't global data; the callers below test for this.
const UGSOConfigDataGlobal* UGSOConfigDataGlobalInstance::GetGlobalTemplate() const { return Cast<UGSOConfigDataGlobal>(mTemplate); }

void UGSOConfigDataGlobalInstance::Serialize(FArchive& Ar) {
  Super::Serialize(Ar);
  if (!Ar.IsLoading() || Ar.LicenseeVer() >= GSOVER_NPCAnimationFamilies) return;
  // An empty list stays empty; only a list that already named some families is widened to all
  // four.
  if (mNPCAnimationFamilies.Num() > 0) SetAllAnimationFamilies(mNPCAnimationFamilies);
  const UGSOConfigDataGlobal* Template = GetGlobalTemplate();
  if (!Template) return;
  const FGSOInteractantEntry* Entry = FindNPCEntry(Template);
  if (!Entry) return;
  // The names are rebuilt from the template's NPC records, one per family and record. Two records
  // with four families each give eight names, repeats included. If the template or its NPC entry
  // is missing, the method has returned before this and the old names are kept.
  mNPCDefinitionTypeList.Empty();
  for (const FGSONPCAnimationRecord& Record : Entry->mNPCAnimationRecords) {
    for (BYTE Family : Record.mFamilies) mNPCDefinitionTypeList.AddItem(GetNPCAnimationFamilyName(Family));
  }
}

// Keeps the family numbers in step with the names edited by the user. Changes to other properties
// leave the numbers alone.
void UGSOConfigDataGlobalInstance::PostEditChangeProperty(FPropertyChangedEvent& PropertyChangedEvent) {
  Super::PostEditChangeProperty(PropertyChangedEvent);
  if (!PropertyChangedEvent.Property || PropertyChangedEvent.Property->GetFName() != FName(TEXT("mNPCDefinitionTypeList"))) return;
  mNPCAnimationFamilies.Empty();
  // Maps names back to numbers, but only for families that the template's NPC records allow.
  TMap<FName, BYTE> Families;
  if (const FGSOInteractantEntry* Entry = FindNPCEntry(GetGlobalTemplate())) {
    for (const FGSONPCAnimationRecord& Record : Entry->mNPCAnimationRecords) {
      for (BYTE Family : Record.mFamilies) Families.Set(GetNPCAnimationFamilyName(Family), Family);
    }
  }
  for (const FName& Name : mNPCDefinitionTypeList) {
    // A name the template doesn't offer is dropped. Three names with one unknown give two numbers,
    // so positions in the two lists need not correspond.
    if (const BYTE* Family = Families.Find(Name)) mNPCAnimationFamilies.AddItem(*Family);
  }
}

// Fills the editor's drop-down lists from the template, so that an instance can pick only states
// and families defined there. Without a template there is nothing to add to the parent's choices.
void UGSOConfigDataGlobalInstance::GetPropertyValueChoices(const UProperty* Property, TArray<FString>& OutChoices) {
  Super::GetPropertyValueChoices(Property, OutChoices);
  const UGSOConfigDataGlobal* Template = GetGlobalTemplate();
  if (!Property || !Template) return;
  const FName Name = Property->GetFName();
  if (Name == FName(TEXT("mInitialStateName")) || Name == FName(TEXT("mSecureStateName"))) {
    const AGloamSmartObject* Owner = GetOwnerSmartObject();
    // An override exists only if the owner's definition is a variation. A missing owner or a plain
    // definition ends up with no override, and all of the template's states are offered.
    const auto* Variation = Owner ? Cast<UGloamSmartObjectVariationDefinition>(Owner->mDefinition) : nullptr;
    const UGSOComponentSystemOverrideDescriptor* Override = Variation ? Variation->GetLogicDescriptorOverride() : nullptr;
    if (!Override) {
      for (const FName& State : Template->mStateNameList) OutChoices.AddItem(State.ToString());
      return;
    }
    for (const FGSOGroupOverride& Group : Override->mGroupOverrideList) {
      // With an override, only its entries for this group count. If none names the group, no
      // states are offered at all.
      if (Group.mGroupName != GetGroupName()) continue;
      for (const FName& State : Template->mStateNameList) {
        // The loop runs over the template's states and not over the override's, so the choices
        // keep the template's order and a state unknown to the template can't appear. From Open,
        // Closed, Locked and an override of Locked, Open the user sees Open, Locked.
        if (Group.mInitialStateList.ContainsItem(State)) OutChoices.AddItem(State.ToString());
      }
    }
  } else if (Name == FName(TEXT("mNPCDefinitionTypeList"))) {
    const FGSOInteractantEntry* Entry = FindNPCEntry(Template);
    if (!Entry) return;
    for (const FGSONPCAnimationRecord& Record : Entry->mNPCAnimationRecords) {
      // Offers the same names that PostEditChangeProperty can map back to numbers, so both must go
      // through the same records. A family found in two records is listed twice.
      for (BYTE Family : Record.mFamilies) OutChoices.AddItem(GetNPCAnimationFamilyName(Family).ToString());
    }
  }
}
