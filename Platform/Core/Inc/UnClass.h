// The reflection objects: fields, structs (script structs, functions, classes), enums and
// constants. Native ones are made by their package's registration from the declarations beside
// the C++ types (UnObjBase.h, UnClassBuilder.h) and are never collected.
//
// Layout. A struct's properties are its own fields in declaration order; the "properties" of a
// struct or class (GetProperties, TFieldIterator) are its super's first, then its own, so they
// run in memory order. A class's property offsets are taken from member pointers applied to its
// default object, so a class is linked once its default object (or a subclass's) exists; struct
// offsets are taken from a default-constructed instance when the struct is registered.
#pragma once

#include "CoreTypes.h"
#include "UnArray.h"
#include "UnMap.h"
#include "UnName.h"
#include "UnObjBase.h"
#include "UnObject.h"
#include "UnString.h"

class FOutputDevice;

class UField : public UObject {
  DECLARE_ABSTRACT_CLASS(UField, UObject, 0, Core)

public:
  // The struct, function or class this field belongs to (its outer), or null.
  UStruct* GetOwnerStruct() const;
  // The class this field belongs to, through functions: a parameter's class is its function's.
  UClass* GetOwnerClass() const;
};

class UStruct : public UField {
  DECLARE_CLASS(UStruct, UField, 0, Core)

public:
  UStruct* GetSuperStruct() const { return SuperStruct; }
  // Whether this is Base or derives from it.
  UBOOL IsChildOf(const UStruct* Base) const;
  // Bytes of a value (sizeof the C++ type for native structs and classes).
  INT GetPropertiesSize() const { return PropertiesSize; }
  INT GetMinAlignment() const { return MinAlignment; }

  // This struct's own fields, in declaration order.
  const TArray<UField*>& GetChildren() const { return Children; }
  // Every property, supers' first; those that hold object references; those with CPF_Config.
  const TArray<UProperty*>& GetProperties() const;
  const TArray<UProperty*>& GetReferenceProperties() const;
  // A field of this name here or in a super (the nearest wins), through a cache.
  UField* FindField(FName InName) const;
  UProperty* FindPropertyByName(FName InName) const;

  // Values laid out as this struct, property by property.
  // Each property that differs from Defaults (every property when Defaults is null) as a tag
  // (name, kind, size, index, extras) and its value, then an end tag. Loading matches tags to
  // properties by name and kind and skips the rest, so records survive added, removed and
  // retyped properties. With a reference collector, reports the referenced objects instead.
  void SerializeTaggedProperties(FArchive& Ar, BYTE* Data, const BYTE* Defaults = nullptr) const;
  // Every property's value in order, untagged: only for the same build's layout.
  void SerializeBin(FArchive& Ar, BYTE* Data) const;
  // Copies every property from Src; InitializeValue-style construction is the caller's.
  void CopyProperties(BYTE* Dest, const BYTE* Src) const;
  // "(Name=Value,...)" over the properties without CPF_NoExport ("Name[i]=" for fixed arrays);
  // members equal in Defaults are left out when Defaults is given.
  void ExportProperties(FString& Out, const BYTE* Data, const BYTE* Defaults = nullptr, DWORD PortFlags = PPF_None) const;
  // Reads "(Name=Value,...)": members in any order, "Name[i]=" for fixed arrays; an unknown
  // member is skipped with a warning to ErrorText. Null on malformed text (values read up to
  // there stay).
  const TCHAR* ImportProperties(const TCHAR* Buffer, BYTE* Data, DWORD PortFlags, FOutputDevice* ErrorText) const;

  // Registration only.
  void SetSuperStruct(UStruct* InSuper) { SuperStruct = InSuper; }
  void SetPropertiesSize(INT InSize, INT InAlignment) {
    PropertiesSize = InSize;
    MinAlignment = InAlignment;
  }
  void AddField(UField* Field);

protected:
  NOT_REFLECTED UStruct* SuperStruct = nullptr;
  NOT_REFLECTED TArray<UField*> Children;
  NOT_REFLECTED INT PropertiesSize = 0;
  NOT_REFLECTED INT MinAlignment = 1;

private:
  void BuildCaches() const;
  NOT_REFLECTED mutable TArray<UProperty*> PropertyLink;
  NOT_REFLECTED mutable TArray<UProperty*> RefLink;
  NOT_REFLECTED mutable TMap<FName, UField*> FieldCache;
  NOT_REFLECTED mutable UBOOL bCachesBuilt = FALSE;
};

class UScriptStruct : public UStruct {
  DECLARE_CLASS(UScriptStruct, UStruct, 0, Core)

public:
  DWORD StructFlags = 0;

  // Constructs, destroys and copies ArrayDim values with the C++ type's own operations.
  void InitializeStruct(void* Dest, INT ArrayDim = 1) const;
  void DestroyStruct(void* Dest, INT ArrayDim = 1) const;
  void CopyScriptStruct(void* Dest, const void* Src, INT ArrayDim = 1) const;
  // Whether every property is identical.
  UBOOL CompareScriptStruct(const void* A, const void* B) const;
  // A default-constructed value.
  const BYTE* GetDefaults() const { return Defaults; }
  // One value: by its own operator<< when immutable, else tagged by property.
  void SerializeItem(FArchive& Ar, void* Value) const;

  // Registration only.
  void SetNativeOps(void (*InConstruct)(void*), void (*InDestruct)(void*), void (*InCopy)(void*, const void*));
  void SetNativeSerializer(void (*InSerialize)(FArchive&, void*)) {
    NativeSerialize = InSerialize;
    StructFlags |= STRUCT_Immutable;
  }
  // A struct declared inside a class under a name of its own (INNER_STRUCT): Declared's layout,
  // values and operations, as its sub-struct.
  void InitAsInnerStruct(UScriptStruct* Declared);
  UBOOL HasNativeOps() const { return ConstructFn != nullptr; }
  ~UScriptStruct() override;

private:
  void (*ConstructFn)(void*) = nullptr;
  void (*DestructFn)(void*) = nullptr;
  void (*CopyFn)(void*, const void*) = nullptr;
  void (*NativeSerialize)(FArchive&, void*) = nullptr;
  BYTE* Defaults = nullptr;
};

class UFunction : public UStruct {
  DECLARE_CLASS(UFunction, UStruct, 0, Core)

public:
  DWORD FunctionFlags = 0;
  // Parameters (the properties with CPF_Parm, return value included) and the block's size.
  NOT_REFLECTED INT NumParms = 0;
  NOT_REFLECTED INT ParmsSize = 0;
  NOT_REFLECTED INT ReturnValueOffset = INDEX_NONE;
  FNativeFunction Func = nullptr;

  UBOOL HasAnyFunctionFlags(DWORD Flags) const { return (FunctionFlags & Flags) != 0; }
  UProperty* GetReturnProperty() const;
  UProperty* FindParm(FName ParmName) const;
  // Zero-fills a block of ParmsSize bytes and constructs every parameter in it.
  void InitializeParms(void* Parms) const;
  // Destroys every parameter's value (strings, arrays) in the block.
  void DestroyParms(void* Parms) const;
};

class UEnum : public UField {
  DECLARE_CLASS(UEnum, UField, 0, Core)

public:
  INT NumEnums() const { return Names.Num(); }
  // NAME_None past the end.
  FName GetEnum(INT Index) const;
  // INDEX_NONE when the name is not a value.
  INT FindEnumIndex(FName InName) const;
  // The display name given at registration, else the value name without the prefix.
  FString GetDisplayName(INT Index) const;
  // The common prefix of the value names up to its last '_' ("GM" for GM_Idle, GM_Walk).
  FString GetPrefix() const { return Prefix; }
  // The engine's generated prefix: the common prefix cut before its last '_', or the enum's own
  // name when that leaves nothing.
  FString GenerateEnumPrefix() const;
  // The value's "DisplayName" metadata as registered; empty when it has none.
  FString GetDisplayNameMetaData(INT Index) const {
    return DisplayNames.IsValidIndex(Index) ? DisplayNames[Index] : FString();
  }

  // Registration only: names and display names (empty for none), in value order.
  void SetEnums(const TArray<FName>& InNames, const TArray<FString>& InDisplayNames);

private:
  NOT_REFLECTED TArray<FName> Names;
  NOT_REFLECTED TArray<FString> DisplayNames;
  NOT_REFLECTED FString Prefix;
};

class UConst : public UField {
  DECLARE_CLASS(UConst, UField, 0, Core)

public:
  NOT_REFLECTED FString Value;
};

// An interface a class implements, and how to reach its native part from an object.
struct FImplementedInterface {
  UClass* Class = nullptr;
  void* (*NativeCast)(UObject*) = nullptr;
};

class UClass : public UStruct {
  DECLARE_CLASS(UClass, UStruct, 0, Core)

public:
  DWORD ClassFlags = 0;
  // The configuration file kind given at registration ("Game", "Engine"); inherited.
  NOT_REFLECTED FName ClassConfigName;
  // Counter behind the unique names "Class_N".
  NOT_REFLECTED INT ClassUnique = 0;
  TArray<FImplementedInterface> Interfaces;
  const FNativeClassNode* NativeNode = nullptr;
  // The native constructor callback: run on every new object of the class right after its C++
  // construction, and by code that hands a recycled object out as new (it re-establishes the
  // members no property holds).
  NOT_REFLECTED void (*ClassConstructor)(UObject* Object) = nullptr;

  UClass* GetSuperClass() const { return static_cast<UClass*>(SuperStruct); }
  UBOOL HasAnyClassFlags(DWORD Flags) const { return (ClassFlags & Flags) != 0; }
  UBOOL HasAllClassFlags(DWORD Flags) const { return (ClassFlags & Flags) == Flags; }
  // Whether objects can be made: native, constructible, not abstract.
  UBOOL CanConstruct() const;

  // Made on first use: constructed, its class (and supers) linked, its config loaded, then
  // PostInitProperties (where it is already the class's default object). Null for a class C++
  // cannot instantiate (pure virtuals); asking for it from the class's own constructor is a
  // fatal error.
  UObject* GetDefaultObject();
  template <class T> T* GetDefaultObject() { return static_cast<T*>(GetDefaultObject()); }
  UObject* GetDefaultObjectIfMade() const { return ClassDefaultObject; }
  UBOOL IsLinked() const { return bLinked; }

  // Whether this class or a super implements the interface class (or a child of it).
  UBOOL ImplementsInterface(const UClass* InterfaceClass) const;
  // Functions along the super chain, then the implemented interfaces'.
  UFunction* FindFunctionByName(FName InName) const;

  void AddReferencedObjects(TArray<UObject*>& ObjectArray) override;

  // -- Game additions -------------------------------------------------------------------------------
  // The class's place in the NPCs' behaviour pools; -1 for a class that is not pooled.
  NOT_REFLECTED INT PoolIndex = -1;

private:
  friend class FObjectSystem;
  NOT_REFLECTED UObject* ClassDefaultObject = nullptr;
  NOT_REFLECTED UBOOL bLinked = FALSE;
  NOT_REFLECTED UBOOL bConstructingDefaultObject = FALSE;
  NOT_REFLECTED UBOOL bMembersRegistered = FALSE;
  NOT_REFLECTED mutable TMap<FName, UFunction*> FunctionCache;
};

template <class T> T* GetDefault() { return T::StaticClass()->template GetDefaultObject<T>(); }

// Typed look-up of a field by name (also in supers).
template <class T> T* FindField(const UStruct* Owner, FName InName) {
  return Owner ? Cast<T>(Owner->FindField(InName)) : nullptr;
}

// The fields of type T of a struct, supers' first (only its own with bIncludeSuper FALSE).
template <class T> class TFieldIterator {
public:
  explicit TFieldIterator(const UStruct* InStruct, UBOOL bIncludeSuper = TRUE) {
    for (const UStruct* S = InStruct; S; S = bIncludeSuper ? S->GetSuperStruct() : nullptr) Chain.InsertItem(S, 0);
    Advance();
  }
  explicit operator bool() const { return Field != nullptr; }
  T* operator*() const { return Field; }
  T* operator->() const { return Field; }
  TFieldIterator& operator++() {
    Advance();
    return *this;
  }

private:
  void Advance() {
    Field = nullptr;
    while (StructIndex < Chain.Num()) {
      const TArray<UField*>& Children = Chain[StructIndex]->GetChildren();
      while (++ChildIndex < Children.Num()) {
        if (T* Found = Cast<T>(Children[ChildIndex])) {
          Field = Found;
          return;
        }
      }
      ++StructIndex;
      ChildIndex = -1;
    }
  }
  TArray<const UStruct*> Chain;
  INT StructIndex = 0;
  INT ChildIndex = -1;
  T* Field = nullptr;
};
