#include "Persistency.h"

#include "LevelStreamingPriority.h"
#include "SmartObjectTickManagerInterface.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UPersistency) {
  PROPERTY_INT(mFlags, CPF_Transient);
  NATIVE(Activate);
  NATIVE(Deactivate);
  NATIVE(Reset);
}


IMPLEMENT_CLASS(USmartObjectTickManagerInterface) {}

void UPersistency::Activate() { mFlags |= PERSISTENCY_Active; }
void UPersistency::Deactivate() { mFlags &= ~PERSISTENCY_Active; }
void UPersistency::Reset(INT /*_Mode*/) {}
