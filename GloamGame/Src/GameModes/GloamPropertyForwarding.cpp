/*
 * Queues a changed value with the data system of a valid handle, then notifies with its owning
 * actor; null values are ignored.
 */
#include "GloamPropertyForwarding.h"

#include "Data/GSOPropertyHandle.h"
#include "Data/GloamSmartObjectDataSystem.h"

void ForwardToOwnerComponent(const FGSOPropertyHandle& _Handle, FGSOPropertyValue* _Value) {
  if (!_Value || !_Handle.IsValid()) return;
  UGloamSmartObjectDataSystem* DataSystem = _Handle.DataSystem;
  DataSystem->QueueChangedValue(_Value);
  DataSystem->NotifyChanges(DataSystem->GetOwningActor(), nullptr);
}
