/*
 * Relays a property change to the bound delegate, passing a default name when the change's handle
 * holds no value.
 */
#include "GSOPropertyListener.h"

#include "Data/GloamSmartObjectDataSystem.h"
#include "UnActor.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGSOPropertyListener) {
  CONFIG(Engine);
  DELEGATE(OnValueChanged);
}

void UGSOPropertyListener::OnPropertyValueChanged(const FGSOPropertyChange& _Change) {
  const FName Name = _Change.Handle.Value ? _Change.Handle.Value->Name : FName();
  delegateOnValueChanged(_Change.Owner, _Change.Instigator, _Change.ArrayName, Name);
}
