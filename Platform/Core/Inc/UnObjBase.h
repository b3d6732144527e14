// The object system's vocabulary: object, class, property, function and struct flags, the
// registration nodes of native classes, structs and enums, and the class declaration macros.
//
// Declaring a class (header, first thing in the class body):
//
//   class UGloamThing : public UObject {
//     DECLARE_CLASS(UGloamThing, UObject, CLASS_Config, GloamGame)
//   public:
//     INT Count = 3;
//     BITFIELD bEnabled : 1;
//     SCRIPT_NATIVE(INT, GetScore, (FLOAT Scale))         // script-callable native (UnScript.h)
//     SCRIPT_EVENT(void, Landed, (FVector HitNormal))      // script event native code calls; it
//   };                                                     // registers itself with the members
//
// and beside its code (source): IMPLEMENT_CLASS opens the list of reflected members, in
// declaration order (UnClassBuilder.h has the member macros):
//
//   IMPLEMENT_CLASS(UGloamThing) {
//     CONFIG(Game);
//     PROPERTY(Count, CPF_Config);
//     PROPERTY_BOOL(bEnabled, CPF_Edit);
//     NATIVE(GetScore);
//   }
//
// Registration. Nothing registers itself: each library has one registration function
// (RegisterCoreNatives, RegisterEngineNatives, RegisterGloamGameNatives, ...), in its file
// <Library>/Src/<Library>Natives.cpp, that registers the libraries below it first and then each
// of its packages, naming every enum, struct and class one a line:
//
//   void RegisterGloamGameNatives() {
//     RegisterEngineNatives();
//     UObject::StaticRegisterNativePackage(TEXT("GloamGame"), [](FNativePackageContents& P) {
//       P.Enum<EGloamMode>();
//       P.Struct<FGloamRecord>();
//       P.Class<UGloamThing>();           // its properties, natives and events come with it
//     });
//   }
//
// The program's start-up and the test start-up call these, so a plain static link keeps every
// class a program can make. A class, struct or enum declared in a package but not named by its
// registration is a fatal error when that package registers, naming what is missing; using one
// whose package never registered is a fatal error naming it and its package.
#pragma once

#include "CoreTypes.h"

#include <type_traits>
#include <utility>

class FArchive;
class FName;
class UObject;
class UField;
class UStruct;
class UScriptStruct;
class UFunction;
class UEnum;
class UClass;
class UProperty;
class UPackage;
class FMemberBuilder;
template <class T> class TMemberBuilder;
struct FFrame;

// A native function body: unpacks the parameters from Stack and writes the return value to
// Result (null when the function returns nothing).
typedef void (*FNativeFunction)(UObject* Context, FFrame& Stack, void* const Result);
#define RESULT_DECL void* const Result

// An identity per C++ type (its address), for checked typed access to reflected values.
template <class T> inline char GloamTypeTag = 0;
template <class T> constexpr const void* GloamTypeId() { return &GloamTypeTag<std::remove_cv_t<T>>; }

// Script bools: one bit of a 32-bit word.
typedef DWORD BITFIELD;

#define GLOAM_CONCAT_INNER(A, B) A##B
#define GLOAM_CONCAT(A, B) GLOAM_CONCAT_INNER(A, B)

// Object flags: a 64-bit word. The bit positions are the engine's, since game code tests and
// sets some of them by number.
typedef QWORD EObjectFlags;
enum : QWORD {
  RF_NoFlags = 0,
  RF_InSingularFunc = 0x0000000000000002ull,
  RF_StateChanged = 0x0000000000000004ull,
  RF_DebugPostLoad = 0x0000000000000008ull,
  RF_DebugSerialize = 0x0000000000000010ull,
  RF_DebugFinishDestroyed = 0x0000000000000020ull,
  RF_EdSelected = 0x0000000000000040ull,
  RF_ZombieComponent = 0x0000000000000080ull,
  RF_Protected = 0x0000000000000100ull,
  RF_ClassDefaultObject = 0x0000000000000200ull,
  RF_ArchetypeObject = 0x0000000000000400ull,
  RF_ForceTagExp = 0x0000000000000800ull,
  RF_TokenStreamAssembled = 0x0000000000001000ull,
  RF_MisalignedObject = 0x0000000000002000ull,
  RF_RootSet = 0x0000000000004000ull,
  RF_BeginDestroyed = 0x0000000000008000ull,
  RF_FinishDestroyed = 0x0000000000010000ull,
  RF_DebugBeginDestroyed = 0x0000000000020000ull,
  RF_MarkedByCooker = 0x0000000000040000ull,
  RF_LocalizedResource = 0x0000000000080000ull,
  RF_InitializedProps = 0x0000000000100000ull,
  RF_PendingFieldPatches = 0x0000000000200000ull,
  RF_IsCrossLevelReferenced = 0x0000000000400000ull,
  RF_Saved = 0x0000000080000000ull,
  RF_Transactional = 0x0000000100000000ull,
  RF_Unreachable = 0x0000000200000000ull,
  RF_Public = 0x0000000400000000ull,
  RF_TagImp = 0x0000000800000000ull,
  RF_TagExp = 0x0000001000000000ull,
  RF_Obsolete = 0x0000002000000000ull,
  RF_TagGarbage = 0x0000004000000000ull,
  RF_DisregardForGC = 0x0000008000000000ull,
  RF_PerObjectLocalized = 0x0000010000000000ull,
  RF_NeedLoad = 0x0000020000000000ull,
  RF_AsyncLoading = 0x0000040000000000ull,
  RF_NeedPostLoadSubobjects = 0x0000080000000000ull,
  RF_Suppress = 0x0000100000000000ull,
  RF_InEndState = 0x0000200000000000ull,
  RF_Transient = 0x0000400000000000ull,
  RF_Cooked = 0x0000800000000000ull,
  RF_LoadForClient = 0x0001000000000000ull,
  RF_LoadForServer = 0x0002000000000000ull,
  RF_LoadForEdit = 0x0004000000000000ull,
  RF_Standalone = 0x0008000000000000ull,
  RF_NotForClient = 0x0010000000000000ull,
  RF_NotForServer = 0x0020000000000000ull,
  RF_NotForEdit = 0x0040000000000000ull,
  RF_NeedPostLoad = 0x0100000000000000ull,
  RF_HasStack = 0x0200000000000000ull,
  RF_Native = 0x0400000000000000ull,
  RF_Marked = 0x0800000000000000ull,
  RF_ErrorShutdown = 0x1000000000000000ull,
  RF_PendingKill = 0x2000000000000000ull,

  RF_AllFlags = 0xFFFFFFFFFFFFFFFFull,
  // What the object system keeps for itself: a caller's flags never set these at construction.
  RF_Internal = RF_Unreachable | RF_ClassDefaultObject | RF_BeginDestroyed | RF_FinishDestroyed |
                RF_DebugBeginDestroyed | RF_DebugFinishDestroyed | RF_DebugPostLoad | RF_DebugSerialize |
                RF_InitializedProps | RF_Native | RF_PendingKill,
  // Flags a duplicate takes from its source (under the caller's mask).
  RF_Load = RF_Transactional | RF_Public | RF_Standalone | RF_Transient | RF_NotForClient | RF_NotForServer |
            RF_NotForEdit | RF_ArchetypeObject | RF_PerObjectLocalized | RF_LoadForClient | RF_LoadForServer |
            RF_LoadForEdit,
};
// What a collection keeps besides the root set.
inline constexpr EObjectFlags GARBAGE_COLLECTION_KEEPFLAGS = RF_Native;

// Class flags (32 bits, the engine's positions).
enum EClassFlags : DWORD {
  CLASS_None = 0x00000000u,
  CLASS_Abstract = 0x00000001u,
  CLASS_Compiled = 0x00000002u,
  CLASS_Config = 0x00000004u,
  CLASS_Transient = 0x00000008u,
  CLASS_Parsed = 0x00000010u,
  CLASS_Localized = 0x00000020u,
  CLASS_SafeReplace = 0x00000040u,
  CLASS_Native = 0x00000080u,
  CLASS_NoExport = 0x00000100u,
  CLASS_Placeable = 0x00000200u,
  CLASS_PerObjectConfig = 0x00000400u,
  CLASS_NativeReplication = 0x00000800u,
  CLASS_EditInlineNew = 0x00001000u,
  CLASS_CollapseCategories = 0x00002000u,
  CLASS_Interface = 0x00004000u,
  CLASS_HasInstancedProps = 0x00200000u,
  CLASS_NeedsDefProps = 0x00400000u,
  CLASS_HasComponents = 0x00800000u,
  CLASS_Hidden = 0x01000000u,
  CLASS_Deprecated = 0x02000000u,
  CLASS_HideDropDown = 0x04000000u,
  CLASS_Exported = 0x08000000u,
  CLASS_Intrinsic = 0x10000000u,
  CLASS_NativeOnly = 0x20000000u,
  CLASS_PerObjectLocalized = 0x40000000u,
  CLASS_HasCrossLevelRefs = 0x80000000u,
  // Inherited by subclasses.
  CLASS_Inherit = CLASS_Transient | CLASS_Config | CLASS_Localized | CLASS_SafeReplace | CLASS_PerObjectConfig |
                  CLASS_PerObjectLocalized | CLASS_Placeable | CLASS_HasComponents | CLASS_Deprecated | CLASS_Intrinsic |
                  CLASS_HasInstancedProps | CLASS_HasCrossLevelRefs,
};

// Property flags (64 bits, the engine's positions).
enum : QWORD {
  CPF_Edit = 0x0000000000000001ull,
  CPF_Const = 0x0000000000000002ull,
  CPF_Input = 0x0000000000000004ull,
  CPF_ExportObject = 0x0000000000000008ull,
  CPF_OptionalParm = 0x0000000000000010ull,
  CPF_Net = 0x0000000000000020ull,
  CPF_EditFixedSize = 0x0000000000000040ull,
  CPF_Parm = 0x0000000000000080ull,
  CPF_OutParm = 0x0000000000000100ull,
  CPF_SkipParm = 0x0000000000000200ull,
  CPF_ReturnParm = 0x0000000000000400ull,
  CPF_CoerceParm = 0x0000000000000800ull,
  CPF_Native = 0x0000000000001000ull,
  CPF_Transient = 0x0000000000002000ull,
  CPF_Config = 0x0000000000004000ull,
  CPF_Localized = 0x0000000000008000ull,
  CPF_EditConst = 0x0000000000020000ull,
  CPF_GlobalConfig = 0x0000000000040000ull,
  CPF_Component = 0x0000000000080000ull,
  CPF_AlwaysInit = 0x0000000000100000ull,
  CPF_DuplicateTransient = 0x0000000000200000ull,
  CPF_NeedCtorLink = 0x0000000000400000ull,
  CPF_NoExport = 0x0000000000800000ull,
  CPF_NoImport = 0x0000000001000000ull,
  CPF_NoClear = 0x0000000002000000ull,
  CPF_EditInline = 0x0000000004000000ull,
  CPF_EditInlineUse = 0x0000000010000000ull,
  CPF_Deprecated = 0x0000000020000000ull,
  CPF_DataBinding = 0x0000000040000000ull,
  CPF_SerializeText = 0x0000000080000000ull,
  CPF_RepNotify = 0x0000000100000000ull,
  CPF_Interp = 0x0000000200000000ull,
  CPF_NonTransactional = 0x0000000400000000ull,
  CPF_EditorOnly = 0x0000000800000000ull,
  CPF_NotForConsole = 0x0000001000000000ull,
  CPF_ArchetypeProperty = 0x0000010000000000ull,
  CPF_EditHide = 0x0000020000000000ull,
  CPF_EditTextBox = 0x0000040000000000ull,

  // Saved neither by records nor by duplication (records still load a deprecated property).
  CPF_NoSerialize = CPF_Transient | CPF_Deprecated,
  // What makes a property a function parameter.
  CPF_ParmFlags = CPF_Parm | CPF_OptionalParm | CPF_OutParm | CPF_SkipParm | CPF_ReturnParm | CPF_CoerceParm,
};

// Function flags (32 bits, the engine's positions).
enum EFunctionFlags : DWORD {
  FUNC_Final = 0x00000001u,
  FUNC_Defined = 0x00000002u,
  FUNC_Iterator = 0x00000004u,
  FUNC_Latent = 0x00000008u,
  FUNC_PreOperator = 0x00000010u,
  FUNC_Singular = 0x00000020u,
  FUNC_Net = 0x00000040u,
  FUNC_NetReliable = 0x00000080u,
  FUNC_Simulated = 0x00000100u,
  FUNC_Exec = 0x00000200u,  // a console command function
  FUNC_Native = 0x00000400u,
  FUNC_Event = 0x00000800u,
  FUNC_Operator = 0x00001000u,
  FUNC_Static = 0x00002000u,
  FUNC_HasOptionalParms = 0x00004000u,
  FUNC_Const = 0x00008000u,
  FUNC_Public = 0x00020000u,
  FUNC_Private = 0x00040000u,
  FUNC_Protected = 0x00080000u,
  FUNC_Delegate = 0x00100000u,
  FUNC_NetServer = 0x00200000u,
  FUNC_HasOutParms = 0x00400000u,
  FUNC_HasDefaults = 0x00800000u,
  FUNC_NetClient = 0x01000000u,
};

// Struct flags.
enum EStructFlags : DWORD {
  STRUCT_Native = 0x00000001u,
  STRUCT_Export = 0x00000002u,
  STRUCT_HasComponents = 0x00000004u,
  STRUCT_Transient = 0x00000008u,
  STRUCT_Atomic = 0x00000010u,
  // Serialised by its own operator<< rather than property by property.
  STRUCT_Immutable = 0x00000020u,
  STRUCT_StrictConfig = 0x00000040u,
};

// Flags of text export and import.
enum EPropertyPortFlags : DWORD {
  PPF_None = 0x0000,
  // Inside a struct or array: strings are quoted and values stop at ',' and ')'.
  PPF_Delimited = 0x0002,
  // Import warns about nothing (members it does not know are skipped silently).
  PPF_Quiet = 0x0010,
};

// Rename flags.
enum ERenameFlags : DWORD {
  REN_None = 0x0000,
  REN_Test = 0x0001,  // only say whether the rename would succeed
  REN_ForceNoResetLoaders = 0x0002,
  REN_DoNotDirty = 0x0004,
};

// Outer arguments that mean "no particular outer".
#define ANY_PACKAGE ((UObject*)-1)
#define INVALID_OBJECT ((UObject*)-1)

// ----------------------------------------------------------------------------------------------
// Registration nodes. Each native class, struct and enum has one, constant-initialised, which its
// package's registration names and turns into objects.

struct FNativeClassNode {
  const TCHAR* CppName;  // "UGloamThing"; the object is named without the prefix
  const TCHAR* PackageName;
  FNativeClassNode* SuperNode;  // null only for UObject
  DWORD ClassFlags;
  SIZE_T Size;
  SIZE_T Alignment;
  UObject* (*Construct)();           // null for a class C++ cannot instantiate
  UObject* (*ConstructAt)(void*);    // the same, in the storage of a destroyed object of this class
  void* (*MostDerived)(UObject*);    // the start of the object's storage
  void (*RegisterMembers)(FMemberBuilder&);
  // The class's native constructor callback (UClass::ClassConstructor).
  void (*NativeConstructor)(UObject*);
  UClass* Class;
};

struct FNativeStructNode {
  const TCHAR* CppName;
  const TCHAR* PackageName;
  SIZE_T Size;
  SIZE_T Alignment;
  void (*Construct)(void*);
  void (*Destruct)(void*);
  void (*Copy)(void*, const void*);
  void (*RegisterMembers)(FMemberBuilder&);
  UScriptStruct* Struct;
};

struct FNativeEnumNode {
  const TCHAR* CppName;  // enums keep their prefix: "EGloamMode"
  const TCHAR* PackageName;
  const TCHAR* const* Names;  // "GM_Idle", or "GM_Idle|Idle" with a display name
  INT NumNames;
  UEnum* Enum;
};

// Script structs and enums are described by traits specialised beside them (DECLARE_STRUCT,
// DECLARE_ENUM). The primary templates stay undefined: a member of a type nobody declared is a
// compile error that names the type.
template <class T> struct TStructTraits;
template <class T> struct TEnumTraits;

// What a package's registration names (UObject::StaticRegisterNativePackage): its enums, structs
// and classes (interface classes too), in any order.
class FNativePackageContents {
public:
  template <class T> void Class() { AddClass(T::StaticClassNode); }
  template <class T> void Struct() { AddStruct(TStructTraits<T>::Node); }
  template <class T> void Enum() { AddEnum(TEnumTraits<T>::Node); }

protected:
  ~FNativePackageContents() = default;
  virtual void AddClass(FNativeClassNode& Node) = 0;
  virtual void AddStruct(FNativeStructNode& Node) = 0;
  virtual void AddEnum(FNativeEnumNode& Node) = 0;
};
typedef void (*FNativePackageRegistration)(FNativePackageContents& Package);

// Every implemented node is also listed in a section of the program, linked with the object file
// that implements it, so a package's registration can tell what it declares but does not name.
#define GLOAM_DECLARED_NATIVE(Section, TNode, Node)                                                      \
  [[gnu::used, gnu::section(#Section)]] static TNode* GLOAM_CONCAT(GDeclaredNative_, __COUNTER__) = &(Node);

// Using a class, struct or enum whose package never registered, or that its registration did not
// name, is a fatal error that names it and its package.
[[noreturn]] void appFailUnregisteredNative(const TCHAR* Kind, const TCHAR* CppName, const TCHAR* PackageName);

inline UClass* GetNativeClass(const FNativeClassNode& Node) {
  if (!Node.Class) [[unlikely]] appFailUnregisteredNative("class", Node.CppName, Node.PackageName);
  return Node.Class;
}

// The script events a class body declares (SCRIPT_EVENT) register themselves with the class's
// members. Each event's step is an overload numbered by __COUNTER__ from its body's start, so a
// body's events are steps 1, 2, 3, ... in declaration order (nothing else in a class body may take
// a number), and registration runs the steps from 1 until one is missing. The body's start
// declares step 0, which also hides the steps of the class's base.
template <int N> struct TGloamEventSlot {};

#define GLOAM_DECLARE_EVENT_LIST()                                   \
  enum : int { GloamEventListStart = __COUNTER__ };                 \
  template <class TBuilder> static void GloamRegisterEvent(TBuilder&, TGloamEventSlot<0>) {}

// How a native class is made and taken apart; friend of every declared class.
template <class T> struct TNativeClassOps {
  static UObject* Construct() { return new T(); }
  static UObject* ConstructAt(void* Storage) { return new (Storage) T(); }
  static void* MostDerived(UObject* Object) { return static_cast<void*>(static_cast<T*>(Object)); }
  static void RegisterMembers(FMemberBuilder& Builder) {
    TMemberBuilder<T> Typed(Builder);
    T::StaticRegisterMembers(Typed);
    // The events the class body declares; an interface class's are those of its native interface.
    RegisterEvents<T, 1>(Typed);
    if constexpr (requires { typename T::NativeInterfaceType; }) RegisterEvents<typename T::NativeInterfaceType, 1>(Typed);
  }
  template <class TOwner, int N, class TBuilder> static void RegisterEvents(TBuilder& R) {
    if constexpr (requires { TOwner::GloamRegisterEvent(R, TGloamEventSlot<N>()); }) {
      TOwner::GloamRegisterEvent(R, TGloamEventSlot<N>());
      RegisterEvents<TOwner, N + 1>(R);
    } else {
      static_assert(!requires { TOwner::GloamRegisterEvent(R, TGloamEventSlot<N + 1>()); },
                    "a macro took a __COUNTER__ number between two events of the class body");
    }
  }
  // The native constructor callback: the class's InternalConstructor, when it or a super declares
  // one (public), re-establishes the object's native part, the members no property holds, as
  // construction leaves them. Nothing for a class without one.
  static void NativeConstruct(UObject* Object) {
    if constexpr (requires(T* Typed) { Typed->InternalConstructor(); }) static_cast<T*>(Object)->InternalConstructor();
    else (void)Object;
  }
  static constexpr UObject* (*GetConstructor())() {
    if constexpr (std::is_abstract_v<T>) return nullptr;
    else return &Construct;
  }
  static constexpr UObject* (*GetConstructorAt())(void*) {
    if constexpr (std::is_abstract_v<T>) return nullptr;
    else return &ConstructAt;
  }
};


// Marks a member of a native class or struct that is deliberately no property (state of the
// running object only): NOT_REFLECTED INT CachedCount = 0;. Every other member a property could
// hold must be in the class's list; a test over the registered classes holds the sources to it.
#define NOT_REFLECTED

// ----------------------------------------------------------------------------------------------
// Class declaration macros.

#define GLOAM_DECLARE_CLASS_BODY(TClass, TStaticFlags, TPackage)                           \
public:                                                                                   \
  GLOAM_DECLARE_EVENT_LIST()                                                              \
  typedef TClass ThisClass;                                                               \
  static constexpr DWORD StaticClassFlags = (DWORD)(TStaticFlags) | CLASS_Native;         \
  static constexpr const TCHAR* StaticPackageName() { return TEXT(#TPackage); }           \
  static FNativeClassNode StaticClassNode;                                                \
  static UClass* StaticClass() { return GetNativeClass(StaticClassNode); }                \
  static void StaticRegisterMembers(TMemberBuilder<TClass>& R);                           \
  friend struct TNativeClassOps<TClass>;                                                  \
                                                                                          \
private:

// The first thing in the body of every native class.
#define DECLARE_CLASS(TClass, TSuperClass, TStaticFlags, TPackage) \
public:                                                            \
  typedef TSuperClass Super;                                       \
  GLOAM_DECLARE_CLASS_BODY(TClass, TStaticFlags, TPackage)         \
public:

#define DECLARE_ABSTRACT_CLASS(TClass, TSuperClass, TStaticFlags, TPackage) \
  DECLARE_CLASS(TClass, TSuperClass, (TStaticFlags) | CLASS_Abstract, TPackage)

// The root of the hierarchy.
#define DECLARE_BASE_CLASS(TClass, TStaticFlags, TPackage) \
  GLOAM_DECLARE_CLASS_BODY(TClass, TStaticFlags, TPackage) \
public:

// Defines the class's registration and opens the list of its reflected members (the source
// includes UnClassBuilder.h):
//   IMPLEMENT_CLASS(UGloamThing) { PROPERTY(Count); ... }
#define IMPLEMENT_CLASS(TClass)                                                                          \
  constinit FNativeClassNode TClass::StaticClassNode = {                                                 \
      TEXT(#TClass),                                                                                     \
      TClass::StaticPackageName(),                                                                       \
      GloamSuperClassNode<TClass>(),                                                                     \
      TClass::StaticClassFlags,                                                                          \
      sizeof(TClass),                                                                                    \
      alignof(TClass),                                                                                   \
      TNativeClassOps<TClass>::GetConstructor(),                                                         \
      TNativeClassOps<TClass>::GetConstructorAt(),                                                       \
      &TNativeClassOps<TClass>::MostDerived,                                                             \
      &TNativeClassOps<TClass>::RegisterMembers,                                                         \
      &TNativeClassOps<TClass>::NativeConstruct,                                                         \
      nullptr};                                                                                          \
  GLOAM_DECLARED_NATIVE(gloam_native_classes, FNativeClassNode, TClass::StaticClassNode)                 \
  void TClass::StaticRegisterMembers([[maybe_unused]] TMemberBuilder<TClass>& R)

// The super's node, with the checks that keep a declaration honest: the class declares itself
// (a class without DECLARE_CLASS would pass for its parent) and derives from the super it names.
template <class T> constexpr FNativeClassNode* GloamSuperClassNode() {
  static_assert(std::is_same_v<typename T::ThisClass, T>, "the class body must start with DECLARE_CLASS");
  if constexpr (requires { typename T::Super; }) {
    static_assert(std::is_base_of_v<typename T::Super, T>, "DECLARE_CLASS names a super the class does not derive from");
    static_assert(std::is_same_v<typename T::Super::ThisClass, typename T::Super>, "the super class lacks DECLARE_CLASS");
    return &T::Super::StaticClassNode;
  } else {
    return nullptr;
  }
}

// ----------------------------------------------------------------------------------------------
// Struct and enum declaration macros (at namespace scope, after the type).

// DECLARE_STRUCT(FGloamRecord) in the header, then in the source:
//   IMPLEMENT_STRUCT(FGloamRecord, GloamGame) { PROPERTY(Location); PROPERTY(Health); }
#define DECLARE_STRUCT(TStruct)                                                          \
  template <> struct TStructTraits<TStruct> {                                            \
    typedef TStruct ThisClass;                                                           \
    static FNativeStructNode Node;                                                       \
    static UScriptStruct* StaticStruct() {                                               \
      if (!Node.Struct) [[unlikely]] appFailUnregisteredNative("struct", Node.CppName, Node.PackageName); \
      return Node.Struct;                                                                \
    }                                                                                    \
    static void RegisterMembers(TMemberBuilder<TStruct>& R);                             \
  };

template <class T> struct TNativeStructOps {
  static void Construct(void* Data) { new (Data) T(); }
  static void Destruct(void* Data) { static_cast<T*>(Data)->~T(); }
  static void Copy(void* Dest, const void* Src) { *static_cast<T*>(Dest) = *static_cast<const T*>(Src); }
  static void RegisterMembers(FMemberBuilder& Builder) {
    TMemberBuilder<T> Typed(Builder);
    TStructTraits<T>::RegisterMembers(Typed);
  }
};

#define IMPLEMENT_STRUCT(TStruct, TPackage)                                                              \
  constinit FNativeStructNode TStructTraits<TStruct>::Node = {                                           \
      TEXT(#TStruct),          TEXT(#TPackage),                  sizeof(TStruct),                        \
      alignof(TStruct),        &TNativeStructOps<TStruct>::Construct, &TNativeStructOps<TStruct>::Destruct, \
      &TNativeStructOps<TStruct>::Copy, &TNativeStructOps<TStruct>::RegisterMembers, nullptr};           \
  GLOAM_DECLARED_NATIVE(gloam_native_structs, FNativeStructNode, TStructTraits<TStruct>::Node)           \
  void TStructTraits<TStruct>::RegisterMembers([[maybe_unused]] TMemberBuilder<TStruct>& R)

// DECLARE_ENUM(EGloamMode) in the header (the enum's underlying type must be BYTE), then:
//   IMPLEMENT_ENUM(EGloamMode, GloamGame, "GM_Idle", "GM_Walk|Walking", "GM_MAX")
// with every value name in order; a display name may follow a '|'.
#define DECLARE_ENUM(TEnum)                                                            \
  template <> struct TEnumTraits<TEnum> {                                              \
    static_assert(sizeof(TEnum) == 1, "script enums are stored in a BYTE");            \
    static FNativeEnumNode Node;                                                       \
    static UEnum* StaticEnum() {                                                       \
      if (!Node.Enum) [[unlikely]] appFailUnregisteredNative("enum", Node.CppName, Node.PackageName); \
      return Node.Enum;                                                                \
    }                                                                                  \
  };

// The names' array takes a name unique in its translation unit, which may hold several sources.
#define IMPLEMENT_ENUM(TEnum, TPackage, ...) \
  GLOAM_IMPLEMENT_ENUM(GLOAM_CONCAT(GEnumNames_, __COUNTER__), TEnum, TPackage, __VA_ARGS__)
#define GLOAM_IMPLEMENT_ENUM(TNames, TEnum, TPackage, ...)                                             \
  static const TCHAR* const TNames[] = {__VA_ARGS__};                                                 \
  constinit FNativeEnumNode TEnumTraits<TEnum>::Node = {TEXT(#TEnum), TEXT(#TPackage), TNames,        \
                                                        (INT)ARRAY_COUNT(TNames), nullptr};           \
  GLOAM_DECLARED_NATIVE(gloam_native_enums, FNativeEnumNode, TEnumTraits<TEnum>::Node)
