// The smart object's runtime component.
#include "GloamSmartObjectSystemComponent.h"

#include "GloamNames.h"
#include "GloamSmartObject.h"
#include "UnArchiveMemory.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamSmartObjectSystemComponent) {
  PROPERTY(mInstanceData, CPF_Transient);
  PROPERTY(mObjects, CPF_Transient);
  PROPERTY(mElementFlags, CPF_Transient);
  PROPERTY(mConfigData);
  PROPERTY_BOOL(mbInitialized, CPF_Transient);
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

// What a saved value keeps: the kinds that outlive a run (objects do not).
UBOOL IsSavedKind(const FGSOPropertyValue* _Value) {
  if (!_Value || _Value->DontSave != 0) return FALSE;
  const INT Type = _Value->GetType();
  return Type == GSOPROP_Bool || Type == GSOPROP_Int || Type == GSOPROP_Float || Type == GSOPROP_Name;
}

void WriteValue(FArchive& _Ar, FGSOPropertyValue& _Value) {
  FString Name = _Value.Name.ToString();
  INT Type = _Value.GetType();
  _Ar << Name << Type;
  switch (Type) {
    case GSOPROP_Bool: _Ar << static_cast<FGSOPropertyBool&>(_Value).Value; break;
    case GSOPROP_Int: _Ar << static_cast<FGSOPropertyInt&>(_Value).Value; break;
    case GSOPROP_Float: _Ar << static_cast<FGSOPropertyFloat&>(_Value).Value; break;
    case GSOPROP_Name: {
      FString Text = static_cast<FGSOPropertyName&>(_Value).Value.ToString();
      _Ar << Text;
      break;
    }
    default: break;
  }
}

// Reads one value into the list's value of that name and kind; FALSE when the states end or are
// not in this form.
UBOOL ReadValue(FArchive& _Ar, FGSOPropertyList* _List) {
  FString Name;
  INT Type = GSOPROP_None;
  _Ar << Name << Type;
  if (_Ar.IsError()) return FALSE;
  FGSOPropertyValue* Value = _List ? _List->FindByName(FName(*Name)) : nullptr;
  if (Value && Value->GetType() != Type) Value = nullptr;
  switch (Type) {
    case GSOPROP_Bool: {
      BYTE Bool = 0;
      _Ar << Bool;
      if (Value) SetBoolValue(*static_cast<FGSOPropertyBool*>(Value), Bool != 0, FALSE);
      break;
    }
    case GSOPROP_Int: {
      INT Int = 0;
      _Ar << Int;
      if (Value) SetIntValue(*static_cast<FGSOPropertyInt*>(Value), Int, FALSE);
      break;
    }
    case GSOPROP_Float: {
      FLOAT Float = 0.f;
      _Ar << Float;
      if (Value) SetFloatValue(*static_cast<FGSOPropertyFloat*>(Value), Float, FALSE);
      break;
    }
    case GSOPROP_Name: {
      FString Text;
      _Ar << Text;
      if (Value) SetNameValue(*static_cast<FGSOPropertyName*>(Value), FName(*Text), FALSE);
      break;
    }
    default:
      return FALSE;
  }
  return !_Ar.IsError();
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

void UGloamSmartObjectSystemComponent::InitSystemComponent(const TArray<FGloamSOComponentEntry>& _Entries,
                                                           const TArray<BYTE>* _SavedStates,
                                                           const TArray<FScriptInterface>& _Listeners) {
  AGloamSmartObject* SmartObject = Cast<AGloamSmartObject>(GetOuter());
  NotifyListeners(_Listeners, &IGloamSmartObjectInitializationListener::OnSmartObjectInitializing, SmartObject);

  mPropertyEntries.Empty();
  mProperties.clear();
  for (const FGloamSOComponentEntry& Entry : _Entries) {
    auto List = std::make_unique<FGSOPropertyList>(Entry.mName);
    if (Entry.mFlags & SOENTRY_Interactive) List->AddValue(new FGSOPropertyBool(FName(NAME_mIsInteractible), FALSE));
    mPropertyEntries.AddItem(Entry.mName);
    mProperties.push_back(std::move(List));
  }
  if (_SavedStates && _SavedStates->Num() > 0) {
    FMemoryReader Reader(*_SavedStates);
    for (const FGloamSOComponentEntry& Entry : _Entries) {
      if (Entry.mFlags & SOENTRY_NoSavedState) continue;
      const INT Index = mPropertyEntries.FindItemIndex(Entry.mName);
      FGSOPropertyList* List = Index != INDEX_NONE ? mProperties[(size_t)Index].get() : nullptr;
      INT Count = 0;
      Reader << Count;
      // States of another form than these entries' are not read further.
      if (Reader.IsError() || Count < 0 || Count > 255) break;
      UBOOL bRead = TRUE;
      for (INT i = 0; i < Count && bRead; ++i) bRead = ReadValue(Reader, List);
      if (!bRead) break;
    }
  }
  NotifyListeners(_Listeners, &IGloamSmartObjectInitializationListener::OnSmartObjectInitialized, SmartObject);
  NotifyListeners(_Listeners, &IGloamSmartObjectInitializationListener::OnSmartObjectInitializationDone, SmartObject);
  mbInitialized = 1;
}

void UGloamSmartObjectSystemComponent::SaveSystemStates(TArray<BYTE>& _OutStates,
                                                        const TArray<FGloamSOComponentEntry>& _Entries) const {
  _OutStates.Empty();
  FMemoryWriter Writer(_OutStates);
  for (const FGloamSOComponentEntry& Entry : _Entries) {
    if (Entry.mFlags & SOENTRY_NoSavedState) continue;
    const INT Index = mPropertyEntries.FindItemIndex(Entry.mName);
    FGSOPropertyList* List = Index != INDEX_NONE ? mProperties[(size_t)Index].get() : nullptr;
    INT Count = 0;
    for (INT i = 0; List && i < List->GetCount(); ++i) Count += IsSavedKind(List->GetAt(i));
    Writer << Count;
    for (INT i = 0; List && i < List->GetCount(); ++i) {
      if (IsSavedKind(List->GetAt(i))) WriteValue(Writer, *List->GetAt(i));
    }
  }
}

void UGloamSmartObjectSystemComponent::SendPersistencyEvent(INT _First, INT _Second,
                                                            const TArray<FGloamSOComponentEntry>& _Entries) {
  for (const FGloamSOComponentEntry& Entry : _Entries) {
    if (Entry.mFlags & SOENTRY_Interactive) OnPersistencyEvent.Broadcast(Entry.mName, _First, _Second);
  }
}

UObject* UGloamSmartObjectSystemComponent::FindConfigData(UClass* _Class) const {
  for (UObject* Data : mConfigData) {
    if (Data && Data->IsA(_Class)) return Data;
  }
  return nullptr;
}

UObject* UGloamSmartObjectSystemComponent::FindConfigData(UClass* _Class, FName _Name) const {
  for (UObject* Data : mConfigData) {
    if (Data && Data->IsA(_Class) && Data->GetFName() == _Name) return Data;
  }
  return nullptr;
}

FGSOPropertyValue* UGloamSmartObjectSystemComponent::FindProperty(FName _Entry, FName _Key) const {
  const INT Index = mPropertyEntries.FindItemIndex(_Entry);
  return Index != INDEX_NONE ? mProperties[(size_t)Index]->FindByName(_Key) : nullptr;
}

void UGloamSmartObjectSystemComponent::NotifyPropertyChanged(FName _Entry, FGSOPropertyValue& _Value) {
  OnPropertyChanged.Broadcast(_Entry, _Value);
}

void UGloamSmartObjectSystemComponent::RecordChangedPropertyValue(FGSOPropertyValue* _Value) {
  if (_Value) mChangedValues.AddUniqueItem(_Value);
}

FName UGloamSmartObjectSystemComponent::FindEntryOf(const FGSOPropertyValue* _Value) const {
  for (size_t Index = 0; Index < mProperties.size(); ++Index) {
    const FGSOPropertyList& List = *mProperties[Index];
    for (INT Item = 0; Item < List.GetCount(); ++Item) {
      if (List.GetAt(Item) == _Value) return mPropertyEntries((INT)Index);
    }
  }
  return NAME_None;
}

void UGloamSmartObjectSystemComponent::ReportChangedPropertyValues() {
  // A listener may change values again: those wait for the next report.
  TArray<FGSOPropertyValue*> Changed = mChangedValues;
  mChangedValues.Empty();
  for (FGSOPropertyValue* Value : Changed) NotifyPropertyChanged(FindEntryOf(Value), *Value);
}

void UGloamSmartObjectSystemComponent::Tick(FLOAT DeltaSeconds) {
  Super::Tick(DeltaSeconds);
  ReportChangedPropertyValues();
}
