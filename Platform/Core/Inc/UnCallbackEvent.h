// Numbered notifications the engine and the editor send to whoever registered for a number (the
// editor's callbacks: a map changed, an object changed, ...). A receiver implements the device
// interface and registers per number; it removes its registrations before it goes. Game thread
// only.
#pragma once

#include "CoreTypes.h"
#include "UnArray.h"

class UObject;

// The receiving side. The overload with the sender's argument kind is called.
class FCallbackEventDevice {
public:
  virtual ~FCallbackEventDevice() = default;
  virtual void Send(INT /*InType*/) {}
  virtual void Send(INT /*InType*/, DWORD /*InFlag*/) {}
  virtual void Send(INT /*InType*/, UObject* /*InObject*/) {}
};

class FCallbackEventObserver {
public:
  // Once per number and device (a second registration changes nothing).
  void Register(INT InType, FCallbackEventDevice* Device);
  void Unregister(INT InType, FCallbackEventDevice* Device);
  void UnregisterAll(FCallbackEventDevice* Device);
  UBOOL IsRegistered(INT InType, const FCallbackEventDevice* Device) const;

  // To every device registered for the number, in registration order; a device that registers
  // or unregisters while it is called changes the next send (a device unregistered before its
  // turn is not called).
  void Send(INT InType);
  void Send(INT InType, DWORD InFlag);
  void Send(INT InType, UObject* InObject);

private:
  struct FRegistration {
    INT Type;
    FCallbackEventDevice* Device;
  };
  TArray<FRegistration> Registrations;
  template <class F> void ForEach(INT InType, F&& Call);
};

extern FCallbackEventObserver GCallbackEvent;
