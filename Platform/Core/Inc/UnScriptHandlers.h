// Script handlers: bodies that game code or tests give by name to script functions that have
// no native body (events, delegate functions), and parameter blocks built from a function.
//
//   FScopedScriptHandler Handler(AGloamDoor::StaticClass(), FName("OnUsed"),
//                                [](FScriptCallContext& Call) {
//                                  AActor* User = Call.Parm<AActor*>("User");
//                                  Call.ReturnValue<UBOOL>() = TRUE;
//                                });
//
// A handler serves objects of its class and subclasses; for an object, the one registered for
// the most derived class wins. Calling a function nobody implements does nothing.
#pragma once

#include "CoreTypes.h"
#include "UnClass.h"
#include "UnName.h"
#include "UnProp.h"

#include <functional>

// What a handler is given: the object, the function and its parameter block.
class FScriptCallContext {
public:
  FScriptCallContext(UObject* InSelf, UFunction* InFunction, void* InParms)
      : Self(InSelf), Function(InFunction), Parms(static_cast<BYTE*>(InParms)) {}

  UObject* GetSelf() const { return Self; }
  UFunction* GetFunction() const { return Function; }
  BYTE* GetParms() const { return Parms; }
  // A parameter by name, as the type it was declared with; a missing one is a fatal error.
  template <class T> T& Parm(const TCHAR* Name) const { return *FindParmChecked(Name)->ContainerPtrToValuePtr<T>(Parms); }
  template <class T> T& ReturnValue() const { return *ReturnPropertyChecked()->ContainerPtrToValuePtr<T>(Parms); }

private:
  UProperty* FindParmChecked(const TCHAR* Name) const;
  UProperty* ReturnPropertyChecked() const;
  UObject* Self;
  UFunction* Function;
  BYTE* Parms;
};

typedef std::function<void(FScriptCallContext& Call)> FScriptHandler;

// Implements the script function FunctionName (found along Class's supers and interfaces) for
// objects of Class, replacing an earlier handler of that class and name. FALSE, with the error
// reported, when there is no such function or it has a native body.
UBOOL RegisterScriptHandler(UClass* Class, FName FunctionName, FScriptHandler Handler);
UBOOL UnregisterScriptHandler(UClass* Class, FName FunctionName);
// The handler serving Object for Function, or null.
const FScriptHandler* FindScriptHandler(const UObject* Object, const UFunction* Function);
// Moves on whenever a handler or a native body is bound or unbound: what is worked out from them
// (whether an event has anyone to run it) holds until it moves.
DWORD GetScriptBindingsVersion();
void NoteScriptBindingsChanged();

// A handler registered while it lives.
class FScopedScriptHandler {
public:
  FScopedScriptHandler(UClass* InClass, FName InFunctionName, FScriptHandler Handler)
      : Class(InClass), FunctionName(InFunctionName), bRegistered(RegisterScriptHandler(InClass, InFunctionName, std::move(Handler))) {}
  ~FScopedScriptHandler() {
    if (bRegistered) UnregisterScriptHandler(Class, FunctionName);
  }
  FScopedScriptHandler(const FScopedScriptHandler&) = delete;
  FScopedScriptHandler& operator=(const FScopedScriptHandler&) = delete;
  UBOOL IsRegistered() const { return bRegistered; }

private:
  UClass* Class;
  FName FunctionName;
  UBOOL bRegistered;
};

// A parameter block for a function: zero-filled, its parameters constructed, destroyed at the
// end of its life.
class FScriptParms {
public:
  explicit FScriptParms(UFunction* InFunction);
  ~FScriptParms();
  FScriptParms(const FScriptParms&) = delete;
  FScriptParms& operator=(const FScriptParms&) = delete;

  void* GetData() const { return Data; }
  UFunction* GetFunction() const { return Function; }
  template <class T> T& Parm(const TCHAR* Name) const { return FScriptCallContext(nullptr, Function, Data).Parm<T>(Name); }
  template <class T> T& ReturnValue() const { return FScriptCallContext(nullptr, Function, Data).ReturnValue<T>(); }

private:
  UFunction* Function;
  BYTE* Data;
};
