// The script bridge: script events and natives declared beside a class, their parameter blocks,
// the exec thunks, script delegates and the table of native functions.
//
// In a class body:
//
//   SCRIPT_NATIVE(INT, GetScore, (FLOAT Scale, const FString& Tag))
//     declares the virtual `INT GetScore(FLOAT Scale, const FString& Tag)` (define it as usual)
//     and its exec thunk `execGetScore`, which unpacks a parameter block and calls the virtual,
//     so overrides are reached. Register it with NATIVE(GetScore) in IMPLEMENT_CLASS.
//   SCRIPT_STATIC_NATIVE(UBOOL, ParseChannel, (const FString& Text, INT& Channel))
//     the same for a static native.
//   SCRIPT_EVENT(void, Landed, (FVector HitNormal, AActor* FloorActor))
//     declares `eventLanded(HitNormal, FloorActor)`, which calls the script function Landed
//     through ProcessEvent; the event registers itself with the class's members, after the
//     member list. Nobody implementing it leaves the return value and out parameters as they
//     were passed.
//   SCRIPT_DELEGATE(void, OnDone, (INT Result))
//     declares the delegate member `__OnDone__Delegate` and `delegateOnDone(Result)`;
//     register both with DELEGATE(OnDone).
//
// Parameters: `T` and `const T&` are inputs, `T&` an out parameter (copied back), a non-void
// return the "ReturnValue" parameter. Parameter types are those of properties (INT, FLOAT,
// BYTE, UBOOL, FName, FString, object pointers, script structs, TArray, ...). A block holds the
// parameters in order, each at its alignment, then the return value.
#pragma once

#include "CoreTypes.h"
#include "UnName.h"
#include "UnObjBase.h"
#include "UnObject.h"
#include "UnString.h"

#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

// A bound script delegate: a function, by name, of an object.
struct FScriptDelegate {
  UObject* Object = nullptr;
  FName FunctionName;

  FScriptDelegate() = default;
  FScriptDelegate(UObject* InObject, FName InFunctionName) : Object(InObject), FunctionName(InFunctionName) {}
  // Bound to a live object (not pending kill).
  UBOOL IsBound() const { return Object && !Object->IsPendingKill() && !FunctionName.IsNone(); }
  void Bind(UObject* InObject, FName InFunctionName) {
    Object = InObject;
    FunctionName = InFunctionName;
  }
  void Unbind() {
    Object = nullptr;
    FunctionName = FName();
  }
  // "ObjectPath.FunctionName", or "None".
  FString ToString() const;
  friend bool operator==(const FScriptDelegate& A, const FScriptDelegate& B) {
    return A.Object == B.Object && A.FunctionName == B.FunctionName;
  }
  friend FArchive& operator<<(FArchive& Ar, FScriptDelegate& D);
};

// What a native body reads its parameters from: the function, the object, the block.
struct FFrame {
  UFunction* Node;
  UObject* Object;
  BYTE* Locals;

  FFrame(UObject* InObject, UFunction* InNode, void* InLocals)
      : Node(InNode), Object(InObject), Locals(static_cast<BYTE*>(InLocals)) {}
  // The next parameter's value in the block, for hand-written bodies (P_GET_...). A type that
  // does not match the parameter is a fatal error.
  template <class T> T& StepParm() { return *static_cast<T*>(StepParmRaw(GloamTypeId<T>(), sizeof(T))); }
  // Every parameter was read.
  void Finish() const;

private:
  void* StepParmRaw(const void* TypeId, SIZE_T Size);
  INT NextParm = 0;
};

#define P_GET_INT(Var) INT Var = Stack.StepParm<INT>();
#define P_GET_INT_REF(Var) INT& Var = Stack.StepParm<INT>();
#define P_GET_FLOAT(Var) FLOAT Var = Stack.StepParm<FLOAT>();
#define P_GET_FLOAT_REF(Var) FLOAT& Var = Stack.StepParm<FLOAT>();
#define P_GET_BYTE(Var) BYTE Var = Stack.StepParm<BYTE>();
#define P_GET_UBOOL(Var) UBOOL Var = Stack.StepParm<UBOOL>();
#define P_GET_UBOOL_REF(Var) UBOOL& Var = Stack.StepParm<UBOOL>();
#define P_GET_NAME(Var) FName Var = Stack.StepParm<FName>();
#define P_GET_STR(Var) FString Var = Stack.StepParm<FString>();
#define P_GET_STR_REF(Var) FString& Var = Stack.StepParm<FString>();
#define P_GET_OBJECT(Type, Var) Type* Var = Stack.StepParm<Type*>();
#define P_GET_STRUCT(Type, Var) Type Var = Stack.StepParm<Type>();
#define P_GET_STRUCT_REF(Type, Var) Type& Var = Stack.StepParm<Type>();
#define P_GET_TARRAY(Type, Var) TArray<Type> Var = Stack.StepParm<TArray<Type>>();
#define P_GET_TARRAY_REF(Type, Var) TArray<Type>& Var = Stack.StepParm<TArray<Type>>();
#define P_FINISH Stack.Finish();
// A hand-written native body: DECLARE_FUNCTION(execFoo) in the class, defined with
// IMPLEMENT_FUNCTION(UFoo, execFoo) { P_GET_INT(A); P_FINISH; *(INT*)Result = Foo(A); }
#define DECLARE_FUNCTION(Func) static void Func(UObject* Context, FFrame& Stack, RESULT_DECL)
#define IMPLEMENT_FUNCTION(TClass, Func) void TClass::Func([[maybe_unused]] UObject* Context, FFrame& Stack, [[maybe_unused]] RESULT_DECL)

// The table of native functions, one per (class name, function name). The class's NATIVE
// entries fill it at registration; a body registered later replaces the function's.
void RegisterNativeFunction(UClass* Class, FName FunctionName, FNativeFunction Func);
FNativeFunction FindNativeFunction(FName ClassName, FName FunctionName);

// ----------------------------------------------------------------------------------------------
// Parameter blocks from C++ signatures.

namespace ScriptPrivate {

template <class T> using TParmStorage = std::remove_cv_t<std::remove_reference_t<T>>;
template <class T>
inline constexpr bool IsOutParm = std::is_lvalue_reference_v<T> && !std::is_const_v<std::remove_reference_t<T>>;

template <class T> struct TParmInfo {
  static constexpr SIZE_T Size = sizeof(T);
  static constexpr SIZE_T Align = alignof(T);
};
template <> struct TParmInfo<void> {
  static constexpr SIZE_T Size = 0;
  static constexpr SIZE_T Align = 1;
};

template <SIZE_T I, class... T> struct TNth;
template <class First, class... Rest> struct TNth<0, First, Rest...> {
  using Type = First;
};
template <SIZE_T I, class First, class... Rest> struct TNth<I, First, Rest...> {
  using Type = typename TNth<I - 1, Rest...>::Type;
};

// Offsets of each parameter and of the return value (last; INDEX_NONE for void), the block's
// size (rounded to its alignment) and alignment.
template <class R, class... A> struct TParmsLayout {
  static constexpr INT NumArgs = (INT)sizeof...(A);
  struct FResult {
    INT Offsets[sizeof...(A) + 1];
    INT Size;
    INT Alignment;
  };
  static constexpr FResult Compute() {
    constexpr SIZE_T Sizes[] = {TParmInfo<TParmStorage<A>>::Size..., TParmInfo<R>::Size};
    constexpr SIZE_T Aligns[] = {TParmInfo<TParmStorage<A>>::Align..., TParmInfo<R>::Align};
    FResult Out{};
    SIZE_T Offset = 0, MaxAlign = 1;
    for (SIZE_T i = 0; i <= sizeof...(A); ++i) {
      if (i == sizeof...(A) && Sizes[i] == 0) {
        Out.Offsets[i] = INDEX_NONE;
        break;
      }
      Offset = (Offset + Aligns[i] - 1) / Aligns[i] * Aligns[i];
      Out.Offsets[i] = (INT)Offset;
      Offset += Sizes[i];
      MaxAlign = Aligns[i] > MaxAlign ? Aligns[i] : MaxAlign;
    }
    Out.Size = (INT)((Offset + MaxAlign - 1) / MaxAlign * MaxAlign);
    Out.Alignment = (INT)MaxAlign;
    return Out;
  }
  static constexpr FResult Value = Compute();
  static constexpr INT Size = Value.Size;
  static constexpr INT Alignment = Value.Alignment;
  static constexpr INT ReturnOffset = Value.Offsets[sizeof...(A)];
  template <SIZE_T I> static constexpr INT Offset() { return Value.Offsets[I]; }
};

// The object behind `this` in an event or delegate wrapper (an interface's object too).
template <class T> UObject* AsObject(T* Self) {
  if constexpr (std::is_base_of_v<UObject, T>) return Self;
  else return dynamic_cast<UObject*>(Self);
}

// The function the wrapper calls: FindFunctionChecked, with the block's size checked against
// the function's, so a redeclared event with another signature is caught.
UFunction* FindEventFunction(UObject* Self, FName EventName, INT ExpectedParmsSize);
// A delegate's target and function: the bound object's function, else Self's default body.
// False when the bound function is missing or takes another block (reported).
UBOOL ResolveDelegate(UObject* Self, FName DelegateName, const FScriptDelegate& Delegate, INT ExpectedParmsSize,
                      UObject*& OutTarget, UFunction*& OutFunction);

template <class Signature> struct TScriptCall;
template <class R, class... A> struct TScriptCall<R(A...)> {
  using Layout = TParmsLayout<R, A...>;

  // Destroys the block's values however the call ends.
  struct FBlock {
    alignas(Layout::Alignment) BYTE Data[Layout::Size > 0 ? Layout::Size : 1];
    bool bConstructed = false;
    FBlock() { std::memset(Data, 0, sizeof(Data)); }
    ~FBlock() {
      if (bConstructed) DestroyAll(std::index_sequence_for<A...>{});
    }
    template <SIZE_T... I> void DestroyAll(std::index_sequence<I...>) {
      (Destroy<TParmStorage<typename TNth<I, A...>::Type>>(Layout::template Offset<I>()), ...);
      if constexpr (!std::is_void_v<R>) Destroy<R>(Layout::ReturnOffset);
    }
    template <class T> void Destroy(INT Offset) { reinterpret_cast<T*>(Data + Offset)->~T(); }
    template <class T> T& At(INT Offset) { return *std::launder(reinterpret_cast<T*>(Data + Offset)); }
  };

  template <SIZE_T... I, class... P> static void Construct(FBlock& Block, std::index_sequence<I...>, P&&... Args) {
    (new (Block.Data + Layout::template Offset<I>())
         TParmStorage<typename TNth<I, A...>::Type>(std::forward<P>(Args)),
     ...);
    if constexpr (!std::is_void_v<R>) new (Block.Data + Layout::ReturnOffset) R();
    Block.bConstructed = true;
  }
  template <SIZE_T... I, class... P> static void CopyOut(FBlock& Block, std::index_sequence<I...>, P&&... Args) {
    (CopyOutOne<typename TNth<I, A...>::Type>(Block, Layout::template Offset<I>(), Args), ...);
  }
  template <class T, class P> static void CopyOutOne(FBlock& Block, INT Offset, P& Arg) {
    if constexpr (IsOutParm<T>) Arg = std::move(Block.template At<TParmStorage<T>>(Offset));
  }

  template <class... P> static R Run(UObject* Target, UFunction* Function, P&&... Args) {
    FBlock Block;
    Construct(Block, std::index_sequence_for<A...>{}, std::forward<P>(Args)...);
    Target->ProcessEvent(Function, Block.Data);
    CopyOut(Block, std::index_sequence_for<A...>{}, Args...);
    if constexpr (!std::is_void_v<R>) return std::move(Block.template At<R>(Layout::ReturnOffset));
  }

  template <class... P> static void CheckArguments() {
    static_assert(sizeof...(P) == sizeof...(A), "wrong number of arguments for this script function");
    static_assert(((!IsOutParm<A> || std::is_lvalue_reference_v<P>) && ...), "an out parameter needs an lvalue");
  }

  template <class... P> static R CallEvent(UObject* Self, FName EventName, P&&... Args) {
    CheckArguments<P...>();
    UFunction* Function = FindEventFunction(Self, EventName, Layout::Size);
    return Run(Self, Function, std::forward<P>(Args)...);
  }

  template <class... P>
  static R CallDelegate(UObject* Self, FName DelegateName, const FScriptDelegate& Delegate, P&&... Args) {
    CheckArguments<P...>();
    UObject* Target = nullptr;
    UFunction* Function = nullptr;
    if (!ResolveDelegate(Self, DelegateName, Delegate, Layout::Size, Target, Function)) {
      if constexpr (!std::is_void_v<R>) return R();
      else return;
    }
    return Run(Target, Function, std::forward<P>(Args)...);
  }
};

template <class F> struct TMethodTraits;
template <class C, class R, class... A> struct TMethodTraits<R (C::*)(A...)> {
  using Class = C;
  using Signature = R(A...);
  static constexpr bool bStatic = false;
};
template <class C, class R, class... A> struct TMethodTraits<R (C::*)(A...) const> {
  using Class = C;
  using Signature = R(A...);
  static constexpr bool bStatic = false;
};
template <class R, class... A> struct TMethodTraits<R (*)(A...)> {
  using Class = void;
  using Signature = R(A...);
  static constexpr bool bStatic = true;
};

template <auto Method, class Signature> struct TNativeThunkImpl;
template <auto Method, class R, class... A> struct TNativeThunkImpl<Method, R(A...)> {
  using Traits = TMethodTraits<decltype(Method)>;
  using Layout = TParmsLayout<R, A...>;

  template <SIZE_T I> static TParmStorage<typename TNth<I, A...>::Type>& Arg(BYTE* Locals) {
    return *std::launder(reinterpret_cast<TParmStorage<typename TNth<I, A...>::Type>*>(Locals + Layout::template Offset<I>()));
  }
  template <SIZE_T... I> static void Invoke(UObject* Context, BYTE* Locals, void* Result, std::index_sequence<I...>) {
    if constexpr (Traits::bStatic) {
      if constexpr (std::is_void_v<R>) Method(Arg<I>(Locals)...);
      else *static_cast<R*>(Result) = Method(Arg<I>(Locals)...);
    } else {
      using C = typename Traits::Class;
      C* Self;
      if constexpr (std::is_base_of_v<UObject, C>) Self = static_cast<C*>(Context);
      else Self = dynamic_cast<C*>(Context);
      if constexpr (std::is_void_v<R>) (Self->*Method)(Arg<I>(Locals)...);
      else *static_cast<R*>(Result) = (Self->*Method)(Arg<I>(Locals)...);
    }
  }
  static void Call(UObject* Context, FFrame& Stack, RESULT_DECL) {
    Invoke(Context, Stack.Locals, Result, std::index_sequence_for<A...>{});
  }
};

}  // namespace ScriptPrivate

// The exec thunk of a native: unpacks the block and calls Method (virtually for members).
template <auto Method>
using TNativeThunk = ScriptPrivate::TNativeThunkImpl<Method, typename ScriptPrivate::TMethodTraits<decltype(Method)>::Signature>;

// A signature's block layout, for callers that build blocks themselves.
template <class Signature> struct TScriptParmsLayout;
template <class R, class... A> struct TScriptParmsLayout<R(A...)> : ScriptPrivate::TParmsLayout<R, A...> {};

// ----------------------------------------------------------------------------------------------
// Declarations inside a class body (see the top of this file).

#define SCRIPT_NATIVE(TReturn, TName, TParams)                                            \
  virtual TReturn TName TParams;                                                          \
  static const TCHAR* TName##_ParmNames() { return TEXT(#TParams); }                      \
  static void exec##TName(UObject* Context, FFrame& Stack, RESULT_DECL) {                 \
    TNativeThunk<&ThisClass::TName>::Call(Context, Stack, Result);                        \
  }

// The same for a native that leaves its object as it is.
#define SCRIPT_CONST_NATIVE(TReturn, TName, TParams)                                      \
  virtual TReturn TName TParams const;                                                    \
  static const TCHAR* TName##_ParmNames() { return TEXT(#TParams); }                      \
  static void exec##TName(UObject* Context, FFrame& Stack, RESULT_DECL) {                 \
    TNativeThunk<&ThisClass::TName>::Call(Context, Stack, Result);                        \
  }

#define SCRIPT_STATIC_NATIVE(TReturn, TName, TParams)                                     \
  static TReturn TName TParams;                                                           \
  static const TCHAR* TName##_ParmNames() { return TEXT(#TParams); }                      \
  static void exec##TName(UObject* Context, FFrame& Stack, RESULT_DECL) {                 \
    TNativeThunk<&ThisClass::TName>::Call(Context, Stack, Result);                        \
  }

#define SCRIPT_EVENT(TReturn, TName, TParams) GLOAM_SCRIPT_EVENT(__COUNTER__, TReturn, TName, TParams)
#define GLOAM_SCRIPT_EVENT(TNumber, TReturn, TName, TParams)                                             \
  typedef TReturn event##TName##_Signature TParams;                                                      \
  static const TCHAR* event##TName##_ParmNames() { return TEXT(#TParams); }                              \
  template <class TBuilder>                                                                              \
  static void GloamRegisterEvent(TBuilder& R, TGloamEventSlot<(TNumber) - GloamEventListStart>) {        \
    R.template Event<event##TName##_Signature>(TEXT(#TName), event##TName##_ParmNames(), FUNC_Event);    \
  }                                                                                                      \
  template <class... ArgTypes> TReturn event##TName(ArgTypes&&... Args) {                                \
    static const FName EventName(TEXT(#TName));                                                          \
    return ScriptPrivate::TScriptCall<event##TName##_Signature>::CallEvent(ScriptPrivate::AsObject(this), \
                                                                           EventName, std::forward<ArgTypes>(Args)...); \
  }

#define SCRIPT_DELEGATE(TReturn, TName, TParams)                                                         \
  FScriptDelegate __##TName##__Delegate;                                                                 \
  typedef TReturn delegate##TName##_Signature TParams;                                                   \
  static const TCHAR* delegate##TName##_ParmNames() { return TEXT(#TParams); }                           \
  template <class... ArgTypes> TReturn delegate##TName(ArgTypes&&... Args) {                             \
    static const FName DelegateName(TEXT(#TName));                                                       \
    return ScriptPrivate::TScriptCall<delegate##TName##_Signature>::CallDelegate(                        \
        ScriptPrivate::AsObject(this), DelegateName, __##TName##__Delegate, std::forward<ArgTypes>(Args)...); \
  }
