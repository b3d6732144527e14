// The engine's numbered notifications.
#include "UnCallbackEvent.h"

FCallbackEventObserver GCallbackEvent;

void FCallbackEventObserver::Register(INT InType, FCallbackEventDevice* Device) {
  if (Device && !IsRegistered(InType, Device)) Registrations.AddItem(FRegistration{InType, Device});
}

void FCallbackEventObserver::Unregister(INT InType, FCallbackEventDevice* Device) {
  for (INT i = Registrations.Num() - 1; i >= 0; --i) {
    if (Registrations[i].Type == InType && Registrations[i].Device == Device) Registrations.Remove(i);
  }
}

void FCallbackEventObserver::UnregisterAll(FCallbackEventDevice* Device) {
  for (INT i = Registrations.Num() - 1; i >= 0; --i) {
    if (Registrations[i].Device == Device) Registrations.Remove(i);
  }
}

UBOOL FCallbackEventObserver::IsRegistered(INT InType, const FCallbackEventDevice* Device) const {
  for (const FRegistration& Registration : Registrations) {
    if (Registration.Type == InType && Registration.Device == Device) return TRUE;
  }
  return FALSE;
}

template <class F> void FCallbackEventObserver::ForEach(INT InType, F&& Call) {
  // A copy: receivers may register or unregister while they are told. One that unregistered
  // before its turn is not called.
  const TArray<FRegistration> Current = Registrations;
  for (const FRegistration& Registration : Current) {
    if (Registration.Type == InType && IsRegistered(InType, Registration.Device)) Call(Registration.Device);
  }
}

void FCallbackEventObserver::Send(INT InType) {
  ForEach(InType, [InType](FCallbackEventDevice* Device) { Device->Send(InType); });
}

void FCallbackEventObserver::Send(INT InType, DWORD InFlag) {
  ForEach(InType, [InType, InFlag](FCallbackEventDevice* Device) { Device->Send(InType, InFlag); });
}

void FCallbackEventObserver::Send(INT InType, UObject* InObject) {
  ForEach(InType, [InType, InObject](FCallbackEventDevice* Device) { Device->Send(InType, InObject); });
}
