// The smart object's runtime component.
#include "GloamSmartObjectSystemComponent.h"

#include "Data/GSOConfigData.h"
#include "Data/GSOConfigDataGlobal.h"
#include "Data/GloamSmartObjectDataSystem.h"
#include "GSOLogicImplementor.h"
#include "GSOPropertyListener.h"
#include "Data/GloamSmartObjectManager.h"
#include "GloamDrawTextSmartObjectComponent.h"
#include "GloamNames.h"
#include "GloamSmartObject.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamSmartObjectSystemComponent) {
  PROPERTY(mInstanceData, CPF_Transient);
  PROPERTY(mObjects, CPF_Transient);
  PROPERTY(mElementFlags, CPF_Transient);
  PROPERTY(mConfigDataList);
  PROPERTY(mConfigDataInstances);
  PROPERTY(mDataSystem, CPF_Transient);
  PROPERTY(mLogicImplementor, CPF_Transient);
  PROPERTY_BOOL(mbInitialized, CPF_Transient);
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

void UGloamSmartObjectSystemComponent::InitFromInstanceData(const TArray<UObject*>& _InstanceData, INT _ElementCount,
                                                            const TArray<UObject*>& _Objects) {
  mInstanceData = _InstanceData;
  mObjects = _Objects;
  mElementFlags.Empty();
  for (INT i = 0; i < _ElementCount; ++i) {
    mElementFlags.AddItem(_InstanceData.IsValidIndex(i) && _InstanceData[i] ? 1 : 0);
  }
}

void UGloamSmartObjectSystemComponent::Instantiate(const TArray<UGSOConfigData*>& _ConfigDataList,
                                                   const TArray<UGSOConfigDataInstance*>& _Instances,
                                                   const UGSOLogicImplementor* _LogicTemplate) {
  mConfigDataList = _ConfigDataList;
  mConfigDataInstances = _Instances;
  mLogicImplementor = nullptr;
  if (_LogicTemplate) {
    mLogicImplementor = Cast<UGSOLogicImplementor>(StaticConstructObject(_LogicTemplate->GetClass(), this));
    if (mLogicImplementor) mLogicImplementor->CopyFrom(_LogicTemplate);
  }
}

void UGloamSmartObjectSystemComponent::InitSystemComponent(const TArray<FGloamSOComponentEntry>& _Entries,
                                                           const TArray<BYTE>* _SavedStates,
                                                           const TArray<FScriptInterface>& _Listeners) {
  AGloamSmartObject* SmartObject = Cast<AGloamSmartObject>(GetOuter());
  mbInitialized = 1;
  NotifyListeners(_Listeners, &IGloamSmartObjectInitializationListener::OnSmartObjectInitializing, SmartObject);

  // A new start of play builds its values anew.
  mDataSystem = ConstructObject<UGloamSmartObjectDataSystem>(this);
  TArray<UGSOConfigDataReference*> References;
  for (UGSOConfigData* ConfigData : mConfigDataList) {
    if (auto* Reference = Cast<UGSOConfigDataReference>(ConfigData)) References.AddItem(Reference);
  }
  for (UGSOConfigData* ConfigData : mConfigDataList) {
    if (ConfigData) ConfigData->RegisterProperties(mDataSystem, References);
  }
  for (const FGloamSOComponentEntry& Entry : _Entries) {
    if (!(Entry.mFlags & SOENTRY_Interactive)) continue;
    auto* List = new FGSOPropertyList(Entry.mName);
    List->AddValue(new FGSOPropertyBool(FName(NAME_mIsInteractible), FALSE));
    mDataSystem->AddProperty(List);
  }
  mDataSystem->SetUpSlotProperties();
  if (mLogicImplementor) mLogicImplementor->Initialize(this);
  if (_SavedStates && _SavedStates->Num() > 0) {
    TArray<BYTE> Saved = *_SavedStates;
    if (!mDataSystem->LoadProperties(Saved)) {
      debugf(TEXT("%s: its saved values did not read back whole"), SmartObject ? *SmartObject->GetName() : *GetName());
    }
  }
  NotifyListeners(_Listeners, &IGloamSmartObjectInitializationListener::OnSmartObjectInitialized, SmartObject);
  for (UGSOConfigData* ConfigData : mConfigDataList) {
    if (auto* Global = Cast<UGSOConfigDataGlobal>(ConfigData)) Global->FinalizeGlobalData();
  }
  for (UGSOConfigDataInstance* Instance : mConfigDataInstances) {
    if (Instance) Instance->InitializeRuntime();
  }
  NotifyListeners(_Listeners, &IGloamSmartObjectInitializationListener::OnSmartObjectInitializationDone, SmartObject);
  mDataSystem->FinishSetup();
  mConfigDataInstances.Shrink();
}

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

UGSOConfigData* UGloamSmartObjectSystemComponent::FindConfigData(UClass* _Class, FName _Group, UBOOL _bInstance) const {
  FName Group(TEXT("Default"));
  if (auto* Owner = Cast<AGloamSmartObject>(GetOuter())) {
    if (const FName Targeted = Owner->GetTargetedGroup(); !Targeted.IsNone()) Group = Targeted;
  }
  if (!_Group.IsNone()) Group = _Group;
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

UObject* UGloamSmartObjectSystemComponent::FindConfigDataOfClass(UClass* _Class) const {
  for (UGSOConfigData* Entry : mConfigDataList) {
    if (Entry && Entry->IsA(_Class)) return Entry;
  }
  for (UGSOConfigDataInstance* Instance : mConfigDataInstances) {
    if (Instance && Instance->IsA(_Class)) return Instance;
  }
  return nullptr;
}

// ----------------------------------------------------------------------------------------------
// Properties.

UBOOL UGloamSmartObjectSystemComponent::FindProperty(FGSOPropertyHandle& _OutHandle, FName _PropertyName, FName _ListKey) const {
  FGSOPropertyValue* Value = mDataSystem ? mDataSystem->FindPropertyInList(_ListKey, _PropertyName) : nullptr;
  if (!Value) return FALSE;
  _OutHandle.Init(GetOuter(), mDataSystem, Value);
  return TRUE;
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
  mDataSystem->NotifyChanges(Cast<AActor>(GetOuter()), _Instigator);
}

void UGloamSmartObjectSystemComponent::OnDataSystemChange(const FGSOPropertyHandle& _Handle, FName _ArrayName) {
  if (_Handle.Value) OnPropertyChanged.Broadcast(_ArrayName, *_Handle.Value);
}

void UGloamSmartObjectSystemComponent::DrawDebugTexts() {
  if (!IsSmartObjectDebugFlagSet(GSODEBUG_Behavior | GSODEBUG_Properties)) return;
  auto* Actor = Cast<AActor>(GetOuter());
  if (!Actor) return;
  if (!mDrawTextComponent) {
    mDrawTextComponent = ConstructObject<UGloamDrawTextSmartObjectComponent>(Actor);
    Actor->AttachComponent(mDrawTextComponent);
  }
  if (mLogicImplementor) mLogicImplementor->DrawDebug(mDrawTextComponent);
  if (mDataSystem && IsSmartObjectDebugFlagSet(GSODEBUG_Properties)) mDataSystem->DrawDebug(mDrawTextComponent);
}

void UGloamSmartObjectSystemComponent::StopLogic() {
  if (mLogicImplementor) mLogicImplementor->Stop();
}
