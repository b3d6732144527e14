// Properties: the reflected members of structs and classes and the parameters of functions.
//
// A property knows where its value sits in a container (an object, a struct value or a
// parameter block): Offset, ElementSize and ArrayDim (fixed arrays). Values are handled through
// the property's virtuals, one element at a time unless said otherwise. A bool's value pointer
// is its 32-bit word; BitMask picks its bit.
//
// Text forms (configuration files, "(X=1.0,Y=2.0)" struct values, "(a,b)" arrays): numbers,
// True/False, enum value names, names, strings (quoted when delimited), object and class paths
// or None.
#pragma once

#include "CoreTypes.h"
#include "UnClass.h"
#include "UnHook.h"
#include "UnName.h"
#include "UnObjBase.h"
#include "UnString.h"

class FOutputDevice;

class UProperty : public UField {
  DECLARE_ABSTRACT_CLASS(UProperty, UField, 0, Core)

public:
  NOT_REFLECTED INT ArrayDim = 1;
  NOT_REFLECTED INT ElementSize = 0;
  QWORD PropertyFlags = 0;
  // From the container's start; INDEX_NONE until the owner is linked.
  NOT_REFLECTED INT Offset = INDEX_NONE;
  // Identity of the C++ type the property was declared with (null when unknown), so typed
  // access can be checked.
  const void* CppType = nullptr;

  UBOOL HasAnyPropertyFlags(QWORD Flags) const { return (PropertyFlags & Flags) != 0; }
  UBOOL HasAllPropertyFlags(QWORD Flags) const { return (PropertyFlags & Flags) == Flags; }
  UBOOL IsLinked() const { return Offset != INDEX_NONE; }
  INT GetSize() const { return ArrayDim * ElementSize; }
  // The property kind: NAME_IntProperty, NAME_StructProperty, ...
  virtual FName GetID() const = 0;
  virtual INT GetMinAlignment() const { return ElementSize >= 4 ? 4 : 1; }

  // Element ArrayIndex of the value in Container. A property whose owner is not linked yet is
  // a fatal error.
  void* ContainerPtrToValuePtr(void* Container, INT ArrayIndex = 0) const;
  const void* ContainerPtrToValuePtr(const void* Container, INT ArrayIndex = 0) const {
    return ContainerPtrToValuePtr(const_cast<void*>(Container), ArrayIndex);
  }
  // Typed: T must be the declared C++ type (checked when known) or at least its size.
  template <class T> T* ContainerPtrToValuePtr(void* Container, INT ArrayIndex = 0) const {
    CheckCppType(GloamTypeId<T>(), sizeof(T));
    return static_cast<T*>(ContainerPtrToValuePtr(Container, ArrayIndex));
  }

  // Whole values (ArrayDim elements) in raw storage: construct, destroy.
  virtual void InitializeValue(void* Dest) const;
  virtual void DestroyValue(void* /*Dest*/) const {}
  // Back to the zero value (empty string, empty array, null), ArrayDim elements.
  void ClearValue(void* Dest) const {
    DestroyValue(Dest);
    InitializeValue(Dest);
  }
  // One element.
  virtual void CopySingleValue(void* Dest, const void* Src) const;
  void CopyCompleteValue(void* Dest, const void* Src) const;
  virtual UBOOL Identical(const void* A, const void* B) const;
  // One element through the archive; a reference collector sees the object references.
  virtual void SerializeItem(FArchive& Ar, void* Value) const = 0;
  virtual void ExportTextItem(FString& ValueStr, const void* Value, DWORD PortFlags) const = 0;
  // Reads one element from Buffer (leading blanks skipped); returns where reading stopped, or
  // null (Value may be partly set) when the text is not a value of this kind.
  virtual const TCHAR* ImportText(const TCHAR* Buffer, void* Value, DWORD PortFlags,
                                  FOutputDevice* ErrorText = nullptr) const = 0;
  // Whether values hold object references (for collection and duplication).
  virtual UBOOL ContainsObjectReference() const { return FALSE; }
  // What a saved tag adds to the kind to say it fits: the struct's or enum's name.
  virtual FName GetTagExtra() const { return NAME_None; }

private:
  void CheckCppType(const void* Type, SIZE_T Size) const;
};

class UByteProperty : public UProperty {
  DECLARE_CLASS(UByteProperty, UProperty, 0, Core)

public:
  NOT_REFLECTED UEnum* Enum = nullptr;
  FName GetID() const override { return NAME_ByteProperty; }
  INT GetMinAlignment() const override { return 1; }
  void SerializeItem(FArchive& Ar, void* Value) const override;
  // The value's enum name when there is an enum, else the number.
  void ExportTextItem(FString& ValueStr, const void* Value, DWORD PortFlags) const override;
  // A number 0..255 or, with an enum, a value name.
  const TCHAR* ImportText(const TCHAR* Buffer, void* Value, DWORD PortFlags, FOutputDevice* ErrorText = nullptr) const override;
  FName GetTagExtra() const override;
};

class UIntProperty : public UProperty {
  DECLARE_CLASS(UIntProperty, UProperty, 0, Core)

public:
  FName GetID() const override { return NAME_IntProperty; }
  void SerializeItem(FArchive& Ar, void* Value) const override;
  void ExportTextItem(FString& ValueStr, const void* Value, DWORD PortFlags) const override;
  const TCHAR* ImportText(const TCHAR* Buffer, void* Value, DWORD PortFlags, FOutputDevice* ErrorText = nullptr) const override;
};

class UBoolProperty : public UProperty {
  DECLARE_CLASS(UBoolProperty, UProperty, 0, Core)

public:
  DWORD BitMask = 1;
  FName GetID() const override { return NAME_BoolProperty; }
  UBOOL GetPropertyValue(const void* Word) const;
  void SetPropertyValue(void* Word, UBOOL bValue) const;
  // Only the bit: the rest of the word belongs to other bools.
  void InitializeValue(void* Dest) const override { SetPropertyValue(Dest, FALSE); }
  void CopySingleValue(void* Dest, const void* Src) const override;
  UBOOL Identical(const void* A, const void* B) const override;
  // As a 32-bit 0 or 1.
  void SerializeItem(FArchive& Ar, void* Value) const override;
  // "True" / "False"; reads those, Yes/No, On/Off and 1/0 in any case.
  void ExportTextItem(FString& ValueStr, const void* Value, DWORD PortFlags) const override;
  const TCHAR* ImportText(const TCHAR* Buffer, void* Value, DWORD PortFlags, FOutputDevice* ErrorText = nullptr) const override;
};

class UFloatProperty : public UProperty {
  DECLARE_CLASS(UFloatProperty, UProperty, 0, Core)

public:
  FName GetID() const override { return NAME_FloatProperty; }
  void SerializeItem(FArchive& Ar, void* Value) const override;
  // The shortest text that reads back as the same float, with a decimal point: "1.0", "0.1".
  void ExportTextItem(FString& ValueStr, const void* Value, DWORD PortFlags) const override;
  const TCHAR* ImportText(const TCHAR* Buffer, void* Value, DWORD PortFlags, FOutputDevice* ErrorText = nullptr) const override;
  // -0 and +0 are one value; so are the bits of a NaN.
  UBOOL Identical(const void* A, const void* B) const override;
};

class UNameProperty : public UProperty {
  DECLARE_CLASS(UNameProperty, UProperty, 0, Core)

public:
  FName GetID() const override { return NAME_NameProperty; }
  UBOOL Identical(const void* A, const void* B) const override;
  // Through the archive's own name operator.
  void SerializeItem(FArchive& Ar, void* Value) const override;
  void ExportTextItem(FString& ValueStr, const void* Value, DWORD PortFlags) const override;
  const TCHAR* ImportText(const TCHAR* Buffer, void* Value, DWORD PortFlags, FOutputDevice* ErrorText = nullptr) const override;
};

class UStrProperty : public UProperty {
  DECLARE_CLASS(UStrProperty, UProperty, 0, Core)

public:
  FName GetID() const override { return NAME_StrProperty; }
  INT GetMinAlignment() const override { return (INT)alignof(FString); }
  void InitializeValue(void* Dest) const override;
  void DestroyValue(void* Dest) const override;
  void CopySingleValue(void* Dest, const void* Src) const override;
  // Case matters.
  UBOOL Identical(const void* A, const void* B) const override;
  void SerializeItem(FArchive& Ar, void* Value) const override;
  // Delimited: in double quotes, with \" and \\ escapes; otherwise as it is.
  void ExportTextItem(FString& ValueStr, const void* Value, DWORD PortFlags) const override;
  // A quoted text (escapes undone), else the rest of the text, or up to ',' or ')' when
  // delimited.
  const TCHAR* ImportText(const TCHAR* Buffer, void* Value, DWORD PortFlags, FOutputDevice* ErrorText = nullptr) const override;
};

class UObjectProperty : public UProperty {
  DECLARE_CLASS(UObjectProperty, UProperty, 0, Core)

public:
  NOT_REFLECTED UClass* PropertyClass = nullptr;
  FName GetID() const override { return NAME_ObjectProperty; }
  INT GetMinAlignment() const override { return (INT)alignof(UObject*); }
  void SerializeItem(FArchive& Ar, void* Value) const override;
  // The path name, or None.
  void ExportTextItem(FString& ValueStr, const void* Value, DWORD PortFlags) const override;
  // None, a path, or Class'Path'; the object must exist (found, or resolved through
  // GObjectPathResolver) and be a PropertyClass.
  const TCHAR* ImportText(const TCHAR* Buffer, void* Value, DWORD PortFlags, FOutputDevice* ErrorText = nullptr) const override;
  UBOOL ContainsObjectReference() const override { return TRUE; }

protected:
  // Whether Object may be stored here.
  virtual UBOOL AcceptsObject(UObject* Object) const;
};

class UClassProperty : public UObjectProperty {
  DECLARE_CLASS(UClassProperty, UObjectProperty, 0, Core)

public:
  // Values are this class or its subclasses.
  NOT_REFLECTED UClass* MetaClass = nullptr;
  FName GetID() const override { return NAME_ClassProperty; }

protected:
  UBOOL AcceptsObject(UObject* Object) const override;
};

class UInterfaceProperty : public UProperty {
  DECLARE_CLASS(UInterfaceProperty, UProperty, 0, Core)

public:
  NOT_REFLECTED UClass* InterfaceClass = nullptr;
  FName GetID() const override { return NAME_InterfaceProperty; }
  INT GetMinAlignment() const override { return (INT)alignof(void*); }
  // The object only; the native part is found again on load.
  void SerializeItem(FArchive& Ar, void* Value) const override;
  void ExportTextItem(FString& ValueStr, const void* Value, DWORD PortFlags) const override;
  const TCHAR* ImportText(const TCHAR* Buffer, void* Value, DWORD PortFlags, FOutputDevice* ErrorText = nullptr) const override;
  UBOOL ContainsObjectReference() const override { return TRUE; }
  void CopySingleValue(void* Dest, const void* Src) const override;
  UBOOL Identical(const void* A, const void* B) const override;
};

class UDelegateProperty : public UProperty {
  DECLARE_CLASS(UDelegateProperty, UProperty, 0, Core)

public:
  // The delegate's signature function.
  NOT_REFLECTED UFunction* Function = nullptr;
  FName GetID() const override { return NAME_DelegateProperty; }
  INT GetMinAlignment() const override { return (INT)alignof(void*); }
  void SerializeItem(FArchive& Ar, void* Value) const override;
  // "ObjectPath.FunctionName", or None.
  void ExportTextItem(FString& ValueStr, const void* Value, DWORD PortFlags) const override;
  const TCHAR* ImportText(const TCHAR* Buffer, void* Value, DWORD PortFlags, FOutputDevice* ErrorText = nullptr) const override;
  UBOOL ContainsObjectReference() const override { return TRUE; }
  void CopySingleValue(void* Dest, const void* Src) const override;
  UBOOL Identical(const void* A, const void* B) const override;
};

class UStructProperty : public UProperty {
  DECLARE_CLASS(UStructProperty, UProperty, 0, Core)

public:
  NOT_REFLECTED UScriptStruct* Struct = nullptr;
  FName GetID() const override { return NAME_StructProperty; }
  INT GetMinAlignment() const override;
  void InitializeValue(void* Dest) const override;
  void DestroyValue(void* Dest) const override;
  void CopySingleValue(void* Dest, const void* Src) const override;
  UBOOL Identical(const void* A, const void* B) const override;
  void SerializeItem(FArchive& Ar, void* Value) const override;
  // "(Name=Value,...)".
  void ExportTextItem(FString& ValueStr, const void* Value, DWORD PortFlags) const override;
  const TCHAR* ImportText(const TCHAR* Buffer, void* Value, DWORD PortFlags, FOutputDevice* ErrorText = nullptr) const override;
  UBOOL ContainsObjectReference() const override;
  FName GetTagExtra() const override;
};

// How a dynamic array property works a TArray<T> it cannot name.
struct FScriptArrayOps {
  INT (*Num)(const void* Array);
  BYTE* (*GetData)(void* Array);
  // Grows with value-initialised elements or shrinks from the end.
  void (*Resize)(void* Array, INT NewNum);
  void (*Construct)(void* Array);
  void (*Destruct)(void* Array);
  void (*Copy)(void* Dest, const void* Src);
};

class UArrayProperty : public UProperty {
  DECLARE_CLASS(UArrayProperty, UProperty, 0, Core)

public:
  // The element's property (offset 0 inside an element).
  NOT_REFLECTED UProperty* Inner = nullptr;
  const FScriptArrayOps* Ops = nullptr;

  FName GetID() const override { return NAME_ArrayProperty; }
  INT GetMinAlignment() const override { return (INT)alignof(void*); }
  INT Num(const void* Value) const { return Ops->Num(Value); }
  BYTE* GetElement(void* Value, INT Index) const { return Ops->GetData(Value) + (SIZE_T)Index * Inner->ElementSize; }
  void InitializeValue(void* Dest) const override;
  void DestroyValue(void* Dest) const override;
  void CopySingleValue(void* Dest, const void* Src) const override;
  UBOOL Identical(const void* A, const void* B) const override;
  // The count, then each element.
  void SerializeItem(FArchive& Ar, void* Value) const override;
  // "(a,b,c)".
  void ExportTextItem(FString& ValueStr, const void* Value, DWORD PortFlags) const override;
  const TCHAR* ImportText(const TCHAR* Buffer, void* Value, DWORD PortFlags, FOutputDevice* ErrorText = nullptr) const override;
  UBOOL ContainsObjectReference() const override { return Inner->ContainsObjectReference(); }
  FName GetTagExtra() const override { return Inner->GetID(); }
};

// How a map property works a TMap<K, V> it cannot name.
struct FScriptMapOps {
  INT (*Num)(const void* Map);
  void (*Empty)(void* Map);
  void (*Construct)(void* Map);
  void (*Destruct)(void* Map);
  void (*Copy)(void* Dest, const void* Src);
  // Calls Visit for each pair in order; a pair whose Visit returns TRUE is removed.
  void (*ForEach)(void* Map, UBOOL (*Visit)(void* Context, void* Key, void* Value), void* Context);
  // The value under Key, added value-initialised when missing.
  void* (*FindOrAdd)(void* Map, const void* Key);
  const void* (*Find)(const void* Map, const void* Key);
};

class UMapProperty : public UProperty {
  DECLARE_CLASS(UMapProperty, UProperty, 0, Core)

public:
  NOT_REFLECTED UProperty* Key = nullptr;
  NOT_REFLECTED UProperty* Value = nullptr;
  const FScriptMapOps* Ops = nullptr;

  FName GetID() const override { return NAME_MapProperty; }
  INT GetMinAlignment() const override { return (INT)alignof(void*); }
  void InitializeValue(void* Dest) const override;
  void DestroyValue(void* Dest) const override;
  void CopySingleValue(void* Dest, const void* Src) const override;
  UBOOL Identical(const void* A, const void* B) const override;
  // The count, then each key and value. A collector may clear references in values; a pair
  // whose key was an object now gone is removed.
  void SerializeItem(FArchive& Ar, void* InValue) const override;
  // "((Key,Value),...)".
  void ExportTextItem(FString& ValueStr, const void* InValue, DWORD PortFlags) const override;
  const TCHAR* ImportText(const TCHAR* Buffer, void* InValue, DWORD PortFlags, FOutputDevice* ErrorText = nullptr) const override;
  UBOOL ContainsObjectReference() const override {
    return Key->ContainsObjectReference() || Value->ContainsObjectReference();
  }
};

// Text import resolves object paths it cannot find through this hook (the content registry
// listens): the first listener that finds the object sets OutObject and returns true.
extern TMulticastHook<bool(UClass* Class, const TCHAR* Path, UObject*& OutObject)> GObjectPathResolver;
// StaticFindObject, then the resolver.
UObject* appResolveObjectPath(UClass* Class, const TCHAR* Path);
