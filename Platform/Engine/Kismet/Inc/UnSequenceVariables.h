// Level-script variables: the values ops read and write through their variable links. Each kind
// holds one value and hands out its address (GetRef and friends), which subclasses may point
// elsewhere; ops copy between these values and their own properties through ReadValue and
// WriteValue, and tell the variable after they wrote it (NotifyValueChanged).
//
// Two kinds hold no value: a named variable stands for the variables of that name anywhere in the
// level's script, an external variable for what is linked to its sequence's connector; both are
// replaced by those when their sequence begins play.
#pragma once

#include "UnSequence.h"
#include "UnVector.h"

#include <type_traits>

class UProperty;

class USequenceVariable : public USequenceObject {
  DECLARE_ABSTRACT_CLASS(USequenceVariable, USequenceObject, 0, Engine)

public:
  // The name named variables find it by.
  FName VarName;

  // The object of value Index, for kinds that hold objects (null past the end and for others).
  virtual UObject** GetObjectRef(INT /*Index*/) { return nullptr; }
  // Whether a value of this kind goes into a property of that kind (an element's for arrays).
  virtual UBOOL SupportsProperty(const UProperty* /*Property*/) const { return FALSE; }
  // Values it holds (objects: as many as GetObjectRef gives).
  virtual INT GetNumValues() { return 1; }
  // Copies value Index into Dest, one element of a supported property kind; and the other way.
  virtual void ReadValue(INT /*Index*/, const UProperty* /*Property*/, void* /*Dest*/) {}
  virtual void WriteValue(INT /*Index*/, const UProperty* /*Property*/, const void* /*Src*/) {}
  // After an op wrote the value.
  virtual void NotifyValueChanged(const UProperty* /*Property*/ = nullptr) {}
  // The value as text, for logs and editors.
  virtual FString GetValueStr() { return FString(); }
};

class USeqVar_Bool : public USequenceVariable {
  DECLARE_CLASS(USeqVar_Bool, USequenceVariable, 0, Engine)

public:
  UBOOL bValue = FALSE;

  virtual UBOOL* GetBoolRef() { return &bValue; }
  UBOOL SupportsProperty(const UProperty* Property) const override;
  void ReadValue(INT Index, const UProperty* Property, void* Dest) override;
  void WriteValue(INT Index, const UProperty* Property, const void* Src) override;
  FString GetValueStr() override;
};

// The kinds that hold one plain value of type T (an int, a float, a string, a vector): the value
// goes into properties of T's kind. Each kind names the getter of its value's address, which
// subclasses may point elsewhere; GetValueRef hands it to the shared steps.
template <class T> class TSeqVarValue : public USequenceVariable {
public:
  UBOOL SupportsProperty(const UProperty* Property) const override;
  void ReadValue(INT Index, const UProperty* Property, void* Dest) override;
  void WriteValue(INT Index, const UProperty* Property, const void* Src) override;
  FString GetValueStr() override;

protected:
  virtual T* GetValueRef() = 0;
};

class USeqVar_Int : public TSeqVarValue<INT> {
  DECLARE_CLASS(USeqVar_Int, USequenceVariable, 0, Engine)

public:
  INT IntValue = 0;

  virtual INT* GetRef() { return &IntValue; }

protected:
  INT* GetValueRef() override { return GetRef(); }
};

class USeqVar_Float : public TSeqVarValue<FLOAT> {
  DECLARE_CLASS(USeqVar_Float, USequenceVariable, 0, Engine)

public:
  FLOAT FloatValue = 0.f;

  virtual FLOAT* GetFloatRef() { return &FloatValue; }

protected:
  FLOAT* GetValueRef() override { return GetFloatRef(); }
};

class USeqVar_String : public TSeqVarValue<FString> {
  DECLARE_CLASS(USeqVar_String, USequenceVariable, 0, Engine)

public:
  FString StrValue;

  virtual FString* GetStringRef() { return &StrValue; }

protected:
  FString* GetValueRef() override { return GetStringRef(); }
};

class USeqVar_Vector : public TSeqVarValue<FVector> {
  DECLARE_CLASS(USeqVar_Vector, USequenceVariable, 0, Engine)

public:
  FVector VectValue;

  virtual FVector* GetVectorRef() { return &VectValue; }

protected:
  FVector* GetValueRef() override { return GetVectorRef(); }
};

// One object; an object goes only into a property of a class it is.
class USeqVar_Object : public USequenceVariable {
  DECLARE_CLASS(USeqVar_Object, USequenceVariable, 0, Engine)

public:
  UObject* ObjValue = nullptr;

  UObject** GetObjectRef(INT Index) override { return Index == 0 ? &ObjValue : nullptr; }
  INT GetNumValues() override;
  UBOOL SupportsProperty(const UProperty* Property) const override;
  void ReadValue(INT Index, const UProperty* Property, void* Dest) override;
  void WriteValue(INT Index, const UProperty* Property, const void* Src) override;
  FString GetValueStr() override;
};

// A list of objects: every entry is one of its values (empty entries too).
class USeqVar_ObjectList : public USeqVar_Object {
  DECLARE_CLASS(USeqVar_ObjectList, USeqVar_Object, 0, Engine)

public:
  TArray<UObject*> ObjList;

  UObject** GetObjectRef(INT Index) override { return ObjList.IsValidIndex(Index) ? &ObjList[Index] : nullptr; }
};

// The local players' pawns (a player without one: its controller), found afresh whenever asked:
// every local player's, or only player PlayerIdx's without bAllPlayers.
class USeqVar_Player : public USeqVar_Object {
  DECLARE_CLASS(USeqVar_Player, USeqVar_Object, 0, Engine)

public:
  BITFIELD bAllPlayers : 1 = 1;
  INT PlayerIdx = 0;

  // Index 0 looks the players up again.
  UObject** GetObjectRef(INT Index) override;

private:
  TArray<UObject*> Players;
};

// Stands for the variables of kind ExpectedType whose VarName is FindVarName, anywhere in the
// level's script.
class USeqVar_Named : public USequenceVariable {
  DECLARE_CLASS(USeqVar_Named, USequenceVariable, 0, Engine)

public:
  UClass* ExpectedType = nullptr;
  FName FindVarName;

  // The variables it stands for, found from the root of its sequence.
  void FindMatches(TArray<USequenceVariable*>& OutVariables) const;
  // Links what it stands for to Link (each once, those of the link's kind).
  void BindInto(FSeqVarLink& Link) const;
};

// Stands for what is linked to the connector of its sequence that it makes (the variable link whose
// PropertyName is this object's name).
class USeqVar_External : public USequenceVariable {
  DECLARE_CLASS(USeqVar_External, USequenceVariable, 0, Engine)

public:
  UClass* ExpectedType = nullptr;
  FString VariableLabel = TEXT("Default Var");
};

// The variable kind that carries the values of a member of type M (its elements' for an array):
// ints, floats, strings, vectors, objects, and 32-bit words (UBOOL, BITFIELD) as booleans.
template <class M> struct TSeqVarElement {
  typedef M Type;
};
template <class E> struct TSeqVarElement<TArray<E>> {
  typedef E Type;
};
template <class M> UClass* GetSeqVarClassFor() {
  typedef typename TSeqVarElement<M>::Type E;
  if constexpr (!std::is_same_v<E, M>) {
    return GetSeqVarClassFor<E>();
  } else if constexpr (std::is_same_v<M, INT>) {
    return USeqVar_Int::StaticClass();
  } else if constexpr (std::is_same_v<M, UBOOL>) {
    return USeqVar_Bool::StaticClass();
  } else if constexpr (std::is_same_v<M, FLOAT>) {
    return USeqVar_Float::StaticClass();
  } else if constexpr (std::is_same_v<M, FString>) {
    return USeqVar_String::StaticClass();
  } else if constexpr (std::is_same_v<M, FVector>) {
    return USeqVar_Vector::StaticClass();
  } else if constexpr (std::is_pointer_v<M> && std::is_base_of_v<UObject, std::remove_pointer_t<M>>) {
    return USeqVar_Object::StaticClass();
  } else {
    static_assert(sizeof(M) == 0, "no variable kind carries values of this type");
    return nullptr;
  }
}

// In an op's constructor: the variable link of a reflected member, its variable kind and property
// taken from the member. The link is named after the member, or LinkDesc (VARIABLE_LINK_AS); the
// further arguments are AddVariableLink's (bWritable, MinVars, MaxVars).
#define VARIABLE_LINK(Member, ...) VARIABLE_LINK_AS(#Member, Member __VA_OPT__(, ) __VA_ARGS__)
#define VARIABLE_LINK_AS(LinkDesc, Member, ...)                                                       \
  AddVariableLink(TEXT(LinkDesc), GetSeqVarClassFor<decltype(ThisClass::Member)>(), FName(TEXT(#Member)) \
                      __VA_OPT__(, ) __VA_ARGS__)
