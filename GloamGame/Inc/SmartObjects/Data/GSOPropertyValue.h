// A smart object's named, typed values and the lists that group them. A value remembers the
// value it had before its last change, saves itself unless it is marked not to, and prints itself
// among the smart-object debug texts. Lists own their values and hold at most 255.
#pragma once

#include "UnArray.h"
#include "UnName.h"
#include "UnVector.h"

class FArchive;
class FString;
class UClass;
class UGloamDebugDrawComponent;
class UGloamInventorySystem;
class UObject;

enum EGSOPropertyType : INT {
  GSOPROP_Bool = 0,
  GSOPROP_Byte = 1,
  GSOPROP_Float = 2,
  GSOPROP_Int = 3,
  GSOPROP_Name = 4,
  GSOPROP_Vector = 5,
  GSOPROP_List = 6,
  GSOPROP_Reference = 7,
  GSOPROP_Object = 8,
  GSOPROP_None = 9,
};

class FGSOPropertyValue {
public:
  explicit FGSOPropertyValue(FName _Name) : Name(_Name) {}
  virtual ~FGSOPropertyValue() = default;
  FGSOPropertyValue(const FGSOPropertyValue&) = delete;
  FGSOPropertyValue& operator=(const FGSOPropertyValue&) = delete;

  // The kind (EGSOPropertyType); the base is None.
  virtual INT GetType() const { return GSOPROP_None; }
  // Same kind and same value (the last values and the save marks are not compared).
  virtual UBOOL IsEqual(const FGSOPropertyValue* /*_Other*/) const { return FALSE; }
  // One line of the smart-object property texts, keyed by the value.
  virtual void DrawDebug(UGloamDebugDrawComponent* /*_DebugDraw*/) const {}
  // The payload: the last value, then the value. Loading keeps what it had when the bytes do not
  // read back whole.
  virtual void Save(FArchive& /*Ar*/) {}
  virtual void Load(FArchive& /*Ar*/) {}
  virtual void Shrink() {}
  virtual void AddReferencedObjects(TArray<UObject*>& /*_Collector*/, INT /*_Index*/) {}
  virtual void SerializeReferences(FArchive& /*Ar*/, INT /*_Index*/) {}

  UBOOL IsSaved() const { return DontSave == 0; }

  FName Name;
  // 0: written to saves.
  INT DontSave = 0;

protected:
  // The line's start, "  Name: "...",", padded to 40 characters.
  FString GetDebugNameText() const;
  // Adds a line keyed by the value in the smart-object texts' yellow.
  void AddDebugLine(UGloamDebugDrawComponent* _DebugDraw, const FString& _Text) const;
};

// Equality of the payloads as the setters and IsEqual compare them: a float is equal to another
// when they are equal or either is NaN.
UBOOL GSOPropertyPayloadEquals(BYTE _A, BYTE _B);
UBOOL GSOPropertyPayloadEquals(FLOAT _A, FLOAT _B);
UBOOL GSOPropertyPayloadEquals(INT _A, INT _B);
UBOOL GSOPropertyPayloadEquals(FName _A, FName _B);
UBOOL GSOPropertyPayloadEquals(const FVector& _A, const FVector& _B);
// The last value then the value; loading fills the two from the bytes and answers whether they
// may be taken (they read back whole, floats are finite).
void GSOPropertySavePayload(FArchive& Ar, BYTE& _Last, BYTE& _Value);
void GSOPropertySavePayload(FArchive& Ar, FLOAT& _Last, FLOAT& _Value);
void GSOPropertySavePayload(FArchive& Ar, INT& _Last, INT& _Value);
void GSOPropertySavePayload(FArchive& Ar, FName& _Last, FName& _Value);
void GSOPropertySavePayload(FArchive& Ar, FVector& _Last, FVector& _Value);
UBOOL GSOPropertyLoadPayload(FArchive& Ar, BYTE& _Last, BYTE& _Value);
UBOOL GSOPropertyLoadPayload(FArchive& Ar, FLOAT& _Last, FLOAT& _Value);
UBOOL GSOPropertyLoadPayload(FArchive& Ar, INT& _Last, INT& _Value);
UBOOL GSOPropertyLoadPayload(FArchive& Ar, FName& _Last, FName& _Value);
UBOOL GSOPropertyLoadPayload(FArchive& Ar, FVector& _Last, FVector& _Value);
// The debug text of a payload after the name, by kind.
FString GSOPropertyDescribePayload(INT _Kind, BYTE _Last, BYTE _Value, UBOOL _bSaved);
FString GSOPropertyDescribePayload(INT _Kind, FLOAT _Last, FLOAT _Value, UBOOL _bSaved);
FString GSOPropertyDescribePayload(INT _Kind, INT _Last, INT _Value, UBOOL _bSaved);
FString GSOPropertyDescribePayload(INT _Kind, FName _Last, FName _Value, UBOOL _bSaved);
FString GSOPropertyDescribePayload(INT _Kind, const FVector& _Last, const FVector& _Value, UBOOL _bSaved);

template <class T, INT Kind> class TGSOPropertyValue : public FGSOPropertyValue {
public:
  static constexpr INT StaticType = Kind;
  TGSOPropertyValue(FName _Name, T _Value) : FGSOPropertyValue(_Name), Value(_Value), LastValue(_Value) {}
  INT GetType() const override { return Kind; }
  UBOOL IsEqual(const FGSOPropertyValue* _Other) const override {
    return _Other && _Other->GetType() == Kind &&
           GSOPropertyPayloadEquals(Value, static_cast<const TGSOPropertyValue*>(_Other)->Value);
  }
  void DrawDebug(UGloamDebugDrawComponent* _DebugDraw) const override {
    AddDebugLine(_DebugDraw, GetDebugNameText() + GSOPropertyDescribePayload(Kind, LastValue, Value, IsSaved()));
  }
  void Save(FArchive& Ar) override { GSOPropertySavePayload(Ar, LastValue, Value); }
  void Load(FArchive& Ar) override {
    T Last = LastValue;
    T Read = Value;
    if (GSOPropertyLoadPayload(Ar, Last, Read)) {
      LastValue = Last;
      Value = Read;
    }
  }

  T Value;
  T LastValue;
};

typedef TGSOPropertyValue<BYTE, GSOPROP_Bool> FGSOPropertyBool;
typedef TGSOPropertyValue<BYTE, GSOPROP_Byte> FGSOPropertyByte;
typedef TGSOPropertyValue<FLOAT, GSOPROP_Float> FGSOPropertyFloat;
typedef TGSOPropertyValue<INT, GSOPROP_Int> FGSOPropertyInt;
typedef TGSOPropertyValue<FName, GSOPROP_Name> FGSOPropertyName;
// Written field by field by its users: it has no setter.
typedef TGSOPropertyValue<FVector, GSOPROP_Vector> FGSOPropertyVector;

// Stands for the value of the same name in another list (the data system knows which).
class FGSOPropertyReference : public FGSOPropertyValue {
public:
  static constexpr INT StaticType = GSOPROP_Reference;
  using FGSOPropertyValue::FGSOPropertyValue;
  INT GetType() const override { return GSOPROP_Reference; }
  UBOOL IsEqual(const FGSOPropertyValue* _Other) const override { return _Other && _Other->GetType() == GSOPROP_Reference; }
};

// An object value keeps no last value. A loaded reference is taken only when it is none or an
// object of ObjectClass, so a save cannot put an object of another kind into it.
class FGSOPropertyObject : public FGSOPropertyValue {
public:
  static constexpr INT StaticType = GSOPROP_Object;
  FGSOPropertyObject(FName _Name, UObject* _Value, UClass* _ObjectClass = nullptr);
  INT GetType() const override { return GSOPROP_Object; }
  UBOOL IsEqual(const FGSOPropertyValue* _Other) const override;
  void DrawDebug(UGloamDebugDrawComponent* _DebugDraw) const override;
  void Save(FArchive& Ar) override;
  void Load(FArchive& Ar) override;
  void AddReferencedObjects(TArray<UObject*>& _Collector, INT _Index) override;
  void SerializeReferences(FArchive& Ar, INT _Index) override;

  UObject* Value;
  UClass* ObjectClass;
};

// An object value holding an inventory: the inventory's contents travel after the reference, and
// a load keeps the inventory it holds and only reads its contents back.
class FGSOPropertyInventory : public FGSOPropertyObject {
public:
  FGSOPropertyInventory(FName _Name, UGloamInventorySystem* _Inventory);
  void Save(FArchive& Ar) override;
  void Load(FArchive& Ar) override;
  UGloamInventorySystem* GetInventory() const;
};

// Each setter changes nothing and returns 0 when the value is equal already (floats: equal or
// either NaN); otherwise it keeps the old value as LastValue, stores the new one and returns
// non-zero when _bNotify is.
UBOOL SetBoolValue(FGSOPropertyBool& _Value, UBOOL _NewValue, UBOOL _bNotify);
UBOOL SetFloatValue(FGSOPropertyFloat& _Value, FLOAT _NewValue, UBOOL _bNotify);
UBOOL SetIntValue(FGSOPropertyInt& _Value, INT _NewValue, UBOOL _bNotify);
UBOOL SetNameValue(FGSOPropertyName& _Value, FName _NewValue, UBOOL _bNotify);
UBOOL SetObjectValue(FGSOPropertyObject& _Value, UObject* _NewValue, UBOOL _bNotify);
// On a boolean or byte value: the whole word is compared with the stored byte (unsigned) and its
// low 8 bits are stored. FALSE, storing nothing, for other kinds.
UBOOL SetByteValue(FGSOPropertyValue& _Value, INT _NewValue, UBOOL _bNotify);

class FGSOPropertyList : public FGSOPropertyValue {
public:
  static constexpr INT StaticType = GSOPROP_List;
  // Its name search runs an 8-bit index.
  static constexpr INT MaxValues = 255;

  explicit FGSOPropertyList(FName _Name) : FGSOPropertyValue(_Name) {}
  // Deletes its values, in order.
  ~FGSOPropertyList() override;
  INT GetType() const override { return GSOPROP_List; }
  // Two lists are equal when they hold equal values of the same names in the same order.
  UBOOL IsEqual(const FGSOPropertyValue* _Other) const override;
  // "  Array Name : ..." then every value's line, then an empty line.
  void DrawDebug(UGloamDebugDrawComponent* _DebugDraw) const override;
  // The saved values as a count, then each one's name, kind and payload: a load matches them by
  // name and kind, passes over those that no longer match and stops where the bytes end.
  void Save(FArchive& Ar) override;
  void Load(FArchive& Ar) override;
  // Its storage to its size, and each value's.
  void Shrink() override;
  void AddReferencedObjects(TArray<UObject*>& _Collector, INT _Index) override;
  void SerializeReferences(FArchive& Ar, INT _Index) override;

  // Takes the value unless one of that name is there already (the existing one stays), or the
  // list is full: FALSE then, and the value is deleted. The list owns what it takes.
  UBOOL AddValue(FGSOPropertyValue* _Value);
  // Hands its values over (to a list they are merged into): the list is empty after it.
  void ReleaseValues(TArray<FGSOPropertyValue*>& _OutValues);
  FGSOPropertyValue* FindByName(FName _Name) const;
  // Null outside the list.
  FGSOPropertyValue* GetAt(INT _Index) const;
  BYTE GetCount() const { return (BYTE)mValues.Num(); }

  // The value of that name as the kind, or null when it is missing or of another kind.
  template <class T> T* Find(FName _Name) const {
    FGSOPropertyValue* Value = FindByName(_Name);
    return Value && Value->GetType() == T::StaticType ? static_cast<T*>(Value) : nullptr;
  }

private:
  TArray<FGSOPropertyValue*> mValues;
};

// The framed form of saved values, shared by lists and the data system: a count of the values
// whose DontSave is 0, then per value its name, its kind and its payload as a counted block of
// bytes of its own (so a value that no longer matches can be passed over).
void SaveGSOPropertyValues(FArchive& Ar, const TArray<FGSOPropertyValue*>& _Values);
// _Find answers the value a saved name stands for (null: none). A saved value is loaded when the
// value found has its kind and is saved; every other is skipped. Reading stops at the end of the
// bytes or at damage; FALSE then.
UBOOL LoadGSOPropertyValues(FArchive& Ar, FGSOPropertyValue* (*_Find)(void* _Context, FName _Name), void* _Context);
