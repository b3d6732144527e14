#include "GloamSeqEvt_SOPropertyEventReceiver.h"

#include "Data/GloamSmartObjectDataSystem.h"
#include "GloamSmartObjectInterface.h"
#include "UnActor.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamSeqEvt_SmartObjectCallback) { PROPERTY(mGroupName, CPF_Edit); }
IMPLEMENT_CLASS(UGloamSeqEvt_SOEventReceiver) {}
IMPLEMENT_CLASS(UGloamSeqEvt_SOEventReceiverObjectPickUp) { PROPERTY_INT(mPickUpValue); }
IMPLEMENT_CLASS(UGloamSeqEvt_SOEventReceiverLightState) {}
IMPLEMENT_CLASS(UGloamSeqEvt_SOEventReceiverSwitchState) {}
IMPLEMENT_CLASS(UGloamSeqEvt_SOEventReceiverVoyeur) {}
IMPLEMENT_CLASS(UGloamSeqEvt_SOPropertyEventReceiver) { PROPERTY(mPropertyName, CPF_Edit); }

UBOOL UGloamSeqEvt_SOPropertyEventReceiver::MatchPropertyEvent(const FGSOPropertyChange& _Change) {
  const FGSOPropertyValue* Changed = _Change.Handle.GetValue();
  if (Changed->Name != mPropertyName) return FALSE;
  AActor* SmartObject = Originator ? Originator : _Change.Owner;
  UBOOL bMatch = _Change.ArrayName == mGroupName;
  if (!bMatch) {
    auto* Interface = SmartObject ? InterfaceCast<IGloamSmartObjectInterface>(SmartObject) : nullptr;
    FGSOPropertyHandle Found;
    bMatch = Interface && Interface->FindProperty(Found, mPropertyName, mGroupName) && Found.Value == Changed;
  }
  if (!bMatch) return FALSE;
  BindVariableLinks();
  return CheckActivate(SmartObject, _Change.Owner);
}
