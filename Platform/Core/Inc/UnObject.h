// UObject: the base of every script object, and the object system's static services: the object
// table, construction, look-up, duplication, renaming, configuration and garbage collection.
//
// Objects are made only through StaticConstructObject / ConstructObject<T> and freed only by the
// garbage collector (UnGC.h), all on the game thread. Each has a class, an outer, a name unique
// within that outer, flags, an archetype (the template its values came from) and an index in
// the object table; the table's order is the order of creation, the same on every run.
#pragma once

#include "CoreTypes.h"
#include "UnArray.h"
#include "UnName.h"
#include "UnObjBase.h"
#include "UnString.h"

#include <type_traits>

class FOutputDevice;
class UPackageMap;
struct FScriptDelegate;

template <class KeyType, class ValueType> class TMap;

// How an edit changed a property (FPropertyChangedEvent::ChangeType): a plain value, or one of
// the array edits, at the element index the event names.
enum EPropertyChangeType : DWORD {
  PCT_Unspecified = 0x01,
  PCT_ArrayInsert = 0x02,     // an element was inserted at the index
  PCT_ArrayRemove = 0x04,     // the element at the index was removed
  PCT_ArrayCopyBefore = 0x08,  // the element at the index took the value of the one before it
  PCT_ArrayCopyAfter = 0x10,   // the element at the index took the value of the one after it
};

// What PostEditChangeProperty is told.
struct FPropertyChangedEvent {
  UProperty* Property = nullptr;
  // The property's outermost owner when it sits inside a struct.
  UProperty* MemberProperty = nullptr;
  // EPropertyChangeType.
  DWORD ChangeType = PCT_Unspecified;
  // Set when the edit changed the elements of an array (not a value inside one).
  UBOOL bArrayChange = FALSE;
  // Per edited object, the element index each property's edit reached (by property name), and
  // which of those objects the event is delivered to now.
  const TArray<TMap<FString, INT>>* ArrayIndicesPerObject = nullptr;
  INT ObjectIteratorIndex = 0;

  // The element index the edit of that property reached on the current object; INDEX_NONE when
  // the event names none.
  INT GetArrayIndex(const FString& PropertyName) const;
};

class UObject {
  DECLARE_BASE_CLASS(UObject, CLASS_Abstract, Core)

public:
  // Only the object system constructs objects: it hands the new object its class, outer, name
  // and flags before any derived constructor runs, so constructors may use them.
  UObject();
  virtual ~UObject();
  UObject(const UObject&) = delete;
  UObject& operator=(const UObject&) = delete;

  // Identity.
  UClass* GetClass() const { return Class; }
  UObject* GetOuter() const { return Outer; }
  FName GetFName() const { return Name; }
  FString GetName() const { return Name.ToString(); }
  // Outer names joined by '.', with ':' after an object that sits directly in a package (not
  // being one): "Map.TheWorld:PersistentLevel.Actor_1". StopOuter ends the walk (exclusive).
  FString GetPathName(const UObject* StopOuter = nullptr) const;
  // The class's name, a space, the path name.
  FString GetFullName(const UObject* StopOuter = nullptr) const;
  INT GetIndex() const { return Index; }
  UPackage* GetOutermost() const;
  // The object this one's values came from: its template, or its class's default object.
  UObject* GetArchetype() const { return ObjectArchetype; }
  void SetArchetype(UObject* NewArchetype) { ObjectArchetype = NewArchetype; }

  // Flags.
  EObjectFlags GetFlags() const { return ObjectFlags; }
  void SetFlags(EObjectFlags NewFlags) { ObjectFlags |= NewFlags; }
  void ClearFlags(EObjectFlags OldFlags) { ObjectFlags &= ~OldFlags; }
  UBOOL HasAnyFlags(EObjectFlags Flags) const { return (ObjectFlags & Flags) != 0; }
  UBOOL HasAllFlags(EObjectFlags Flags) const { return (ObjectFlags & Flags) == Flags; }
  UBOOL IsPendingKill() const { return HasAnyFlags(RF_PendingKill); }
  // The next collection frees the object, and clears the reflected references to it.
  void MarkPendingKill() { SetFlags(RF_PendingKill); }
  void MarkPendingGarbage() { MarkPendingKill(); }
  void AddToRoot() { SetFlags(RF_RootSet); }
  void RemoveFromRoot() { ClearFlags(RF_RootSet); }
  UBOOL IsRooted() const { return HasAnyFlags(RF_RootSet); }
  // Whether this object or one of its outers has any of the flags: by default, whether it is
  // (inside) a class default object or an archetype.
  UBOOL IsTemplate(EObjectFlags TemplateTypes = RF_ArchetypeObject | RF_ClassDefaultObject) const;

  // Class tests.
  UBOOL IsA(const UClass* SomeBase) const;
  template <class T> UBOOL IsA() const { return IsA(T::StaticClass()); }
  // Whether SomeOuter is one of this object's outers (at any depth).
  UBOOL IsIn(const UObject* SomeOuter) const;
  // Where this object's class implements the interface, its native interface part; else null.
  void* GetInterfaceAddress(UClass* InterfaceClass);

  // Life-cycle hooks. Overrides call the base (BeginDestroy and FinishDestroy are checked).
  // After construction: the template's values are in place, config read.
  virtual void PostInitProperties() {}
  virtual void PostLoad() {}
  virtual void PreSave() {}
  // On a duplicate, after its values were copied.
  virtual void PostDuplicate() {}
  virtual void PostRename() {}
  // Before an editor edit of a property (null: unknown), and after it.
  virtual void PreEditChangeProperty(UProperty* /*PropertyAboutToChange*/) {}
  virtual void PostEditChangeProperty(FPropertyChangedEvent& PropertyChangedEvent);
  // The cooker prepares the object for the game.
  virtual void Cook() {}
  // The values an editor offers for a property (appended to OutChoices): "None" for a name
  // property; classes add their own.
  virtual void GetPropertyValueChoices(const UProperty* Property, TArray<FString>& OutChoices);
  // Before the object changes through an edit: there is no undo buffer here, so it only marks its
  // package dirty, and that only with bAlwaysMarkDirty. FALSE: nothing was recorded for undo.
  virtual UBOOL Modify(UBOOL bAlwaysMarkDirty = FALSE);
  // The collector found the object unreachable: release what it holds. All unreachable objects
  // begin their destruction before any finishes it.
  virtual void BeginDestroy();
  virtual void FinishDestroy();
  // Reads or writes the object's reflected properties by name and kind (a record that survives
  // added fields); with a reference collector, reports the objects they reference. Overrides
  // add what they keep natively.
  virtual void Serialize(FArchive& Ar);
  // Objects this one keeps alive that no reflected property or Serialize reports.
  virtual void AddReferencedObjects(TArray<UObject*>& ObjectArray);
  // Whether a probed script event is worth calling on this object (actors answer from their
  // probe mask).
  virtual UBOOL IsProbing(FName ProbeName);

  void ConditionalBeginDestroy();
  void ConditionalFinishDestroy();
  // PostLoad once, for loaders (RF_NeedPostLoad).
  void ConditionalPostLoad();

  // Script.
  // Along the class's super chain, then its interfaces; null when there is none.
  UFunction* FindFunction(FName InName) const;
  UFunction* FindFunctionChecked(FName InName) const;
  // Calls the function with a parameter block laid out as its parameters (constructed and
  // zero-filled: see FScriptParms): its native thunk, else the script handler registered for
  // this object's class (or a super), else nothing, which leaves the block as it was.
  virtual void ProcessEvent(UFunction* Function, void* Parms, void* UnusedResult = nullptr);
  // Calls the delegate's function on its object; an unbound delegate (or one whose object is
  // pending kill) calls this object's function of the delegate's name, its default body.
  void ProcessDelegate(FName DelegateName, const FScriptDelegate* Delegate, void* Parms);

  // Configuration. Config properties come from the section named by the class's path name
  // ("Package.Class"), or "ObjectName ClassName" for per-object config classes, of the class's
  // configuration file; a key missing there is looked up in the sections of the super classes
  // up to the property's owner (global config properties: only the owner's section). Fixed
  // arrays use "Name[i]" keys (index 0 also "Name"); dynamic arrays take one value per line.
  // Filename overrides the class's file.
  void LoadConfig(UClass* ConfigClass = nullptr, const TCHAR* Filename = nullptr);
  // Writes the properties that have any of Flags to the section of this object's class.
  void SaveConfig(QWORD Flags = CPF_Config, const TCHAR* Filename = nullptr);
  // The file the class's configuration name stands for ("Game": the game ini); empty if none.
  static FString GetConfigFilename(const UClass* ConfigClass);
  FString GetConfigSectionName(const UClass* ConfigClass = nullptr) const;

  // Moves the object to another outer and/or name (a null NewName keeps the name, a null
  // NewOuter the outer). FALSE, nothing changed, when the name is invalid or taken there.
  UBOOL Rename(const TCHAR* NewName = nullptr, UObject* NewOuter = nullptr, DWORD Flags = REN_None);
  void MarkPackageDirty(UBOOL bDirty = TRUE) const;

  // -- The object system --------------------------------------------------------------------

  // Start-up: registers the Core library's packages (RegisterCoreNatives) and makes the transient
  // package. It makes names, so it comes after the name table and the game's hard-coded names
  // (FName::StaticInit, FName::RegisterHardcodedNames). Later calls do nothing.
  static void StaticInit();
  static UBOOL IsInitialized();
  // Creates the enums, structs and classes that Register names (none without it), in a fixed
  // order (by name, supers first), then their members. Naming one of another package, or leaving
  // out one the package declares, is a fatal error. Packages must come in dependency order
  // (Core, Broadcast, Engine, ..., the game's); registering one twice does nothing. Each library's
  // registration function calls this for its packages (UnObjBase.h).
  static void StaticRegisterNativePackage(const TCHAR* PackageName, FNativePackageRegistration Register = nullptr);
  static UBOOL IsNativePackageRegistered(const TCHAR* PackageName);
  static UPackage* GetTransientPackage();

  // Makes an object of Class. Outer null or INVALID_OBJECT means the transient package (a
  // package may have no outer). Name NAME_None gives a unique "Class_N". Template, when given,
  // must be of Class (or a subclass); its reflected values are copied, otherwise the class
  // default object's are. A name taken in that outer by an object of the same class replaces
  // it in place (its address stays); by another class it fails. Failures (abstract class, bad
  // name or template) are reported to Error (the warning context when null) and give null.
  static UObject* StaticConstructObject(UClass* Class, UObject* Outer = INVALID_OBJECT, FName Name = NAME_None,
                                        EObjectFlags SetFlags = RF_NoFlags, UObject* Template = nullptr,
                                        FOutputDevice* Error = nullptr);
  // The safe property initialisation construction uses: each of Properties (of Object's class)
  // whose value lies inside both the first DataSize bytes of Object and the first DefaultsSize
  // bytes of Defaults releases what Object holds there and takes Defaults' value. A reference to
  // Defaults itself or an object inside it is not shared: Object keeps its value there. Nothing
  // without Defaults.
  static void InitProperties(UObject* Object, INT DataSize, const UObject* Defaults, INT DefaultsSize,
                             const TArray<UProperty*>& Properties);
  // By path ("Package.Group.Object", ':' or '.' between the names) inside InOuter, or anywhere
  // with ANY_PACKAGE (where a name without a package matches any object of that name). Class
  // filters by IsA, or exactly with ExactClass. Objects being collected are never found.
  static UObject* StaticFindObject(UClass* Class, UObject* InOuter, const TCHAR* Name, UBOOL ExactClass = FALSE);
  static UObject* StaticFindObjectChecked(UClass* Class, UObject* InOuter, const TCHAR* Name, UBOOL ExactClass = FALSE);
  // One name directly inside InOuter (any outer when bAnyPackage).
  static UObject* StaticFindObjectFast(UClass* Class, UObject* InOuter, FName InName, UBOOL ExactClass = FALSE,
                                       UBOOL bAnyPackage = FALSE);
  // Copies Source, and every object inside it, into DestOuter as DestName (NAME_None: unique):
  // references among the copied objects point at the copies, others stay. Each copy keeps its
  // source's flags under FlagMask (loader-kept flags only) and its archetype; DestClass, when
  // given, must be the source's class or one of its supers. Null on failure.
  static UObject* StaticDuplicateObject(UObject* Source, UObject* DestOuter, const TCHAR* DestName = nullptr,
                                        EObjectFlags FlagMask = RF_AllFlags, UClass* DestClass = nullptr);

  // Loading from content (UnPackage.h, UnContentRegistry.h). LoadPackage loads the package named
  // by Filename (a package name or a content file's path) into InOuter (null: the top-level
  // package of that name); a package in memory without content is returned as it is; null when
  // there is neither, or its content file is malformed. StaticLoadObject finds the object at
  // the path (relative to InOuter when given), loading its package on demand; a missing object,
  // or one that is not a Class, gives null and a warning (once per path, none with LOAD_NoWarn).
  // Sandbox and reconciliation are accepted for the engine's callers: objects are always found
  // first.
  static UPackage* LoadPackage(UPackage* InOuter, const TCHAR* Filename, DWORD LoadFlags);
  static UObject* StaticLoadObject(UClass* Class, UObject* InOuter, const TCHAR* Name, const TCHAR* Filename = nullptr,
                                   DWORD LoadFlags = 0, UPackageMap* Sandbox = nullptr,
                                   UBOOL bAllowObjectReconciliation = TRUE);
  // The same for a class that is BaseClass or a child of it; class redirects apply to its name.
  static UClass* StaticLoadClass(UClass* BaseClass, UObject* InOuter, const TCHAR* Name, const TCHAR* Filename = nullptr,
                                 DWORD LoadFlags = 0, UPackageMap* Sandbox = nullptr);

  // Garbage collection (UnGC.h): frees every object not reachable from the root set, objects
  // with KeepFlags or native objects. A collection requested from inside one is ignored.
  static void CollectGarbage(EObjectFlags KeepFlags = GARBAGE_COLLECTION_KEEPFLAGS, UBOOL bPerformFullPurge = TRUE);
  // "Collect soon": served by the next ConditionalCollectGarbage, the engine loop's safe point.
  static void RequestCollectGarbage(UBOOL bFullPurge = TRUE);
  static UBOOL IsGarbageCollectRequested();
  // Collects when requested; returns whether it did.
  static UBOOL ConditionalCollectGarbage();
  static UBOOL IsGarbageCollecting();

  // The object table: slots freed by collection are reused, later ones first.
  static INT GetObjectArrayNum();
  static UObject* GetIndexedObject(INT Index);
  static FName MakeUniqueObjectName(UObject* Outer, UClass* Class);
  // A name an object may take: not empty or None, no separators (". :"), quotes, blanks,
  // brackets or the like. OutReason, when given, says why not. Names code makes at run time may
  // carry braces (bAllowBraces): "Chest{Instance}_0"; names read from text never do.
  static UBOOL IsValidObjectName(const TCHAR* Name, FString* OutReason = nullptr, UBOOL bAllowBraces = FALSE);

private:
  friend class FObjectSystem;

  NOT_REFLECTED INT Index = INDEX_NONE;
  EObjectFlags ObjectFlags = RF_NoFlags;
  NOT_REFLECTED UObject* Outer = nullptr;
  NOT_REFLECTED FName Name;
  NOT_REFLECTED UClass* Class = nullptr;
  NOT_REFLECTED UObject* ObjectArchetype = nullptr;
};

// "None" for a null object.
FString GetNameSafe(const UObject* Object);
FString GetPathNameSafe(const UObject* Object);
FString GetFullNameSafe(const UObject* Object);

// ----------------------------------------------------------------------------------------------
// Casts.

template <class T> constexpr void GloamCheckDeclaredClass() {
  static_assert(std::is_same_v<typename T::ThisClass, T>, "the class lacks DECLARE_CLASS");
}

// The object as a T, or null when it is null or not a T.
template <class T> T* Cast(UObject* Src) {
  GloamCheckDeclaredClass<T>();
  return Src && Src->IsA(T::StaticClass()) ? static_cast<T*>(Src) : nullptr;
}
template <class T> const T* Cast(const UObject* Src) { return Cast<T>(const_cast<UObject*>(Src)); }
template <class T> T* ExactCast(UObject* Src) {
  GloamCheckDeclaredClass<T>();
  return Src && Src->GetClass() == T::StaticClass() ? static_cast<T*>(Src) : nullptr;
}

// Reports "Cast of <full name or NULL> to <class> failed" as a fatal error.
[[noreturn]] void appFailCast(const UObject* Src, const UClass* ToClass);

// The object as a T; a null or other object is a fatal error.
template <class T> T* CastChecked(UObject* Src) {
  T* Result = Cast<T>(Src);
  if (!Result) [[unlikely]] appFailCast(Src, T::StaticClass());
  return Result;
}
template <class T> const T* CastChecked(const UObject* Src) { return CastChecked<T>(const_cast<UObject*>(Src)); }

// ----------------------------------------------------------------------------------------------
// Typed construction and look-up.

template <class T>
T* ConstructObject(UClass* Class, UObject* Outer = INVALID_OBJECT, FName Name = NAME_None,
                   EObjectFlags SetFlags = RF_NoFlags, UObject* Template = nullptr, FOutputDevice* Error = nullptr) {
  GloamCheckDeclaredClass<T>();
  return Cast<T>(UObject::StaticConstructObject(Class, Outer, Name, SetFlags, Template, Error));
}
template <class T>
T* ConstructObject(UObject* Outer = INVALID_OBJECT, FName Name = NAME_None, EObjectFlags SetFlags = RF_NoFlags) {
  return ConstructObject<T>(T::StaticClass(), Outer, Name, SetFlags);
}

template <class T> T* FindObject(UObject* Outer, const TCHAR* Name, UBOOL ExactClass = FALSE) {
  GloamCheckDeclaredClass<T>();
  return static_cast<T*>(UObject::StaticFindObject(T::StaticClass(), Outer, Name, ExactClass));
}
template <class T> T* FindObjectChecked(UObject* Outer, const TCHAR* Name, UBOOL ExactClass = FALSE) {
  GloamCheckDeclaredClass<T>();
  return static_cast<T*>(UObject::StaticFindObjectChecked(T::StaticClass(), Outer, Name, ExactClass));
}

// ----------------------------------------------------------------------------------------------
// Iteration over the object table, in table order. Objects being collected are skipped;
// objects made while iterating are visited when they land after the current slot.

class FObjectIterator {
public:
  // Objects of InClass (any class when null).
  explicit FObjectIterator(UClass* InClass = nullptr);
  explicit operator bool() const { return Object != nullptr; }
  UObject* operator*() const { return Object; }
  UObject* operator->() const { return Object; }
  FObjectIterator& operator++() {
    Advance();
    return *this;
  }

protected:
  void Advance();
  UClass* FilterClass;
  INT Index = -1;
  UObject* Object = nullptr;
};

template <class T> class TObjectIterator : public FObjectIterator {
public:
  TObjectIterator() : FObjectIterator(T::StaticClass()) {}
  T* operator*() const { return static_cast<T*>(Object); }
  T* operator->() const { return static_cast<T*>(Object); }
  TObjectIterator& operator++() {
    Advance();
    return *this;
  }
};
