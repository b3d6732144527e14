// A smart object's named, typed values and the lists that group them. A value remembers the
// value it had before its last change. Lists own their values and hold at most 255.
#pragma once

#include "UnArray.h"
#include "UnName.h"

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
  virtual INT GetType() const { return GSOPROP_None; }
  // The kind number (EGSOPropertyType).
  INT GetKind() const { return GetType(); }

  FName Name;
  // 0: written to saves.
  INT DontSave = 0;
};

template <class T, INT Kind> class TGSOPropertyValue : public FGSOPropertyValue {
public:
  static constexpr INT StaticType = Kind;
  TGSOPropertyValue(FName _Name, T _Value) : FGSOPropertyValue(_Name), Value(_Value), LastValue(_Value) {}
  INT GetType() const override { return Kind; }

  T Value;
  T LastValue;
};

typedef TGSOPropertyValue<BYTE, GSOPROP_Bool> FGSOPropertyBool;
typedef TGSOPropertyValue<BYTE, GSOPROP_Byte> FGSOPropertyByte;
typedef TGSOPropertyValue<FLOAT, GSOPROP_Float> FGSOPropertyFloat;
typedef TGSOPropertyValue<INT, GSOPROP_Int> FGSOPropertyInt;
typedef TGSOPropertyValue<FName, GSOPROP_Name> FGSOPropertyName;

// An object value keeps no last value.
class FGSOPropertyObject : public FGSOPropertyValue {
public:
  static constexpr INT StaticType = GSOPROP_Object;
  FGSOPropertyObject(FName _Name, UObject* _Value) : FGSOPropertyValue(_Name), Value(_Value) {}
  INT GetType() const override { return GSOPROP_Object; }

  UObject* Value;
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
  explicit FGSOPropertyList(FName _Name) : FGSOPropertyValue(_Name) {}
  // Deletes its values, in order.
  ~FGSOPropertyList() override;
  INT GetType() const override { return GSOPROP_List; }

  // Takes the value unless one of that name is there already (the existing one stays), or the
  // list is full: FALSE then, and the value is deleted. The list owns what it takes.
  UBOOL AddValue(FGSOPropertyValue* _Value);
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
