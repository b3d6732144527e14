// Interfaces: a UInterface class (the script side, for reflection) paired with an I-prefixed
// native interface that implementing classes derive from beside their object base.
//
//   class UGloamUsableInterface : public UInterface {
//     DECLARE_INTERFACE_CLASS(UGloamUsableInterface, UInterface, GloamGame, IGloamUsable)
//   };
//   class IGloamUsable {
//     DECLARE_NATIVE_INTERFACE(IGloamUsable, UGloamUsableInterface)
//     virtual UBOOL CanUse(AActor* User) PURE_VIRTUAL(IGloamUsable::CanUse, return FALSE;)
//     SCRIPT_EVENT(void, OnUsed, (AActor* User))  // registered with the interface class
//   };
//   class AGloamDoor : public AActor, public IGloamUsable { DECLARE_CLASS(...) ... };
//   IMPLEMENT_CLASS(AGloamDoor) { IMPLEMENTS(IGloamUsable); ... }
//
// InterfaceCast<IGloamUsable>(Object) then gives the native part, or null.
#pragma once

#include "CoreTypes.h"
#include "UnErrors.h"
#include "UnObjBase.h"
#include "UnObject.h"

class UInterface : public UObject {
  DECLARE_CLASS(UInterface, UObject, CLASS_Interface | CLASS_Abstract, Core)
};

// The first thing in an interface class's body.
#define DECLARE_INTERFACE_CLASS(TClass, TSuperClass, TPackage, TNativeInterface)      \
  DECLARE_CLASS(TClass, TSuperClass, CLASS_Interface | CLASS_Abstract, TPackage)      \
  typedef class TNativeInterface NativeInterfaceType;

// The first thing in a native interface's body.
#define DECLARE_NATIVE_INTERFACE(TNativeInterface, TClass) \
public:                                                    \
  GLOAM_DECLARE_EVENT_LIST()                               \
  template <class> friend struct TNativeClassOps;          \
  typedef TClass UClassType;                               \
  typedef TNativeInterface ThisClass;                      \
  virtual ~TNativeInterface() = default;

// The object's native part for interface I, or null.
template <class I> I* InterfaceCast(UObject* Object) {
  return Object ? static_cast<I*>(Object->GetInterfaceAddress(I::UClassType::StaticClass())) : nullptr;
}
template <class I> const I* InterfaceCast(const UObject* Object) {
  return InterfaceCast<I>(const_cast<UObject*>(Object));
}

// An object and its native part for an interface, as interface properties hold them.
class FScriptInterface {
public:
  FScriptInterface() = default;
  FScriptInterface(UObject* InObject, void* InInterface) : ObjectPointer(InObject), InterfacePointer(InInterface) {}

  UObject* GetObject() const { return ObjectPointer; }
  void* GetInterface() const { return InterfacePointer; }
  void SetObject(UObject* InObject) { ObjectPointer = InObject; }
  void SetInterface(void* InInterface) { InterfacePointer = InInterface; }
  explicit operator bool() const { return ObjectPointer != nullptr; }
  friend bool operator==(const FScriptInterface& A, const FScriptInterface& B) {
    return A.ObjectPointer == B.ObjectPointer;
  }
  UObject*& GetObjectRef() { return ObjectPointer; }

private:
  UObject* ObjectPointer = nullptr;
  void* InterfacePointer = nullptr;
};

template <class I> class TScriptInterface : public FScriptInterface {
public:
  TScriptInterface() = default;
  // The object, with its native part for I (null when it does not implement I).
  TScriptInterface(UObject* InObject) : FScriptInterface(InObject, InterfaceCast<I>(InObject)) {}
  TScriptInterface& operator=(UObject* InObject) {
    SetObject(InObject);
    SetInterface(InterfaceCast<I>(InObject));
    return *this;
  }
  I* operator->() const { return static_cast<I*>(GetInterface()); }
  I& operator*() const { return *static_cast<I*>(GetInterface()); }
};
static_assert(sizeof(TScriptInterface<UObject>) == sizeof(FScriptInterface), "interface values share one layout");
