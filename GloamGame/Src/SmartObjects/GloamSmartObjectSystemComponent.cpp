// The smart object's runtime component: set-up, start of play, look-ups and property services.
#include "GloamSmartObjectSystemComponent.h"

#include "Data/GSOComponentSystemDescriptor.h"
#include "Data/GSOConfigData.h"
#include "Data/GSOConfigDataGlobal.h"
#include "Data/GSOConfigDataObjectLinks.h"
#include "Data/GSOInteractionSlot.h"
#include "Data/GloamSmartObjectDataSystem.h"
#include "Data/GloamSmartObjectManager.h"
#include "GSOLogicImplementor.h"
#include "GSOPropertyListener.h"
#include "GloamDrawTextSmartObjectComponent.h"
#include "GloamNames.h"
#include "GloamSmartObject.h"
#include "GloamSmartObjectInteractantInterface.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamSmartObjectSystemComponent) {
  CONFIG(Engine);
  PROPERTY(mResultListeners, CPF_Transient);
  PROPERTY(mObjectAnimListeners, CPF_Transient);
  PROPERTY(mInteractantAnimListeners, CPF_Transient);
  PROPERTY(mHotspotEnabledFlags, CPF_Transient);
  PROPERTY(mInteractionSlot, CPF_Transient);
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
}

namespace {

typedef void (IGloamSmartObjectInitializationListener::*FInitNotification)(AGloamSmartObject*);

void NotifyListeners(const TArray<FScriptInterface>& _Listeners, FInitNotification _Notification,
                     AGloamSmartObject* _SmartObject) {
  for (const FScriptInterface& Listener : _Listeners) {
    UObject* Object = Listener.GetObject();
    if (!Object || Object->IsPendingKill()) continue;
    auto* Interface = static_cast<IGloamSmartObjectInitializationListener*>(Listener.GetInterface());
    if (Interface) (Interface->*_Notification)(_SmartObject);
  }
}

}  // namespace

UGloamSmartObjectSystemComponent::UGloamSmartObjectSystemComponent() = default;

AActor* UGloamSmartObjectSystemComponent::GetOwnerActor() const {
  return Owner ? Owner : Cast<AActor>(GetOuter());
}

IGloamSmartObjectInterface* UGloamSmartObjectSystemComponent::GetOwnerInterface() const {
  return InterfaceCast<IGloamSmartObjectInterface>(GetOwnerActor());
}

// ----------------------------------------------------------------------------------------------
// Set-up.

void UGloamSmartObjectSystemComponent::Instantiate(UGSOComponentSystemDescriptor* _SharedData,
                                                   const TArray<UGSOConfigData*>& _ConfigDataList,
                                                   const TArray<UGSOConfigDataInstance*>& _ConfigDataInstances) {
  mConfigDataInstances = _ConfigDataInstances;
  if (!mInteractionSlot) mInteractionSlot = ConstructObject<UGSOInteractionSlot>(this);
  mInteractionSlot->mZones = _SharedData ? _SharedData->mInteractionZones : TArray<UGSOInteractionZone*>();
  mSharedData = _SharedData;
  mConfigDataList = _ConfigDataList;
  mGroupEnabledFlags.Empty();
  if (_SharedData) {
    for (const FGSOGroupEntry& Group : _SharedData->mGroupEntries) mGroupEnabledFlags.AddItem((Group.mFlags & 1) ? 1 : 0);
  }
}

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
    mElementFlags.AddItem(_InstanceData.IsValidIndex(i) && _InstanceData[i] ? 1 : 0);
  }
}

void UGloamSmartObjectSystemComponent::Initialize(const TArray<FGloamSOComponentEntry>& _GroupEntries,
                                                  const TArray<BYTE>* _SavedData,
                                                  const TArray<FScriptInterface>& _InitListeners) {
  AGloamSmartObject* SmartObject = Cast<AGloamSmartObject>(GetOwnerActor());
  mbInitialized = 1;
  NotifyListeners(_InitListeners, &IGloamSmartObjectInitializationListener::OnSmartObjectInitializing, SmartObject);

  // A new start of play builds its values anew.
  mDataSystem = ConstructObject<UGloamSmartObjectDataSystem>(this);
  TArray<UGSOConfigDataReference*> References;
  for (UGSOConfigData* ConfigData : mConfigDataList) {
    if (auto* Reference = Cast<UGSOConfigDataReference>(ConfigData)) References.AddItem(Reference);
  }
  for (UGSOConfigData* ConfigData : mConfigDataList) {
    if (ConfigData) ConfigData->RegisterProperties(mDataSystem, References);
  }
  CreateProperties();
  for (const FGloamSOComponentEntry& Entry : _GroupEntries) {
    if (!(Entry.mFlags & SOENTRY_Interactive)) continue;
    auto* List = new FGSOPropertyList(Entry.mName);
    List->AddValue(new FGSOPropertyBool(FName(NAME_mIsInteractible), FALSE));
    mDataSystem->AddProperty(List);
  }
  if (!mInteractionSlot) mInteractionSlot = ConstructObject<UGSOInteractionSlot>(this);
  mInteractionSlot->mSlotProperties = mDataSystem->SetUpSlotProperties();
  if (mLogicImplementor) mLogicImplementor->Initialize(this);
  if (_SavedData && _SavedData->Num() > 0) {
    TArray<BYTE> Saved = *_SavedData;
    if (!mDataSystem->LoadProperties(Saved)) {
      debugf(TEXT("%s: its saved values did not read back whole"), SmartObject ? *SmartObject->GetName() : *GetName());
    }
  }
  NotifyListeners(_InitListeners, &IGloamSmartObjectInitializationListener::OnSmartObjectInitialized, SmartObject);
  for (UGSOConfigData* ConfigData : mConfigDataList) {
    if (auto* Global = Cast<UGSOConfigDataGlobal>(ConfigData)) Global->FinalizeGlobalData();
  }
  for (UGSOConfigDataInstance* Instance : mConfigDataInstances) {
    if (Instance) Instance->InitializeRuntime();
  }
  ApplyAllPropertiesToMeshes();
  NotifyListeners(_InitListeners, &IGloamSmartObjectInitializationListener::OnSmartObjectInitializationDone, SmartObject);
  mDataSystem->FinishSetup();
  mConfigDataInstances.Shrink();
}

void UGloamSmartObjectSystemComponent::CreateProperties() {}

// ----------------------------------------------------------------------------------------------
// Saving.

void UGloamSmartObjectSystemComponent::SaveSystemStates(TArray<BYTE>& _OutStates) const {
  if (mDataSystem) mDataSystem->SaveProperties(_OutStates);
  else _OutStates.Empty();
}

UBOOL UGloamSmartObjectSystemComponent::LoadSystemStates(const TArray<BYTE>& _States) {
  if (!mDataSystem) return FALSE;
  TArray<BYTE> States = _States;
  return mDataSystem->LoadProperties(States);
}

void UGloamSmartObjectSystemComponent::SendPersistencyEvent(INT _First, INT _Second,
                                                            const TArray<FGloamSOComponentEntry>& _Entries) {
  for (const FGloamSOComponentEntry& Entry : _Entries) {
    if (Entry.mFlags & SOENTRY_Interactive) OnPersistencyEvent.Broadcast(Entry.mName, _First, _Second);
  }
}

// ----------------------------------------------------------------------------------------------
// Configuration data.

UGSOConfigData* UGloamSmartObjectSystemComponent::FindConfigData(UClass* _Class, FName _GroupName, UBOOL _bInstance) const {
  FName Group(TEXT("Default"));
  if (IGloamSmartObjectInterface* Owner = GetOwnerInterface()) {
    if (const FName Targeted = Owner->GetTargetedGroup(); !Targeted.IsNone()) Group = Targeted;
  }
  if (!_GroupName.IsNone()) Group = _GroupName;
  for (UGSOConfigData* Entry : mConfigDataList) {
    if (!Entry || Entry->GetGroupName() != Group) continue;
    UGSOConfigData* Template = Entry;
    FName InstanceGroup = Group;
    if (auto* Reference = Cast<UGSOConfigDataReference>(Entry)) {
      Template = Reference->mReferencedConfigData;
      if (!Template) continue;
      if (!_Class || Template->IsA(_Class)) InstanceGroup = Reference->mReferencedGroupName;
    }
    if (_Class && !Template->IsA(_Class)) continue;
    if (!_bInstance || !Template->mInstanceClass) return Template;
    const auto* Global = Cast<UGSOConfigDataGlobal>(Template);
    if (Global && Global->mShareGroupProperties && !Global->mSharedGroupName.IsNone()) InstanceGroup = Global->mSharedGroupName;
    for (UGSOConfigDataInstance* Instance : mConfigDataInstances) {
      if (Instance && Instance->GetGroupName() == InstanceGroup && Instance->IsA(Template->mInstanceClass)) return Instance;
    }
    return nullptr;
  }
  return nullptr;
}

UGSOConfigDataGlobal* UGloamSmartObjectSystemComponent::FindConfigDataGlobal(FName _GroupName) const {
  return Cast<UGSOConfigDataGlobal>(FindConfigData(UGSOConfigDataGlobal::StaticClass(), _GroupName, FALSE));
}

UGSOConfigDataGlobalInstance* UGloamSmartObjectSystemComponent::FindConfigDataGlobalInstance(FName _GroupName) const {
  return Cast<UGSOConfigDataGlobalInstance>(FindConfigData(UGSOConfigDataGlobal::StaticClass(), _GroupName, TRUE));
}

TArray<UGSOConfigDataInstance*> UGloamSmartObjectSystemComponent::GetConfigDataInstancesOf(UClass* _Class) const {
  TArray<UGSOConfigDataInstance*> Result;
  (void)_Class;
  return Result;
}

void UGloamSmartObjectSystemComponent::CollectConfigData(UClass* _Class, TArray<UGSOConfigData*>& _Out, UBOOL _bInstancesOnly) const {
  for (UGSOConfigData* Entry : mConfigDataList) {
    if (auto* Reference = Cast<UGSOConfigDataReference>(Entry)) Entry = Reference->mReferencedConfigData;
    if (!Entry || !Entry->IsA(_Class)) continue;
    if (!Entry->mInstanceClass) {
      if (!_bInstancesOnly) _Out.AddItem(Entry);
      continue;
    }
    for (UGSOConfigDataInstance* Instance : mConfigDataInstances) {
      if (Instance && Instance->IsA(Entry->mInstanceClass)) _Out.AddUniqueItem(Instance);
    }
  }
}

void UGloamSmartObjectSystemComponent::CollectSlaveConfigDataInstances(TArray<UGSOConfigDataInstance*>& _Out) const { (void)_Out; }
void UGloamSmartObjectSystemComponent::CollectMasterConfigDataInstances(TArray<UGSOConfigDataInstance*>& _Out) const { (void)_Out; }
void UGloamSmartObjectSystemComponent::CollectGlobalConfigDataInstances(TArray<UGSOConfigDataInstance*>& _Out) const { (void)_Out; }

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

UBOOL UGloamSmartObjectSystemComponent::GetSocketTransform(FName, FName, FVector&, FRotator&) const { return FALSE; }
UBOOL UGloamSmartObjectSystemComponent::IsInteractionSupported(BYTE, BYTE) const { return FALSE; }
UBOOL UGloamSmartObjectSystemComponent::IsObjectTypeSupported(BYTE) const { return FALSE; }
void UGloamSmartObjectSystemComponent::AddSupportedObjectType(BYTE, FName) {}
void UGloamSmartObjectSystemComponent::RemoveSupportedObjectType(BYTE, FName) {}
void UGloamSmartObjectSystemComponent::GetMasterList(TArray<AActor*>&) const {}
void UGloamSmartObjectSystemComponent::GetSlaveList(TArray<AActor*>&) const {}
void UGloamSmartObjectSystemComponent::GetInterdependencyList(TArray<AGloamSmartObject*>&) const {}
void UGloamSmartObjectSystemComponent::GetInteractantAnimSetList(BYTE, TArray<UAnimSet*>&) const {}

// ----------------------------------------------------------------------------------------------
// Properties.

UBOOL UGloamSmartObjectSystemComponent::FindProperty(FGSOPropertyHandle& _OutHandle, FName _PropertyName, FName _ListKey) const {
  FGSOPropertyValue* Value = mDataSystem ? mDataSystem->FindPropertyInList(_ListKey, _PropertyName) : nullptr;
  if (!Value) return FALSE;
  _OutHandle.Init(GetOwnerActor(), mDataSystem, Value);
  return TRUE;
}

FGSOPropertyHandle UGloamSmartObjectSystemComponent::FindDefinitionProperty(FName) const { return FGSOPropertyHandle(); }

FGSOPropertyList* UGloamSmartObjectSystemComponent::FindPropertyList(FName _ListKey) const {
  return mDataSystem ? mDataSystem->FindPropertyList(_ListKey) : nullptr;
}

void UGloamSmartObjectSystemComponent::RegisterPropertyListener(FName _PropertyName, UGSOPropertyListener* _Listener, FName _ListKey) {
  if (mDataSystem) mDataSystem->RegisterListenerByName(_ListKey, _PropertyName, _Listener);
}

void UGloamSmartObjectSystemComponent::UnregisterPropertyListener(FName _PropertyName, UGSOPropertyListener* _Listener, FName _ListKey) {
  if (mDataSystem) mDataSystem->UnregisterListenerByName(_ListKey, _PropertyName, _Listener);
}

void UGloamSmartObjectSystemComponent::ReportPropertyChange(FGSOPropertyValue* _Value, UObject* _Instigator) {
  if (!mDataSystem || !_Value) return;
  mDataSystem->QueueChangedValue(_Value);
  mDataSystem->NotifyChanges(GetOwnerActor(), _Instigator);
}

void UGloamSmartObjectSystemComponent::OnDataSystemChange(const FGSOPropertyHandle& _Handle, FName _ArrayName) {
  if (_Handle.Value) OnPropertyChanged.Broadcast(_ArrayName, *_Handle.Value);
}

// ----------------------------------------------------------------------------------------------
// Forwarding and listeners.

void UGloamSmartObjectSystemComponent::Reset(FName) {}
void UGloamSmartObjectSystemComponent::ReleaseInteractionSlot(UObject*, UGSOInteractionSlotTicket*) {}
void UGloamSmartObjectSystemComponent::RegisterInteractionSlotTicketListener(UGSOInteractionSlotTicket*, UGSOInteractionSlotTicketListener*) {}
void UGloamSmartObjectSystemComponent::UnregisterInteractionSlotTicketListener(UGSOInteractionSlotTicket*, UGSOInteractionSlotTicketListener*) {}
FName UGloamSmartObjectSystemComponent::GetGroupFromInteractant(UObject*) const { return FName(); }
IGloamSmartObjectInteractant* UGloamSmartObjectSystemComponent::GetCurrentInteractant() const { return nullptr; }
void UGloamSmartObjectSystemComponent::RegisterResultListener(UObject* _Listener) {
  if (_Listener) mResultListeners.AddUniqueItem(_Listener);
}
void UGloamSmartObjectSystemComponent::UnregisterResultListener(UObject* _Listener) { mResultListeners.RemoveItem(_Listener); }
void UGloamSmartObjectSystemComponent::SetIsTargetingHotspotEnabled(FName, UBOOL) {}
UBOOL UGloamSmartObjectSystemComponent::IsTargetingHotspotEnabled(FName) const { return FALSE; }
void UGloamSmartObjectSystemComponent::RegisterObjectAnimListener(UObject*) {}
void UGloamSmartObjectSystemComponent::UnregisterObjectAnimListener(UObject*) {}
void UGloamSmartObjectSystemComponent::RegisterInteractantAnimListener(UObject*) {}
void UGloamSmartObjectSystemComponent::UnregisterInteractantAnimListener(UObject*) {}
void UGloamSmartObjectSystemComponent::DispatchAnimNotify(const FAnimNotifyEventRecord&, UAnimNotify_AnimationEvent*) {}
UBOOL UGloamSmartObjectSystemComponent::HasPendingWork() const { return FALSE; }
UBOOL UGloamSmartObjectSystemComponent::IsMeshSimulating(UPrimitiveComponent*) { return FALSE; }
UBOOL UGloamSmartObjectSystemComponent::ShouldHighlight(UObject*, BYTE, FName) { return TRUE; }
UBOOL UGloamSmartObjectSystemComponent::CanBeTargeted(UObject*, BYTE, FName&, UBOOL&, TArray<FName>&, TArray<UPrimitiveComponent*>&, FName) {
  return TRUE;
}

// ----------------------------------------------------------------------------------------------
// Animation properties.

void UGloamSmartObjectSystemComponent::SetObjectAnimState(FName, FName, UBOOL) {}
void UGloamSmartObjectSystemComponent::SetInteractantAnimState(FName, UBOOL) {}
void UGloamSmartObjectSystemComponent::ApplyPropertyToMeshes(const FGSOPropertyHandle&, FName) {}
void UGloamSmartObjectSystemComponent::ApplyAllPropertiesToMeshes() {}
void UGloamSmartObjectSystemComponent::ApplyPropertiesToInteractant(UObject*, FName) {}
FName UGloamSmartObjectSystemComponent::GetBlackboardKey(FName, FName, UBOOL) { return FName(); }
FName UGloamSmartObjectSystemComponent::GetBlackboardKey(UObject*, UPrimitiveComponent*, FName) { return FName(); }

// ----------------------------------------------------------------------------------------------
// Interaction placement.

UBOOL UGloamSmartObjectSystemComponent::GetInteractionZoneTransform(FName, UGSOInteractionZone*, FVector&, FRotator&) const { return FALSE; }
UBOOL UGloamSmartObjectSystemComponent::ComputeApproachPlacement(FName, AActor*, UGSOInteractionZone*, UBOOL, FLOAT, FVector&, FVector&,
                                                                 FRotator&, FLOAT&) const {
  return FALSE;
}
UBOOL UGloamSmartObjectSystemComponent::AdjustToFloor(FLOAT, AActor*, FVector&) { return FALSE; }
UBOOL UGloamSmartObjectSystemComponent::GetInteractionSocketTransforms(FName, FName, FVector&, FRotator&, FVector&, FRotator&) const {
  return FALSE;
}
UBOOL UGloamSmartObjectSystemComponent::GetCurrentActionSocketTransforms(FName, FVector&, FRotator&, FVector&, FRotator&) const {
  return FALSE;
}

// ----------------------------------------------------------------------------------------------
// Player range, debugging, tick.

void UGloamSmartObjectSystemComponent::NotifyPlayerInteractionRange(FName, UObject*, UBOOL) {}

void UGloamSmartObjectSystemComponent::DrawDebug(UGloamDebugDrawComponent* _DebugDraw) {
  if (mLogicImplementor) mLogicImplementor->DrawDebug(_DebugDraw);
  if (mDataSystem && IsSmartObjectDebugFlagSet(GSODEBUG_Properties)) mDataSystem->DrawDebug(_DebugDraw);
}

void UGloamSmartObjectSystemComponent::DrawDebugTexts() {
  if (!IsSmartObjectDebugFlagSet(GSODEBUG_Behavior | GSODEBUG_Properties)) return;
  AActor* Actor = GetOwnerActor();
  if (!Actor) return;
  if (!mDrawTextComponent) {
    mDrawTextComponent = ConstructObject<UGloamDrawTextSmartObjectComponent>(Actor);
    Actor->AttachComponent(mDrawTextComponent);
  }
  DrawDebug(mDrawTextComponent);
}

void UGloamSmartObjectSystemComponent::StopLogic() {
  if (mLogicImplementor) mLogicImplementor->Stop();
}

void UGloamSmartObjectSystemComponent::AddReferencedObjects(TArray<UObject*>& ObjectArray) {
  Super::AddReferencedObjects(ObjectArray);
}
