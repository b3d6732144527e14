// The member lists of IMPLEMENT_CLASS and IMPLEMENT_STRUCT, and how a C++ type becomes a
// property. Include this in the source that implements a class or struct, and name the class or
// struct in its library's registration (UnObjBase.h).
//
//   IMPLEMENT_CLASS(UGloamThing) {
//     CONFIG(Game);                        // configuration file kind (inherited by subclasses)
//     IMPLEMENTS(IGloamUsable);            // a native interface the class derives from
//     PROPERTY(Count, CPF_Config);         // kind, size and array dimension from the C++ type
//     PROPERTY_BOOL(bEnabled, CPF_Edit);   // BITFIELD or UBOOL members
//     PROPERTY_INT(Flags);                 // a DWORD (or other 32-bit integer) as an int
//     PROPERTY_ENUM(Mode, EGloamMode);     // a BYTE member holding an enum
//     PROPERTY_CLASS(PawnClass, APawn);    // a UClass* member limited to a class
//     PROPERTY_FORWARD(Game, AGameInfo);   // a pointer (or array of them) to a class this file
//                                          // cannot see: it is declared in a module above
//     NATIVE(GetScore);                    // SCRIPT_NATIVE / SCRIPT_STATIC_NATIVE functions
//     DELEGATE(OnDone);                    // SCRIPT_DELEGATE: the delegate and its signature
//     INNER_STRUCT(CheckpointRecord, FGloamDoorRecord);  // a struct the class declares under a
//                                          // name of its own: found among its fields by that name
//
// SCRIPT_EVENT functions register themselves after the list (UnObjBase.h).
//   }
//
// Properties are listed in declaration order: linking checks that their offsets increase (bools
// of one word by increasing bit), so a list out of step with the class is a fatal error that
// names the property. Members of these types become properties: INT, FLOAT, BYTE, UBOOL (and
// BITFIELD bools), enums declared with DECLARE_ENUM, FName, FString, pointers to object
// classes, UClass*, script structs (DECLARE_STRUCT), FScriptDelegate, TScriptInterface<I>,
// TArray<T> and TMap<K, V> of those, and fixed arrays T[N].
#pragma once

#include "CoreTypes.h"
#include "UnArray.h"
#include "UnClass.h"
#include "UnInterface.h"
#include "UnMap.h"
#include "UnObjBase.h"
#include "UnObjStructs.h"
#include "UnObject.h"
#include "UnProp.h"
#include "UnScript.h"

#include <new>
#include <type_traits>
#include <utility>

// What the member lists call. Registration creates the fields (offsets of struct members at
// once, from a default value); linking a class assigns its properties' offsets from its
// default object.
class FMemberBuilder {
public:
  enum EMode {
    Mode_Create = 1,
    Mode_Link = 2,
    Mode_CreateAndLink = 3,
  };

  // LinkContainer: the object (as a UObject*) or struct value that offsets count from;
  // LinkStart/LinkSize: the bytes of the whole C++ object, searched for bools' bits.
  FMemberBuilder(UStruct* InOwner, EMode InMode, BYTE* InLinkContainer = nullptr, BYTE* InLinkStart = nullptr,
                 SIZE_T InLinkSize = 0);
  FMemberBuilder(const FMemberBuilder&) = delete;
  FMemberBuilder& operator=(const FMemberBuilder&) = delete;

  UBOOL IsCreating() const { return (Mode & Mode_Create) != 0; }
  UBOOL IsLinking() const { return (Mode & Mode_Link) != 0; }
  UStruct* GetOwner() const { return Owner; }
  // After the list ran: the linked offsets are in declaration order, and every property of the
  // owner was reached.
  void FinishLink();

  // A new property of PropertyClass in Outer; AddTo, when given, lists it as a field. Offset is
  // known for parameters and inner properties; members get theirs when linked.
  UProperty* NewProperty(UClass* PropertyClass, UObject* Outer, const TCHAR* Name, QWORD Flags, INT ArrayDim,
                         INT ElementSize, const void* CppType, UStruct* AddTo, INT Offset = INDEX_NONE);
  void SetConfigName(const TCHAR* ConfigName);
  void AddInterface(UClass* InterfaceClass, void* (*NativeCast)(UObject*));
  UFunction* NewFunction(const TCHAR* Name, DWORD Flags);
  // The parameter names of a declaration "(FLOAT Scale, const FString& Tag)".
  TArray<FString> ParseParmNames(const TCHAR* FunctionName, const TCHAR* Decl, INT NumArgs) const;
  void FinishFunction(UFunction* Function, INT ParmsSize, INT Alignment, INT ReturnValueOffset, FNativeFunction Native);
  void SetNativeSerializer(void (*Serialize)(FArchive&, void*));
  // A field of the owner class named Name: a script struct with the layout of Declared.
  void NewInnerStruct(const TCHAR* Name, UScriptStruct* Declared);
  // The native class of that C++ name, for a member that points at a class its file cannot see;
  // a class not made by now (of a package registered later) is a fatal error.
  UClass* FindForwardClass(const TCHAR* PropertyName, const TCHAR* ClassCppName) const;

  // Link mode: the next own property (by name) is at Offset, or is a bool of a word.
  void LinkProperty(const TCHAR* Name, PTRINT Offset);
  // Finds the bool's bit by toggling it on the object under link.
  void LinkBool(const TCHAR* Name, void* Target, UBOOL (*Get)(void*), void (*Set)(void*, UBOOL));

private:
  template <class> friend class TMemberBuilder;
  UStruct* Owner;
  EMode Mode;
  BYTE* LinkContainer;
  BYTE* LinkStart;
  SIZE_T LinkSize;
  INT NextLink = 0;
  TArray<UProperty*> LinkedOrder;
};

namespace PropPrivate {

template <class T> struct TArrayTraits : std::false_type {};
template <class E> struct TArrayTraits<TArray<E>> : std::true_type {
  using Element = E;
};
template <class T> struct TMapTraits : std::false_type {};
template <class K, class V> struct TMapTraits<TMap<K, V>> : std::true_type {
  using Key = K;
  using Value = V;
};
template <class T> struct TInterfaceTraits : std::false_type {};
template <class I> struct TInterfaceTraits<TScriptInterface<I>> : std::true_type {
  using Interface = I;
};
template <class T> concept CScriptStruct = requires { TStructTraits<T>::StaticStruct(); };
template <class T> concept CScriptEnum = std::is_enum_v<T> && requires { TEnumTraits<T>::StaticEnum(); };
template <class> inline constexpr bool TAlwaysFalse = false;

template <class E> struct TArrayOps {
  using A = TArray<E>;
  static INT Num(const void* P) { return static_cast<const A*>(P)->Num(); }
  static BYTE* GetData(void* P) { return reinterpret_cast<BYTE*>(static_cast<A*>(P)->GetData()); }
  static void Resize(void* P, INT NewNum) {
    A& Array = *static_cast<A*>(P);
    if (NewNum > Array.Num()) Array.AddZeroed(NewNum - Array.Num());
    else if (NewNum < Array.Num()) Array.Remove(NewNum, Array.Num() - NewNum);
  }
  static void Construct(void* P) { new (P) A(); }
  static void Destruct(void* P) { static_cast<A*>(P)->~A(); }
  static void Copy(void* D, const void* S) { *static_cast<A*>(D) = *static_cast<const A*>(S); }
  static constexpr FScriptArrayOps Ops = {&Num, &GetData, &Resize, &Construct, &Destruct, &Copy};
};

template <class K, class V> struct TMapOps {
  using M = TMap<K, V>;
  static INT Num(const void* P) { return static_cast<const M*>(P)->Num(); }
  static void Empty(void* P) { static_cast<M*>(P)->Empty(); }
  static void Construct(void* P) { new (P) M(); }
  static void Destruct(void* P) { static_cast<M*>(P)->~M(); }
  static void Copy(void* D, const void* S) { *static_cast<M*>(D) = *static_cast<const M*>(S); }
  static void ForEach(void* P, UBOOL (*Visit)(void*, void*, void*), void* Context) {
    for (typename M::TIterator It(*static_cast<M*>(P)); It; ++It) {
      if (Visit(Context, const_cast<K*>(&It.Key()), &It.Value())) It.RemoveCurrent();
    }
  }
  static void* FindOrAdd(void* P, const void* Key) {
    M& Map = *static_cast<M*>(P);
    if (V* Existing = Map.Find(*static_cast<const K*>(Key))) return Existing;
    return &Map.Set(*static_cast<const K*>(Key), V());
  }
  static const void* Find(const void* P, const void* Key) {
    return static_cast<const M*>(P)->Find(*static_cast<const K*>(Key));
  }
  static constexpr FScriptMapOps Ops = {&Num, &Empty, &Construct, &Destruct, &Copy, &ForEach, &FindOrAdd, &Find};
};

}  // namespace PropPrivate

// The property for a member (or element, or parameter) of C++ type T.
template <class T>
UProperty* GloamCreateProperty(FMemberBuilder& B, UObject* Outer, const TCHAR* Name, QWORD Flags, INT ArrayDim,
                               UStruct* AddTo, INT Offset = INDEX_NONE) {
  using namespace PropPrivate;
  const INT Size = (INT)sizeof(T);
  const void* Type = GloamTypeId<T>();
  if constexpr (std::is_same_v<T, INT>) {
    return B.NewProperty(UIntProperty::StaticClass(), Outer, Name, Flags, ArrayDim, Size, Type, AddTo, Offset);
  } else if constexpr (std::is_same_v<T, FLOAT>) {
    return B.NewProperty(UFloatProperty::StaticClass(), Outer, Name, Flags, ArrayDim, Size, Type, AddTo, Offset);
  } else if constexpr (std::is_same_v<T, BYTE>) {
    return B.NewProperty(UByteProperty::StaticClass(), Outer, Name, Flags, ArrayDim, Size, Type, AddTo, Offset);
  } else if constexpr (CScriptEnum<T>) {
    auto* P = static_cast<UByteProperty*>(
        B.NewProperty(UByteProperty::StaticClass(), Outer, Name, Flags, ArrayDim, Size, Type, AddTo, Offset));
    P->Enum = TEnumTraits<T>::StaticEnum();
    return P;
  } else if constexpr (std::is_same_v<T, UBOOL>) {
    // A whole-word UBOOL (members, parameters); BITFIELD bools use PROPERTY_BOOL.
    return B.NewProperty(UBoolProperty::StaticClass(), Outer, Name, Flags, ArrayDim, Size, Type, AddTo, Offset);
  } else if constexpr (std::is_same_v<T, FName>) {
    return B.NewProperty(UNameProperty::StaticClass(), Outer, Name, Flags, ArrayDim, Size, Type, AddTo, Offset);
  } else if constexpr (std::is_same_v<T, FString>) {
    return B.NewProperty(UStrProperty::StaticClass(), Outer, Name, Flags, ArrayDim, Size, Type, AddTo, Offset);
  } else if constexpr (std::is_same_v<T, UClass*>) {
    auto* P = static_cast<UClassProperty*>(
        B.NewProperty(UClassProperty::StaticClass(), Outer, Name, Flags, ArrayDim, Size, Type, AddTo, Offset));
    P->PropertyClass = UClass::StaticClass();
    P->MetaClass = UObject::StaticClass();
    return P;
  } else if constexpr (std::is_pointer_v<T> && std::is_base_of_v<UObject, std::remove_cv_t<std::remove_pointer_t<T>>>) {
    using O = std::remove_cv_t<std::remove_pointer_t<T>>;
    GloamCheckDeclaredClass<O>();
    auto* P = static_cast<UObjectProperty*>(
        B.NewProperty(UObjectProperty::StaticClass(), Outer, Name, Flags, ArrayDim, Size, Type, AddTo, Offset));
    P->PropertyClass = O::StaticClass();
    return P;
  } else if constexpr (std::is_same_v<T, FScriptDelegate>) {
    return B.NewProperty(UDelegateProperty::StaticClass(), Outer, Name, Flags, ArrayDim, Size, Type, AddTo, Offset);
  } else if constexpr (std::is_same_v<T, FScriptInterface> || TInterfaceTraits<T>::value) {
    auto* P = static_cast<UInterfaceProperty*>(
        B.NewProperty(UInterfaceProperty::StaticClass(), Outer, Name, Flags, ArrayDim, Size, Type, AddTo, Offset));
    if constexpr (TInterfaceTraits<T>::value) P->InterfaceClass = TInterfaceTraits<T>::Interface::UClassType::StaticClass();
    else P->InterfaceClass = UInterface::StaticClass();
    return P;
  } else if constexpr (TArrayTraits<T>::value) {
    using E = typename TArrayTraits<T>::Element;
    static_assert(!TArrayTraits<E>::value, "arrays of arrays cannot be reflected: wrap the inner array in a struct");
    auto* P = static_cast<UArrayProperty*>(
        B.NewProperty(UArrayProperty::StaticClass(), Outer, Name, Flags, ArrayDim, Size, Type, AddTo, Offset));
    P->Inner = GloamCreateProperty<E>(B, P, Name, Flags & ~CPF_ParmFlags, 1, nullptr, 0);
    P->Ops = &TArrayOps<E>::Ops;
    return P;
  } else if constexpr (TMapTraits<T>::value) {
    using K = typename TMapTraits<T>::Key;
    using V = typename TMapTraits<T>::Value;
    auto* P = static_cast<UMapProperty*>(
        B.NewProperty(UMapProperty::StaticClass(), Outer, Name, Flags, ArrayDim, Size, Type, AddTo, Offset));
    P->Key = GloamCreateProperty<K>(B, P, TEXT("Key"), Flags & ~CPF_ParmFlags, 1, nullptr, 0);
    P->Value = GloamCreateProperty<V>(B, P, TEXT("Value"), Flags & ~CPF_ParmFlags, 1, nullptr, 0);
    P->Ops = &TMapOps<K, V>::Ops;
    return P;
  } else if constexpr (CScriptStruct<T>) {
    auto* P = static_cast<UStructProperty*>(
        B.NewProperty(UStructProperty::StaticClass(), Outer, Name, Flags, ArrayDim, Size, Type, AddTo, Offset));
    P->Struct = TStructTraits<T>::StaticStruct();
    return P;
  } else {
    static_assert(TAlwaysFalse<T>,
                  "this C++ type has no property kind: use INT, FLOAT, BYTE, UBOOL, FName, FString, object pointers, "
                  "script structs (DECLARE_STRUCT), enums (DECLARE_ENUM), TArray or TMap of those");
    return nullptr;
  }
}

// The typed face of a builder that a member list (IMPLEMENT_CLASS, IMPLEMENT_STRUCT) sees as R.
template <class T> class TMemberBuilder {
public:
  explicit TMemberBuilder(FMemberBuilder& InBase) : Base(InBase) {}
  TMemberBuilder(const TMemberBuilder&) = delete;
  TMemberBuilder& operator=(const TMemberBuilder&) = delete;

  UBOOL IsCreating() const { return Base.IsCreating(); }
  UBOOL IsLinking() const { return Base.IsLinking(); }

  // The object or value under link, as a T.
  T* LinkTarget() const {
    if constexpr (std::is_base_of_v<UObject, T>) return static_cast<T*>(reinterpret_cast<UObject*>(Base.LinkContainer));
    else return reinterpret_cast<T*>(Base.LinkContainer);
  }

  template <class C, class M> void Property(const TCHAR* Name, M C::*Member, QWORD Flags = 0) {
    static_assert(std::is_base_of_v<C, T>, "the member belongs to another class");
    static_assert(std::rank_v<M> <= 1, "only one-dimensional fixed arrays can be reflected");
    using E = std::remove_all_extents_t<M>;
    constexpr INT Dim = std::rank_v<M> == 1 ? (INT)std::extent_v<M> : 1;
    static_assert(Dim > 0, "a fixed array needs a size");
    static_assert(!std::is_same_v<E, DWORD>,
                  "a DWORD member is ambiguous: PROPERTY_BOOL for a UBOOL, PROPERTY_INT for a 32-bit number");
    if (IsCreating()) GloamCreateProperty<E>(Base, Base.Owner, Name, Flags, Dim, Base.Owner);
    if (IsLinking()) Base.LinkProperty(Name, reinterpret_cast<BYTE*>(&(LinkTarget()->*Member)) - Base.LinkContainer);
  }

  // A 32-bit integer member of another type (DWORD), reflected as an int.
  template <class C, class M> void IntProperty(const TCHAR* Name, M C::*Member, QWORD Flags = 0) {
    static_assert(std::is_base_of_v<C, T>, "the member belongs to another class");
    using E = std::remove_all_extents_t<M>;
    static_assert(std::is_integral_v<E> && sizeof(E) == 4 && std::rank_v<M> <= 1, "PROPERTY_INT is for 32-bit integers");
    constexpr INT Dim = std::rank_v<M> == 1 ? (INT)std::extent_v<M> : 1;
    if (IsCreating()) {
      Base.NewProperty(UIntProperty::StaticClass(), Base.Owner, Name, Flags, Dim, 4, GloamTypeId<E>(), Base.Owner);
    }
    if (IsLinking()) Base.LinkProperty(Name, reinterpret_cast<BYTE*>(&(LinkTarget()->*Member)) - Base.LinkContainer);
  }

  void BoolProperty(const TCHAR* Name, UBOOL (*Get)(void*), void (*Set)(void*, UBOOL), QWORD Flags = 0) {
    if (IsCreating()) {
      Base.NewProperty(UBoolProperty::StaticClass(), Base.Owner, Name, Flags, 1, (INT)sizeof(BITFIELD),
                       GloamTypeId<UBOOL>(), Base.Owner);
    }
    if (IsLinking()) Base.LinkBool(Name, static_cast<void*>(LinkTarget()), Get, Set);
  }

  // O is only declared here: the member's type is spelled out, and the class found by name.
  template <class O, class C, class M>
  void ForwardProperty(const TCHAR* Name, const TCHAR* ClassCppName, M C::*Member, QWORD Flags = 0) {
    static_assert(std::is_base_of_v<C, T>, "the member belongs to another class");
    constexpr bool bArray = std::is_same_v<M, TArray<O*>>;
    static_assert(std::is_same_v<M, O*> || bArray, "PROPERTY_FORWARD is for a pointer to the class or an array of them");
    if (IsCreating()) {
      UObjectProperty* Object;
      if constexpr (bArray) {
        auto* Array = static_cast<UArrayProperty*>(Base.NewProperty(UArrayProperty::StaticClass(), Base.Owner, Name, Flags,
                                                                    1, (INT)sizeof(M), GloamTypeId<M>(), Base.Owner));
        Object = static_cast<UObjectProperty*>(Base.NewProperty(UObjectProperty::StaticClass(), Array, Name,
                                                                Flags & ~CPF_ParmFlags, 1, (INT)sizeof(O*),
                                                                GloamTypeId<O*>(), nullptr, 0));
        Array->Inner = Object;
        Array->Ops = &PropPrivate::TArrayOps<O*>::Ops;
      } else {
        Object = static_cast<UObjectProperty*>(Base.NewProperty(UObjectProperty::StaticClass(), Base.Owner, Name, Flags,
                                                                1, (INT)sizeof(M), GloamTypeId<M>(), Base.Owner));
      }
      Object->PropertyClass = Base.FindForwardClass(Name, ClassCppName);
    }
    if (IsLinking()) Base.LinkProperty(Name, reinterpret_cast<BYTE*>(&(LinkTarget()->*Member)) - Base.LinkContainer);
  }

  template <class TEnum, class C> void EnumProperty(const TCHAR* Name, BYTE C::*Member, QWORD Flags = 0) {
    static_assert(PropPrivate::CScriptEnum<TEnum>, "the enum lacks DECLARE_ENUM");
    Property(Name, Member, Flags);
    if (IsCreating()) LastChild<UByteProperty>()->Enum = TEnumTraits<TEnum>::StaticEnum();
  }

  template <class TMeta, class C, class M> void ClassProperty(const TCHAR* Name, M C::*Member, QWORD Flags = 0) {
    static_assert(std::is_same_v<std::remove_all_extents_t<M>, UClass*>, "PROPERTY_CLASS is for UClass* members");
    Property(Name, Member, Flags);
    if (IsCreating()) LastChild<UClassProperty>()->MetaClass = TMeta::StaticClass();
  }

  template <class Signature> void Event(const TCHAR* Name, const TCHAR* ParmNames, DWORD Flags) {
    if (IsCreating()) BuildFunction(Name, ParmNames, Flags, nullptr, static_cast<Signature*>(nullptr));
  }

  template <auto Method> void Native(const TCHAR* Name, const TCHAR* ParmNames, FNativeFunction Exec, DWORD Flags = 0) {
    using Traits = ScriptPrivate::TMethodTraits<decltype(Method)>;
    if constexpr (!Traits::bStatic) {
      static_assert(std::is_base_of_v<typename Traits::Class, T>, "the native belongs to another class");
    }
    const DWORD NativeFlags = FUNC_Native | FUNC_Final | (Traits::bStatic ? (DWORD)FUNC_Static : 0u);
    if (IsCreating())
      BuildFunction(Name, ParmNames, Flags | NativeFlags, Exec, static_cast<typename Traits::Signature*>(nullptr));
  }

  void Config(const TCHAR* ConfigName) {
    if (IsCreating()) Base.SetConfigName(ConfigName);
  }

  template <class I> void Implements() {
    static_assert(std::is_base_of_v<I, T>, "the class does not derive from that native interface");
    if (IsCreating()) {
      Base.AddInterface(I::UClassType::StaticClass(),
                        [](UObject* Object) -> void* { return static_cast<I*>(static_cast<T*>(Object)); });
    }
  }

  template <class S> void InnerStruct(const TCHAR* Name) {
    static_assert(PropPrivate::CScriptStruct<S>, "the struct lacks DECLARE_STRUCT");
    if (IsCreating()) Base.NewInnerStruct(Name, TStructTraits<S>::StaticStruct());
  }

  // A struct serialised by its own operator<<.
  void NativeSerialize() {
    if (IsCreating()) Base.SetNativeSerializer([](FArchive& Ar, void* Value) { Ar << *static_cast<T*>(Value); });
  }

private:
  template <class P> P* LastChild() const { return static_cast<P*>(Base.Owner->GetChildren().Last()); }

  template <class R, class... A>
  void BuildFunction(const TCHAR* Name, const TCHAR* ParmNames, DWORD Flags, FNativeFunction Native, R (*)(A...)) {
    BuildFunctionImpl<R, A...>(Name, ParmNames, Flags, Native, std::index_sequence_for<A...>{});
  }
  template <class R, class... A, SIZE_T... I>
  void BuildFunctionImpl(const TCHAR* Name, const TCHAR* ParmNames, DWORD Flags, FNativeFunction Native,
                         std::index_sequence<I...>) {
    using Layout = ScriptPrivate::TParmsLayout<R, A...>;
    static_assert(!std::is_reference_v<R>, "script functions return values, not references");
    constexpr bool bHasOut = (ScriptPrivate::IsOutParm<A> || ... || false);
    UFunction* Function = Base.NewFunction(Name, Flags | (bHasOut ? (DWORD)FUNC_HasOutParms : 0u));
    const TArray<FString> Names = Base.ParseParmNames(Name, ParmNames, (INT)sizeof...(A));
    (AddParm<typename ScriptPrivate::TNth<I, A...>::Type>(Function, Names[(INT)I], Layout::template Offset<I>()), ...);
    if constexpr (!std::is_void_v<R>) {
      GloamCreateProperty<R>(Base, Function, TEXT("ReturnValue"), CPF_Parm | CPF_OutParm | CPF_ReturnParm, 1, Function,
                             Layout::ReturnOffset);
    }
    Base.FinishFunction(Function, Layout::Size, Layout::Alignment, Layout::ReturnOffset, Native);
  }
  template <class P> void AddParm(UFunction* Function, const FString& Name, INT Offset) {
    using S = ScriptPrivate::TParmStorage<P>;
    const QWORD Flags = CPF_Parm | (ScriptPrivate::IsOutParm<P> ? (QWORD)CPF_OutParm : 0ull) |
                        (std::is_const_v<std::remove_reference_t<P>> ? (QWORD)CPF_Const : 0ull);
    GloamCreateProperty<S>(Base, Function, *Name, Flags, 1, Function, Offset);
  }

  FMemberBuilder& Base;
};

// ----------------------------------------------------------------------------------------------
// The member list macros (R is the list's builder).

#define PROPERTY(Name, ...) R.Property(TEXT(#Name), &ThisClass::Name __VA_OPT__(, ) __VA_ARGS__)

#define PROPERTY_BOOL(Name, ...)                                                                      \
  R.BoolProperty(                                                                                     \
      TEXT(#Name),                                                                                    \
      [](void* O) -> UBOOL {                                                                          \
        static_assert(std::is_same_v<decltype(ThisClass::Name), BITFIELD>,                           \
                      "PROPERTY_BOOL is for BITFIELD and UBOOL members");                            \
        return static_cast<ThisClass*>(O)->Name ? TRUE : FALSE;                                       \
      },                                                                                              \
      [](void* O, UBOOL bValue) { static_cast<ThisClass*>(O)->Name = bValue ? 1 : 0; } __VA_OPT__(, ) \
          __VA_ARGS__)

#define PROPERTY_INT(Name, ...) R.IntProperty(TEXT(#Name), &ThisClass::Name __VA_OPT__(, ) __VA_ARGS__)
#define PROPERTY_ENUM(Name, TEnum, ...) R.EnumProperty<TEnum>(TEXT(#Name), &ThisClass::Name __VA_OPT__(, ) __VA_ARGS__)
#define PROPERTY_CLASS(Name, TMetaClass, ...) \
  R.ClassProperty<TMetaClass>(TEXT(#Name), &ThisClass::Name __VA_OPT__(, ) __VA_ARGS__)

#define PROPERTY_FORWARD(Name, TClass, ...) \
  R.ForwardProperty<class TClass>(TEXT(#Name), TEXT(#TClass), &ThisClass::Name __VA_OPT__(, ) __VA_ARGS__)

#define NATIVE(Name, ...) \
  R.Native<&ThisClass::Name>(TEXT(#Name), ThisClass::Name##_ParmNames(), &ThisClass::exec##Name __VA_OPT__(, ) __VA_ARGS__)

#define DELEGATE(Name, ...)                                                                              \
  PROPERTY(__##Name##__Delegate __VA_OPT__(, ) __VA_ARGS__);                                             \
  R.Event<ThisClass::delegate##Name##_Signature>(TEXT(#Name), ThisClass::delegate##Name##_ParmNames(),   \
                                                 FUNC_Delegate)

#define INNER_STRUCT(Name, TStruct) R.InnerStruct<TStruct>(TEXT(#Name))
#define CONFIG(Name) R.Config(TEXT(#Name))
#define IMPLEMENTS(TNativeInterface) R.Implements<TNativeInterface>()
#define NATIVE_SERIALIZE() R.NativeSerialize()
