// Level-script variables and how their values go into and out of op properties.
#include "UnSequenceVariables.h"

#include "UnClassBuilder.h"
#include "UnControllerPlayer.h"
#include "UnObjStructs.h"
#include "UnPawn.h"

IMPLEMENT_CLASS(USequenceVariable) { PROPERTY(VarName, CPF_Edit); }

IMPLEMENT_CLASS(USeqVar_Bool) { PROPERTY_BOOL(bValue, CPF_Edit); }

UBOOL USeqVar_Bool::SupportsProperty(const UProperty* Property) const {
  return Property && Property->IsA(UBoolProperty::StaticClass());
}

// Goes through the property because a bool may be one bit of a shared word, where a plain write
// would spoil its neighbours. The cast is unchecked, so Property must have passed
// SupportsProperty. Without a value, FALSE is read.
void USeqVar_Bool::ReadValue(INT /*Index*/, const UProperty* Property, void* Dest) {
  const UBOOL* Ref = GetBoolRef();
  static_cast<const UBoolProperty*>(Property)->SetPropertyValue(Dest, Ref && *Ref);
}

void USeqVar_Bool::WriteValue(INT /*Index*/, const UProperty* Property, const void* Src) {
  // Without a value to refer to, the write is dropped. Anything nonzero is stored as exactly TRUE.
  if (UBOOL* Ref = GetBoolRef())
    *Ref = static_cast<const UBoolProperty*>(Property)->GetPropertyValue(Src) ? TRUE : FALSE;
}

FString USeqVar_Bool::GetValueStr() {
  const UBOOL* Ref = GetBoolRef();
  return Ref && *Ref ? TEXT("True") : TEXT("False");
}

// What differs between the plain value kinds: the property kind a value goes into, and its text.
template <class T> struct TSeqVarValueTraits;
// Each type instantiated below needs a specialization like this one, since the general template
// has no body.
template <> struct TSeqVarValueTraits<INT> {
  static UBOOL Supports(const UProperty* Property) { return Property && Property->IsA(UIntProperty::StaticClass()); }
  static FString Text(INT Value) { return FString::Printf(TEXT("%d"), Value); }
};
template <> struct TSeqVarValueTraits<FLOAT> {
  static UBOOL Supports(const UProperty* Property) { return Property && Property->IsA(UFloatProperty::StaticClass()); }
  // Two decimals, for display: 1.239 shows as 1.24, so the text cannot restore the value.
  static FString Text(FLOAT Value) { return FString::Printf(TEXT("%.2f"), Value); }
};
template <> struct TSeqVarValueTraits<FString> {
  static UBOOL Supports(const UProperty* Property) { return Property && Property->IsA(UStrProperty::StaticClass()); }
  static FString Text(const FString& Value) { return Value; }
};
template <> struct TSeqVarValueTraits<FVector> {
  static UBOOL Supports(const UProperty* Property) {
    const UStructProperty* Struct = Cast<UStructProperty>(Property);
    // Compares the struct itself, so another struct is refused even if it also holds three floats.
    return Struct && Struct->Struct == TStructTraits<FVector>::StaticStruct();
  }
  static FString Text(const FVector& V) { return FString::Printf(TEXT("%.2f,%.2f,%.2f"), V.X, V.Y, V.Z); }
};

template <class T> UBOOL TSeqVarValue<T>::SupportsProperty(const UProperty* Property) const {
  return TSeqVarValueTraits<T>::Supports(Property);
}

// Assigns rather than constructs, so Dest must already hold a live T; for FString, raw memory
// would not do. A variable without a value reads as T().
template <class T> void TSeqVarValue<T>::ReadValue(INT /*Index*/, const UProperty* /*Property*/, void* Dest) {
  const T* Ref = GetValueRef();
  *static_cast<T*>(Dest) = Ref ? *Ref : T();
}

template <class T> void TSeqVarValue<T>::WriteValue(INT /*Index*/, const UProperty* /*Property*/, const void* Src) {
  if (T* Ref = GetValueRef()) *Ref = *static_cast<const T*>(Src);
}

template <class T> FString TSeqVarValue<T>::GetValueStr() {
  const T* Ref = GetValueRef();
  return TSeqVarValueTraits<T>::Text(Ref ? *Ref : T());
}

// The member definitions are in this file only, so other files can link just the types listed
// here. A new value type needs its traits and a line here.
template class TSeqVarValue<INT>;
template class TSeqVarValue<FLOAT>;
template class TSeqVarValue<FString>;
template class TSeqVarValue<FVector>;

IMPLEMENT_CLASS(USeqVar_Int) { PROPERTY(IntValue, CPF_Edit); }
IMPLEMENT_CLASS(USeqVar_Float) { PROPERTY(FloatValue, CPF_Edit); }
IMPLEMENT_CLASS(USeqVar_String) { PROPERTY(StrValue, CPF_Edit); }
IMPLEMENT_CLASS(USeqVar_Vector) { PROPERTY(VectValue, CPF_Edit); }

IMPLEMENT_CLASS(USeqVar_Object) { PROPERTY(ObjValue, CPF_Edit); }

// Counts by asking from index 0 until GetObjectRef answers null, so an override must answer null
// past its last value or the loop does not end.
INT USeqVar_Object::GetNumValues() {
  INT Count = 0;
  while (GetObjectRef(Count)) ++Count;
  return Count;
}

UBOOL USeqVar_Object::SupportsProperty(const UProperty* Property) const {
  // A class property is also an object property, so it has to be excluded explicitly. ReadValue
  // checks the object against PropertyClass only, not against the base a class value would need.
  return Property && Property->IsA(UObjectProperty::StaticClass()) && !Property->IsA(UClassProperty::StaticClass());
}

void USeqVar_Object::ReadValue(INT Index, const UProperty* Property, void* Dest) {
  UObject** Ref = GetObjectRef(Index);
  UObject* Object = Ref ? *Ref : nullptr;
  // A pointer of the property's class must never hold another kind of object.
  const UClass* Required = static_cast<const UObjectProperty*>(Property)->PropertyClass;
  // A variable holding a controller, read into a pawn property, gives null rather than a pointer
  // of the wrong type. An index past the last value gives null too.
  if (Object && Required && !Object->IsA(Required)) Object = nullptr;
  *static_cast<UObject**>(Dest) = Object;
}

// No class check is needed in this direction, as the variable holds a plain UObject pointer.
void USeqVar_Object::WriteValue(INT Index, const UProperty* /*Property*/, const void* Src) {
  if (UObject** Ref = GetObjectRef(Index)) *Ref = *static_cast<UObject* const*>(Src);
}

FString USeqVar_Object::GetValueStr() {
  UObject** Ref = GetObjectRef(0);
  return GetNameSafe(Ref ? *Ref : nullptr);
}

IMPLEMENT_CLASS(USeqVar_ObjectList) { PROPERTY(ObjList, CPF_Edit); }

IMPLEMENT_CLASS(USeqVar_Player) {
  PROPERTY_BOOL(bAllPlayers, CPF_Edit);
  PROPERTY(PlayerIdx, CPF_Edit);
  PROPERTY(Players, CPF_Transient);
}

// Index 0 rebuilds the list from the controllers of the moment; higher indices only read it.
// Callers must therefore begin at 0, and a reference they got earlier does not outlive the next
// call with 0.
UObject** USeqVar_Player::GetObjectRef(INT Index) {
  if (Index == 0) {
    Players.Empty();
    INT LocalIndex = 0;
    for (AController* Controller : AController::GetControllerList(GetWorld())) {
      APlayerController* Player = Cast<APlayerController>(Controller);
      // Skipped controllers do not advance LocalIndex, so PlayerIdx counts live local players
      // only.
      if (!Player || Player->IsPendingKillActor() || !Player->IsLocalPlayerController()) continue;
      if (bAllPlayers || LocalIndex == PlayerIdx) {
        // The pawn stands for the player; the controller takes its place while there is no live
        // pawn.
        if (Player->Pawn && !Player->Pawn->IsPendingKillActor()) Players.AddItem(Player->Pawn);
        else Players.AddItem(Player);
      }
      // Counts players that were not listed too. With PlayerIdx 1 and two local players, the list
      // holds just the second, found at Index 0, and Index 1 answers null.
      ++LocalIndex;
    }
  }
  return Players.IsValidIndex(Index) ? &Players[Index] : nullptr;
}

IMPLEMENT_CLASS(USeqVar_Named) {
  PROPERTY_CLASS(ExpectedType, USequenceVariable);
  PROPERTY(FindVarName, CPF_Edit);
}

// Searches from the root sequence, so the name may belong to a variable of another nested
// sequence. An empty FindVarName finds nothing instead of being looked up. Matches are added to
// what OutVariables already holds.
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
    // Without an ExpectedType, a variable of any kind is accepted.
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
