// Level-script variables and how their values go into and out of op properties.
#include "UnSequenceVariables.h"

#include "UnClassBuilder.h"
#include "UnObjStructs.h"

IMPLEMENT_CLASS(USequenceVariable) { PROPERTY(VarName, CPF_Edit); }

IMPLEMENT_CLASS(USeqVar_Bool) { PROPERTY_BOOL(bValue, CPF_Edit); }

UBOOL USeqVar_Bool::SupportsProperty(const UProperty* Property) const {
  return Property && Property->IsA(UBoolProperty::StaticClass());
}

void USeqVar_Bool::ReadValue(INT /*Index*/, const UProperty* Property, void* Dest) {
  const UBOOL* Ref = GetBoolRef();
  static_cast<const UBoolProperty*>(Property)->SetPropertyValue(Dest, Ref && *Ref);
}

void USeqVar_Bool::WriteValue(INT /*Index*/, const UProperty* Property, const void* Src) {
  if (UBOOL* Ref = GetBoolRef())
    *Ref = static_cast<const UBoolProperty*>(Property)->GetPropertyValue(Src) ? TRUE : FALSE;
}

FString USeqVar_Bool::GetValueStr() {
  const UBOOL* Ref = GetBoolRef();
  return Ref && *Ref ? TEXT("True") : TEXT("False");
}

IMPLEMENT_CLASS(USeqVar_Int) { PROPERTY(IntValue, CPF_Edit); }

UBOOL USeqVar_Int::SupportsProperty(const UProperty* Property) const {
  return Property && Property->IsA(UIntProperty::StaticClass());
}

void USeqVar_Int::ReadValue(INT /*Index*/, const UProperty* /*Property*/, void* Dest) {
  const INT* Ref = GetRef();
  *static_cast<INT*>(Dest) = Ref ? *Ref : 0;
}

void USeqVar_Int::WriteValue(INT /*Index*/, const UProperty* /*Property*/, const void* Src) {
  if (INT* Ref = GetRef()) *Ref = *static_cast<const INT*>(Src);
}

FString USeqVar_Int::GetValueStr() {
  const INT* Ref = GetRef();
  return FString::Printf(TEXT("%d"), Ref ? *Ref : 0);
}

IMPLEMENT_CLASS(USeqVar_Float) { PROPERTY(FloatValue, CPF_Edit); }

UBOOL USeqVar_Float::SupportsProperty(const UProperty* Property) const {
  return Property && Property->IsA(UFloatProperty::StaticClass());
}

void USeqVar_Float::ReadValue(INT /*Index*/, const UProperty* /*Property*/, void* Dest) {
  const FLOAT* Ref = GetFloatRef();
  *static_cast<FLOAT*>(Dest) = Ref ? *Ref : 0.f;
}

void USeqVar_Float::WriteValue(INT /*Index*/, const UProperty* /*Property*/, const void* Src) {
  if (FLOAT* Ref = GetFloatRef()) *Ref = *static_cast<const FLOAT*>(Src);
}

FString USeqVar_Float::GetValueStr() {
  const FLOAT* Ref = GetFloatRef();
  return FString::Printf(TEXT("%.2f"), Ref ? *Ref : 0.f);
}

IMPLEMENT_CLASS(USeqVar_String) { PROPERTY(StrValue, CPF_Edit); }

UBOOL USeqVar_String::SupportsProperty(const UProperty* Property) const {
  return Property && Property->IsA(UStrProperty::StaticClass());
}

void USeqVar_String::ReadValue(INT /*Index*/, const UProperty* /*Property*/, void* Dest) {
  const FString* Ref = GetStringRef();
  *static_cast<FString*>(Dest) = Ref ? *Ref : FString();
}

void USeqVar_String::WriteValue(INT /*Index*/, const UProperty* /*Property*/, const void* Src) {
  if (FString* Ref = GetStringRef()) *Ref = *static_cast<const FString*>(Src);
}

FString USeqVar_String::GetValueStr() {
  const FString* Ref = GetStringRef();
  return Ref ? *Ref : FString();
}

IMPLEMENT_CLASS(USeqVar_Vector) { PROPERTY(VectValue, CPF_Edit); }

UBOOL USeqVar_Vector::SupportsProperty(const UProperty* Property) const {
  const UStructProperty* Struct = Cast<UStructProperty>(Property);
  return Struct && Struct->Struct == TStructTraits<FVector>::StaticStruct();
}

void USeqVar_Vector::ReadValue(INT /*Index*/, const UProperty* /*Property*/, void* Dest) {
  const FVector* Ref = GetVectorRef();
  *static_cast<FVector*>(Dest) = Ref ? *Ref : FVector();
}

void USeqVar_Vector::WriteValue(INT /*Index*/, const UProperty* /*Property*/, const void* Src) {
  if (FVector* Ref = GetVectorRef()) *Ref = *static_cast<const FVector*>(Src);
}

FString USeqVar_Vector::GetValueStr() {
  const FVector* Ref = GetVectorRef();
  const FVector V = Ref ? *Ref : FVector();
  return FString::Printf(TEXT("%.2f,%.2f,%.2f"), V.X, V.Y, V.Z);
}

IMPLEMENT_CLASS(USeqVar_Object) { PROPERTY(ObjValue, CPF_Edit); }

INT USeqVar_Object::GetNumValues() {
  INT Count = 0;
  while (GetObjectRef(Count)) ++Count;
  return Count;
}

UBOOL USeqVar_Object::SupportsProperty(const UProperty* Property) const {
  return Property && Property->IsA(UObjectProperty::StaticClass()) && !Property->IsA(UClassProperty::StaticClass());
}

void USeqVar_Object::ReadValue(INT Index, const UProperty* Property, void* Dest) {
  UObject** Ref = GetObjectRef(Index);
  UObject* Object = Ref ? *Ref : nullptr;
  // A pointer of the property's class must never hold another kind of object.
  const UClass* Required = static_cast<const UObjectProperty*>(Property)->PropertyClass;
  if (Object && Required && !Object->IsA(Required)) Object = nullptr;
  *static_cast<UObject**>(Dest) = Object;
}

void USeqVar_Object::WriteValue(INT Index, const UProperty* /*Property*/, const void* Src) {
  if (UObject** Ref = GetObjectRef(Index)) *Ref = *static_cast<UObject* const*>(Src);
}

FString USeqVar_Object::GetValueStr() {
  UObject** Ref = GetObjectRef(0);
  return GetNameSafe(Ref ? *Ref : nullptr);
}

IMPLEMENT_CLASS(USeqVar_Named) {
  PROPERTY_CLASS(ExpectedType, USequenceVariable);
  PROPERTY(FindVarName, CPF_Edit);
}

void USeqVar_Named::FindMatches(TArray<USequenceVariable*>& OutVariables) const {
  USequence* Root = GetRootSequence();
  if (!Root || FindVarName.IsNone()) return;
  TArray<USequenceVariable*> Found;
  Root->FindNamedVariables(FindVarName, Found, TRUE);
  for (USequenceVariable* Variable : Found) {
    // Named variables never stand for each other.
    if (Variable == this || Variable->IsA(USeqVar_Named::StaticClass()) ||
        Variable->IsA(USeqVar_External::StaticClass())) {
      continue;
    }
    if (!ExpectedType || Variable->IsA(ExpectedType)) OutVariables.AddUniqueItem(Variable);
  }
}

void USeqVar_Named::BindInto(FSeqVarLink& Link) const {
  TArray<USequenceVariable*> Found;
  FindMatches(Found);
  for (USequenceVariable* Variable : Found) {
    if (Link.SupportsVariable(Variable)) Link.LinkedVariables.AddUniqueItem(Variable);
  }
}

IMPLEMENT_CLASS(USeqVar_External) {
  PROPERTY_CLASS(ExpectedType, USequenceVariable);
  PROPERTY(VariableLabel, CPF_Edit);
}
