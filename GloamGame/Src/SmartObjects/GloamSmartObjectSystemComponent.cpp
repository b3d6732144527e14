// The smart object's runtime component: set-up, start of play, look-ups and property services.
#include "GloamSmartObjectSystemComponent.h"

#include "Data/GSOComponentSystemDescriptor.h"
#include "Data/GSOConfigData.h"
#include "Data/GSOConfigDataContainers.h"
#include "Data/GSOConfigDataGlobal.h"
#include "Data/GSOConfigDataObjectLinks.h"
#include "Data/GSOInteractionSlot.h"
#include "Data/GloamSmartObjectDataSystem.h"
#include "Data/GloamSmartObjectManager.h"
#include "GSOLogicImplementor.h"
#include "GSOPropertyListener.h"
#include "GloamDrawTextSmartObjectComponent.h"
#include "GloamNames.h"
#include "GSOPickLockGameplayActor.h"
#include "GloamSmartObject.h"
#include "GloamSmartObjectEvent.h"
#include "GloamSmartObjectListeners.h"
#include "GloamSeqEvt_SOPropertyEventReceiver.h"
#include "GloamSmartObjectInteractantInterface.h"
#include "GloamDebugDraw.h"
#include "GloamHUD.h"
#include "GloamPawn.h"
#include "GloamSocketTransforms.h"
#include "UnAnimNode.h"
#include "UnSkeletalMeshComponent.h"
#include "UnWorld.h"
#include "Targeting/GloamTargetingTypes.h"
#include "UnPhysicsAsset.h"
#include "UnPrimitiveComponent.h"
#include "FMemStack.h"
#include "UnCString.h"
#include "UnClassBuilder.h"

// Keeps the runtime state of one smart object and answers gameplay queries from it. Instantiate
// supplies the templates, instances and interaction zones, and CreateLogicImplementor the logic;
// Initialize then builds a new data system from them, restores saved values and starts the logic,
// so property look-ups made earlier find nothing. Changed values go through ReportPropertyChange
// to the data system's listeners, while the animation methods copy values into mesh blackboards
// under keys from GetBlackboardKey. Targeting queries travel to the logic implementor as events,
// and placement queries resolve sockets through the owner's meshes.
IMPLEMENT_CLASS(UGloamSmartObjectSystemComponent) {
  CONFIG(Engine);
  PROPERTY(mResultListeners, CPF_Transient);
  PROPERTY(mObjectAnimListeners, CPF_Transient);
  PROPERTY(mInteractantAnimListeners, CPF_Transient);
  PROPERTY(mHotspotEnabledFlags, CPF_Transient);
  PROPERTY(mInteractionSlot, CPF_Transient);
  // Not marked transient, and neither is mConfigDataList: these two are saved with the component,
  // while the other properties registered here are runtime state that set-up has to fill again.
  PROPERTY(mConfigDataInstances);
  PROPERTY(mLogicImplementor, CPF_Transient);
  PROPERTY(mDataSystem, CPF_Transient);
  PROPERTY(mSharedData, CPF_Transient);
  PROPERTY(mConfigDataList);
  PROPERTY(mGroupEnabledFlags, CPF_Transient);
  PROPERTY_BOOL(mbInitialized, CPF_Transient);
  PROPERTY(mInstanceData, CPF_Transient);
  PROPERTY(mObjects, CPF_Transient);
  PROPERTY(mElementFlags, CPF_Transient);
  PROPERTY(mDrawTextComponent, CPF_Transient);
  PROPERTY(mAttachedSubTrees, CPF_Transient);
}

// Valid kinds run from 0 to SUBTREE_SlotKinds - 1; one outside that range is ignored. Passing a
// null tree clears the slot, and a second tree for the same kind replaces the first.
void UGloamSmartObjectSystemComponent::RecordAttachedSubTree(INT _SlotKind, UAnimTree* _Tree) {
  if (_SlotKind >= 0 && _SlotKind < SUBTREE_SlotKinds) mAttachedSubTrees[_SlotKind] = _Tree;
}

// Null has two meanings here: a kind out of range, or a slot in which no tree has been recorded.
UAnimTree* UGloamSmartObjectSystemComponent::FindAttachedSubTree(INT _SlotKind) const {
  return _SlotKind >= 0 && _SlotKind < SUBTREE_SlotKinds ? mAttachedSubTrees[_SlotKind] : nullptr;
}

namespace {

// A pointer to member lets one loop in NotifyListeners serve the three initialization
// notifications.
typedef void (IGloamSmartObjectInitializationListener::*FInitNotification)(AGloamSmartObject*);

// Walks the caller's array itself, not a copy, so a listener must not add to or remove from that
// array while it is being told.
void NotifyListeners(const TArray<FScriptInterface>& _Listeners, FInitNotification _Notification,
                     AGloamSmartObject* _SmartObject) {
  for (const FScriptInterface& Listener : _Listeners) {
    UObject* Object = Listener.GetObject();
    if (!Object || Object->IsPendingKill()) continue;
    // The cast is unchecked: the entries must have been filled with this interface and no other.
    auto* Interface = static_cast<IGloamSmartObjectInitializationListener*>(Listener.GetInterface());
    if (Interface) (Interface->*_Notification)(_SmartObject);
  }
}

}  // namespace

UGloamSmartObjectSystemComponent::UGloamSmartObjectSystemComponent() = default;

// The outer stands in while Owner is not set, so the look-ups also work before the component has
// been attached. The result is null when neither one yields an actor.
AActor* UGloamSmartObjectSystemComponent::GetOwnerActor() const {
  return Owner ? Owner : Cast<AActor>(GetOuter());
}

// Callers have to test the result, since an owner need not implement the interface.
IGloamSmartObjectInterface* UGloamSmartObjectSystemComponent::GetOwnerInterface() const {
  return InterfaceCast<IGloamSmartObjectInterface>(GetOwnerActor());
}

// ----------------------------------------------------------------------------------------------
// Set-up.

void UGloamSmartObjectSystemComponent::Instantiate(UGSOComponentSystemDescriptor* _SharedData,
                                                   const TArray<UGSOConfigData*>& _ConfigDataList,
                                                   const TArray<UGSOConfigDataInstance*>& _ConfigDataInstances) {
  mConfigDataInstances = _ConfigDataInstances;
  // The slot object is kept when Instantiate runs again; just its zones are replaced, so pointers
  // held to the slot stay good.
  if (!mInteractionSlot) mInteractionSlot = ConstructObject<UGSOInteractionSlot>(this);
  // Without shared data the zones are emptied, so none are left over from an earlier set-up.
  mInteractionSlot->mZones = _SharedData ? _SharedData->mInteractionZones : TArray<UGSOInteractionZone*>();
  mSharedData = _SharedData;
  mConfigDataList = _ConfigDataList;
  mGroupEnabledFlags.Empty();
  if (_SharedData) {
    // One flag per group entry in the same order, so an index into mGroupEntries also fits
    // mGroupEnabledFlags. Bit 0 alone decides: flags of 3 and 2 give 1 and 0.
    for (const FGSOGroupEntry& Group : _SharedData->mGroupEntries) mGroupEnabledFlags.AddItem((Group.mFlags & 1) ? 1 : 0);
  }
}

// Builds the component's own implementor from the template's class and copies the template's
// settings into it, so the template itself is not run. The old implementor is dropped first: a
// null template therefore leaves the object without logic. Call it before Initialize, which is
// where the new implementor is initialized and its groups are started.
void UGloamSmartObjectSystemComponent::CreateLogicImplementor(const UGSOLogicImplementor* _Template) {
  mLogicImplementor = nullptr;
  if (!_Template) return;
  mLogicImplementor = Cast<UGSOLogicImplementor>(StaticConstructObject(_Template->GetClass(), this));
  if (mLogicImplementor) mLogicImplementor->CopyFrom(_Template);
}

void UGloamSmartObjectSystemComponent::InitFromInstanceData(const TArray<UObject*>& _InstanceData, INT _ElementCount,
                                                            const TArray<UObject*>& _Objects) {
  mInstanceData = _InstanceData;
  mObjects = _Objects;
  mElementFlags.Empty();
  for (INT i = 0; i < _ElementCount; ++i) {
    // Flags follow _ElementCount and not the length of the data: a count of 3 with data {A, null}
    // gives 1, 0, 0.
    mElementFlags.AddItem(_InstanceData.IsValidIndex(i) && _InstanceData[i] ? 1 : 0);
  }
}

// The order of the steps matters. Properties must exist before the implementor is initialized and
// before saved values are read back, and the meshes get their values before the first group
// starts, so logic does not begin against empty blackboards. The listeners are told at three
// points: before the data is built, after the saved values are in, and once the groups have been
// started.
void UGloamSmartObjectSystemComponent::Initialize(const TArray<FGloamSOComponentEntry>& _GroupEntries,
                                                  const TArray<BYTE>* _SavedData,
                                                  const TArray<FScriptInterface>& _InitListeners) {
  AGloamSmartObject* SmartObject = Cast<AGloamSmartObject>(GetOwnerActor());
  // Set ahead of the first notification, when the new data system has yet to be built. It marks
  // that the start has begun, not that it is complete.
  mbInitialized = 1;
  NotifyListeners(_InitListeners, &IGloamSmartObjectInitializationListener::OnSmartObjectInitializing, SmartObject);

  // A new start of play builds its values anew.
  mDataSystem = ConstructObject<UGloamSmartObjectDataSystem>(this);
  // Gathered in a pass of their own because each RegisterProperties call gets the complete list,
  // including references that stand later in mConfigDataList than the entry being registered.
  TArray<UGSOConfigDataReference*> References;
  for (UGSOConfigData* ConfigData : mConfigDataList) {
    if (auto* Reference = Cast<UGSOConfigDataReference>(ConfigData)) References.AddItem(Reference);
  }
  for (UGSOConfigData* ConfigData : mConfigDataList) {
    if (ConfigData) ConfigData->RegisterProperties(mDataSystem, References);
  }
  // Runs after the configuration data has registered its properties. CreateProperties skips a name
  // its list already holds, so a value registered before it wins over a declared one.
  CreateProperties();
  for (const FGloamSOComponentEntry& Entry : _GroupEntries) {
    if (!(Entry.mFlags & SOENTRY_Interactive)) continue;
    auto* List = new FGSOPropertyList(Entry.mName);
    // An interactive entry starts out not interactible. Saved values are read further down, after
    // this default has been set.
    List->AddValue(new FGSOPropertyBool(FName(NAME_mIsInteractible), FALSE));
    mDataSystem->AddProperty(List);
  }
  // Covers a component that was never given its data through Instantiate; the slot then has no
  // zones from shared data but can still hold the slot properties.
  if (!mInteractionSlot) mInteractionSlot = ConstructObject<UGSOInteractionSlot>(this);
  // FindDefinitionProperty and SetInteractantAnimState read this list, so both find nothing until
  // this line has run.
  mInteractionSlot->mSlotProperties = mDataSystem->SetUpSlotProperties();
  if (mLogicImplementor) mLogicImplementor->Initialize(this);
  if (_SavedData && _SavedData->Num() > 0) {
    // Read from a local copy, which leaves the caller's buffer as it was. A failed read is logged
    // and the start goes on with the values the data system then holds.
    TArray<BYTE> Saved = *_SavedData;
    if (!mDataSystem->LoadProperties(Saved)) {
      debugf(TEXT("%s: its saved values did not read back whole"), SmartObject ? *SmartObject->GetName() : *GetName());
    }
  }
  // Listeners see the restored values at this point, but the global data is not yet finalized and
  // the configuration instances have not been initialized.
  NotifyListeners(_InitListeners, &IGloamSmartObjectInitializationListener::OnSmartObjectInitialized, SmartObject);
  for (UGSOConfigData* ConfigData : mConfigDataList) {
    if (auto* Global = Cast<UGSOConfigDataGlobal>(ConfigData)) Global->FinalizeGlobalData();
  }
  for (UGSOConfigDataInstance* Instance : mConfigDataInstances) {
    if (Instance) Instance->InitializeRuntime();
  }
  ApplyAllPropertiesToMeshes();
  if (mLogicImplementor) {
    for (const FGloamSOComponentEntry& Entry : _GroupEntries) {
      // A group starts when bit 0x2 is set and bit 0x1 is clear: flags of 2 start it, flags of 1
      // or 3 do not.
      if ((Entry.mFlags & 0x2) && !(Entry.mFlags & 0x1)) mLogicImplementor->StartGroup(this, Entry.mName);
    }
  }
  NotifyListeners(_InitListeners, &IGloamSmartObjectInitializationListener::OnSmartObjectInitializationDone, SmartObject);
  // Comes last, after the listeners' final notification, so whatever they did to the properties in
  // that call still falls within set-up.
  mDataSystem->FinishSetup();
  mConfigDataInstances.Shrink();
  // Ordinary traffic then needs no growth.
  mPendingEvents.Reserve(3);
  mPendingRequests.Reserve(2);
}

namespace {

// Cuts at each separator from the left and keeps empty parts: "1,,3" gives "1", "" and "3". The
// remainder is added after the loop, so the result has at least one part, and a text without a
// separator comes back whole as that one part.
void SplitText(const FString& _Text, const TCHAR* _Separator, TArray<FString>& _OutParts) {
  FString Rest = _Text;
  FString Left, Right;
  while (Rest.Split(_Separator, &Left, &Right)) {
    _OutParts.AddItem(Left);
    Rest = Right;
  }
  _OutParts.AddItem(Rest);
}

// A declaration's initial value, by kind; null for a kind that is not declared this way.
FGSOPropertyValue* MakeDeclaredValue(const FGSOPropertyDeclaration& _Declaration) {
  // The caller owns the returned value: CreateProperties either hands it to a list or deletes it.
  const FString& Text = _Declaration.mInitialValue;
  switch (_Declaration.mKind) {
    case GSOPROP_Bool:
      // Accepts the word or a number other than zero: "2" is true, while "yes" reads as the number
      // 0 and is false.
      return new FGSOPropertyBool(_Declaration.mName, Text == TEXT("True") || Text == TEXT("true") || appAtoi(*Text) != 0);
    case GSOPROP_Byte:
      // The cast keeps the low eight bits, so declared values belong in 0 to 255; "300" would
      // become 44.
      return new FGSOPropertyByte(_Declaration.mName, (BYTE)appAtoi(*Text));
    case GSOPROP_Float:
      return new FGSOPropertyFloat(_Declaration.mName, appAtof(*Text));
    case GSOPROP_Int:
      return new FGSOPropertyInt(_Declaration.mName, appAtoi(*Text));
    case GSOPROP_Name:
      return new FGSOPropertyName(_Declaration.mName, Text.Len() > 0 ? FName(*Text) : FName());
    case GSOPROP_Vector: {
      FVector Value;
      // Components are split at commas and read in the order X, Y, Z. Parts past the third are
      // ignored, so "1,2,3,4" gives (1, 2, 3).
      TArray<FString> Parts;
      SplitText(Text, TEXT(","), Parts);
      if (Parts.Num() > 0) Value.X = appAtof(*Parts(0));
      if (Parts.Num() > 1) Value.Y = appAtof(*Parts(1));
      if (Parts.Num() > 2) Value.Z = appAtof(*Parts(2));
      return new FGSOPropertyVector(_Declaration.mName, Value);
    }
    case GSOPROP_Reference:
      // Made without a target. Its text names a list and a property, and CreateProperties resolves
      // that once all declarations have been added.
      return new FGSOPropertyReference(_Declaration.mName);
    default:
      return nullptr;
  }
}

}  // namespace

// Works in two passes: the first adds a value for each usable declaration and notes the
// references, the second binds them. Needs both the shared data and the data system, which is why
// Initialize constructs the latter before calling it.
void UGloamSmartObjectSystemComponent::CreateProperties() {
  if (!mSharedData || !mDataSystem) return;
  // References are bound once every list exists: a target may be declared after its reference.
  TArray<const FGSOPropertyDeclaration*> References;
  TArray<FGSOPropertyValue*> ReferenceValues;
  for (const FGSOPropertyDeclaration& Declaration : mSharedData->mPropertyDeclarations) {
    FName Key = Declaration.mListKey;
    // A redirected key is replaced before the look-up, so declarations made under the old key land
    // in the list of the new one. The redirect is applied once and not followed further.
    if (const FName* Alias = mDataSystem->ListRedirects.Find(Key)) Key = *Alias;
    FGSOPropertyList* List = mDataSystem->FindPropertyList(Key);
    if (!List) {
      List = new FGSOPropertyList(Key);
      mDataSystem->AddProperty(List);
      // Asks the data system again and works with the list it answers for the key, not with the
      // pointer just added. A declaration whose list still cannot be found is skipped.
      List = mDataSystem->FindPropertyList(Key);
      if (!List) continue;
    }
    FGSOPropertyValue* Value = MakeDeclaredValue(Declaration);
    // The first value under a name wins, whether it came from the configuration data or from an
    // earlier declaration. The new one has not been handed to a list yet and must be deleted here;
    // deleting null is harmless.
    if (!Value || List->FindByName(Declaration.mName)) {
      delete Value;
      continue;
    }
    if (!List->AddValue(Value)) continue;
    // Attached after AddValue has accepted the value, so a rejected value gets no metadata.
    if (Declaration.mMetadata) mDataSystem->SetMetadata(Value, Declaration.mMetadata);
    if (Declaration.mKind == GSOPROP_Reference) {
      // The two arrays grow together, so one index gives both the declaration and its value in the
      // second pass.
      References.AddItem(&Declaration);
      ReferenceValues.AddItem(Value);
    }
  }
  for (INT Index = 0; Index < References.Num(); ++Index) {
    TArray<FString> Parts;
    SplitText(References(Index)->mInitialValue, TEXT("."), Parts);
    // The text must have exactly two parts, list and property: "Door.mOpen" looks for mOpen in
    // Door, while "mOpen" or "A.Door.mOpen" leaves the reference unbound.
    if (Parts.Num() != 2) continue;
    FGSOPropertyValue* Target = mDataSystem->FindPropertyInList(FName(*Parts(0)), FName(*Parts(1)));
    // A reference that names itself stays unbound, as following it would lead back to itself.
    if (Target && Target != ReferenceValues(Index)) mDataSystem->SetReferenceTarget(ReferenceValues(Index), Target);
  }
}

// ----------------------------------------------------------------------------------------------
// Saving.

void UGloamSmartObjectSystemComponent::SaveSystemStates(TArray<BYTE>& _OutStates) const {
  // Without a data system the output is emptied, so the caller does not mistake old contents of
  // the array for saved states.
  if (mDataSystem) mDataSystem->SaveProperties(_OutStates);
  else _OutStates.Empty();
}

// False means either that there is no data system yet or that the states did not read back
// completely.
UBOOL UGloamSmartObjectSystemComponent::LoadSystemStates(const TArray<BYTE>& _States) {
  if (!mDataSystem) return FALSE;
  TArray<BYTE> States = _States;
  return mDataSystem->LoadProperties(States);
}

void UGloamSmartObjectSystemComponent::SendPersistencyEvent(INT _First, INT _Second,
                                                            const TArray<FGloamSOComponentEntry>& _Entries) {
  for (const FGloamSOComponentEntry& Entry : _Entries) {
    // One broadcast for each interactive entry, carrying that entry's name; the two integers are
    // passed through unchanged.
    if (Entry.mFlags & SOENTRY_Interactive) OnPersistencyEvent.Broadcast(Entry.mName, _First, _Second);
  }
}

// ----------------------------------------------------------------------------------------------
// Configuration data.

UGSOConfigData* UGloamSmartObjectSystemComponent::FindConfigData(UClass* _Class, FName _GroupName, UBOOL _bInstance) const {
  // The group is settled in order of weight: the caller's name first, then the group the owner is
  // targeting, then "Default".
  FName Group(TEXT("Default"));
  if (IGloamSmartObjectInterface* Owner = GetOwnerInterface()) {
    if (const FName Targeted = Owner->GetTargetedGroup(); !Targeted.IsNone()) Group = Targeted;
  }
  if (!_GroupName.IsNone()) Group = _GroupName;
  for (UGSOConfigData* Entry : mConfigDataList) {
    // A reference is matched by its own group name, not by the group of the data it points to.
    if (!Entry || Entry->GetGroupName() != Group) continue;
    UGSOConfigData* Template = Entry;
    FName InstanceGroup = Group;
    if (auto* Reference = Cast<UGSOConfigDataReference>(Entry)) {
      Template = Reference->mReferencedConfigData;
      if (!Template) continue;
      // Instances belong to the group that owns the data. A reference in group A to data in group
      // B therefore returns B's template and has its instance looked up under B.
      if (!_Class || Template->IsA(_Class)) InstanceGroup = Reference->mReferencedGroupName;
    }
    if (_Class && !Template->IsA(_Class)) continue;
    // A template without an instance class is returned itself even when an instance was asked for,
    // so callers must check the type of what they get.
    if (!_bInstance || !Template->mInstanceClass) return Template;
    const auto* Global = Cast<UGSOConfigDataGlobal>(Template);
    // Shared properties override both groups: the instance is then looked for under the shared
    // name, whichever group led here.
    if (Global && Global->mShareGroupProperties && !Global->mSharedGroupName.IsNone()) InstanceGroup = Global->mSharedGroupName;
    for (UGSOConfigDataInstance* Instance : mConfigDataInstances) {
      if (Instance && Instance->GetGroupName() == InstanceGroup && Instance->IsA(Template->mInstanceClass)) return Instance;
    }
    // The first matching template decides. When it has no instance the answer is null, and later
    // entries are not tried.
    return nullptr;
  }
  return nullptr;
}

UGSOConfigDataGlobal* UGloamSmartObjectSystemComponent::FindConfigDataGlobal(FName _GroupName) const {
  return Cast<UGSOConfigDataGlobal>(FindConfigData(UGSOConfigDataGlobal::StaticClass(), _GroupName, FALSE));
}

// The cast also turns into null the template that FindConfigData hands back when the global has no
// instance class.
UGSOConfigDataGlobalInstance* UGloamSmartObjectSystemComponent::FindConfigDataGlobalInstance(FName _GroupName) const {
  return Cast<UGSOConfigDataGlobalInstance>(FindConfigData(UGSOConfigDataGlobal::StaticClass(), _GroupName, TRUE));
}

// Matches instances by class and pays no heed to groups, unlike FindConfigData. Templates without
// an instance class contribute nothing.
TArray<UGSOConfigDataInstance*> UGloamSmartObjectSystemComponent::GetConfigDataInstancesOf(UClass* _Class) const {
  TArray<UGSOConfigDataInstance*> Result;
  for (UGSOConfigData* Entry : mConfigDataList) {
    // Entry is the loop's own copy of the pointer, so following the reference leaves
    // mConfigDataList unchanged. The null test comes after this line because a reference may have
    // no target.
    if (auto* Reference = Cast<UGSOConfigDataReference>(Entry)) Entry = Reference->mReferencedConfigData;
    if (!Entry || (_Class && !Entry->IsA(_Class)) || !Entry->mInstanceClass) continue;
    for (UGSOConfigDataInstance* Instance : mConfigDataInstances) {
      if (Instance && Instance->IsA(Entry->mInstanceClass)) Result.AddItem(Instance);
    }
  }
  return Result;
}

void UGloamSmartObjectSystemComponent::CollectConfigData(UClass* _Class, TArray<UGSOConfigData*>& _Out, UBOOL _bInstancesOnly) const {
  CollectConfigDataOfType(mConfigDataList, mConfigDataInstances, _Class, _Out, _bInstancesOnly);
}


// A null class asks for the slave base class, and so for slaves of whatever kind. The master and
// global versions below fill in their own base classes in the same way.
void UGloamSmartObjectSystemComponent::CollectSlaveConfigDataInstances(UClass* _Class, TArray<UGSOConfigDataObjectSlaveInstance*>& _Out,
                                                                       UBOOL _bInstancesOnly) const {
  CollectConfigDataOfType(mConfigDataList, mConfigDataInstances, _Class ? _Class : UGSOConfigDataObjectSlave::StaticClass(), _Out,
                         _bInstancesOnly);
}

void UGloamSmartObjectSystemComponent::CollectMasterConfigDataInstances(UClass* _Class, TArray<UGSOConfigDataObjectMasterInstance*>& _Out,
                                                                        UBOOL _bInstancesOnly) const {
  CollectConfigDataOfType(mConfigDataList, mConfigDataInstances, _Class ? _Class : UGSOConfigDataObjectMaster::StaticClass(), _Out,
                         _bInstancesOnly);
}

void UGloamSmartObjectSystemComponent::CollectGlobalConfigDataInstances(UClass* _Class, TArray<UGSOConfigDataGlobalInstance*>& _Out,
                                                                        UBOOL _bInstancesOnly) const {
  CollectConfigDataOfType(mConfigDataList, mConfigDataInstances, _Class ? _Class : UGSOConfigDataGlobal::StaticClass(), _Out,
                         _bInstancesOnly);
}

// Looks through the templates first and then the instances. References are tested as they stand
// and are not followed to the data behind them.
UObject* UGloamSmartObjectSystemComponent::FindConfigDataOfClass(UClass* _Class) const {
  for (UGSOConfigData* Entry : mConfigDataList) {
    if (Entry && Entry->IsA(_Class)) return Entry;
  }
  for (UGSOConfigDataInstance* Instance : mConfigDataInstances) {
    if (Instance && Instance->IsA(_Class)) return Instance;
  }
  return nullptr;
}

UGloamSmartObjectDefinition* UGloamSmartObjectSystemComponent::GetDefinition() const {
  IGloamSmartObjectInterface* Owner = GetOwnerInterface();
  return Owner ? Owner->GetDefinition() : nullptr;
}

// Tries the named mesh and then falls back to the owner's main mesh, so a socket that exists on
// the main mesh alone is still found under a group's name. A component whose owner lacks the
// interface returns false with the outputs untouched.
UBOOL UGloamSmartObjectSystemComponent::GetSocketTransform(FName _MeshName, FName _SocketName, FVector& _OutLocation,
                                                          FRotator& _OutRotation) const {
  IGloamSmartObjectInterface* Owner = GetOwnerInterface();
  if (!Owner) return FALSE;
  FVector Scale;
  if (GetSocketWorldTransform(_SocketName, Owner->GetMesh(_MeshName), _OutLocation, _OutRotation, Scale)) return TRUE;
  return GetSocketWorldTransform(_SocketName, Owner->GetMainMesh(), _OutLocation, _OutRotation, Scale);
}

// The actions of the object's global configuration data, in order.
static void CollectGlobalActions(const UGloamSmartObjectSystemComponent& _Component,
                                 TArray<const UGSOConfigSubDataAction*>& _Out) {
  TArray<UGSOConfigDataGlobalInstance*> Globals;
  _Component.CollectGlobalConfigDataInstances(nullptr, Globals);
  for (UGSOConfigDataGlobalInstance* Instance : Globals) {
    // The action list lives on the template; the instance merely leads to it, and one without a
    // global template is passed over.
    const auto* Global = Instance ? Cast<UGSOConfigDataGlobal>(Instance->mTemplate) : nullptr;
    if (!Global) continue;
    for (const UGSOConfigSubDataAction* Action : Global->mActionList) {
      if (Action) _Out.AddItem(Action);
    }
  }
}

// One matching action is enough, and no group is considered: true means that some part of the
// object supports the interaction.
UBOOL UGloamSmartObjectSystemComponent::IsInteractionSupported(BYTE _InteractantType, BYTE _InteractionMethod) const {
  TArray<const UGSOConfigSubDataAction*> Actions;
  CollectGlobalActions(*this, Actions);
  for (const UGSOConfigSubDataAction* Action : Actions) {
    if (Action->HasInteraction(_InteractantType, _InteractionMethod)) return TRUE;
  }
  return FALSE;
}

// Like IsInteractionSupported, this answers for the object as a whole: a type listed by one global
// counts, whichever group that global belongs to.
UBOOL UGloamSmartObjectSystemComponent::IsObjectTypeSupported(BYTE _Type) const {
  TArray<UGSOConfigDataGlobalInstance*> Globals;
  CollectGlobalConfigDataInstances(nullptr, Globals);
  for (UGSOConfigDataGlobalInstance* Instance : Globals) {
    const auto* Global = Instance ? Cast<UGSOConfigDataGlobal>(Instance->mTemplate) : nullptr;
    if (Global && Global->mSupportedObjectTypes.ContainsItem(_Type)) return TRUE;
  }
  return FALSE;
}

// Writes to the template, the same list that IsObjectTypeSupported reads, so the change shows for
// whatever else uses that template. Adding a type twice leaves one entry.
void UGloamSmartObjectSystemComponent::AddSupportedObjectType(BYTE _Type, FName _GroupName) {
  if (UGSOConfigDataGlobal* Global = FindConfigDataGlobal(_GroupName)) Global->mSupportedObjectTypes.AddUniqueItem(_Type);
}

// Removing a type that is not listed, or naming a group without global data, changes nothing.
void UGloamSmartObjectSystemComponent::RemoveSupportedObjectType(BYTE _Type, FName _GroupName) {
  if (UGSOConfigDataGlobal* Global = FindConfigDataGlobal(_GroupName)) Global->mSupportedObjectTypes.RemoveItem(_Type);
}

namespace {

// Null members and repeats are passed on as they are, so readers of the combined list have to test
// its entries. The check for the same array is needed because adding items can move the storage
// that is being walked.
void AppendMembers(TArray<AActor*>& _Out, const TArray<AActor*>& _Members) {
  // An array is never appended to itself.
  if (&_Out == &_Members) return;
  for (AActor* Member : _Members) _Out.AddItem(Member);
}

}  // namespace

// The object's slave data knows its masters, so the masters are gathered from the slave instances.
// Results are appended: a caller that wants a fresh list must pass an empty one.
void UGloamSmartObjectSystemComponent::GetMasterList(TArray<AActor*>& _OutMasters) const {
  TArray<UGSOConfigDataObjectSlaveInstance*> Slaves;
  CollectSlaveConfigDataInstances(nullptr, Slaves);
  for (UGSOConfigDataObjectSlaveInstance* Slave : Slaves) AppendMembers(_OutMasters, Slave->mMasterList);
}

// The mirror of GetMasterList: the slaves are read from the master instances, and again appended.
void UGloamSmartObjectSystemComponent::GetSlaveList(TArray<AActor*>& _OutSlaves) const {
  TArray<UGSOConfigDataObjectMasterInstance*> Masters;
  CollectMasterConfigDataInstances(nullptr, Masters);
  for (UGSOConfigDataObjectMasterInstance* Master : Masters) AppendMembers(_OutSlaves, Master->mSlaveList);
}

// Lists the object itself, its direct partners and the partners of those, and stops there. For a
// slave S whose master M reports slaves S and T, the output is S, M, S, T: the first entry is
// added uniquely, the others are not, so readers must expect repeats.
void UGloamSmartObjectSystemComponent::GetInterdependencyList(TArray<AGloamSmartObject*>& _OutObjects) const {
  auto* Self = Cast<AGloamSmartObject>(GetOwnerActor());
  IGloamSmartObjectInterface* Owner = GetOwnerInterface();
  if (!Self || !Owner) return;
  _OutObjects.AddUniqueItem(Self);
  TArray<AActor*> Linked;
  // An object that is both slave and master is treated as a slave. One that is neither ends up
  // with just itself in the list.
  const UBOOL bSlave = Owner->IsASlave();
  if (bSlave) GetMasterList(Linked);
  else if (Owner->IsAMaster()) GetSlaveList(Linked);
  else return;
  for (AActor* Actor : Linked) {
    auto* Other = Cast<AGloamSmartObject>(Actor);
    if (!Other) continue;
    _OutObjects.AddItem(Other);
    TArray<AActor*> Second;
    // Goes back in the other direction from the first step: from a master to its slaves, or from a
    // slave to its masters.
    if (bSlave) Other->GetSlaveList(Second);
    else Other->GetMasterList(Second);
    for (AActor* Further : Second) {
      if (auto* FurtherObject = Cast<AGloamSmartObject>(Further)) _OutObjects.AddItem(FurtherObject);
    }
  }
}

// ----------------------------------------------------------------------------------------------
// Properties.

UBOOL UGloamSmartObjectSystemComponent::FindProperty(FGSOPropertyHandle& _OutHandle, FName _PropertyName, FName _ListKey) const {
  // The handle is left untouched on failure, so callers must go by the return value before they
  // use it.
  FGSOPropertyValue* Value = mDataSystem ? mDataSystem->FindPropertyInList(_ListKey, _PropertyName) : nullptr;
  if (!Value) return FALSE;
  _OutHandle.Init(GetOwnerActor(), mDataSystem, Value);
  return TRUE;
}

// Searches the interaction slot's list and not a group's. When nothing is found the handle comes
// back unset, which callers detect with IsValid.
FGSOPropertyHandle UGloamSmartObjectSystemComponent::FindDefinitionProperty(FName _PropertyName) const {
  FGSOPropertyHandle Handle;
  FGSOPropertyList* List = mInteractionSlot ? mInteractionSlot->mSlotProperties : nullptr;
  // A reference here is the definition's own value: it is not followed.
  if (FGSOPropertyValue* Value = List ? List->FindByName(_PropertyName) : nullptr) Handle.Init(GetOwnerActor(), mDataSystem, Value);
  return Handle;
}

FGSOPropertyList* UGloamSmartObjectSystemComponent::FindPropertyList(FName _ListKey) const {
  return mDataSystem ? mDataSystem->FindPropertyList(_ListKey) : nullptr;
}

// Has no effect before Initialize, as there is no data system to register with. Initialize
// constructs a new data system and carries no registrations over, so listeners belong after it.
void UGloamSmartObjectSystemComponent::RegisterPropertyListener(FName _PropertyName, UGSOPropertyListener* _Listener, FName _ListKey) {
  if (mDataSystem) mDataSystem->RegisterListenerByName(_ListKey, _PropertyName, _Listener);
}

void UGloamSmartObjectSystemComponent::UnregisterPropertyListener(FName _PropertyName, UGSOPropertyListener* _Listener, FName _ListKey) {
  if (mDataSystem) mDataSystem->UnregisterListenerByName(_ListKey, _PropertyName, _Listener);
}

// Call it after the value has been changed. The value is queued first because NotifyChanges has to
// find it in the queue; the instigator is handed on to the notification.
void UGloamSmartObjectSystemComponent::ReportPropertyChange(FGSOPropertyValue* _Value, UObject* _Instigator) {
  if (!mDataSystem || !_Value) return;
  mDataSystem->QueueChangedValue(_Value);
  mDataSystem->NotifyChanges(GetOwnerActor(), _Instigator);
}

// Passes a change on to the component's own delegate. The value is dereferenced for the broadcast,
// so an empty handle is dropped.
void UGloamSmartObjectSystemComponent::OnDataSystemChange(const FGSOPropertyHandle& _Handle, FName _ArrayName) {
  if (_Handle.Value) OnPropertyChanged.Broadcast(_ArrayName, *_Handle.Value);
}

// ----------------------------------------------------------------------------------------------
// Forwarding and listeners.

void UGloamSmartObjectSystemComponent::Reset(FName _GroupName) {
  if (mLogicImplementor) mLogicImplementor->Reset(_GroupName);
}

void UGloamSmartObjectSystemComponent::ReleaseInteractionSlot(UObject* _Interactant, UGSOInteractionSlotTicket* _Ticket) {
  // A ticket that lacks the Initialized flag is ignored and does not reach the slot.
  if (!_Interactant || !_Ticket || !mInteractionSlot || !(_Ticket->mUseFlags & GSOTICKETUSE_Initialized)) return;
  mInteractionSlot->ReleaseTicket(_Interactant, _Ticket);
}

void UGloamSmartObjectSystemComponent::RegisterInteractionSlotTicketListener(UGSOInteractionSlotTicket* _Ticket,
                                                                            UGSOInteractionSlotTicketListener* _Listener) {
  // The listener joins a list kept by the slot; the ticket just has to be present.
  if (_Ticket && _Listener && mInteractionSlot) mInteractionSlot->AddTicketListener(_Listener);
}

void UGloamSmartObjectSystemComponent::UnregisterInteractionSlotTicketListener(UGSOInteractionSlotTicket* _Ticket,
                                                                              UGSOInteractionSlotTicketListener* _Listener) {
  if (_Ticket && _Listener && mInteractionSlot) mInteractionSlot->RemoveTicketListener(_Listener);
}

FName UGloamSmartObjectSystemComponent::GetGroupFromInteractant(UObject* _Interactant) const {
  // Only the occupant gets an answer: anybody else receives the empty name, even while the slot is
  // in use. The next line relies on an occupied slot having a current ticket.
  if (!mInteractionSlot || !mInteractionSlot->IsOccupied() || mInteractionSlot->GetCurrentInteractant() != _Interactant) return FName();
  return mInteractionSlot->mCurrentTicket->mGroupName;
}

IGloamSmartObjectInteractant* UGloamSmartObjectSystemComponent::GetCurrentInteractant() const {
  return mInteractionSlot ? InterfaceCast<IGloamSmartObjectInteractant>(mInteractionSlot->GetCurrentInteractant()) : nullptr;
}

// Registering the same result listener again is harmless, since it is stored once.
void UGloamSmartObjectSystemComponent::RegisterResultListener(UGloamSmartObjectResultListener* _Listener) {
  if (_Listener) mResultListeners.AddUniqueItem(_Listener);
}

void UGloamSmartObjectSystemComponent::UnregisterResultListener(UGloamSmartObjectResultListener* _Listener) { mResultListeners.RemoveItem(_Listener); }

// Flags are stored by hotspot index and not by name, so they match the owner's list as long as its
// order stays the same.
void UGloamSmartObjectSystemComponent::SetIsTargetingHotspotEnabled(FName _Name, UBOOL _bEnabled) {
  IGloamSmartObjectInterface* Owner = GetOwnerInterface();
  if (!Owner) return;
  const INT Count = Owner->GetTargetingHotspotCount();
  // Hotspots start enabled; the flags follow the owner's list as it is now.
  while (mHotspotEnabledFlags.Num() < Count) mHotspotEnabledFlags.AddItem(1);
  for (INT Index = 0; Index < Count; ++Index) {
    FGloamTargetingHotspot Hotspot;
    // The loop does not stop at the first match, so hotspots that share a name are switched
    // together.
    if (Owner->GetTargetingHotspot(Index, Hotspot) && Hotspot.mName == _Name) mHotspotEnabledFlags(Index) = _bEnabled ? 1 : 0;
  }
}

UBOOL UGloamSmartObjectSystemComponent::IsTargetingHotspotEnabled(FName _Name) const {
  IGloamSmartObjectInterface* Owner = GetOwnerInterface();
  if (!Owner) return FALSE;
  const INT Count = Owner->GetTargetingHotspotCount();
  for (INT Index = 0; Index < Count; ++Index) {
    FGloamTargetingHotspot Hotspot;
    if (!Owner->GetTargetingHotspot(Index, Hotspot) || Hotspot.mName != _Name) continue;
    // A hotspot without a stored flag counts as enabled, the same default that
    // SetIsTargetingHotspotEnabled fills in. An unknown name falls through to false.
    return mHotspotEnabledFlags.IsValidIndex(Index) ? mHotspotEnabledFlags(Index) != 0 : TRUE;
  }
  return FALSE;
}

// Unlike result listeners, repeats are kept: a listener registered twice is called twice for each
// event. The interactant's list works the same way.
void UGloamSmartObjectSystemComponent::RegisterObjectAnimListener(UGloamSmartObjectAnimListener* _Listener) {
  if (_Listener) mObjectAnimListeners.AddItem(_Listener);
}

void UGloamSmartObjectSystemComponent::UnregisterObjectAnimListener(UGloamSmartObjectAnimListener* _Listener) {
  mObjectAnimListeners.RemoveItem(_Listener);
}

void UGloamSmartObjectSystemComponent::RegisterInteractantAnimListener(UGloamSmartObjectAnimListener* _Listener) {
  if (_Listener) mInteractantAnimListeners.AddItem(_Listener);
}

void UGloamSmartObjectSystemComponent::UnregisterInteractantAnimListener(UGloamSmartObjectAnimListener* _Listener) {
  mInteractantAnimListeners.RemoveItem(_Listener);
}

void UGloamSmartObjectSystemComponent::DispatchAnimNotify(const FAnimNotifyEventRecord& _Notify, UAnimNotify_AnimationEvent* _Param) {
  const auto* Mesh = Cast<UActorComponent>(_Notify.MeshComponent);
  AActor* Actor = GetOwnerActor();
  // Decides which list is told. The outer is checked as well as the owner, so a mesh component
  // created inside the actor counts as its own. An event without a mesh goes to the interactant's
  // listeners.
  const UBOOL bOwnMesh = Mesh && Actor && (Mesh->GetOwner() == Actor || Mesh->GetOuter() == Actor);
  // Listeners register and unregister while they are told: every entry of the list as it was is
  // told once.
  const TArray<UGloamSmartObjectAnimListener*> Listeners = bOwnMesh ? mObjectAnimListeners : mInteractantAnimListeners;
  for (UGloamSmartObjectAnimListener* Listener : Listeners) {
    // Checked at each turn and not once up front, because an earlier listener in the copied list
    // may have destroyed a later one.
    if (Listener && !Listener->IsPendingKill()) {
      Listener->delegateOnAnimationEvent(_Notify.EventName, _Param, Listener->ListenerContext, Listener->ListenerPayload);
    }
  }
}

UBOOL UGloamSmartObjectSystemComponent::HasPendingWork() const {
  if (mPendingRequests.Num() > 0 || mPendingEvents.Num() > 0) return TRUE;
  // With the queues empty, a busy implementor still counts as pending work.
  return mLogicImplementor && mLogicImplementor->IsBusy();
}

// A mesh whose own body is missing or asleep still counts as simulating while the body of its
// owner's collision component is awake.
UBOOL UGloamSmartObjectSystemComponent::IsMeshSimulating(UPrimitiveComponent* _Mesh) {
  if (!_Mesh) return FALSE;
  if (_Mesh->BodyInstance && _Mesh->BodyInstance->IsAwake()) return TRUE;
  AActor* Owner = _Mesh->GetOwner();
  UPrimitiveComponent* First = Owner ? Owner->CollisionComponent : nullptr;
  return First && First->BodyInstance && First->BodyInstance->IsAwake();
}

namespace {

void FillTargetingEvent(FGloamSmartObjectTargetingEvent& _Event, BYTE _ActionType, UObject* _Interactant, BYTE _InteractionMethod,
                        FName _GroupName) {
  _Event.mType = _ActionType;
  _Event.bIsEventType = 0;
  _Event.mSource = _Interactant;
  // A source without the interactant interface leaves the type at the event's own default. The
  // action id is not set here; each query adds its own.
  if (IGloamSmartObjectInteractant* Interactant = InterfaceCast<IGloamSmartObjectInteractant>(_Interactant)) {
    _Event.mInteractantType = Interactant->GetInteractantType();
  }
  _Event.mInteractionMethod = _InteractionMethod;
  _Event.mGroupName = _GroupName;
}

}  // namespace

UBOOL UGloamSmartObjectSystemComponent::ShouldHighlight(UObject* _Interactant, BYTE _InteractionMethod, FName _GroupName) {
  // Without logic nothing asks for a highlight.
  if (!mLogicImplementor) return FALSE;
  FGloamSmartObjectTargetingEvent Event;
  FillTargetingEvent(Event, SOAET_ShouldHighlight, _Interactant, _InteractionMethod, _GroupName);
  // A tree tells the query apart by its fixed action id.
  Event.mActionId = FName(TEXT("ShouldHighlight"));
  return mLogicImplementor->ShouldHighlight(&Event, _GroupName);
}

UBOOL UGloamSmartObjectSystemComponent::CanBeTargeted(UObject* _Interactant, BYTE _InteractionMethod, FName& _OutContextualAction,
                                                     UBOOL& _bOutRequestOnOwner, FString _OutTargetingData[5],
                                                     FName _GroupName) {
  if (!mLogicImplementor) return FALSE;
  FGloamSmartObjectTargetingEvent Event;
  FillTargetingEvent(Event, SOAET_CanBeTargeted, _Interactant, _InteractionMethod, _GroupName);
  Event.mActionId = FName(TEXT("CanBeTargeted"));
  // The event is passed by address and carries the answers back, so its fields can be copied to
  // the outputs only after this call.
  const UBOOL bTargeted = mLogicImplementor->CanBeTargeted(&Event, _GroupName);
  _OutContextualAction = Event.mContextualAction;
  _bOutRequestOnOwner = Event.bRequestOnOwner;
  // The outputs are copied even when the answer is no. Without an implementor, however, the method
  // returns before touching them, so callers should give them initial values.
  for (INT Index = 0; Index < 5; ++Index) _OutTargetingData[Index] = Event.mTargetingData[Index];
  return bTargeted;
}

// ----------------------------------------------------------------------------------------------
// Animation properties.

namespace {

// Listeners hear of the name only when the property exists with the right type and SetNameValue
// reports success; otherwise the result is false and nothing is announced. The value is stored
// before it is reported.
UBOOL SetNotifiedName(UGloamSmartObjectSystemComponent& _Component, FGSOPropertyList* _List, FName _Name, FName _Value) {
  auto* Value = _List ? _List->Find<FGSOPropertyName>(_Name) : nullptr;
  if (!Value || !SetNameValue(*Value, _Value, TRUE)) return FALSE;
  _Component.ReportPropertyChange(Value, _Component.GetOwnerActor());
  return TRUE;
}

UBOOL SetNotifiedFlag(UGloamSmartObjectSystemComponent& _Component, FGSOPropertyList* _List, FName _Name, UBOOL _Value) {
  auto* Value = _List ? _List->Find<FGSOPropertyBool>(_Name) : nullptr;
  if (!Value || !SetBoolValue(*Value, _Value, TRUE)) return FALSE;
  _Component.ReportPropertyChange(Value, _Component.GetOwnerActor());
  return TRUE;
}

// A live skeletal mesh with an animation tree; null otherwise.
USkeletalMeshComponent* AnimatedMeshOf(UPrimitiveComponent* _Mesh) {
  auto* Skeletal = Cast<USkeletalMeshComponent>(_Mesh);
  // The template is tested first, then InitAnimTree is called and has to succeed, so callers may
  // use both AnimTree and AnimTreeTemplate of a returned mesh without further checks.
  if (!Skeletal || Skeletal->IsPendingKill() || !Skeletal->AnimTreeTemplate || !Skeletal->InitAnimTree()) return nullptr;
  return Skeletal;
}

// Reads the template without a null check, so the mesh must have come through AnimatedMeshOf or
// been tested by the caller, as the second GetBlackboardKey does.
UBOOL UsesPerGroupKeys(const USkeletalMeshComponent& _Mesh) { return _Mesh.AnimTreeTemplate->bExtendNameFromOwner; }

// Bools and bytes go in as ints, as the smart-object nodes read them.
void WriteToBlackboard(FAnimBlackboard& _Blackboard, FName _Key, const FGSOPropertyValue& _Value) {
  const DWORD Key = GetAnimInputKey(_Key);
  // A key of 0 is taken as no input, and nothing is written.
  if (Key == 0) return;
  switch (_Value.GetType()) {
    case GSOPROP_Bool:
    case GSOPROP_Byte: {
      // Each kind read as its own record: a byte is not a bool's record.
      const INT Value = _Value.GetType() == GSOPROP_Bool ? static_cast<const FGSOPropertyBool&>(_Value).Value
                                                         : static_cast<const FGSOPropertyByte&>(_Value).Value;
      _Blackboard.Write(Key, &Value, sizeof(Value));
      break;
    }
    case GSOPROP_Int:
      _Blackboard.Write(Key, &static_cast<const FGSOPropertyInt&>(_Value).Value, sizeof(INT));
      break;
    case GSOPROP_Float:
      _Blackboard.Write(Key, &static_cast<const FGSOPropertyFloat&>(_Value).Value, sizeof(FLOAT));
      break;
    case GSOPROP_Name:
      _Blackboard.Write(Key, &static_cast<const FGSOPropertyName&>(_Value).Value, sizeof(FName));
      break;
    // Other kinds, vectors and references among them, are not written. The methods that copy whole
    // lists resolve a reference first, so the target's value is offered here in its place.
    default:
      break;
  }
}

// Map key for the cache in GetBlackboardKey. The comparison and the hash use the same two names,
// which the map needs to find an entry again.
struct FBlackboardKeyId {
  FName Property;
  FName Group;
  UBOOL operator==(const FBlackboardKeyId& _Other) const { return Property == _Other.Property && Group == _Other.Group; }
};
// The factor makes the order count, so a property A in group B does not hash the same as B in A by
// design of the sum.
DWORD GetTypeHash(const FBlackboardKeyId& _Id) { return GetTypeHash(_Id.Property) * 31u + GetTypeHash(_Id.Group); }

}  // namespace

// Stores the state and the flag in the group's list and announces both. When the last frame is
// forced, the stored values are also pushed to the mesh blackboards at once.
void UGloamSmartObjectSystemComponent::SetObjectAnimState(FName _GroupName, FName _StateId, UBOOL _bForceLastFrame) {
  FGSOPropertyList* List = FindPropertyList(_GroupName);
  SetNotifiedName(*this, List, FName(NAME_mObjectAnimStateId), _StateId);
  SetNotifiedFlag(*this, List, FName(NAME_mObjectForceLastAnimFrame), _bForceLastFrame);
  if (IGloamSmartObjectInterface* Owner = GetOwnerInterface()) Owner->SetSOSkeletalMeshTickingPolicy(1, _GroupName);
  if (!_bForceLastFrame) return;
  FGSOPropertyHandle Handle;
  // Reads the stored value again, so the meshes receive what the list holds even if the setter
  // above reported no change. The same handle serves both look-ups, each guarded by its own
  // result.
  if (FindProperty(Handle, FName(NAME_mObjectAnimStateId), _GroupName)) ApplyPropertyToMeshes(Handle, _GroupName);
  if (FindProperty(Handle, FName(NAME_mObjectForceLastAnimFrame), _GroupName)) ApplyPropertyToMeshes(Handle, _GroupName);
}

// The interactant's state lives in the slot's properties and not in a group's list; otherwise the
// steps are those of SetObjectAnimState.
void UGloamSmartObjectSystemComponent::SetInteractantAnimState(FName _StateId, UBOOL _bForceLastFrame) {
  FGSOPropertyList* List = mInteractionSlot ? mInteractionSlot->mSlotProperties : nullptr;
  SetNotifiedName(*this, List, FName(NAME_mInteractantAnimStateId), _StateId);
  SetNotifiedFlag(*this, List, FName(NAME_mInteractantForceLastAnimFrame), _bForceLastFrame);
  if (IGloamSmartObjectInterface* Owner = GetOwnerInterface()) Owner->SetSOSkeletalMeshTickingPolicy(1, NAME_None);
  if (!_bForceLastFrame) return;
  // The ticket's group decides which meshes are written. Without a ticket the name is empty, which
  // leaves out meshes on plain keys unless their own group name is empty too.
  const FName Group = mInteractionSlot && mInteractionSlot->mCurrentTicket ? mInteractionSlot->mCurrentTicket->mGroupName : FName();
  ApplyPropertyToMeshes(FindDefinitionProperty(FName(NAME_mInteractantAnimStateId)), Group);
  ApplyPropertyToMeshes(FindDefinitionProperty(FName(NAME_mInteractantForceLastAnimFrame)), Group);
}

void UGloamSmartObjectSystemComponent::ApplyPropertyToMeshes(const FGSOPropertyHandle& _Handle, FName _GroupName) {
  if (!_Handle.IsValid()) return;
  const FGSOPropertyValue& Value = *_Handle.Value;
  if (mDataSystem) {
    // A value bound to an animation node is written there as well.
    if (auto* Node = Cast<USkeletalMeshComponent>(mDataSystem->GetBoundObject(_Handle.Value))) {
      // A bound mesh is written under the plain key, whatever its tree's naming setting says, and
      // does not have to be among the owner's groups.
      if (AnimatedMeshOf(Node)) WriteToBlackboard(Node->AnimTree.GetInputs(), GetBlackboardKey(Value.Name, _GroupName, FALSE), Value);
    }
  }
  auto* SmartObject = Cast<AGloamSmartObject>(GetOwnerActor());
  if (!SmartObject) return;
  for (const FGloamSOMeshGroup& Group : SmartObject->mGroups) {
    USkeletalMeshComponent* Mesh = AnimatedMeshOf(Group.mMeshComponent);
    if (!Mesh) continue;
    const UBOOL bPerGroup = UsesPerGroupKeys(*Mesh);
    // A tree with per-group keys can take values from any group, because the key names the group.
    // With plain keys the values of two groups would overwrite each other, so such a mesh accepts
    // its own group alone.
    if (!bPerGroup && Group.mGroupName != _GroupName) continue;
    WriteToBlackboard(Mesh->AnimTree.GetInputs(), GetBlackboardKey(Value.Name, _GroupName, bPerGroup), Value);
  }
}

// Gives each animated mesh the complete list of its own group, so its tree starts from current
// values and need not wait for the first change.
void UGloamSmartObjectSystemComponent::ApplyAllPropertiesToMeshes() {
  auto* SmartObject = Cast<AGloamSmartObject>(GetOwnerActor());
  if (!SmartObject || !mDataSystem) return;
  for (const FGloamSOMeshGroup& Group : SmartObject->mGroups) {
    USkeletalMeshComponent* Mesh = AnimatedMeshOf(Group.mMeshComponent);
    const FGSOPropertyList* List = Mesh ? FindPropertyList(Group.mGroupName) : nullptr;
    if (!List) continue;
    const UBOOL bPerGroup = UsesPerGroupKeys(*Mesh);
    for (INT Index = 0; Index < List->GetCount(); ++Index) {
      const FGSOPropertyValue* Value = mDataSystem->ResolveReference(List->GetAt(Index));
      // An entry that does not resolve is used as it stands; if it is an unbound reference,
      // WriteToBlackboard skips it. Otherwise both the key name and the value come from the
      // resolved property.
      if (!Value) Value = List->GetAt(Index);
      if (Value) WriteToBlackboard(Mesh->AnimTree.GetInputs(), GetBlackboardKey(Value->Name, Group.mGroupName, bPerGroup), *Value);
    }
  }
}

// Copies the group's list to the interactant's own blackboard, under plain keys since that
// blackboard is not one of the object's group meshes. Without the interface, a blackboard or the
// list, nothing happens.
void UGloamSmartObjectSystemComponent::ApplyPropertiesToInteractant(UObject* _Interactant, FName _GroupName) {
  IGloamSmartObjectInteractant* Interactant = InterfaceCast<IGloamSmartObjectInteractant>(_Interactant);
  FAnimBlackboard* Blackboard = Interactant ? Interactant->GetAnimationInputBlackboard() : nullptr;
  const FGSOPropertyList* List = Blackboard ? FindPropertyList(_GroupName) : nullptr;
  if (!List) return;
  for (INT Index = 0; Index < List->GetCount(); ++Index) {
    const FGSOPropertyValue* Value = mDataSystem ? mDataSystem->ResolveReference(List->GetAt(Index)) : nullptr;
    if (!Value) Value = List->GetAt(Index);
    if (Value) WriteToBlackboard(*Blackboard, GetBlackboardKey(Value->Name, _GroupName, FALSE), *Value);
  }
}

// For property Open in group Door the plain key is "SmartObject_Open" and the per-group key is
// "//Door/SmartObject_Open". The cache is one map for all components and is changed without a
// lock, so calls must stay on one thread.
FName UGloamSmartObjectSystemComponent::GetBlackboardKey(FName _PropertyName, FName _GroupName, UBOOL _bPerGroupKeys) {
  // Built once per property and group, for every smart object.
  static TMap<FBlackboardKeyId, FName> Keys;
  // The group is left out of the id when the key does not use it, so a property asked for by
  // several groups shares one cached plain key.
  const FBlackboardKeyId Id{_PropertyName, _bPerGroupKeys ? _GroupName : FName()};
  if (const FName* Key = Keys.Find(Id)) return *Key;
  const FName Key(_bPerGroupKeys ? *FString::Printf(TEXT("//%s/SmartObject_%s"), *_GroupName.ToString(), *_PropertyName.ToString())
                                 : *FString::Printf(TEXT("SmartObject_%s"), *_PropertyName.ToString()));
  Keys.Set(Id, Key);
  return Key;
}

// Works out group and key style from the mesh, so the result matches the key under which
// ApplyPropertyToMeshes writes that mesh's own group. Accepts a smart object or an interactant; an
// interactant is replaced by the object it is using, and by nothing when it uses none.
FName UGloamSmartObjectSystemComponent::GetBlackboardKey(UObject* _InteractantOrSmartObject, UPrimitiveComponent* _Mesh,
                                                         FName _PropertyName) {
  AActor* Object = Cast<AActor>(_InteractantOrSmartObject);
  if (IGloamSmartObjectInteractant* Interactant = InterfaceCast<IGloamSmartObjectInteractant>(_InteractantOrSmartObject)) {
    Object = Interactant->GetInteractingSmartObject();
  }
  auto* SmartObject = Cast<AGloamSmartObject>(Object);
  FName Group;
  if (SmartObject) {
    for (const FGloamSOMeshGroup& Entry : SmartObject->mGroups) {
      if (Entry.mMeshComponent == _Mesh) {
        Group = Entry.mGroupName;
        break;
      }
    }
  }
  auto* Skeletal = Cast<USkeletalMeshComponent>(_Mesh);
  // The tree template is tested here because this path does not go through AnimatedMeshOf; the key
  // can be worked out without initializing the tree.
  const UBOOL bPerGroup = Skeletal && Skeletal->AnimTreeTemplate && UsesPerGroupKeys(*Skeletal);
  return GetBlackboardKey(_PropertyName, Group, bPerGroup);
}

// ----------------------------------------------------------------------------------------------
// Interaction placement.

UBOOL UGloamSmartObjectSystemComponent::GetInteractionZoneTransform(FName _MeshName, UGSOInteractionZone* _Zone, FVector& _OutLocation,
                                                                  FRotator& _OutRotation) const {
  if (!_Zone) return FALSE;
  FVector Location;
  FRotator Rotation;
  if (!GetSocketTransform(_MeshName, _Zone->mSocketName, Location, Rotation)) return FALSE;
  // The socket gives the base and the zone works out its own world transform from it. The call
  // stores the result in the zone, which is why the outputs are read back from there; a zone
  // without a socket leaves both untouched.
  _Zone->SetWorldTransform(Location, Rotation);
  _OutLocation = _Zone->mWorldLocation;
  _OutRotation = _Zone->mWorldRotation;
  return TRUE;
}

namespace {

// Flattened and normalised; a unit vector is kept, one too short is zero.
FVector FlatDirection(const FVector& _Vector) {
  const FVector Flat(_Vector.X, _Vector.Y, 0.f);
  const FLOAT SizeSquared = Flat.SizeSquared();
  // An exact unit length skips the square root and returns the vector unchanged. The next line
  // catches lengths below 0.0001 before they could be divided by; (3, 4, 7) becomes (0.6, 0.8, 0).
  if (SizeSquared == 1.f) return Flat;
  if (SizeSquared < 1e-8f) return FVector(0.f, 0.f, 0.f);
  return Flat * (1.f / appSqrt(SizeSquared));
}

}  // namespace

// Finds where the interactant should stand and which way to face: choose a reference direction
// from the zone, choose a distance along it, turn it towards the interactant within the zone's
// angle, then drop the point to the floor. Without zone, interactant or socket it returns false
// and leaves the outputs alone.
UBOOL UGloamSmartObjectSystemComponent::ComputeApproachPlacement(FName _MeshName, AActor* _Interactant, UGSOInteractionZone* _Zone,
                                                                 UBOOL _bClampDistance, FLOAT _HeightOffset, FVector& _OutLocation,
                                                                 FVector& _OutDirection, FRotator& _OutRotation,
                                                                 FLOAT& _OutAngleDegrees) const {
  if (!_Zone || !_Interactant) return FALSE;
  FVector Centre;
  FRotator SocketRotation;
  if (!GetSocketTransform(_MeshName, _Zone->mSocketName, Centre, SocketRotation)) return FALSE;
  _Zone->SetWorldTransform(Centre, SocketRotation);
  // The zone faces away from its socket's X axis.
  const FVector Facing = -SocketRotation.Vector();
  const FVector Direction = FlatDirection(_Interactant->Location - Centre);
  FVector Reference = Facing;
  // With clamping on and an angle of nearly zero or a full circle, the interactant's own direction
  // becomes the reference. The angle then comes out as zero.
  if (_bClampDistance && (_Zone->mAngle < 0.0001f || _Zone->mAngle >= 360.f)) Reference = Direction;
  FLOAT Distance = _Zone->mMinDistance;
  const FVector Offset = _Interactant->Location - Centre;
  const FLOAT Overshoot = (Offset | FlatDirection(Reference)) - Distance;
  // Take a minimum of 50 and a maximum of 100. Without clamping, a projected distance of 80 is
  // kept, 130 becomes 100 and 40 becomes 50. With clamping, 30 is kept and 80 becomes 50, so the
  // minimum acts as the upper limit.
  if (_bClampDistance ? Overshoot < 0.f : Overshoot > 0.f) Distance = Min(Distance + Overshoot, _Zone->mMaxDistance);
  Reference = FlatDirection(Reference);
  // A socket that points straight up or down has no flat direction, so the interactant's direction
  // is used instead.
  if (Abs(Reference.X) < 0.0001f && Abs(Reference.Y) < 0.0001f && Abs(Reference.Z) < 0.0001f) Reference = Direction;
  // Rounding can push the product of two unit vectors just past 1, where the arc cosine is not
  // defined.
  const FLOAT Dot = Clamp(Reference | Direction, -1.f, 1.f);
  const FLOAT Cross = Reference.X * Direction.Y - Reference.Y * Direction.X;
  FLOAT AngleDegrees = appAcos(Dot) * 57.295776f;
  // The arc cosine gives 0 to 180 and cannot tell left from right; the sign of the cross product
  // can. For a reference of (1, 0), a direction of (0, 1) gives 90 and (0, -1) gives -90.
  if (Cross < 0.f) AngleDegrees = -AngleDegrees;
  _OutAngleDegrees = AngleDegrees;
  const FLOAT HalfRange = _Zone->mAngle * 0.5f;
  // The reported angle is the full one and just the turn is limited: with a zone angle of 90 and
  // an interactant at 60, the output is 60 but the turn is 45 degrees.
  const FLOAT Turn = Clamp(AngleDegrees, -HalfRange, HalfRange) * 0.017453292f;
  // Turns radians into rotator units, 65536 to a full circle: 45 degrees is 0.785 radians and
  // gives a yaw of 8192.
  const FRotator TurnRotation(0, appRound(Turn * 10430.378f), 0);
  const FVector Turned = TurnRotation.RotateVector(Reference);
  _OutDirection = Turned;
  _OutLocation = Centre + Turned * Distance;
  // Can change the height but not X or Y. The result is ignored on purpose of this flow: with no
  // floor found, the point keeps the socket's height.
  AdjustToFloor(_HeightOffset, _Interactant, _OutLocation);
  // Worked out after the floor adjustment, so the interactant looks at the zone's centre from the
  // final height, and the rotation may hold some pitch.
  _OutRotation = (Centre - _OutLocation).Rotation();
  return TRUE;
}

// Moves the point onto the first walkable surface near it. A negative offset switches the search
// off, and false means that the location was not changed.
UBOOL UGloamSmartObjectSystemComponent::AdjustToFloor(FLOAT _HeightOffset, AActor* _Interactant, FVector& _InOutLocation) {
  if (_HeightOffset < 0.f || !_Interactant || !GWorld) return FALSE;
  const auto* Cylinder = Cast<UCylinderComponent>(_Interactant->CollisionComponent);
  FLOAT Radius = Cylinder ? Cylinder->CollisionRadius : 0.f;
  FLOAT WalkableZ = WALKABLE_FLOOR_Z;
  if (auto* Pawn = Cast<APawn>(_Interactant)) {
    WalkableZ = Pawn->WalkableFloorZ;
    // A GloamPawn uses its standing extent in place of its current cylinder, so the spot is tested
    // for the width it has when standing.
    if (auto* GloamPawn = Cast<AGloamPawn>(_Interactant)) Radius = GloamPawn->GetStandingCollisionExtent().X;
  }
  // An offset of practically zero becomes 50. The trace then runs from that height above the point
  // to 50 below it, so an offset of 30 searches from +30 to -50.
  const FLOAT Raise = Abs(_HeightOffset) < 1e-8f ? 50.f : _HeightOffset;
  const FVector Start = _InOutLocation + FVector(0.f, 0.f, Raise);
  const FVector End = _InOutLocation - FVector(0.f, 0.f, 50.f);
  // The hit list is allocated on the main thread's memory stack, so this must run on that thread.
  // The mark is popped on both ways out, and not before the last read from a hit.
  FMemMark Mark(GMainThreadMemStack);
  for (FCheckResult* Hit = GWorld->MultiLineCheck(GMainThreadMemStack, End, Start, FVector(Radius, Radius, 1.f), TRACE_World,
                                                  _Interactant);
       Hit; Hit = Hit->Next) {
    // The test against zero keeps vertical walls out even if a pawn's walkable limit is zero or
    // less. Ceilings fall out when the limit is positive, because their normals point down.
    if (Hit->Normal.Z != 0.f && Hit->Normal.Z >= WalkableZ) {
      _InOutLocation.Z = Hit->Location.Z;
      Mark.Pop();
      return TRUE;
    }
  }
  Mark.Pop();
  return FALSE;
}

// The return value speaks for the object's socket alone; the interactant's has its own flag. A
// caller can thus get true with no interactant socket, or the reverse, and must check both before
// using the transforms.
UBOOL UGloamSmartObjectSystemComponent::GetInteractionSocketTransforms(FName _GroupName, FName _ActionId, FVector& _OutObjectLocation,
                                                                     FRotator& _OutObjectRotation, FVector& _OutInteractantLocation,
                                                                     FRotator& _OutInteractantRotation, UBOOL& _bOutInteractantFound) const {
  _bOutInteractantFound = FALSE;
  const UGSOConfigDataGlobal* Global = FindConfigDataGlobal(_GroupName);
  const UGSOConfigSubDataAction* Action = Global ? Global->FindAction(_ActionId) : nullptr;
  if (!Action) return FALSE;
  // The group name doubles as the mesh name, with the owner's main mesh as the fallback inside
  // GetSocketTransform.
  const UBOOL bObject = GetSocketTransform(_GroupName, Action->mObjectSocketName, _OutObjectLocation, _OutObjectRotation);
  // When both sides use the same socket, one look-up serves for both and the two results agree.
  if (Action->mInteractantSocketName == Action->mObjectSocketName) {
    _OutInteractantLocation = _OutObjectLocation;
    _OutInteractantRotation = _OutObjectRotation;
    _bOutInteractantFound = bObject;
    return bObject;
  }
  _bOutInteractantFound =
      GetSocketTransform(_GroupName, Action->mInteractantSocketName, _OutInteractantLocation, _OutInteractantRotation);
  return bObject;
}

UBOOL UGloamSmartObjectSystemComponent::GetCurrentActionSocketTransforms(FName _GroupName, FVector& _OutObjectLocation,
                                                                       FRotator& _OutObjectRotation, FVector& _OutInteractantLocation,
                                                                       FRotator& _OutInteractantRotation, UBOOL& _bOutInteractantFound) const {
  _bOutInteractantFound = FALSE;
  const FGSOPropertyHandle Handle = FindDefinitionProperty(FName(NAME_mCurrentActionId));
  // The type has to be checked before the cast below, which does no checking of its own.
  if (!Handle.IsValid() || Handle.Value->GetType() != GSOPROP_Name) return FALSE;
  return GetInteractionSocketTransforms(_GroupName, static_cast<const FGSOPropertyName*>(Handle.Value)->Value, _OutObjectLocation,
                                        _OutObjectRotation, _OutInteractantLocation, _OutInteractantRotation, _bOutInteractantFound);
}

void UGloamSmartObjectSystemComponent::GetInteractantAnimSetList(BYTE _InteractantKind, TArray<UAnimSet*>& _OutSets) const {
  TArray<UGSOConfigData*> Globals;
  CollectConfigData(UGSOConfigDataGlobal::StaticClass(), Globals, FALSE);
  for (UGSOConfigData* Data : Globals) {
    // An instance stands for its global.
    const auto* Instance = Cast<UGSOConfigDataInstance>(Data);
    const auto* Global = Cast<UGSOConfigDataGlobal>(Instance ? Instance->mTemplate : Data);
    if (!Global) continue;
    for (const FGSOInteractantAnimSets& Entry : Global->mInteractantAnimSets) {
      if (Entry.mInteractantKind != _InteractantKind) continue;
      for (UAnimSet* Set : Entry.mAnimSets) {
        // Globals of several groups may name the same set; it is listed once. Sets already in the
        // caller's array are kept.
        if (Set) _OutSets.AddUniqueItem(Set);
      }
    }
  }
}

UBOOL AGloamSmartObject::GetInteractionAnchors(FName _ActionId, FName _GroupName, FGloamSOInteractionAnchor& _OutObjectAnchor,
                                               FGloamSOInteractionAnchor& _OutInteractantAnchor) {
  const UGSOConfigDataGlobal* Global = mSystemComponent ? mSystemComponent->FindConfigDataGlobal(_GroupName) : nullptr;
  const UGSOConfigSubDataAction* Action = Global ? Global->FindAction(_ActionId) : nullptr;
  if (!Action) return FALSE;
  UBOOL bInteractantFound = FALSE;
  FVector ObjectLocation, InteractantLocation;
  FRotator ObjectRotation, InteractantRotation;
  // The component is known to exist here, because an action can only have been found through it.
  const UBOOL bObjectFound = mSystemComponent->GetInteractionSocketTransforms(
      _GroupName, _ActionId, ObjectLocation, ObjectRotation, InteractantLocation, InteractantRotation, bInteractantFound);
  auto Fill = [&](FGloamSOInteractionAnchor& _Anchor, UBOOL _bFound, const FVector& _Location, const FRotator& _Rotation, FName _Socket) {
    // A socket that was not found leaves the anchor at the origin.
    _Anchor.mLocation = _bFound ? _Location : FVector(0.f, 0.f, 0.f);
    _Anchor.mRotation = _bFound ? _Rotation : FRotator(0, 0, 0);
    _Anchor.mSocketName = _Socket;
    // Bit 0 is set on both anchors whatever the action says, even for a socket that was not found:
    // action flags of 4 give 5.
    _Anchor.mFlags = Action->mAnchorFlags | 1;
    _Anchor.mGroupName = _GroupName;
  };
  Fill(_OutObjectAnchor, bObjectFound, ObjectLocation, ObjectRotation, Action->mObjectSocketName);
  Fill(_OutInteractantAnchor, bInteractantFound, InteractantLocation, InteractantRotation, Action->mInteractantSocketName);
  // True means that the action exists, not that its sockets were found; a missing socket shows as
  // a zero transform.
  return TRUE;
}

// ----------------------------------------------------------------------------------------------
// Player range, debugging, tick.

void UGloamSmartObjectSystemComponent::NotifyPlayerInteractionRange(FName _GroupName, UObject* _Interactant, UBOOL _bOutside) {
  // The last argument is 1 when the interactant is outside the range and 0 when it is inside.
  ActivateSmartObjectCallbacks(GetOwnerActor(), UGloamSeqEvt_SOEventReceiverRangeUpdate::StaticClass(), _GroupName,
                               Cast<AActor>(_Interactant), _bOutside ? 1 : 0);
}

// Lets each part of the component draw its own state, then adds zones and sockets if their debug
// flags are set. Those two need an actor, while the parts before them do not.
void UGloamSmartObjectSystemComponent::DrawDebug(UGloamDebugDrawComponent* _DebugDraw) {
  if (!_DebugDraw) return;
  for (UGSOConfigData* ConfigData : mConfigDataList) {
    if (ConfigData) ConfigData->DumpDebugText(_DebugDraw);
  }
  for (UGSOConfigDataInstance* Instance : mConfigDataInstances) {
    if (Instance) Instance->DumpDebugText(_DebugDraw);
  }
  if (mInteractionSlot) mInteractionSlot->DrawDebug(_DebugDraw);
  if (mLogicImplementor) mLogicImplementor->DrawDebug(_DebugDraw);
  if (mDataSystem) mDataSystem->DrawDebug(_DebugDraw);
  AActor* Actor = GetOwnerActor();
  if (!Actor) return;
  if (IsSmartObjectDebugFlagSet(GSODEBUG_InteractionZones) && mInteractionSlot) {
    TArray<const UGSOConfigSubDataAction*> Actions;
    CollectGlobalActions(*this, Actions);
    for (const UGSOConfigSubDataAction* Action : Actions) {
      INT Line = 0;
      // The zone an interactant of each kind uses for the action.
      for (INT Kind = 0; Kind < 4 && Kind < Action->mInteractionZoneKeys.Num(); ++Kind) {
        UGSOInteractionZone* Zone = mInteractionSlot->FindZone(Action->mInteractionZoneKeys(Kind));
        FVector Location;
        FRotator Rotation;
        // The empty mesh name leaves the search to GetSocketTransform's fallback. A zone that
        // cannot be placed is skipped without using up a line, so the labels stack without gaps.
        if (!Zone || !GetInteractionZoneTransform(FName(), Zone, Location, Rotation)) continue;
        Zone->DrawDebug(_DebugDraw, Actor, Kind);
        // Four ids are set aside for each action, one for each kind, which is why the loop stops
        // at 4: a fifth kind could take an id of another action. Labels at one spot are raised by
        // 7 units each.
        _DebugDraw->AddDebugString((SQWORD)(PTRINT)Action * 4 + Kind,
                                   FString::Printf(TEXT("%s: %s"), *Action->mNameId.ToString(), *Zone->mNameId.ToString()), FColor::White,
                                   FVector2D(), 0.f, Location + FVector(0.f, 0.f, 7.f * Line++));
      }
    }
  }
  if (IsSmartObjectDebugFlagSet(GSODEBUG_Sockets)) {
    static const FColor SocketColor(220, 220, 220, 255);
    for (UActorComponent* Component : Actor->Components) {
      auto* Mesh = Cast<UPrimitiveComponent>(Component);
      if (!Mesh) continue;
      TArray<FSocketTransformRecord> Sockets;
      GetAllSocketTransforms(Mesh, Sockets);
      for (const FSocketTransformRecord& Socket : Sockets) {
        DrawDebugSphere(Socket.Location, 6.f, 8, SocketColor, FALSE, 0.f);
        DrawDebugAxes(Socket.Location, Socket.Rotation, 9.f);
        // Mixing the mesh's address with the name's hash keeps sockets of the same name on two
        // meshes apart.
        _DebugDraw->AddDebugString((SQWORD)(PTRINT)Mesh ^ GetTypeHash(Socket.SocketName), Socket.SocketName.ToString(), SocketColor,
                                   FVector2D(), 0.f, Socket.Location + FVector(0.f, 0.f, 7.f));
      }
    }
  }
}

void UGloamSmartObjectSystemComponent::DrawDebugTexts() {
  // Bit 0 too: the implementor's names and its group -> tree lines.
  if (!IsSmartObjectDebugFlagSet(GSODEBUG_ConfigData | GSODEBUG_Behavior | GSODEBUG_Properties)) return;
  AActor* Actor = GetOwnerActor();
  if (!Actor) return;
  // Created the first time a debug flag asks for it and then reused, so an object that is not
  // being debugged carries no text component.
  if (!mDrawTextComponent) {
    mDrawTextComponent = ConstructObject<UGloamDrawTextSmartObjectComponent>(Actor);
    Actor->AttachComponent(mDrawTextComponent);
  }
  DrawDebug(mDrawTextComponent);
}

void UGloamSmartObjectSystemComponent::StopLogic() {
  if (mLogicImplementor) mLogicImplementor->Stop();
}

// The pending queues are not among the registered properties, so their objects are reported to the
// garbage collector by hand and survive until the work is done.
void UGloamSmartObjectSystemComponent::AddReferencedObjects(TArray<UObject*>& ObjectArray) {
  Super::AddReferencedObjects(ObjectArray);
  AddPendingReferencedObjects(ObjectArray);
}

void AGloamSmartObject::GetLootList(TArray<FGSOLootEntry>& _OutLoot) {
  // Emptied before the checks, so an object that is not validly constructed reports no loot and
  // does not leave the caller's old entries in place.
  _OutLoot.Empty();
  if (!IsConstructionValid() || !mSystemComponent) return;
  TArray<UGSOConfigDataPickUpInstance*> PickUps;
  // Asks for instances only, since the items are read from the instances and not from their
  // templates.
  mSystemComponent->CollectConfigData(UGSOConfigDataPickUp::StaticClass(), PickUps, TRUE);
  for (const UGSOConfigDataPickUpInstance* PickUp : PickUps) _OutLoot.Append(PickUp->mInventoryItems);
}
