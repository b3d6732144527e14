// The script bridge: ProcessEvent, delegates, the native table, handlers and parameter blocks.
#include "UnScript.h"

#include "UnArchive.h"
#include "UnClass.h"
#include "UnErrors.h"
#include "UnMem.h"
#include "UnTemplate.h"
#include "UnObjPrivate.h"
#include "UnOutputDevice.h"
#include "UnProp.h"
#include "UnScriptHandlers.h"

#include <unordered_map>
#include <utility>

namespace {

// Key of both tables below. First is only compared and hashed, never dereferenced, so it can hold
// a class pointer or a packed name.
struct FPairKey {
  const void* First;
  QWORD Second;
  bool operator==(const FPairKey&) const = default;
};
struct FPairKeyHash {
  size_t operator()(const FPairKey& Key) const {
    // Multiplying one half first makes the two halves count differently. With a plain xor, equal
    // hashes of First and Second would cancel to 0.
    return std::hash<const void*>()(Key.First) ^ (std::hash<QWORD>()(Key.Second) * 0x9E3779B97F4A7C15ull);
  }
};
// Packs a name into 64 bits, index above number: index 5 with number 2 gives 0x0000000500000002.
// The casts to DWORD keep a negative number from sign-extending over the index.
QWORD NameKey(FName Name) { return ((QWORD)(DWORD)Name.GetIndex() << 32) | (DWORD)Name.GetNumber(); }

// Natives by (class name, function name); handlers by (class, function name).
std::unordered_map<FPairKey, FNativeFunction, FPairKeyHash>& Natives() {
  // Built on first use and never deleted, so it can be used from other static initialisers and
  // during shutdown, whatever order they run in. Handlers() does the same.
  static auto* Table = new std::unordered_map<FPairKey, FNativeFunction, FPairKeyHash>;
  return *Table;
}
std::unordered_map<FPairKey, FScriptHandler, FPairKeyHash>& Handlers() {
  static auto* Table = new std::unordered_map<FPairKey, FScriptHandler, FPairKeyHash>;
  return *Table;
}

// Name indices stand in for the class names: the table lives as long as the names.
FPairKey NativeKey(FName ClassName, FName FunctionName) {
  return {reinterpret_cast<const void*>((UPTRINT)NameKey(ClassName)), NameKey(FunctionName)};
}

}  // namespace

// ----------------------------------------------------------------------------------------------
// Delegates.

FString FScriptDelegate::ToString() const {
  // A delegate missing either half prints as "None"; otherwise the form is the object's path, a
  // dot and the function name.
  if (!Object || FunctionName.IsNone()) return FString("None");
  return Object->GetPathName() + "." + FunctionName.ToString();
}

// The object goes before the name in both directions, so this order is part of the stored format.
FArchive& operator<<(FArchive& Ar, FScriptDelegate& D) { return Ar << D.Object << D.FunctionName; }

// ----------------------------------------------------------------------------------------------
// Natives.

namespace {
// Starts above 0, the version of nothing worked out yet.
DWORD GScriptBindingsVersion = 1;
}  // namespace

DWORD GetScriptBindingsVersion() { return GScriptBindingsVersion; }

void NoteScriptBindingsChanged() {
  // On wrapping round, 0 is skipped because it is reserved for "nothing worked out yet".
  if (++GScriptBindingsVersion == 0) GScriptBindingsVersion = 1;
}

// Stores the native under the class's name, where FindNativeFunction can look it up, and also
// patches matching functions the class already lists. Registering the same pair again replaces the
// earlier entry.
void RegisterNativeFunction(UClass* Class, FName FunctionName, FNativeFunction Func) {
  check(Class && Func);
  NoteScriptBindingsChanged();
  Natives()[NativeKey(Class->GetFName(), FunctionName)] = Func;
  for (UField* Field : Class->GetChildren()) {
    UFunction* Function = Cast<UFunction>(Field);
    if (Function && Function->GetFName() == FunctionName) {
      Function->Func = Func;
      // ProcessEvent decides by Func alone; the flag is set with it so that the two agree.
      Function->FunctionFlags |= FUNC_Native;
    }
  }
}

FNativeFunction FindNativeFunction(FName ClassName, FName FunctionName) {
  auto It = Natives().find(NativeKey(ClassName, FunctionName));
  return It == Natives().end() ? nullptr : It->second;
}

// ----------------------------------------------------------------------------------------------
// Frames.

void* FFrame::StepParmRaw(const void* TypeId, SIZE_T Size) {
  INT Seen = 0;
  for (UField* Field : Node->GetChildren()) {
    UProperty* Property = Cast<UProperty>(Field);
    if (!Property || !Property->HasAnyPropertyFlags(CPF_Parm) || Property->HasAnyPropertyFlags(CPF_ReturnParm)) continue;
    if (Seen++ < NextParm) continue;
    ++NextParm;
    // A property that records its C++ type must match it exactly. One that doesn't is only
    // compared by element size, so two types of equal size pass.
    checkf(Property->CppType ? Property->CppType == TypeId : Property->ElementSize == (INT)Size,
           "%s: parameter %s is read as another type", *Node->GetName(), *Property->GetName());
    return Property->ContainerPtrToValuePtr(Locals);
  }
  appErrorf("%s: more parameters read than it has", *Node->GetName());
}

// Catches a native that read too few parameters; reading too many already fails in StepParmRaw.
// Both must skip the same properties or the counts would disagree.
void FFrame::Finish() const {
  INT Count = 0;
  for (UField* Field : Node->GetChildren()) {
    const UProperty* Property = Cast<UProperty>(Field);
    if (Property && Property->HasAnyPropertyFlags(CPF_Parm) && !Property->HasAnyPropertyFlags(CPF_ReturnParm)) ++Count;
  }
  checkf(NextParm == Count, "%s: %d of its %d parameters were read", *Node->GetName(), NextParm, Count);
}

// ----------------------------------------------------------------------------------------------
// Calls.

UFunction* UObject::FindFunction(FName InName) const { return Class ? Class->FindFunctionByName(InName) : nullptr; }

UFunction* UObject::FindFunctionChecked(FName InName) const {
  UFunction* Function = FindFunction(InName);
  if (!Function) appErrorf("Failed to find function %s in %s", *InName.ToString(), *GetFullName());
  return Function;
}

// Runs a function on this object, with Parms holding the arguments and the result. A native body
// comes first, then the nearest handler found through the class chain.
void UObject::ProcessEvent(UFunction* Function, void* Parms, void* /*UnusedResult*/) {
  CheckObjectThread();
  if (!Function) return;
  if (Function->Func) {
    UClass* Owner = Function->GetOwnerClass();
    // The native body gets this object as its context, so it must be of the owning class or
    // implement it as an interface. Static functions do not depend on the object and are exempt.
    checkf(Function->HasAnyFunctionFlags(FUNC_Static) || !Owner || IsA(Owner) || Class->ImplementsInterface(Owner),
           "%s is called on %s, which is not a %s", *Function->GetName(), *GetFullName(), *GetNameSafe(Owner));
    FFrame Stack(this, Function, Parms);
    // The result is written into the caller's own block, at the function's return offset; null
    // tells the native that there is no return value.
    BYTE* Result = Function->ReturnValueOffset != INDEX_NONE ? static_cast<BYTE*>(Parms) + Function->ReturnValueOffset : nullptr;
    Function->Func(this, Stack, Result);
    return;
  }
  if (const FScriptHandler* Found = FindScriptHandler(this, Function)) {
    // A copy: the handler may unregister itself.
    const FScriptHandler Handler = *Found;
    FScriptCallContext Call(this, Function, Parms);
    Handler(Call);
  }
  // Nobody implements it: the block stays as the caller made it.
}

// Calls what the delegate is bound to, or this object's function of the delegate's own name when
// it is unbound or null. If neither resolves, nothing is called and Parms stays as it was.
void UObject::ProcessDelegate(FName DelegateName, const FScriptDelegate* Delegate, void* Parms) {
  const FScriptDelegate Unbound;
  UFunction* Signature = FindFunction(DelegateName);
  UObject* Target = nullptr;
  UFunction* Function = nullptr;
  if (!ScriptPrivate::ResolveDelegate(this, DelegateName, Delegate ? *Delegate : Unbound,
                                      Signature ? Signature->ParmsSize : INDEX_NONE, Target, Function)) {
    return;
  }
  Target->ProcessEvent(Function, Parms);
}

namespace ScriptPrivate {

// Looks up an event whose caller passes a block of a fixed size. A missing function or a different
// size stops here, before ProcessEvent treats the block as the function's own layout.
UFunction* FindEventFunction(UObject* Self, FName EventName, INT ExpectedParmsSize) {
  checkf(Self, "The script event %s is called on no object", *EventName.ToString());
  UFunction* Function = Self->FindFunction(EventName);
  checkf(Function, "%s has no script function %s: is it missing from its class's member list?", *Self->GetFullName(),
         *EventName.ToString());
  checkf(Function->ParmsSize == ExpectedParmsSize, "%s: %s takes a parameter block of %d bytes, not %d",
         *Self->GetClass()->GetName(), *EventName.ToString(), Function->ParmsSize, ExpectedParmsSize);
  return Function;
}

// Finds the object and function a delegate call should reach. The outputs may already be set when
// this returns FALSE, so use them only after TRUE.
UBOOL ResolveDelegate(UObject* Self, FName DelegateName, const FScriptDelegate& Delegate, INT ExpectedParmsSize,
                      UObject*& OutTarget, UFunction*& OutFunction) {
  if (Delegate.IsBound()) {
    OutTarget = Delegate.Object;
    OutFunction = OutTarget->FindFunction(Delegate.FunctionName);
    // A bound delegate whose function is missing warns and gives up; it does not fall back to the
    // default on Self. An unbound one with no default fails silently, as that is an ordinary
    // state.
    if (!OutFunction) {
      debugf(NAME_Warning, "The delegate %s is bound to %s, which has no such function", *DelegateName.ToString(),
             *Delegate.ToString());
      return FALSE;
    }
  } else {
    OutTarget = Self;
    OutFunction = Self ? Self->FindFunction(DelegateName) : nullptr;
    if (!OutFunction) return FALSE;
  }
  // Parms goes to the target as raw memory, so a function with a block of another size must not
  // get it. Only the size is compared, not the parameter types.
  if (ExpectedParmsSize != INDEX_NONE && OutFunction->ParmsSize != ExpectedParmsSize) {
    debugf(NAME_Warning, "The delegate %s is bound to %s, which takes other parameters", *DelegateName.ToString(),
           *OutFunction->GetPathName());
    return FALSE;
  }
  return TRUE;
}

}  // namespace ScriptPrivate

// ----------------------------------------------------------------------------------------------
// Handlers.

UProperty* FScriptCallContext::FindParmChecked(const TCHAR* Name) const {
  UProperty* Property = Function->FindParm(FName(Name, FNAME_Find));
  checkf(Property, "%s has no parameter %s", *Function->GetName(), Name);
  return Property;
}

UProperty* FScriptCallContext::ReturnPropertyChecked() const {
  UProperty* Property = Function->GetReturnProperty();
  checkf(Property, "%s returns nothing", *Function->GetName());
  return Property;
}

UBOOL RegisterScriptHandler(UClass* Class, FName FunctionName, FScriptHandler Handler) {
  UFunction* Function = Class ? Class->FindFunctionByName(FunctionName) : nullptr;
  if (!Function || !Handler) {
    debugf(NAME_Error, "No script handler for %s.%s: %s", *GetNameSafe(Class), *FunctionName.ToString(),
           Handler ? "the class has no such function" : "the handler is empty");
    return FALSE;
  }
  // ProcessEvent tries Func before any handler, so a handler for a native function would never
  // run.
  if (Function->Func) {
    debugf(NAME_Error, "No script handler for %s.%s: it has a native body", *Class->GetName(), *FunctionName.ToString());
    return FALSE;
  }
  // The key uses the class given here, not the one that declares the function. A handler
  // registered for a subclass therefore takes precedence over its parent's for objects of that
  // subclass.
  Handlers()[{Class, NameKey(FunctionName)}] = std::move(Handler);
  NoteScriptBindingsChanged();
  return TRUE;
}

UBOOL UnregisterScriptHandler(UClass* Class, FName FunctionName) {
  // The version moves even when there was no handler to remove, which at worst makes its users
  // work things out again.
  NoteScriptBindingsChanged();
  return Handlers().erase({Class, NameKey(FunctionName)}) > 0;
}

// Searches from the object's class up through its parents, so the most derived handler wins. The
// pointer leads into the table and dies when that entry is erased, which is why ProcessEvent
// copies the handler before calling it.
const FScriptHandler* FindScriptHandler(const UObject* Object, const UFunction* Function) {
  auto& Table = Handlers();
  if (Table.empty() || !Object) return nullptr;
  const QWORD Key = NameKey(Function->GetFName());
  for (const UClass* C = Object->GetClass(); C; C = C->GetSuperClass()) {
    auto It = Table.find({C, Key});
    if (It != Table.end()) return &It->second;
  }
  return nullptr;
}

FScriptParms::FScriptParms(UFunction* InFunction) : Function(InFunction) {
  check(Function);
  // A function without parameters still gets one byte, so Data is a real block. The alignment is
  // at least 16 and rises if the function needs more.
  Data = static_cast<BYTE*>(appMalloc((SIZE_T)Max(Function->ParmsSize, 1), (DWORD)Max(Function->GetMinAlignment(), 16)));
  Function->InitializeParms(Data);
}

FScriptParms::~FScriptParms() {
  // The values must be destroyed while the memory is still there, undoing InitializeParms, before
  // the block is freed.
  Function->DestroyParms(Data);
  appFree(Data);
}
