/*
 * Fires sequence events for smart objects and hands the changed value to the variables linked to
 * them. ActivateSmartObjectCallbacks picks an actor's generated events by class and group, while
 * MatchPropertyEvent lets a property receiver decide whether a change is its own; both end in
 * CheckActivate. InitializeLinkedVariableValues copies the value into the linked variables and
 * tells them it changed. CheckForErrors uses the receiver's type test to warn about an output that
 * is unconnected or has mixed variable types.
 */
#include "GloamSeqEvt_SOPropertyEventReceiver.h"

#include "Data/GSOComponentSystemDescriptor.h"
#include "Data/GloamSmartObjectDataSystem.h"
#include "Data/GloamSmartObjectDefinition.h"
#include "GloamSmartObject.h"
#include "GloamSmartObjectInterface.h"
#include "UnActor.h"
#include "UnClassBuilder.h"
#include "UnMapCheck.h"
#include "UnSequenceVariables.h"

IMPLEMENT_CLASS(UGloamSeqEvt_SmartObjectCallback) { PROPERTY(mGroupName, CPF_Edit); }
IMPLEMENT_CLASS(UGloamSeqEvt_SOEventReceiver) {}
IMPLEMENT_CLASS(UGloamSeqEvt_SOEventReceiverObjectPickUp) { PROPERTY_INT(mMonetaryValue); }
IMPLEMENT_CLASS(UGloamSeqEvt_SOEventReceiverLightState) {}
IMPLEMENT_CLASS(UGloamSeqEvt_SOEventReceiverSwitchState) {}
IMPLEMENT_CLASS(UGloamSeqEvt_SOEventReceiverVoyeur) {}
IMPLEMENT_CLASS(UGloamSeqEvt_SOEventReceiverInteractionStatus) {}
IMPLEMENT_CLASS(UGloamSeqEvt_SOWaitingForKismetEvent) {}
IMPLEMENT_CLASS(UGloamSeqEvt_SOEventReceiverComboLock) {}
IMPLEMENT_CLASS(UGloamSeqEvt_SOEventReceiverRangeUpdate) {}
IMPLEMENT_CLASS(UGloamSeqEvt_SOEventReceiverComboLockSlotChange) {
  PROPERTY_INT(mSlotIndex);
  PROPERTY_INT(mDirection);
}
IMPLEMENT_CLASS(UGloamSeqEvt_SOEventReceiverComboLockStateChange) {
  PROPERTY_INT(mSlotIndex, CPF_Edit);
  PROPERTY_INT(mNewState);
  PROPERTY_INT(mDirection);
  PROPERTY_INT(mChangedByPlayer);
}
IMPLEMENT_CLASS(UGloamSeqEvt_SOPropertyEventReceiver) {
  PROPERTY(mPropertyName, CPF_Edit);
  // A byte or int change fills mPropertyIntValue, and a name arrives as text in
  // mPropertyStringValue; the fields of other kinds keep their earlier contents.
  PROPERTY_BOOL(bPropertyValue);
  PROPERTY_INT(mPropertyIntValue);
  PROPERTY(mPropertyFloatValue);
  PROPERTY(mPropertyStringValue);
  PROPERTY(mPropertyVectorValue);
  PROPERTY_INT(mPropertyFlags, CPF_Transient);
}
IMPLEMENT_CLASS(UGloamSeqEvt_MedallionSucceeded) {}
IMPLEMENT_CLASS(UGloamSeqEvt_SOHandWheelProgressEvent) {}
IMPLEMENT_CLASS(UGloamSeqEvt_SOEventReceiverComboLockSuccess) {}

namespace {

const TCHAR* const PropertyValueLink = TEXT("Property Value");
const TCHAR* const MonetaryValueLink = TEXT("Monetary value");

// Written as the event fires, not through a property: activation would read the variables back
// over the value.
void AddFiredValueLink(USequenceOp* _Op, const TCHAR* _Desc, UClass* _ExpectedType) {
  _Op->AddVariableLink(_Desc, _ExpectedType, NAME_None, TRUE);
}

template <class T> void WriteAll(TArray<T*>& _Values, const T& _Value) {
  // The pointers lead straight to the values to overwrite, so none may be null; an empty list
  // writes nothing.
  for (T* Value : _Values) *Value = _Value;
}

// The variables of one link, told that they changed.
void NotifyLinkVariables(USequenceOp* _Op, const TCHAR* _Desc) {
  TArray<USequenceVariable*> Variables;
  _Op->GetLinkedVariables(Variables, _Desc);
  for (USequenceVariable* Variable : Variables) {
    if (Variable) Variable->NotifyValueChanged();
  }
}

// The kind a variable of "Property Value" receives: 0 bool, 1 int, 2 float, 3 string, 4 vector;
// INDEX_NONE for any other.
INT GetVariableKind(const USequenceVariable* _Variable) {
  if (!_Variable) return INDEX_NONE;
  if (_Variable->IsA(USeqVar_Bool::StaticClass())) return 0;
  if (_Variable->IsA(USeqVar_Int::StaticClass())) return 1;
  if (_Variable->IsA(USeqVar_Float::StaticClass())) return 2;
  if (_Variable->IsA(USeqVar_String::StaticClass())) return 3;
  if (_Variable->IsA(USeqVar_Vector::StaticClass())) return 4;
  return INDEX_NONE;
}

}  // namespace

// ----------------------------------------------------------------------------------------------
// The callback base.

UBOOL ActivateSmartObjectCallbacks(AActor* _Owner, UClass* _EventClass, FName _Group, AActor* _Instigator, INT _Output) {
  // The list lives on this stack frame, so its pointer is good just until the call returns.
  const TArray<INT> Outputs{_Output};
  return ActivateSmartObjectCallbacks(_Owner, _EventClass, _Group, _Instigator, &Outputs);
}

// Tries every generated event that is of the given class, or one derived from it, and whose group
// is exactly _Group. The result is TRUE if at least one of them activates, and FALSE for a missing
// owner or class.
UBOOL ActivateSmartObjectCallbacks(AActor* _Owner, UClass* _EventClass, FName _Group, AActor* _Instigator,
                                   const TArray<INT>* _Outputs) {
  if (!_Owner || !_EventClass) return FALSE;
  UBOOL bFired = FALSE;
  // An event may fire a sequence that edits the list.
  const TArray<UObject*> Events = _Owner->GeneratedEvents;
  for (UObject* Generated : Events) {
    auto* Callback = Cast<UGloamSeqEvt_SmartObjectCallback>(Generated);
    if (!Callback || !Callback->IsA(_EventClass) || Callback->mGroupName != _Group) continue;
    bFired |= Callback->CheckActivate(_Owner, _Instigator, FALSE, _Outputs);
  }
  return bFired;
}

const UGSOComponentSystemDescriptor* GetEditionLogicDescriptor(const UObject* _SmartObject) {
  const auto* SmartObject = Cast<AGloamSmartObject>(_SmartObject);
  UGloamSmartObjectDefinition* Definition = SmartObject ? SmartObject->mDefinition : nullptr;
  // An instance definition leads to its edition definition, which gives the descriptor; a null at
  // any step ends in a null result.
  if (auto* Instance = Cast<UGloamSmartObjectInstanceDefinition>(Definition)) Definition = Instance->mEditionDefinition;
  const auto* Edition = Cast<UGloamSmartObjectEditionDefinition>(Definition);
  return Edition ? Edition->GetLogicDescriptor() : nullptr;
}

void UGloamSeqEvt_SmartObjectCallback::GetPropertyValueChoices(const UProperty* Property, TArray<FString>& OutChoices) {
  const UGSOComponentSystemDescriptor* Logic = GetEditionLogicDescriptor(Originator);
  // Group names come from the edition's descriptor; other properties, or a missing descriptor,
  // fall back to the base choices.
  if (Logic && Property && Property->GetFName() == FName(TEXT("mGroupName"))) {
    Logic->GetEditorChoices(Property, INDEX_NONE, OutChoices);
    return;
  }
  Super::GetPropertyValueChoices(Property, OutChoices);
}

// ----------------------------------------------------------------------------------------------
// The pick-up.

UGloamSeqEvt_SOEventReceiverObjectPickUp::UGloamSeqEvt_SOEventReceiverObjectPickUp() {
  AddFiredValueLink(this, MonetaryValueLink, USeqVar_Int::StaticClass());
}

void UGloamSeqEvt_SOEventReceiverObjectPickUp::InitializeLinkedVariableValues() {
  Super::InitializeLinkedVariableValues();
  // mMonetaryValue is copied as it stands, so it has to be set before the event is activated.
  TArray<INT*> Values;
  GetIntVars(Values, MonetaryValueLink);
  WriteAll(Values, mMonetaryValue);
  NotifyLinkVariables(this, MonetaryValueLink);
}

// ----------------------------------------------------------------------------------------------
// The property receiver.

UGloamSeqEvt_SOPropertyEventReceiver::UGloamSeqEvt_SOPropertyEventReceiver() {
  AddFiredValueLink(this, PropertyValueLink, nullptr);
}

// Expects a change whose handle holds a value. The property name must match first, then the group.
// An accepted change activates the event with Originator or, if there is none, the change's owner.
UBOOL UGloamSeqEvt_SOPropertyEventReceiver::MatchPropertyEvent(const FGSOPropertyChange& _Change) {
  const FGSOPropertyValue* Changed = _Change.Handle.GetValue();
  if (Changed->Name != mPropertyName) return FALSE;
  AActor* SmartObject = Originator ? Originator : _Change.Owner;
  UBOOL bMatch = _Change.ArrayName == mGroupName;
  // The same value can be reachable under two group names. A change reported under B still matches
  // a receiver set to A if looking the property up in A gives the very same object; a different
  // property that shares the name does not match.
  if (!bMatch) {
    auto* Interface = SmartObject ? InterfaceCast<IGloamSmartObjectInterface>(SmartObject) : nullptr;
    FGSOPropertyHandle Found;
    bMatch = Interface && Interface->FindProperty(Found, mPropertyName, mGroupName) && Found.Value == Changed;
  }
  if (!bMatch) return FALSE;
  return CheckActivate(SmartObject, _Change.Owner);
}

void UGloamSeqEvt_SOPropertyEventReceiver::CheckLinkedVariableTypes() {
  // Lowered first so that every early return leaves it down. Two int variables raise it; an int
  // beside a float, an unknown type or no variable at all does not.
  mPropertyFlags &= ~GSOPROPEVT_OneVariableType;
  TArray<USequenceVariable*> Variables;
  GetLinkedVariables(Variables, PropertyValueLink);
  if (Variables.Num() == 0) return;
  const INT Kind = GetVariableKind(Variables(0));
  if (Kind == INDEX_NONE) return;
  for (const USequenceVariable* Variable : Variables) {
    if (GetVariableKind(Variable) != Kind) return;
  }
  mPropertyFlags |= GSOPROPEVT_OneVariableType;
}

void UGloamSeqEvt_SOPropertyEventReceiver::InitializeLinkedVariableValues() {
  Super::InitializeLinkedVariableValues();
  auto* Interface = Originator ? InterfaceCast<IGloamSmartObjectInterface>(Originator) : nullptr;
  const auto* SmartObject = Cast<AGloamSmartObject>(Originator);
  // A smart object without its system component is left out, while other implementers of the
  // interface go on.
  if (!Interface || (SmartObject && !SmartObject->mSystemComponent)) return;
  FGSOPropertyHandle Handle;
  if (!Interface->FindProperty(Handle, mPropertyName, mGroupName)) return;
  BindVariableLinks();
  CheckLinkedVariableTypes();
  // The type flag is refreshed even when the handle turns out not to be valid; no value is written
  // then.
  if (!Handle.IsValid()) return;
  FGSOPropertyValue* Value = Handle.GetValue();
  switch (Value->GetType()) {
  case GSOPROP_Bool: {
    bPropertyValue = static_cast<FGSOPropertyBool*>(Value)->Value != 0;
    TArray<UBOOL*> Values;
    GetBoolVars(Values, PropertyValueLink);
    WriteAll(Values, static_cast<UBOOL>(bPropertyValue));
    break;
  }
  case GSOPROP_Byte:
  case GSOPROP_Int: {
    // Bytes are widened, so a byte of 200 reaches the int variables as 200.
    mPropertyIntValue = Value->GetType() == GSOPROP_Byte ? static_cast<INT>(static_cast<FGSOPropertyByte*>(Value)->Value)
                                                         : static_cast<FGSOPropertyInt*>(Value)->Value;
    TArray<INT*> Values;
    GetIntVars(Values, PropertyValueLink);
    WriteAll(Values, mPropertyIntValue);
    break;
  }
  case GSOPROP_Float: {
    mPropertyFloatValue = static_cast<FGSOPropertyFloat*>(Value)->Value;
    TArray<FLOAT*> Values;
    GetFloatVars(Values, PropertyValueLink);
    WriteAll(Values, mPropertyFloatValue);
    break;
  }
  case GSOPROP_Name: {
    // GetVariableKind knows no kind for names, so a name goes out as text.
    mPropertyStringValue = static_cast<FGSOPropertyName*>(Value)->Value.ToString();
    TArray<FString*> Values;
    GetStringVars(Values, PropertyValueLink);
    WriteAll(Values, mPropertyStringValue);
    break;
  }
  case GSOPROP_Vector: {
    mPropertyVectorValue = static_cast<FGSOPropertyVector*>(Value)->Value;
    TArray<FVector*> Values;
    GetVectorVars(Values, PropertyValueLink);
    WriteAll(Values, mPropertyVectorValue);
    break;
  }
  // Returning here skips the notification, since no variable was written.
  default: return;
  }
  NotifyLinkVariables(this, PropertyValueLink);
}

void UGloamSeqEvt_SOPropertyEventReceiver::CheckForErrors() {
  Super::CheckForErrors();
  // Link 1 is taken as the Property Value output, which holds while the constructor's link comes
  // second; with fewer links there is nothing more to check.
  if (VariableLinks.Num() <= 1) return;
  const FSeqVarLink& Output = VariableLinks(1);
  FString Text;
  if (Output.LinkedVariables.Num() == 0) {
    Text = FString::Printf(TEXT("%s: There's no variables connected to the \"Property Value\" variable output!"), *GetName());
  } else {
    // The stored flag may date from earlier links, so it is worked out again before it is read.
    CheckLinkedVariableTypes();
    if (mPropertyFlags & GSOPROPEVT_OneVariableType) return;
    Text = FString::Printf(TEXT("%s: Multiple variables with different types connected to the \"Property Value\" variable output!"),
                           *GetName());
  }
  FMapCheck::Add(MCTYPE_WARNING, this, *Text, MAPCHECK_Category, TEXT(""));
}
